// The test program of the pickers and trees, with the lookup trees' classes.
#include "controls/select/garLookupCheckTree.h"
#include "testkit/pulFrameworkTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.Setup = [] {
    RegisterLookupTreeClasses();
    RegisterLookupCheckTreeClasses();
  };
  Program.Teardown = [] {
    UnregisterLookupCheckTreeClasses();
    UnregisterLookupTreeClasses();
  };
  return RunFrameworkGuiTests(argc, argv, Program);
}
