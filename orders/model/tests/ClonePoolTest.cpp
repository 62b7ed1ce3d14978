// Clones kept by a pool and handed out again show what new clones would: the source's current
// record, the details of the record the masters stand on now, the source's filter.
#include "orders/model/tests/OrderBookFixture.h"

namespace {

void TwoOrders(TOrderBookFixture& B) {
  for (int32_t Order = 1; Order <= 2; ++Order) {
    B.Row(B.AbodeOrders(), {{"Id", V(Order)}, {"OrderNumber", V(Order)}});
    for (int32_t Room = 1; Room <= Order; ++Room)
      B.Row(B.Rooms(), {{"Id", V(Order * 10 + Room)}, {"AbodeOrderId", V(Order)}});
  }
  B.Open();
}

int32_t IdOf(TDataSet& D) { return VarToIntOrZero(D.FieldByName("Id")->Value()); }

}  // namespace

TEST(ClonePool, AKeptCloneStandsWhereANewOneWould) {
  TOrderBookFixture B;
  TwoOrders(B);
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  TvkoClonePool Pool;
  TgarClientDataSet* First = nullptr;
  Orders.First();
  {
    TvkoClone Clone(Orders);
    First = static_cast<TgarClientDataSet*>(Clone.get());
    EXPECT_EQ(IdOf(*Clone), 1);
    Clone->Last();
  }
  Orders.Last();
  {
    TvkoClone Clone(Orders);
    EXPECT_EQ(Clone.get(), First);  // the kept one
    EXPECT_EQ(IdOf(*Clone), 2);
    // Its nested datasets follow it as those of a new clone would.
    EXPECT_EQ(GetAbodeOrderRoomDataSet(*Clone)->RecordCount(), 2);
    Clone->First();
    EXPECT_EQ(GetAbodeOrderRoomDataSet(*Clone)->RecordCount(), 1);
  }
  EXPECT_EQ(IdOf(Orders), 2);  // the source never moves
}

TEST(ClonePool, ACloneOfDetailsShowsTheDetailsOfTheMastersRecordNow) {
  TOrderBookFixture B;
  TwoOrders(B);
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  TpulCustomClientDataSet& Rooms = B.Client(dfnAbodeOrderRoom);
  TvkoClonePool Pool;
  Orders.First();
  {
    TvkoClone Clone(Rooms);
    EXPECT_EQ(Clone->RecordCount(), 1);
  }
  Orders.Last();
  {
    TvkoClone Clone(Rooms);
    EXPECT_EQ(Clone->RecordCount(), 2);
    EXPECT_EQ(IdOf(*Clone), 21);
  }
}

TEST(ClonePool, AFilteredCloneIsNotHandedOutAgain) {
  TOrderBookFixture B;
  TwoOrders(B);
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  TvkoClonePool Pool;
  {
    TvkoClone Clone(Orders);
    Clone->SetFilter("Id = 2");
    Clone->SetFiltered(true);
    EXPECT_EQ(Clone->RecordCount(), 1);
  }
  TvkoClone Clone(Orders);
  EXPECT_FALSE(Clone->Filtered());
  EXPECT_EQ(Clone->RecordCount(), 2);
}
