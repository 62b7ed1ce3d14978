// The annulment of an order book's orders on the stand-in: the annulment data of the chosen orders
// (call 315: one penalty row per place, seat, transfer tourist, service and custom order that is
// not annulled yet, priced by the demo price list and charged by the penalty rules of its kind for
// the days left at the annulment moment), and the annulment a save carries (the book's
// OrderBookOperation 4 with the penalty info bytes under the save's annulment key): the orders of
// the info are annulled and each row's penalties written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppServerSql.h"
#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainValues.h"
#include "appserver/OrderBookAccess.h"
#include "appserver/OrderBookAvoidance.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protCheck.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulFormat.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// A stored moment far beyond the calendar (a damaged save) is refused by its column before days
// are counted with it (they were cast to day numbers, which overflowed).
double DayOf(const Variant& V, const char* Column) {
  // An absent date becomes day 0, the mark for unknown. OrderBookAvoidancePenalties turns such a
  // start or order time into a period of 0 instead of counting days or hours from day 0.
  if (V.IsNull() || V.IsEmpty()) return 0;
  if (!protDateInCalendar(V)) throw Exception(std::string("Дата «") + Column + "» вне календаря (до 31.12.9999)");
  return V.AsDouble();
}

// One row that can be annulled and charged. TAvoidanceReader fills it, then
// OrderBookAvoidancePenalties turns it into a packet row and CheckOrderBookAvoidancePenalties
// compares a save's penalties with it. The three references and the order number together are its
// key, so a change to how they are filled touches both uses.
struct TPenaltyRow {
  int32_t OrderType = 0, OrderNumber = 0;
  // Ref1 is the Id of the order. Ref2 is the row that takes the penalty: the room, seat, transfer
  // tourist or service row, or the custom order itself. Ref3 is the place for hotels, the tourist
  // for seats, transfers and services, and stays 0 for custom orders.
  int32_t Ref1 = 0, Ref2 = 0, Ref3 = 0;
  // These stay empty where the kind has none: a service row gets a tourist but no tourist type, a
  // custom order gets neither.
  Variant TouristId, TouristTypeId;
  std::optional<TOrderCalcLineResult> Price;  // none: no price, so no penalty can be computed
  // Set when the order names no supplier. The supplier's penalty is then left out of the answer
  // and the supplier's side counts as not charged, even if a price was found.
  bool SupplierNoPenalty = false;
  double Begin = 0;          // the start of the service (local day and time)
  double OrderDateTime = 0;  // when it was ordered
  // What the row's description reads.
  Variant HotelId, RoomCategoryId, RoomPlacingId, TripId, TransferId, ServiceId, ServiceSetId, BeginDate, EndDate,
      OrderAmount, DeparturePointId, ArrivalPointId, TransportClassId, Refundable, OrderClsid, OrderData, DeparturePortId,
      ArrivalPortId, DepartureHotelId, ArrivalHotelId, DepartureTransferZoneId, ArrivalTransferZoneId;
  // Free names (a room's placing without a placing, a transfer's hotel typed by hand) go with the
  // rows' texts: stored readable, as "RUS=...|EN=...".
  std::string RoomPlacingName, DepartureHotelName, ArrivalHotelName;
};

// Loads the price list and penalty rules once, then collects and prices the rows of a book for one
// moment. The answer to the client and the check of a save both go through it, so for the same
// moment and data they arrive at the same sums.
class TAvoidanceReader {
public:
  TAvoidanceReader(TAppServerDatabase& Db, TDateTime Moment) : FDb(Db), FPrices(DemoPriceLookup(Db)), FRules(DemoPenaltyRules(Db)) {
    if (!protDateInCalendar(Variant(Moment))) throw Exception("Момент аннуляции вне календаря (до 31.12.9999)");
    // Penalties go by whole days, so the time of day is dropped: a moment of 45000.75 counts as
    // day 45000. The calendar check has to come first, because casting a number beyond the int32_t
    // range is undefined.
    FToday = static_cast<int32_t>(std::floor(Moment.Value));
  }
  std::vector<TPenaltyRow> Rows;

