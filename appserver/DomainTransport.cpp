// Transport seats on the stand-in: the seat quotas of trips with their prices by tourist type and
// fare, agency blocks, stop sales and the seats booked from them (held until released). The
// reference-book module lists a route's quotas with prices (the seat reservation dialog), the seat
// availability board of a route and period, and a trip's stops; the tour-operator module makes the
// reservation line of a choice (328), books the seats of a ReservationData document and answers the
// booked orders (326), releases booked seats (313), and tells the annulment conditions (342, 343).
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "appserver/AbodeStayRequest.h"
#include "appserver/DomainValues.h"
#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainNewBook.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBoxCalls.h"
#include "appserver/TranspRemoteBooking.h"
#include "appserver/TranspTouristAges.h"
#include "AppServerSql.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "protocol/protCheck.h"
#include "protocol/protTransport.h"
#include "runtime/pulBase64.h"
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

using domain_values::Null;
Variant Day(double Date) { return Variant(TDateTime(std::floor(Date))); }
// Day numbers count from 1 January 1900 (day 0); date-times from 30 December 1899.
int32_t DayInt(double Date) { return static_cast<int32_t>(std::floor(Date)) - 2; }

// The rows of a result set whose columns are the descriptor's fields, filled by name.
class TRows {
public:
  // Takes every field of the descriptor as a column, nested sets included; columns keep the
  // descriptor's order, and values are matched to them by name through Set.
  explicit TRows(const TprotDataSet& Set) {
    for (const TprotField& F : Set.Fields) FResult.Columns.push_back({F.Name, ""});
  }
  // The reference points into the row vector, so it holds until the next Add on the same object;
  // fill a row completely before adding another. Columns that are not set afterwards stay Null.
  std::vector<Variant>& Add() {
    FResult.Rows.emplace_back(FResult.Columns.size(), Variant::Null());
    return FResult.Rows.back();
  }
  // Compares names without regard to case and throws for a name the descriptor does not have, so a
  // renamed field fails at the first row instead of leaving a column silently Null. Row must come
  // from Add of this object, since the index found here is used on it directly.
  void Set(std::vector<Variant>& Row, const char* Name, const Variant& Value) {
    for (size_t I = 0; I < FResult.Columns.size(); ++I)
      if (strcasecmp(FResult.Columns[I].Name.c_str(), Name) == 0) {
        Row[I] = Value;
        return;
      }
    throw Exception(std::string("Нет поля ") + Name);
  }
  const TAppServerResultSet& Result() const { return FResult; }

private:
  TAppServerResultSet FResult;
};

const TprotDataSet& ProviderNestedOf(const TprotProvider& P, const char* Name) {
  for (const TprotField& F : P.Rows.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("Нет вложенного набора ") + Name);
}

// ---- seats of a quota on a day ---------------------------------------------------------------------

struct TQuotaDay {
  int32_t Seats = 0;      // the quota's (or block's) seats
  int32_t Reserved = 0;   // held, not released
  bool StopSale = false;
  bool ByRequestAfterStopSale = false;
};

// Counts the seats for one source: the quota itself when BlockId is Null, otherwise that agency
// block. Seats and reservations are counted for the same source, so Seats minus Reserved is what
// is free. A quota of 50 seats with blocks of 10 and 5 has 35 of its own; with 3 held outside the
// blocks, 32 are free. Takes no lock itself, so callers hold the database lock while they check
// and then book.
TQuotaDay QuotaDay(TAppServerDatabase& Db, int32_t QuotaId, const Variant& BlockId, double Date) {
  TQuotaDay D;
  const auto Q = Db.Query("SELECT SeatQuantity FROM vko_transpquota WHERE Id = :q", {{"q", Variant(QuotaId)}});
  if (Q.Rows.empty()) return D;
  D.Seats = Int(Q.Rows[0][0]);
  if (Has(BlockId)) {
    const auto B = Db.Query("SELECT SeatQuantity FROM vko_touragencytranspblock WHERE Id = :b AND TranspQuotaId = :q",
                            {{"b", BlockId}, {"q", Variant(QuotaId)}});
    // The block was looked up together with its quota, so a block of another quota counts as 0
    // seats.
    D.Seats = B.Rows.empty() ? 0 : Int(B.Rows[0][0]);
  } else {
    // The agencies' blocks are not sold from the quota itself.
    const auto B = Db.Query("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_touragencytranspblock WHERE TranspQuotaId = :q",
                            {{"q", Variant(QuotaId)}});
    D.Seats = std::max(0, D.Seats - Int(B.Rows[0][0]));
  }
  // The parts of the OR keep the sources apart: with no block, reservations outside blocks count;
  // with a block, those of that block. Released rows drop out, and seats asked by request
  // (SeatQuantityByRequest) are not summed, so a request does not lower the free seats.
  const auto R = Db.Query(
      "SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE TranspQuotaId = :q AND Released = 0 "
      "AND CAST(DepartureDate AS INTEGER) = :d AND ((:b IS NULL AND TouragencyTranspBlockId IS NULL) OR "
      "TouragencyTranspBlockId = :b)",
      {{"q", Variant(QuotaId)}, {"d", Variant(static_cast<int32_t>(std::floor(Date)))}, {"b", Has(BlockId) ? BlockId : Null()}});
  D.Reserved = Int(R.Rows[0][0]);
  // Stop sales are stored by quota, so one also covers the agencies' blocks. Both end days belong
  // to the period.
  const auto S = Db.Query("SELECT ByRequest FROM vko_transpstopsale WHERE TranspQuotaId = :q AND :d BETWEEN BeginDate AND EndDate",
                          {{"q", Variant(QuotaId)}, {"d", Variant(std::floor(Date))}});
  if (!S.Rows.empty()) {
    D.StopSale = true;
    D.ByRequestAfterStopSale = Int(S.Rows[0][0]) != 0;
  }
  return D;
}

// ---- the carriers' fares of remote quotas (the specified price) ------------------------------------

// A quota with a RemotingGuid is sold through its carrier's own booking system: the carrier sells a
// seat at its fare of the trip and class under the tariff criteria, and only while the quota has free
// seats on the day.
struct TCarrierFare {
  int32_t QuotaId = 0;
  Variant TripId, ClassId, Cost, CurrencyId;
  // Above 0 in what CarrierFaresOfLeg returns, because sold-out quotas are left out there.
  int32_t Free = 0;
};

// The remote quotas of a leg (trip, day, class); AnyRemote tells whether the leg has one at all.
std::vector<TCarrierFare> CarrierFaresOfLeg(TAppServerDatabase& Db, const Variant& Trip, const Variant& Date, const Variant& Class,
                                            bool& AnyRemote) {
  // AnyRemote is set to true but never reset here, so one flag can be passed for both legs in
  // turn; the caller starts it at false.
  std::vector<TCarrierFare> Fares;
  if (!Has(Trip) || !Has(Date)) return Fares;
  const double Date0 = std::floor(Num(Date));
  const auto Quotas = Db.Query(
      "SELECT Id, TransportClassId FROM vko_transpquota WHERE TripId = :t AND :d BETWEEN BeginDate AND EndDate "
      "AND (:c IS NULL OR TransportClassId = :c) AND RemotingGuid IS NOT NULL ORDER BY Id",
      {{"t", Variant(Int(Trip))}, {"d", Variant(Date0)}, {"c", Has(Class) ? Variant(Int(Class)) : Null()}});
  for (const auto& Q : Quotas.Rows) {
    // Set before the seats are checked: a leg whose remote quotas are sold out still counts as
    // remote, and the caller can answer an empty packet instead of Null.
    AnyRemote = true;
    const TQuotaDay D = QuotaDay(Db, Int(Q[0]), Null(), Date0);
    const int32_t Free = D.StopSale ? 0 : std::max(0, D.Seats - D.Reserved);
    if (Free == 0) continue;
    // The lowest fare of the trip and class that is marked for the tariff criteria; among equal
    // costs the lowest Id wins, so repeated calls answer the same fare.
    const auto F = Db.Query("SELECT SeatCost, CurrencyId FROM vko_remotetranspfare WHERE TripId = :t AND TransportClassId = :c "
                            "AND IsByTariffCriteria = 1 ORDER BY SeatCost, Id LIMIT 1",
                            {{"t", Variant(Int(Trip))}, {"c", Q[1]}});
    if (F.Rows.empty()) continue;  // the carrier names no fare for the class: nothing to sell
    Fares.push_back({Int(Q[0]), Variant(Int(Trip)), Q[1], Variant(Currency::FromDouble(Num(F.Rows[0][0]))), F.Rows[0][1], Free});
  }
  return Fares;
}

// The order here is the order in which SpecifiedPrice fills its rows and declares its fields.
// ReadSpecifiedPrice finds TranspQuotaId, Cost and CostCurrencyId by name when the packet comes
// back, so a renamed column has to change in both places.
const char* const CarrierFareColumns[] = {"TripId", "TranspQuotaId", "TransportClassId", "Cost", "CostCurrencyId", "FreeSeats"};

// The specified price a seat dialog hands back with its quota list: the carrier's fare by remote
// quota. Empty when the dialog named none (Null); a packet that is not ours is refused.
struct TSpecifiedPrice {
  // Keeps apart a missing packet and an empty one. With Given false, remote quotas are listed at
  // their own prices; with Given true and no fare for a remote quota, that quota leaves the list.
  bool Given = false;
  std::map<int32_t, std::pair<Variant, Variant>> FareOfQuota;  // cost and currency
};

TSpecifiedPrice ReadSpecifiedPrice(const Variant& Value) {
  TSpecifiedPrice P;
  if (!Has(Value)) return P;
  Variant Packet = Value;
  // The packet may arrive as a string of bytes; it is turned into a byte array so that one path
  // reads both forms.
  if (VarIsStr(Value)) {
    const std::string Bytes = Value.AsString();
    Packet = VarArrayOfBytes(Bytes.data(), Bytes.size());
  }
  if (!VarIsByteArray(Packet)) throw Exception("Неверная уточненная стоимость перевозки");
  std::vector<TAppServerColumn> Cols;
  std::vector<std::vector<Variant>> Rows;
  try {
    Rows = ReadPacketRows(Packet, Cols);
  } catch (const std::exception&) {
    throw Exception("Неверная уточненная стоимость перевозки");
  }
  auto Index = [&](const char* Name) {
    for (size_t I = 0; I < Cols.size(); ++I)
      if (strcasecmp(Cols[I].Name.c_str(), Name) == 0) return I;
    throw Exception("Неверная уточненная стоимость перевозки");
  };
  const size_t Quota = Index("TranspQuotaId"), Cost = Index("Cost"), Cur = Index("CostCurrencyId");
  P.Given = true;
  // Rows without a quota or a cost are passed over. If a quota occurs twice, the later row
  // replaces the earlier one.
  for (const auto& R : Rows)
    if (R.size() == Cols.size() && Has(R[Quota]) && Has(R[Cost])) P.FareOfQuota[Int(R[Quota])] = {R[Cost], R[Cur]};
  return P;
}

// ---- the quota list with prices ------------------------------------------------------------------

