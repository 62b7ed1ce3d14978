// The order book editor's test program: the framework's registrations and the editor's class.
#include "framework/desktop/bifClientApplication.h"
#include "testkit/pulGuiTestMain.h"
#include "orders/editor/vkoOrderBookEditFrm.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
  };
  Program.Teardown = [] { FinalizeProgram(); };
  return RunGuiTests(argc, argv, Program);
}