  // Makes one pass per order kind and appends to Rows without clearing it, so a reader serves a
  // single call. Numbers limits the orders; an empty list takes the whole book.
  void ReadBook(int32_t BookId, const std::vector<int32_t>& Numbers) {
    auto Wanted = [&](const Variant& Number) {
      if (Numbers.empty()) return true;
      for (int32_t N : Numbers)
        if (N == domain_values::Int(Number)) return true;
      return false;
    };
    const Variant Book = Variant(BookId);
    for (const auto& O : FDb.Query("SELECT Id, OrderNumber, SupplierId, OrderDateTime, HotelId, RoomCategoryId, BeginDate, "
                                   "EndDate FROM vko_abodeorder WHERE OrderBookId = :b ORDER BY OrderNumber, Id",
                                   {{"b", Book}}).Rows) {
      if (!Wanted(O[1])) continue;
      // The annulment mark sits on the room, not on the place, so an annulled room drops out with
      // its places. Each remaining place becomes a row of its own.
      for (const auto& P : FDb.Query("SELECT p.Id, p.TouristId, p.TouristTypeId, r.Id, r.RoomPlacingId, "
                                     "r.RoomPlacingName_multilanguage FROM vko_abodeorderplace p "
                                     "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = :o "
                                     "AND COALESCE(r.IsAvoided, 0) = 0 ORDER BY r.Id, p.Id",
                                     {{"o", O[0]}}).Rows) {
        TPenaltyRow R = Order(101, O, "vko_abodeorder.OrderDateTime");
        R.Ref2 = domain_values::Int(P[3]);
        R.Ref3 = domain_values::Int(P[0]);
        R.TouristId = P[1];
        R.TouristTypeId = P[2];
        R.HotelId = O[4];
        R.RoomCategoryId = O[5];
        R.RoomPlacingId = P[4];
        // The typed name counts only while no placing is chosen from the catalogue, so a row never
        // carries both.
        if (!domain_values::Has(P[4])) R.RoomPlacingName = Text(P[5]);
        R.BeginDate = O[6];
        R.EndDate = O[7];
        R.Begin = DayOf(O[6], "vko_abodeorder.BeginDate");
        TOrderCalcLine L;
        L.HotelId = domain_values::Int(O[4]);
        // BeginDate 45000 and EndDate 45003 give the days 45000 to 45002, three nights. A missing
        // or same-day end date would fall before the start, and max then keeps the stay at one
        // day.
        L.BeginDate = static_cast<int32_t>(R.Begin);
        // The nights of the stay: the check-out day is not paid.
        L.EndDate = std::max(L.BeginDate, static_cast<int32_t>(DayOf(O[7], "vko_abodeorder.EndDate")) - 1);
        Price(R, L);
        Rows.push_back(R);
      }
    }
    for (const auto& O : FDb.Query("SELECT Id, OrderNumber, SupplierId, OrderDateTime, TripId, DepartureDateTime, ArrivalDateTime, "
                                   "DeparturePointId, ArrivalPointId, TransportClassId FROM vko_transporder "
                                   "WHERE OrderBookId = :b ORDER BY OrderNumber, Id",
                                   {{"b", Book}}).Rows) {
      if (!Wanted(O[1])) continue;
      for (const auto& S : FDb.Query("SELECT Id, TouristId, TouristTypeId, Refundable, Cost, CostCurrencyId, NominalCost "
                                     "FROM vko_transporderseat "
                                     "WHERE TranspOrderId = :o AND COALESCE(IsAvoided, 0) = 0 ORDER BY Id",
                                     {{"o", O[0]}}).Rows) {
        TPenaltyRow R = Order(102, O, "vko_transporder.OrderDateTime");
        R.Ref2 = domain_values::Int(S[0]);
        R.Ref3 = domain_values::Int(S[1]);
        R.TouristId = S[1];
        R.TouristTypeId = S[2];
        R.Refundable = S[3];
        R.TripId = O[4];
        R.BeginDate = O[5];
        R.EndDate = O[6];
        R.DeparturePointId = O[7];
        R.ArrivalPointId = O[8];
        R.TransportClassId = O[9];
        // Begin keeps the departure time for the period shown to the client, while the calculation
        // line gets the bare day: 45010.4 is priced on day 45010.
        R.Begin = DayOf(O[5], "vko_transporder.DepartureDateTime");
        TOrderCalcLine L;
        L.TripId = domain_values::Int(O[4]);
        L.BeginDate = L.EndDate = static_cast<int32_t>(std::floor(R.Begin));
        // A seat booked from a quota carries the fare it was sold at: a trip without a row in the
        // price list is charged by that fare.
        std::optional<TDemoPrice> Fare;
        // A fare needs both a sum and its currency. The nominal cost may be missing and then
        // equals the sale cost: Cost 100 without NominalCost gives nominal 100 and sale 100.
        if (!VarIsEmptyValue(S[4]) && !VarIsEmptyValue(S[5])) {
          const Currency Sale = VarToCurrOrZero(S[4]);
          const Currency Nominal = VarIsEmptyValue(S[6]) ? Sale : VarToCurrOrZero(S[6]);
          Fare = TDemoPrice{domain_values::Int(S[5]), Nominal, Sale, false};
        }
        Price(R, L, Fare);
        Rows.push_back(R);
      }
    }
    for (const auto& O : FDb.Query("SELECT Id, OrderNumber, SupplierId, OrderDateTime, TransferId, DepartureDateTime, "
                                   "DeparturePointId, ArrivalPointId, DeparturePortId, ArrivalPortId, DepartureHotelId, "
                                   "ArrivalHotelId, DepartHotelName_multilanguage, ArrivalHotelName_multilanguage, "
                                   "DepartureTransferZoneId, ArrivalTransferZoneId FROM vko_transferorder WHERE OrderBookId = :b "
                                   "ORDER BY OrderNumber, Id",
                                   {{"b", Book}}).Rows) {
      if (!Wanted(O[1])) continue;
      for (const auto& T : FDb.Query("SELECT Id, TouristId, TouristTypeId FROM vko_transferordertourist "
                                     "WHERE TransferOrderId = :o AND COALESCE(IsAvoided, 0) = 0 ORDER BY Id",
                                     {{"o", O[0]}}).Rows) {
        TPenaltyRow R = Order(103, O, "vko_transferorder.OrderDateTime");
        R.Ref2 = domain_values::Int(T[0]);
        R.Ref3 = domain_values::Int(T[1]);
        R.TouristId = T[1];
        R.TouristTypeId = T[2];
        R.TransferId = O[4];
        // The order stores a departure but no arrival time that is read here, so the row begins
        // and ends at the same moment.
        R.BeginDate = R.EndDate = O[5];
        R.DeparturePointId = O[6];
        R.ArrivalPointId = O[7];
        // Where the car takes the tourist from and to: a port, a hotel or a hotel's name.
        R.DeparturePortId = O[8];
        R.ArrivalPortId = O[9];
        R.DepartureHotelId = O[10];
        R.ArrivalHotelId = O[11];
        R.DepartureHotelName = Text(O[12]);
        R.ArrivalHotelName = Text(O[13]);
        // A contract transfer runs between its zones, which the row's text names.
        R.DepartureTransferZoneId = O[14];
        R.ArrivalTransferZoneId = O[15];
        R.Begin = DayOf(O[5], "vko_transferorder.DepartureDateTime");
        TOrderCalcLine L;
        L.TransferId = domain_values::Int(O[4]);
        // Each row stands for one tourist of the transfer, so it is priced for one.
        L.Amount = 1;
        L.BeginDate = L.EndDate = static_cast<int32_t>(std::floor(R.Begin));
        Price(R, L);
        Rows.push_back(R);
      }
    }
    for (const auto& O : FDb.Query("SELECT Id, OrderNumber, SupplierId, OrderDateTime, ServiceSetId FROM vko_serviceorder "
                                   "WHERE OrderBookId = :b ORDER BY OrderNumber, Id",
                                   {{"b", Book}}).Rows) {
      if (!Wanted(O[1])) continue;
      for (const auto& S : FDb.Query("SELECT Id, ServiceId, BeginDate, EndDate, OrderAmount, TouristId FROM vko_serviceorderservice "
                                     "WHERE ServiceOrderId = :o AND COALESCE(IsAvoided, 0) = 0 ORDER BY Id",
                                     {{"o", O[0]}}).Rows) {
        TPenaltyRow R = Order(104, O, "vko_serviceorder.OrderDateTime");
        R.Ref2 = domain_values::Int(S[0]);
        R.Ref3 = domain_values::Int(S[5]);
        R.TouristId = S[5];
        R.ServiceId = S[1];
        R.ServiceSetId = O[4];
        R.BeginDate = S[2];
        R.EndDate = S[3];
        R.OrderAmount = S[4];
        R.Begin = DayOf(S[2], "vko_serviceorderservice.BeginDate");
        TOrderCalcLine L;
        L.ServiceId = domain_values::Int(S[1]);
        L.BeginDate = static_cast<int32_t>(std::floor(R.Begin));
        // Unlike a hotel stay the last day counts too: a service from 45000 to 45002 covers three
        // days. A missing end date reads as 0 and is lifted to the start day.
        L.EndDate = std::max(L.BeginDate, static_cast<int32_t>(std::floor(DayOf(S[3], "vko_serviceorderservice.EndDate"))));
        // A missing, zero or negative amount is priced as one.
        L.Amount = std::max(1, domain_values::Int(S[4]));
        Price(R, L);
        Rows.push_back(R);
      }
    }
    // Custom orders have no price list here: their penalty is entered by the user.
    for (const auto& O : FDb.Query("SELECT Id, OrderNumber, SupplierId, OrderDateTime, BeginDate, EndDate, OrderClsid, OrderData "
                                   "FROM vko_customorder WHERE OrderBookId = :b AND COALESCE(IsAvoided, 0) = 0 "
                                   "ORDER BY OrderNumber, Id",
                                   {{"b", Book}}).Rows) {
      if (!Wanted(O[1])) continue;
      TPenaltyRow R = Order(105, O, "vko_customorder.OrderDateTime");
      // A custom order has no child rows, so it names itself as the row to charge.
      // ApplyOrderBookAvoidance relies on this: it looks for a row of vko_customorder whose Id
      // equals both Ref2 and Ref1.
      R.Ref2 = domain_values::Int(O[0]);
      R.BeginDate = O[4];
      R.EndDate = O[5];
      R.OrderClsid = O[6];
      R.OrderData = O[7];
      R.Begin = DayOf(O[4], "vko_customorder.BeginDate");
      // Price is not called for this kind, so the row goes out without sums and the check of a
      // save finds no charge of its own for it.
      Rows.push_back(R);
    }
  }

private:
  TAppServerDatabase& FDb;
  TDemoPriceLookup FPrices;
  std::vector<TDemoPenaltyRule> FRules;
  int32_t FToday = 0;

