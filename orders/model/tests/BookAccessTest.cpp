// What the opened book answers through its access interfaces.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookIntf.h"

TEST(OrderBookAccess, TheCustomerAndTheStatus) {
  {
    TOrderBookFixture B;
    B.Open();
    EXPECT_TRUE(B.Tree->IsCustomerEmpty());
    EXPECT_FALSE(B.Tree->IsStatusBeyondFirst());
    // Numbering starts at 1 in a book that has no orders.
    EXPECT_EQ(B.Tree->GetNextOrderNumber(), 1);
  }
  TOrderBookFixture B({{"TouragencyId", V(7)}, {"Status", V(3)}});
  B.Open();
  EXPECT_FALSE(B.Tree->IsCustomerEmpty());
  EXPECT_TRUE(B.Tree->IsStatusBeyondFirst());
  // A status changed from 1 and not saved yet: the stored value counts.
  TOrderBookFixture New({{"Status", V(1)}});
  New.Open();
  ASSERT_TRUE(New.BookFrame()->Edit());
  // The field now reads 3 but the row is not posted, so a check on the current value would wrongly
  // answer true.
  New.Book().FieldByName("Status")->SetValue(V(3));
  EXPECT_FALSE(New.Tree->IsStatusBeyondFirst());
}

TEST(OrderBookAccess, FramesByKindAndHistory) {
  TOrderBookFixture B;
  B.Open();
  // A kind without a frame gives a null pointer and does not raise, so a caller has to test the
  // result.
  for (int32_t Kind : {0, 1, 7, 100}) EXPECT_EQ(B.Tree->GetOrderKindDataFrame(Kind), nullptr) << Kind;
  EXPECT_EQ(B.Tree->GetOrderKindDataFrame(2), B.Tree->GetAbodeOrderDataFrame());
  EXPECT_EQ(B.Tree->GetOrderKindDataFrame(6), B.Tree->GetCustomOrderDataFrame());
  EXPECT_FALSE(B.Tree->NeedHistoryLog(B.Tree->Frame(dfnAbodeOrderReservation)));
  EXPECT_FALSE(B.Tree->NeedHistoryLog(B.Tree->Frame(dfnTranspOrderReservation)));
  EXPECT_TRUE(B.Tree->NeedHistoryLog(B.Tree->GetAbodeOrderDataFrame()));
  EXPECT_EQ(B.Tree->GetOrderInvoiceState(42), 2);
  // The interfaces are found on the book, and a missing one raises.
  std::shared_ptr<IInterface> Book = B.Tree;
  // The cast comes before the comparison because an interface base can lie at another address than
  // the tree object itself.
  EXPECT_EQ(GetOrderBookDataFrameAccess(Book).get(), static_cast<IvkoOrderBookDataFrameAccess*>(B.Tree.get()));
  EXPECT_NE(GetOrderBookHotelSet(Book), nullptr);
  EXPECT_ANY_THROW(GetOrderBookInterchange(Book));
  EXPECT_ANY_THROW(AsCDSLookup(nullptr));
}

TEST(OrderBookAccess, ATouristNamedByAnyRowCannotBeDeleted) {
  TOrderBookFixture B;
  for (int32_t Order = 1; Order <= 2; ++Order) {
    B.Row(B.AbodeOrders(), {{"Id", V(Order)}, {"OrderNumber", V(Order)}});
    // Order 1 gets a live room with tourist 11, order 2 an annulled room with tourist 12.
    B.Row(B.Rooms(), {{"Id", V(Order)}, {"AbodeOrderId", V(Order)}, {"IsAvoided", Variant(Order == 2)}});
    B.Row(B.Places(), {{"Id", V(Order)}, {"AbodeOrderRoomId", V(Order)}, {"TouristId", V(10 + Order)}});
  }
  B.Row(B.TransferOrders(), {{"Id", V(1)}, {"OrderNumber", V(3)}});
  B.Row(B.TransferTourists(), {{"Id", V(1)}, {"TouristId", V(20)}, {"IsAvoided", Variant(true)}});
  B.Open();
  // Puts the book on order 1, so tourist 12 is found only if the check looks beyond the details of
  // the current order.
  B.Client(dfnAbodeOrder).First();
  EXPECT_FALSE(B.Tree->CanDeleteTourist(11));
  EXPECT_FALSE(B.Tree->CanDeleteTourist(12));  // in the other order's annulled room
  EXPECT_FALSE(B.Tree->CanDeleteTourist(20));  // an annulled transfer tourist
  // No row names tourist 30, which shows that the refusals above come from the rows and are not a
  // blanket answer.
  EXPECT_TRUE(B.Tree->CanDeleteTourist(30));
}

TEST(OrderBookAccess, TheBookReferenceReportsAClosedBook) {
  TvkoBookRef<IvkoOrderBookDataFrameAccess> Ref;
  EXPECT_FALSE(Ref.Assigned());
  EXPECT_THROW(Ref.Get(), EvkoOrderBookClosed);
  {
    TOrderBookFixture B;
    // The reference does not keep the book alive: when the fixture leaves this scope, Assigned
    // turns false and Get raises again, just as before the first Reset.
    Ref.Reset(B.Tree);
    EXPECT_TRUE(Ref.Assigned());
    EXPECT_EQ(Ref.Get().get(), static_cast<IvkoOrderBookDataFrameAccess*>(B.Tree.get()));
  }
  EXPECT_FALSE(Ref.Assigned());
  try {
    Ref.Get();
    FAIL();
  } catch (const EvkoOrderBookClosed& E) {
    EXPECT_STREQ(E.what(), "Заявка закрыта");
  }
}
