/*
 * Derives the program's time by adding a whole number of days to the system clock. The shift is
 * settled once, either from the environment on first use or by SetClockToday, and later readings
 * just load it.
 */
#include "runtime/pulClock.h"

#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int64_t MsPerDay = 86400000;
constexpr int64_t UnixEpochDays = 25569;  // 1 January 1970 as a day number

std::atomic<int32_t> DayShift{0};
std::once_flag Started;

// Rounds down rather than towards zero, so -1 ms falls on day -1, not day 0.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

bool ReadDigits(const std::string& S, size_t From, size_t Count, int& Value) {
  Value = 0;
  for (size_t I = From; I < From + Count; ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    Value = Value * 10 + (S[I] - '0');
  }
  return true;
}

void StoreToday(std::optional<int32_t> Today) {
  // Uses SystemUnixMs because ClockUnixMs would re-enter the call_once that may be running this,
  // and would count an earlier shift. On day 45658, a Today of 36526 stores -9132.
  const int64_t SystemDay = FloorDiv(SystemUnixMs(), MsPerDay) + UnixEpochDays;
  DayShift.store(Today ? static_cast<int32_t>(*Today - SystemDay) : 0, std::memory_order_relaxed);
}

void ReadEnvironment() { StoreToday(ClockTodayOfVariable(std::getenv(ClockTodayVariable))); }

}  // namespace

int64_t SystemUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// If the reading throws, call_once leaves the flag unset, so the next call tries again.
void StartClock() { std::call_once(Started, ReadEnvironment); }

int32_t ClockDayShift() {
  StartClock();
  return DayShift.load(std::memory_order_relaxed);
}

int64_t ClockUnixMs() { return SystemUnixMs() + ClockDayShift() * MsPerDay; }

bool TryParseClockToday(const std::string& Text, int32_t& Day) {
  int Y = 0, M = 0, D = 0;
  // The length is tested first because the index reads and ReadDigits do no bounds checks.
  if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-' || !ReadDigits(Text, 0, 4, Y) ||
      !ReadDigits(Text, 5, 2, M) || !ReadDigits(Text, 8, 2, D))
    return false;
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
  // The month range must be tested before Days[M - 1] is read.
  if (Y < 1900 || M < 1 || M > 12 || D < 1 || D > Days[M - 1] + (M == 2 && Leap)) return false;
  Day = static_cast<int32_t>(DaysFromCivil(Y, static_cast<unsigned>(M), static_cast<unsigned>(D)) + UnixEpochDays);
  return true;
}

std::optional<int32_t> ClockTodayOfVariable(const char* Text) {
  if (!Text) return std::nullopt;
  int32_t Day = 0;
  // A variable that is set but empty also throws; only a null pointer means no value.
  if (!TryParseClockToday(Text, Day))
    throw EpulError(std::string(ClockTodayVariable) + "=\"" + Text +
                    "\" is not a date: give the day the program takes for today as YYYY-MM-DD, or leave " +
                    ClockTodayVariable + " unset for the system's date");
  return Day;
}

void SetClockToday(std::optional<int32_t> Today) {
  // A day set before the start-up's reading is not overwritten by it.
  std::call_once(Started, [] {});
  StoreToday(Today);
}
