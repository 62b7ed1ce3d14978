/*
 * Checks conversion between UTC and local time, both for zone rules built by hand and for the
 * computer's own zone. The hand-built rules go straight into the ByZone functions, with expected
 * moments written through DT and compared by ExpectSameMoment. The computer's zone is driven
 * through the TZ environment variable, which belongs to the whole process, so that test has to
 * clear it when done.
 */
#include "runtime/pulClock.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// The date is a whole number of days and the time a fraction of one, so adding them gives the
// moment. This holds for day numbers from zero up, which covers the dates used here.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

// UTC+3 with daylight time from the last Sunday of March 02:00 to the last Sunday of October 03:00.
TTimeZoneInformation Zone3() {
  TTimeZoneInformation z;
  // Biases are minutes to add to local time to get UTC, so UTC+3 is -180. DaylightBias is added on
  // top: -180 - 60 = -240, or UTC+4.
  z.Bias = -180;
  z.StandardBias = 0;
  z.DaylightBias = -60;
  // Year 0 marks a rule that recurs each year. Then come month 3, weekday 0 (Sunday), occurrence 5
  // (the last one) and hour 2.
  z.DaylightDate = {0, 3, 0, 5, 2, 0, 0, 0};
  z.StandardDate = {0, 10, 0, 5, 3, 0, 0, 0};
  return z;
}

// The tolerance is half a millisecond in days, because most times of day have no exact binary
// fraction.
void ExpectSameMoment(TDateTime A, TDateTime B) { EXPECT_NEAR(double(A), double(B), 0.5 / 86400000.0) << std::string(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", A)) << " vs " << FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", B); }

} // namespace

TEST(Timezone, TransitionDates) {
  // Here Sunday is 1, while the zone record counts it as 0. March 2010 has four Sundays (7, 14,
  // 21, 28), so occurrence 5 must fall back to the last.
  EXPECT_EQ(double(GetTransitionDate(2010, 3, 5, 1)), double(DT(2010, 3, 28)));
  EXPECT_EQ(double(GetTransitionDate(2010, 10, 5, 1)), double(DT(2010, 10, 31)));
  EXPECT_EQ(double(GetTransitionDate(2010, 3, 1, 1)), double(DT(2010, 3, 7)));
  // An occurrence outside 1 to 5 yields 0.0, meaning no transition.
  EXPECT_EQ(double(GetTransitionDate(2010, 3, 0, 1)), 0.0);
  EXPECT_EQ(double(GetTransitionDate(2010, 3, 6, 1)), 0.0);
  TDateTime ds, ss;
  int32_t dOff, sOff;
  ASSERT_TRUE(GetZoneTransitions(Zone3(), 2010, ds, ss, dOff, sOff));
  ExpectSameMoment(ds, DT(2010, 3, 28, 2));
  ExpectSameMoment(ss, DT(2010, 10, 31, 3));
  EXPECT_EQ(dOff, -240);
  EXPECT_EQ(sOff, -180);
}

TEST(Timezone, LocalToUTCByZone) {
  struct Case {
    TDateTime Local;
    // Matters only in the hour that the clock repeats: 02:30 on 31 October is 22:30 UTC as
    // daylight time and 23:30 as standard time. In January it is ignored: 12:00 - 3 h = 09:00.
    bool AsDaylight;
    TDateTime UTC;
  } cases[] = {
      {DT(2010, 1, 15, 12), true, DT(2010, 1, 15, 9)},
      {DT(2010, 7, 15, 12), true, DT(2010, 7, 15, 8)},
      {DT(2010, 3, 28, 2, 30), true, DT(2010, 3, 27, 22, 30)}, // skipped by the clock
      {DT(2010, 10, 31, 2, 30), true, DT(2010, 10, 30, 22, 30)},
      {DT(2010, 10, 31, 2, 30), false, DT(2010, 10, 30, 23, 30)},
      {DT(2010, 10, 31, 3, 0), true, DT(2010, 10, 31, 0, 0)},
  };
  for (auto& c : cases) ExpectSameMoment(LocalToUTCByZone(Zone3(), c.AsDaylight, c.Local), c.UTC);
}

TEST(Timezone, UTCToLocalByZone) {
  // Daylight time ends at 03:00 - 4 h = 23:00 UTC. One second earlier the clock shows 02:59:59,
  // and at that moment it returns to 02:00.
  ExpectSameMoment(UTCToLocalByZone(Zone3(), DT(2010, 10, 30, 22, 59, 59)), DT(2010, 10, 31, 2, 59, 59));
  ExpectSameMoment(UTCToLocalByZone(Zone3(), DT(2010, 10, 30, 23, 0, 0)), DT(2010, 10, 31, 2, 0, 0));
  ExpectSameMoment(UTCToLocalByZone(Zone3(), DT(2010, 1, 15, 9)), DT(2010, 1, 15, 12));
}

