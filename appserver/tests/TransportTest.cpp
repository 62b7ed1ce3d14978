// Transport seats on the stand-in, over the socket front with real sessions: a route's quotas with
// their prices (agency blocks and stop sales), the seat board, the reservation line of a choice, a
// booking that holds its seats and answers the booked orders, the release of the seats, and the
// annulment conditions of a choice.
#include <gtest/gtest.h>

#include "appserver/OrderBoxCalls.h"

#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "appserver/tests/TestFronts.h"
#include "connection/rotInterchange.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "engine/DSIntf.h"
#include "connection/pulDispatchAppServer.h"
#include "protocol/protCheck.h"
#include "protocol/protTransport.h"
#include "runtime/pulBase64.h"
#include "runtime/pulVariants.h"

namespace {

// Days are counted as TDateTime does, from 1899-12-30 as day 0, and a fraction is the time of day,
// so July7 + 0.375 is 09:00 on 7 July. Some server calls want a day number two lower, counted from
// 1900-01-01 as 0; those places subtract 2, which makes this day 46573.
constexpr double July7 = 46575;  // 2027-07-07, a day of the Sochi quotas
constexpr double July14 = 46582;

// A signed-in user with two ways to the server: Open loads a dataset from a named provider, and
// Invoke calls a method of the order book module. Both pass on Link, which the login in the
// constructor fills in, so neither is of use before that login has succeeded.
struct TSeller {
  TFrontClient Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  TSeller(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    // EXPECT rather than ASSERT, because the ASSERT macros return from the enclosing function and
    // can't be used in a constructor. A failed login is reported with its alias, and construction
    // then carries on.
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    // The flags mark the second argument as passed by reference, but the module itself is taken
    // from the return value. If that value holds no IrotDispatch, the cast on the next line leaves
    // Book null.
    const Variant M = Client.Server->Invoke(DISPID_GetModule, A, {false, true});
    Book = std::dynamic_pointer_cast<IrotDispatch>(M.AsInterface());
  }
  std::unique_ptr<TLinkedClientDataSet> Open(const std::string& Provider, const std::vector<std::pair<std::string, Variant>>& Params) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    // Link, server, provider and parameters are all set before Open, since Open is what sends the
    // request.
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(Provider);
    // The parameter's type follows from its name and value. SpecifiedPrice is a blob even when
    // Null, any other floating value is a date, and the rest, Null included, go as integers. A
    // caller must therefore give dates as double or TDateTime, and a parameter of another type
    // (memo, boolean) has to be created by hand, as the cache tests do.
    for (auto& [Name, Value] : Params)
      D->Params().CreateParam(Name == "SpecifiedPrice" ? ftBlob : VarIsFloat(Value) ? ftDateTime : ftInteger, Name, ptInput).SetValue(Value);
    D->Open();
    return D;
  }
  std::vector<Variant> Invoke(const TprotCall& Call, std::vector<Variant> Args) {
    // The link data takes place 0, so whatever a caller lists first ends up at index 1.
    // By-reference results come back in the same vector: ReserveTrip is given 16 values and its
    // last three, the outputs, are read as A[14], A[15] and A[16].
    Args.insert(Args.begin(), WriteLinkData(Link));
    Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
    return Args;
  }
  std::unique_ptr<TLinkedClientDataSet> Quotas(double Date, const Variant& BackDate, const Variant& Agency = Variant::Null(),
                                               int32_t Trip = 501) {
    // BackDate decides the whole return half. When it is Null the return trip and class are Null
    // too, so the three are either all present or all absent.
    return Open("vko_TranspRsrvSeatQuota_QuotaPriceList_Around",
                {{"TourId", Variant::Null()}, {"DeparturePointId", 11}, {"ArrivalPointId", 7}, {"TripId", Trip},
                 {"Date", Variant(Date)}, {"TransportClassId", 1}, {"TripIdBack", BackDate.IsNull() ? Variant::Null() : Variant(502)},
                 {"DateBack", BackDate}, {"TransportClassIdBack", BackDate.IsNull() ? Variant::Null() : Variant(1)},
                 {"TouragencyId", Agency}});
  }
};

// Joins the values as 32-bit little-endian integers, whatever the byte order of the machine. The
// cast to unsigned comes before the shift so that negative numbers give their two's complement
// bytes: 504 becomes F8 01 00 00 and -1 becomes FF FF FF FF.
std::string Le32(std::initializer_list<int32_t> Values) {
  std::string Out;
  for (int32_t V : Values)
    for (int S = 0; S < 32; S += 8) Out.push_back(static_cast<char>((static_cast<uint32_t>(V) >> S) & 0xFF));
  return Out;
}
// The 16-bit counterpart of Le32: 30 becomes 1E 00 and -2 becomes FE FF.
std::string Le16(std::initializer_list<int16_t> Values) {
  std::string Out;
  for (int16_t V : Values) {
    Out.push_back(static_cast<char>(static_cast<uint16_t>(V) & 0xFF));
    Out.push_back(static_cast<char>(static_cast<uint16_t>(V) >> 8));
  }
  return Out;
}

// Seats: two adults there and, with a return, two back (the stream of the reservation dialog).
Variant SeatStream(int16_t Out, int16_t Back) {
  std::string S = Le16({2, 30, 35}) + Le32({1}) + Le16({Out, 1, 0, 0});
  // Seats of the return leg are written as a negative count, so Back = 2 is stored as -2. With
  // Back = 0 the part is left out altogether rather than written with a zero count.
  if (Back) S += Le32({1}) + Le16({static_cast<int16_t>(-Back), 1, 0, 0});
  // The size is passed along with the pointer because the stream contains zero bytes and can't be
  // measured as a C string.
  return BufferToVarByteArray(S.data(), S.size());
}

// Wraps a reservation line in the XML document that ReserveTrip takes. Other helpers edit this
// text by exact match: WithBookHeader looks for the opening tag name and for the empty TouristList
// element, and the promo test for the run of four empty attributes. A change of spacing or order
// here must be repeated there.
std::string Document(const Variant& Line) {
  const std::string_view Bytes = VarByteArrayBytes(Line);
  // Base64Encode writes into a raw buffer, so the string is given its full encoded length first.
  std::u16string Text(static_cast<size_t>(Base64EncodedLength(static_cast<int32_t>(Bytes.size()))), u'\0');
  Base64Encode(Bytes.data(), static_cast<int32_t>(Bytes.size()), Text.data());
  // Base64 text is plain ASCII, so copying it from 16-bit to 8-bit characters loses nothing.
  return "<ReservationData PromoCode=\"\" SearchToken=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\"><ReservationList>"
         "<Transportation Line=\"" + std::string(Text.begin(), Text.end()) + "\"/></ReservationList><TouristList/></ReservationData>";
}

// Asks the server for the binary line that describes a choice of seats, which Document then wraps
// for booking. QuotaBack = 0 means no return: class, quota and day of that leg are sent as Null
// and DateBack is ignored. RoundTrip is separate from this: false together with a QuotaBack
// describes two legs, each at a one-way fare. The line holds no seats by itself.
Variant LineOf(TSeller& U, bool RoundTrip, int32_t Quota, double Date, int32_t QuotaBack, double DateBack, int16_t Out, int16_t Back) {
  // Both days are sent as the number counted from 1900-01-01: 46575 - 2 = 46573.
  auto A = U.Invoke(protTransport::ReservationLine,
                    {Variant::Null(), Variant(RoundTrip), 1, Quota, Variant::Null(), Variant::Null(), int32_t(Date) - 2, Variant::Null(),
                     Variant::Null(), QuotaBack ? Variant(1) : Variant::Null(), QuotaBack ? Variant(QuotaBack) : Variant::Null(),
                     Variant::Null(), Variant::Null(), QuotaBack ? Variant(int32_t(DateBack) - 2) : Variant::Null(), Variant::Null(),
                     Variant::Null(), SeatStream(Out, Back), 0, Variant()});
  // The line is the last of the 19 values given, moved to index 19 by the link data in front.
  return A[19];
}

// Books the line into the existing book 1531; a document number of 0 in that place would ask for a
// new book instead. In the answer A[14] is the result code, A[15] the packet of booked orders
// (Null after a refusal) and A[16] the packet of prices.
std::vector<Variant> Book(TSeller& U, const Variant& Line, bool MayAfterStopSale = false) {
  return U.Invoke(protTransport::ReserveTrip, {0, 0, 0, 0, 0, 0, 1, Variant(Utf8ToWide(Document(Line))), Variant::Null(), 3,
                                               Variant(MayAfterStopSale), Variant(false), 1531, Variant(), Variant(), Variant()});
}

