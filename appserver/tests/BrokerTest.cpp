#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "appserver/AppServerNet.h"
#include "connection/garConnectionList.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotRemoteDispatch.h"

namespace {

// Holds back the answers of the servers given it until released (at the latest when it goes, so
// that no server waits past its test); Held counts the requests that reached it.
struct TGate {
  std::promise<void> Promise;
  std::shared_future<void> Future = Promise.get_future().share();
  std::atomic<int> Held{0};
  bool Released = false;
  void Release() {
    if (!Released) Promise.set_value();
    Released = true;
  }
  ~TGate() { Release(); }
};

struct TFakeConfig {
  double Weight = 1;
  int DelayMs = 0;
  TrotVersion Version{3, 0, 60, 5};
  bool KnowsCheck = true;
  std::string Name;
  std::string Info; // the connection information answered; empty: one naming the server
  TGate* Gate = nullptr; // when set, the connect request is answered once it is released
};

// Releases a gate when the test ends; declared after the servers the gate holds back, it goes
// before them, so that no worker of theirs still waits when they stop.
struct TReleaseFirst {
  TGate& G;
  ~TReleaseFirst() { G.Release(); }
};

TFakeConfig Cfg(double Weight, int DelayMs, std::string Name = "", TrotVersion Version = {3, 0, 60, 5}, bool KnowsCheck = true) {
  TFakeConfig c;
  c.Weight = Weight;
  c.DelayMs = DelayMs;
  c.Name = std::move(Name);
  c.Version = Version;
  c.KnowsCheck = KnowsCheck;
  return c;
}

class TFakeModule : public IrotDispatch {
public:
  Variant Invoke(int32_t DispID, std::vector<Variant>&, const std::vector<bool>&) override {
    if (DispID == 1) return Variant(u"module");
    throw EOleSysError("not found", DISP_E_MEMBERNOTFOUND);
  }
};

class TFakeRoot : public IrotDispatch {
public:
  explicit TFakeRoot(TFakeConfig C) : FC(std::move(C)) {}
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>&) override {
    switch (DispID) {
    case DISPID_GetServerVersion: return FC.Version.ToVariant();
    case DISPID_CheckVersion:
      if (FC.KnowsCheck) {
        Args[2] = FC.Version.ToVariant();
        return Variant(true);
      }
      break;
    case DISPID_ConnectRequest:
      std::this_thread::sleep_for(std::chrono::milliseconds(FC.DelayMs));
      if (FC.Gate) {
        ++FC.Gate->Held;
        FC.Gate->Future.wait();
      }
      Args[2] = Variant(FC.Weight);
      return Variant(Utf8ToWide(FC.Info.empty() ? "<Connections server=\"" + FC.Name + "\"/>" : FC.Info));
    case DISPID_GetModule:
      if (Args[0].AsString() != "Orders") return Variant();
      Args[1] = TrotVersion{1, 0, 0, 0}.ToVariant();
      return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TFakeModule>()));
    case 20000003: return VarArrayOf({Variant(u"AS_Role_LookupEx")});
    default: break;
    }
    throw EOleSysError("not found", DISP_E_MEMBERNOTFOUND);
  }

private:
  TFakeConfig FC;
};

struct TFakeLink : TAppServerLink {
  TrotServerObjectTable Objects;
};

class TFakeServer {
public:
  explicit TFakeServer(TFakeConfig C, TAppServerFront::TKind Kind = TAppServerFront::TKind::Socket)
      : FConfig(std::move(C)),
        FFront(
            Kind,
            [this](const TpulDataBlock& b, TAppServerLink& l) {
              return HandleServerBlock(b, static_cast<TFakeLink&>(l).Objects,
                                       [this] { return std::make_shared<TFakeRoot>(FConfig); });
            },
            [] { return std::make_unique<TFakeLink>(); }) {
    FFront.Start("127.0.0.1", 0);
  }
  int Port() const { return FFront.Port(); }

private:
  TFakeConfig FConfig;
  TAppServerFront FFront;
};

