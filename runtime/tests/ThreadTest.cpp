/*
 * Drives worker threads, main-thread waits, one-time pointer initialization and the apartment
 * holder with real threads. Tests that depend on which thread is main call InitMainThread first,
 * and a waiting main thread goes on serving calls that workers send to it. Workers are held by
 * atomic flags and released by the test, so results do not hang on scheduling; the large time
 * limits are only upper bounds. Hooks and handlers that capture locals are removed before those
 * locals go.
 */
#include "runtime/pulComUtils.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono;

namespace {

// A body given as a function; the destructor stops the thread before the function goes.
class TFuncThread : public TpulThread {
public:
  explicit TFuncThread(std::function<void(TFuncThread&)> Body, std::atomic<bool>* Destroyed = nullptr)
      : FBody(std::move(Body)), FDestroyed(Destroyed) {}
  // The wait has to be here: by the time a base destructor runs, the Execute override and its
  // members are gone. The flag is set after the wait, so it also proves that the body has ended.
  ~TFuncThread() override {
    StopAndWait();
    if (FDestroyed) *FDestroyed = true;
  }
  using TpulThread::SetReturnValue;
  using TpulThread::Terminated;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TFuncThread&)> FBody;
  // Not owned and may be null; it must outlive the thread object.
  std::atomic<bool>* FDestroyed;
};

} // namespace

TEST(Thread, WorkerExceptionIsRaisedAgainInTheCallerOnce) {
  InitMainThread();
  TFuncThread t([](TFuncThread&) { throw EpulError("сбой в потоке"); });
  t.Start();
  // The exception ends only the worker: it is kept in the thread object, and the exit code stays
  // 0.
  EXPECT_EQ(t.WaitForTimeout(), 0u);
  EXPECT_TRUE(t.Finished());
  try {
    t.RaiseFatalException();
    FAIL() << "no exception";
  } catch (const EpulError& e) {
    EXPECT_EQ(e.Message(), "сбой в потоке");
  }
  // The first raise hands the exception over, so a second finds nothing to throw.
  EXPECT_NO_THROW(t.RaiseFatalException());
}

TEST(Thread, MainThreadWaitKeepsServingSynchronizedCalls) {
  InitMainThread();
  std::atomic<int> onMain{0};
  TFuncThread t([&](TFuncThread& self) {
    // Each call adds 1 on the main thread and 100 elsewhere, so a sum of 3 proves that all three
    // ran there.
    for (int i = 0; i < 3; ++i) Synchronize([&] { onMain += IsMainThread() ? 1 : 100; });
    self.SetReturnValue(7);
  });
  t.Start();
  // Synchronize blocks the worker until the main thread runs the call. If this wait did not serve
  // such calls, both would stand still until the time-out.
  EXPECT_EQ(t.WaitForTimeout(60000), 7u);
  EXPECT_EQ(onMain, 3);
  EXPECT_EQ(t.Handle()->ExitCode(), 7u);
}

TEST(Thread, WaitOutsideTheMainThreadNeverPumpsNorCallsTheHandler) {
  InitMainThread();
  int pumped = 0;
  SetProcessMessagesHook([&](int) { ++pumped; });
  TpulEvent e(true, false);
  std::atomic<int> handlerCalls{0};
  // Starts at a value that differs from the expected one, so a wait that never stored its result
  // would be noticed.
  std::atomic<int32_t> result{-2};
  std::thread worker([&] { result = WaitForHandleWithMessages(e, 100, [&](bool&) { ++handlerCalls; }); });
  worker.join();
  SetProcessMessagesHook(nullptr);
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_EQ(pumped, 0);
}

