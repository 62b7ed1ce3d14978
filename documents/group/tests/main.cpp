// The group operations' test program: the program's registrations in one process.
#include "apps/voyadesk/VoyadeskProgram.h"
#include "testkit/pulProgramTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeVoyadesk(); };
  Program.Teardown = [] { FinalizeVoyadesk(); };
  return RunProgramTests(argc, argv, Program);
}
