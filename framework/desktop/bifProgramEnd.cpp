#include "framework/desktop/bifProgramEnd.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "clientdata/pulLocalDB.h"
#include "controls/pulApplication.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/rotProtocolCall.h"
#include "protocol/protSession.h"
#include "runtime/pulMainThread.h"
#include "session/garDsnapSessionData.h"

namespace {

// Plain globals, no destructors: the signals' handler and the exit handler reach them at any time.
int GSignalPipe[2] = {-1, -1};
volatile sig_atomic_t GSignals = 0;
sem_t GWatchdogGo;
std::atomic<bool> GInstalled{false};
// Between InstallProgramEnd and UninstallProgramEnd an exit is an end from below.
std::atomic<bool> GRunning{false};

void OnEndSession(int Signal) {
  if (GSignals > 0) _exit(128 + Signal);  // asked again: the user does not wait any more
  GSignals = 1;
  sem_post(&GWatchdogGo);
  const char C = 1;
  (void)!write(GSignalPipe[1], &C, 1);
}

// How long an end may take once it is decided.
constexpr int WatchdogMs = 8000;

void RunWatchdog() {
  while (sem_wait(&GWatchdogGo) != 0 && errno == EINTR) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(WatchdogMs));
  std::fprintf(stderr, "voyadesk: the end took longer than %d ms; the process ends now\n", WatchdogMs);
  std::fflush(nullptr);
  _exit(1);
}

void EndSessionNow() {
  SetApplicationTerminated(true);
  // Nobody is there to answer a box: what fails while the program ends is written, not asked.
  SetApplicationExceptionsQuiet(true);
  // Every running loop ends at once, the main loop and a modal window's: the desktop is not asked
  // whether to end the program (its question would wait for nobody).
  QCoreApplication::exit(0);
  // Before the main loop runs (the log-in dialog at start) there is none to end: the open modal
  // windows are cancelled, and no other is shown any more.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->isModal()) W->close();
}

std::atomic<bool> GEnding{false}, GClosing{false};

[[noreturn]] void Park() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// On the main thread: the server session and the local databases are closed, then the process ends.
[[noreturn]] void CloseAndEnd() {
  // Another thread closes, or an exit came from within this close: that one ends the process, or
  // the watchdog does.
  if (GClosing.exchange(true)) Park();
  SetApplicationExceptionsQuiet(true);
  SetApplicationTerminated(true);
  // Waits serve the calls of other threads only, no event of the window system.
  SetProcessMessagesHook(nullptr);
  try {
    if (TbifClientApplication* App = ClientApplication()) App->CloseSessionAtOnce();
  } catch (...) {
  }
  std::fprintf(stderr, "voyadesk: the server session is closed\n");
  try {
    FinalizeLocalDatabases();
  } catch (...) {
  }
  std::fflush(nullptr);
  _exit(1);
}

// On another thread, while the main thread may wait for this one: only the server session is closed,
// by a call of its own as the ping makes it (the local databases keep what they committed).
[[noreturn]] void CloseFromThisThreadAndEnd() {
  if (GClosing.exchange(true)) Park();
  try {
    if (TgarDsnapSessionData* S = GetDsnapSessionData(); S && S->IsOpen()) {
      Variant LinkData;
      std::shared_ptr<IrotDispatch> Server;
      S->ThreadCall(LinkData, Server);
      std::vector<Variant> Args = {LinkData};
      rotInvoke(*Server, protSession::SessionClose, Args);
    }
  } catch (...) {
  }
  std::fprintf(stderr, "voyadesk: the server session is closed\n");
  std::fflush(nullptr);
  _exit(1);
}

// Runs first among the exit handlers (it was registered last). The display is gone or the library
// below gave up: nothing is shown any more, and the events of the window system are not read. No
// exit handler runs after it, on this thread or another.
void EndFromBelow() {
  if (!GRunning) return;
  if (!GEnding.exchange(true)) {
    sem_post(&GWatchdogGo);
    std::fprintf(stderr, "voyadesk: the program is made to exit; the server session is closed first\n");
  }
  if (IsMainThread()) CloseAndEnd();
  CloseFromThisThreadAndEnd();
}

// The display library's handler of a broken connection, on whichever thread met it (the window
// system's own connection is used by the browser engine's threads as well): it must not return, or
// the library calls exit from that thread while the main thread runs on.
int OnDisplayConnectionBroken(void*) {
  std::fprintf(stderr, "voyadesk: the connection to the display broke\n");
  EndFromBelow();
  return 0;  // the regular end was already done: the library's exit ends the process
}

// Put in place of the handler that the platform plugin set, when it uses the display library at all.
void HookDisplayConnectionBroken() {
  void* Library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!Library) return;
  using THandler = int (*)(void*);
  using TSetHandler = THandler (*)(THandler);
  if (auto* Set = reinterpret_cast<TSetHandler>(dlsym(Library, "XSetIOErrorHandler"))) Set(OnDisplayConnectionBroken);
  dlclose(Library);  // still loaded by the plugin
}

}  // namespace

void InstallProgramEnd(QApplication& App) {
  if (GInstalled.exchange(true)) return;
  sem_init(&GWatchdogGo, 0, 0);
  std::thread(RunWatchdog).detach();
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, GSignalPipe) == 0) {
    auto* Notifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, &App);
    QObject::connect(Notifier, &QSocketNotifier::activated, &App, [] {
      char C;
      (void)!read(GSignalPipe[0], &C, 1);
      EndSessionNow();
    });
    struct sigaction Action {};
    Action.sa_handler = OnEndSession;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(Signal, &Action, nullptr);
  }
  HookDisplayConnectionBroken();
  GRunning = true;
  ArmProgramExitHandler();
}

void ArmProgramExitHandler() {
  if (GRunning) std::atexit(EndFromBelow);
}

void UninstallProgramEnd() { GRunning = false; }