TEST(Thread, MainThreadWaitTimesOutAfterTheFullTimeAndStopsOnRequest) {
  InitMainThread();
  TpulEvent e(true, false);
  int pumped = 0;
  // The hook serves synchronized calls itself and passes on the time it may spend in one round.
  SetProcessMessagesHook([&](int MaxWaitMs) {
    ++pumped;
    CheckSynchronize(MaxWaitMs);
  });
  auto start = steady_clock::now();
  EXPECT_EQ(WaitForHandleWithMessages(e, 300), WAIT_TIMEOUT);
  EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 300);
  EXPECT_GT(pumped, 0);
  // The hook holds a reference to the local counter, so it must be removed before the test
  // returns.
  SetProcessMessagesHook(nullptr);

  start = steady_clock::now();
  // Setting Stop ends even an endless wait, and WAIT_ABANDONED tells this apart from a time-out or
  // a set event.
  EXPECT_EQ(WaitForHandleWithMessages(e, INFINITE, [](bool& Stop) { Stop = true; }), WAIT_ABANDONED);
  EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 30000);

  e.SetEvent();
  EXPECT_EQ(WaitForHandleWithMessages(e, INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, EventSetByAWorkerWakesTheMainThreadWait) {
  InitMainThread();
  TpulEvent e(false, false);
  std::thread worker([&] {
    std::this_thread::sleep_for(milliseconds(30));
    e.SetEvent();
  });
  // Woken by the event: the ten minutes of the time-out never pass.
  EXPECT_EQ(WaitForHandleWithMessages(e, 600000), WAIT_OBJECT_0);
  worker.join();
  EXPECT_FALSE(e.IsSet()); // an automatic-reset event is taken by the wait
}

TEST(Thread, DestroyingAThreadThatNeverStartedRunsItToSeeTerminated) {
  InitMainThread();
  // Starts false, so the final check fails if the destructor skips the body instead of running it
  // with Terminated already set.
  std::atomic<bool> sawTerminated{false};
  {
    TFuncThread t([&](TFuncThread& self) { sawTerminated = self.Terminated(); }, nullptr);
  }
  EXPECT_TRUE(sawTerminated);
}

TEST(Thread, TerminateAndWaitWithoutKillLeavesAFreeOnTerminateThreadToFreeItself) {
  InitMainThread();
  std::atomic<bool> release{false}, destroyed{false};
  // Created with new because the thread deletes itself. Once release is set, t may be gone at any
  // moment and must not be used.
  auto* t = new TFuncThread(
      [&](TFuncThread&) {
        while (!release) std::this_thread::sleep_for(milliseconds(5));
      },
      &destroyed);
  t->SetFreeOnTerminate(true);
  t->Start();
  // Without a kill the call gives up after 100 ms, reports the thread as still running and leaves
  // the object alone.
  EXPECT_EQ(t->TerminateAndWait(100, false), STILL_ACTIVE);
  EXPECT_FALSE(destroyed);
  release = true;
  // Destruction happens on another thread, so the flag is polled, for at most 30 seconds.
  for (auto end = steady_clock::now() + seconds(30); !destroyed && steady_clock::now() < end;)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_TRUE(destroyed);
}

TEST(Thread, KillIsCooperativeAndTheThreadFreesItselfWhenItEnds) {
  InitMainThread();
  std::atomic<bool> release{false}, destroyed{false};
  auto* t = new TFuncThread(
      [&](TFuncThread& self) {
        // A return value other than 0 shows that the kill decides the exit code, not the body.
        self.SetReturnValue(5);
        while (!release) std::this_thread::sleep_for(milliseconds(5));
      },
      &destroyed);
  t->SetFreeOnTerminate(true);
  t->Start();
  // The duplicate outlives the thread object, so the exit code can still be read after the thread
  // has freed itself.
  auto handle = TpulThread::DuplicateThreadHandle(t->Handle());
  EXPECT_EQ(t->TerminateAndWait(50, true), 0u);
  EXPECT_EQ(handle->ExitCode(), 0u); // the waiters see the killed thread's code
  EXPECT_FALSE(destroyed);           // never torn down under its running body
  release = true;
  for (auto end = steady_clock::now() + seconds(30); !destroyed && steady_clock::now() < end;)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_TRUE(destroyed);
  // The body ends normally after the kill, yet its 5 does not replace the code already reported.
  EXPECT_EQ(handle->ExitCode(), 0u);
}

TEST(Thread, KilledThreadReportsItsReturnValue) {
  InitMainThread();
  std::atomic<bool> release{false};
  TFuncThread t([&](TFuncThread&) {
    while (!release) std::this_thread::sleep_for(milliseconds(5));
  });
  t.Start();
  // The kill after 20 ms only marks the thread as finished with code 0; its body goes on looping.
  EXPECT_EQ(t.WaitForTimeout(20, true), 0u);
  EXPECT_EQ(t.ReturnValue(), 0u);
  EXPECT_TRUE(t.Finished());
  // Must come before the end of the test: the destructor of t waits for the body, which leaves its
  // loop only on this flag.
  release = true;
}

namespace {
// Waits on the terminate event instead of sleeping, so a stop request breaks a long wait at once.
// The loop condition covers a request made between two waits.
class TPingThread : public TpulTerminatingByEventThread {
public:
  // Stops the thread while Rounds and the Execute override still exist.
  ~TPingThread() override { StopAndWait(); }
  std::atomic<int> Rounds{0};

protected:
  void Execute() override {
    while (!Terminated()) {
      ++Rounds;
      if (TerminateEvent().WaitFor(300000)) break;
    }
  }
};
} // namespace

TEST(Thread, TerminateEventEndsALongWaitAtOnce) {
  InitMainThread();
  auto start = steady_clock::now();
  {
    // The inner scope puts the destructor, and so the wait for the thread's end, inside the
    // measured time.
    TPingThread t;
    t.Start();
    while (t.Rounds == 0) std::this_thread::sleep_for(milliseconds(1));
  }
  EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 60000); // far below the wait's five minutes
}

