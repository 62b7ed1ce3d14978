// What the stand-in offers to order with a hotel booking (vko_AbodeService_GetClientOffers), from
// the booking's ReservationData document:
// - per stay (the rooms of one offer line), the services of the stay's hotel set: an individual
//   service per tourist, another per room (with the room's tourists);
// - when the document names a tour, the services its points offer by default (one line for the
//   whole trip, with the tourists their tourist types allow; a service limited to hotels only with
//   a stay in one of them);
// - per hotel, its transfers (HotelTransfers): to the hotel on the check-in day and back on the
//   check-out day.
// Prices come from the demo price list (order kind 104 services, 103 transfers) as the customer buys
// them (CustomerPriceLookup: its contract's price list may take a discount off); a row without a
// price is flagged (IsErrorNoPrice 2). A daily service costs its stay's days at once; a group-sold
// one costs per group; a shared transfer costs per tourist (groups of one), an individual one per
// car (groups of its seats).
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "AppServerSql.h"
#include "appserver/AbodeHotelTransfers.h"
#include "appserver/AbodeStayRequest.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainValues.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "protocol/protAbodeServiceOffers.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

namespace SO = protAbodeServiceOffers;
using domain_values::Int;
using domain_values::Null;
using domain_values::Param;

// Rows of a declared dataset, set by field name.
class TRows {
public:
  // Nested dataset fields are left out of the columns: their rows are kept in separate objects and
  // handed over by the callback in Packet.
  explicit TRows(const TprotDataSet& D) {
    for (const TprotField& F : D.Fields)
      if (F.Type != TprotFieldType::DataSet) Set.Columns.push_back({F.Name, ""});
  }
  // A new row starts with every column null, so a column that is not Put stays null in the packet.
  TRows& Add() {
    Set.Rows.emplace_back(Set.Columns.size(), Null());
    return *this;
  }
  // Writes to the row added last, so Add must come first. A name that is not a column of the set
  // is passed over without an error.
  TRows& Put(const char* Name, const Variant& V) {
    for (size_t I = 0; I < Set.Columns.size(); ++I)
      if (Set.Columns[I].Name == Name) Set.Rows.back()[I] = V;
    return *this;
  }
  TAppServerResultSet Set;
};

// One kind's lines and, per line, its rows.
struct TOfferKind {
  // Lines and Rows run in parallel: Rows[i] holds the rows of line i. Each line added therefore
  // needs exactly one NewRows call, in the same order.
  TRows Lines;
  std::vector<TRows> Rows;
  const TprotDataSet& RowSet;
  TOfferKind(const TprotDataSet& LineSet, const TprotDataSet& RowSet) : Lines(LineSet), RowSet(RowSet) {}
  // The returned reference holds only until the next NewRows, which may move the vector's
  // elements.
  TRows& NewRows() {
    Rows.emplace_back(RowSet);
    return Rows.back();
  }
};

Variant Bytes(const std::string& S) { return VarArrayOfBytes(S.data(), S.size()); }

// Four bytes per id, lowest byte first: 258 (0x0102) becomes 02 01 00 00. The cast to unsigned
// keeps the shifts well defined for a negative id.
Variant PackedIds(const std::vector<int32_t>& Ids) {
  std::string B;
  for (int32_t Id : Ids)
    for (int K = 0; K < 4; ++K) B += static_cast<char>((static_cast<uint32_t>(Id) >> (8 * K)) & 0xFF);
  return Bytes(B);
}

// A stay: the rooms of one offer line.
struct TStay {
  TAbodeOfferLine Line;
  // The key that tells one stay from another: rooms with equal line bytes belong together.
  std::string LineBytes;
  // Points into the request's own rooms, so the request must outlive the stay.
  std::vector<const TAbodeStayRoom*> Rooms;
};

// The two fields go together: either a cost with error 0, or a null cost with the no-price code.
struct TPriced {
  Variant Cost = Null();  // Null: no price
  int32_t Error = 0;
};

// Gathers one answer. Packet groups the rooms into stays, lets three steps fill the lists of stay
// services, tour services and transfers, then writes them as one nested packet. The lists and
// counters only grow, so an object serves a single Packet call. The database and the request are
// held by reference and must outlive it.
class TOffers {
public:
  TOffers(TAppServerDatabase& Db, const TAbodeStayRequest& Request, const Variant& CurrencyId, const TDemoCustomer& Customer)
      : FDb(Db), FPrices(CustomerPriceLookup(Db, Customer)), FRequest(Request), FCurrencyId(CurrencyId) {}

