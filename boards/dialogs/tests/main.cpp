// The board test program: a QApplication, the board drawing state.
#include "boards/grid/garRBDrawing.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] { InitializeBoardDrawing(); };
  Program.Teardown = [] { FinalizeBoardDrawing(); };
  return RunGuiTests(argc, argv, Program);
}
