#include "framework/desktop/bifAppEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "framework/garLanguageManager.h"
#include "framework/ui/pulWaitForm.h"
#include "runtime/pulWindows.h"

namespace {

bool IsModalWindow(QObject* O) {
  auto* W = qobject_cast<QWidget*>(O);
  return W && W->isWindow() && W->isModal();
}

}  // namespace

TbifApplicationEvents::TbifApplicationEvents(std::vector<TShortcutHook>& Hooks) : FHooks(Hooks) {
  if (qApp) qApp->installEventFilter(this);
}

TbifApplicationEvents::~TbifApplicationEvents() {
  if (qApp) qApp->removeEventFilter(this);
}

void TbifApplicationEvents::ModalBegin(QWidget* Window) {
  // A question must not sit behind the wait form, and must be findable on the taskbar.
  CloseWaitForm();
  SetWindowTaskbarButton(Window, true, false);
}

void TbifApplicationEvents::ModalEnd() {
  // Every window keeps its own taskbar button here; there is no hidden application window to
  // take it from again.
}

bool TbifApplicationEvents::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
  case QEvent::Show:
    if (IsModalWindow(Watched) && FModalDepth++ == 0) ModalBegin(static_cast<QWidget*>(Watched));
    break;
  case QEvent::Hide:
    if (IsModalWindow(Watched) && FModalDepth > 0 && --FModalDepth == 0) ModalEnd();
    break;
  case QEvent::LocaleChange:
    // The system tells the application object, the language manager each window (the work is
    // the same every time).
    if (Watched == qApp || (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()))
      if (TgarLanguageManager* M = GetLanguageManager()) M->ApplyFormatLocale();
    break;
  case QEvent::ShortcutOverride: {
    // Before the windows' shortcuts: a hook that takes the key swallows it and its key press.
    auto* K = static_cast<QKeyEvent*>(Event);
    const int Key = K->key() | static_cast<int>(K->modifiers());
    for (const TShortcutHook& H : FHooks)
      if (H && H(Key)) {
        FSwallowKey = true;
        K->accept();
        return true;
      }
    break;
  }
  case QEvent::KeyPress:
    if (FSwallowKey) {
      FSwallowKey = false;
      return true;
    }
    break;
  default:
    break;
  }
  return QObject::eventFilter(Watched, Event);
}
