/*
 * Converts date-times between local time and UTC by adding an offset in minutes to a day-based
 * floating-point value. A zone record is first turned into the two transition moments and two
 * offsets of one year, and the conversions then pick the offset by the interval in which the time
 * lies. For the computer's own zone, GetCurrentTimeZoneForYear builds such a record from offsets
 * probed through the C library. Its transitions are absolute, so it fits dates of the year it was
 * made for. Throughout, a date-time of 0 means "no such moment".
 */
#include "runtime/pulTimezone.h"

#include "runtime/pulClock.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr double MsPerDay = 86400000.0;
constexpr double OneMs = 1.0 / MsPerDay;
constexpr int64_t UnixEpochDays = 25569; // 1 January 1970 as a day number

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table is indexed without a check, so m must be 1 to 12; ValidDate tests the month before
  // it calls this.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }

TDateTime MakeDate(int y, int m, int d) {
  return static_cast<TDateTime>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + UnixEpochDays);
}

TDateTime MakeTime(int h, int n, int s, int ms) { return ((h * 60 + n) * 60 + s) * 1000.0 / MsPerDay + ms / MsPerDay; }

// Whole milliseconds of a date-time, so that 09:05 does not come out as 09:04:59.999.
int64_t ToMs(TDateTime d) { return static_cast<int64_t>(std::llround(d * MsPerDay)); }

struct TParts {
  int Year, Month, Day, Hour, Minute, Second, MSec, DayOfWeek; // DayOfWeek 1 = Sunday
};

TParts Decode(TDateTime dt) {
  int64_t ms = ToMs(dt);
  // Rounds down for moments before day 0 too, so that rest stays between 0 and 86399999. For
  // -0.25, ms is -21600000, days becomes -1 and rest 64800000, which is 18:00 of the day before
  // day 0.
  int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  int64_t rest = ms - days * 86400000;
  TParts p{};
  CivilFromDays(days - UnixEpochDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(rest / 3600000);
  p.Minute = static_cast<int>(rest / 60000 % 60);
  p.Second = static_cast<int>(rest / 1000 % 60);
  p.MSec = static_cast<int>(rest % 1000);
  // Adding 4 makes day 25569 give 4 and, after the + 1 below, 5 for Thursday. The remainder is
  // negative for days well before 1970, hence the correction that follows.
  int64_t dow = (days - UnixEpochDays + 4) % 7; // 1 January 1970 was a Thursday
  if (dow < 0) dow += 7;
  p.DayOfWeek = static_cast<int>(dow) + 1;
  return p;
}

int DayOfWeekOf(int y, int m, int d) { return Decode(MakeDate(y, m, d)).DayOfWeek; }

int YearOf(TDateTime dt) { return Decode(dt).Year; }

// Half-open interval, widened by a millisecond at the low end so that a time meant to equal lo is
// not lost to floating-point rounding.
bool InInterval(TDateTime t, TDateTime lo, TDateTime hi) { return t >= lo - OneMs && t < hi; }

TDateTime AddMinutes(TDateTime t, int32_t minutes) { return t + minutes / 1440.0; }

} // namespace

TDateTime GetTransitionDate(int Year, int Month, int Occurrence, int DayOfWeek) {
  if (Month < 1 || Month > 12 || Year < 1 || Year > 9999 || DayOfWeek < 1 || DayOfWeek > 7) return 0;
  int day;
  if (Occurrence >= 1 && Occurrence <= 4) {
    // Steps from the weekday of the 1st. Second Sunday of March 2021: the 1st is a Monday (w = 2),
    // so 1 + 1 - 2 = 0, plus 7 gives the 7th, and one more week gives the 14th.
    int w = DayOfWeekOf(Year, Month, 1);
    day = 1 + DayOfWeek - w;
    if (DayOfWeek < w) day += 7;
    day += 7 * (Occurrence - 1);
  } else if (Occurrence == 5) {
    // Steps back from the last day. Last Sunday of March 2021: the 31st is a Wednesday (wl = 4),
    // so 31 - (4 - 1) = 28. For Friday the result is 33, past the month's end, and a week is taken
    // off to give the 26th.
    int last = DaysInMonth(Year, Month);
    int wl = DayOfWeekOf(Year, Month, last);
    day = last - (wl - DayOfWeek);
    if (DayOfWeek > wl) day -= 7;
  } else {
    return 0;
  }
  return MakeDate(Year, Month, day);
}

TDateTime GetTransitionDateTime(const TSystemTime& Rule, int Year) {
  if (Rule.Month == 0) return 0;
  // The fields are unsigned, so upper limits are enough.
  if (Rule.Hour > 23 || Rule.Minute > 59 || Rule.Second > 59 || Rule.Milliseconds > 999) return 0;
  TDateTime time = MakeTime(Rule.Hour, Rule.Minute, Rule.Second, Rule.Milliseconds);
  if (Rule.Year == 0) {
    // Rules count weekdays from 0, GetTransitionDate from 1.
    TDateTime date = GetTransitionDate(Year, Rule.Month, Rule.Day, Rule.DayOfWeek + 1);
    return date == 0 ? 0 : date + time;
  }
  if (Rule.Year != Year || !ValidDate(Rule.Year, Rule.Month, Rule.Day)) return 0;
  return MakeDate(Rule.Year, Rule.Month, Rule.Day) + time;
}

