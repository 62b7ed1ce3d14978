// Exact differences between dates in years, months and days, and the text of a date-time in the
// short date and long time format.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

// The difference of the later date over the earlier one (the order of the arguments does not
// matter; times of day are ignored). A month's shortfall borrows the earlier date's month length.
void DateDiff(TDateTime Date1, TDateTime Date2, uint16_t& Years, uint16_t& Months, uint16_t& Days);
uint16_t YearsBetweenExact(TDateTime Date1, TDateTime Date2);
uint32_t MonthsBetweenExact(TDateTime Date1, TDateTime Date2);
// The process's short date format, a blank and its long time format.
std::string FormatShortDateTime(TDateTime Value);
