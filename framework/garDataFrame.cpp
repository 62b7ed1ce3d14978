/*
 * Binds data frames to application documents and carries their records through opening, editing,
 * saving and deleting against a server. A frame takes caption and allowed actions from its
 * document unless loading gave it its own, and detail frames go through the root frame's dataset
 * for locks and generated numbers. Opening picks a route by auto-processing mode; edits gather in
 * the dataset's change log above a remembered save point, which DoCancel rolls back to and DoPost
 * sends with ApplyUpdates. Child frames get rows with their master's record, while linked frames
 * clone a source frame's cursor. Steps that replace records save tree positions, switch controls
 * off, work, restore and switch controls on, so a disable needs its enable on the error path too.
 */
#include "framework/garDataFrame.h"

#include <algorithm>
#include <ostream>

#include "clientdata/pulDBUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulRestore.h"

// Maps an action to one privilege bit, which DoCheckAction hands to the document's CheckGranted.
// New and copy share bit 4, since both create a record, so a user granted 4 may do either. An
// action outside the list gives 0.
int32_t DataFrameActionPrivilege(TpulDataFrameAction Action) {
  switch (Action) {
    case TpulDataFrameAction::daView: return 1;
    case TpulDataFrameAction::daEdit: return 2;
    case TpulDataFrameAction::daNew:
    case TpulDataFrameAction::daCopy: return 4;
    case TpulDataFrameAction::daDelete: return 8;
  }
  return 0;
}

// Returns a reference to a function-local static, so assigning through the result installs the
// reporter for all frames. It starts out empty, which is why DoDenyAction tests it before calling.
TgarDeniedActionReporter& DeniedActionReporter() {
  static TgarDeniedActionReporter Reporter;
  return Reporter;
}

// Holds the shared test that decides whether an open frame is refreshed after its document
// changes. While it is empty, TgarClientDataFrame::SetApplicationDocument refreshes nothing.
TgarDocumentReopenTest& DocumentReopenTest() {
  static TgarDocumentReopenTest Test;
  return Test;
}

// ---- TgarCustomDataFrame -------------------------------------------------------------------------

TgarCustomDataFrame::~TgarCustomDataFrame() = default;

void TgarCustomDataFrame::SetApplicationDocument(TgarApplicationDocument* Document) {
  // Marked before the comparison below, so a document given while loading counts as set even when
  // it equals the current one.
  if (Loading()) MarkSetWhileLoading(DocumentSetWhileLoading);
  if (Document != FApplicationDocument) {
    BindDocument(Document);
    // While loading, the document is only bound: the caption and actions may still be read after
    // it, so its settings are not applied at this point.
    if (!Loading()) ApplyDocumentSettings(false);
  }
  // The template's or link's other settings come back; the document given here stays.
  if (!Loading() && DocumentFromResource() && (Template() || LinkedFrame())) ReloadLinkSettings();
}

// Copies caption and allowed actions from the document. Unless Force is set, a value given while
// loading wins: with SetWhileLoading() equal to 1 the caption stays and the actions are copied;
// with 3 neither changes. Both setters run inside one action update, so the actions are refreshed
// once at the end.
void TgarCustomDataFrame::ApplyDocumentSettings(bool Force) {
  if (!FApplicationDocument) return;
  BeginUpdateActions();
  if (Force || !(SetWhileLoading() & 1)) SetCaption(FApplicationDocument->Caption());
  if (Force || !(SetWhileLoading() & 2)) SetAllowedActions(FApplicationDocument->AllowedActions());
  EndUpdateActions(true);
}

// Without Force, a document that came from the resource is kept and the template's is not taken.
// The base call then brings in the template's settings, so the kept document's caption and actions
// have to be applied after it, or the template's would stay.
void TgarCustomDataFrame::ApplyTemplate(bool Force) {
  if (auto* T = dynamic_cast<TgarCustomDataFrame*>(Template()); T && (Force || !DocumentFromResource()))
    BindDocument(T->FApplicationDocument);
  TpulCustomDataFrame::ApplyTemplate(Force);
  if (!Force && DocumentFromResource()) ApplyDocumentSettings(false);
}

// Follows the same rule as ApplyTemplate, with the given frame in place of the template: a
// resource document survives unless Force is set, and its settings go on last.
void TgarCustomDataFrame::AssignSettingsFrom(TpulCustomDataFrame* Frame, bool Force) {
  if (auto* F = dynamic_cast<TgarCustomDataFrame*>(Frame); F && (Force || !DocumentFromResource()))
    BindDocument(F->FApplicationDocument);
  TpulCustomDataFrame::AssignSettingsFrom(Frame, Force);
  if (!Force && DocumentFromResource()) ApplyDocumentSettings(false);
}

// The document needs storing only when it differs from the inherited one. The settings frame is
// the reference if there is one, then the template; with neither, the reference is null and a
// non-null document is stored.
bool TgarCustomDataFrame::IsApplicationDocumentStored() const {
  const auto* Ref = dynamic_cast<const TgarCustomDataFrame*>(GetSettingsFrame());
  if (!Ref) Ref = dynamic_cast<const TgarCustomDataFrame*>(Template());
  return FApplicationDocument.get() != (Ref ? Ref->FApplicationDocument.get() : nullptr);
}

// True when the document is the sole source of the frame's defaults: it is bound, and neither a
// settings frame nor a template stands behind the frame. The two stored tests below then compare
// with the document instead of asking the base class.
bool TgarCustomDataFrame::SettingsFollowDocument() const {
  return FApplicationDocument && !GetSettingsFrame() && !Template() && IsApplicationDocumentStored();
}

// A caption equal to the document's is left out of storage, so it goes on following the document
// when that is renamed.
bool TgarCustomDataFrame::IsCaptionStored() const {
  if (SettingsFollowDocument()) return Caption() != FApplicationDocument->Caption();
  return TpulCustomDataFrame::IsCaptionStored();
}

bool TgarCustomDataFrame::IsAllowedActionsStored() const {
  if (SettingsFollowDocument()) return AllowedActions() != FApplicationDocument->AllowedActions();
  return TpulCustomDataFrame::IsAllowedActionsStored();
}

// Adds the document's bit to the base mask, the same bit that SetApplicationDocument marks while
// loading.
uint32_t TgarCustomDataFrame::GetStoredReferences() const {
  return TpulCustomDataFrame::GetStoredReferences() | (IsApplicationDocumentStored() ? DocumentSetWhileLoading : 0);
}

// Searches the detail frames depth first and returns the first match, testing a detail before its
// own details. The frame it is called on is not tested itself, and a detail of another class is
// passed over together with everything below it. Returns null when nothing matches.
TgarCustomDataFrame* TgarCustomDataFrame::FindDocumentFrame(const TgarApplicationDocument* Document) {
  for (int I = 0; I < GetDetailFrameCount(); ++I)
    if (auto* D = dynamic_cast<TgarCustomDataFrame*>(GetDetailFrame(I))) {
      if (D->FApplicationDocument == Document) return D;
      if (TgarCustomDataFrame* Found = D->FindDocumentFrame(Document)) return Found;
    }
  return nullptr;
}

// The variant for callers that cannot go on without the frame: it throws where FindDocumentFrame
// returns null. A null document looks for a detail frame with no document bound, and the message
// then carries an empty name.
TgarCustomDataFrame* TgarCustomDataFrame::GetDocumentFrame(const TgarApplicationDocument* Document) {
  TgarCustomDataFrame* Found = FindDocumentFrame(Document);
  if (!Found)
    throw Exception("Не найден фрейм данных для документа '" + (Document ? Document->Name() : std::string()) + "'");
  return Found;
}

bool TgarCustomDataFrame::DoCheckAction(TAction Action) {
  // The document's check comes first and adds to the base check, it does not replace it. A frame
  // without a document is subject to the base check alone.
  if (FApplicationDocument) FApplicationDocument->CheckGranted(static_cast<TgarSecurityPrivileges>(DataFrameActionPrivilege(Action)));
  return TpulCustomDataFrame::DoCheckAction(Action);
}

