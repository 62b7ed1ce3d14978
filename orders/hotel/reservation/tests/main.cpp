// The reservation lines' test program.
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) { return RunGuiTests(argc, argv); }
