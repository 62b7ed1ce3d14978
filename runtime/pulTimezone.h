// Date-times between local time and UTC: for the zone the computer is set to, or for any zone given
// as a zone record (Windows-style: a bias and the rules of the two yearly transitions). Moments
// that cross to the application server travel in UTC.
#pragma once

#include "runtime/Variant.h"

#include <cstdint>
#include <string>

struct TFormatSettings;

// A transition rule. Month 0: the zone has no daylight time. Year 0: every year, on the Day-th
// (1-4, or 5 for the last) DayOfWeek (0 = Sunday) of Month at the time given. Year not 0: one
// absolute moment that applies in that year only.
struct TSystemTime {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Milliseconds = 0;
};

// A zone: UTC = local time + Bias minutes (+ StandardBias or DaylightBias in that season). The
// standard rule is given in daylight local time, the daylight rule in standard local time.
struct TTimeZoneInformation {
  int32_t Bias = 0;
  char16_t StandardName[32] = {};
  TSystemTime StandardDate;
  int32_t StandardBias = 0;
  char16_t DaylightName[32] = {};
  TSystemTime DaylightDate;
  int32_t DaylightBias = 0;
};

// The Occurrence-th (1-4, 5 = last) DayOfWeek (1 = Sunday .. 7 = Saturday) of the month; 0 for any
// other occurrence.
TDateTime GetTransitionDate(int Year, int Month, int Occurrence, int DayOfWeek);
// The moment a rule gives in Year, 0 when none.
TDateTime GetTransitionDateTime(const TSystemTime& Rule, int Year);
// False when the zone has no daylight time or a rule gives no moment in Year. Offsets in minutes.
bool GetZoneTransitions(const TTimeZoneInformation& Zone, int Year, TDateTime& DaylightStart,
                        TDateTime& StandardStart, int32_t& DaylightOffset, int32_t& StandardOffset);

// AmbiguousAsDaylight reads the hour repeated at the end of daylight time as daylight time.
TDateTime LocalToUTCByZone(const TTimeZoneInformation& Zone, bool AmbiguousAsDaylight, TDateTime LocalTime);
TDateTime UTCToLocalByZone(const TTimeZoneInformation& Zone, TDateTime UTCTime);

// The zone the computer is set to, for the given year, read from the system on every call.
TTimeZoneInformation GetCurrentTimeZoneForYear(int Year);
// The same conversions with the computer's current zone.
TDateTime LocalTimeToUTCTime(bool AmbiguousAsDaylight, TDateTime LocalTime);
TDateTime UTCTimeToLocalTime(TDateTime UTCTime);

// The program's clock (runtime/pulClock.h) as a UTC date and time, to the millisecond, and its
// whole-day part.
TDateTime NowUTC();
TDateTime TodayUTC();

// "<short date> <long time> 'GMT'" by the process-wide format settings, or by the given ones.
std::string DateTimeToZoneText(TDateTime DateTime);
std::string DateTimeToZoneText(TDateTime DateTime, const TFormatSettings& Settings);
