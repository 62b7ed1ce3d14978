// The stand-in server's order books for the model's tests: a server on a private database file,
// reached in process through its provider calls.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "clientdata/pulDBClient.h"

// The provider calls of the client, answered by the server's own provider work.
class TServerProviders : public IAppServer {
public:
  // Keeps a reference and takes no ownership, so the server has to outlive every call made through
  // this object.
  explicit TServerProviders(TAppServer& Server) : FServer(Server) {}
  Variant AS_ApplyUpdates(const std::string& Name, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                          Variant& OwnerData) override {
    return FServer.ApplyUpdates(Name, Delta, MaxErrors, ErrorCount, OwnerData);
  }
  // The unnamed string and the last Variant are dropped here: they never reach the server, and the
  // last one returns to the caller unchanged.
  Variant AS_GetRecords(const std::string& Name, int32_t Count, int32_t& RecsOut, int32_t Options, const std::string&,
                        Variant& Params, Variant&) override {
    return FServer.GetRecords(Name, Count, RecsOut, Options, Params);
  }
  Variant AS_DataRequest(const std::string& Name, const Variant& Data) override { return FServer.DataRequest(Name, Data); }
  // Answers Null whatever the server holds, so callers must already know the provider's name.
  Variant AS_GetProviderNames() override { return Variant::Null(); }
  Variant AS_GetParams(const std::string& Name, Variant&) override { return FServer.GetParams(Name); }
  Variant AS_RowRequest(const std::string& Name, const Variant& Row, int32_t Type, Variant&) override {
    return FServer.RowRequest(Name, Row, Type);
  }
  void AS_Execute(const std::string& Name, const std::string& Text, Variant& Params, Variant&) override {
    FServer.ExecuteProvider(Name, Text, Params);
  }

private:
  TAppServer& FServer;
};

struct TStandInServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<TServerProviders> Providers;
  explicit TStandInServer(const std::string& Name) {
    // Name "orders" in process 4321 gives voya_orders_4321.db; two live instances in one process
    // need different names, or the second deletes the first's file.
    File = (std::filesystem::temp_directory_path() / ("voya_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
    // Clears a leftover from an earlier run with the same process id; a missing file is no error.
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(O);
    Providers = std::make_shared<TServerProviders>(*Server);
  }
  ~TStandInServer() {
    // Drops only this struct's share: a copy of the pointer held elsewhere must not be called once
    // the server is gone.
    Providers.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};
