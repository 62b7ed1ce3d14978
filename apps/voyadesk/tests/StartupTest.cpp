/*
 * Starts the desktop client against a local server process and checks log-in, the desktops,
 * automation over D-Bus and the ways a session ends. Some tests run the client inside the test
 * process through StartClientOn and finish it with App->Stop(); others launch the built program as
 * a child and steer it by arguments, D-Bus calls, standard input or signals. What the server saw
 * is read from its trace, which a separate thread fills, so those checks poll with WaitUntil,
 * which also keeps Qt events running. Desktop lists and hooks belong to the whole process, so an
 * in-process test must leave them as it found them for the next one.
 */
#include <csignal>
#include <functional>
#include <utility>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "framework/desktop/bifAutomation.h"
#include "testkit/DesktopTestKit.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifBrowserView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/garAppFramework.h"
#include "framework/garCommonClientDm.h"
#include "framework/garDBClient.h"
#include "framework/garReferenceLookup.h"
#include "connection/garConfiguration.h"
#include "connection/garConnectionList.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "framework/desktop/garDesktopForm.h"
#include "controls/grid/garDataGrid.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"
#include "runtime/pulSerialize.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

// An unset variable yields an empty string, and the paths built on it would then start at the file
// system root, so the test runner has to set VOYA_TEST_HOME.
std::string Home() { return qgetenv("VOYA_TEST_HOME").toStdString(); }
std::string ConfigFile() { return Home() + "/config/voyadesk/bifcnfg.xml"; }
std::string Program() { return BuildDir() + "/apps/voyadesk/voyadesk"; }

// A file that cannot be opened gives the same empty string as an empty file; callers that search
// the text then fail on the search itself.
std::string ReadFile(const std::string& Name) {
  QFile F(QString::fromStdString(Name));
  return F.open(QIODevice::ReadOnly) ? F.readAll().toStdString() : std::string();
}

// Compares the caption exactly and returns the first match, or nullptr when no item carries it, so
// callers check before clicking.
TbifNavBarItem* MenuItem(TbifDesktopForm* D, const std::string& Caption) {
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
    if (I->Caption() == Caption) return I;
  return nullptr;
}

// The program logged in to the stand-in as its administrator.
void StartAsAdmin(TStandIn& Server, TbifClientApplication*& App) {
  // Port() stays 0 when no listening address could be read from the server's first output. An
  // ASSERT returns from this helper only, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE;
  // without that they would go on with App still null.
  ASSERT_GT(Server.Port(), 0);
  App = StartClientOn(Server);
  ASSERT_TRUE(App->Started());
}

// Starts from the test's own environment, so variables such as the configuration folder are
// inherited unless a test overrides them. The offscreen platform lets the child create windows on
// a machine without a display.
QProcessEnvironment ChildEnvironment() {
  QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
  E.insert("QT_QPA_PLATFORM", "offscreen");
  return E;
}

}  // namespace


