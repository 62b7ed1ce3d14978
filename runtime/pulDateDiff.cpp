/*
 * Counts whole years, months and leftover days between two dates by subtracting the calendar
 * fields and borrowing where a field falls short.
 */
#include "runtime/pulDateDiff.h"

#include <utility>

#include "runtime/pulFormat.h"

namespace {
int DaysInMonth(int Year, int Month) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}
}  // namespace

void DateDiff(TDateTime Date1, TDateTime Date2, uint16_t& Years, uint16_t& Months, uint16_t& Days) {
  if (Date1 > Date2) std::swap(Date1, Date2);
  int Y1, M1, D1, Y2, M2, D2;
  DecodeDate(Date1, Y1, M1, D1);
  DecodeDate(Date2, Y2, M2, D2);
  int Y = Y2 - Y1, M = 0, D = 0;
  if (M2 < M1) {
    M += 12;
    --Y;
  }
  M += M2 - M1;
  // From 31 January to 1 March 2023 the fields give 2 months and -30 days; borrowing January's 31
  // days leaves 1 month and 1 day. With no month to take, a year becomes 11 months: 20 May 2020 to
  // 10 May 2021 gives 11 months, 21 days.
  if (D2 < D1) {
    D += DaysInMonth(Y1, M1);
    if (M != 0) --M;
    else {
      --Y;
      M = 11;
    }
  }
  D += D2 - D1;
  Years = static_cast<uint16_t>(Y);
  Months = static_cast<uint16_t>(M);
  Days = static_cast<uint16_t>(D);
}

uint16_t YearsBetweenExact(TDateTime Date1, TDateTime Date2) {
  uint16_t Y, M, D;
  DateDiff(Date1, Date2, Y, M, D);
  return Y;
}

uint32_t MonthsBetweenExact(TDateTime Date1, TDateTime Date2) {
  uint16_t Y, M, D;
  DateDiff(Date1, Date2, Y, M, D);
  return uint32_t(Y) * 12 + M;
}

std::string FormatShortDateTime(TDateTime Value) {
  const TFormatSettings& FS = FormatSettings();
  return FormatDateTime(FS.ShortDateFormat + " " + FS.LongTimeFormat, Value, FS);
}