  Variant Packet() {
    for (const TAbodeStayRoom& R : FRequest.Rooms) {
      // Stays keep the order in which their lines first appear. Rooms with lines A, B, A give two
      // stays: A with the first and third room, B with the second.
      auto It = std::find_if(FStays.begin(), FStays.end(), [&](const TStay& S) { return S.LineBytes == R.LineBytes; });
      // insert may move the vector's elements, so the iterator it returns replaces the old one
      // before the room is added.
      if (It == FStays.end()) It = FStays.insert(FStays.end(), TStay{R.Line, R.LineBytes, {}});
      It->Rooms.push_back(&R);
    }
    // The grouping above must be complete by now: a stay's services are numbered through all of
    // its rooms, and the tour's dates span all the stays.
    for (const TStay& S : FStays) StayServices(S);
    TourServices();
    // Two stays in one hotel give its transfers once, with the dates of the stay that comes first.
    std::set<int32_t> Hotels;
    for (const TStay& S : FStays)
      if (Hotels.insert(S.Line.HotelId).second) Transfers(S);
    // The packet's top level is a single row that exists to carry the nested lists.
    TAppServerResultSet Root;
    Root.Columns = {{SO::Field::Id, ""}};
    Root.Rows.push_back({Variant(1)});
    // The callback serves both nesting levels. For the three lists of lines it returns the whole
    // set; for the rows under a line, Row is that line's index, which is why Lines and Rows must
    // stay parallel.
    return WriteProviderPacket(FieldsOf(SO::vko_AbodeService_GetClientOffers.Rows), "", Root,
                               [this](const TAppServerField& Field, const TAppServerResultSet&, size_t Row) {
                                 const std::string& N = Field.Name;
                                 if (N == SO::Field::AbodeService) return FAbode.Lines.Set;
                                 if (N == SO::Field::AdditionalService) return FAdditional.Lines.Set;
                                 if (N == SO::Field::TransferService) return FTransfers.Lines.Set;
                                 TOfferKind& K = N == SO::Field::AbodeServicePlace        ? FAbode
                                            : N == SO::Field::AdditionalServicePlace ? FAdditional
                                                                                     : FTransfers;
                                 // at() throws when a line was added without its NewRows, instead
                                 // of reading past the end.
                                 return K.Rows.at(Row).Set;
                               });
  }

private:
  // The price of an object for Days days (a price per day counts them).
  TPriced Price(int32_t OrderType, int32_t Object, int32_t Days) {
    // Starts as null cost and error 0; each path below sets one of the two.
    TPriced P;
    // With no currency asked for, a price in any currency is taken as it stands.
    const std::optional<TDemoPrice> Found = FPrices(OrderType, Object);
    // The demo prices are not converted: a price in another currency than the one asked for is none.
    if (!Found || (!VarIsEmptyValue(FCurrencyId) && VarToIntOrZero(FCurrencyId) != Found->CurrencyId)) {
      P.Error = SO::NoPrice;
      return P;
    }
    // A price per day of 10 for 7 days costs 70, and for 0 days still 10, as at least one day is
    // counted. A price that is not per day ignores Days.
    P.Cost = Variant(Currency::FromRaw(Found->Sale.Value * (Found->PerDay ? std::max(1, Days) : 1)));
    return P;
  }

  // The tourists of every room, each once, in order.
  std::vector<std::pair<int32_t, int32_t>> AllTourists() const {
    // Tourists are compared by id alone, so one listed in two rooms keeps the type given in the
    // first.
    std::vector<std::pair<int32_t, int32_t>> Out;
    for (const TAbodeStayRoom& R : FRequest.Rooms)
      for (const auto& T : R.Tourists)
        if (std::none_of(Out.begin(), Out.end(), [&](const auto& O) { return O.first == T.first; })) Out.push_back(T);
    return Out;
  }

