// The client dataset against the engine alone: scrolling a large table end to end, and
// reading a field of every record. The dataset layer should stay within twice the engine.
// links: clientdata engine runtime
#include <benchmark/benchmark.h>

#include <memory>

#include "DSCursor.h"
#include "pulDBClient.h"

namespace {

// One table shared by the runs of a size: building it is not what is measured.
TpulClientDataSet& Table(int Rows) {
  static std::unique_ptr<TpulClientDataSet> ds;
  static int rows = -1;
  if (rows != Rows) {
    ds = std::make_unique<TpulClientDataSet>();
    ds->FieldDefs().Add("Id", ftInteger);
    ds->FieldDefs().Add("Name", ftString, 20);
    ds->FieldDefs().Add("Price", ftFloat);
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    for (int i = 0; i < Rows; ++i) {
      ds->Append();
      ds->FieldByName("Id")->SetAsInteger(i);
      ds->FieldByName("Name")->SetAsString("тур");
      ds->FieldByName("Price")->SetAsFloat(i * 0.5);
      ds->Post();
    }
    rows = Rows;
  }
  return *ds;
}

void BM_EngineScroll(benchmark::State& State) {
  TpulClientDataSet& ds = Table(int(State.range(0)));
  IDSCursor* cursor = ds.DSCursor();
  std::vector<uint8_t> rec(4096);
  for (auto _ : State) {
    cursor->MoveToBOF();
    int64_t sum = 0;
    while (cursor->MoveRelative(1) == 0) {
      cursor->GetCurrentRecord(rec.data());
      int32_t id[2] = {0, 0};
      uint32_t ind = 0;
      cursor->GetField(rec.data(), 1, id, ind);
      sum += id[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_ClientDataSetScroll(benchmark::State& State) {
  TpulClientDataSet& ds = Table(int(State.range(0)));
  TField* id = ds.FieldByName("Id");
  for (auto _ : State) {
    int64_t sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) sum += id->AsInteger();
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_ClientDataSetLocate(benchmark::State& State) {
  TpulClientDataSet& ds = Table(int(State.range(0)));
  int key = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(ds.Locate("Id", Variant(key), 0));
    key = (key + 7919) % int(State.range(0));
  }
}

void BM_ClientDataSetIndexedLocate(benchmark::State& State) {
  TpulClientDataSet& ds = Table(int(State.range(0)));
  ds.SetIndexFieldNames("Id");
  int key = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(ds.Locate("Id", Variant(key), 0));
    key = (key + 7919) % int(State.range(0));
  }
  ds.SetIndexFieldNames("");
}

}  // namespace

BENCHMARK(BM_ClientDataSetIndexedLocate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineScroll)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientDataSetScroll)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientDataSetLocate)->Arg(10000)->Unit(benchmark::kMicrosecond);
