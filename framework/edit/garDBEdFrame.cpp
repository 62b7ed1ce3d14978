/*
 * Turns the editor's operations on a document into calls on one data frame, which a subclass
 * supplies through GetDataFrame. Opening, editing, copying and creating first hook the data
 * frame's state event, then set the key parameter where a key is given, then call the data frame,
 * so the editor hears the state changes that the call causes. Those changes come back through
 * DataFrameStateChanged into SetState. Action updates and executions go to the base class first
 * and reach the data frame when the base did not handle them. Hooks are tracked in a table that
 * all editor frames share.
 */
#include "framework/edit/garDBEdFrame.h"

#include <memory>
#include <unordered_map>

#include <QApplication>

#include "controls/grid/garDataCommon.h"
#include "framework/garDataFrame.h"
#include "framework/garPrint.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"

namespace {
enum : int {
  evDocumentNew = 1001,
  evDocumentEdit = 1003,
  evDocumentSave = 1004,
  evDocumentDelete = 1005,
  evDocumentCopy = 1014,
  evDocumentCancel = 1016,
};

using S = TpulDataFrameState;
using A = TpulDataFrameAction;

// Compares the numeric order of the enumerators, both ends included, so CanNew and CanCopy depend
// on the order in which TpulDataFrameState declares its states.
bool InRange(S State, S From, S To) { return uint8_t(State) >= uint8_t(From) && uint8_t(State) <= uint8_t(To); }
bool Editing(S State) { return State == S::dsEdit || State == S::dsNew || State == S::dsCopy; }
// Tests the effective mask, whereas Remove edits the frame's own mask; the two need not be equal.
bool Allowed(TpulCustomDataFrame* F, A Action) { return F->GetEffectiveAllowedActions() & ActionBit(Action); }
// Clears the given bits and keeps the rest. Clearing a bit twice does no harm, which matters in
// Open, where daDelete is in both lists.
void Remove(TpulCustomDataFrame* F, std::initializer_list<A> Actions) {
  TpulDataFrameActions V = F->AllowedActions();
  for (A X : Actions) V &= TpulDataFrameActions(~ActionBit(X));
  F->SetAllowedActions(V);
}
// The key parameter of the record to load: the frame's first parameter.
void SetKeyParam(TpulCustomDataFrame* F, const Variant& Key) { F->ChangeParamValue(std::string(), Key); }

// Any answer but OK counts as a refusal, and so does closing the box another way.
bool Confirm(const std::string& Text) {
  return MessageFormPosHelp(Text, mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") == mrOk;
}

// Goes through the whole tree of detail frames, master before details, so no control at a lower
// level stays connected while the master is switched off.
void SetSourcesEnabled(TpulCustomDataFrame* F, bool Enabled) {
  F->SetFrameDataSourcesEnabled(Enabled);
  for (int I = 0; I < F->GetDetailFrameCount(); ++I) SetSourcesEnabled(F->GetDetailFrame(I), Enabled);
}
}  // namespace

TgarDBEditFrame::TgarDBEditFrame(QWidget* Owner) : TgarEditFrame(Owner) {}

TgarDBEditFrame::~TgarDBEditFrame() {
  // The data frame may outlive the editor: its handler goes back to what it was.
  UnhookDataFrame();
}

namespace {
// Several frames may hook one data frame and let go in any order, so putting back the handler a
// frame found would drop a later frame's hook or bring back a freed frame's. Each hook stays in the
// data frame's chain instead; once its frame lets go, its link only passes the change on.
std::unordered_map<const TgarDBEditFrame*, std::shared_ptr<bool>>& HookLinks() {
  // Created on first use and shared by all editor frames; the key is the editor, so an editor has
  // at most one live hook.
  static std::unordered_map<const TgarDBEditFrame*, std::shared_ptr<bool>> Links;
  return Links;
}

// The flag is shared with the handler held by the data frame, so setting it to false silences that
// handler even after the table entry is erased. Does nothing for an editor without a hook, so it
// may be called repeatedly.
void EndHookLink(const TgarDBEditFrame* Frame) {
  auto& Links = HookLinks();
  if (auto It = Links.find(Frame); It != Links.end()) {
    *It->second = false;
    Links.erase(It);
  }
}
}  // namespace

void TgarDBEditFrame::UnhookDataFrame() {
  EndHookLink(this);
  // Forgetting the frame lets a later HookDataFrame install a new link, even on the same data
  // frame.
  FHooked = nullptr;
}

void TgarDBEditFrame::HookDataFrame() {
  TpulCustomDataFrame* F = GetDataFrame();
  // Repeated opens of the same data frame stop here; otherwise each one would lengthen the handler
  // chain by another dead link.
  if (!F || F == FHooked) return;
  EndHookLink(this);
  FHooked = F;
  auto Alive = std::make_shared<bool>(true);
  HookLinks()[this] = Alive;
  // The previous handler is copied into the new one before the assignment replaces it, which is
  // what forms the chain.
  F->OnChangeState = [this, Alive, Previous = F->OnChangeState](TpulCustomDataFrame* Sender, TpulDataFrameState State,
                                                                TDataSet* DataSet) {
    // The flag is read after the earlier handlers have run, so an editor that lets go during them
    // is not called any more.
    if (Previous) Previous(Sender, State, DataSet);
    if (*Alive) DataFrameStateChanged(Sender, State, DataSet);
  };
}

void TgarDBEditFrame::DataFrameStateChanged(TpulCustomDataFrame* Sender, TpulDataFrameState State, TDataSet*) {
  if (State != S::dsDeletedByOther) {
    SetState(State);
    return;
  }
  // The record is gone: nothing shows while the editor hears of it.
  SetSourcesEnabled(Sender, false);
  try {
    SetState(State);
  } catch (...) {
    // The sources must come back on the failing path too, or the controls would stay disconnected
    // after an exception from SetState.
    SetSourcesEnabled(Sender, true);
    throw;
  }
  SetSourcesEnabled(Sender, true);
}

std::string TgarDBEditFrame::GetCaption() { return GetDataFrame()->Caption(); }

std::string TgarDBEditFrame::GetIdentityText() {
  std::string T;
  GetDataFrame()->GetIdentityText(T);
  return T;
}

void TgarDBEditFrame::SetApplicationDocument(TgarApplicationDocument* Document) {
  // A data frame that is not a TgarCustomDataFrame has no place for the document: the call is
  // ignored, and GetApplicationDocument returns null.
  if (auto* F = dynamic_cast<TgarCustomDataFrame*>(GetDataFrame())) F->SetApplicationDocument(Document);
}

TgarApplicationDocument* TgarDBEditFrame::GetApplicationDocument() {
  auto* F = dynamic_cast<TgarCustomDataFrame*>(GetDataFrame());
  return F ? F->ApplicationDocument() : nullptr;
}

bool TgarDBEditFrame::CanNew() {
  TpulCustomDataFrame* F = GetDataFrame();
  return Allowed(F, A::daNew) && InRange(F->State(), S::dsInactive, S::dsCopy);
}

bool TgarDBEditFrame::CanCopy() {
  TpulCustomDataFrame* F = GetDataFrame();
  // Starts at dsBrowse where CanNew starts at dsInactive: an inactive frame has no record to copy.
  return Allowed(F, A::daCopy) && InRange(F->State(), S::dsBrowse, S::dsCopy);
}

std::string TgarDBEditFrame::GetKeyFieldNames() {
  std::string Names;
  GetDataFrame()->GetIdentityFieldNames(Names);
  return Names;
}

Variant TgarDBEditFrame::GetIdentityValue() {
  Variant V;
  TpulCustomDataFrame::GetFrameIdentityValue(GetDataFrame(), V);
  return V;
}

bool TgarDBEditFrame::New() {
  HookDataFrame();
  return GetDataFrame()->New();
}

bool TgarDBEditFrame::Copy(const Variant& KeyValues) {
  HookDataFrame();
  // Copy takes no key itself, so the parameter has to be set before the call.
  SetKeyParam(GetDataFrame(), KeyValues);
  return GetDataFrame()->Copy();
}

bool TgarDBEditFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  HookDataFrame();
  TpulCustomDataFrame* F = GetDataFrame();
  if (NoCreate) Remove(F, {A::daNew, A::daCopy, A::daDelete});
  SetKeyParam(F, KeyValues);
  return F->Edit();
}

