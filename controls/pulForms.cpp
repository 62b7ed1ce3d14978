/*
 * Runs the life cycle of forms and frames: creation events, modal answers, action and accelerator
 * routing, and destruction events. Creation goes from the innermost frames outwards and ends with
 * the form; destruction starts at the form and goes inwards, and flags make each half run once. A
 * modal answer is kept in one result field, which a modal show clears at its start and returns at
 * its end. Actions go to the focused control first, then to the form's handlers, then to its
 * visible children. A form that the program has not positioned is centred as it is shown.
 */
#include "controls/pulForms.h"

#include <QPointer>
#include <vector>

#include <algorithm>

#include "controls/pulApplication.h"
#include "controls/pulControls.h"
#include "controls/pulGraphics.h"
#include "controls/pulVclUtils.h"
#include "controls/pulWindowUtils.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QGuiApplication>

namespace {

TModalFormTestHook& TestHook() {
  static TModalFormTestHook hook;
  return hook;
}

void RunNotify(const TNotifyEvent& Event, QObject* Sender) {
  if (Event) Event(Sender);
}

// Walks Root's descendants; a frame is reported and not entered.
void WalkOwnedFrames(QObject* Root, const std::function<void(TpulCustomFrame*)>& Fn) {
  const QObjectList children = Root->children(); // a copy: handlers may add children
  for (QObject* c : children) {
    if (auto* frame = qobject_cast<TpulCustomFrame*>(c))
      Fn(frame);
    else if (!(c->isWidgetType() && static_cast<QWidget*>(c)->isWindow()))
      WalkOwnedFrames(c, Fn);
  }
}

// A handler that throws counts as having handled the action, so the routing stops there and asks
// no further target after the error is reported.
bool AskActionEvent(const TActionEvent& Event, QAction* Action) {
  if (!Event) return false;
  bool handled = false;
  try {
    Event(Action, handled);
  } catch (...) {
    ApplicationHandleCurrentException();
    handled = true;
  }
  return handled;
}

template <class Ask>
bool AskVisibleFrames(QWidget* Root, Ask ask) {
  // An action's update may rebuild a frame's widgets (a print menu, a grid's detail views): the
  // children asked later may be gone by then.
  std::vector<QPointer<QObject>> children;
  for (QObject* c : Root->children()) children.emplace_back(c);
  for (const QPointer<QObject>& c : children) {
    if (!c) continue;
    auto* w = qobject_cast<QWidget*>(c.data());
    if (!w || w->isWindow() || !w->isVisible()) continue;
    if (auto* target = dynamic_cast<IpulActionTarget*>(w); target && ask(target)) return true;
    if (AskVisibleFrames(w, ask)) return true;
  }
  return false;
}

} // namespace

void ForEachOwnedFrame(QObject* Root, const std::function<void(TpulCustomFrame*)>& Fn) {
  if (Root) WalkOwnedFrames(Root, Fn);
}

// ================================================================ TpulForm

TpulForm::TpulForm(QWidget* Owner) : QDialog(Owner) {}

// A subclass's members are already destroyed here, so OnDestroy handlers that use them depend on
// Free having run first; FDestroying then makes this call do nothing.
TpulForm::~TpulForm() { BeforeDestruction(); }

void TpulForm::DoCreate() {
  if (FCreated) return;
  ForEachOwnedFrame(this, [](TpulCustomFrame* f) { f->DoCreate(); });
  // Set before the event, so a frame that OnCreate adds to the form finds IsLoading false and runs
  // its own creation at once.
  FCreated = true;
  RunNotify(OnCreate, this);
}

void TpulForm::FailCreation() {
  // The creation step failed: OnDestroy runs, and the error goes to the creator.
  BeforeDestruction();
  delete this;
}

