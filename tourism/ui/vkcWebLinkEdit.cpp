/*
 * Opens a hotel's link from the editor's text, deciding by a click count kept as a dynamic
 * property on the editor itself. AttachWebLinkEdit wraps the value and list callbacks and puts an
 * event filter on the inner control, which passes focus changes and presses to the two handlers.
 * Entering or leaving sets the count to 0, opening the list to -1 and closing it to 1.
 */
#include "tourism/ui/vkcWebLinkEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/ui/vkcEditorOperations.h"

namespace {

const char* const ClicksProperty = "vkcWebLinkClicks";

void SetClicks(TgarCustomEdit* Edit, int Clicks) {
  Edit->setProperty(ClicksProperty, Clicks);
  // The hand shows while a click on the text opens the site.
  Edit->InnerControl()->setCursor(Clicks > 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ShowLink(TgarCustomEdit* Edit) { SetEditLinkStyle(Edit, HasHotelWebLink(Edit->EditValue())); }

// Watches the inner text of an attached editor.
class TWebLinkWatch : public QObject {
public:
  // The editor is the watch's parent, so the watch is destroyed with it and FEdit needs no check.
  TWebLinkWatch(TgarCustomEdit* Edit) : QObject(Edit), FEdit(Edit) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        // The list's window taking the focus and giving it back, or another window's, is no
        // leaving of the editor.
        auto* DropDown = dynamic_cast<TgarCustomDropDownEdit*>(FEdit);
        const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
        if (Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason && !(DropDown && DropDown->DroppedDown()))
          WebLinkEditEnterExit(FEdit);
        break;
      }
      case QEvent::MouseButtonPress: {
        auto* M = static_cast<QMouseEvent*>(Event);
        const QPoint At = FEdit->InnerControl()->mapTo(FEdit, M->position().toPoint());
        WebLinkEditMouseDown(FEdit, M->button(), M->modifiers(), At.x(), At.y());
        break;
      }
      default: break;
    }
    // False lets the inner control go on to place its caret and handle focus as usual.
    return false;
  }

private:
  TgarCustomEdit* FEdit;
};

}  // namespace

int WebLinkClickCount(const TgarCustomEdit* Edit) { return Edit ? Edit->property(ClicksProperty).toInt() : 0; }

void WebLinkEditEnterExit(TgarCustomEdit* Sender) {
  if (Sender) SetClicks(Sender, 0);
}

void WebLinkEditMouseDown(TgarCustomEdit* Sender, Qt::MouseButton, Qt::KeyboardModifiers Shift, int X, int) {
  if (!Sender) return;
  const int Clicks = WebLinkClickCount(Sender);
  const QWidget* Text = Sender->InnerControl();
  // Right edge of the inner text in the editor's coordinates; a press beyond it, as on a drop-down
  // button, opens nothing.
  const int Right = Text == Sender ? Sender->width() : Text->mapTo(Sender, QPoint(Text->width(), 0)).x();
  const bool OnText = X <= Right;
  // The count is read before this press is added: from 0 the first press only raises it to 1, the
  // second opens the link.
  if (OnText && ((Shift & Qt::ControlModifier) || Clicks > 0)) OpenRecordWebLink(Sender->EditValue());
  if (OnText || Clicks > 0) ShowLink(Sender);
  // The -1 of an open list is raised to 0 first, so a press then leaves 1, not 0.
  SetClicks(Sender, std::max(Clicks, 0) + 1);
}

void AttachWebLinkEdit(TgarCustomDropDownEdit* Edit) {
  if (!Edit) return;
  // The earlier handler is captured by value, so it outlives its replacement in the editor.
  auto Changed = Edit->OnEditValueChanged;
  Edit->OnEditValueChanged = [Changed](TgarCustomEdit* Sender) {
    if (Changed) Changed(Sender);
    ShowLink(Sender);
  };
  auto Opening = Edit->OnInitPopup;
  Edit->OnInitPopup = [Opening](TgarCustomDropDownEdit* Sender) {
    if (Opening) Opening(Sender);
    SetEditLinkStyle(Sender, false);
    SetClicks(Sender, -1);
  };
  auto Closed = Edit->OnCloseUp;
  Edit->OnCloseUp = [Closed](TgarCustomDropDownEdit* Sender) {
    if (Closed) Closed(Sender);
    ShowLink(Sender);
    SetClicks(Sender, 1);
  };
  Edit->InnerControl()->installEventFilter(new TWebLinkWatch(Edit));
  SetClicks(Edit, 0);
  ShowLink(Edit);
}