bool TgarDBEditFrame::Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) {
  HookDataFrame();
  TpulCustomDataFrame* F = GetDataFrame();
  // The two restrictions add up: with both flags set, edit, delete, new and copy are all cleared
  // before the record is opened.
  if (ReadOnly) Remove(F, {A::daEdit, A::daDelete});
  if (NoCreate) Remove(F, {A::daNew, A::daCopy, A::daDelete});
  SetKeyParam(F, KeyValues);
  return F->Open();
}

bool TgarDBEditFrame::Close() { return GetDataFrame()->Close(); }

bool TgarDBEditFrame::IsModified() {
  TpulCustomDataFrame* F = GetDataFrame();
  // The tests run in order of their effect: state, active editor, then records. UpdateFrameRecords
  // comes last because it writes into the datasets, so asking whether something is modified can
  // itself move input into the records.
  if (!Editing(F->State())) return false;
  if (IsActiveEditorModified()) return true;
  if (F->IsTreeModified()) return true;
  // The editors' pending input goes into the records of every editing dataset of the tree.
  F->UpdateFrameRecords();
  return F->IsTreeModified();
}

bool TgarDBEditFrame::Apply() { return GetDataFrame()->Apply(); }

bool TgarDBEditFrame::IsEmpty() {
  TDataSet* D = GetDataFrame()->GetDataSet();
  return !D || D->IsEmpty();
}

bool TgarDBEditFrame::IsDataFrameEditing(TpulCustomDataFrame* DataFrame) {
  // The leading :: picks the global function; without it the method would call itself without end.
  return ::IsDataFrameEditing(DataFrame ? DataFrame : GetDataFrame());
}

void TgarDBEditFrame::DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  PrintManager().AddPrintDataSet(GetDataFrame()->GetDataSet(), false);
  TgarEditFrame::DoBeforePrint(Designing, Preview, Forms);
}

void TgarDBEditFrame::DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  TgarEditFrame::DoAfterPrint(Designing, Preview, Forms);
  // Undoes DoBeforePrint in reverse order: the dataset is still registered while the base class
  // finishes.
  PrintManager().RemovePrintDataSet(GetDataFrame()->GetDataSet());
}

bool TgarDBEditFrame::HandleActionUpdate(TpulCustomAction* Action) {
  if (TgarEditFrame::HandleActionUpdate(Action)) return true;
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F) return false;
  const S State = F->State();
  switch (Action->Event()) {
    case evRefresh: {
      // Refresh is judged by the root frame's state, not this frame's, so it is disabled while the
      // root edits a record.
      const S Root = F->GetRootFrame()->State();
      Action->setEnabled(Root == S::dsInactive || Root == S::dsBrowse);
      return true;
    }
    case evDocumentEdit:
      Action->setEnabled(Allowed(F, A::daEdit) && (State == S::dsInactive || State == S::dsBrowse));
      return true;
    case evDocumentSave:
    case evDocumentCancel: Action->setEnabled(Editing(State)); return true;
    case evDocumentDelete:
      // Unlike editing, deletion is also offered in dsEdit, but not in dsNew or dsCopy.
      Action->setEnabled(Allowed(F, A::daDelete) &&
                         (State == S::dsInactive || State == S::dsBrowse || State == S::dsEdit));
      return true;
    case evSaveDataToFile: Action->setEnabled(F->GetActive()); return true;
    // True means that the action was dealt with, even when it was disabled. New and copy fall
    // through to here, so their enabling is not decided in this method.
    default: return false;
  }
}

bool TgarDBEditFrame::HandleActionExecute(TpulCustomAction* Action) {
  if (TgarEditFrame::HandleActionExecute(Action)) return true;
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F) return false;
  try {
    switch (Action->Event()) {
      case evRefresh: F->Refresh(); return true;
      case evDocumentNew: HookDataFrame(); F->New(); return true;
      case evDocumentEdit: HookDataFrame(); F->Edit(); return true;
      case evDocumentSave: F->Apply(); return true;
      case evDocumentDelete:
        // A refused confirmation still returns true: the action was handled, and nobody else
        // should try it.
        if (Confirm("Удалить открытый документ?")) F->Delete();
        return true;
      case evDocumentCopy: HookDataFrame(); F->Copy(); return true;
      case evDocumentCancel:
        // The question is asked only when there are changes to lose; a refusal leaves the edit as
        // it is.
        if (IsModified() && !Confirm("Отменить сделанные изменения?")) return true;
        // With no control focused, what the closing editor still posts comes first.
        if (!QApplication::focusWidget()) QApplication::processEvents();
        F->Cancel();
        return true;
      case evSaveDataToFile: SaveDataFrameToXmlFile(F->GetRootFrame()); return true;
      default: return false;
    }
  } catch (const EAbort&) {
    // An abort ends the action silently, while other exceptions go to the application's handler.
    // Both count as handled, so no exception from the data frame's operations leaves the method.
    return true;
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
}