Variant ReadQuotaPriceList(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  // Builds the list leg by leg: matching quotas, then the quota's own seats and the agency's
  // blocks as sources, then a row per source and fare. With two blocks and four fares a quota
  // gives 3 x 4 = 12 rows. The lock is held throughout, so the seat counts in one answer belong
  // together.
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TranspRsrvSeatQuota_QuotaPriceList_Around;
  TRows Rows(P.Rows);
  const Variant Agency = Param(Params, "TouragencyId");
  // A return trip in the parameters makes the request a round trip. Round-trip fares are read only
  // then; one-way fares are read in both cases.
  const bool RoundTrip = Has(Param(Params, "TripIdBack"));
  // With the carriers' fares told, a remote quota is sold at its carrier's fare, or not at all.
  const TSpecifiedPrice Specified = ReadSpecifiedPrice(Param(Params, "SpecifiedPrice"));
  int32_t Id = 0;
  struct TLeg {
    Variant Trip, Date, Class, Quota;
    bool Back;
  } Legs[] = {{Param(Params, "TripId"), Param(Params, "Date"), Param(Params, "TransportClassId"), Param(Params, "TranspQuotaId"), false},
              {Param(Params, "TripIdBack"), Param(Params, "DateBack"), Param(Params, "TransportClassIdBack"),
               Param(Params, "TranspQuotaIdBack"), true}};
  // A fare's filter value: 1 with baggage, 2 refundable (Null: neither told).
  auto FilterFlags = [](const Variant& Refundable, const Variant& WithBaggage) {
    // Null is kept for fares that tell neither mark; if just one is missing it counts as 0.
    // Baggage 1 and refundable 1 give 3, refundable 1 alone gives 2.
    if (Refundable.IsNull() && WithBaggage.IsNull()) return Null();
    return Variant((Int(WithBaggage) != 0 ? 1 : 0) | (Int(Refundable) != 0 ? 2 : 0));
  };
  for (const TLeg& L : Legs) {
    // A leg without trip or date adds no rows, which is how a one-way request skips its return
    // leg.
    if (!Has(L.Trip) || !Has(L.Date)) continue;
    const double Date = std::floor(Num(L.Date));
    // The cheapest fare of the leg names the kind "Самый дешевый" stands for.
    const auto Cheapest = Db.Query(
        "SELECT p.Refundable, p.WithBaggage FROM vko_transpquotaprice p JOIN vko_transpquota q ON q.Id = p.TranspQuotaId "
        "WHERE q.TripId = :trip AND :d BETWEEN q.BeginDate AND q.EndDate AND (:cls IS NULL OR q.TransportClassId = :cls) "
        "AND (:quota IS NULL OR q.Id = :quota) AND (:rt = 1 OR p.IsRoundTrip = 0) ORDER BY p.SaleCost, p.Id LIMIT 1",
        {{"trip", L.Trip}, {"d", Variant(Date)}, {"cls", Has(L.Class) ? L.Class : Null()}, {"quota", Has(L.Quota) ? L.Quota : Null()},
         {"rt", Variant(RoundTrip ? 1 : 0)}});
    const Variant MinPriceFlags = Cheapest.Rows.empty() ? Null() : FilterFlags(Cheapest.Rows[0][0], Cheapest.Rows[0][1]);
    const auto Quotas = Db.Query(
        "SELECT q.Id, q.ShortName, q.Name_multilanguage, q.Description_multilanguage, q.TranspContractId, q.DocNumber, "
        "q.DocDate, q.SupplierId, q.SeatQuantity, q.CanByRequest, q.TripSetId, q.TripTimetableId, t.Name_MultiLanguage, "
        "q.RemotingGuid, q.OnArrivalPayment, q.TouristProfileClsid, q.RoundTripBeginDate, q.RoundTripEndDate "
        "FROM vko_transpquota q JOIN vkc_trip t ON t.Id = q.TripId WHERE q.TripId = :trip AND :d BETWEEN q.BeginDate AND q.EndDate "
        "AND (:cls IS NULL OR q.TransportClassId = :cls) AND (:quota IS NULL OR q.Id = :quota) ORDER BY q.Id",
        {{"trip", L.Trip}, {"d", Variant(Date)}, {"cls", Has(L.Class) ? L.Class : Null()}, {"quota", Has(L.Quota) ? L.Quota : Null()}});
    for (const auto& Q : Quotas.Rows) {
      const int32_t QuotaId = Int(Q[0]);
      const auto CarrierFare = Specified.FareOfQuota.find(QuotaId);
      // Carrier prices apply when the dialog sent its packet and the quota is remote (column 13,
      // RemotingGuid, is filled). Other quotas keep their own prices even when a packet was sent.
      const bool AtCarrierFare = Specified.Given && Has(Q[13]);
      if (AtCarrierFare) {
        // Nothing of the carrier's is sold once the quota has no free seat left on the day.
        const TQuotaDay Now = QuotaDay(Db, QuotaId, Null(), Date);
        if (CarrierFare == Specified.FareOfQuota.end() || Now.StopSale || Now.Seats - Now.Reserved <= 0) continue;
      }
      // The quota's own seats, then each of the customer agency's blocks in it.
      std::vector<std::pair<Variant, std::vector<Variant>>> Sources = {{Null(), {}}};
      if (Has(Agency))
        for (const auto& B : Db.Query("SELECT Id, ShortName, Name_multilanguage FROM vko_touragencytranspblock "
                                      "WHERE TranspQuotaId = :q AND TouragencyId = :a ORDER BY Id",
                                      {{"q", Variant(QuotaId)}, {"a", Agency}})
                                 .Rows)
          Sources.push_back({B[0], B});
      const auto Prices = Db.Query(
          "SELECT TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo, SaleCost, CurrencyId "
          "FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND (:rt = 1 OR IsRoundTrip = 0) ORDER BY Id",
          {{"q", Variant(QuotaId)}, {"rt", Variant(RoundTrip ? 1 : 0)}});
      for (const auto& [Block, BlockRow] : Sources) {
        const TQuotaDay D = QuotaDay(Db, QuotaId, Block, Date);
        for (const auto& Price : Prices.Rows) {
          auto& R = Rows.Add();
          Rows.Set(R, "Id", Variant(++Id));
          Rows.Set(R, "HeadLine", Variant(Id));
          Rows.Set(R, "IsBack", Variant(L.Back));
          Rows.Set(R, "IsRoundTrip", Variant(Int(Price[1]) != 0));
          Rows.Set(R, "TripId", L.Trip);
          Rows.Set(R, "TranspQuotaId", Variant(QuotaId));
          Rows.Set(R, "TouragencyTranspBlockId", Block);
          Rows.Set(R, "TouristTypeId", Price[0]);
          Rows.Set(R, "TranspContractId", Q[4]);
          Rows.Set(R, "TranspContractDocNumber", Q[5]);
          Rows.Set(R, "TranspContractDocDate", Q[6]);
          Rows.Set(R, "TranspQuotaShortName", Q[1]);
          Rows.Set(R, "TQName_multilanguage", Q[2]);
          Rows.Set(R, "TQDescription_multilanguage", Q[3]);
          if (!BlockRow.empty()) {
            Rows.Set(R, "GroupBlockShortName", BlockRow[1]);
            Rows.Set(R, "GBName_multilanguage", BlockRow[2]);
          }
          Rows.Set(R, "SupplierId", Q[7]);
          Rows.Set(R, "SeatQuantity", Variant(D.Seats));
          Rows.Set(R, "ReservedSumSeatQuantity", Variant(D.Reserved));
          Rows.Set(R, "ReservedSeatQuantity", Variant(D.Reserved));
          Rows.Set(R, "CanByRequest", Variant(Int(Q[9]) != 0));
          Rows.Set(R, "QuotaState", Variant(D.StopSale ? 1 : 0));
          Rows.Set(R, "ByRequestAfterStopSale", Variant(D.ByRequestAfterStopSale));
          // The carrier sells each seat at its fare; a tourist without seat pays the quota's price.
          const bool Carrier = AtCarrierFare && Int(Price[0]) != 2;
          // Cost and currency are taken from the same side, so an amount is not shown with the
          // other's currency. Tourist type 2 is the one without a seat.
          Rows.Set(R, "SaleTariffValue", Carrier ? CarrierFare->second.first : Price[5]);
          Rows.Set(R, "CurrencyId", Carrier ? CarrierFare->second.second : Price[6]);
          Rows.Set(R, "Refundable", Price[2].IsNull() ? Null() : Variant(Int(Price[2]) != 0));
          Rows.Set(R, "WithBaggage", Price[3].IsNull() ? Null() : Variant(Int(Price[3]) != 0));
          Rows.Set(R, "BaggageInfo", Price[4]);
          Rows.Set(R, "OnArrivalPayment", Variant(Int(Q[14]) != 0));
          Rows.Set(R, "TripDescription_multilanguage", Q[12]);
          Rows.Set(R, "TripSetId", Q[10]);
          Rows.Set(R, "RemotingGuid", Q[13]);
          // Until the carrier's fare is asked ("Уточнить цены"), a remote seat shows the quota's price.
          Rows.Set(R, "RemotingInaccuratePrice", Variant(Has(Q[13]) && !AtCarrierFare && Int(Price[0]) != 2));
          Rows.Set(R, "TouristProfileClsid", Q[15]);
          Rows.Set(R, "RoundTripBeginDate", Has(Q[16]) ? Variant(TDateTime(Num(Q[16]))) : Null());
          Rows.Set(R, "RoundTripEndDate", Has(Q[17]) ? Variant(TDateTime(Num(Q[17]))) : Null());
          Rows.Set(R, "TripTimetableId", Q[11]);
          // The row carries the days of both legs whichever leg it belongs to, as day numbers: a
          // date-time of 45000 gives 44998.
          Rows.Set(R, "DateInt", Variant(DayInt(Num(Legs[0].Date))));
          Rows.Set(R, "DateIntBack", Has(Legs[1].Date) ? Variant(DayInt(Num(Legs[1].Date))) : Null());
          Rows.Set(R, "IsErrorNoPrice", Variant(false));
          // The stand-in's alternatives: a refundable fare is also found by its baggage alone under
          // "Только возвратные", every fare by its baggage alone otherwise.
          const Variant Flags = FilterFlags(Price[2], Price[3]);
          Rows.Set(R, "FilterFlags", Flags);
          // Bit 2 marks a refundable fare and bit 1 baggage. Flags 3 give 1 here and 1 in the next
          // column; flags 1 give Null here, as the fare is not refundable, and 1 there; flags 2
          // give 0 in both.
          Rows.Set(R, "ExRefundableFilterFlags", !Flags.IsNull() && (Int(Flags) & 2) ? Variant(Int(Flags) & 1) : Null());
          Rows.Set(R, "ExMinPriceFilterFlags", Flags.IsNull() ? Null() : Variant(Int(Flags) & 1));
          Rows.Set(R, "MinPriceFilterFlags", MinPriceFlags);
        }
      }
    }
  }
  return WriteProviderPacket(FieldsOf(P.Rows), "", Rows.Result());
}

// ---- the seat availability board ---------------------------------------------------------------------

Variant ReadBoard(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  // Fills three flat sets under a single root row: a line per direction, trip and class, a cell
  // per quota and day, and a detail per timetable. Cells point to their line through FirstLevelId
  // and to the detail through TripTimetableId.
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TranspReservationBoardLoad;
  TRows Lines(ProviderNestedOf(P, "RBlines")), Cells(ProviderNestedOf(P, "RBcells")), Details(ProviderNestedOf(P, "RBtripdetail"));
  const Variant From = Param(Params, "DeparturePointId"), To = Param(Params, "ArrivalPointId"),
                Type = Param(Params, "TransportTypeId"), Class = Param(Params, "TransportClassId"),
                FromPort = Param(Params, "DeparturePortId"), ToPort = Param(Params, "ArrivalPortId");
  const double Begin = std::floor(Num(Param(Params, "BoardBeginDate"))), End = std::floor(Num(Param(Params, "BoardEndDate")));
  const bool IncludeStopSaled = VarToBoolOrFalse(Param(Params, "IncludeStopSaled"));
  int32_t LineId = 0, CellId = 0;
  std::map<int32_t, bool> DetailDone;
  // Needs both towns, the transport type and a period that runs forwards and spans at most 400
  // days. Otherwise the three sets stay empty and the root row is still answered. The limit
  // matters because the seats are counted with separate queries for each quota and day.
  if (Has(From) && Has(To) && Has(Type) && End >= Begin && End - Begin <= 400) {
    // The second pass looks for the way back: towns change places, and so do the ports, so a given
    // departure port filters the arrival port of the return trips.
    for (const bool Back : {false, true}) {
      const auto Quotas = Db.Query(
          "SELECT q.TripId, q.TransportClassId, t.CarrierId, t.Number, q.Id, q.BeginDate, q.EndDate, q.CanByRequest, "
          "q.TripTimetableId, q.DepartureTime, q.ArrivalTime, t.DeparturePortId, t.ArrivalPortId, q.RemotingGuid FROM vko_transpquota q "
          "JOIN vkc_trip t ON t.Id = q.TripId WHERE t.DepartureTownId = :dep AND t.ArrivalTownId = :arr "
          "AND t.TransportTypeId = :type AND (:cls IS NULL OR q.TransportClassId = :cls) "
          "AND (:dport IS NULL OR t.DeparturePortId = :dport) AND (:aport IS NULL OR t.ArrivalPortId = :aport) "
          "ORDER BY q.TripId, q.TransportClassId, q.Id",
          {{"dep", Back ? To : From}, {"arr", Back ? From : To}, {"type", Type}, {"cls", Has(Class) ? Class : Null()},
           {"dport", Has(Back ? ToPort : FromPort) ? (Back ? ToPort : FromPort) : Null()},
           {"aport", Has(Back ? FromPort : ToPort) ? (Back ? FromPort : ToPort) : Null()}});
      // Starts empty for each direction while LineId runs on, so a line belongs to one direction
      // and its Id is unique on the board.
      std::map<std::pair<int32_t, int32_t>, int32_t> LineOf;
      for (const auto& Q : Quotas.Rows) {
        const auto Key = std::make_pair(Int(Q[0]), Int(Q[1]));
        if (!LineOf.count(Key)) {
          LineOf[Key] = ++LineId;
          auto& L = Lines.Add();
          Lines.Set(L, "Id", Variant(LineId));
          Lines.Set(L, "TripId", Q[0]);
          Lines.Set(L, "TransportClassId", Q[1]);
          Lines.Set(L, "CarrierId", Q[2]);
          Lines.Set(L, "IsBack", Variant(Back));
          Lines.Set(L, "NowDatetime", Variant(TDateTime(AppServerUtcNow())));
          Lines.Set(L, "TripName", Q[3]);
        }
        const int32_t Timetable = Int(Q[8]);
        // operator[] creates the entry as false, so the first quota of a timetable writes its
        // detail and later ones, in either direction, skip it.
        if (!DetailDone[Timetable]) {
          DetailDone[Timetable] = true;
          auto& D = Details.Add();
          Details.Set(D, "TripTimetableId", Q[8]);
          Details.Set(D, "DeparturePortId", Q[11]);
          Details.Set(D, "ArrivalPortId", Q[12]);
        }
        // Walks the days both periods have in common, ends included: a board of days 100 to 110
        // and a quota of 105 to 120 give 105 to 110, six cells.
        for (double Date = std::max(Begin, Num(Q[5])); Date <= std::min(End, Num(Q[6])); Date += 1) {
          const TQuotaDay Day0 = QuotaDay(Db, Int(Q[4]), Null(), Date);
          // A closed day is left out unless it can still be sold by request or the caller asked to
          // see stop sales.
          if (Day0.StopSale && !Day0.ByRequestAfterStopSale && !IncludeStopSaled) continue;
          const int32_t Free = std::max(0, Day0.Seats - Day0.Reserved);
          auto& C = Cells.Add();
          Cells.Set(C, "Id", Variant(++CellId));
          Cells.Set(C, "FirstLevelId", Variant(LineOf[Key]));
          Cells.Set(C, "TripId", Q[0]);
          Cells.Set(C, "DepartureDate", Day(Date));
          Cells.Set(C, "IsBack", Variant(Back));
          // Free seats appear in one of two columns: 12 free seats are written here as 12, or in a
          // stop sale as 0 here and 12 in StopSaledSeatQuantity.
          Cells.Set(C, "SeatQuantity", Variant(Day0.StopSale ? 0 : Free));
          Cells.Set(C, "CanByRequest", Variant(Int(Q[7]) != 0 || Day0.ByRequestAfterStopSale ? 1 : 0));
          Cells.Set(C, "StopSaledSeatQuantity", Variant(Day0.StopSale ? Free : 0));
          Cells.Set(C, "ZeroQuantityQuota", Variant(Day0.Seats == 0));
          Cells.Set(C, "EnabledQuotaQuantity", Variant(Day0.StopSale ? 0 : 1));
          Cells.Set(C, "HasStopSaled", Variant(Day0.StopSale ? 1 : 0));
          Cells.Set(C, "HasByRequestAfterStopSale", Variant(Day0.ByRequestAfterStopSale ? 1 : 0));
          Cells.Set(C, "TouristTypeAvailId", Variant(1));
          Cells.Set(C, "TripTimetableId", Q[8]);
          // A remote quota's trip is sold through its carrier's system (the seat dialog asks its fares).
          Cells.Set(C, "HasRemoting", Variant(Q[13].IsNull() ? 0 : 1));
          Cells.Set(C, "DepartureTime", Q[9].IsNull() ? Null() : Variant(TDateTime(Num(Q[9]))));
          Cells.Set(C, "ArrivalTime", Q[10].IsNull() ? Null() : Variant(TDateTime(Num(Q[10]))));
        }
      }
    }
  }
  TRows Root(P.Rows);
  auto& R = Root.Add();
  Root.Set(R, "Id", Variant(1));
  return WriteProviderPacket(FieldsOf(P.Rows), "", Root.Result(),
                             [&](const TAppServerField& Field, const TAppServerResultSet&, size_t) {
                               if (strcasecmp(Field.Name.c_str(), "RBlines") == 0) return Lines.Result();
                               if (strcasecmp(Field.Name.c_str(), "RBcells") == 0) return Cells.Result();
                               return Details.Result();
                             });
}

// ---- a trip's stops -------------------------------------------------------------------------------------

Variant ReadTripPath(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TripPath_TripDetailLoad;
  TRows Rows(P.Rows);
  // The trip's ends come from the trip itself and the times from its quota with the lowest Id. The
  // LEFT JOIN keeps a trip without quotas: its stops are listed with times Null. An unknown trip
  // gives no rows.
  const auto T = Db.Query(
      "SELECT t.DepartureTownId, t.DeparturePortId, t.ArrivalTownId, t.ArrivalPortId, q.DepartureTime, q.ArrivalTime, "
      "q.ArrivalDeltaDay, q.TripTimetableId, q.TripSetId FROM vkc_trip t LEFT JOIN vko_transpquota q ON q.TripId = t.Id "
      "WHERE t.Id = :trip ORDER BY q.Id LIMIT 1",
      {{"trip", Param(Params, "TripId")}});
  if (!T.Rows.empty()) {
    const auto& S = T.Rows[0];
    // Two stops are listed, the trip's ends. The row read above holds departure town and port at 0
    // and 1, arrival town and port at 2 and 3; the first stop gets a departure time, the second an
    // arrival time with its day shift.
    for (int Stop = 0; Stop < 2; ++Stop) {
      auto& R = Rows.Add();
      Rows.Set(R, "Id", Variant(Stop + 1));
      Rows.Set(R, "NumberPosition", Variant(Stop + 1));
      Rows.Set(R, "TownId", S[Stop == 0 ? 0 : 2]);
      Rows.Set(R, "PortId", S[Stop == 0 ? 1 : 3]);
      if (Stop == 0) {
        Rows.Set(R, "DepartureTime", S[4].IsNull() ? Null() : Variant(TDateTime(Num(S[4]))));
        Rows.Set(R, "DepartureDeltaDay", Variant(0));
      } else {
        Rows.Set(R, "ArrivalTime", S[5].IsNull() ? Null() : Variant(TDateTime(Num(S[5]))));
        Rows.Set(R, "ArrivalDeltaDay", Variant(Int(S[6])));
      }
      Rows.Set(R, "TripTimetableId", S[7]);
      Rows.Set(R, "TripSetId", S[8]);
      Rows.Set(R, "TZOffset", Variant(0.0));
    }
  }
  return WriteProviderPacket(FieldsOf(P.Rows), "", Rows.Result());
}

// ---- the reservation line --------------------------------------------------------------------------------
// The server's own bytes: "VTL1", the round-trip mark, the outbound class, quota, block and day,
// the return class, quota, block and day (0: none), then the seat stream as the client wrote it.

constexpr char LineMagic[] = "VTL1";
constexpr size_t MaxSeatStream = 16 * 1024;

// Writes the low byte first, the order TReader reads: 258 becomes 02 01 00 00. The unsigned copy
// makes the shifts well defined for negative values as well.
void Put32(std::string& Out, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int S = 0; S < 32; S += 8) Out.push_back(static_cast<char>((U >> S) & 0xFF));
}

