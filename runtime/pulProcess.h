// Processes: starting a program by its full path and waiting for a process to end.
//
// A program is always started by its absolute path (posix_spawn, never the search path), so that
// nothing found elsewhere on the machine can stand in for it. A process that is not our child is
// waited for through a pidfd; its identity is checked against its start time, so that a process
// that has since ended and whose number went to a newer process is never waited for by mistake.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "runtime/pulSerialize.h" // EOSError

// Starts Path (absolute) with Args as its parameters (argv[0] is Path itself), in WorkingFolder
// when one is given, else in the caller's. Raises EOSError with the system's text when the
// program cannot be started (a relative path is refused with EINVAL).
pid_t StartProcess(const std::string& Path, const std::vector<std::string>& Args,
                   const std::string& WorkingFolder = {});

// Waits for a child started by StartProcess to end and gives its exit code; a child ended by a
// signal gives 128 + the signal; -1 when the wait fails.
int32_t WaitForChildExit(pid_t Child);

// Waits until the process Pid has ended: Timeout ms, or without limit for 0xFFFFFFFF. True when it
// has ended (or never existed, or its number now belongs to a process that started after ours and
// is not our child, which means the one meant has ended); false when the time ran out.
bool WaitForProcessEnd(pid_t Pid, uint32_t Timeout);

// The whole text of a file under /proc, or "" when it cannot be read. A process's files fail to read
// (ESRCH) once it has ended, even when they were opened before: the waits must see that as "ended",
// not fail with it.
std::string ReadProcText(const std::string& Path);

// The system's text of an error code, and the exception for it.
std::string SystemErrorText(int Code);
[[noreturn]] void RaiseOSError(int Code, const std::string& Context = {});
