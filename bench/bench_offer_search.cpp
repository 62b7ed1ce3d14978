// The offer search over 200 hotels × 60 nights for two adults and a child on the stand-in: the
// start call that answers the first portion, the whole job polled to its last portion, and the
// client's merge of every portion into the per-room-category summary. Counters: "first_ms" (the
// first portion), "job_ms" (start to the last portion), "merge_share" (the client's merge over the
// whole), "job_ms_per_1000_offers" (the same for every size when the search is linear). The goals:
// the first portion under 500 ms, everything under 2 s (90 000 offers under 3 s), the merge under 10 %.
// links: availability_ui appserverlib connection session_testing
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulDispatchAppServer.h"
#include "protocol/protCheck.h"
#include "runtime/pulVariants.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/vkoOfferSearch.h"
#include "protocol/protAvailability.h"

namespace {

namespace PA = protAvailability;
constexpr int32_t Hotels = 200;
constexpr double June1 = 46539;

struct TBench {
  // MostOffers: the server's cap on one search's offers (0: its default).
  size_t MostOffers;
  TFrontServer S{"bench_offers", [this](TAppServerOptions& O) {
                   if (MostOffers) O.MaxOffersPerSearch = MostOffers;
                 }};
  std::unique_ptr<TFrontClient> Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  explicit TBench(size_t Most) : MostOffers(Most) {
    auto& Db = S.Server->Database();
    Db.Begin();
    // 200 hotels, each with a contract over the summer, a free-arrival timetable, a quota of two room
    // categories, its set and a price: generated in SQL from a counter.
    Db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
        "INSERT INTO vkc_hotel (id, name, city, ShortName, Inactive) SELECT 1000 + i, 'Отель ' || i, 'Сочи', 'Отель ' || i, 0 FROM n",
        {{"count", Variant(Hotels)}});
    Db.Execute("INSERT INTO vkc_hotelroomcategory (Id, HotelId, ShortName, Name) SELECT 10000 + 2 * (id - 1000), id, 'STD', 'Стандарт' "
               "FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelroomcategory (Id, HotelId, ShortName, Name) SELECT 10001 + 2 * (id - 1000), id, 'SUP', 'Улучшенный' "
               "FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelset (Id, HotelId, ShortName, CalendarId) SELECT id, id, 'Сезон', 1 FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelcontract (Id, HotelId, DocNumber, BeginDate, EndDate, HotelSetId, SupplierId) "
               "SELECT id, id, 'Б-' || id, 46500, 46700, id, 40 FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelvisittimetable (Id, HotelContractId, ShortName) SELECT id, id, 'Свободный' FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate) "
               "SELECT id, id, 'Квота', 46500, 46700 FROM vkc_hotel WHERE id > 1000");
    Db.Execute("INSERT INTO vkc_hotelquotaroom (HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, RoomQuantity) "
               "SELECT HotelId, Id, HotelId, 3 + Id % 5 FROM vkc_hotelroomcategory WHERE HotelId > 1000");
    Db.Execute("INSERT INTO vko_demoprice (OrderType, ObjectId, CurrencyId, NominalPrice, SalePrice, PerDay) "
               "SELECT 101, id, 1, 3000 + id % 40 * 100, 4000 + id % 40 * 100, 1 FROM vkc_hotel WHERE id > 1000");
    Db.Commit();
    Client = std::make_unique<TFrontClient>(S, false);
    Client->Open("admin", "s3cret", &Link);
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    Book = std::dynamic_pointer_cast<IrotDispatch>(Client->Server->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
  }
  // A call over the socket front with the session's link data.
  void Call(const TprotCall& C, std::vector<Variant>& Args) {
    Args[0] = WriteLinkData(Link);
    Book->Invoke(C.DispID, Args, protByRefFlags(C));
  }
};

}  // namespace

static void BM_OfferSearch200Hotels60Nights(benchmark::State& State) {
  // Range 0: the server's cap on a search's offers (0: its default, what a user gets; else a cap
  // above the whole summary, the workload of 200 hotels over 60 nights); range 1: the nights
  // beyond 7 searched.
  TBench B(size_t(State.range(0)));
  const std::string Ages = TouristAgeArray(2, {7});
  double First = 0, Job = 0, Merge = 0;
  size_t Offers = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    std::vector<Variant> A(46, Variant::Null());
    A[1] = Variant(true);
    A[14] = VarArrayOfBytes(Ages.data(), Ages.size());
    A[15] = Variant(TDateTime(June1)), A[16] = Variant(TDateTime(June1 + 59));
    A[17] = Variant(7), A[18] = Variant(7 + int32_t(State.range(1)));
    A[40] = Variant(10000), A[41] = Variant(0), A[42] = Variant(-1), A[43] = Variant(), A[44] = Variant(false);
    A[45] = Variant(std::u16string());
    B.Call(PA::OfferSearchStart, A);
    const auto T1 = std::chrono::steady_clock::now();
    TvkoACTSummary Summary;
    TvkoACTLoadedRecords Loaded;
    const TvkoOfferPacketReader Reader = OfferPacketReader();
    std::chrono::steady_clock::duration Merging{};
    auto MergeOne = [&](const Variant& P) {
      const auto M0 = std::chrono::steady_clock::now();
      MergeOfferPacket(Summary, Reader, P, &Loaded);
      Merging += std::chrono::steady_clock::now() - M0;
      Offers += size_t(Reader.RecordCount(P));
    };
    MergeOne(A[43]);
    const int32_t Handle = VarToIntOrZero(A[41]);
    int32_t Index = VarToIntOrZero(A[42]);
    while (Handle != 0 && Index >= 0) {
      std::vector<Variant> P = {Variant(), Variant(Handle), Variant(Index), Variant(), Variant(false)};
      B.Call(PA::OfferSearchPoll, P);
      Index = VarToIntOrZero(P[2]);
      MergeOne(P[3]);
    }
    if (Handle != 0) {
      std::vector<Variant> R = {Variant(), Variant(Handle)};
      B.Call(PA::OfferSearchRelease, R);
    }
    const auto T2 = std::chrono::steady_clock::now();
    First += std::chrono::duration<double, std::milli>(T1 - T0).count();
    Job += std::chrono::duration<double, std::milli>(T2 - T0).count();
    Merge += std::chrono::duration<double, std::milli>(Merging).count();
    benchmark::DoNotOptimize(Summary.Rows().size());
  }
  const double N = double(State.iterations());
  State.counters["first_ms"] = First / N;
  State.counters["job_ms"] = Job / N;
  State.counters["merge_share"] = Job > 0 ? Merge / Job : 0;
  State.counters["offers"] = double(Offers) / N;
  // The whole job's time per thousand offers: the same for every size when the search is linear.
  State.counters["job_ms_per_1000_offers"] = Offers ? Job / (double(Offers) / 1000) : 0;
}
// Range 1: the stays' lengths beyond 7 nights searched (0: 7 nights only; 2: 7 to 9, about three
// times the offers; 3: 7 to 10, four times).
BENCHMARK(BM_OfferSearch200Hotels60Nights)
    ->Args({1000000, 0})
    ->Args({1000000, 2})
    ->Args({1000000, 3})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
