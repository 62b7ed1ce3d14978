// The program's test program: the client's start-up units in one process; its tests answer the
// program's dialogs themselves.
#include "framework/desktop/bifClientApplication.h"
#include "testkit/pulProgramTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeProgram(); };
  Program.Teardown = [] { FinalizeProgram(); };
  Program.FailUnansweredForms = false;
  return RunProgramTests(argc, argv, Program);
}