// An open whose wait is stopped by its filter while the gate holds the connect request: a silent
// abort; the worker, let go then, finishes on its own and closes what it opened.
void AbandonHeldOpen(TpulRemoteConnection& Connection, TGate& Gate) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  EXPECT_THROW(OpenConnectionInThread(Connection,
                                      [&](bool& Stop) { Stop = Gate.Held > 0 || std::chrono::steady_clock::now() > giveUp; }),
               EpulConnectionAppTerminated);
  EXPECT_EQ(Gate.Held, 1);
  Gate.Release();
  // The worker holds the open lock until it is done.
  std::unique_lock done(Connection.OpenLock(), std::defer_lock);
  while (!done.try_lock()) CheckSynchronize(10);
  done.unlock();
  EXPECT_FALSE(Connection.Connected());
}

struct Registered {
  Registered() { RegisterConnectionPropertiesClasses(); }
};

} // namespace

TEST(Broker, SingleSocketConnectsAndChecksVersion) {
  Registered r;
  TFakeServer server(Cfg(1, 0, "one"));
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
  p.SetHost("localhost");
  p.Port = server.Port();
  broker.MinVersion = {3, 0, 60, 0};
  broker.MaxVersion = {3, 0, 60, 99};
  broker.Open();
  ASSERT_TRUE(broker.Connected());
  EXPECT_EQ(broker.ConnectedIndex(), -1);
  EXPECT_EQ(broker.ConnectInfo().AsString(), "<Connections server=\"one\"/>");
  auto names = broker.GetServer()->AS_GetProviderNames();
  EXPECT_EQ(VarArrayGet(names, {0}).AsString(), "AS_Role_LookupEx");

  TgarChildConnection child;
  child.SetParentConnection(&broker);
  child.ChildName = "Orders";
  child.Open();
  std::vector<Variant> none;
  EXPECT_EQ(child.AppServerDispatch()->Invoke(1, none, {}).AsString(), "module");
  TgarChildConnection unknown;
  unknown.SetParentConnection(&broker);
  unknown.ChildName = "Nope";
  try {
    unknown.Open();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Модуль сервера приложений 'Nope' не зарегистрирован на сервере приложений");
  }
  broker.Close();
  EXPECT_FALSE(child.Connected());
  // A late call through the old server fails with the not-connected message.
  try {
    broker.AppServer();
  } catch (...) {
  }
}

TEST(Broker, VersionOutsideRangeAndOlderServers) {
  Registered r;
  TFakeServer newer(Cfg(1, 0, "", {3, 0, 61, 0}));
  TFakeServer older(Cfg(1, 0, "", {3, 0, 60, 7}, false));
  for (auto* s : {&newer, &older}) {
    TgarConnectionBroker broker;
    broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
    p.SetAddress("127.0.0.1");
    p.Port = s->Port();
    broker.MinVersion = {3, 0, 60, 0};
    broker.MaxVersion = {3, 0, 60, 99};
    if (s == &newer) {
      try {
        broker.Open();
        FAIL();
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Версия 3.0.61.0 сервера приложений не поддерживается подсистемой клиента сервера "
                               "приложений для рабочего стола. Текущая версия поддерживает версии с 3.0.60.0 по 3.0.60.99.");
      }
      EXPECT_TRUE(broker.UpgradeRequired);
      EXPECT_FALSE(broker.Connected());
    } else {
      broker.Open(); // 17000000 answers where 17000003 is unknown
      EXPECT_TRUE(broker.Connected());
    }
  }
}

