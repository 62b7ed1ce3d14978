/*
 * Checks which thread counts as main and how calls reach it. Synchronize waits for its call to
 * finish on the main thread, whereas Queue only leaves the call for the next CheckSynchronize
 * there.
 */
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// No InitMainThread here: a program that never names its main thread still has its first thread as
// main, also when a worker asks before it does.
TEST(MainThread, TheFirstThreadIsMainAlsoWhenAWorkerAsksFirst) {
  bool WorkerIsMain = true;
  std::thread([&] { WorkerIsMain = IsMainThread(); }).join();
  EXPECT_FALSE(WorkerIsMain);
  EXPECT_TRUE(IsMainThread());
}

TEST(MainThread, SynchronizeRunsOnMainThreadAndReturnsErrors) {
  InitMainThread();
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> gotError{false};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    Synchronize([&] { ranOnMain = IsMainThread(); });
    try {
      // An exception thrown in the call is raised again in the waiting worker, not on the main
      // thread.
      Synchronize([] { throw Exception("из главного потока"); });
    } catch (const Exception& e) {
      gotError = e.Message() == "из главного потока";
    }
    finished = true;
  });
  // The worker waits for this thread, so it must be served before join, which would otherwise
  // block both for good. The round limit keeps a lost call from looping endlessly.
  for (int i = 0; i < 500 && !finished; ++i) ProcessMessages(10);
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(gotError);
}

TEST(MainThread, SynchronizeOnMainThreadRunsAtOnce) {
  InitMainThread();
  int calls = 0;
  Synchronize([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(MainThread, QueuedCallsRunInOrderAtTheNextCheck) {
  InitMainThread();
  std::string order;
  Queue([&] { order += "a"; });
  Queue([&] { order += "b"; });
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, "ab");
  // The result tells whether there was anything to run.
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Exceptions, AbortIsSilentException) {
  EXPECT_THROW(Abort(), EAbort);
  try {
    Abort();
  } catch (const Exception& e) {
    EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
  }
}
