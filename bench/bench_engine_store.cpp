// links: engine runtime SQLite::SQLite3
// The data store's hot paths on one million rows of integer, string, date and float columns:
// building an index on a string + integer key against a plain std::sort of the same keys, and a
// load plus index run against SQLite in memory; appending rows one by one through a cursor (the
// cost per row must not grow with the table); rows inserted in the middle of a million-row view; a
// detail view in default order following its master over a million detail rows.
#include "DSBase.h"
#include "DSCursor.h"
#include "oxFieldTypes.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1'000'000;

struct TRow {
  int32_t Id;
  std::string Name;
  int32_t Day;
  double Amount;
};

const std::vector<TRow>& SampleRows() {
  static const std::vector<TRow> rows = [] {
    static const char* const Syllables[] = {"ка", "ли", "мо", "ра", "ne", "to", "va", "ser", "Ан", "Ol", "ён", "де"};
    std::mt19937 rng(42);
    std::vector<TRow> r;
    r.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
      std::string name;
      int parts = 2 + int(rng() % 3);
      for (int p = 0; p < parts; ++p) name += Syllables[rng() % 12];
      r.push_back({int32_t(rng() % 1000), name, 730000 + int32_t(rng() % 5000), double(rng() % 100000) / 100});
    }
    return r;
  }();
  return rows;
}

DSFLDDesc Field(const char* Name, int32_t Type, int32_t Width = 0) {
  DSFLDDesc d{};
  SetDescName(d.szName, Name);
  d.iFldType = Type;
  d.iUnits1 = Width;
  return d;
}

std::shared_ptr<TDSBase> LoadStore() {
  auto store = TDSBase::New();
  DSFLDDesc f[] = {Field("ID", fldINT32), Field("NAME", fldZSTRING, 40), Field("DAY", fldDATE),
                   Field("AMOUNT", fldFLOAT)};
  store->Create(4, f, "BENCH");
  for (const TRow& r : SampleRows()) {
    uint8_t* rec = store->AllocRecord();
    store->PutFieldValue(rec, 1, &r.Id);
    store->PutFieldValue(rec, 2, r.Name.c_str());
    store->PutFieldValue(rec, 3, &r.Day);
    store->PutFieldValue(rec, 4, &r.Amount);
    store->AppendLoadedRecord(rec);
  }
  store->FinishLoad();
  return store;
}