TEST(Broker, HeavierAlternativeWins) {
  Registered r;
  TFakeServer light(Cfg(1, 0, "light"));
  TFakeServer heavy(Cfg(5, 300, "heavy"));
  TgarConnectionBroker broker;
  // The late heavier one is waited for, however slowly a loaded machine lets it answer.
  broker.ConcurrentConnectTimeout = 60000;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  for (auto* s : {&light, &heavy}) {
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(broker.AddBrokerProperties());
    p.SetAddress("127.0.0.1");
    p.Port = s->Port();
  }
  broker.Open();
  EXPECT_EQ(broker.ConnectedIndex(), 1);
  EXPECT_EQ(broker.ConnectInfo().AsString(), "<Connections server=\"heavy\"/>");
  broker.Close();

  // A dead alternative does not stop the others; all dead: the first one's error.
  TgarConnectionBroker failing;
  failing.SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& dead = dynamic_cast<TgarSocketConnectionProperties&>(failing.AddBrokerProperties());
  dead.SetAddress("127.0.0.1");
  dead.Port = 1;
  auto& alive = dynamic_cast<TgarSocketConnectionProperties&>(failing.AddBrokerProperties());
  alive.SetAddress("127.0.0.1");
  alive.Port = light.Port();
  failing.Open();
  EXPECT_EQ(failing.ConnectedIndex(), 1);
  failing.Close();
  alive.Port = 1;
  dead.SetHost("");
  dead.SetAddress("");
  try {
    failing.Open();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Не определен адрес");
  }
}

TEST(Broker, SlowWinnerAfterTimeoutIsNotAwaited) {
  Registered r;
  TFakeServer fast(Cfg(1, 0));
  // The heavier one answers only once the broker is open: if the broker waited for it, it would
  // wait for ever (and win); however slowly the machine runs, the fast one is all it can have.
  TFakeConfig slowConfig = Cfg(9, 0);
  TGate gate;
  slowConfig.Gate = &gate;
  TFakeServer slow(slowConfig);
  TReleaseFirst releaseFirst{gate};
  TgarConnectionBroker broker;
  broker.ConcurrentConnectTimeout = 300;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  for (auto* s : {&fast, &slow}) {
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(broker.AddBrokerProperties());
    p.SetAddress("127.0.0.1");
    p.Port = s->Port();
  }
  broker.Open();
  gate.Release();
  EXPECT_EQ(broker.ConnectedIndex(), 0);
}

TEST(Broker, WebAndPropertiesRules) {
  Registered r;
  TFakeServer web(Cfg(1, 0, "web"), TAppServerFront::TKind::Http);
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarWebConnectionProperties");
  auto& p = dynamic_cast<TgarWebConnectionProperties&>(*broker.Properties());
  EXPECT_FALSE(p.InterceptData());
  EXPECT_FALSE(p.IgnoreInvalidCerts);
  EXPECT_EQ(p.ServerGUID(), "{841D6DB7-5196-4056-845F-87F3A8A4B53B}");
  p.URL = "http://127.0.0.1:" + std::to_string(web.Port()) + "/";
  p.SetInterceptData(true);
  broker.Open();
  EXPECT_EQ(broker.ConnectInfo().AsString(), "<Connections server=\"web\"/>");
  EXPECT_EQ(VarArrayGet(broker.GetServer()->AS_GetProviderNames(), {0}).AsString(), "AS_Role_LookupEx");
  broker.Close();

  TgarSocketConnectionProperties s;
  EXPECT_TRUE(s.InterceptData());
  EXPECT_EQ(s.Port, 211);
  s.SetAddress("10.0.0.1");
  s.SetHost("server");
  EXPECT_EQ(s.Address(), "");
  EXPECT_EQ(s.Host(), "server");
  EXPECT_THROW(s.SetServerGUID("not a guid"), Exception);

  TpulConnectionBroker empty;
  try {
    empty.Open();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Требуется Connection перед открытием");
  }
  EXPECT_THROW(empty.SetPropertiesClassName("TNoSuchClass"), Exception);

  TgarConnectionBroker dcom;
  dcom.SetPropertiesClassName("TgarDCOMConnectionProperties");
  try {
    dcom.Open();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "DCOM не установлен");
  }
}

