// The order boxes' test program: the framework's registrations, the editor and its order boxes.
#include "bifClientApplication.h"
#include "pulGuiTestMain.h"
#include "vkoOrderBookEditFrm.h"
#include "vkoOrderItemEditBox.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
  };
  Program.Teardown = [] { FinalizeProgram(); };
  return RunGuiTests(argc, argv, Program);
}
