// The tourism dialog bases' test program, with the framework's forms and the standard action templates.
#include "framework/ui/garFrameworkUI.h"
#include "controls/pulActions.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    RegisterActionTemplates<TpulCommonActions>();
    InitializeFrameworkUI();
  };
  Program.Teardown = [] {
    FinalizeFrameworkUI();
    UnregisterActionTemplates<TpulCommonActions>();
  };
  return RunGuiTests(argc, argv, Program);
}
