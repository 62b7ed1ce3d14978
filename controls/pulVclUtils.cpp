/*
 * Provides user-interface services on top of Qt's event loop: redraw locks, postponed calls,
 * screen cursors, hint windows, focus searches and the restart hand-over. InstallVclUtils creates
 * a runner object on the main thread; wake-ups and the postponed queue reach the loop as events
 * posted to it. State is kept in function-local statics, so it is built on first use. Desktop
 * locks, hints and a delayed update restart can all go through the postponed queue.
 * UninstallVclUtils removes the hooks before it drops the queue and the runner.
 */
#include "controls/pulVclUtils.h"

#include "controls/pulApplication.h"
#include "controls/pulForms.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulWindowUtils.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The steady clock does not jump when the system time is set, so differences are true elapsed
// times; a single value means nothing by itself.
int64_t TickMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- main-loop runner

// Lives on the main thread; events posted to it wake the loop for synchronised calls and run
// postponed calls before the ordinary events of the step.
class TMainLoopRunner : public QObject {
public:
  static constexpr QEvent::Type SyncEvent = static_cast<QEvent::Type>(QEvent::User + 0x250);
  static constexpr QEvent::Type PostponedEvent = static_cast<QEvent::Type>(QEvent::User + 0x251);

  bool event(QEvent* e) override {
    if (e->type() == SyncEvent) {
      CheckSynchronize(0);
      return true;
    }
    if (e->type() == PostponedEvent) {
      RunPostponedCalls();
      return true;
    }
    return QObject::event(e);
  }
};

// The QPointer turns null when the runner is deleted, which PostRunnerEvent relies on.
QPointer<TMainLoopRunner>& Runner() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static QPointer<TMainLoopRunner>& runner = *new QPointer<TMainLoopRunner>;
  return runner;
}

// ---------------------------------------------------------------- postponed calls

struct TPostponedEntry {
  TNotifyMethod Method;
  // A sender destroyed before the queue runs arrives at the method as null instead of a dangling
  // pointer.
  QPointer<QObject> Sender;
  bool HadSender = false;
};

// A non-null Holder also means that a PostponedEvent was requested for it, so later calls just
// join the queue.
struct TPostponedState {
  // The current holder: null after it was taken away to run.
  std::unique_ptr<std::vector<TPostponedEntry>> Holder;
};

TPostponedState& Postponed() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static TPostponedState& state = *new TPostponedState;
  return state;
}

// postEvent takes ownership of the event and may be called from any thread. Without a runner the
// request is dropped.
void PostRunnerEvent(QEvent::Type type, Qt::EventPriority priority) {
  if (auto* r = Runner().data()) QCoreApplication::postEvent(r, new QEvent(type), priority);
}

// ---------------------------------------------------------------- redraw locks

constexpr const char* LockUpdateName = "_1250B940_3783_11D3_84CD_C65FE90CA20E";

// The lock is a child of the control it locks: it dies with the control, and FindLock finds it
// among the children instead of in a separate table.
class TWinControlLockUpdate : public QObject {
public:
  explicit TWinControlLockUpdate(QWidget* control) : QObject(control), Control(control) {
    setObjectName(LockUpdateName);
  }
  ~TWinControlLockUpdate() override {
    if (Timer) Timer->stop();
  }

  QWidget* Control;
  int LockCount = 0;
  // True only when this lock really switched painting off. A control that was not showing at its
  // first lock is counted but left alone, and the release must not touch it either.
  bool RedrawOff = false;
  // Made only when a delayed release is asked for; it is owned by the lock.
  QTimer* Timer = nullptr;
  int Interval = -1;
  int64_t StartTick = 0;
};

// The name narrows the search and the cast confirms the type. The class has no Q_OBJECT macro, so
// this is a dynamic_cast rather than a qobject_cast.
TWinControlLockUpdate* FindLock(const QWidget* control) {
  if (!control) return nullptr;
  for (QObject* c : control->children())
    if (c->objectName() == QLatin1String(LockUpdateName))
      if (auto* lock = dynamic_cast<TWinControlLockUpdate*>(c)) return lock;
  return nullptr;
}

int& DesktopLockCount() {
  static int count = 0;
  return count;
}

