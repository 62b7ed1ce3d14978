// Hotel availability on the stand-in: the hotel reservation board (vko_ReservationBoard_Load: lines of
// hotel quota rooms, their nightly cells with the rooms left and the night's price, the side tables
// of quotas, timetables, stay lengths, check times and stop-sales), the offer search as a job that
// answers its results hotel by hotel in portions, and the bookings of rooms from a reservation-data
// document (a board or offer booking, a pasted document, an availability request).
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "AppServerSql.h"
#include "appserver/AbodeHotelTransfers.h"
#include "appserver/AbodeStayRequest.h"
#include "appserver/DomainAvailabilityRequests.h"
#include "appserver/DomainNewBook.h"
#include "appserver/DomainTransfer.h"
#include "appserver/DomainValues.h"
#include "appserver/AbodeQuotaReservation.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainSaleCheck.h"
#include "appserver/AppServerSession.h"
#include "appserver/OrderBookAccess.h"
#include "appserver/OrderBoxCalls.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"
#include "protocol/protCustomerTypes.h"
#include "protocol/protServiceList.h"
#include "protocol/protVkoReference.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

using domain_values::Param;
using domain_values::Has;
using domain_values::Num;
using domain_values::Int;
using domain_values::LocalNow;

namespace PA = protAvailability;
// An offer whose payment at the hotel is kept from a buyer who is no private person.
constexpr char HiddenOnArrivalPayment[] = "HiddenOnArrivalPayment";

using domain_values::Null;


TAppServerResultSet Table(const TprotDataSet& D) {
  TAppServerResultSet T;
  for (const TprotField& F : D.Fields) T.Columns.push_back({F.Name, ""});
  return T;
}

// A row of a table by column name.
struct TRow {
  TAppServerResultSet& T;
  std::vector<Variant> V;
  explicit TRow(TAppServerResultSet& Table) : T(Table), V(Table.Columns.size(), Variant::Null()) {}
  TRow& Set(const char* Name, const Variant& Value) {
    for (size_t I = 0; I < T.Columns.size(); ++I)
      if (strcasecmp(T.Columns[I].Name.c_str(), Name) == 0) {
        V[I] = Value.IsEmpty() ? Variant::Null() : Value;
        return *this;
      }
    throw Exception(std::string("Нет поля ") + Name);
  }
  void Add() { T.Rows.push_back(std::move(V)); }
};

const TprotDataSet& NestedOf(const TprotDataSet& Root, const char* Name) {
  for (const TprotField& F : Root.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("Нет вложенной таблицы ") + Name);
}

// The tourists' ages of a search: 32-bit little-endian ages, −1 for an adult.
struct TAgeMix {
  int32_t Adults = 0;
  std::vector<int32_t> Children;
};
TAgeMix AgesOf(const Variant& V) {
  TAgeMix Mix;
  std::string Bytes;
  if (VarIsByteArray(V)) {
    auto View = VarByteArrayBytes(V);
    Bytes.assign(View.data(), View.size());
  } else if (VarIsStr(V)) {
    Bytes = V.AsString();
  }
  for (size_t I = 0; I + 4 <= Bytes.size() && I < 4 * 20; I += 4) {
    const auto* B = reinterpret_cast<const unsigned char*>(Bytes.data() + I);
    const int32_t Age = static_cast<int32_t>(B[0] | (B[1] << 8) | (B[2] << 16) | (uint32_t(B[3]) << 24));
    if (Age < 0 || Age >= 18)
      ++Mix.Adults;
    else
      Mix.Children.push_back(Age);
  }
  if (Mix.Adults == 0 && Mix.Children.empty()) Mix.Adults = 2;
  return Mix;
}

// The demo price of one room and night for the age mix: the hotel's price (for two adults) by the
// category's rank in its hotel (+25 % a rank), one adult 80 %, each further adult half, children by
// the age rules.
struct TPrices {
  std::map<int32_t, std::pair<Currency, int32_t>> Hotel;  // price, currency
  std::map<int32_t, int32_t> Rank;                         // room category → rank in its hotel
  std::vector<std::tuple<int32_t, int32_t, int32_t>> AgeRules;
  explicit TPrices(TAppServerDatabase& Db) {
    for (const auto& R : Db.Query("SELECT ObjectId, SalePrice, CurrencyId FROM vko_demoprice WHERE OrderType = 101").Rows)
      Hotel[Int(R[0])] = {R[1].AsCurrency(), Int(R[2])};
    for (const auto& R : Db.Query("SELECT Id, (SELECT count(*) FROM vkc_hotelroomcategory o WHERE o.HotelId = c.HotelId "
                                  "AND o.Id < c.Id) FROM vkc_hotelroomcategory c").Rows)
      Rank[Int(R[0])] = Int(R[1]);
    for (const auto& R : Db.Query("SELECT AgeFrom, AgeTill, SharePercent FROM vko_demoagerule ORDER BY Id").Rows)
      AgeRules.emplace_back(Int(R[0]), Int(R[1]), Int(R[2]));
  }
  bool Night(int32_t HotelId, int32_t Category, const TAgeMix& Mix, Currency& Price, int32_t& CurrencyId) const {
    auto It = Hotel.find(HotelId);
    if (It == Hotel.end()) return false;
    const int64_t Base = It->second.first.Value;
    auto R = Rank.find(Category);
    const int64_t Room = Base * (100 + 25 * (R == Rank.end() ? 0 : R->second)) / 100;
    int64_t Sum = Mix.Adults == 1 ? Room * 80 / 100 : Room + (Mix.Adults > 2 ? Room * (Mix.Adults - 2) / 2 : 0);
    for (int32_t Age : Mix.Children) {
      int32_t Share = 100;
      for (const auto& [From, Till, Percent] : AgeRules)
        if (Age >= From && Age <= Till) {
          Share = Percent;
          break;
        }
      Sum += Room / 2 * Share / 100;
    }
    Price = Currency::FromRaw(Sum / 100 * 100);  // whole kopecks
    CurrencyId = It->second.second;
    return true;
  }
};

// One board line: a room category of a quota in a visit timetable of a hotel's contract.
struct TLine {
  int32_t HotelId = 0, QuotaId = 0, TimetableId = 0, CategoryId = 0, ContractId = 0, HotelSetId = 0, CalendarId = 0;
  int32_t SupplierId = 0, StopSale = 0, Rooms = 0, Fixed = 0, QuotaStopSale = 0, RoomTypeId = 0;
  bool ByRequestAfterStopSale = false, Cleanup = false, QuotaByRequest = false;
  double QuotaBegin = 0, QuotaEnd = 0, ContractDate = 0;
  std::string HotelName, QuotaName, TimetableName, CategoryName, ContractName;
  std::string ProfileClsId;  // the tourist data the contract asks for
  bool OnArrival = false;    // a private guest pays the rooms at the hotel (the contract's rule)
  std::vector<int32_t> Free;  // rooms left per night from the period's first day
  std::vector<int8_t> Stop;   // 0 open, 1 closed, 2 on request, per night
  int32_t BlockId = 0;        // an agency's block of the quota's rooms (0: the quota's own)
  std::string BlockName;
  Variant BlockTitle;         // the block's multi-language name
};

// What a hotel search narrows its hotels and room categories by besides the hotel itself: a place
// (country, region, area or town), hotel types, hotel groups (a hotel's main group or one it is
// listed in), room types and the places of a room (its main places as asked, at least the extra
// places asked). Empty parts restrict nothing.
struct THotelFilter {
  Variant CountryId, RegionId, AreaId, TownId;
  std::set<int32_t> HotelTypes, HotelGroups, RoomTypes;
  int32_t BaseSeats = 0, ExtSeats = 0;  // 0: any
  bool HotelRestricted() const {
    return Has(CountryId) || Has(RegionId) || Has(AreaId) || Has(TownId) || !HotelTypes.empty() || !HotelGroups.empty();
  }
};

std::set<int32_t> IdSet(const Variant& V, const char* Refusal) {
  const std::vector<int32_t> Ids = domain_values::PackedIds(V, Refusal, 10000);
  return {Ids.begin(), Ids.end()};
}

THotelFilter HotelFilterOf(const Variant& Country, const Variant& Region, const Variant& Area, const Variant& Town,
                           const Variant& HotelTypes, const Variant& HotelGroups, const Variant& RoomTypes,
                           const Variant& BaseSeats, const Variant& ExtSeats) {
  THotelFilter F;
  F.CountryId = Country, F.RegionId = Region, F.AreaId = Area, F.TownId = Town;
  F.HotelTypes = IdSet(HotelTypes, "Неверный список типов объектов размещения");
  F.HotelGroups = IdSet(HotelGroups, "Неверный список групп объектов размещения");
  F.RoomTypes = IdSet(RoomTypes, "Неверный список типов номеров");
  F.BaseSeats = Has(BaseSeats) ? std::max(0, Int(BaseSeats)) : 0;
  F.ExtSeats = Has(ExtSeats) ? std::max(0, Int(ExtSeats)) : 0;
  return F;
}

// Whether the hotel lies in the place: its town, or the town's area, region or country.
bool HotelInPlace(TAppServerDatabase& Db, const THotelFilter& F, const Variant& TownId) {
  if (!Has(F.CountryId) && !Has(F.RegionId) && !Has(F.AreaId) && !Has(F.TownId)) return true;
  if (!Has(TownId)) return false;
  // Up the tree from the town: (id, level) to its parent.
  Variant Id = TownId;
  int32_t Level = 4;
  for (int Steps = 0; Steps < 4 && Has(Id); ++Steps) {
    const Variant& Wanted = Level == 1 ? F.CountryId : Level == 2 ? F.RegionId : Level == 3 ? F.AreaId : F.TownId;
    if (Has(Wanted) && Int(Wanted) == Int(Id)) return true;
    const auto Up = Db.Query("SELECT ParentId, ParentLevel FROM vkc_geography WHERE Id = :i AND level = :l",
                             {{"i", Id}, {"l", Variant(Level)}});
    if (Up.Rows.empty()) return false;
    Id = Up.Rows[0][0], Level = Int(Up.Rows[0][1]);
  }
  return false;
}

bool HotelPasses(TAppServerDatabase& Db, const THotelFilter& F, int32_t HotelId, std::map<int32_t, bool>& Known) {
  if (!F.HotelRestricted()) return true;
  if (auto It = Known.find(HotelId); It != Known.end()) return It->second;
  bool Pass = false;
  const auto H = Db.Query("SELECT TownId, TypeId, GroupId FROM vkc_hotel WHERE id = :h", {{"h", Variant(HotelId)}});
  if (!H.Rows.empty()) {
    const auto& R = H.Rows[0];
    Pass = HotelInPlace(Db, F, R[0]) && (F.HotelTypes.empty() || (Has(R[1]) && F.HotelTypes.count(Int(R[1]))));
    if (Pass && !F.HotelGroups.empty()) {
      bool InGroup = Has(R[2]) && F.HotelGroups.count(Int(R[2]));
      for (const auto& G : Db.Query("SELECT GroupId FROM vkc_hotelgroup WHERE HotelId = :h", {{"h", Variant(HotelId)}}).Rows)
        InGroup = InGroup || F.HotelGroups.count(Int(G[0])) > 0;
      Pass = InGroup;
    }
  }
  return Known[HotelId] = Pass;
}

bool RoomCategoryPasses(TAppServerDatabase& Db, const THotelFilter& F, int32_t CategoryId) {
  if (F.RoomTypes.empty() && !F.BaseSeats && !F.ExtSeats) return true;
  const auto R = Db.Query("SELECT RoomTypeId, BaseSeatQuantity, ExtSeatQuantity FROM vkc_hotelroomcategory WHERE Id = :c",
                          {{"c", Variant(CategoryId)}});
  if (R.Rows.empty()) return false;
  const auto& C = R.Rows[0];
  if (!F.RoomTypes.empty() && !(Has(C[0]) && F.RoomTypes.count(Int(C[0])) > 0)) return false;
  if (F.BaseSeats && !(Has(C[1]) && Int(C[1]) == F.BaseSeats)) return false;
  return !F.ExtSeats || (Has(C[2]) && Int(C[2]) >= F.ExtSeats);
}

struct TBoardQuery {
  Variant HotelId, RoomCategoryId, TownId, CountryId;
  std::vector<int32_t> HotelIds;  // the hotels of a search (empty: all)
  bool OnlyListed = false;        // HotelIds restrict even when empty (a tour without hotels)
  THotelFilter Filter;
  double Begin = 0, End = 0;      // whole days, End the last night
};

std::vector<TLine> QueryLines(TAppServerDatabase& Db, const TBoardQuery& Q) {
  std::vector<TLine> Lines;
  // A value the statement compares with (a Null one selects everything).
  auto Bound = [](const Variant& V) { return !V.IsNull() && !V.IsEmpty(); };
  const auto Rows = Db.Query(
      "SELECT h.id, COALESCE(h.ShortName, h.name), q.Id, q.ShortName, t.Id, t.ShortName, r.RoomCategoryId, "
      "COALESCE(rc.Name, rc.ShortName), c.Id, c.HotelSetId, s.CalendarId, c.DocNumber, c.DocDate, c.SupplierId, t.StopSale, "
      "t.ByRequestAfterStopSale, r.RoomQuantity, t.FixedDuration, t.CleanupDay, q.BeginDate, q.EndDate, q.StopSalePeriod, "
      "q.ByRequestAfterStopSale, c.TouristProfileClsId, c.OnArrivalPayment, rc.RoomTypeId FROM vkc_hotelquotaroom r JOIN vkc_hotelquota q ON q.Id = r.HotelQuotaId "
      "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId JOIN vkc_hotel h ON h.id = c.HotelId "
      "JOIN vkc_hotelvisittimetable t ON t.Id = r.HotelVisitTimetableId "
      "LEFT JOIN vkc_hotelroomcategory rc ON rc.Id = r.RoomCategoryId LEFT JOIN vkc_hotelset s ON s.Id = c.HotelSetId "
      "WHERE h.Inactive = 0" +
          // Only the conditions given: a hotel's lines are found by its contracts, not by reading every hotel's.
          std::string(Bound(Q.HotelId) ? " AND h.id = :H AND c.HotelId = :H" : "") +
          (Bound(Q.RoomCategoryId) ? " AND r.RoomCategoryId = :R" : "") + (Bound(Q.TownId) ? " AND h.TownId = :T" : "") +
          " AND q.EndDate >= :B AND q.BeginDate <= :E ORDER BY h.id, q.Id, t.Id, r.RoomCategoryId",
      {{"H", Q.HotelId}, {"R", Q.RoomCategoryId}, {"T", Q.TownId}, {"B", Variant(Q.Begin)}, {"E", Variant(Q.End + 1)}});
  const std::set<int32_t> Only(Q.HotelIds.begin(), Q.HotelIds.end());
  if (Q.OnlyListed && Only.empty()) return Lines;
  std::map<int32_t, bool> Passed;
  const size_t Days = static_cast<size_t>(Q.End - Q.Begin + 1);
  for (const auto& R : Rows.Rows) {
    TLine L;
    L.HotelId = Int(R[0]);
    if ((Q.OnlyListed || !Only.empty()) && !Only.count(L.HotelId)) continue;
    if (!HotelPasses(Db, Q.Filter, L.HotelId, Passed) || !RoomCategoryPasses(Db, Q.Filter, Int(R[6]))) continue;
    L.HotelName = VarToTextDef(R[1], ""), L.QuotaId = Int(R[2]), L.QuotaName = VarToTextDef(R[3], "");
    L.TimetableId = Int(R[4]), L.TimetableName = VarToTextDef(R[5], ""), L.CategoryId = Int(R[6]);
    L.CategoryName = VarToTextDef(R[7], ""), L.ContractId = Int(R[8]), L.HotelSetId = Int(R[9]), L.CalendarId = Int(R[10]);
    L.ContractName = VarToTextDef(R[11], ""), L.ContractDate = Num(R[12]), L.SupplierId = Int(R[13]);
    L.StopSale = Int(R[14]), L.ByRequestAfterStopSale = Int(R[15]) != 0, L.Rooms = Int(R[16]), L.Fixed = Int(R[17]);
    L.Cleanup = Int(R[18]) != 0, L.QuotaBegin = Num(R[19]), L.QuotaEnd = Num(R[20]), L.QuotaStopSale = Int(R[21]);
    L.QuotaByRequest = Int(R[22]) != 0, L.ProfileClsId = VarToTextDef(R[23], "");
    L.OnArrival = Int(R[24]) != 0, L.RoomTypeId = Int(R[25]);
    L.Free.assign(Days, 0);
    L.Stop.assign(Days, 0);
    for (size_t D = 0; D < Days; ++D) {
      const double Day = Q.Begin + double(D);
      if (Day >= L.QuotaBegin && Day <= L.QuotaEnd) L.Free[D] = L.Rooms;
    }
    Lines.push_back(std::move(L));
  }
  if (Lines.empty()) return Lines;
  // Rooms booked from the quotas (bookings, orders of books, held board bookings) over the period.
  std::map<std::pair<int32_t, int32_t>, std::vector<TLine*>> ByQuota;
  for (TLine& L : Lines) ByQuota[{L.QuotaId, L.CategoryId}].push_back(&L);
  auto Subtract = [&](const TAppServerResultSet& Booked) {
    for (const auto& B : Booked.Rows) {
      auto It = ByQuota.find({Int(B[0]), Int(B[1])});
      if (It == ByQuota.end()) continue;
      for (TLine* L : It->second)
        for (double Day = std::max(Num(B[2]), Q.Begin); Day < Num(B[3]) && Day <= Q.End; Day += 1)
          L->Free[size_t(Day - Q.Begin)] -= Int(B[4]);
    }
  };
  std::vector<TAppServerParam> Period = {{"B", Variant(Q.Begin)}, {"E", Variant(Q.End + 1)}};
  // The lines' own quotas, when they are few (a hotel's), so that only their bookings are read.
  std::string OfQuotas;
  {
    std::set<int32_t> Quotas;
    for (const TLine& L : Lines) Quotas.insert(L.QuotaId);
    if (Quotas.size() <= 200) {
      for (const int32_t Id : Quotas) {
        const std::string Name = "q" + std::to_string(Period.size());
        OfQuotas += (OfQuotas.empty() ? "" : ", ") + (":" + Name);
        Period.push_back({Name, Variant(Id)});
      }
      OfQuotas = " AND HotelQuotaId IN (" + OfQuotas + ")";
    }
  }
  Subtract(Db.Query("SELECT HotelQuotaId, RoomCategoryId, BeginDay, EndDay, Rooms FROM (" + QuotaRoomsTakenSql() +
                    ") WHERE EndDay > :B AND BeginDay < :E" + OfQuotas, Period));
  for (const auto& S : Db.Query("SELECT HotelQuotaId, RoomCategoryId, BeginDate, EndDate, ByRequest FROM vkc_hotelquotastopsale "
                                "WHERE EndDate >= :B AND BeginDate <= :E" + OfQuotas, Period).Rows)
    for (TLine& L : Lines) {
      if (L.QuotaId != Int(S[0]) || (!S[1].IsNull() && Int(S[1]) != L.CategoryId)) continue;
      for (double Day = std::max(Num(S[2]), Q.Begin); Day <= Num(S[3]) && Day <= Q.End; Day += 1)
        L.Stop[size_t(Day - Q.Begin)] = Int(S[4]) != 0 ? 2 : 1;
    }
  for (TLine& L : Lines)
    for (auto& F : L.Free) F = std::max(0, F);
  return Lines;
}