// A document with the registry dialog's header (its attributes) and two tourists.
std::string WithBookHeader(const std::string& Text, const std::string& Attributes) {
  std::string Out = Text;
  // The attributes go in right behind the tag name, which must stand at the very start of the
  // text. The attributes already there stay as they were, so they can still be found and replaced
  // afterwards.
  Out.insert(std::string("<ReservationData").size(), " " + Attributes);
  const std::string Tourists = "<TouristList><Tourist TouristID=\"t1\" FullName=\"RUS=Иванов Иван\" PassportData=\"4500 123456\"/>"
                               "<Tourist TouristID=\"t2\" FullName=\"RUS=Иванова Мария\"/></TouristList>";
  // If the text has no empty TouristList element, find gives npos and replace throws
  // std::out_of_range, so this helper suits only a document fresh from Document.
  Out.replace(Out.find("<TouristList/>"), std::string("<TouristList/>").size(), Tourists);
  return Out;
}

// Counts the seats of a quota still free on a day, from a fresh request, so it sees the effect of
// a booking or release made just before. Rows of an agency block are passed over, as they have
// seat counts of their own.
int32_t Free(TSeller& U, double Date, int32_t Quota) {
  // An odd quota number is looked for on the outbound trip 501 and an even one on the return trip
  // 502, which suits the quotas 1 and 2 it is called with.
  auto Q = U.Quotas(Date, Variant::Null(), Variant::Null(), Quota % 2 ? 501 : 502);
  for (Q->First(); !Q->Eof(); Q->Next())
    if (Q->FieldByName("TranspQuotaId")->AsInteger() == Quota && Q->FieldByName("TouragencyTranspBlockId")->IsNull())
      return Q->FieldByName("SeatQuantity")->AsInteger() - Q->FieldByName("ReservedSumSeatQuantity")->AsInteger();
  // -1 means that no matching row was found, which can't be confused with a full quota, whose
  // answer is 0.
  return -1;
}

}  // namespace

// Loads the same day three times with more and more given, and counts the rows by kind. Two
// directions times two fares make 4 rows, and the agency's blocks double them to 8.
TEST(Transport, QuotaPricesByDirectionFareAndBlock) {
  TFrontServer S("transport_quotas");
  TSeller U(S, "admin");
  struct Case {
    // Rows counts the outbound rows only, while RoundTripRows and BlockRows count over both
    // directions.
    Variant Back, Agency;
    int Rows, BackRows, RoundTripRows, BlockRows;
  } Cases[] = {
      {Variant::Null(), Variant::Null(), 1, 0, 0, 0},  // one way: one-way fares only
      {Variant(July14), Variant::Null(), 2, 2, 2, 0},  // with a return: both fares, both directions
      {Variant(July14), Variant(3), 4, 4, 4, 4},       // the agency also sees its blocks
  };
  for (const auto& C : Cases) {
    auto Q = U.Quotas(July7, C.Back, C.Agency);
    int Rows = 0, Back = 0, RoundTrip = 0, Blocks = 0;
    for (Q->First(); !Q->Eof(); Q->Next()) {
      ++Rows;
      // The booleans are added up as 0 or 1, and one row can count in several totals.
      Back += Q->FieldByName("IsBack")->AsBoolean();
      RoundTrip += Q->FieldByName("IsRoundTrip")->AsBoolean();
      Blocks += !Q->FieldByName("TouragencyTranspBlockId")->IsNull();
      // DateInt counts from 1900-01-01, so 7 July is 46573 and not 46575.
      EXPECT_EQ(Q->FieldByName("DateInt")->AsInteger(), int32_t(July7) - 2);
      if (!Q->FieldByName("IsBack")->AsBoolean() && Q->FieldByName("TouragencyTranspBlockId")->IsNull()) {
        EXPECT_EQ(Q->FieldByName("SeatQuantity")->AsInteger(), 14);  // 20 less the agency's block of 6
      }
    }
    // Rows has counted both directions, so the return rows are taken off to get the outbound ones:
    // with the agency 8 - 4 = 4.
    EXPECT_EQ(Rows - Back, C.Rows);
    EXPECT_EQ(Back, C.BackRows);
    EXPECT_EQ(RoundTrip, C.RoundTripRows);
    EXPECT_EQ(Blocks, C.BlockRows);
  }
  // A stop sale: 15 August for the economy quota.
  auto Stop = U.Quotas(46614, Variant::Null());
  // Stops the test on an empty list, as the checks below read the first row without looking
  // whether there is one.
  ASSERT_FALSE(Stop->IsEmpty());
  EXPECT_EQ(Stop->FieldByName("QuotaState")->AsInteger(), 1);
  EXPECT_FALSE(Stop->FieldByName("ByRequestAfterStopSale")->AsBoolean());
}

// Follows one round trip through line, booking and partial release, measuring the free seats by
// fresh quota requests at each stage.
TEST(Transport, BookingHoldsTheSeatsUntilReleased) {
  TFrontServer S("transport_booking");
  TSeller U(S, "admin");
  const int32_t Before = Free(U, July7, 1);
  ASSERT_EQ(Before, 14);
  // Quota 1 takes the outbound leg and quota 2 the return, two seats on each, so both go from 14
  // to 12.
  const Variant Line = LineOf(U, true, 1, July7, 2, July14, 2, 2);
  ASSERT_TRUE(VarIsByteArray(Line));
  auto A = Book(U, Line);
  ASSERT_EQ(A[14].AsInteger(), 0);
  EXPECT_EQ(Free(U, July7, 1), Before - 2);
  EXPECT_EQ(Free(U, July14, 2), 14 - 2);

  TpulClientDataSet Packet;
  Packet.SetData(A[15]);
  auto Orders = Nested(Packet, "vko_TranspOrder");
  TpulClientDataSet& O = *Orders;
  ASSERT_EQ(O.RecordCount(), 2);
  // The outbound order comes first and the return second. Seats and reservations are read from
  // nested sets that belong to the current order, so whatever concerns the outbound leg has to be
  // read before O.Next().
  O.First();
  EXPECT_EQ(O.FieldByName("OrderNumber")->AsInteger(), 3);
  EXPECT_EQ(O.FieldByName("TripId")->AsInteger(), 501);
  EXPECT_EQ(O.FieldByName("BackTranspOrderId")->AsInteger(), -2);
  // 0.375 of a day is 09:00. Times are doubles, so a tiny difference is allowed.
  EXPECT_NEAR(O.FieldByName("DepartureDateTime")->AsFloat(), July7 + 0.375, 1e-9);
  auto Seats = Nested(O, "vko_TranspOrderSeat");
  EXPECT_EQ(Seats->RecordCount(), 2);
  auto Reservations = Nested(O, "vko_TranspOrderReservation");
  std::vector<Variant> Ids;
  // Collects the reservations of the outbound order alone; the cancel below is given just these.
  for (Reservations->First(); !Reservations->Eof(); Reservations->Next())
    Ids.push_back(Reservations->FieldByName("TranspReservationId")->Value());
  ASSERT_EQ(Ids.size(), 1u);
  O.Next();
  EXPECT_TRUE(O.FieldByName("IsBackTranspOrder")->AsBoolean());
  EXPECT_EQ(O.FieldByName("TripId")->AsInteger(), 502);
  TpulClientDataSet Prices;
  Prices.SetData(A[16]);
  EXPECT_EQ(Prices.FieldByName("SaleCostValue")->Value().AsCurrency(), Currency::FromInt(17000));  // 2 × 8500, round trip

  // Releasing the outbound reservation gives its seats back.
  U.Invoke(protTransport::CancelReservation, {VarArrayOf(Ids), Variant::Null(), Variant(true), Variant(false)});
  EXPECT_EQ(Free(U, July7, 1), Before);
  // The return leg was not in the list, so its two seats stay held: 14 - 2 = 12.
  EXPECT_EQ(Free(U, July14, 2), 12);
}

