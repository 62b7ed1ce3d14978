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
// stat() reports file times moved by its offset too, while utimensat writes them as given; tests
// compare the moments files keep, so the program starts again reading file times as they are.
inline void ReadFileTimesAsTheyAre(char** argv) {
  const char* Preload = std::getenv("LD_PRELOAD");
  if (!Preload || !std::strstr(Preload, "faketime") || std::getenv("NO_FAKE_STAT")) return;
  setenv("NO_FAKE_STAT", "1", 1);
  execv("/proc/self/exe", argv);
}

// False (with the message on standard error) when VOYA_TODAY is malformed. The stand-ins and
// client programs a test starts inherit the day.
inline bool UseDemoToday(char** argv) {
  ReadFileTimesAsTheyAre(argv);
  setenv(ClockTodayVariable, DemoAnchorText, 0);
  try {
    StartClock();
    return true;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return false;
  }
}