// ---- the board ----------------------------------------------------------------------------------

// The lines of an agency's own blocks (WithNetwork: and of the blocks other agencies of its network
// share with it): a line per block of a quota's room category, its rooms those of the block not yet
// booked in it, as far as the quota has them left. Free counts from the day Begin, as the lines' do.
std::vector<TLine> BlockLines(TAppServerDatabase& Db, const std::vector<TLine>& Lines, const Variant& Touragency, double Begin,
                              bool WithNetwork = false) {
  std::vector<TLine> Blocks;
  if (!Has(Touragency)) return Blocks;
  const auto Rows = Db.Query("SELECT Id, HotelQuotaId, RoomCategoryId, ShortName, RoomQuantity, Name_multilanguage "
                             "FROM vko_touragencyabodeblock WHERE TouragencyId = :a OR (:n <> 0 AND TouragencyNetworkId IN ("
                             + std::string(NetworksOfTouragencySql()) + ")) ORDER BY Id",
                             {{"a", Touragency}, {"n", Variant(int32_t(WithNetwork ? 1 : 0))}});
  for (const TLine& L : Lines)
    for (const auto& B : Rows.Rows) {
      if (Int(B[1]) != L.QuotaId || Int(B[2]) != L.CategoryId) continue;
      TLine Block = L;
      Block.BlockId = Int(B[0]), Block.BlockName = VarToTextDef(B[3], ""), Block.Rooms = Int(B[4]), Block.BlockTitle = B[5];
      const std::vector<int32_t> Left = BlockRoomsLeft(Db, Block.BlockId, Block.Rooms, Begin, Block.Free.size());
      for (size_t I = 0; I < Block.Free.size(); ++I) Block.Free[I] = std::max(0, std::min(Block.Free[I], Left[I]));
      Blocks.push_back(std::move(Block));
    }
  return Blocks;
}

// The hotels of a tour's accommodation points (of one point when given) with the points' directions;
// without a tour every hotel under a contract, with the direction of a tour that sells it.
TAppServerResultSet TourHotels(TAppServerDatabase& Db, const Variant& TourId, const Variant& TourPointId) {
  return Db.Query(
      "SELECT DISTINCT COALESCE(s.HotelId, p.HotelId), p.DirectionId FROM vkc_tourpoint p "
      "LEFT JOIN vkc_tourservice s ON s.TourPointId = p.Id "
      "WHERE p.TourId = :t AND p.ServiceTypeId = 1 AND p.Inactive = 0 AND (:p IS NULL OR p.Id = :p) "
      "AND COALESCE(s.HotelId, p.HotelId) IS NOT NULL ORDER BY 1, 2",
      {{"t", TourId}, {"p", TourPointId}});
}

void AddHotelActions(TAppServerDatabase& Db, const std::vector<int32_t>& Categories, const Variant& Begin, const Variant& End,
                     TAppServerResultSet& Rows);

Variant ReadBoard(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
  std::lock_guard Guard(Db.Lock());
  const TprotDataSet& Root = PA::vko_ReservationBoard_Load.Rows;
  namespace B = PA::Board;
  TAppServerResultSet Top = Table(Root);
  std::map<std::string, TAppServerResultSet> N;
  for (const char* Name : {B::RBlines, B::RBcells, B::RBquotas, B::RBvisittimetables, B::RBblockgroups, B::RBvisitdurations,
                           B::RBhotelsetoptions, B::RBhotelroomnumbers, B::RBstopsaleperiods, B::RBmaster, B::RBactions})
    N[Name] = Table(NestedOf(Root, Name));
  auto Write = [&] {
    return WriteProviderPacket(FieldsOf(Root), "", Top, [&](const TAppServerField& F, const TAppServerResultSet&, size_t) {
      auto It = N.find(F.Name);
      return It == N.end() ? TAppServerResultSet{} : It->second;
    });
  };
  TBoardQuery Q;
  Q.HotelId = Param(Params, "HotelId"), Q.RoomCategoryId = Param(Params, "RoomCategoryId"), Q.TownId = Param(Params, "TownId");
  Q.Filter = HotelFilterOf(Param(Params, "CountryId"), Param(Params, "RegionId"), Param(Params, "AreaId"), Q.TownId,
                           Param(Params, "HotelTypeIdList"), Param(Params, "GroupHotelIdList"), Param(Params, "RoomTypeIdList"),
                           Param(Params, "BaseSeatQuantity"), Param(Params, "ExtSeatQuantity"));
  // A tour's board holds the hotels it sells accommodation in (at its tour point when one is given).
  if (const Variant Tour = Param(Params, "TourId"); Has(Tour)) {
    Q.OnlyListed = true;
    for (const auto& R : TourHotels(Db, Tour, Param(Params, "TourPointId")).Rows) Q.HotelIds.push_back(Int(R[0]));
  }
  const Variant BeginParam = Param(Params, "BoardBeginDate"), EndParam = Param(Params, "BoardEndDate");
  TRow(Top).Set("Id", Variant(1)).Add();
  if (!Has(BeginParam) || !Has(EndParam)) return Write();
  Q.Begin = std::floor(Num(BeginParam)), Q.End = std::floor(Num(EndParam));
  if (Q.End < Q.Begin) return Write();
  if (Q.End - Q.Begin > 126)
    throw Exception("Период шахматки слишком велик: не более 120 дней с дополнительными днями (vko_ReservationBoard_PeriodTooLong)");
  const TAgeMix Mix = AgesOf(Param(Params, "TouristAgeArray"));
  const bool NoZero = VarToBoolOrFalse(Param(Params, "NoZero"));
  const TPrices Prices(Db);
  std::vector<TLine> Lines = QueryLines(Db, Q);
  // Only an agency's own blocks: an agency user's are always its own agency's. Asked for, the blocks
  // its network's agencies share join them.
  const bool NetworkBlocks = VarToBoolOrFalse(Param(Params, "WithNetworkBlocks"));
  if (VarToBoolOrFalse(Param(Params, "BlocksOnly"))) {
    Lines = BlockLines(Db, Lines, Session && Session->PartnerId > 0 ? Variant(static_cast<long long>(Session->PartnerId))
                                                                    : Param(Params, "TouragencyId"), Q.Begin, NetworkBlocks);
  } else if (const Variant Agency = Param(Params, "TouragencyId"); Has(Agency) && !(Session && Session->PartnerId > 0)) {
    // The operator's board for an agency's book also sells the agency's own blocks of its quotas,
    // each a line after the quotas' (its block group the one an order may be booked in).
    std::vector<TLine> Blocks = BlockLines(Db, Lines, Agency, Q.Begin, NetworkBlocks);
    Lines.insert(Lines.end(), std::make_move_iterator(Blocks.begin()), std::make_move_iterator(Blocks.end()));
  }
  if (Lines.size() > 2000) throw Exception("Слишком много строк шахматки: уточните параметры поиска");
  const double Now = LocalNow();
  int32_t LineId = 0, CellId = 0, StopId = 0;
  std::set<int32_t> Quotas, Timetables, Sets, Hotels, BlockGroups, Categories;
  // The board's room categories in the order met: their hotel, lines, rooms free at most on a night,
  // nights on request, nightly prices and payment at the hotel.
  struct TCategory {
    int32_t HotelId = 0, Lines = 0, MostFree = 0;
    int32_t QuotaId = 0, ContractId = 0;  // of the cheapest line (the first while none is priced)
    std::string HotelName;
    bool ByRequest = false, Priced = false, OnArrival = false;
    Currency MinNight, MaxNight;
  };
  std::vector<int32_t> CategoryOrder;
  std::map<int32_t, TCategory> Masters;
  for (const TLine& L : Lines) {
    Currency Night;
    int32_t CurrencyId = 0;
    const bool Priced = Prices.Night(L.HotelId, L.CategoryId, Mix, Night, CurrencyId);
    int32_t Total = 0;
    for (int32_t F : L.Free) Total += F;
    if (NoZero && Total == 0) continue;
    ++LineId;
    if (!Masters.count(L.CategoryId)) CategoryOrder.push_back(L.CategoryId);
    TCategory& M = Masters[L.CategoryId];
    M.HotelId = L.HotelId, M.HotelName = L.HotelName, ++M.Lines, M.OnArrival = M.OnArrival || L.OnArrival;
    if (M.Lines == 1 || (Priced && (!M.Priced || Night < M.MinNight))) M.QuotaId = L.QuotaId, M.ContractId = L.ContractId;
    for (size_t D = 0; D < L.Free.size(); ++D) {
      if (L.Stop[D] == 2) M.ByRequest = true;
      if (!L.Stop[D]) M.MostFree = std::max(M.MostFree, L.Free[D]);
    }
    if (Priced) {
      M.MinNight = M.Priced ? std::min(M.MinNight, Night) : Night;
      M.MaxNight = M.Priced ? std::max(M.MaxNight, Night) : Night;
      M.Priced = true;
    }
    TRow(N[B::RBlines]).Set("Id", Variant(LineId)).Set("RoomCategoryId", Variant(L.CategoryId))
        .Set("HotelQuotaId", Variant(L.QuotaId)).Set("HotelVisitTimetableId", Variant(L.TimetableId))
        .Set("HotelSetId", Variant(L.HotelSetId)).Set("HotelId", Variant(L.HotelId)).Set("HotelName", Variant(L.HotelName))
        .Set("HotelContractId", Variant(L.ContractId)).Set("HotelContractName", Variant(L.ContractName))
        .Set("HotelContractDate", Variant(TDateTime(L.ContractDate))).Set("OnArrivalPayment", Variant(L.OnArrival))
        .Set("SupplierId", Variant(L.SupplierId)).Set("CalendarId", L.CalendarId ? Variant(L.CalendarId) : Null())
        .Set("NowDatetime", Variant(TDateTime(Now))).Set("StopSale", Variant(L.StopSale))
        .Set("ByRequestAfterStopSale", Variant(L.ByRequestAfterStopSale)).Set("RoomCategoryName", Variant(L.CategoryName))
        .Set("QuotaName", Variant(L.QuotaName)).Set("TimetableName", Variant(L.TimetableName))
        .Set("HotelRsrvPartnerBlockId", L.BlockId ? Variant(L.BlockId) : Null())
        .Set("TouragencyAbodeBlockId", L.BlockId ? Variant(L.BlockId) : Null())
        .Set("GroupBlockId", L.BlockId ? Variant(L.BlockId) : Null())
        .Set("GroupBlockShortName", L.BlockId ? Variant(L.BlockName) : Null()).Add();
    if (L.BlockId && !BlockGroups.count(L.BlockId)) {
      BlockGroups.insert(L.BlockId);
      // Readable texts: the packet writer packs a multi-language field's text itself.
      TRow(N[B::RBblockgroups]).Set("GroupBlockId", Variant(L.BlockId)).Set("TouragencyAbodeBlockGroupId", Variant(L.BlockId))
          .Set("shortname", Variant(L.BlockName)).Set("Name_multilanguage", L.BlockTitle).Add();
    }
    // Cells: a night each, or the fixed stays of the timetable (with a cleanup day after each).
    const int32_t Length = L.Fixed > 0 ? L.Fixed : 1, Step = L.Fixed > 0 ? L.Fixed + (L.Cleanup ? 2 : 0) : 1;
    const double First = std::max(Q.Begin, std::floor(L.QuotaBegin));
    for (double Day = First; Day + Length <= std::min(Q.End, L.QuotaEnd) + 1; Day += Step) {
      int32_t Rooms = INT32_MAX;
      int8_t Stop = 0;
      for (int32_t D = 0; D < Length; ++D) {
        const size_t I = size_t(Day - Q.Begin) + size_t(D);
        Rooms = std::min(Rooms, L.Free[I]);
        Stop = std::max(Stop, L.Stop[I]);
      }
      const bool ByRequest = Stop == 2;
      if (Stop) Rooms = 0;
      TRow C(N[B::RBcells]);
      C.Set("Id", Variant(++CellId)).Set("FirstLevelId", Variant(LineId)).Set("BeginDate", Variant(TDateTime(Day)))
          .Set("EndDate", Variant(TDateTime(Day + Length))).Set("CleanupDay", Variant(L.Fixed > 0 && L.Cleanup))
          .Set("RoomQuantity", Variant(Rooms)).Set("CanByRequest", Variant(ByRequest ? 1 : 0))
          .Set("QuotaQuantity", Variant(L.Rooms)).Set("StopSalePeriod", Variant(L.QuotaStopSale))
          .Set("ByRequestAfterStopSale", Variant(L.QuotaByRequest)).Set("PriceStatus", Variant(Priced ? 0 : 11));
      if (Priced) {
        const Currency Stay = Currency::FromRaw(Night.Value * Length);
        C.Set("MinPrice", Variant(Stay)).Set("MaxPrice", Variant(Stay));
      }
      C.Add();
    }
    // Closed nights as periods: from the first closed night to the check-out day after the last.
    for (size_t D = 0; D < L.Stop.size();) {
      if (L.Stop[D] != 1) {
        ++D;
        continue;
      }
      size_t E = D;
      while (E + 1 < L.Stop.size() && L.Stop[E + 1] == 1) ++E;
      TRow(N[B::RBstopsaleperiods]).Set("Id", Variant(++StopId)).Set("FirstLevelId", Variant(LineId))
          .Set("BeginDate", Variant(TDateTime(Q.Begin + double(D)))).Set("EndDate", Variant(TDateTime(Q.Begin + double(E) + 1))).Add();
      D = E + 1;
    }
    Quotas.insert(L.QuotaId), Timetables.insert(L.TimetableId), Sets.insert(L.HotelSetId), Hotels.insert(L.HotelId);
    Categories.insert(L.CategoryId);
  }
  // The special conditions of the board's room categories that run in its period.
  AddHotelActions(Db, {Categories.begin(), Categories.end()}, Variant(Q.Begin), Variant(Q.End), N[B::RBactions]);
  auto IdList = [](const std::set<int32_t>& S) {
    std::string T = "-1";
    for (int32_t I : S) T += "," + std::to_string(I);
    return T;
  };
  // The ids are our own integers: the lists are built from them, never from the request.
  for (const auto& R : Db.Query("SELECT q.Id, q.ShortName, COALESCE(q.Name_multilanguage, q.ShortName), q.Description_multilanguage, "
                                "c.DocNumber FROM vkc_hotelquota q JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
                                "WHERE q.Id IN (" + IdList(Quotas) + ")").Rows)
    TRow(N[B::RBquotas]).Set("HotelQuotaId", R[0]).Set("HotelQuotaShortName", R[1])
        // Readable texts: the packet writer packs a multi-language field's text itself.
        .Set("Name_multilanguage", R[2]).Set("Description_multilanguage", R[3])
        .Set("ExternalOwned", Variant(false)).Set("DocNumber", R[4]).Add();
  for (const auto& R : Db.Query("SELECT Id, ShortName, Name_multilanguage, Description_multilanguage FROM vkc_hotelvisittimetable "
                                "WHERE Id IN (" + IdList(Timetables) + ")").Rows)
    // Readable texts, packed once by the packet writer (packed here too, they came out as garbage).
    TRow(N[B::RBvisittimetables]).Set("HotelVisitTimetableId", R[0]).Set("ShortName", R[1])
        .Set("Name_MultiLanguage", R[2]).Set("ExternalOwned", Variant(false))
        .Set("Description_multilanguage", R[3]).Add();
  for (const auto& R : Db.Query("SELECT Id, HotelVisitTimetableId, BeginDate, EndDate, MaxDuration, ExtDuration, VisitDurations, "
                                "CreationTime FROM vkc_hotelvisitduration WHERE HotelVisitTimetableId IN (" + IdList(Timetables) + ")").Rows)
    TRow(N[B::RBvisitdurations]).Set("Id", R[0]).Set("HotelVisitTimetableId", R[1]).Set("BeginDate", R[2]).Set("EndDate", R[3])
        .Set("MaxDuration", R[4]).Set("ExtDuration", R[5]).Set("VisitDurations", R[6]).Set("CreationTime", R[7]).Add();
  for (const auto& R : Db.Query("SELECT Id, HotelSetId, DateGridId, BeginDate, EndDate, CalendarId, CheckInTime, CheckOutTime "
                                "FROM vkc_hotelsetoption WHERE HotelSetId IN (" + IdList(Sets) + ")").Rows)
    TRow(N[B::RBhotelsetoptions]).Set("Id", R[0]).Set("HotelSetId", R[1]).Set("DateGridId", R[2]).Set("BeginDate", R[3])
        .Set("EndDate", R[4]).Set("CalendarId", R[5]).Set("CheckInTime", R[6]).Set("CheckOutTime", R[7]).Add();
  int32_t MasterId = 0;
  for (int32_t Category : CategoryOrder) {
    const TCategory& M = Masters[Category];
    const int32_t Level = M.MostFree >= 3 ? 3 : M.MostFree >= 1 ? 2 : M.ByRequest ? 1 : 0;
    TRow R(N[B::RBmaster]);
    R.Set("Id", Variant(++MasterId)).Set("HotelId", Variant(M.HotelId)).Set("HotelName", Variant(M.HotelName))
        .Set("LineCount", Variant(M.Lines)).Set("RoomCategoryId", Variant(Category)).Set("QuantityValue", Variant(Level))
        .Set("PriceStatus", Variant(M.Priced ? 0 : 2)).Set("OnArrivalPayment", Variant(M.OnArrival));
    if (M.Priced) R.Set("MinPrice", Variant(M.MinNight)).Set("MaxPrice", Variant(M.MaxNight));
    // The tariffs behind the cheapest line: the sale tariff of its quota for the customer's
    // organisation, the supplier's initial tariff of its contract, the hotel's own sale tariff.
    R.Set("SaleTariffId", HotelQuotaSaleTariffId(Db, M.QuotaId, Param(Params, "CustomerOrgId")));
    for (const auto& T : Db.Query("SELECT InitialTariffId FROM vkc_hotelcontract WHERE Id = :c", {{"c", Variant(M.ContractId)}}).Rows)
      R.Set("InitialTariffId", T[0]);
    for (const auto& T : Db.Query("SELECT Id FROM vko_demotariff WHERE TariffType = 6 AND HotelId = :h AND Inactive = 0 "
                                  "ORDER BY Id LIMIT 1", {{"h", Variant(M.HotelId)}}).Rows)
      R.Set("TariffId", T[0]);
    R.Add();
  }
  return Write();
}

