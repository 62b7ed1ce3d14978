/*
 * Exercises the widget helpers on real Qt widgets: counted redraw locks, showing and focusing
 * through registered handlers, tab order, hint messages and the disabling of windows. Releases
 * that happen by themselves are awaited with SpinUntil, because they need a turning event loop.
 * Desktop locks and the current hint belong to the whole process, so the tests that use them end
 * with none left.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulVclUtils.h"
#include "controls/pulWindowUtils.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A page of a stacked container, like a tab sheet of a page control.
class TTestPage : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
};

// Handler for a page of a stack: the stack is the page's parent, so making the page current shows
// it. Allowed keeps the value it came with, which lets the focusing go on.
void ShowPage(QWidget* Container, bool& Allowed) {
  (void)Allowed;
  if (auto* stack = qobject_cast<QStackedWidget*>(Container->parentWidget())) stack->setCurrentWidget(Container);
}

// Milliseconds until the control's locks are gone.
int MsUntilReleased(QWidget* w) {
  // On a timeout the result is 30000 or more, so the callers' comparison with 30000 fails instead
  // of the test hanging.
  QElapsedTimer t;
  t.start();
  SpinUntil([&] { return ControlUpdateLockCount(w) == 0; }, 30000);
  return static_cast<int>(t.elapsed());
}

// The window has to be on screen, because a lock on a hidden control does not switch drawing off.
// Panel is a child, so it is shown and deleted with Window.
struct TShownPanel {
  QWidget Window;
  QWidget* Panel;
  TShownPanel() {
    Panel = new QWidget(&Window);
    Window.resize(100, 100);
    Window.show();
  }
};

} // namespace

TEST(RedrawLocks, ShorterDelayOfASecondLockReleasesEarlier) {
  TShownPanel s;
  BeginControlUpdate(s.Panel, 60000);
  // The shorter delay wins for both locks: the count falls from 2 to 0 after about 100 ms, far
  // from the first lock's 60000.
  BeginControlUpdate(s.Panel, 100);
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 2);
  EXPECT_FALSE(s.Panel->updatesEnabled());
  EXPECT_LT(MsUntilReleased(s.Panel), 30000);
  EXPECT_TRUE(s.Panel->updatesEnabled());
}

TEST(RedrawLocks, EarlierReleaseStandsAgainstALongerDelay) {
  TShownPanel s;
  BeginControlUpdate(s.Panel, 100);
  // The reverse order: a release already due in 100 ms is not put off by the later 60000.
  BeginControlUpdate(s.Panel, 60000);
  EXPECT_LT(MsUntilReleased(s.Panel), 30000);
  EXPECT_TRUE(s.Panel->updatesEnabled());
}

TEST(RedrawLocks, CountingForcedReleaseAndNeverLocked) {
  TShownPanel s;
  EndControlUpdate(s.Panel); // never locked: nothing
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 0);
  for (int i = 0; i < 3; ++i) BeginControlUpdate(s.Panel);
  EXPECT_TRUE(ControlUpdateRedrawOff(s.Panel));
  // One release of three leaves 2 and drawing stays off; the forced one below drops both remaining
  // locks at once.
  EndControlUpdate(s.Panel);
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 2);
  EXPECT_FALSE(s.Panel->updatesEnabled());
  EndControlUpdate(s.Panel, true);
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 0);
  EXPECT_TRUE(s.Panel->updatesEnabled());
  // The lock object went away: the next lock starts from zero.
  BeginControlUpdate(s.Panel);
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 1);
  EndControlUpdate(s.Panel);
  EXPECT_EQ(ControlUpdateLockCount(s.Panel), 0);
}

TEST(RedrawLocks, HiddenControlCountsButNeverSwitchesDrawingOff) {
  QWidget window; // not shown
  auto* panel = new QWidget(&window);
  BeginControlUpdate(panel);
  EXPECT_EQ(ControlUpdateLockCount(panel), 1);
  EXPECT_FALSE(ControlUpdateRedrawOff(panel));
  EXPECT_TRUE(panel->updatesEnabled());
  EndControlUpdate(panel);
  EXPECT_EQ(ControlUpdateLockCount(panel), 0);
}

TEST(RedrawLocks, DesktopLockReleasedAtTheNextLoopStepAndBeforeModalLoops) {
  QWidget window;
  window.show();
  BeginDesktopUpdate(true);
  EXPECT_EQ(DesktopUpdateLockCount(), 1);
  EXPECT_FALSE(window.updatesEnabled());
  ASSERT_TRUE(SpinUntil([] { return DesktopUpdateLockCount() == 0; }));
  EXPECT_TRUE(window.updatesEnabled());
  // A modal show releases every desktop lock first.
  BeginDesktopUpdate(false);
  BeginDesktopUpdate(false);
  TpulForm form;
  // A count that cannot occur, so the check for 0 fails if the modal hook never runs.
  int locksSeen = -1;
  TModalAnswer answer([&](TpulForm&) { locksSeen = DesktopUpdateLockCount(); });
  form.ShowModal();
  EXPECT_EQ(locksSeen, 0);
  EndDesktopUpdate(false); // already released: nothing happens
  EXPECT_EQ(DesktopUpdateLockCount(), 0);
}

TEST(ShowAndFocus, HiddenPageIsShownByItsHandler) {
  TpulForm form;
  auto* stack = new QStackedWidget(&form);
  auto* first = new TTestPage(stack);
  auto* second = new TTestPage(stack);
  // The first page added becomes the current one, so edit, on the second page, starts hidden.
  stack->addWidget(first);
  stack->addWidget(second);
  auto* edit = new QLineEdit(second);
  new QLineEdit(first);
  form.show();
  ASSERT_FALSE(edit->isVisible());
  EXPECT_FALSE(ShowAndFocusControl(edit)); // no handler: the page stays hidden
  auto handler = TShowControlHandler::Of(&ShowPage);
  // Handlers are registered by meta-object, which is why TTestPage carries Q_OBJECT: without it
  // staticMetaObject would be QWidget's.
  RegisterShowControlHandler(TTestPage::staticMetaObject, handler);
  RegisterShowControlHandler(TTestPage::staticMetaObject, handler); // added once
  EXPECT_TRUE(ShowAndFocusControl(edit));
  EXPECT_EQ(stack->currentWidget(), second);
  EXPECT_EQ(form.focusWidget(), edit);
  // One removal is enough after two registrations, as the repeated one was not added.
  UnregisterShowControlHandler(handler);
  stack->setCurrentWidget(first);
  EXPECT_FALSE(ShowAndFocusControl(edit)); // removed: nothing shows the page again
}

TEST(ShowAndFocus, RefusingHandlerAndFormNotYetVisible) {
  TpulForm form;
  auto* page = new TTestPage(&form);
  auto* edit = new QLineEdit(page);
  // Clearing the flag is the handler's veto; the same call succeeds once the handler is removed.
  auto refuse = TShowControlHandler::Bind(nullptr, &form, [](QWidget*, bool& allowed) { allowed = false; });
  RegisterShowControlHandler(TTestPage::staticMetaObject, refuse);
  EXPECT_FALSE(ShowAndFocusControl(edit));
  UnregisterShowControlHandler(refuse);
  // The form is not shown yet: the control becomes its focus widget for later.
  EXPECT_TRUE(ShowAndFocusControl(edit));
  EXPECT_EQ(form.focusWidget(), edit);
}

TEST(TabOrder, FirstAndNextWithWrapAround) {
  QWidget container;
  auto* layout = new QVBoxLayout(&container);
  auto* a = new QLineEdit(&container);
  auto* b = new QLineEdit(&container);
  auto* c = new QLineEdit(&container);
  for (auto* w : {a, b, c}) layout->addWidget(w);
  container.show();
  EXPECT_EQ(FindFirstTabControl(&container), a);
  EXPECT_EQ(FindNextTabControl(&container, a, true, true, true), b);
  EXPECT_EQ(FindNextTabControl(&container, c, true, true, true), a);  // wraps forward
  EXPECT_EQ(FindNextTabControl(&container, a, false, true, true), c); // wraps backward
  EXPECT_EQ(FindNextTabControl(&container, nullptr, true, true, true), a);
  // A disabled control is passed over: from a the next is now c.
  b->setEnabled(false);
  EXPECT_EQ(FindNextTabControl(&container, a, true, true, true), c);
  QWidget empty;
  new QLabel("текст", &empty);
  // With no tab stop inside, the answer is the container itself, not null.
  EXPECT_EQ(FindFirstTabControl(&empty), &empty);
}

TEST(HintMessage, NegativeCoordinateIsCentredInTheReferenceArea) {
  // Each axis is centred by itself: x = (1280 - 200) / 2 = 540 with y kept at 10, and below y =
  // (1024 - 20) / 2 = 502 with x kept at 5.
  EXPECT_EQ(CalcHintMessageRect(QRect(0, 0, 1280, 1024), QSize(200, 20), -1, 10), QRect(540, 10, 200, 20));
  EXPECT_EQ(CalcHintMessageRect(QRect(0, 0, 1280, 1024), QSize(200, 20), 5, -1), QRect(5, 502, 200, 20));
}

TEST(HintMessage, ShownPostponedAndHiddenByInputOrTimer) {
  // Postponed: the hint window exists at once but stays hidden until RunPostponedCalls.
  ShowHintMessage(-1, "Подсказка", -1, -1, true);
  QWidget* hint = CurrentHintMessageWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->isVisible());
  RunPostponedCalls();
  EXPECT_TRUE(hint->isVisible());
  HideHintMessage();
  EXPECT_EQ(CurrentHintMessageWindow(), nullptr);
  ShowHintMessage(-1, "До нажатия клавиши", 10, 10, false);
  QWidget target;
  target.show();
  QTest::keyClick(&target, Qt::Key_A); // input that ends a hint
  EXPECT_TRUE(SpinUntil([] { return CurrentHintMessageWindow() == nullptr; }, 30000));
  // No input is sent this time, so the 50 ms timer has to end the hint.
  ShowHintMessage(50, "Скоро исчезнет", 10, 10, false);
  ASSERT_NE(CurrentHintMessageWindow(), nullptr);
  EXPECT_TRUE(SpinUntil([] { return CurrentHintMessageWindow() == nullptr; }, 30000));
}

TEST(ParentChain, QueriesAndDeepEnabling) {
  QWidget window;
  auto* panel = new QWidget(&window);
  auto* edit = new QLineEdit(panel);
  EXPECT_FALSE(IsControlShowing(edit));
  window.show();
  EXPECT_TRUE(IsControlVisibleInParents(edit));
  EXPECT_TRUE(IsControlShowing(edit));
  panel->hide();
  EXPECT_FALSE(IsControlVisibleInParents(edit));
  panel->show();
  SetControlEnabledDeep(panel, false);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(IsControlEnabledInParents(edit));
  SetControlEnabledDeep(panel, true);
  EXPECT_TRUE(IsControlEnabledInParents(edit));
  EXPECT_EQ(GetOwnerForm(edit), &window);
  QWidget* found = nullptr;
  // The search begins with the control itself, so it yields edit and not a parent.
  EXPECT_TRUE(GetParentInterface<QWidget>(edit, found));
  EXPECT_EQ(found, edit);
}

TEST(WindowServices, CountedDisablingOfTopLevelWidgetsReleasesDesktopLocksFirst) {
  QWidget a, b;
  a.show();
  b.show();
  BeginDesktopUpdate(false);
  // The window passed in stays enabled, the other is disabled and counted; the returned list is
  // what undoes this, so it must be kept until EnableTaskWindowsCounted takes it.
  std::vector<TpulWindow> list = DisableTaskWindowsCounted(AsWindow(&a));
  EXPECT_EQ(DesktopUpdateLockCount(), 0);
  EXPECT_TRUE(a.isEnabled());
  EXPECT_FALSE(b.isEnabled());
  EXPECT_EQ(DisabledWindowCount(AsWindow(&b)), 1u);
  EnableTaskWindowsCounted(std::move(list));
  EXPECT_TRUE(b.isEnabled());
  EXPECT_EQ(FindWindowToActivate(&a) != &a, true);
  b.showMinimized();
  ActivateAppWindow(AsWindow(&b));
  EXPECT_FALSE(b.isMinimized());
}

#include "VclUtilsTest.moc"
