/*
 * Checks the clock whose current day can be replaced by a given one, from the strict parsing of
 * the day's text to the shift it causes in the UTC date and Unix time. The replaced day is state
 * of the whole process, so a test that sets it must put it back.
 */
#include "runtime/pulClock.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulTimezone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int64_t MsPerDay = 86400000;

// The test program's own day back after a test that moved the clock.
struct TClockRestore {
  // Runs on every way out of a test. With the variable unset, the null text gives no day and the
  // override is lifted.
  ~TClockRestore() { SetClockToday(ClockTodayOfVariable(std::getenv(ClockTodayVariable))); }
};

TEST(Clock, TodayIsReadAsYearMonthDayOnly) {
  struct Case {
    const char* Text;
    bool Ok;
    int32_t Day;
  };
  // Days count from 1899-12-30, so 1900-01-01 is 2; 2026-12-28 is 46023 (January 1) + 361 = 46384.
  const Case Cases[] = {
      {"2026-12-28", true, 46384}, {"2026-01-01", true, 46023}, {"2028-02-29", true, 46812},
      {"1900-01-01", true, 2},     {"2027-02-29", false, 0},    {"2026-13-01", false, 0},
      {"2026-00-10", false, 0},    {"2026-12-32", false, 0},    {"2026-12-00", false, 0},
      {"2026-1-28", false, 0},     {"26-12-28", false, 0},      {"2026/12/28", false, 0},
      {"28.12.2026", false, 0},    {"2026-12-28 ", false, 0},   {" 2026-12-28", false, 0},
      {"", false, 0},              {"abcd-ef-gh", false, 0},    {"+202-12-28", false, 0},
  };
  for (const auto& C : Cases) {
    int32_t Day = -1;
    EXPECT_EQ(TryParseClockToday(C.Text, Day), C.Ok) << C.Text;
    if (C.Ok) {
      EXPECT_EQ(Day, C.Day) << C.Text;
    }
  }
}

TEST(Clock, AMalformedTodayIsRefusedNamingTheVariableAndTheValue) {
  EXPECT_FALSE(ClockTodayOfVariable(nullptr).has_value());
  EXPECT_EQ(ClockTodayOfVariable("2027-06-14").value_or(0), 46552);
  try {
    ClockTodayOfVariable("next monday");
    FAIL() << "a malformed day was taken";
  } catch (const EpulError& E) {
    const std::string Text = E.what();
    EXPECT_NE(Text.find("VOYA_TODAY"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\"next monday\""), std::string::npos) << Text;
  }
}

TEST(Clock, AGivenTodayMovesTheDateByWholeDaysAndKeepsTheTimeOfDay) {
  TClockRestore Restore;
  for (const int32_t Today : {46384, 46749, 47114, 40000}) {
    // Read on one system day, so that midnight passing between the readings cannot tie.
    for (;;) {
      const int64_t Day = SystemUnixMs() / MsPerDay;
      SetClockToday(Today);
      const double Date = TodayUTC();
      const int64_t Moved = ClockUnixMs() - SystemUnixMs();
      // A changed system day means midnight fell between the readings, so they are discarded and
      // taken again.
      if (SystemUnixMs() / MsPerDay != Day) continue;
      EXPECT_EQ(Date, Today);
      // Day counts from 1970-01-01, which is day 25569 in the clock's own count.
      EXPECT_EQ(ClockDayShift(), Today - (Day + 25569));
      // The two clocks are read one after the other, so up to a second of difference is allowed.
      EXPECT_NEAR(static_cast<double>(Moved), static_cast<double>(ClockDayShift()) * MsPerDay, 1000.0);
      break;
    }
  }
  SetClockToday(std::nullopt);
  EXPECT_EQ(ClockDayShift(), 0);
}

}  // namespace
