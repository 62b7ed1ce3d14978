// The order boxes' test program: the framework's registrations, the editor and its order boxes.
#include "framework/desktop/bifClientApplication.h"
#include "testkit/pulGuiTestMain.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/boxes/vkoEVoucherEditFrm.h"
#include "orders/boxes/vkoOrderItemEditBox.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterEVoucherEditor();
  };
  Program.Teardown = [] { FinalizeProgram(); };
  return RunGuiTests(argc, argv, Program);
}
