// The transfer orders' test program: the framework's registrations, the editor, its order boxes,
// the transport box and the transfer box.
#include "framework/desktop/bifClientApplication.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterHotelOrders();
    RegisterTransportOrderBoxes();
    RegisterTransferOrderBoxes();
  };
  Program.Teardown = [] { FinalizeProgram(); };
  return RunGuiTests(argc, argv, Program);
}
