// The program's start on the local stand-in: log-in, session data, the desktop built and shown
// (StartClient's work before its main loop), against a bare Qt main window shown in the same run.
// Goals: start to desktop shown under 1 s, and within 3x of the bare window ("start_over_bare").
// links: desktop Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bifClientApplication.h"
#include "bifConnectionContext.h"
#include "bifDesktopForm.h"
#include "pulCodePage.h"
#include "pulLocalDB.h"
#include "pulVisualLibrary.h"

namespace {

const char* const Connection = "{6A0E2D11-4B8C-4F5A-9E21-3C7B5D9F0A42}";
double BareSeconds = 0, StartSeconds = 0;

void Settle(QWidget* W) {
  while (!W->isVisible() || !W->windowHandle() || !W->windowHandle()->isExposed()) QApplication::processEvents();
  QApplication::processEvents();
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
    ClientApplication()->Stop();
    State.ResumeTiming();
  }
  StartSeconds = Total / static_cast<double>(State.iterations());
  State.counters["start_s"] = StartSeconds;
  if (BareSeconds > 0) State.counters["start_over_bare"] = StartSeconds / BareSeconds;
}

BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToDesktop)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);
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
    InitializeProgram();
    SetConnectionContextText(std::string("<ConnectionContext ID=\"") + Connection +
                                 "\"><Connection Name=\"Стенд\" Type=\"SOCKET\"><Socket><Host>localhost</Host><Port>" +
                                 std::to_string(Port) + "</Port></Socket></Connection></ConnectionContext>",
                             true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeProgram();
  }
  FinalizeLocalDatabases();
  kill(Pid, SIGTERM);
  waitpid(Pid, nullptr, 0);
  return Code;
}
