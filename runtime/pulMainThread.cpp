#include "runtime/pulMainThread.h"

#include "runtime/pulExcepts.h"
#include "runtime/pulExceptions.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct TQueuedCall {
  std::function<void()> Call;
  // Set for Synchronize: the waiting worker's completion state.
  std::shared_ptr<struct TSyncState> Sync;
};

struct TSyncState {
  bool Done = false;
  std::exception_ptr Error;
};

struct TMainThreadState {
  std::mutex Lock;
  std::condition_variable Pending;  // main thread waits for queued calls
  std::condition_variable Finished; // workers wait for their synchronized call
  std::deque<TQueuedCall> Calls;
  std::thread::id MainId = std::this_thread::get_id();
  TWakeMainThreadHook Wake;
  TProcessMessagesHook ProcessHook;
  uint64_t Wakes = 0; // counts WakeMainThread calls, so a waiting CheckSynchronize returns
  TApplicationExceptionHandler AppHandler;
  THandleExceptionProc HandleProc;
};

TMainThreadState& State() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static TMainThreadState& state = *new TMainThreadState;
  return state;
}

// The state is made while the program loads, on its first thread. Made on first use instead, a worker
// that asked first (an event wait of a thread started early) became the program's main thread.
[[maybe_unused]] const bool GMainThreadKnown = (State(), true);

void Enqueue(TQueuedCall item) {
  auto& s = State();
  TWakeMainThreadHook wake;
  {
    std::lock_guard guard(s.Lock);
    s.Calls.push_back(std::move(item));
    wake = s.Wake;
  }
  s.Pending.notify_all();
  if (wake) wake();
}

} // namespace

void InitMainThread() {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.MainId = std::this_thread::get_id();
}

bool IsMainThread() {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  return s.MainId == std::this_thread::get_id();
}

void Synchronize(const std::function<void()>& Call) {
  if (IsMainThread()) {
    Call();
    return;
  }
  auto sync = std::make_shared<TSyncState>();
  Enqueue({Call, sync});
  auto& s = State();
  std::unique_lock guard(s.Lock);
  s.Finished.wait(guard, [&] { return sync->Done; });
  // The worker takes the error over, so that the exception object ends in the thread that handles it.
  std::exception_ptr error = std::move(sync->Error);
  guard.unlock();
  if (error) std::rethrow_exception(error);
}

void Queue(std::function<void()> Call) { Enqueue({std::move(Call), nullptr}); }

bool CheckSynchronize(int TimeoutMs) {
  auto& s = State();
  std::deque<TQueuedCall> calls;
  {
    std::unique_lock guard(s.Lock);
    if (s.Calls.empty() && TimeoutMs > 0) {
      uint64_t wakes = s.Wakes;
      s.Pending.wait_for(guard, std::chrono::milliseconds(TimeoutMs),
                         [&] { return !s.Calls.empty() || s.Wakes != wakes; });
    }
    calls.swap(s.Calls);
  }
  for (auto& item : calls) {
    std::exception_ptr error;
    try {
      item.Call();
    } catch (...) {
      error = std::current_exception();
    }
    if (item.Sync) {
      {
        std::lock_guard guard(s.Lock);
        item.Sync->Error = std::move(error);
        item.Sync->Done = true;
      }
      s.Finished.notify_all();
    } else if (error) {
      // Nobody waits for a queued call: its error goes to the application's handler. The calls
      // after it and the workers waiting for them must not suffer from a handler that fails.
      try {
        HandleExceptionProc(error);
      } catch (...) {
      }
    }
  }
  return !calls.empty();
}

void SetWakeMainThreadHook(TWakeMainThreadHook Hook) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.Wake = std::move(Hook);
}

void SetProcessMessagesHook(TProcessMessagesHook Hook) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.ProcessHook = std::move(Hook);
}

void ProcessMessages(int MaxWaitMs) {
  TProcessMessagesHook hook;
  {
    auto& s = State();
    std::lock_guard guard(s.Lock);
    hook = s.ProcessHook;
  }
  if (hook)
    hook(MaxWaitMs);
  else
    CheckSynchronize(MaxWaitMs);
}

void WakeMainThread() {
  auto& s = State();
  TWakeMainThreadHook wake;
  {
    std::lock_guard guard(s.Lock);
    ++s.Wakes;
    wake = s.Wake;
  }
  s.Pending.notify_all();
  if (wake) wake();
}

void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.AppHandler = std::move(Handler);
}

bool HasApplicationExceptionHandler() {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  return static_cast<bool>(s.AppHandler);
}

void ApplicationHandleException(const void* Sender, std::exception_ptr Error) {
  if (!Error) return;
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    return;
  } catch (...) {
  }
  if (HandleRegisteredException(Error)) return;
  TApplicationExceptionHandler handler;
  {
    auto& s = State();
    std::lock_guard guard(s.Lock);
    handler = s.AppHandler;
  }
  if (handler) handler(Sender, Error);
}

THandleExceptionProc SetHandleExceptionProc(THandleExceptionProc Proc) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  THandleExceptionProc previous = std::move(s.HandleProc);
  s.HandleProc = std::move(Proc);
  return previous;
}

void HandleExceptionProc(std::exception_ptr Error) {
  THandleExceptionProc proc;
  {
    auto& s = State();
    std::lock_guard guard(s.Lock);
    proc = s.HandleProc;
  }
  if (proc)
    proc(Error);
  else
    ApplicationHandleException(nullptr, Error);
}