// Keeps the base decision and merely reports a refusal, so installing a reporter cannot change
// what is allowed.
bool TgarCustomDataFrame::DoDenyAction(TAction Action) {
  const bool Allow = TpulCustomDataFrame::DoDenyAction(Action);
  if (!Allow && DeniedActionReporter()) DeniedActionReporter()(Action, Caption());
  return Allow;
}

bool TgarCustomDataFrame::CanOpen() {
  // A container frame stands for one document, so viewing must be allowed before it opens; in the
  // other modes opening is not restricted here.
  if (FAutoProcessing == dapDocumentContainer) return IsActionAllowed(TAction::daView);
  return true;
}

// In container mode the root frame must hold exactly one record for an existing document and none
// for a new one. dsEdit with two records raises the error, and so does dsNew with one. Other modes
// go straight to the base class.
bool TgarCustomDataFrame::DoOpenEditing(TState State, bool WasActive) {
  if (FAutoProcessing != dapDocumentContainer) return TpulCustomDataFrame::DoOpenEditing(State, WasActive);
  TDataSet* D = GetDataSet();
  const bool Existing =
      State == TState::dsBrowse || State == TState::dsEdit || State == TState::dsCopy || State == TState::dsDelete;
  // Tested before the count check: an empty result means a deleted document, which is reported
  // through the state and a false result. The count check would turn it into an error instead.
  if (Existing && D->IsEmpty()) {
    SetState(TState::dsDeletedByOther, false);  // the document is gone from the server
    return false;
  }
  const int Count = D->Active() ? D->RecordCount() : 0;
  if ((State == TState::dsNew && Count != 0) || (Existing && Count != 1))
    RaiseDataFrameError("В корневом фрейме данных должна быть выбрана только одна запись для режима автоматической "
                        "обработки \"Контейнер документа\"",
                        this);
  return TpulCustomDataFrame::DoOpenEditing(State, WasActive);
}

// ---- TgarClientDataFrame -------------------------------------------------------------------------

void TgarClientDataFrame::SetApplicationDocument(TgarApplicationDocument* Document) {
  // Read before the base call replaces it; both the comparison and the reopen test need the
  // previous document.
  TgarApplicationDocument* Old = ApplicationDocument();
  TgarCustomClientDataFrame::SetApplicationDocument(Document);
  // A frame being edited is left alone, because a refresh would re-read the records under the
  // user's changes.
  if (Old == Document || Loading() || !GetActive() || IsEditing()) return;
  if (const TgarDocumentReopenTest& Test = DocumentReopenTest(); Test && Test(this, Old, Document)) Refresh();
}

std::unique_ptr<TDataSet> TgarClientDataFrame::CreateDataSet() { return std::make_unique<TgarFrameClientDataset>(); }

// Gives a newly made dataset its owner, mode and caption. SetAutoProcessing forwards later mode
// changes, so the two together keep the dataset's mode equal to the frame's, whichever of dataset
// and mode comes first.
void TgarClientDataFrame::InitializeDataSet(TDataSet* DataSet) {
  if (auto* F = dynamic_cast<TgarFrameClientDataset*>(DataSet)) {
    F->SetDataFrame(this);
    F->SetAutoProcessing(AutoProcessing());
    F->Caption = Caption();
  }
}

void TgarClientDataFrame::SetAutoProcessing(TgarDataFrameAutoProcessingMode V) {
  TgarCustomDataFrame::SetAutoProcessing(V);
  if (auto* F = dynamic_cast<TgarFrameClientDataset*>(DataSetIfAny())) F->SetAutoProcessing(V);
}

// Tells the server call in DoPost what sort of change is being saved. A copy counts as an
// insertion, and states not named here count as a modification.
TgarAutoRefreshKind TgarClientDataFrame::KindFromState() const {
  switch (State()) {
    case TState::dsDelete: return arkDeleted;
    case TState::dsNew:
    case TState::dsCopy: return arkInserted;
    default: return arkModified;
  }
}

namespace {

// A copy needs all of the record: its held-back blobs and details, down the detail frames.
void FetchCopiedData(TpulCustomDataFrame* Frame) {
  // A frame whose dataset is missing, closed or empty is skipped, but the walk still goes on to
  // its detail frames.
  if (auto* D = dynamic_cast<TpulCustomClientDataSet*>(Frame->DataSetIfAny()); D && D->Active() && !D->IsEmpty()) {
    D->FetchDelayedBlobs();
    D->FetchMissingDetails();
  }
  for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) FetchCopiedData(Frame->GetDetailFrame(I));
}

}  // namespace

