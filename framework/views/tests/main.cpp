// The views test program: the data-aware and multi-language controls and the merge-rows dialog.
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garMergeRowsGridDlg.h"
#include "testkit/pulGuiTestMain.h"

// Hands the test runner a setup that initialises the control groups and then registers the
// merge-rows dialog, and a teardown that undoes those steps in reverse order; a step added to one
// needs its counterpart in the other.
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
