// The order book editor's test program: the framework's registrations and the editor's class.
#include "bifClientApplication.h"
#include "pulGuiTestMain.h"
#include "vkoOrderBookEditFrm.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
  };
  Program.Teardown = [] { FinalizeProgram(); };
  return RunGuiTests(argc, argv, Program);
}
