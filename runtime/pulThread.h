// Worker threads that never block the user interface while they are stopped or waited for.
//
// TpulThread runs Execute on a std::thread. Every wait made on the main thread (for a thread, or
// for an event a worker sets) goes through WaitForHandleWithMessages, which keeps serving
// synchronized calls and the user interface's messages through the hooks of pulMainThread, so a
// worker blocked in Synchronize cannot deadlock with a main thread that waits for it.
//
// Stopping is always cooperative: a thread cannot be killed safely (its locks, heap blocks and
// half-written data would be left behind), so Kill marks the thread as ended for its waiters, asks
// it to stop and reports that it is still running; the thread ends when its body notices.
#pragma once

#include "runtime/pulExceptions.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Wait results and the exit code of a running thread, as the callers know them.
constexpr uint32_t INFINITE = 0xFFFFFFFFu;
constexpr int32_t WAIT_OBJECT_0 = 0;
constexpr int32_t WAIT_ABANDONED = 128; // the wait was cancelled by its handler
constexpr int32_t WAIT_TIMEOUT = 258;
constexpr int32_t WAIT_FAILED = -1;
constexpr uint32_t STILL_ACTIVE = 259;

class EThread : public Exception {
public:
  using Exception::Exception;
};

// An event (manual or automatic reset) standing in for a Windows event handle.
class TpulEvent {
public:
  TpulEvent(bool ManualReset, bool InitialState);
  virtual ~TpulEvent() = default;
  TpulEvent(const TpulEvent&) = delete;
  TpulEvent& operator=(const TpulEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Whether the event is set, without taking it.
  bool IsSet() const;
  // Waits up to Timeout ms (INFINITE: no limit); true when the event was set. A wait that
  // succeeds on an automatic-reset event resets it.
  bool WaitFor(uint32_t Timeout);

private:
  friend class TMainThreadWaiter;
  mutable std::mutex FLock;
  std::condition_variable FCond;
  const bool FManualReset;
  bool FSet;
  std::atomic<int> FMainWaiters{0}; // main-thread waits that must be woken when it is set
};

class TpulThread;

// The handle of a thread: set when the thread ends (or is killed), with its exit code.
class TpulThreadHandle : public TpulEvent {
public:
  TpulThreadHandle() : TpulEvent(true, false) {}
  // STILL_ACTIVE while the thread runs.
  uint32_t ExitCode() const { return FExitCode.load(); }

private:
  friend class TpulThread;
  std::atomic<uint32_t> FExitCode{STILL_ACTIVE};
  std::mutex FOwnerLock;
  TpulThread* FOwner = nullptr; // cleared when the thread object goes
};
using TpulThreadHandleRef = std::shared_ptr<TpulThreadHandle>;

// Called with every turn of a main-thread wait instead of the message pump; setting Stop ends the
// wait with WAIT_ABANDONED.
using TpulWaitMessageEvent = std::function<void(bool& Stop)>;

// Waits for Handle. Outside the main thread a plain wait. On the main thread the wait keeps
// serving synchronized calls and, without Handler, the user interface's messages (ProcessMessages);
// with Handler, Handler is called every turn and may stop the wait. Returns WAIT_OBJECT_0,
// WAIT_TIMEOUT or WAIT_ABANDONED.
int32_t WaitForHandleWithMessages(TpulEvent& Handle, uint32_t Timeout, const TpulWaitMessageEvent& Handler = {});

class TpulThread {
public:
  // The thread starts at Start (or Resume): a constructor cannot run a subclass's Execute yet.
  explicit TpulThread(bool CreateSuspended = true);
  // Stops the thread and waits for it without limit. Subclasses whose Execute uses their own
  // members call StopAndWait first in their destructor.
  virtual ~TpulThread();
  TpulThread(const TpulThread&) = delete;
  TpulThread& operator=(const TpulThread&) = delete;

  void Start();
  void Resume() { Start(); }

  // Asks the thread to stop (sets Terminated); subclasses extend it to wake their waits.
  virtual void Terminate();
  // There is no safe way to end a thread at once: marks it ended with ExitCode for its waiters,
  // asks it to stop, reports that it still runs; a FreeOnTerminate thread frees itself when its
  // body ends.
  virtual void Kill(uint32_t ExitCode);

  // Terminate, then WaitForTimeout. A FreeOnTerminate object must not be touched afterwards: it is
  // freed here when it has ended, else it frees itself when it ends.
  uint32_t TerminateAndWait(uint32_t Timeout = INFINITE, bool KillIfRunning = false);
  // Waits for the end (messages flow on the main thread); STILL_ACTIVE when it still runs, in
  // which case KillIfRunning kills it and gives 0.
  uint32_t WaitForTimeout(uint32_t Timeout = INFINITE, bool KillIfRunning = false);
  int32_t WaitForHandle(TpulEvent& Handle, uint32_t Timeout);

  // Raises in the caller, once, the exception that ended Execute.
  void RaiseFatalException();
  // Hands an exception (null: the one being handled) to the application's exception handler.
  void HandleException(std::exception_ptr E = nullptr);

