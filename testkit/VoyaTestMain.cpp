// The main of the test programs that bring none: GoogleTest's, on the demo's today.
#include <gtest/gtest.h>

#include "testkit/VoyaTestToday.h"

int main(int argc, char** argv) {
  if (!UseDemoToday(argv)) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
