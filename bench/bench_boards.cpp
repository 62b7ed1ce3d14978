// A hotel board of 300 rooms over 365 days (one stay a night: 109 500 items) loaded from prepared
// packets and painted, against painting the same number of plain filled rectangles with QPainter in
// the same run: the first full view (load, build the cells, paint) and a scroll by one screen.
// Goals: first view under 150 ms and a screen's scroll under 16 ms, each within 3x of the plain
// rectangles ("board_over_plain", "scroll_over_plain"); the board's memory under 50 MB ("board_MB").
// Times are the main thread's CPU time (the machine is shared).
// links: boards_resources boards_grid tourism_common framework clientdata controls engine runtime Qt6::Widgets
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
#include "boards/resources/vkcHotelContractResourceLoadBx.h"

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
  QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};
  TBoard() {
    const TPackets& P = Packets();
    Rows.SetData(P.Rows);
    Cells.SetData(P.Cells);
    Timetables.SetData(P.Timetables);
    Durations.SetData(P.Durations);
    Options.SetData(P.Options);
    Categories.SetData(P.Categories);
    Grid.Init();
    View.FixedColumns = {{"RoomCategoryName", "Номер", 120}};
    View.resize(Width, Height);
    Box.LoadFromDataSets({&Rows, &Cells, &Timetables, &Durations, &Options, &Categories});
    Grid.CalendarTools = Box.CalendarToolsRef();
    Grid.HotelTools = Box.HotelToolsRef();
    auto Params = Box.CreateBoardParams();
    Grid.LoadBoard(*Params, Box.GetDataSets());
  }
  void Paint() { View.viewport()->render(&Image); }
  int VisibleCells() const {
    const int Cols = (Width - 120) / View.ColumnWidth + 1, Lines = (Height - View.HeaderHeight()) / View.DataRowHeight + 1;
    return Cols * Lines;
  }
};

// The peer: as many filled rectangles as the board paints cells, of the same size.
double PlainRectangles(int Count, int W, int H) {
  QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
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
  { TBoard Warm; Warm.Paint(); }  // fonts and styles load once
  double Board = 0, Plain = 0, Mb = 0;
  for (auto _ : State) {
    malloc_trim(0);
    const size_t Before = mallinfo2().uordblks, PoolBefore = garPoolBytesHeld();
    const double T0 = CpuSeconds();
    auto B = std::make_unique<TBoard>();
    B->Paint();
    const double T = CpuSeconds() - T0;
    // The heap's part and the regions of the items' and painters' pool.
    Mb = (double(mallinfo2().uordblks) - double(Before) + double(garPoolBytesHeld()) - double(PoolBefore)) / (1024 * 1024);
    const double Peer = PlainRectangles(B->VisibleCells(), B->View.ColumnWidth, B->View.DataRowHeight);
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
  }
  State.counters["board_ms"] = Board * 1000 / double(State.iterations());
  State.counters["plain_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["board_over_plain"] = Board / Plain;
  State.counters["board_MB"] = Mb;
}
BENCHMARK(BM_HotelBoardFirstView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HotelBoardScrollOneScreen(benchmark::State& State) {
  App();
  TBoard B;
  B.Paint();
  double Board = 0, Plain = 0;
  int Step = 0;
  for (auto _ : State) {
    const double T0 = CpuSeconds();
    const int Page = B.View.horizontalScrollBar()->pageStep();
    B.View.SetLeftPos((++Step % 8) * Page);
    B.Paint();
    const double T = CpuSeconds() - T0;
    const double Peer = PlainRectangles(B.VisibleCells(), B.View.ColumnWidth, B.View.DataRowHeight);
    State.SetIterationTime(T);
    Board += T, Plain += Peer;
  }
  State.counters["scroll_ms"] = Board * 1000 / double(State.iterations());
  State.counters["plain_ms"] = Plain * 1000 / double(State.iterations());
  State.counters["scroll_over_plain"] = Board / Plain;
}
BENCHMARK(BM_HotelBoardScrollOneScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
