// The call of the binary patch library (a shared library that the updater loads by its full path).
// Plain C types only: the library and the updater share no C++ objects.
#pragma once

#include <cstdint>

extern "C" {
// Receives the library's messages: Id 3 and 4 carry texts worth logging, 5 the progress in percent.
// Returns a pointer the library does not use.
using TRTPatchCallback = const char* (*)(uint32_t Id, const char* Text);
// CommandLine: the folder and the patch file, each in double quotes, separated by one blank.
// WaitFlag is unused (0). The low 16 bits of the result are 0 when the patch was applied; on any
// other result the folder is as it was before the call.
using TRTPatchApply32 = uint32_t (*)(const char* CommandLine, TRTPatchCallback Callback, int32_t WaitFlag);
}

// The library's file, next to the program that loads it, and the name of its call.
inline constexpr const char* PatchLibraryFileName = "libpatchw.so";
inline constexpr const char* PatchApplyProcName = "RTPatchApply32";