TEST(Startup, LogsInShowsTheDesktopOpensAViewWithServerRowsAndClosesTheSession) {
  TStandIn Server(Home());
  TbifClientApplication* App = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAsAdmin(Server, App));
  // An ASSERT, because the next statement indexes the list. Exactly one form also relies on
  // earlier tests in this process having stopped their client.
  ASSERT_EQ(GetDesktopForms().size(), 1u);
  TbifDesktopForm* D = GetDesktopForms()[0];
  EXPECT_TRUE(D->isVisible());
  EXPECT_TRUE(D->isMaximized());  // as the desktop opens when no profile places it
  EXPECT_EQ(D->windowTitle().toStdString(), "Велмар - Клиент (тест)");
  EXPECT_NE(D->bsUser->Caption(), "");
  // Dates and numbers of the editors are written as the format language (here the program's own,
  // Russian) writes them, also where the machine's locale names no language.
  EXPECT_EQ(QLocale().name().toStdString(), "ru_RU");
  // The day 2027-06-01 tells the parts apart: day 01, month 06 and a four-digit year, joined by
  // dots.
  EXPECT_EQ(QLocale().toString(QDate(2027, 6, 1), QLocale::ShortFormat).toStdString(), "01.06.2027");
  // The server and user panels show their texts whole (the demo database's name was cut).
  for (TpulBarStatic* Panel : {D->bsServer, D->bsUser}) {
    // Looks the label up by the panel's name on every call and gives an empty text while there is
    // none, so the poll below can start before the label exists.
    const auto Shown = [&] {
      auto* Label = D->findChild<QLabel*>(QString::fromStdString(Panel->Name()));
      return Label ? Label->text().toStdString() : std::string();
    };
    EXPECT_TRUE(WaitUntil([&] { return Shown() == Panel->Caption(); })) << Shown();
  }
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopLoggedIn").empty());
  // The tourism reference books stand in the navigation.
  TbifNavBarItem* Hotels = MenuItem(D, "Объекты размещения");
  ASSERT_NE(Hotels, nullptr);
  for (const char* Caption : {"Валюты", "Партнеры", "Туры", "География", "Рейсы", "Трансферы"})
    EXPECT_NE(MenuItem(D, Caption), nullptr) << Caption;
  // The start page shows once it loaded.
  auto* Welcome = dynamic_cast<TbifWelcomeViewFrame*>(D->WelcomeView());
  ASSERT_NE(Welcome, nullptr);
  // Browser() may still be null at first, so it is tested before Loaded() in the same condition.
  EXPECT_TRUE(WaitUntil([&] { return Welcome->Browser() && Welcome->Browser()->Loaded(); }));
  // The condition never holds, so this only keeps events running for about 500 ms, giving the
  // loaded page time to paint before the picture is taken. The result is false by design and is
  // ignored.
  WaitUntil([] { return false; }, 500);
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopAfterLogin").empty());

  Hotels->click();
  // The frame is expected as soon as click() returns; only its rows arrive later, which the wait
  // below covers.
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(D->bApplicationItem->text().toStdString(), "Объекты размещения");
  // Four things must hold together: the grid has its levels, the data set is open, at least three
  // rows are in, and the form accepts input again. Levels() is tested first, and the record count
  // is only asked of an open data set.
  ASSERT_TRUE(WaitUntil([&] {
    return !View->Grid->Levels().empty() && View->DataSet()->Active() && View->DataSet()->RecordCount() >= 3 && D->isEnabled();
  }));
  // Loading may leave the cursor on any row, so it is put on the first one before field values are
  // compared.
  View->DataSet()->First();
  EXPECT_EQ(View->DataSet()->FieldByName("ShortName")->AsString(), "Морск.звезда");
  EXPECT_EQ(View->DataSet()->FieldByName("ShortName")->DisplayLabel(), "Код");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopHotels").empty());

  // Stop() comes while Server is still in scope, so the server is alive to record the end of the
  // session that the last check waits for.
  App->Stop();
  EXPECT_TRUE(GetDesktopForms().empty());
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
}

