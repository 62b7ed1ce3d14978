/*
 * Runs a body on its own std::thread and lets other threads stop it, wait for it and free it. Two
 * events mark the end: FEnded is set once the body has returned, while the shared handle, which
 * can outlive the object, is also signalled early by Kill. Stopping is cooperative: Terminate
 * raises a flag that the body has to test. FLock guards the start, end and ownership state, and
 * the handle's FOwnerLock guards its pointer back to the object. Waits on the main thread keep
 * pumping, so a worker blocked in a synchronized call can still finish.
 */
#include "runtime/pulThread.h"

#include "runtime/pulMainThread.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cerrno>

// ---- events -------------------------------------------------------------------------------------

TpulEvent::TpulEvent(bool ManualReset, bool InitialState) : FManualReset(ManualReset), FSet(InitialState) {}

void TpulEvent::SetEvent() {
  {
    std::lock_guard guard(FLock);
    FSet = true;
  }
  FCond.notify_all();
  // A main thread waiting for this event sleeps in the message pump: wake it.
  if (FMainWaiters.load() > 0) WakeMainThread();
}

void TpulEvent::ResetEvent() {
  std::lock_guard guard(FLock);
  FSet = false;
}

bool TpulEvent::IsSet() const {
  std::lock_guard guard(FLock);
  return FSet;
}

// A Timeout of 0 just polls. An auto-reset event is cleared under the same lock that saw it set,
// so one SetEvent releases one waiter; a manual-reset event stays set until ResetEvent.
bool TpulEvent::WaitFor(uint32_t Timeout) {
  std::unique_lock guard(FLock);
  auto isSet = [&] { return FSet; };
  if (Timeout == INFINITE)
    FCond.wait(guard, isSet);
  else if (!FCond.wait_for(guard, std::chrono::milliseconds(Timeout), isSet))
    return false;
  if (!FManualReset) FSet = false;
  return true;
}

// Counts a main-thread wait for as long as it lasts. The count goes up before FSet is first
// tested, and SetEvent sets FSet before it reads the count, so either the waiter sees the event or
// the setter sees the waiter and wakes the pump.
class TMainThreadWaiter {
public:
  explicit TMainThreadWaiter(TpulEvent& E) : FEvent(E) { ++FEvent.FMainWaiters; }
  ~TMainThreadWaiter() { --FEvent.FMainWaiters; }

private:
  TpulEvent& FEvent;
};

int32_t WaitForHandleWithMessages(TpulEvent& Handle, uint32_t Timeout, const TpulWaitMessageEvent& Handler) {
  // Off the main thread this is one plain blocking wait, and Handler is never called.
  if (!IsMainThread()) return Handle.WaitFor(Timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;

  TMainThreadWaiter waiter(Handle);
  const auto start = std::chrono::steady_clock::now();
  // One turn of the pump sleeps at most this long; setting the event wakes it earlier.
  const int slice = Timeout == INFINITE ? 50 : static_cast<int>(std::min<uint32_t>(Timeout, 50));
  bool stop = false;
  int32_t result = WAIT_TIMEOUT;
  for (;;) {
    if (Handle.WaitFor(0)) {
      result = WAIT_OBJECT_0;
      break;
    }
    if (Handler) {
      // Synchronized calls are always served; the handler takes the user's input.
      CheckSynchronize(slice);
      Handler(stop);
    } else {
      ProcessMessages(slice);
    }
    if (Timeout != INFINITE) {
      auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (elapsed.count() >= static_cast<int64_t>(Timeout)) {
        result = WAIT_TIMEOUT;
        break;
      }
    }
    if (stop) break;
  }
  // A stop asked for by the handler wins even if the timeout ran out in the same pass.
  return stop ? WAIT_ABANDONED : result;
}

// Callback runs before the first sleep and once more at or after the deadline, so it is called
// even when Milliseconds is 0. The last slice shrinks to the time left: 120 ms is slept as about
// 50, 50 and 20.
bool WaitWithCallback(uint32_t Milliseconds, const std::function<bool(uint32_t Elapsed)>& Callback) {
  const auto start = std::chrono::steady_clock::now();
  const bool main = IsMainThread();
  for (;;) {
    const auto elapsed = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (Callback && Callback(elapsed)) return true;
    if (elapsed >= Milliseconds) return false;
    const int slice = static_cast<int>(std::min<uint32_t>(Milliseconds - elapsed, 50));
    if (main)
      ProcessMessages(slice);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(slice));
  }
}

// ---- process-wide routine for exceptions of threads that free themselves -------------------------

namespace {

struct TThreadGlobals {
  std::mutex Lock;
  TThreadExceptionProc ExceptionProc;
};

TThreadGlobals& Globals() {
  static TThreadGlobals globals;
  return globals;
}

std::string SystemErrorText(int Code) {
  char buffer[256];
  buffer[0] = 0;
  // The GNU variant may return a static text instead of filling the buffer.
  const char* text = strerror_r(Code, buffer, sizeof buffer);
  return text ? text : buffer;
}

} // namespace

