// The store's packet operations as a client dataset calls them, on the bookings table of
// EngineBenchData.h (names in Cyrillic and Latin letters with nulls, amounts with nulls, dates; a
// note blob in the "Notes" cases) at 100 000, 1 000 000 and 5 000 000 rows:
//   - AppendData of a binary and of an XML packet into a fresh store (bytes/s = packet bytes);
//   - StreamDS of a loaded store, binary and XML (bytes/s = packet bytes);
//   - the peak memory of a load against the store's resident size once loaded;
// Each timed case runs once untimed first: the timings are those of a process that has loaded or
// streamed before (memory reused), "first_ms" is the first run, in memory fresh from the system.
//   - loading against SQLite in memory inserting the same rows (prepared statement, one
//     transaction, journal and synchronous writes off): "sqlite_over_engine".
// links: engine runtime SQLite::SQLite3
#include "bench/EngineBenchData.h"

#include <sqlite3.h>

using namespace bench;

namespace {

void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(100000)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Load(benchmark::State& State, bool XML, bool Notes) {
  const size_t n = size_t(State.range(0));
  const Variant& packet = Packet(n, XML, Notes);
  ReturnFreedMemory();
  State.counters["first_ms"] = Fastest(1, [&] { TDSBase::New()->AppendData(packet, true); }) * 1000;
  for (auto _ : State) {
    State.PauseTiming();
    auto store = TDSBase::New();
    State.ResumeTiming();
    if (store->AppendData(packet, true) != 0) State.SkipWithError("AppendData failed");
    State.PauseTiming();
    store.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(int64_t(PacketSize(packet)) * State.iterations());
  State.SetItemsProcessed(int64_t(n) * State.iterations());
  State.counters["bytes_per_row"] = double(PacketSize(packet)) / double(n);
}

void BM_AppendDataBinary(benchmark::State& State) { Load(State, false, false); }
void BM_AppendDataXML(benchmark::State& State) { Load(State, true, false); }
void BM_AppendDataBinaryNotes(benchmark::State& State) { Load(State, false, true); }
BENCHMARK(BM_AppendDataBinary)->Apply(Sizes);
BENCHMARK(BM_AppendDataXML)->Apply(Sizes);
BENCHMARK(BM_AppendDataBinaryNotes)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Stream(benchmark::State& State, bool XML, bool Notes) {
  const size_t n = size_t(State.range(0));
  auto store = LoadedStore(n, Notes);
  store->SetProp(dspropXML_STREAMMODE, XML ? 1 : 0);
  size_t bytes = 0;
  ReturnFreedMemory();
  State.counters["first_ms"] = Fastest(1, [&] {
    Variant p;
    store->StreamDS(p);
  }) * 1000;
  for (auto _ : State) {
    Variant p;
    if (store->StreamDS(p) != 0) State.SkipWithError("StreamDS failed");
    bytes = PacketSize(p);
    State.PauseTiming();
    p = Variant();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(int64_t(bytes) * State.iterations());
  State.SetItemsProcessed(int64_t(n) * State.iterations());
}

void BM_StreamDSBinary(benchmark::State& State) { Stream(State, false, false); }
void BM_StreamDSXML(benchmark::State& State) { Stream(State, true, false); }
void BM_StreamDSBinaryNotes(benchmark::State& State) { Stream(State, false, true); }
BENCHMARK(BM_StreamDSBinary)->Apply(Sizes);
BENCHMARK(BM_StreamDSXML)->Apply(Sizes);
BENCHMARK(BM_StreamDSBinaryNotes)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory while a binary packet loads, over the memory the loaded store keeps
// (both above what the process held before; the packet itself was already there).
void BM_LoadPeakMemory(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  const Variant& packet = Packet(n, false);
  double ratio = 0, storeMB = 0;
  for (auto _ : State) {
    long before, peak, after;
    ResetPeak();
    MemoryKB(before, peak);
    auto store = TDSBase::New();
    if (store->AppendData(packet, true) != 0) State.SkipWithError("AppendData failed");
    MemoryKB(after, peak);
    ReturnFreedMemory();  // what the load freed is not the store's
    MemoryKB(after, peak);
    ratio = double(peak - before) / double(after - before);
    storeMB = double(after - before) / 1024;
  }
  State.counters["peak_over_resident"] = ratio;
  State.counters["store_MB"] = storeMB;
  State.counters["packet_MB"] = double(PacketSize(packet)) / (1 << 20);
}
BENCHMARK(BM_LoadPeakMemory)->Arg(1000000)->Arg(5000000)->Iterations(1)->Unit(benchmark::kMillisecond);

double SQLiteInsert(const TRows& R, size_t N) {
  auto t0 = Clock::now();
  sqlite3* db = SQLiteTableInTransaction(R, N);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double s = Seconds(t0, Clock::now());
  sqlite3_close(db);
  return s;
}

void BM_LoadVersusSQLite(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  const Variant& packet = Packet(n, false);
  const TRows& r = Rows(n);
  double engine = 0, sqlite = 0;
  for (auto _ : State) {
    std::shared_ptr<TDSBase> store;
    engine = Fastest(3, [&] {
      store = TDSBase::New();
      store->AppendData(packet, true);
    });
    store.reset();
    sqlite = Fastest(3, [&] { SQLiteInsert(r, n); });
  }
  State.counters["engine_ms"] = engine * 1000;
  State.counters["sqlite_ms"] = sqlite * 1000;
  State.counters["sqlite_over_engine"] = sqlite / engine;
}
BENCHMARK(BM_LoadVersusSQLite)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
