// Which special conditions of hotel rooms apply to a row of the hotel search, and the icons of a cell.
#include <gtest/gtest.h>

#include <string>

#include "availability/vkoHotelActions.h"

namespace {

// 10.06.2027 and the days after it.
constexpr double June10 = 46548;

// Sets the category, type, contract and quota and leaves dates, length and overlapping at their
// defaults, so that a test adds just the condition it is about.
TvkoHotelAction Action(int32_t Type) {
  TvkoHotelAction A;
  A.RoomCategoryId = 11;
  A.ActionTypeId = Type;
  A.HotelContractId = 1;
  A.HotelQuotaId = 7;
  return A;
}

// The default contract 1 and quota 7 are those of Action, so an offer fails on them only when a
// case passes other values.
TvkoActionRow Offer(double Begin, double End, int32_t Nights, int32_t Contract = 1, int32_t Quota = 7) {
  TvkoActionRow R;
  R.HotelContractId = Contract;
  R.HotelQuotaId = Quota;
  R.BeginDate = Begin;
  R.EndDate = End;
  R.Duration = Nights;
  return R;
}

}  // namespace

TEST(HotelActions, AnActionFitsTheRowsOfItsContractQuotaStayAndLength) {
  TvkoHotelAction Long = Action(1);
  Long.VisitDuration = 7;
  TvkoHotelAction Overlapping = Action(2);
  Overlapping.Overlapping = true;
  Overlapping.BeginTripDate = June10;
  Overlapping.EndTripDate = June10 + 10;
  // A copy with the same trip period, June10 to June10 + 10, in which the flag alone differs. The
  // stay from day 8 to day 15 fits the overlapping action because it begins before day 10, and
  // fails this one because it ends after it.
  TvkoHotelAction Window = Overlapping;
  Window.Overlapping = false;
  TvkoHotelAction AnyQuota = Action(3);
  // An unset quota or contract puts no condition on the row. Here the contract stays set and must
  // still match.
  AnyQuota.HotelQuotaId.reset();
  TvkoHotelAction Anywhere = Action(4);
  Anywhere.HotelContractId.reset();
  Anywhere.HotelQuotaId.reset();
  // The four dates form two windows: the stay must begin within days 0 to 5 and end within days 7
  // to 30. A stay from day 2 to 9 meets both, one from 2 to 6 ends too early, and one from 6 to 13
  // begins too late.
  TvkoHotelAction EarlyBooking = Action(5);
  EarlyBooking.BeginTripDate = June10;
  EarlyBooking.BeginTripDateTill = June10 + 5;
  EarlyBooking.EndTripDateFrom = June10 + 7;
  EarlyBooking.EndTripDate = June10 + 30;
  // Left without contract, quota and stay. Conditions are checked only against what a row carries,
  // so even the action asking for seven nights fits it, whereas BoardRow below has a quota and can
  // fail on that.
  TvkoActionRow Category;
  TvkoActionRow BoardRow;
  BoardRow.HotelContractId = 1;
  BoardRow.HotelQuotaId = 8;
  // Action points to the local actions above, so they have to stay alive and unchanged until the
  // loop has run.
  struct Case {
    const char* What;
    const TvkoHotelAction* Action;
    TvkoActionRow Row;
    bool Fits;
  } Cases[] = {
      {"six nights are short of seven", &Long, Offer(June10, June10 + 6, 6), false},
      {"seven nights reach it", &Long, Offer(June10, June10 + 7, 7), true},
      {"a stay 18.06-25.06 overlaps 10.06-20.06", &Overlapping, Offer(June10 + 8, June10 + 15, 7), true},
      {"a stay after the period does not overlap", &Overlapping, Offer(June10 + 11, June10 + 18, 7), false},
      {"not overlapping: the end lies beyond the trip end", &Window, Offer(June10 + 8, June10 + 15, 7), false},
      {"not overlapping: within the trip period", &Window, Offer(June10 + 1, June10 + 8, 7), true},
      {"without dates: every offer of its contract and quota", &Long, Offer(June10 - 300, June10 + 400, 700), true},
      {"another quota of the contract", &Long, Offer(June10, June10 + 7, 7, 1, 8), false},
      {"another contract", &Long, Offer(June10, June10 + 7, 7, 2, 7), false},
      {"no quota: every quota of the contract", &AnyQuota, Offer(June10, June10 + 7, 7, 1, 8), true},
      {"no quota: not another contract", &AnyQuota, Offer(June10, June10 + 7, 7, 2, 8), false},
      {"no contract nor quota: any", &Anywhere, Offer(June10, June10 + 7, 7, 2, 9), true},
      {"a category row takes every action", &Long, Category, true},
      {"a board row of another quota", &Long, BoardRow, false},
      {"a board row without a stay: no length asked", &AnyQuota, BoardRow, true},
      {"begins in the window, ends in the window", &EarlyBooking, Offer(June10 + 2, June10 + 9, 7), true},
      {"ends before the end window opens", &EarlyBooking, Offer(June10 + 2, June10 + 6, 4), false},
      {"begins after the begin window", &EarlyBooking, Offer(June10 + 6, June10 + 13, 7), false},
      {"begins before the trip begin", &EarlyBooking, Offer(June10 - 1, June10 + 8, 9), false},
  };
  for (const Case& C : Cases) EXPECT_EQ(ActionFitsRow(*C.Action, C.Row), C.Fits) << C.What;
}

TEST(HotelActions, ACellShowsFourDistinctTypesOfItsCategory) {
  std::vector<TvkoHotelAction> Actions;
  // Type 5 comes twice to show that a repeat takes no second place. The distinct types in order of
  // appearance are 5, 1, 2, 3, 4; the result is cut after the fourth, so 4 is dropped, and it is
  // not sorted.
  for (int32_t Type : {5, 1, 5, 2, 3, 4}) Actions.push_back(Action(Type));
  TvkoHotelAction Other = Action(9);
  Other.RoomCategoryId = 13;
  // The action of category 13 is put in front, where it would take the first of the four places if
  // the category were checked after counting.
  Actions.insert(Actions.begin(), Other);
  EXPECT_EQ(FittingActionTypes(Actions, 11, Offer(June10, June10 + 7, 7)), (std::vector<int32_t>{5, 1, 2, 3}));
  EXPECT_EQ(FittingActionTypes(Actions, 13, Offer(June10, June10 + 7, 7)), std::vector<int32_t>{9});
  EXPECT_TRUE(FittingActionTypes(Actions, 12, Offer(June10, June10 + 7, 7)).empty());
}