// Drops one level, or the whole lock when forced: from a count of 3 a plain release leaves 2 and
// returns, a forced one goes on and repaints.
void ReleaseLock(TWinControlLockUpdate* lock, bool force) {
  --lock->LockCount;
  if (!force && lock->LockCount > 0) return;
  if (lock->RedrawOff) {
    QWidget* c = lock->Control;
    if (c->parentWidget()) {
      c->setUpdatesEnabled(true);
      c->update();
    } else {
      // A control without a parent took a desktop lock in BeginControlUpdate, so one desktop level
      // is given back here.
      EndDesktopUpdate(false);
    }
    lock->RedrawOff = false;
  }
  // The lock object goes, so the next lock starts from zero; it must no longer be found by name.
  lock->setObjectName(QString());
  if (lock->Timer) lock->Timer->stop();
  // Detached at once but deleted later, because the release may be running inside the timeout of a
  // timer that this object owns.
  lock->setParent(nullptr);
  lock->deleteLater();
}

// ---------------------------------------------------------------- cursors

struct TCursorState {
  // Images set here take precedence over the standard shapes of CursorShapeOf.
  std::map<TCursor, QCursor> Table;
  std::vector<TCursor> Stack;
  TCursor Screen = crDefault;
  // True while this code has its one entry on Qt's override stack; it keeps the set and restore
  // calls balanced.
  bool OverrideSet = false;
  QTimer* TempTimer = nullptr;
  int64_t TempTick = 0;
};

TCursorState& Cursors() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static TCursorState& state = *new TCursorState;
  return state;
}

// ---------------------------------------------------------------- hint messages

struct THintState {
  // Weak, since the label deletes itself when closed.
  QPointer<QLabel> Window;
  int X = 0, Y = 0, DisplayTime = -1;
  QTimer* HideTimer = nullptr;
  QObject* Filter = nullptr;
};

THintState& Hint() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static THintState& state = *new THintState;
  return state;
}

// Hides the hint on any input that ends a hint (clicks, key presses), not on key releases.
class THintInputFilter : public QObject {
public:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
      // Put off to the next turn because HideHintMessage deletes this filter, which is still
      // handling the event.
      QTimer::singleShot(0, [] { HideHintMessage(); });
      break;
    default:
      break;
    }
    // The input is only watched; it still goes to the widget it was meant for.
    return false;
  }
};

void DoShowHint() {
  auto& h = Hint();
  QLabel* w = h.Window.data();
  // The label can be gone by the time a postponed show runs.
  if (!w) return;
  QRect area;
  QWidget* active = QApplication::activeWindow();
  QScreen* screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
  if (screen) area = screen->geometry();
  // The width limit is set before adjustSize so that long text wraps and the final size is known
  // for the placement. A screen 1920 wide allows 960; with no screen the area is empty and the
  // limit is lifted.
  int maxWidth = area.width() / 2;
  w->setMaximumWidth(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX);
  w->adjustSize();
  w->setGeometry(CalcHintMessageRect(area, w->size(), h.X, h.Y));
  w->show();
  if (!h.Filter) {
    h.Filter = new THintInputFilter;
    qApp->installEventFilter(h.Filter);
  }
  // With -1 no timer is made and the hint stays until input or HideHintMessage ends it. The timer
  // is a child of the label and goes with it.
  if (h.DisplayTime != -1) {
    h.HideTimer = new QTimer(w);
    h.HideTimer->setSingleShot(true);
    // Exceptions are caught here because they must not pass through Qt's event loop.
    QObject::connect(h.HideTimer, &QTimer::timeout, [] {
      try {
        HideHintMessage();
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    });
    h.HideTimer->start(h.DisplayTime);
  }
}

// Only the address counts: it identifies the postponed show so that HideHintMessage can cancel it.
const char HintShowTag = 0;

// ---------------------------------------------------------------- show-control handlers

struct TShowControlEntry {
  const QMetaObject* ContainerClass;
  TShowControlHandler Handler;
};

std::vector<TShowControlEntry>& ShowControlHandlers() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static std::vector<TShowControlEntry>& list = *new std::vector<TShowControlEntry>;
  return list;
}

// A class counts as derived from itself.
bool Derives(const QMetaObject* cls, const QMetaObject* base) {
  for (const QMetaObject* m = cls; m; m = m->superClass())
    if (m == base) return true;
  return false;
}

// ---------------------------------------------------------------- tab order

bool IsTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }
bool CanFocus(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus; }

