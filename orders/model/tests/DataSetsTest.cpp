// The book's dataset tree: getters by dataset field name, clones that leave the visible rows
// alone, and the book-wide order number.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"

TEST(OrderBookDataSets, TheTreeOpensWithAFrameForEveryNestedDataSet) {
  TOrderBookFixture B;
  B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(3)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}});
  B.Open();
  EXPECT_EQ(B.Book().FieldByName("DocNumber")->AsInteger(), 1520);
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  EXPECT_EQ(Orders.RecordCount(), 1);
  EXPECT_EQ(GetAbodeOrderDataSetOfFrame(B.BookFrame()), &Orders);
  EXPECT_EQ(GetAbodeOrderFrame(B.BookFrame()), B.Tree->GetAbodeOrderDataFrame());
  // Names compare without regard to case.
  EXPECT_EQ(GetTouristDataSet(B.Book()), &B.Client(dfnTourist));
  EXPECT_EQ(GetAbodeOrderRoomDataSet(Orders)->RecordCount(), 1);
  EXPECT_THROW(GetNestedDataSet(B.Book(), "vko_NoSuchTable"), EDatabaseError);
  EXPECT_THROW(GetNestedDataSet(B.Book(), "DocNumber"), EInvalidCast);
}

TEST(OrderBookDataSets, OrderDataSetsByType) {
  TOrderBookFixture B;
  B.Open();
  EXPECT_EQ(GetOrderDataSetByType(B.Book(), 104), &B.Client(dfnServiceOrder));
  EXPECT_EQ(GetOrderDataSetByType(B.Book(), 105), &B.Client(dfnCustomOrder));
  EXPECT_EQ(GetOrderDataSetByType(B.Book(), 100), nullptr);
  EXPECT_EQ(GetOrderDataSetByType(B.Book(), 106), nullptr);
  // An order without rooms: the place getter gives an empty dataset, no error.
  EXPECT_TRUE(GetAbodeOrderPlaceDataSet(B.Client(dfnAbodeOrder))->IsEmpty());
}

TEST(OrderBookDataSets, NextOrderNumberCountsEveryKindAndNeverRepeats) {
  struct TCase {
    std::vector<std::pair<int, Variant>> Orders;  // kind index, OrderNumber
    int32_t Expected;
  };
  const std::vector<TCase> Cases = {
      {{}, 1},
      {{{0, V(3)}, {2, V(7)}}, 8},
      // Custom orders count too: their numbers are never handed out again.
      {{{4, V(1)}, {4, V(2)}}, 3},
      {{{0, Null()}}, 1},
      {{{1, V(-5)}}, 1},
  };
  for (const auto& C : Cases) {
    TOrderBookFixture B;
    int32_t Id = 1;
    for (const auto& [Kind, Number] : C.Orders)
      B.Row(B.Nested({OrderKindDataSets[Kind].FieldName}), {{"Id", V(Id++)}, {"OrderNumber", Number}});
    B.Open();
    EXPECT_EQ(GetNextOrderNumber(B.Book()), C.Expected);
    EXPECT_EQ(B.Tree->GetNextOrderNumber(), C.Expected);
  }
}

TEST(OrderBookDataSets, AClonesOwnNestedDataSetsFollowItAndLeaveTheVisibleRowsAlone) {
  TOrderBookFixture B;
  for (int Order = 1; Order <= 2; ++Order) {
    B.Row(B.AbodeOrders(), {{"Id", V(Order)}, {"OrderNumber", V(Order)}});
    for (int Room = 1; Room <= Order; ++Room) B.Row(B.Rooms(), {{"Id", V(Order * 10 + Room)}, {"AbodeOrderId", V(Order)}});
  }
  B.Open();
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  Orders.First();
  {
    TvkoClone Clone(Orders);
    Clone->Last();
    EXPECT_EQ(GetAbodeOrderRoomDataSet(*Clone)->RecordCount(), 2);
    EXPECT_EQ(Orders.FieldByName("Id")->AsInteger(), 1);
  }
  EXPECT_EQ(GetAbodeOrderRoomDataSet(Orders)->RecordCount(), 1);
}