// Opens by one of three routes: a container document, a list whose current record is to be edited,
// or the base class for the rest. A false result means the intended state was not reached, for
// example because the edit lock was refused.
bool TgarClientDataFrame::OpenDataSet(TState IntendedState, bool Reopen) {
  TgarFrameClientDataset* D = FrameDataSet();
  if (AutoProcessing() == dapDocumentContainer) {
    // One document: a refresh or an edit keeps the tree's positions; entering editing re-reads
    // it with its lock; a new one starts empty from the kept structure when there is one.
    std::unique_ptr<TpulFrameTreeState> Saved;
    // True only when there are open records whose positions are worth keeping. It also picks which
    // pair brackets the work, BeginRefresh with EndRefresh or plain disabling with enabling, so
    // Finish has to test the same flag.
    const bool Refresh = D->Active() && ((Reopen && IntendedState == TState::dsBrowse) || IntendedState == TState::dsEdit);
    if (Refresh)
      Saved = BeginRefresh();
    else
      TpulCustomDataFrame::DisableFrameControls(this);
    // Closes whichever bracket was opened above. It must run once on success and once on error, or
    // the controls stay disabled.
    auto Finish = [&] {
      if (Refresh)
        EndRefresh(Saved);
      else
        TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
    };
    bool Result = true;
    try {
      // Positions were saved above while the dataset was still open; closing it first would leave
      // BeginRefresh nothing to save.
      if (Reopen) D->Close();
      if (IntendedState == TState::dsEdit) {
        Result = D->ReopenForEdit();  // a refused lock leaves the frame browsing
      } else if (IntendedState == TState::dsNew) {
        ClearKeyParams(D->Params(), D);
        if (D->Active())
          D->ResetData();
        else
          D->OpenWithMetadata(true);
      } else {
        D->OpenWithMetadata(false);
      }
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
    // Runs after Finish, when the tree is open and its controls are back, and only for a document
    // that did open.
    if (Result && IntendedState == TState::dsCopy) FetchCopiedData(this);
    return Result;
  }
  if (AutoProcessing() == dapDocumentList && IntendedState == TState::dsEdit) {
    // Entering editing re-reads the current record with its lock.
    std::unique_ptr<TpulFrameTreeState> Saved = BeginRefresh();
    bool Result = false;
    try {
      if (Reopen) D->Close();
      // An empty list is a success, as there is no record to lock. Otherwise the result is that of
      // re-reading the current record, and a failed open leaves it false.
      if (D->OpenWithMetadata(false)) Result = D->IsEmpty() || D->RereadCurrentForEdit();
    } catch (...) {
      EndRefresh(Saved);
      throw;
    }
    EndRefresh(Saved);
    return Result;
  }
  // A refresh of records fetched by parameter value fetches those values again.
  if (GetActive() && Reopen && D->RefetchAppended()) return true;
  const bool Result = TgarCustomClientDataFrame::OpenDataSet(IntendedState, Reopen);
  if (Result && IntendedState == TState::dsCopy) FetchCopiedData(this);
  return Result;
}

void TgarClientDataFrame::CloseDataSet() {
  // Pending server work is cancelled while the dataset is still open, before the base class closes
  // it.
  if (auto* F = dynamic_cast<TgarFrameClientDataset*>(DataSetIfAny())) F->CancelServerUpdates();
  TgarCustomDataFrame::CloseDataSet();
}

void TgarClientDataFrame::CancelAction(TState IntendedState) {
  // Only a prepared modification is cancelled on the server here; from other states the base class
  // alone handles the action.
  if (State() == TState::dsModifyPrepared)
    if (auto* F = dynamic_cast<TgarFrameClientDataset*>(DataSetIfAny())) F->CancelServerUpdates();
  TgarCustomClientDataFrame::CancelAction(IntendedState);
}

// Copies the template's connection, parameters and provider to this frame's own dataset before the
// base class applies the remaining settings. The action update is closed on both paths, with false
// after an error.
void TgarClientDataFrame::ApplyTemplate(bool Force) {
  BeginUpdateActions();
  try {
    if (auto* T = dynamic_cast<TgarClientDataFrame*>(Template())) {
      TgarFrameClientDataset* Own = FrameDataSet();
      TgarFrameClientDataset* From = T->FrameDataSet();
      // A broker or child connection takes precedence over a direct AppServer. If the template has
      // none of the three, this frame keeps the connection it already has.
      if (From->ConnectionBroker() || From->ChildConnection()) {
        Own->SetChildConnection(From->ChildConnection());
        Own->SetConnectionBroker(From->ConnectionBroker());
      } else if (From->AppServer()) {
        Own->SetAppServer(From->AppServer());
      }
      Own->Params().Assign(From->Params());
      Own->SetProviderName(From->ProviderName());
    }
    TgarCustomClientDataFrame::ApplyTemplate(Force);
  } catch (...) {
    EndUpdateActions(false);
    throw;
  }
  EndUpdateActions(true);
}

namespace {

// Sets ProhibitUseRepl for a while: every server call made meanwhile reads the master data.
struct TNoReplica {
  TgarCustomClientDataSet* DataSet;
  bool Old;
  explicit TNoReplica(TgarCustomClientDataSet* D) : DataSet(D), Old(D->ProhibitUseRepl()) { D->SetProhibitUseRepl(true); }
  // Puts back the former value rather than false, so the guards can be nested: an inner one finds
  // true and leaves true, and the outermost restores the original setting.
  ~TNoReplica() { DataSet->SetProhibitUseRepl(Old); }
};

using TDetailStates = std::vector<std::unique_ptr<TpulFrameTreeState>>;

// Positions of the detail frames, by record number (a save replaces the records by the server's).
TDetailStates SaveDetailStates(TpulCustomDataFrame* Frame) {
  TDetailStates States;
  // One entry is kept per detail frame, a null one included, because RestoreDetailStates pairs
  // states with frames by index. Skipping an entry would shift the positions of the frames after
  // it.
  for (int I = 0; I < Frame->GetDetailFrameCount(); ++I)
    States.push_back(TpulCustomDataFrame::SaveFrameTreeState(Frame->GetDetailFrame(I), false));
  return States;
}

void RestoreDetailStates(TpulCustomDataFrame* Frame, TDetailStates& States) {
  // Stops at the shorter of the two lists, so a changed number of detail frames cannot read past
  // the states.
  for (int I = 0; I < Frame->GetDetailFrameCount() && size_t(I) < States.size(); ++I)
    if (States[size_t(I)]) TpulCustomDataFrame::RestoreFrameTreeState(Frame->GetDetailFrame(I), *States[size_t(I)]);
}

// Where a frame linked to the saved one stood: on the same record as its source or elsewhere.
struct TgarApplyLinkPos {
  TpulCustomDataFrame* Frame;
  // When true, Identity is ignored on restore and the source's identity at that moment is used
  // instead.
  bool SameAsSource;
  Variant Identity;
  TDetailStates Details;
};

// Collects the active, valid links of a frame and then the links of those links. A frame is added
// before the ones linked to it, and restoring depends on that order: a source has to be open
// before its followers clone it. An inactive or outdated link is left out with everything linked
// to it.
void SaveApplyLinkPositions(TpulCustomDataFrame* Frame, std::vector<TgarApplyLinkPos>& List) {
  for (int I = 0; I < Frame->GetLinkingFrameCount(); ++I) {
    TpulCustomDataFrame* Linking = Frame->GetLinkingFrame(I);
    if (!Linking->GetActive() || !Linking->IsLinkValid()) continue;
    TgarApplyLinkPos Pos{Linking, false, Variant(), {}};
    Variant Source;
    TpulCustomDataFrame::GetFrameIdentityValue(Frame, Source);
    TpulCustomDataFrame::GetFrameIdentityValue(Linking, Pos.Identity);
    Pos.SameAsSource = VarSameValues(Source, Pos.Identity);
    Pos.Details = SaveDetailStates(Linking);
    List.push_back(std::move(Pos));
    SaveApplyLinkPositions(Linking, List);
  }
}

void RestoreApplyLinkPositions(std::vector<TgarApplyLinkPos>& List) {
  for (TgarApplyLinkPos& Pos : List) {
    // DoPost has closed the links by now, so the frame must be opened again before a record can be
    // located in it.
    Pos.Frame->OpenLink();
    Variant Identity = Pos.Identity;
    // The save may have changed the source record's key, so a frame that stood on the same record
    // takes the identity its source has now. With the remembered one, a record that got a new key
    // would not be found.
    if (Pos.SameAsSource && Pos.Frame->LinkedFrame())
      TpulCustomDataFrame::GetFrameIdentityValue(Pos.Frame->LinkedFrame(), Identity);
    // The detail positions belong to the remembered record, so they are restored only when that
    // record has been found.
    if (TpulCustomDataFrame::LocateFrameIdentity(Pos.Frame, Identity)) RestoreDetailStates(Pos.Frame, Pos.Details);
  }
}

}  // namespace

namespace {
// Runs Body with the frame's controls off; they come back with a layout notice, also after an error.
template <class TBody> void WithFrameControlsOff(TpulCustomDataFrame* Frame, TBody Body) {
  TpulCustomDataFrame::DisableFrameControls(Frame);
  try {
    Body();
  } catch (...) {
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, deLayoutChange);
    throw;
  }
  TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, deLayoutChange);
}
}  // namespace

void TgarClientDataFrame::DoCancel() {
  WithFrameControlsOff(this, [this] {
    TgarCustomClientDataFrame::DoCancel();
    // Follows the base cancel, which first takes the changes out of the dataset; the controls stay
    // off until both are done.
    FrameDataSet()->CancelServerUpdates();
  });
}

