// The log-in of this program against the real stand-in server on loopback, over the socket and the
// web kinds, with its dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "testkit/AppServerProcess.h"
#include "testkit/SessionLauncher.h"
#include "connection/ui/tests/DialogAnswers.h"
#include "connection/ui/bifDsnapSessionData.h"
#include "framework/garAppFramework.h"
#include "connection/ui/garClientServerTimeSyncDlg.h"
#include "connection/ui/garConnectDlg.h"
#include "connection/ui/garLoginDlg.h"
#include "controls/pulFormRender.h"
#include "framework/garDBClient.h"
#include "connection/ui/garRestrictedAccessFrm.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulTimezone.h"

namespace {

// A database with the users the tests log in as, written before the server process starts.
std::string PrepareDatabase(const std::string& Name, bool Restricted) {
  auto file = (std::filesystem::temp_directory_path() / ("voya_login_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
  std::filesystem::remove(file);
  TAppServerOptions o;
  o.DatabaseFile = file;
  o.AdminPassword = LoopbackAdminPassword;
  TAppServer server(o);
  AddLoopbackUser(server, "fresh", "temp", "mustchangepassword = 1");
  AddLoopbackUser(server, "other", "pw");
  if (Restricted)
    server.Database().Execute(
        "INSERT INTO as_access_restriction (id, active, reason, timeleft) VALUES (1, 1, 'Обновление базы', 600000)");
  return file;
}

class LoginEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
  void StartServer(bool Restricted = false) {
    FDatabase = PrepareDatabase(GetParam(), Restricted);
    FServer = std::make_unique<TAppServerProcess>(FDatabase);
    InitializeBifDsnapSession();
    RegisterSessionDataClass(TLoopbackFullAccessData::StaticClass());
    auto& list = GetConnectionList();
    list.ClearList();
    auto& c = list.NewConfiguration();
    if (GetParam() == "web") {
      c.SetConnectionType(rotConnectionWEB);
      c.SingleProperties()->SetWebDefaults();
      c.SingleProperties()->SetURL("http://127.0.0.1:" + std::to_string(FServer->HttpPort()) + "/appserver");
    } else {
      c.SetConnectionType(rotConnectionSOCKET);
      c.SingleProperties()->SetSocketDefaults();
      c.SingleProperties()->SetHost("localhost");
      c.SingleProperties()->SetPort(FServer->SocketPort());
    }
    c.SetSync(false);
    App.Session = std::make_unique<TgarCustomClientSession>(&App, true);
  }
  void TearDown() override {
    App.Session.reset();
    UnregisterSessionDataClass(TLoopbackFullAccessData::StaticClass());
    FinalizeBifDsnapSession();
    TgarDsnapSessionData::LocalClockHook() = nullptr;
    FServer.reset();
    if (!FDatabase.empty()) std::filesystem::remove(FDatabase);
  }
  TbifDsnapSessionData& Session() { return *App.Session->Find<TbifDsnapSessionData>(); }
  static TDialogAnswer LoginAs(const std::string& Alias, const std::string& Password) {
    return {"TgarLoginDialog", {{"eName", Alias}, {"ePassword", Password}}, {}, "bOK", nullptr};
  }
  static TDialogAnswer Message(const std::string& Button = "OK") { return {"MessageForm", {}, {}, Button, nullptr}; }
  TLoopbackApplication App;
  std::unique_ptr<TAppServerProcess> FServer;
  std::string FDatabase;
};

// The configuration file of one test (the connection list is read again from it).
struct TOwnConfigurationFile {
  std::string Saved;
  explicit TOwnConfigurationFile(const std::string& Name) {
    auto& c = GlobalConfiguration();
    Saved = c.DefaultPath;
    c.DefaultPath =
        (std::filesystem::temp_directory_path() / ("voya_connect_" + Name + "_" + std::to_string(getpid()) + ".xml")).string();
    std::filesystem::remove(c.DefaultPath);
    c.ResetFileNames();
  }
  ~TOwnConfigurationFile() {
    auto& c = GlobalConfiguration();
    std::filesystem::remove(c.DefaultPath);
    c.DefaultPath = Saved;
    c.ResetFileNames();
  }
};

template <class Pred> bool ServeUntil(Pred Done, int TimeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    CheckSynchronize(10);
  }
  return Done();
}

} // namespace

