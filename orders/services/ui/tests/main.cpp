// The service orders' test program: the framework's registrations, the editor, the order boxes,
// the accommodation box, the service order box and the custom order box.
#include "framework/desktop/bifClientApplication.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterHotelOrders();
    RegisterServiceOrderEditBox();
    RegisterCustomOrderEditBox();
  };
  Program.Teardown = [] {
    UnregisterHotelOrders();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