  bool Started() const;
  bool Finished() const;
  bool Terminated() const { return FTerminated.load(); }
  bool FreeOnTerminate() const;
  void SetFreeOnTerminate(bool Value);
  uint32_t ReturnValue() const { return FReturnValue.load(); }
  std::exception_ptr FatalException() const;
  const TpulThreadHandleRef& Handle() const { return FHandle; }
  std::thread::id ThreadID() const;

  TpulWaitMessageEvent OnWaitMessage;

  // Waits for a thread handle; with TerminateIfRunning a thread still running is killed (exit 0).
  static uint32_t WaitForThreadExit(const TpulThreadHandleRef& Handle, uint32_t Timeout,
                                    const TpulWaitMessageEvent& Handler, bool TerminateIfRunning);
  // Another reference to the same handle; dropping it closes it.
  static TpulThreadHandleRef DuplicateThreadHandle(const TpulThreadHandleRef& Handle);
  static void CheckThreadError(bool Success);
  // For a non-zero code raises EThread "Ошибка нити (трэда): %s (%d)" with the system's text.
  static void RaiseThreadError(int ErrorCode);

protected:
  virtual void Execute() = 0;
  void SetReturnValue(uint32_t Value) { FReturnValue = Value; }
  // Terminate (starting a thread that never started, so that it sees Terminated), then wait for
  // the real end of the body without limit.
  void StopAndWait();

private:
  void ThreadProc();
  bool HasEnded() const;

  mutable std::mutex FLock;
  std::thread FThread;
  TpulThreadHandleRef FHandle;
  TpulEvent FEnded{true, false}; // the body really ended
  std::atomic<bool> FTerminated{false};
  std::atomic<uint32_t> FReturnValue{0};
  bool FStarted = false;
  bool FKilled = false;
  bool FFreeOnTerminate = false;
  std::exception_ptr FFatalException;
};

// An event that Terminate sets, so that waits inside Execute end the moment a stop is asked.
class TpulTerminatingByEventThread : public TpulThread {
public:
  explicit TpulTerminatingByEventThread(bool CreateSuspended = true);
  ~TpulTerminatingByEventThread() override;
  void Terminate() override;
  // Made by CreateTerminateEvent on first use (at the latest when the thread starts).
  TpulEvent& TerminateEvent();

protected:
  // Default: manual reset, not set.
  virtual std::unique_ptr<TpulEvent> CreateTerminateEvent();

private:
  std::once_flag FEventOnce;
  std::unique_ptr<TpulEvent> FTerminateEvent;
};

// Waits until Milliseconds have passed since the call (keeping messages flowing on the main thread),
// calling Callback with the elapsed milliseconds every round; a Callback that returns true ends the
// wait at once, and the result is then true.
bool WaitWithCallback(uint32_t Milliseconds, const std::function<bool(uint32_t Elapsed)>& Callback);

// The hidden window through which COM delivers calls to a thread's apartment: there is none here
// (interfaces do not cross apartments), so there is nothing to serve and the answer is none.
inline void* FindOleMainThreadWindow() { return nullptr; }

// Hands an exception to the application's exception handler with Thread as the sender: from a
// worker through a synchronized call, on the main thread directly. Null E: the one being handled.
void HandleThreadException(TpulThread* Thread, std::exception_ptr E = nullptr);

// Called for an exception that ended a FreeOnTerminate thread (nobody is left to raise it again);
// the user interface points it at HandleThreadException. Returns the previous routine.
using TThreadExceptionProc = std::function<void(TpulThread* Thread, std::exception_ptr E)>;
TThreadExceptionProc SetThreadExceptionProc(TThreadExceptionProc Proc);

// Create and free process-wide objects exactly once without a lock. Ref holds null (none), the
// object, or the mark of a creation in progress, for which other callers yield.
namespace pulthread_detail {
template <class T>
T* CreatingMark() {
  return reinterpret_cast<T*>(~uintptr_t(0));
}
template <class T>
void WaitWhileCreating(std::atomic<T*>& Ref) {
  while (Ref.load() == CreatingMark<T>()) std::this_thread::yield();
}
} // namespace pulthread_detail

template <class T, class Creator>
void InitializePointerOnce(std::atomic<T*>& Ref, Creator&& Create) {
  T* expected = nullptr;
  if (Ref.compare_exchange_strong(expected, pulthread_detail::CreatingMark<T>())) {
    try {
      Ref.store(Create());
    } catch (...) {
      Ref.store(nullptr);
      throw;
    }
    return;
  }
  pulthread_detail::WaitWhileCreating(Ref);
}

template <class T>
bool WaitForInitializedPointer(std::atomic<T*>& Ref) {
  pulthread_detail::WaitWhileCreating(Ref);
  return Ref.load() != nullptr;
}

template <class T, class Finalizer>
void FinalizePointerOnce(std::atomic<T*>& Ref, Finalizer&& Finalize) {
  pulthread_detail::WaitWhileCreating(Ref);
  T* value = Ref.exchange(nullptr);
  if (value && value != pulthread_detail::CreatingMark<T>()) Finalize(value);
}
