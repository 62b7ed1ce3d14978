// pulpatch: finishes an update of voyadesk and starts it again (no window; the exit code and the
// patch log in the update folder are its answer).
#include "updater/pulUpdater.h"

int main(int argc, char** argv) { return UpdaterMain(argc, argv); }
