// Transfer and service orders linked to an abode or transport order: too many tourists, tourists
// the main order lacks.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/tests/TestLookups.h"
#include "orders/model/vkoLinkedOrderCheckers.h"

namespace {

// Holds the same links twice: as rows of the book and as entries of Linked, which is what the
// checkers are given. Transfer and Service write both, so the two agree. Rows are added first and
// Open is called after them.
struct TLinkedBook : TOrderBookFixture {
  std::shared_ptr<TTestLookups> Lookups = std::make_shared<TTestLookups>();
  // Filled in the order of the calls, so Linked[0] is the first transfer or service order a test
  // adds.
  TvkoLinkedOrderList Linked;
  TLinkedBook() {
    auto& Transfers = Lookups->Make("Transfer", {"Id", "Individual:b"});
    TTestLookups::Add(Transfers, {V(1), B(false)});
    TTestLookups::Add(Transfers, {V(2), B(true)});
  }
  // An abode order with one room and a place per tourist.
  void Abode(int32_t Id, const std::vector<int32_t>& Tourists) {
    // Child identifiers are derived from the order's: Abode(1, {1, 2}) makes room 10 with places
    // 101 and 102, and Abode(2, ...) starts from room 20 and place 201, so the orders do not
    // collide.
    Row(AbodeOrders(), {{"Id", V(Id)}, {"OrderNumber", V(Id)}});
    Row(Rooms(), {{"Id", V(Id * 10)}, {"AbodeOrderId", V(Id)}});
    int32_t PlaceId = Id * 100;
    for (int32_t T : Tourists)
      Row(Places(), {{"Id", V(++PlaceId)}, {"AbodeOrderRoomId", V(Id * 10)}, {"AbodeOrderId", V(Id)}, {"TouristId", V(T)}});
  }
  // A transfer order departing from the abode order's hotel stay and arriving at a port.
  void Transfer(int32_t Id, int32_t AbodeId, int32_t TransferId, int32_t PortId, const std::vector<int32_t>& Tourists,
                const std::vector<int32_t>& Annulled = {}) {
    // Only the departure side names an abode order; the other end is a port, which matters for the
    // grouping of transfers.
    Row(TransferOrders(), {{"Id", V(Id)}, {"OrderNumber", V(Id)}, {"TransferId", V(TransferId)}, {"ArrivalPortId", V(PortId)},
                           {"LinkedDepartureAbodeOrderId", V(AbodeId)}});
    int32_t RowId = Id * 100;
    for (int32_t T : Tourists)
      Row(TransferTourists(), {{"Id", V(++RowId)}, {"TouristId", V(T)},
                               {"IsAvoided", B(std::count(Annulled.begin(), Annulled.end(), T) > 0)}});
    // The third field is the abode order of the departure side and the last one the transfer, by
    // which the checker can find out whether it is individual.
    Linked.push_back({V(Id), V(Id), V(AbodeId), Null(), Null(), Null(), V(TransferId)});
  }
  // A service order has no transfer, so the last field of its entry stays Null.
  void Service(int32_t Id, int32_t AbodeId, int32_t ServiceId, const std::vector<int32_t>& Tourists) {
    Row(ServiceOrders(), {{"Id", V(Id)}, {"OrderNumber", V(Id)}, {"LinkedDepartureAbodeOrderId", V(AbodeId)}});
    Row(Services(), {{"Id", V(Id * 100)}, {"ServiceId", V(ServiceId)}});
    int32_t RowId = Id * 100;
    for (int32_t T : Tourists) Row(ServiceTourists(), {{"Id", V(++RowId)}, {"TouristId", V(T)}});
    Linked.push_back({V(Id), V(Id), V(AbodeId), Null(), Null(), Null(), Null()});
  }
  // Returns the verdict and the code together, so that one comparison covers both: 0 stands for
  // too many tourists, 1 for a tourist the main order lacks, -1 for no finding.
  template <class C>
  std::pair<bool, int32_t> Check(const TvkoMainOrderId& Main) {
    C Checker(Tree, Lookups);
    // Starts from a value that no test expects, so a checker that left the code unset would be
    // noticed.
    int32_t Code = 7;
    const bool Result = Checker.Check(Linked, Main, Code);
    return {Result, Code};
  }
};

const TvkoMainOrderId Abode1{Variant(1), Variant::Null()};

}  // namespace

TEST(LinkedOrders, MoreTouristsThanTheMainOrderHas) {
  TLinkedBook B;
  B.Abode(1, {1, 2});
  // Tourist 3 is also missing from the abode order, yet the expected code is 0: too many tourists
  // is reported ahead of a foreign one.
  B.Transfer(5, 1, 1, 30, {1, 2, 3});
  B.Open();
  EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(true, 0));
}

TEST(LinkedOrders, GroupTransfersToOnePortCountTogetherAndIndividualOnesDoNot) {
  {
    TLinkedBook B;
    B.Abode(1, {1, 2, 3});
    B.Transfer(5, 1, 1, 30, {1, 2});
    // The sums are of places, not of distinct people: 2 + 2 = 4 exceeds 3, although tourist 2 is
    // in both transfers and only three different tourists travel.
    B.Transfer(6, 1, 1, 30, {2, 3});
    B.Open();
    EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(true, 0));
  }
  {
    TLinkedBook B;
    B.Abode(1, {1, 2, 3});
    B.Transfer(5, 1, 1, 30, {1, 2});
    // With this one individual, each transfer is compared alone, 2 against 3, and nothing is
    // found.
    B.Transfer(6, 1, 2, 30, {2, 3});  // individual
    B.Open();
    EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(false, -1));
  }
  {
    TLinkedBook B;  // another port: no related order
    B.Abode(1, {1, 2, 3});
    B.Transfer(5, 1, 1, 30, {1, 2});
    B.Transfer(6, 1, 1, 31, {2, 3});
    B.Open();
    EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(false, -1));
  }
}

