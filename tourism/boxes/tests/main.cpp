// The test program of the tourism boxes.
#include "testkit/pulFrameworkTestMain.h"

int main(int argc, char** argv) { return RunFrameworkGuiTests(argc, argv); }
