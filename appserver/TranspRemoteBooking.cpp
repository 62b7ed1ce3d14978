/*
 * Plays the carrier's side of a remote booking by moving rows of vko_remotetransporderoffer
 * between states: an offer is stored in state 0, a save that takes it sets 1, a withdrawal sets 2
 * and the release of a booked one sets 3. Offering and booking share their steps: FindRemoteOrder
 * resolves the order, OfferSeats lists the seats of both legs, and CarrierFare prices them with
 * the AtMinimumPrice flag kept in the offer. The functions that are given a session take the
 * database lock and check access to the book themselves. ApplyRemoteBooking does neither, as it
 * runs inside the save of the book.
 */
#include "appserver/TranspRemoteBooking.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainValues.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Has;
using domain_values::Int;

// The elements of a request's array (none for anything else).
std::vector<Variant> BookingElements(const Variant& V) {
  std::vector<Variant> Out;
  // A scalar, a null or an array of more dimensions ends as an empty list, so the size checks of
  // the callers refuse a wrong shape and a wrong length in one test.
  if (VarIsArray(V) && VarArrayDimCount(V) == 1) VarToVariantArray(V, Out);
  return Out;
}

// Whole numbers only: anything else names no book and no order.
bool Integral(const Variant& V) {
  // Judges the type, not the value: a double 15.0 and the text "15" are both refused.
  const TVarType T = V.VarType();
  return T == varInteger || T == varSmallint || T == varInt64 || T == varShortInt || T == varByte || T == varWord ||
         T == varLongWord;
}

// The session may change the book: the order book's modify right and the book's own access.
void CheckMayChangeBook(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& BookId) {
  // A call without a session passes with no check at all.
  if (!Session) return;
  TAppServerProvider Book{protOrderBook::vko_OrderBook_Edit.Name, protOrderBook::vko_OrderBook_Edit.Table, "", {"Id"}, false};
  Book.Declared = &protOrderBook::vko_OrderBook_Edit;
  // Two separate conditions: the modify right of the order book editor, looked up through its
  // declared provider, and then access to this particular book. Either check can raise.
  const TAppServerRight Right = AppServerProviderRight(Book);
  CheckAppServerRight(Session, Right, Right.Modify);
  CheckOrderBookAccess(Db, *Session, BookId, false);
}

// BackId is the order of the return leg and is null when there is none.
struct TRemoteOrder {
  Variant BookId, Id, BackId;
};

// The book of that number and its remote order of that number, checked for the booking.
TRemoteOrder FindRemoteOrder(TAppServerDatabase& Db, const Variant& DocNumber, const Variant& OrderNumber) {
  if (!Integral(DocNumber) || !Integral(OrderNumber)) throw Exception("vko_MakeTranspReservation_Error");
  const auto Book = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :d", {{"d", DocNumber}});
  if (Book.Rows.empty()) throw Exception("vko_ReservationService_OrderBook_NotFound");
  // Return legs are filtered out, so the number always names the outward order; the return leg is
  // reached through BackTranspOrderId.
  const auto Order = Db.Query(
      "SELECT Id, BackTranspOrderId, COALESCE(IsRemoting, 0), RemotingInteractId FROM vko_transporder "
      "WHERE OrderBookId = :b AND OrderNumber = :n AND COALESCE(IsBackTranspOrder, 0) = 0",
      {{"b", Book.Rows[0][0]}, {"n", OrderNumber}});
  // An unknown order, one not marked remote and one without an interaction all raise the same
  // error.
  if (Order.Rows.empty() || !Int(Order.Rows[0][2]) || !Has(Order.Rows[0][3])) throw Exception("vko_RemotingUndefined");
  return {Book.Rows[0][0], Order.Rows[0][0], Order.Rows[0][1]};
}

// Booked means that the seat has a reservation number or a ticket number, whichever came first.
struct TOfferSeat {
  Variant Id, Cost, CurrencyId, TripId, ClassId;
  bool Infant = false, Booked = false;
};