// The registry dialog's booking: outside any book (number 0) a document naming the book's tour makes
// a new book of its tourists, with an order per leg (the outbound one linked to its return), the
// seats seated by the tourists in turn, for the customer the contracts name; a bad header books
// nothing.
TEST(Transport, ABookingWithTheBooksTourBuildsANewBookItsEditorSaves) {
  TFrontServer S("transport_newbook");
  TSeller U(S, "admin");
  TAppServerDatabase& Db = S.Server->Database();
  // Runs a query whose single answer is a number. The sums use COALESCE because SUM over no rows
  // is Null, which would not do as a count.
  auto Count = [&](const char* Sql) { return Db.Query(Sql).Rows[0][0].AsInt64(); };
  // Sends a round trip for two with the given header. TouragencyContract is the fifth value and
  // DocNumber the thirteenth: 0 asks for a new book, another number books into that one. A fresh
  // line is made on each call.
  auto BookAt = [&](const std::string& Attributes, int32_t TouragencyContract, int32_t DocNumber) {
    const Variant Line = LineOf(U, true, 1, July7, 2, July14, 2, 2);
    return U.Invoke(protTransport::ReserveTrip, {0, 0, 0, 0, TouragencyContract, 0, 1,
                                                 Variant(Utf8ToWide(WithBookHeader(Document(Line), Attributes))), Variant::Null(), 1,
                                                 Variant(false), Variant(false), DocNumber, Variant(), Variant(), Variant()});
  };
  // Books and Held are the starting values that the later counts are compared with, so the test
  // does not depend on what the database already contains.
  const int64_t Books = Count("SELECT COUNT(*) FROM vko_orderbook");
  const int64_t Held = Count("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE Released = 0");
  struct Case {
    const char* Name;
    const char* Attributes;
    int32_t Contract;
  } Refused[] = {
      {"a tour that does not exist", "TourId=\"99\"", 7},
      {"a point of another tour", "TourId=\"10\" TourPointId=\"3\"", 7},
      {"no number", "TourId=\"x\"", 7},
      {"an unknown contract", "TourId=\"10\" TourPointId=\"4\"", 9999},
  };
  // The line itself is valid in these cases; what is refused is the header or the contract. The
  // two counts after the loop show that none of the four left a book or a hold behind.
  for (const Case& C : Refused) {
    auto A = BookAt(C.Attributes, C.Contract, 0);
    EXPECT_EQ(A[14].AsInteger(), -3) << C.Name;
    EXPECT_TRUE(A[15].IsNull()) << C.Name;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books);
  EXPECT_EQ(Count("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE Released = 0"), Held);

  auto A = BookAt("TourId=\"10\" TourPointId=\"4\"", 7, 0);
  ASSERT_EQ(A[14].AsInteger(), 0);
  // The answer is the whole new book, every row of it new: nothing is stored but the holds.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books);
  // Two seats on each of two legs: 4 more seats held, although no book has been stored yet.
  EXPECT_EQ(Count("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE Released = 0"), Held + 4);
  TpulClientDataSet Packet;
  Packet.SetData(A[15]);
  Packet.Open();
  ASSERT_EQ(Packet.RecordCount(), 1);
  uint8_t Attr = 0;
  // The new-record mark is what lets the packet be saved untouched: its rows count as changes, so
  // Packet.Delta() further down contains the whole book without any edit.
  Packet.DSCursor()->GetRecordAttribute(Attr);
  EXPECT_TRUE(Attr & dsRecNew);
  const int32_t DocNumber = Packet.FieldByName("DocNumber")->AsInteger();
  ASSERT_GT(DocNumber, 0);
  // The counter already stands at this number while the book is not in its table. A number is thus
  // spent by the booking and not by the save, and a book that is never saved leaves a gap.
  EXPECT_EQ(Count("SELECT LastValue FROM vko_keycounter WHERE KeyText = 'vko_orderbook:docnumber'"), DocNumber)
      << "the number stays given";
  {
    // Holds belongs to Orders and follows its current record, so one nested set serves for both
    // legs. Both sets live in this block only and are gone before Packet.Delta() is taken.
    auto Orders = Nested(Packet, "vko_TranspOrder");
    auto Holds = Nested(*Orders, "vko_TranspOrderReservation");
    ASSERT_EQ(Orders->RecordCount(), 2);
    for (Orders->First(); !Orders->Eof(); Orders->Next()) {
      ASSERT_EQ(Holds->RecordCount(), 1);
      EXPECT_FALSE(Holds->FieldByName("TranspReservationId")->IsNull()) << "each leg names its hold";
    }
  }
  // Saved as the new book's editor saves it (its changes), it is the book.
  int32_t Errors = 0;
  Variant OwnerData;
  // The changes are given to the provider of the book editor directly on the server object, not
  // through the seller's connection.
  S.Server->ApplyUpdates("vko_OrderBook_Edit", Packet.Delta(), 0, Errors, OwnerData);
  ASSERT_EQ(Errors, 0);
  const auto Saved = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", Variant(DocNumber)}});
  ASSERT_EQ(Saved.Rows.size(), 1u);
  const std::vector<TAppServerParam> B = {{"b", Saved.Rows[0][0]}};
  const auto Book = Db.Query("SELECT Status, TourId, TouragencyId, TouragencyContractId FROM vko_orderbook WHERE Id = :b", B);
  ASSERT_EQ(Book.Rows.size(), 1u);
  EXPECT_EQ(Book.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(Book.Rows[0][1].AsInteger(), 10);
  EXPECT_EQ(Book.Rows[0][2].AsInteger(), 3) << "the touragency of contract 7";
  EXPECT_EQ(Book.Rows[0][3].AsInteger(), 7);
  const auto Tourists = Db.Query("SELECT Id, FullName_multilanguage FROM vko_tourist WHERE OrderBookId = :b ORDER BY Id", B);
  ASSERT_EQ(Tourists.Rows.size(), 2u);
  const auto Orders = Db.Query("SELECT Id, OrderNumber, TripId, TourPointId, IsBackTranspOrder, BackTranspOrderId, TranspQuotaId "
                               "FROM vko_transporder WHERE OrderBookId = :b ORDER BY OrderNumber", B);
  ASSERT_EQ(Orders.Rows.size(), 2u);
  EXPECT_EQ(Orders.Rows[0][2].AsInteger(), 501);
  EXPECT_EQ(Orders.Rows[1][2].AsInteger(), 502);
  EXPECT_EQ(Orders.Rows[0][3].AsInteger(), 4);
  EXPECT_FALSE(VarToBoolOrFalse(Orders.Rows[0][4]));
  EXPECT_TRUE(VarToBoolOrFalse(Orders.Rows[1][4]));
  // The link must hold the stored Id of the return row itself. The rows are ordered by
  // OrderNumber, so row 0 is the outbound order and row 1 its return.
  EXPECT_EQ(Orders.Rows[0][5].AsInteger(), Orders.Rows[1][0].AsInteger()) << "the outbound order links its return";
  for (const auto& O : Orders.Rows) {
    const auto Seats = Db.Query("SELECT TouristId, IsReserved FROM vko_transporderseat WHERE TranspOrderId = :o ORDER BY Id",
                                {{"o", O[0]}});
    ASSERT_EQ(Seats.Rows.size(), 2u);
    // The first seat goes to the first tourist and the second seat to the second, and the same
    // again on the other leg. Both queries sort by Id, which makes the positions comparable.
    EXPECT_EQ(Seats.Rows[0][0].AsInteger(), Tourists.Rows[0][0].AsInteger());
    EXPECT_EQ(Seats.Rows[1][0].AsInteger(), Tourists.Rows[1][0].AsInteger());
    EXPECT_EQ(Db.Query("SELECT COUNT(*) FROM vko_transporderreservation WHERE TranspOrderId = :o", {{"o", O[0]}}).Rows[0][0].AsInteger(), 1);
  }
  // Saving must take over the holds made by the booking and not add its own: the total is still 4
  // above the start.
  EXPECT_EQ(Count("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE Released = 0"), Held + 4);
  // Inside a book (its number given) the same document only holds the seats for it.
  auto InBook = BookAt("TourId=\"10\" TourPointId=\"4\"", 7, 1531);
  ASSERT_EQ(InBook[14].AsInteger(), 0);
  TpulClientDataSet Seats;
  Seats.SetData(InBook[15]);
  Seats.Open();
  // The answer for an existing book is a packet with Id 0 and not the row of a book; the count
  // below shows that only the book saved earlier was added.
  EXPECT_EQ(Seats.FieldByName("Id")->AsInteger(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books + 1);
}

// A new book's seats sold within a promo action keep it on both its orders, with the member the
// action asks for (the club's, confirmed by his code) and the action's discount tariff; the winter
// action asks no member, so one sent with it is not kept. The saved book holds the same.
TEST(Transport, ANewBooksOrdersKeepThePromoActionTheSeatsWereSoldWithin) {
  TFrontServer S("transport_newbook_promo");
  TSeller U(S, "admin");
  TAppServerDatabase& Db = S.Server->Database();
  struct {
    const char *Code, *Member, *Typed;
    int32_t ActionId;
    // nullptr means that the member sent is expected to be dropped, leaving MemberId Null.
    const char* KeptMember;
  } Cases[] = {{"CLUB", "M-1001", "583104", 6, "M-1001"}, {"WINTER", "M-1002", "", 5, nullptr}};
  for (const auto& C : Cases) {
    std::string Text = WithBookHeader(Document(LineOf(U, true, 1, July7, 2, July14, 1, 1)), "TourId=\"10\" TourPointId=\"4\"");
    const std::string Empty = "PromoCode=\"\" SearchToken=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\"";
    // Replaces the four empty attributes in one go. The match is on the exact text that Document
    // writes; WithBookHeader has put the tour in front of it and left it whole.
    Text.replace(Text.find(Empty), Empty.size(),
                 std::string("PromoCode=\"") + C.Code + "\" SearchToken=\"\" PromoMemberID=\"" + C.Member +
                     "\" PromoVerificationCode=\"" + C.Typed + "\"");
    auto A = U.Invoke(protTransport::ReserveTrip, {0, 0, 0, 0, 7, 0, 1, Variant(Utf8ToWide(Text)), Variant::Null(), 1, Variant(false),
                                                   Variant(false), 0, Variant(), Variant(), Variant()});
    ASSERT_EQ(A[14].AsInteger(), 0) << C.Code;
    TpulClientDataSet Packet;
    Packet.SetData(A[15]);
    Packet.Open();
    {
      auto Orders = Nested(Packet, "vko_TranspOrder");
      ASSERT_EQ(Orders->RecordCount(), 2) << C.Code;
      for (Orders->First(); !Orders->Eof(); Orders->Next()) {
        EXPECT_EQ(Orders->FieldByName("PromoActionId")->AsInteger(), C.ActionId) << C.Code;
        EXPECT_EQ(Orders->FieldByName("PromoCode")->AsString(), C.Code);
        // The two sides are compared as booleans: MemberId has to be Null exactly when no member
        // is expected to be kept.
        EXPECT_EQ(Orders->FieldByName("MemberId")->IsNull(), C.KeptMember == nullptr) << C.Code;
        EXPECT_EQ(Orders->FieldByName("SpecDiscountTariffId")->AsInteger(), 2) << "the action's discount tariff";
      }
    }
    const int32_t DocNumber = Packet.FieldByName("DocNumber")->AsInteger();
    int32_t Errors = 0;
    Variant OwnerData;
    S.Server->ApplyUpdates("vko_OrderBook_Edit", Packet.Delta(), 0, Errors, OwnerData);
    ASSERT_EQ(Errors, 0) << C.Code;
    const auto Saved = Db.Query("SELECT o.PromoActionId, o.PromoCode, o.MemberId FROM vko_transporder o JOIN vko_orderbook b "
                                "ON b.Id = o.OrderBookId WHERE b.DocNumber = :n",
                                {{"n", Variant(DocNumber)}});
    ASSERT_EQ(Saved.Rows.size(), 2u) << C.Code;
    for (const auto& R : Saved.Rows) {
      EXPECT_EQ(R[0].AsInteger(), C.ActionId) << C.Code;
      EXPECT_EQ(VarToTextDef(R[1], ""), C.Code);
      // A Null member reads as an empty text here, so the expected nullptr is turned into an empty
      // text as well.
      EXPECT_EQ(VarToTextDef(R[2], ""), C.KeptMember ? C.KeptMember : "") << C.Code;
    }
  }
}

// The payment schedule of a seat booking counts from its first leg's day, which the document's line
// names; a document without a readable line names none.
TEST(Transport, ASeatBookingsScheduleCountsFromItsFirstLegsDay) {
  TFrontServer S("transport_schedule_day");
  TSeller U(S, "admin");
  // The day comes back as a TDateTime day: the line was made with 46573 and the answer is 46575.
  // With a return leg the answer is still the outbound day.
  EXPECT_EQ(TripDocumentBeginDay(Document(LineOf(U, false, 1, July7, 0, 0, 2, 0))), std::optional<int32_t>(int32_t(July7)));
  EXPECT_EQ(TripDocumentBeginDay(Document(LineOf(U, true, 1, July7, 2, July14, 2, 2))), std::optional<int32_t>(int32_t(July7)));
  EXPECT_EQ(ReservationBeginDay(Document(LineOf(U, true, 1, July7, 2, July14, 2, 2))), std::optional<int32_t>(int32_t(July7)));
  // An empty text, a document without a line, a line cut short after five bytes and a line that is
  // not Base64. All four have to give nullopt rather than an exception.
  for (const std::string& Bad : {std::string(), std::string("<ReservationData/>"),
                                 Document(BufferToVarByteArray("VTL1\1", 5)), std::string("<Transportation Line=\"???\"/>")})
    EXPECT_EQ(TripDocumentBeginDay(Bad), std::nullopt) << Bad;
}

// A booked seat comes with the services its trip set requires of its tourist type, in the booked
// orders and in the book a booking outside any book writes: business class to Sochi requires the
// insurance (charged once per round trip, on the outbound leg, both legs being one carrier's) and
// the jeep tour, which needs confirmation and is left out of the voucher; economy requires none.
TEST(Transport, ABookedSeatCarriesTheServicesItsTripSetRequires) {
  TFrontServer S("transport_services");
  TSeller U(S, "admin");
  TAppServerDatabase& Db = S.Server->Database();
  // A seat's service: id/type, "?" while unconfirmed, "v" on the voucher; necessary, one of it.
  const std::vector<std::string> Names = {"ServiceId", "ServiceTypeId", "IsConfirmed", "IncludeToVoucher", "IsNecessary",
                                          "OrderAmount", "IsAvoided"};
  // Turns one service into a short text, so that a seat's whole set can be compared as one string:
  // service 71 of type 102 on the voucher gives "71/102v ". The question mark depends on whether
  // IsConfirmed is Null, not on its value. The trailing space belongs to the expected texts.
  auto One = [](const std::vector<Variant>& V) {
    EXPECT_TRUE(VarToBoolOrFalse(V[4]));
    EXPECT_EQ(VarToIntOrZero(V[5]), 1);
    EXPECT_FALSE(VarToBoolOrFalse(V[6]));
    return std::to_string(VarToIntOrZero(V[0])) + "/" + std::to_string(VarToIntOrZero(V[1])) + (V[2].IsNull() ? "" : "?") +
           (VarToBoolOrFalse(V[3]) ? "v" : "") + " ";
  };
  // Reads the services of the seat that is current at the moment of the call, since the set passed
  // in is nested in the seats.
  auto Text = [&](TDataSet& Services) {
    std::string Out;
    for (Services.First(); !Services.Eof(); Services.Next()) {
      std::vector<Variant> V;
      for (const std::string& N : Names) V.push_back(Services.FieldByName(N)->Value());
      Out += One(V);
    }
    return Out;
  };
  struct Case {
    const char* Name;
    bool RoundTrip;
    int32_t Quota, QuotaBack;
    // One entry per leg, so its size is also the expected number of orders. An empty text means a
    // leg whose seats carry no required service.
    std::vector<std::string> Legs;  // the services of every seat of each leg
  } Cases[] = {
      {"business one way", false, 3, 0, {"71/102v 74/101? "}},
      {"business round trip", true, 3, 4, {"71/102v 74/101? ", "74/101? "}},
      {"business both ways, each leg one way", false, 3, 4, {"71/102v 74/101? ", "71/102v 74/101? "}},
      {"economy round trip", true, 1, 2, {"", ""}},
  };
  // Each case books twice, so the three business cases ask for 12 seats on the outbound day. That
  // is more than the business quota has, but business seats beyond the quota go by request and the
  // result stays 0.
  for (const Case& C : Cases) {
    // The return date is passed in the one-way case as well; with QuotaBack = 0 LineOf sends Null
    // instead, and the seat stream gets no return part.
    const Variant Line = LineOf(U, C.RoundTrip, C.Quota, July7, C.QuotaBack, July14, 2, C.QuotaBack ? 2 : 0);
    // Into a book (its number given): the booked orders.
    {
      auto A = Book(U, Line);
      ASSERT_EQ(A[14].AsInteger(), 0) << C.Name;
      TpulClientDataSet Packet;
      Packet.SetData(A[15]);
      auto Orders = Nested(Packet, "vko_TranspOrder");
      // The three sets form a chain: a move in Orders brings up that order's seats, and a move in
      // Seats brings up that seat's services. They are created once, outside the loops.
      auto Seats = Nested(*Orders, "vko_TranspOrderSeat");
      auto Services = Nested(*Seats, "vko_TranspOrderService");
      std::vector<std::string> Legs;
      for (Orders->First(); !Orders->Eof(); Orders->Next()) {
        // Has to stop the test if it fails, because OfSeats[0] and OfSeats[1] are read below.
        ASSERT_EQ(Seats->RecordCount(), 2) << C.Name;
        std::vector<std::string> OfSeats;
        for (Seats->First(); !Seats->Eof(); Seats->Next()) OfSeats.push_back(Text(*Services));
        EXPECT_EQ(OfSeats[0], OfSeats[1]) << C.Name;
        Legs.push_back(OfSeats[0]);
      }
      EXPECT_EQ(Legs, C.Legs) << C.Name;
    }
    // Outside any book: the new book, as its editor saves it.
    auto A = U.Invoke(protTransport::ReserveTrip, {0, 0, 0, 0, 7, 0, 1,
                                                   Variant(Utf8ToWide(WithBookHeader(Document(Line), "TourId=\"10\" TourPointId=\"4\""))),
                                                   Variant::Null(), 1, Variant(false), Variant(false), 0, Variant(), Variant(), Variant()});
    ASSERT_EQ(A[14].AsInteger(), 0) << C.Name;
    TpulClientDataSet Packet;
    Packet.SetData(A[15]);
    Packet.Open();
    const int32_t DocNumber = Packet.FieldByName("DocNumber")->AsInteger();
    int32_t Errors = 0;
    Variant OwnerData;
    S.Server->ApplyUpdates("vko_OrderBook_Edit", Packet.Delta(), 0, Errors, OwnerData);
    ASSERT_EQ(Errors, 0) << C.Name;
    const auto Orders = Db.Query("SELECT o.Id FROM vko_transporder o JOIN vko_orderbook b ON b.Id = o.OrderBookId "
                                 "WHERE b.DocNumber = :n ORDER BY o.OrderNumber",
                                 {{"n", Variant(DocNumber)}});
    // Checked before the loop, which uses the index of the order to look up C.Legs.
    ASSERT_EQ(Orders.Rows.size(), C.Legs.size()) << C.Name;
    for (size_t I = 0; I < Orders.Rows.size(); ++I) {
      const auto Seats = Db.Query("SELECT Id FROM vko_transporderseat WHERE TranspOrderId = :o ORDER BY Id", {{"o", Orders.Rows[I][0]}});
      ASSERT_EQ(Seats.Rows.size(), 2u) << C.Name;
      for (const auto& Seat : Seats.Rows) {
        std::string Saved;
        for (const auto& Row : Db.Query("SELECT ServiceId, ServiceTypeId, IsConfirmed, IncludeToVoucher, IsNecessary, OrderAmount, "
                                        "IsAvoided FROM vko_transporderservice WHERE TranspOrderSeatId = :s ORDER BY Id",
                                        {{"s", Seat[0]}})
                                  .Rows)
          Saved += One(Row);
        EXPECT_EQ(Saved, C.Legs[I]) << C.Name << ", leg " << I;
      }
    }
  }
}

// Runs the cases one after another on one server, so seats booked by an earlier case stay held for
// the later ones. The refused ones have to leave nothing, and the successful ones use quotas or
// days that do not disturb the rest.
TEST(Transport, RefusalsByResultCode) {
  TFrontServer S("transport_refusals");
  TSeller U(S, "admin");
  struct Case {
    const char* Name;
    int32_t Quota;
    double Date;
    int16_t Seats;
    bool MayAfterStopSale;
    // What the cases expect: 0 for booked, -3 for a day that can't be sold, -6 for too few seats
    // (15 asked, 14 free) and -8 for a stop sale.
    int32_t Code;
  } Cases[] = {
      {"more seats than the quota holds", 1, July7, 15, false, -6},
      {"business seats beyond the quota go by request", 3, July7, 6, false, 0},
      {"stop sale without the right", 1, 46614, 1, false, -8},
      {"stop sale with the right", 1, 46614, 1, true, 0},
      {"a day outside the quota", 1, 46800, 1, false, -3},
      {"a day in the past", 1, 46000, 1, false, -3},
  };
  for (const auto& C : Cases) {
    const Variant Line = LineOf(U, false, C.Quota, C.Date, 0, 0, C.Seats, 0);
    auto A = Book(U, Line, C.MayAfterStopSale);
    EXPECT_EQ(A[14].AsInteger(), C.Code) << C.Name;
    // A refusal by code comes back as a normal answer, with Null in place of the orders.
    if (C.Code < 0) {
      EXPECT_TRUE(A[15].IsNull()) << C.Name;
    }
  }
  // Damaged documents and lines are refused with an error, nothing booked.
  const char* Bad[] = {"<ReservationData/>", "<ReservationData><ReservationList><Transportation Line=\"!!\"/></ReservationList></ReservationData>",
                       "<ReservationData><ReservationList><Transportation Line=\"VlRMMQ==\"/></ReservationList></ReservationData>",
                       "not xml"};
  // Unlike the cases above, a document that can't be read ends in an exception and not in a result
  // code. ServerErrorOf gives its text, and an empty text would mean that the call went through.
  for (const char* D : Bad)
    EXPECT_NE(ServerErrorOf([&] {
                U.Invoke(protTransport::ReserveTrip, {0, 0, 0, 0, 0, 0, 1, Variant(Utf8ToWide(D)), Variant::Null(), 3, Variant(false),
                                                      Variant(false), 1531, Variant(), Variant(), Variant()});
              }),
              "")
        << D;
}

TEST(Transport, TheBoardAndTheTripPath) {
  TFrontServer S("transport_board");
  TSeller U(S, "admin");
  // The end date is part of the board: 7 July to 16 July are 10 days, which gives the 4 × 10 = 40
  // cells checked below.
  auto B = U.Open("vko_TranspReservationBoardLoad", {{"TransportTypeId", 1}, {"DeparturePointId", 11}, {"ArrivalPointId", 7},
                                                     {"BoardBeginDate", Variant(July7)}, {"BoardEndDate", Variant(July7 + 9)}});
  ASSERT_EQ(B->RecordCount(), 1);
  auto Lines = Nested(*B, "RBlines");
  auto Cells = Nested(*B, "RBcells");
  EXPECT_EQ(Lines->RecordCount(), 4);  // economy and business, there and back
  EXPECT_EQ(Cells->RecordCount(), 4 * 10);
  auto P = U.Open("vko_TripPath_TripDetailLoad", {{"TripId", 501}, {"ADate", Variant(July7)}});
  EXPECT_EQ(P->RecordCount(), 2);
  // The first row of the path is the trip's departure point, town 11.
  EXPECT_EQ(P->FieldByName("TownId")->AsInteger(), 11);
}

TEST(Transport, AnnulmentConditionsOfAChoice) {
  TFrontServer S("transport_conditions");
  TSeller U(S, "admin");
  const Variant Line = LineOf(U, false, 1, July7, 0, 0, 2, 0);
  auto A = U.Invoke(protTransport::AvoidConditions, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                                     Variant::Null(), 1, Variant::Null(), Variant::Null(), Variant::Null(),
                                                     Variant::Null(), Variant(Utf8ToWide(Document(Line))), Variant()});
  // The conditions are the last of the 13 values given, read at index 13 after the link data. Sums
  // are written with four decimals, so the texts searched for must have them too.
  const std::string Xml = VarToTextDef(A[13], "");
  EXPECT_NE(Xml.find("<PenaltySum>4750.0000</PenaltySum>"), std::string::npos) << Xml;  // half of 2 × 9500
  // 19000 is the full price of the choice: two one-way fares of 9500.
  EXPECT_NE(Xml.find("<PenaltySum>19000.0000</PenaltySum>"), std::string::npos) << Xml;
}

TEST(Transport, BookingNeedsTheRightToAddBooks) {
  TFrontServer S("transport_rights");
  TSeller Reader(S, "reader");
  // The login itself succeeds; the refusal comes at the request for the line. The right is
  // therefore checked before there is anything to book.
  const std::string Error = ServerErrorOf([&] { LineOf(Reader, false, 1, July7, 0, 0, 1, 0); });
  EXPECT_NE(Error.find("as_AccessDenied"), std::string::npos) << Error;
}

TEST(Transport, AQueuedBookingHoldsEveryTypeOrNone) {
  TFrontServer S("transport_queued");
  TSeller U(S, "admin");
  // The names are matched by position with the six values of the array sent beside them, so the
  // list and the array have to be changed together. The date is a TDateTime here, not the number
  // lowered by 2.
  const std::string Names = "@TouragencyTranspBlockId;@TranspQuotaId;@DepartureDate;@TransportClassId;@TouristTypeSeatQuantities;@UserKind";
  // Packs the list as 32-bit integers, three per tourist type: the type comes first and the number
  // of tourists last. {1, 0, 2, 2, 0, 1} is two of type 1 and one of type 2.
  auto Seats = [](std::initializer_list<int32_t> Triples) {
    const std::string B = Le32(Triples);
    return BufferToVarByteArray(B.data(), B.size());
  };
  struct Case {
    const char* Name;
    int32_t Quota;
    double Date;
    Variant Seats;
    int32_t Kind;
    int32_t Code;
    // The number of seats the case must add to the reservations table. It can be below the number
    // asked: of 6 business seats only the 4 within the quota are held, the others go by request.
    int32_t Held;
  } Cases[] = {
      {"two adults and a child without a seat", 1, July7, Seats({1, 0, 2, 2, 0, 1}), 0, 0, 2},
      {"more than the free seats", 1, July7, Seats({1, 0, 13}), 0, -6, 0},
      {"business beyond the quota by request", 3, July7, Seats({1, 0, 6}), 0, 0, 4},
      {"stop sale without the right", 1, 46614, Seats({1, 0, 1}), 0, -8, 0},
      {"stop sale with the right", 1, 46614, Seats({1, 0, 1}), 1, 0, 1},
      {"a day outside the quota", 1, 46800, Seats({1, 0, 1}), 0, -3, 0},
  };
  // The order of the cases matters. The first one leaves 2 of the 14 economy seats held, and only
  // because of that are the 13 seats of the second too many: 12 are left.
  for (const auto& C : Cases) {
    const int64_t Before = S.Server->Database().Query("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation").Rows[0][0].AsInt64();
    auto A = U.Invoke(protTransport::QueuedReserve,
                      {Variant(Names), VarArrayOf({Variant::Null(), C.Quota, Variant(C.Date), Variant::Null(), C.Seats, C.Kind}), Variant()});
    ASSERT_TRUE(VarIsArray(A[3])) << C.Name;
    TpulClientDataSet R;
    // The answer is an array of packets. The first is fetched by the array's own lower bound, not
    // by an assumed 0.
    R.SetData(VarArrayGet(A[3], {VarArrayLowBound(A[3], 1)}));
    R.Open();
    // Without rows the loop below would check nothing and still pass.
    ASSERT_GT(R.RecordCount(), 0) << C.Name;
    for (R.First(); !R.Eof(); R.Next()) {
      EXPECT_EQ(R.FieldByName("ErrorCode")->AsInteger(), C.Code) << C.Name;
      // A row has a reservation exactly when its code is 0. As the rows of a case all carry the
      // same code, either the whole request is held or none of it.
      EXPECT_EQ(R.FieldByName("TranspReservationId")->IsNull(), C.Code != 0) << C.Name;
    }
    const int64_t After = S.Server->Database().Query("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation").Rows[0][0].AsInt64();
    // The tourist without a seat has a row of its own but takes no seat of the quota.
    EXPECT_EQ(After - Before, C.Held) << C.Name;
  }
  // A damaged seat list or parameter list is refused.
  EXPECT_NE(ServerErrorOf([&] {
              // Two integers, 8 bytes, do not make up a whole entry of three, so the list is
              // refused instead of being read in part.
              U.Invoke(protTransport::QueuedReserve, {Variant(Names), VarArrayOf({Variant::Null(), 1, Variant(July7), Variant::Null(),
                                                                                  Seats({1, 0}), 0}),
                                                      Variant()});
            }),
            "");
  EXPECT_NE(ServerErrorOf([&] { U.Invoke(protTransport::QueuedReserve, {Variant("@X"), VarArrayOf({1}), Variant()}); }), "");
}

TEST(Transport, TheRemoteCheckFindsNothingRemote) {
  TFrontServer S("transport_remote");
  TSeller U(S, "admin");
  // The places here are those of the call without the link data. Invoke puts that in front, so
  // what is set as Args[19] is read back as A[20]. Unused inputs are Null, while the outputs are
  // set to an empty Variant().
  std::vector<Variant> Args(23, Variant::Null());
  Args[1] = 11, Args[2] = 7, Args[5] = 501, Args[6] = 1, Args[7] = Variant(July7), Args[17] = Variant(false);
  Args[19] = Variant(), Args[20] = Variant(), Args[21] = Variant(), Args[22] = Variant(true);
  auto A = U.Invoke(protTransport::RemoteCheck, Args);
  EXPECT_TRUE(A[20].IsNull());
  EXPECT_EQ(A[22].AsInteger(), 0);
}

// The remote check counts the remote quota's seats on each leg's day: a return day beyond the
// calendar is refused by its name (it overflowed the quota's day number), a day within it is counted.
TEST(Transport, TheRemoteCheckRefusesAReturnDayBeyondTheCalendarByItsName) {
  TFrontServer S("transport_remote_day");
  TSeller U(S, "admin");
  // One line: a seat of tourist type 1 on the Antalya charter (trip 504), whatever its fare's kind.
  std::string Lines;
  // Appends the lowest Bytes bytes of V, low byte first. The line below comes to 4 × 4 + 2 × 2 =
  // 20 bytes.
  auto Put = [&](uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) Lines.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
  };
  Put(1, 4), Put(504, 4), Put(1, 4), Put(1, 4), Put(0xFFFF, 2), Put(0xFFFF, 2);
  // Repeats the same check with nothing but the return day changed. The outbound leg stays on 30
  // June, a week before July7.
  auto Check = [&](const Variant& DateBack) {
    std::vector<Variant> Args(23, Variant::Null());
    Args[1] = 13, Args[2] = 11, Args[5] = 504, Args[6] = 1, Args[7] = Variant(TDateTime(July7 - 7)), Args[17] = Variant(true);
    // The return on the charter's remote quota 6.
    Args[9] = 6, Args[11] = 504, Args[12] = 1, Args[13] = DateBack;
    Args[18] = BufferToVarByteArray(Lines.data(), Lines.size());
    Args[19] = Variant(), Args[20] = Variant(), Args[21] = Variant(), Args[22] = Variant(true);
    return U.Invoke(protTransport::RemoteCheck, Args);
  };
  // A day within the calendar goes through first, which shows that the refusals below are due to
  // the day alone.
  const auto A = Check(Variant(TDateTime(July7)));
  EXPECT_TRUE(VarIsByteArray(A[20]));
  EXPECT_EQ(A[22].AsInteger(), 0);
  // 2958465 is 31.12.9999, so 2958466 is the first day outside. The two huge values don't fit an
  // integer at all, and converting them to one is undefined in C++, so the range has to be checked
  // on the double, before any cast.
  for (double Bad : {1e300, -1e300, 2958466.0})
    EXPECT_EQ(ServerErrorOf([&] { Check(Variant(Bad)); }), "Дата «DateBack» вне календаря (до 31.12.9999)") << Bad;
}