// Posts the edit locally, then sends the change log to the server. With nothing to send, it just
// gives back what the edit had reserved. On a refusal the change goes back into editing, except
// for an unfinished save, and an exception leaves the method. On success the detail and linked
// frames return to their earlier positions.
void TgarClientDataFrame::DoPost() {
  TgarFrameClientDataset* D = FrameDataSet();
  // Taken before the base DoPost, so ApplyUpdates gets the kind the frame had on entry, whatever
  // posting does to the state.
  const TgarAutoRefreshKind Kind = KindFromState();
  bool Ok = true, Notify = true, Saved = false;
  TpulCustomDataFrame::DisableFrameControls(this);
  // Ok and Notify together choose how the controls come back. With both true a layout notice is
  // sent, and anything it reads comes from the master data, which already has the saved change.
  // Otherwise the controls are just enabled, so the user's unsaved record stays as it was.
  auto Finish = [&] {
    if (Ok && Notify) {
      TNoReplica NoReplica(D);
      TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
    } else {
      EnableFrameControls();
    }
  };
  try {
    TgarCustomClientDataFrame::DoPost();
    if (D->ChangeCount() <= 0) {
      D->MergeChangeLog();
      D->CancelServerUpdates();  // locks and numbers go back
    } else {
      TDetailStates Details = SaveDetailStates(this);
      std::vector<TgarApplyLinkPos> Links;
      // Both sets of positions must be taken before ApplyUpdates, while frames and links still
      // stand on the old records.
      SaveApplyLinkPositions(this, Links);
      try {
        D->ApplyUpdates(0, Kind);
      } catch (...) {
        // An error can also come after the server has accepted the save. Ok and Notify then stay
        // true, so the controls return with a notice and the record is not put back into editing,
        // while the error still goes to the caller.
        if (!D->LastApplyOk()) {
          if (!IsNullGUID(D->ApplyTag())) {
            Notify = false;  // an unfinished save: the same one must be repeated as it is
          } else {
            Ok = Notify = false;
            if (D->Active() && !D->IsEmpty()) D->Edit();  // back to editing with the change kept
          }
        }
        throw;
      }
      if (!D->LastApplyOk()) {
        // Refused without an error (a cancelled lock, changes the server skipped): the change
        // stays in editing instead of passing for saved.
        Ok = Notify = false;
        if (IsNullGUID(D->ApplyTag()) && D->Active() && !D->IsEmpty()) D->Edit();
        // Abort throws, so the outer handler runs Finish and the caller sees the save end without
        // success.
        Abort();
      }
      TNoReplica NoReplica(D);
      // Links are closed first because OpenLink clones only when the linked dataset is inactive;
      // an open one would keep its old cursor. The details come next, and the links are reopened
      // last from the saved records.
      TpulCustomDataFrame::CloseFrameLinks(this);
      RestoreDetailStates(this, Details);
      RestoreApplyLinkPositions(Links);
      Saved = true;
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  // Only after Finish, with controls on again: the container check runs once more on the saved
  // document, so one that came back empty is marked as deleted by others.
  if (Saved && AutoProcessing() == dapDocumentContainer) {
    DoOpenEditing(TState::dsBrowse, true);
    NotifyOpen(TState::dsBrowse);
  }
}

// Deletes the current record locally and, in the automatic modes, sends the deletion at once. A
// refused deletion is undone and gives false; an error is undone and rethrown. With dapNone
// nothing is sent from here.
bool TgarClientDataFrame::DoDelete() {
  TgarFrameClientDataset* D = FrameDataSet();
  const bool Auto = AutoProcessing() != dapNone;
  TpulCustomDataFrame::DisableFrameControls(this);
  bool WasEditing = false, Result = false;
  std::unique_ptr<TpulFrameTreeState> Tree;
  try {
    if (D->State() == dsEdit) {
      // A record in editing is brought back to browsing before it is deleted. WasEditing lets Undo
      // return it to editing if the server refuses.
      InternalChange([&] { D->CheckBrowseMode(); });
      WasEditing = true;
    }
    if (Auto && D->Active() && !D->IsEmpty()) {
      D->BuildLockKeyText();  // while the record exists
      // The identity is also read before the deletion, since afterwards the current record would
      // be a different one.
      Variant Identity;
      GetFrameIdentityValue(this, Identity);
      D->SetPendingAutoRefresh(Identity, arkDeleted);
    }
    // Taken after the pending edit has ended, so Undo takes back the deletion but not the changes
    // posted just before it. With a point of 4 and a log at 5 after the delete, Undo returns to 4.
    const int32_t Point = D->SavePoint();
    Tree = SaveFrameTreeState(this, true);
    InternalChange([&] { D->Delete(); });
    Result = true;
    if (Auto) {
      // The order matters: the log is rolled back so that the record exists again, then the tree
      // state finds it, and only then can it go back into editing.
      auto Undo = [&] {
        D->ClearPendingAutoRefresh();
        if (D->SavePoint() > Point) D->SetSavePoint(Point);
        RestoreFrameTreeState(this, *Tree);
        if (WasEditing && D->Active() && !D->IsEmpty()) D->Edit();
        Result = false;
      };
      int32_t Applied = -1;
      try {
        Applied = D->ApplyUpdates(0, arkDeleted);
      } catch (...) {
        // A failure inside Undo is swallowed so that the caller gets the original server error,
        // which is rethrown below.
        try {
          Undo();
        } catch (...) {
        }
        throw;
      }
      // Starts at -1 and only 0 counts as success, so a partly applied or refused deletion is
      // undone as well.
      if (Applied != 0) Undo();
    }
  } catch (...) {
    EnableFrameControls();
    throw;
  }
  // A layout notice is sent only when the record is really gone; after an undo the controls simply
  // come back.
  if (Result) {
    TNoReplica NoReplica(D);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
  } else {
    EnableFrameControls();
  }
  return Result;
}

// ---- TgarCustomClientDataFrame ---------------------------------------------------------------------

namespace {
[[noreturn]] void NumberError() { throw Exception("Ошибка при генерации номера документа"); }

// Rolls the change log back to a save point taken earlier (nothing when it is not behind).
void RollBackTo(TDataSet* DataSet, int32_t SavePoint) {
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSet);
  // A higher save point means changes were logged since. With a point of 5 taken earlier and a log
  // at 8, the three later changes are dropped; at 5 nothing happens.
  if (D && D->Active() && D->SavePoint() > SavePoint) D->SetSavePoint(SavePoint);
}

// The identity of the active record, the one being inserted included.
void ActiveIdentity(TpulCustomDataFrame* Frame, Variant& Value) {
  Value = Variant();
  TDataSet* D = Frame->DataSetIfAny();
  if (!D || !D->Active() || (D->State() != dsInsert && D->IsEmpty())) return;
  std::string Names;
  Frame->GetIdentityFieldNames(Names);
  if (!Names.empty()) Value = D->FieldValues(Names);
}

// Nested datasets need their own call, as they keep separate controls. EnableWithNested must be
// called once for each call here.
void DisableWithNested(TDataSet* D) {
  D->DisableControls();
  for (TDataSet* N : D->NestedDataSets()) N->DisableControls();
}

void EnableWithNested(TDataSet* D) {
  for (TDataSet* N : D->NestedDataSets()) N->EnableControls();
  D->EnableControls();
}

// Detail rows of a copy are shown from their first one, down the tree and its linked frames.
void FirstRecordsBelow(TpulCustomDataFrame* Frame) {
  for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) {
    TpulCustomDataFrame* Detail = Frame->GetDetailFrame(I);
    // The walk continues below a frame even when its own dataset is closed.
    if (TDataSet* D = Detail->DataSetIfAny(); D && D->Active()) D->First();
    FirstRecordsBelow(Detail);
  }
  for (int I = 0; I < Frame->GetLinkingFrameCount(); ++I) {
    TpulCustomDataFrame* Linking = Frame->GetLinkingFrame(I);
    if (TDataSet* D = Linking->DataSetIfAny(); D && D->Active()) D->First();
    FirstRecordsBelow(Linking);
  }
}

}  // namespace

namespace {

// The detail frames whose details were not there when a tree state was saved.
class TgarDetailsNotShown : public TpulObject {
public:
  std::vector<const TpulCustomDataFrame*> Frames;
  bool Contains(const TpulCustomDataFrame* F) const {
    return std::find(Frames.begin(), Frames.end(), F) != Frames.end();
  }
};

}  // namespace

// Remembers which details the user had not loaded, so that a refresh does not fetch them
// needlessly. A detail counts when its dataset is active but its rows were not fetched or not
// wanted.
void TgarCustomClientDataFrame::SaveFrameState(bool, Variant&, std::unique_ptr<TpulObject>& Extra) {
  if (IsInLinkedBranch()) return;
  for (int I = 0; I < GetDetailFrameCount(); ++I) {
    TpulCustomDataFrame* Detail = GetDetailFrame(I);
    auto* N = dynamic_cast<TpulCustomClientDataSet*>(Detail->DataSetIfAny());
    if (!N || !N->Active() || !(N->DetailsNotFetched() || !N->GetDetailsWanted())) continue;
    if (!Extra) Extra = std::make_unique<TgarDetailsNotShown>();
    if (auto* List = dynamic_cast<TgarDetailsNotShown*>(Extra.get())) List->Frames.push_back(Detail);
  }
}

// Fetches the details of the record the frame now stands on. Without a list everything missing is
// fetched; with one, the wanted flags are narrowed for the length of the fetch.
void TgarCustomClientDataFrame::RestoreFrameState(bool, const Variant&, TpulObject* Extra) {
  if (IsInLinkedBranch()) return;
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSetIfAny());
  if (!D || !D->Active() || D->IsEmpty()) return;
  const auto* List = dynamic_cast<const TgarDetailsNotShown*>(Extra);
  if (!List) {
    D->FetchMissingDetails();
    return;
  }
  // Only the details that were shown before are fetched again; the flags come back after.
  std::vector<std::pair<TpulCustomClientDataSet*, bool>> Saved;
  bool Any = false;
  for (TDataSet* Nested : D->NestedDataSets()) {
    auto* N = dynamic_cast<TpulCustomClientDataSet*>(Nested);
    if (!N || !N->Active()) continue;
    // The frame is found through the dataset it shows. A nested dataset that no detail frame shows
    // gets no owner and is not fetched.
    const TpulCustomDataFrame* Owner = nullptr;
    for (int I = 0; I < GetDetailFrameCount(); ++I)
      if (GetDetailFrame(I)->DataSetIfAny() == N) Owner = GetDetailFrame(I);
    const bool Wanted = Owner && !List->Contains(Owner);
    // The old flag is recorded before it is changed, so an error in a later step still finds it in
    // the list to put back.
    Saved.emplace_back(N, N->GetDetailsWanted());
    N->SetDetailsWanted(Wanted);
    Any = Any || Wanted;
  }
  struct TPutBack {
    std::vector<std::pair<TpulCustomClientDataSet*, bool>>& Flags;
    // Runs on leaving the method, by error too. Each flag has its own try, so one failure neither
    // stops the others nor escapes the destructor.
    ~TPutBack() {
      for (auto& [N, Flag] : Flags) try {
          N->SetDetailsWanted(Flag);
        } catch (...) {
        }
    }
  } PutBack{Saved};
  if (Any) D->FetchMissingDetails();
}