  // One line per service of the hotel set, with rows for all the rooms of the stay. The line is
  // priced once and every row repeats that cost.
  void StayServices(const TStay& S) {
    // The quota must belong to a contract of the very hotel the line names. A mismatched pair
    // finds no row, and the exception then ends the whole answer, not just this stay.
    const auto Set = FDb.Query("SELECT c.HotelSetId FROM vkc_hotelquota q JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
                               "WHERE q.Id = :q AND c.HotelId = :h",
                               {{"q", Variant(S.Line.QuotaId)}, {"h", Variant(S.Line.HotelId)}});
    if (Set.Rows.empty()) throw Exception("Неверная строка бронирования");
    const Variant SetId = Set.Rows[0][0];
    // The first placing listed for the room category stands for all rows of the stay; with none
    // listed the column stays null.
    const auto Placing = FDb.Query("SELECT RoomPlacingId FROM vkc_hsroomplacinglist WHERE HotelSetId = :s AND "
                                   "HotelRoomCategoryId = :c ORDER BY Id LIMIT 1",
                                   {{"s", SetId}, {"c", Variant(S.Line.CategoryId)}});
    const Variant PlacingId = Placing.Rows.empty() ? Null() : Placing.Rows[0][0];
    // Missing flags count in the service's favour: a null DefaultAvailable means available and a
    // null Inactive means active.
    const auto Services = FDb.Query(
        "SELECT l.ServiceId, s.ServiceMethod, s.IsIndividual FROM vkc_hsservicelist l JOIN vkc_service s ON s.Id = l.ServiceId "
        "WHERE l.HotelSetId = :s AND COALESCE(l.DefaultAvailable, 1) <> 0 AND COALESCE(s.Inactive, 0) = 0 ORDER BY l.Id",
        {{"s", SetId}});
    for (const auto& Service : Services.Rows) {
      const int32_t ServiceId = Int(Service[0]), Method = Int(Service[1]);
      const bool Individual = Int(Service[2]) != 0, Daily = StayServiceIsDaily(Method);
      // One counter serves all three kinds, so a line's number is unique in the whole packet. Its
      // rows repeat it as their OrderId.
      const int32_t Order = ++FOrder;
      // For 7 nights a daily service is priced for 7 days with an order amount of 7, any other for
      // 1 with an amount of 1. Both span the whole stay in their dates.
      const TPriced P = Price(104, ServiceId, Daily ? S.Line.Nights : 1);
      FAbode.Lines.Add()
          .Put(SO::Field::Id, Variant(Order))
          .Put(SO::Field::OrderId, Variant(Order))
          .Put(SO::Field::ServiceId, Variant(ServiceId))
          .Put(SO::Field::BeginDate, Variant(TDateTime(S.Line.Begin)))
          .Put(SO::Field::EndDate, Variant(TDateTime(S.Line.Begin + S.Line.Nights)))
          .Put(SO::Field::OrderAmount, Variant(Daily ? S.Line.Nights : 1))
          .Put(SO::Field::Line, Bytes(StayServiceKeyBytes({ServiceId, S.Line.QuotaId, S.Line.CategoryId, S.Line.Nights,
                                                           S.Line.Begin})));
      TRows& Rows = FAbode.NewRows();
      // Counts on through the rooms of the line. Rooms with 2 and 1 tourists give numbers 1 to 3
      // for an individual service, and 1 and 2 for one sold per room.
      int32_t Number = 0;
      for (const TAbodeStayRoom* Room : S.Rooms) {
        // Adds a row with the columns both cases share. The Put calls after Row() land in that
        // same row, since Put writes to the last one.
        auto Row = [&] {
          Rows.Add()
              .Put(SO::Field::Id, Variant(++FRow))
              .Put(SO::Field::OrderId, Variant(Order))
              .Put(SO::Field::OrdinalNumber, Variant(++Number))
              .Put(SO::Field::RoomPlacingId, PlacingId)
              .Put(SO::Field::IsErrorNoPrice, Variant(P.Error))
              .Put(SO::Field::Cost, P.Cost);
        };
        if (Individual) {
          for (const auto& [Tourist, Type] : Room->Tourists) {
            Row();
            Rows.Put(SO::Field::TouristId, Variant(Tourist)).Put(SO::Field::TouristTypeId, Variant(Type));
          }
        } else {
          // A room's row names its tourists in the packed list; its TouristId and TouristTypeId
          // stay null.
          std::vector<int32_t> Ids;
          for (const auto& T : Room->Tourists) Ids.push_back(T.first);
          Row();
          Rows.Put(SO::Field::TouristIdList, PackedIds(Ids));
        }
      }
    }
  }

