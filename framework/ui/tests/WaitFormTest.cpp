// The wait form: one form however often it is shown, windows disabled once and enabled again
// by one close, a delayed close that a new show cancels, and a label only when there is text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include "controls/pulFormRender.h"
#include "framework/ui/pulWaitForm.h"

TEST(WaitForm, ShowsOnceAndGivesTheWindowsBack) {
  QWidget Desk;
  Desk.show();
  ShowWaitForm("", WaitAnimationConnect, "Соединение с сервером...", crWaitForServer);
  TpulWaitForm* F = CurrentWaitForm();
  ASSERT_NE(F, nullptr);
  EXPECT_FALSE(Desk.isEnabled());
  ShowWaitForm("", WaitAnimationSync, "Синхронизация данных...", crWaitForServer);
  EXPECT_EQ(CurrentWaitForm(), F);
  EXPECT_EQ(F->AnimationId(), WaitAnimationSync);
  EXPECT_EQ(F->WaitText->text(), "Синхронизация данных...");
  RenderWidgetToPng(F, "WaitForm");
  CloseWaitForm();
  EXPECT_TRUE(Desk.isEnabled());  // one close is enough
  EXPECT_EQ(CurrentWaitForm(), nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WaitForm, AnEmptyTextLeavesOnlyTheAnimation) {
  ShowWaitForm("", WaitAnimationConnect, "", crWaitForServer);
  EXPECT_TRUE(CurrentWaitForm()->WaitText->isHidden());
  CloseWaitForm();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WaitForm, ANewShowCancelsADelayedClose) {
  ShowWaitForm("", WaitAnimationConnect, "Соединение с сервером...", crWaitForServer);
  CloseWaitFormDelayed();
  EXPECT_TRUE(WaitFormCloseDelayed());
  ShowWaitForm("", WaitAnimationConnect, "Соединение с сервером...", crWaitForServer);
  EXPECT_FALSE(WaitFormCloseDelayed());
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < 150) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_NE(CurrentWaitForm(), nullptr);  // still open
  CloseWaitFormDelayed();
  T.restart();
  while (CurrentWaitForm() && T.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(CurrentWaitForm(), nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
