// The order book list and the order book editor on the stand-in in process, offscreen.
// BM_OrderBookListFirstPage: the list of 10 000 books read from vko_OrderBook_View and its first
// page painted, against reading the same provider into one plain client dataset in the same run
// ("list_over_plain"; goal: first page under 300 ms, within 2x of the plain read).
// BM_OrderBookEditorOpen: the editor opening a book of 50 orders and 200 tourists for editing and
// painting it; "after_packet_ms" leaves out the stand-in's own reading of the book (goal: under
// 150 ms after the packet arrived).
// links: documents orders_editor appserverlib desktop views
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "framework/desktop/bifClientApplication.h"
#include "controls/grid/garDataGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulVisualLibrary.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "documents/vkoOrderBookView.h"

namespace {

// Runs the list view and the editor against a server in the same process and times them with their
// painting. TBench builds the application, the server and both workloads in one database; the
// benchmarks share it through Bench, and main takes it down. The list gets this adapter through
// SetAppServer, the editor's book through OrderBookConnectHook. Reading adds up the time spent in
// AS_GetRecords, which BM_OrderBookEditorOpen takes off its total.
class TProviders : public IAppServer {
public:
  explicit TProviders(TAppServer& Server) : FServer(Server) {}
  Variant AS_ApplyUpdates(const std::string& N, const Variant& D, int32_t M, int32_t& E, Variant& O) override {
    return FServer.ApplyUpdates(N, D, M, E, O);
  }
  Variant AS_GetRecords(const std::string& N, int32_t C, int32_t& R, int32_t O, const std::string&, Variant& P,
                        Variant&) override {
    const auto Start = std::chrono::steady_clock::now();
    Variant Packet = FServer.GetRecords(N, C, R, O, P);
    Reading += std::chrono::steady_clock::now() - Start;
    return Packet;
  }
  Variant AS_DataRequest(const std::string& N, const Variant& D) override { return FServer.DataRequest(N, D); }
  Variant AS_GetProviderNames() override { return Variant::Null(); }
  Variant AS_GetParams(const std::string& N, Variant&) override { return FServer.GetParams(N); }
  Variant AS_RowRequest(const std::string& N, const Variant& R, int32_t T, Variant&) override {
    return FServer.RowRequest(N, R, T);
  }
  void AS_Execute(const std::string& N, const std::string& T, Variant& P, Variant&) override {
    FServer.ExecuteProvider(N, T, P);
  }
  std::chrono::steady_clock::duration Reading{};

private:
  TAppServer& FServer;
};

// Clear of the list's books, which have the ids 200001 to 209600. The big book's tourists, from
// 500000, are likewise clear of the list's, 300001 to 309600.
constexpr int32_t BigBookId = 900000;

struct TBench {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<TProviders> Providers;
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TpulVisualLibraryScope> Library;
  TBench() {
    // Must be set before QApplication is made, which picks its platform then; it replaces any
    // value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv as long as it lives, past the
    // end of this constructor.
    static int Argc = 1;
    static char Name[] = "bench_orderbook_editor";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QApplication>(Argc, Argv);
    Library = std::make_unique<TpulVisualLibraryScope>();
    InitializeProgram();
    RegisterOrderBookEditFrame();
    File = (std::filesystem::temp_directory_path() / ("voya_bench_booklist_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(O);
    Providers = std::make_shared<TProviders>(*Server);
    auto& Db = Server->Database();
    // Held to the end of the constructor, over the script and every insert after it.
    std::lock_guard G(Db.Lock());
    // 10 000 books: the demo's and copies of them with numbers of their own.
    Db.ExecScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9600) "
        "INSERT INTO vko_orderbook (Id, DocNumber, Status, StatusWithCISAbsent, TouragencyId, CorporativeClientId, CurrencyId, "
        "TourId, OrgId, CreationTime, BeginDate, EndDate, ResponsibleId) "
        "SELECT 200000 + i, 100000 + i, 1 + i % 3, 1 + i % 3, CASE WHEN i % 2 = 0 THEN 3 END, CASE WHEN i % 2 = 1 THEN 9 END, 1, "
        "10 + i % 5, 1, 46300 + i / 40.0, 46400 + i % 90, 46407 + i % 90, 1 + i % 6 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9600) "
        "INSERT INTO vko_orderbookstate (OrderBookId, IsConfirmed, IsAvoided, IsSentToSupplier, ExtStatusValue, CreatorName, "
        "IsOnContract) SELECT 200000 + i, i % 2, 0, 0, 0, 'Администратор', 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9600) "
        "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, IsCustomer) "
        "SELECT 300000 + i, 200000 + i, 'Турист ' || i, 1 FROM n;");
    // The big book: 50 hotel orders of four tourists each.
    Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, ExchangeRuleId, TourId) "
               "VALUES (:id, 990000, 1, 3, 1, 1, 10)",
               {{"id", Variant(BigBookId)}});
    Db.Execute("INSERT INTO vko_orderbookstate (OrderBookId, IsConfirmed, IsAvoided, CreatorName) VALUES (:id, 0, 0, 'Администратор')",
               {{"id", Variant(BigBookId)}});
    int32_t Tourist = 500000, Place = 500000;
    for (int32_t Order = 0; Order < 50; ++Order) {
      // Start days cycle through 20 values: order 0 begins on 46539, order 19 on 46558, order 20
      // on 46539 again. Each stay ends seven days later.
      const int32_t OrderId = 600000 + Order, Begin = 46539 + Order % 20;
      Db.Execute("INSERT INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, TourPointId, HotelId, "
                 "RoomCategoryId, BeginDate, EndDate, OrderAmount) VALUES (:id, :book, :n, 40, 0, 1, :h, 11, :b, :e, 1)",
                 {{"id", Variant(OrderId)}, {"book", Variant(BigBookId)}, {"n", Variant(Order + 1)},
                  {"h", Variant(1 + Order % 3)}, {"b", Variant(Begin)}, {"e", Variant(Begin + 7)}});
      // One room to an order, so the room takes the order's id.
      Db.Execute("INSERT INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, RoomPlacingId) "
                 "VALUES (:id, :order, 0, 1, 21)",
                 {{"id", Variant(OrderId)}, {"order", Variant(OrderId)}});
      // 50 × 4 makes the 200 tourists. Tourist and Place run on across the orders, 500000 to
      // 500199, so no id repeats.
      for (int32_t T = 0; T < 4; ++T, ++Tourist, ++Place) {
        Db.Execute("INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, TouristTypeId) "
                   "VALUES (:id, :book, :name, 30000, 1)",
                   {{"id", Variant(Tourist)}, {"book", Variant(BigBookId)}, {"name", Variant("Петрова Анна Сергеевна")}});
        Db.Execute("INSERT INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, "
                   "IsAdditional, IsMain) VALUES (:id, :room, :order, :t, 1, 0, :main)",
                   {{"id", Variant(Place)}, {"room", Variant(OrderId)}, {"order", Variant(OrderId)}, {"t", Variant(Tourist)},
                    {"main", Variant(T == 0 ? 1 : 0)}});
      }
    }
    // BM_OrderBookEditorOpen hands the editor no server itself: the book tree gets it here. The
    // lambda holds a shared_ptr of its own, so the adapter lives at least until the hook is
    // cleared.
    OrderBookConnectHook() = [P = Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  }
  // The hook goes first, since its copy would keep the adapter alive past the server. The server
  // goes before its file, and the application last, after the program and the library set up on
  // top of it.
  ~TBench() {
    OrderBookConnectHook() = nullptr;
    Providers.reset();
    Server.reset();
    std::filesystem::remove(File);
    FinalizeProgram();
    Library.reset();
    App.reset();
  }
};