TThreadExceptionProc SetThreadExceptionProc(TThreadExceptionProc Proc) {
  auto& g = Globals();
  std::lock_guard guard(g.Lock);
  auto previous = std::move(g.ExceptionProc);
  g.ExceptionProc = std::move(Proc);
  return previous;
}

void HandleThreadException(TpulThread* Thread, std::exception_ptr E) {
  // The fallback finds an exception only when called from inside a catch block; otherwise there is
  // nothing to report.
  if (!E) E = std::current_exception();
  if (!E) return;
  try {
    if (IsMainThread())
      ApplicationHandleException(Thread, E);
    else
      Synchronize([&] { ApplicationHandleException(Thread, E); });
  } catch (...) {
    // The handler's own failure must not end the thread that reports.
  }
}

// ---- threads ------------------------------------------------------------------------------------

TpulThread::TpulThread(bool CreateSuspended) : FHandle(std::make_shared<TpulThreadHandle>()) {
  (void)CreateSuspended; // every thread starts at Start
  std::lock_guard guard(FHandle->FOwnerLock);
  FHandle->FOwner = this;
}

TpulThread::~TpulThread() {
  {
    // Detached from the handle first, so that WaitForThreadExit can no longer reach this object
    // through FOwner and call Kill on it.
    std::lock_guard guard(FHandle->FOwnerLock);
    FHandle->FOwner = nullptr;
  }
  if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
    // Freeing itself at the end of its body.
    FThread.detach();
    return;
  }
  bool running;
  {
    std::lock_guard guard(FLock);
    // Cleared under the lock so that a body still running does not delete the object a second time
    // when it ends.
    FFreeOnTerminate = false;
    running = FStarted && !FEnded.IsSet();
  }
  if (running) {
    TpulThread::Terminate();
    WaitForHandleWithMessages(FEnded, INFINITE, OnWaitMessage);
  }
  if (FThread.joinable()) FThread.join();
}

void TpulThread::Start() {
  // Held until FThread is assigned, so a body that asks for ThreadID at once waits for the real
  // id. Later calls do nothing: an object runs its body at most once.
  std::lock_guard guard(FLock);
  if (FStarted) return;
  FStarted = true;
  FThread = std::thread([this] { ThreadProc(); });
}

void TpulThread::ThreadProc() {
  try {
    Execute();
  } catch (...) {
    std::lock_guard guard(FLock);
    FFatalException = std::current_exception();
  }
  bool freeIt;
  std::exception_ptr fatal;
  {
    std::lock_guard guard(FLock);
    // The exit code is stored before the handle is signalled, so whoever wakes on the handle reads
    // the final value. After Kill(0) it stays 0 whatever the body leaves in FReturnValue.
    if (!FKilled) FHandle->FExitCode = FReturnValue.load();
    freeIt = FFreeOnTerminate;
    if (freeIt) fatal = FFatalException; // nobody else will take it
    // Under the lock, so that TerminateAndWait and this end agree on who frees the object.
    FEnded.SetEvent();
  }
  FHandle->SetEvent();
  if (!freeIt) return;
  if (fatal) {
    TThreadExceptionProc proc;
    {
      auto& g = Globals();
      std::lock_guard guard(g.Lock);
      // Copied so that the routine runs outside the lock and may itself call
      // SetThreadExceptionProc without deadlock.
      proc = g.ExceptionProc;
    }
    if (proc) {
      try {
        proc(this, fatal);
      } catch (...) {
      }
    }
  }
  // The destructor then runs on this very thread and takes the detach branch, since a thread
  // cannot join itself.
  delete this;
}

bool TpulThread::HasEnded() const { return FEnded.IsSet(); }

void TpulThread::StopAndWait() {
  Terminate();
  Start(); // a thread that never ran still runs its body once to see Terminated
  WaitForHandleWithMessages(FEnded, INFINITE, OnWaitMessage);
}

void TpulThread::Terminate() { FTerminated = true; }

// Does not stop the running code. It signals the handle with ExitCode, so handle waiters go on,
// but FEnded stays unset until the body returns and the destructor still waits for that.
void TpulThread::Kill(uint32_t ExitCode) {
  bool running;
  {
    std::lock_guard guard(FLock);
    running = FStarted && !FEnded.IsSet();
    FKilled = true;
    FReturnValue = ExitCode;
    FHandle->FExitCode = ExitCode;
  }
  FHandle->SetEvent();
  Terminate();
  if (running)
    std::fprintf(stderr, "voyadesk: a worker thread did not stop in time; it was asked to stop and ends by itself\n");
}

uint32_t TpulThread::WaitForTimeout(uint32_t Timeout, bool KillIfRunning) {
  uint32_t code = WaitForThreadExit(FHandle, Timeout, OnWaitMessage, false);
  // STILL_ACTIVE is read as "timed out", so a body should not use that value as its own result.
  // After Kill the caller gets 0.
  if (code == STILL_ACTIVE && KillIfRunning) {
    Kill(0);
    code = 0;
  }
  return code;
}

