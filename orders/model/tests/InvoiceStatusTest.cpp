// Invoice states of orders and the status a save gives the book.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderInvoiceStatus.h"

// The two numberings differ, so a document status must not be used directly as an invoice status:
// 2 becomes 3 and 9 becomes 8. Null counts as 0.
TEST(InvoiceStatus, DocumentStatuses) {
  EXPECT_EQ(DocumentStatusToInvoiceStatus(V(4)), 0);
  EXPECT_EQ(DocumentStatusToInvoiceStatus(V(6)), 0);
  EXPECT_EQ(DocumentStatusToInvoiceStatus(V(2)), 3);
  EXPECT_EQ(DocumentStatusToInvoiceStatus(V(9)), 8);
  EXPECT_EQ(DocumentStatusToInvoiceStatus(Null()), 0);
}

TEST(InvoiceStatus, PostPaymentIsDueAfterTheLastDayBegan) {
  // A quarter of a day past midnight, 06:00 on 10 May. The 10th is already due at that hour, the
  // 11th is not, and a missing last day is due at once.
  const TDateTime Now = TDateTime(D(2024, 5, 10).AsDateTime().Value + 0.25);
  EXPECT_TRUE(IsPostPaymentDue(V(3), D(2024, 5, 9), Now));
  EXPECT_TRUE(IsPostPaymentDue(V(3), D(2024, 5, 10), Now));
  EXPECT_FALSE(IsPostPaymentDue(V(3), D(2024, 5, 11), Now));
  EXPECT_FALSE(IsPostPaymentDue(V(2), D(2024, 5, 9), Now));
  EXPECT_TRUE(IsPostPaymentDue(V(3), Null(), Now));
}

TEST(InvoiceStatus, ABookWithoutOrdersKeepsItsProgress) {
  // Without orders, 1 and 2 stay, 3 falls back to 2 and 5 returns to 1.
  for (const auto& [Previous, Expected] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {2, 2}, {5, 1}}) {
    TOrderBookFixture B({{"Status", V(Previous)}});
    B.Open();
    EXPECT_EQ(CalcOrderBookStatus(B.Book()), Expected) << Previous;
  }
}

TEST(InvoiceStatus, AnAnnulledBook) {
  for (const bool Penalty : {false, true}) {
    TOrderBookFixture B({{"Status", V(3)}});
    B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"SupplierId", V(50)}});
    B.Row(B.Rooms(), {{"Id", V(1)}, {"AbodeOrderId", V(1)}, {"IsAvoided", Variant(bool(true))}, {"IsConfirmed", Variant(bool(true))}});
    // The penalty invoice of 10 is the only difference between the two passes, and it alone moves
    // the result from 5 to 4.
    if (Penalty) B.Row(B.SupplierInvoices(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"IsPenalty", Variant(bool(true))}, {"Total", Money(10)}});
    B.Open();
    // The book must have taken over the annulment of its only room, otherwise the statuses below
    // would test a live book.
    ASSERT_TRUE(VarToBoolOrFalse(B.Book().FieldByName("IsAvoided")->Value()));
    TpulCustomClientDataSet& All = B.Client(dfnAllOrder);
    ASSERT_EQ(All.RecordCount(), 1);
    EXPECT_EQ(All.FieldByName("CustomerInvoiceStatus")->AsInteger(), 1);
    EXPECT_EQ(CalcOrderBookStatus(B.Book()), Penalty ? 4 : 5);
  }
}
