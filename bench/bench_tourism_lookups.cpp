// Opening every lookup of the tourism common data module after log-in to the stand-in (demo
// tourism database, socket on loopback): once read from the server past the local caches, once
// from the warm local caches, in one run ("cache_over_server" counter of the second).
// links: tourism_common session_testing session appserverlib framework connection clientdata engine runtime
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "testkit/SessionLauncher.h"
#include "tourism/common/vkcCommonDm.h"

namespace {

// The stand-in, a logged-in client and a private local database folder, for the whole run.
struct TBenchWorld {
  std::string CacheFolder =
      (std::filesystem::temp_directory_path() / ("voya_bench_tourism_cache_" + std::to_string(getpid()))).string();
  TLoopbackServer Server{"tourism_bench"};
  std::unique_ptr<TLoopbackClient<TLoopbackAdminSession>> Client;
  TBenchWorld() {
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    Client = std::make_unique<TLoopbackClient<TLoopbackAdminSession>>(Server.Port);
    Client->App.Session->Open();
  }
  ~TBenchWorld() {
    Client->App.Session->Close();
    Client.reset();
    std::filesystem::remove_all(CacheFolder);
  }
};

TBenchWorld& World() {
  static TBenchWorld W;
  return W;
}

// Every lookup of a new module opened (clones too); the number of records read.
int64_t OpenAllLookups(bool PastTheCaches) {
  TvkcCommonData Data;
  if (PastTheCaches)
    for (TgarClientDataSource* L : Data.Lookups())
      if (!L->CloneDataSet()) L->SetLocalDatabase(nullptr);
  Data.DataModuleCreate();
  int64_t Records = 0;
  for (TgarClientDataSource* L : Data.Lookups()) {
    if (!L->Active()) L->Open();
    Records += L->RecordCount();
  }
  return Records;
}

double ServerNanos = 0;

void BM_TourismLookupsFromServer(benchmark::State& State) {
  World();
  int64_t Records = 0;
  auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) Records = OpenAllLookups(true);
  ServerNanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                double(State.iterations());
  State.counters["records"] = double(Records);
}

void BM_TourismLookupsFromWarmCache(benchmark::State& State) {
  World();
  OpenAllLookups(false);  // the caches warm
  int64_t Records = 0;
  auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) Records = OpenAllLookups(false);
  const double Nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                       double(State.iterations());
  State.counters["records"] = double(Records);
  if (ServerNanos > 0) State.counters["cache_over_server"] = Nanos / ServerNanos;
}

}  // namespace

BENCHMARK(BM_TourismLookupsFromServer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TourismLookupsFromWarmCache)->Unit(benchmark::kMillisecond);
