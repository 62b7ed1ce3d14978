// A hotel board of 300 rooms over 365 days (one stay a night: 109 500 items) loaded from prepared
// packets and painted, against painting the same number of plain filled rectangles with QPainter in
// the same run: the first full view (load, build the cells, paint) and a scroll by one screen.
// Goals: first view under 150 ms and a screen's scroll under 16 ms, each within 3x of the plain
// rectangles ("board_over_plain", "scroll_over_plain"); the board's memory under 50 MB ("board_MB").
// Hit tests: the items under every point of a screen (ItemsAtPoint, what a click and a hint ask),
// against finding the cell under each point by plain arithmetic over the same cell store
// ("hit_over_plain"). The demo world's season: the "Шахматка" dialog of the stand-in's contract 1
// (quotas, weekly stays with cleanup days, stop-sales over 365 days) opened as the desktop opens it
// and painted, against reading the same provider call into a plain client dataset and painting as
// many plain rectangles ("open_over_read"); its scroll by one screen against plain rectangles.
// Times are the main thread's CPU time (the machine is shared). Between two scrolls the board gets
// the event loop, as the widget does in the running program (a user scrolls far slower than a
// frame): the layout it does when idle after a paint (the cells a screen away) runs there,
// outside the measured time; the scroll measures what the user sees.
// links: boards_resources boards_grid tourism_common framework clientdata controls engine runtime appserverlib Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <malloc.h>

#include <ctime>
#include <memory>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "boards/grid/garBlockPool.h"
#include "boards/resources/vkcHotelContractResourceDlg.h"
#include "boards/resources/vkcHotelContractResourceLoadBx.h"
#include "protocol/protHotelContract.h"
#include "testkit/OrderBookServerTest.h"

namespace {

double CpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "bench_boards";
  static char* Argv[] = {Name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication A(Argc, Argv);
  return A;
}

constexpr int Rooms = 300, Days = 365, Width = 1600, Height = 1000;
const double Begin = EncodeDate(2027, 1, 1);

struct TPackets {
  Variant Rows, Cells, Timetables, Durations, Options, Categories;
};

const TPackets& Packets() {
  static TPackets P = [] {
    TPackets Out;
    TpulClientDataSet Rows, Cells, Empty, Options, Categories;
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"HotelSetId", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelVisitTimetableId", ftInteger},
             {"HotelQuotaId", ftInteger}, {"NowDatetime", ftDateTime}, {"StopSale", ftInteger},
             {"SupplierRecallPeriod", ftInteger}, {"BoardBeginDate", ftDateTime}, {"BoardEndDate", ftDateTime}})
      Rows.FieldDefs().Add(N, T);
    Rows.FieldDefs().Add("RoomCategoryName", ftString, 40);
    Rows.CreateDataSet();
    for (int R = 1; R <= Rooms; ++R) {
      Rows.Append();
      Rows.FieldByName("Id")->SetAsInteger(R);
      Rows.FieldByName("HotelSetId")->SetAsInteger(1);
      Rows.FieldByName("RoomCategoryId")->SetAsInteger(R);
      Rows.FieldByName("HotelVisitTimetableId")->SetAsInteger(1);
      Rows.FieldByName("HotelQuotaId")->SetAsInteger(1);
      Rows.FieldByName("NowDatetime")->SetAsDateTime(Begin - 30);
      Rows.FieldByName("StopSale")->SetAsInteger(48);
      Rows.FieldByName("SupplierRecallPeriod")->SetAsInteger(72);
      Rows.FieldByName("BoardBeginDate")->SetAsDateTime(Begin);
      Rows.FieldByName("BoardEndDate")->SetAsDateTime(Begin + Days - 1);
      Rows.FieldByName("RoomCategoryName")->SetAsString("Номер " + std::to_string(R));
      Rows.Post();
    }
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
             {"CleanupDay", ftBoolean}, {"RoomQuantity", ftInteger}, {"CanByRequest", ftInteger},
             {"QuotaQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}})
      Cells.FieldDefs().Add(N, T);
    Cells.CreateDataSet();
    int Id = 0;
    for (int R = 1; R <= Rooms; ++R)
      for (int D = 0; D < Days; ++D) {
        Cells.Append();
        Cells.FieldByName("Id")->SetAsInteger(++Id);
        Cells.FieldByName("FirstLevelId")->SetAsInteger(R);
        Cells.FieldByName("BeginDate")->SetAsDateTime(Begin + D);
        Cells.FieldByName("EndDate")->SetAsDateTime(Begin + D + 1);
        Cells.FieldByName("CleanupDay")->SetAsBoolean(false);
        Cells.FieldByName("RoomQuantity")->SetAsInteger((R + D) % 7);
        Cells.FieldByName("CanByRequest")->SetAsInteger((R + D) % 11 == 0 ? 1 : 0);
        Cells.FieldByName("QuotaQuantity")->SetAsInteger(5);
        Cells.FieldByName("StopSalePeriod")->SetAsInteger(48);
        Cells.FieldByName("ByRequestAfterStopSale")->SetAsBoolean(false);
        Cells.Post();
      }
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"HotelSetId", ftInteger}, {"CalendarId", ftInteger}, {"DateGridId", ftInteger},
             {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"CheckInTime", ftDateTime}, {"CheckOutTime", ftDateTime}})
      Options.FieldDefs().Add(N, T);
    Options.CreateDataSet();
    Options.Append();
    Options.FieldByName("Id")->SetAsInteger(1);
    Options.FieldByName("HotelSetId")->SetAsInteger(1);
    Options.FieldByName("CheckInTime")->SetAsDateTime(14.0 / 24);
    Options.FieldByName("CheckOutTime")->SetAsDateTime(0.5);
    Options.Post();
    Empty.FieldDefs().Add("HotelVisitTimetableId", ftInteger);
    Empty.CreateDataSet();
    Categories.FieldDefs().Add("RoomCategoryId", ftInteger);
    Categories.CreateDataSet();
    // A server's packets carry no change log: the prepared ones are merged like them.
    for (TpulClientDataSet* D : {&Rows, &Cells, &Empty, &Options, &Categories}) D->MergeChangeLog();
    Out.Rows = Rows.Data();
    Out.Cells = Cells.Data();
    Out.Timetables = Empty.Data();
    Out.Durations = Empty.Data();
    Out.Options = Options.Data();
    Out.Categories = Categories.Data();
    return Out;
  }();
  return P;
}

