// The grid test program, with the framework's editors and the merge-rows dialog registered.
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garMergeRowsGridDlg.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    InitializeFrameworkControls();
    InitializeDBControls();
    InitializeMLControls();
    InitializeDBMLControls();
    RegisterMergeRowsGridDialog();
  };
  // Undoes Setup step by step in reverse: the merge-rows dialog, registered last, goes first and
  // the framework controls go last, so each step runs while what was set up before it is still in
  // place.
  Program.Teardown = [] {
    UnregisterMergeRowsGridDialog();
    FinalizeDBMLControls();
    FinalizeMLControls();
    FinalizeDBControls();
    FinalizeFrameworkControls();
  };
  return RunGuiTests(argc, argv, Program);
}