// The unannulled seats of both legs with each leg's trip and class.
std::vector<TOfferSeat> OfferSeats(TAppServerDatabase& Db, const TRemoteOrder& O) {
  // A null BackId makes the comparison with :back hold for no row, so an order without a return
  // leg gives just its own seats.
  const auto Rows = Db.Query(
      "SELECT s.Id, s.Cost, s.CostCurrencyId, o.TripId, o.TransportClassId, s.TouristTypeId, "
      "COALESCE(s.ReservationNumber, '') <> '' OR COALESCE(s.TicketNumber, '') <> '' "
      "FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
      "WHERE o.OrderBookId = :b AND (o.Id = :o OR o.Id = :back) AND COALESCE(s.IsAvoided, 0) = 0 ORDER BY o.Id, s.Id",
      {{"b", O.BookId}, {"o", O.Id}, {"back", O.BackId}});
  std::vector<TOfferSeat> Seats;
  // Filled by position: the order of the SELECT list, of these elements and of the fields of
  // TOfferSeat must change together. Tourist type 2 is the infant.
  for (const auto& R : Rows.Rows) Seats.push_back({R[0], R[1], R[2], R[3], R[4], Int(R[5]) == 2, Int(R[6]) != 0});
  return Seats;
}

struct TFare {
  Currency Cost;
  Variant CurrencyId;
};

// The carrier's fare of a trip and class: under the tariff criteria, else its cheapest when asked.
TFare CarrierFare(TAppServerDatabase& Db, const Variant& TripId, const Variant& ClassId, bool AtMinimumPrice) {
  // A fare under the tariff criteria sorts first even when it is dearer. With a criteria fare of
  // 120 and another of 90 the answer is 120, whatever the flag; with the 90 alone it is 90 when
  // AtMinimumPrice is set and an error otherwise.
  const auto Rows = Db.Query(
      "SELECT SeatCost, CurrencyId, IsByTariffCriteria FROM vko_remotetranspfare WHERE TripId = :t AND TransportClassId = :c "
      "AND (IsByTariffCriteria = 1 OR :min = 1) ORDER BY IsByTariffCriteria DESC, SeatCost, Id LIMIT 1",
      {{"t", TripId}, {"c", ClassId}, {"min", Variant(AtMinimumPrice ? 1 : 0)}});
  if (Rows.Rows.empty()) {
    // The second query only picks the error: fares exist but none fits the criteria, or the
    // carrier has no fare for this trip and class.
    const bool AnyFare = !Db.Query("SELECT 1 FROM vko_remotetranspfare WHERE TripId = :t AND TransportClassId = :c",
                                   {{"t", TripId}, {"c", ClassId}})
                              .Rows.empty();
    throw Exception(AnyFare ? "vko_TranspProvider_FlightTariff_NotFound" : "vko_TranspProvider_SupplierPrice_Undefined");
  }
  return {Currency::FromDouble(domain_values::Num(Rows.Rows[0][0])), Rows.Rows[0][1]};
}

}  // namespace

// Offer 7 gives RB0007 and offer 12345 gives RB2345, as the remainder by 10000 keeps the last four
// digits.
std::string RemoteBookingReservationNumber(int64_t OfferId) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "RB%04lld", static_cast<long long>(OfferId % 10000));
  return Text;
}