TEST(Timezone, RulesThatGiveNoTransitionUseTheBiasAlone) {
  for (uint16_t occurrence : {0, 6}) {
    auto z = Zone3();
    // Only the daylight rule is spoiled. One missing transition is enough to drop daylight time,
    // so noon in July is 09:00 UTC instead of 08:00.
    z.DaylightDate.Day = occurrence;
    ExpectSameMoment(LocalToUTCByZone(z, true, DT(2010, 7, 15, 12)), DT(2010, 7, 15, 9));
    ExpectSameMoment(UTCToLocalByZone(z, DT(2010, 7, 15, 9)), DT(2010, 7, 15, 12));
  }
  // An absolute rule of another year.
  auto z = Zone3();
  z.DaylightDate = {2011, 3, 0, 27, 2, 0, 0, 0};
  ExpectSameMoment(LocalToUTCByZone(z, true, DT(2010, 7, 15, 12)), DT(2010, 7, 15, 9));
}

TEST(Timezone, SouthernZoneWhereDaylightTimeSpansTheNewYear) {
  // UTC-3, daylight time (UTC-2) from the 3rd Sunday of October to the 3rd Sunday of February.
  TTimeZoneInformation z;
  z.Bias = 180;
  z.DaylightBias = -60;
  z.DaylightDate = {0, 10, 0, 3, 0, 0, 0, 0};
  z.StandardDate = {0, 2, 0, 3, 0, 0, 0, 0};
  // Daylight time starts later in the year than it ends, so January lies inside it: 12:00 + 2 h =
  // 14:00. June is outside: 12:00 + 3 h = 15:00.
  ExpectSameMoment(LocalToUTCByZone(z, true, DT(2010, 1, 10, 12)), DT(2010, 1, 10, 14));
  ExpectSameMoment(LocalToUTCByZone(z, true, DT(2010, 6, 10, 12)), DT(2010, 6, 10, 15));
  ExpectSameMoment(UTCToLocalByZone(z, DT(2010, 1, 10, 14)), DT(2010, 1, 10, 12));
  ExpectSameMoment(UTCToLocalByZone(z, DT(2010, 6, 10, 15)), DT(2010, 6, 10, 12));
}

// The computer's zone comes from the C library; with a TZ rule the result must agree with it at
// every hour of a year, both ways.
TEST(Timezone, ComputerZoneAgreesWithTheSystem) {
  // POSIX offsets count westward, so XST-3 is UTC+3 and YST+3 is UTC-3. M3.5.0/2 reads as month 3,
  // last week, Sunday, 02:00.
  for (const char* tz : {"XST-3XDT,M3.5.0/2,M10.5.0/3", "YST+3YDT,M10.3.0/0,M2.3.0/0", "UTC0", "ZST-5:30"}) {
    setenv("TZ", tz, 1);
    tzset();
    // Since 7 and 24 share no factor, the samples reach every hour of the day within a week.
    for (int64_t hour = 0; hour < 366 * 24; hour += 7) {
      // 25569 is the day number of 1970-01-01. The extra 1800 seconds keep samples half an hour
      // away from a change on the full hour.
      const time_t t = static_cast<time_t>(DT(2010, 1, 1) - 25569.0) * 86400 + hour * 3600 + 1800;
      struct tm tm {};
      localtime_r(&t, &tm);
      const TDateTime utc = 25569.0 + t / 86400.0;
      const TDateTime local = utc + tm.tm_gmtoff / 86400.0;
      ExpectSameMoment(UTCTimeToLocalTime(utc), local);
      // The C library's daylight flag settles which of the two passes through the repeated hour is
      // meant.
      ExpectSameMoment(LocalTimeToUTCTime(tm.tm_isdst > 0, local), utc);
    }
  }
  // Without this and the tzset call after it, later tests in the process would run under the last
  // rule of the loop.
  unsetenv("TZ");
  tzset();
}

TEST(Timezone, NowAndToday) {
  const double now = NowUTC();
  EXPECT_NEAR(now, 25569.0 + std::time(nullptr) / 86400.0 + ClockDayShift(), 5.0 / 86400);
  EXPECT_EQ(double(TodayUTC()), std::floor(now));
}

TEST(Timezone, ZoneText) {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.LongTimeFormat = "h:nn:ss";
  EXPECT_EQ(DateTimeToZoneText(DT(2026, 12, 12, 9, 5), fs), "12.12.2026 9:05:00 GMT");
}
