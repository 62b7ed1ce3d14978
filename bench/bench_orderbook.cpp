// Opening and pricing an order book of 50 hotel orders and 200 tourists on the stand-in server
// (Cyrillic names, empty fields, several types), through the client's book tree. The peer, in the
// same run, is loading the same book's packet into one plain client dataset: the counter
// "open_over_packet" is the price of the tree (nested frames, calculated fields, states, the
// summary) over reading the data; "client_over_packet" the same without the stand-in's own reading
// of the book ("server_ms"); "price_over_open" weighs asking every price against opening.
// links: orders_model appserverlib
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/DomainOrderBook.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"

namespace {

// Gives the client's datasets a server in the same process: the calls it forwards go straight to
// TAppServer, with no socket between. TBench owns the server, the adapter and the database file;
// BM_OpenAndPriceOrderBook hands the adapter to a new book tree, zeroes Reading, opens the book
// and takes Reading off the opening, which leaves the client's share. Only AS_GetRecords is
// clocked.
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
    // Added up, not assigned: one opening may ask for several packets.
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

  // The time the stand-in spent reading what the client asked for (its share of an opening).
  std::chrono::steady_clock::duration Reading{};

private:
  TAppServer& FServer;
};

// 50 orders with one room of four make the 200 tourists. TouristsPerRoom bounds the index into
// Names, which has four entries, so a larger value needs more names.
constexpr int32_t BookId = 100, Orders = 50, TouristsPerRoom = 4;

