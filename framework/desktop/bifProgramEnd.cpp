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
#include <semaphore.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "clientdata/pulLocalDB.h"
#include "controls/pulApplication.h"
#include "framework/desktop/bifClientApplication.h"
#include "runtime/pulMainThread.h"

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

void RunWatchdog() {
  while (sem_wait(&GWatchdogGo) != 0 && errno == EINTR) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ProgramEndWatchdogMs()));
  std::fprintf(stderr, "voyadesk: the end took longer than %d ms; the process ends now\n", ProgramEndWatchdogMs());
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

// Runs first among the exit handlers (it was registered last). The display is gone or the library
// below gave up: nothing is shown any more, and the events of the window system are not read.
void EndFromBelow() {
  if (!GRunning.exchange(false)) return;
  sem_post(&GWatchdogGo);
  std::fprintf(stderr, "voyadesk: the program is made to exit; the server session is closed\n");
  if (IsMainThread()) {
    SetApplicationExceptionsQuiet(true);
    SetApplicationTerminated(true);
    // Waits serve the calls of other threads only, no event of the window system.
    SetProcessMessagesHook(nullptr);
    try {
      if (TbifClientApplication* App = ClientApplication()) App->CloseSessionAtOnce();
    } catch (...) {
    }
    try {
      FinalizeLocalDatabases();
    } catch (...) {
    }
  }
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

int32_t& ProgramEndWatchdogMs() {
  static int32_t Ms = 8000;
  return Ms;
}

bool ProgramEndSignalled() { return GSignals > 0; }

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
  GRunning = true;
  ArmProgramExitHandler();
}

void ArmProgramExitHandler() {
  if (GRunning) std::atexit(EndFromBelow);
}

void UninstallProgramEnd() { GRunning = false; }