// The specified price of a trip is its carrier's fare of each remote quota that still has free seats
// (the Antalya charter's economy: 16 200); a trip without a remote quota has none (Null). The quota
// list given that price sells the remote quota at the carrier's fare, and not at all once its seats
// are gone, while the price told for it still stands.
TEST(Transport, TheSpecifiedPriceIsTheCarriersFareOfARemoteQuota) {
  TFrontServer S("transport_specified");
  TSeller U(S, "admin");
  // Returns the whole argument vector; the price is Args[16] of the call and so index 17 of the
  // result.
  auto Ask = [&](int32_t Trip, int32_t Arrival) {
    std::vector<Variant> Args(19, Variant::Null());
    Args[1] = 11, Args[2] = Arrival, Args[3] = Trip, Args[4] = Variant(TDateTime(July7)), Args[5] = 1, Args[12] = 1, Args[13] = 1;
    Args[16] = Variant(), Args[17] = Variant(), Args[18] = Variant(false);
    return U.Invoke(protTransport::SpecifiedPrice, Args);
  };
  // Null stands for a trip with no remote quota. That differs from a remote quota without free
  // seats, which gives a packet with no rows, as the end of this test shows.
  EXPECT_TRUE(Ask(501, 7)[17].IsNull());
  const Variant Price = Ask(504, 13)[17];
  ASSERT_TRUE(VarIsByteArray(Price));
  {
    TpulClientDataSet P;
    P.SetData(Price);
    P.Open();
    ASSERT_EQ(P.RecordCount(), 1);
    EXPECT_EQ(P.FieldByName("TranspQuotaId")->AsInteger(), 6);
    EXPECT_EQ(VarToCurrOrZero(P.FieldByName("Cost")->Value()), Currency::FromRaw(16200 * Currency::Scale));
    EXPECT_EQ(P.FieldByName("FreeSeats")->AsInteger(), 30);
  }
  // SpecifiedPrice goes as a blob in both uses, because Open picks the type by this name even when
  // the value is Null.
  auto List = [&](const Variant& Specified) {
    return U.Open("vko_TranspRsrvSeatQuota_QuotaPriceList_Around",
                  {{"DeparturePointId", 11}, {"ArrivalPointId", 13}, {"TripId", 504}, {"Date", Variant(July7)},
                   {"TransportClassId", 1}, {"SpecifiedPrice", Specified}});
  };
  struct Case {
    const char* Name;
    bool Told;
    int Rows;
    // In whole currency units; the comparison multiplies it by Currency::Scale to get the raw
    // value.
    int64_t Fare;
  } Cases[] = {{"no price told: the quota's fare", false, 1, 15500}, {"the carrier's fare", true, 1, 16200}};
  for (const Case& C : Cases) {
    auto L = List(C.Told ? Price : Variant::Null());
    ASSERT_EQ(L->RecordCount(), C.Rows) << C.Name;
    EXPECT_EQ(VarToCurrOrZero(L->FieldByName("SaleTariffValue")->Value()), Currency::FromRaw(C.Fare * Currency::Scale)) << C.Name;
  }
  // Every seat of the charter on the day is held: the carrier has nothing left.
  S.Server->Database().Execute(
      "INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName) "
      "VALUES (6, :d, 1, 30, 'other')",
      {{"d", Variant(July7)}});
  // Price was fetched while 30 seats were free and says so itself. The empty list shows that the
  // seats are counted anew when it is used and not taken from the packet.
  EXPECT_EQ(List(Price)->RecordCount(), 0);
  // Without a price the quota is still listed, although its seats are all held.
  EXPECT_EQ(List(Variant::Null())->RecordCount(), 1);
  {
    TpulClientDataSet P;
    P.SetData(Ask(504, 13)[17]);
    P.Open();
    EXPECT_EQ(P.RecordCount(), 0);
  }
  // A price that is not a packet of ours is refused with its reason.
  const std::string Junk = "not a packet";
  EXPECT_THROW(List(BufferToVarByteArray(Junk.data(), Junk.size())), std::exception);
}