// Reads little-endian numbers from front to back and throws when the bytes run out. It keeps a
// view and not a copy, so the buffer must live as long as the reader.
class TReader {
public:
  explicit TReader(std::string_view Bytes) : FBytes(Bytes) {}
  int32_t I32() { return static_cast<int32_t>(Take(4)); }
  // The value passes through the signed 16-bit type, so FF FF reads as -1; ReadLine uses the sign
  // as the direction.
  int16_t I16() { return static_cast<int16_t>(Take(2)); }
  bool AtEnd() const { return FPos == FBytes.size(); }

private:
  uint32_t Take(size_t N) {
    // FPos never exceeds the size, because it moves on only after this test, so the unsigned
    // subtraction cannot wrap.
    if (FBytes.size() - FPos < N) throw Exception("Неверная строка бронирования");
    uint32_t V = 0;
    // Going through uint8_t keeps a byte above 7F from extending its sign into the higher bits; 2C
    // 01 gives 44 + 256 = 300.
    for (size_t I = 0; I < N; ++I) V |= uint32_t(static_cast<uint8_t>(FBytes[FPos + I])) << (8 * I);
    FPos += N;
    return V;
  }
  std::string_view FBytes;
  size_t FPos = 0;
};

// Some seats of one tourist type in one direction. ReadLine keeps pairs with a positive Quantity;
// the sign it had in the stream has become Back.
struct TLinePair {
  int32_t TouristTypeId = 0;
  int32_t Quantity = 0;
  bool Back = false;
};
// QuotaId 0 means the leg does not exist, BlockId 0 that the seats come from the quota itself. Day
// counts from 1 January 1900, so users add 2 to get a date-time.
struct TLineLeg {
  int32_t ClassId = 0, QuotaId = 0, BlockId = 0, Day = 0;
};
// Legs[0] is the outbound leg and Legs[1] the return leg. Pairs holds the seats of both directions
// in one list, and users pick a leg's seats by comparing Back.
struct TLine {
  bool RoundTrip = false;
  TLineLeg Legs[2];
  std::vector<TLinePair> Pairs;
};

// Takes the bytes apart in the order MakeLine wrote them. The numbers are copied into the result,
// so Bytes can go afterwards. A wrong mark, a negative count, too many pairs or a cut-off number
// throws, with the same message in each case.
TLine ReadLine(std::string_view Bytes) {
  if (Bytes.size() < 4 || Bytes.substr(0, 4) != std::string_view(LineMagic, 4)) throw Exception("Неверная строка бронирования");
  TReader R(Bytes.substr(4));
  TLine L;
  L.RoundTrip = R.I32() != 0;
  for (auto& Leg : L.Legs) {
    Leg.ClassId = R.I32();
    Leg.QuotaId = R.I32();
    Leg.BlockId = R.I32();
    Leg.Day = R.I32();
  }
  // The stream opens with a count of tourists and a 16-bit value for each; the values are read to
  // move past them and are not kept.
  const int16_t Tourists = R.I16();
  if (Tourists < 0) throw Exception("Неверная строка бронирования");
  for (int I = 0; I < Tourists; ++I) R.I16();
  while (!R.AtEnd()) {
    TLinePair P;
    P.TouristTypeId = R.I32();
    // The sign gives the direction: -2 means two seats on the return leg, 2 means two seats on the
    // outbound leg.
    const int16_t Q = R.I16();
    P.Back = Q < 0;
    P.Quantity = Q < 0 ? -Q : Q;
    R.I16();  // baggage
    R.I16();  // refundable
    const int16_t Services = R.I16();
    if (Services < 0) throw Exception("Неверная строка бронирования");
    // The service ids are not kept, yet they must be read, or the next record would start in the
    // middle of this one.
    for (int I = 0; I < Services; ++I) R.I32();
    if (P.Quantity > 0) L.Pairs.push_back(P);
    // The limit of 64 pairs bounds the queries and holds of a booking. It also keeps the temporary
    // reservation ids that Reserve gives to its two legs from overlapping.
    if (L.Pairs.size() > 64) throw Exception("Неверная строка бронирования");
  }
  return L;
}

// Writes the mark, the round-trip flag and the eight numbers of the two legs, 4 + 4 + 32 = 40
// bytes, then the client's seat stream unchanged. The arguments are taken in the order ReadLine
// expects: class, quota, block and day for each leg. An empty or missing stream fails at the
// read-back, since the tourist count is absent.
Variant MakeLine(TAppServerCall& C) {
  const Variant& Seats = C.Args[17];
  const std::string_view Stream = VarIsByteArray(Seats) ? VarByteArrayBytes(Seats) : std::string_view();
  if (Stream.size() > MaxSeatStream) throw Exception("Слишком много мест в одном бронировании");
  std::string Line(LineMagic, 4);
  Put32(Line, VarToBoolOrFalse(C.Args[2]) ? 1 : 0);
  Put32(Line, Int(C.Args[3]));
  Put32(Line, Int(C.Args[4]));
  Put32(Line, Int(C.Args[6]));
  Put32(Line, Int(C.Args[7]));
  Put32(Line, Int(C.Args[10]));
  Put32(Line, Int(C.Args[11]));
  Put32(Line, Int(C.Args[13]));
  Put32(Line, Int(C.Args[14]));
  Line.append(Stream.data(), Stream.size());
  ReadLine(Line);  // a stream that does not read back is refused now, not at the booking
  C.Args[19] = BufferToVarByteArray(Line.data(), Line.size());
  return Variant();
}

TpulXMLDocument ReadTripDocument(const std::string& Text) {
  if (Text.size() > 1024 * 1024) throw Exception("Слишком большой документ бронирования");
  return LoadXMLDocumentFromText(Text, false);
}

// The line of a ReservationData document (Base64 in ReservationList/Transportation/@Line).
TLine LineOfRoot(const TpulXMLNode& Root) {
  // Each missing level ends in an exception: a wrong root, no ReservationList or no
  // Transportation. Without a list an empty node stands in for Transportation, so one test covers
  // both.
  if (Root.IsNull() || Root.LocalName() != "ReservationData") throw Exception("Неверный документ бронирования");
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", "");
  TpulXMLNode Transportation = List.IsNull() ? TpulXMLNode() : FindXMLChild(List, "Transportation", "");
  if (Transportation.IsNull()) throw Exception("Неверный документ бронирования");
  const std::string Base64 = Transportation.GetAttribute("Line");
  // The buffer gets the longest length the text can decode to; the decoder tells the real length,
  // and the resize cuts the rest, because leftover zero bytes would be read as further seat
  // records.
  std::string Bytes(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(Base64.size()))), '\0');
  const int32_t N = Base64Decode(Base64.data(), static_cast<int32_t>(Base64.size()), reinterpret_cast<uint8_t*>(Bytes.data()), false);
  if (N < 0) throw Exception("Неверная строка бронирования");
  Bytes.resize(static_cast<size_t>(N));
  return ReadLine(Bytes);
}

TLine LineOfDocument(const std::string& Text) { return LineOfRoot(ReadTripDocument(Text).DocumentElement()); }

}  // namespace

