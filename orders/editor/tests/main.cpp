// The order book editor's test program: the framework's registrations, the editor's class and the
// suppliers' tourist profile classes (the save's checks validate the tourists by them).
#include "framework/desktop/bifClientApplication.h"
#include "testkit/pulGuiTestMain.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterSupplierTouristProfiles();
  };
  Program.Teardown = [] {
    UnregisterSupplierTouristProfiles();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