  // An absent name becomes an empty string, which the callers test to tell that there is no free
  // name.
  static std::string Text(const Variant& V) { return V.IsNull() || V.IsEmpty() ? std::string() : VarToStr(V); }
  // Fills what the kinds have in common, reading by position: each order query must select Id,
  // OrderNumber, SupplierId and OrderDateTime as its first four columns, in that order.
  static TPenaltyRow Order(int32_t Type, const std::vector<Variant>& O, const char* OrderDateColumn) {
    TPenaltyRow R;
    R.OrderType = Type;
    R.Ref1 = domain_values::Int(O[0]);
    R.OrderNumber = domain_values::Int(O[1]);
    R.SupplierNoPenalty = O[2].IsNull() || O[2].IsEmpty();
    R.OrderDateTime = DayOf(O[3], OrderDateColumn);
    return R;
  }
  // Prices one row as annulled on the reader's day. The price list is asked first, and the
  // fallback fare counts only if it has no price. With neither, R.Price stays unset, which later
  // code reads as "no penalty can be computed", not as a penalty of zero.
  void Price(TPenaltyRow& R, TOrderCalcLine L, const std::optional<TDemoPrice>& Fallback = std::nullopt) {
    // The line is a copy, so marking it annulled leaves the caller's line as it was.
    L.IsAvoided = 1;
    TOrderCalcLineResult P = PriceOrderCalcLine(R.OrderType == 105 ? 0 : R.OrderType, L, FPrices, FRules, FToday);
    if (!P.Priced && Fallback) {
      // Stands in for the price list in a second calculation: it ignores what it is asked for and
      // gives the seat's own fare, so the same penalty rules apply to that fare.
      const TDemoPriceLookup Own = [&](int32_t, int32_t) { return Fallback; };
      P = PriceOrderCalcLine(R.OrderType, L, Own, FRules, FToday);
    }
    if (P.Priced) R.Price = P;
  }
};

void AddField(TpulClientDataSet& D, const char* Name, TFieldType Type, int32_t Size = 0) { D.FieldDefs().Add(Name, Type, Size); }

}  // namespace

