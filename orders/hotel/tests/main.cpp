// The hotel orders' test program: the framework's registrations, the editor, the order boxes,
// the accommodation box and the custom order box (both synchronise remote orders), and the
// sub-frames of the book's non-standard services.
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "framework/desktop/bifClientApplication.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/nonstandard/vkoNonstandardServiceFrames.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterOrderItemEditBoxes();
    RegisterHotelOrders();
    RegisterCustomOrderEditBox();
    RegisterAbodeQuotaReservationDialog();
    RegisterNonstandardServiceFrames();
  };
  Program.Teardown = [] {
    UnregisterNonstandardServiceFrames();
    UnregisterAbodeQuotaReservationDialog();
    UnregisterHotelOrders();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