// Suspends self-freeing so that the object survives the wait, then gives it back. If the thread
// has ended meanwhile, the object is deleted here and the process-wide exception routine is not
// called; otherwise ThreadProc deletes it later. With FreeOnTerminate set, the caller must not
// touch the object after this returns or throws.
uint32_t TpulThread::TerminateAndWait(uint32_t Timeout, bool KillIfRunning) {
  bool wasFree;
  {
    std::lock_guard guard(FLock);
    wasFree = FFreeOnTerminate;
    FFreeOnTerminate = false;
  }
  auto restore = [&] {
    if (!wasFree) return;
    bool freeNow;
    {
      std::lock_guard guard(FLock);
      freeNow = FEnded.IsSet();
      if (!freeNow) FFreeOnTerminate = true; // it frees itself when it ends
    }
    if (freeNow) delete this;
  };
  uint32_t code;
  try {
    Terminate();
    code = WaitForTimeout(Timeout, KillIfRunning);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return code;
}

int32_t TpulThread::WaitForHandle(TpulEvent& Handle, uint32_t Timeout) {
  return WaitForHandleWithMessages(Handle, Timeout, OnWaitMessage);
}

void TpulThread::RaiseFatalException() {
  std::exception_ptr e;
  {
    std::lock_guard guard(FLock);
    // Taken out of the field, so the exception is raised once and a second call does nothing.
    e.swap(FFatalException);
  }
  if (e) std::rethrow_exception(e);
}

void TpulThread::HandleException(std::exception_ptr E) {
  HandleThreadException(this, E ? E : std::current_exception());
}

bool TpulThread::Started() const {
  std::lock_guard guard(FLock);
  return FStarted;
}

bool TpulThread::Finished() const {
  std::lock_guard guard(FLock);
  // True right after Kill, even while the body still runs; HasEnded tells whether it has really
  // returned.
  return FKilled || FEnded.IsSet();
}

bool TpulThread::FreeOnTerminate() const {
  std::lock_guard guard(FLock);
  return FFreeOnTerminate;
}

void TpulThread::SetFreeOnTerminate(bool Value) {
  std::lock_guard guard(FLock);
  FFreeOnTerminate = Value;
}

std::exception_ptr TpulThread::FatalException() const {
  std::lock_guard guard(FLock);
  return FFatalException;
}

std::thread::id TpulThread::ThreadID() const {
  std::lock_guard guard(FLock);
  return FThread.get_id();
}

uint32_t TpulThread::WaitForThreadExit(const TpulThreadHandleRef& Handle, uint32_t Timeout,
                                       const TpulWaitMessageEvent& Handler, bool TerminateIfRunning) {
  if (!Handle) RaiseThreadError(EBADF);
  WaitForHandleWithMessages(*Handle, Timeout, Handler);
  uint32_t code = Handle->ExitCode();
  if (code == STILL_ACTIVE && TerminateIfRunning) {
    // Holding this lock during Kill keeps the owner alive, because its destructor needs the same
    // lock first. The code returned is still the STILL_ACTIVE read before Kill.
    std::lock_guard guard(Handle->FOwnerLock);
    if (Handle->FOwner) Handle->FOwner->Kill(0);
  }
  return code;
}

TpulThreadHandleRef TpulThread::DuplicateThreadHandle(const TpulThreadHandleRef& Handle) {
  if (!Handle) RaiseThreadError(EBADF);
  // The result is another reference to the same handle, sharing its event and exit code.
  return Handle;
}

void TpulThread::CheckThreadError(bool Success) {
  // Reads errno, so call it straight after the failing call. EINVAL stands in for 0, which
  // RaiseThreadError would ignore.
  if (!Success) RaiseThreadError(errno ? errno : EINVAL);
}

void TpulThread::RaiseThreadError(int ErrorCode) {
  if (ErrorCode == 0) return;
  throw EThread("Ошибка нити (трэда): " + SystemErrorText(ErrorCode) + " (" + std::to_string(ErrorCode) + ")");
}

// ---- threads ended by an event ------------------------------------------------------------------

TpulTerminatingByEventThread::TpulTerminatingByEventThread(bool CreateSuspended) : TpulThread(CreateSuspended) {}

TpulTerminatingByEventThread::~TpulTerminatingByEventThread() {
  // Stops the body while the event still exists; the base destructor raises only the flag and
  // would not wake a body sleeping on the event. The test keeps StopAndWait from starting a thread
  // that never ran.
  if (Started()) StopAndWait();
}

void TpulTerminatingByEventThread::Terminate() {
  // Flag first, so a body woken by the event already finds it raised.
  TpulThread::Terminate();
  TerminateEvent().SetEvent();
}

TpulEvent& TpulTerminatingByEventThread::TerminateEvent() {
  // The body and a caller of Terminate may both be first to ask; call_once gives them the same
  // event.
  std::call_once(FEventOnce, [this] {
    FTerminateEvent = CreateTerminateEvent();
    if (!FTerminateEvent) FTerminateEvent = std::make_unique<TpulEvent>(true, false);
  });
  return *FTerminateEvent;
}

std::unique_ptr<TpulEvent> TpulTerminatingByEventThread::CreateTerminateEvent() {
  return std::make_unique<TpulEvent>(true, false);
}