// ---- the offer search ---------------------------------------------------------------------------

struct TSearch {
  TBoardQuery Board;
  TAgeMix Mix;
  int32_t MinNights = 7, MaxNights = 7;
  Variant PriceFrom, PriceTill;
  // The discount of the promo action the search was asked for (none: no action, or none in work).
  std::optional<double> PromoPercent;
  // A search within an agency's block (0: none): its offers are the block's, for that agency only.
  int32_t BlockId = 0;
  Variant Touragency = Variant::Null();
  // A private person's search (customer type 3): he pays at the hotel where its contract says so;
  // another buyer's offer of such a hotel keeps that hidden.
  bool PrivatePerson = false;
};

struct TJob {
  int32_t SessionId = 0;
  const TAppServer* Server = nullptr;
  TSearch Search;
  std::vector<int32_t> Hotels;  // the hotels to search, a portion's worth at a time
  size_t Next = 0;
  int32_t Index = 0;
  int32_t MaxOffers = 10000;  // a portion's size in offers
  int32_t Delivered = 0;      // offers answered so far, of every portion
  double LastUse = 0;
};

std::mutex& JobsLock() {
  static std::mutex M;
  return M;
}
std::map<int32_t, TJob>& Jobs() {
  static std::map<int32_t, TJob> J;
  return J;
}
int32_t& LastHandle() {
  static int32_t H = 0;
  return H;
}

constexpr size_t HotelsPerPortion = 20;
// The most offers one search answers (the server's option): a search wider than that stops there,
// and its last portion tells the client how many it got, so the user narrows the search rather
// than wade through them.
size_t MaxOffersPerSearch(const TJob& Job) {
  return Job.Server ? Job.Server->Options().MaxOffersPerSearch : TAppServerOptions().MaxOffersPerSearch;
}
constexpr size_t JobsPerSession = 4;

// The line names the room placing the offer was found for when there is one (0: none).
std::string Line(const TLine& L, double Begin, int32_t Nights, const TAgeMix& Mix, int32_t RoomPlacingId) {
  std::string Bytes = "ABODE|" + std::to_string(L.HotelId) + "|" + std::to_string(L.QuotaId) + "|" +
                      std::to_string(L.TimetableId) + "|" + std::to_string(L.CategoryId) + "|" + std::to_string(int32_t(Begin)) +
                      "|" + std::to_string(Nights) + "|" + std::to_string(Mix.Adults) + "|" + std::to_string(Mix.Children.size());
  if (RoomPlacingId > 0 || L.BlockId > 0) Bytes += "|" + std::to_string(RoomPlacingId);
  if (L.BlockId > 0) Bytes += "|" + std::to_string(L.BlockId);
  return Bytes;
}

// The room placing the searched tourists take in a room of the category: of the placings the set
// lists for it, the smallest whose places seat them all (the grown-ups on main places), else the
// largest; 0 when the set lists none.
int32_t MixRoomPlacing(TAppServerDatabase& Db, int32_t HotelSetId, int32_t CategoryId, const TAgeMix& Mix) {
  const auto Rows = Db.Query(
      "SELECT l.RoomPlacingId, COALESCE(SUM(CASE WHEN t.IsAdditional = 0 THEN t.Quantity END), 0), COALESCE(SUM(t.Quantity), 0) "
      "FROM vkc_hsroomplacinglist l LEFT JOIN vkc_roomtouristplacing t ON t.RoomPlacingId = l.RoomPlacingId "
      "WHERE l.HotelSetId = :s AND l.HotelRoomCategoryId = :c GROUP BY l.RoomPlacingId ORDER BY l.RoomPlacingId",
      {{"s", Variant(HotelSetId)}, {"c", Variant(CategoryId)}});
  const int32_t Tourists = Mix.Adults + int32_t(Mix.Children.size());
  int32_t Best = 0, BestPlaces = 0;
  bool BestSeatsAll = false;
  for (const auto& R : Rows.Rows) {
    const int32_t Main = Int(R[1]), All = Int(R[2]);
    const bool SeatsAll = Main >= Mix.Adults && All >= Tourists;
    if (SeatsAll ? (!BestSeatsAll || All < BestPlaces) : (!BestSeatsAll && (Best == 0 || All > BestPlaces)))
      Best = Int(R[0]), BestPlaces = All, BestSeatsAll = SeatsAll;
  }
  return Best;
}

// The places of an offer's room and the services their tourists take with the stay, as a portion
// writes them: an offer row's vkc_ACTOfferPlace column holds the index of its places here, a place
// row's vkc_ACTOfferTouristService column the index of its services.
struct TOfferPlaceRows {
  std::vector<TAppServerResultSet> Places, Services, Packets;
  TAppServerNestedRows Nested() const {
    return [this](const TAppServerField& F, const TAppServerResultSet& Master, size_t Row) {
      for (size_t C = 0; C < Master.Columns.size(); ++C) {
        if (strcasecmp(Master.Columns[C].Name.c_str(), F.Name.c_str()) != 0) continue;
        const Variant& At = Master.Rows[Row][C];
        if (At.IsNull() || At.IsEmpty()) break;
        const auto& From = strcasecmp(F.Name.c_str(), PA::Offer::vkc_ACTOfferPlace) == 0    ? Places
                           : strcasecmp(F.Name.c_str(), PA::Field::vkc_ACTOfferPacket) == 0 ? Packets
                                                                                            : Services;
        const size_t I = size_t(Int(At));
        return I < From.size() ? From[I] : TAppServerResultSet{};
      }
      return TAppServerResultSet{};
    };
  }
};

// What a room placing of a hotel set gives an offer, read once a line: the places by tourist type,
// the set's necessary packets a tourist takes for the whole stay, and the services a tourist takes
// with the stay: those of the set's necessary packets (in the room's price) and the set's necessary
// and prior-ordered services (ordered beside the room); packets and services each for the tourist
// types their limits name (none: every type).
struct TPlacingTemplate {
  struct TPlace {
    int32_t TouristTypeId = 0, Quantity = 0;
    bool IsAdditional = false;
  };
  struct TService {
    int32_t ServiceId = 0;
    bool Additional = false, PerDay = false;
    Variant MaxGroup, ProfileClsid, Sale;  // Sale: the price of one (a day's) service, Null: none
    std::set<int32_t> Types;
  };
  struct TPacket {
    int32_t AbodePacketId = 0;
    std::set<int32_t> Types;
  };
  std::vector<TPlace> Places;
  std::vector<TPacket> Packets;
  std::vector<TService> Services;
  int32_t PlaceCount = 0;

  TPlacingTemplate(TAppServerDatabase& Db, int32_t HotelSetId, int32_t RoomPlacingId) {
    for (const auto& R : Db.Query("SELECT TouristTypeId, IsAdditional, Quantity FROM vkc_roomtouristplacing "
                                  "WHERE RoomPlacingId = :p ORDER BY IsAdditional, Id",
                                  {{"p", Variant(RoomPlacingId)}})
                             .Rows) {
      Places.push_back({Int(R[0]), Int(R[2]), Int(R[1]) != 0});
      PlaceCount += Int(R[2]);
    }
    auto TypesOf = [&Db](const char* Kind, const Variant& Owner) {
      std::set<int32_t> Types;
      for (const auto& L : Db.Query("SELECT TouristTypeId FROM vkc_hslimit WHERE OwnerKind = :k AND OwnerId = :o AND "
                                    "LimitKind = 'T' AND TouristTypeId IS NOT NULL",
                                    {{"k", Variant(std::string(Kind))}, {"o", Owner}})
                              .Rows)
        Types.insert(Int(L[0]));
      return Types;
    };
    for (const auto& R : Db.Query("SELECT Id, AbodePacketId FROM vkc_hsabodepacketlist WHERE HotelSetId = :s AND IsNecessary <> 0 "
                                  "AND COALESCE(DefaultAvailable, 1) <> 0 ORDER BY Id",
                                  {{"s", Variant(HotelSetId)}})
                             .Rows)
      Packets.push_back({Int(R[1]), TypesOf("P", R[0])});
    for (const auto& R : Db.Query("SELECT p.Id, ps.ServiceId FROM vkc_hsabodepacketlist p JOIN vkc_hsabodepacketservicelist ps "
                                  "ON ps.HSAbodePacketListId = p.Id WHERE p.HotelSetId = :s AND p.IsNecessary <> 0 AND "
                                  "COALESCE(p.DefaultAvailable, 1) <> 0 ORDER BY p.Id, ps.Id",
                                  {{"s", Variant(HotelSetId)}})
                             .Rows)
      Services.push_back({Int(R[1]), false, false, Null(), Null(), Null(), TypesOf("P", R[0])});
    for (const auto& R : Db.Query("SELECT l.Id, l.ServiceId, l.MaxGroup, l.TouristProfileClsid, p.SalePrice, p.PerDay "
                                  "FROM vkc_hsservicelist l JOIN vkc_service s ON s.Id = l.ServiceId "
                                  "LEFT JOIN vko_demoprice p ON p.OrderType = 104 AND p.ObjectId = l.ServiceId "
                                  "WHERE l.HotelSetId = :s AND (l.IsNecessary <> 0 OR l.IsPriorOrdered <> 0) AND "
                                  "COALESCE(l.DefaultAvailable, 1) <> 0 AND COALESCE(s.Inactive, 0) = 0 ORDER BY l.Id",
                                  {{"s", Variant(HotelSetId)}})
                             .Rows)
      Services.push_back({Int(R[1]), true, !R[5].IsNull() && Int(R[5]) != 0, R[2], R[3],
                          R[4].IsNull() ? Null() : Variant(R[4].AsCurrency()), TypesOf("S", R[0])});
  }

  // The places of an offer of Nights from Begin costing Cost (Null: no price) into Out; the index
  // of its place rows.
  Variant Write(TOfferPlaceRows& Out, double Begin, int32_t Nights, const Variant& Cost) const {
    if (Places.empty()) return Null();
    TAppServerResultSet PlaceRows = Table(NestedOf(PA::OfferPacket, PA::Offer::vkc_ACTOfferPlace));
    const TprotDataSet& ServiceSet =
        NestedOf(NestedOf(PA::OfferPacket, PA::Offer::vkc_ACTOfferPlace), PA::Offer::vkc_ACTOfferTouristService);
    const TprotDataSet& PacketSet = NestedOf(NestedOf(PA::OfferPacket, PA::Offer::vkc_ACTOfferPlace), PA::Field::vkc_ACTOfferPacket);
    for (size_t I = 0; I < Places.size(); ++I) {
      const TPlace& P = Places[I];
      TAppServerResultSet ServiceRows = Table(ServiceSet);
      for (const TService& S : Services) {
        if (!S.Types.empty() && !S.Types.count(P.TouristTypeId)) continue;
        const Variant Sale = S.Sale.IsNull() ? Null() : Variant(Currency::FromRaw(S.Sale.AsCurrency().Value * (S.PerDay ? Nights : 1)));
        TRow(ServiceRows).Set(PA::Offer::Id, Variant(int32_t(ServiceRows.Rows.size()) + 1))
            .Set(PA::Offer::IsAdditionalService, Variant(S.Additional)).Set(PA::Offer::ServiceId, Variant(S.ServiceId))
            .Set(PA::Offer::BeginDate, Variant(TDateTime(Begin))).Set(PA::Offer::MaxGroup, S.MaxGroup)
            .Set(PA::Offer::SaleCost, Sale).Set(PA::Offer::TouristProfileClsid, S.ProfileClsid)
            .Add();
      }
      Variant ServicesAt = Null();
      if (!ServiceRows.Rows.empty()) {
        ServicesAt = Variant(int32_t(Out.Services.size()));
        Out.Services.push_back(std::move(ServiceRows));
      }
      // The packets for the whole stay, from its first day to its last.
      TAppServerResultSet PacketRows = Table(PacketSet);
      for (const TPacket& K : Packets) {
        if (!K.Types.empty() && !K.Types.count(P.TouristTypeId)) continue;
        TRow(PacketRows).Set(PA::Offer::Id, Variant(int32_t(PacketRows.Rows.size()) + 1))
            .Set(PA::Field::AbodePacketId, Variant(K.AbodePacketId)).Set(PA::Offer::BeginDate, Variant(TDateTime(Begin)))
            .Set(PA::Offer::EndDate, Variant(TDateTime(Begin + Nights))).Set("BeginDateInt", Variant(int32_t(Begin)))
            .Set("OrderAmount", Variant(Nights))
            .Add();
      }
      Variant PacketsAt = Null();
      if (!PacketRows.Rows.empty()) {
        PacketsAt = Variant(int32_t(Out.Packets.size()));
        Out.Packets.push_back(std::move(PacketRows));
      }
      // A place's share of the room's price.
      const Variant Average = Cost.IsNull() || PlaceCount <= 0 ? Null() : Variant(Currency::FromRaw(Cost.AsCurrency().Value / PlaceCount / 100 * 100));
      TRow(PlaceRows).Set(PA::Offer::Id, Variant(int32_t(I) + 1)).Set(PA::Offer::TouristTypeId, Variant(P.TouristTypeId))
          .Set(PA::Offer::IsAdditional, Variant(P.IsAdditional)).Set(PA::Offer::Quantity, Variant(P.Quantity))
          .Set(PA::Offer::AverageCost, Average).Set(PA::Offer::vkc_ACTOfferTouristService, ServicesAt)
          .Set(PA::Field::vkc_ACTOfferPacket, PacketsAt)
          .Add();
    }
    Out.Places.push_back(std::move(PlaceRows));
    return Variant(int32_t(Out.Places.size()) - 1);
  }
};

void AddOffers(TAppServerDatabase& Db, TJob& Job, const TBoardQuery& Q, const TPrices& Prices, TAppServerResultSet& Rows,
               TOfferPlaceRows& Places);

// The reservation lines of the offers each session was given, by offer Id: an availability request
// names its offers by Id and asks their lines back (vko_Reservation_GetOfferReservationLine). Ids
// run on across a session's searches. A session keeps its latest lines up to a limit; past a limit
// over all sessions the store used least recently goes.
struct TOfferLineStore {
  int32_t LastId = 0;
  double LastUse = 0;
  std::map<int32_t, std::string> Lines;
};
constexpr size_t LinesPerSession = 200000, LinesInAll = 600000;

std::mutex& OfferLinesLock() {
  static std::mutex M;
  return M;
}
std::map<std::pair<const TAppServer*, int32_t>, TOfferLineStore>& OfferLines() {
  static std::map<std::pair<const TAppServer*, int32_t>, TOfferLineStore> S;
  return S;
}

// A new offer of the job's session with its line: its Id.
int32_t RememberOfferLine(const TJob& Job, const std::string& Line) {
  std::lock_guard Guard(OfferLinesLock());
  auto& All = OfferLines();
  TOfferLineStore& S = All[{Job.Server, Job.SessionId}];
  const int32_t Id = S.LastId == INT32_MAX ? (S.LastId = 1) : ++S.LastId;
  S.LastUse = Job.LastUse;
  S.Lines[Id] = Line;
  if (S.Lines.size() > LinesPerSession) S.Lines.erase(S.Lines.begin());
  size_t Total = 0;
  for (const auto& [Key, Store] : All) Total += Store.Lines.size();
  while (Total > LinesInAll && All.size() > 1) {
    auto Oldest = All.begin();
    for (auto It = All.begin(); It != All.end(); ++It)
      if (It->second.LastUse < Oldest->second.LastUse) Oldest = It;
    if (&Oldest->second == &S) break;
    Total -= Oldest->second.Lines.size();
    All.erase(Oldest);
  }
  return Id;
}

// The lines of the offers an "OfferList" document names, as the session was given them; offers
// it was not given have no row.
Variant ReadOfferLines(TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
  const TprotDataSet& D = PA::vko_Reservation_GetOfferReservationLine.Rows;
  TAppServerResultSet Rows = Table(D);
  const Variant Text = Param(Params, "OfferListXML");
  const std::string Xml = VarToTextDef(Text, "");
  if (Xml.size() > 1000000) throw Exception("Список предложений слишком велик");
  std::vector<int32_t> Ids;
  if (!Xml.empty()) {
    TpulXMLDocument Doc;
    try {
      Doc = LoadXMLDocumentFromText(Xml, false);
    } catch (const std::exception&) {
      throw Exception("Некорректный список предложений");
    }
    const TpulXMLNode Root = Doc.DocumentElement();
    if (!Root.IsNull() && Root.LocalName() == "OfferList")
      for (const TpulXMLNode& E : Root.ChildElements()) {
        if (E.LocalName() != "Offer") continue;
        const std::string Id = ReadXMLString(E, "Id", "", true);
        int32_t Value = 0;
        const auto [End, Error] = std::from_chars(Id.data(), Id.data() + Id.size(), Value);
        if (Error == std::errc() && End == Id.data() + Id.size() && Value > 0) Ids.push_back(Value);
      }
  }
  // The lines name the request's tour: the request becomes a book of that tour.
  const Variant Tour = Param(Params, "TourId");
  const int32_t TourId = Has(Tour) && VarIsNumeric(Tour) ? VarToIntOrZero(Tour) : 0;
  {
    std::lock_guard Guard(OfferLinesLock());
    auto It = OfferLines().find({&Server, Session ? Session->Id : 0});
    if (It != OfferLines().end()) {
      std::set<int32_t> Written;
      for (int32_t Id : Ids) {
        auto Line = It->second.Lines.find(Id);
        if (Line == It->second.Lines.end() || !Written.insert(Id).second) continue;
        const std::string Bytes = AbodeOfferLineOfTour(Line->second, TourId);
        TRow(Rows).Set("OfferId", Variant(Id)).Set("Line", VarArrayOfBytes(Bytes.data(), Bytes.size())).Add();
      }
    }
  }
  return WriteProviderPacket(FieldsOf(D), "", Rows);
}

