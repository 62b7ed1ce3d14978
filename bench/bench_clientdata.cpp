// The client dataset against the engine alone, on one million rows: opening a packet and
// scrolling it end to end reading three fields of every record, and scrolling alone. Both sides
// do the same work (the same packet, the same fields read into the same C++ values); the
// dataset layer must stay within twice the engine ("client_over_engine" counters). Also key and
// expression searches (Locate) on 100 000 rows and on a small dataset searched repeatedly.
// links: clientdata engine runtime
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/DSEngineRegistry.h"
#include "engine/DSPackets.h"
#include "engine/oxFieldTypes.h"
#include "clientdata/pulDBClient.h"

namespace {

constexpr int Rows = 1'000'000;

struct TSums {
  int64_t Ids = 0;
  size_t Chars = 0;
  double Prices = 0;
};

DSFLDDesc Field(const char* Name, int32_t Type, int32_t Width = 0) {
  DSFLDDesc d{};
  SetDescName(d.szName, Name);
  d.iFldType = Type;
  d.iUnits1 = Width;
  return d;
}

// One packet of Rows records (Id, Name, Price), made once through the store directly:
// building it is not what is measured.
const Variant& Packet() {
  static const Variant packet = [] {
    InstallEngine();
    RegisterEnginePacketServices();
    auto intf = CreateEngineStore();
    TDSBase* store = TDSBase::FromIntf(intf.get());
    DSFLDDesc f[] = {Field("Id", fldINT32), Field("Name", fldZSTRING, 60), Field("Price", fldFLOAT)};
    store->Create(3, f, "BENCH");
    static const char* const Names[] = {"Рим", "Париж и Версаль", "Прага", "Стамбул: старый город", "Вена"};
    for (int32_t i = 0; i < Rows; ++i) {
      uint8_t* rec = store->AllocRecord();
      const double price = i * 0.5;
      store->PutFieldValue(rec, 1, &i);
      store->PutFieldValue(rec, 2, Names[i % 5]);
      store->PutFieldValue(rec, 3, &price);
      store->AppendLoadedRecord(rec);
    }
    store->FinishLoad();
    Variant p;
    intf->StreamDS(p);
    return p;
  }();
  return packet;
}

// ---- the engine alone

struct TEngineTable {
  std::shared_ptr<IDSBase> Store;
  std::shared_ptr<IDSCursor> Cursor;
};

TEngineTable EngineOpen() {
  TEngineTable t;
  t.Store = CreateEngineStore();
  t.Store->AppendData(Packet(), true);
  t.Cursor = CreateEngineCursor();
  t.Cursor->InitCursor(t.Store);
  return t;
}

TSums EngineScroll(IDSCursor& Cursor, std::vector<uint8_t>& Rec) {
  TSums s;
  char name[64];
  Cursor.MoveToBOF();
  while (Cursor.MoveRelative(1) == 0) {
    Cursor.GetCurrentRecord(Rec.data());
    int32_t id = 0;
    double price = 0;
    uint32_t ind = 0;
    Cursor.GetField(Rec.data(), 1, &id, ind);
    Cursor.GetField(Rec.data(), 2, name, ind);
    const std::string text(name);
    Cursor.GetField(Rec.data(), 3, &price, ind);
    s.Ids += id;
    s.Chars += text.size();
    s.Prices += price;
  }
  return s;
}

// ---- the client dataset

TSums ClientScroll(TpulClientDataSet& Ds) {
  TSums s;
  TField* id = Ds.FieldByName("Id");
  TField* name = Ds.FieldByName("Name");
  TField* price = Ds.FieldByName("Price");
  for (Ds.First(); !Ds.Eof(); Ds.Next()) {
    s.Ids += id->AsInteger();
    s.Chars += name->AsString().size();
    s.Prices += price->AsFloat();
  }
  return s;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_EngineOpenScroll(benchmark::State& State) {
  Packet();
  for (auto _ : State) {
    TEngineTable t = EngineOpen();
    std::vector<uint8_t> rec(4096);
    benchmark::DoNotOptimize(EngineScroll(*t.Cursor, rec));
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_ClientDataSetOpenScroll(benchmark::State& State) {
  Packet();
  for (auto _ : State) {
    TpulClientDataSet ds;
    ds.SetData(Packet());
    benchmark::DoNotOptimize(ClientScroll(ds));
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

// Both in one run, as the ratio the dataset layer must keep (at most 2); the fastest run of each
// side is compared, so that other work on the machine does not decide the ratio.
void BM_OpenScrollClientOverEngine(benchmark::State& State) {
  Packet();
  double engine = 1e300, client = 1e300;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    {
      TEngineTable t = EngineOpen();
      std::vector<uint8_t> rec(4096);
      benchmark::DoNotOptimize(EngineScroll(*t.Cursor, rec));
    }
    auto t1 = std::chrono::steady_clock::now();
    {
      TpulClientDataSet ds;
      ds.SetData(Packet());
      benchmark::DoNotOptimize(ClientScroll(ds));
    }
    auto t2 = std::chrono::steady_clock::now();
    engine = std::min(engine, Seconds(t0, t1));
    client = std::min(client, Seconds(t1, t2));
  }
  State.counters["client_over_engine"] = client / engine;
}

void BM_EngineScroll(benchmark::State& State) {
  TEngineTable t = EngineOpen();
  std::vector<uint8_t> rec(4096);
  for (auto _ : State) benchmark::DoNotOptimize(EngineScroll(*t.Cursor, rec));
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_ClientDataSetScroll(benchmark::State& State) {
  TpulClientDataSet ds;
  ds.SetData(Packet());
  for (auto _ : State) benchmark::DoNotOptimize(ClientScroll(ds));
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_ScrollClientOverEngine(benchmark::State& State) {
  TEngineTable t = EngineOpen();
  std::vector<uint8_t> rec(4096);
  TpulClientDataSet ds;
  ds.SetData(Packet());
  double engine = 1e300, client = 1e300;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(EngineScroll(*t.Cursor, rec));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ClientScroll(ds));
    auto t2 = std::chrono::steady_clock::now();
    engine = std::min(engine, Seconds(t0, t1));
    client = std::min(client, Seconds(t1, t2));
  }
  State.counters["client_over_engine"] = client / engine;
}

// Locate on 100 000 rows: a sequential search, and an indexed one (logarithmic).
TpulClientDataSet& LocateTable() {
  static std::unique_ptr<TpulClientDataSet> ds = [] {
    auto d = std::make_unique<TpulClientDataSet>();
    d->FieldDefs().Add("Id", ftInteger);
    d->FieldDefs().Add("Name", ftString, 20);
    d->CreateDataSet();
    d->SetLogChanges(false);
    for (int i = 0; i < 100000; ++i) {
      d->Append();
      d->FieldByName("Id")->SetAsInteger(i);
      d->FieldByName("Name")->SetAsString("тур");
      d->Post();
    }
    return d;
  }();
  return *ds;
}

void BM_ClientDataSetLocate(benchmark::State& State) {
  TpulClientDataSet& ds = LocateTable();
  int key = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(ds.Locate("Id", Variant(key), 0));
    key = (key + 7919) % 100000;
  }
}

void BM_ClientDataSetIndexedLocate(benchmark::State& State) {
  TpulClientDataSet& ds = LocateTable();
  ds.SetIndexFieldNames("Id");
  int key = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(ds.Locate("Id", Variant(key), 0));
    key = (key + 7919) % 100000;
  }
  ds.SetIndexFieldNames("");
}

// Searches by expression on a small dataset, as a form asks its few rows the same questions over
// and over (the seats of an order: the first one not avoided; a tourist by name): per search,
// one question asked again and again, and a non-indexed Locate cycling through four names.
TpulClientDataSet& SmallTable() {
  static std::unique_ptr<TpulClientDataSet> ds = [] {
    auto d = std::make_unique<TpulClientDataSet>();
    d->FieldDefs().Add("Id", ftInteger);
    d->FieldDefs().Add("Name", ftString, 40);
    d->FieldDefs().Add("IsAvoided", ftBoolean);
    d->CreateDataSet();
    d->SetLogChanges(false);
    static const char* const Names[] = {"Иванов Пётр", "Smith John", "Петрова Анна", "Сидоров Олег"};
    for (int i = 0; i < 40; ++i) {
      d->Append();
      d->FieldByName("Id")->SetAsInteger(i);
      d->FieldByName("Name")->SetAsString(std::string(Names[i % 4]) + " " + std::to_string(i));
      if (i < 30) d->FieldByName("IsAvoided")->SetAsBoolean(true);
      else if (i % 2) d->FieldByName("IsAvoided")->SetAsBoolean(false);
      d->Post();
    }
    return d;
  }();
  return *ds;
}

void BM_ClientDataSetLocateExpressionSmall(benchmark::State& State) {
  TpulClientDataSet& ds = SmallTable();
  for (auto _ : State) benchmark::DoNotOptimize(ds.LocateExpression("(IsAvoided is null) or (IsAvoided = False)", {}, 0));
}

void BM_ClientDataSetLocateSmall(benchmark::State& State) {
  TpulClientDataSet& ds = SmallTable();
  static const char* const Wanted[] = {"Иванов Пётр 36", "Smith John 37", "Петрова Анна 38", "Сидоров Олег 39"};
  int i = 0;
  for (auto _ : State) benchmark::DoNotOptimize(ds.Locate("Name", Variant(std::string(Wanted[i++ % 4])), 0));
}

}  // namespace

BENCHMARK(BM_EngineOpenScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientDataSetOpenScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScrollClientOverEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientDataSetScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollClientOverEngine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClientDataSetIndexedLocate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientDataSetLocate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientDataSetLocateExpressionSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientDataSetLocateSmall)->Unit(benchmark::kMicrosecond);