  void TourServices() {
    // Without a stay there are no dates to offer the tour's services for.
    if (FRequest.TourId <= 0 || FStays.empty()) return;
    double First = FStays.front().Line.Begin, Last = First;
    std::set<int32_t> Hotels;
    for (const TStay& S : FStays) {
      // The trip runs from the earliest check-in to the latest check-out, days between stays
      // included. Stays from day 100 for 4 nights and from day 106 for 3 give First 100, Last 109
      // and 9 days.
      First = std::min(First, S.Line.Begin);
      Last = std::max(Last, S.Line.Begin + S.Line.Nights);
      Hotels.insert(S.Line.HotelId);
    }
    const int32_t Days = static_cast<int32_t>(Last - First);
    const auto Rules = FDb.Query(
        "SELECT r.Id, r.ServiceId, s.ServiceSetId, s.ServiceMethod, s.IsIndividual, r.IsAbodeLinked, r.MaxGroup "
        "FROM vkc_tourservicerule r JOIN vkc_tourpoint p ON p.Id = r.TourPointId JOIN vkc_service s ON s.Id = r.ServiceId "
        "WHERE p.TourId = :t AND COALESCE(p.Inactive, 0) = 0 AND COALESCE(r.DefaultAvailable, 1) <> 0 "
        "AND COALESCE(s.Inactive, 0) = 0 ORDER BY r.Id",
        {{"t", Variant(FRequest.TourId)}});
    for (const auto& Rule : Rules.Rows) {
      const Variant RuleId = Rule[0];
      const auto Limits = FDb.Query("SELECT TouristTypeId, HotelId FROM vkc_tourservicelimit WHERE OwnerKind = 'R' AND "
                                    "OwnerId = :r ORDER BY Id",
                                    {{"r", RuleId}});
      // An empty set means no limit of that kind. Types and hotels are gathered apart, and a limit
      // row may fill either or both.
      std::set<int32_t> Types, LimitHotels;
      for (const auto& L : Limits.Rows) {
        if (!L[0].IsNull()) Types.insert(Int(L[0]));
        if (!L[1].IsNull()) LimitHotels.insert(Int(L[1]));
      }
      // One stay in a listed hotel is enough. A rule skipped here uses up no order number.
      if (!LimitHotels.empty() &&
          std::none_of(Hotels.begin(), Hotels.end(), [&](int32_t H) { return LimitHotels.count(H) != 0; }))
        continue;
      const int32_t ServiceId = Int(Rule[1]), Method = Int(Rule[3]);
      const bool Individual = Int(Rule[4]) != 0, Daily = StayServiceIsDaily(Method);
      // A service of its own day is offered for the first whole day of the trip.
      const double Begin = Daily ? First : First + 1, End = Daily ? Last : First + 1;
      const TPriced P = Price(104, ServiceId, Daily ? Days : 1);
      const int32_t Order = ++FOrder;
      // The line's key is built from the rule and the trip's whole-day dates, not from the
      // service, so two rules offering the same service get different keys.
      FAdditional.Lines.Add()
          .Put(SO::Field::Id, Variant(Order))
          .Put(SO::Field::OrderId, Variant(Order))
          .Put(SO::Field::ServiceSetId, Rule[2])
          .Put(SO::Field::ServiceId, Variant(ServiceId))
          .Put(SO::Field::BeginDate, Variant(TDateTime(Begin)))
          .Put(SO::Field::EndDate, Variant(TDateTime(End)))
          .Put(SO::Field::OrderAmount, Variant(Daily ? Days : 1))
          .Put(SO::Field::Line, Bytes(TourServiceKeyBytes({Int(RuleId), int32_t(First), int32_t(Last)})))
          .Put(SO::Field::IsAbodeLinked, Variant(Int(Rule[5]) != 0))
          .Put(SO::Field::GroupMaxTouristQuantity, Individual || Rule[6].IsNull() ? Null() : Variant(Int(Rule[6])));
      TRows& Rows = FAdditional.NewRows();
      for (const auto& [Tourist, Type] : AllTourists()) {
        // The type limit drops single tourists from the line, while the hotel limit above drops
        // the line itself.
        if (!Types.empty() && !Types.count(Type)) continue;
        AddTouristRow(Rows, Order, Tourist, Type, P);
      }
    }
  }

