// A select dialog over a 100 000-record list (nulls, Cyrillic names, numbers and dates), measured
// in the same run against a plain QTableView over a table model of the same values:
// - picking one value: the dialog opens on a given key, laid out and painted once; it must read
//   only the rows it shows ("data_calls_per_record" far below 1) and stay within a small factor
//   of the plain view ("dialog_over_plain");
// - marking records into a store of 100 picks: every record's initial mark is looked up, so the
//   dialog reads each key once; reported against the plain view as well.
// Times are the main thread's CPU time (the machine is shared; wall time swings with its load), the
// medians of the rounds, each round opening one of each kind in turn.
// links: framework_select controls_select grid framework_ui framework clientdata controls connection engine runtime Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/GridBenchData.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "clientdata/pulDBClient.h"
#include "framework/ui/garFrameworkUI.h"
#include "framework/select/garGridSelectDlg.h"
#include "controls/pulActions.h"
#include "runtime/pulVariants.h"
#include "controls/pulVisualLibrary.h"

namespace {

class TPlainModel : public QAbstractTableModel {
public:
  int rowCount(const QModelIndex& P = {}) const override { return P.isValid() ? 0 : Rows; }
  int columnCount(const QModelIndex& P = {}) const override { return P.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return {};
    const TRowData& R = Data()[size_t(I.row())];
    switch (I.column()) {
      case 0: return R.Id;
      case 1: return R.Name.empty() ? QVariant() : QString::fromStdString(R.Name);
      case 2: return R.Price < 0 ? QVariant() : QVariant(R.Price);
      default: return R.Date;
    }
  }
};

class TListDialog : public TgarGridSelectDialog {
public:
  explicit TListDialog(TDataSource* Source) {
    TgarDataGridLevel* L = AddSelectLevel(Source, "Id", nullptr, "gvList");
    for (const char* F : {"Id", "Name", "Price", "Date"}) L->View()->AddColumn(F);
    resize(900, 700);
  }
};

double CpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

double Median(std::vector<double> L) {
  std::sort(L.begin(), L.end());
  return L.empty() ? 0 : L[L.size() / 2];
}

double OpenPlain() {
  const double T0 = CpuSeconds();
  TPlainModel Model;
  QTableView View;
  View.resize(900, 700);
  View.setModel(&Model);
  View.scrollTo(Model.index(Rows / 2, 0));
  View.show();
  benchmark::DoNotOptimize(View.grab());
  return CpuSeconds() - T0;
}

void BM_OpenSelectValueDialog(benchmark::State& State) {
  TDataSource Source;
  Source.SetDataSet(&SharedDataSet());
  std::vector<double> Dialog, Plain;
  long long Calls = 0;
  for (auto _ : State) {
    TgarGridDBDataController::CountDataCalls() = true;
    TgarGridDBDataController::DataCallCount() = 0;
    const double T0 = CpuSeconds();
    {
      TListDialog D(&Source);
      D.DoCreate();
      D.Initialize(Variant(Rows / 2), false, nullptr, nullptr, nullptr, {}, -1, Variant());
      D.show();
      benchmark::DoNotOptimize(D.grab());
      if (VarToIntDef(D.GetFocusedKey(), 0) != Rows / 2) State.SkipWithError("the dialog did not start on the value");
    }
    Dialog.push_back(CpuSeconds() - T0);
    TgarGridDBDataController::CountDataCalls() = false;
    Calls += TgarGridDBDataController::DataCallCount();
    Plain.push_back(OpenPlain());
  }
  const double N = double(State.iterations());
  State.counters["dialog_ms"] = 1000 * Median(Dialog);
  State.counters["plain_ms"] = 1000 * Median(Plain);
  State.counters["dialog_over_plain"] = Median(Dialog) / Median(Plain);
  State.counters["data_calls_per_record"] = double(Calls) / N / Rows;
  Source.SetDataSet(nullptr);
}
BENCHMARK(BM_OpenSelectValueDialog)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenMarkingDialogWithStore(benchmark::State& State) {
  TDataSource Source;
  Source.SetDataSet(&SharedDataSet());
  // The store: 100 records of the list, as an editor's detail frame would hold them. A frame's
  // dataset is changed only through the frame, so the store is loaded from a provider as an
  // editor's frame is (records posted straight into the frame's dataset are refused).
  TpulClientDataSet Picks;
  Picks.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Picks.FieldDefs().Add("Name", ftString, 40);
  Picks.CreateDataSet();
  for (int I = 1; I <= 100; ++I) {
    Picks.Append();
    Picks.FieldByName("Id")->SetAsInteger(I * 997);
    Picks.Post();
  }
  Picks.MergeChangeLog();
  auto Server = std::make_shared<TpulLocalAppServer>();
  Server->AddProvider("AS_Picks", &Picks);
  TgarClientDataFrame Store;
  Store.FrameDataSet()->SetAppServer(Server);
  Store.FrameDataSet()->SetProviderName("AS_Picks");
  if (!Store.Open()) {
    State.SkipWithError("the store did not open");
    return;
  }
  std::vector<double> Dialog, Plain;
  for (auto _ : State) {
    const double T0 = CpuSeconds();
    {
      TListDialog D(&Source);
      D.DoCreate();
      D.Initialize(Variant(), true, nullptr, nullptr, nullptr, {MakeDBSelectDialogStoreParam(&Store, "Id", "Name")}, 0,
                   Variant());
      D.show();
      benchmark::DoNotOptimize(D.grab());
      if (!D.HasSelection()) State.SkipWithError("the stored records are not marked");
    }
    Dialog.push_back(CpuSeconds() - T0);
    Plain.push_back(OpenPlain());
  }
  State.counters["dialog_ms"] = 1000 * Median(Dialog);
  State.counters["plain_ms"] = 1000 * Median(Plain);
  State.counters["dialog_over_plain"] = Median(Dialog) / Median(Plain);
  Source.SetDataSet(nullptr);
}
BENCHMARK(BM_OpenMarkingDialogWithStore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication App(argc, argv);
  TpulVisualLibraryScope Library;
  RegisterActionTemplates<TpulCommonActions>();
  InitializeFrameworkUI();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeFrameworkUI();
  UnregisterActionTemplates<TpulCommonActions>();
  return 0;
}