TEST_P(LoginEndToEnd, GoodPasswordThroughTheDialog) {
  StartServer();
  TDialogScript script;
  // The language list comes from the server (connecting for it); the chosen language is the session's.
  int32_t chosen = 0;
  auto login = LoginAs("admin", "s3cret");
  login.Also = [&](TpulForm& F) {
    auto* d = dynamic_cast<TgarLoginDialog*>(&F);
    ASSERT_NE(d, nullptr);
    d->cbLanguagePopup();
    ASSERT_GE(d->cbLanguage->count(), 3);
    EXPECT_EQ(d->cbLanguage->itemText(0).toStdString(), "По умолчанию");
    d->cbLanguage->setCurrentIndex(2);
    chosen = d->cbLanguage->currentData().toInt();
    d->cbProfilePopup();
    EXPECT_EQ(d->cbProfile->itemText(0).toStdString(), "По умолчанию");
  };
  script.Answers = {login};
  App.Session->Open();
  EXPECT_TRUE(Session().IsOpen());
  EXPECT_TRUE(script.Answers.empty());
  EXPECT_NE(chosen, 0);
  EXPECT_EQ(Session().Language(), chosen);
  App.Session->Close();
}

TEST_P(LoginEndToEnd, ThreeWrongPasswordsEndTheStart) {
  StartServer();
  TDialogScript script;
  for (int i = 0; i < 3; ++i) {
    script.Answers.push_back(LoginAs("admin", "wrong"));
    script.Answers.push_back(Message());
  }
  EXPECT_THROW(App.Session->Open(), EAbort);
  EXPECT_FALSE(Session().IsOpen());
  ASSERT_EQ(script.Seen.size(), 6u);
  EXPECT_NE(script.Seen[5].find("Дается три попытки"), std::string::npos);
}

TEST_P(LoginEndToEnd, WorkingOnDespiteARestriction) {
  StartServer(true);
  TDialogScript script;
  script.Answers = {LoginAs("admin", "s3cret"), {"TgarRestrictedAccessForm", {}, {{"cbIgnore", true}}, "bOK", nullptr}};
  App.Session->Open();
  EXPECT_TRUE(Session().IsOpen());
  EXPECT_TRUE(script.Answers.empty()); // no second log-in dialog: the next call carried the flag
}

TEST_P(LoginEndToEnd, ARefusedClockWithinAndBeyondTheAllowedDifference) {
  StartServer();
  {
    TgarDsnapSessionData::LocalClockHook() = [] { return NowUTC().Value + 30.0 / 1440; };
    TDialogScript script;
    // Within the hour: no clock dialog; the next pass logs in again with the server's offset.
    script.Answers = {LoginAs("admin", "s3cret"), LoginAs("admin", "s3cret")};
    App.Session->Open();
    EXPECT_TRUE(Session().IsOpen());
    EXPECT_EQ(script.Seen, (std::vector<std::string>{"TgarLoginDialog", "TgarLoginDialog"}));
    App.Session->Close();
  }
  TgarDsnapSessionData::LocalClockHook() = [] { return NowUTC().Value - 2.0 / 24; };
  ManualWarningShown() = false;
  TDialogScript script;
  // The clock dialog; this program cannot set the clock, the user is told once and works on.
  script.Answers = {LoginAs("admin", "s3cret"), {"TgarClientServerTimeSynchronizationDialog", {}, {}, "bOK", nullptr},
                    Message(), LoginAs("admin", "s3cret")};
  App.Session->Open();
  EXPECT_TRUE(Session().IsOpen());
  EXPECT_TRUE(script.Answers.empty());
}

TEST_P(LoginEndToEnd, APasswordToChangeThenIn) {
  StartServer();
  TDialogScript script;
  script.Answers = {LoginAs("fresh", "temp"), Message(),
                    {"TgarChangePasswordDialog", {{"ePassword", "Новый1"}, {"eConfirmation", "Новый1"}}, {}, "bOK", nullptr},
                    Message()};
  App.Session->Open();
  EXPECT_TRUE(Session().IsOpen());
  EXPECT_TRUE(script.Answers.empty());
  App.Session->Close();
  script.Answers = {LoginAs("fresh", "Новый1")};
  App.Session->Open();
  EXPECT_TRUE(Session().IsOpen());
}