// The container's descendants in tab order (the focus chain).
std::vector<QWidget*> TabOrderList(QWidget* container) {
  std::vector<QWidget*> list;
  QWidget* start = container;
  // The focus chain is a ring through the whole window, so the walk ends when it is back at the
  // container; widgets outside the container are passed over.
  for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
    if (container->isAncestorOf(w)) list.push_back(w);
  return list;
}

// The container itself is not tested, so a search also works inside one that is hidden or
// disabled.
bool VisibleEnabledUpTo(const QWidget* w, const QWidget* container) {
  for (const QWidget* p = w; p && p != container; p = p->parentWidget())
    if (p->isHidden() || !p->isEnabled()) return false;
  return true;
}

} // namespace

// ================================================================ parent chain

bool IsControlVisibleInParents(const QWidget* Control) {
  if (!Control) return false;
  // Tests each widget's own hidden flag up to the window. A window that was never shown counts as
  // hidden, so its controls give false.
  for (const QWidget* w = Control; w; w = w->parentWidget())
    if (w->isHidden()) return false;
  return true;
}

bool IsControlShowing(const QWidget* Control) { return Control && Control->isVisible(); }

bool IsControlEnabledInParents(const QWidget* Control) {
  // A widget is enabled only when all its parents are.
  return Control && Control->isEnabled();
}

bool IsControlWindowEnabled(const QWidget* Control) {
  // The window handle is null until the native window has been created.
  return Control && Control->isEnabled() && Control->window()->windowHandle() != nullptr;
}

// A hidden or disabled control gives false whatever has the focus. With OrContainsActive a focused
// descendant counts too.
bool IsControlFocusedIn(const QWidget* Control, bool OrContainsActive) {
  if (!IsControlShowing(Control) || !IsControlEnabledInParents(Control)) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus == Control) return true;
  return OrContainsActive && focus && Control->isAncestorOf(focus);
}

// Sets the flag of each descendant as well, so after a deep disable, enabling just the parent
// leaves the children disabled. Child windows are left out.
void SetControlEnabledDeep(QWidget* Control, bool Enabled) {
  if (!Control) return;
  for (QObject* c : Control->children())
    if (auto* w = qobject_cast<QWidget*>(c); w && !w->isWindow()) SetControlEnabledDeep(w, Enabled);
  Control->setEnabled(Enabled);
}

// The search starts at Component itself, so a window is its own owner form; objects that are not
// widgets are followed through their parents.
QWidget* GetOwnerForm(const QObject* Component) {
  for (const QObject* o = Component; o; o = o->parent())
    if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) return const_cast<QWidget*>(w);
  return nullptr;
}

// ================================================================ redraw locks

void BeginControlUpdate(QWidget* Control, int Delay) {
  if (!Control) return;
  TWinControlLockUpdate* lock = FindLock(Control);
  if (!lock) lock = new TWinControlLockUpdate(Control);
  // Only the first lock can switch painting off; nested locks just raise the count.
  if (lock->LockCount == 0 && IsControlShowing(Control)) {
    if (Control->parentWidget())
      Control->setUpdatesEnabled(false);
    else
      BeginDesktopUpdate(false);
    lock->RedrawOff = true;
  }
  ++lock->LockCount;
  if (Delay == -1) return;
  // One timer serves all nested locks and the earliest release wins. If 150 of 200 ms are left, a
  // request for 300 changes nothing, while a request for 100 restarts the timer with 100.
  if (lock->Interval >= 0 && lock->Timer && lock->Timer->isActive() &&
      lock->Interval - (TickMs() - lock->StartTick) < Delay)
    return; // the earlier release stands
  if (!lock->Timer) {
    lock->Timer = new QTimer(lock);
    lock->Timer->setSingleShot(true);
    // The timeout releases by force, ending all nested locks at once. The lock is also the
    // connection's context, so nothing fires after the control has been destroyed.
    QObject::connect(lock->Timer, &QTimer::timeout, lock, [lock] {
      try {
        ReleaseLock(lock, true);
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    });
  }
  lock->StartTick = TickMs();
  lock->Interval = Delay;
  lock->Timer->start(Delay);
}

void EndControlUpdate(QWidget* Control, bool Force) {
  // Without a lock nothing happens, so an end call that comes after the timer's release has no
  // effect.
  if (TWinControlLockUpdate* lock = FindLock(Control)) ReleaseLock(lock, Force);
}

int ControlUpdateLockCount(const QWidget* Control) {
  const TWinControlLockUpdate* lock = FindLock(Control);
  return lock ? lock->LockCount : 0;
}

bool ControlUpdateRedrawOff(const QWidget* Control) {
  const TWinControlLockUpdate* lock = FindLock(Control);
  return lock && lock->RedrawOff;
}

void BeginDesktopUpdate(bool PostponeEnd) {
  // Only the step from 0 to 1 disables the windows. PostponeEnd queues the matching end, so the
  // lock lasts until the queue runs.
  if (DesktopLockCount()++ == 0)
    for (QWidget* w : QApplication::topLevelWidgets()) w->setUpdatesEnabled(false);
  if (PostponeEnd) PostponeCall(nullptr, [] { EndDesktopUpdate(false); });
}

void EndDesktopUpdate(bool Force) {
  int& count = DesktopLockCount();
  // An unmatched end is ignored, so the count never drops below zero.
  if (count == 0) return;
  count = Force ? 0 : count - 1;
  if (count > 0) return;
  // Goes over the windows that exist now, which includes those opened during the lock.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    w->setUpdatesEnabled(true);
    if (w->isVisible()) w->update();
  }
}