// Answers the penalty rows as a data packet and the free names they refer to through TextData.
// TextData is assigned at the very end, so an exception leaves the caller's value untouched.
// Nothing is stored here: the client sends the penalties back with its save.
Variant OrderBookAvoidancePenalties(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& BookId,
                                    const Variant& OrderNumbers, const Variant& Moment, Variant& TextData) {
  // Held until the return, so the book, its orders and the prices are read under one lock.
  std::lock_guard Guard(Db.Lock());
  if (BookId.IsNull() || BookId.IsEmpty()) throw Exception("Не указана заявка для аннуляции");
  // With a session, access to the book is checked before any of its data is read; a call without a
  // session skips this.
  if (Session) CheckOrderBookAccess(Db, *Session, BookId, false);
  std::vector<int32_t> Numbers;
  // No list, or an empty one, means all orders of the book.
  if (!OrderNumbers.IsNull() && !OrderNumbers.IsEmpty()) {
    if (!VarIsByteArray(OrderNumbers)) throw Exception("Номера заказов для аннуляции должны быть массивом байтов");
    const std::string Bytes(VarByteArrayBytes(OrderNumbers));
    // Four bytes per number and at most 10000 numbers, so 40000 bytes is the longest list
    // accepted.
    if (Bytes.size() % 4 != 0 || Bytes.size() > 4 * 10000)
      throw Exception("Неверный список номеров заказов для аннуляции");
    for (size_t I = 0; I < Bytes.size(); I += 4) {
      uint32_t V = 0;
      // The lowest byte comes first: 2A 01 00 00 gives 298. Without the cast to unsigned char a
      // byte of 80 or above could be sign-extended and spoil the higher bytes.
      for (int K = 3; K >= 0; --K) V = (V << 8) | static_cast<unsigned char>(Bytes[I + K]);
      Numbers.push_back(static_cast<int32_t>(V));
    }
  }
  const TDateTime At = Moment.IsNull() || Moment.IsEmpty() ? NowUTC() : Moment.AsDateTime();
  const auto Book = Db.Query("SELECT DocNumber, CurrencyId, TouragencyId, SubagencyId, CorporativeClientId, PersonId "
                             "FROM vko_orderbook WHERE Id = :id",
                             {{"id", BookId}});
  if (Book.Rows.empty()) throw Exception("Заявка не найдена");
  const auto& B = Book.Rows[0];
  // One filled column of the four is enough for the book to have a customer: agency, subagency,
  // corporate client or person.
  const bool CustomerExists = !(B[2].IsNull() && B[3].IsNull() && B[4].IsNull() && B[5].IsNull());
  TAvoidanceReader Reader(Db, At);
  Reader.ReadBook(domain_values::Int(BookId), Numbers);

  TpulClientDataSet D;
  // The names passed to Set below have to be among the fields declared here, before CreateDataSet.
  for (const char* N : {"Id", "TouristId", "TouristTypeId", "OrderNumber", "OrderbookNumber", "OrderType", "ReferenceId1",
                        "ReferenceId2", "ReferenceId3", "CustomerCurrencyId", "SupplierPenaltyCurrencyId",
                        "CustomerPenaltyCurrencyId", "BeforeVisitPeriod", "AfterOrderPeriod", "RoomPlacingNameId",
                        "DepartureHotelNameId", "ArrivalHotelNameId", "CustomOrderServiceTypeId", "BackTripId",
                        "DeparturePortId", "ArrivalPortId", "DepartureHotelId", "ArrivalHotelId", "HotelId",
                        "RoomCategoryId", "RoomPlacingId", "TripId", "TransferId", "ServiceId", "ServiceSetId", "OrderAmount",
                        "DeparturePointId", "ArrivalPointId", "TransportClassId", "CostCurrencyId", "NominalCurrencyId",
                        "DepartureTransferZoneId", "ArrivalTransferZoneId"})
    AddField(D, N, ftInteger);
  for (const char* N : {"SupplierPenaltySum", "CustomerPenaltySum", "Cost", "NominalCost"}) AddField(D, N, ftCurrency);
  for (const char* N : {"SupplierNoPenalty", "CustomerNoPenalty", "CustomerExists", "Refundable"}) AddField(D, N, ftBoolean);
  for (const char* N : {"BeginDate", "EndDate", "BackDepartureDate"}) AddField(D, N, ftDateTime);
  AddField(D, "OrderClsid", ftString, 38);
  AddField(D, "OrderData", ftString, 200);
  AddField(D, "OrderTouristRef", ftString, 40);
  AddField(D, "RoomName", ftString, 40);
  D.CreateDataSet();
  // One language of a free name. Rows with the same Id are translations of one text.
  struct TTextRow {
    int32_t Id;
    std::string Lang, Text;
  };
  std::vector<TTextRow> TextRows;
  // Both counters start at 1 within each answer: they link the two packets to each other and are
  // not keys of the database.
  int32_t Id = 0, TextId = 0;
  for (const TPenaltyRow& R : Reader.Rows) {
    D.Append();
    // A row leaves the fields its kind lacks as empty variants; they are written as null.
    auto Set = [&](const char* Name, const Variant& V) { D.FieldByName(Name)->SetValue(V.IsEmpty() ? Variant::Null() : V); };
    Set("Id", Variant(++Id));
    Set("TouristId", R.TouristId);
    Set("TouristTypeId", R.TouristTypeId);
    Set("OrderNumber", Variant(R.OrderNumber));
    Set("OrderbookNumber", B[0]);
    Set("OrderType", Variant(R.OrderType));
    Set("ReferenceId1", Variant(R.Ref1));
    Set("ReferenceId2", Variant(R.Ref2));
    Set("ReferenceId3", Variant(R.Ref3));
    Set("CustomerCurrencyId", B[1]);
    Set("CustomerExists", Variant(CustomerExists));
    Set("SupplierNoPenalty", Variant(R.SupplierNoPenalty));
    Set("CustomerNoPenalty", Variant(false));
    // An unpriced row keeps its sums and their currencies null, so the client can tell it from a
    // row charged with zero.
    if (R.Price) {
      Set("CustomerPenaltySum", Variant(R.Price->CustomerPenalty));
      Set("CustomerPenaltyCurrencyId", Variant(R.Price->CurrencyId));
      if (!R.SupplierNoPenalty) {
        Set("SupplierPenaltySum", Variant(R.Price->SupplierPenalty));
        Set("SupplierPenaltyCurrencyId", Variant(R.Price->CurrencyId));
      }
      Set("Cost", Variant(R.Price->Sale));
      Set("CostCurrencyId", Variant(R.Price->CurrencyId));
      Set("NominalCost", Variant(R.Price->Nominal));
      Set("NominalCurrencyId", Variant(R.Price->CurrencyId));
    }
    // Whole days before the start, whole hours since the order was made.
    const double Before = R.Begin - At.Value;
    // A start at 45010.25 seen from 45000.5 is 9.75 days away and shows as 9; a start already past
    // shows 0. The penalty rules do not use this figure: they are given the day numbers 45010 and
    // 45000.
    Set("BeforeVisitPeriod", Variant(static_cast<int32_t>(Before > 0 ? std::floor(Before) : 0)));
    const double Since = At.Value - R.OrderDateTime;
    // An order made at 45000.0 and annulled at 45000.3 is 7.2 hours old and shows 7. An unknown
    // order time, or one after the moment, gives 0.
    Set("AfterOrderPeriod", Variant(static_cast<int32_t>(R.OrderDateTime > 0 && Since > 0 ? std::floor(Since * 24) : 0)));
    for (auto [Name, Value] : {std::pair{"HotelId", R.HotelId}, {"RoomCategoryId", R.RoomCategoryId},
                               {"RoomPlacingId", R.RoomPlacingId}, {"TripId", R.TripId}, {"TransferId", R.TransferId},
                               {"ServiceId", R.ServiceId}, {"ServiceSetId", R.ServiceSetId}, {"BeginDate", R.BeginDate},
                               {"EndDate", R.EndDate}, {"OrderAmount", R.OrderAmount}, {"DeparturePointId", R.DeparturePointId},
                               {"ArrivalPointId", R.ArrivalPointId}, {"TransportClassId", R.TransportClassId},
                               {"Refundable", R.Refundable}, {"OrderClsid", R.OrderClsid}, {"OrderData", R.OrderData},
                               {"DeparturePortId", R.DeparturePortId}, {"ArrivalPortId", R.ArrivalPortId},
                               {"DepartureHotelId", R.DepartureHotelId}, {"ArrivalHotelId", R.ArrivalHotelId},
                               {"DepartureTransferZoneId", R.DepartureTransferZoneId},
                               {"ArrivalTransferZoneId", R.ArrivalTransferZoneId}})
      Set(Name, Value);
    // A free name is one text of the text packet, a "lang;text" row per language.
    for (auto [Name, Readable] : {std::pair{"RoomPlacingNameId", &R.RoomPlacingName}, {"DepartureHotelNameId", &R.DepartureHotelName},
                                  {"ArrivalHotelNameId", &R.ArrivalHotelName}}) {
      // Without a free name the column stays null and no text number is used up.
      if (Readable->empty()) continue;
      const Variant Value = MLTextFromReadable(*Readable);
      TpulLanguageId Lang = 0;
      std::u16string Each;
      // The number is taken once per name and shared by its languages: a hotel name stored in
      // Russian and English makes two text rows with one TextId, and the penalty row holds that
      // number. Languages with an empty text are left out.
      ++TextId;
      for (int I = 0; GetMLTextByIndex(Value, I, Lang, Each); ++I)
        if (!Each.empty()) TextRows.push_back({TextId, LanguageIdToCode(Lang), WideToUtf8(Each)});
      Set(Name, Variant(TextId));
    }
    D.Post();
  }
  // Folds the appended rows into the base data, so that the packet carries them as plain rows and
  // not as pending inserts.
  D.MergeChangeLog();
  // Built even when there are no free names; the client then gets a packet with its columns and no
  // rows.
  TpulClientDataSet Texts;
  AddField(Texts, "TextId", ftInteger);
  AddField(Texts, "lang", ftString, 10);
  AddField(Texts, "text", ftString, 250);
  Texts.CreateDataSet();
  for (const TTextRow& T : TextRows) {
    Texts.Append();
    Texts.FieldByName("TextId")->SetValue(Variant(T.Id));
    Texts.FieldByName("lang")->SetValue(Variant(T.Lang));
    Texts.FieldByName("text")->SetValue(Variant(T.Text));
    Texts.Post();
  }
  Texts.MergeChangeLog();
  TextData = Texts.Data();
  return D.Data();
}

