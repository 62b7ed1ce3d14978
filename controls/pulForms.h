// The bases of every form and frame of the program. A form is a TpulForm (a dialog window that
// can also be shown modelessly); a frame is a TpulFrame placed on a form or another frame. Their
// child components keep the system's component names as objectName, and the QObject parent
// tree is the owner tree. See FORMS.md for how a form is written.
#pragma once

#include "controls/pulMethod.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>

#include <exception>
#include <functional>
#include <string>

class QAbstractButton;
class QAction;

// Modal results of the platform.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

// Action events: Handled starts False.
using TActionEvent = std::function<void(QAction* Action, bool& Handled)>;

class TpulCustomFrame;

// A control that takes part in action routing (frames, grids, editors): asked to update or
// execute an action that has no handler of its own; True when it handled it.
class IpulActionTarget {
public:
  virtual bool UpdateAction(QAction* Action) = 0;
  virtual bool ExecuteAction(QAction* Action) = 0;

protected:
  ~IpulActionTarget() = default;
};

class TpulForm : public QDialog {
  Q_OBJECT
public:
  explicit TpulForm(QWidget* Owner = nullptr);
  ~TpulForm() override;

  // Creates a form of class T and runs its creation step (frames' OnCreate, then the form's).
  // When that raises, the form's OnDestroy runs, the form is freed and the error passed on.
  template <class T, class... A>
  static T* Create(A&&... Args) {
    T* form = new T(std::forward<A>(Args)...);
    try {
      form->DoCreate();
    } catch (...) {
      form->FailCreation();
      throw;
    }
    return form;
  }

  // Class-level answers: application forms have a taskbar button, dialogs do not;
  // resizeable dialogs show a size grip.
  virtual bool HasTaskbarButton() const { return false; }
  virtual bool HasSizeGrip() const { return false; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TActionEvent OnActionUpdate;
  TActionEvent OnActionExecute;

  // Nested frames' DoCreate (in owned order), then OnCreate; runs once.
  virtual void DoCreate();
  // OnDestroy (errors reported), then the owned frames' destruction events; runs once.
  void BeforeDestruction();
  // BeforeDestruction, then delete: the way to free a form whose subclass's clean-up needs it.
  void Free();
  bool Created() const { return FCreated; }

  // Shows the form modally and returns its modal result; closing by the window's close box
  // gives mrCancel. Under a modal-form test hook nothing blocks (SetModalFormTestHook).
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  // Setting a result other than mrNone ends a modal show.
  void SetModalResult(TModalResult Value);

  // The button that answers Escape (none: Escape does nothing).
  QAbstractButton* CancelButton() const { return FCancelButton; }
  void SetCancelButton(QAbstractButton* Button);

  // Finds a handler for an action update/execution: the focused control (the nearest action
  // target up from the focus), the form's own events, then every visible action target
  // depth-first. True when one handled it.
  virtual bool UpdateAction(QAction* Action);
  virtual bool ExecuteAction(QAction* Action);

  // A character typed while the focused control does not take text: the visible, enabled button
  // or group frame whose caption's accelerator it is gets it. True when one did.
  bool DialogChar(QChar Key);

  void done(int r) override;
  void reject() override;
  void accept() override;
  void setVisible(bool visible) override;

protected:
  // Records a modal result without ending the modal show (close protocols of subclasses).
  void SetModalResultValue(TModalResult Value) { FModalResult = Value; }
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  void FailCreation();
  void ApplyWindowKind();
  bool FCreated = false;
  bool FDestroying = false;
  bool FKindApplied = false;
  TModalResult FModalResult = mrNone;
  QPointer<QAbstractButton> FCancelButton;
  QPointer<QWidget> FMinimisedOwner;
};

class TpulCustomFrame : public QFrame, public IpulActionTarget {
  Q_OBJECT
public:
  explicit TpulCustomFrame(QWidget* Owner = nullptr);
  ~TpulCustomFrame() override;

  // Creates a frame of class T by code: its creation step runs at once unless an enclosing form
  // or frame is still being created (then that one runs it). When OnCreate raises, OnDestroy
  // runs, the frame is freed and the error passed on.
  template <class T, class... A>
  static T* Create(A&&... Args) {
    T* frame = new T(std::forward<A>(Args)...);
    try {
      if (!frame->IsLoading()) frame->DoCreate();
    } catch (...) {
      delete frame;
      throw;
    }
    return frame;
  }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TActionEvent OnActionExecute;
  TActionEvent OnActionUpdate;

  // Nested frames' DoCreate first, then OnCreate; runs once. When OnCreate raises and the frame
  // is not being loaded with its owner, DoDestroy runs and the error is passed on.
  virtual void DoCreate();
  // OnDestroy; an error is reported and goes no further.
  virtual void DoDestroy();
  // True while an enclosing form or frame has not finished its own creation step.
  bool IsLoading() const;
  bool Created() const { return FCreated; }
  void BeforeDestruction();
  void Free();

  // OnActionUpdate / OnActionExecute; an error in the handler is reported and counts as handled.
  // Subclasses handle their own actions after calling these.
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

private:
  bool FCreated = false;
  bool FDestroying = false;
};

class TpulFrame : public TpulCustomFrame {
  Q_OBJECT
public:
  using TpulCustomFrame::TpulCustomFrame;
};

class TpulScrollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TpulScrollBox(QWidget* Owner = nullptr);
};

// The window rules of the program's forms, for forms that do not derive from TpulForm (they
// call it from their event()): activating a form blocked by an open modal dialog brings that
// dialog to the front instead. True when the event was handled and must not be passed on.
bool HandleFormWindowMessage(QWidget* Form, bool HasTaskbarButton, QEvent* Event);

// Calls Fn for every frame owned by Root: its descendants that are frames, not looking inside
// those frames (their own frames are theirs), in creation order.
void ForEachOwnedFrame(QObject* Root, const std::function<void(TpulCustomFrame*)>& Fn);

// A key matches a caption's accelerator when the characters are equal ignoring case under the
// user's locale (so Cyrillic accelerators match in either case). "&&" is a literal ampersand.
bool IsAccel(QChar Key, const QString& Caption);
QChar GetAccelChar(const QString& Caption);

// Tests: a hook that answers every modal form instead of a person. It receives the shown form
// and answers by clicking a button or setting the modal result; returning without an answer
// counts as closing the window (mrCancel). Empty: forms run their own modal loop.
using TModalFormTestHook = std::function<void(TpulForm& Form)>;
void SetModalFormTestHook(TModalFormTestHook Hook);
bool HasModalFormTestHook();