TEST(Transport, OffersOfTheCacheSearch) {
  TFrontServer S("transport_cache");
  TSeller U(S, "admin");
  // Works in two steps, as a client does: CacheSearch returns a description of the search in
  // A[24], and the provider then loads the offers from that description. The dataset is built by
  // hand because its memo and boolean parameters are not among the types TSeller::Open chooses.
  auto Search = [&](bool RoundTrip, const Variant& Ages) {
    std::vector<Variant> Args = {Variant(false), Variant::Null(), Variant::Null(), 1, Variant::Null(), 11, Variant::Null(), 7,
                                 Variant::Null(), Variant(RoundTrip), Variant::Null(), Variant(July7),
                                 RoundTrip ? Variant(July14) : Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                 Variant::Null(), Variant::Null(), 12000, Ages, 1, 1, 1, Variant(), Variant()};
    auto A = U.Invoke(protTransport::CacheSearch, Args);
    EXPECT_FALSE(VarToTextDef(A[25], "").empty());
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = U.Link;
    D->SetAppServer(U.Client.Broker.GetServer());
    D->SetProviderName("vko_TranspCacheTable_Load");
    D->Params().CreateParam(ftMemo, "SearchParamsXML", ptInput).SetValue(A[24]);
    D->Params().CreateParam(ftBoolean, "AcceptNoPriceOffers", ptInput).SetValue(Variant(true));
    D->Params().CreateParam(ftBoolean, "AcceptStopSaled", ptInput).SetValue(Variant(false));
    D->Params().CreateParam(ftInteger, "CustomerKind", ptInput).SetValue(Variant(2));
    D->Open();
    return D;
  };
  // Ages can be sent as text separated by commas, or as packed integers as further down.
  const std::string AgesText = "35,33";
  auto R = Search(true, BufferToVarByteArray(AgesText.data(), AgesText.size()));
  ASSERT_EQ(R->RecordCount(), 1);
  auto Offers = Nested(*R, "Offers");
  // Economy and business there, each with economy and business back; two adults at round-trip fares.
  ASSERT_EQ(Offers->RecordCount(), 4);
  // The raw value is the sum times 10000: 340000000 is 34000, the cheapest of the four offers.
  EXPECT_EQ(R->FieldByName("MinCost")->AsCurrency().Value, Currency::FromRaw(340000000).Value);
  std::vector<int64_t> Costs;
  for (Offers->First(); !Offers->Eof(); Offers->Next()) {
    Costs.push_back(Offers->FieldByName("Cost")->AsCurrency().Value / Currency::Scale);
    EXPECT_EQ(Offers->FieldByName("BackTripId")->AsInteger(), 502);
  }
  // For two adults at round-trip fares of 8500 and 21000 a leg: both legs economy 2 × 17000 =
  // 34000, one leg of each class 2 × 29500 = 59000, both business 2 × 42000 = 84000. The offers
  // come in order of rising price.
  EXPECT_EQ(Costs, (std::vector<int64_t>{34000, 59000, 59000, 84000}));
  EXPECT_EQ(Nested(*R, "Trip")->RecordCount(), 4);
  EXPECT_EQ(Nested(*R, "BackTrip")->RecordCount(), 4);
  auto Tourists = Nested(*R, "Tourists");
  // The two adults share one row with Quantity 2, so the rows are counted by leg and not by
  // person: 4 offers × 2 legs = 8.
  EXPECT_EQ(Tourists->RecordCount(), 8);
  EXPECT_EQ(Tourists->FieldByName("Quantity")->AsInteger(), 2);
  // One way: the one-way fares, no return trip.
  auto One = Search(false, Variant::Null());
  auto OneOffers = Nested(*One, "Offers");
  ASSERT_EQ(OneOffers->RecordCount(), 2);
  EXPECT_TRUE(OneOffers->FieldByName("BackTripId")->IsNull());
  // No ages were sent, and the price is still that of two one-way fares: 2 × 9500.
  EXPECT_EQ(OneOffers->FieldByName("Cost")->AsCurrency().Value / Currency::Scale, 19000);
  // The availability view's packed ages (children's, then -1 for each adult): one adult and a
  // child of 7 at the adult fare; bytes that are no such list are refused.
  auto Packed = [](std::vector<int32_t> Ages) {
    std::string Bytes;
    for (int32_t A : Ages)
      for (int K = 0; K < 4; ++K) Bytes += static_cast<char>((static_cast<uint32_t>(A) >> (8 * K)) & 0xFF);
    return BufferToVarByteArray(Bytes.data(), Bytes.size());
  };
  auto Family = Search(false, Packed({7, -1, -1}));
  auto FamilyOffers = Nested(*Family, "Offers");
  ASSERT_EQ(FamilyOffers->RecordCount(), 2);
  // The three entries of the list are charged three full fares: 3 × 9500 = 28500.
  EXPECT_EQ(FamilyOffers->FieldByName("Cost")->AsCurrency().Value / Currency::Scale, 28500);
  // The first is 3 bytes long and so not a whole integer; the second is -2, which is neither an
  // age nor the mark of an adult. The lengths are given explicitly because the first text contains
  // zero bytes, at which a plain C string would end.
  for (const std::string& Bad : {std::string("\x07\x00\x00", 3), std::string("\xFE\xFF\xFF\xFF", 4)}) {
    std::vector<Variant> Args = {Variant(false), Variant::Null(), Variant::Null(), 1, Variant::Null(), 11, Variant::Null(), 7,
                                 Variant::Null(), Variant(false), Variant::Null(), Variant(July7), Variant::Null(),
                                 Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), 12000,
                                 BufferToVarByteArray(Bad.data(), Bad.size()), 1, 1, 1, Variant(), Variant()};
    EXPECT_NE(ServerErrorOf([&] { U.Invoke(protTransport::CacheSearch, Args); }), "") << Bad.size();
  }
  // A description that is not the server's is refused.
  EXPECT_NE(ServerErrorOf([&] {
              // Built by hand, since Search passes on the description the server has just returned
              // and leaves no room for another.
              TLinkedClientDataSet D;
              D.Link = U.Link;
              D.SetAppServer(U.Client.Broker.GetServer());
              D.SetProviderName("vko_TranspCacheTable_Load");
              D.Params().CreateParam(ftMemo, "SearchParamsXML", ptInput).SetValue(Variant("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"));
              D.Open();
            }),
            "");
}