// Takes the penalty bytes apart. A 32-bit length comes first and counts itself and the records,
// and the rest is the numbers of the orders to annul. A record is the order number, a flag byte, a
// sum and currency per flagged side, then three references. With both sides it takes 41 bytes, so
// one record and two order numbers make a length of 45 and 53 bytes in all.
std::vector<TPenaltyInfoRecord> ReadPenaltyInfo(std::string_view Bytes, std::vector<int32_t>& OrderNumbers) {
  auto Fail = [] { throw Exception("Неверные данные штрафов аннуляции"); };
  size_t Pos = 0;
  // Called before each read, so Pos never passes the end and the subtraction cannot wrap around.
  auto Need = [&](size_t N) {
    if (Bytes.size() - Pos < N) Fail();
  };
  // Reads the lowest byte first, as does I64 below, which carries a sum in the raw form of
  // Currency.
  auto I32 = [&] {
    Need(4);
    uint32_t V = 0;
    for (int K = 3; K >= 0; --K) V = (V << 8) | static_cast<unsigned char>(Bytes[Pos + K]);
    Pos += 4;
    return static_cast<int32_t>(V);
  };
  auto I64 = [&] {
    Need(8);
    uint64_t V = 0;
    for (int K = 7; K >= 0; --K) V = (V << 8) | static_cast<unsigned char>(Bytes[Pos + K]);
    Pos += 8;
    return static_cast<int64_t>(V);
  };
  std::vector<TPenaltyInfoRecord> Out;
  OrderNumbers.clear();
  const int32_t Length = I32();
  // The sign is tested before the cast to size_t, where a negative length would turn into a huge
  // one. What follows the records must divide into whole 32-bit numbers.
  if (Length < 4 || static_cast<size_t>(Length) > Bytes.size() || (Bytes.size() - Length) % 4 != 0) Fail();
  while (Pos < static_cast<size_t>(Length)) {
    TPenaltyInfoRecord R;
    R.OrderNumber = I32();
    Need(1);
    R.Flags = static_cast<uint8_t>(Bytes[Pos++]);
    // Bit 1 stands for a supplier's penalty and bit 2 for a customer's, so 1 to 3 are the valid
    // values; a record that charges neither side is refused. If both are present, the supplier's
    // comes first.
    if (R.Flags == 0 || R.Flags > 3) Fail();
    if (R.Flags & 1) {
      R.SupplierAmount = Currency::FromRaw(I64());
      R.SupplierCurrencyId = I32();
    }
    if (R.Flags & 2) {
      R.CustomerAmount = Currency::FromRaw(I64());
      R.CustomerCurrencyId = I32();
    }
    R.Ref1 = I32();
    R.Ref2 = I32();
    R.Ref3 = I32();
    // Need guards just the end of all bytes. A last record that runs on into the order numbers
    // passes it and is caught here.
    if (Pos > static_cast<size_t>(Length)) Fail();
    Out.push_back(R);
  }
  while (Pos < Bytes.size()) OrderNumbers.push_back(I32());
  return Out;
}

