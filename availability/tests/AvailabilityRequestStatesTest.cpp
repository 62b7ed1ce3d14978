// The marks of a request's orders between loading and saving, the lists a save sends, and the list
// view's summary texts.
#include <gtest/gtest.h>

#include <functional>

#include "availability/vkoAvailabilityRequestStates.h"
#include "runtime/pulVariants.h"

namespace {

// Orders 1 confirmed, 2 waiting, 3 annulled on the server.
const std::vector<TvkoRequestOrderState> Loaded = {{1, true, false, false}, {2, false, false, false}, {3, false, true, true}};

}  // namespace

// The lists to send are differences between the current marks and the state passed in. Right after
// loading, the marks equal that state, so all three lists are empty although order 1 is confirmed
// and order 3 annulled.
TEST(AvailabilityRequestStates, LoadingFillsTheListsAndASaveSendsOnlyWhatChanged) {
  TvkoRequestOrderStates S;
  S.Load(Loaded);
  EXPECT_TRUE(S.OrderStatesLoaded);
  EXPECT_EQ(S.AllOrders, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(S.ConfirmedOrders, (std::set<int32_t>{1}));
  EXPECT_EQ(S.AvoidedOrders, (std::set<int32_t>{3}));
  EXPECT_FALSE(S.AllOrdersAvoided);
  EXPECT_TRUE(S.OrdersToAnnul(Loaded).empty());
  EXPECT_TRUE(S.OrdersToConfirm(Loaded).empty());
  EXPECT_TRUE(S.OrdersToWithdraw(Loaded).empty());
  // Do changes the marks of a freshly loaded object, and the three lists hold the order ids
  // expected for the save.
  struct Case {
    const char* What;
    std::function<void(TvkoRequestOrderStates&)> Do;
    std::vector<int32_t> Annul, Confirm, Withdraw;
  };
  const Case Cases[] = {
      {"checking and unchecking a waiting order sends nothing",
       [](TvkoRequestOrderStates& T) { T.SetConfirmed(2, true), T.SetConfirmed(2, false); }, {}, {}, {}},
      {"unchecking a confirmed order withdraws it", [](TvkoRequestOrderStates& T) { T.SetConfirmed(1, false); }, {}, {}, {1}},
      {"checking a waiting order confirms it", [](TvkoRequestOrderStates& T) { T.SetConfirmed(2, true); }, {}, {2}, {}},
      {"an order annulled since loading is sent once", [](TvkoRequestOrderStates& T) { EXPECT_TRUE(T.Annul(2)); EXPECT_FALSE(T.Annul(2)); },
       {2}, {}, {}},
  };
  // Each case loads its own object, so marks set by one case cannot reach the next. All three
  // lists are compared every time, which also catches an order sent in the wrong list.
  for (const Case& C : Cases) {
    TvkoRequestOrderStates T;
    T.Load(Loaded);
    C.Do(T);
    EXPECT_EQ(T.OrdersToAnnul(Loaded), C.Annul) << C.What;
    EXPECT_EQ(T.OrdersToConfirm(Loaded), C.Confirm) << C.What;
    EXPECT_EQ(T.OrdersToWithdraw(Loaded), C.Withdraw) << C.What;
  }
  // A request without orders, and one whose orders are all annulled, may be deleted.
  TvkoRequestOrderStates Empty;
  // With no orders there is none left that is not annulled, so the flag is true for the empty list
  // as well.
  Empty.Load({});
  EXPECT_TRUE(Empty.AllOrdersAvoided);
  TvkoRequestOrderStates Annulled;
  Annulled.Load({{1, false, true, true}});
  EXPECT_TRUE(Annulled.AllOrdersAvoided);
}

// The result has three states. Null stands for no orders or for orders that disagree, and is
// distinct from false, which means that all orders agree on false.
TEST(AvailabilityRequestStates, ARequestShowsAMarkOnlyWhenAllItsOrdersAgree) {
  EXPECT_TRUE(RequestOrdersFlag({}).IsNull());
  EXPECT_TRUE(RequestOrdersFlag({true, false}).IsNull());
  EXPECT_TRUE(VarToBoolOrFalse(RequestOrdersFlag({true, true})));
  const Variant No = RequestOrdersFlag({false});
  // Null must be ruled out first, because VarToBoolOrFalse would turn it into false too and the
  // next check would pass for the wrong reason.
  ASSERT_FALSE(No.IsNull());
  EXPECT_FALSE(VarToBoolOrFalse(No));
}

TEST(AvailabilityRequestStates, HotelsAreJoinedUpToTheTenthOrder) {
  // An empty hotel name is skipped together with its separator, so no doubled semicolon appears
  // between the two names.
  EXPECT_EQ(JoinRequestHotels({"Морская звезда", "", "Old Town"}), "Морская звезда; Old Town");
  std::vector<std::string> Eleven;
  for (int I = 1; I <= 11; ++I) Eleven.push_back("H" + std::to_string(I));
  // The eleventh name is replaced by a single ellipsis after a comma. A twelfth changes nothing,
  // as the second check shows: the ellipsis is not repeated for each name left out.
  EXPECT_EQ(JoinRequestHotels(Eleven), "H1; H2; H3; H4; H5; H6; H7; H8; H9; H10, ...");
  Eleven.push_back("H12");
  EXPECT_EQ(JoinRequestHotels(Eleven), "H1; H2; H3; H4; H5; H6; H7; H8; H9; H10, ...");
}

TEST(AvailabilityRequestStates, AnOrderTextCountsItsRooms) {
  struct Case {
    int32_t Rooms;
    const char* Text;
  };
  // The counts 1, 2 and 5 pick the three Russian plural forms: номер, номера, номеров. The space
  // after the word belongs to the expected text.
  for (const Case& C : {Case{1, "Морская звезда, Сочи, 04.09.2027 - 11.09.2027, Стандарт DBL, 1 номер "},
                        Case{2, "Морская звезда, Сочи, 04.09.2027 - 11.09.2027, Стандарт DBL, 2 номера "},
                        Case{5, "Морская звезда, Сочи, 04.09.2027 - 11.09.2027, Стандарт DBL, 5 номеров "}})
    EXPECT_EQ(RequestOrderText("Морская звезда", "Сочи", "04.09.2027", "11.09.2027", "Стандарт DBL", C.Rooms), C.Text);
}

TEST(AvailabilityRequestStates, AnOfferPickedForARequestNamesItsRooms) {
  // This text differs from the order text in small ways that are compared exactly: the dates are
  // joined by a hyphen without spaces, and nothing follows the room word. The category and its
  // code arrive as two arguments and are joined by a space.
  EXPECT_EQ(RequestOfferText("Old Town", "Калининград", "10.09.2027", "15.09.2027", "Семейный", "FAM", 2),
            "Old Town, Калининград, 10.09.2027-15.09.2027, Семейный FAM, 2 номера");
  EXPECT_EQ(RequestOfferText("Old Town", "Калининград", "10.09.2027", "15.09.2027", "Семейный", "FAM", 1),
            "Old Town, Калининград, 10.09.2027-15.09.2027, Семейный FAM, 1 номер");
}
