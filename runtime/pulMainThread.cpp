#include "pulMainThread.h"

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
};

TMainThreadState& State() {
  static TMainThreadState state;
  return state;
}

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
  if (sync->Error) std::rethrow_exception(sync->Error);
}

void Queue(std::function<void()> Call) { Enqueue({std::move(Call), nullptr}); }

bool CheckSynchronize(int TimeoutMs) {
  auto& s = State();
  std::deque<TQueuedCall> calls;
  {
    std::unique_lock guard(s.Lock);
    if (s.Calls.empty() && TimeoutMs > 0)
      s.Pending.wait_for(guard, std::chrono::milliseconds(TimeoutMs), [&] { return !s.Calls.empty(); });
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
        item.Sync->Error = error;
        item.Sync->Done = true;
      }
      s.Finished.notify_all();
    } else if (error) {
      // A queued call has nobody to report to: it is lost like an unhandled message.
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