// The offers of the job's next hotels: hotel after hotel until the portion holds MaxOffers offers
// (or a portion's number of hotels); Last is set when no hotel is left.
Variant NextPortion(TAppServerDatabase& Db, TJob& Job, bool& Last) {
  std::lock_guard Guard(Db.Lock());
  TAppServerResultSet Rows = Table(PA::OfferPacket);
  TOfferPlaceRows Places;
  const TPrices Prices(Db);
  const size_t Most = MaxOffersPerSearch(Job);
  const size_t First = Job.Next, Room = Most - std::min(Most, size_t(Job.Delivered));
  while (Job.Next < Job.Hotels.size() && Job.Next - First < HotelsPerPortion && Rows.Rows.size() < size_t(Job.MaxOffers) &&
         Rows.Rows.size() < Room) {
    TBoardQuery Q = Job.Search.Board;
    Q.HotelIds = {Job.Hotels[Job.Next++]};
    Q.HotelId = Variant(Q.HotelIds[0]);
    Q.End += Job.Search.MaxNights;
    AddOffers(Db, Job, Q, Prices, Rows, Places);
  }
  // The search stops at its most offers: those beyond are dropped, and so are the hotels not searched.
  const bool Cut = Rows.Rows.size() > Room || (Rows.Rows.size() == Room && Job.Next < Job.Hotels.size());
  if (Rows.Rows.size() > Room) Rows.Rows.resize(Room);
  Job.Delivered += int32_t(Rows.Rows.size());
  Last = Cut || Job.Next >= Job.Hotels.size();
  if (Cut) Job.Next = Job.Hotels.size();
  std::vector<std::pair<std::string, Variant>> Params;
  if (Cut) Params.emplace_back(PA::Offer::PartialCount, Variant(Job.Delivered));
  return WriteProviderPacket(FieldsOf(PA::OfferPacket), "", Rows, Places.Nested(), Params);
}

void AddOffers(TAppServerDatabase& Db, TJob& Job, const TBoardQuery& Q, const TPrices& Prices, TAppServerResultSet& Rows,
               TOfferPlaceRows& Places) {
  const double Now = LocalNow();
  {
    std::vector<TLine> Lines = QueryLines(Db, Q);
    if (Job.Search.BlockId) {
      Lines = BlockLines(Db, Lines, Job.Search.Touragency, Q.Begin, true);
      std::erase_if(Lines, [&](const TLine& L) { return L.BlockId != Job.Search.BlockId; });
    }
    for (const TLine& L : Lines) {
      Currency Night;
      int32_t CurrencyId = 0;
      // A stay without a price is offered all the same (its category shows "no price"), but not to
      // a search within a price range.
      const bool Priced = Prices.Night(L.HotelId, L.CategoryId, Job.Search.Mix, Night, CurrencyId);
      if (!Priced && (Has(Job.Search.PriceFrom) || Has(Job.Search.PriceTill))) continue;
      const int32_t Placing = MixRoomPlacing(Db, L.HotelSetId, L.CategoryId, Job.Search.Mix);
      std::optional<TPlacingTemplate> PlacingRows;
      if (Placing) PlacingRows.emplace(Db, L.HotelSetId, Placing);
      for (double Day = Job.Search.Board.Begin; Day <= Job.Search.Board.End; Day += 1) {
        if (Day < L.QuotaBegin) continue;
        for (int32_t Nights = Job.Search.MinNights; Nights <= Job.Search.MaxNights; ++Nights) {
          if (L.Fixed > 0 && Nights != L.Fixed) continue;
          if (Day + Nights > L.QuotaEnd + 1) continue;
          int32_t Rooms = INT32_MAX;
          bool Closed = false, ByRequest = false;
          for (int32_t D = 0; D < Nights; ++D) {
            const size_t I = size_t(Day - Q.Begin) + size_t(D);
            Rooms = std::min(Rooms, L.Free[I]);
            Closed = Closed || L.Stop[I] == 1;
            ByRequest = ByRequest || L.Stop[I] == 2;
          }
          if (Closed) continue;
          const int32_t Quantity = ByRequest || Rooms == 0 ? -1 : Rooms;
          Currency Cost = Currency::FromRaw(Night.Value * Nights);
          if (Job.Search.PromoPercent) Cost = Cost - DemoPercent(Cost, *Job.Search.PromoPercent);
          if (Priced && Has(Job.Search.PriceFrom) && Cost < Job.Search.PriceFrom.AsCurrency()) continue;
          if (Priced && Has(Job.Search.PriceTill) && Job.Search.PriceTill.AsCurrency() < Cost) continue;
          // Within the quota's stop-sale period a quota that then books by request asks the hotel.
          const bool StopSaleConfirm = L.QuotaByRequest && Now + L.QuotaStopSale / 24.0 >= Day;
          const std::string Bytes = Line(L, Day, Nights, Job.Search.Mix, Placing);
          TRow(Rows).Set(PA::Offer::Id, Variant(RememberOfferLine(Job, Bytes))).Set(PA::Offer::HotelId, Variant(L.HotelId))
              .Set(PA::Offer::HotelName, Variant(L.HotelName)).Set(PA::Offer::RoomCategoryId, Variant(L.CategoryId))
              .Set(PA::Offer::RoomCategoryName, Variant(L.CategoryName)).Set(PA::Offer::HotelContractId, Variant(L.ContractId))
              .Set(PA::Offer::HotelQuotaId, Variant(L.QuotaId)).Set(PA::Offer::HotelVisitTimetableId, Variant(L.TimetableId))
              .Set(PA::Offer::HotelQuotaShortName, Variant(L.QuotaName))
              .Set(PA::Offer::RoomTypeId, L.RoomTypeId ? Variant(L.RoomTypeId) : Null())
              .Set(PA::Offer::HotelSetId, Variant(L.HotelSetId)).Set(PA::Offer::BeginDate, Variant(TDateTime(Day)))
              .Set(PA::Offer::EndDate, Variant(TDateTime(Day + Nights))).Set(PA::Offer::Nights, Variant(Nights))
              .Set(PA::Offer::Quantity, Variant(Quantity)).Set(PA::Offer::Cost, Priced ? Variant(Cost) : Null())
              .Set(PA::Offer::PriceStatus, Variant(Priced ? 0 : 2))
              .Set(PA::Offer::CurrencyId, Priced ? Variant(CurrencyId) : Null()).Set(PA::Offer::OnArrivalPayment, Variant(L.OnArrival && Job.Search.PrivatePerson))
              .Set(HiddenOnArrivalPayment, Variant(L.OnArrival && !Job.Search.PrivatePerson))
              .Set(PA::Offer::Confirm, Variant(ByRequest)).Set(PA::Offer::ReservationLine, VarArrayOfBytes(Bytes.data(), Bytes.size()))
              .Set(PA::Offer::TouristProfileClsId, L.ProfileClsId.empty() ? Variant::Null() : Variant(L.ProfileClsId))
              .Set(PA::Offer::WithinPromoAction, Variant(Job.Search.PromoPercent.has_value()))
              .Set(PA::Offer::RoomPlacingId, Placing ? Variant(Placing) : Null())
              .Set(PA::Offer::StopSaleConfirm, Variant(StopSaleConfirm))
              .Set("BlockId", L.BlockId ? Variant(L.BlockId) : Null())
              .Set("BlockGroupShortName", L.BlockId ? Variant(L.BlockName) : Null())
              .Set(PA::Offer::vkc_ACTOfferPlace, PlacingRows ? PlacingRows->Write(Places, Day, Nights, Priced ? Variant(Cost) : Null())
                                                             : Null())
              .Add();
        }
      }
    }
  }
}

int32_t SessionIdOf(const TAppServerCall& C) { return C.Session ? C.Session->Id : 0; }

Variant StartSearch(TAppServerCall& C) {
  auto& A = C.Args;
  TSearch S;
  S.Board.HotelId = A[10], S.Board.TownId = A[7];
  S.Board.Filter = HotelFilterOf(A[4], A[5], A[6], A[7], A[8], A[9], A[11], A[12], A[13]);
  S.Mix = AgesOf(A[14]);
  if (!Has(A[15]) || !Has(A[16])) throw Exception("Не заданы даты поиска");
  S.Board.Begin = std::floor(Num(A[15])), S.Board.End = std::floor(Num(A[16]));
  if (S.Board.End < S.Board.Begin || S.Board.End - S.Board.Begin > 126) throw Exception("Период поиска: от 1 до 120 дней");
  S.MinNights = Has(A[17]) ? std::clamp(Int(A[17]), 1, 28) : 7;
  S.MaxNights = Has(A[18]) ? std::clamp(Int(A[18]), S.MinNights, std::min(28, S.MinNights + 13)) : S.MinNights;
  S.PriceFrom = A[19], S.PriceTill = A[20];
  S.PrivatePerson = Has(A[27]) && VarIsOrdinal(A[27]) && Int(A[27]) == protCustomerType::PrivatePerson;
  // A price request of one room category (the second of the trailing values).
  if (Has(A[37])) {
    if (!VarIsOrdinal(A[37])) throw Exception("Неверное значение параметра: категория номера");
    S.Board.RoomCategoryId = Variant(Int(A[37]));
  }
  // A search within an agency's block (the first of the trailing values): the agency of the user who
  // searches, else the agency searched for, must own it.
  if (Has(A[36])) {
    if (!VarIsOrdinal(A[36])) throw Exception("Неверное значение параметра: блок");
    S.BlockId = Int(A[36]);
    S.Touragency = C.Session && C.Session->PartnerId > 0 ? Variant(static_cast<long long>(C.Session->PartnerId)) : A[23];
  }
  TAppServerDatabase& Db = C.Server.Database();
  // Offers priced within a promo action: the action must be in work today.
  if (Has(A[32])) {
    if (!VarIsOrdinal(A[32])) throw Exception("Неверное значение параметра: промоакция");
    if (const auto Action = ActivePromoAction(Db, A[32], std::string(), std::floor(AppServerUtcNow())))
      S.PromoPercent = Action->DiscountPercent;
  }
  TJob Job;
  Job.LastUse = AppServerUtcNow();
  Job.SessionId = SessionIdOf(C);
  Job.Server = &C.Server;
  Job.Search = S;
  Job.MaxOffers = std::clamp(Int(A[40]), 1, 10000);
  {
    std::lock_guard Guard(Db.Lock());
    for (const auto& R : Db.Query("SELECT DISTINCT c.HotelId FROM vkc_hotelcontract c JOIN vkc_hotel h ON h.id = c.HotelId "
                                  "WHERE h.Inactive = 0 AND (:H IS NULL OR h.id = :H) AND (:T IS NULL OR h.TownId = :T) "
                                  "AND c.EndDate >= :B AND c.BeginDate <= :E ORDER BY c.HotelId",
                                  {{"H", S.Board.HotelId}, {"T", S.Board.TownId}, {"B", Variant(S.Board.Begin)},
                                   {"E", Variant(S.Board.End)}}).Rows)
      Job.Hotels.push_back(Int(R[0]));
    // A tour's search keeps to the hotels it sells accommodation in (at its tour point when given), as its board does.
    if (Has(A[2])) {
      std::set<int32_t> OfTour;
      for (const auto& R : TourHotels(Db, A[2], A[34]).Rows) OfTour.insert(Int(R[0]));
      std::erase_if(Job.Hotels, [&OfTour](int32_t H) { return !OfTour.count(H); });
    }
  }
  bool Last = false;
  A[43] = NextPortion(Db, Job, Last);
  A[44] = Variant(false);
  A[45] = Variant(std::u16string(u"Поиск предложений: отелей ") + Utf8ToWide(std::to_string(Job.Hotels.size())));
  // A single-portion search (a portion size below 1) answers its first portion only.
  if (Last || Int(A[40]) < 1) {
    A[41] = Variant(0);
    A[42] = Variant(-1);
    return Variant();
  }
  std::lock_guard Guard(JobsLock());
  // Jobs nobody asked for half an hour (a client that went away) are dropped.
  for (auto It = Jobs().begin(); It != Jobs().end();)
    It = It->second.LastUse < Job.LastUse - 1.0 / 48 ? Jobs().erase(It) : std::next(It);
  // A session keeps a few jobs; the oldest goes when it starts one more.
  std::vector<int32_t> Own;
  for (const auto& [H, J] : Jobs())
    if (J.Server == &C.Server && J.SessionId == Job.SessionId) Own.push_back(H);
  if (Own.size() >= JobsPerSession) Jobs().erase(Own.front());
  const int32_t Handle = ++LastHandle();
  Job.Index = 0;
  Jobs()[Handle] = std::move(Job);
  A[41] = Variant(Handle);
  A[42] = Variant(0);
  return Variant();
}

// The job of the caller's session, or a refusal.
TJob TakeJob(TAppServerCall& C, int32_t Handle) {
  std::lock_guard Guard(JobsLock());
  auto It = Jobs().find(Handle);
  if (It == Jobs().end() || It->second.Server != &C.Server || It->second.SessionId != SessionIdOf(C))
    throw Exception("Поиск предложений не найден или уже завершён");
  TJob Job = It->second;
  Jobs().erase(It);
  return Job;
}

Variant PollSearch(TAppServerCall& C) {
  const int32_t Handle = Int(C.Args[1]);
  TJob Job = TakeJob(C, Handle);
  C.Args[4] = Variant(false);
  if (Int(C.Args[2]) != Job.Index) {
    // An answer the client has not seen yet: the same portion index again, nothing new.
    C.Args[2] = Variant(Job.Index);
    C.Args[3] = Variant();
  } else {
    bool Last = false;
    C.Args[3] = NextPortion(C.Server.Database(), Job, Last);
    Job.Index = Last ? -1 : Job.Index + 1;
    C.Args[2] = Variant(Job.Index);
  }
  // Kept, also after its last portion, until the client releases it.
  Job.LastUse = AppServerUtcNow();
  std::lock_guard Guard(JobsLock());
  Jobs()[Handle] = std::move(Job);
  return Variant();
}

Variant ReleaseSearch(TAppServerCall& C) {
  TakeJob(C, Int(C.Args[1]));
  return Variant();
}

// The actions of the room categories a search found (RoomCategoryIdList: 32-bit little-endian ids,
// a thousand at most) that run during the search's period (any without one).
// The actions of the room categories that run in the period (either end may be Null), by category.
// The caller holds the database's lock.
void AddHotelActions(TAppServerDatabase& Db, const std::vector<int32_t>& Categories, const Variant& Begin, const Variant& End,
                     TAppServerResultSet& Rows) {
  static const char* const Columns[] = {"Id", "RoomCategoryId", "ActionTypeId", "HotelContractId", "HotelQuotaId",
                                        "BeginTripDate", "BeginTripDateTill", "EndTripDateFrom", "EndTripDate", "Overlapping",
                                        "VisitDuration", "Name_multilanguage", "BeginDate", "EndDate", "Price", "OldPrice",
                                        "CurrencyId", "PercentValue"};
  for (int32_t Category : Categories) {
    const auto Found = Db.Query(
        "SELECT Id, RoomCategoryId, ActionTypeId, HotelContractId, HotelQuotaId, BeginTripDate, BeginTripDateTill, "
        "EndTripDateFrom, EndTripDate, Overlapping, VisitDuration, Name_multilanguage, BeginDate, EndDate, Price, OldPrice, "
        "CurrencyId, PercentValue FROM vkc_hotelaction WHERE RoomCategoryId = :c AND (:e IS NULL OR BeginDate IS NULL OR "
        "BeginDate <= :e) AND (:b IS NULL OR EndDate IS NULL OR EndDate >= :b) ORDER BY Id",
        {{"c", Variant(Category)}, {"b", Has(Begin) ? Variant(std::floor(Num(Begin))) : Null()},
         {"e", Has(End) ? Variant(std::floor(Num(End))) : Null()}});
    for (const auto& R : Found.Rows) {
      TRow Row(Rows);
      for (size_t I = 0; I < std::size(Columns); ++I) Row.Set(Columns[I], R[I]);
      Row.Add();
    }
  }
}

Variant ReadHotelActions(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::vector<int32_t> Categories;
  const Variant List = Param(Params, "RoomCategoryIdList");
  if (VarIsByteArray(List)) {
    const std::string_view Bytes = VarByteArrayBytes(List);
    if (Bytes.size() > 4 * 1000) throw Exception("Слишком много категорий номеров в одном запросе");
    for (size_t I = 0; I + 4 <= Bytes.size(); I += 4) {
      const auto* B = reinterpret_cast<const unsigned char*>(Bytes.data() + I);
      Categories.push_back(static_cast<int32_t>(B[0] | (B[1] << 8) | (B[2] << 16) | (uint32_t(B[3]) << 24)));
    }
  }
  std::sort(Categories.begin(), Categories.end());
  Categories.erase(std::unique(Categories.begin(), Categories.end()), Categories.end());
  TAppServerResultSet Rows = Table(PA::vkc_Action_Load.Rows);
  std::lock_guard Guard(Db.Lock());
  AddHotelActions(Db, Categories, Param(Params, "BeginDate"), Param(Params, "EndDate"), Rows);
  return WriteProviderPacket(FieldsOf(PA::vkc_Action_Load.Rows), "", Rows);
}

Variant Statistics(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  const auto R = Db.Query("SELECT count(DISTINCT c.HotelId), count(*) FROM vkc_hotelquotaroom r JOIN vkc_hotelquota q ON "
                          "q.Id = r.HotelQuotaId JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
                          "WHERE (:H IS NULL OR c.HotelId = :H)",
                          {{"H", C.Args[10]}});
  C.Args[28] = Variant(Utf8ToWide("Отелей: " + std::to_string(Int(R.Rows[0][0])) + ", строк квот: " + std::to_string(Int(R.Rows[0][1]))));
  return Variant();
}

// 303: a transport seat search over a period gets a key of its own; the route and the first day
// are required, and a round trip's return day may not lie before it.
Variant TranspOfferSearchKey(TAppServerCall& C) {
  const auto A = [&](int I) -> const Variant& { return C.Args[static_cast<size_t>(I)]; };
  if (!Has(A(2)) || !Has(A(4)) || !Has(A(6)) || !Has(A(10)))
    throw Exception("Не заданы параметры поиска мест перевозки");
  if (VarToBoolOrFalse(A(8)) && (!Has(A(11)) || std::floor(A(11).AsDouble()) < std::floor(A(10).AsDouble())))
    throw Exception("Дата обратно не может быть раньше чем туда");
  C.Args[22] = Variant(Utf8ToWide(GUIDToString(CreateGUIDValue())));
  return Variant();
}

// ---- bookings -----------------------------------------------------------------------------------

// One line's rooms: one Reservation element per room.
struct TBookedLine : TAbodeOfferLine {
  std::vector<TpulXMLNode> Rooms;
};

struct TBookingResult {
  int32_t Code = 0;
  Variant BookId, DocNumber;
  Variant BookPacket;  // the book handed over (HandOver)
  TAppServerResultSet Orders = Table(PA::BookedOrderPacket), Prices = Table(PA::PricePacket);
  // The same orders as a pasted document's preview shows them, with the services and transfers;
  // a stay's "vko_AbodeOrderService" column holds the index of its services here.
  TAppServerResultSet Package = Table(PA::DocumentOrderPacket);
  std::vector<TAppServerResultSet> PackageServices;
};

// An accommodation service of a booked line, checked: its service, whether it is per tourist, its
// period, amount and price per room or tourist.
struct TStayService {
  size_t Line = 0;
  int32_t ServiceId = 0;
  bool Individual = false;
  double Begin = 0, End = 0;
  int32_t Amount = 1;
  Variant Cost, CurrencyId;
  std::vector<int32_t> Tourists;
};