int DesktopUpdateLockCount() { return DesktopLockCount(); }

// ================================================================ postponed calls

void PostponeMethodCall(QObject* Sender, TNotifyMethod Method) {
  auto& s = Postponed();
  if (!s.Holder) {
    s.Holder = std::make_unique<std::vector<TPostponedEntry>>();
    // High priority: the queue runs before the ordinary events of the next loop step.
    PostRunnerEvent(TMainLoopRunner::PostponedEvent, Qt::HighEventPriority);
  }
  s.Holder->push_back({std::move(Method), Sender, Sender != nullptr});
}

// Context and Tag together identify the call; CancelPostponedCall binds the same pair with no
// function to find it again.
void PostponeCall(QObject* Context, std::function<void()> Call, const void* Tag) {
  PostponeMethodCall(nullptr, TNotifyMethod::Bind(Context, Tag, [Call = std::move(Call)](QObject*) { Call(); }));
}

namespace {

// Waits for the first expose of a window, then queues the call; it lives as a child of the widget.
class TShownWatch : public QObject {
public:
  TShownWatch(QWidget* Widget, std::function<void()> Call) : QObject(Widget), FCall(std::move(Call)) {}

  // The widget is the timer's context, so the call is dropped if the widget is destroyed before
  // the next turn.
  void Fire() {
    // The expose being handled paints the window; the call follows on the next turn.
    QTimer::singleShot(0, parent(), [Call = std::move(FCall)] { Call(); });
    deleteLater();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && FCall) {
      // An expose event also arrives when a window stops being exposed, hence the isExposed check.
      auto* Window = qobject_cast<QWindow*>(Watched);
      if (Window && Window->isExposed()) {
        Window->removeEventFilter(this);
        Fire();
      }
    }
    return false;
  }

private:
  std::function<void()> FCall;
};

}  // namespace

bool CallWhenShown(QWidget* Widget, std::function<void()> Call) {
  QWindow* Window = Widget->window()->windowHandle();
  // Without a native window Call is neither run nor kept; the caller has to deal with false.
  if (!Window) return false;
  auto* Watch = new TShownWatch(Widget, std::move(Call));
  if (Window->isExposed())
    Watch->Fire();
  else
    Window->installEventFilter(Watch);
  return true;
}

// Reaches only calls still waiting. Those already taken over by RunPostponedCalls are no longer in
// the holder.
void CancelPostponedMethodCall(const TNotifyMethod& Method) {
  auto& s = Postponed();
  if (!s.Holder) return;
  std::erase_if(*s.Holder, [&](const TPostponedEntry& e) { return e.Method.SameMethod(Method); });
}

void CancelPostponedCall(QObject* Context, const void* Tag) {
  CancelPostponedMethodCall(TNotifyMethod::Bind(Context, Tag, nullptr));
}

