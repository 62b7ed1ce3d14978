// The tourism dialog bases' test program, with the framework's forms and the standard action templates.
#include "testkit/pulFrameworkTestMain.h"

int main(int argc, char** argv) { return RunFrameworkGuiTests(argc, argv); }
