// The test program of the non-standard service sub-frames.
#include "testkit/pulFrameworkTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  return RunFrameworkGuiTests(argc, argv, Program);
}