void RunPostponedCalls() {
  auto& s = Postponed();
  // The queue is taken away before it runs, so calls queued by these calls go into a new holder
  // with its own event and cannot keep this loop going forever.
  std::unique_ptr<std::vector<TPostponedEntry>> holder = std::move(s.Holder);
  if (!holder) return;
  for (size_t i = 0; i < holder->size(); ++i) {
    TPostponedEntry& e = (*holder)[i];
    if (e.Method.IsDead() || !e.Method) continue;
    // An exception is reported per call, so the remaining calls still run.
    try {
      e.Method(e.Sender.data());
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  }
}

int PostponedCallCount() {
  auto& s = Postponed();
  if (!s.Holder) return 0;
  int n = 0;
  for (auto& e : *s.Holder)
    if (!e.Method.IsDead()) ++n;
  return n;
}

// ================================================================ cursors

Qt::CursorShape CursorShapeOf(TCursor Cursor) {
  switch (Cursor) {
  case crNone: return Qt::BlankCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeNESW: return Qt::SizeBDiagCursor;
  case crSizeNS: return Qt::SizeVerCursor;
  case crSizeNWSE: return Qt::SizeFDiagCursor;
  case crSizeWE: return Qt::SizeHorCursor;
  case crUpArrow: return Qt::UpArrowCursor;
  case crHourGlass:
  case crSQLWait: return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag: return Qt::DragCopyCursor;
  case crNoDrop:
  case crNo: return Qt::ForbiddenCursor;
  case crHSplit: return Qt::SplitHCursor;
  case crVSplit: return Qt::SplitVCursor;
  case crAppStart: return Qt::BusyCursor;
  case crHelp: return Qt::WhatsThisCursor;
  case crHandPoint: return Qt::PointingHandCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  // Covers crDefault and numbers without a standard shape.
  default: return Qt::ArrowCursor;
  }
}

void SetScreenCursorImage(TCursor Cursor, const QCursor& Image) {
  // Only stores the image: a cursor already on screen keeps its look until SetScreenCursor runs
  // again.
  Cursors().Table[Cursor] = Image;
}

QCursor ScreenCursorImage(TCursor Cursor) {
  const auto& t = Cursors().Table;
  const auto it = t.find(Cursor);
  return it != t.end() ? it->second : QCursor(CursorShapeOf(Cursor));
}

TCursor ScreenCursor() { return Cursors().Screen; }

void SetScreenCursor(TCursor Cursor) {
  auto& c = Cursors();
  // Recorded even without an application object, so ScreenCursor still returns what was asked for.
  c.Screen = Cursor;
  if (!qApp) return;
  // Qt stacks override cursors. At most one entry is used here: it is set once, then changed, and
  // removed on return to crDefault.
  if (Cursor == crDefault) {
    if (c.OverrideSet) QGuiApplication::restoreOverrideCursor();
    c.OverrideSet = false;
  } else if (c.OverrideSet) {
    QGuiApplication::changeOverrideCursor(ScreenCursorImage(Cursor));
  } else {
    QGuiApplication::setOverrideCursor(ScreenCursorImage(Cursor));
    c.OverrideSet = true;
  }
}

void PushScreenCursor(TCursor Cursor) {
  Cursors().Stack.push_back(Cursor);
  SetScreenCursor(Cursor);
}

void PopScreenCursor() {
  auto& c = Cursors();
  if (c.Stack.empty()) return; // unbalanced pop: nothing to drop
  // The new top is shown again. After pushing crHourGlass and then crDrag, the first pop brings
  // back crHourGlass and the second the default cursor.
  c.Stack.pop_back();
  if (c.Stack.empty())
    RestoreDefaultCursor(false);
  else
    SetScreenCursor(c.Stack.back());
}

int ScreenCursorStackDepth() { return static_cast<int>(Cursors().Stack.size()); }

// The cursor holds only while calls keep coming. After a single call at 0 ms the tick at 50 finds
// no more than 50 ms elapsed, and the tick at 100 restores the default.
void SetTemporaryCursor(TCursor Cursor) {
  auto& c = Cursors();
  if (!c.TempTimer && qApp) {
    c.TempTimer = new QTimer(qApp);
    c.TempTimer->setInterval(50);
    QObject::connect(c.TempTimer, &QTimer::timeout, [] {
      try {
        if (TickMs() - Cursors().TempTick > 50) RestoreTemporaryCursor();
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    });
    c.TempTimer->start();
  }
  SetScreenCursor(Cursor);
  c.TempTick = TickMs();
}

void RestoreTemporaryCursor() {
  auto& c = Cursors();
  if (!c.TempTimer) return;
  c.TempTimer->stop();
  // Deleted later, because this function also runs inside the timeout of this very timer.
  c.TempTimer->deleteLater();
  c.TempTimer = nullptr;
  RestoreDefaultCursor(false);
}

bool IsTemporaryCursorActive() { return Cursors().TempTimer != nullptr; }

void RestoreDefaultCursor(bool Force) {
  auto& c = Cursors();
  if (c.Screen != crDefault || Force) SetScreenCursor(crDefault);
}

// ================================================================ hint messages

QRect CalcHintMessageRect(const QRect& Area, const QSize& HintSize, int X, int Y) {
  // A negative coordinate centres the hint within Area; others are taken as screen coordinates.
  // For an area 1920 wide starting at 1920 and a hint 200 wide, X = -1 gives (1920 - 200) / 2 +
  // 1920 = 2780.
  int x = X < 0 ? (Area.width() - HintSize.width()) / 2 : X;
  int y = Y < 0 ? (Area.height() - HintSize.height()) / 2 : Y;
  if (X < 0) x += Area.left();
  if (Y < 0) y += Area.top();
  return QRect(QPoint(x, y), HintSize);
}

void ShowHintMessage(int DisplayTime, const std::string& Text, int X, int Y, bool Postpone) {
  // At most one hint exists, so the previous one and its pending show go first.
  HideHintMessage();
  auto& h = Hint();
  auto* w = new QLabel(QString::fromStdString(Text), nullptr, Qt::ToolTip);
  w->setObjectName("HintMessage");
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWordWrap(true);
  w->setForegroundRole(QPalette::ToolTipText);
  w->setBackgroundRole(QPalette::ToolTipBase);
  w->setAutoFillBackground(true);
  w->setMargin(2);
  h.Window = w;
  h.X = X;
  h.Y = Y;
  h.DisplayTime = DisplayTime;
  if (Postpone)
    PostponeCall(w, DoShowHint, &HintShowTag);
  else
    DoShowHint();
}

void ShowApplicationHint(const std::string& Text, int X, int Y, bool Postpone) {
  ShowHintMessage(2500, Text, X, Y, Postpone); // the platform's hint hide pause
}

void HideHintMessage() {
  auto& h = Hint();
  if (h.Filter) {
    if (qApp) qApp->removeEventFilter(h.Filter);
    delete h.Filter;
    h.Filter = nullptr;
  }
  h.HideTimer = nullptr; // owned by the window
  if (QLabel* w = h.Window.data()) {
    // Cancels a show that is still queued. The label is hidden at once but deleted later, since
    // its own timer may be the caller.
    CancelPostponedCall(w, &HintShowTag);
    h.Window = nullptr;
    w->hide();
    w->deleteLater();
  }
}

QWidget* CurrentHintMessageWindow() { return Hint().Window.data(); }

// ================================================================ show-control handlers

void RegisterShowControlHandler(const QMetaObject& ContainerClass, TShowControlHandler Handler) {
  auto& list = ShowControlHandlers();
  auto it = list.begin();
  // Handlers of derived classes stay ahead of those of their bases: the new entry goes before the
  // first one whose class is the same or a base. One for QFrame lands before one for QWidget.
  for (; it != list.end(); ++it)
    if (Derives(&ContainerClass, it->ContainerClass)) break;
  if (it != list.end() && it->Handler.SameMethod(Handler)) return;
  list.insert(it, {&ContainerClass, std::move(Handler)});
}

void UnregisterShowControlHandler(const TShowControlHandler& Handler) {
  auto& list = ShowControlHandlers();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Handler.SameMethod(Handler)) {
      // Only the first match goes, so a handler registered for two classes has to be removed
      // twice.
      list.erase(it);
      return;
    }
}

bool ShowAndFocusControl(QWidget* Control) {
  if (!Control) return false;
  QWidget* form = Control->window();
  // A window has no form around it in which it could be shown and focused.
  if (!form || form == Control) return false;
  // Climbs from the control to just below the form. At each level the handlers run before the
  // hidden and enabled tests, so a handler can first bring that level into view, or refuse by
  // clearing allowed.
  for (QWidget* w = Control; w && w != form; w = w->parentWidget()) {
    bool allowed = true;
    auto handlers = ShowControlHandlers(); // a handler may register or unregister others
    for (auto& e : handlers) {
      if (!Derives(w->metaObject(), e.ContainerClass) || e.Handler.IsDead()) continue;
      e.Handler(w, allowed);
      if (!allowed) return false;
    }
    if (w->isHidden() || !w->isEnabled()) return false;
  }
  if (form->isVisible() && form->isEnabled())
    Control->setFocus(Qt::OtherFocusReason);
  else
    Control->setFocus(Qt::OtherFocusReason); // remembered as the form's focus widget until it shows
  return true;
}

// ================================================================ tab order, windows, loop

QWidget* FindNextTabControl(QWidget* Container, QWidget* Current, bool GoForward, bool CheckTabStop,
                            bool CheckParent) {
  if (!Container) return nullptr;
  std::vector<QWidget*> list = TabOrderList(Container);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == Current) start = i;
  int i;
  // When Current is not in the list, the first or last control is itself a candidate. Otherwise
  // the search starts at the neighbour and wraps: going back from index 0 of 4 gives (0 + 3) % 4 =
  // 3.
  if (start < 0) {
    start = GoForward ? 0 : n - 1;
    i = start;
  } else {
    i = GoForward ? (start + 1) % n : (start + n - 1) % n;
  }
  // At most n steps, so the search ends when nothing fits. Current is tried last and is returned
  // when it is the only match.
  for (int steps = 0; steps < n; ++steps) {
    QWidget* c = list[i];
    if (VisibleEnabledUpTo(c, Container) && (!CheckTabStop || IsTabStop(c)) &&
        (!CheckParent || c->parentWidget() == Container))
      return c;
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
  }
  return nullptr;
}