// The session's own lookups are kept in its local database together: one provider the server lacked
// (the remote systems, the notice macros) made the time zones unreadable as well, so a hotel's local
// time could not be told.
TEST(Startup, TheSessionsTimeZonesRemoteSystemsAndNoticeMacrosAreReadFromTheServer) {
  TStandIn Server(Home());
  TbifClientApplication* App = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAsAdmin(Server, App));
  ASSERT_TRUE(SessionHooks().CommonClientData);
  TgarCommonClientData* Common = SessionHooks().CommonClientData();
  ASSERT_NE(Common, nullptr);
  // Sochi's zone (three hours east of UTC, no summer time) through the session's zones.
  const TDateTime Utc(46375.5);
  // Date values count days, so 46375.5 is noon and three hours are 3/24 = 0.125; the expected
  // result is 46375.625, or 15:00 on the same day. The tolerance of 1e-9 day is under a tenth of a
  // millisecond and only absorbs rounding.
  EXPECT_NEAR(double(UTCToZoneTime(StringToGUID("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}"), Utc)), 46375.5 + 3.0 / 24, 1e-9);
  TgarClientDataSource& Systems = Common->dsRemotingLookup;
  // The session may have opened this source already, so it is opened only when inactive.
  if (!Systems.Active()) Systems.Open();
  EXPECT_EQ(Systems.RecordCount(), 3);
  // Locate moves the cursor to the matching row, and the three field checks that follow read from
  // that row. Without a match they would describe some other system, hence the ASSERT.
  ASSERT_TRUE(Systems.Locate("guid", Variant("{7B1D8F42-3C5E-4D7F-9021-4B3C2D1E0F03}"), {}));
  EXPECT_EQ(Systems.FieldByName("name")->AsString(), "Система бронирования авиабилетов");
  EXPECT_FALSE(Systems.FieldByName("active")->AsBoolean());
  EXPECT_EQ(Systems.FieldByName("outgoingversion")->AsInteger(), 1);
  Common->dsRemotingActiveLookup.Open();
  // Two of the three systems: the row located above has its active flag off and must be missing
  // here.
  EXPECT_EQ(Common->dsRemotingActiveLookup.RecordCount(), 2);
  TgarClientDataSource& Macros = Common->dsNoticeMacroLookup;
  if (!Macros.Active()) Macros.Open();
  EXPECT_EQ(Macros.RecordCount(), 3);
  Common->dsNoticeMacroActiveLookup.Open();
  EXPECT_EQ(Common->dsNoticeMacroActiveLookup.RecordCount(), 2);
  App->Stop();
}

// Follows the order of the start: modules exist first, then their data loads, then the start page
// gets its browser. The checks before the first WaitUntil depend on no events having run since the
// start returned.
TEST(Startup, TheTourismLayerReadsItsDataOnceTheDesktopIsShownAndBeforeTheStartPage) {
  // The start-up's warnings are kept instead of shown; the program's hook comes back at the end.
  struct TKeptWarnings : std::vector<std::string> {
    // The exchange installs the collecting hook and hands back the previous one in a single step,
    // and the destructor returns it even when an ASSERT leaves the test early. The lambda holds
    // this object's address, so the object must not be copied or moved while the hook is
    // installed.
    std::function<void(const std::string&)> Shown =
        std::exchange(VkcShowWarningHook(), [this](const std::string& Text) { push_back(Text); });
    ~TKeptWarnings() { VkcShowWarningHook() = std::move(Shown); }
  } Warnings;
  TStandIn Server(Home());
  TbifClientApplication* App = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAsAdmin(Server, App));
  // The modules and their items are there with the desktop; what they read waits for it to be shown.
  ASSERT_NE(vkcCommonData(), nullptr);
  EXPECT_NE(vkoCommonData(), nullptr);
  TgarCustomClientSession* Session = App->GetSession();
  // Must be read before anything processes events, because the wait below lets the loads run and
  // the flag would then be false.
  EXPECT_TRUE(Session->LoadsPending());
  auto* Welcome = dynamic_cast<TbifWelcomeViewFrame*>(GetDesktopForms().at(0)->WelcomeView());
  ASSERT_NE(Welcome, nullptr);
  // Both flags are needed: a load that has been taken from the queue is no longer pending but may
  // still be running.
  ASSERT_TRUE(WaitUntil([&] { return !Session->LoadsPending() && !Session->LoadsRunning(); }));
  EXPECT_TRUE(vkcCommonData()->Lookup("cdsTerminalLookup").Active());
  EXPECT_EQ(VkcEnvironment()->GetEmployeeId().AsInteger(), 1);
  // front() is evaluated only when the expectation fails, that is, when there is at least one
  // warning; on an empty list it would be undefined.
  EXPECT_TRUE(Warnings.empty()) << Warnings.front();
  // The start page's browser comes after them.
  EXPECT_TRUE(WaitUntil([&] { return Welcome->Browser() != nullptr; }));
  App->Stop();
  // The modules go with the session, so the global accessor must give null again and not a pointer
  // to a destroyed module.
  EXPECT_EQ(vkcCommonData(), nullptr);
}

