// The price dynamics dialog's choices without a screen: one-way and round trips exclude each other,
// a return before the outbound trip is dropped or blocked, row styles and the leg description.
#include <gtest/gtest.h>

#include "availability/vkoTranspPriceDynamics.h"

namespace {

using L = TvkoDynamicsList;
// Being a whole number, it lets an offset carry both parts: Day + 3.5 is noon three days later.
constexpr double Day = 46700;  // a departure day; moments add the time of day
Currency MoneyOf(int64_t Amount) { return Currency::FromInt(Amount); }

}  // namespace

// One selection lives through the whole table, so each row starts from what the row before left.
// Moving, adding or removing a step changes the expected values of those after it.
TEST(TranspPriceDynamics, ChoicesExcludeEachOther) {
  struct Step {
    L List;
    bool Checked;
    // Departure is the chosen row's own date, so a row of the Return list passes its return flight
    // here. Back is filled for round trips only and is 0 otherwise.
    double Departure, Back;
    int64_t Cost;
    // The selection afterwards and the lists to show again.
    double Outbound, Return;
    bool Round;
    // Two one-way choices add up: 100 out and 80 back give 180. Replacing the outbound with the 90
    // one also drops the return, which leaves 90 and not 170.
    int64_t Total;
    // The mask names the chosen list plus those that lost a choice. The Return row that ends a
    // round trip expects the Round and Return bits but not Outbound, as no one-way outbound was
    // chosen then.
    unsigned Refresh;
  };
  const double N = vkoNoTripDate;
  const Step Steps[] = {
      {L::Outbound, true, Day + 0.25, 0, 100, Day + 0.25, N, false, 100, vkoDynamicsOutboundBit},
      {L::Return, true, Day + 3.5, 0, 80, Day + 0.25, Day + 3.5, false, 180, vkoDynamicsReturnBit},
      // An outbound trip later than the return drops the return.
      {L::Outbound, true, Day + 4.25, 0, 90, Day + 4.25, N, false, 90, vkoDynamicsOutboundBit | vkoDynamicsReturnBit},
      {L::Return, true, Day + 5.5, 0, 70, Day + 4.25, Day + 5.5, false, 160, vkoDynamicsReturnBit},
      // A round trip drops both one-way choices; its own price is the total.
      {L::Round, true, Day + 1.25, Day + 6.5, 150, Day + 1.25, Day + 6.5, true, 150,
       vkoDynamicsOutboundBit | vkoDynamicsReturnBit | vkoDynamicsRoundBit},
      // A one-way choice drops the round trip.
      {L::Return, true, Day + 2.5, 0, 60, N, Day + 2.5, false, 60, vkoDynamicsRoundBit | vkoDynamicsReturnBit},
      {L::Return, false, Day + 2.5, 0, 60, N, N, false, 0, vkoDynamicsReturnBit},
      {L::Round, true, Day + 1.25, Day + 6.5, 150, Day + 1.25, Day + 6.5, true, 150, vkoDynamicsRoundBit},
      {L::Round, false, Day + 1.25, Day + 6.5, 150, N, N, false, 0, vkoDynamicsRoundBit},
  };
  TvkoPriceDynamicsSelection S;
  EXPECT_FALSE(S.HasSelection());
  int I = 0;
  for (const Step& T : Steps) {
    EXPECT_EQ(S.Choose(T.List, T.Checked, T.Departure, T.Back, MoneyOf(T.Cost)), T.Refresh) << "step " << I;
    EXPECT_EQ(S.OutboundDate, T.Outbound) << "step " << I;
    EXPECT_EQ(S.ReturnDate, T.Return) << "step " << I;
    EXPECT_EQ(S.RoundTripChosen, T.Round) << "step " << I;
    EXPECT_EQ(S.GetTotalCost().Value, MoneyOf(T.Total).Value) << "step " << I;
    // Either date alone counts as a selection, so the expectation is derived from the two dates
    // instead of a column of its own.
    EXPECT_EQ(S.HasSelection(), T.Outbound != N || T.Return != N) << "step " << I;
    ++I;
  }
}

TEST(TranspPriceDynamics, SelectedRowsAndKinds) {
  TvkoPriceDynamicsSelection S;
  S.Choose(L::Outbound, true, Day + 0.25, 0, MoneyOf(100));
  EXPECT_TRUE(S.IsOnlyOutboundSelected());
  EXPECT_TRUE(S.IsSelected(L::Outbound, Day + 0.25, 0));
  EXPECT_FALSE(S.IsSelected(L::Outbound, Day + 0.5, 0)) << "the exact moment";
  S.Choose(L::Return, true, Day + 2.5, 0, MoneyOf(50));
  EXPECT_TRUE(S.IsBothSelected());
  // Unchecking one direction keeps the other: the return at Day + 2.5 stays.
  S.Choose(L::Outbound, false, Day + 0.25, 0, MoneyOf(100));
  EXPECT_TRUE(S.IsOnlyReturnSelected());
  S.Choose(L::Round, true, Day + 0.25, Day + 2.5, MoneyOf(140));
  EXPECT_TRUE(S.IsSelected(L::Round, Day + 0.25, Day + 2.5));
  EXPECT_FALSE(S.IsSelected(L::Outbound, Day + 0.25, 0)) << "a round trip is no one-way choice";
  // A round trip fills both dates, so it counts as both directions although neither one-way list
  // has a selected row.
  EXPECT_TRUE(S.IsBothSelected());
}

