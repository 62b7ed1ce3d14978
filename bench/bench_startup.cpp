// The program's start on the local stand-in, against a bare Qt main window started in the same run.
// Two views of it:
// - as a person sees it: a process starts, and the time ends when its window is shown; the bare peer is
//   a program with nothing but QApplication and a main window (bench_startup_bare); the client is this
//   program started again as a child that runs voyadesk's own run (RunVoyadesk: program set-up, the
//   saved automatic log-in, desktop) and marks the moment its desktop window is exposed and painted.
//   What the program does after that (the tourism layer's reading, the start page) it still does, untimed.
//   Goals: under 1 s, and within 3x of the bare program ("process_start_over_bare");
// - in process: the log-in, session and desktop until it is shown, against showing a bare window in a
//   running program (where the client's own time goes once Qt is up).
// With VOYA_START_TRACE set, the child writes the time of each step of its start to standard error.
// links: voyadesk_program Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "connection/garConfiguration.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulLocalDB.h"
#include "controls/pulVisualLibrary.h"
#include "apps/voyadesk/VoyadeskProgram.h"

namespace {

const char* const Connection = "{6A0E2D11-4B8C-4F5A-9E21-3C7B5D9F0A42}";
double BareSeconds = 0, StartSeconds = 0;
double BareProcessSeconds = 0;
std::string ChildProgram, BareProgram;

// Starts Program with Args and times until it writes its first line (its window is shown); then waits,
// untimed (Timed: the benchmark's timer is running and is paused meanwhile), for its end.
double TimeUntilShown(benchmark::State& State, const std::string& Program, const std::vector<std::string>& Args,
                      bool Timed = true) {
  int Out[2];
  if (pipe(Out) != 0) {
    State.SkipWithError("pipe");
    return 0;
  }
  std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
  for (const auto& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  const auto T0 = std::chrono::steady_clock::now();
  const pid_t Pid = fork();
  if (Pid == 0) {
    dup2(Out[1], 1);
    execv(Program.c_str(), Argv.data());
    _exit(127);
  }
  close(Out[1]);
  char C = 0;
  const bool Shown = read(Out[0], &C, 1) == 1;
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  if (Timed) State.PauseTiming();
  close(Out[0]);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  if (Timed) State.ResumeTiming();
  if (!Shown || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) State.SkipWithError("the child did not show its window");
  return Seconds;
}

void BM_ProcessBareWindow(benchmark::State& State) {
  double Total = 0;
  for (auto _ : State) Total += TimeUntilShown(State, BareProgram, {});
  BareProcessSeconds = Total / static_cast<double>(State.iterations());
}

// Only the part before main: each program started with a switch that ends it as its main begins (the
// loading and relocation of the program and its libraries, and its static initialisers), the client paired
// with a bare start right before it. The client is this program, which links the benchmark library too.
void BM_ProcessToMain(benchmark::State& State) {
  double Total = 0, PairedBare = 0;
  for (auto _ : State) {
    State.PauseTiming();
    PairedBare += TimeUntilShown(State, BareProgram, {"--main"}, false);
    State.ResumeTiming();
    Total += TimeUntilShown(State, ChildProgram, {"--child-main"});
  }
  State.counters["to_main_s"] = Total / static_cast<double>(State.iterations());
  State.counters["paired_bare_to_main_s"] = PairedBare / static_cast<double>(State.iterations());
  if (PairedBare > 0) State.counters["to_main_over_paired_bare"] = Total / PairedBare;
}

// Each iteration starts the bare program as well (untimed here), right before the client: on a shared
// machine whose load drifts, the ratio of such pairs is steadier than that of two separate series.
void BM_ProcessStartToDesktop(benchmark::State& State) {
  double Total = 0, PairedBare = 0;
  for (auto _ : State) {
    State.PauseTiming();
    PairedBare += TimeUntilShown(State, BareProgram, {}, false);
    State.ResumeTiming();
    Total += TimeUntilShown(State, ChildProgram, {"--child-start"});
  }
  const double Seconds = Total / static_cast<double>(State.iterations());
  State.counters["process_start_s"] = Seconds;
  State.counters["paired_bare_s"] = PairedBare / static_cast<double>(State.iterations());
  if (BareProcessSeconds > 0) State.counters["process_start_over_bare"] = Seconds / BareProcessSeconds;
  if (PairedBare > 0) State.counters["process_start_over_paired_bare"] = Total / PairedBare;
}

// Until the window is exposed (its expose paints it).
void Settle(QWidget* W) {
  while (!W->isVisible() || !W->windowHandle() || !W->windowHandle()->isExposed()) QApplication::processEvents();
}

void BM_BareWindow(benchmark::State& State) {
  double Total = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    auto* W = new QMainWindow;
    W->resize(1016, 642);
    W->show();
    Settle(W);
    Total += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    delete W;
  }
  BareSeconds = Total / static_cast<double>(State.iterations());
}

void BM_StartToDesktop(benchmark::State& State) {
  double Total = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    ClientApplication()->Start(u"admin", u"admin", TextToGUID(Connection), "", GUID_NULL);
    Settle(GetDesktopForms().front());
    Total += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    State.PauseTiming();
    // What the program does once its desktop is shown (the session's deferred loads) runs untimed.
    TgarCustomClientSession* Session = ClientApplication()->GetSession();
    while (Session->LoadsPending() || Session->LoadsRunning()) QApplication::processEvents();
    ClientApplication()->Stop();
    State.ResumeTiming();
  }
  StartSeconds = Total / static_cast<double>(State.iterations());
  State.counters["start_s"] = StartSeconds;
  if (BareSeconds > 0) State.counters["start_over_bare"] = StartSeconds / BareSeconds;
}