TEST(Transport, CheapestPricesOfTheDaysAroundACacheSearch) {
  TFrontServer S("transport_dynamics");
  TSeller U(S, "agency");
  // Two adults from Moscow (11) to Sochi (7) on 24 July 2027, back on 27 July: the sale's seats go
  // out on 22 and 23 July and come back on 26 July.
  auto Load = [&](const std::string& Xml) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = U.Link;
    D->SetAppServer(U.Client.Broker.GetServer());
    D->SetProviderName("vko_TranspCacheTable_MinPrices_Load");
    D->Params().CreateParam(ftMemo, "SearchParams", ptInput).SetValue(Variant(Xml));
    D->Open();
    return D;
  };
  // The answer covers three days to each side of the dates asked: 46592 gives the outbound days
  // 46589 to 46595, and 46595 gives the return days 46592 to 46598.
  auto R = Load(R"(<TranspCacheSearch TransportTypeId="1" DeparturePointId="11" ArrivalPointId="7" IsRoundTrip="1" )"
                R"(BeginDate="46592" EndDate="46595" Adults="2" Children="0"/>)");
  ASSERT_EQ(R->RecordCount(), 1);
  EXPECT_EQ(R->FieldByName("CurrencyId")->AsInteger(), 1);
  auto Costs = [](TDataSet& D) {
    // The whole part of the moment is the day. A day without a price becomes -1, so it keeps its
    // place in the list and can't pass for a free trip.
    std::vector<std::pair<int32_t, int64_t>> Out;
    for (D.First(); !D.Eof(); D.Next())
      Out.push_back({static_cast<int32_t>(D.FieldByName("DepartureDateTime")->AsFloat()),
                     D.FieldByName("Cost")->IsNull() ? -1 : D.FieldByName("Cost")->AsCurrency().Value / Currency::Scale});
    return Out;
  };
  auto Trips = Nested(*R, "Trips");
  // Ordinary days cost 2 × 9500 = 19000, and the two days of the sale, 46590 and 46591, cost 2 ×
  // 7900 = 15800.
  EXPECT_EQ(Costs(*Trips), (std::vector<std::pair<int32_t, int64_t>>{{46589, 19000}, {46590, 15800}, {46591, 15800}, {46592, 19000},
                                                                     {46593, 19000}, {46594, 19000}, {46595, 19000}}));
  // Costs has left the set on its last row, whose own cost is 19000. MinCost still reads 15800, so
  // the minimum of the whole list is there on that row too.
  EXPECT_EQ(Trips->FieldByName("MinCost")->AsCurrency().Value / Currency::Scale, 15800);
  // The search is for the exact moment of departure, 09:00. 0.375 is three eighths and has an
  // exact binary form, so the comparison does not suffer from rounding.
  ASSERT_TRUE(Trips->Locate("DepartureDateTime", Variant(TDateTime(46590.375)), 0)) << "the trip's moment";
  EXPECT_EQ(Trips->FieldByName("TripNumbers")->AsString(), "SU1136");
  EXPECT_EQ(Trips->FieldByName("PlaceQuantity")->AsInteger(), 10);
  EXPECT_EQ(Trips->FieldByName("TravelTimeMinutes")->AsInteger(), 180);
  auto Back = Nested(*R, "BackTrips");
  // The return days start at 46592, so index 2 is 46594, 26 July, the sale day of the way back.
  EXPECT_EQ(Costs(*Back)[2], (std::pair<int32_t, int64_t>{46594, 15800}));
  EXPECT_EQ(Back->FieldByName("MinCost")->AsCurrency().Value / Currency::Scale, 15800);
  // Round trips: every pair of days whose return is not before the outbound day, at round-trip fares.
  auto Round = Nested(*R, "RoundTrip");
  // 7 × 7 = 49 pairs, less those whose return lies before the outbound day: 1 for 46593, 2 for
  // 46594 and 3 for 46595, which leaves 43.
  EXPECT_EQ(Round->RecordCount(), 43);
  EXPECT_EQ(Round->FieldByName("MinCost")->AsCurrency().Value / Currency::Scale, 28000);
  // Locates by both moments together: out at 09:00 on 22 July, back at 15:00 on 26 July. The pair
  // costs 28000, less than the two one-way sale prices added up, 2 × 15800 = 31600.
  ASSERT_TRUE(Round->Locate("DepartureDateTime;BackDepartureDateTime",
                            VarArrayOf({Variant(TDateTime(46590.375)), Variant(TDateTime(46594.625))}), 0));
  EXPECT_EQ(Round->FieldByName("Cost")->AsCurrency().Value / Currency::Scale, 28000);
  EXPECT_EQ(Round->FieldByName("BackTripNumbers")->AsString(), "SU1137");
  // One way: no return lists.
  auto One = Load(R"(<TranspCacheSearch TransportTypeId="1" DeparturePointId="11" ArrivalPointId="7" IsRoundTrip="0" )"
                  R"(BeginDate="46592" EndDate="46592" Adults="1" Children="0"/>)");
  EXPECT_EQ(Nested(*One, "Trips")->RecordCount(), 7);
  // For a one-way search the return lists are still part of the answer, but have no rows.
  EXPECT_EQ(Nested(*One, "BackTrips")->RecordCount(), 0);
  EXPECT_EQ(Nested(*One, "RoundTrip")->RecordCount(), 0);
  // A description that is not the server's is refused.
  EXPECT_NE(ServerErrorOf([&] { Load("<x/>"); }), "");
}