  // A line's row of one tourist, at the line's price.
  void AddTouristRow(TRows& Rows, int32_t Order, int32_t Tourist, int32_t Type, const TPriced& P) {
    Rows.Add()
        .Put(SO::Field::Id, Variant(++FRow))
        .Put(SO::Field::OrderId, Variant(Order))
        .Put(SO::Field::TouristId, Variant(Tourist))
        .Put(SO::Field::TouristTypeId, Variant(Type))
        .Put(SO::Field::IsErrorNoPrice, Variant(P.Error))
        .Put(SO::Field::Cost, P.Cost);
  }

  void Transfers(const TStay& S) {
    // The list is the same for every transfer and direction, so it is built once, before the
    // loops.
    const std::vector<std::pair<int32_t, int32_t>> Tourists = AllTourists();
    for (const THotelTransfer& T : HotelTransfers(FDb, S.Line.HotelId)) {
      const TPriced P = Price(103, T.TransferId, 1);
      // Each transfer and port pair gives two lines at the same price, one per direction; a
      // transfer serving two ports gives four.
      for (const int32_t Route : {SO::RoutePortHotel, SO::RouteHotelPort}) {
        const bool In = Route == SO::RoutePortHotel;
        const double When = StayTransferTime(S.Line.Begin, S.Line.Nights, Route);
        const int32_t Order = ++FOrder;
        // THotelTransfer marks a missing id with 0, which goes out as null.
        auto Id = [](int32_t V) { return V ? Variant(V) : Null(); };
        // The direction swaps the two ends. The port is named on its own side only, and the
        // hotel's side has a null port.
        FTransfers.Lines.Add()
            .Put(SO::Field::Id, Variant(Order))
            .Put(SO::Field::OrderId, Variant(Order))
            .Put(SO::Field::TransferId, Variant(T.TransferId))
            .Put(SO::Field::TransportId, Id(T.TransportId))
            .Put(SO::Field::TransferRoute, Variant(Route))
            .Put(SO::Field::DepartureDateTime, Variant(TDateTime(When)))
            .Put(SO::Field::DeparturePointId, Id(In ? T.PortTownId : T.HotelTownId))
            .Put(SO::Field::DeparturePortId, In ? Variant(T.PortId) : Null())
            .Put(SO::Field::ArrivalPointId, Id(In ? T.HotelTownId : T.PortTownId))
            .Put(SO::Field::ArrivalPortId, In ? Null() : Variant(T.PortId))
            .Put(SO::Field::Line, Bytes(TransferServiceKeyBytes(
                                      {T.TransferId, T.PortId, Route, S.Line.HotelId, StayTransferHour(When)})))
            .Put(SO::Field::GroupMaxTouristQuantity, Variant(T.Seats));
        TRows& Rows = FTransfers.NewRows();
        for (const auto& [Tourist, Type] : Tourists)
          AddTouristRow(Rows, Order, Tourist, Type, P);
      }
    }
  }

  TAppServerDatabase& FDb;
  TDemoPriceLookup FPrices;
  const TAbodeStayRequest& FRequest;
  // Empty when the caller asks for no particular currency.
  Variant FCurrencyId;
  std::vector<TStay> FStays;
  TOfferKind FAbode{SO::AbodeServices, SO::AbodePlaces}, FAdditional{SO::AdditionalServices, SO::Tourists},
      FTransfers{SO::TransferServices, SO::Tourists};
  // FRow numbers the rows across all lines and kinds, as FOrder does the lines.
  int32_t FOrder = 0, FRow = 0;
};

Variant ReadOffers(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  // No document: nothing to offer (a document that is given must be a sound one).
  const std::string Text = VarToTextDef(Param(Params, SO::Field::AbodeReservationXML), "");
  // The document is read before the lock is taken, so a bad one fails without holding up the
  // database.
  const TAbodeStayRequest Request = Text.empty() ? TAbodeStayRequest{} : ReadAbodeStayRequest(Text);
  TAppServerDatabase& Db = Server.Database();
  // Held until the packet is written, because the prices, services and transfers are all queried
  // on the way.
  std::lock_guard Guard(Db.Lock());
  // The customer's contract sets the prices.
  TDemoCustomer Customer;
  Customer.Kind = VarToIntOrZero(Param(Params, SO::Field::CustomerKind));
  Customer.TouragencyContractId = Param(Params, SO::Field::TouragencyContractId);
  Customer.SubagencyCardId = Param(Params, SO::Field::SubagencyCardId);
  Customer.CorporativeClientContractId = Param(Params, SO::Field::CorporativeClientContractId);
  Customer.PersonalCardId = Param(Params, SO::Field::PersonalCardId);
  // TOffers keeps a reference to Request, which is sound here as the temporary ends with this
  // statement.
  return TOffers(Db, Request, Param(Params, SO::Field::CurrencyId), Customer).Packet();
}

}  // namespace

