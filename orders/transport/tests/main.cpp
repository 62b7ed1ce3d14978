// The transport orders' test program: the framework's registrations, the editor, its order boxes and
// the transport box.
#include "framework/desktop/bifClientApplication.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    InitializeOrderBookModel();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterTransportOrderBoxes();
  };
  Program.Teardown = [] {
    FinalizeOrderBookModel();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
