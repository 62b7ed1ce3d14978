/*
 * Checks how work reaches the main thread, how postponed calls are queued, dropped and run, and
 * how the screen cursor is stacked and restored. Some tests empty the queue by hand with
 * RunPostponedCalls, others let the Qt loop do it inside SpinUntil. Queue and cursor are shared by
 * the whole process, and exact counts are expected, so a test must leave no call and no cursor
 * behind.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulApplication.h"
#include "controls/pulCommImgs.h"
#include "runtime/pulMainThread.h"
#include "controls/pulVclUtils.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Target for bound methods. The two methods add different marks to a log owned by the test, so the
// log tells which method of which object ran, and in what order.
class TRecorder : public QObject {
public:
  std::string* Log = nullptr;
  std::string Tag;
  void Call(QObject*) { *Log += Tag; }
  void Other(QObject*) { *Log += Tag + "'"; }
};

} // namespace

TEST(MainLoop, WorkerSynchronizeAndPostponedCallRunOnTheQtLoop) {
  std::atomic<bool> ranOnMain{false}, workerDone{false};
  std::string log;
  std::thread worker([&] {
    Synchronize([&] {
      ranOnMain = IsMainThread();
      // The log needs no lock: this call, the postponed one and the condition that reads it run on
      // the main thread.
      log += "sync;";
      // Work that must not run inside the current event waits for the next loop step.
      PostponeCall(nullptr, [&] { log += "postponed;"; });
      log += "after-postpone;";
    });
    workerDone = true;
  });
  // Only the Qt loop runs here: the wake hook must bring the call to the main thread.
  ASSERT_TRUE(SpinUntil([&] { return workerDone.load() && log.find("postponed;") != std::string::npos; }));
  // Joined only after the loop has served the call; a main thread blocked in join could not run
  // it.
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(log, "sync;after-postpone;postponed;");
}

TEST(MainLoop, ProcessMessagesHookServesQueuedCallsWhileWaiting) {
  std::atomic<bool> done{false};
  int ran = 0;
  std::thread worker([&] {
    Queue([&] { ++ran; });
    done = true;
  });
  // The worker can end before its call has run, because Queue does not wait. The call is then
  // served by ProcessMessages on this thread.
  worker.join();
  ProcessMessages(50);
  EXPECT_EQ(ran, 1);
}

TEST(PostponedCalls, RunFirstInFirstOutAndNotInTheSameRunWhenQueuedFromACall) {
  std::string log;
  PostponeCall(nullptr, [&] {
    log += "a";
    // Added during a run, this call waits for the next one. Otherwise a call that queues itself
    // again would keep a run from ending.
    PostponeCall(nullptr, [&] { log += "c"; });
  });
  PostponeCall(nullptr, [&] { log += "b"; });
  RunPostponedCalls();
  EXPECT_EQ(log, "ab");
  EXPECT_EQ(PostponedCallCount(), 1);
  RunPostponedCalls();
  EXPECT_EQ(log, "abc");
}

TEST(PostponedCalls, FreedObjectDropsItsCallsOnlyAndCancelRemovesAllEntries) {
  std::string log;
  auto a = std::make_unique<TRecorder>();
  auto b = std::make_unique<TRecorder>();
  a->Log = b->Log = &log;
  a->Tag = "a";
  b->Tag = "b";
  PostponeMethodCall(nullptr, TNotifyMethod::Of(a.get(), &TRecorder::Call));
  PostponeMethodCall(nullptr, TNotifyMethod::Of(b.get(), &TRecorder::Call));
  PostponeMethodCall(nullptr, TNotifyMethod::Of(b.get(), &TRecorder::Other));
  PostponeMethodCall(nullptr, TNotifyMethod::Of(b.get(), &TRecorder::Call));
  a.reset();
  // Four calls were queued; freeing a takes its one away and leaves the three of b.
  EXPECT_EQ(PostponedCallCount(), 3);
  // Object and method must both match: the two entries for Call go, the one for Other stays.
  CancelPostponedMethodCall(TNotifyMethod::Of(b.get(), &TRecorder::Call));
  EXPECT_EQ(PostponedCallCount(), 1);
  RunPostponedCalls();
  EXPECT_EQ(log, "b'");
}

TEST(PostponedCalls, AnErrorIsReportedAndTheRestStillRun) {
  std::vector<std::string> reported;
  SetOnApplicationException([&](const void*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported.push_back(x.what());
    }
  });
  std::string log;
  PostponeCall(nullptr, [] { throw std::runtime_error("сбой"); });
  PostponeCall(nullptr, [&] { log += "after"; });
  RunPostponedCalls();
  // The handler holds a reference to the local list, so it is removed before the test returns.
  SetOnApplicationException(nullptr);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "сбой");
  EXPECT_EQ(log, "after");
}

TEST(PostponedCalls, SenderIsPassedAndTheLoopRunsTheQueueByItself) {
  QObject sender;
  QObject* seen = nullptr;
  PostponeMethodCall(&sender, TNotifyMethod::Bind(nullptr, nullptr, [&](QObject* s) { seen = s; }));
  ASSERT_TRUE(SpinUntil([&] { return seen != nullptr; }));
  EXPECT_EQ(seen, &sender);
}

TEST(Cursors, StackShowsTheTopAndFallsBackToTheDefault) {
  PushScreenCursor(crHourGlass);
  PushScreenCursor(crHandPoint);
  EXPECT_EQ(ScreenCursor(), crHandPoint);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  PopScreenCursor();
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  PopScreenCursor();
  // An empty stack removes Qt's override altogether, so widgets show their own cursors again.
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  PopScreenCursor(); // unbalanced: ignored
  EXPECT_EQ(ScreenCursorStackDepth(), 0);
}

TEST(Cursors, TheProgramsOwnCursorsComeFromTheCursorTable) {
  // Before anything registers 1001 it is the arrow; the shared images bring its picture.
  EXPECT_EQ(ScreenCursorImage(1234).shape(), Qt::ArrowCursor);
  CommonImages();
  EXPECT_EQ(ScreenCursorImage(TpulCommonImages::WaitForServerCursor).shape(), Qt::BitmapCursor);
  SetScreenCursorImage(1234, QCursor(Qt::DragMoveCursor));
  PushScreenCursor(1234);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
  PopScreenCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Cursors, TemporaryCursorFallsBackOnceIdle) {
  SetTemporaryCursor(crHourGlass);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  EXPECT_TRUE(IsTemporaryCursorActive());
  // Nothing here pops the cursor; it has to end by itself while the loop turns.
  ASSERT_TRUE(SpinUntil([] { return !IsTemporaryCursorActive(); }, 30000));
  EXPECT_EQ(ScreenCursor(), crDefault);
}