TEST(Transport, TheCancelOfABookReleasesTheSeatsItHandsBack) {
  TFrontServer S("transport_cancel");
  TSeller U(S, "admin");
  const int32_t Before = Free(U, July7, 1);
  auto A = Book(U, LineOf(U, false, 1, July7, 0, 0, 2, 0));
  ASSERT_EQ(A[14].AsInteger(), 0);
  TpulClientDataSet Packet;
  Packet.SetData(A[15]);
  auto Orders = Nested(Packet, "vko_TranspOrder");
  auto Reservations = Nested(*Orders, "vko_TranspOrderReservation");
  std::vector<Variant> Ids;
  for (Reservations->First(); !Reservations->Eof(); Reservations->Next())
    Ids.push_back(Reservations->FieldByName("TranspReservationId")->Value());
  // With an empty list the cancel would have nothing to release, and the checks below would say
  // nothing about rights.
  ASSERT_FALSE(Ids.empty());
  ASSERT_EQ(Free(U, July7, 1), Before - 2);
  // The cancel's values as the editor sends them: wrapped in the bag of the client's dataset.
  Variant Inner, Outer;
  // The reservation Ids sit second in an inner array, under a key of their own, and that bag is in
  // turn a value of the outer one. The server has to unpack both levels to find them.
  AddNamedValue(Inner, "{67747E25-FBCF-49B3-95E1-C8A913A78320}", VarArrayOf({Variant::Null(), VarArrayOf(Ids)}));
  AddNamedValue(Outer, "{A9DC5080-41F6-4023-A212-28365D7FB978}", Inner);
  // The sessions are filled in by hand and given straight to DataRequest, without a login, so that
  // the same request can be tried with different rights. Stranger gets a name and nothing else.
  TAppServerSession Stranger;
  Stranger.UserName = "stranger";
  TAppServerSession Admin;
  Admin.UserName = "admin";
  Admin.AllPrivileges = true;
  struct Case {
    const TAppServerSession* Session;
    int32_t Free;
  };
  // No session and a user who neither booked them nor is an employee release nothing.
  const Case Cases[] = {{nullptr, Before - 2}, {&Stranger, Before - 2}, {&Admin, Before}};
  for (const Case& C : Cases) {
    // Whether the server throws or quietly does nothing is left open here; the test is decided by
    // the count of free seats after the call.
    try {
      S.Server->DataRequest("vko_OrderBook_Edit", Outer, C.Session);
    } catch (const std::exception&) {
      // A session without the right to the books is refused before anything is released.
    }
    EXPECT_EQ(Free(U, July7, 1), C.Free) << (C.Session ? C.Session->UserName : std::string("none"));
  }
}
