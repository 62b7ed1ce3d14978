// The grid test program, with the framework's editors and the merge-rows dialog registered.
#include "garCtrls.h"
#include "garDBCtrls.h"
#include "garDBMLCtrls.h"
#include "garMergeRowsGridDlg.h"
#include "pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeFrameworkControls();
    InitializeDBControls();
    InitializeMLControls();
    InitializeDBMLControls();
    RegisterMergeRowsGridDialog();
  };
  Program.Teardown = [] {
    UnregisterMergeRowsGridDialog();
    FinalizeDBMLControls();
    FinalizeMLControls();
    FinalizeDBControls();
    FinalizeFrameworkControls();
  };
  return RunGuiTests(argc, argv, Program);
}
