// The progress dialog: updates only per whole per cent, remaining-time texts, prompt macros,
// a cancel that must be confirmed, and pauses that do not count.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "controls/pulFormRender.h"
#include "controls/pulProgressDlg.h"

TEST(Progress, RemainingTimeTexts) {
  struct Case {
    int64_t Ms;
    const char* Text;
  };
  // Parts of a second are cut off, not rounded: 59999 ms is still 59 s. Once a larger unit
  // appears, the smaller ones stay even at zero. 3723000 ms is 3600 + 120 + 3 seconds.
  const Case Cases[] = {{30000, "30 сек."}, {59999, "59 сек."}, {60000, "1 мин. 0 сек."}, {3599000, "59 мин. 59 сек."},
                        {3600000, "1 ч. 0 мин. 0 сек."}, {3723000, "1 ч. 2 мин. 3 сек."}};
  for (const Case& C : Cases) EXPECT_EQ(ProgressTimeText(C.Ms), C.Text) << C.Ms;
  const std::string Format = "Выполнено %d %%, осталось %s";
  // 10 s after showing, at 25 of 0..100: 30 s remain.
  EXPECT_EQ(ProgressLabelText(poShowRemainTime, 0, 100, 25, 10000, Format), "Осталось 30 сек.");
  // The estimate scales the elapsed time by the work left: 10000 ms * 75 / 25 = 30000 ms.
  EXPECT_EQ(ProgressLabelText(poShowRemainTime | poShowPercent, 0, 100, 25, 10000, Format),
            "Выполнено 25 %, осталось 30 сек.");
  EXPECT_EQ(ProgressLabelText(poShowPercent, 0, 100, 25, 10000, Format), "Выполнено 25 %");
  // At the start position nothing is done yet, so there is no rate to estimate from and the text
  // stays empty.
  EXPECT_EQ(ProgressLabelText(poShowRemainTime, 0, 100, 0, 10000, Format), "");
  // Macro names match in any letter case, but only the first %position is replaced; the second
  // stays as text.
  EXPECT_EQ(ExpandProgressPrompt("Запись %position из %Max (%POSITION)", 5, 0, 9), "Запись 5 из 9 (%POSITION)");
}

TEST(Progress, TheBarMovesByWholePerCentsOnly) {
  TpulProgressDialog D;
  D.SetMax(1000);
  D.SetStep(1);
  D.Show();
  int Updates = 0, Last = D.ShownPosition();
  // One per cent of 1000 is 10 steps, so 100 steps change the bar 10 times and end at position
  // 100, which is 10 per cent.
  for (int I = 0; I < 100; ++I) {
    D.StepIt(false);
    if (D.ShownPosition() != Last) {
      ++Updates;
      Last = D.ShownPosition();
    }
  }
  EXPECT_EQ(Updates, 10);
  EXPECT_EQ(D.Window()->pbProgress->value(), 100);
  D.SetPosition(50);  // backwards: not shown
  EXPECT_EQ(D.ShownPosition(), 100);
  D.SetPosition(0);  // back to the start: shown
  EXPECT_EQ(D.ShownPosition(), 0);
  TpulProgressDialog Flat;
  Flat.SetMax(0);
  Flat.Show();
  Flat.StepIt(false);
  EXPECT_EQ(Flat.Window()->lPercent->text(), "");
  D.Hide();
  Flat.Hide();
}

TEST(Progress, PausesDoNotCountAndACancelMustBeConfirmed) {
  int64_t Clock = 0;
  TpulProgressDialog D;
  // The test's own clock in milliseconds, set before Show so that the start time is also taken
  // from it.
  D.Clock = [&] { return Clock; };
  D.SetPrompt("Шаг %POSITION из %MAX");
  D.SetOptions(poCancelVisible | poCancelEnabled | poShowProgress | poShowPercent | poShowRemainTime);
  D.Show();
  Clock = 5000;
  // Answers the confirmation box in place of a user and lets 20 s pass while it is open.
  SetModalFormTestHook([&](TpulForm& Box) {
    Clock += 20000;
    Box.findChild<QAbstractButton*>("Cancel")->click();
  });
  D.Window()->bCancel->click();  // asked, answered Cancel: the work goes on
  EXPECT_FALSE(D.IsCancelled());
  EXPECT_TRUE(D.IsShowing());
  Clock += 5000;
  D.SetPosition(25);
  // The clock stands at 30000, but the 20000 spent in the box are left out: 10000 * 75 / 25 gives
  // 30 s. Counting the pause would give 90 s.
  EXPECT_EQ(D.Window()->lPercent->text().toStdString(), "Выполнено 25 %, осталось 30 сек.");
  EXPECT_EQ(D.Window()->lPrompt->text().toStdString(), "Шаг 25 из 100");
  RenderWidgetToPng(D.Window(), "ProgressDialog");
  SetModalFormTestHook([](TpulForm& Box) { Box.findChild<QAbstractButton*>("OK")->click(); });
  D.Window()->bCancel->click();
  EXPECT_TRUE(D.IsCancelled());
  EXPECT_FALSE(D.IsShowing());
  // Leaves a hook that reports a failure for a modal form opened later without an answer prepared
  // for it.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
}

