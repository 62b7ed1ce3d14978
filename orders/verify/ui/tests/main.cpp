// The test program of the protocol dialogs.
#include "testkit/pulFrameworkTestMain.h"

int main(int argc, char** argv) { return RunFrameworkGuiTests(argc, argv); }