// Prefers a real tab stop, then any control that can take the focus, and falls back to the
// container itself.
QWidget* FindFirstTabControl(QWidget* Container) {
  if (!Container) return nullptr;
  std::vector<QWidget*> list = TabOrderList(Container);
  for (QWidget* w : list)
    if (IsTabStop(w) && VisibleEnabledUpTo(w, Container)) return w;
  for (QWidget* w : list)
    if (CanFocus(w) && VisibleEnabledUpTo(w, Container)) return w;
  return Container;
}

QWidget* FindWindowToActivate(QWidget* Excluded) {
  QWidget* topmost = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == Excluded || !w->isVisible() || !w->isEnabled()) continue;
    if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
    if (w->windowFlags() & Qt::WindowStaysOnTopHint) {
      // A stay-on-top window is only remembered; it is returned when no ordinary window qualifies.
      if (!topmost) topmost = w;
      continue;
    }
    return w;
  }
  return topmost;
}

void ProcessMessagesAndIdle() {
  // Events already posted, the runner's among them, are delivered before new input is fetched.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  CheckSynchronize(0);
}

std::function<void(bool& Stop)> MakeProcessMessagesHandler() {
  return [](bool& Stop) {
    ProcessMessagesAndIdle();
    // Stop is only ever set, never cleared, so a stop requested elsewhere stands.
    if (ApplicationTerminated()) Stop = true;
  };
}

