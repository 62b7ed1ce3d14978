// The updater pulpatch: waits for the client to end, brings in the new version from the update
// folder (an installer, a binary patch of the program folder, an update program or cabinet),
// deletes the update folder and starts the client again.
//
// Command line: exactly three parameters: the command line that starts the client again (its
// program path first), the client's process number as eight hexadecimal digits, the update folder.
// The answer is the exit code (0 done, 1 not) and the patch log "patch.log" in the update folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Where the settings of the updater live in the read-only settings layer.
inline constexpr const char* UpdaterSettingsKey = "Software\\Velmar\\pulpatch";

// The client's process number from its text: hexadecimal digits of either case, most significant
// first. An empty text, another character or more than eight digits raises EConvertError
// "'%s' is not a valid integer value".
pid_t HexStrToHandle(const std::string& Text);

// A patch message as it is logged: characters 1 to 31 dropped, a run of blanks cut to its first.
std::string SqueezePatchMessage(std::string_view Text);

// The patch library, loaded by its full path once per run (by default "libpatchw.so" in the
// updater's own folder); false when it or its call is missing.
bool LoadPatchLibrary();
void SetPatchLibraryPath(const std::string& Path);

// Applies "patch.rtp" of UpdateFolder to ProgramFolder, logging the library's messages to
// "patch.log", then restores the file times of "patch.tz"; with DeleteUsed the files it used go.
// True when there was nothing to do or everything succeeded.
bool ApplyBinaryPatch(const std::string& ProgramFolder, const std::string& UpdateFolder, bool DeleteUsed);

// Runs the update program "update.*" of UpdateFolder, unpacking a cabinet "update.cab" first into
// the current folder. True when there was nothing to run or it ended with exit code 0.
bool RunUpdateProgram(const std::string& ProgramFolder, const std::string& UpdateFolder, bool DeleteUsed);

// Starts File with Parameters and waits for it to end: its exit code, or -1 when the wait fails.
// A file that cannot be started raises EOSError.
int32_t ShellExecuteAndWait(const std::string& File, const std::vector<std::string>& Parameters);

// The last-write time of FileName (opened for writing, never through a symbolic link) to a UTC
// date-time; false when it cannot be set.
bool SetFileWriteTime(const std::string& FileName, double UTCDateTime);

// One run with the parameters (without the program's own name).
bool RunUpdate(const std::vector<std::string>& Params);
// The program: 0 when the run succeeded, 1 otherwise (exceptions included).
int UpdaterMain(int Argc, char** Argv);
