// The framework's standard action events on a focused editor and on an image.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "controls/pulVclUtils.h"

namespace {

// FocusedEvent returns 0 for an action that is not to be handled here, so no event in this list
// may take the number 0. The values are compared directly with what TpulCustomAction::Event()
// returns and must stay equal to it.
enum : int {
  evUndo = 1, evCut = 2, evCopy = 3, evPaste = 4, evDelete = 5, evSelectAll = 12, evUnselectAll = 13,
  evLoadFromFile = 27, evSaveToFile = 28, evLanguage = 37, evLanguageOverride = 38, evRefreshList = 39,
  evRestoreDefault = 43
};

// The framework action's event while the editor has the focus; 0 otherwise.
int FocusedEvent(TgarCustomEdit* Editor, QAction* Action) {
  // An action that is not a TpulCustomAction, or a null one, gives nullptr here and ends as event
  // 0, which makes the four public functions return false without touching the action.
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  if (!A || !Editor || Editor->IsInplace()) return 0;
  if (!IsControlFocusedIn(Editor->InnerControl(), false)) return 0;
  return A->Event();
}

// A snapshot taken once per update or execute call. A command that changes the editor does not
// change it, so code running after such a change has to ask the editor again.
struct TEditState {
  TgarEditingStyle Style;
  bool Editable;
  int Selection;
  std::string Text;
};

TEditState StateOf(TgarCustomEdit* E) {
  TEditState S;
  S.Style = E->Properties()->EditingStyle();
  S.Editable = E->CanModify();
  S.Text = E->EditingText();
  // A fixed list does not show its text as editable: nothing counts as selected there.
  S.Selection = S.Style == esFixedList || S.Style == esNoEdit ? 0 : E->SelLength();
  return S;
}

// The two styles in which the user can type; cut, paste and select all are enabled only for these.
bool TypedStyle(TgarEditingStyle S) { return S == esEdit || S == esEditList; }

// Runs a command as typed input (the keyboard-action flag), unless it is Undo.
template <class F>
void AsKeyboardAction(TgarCustomEdit* E, bool Flag, F&& Command) {
  // The flag has to come down on both ways out: the catch block clears it before passing the
  // exception on, the last line after a normal end.
  if (Flag) E->SetKeyboardAction(true);
  try {
    Command();
  } catch (...) {
    E->SetKeyboardAction(false);
    throw;
  }
  if (Flag) E->SetKeyboardAction(false);
}

}  // namespace