TEST(OrderBookDataSets, UpdateStatusOfRowsInsertedAndChangedInThisEdit) {
  TOrderBookFixture B;
  B.Row(B.TransferOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  B.Open();
  TpulCustomClientDataSet& Orders = B.Client(dfnTransferOrder);
  EXPECT_EQ(GetRecordUpdateStatus(Orders), usUnmodified);
  B.EditRow(dfnTransferOrder, {{"SupplierId", V(5)}});
  EXPECT_EQ(GetRecordUpdateStatus(Orders), usModified);
  EXPECT_TRUE(IsFieldChanged(Orders, "SupplierId"));
  EXPECT_FALSE(IsFieldChanged(Orders, "OrgId"));
  EXPECT_FALSE(IsFieldChanged(Orders, "NoSuchField"));
  B.NewRow(dfnTransferOrder, {{"Id", V(2)}, {"OrderNumber", V(2)}});
  EXPECT_EQ(GetRecordUpdateStatus(Orders), usInserted);
  EXPECT_TRUE(DataSetShowsChanges(Orders, true, false));
  EXPECT_FALSE(DataSetShowsChanges(Orders, false, true));
  B.DeleteRow(dfnTransferOrder);
  EXPECT_FALSE(DataSetShowsChanges(Orders, true, false));  // inserted, then deleted: no change left
  Orders.First();
  B.DeleteRow(dfnTransferOrder);
  EXPECT_TRUE(DataSetShowsChanges(Orders, false, true));
}

// Asking a master row's state leaves the rows below it where they stood: a packet's saved
// confirmation still reads, and the place being edited still posts.
TEST(OrderBookDataSets, AskingTheOrdersStateLeavesItsDetailsInPlace) {
  TOrderBookFixture B;
  B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}});
  B.Row(B.Places(), {{"Id", V(21)}, {"AbodeOrderRoomId", V(11)}, {"AbodeOrderId", V(1)}});
  B.Row(B.Packets(), {{"Id", V(31)}, {"AbodePacketId", V(5)}, {"IsConfirmed", Variant(true)}});
  B.Open();
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  TpulCustomDataFrame* Places = B.Tree->Frame(dfnAbodeOrderPlace);
  TpulCustomClientDataSet& Packets = B.Client(dfnAbodeOrderPacket);
  ASSERT_EQ(Packets.RecordCount(), 1);
  ASSERT_TRUE(Places->Edit());
  for (int Ask = 0; Ask < 2; ++Ask) {
    EXPECT_EQ(GetRecordUpdateStatus(Orders), usUnmodified);
    EXPECT_EQ(GetRecordUpdateStatus(B.Client(dfnAbodeOrderRoom)), usUnmodified);
    EXPECT_EQ(Packets.FieldByName("IsConfirmed")->OldValue(), Variant(true)) << Ask;
  }
  Places->GetDataSet()->FieldByName("TouristId")->SetValue(V(7));
  ASSERT_TRUE(Places->Apply());
  EXPECT_EQ(B.Client(dfnAbodeOrderPlace).FieldByName("TouristId")->AsInteger(), 7);
}

// A walk over a place's services reaches its end: the order's states, recomputed when the walk
// steps past the last service, walk the rooms and places and put every cursor back where it stood,
// past the end included (a cursor put back on the last row only never ends the walk).
TEST(OrderBookDataSets, AWalkOverAPlacesServicesEndsThoughTheOrdersStatesWalkTheRooms) {
  const struct {
    const char* Name;
    bool Annulled, Editing;
  } Cases[] = {{"as read", false, false}, {"annulled rows", true, false}, {"in an edit", true, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOrderBookFixture Book;
    Book.Row(Book.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
    Book.Row(Book.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}, {"IsConfirmed", Variant(true)}});
    Book.Row(Book.Places(), {{"Id", V(21)}, {"AbodeOrderRoomId", V(11)}, {"AbodeOrderId", V(1)}});
    Book.Row(Book.Packets(), {{"Id", V(31)}, {"AbodePacketId", V(5)}, {"IsConfirmed", Variant(true)}, {"IsAvoided", B(C.Annulled)}});
    for (int Id : {41, 42})
      Book.Row(Book.TouristServices(), {{"Id", V(Id)}, {"ServiceId", V(78)}, {"IsAvoided", B(C.Annulled && Id == 41)}});
    Book.Open();
    if (C.Editing) {
      ASSERT_TRUE(Book.BookFrame()->Edit());
    }
    TpulCustomClientDataSet& Services = Book.Client(dfnAbodeOrderTouristService);
    std::vector<int32_t> Seen;
    for (Services.First(); !Services.Eof() && Seen.size() < 10; Services.Next()) Seen.push_back(Services.FieldByName("Id")->AsInteger());
    EXPECT_EQ(Seen, (std::vector<int32_t>{41, 42}));
    EXPECT_TRUE(Services.Eof());
    // Past the end the cursor still shows the last service.
    EXPECT_EQ(Services.FieldByName("Id")->AsInteger(), 42);
  }
}

// A sent order's changes concern its supplier unless they are all on the list of those that do not:
// its date alone does not, its supplier's order number does.
TEST(OrderBookDataSets, OnlyChangesOffTheIgnoreListConcernTheSupplier) {
  for (const char* Kind : {dfnTransferOrder, dfnAbodeOrder}) {
    SCOPED_TRACE(Kind);
    TOrderBookFixture B;
    TpulClientDataSet& Rows = std::string(Kind) == dfnTransferOrder ? B.TransferOrders() : B.AbodeOrders();
    B.Row(Rows, {{"Id", V(1)}, {"OrderNumber", V(1)}, {"SentToSupplier", Variant(true)}, {"OrderDateTime", Variant(TDateTime(46360.5))}});
    B.Open();
    TpulCustomClientDataSet& Orders = B.Client(Kind);
    EXPECT_FALSE(HasSupplierRelevantChanges(Orders));
    B.EditRow(Kind, {{"OrderDateTime", Variant(TDateTime(46359.5))}});
    EXPECT_FALSE(HasSupplierRelevantChanges(Orders));
    B.EditRow(Kind, {{"SupplierOrderNumber", Variant("RE-1")}});
    EXPECT_TRUE(HasSupplierRelevantChanges(Orders));
  }
}