// A tour's service ordered with the stays, checked: its order's service set, supplier and tour
// point, its period, amount, price and tourists.
struct TTourService {
  int32_t Number = 0;  // of its element in the document
  int32_t ServiceId = 0;
  Variant ServiceSetId, SupplierId, TourPointId, Cost, CurrencyId;
  bool Individual = false;
  double Begin = 0, End = 0;
  int32_t Amount = 1;
  std::vector<int32_t> Tourists;
};

// A hotel's transfer ordered with its stay, checked: what the offers gave (HotelTransfers), its
// route, when it runs, the trip, contact and name board, its tourists and their price (per tourist
// or per car).
struct TTransferService {
  int32_t Number = 0;  // of its element in the document
  THotelTransfer Offer;
  int32_t Route = 0, HotelId = 0;
  double Departure = 0;
  std::string TripNumber, ForConnect, NameBoard, TripInfo;
  std::vector<int32_t> Tourists;
  Variant Cost, CurrencyId;
};

// A place written for a booked room: the room, the place (0: a room without places) and the
// document's tourist reference.
struct TBookedPlace {
  int32_t RoomId = 0, PlaceId = 0;
  std::string TouristRef;
};

// A tour's service of the book's tour for the stays' days ("A" keys of a rule of that tour, from the
// first night of the stays to their last day, naming tourists); false when it is none.
bool BookTourService(TAppServerDatabase& Db, const TServiceReservation& S, const TTourServiceKey& K,
                     const std::vector<TBookedLine>& Lines, const Variant& TourId, const TDemoPriceLookup& Prices,
                     std::vector<TTourService>& Out) {
  double First = Lines.front().Begin, Last = First;
  for (const TBookedLine& L : Lines) First = std::min(First, L.Begin), Last = std::max(Last, L.Begin + L.Nights);
  if (VarIsEmptyValue(TourId) || K.First != int32_t(First) || K.Last != int32_t(Last) || S.Tourists.empty()) return false;
  const auto Rule = Db.Query(
      "SELECT r.ServiceId, s.ServiceSetId, s.ServiceMethod, s.IsIndividual, r.TourPointId, ss.SupplierId "
      "FROM vkc_tourservicerule r JOIN vkc_tourpoint p ON p.Id = r.TourPointId JOIN vkc_service s ON s.Id = r.ServiceId "
      "LEFT JOIN vkc_serviceset ss ON ss.Id = s.ServiceSetId WHERE r.Id = :r AND p.TourId = :t AND COALESCE(s.Inactive, 0) = 0",
      {{"r", Variant(K.RuleId)}, {"t", TourId}});
  if (Rule.Rows.empty()) return false;
  const auto& R = Rule.Rows[0];
  TTourService T;
  T.ServiceId = VarToIntOrZero(R[0]), T.ServiceSetId = R[1], T.TourPointId = R[4], T.SupplierId = R[5];
  T.Individual = VarToIntOrZero(R[3]) != 0;
  const bool Daily = StayServiceIsDaily(VarToIntOrZero(R[2]));
  // As offered: a daily service for the whole trip, one of its own day on the first whole day.
  const double Begin = S.Begin > 0 ? S.Begin : (Daily ? First : First + 1), End = S.End > 0 ? S.End : (Daily ? Last : First + 1);
  if (std::floor(Begin) < First || std::floor(End) > Last || End < Begin) return false;
  T.Begin = Begin, T.End = End;
  const int32_t Days = std::max(1, int32_t(std::floor(End) - std::floor(Begin)));
  T.Amount = Daily ? Days : std::clamp(S.Amount, 1, 999);
  if (const std::optional<TDemoPrice> P = Prices(104, T.ServiceId)) {
    T.Cost = Variant(Currency::FromRaw(P->Sale.Value * (P->PerDay ? Days : 1)));
    T.CurrencyId = Variant(P->CurrencyId);
  }
  T.Tourists = S.Tourists;
  T.Number = S.Number;
  Out.push_back(std::move(T));
  return true;
}

// The book's tourists of the document's references; a reference to no tourist of the document is
// refused as a wrong line.
std::vector<int32_t> BookTourists(const std::vector<int32_t>& Refs, const std::map<std::string, int32_t>& TouristOf) {
  std::vector<int32_t> Tourists;
  for (int32_t Ref : Refs) {
    auto It = TouristOf.find("t" + std::to_string(Ref));
    if (It == TouristOf.end()) throw Exception("Сервис бронирования: строка брони услуги заполнена неверно");
    Tourists.push_back(It->second);
  }
  return Tourists;
}

// What a tour's service order costs: its service once per tourist for a service per tourist, else
// once (Null without a price).
Variant TourServiceTotal(const TTourService& T) {
  if (VarIsEmptyValue(T.Cost)) return Null();
  return T.Individual ? Variant(Currency::FromRaw(T.Cost.AsCurrency().Value * int64_t(T.Tourists.size()))) : T.Cost;
}

// Writes a tour's service as a service order of the book (after its hotel orders): the tourists
// named (the document's tourists only), the service once per tourist for a service per tourist,
// else once for the group.
void WriteTourService(TAppServerDatabase& Db, const TTourService& T, int32_t BookId, int32_t OrderNumber, double Now,
                      const std::map<std::string, int32_t>& TouristOf) {
  const std::vector<int32_t> Tourists = BookTourists(T.Tourists, TouristOf);
  Db.Execute("INSERT INTO vko_serviceorder (OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
             "ServiceSetId, TouristQuantity) VALUES (:b, :o, :sup, 0, :now, :point, :set, :n)",
             {{"b", Variant(BookId)}, {"o", Variant(OrderNumber)}, {"sup", T.SupplierId}, {"now", Variant(Now)},
              {"point", T.TourPointId}, {"set", T.ServiceSetId}, {"n", Variant(int32_t(Tourists.size()))}});
  const int32_t OrderId = int32_t(Db.LastInsertRowId());
  auto Service = [&](const Variant& Tourist) {
    Db.Execute("INSERT INTO vko_serviceorderservice (ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount, IsAvoided, "
               "TouristId, Cost, CostCurrencyId) VALUES (:o, :s, :b, :e, :n, 0, :t, :cost, :cur)",
               {{"o", Variant(OrderId)}, {"s", Variant(T.ServiceId)}, {"b", Variant(T.Begin)}, {"e", Variant(T.End)},
                {"n", Variant(T.Amount)}, {"t", Tourist}, {"cost", T.Cost}, {"cur", T.CurrencyId}});
  };
  for (int32_t Tourist : Tourists) {
    Db.Execute("INSERT INTO vko_serviceordertourist (ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) "
               "VALUES (:o, :t, 1, 0, 0)",
               {{"o", Variant(OrderId)}, {"t", Variant(Tourist)}});
    if (T.Individual) Service(Variant(Tourist));
  }
  if (!T.Individual) Service(Null());
}

// A hotel's transfer of a booked stay ("T" keys of a transfer the offers give for the hotel, the
// route and hour of a booked line's arrival or departure; moved within its day at most, naming
// tourists); false when it is none.
bool BookTransferService(TAppServerDatabase& Db, const TServiceReservation& S, const TTransferServiceKey& K,
                         const std::vector<TBookedLine>& Lines, const TDemoPriceLookup& Prices,
                         std::vector<TTransferService>& Out) {
  if (!S.Transfer || S.Tourists.empty()) return false;
  const bool Known = std::any_of(Lines.begin(), Lines.end(), [&](const TBookedLine& L) {
    return L.HotelId == K.HotelId && (K.Route == 1 || K.Route == 3) &&
           StayTransferHour(StayTransferTime(L.Begin, L.Nights, K.Route)) == K.Hour;
  });
  if (!Known) return false;
  const std::vector<THotelTransfer> Offered = HotelTransfers(Db, K.HotelId);
  auto Offer = std::find_if(Offered.begin(), Offered.end(),
                            [&](const THotelTransfer& T) { return T.TransferId == K.TransferId && T.PortId == K.PortId; });
  if (Offer == Offered.end()) return false;
  const double Planned = K.Hour / 24.0;
  TTransferService T;
  T.Offer = *Offer, T.Route = K.Route, T.HotelId = K.HotelId;
  T.Departure = S.Departure > 0 ? S.Departure : Planned;
  if (std::floor(T.Departure + 1e-9) != std::floor(Planned + 1e-9)) return false;
  T.TripNumber = S.TripNumber, T.ForConnect = S.ForConnect, T.NameBoard = S.NameBoard, T.TripInfo = S.TripInfo;
  T.Tourists = S.Tourists;
  T.Number = S.Number;
  if (const std::optional<TDemoPrice> P = Prices(103, K.TransferId)) {
    const int64_t Groups = (int64_t(T.Tourists.size()) + T.Offer.Seats - 1) / T.Offer.Seats;
    T.Cost = Variant(Currency::FromRaw(P->Sale.Value * Groups));
    T.CurrencyId = Variant(P->CurrencyId);
  }
  Out.push_back(std::move(T));
  return true;
}

// Writes a transfer of a stay as a transfer order of the book: from the port to the hotel with the
// trip it meets, or from the hotel to the port with the trip it takes; its tourists with the types
// of their places.
void WriteTransferService(TAppServerDatabase& Db, const TTransferService& T, int32_t BookId, int32_t OrderNumber, double Now,
                          const Variant& TourPointId, const std::map<std::string, int32_t>& TouristOf,
                          const std::map<std::string, int32_t>& TypeOf) {
  const std::vector<int32_t> Tourists = BookTourists(T.Tourists, TouristOf);
  const bool In = T.Route == 3;
  auto Id = [](int32_t V) { return V ? Variant(V) : Null(); };
  auto Text = [](const std::string& V) { return V.empty() ? Null() : Variant(V); };
  Db.Execute(
      "INSERT INTO vko_transferorder (OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
      "TransferId, DepartureDateTime, DeparturePointId, ArrivalPointId, DeparturePortId, ArrivalHotelId, DepartureHotelId, "
      "ArrivalPortId, DepartureTransferZoneId, ArrivalTransferZoneId, DepartureTripNumber, DepartureTripInfo_multilanguage, "
      "ArrivalTripNumber, ArrivalTripInfo_multilanguage, SeatQuantity, Cost, CostCurrencyId, ForConnect, Nameboard, "
      "DesiredTransportId) VALUES (:b, :o, :sup, 0, :now, :point, :t, :dep, :dp, :ap, :dport, :ahotel, :dhotel, :aport, "
      ":zone, :zone, :dtrip, :dinfo, :atrip, :ainfo, :n, :cost, :cur, :contact, :board, :car)",
      {{"b", Variant(BookId)}, {"o", Variant(OrderNumber)}, {"sup", Id(T.Offer.SupplierId)}, {"now", Variant(Now)},
       {"point", TourPointId}, {"t", Variant(T.Offer.TransferId)}, {"dep", Variant(T.Departure)},
       {"dp", Id(In ? T.Offer.PortTownId : T.Offer.HotelTownId)}, {"ap", Id(In ? T.Offer.HotelTownId : T.Offer.PortTownId)},
       {"dport", In ? Variant(T.Offer.PortId) : Null()}, {"ahotel", In ? Variant(T.HotelId) : Null()},
       {"dhotel", In ? Null() : Variant(T.HotelId)}, {"aport", In ? Null() : Variant(T.Offer.PortId)},
       {"zone", Variant(T.Offer.ZoneId)}, {"dtrip", In ? Text(T.TripNumber) : Null()}, {"dinfo", In ? Text(T.TripInfo) : Null()},
       {"atrip", In ? Null() : Text(T.TripNumber)}, {"ainfo", In ? Null() : Text(T.TripInfo)},
       {"n", Variant(int32_t(Tourists.size()))}, {"cost", T.Cost}, {"cur", T.CurrencyId}, {"contact", Text(T.ForConnect)},
       {"board", Text(T.NameBoard)}, {"car", T.Offer.Individual ? Id(T.Offer.TransportId) : Null()}});
  const Variant OrderId(int32_t(Db.LastInsertRowId()));
  for (size_t I = 0; I < Tourists.size(); ++I) {
    auto Type = TypeOf.find("t" + std::to_string(T.Tourists[I]));
    Db.Execute("INSERT INTO vko_transferordertourist (TransferOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) "
               "VALUES (:o, :t, :tt, 0, 0)",
               {{"o", OrderId}, {"t", Variant(Tourists[I])}, {"tt", Variant(Type == TypeOf.end() ? 1 : Type->second)}});
  }
  StoreTransferConfirmNeeds(Db, OrderId);
}

// The services of a booking: the accommodation services of its lines' stays ("S" keys of a line's
// quota, category, first night and nights, offered by the line's hotel set, dated within the stay)
// the services of its tour (BookTourService) and the transfers of its hotels (BookTransferService);
// false when one is none of them.
bool BookStayServices(TAppServerDatabase& Db, const std::vector<TServiceReservation>& Services,
                      const std::vector<TBookedLine>& Lines, const std::function<int32_t(size_t)>& HotelSetOf,
                      const Variant& TourId, const TDemoCustomer& Customer, std::vector<TStayService>& Out,
                      std::vector<TTourService>& TourOut, std::vector<TTransferService>& TransferOut) {
  // As the offers priced them for the customer.
  const TDemoPriceLookup Prices = CustomerPriceLookup(Db, Customer);
  for (const TServiceReservation& S : Services) {
    TTransferServiceKey Transfer;
    if (ParseTransferServiceKey(S.LineBytes, Transfer)) {
      if (!BookTransferService(Db, S, Transfer, Lines, Prices, TransferOut)) return false;
      continue;
    }
    if (S.Transfer) return false;
    TTourServiceKey Tour;
    if (ParseTourServiceKey(S.LineBytes, Tour)) {
      if (!BookTourService(Db, S, Tour, Lines, TourId, Prices, TourOut)) return false;
      continue;
    }
    TStayServiceKey K;
    if (!ParseStayServiceKey(S.LineBytes, K)) return false;
    size_t Line = Lines.size();
    for (size_t I = 0; I < Lines.size(); ++I)
      if (Lines[I].QuotaId == K.QuotaId && Lines[I].CategoryId == K.CategoryId && Lines[I].Begin == K.Begin &&
          Lines[I].Nights == K.Nights)
        Line = I;
    if (Line == Lines.size()) return false;
    const auto Service = Db.Query(
        "SELECT s.IsIndividual, s.ServiceMethod FROM vkc_hsservicelist l JOIN vkc_service s ON s.Id = l.ServiceId "
        "WHERE l.HotelSetId = :set AND l.ServiceId = :s AND COALESCE(s.Inactive, 0) = 0",
        {{"set", Variant(HotelSetOf(Line))}, {"s", Variant(K.ServiceId)}});
    if (Service.Rows.empty()) return false;
    const double First = K.Begin, Last = K.Begin + K.Nights;
    const double Begin = S.Begin > 0 ? S.Begin : First, End = S.End > 0 ? S.End : Last;
    if (std::floor(Begin) < First || std::floor(End) > Last || End < Begin) return false;
    TStayService B;
    B.Line = Line, B.ServiceId = K.ServiceId, B.Begin = Begin, B.End = End;
    B.Individual = VarToIntOrZero(Service.Rows[0][0]) != 0;
    const int32_t Method = VarToIntOrZero(Service.Rows[0][1]);
    const bool Daily = StayServiceIsDaily(Method);
    const int32_t Days = std::max(1, int32_t(std::floor(End) - std::floor(Begin)));
    B.Amount = Daily ? Days : std::clamp(S.Amount, 1, 999);
    if (const std::optional<TDemoPrice> P = Prices(104, K.ServiceId)) {
      B.Cost = Variant(Currency::FromRaw(P->Sale.Value * (P->PerDay ? Days : 1)));
      B.CurrencyId = Variant(P->CurrencyId);
    }
    // A service per tourist names the tourists it is for; one per room names none.
    if (B.Individual == S.Tourists.empty()) return false;
    B.Tourists = S.Tourists;
    Out.push_back(std::move(B));
  }
  return true;
}

// Writes the services of booked line Line into its order: per room into every room, per tourist
// into the places of the named tourists. Answers what they cost in the given currency (the order's).
Currency WriteStayServices(TAppServerDatabase& Db, const std::vector<TStayService>& Services, size_t Line, int32_t OrderId,
                           const std::vector<TBookedPlace>& Places, int32_t CurrencyId) {
  Currency Sum;
  auto Count = [&](const TStayService& S) {
    if (!VarIsEmptyValue(S.Cost) && VarToIntOrZero(S.CurrencyId) == CurrencyId) Sum = Sum + S.Cost.AsCurrency();
  };
  for (const TStayService& S : Services) {
    if (S.Line != Line) continue;
    const std::vector<TAppServerParam> Common = {
        {"o", Variant(OrderId)}, {"s", Variant(S.ServiceId)}, {"b", Variant(S.Begin)}, {"e", Variant(S.End)},
        {"n", Variant(S.Amount)}, {"cost", S.Cost}, {"cur", S.CurrencyId}};
    auto With = [&](std::vector<TAppServerParam> More) {
      More.insert(More.end(), Common.begin(), Common.end());
      return More;
    };
    if (!S.Individual) {
      std::set<int32_t> Rooms;
      for (const TBookedPlace& P : Places)
        if (Rooms.insert(P.RoomId).second) {
          Db.Execute("INSERT INTO vko_abodeorderroomservice (AbodeOrderRoomId, AbodeOrderId, ServiceId, BeginDate, EndDate, "
                     "OrderAmount, IsAvoided, Cost, CostCurrencyId) VALUES (:r, :o, :s, :b, :e, :n, 0, :cost, :cur)",
                     With({{"r", Variant(P.RoomId)}}));
          Count(S);
        }
      continue;
    }
    for (int32_t Tourist : S.Tourists)
      for (const TBookedPlace& P : Places)
        if (P.PlaceId > 0 && P.TouristRef == "t" + std::to_string(Tourist)) {
          Db.Execute("INSERT INTO vko_abodeordertouristservice (AbodeOrderPlaceId, AbodeOrderRoomId, AbodeOrderId, ServiceId, "
                     "BeginDate, EndDate, OrderAmount, IsAvoided, Cost, CostCurrencyId) VALUES "
                     "(:p, :r, :o, :s, :b, :e, :n, 0, :cost, :cur)",
                     With({{"p", Variant(P.PlaceId)}, {"r", Variant(P.RoomId)}}));
          Count(S);
        }
  }
  return Sum;
}

// What a booking writes: nothing (a preview), the new book, or only the holds of its rooms while the
// book goes to the client as a packet its editor saves.
enum class TBookingWrite { Preview, Store, HandOver };