struct TBench {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<TProviders> Providers;
  TBench() {
    // The process id keeps two runs at the same time off one file; a file left under the same name
    // is removed next, so the inserts below meet no rows of an earlier run.
    File = (std::filesystem::temp_directory_path() / ("voya_bench_orderbook_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(O);
    Providers = std::make_shared<TProviders>(*Server);
    auto& Db = Server->Database();
    // One transaction holds all 701 inserts: the book, and for each of 50 orders 2 rows plus 3 for
    // each of 4 tourists, 1 + 50 × 14.
    Db.Begin();
    Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, ExchangeRuleId, TourId) "
               "VALUES (:id, 9000, 1, 3, 1, 1, 10)",
               {{"id", Variant(BookId)}});
    static const char* const Names[] = {"Иванов Иван", "Петрова Анна Сергеевна", "Сидоров Пётр", "Kuznetsova Olga"};
    // These run on across the orders, so no id repeats within a table: 1000 to 1199 in each.
    int32_t Tourist = 1000, Place = 1000, Packet = 1000;
    for (int32_t O = 0; O < Orders; ++O) {
      const int32_t OrderId = 1000 + O, Begin = 46539 + O % 20;
      // Hotels go 1, 2, 3 in turn and only an odd O gets a quota, so the book mixes filled and
      // empty fields: O = 0 is hotel 1 without a quota, O = 1 is hotel 2 with quota 7.
      Db.Execute("INSERT INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, TourPointId, "
                 "HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId) "
                 "VALUES (:id, :book, :n, 40, 0, 1, :hotel, 11, :b, :e, 1, :quota)",
                 {{"id", Variant(OrderId)}, {"book", Variant(BookId)}, {"n", Variant(O + 1)}, {"hotel", Variant(1 + O % 3)},
                  {"b", Variant(Begin)}, {"e", Variant(Begin + 7)}, {"quota", O % 2 ? Variant(7) : Variant::Null()}});
      // One room to an order, so the room takes the order's id. Every fourth room (O = 0, 4 and so
      // on to 48) leaves IsConfirmed null.
      Db.Execute("INSERT INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, RoomPlacingId) "
                 "VALUES (:id, :order, 0, :conf, 21)",
                 {{"id", Variant(OrderId)}, {"order", Variant(OrderId)}, {"conf", O % 4 ? Variant(1) : Variant::Null()}});
      for (int32_t T = 0; T < TouristsPerRoom; ++T, ++Tourist, ++Place, ++Packet) {
        Db.Execute("INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, TouristTypeId) "
                   "VALUES (:id, :book, :name, :birth, 1)",
                   {{"id", Variant(Tourist)}, {"book", Variant(BookId)}, {"name", Variant(std::string(Names[T]))},
                    {"birth", T == 3 ? Variant::Null() : Variant(30000 + T)}});
        Db.Execute("INSERT INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, "
                   "IsAdditional, IsMain) VALUES (:id, :room, :order, :t, 1, :add, :main)",
                   {{"id", Variant(Place)}, {"room", Variant(OrderId)}, {"order", Variant(OrderId)}, {"t", Variant(Tourist)},
                    {"add", Variant(T == 3 ? 1 : 0)}, {"main", Variant(T == 0 ? 1 : 0)}});
        Db.Execute("INSERT INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, "
                   "IsConfirmed, IsAvoided) VALUES (:id, :place, 31, :b, 7, 0, 0)",
                   {{"id", Variant(Packet)}, {"place", Variant(Place)}, {"b", Variant(Begin)}});
      }
    }
    Db.Commit();
  }
  // The adapter goes before the server it refers to, and the server before its database file.
  ~TBench() {
    Providers.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};

// Built on the first call and kept for the process: the library may run the benchmark function
// more than once while it settles the iteration count, and the inserts must not be repeated.
TBench& Bench() {
  static TBench B;
  return B;
}

// Asks the server directly, past TProviders, so this read never enters Reading. The parameters are
// an array of name and value pairs, here the one pair Id = 100.
Variant BookPacket() {
  int32_t Recs = 0;
  Variant Params = VarArrayOf({VarArrayOf({Variant(std::string("Id")), Variant(BookId)})});
  return Bench().Server->GetRecords("vko_OrderBook_Edit", -1, Recs, 0, Params);
}

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

void BM_OpenAndPriceOrderBook(benchmark::State& State) {
  TBench& B = Bench();
  const Variant Packet = BookPacket();
  double Open = 0, Price = 0, Peer = 0, Server = 0;
  for (auto _ : State) {
    // The peer takes well under a millisecond: loaded several times, so that one slow load on a
    // busy machine does not make the ratio.
    constexpr int PeerLoads = 10;
    auto T0 = std::chrono::steady_clock::now();
    for (int I = 0; I < PeerLoads; ++I) {
      TpulClientDataSet Plain;
      Plain.SetData(Packet);
      benchmark::DoNotOptimize(Plain.RecordCount());
    }
    auto T1 = std::chrono::steady_clock::now();
    auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
    Tree->SetAppServer(B.Providers);
    B.Providers->Reading = {};
    if (!Tree->Open(Variant(BookId))) State.SkipWithError("the book did not open");
    auto T2 = std::chrono::steady_clock::now();
    // Taken before the pricing, so reads made there cannot count as part of the opening.
    Server += Seconds(B.Providers->Reading);
    TpulCustomClientDataSet& Book = *FrameClientDataSet(Tree->GetOrderBookDataFrame());
    Variant LineInfo;
    const Variant Requests = BuildOrderBookCalcRequests(TvkoCalcLookups{}, Book, Variant(1), Variant(1), Variant::Null(),
                                                        Variant::Null(), nullptr, LineInfo);
    // Works on the server's database itself; building the requests and calculating them both fall
    // between T2 and T3.
    benchmark::DoNotOptimize(CalculateOrderPrices(B.Server->Database(), Requests, 0));
    auto T3 = std::chrono::steady_clock::now();
    Peer += Seconds(T1 - T0) / PeerLoads;
    Open += Seconds(T2 - T1);
    Price += Seconds(T3 - T2);
  }
  // Both sums run over the same iterations, so their count cancels out. With Open 30 ms, Server 10
  // ms and Peer 0.5 ms an iteration, this ratio is 60 and the next one 40.
  State.counters["open_over_packet"] = Open / Peer;
  // The client's own part of the opening: without the stand-in's reading of the book.
  State.counters["client_over_packet"] = (Open - Server) / Peer;
  State.counters["server_ms"] = 1000 * Server / double(State.iterations());
  State.counters["price_over_open"] = Price / Open;
  State.counters["open_ms"] = 1000 * Open / double(State.iterations());
  State.counters["price_ms"] = 1000 * Price / double(State.iterations());
}
BENCHMARK(BM_OpenAndPriceOrderBook)->Unit(benchmark::kMillisecond);

}  // namespace