TEST(Thread, ThreadErrorText) {
  try {
    TpulThread::RaiseThreadError(ETIMEDOUT);
    FAIL();
  } catch (const EThread& e) {
    // rfind with position 0 tests for a prefix; the error number follows later in parentheses.
    EXPECT_EQ(e.Message().rfind("Ошибка нити (трэда): ", 0), 0u);
    EXPECT_NE(e.Message().find("(" + std::to_string(ETIMEDOUT) + ")"), std::string::npos);
  }
  // Code 0 means success and raises nothing.
  EXPECT_NO_THROW(TpulThread::RaiseThreadError(0));
  EXPECT_NO_THROW(TpulThread::CheckThreadError(true));
}

TEST(Thread, ExceptionHandedFromAWorkerReachesTheApplicationHandlerOnTheMainThread) {
  InitMainThread();
  std::string shown;
  const void* sender = nullptr;
  bool onMain = false;
  SetApplicationExceptionHandler([&](const void* Sender, std::exception_ptr E) {
    sender = Sender;
    onMain = IsMainThread();
    try {
      std::rethrow_exception(E);
    } catch (const Exception& e) {
      shown = e.Message();
    }
  });
  TFuncThread t([](TFuncThread& self) {
    try {
      throw Exception("показать");
    } catch (...) {
      // Called inside the catch block, because it is the exception being handled at that moment
      // that is passed on.
      self.HandleException();
    }
    HandleThreadException(&self, std::make_exception_ptr(EAbort())); // silent
  });
  t.Start();
  // This wait lets the main thread run the handler that the worker asked for.
  t.WaitForTimeout();
  SetApplicationExceptionHandler(nullptr);
  EXPECT_EQ(shown, "показать");
  EXPECT_EQ(sender, &t);
  EXPECT_TRUE(onMain);
}

TEST(Thread, QueuedCallErrorsGoToHandleExceptionProc) {
  InitMainThread();
  std::string got;
  // The previous procedure is kept and put back, since this one refers to a local string.
  auto previous = SetHandleExceptionProc([&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const Exception& e) {
      got = e.Message();
    }
  });
  int after = 0;
  Queue([] { throw Exception("из очереди"); });
  Queue([&] { ++after; });
  // An error in one queued call goes to the procedure and does not stop the calls queued behind
  // it.
  CheckSynchronize();
  SetHandleExceptionProc(previous);
  EXPECT_EQ(got, "из очереди");
  EXPECT_EQ(after, 1);
}

TEST(Thread, InitializePointerOnceRetriesAfterAFailedCreator) {
  std::atomic<int*> ref{nullptr};
  EXPECT_THROW(InitializePointerOnce(ref, []() -> int* { throw Exception("x"); }), Exception);
  // A failed creator leaves the reference null, so a later call can try again, and a waiter gets
  // false instead of blocking.
  EXPECT_EQ(ref.load(), nullptr);
  EXPECT_FALSE(WaitForInitializedPointer(ref));

  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      InitializePointerOnce(ref, [&] {
        ++created;
        // Keeps the creator busy while the other threads arrive, so they have to wait for its
        // pointer rather than build their own.
        std::this_thread::sleep_for(milliseconds(20));
        return new int(42);
      });
      EXPECT_TRUE(WaitForInitializedPointer(ref));
      EXPECT_EQ(*ref.load(), 42);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(created, 1);
  int freed = 0;
  FinalizePointerOnce(ref, [&](int* p) {
    ++freed;
    delete p;
  });
  // The first call cleared the reference, so this one finds null and does not call the deleter
  // again.
  FinalizePointerOnce(ref, [&](int* p) {
    ++freed;
    delete p;
  });
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ref.load(), nullptr);
}

