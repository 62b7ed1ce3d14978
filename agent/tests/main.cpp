// The agent client's test program: the program's registrations in one process (the desktop, the
// agent's views, the agent's navigation tree).
#include "apps/voyadesk/VoyadeskProgram.h"
#include "testkit/pulProgramTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeVoyadesk(); };
  Program.Teardown = [] { FinalizeVoyadesk(); };
  return RunProgramTests(argc, argv, Program);
}
