// The availability screens' test program: the program's registrations in one process (the desktop
// with its "Наличие мест в отелях", the tourism layer, the order book editor a booking opens).
#include "apps/voyadesk/VoyadeskProgram.h"
#include "testkit/pulProgramTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeVoyadesk(); };
  Program.Teardown = [] { FinalizeVoyadesk(); };
  return RunProgramTests(argc, argv, Program);
}