TEST(Startup, TheEndOfTheSessionEndsAProgramShowingItsDesktopWithoutAsking) {
  QProcess Bus;
  // With --nofork the daemon stays this QProcess's own child, so terminate() reaches it. The
  // address is printed to standard output, where the first line is read and its line break trimmed
  // off.
  Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(Bus.waitForReadyRead(10000));
  const QString Address = QString::fromUtf8(Bus.readLine()).trimmed();
  TStandIn Server(Home());
  // A configuration folder of its own makes the file's modification time below depend on this one
  // client and nothing else.
  QTemporaryDir Dir;
  const QString Config = Dir.filePath("config/voyadesk/bifcnfg.xml");
  QProcess Client;
  QProcessEnvironment E = ChildEnvironment();
  E.insert("DBUS_SESSION_BUS_ADDRESS", Address);
  E.insert("XDG_CONFIG_HOME", Dir.filePath("config"));
  E.insert("XDG_DATA_HOME", Dir.filePath("data"));
  Client.setProcessEnvironment(E);
  Client.start(QString::fromStdString(Program()), {"-automation"});
  ASSERT_TRUE(Client.waitForStarted());
  {
    // The inner block ends the connection and interface objects before disconnectFromBus is called
    // with the same name.
    QDBusConnection Conn = QDBusConnection::connectToBus(Address, "voyaend");
    QDBusInterface App("org.voyadesk.bifApplication", "/bifApplication", "org.voyadesk.IbifApplication", Conn);
    // Until the program has registered on the bus the call comes back as an error, so a valid
    // reply is required as well as the value true.
    ASSERT_TRUE(WaitUntil([&] {
      QDBusReply<bool> R = App.call("Ready");
      return R.isValid() && R.value();
    }));
    ASSERT_EQ(App.call("SetConnectionContext", QString::fromStdString(StandInContext(Server.Port())), true).type(),
              QDBusMessage::ReplyMessage);
    // Taken after the context was merged and before Startup, so a later change of the time can
    // only come from the save made by the start. Read any earlier, the merge itself would satisfy
    // the wait.
    const QDateTime Merged = QFileInfo(Config).lastModified();
    ASSERT_EQ(App.call("Startup", "admin", QString::fromUtf8(TStandIn::Password), StandInConnection(), "", "").type(),
              QDBusMessage::ReplyMessage);
    // The start saves the configuration once the desktop is shown.
    ASSERT_TRUE(WaitUntil([&] {
      return Server.Traced("session opened") && QFileInfo(Config).lastModified() != Merged;
    })) << Server.Trace();
  }
  QDBusConnection::disconnectFromBus("voyaend");
  // No question about ending the program waits for an answer: it ends, and the server hears the close.
  Client.terminate();
  EXPECT_TRUE(Client.waitForFinished(30000));
  // A process killed by SIGTERM is reported as CrashExit, so NormalExit shows that the program
  // handled the signal and left by itself.
  EXPECT_EQ(Client.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
  // Reached with a live process only when the wait above timed out; the child is then killed so
  // that it does not outlive the test.
  if (Client.state() != QProcess::NotRunning) {
    Client.kill();
    Client.waitForFinished();
  }
  Bus.terminate();
  Bus.waitForFinished();
}

TEST(Startup, SetContextMergesAndEndsWithoutAWindow) {
  QTemporaryDir Dir;
  const std::string Context = Dir.filePath("context.xml").toStdString();
  QFile F(QString::fromStdString(Context));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // No server runs in this test. Port 4242 and the address are just values distinct enough to be
  // found again in the saved file.
  F.write(StandInContext(4242, "https://agency.example/welcome").c_str());
  F.close();
  QProcess P;
  P.setProcessEnvironment(ChildEnvironment());
  P.start(QString::fromStdString(Program()), {QString::fromStdString("setcontext=" + Context)});
  ASSERT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  // The child was given no configuration folder of its own, so this relies on the inherited
  // environment leading it to the same folder that ConfigFile() names.
  const std::string Saved = ReadFile(ConfigFile());
  EXPECT_NE(Saved.find("<ConnectionContextList>"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("https://agency.example/welcome"), std::string::npos);
  EXPECT_NE(Saved.find("Стенд"), std::string::npos);
  EXPECT_NE(Saved.find("4242"), std::string::npos);
}

TEST(Startup, AutomationStartsARunningProgramOverTheSessionBus) {
  // A private session bus for the program and this test.
  QProcess Bus;
  Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(Bus.waitForReadyRead(10000));
  const QString Address = QString::fromUtf8(Bus.readLine()).trimmed();
  TStandIn Server(Home());
  QProcess Client;
  QProcessEnvironment E = ChildEnvironment();
  E.insert("DBUS_SESSION_BUS_ADDRESS", Address);
  Client.setProcessEnvironment(E);
  Client.start(QString::fromStdString(Program()), {"-automation"});
  ASSERT_TRUE(Client.waitForStarted());
  {
    QDBusConnection Conn = QDBusConnection::connectToBus(Address, "voyatest");
    ASSERT_TRUE(Conn.isConnected());
    QDBusInterface App("org.voyadesk.bifApplication", "/bifApplication", "org.voyadesk.IbifApplication", Conn);
    ASSERT_TRUE(WaitUntil([&] {
      QDBusReply<bool> R = App.call("Ready");
      return R.isValid() && R.value();
    }));
    // A malformed GUID is refused and nothing starts.
    EXPECT_EQ(App.call("Startup", "admin", "x", "{not a guid}", "", "").type(), QDBusMessage::ErrorMessage);
    // The connection has to be known before Startup names it: the context carries the same ID that
    // StandInConnection() passes below.
    EXPECT_EQ(App.call("SetConnectionContext", QString::fromStdString(StandInContext(Server.Port())), true).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(App.call("Startup", "admin", QString::fromUtf8(TStandIn::Password), StandInConnection(), "rus", "").type(),
              QDBusMessage::ReplyMessage);
    // The reply to Startup and the trace line travel by different routes, so the trace may lag
    // behind the reply and is polled.
    EXPECT_TRUE(WaitUntil([&] { return Server.Traced("session opened"); })) << Server.Trace();
    // A second start-up during the session is refused with an error, and the properties answer as a
    // D-Bus peer expects.
    const QDBusMessage Again =
        App.call("Startup", "admin", QString::fromUtf8(TStandIn::Password), StandInConnection(), "rus", "");
    // The refusal depends on the first session being open, which the wait above establishes. The
    // text is compared too, so an error for another reason does not pass.
    EXPECT_EQ(Again.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(Again.errorMessage().toStdString(), TbifApplication::BusyText());
    QDBusInterface Props("org.voyadesk.bifApplication", "/bifApplication", "org.freedesktop.DBus.Properties", Conn);
    // GetAll is the standard D-Bus properties call and answers a map from property name to value;
    // Running must be true while the session is open.
    const QDBusReply<QVariantMap> All = Props.call("GetAll", "org.voyadesk.IbifApplication");
    ASSERT_TRUE(All.isValid()) << All.error().message().toStdString();
    EXPECT_TRUE(All.value().value("Running").toBool());
  }
  QDBusConnection::disconnectFromBus("voyatest");
  // The end of the user's session ends the program the regular way: the server hears the close.
  ASSERT_TRUE(WaitUntil([&] { return Server.Traced("session opened"); }));
  QApplication::processEvents();
  Client.terminate();
  EXPECT_TRUE(Client.waitForFinished(30000));
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
  Bus.terminate();
  Bus.waitForFinished();
}

TEST(Startup, TheServersConnectionContextRetitlesTheProgramAfterConnecting) {
  // The stand-in answers a list: this program's context for the stand-in's connection.
  const std::string Title = "Агентство на стенде";
  // The entry's ID equals the connection the client logs in through, which ties the title to this
  // connection. The client itself starts with another title from StandInContext, so the two cannot
  // be confused.
  TStandIn Server(Home(), std::string("<List><ConnectionContext ID=\"") + StandInConnection() +
                              "\"><ApplicationTitle>" + Title + "</ApplicationTitle></ConnectionContext></List>");
  TbifClientApplication* App = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAsAdmin(Server, App));
  ASSERT_EQ(GetDesktopForms().size(), 1u);
  EXPECT_EQ(GetDesktopForms()[0]->windowTitle().toStdString(), Title);
  App->Stop();
  // The next start takes the stand-in's own title again.
  SetConnectionContextText(StandInContext(Server.Port()), true);
}

TEST(Startup, AProgramSetToWorkOfflineEndsAtOnceWithoutTouchingItsConfiguration) {
  QTemporaryDir Dir;
  const QString Config = Dir.filePath("config");
  // QFile creates a file but not its folders, so the folder must exist before the registry file is
  // opened for writing.
  QDir().mkpath(Config + "/voyadesk");
  QFile Reg(Config + "/voyadesk/registry.reg");
  ASSERT_TRUE(Reg.open(QIODevice::WriteOnly));
  // The setting has to be on disk before the program starts, and the file is closed right after so
  // that nothing stays in the buffer.
  Reg.write("[Software\\Velmar\\voyadesk]\n\"WorkOffline\"=dword:00000001\n");
  Reg.close();
  const std::string Context = Dir.filePath("context.xml").toStdString();
  QFile F(QString::fromStdString(Context));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(StandInContext(4243).c_str());
  F.close();
  QProcess P;
  QProcessEnvironment E = ChildEnvironment();
  E.insert("XDG_CONFIG_HOME", Config);
  P.setProcessEnvironment(E);
  P.start(QString::fromStdString(Program()), {QString::fromStdString("setcontext=" + Context)});
  ASSERT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  // The program was given a context to merge, and merging would have written this file. Its
  // absence, together with exit code 0, shows that the run ended before that step.
  EXPECT_FALSE(QFile::exists(Config + "/voyadesk/bifcnfg.xml"));
}

TEST(Startup, TheStartupHelperHandsTheLogInValuesFromItsInput) {
  QProcess Bus;
  Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(Bus.waitForReadyRead(10000));
  const QString Address = QString::fromUtf8(Bus.readLine()).trimmed();
  TStandIn Server(Home());
  QProcessEnvironment E = ChildEnvironment();
  E.insert("DBUS_SESSION_BUS_ADDRESS", Address);
  // The program learns the stand-in's connection first.
  QTemporaryDir Dir;
  const QString Context = Dir.filePath("context.xml");
  QFile F(Context);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(StandInContext(Server.Port()).c_str());
  F.close();
  // Runs to its end before the other two programs start. All three share one environment, so the
  // client started later reads the configuration saved here.
  QProcess Merge;
  Merge.setProcessEnvironment(E);
  Merge.start(QString::fromStdString(Program()), {"setcontext=" + Context});
  ASSERT_TRUE(Merge.waitForFinished(30000));
  // The helper starts first: it waits until the program is on the bus.
  QProcess Helper;
  Helper.setProcessEnvironment(E);
  Helper.start(QString::fromStdString(BuildDir() + "/apps/voyadesk/voyadesk-startup"), {});
  ASSERT_TRUE(Helper.waitForStarted());
  for (const QString& S : Helper.arguments()) EXPECT_EQ(S.indexOf(QString::fromUtf8(TStandIn::Password)), -1);
  // The helper reads three lines in this order: user name, password, connection ID. Passing them
  // through standard input keeps the password off the command line, where other processes could
  // read it.
  Helper.write(("admin\n" + std::string(TStandIn::Password) + "\n" + StandInConnection() + "\n").c_str());
  // Closing the channel gives the helper an end of input after the third line; otherwise a reader
  // waiting for more would block.
  Helper.closeWriteChannel();
  QProcess Client;
  Client.setProcessEnvironment(E);
  Client.start(QString::fromStdString(Program()), {"-automation"});
  ASSERT_TRUE(Client.waitForStarted());
  // Longer than the other waits because it spans the client's start, its appearance on the bus and
  // the log-in.
  ASSERT_TRUE(Helper.waitForFinished(90000));
  EXPECT_EQ(Helper.exitCode(), 0) << Helper.readAllStandardError().toStdString();
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("session opened"); })) << Server.Trace();
  Client.terminate();
  EXPECT_TRUE(Client.waitForFinished(30000));
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
  Bus.terminate();
  Bus.waitForFinished();
}