namespace {

// The extra value of the save's annulment: [the moment's text, the penalty info bytes].
bool ReadAvoidanceValue(const Variant& OwnerData, std::string& MomentText, std::string& Info) {
  // Answers false for a value that is absent, too short or without penalty bytes. The callers take
  // that differently: CheckOrderBookAvoidancePenalties has nothing to check, while
  // ApplyOrderBookAvoidance raises, since its book has asked for an annulment.
  const Variant Value = ExtraValue(OwnerData, domain_values::AvoidanceKey);
  if (!VarIsArray(Value) || VarArrayElementCount(Value) < 2) return false;
  // The array may start at another index than 0, so its elements are addressed from its own lower
  // bound.
  const int32_t Low = VarArrayLowBound(Value, 1);
  const Variant Moment = VarArrayGet(Value, {Low});
  const Variant Bytes = VarArrayGet(Value, {Low + 1});
  if (!VarIsByteArray(Bytes)) return false;
  MomentText = Moment.IsNull() || Moment.IsEmpty() ? std::string() : VarToStr(Moment);
  Info = std::string(VarByteArrayBytes(Bytes));
  return !Info.empty();
}

struct TKindTables {
  int32_t OrderType;
  const char* Orders;
};
// The type codes are those TAvoidanceReader gives its rows. The switches in
// ApplyOrderBookAvoidance handle 105 as their default branch, so a new kind here needs its own
// case there.
const TKindTables Kinds[] = {{101, "vko_abodeorder"}, {102, "vko_transporder"}, {103, "vko_transferorder"},
                             {104, "vko_serviceorder"}, {105, "vko_customorder"}};

// Each statement passed in has to use both :id and :t; the moment is stored as a day number.
void Annul(TAppServerDatabase& Db, const char* Sql, const Variant& Id, double Moment) {
  Db.Execute(Sql, {{"id", Id}, {"t", Variant(Moment)}});
}

// Adds a penalty to a row of a table (a sum in another currency than the row's replaces it).
void AddPenalty(TAppServerDatabase& Db, const char* Table, int32_t RowId, const char* Prefix, Currency Amount, int32_t CurrencyId) {
  // Prefix is "Supplier" or "Customer" and chooses the pair of columns. Table and column names
  // cannot be bound as parameters, so they come from constants in this code, while the values are
  // bound.
  const std::string Sum = std::string(Prefix) + "PenaltySum", Cur = std::string(Prefix) + "PenaltyCurrencyId";
  // A stored 100 in currency 2 plus 50 in currency 2 becomes 150; plus 50 in currency 3 it becomes
  // 50 in currency 3. A row without a currency fails the comparison and takes the new sum. The
  // CASE still sees the old currency, because an UPDATE works out its right-hand sides before it
  // assigns.
  const std::string Sql = std::string("UPDATE ") + Table + " SET " + Sum + " = CASE WHEN " + Cur + " = :c THEN COALESCE(" + Sum +
                          ", 0) + :a ELSE :a END, " + Cur + " = :c WHERE Id = :id";
  Db.Execute(Sql, {{"a", Variant(Amount.ToDouble())}, {"c", Variant(CurrencyId)}, {"id", Variant(RowId)}});
}

}  // namespace

namespace {

// The client sends the annulment's moment as ISO 8601 text ("YYYY-MM-DDTHH:MM:SS"); none read, now.
TDateTime AvoidanceMoment(const std::string& Text) {
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0;
  TDateTime Day, Time;
  // Six numbers are not enough, they must also form a real date and time: "2030-02-30T10:00:00"
  // matches the pattern but names no day, so the current time is used.
  if (std::sscanf(Text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &Y, &M, &D, &H, &N, &S) == 6 && TryEncodeDate(Y, M, D, Day) &&
      TryEncodeTime(H, N, S, 0, Time))
    return TDateTime(Day.Value + Time.Value);
  return NowUTC();
}

// The same number in another currency is a different penalty.
bool SameMoney(Currency A, int32_t ACurrency, Currency B, int32_t BCurrency) { return A == B && ACurrency == BCurrency; }

}  // namespace

