// The grid over a 100 000-row client dataset against a QTableView over a plain table model of the
// same values, measured in the same run: opening the view (laid out and painted once), scrolling
// a page (the model's data() calls per page must follow the visible rows, not all rows), and
// sorting by a text column against the engine building its own index on that column.
// Goals: opening within 1.5x of the plain view ("grid_over_plain") and under 200 ms.
// Times are the main thread's CPU time (the machine is shared; wall time swings with its load),
// after one untimed round that loads fonts and styles; both views show pages of the same rows.
// links: grid framework clientdata controls connection engine runtime Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/GridBenchData.h"
#include "framework/garDBClient.h"
#include "controls/grid/garGridDBTableView.h"

namespace {

class TPlainModel : public QAbstractTableModel {
public:
  long long Calls = 0;
  int rowCount(const QModelIndex& P = {}) const override { return P.isValid() ? 0 : Rows; }
  int columnCount(const QModelIndex& P = {}) const override { return P.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& I, int Role) const override {
    ++const_cast<TPlainModel*>(this)->Calls;
    if (Role != Qt::DisplayRole) return {};
    const TRowData& R = Data()[size_t(I.row())];
    switch (I.column()) {
      case 0: return R.Id;
      case 1: return R.Name.empty() ? QVariant() : QString::fromStdString(R.Name);
      case 2: return R.Price < 0 ? QVariant() : QVariant(R.Price);
      default: return QDate(1899, 12, 30).addDays(qint64(R.Date));
    }
  }
};

double CpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

// Rows as high as the grid's, so that both views show the same page.
int GridRowHeight = 0;

double OpenGrid(TDataSource& Source) {
  const double T0 = CpuSeconds();
  TgarGridDBTableView View;
  View.resize(900, 700);
  for (const char* F : {"Id", "Name", "Price", "Date"}) View.AddColumn(F);
  View.DataController()->SetDataSource(&Source);
  View.show();
  benchmark::DoNotOptimize(View.grab());
  const double T2 = CpuSeconds();
  GridRowHeight = View.sizeHintForRow(0);
  return T2 - T0;
}

double OpenPlain() {
  const double T0 = CpuSeconds();
  TPlainModel Model;
  QTableView View;
  View.resize(900, 700);
  View.verticalHeader()->setDefaultSectionSize(GridRowHeight);
  View.setModel(&Model);
  View.show();
  benchmark::DoNotOptimize(View.grab());
  return CpuSeconds() - T0;
}

double Median(std::vector<double> L) {
  std::sort(L.begin(), L.end());
  return L.empty() ? 0 : L[L.size() / 2];
}

void BM_OpenGridView(benchmark::State& State) {
  TgarClientDataSet& D = SharedDataSet();
  TDataSource Source;
  Source.SetDataSet(&D);
  // Warm-up: fonts, style and glyph caches are loaded once per process.
  OpenGrid(Source);
  OpenPlain();
  // Medians of rounds that open one view of each kind in turn: other work on the machine falls
  // on both alike and a stray slow round does not count.
  std::vector<double> Grid, Plain;
  for (auto _ : State) {
    Grid.push_back(OpenGrid(Source));
    Plain.push_back(OpenPlain());
  }
  State.counters["grid_ms"] = 1000 * Median(Grid);
  State.counters["plain_ms"] = 1000 * Median(Plain);
  State.counters["grid_over_plain"] = Median(Grid) / Median(Plain);
  Source.SetDataSet(nullptr);
}
BENCHMARK(BM_OpenGridView)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ScrollPage(benchmark::State& State) {
  TgarClientDataSet& D = SharedDataSet();
  TDataSource Source;
  Source.SetDataSet(&D);
  TgarGridDBTableView View;
  View.resize(900, 700);
  for (const char* F : {"Id", "Name", "Price", "Date"}) View.AddColumn(F);
  View.DataController()->SetDataSource(&Source);
  View.show();
  View.grab();
  QScrollBar* Bar = View.verticalScrollBar();
  const int Page = Bar->pageStep();
  TgarGridDBDataController::CountDataCalls() = true;
  TgarGridDBDataController::DataCallCount() = 0;
  long long Pages = 0;
  for (auto _ : State) {
    Bar->setValue((Bar->value() + Page) % std::max(1, Bar->maximum()));
    benchmark::DoNotOptimize(View.viewport()->grab());
    ++Pages;
  }
  TgarGridDBDataController::CountDataCalls() = false;
  const int Visible = View.viewport()->height() / std::max(1, View.sizeHintForRow(0));
  State.counters["visible_rows"] = Visible;
  State.counters["data_calls_per_page"] = double(TgarGridDBDataController::DataCallCount()) / double(Pages);
  State.counters["calls_per_visible_cell"] =
      double(TgarGridDBDataController::DataCallCount()) / double(Pages) / double(std::max(1, Visible * 4));
  Source.SetDataSet(nullptr);
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SortByText(benchmark::State& State) {
  TgarClientDataSet& D = SharedDataSet();
  TDataSource Source;
  Source.SetDataSet(&D);
  TgarGridDBDataController C;
  C.AddColumn("Name");
  C.SetDataSource(&Source);
  double Grid = 0, Engine = 0;
  for (auto _ : State) {
    const double T0 = CpuSeconds();
    C.SortBy(C.Column(0), soAscending);
    const double T1 = CpuSeconds();
    C.SortBy(C.Column(0), soNone);
    const double T2 = CpuSeconds();
    D.SetIndexFieldNames("Name");
    const double T3 = CpuSeconds();
    D.SetIndexFieldNames("");
    Grid += T1 - T0;
    Engine += T3 - T2;
  }
  State.counters["grid_ms"] = 1000 * Grid / double(State.iterations());
  State.counters["engine_index_ms"] = 1000 * Engine / double(State.iterations());
  State.counters["grid_over_engine"] = Grid / Engine;
  Source.SetDataSet(nullptr);
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication App(argc, argv);
  // The plain view formats its dates and numbers in the users' locale, as the grid does.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