// Answers the departure day of the first usable leg as a date-time day: 43000 in the line becomes
// 43002. A document that cannot be read is no error here and gives an empty result, just like one
// without a usable day.
std::optional<int32_t> TripDocumentBeginDay(const std::string& Xml) {
  try {
    const TLine Line = LineOfDocument(Xml);
    // A leg is passed over when it has no quota or its day lies outside 1 to 99999; the return leg
    // is tried after the outbound one.
    for (const TLineLeg& Leg : Line.Legs)
      if (Leg.QuotaId != 0 && Leg.Day > 0 && Leg.Day < 100000) return Leg.Day + 2;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

namespace {

// ---- booking ---------------------------------------------------------------------------------------------

struct TBookedLeg {
  int32_t QuotaId = 0;
  int32_t BlockId = 0;
  double Date = 0;
  std::vector<std::pair<TLinePair, std::pair<int32_t, int32_t>>> Seats;  // pair, reserved and by request
  // Filled in the order of Seats, one hold per pair, so the hold at index K belongs to the pair at
  // K; the answer's SeatQuantityByRequest relies on it.
  std::vector<int64_t> ReservationIds;
  Currency Cost;
  int32_t CurrencyId = 1;
  std::map<int32_t, Variant> SeatCostOfType;  // a seat's price by tourist type
};

// The carriers' seat prices a booking of remote seats carries (the answer of its remote check): the
// cost by trip and tourist type. A packet that is not ours is refused.
std::map<std::pair<int32_t, int32_t>, Variant> RemoteSeatPrices(const Variant& Packet) {
  std::map<std::pair<int32_t, int32_t>, Variant> Prices;
  if (!Has(Packet)) return Prices;
  std::vector<TAppServerColumn> Cols;
  std::vector<std::vector<Variant>> Rows;
  try {
    // The empty exception does not leave this function: the handler below turns it, like a failure
    // of the reader, into the message the caller sees.
    if (!VarIsByteArray(Packet)) throw Exception("");
    Rows = ReadPacketRows(Packet, Cols);
  } catch (const std::exception&) {
    throw Exception("Неверные цены удаленной системы");
  }
  // Cols.size() stands for not found, as no index can reach it. Trip, type and cost are required;
  // ServiceId may be absent, and then each complete row counts as a seat price.
  size_t Trip = Cols.size(), Type = Cols.size(), Cost = Cols.size(), Service = Cols.size();
  for (size_t I = 0; I < Cols.size(); ++I) {
    const char* N = Cols[I].Name.c_str();
    if (strcasecmp(N, "TripId") == 0) Trip = I;
    else if (strcasecmp(N, "TouristTypeId") == 0) Type = I;
    else if (strcasecmp(N, "Cost") == 0) Cost = I;
    else if (strcasecmp(N, "ServiceId") == 0) Service = I;
  }
  if (Trip == Cols.size() || Type == Cols.size() || Cost == Cols.size()) throw Exception("Неверные цены удаленной системы");
  for (const auto& R : Rows) {
    if (R.size() != Cols.size() || !Has(R[Trip]) || !Has(R[Type]) || !Has(R[Cost])) continue;
    if (Service < Cols.size() && Has(R[Service])) continue;  // a service's price, not the seat's
    // emplace keeps the first price of a trip and tourist type and ignores later ones.
    Prices.emplace(std::make_pair(Int(R[Trip]), Int(R[Type])), R[Cost]);
  }
  return Prices;
}

std::vector<TAppServerColumn> Columns(std::initializer_list<const char*> Names) {
  std::vector<TAppServerColumn> C;
  for (const char* N : Names) C.push_back({N, ""});
  return C;
}

// A leg's trip as its booked order shows it.
struct TLegTrip {
  Variant TransportTypeId, DeparturePointId, ArrivalPointId, DeparturePortId, ArrivalPortId, CarrierId, TripId, TimetableId,
      TripSetId, ClassId, QuotaShortName, SupplierId, DocNumber, DocDate, BlockShortName;
  double Departure = 0, Arrival = 0;
  bool AllowNoSeat = false;
};

// Reads the trip through the quota. For a leg without a block the LEFT JOIN leaves the block name
// Null. Reserve has already found the quota when it calls this, so a row is there; for an unknown
// quota at(0) would throw.
TLegTrip TripOfLeg(TAppServerDatabase& Db, const TBookedLeg& Leg) {
  const auto Q = Db.Query(
      "SELECT t.TransportTypeId, t.DepartureTownId, t.ArrivalTownId, t.DeparturePortId, t.ArrivalPortId, t.CarrierId, t.Id, "
      "q.TripTimetableId, q.TripSetId, q.TransportClassId, q.DepartureTime, q.ArrivalTime, q.ArrivalDeltaDay, q.ShortName, "
      "q.SupplierId, q.DocNumber, q.DocDate, b.ShortName, s.NoSeatAge FROM vko_transpquota q JOIN vkc_trip t ON t.Id = q.TripId "
      "LEFT JOIN vko_touragencytranspblock b ON b.Id = :b LEFT JOIN vkc_tripset s ON s.Id = q.TripSetId WHERE q.Id = :q",
      {{"q", Variant(Leg.QuotaId)}, {"b", Variant(Leg.BlockId)}});
  const auto& R = Q.Rows.at(0);
  TLegTrip T;
  T.TransportTypeId = R[0], T.DeparturePointId = R[1], T.ArrivalPointId = R[2], T.DeparturePortId = R[3];
  T.ArrivalPortId = R[4], T.CarrierId = R[5], T.TripId = R[6], T.TimetableId = R[7], T.TripSetId = R[8], T.ClassId = R[9];
  // Times are fractions of a day: day 45000 with 0.5 departs at noon. Arrival adds the day shift
  // as well, so a shift of 1 and 0.25 give 45001.25, six in the morning of the next day.
  T.Departure = Leg.Date + Num(R[10]);
  T.Arrival = Leg.Date + Int(R[12]) + Num(R[11]);
  T.QuotaShortName = R[13], T.SupplierId = R[14], T.DocNumber = R[15], T.DocDate = R[16], T.BlockShortName = R[17];
  // The trip set's no-seat age lets infants fly without a seat of their own.
  T.AllowNoSeat = Has(R[18]);
  return T;
}

// A service the trip set of a leg requires of its seats: for one tourist type, or for every type
// when the row names none.
struct TNecessaryService {
  Variant ServiceId, ServiceTypeId, TouristTypeId;
  bool OnceForRoundTrip = false, NeedConfirm = false, IncludeToVoucher = false;
};

// The necessary services of a trip set for a transport class (a row without a class is only for a
// leg without one), as the trip's own trip sets list them.
std::vector<TNecessaryService> NecessaryServicesOf(TAppServerDatabase& Db, const Variant& TripId, const Variant& TripSetId,
                                                   const Variant& ClassId) {
  // IS compares class Null with class Null as equal, which = would not. The two EXISTS columns
  // look at the service in the whole trip set: one row with the mark, for another class or tourist
  // type too, is enough to set it. A trip that does not list the trip set gets no services.
  const auto Q = Db.Query(
      "SELECT l.ServiceId, s.ServiceTypeId, l.TouristTypeId, l.OnceForRoundTrip, "
      "EXISTS (SELECT 1 FROM vkc_tpsservicelist c WHERE c.TripSetId = l.TripSetId AND c.ServiceId = l.ServiceId AND c.IsNeedConfirm <> 0), "
      "EXISTS (SELECT 1 FROM vkc_tpsservicelist c WHERE c.TripSetId = l.TripSetId AND c.ServiceId = l.ServiceId AND c.IncludeToVoucher <> 0) "
      "FROM vkc_tpsservicelist l LEFT JOIN vkc_service s ON s.Id = l.ServiceId "
      "WHERE l.TripSetId = :set AND l.TransportClassId IS :class AND l.IsNecessary <> 0 "
      "AND EXISTS (SELECT 1 FROM vkc_triptripset t WHERE t.TripId = :trip AND t.TripSetId = l.TripSetId) ORDER BY l.Id",
      {{"set", TripSetId}, {"class", ClassId}, {"trip", TripId}});
  std::vector<TNecessaryService> Out;
  for (const auto& R : Q.Rows)
    Out.push_back({R[0], R[1], R[2], VarToBoolOrFalse(R[3]), VarToBoolOrFalse(R[4]), VarToBoolOrFalse(R[5])});
  return Out;
}

// The services a leg's seats get. The return leg of a round trip flown by the outbound leg's carrier
// leaves out what is charged once for the round trip (on the outbound leg); another carrier charges
// all of its own.
std::vector<TNecessaryService> NecessaryServicesOfLeg(TAppServerDatabase& Db, const TLegTrip& Leg, const TLegTrip* Outbound) {
  // Outbound is null for an outbound or a lone leg, and the full list is returned. It is also
  // returned when the outbound carrier is unknown or differs.
  std::vector<TNecessaryService> Services = NecessaryServicesOf(Db, Leg.TripId, Leg.TripSetId, Leg.ClassId);
  if (!Outbound || !Has(Outbound->CarrierId) || !VarSameValues(Outbound->CarrierId, Leg.CarrierId)) return Services;
  const std::vector<TNecessaryService> There = NecessaryServicesOf(Db, Outbound->TripId, Outbound->TripSetId, Leg.ClassId);
  // A service goes if its own row is charged once for the round trip, or if the outbound trip set
  // charges the same service for the same tourist type once. The second test matters when the
  // return trip has another trip set that lacks the mark.
  std::erase_if(Services, [&](const TNecessaryService& S) {
    return S.OnceForRoundTrip || std::any_of(There.begin(), There.end(), [&](const TNecessaryService& T) {
             return T.OnceForRoundTrip && VarSameValues(T.TouristTypeId, S.TouristTypeId) && VarSameValues(T.ServiceId, S.ServiceId);
           });
  });
  return Services;
}

// The services of a seat of a tourist type among its leg's.
std::vector<const TNecessaryService*> ServicesOfType(const std::vector<TNecessaryService>& Services, int32_t TouristTypeId) {
  // The pointers lead into Services, so that vector must stay unchanged while the result is used;
  // Reserve builds its service lists completely beforehand.
  std::vector<const TNecessaryService*> Out;
  for (const TNecessaryService& S : Services)
    if (!Has(S.TouristTypeId) || Int(S.TouristTypeId) == TouristTypeId) Out.push_back(&S);
  return Out;
}

// The book a booking outside any book builds when its document names the book's tour (the registry
// dialog's header): the tourists of the document, an order per leg (the outbound one linked to its
// return) with the promo action the seats were sold within, the seats with the services their trip
// set requires, each seated by the next tourist of the document in turn, and the holds.
int32_t WriteTripBook(TAppServerCall& C, TAppServerDatabase& Db, const TpulXMLNode& Root, const std::vector<TBookedLeg>& Legs,
                      const std::vector<TLegTrip>& Trips, const std::vector<std::vector<TNecessaryService>>& LegServices,
                      bool RoundTrip, const Variant& TourId, const Variant& TourPointId, int32_t FirstOrderNumber,
                      const TBookCustomer& Customer, const TBookingPromo& Promo) {
  // Runs inside the transaction and lock of Reserve and takes neither itself. Legs, Trips and
  // LegServices share their index. For a single leg front and back are the same, so the book
  // begins and ends on its day.
  TNewBookHeader Header;
  Header.TourId = TourId, Header.CurrencyId = Legs.front().CurrencyId;
  Header.BeginDate = std::floor(Legs.front().Date), Header.EndDate = std::floor(Legs.back().Date);
  Header.Note = "Бронирование перевозки";
  const TNewBook Book = WriteNewBook(C, Db, Root, Header, Customer);
  const double Now = AppServerUtcNow();
  std::vector<int64_t> OrderIds;
  for (size_t I = 0; I < Legs.size(); ++I) {
    const TBookedLeg& Leg = Legs[I];
    const TLegTrip& T = Trips[I];
    // IsBackTranspOrder is 1 for the second leg of a round trip alone. Orders are numbered on from
    // FirstOrderNumber: 5 for the outbound leg, 6 for the return.
    Db.Execute("INSERT INTO vko_transporder (OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
               "IsBackTranspOrder, DeparturePointId, ArrivalPointId, DeparturePortId, ArrivalPortId, DepartureDate, "
               "DepartureDateTime, ArrivalDateTime, CarrierId, TripId, TransportClassId, TranspQuotaId, TripTimetableId, "
               "TQCalcRoundTripByDeparturePrice, TransportTypeId, IsRemoting, TripSetId, IsAllowNoSeat, PromoActionId, PromoCode, "
               "MemberId, SpecDiscountTariffId, SpecCommissionTariffId) VALUES (:b, :n, :sup, 0, :now, :point, :back, :dep, :arr, "
               ":depport, :arrport, :day, :departure, :arrival, :carrier, :trip, :class, :quota, :timetable, 0, :type, 0, :set, "
               ":noseat, :promo, :code, :member, :discount, :commission)",
               {{"promo", Promo.Action ? Variant(Promo.Action->Id) : Null()},
                {"code", Promo.Action ? Variant(Promo.Action->PromoCode) : Null()},
                {"member", Promo.MemberId.empty() ? Null() : Variant(Promo.MemberId)},
                // An order within an action takes its special tariffs (a private person's book no
                // commission tariff), as the book's checks ask of it.
                {"discount", Promo.Action ? Promo.Action->DiscountTariffId : Null()},
                {"commission", Promo.Action && !Has(Customer.PersonId) ? Promo.Action->CommissionTariffId : Null()},
                {"b", Variant(Book.BookId)}, {"n", Variant(FirstOrderNumber + int32_t(I))}, {"sup", T.SupplierId}, {"now", Variant(Now)},
                {"point", TourPointId}, {"back", Variant(I == 1 && RoundTrip ? 1 : 0)}, {"dep", T.DeparturePointId},
                {"arr", T.ArrivalPointId}, {"depport", T.DeparturePortId}, {"arrport", T.ArrivalPortId},
                {"day", Variant(std::floor(Leg.Date))}, {"departure", Variant(T.Departure)}, {"arrival", Variant(T.Arrival)},
                {"carrier", T.CarrierId}, {"trip", T.TripId}, {"class", T.ClassId}, {"quota", Variant(Leg.QuotaId)},
                {"timetable", T.TimetableId}, {"type", T.TransportTypeId}, {"set", T.TripSetId}, {"noseat", Variant(T.AllowNoSeat ? 1 : 0)}});
    const int64_t OrderId = Db.LastInsertRowId();
    OrderIds.push_back(OrderId);
    // Starts again for each leg, so the first tourist of the book sits in the first seat both
    // ways. It runs on across the pairs of the leg; seats beyond the number of tourists are stored
    // without one.
    size_t Next = 0;
    for (const auto& [Pair, Counts] : Leg.Seats) {
      const auto Cost = Leg.SeatCostOfType.find(Pair.TouristTypeId);
      // The held seats come first, the requested ones after them. Counts of 2 and 1 give three
      // rows: two with IsReserved 1 and no confirmation state, then one with IsReserved 0 and
      // IsConfirmed 0.
      for (int32_t K = 0; K < Counts.first + Counts.second; ++K, ++Next) {
        Db.Execute("INSERT INTO vko_transporderseat (TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved, "
                   "IsRoundTripTicket, Cost, CostCurrencyId) VALUES (:o, :t, :tt, 0, :confirmed, :reserved, :rt, :cost, :cur)",
                   {{"o", Variant(OrderId)}, {"t", Next < Book.Tourists.size() ? Variant(Book.Tourists[Next]) : Null()},
                    {"tt", Variant(Pair.TouristTypeId)}, {"confirmed", K < Counts.first ? Null() : Variant(0)},
                    {"reserved", Variant(K < Counts.first ? 1 : 0)}, {"rt", Variant(RoundTrip ? 1 : 0)},
                    {"cost", Cost == Leg.SeatCostOfType.end() ? Null() : Cost->second}, {"cur", Variant(Leg.CurrencyId)}});
        // Has to be read before the services are inserted, because those inserts change the last
        // row id.
        const int64_t SeatId = Db.LastInsertRowId();
        for (const TNecessaryService* S : ServicesOfType(LegServices[I], Pair.TouristTypeId))
          Db.Execute("INSERT INTO vko_transporderservice (TranspOrderSeatId, ServiceId, ServiceTypeId, OrderAmount, IsConfirmed, "
                     "IsAvoided, IsNecessary, IncludeToVoucher) VALUES (:seat, :s, :st, 1, :confirmed, 0, 1, :voucher)",
                     {{"seat", Variant(SeatId)}, {"s", S->ServiceId}, {"st", S->ServiceTypeId},
                      {"confirmed", S->NeedConfirm ? Variant(0) : Null()}, {"voucher", Variant(S->IncludeToVoucher ? 1 : 0)}});
      }
    }
    for (size_t K = 0; K < Leg.ReservationIds.size(); ++K)
      Db.Execute("INSERT INTO vko_transporderreservation (TranspOrderId, TranspReservationId) VALUES (:o, :r)",
                 {{"o", Variant(OrderId)}, {"r", Variant(static_cast<int32_t>(Leg.ReservationIds[K]))}});
  }
  // The link can be stored only now, after the return order has its id.
  if (RoundTrip && OrderIds.size() == 2)
    Db.Execute("UPDATE vko_transporder SET BackTranspOrderId = :back WHERE Id = :o",
               {{"back", Variant(OrderIds[1])}, {"o", Variant(OrderIds[0])}});
  return Book.BookId;
}

Variant Reserve(TAppServerCall& C) {
  // First checks, then writes: the statements that store holds and orders come after Db.Begin, so
  // a refusal before it has none of them to undo. A refusal puts its code in argument 14 and Null
  // in 15 and 16; an unreadable document or price packet throws. On success 14 is 0, 15 holds the
  // orders or the new book, and 16 the prices by order number.
  TAppServerDatabase& Db = C.Server.Database();
  const std::string Text = VarToTextDef(C.Args[8], "");
  const TpulXMLDocument Doc = ReadTripDocument(Text);
  const TpulXMLNode Root = Doc.DocumentElement();
  const TLine Line = LineOfRoot(Root);
  const int32_t OrderNumber = std::max(1, Int(C.Args[10]));
  const bool MayAfterStopSale = VarToBoolOrFalse(C.Args[11]), MayExpired = VarToBoolOrFalse(C.Args[12]);
  // Remote seats are sold at the prices their carriers answered the remote check.
  const auto RemotePrices = RemoteSeatPrices(C.Args[9]);
  // Used as return Refuse(code), so that the two result packets are emptied whenever a code is
  // set.
  auto Refuse = [&](int32_t Code) {
    C.Args[14] = Variant(Code);
    C.Args[15] = Null();
    C.Args[16] = Null();
    return Variant();
  };
  // Outside a book, a document naming the book's tour makes a new book for the caller's customer.
  const bool NewBook = Int(C.Args[13]) == 0 && Root.HasAttribute("TourId");
  TBookCustomer Customer;
  if (NewBook && !BookCustomerOf(C, Customer)) return Refuse(-3);
  // Held from the first seat count to the commit. If it were released between them, another
  // booking could take the same free seats.
  std::lock_guard Guard(Db.Lock());
  Variant TourId = Null(), TourPointId = Null();
  if (NewBook && (!ReadBookHeader(Db, Root, TourId, TourPointId) || !Has(TourId))) return Refuse(-3);
  // Seats sold within a promo action: the action still in work, its member confirmed.
  TBookingPromo Promo;
  if (!IsBookingPromoValid(Db, Root.GetAttribute("PromoCode"), Root.GetAttribute("PromoMemberID"),
                           Root.GetAttribute("PromoVerificationCode"), std::floor(AppServerUtcNow()), &Promo))
    return Refuse(-3);
  std::vector<TBookedLeg> Legs;
  for (int Back = 0; Back < 2; ++Back) {
    const TLineLeg& L = Line.Legs[Back];
    if (L.QuotaId == 0) continue;
    TBookedLeg Leg;
    Leg.QuotaId = L.QuotaId;
    Leg.BlockId = L.BlockId;
    Leg.Date = static_cast<double>(L.Day) + 2.0;
    const auto Q = Db.Query("SELECT BeginDate, EndDate, CanByRequest, TripId, RemotingGuid FROM vko_transpquota WHERE Id = :q",
                            {{"q", Variant(L.QuotaId)}});
    // An unknown quota and a day outside its period, both ends included, are refused alike with
    // -3.
    if (Q.Rows.empty() || Leg.Date < Num(Q.Rows[0][0]) || Leg.Date > Num(Q.Rows[0][1])) return Refuse(-3);
    // Days before today, counted in UTC, are refused with -7 unless the caller may book expired
    // trips.
    if (!MayExpired && Leg.Date < std::floor(AppServerUtcNow())) return Refuse(-7);
    const TQuotaDay D = QuotaDay(Db, L.QuotaId, L.BlockId ? Variant(L.BlockId) : Null(), Leg.Date);
    // Requests are allowed by the quota itself or by a stop sale that leaves them open.
    const bool CanByRequest = Int(Q.Rows[0][2]) != 0 || D.ByRequestAfterStopSale;
    // -8 is given when the stop sale allows no requests and the caller may not book past it.
    if (D.StopSale && !D.ByRequestAfterStopSale && !MayAfterStopSale) return Refuse(-8);
    // Seats in a stop sale go by request, unless the caller may book after the stop sale.
    int32_t Free = D.StopSale && !MayAfterStopSale ? 0 : std::max(0, D.Seats - D.Reserved);
    for (const TLinePair& P : Line.Pairs) {
      if (P.Back != (Back == 1)) continue;
      // The fare must match the kind of booking: a round-trip fare for a round trip, a one-way
      // fare otherwise. Among several fares the lowest Id counts, and none at all is refused with
      // -3.
      const auto Price = Db.Query(
          "SELECT SaleCost, CurrencyId FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND TouristTypeId = :t "
          "AND IsRoundTrip = :rt ORDER BY Id LIMIT 1",
          {{"q", Variant(L.QuotaId)}, {"t", Variant(P.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}});
      if (Price.Rows.empty()) return Refuse(-3);
      // Held as far as seats are free, the rest by request. With 3 free and 5 wanted, 3 are held
      // and 2 requested, or the booking is refused with -6 if no requests are allowed.
      const int32_t Reserved = std::min(Free, P.Quantity), ByRequest = P.Quantity - Reserved;
      if (ByRequest > 0 && !CanByRequest) return Refuse(-6);
      // The next tourist type of the leg sees what is left, so the pairs together cannot hold more
      // than is free.
      Free -= Reserved;
      Leg.Seats.push_back({P, {Reserved, ByRequest}});
      // The quota's fare stands unless the quota is remote and its carrier named a price for this
      // trip and tourist type.
      Variant SeatCost = Price.Rows[0][0];
      if (Has(Q.Rows[0][4]))
        if (const auto Remote = RemotePrices.find({Int(Q.Rows[0][3]), P.TouristTypeId}); Remote != RemotePrices.end())
          SeatCost = Remote->second;
      Leg.SeatCostOfType[P.TouristTypeId] = SeatCost;
      Leg.Cost = Leg.Cost + Currency::FromRaw(VarToCurrOrZero(SeatCost).Value * P.Quantity);
      Leg.CurrencyId = Int(Price.Rows[0][1]);
    }
    // A leg that names a quota but has no seats in its direction is refused, and the whole booking
    // with it.
    if (Leg.Seats.empty()) return Refuse(-6);
    Legs.push_back(Leg);
  }
  if (Legs.empty()) return Refuse(-6);
  std::vector<TLegTrip> Trips;
  for (const TBookedLeg& Leg : Legs) Trips.push_back(TripOfLeg(Db, Leg));
  // Every seat comes with the services its trip set requires of its tourist type.
  std::vector<std::vector<TNecessaryService>> LegServices;
  for (size_t I = 0; I < Legs.size(); ++I)
    LegServices.push_back(NecessaryServicesOfLeg(Db, Trips[I], I == 1 && Line.RoundTrip ? &Trips[0] : nullptr));
  // Hold the seats (and build the new book with them).
  Variant BookPacket;
  Db.Begin();
  try {
    // Legs are taken by reference because the new reservation ids are stored in them for the order
    // links and the answer.
    for (auto& Leg : Legs)
      for (const auto& [Pair, Counts] : Leg.Seats) {
        // One hold per pair, also when none of its seats is free: SeatQuantity is then 0 and the
        // whole number stands in SeatQuantityByRequest.
        Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, TouragencyTranspBlockId, DepartureDate, TouristTypeId, "
                   "IsRoundTrip, SeatQuantity, SeatQuantityByRequest, UserName, CreationTime) VALUES "
                   "(:q, :b, :d, :t, :rt, :n, :r, :u, :now)",
                   {{"q", Variant(Leg.QuotaId)}, {"b", Leg.BlockId ? Variant(Leg.BlockId) : Null()}, {"d", Variant(Leg.Date)},
                    {"t", Variant(Pair.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}, {"n", Variant(Counts.first)},
                    {"r", Variant(Counts.second)}, {"u", Variant(C.Session ? C.Session->UserName : std::string())},
                    {"now", Variant(AppServerUtcNow())}});
        Leg.ReservationIds.push_back(Db.LastInsertRowId());
      }
    // The new book goes to the client as a packet: its editor opens on it and the user saves it.
    if (NewBook)
      BookPacket = NewBookPacket(C, Db, [&] {
        // The holds exist by now, so the book's orders can refer to them.
        return WriteTripBook(C, Db, Root, Legs, Trips, LegServices, Line.RoundTrip, TourId, TourPointId, OrderNumber, Customer,
                             Promo);
      });
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  // The booked orders: one row per leg in the layout of the book's transport orders.
  TAppServerResultSet Orders, Prices;
  Orders.Columns = Columns({"Id", "OrderNumber", "BackTranspOrderId", "IsBackTranspOrder", "TransportTypeId", "DeparturePointId",
                            "ArrivalPointId", "DeparturePortId", "ArrivalPortId", "CarrierId", "TripId", "TripTimeTableId",
                            "TripSetId", "TransportClassId", "DepartureDate", "DepartureDateTime", "ArrivalDateTime",
                            "SeatQuantity", "TranspQuotaId", "TranspQuotaShortName", "SupplierId", "DocNumber", "DocDate",
                            "TouragencyTranspBlockId", "GroupBlockShortName", "TQCalcRoundTripByDeparturePrice", "IsAllowNoSeat"});
  Prices.Columns = Columns({"OrderNumber", "SaleCostValue", "CurrencyId"});
  std::vector<TAppServerResultSet> Seats(Legs.size()), Reservations(Legs.size());
  // Ids are negative here, as in the seat rows, so the packet writer's callback can find the
  // services from the seat row it is at.
  std::map<int32_t, TAppServerResultSet> SeatServices;  // by the seat's Id
  int32_t SeatId = 0, ServiceId = 0;
  for (size_t I = 0; I < Legs.size(); ++I) {
    const TBookedLeg& Leg = Legs[I];
    const TLegTrip& T = Trips[I];
    const bool IsBack = I == 1 && Line.RoundTrip;
    // Temporary ids are negative, -1 for the first leg and -2 for the second, which keeps them
    // apart from the positive ids of stored rows. The outbound order of a round trip names -2 as
    // its return order.
    const int32_t Id = -static_cast<int32_t>(I + 1);
    int32_t Count = 0;
    for (const auto& S : Leg.Seats) Count += S.second.first + S.second.second;
    Orders.Rows.push_back({Variant(Id), Variant(OrderNumber + static_cast<int32_t>(I)),
                           I == 0 && Legs.size() == 2 && Line.RoundTrip ? Variant(-2) : Null(), Variant(IsBack), T.TransportTypeId,
                           T.DeparturePointId, T.ArrivalPointId, T.DeparturePortId, T.ArrivalPortId, T.CarrierId, T.TripId,
                           T.TimetableId, T.TripSetId, T.ClassId, Day(Leg.Date), Variant(TDateTime(T.Departure)),
                           Variant(TDateTime(T.Arrival)), Variant(Count), Variant(Leg.QuotaId), T.QuotaShortName, T.SupplierId,
                           T.DocNumber, T.DocDate, Leg.BlockId ? Variant(Leg.BlockId) : Null(), T.BlockShortName, Variant(false),
                           Variant(T.AllowNoSeat ? 1 : 0)});
    Prices.Rows.push_back({Variant(OrderNumber + static_cast<int32_t>(I)), Variant(Leg.Cost), Variant(Leg.CurrencyId)});
    Seats[I].Columns = Columns({"Id", "TranspOrderId", "TouristTypeId", "IsReserved", "IsRoundTripTicket", "IsAvoided",
                                "IsConfirmed", "Cost", "CostCurrencyId"});
    for (const auto& [Pair, Counts] : Leg.Seats) {
      const auto Cost = Leg.SeatCostOfType.find(Pair.TouristTypeId);
      for (int32_t K = 0; K < Counts.first + Counts.second; ++K) {
        // Seat ids run on across both legs: two seats out and two back get -1 to -4. IsReserved
        // and IsConfirmed follow the rule of WriteTripBook: held seats have no confirmation state,
        // requested ones have false.
        Seats[I].Rows.push_back({Variant(-(++SeatId)), Variant(Id), Variant(Pair.TouristTypeId), Variant(K < Counts.first ? 1 : 0),
                                 Variant(Line.RoundTrip), Variant(false), K < Counts.first ? Null() : Variant(false),
                                 Cost == Leg.SeatCostOfType.end() ? Null() : Cost->second, Variant(Leg.CurrencyId)});
        // The entry is made even if the seat needs no services, because the callback uses at() and
        // would throw for a missing seat.
        TAppServerResultSet& Services = SeatServices[-SeatId];
        Services.Columns = Columns({"Id", "TranspOrderSeatId", "ServiceId", "ServiceTypeId", "OrderAmount", "IsNecessary",
                                   "IncludeToVoucher", "IsConfirmed", "IsAvoided"});
        for (const TNecessaryService* S : ServicesOfType(LegServices[I], Pair.TouristTypeId))
          Services.Rows.push_back({Variant(-(++ServiceId)), Variant(-SeatId), S->ServiceId, S->ServiceTypeId, Variant(1), Variant(true),
                                   Variant(S->IncludeToVoucher), S->NeedConfirm ? Variant(false) : Null(), Variant(false)});
      }
    }
    Reservations[I].Columns = Columns({"Id", "TranspOrderId", "TranspReservationId", "SeatQuantityByRequest"});
    // The first leg's ids start at -100 and the second's at -200; with at most 64 pairs from
    // ReadLine they cannot meet. Index K serves both lists, as each pair has one hold.
    for (size_t K = 0; K < Leg.ReservationIds.size(); ++K)
      Reservations[I].Rows.push_back({Variant(-static_cast<int32_t>(100 * (I + 1) + K)), Variant(Id),
                                      Variant(static_cast<int32_t>(Leg.ReservationIds[K])), Variant(Leg.Seats[K].second.second)});
  }
  using F = TprotFieldType;
  // Strings get a size of 30, other types 0. A DataSet field carries its child fields in Nested,
  // which is why the lists below are built from the innermost outwards.
  auto Fld = [](const std::string& Name, F Type, bool Key = false, std::vector<TAppServerField> Nested = {}) {
    TAppServerField Out;
    Out.Name = Name;
    Out.Type = Type;
    Out.Size = Type == F::String ? 30 : 0;
    Out.Key = Key;
    Out.Nested = std::move(Nested);
    return Out;
  };
  const std::vector<TAppServerField> ServiceFields = {
      Fld("Id", F::Integer, true),     Fld("TranspOrderSeatId", F::Integer), Fld("ServiceId", F::Integer),
      Fld("ServiceTypeId", F::Integer), Fld("OrderAmount", F::Integer),      Fld("IsNecessary", F::Boolean),
      Fld("IncludeToVoucher", F::Boolean), Fld("IsConfirmed", F::Boolean),  Fld("IsAvoided", F::Boolean)};
  const std::vector<TAppServerField> SeatFields = {
      Fld("Id", F::Integer, true),          Fld("TranspOrderId", F::Integer), Fld("TouristTypeId", F::Integer),
      Fld("IsReserved", F::Integer),        Fld("IsRoundTripTicket", F::Boolean), Fld("IsAvoided", F::Boolean),
      Fld("IsConfirmed", F::Boolean),       Fld("Cost", F::Currency),         Fld("CostCurrencyId", F::Integer),
      Fld("vko_TranspOrderService", F::DataSet, false, ServiceFields)};
  const std::vector<TAppServerField> ReservationFields = {Fld("Id", F::Integer, true), Fld("TranspOrderId", F::Integer),
                                                          Fld("TranspReservationId", F::Integer),
                                                          Fld("SeatQuantityByRequest", F::Integer)};
  std::vector<TAppServerField> OrderFields;
  for (const auto& Col : Orders.Columns) {
    static const std::map<std::string, F> Types = {
        {"IsBackTranspOrder", F::Boolean}, {"DepartureDate", F::DateTime}, {"DepartureDateTime", F::DateTime},
        {"ArrivalDateTime", F::DateTime},  {"DocDate", F::DateTime},       {"TranspQuotaShortName", F::String},
        {"DocNumber", F::String},          {"GroupBlockShortName", F::String}, {"TQCalcRoundTripByDeparturePrice", F::Boolean}};
    auto T = Types.find(Col.Name);
    OrderFields.push_back(Fld(Col.Name, T == Types.end() ? F::Integer : T->second, Col.Name == "Id"));
  }
  OrderFields.push_back(Fld("vko_TranspOrderSeat", F::DataSet, false, SeatFields));
  OrderFields.push_back(Fld("vko_TranspOrderReservation", F::DataSet, false, ReservationFields));
  const std::vector<TAppServerField> RootFields = {Fld("Id", F::Integer, true), Fld("vko_TranspOrder", F::DataSet, false, OrderFields)};
  TAppServerResultSet RootRow;
  RootRow.Columns = Columns({"Id"});
  // The root of the orders that go to the caller's book.
  RootRow.Rows.push_back({Variant(0)});
  C.Args[15] = NewBook ? BookPacket
                       : WriteProviderPacket(RootFields, "", RootRow,
                                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                                               // The writer passes the parent set and its row. For
                                               // the services the parent is a seat, found by its id
                                               // in column 0; for seats and reservations it is an
                                               // order, whose row number equals the leg's index.
                                               if (Field.Name == "vko_TranspOrder") return Orders;
                                               if (Field.Name == "vko_TranspOrderService")
                                                 return SeatServices.at(Int(Master.Rows.at(Row).at(0)));
                                               return Field.Name == "vko_TranspOrderSeat" ? Seats.at(Row) : Reservations.at(Row);
                                             });
  C.Args[16] = WriteProviderPacket({Fld("OrderNumber", F::Integer, true), Fld("SaleCostValue", F::Currency), Fld("CurrencyId", F::Integer)},
                                   "", Prices);
  C.Args[14] = Variant(0);
  return Variant();
}

// Releases the seats of reservation ids. An agency's user releases only what it booked itself.
void ReleaseReservations(TAppServerDatabase& Db, const TAppServerSession* Session, const std::vector<int32_t>& Ids) {
  // Marks the rows and keeps them; QuotaDay counts only rows with Released = 0, so the seats are
  // free again at once. Ids that do not exist, or that the user may not release, change nothing
  // and raise no error. Releasing twice has the same effect as once.
  if (Ids.size() > 1000) throw Exception("Слишком много броней в одном запросе");
  std::lock_guard Guard(Db.Lock());
  const bool Any = Session && (Session->AllPrivileges || Session->Employee);
  for (int32_t Id : Ids)
    Db.Execute("UPDATE vko_transpreservation SET Released = 1 WHERE Id = :id AND (:any = 1 OR UserName = :u)",
               {{"id", Variant(Id)}, {"any", Variant(Any ? 1 : 0)}, {"u", Variant(Session ? Session->UserName : std::string())}});
}

// Releases the seats of reservation ids (an array, one id, or ids joined by commas).
Variant Cancel(TAppServerCall& C) {
  std::vector<int32_t> Ids;
  const Variant& Key = C.Args[1];
  if (VarIsArray(Key)) {
    if (VarArrayDimCount(Key) != 1 || VarArrayElementCount(Key) > 1000) throw Exception("Слишком много броней в одном запросе");
    for (int32_t I = VarArrayLowBound(Key, 1); I <= VarArrayHighBound(Key, 1); ++I) Ids.push_back(Int(VarArrayGet(Key, {I})));
  } else if (VarIsStr(Key)) {
    std::string Text = Key.AsString(), Part;
    // The comma added at the end closes the last id. Characters other than digits are passed over,
    // so "12, 34" gives 12 and 34, and empty parts add nothing. A part holds up to nine digits,
    // which fits 32 bits, so stoi does not overflow.
    for (char Ch : Text + ",")
      if (Ch == ',') {
        if (!Part.empty()) Ids.push_back(std::stoi(Part));
        Part.clear();
      } else if (Ch >= '0' && Ch <= '9' && Part.size() < 9) {
        Part += Ch;
      }
  } else if (Has(Key)) {
    Ids.push_back(Int(Key));
  }
  ReleaseReservations(C.Server.Database(), C.Session.get(), Ids);
  return Variant();
}

// The transport reservations a cancelled (or closed unsaved) order book hands back with its
// cancel: [responsible, [reservation ids]] under its key, in the bag or the bag it wraps.
const char* const CancelTranspReservationsKey = "{67747E25-FBCF-49B3-95E1-C8A913A78320}";
const char* const WrappedOwnerDataKey = "{A9DC5080-41F6-4023-A212-28365D7FB978}";

// Runs before a book request is handled and must let ordinary requests through: without a session,
// without the key or with a value of another shape it returns quietly. A list of more than 1000
// ids throws.
void ReleaseCancelledReservations(TAppServer& Server, const Variant& Data, const TAppServerSession* Session) {
  if (!Session || !VarIsArray(Data)) return;
  Variant Value = GetNamedValue(Data, CancelTranspReservationsKey);
  // The direct bag has precedence; the wrapped one is opened when the key is not found there as an
  // array.
  if (!VarIsArray(Value)) {
    const Variant Inner = GetNamedValue(Data, WrappedOwnerDataKey);
    if (VarIsArray(Inner)) Value = GetNamedValue(Inner, CancelTranspReservationsKey);
  }
  if (!VarIsArray(Value) || VarArrayDimCount(Value) != 1 || VarArrayElementCount(Value) < 2) return;
  // Low bound + 1 is the second element, the id list; the first, the responsible, is not used
  // here.
  const Variant List = VarArrayGet(Value, {VarArrayLowBound(Value, 1) + 1});
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1) return;
  if (VarArrayElementCount(List) > 1000) throw Exception("Слишком много броней в одном запросе");
  std::vector<int32_t> Ids;
  for (int32_t I = VarArrayLowBound(List, 1); I <= VarArrayHighBound(List, 1); ++I) {
    const Variant Id = VarArrayGet(List, {I});
    if (Has(Id)) Ids.push_back(Int(Id));
  }
  ReleaseReservations(Server.Database(), Session, Ids);
}

// The annulment conditions of a document's seats: nothing 30 days before departure, then a share of
// the price that grows as departure comes.
std::string ConditionsOf(TAppServerDatabase& Db, const std::string& Text) {
  // Prices the document's seats from the quotas' fares, then writes a penalty for each row of
  // Steps. The document is parsed before the lock is taken, so a bad one fails without holding up
  // others.
  const TLine Line = LineOfDocument(Text);
  std::lock_guard Guard(Db.Lock());
  double Departure = 0;
  Currency Cost;
  for (int Back = 0; Back < 2; ++Back) {
    const TLineLeg& L = Line.Legs[Back];
    if (L.QuotaId == 0) continue;
    // The first leg that exists sets the date; for a round trip the steps therefore count back
    // from the outbound departure.
    if (Departure == 0) Departure = static_cast<double>(L.Day) + 2.0;
    for (const TLinePair& P : Line.Pairs) {
      if (P.Back != (Back == 1)) continue;
      const auto Price = Db.Query("SELECT SaleCost FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND TouristTypeId = :t "
                                  "AND IsRoundTrip = :rt ORDER BY Id LIMIT 1",
                                  {{"q", Variant(L.QuotaId)}, {"t", Variant(P.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}});
      if (!Price.Rows.empty()) Cost = Cost + Currency::FromRaw(VarToCurrOrZero(Price.Rows[0][0]).Value * P.Quantity);
    }
  }
  if (Departure == 0) return std::string();
  std::string Xml = "<AvoidConditions>";
  // Days before departure and the percent due from then on. For a cost of 1000 and departure on
  // day 45030: 0 from 45000, 250 from 45016, 500 from 45027, 1000 on 45030.
  const struct {
    int Days;
    int Percent;
  } Steps[] = {{30, 0}, {14, 25}, {3, 50}, {0, 100}};
  for (const auto& S : Steps) {
    // Integer arithmetic on the raw amount: the product is formed before the division, and a
    // fraction of the smallest unit is cut, not rounded.
    const Currency Sum = Currency::FromRaw(Cost.Value * S.Percent / 100);
    char Amount[40];
    // Whole part and remainder are printed apart, the remainder padded to four digits. With a
    // Scale of 10000 a raw 2505000 becomes 250.5000 and 2500050 becomes 250.0050.
    std::snprintf(Amount, sizeof Amount, "%lld.%04lld", static_cast<long long>(Sum.Value / Currency::Scale),
                  static_cast<long long>(Sum.Value % Currency::Scale));
    Xml += "<Penalty><AvoidanceDate>" + XMLDateTimeToText(TDateTime(Departure - S.Days)) + "</AvoidanceDate><PenaltySum>" +
           Amount + "</PenaltySum></Penalty>";
  }
  return Xml + "</AvoidConditions>";
}

// A hotel booking's rooms have conditions of their own.
std::string ConditionsOfDocument(TAppServerDatabase& Db, const std::string& Text) {
  return IsAbodeReservationDocument(Text) ? AbodeAvoidConditions(Db, Text) : ConditionsOf(Db, Text);
}


// ---- the remote check, the queued booking, the offer cache, the reservation info -----------------------------

TAppServerField Field(const char* Name, TprotFieldType Type, bool Key = false) {
  TAppServerField F;
  F.Name = Name;
  F.Type = Type;
  F.Key = Key;
  F.Size = Type == TprotFieldType::String ? 100 : 0;
  return F;
}

TAppServerResultSet ResultOf(std::initializer_list<const char*> Names) {
  TAppServerResultSet R;
  for (const char* N : Names) R.Columns.push_back({N, ""});
  return R;
}

// The remote booking system behind a quota with a RemotingGuid: it seats what the quota has free
// and asks its own fare, the quota's one-way fare plus a fuel surcharge.
const Currency RemoteFuelSurcharge = Currency::FromRaw(700 * Currency::Scale);

// The seats and fares of the chosen lines in the remote systems: a row per line of a remote quota
// (its trip, tourist type, baggage and refund marks, cost and currency); result code -6 when a
// remote quota has too few free seats; Null and 0 when no line is remote.
Variant RemoteCheck(TAppServerCall& C) {
  const Variant& Lines = C.Args[19];
  const std::string_view Bytes = VarIsByteArray(Lines) ? VarByteArrayBytes(Lines) : std::string_view();
  if (Bytes.size() > MaxSeatStream) throw Exception("Слишком много мест в одном бронировании");
  // Set before the first return, so that each way out except an exception leaves a defined answer:
  // no packet and code 0.
  C.Args[20] = Null();
  C.Args[21] = Null();
  C.Args[22] = Variant(0);
  if (Bytes.empty()) return Variant();
  struct TLeg {
    Variant Trip, Quota, Block, Date;
  } Legs[] = {{C.Args[6], C.Args[4], C.Args[5], C.Args[8]}, {C.Args[12], C.Args[10], C.Args[11], C.Args[14]}};
  // The return day is no declared date: one beyond the calendar is refused before the quota's day
  // is counted with it (the day number overflowed).
  if (Has(Legs[1].Date) && !protDateInCalendar(Legs[1].Date)) throw Exception("Дата «DateBack» вне календаря (до 31.12.9999)");
  TReader R(Bytes);
  // The stream is a count and then 16 bytes per line: trip, tourist type and quantity as 32-bit
  // numbers, refundable and baggage as 16-bit ones.
  const int32_t Count = R.I32();
  if (Count < 0 || Count > 1000) throw Exception("Неверная строка бронирования");
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  TAppServerResultSet Answer = ResultOf({"TouristTypeId", "TripId", "Refundable", "WithBaggage", "BaggageInfo", "ServiceId",
                                         "IsRemoting", "Cost", "CostCurrencyId"});
  std::map<int32_t, int32_t> Wanted;  // seats asked of each remote quota
  bool AnyRemote = false;
  for (int32_t I = 0; I < Count; ++I) {
    const int32_t Trip = R.I32(), Type = R.I32(), Quantity = R.I32();
    const int16_t Refundable = R.I16(), Baggage = R.I16();
    if (Quantity < 0 || Quantity > 1000) throw Exception("Неверная строка бронирования");
    const TLeg* Leg = nullptr;
    for (const TLeg& L : Legs)
      if (Has(L.Trip) && Int(L.Trip) == Trip && Has(L.Quota)) Leg = &L;
    // Lines of trips outside the two legs, or of a leg without a quota, are passed over, and so
    // are those of quotas that are not remote.
    if (!Leg) continue;
    const auto Q = Db.Query("SELECT RemotingGuid FROM vko_transpquota WHERE Id = :q AND RemotingGuid IS NOT NULL",
                            {{"q", Variant(Int(Leg->Quota))}});
    if (Q.Rows.empty()) continue;
    AnyRemote = true;
    // Summed by quota over the lines, because two lines can each fit and together be too many: 2
    // adults and 2 children need 4 seats of a quota with 3 free. A line counts even if no fare is
    // found for it below.
    Wanted[Int(Leg->Quota)] += Quantity;
    // A negative mark switches its filter off; 0 or 1 must match the fare. Just one-way fares are
    // looked at, also when there are two legs.
    const auto P = Db.Query("SELECT Refundable, WithBaggage, BaggageInfo, SaleCost, CurrencyId FROM vko_transpquotaprice "
                            "WHERE TranspQuotaId = :q AND TouristTypeId = :t AND IsRoundTrip = 0 "
                            "AND (:r < 0 OR Refundable = :r) AND (:b < 0 OR WithBaggage = :b) ORDER BY Id LIMIT 1",
                            {{"q", Variant(Int(Leg->Quota))}, {"t", Variant(Type)}, {"r", Variant(int32_t(Refundable))},
                             {"b", Variant(int32_t(Baggage))}});
    if (P.Rows.empty()) continue;  // the remote system has no fare for this tourist type
    // ServiceId stays Null, which RemoteSeatPrices takes as a seat price when the packet comes
    // back with the booking. The cost is the quota's fare plus the surcharge: 5000 becomes 5700.
    Answer.Rows.push_back({Variant(Type), Variant(Trip), P.Rows[0][0].IsNull() ? Null() : Variant(Int(P.Rows[0][0]) != 0),
                           P.Rows[0][1].IsNull() ? Null() : Variant(Int(P.Rows[0][1]) != 0), P.Rows[0][2], Null(), Variant(true),
                           Variant(VarToCurrOrZero(P.Rows[0][3]) + RemoteFuelSurcharge), P.Rows[0][4]});
  }
  if (!AnyRemote) return Variant();
  // The seats are checked before the packet is written, so with -6 argument 20 is still Null.
  for (const auto& [Quota, Seats] : Wanted) {
    const TLeg& L = Int(Legs[0].Quota) == Quota ? Legs[0] : Legs[1];
    const TQuotaDay D = QuotaDay(Db, Quota, Has(L.Block) ? L.Block : Null(), std::floor(Num(L.Date)));
    if (Seats > D.Seats - D.Reserved) {
      C.Args[22] = Variant(-6);
      return Variant();
    }
  }
  const std::vector<TAppServerField> Fields = {Field("TouristTypeId", TprotFieldType::Integer),
                                               Field("TripId", TprotFieldType::Integer),
                                               Field("Refundable", TprotFieldType::Boolean),
                                               Field("WithBaggage", TprotFieldType::Boolean),
                                               Field("BaggageInfo", TprotFieldType::String),
                                               Field("ServiceId", TprotFieldType::Integer),
                                               Field("IsRemoting", TprotFieldType::Boolean),
                                               Field("Cost", TprotFieldType::Currency),
                                               Field("CostCurrencyId", TprotFieldType::Integer)};
  C.Args[20] = WriteProviderPacket(Fields, "", Answer);
  return Variant();
}

// The specified price of a seat dialog's trips (304): the carrier's fare of every remote quota of
// either leg that has free seats (an empty packet when the carriers have none left); Null when no
// leg has a remote quota.
Variant SpecifiedPrice(TAppServerCall& C) {
  C.Args[17] = Null();
  C.Args[18] = Variant(0);
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Shared by both calls, which can only raise it. It separates Null (no remote quota) from an
  // empty packet (remote quotas with nothing to sell), and ReadSpecifiedPrice keeps that
  // difference when the packet returns.
  bool AnyRemote = false;
  std::vector<TCarrierFare> Fares = CarrierFaresOfLeg(Db, C.Args[4], C.Args[5], C.Args[6], AnyRemote);
  for (TCarrierFare& F : CarrierFaresOfLeg(Db, C.Args[8], C.Args[9], C.Args[10], AnyRemote)) Fares.push_back(std::move(F));
  if (!AnyRemote) return Variant();
  TAppServerResultSet Rows;
  for (const char* Name : CarrierFareColumns) Rows.Columns.push_back({Name, ""});
  for (const TCarrierFare& F : Fares)
    Rows.Rows.push_back({F.TripId, Variant(F.QuotaId), F.ClassId, F.Cost, F.CurrencyId, Variant(F.Free)});
  C.Args[17] = WriteProviderPacket({Field("TripId", TprotFieldType::Integer), Field("TranspQuotaId", TprotFieldType::Integer, true),
                                    Field("TransportClassId", TprotFieldType::Integer), Field("Cost", TprotFieldType::Currency),
                                    Field("CostCurrencyId", TprotFieldType::Integer), Field("FreeSeats", TprotFieldType::Integer)},
                                   "", Rows);
  return Variant();
}

// A queued booking of one leg: the seats of each tourist type (type, round-trip mark, quantity as
// three 32-bit integers) are held together or not at all; each row answers its reservation id, or
// the error code that refused the leg.
Variant QueuedReserve(TAppServerCall& C) {
  // The values are read by position below, so the list of names has to match letter for letter;
  // another order would put, say, a quota id where the block is expected.
  if (VarToTextDef(C.Args[1], "") !=
      "@TouragencyTranspBlockId;@TranspQuotaId;@DepartureDate;@TransportClassId;@TouristTypeSeatQuantities;@UserKind")
    throw Exception("Неверный список параметров бронирования");
  const Variant& Values = C.Args[2];
  if (!VarIsArray(Values) || VarArrayDimCount(Values) != 1 || VarArrayElementCount(Values) != 6)
    throw Exception("Неверные значения параметров бронирования");
  const int32_t Low = VarArrayLowBound(Values, 1);
  auto At = [&](int32_t I) { return VarArrayGet(Values, {Low + I}); };
  const Variant Block = Has(At(0)) ? Variant(Int(At(0))) : Null();
  // Kind is used as bits: 1 lets the booking through a stop sale, 2 lets it through for a past
  // day.
  const int32_t Quota = Int(At(1)), Kind = Int(At(5));
  const double Date = std::floor(Num(At(2)));
  const Variant Seats = At(4);
  const std::string_view Bytes = VarIsByteArray(Seats) ? VarByteArrayBytes(Seats) : std::string_view();
  // A record has three numbers of 4 bytes, hence the multiple of 12; 32 records, 384 bytes, are
  // the most. A whole number of records also means that the reader below ends exactly after the
  // last one.
  if (Bytes.empty() || Bytes.size() % 12 != 0 || Bytes.size() > 12 * 32) throw Exception("Неверные количества мест по типам туристов");
  struct TWant {
    int32_t Type = 0, Quantity = 0;
    bool RoundTrip = false;
  };
  std::vector<TWant> Wants;
  TReader R(Bytes);
  while (!R.AtEnd()) {
    TWant W;
    W.Type = R.I32();
    W.RoundTrip = R.I32() != 0;
    W.Quantity = R.I32();
    if (W.Quantity < 0 || W.Quantity > 1000) throw Exception("Неверные количества мест по типам туристов");
    Wants.push_back(W);
  }
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Stays 0 as long as nothing speaks against the booking. The checks run in order, and the first
  // that fails sets the code for the whole leg.
  int32_t Code = 0;
  const auto Q = Db.Query("SELECT CanByRequest, TransportClassId FROM vko_transpquota WHERE Id = :q AND :d BETWEEN "
                          "CAST(BeginDate AS INTEGER) AND CAST(EndDate AS INTEGER)",
                          {{"q", Variant(Quota)}, {"d", Variant(Date)}});
  if (Q.Rows.empty() || (Has(At(3)) && Int(Q.Rows[0][1]) != Int(At(3)))) Code = -3;
  const TQuotaDay Day0 = Code ? TQuotaDay{} : QuotaDay(Db, Quota, Block, Date);
  int32_t Wanted = 0;
  for (const TWant& W : Wants)
    if (W.Type != 2) Wanted += W.Quantity;  // a tourist without a seat takes none
  const int32_t Free = std::max(0, Day0.Seats - Day0.Reserved);
  // Code is tested first because Q.Rows may be empty when it is set.
  const bool ByRequest = !Code && Int(Q.Rows[0][0]) != 0;
  if (!Code && Date < std::floor(AppServerUtcNow()) && !(Kind & 2)) Code = -7;
  if (!Code && Day0.StopSale && !Day0.ByRequestAfterStopSale && !(Kind & 1)) Code = -8;
  // The tourist types are compared in sum: 4 wanted with 3 free passes when the quota takes
  // requests, otherwise the leg is refused.
  if (!Code && Wanted > Free && !ByRequest) Code = -6;
  TAppServerResultSet Rows = ResultOf({"Id", "TranspReservationId", "TranspQuotaId", "TouragencyTranspBlockId", "DepartureDate",
                                       "TouristTypeId", "IsRoundTrip", "SeatQuantity", "SeatQuantityByRequest", "ErrorCode"});
  int32_t Left = Free;
  // One transaction for the loop: if an insert fails, the holds made before it go too. A refused
  // leg passes through the same loop without inserts, so that each tourist type gets its answer
  // row.
  Db.Begin();
  try {
    int32_t RowId = 0;
    for (const TWant& W : Wants) {
      // A tourist without a seat is booked with the leg but holds no seat of the quota.
      const int32_t Seated = W.Type == 2 ? 0 : std::min(Left, W.Quantity);
      // Seats are handed out in the order of the stream: with 3 left and two types of 2 seats, the
      // first gets 2 held, the second 1 held and 1 requested.
      const int32_t Requested = W.Type == 2 ? 0 : W.Quantity - Seated;
      if (W.Type != 2) Left -= Seated;
      Variant Id = Null();
      if (!Code) {
        Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, TouragencyTranspBlockId, DepartureDate, TouristTypeId, "
                   "IsRoundTrip, SeatQuantity, SeatQuantityByRequest, UserName, CreationTime) VALUES "
                   "(:q, :b, :d, :t, :rt, :n, :r, :u, :now)",
                   {{"q", Variant(Quota)}, {"b", Block}, {"d", Variant(Date)}, {"t", Variant(W.Type)},
                    {"rt", Variant(W.RoundTrip ? 1 : 0)}, {"n", Variant(Seated)}, {"r", Variant(Requested)},
                    {"u", Variant(C.Session ? C.Session->UserName : std::string())}, {"now", Variant(AppServerUtcNow())}});
        Id = Variant(static_cast<int32_t>(Db.LastInsertRowId()));
      }
      // A tourist without a seat is answered with the quantity asked for, although the stored hold
      // has 0 seats. With a code set the quantities are 0 and the reservation id is Null.
      Rows.Rows.push_back({Variant(++RowId), Id, Variant(Quota), Block, Day(Date), Variant(W.Type), Variant(W.RoundTrip),
                           Variant(Code ? 0 : W.Type == 2 ? W.Quantity : Seated), Variant(Code ? 0 : Requested), Variant(Code)});
    }
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  using F = TprotFieldType;
  const Variant Packet = WriteProviderPacket(
      {Field("Id", F::Integer, true), Field("TranspReservationId", F::Integer), Field("TranspQuotaId", F::Integer),
       Field("TouragencyTranspBlockId", F::Integer), Field("DepartureDate", F::DateTime), Field("TouristTypeId", F::Integer),
       Field("IsRoundTrip", F::Boolean), Field("SeatQuantity", F::Integer), Field("SeatQuantityByRequest", F::Integer),
       Field("ErrorCode", F::Integer)},
      "", Rows);
  C.Args[3] = VarArrayOf({Packet});
  return Variant();
}

// ---- the offer cache ------------------------------------------------------------------------------------

std::string Attr(const char* Name, const Variant& V) {
  // An absent value writes no attribute at all; ReadCacheSearchDoc reads a missing attribute as
  // Null, so Null survives the way through the XML.
  if (!Has(V)) return std::string();
  std::string Text = VarIsStr(V) ? V.AsString() : VarToStr(V);
  std::string Escaped;
  // The source text is walked once and the result is built apart, so the & of an inserted entity
  // is not escaped again. Quotes matter because the value stands in double quotes.
  for (char Ch : Text) {
    if (Ch == '"') Escaped += "&quot;";
    else if (Ch == '&') Escaped += "&amp;";
    else if (Ch == '<') Escaped += "&lt;";
    else Escaped += Ch;
  }
  return std::string(" ") + Name + "=\"" + Escaped + "\"";
}

// The ages of the tourists an offer is for, as bytes or text.
std::pair<int32_t, int32_t> AdultsAndChildren(const Variant& Ages) {
  return ReadTranspTouristAges(VarIsByteArray(Ages) ? std::string(VarByteArrayBytes(Ages)) : VarToTextDef(Ages, ""));
}

// The search (316): the description the load reads back, and a token.
Variant CacheSearch(TAppServerCall& C) {
  const auto A = [&](int I) -> const Variant& { return C.Args[static_cast<size_t>(I)]; };
  // Type, both towns and the outbound day are required; ports, class, baggage, tour and agency may
  // be left out.
  if (!Has(A(4)) || !Has(A(6)) || !Has(A(8)) || !Has(A(12))) throw Exception("Не заданы параметры поиска предложений перевозки");
  // Without a return day the search ends on the day it begins. Times are cut off, and the days go
  // into the XML as whole numbers, which ReadCacheSearchDoc takes back unchanged.
  const double Begin = std::floor(Num(A(12))), End = Has(A(13)) ? std::floor(Num(A(13))) : Begin;
  const bool RoundTrip = VarToBoolOrFalse(A(10));
  if (RoundTrip && End < Begin) throw Exception("Дата обратно раньше даты туда");
  const auto [Adults, Children] = AdultsAndChildren(A(20));
  std::string Xml = "<TranspCacheSearch" + Attr("TransportTypeId", Variant(Int(A(4)))) + Attr("TransportClassId", A(5)) +
                    Attr("DeparturePointId", Variant(Int(A(6)))) + Attr("DeparturePortId", A(7)) +
                    Attr("ArrivalPointId", Variant(Int(A(8)))) + Attr("ArrivalPortId", A(9)) +
                    Attr("IsRoundTrip", Variant(RoundTrip ? 1 : 0)) + Attr("BeginDate", Variant(static_cast<int32_t>(Begin))) +
                    Attr("EndDate", Variant(static_cast<int32_t>(End))) + Attr("TourId", A(2)) + Attr("TouragencyId", A(14)) +
                    Attr("BaggageFilter", A(11)) + Attr("Adults", Variant(Adults)) + Attr("Children", Variant(Children)) + "/>";
  C.Args[24] = Variant(Xml);
  C.Args[25] = Variant(GUIDToString(CreateGUIDValue()));
  return Variant();
}

// A cache search's description (the search call's XML) read back.
struct TCacheSearchDoc {
  Variant Type, Class, From, To, FromPort, ToPort, Baggage;
  // AcceptStopSaled is not part of the XML. ReadCacheTable sets it from its own parameter; for
  // ReadCacheMinPrices it stays false.
  bool RoundTrip = false, AcceptStopSaled = false;
  double Begin = 0, End = 0;
  int32_t Adults = 0, Children = 0;
};

TCacheSearchDoc ReadCacheSearchDoc(const std::string& Text) {
  if (Text.size() > 64 * 1024) throw Exception("Неверное описание поиска предложений");
  // Without a description there is nothing to search: an empty answer.
  TpulXMLDocument Doc = Text.empty() ? TpulXMLDocument() : LoadXMLDocumentFromText(Text, false);
  TpulXMLNode Root = Text.empty() ? TpulXMLNode() : Doc.DocumentElement();
  // An empty text skips this test and leaves Type, From and To Null, which match no trip in SQL.
  if (!Text.empty() && (Root.IsNull() || Root.LocalName() != "TranspCacheSearch")) throw Exception("Неверное описание поиска предложений");
  // Missing and empty attributes become Null; other text goes through atoi, where something that
  // is not a number gives 0.
  auto IntAttr = [&](const char* Name) {
    const std::string V = Root.IsNull() ? std::string() : Root.GetAttribute(Name);
    return V.empty() ? Null() : Variant(static_cast<int32_t>(std::atoi(V.c_str())));
  };
  TCacheSearchDoc D;
  D.Type = IntAttr("TransportTypeId"), D.Class = IntAttr("TransportClassId"), D.From = IntAttr("DeparturePointId");
  D.To = IntAttr("ArrivalPointId"), D.Baggage = IntAttr("BaggageFilter");
  D.FromPort = IntAttr("DeparturePortId"), D.ToPort = IntAttr("ArrivalPortId");
  D.RoundTrip = Int(IntAttr("IsRoundTrip")) != 0;
  D.Begin = Num(IntAttr("BeginDate")), D.End = Num(IntAttr("EndDate"));
  D.Adults = Int(IntAttr("Adults")), D.Children = Int(IntAttr("Children"));
  return D;
}

// One quota of a day that can take the search's tourists, with its fares.
struct TCacheLeg {
  int32_t Quota = 0, Trip = 0, Class = 0, Carrier = 0, DepPort = 0, ArrPort = 0, FreeSeats = 0;
  std::string Number;
  double Departure = 0, Arrival = 0;
  Currency Adult, Child;
  // StopSale here means closed without requests, unlike TQuotaDay::StopSale. ByRequest is the
  // quota's own setting, and HasChild tells whether Child was filled.
  bool HasChild = false, WithBaggage = false, Refundable = false, StopSale = false, ByRequest = false, OnArrival = false;
  // The price for every tourist of the search (children at the child fare when there is one).
  Currency Price(const TCacheSearchDoc& S) const {
    // An adult fare of 100 and a child fare of 60 give 260 for 2 adults and 1 child; without a
    // child fare the child pays the adult's, 300 in all. Raw amounts are summed, so nothing is
    // rounded.
    return Currency::FromRaw(Adult.Value * S.Adults + (HasChild ? Child : Adult).Value * S.Children);
  }
};

// The quotas from Dep to Arr on Date with seats for the tourists (by request counts) and a fare
// (round-trip fares with Fare).
std::vector<TCacheLeg> CacheLegs(TAppServerDatabase& Db, const TCacheSearchDoc& S, const Variant& Dep, const Variant& Arr,
                                 double Date, bool Fare) {
  std::vector<TCacheLeg> Out;
  // The search's ports belong to its outbound direction; a return leg has them the other way.
  const bool Outbound = VarSameValues(Dep, S.From);
  // The direction is recognised by the departure town. On the way back the search's arrival port
  // is the one to leave from.
  const Variant DepPort = Outbound ? S.FromPort : S.ToPort, ArrPort = Outbound ? S.ToPort : S.FromPort;
  // A Null class or port switches its filter off through the IS NULL test. The order by quota id
  // also decides which of two equal prices counts as the cheapest later on.
  const auto Q = Db.Query(
      "SELECT q.Id, q.TripId, q.TransportClassId, t.CarrierId, t.Number, t.DeparturePortId, t.ArrivalPortId, q.DepartureTime, "
      "q.ArrivalTime, q.ArrivalDeltaDay, q.CanByRequest, q.OnArrivalPayment FROM vko_transpquota q "
      "JOIN vkc_trip t ON t.Id = q.TripId "
      "WHERE t.DepartureTownId = :dep AND t.ArrivalTownId = :arr AND t.TransportTypeId = :type AND t.Inactive = 0 "
      "AND (:dport IS NULL OR t.DeparturePortId = :dport) AND (:aport IS NULL OR t.ArrivalPortId = :aport) "
      "AND (:cls IS NULL OR q.TransportClassId = :cls) AND :d BETWEEN CAST(q.BeginDate AS INTEGER) AND CAST(q.EndDate AS INTEGER) "
      "ORDER BY q.Id",
      {{"dep", Dep}, {"arr", Arr}, {"type", S.Type}, {"cls", S.Class}, {"dport", DepPort}, {"aport", ArrPort}, {"d", Variant(Date)}});
  for (const auto& Row : Q.Rows) {
    TCacheLeg L;
    L.Quota = Int(Row[0]), L.Trip = Int(Row[1]), L.Class = Int(Row[2]), L.Carrier = Int(Row[3]);
    L.Number = VarToTextDef(Row[4], "");
    L.DepPort = Int(Row[5]), L.ArrPort = Int(Row[6]);
    L.Departure = Date + (Row[7].IsNull() ? 0 : Num(Row[7]));
    L.Arrival = Date + Int(Row[9]) + (Row[8].IsNull() ? 0 : Num(Row[8]));
    const TQuotaDay D = QuotaDay(Db, L.Quota, Null(), Date);
    L.StopSale = D.StopSale && !D.ByRequestAfterStopSale;
    L.ByRequest = Int(Row[10]) != 0;
    L.OnArrival = Int(Row[11]) != 0;
    L.FreeSeats = std::max(0, D.Seats - D.Reserved);
    // Closed quotas stay out unless the caller accepts them; a stop sale that leaves requests open
    // is not treated as closed.
    if (L.StopSale && !S.AcceptStopSaled) continue;
    // Adults and children are counted together: 2 and 1 need 3 seats. A quota that takes requests
    // passes with fewer.
    if (L.FreeSeats < S.Adults + S.Children && !L.ByRequest) continue;
    const auto P = Db.Query("SELECT TouristTypeId, SaleCost, WithBaggage, Refundable FROM vko_transpquotaprice "
                            "WHERE TranspQuotaId = :q AND IsRoundTrip = :rt ORDER BY Id",
                            {{"q", Variant(L.Quota)}, {"rt", Variant(Fare ? 1 : 0)}});
    // The baggage value counts the places with baggage: 0 asks for a fare without any, more for a
    // fare with it; the adult's first such fare prices the leg.
    const bool BaggageAsked = Has(S.Baggage), WithBaggage = BaggageAsked && Int(S.Baggage) > 0;
    bool Priced = false;
    for (const auto& Price : P.Rows) {
      // Type 1 sets the leg's price, with baggage and refund marks from the same fare. Priced
      // stays false when no adult fare fits the baggage asked for, and the quota then makes no
      // offer.
      if (Int(Price[0]) == 1 && !Priced) {
        if (BaggageAsked && VarToBoolOrFalse(Price[2]) != WithBaggage) continue;
        Priced = true;
        L.Adult = VarToCurrOrZero(Price[1]);
        L.WithBaggage = VarToBoolOrFalse(Price[2]);
        L.Refundable = VarToBoolOrFalse(Price[3]);
      } else if (Int(Price[0]) == 3 && !L.HasChild) {
        L.HasChild = true;
        L.Child = VarToCurrOrZero(Price[1]);
      }
    }
    if (!Priced) continue;
    Out.push_back(L);
  }
  return Out;
}

// The offers of a search description: each outbound quota of the first day with seats for the
// tourists (by request counts), paired for a round trip with each return quota of the last day;
// the price is the quota's fare for every tourist (round-trip fares for a pair), children at the
// child fare when the quota has one.
Variant ReadCacheTable(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  TCacheSearchDoc S = ReadCacheSearchDoc(VarToTextDef(Param(Params, "SearchParamsXML"), ""));
  S.AcceptStopSaled = VarToBoolOrFalse(Param(Params, "AcceptStopSaled"));
  const Variant From = S.From, To = S.To;
  const bool RoundTrip = S.RoundTrip;
  const double Begin = S.Begin, End = S.End;
  const int32_t Adults = S.Adults, Children = S.Children;
  std::lock_guard Guard(Db.Lock());
  using TLeg = TCacheLeg;
  auto Legs = [&](const Variant& Dep, const Variant& Arr, double Date, bool Fare) { return CacheLegs(Db, S, Dep, Arr, Date, Fare); };
  // The fare kind follows the search: for a round trip both directions are priced with round-trip
  // fares, and a quota that has none drops out.
  const std::vector<TLeg> There = Legs(From, To, Begin, RoundTrip);
  const std::vector<TLeg> Back = RoundTrip ? Legs(To, From, End, true) : std::vector<TLeg>{};
  TAppServerResultSet Offers = ResultOf(
      {"Id", "TourId", "TranspQuotaId", "BlockId", "TransportClassId", "CarrierId", "DepartureDatetime", "ArrivalDatetime",
       "TravelTimeMinutes", "Stopovers", "ServiceList", "TimeLimit", "IsRemoting", "OnArrivalPayment", "BackTripId",
       "BackTranspQuotaId", "BackBlockId", "BackTransportClassId", "BackCarrierId", "BackDepartureDatetime", "BackArrivalDatetime",
       "BackTravelTimeMinutes", "BackStopovers", "BackServiceList", "BackTimeLimit", "BackIsRemoting", "BackOnArrivalPayment",
       "IsRoundTrip", "Cost", "CurrencyId", "Inaccurate", "IsNeedConfirm"});
  TAppServerResultSet Trips = ResultOf({"Id", "OfferId", "TripId", "CarrierId", "TripNumber", "DepartureDateTime", "DeparturePortId",
                                        "ArrivalDateTime", "ArrivalPortId", "TravelTimeMinutes", "StopoverTownId", "WaitingTimeMinutes",
                                        "WithBaggage", "Refundable", "SpecConditions_Multilanguage"});
  TAppServerResultSet BackTrips = Trips, Tourists = ResultOf({"Id", "OfferId", "IsBack", "TouristTypeId", "Quantity", "Refundable",
                                                               "WithBaggage"});
  Variant MinCost = Null();
  int32_t OfferId = 0, TripRow = 0, TouristRow = 0;
  // A day has 1440 minutes; lround is needed because day fractions are often not exact in binary.
  // 0.125 gives 180.
  auto Minutes = [](const TLeg& L) { return Variant(static_cast<int32_t>(std::lround((L.Arrival - L.Departure) * 1440))); };
  auto Price = [&](const TLeg& L) { return L.Price(S); };
  // Writes to the offer counted last, so OfferId must be raised before the call. TripRow is shared
  // by the outbound and return sets, which keeps the ids different across them.
  auto AddTrip = [&](TAppServerResultSet& Set, const TLeg& L) {
    Set.Rows.push_back({Variant(++TripRow), Variant(OfferId), Variant(L.Trip), Variant(L.Carrier), Variant(L.Number),
                        Variant(TDateTime(L.Departure)), Variant(L.DepPort), Variant(TDateTime(L.Arrival)), Variant(L.ArrPort),
                        Minutes(L), Null(), Null(), Variant(L.WithBaggage), Variant(L.Refundable), Null()});
  };
  // Children are listed as type 3 when the leg has a child fare and otherwise as type 1, in step
  // with the price they pay in TCacheLeg::Price. A group of zero writes no row.
  auto AddTourists = [&](const TLeg& L, bool IsBack) {
    if (Adults) Tourists.Rows.push_back({Variant(++TouristRow), Variant(OfferId), Variant(IsBack), Variant(1), Variant(Adults),
                                         Variant(L.Refundable), Variant(L.WithBaggage)});
    if (Children) Tourists.Rows.push_back({Variant(++TouristRow), Variant(OfferId), Variant(IsBack), Variant(L.HasChild ? 3 : 1),
                                           Variant(Children), Variant(L.Refundable), Variant(L.WithBaggage)});
  };
  for (const TLeg& Out : There) {
    // A one-way search gets a single null return, so the loop below runs once per outbound leg. A
    // round trip without return legs gets an empty list and therefore no offer.
    const std::vector<const TLeg*> Returns = [&] {
      std::vector<const TLeg*> R;
      if (!RoundTrip) R.push_back(nullptr);
      for (const TLeg& B : Back) R.push_back(&B);
      return R;
    }();
    for (const TLeg* Ret : Returns) {
      // At most 200 offers are answered. The break leaves the inner loop; the outer one goes on,
      // but each further turn stops here at once.
      if (Offers.Rows.size() >= 200) break;
      ++OfferId;
      const Currency Cost = Ret ? Currency::FromRaw(Price(Out).Value + Price(*Ret).Value) : Price(Out);
      // Compares raw amounts over the offers that are listed; without offers MinCost stays Null.
      if (MinCost.IsNull() || Cost.Value < VarToCurrOrZero(MinCost).Value) MinCost = Variant(Cost);
      auto& O = Offers.Rows.emplace_back(Offers.Columns.size(), Null());
      // The values stand in the column order of Offers; a one-way offer has Null in its Back
      // columns except the two flags. The currency is fixed at 1. IsNeedConfirm is set if either
      // leg's quota takes requests, whether or not seats are free.
      const std::vector<Variant> Values = {
          Variant(OfferId), Null(), Variant(Out.Quota), Null(), Variant(Out.Class), Variant(Out.Carrier),
          Variant(TDateTime(Out.Departure)), Variant(TDateTime(Out.Arrival)), Minutes(Out), Variant(0), Variant(std::string()), Null(),
          Variant(false), Variant(Out.OnArrival), Ret ? Variant(Ret->Trip) : Null(), Ret ? Variant(Ret->Quota) : Null(), Null(),
          Ret ? Variant(Ret->Class) : Null(), Ret ? Variant(Ret->Carrier) : Null(), Ret ? Variant(TDateTime(Ret->Departure)) : Null(),
          Ret ? Variant(TDateTime(Ret->Arrival)) : Null(), Ret ? Minutes(*Ret) : Null(), Ret ? Variant(0) : Null(), Null(), Null(),
          Variant(false), Variant(Ret && Ret->OnArrival), Variant(Ret != nullptr), Variant(Cost), Variant(1), Variant(false),
          Variant(Out.ByRequest || (Ret && Ret->ByRequest))};
      O = Values;
      AddTrip(Trips, Out);
      AddTourists(Out, false);
      if (Ret) {
        AddTrip(BackTrips, *Ret);
        AddTourists(*Ret, true);
      }
    }
  }
  const TprotProvider& P = protTransport::vko_TranspCacheTable_Load;
  TAppServerResultSet RootRow = ResultOf({"Id", "MinCost"});
  RootRow.Rows.push_back({Variant(1), MinCost});
  return WriteProviderPacket(FieldsOf(P.Rows), "", RootRow, [&](const TAppServerField& Fld, const TAppServerResultSet&, size_t) {
    if (strcasecmp(Fld.Name.c_str(), "Offers") == 0) return Offers;
    if (strcasecmp(Fld.Name.c_str(), "Trip") == 0) return Trips;
    if (strcasecmp(Fld.Name.c_str(), "BackTrip") == 0) return BackTrips;
    return Tourists;
  });
}

// The cheapest trip of each day around a cache search's days (three days before and after): one-way
// outbound and return trips, and round trips (round-trip fares) for every pair of those days whose
// return is not before the outbound day. A day without a trip keeps its row without a cost.
Variant ReadCacheMinPrices(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  const TCacheSearchDoc S = ReadCacheSearchDoc(VarToTextDef(Param(Params, "SearchParams"), ""));
  std::lock_guard Guard(Db.Lock());
  const std::vector<std::string> LegColumns = {"DepartureDateTime", "ShowDepartureDateTime", "Cost", "MinCost", "CurrencyId",
                                               "CarrierNames", "TravelTimeMinutes", "DeparturePointId", "DeparturePortId",
                                               "ArrivalPointId", "ArrivalPortId", "TransportClassId", "PlaceQuantity",
                                               "TripNumbers", "StopNamesTimes"};
  auto Columns = [&](bool Round) {
    std::vector<std::string> C = {"Id"};
    C.insert(C.end(), LegColumns.begin(), LegColumns.end());
    if (Round)
      C.insert(C.end(), {"BackDepartureDateTime", "BackCarrierNames", "BackTravelTimeMinutes", "BackDeparturePointId",
                         "BackDeparturePortId", "BackArrivalPointId", "BackArrivalPortId", "BackTransportClassId",
                         "BackPlaceQuantity", "BackTripNumbers", "BackStopNamesTimes"});
    TAppServerResultSet Set;
    for (const std::string& N : C) Set.Columns.push_back({N, ""});
    return Set;
  };
  // A null pointer means no leg. The strict comparison keeps the first of equal prices, the one
  // with the lowest quota id. The pointer leads into Legs, so the list must outlive its use.
  auto Cheapest = [&](const std::vector<TCacheLeg>& Legs) -> const TCacheLeg* {
    const TCacheLeg* Best = nullptr;
    for (const TCacheLeg& L : Legs)
      if (!Best || L.Price(S).Value < Best->Price(S).Value) Best = &L;
    return Best;
  };
  auto Carrier = [&](int32_t Id) {
    const auto R = Db.Query("SELECT Name FROM vkc_partner WHERE Id = :c", {{"c", Variant(Id)}});
    return R.Rows.empty() ? Null() : R.Rows[0][0];
  };
  // A leg's values after DepartureDateTime..Cost: the columns from MinCost on (MinCost filled later).
  auto LegValues = [&](const TCacheLeg* L, const Variant& Dep, const Variant& Arr, double Day) {
    // Without a leg the bare day is written, so the row still shows which day it stands for.
    const Variant Moment(TDateTime(L ? L->Departure : Day));
    // Fifteen values in the order of LegColumns. The caller puts the Id before them, so in a row
    // the cost is at 3 and MinCost at 4, the places FillMin works on.
    return std::vector<Variant>{
        Moment, Moment, L ? Variant(L->Price(S)) : Null(), Null(), Variant(1), L ? Carrier(L->Carrier) : Null(),
        L ? Variant(static_cast<int32_t>(std::lround((L->Arrival - L->Departure) * 1440))) : Null(), Dep,
        L ? Variant(L->DepPort) : Null(), Arr, L ? Variant(L->ArrPort) : Null(), L ? Variant(L->Class) : Null(),
        L ? Variant(L->FreeSeats) : Null(), L ? Variant(L->Number) : Null(), Variant(std::string())};
  };
  // The lowest cost of a list into every row's MinCost (column 4).
  auto FillMin = [](TAppServerResultSet& Set) {
    // Rows without a cost do not take part in the minimum but receive it like the others; if no
    // row has a cost, MinCost stays Null.
    Variant Min = Null();
    for (const auto& R : Set.Rows)
      if (!R[3].IsNull() && (Min.IsNull() || VarToCurrOrZero(R[3]).Value < VarToCurrOrZero(Min).Value)) Min = R[3];
    for (auto& R : Set.Rows) R[4] = Min;
  };
  // Seven days for each direction: a search for day 45010 covers 45007 to 45013.
  const double First = S.Begin - 3, Last = S.Begin + 3, BackFirst = S.End - 3, BackLast = S.End + 3;
  TAppServerResultSet Trips = Columns(false), BackTrips = Trips, Round = Columns(true);
  int32_t Id = 0;
  auto AddDays = [&](TAppServerResultSet& Set, const Variant& Dep, const Variant& Arr, double From, double Till) {
    for (double Day = From; Day <= Till; ++Day) {
      std::vector<Variant> Row = {Variant(++Id)};
      const std::vector<TCacheLeg> Legs = CacheLegs(Db, S, Dep, Arr, Day, false);
      for (Variant& V : LegValues(Cheapest(Legs), Dep, Arr, Day)) Row.push_back(std::move(V));
      Set.Rows.push_back(std::move(Row));
    }
  };
  if (Has(S.From) && Has(S.To) && Has(S.Type)) {
    AddDays(Trips, S.From, S.To, First, Last);
    if (S.RoundTrip) {
      AddDays(BackTrips, S.To, S.From, BackFirst, BackLast);
      std::vector<std::vector<TCacheLeg>> Out, Back;
      // The legs are read once per day, 7 + 7 searches, and then paired in memory, instead of anew
      // for each of the 49 pairs.
      for (double Day = First; Day <= Last; ++Day) Out.push_back(CacheLegs(Db, S, S.From, S.To, Day, true));
      for (double Day = BackFirst; Day <= BackLast; ++Day) Back.push_back(CacheLegs(Db, S, S.To, S.From, Day, true));
      for (size_t I = 0; I < Out.size(); ++I)
        for (size_t J = 0; J < Back.size(); ++J) {
          const TCacheLeg *O = Cheapest(Out[I]), *B = Cheapest(Back[J]);
          // Pairs are dropped if one of the days has no trip or the return day lies before the
          // outbound day; the same day is allowed. With the outbound day 45010 and BackFirst
          // 45008, the pairs start at J = 2.
          if (!O || !B || BackFirst + static_cast<double>(J) < First + static_cast<double>(I)) continue;
          std::vector<Variant> Row = {Variant(++Id)};
          for (Variant& V : LegValues(O, S.From, S.To, First + static_cast<double>(I))) Row.push_back(std::move(V));
          // LegValues has put the outbound cost here; the pair's sum replaces it: 4000 out and
          // 3500 back give 7500.
          Row[3] = Variant(Currency::FromRaw(O->Price(S).Value + B->Price(S).Value));
          const std::vector<Variant> BackLeg = LegValues(B, S.To, S.From, BackFirst + static_cast<double>(J));
          // The return leg's columns: its moment, then the leg's values from CarrierNames on.
          Row.push_back(BackLeg[0]);
          // Leaves out the second moment, cost, MinCost and currency at 1 to 4, which the Back
          // columns do not have. A row ends with 1 + 15 + 11 = 27 values, as many as there are
          // columns.
          Row.insert(Row.end(), BackLeg.begin() + 5, BackLeg.end());
          Round.Rows.push_back(std::move(Row));
        }
    }
  }
  // Must come after the rows are in, as the minimum of a list is written into each of its rows.
  FillMin(Trips), FillMin(BackTrips), FillMin(Round);
  const TprotProvider& P = protTransport::vko_TranspCacheTable_MinPrices_Load;
  TAppServerResultSet RootRow = ResultOf({"Id", "CurrencyId"});
  RootRow.Rows.push_back({Variant(1), Variant(1)});
  return WriteProviderPacket(FieldsOf(P.Rows), "", RootRow, [&](const TAppServerField& Fld, const TAppServerResultSet&, size_t) {
    if (strcasecmp(Fld.Name.c_str(), "Trips") == 0) return Trips;
    if (strcasecmp(Fld.Name.c_str(), "BackTrips") == 0) return BackTrips;
    return Round;
  });
}

// ---- a trip's timetables --------------------------------------------------------------------------------

Variant ReadTimetables(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vkc_TripTimeTable_TripLoad;
  TRows Rows(P.Rows);
  // The timetables are put together from the trip's quotas: one row per timetable, valid from the
  // earliest begin to the latest end. Quotas for days 1 to 10 and 20 to 30 give 1 to 30. MIN picks
  // one value where the quotas of a timetable differ.
  const auto Q = Db.Query("SELECT TripTimetableId, TripId, MIN(TripSetId), MIN(DepartureTime), MIN(ArrivalTime), MIN(ArrivalDeltaDay), "
                          "MIN(BeginDate), MAX(EndDate) FROM vko_transpquota WHERE TripId = :t AND TripTimetableId IS NOT NULL "
                          "GROUP BY TripTimetableId, TripId ORDER BY TripTimetableId",
                          {{"t", Param(Params, "TripId")}});
  for (const auto& T : Q.Rows) {
    auto& R = Rows.Add();
    Rows.Set(R, "Id", T[0]);
    Rows.Set(R, "TripId", T[1]);
    Rows.Set(R, "TripSetId", T[2]);
    Rows.Set(R, "DepartureTime", T[3].IsNull() ? Null() : Variant(TDateTime(Num(T[3]))));
    Rows.Set(R, "ArrivalTime", T[4].IsNull() ? Null() : Variant(TDateTime(Num(T[4]))));
    Rows.Set(R, "ArrivalDeltaDay", T[5]);
    Rows.Set(R, "BeginDate", Day(Num(T[6])));
    Rows.Set(R, "EndDate", Day(Num(T[7])));
  }
  return WriteProviderPacket(FieldsOf(P.Rows), "", Rows.Result());
}

}  // namespace

// Hangs the readers and calls of this file onto two existing domains; if one is absent its part is
// left out and the other is still extended. Schema and demo data are appended, so they stand after
// what the domain already has.
void ExtendTransport(TAppServerCatalog& Catalog) {
  if (TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData")) {
    Reference->Schema += SqlTransport;
    Reference->DemoData += SqlTransportDemo;
    auto Add = [&](const TprotProvider& P, std::function<Variant(TAppServerDatabase&, const std::vector<TAppServerParam>&)> Read) {
      TAppServerProvider Provider{P.Name, "", "", {"Id"}, true};
      // Read is captured by value, since the provider lives on after this function has returned.
      // The provider's SQL text is empty, because its rows come from this callback.
      Provider.Read = [Read](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return Read(Server.Database(), Params); };
      Reference->Providers.push_back(std::move(Provider));
    };
    Add(protTransport::vko_TranspRsrvSeatQuota_QuotaPriceList_Around, ReadQuotaPriceList);
    Add(protTransport::vko_TranspReservationBoardLoad, ReadBoard);
    Add(protTransport::vko_TripPath_TripDetailLoad, ReadTripPath);
    Add(protTransport::vko_TranspCacheTable_Load, ReadCacheTable);
    Add(protTransport::vkc_TripTimeTable_TripLoad, ReadTimetables);
  }
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    TAppServerProvider MinPrices{protTransport::vko_TranspCacheTable_MinPrices_Load.Name, "", "", {"Id"}, true};
    MinPrices.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
      return ReadCacheMinPrices(Server.Database(), Params);
    };
    // Added before the loop, because a push_back inside it could move the providers and leave P
    // dangling.
    Book->Providers.push_back(std::move(MinPrices));
    for (TAppServerProvider& P : Book->Providers) {
      if (strcasecmp(P.Name.c_str(), "vko_OrderBook_Edit") != 0) continue;
      auto Before = P.BeforeDataRequest;
      // The earlier hook is kept and runs first. Then the transport holds and the remote bookings
      // handed back with the request are released, before the request itself is served.
      P.BeforeDataRequest = [Before](TAppServer& Server, const Variant& Data, const TAppServerSession* Session) {
        if (Before) Before(Server, Data, Session);
        ReleaseCancelledReservations(Server, Data, Session);
        if (const Variant Seats = ExtraValue(Data, RemoteSeatsReleaseKey); VarIsArray(Seats))
          ReleaseRemoteBookings(Server.Database(), Session, Seats);
      };
      // The remote carrier's offer for an order of the book, and its withdrawal.
      auto Previous = P.DataRequest;
      // Two keys are answered here and do not reach the earlier handler: an offer goes back in a
      // copy of Data under the same key, a withdrawal returns Data as it came. Other requests go
      // on to the earlier handler, or return unchanged if there was none.
      P.DataRequest = [Previous](TAppServer& Server, const Variant& Data) {
        const TAppServerSessionPtr Session = CurrentCallSession();
        if (const Variant Ask = ExtraValue(Data, RemoteBookingKey); VarIsArray(Ask)) {
          Variant Answer = Data;
          SetExtraAnswer(Answer, RemoteBookingKey, RemoteBookingOffer(Server.Database(), Session.get(), Ask));
          return Answer;
        }
        if (const Variant Cancel = ExtraValue(Data, RemoteBookingCancelKey); VarIsArray(Cancel)) {
          CancelRemoteBookingOffer(Server.Database(), Session.get(), Cancel);
          return Data;
        }
        return Previous ? Previous(Server, Data) : Data;
      };
    }
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(protTransport::PriceContext, [](TAppServerCall&) { return Variant(); });
      Calls.Register(protTransport::SpecifiedPrice, SpecifiedPrice);
      Calls.Register(protTransport::ReservationLine, MakeLine);
      Calls.Register(protTransport::ReserveTrip, Reserve);
      Calls.Register(protTransport::CancelReservation, Cancel);
      Calls.Register(protTransport::RemoteCheck, RemoteCheck);
      Calls.Register(protTransport::QueuedReserve, QueuedReserve);
      Calls.Register(protTransport::CacheSearch, CacheSearch);
      Calls.Register(protTransport::AvoidConditions, [](TAppServerCall& C) {
        C.Args[13] = Variant(ConditionsOfDocument(C.Server.Database(), VarToTextDef(C.Args[12], "")));
        return Variant();
      });
      // The same conditions as in the call above; the document and the answer stand at other
      // argument positions, 8 and 9 instead of 12 and 13.
      Calls.Register(protTransport::AvoidConditionsOfEmployee, [](TAppServerCall& C) {
        C.Args[9] = Variant(ConditionsOfDocument(C.Server.Database(), VarToTextDef(C.Args[8], "")));
        return Variant();
      });
    };
  }
}
