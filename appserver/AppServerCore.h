// The stand-in application server: its database, its providers and the server objects that
// answer the client's dispatch calls.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppServerCatalog.h"
#include "AppServerDatabase.h"
#include "AppServerNet.h"
#include "AppServerSession.h"
#include "rotGuid.h"
#include "rotRemoteDispatch.h"

struct TAppServerOptions {
  std::string DatabaseFile;
  double Weight = 1;            // answered to the connect request
  std::string ConnectionInfo;   // XML of the alternatives the server proposes; empty: none
  TrotVersion Version{3, 0, 60, 1};
  // The demo user "admin" gets this password when the database is created.
  std::string AdminPassword = "admin";
};

class TAppServer {
public:
  explicit TAppServer(TAppServerOptions Options);
  ~TAppServer();
  const TAppServerOptions& Options() const { return FOptions; }
  TAppServerDatabase& Database() { return *FDatabase; }
  const TAppServerCatalog& Catalog() const { return FCatalog; }
  TAppServerSessions& Sessions() { return *FSessions; }

  // The root object of a new link.
  std::shared_ptr<IrotDispatch> NewRoot();
  // A block of a link (all fronts go through here).
  std::optional<TpulDataBlock> HandleBlock(const TpulDataBlock& Request, TAppServerLink& Link);
  static std::unique_ptr<TAppServerLink> NewLink();

  // Provider work, shared by the root and the module objects.
  Variant GetRecords(const std::string& Provider, int32_t Count, int32_t& RecsOut, int32_t Options, Variant& Params);
  Variant ApplyUpdates(const std::string& Provider, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount);
  Variant DataRequest(const std::string& Provider, const Variant& Data);
  Variant GetParams(const std::string& Provider);
  Variant RowRequest(const std::string& Provider, const Variant& Row, int32_t RequestType);
  void ExecuteProvider(const std::string& Provider, const std::string& CommandText, Variant& Params);

private:
  const TAppServerProvider& Provider(const std::string& Name) const;
  void CreateDatabase();

  TAppServerOptions FOptions;
  std::unique_ptr<TAppServerDatabase> FDatabase;
  TAppServerCatalog FCatalog;
  std::unique_ptr<TAppServerSessions> FSessions;
};
