// voyadesk: the agency desktop client.
#include "apps/voyadesk/VoyadeskProgram.h"

int main(int argc, char** argv) { return RunVoyadesk(argc, argv); }
