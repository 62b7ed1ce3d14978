// Test programs live on the demo data's own Monday: the day the stand-in's demo world is written
// for, so that the suite books the same seasons, quotas and timetables whatever the real date.
// A "today" given in the environment is kept (runs that try the suite on another day).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

#include "appserver/AppServerDemoDates.h"
#include "runtime/pulClock.h"

// Under a preloaded library that moves the clock (libfaketime, to try the suite on another day)
// only the calendar is to move: the library also reports file times moved by its offset (while
// utimensat writes them as given) and makes the monotonic clock jump to the moved date, which
// the tests' file times and Qt's timers do not survive. The program starts again with both kept
// real; the date the tests live on is VOYA_TODAY's anyway.
inline void KeepFileTimesAndTimersReal(char** argv) {
  const char* Preload = std::getenv("LD_PRELOAD");
  if (!Preload || !std::strstr(Preload, "faketime") || std::getenv("NO_FAKE_STAT")) return;
  setenv("NO_FAKE_STAT", "1", 1);
  setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 0);
  execv("/proc/self/exe", argv);
}

// False (with the message on standard error) when VOYA_TODAY is malformed. The stand-ins and
// client programs a test starts inherit the day.
inline bool UseDemoToday(char** argv) {
  KeepFileTimesAndTimersReal(argv);
  setenv(ClockTodayVariable, DemoAnchorText, 0);
  try {
    StartClock();
    return true;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return false;
  }
}