// Returns true when the event was dealt with, even if the action ended up disabled, and false when
// the caller should look elsewhere. Exceptions are reported here and count as handled.
bool UpdateEditorAction(TgarCustomEdit* Editor, QAction* Action) {
  const int Event = FocusedEvent(Editor, Action);
  if (!Event) return false;
  try {
    const TEditState S = StateOf(Editor);
    switch (Event) {
      case evUndo:
        Action->setEnabled(S.Style != esNoEdit && S.Editable && Editor->ModifiedAfterEnter());
        return true;
      case evCut: Action->setEnabled(TypedStyle(S.Style) && S.Editable && S.Selection > 0); return true;
      case evCopy:
        // StateOf reports a selection of 0 for a fixed list, so that style is judged by its text
        // instead: with "Open" showing, Copy is enabled although Selection is 0.
        Action->setEnabled((S.Style != esNoEdit && S.Selection > 0) || (S.Style == esFixedList && !S.Text.empty()));
        return true;
      case evPaste: {
        const QMimeData* M = QApplication::clipboard()->mimeData();
        Action->setEnabled(TypedStyle(S.Style) && S.Editable && M && M->hasText());
        return true;
      }
      case evDelete:
        // Without a selection, plain text needs a character to the right of the cursor. The length
        // is taken from the QString because UTF-8 bytes would count too many: "Zoë" is 4 bytes but
        // 3 characters, so with the cursor at 3 Delete is disabled. A lookup in edit-list style
        // stays enabled even when empty, as Delete clears its value.
        Action->setEnabled(S.Style != esNoEdit && S.Editable &&
                           ((S.Selection > 0 && S.Style != esFixedList) ||
                            (S.Style == esEdit && !S.Text.empty() &&
                             Editor->CursorPosition() < int(QString::fromStdString(S.Text).size())) ||
                            (S.Style == esEditList && Editor->Properties()->IsLookup())));
        return true;
      case evSelectAll: Action->setEnabled(TypedStyle(S.Style) && !S.Text.empty()); return true;
      case evUnselectAll: Action->setEnabled(S.Selection > 0); return true;
      case evLanguage: Action->setVisible(false); return true;
      case evLanguageOverride: return true;
      case evRefreshList:
        // False leaves the action unhandled and its enabled state as it was, unlike the cases that
        // disable it and return true.
        if (!CanRefreshEditorList(Editor)) return false;
        Action->setEnabled(true);
        return true;
      case evRestoreDefault: {
        IgarRestoreDefaultHandler* H = nullptr;
        // The handler found through the editor's parents decides the state; with none, the action
        // keeps its state but still counts as handled.
        if (GetParentInterface<IgarRestoreDefaultHandler>(Editor, H)) H->UpdateRestoreDefault(Editor, Action);
        return true;
      }
      default: return false;
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    Editor->SetKeyboardAction(false);
    return true;
  }
}

bool ExecuteEditorAction(TgarCustomEdit* Editor, QAction* Action) {
  const int Event = FocusedEvent(Editor, Action);
  if (!Event) return false;
  try {
    const TEditState S = StateOf(Editor);
    switch (Event) {
      case evUndo: Editor->Undo(); return true;
      case evCut: AsKeyboardAction(Editor, true, [&] { Editor->Cut(); }); return true;
      case evCopy:
        AsKeyboardAction(Editor, true, [&] {
          // The whole text is copied, since a fixed list has no partial selection. An empty text
          // leaves the clipboard's content alone.
          if (S.Style == esFixedList) {
            Editor->SelectAll();
            if (!Editor->EditingText().empty()) QApplication::clipboard()->setText(QString::fromStdString(Editor->EditingText()));
          } else {
            Editor->CopyToClipboard();
          }
        });
        return true;
      case evPaste: AsKeyboardAction(Editor, true, [&] { Editor->Paste(); }); return true;
      case evDelete:
        AsKeyboardAction(Editor, true, [&] {
          TgarEditProperties* P = Editor->Properties();
          const int TextLength = int(QString::fromStdString(S.Text).size());
          // Nothing or everything selected means the lookup value as a whole is cleared. For
          // "Berlin" that is a selection of 0 or 6; with 2 selected, only that part is deleted by
          // the code further down.
          if (S.Style == esEditList && P->IsLookup() && (S.Selection == 0 || S.Selection == TextLength)) {
            // With immediate posting the value is set to Null directly; otherwise just the text is
            // emptied, through the selection.
            if (P->ImmediatePost()) {
              Editor->SetEditValueAsTyped(Variant::Null(), false);
            } else {
              Editor->SelectAll();
              Editor->ClearSelection();
            }
            return;
          }
          const auto* Popup = dynamic_cast<const TgarPopupEditProperties*>(P);
          const auto* Mask = dynamic_cast<const TgarMaskEditProperties*>(P);
          // These cases go through the editor's own handling of the Delete key, even with text
          // selected: no selection, currency properties, a mask that is not empty, and a popup
          // editor with ImmediateDropDown on, which is the default.
          if (S.Selection == 0 || dynamic_cast<const TgarCurrencyEditProperties*>(P) || (Mask && !Mask->EditMask().empty()) ||
              (Popup && Popup->ImmediateDropDown()))
            Editor->SendDeleteKey();
          else
            Editor->ClearSelection();
        });
        return true;
      case evSelectAll: AsKeyboardAction(Editor, true, [&] { Editor->SelectAll(); }); return true;
      case evUnselectAll: AsKeyboardAction(Editor, true, [&] { Editor->Deselect(); }); return true;
      case evLanguage:
      case evLanguageOverride: return true;
      case evRefreshList: {
        // Depends on the state UpdateEditorAction left behind; CanRefreshEditorList is not asked
        // again.
        if (!Action->isEnabled()) return false;
        bool Done = false;
        AsKeyboardAction(Editor, true, [&] { Done = RefreshEditorList(Editor); });
        return Done;
      }
      case evRestoreDefault: {
        IgarRestoreDefaultHandler* H = nullptr;
        if (GetParentInterface<IgarRestoreDefaultHandler>(Editor, H))
          AsKeyboardAction(Editor, true, [&] { H->ExecuteRestoreDefault(Editor, Action); });
        return true;
      }
      default: return false;
    }
  } catch (...) {
    // The flag is cleared before the error is reported, so that it is no longer set while the
    // report runs.
    Editor->SetKeyboardAction(false);
    ApplicationHandleCurrentException();
    return true;
  }
}

// Works from the picture and the right to modify, not from StateOf, because an image has no text
// or selection. Icons can be deleted and saved but neither cut nor copied.
bool UpdateImageAction(TgarImage* Image, QAction* Action) {
  const int Event = FocusedEvent(Image, Action);
  if (!Event) return false;
  try {
    const bool Picture = Image->HasPicture();
    const bool Editable = Image->CanModify();
    switch (Event) {
      case evCut: Action->setEnabled(Picture && !Image->IsIcon() && Editable); return true;
      case evCopy: Action->setEnabled(Picture && !Image->IsIcon()); return true;
      case evPaste: Action->setEnabled(Editable && QApplication::clipboard()->mimeData() &&
                                       QApplication::clipboard()->mimeData()->hasImage());
        return true;
      case evDelete: Action->setEnabled(Picture && Editable); return true;
      case evLoadFromFile: Action->setEnabled(Editable); return true;
      case evSaveToFile: Action->setEnabled(Picture); return true;
      default: return false;
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
}

// Returns true only if the command finished; when it throws, AsKeyboardAction has already cleared
// the flag by the time the exception leaves.
bool ExecuteImageAction(TgarImage* Image, QAction* Action) {
  const int Event = FocusedEvent(Image, Action);
  if (!Event) return false;
  // An error of the command goes to the caller (the action's own handling shows it).
  switch (Event) {
    case evCut: AsKeyboardAction(Image, true, [&] { Image->CutPicture(); }); return true;
    case evCopy: AsKeyboardAction(Image, true, [&] { Image->CopyPicture(); }); return true;
    case evPaste: AsKeyboardAction(Image, true, [&] { Image->PastePicture(); }); return true;
    case evDelete: AsKeyboardAction(Image, true, [&] { Image->DeletePicture(); }); return true;
    case evLoadFromFile: AsKeyboardAction(Image, true, [&] { Image->LoadFromFile(); }); return true;
    case evSaveToFile: AsKeyboardAction(Image, true, [&] { Image->SaveToFile(); }); return true;
    default: return false;
  }
}