// Returns a factory, not a frame; the caller makes a child frame by calling it.
TpulDataFrameClass TgarCustomClientDataFrame::GetChildFrameClass() const {
  return [] { return std::unique_ptr<TpulCustomDataFrame>(std::make_unique<TgarChildClientDataFrame>()); };
}

// Null when the root frame's dataset is of another class, so callers either raise an error or skip
// the request.
TgarFrameClientDataset* TgarCustomClientDataFrame::RootDataSet() const {
  return dynamic_cast<TgarFrameClientDataset*>(GetRootFrame()->GetDataSet());
}

bool TgarCustomClientDataFrame::IsModified() {
  if (TgarCustomDataFrame::IsModified()) return true;
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSetIfAny());
  // Changes already posted to the log, in details for instance, count too: FSavePoint was taken
  // when editing began, and a higher value now means something has changed since.
  return D && D->Active() && D->SavePoint() > FSavePoint;
}

// Must be paired with EndRefresh, on the error path as well. Positions are saved first, while the
// records are still those the user sees.
std::unique_ptr<TpulFrameTreeState> TgarCustomClientDataFrame::BeginRefresh() {
  std::unique_ptr<TpulFrameTreeState> List = SaveFrameTreeState(this, true);
  NotifyBeforeRefresh();
  TpulCustomDataFrame::DisableFrameControls(this);
  return List;
}

void TgarCustomClientDataFrame::EndRefresh(std::unique_ptr<TpulFrameTreeState>& List) {
  struct TAfter {
    TgarCustomClientDataFrame* Frame;
    // Runs last, after the controls are back on. Its error may reach the caller, hence
    // noexcept(false), but not during unwinding, where a second exception would end the program.
    ~TAfter() noexcept(false) {
      if (std::uncaught_exceptions() > 0) {
        try {
          Frame->NotifyAfterRefresh();
        } catch (...) {
        }
      } else {
        Frame->NotifyAfterRefresh();
      }
    }
  } After{this};
  try {
    // Restored while controls are still off, so the user does not see the cursor jump. The list
    // may be null when nothing was saved.
    if (List) RestoreFrameTreeState(this, *List);
  } catch (...) {
    List.reset();
    TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
    throw;
  }
  List.reset();
  TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
}

void TgarCustomClientDataFrame::DoEdit() {
  auto* D = ClientDataSet();
  if (D->State() == dsEdit || D->State() == dsInsert) {  // a pending edit ends first
    InternalChange([&] { D->CheckBrowseMode(); });
  }
  // Taken after the earlier edit has ended, so cancelling the new edit leaves those earlier
  // changes in place.
  FSavePoint = D->SavePoint();
  TgarCustomDataFrame::DoEdit();
}

// Appends a record, posts it at once, links its details to it, tells listeners that the frame is
// open, then puts the record into editing. The save point precedes all this, so DoCancel removes
// the new record even though it is already posted.
void TgarCustomClientDataFrame::DoNew() {
  auto* D = ClientDataSet();
  FSavePoint = D->SavePoint();
  InternalChange([&] {
    D->Append();
    // The new record is posted at once (its details need it); one the dataset's filter hides
    // would vanish from under the user, so it is taken back.
    DisableWithNested(D);
    Variant Before, After;
    try {
      ActiveIdentity(this, Before);
      D->Post();
      ActiveIdentity(this, After);
    } catch (...) {
      EnableWithNested(D);
      throw;
    }
    EnableWithNested(D);
    // If the filter hides the new record, posting leaves the cursor on a neighbour. A record
    // inserted as 7 with the cursor on 3 afterwards therefore differs, and the insertion is rolled
    // back.
    if (!VarSameValues(Before, After)) {
      RollBackTo(D, FSavePoint);
      DatabaseError("Вновь добавленная запись не удовлетворяет условиям фильтрации", D);
    }
  });
  // Details are refreshed only now, because they need the posted master record to link to.
  for (int I = 0; I < GetDetailFrameCount(); ++I) {
    RefreshLinks(GetDetailFrame(I), true);
    GetDetailFrame(I)->SendDataEvent(deLayoutChange, nullptr);
  }
  // Listeners are notified before Edit, while the record is still posted.
  FlushOpenNotification(TState::dsNew);
  D->DisableControls();
  try {
    D->Edit();
  } catch (...) {
    D->EnableControls();
    throw;
  }
  D->EnableControls();
}

// Appends a snapshot of the current record, details included, and puts it into editing. In
// container mode the original is taken out first, since DoOpenEditing and the mode allow only one
// record.
void TgarCustomClientDataFrame::DoCopy() {
  auto* D = ClientDataSet();
  TpulCustomDataFrame::DisableFrameControls(this);
  Variant Kept;  // a document container holds one document: the original waits aside
  try {
    FSavePoint = D->SavePoint();
    TpulStoredDataSet Snapshot(D, 1);
    if (AutoProcessing() == dapDocumentContainer) {
      // Kept holds the whole data packet and also tells the error path which way to go back. It
      // must be filled before the original is removed, or there would be nothing to return to.
      Kept = D->Data();
      D->DeleteRecordUnlogged();
    }
    InternalChange([&] {
      Snapshot.AppendStoredRecords(D);
      FirstRecordsBelow(this);
    });
    FlushOpenNotification(TState::dsCopy);
    D->Edit();
  } catch (...) {
    try {
      // Outside container mode the pending copy is cancelled and the log rolled back. In container
      // mode the log cannot bring the original back, so the kept packet is loaded again. An error
      // here is swallowed in favour of the first one.
      if (VarIsEmpty(Kept)) {
        if (D->Active()) {
          if (D->State() == dsEdit || D->State() == dsInsert) D->Cancel();
          RollBackTo(D, FSavePoint);
        }
      } else {
        D->SetData(Kept);
      }
    } catch (...) {
    }
    TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
    throw;
  }
  TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
}

// Undoes everything since editing began: Cancel drops the unposted edit, and rolling back to
// FSavePoint drops what had been posted. A closed dataset is left as it is, state included.
void TgarCustomClientDataFrame::DoCancel() {
  TDataSet* D = DataSetIfAny();
  if (!D || !D->Active()) return;
  TpulCustomDataFrame::DisableFrameControls(this);
  std::unique_ptr<TpulFrameTreeState> Tree;
  auto Finish = [&] {
    // The destructor enables the controls even if restoring the tree fails. Since it is declared
    // before List, the saved state is released first.
    struct TEnable {
      TgarCustomClientDataFrame* Frame;
      ~TEnable() { TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, deLayoutChange); }
    } Enable{this};
    std::unique_ptr<TpulFrameTreeState> List = std::move(Tree);
    if (List) RestoreFrameTreeState(this, *List);
  };
  try {
    Tree = SaveFrameTreeState(this, true);
    InternalChange([&] { D->Cancel(); });
    RollBackTo(D, FSavePoint);
  } catch (...) {
    try {
      Finish();
    } catch (...) {
    }
    throw;
  }
  Finish();
  // A detail's numbers go back at once: the document itself stays in editing.
  if (DirectMaster())
    if (auto* Own = dynamic_cast<TgarCustomFrameClientDataset*>(D))
      if (TgarFrameClientDataset* Root = RootDataSet()) {
        Variant Numbers;
        // The numbers leave this dataset before the root releases them, so they cannot be given
        // back a second time when the document itself ends.
        Own->TakeGeneratedNumbers(Numbers);
        if (!VarIsEmpty(Numbers)) Root->ReleaseGeneratedNumbers(Numbers);
      }
  SetState(TState::dsBrowse, false);
}

