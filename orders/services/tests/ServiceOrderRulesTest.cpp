#include <gtest/gtest.h>

#include "orders/services/vkoServiceOrderRules.h"

namespace {
constexpr double D0 = 46539;
constexpr double At(int Day, int H, int M) { return D0 + Day + (H * 60 + M) / 1440.0; }
}  // namespace

TEST(ServiceOrderRules, AmountMaximumByMethod) {
  struct Case {
    int32_t Method;
    double LineBegin, LineEnd, OrderBegin, OrderEnd;
    int32_t Max;
  };
  const Case Cases[] = {
      // Hours: two days less 10:30 (11 hours) at the begin and 24 - 18 at the end.
      {4, At(0, 0, 0), At(1, 0, 0), At(0, 10, 30), At(1, 18, 45), 48 - 11 - 6},
      // Minutes: both ends to the minute (the end's minutes count like the begin's).
      {5, At(0, 0, 0), At(1, 0, 0), At(0, 10, 30), At(1, 18, 45), 2880 - 630 - (1440 - 1125)},
      {5, At(1, 0, 0), At(1, 0, 0), At(0, 10, 30), At(2, 18, 45), 1440},
      {6, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), 24},
      {7, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), 1440},
      {1, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), INT32_MAX},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ServiceLineAmountMaximum(C.Method, C.LineBegin, C.LineEnd, C.OrderBegin, C.OrderEnd), C.Max) << C.Method;
}

TvkoServiceTouristRow Row(bool Avoided, int32_t Type) {
  TvkoServiceTouristRow R;
  R.IsAvoided = Avoided;
  R.TouristTypeId = Type;
  return R;
}

TEST(ServiceOrderRules, RemoveTouristsStopsAtTheFirstRow) {
  const TvkoServiceTouristRow R = Row(false, 1);
  struct Case {
    const char* Name;
    std::vector<TvkoServiceTouristRow> Rows;
    int32_t Count, Quantity, NoSeat;
    std::vector<size_t> Gone;
  };
  const Case Cases[] = {
      {"two seat rows from the end", {R, R, R}, 2, 3, 0, {2, 1}},
      {"annulled and no-seat rows stepped over", {R, Row(false, 2), Row(true, 1), R}, 1, 3, 1, {3}},
      {"fewer rows than asked: the walk ends", {Row(true, 1), R}, 3, 1, 0, {1}},
      {"then no-seat rows when they would outnumber", {R, R, Row(false, 2), Row(false, 2)}, 1, 4, 2, {1, 3}},
      {"nothing to remove", {}, 2, 0, 0, {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(RemoveTouristsPlan(C.Rows, C.Count, C.Quantity, C.NoSeat), C.Gone) << C.Name;
}

TEST(ServiceOrderRules, DeleteOrAnnulTheTouristsOwnRow) {
  struct Case {
    const char* Name;
    TvkoServiceTouristRow Row;
    bool Stored;
    int32_t Invoice, Rows;
    bool Can, MustAvoid;
  };
  const Case Cases[] = {
      {"annulled without penalty", {true, 1, true, false}, true, 5, 2, true, false},
      {"annulled with penalty", {true, 1, true, true}, true, 5, 2, false, false},
      {"not stored", {false, 1, true, false}, false, 5, 1, true, false},
      {"no confirmation, not invoiced", {false, 1, std::nullopt, false}, true, 1, 1, true, false},
      {"no confirmation, invoiced", {false, 1, std::nullopt, false}, true, 4, 1, false, true},
      {"unconfirmed, not invoiced", {false, 1, false, false}, true, 0, 1, true, false},
      {"confirmed, the only row", {false, 1, true, false}, true, 0, 1, false, true},
      {"confirmed, several rows", {false, 1, true, false}, true, 0, 3, true, false},
      {"confirmed, invoiced", {false, 1, true, false}, true, 3, 3, false, true},
  };
  for (const auto& C : Cases) {
    bool Must = true;
    EXPECT_EQ(CanDeleteServiceTourist(C.Row, C.Stored, C.Invoice, C.Rows, Must), C.Can) << C.Name;
    EXPECT_EQ(Must, C.MustAvoid) << C.Name;
  }
}