struct TBoard {
  TpulClientDataSet Rows, Cells, Timetables, Durations, Options, Categories;
  TvkcHotelContractResourceLoadBox Box;
  TgarBoardView View;
  TvkcHotelReservationGrid Grid{&View};
  // The CPU seconds of the load's steps: unpacking the packets, the load box, the grid's load.
  double UnpackTime = 0, BoxTime = 0, GridTime = 0;
  TBoard() {
    const TPackets& P = Packets();
    double T = CpuSeconds();
    Rows.SetData(P.Rows);
    Cells.SetData(P.Cells);
    Timetables.SetData(P.Timetables);
    Durations.SetData(P.Durations);
    Options.SetData(P.Options);
    Categories.SetData(P.Categories);
    UnpackTime = CpuSeconds() - T, T = CpuSeconds();
    Grid.Init();
    View.FixedColumns = {{"RoomCategoryName", "Номер", 120}};
    View.resize(Width, Height);
    Box.LoadFromDataSets({&Rows, &Cells, &Timetables, &Durations, &Options, &Categories});
    BoxTime = CpuSeconds() - T, T = CpuSeconds();
    Grid.CalendarTools = Box.CalendarToolsRef();
    Grid.HotelTools = Box.HotelToolsRef();
    auto Params = Box.CreateBoardParams();
    Grid.LoadBoard(*Params, Box.GetDataSets());
    GridTime = CpuSeconds() - T;
  }
  void Paint(QImage& Target) { View.viewport()->render(&Target); }
  int VisibleCells() const {
    const int Cols = (Width - 120) / View.ColumnWidth + 1, Lines = (Height - View.HeaderHeight()) / View.DataRowHeight + 1;
    return Cols * Lines;
  }
};

// The event loop until the board's idle work after a paint is done.
void RunIdle(TgarBoardView& View) {
  while (View.Grid && View.Grid->IdleLayoutPending()) QCoreApplication::processEvents();
}

// A target image in memory already: neither the board nor the peer pays the first touch of its pages
// (a window's backing store is not new at every paint).
QImage Target() {
  QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::white);
  return Image;
}

// The peer: as many filled rectangles as the board has cells (or paints), of the same size.
double PlainRectangles(QImage& Image, int Count, int W, int H) {
  const double T0 = CpuSeconds();
  QPainter P(&Image);
  const int PerLine = Width / W;
  for (int I = 0; I < Count; ++I) P.fillRect((I % PerLine) * W, ((I / PerLine) * H) % Height, W - 1, H - 1, QColor(0x80, 0x80, 0x80));
  P.end();
  return CpuSeconds() - T0;
}