// Gives one entry per transfer and port, reached through the transfer zones the hotel lies in.
// Grouping merges the duplicates of a hotel in several zones and keeps the lowest zone id. A
// transfer with a departure town is matched only with ports of that town. The function takes no
// lock of its own; ReadOffers already holds it.
std::vector<THotelTransfer> HotelTransfers(TAppServerDatabase& Db, int32_t HotelId) {
  const auto Rows = Db.Query(
      "SELECT t.Id, p.Id, MIN(zh.TransferZoneId), p.TownId, h.TownId, t.SupplierId, t.Individual, i.MaxSeatQuantity, "
      "(SELECT tt.TransportId FROM vko_transfertransport tt WHERE tt.TransferId = t.Id ORDER BY tt.Id LIMIT 1) "
      "FROM vkc_transferzonehotel zh JOIN vkc_hotel h ON h.Id = zh.HotelId "
      "JOIN vkc_transferzonelist zl ON zl.TransferZoneId = zh.TransferZoneId "
      "JOIN vkc_transfer t ON t.Id = zl.TransferId JOIN vkc_transferzoneport zp ON zp.TransferZoneId = zh.TransferZoneId "
      "JOIN vkc_port p ON p.Id = zp.PortId LEFT JOIN vko_transferinfo i ON i.TransferId = t.Id "
      "WHERE zh.HotelId = :h AND COALESCE(t.Inactive, 0) = 0 AND COALESCE(p.Inactive, 0) = 0 "
      "AND (t.DepartureTownId IS NULL OR p.TownId = t.DepartureTownId) GROUP BY t.Id, p.Id ORDER BY t.Id, p.Id",
      {{"h", Variant(HotelId)}});
  std::vector<THotelTransfer> Out;
  for (const auto& R : Rows.Rows) {
    THotelTransfer T;
    T.TransferId = Int(R[0]), T.PortId = Int(R[1]), T.ZoneId = Int(R[2]);
    // These columns may be null and then become 0, meaning none.
    T.PortTownId = VarToIntOrZero(R[3]), T.HotelTownId = VarToIntOrZero(R[4]), T.SupplierId = VarToIntOrZero(R[5]);
    T.Individual = VarToIntOrZero(R[6]) != 0;
    // The group size: an individual car with 6 seats gives 6, one with no seat count gives 1, and
    // a shared transfer is always 1.
    T.Seats = T.Individual ? std::max(1, VarToIntOrZero(R[7])) : 1;
    T.TransportId = VarToIntOrZero(R[8]);
    Out.push_back(T);
  }
  return Out;
}

// Dates count in days, so fractions are times. Check-in on day 100 for 7 nights gives 100.5, noon
// of the arrival day, and for the way back day 107 at 10:00.
double StayTransferTime(double CheckIn, int32_t Nights, int32_t Route) {
  return Route == SO::RoutePortHotel ? CheckIn + 0.5 : CheckIn + Nights + 10.0 / 24;
}

// Hours counted from day 0. Adding 0.5 rounds to the nearest hour: 10.0 / 24 is inexact, and plain
// truncation could turn 10:00 of day 107, hour 2578, into 2577.
int32_t StayTransferHour(double When) { return static_cast<int32_t>(When * 24 + 0.5); }

void ExtendAbodeServiceOffers(TAppServerCatalog& Catalog) {
  TAppServerDomain* Reference = Catalog.DomainToExtend(SO::Module);
  // When the catalog gives no domain to extend, the demo prices are left out too.
  if (!Reference) return;
  TAppServerProvider Offers{SO::vko_AbodeService_GetClientOffers.Name, "", "", {SO::Field::Id}, true};
  // The provider has no SQL text of its own; ReadOffers builds its whole packet.
  Offers.Read = ReadOffers;
  Reference->Providers.push_back(std::move(Offers));
  // The prices of the offers live beside the hotels' contracts (after the order book's price list).
  if (TAppServerDomain* Contracts = Catalog.DomainToExtend("vkcHotelContractRemoteData"))
    Contracts->DemoData += SqlAbodeserviceoffersDemo;
}