TEST(Progress, ChangingTheOptionsOfAShownDialogKeepsItShown) {
  TpulProgressDialog D;
  D.SetOptions(poShowProgress);
  D.Show(40, 30);
  const QPoint Place = D.Window()->pos();
  // Each change of the cancel button changes the window's frame.
  for (TpulProgressOptions O : {TpulProgressOptions(poShowProgress | poCancelVisible | poCancelEnabled),
                                TpulProgressOptions(poShowProgress | poCancelVisible), TpulProgressOptions(poShowProgress)}) {
    // Qt hides a window when its flags change, so the dialog has to be shown again, and at its old
    // place. The window itself is checked too, since IsShowing alone would not reveal a hidden
    // one.
    D.SetOptions(O);
    EXPECT_TRUE(D.IsShowing());
    EXPECT_TRUE(D.Window()->isVisible()) << int(O);
    EXPECT_EQ(D.Window()->pos(), Place);
  }
  D.Hide();
  EXPECT_FALSE(D.Window()->isVisible());
  // Hidden, a change shows nothing.
  D.SetOptions(poShowProgress | poCancelVisible | poCancelEnabled);
  EXPECT_FALSE(D.Window()->isVisible());
}

TEST(Progress, TheAnimationPlaysItsFramesWhileTheDialogShows) {
  TpulProgressDialog D;
  auto* W = D.Window();
  ASSERT_GT(W->AnimationFrameCount(), 1);
  EXPECT_FALSE(W->AnimationRunning());
  // A is a copy: its changes reach the dialog only through SetAnimate.
  TpulProgressAnimate A = D.Animate();
  A.StartFrame = 2;
  A.StopFrame = 4;
  D.SetAnimate(A);
  EXPECT_EQ(W->AnimationFrame(), 2);
  D.Show();
  EXPECT_TRUE(W->AnimationRunning());
  // The frames from the start to the stop frame, then again from the start.
  std::vector<int> Seen;
  for (int I = 0; I < 5; ++I) {
    // Steps are made by hand, so the result does not depend on a timer. From frame 2 they give 3
    // and 4, then wrap to 2.
    W->StepAnimation();
    Seen.push_back(W->AnimationFrame());
  }
  EXPECT_EQ(Seen, (std::vector<int>{3, 4, 2, 3, 4}));
  // A null pixmap has the cache key 0, so this proves that a frame is on the label.
  ASSERT_NE(W->aniProgress->pixmap().cacheKey(), 0);
  const qint64 Shown = W->aniProgress->pixmap().cacheKey();
  W->StepAnimation();
  // The step goes from frame 4 back to 2, and the new key shows that the picture itself was
  // replaced, not just the frame number.
  EXPECT_NE(W->aniProgress->pixmap().cacheKey(), Shown);
  EXPECT_FALSE(RenderWidgetToPng(W, "ProgressDialogAnimation").empty());
  D.Hide();
  EXPECT_FALSE(W->AnimationRunning());
  // Shown again, it starts from its start frame; a file that is no picture gives no clip.
  D.Show();
  EXPECT_EQ(W->AnimationFrame(), 2);
  A.FileName = "/nonexistent/clip.gif";
  D.SetAnimate(A);
  EXPECT_EQ(W->AnimationFrameCount(), 0);
  // Without a clip the frame number is 0, although the start frame is still set to 2.
  EXPECT_EQ(W->AnimationFrame(), 0);
  D.Hide();
  D.Show();
  EXPECT_FALSE(W->AnimationRunning());
  D.Hide();
}
