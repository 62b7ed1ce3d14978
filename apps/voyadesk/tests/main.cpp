// The program's test program: the client's start-up units in one process, registered once by the
// program's own start-up; its tests answer the program's dialogs themselves.
#include "apps/voyadesk/VoyadeskProgram.h"
#include "testkit/pulProgramTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeVoyadesk(); };
  Program.Teardown = [] { FinalizeVoyadesk(); };
  Program.FailUnansweredForms = false;
  return RunProgramTests(argc, argv, Program);
}