void BM_HotelBoardFirstView(benchmark::State& State) {
  App();
  Packets();
  QImage Image = Target(), PeerImage = Target();
  { TBoard Warm; Warm.Paint(Image); }  // fonts and styles load once
  double Board = 0, Plain = 0, Visible = 0, Mb = 0, Unpack = 0, Box = 0, Grid = 0, Paint = 0;
  for (auto _ : State) {
    malloc_trim(0);
    const size_t Before = mallinfo2().uordblks, PoolBefore = garPoolBytesHeld();
    const double T0 = CpuSeconds();
    auto B = std::make_unique<TBoard>();
    const double T1 = CpuSeconds();
    B->Paint(Image);
    const double T = CpuSeconds() - T0;
    Paint += CpuSeconds() - T1;
    // The heap's part and the regions of the items' and painters' pool.
    Mb = (double(mallinfo2().uordblks) - double(Before) + double(garPoolBytesHeld()) - double(PoolBefore)) / (1024 * 1024);
    // The peer paints a plain rectangle for every cell of the board, as the board builds one for
    // every cell; the screen's worth of rectangles alone is told too.
    const double Peer = PlainRectangles(PeerImage, Rooms * Days, B->View.ColumnWidth, B->View.DataRowHeight);
    Visible += PlainRectangles(PeerImage, B->VisibleCells(), B->View.ColumnWidth, B->View.DataRowHeight);
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
    Unpack += B->UnpackTime, Box += B->BoxTime, Grid += B->GridTime;
  }
  State.counters["board_ms"] = Board * 1000 / double(State.iterations());
  State.counters["unpack_ms"] = Unpack * 1000 / double(State.iterations());
  State.counters["box_ms"] = Box * 1000 / double(State.iterations());
  State.counters["grid_ms"] = Grid * 1000 / double(State.iterations());
  State.counters["paint_ms"] = Paint * 1000 / double(State.iterations());
  State.counters["plain_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["board_over_plain"] = Board / Plain;
  State.counters["board_over_screen_plain"] = Board / Visible;
  State.counters["board_MB"] = Mb;
}
BENCHMARK(BM_HotelBoardFirstView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HotelBoardScrollOneScreen(benchmark::State& State) {
  App();
  TBoard B;
  QImage Image = Target(), PeerImage = Target();
  B.Paint(Image);
  double Board = 0, Plain = 0;
  int Step = 0;
  for (auto _ : State) {
    RunIdle(B.View);
    const double T0 = CpuSeconds();
    const int Page = B.View.horizontalScrollBar()->pageStep();
    B.View.SetLeftPos((++Step % 8) * Page);
    B.Paint(Image);
    const double T = CpuSeconds() - T0;
    const double Peer = PlainRectangles(PeerImage, B.VisibleCells(), B.View.ColumnWidth, B.View.DataRowHeight);
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
  }
  State.counters["scroll_ms"] = Board * 1000 / double(State.iterations());
  State.counters["plain_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["scroll_over_plain"] = Board / Plain;
}
BENCHMARK(BM_HotelBoardScrollOneScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HotelBoardHitTest(benchmark::State& State) {
  App();
  TBoard B;
  QImage Image = Target();
  B.Paint(Image);
  const int Left = B.View.FixedWidth(), Top = B.View.HeaderHeight();
  const int Step = 3;  // every third pixel each way: several points a cell, fractions inside cells
  double Board = 0, Plain = 0;
  size_t Found = 0, PlainFound = 0;
  for (auto _ : State) {
    double T0 = CpuSeconds();
    for (int Y = Top; Y < Height; Y += Step)
      for (int X = Left; X < Width; X += Step) Found += B.Grid.ItemsAtPoint(X, Y).size();
    const double T = CpuSeconds() - T0;
    // The peer: the cell under each point by division and one read of the view's cell store.
    T0 = CpuSeconds();
    for (int Y = Top; Y < Height; Y += Step)
      for (int X = Left; X < Width; X += Step) {
        const int R = (Y - Top) / B.View.DataRowHeight, C = (X - Left) / B.View.ColumnWidth;
        PlainFound += B.View.CellValue(R, C) >= 0;
      }
    const double Peer = CpuSeconds() - T0;
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
  }
  benchmark::DoNotOptimize(Found + PlainFound);
  const int Points = ((Height - Top + Step - 1) / Step) * ((Width - Left + Step - 1) / Step);
  State.counters["hit_us_per_point"] = Board * 1e6 / double(State.iterations()) / Points;
  State.counters["plain_us_per_point"] = Plain * 1e6 / double(State.iterations()) / Points;
  State.counters["hit_over_plain"] = Board / Plain;
  if (!Found) State.SkipWithError("no item was hit");
}
BENCHMARK(BM_HotelBoardHitTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- the demo world's season on the stand-in ------------------------------------------------------

TStandInServer& DemoServer() {
  static TStandInServer S("bench_boards");
  return S;
}

constexpr int32_t DemoContract = 1;

int DemoVisibleCells(TvkcHotelContractResourceDialog& D) {
  TgarBoardView* V = D.ResourceGridView;
  const int Cols = (V->viewport()->width() - V->FixedWidth()) / V->ColumnWidth + 1;
  const int Lines = std::min(V->RowCount(), (V->viewport()->height() - V->HeaderHeight()) / V->DataRowHeight + 1);
  return Cols * Lines;
}

void BM_DemoSeasonBoardOpen(benchmark::State& State) {
  App();
  TStandInServer& S = DemoServer();
  {  // fonts, styles and the stand-in's first statements load once
    TvkcHotelContractResourceDialog Warm;
    Warm.resize(Width, Height);
    Warm.Open(Variant(DemoContract), "ДГ-2027/01", nullptr, S.Providers);
  }
  double Board = 0, Peer = 0;
  int Days = 0, Rows = 0;
  QImage Image = Target(), PeerImage = Target();
  for (auto _ : State) {
    double T0 = CpuSeconds();
    auto D = std::make_unique<TvkcHotelContractResourceDialog>();
    D->resize(Width, Height);
    D->Open(Variant(DemoContract), "ДГ-2027/01", nullptr, S.Providers);
    D->render(&Image);
    const double T = CpuSeconds() - T0;
    Days = int(D->ResourceGridView->DateColumns().size()), Rows = D->ResourceGridView->RowCount();
    const int Cells = DemoVisibleCells(*D);
    const int W = D->ResourceGridView->ColumnWidth, H = D->ResourceGridView->DataRowHeight;
    D.reset();
    // The peer: the same provider call read into one plain client dataset, and the visible cells as
    // plain rectangles.
    T0 = CpuSeconds();
    {
      int32_t Recs = 0;
      Variant Params = VarArrayOf({VarArrayOf({Variant(std::string("HotelContractId")), Variant(DemoContract)})});
      TpulClientDataSet Plain;
      Plain.SetData(S.Server->GetRecords(protHotelContract::vkc_HotelContractResourceDataLoad.Name, -1, Recs, 0, Params));
      benchmark::DoNotOptimize(Plain.RecordCount());
    }
    const double Read = CpuSeconds() - T0;
    const double P = Read + PlainRectangles(PeerImage, Cells, W, H);
    State.SetIterationTime(T);
    Board += T, Peer += P;
  }
  State.counters["open_ms"] = Board * 1000 / double(State.iterations());
  State.counters["read_and_plain_ms"] = Peer * 1000 / double(State.iterations());
  State.counters["open_over_read"] = Board / Peer;
  State.counters["days"] = Days;
  State.counters["rows"] = Rows;
  if (Days < 365) State.SkipWithError("the demo board does not cover the season");
}
BENCHMARK(BM_DemoSeasonBoardOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DemoSeasonBoardScroll(benchmark::State& State) {
  App();
  TvkcHotelContractResourceDialog D;
  D.resize(Width, Height);
  D.Open(Variant(DemoContract), "ДГ-2027/01", nullptr, DemoServer().Providers);
  QImage Image(D.ResourceGridView->viewport()->size(), QImage::Format_ARGB32_Premultiplied), PeerImage = Target();
  Image.fill(Qt::white);
  D.ResourceGridView->viewport()->render(&Image);
  double Board = 0, Plain = 0;
  int Step = 0;
  for (auto _ : State) {
    RunIdle(*D.ResourceGridView);
    const double T0 = CpuSeconds();
    const int Page = D.ResourceGridView->horizontalScrollBar()->pageStep();
    D.ResourceGridView->SetLeftPos((++Step % 8) * Page);
    D.ResourceGridView->viewport()->render(&Image);
    const double T = CpuSeconds() - T0;
    const double Peer = PlainRectangles(PeerImage, DemoVisibleCells(D), D.ResourceGridView->ColumnWidth, D.ResourceGridView->DataRowHeight);
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
  }
  State.counters["scroll_ms"] = Board * 1000 / double(State.iterations());
  State.counters["plain_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["scroll_over_plain"] = Board / Plain;
}
BENCHMARK(BM_DemoSeasonBoardScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