BENCHMARK(BM_ProcessBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProcessStartToDesktop)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProcessToMain)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToDesktop)->Unit(benchmark::kMillisecond)->Iterations(10);

void SetContext(int Port) {
  SetConnectionContextText(std::string("<ConnectionContext ID=\"") + Connection +
                               "\"><Connection Name=\"Стенд\" Type=\"SOCKET\"><Socket><Host>localhost</Host><Port>" +
                               std::to_string(Port) + "</Port></Socket></Connection></ConnectionContext>",
                           true);
}

void PrepareWebEngine() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The saved log-in of the demo user, with the automatic log-in that skips the dialog.
void SaveAutomaticLogin() {
  TgarConfiguration& Config = GlobalConfiguration();
  auto& Login = Config.RegisterData<TgarLoginConfigurationData>();
  Login.SetUserName("admin");
  Login.SetPassword("admin");
  Login.SetAuto(true);
  Login.Store();
  Config.UnregisterData<TgarLoginConfigurationData>();
}

// The child: voyadesk's own run from its folder (its start page lies there), with no command line
// (the default connection and the saved log-in); once the desktop is shown it tells its parent and
// ends the way the end of the user's session ends it.
int ChildStart(char* Program) {
  if (chdir((std::string(VOYA_BENCH_BINARY_DIR) + "/apps/voyadesk").c_str()) != 0) return 1;
  char* Argv[] = {Program, nullptr};
  return RunVoyadesk(1, Argv, [] {
    (void)!write(1, "\n", 1);
    raise(SIGTERM);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--child-main") {
    (void)!write(1, "\n", 1);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--child-start") return ChildStart(argv[0]);
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
  PrepareWebEngine();
  QApplication App(argc, argv);
  ChildProgram = QCoreApplication::applicationFilePath().toStdString();
  BareProgram = std::string(VOYA_BENCH_BINARY_DIR) + "/bench/bench_startup_bare";
  // The stand-in beside the benchmark (its default demo password).
  const std::string Server = std::string(VOYA_BENCH_BINARY_DIR) + "/appserver/appserver";
  const std::string Db = Home.path().toStdString() + "/appserver.db";
  int Out[2];
  if (pipe(Out) != 0) return 1;
  const pid_t Pid = fork();
  if (Pid == 0) {
    dup2(Out[1], 1);
    execl(Server.c_str(), Server.c_str(), "--listen", "127.0.0.1", "--port", "0", "--database", Db.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(Out[1]);
  char Line[256] = {};
  int Port = 0;
  if (read(Out[0], Line, sizeof Line - 1) > 0) std::sscanf(Line, "appserver: socket 127.0.0.1:%d", &Port);
  int Code = 0;
  {
    TpulVisualLibraryScope Library;
    InitializeVoyadesk();
    SetContext(Port);
    SaveAutomaticLogin();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeVoyadesk();
  }
  FinalizeLocalDatabases();
  kill(Pid, SIGTERM);
  waitpid(Pid, nullptr, 0);
  return Code;
}