void TpulForm::BeforeDestruction() {
  if (FDestroying) return;
  // Set first, so a handler that leads back here does not run the event twice; it also stops
  // action routing to the form.
  FDestroying = true;
  try {
    RunNotify(OnDestroy, this);
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  ForEachOwnedFrame(this, [](TpulCustomFrame* f) { f->BeforeDestruction(); });
}

void TpulForm::Free() {
  BeforeDestruction();
  delete this;
}

void TpulForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (Value != mrNone) done(Value);
}

void TpulForm::done(int r) {
  FModalResult = r;
  QDialog::done(r);
}

// QDialog's own code for a rejection is 0, which is mrNone here and means no answer yet, so both
// endings are sent through done with this program's codes.
void TpulForm::reject() { done(mrCancel); }
void TpulForm::accept() { done(mrOk); }

void TpulForm::SetCancelButton(QAbstractButton* Button) { FCancelButton = Button; }

TModalResult TpulForm::ShowModal() {
  // Qt's modality blocks the other windows; what the program does before its windows are
  // disabled for a modal loop still happens.
  EndDesktopUpdate(true);
  // Clears the answer of an earlier show, which would otherwise be returned if this one ends
  // without a result.
  FModalResult = mrNone;
  // The user's session has ended: nobody is there to answer.
  if (ApplicationTerminated()) return FModalResult = mrCancel;
  if (TestHook()) {
    setModal(true);
    show();
    // The copy keeps the running function alive if the hook installs another one meanwhile.
    TModalFormTestHook hook = TestHook();
    hook(*this);
    if (FModalResult == mrNone) FModalResult = mrCancel;
    hide();
    return FModalResult;
  }
  exec();
  if (FModalResult == mrNone) FModalResult = mrCancel;
  return FModalResult;
}

void TpulForm::ApplyWindowKind() {
  // Decided once, before the window first exists: application forms get a taskbar entry of
  // their own; dialogs stay with their owner window.
  if (FKindApplied) return;
  FKindApplied = true;
  Qt::WindowFlags flags = windowFlags() & ~Qt::WindowType_Mask;
  flags |= HasTaskbarButton() ? Qt::Window : Qt::Dialog;
  setWindowFlags(flags);
}

void TpulForm::setVisible(bool visible) {
  // Done at the first show because HasTaskbarButton is virtual: called from the constructor, it
  // would give TpulForm's answer, not the subclass's. A native window that already exists keeps
  // its flags.
  if (visible && !FKindApplied && !testAttribute(Qt::WA_WState_Created)) ApplyWindowKind();
  QDialog::setVisible(visible);
}

bool HandleFormWindowMessage(QWidget* Form, bool /*HasTaskbarButton*/, QEvent* Event) {
  if (!Form || !Event || Event->type() != QEvent::WindowActivate) return false;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == Form || Form->isAncestorOf(modal) || !modal->isVisible()) return false;
  BeginDesktopUpdate(true);
  modal->raise();
  modal->activateWindow();
  return true;
}

namespace {

// A window the program did not place: over the middle of its owner window (the active window when
// it has none), else of the screen, kept inside the screen's free area so its title bar shows.
void CentreWindow(QWidget* W) {
  QWidget* Over = W->parentWidget() ? W->parentWidget()->window() : nullptr;
  if (!Over || !Over->isVisible()) Over = QApplication::activeWindow();
  if (Over == W || (Over && (!Over->isVisible() || W->isAncestorOf(Over)))) Over = nullptr;
  QScreen* Screen = Over && Over->screen() ? Over->screen() : W->screen();
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Desk = Screen->availableGeometry();
  const QSize Size = W->frameGeometry().size().expandedTo(W->size());
  const QPoint Centre = Over ? Over->frameGeometry().center() : Desk.center();
  QPoint TopLeft(Centre.x() - Size.width() / 2, Centre.y() - Size.height() / 2);
  // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
  // not allow; a window wider than the screen then starts at its left edge. On a screen 1920 wide
  // from 0, a 400-wide window centred at 1800 would start at 1600 and is pulled back to 1520.
  TopLeft.setX(std::clamp(TopLeft.x(), Desk.left(), std::max(Desk.left(), Desk.right() + 1 - Size.width())));
  TopLeft.setY(std::clamp(TopLeft.y(), Desk.top(), std::max(Desk.top(), Desk.bottom() + 1 - Size.height())));
  W->move(TopLeft);
  // Placed by us, not by the program: the next show places it again.
  W->setAttribute(Qt::WA_Moved, false);
}

} // namespace