TEST(Startup, TheClassicDesktopOpensAfterLogInWhenTheSettingChoosesIt) {
  QTemporaryDir Dir;
  const QString Reg = Dir.filePath("registry.reg");
  QFile F(Reg);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("[Software\\Velmar\\voyadesk]\n\"ClassicDesktop\"=dword:00000001\n");
  F.close();
  // Must come before StartClientOn, since the choice of desktop is made during the start.
  SetRegistryFileName(HKEY_CURRENT_USER, Reg.toStdString());
  TStandIn Server(Home());
  ASSERT_GT(Server.Port(), 0);
  TbifClientApplication* App = StartClientOn(Server);
  // Placed ahead of the assertion on Started(), because a failing ASSERT returns from the test and
  // would skip this call, leaving later tests in the process on this test's file.
  SetRegistryFileName(HKEY_CURRENT_USER, "");
  ASSERT_TRUE(App->Started());
  // The two desktops exclude each other: with the setting on, the list of usual desktop forms
  // stays empty and the classic list holds one.
  EXPECT_TRUE(GetDesktopForms().empty());
  ASSERT_EQ(GetClassicDesktops().size(), 1u);
  TgarDesktopForm* D = GetClassicDesktops()[0];
  EXPECT_TRUE(D->isVisible());
  // The server's reference lists are in the applications tree; one opens over the server's rows.
  TgarApplicationItem* Hotels = nullptr;
  // The caption alone does not decide: the node's item must also be a TgarApplicationExecutive, so
  // a group with the same text is passed over. The loop runs through the whole tree, so the last
  // match is kept.
  for (QTreeWidgetItemIterator It(D->tvApplications); *It; ++It)
    if ((*It)->text(0) == QString::fromUtf8("Объекты размещения") &&
        dynamic_cast<TgarApplicationExecutive*>(TgarDesktopForm::NodeItem(*It)))
      Hotels = TgarDesktopForm::NodeItem(*It);
  ASSERT_NE(Hotels, nullptr);
  // FindNode turns the item back into its tree node, and selecting that node puts the view into
  // CurrentFrame().
  ASSERT_TRUE(D->SelectNode(D->FindNode(Hotels)));
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->CurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    return !View->Grid->Levels().empty() && View->DataSet()->Active() && View->DataSet()->RecordCount() >= 3 && D->isEnabled();
  }));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "ClassicDesktopHotels").empty());
  App->Stop();
  EXPECT_TRUE(GetClassicDesktops().empty());
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
}

