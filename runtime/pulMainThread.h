// The main thread and the hooks through which the user interface drives it.
//
// The non-visual libraries never include Qt. Worker threads reach the main thread through
// Synchronize/Queue; waits made on the main thread keep messages flowing through the
// process-messages hook. The user interface installs Qt versions of both hooks at start-up;
// without them (tests, tools) the main thread serves queued calls itself while it waits.
#pragma once

#include <functional>

// Records the calling thread as the main thread (done once at start-up; the first thread that
// touches this unit counts as main until then).
void InitMainThread();
bool IsMainThread();

// Runs Call on the main thread and waits for it; on the main thread it runs at once. An exception
// raised by Call is raised again in the caller.
void Synchronize(const std::function<void()>& Call);
// Runs Call on the main thread later, without waiting (from any thread).
void Queue(std::function<void()> Call);
// Main thread: runs the calls queued so far; waits up to TimeoutMs for the first when none is
// pending. Returns whether any call ran.
bool CheckSynchronize(int TimeoutMs = 0);

// Called (from any thread) whenever a call is queued for the main thread, so that the user
// interface's loop wakes up and calls CheckSynchronize.
using TWakeMainThreadHook = std::function<void()>;
void SetWakeMainThreadHook(TWakeMainThreadHook Hook);

// Processes the user interface's pending input, waiting at most MaxWaitMs for some to arrive.
// It must also run CheckSynchronize.
using TProcessMessagesHook = std::function<void(int MaxWaitMs)>;
void SetProcessMessagesHook(TProcessMessagesHook Hook);
// Main thread: one turn of the message pump (the hook, else CheckSynchronize(MaxWaitMs)).
void ProcessMessages(int MaxWaitMs = 0);