bool TpulForm::event(QEvent* e) {
  if (HandleFormWindowMessage(this, HasTaskbarButton(), e)) return true;
  // Spontaneous show events come from the window system, as when a window is restored, and must
  // not move it. WA_Moved tells that the program chose a position.
  if (e->type() == QEvent::Show && !e->spontaneous() && isWindow() && !testAttribute(Qt::WA_Moved) &&
      !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    // QDialog places the window itself while it handles the show, so centring has to follow it.
    const bool Result = QDialog::event(e);
    CentreWindow(this);
    return Result;
  }
  return QDialog::event(e);
}

void TpulForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // Escape answers the cancel button only; without one it does nothing.
    if (FCancelButton && FCancelButton->isVisible() && FCancelButton->isEnabled()) FCancelButton->click();
    // Ends here with or without a click: passed on, the key would make QDialog reject the form.
    e->accept();
    return;
  }
  // Accelerators answer without Alt while the focused control does not take text.
  const QString text = e->text();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  QWidget* focus = focusWidget();
  const bool takesText = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                         qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
                         (qobject_cast<QComboBox*>(focus) && static_cast<QComboBox*>(focus)->isEditable());
  // In a line edit a plain S stays text, but Alt+S still goes to DialogChar; elsewhere both do.
  if (text.size() == 1 && text[0].isPrint() && (mods == Qt::NoModifier || mods == Qt::AltModifier) &&
      (!takesText || mods == Qt::AltModifier) && DialogChar(text[0])) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TpulForm::DialogChar(QChar Key) {
  const QList<QWidget*> widgets = findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || !w->isEnabled() || w->window() != this) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && IsAccel(Key, button->text())) {
      // Focus moves before the click, so the control being left can react to losing it before the
      // button's handler runs.
      button->setFocus(Qt::ShortcutFocusReason);
      button->click();
      return true;
    }
    if (auto* frame = qobject_cast<TpulCustomGroupFrame*>(w); frame && frame->DialogChar(Key)) return true;
  }
  return false;
}

void TpulForm::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  if (HasSizeGrip() && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
    QPainter p(this);
    DrawSizeGrip(p, GetSizeGripRect(rect(), TpulGripCorner::BottomRight), TpulGripCorner::BottomRight);
  }
}

void TpulForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (HasSizeGrip()) update(); // the grip moves with the corner
}

void TpulForm::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || HasTaskbarButton() || !(windowState() & Qt::WindowMinimized))
    return;
  // A dialog without its own taskbar entry cannot be found again once minimised alone: the
  // whole application (its owner window) is minimised and the dialog hidden until it returns.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  FMinimisedOwner = owner;
  // The filter on the owner is how the form learns of its return: eventFilter shows the form again
  // once the owner is no longer minimised.
  owner->installEventFilter(this);
  owner->showMinimized();
  hide();
}

bool TpulForm::eventFilter(QObject* Watched, QEvent* e) {
  if (Watched == FMinimisedOwner && e->type() == QEvent::WindowStateChange &&
      !(FMinimisedOwner->windowState() & Qt::WindowMinimized)) {
    FMinimisedOwner->removeEventFilter(this);
    FMinimisedOwner = nullptr;
    // Without clearing this state, show would bring the form back minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
  }
  return QDialog::eventFilter(Watched, e);
}