TEST(LinkedOrders, ATouristTheMainOrderLacks) {
  TLinkedBook B;
  B.Abode(1, {1, 2});
  // One tourist against two passes the count, which leaves the foreign tourist as the only
  // possible finding.
  B.Service(7, 1, 70, {4});
  B.Open();
  EXPECT_EQ(B.Check<TvkoLinkedServiceOrderDataChecker>(Abode1), std::make_pair(true, 1));
  TvkoLinkedServiceOrderDataChecker Checker(B.Tree, B.Lookups);
  EXPECT_TRUE(Checker.HasForeignTourists(B.Linked[0]));
}

TEST(LinkedOrders, ServiceOrdersWithACommonServiceCountTogether) {
  TLinkedBook B;
  B.Abode(1, {1, 2, 3});
  B.Service(7, 1, 70, {1, 2});
  B.Service(8, 1, 70, {2, 3});
  B.Open();
  EXPECT_EQ(B.Check<TvkoLinkedServiceOrderDataChecker>(Abode1), std::make_pair(true, 0));
  TvkoLinkedServiceOrderDataChecker Checker(B.Tree, B.Lookups);
  // The finding above comes from the count alone: 1 and 2 both belong to the abode order.
  EXPECT_FALSE(Checker.HasForeignTourists(B.Linked[0]));
}

TEST(LinkedOrders, AnnulledTouristsAddNothing) {
  TLinkedBook B;
  B.Abode(1, {1, 2});
  // Without tourist 3 there are two against two. The annulled tourist is not reported as foreign
  // either, or the code would be 1.
  B.Transfer(5, 1, 1, 30, {1, 2, 3}, {3});
  B.Open();
  EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(false, -1));
}

TEST(LinkedOrders, OrdersLinkedElsewhereAreNotAsked) {
  TLinkedBook B;
  B.Abode(1, {1});
  B.Abode(2, {2});
  // Three tourists against the one of abode order 2 is a finding, but only when that order is the
  // one asked about.
  B.Transfer(5, 2, 1, 30, {2, 3, 4});
  B.Open();
  EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>(Abode1), std::make_pair(false, -1));
  EXPECT_EQ(B.Check<TvkoLinkedTransferOrderDataChecker>((TvkoMainOrderId{V(2), Null()})), std::make_pair(true, 0));
}

TEST(LinkedOrders, TheSidesOfALinkedOrder) {
  TLinkedBook B;
  B.Abode(1, {1, 2});
  B.Abode(2, {2, 3});
  B.Transfer(5, 1, 1, 30, {1});
  B.Open();
  // Linked at both ends, so only tourists present in both stays count: {1, 2} and {2, 3} share
  // just 2. With the arrival side alone, the whole of {2, 3} is taken.
  TvkoLinkedOrder Both{V(5), V(5), V(1), Null(), V(2), Null(), V(1)};
  TvkoTouristIdSet Tourists;
  GetLinkedOrderTourists(Both, *B.Tree, Tourists);
  EXPECT_EQ(Tourists, (TvkoTouristIdSet{2}));
  TvkoLinkedOrder Arrival{V(5), V(5), Null(), Null(), V(2), Null(), V(1)};
  GetLinkedOrderTourists(Arrival, *B.Tree, Tourists);
  EXPECT_EQ(Tourists, (TvkoTouristIdSet{2, 3}));
  EXPECT_TRUE(VarSameValues(GetLinkedAbodeOrderId(Arrival), V(2)));
  TvkoLinkedTransferOrderDataChecker Checker(B.Tree, B.Lookups);
  EXPECT_TRUE(Checker.HasForeignTourists(Both));  // tourist 1 is not on both sides
  // The same transfer with its departure link only: tourist 1 is in abode order 1, so nobody is
  // foreign.
  EXPECT_FALSE(Checker.HasForeignTourists(B.Linked[0]));
  // The main order may be given by its second identifier instead; it matches here on the arrival
  // side while the abode identifiers are Null.
  EXPECT_TRUE(IsLinkedToMainOrder(TvkoMainOrderId{Null(), V(9)},
                                  TvkoLinkedOrder{V(5), V(5), Null(), Null(), Null(), V(9), Null()}));
}

TEST(LinkedOrders, AServiceOrdersHotelStay) {
  struct Case {
    Variant Linked, Departure;
    // 0 stands for no stay, matching VarToIntOrZero, which turns a Null identifier into 0.
    int32_t Stay;
  };
  const std::vector<Case> Cases = {
      {V(4), Null(), 4},    // the service order's own field
      {Null(), V(6), 6},    // a row stored under the former column
      {V(4), V(6), 4},      // its own field first
      {Null(), Null(), 0},  // no stay
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B;
    B.Row(B.ServiceOrders(),
          {{"Id", V(1)}, {"OrderNumber", V(1)}, {"LinkedAbodeOrderId", C.Linked}, {"LinkedDepartureAbodeOrderId", C.Departure}});
    B.Open();
    TDataSet& Order = B.Client(dfnServiceOrder);
    EXPECT_EQ(VarToIntOrZero(GetServiceOrderStayId(Order)), C.Stay) << VarToStr(C.Linked) << "/" << VarToStr(C.Departure);
    // Both functions must follow the same choice of column, so a stay found under either one also
    // counts as a link.
    EXPECT_EQ(HasLinkedAbodeOrder(Order), C.Stay != 0) << VarToStr(C.Linked) << "/" << VarToStr(C.Departure);
  }
}