// Made on first use and taken down by main after the benchmarks, while every registry the program
// leaves is still there (an exit handler would run after some of them were gone).
std::unique_ptr<TBench>& BenchHolder() {
  // Returned by reference so that main can empty it; if no benchmark asked for the bench it is
  // still null and the reset does nothing.
  static std::unique_ptr<TBench> B;
  return B;
}

// The first caller pays for the whole setup, before its timed loop; the other benchmark finds it
// ready. A call after main's reset would build everything anew.
TBench& Bench() {
  if (!BenchHolder()) BenchHolder() = std::make_unique<TBench>();
  return *BenchHolder();
}

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

// Each iteration makes a new view, so the list is loaded and painted from the start. T0 to TOpened
// is the opening, TOpened to T1 the painting; the peer's read follows from T2 to T3. Both reads go
// through the same adapter, so the server's time is in both sides of the ratio.
void BM_OrderBookListFirstPage(benchmark::State& State) {
  TBench& B = Bench();
  double List = 0, Plain = 0, Opening = 0;
  int64_t Rows = 0;
  for (auto _ : State) {
    auto View = std::make_unique<TvkoOrderBookView>();
    View->DataSet()->SetAppServer(B.Providers);
    View->resize(1200, 700);
    View->Open();
    View->show();
    TDataSet* P = View->DataFrameParams();
    P->Edit();
    // Wide enough for the books made here: 100001 to 109600 and the big book's 990000.
    P->FieldByName("DocNumbers")->SetAsString("1-999999");
    P->FieldByName("IncludeAvoided")->SetAsBoolean(true);
    // Events still pending from showing the view are worked off now, so that they stay out of the
    // timing.
    QApplication::processEvents();
    const auto T0 = std::chrono::steady_clock::now();
    if (!View->SetActivePage(View->tsView)) State.SkipWithError("the list did not open");
    const auto TOpened = std::chrono::steady_clock::now();
    Opening += Seconds(TOpened - T0);
    // Paints at once instead of queueing a paint; the events processed after it finish what the
    // opening left queued.
    View->Grid->repaint();
    QApplication::processEvents();
    const auto T1 = std::chrono::steady_clock::now();
    Rows = View->DataSet()->RecordCount();
    // The peer: the same provider and parameters into one plain client dataset.
    TpulClientDataSet Peer;
    Peer.SetAppServer(B.Providers);
    Peer.SetProviderName("vko_OrderBook_View");
    // The same names and values as the view was given, set before T2 so that only the opening and
    // the count are timed.
    Peer.Params().CreateParam(ftString, "DocNumbers", ptInput).SetValue(Variant("1-999999"));
    Peer.Params().CreateParam(ftBoolean, "IncludeAvoided", ptInput).SetValue(Variant(true));
    const auto T2 = std::chrono::steady_clock::now();
    Peer.Open();
    benchmark::DoNotOptimize(Peer.RecordCount());
    const auto T3 = std::chrono::steady_clock::now();
    List += Seconds(T1 - T0);
    Plain += Seconds(T3 - T2);
    View.reset();
  }
  State.counters["rows"] = double(Rows);
  State.counters["first_page_ms"] = 1000 * List / double(State.iterations());
  State.counters["plain_ms"] = 1000 * Plain / double(State.iterations());
  // A part of first_page_ms; the rest is painting. With 80 ms here and 100 ms there, the page took
  // 20 ms to paint.
  State.counters["open_ms"] = 1000 * Opening / double(State.iterations());
  State.counters["list_over_plain"] = List / Plain;
}
BENCHMARK(BM_OrderBookListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OrderBookEditorOpen(benchmark::State& State) {
  TBench& B = Bench();
  double Open = 0, Server = 0;
  for (auto _ : State) {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    Editor->show();
    QApplication::processEvents();
    // Zeroed after the editor is shown, so only reads made by Edit and the painting are taken off.
    B.Providers->Reading = {};
    const auto T0 = std::chrono::steady_clock::now();
    if (!Editor->Edit(Variant(BigBookId), false)) State.SkipWithError("the book did not open");
    Editor->repaint();
    QApplication::processEvents();
    const auto T1 = std::chrono::steady_clock::now();
    Open += Seconds(T1 - T0);
    Server += Seconds(B.Providers->Reading);
    // Ends the editing before the editor is destroyed, outside the timed span.
    Editor->Book().BookFrame().Cancel();
    Editor.reset();
  }
  State.counters["open_ms"] = 1000 * Open / double(State.iterations());
  State.counters["server_ms"] = 1000 * Server / double(State.iterations());
  // The sums are in seconds: Open 1.0 and Server 0.25 over 5 iterations give 1000 × 0.75 / 5 = 150
  // ms.
  State.counters["after_packet_ms"] = 1000 * (Open - Server) / double(State.iterations());
}
BENCHMARK(BM_OrderBookEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An argument the library does not know ends the program with 1 before the bench is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BenchHolder().reset();
  return 0;
}