void TgarCustomClientDataFrame::DoPost() {
  WithFrameControlsOff(this, [this] {
    // Posting can move a record in a sorted or filtered dataset, so positions are saved before it
    // and restored after it with controls off.
    std::unique_ptr<TpulFrameTreeState> Tree = SaveFrameTreeState(this, true);
    TgarCustomDataFrame::DoPost();
    RestoreFrameTreeState(this, *Tree);
  });
}

bool TgarCustomClientDataFrame::DoDelete() {
  TgarCustomDataFrame::DoDelete();
  SendDataEvent(deLayoutChange, nullptr);
  return true;
}

// ---- locks and numbers for business code ---------------------------------------------------------

bool TgarCustomClientDataFrame::RequestLock(const Variant& Key, bool Exclusive, const std::string& Message,
                                            const std::string& Comment, bool Flag, TgarLockDescriptor* Descriptor) {
  // The root frame must be in editing or prepared for it, as its dataset holds the locks for the
  // whole tree. An empty message is replaced by this frame's caption.
  GetRootFrame()->CheckEditingOrPrepared();
  TgarFrameClientDataset* Root = RootDataSet();
  if (!Root) RaiseDataFrameError("Корневой фрейм данных не является клиентским фреймом данных", this);
  return Root->RequestLock(Key, Exclusive, Message.empty() ? Caption() : Message, Comment, Flag, Descriptor);
}

void TgarCustomClientDataFrame::ReleaseLock(TgarLockDescriptor& Descriptor) {
  GetRootFrame()->CheckEditingOrPrepared();
  // A null descriptor means no lock was taken, so there is nothing to release; the state check
  // above still applies to it.
  if (IsNullGUID(Descriptor)) return;
  if (TgarFrameClientDataset* Root = RootDataSet()) Root->ReleaseLockDescriptor(Descriptor, true);
}

void TgarCustomClientDataFrame::RequestGeneratedNumber(const std::string& FieldName, const Variant& ExtraValue,
                                                       Variant& Number) {
  std::string Table;
  ClientDataSet()->GetTableName(Table);
  // The key names the table, the field and the extra value, so numbers are counted separately for
  // each such combination. ReleaseGeneratedNumber must build it from the same parts.
  RequestNumberByKey(FormatNamedValueKeyEx(Table, FieldName, ExtraValue), Number);
}

void TgarCustomClientDataFrame::RequestNumberByKey(const std::string& KeyText, Variant& Number) {
  CheckEditing();
  TgarFrameClientDataset* Root = RootDataSet();
  if (!Root) RaiseDataFrameError("Корневой фрейм данных не является клиентским фреймом данных", this);
  // The root makes the request, but this frame's own dataset is passed along, so that a detail's
  // numbers can be released when that detail alone is cancelled.
  Number = Root->RequestNumberByKey(KeyText, ClientDataSet());
}

void TgarCustomClientDataFrame::RegisterGeneratedNumber(const std::string& KeyText, const Variant& Number) {
  CheckEditing();
  // Rejects arrays, zero, negative numbers and anything that is not a number: text such as "abc"
  // falls back to the default 0 and raises the error.
  if (VarIsArray(Number) || VarToIntDef(Number, 0) <= 0) NumberError();
  ClientDataSet()->AddGeneratedNumber(KeyText, Number);
  // The number is kept with this frame's dataset, so the root must be told that some are
  // outstanding.
  if (TgarFrameClientDataset* Root = RootDataSet()) Root->SetNumbersPending(true);
}

void TgarCustomClientDataFrame::ReleaseGeneratedNumber(const std::string& FieldName, const Variant& ExtraValue,
                                                       const Variant& Number) {
  // Unlike a request, which needs this frame in editing, a release needs only the root to be, so a
  // detail can give a number back after its own editing has ended.
  GetRootFrame()->CheckEditing();
  std::string Table;
  ClientDataSet()->GetTableName(Table);
  if (TgarFrameClientDataset* Root = RootDataSet())
    Root->ReleaseGeneratedNumber(FormatNamedValueKeyEx(Table, FieldName, ExtraValue), Number);
}

void TgarCustomClientDataFrame::AssignNewKeyValue(TField* Field, const Variant& ExtraValue) {
  CheckEditing();
  Variant Number;
  RequestGeneratedNumber(Field->FieldName(), ExtraValue, Number);
  // Checked before the field is written, so a bad number never becomes a key.
  if (VarIsArray(Number) || VarToIntDef(Number, 0) <= 0) NumberError();
  Field->SetValue(Number);
}

// ---- TgarChildClientDataFrame ----------------------------------------------------------------------

std::unique_ptr<TDataSet> TgarChildClientDataFrame::CreateDataSet() {
  return std::make_unique<TgarNestedFrameClientDataset>();
}

void TgarChildClientDataFrame::InitializeDataSet(TDataSet* DataSet) {
  if (auto* D = dynamic_cast<TgarNestedFrameClientDataset*>(DataSet)) D->SetDataFrame(this);
}

bool TgarChildClientDataFrame::OpenDataSet(TState, bool) {
  // Bound on open: the master frame may be given after the dataset was made.
  if (auto* D = dynamic_cast<TgarNestedFrameClientDataset*>(GetDataSet()); D && !D->Active() && DirectMaster()) {
    if (auto* Master = dynamic_cast<TpulCustomClientDataSet*>(DirectMaster()->GetDataSet())) {
      D->SetDataSetDataSet(Master);
      D->SetDataSetFieldName(FDataSetFieldName);
    }
  }
  // The rows come with the master's record: a reopen of the tree reopens the master, which
  // brings them back (and keeps this frame's position), so this one is only opened.
  if (TDataSet* D = GetDataSet(); !D->Active()) D->Open();
  return true;
}

void TgarChildClientDataFrame::AssignChildFrame(TpulCustomDataFrame* Frame) {
  BeginUpdateActions();
  try {
    // Copied before the base call, so the field name is in place while the base class assigns the
    // rest. A source of another class leaves the present name.
    if (const auto* Source = dynamic_cast<const TgarChildClientDataFrame*>(Frame))
      FDataSetFieldName = Source->FDataSetFieldName;
    TgarCustomClientDataFrame::AssignChildFrame(Frame);
  } catch (...) {
    EndUpdateActions(true);
    throw;
  }
  EndUpdateActions(true);
}

bool TgarChildClientDataFrame::MatchesFrame(const TpulCustomDataFrame* Frame) const {
  const auto* Other = dynamic_cast<const TgarChildClientDataFrame*>(Frame);
  // Two child frames match when they show the same nested field, whatever its letter case: "Items"
  // matches "ITEMS".
  return Other && AnsiSameText(Other->FDataSetFieldName, FDataSetFieldName);
}

// ---- parameters ------------------------------------------------------------------------------------

namespace {

// How many parameters a value without a name fills: the last index set, 0 for a whole value.
int32_t LastParamIndex(const TParams& Params, const Variant& Value) {
  if (!VarIsArray(Value)) return 0;
  // Three parameters and an array of two values give min(2, 1) = 1, so parameters 0 and 1 are
  // filled. With one parameter, or an array of one element, the result is 0 and the array goes
  // whole into the first parameter.
  const int32_t N = std::min(Params.Count() - 1, VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1));
  return N > 0 ? N : 0;
}

}  // namespace

// With an empty name, the form of the result depends on the count: an empty value for no
// parameters, the bare value for one, and a zero-based array for two or more. SetParamValue
// accepts the same forms.
void TgarClientDataFrame::GetParamValue(const std::string& Name, Variant& Value) {
  const TParams& Params = FrameDataSet()->Params();
  if (!Name.empty()) {
    Value = Params.ParamByName(Name).Value();
  } else if (Params.Count() == 0) {
    Value = Variant();
  } else if (Params.Count() == 1) {
    Value = Params[0].Value();
  } else {
    Value = VarArrayCreate({0, Params.Count() - 1}, varVariant);
    for (int I = 0; I < Params.Count(); ++I) VarArrayPut(Value, Params[I].Value(), {I});
  }
}