// The ping keeping a session past the server's time-out runs on a clock the session tests step;
// here the real program answers the pings, and their finding the session lost brings the log-in.
TEST_P(LoginEndToEnd, PingKeepsTheSessionAndALostOneLogsInAgain) {
  StartServer();
  TDialogScript script;
  script.Answers = {LoginAs("admin", "s3cret")};
  auto& s = Session();
  s.PingInterval = 100;
  s.PingRetryInterval = 50;
  App.Session->Open();
  TgarCustomClientDataSet hotels;
  hotels.SetConnectionBroker(&s.GetConnection());
  hotels.SetProviderName("vkc_Hotel_View");
  hotels.Open();
  // The ping thread stamps each call, made once the one before it was answered: three stamps, two
  // answered pings, whose failures would have been shown.
  int pings = 0;
  uint32_t stamp = s.LastCallTick();
  ASSERT_TRUE(ServeUntil(
      [&] {
        if (s.LastCallTick() != stamp) ++pings, stamp = s.LastCallTick();
        return pings >= 3;
      },
      60000));
  CheckSynchronize(0); // the last answer's report
  EXPECT_TRUE(App.Shown.empty()) << ::testing::PrintToString(App.Shown);
  EXPECT_TRUE(s.IsOpen());
  hotels.Edit();
  hotels.FieldByName("name")->SetAsString("Звезда до перезапуска");
  hotels.Post();
  // The server restarts: the session is lost, the user is told and logs in again.
  bool asked = false;
  TbifDsnapSessionData::ReloginQuestion() = [&] {
    asked = true;
    return true;
  };
  script.Answers = {LoginAs("admin", "s3cret")};
  FServer->Stop();
  FServer->Start();
  ASSERT_TRUE(ServeUntil([&] { return asked && s.IsOpen(); }, 60000))
      << "asked " << asked << " open " << s.IsOpen() << "; shown: " << ::testing::PrintToString(App.Shown)
      << "; dialogs: " << ::testing::PrintToString(script.Seen);
  TbifDsnapSessionData::ReloginQuestion() = nullptr;
  // The edit made before the loss is still in the change log and applies now.
  EXPECT_EQ(hotels.ChangeCount(), 1);
  EXPECT_EQ(hotels.ApplyUpdates(0), 0);
  TgarCustomClientDataSet check;
  check.SetConnectionBroker(&s.GetConnection());
  check.SetProviderName("vkc_Hotel_View");
  check.Open();
  EXPECT_EQ(check.FieldByName("name")->AsString(), "Звезда до перезапуска");
}

TEST_P(LoginEndToEnd, ALockOfOneSessionIsRefusedToTheOtherWithTheHolder) {
  StartServer();
  TDialogScript script;
  script.Answers = {LoginAs("admin", "s3cret"), LoginAs("other", "pw")};
  App.Session->Open();
  TgarCustomClientSession second(&App, true);
  second.Open();
  auto& a = Session();
  auto& b = *second.Find<TbifDsnapSessionData>();
  TGUID lockA{}, lockB{};
  ASSERT_TRUE(a.LockRecords("vkc_Tariff:7", true, lockA, "Тариф"));
  script.Answers = {Message("Cancel")};
  EXPECT_FALSE(b.LockRecords("vkc_Tariff:7", true, lockB, "Тариф"));
  ASSERT_EQ(script.Seen.size(), 3u);
  EXPECT_NE(script.Seen[2].find("Монопольно блокирован пользователем Администратор"), std::string::npos) << script.Seen[2];
  second.Close();
}

