// Stamps of the program's start, for finding where its time goes. With the environment variable
// VOYA_START_TRACE set (to anything), every stamp writes one line to standard error: the step's name,
// the milliseconds since the process began (read from the system, 10 ms steps) and the milliseconds
// since the previous stamp (steady clock). Without it a stamp costs one test of a flag.
#pragma once

void StartTraceStamp(const char* Step);