void TgarClientDataFrame::SetParamValue(const std::string& Name, const Variant& Value) {
  TParams& Params = FrameDataSet()->Params();
  if (!Name.empty()) {
    Params.ParamByName(Name).SetValue(Value);
    return;
  }
  if (Params.Count() == 0) return;  // nothing to receive the value
  const int32_t N = LastParamIndex(Params, Value);
  if (N == 0) {
    Params[0].SetValue(Value);
    return;
  }
  // The array may start at any index: one that runs from 1 to 3 fills parameters 0 to 2.
  const int32_t Low = VarArrayLowBound(Value, 1);
  for (int32_t I = 0; I <= N; ++I) Params[I].SetValue(VarArrayGet(Value, {Low + I}));
}

// Sets the values and also records the names of the parameters that were filled as the key
// parameters. An unnamed array of two values over parameters A, B and C gives "A;B"; a single
// value gives "A".
void TgarClientDataFrame::ChangeParamValue(const std::string& Name, const Variant& Value) {
  SetParamValue(Name, Value);
  if (!Name.empty()) {
    FrameDataSet()->SetKeyParamNames(Name);
    return;
  }
  const TParams& Params = FrameDataSet()->Params();
  if (Params.Count() == 0) return;
  std::string Names;
  const int32_t N = LastParamIndex(Params, Value);
  for (int32_t I = 0; I <= N; ++I) Names += (I ? ";" : "") + Params[I].Name();
  FrameDataSet()->SetKeyParamNames(Names);
}

// Goes through a list of names separated by semicolons, creating parameters that do not exist yet.
// A value that is not an array goes to every name. Names "A;;B" with values 1 and 2 give A = 1 and
// B = 2, because an empty name uses up no value; "A;A" leaves A at 2.
void TgarClientDataFrame::InitParamValue(const std::string& Names, const Variant& Values) {
  TParams& Params = FrameDataSet()->Params();
  const bool IsArray = VarIsArray(Values);
  const int32_t Low = IsArray ? VarArrayLowBound(Values, 1) : 0, High = IsArray ? VarArrayHighBound(Values, 1) : 0;
  int32_t Index = 0;
  size_t Pos = 0;
  while (Pos <= Names.size()) {
    size_t End = Names.find(';', Pos);
    if (End == std::string::npos) End = Names.size();
    const std::string Name = Names.substr(Pos, End - Pos);
    Pos = End + 1;
    if (Name.empty()) continue;
    // Missing values give Null, never a read past the array.
    const Variant Value = !IsArray ? Values : Low + Index <= High ? VarArrayGet(Values, {Low + Index}) : Variant::Null();
    ++Index;
    // A name given twice keeps one parameter: a second one would never be found.
    TParam* P = Params.FindParam(Name);
    if (!P) P = &Params.CreateParam(ftUnknown, Name, ptInput);
    P->SetValue(Value);
    // Text in GUID form sets the type explicitly, as a parameter created above has no type yet.
    if (VarIsGUIDText(Value)) P->SetDataType(ftGuid);
  }
}

// Writes the open dataset's data as XML. The engine's stream mode belongs to the dataset, so it is
// changed only around the read and then put back for later packets.
void TgarClientDataFrame::SaveDataToStream(std::ostream& Stream) {
  TgarFrameClientDataset* D = FrameDataSet();
  D->CheckActive();
  IDSBase* Base = D->DSBase();
  int32_t Mode = 0;
  D->CheckEngineResult(Base->GetProp(dspropXML_STREAMMODE, &Mode));
  D->CheckEngineResult(Base->SetProp(dspropXML_STREAMMODE, 1));
  Variant Packet;
  try {
    Packet = D->Data();
  } catch (...) {
    // The result is not checked here, so that the error from reading the data is the one that
    // reaches the caller.
    Base->SetProp(dspropXML_STREAMMODE, uint32_t(Mode));
    throw;
  }
  D->CheckEngineResult(Base->SetProp(dspropXML_STREAMMODE, uint32_t(Mode)));
  // This is a view into Packet, which must stay alive until the write is done.
  const std::string_view Bytes = VarByteArrayBytes(Packet);
  Stream.write(Bytes.data(), std::streamsize(Bytes.size()));
}

// ---- metadata ----------------------------------------------------------------------------------------

void TgarClientDataFrame::SetMetadata(const Variant& Packet) {
  FMetadata = Packet;
  // Giving a real packet switches storing on; an empty value clears the metadata but leaves the
  // setting as it was.
  if (VarIsArray(Packet)) FStoreMetadata = true;
}

namespace {

// The structure of a packet without its records, as a binary packet.
Variant MetadataOf(const Variant& Data) {
  TgarClientDataSet Temp;
  Temp.SetData(Data);
  // Logging goes off before the records are deleted, or each deletion would stay in the change log
  // and travel in the packet.
  Temp.SetLogChanges(false);
  Temp.First();
  while (!Temp.IsEmpty()) Temp.Delete();
  if (Temp.DSBase()) Temp.CheckEngineResult(Temp.DSBase()->SetProp(dspropXML_STREAMMODE, 0));
  return Temp.Data();
}

}  // namespace

// Switching off drops the stored structure. Switching on takes it from the dataset, opening that
// for a moment if need be and closing it again even after an error. Metadata already present is
// kept.
void TgarClientDataFrame::SetStoreMetadata(bool V) {
  FStoreMetadata = V;
  if (!V) {
    FMetadata = Variant();
    return;
  }
  if (HasMetadata()) return;
  TgarFrameClientDataset* D = FrameDataSet();
  const bool WasActive = D->Active();
  if (!WasActive) D->Open();
  Variant Data;
  try {
    Data = D->Data();
  } catch (...) {
    if (!WasActive) D->Close();
    throw;
  }
  if (!WasActive) D->Close();
  FMetadata = MetadataOf(Data);
}

void TgarClientDataFrame::RebuildMetadata() {
  TgarFrameClientDataset* D = FrameDataSet();
  if (!FStoreMetadata || !HasMetadata() || !D->Active()) return;
  const size_t OldSize = VarByteArrayBytes(FMetadata).size();
  FMetadata = MetadataOf(D->Data());
  // The design counts as modified only when the length of the packet changes.
  if (VarByteArrayBytes(FMetadata).size() != OldSize && OnDesignModified) OnDesignModified(this);
}

// ---- the parameter dataset -------------------------------------------------------------------------

void TgarClientDataFrame::NameChanged(const std::string& OldName) {
  TgarCustomClientDataFrame::NameChanged(OldName);
  if (!Designing() || !FParamsDataSource) return;
  const std::string& Current = FParamsDataSource->Name();
  // Renamed only while the name still follows the frame's. When "Frame1" becomes "Orders",
  // "Frame1Params" turns into "OrdersParams", but a name chosen by hand stays.
  if (Current.empty() || Current == OldName + "Params") FParamsDataSource->SetName(Name() + "Params");
}

void TgarClientDataFrame::SetParamsDataSource(bool V) {
  // Setting the same value again must not replace the existing source, which may be open or
  // referred to elsewhere.
  if (V == ParamsDataSource()) return;
  if (V) {
    FParamsDataSource = std::make_unique<TgarInternalParamsDataSource>(this);
    if (Designing()) FParamsDataSource->SetName(Name() + "Params");
  } else {
    FParamsDataSource.reset();
  }
}