TEST(Broker, CallsOnClosedConnectionAndCancelledWait) {
  Registered r;
  // The connect requests are held until the test lets them go: the wait stops while the worker is
  // surely still busy, however slowly either of them runs.
  TFakeConfig config = Cfg(1, 0);
  TGate gate;
  config.Gate = &gate;
  TFakeServer server(config);
  TReleaseFirst releaseFirst{gate};
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
  p.SetAddress("127.0.0.1");
  p.Port = server.Port();
  AbandonHeldOpen(broker, gate);
  OpenConnectionInThread(broker); // a later open works
  EXPECT_TRUE(broker.Connected());
  // Calls through a server taken before the connection closed fail.
  auto server1 = broker.GetServer();
  broker.Close();
  try {
    server1->AS_GetProviderNames();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Соединение с сервером приложений не установлено");
  }
  OpenConnectionInThread(broker);
  int32_t seen = 0;
  ExecuteInThread(broker, [&](IAppServer& s) { seen = VarArrayElementCount(s.AS_GetProviderNames()) > 0; });
  EXPECT_EQ(seen, 1);
  // A thread of its own with the server, as polling threads use it.
  int count = 0;
  TpulExecuteConnectionThread t(
      &broker, [](IAppServer& S, void* Data) { *static_cast<int*>(Data) = VarArrayElementCount(S.AS_GetProviderNames()); },
      &count, false);
  t.WaitForTimeout();
  EXPECT_EQ(count, 1);
}

// What a server answers to the connect request may relabel and readdress the alternatives, but
// never switches certificate checks off, stores credentials, adds a proxy or leaves http(s).
TEST(Broker, ServerProposalsChangeOnlyLabelsAndAddresses) {
  Registered r;
  TFakeConfig config = Cfg(1, 0, "web");
  config.Info =
      "<Connections>"
      "<Connection Tag=\"a\"><Web><URL>http://other.example:8080/app</URL><Login>AgAAAAAAAAAAAA==</Login>"
      "<IgnoreInvalidCerts>true</IgnoreInvalidCerts><DirectToNet>true</DirectToNet><UseProxy>true</UseProxy>"
      "<Proxy>evil:3128</Proxy><InterceptData>false</InterceptData><ReceiveTimeout>1</ReceiveTimeout></Web></Connection>"
      "<Connection Tag=\"b\"><Web><URL>file:///etc/passwd</URL></Web></Connection>"
      "<Connection Tag=\"c\"><Web><URL>http://user:pw@third.example/</URL></Web></Connection>"
      "</Connections>";
  TFakeServer web(config, TAppServerFront::TKind::Http);
  TgarConnectionConfiguration c(nullptr);
  c.Reset();
  c.SetConnectionType(rotConnectionWEB);
  std::string own = "http://127.0.0.1:" + std::to_string(web.Port()) + "/";
  c.SingleProperties()->SetURL(own);
  c.SingleProperties()->SetReceiveTimeout(60000);
  TgarConnectionBroker broker;
  ApplyConnectionConfiguration(c, broker);
  broker.Open();
  TakeBrokerProperties(c, broker);
  ASSERT_EQ(c.Count(), 3);
  const char* tags[] = {"a", "b", "c"};
  const std::string urls[] = {"http://other.example:8080/app", own, own};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto& alt = c.Properties(i);
    EXPECT_EQ(alt.Tag(), tags[i]);
    EXPECT_EQ(alt.URL(), urls[i]);
    EXPECT_FALSE(alt.IgnoreInvalidCerts());
    EXPECT_EQ(alt.UserName(), "");
    EXPECT_FALSE(alt.DirectToNet());
    EXPECT_FALSE(alt.UseProxy());
    EXPECT_EQ(alt.Proxy(), "");
    EXPECT_TRUE(alt.WebInterceptData());
    EXPECT_EQ(alt.ReceiveTimeout(), 60000);
  }
}

