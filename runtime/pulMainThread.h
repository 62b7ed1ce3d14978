// The main thread and the hooks through which the user interface drives it.
//
// The non-visual libraries never include Qt. Worker threads reach the main thread through
// Synchronize/Queue; waits made on the main thread keep messages flowing through the
// process-messages hook. The user interface installs Qt versions of both hooks at start-up;
// without them (tests, tools) the main thread serves queued calls itself while it waits.
#pragma once

#include <exception>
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

// Wakes the main thread out of CheckSynchronize's wait and the user interface's loop (through the
// wake hook), so that a main-thread wait notices at once an event set by a worker.
void WakeMainThread();

// The application's exception handler: the user interface installs one that shows the error with
// Sender as its source. Without one, exceptions handed to it are not shown.
using TApplicationExceptionHandler = std::function<void(const void* Sender, std::exception_ptr Error)>;
void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler);
bool HasApplicationExceptionHandler();
// Offers Error to the exception handler registry first (RegisterExceptionHandler); what no
// registered handler takes goes to the application's handler. The silent abort is never shown.
void ApplicationHandleException(const void* Sender, std::exception_ptr Error);
// Runs Work; what it throws goes to the application's handler (the body of an event handler).
template <class F> void RunGuarded(F&& Work) {
  try {
    Work();
  } catch (...) {
    ApplicationHandleException(nullptr, std::current_exception());
  }
}

// The replaceable routine through which threads and units hand an exception to the application's
// exception handler. The default passes it to ApplicationHandleException without a sender.
// Exceptions of calls posted with Queue end here as well, since nobody waits for them.
using THandleExceptionProc = std::function<void(std::exception_ptr Error)>;
// Installs Proc (an empty one restores the default) and returns the previous routine.
THandleExceptionProc SetHandleExceptionProc(THandleExceptionProc Proc);
void HandleExceptionProc(std::exception_ptr Error);