bool GetZoneTransitions(const TTimeZoneInformation& Zone, int Year, TDateTime& DaylightStart,
                        TDateTime& StandardStart, int32_t& DaylightOffset, int32_t& StandardOffset) {
  // Returns before the output parameters are written, so callers must not read them after false.
  if (Zone.StandardDate.Month == 0 || Zone.DaylightDate.Month == 0) return false;
  DaylightStart = GetTransitionDateTime(Zone.DaylightDate, Year);
  StandardStart = GetTransitionDateTime(Zone.StandardDate, Year);
  DaylightOffset = Zone.Bias + Zone.DaylightBias;
  StandardOffset = Zone.Bias + Zone.StandardBias;
  return DaylightStart != 0 && StandardStart != 0;
}

TDateTime LocalToUTCByZone(const TTimeZoneInformation& Zone, bool AmbiguousAsDaylight, TDateTime LocalTime) {
  TDateTime ds, ss;
  int32_t dOff, sOff;
  // Without usable transitions Bias alone applies; the seasonal biases are left out.
  if (!GetZoneTransitions(Zone, YearOf(LocalTime), ds, ss, dOff, sOff)) return AddMinutes(LocalTime, Zone.Bias);
  const int32_t chosen = AmbiguousAsDaylight ? dOff : sOff;
  // How far the clock jumps, in days. With standard offset -60 and daylight offset -120 it is
  // +1/24. It is negative when daylight time sets the clock back instead of forward.
  const TDateTime shift = (sOff - dOff) / 1440.0;
  int32_t offset;
  if (ds < ss) {
    // The repeated hour lies just before the transition that sets the clock back: normally ss, but
    // ds when daylight time is the slower one. If ss is 03:00 and the offsets are -120 and -60, a
    // local 02:30 that day becomes 00:30 UTC read as daylight time, or 01:30 UTC as standard time.
    bool repeated = dOff < sOff ? InInterval(LocalTime, ss - shift, ss) : InInterval(LocalTime, ds + shift, ds);
    if (repeated)
      offset = chosen;
    else if (InInterval(LocalTime, ds, ss))
      offset = dOff;
    else
      offset = sOff;
  } else {
    // Here daylight time runs over the turn of the year, so the interval inside the year is the
    // standard season.
    bool repeated = dOff < sOff ? InInterval(LocalTime, ss - shift, ss) : InInterval(LocalTime, ds + shift, ds);
    if (repeated)
      offset = chosen;
    else if (InInterval(LocalTime, ss, ds))
      offset = sOff;
    else
      offset = dOff;
  }
  return AddMinutes(LocalTime, offset);
}

TDateTime UTCToLocalByZone(const TTimeZoneInformation& Zone, TDateTime UTCTime) {
  TDateTime ds, ss;
  int32_t dOff, sOff;
  if (!GetZoneTransitions(Zone, YearOf(UTCTime), ds, ss, dOff, sOff)) return AddMinutes(UTCTime, -Zone.Bias);
  const TDateTime a = AddMinutes(ds, sOff); // daylight time begins, in UTC
  const TDateTime b = AddMinutes(ss, dOff); // and ends
  // Offsets lead from local time to UTC, so they are negated. No choice is needed for a repeated
  // hour, since each UTC moment has one local time.
  if (a < b) return AddMinutes(UTCTime, InInterval(UTCTime, a, b) ? -dOff : -sOff);
  return AddMinutes(UTCTime, InInterval(UTCTime, b, a) ? -sOff : -dOff);
}

// The computer's zone. The system keeps it as a zone database entry (/etc/localtime or TZ), which
// has no yearly-rule form; the C library applies it for us. For the year asked, the UTC offsets
// and the moments they change are read with localtime_r (tm_gmtoff, tm_isdst) and written as a
// zone record with absolute transitions of that year. So historic rule changes come out right and
// no zone database of our own is read.
namespace {

// GmtOff is in seconds east of UTC, the opposite sign to the zone record's Bias.
struct TOffset {
  long GmtOff = 0;
  bool Dst = false;
};

TOffset OffsetAt(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm)) {
    int code = errno ? errno : EOVERFLOW;
    throw Exception(std::string(std::strerror(code)) + " (" + std::to_string(code) + ")");
  }
  return {tm.tm_gmtoff, tm.tm_isdst > 0};
}

