// voyadesk: the agency desktop client.
#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "bifClientApplication.h"
#include "garClientVwFrame.h"
#include "garLookupCheckTree.h"
#include "garLookupTree.h"
#include "garUserEditExFrame.h"
#include "pulApplication.h"
#include "garFramePrint.h"
#include "pulDialogs.h"
#include "pulLocalDB.h"
#include "pulVisualLibrary.h"
#include "vkcCommonGUIUtils.h"
#include "vkcCommonLookups.h"
#include "vkcStartup.h"
#include "zepConnectionContext.h"

namespace {

// Local database workers stop, and their shared caches go, before the program's objects do.
struct TLocalDatabasesScope {
  ~TLocalDatabasesScope() { FinalizeLocalDatabases(); }
};

// The end of the user's session (SIGTERM, SIGHUP) ends the program the regular way: the desktop
// closes and the server session with it.
int SignalPipe[2] = {-1, -1};
void OnEndSession(int) {
  const char C = 1;
  (void)!write(SignalPipe[1], &C, 1);
}

}  // namespace

int main(int argc, char** argv) {
  TLocalDatabasesScope localDatabases;
  // The page views' browser engine draws in software; as root (containers) it runs unsandboxed.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", geteuid() == 0 ? "--no-sandbox --disable-gpu" : "--disable-gpu");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  TpulVisualLibraryScope library;  // the main loop serves synchronised and postponed calls
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) == 0) {
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(Notifier, &QSocketNotifier::activated, &app, [] {
      char C;
      (void)!read(SignalPipe[0], &C, 1);
      SetApplicationTerminated(true);
      QApplication::quit();
      // Before the main loop runs (the log-in dialog at start) quit has no loop to end: the open
      // modal windows are cancelled, and no other is shown any more.
      for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible() && W->isModal()) W->close();
    });
    std::signal(SIGTERM, OnEndSession);
    std::signal(SIGHUP, OnEndSession);
  }
  InitializeProgram();
  RegisterClientViewFrames();
  // The pickers' editors and the user search frame, by the names forms and documents ask for them.
  RegisterLookupTreeClasses();
  RegisterLookupCheckTreeClasses();
  RegisterUserEditExFrame();
  // The tourism layer joins every session after log-in; its start-up warnings use the message box.
  InitializeVkc();
  InitializeZepConnectionContext();
  VkcShowWarningHook() = [](const std::string& Text) { ShowWarning(Text); };
  ConfirmWarningHook() = [](const std::string& Text, int32_t) { return ConfirmWarning(Text); };
  // Print forms see the tourism lookups and text functions while a frame prints.
  static const int PrintTag = 0;
  RegisterBeforePrintHandler(&PrintTag, [](auto*, bool, bool, const auto&) { BeforeTourismPrint(); });
  RegisterAfterPrintHandler(&PrintTag, [](auto*, bool, bool, const auto&) { AfterTourismPrint(); });
  const int Code = SetupProgram();
  UnregisterAfterPrintHandler(&PrintTag);
  UnregisterBeforePrintHandler(&PrintTag);
  ConfirmWarningHook() = nullptr;
  VkcShowWarningHook() = nullptr;
  FinalizeZepConnectionContext();
  FinalizeVkc();
  UnregisterUserEditExFrame();
  UnregisterLookupCheckTreeClasses();
  UnregisterLookupTreeClasses();
  FinalizeProgram();
  return Code;
}
