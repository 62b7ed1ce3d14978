// The order summary: reservation pictures, the prepayment that allows a voucher.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookAllOrder.h"
#include "orders/model/vkoOrderKinds.h"

namespace {
// Reads the picture number from the summary row the client currently stands on, so the book must
// be opened first. Each caller here builds one order, so no positioning is needed.
int32_t Images(TOrderBookFixture& B) { return B.Client(dfnAllOrder).FieldByName("Images")->AsInteger(); }
}  // namespace

// Both quantities decide the picture together: 0 and 2 give 0, the mixed pair 1 and 1 gives 1, and
// 2 and 0 give 2.
TEST(OrderSummary, AbodeReservationPictures) {
  struct TCase {
    int Quota, ByRequest, Expected;
  };
  for (const TCase C : {TCase{0, 2, 0}, TCase{1, 1, 1}, TCase{2, 0, 2}}) {
    TOrderBookFixture B;
    B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
    B.Row(B.Reservations(), {{"Id", V(1)}, {"RoomQuantity", V(C.Quota)}, {"RoomQuantityByRequest", V(C.ByRequest)}});
    B.Open();
    ASSERT_EQ(B.Client(dfnAllOrder).RecordCount(), 1);
    EXPECT_EQ(Images(B), C.Expected) << C.Quota << "/" << C.ByRequest;
  }
}

TEST(OrderSummary, ATicketNumberShowsTheTicket) {
  TOrderBookFixture B;
  B.Row(B.TranspOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  B.Row(B.Seats(), {{"Id", V(1)}, {"TranspOrderId", V(1)}, {"TouristId", V(1)}, {"IsReserved", V(0)},
                    {"TicketNumber", Variant(std::string("555-1234567890"))}});
  B.Open();
  // The seat's IsReserved is 0, yet the result is 3: the ticket number decides the picture ahead
  // of the reservation flag.
  EXPECT_EQ(Images(B), 3);
}

TEST(OrderSummary, ThePrepaymentThatAllowsTheVoucher) {
  // The limit is inclusive: 30 per cent of a total of 1000 is 300, so 300.0 allows the voucher and
  // 299.99 does not.
  for (const double Paid : {300.0, 299.99}) {
    TOrderBookFixture B({{"IssuePrepayPercent", Variant(30.0)}});
    B.Row(B.CustomOrders(), {{"Id", V(1)}, {"OrderNumber", V(4)}, {"IsConfirmed", Variant(true)}, {"IsAvoided", Variant(false)}});
    B.Row(B.Documents(), {{"Id", V(1)}, {"DocumentType", V(1)}, {"DocumentStatus", V(3)}, {"Total", Money(1000)},
                          {"PrepayValue", Money(Paid)}});
    B.Row(B.DocumentItems(), {{"Id", V(1)}, {"OrderNumber", V(4)}, {"CustomOrderId", V(1)}});
    B.Open();
    EXPECT_EQ(GetOrderPrepayState(B.Book(), V(4), Variant(30.0), false, Null()), Paid >= 300) << Paid;
    // No row carries order number 5, so the answer is false even in the pass where order 4 is paid
    // up.
    EXPECT_FALSE(GetOrderPrepayState(B.Book(), V(5), Variant(30.0), false, Null()));
  }
}

TEST(OrderSummary, AnAnnulledOrderNeverAllowsTheVoucher) {
  TOrderBookFixture B;
  B.Row(B.CustomOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"IsConfirmed", Variant(true)}, {"IsAvoided", Variant(true)}});
  B.Open();
  TpulCustomClientDataSet& All = B.Client(dfnAllOrder);
  // An annulled order keeps its row in the summary; the fields of that row are what refuse the
  // voucher.
  ASSERT_EQ(All.RecordCount(), 1);
  EXPECT_TRUE(VarToBoolOrFalse(All.FieldByName("IsAvoided")->Value()));
  EXPECT_FALSE(VarToBoolOrFalse(All.FieldByName("AllowPrintVoucher")->Value()));
  // The direct check must agree with the summary's field, although the order is confirmed.
  EXPECT_FALSE(CanPrintOrderVoucher(V(1), otCustom, false, false, B.Book()));
}
