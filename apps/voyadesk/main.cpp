// voyadesk: the agency desktop client.
#include "VoyadeskProgram.h"

int main(int argc, char** argv) { return RunVoyadesk(argc, argv); }
