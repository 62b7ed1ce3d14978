// The session dialogs' test program.
#include "pulGuiTestMain.h"

int main(int argc, char** argv) { return RunGuiTests(argc, argv); }