// The first second in (lo, hi] whose offset differs from that at lo.
int64_t FindChange(int64_t lo, int64_t hi) {
  // The search keeps lo at the starting offset and hi at a different one, so the caller must pass
  // a hi whose offset differs. A month of 2678400 seconds takes about 22 halvings.
  const TOffset start = OffsetAt(lo);
  while (hi - lo > 1) {
    int64_t mid = lo + (hi - lo) / 2;
    TOffset o = OffsetAt(mid);
    if (o.GmtOff == start.GmtOff && o.Dst == start.Dst)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

// The non-zero Year marks the rule as a single moment instead of a yearly one.
TSystemTime AbsoluteRule(TDateTime local) {
  TParts p = Decode(local);
  TSystemTime r;
  r.Year = static_cast<uint16_t>(p.Year);
  r.Month = static_cast<uint16_t>(p.Month);
  r.DayOfWeek = static_cast<uint16_t>(p.DayOfWeek - 1);
  r.Day = static_cast<uint16_t>(p.Day);
  r.Hour = static_cast<uint16_t>(p.Hour);
  r.Minute = static_cast<uint16_t>(p.Minute);
  r.Second = static_cast<uint16_t>(p.Second);
  r.Milliseconds = static_cast<uint16_t>(p.MSec);
  return r;
}

} // namespace

TTimeZoneInformation GetCurrentTimeZoneForYear(int Year) {
  // localtime_r need not reread the zone setting by itself.
  tzset();
  TTimeZoneInformation zone;
  const int64_t yearStart = DaysFromCivil(Year, 1, 1) * 86400;
  const int64_t yearEnd = DaysFromCivil(Year + 1, 1, 1) * 86400;
  // Month by month, then to the second inside a month where the offset changes.
  bool haveStd = false, haveDst = false;
  TOffset std{}, dst{};
  int64_t dstBegins = 0, stdBegins = 0;
  TOffset previous = OffsetAt(yearStart);
  int64_t from = yearStart;
  for (int m = 1; m <= 12; ++m) {
    const int64_t to = m == 12 ? yearEnd : DaysFromCivil(Year, static_cast<unsigned>(m + 1), 1) * 86400;
    int64_t lo = from;
    // Repeats within the month until the offset reached equals the one at its end, so a month with
    // more than one change is followed through.
    while (true) {
      TOffset end = OffsetAt(to);
      if (end.GmtOff == previous.GmtOff && end.Dst == previous.Dst) break;
      int64_t at = FindChange(lo, to);
      TOffset now = OffsetAt(at);
      // Keeps the first change of each kind. A change of offset that leaves the daylight flag
      // alone sets neither, but still becomes the new base for comparison.
      if (now.Dst && !previous.Dst && !dstBegins) dstBegins = at;
      if (!now.Dst && previous.Dst && !stdBegins) stdBegins = at;
      previous = now;
      lo = at;
    }
    from = to;
  }
  // The offsets of the two seasons.
  for (int64_t t : {yearStart, (yearStart + yearEnd) / 2, yearEnd - 1, dstBegins, stdBegins}) {
    if (t == 0) continue;
    TOffset o = OffsetAt(t);
    if (o.Dst && !haveDst) dst = o, haveDst = true;
    if (!o.Dst && !haveStd) std = o, haveStd = true;
  }
  if (!haveStd) std = dst; // a year spent in daylight time only
  zone.Bias = static_cast<int32_t>(-std.GmtOff / 60);
  // With either transition absent both rule months stay 0, which GetZoneTransitions reads as a
  // zone without daylight time.
  if (haveDst && dstBegins && stdBegins) {
    // Relative to Bias: 7200 against 3600 seconds gives -60. StandardBias stays 0 because Bias
    // already holds the standard offset.
    zone.DaylightBias = static_cast<int32_t>(-(dst.GmtOff - std.GmtOff) / 60);
    // Each moment is written in the local time in force just before it. A start at 01:00 UTC with
    // a standard offset of 3600 reads 02:00; an end at 01:00 UTC with a daylight offset of 7200
    // reads 03:00.
    zone.DaylightDate = AbsoluteRule(UnixEpochDays + (dstBegins + std.GmtOff) / 86400.0);
    zone.StandardDate = AbsoluteRule(UnixEpochDays + (stdBegins + dst.GmtOff) / 86400.0);
  }
  return zone;
}

TDateTime LocalTimeToUTCTime(bool AmbiguousAsDaylight, TDateTime LocalTime) {
  return LocalToUTCByZone(GetCurrentTimeZoneForYear(YearOf(LocalTime)), AmbiguousAsDaylight, LocalTime);
}

TDateTime UTCTimeToLocalTime(TDateTime UTCTime) {
  return UTCToLocalByZone(GetCurrentTimeZoneForYear(YearOf(UTCTime)), UTCTime);
}

TDateTime NowUTC() { return UnixEpochDays + static_cast<double>(ClockUnixMs()) / MsPerDay; }

TDateTime TodayUTC() { return std::floor(NowUTC()); }

std::string DateTimeToZoneText(TDateTime DateTime, const TFormatSettings& Settings) {
  // Nothing is converted here, so DateTime must already be in UTC for the mark to be true.
  return FormatDateTime(Settings.ShortDateFormat + " " + Settings.LongTimeFormat + " 'GMT'", DateTime, Settings);
}

std::string DateTimeToZoneText(TDateTime DateTime) { return DateTimeToZoneText(DateTime, FormatSettings()); }