// ---- the apartment holder ----

TEST(ApartmentHolder, CookiesCellsAndTheHolderLifetime) {
  InitMainThread();
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
  uint32_t ca = RegisterInterfaceInMTA(a);
  uint32_t cb = RegisterInterfaceInMTA(b);
  EXPECT_EQ(cb, ca + 1);
  TpulInterface got;
  GetInterfaceFromMTA(cb, got);
  EXPECT_EQ(*std::static_pointer_cast<int>(got), 2);
  got.reset();

  UnregisterInterfaceFromMTA(ca);
  EXPECT_EQ(a.use_count(), 1); // released by the holder
  EXPECT_THROW(
      {
        try {
          GetInterfaceFromMTA(ca, got);
        } catch (const Exception& e) {
          // Checks the wording, then throws again so that the outer check sees the exception too.
          EXPECT_STREQ(e.what(), "Интерфейс не зарегистрирован в многопоточном апартаменте");
          throw;
        }
      },
      Exception);
  uint32_t cc = RegisterInterfaceInMTA(c); // reuses the freed cell with a new cookie
  // Cookies are never reused: with ca = n, c gets n + 2 although it takes the old cell of a, so
  // the stale ca cannot reach c.
  EXPECT_EQ(cc, cb + 1);

  // A get from a worker thread while the main thread waits.
  std::atomic<int> fromWorker{0};
  TFuncThread t([&](TFuncThread&) {
    TpulInterface i;
    GetInterfaceFromMTA(cc, i);
    fromWorker = *std::static_pointer_cast<int>(i);
  });
  t.Start();
  t.WaitForTimeout();
  // Brings an error from the worker here; otherwise a failed get would show only as a 0.
  t.RaiseFatalException();
  EXPECT_EQ(fromWorker, 3);

  UnregisterInterfaceFromMTA(cb);
  UnregisterInterfaceFromMTA(cc); // the last one: the holder stops
  EXPECT_EQ(c.use_count(), 1);
  EXPECT_THROW(GetInterfaceFromMTA(cc, got), Exception);
  uint32_t again = RegisterInterfaceInMTA(a); // a new holder, cookies still grow
  EXPECT_EQ(again, cc + 1);
  UnregisterInterfaceFromMTA(again);
}

TEST(ApartmentHolder, RequestsToAHolderWhoseThreadEndedFailAtOnce) {
  InitMainThread();
  TpulMultithreadedApartmentHolder holder;
  uint32_t cookie = holder.PutInterface(std::make_shared<int>(9));
  // Ends the holder's thread while an interface is still registered, so the requests below have no
  // one to serve them.
  holder.Terminate();
  holder.WaitForTimeout();
  EXPECT_FALSE(holder.Serving());
  // Filled beforehand, so the null after the call shows that the failed get clears the result.
  TpulInterface got = std::make_shared<int>(0);
  holder.GetInterface(cookie, got);
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(holder.ReleaseInterface(cookie));
  // Put cannot report failure through a cookie, so it throws, whereas release answers false.
  EXPECT_THROW(holder.PutInterface(std::make_shared<int>(1)), EThread);
}

TEST(Thread, WaitWithCallbackRunsRoundsUntilTheTimeOrTheCallbackEnds) {
  InitMainThread();
  int rounds = 0;
  uint32_t last = 0;
  // The callback gets the elapsed time; while it answers false, rounds go on until the time is
  // used up and the result is false.
  EXPECT_FALSE(WaitWithCallback(120, [&](uint32_t Elapsed) {
    ++rounds;
    last = Elapsed;
    return false;
  }));
  EXPECT_GE(last, 120u);
  EXPECT_GE(rounds, 2);
  rounds = 0;
  // A true answer ends the wait at once and becomes the result.
  EXPECT_TRUE(WaitWithCallback(10000, [&](uint32_t) { return ++rounds == 3; }));
  EXPECT_EQ(rounds, 3);
}
