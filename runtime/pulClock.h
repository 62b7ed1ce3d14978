// The program's one clock. It is the system's clock, moved by a whole number of days when a
// "today" is given (the environment value VOYA_TODAY=YYYY-MM-DD, read once at start-up): tests and
// demonstrations then live on a day of their choosing, while times of day, time-outs and the
// differences between two readings stay real. Every "now" and "today" of the client and of the
// stand-in server reads this clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* ClockTodayVariable = "VOYA_TODAY";

// Milliseconds since 1 January 1970 UTC by the program's clock.
int64_t ClockUnixMs();
// The whole days the program's clock is ahead of the system's (negative when behind).
int32_t ClockDayShift();
// The system's own clock, for what is compared with clocks outside the program.
int64_t SystemUnixMs();

// Reads VOYA_TODAY once; a malformed value throws EpulError naming the variable and the value.
// Programs call it first thing, so that a wrong value stops them with that message; the first
// reading of the clock calls it otherwise.
void StartClock();
// "YYYY-MM-DD" to a day number (days since 30 December 1899); false for anything else.
bool TryParseClockToday(const std::string& Text, int32_t& Day);
// The day a value of VOYA_TODAY gives: none for no value; a malformed value throws EpulError
// naming the variable and the value.
std::optional<int32_t> ClockTodayOfVariable(const char* Text);
// Moves the clock so that its UTC date is Today (a day number); no value returns it to the
// system's clock. The start-up's reading of VOYA_TODAY ends here.
void SetClockToday(std::optional<int32_t> Today);
