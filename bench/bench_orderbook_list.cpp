// The order book list over the real socket: the appserver program (pinned to the processors
// VOYA_LOAD_CPUS names, "0-3" unless set) on a database of 10 000 or 100 000 books, each with its
// state, a tourist and every third a hotel order, and the administrator's session reading the list
// as the desktop asks for it (every number, annulled books too) into a client dataset. The peer,
// in the same run, is loading the very packet that came into a plain client dataset: "list_ms" is
// the whole call, "plain_ms" the peer, "server_and_wire_ms" their difference (the stand-in's
// reading and writing of the list and the socket), "list_over_plain" the ratio. "server_rss_mb"
// is the program's resident memory after the lists, "server_kb_per_book" its growth per book
// over the program before the first list. A socket block holds at most 16 MiB, less than the
// packet of 100 000 books: that list is read in process ("BM_OrderBookListInProcess", the
// stand-in's reading and writing of the list alone, "server_ms").
// links: appserverlib connection clientdata engine runtime
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "testkit/StandInLoad.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

std::string Cpus() {
  const char* C = std::getenv("VOYA_LOAD_CPUS");
  return C ? C : "0-3";
}

// The program's resident memory in megabytes.
double RssMb(pid_t Pid) {
  std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stod(Line.substr(6)) / 1024;
  return 0;
}

// A database of Books books beside the demo's, made by the server itself in this process.
struct TListDatabase {
  TLoadDatabase Base;
  explicit TListDatabase(int64_t Books) : Base("list" + std::to_string(Books), 0) {
    TAppServerOptions O;
    O.DatabaseFile = Base.File;
    O.AdminPassword = LoadPassword;
    TAppServer Server(O);
    auto& Db = Server.Database();
    std::lock_guard Guard(Db.Lock());
    const std::string N = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(Books) + ") ";
    Db.ExecScript(
        "BEGIN;" + N +
        "INSERT INTO vko_orderbook (Id, DocNumber, Status, StatusWithCISAbsent, TouragencyId, CorporativeClientId, CurrencyId, "
        "TourId, OrgId, CreationTime, BeginDate, EndDate, ResponsibleId) "
        "SELECT 200000 + i, 100000 + i, 1 + i % 3, 1 + i % 3, CASE WHEN i % 2 = 0 THEN 3 END, CASE WHEN i % 2 = 1 THEN 9 END, 1, "
        "10 + i % 5, 1, 46300 + i / 40.0, 46400 + i % 90, 46407 + i % 90, 1 + i % 6 FROM n;" +
        N +
        "INSERT INTO vko_orderbookstate (OrderBookId, IsConfirmed, IsAvoided, IsSentToSupplier, ExtStatusValue, CreatorName, "
        "IsOnContract) SELECT 200000 + i, i % 2, 0, 0, 0, 'Администратор', 1 FROM n;" +
        N +
        "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, IsCustomer) "
        "SELECT 300000 + i, 200000 + i, 'Турист ' || i, 1 FROM n;" +
        N +
        "INSERT INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, TourPointId, HotelId, "
        "RoomCategoryId, BeginDate, EndDate, OrderAmount) SELECT 400000 + i, 200000 + i, 1, 40, 0, 1, 1 + i % 3, 11, "
        "46400 + i % 90, 46407 + i % 90, 1 FROM n WHERE i % 3 = 0;"
        "COMMIT;");
  }
};

struct TWorld {
  TListDatabase Db;
  TLoadServer Server;
  double RssBefore = 0;
  explicit TWorld(int64_t Books) : Db(Books), Server(VOYA_BENCH_BINARY_DIR, Db.Base.File, 8, Cpus()) {}
};

TWorld& World(int64_t Books) {
  static std::map<int64_t, std::unique_ptr<TWorld>> Worlds;
  auto& W = Worlds[Books];
  if (!W) {
    Worlds.clear();  // one program at a time
    Worlds[Books] = std::make_unique<TWorld>(Books);
  }
  return *Worlds[Books];
}

void BM_OrderBookListOverSocket(benchmark::State& State) {
  const int64_t Books = State.range(0);
  TWorld& W = World(Books);
  TLoadSession Session(W.Server.Port, 0, "admin");
  W.RssBefore = RssMb(W.Server.Pid);
  double List = 0, Plain = 0;
  int64_t Rows = 0;
  for (auto _ : State) {
    auto D = Session.DataSet("vko_OrderBook_View");
    D->Params().CreateParam(ftString, "DocNumbers", ptInput).SetValue(Variant("1-999999"));
    D->Params().CreateParam(ftBoolean, "IncludeAvoided", ptInput).SetValue(Variant(true));
    const auto T0 = TClock::now();
    D->Open();
    const auto T1 = TClock::now();
    Rows = D->RecordCount();
    const Variant Packet = D->Data();
    const auto T2 = TClock::now();
    TpulClientDataSet Peer;
    Peer.SetData(Packet);
    benchmark::DoNotOptimize(Peer.RecordCount());
    const auto T3 = TClock::now();
    List += Ms(T1 - T0);
    Plain += Ms(T3 - T2);
  }
  const double N = double(State.iterations());
  State.counters["rows"] = double(Rows);
  State.counters["list_ms"] = List / N;
  State.counters["plain_ms"] = Plain / N;
  State.counters["server_and_wire_ms"] = (List - Plain) / N;
  State.counters["list_over_plain"] = Plain > 0 ? List / Plain : 0;
  const double Rss = RssMb(W.Server.Pid);
  State.counters["server_rss_mb"] = Rss;
  State.counters["server_kb_per_book"] = (Rss - W.RssBefore) * 1024 / double(Books);
}

void BM_OrderBookListInProcess(benchmark::State& State) {
  const int64_t Books = State.range(0);
  TListDatabase Db(Books);
  TAppServerOptions O;
  O.DatabaseFile = Db.Base.File;
  O.AdminPassword = LoadPassword;
  TAppServer Server(O);
  double Read = 0;
  int64_t Rows = 0;
  for (auto _ : State) {
    Variant P = VarArrayOf({VarArrayOf({Variant("DocNumbers"), Variant("1-999999")}),
                            VarArrayOf({Variant("IncludeAvoided"), Variant(true)})});
    int32_t Recs = 0;
    const auto T0 = TClock::now();
    const Variant Packet = Server.GetRecords("vko_OrderBook_View", -1, Recs, 0, P, nullptr);
    Read += Ms(TClock::now() - T0);
    TpulClientDataSet Check;
    Check.SetData(Packet);
    Rows = Check.RecordCount();
  }
  State.counters["rows"] = double(Rows);
  State.counters["server_ms"] = Read / double(State.iterations());
}

}  // namespace

BENCHMARK(BM_OrderBookListOverSocket)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderBookListInProcess)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
