// The remote booking of a transport order on the stand-in, over the socket front with real sessions:
// demo book 1533's Antalya flight is offered at the carrier's fare, withdrawn, offered again and
// booked by the book's save; business class has only a minimum fare; the refusals of other users,
// of orders that are not remote or are booked already, and of malformed requests.
#include <gtest/gtest.h>

#include <string>

#include "appserver/TranspRemoteBooking.h"
#include "appserver/TranspTickets.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

struct TBooker {
  TFrontClient Client;
  TrotLinkData Link;
  TBooker(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
  }
  // The book's data request with one pair; the answer's value under that key.
  Variant Ask(const char* Key, const Variant& Value) {
    Variant Inner = Variant::Null();
    AddNamedValue(Inner, Key, Value);
    const Variant Answer = Client.Broker.GetServer()->AS_DataRequest("vko_OrderBook_Edit", OwnerDataWithLink(Link, Inner));
    const Variant Wrapped = GetNamedValue(Answer, "{A9DC5080-41F6-4023-A212-28365D7FB978}");
    return GetNamedValue(VarIsArray(Wrapped) ? Wrapped : Answer, Key);
  }
  Variant Offer(int32_t DocNumber, int32_t Order, bool AtMinimumPrice) {
    return Ask(RemoteBookingKey, VarArrayOf({Variant(DocNumber), Variant(Order), Variant(AtMinimumPrice)}));
  }
};

std::string VariantText(const Variant& V) {
  if (!VarIsArray(V)) return VarToStr(V);
  std::string Out;
  for (int32_t I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I)
    Out += (Out.empty() ? "" : ", ") + VarToStr(VarArrayGet(V, {I}));
  return Out;
}

// The save of the book that takes the offer: its operation bits and the order number and token.
void TakeOffer(TAppServerDatabase& Db, int32_t Order, const std::string& Token) {
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 3 WHERE Id = 24");
  Variant Owner;
  AddNamedValue(Owner, RemoteBookingKey, VarArrayOf({Variant(Order), Variant(Token)}));
  ApplyRemoteBooking(Db, Variant(24), Owner);
}

}  // namespace

TEST(TranspRemoteBooking, AnOfferIsWithdrawnOrBookedByTheSave) {
  TFrontServer S("remote_booking");
  TAppServerDatabase& Db = S.Server->Database();
  TBooker Admin(S, "admin");
  // The two seats at the quota's 15 500 against the carrier's 16 200 each.
  EXPECT_EQ(VariantText(Admin.Offer(1533, 1, false)), "31000, 1, 32400, 1, RB-1533-1-1");
  Admin.Ask(RemoteBookingCancelKey, VarArrayOf({Variant(u"RB-1533-1-1"), Variant(1533), Variant(1)}));
  EXPECT_EQ(Db.Query("SELECT State FROM vko_remotetransporderoffer WHERE Token = 'RB-1533-1-1'").Rows.at(0).at(0).AsInt64(), 2);
  // A withdrawn offer books nothing.
  EXPECT_EQ(ServerErrorOf([&] { TakeOffer(Db, 1, "RB-1533-1-1"); }), "vko_MakeTranspReservation_Error");
  EXPECT_EQ(VariantText(Admin.Offer(1533, 1, false)), "31000, 1, 32400, 1, RB-1533-1-2");
  TakeOffer(Db, 1, "RB-1533-1-2");
  const auto Seats = Db.Query("SELECT ReservationNumber, IsReserved, Cost FROM vko_transporderseat WHERE TranspOrderId = 2401 ORDER BY Id");
  ASSERT_EQ(Seats.Rows.size(), 2u);
  for (const auto& R : Seats.Rows) {
    EXPECT_EQ(VarToStr(R[0]), "RB0002");
    EXPECT_EQ(R[1].AsInt64(), 1);
    EXPECT_DOUBLE_EQ(R[2].AsDouble(), 16200.0);
  }
  EXPECT_DOUBLE_EQ(Db.Query("SELECT Timelimit FROM vko_transporder WHERE Id = 2401").Rows.at(0).at(0).AsDouble(), 46617.25);
  EXPECT_TRUE(Db.Query("SELECT OrderBookOperation FROM vko_orderbook WHERE Id = 24").Rows.at(0).at(0).IsNull());
  // Taken once; the order booked there is not offered again.
  EXPECT_EQ(ServerErrorOf([&] { TakeOffer(Db, 1, "RB-1533-1-2"); }), "vko_MakeTranspReservation_Error");
  EXPECT_EQ(ServerErrorOf([&] { Admin.Offer(1533, 1, false); }), "vko_MakeTranspReservation_Error");
  // This carrier issues later: the issue numbers the seats and answers "PAID"; a download brings the files.
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 2 WHERE Id = 24");
  Variant Owner;
  AddNamedValue(Owner, TicketIssueKey, Variant(1));
  AddNamedValue(Owner, TicketDownloadKey, Variant(0));
  const Variant Issued = ApplyTicketOperations(Db, Variant(24), Owner);
  ASSERT_TRUE(VarIsArray(Issued));
  EXPECT_EQ(std::string(VarByteArrayBytes(VarArrayGet(Issued, {0}))), std::string("\x06\0\0\0RB0002", 10));
  EXPECT_EQ(VarToStr(VarArrayGet(Issued, {1})), "PAID");
  auto Count = [&](const char* Where) {
    return Db.Query(std::string("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId = 2401 AND ") + Where).Rows.at(0).at(0).AsInt64();
  };
  EXPECT_EQ(Count("TicketNumber = '555-1533-' || Id AND TicketData IS NULL"), 2);
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 8 WHERE Id = 24");
  Variant Download;
  AddNamedValue(Download, TicketIssueKey, Variant(0));
  AddNamedValue(Download, TicketDownloadKey, Variant(1));
  ApplyTicketOperations(Db, Variant(24), Download);
  EXPECT_EQ(Count("TicketFormat = 'TXT' AND TicketData IS NOT NULL"), 2);
  // Each is the book's electronic ticket of its seat.
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_eticket WHERE OrderBookId = 24 AND TicketNumber = '555-1533-' || Id "
                     "AND ReservationNumber = 'RB0002' AND Number = 'SU2136' AND TicketData IS NOT NULL")
                .Rows.at(0).at(0).AsInt64(),
            2);
  // The order goes: its seats' booking is released at the carrier, but not by a user who may not
  // change the book.
  const Variant Released = VarArrayOf({VarArrayOf({Variant(u"2"), Variant(u"RB0002")})});
  TBooker Agency(S, "agency");
  Agency.Ask(RemoteSeatsReleaseKey, Released);
  EXPECT_EQ(Db.Query("SELECT State FROM vko_remotetransporderoffer WHERE Token = 'RB-1533-1-2'").Rows.at(0).at(0).AsInt64(), 1);
  Admin.Ask(RemoteSeatsReleaseKey, Released);
  EXPECT_EQ(Db.Query("SELECT State FROM vko_remotetransporderoffer WHERE Token = 'RB-1533-1-2'").Rows.at(0).at(0).AsInt64(), 3);
}

