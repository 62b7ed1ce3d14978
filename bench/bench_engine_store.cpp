// The data store's paths on the bookings table of EngineBenchData.h:
//   - a filter on a cursor (two comparisons joined by AND, then the record count), against the
//     same compiled expression over plain column arrays ("store_over_arrays");
//   - rows appended one by one through a client cursor, with a second cursor on an index of the
//     store and the change log on;
//   - per-row cost at 5 000 000 rows over that at 100 000 for loading, streaming, appending and
//     filtering ("*_5M_over_100k"; appending on fresh and on reused memory, the same way at both
//     sizes), and an indexed key search at the two sizes;
//   - load + index + filter against SQLite in memory with the same rows, index and WHERE
//     ("sqlite_over_engine", hit counts checked equal);
//   - index build against std::sort of the same keys, rows inserted in the middle of a million-row
//     view, a detail view following its master, narrow ranges under an index.
// links: engine runtime SQLite::SQLite3
#include "bench/EngineBenchData.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

using namespace bench;

namespace {

void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(100000)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::shared_ptr<TDSCursor> NewCursor(const std::shared_ptr<TDSBase>& Store) {
  auto c = std::make_shared<TDSCursor>();
  c->InitCursor(Store);
  return c;
}

// ---- filter

void BM_StoreFilter(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  auto store = LoadedStore(n);
  auto cursor = NewCursor(store);
  auto expr = FilterExpr();
  int32_t hits = 0;
  for (auto _ : State) {
    uint32_t handle = 0;
    hits = StoreFilterCount(*cursor, expr, handle);
    State.PauseTiming();
    cursor->DropFilter(handle);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(int64_t(n) * State.iterations());
  State.counters["hits"] = hits;
}
BENCHMARK(BM_StoreFilter)->Apply(Sizes);

// The same with the cursor's creation (a client dataset opening a filtered view).
void BM_StoreFilterNewCursor(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  auto store = LoadedStore(n);
  auto expr = FilterExpr();
  for (auto _ : State) {
    auto cursor = NewCursor(store);
    uint32_t handle = 0;
    benchmark::DoNotOptimize(StoreFilterCount(*cursor, expr, handle));
    State.PauseTiming();
    cursor.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(int64_t(n) * State.iterations());
}
BENCHMARK(BM_StoreFilterNewCursor)->Apply(Sizes);

void BM_ArrayFilter(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  const TRows& r = Rows(n);
  auto expr = FilterExpr();
  for (auto _ : State) benchmark::DoNotOptimize(ArrayFilterCount(r, n, expr));
  State.SetItemsProcessed(int64_t(n) * State.iterations());
}
BENCHMARK(BM_ArrayFilter)->Apply(Sizes);

void BM_FilterStoreOverArrays(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  auto store = LoadedStore(n);
  auto cursor = NewCursor(store);
  const TRows& r = Rows(n);
  auto expr = FilterExpr();
  double storeTime = 0, arrayTime = 0;
  int64_t storeHits = 0, arrayHits = 0;
  for (auto _ : State) {
    storeTime = 1e300;
    for (int i = 0; i < 7; ++i) {
      uint32_t handle = 0;
      auto t0 = Clock::now();
      storeHits = StoreFilterCount(*cursor, expr, handle);
      storeTime = std::min(storeTime, Seconds(t0, Clock::now()));
      cursor->DropFilter(handle);
    }
    arrayTime = Fastest(7, [&] { arrayHits = ArrayFilterCount(r, n, expr); });
  }
  State.counters["store_Mrows_per_s"] = double(n) / storeTime / 1e6;
  State.counters["arrays_Mrows_per_s"] = double(n) / arrayTime / 1e6;
  State.counters["store_over_arrays"] = storeTime / arrayTime;
  State.counters["same_hits"] = storeHits == arrayHits ? 1 : 0;
}
BENCHMARK(BM_FilterStoreOverArrays)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- appending through a cursor

DSIDXDesc NameIdIndex() {
  DSIDXDesc d{};
  SetDescName(d.szName, "BYNAME");
  d.iFields = 2;
  d.iKeyFields[0] = int32_t(fName);
  d.iKeyFields[1] = int32_t(fId);
  return d;
}

// Appends the first N rows through a client cursor, as a client dataset posts them, with a second
// cursor ordered by an index of the store and the change log on; the store is returned.
// Page faults of the process so far (first touches of memory new to it).
long PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The name index holds inserts back and places them in batches, unless VOYA_BENCH_HOLD=0 (to time
// the inserts made one by one beside it).
bool HoldInserts() {
  static const bool hold = [] {
    const char* v = std::getenv("VOYA_BENCH_HOLD");
    return !(v && std::string(v) == "0");
  }();
  return hold;
}

std::shared_ptr<TDSBase> AppendRows(size_t N, double* Seconds = nullptr, long* Faults = nullptr) {
  const TRows& r = Rows(N);
  auto store = TDSBase::New();
  DSFLDDesc f[] = {Field("Id", fldINT32), Field("Name", fldZSTRING, 40), Field("Amount", fldFLOAT),
                   Field("Day", fldDATE)};
  store->Create(4, f, "BOOKINGS");
  store->CreateIndex(NameIdIndex());
  auto cursor = NewCursor(store);
  auto byName = NewCursor(store);
  byName->UseIndexOrder("BYNAME");
  store->SetHoldInserts(HoldInserts());
  std::vector<uint8_t> buf(store->RecordSize());
  std::string name;
  const long faults0 = PageFaults();
  auto t0 = Clock::now();
  for (size_t i = 0; i < N; ++i) {
    cursor->InitRecord(buf.data());
    cursor->PutField(buf.data(), fId, &r.Id[i]);
    name.assign(r.Name(i));
    cursor->PutField(buf.data(), fName, r.NameNull[i] ? nullptr : name.c_str());
    cursor->PutField(buf.data(), fAmount, r.AmountNull[i] ? nullptr : &r.Amount[i]);
    cursor->PutField(buf.data(), fDay, &r.Day[i]);
    if (cursor->InsertRecord(buf.data()) != 0) std::abort();
  }
  // The first record in name order, read as a dataset opened on that order would: every insert the
  // name index still holds back is placed by then.
  byName->MoveToBOF();
  if (byName->MoveRelative(1) != 0 || byName->GetCurrentRecord(buf.data()) != 0) std::abort();
  if (Seconds) *Seconds = bench::Seconds(t0, Clock::now());
  if (Faults) *Faults = PageFaults() - faults0;
  return store;
}

void BM_AppendThroughCursor(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  Rows(n);
  double seconds = 0;
  for (auto _ : State) {
    double s = 0;
    auto store = AppendRows(n, &s);
    State.SetIterationTime(s);
    seconds += s;
  }
  State.SetItemsProcessed(int64_t(n) * State.iterations());
  State.counters["us_per_row"] = seconds / double(State.iterations()) / double(n) * 1e6;
}
BENCHMARK(BM_AppendThroughCursor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- per-row cost at 5 M rows over that at 100 k

double LoadSeconds(size_t N, int Runs) {
  const Variant& packet = Packet(N, false);
  return Fastest(Runs, [&] {
    auto store = TDSBase::New();
    store->AppendData(packet, true);
  });
}

double StreamSeconds(size_t N, int Runs) {
  auto store = LoadedStore(N);
  return Fastest(Runs, [&] {
    Variant p;
    store->StreamDS(p);
  });
}

double FilterSeconds(size_t N, int Runs) {
  auto store = LoadedStore(N);
  auto cursor = NewCursor(store);
  auto expr = FilterExpr();
  double best = 1e300;
  for (int i = 0; i < Runs; ++i) {
    uint32_t handle = 0;
    auto t0 = Clock::now();
    StoreFilterCount(*cursor, expr, handle);
    best = std::min(best, Seconds(t0, Clock::now()));
    cursor->DropFilter(handle);
  }
  return best;
}

// Appending is measured alike at both sizes: the same number of runs, each into a fresh store, and
// the memory a run starts from in the same state. Fresh: every run starts from memory new to the
// process (what a table built for the first time gets), kept blocks and the heap's free memory
// having gone back to the system. Warm: a first run that is not timed, then the timed runs reuse
// the memory that the run before them left (a table built after another one was closed).
// The page faults of the fastest run, per row, are kept for the report.
double AppendFaultsPerRow = 0;
double AppendSeconds(size_t N, int Runs, bool Fresh) {
  if (!Fresh) {
    ReturnFreedMemory();
    AppendRows(N);
  }
  double best = 1e300;
  for (int i = 0; i < Runs; ++i) {
    if (Fresh) ReturnFreedMemory();
    double s = 0;
    long faults = 0;
    AppendRows(N, &s, &faults);
    if (s < best) AppendFaultsPerRow = double(faults) / double(N);
    best = std::min(best, s);
  }
  return best;
}
double AppendFresh(size_t N, int Runs) { return AppendSeconds(N, Runs, true); }
double AppendWarm(size_t N, int Runs) { return AppendSeconds(N, Runs, false); }

void BM_PerRowGrowth(benchmark::State& State) {
  constexpr size_t Small = 100000, Large = 5000000;
  Rows(Large);
  for (auto _ : State) {
    auto report = [&](const std::string& Name, double (*F)(size_t, int), int SmallRuns, int LargeRuns) {
      if (const char* only = std::getenv("VOYA_BENCH_GROWTH"); only && Name != only) return;
      double small = F(Small, SmallRuns) / Small;
      const double smallFaults = AppendFaultsPerRow;
      double large = F(Large, LargeRuns) / Large;
      State.counters[Name + "_ns_100k"] = small * 1e9;
      State.counters[Name + "_ns_5M"] = large * 1e9;
      State.counters[Name + "_5M_over_100k"] = large / small;
      // (The append reports also give the page faults per row of their fastest runs.)
      if (Name.starts_with("append")) {
        State.counters[Name + "_faults_per_row_100k"] = smallFaults;
        State.counters[Name + "_faults_per_row_5M"] = AppendFaultsPerRow;
      }
    };
    report("load", LoadSeconds, 7, 3);
    report("stream", StreamSeconds, 7, 3);
    report("filter", FilterSeconds, 7, 5);
    report("append", AppendFresh, 5, 5);
    report("append_warm", AppendWarm, 5, 5);
  }
}
BENCHMARK(BM_PerRowGrowth)->Iterations(1)->Unit(benchmark::kSecond);

// A key search through the store's index on Id (a client dataset's indexed Locate), at 100 k and at
// 5 M rows: per search, and the ratio of the two. The two stores are searched in turns, five passes
// each, so that both sizes meet the same load of the machine; each size's fastest pass counts, and
// the spread of the ratio over the pairs of passes is given too.
class TKeySearch {
public:
  explicit TKeySearch(size_t N) : FN(N), FStore(LoadedStore(N)) {
    DSIDXDesc byId{};
    SetDescName(byId.szName, "BYID");
    byId.iFields = 1;
    byId.iKeyFields[0] = int32_t(fId);
    byId.bUnique = 1;
    FStore->CreateIndex(byId);
    FCursor = NewCursor(FStore);
    FCursor->UseIndexOrder("BYID");
    FKey.resize(FStore->RecordSize());
  }
  // Seconds per search over one pass of random ids.
  double Pass() {
    constexpr int Searches = 200000;
    auto t0 = Clock::now();
    for (int i = 0; i < Searches; ++i) {
      FX = FX * 6364136223846793005ULL + 1442695040888963407ULL;
      int32_t id = int32_t((FX >> 33) % FN) + 1;
      FCursor->InitRecord(FKey.data());
      FCursor->PutField(FKey.data(), fId, &id);
      if (FCursor->MoveToKey(keySEARCHEQ, 1, 0, FKey.data()) != 0) std::abort();
    }
    return Seconds(t0, Clock::now()) / Searches;
  }
  // Rows appended with new ids (a table added to after its index was built).
  void AppendIds(int Count) {
    auto c = NewCursor(FStore);
    for (int i = 0; i < Count; ++i) {
      int32_t id = int32_t(FN) + 1 + i;
      c->InitRecord(FKey.data());
      c->PutField(FKey.data(), fId, &id);
      if (c->InsertRecord(FKey.data()) != 0) std::abort();
    }
  }

private:
  size_t FN;
  std::shared_ptr<TDSBase> FStore;
  std::shared_ptr<TDSCursor> FCursor;
  std::vector<uint8_t> FKey;
  uint64_t FX = 12345;
};

void KeySearchGrowth(benchmark::State& State, int Appended) {
  for (auto _ : State) {
    TKeySearch small(100000), large(5000000);
    small.AppendIds(Appended);
    large.AppendIds(Appended);
    double bestSmall = 1e300, bestLarge = 1e300, lowRatio = 1e300, highRatio = 0;
    for (int pass = 0; pass < 5; ++pass) {
      const double s = small.Pass(), l = large.Pass();
      bestSmall = std::min(bestSmall, s);
      bestLarge = std::min(bestLarge, l);
      lowRatio = std::min(lowRatio, l / s);
      highRatio = std::max(highRatio, l / s);
    }
    State.counters["ns_100k"] = bestSmall * 1e9;
    State.counters["ns_5M"] = bestLarge * 1e9;
    State.counters["5M_over_100k"] = bestLarge / bestSmall;
    State.counters["pass_ratio_low"] = lowRatio;
    State.counters["pass_ratio_high"] = highRatio;
  }
}
void BM_IndexedKeySearchGrowth(benchmark::State& State) { KeySearchGrowth(State, 0); }
BENCHMARK(BM_IndexedKeySearchGrowth)->Iterations(1)->Unit(benchmark::kSecond);
// The same once 1 000 rows were added after the index was built (the search then goes down the tree).
void BM_IndexedKeySearchGrowthAfterAppends(benchmark::State& State) { KeySearchGrowth(State, 1000); }
BENCHMARK(BM_IndexedKeySearchGrowthAfterAppends)->Iterations(1)->Unit(benchmark::kSecond);

// ---- load + index + filter against SQLite

int64_t EngineLoadIndexFilter(const Variant& Packet) {
  auto store = TDSBase::New();
  store->AppendData(Packet, true);
  store->CreateIndex(NameIdIndex());
  auto cursor = NewCursor(store);
  uint32_t handle = 0;
  return StoreFilterCount(*cursor, FilterExpr(), handle);
}

int64_t SQLiteLoadIndexFilter(const TRows& R, size_t N) {
  sqlite3* db = SQLiteTableInTransaction(R, N);
  sqlite3_exec(db, "CREATE INDEX BYNAME ON T (Name, Id)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T WHERE Amount < 500.0 AND Id > 1000", -1, &sel, nullptr);
  int64_t hits = sqlite3_step(sel) == SQLITE_ROW ? sqlite3_column_int64(sel, 0) : -1;
  sqlite3_finalize(sel);
  sqlite3_close(db);
  return hits;
}

void BM_LoadIndexFilterVersusSQLite(benchmark::State& State) {
  const size_t n = size_t(State.range(0));
  const Variant& packet = Packet(n, false);
  const TRows& r = Rows(n);
  double engine = 0, sqlite = 0;
  int64_t engineHits = 0, sqliteHits = 0;
  for (auto _ : State) {
    engine = Fastest(3, [&] { engineHits = EngineLoadIndexFilter(packet); });
    sqlite = Fastest(3, [&] { sqliteHits = SQLiteLoadIndexFilter(r, n); });
  }
  State.counters["engine_ms"] = engine * 1000;
  State.counters["sqlite_ms"] = sqlite * 1000;
  State.counters["sqlite_over_engine"] = sqlite / engine;
  State.counters["same_hits"] = engineHits == sqliteHits ? 1 : 0;
}
BENCHMARK(BM_LoadIndexFilterVersusSQLite)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- index build

std::vector<std::pair<std::string, int32_t>> NameIdKeys(size_t N) {
  const TRows& r = Rows(N);
  std::vector<std::pair<std::string, int32_t>> keys;
  keys.reserve(N);
  for (size_t i = 0; i < N; ++i) keys.emplace_back(r.NameNull[i] ? std::string() : std::string(r.Name(i)), r.Id[i]);
  return keys;
}

// Both in one run; the index must stay within 1.5 times std::sort of the same keys.
void BM_IndexBuildOverStdSort(benchmark::State& State) {
  constexpr size_t N = 1000000;
  auto store = LoadedStore(N);
  auto keys = NameIdKeys(N);
  double sortTime = 1e300, indexTime = 1e300;
  for (auto _ : State) {
    auto copy = keys;
    auto t0 = Clock::now();
    std::sort(copy.begin(), copy.end());
    auto t1 = Clock::now();
    store->CreateIndex(NameIdIndex());
    auto t2 = Clock::now();
    store->RemoveIndex("BYNAME");
    sortTime = std::min(sortTime, Seconds(t0, t1));
    indexTime = std::min(indexTime, Seconds(t1, t2));
  }
  State.counters["index_ms"] = indexTime * 1000;
  State.counters["std_sort_ms"] = sortTime * 1000;
  State.counters["index_over_std_sort"] = indexTime / sortTime;
}
BENCHMARK(BM_IndexBuildOverStdSort)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rows inserted through a cursor ordered by an index, on one million rows: each lands in the middle
// of the cursor's view and of the index's own view (items_per_second is inserts per second).
void BM_InsertMidView(benchmark::State& State) {
  constexpr size_t N = 1000000;
  const TRows& r = Rows(N);
  auto store = LoadedStore(N);
  store->CreateIndex(NameIdIndex());
  auto cursor = NewCursor(store);
  cursor->UseIndexOrder("BYNAME");
  std::vector<uint8_t> buf(store->RecordSize());
  int32_t id = int32_t(N) + 1;
  std::string name;
  constexpr int Batch = 1000;
  for (auto _ : State) {
    for (int i = 0; i < Batch; ++i, ++id) {
      size_t k = size_t(id) % N;
      cursor->InitRecord(buf.data());
      cursor->PutField(buf.data(), fId, &id);
      name.assign(r.Name(k));
      cursor->PutField(buf.data(), fName, name.c_str());
      cursor->PutField(buf.data(), fAmount, &r.Amount[k]);
      cursor->PutField(buf.data(), fDay, &r.Day[k]);
      cursor->InsertRecord(buf.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * Batch);
}
BENCHMARK(BM_InsertMidView)->Unit(benchmark::kMillisecond)->Iterations(5);

// A master cursor moving over 10 000 masters with 100 detail rows each (one million in the nested
// store), a detail cursor in default order linked to it: each move shows the next master's rows.
// The cost per move must follow the master's rows, not the nested store's size.
void BM_DetailFollowsMaster(benchmark::State& State) {
  constexpr int32_t Masters = 10000, Lines = 100;
  auto store = TDSBase::New();
  DSFLDDesc f[] = {Field("ID", fldINT32), Field("NAME", fldZSTRING, 20), Field("LINES", fldTABLE, 2),
                   Field("NO", fldINT32), Field("TEXT", fldZSTRING, 20)};
  store->Create(5, f, "MASTERS");
  std::shared_ptr<IDSBase> nestedIntf;
  store->GetEmbeddedDS(3, nestedIntf);
  TDSBase* nested = TDSBase::FromIntf(nestedIntf.get());
  const uint32_t link = nested->LinkField();
  const int32_t present = 0;
  for (int32_t m = 0; m < Masters; ++m) {
    uint8_t* rec = store->AllocRecord();
    store->PutFieldValue(rec, 1, &m);
    store->PutFieldValue(rec, 2, "Тур");
    store->PutFieldValue(rec, 3, &present);
    store->AppendLoadedRecord(rec);
  }
  // Detail rows arrive interleaved, as appended packets and edits leave them.
  for (int32_t n = 0; n < Lines; ++n)
    for (int32_t m = 0; m < Masters; ++m) {
      uint8_t* rec = nested->AllocRecord();
      const uint32_t owner = uint32_t(m);
      nested->PutFieldValue(rec, 1, &n);
      nested->PutFieldValue(rec, 2, "Номер");
      nested->PutFieldValue(rec, link, &owner);
      nested->AppendLoadedRecord(rec);
    }
  store->FinishLoad();
  auto master = std::make_shared<TDSCursor>();
  master->InitCursor(store);
  auto detail = std::make_shared<TDSCursor>();
  detail->InitCursor(nestedIntf);
  master->LinkCursors(0, nullptr, nullptr, detail.get());
  int64_t rows = 0;
  for (auto _ : State) {
    if (master->MoveRelative(1) != 0) {
      master->MoveToBOF();
      master->MoveRelative(1);
    }
    int32_t n = 0;
    detail->GetRecordCount(n);
    rows += n;
  }
  benchmark::DoNotOptimize(rows);
  State.counters["rows_per_master"] = double(rows) / double(State.iterations());
}
BENCHMARK(BM_DetailFollowsMaster)->Unit(benchmark::kMicrosecond);

// Narrow ranges (five ids each) set under an index: the cost must follow the range, not the table.
void BM_RangeOnIndex(benchmark::State& State) {
  const int32_t count = int32_t(State.range(0));
  auto store = TDSBase::New();
  DSFLDDesc f[] = {Field("ID", fldINT32), Field("NAME", fldZSTRING, 40)};
  store->Create(2, f, "RANGES");
  DSIDXDesc byId{};
  SetDescName(byId.szName, "BYID");
  byId.iFields = 1;
  byId.iKeyFields[0] = 1;
  store->CreateIndex(byId);
  auto cursor = NewCursor(store);
  std::vector<uint8_t> buf(store->RecordSize());
  for (int32_t i = 0; i < count; ++i) {
    cursor->InitRecord(buf.data());
    cursor->PutField(buf.data(), 1, &i);
    cursor->PutField(buf.data(), 2, "n");
    cursor->InsertRecord(buf.data());
  }
  cursor->UseIndexOrder("BYID");
  std::vector<uint8_t> low(store->RecordSize()), high(store->RecordSize());
  int32_t i = 0;
  for (auto _ : State) {
    int32_t a = (i++ * 37) % (count - 5), b = a + 4;
    cursor->InitRecord(low.data());
    cursor->PutField(low.data(), 1, &a);
    cursor->InitRecord(high.data());
    cursor->PutField(high.data(), 1, &b);
    cursor->SetRange(1, low.data(), true, high.data(), true);
    int32_t n = 0;
    cursor->GetRecordCount(n);
    benchmark::DoNotOptimize(n);
  }
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_RangeOnIndex)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace
