/*
 * Carries out the opening, adding, copying and deleting of documents for a data control, and holds
 * the rules that allow or refuse these actions. The usual path finds the document, checks the
 * rights, ends a running edit, offers the action to the control's event and puts the root frame
 * into editing before it acts. An event that sets Handled ends the path there. A document with its
 * own window goes to the installed opener; an in-place one goes to the control's records, whose
 * provider is prepared for the action and unprepared after it.
 */
#include "controls/grid/garDocumentControl.h"
#include "runtime/pulStrUtils.h"

#include "framework/ui/garDocOpen.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/pulDialogs.h"

namespace {
using FrameState = TpulDataFrameState;
using A = TpulDataFrameAction;

// The default text is the one for a delete. CheckDocumentAction puts the document's caption in
// place of %s.
const char* RefusalText(A Action) {
  switch (Action) {
    case A::daView: return "Просмотр документа '%s' запрещен";
    case A::daEdit: return "Изменение документа '%s' запрещено";
    case A::daNew: return "Создание нового документа '%s' запрещено";
    case A::daCopy: return "Копирование документа '%s' запрещено";
    default: return "Удаление документа '%s' запрещено";
  }
}

}  // namespace

// Without RequireFocused the frame's document is returned even when no record has the focus, as a
// deletion and GetCurrentDocument ask for it. The event gets D by reference and may replace or
// clear it, so callers must expect nullptr even when there is a frame.
TgarApplicationDocument* TgarDocumentControl::CurrentRecordDocument(bool RequireFocused) {
  if (RequireFocused && FocusedActionRecord() < 0) return nullptr;
  TgarApplicationDocument* D = FDataFrame ? FDataFrame->ApplicationDocument() : nullptr;
  if (OnGetCurrentRecordDocument) OnGetCurrentRecordDocument(GetContextObject(), FDataFrame, D);
  return D;
}

TgarApplicationDocument* TgarDocumentControl::NewRecordDocument(TgarApplicationDocument* Given) {
  TgarApplicationDocument* D =
      Given ? Given : FAllowedNewDocuments.GetCount() == 0 ? nullptr : FAllowedNewDocuments.GetDocument(0);
  if (OnGetNewRecordDocument) OnGetNewRecordDocument(GetContextObject(), FDataFrame, D);
  return D;
}

bool TgarDocumentControl::CheckAction(TpulDataFrameAction Action, TgarApplicationDocument* Document) {
  // Without its records shown the control has no document to act on.
  return CheckDocumentAction(*this, FDataFrame, Action, ActionRecords() ? Document : nullptr);
}

bool TgarDocumentControl::OpenCurrentDocument(bool DirectEdit) {
  const A Action = DirectEdit ? A::daEdit : A::daView;
  TgarApplicationDocument* D = CurrentRecordDocument(true);
  // A frame without a document kind (a book's tourists, the invoice register) edits its focused row in
  // place as the frame allows, as it adds and deletes rows: typing into a cell starts that edit.
  if (!D && FDataFrame && DirectEdit && ActionRecords() && FocusedActionRecord() >= 0) return EditFrameRecord();
  // CheckAction refuses a null document, so D can be dereferenced from here on.
  if (!CheckAction(Action, D)) return false;
  // A view first posts the running edit and stops if that fails. A direct edit asked for during an
  // edit has nothing left to do and answers True.
  if (IsEditing() && !DirectEdit && !PostEditing(true)) return false;
  if (IsEditing() && DirectEdit) return true;
  bool Handled = false;
  if (OnShowDocument) OnShowDocument(GetContextObject(), D, FDataFrame, DirectEdit, Handled);
  if (Handled) return true;
  // Viewing does not need the root frame in editing, so only a direct edit asks for it.
  if (DirectEdit && !BeginTopDocument(A::daEdit)) return false;
  if (D->DisplayMode() != dmInplace) {
    auto& Opener = DataControlDocumentOpener();
    return Opener.Open && Opener.Open(D, this, DirectEdit);
  }
  // An in-place document is viewed through OnShowDocument or not at all, so an unhandled view ends
  // with False.
  return DirectEdit ? EditDocumentRecord(D) : false;
}

// With no document there are no document rights to check: the frame alone decides. OnShowDocument
// comes before that check and is given a null document.
bool TgarDocumentControl::EditFrameRecord() {
  if (IsEditing()) return true;
  bool Handled = false;
  if (OnShowDocument) OnShowDocument(GetContextObject(), nullptr, FDataFrame, true, Handled);
  if (Handled) return true;
  if (!FDataFrame->IsActionAllowed(A::daEdit)) return false;
  if (!BeginTopDocument(A::daEdit)) return false;
  return EditDocumentRecord(nullptr);
}

std::optional<bool> TgarDocumentControl::OpenCurrentDocumentIfPossible(bool DirectEdit) {
  // An impossible action leaves here with an empty result, before CheckAction could show its
  // warning.
  if (IsEditing() || GetCurrentActionMode(DirectEdit ? A::daEdit : A::daView) == amNone) return std::nullopt;
  return OpenCurrentDocument(DirectEdit);
}

bool TgarDocumentControl::NewDocument(TgarApplicationDocument* Document) {
  return AddDocument(A::daNew, NewRecordDocument(Document), OnShowNewDocument);
}

bool TgarDocumentControl::CopyDocument() { return AddDocument(A::daCopy, CurrentRecordDocument(true), OnShowDocumentCopy); }

bool TgarDocumentControl::AddDocument(
    TpulDataFrameAction Action, TgarApplicationDocument* D,
    const std::function<void(QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool&)>& Show) {
  // With neither a document nor a frame the else branch runs and CheckAction refuses the null
  // document. Past these checks a null D therefore means that there is a frame.
  if (!D && FDataFrame) {
    // A frame without a document kind (a book's tourists) adds its rows in place as it allows.
    if (!FDataFrame->IsActionAllowed(Action)) return false;
  } else if (!CheckAction(Action, D)) {
    return false;
  }
  if (IsEditing() && !PostEditing(true)) return false;
  bool Handled = false;
  if (Show) Show(GetContextObject(), D, FDataFrame, Handled);
  if (Handled) return true;
  if (!BeginTopDocument(Action)) return false;
  if (D && D->DisplayMode() != dmInplace) {
    auto& Opener = DataControlDocumentOpener();
    if (Action == A::daNew) return Opener.New && Opener.New(D, this);
    return Opener.Copy && Opener.Copy(D, this);
  }
  return AppendDocumentRecord(Action, D);
}

bool TgarDocumentControl::DeleteDocument() {
  // For a record still being inserted, ending the insert without posting is the whole deletion; no
  // rights are checked and no event is called.
  if (IsInserting()) return PostEditing(false);
  TgarApplicationDocument* D = CurrentRecordDocument(false);
  if (!D && FDataFrame) {
    // A frame without a document kind deletes as the frame allows.
    if (!FDataFrame->IsActionAllowed(A::daDelete)) return false;
  } else if (!CheckAction(A::daDelete, D)) {
    return false;
  }
  // The edit is ended without posting, since its record is about to be deleted.
  if (IsEditing() && !PostEditing(false)) return false;
  bool Handled = false;
  if (OnDeleteDocument) OnDeleteDocument(GetContextObject(), D, FDataFrame, Handled);
  if (Handled) return true;
  if (!BeginTopDocument(A::daDelete)) return false;
  // OnGetCurrentRecordDocument may supply a document where there is no frame, but
  // DeleteDocumentRecord needs the frame.
  if (!FDataFrame) return false;
  return DeleteDocumentRecord(D);
}

bool TgarDocumentControl::EditDocumentRecord(TgarApplicationDocument* Document) {
  TgarGridDBDataController* R = ActionRecords();
  if (!R) return false;
  if (R->IsEditing()) return true;
  // Each PrepareAction must be matched by UnprepareAction on every way out, or the provider would
  // stay prepared for an action that is over. The catch therefore covers LocateRecord as well as
  // Edit.
  R->Provider().PrepareAction(A::daEdit, Document);
  try {
    R->LocateRecord(FocusedActionRecord());
    R->Edit();
  } catch (...) {
    R->Provider().UnprepareAction(A::daEdit);
    throw;
  }
  R->Provider().UnprepareAction(A::daEdit);
  // Edit may return without having started, so the answer comes from the controller's state.
  return R->IsEditing();
}

// An EAbort from the append counts as a quiet refusal and gives False, while other exceptions
// reach the caller. EditDocumentRecord makes no such difference and passes both on.
bool TgarDocumentControl::AppendRecordFor(TgarGridDBDataController& Records, TpulDataFrameAction Action,
                                          TgarApplicationDocument* Document) {
  Records.Provider().PrepareAction(Action, Document);
  try {
    Records.Append();
  } catch (const EAbort&) {
    Records.Provider().UnprepareAction(Action);
    return false;
  } catch (...) {
    Records.Provider().UnprepareAction(Action);
    throw;
  }
  Records.Provider().UnprepareAction(Action);
  return Records.IsEditing();
}

// Records may be null, and the frame then deletes with no provider prepared. FDataFrame must be
// set, which DeleteDocument checks beforehand.
bool TgarDocumentControl::DeleteThroughFrame(TgarGridDBDataController* Records, TgarApplicationDocument* Document) {
  if (Records) Records->Provider().PrepareAction(A::daDelete, Document);
  bool Done = false;
  try {
    Done = FDataFrame->Delete();
  } catch (...) {
    if (Records) Records->Provider().UnprepareAction(A::daDelete);
    throw;
  }
  if (Records) Records->Provider().UnprepareAction(A::daDelete);
  return Done;
}

bool DataFrameEditing(const TpulCustomDataFrame* Frame) {
  return Frame && (Frame->State() == FrameState::dsEdit || Frame->State() == FrameState::dsNew || Frame->State() == FrameState::dsCopy);
}

// Whose rights count depends on the frame's own document. If Document is that one, or null, the
// frame's effective actions decide. If the frame names no document, both the frame and Document
// must allow the action. If it names a different one, only Document's rights count, so a frame
// without the edit right does not stop the edit of another document that has it.
bool DocumentActionAllowed(TgarCustomDataFrame* Frame, TgarApplicationDocument* Document, TpulDataFrameAction Action,
                           const TgarNewDocumentList& AllowedNew) {
  const TpulDataFrameActions Bit = ActionBit(Action);
  bool Allowed;
  if (Frame) {
    const TpulDataFrameActions Effective = Frame->GetEffectiveAllowedActions();
    if (!Document || Document == Frame->ApplicationDocument())
      Allowed = (Effective & Bit) != 0;
    else if (!Frame->ApplicationDocument())
      Allowed = (Effective & Bit) && (Document->AllowedActions() & Bit);
    else
      Allowed = (Document->AllowedActions() & Bit) != 0;
  } else {
    Allowed = !Document || (Document->AllowedActions() & Bit);
  }
  // A null Document passes here, as there is nothing to look up among the allowed new ones.
  return Allowed && !(Action == A::daNew && Document && !AllowedNew.Contains(Document));
}

uint8_t DocumentDisplayActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action, bool CanShow) {
  if (Action == A::daDelete || !Document) return amInplace;
  switch (Document->DisplayMode()) {
    case dmShow: return amShow;
    case dmShowModal: return amShowModal;
    // For an in-place document an edit gives amInplace, while a view with CanShow False gives
    // amNone, which CheckDocumentAction turns into a refusal.
    default: return Action == A::daView && !CanShow ? amNone : amInplace;
  }
}

bool CheckDocumentAction(IgarDataControl& Control, TgarCustomDataFrame* Frame, TpulDataFrameAction Action,
                         TgarApplicationDocument* Document) {
  if (!Document) {
    ShowWarning("Документ не определен");
    return false;
  }
  if (Control.GetDocumentActionMode(Document, Action) == amNone) {
    ShowWarning(Format1(RefusalText(Action), Document->Caption()));
    return false;
  }
  // For the frame's own document the frame has the last word; for another one the action mode was
  // enough.
  if (Frame && Document == Frame->ApplicationDocument()) return Frame->IsActionAllowed(Action);
  return true;
}

// ---- the framework's document opener -----------------------------------------------------------

void InstallDataControlDocumentOpener() {
  // The edit frame watches the context's object: the control may go before the editor does.
  auto& O = DataControlDocumentOpener();
  O.Open = [](TgarApplicationDocument* Document, IgarDataFrameParentContext* Context, bool DirectEdit) {
    return OpenDocumentDefault(Document, UnownedParentContext(Context), DirectEdit, false, false, nullptr);
  };
  O.New = [](TgarApplicationDocument* Document, IgarDataFrameParentContext* Context) {
    return CreateNewDocument(Document, UnownedParentContext(Context), nullptr);
  };
  O.Copy = [](TgarApplicationDocument* Document, IgarDataFrameParentContext* Context) {
    return OpenDocumentCopy(Document, UnownedParentContext(Context), nullptr);
  };
}

// With no function set in the opener, OpenCurrentDocument and AddDocument answer False for
// documents that are not shown in place.
void RemoveDataControlDocumentOpener() { DataControlDocumentOpener() = TgarDocumentOpener(); }
