// The session tests' kit: the stand-in server in this process on a loopback socket, a client
// application whose session logs in to it, and a session whose dialogs answer from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <unistd.h>

#include "AppServerCore.h"
#include "garAppFramework.h"
#include "garDsnapSessionData.h"
#include "garCommonClientDm.h"
#include "pulMainThread.h"
#include "rotGuid.h"

// The server, restartable on the same database and port.
struct TTestServer {
  std::string File;
  TAppServerOptions Options;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  int Port = 0;
  explicit TTestServer(const std::string& Name, int64_t TimeoutMs = 900000) {
    File = (std::filesystem::temp_directory_path() / ("voya_sess_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    Options.DatabaseFile = File;
    Options.AdminPassword = "s3cret";
    Options.SessionTimeoutMs = TimeoutMs;
    Start();
  }
  ~TTestServer() {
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
    auto& db = Server->Database();
    db.Execute("INSERT INTO as_user (guid, alias, name, passwordhash) VALUES (:guid, :alias, :name, '')",
               {{"guid", Variant(rotGuidToText(rotNewGuid()))}, {"alias", Variant(Alias)}, {"name", Variant("Пользователь " + Alias)}});
    auto user = Server->Logins().FindUser(Alias);
    Server->Logins().SetPassword(user->Id, Alias, Password, false);
    if (!Flags.empty())
      db.Execute("UPDATE as_user SET " + Flags + " WHERE id = :id", {{"id", Variant(static_cast<long long>(user->Id))}});
  }
  void Restrict(bool On) {
    Server->Database().Execute(
        "INSERT INTO as_access_restriction (id, active, reason, timeleft) VALUES (1, :on, 'Обновление', 600000) "
        "ON CONFLICT (id) DO UPDATE SET active = :on",
        {{"on", Variant(On ? 1 : 0)}});
  }
};

class TTestCommonSessionData : public TgarCommonSessionData {
public:
  using TgarCommonSessionData::TgarCommonSessionData;
  static const TgarSessionDataClass& StaticClass() {
    static const TgarSessionDataClass c{"TTestCommonSessionData", &TgarCommonSessionData::StaticClass(),
                                        [](TgarCustomClientSession& S) { return std::make_unique<TTestCommonSessionData>(S); },
                                        [](const TgarSessionDataClass&) { return false; }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  void ShowDocumentAccessDenied(int, const std::string&) override {}
  void ShowAccessDenied(const std::string&) override {}

protected:
  std::shared_ptr<TgarCustomApplicationFramework> CreateApplicationFramework() override {
    return std::make_shared<TgarCustomApplicationFramework>();
  }
};

// The session whose questions are answered from lists the test fills.
class TTestSession : public TgarDsnapSessionData {
public:
  using TgarDsnapSessionData::TgarDsnapSessionData;
  static const TgarSessionDataClass& StaticClass() {
    static const TgarSessionDataClass c{
        "TTestSession", &TgarDsnapSessionData::StaticClass(),
        [](TgarCustomClientSession& S) { return std::make_unique<TTestSession>(S); },
        [](const TgarSessionDataClass& O) { return O.InheritsFrom(TgarCommonSessionData::StaticClass()); }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }

  std::deque<std::pair<std::string, std::string>> Logins; // alias, password; empty: cancel
  int LoginCalls = 0;
  std::vector<int32_t> OpenErrors;
  std::string NewPassword; // empty: the change is cancelled
  int RestrictedCalls = 0;
  bool RestrictedAnswer = true;
  std::vector<int64_t> ClockDialogs; // differences that went beyond the allowed one
  bool ClockAnswer = true;
  std::vector<std::string> BlockedTexts;
  int BlockedRetries = 0; // how many conflicts are answered with retry

  std::unique_ptr<TgarCommonClientData> CreateClientData() override { return std::make_unique<TgarCommonClientData>(); }
  void ConfirmServerRequest(int32_t) override {}
  bool Login() override {
    ++LoginCalls;
    if (Logins.empty()) return false;
    auto [alias, password] = Logins.front();
    Logins.pop_front();
    SetLoginParams(alias, password, false, 0, TGUID{});
    return true;
  }
  void ShowOpenError(int32_t Code) override { OpenErrors.push_back(Code); }
  bool RequirePasswordChange() override {
    if (NewPassword.empty()) return false;
    return ChangeUserPassword(NewPassword);
  }
  bool SynchronizeClock(int64_t Allowed, int64_t Difference) override {
    if (std::llabs(Difference) <= std::llabs(Allowed)) return true;
    ClockDialogs.push_back(Difference);
    if (ClockAnswer) SetServerClockOffset(ServerClockOffset() + Difference);
    return ClockAnswer;
  }
  bool ShowRestrictedAccess(bool Modal) override {
    ++RestrictedCalls;
    return Modal ? RestrictedAnswer : true;
  }
  bool ConfirmBlockedRetry(const TrotBlockedInfo& Info, const std::string& Name, TgarBlockedMessageKind Kind) override {
    BlockedTexts.push_back(FormatBlockedInfo(Info, Name, Kind));
    return BlockedRetries-- > 0;
  }
};

class TTestApplication : public TgarCustomClientApplication {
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

// The unit's start-up and a client application whose session has a socket configuration to the
// server; Session() is its server session.
struct TClient {
  TTestApplication App;
  TgarConnectionConfiguration* Configuration = nullptr;
  explicit TClient(int Port) {
    InitializeDsnapSession();
    RegisterSessionDataClass(TTestCommonSessionData::StaticClass());
    RegisterSessionDataClass(TTestSession::StaticClass());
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
  ~TClient() {
    App.Session.reset();
    UnregisterSessionDataClass(TTestSession::StaticClass());
    UnregisterSessionDataClass(TTestCommonSessionData::StaticClass());
    FinalizeDsnapSession();
  }
  TTestSession& Session() { return *App.Session->Find<TTestSession>(); }
};

// Turns the main thread's queue until Done or the time is up.
template <class Pred> bool ServeUntil(Pred Done, int TimeoutMs = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < end) CheckSynchronize(20);
  return Done();
}
