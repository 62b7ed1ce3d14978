// The resource boards' test program: a QApplication, the board drawing state.
#include "garRBDrawing.h"
#include "pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeBoardDrawing(); };
  Program.Teardown = [] { FinalizeBoardDrawing(); };
  return RunGuiTests(argc, argv, Program);
}