TEST(TranspPriceDynamics, BlockedTrips) {
  struct Case {
    L List;
    // Inside the struct this name hides the constant Day; the initializers below stand outside it
    // and still use the constant.
    double Day;
    bool OutboundChosen, Round, Blocked;
  };
  // The time of day is there on purpose: the outbound at Day + 0.1 is earlier than this moment but
  // on the same day, and stays allowed. Blocking goes by whole days, unlike IsSelected, which
  // compares exact moments.
  const double Today = Day + 0.6;
  // A return on Day + 1 is blocked by a one-way outbound on Day + 2, but not by a round trip
  // leaving then, since choosing the return would drop that round trip. A round trip is held only
  // against today, whatever outbound is chosen.
  const Case Cases[] = {
      {L::Outbound, Day - 1, false, false, true},   {L::Outbound, Day + 0.1, false, false, false},
      {L::Return, Day + 1.5, true, false, true},    {L::Return, Day + 2.9, true, false, false},
      {L::Return, Day + 1.5, true, true, false},    {L::Return, Day + 1.5, false, false, false},
      {L::Round, Day - 0.5, false, false, true},     {L::Round, Day + 1.5, true, false, false},
  };
  for (const Case& C : Cases) {
    TvkoPriceDynamicsSelection S;
    // Round is tested first, so the row with both flags set gets the round trip alone.
    if (C.Round) S.Choose(L::Round, true, Day + 2.25, Day + 4.25, MoneyOf(1));
    else if (C.OutboundChosen) S.Choose(L::Outbound, true, Day + 2.25, 0, MoneyOf(1));
    EXPECT_EQ(S.IsTripBlocked(C.List, C.Day, Today), C.Blocked) << static_cast<int>(C.List) << " " << C.Day;
  }
}

TEST(TranspPriceDynamics, RowStylesHintsAndDescriptions) {
  using S = TvkoDynamicsRowStyle;
  const Variant Cheap(MoneyOf(100)), Dear(MoneyOf(120)), None = Variant::Null();
  // This call and the next two give the same cheapest price and clear one flag at a time, which
  // pins the precedence: blocked, then current offer, then cheapest.
  EXPECT_EQ(DynamicsRowStyle(true, true, Cheap, Cheap), S::Blocked);
  EXPECT_EQ(DynamicsRowStyle(false, true, Cheap, Cheap), S::CurrentOffer);
  EXPECT_EQ(DynamicsRowStyle(false, false, Cheap, Cheap), S::Cheapest);
  EXPECT_EQ(DynamicsRowStyle(false, false, Dear, Cheap), S::Plain);
  // Two nulls must not count as equal prices, or rows without a price would be marked cheapest.
  EXPECT_EQ(DynamicsRowStyle(false, false, None, None), S::Plain);
  EXPECT_EQ(DynamicsRowHint(S::Blocked), "Рейс не доступен для выбора. Дата рейса меньше даты отправления");
  EXPECT_EQ(DynamicsRowHint(S::CurrentOffer), "Рейс самого дешевого текущего предложения");
  EXPECT_EQ(DynamicsRowHint(S::Cheapest), "Самые дешевые рейсы");
  EXPECT_EQ(DynamicsRowHint(S::Plain), "");
  // The fifth text, the stops, is empty, so the first description has no "пересадка" part.
  TvkoDynamicsLegText Leg{"SU 1120", "Аэрофлот", "Москва - Сочи", "2 ч 30 мин", "", "Эконом", 12};
  EXPECT_EQ(DescribeTrip("Туда: ", Leg),
            "Туда: Рейс SU 1120, Аэрофлот, Москва - Сочи, время в пути: 2 ч 30 мин, Эконом, мест: 12");
  // An empty part goes together with its separator: no doubled comma may remain between the number
  // and the route.
  Leg.CarrierNames.clear();
  Leg.Stops = "Ростов 1 ч";
  EXPECT_EQ(DescribeTrip("", Leg), "Рейс SU 1120, Москва - Сочи, время в пути: 2 ч 30 мин, пересадка: Ростов 1 ч, Эконом, мест: 12");
}