TEST_P(LoginEndToEnd, TheConnectionSettingsDialogEditsKindsAlternativesAndListsDatabases) {
  StartServer();
  auto& list = GetConnectionList();
  auto* d = TpulForm::Create<TgarConnectDialog>(list);
  d->Fill(nullptr);
  ASSERT_EQ(d->lvConfigs->count(), 1);
  auto* c = d->Selected();
  ASSERT_NE(c, nullptr);
  auto tabs = [&] {
    std::vector<std::string> t;
    for (int i = 0; i < d->BrokerBox->tcBrokerConnection->count(); ++i)
      t.push_back(d->BrokerBox->tcBrokerConnection->tabText(i).toStdString());
    return t;
  };
  EXPECT_EQ(tabs(), (std::vector<std::string>{"1.", "+"}));
  // "+" adds an alternative (of the same kind, with its defaults) twice.
  d->BrokerBox->tcBrokerConnection->setCurrentIndex(1);
  d->BrokerBox->tcBrokerConnection->setCurrentIndex(2);
  EXPECT_EQ(tabs(), (std::vector<std::string>{"1.", "2.", "3.", "+"}));
  EXPECT_EQ(c->Count(), 3);
  EXPECT_TRUE(d->BrokerBox->bDeleteBrokerConnectionItem->isVisibleTo(d));
  d->bDeleteBrokerConnectionItemClick();
  d->bDeleteBrokerConnectionItemClick();
  EXPECT_EQ(tabs(), (std::vector<std::string>{"1.", "+"}));
  EXPECT_FALSE(c->HasAlternatives());
  // The databases come from the server (307) with the default first; a choice is stored.
  d->cbDatabasePopup();
  ASSERT_GE(d->cbDatabase->count(), 2);
  EXPECT_EQ(d->cbDatabase->itemText(0).toStdString(), "По умолчанию");
  EXPECT_FALSE(d->conDatabaseList->Connected());
  d->cbDatabase->setCurrentIndex(1);
  d->StoreConfiguration();
  EXPECT_FALSE(IsNullGUID(c->DatabaseGUID()));
  EXPECT_EQ(c->DatabaseName(), d->cbDatabase->itemText(1).toStdString());
  RenderWidgetToPng(d, std::string("ConnectDialog_") + GetParam());
  // Another kind: the single properties of the chosen kind; the in-process kind has no alternatives.
  d->cbConnectionType->setCurrentIndex(rotConnectionCOM);
  EXPECT_EQ(c->ConnectionType(), rotConnectionCOM);
  EXPECT_FALSE(d->BrokerBox->tcBrokerConnection->isVisibleTo(d));
  // Adding and deleting configurations.
  d->bAddClick();
  EXPECT_EQ(list.Count(), 2);
  d->bDeleteClick();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(d->Selected(), c);
  d->Free();
}

TEST_P(LoginEndToEnd, ASetSystemClockIsCheckedAgainstTheServer) {
  StartServer();
  TDialogScript script;
  script.Answers = {LoginAs("admin", "s3cret")};
  Session().SetAllowedClockDifference(300000);
  App.Session->Open();
  ASSERT_TRUE(Session().IsOpen());
  int quits = 0;
  SetSessionQuitHook([&] { ++quits; });
  // Within the allowed difference: nothing to ask.
  Session().SystemClockChanged();
  EXPECT_EQ(script.Seen.size(), 1u);
  // Set two hours off: the clock dialog; accepting works on, refusing ends the program.
  TgarDsnapSessionData::LocalClockHook() = [] { return NowUTC().Value + 2.0 / 24; };
  ManualWarningShown() = true;
  script.Answers = {{"TgarClientServerTimeSynchronizationDialog", {}, {}, "bCancel", nullptr}};
  Session().SystemClockChanged();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(script.Answers.empty());
  SetSessionQuitHook(nullptr);
  App.Session->Close();
}

