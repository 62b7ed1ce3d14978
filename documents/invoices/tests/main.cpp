// The invoice boxes' test program: the framework's registrations, the editor and the boxes.
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "framework/desktop/bifClientApplication.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeProgram();
    RegisterOrderBookEditFrame();
    RegisterBaseDocumentEditBoxes();
  };
  Program.Teardown = [] {
    UnregisterBaseDocumentEditBoxes();
    FinalizeProgram();
  };
  return RunGuiTests(argc, argv, Program);
}