DSIDXDesc NameIdIndex() {
  DSIDXDesc d{};
  SetDescName(d.szName, "BYNAME");
  d.iFields = 2;
  d.iKeyFields[0] = 2;
  d.iKeyFields[1] = 1;
  return d;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_StdSortOfKeys(benchmark::State& State) {
  std::vector<std::pair<std::string, int32_t>> keys;
  for (const TRow& r : SampleRows()) keys.emplace_back(r.Name, r.Id);
  for (auto _ : State) {
    State.PauseTiming();
    auto copy = keys;
    State.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdSortOfKeys)->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& State) {
  auto store = LoadStore();
  for (auto _ : State) {
    store->CreateIndex(NameIdIndex());
    State.PauseTiming();
    store->RemoveIndex("BYNAME");
    State.ResumeTiming();
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// Both in one run, reported as the ratio the store must keep (at most 1.5).
void BM_IndexBuildOverStdSort(benchmark::State& State) {
  auto store = LoadStore();
  std::vector<std::pair<std::string, int32_t>> keys;
  for (const TRow& r : SampleRows()) keys.emplace_back(r.Name, r.Id);
  double sortTime = 0, indexTime = 0;
  for (auto _ : State) {
    auto copy = keys;
    auto t0 = std::chrono::steady_clock::now();
    std::sort(copy.begin(), copy.end());
    auto t1 = std::chrono::steady_clock::now();
    store->CreateIndex(NameIdIndex());
    auto t2 = std::chrono::steady_clock::now();
    store->RemoveIndex("BYNAME");
    sortTime += Seconds(t0, t1);
    indexTime += Seconds(t1, t2);
  }
  State.counters["index_over_std_sort"] = indexTime / sortTime;
}
BENCHMARK(BM_IndexBuildOverStdSort)->Unit(benchmark::kMillisecond)->Iterations(3);

double EngineLoadAndIndex() {
  auto t0 = std::chrono::steady_clock::now();
  auto store = LoadStore();
  store->CreateIndex(NameIdIndex());
  return Seconds(t0, std::chrono::steady_clock::now());
}

double SQLiteLoadAndIndex() {
  auto t0 = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE T (ID INTEGER, NAME TEXT, DAY INTEGER, AMOUNT REAL)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?, ?)", -1, &st, nullptr);
  for (const TRow& r : SampleRows()) {
    sqlite3_bind_int(st, 1, r.Id);
    sqlite3_bind_text(st, 2, r.Name.c_str(), int(r.Name.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 3, r.Day);
    sqlite3_bind_double(st, 4, r.Amount);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE INDEX BYNAME ON T (NAME, ID)", nullptr, nullptr, nullptr);
  double s = Seconds(t0, std::chrono::steady_clock::now());
  sqlite3_close(db);
  return s;
}

void BM_LoadAndIndexEngine(benchmark::State& State) {
  SampleRows();
  for (auto _ : State) benchmark::DoNotOptimize(EngineLoadAndIndex());
}
BENCHMARK(BM_LoadAndIndexEngine)->Unit(benchmark::kMillisecond);

void BM_LoadAndIndexSQLite(benchmark::State& State) {
  SampleRows();
  for (auto _ : State) benchmark::DoNotOptimize(SQLiteLoadAndIndex());
}
BENCHMARK(BM_LoadAndIndexSQLite)->Unit(benchmark::kMillisecond);

void BM_LoadAndIndexEngineOverSQLite(benchmark::State& State) {
  SampleRows();
  double engine = 0, sqlite = 0;
  for (auto _ : State) {
    engine += EngineLoadAndIndex();
    sqlite += SQLiteLoadAndIndex();
  }
  State.counters["engine_over_sqlite"] = engine / sqlite;
}
BENCHMARK(BM_LoadAndIndexEngineOverSQLite)->Unit(benchmark::kMillisecond)->Iterations(2);

// Rows appended one at a time through a client cursor, as a client dataset appends them, with a
// second cursor open on an index of the store and the change log on.
void BM_AppendThroughCursor(benchmark::State& State) {
  const auto& rows = SampleRows();
  const int32_t count = int32_t(State.range(0));
  for (auto _ : State) {
    auto store = TDSBase::New();
    DSFLDDesc f[] = {Field("ID", fldINT32), Field("NAME", fldZSTRING, 40), Field("DAY", fldDATE),
                     Field("AMOUNT", fldFLOAT)};
    store->Create(4, f, "BENCH");
    store->CreateIndex(NameIdIndex());
    auto cursor = std::make_shared<TDSCursor>();
    cursor->InitCursor(store);
    auto byName = std::make_shared<TDSCursor>();
    byName->InitCursor(store);
    byName->UseIndexOrder("BYNAME");
    std::vector<uint8_t> buf(store->RecordSize());
    for (int32_t i = 0; i < count; ++i) {
      const TRow& r = rows[size_t(i)];
      cursor->InitRecord(buf.data());
      cursor->PutField(buf.data(), 1, &r.Id);
      cursor->PutField(buf.data(), 2, r.Name.c_str());
      cursor->PutField(buf.data(), 3, &r.Day);
      cursor->PutField(buf.data(), 4, &r.Amount);
      cursor->InsertRecord(buf.data());
    }
    State.PauseTiming();
    cursor.reset();
    byName.reset();
    store.reset();
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_AppendThroughCursor)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Rows inserted through a cursor ordered by an index, on one million rows: each lands in the middle
// of the cursor's view and of the index's own view. The cost per insert must not follow the view's
// length (items_per_second is inserts per second).
void BM_InsertMidView(benchmark::State& State) {
  const auto& rows = SampleRows();
  auto store = LoadStore();
  store->CreateIndex(NameIdIndex());
  auto cursor = std::make_shared<TDSCursor>();
  cursor->InitCursor(store);
  cursor->UseIndexOrder("BYNAME");
  std::vector<uint8_t> buf(store->RecordSize());
  int32_t id = Rows;
  constexpr int Batch = 1000;
  for (auto _ : State) {
    for (int i = 0; i < Batch; ++i, ++id) {
      const TRow& r = rows[size_t(id) % rows.size()];
      cursor->InitRecord(buf.data());
      cursor->PutField(buf.data(), 1, &id);
      cursor->PutField(buf.data(), 2, r.Name.c_str());
      cursor->PutField(buf.data(), 3, &r.Day);
      cursor->PutField(buf.data(), 4, &r.Amount);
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
    store->PutFieldValue(rec, 2, "master");
    store->PutFieldValue(rec, 3, &present);
    store->AppendLoadedRecord(rec);
  }
  // Detail rows arrive interleaved, as appended packets and edits leave them.
  for (int32_t n = 0; n < Lines; ++n)
    for (int32_t m = 0; m < Masters; ++m) {
      uint8_t* rec = nested->AllocRecord();
      const uint32_t owner = uint32_t(m);
      nested->PutFieldValue(rec, 1, &n);
      nested->PutFieldValue(rec, 2, "line");
      nested->PutFieldValue(rec, link, &owner);
      nested->AppendLoadedRecord(rec);
    }
  store->FinishLoad();
  nested->FinishLoad();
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
  auto cursor = std::make_shared<TDSCursor>();
  cursor->InitCursor(store);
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