// Builds one field for each input or input-output parameter; others are skipped because nobody
// enters them. The size checks come first, so that very large binary and text parameters become
// blob and memo fields.
void TgarInternalParamsDataSource::BuildFieldDefs() {
  FieldDefs().Clear();
  for (const auto& P : FDataFrame->FrameDataSet()->Params()) {
    if (P->ParamType() != ptInput && P->ParamType() != ptInputOutput) continue;
    const TFieldType Type = P->DataType();
    const int32_t Size = P->Size();
    if (Type == ftVarBytes && Size == 2147483647) {
      FieldDefs().Add(P->Name(), ftBlob);
    } else if ((Type == ftString && Size == 2147483647) || (Type == ftWideString && Size == 1073741823)) {
      FieldDefs().Add(P->Name(), ftMemo);
    } else if (Type == ftGuid) {
      FieldDefs().Add(P->Name(), ftGuid, 38);
    } else {
      // Only types that need a length are checked; an integer parameter with size 0 passes.
      if (Size == 0 && (Type == ftString || Type == ftBytes || Type == ftVarBytes || Type == ftFixedChar ||
                        Type == ftWideString))
        DatabaseError(Format("Размер параметра '%s' не может быть равен 0", {Variant(P->Name())}), this);
      TFieldDef& Def = FieldDefs().Add(P->Name(), Type, Size);
      if (Type == ftBCD || Type == ftFMTBcd) Def.SetPrecision(P->Precision());
    }
  }
  if (FieldDefs().Count() == 0) DatabaseError("Поля не определены.  Не могу создать набор данных (dataset)", this);
}

// Makes a dataset with a single row that holds the current parameter values, ready to be shown in
// editors. Does nothing when already open, so values being entered are not overwritten.
void TgarInternalParamsDataSource::OpenParams() {
  if (Active()) return;
  BuildFieldDefs();
  try {
    CreateDataSet();
  } catch (const Exception& E) {
    DatabaseError(Format("Ошибка при открытии источника данных параметров. %s", {Variant(std::string(E.what()))}),
                  this);
  }
  const TParams& Params = FDataFrame->FrameDataSet()->Params();
  DisableControls();
  try {
    SetLogChanges(false);
    Append();
    for (const auto& F : Fields()) {
      // A null or unknown parameter leaves its field null.
      if (TParam* P = Params.FindParam(F->FieldName()); P && !P->IsNull()) F->SetValue(P->Value());
    }
    // Keeps DoAfterPost from writing the row straight back into the parameters it was just filled
    // from.
    const TpulRestoreValue Loading(FLoading, true);
    Post();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

// Carries what the user entered from the row back to the parameters of the frame's dataset. A null
// field clears its parameter, so an emptied editor removes the old value.
void TgarInternalParamsDataSource::DoAfterPost() {
  TgarCustomClientDataSource::DoAfterPost();
  if (FLoading) return;
  TParams& Params = FDataFrame->FrameDataSet()->Params();
  for (const auto& F : Fields()) {
    if (TParam* P = Params.FindParam(F->FieldName())) {
      if (F->IsNull())
        P->Clear();
      else
        P->SetValue(F->Value());
    }
  }
}

bool TgarInternalParamsDataSource::Validate() {
  // Comes before OnValidate, so the handler sees what is in the editors and not the values from
  // before the edit.
  if (Active() && (State() == dsEdit || State() == dsInsert)) DataEvent(deUpdateRecord, 0);  // editors write their values
  bool Valid = true;
  if (OnValidate) OnValidate(this, this, Valid);
  return Valid;
}

// ---- TgarLinkedClientDataFrame ---------------------------------------------------------------------

std::unique_ptr<TDataSet> TgarLinkedClientDataFrame::CreateDataSet() {
  return std::make_unique<TgarLinkedFrameClientDataset>();
}

void TgarLinkedClientDataFrame::InitializeDataSet(TDataSet* DataSet) {
  if (auto* D = dynamic_cast<TgarLinkedFrameClientDataset*>(DataSet)) D->SetDataFrame(this);
}

bool TgarLinkedClientDataFrame::IsValidLinkedFrame(TpulCustomDataFrame* Frame) {
  // The source must be a client frame, because opening the link clones the cursor of its dataset.
  return dynamic_cast<TgarCustomClientDataFrame*>(Frame) != nullptr;
}

// A linked frame runs no query of its own, so the value is only remembered, whatever the name;
// OpenDataSet later looks it up among the source's records.
void TgarLinkedClientDataFrame::ChangeParamValue(const std::string&, const Variant& Value) { FLinkKeyValue = Value; }

void TgarLinkedClientDataFrame::CheckLinkedFrame() {
  if (!LinkedFrame())
    RaiseDataFrameError("Присоединяемый фрейм данных (LinkedDataFrame) должен быть соединен с фреймом источником "
                        "данных перед открытием",
                        this);
}

// Remembers which master record the source's rows belonged to when the link was opened;
// IsLinkValid compares against it. A root source has no master, so the value stays empty.
void TgarLinkedClientDataFrame::TakeLinkMasterIdentity() {
  FLinkMasterIdentity = Variant();
  if (LinkedFrame()->IsRootFrame()) return;
  if (TpulCustomDataFrame* Master = LinkedFrame()->GetMasterFrame())
    GetFrameIdentityValue(Master, FLinkMasterIdentity);
}

void TgarLinkedClientDataFrame::OpenLink() {
  CheckLinkedFrame();
  TgarLinkedFrameClientDataset* D = FrameDataSet();
  // The clone shares the source's records but has its own position. An active clone is kept, so
  // CloseLink must come first when the source's data was replaced.
  if (!D->Active()) D->CloneCursor(LinkedFrame()->GetDataSet(), false, true);
  TakeLinkMasterIdentity();
}

void TgarLinkedClientDataFrame::CloseLink() {
  if (TDataSet* D = DataSetIfAny()) D->Close();
  FLinkMasterIdentity = Variant();
}

// The link holds as long as the source's master stands on the record remembered at opening. If the
// master moves from record 5 to record 6, the source shows other rows and the link is outdated. A
// root source has no such dependence.
bool TgarLinkedClientDataFrame::IsLinkValid() {
  if (!LinkedFrame()) return false;
  if (LinkedFrame()->IsRootFrame()) return true;
  TpulCustomDataFrame* Master = LinkedFrame()->GetMasterFrame();
  return !Master || IsCurrentIdentity(Master, FLinkMasterIdentity);
}

// Opens the clone or brings an active one back to the source's record, then looks for the
// remembered key. A key that cannot be found gives the deleted state and false.
bool TgarLinkedClientDataFrame::OpenDataSet(TState, bool) {
  CheckLinkedFrame();
  TgarLinkedFrameClientDataset* D = FrameDataSet();
  TDataSet* Source = LinkedFrame()->GetDataSet();
  if (D->Active()) {
    // Back to the record the source stands on, with this frame's own edit ended and the
    // source's records all there.
    if (D->State() == dsEdit || D->State() == dsInsert) {
      InternalChange([&] { D->CheckBrowseMode(); });
    }
    if (auto* S = dynamic_cast<TpulCustomClientDataSet*>(Source); S && S->Active() && !S->ProviderEOF())
      S->FetchAllPackets();
    // A clone shares its source's records, so the source's bookmark can be used in it; it is
    // tested first because this frame may not show that record.
    if (const TBookmark Bookmark = Source->GetBookmark(); !Bookmark.empty() && D->BookmarkValid(Bookmark))
      D->GotoBookmark(Bookmark);
  } else {
    D->DisableControls();
    try {
      D->CloneCursor(Source, false, true);
    } catch (...) {
      D->EnableControls();
      throw;
    }
    // Set before the controls come back, so that enabling them sends a layout change and the views
    // rebuild for the new cursor.
    D->SetEnableEvent(deLayoutChange);
    D->EnableControls();
    TakeLinkMasterIdentity();
  }
  // Starts with this frame and climbs through its masters: a record deleted at any level means
  // there is nothing to open here.
  for (TpulCustomDataFrame* F = this; F; F = F->GetMasterFrame())
    if (F->State() == TState::dsDeletedByOther) return false;
  // Without a remembered key the source's current record is the wanted one.
  if (VarIsEmptyValue(FLinkKeyValue)) return true;
  if (D->Locate(GetKeyFieldNames(D), FLinkKeyValue, 0)) return true;
  SetState(TState::dsDeletedByOther, false);
  return false;
}

void TgarLinkedClientDataFrame::CloseDataSet() {
  TgarCustomClientDataFrame::CloseDataSet();
  FLinkMasterIdentity = Variant();
}

// The clone has to be open before its position can be restored.
void TgarLinkedClientDataFrame::BeforeRestoreFrameState(bool, Variant&, TpulObject*) { OpenLink(); }