Variant RemoteBookingOffer(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Request) {
  const std::vector<Variant> R = BookingElements(Request);
  if (R.size() != 3) throw Exception("vko_MakeTranspReservation_Error");
  // Held from the first read to the insert, because the offer's number is taken as the highest Id
  // plus one; two requests running side by side could otherwise take the same number.
  std::lock_guard Guard(Db.Lock());
  const TRemoteOrder O = FindRemoteOrder(Db, R[0], R[1]);
  CheckMayChangeBook(Db, Session, O.BookId);
  if (!Db.Query("SELECT 1 FROM vko_orderbookstate WHERE OrderBookId = :b AND IsAvoided = 1", {{"b", O.BookId}}).Rows.empty())
    throw Exception("vko_ReservationService_OrderBookAvoided");
  const bool AtMinimumPrice = VarToBoolDef(R[2], false);
  const std::vector<TOfferSeat> Seats = OfferSeats(Db, O);
  Currency Old, New;
  Variant OldCurrency = Variant::Null(), NewCurrency = Variant::Null();
  // An order booked there already is not offered again, whatever the carrier's fares.
  if (std::any_of(Seats.begin(), Seats.end(), [](const TOfferSeat& S) { return S.Booked; }))
    throw Exception("vko_MakeTranspReservation_Error");
  int32_t Priced = 0;
  for (const TOfferSeat& S : Seats) {
    // The old sum includes the infants' costs, the new one does not. Two adults at 100 and an
    // infant at 10 make 210; with a carrier's fare of 120 the new price is 240.
    Old = Old + Currency::FromDouble(domain_values::Num(S.Cost));
    // The first seat that has a currency names the currency of the old sum.
    if (!Has(OldCurrency) && Has(S.CurrencyId)) OldCurrency = S.CurrencyId;
    // Infants on a lap fly at no fare of their own.
    if (S.Infant) continue;
    const TFare Fare = CarrierFare(Db, S.TripId, S.ClassId, AtMinimumPrice);
    ++Priced;
    New = New + Fare.Cost;
    NewCurrency = Fare.CurrencyId;
  }
  // Reached with no seats at all and also when every seat is an infant's.
  if (Priced == 0) throw Exception("vko_MakeTranspReservation_InvalidTouristCount");
  // The offer's number makes its token and, once booked, its reservation number.
  const int64_t Next =
      Db.Query("SELECT COALESCE(MAX(Id), 0) + 1 FROM vko_remotetransporderoffer").Rows.at(0).at(0).AsInt64();
  // Book 1520, order 2 and offer 7 make the token RB-1520-2-7. The offer's number at the end makes
  // it differ from earlier tokens for the same order.
  const std::string Token = "RB-" + std::to_string(Int(R[0])) + "-" + std::to_string(Int(R[1])) + "-" + std::to_string(Next);
  Db.Execute(
      "INSERT INTO vko_remotetransporderoffer (Id, Token, OrderBookId, OrderNumber, AtMinimumPrice, Price, CurrencyId, "
      "State, UserName) VALUES (:id, :token, :b, :n, :min, :price, :cur, 0, :user)",
      {{"id", Variant(Next)}, {"token", Variant(Token)}, {"b", O.BookId}, {"n", R[1]}, {"min", Variant(AtMinimumPrice ? 1 : 0)},
       {"price", Variant(New)}, {"cur", NewCurrency}, {"user", Variant(Session ? Session->UserName : std::string())}});
  return VarArrayOf({Variant(Old), OldCurrency, Variant(New), NewCurrency, Variant(Utf8ToWide(Token))});
}

void CancelRemoteBookingOffer(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Request) {
  const std::vector<Variant> R = BookingElements(Request);
  // A malformed withdrawal is passed over in silence, where a malformed offer request raises.
  if (R.size() != 3) return;
  std::lock_guard Guard(Db.Lock());
  // Token, book number and order number must all fit and the offer must still be in state 0, so a
  // token sent with the wrong book changes nothing.
  const auto Offer = Db.Query(
      "SELECT f.Id, f.OrderBookId FROM vko_remotetransporderoffer f JOIN vko_orderbook b ON b.Id = f.OrderBookId "
      "WHERE f.Token = :token AND b.DocNumber = :d AND f.OrderNumber = :n AND f.State = 0",
      {{"token", Variant(VarToStr(R[0]))}, {"d", R[1]}, {"n", R[2]}});
  if (Offer.Rows.empty()) return;
  CheckMayChangeBook(Db, Session, Offer.Rows[0][1]);
  Db.Execute("UPDATE vko_remotetransporderoffer SET State = 2 WHERE Id = :id", {{"id", Offer.Rows[0][0]}});
}