// The connection settings dialog from each of its entry points, cancelled or confirmed after
// deleting the session's own entry: the list is read again or loses the entry, and the session
// still reads its configuration (sanitizer builds catch a freed one) and finds the reloaded entry.
TEST_P(LoginEndToEnd, TheSessionKeepsItsConfigurationThroughTheSettingsDialog) {
  StartServer();
  TOwnConfigurationFile file(GetParam());
  auto& list = GetConnectionList();
  const TGUID id = TextToGUID("{6F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0}");
  list.Items(0).SetID(id);
  list.Store();
  const std::string name = list.Items(0).Name();
  // Deletes the selected entry, then presses Button.
  auto settings = [](const std::string& Button) {
    return TDialogAnswer{"TgarConnectDialog", {}, {}, Button, [](TpulForm& F) {
                           auto* d = dynamic_cast<TgarConnectDialog*>(&F);
                           ASSERT_NE(d, nullptr);
                           d->bAddClick();
                           d->lvConfigs->setCurrentRow(0);
                           d->bDeleteClick();
                         }};
  };
  struct Case {
    const char* EntryPoint;
    const char* Button;
    bool Rebound; // the session holds the list's entry again (else its own, gone from the list)
  };
  const Case cases[] = {{"log-in dialog", "bCancel", true}, {"desktop", "bCancel", true}, {"desktop", "bOk", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.EntryPoint) + " " + c.Button);
    TDialogScript script;
    if (std::string(c.EntryPoint) == "log-in dialog") {
      auto login = LoginAs("admin", "s3cret");
      login.Also = [&](TpulForm& F) {
        auto* d = dynamic_cast<TgarLoginDialog*>(&F);
        ASSERT_NE(d, nullptr);
        script.Answers.push_front(settings(c.Button));
        d->bConnectionSettings->click();
        // The box lists what the list holds now, the session's entry selected.
        ASSERT_EQ(d->cbConnection->count(), GetConnectionList().Count());
        EXPECT_EQ(d->cbConnection->currentText().toStdString(), name);
      };
      script.Answers = {login};
      App.Session->Open();
    } else {
      if (!Session().IsOpen()) {
        script.Answers = {LoginAs("admin", "s3cret")};
        App.Session->Open();
      }
      script.Answers = {settings(c.Button)};
      EXPECT_EQ(Session().EditConnectionSettings(), std::string(c.Button) == "bOk");
    }
    EXPECT_TRUE(script.Answers.empty());
    ASSERT_TRUE(Session().IsOpen());
    auto* held = Session().ConnectionConfiguration();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Name(), name);
    EXPECT_EQ(held->ID(), id);
    EXPECT_EQ(held == GetConnectionList().FindByID(id), c.Rebound);
    EXPECT_EQ(held->Section() != nullptr, c.Rebound);
    // Calls read the configuration's database; settings are written back from it.
    TgarLanguageList languages;
    Session().GetServerLanguages(languages);
    EXPECT_FALSE(languages.empty());
    Session().ApplySessionSettings();
  }
  // Confirmed, the deletion stands; the entry added in its place is the list's only one.
  EXPECT_EQ(GetConnectionList().Count(), 1);
  EXPECT_EQ(GetConnectionList().FindByID(id), nullptr);
  App.Session->Close();
}

// A connection that fails, then a cancelled settings dialog: back to the log-in dialog (where
// the user may pick another connection), not an end without a word; its Cancel ends the start.
TEST_P(LoginEndToEnd, ACancelledSettingsDialogAfterAFailedConnectionGoesBackToTheLogIn) {
  StartServer();
  TOwnConfigurationFile file(GetParam() + "_back");
  auto& c = GetConnectionList().Items(0);
  if (GetParam() == "web") c.SingleProperties()->SetURL("http://127.0.0.1:1/appserver");
  else c.SingleProperties()->SetPort(1);
  GetConnectionList().Store();
  TDialogScript script;
  script.Answers = {{"TgarConnectDialog", {}, {}, "bCancel", nullptr}, {"TgarLoginDialog", {}, {}, "bCancel", nullptr}};
  EXPECT_THROW(App.Session->Open(), EAbort);
  EXPECT_FALSE(Session().IsOpen());
  EXPECT_EQ(script.Seen, (std::vector<std::string>{"TgarConnectDialog", "TgarLoginDialog"}));
  // The failure was shown first, saying where nothing answers.
  ASSERT_FALSE(App.Shown.empty());
  EXPECT_NE(App.Shown[0].find("Вход в систему невозможен"), std::string::npos) << App.Shown[0];
  if (GetParam() == "socket") {
    EXPECT_NE(App.Shown[0].find("не отвечает по адресу localhost:1"), std::string::npos) << App.Shown[0];
  }
}

// A new language list from the server (a saved "as_language" dataset reloads it) reaches the
// desktop's language lists and bars; the server learns the program's title.
TEST_P(LoginEndToEnd, NewLanguagesRefreshTheUserInterface) {
  StartServer();
  int refreshes = 0;
  SessionUserInterfaceHook() = [&] { ++refreshes; };
  TDialogScript script;
  script.Answers = {LoginAs("admin", "s3cret")};
  App.Session->Open();
  ASSERT_TRUE(Session().IsOpen());
  EXPECT_GE(refreshes, 1);
  const int before = refreshes;
  Session().ReloadLanguages();
  EXPECT_EQ(refreshes, before + 1);
  SessionUserInterfaceHook() = nullptr;
  EXPECT_FALSE(Session().ClientInfo().ApplicationName.empty());
  App.Session->Close();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoginEndToEnd, ::testing::Values("socket", "web"));