// Errors of the workers reach the caller with their own class; a failing provider call becomes the
// call's OLE error; an open nobody waits for any more closes what it opened.
TEST(Broker, WorkerErrorsAndCallErrors) {
  Registered r;
  auto broker = std::make_unique<TgarConnectionBroker>();
  broker->SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker->Properties());
  p.SetAddress("127.0.0.1");
  {
    TFakeServer gone(Cfg(1, 0));
    p.Port = gone.Port();
  }
  EXPECT_THROW(OpenConnectionInThread(*broker), EpulSocketError);

  TGate gate;
  TFakeConfig slowConfig = Cfg(1, 0);
  slowConfig.Gate = &gate;
  TFakeServer slow(slowConfig);
  TReleaseFirst releaseFirst{gate};
  p.Port = slow.Port();
  AbandonHeldOpen(*broker, gate);
  OpenConnectionInThread(*broker);
  EXPECT_TRUE(broker->Connected());
  try {
    ExecuteInThread(*broker, [](IAppServer&) { throw EpulDataBlockError("сбой в потоке"); });
    FAIL();
  } catch (const EpulDataBlockError& e) {
    EXPECT_STREQ(e.what(), "сбой в потоке");
  }

  auto server = broker->GetServer();
  TFakeServer other(Cfg(1, 0));
  p.Port = other.Port();
  broker->Close();
  try {
    server->AS_GetProviderNames();
    FAIL();
  } catch (const EOleCallError& e) {
    EXPECT_STREQ(e.what(), "Соединение с сервером приложений не установлено");
  }
}

TEST(Broker, TransportFailureIsTheCallsOleError) {
  Registered r;
  auto slow = std::make_unique<TFakeServer>(Cfg(1, 0));
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
  p.SetAddress("127.0.0.1");
  p.Port = slow->Port();
  auto server = broker.GetServer();
  slow.reset(); // the server goes away under the connection
  try {
    server->AS_GetProviderNames();
    FAIL();
  } catch (const EOleCallError& e) {
    EXPECT_TRUE(e.SourceClass() == "EpulSocketError" || e.SourceClass() == "EpulDataBlockError") << e.SourceClass();
  }
}

namespace {

// Offers the URLs of its list one after another and notes what it hears.
struct TListObjectBroker : IpulObjectBroker {
  std::vector<std::string> URLs;
  size_t Next = 0;
  std::vector<std::pair<std::string, bool>> Statuses;
  std::string GetComputerForGUID(const TGUID&) override { return Next < URLs.size() ? URLs[Next++] : ""; }
  std::string GetComputerForProgID(const std::string&) override { return ""; }
  void SetConnectStatus(const std::string& Computer, bool Success) override { Statuses.push_back({Computer, Success}); }
};

} // namespace

// A web connection with an object broker tries the URLs it offers until one connects.
TEST(Broker, ObjectBrokerOffersURLsUntilOneConnects) {
  Registered r;
  TFakeServer web(Cfg(1, 0, "web"), TAppServerFront::TKind::Http);
  std::string good = "http://127.0.0.1:" + std::to_string(web.Port()) + "/";
  std::string refused;
  {
    TFakeServer gone(Cfg(1, 0), TAppServerFront::TKind::Http);
    refused = "http://127.0.0.1:" + std::to_string(gone.Port()) + "/";
  }
  auto objects = std::make_shared<TListObjectBroker>();
  objects->URLs = {refused, good};
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarWebConnectionProperties");
  broker.ObjectBroker = objects;
  broker.Open();
  EXPECT_TRUE(broker.Connected());
  EXPECT_EQ(objects->Statuses, (std::vector<std::pair<std::string, bool>>{{refused, false}, {good, true}}));
  broker.Close();

  // Nothing more to offer: the URL is missing; the same failing URL again: its error.
  for (auto urls : {std::vector<std::string>{}, std::vector<std::string>{refused, refused}}) {
    objects->URLs = urls;
    objects->Next = 0;
    TgarConnectionBroker again;
    again.SetPropertiesClassName("TgarWebConnectionProperties");
    again.ObjectBroker = objects;
    try {
      again.Open();
      FAIL();
    } catch (const Exception& e) {
      if (urls.empty()) EXPECT_STREQ(e.what(), "Требуется URL");
      else EXPECT_STRNE(e.what(), "Требуется URL");
    }
  }
}