bool TpulForm::UpdateAction(QAction* Action) {
  if (FDestroying || !isVisible()) return false;
  auto ask = [Action](IpulActionTarget* t) { return t->UpdateAction(Action); };
  // Climbs from the focus to the nearest action target and asks that one alone; targets further
  // out get their turn in the walk at the end, which may also ask the same target again.
  for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
    if (auto* target = dynamic_cast<IpulActionTarget*>(w)) {
      if (ask(target)) return true;
      break;
    }
  if (AskActionEvent(OnActionUpdate, Action)) return true;
  return AskVisibleFrames(this, ask);
}

bool TpulForm::ExecuteAction(QAction* Action) {
  if (FDestroying) return false;
  auto ask = [Action](IpulActionTarget* t) { return t->ExecuteAction(Action); };
  for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
    if (auto* target = dynamic_cast<IpulActionTarget*>(w)) {
      if (ask(target)) return true;
      break;
    }
  if (AskActionEvent(OnActionExecute, Action)) return true;
  return AskVisibleFrames(this, ask);
}

// ================================================================ frames

TpulCustomFrame::TpulCustomFrame(QWidget* Owner) : QFrame(Owner) {}

TpulCustomFrame::~TpulCustomFrame() { BeforeDestruction(); }

bool TpulCustomFrame::IsLoading() const {
  // The nearest enclosing frame or form decides. A frame with neither above it is not loading, so
  // Create runs its creation step at once.
  for (QObject* o = parent(); o; o = o->parent()) {
    if (auto* f = qobject_cast<TpulCustomFrame*>(o)) return !f->Created();
    if (auto* form = qobject_cast<TpulForm*>(o)) return !form->Created();
  }
  return false;
}

void TpulCustomFrame::DoCreate() {
  if (FCreated) return;
  // The walk does not enter the frames it finds; each one's DoCreate walks its own, so inner
  // frames are ready when OnCreate runs here.
  ForEachOwnedFrame(this, [](TpulCustomFrame* f) { f->DoCreate(); });
  FCreated = true;
  try {
    RunNotify(OnCreate, this);
  } catch (...) {
    // Runs while the object is still whole: Create deletes the frame next, and in the destructor
    // the virtual DoDestroy would no longer reach a subclass's override. During loading this is
    // left to the owner's clean-up.
    if (!IsLoading()) BeforeDestruction();
    throw;
  }
}

void TpulCustomFrame::DoDestroy() {
  try {
    RunNotify(OnDestroy, this);
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TpulCustomFrame::BeforeDestruction() {
  if (FDestroying) return;
  FDestroying = true;
  DoDestroy();
  ForEachOwnedFrame(this, [](TpulCustomFrame* f) { f->BeforeDestruction(); });
}

void TpulCustomFrame::Free() {
  BeforeDestruction();
  delete this;
}

bool TpulCustomFrame::UpdateAction(QAction* Action) { return AskActionEvent(OnActionUpdate, Action); }
bool TpulCustomFrame::ExecuteAction(QAction* Action) { return AskActionEvent(OnActionExecute, Action); }

TpulScrollBox::TpulScrollBox(QWidget* Owner) : QScrollArea(Owner) { setWidgetResizable(true); }

// ================================================================ accelerators

QChar GetAccelChar(const QString& Caption) {
  for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    // With "R&&D &Open" the pair is skipped and O is returned; an ampersand at the very end has no
    // character after it and is ignored.
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Caption[i + 1];
  }
  return QChar();
}

bool IsAccel(QChar Key, const QString& Caption) {
  QChar accel = GetAccelChar(Caption);
  if (accel.isNull() || Key.isNull()) return false;
  QLocale locale;
  return locale.toUpper(QString(accel)) == locale.toUpper(QString(Key));
}

void SetModalFormTestHook(TModalFormTestHook Hook) { TestHook() = std::move(Hook); }
bool HasModalFormTestHook() { return static_cast<bool>(TestHook()); }
