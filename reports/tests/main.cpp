// The report layer's test program.
#include "pulGuiTestMain.h"

int main(int argc, char** argv) { return RunGuiTests(argc, argv); }