void ApplyRemoteBooking(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData) {
  if (!Has(BookId)) return;
  const auto Book = Db.Query("SELECT OrderBookOperation, DocNumber FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  // Both bits have to be set: 3 and 7 go on, 1 and 2 do not. An ordinary save leaves here before
  // the owner data is read.
  if (Book.Rows.empty() || (Int(Book.Rows[0][0]) & 3) != 3) return;
  const std::vector<Variant> Taken = BookingElements(ExtraValue(OwnerData, RemoteBookingKey));
  if (Taken.size() != 2 || !Integral(Taken[0])) throw Exception("vko_MakeTranspReservation_Error");
  // State 0 in the filter lets an offer be taken once; a second save with the same token finds no
  // row and is refused.
  const auto Offer = Db.Query(
      "SELECT Id, AtMinimumPrice FROM vko_remotetransporderoffer WHERE Token = :token AND OrderBookId = :b "
      "AND OrderNumber = :n AND State = 0",
      {{"token", Variant(VarToStr(Taken[1]))}, {"b", BookId}, {"n", Taken[0]}});
  if (Offer.Rows.empty()) throw Exception("vko_MakeTranspReservation_Error");
  // The order is looked up afresh, so a save that has just removed its remote mark is refused
  // here.
  const TRemoteOrder O = FindRemoteOrder(Db, Book.Rows[0][1], Taken[0]);
  const int64_t OfferId = Offer.Rows[0][0].AsInt64();
  const std::string Number = RemoteBookingReservationNumber(OfferId);
  const bool AtMinimumPrice = Int(Offer.Rows[0][1]) != 0;
  // The seats are read from the rows the save has just stored, and the whole list is fetched
  // before the first update. The error below can come after some seats were already written, so it
  // relies on the save being undone as a whole.
  for (const TOfferSeat& S : OfferSeats(Db, O)) {
    if (S.Booked) throw Exception("vko_MakeTranspReservation_Error");
    // Each seat at its leg's fare, as offered; an infant on a lap at none.
    const TFare Fare = S.Infant ? TFare{Currency::FromInt(0), S.CurrencyId} : CarrierFare(Db, S.TripId, S.ClassId, AtMinimumPrice);
    Db.Execute(
        "UPDATE vko_transporderseat SET ReservationNumber = :r, IsReserved = 1, Cost = :c, CostCurrencyId = :cur WHERE Id = :id",
        {{"r", Variant(Number)}, {"c", Variant(Fare.Cost)}, {"cur", Fare.CurrencyId}, {"id", S.Id}});
  }
  // The carrier's time limit for the tickets: three days before departure.
  Db.Execute(
      "UPDATE vko_transporder SET Timelimit = DepartureDateTime - 3, SentToSupplier = 1 WHERE Id = :o OR Id = :back",
      {{"o", O.Id}, {"back", O.BackId}});
  // Storing the number here is what lets ReleaseRemoteBookings find the offer later; it searches
  // by this number and by state 1.
  Db.Execute("UPDATE vko_remotetransporderoffer SET State = 1, ReservationNumber = :r WHERE Id = :id",
             {{"r", Variant(Number)}, {"id", Variant(OfferId)}});
  // The operation lives for the save that asked for it.
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = NULL WHERE Id = :id", {{"id", BookId}});
}

void ReleaseRemoteBookings(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& List) {
  const std::vector<Variant> Items = BookingElements(List);
  if (Items.size() > 1000) throw Exception("Слишком много броней в одном запросе");
  std::lock_guard Guard(Db.Lock());
  for (const Variant& Item : Items) {
    const std::vector<Variant> Pair = BookingElements(Item);
    // The first element of a pair, the interaction, is not used. A pair of the wrong length or
    // without a number is skipped and the rest go on.
    if (Pair.size() != 2 || !Has(Pair[1])) continue;
    // Only booked offers match, so a repeated release of the same number finds nothing more to do.
    const auto Offers = Db.Query("SELECT Id, OrderBookId FROM vko_remotetransporderoffer WHERE ReservationNumber = :n AND State = 1",
                                 {{"n", Variant(VarToStr(Pair[1]))}});
    for (const auto& Offer : Offers.Rows) {
      // Another's booking is left as it is: the request goes on for the rest.
      try {
        CheckMayChangeBook(Db, Session, Offer[1]);
      } catch (const Exception&) {
        continue;
      }
      // The change is to the offer alone; the seats are not written here.
      Db.Execute("UPDATE vko_remotetransporderoffer SET State = 3 WHERE Id = :id", {{"id", Offer[0]}});
    }
  }
}
