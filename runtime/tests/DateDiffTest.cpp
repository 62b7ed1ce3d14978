/*
 * Checks that the calendar difference of two dates comes out the same in either argument order and
 * ignores the time of day.
 */
#include <gtest/gtest.h>

#include <utility>

#include "runtime/pulDateDiff.h"
#include "runtime/pulFormat.h"

// Borrowed days fit the length of the earlier date's month: 2020-05-15 to 2023-05-14 gives 14 - 15
// + 31 = 30 days.
TEST(DateDiff, ExactYearsMonthsAndDaysInEitherOrder) {
  struct Case {
    int Y1, M1, D1, Y2, M2, D2;
    uint16_t Years, Months, Days;
    uint32_t TotalMonths;
  } Cases[] = {
      {2024, 5, 5, 2024, 5, 5, 0, 0, 0, 0},       {2024, 1, 31, 2024, 3, 1, 0, 1, 1, 1},
      {2023, 3, 31, 2023, 4, 30, 0, 0, 30, 0},    {2020, 5, 15, 2023, 5, 14, 2, 11, 30, 35},
      {2023, 12, 20, 2024, 1, 10, 0, 0, 21, 0},
  };
  for (const Case& C : Cases) {
    const TDateTime A = EncodeDate(C.Y1, C.M1, C.D1), B = EncodeDate(C.Y2, C.M2, C.D2);
    for (auto [X, Y] : {std::pair{A, B}, std::pair{B, A}}) {
      uint16_t Years, Months, Days;
      // Three quarters of a day must not change any count, whichever date is later.
      DateDiff(X + 0.75, Y, Years, Months, Days);
      EXPECT_EQ(Years, C.Years) << C.Y1 << "-" << C.M1 << "-" << C.D1;
      EXPECT_EQ(Months, C.Months) << C.Y1 << "-" << C.M1 << "-" << C.D1;
      EXPECT_EQ(Days, C.Days) << C.Y1 << "-" << C.M1 << "-" << C.D1;
      EXPECT_EQ(MonthsBetweenExact(X, Y), C.TotalMonths);
      EXPECT_EQ(YearsBetweenExact(X, Y), C.Years);
    }
  }
}