void DestroyApplicationComponents() {
  if (!qApp) return;
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  HideHintMessage();
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows) w->hide();
  for (QWidget* w : windows)
    if (!w->parent()) delete w;
}

void ForceActionUpdate(QWidget* Control) {
  if (!Control) return;
  // A temporary action that exists just for this call, so an UpdateAction must not keep its
  // address.
  QAction action;
  if (auto* frame = dynamic_cast<TpulCustomFrame*>(Control))
    frame->UpdateAction(&action);
  else if (auto* form = dynamic_cast<TpulForm*>(Control))
    form->UpdateAction(&action);
}

// ================================================================ start-up

void InstallVclUtils() {
  InitMainThread();
  // Must run on the main thread, because a QObject belongs to the thread that creates it. A second
  // install keeps the existing runner.
  if (!Runner()) Runner() = new TMainLoopRunner;
  // A wake from any thread posts an event, so the loop runs the synchronised calls.
  SetWakeMainThreadHook([] { PostRunnerEvent(TMainLoopRunner::SyncEvent, Qt::NormalEventPriority); });
  SetProcessMessagesHook([](int MaxWaitMs) {
    if (MaxWaitMs > 0) {
      // Wait for input, but not longer than asked: a timer wakes the loop.
      QTimer wake;
      wake.setSingleShot(true);
      wake.start(MaxWaitMs);
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } else {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Synchronised calls run on each pass, even when no wake event has arrived.
    CheckSynchronize(0);
  });
  // Ends a desktop redraw lock completely before the task windows are disabled, so that a dialog
  // opened next can paint.
  SetDisableTaskWindowsPreHook([] { EndDesktopUpdate(true); });
}

void UninstallVclUtils() {
  // The hooks go first, so that nothing posts to the runner while it is being taken down.
  SetDisableTaskWindowsPreHook(nullptr);
  SetWakeMainThreadHook(nullptr);
  SetProcessMessagesHook(nullptr);
  HideHintMessage();
  RestoreTemporaryCursor();
  Cursors().Stack.clear();
  // Calls still waiting are dropped without being run.
  Postponed().Holder.reset();
  ShowControlHandlers().clear();
  delete Runner().data();
  Runner() = nullptr;
}

// ---- Restart and update hand-over ----

namespace {

// Atomic, so that any thread may read it. Once set it stays set.
std::atomic<bool>& RestartingFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

// While this is empty, the program's own folder is used.
std::string& RestartProgramFolder() {
  static std::string folder;
  return folder;
}

// The text that the parameter parser gives back as Text: between double quotes, quotes doubled.
std::string QuoteParameter(const std::string& Text) {
  // For example, a "b" becomes "a ""b""".
  std::string out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// The restart program compares this text; it only marks the call as coming from this program.
constexpr const char* RestartProgramKey = "{5B0C6E52-3C1D-4F0B-9A51-7D2C8E4A1F36}";

} // namespace

TpulRestartCommand MakeRestartCommand(uint8_t Mode, const std::string& ProgramFolder, const std::string& ProgramPath,
                                      const std::string& UpdateFolder, int64_t Pid) {
  // The process number as eight hexadecimal digits: 4660 becomes 00001234.
  const std::string handle = IntToHexDigits(static_cast<uint32_t>(Pid), 8);
  // Parameter 1 is the command line that starts the program again; its path is quoted there when
  // it holds a blank or a quote, so that the updater finds the same path in its first token.
  const std::string program = QuoteParameter(QuoteCommandLineToken(ProgramPath));
  TpulRestartCommand c;
  switch (Mode) {
  case rmRestart:
    c.File = JoinPath(ProgramFolder, "pulrun");
    c.Parameters = program + " " + RestartProgramKey + " " + handle;
    break;
  case rmUpdate:
    c.File = JoinPath(ProgramFolder, "pulpatch");
    c.Parameters = program + " " + handle + " \"" + UpdateFolder + "\"";
    break;
  // An unknown mode leaves File empty; RestartApplication then starts nothing but still quits.
  default:
    break;
  }
  return c;
}

void RestartApplication(uint8_t Mode, const std::string& ProgramPath, const std::string& UpdateFolder) {
  // A refused termination ends here, before any other program has been started.
  if (!QueryTerminateApplication()) return;
  const std::string self = GetModuleFilePath();
  std::string folder = RestartProgramFolder().empty() ? ExtractFilePath(self) : RestartProgramFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const TpulRestartCommand c =
      MakeRestartCommand(Mode, folder, ProgramPath.empty() ? self : ProgramPath, UpdateFolder, getpid());
  // The started program waits for this process by its number; the number stays ours until we end.
  if (!c.File.empty()) StartProcess(c.File, ParseCommandLine(c.Parameters), folder);
  // This only queues the exit, so the flag below is already set when the loop ends. If starting
  // the program raises, neither of the two happens.
  QuitApplication();
  RestartingFlag() = true;
}

void RestartApplicationWithUpdate(const std::string& UpdateFolder, const std::string& ProgramPath, bool Postpone) {
  if (!Postpone) {
    RestartApplication(rmUpdate, ProgramPath, UpdateFolder);
    return;
  }
  // The texts are copied because the references may be gone when the postponed call runs.
  auto params = std::make_shared<std::pair<std::string, std::string>>(ProgramPath, UpdateFolder);
  PostponeCall(nullptr, [params] { RestartApplication(rmUpdate, params->first, params->second); });
}

bool IsApplicationRestarting() { return RestartingFlag(); }

void QuitApplication() {
  // Queued, so the current handler finishes before the loop exits, and the exit runs on the
  // application's thread whichever thread asked for it.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void SetRestartProgramFolder(const std::string& Folder) { RestartProgramFolder() = Folder; }
