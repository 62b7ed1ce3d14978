// The stand-in server in this process on a loopback socket, and a client application whose
// session has a socket configuration to it: what the session tests, the end-to-end tests of the
// models and the session benchmark start.
//
//   TLoopbackServer server("orders");
//   TLoopbackClient<TMySession> client(server.Port);
//   client.App.Session->Open();
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "framework/garAppFramework.h"
#include "framework/garCommonClientDm.h"
#include "session/garDsnapSessionData.h"
#include "connection/rotGuid.h"

// The administrator's password of every loopback server.
inline const char* const LoopbackAdminPassword = "s3cret";

// A user of the server's database who logs in with Password; Flags: "column = value, ..." of as_user.
inline void AddLoopbackUser(TAppServer& Server, const std::string& Alias, const std::string& Password,
                            const std::string& Flags = "") {
  auto& db = Server.Database();
  db.Execute("INSERT INTO as_user (guid, alias, name, passwordhash) VALUES (:guid, :alias, :name, '')",
             {{"guid", Variant(rotGuidToText(rotNewGuid()))}, {"alias", Variant(Alias)}, {"name", Variant("Пользователь " + Alias)}});
  auto user = Server.Logins().FindUser(Alias);
  Server.Logins().SetPassword(user->Id, Alias, Password, false);
  if (!Flags.empty())
    db.Execute("UPDATE as_user SET " + Flags + " WHERE id = :id", {{"id", Variant(static_cast<long long>(user->Id))}});
}

// The server on a free loopback port with its own database file; restartable on the same
// database and port.
struct TLoopbackServer {
  std::string File;
  TAppServerOptions Options;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  int Port = 0;
  explicit TLoopbackServer(const std::string& Name, int64_t TimeoutMs = 900000) {
    File = (std::filesystem::temp_directory_path() / ("voya_sess_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    Options.DatabaseFile = File;
    Options.AdminPassword = LoopbackAdminPassword;
    Options.SessionTimeoutMs = TimeoutMs;
    Start();
  }
  ~TLoopbackServer() {
    Stop();
    std::filesystem::remove(File);
  }
  void Start() {
    Server = std::make_unique<TAppServer>(Options);
    Front = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Socket, [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); },
        TAppServer::NewLink);
    Front->Start("127.0.0.1", Port);
    Port = Front->Port();
  }
  void Stop() {
    Front.reset();
    Server.reset();
  }
  void AddUser(const std::string& Alias, const std::string& Password, const std::string& Flags = "") {
    AddLoopbackUser(*Server, Alias, Password, Flags);
  }
  // Turns the server's access restriction on or off.
  void Restrict(bool On) {
    Server->Database().Execute(
        "INSERT INTO as_access_restriction (id, active, reason, timeleft) VALUES (1, :on, 'Обновление', 600000) "
        "ON CONFLICT (id) DO UPDATE SET active = :on",
        {{"on", Variant(On ? 1 : 0)}});
  }
};

// The common session data of a loopback client: no dialogs, a plain application framework (with
// every right when FullAccess is set, as the end-to-end tests of the log-in have it).
template <bool FullAccess>
class TLoopbackCommonDataOf : public TgarCommonSessionData {
public:
  using TgarCommonSessionData::TgarCommonSessionData;
  static const TgarSessionDataClass& StaticClass() {
    static const TgarSessionDataClass c{FullAccess ? "TLoopbackFullAccessData" : "TLoopbackCommonData",
                                        &TgarCommonSessionData::StaticClass(),
                                        [](TgarCustomClientSession& S) { return std::make_unique<TLoopbackCommonDataOf>(S); },
                                        [](const TgarSessionDataClass&) { return false; }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  void ShowDocumentAccessDenied(int, const std::string&) override {}
  void ShowAccessDenied(const std::string&) override {}

protected:
  std::shared_ptr<TgarCustomApplicationFramework> CreateApplicationFramework() override {
    auto f = std::make_shared<TgarCustomApplicationFramework>();
    f->SetFullAccess(FullAccess);
    return f;
  }
};
using TLoopbackCommonData = TLoopbackCommonDataOf<false>;
using TLoopbackFullAccessData = TLoopbackCommonDataOf<true>;

// A server session that logs in as the loopback administrator without dialogs (benchmarks).
class TLoopbackAdminSession : public TgarDsnapSessionData {
public:
  using TgarDsnapSessionData::TgarDsnapSessionData;
  static const TgarSessionDataClass& StaticClass() {
    static const TgarSessionDataClass c{
        "TLoopbackAdminSession", &TgarDsnapSessionData::StaticClass(),
        [](TgarCustomClientSession& S) { return std::make_unique<TLoopbackAdminSession>(S); },
        [](const TgarSessionDataClass& O) { return O.InheritsFrom(TgarCommonSessionData::StaticClass()); }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  std::unique_ptr<TgarCommonClientData> CreateClientData() override { return std::make_unique<TgarCommonClientData>(); }
  void ConfirmServerRequest(int32_t) override {}
  bool Login() override {
    SetLoginParams("admin", LoopbackAdminPassword, false, 0, TGUID{});
    return true;
  }
  void ShowOpenError(int32_t) override {}
  bool RequirePasswordChange() override { return false; }
  bool SynchronizeClock(int64_t, int64_t) override { return true; }
  bool ShowRestrictedAccess(bool) override { return true; }
};

// The client application; the texts of the errors it would show are kept in Shown.
class TLoopbackApplication : public TgarCustomClientApplication {
public:
  std::unique_ptr<TgarCustomClientSession> Session;
  std::vector<std::string> Shown;
  void HandlePackageError(const std::string&, std::exception_ptr, bool&) override {}
  TgarCustomClientSession* GetSession() override { return Session.get(); }
  void HandleException(std::exception_ptr E) override {
    try {
      std::rethrow_exception(E ? E : std::current_exception());
    } catch (const std::exception& e) {
      Shown.push_back(e.what());
    }
  }
};

// The session unit's start-up and a client application whose session has a socket configuration
// to the server on Port; Session() is its server session, of class TSession.
template <class TSession>
struct TLoopbackClient {
  TLoopbackApplication App;
  TgarConnectionConfiguration* Configuration = nullptr;
  explicit TLoopbackClient(int Port) {
    InitializeDsnapSession();
    RegisterSessionDataClass(TLoopbackCommonData::StaticClass());
    RegisterSessionDataClass(TSession::StaticClass());
    auto& list = GetConnectionList();
    list.ClearList();
    Configuration = &list.NewConfiguration();
    Configuration->SetConnectionType(rotConnectionSOCKET);
    Configuration->SingleProperties()->SetSocketDefaults();
    Configuration->SingleProperties()->SetHost("127.0.0.1");
    Configuration->SingleProperties()->SetPort(Port);
    Configuration->SetSync(false);
    App.Session = std::make_unique<TgarCustomClientSession>(&App, true);
  }
  ~TLoopbackClient() {
    App.Session.reset();
    UnregisterSessionDataClass(TSession::StaticClass());
    UnregisterSessionDataClass(TLoopbackCommonData::StaticClass());
    FinalizeDsnapSession();
  }
  TSession& Session() { return *App.Session->Find<TSession>(); }
};