TEST(Startup, TheEndOfTheSessionEndsAProgramWaitingAtItsLogInDialog) {
  TStandIn Server(Home());
  ASSERT_GT(Server.Port(), 0);
  QTemporaryDir Dir;
  const std::string Context = Dir.filePath("context.xml").toStdString();
  QFile F(QString::fromStdString(Context));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(StandInContext(Server.Port()).c_str());
  F.close();
  QProcess P;
  QProcessEnvironment E = ChildEnvironment();
  // Fresh configuration and data folders keep log-in values saved by other tests out of reach, so
  // the program cannot log in without asking.
  E.insert("XDG_CONFIG_HOME", Dir.filePath("config"));
  E.insert("XDG_DATA_HOME", Dir.filePath("data"));
  P.setProcessEnvironment(E);
  // Nothing saved to log in with: the program stops at its log-in dialog.
  P.start(QString::fromStdString(Program()), {QString::fromStdString("setcontext=" + Context), "-startup"});
  ASSERT_TRUE(P.waitForStarted());
  // Whether the end comes before the dialog shows or while it waits, the program ends.
  EXPECT_FALSE(P.waitForFinished(3000));
  ::kill(static_cast<pid_t>(P.processId()), SIGTERM);
  // The wait before the signal was expected to time out, so the program was still running when
  // SIGTERM arrived and its end here follows from the signal.
  EXPECT_TRUE(P.waitForFinished(30000));
  if (P.state() != QProcess::NotRunning) {
    P.kill();
    P.waitForFinished();
  }
}