TEST(TranspRemoteBooking, BusinessClassIsOfferedOnlyAtTheMinimumFare) {
  TFrontServer S("remote_booking_min");
  S.Server->Database().Execute("UPDATE vko_transporder SET TransportClassId = 2 WHERE Id = 2401");
  TBooker Admin(S, "admin");
  EXPECT_EQ(ServerErrorOf([&] { Admin.Offer(1533, 1, false); }), "vko_TranspProvider_FlightTariff_NotFound");
  EXPECT_EQ(VariantText(Admin.Offer(1533, 1, true)), "31000, 1, 59000, 1, RB-1533-1-1");
}

TEST(TranspRemoteBooking, Refusals) {
  TFrontServer S("remote_booking_refusals");
  TBooker Admin(S, "admin"), Agency(S, "agency"), Reader(S, "reader");
  struct Case {
    const char* Name;
    TBooker* User;
    Variant Request;
    const char* Error;
  } Cases[] = {
      {"an agency user, not the book's", &Agency, VarArrayOf({Variant(1533), Variant(1), Variant(false)}), "as_AccessDenied"},
      {"a reader", &Reader, VarArrayOf({Variant(1533), Variant(1), Variant(false)}), "as_AccessDenied"},
      {"an order booked there already", &Admin, VarArrayOf({Variant(2007), Variant(2), Variant(false)}),
       "vko_MakeTranspReservation_Error"},
      {"a remote carrier's order without its interaction", &Admin, VarArrayOf({Variant(1531), Variant(1), Variant(false)}),
       "vko_RemotingUndefined"},
      {"an order not remote", &Admin, VarArrayOf({Variant(1520), Variant(1), Variant(false)}), "vko_RemotingUndefined"},
      {"no such book", &Admin, VarArrayOf({Variant(99999), Variant(1), Variant(false)}), "vko_ReservationService_OrderBook_NotFound"},
      {"a number as text", &Admin, VarArrayOf({Variant(u"1533"), Variant(1), Variant(false)}), "vko_MakeTranspReservation_Error"},
      {"two elements", &Admin, VarArrayOf({Variant(1533), Variant(1)}), "vko_MakeTranspReservation_Error"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ServerErrorOf([&] { C.User->Ask(RemoteBookingKey, C.Request); }), C.Error) << C.Name;
  // Nothing was offered.
  EXPECT_EQ(S.Server->Database().Query("SELECT count(*) FROM vko_remotetransporderoffer").Rows.at(0).at(0).AsInt64(), 0);
}