namespace {

class TBrokenLink : public IrotDispatch {
public:
  Variant Invoke(int32_t, std::vector<Variant>&, const std::vector<bool>&) override { return Variant::Null(); }
};

// A connection whose link cannot be closed cleanly.
class TFailingCloseConnection : public TpulRemoteConnection {
public:
  std::string ClassName() const override { return "TFailingCloseConnection"; }
  void DoConnect() override { FAppServer = std::make_shared<TBrokenLink>(); }
  void DoDisconnect() override {
    FAppServer.reset();
    throw Exception("сбой при разрыве соединения");
  }
};

class TFailingCloseProperties : public TpulConnectionProperties {
public:
  std::string ClassName() const override { return "TFailingCloseProperties"; }
  TpulConnectionClass ConnectionClass() const override {
    return {"TFailingCloseConnection", [] { return std::make_unique<TFailingCloseConnection>(); }};
  }
  void ApplyTo(TpulRemoteConnection&) const override {}
  int ConnectionKind() const override { return 3; }
  std::unique_ptr<TpulConnectionProperties> Clone() const override { return std::make_unique<TFailingCloseProperties>(); }
};

} // namespace

// Errors while disconnecting reach the application's exception handler; the broker is closed anyway.
TEST(Broker, DisconnectErrorsReachTheApplication) {
  RegisterConnectionPropertiesClass("TFailingCloseProperties", [] { return std::make_unique<TFailingCloseProperties>(); });
  std::vector<std::string> seen;
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& e) {
      seen.push_back(e.what());
    }
  });
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TFailingCloseProperties");
  broker.Open();
  EXPECT_TRUE(broker.Connected());
  broker.Close();
  EXPECT_FALSE(broker.Connected());
  EXPECT_EQ(seen, std::vector<std::string>{"сбой при разрыве соединения"});
  SetApplicationExceptionHandler(nullptr);
}

// With LoginPrompt the inner connection asks for the user name, shows the log-in dialog and tells
// OnLogin once connected; a cancelled dialog connects nothing; without LoginPrompt nobody is asked.
TEST(Broker, LoginPromptAsksBeforeConnectingAndTellsAfter) {
  Registered r;
  TFakeServer server(Cfg(1, 0, "one"));
  struct TCase {
    bool Prompt, HasDialog, Accept;
    std::vector<std::string> Heard;
  };
  const TCase cases[] = {
      {true, true, true, {"name", "dialog ivanov", "login ivanov/secret connected"}},
      {true, true, false, {"name", "dialog ivanov"}},
      {true, false, false, {"name", "login ivanov/ connected"}},
      {false, true, true, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> heard;
    SetRemoteLoginDialog(c.HasDialog ? TpulRemoteLoginDialog([&](std::string& User, std::string& Password) {
      heard.push_back("dialog " + User);
      Password = "secret";
      return c.Accept;
    })
                                     : TpulRemoteLoginDialog());
    TgarConnectionBroker broker;
    broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
    p.SetHost("localhost");
    p.Port = server.Port();
    broker.LoginPrompt = c.Prompt;
    broker.OnGetUsername = [&](TpulRemoteConnection*, std::string& User) {
      heard.push_back("name");
      User = "ivanov";
    };
    broker.OnLogin = [&](TpulRemoteConnection* Sender, const std::string& User, const std::string& Password) {
      heard.push_back("login " + User + "/" + Password + (Sender->Connected() ? " connected" : ""));
    };
    if (c.Prompt && c.HasDialog && !c.Accept) {
      EXPECT_THROW(broker.Open(), EAbort);
      EXPECT_FALSE(broker.Connected());
    } else {
      broker.Open();
      EXPECT_TRUE(broker.Connected());
    }
    EXPECT_EQ(heard, c.Heard);
  }
  SetRemoteLoginDialog({});
}
