// The hotel orders' test program: the framework's registrations, the editor, the order boxes and
// the accommodation box.
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "framework/desktop/bifClientApplication.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterHotelOrders();
    RegisterAbodeQuotaReservationDialog();
  };
  Program.Teardown = [] {
    UnregisterAbodeQuotaReservationDialog();
    UnregisterHotelOrders();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