// Decides whether the session may save the annulment with the penalties it carries; a refusal is
// raised as as_AccessDenied. A session allowed to set both sides' penalties has its sums taken as
// sent. Otherwise the server works out the charges again, and each side the session may not set
// has to match them exactly. Nothing is written.
void CheckOrderBookAvoidancePenalties(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& BookId,
                                      const Variant& OwnerData) {
  std::string MomentText, Info;
  if (!ReadAvoidanceValue(OwnerData, MomentText, Info)) return;
  std::vector<int32_t> Numbers;
  const std::vector<TPenaltyInfoRecord> Records = ReadPenaltyInfo(Info, Numbers);
  // A book not invoiced yet is annulled only with the annulling right (an invoiced one by whoever
  // may change it), as the book's rules let the client annul it.
  const auto Stored = Db.Query("SELECT Status FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  // A book that is not stored counts as status 0 and so falls under the stricter rule for books
  // not invoiced yet.
  const int32_t Status = Stored.Rows.empty() ? 0 : static_cast<int32_t>(VarToIntOrZero(Stored.Rows[0][0]));
  if (Status < 2 && !AppServerGranted(Session, "asoOrderBookAvoidance", protRightView)) throw Exception("as_AccessDenied");
  const bool Customer = AppServerGranted(Session, "asoOrderBookCustomerPenalty", protRightView);
  const bool Supplier = AppServerGranted(Session, "asoOrderBookSupplierPenalty", protRightView);
  if (Customer && Supplier) return;
  // Without a stored book there is nothing to work out the expected penalties from.
  if (BookId.IsNull() || BookId.IsEmpty()) throw Exception("as_AccessDenied");
  // The penalties are those of the annulment's moment: one the client could not have asked for
  // (ahead of the server's clock, or of another day than the last) would charge by other days.
  const TDateTime Moment = AvoidanceMoment(MomentText);
  const double Now = NowUTC().Value;
  // The moment may lie up to ten minutes ahead of the server's clock, about 0.007 of a day, and up
  // to one day behind it.
  if (Moment.Value > Now + 10.0 / (24 * 60) || Moment.Value < Now - 1) throw Exception("as_AccessDenied");
  TAvoidanceReader Reader(Db, Moment);
  Reader.ReadBook(domain_values::Int(BookId), Numbers);
  // What the server charges each row (its order, row and place or tourist), and whether a record of
  // the save named it: the annulment dialog sends a side unchanged only when it charges something.
  struct TCharge {
    // Points into Reader.Rows, which must not grow or be reordered after this list is built.
    const TPenaltyRow* Row;
    bool Named = false;
  };
  std::vector<TCharge> Charges;
  for (const TPenaltyRow& R : Reader.Rows) Charges.push_back({&R});
  // Tells whether the server charges a side at all and how much. An unpriced row, a supplier's
  // side without a supplier and a penalty of zero all count as not charged.
  auto Side = [](const TPenaltyRow& R, bool OfCustomer, Currency& Amount, int32_t& CurrencyId) {
    if (!R.Price || (!OfCustomer && R.SupplierNoPenalty)) return false;
    Amount = OfCustomer ? R.Price->CustomerPenalty : R.Price->SupplierPenalty;
    CurrencyId = R.Price->CurrencyId;
    return Amount > Currency();
  };
  for (const TPenaltyInfoRecord& Record : Records) {
    // All four numbers must agree, so a record cannot name a row under the wrong order.
    auto It = std::find_if(Charges.begin(), Charges.end(), [&](const TCharge& C) {
      return C.Row->Ref1 == Record.Ref1 && C.Row->Ref2 == Record.Ref2 && C.Row->Ref3 == Record.Ref3 &&
             C.Row->OrderNumber == Record.OrderNumber;
    });
    // A row the annulment does not reach is no one's to charge.
    if (It == Charges.end()) throw Exception("as_AccessDenied");
    It->Named = true;
    Currency Amount;
    int32_t CurrencyId = 0;
    const bool Charged = Side(*It->Row, false, Amount, CurrencyId);
    // Without the supplier right a record must repeat the server's charge. If that is 120 in
    // currency 1, then 100 in currency 1, 120 in currency 2 and a record without a supplier's part
    // are all refused. If nothing is charged, the record may not carry a supplier's part, not even
    // one of zero.
    if (!Supplier && (Record.Flags & 1 ? !Charged || !SameMoney(Record.SupplierAmount, Record.SupplierCurrencyId, Amount, CurrencyId)
                                       : Charged))
      throw Exception("as_AccessDenied");
    const bool Owed = Side(*It->Row, true, Amount, CurrencyId);
    // The same rule for the customer's side, judged separately: a session with one of the two
    // rights may change that side's sum and must leave the other as computed.
    if (!Customer && (Record.Flags & 2 ? !Owed || !SameMoney(Record.CustomerAmount, Record.CustomerCurrencyId, Amount, CurrencyId)
                                       : Owed))
      throw Exception("as_AccessDenied");
  }
  // A charge left out is a penalty taken off.
  for (const TCharge& C : Charges) {
    if (C.Named) continue;
    Currency Amount;
    int32_t CurrencyId = 0;
    // A row may be missing from the save only if it charges nothing on the sides this session
    // cannot set.
    if ((!Supplier && Side(*C.Row, false, Amount, CurrencyId)) || (!Customer && Side(*C.Row, true, Amount, CurrencyId)))
      throw Exception("as_AccessDenied");
  }
}

// Carries out the annulment of a stored book: marks the rows, writes the penalties, marks the
// book, then bills and sets the status. It returns the Ids of the annulled hotel orders, and an
// empty list if the book asks for no annulment. BillOrderBookAnnulment needs the caller's
// transaction, so this method does as well; an exception midway must undo the earlier steps.
// Rights are not examined here but in CheckOrderBookAvoidancePenalties.
std::vector<int64_t> ApplyOrderBookAvoidance(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData) {
  std::vector<int64_t> AnnulledHotelOrders;
  if (BookId.IsNull() || BookId.IsEmpty()) return AnnulledHotelOrders;
  const auto Op = Db.Query("SELECT OrderBookOperation FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  if (Op.Rows.empty() || domain_values::Int(Op.Rows[0][0]) != 4) return AnnulledHotelOrders;
  std::string MomentText, Info;
  // The operation lives for the save that asked for it.
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = NULL WHERE Id = :id", {{"id", BookId}});
  if (!ReadAvoidanceValue(OwnerData, MomentText, Info)) throw Exception("Аннуляция заявки без данных о штрафах");
  std::vector<int32_t> Numbers;
  const std::vector<TPenaltyInfoRecord> Records = ReadPenaltyInfo(Info, Numbers);
  const double T = AvoidanceMoment(MomentText).Value;
  for (int32_t Number : Numbers) {
    for (const TKindTables& K : Kinds) {
      // A number is looked up in all five order tables, since it does not tell its kind. A number
      // the book does not have changes nothing.
      for (const auto& O : Db.Query(std::string("SELECT Id FROM ") + K.Orders + " WHERE OrderBookId = :b AND OrderNumber = :n",
                                    {{"b", BookId}, {"n", Variant(Number)}}).Rows) {
        const Variant Id = O[0];
        switch (K.OrderType) {
        case 101:
          AnnulledHotelOrders.push_back(Id.AsInt64());
          // Rows annulled earlier are skipped and so keep the moment of their own annulment. The
          // other statements with this COALESCE condition do the same; a null mark counts as not
          // annulled.
          Annul(Db, "UPDATE vko_abodeorderroom SET IsAvoided = 1, AvoidanceDateTime = :t WHERE AbodeOrderId = :id AND COALESCE(IsAvoided, 0) = 0", Id, T);
          Annul(Db, "UPDATE vko_abodeorderroomservice SET IsAvoided = 1, AvoidanceDateTime = :t WHERE AbodeOrderRoomId IN "
                    "(SELECT Id FROM vko_abodeorderroom WHERE AbodeOrderId = :id) AND COALESCE(IsAvoided, 0) = 0", Id, T);
          Annul(Db, "UPDATE vko_abodeorderpacket SET IsAvoided = 1, AvoidanceDateTime = :t WHERE AbodeOrderPlaceId IN "
                    "(SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderId = :id) AND COALESCE(IsAvoided, 0) = 0", Id, T);
          Annul(Db, "UPDATE vko_abodeordertouristservice SET IsAvoided = 1, AvoidanceDateTime = :t WHERE AbodeOrderPlaceId IN "
                    "(SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderId = :id) AND COALESCE(IsAvoided, 0) = 0", Id, T);
          break;
        case 102:
          // The seats are found by their order and not by their mark, so services are reached even
          // on a seat that was annulled before.
          Annul(Db, "UPDATE vko_transporderservice SET IsAvoided = 1, AvoidanceDateTime = :t WHERE TranspOrderSeatId IN "
                    "(SELECT Id FROM vko_transporderseat WHERE TranspOrderId = :id) AND COALESCE(IsAvoided, 0) = 0", Id, T);
          Annul(Db, "UPDATE vko_transporderseat SET IsAvoided = 1, AvoidanceDateTime = :t WHERE TranspOrderId = :id AND COALESCE(IsAvoided, 0) = 0", Id, T);
          break;
        case 103:
          Annul(Db, "UPDATE vko_transferordertourist SET IsAvoided = 1, AvoidanceDateTime = :t WHERE TransferOrderId = :id AND COALESCE(IsAvoided, 0) = 0", Id, T);
          // The order row stays but no longer holds seats, as its tourists are all annulled.
          Db.Execute("UPDATE vko_transferorder SET SeatQuantity = 0 WHERE Id = :id", {{"id", Id}});
          break;
        case 104:
          Annul(Db, "UPDATE vko_serviceorderservice SET IsAvoided = 1, AvoidanceDateTime = :t WHERE ServiceOrderId = :id AND COALESCE(IsAvoided, 0) = 0", Id, T);
          Db.Execute("UPDATE vko_serviceordertourist SET IsAvoided = 1 WHERE ServiceOrderId = :id", {{"id", Id}});
          break;
        default:
          // Type 105 has no child rows, so the order row itself takes the mark.
          Annul(Db, "UPDATE vko_customorder SET IsAvoided = 1, AvoidanceDateTime = :t WHERE Id = :id", Id, T);
          break;
        }
      }
    }
  }
  // Each record's penalties go to the row it names (a hotel place's to its room).
  for (const TPenaltyInfoRecord& R : Records) {
    // A record does not say its kind, so Ref1 is tried as an order of this book in each table in
    // turn. The search goes on if the order or its row is not found and ends with the first kind
    // where both are.
    for (const TKindTables& K : Kinds) {
      const auto O = Db.Query(std::string("SELECT Id FROM ") + K.Orders + " WHERE OrderBookId = :b AND Id = :id",
                              {{"b", BookId}, {"id", Variant(R.Ref1)}});
      if (O.Rows.empty()) continue;
      const char* Table = nullptr;
      std::string Owner;
      // Table holds the row to charge and Owner is its column that points to the order. For a
      // custom order both lookups hit the same row, hence Id.
      switch (K.OrderType) {
      case 101: Table = "vko_abodeorderroom"; Owner = "AbodeOrderId"; break;
      case 102: Table = "vko_transporderseat"; Owner = "TranspOrderId"; break;
      case 103: Table = "vko_transferordertourist"; Owner = "TransferOrderId"; break;
      case 104: Table = "vko_serviceorderservice"; Owner = "ServiceOrderId"; break;
      default: Table = "vko_customorder"; Owner = "Id"; break;
      }
      // The row must belong to the order the record names.
      const auto Row = Db.Query(std::string("SELECT Id FROM ") + Table + " WHERE Id = :r AND " + Owner + " = :o",
                                {{"r", Variant(R.Ref2)}, {"o", Variant(R.Ref1)}});
      if (Row.Rows.empty()) continue;
      // Records of one room add up: places charged 50 and 70 in the same currency leave 120 on a
      // room that had no penalty yet.
      if (R.Flags & 1) AddPenalty(Db, Table, R.Ref2, "Supplier", R.SupplierAmount, R.SupplierCurrencyId);
      if (R.Flags & 2) AddPenalty(Db, Table, R.Ref2, "Customer", R.CustomerAmount, R.CustomerCurrencyId);
      break;
    }
  }
  // A book whose orders are all annulled is annulled itself.
  const auto Alive = Db.Query(
      "SELECT (SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
      "WHERE o.OrderBookId = :b AND COALESCE(r.IsAvoided, 0) = 0) + (SELECT count(*) FROM vko_transporderseat s JOIN "
      "vko_transporder o ON o.Id = s.TranspOrderId WHERE o.OrderBookId = :b AND COALESCE(s.IsAvoided, 0) = 0) + "
      "(SELECT count(*) FROM vko_transferordertourist t JOIN vko_transferorder o ON o.Id = t.TransferOrderId WHERE "
      "o.OrderBookId = :b AND COALESCE(t.IsAvoided, 0) = 0) + (SELECT count(*) FROM vko_serviceorderservice s JOIN "
      "vko_serviceorder o ON o.Id = s.ServiceOrderId WHERE o.OrderBookId = :b AND COALESCE(s.IsAvoided, 0) = 0) + "
      "(SELECT count(*) FROM vko_customorder WHERE OrderBookId = :b AND COALESCE(IsAvoided, 0) = 0)",
      {{"b", BookId}});
  // The sum counts the rooms, seats, transfer tourists, services and custom orders not annulled.
  // One live seat makes it 1 and leaves the book unmarked, while a book without such rows also
  // gives 0 and is marked.
  if (!Alive.Rows.empty() && domain_values::Int(Alive.Rows[0][0]) == 0) {
    // The book's annulment mark, which the list shows and the annulled book's rules read.
    Db.Execute("INSERT INTO vko_orderbookstate (OrderBookId, IsAvoided, AvoidDateTime) VALUES (:b, 1, :t) "
               "ON CONFLICT(OrderBookId) DO UPDATE SET IsAvoided = 1, AvoidDateTime = :t",
               {{"b", BookId}, {"t", Variant(T)}});
  }
  // The annulled orders' invoices give way to those of their penalties; the status follows from
  // them ("Аннулировано без штрафа" only where nothing is charged).
  BillOrderBookAnnulment(Db, BookId, Numbers);
  // Has to follow the billing: run earlier, it would judge the book by the invoices as they stood
  // before the annulment.
  RecomputeOrderBookStatus(Db, BookId);
  return AnnulledHotelOrders;
}

TAppServerDomain OrderBookAvoidanceDomain() {
  TAppServerDomain d;
  d.Name = "OrderBookAvoidance";
  d.Schema = SqlOrderbookavoidance;
  return d;
}

// Adds the schema as a domain of its own but hangs the call on the OrderBook domain. If the
// catalogue yields no such domain, the schema is still added and the call is not registered.
void ExtendOrderBookAvoidance(TAppServerCatalog& Catalog) {
  Catalog.AddDomain(OrderBookAvoidanceDomain());
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    // The earlier registration is copied into the new one and runs first, so the domain keeps its
    // own calls. Assigning without it would drop them; it is tested because calling an empty
    // function object throws.
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      // Link data, not the agency client, the book, the order numbers, the moment, False; the
      // penalty rows and their texts (by reference).
      Calls.Register(protOrderBook::OrderBookAvoidanceData, [](TAppServerCall& C) {
        Variant Texts;
        // The answer travels in arguments 6 and 7, and the call's own result stays empty. Texts is
        // filled by this call, so it can be handed over only afterwards.
        C.Args[6] = OrderBookAvoidancePenalties(C.Server.Database(), C.Session.get(), C.Args[2], C.Args[3], C.Args[4], Texts);
        C.Args[7] = Texts;
        return Variant();
      });
    };
  }
}