// Books the hotel reservations of a document: checks every line's rooms, then writes a new order
// book with its tourists, hotel orders, rooms and places in one transaction (Store), or holds each
// line's rooms and answers that book without storing it, each order naming its hold (HandOver).
// Codes: −2 no rooms left, −3 an unknown line, −6 nothing to book, −7 a stay in the past, −8 a stop sale,
// −9 a promo action not in work or its member not confirmed.
TBookingResult BookDocument(TAppServerCall& C, const std::string& Text, bool MayAfterStopSale, bool MayExpired,
                            TBookingWrite Write, int32_t Status, const TBookCustomer& Customer = {},
                            const TDemoCustomer& Pricing = {}) {
  const bool Preview = Write == TBookingWrite::Preview;
  TBookingResult Out;
  if (Text.size() > 1000000) throw Exception("Документ бронирования слишком велик");
  TpulXMLDocument Doc;
  try {
    Doc = LoadXMLDocumentFromText(Text, false);
  } catch (const std::exception&) {
    throw Exception("Некорректные данные для формирования заказов. Бронирование невозможно");
  }
  TpulXMLNode Root = Doc.DocumentElement();
  TpulXMLNode List = Root.IsNull() ? TpulXMLNode() : FindXMLChild(Root, "ReservationList", Root.NamespaceURI());
  std::vector<TBookedLine> Lines;
  std::map<std::string, size_t> ByLine;
  if (!List.IsNull())
    for (const TpulXMLNode& E : List.ChildElements()) {
      TpulXMLNode R = E;
      if (E.LocalName() == "PackageReservation") R = FindXMLChild(E, "Abode", E.NamespaceURI());
      else if (E.LocalName() != "Reservation") continue;
      if (R.IsNull()) continue;
      const std::string Bytes = AbodeOfferLineBytes(R);
      auto It = ByLine.find(Bytes);
      if (It == ByLine.end()) {
        TBookedLine L;
        if (!ParseAbodeOfferLine(Bytes, L)) {
          Out.Code = -3;
          return Out;
        }
        It = ByLine.emplace(Bytes, Lines.size()).first;
        Lines.push_back(L);
      }
      if (Lines[It->second].Rooms.size() >= 50) throw Exception("Слишком много номеров в одном бронировании");
      Lines[It->second].Rooms.push_back(R);
    }
  if (Lines.empty()) {
    Out.Code = -6;
    return Out;
  }
  const std::vector<TServiceReservation> Services = ReadServiceReservations(List);
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  // The header of a new book: its tour and the tour point its orders belong to, when the document
  // names them; a tour that does not exist or a point of another tour refuses the document.
  Variant TourId = Null(), TourPointId = Null();
  if (!ReadBookHeader(Db, Root, TourId, TourPointId)) {
    Out.Code = -3;
    return Out;
  }
  // Without a header the lines of an availability request name its tour (all the same one); its
  // orders belong to the tour's point that sells the hotel.
  if (!Has(TourId) && Lines.front().TourId > 0) {
    for (const TBookedLine& L : Lines)
      if (L.TourId != Lines.front().TourId) {
        Out.Code = -3;
        return Out;
      }
    const auto Point = Db.Query("SELECT p.Id FROM vkc_tourpoint p LEFT JOIN vkc_tourservice s ON s.TourPointId = p.Id "
                                "WHERE p.TourId = :t AND p.ServiceTypeId = 1 AND p.Inactive = 0 "
                                "AND COALESCE(s.HotelId, p.HotelId) = :h ORDER BY p.Id LIMIT 1",
                                {{"t", Variant(Lines.front().TourId)}, {"h", Variant(Lines.front().HotelId)}});
    if (Point.Rows.empty()) {
      Out.Code = -3;
      return Out;
    }
    TourId = Variant(Lines.front().TourId), TourPointId = Point.Rows[0][0];
  }
  // The promo action the rooms were priced within: still in work, and a member it asks for checked
  // by his code; the rooms take its discount as the offers did.
  TBookingPromo Checked;
  if (!IsBookingPromoValid(Db, Root.GetAttribute("PromoCode"), Root.GetAttribute("PromoMemberID"),
                           Root.GetAttribute("PromoVerificationCode"), std::floor(AppServerUtcNow()), &Checked)) {
    Out.Code = -9;
    return Out;
  }
  const std::optional<TDemoPromoAction>& Promo = Checked.Action;
  const std::string& PromoMember = Checked.MemberId;
  const TPrices Prices(Db);
  struct TPriced {
    TLine Line;
    Currency Room;
    int32_t CurrencyId;
  };
  std::vector<TPriced> Priced;
  for (const TBookedLine& B : Lines) {
    TBoardQuery Q;
    Q.HotelId = Variant(B.HotelId), Q.RoomCategoryId = Variant(B.CategoryId), Q.Begin = B.Begin, Q.End = B.Begin + B.Nights - 1;
    const std::vector<TLine> Found = QueryLines(Db, Q);
    auto It = std::find_if(Found.begin(), Found.end(),
                           [&](const TLine& L) { return L.QuotaId == B.QuotaId && L.TimetableId == B.TimetableId; });
    if (It == Found.end() || B.Begin < It->QuotaBegin || B.Begin + B.Nights > It->QuotaEnd + 1) {
      Out.Code = -3;
      return Out;
    }
    if (!MayExpired && B.Begin < std::floor(LocalNow())) {
      Out.Code = -7;
      return Out;
    }
    int32_t Free = INT32_MAX;
    bool Closed = false;
    for (int32_t D = 0; D < B.Nights; ++D) Free = std::min(Free, It->Free[size_t(D)]), Closed = Closed || It->Stop[size_t(D)] == 1;
    if (Closed && !MayAfterStopSale) {
      Out.Code = -8;
      return Out;
    }
    // Rooms of an agency's block: a block of the line's quota and room category, owned by the agency
    // the booking is for (the customer's, else the booking user's), whose rooms not yet booked in it
    // bound the rooms left.
    if (B.BlockId != 0) {
      const Variant Agency = Has(Customer.TouragencyId) ? Customer.TouragencyId
                             : C.Session && C.Session->PartnerId > 0 ? Variant(static_cast<long long>(C.Session->PartnerId))
                                                                     : Null();
      // Only for a buyer the block is for: its touragency's, a subagency's where its card allows.
      if (!MayBookInBlock(Db, B.BlockId, Agency, Customer.SubagencyCardId)) {
        Out.Code = protAbodeReservation::BlockNotForBuyerCode;
        return Out;
      }
      const std::vector<TLine> Blocks = BlockLines(Db, {*It}, Agency, Q.Begin, true);
      auto Block = std::find_if(Blocks.begin(), Blocks.end(), [&](const TLine& L) { return L.BlockId == B.BlockId; });
      if (Block == Blocks.end()) {
        Out.Code = -3;
        return Out;
      }
      for (int32_t D = 0; D < B.Nights; ++D) Free = std::min(Free, Block->Free[size_t(D)]);
    }
    if (Free < int32_t(B.Rooms.size())) {
      Out.Code = -2;
      return Out;
    }
    // The placing an offer was found for must be one of the category's in the stay's set.
    if (B.RoomPlacingId != 0 &&
        Db.Query("SELECT 1 FROM vkc_hsroomplacinglist WHERE HotelSetId = :s AND HotelRoomCategoryId = :c AND RoomPlacingId = :p",
                 {{"s", Variant(It->HotelSetId)}, {"c", Variant(B.CategoryId)}, {"p", Variant(B.RoomPlacingId)}}).Rows.empty()) {
      Out.Code = -3;
      return Out;
    }
    TAgeMix Mix;
    Mix.Adults = B.Adults, Mix.Children.assign(size_t(B.Children), 5);
    Currency Night;
    int32_t CurrencyId = 0;
    if (!Prices.Night(B.HotelId, B.CategoryId, Mix, Night, CurrencyId)) {
      Out.Code = -3;
      return Out;
    }
    Currency Room = Currency::FromRaw(Night.Value * B.Nights);
    if (Promo && Promo->DiscountPercent) Room = Room - DemoPercent(Room, *Promo->DiscountPercent);
    Priced.push_back({*It, Room, CurrencyId});
  }
  // The services ordered with the rooms: an accommodation service belongs to a booked line's stay
  // and to its hotel set, within the stay; a tour's service to the book's tour and the stays' days;
  // anything else is refused as an unknown line.
  std::vector<TStayService> StayServices;
  std::vector<TTourService> TourServices;
  std::vector<TTransferService> TransferServices;
  if (!BookStayServices(Db, Services, Lines, [&](size_t I) { return Priced[I].Line.HotelSetId; }, TourId, Pricing,
                        StayServices, TourServices, TransferServices)) {
    Out.Code = -3;
    return Out;
  }
  const double Now = AppServerUtcNow();
  int32_t BookId = 0, DocNumber = 0;
  // Each line's rooms held for the book handed over (their order names the hold).
  std::vector<int32_t> Holds(Lines.size(), 0);
  Db.Begin();
  // Writes the book and its orders (nothing but the answer's rows for a preview).
  auto WriteBook = [&] {
    double Begin = 1e9, End = 0;
    for (const TBookedLine& B : Lines) Begin = std::min(Begin, B.Begin), End = std::max(End, B.Begin + B.Nights);
    std::map<std::string, int32_t> Tourists;  // TouristID → the book's tourist
    std::map<std::string, int32_t> TypeOf;    // TouristID → the tourist type of the tourist's place
    Variant FirstAbodeOrderId = Null();      // the services and transfers belong to the first stay
    if (!Preview) {
      TNewBookHeader Header;
      Header.Status = Status, Header.TourId = TourId, Header.CurrencyId = Priced.front().CurrencyId;
      Header.BeginDate = Begin, Header.EndDate = End;
      Header.Note = Status == 9 ? "Запрос наличия" : "Бронирование проживания";
      TNewBook Book = WriteNewBook(C, Db, Root, Header, Customer);
      BookId = Book.BookId, DocNumber = Book.DocNumber;
      Tourists = std::move(Book.TouristOfId);
    }
    int32_t OrderNumber = 0;
    for (size_t I = 0; I < Lines.size(); ++I) {
      const TBookedLine& B = Lines[I];
      const TPriced& P = Priced[I];
      ++OrderNumber;
      // The rooms and the services ordered with them.
      Currency Total = Currency::FromRaw(P.Room.Value * int64_t(B.Rooms.size()));
      Variant Key = Null();
      if (!Preview) {
        Db.Execute("INSERT INTO vko_abodeorder (OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, HotelId, "
                   "HotelSetId, RoomCategoryId, BeginDate, EndDate, OrderAmount, RoomCount, HotelQuotaId, CalcByFirstDayPrice, TourPointId, "
                   "PromoActionId, PromoCode, MemberId, SpecDiscountTariffId, SpecCommissionTariffId, TouragencyAbodeBlockId) "
                   "VALUES (:b, :o, :sup, 0, :now, :h, :set, :c, :bd, :ed, :n, :rooms, :q, 0, :point, :promo, :code, :member, "
                   ":discount, :commission, :block)",
                   {{"block", B.BlockId ? Variant(B.BlockId) : Null()},
                    // An order within an action takes its special tariffs (a private person's book no
                    // commission tariff), as the book's checks ask of it when it is saved.
                    {"discount", Promo ? Promo->DiscountTariffId : Null()},
                    {"commission", Promo && !Has(Customer.PersonId) ? Promo->CommissionTariffId : Null()},
                    {"promo", Promo ? Variant(Promo->Id) : Null()}, {"code", Promo ? Variant(Promo->PromoCode) : Null()},
                    {"member", PromoMember.empty() ? Null() : Variant(PromoMember)}, {"point", TourPointId}, {"b", Variant(BookId)}, {"o", Variant(OrderNumber)}, {"sup", Variant(P.Line.SupplierId)}, {"now", Variant(Now)},
                    {"h", Variant(B.HotelId)}, {"set", Variant(P.Line.HotelSetId)}, {"c", Variant(B.CategoryId)},
                    {"bd", Variant(B.Begin)}, {"ed", Variant(B.Begin + B.Nights)}, {"n", Variant(B.Nights)},
                    {"rooms", Variant(int32_t(B.Rooms.size()))}, {"q", Variant(B.QuotaId)}});
        const int32_t OrderId = int32_t(Db.LastInsertRowId());
        Key = Variant(OrderId);
        if (Holds[I] > 0) {
          Db.Execute("INSERT INTO vko_abodeorderreservation (AbodeOrderId, RoomQuantity, RoomQuantityByRequest, "
                     "HotelVisitTimetableId, HotelVisitTimetableShortName, BeginDate, EndDate, HotelReservationId) "
                     "VALUES (:o, :n, 0, :v, (SELECT ShortName FROM vkc_hotelvisittimetable WHERE Id = :v), :b, :e, :h)",
                     {{"o", Variant(OrderId)}, {"n", Variant(int32_t(B.Rooms.size()))}, {"v", Variant(B.TimetableId)},
                      {"b", Variant(B.Begin)}, {"e", Variant(B.Begin + B.Nights)}, {"h", Variant(Holds[I])}});
          // A cancel of the run gives the hold up.
          Key = Variant(std::to_string(Holds[I]));
        }
        // The rooms take the placing their offer was found for; a line naming none the first placing.
        Variant Placing = B.RoomPlacingId ? Variant(B.RoomPlacingId) : Null();
        if (!B.RoomPlacingId)
          if (const auto First = Db.Query("SELECT Id FROM vkc_roomplacing ORDER BY Id LIMIT 1"); !First.Rows.empty())
            Placing = First.Rows[0][0];
        std::vector<TBookedPlace> Places;
        for (const TpulXMLNode& Room : B.Rooms) {
          Db.Execute("INSERT INTO vko_abodeorderroom (AbodeOrderId, IsAvoided, IsConfirmed, PricePerRoom, RoomPlacingId, Cost, "
                     "CostCurrencyId) VALUES (:o, 0, 0, 0, :p, :cost, :cur)",
                     {{"o", Variant(OrderId)}, {"p", Placing},
                      {"cost", Variant(P.Room)}, {"cur", Variant(P.CurrencyId)}});
          const int32_t RoomId = int32_t(Db.LastInsertRowId());
          bool Main = true;
          for (const TpulXMLNode& Place : Room.ChildElements()) {
            if (Place.LocalName() != "Place") continue;
            const std::string Kind = ReadXMLString(Place, "PlaceKind", "", true);
            auto T = Tourists.find(ReadXMLString(Place, "TouristID", "", true));
            Db.Execute("INSERT INTO vko_abodeorderplace (AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) "
                       "VALUES (:r, :o, :t, :tt, :a, :m)",
                       {{"r", Variant(RoomId)}, {"o", Variant(OrderId)}, {"t", T == Tourists.end() ? Null() : Variant(T->second)},
                        {"tt", Variant(std::max(1, std::min(9, ReadXMLInteger(Place, "TouristType", "", true, 1))))},
                        {"a", Kind == "NO_PLACE" ? Null() : Variant(Kind == "EXT" ? 1 : 0)}, {"m", Variant(Main ? 1 : 0)}});
            Places.push_back({RoomId, int32_t(Db.LastInsertRowId()), ReadXMLString(Place, "TouristID", "", true)});
            TypeOf[Places.back().TouristRef] = ReadXMLInteger(Place, "TouristType", "", true, 1);
            Main = false;
          }
          if (Places.empty() || Places.back().RoomId != RoomId) Places.push_back({RoomId, 0, std::string()});
        }
        Total = Total + WriteStayServices(Db, StayServices, I, OrderId, Places, P.CurrencyId);
      }
      TRow(Out.Orders).Set("OrderBookId", BookId ? Variant(BookId) : Null()).Set("DocNumber", DocNumber ? Variant(DocNumber) : Null())
          .Set("OrderNumber", Variant(OrderNumber)).Set("HotelId", Variant(B.HotelId)).Set("RoomCategoryId", Variant(B.CategoryId))
          .Set("HotelName", Variant(P.Line.HotelName)).Set("RoomCategoryName", Variant(P.Line.CategoryName))
          .Set("HotelQuotaId", Variant(B.QuotaId)).Set("BeginDate", Variant(TDateTime(B.Begin)))
          .Set("EndDate", Variant(TDateTime(B.Begin + B.Nights))).Set("RoomCount", Variant(int32_t(B.Rooms.size())))
          .Set("ReservationKey", Key).Set("SaleCostValue", Variant(Total)).Set("CurrencyId", Variant(P.CurrencyId)).Add();
      TRow(Out.Prices).Set("OrderNumber", Variant(OrderNumber)).Set("OrderType", Variant(101)).Set("SaleCostValue", Variant(Total))
          .Set("CurrencyId", Variant(P.CurrencyId)).Add();
      const Variant OrderId = Preview ? Variant(OrderNumber) : Key;
      if (I == 0) FirstAbodeOrderId = OrderId;
      TAppServerResultSet StayRows = Table(NestedOf(PA::DocumentOrderPacket, "vko_AbodeOrderService"));
      for (const TStayService& S : StayServices)
        if (S.Line == I)
          TRow(StayRows).Set("Id", Variant(int32_t(StayRows.Rows.size() + 1))).Set("OrderNumber", Variant(OrderNumber))
              .Set("ServiceId", Variant(S.ServiceId)).Set("BeginDate", Variant(TDateTime(S.Begin)))
              .Set("EndDate", Variant(TDateTime(S.End))).Set("IsNecessary", Variant(false)).Add();
      const bool HasServices = !StayRows.Rows.empty();
      Out.PackageServices.push_back(std::move(StayRows));
      const auto Rules = Db.Query("SELECT SpecConditions_multilanguage FROM vkc_hotelsetrules WHERE HotelSetId = :s",
                                  {{"s", Variant(P.Line.HotelSetId)}});
      const std::string Conditions = Rules.Rows.empty() ? std::string() : RussianText(Rules.Rows[0][0]);
      TRow(Out.Package).Set("Id", OrderId).Set("OrderNumber", Variant(OrderNumber)).Set("OrderTypeid", Variant(1)).Set("TourId", TourId)
          .Set("HotelId", Variant(B.HotelId)).Set("HotelName", Variant(P.Line.HotelName)).Set("RoomCategoryId", Variant(B.CategoryId))
          .Set("RoomCategoryName", Variant(P.Line.CategoryName)).Set("HotelSetId", Variant(P.Line.HotelSetId))
          .Set("RoomPlacingId", B.RoomPlacingId ? Variant(B.RoomPlacingId) : Null()).Set("HotelQuotaId", Variant(B.QuotaId))
          .Set("BeginDate", Variant(TDateTime(B.Begin))).Set("EndDate", Variant(TDateTime(B.Begin + B.Nights)))
          .Set("RoomCount", Variant(int32_t(B.Rooms.size()))).Set("SaleCostValue", Variant(Total)).Set("CurrencyId", Variant(P.CurrencyId))
          .Set("IsNecessaryOrder", Variant(false)).Set("OnArrivalPayment", Variant(P.Line.OnArrival))
          .Set("IsBackTranspOrder", Variant(false)).Set("SpecConditions", Conditions.empty() ? Null() : Variant(Conditions))
          .Set("HasAbodeServices", HasServices ? Variant(1) : Null())
          .Set("TouristProfileClsid", P.Line.ProfileClsId.empty() ? Null() : Variant(P.Line.ProfileClsId))
          .Set("vko_AbodeOrderService", Variant(int32_t(Out.PackageServices.size() - 1))).Add();
    }
    // The tour's services and the hotels' transfers, each an order of its own after the hotel orders.
    auto Price = [&](int32_t Type, const Variant& Cost, const Variant& CurrencyId) {
      TRow(Out.Prices).Set("OrderNumber", Variant(OrderNumber)).Set("OrderType", Variant(Type)).Set("SaleCostValue", Cost)
          .Set("CurrencyId", CurrencyId).Add();
    };
    // The stays' first and last day, as the new book takes them.
    auto Package = [&](int32_t Type, const Variant& Cost, const Variant& CurrencyId) {
      return std::move(TRow(Out.Package).Set("Id", Variant(OrderNumber)).Set("OrderNumber", Variant(OrderNumber))
                           .Set("OrderTypeid", Variant(Type)).Set("TourId", TourId).Set("SaleCostValue", Cost)
                           .Set("CurrencyId", CurrencyId).Set("IsNecessaryOrder", Variant(false))
                           .Set("OnArrivalPayment", Variant(false)).Set("IsBackTranspOrder", Variant(false))
                           .Set("vko_AbodeOrderService", Null()));
    };
    for (const TTourService& T : TourServices) {
      ++OrderNumber;
      if (!Preview) WriteTourService(Db, T, BookId, OrderNumber, Now, Tourists);
      Price(104, TourServiceTotal(T), T.CurrencyId);
      TvkoServiceListRecord Listed;
      Listed.ServiceId = T.ServiceId, Listed.BeginDate = TDateTime(T.Begin), Listed.EndDate = TDateTime(T.End);
      Listed.Quantity = T.Amount;
      Package(100, TourServiceTotal(T), T.CurrencyId).Set("BeginDate", Variant(TDateTime(T.Begin)))
          .Set("EndDate", Variant(TDateTime(T.End))).Set("ServiceList", WriteServiceList({Listed}))
          .Set("LinkedAbodeOrderId", FirstAbodeOrderId).Set(PA::Field::ServiceReservationNumber, Variant(T.Number)).Add();
    }
    for (const TTransferService& T : TransferServices) {
      ++OrderNumber;
      if (!Preview) WriteTransferService(Db, T, BookId, OrderNumber, Now, TourPointId, Tourists, TypeOf);
      Price(103, T.Cost, T.CurrencyId);
      // Route 3 meets the tourists at the port for the hotel, route 1 takes them back.
      const bool ToHotel = T.Route == 3;
      const Variant Port = Variant(T.Offer.PortId), Hotel = Variant(T.HotelId);
      const Variant PortTown = T.Offer.PortTownId ? Variant(T.Offer.PortTownId) : Null();
      const Variant HotelTown = T.Offer.HotelTownId ? Variant(T.Offer.HotelTownId) : Null();
      Package(3, T.Cost, T.CurrencyId).Set("DepartureDate", Variant(TDateTime(T.Departure))).Set("TransferId", Variant(T.Offer.TransferId))
          .Set("SeatQuantity", Variant(int32_t(T.Tourists.size())))
          .Set("DeparturePointId", ToHotel ? PortTown : HotelTown).Set("DeparturePortId", ToHotel ? Port : Null())
          .Set("DepartureHotelId", ToHotel ? Null() : Hotel).Set("ArrivalPointId", ToHotel ? HotelTown : PortTown)
          .Set("ArrivalPortId", ToHotel ? Null() : Port).Set("ArrivalHotelId", ToHotel ? Hotel : Null())
          .Set(ToHotel ? "LinkedArrivalAbodeOrderId" : "LinkedDepartureAbodeOrderId", FirstAbodeOrderId)
          .Set(PA::Field::ServiceReservationNumber, Variant(T.Number)).Add();
    }
    for (auto& Row : Out.Package.Rows) {
      TRow Dated(Out.Package);
      Dated.V = Row;
      Dated.Set("OrderBookBeginDate", Variant(TDateTime(Begin))).Set("OrderBookEndDate", Variant(TDateTime(End)));
      Row = Dated.V;
    }
    return BookId;
  };
  try {
    if (Write == TBookingWrite::HandOver) {
      for (size_t I = 0; I < Lines.size(); ++I) {
        const TBookedLine& B = Lines[I];
        Db.Execute("INSERT INTO vko_abodereservation (HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, BeginDate, EndDate, "
                   "RoomQuantity, RoomQuantityByRequest, UserName, CreationTime, Released, TouragencyAbodeBlockId) VALUES "
                   "(:q, :c, :v, :b, :e, :n, 0, :u, :now, 0, :block)",
                   {{"q", Variant(B.QuotaId)}, {"c", Variant(B.CategoryId)}, {"v", Variant(B.TimetableId)},
                    {"block", B.BlockId != 0 ? Variant(B.BlockId) : Null()},
                    {"b", Variant(int32_t(B.Begin))}, {"e", Variant(int32_t(B.Begin) + B.Nights)},
                    {"n", Variant(int32_t(B.Rooms.size()))}, {"u", Variant(C.Session ? C.Session->UserName : std::string())},
                    {"now", Variant(Now)}});
        Holds[I] = int32_t(Db.LastInsertRowId());
      }
      Out.BookPacket = NewBookPacket(C, Db, WriteBook);
      // The book is not stored: its rows name no book yet.
      for (auto& Row : Out.Orders.Rows) {
        TRow Fixed(Out.Orders);
        Fixed.V = Row;
        Fixed.Set("OrderBookId", Null());
        Row = Fixed.V;
      }
      BookId = 0;
    } else {
      WriteBook();
    }
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  Out.BookId = BookId ? Variant(BookId) : Null();
  Out.DocNumber = DocNumber ? Variant(DocNumber) : Null();
  return Out;
}

Variant PacketOf(const TprotDataSet& D, const TAppServerResultSet& Rows) { return WriteProviderPacket(FieldsOf(D), "", Rows); }

std::string TextArg(const Variant& V) { return VarToTextDef(V, ""); }

// Drops a book that a booking made, with what it holds (a booking whose merge into a request failed).
void DropBookedBook(TAppServerDatabase& Db, const Variant& BookId) {
  const std::vector<TAppServerParam> B = {{"b", BookId}};
  Db.Execute("DELETE FROM vko_abodeorderplace WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_abodeorderroom WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_abodeorder WHERE OrderBookId = :b", B);
  Db.Execute("DELETE FROM vko_tourist WHERE OrderBookId = :b", B);
  Db.Execute("DELETE FROM vko_orderbookhistory WHERE OrderBookId = :b", B);
  Db.Execute("DELETE FROM vko_orderbook WHERE Id = :b", B);
}

// The customer type a booking call (320) names (argument 7): a stored type (protCustomerType), 0
// when the client knows no buyer; -1 for any other value.
int32_t BookingCustomerType(const TAppServerCall& C) {
  const Variant& Type = C.Args[7];
  if (!Has(Type)) return protCustomerType::None;
  if (!VarIsOrdinal(Type)) return -1;
  const int32_t Value = Int(Type);
  return Value >= protCustomerType::None && Value <= protCustomerType::Subagency ? Value : -1;
}

// The customer the booking call's type names must be one its contracts give: a touragency's type
// a touragency contract, a subagency's a subagency card, a corporate client's a corporate client's
// contract. A private person may be new (no person yet), an agency user books for its own agency,
// and a call that names no type leaves the customer as the contracts give it.
bool BookingTypeFitsCustomer(const TAppServerCall& C, int32_t Type, const TBookCustomer& Customer) {
  if (C.Session && C.Session->PartnerId != 0) return true;
  switch (Type) {
    case protCustomerType::Touragency: return Has(Customer.TouragencyId);
    case protCustomerType::Subagency: return Has(Customer.SubagencyId);
    case protCustomerType::CorporativeClient: return Has(Customer.CorporativeClientId);
    default: return true;
  }
}

// The customer a booking call (320) prices the services for: its customer type (argument 7) and
// contracts (2 corporate client, 3 personal card, 5 touragency, 6 subagency card), as the offers were
// asked with. The demo prices go by the environment's numbering of customers (1 touragency, 2
// subagency, 3 corporate client, 4 person).
TDemoCustomer BookingPricing(const TAppServerCall& C) {
  TDemoCustomer P;
  switch (BookingCustomerType(C)) {
    case protCustomerType::Touragency: P.Kind = 1; break;
    case protCustomerType::Subagency: P.Kind = 2; break;
    case protCustomerType::CorporativeClient: P.Kind = 3; break;
    case protCustomerType::PrivatePerson: P.Kind = 4; break;
    default: P.Kind = 0; break;
  }
  P.CorporativeClientContractId = C.Args[2], P.PersonalCardId = C.Args[3];
  P.TouragencyContractId = C.Args[5], P.SubagencyCardId = C.Args[6];
  return P;
}

// A request's order booked (320 naming the request's number and the order's): the document is
// booked as any other, for the request's customer; its rooms, places and tourists then take the
// place of the order's in the request, which becomes an order book (status 1) holding the booked
// order. Its orders that are not confirmed are annulled. Only a confirmed order that is not
// annulled is booked, one stay at a time.
void ReserveRequestOrder(TAppServerCall& C, const Variant& RequestId, int32_t OrderNumber) {
  TAppServerDatabase& Db = C.Server.Database();
  TBookCustomer Customer;
  Variant OrderId, DocNumber;
  {
    std::lock_guard Guard(Db.Lock());
    if (C.Session) CheckOrderBookAccess(Db, *C.Session, RequestId, false);
    const auto B = Db.Query("SELECT TouragencyId, SubagencyId, CorporativeClientId, PersonId, TouragencyContractId, "
                            "CorporativeClientContractId, DocNumber, SubagencyCardId FROM vko_orderbook WHERE Id = :b",
                            {{"b", RequestId}});
    Customer.TouragencyId = B.Rows[0][0], Customer.SubagencyId = B.Rows[0][1], Customer.CorporativeClientId = B.Rows[0][2];
    Customer.PersonId = B.Rows[0][3], Customer.TouragencyContractId = B.Rows[0][4];
    Customer.CorporativeClientContractId = B.Rows[0][5];
    DocNumber = B.Rows[0][6];
    Customer.SubagencyCardId = B.Rows[0][7];
    const auto O = Db.Query("SELECT o.Id, NOT EXISTS (SELECT 1 FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND "
                            "(COALESCE(r.IsConfirmed, 0) = 0 OR COALESCE(r.IsAvoided, 0) = 1)) AND EXISTS (SELECT 1 FROM "
                            "vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) FROM vko_abodeorder o WHERE o.OrderBookId = :b AND "
                            "o.OrderNumber = :n",
                            {{"b", RequestId}, {"n", Variant(OrderNumber)}});
    if (O.Rows.empty()) throw Exception("Заказ №" + std::to_string(OrderNumber) + " не найден в запросе наличия");
    if (!VarToBoolOrFalse(O.Rows[0][1]))
      throw Exception("Заказ №" + std::to_string(OrderNumber) + " запроса наличия не подтвержден: бронирование невозможно");
    OrderId = O.Rows[0][0];
  }
  TBookingResult R =
      BookDocument(C, TextArg(C.Args[8]), VarToBoolOrFalse(C.Args[11]), VarToBoolOrFalse(C.Args[12]), TBookingWrite::Store, 1, Customer,
                   BookingPricing(C));
  if (R.Code < 0) {
    C.Args[15] = Variant(R.Code);
    C.Args[16] = Null(), C.Args[17] = Null();
    return;
  }
  std::lock_guard Guard(Db.Lock());
  Db.Begin();
  try {
    const std::vector<TAppServerParam> P = {{"old", OrderId}, {"nb", R.BookId}, {"req", RequestId}, {"now", Variant(AppServerUtcNow())}};
    if (Db.Query("SELECT Id FROM vko_abodeorder WHERE OrderBookId = :nb", P).Rows.size() != 1)
      throw Exception("Заказ запроса наличия бронируется одним заездом");
    Db.Execute("DELETE FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderId = :old)", P);
    Db.Execute("DELETE FROM vko_abodeorderplace WHERE AbodeOrderId = :old", P);
    Db.Execute("DELETE FROM vko_abodeorderroom WHERE AbodeOrderId = :old", P);
    Db.Execute("UPDATE vko_abodeorder SET (SupplierId, HotelId, HotelSetId, RoomCategoryId, BeginDate, EndDate, OrderAmount, "
               "HotelQuotaId) = (SELECT n.SupplierId, n.HotelId, n.HotelSetId, n.RoomCategoryId, n.BeginDate, n.EndDate, "
               "n.OrderAmount, n.HotelQuotaId FROM vko_abodeorder n WHERE n.OrderBookId = :nb) WHERE Id = :old", P);
    Db.Execute("UPDATE vko_abodeorderroom SET AbodeOrderId = :old, IsConfirmed = 1, ConfirmationDateTime = :now WHERE "
               "AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :nb)", P);
    Db.Execute("UPDATE vko_abodeorderplace SET AbodeOrderId = :old WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder "
               "WHERE OrderBookId = :nb)", P);
    Db.Execute("UPDATE vko_tourist SET OrderBookId = :req WHERE OrderBookId = :nb", P);
    Db.Execute("UPDATE vko_abodeorderroom SET IsAvoided = 1, AvoidanceDateTime = :now WHERE COALESCE(IsConfirmed, 0) = 0 AND "
               "AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :req AND Id <> :old)", P);
    DropBookedBook(Db, R.BookId);
    Db.Execute("UPDATE vko_orderbook SET Status = 1 WHERE Id = :req", P);
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    // The booking made its own book first: it goes, so no rooms stay held for nobody.
    Db.Begin();
    DropBookedBook(Db, R.BookId);
    Db.Commit();
    throw;
  }
  for (auto& Row : R.Orders.Rows) {
    TRow Fixed(R.Orders);
    Fixed.V = Row;
    Fixed.Set("OrderBookId", RequestId).Set("DocNumber", DocNumber).Set("OrderNumber", Variant(OrderNumber)).Set("ReservationKey", OrderId);
    Row = Fixed.V;
  }
  C.Args[15] = Variant(Int(RequestId));
  C.Args[16] = PacketOf(PA::BookedOrderPacket, R.Orders);
  C.Args[17] = PacketOf(PA::PricePacket, R.Prices);
}

// The request a booking names by its number (arguments DocNumber and OrderNumber); Null when none.
Variant RequestOfBooking(TAppServerCall& C) {
  if (Int(C.Args[14]) <= 0) return Null();
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  const auto R = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n AND Status = 9", {{"n", Variant(Int(C.Args[14]))}});
  return R.Rows.empty() ? Null() : R.Rows[0][0];
}

Variant Reserve(TAppServerCall& C) {
  // A hotel order's booking of a quota line: held on the quota for the open book.
  if (IsQuotaReservationDocument(TextArg(C.Args[8]))) {
    ReserveQuotaRooms(C);
    return Variant();
  }
  if (const Variant Request = RequestOfBooking(C); Has(Request)) {
    ReserveRequestOrder(C, Request, Int(C.Args[9]));
    return Variant();
  }
  TBookCustomer Customer;
  // A customer type out of the stored types, or one that names another customer than the call's
  // contracts, is refused as an unknown customer: the book would be priced for one and sold to another.
  const int32_t Type = BookingCustomerType(C);
  if (Type < 0 || !BookCustomerOf(C, Customer) || !BookingTypeFitsCustomer(C, Type, Customer)) {
    C.Args[15] = Variant(-3);
    C.Args[16] = Null(), C.Args[17] = Null();
    return Variant();
  }
  const TBookingResult R =
      BookDocument(C, TextArg(C.Args[8]), VarToBoolOrFalse(C.Args[11]), VarToBoolOrFalse(C.Args[12]), TBookingWrite::HandOver, 1, Customer,
                   BookingPricing(C));
  // The new book goes to the client whole: a new book's editor opens on it and the user saves it.
  C.Args[15] = Variant(R.Code < 0 ? R.Code : 0);
  C.Args[16] = R.Code < 0 ? Null() : R.BookPacket;
  C.Args[17] = R.Code < 0 ? Null() : PacketOf(PA::PricePacket, R.Prices);
  return Variant();
}

// Cancels a booking made by the caller (any booking for employees): the book it made goes, with its
// orders, rooms, places and tourists, while it is still new (status 1) and holds no documents.
Variant CancelReservation(TAppServerCall& C) {
  // The holds of hotel orders' quota bookings are released by their ids.
  if (IsQuotaReservationKey(C.Args[1])) {
    ReleaseQuotaRooms(C);
    return Variant();
  }
  const int32_t OrderId = Int(C.Args[1]);
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  const auto R = Db.Query("SELECT o.OrderBookId, b.Status, b.TouragencyId, b.PersonalCardId FROM vko_abodeorder o JOIN vko_orderbook b "
                          "ON b.Id = o.OrderBookId WHERE o.Id = :o", {{"o", Variant(OrderId)}});
  if (R.Rows.empty()) throw Exception("Бронирование не найдено");
  const bool Own = C.Session && (C.Session->AllPrivileges || C.Session->Employee ||
                                 (C.Session->PartnerId != 0 && Int(R.Rows[0][2]) == int32_t(C.Session->PartnerId)) ||
                                 (C.Session->PersonalCardId != 0 && Int(R.Rows[0][3]) == int32_t(C.Session->PersonalCardId)));
  if (!Own) throw Exception("Нет прав на отмену этого бронирования");
  if (Int(R.Rows[0][1]) != 1 && Int(R.Rows[0][1]) != 9) throw Exception("Заявка уже в работе: бронирование не отменяется");
  const Variant Book = R.Rows[0][0];
  Db.Begin();
  try {
    Db.Execute("DELETE FROM vko_abodeorderplace WHERE AbodeOrderId = :o", {{"o", Variant(OrderId)}});
    Db.Execute("DELETE FROM vko_abodeorderroom WHERE AbodeOrderId = :o", {{"o", Variant(OrderId)}});
    Db.Execute("DELETE FROM vko_abodeorder WHERE Id = :o", {{"o", Variant(OrderId)}});
    if (Db.Query("SELECT 1 FROM vko_abodeorder WHERE OrderBookId = :b", {{"b", Book}}).Rows.empty()) {
      Db.Execute("DELETE FROM vko_tourist WHERE OrderBookId = :b", {{"b", Book}});
      Db.Execute("DELETE FROM vko_orderbookhistory WHERE OrderBookId = :b", {{"b", Book}});
      Db.Execute("DELETE FROM vko_orderbook WHERE Id = :b", {{"b", Book}});
    }
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  return Variant();
}

Variant DocumentReserve(TAppServerCall& C) {
  const bool Preview = VarToBoolOrFalse(C.Args[12]);
  const TBookingResult R =
      BookDocument(C, TextArg(C.Args[9]), VarToBoolOrFalse(C.Args[10]), VarToBoolOrFalse(C.Args[11]),
                   Preview ? TBookingWrite::Preview : TBookingWrite::Store, 1);
  // A document priced or booked answers 1; a refusal its negative code.
  C.Args[13] = Variant(R.Code < 0 ? R.Code : 1);
  C.Args[14] = R.BookId;
  C.Args[15] = Null();
  C.Args[16] = R.Code < 0 ? Null()
                          : WriteProviderPacket(FieldsOf(PA::DocumentOrderPacket), "", R.Package,
                                                [&R](const TAppServerField& F, const TAppServerResultSet& Master, size_t Row) {
                                                  for (size_t Col = 0; Col < Master.Columns.size(); ++Col)
                                                    if (strcasecmp(Master.Columns[Col].Name.c_str(), F.Name.c_str()) == 0) {
                                                      const Variant& At = Master.Rows[Row][Col];
                                                      if (At.IsNull() || At.IsEmpty()) break;
                                                      const size_t I = size_t(Int(At));
                                                      return I < R.PackageServices.size() ? R.PackageServices[I] : TAppServerResultSet{};
                                                    }
                                                  return TAppServerResultSet{};
                                                });
  C.Args[17] = Null();
  return Variant();
}

// The tourists of a document without them: one per place of its first hotel reservation (two when
// it names no places), as a TouristList.
Variant DocumentTourists(TAppServerCall& C) {
  const std::string Text = TextArg(C.Args[1]);
  if (Text.size() > 1000000) throw Exception("Документ бронирования слишком велик");
  int32_t Count = 2;
  try {
    TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
    TpulXMLNode Root = Doc.DocumentElement();
    TpulXMLNode List = Root.IsNull() ? TpulXMLNode() : FindXMLChild(Root, "ReservationList", "");
    TpulXMLNode R = List.IsNull() ? TpulXMLNode() : FindXMLChild(List, "Reservation", "");
    if (!R.IsNull()) {
      int32_t Places = 0;
      for (const TpulXMLNode& P : R.ChildElements()) Places += P.LocalName() == "Place" ? 1 : 0;
      if (Places > 0) Count = std::min(Places, 10);
    }
  } catch (const std::exception&) {
    throw Exception("Некорректные данные для формирования заказов. Бронирование невозможно");
  }
  std::string Out = "<TouristList>";
  for (int32_t I = 1; I <= Count; ++I)
    Out += "<Tourist TouristID=\"t" + std::to_string(I) + "\"><FullName><MLText Lang=\"RUS\" Text=\"Турист " + std::to_string(I) +
           "\"/></FullName></Tourist>";
  C.Args[2] = Variant(Utf8ToWide(Out + "</TouristList>"));
  return Variant();
}

Variant DocumentReceived(TAppServerCall& C) {
  const std::string Text = TextArg(C.Args[1]);
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  Db.Execute("INSERT INTO vko_reservationtextlog (UserName, ReceivedAt, TextLength, Text) VALUES (:u, :now, :n, :t)",
             {{"u", Variant(C.Session ? C.Session->UserName : std::string())}, {"now", Variant(AppServerUtcNow())},
              {"n", Variant(int32_t(Text.size()))}, {"t", Variant(Text.substr(0, 65536))}});
  return Variant();
}

// An availability request: a book in the status "Запрос наличия" (9) with the offers' hotel orders,
// for the customer the environment names. A refusal is an error with its reason; the key of the
// new request otherwise.
Variant CreateAvailabilityRequest(TAppServerCall& C) {
  TBookCustomer Customer;
  if (!BookCustomerOf(C, Customer)) throw Exception("Запрос наличия не создан: покупатель не найден");
  const TBookingResult R = BookDocument(C, TextArg(C.Args[7]), false, false, TBookingWrite::Store, 9, Customer);
  if (R.Code < 0) {
    const char* Reason = R.Code == -2   ? "нет свободных номеров"
                         : R.Code == -6 ? "в запросе нет предложений"
                         : R.Code == -7 ? "дата заезда уже прошла"
                         : R.Code == -8 ? "продажа остановлена"
                                        : "предложение не найдено";
    throw Exception(std::string("Запрос наличия не создан: ") + Reason);
  }
  C.Args[9] = R.BookId;
  C.Args[10] = Variant(std::u16string());
  C.Args[11] = Variant(0);
  return Variant();
}

// Books a request's orders: the request (status 9) becomes a book (status 1) of the caller's.
// Books orders of an availability request (346) with the tourists the client names: each order must
// be one of the request's, confirmed by the hotel in every room; the tourists take the orders'
// places in turn, the request's tourists left without a place go, unconfirmed rooms of its other
// orders are annulled and the request becomes the order book (status 1). A refusal changes nothing
// and answers its text with a negative code.
Variant ReserveRequest(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  auto Refuse = [&C](const std::u16string& Text, int32_t Code) {
    C.Args[5] = Variant(Text);
    C.Args[6] = Variant(Code);
    return Variant();
  };
  const auto R = Db.Query("SELECT Id, Status FROM vko_orderbook WHERE DocNumber = :n", {{"n", C.Args[1]}});
  if (R.Rows.empty() || Int(R.Rows[0][1]) != 9) return Refuse(u"Запрос наличия не найден", -3);
  const Variant RequestId = R.Rows[0][0];
  if (C.Session) CheckOrderBookAccess(Db, *C.Session, RequestId, false);
  std::vector<int32_t> Numbers;
  const Variant& Given = C.Args[2];
  if (Given.IsArray()) {
    for (size_t I = 0; I < VarArrayElementCount(Given); ++I) Numbers.push_back(Int(VarArrayElement(Given, int32_t(I))));
  } else if (Has(Given)) {
    Numbers.push_back(Int(Given));
  }
  if (Numbers.empty()) return Refuse(u"Не заданы заказы запроса наличия", -4);
  std::vector<Variant> Orders;
  for (int32_t Number : Numbers) {
    const auto O = Db.Query("SELECT o.Id, NOT EXISTS (SELECT 1 FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND "
                            "(COALESCE(r.IsConfirmed, 0) = 0 OR COALESCE(r.IsAvoided, 0) = 1)) AND EXISTS (SELECT 1 FROM "
                            "vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) FROM vko_abodeorder o WHERE o.OrderBookId = :b AND "
                            "o.OrderNumber = :n",
                            {{"b", RequestId}, {"n", Variant(Number)}});
    if (O.Rows.empty()) return Refuse(Utf8ToWide("Заказ №" + std::to_string(Number) + " не найден в запросе наличия"), -5);
    if (!VarToBoolOrFalse(O.Rows[0][1]))
      return Refuse(Utf8ToWide("Заказ №" + std::to_string(Number) + " запроса наличия не подтвержден: бронирование невозможно"), -5);
    Orders.push_back(O.Rows[0][0]);
  }
  struct TListed {
    Variant Name, BirthDate, Passport;
    bool IsCustomer = false;
  };
  std::vector<TListed> Listed;
  try {
    TpulXMLDocument Doc = LoadXMLDocumentFromText(TextArg(C.Args[3]), false);
    TpulXMLNode Root = Doc.DocumentElement();
    if (Root.IsNull() || Root.LocalName() != "TouristList") throw Exception("no tourist list");
    for (const TpulXMLNode& T : Root.ChildElements()) {
      if (T.LocalName() != "Tourist") continue;
      if (Listed.size() >= 100) throw Exception("too many tourists");
      const TDateTime Birth = ReadXMLDate(T, "BirthDate", "", true, -700000);
      const std::string Passport = ReadXMLString(T, "PassportData", "", true);
      Listed.push_back({Variant(MLTextToReadable(ReadXMLMLText(T, "FullName", ""))), Birth == -700000 ? Null() : Variant(double(Birth)),
                        Passport.empty() ? Null() : Variant(Passport), ReadXMLBoolean(T, "IsCustomer", "", true, false)});
    }
  } catch (const std::exception&) {
    return Refuse(u"Некорректный список туристов. Бронирование невозможно", -6);
  }
  if (Listed.empty()) return Refuse(u"Не заданы туристы", -6);
  const double Now = AppServerUtcNow();
  Db.Begin();
  try {
    std::vector<int64_t> Tourists;
    for (const TListed& T : Listed) {
      Db.Execute("INSERT INTO vko_tourist (OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) "
                 "VALUES (:b, :n, :d, :p, :c, 1)",
                 {{"b", RequestId}, {"n", T.Name}, {"d", T.BirthDate}, {"p", T.Passport}, {"c", Variant(T.IsCustomer ? 1 : 0)}});
      Tourists.push_back(Db.LastInsertRowId());
    }
    // The booked orders' places take the tourists in turn: room by room, the main place first.
    size_t Next = 0;
    for (const Variant& Order : Orders) {
      const auto Places = Db.Query("SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderId = :o ORDER BY AbodeOrderRoomId, "
                                   "COALESCE(IsMain, 0) DESC, Id",
                                   {{"o", Order}});
      for (const auto& Place : Places.Rows)
        Db.Execute("UPDATE vko_abodeorderplace SET TouristId = :t WHERE Id = :p",
                   {{"t", Next < Tourists.size() ? Variant(int32_t(Tourists[Next++])) : Null()}, {"p", Place[0]}});
    }
    const std::vector<TAppServerParam> P = {{"req", RequestId}, {"now", Variant(Now)}};
    // The request's own tourists (older than the listed ones) that no place keeps.
    Db.Execute("DELETE FROM vko_tourist WHERE OrderBookId = :req AND Id < :first AND NOT EXISTS (SELECT 1 FROM "
               "vko_abodeorderplace p WHERE p.TouristId = vko_tourist.Id)",
               {{"req", RequestId}, {"first", Variant(int32_t(Tourists.front()))}});
    Db.Execute("UPDATE vko_abodeorderroom SET IsAvoided = 1, AvoidanceDateTime = :now WHERE COALESCE(IsConfirmed, 0) = 0 AND "
               "AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :req)",
               P);
    Db.Execute("UPDATE vko_orderbook SET Status = 1 WHERE Id = :req", P);
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  C.Args[5] = Variant(std::u16string());
  C.Args[6] = Variant(0);
  return Variant();
}

}  // namespace

bool IsBoardRoomPrice(TAppServerDatabase& Db, int32_t HotelId, int32_t CategoryId, int32_t Nights,
                      const std::optional<double>& PromoPercent, Currency Cost, int32_t CurrencyId) {
  if (Nights <= 0 || Nights > 366) return false;
  const TPrices Prices(Db);
  // The board books children at five years (the age its offers are priced at).
  for (int32_t Adults = 0; Adults <= MaxBoardRoomGuests; ++Adults)
    for (int32_t Children = 0; Adults + Children <= MaxBoardRoomGuests; ++Children) {
      TAgeMix Mix;
      Mix.Adults = Adults, Mix.Children.assign(size_t(Children), 5);
      if (Adults == 0 && Children == 0) continue;
      Currency Night;
      int32_t Money = 0;
      if (!Prices.Night(HotelId, CategoryId, Mix, Night, Money)) return false;
      if (CurrencyId != 0 && Money != CurrencyId) return false;
      Currency Room = Currency::FromRaw(Night.Value * Nights);
      if (PromoPercent) Room = Room - DemoPercent(Room, *PromoPercent);
      if (Room == Cost) return true;
    }
  return false;
}

bool IsAbodeReservationDocument(const std::string& Text) {
  try {
    return !ReadAbodeStayRequest(Text).Rooms.empty();
  } catch (const std::exception&) {
    return false;
  }
}

std::string AbodeAvoidConditions(TAppServerDatabase& Db, const std::string& Text) {
  const TAbodeStayRequest Request = ReadAbodeStayRequest(Text);
  if (Request.Rooms.empty()) return std::string();
  std::lock_guard Guard(Db.Lock());
  const TPrices Prices(Db);
  Currency Cost;
  double Begin = 0;
  for (const TAbodeStayRoom& Room : Request.Rooms) {
    const TAbodeOfferLine& L = Room.Line;
    TAgeMix Mix;
    Mix.Adults = L.Adults, Mix.Children.assign(size_t(std::max(0, L.Children)), 5);
    Currency Night;
    int32_t CurrencyId = 0;
    if (Prices.Night(L.HotelId, L.CategoryId, Mix, Night, CurrencyId)) Cost = Cost + Currency::FromRaw(Night.Value * L.Nights);
    if (Begin == 0 || L.Begin < Begin) Begin = L.Begin;
  }
  // The hotel rules and those of every kind, by the days left before check-in; of two rules of the
  // same day the hotel's own counts.
  std::map<int32_t, TDemoPenaltyRule, std::greater<int32_t>> ByDays;
  for (const TDemoPenaltyRule& Rule : DemoPenaltyRules(Db)) {
    if (Rule.OrderType != 0 && Rule.OrderType != 101) continue;
    auto It = ByDays.find(Rule.DaysBefore);
    if (It == ByDays.end() || Rule.OrderType == 101) ByDays[Rule.DaysBefore] = Rule;
  }
  const double Today = std::floor(AppServerUtcNow());
  std::vector<std::pair<double, Currency>> Steps;
  for (const auto& [Days, Rule] : ByDays) {
    // A step already begun counts from today: the nearest such step is the one in force.
    const double Day = std::max(Begin - Days, Today);
    const Currency Sum = DemoPercent(Cost, Rule.CustomerPercent) + Rule.CustomerAmount;
    if (!Steps.empty() && Steps.back().first == Day) Steps.back().second = Sum;
    else Steps.emplace_back(Day, Sum);
  }
  std::string Xml = "<AvoidConditions>";
  for (const auto& [Day, Sum] : Steps) {
    char Amount[40];
    std::snprintf(Amount, sizeof Amount, "%lld.%04lld", static_cast<long long>(Sum.Value / Currency::Scale),
                  static_cast<long long>(Sum.Value % Currency::Scale));
    Xml += "<Penalty><AvoidanceDate>";
    Xml += XMLDateTimeToText(TDateTime(Day));
    Xml += "</AvoidanceDate><PenaltySum>";
    Xml += Amount;
    Xml += "</PenaltySum></Penalty>";
  }
  Xml += "</AvoidConditions>";
  return Xml;
}

void ExtendAvailability(TAppServerCatalog& Catalog) {
  if (TAppServerDomain* Reference = Catalog.DomainToExtend(PA::BoardModule)) {
    Reference->Schema += SqlAvailability;
    Reference->DemoData += SqlAvailabilityDemo;
    // Whom the promo actions of the searches are sold for (the common domain's promo actions).
    Reference->Schema += SqlPromoavail;
    Reference->DemoData += SqlPromoavailDemo;
    TAppServerProvider Provider{PA::vko_ReservationBoard_Load.Name, "", "", {"Id"}, true};
    Provider.ReadForSession = [](TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
      return ReadBoard(Server.Database(), Params, Session);
    };
    Reference->Providers.push_back(std::move(Provider));
    Reference->Providers.push_back(DeclaredProvider(
        PA::vko_HotelReservation_GetAvailibleHotelLoad,
        "SELECT DISTINCT COALESCE(s.HotelId, p.HotelId) AS HotelId, p.DirectionId FROM vkc_tourpoint p "
        "LEFT JOIN vkc_tourservice s ON s.TourPointId = p.Id JOIN vkc_hotel h ON h.id = COALESCE(s.HotelId, p.HotelId) "
        "WHERE p.TourId = :TourId AND p.ServiceTypeId = 1 AND p.Inactive = 0 AND h.Inactive = 0 "
        "UNION SELECT h.id, (SELECT MIN(p.DirectionId) FROM vkc_tourpoint p LEFT JOIN vkc_tourservice s ON s.TourPointId = p.Id "
        "WHERE p.ServiceTypeId = 1 AND COALESCE(s.HotelId, p.HotelId) = h.id) FROM vkc_hotel h "
        "WHERE :TourId IS NULL AND h.Inactive = 0 AND EXISTS (SELECT 1 FROM vkc_hotelcontract c WHERE c.HotelId = h.id) "
        "ORDER BY 1, 2"));
    // A route is sold while a trip of it has seat quotas: with each tour whose transport point
    // carries the trip (either way), or with no tour when none does.
    Reference->Providers.push_back(DeclaredProvider(
        protVkoReference::vko_TranspReservation_GetAvailPointsLoad,
        "SELECT DISTINCT p.TourId, t.TransportTypeId, t.DepartureTownId AS DeparturePointId, t.ArrivalTownId AS ArrivalPointId "
        "FROM vkc_trip t LEFT JOIN vkc_tourpoint p ON p.ServiceTypeId = 2 AND p.Inactive = 0 AND (p.TripId = t.Id OR p.BackTripId = t.Id) "
        "WHERE t.Inactive = 0 AND EXISTS (SELECT 1 FROM vko_transpquota q WHERE q.TripId = t.Id) ORDER BY 1, 2, 3, 4"));
    TAppServerProvider Actions{PA::vkc_Action_Load.Name, "", "", {"Id"}, true};
    Actions.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
      return ReadHotelActions(Server.Database(), Params);
    };
    Reference->Providers.push_back(std::move(Actions));
    TAppServerProvider Lines{PA::vko_Reservation_GetOfferReservationLine.Name, "", "", {"OfferId"}, true};
    Lines.ReadForSession = ReadOfferLines;
    Reference->Providers.push_back(std::move(Lines));
  }
  // The demo world's hotels go in with the hotel contracts' tables they fill.
  if (TAppServerDomain* Contracts = Catalog.DomainToExtend("vkcHotelContractRemoteData")) Contracts->DemoData += SqlAvailabilityWorldDemo;
  if (TAppServerDomain* Book = Catalog.DomainToExtend(PA::Module)) {
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(PA::OfferSearchStart, StartSearch);
      Calls.Register(PA::OfferSearchPoll, PollSearch);
      Calls.Register(PA::OfferSearchRelease, ReleaseSearch);
      Calls.Register(PA::SearchStatistics, Statistics);
      Calls.Register(PA::AbodeReserve, Reserve);
      Calls.Register(PA::AbodeCancelReservation, CancelReservation);
      Calls.Register(PA::DocumentReserve, DocumentReserve);
      Calls.Register(PA::DocumentTourists, DocumentTourists);
      Calls.Register(PA::DocumentReceived, DocumentReceived);
      Calls.Register(PA::AvailabilityRequest, CreateAvailabilityRequest);
      Calls.Register(PA::RequestReserve, ReserveRequest);
      Calls.Register(PA::TranspOfferSearchKey, TranspOfferSearchKey);
    };
  }
  ExtendAvailabilityRequests(Catalog);
}
