// The stand-in under load: the appserver program on loopback (on the processors VOYA_LOAD_CPUS
// names, "0-3" unless set), and sessions of the agency's user each listing the agency's books,
// reading its own book and saving it, in turn. One session first, then 200 at once; the counters
// are operations per second, the 99th percentile of a list's time, the throughput of the many
// against the one ("speedup"), the saves found lost afterwards, the database's integrity check
// (1: clean), and the program's processor time per operation with the throughput four processors
// of its own give at that cost. Every session makes a bounded number of rounds within a bounded time.
// links: appserverlib connection clientdata engine runtime
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testkit/StandInLoad.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr size_t ManySessions = 200;

struct TLoadResult {
  double Seconds = 0;
  double ServerCpuSeconds = 0;  // the program's processor time over the run
  size_t Operations = 0;
  size_t Failures = 0;  // calls that raised
  size_t Lost = 0;      // books whose last acknowledged save is not what they hold
  std::vector<double> ListMs;
};

// The processor time the program has used so far, in seconds.
double CpuSeconds(pid_t Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
  std::istringstream In(Text.substr(Text.rfind(')') + 2));
  std::string Field;
  double Ticks = 0;
  for (int I = 3; I <= 15 && In >> Field; ++I)
    if (I == 14 || I == 15) Ticks += std::stod(Field);
  return Ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Ms(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double Percentile(std::vector<double> V, double P) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  return V[std::min(V.size() - 1, static_cast<size_t>(P * static_cast<double>(V.size())))];
}

std::string Cpus() {
  const char* C = std::getenv("VOYA_LOAD_CPUS");
  return C ? C : "0-3";
}

// The shared world: the database with a book for every session and the program serving it.
struct TWorld {
  TLoadDatabase Db{"bench", ManySessions};
  TLoadServer Server{VOYA_BENCH_BINARY_DIR, Db.File, ManySessions, Cpus()};
};

TWorld& World() {
  static TWorld W;
  return W;
}

// Sessions sessions (on the first books) each making Rounds rounds of a list, a read and a save,
// stopping early at MaxSeconds; then every book is read back and compared with its last save.
TLoadResult Run(size_t Sessions, size_t Rounds, double MaxSeconds) {
  TWorld& W = World();
  TLoadResult R;
  std::mutex Lock;
  std::atomic<size_t> Operations{0}, Failures{0}, Lost{0};
  std::latch Ready(static_cast<std::ptrdiff_t>(Sessions) + 1);
  std::latch Start(1);
  static std::atomic<int> Run{0};
  const int RunNo = ++Run;
  TClock::time_point Begin;
  std::vector<std::thread> Threads;
  for (size_t S = 0; S < Sessions; ++S)
    Threads.emplace_back([&, S] {
      std::unique_ptr<TLoadSession> Session;
      try {
        Session = std::make_unique<TLoadSession>(W.Server.Port, W.Db.Books[S]);
      } catch (const std::exception&) {
        ++Failures;
      }
      Ready.count_down();
      Start.wait();
      if (!Session) return;
      std::string Saved;
      std::vector<double> Lists;
      for (size_t Round = 0; Round < Rounds && Ms(TClock::now() - Begin) < MaxSeconds * 1000; ++Round) {
        try {
          const auto T0 = TClock::now();
          Session->List();
          Lists.push_back(Ms(TClock::now() - T0));
          Session->Read();
          const std::string Text = "r" + std::to_string(RunNo) + "-s" + std::to_string(S) + "-" + std::to_string(Round);
          Session->Save(Text);
          Saved = Text;
          Operations += 3;
        } catch (const std::exception&) {
          ++Failures;
        }
      }
      try {
        if (!Saved.empty() && Session->Read() != Saved + "|" + Saved) ++Lost;
      } catch (const std::exception&) {
        ++Lost;
      }
      std::lock_guard Guard(Lock);
      R.ListMs.insert(R.ListMs.end(), Lists.begin(), Lists.end());
    });
  Ready.arrive_and_wait();
  const double Cpu = CpuSeconds(W.Server.Pid);
  Begin = TClock::now();
  Start.count_down();
  for (auto& T : Threads) T.join();
  R.Seconds = Ms(TClock::now() - Begin) / 1000;
  R.ServerCpuSeconds = CpuSeconds(W.Server.Pid) - Cpu;
  R.Operations = Operations;
  R.Failures = Failures;
  R.Lost = Lost;
  return R;
}

double OneSessionRate = 0;

void Report(benchmark::State& State, const TLoadResult& R) {
  const double Rate = R.Seconds > 0 ? static_cast<double>(R.Operations) / R.Seconds : 0;
  State.counters["ops_per_s"] = Rate;
  State.counters["operations"] = static_cast<double>(R.Operations);
  State.counters["list_p50_ms"] = Percentile(R.ListMs, 0.50);
  State.counters["list_p99_ms"] = Percentile(R.ListMs, 0.99);
  State.counters["failures"] = static_cast<double>(R.Failures);
  State.counters["lost"] = static_cast<double>(R.Lost);
  if (OneSessionRate > 0) State.counters["speedup"] = Rate / OneSessionRate;
  // What the program's processors give when they are its own: a machine shared with other work
  // gives it less of them than the run's wall time shows.
  const double CpuMs = R.Operations ? R.ServerCpuSeconds * 1000 / static_cast<double>(R.Operations) : 0;
  State.counters["server_cpu_ms_per_op"] = CpuMs;
  State.counters["server_cores_used"] = R.Seconds > 0 ? R.ServerCpuSeconds / R.Seconds : 0;
  if (CpuMs > 0) State.counters["ops_per_s_on_4_cores"] = 4000 / CpuMs;
  State.SetIterationTime(R.Seconds);
}

void BM_OneSession(benchmark::State& State) {
  for (auto _ : State) {
    const TLoadResult R = Run(1, 100, 30);
    OneSessionRate = R.Seconds > 0 ? static_cast<double>(R.Operations) / R.Seconds : 0;
    Report(State, R);
  }
}

void BM_ManySessions(benchmark::State& State) {
  for (auto _ : State) {
    const TLoadResult R = Run(ManySessions, 8, 90);
    Report(State, R);
    // The database after the load, as SQLite checks it (the program keeps running: its writer's
    // log is read as it stands).
    TAppServerDatabase Db(World().Db.File);
    const auto Check = Db.Query("PRAGMA integrity_check");
    State.counters["integrity_ok"] = !Check.Rows.empty() && VarToStr(Check.Rows[0][0]) == "ok" ? 1 : 0;
  }
}

}  // namespace

BENCHMARK(BM_OneSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ManySessions)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
