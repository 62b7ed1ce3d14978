#include "runtime/pulStartTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// The process's start in milliseconds of the boot clock (field 22 of /proc/self/stat, in clock ticks);
// -1 when it cannot be read.
double ProcessStartMs() {
  FILE* F = std::fopen("/proc/self/stat", "r");
  if (!F) return -1;
  char Buffer[1024] = {};
  const size_t Read = std::fread(Buffer, 1, sizeof Buffer - 1, F);
  std::fclose(F);
  Buffer[Read] = 0;
  // The command name may hold spaces: the fields are counted after its closing parenthesis.
  const char* P = std::strrchr(Buffer, ')');
  if (!P) return -1;
  unsigned long long StartTicks = 0;
  if (std::sscanf(P + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &StartTicks) != 1)
    return -1;
  return static_cast<double>(StartTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double BootClockMs() {
  timespec T{};
  clock_gettime(CLOCK_BOOTTIME, &T);
  return static_cast<double>(T.tv_sec) * 1000.0 + static_cast<double>(T.tv_nsec) / 1e6;
}

}  // namespace

void StartTraceStamp(const char* Step) {
  static const bool On = std::getenv("VOYA_START_TRACE") != nullptr;
  if (!On) return;
  static const double Started = ProcessStartMs();
  static TClock::time_point Previous = TClock::now();
  const TClock::time_point Now = TClock::now();
  const double Since = Started < 0 ? -1 : BootClockMs() - Started;
  std::fprintf(stderr, "start-trace %-40s %8.1f ms since exec %7.1f ms step\n", Step, Since,
               std::chrono::duration<double, std::milli>(Now - Previous).count());
  Previous = Now;
}
