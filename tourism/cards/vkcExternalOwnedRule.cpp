/*
 * Guards a card's record that an outside system may own: it decides whether editing may start,
 * keeps the ownership box, its caption and the guarded code editor in step with the record, and
 * reports to an owning document. Data frame events drive it once BindDataFrameEvents has run, and
 * the box's own handler leads to BoxEdited. ApplyExternalOwned and UpdateControls carry a record
 * into the controls and, with Remember set, store the value that later changes are compared with.
 * The static methods serve the other end of OnOwner: the owner's list of open objects and their
 * unsaved links.
 */
#include "tourism/cards/vkcExternalOwnedRule.h"

#include "clientdata/DB.h"
#include "clientdata/pulDB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/edit/garClientEdFrame.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

constexpr const char* ForbiddenText =
    "Изменение документа сотрудникам компании туроператора запрещено. Владельцем документа является внешний клиент";
constexpr const char* ConfirmText = "Владельцем документа является внешний клиент. Вы действительно хотите изменить документ?";
constexpr const char* AmbiguousText = "Несколько ссылок на документ, нельзя однозначно определить владельца.";
constexpr const char* PendingLinksText = "Для привязки внешнего владельца необходимо сохранить ранее привязанные объекты.";
constexpr const char* SaveOwnerQuestion = "Для сохранения изменений необходимо сохранить договор с партнером. Продолжить?";
constexpr const char* OwnerNotSavedText = "Документ владельца не сохраняется.";

int IndexOfObject(const TvkcObjectOfExternalOwnerList& List, const TgarClientEditFrame* Frame) {
  for (size_t I = 0; I < List.size(); ++I)
    if (Frame && List[I].Frame == Frame) return int(I);
  return -1;
}

// A refused change of an object's box: the box shows its value before the change again.
void PutBoxBack(TgarCustomEdit* CheckBox) {
  if (CheckBox) CheckBox->SetEditValueAsTyped(Variant(!VarToBoolOrFalse(CheckBox->EditValue())), true);
}

using TState = TpulDataFrameState;

}  // namespace

// Returns a reference to one function shared by all rules, so assigning to it replaces the check
// for every card. By default a failure to ask for the right counts as not having it.
std::function<bool()>& TvkcExternalOwnedControlRule::ModifyRightHook() {
  static std::function<bool()> Hook = [] {
    try {
      return GetVkcReferenceBookData().IsGranted("asoExternalOwnedModify", spView);
    } catch (const std::exception&) {
      return false;
    }
  };
  return Hook;
}

TvkcExternalOwnedControlRule::TvkcExternalOwnedControlRule(TgarClientEditFrame* Frame, TgarDBCheckBox* CheckBox,
                                                           TgarCustomEdit* GuardedEdit, int ObjectKind, bool AlwaysHideCheckBox)
    : FFrame(Frame), FCheckBox(CheckBox), FGuardedEdit(GuardedEdit), FObjectKind(ObjectKind), FAlwaysHideCheckBox(AlwaysHideCheckBox) {
  FInitialCaption = FCheckBox->GetProperties()->Caption();
  FOwners = std::make_unique<TgarClientDataSet>();
  FOwners->SetProviderName("vkc_GetExternalOwnerPartner");
  if (TvkcCommonData* Common = vkcCommonData()) FOwners->SetChildConnection(&Common->ccCommon);
  FOwners->Params().CreateParam(ftInteger, "ObjectKind", ptInput).SetValue(Variant(ObjectKind));
  FOwners->Params().CreateParam(ftInteger, "Id", ptInput);
  // The earlier handler is kept for two uses: it runs ahead of the rule at each change, and the
  // destructor puts it back, since the lambda below holds this rule's pointer.
  FPreviousBoxHandler = FCheckBox->OnEditValueChanged;
  FCheckBox->OnEditValueChanged = [this](TgarCustomEdit* Sender) {
    if (FPreviousBoxHandler) FPreviousBoxHandler(Sender);
    if (EditedByUser(Sender)) BoxEdited();
  };
}

// The box outlives the rule (its frame frees the rule first): it gets its handler back.
TvkcExternalOwnedControlRule::~TvkcExternalOwnedControlRule() { FCheckBox->OnEditValueChanged = FPreviousBoxHandler; }

// Wraps the handlers the events hold at the moment of the call, so the frame must have set its own
// before. A second call would wrap the rule's own handlers and ask CheckEditable twice. The
// identity text handler alone is replaced, not wrapped.
void TvkcExternalOwnedControlRule::BindDataFrameEvents() {
  TpulCustomDataFrame* D = FFrame->DataFrame();
  auto OpenEditing = D->OnOpenEditing;
  D->OnOpenEditing = [this, OpenEditing](TpulCustomDataFrame* S, TState State, TDataSet* Data, bool& Allow) {
    if (OpenEditing) OpenEditing(S, State, Data, Allow);
    if (Allow) Allow = CheckEditable(State);
  };
  D->OnGetIdentityText = [this](TpulCustomDataFrame*, std::string& Text) { Text = GetRecordText(); };
  auto Applied = D->OnApplied;
  D->OnApplied = [this, Applied](TpulCustomDataFrame* S, TDataSet* Data) {
    if (Applied) Applied(S, Data);
    CheckValueChanged();
  };
  auto Close = D->OnClose;
  D->OnClose = [this, Close](TpulCustomDataFrame* S, TDataSet* Data, bool& Allow) {
    if (Close) Close(S, Data, Allow);
    if (Allow) NotifyChange();
  };
}

bool TvkcExternalOwnedControlRule::BoxChecked() const { return VarToBoolOrFalse(FCheckBox->EditValue()); }

bool TvkcExternalOwnedControlRule::IsNewRecord() const { return FFrame->DataFrame()->State() == TState::dsNew; }

void TvkcExternalOwnedControlRule::ApplyExternalOwned(bool IsNew, bool OwnedValue, bool Remember) {
  TDataSet* D = FFrame->DataSet();
  TField* F = D && D->Active() ? D->FindField("ExternalOwned") : nullptr;
  const bool Stored = F && !D->IsEmpty() && VarToBoolOrFalse(F->Value());
  if (FCheckBox->Focused()) {
    UpdateControls(Stored, Remember);
    return;
  }
  // Passing the box and a way back registers the card with its owner; HandleOwnedObjectEvent also
  // fills OwnerId through the reference.
  if (OnOwner) OnOwner(FFrame, FCheckBox, OwnerId, false, [this](bool Keep) { ResetOwner(Keep); });
  OwnerExternal = OwnedValue || OwnerExternal;
  if (IsNew) {
    if (F) F->SetValue(Variant(OwnerExternal));
    FCheckBox->setVisible(!FAlwaysHideCheckBox && (OwnerExternal || OnOwner));
  } else if (F && !F->IsNull()) {
    // A stored mark that is not null outweighs the owner's. With OwnerExternal false,
    // CheckEditable asks for confirmation when the box is ticked; left true, it would let the edit
    // start without asking.
    OwnerExternal = false;
  }
  UpdateControls(IsNew ? OwnerExternal : Stored, Remember);
}

void TvkcExternalOwnedControlRule::UpdateControls(bool Owned, bool Remember, bool NoReload) {
  FCheckBox->setVisible(!FAlwaysHideCheckBox && (Owned || OnOwner));
  // The code of an outside system's record is its key there: it stays as that system gave it.
  if (FGuardedEdit) SetEditorReadOnly(FGuardedEdit, !IsNewRecord() && BoxChecked());
  if (!FCheckBox->isHidden()) {
    // Read again for a record just read (for viewing or straight for editing) or saved.
    const TState State = FFrame->DataFrame()->State();
    // During editing the owners stay as last read unless Remember asks for them, and BoxEdited
    // forbids the reading outright, so a tick costs no request.
    if (!NoReload && (Remember || State == TState::dsBrowse || State == TState::dsApplied || State == TState::dsModifyPrepared))
      ReloadOwners();
    // The box names the owner it means (at an open the box may not show the record's value yet).
    const bool Checked = BoxChecked() || (Remember && Owned);
    const std::string Owner = Checked && FOwners->Active() ? OwnerName() : std::string();
    FCheckBox->GetProperties()->SetCaption(Owner.empty() ? FInitialCaption : FInitialCaption + "\r\n(" + Owner + ")");
  }
  // A remembered value moves the former one to FPreviousValue. An unowned record counts as
  // confirmed already, while an owned one has to be confirmed anew after each remembering.
  if (Remember) {
    FModifyConfirmed = !Owned;
    FPreviousValue = FCurrentValue;
    FCurrentValue = Variant(Owned);
  }
}

// A new record passes. A visible ticked box without the focus asks through ConfirmModify unless
// OwnerExternal is set. A focused box with a value means the edit starts from the box itself, so
// the guarded editor is locked or opened with the answer. An unowned record was remembered as
// confirmed, so ticking its box brings no question but still needs the right.
bool TvkcExternalOwnedControlRule::CheckEditable(TpulDataFrameState EditState) {
  if (EditState == TState::dsNew) return true;
  const bool Focused = FCheckBox->Focused();
  if (!FCheckBox->isHidden() && BoxChecked() && !Focused && !OwnerExternal) return ConfirmModify();
  if (Focused && !FCheckBox->EditValue().IsNull()) return ConfirmAndLockEdit();
  return true;
}

bool TvkcExternalOwnedControlRule::GetCachedCheck(TpulDataFrameState EditState) {
  if (!FCachedEditable) FCachedEditable = CheckEditable(EditState);
  return FCachedEditable;
}

// The right comes first, so a user without it sees the refusal and never the question. A yes is
// kept in FModifyConfirmed until the next remembered value; after a no the question returns next
// time.
bool TvkcExternalOwnedControlRule::ConfirmModify() {
  if (!ModifyRightHook() || !ModifyRightHook()()) {
    ShowWarning(ForbiddenText);
    return false;
  }
  if (!FModifyConfirmed) FModifyConfirmed = ConfirmWarning(ConfirmText);
  return FModifyConfirmed;
}

bool TvkcExternalOwnedControlRule::ConfirmAndLockEdit() {
  if (FCheckBox->isHidden()) return true;
  const bool Allowed = ConfirmModify();
  if (FGuardedEdit) SetEditorReadOnly(FGuardedEdit, !Allowed);
  return Allowed;
}

void TvkcExternalOwnedControlRule::BoxEdited() {
  const TState State = FFrame->DataFrame()->State();
  if (State != TState::dsEdit) return;
  if (!BoxChecked()) {
    // Clearing the mark hands the record over to the operator: only for those who may.
    if (ConfirmAndLockEdit())
      SkipAmbiguityCheck = true;
    else
      FCheckBox->SetEditValueAsTyped(Variant(true), true);
  } else if (!SkipAmbiguityCheck && HasAmbiguousOwner()) {
    // Whose record it is must be clear before it is marked an outside owner's.
    ShowWarning(AmbiguousText);
    FCheckBox->SetEditValueAsTyped(Variant(false), true);
  }
  // No way back and no Bind: HandleOwnedObjectEvent reads this as a changed box, not as a
  // registration or a save.
  if (OnOwner) OnOwner(FFrame, FCheckBox, OwnerId, false, nullptr);
  UpdateControls(VarToBoolOrFalse(FCurrentValue), false, true);
}

// Closes first, so a record without an Id (new or empty) ends with closed owners and not with
// those of the record before.
void TvkcExternalOwnedControlRule::ReloadOwners() {
  TDataSet* D = FFrame->DataSet();
  TField* Id = D && D->Active() && !D->IsEmpty() ? D->FindField("Id") : nullptr;
  FOwners->Close();
  if (!Id || Id->IsNull() || !FOwners->ChildConnection()) return;
  FOwners->Params().ParamByName("Id").SetValue(Id->Value());
  try {
    FOwners->Open();
  } catch (const std::exception&) {
    // Without the owners the box keeps its plain caption.
  }
}

std::string TvkcExternalOwnedControlRule::OwnerName() const {
  if (!FOwners->Active() || FOwners->IsEmpty()) return {};
  const bool Hotel = FOwners->FieldByName("ExternalOwnerKind")->AsInteger() == 1;
  TpulCustomClientDataSet* Lookup = FindVkcLookup(Hotel ? "cdsHotelLookup" : "cdsPartnerLookup");
  if (!Lookup) return {};
  return GetReferenceRecordDisplayName(*Lookup, FOwners->FieldByName("Id")->Value(), VkcCurrentLanguage(), true,
                                       Hotel ? "Name_multilanguage" : "Name", "ShortName", "ExternalOwned");
}

// With OwnerId 7, one row with Id 7 gives false, one row with Id 9 gives true, and two rows give
// true whatever their Ids. No rows, or owners that cannot be read, give false.
bool TvkcExternalOwnedControlRule::HasAmbiguousOwner() {
  ApplyExternalOwned(IsNewRecord(), false, false);
  // Owners never read (the box was hidden when the record was) are read now: unread is not unowned.
  if (!FOwners->Active()) ReloadOwners();
  if (!FOwners->Active()) return false;
  const int Rows = FOwners->RecordCount();
  if (Rows > 1) return true;
  if (Rows == 1) return !VarSameValues(FOwners->FieldByName("Id")->Value(), OwnerId);
  return false;
}

// ---- the owning document's side ---------------------------------------------------------------------

void TvkcExternalOwnedControlRule::HandleOwnedObjectEvent(TpulCustomDataFrame* OwnerDataFrame, TgarClientEditFrame* ObjectFrame,
                                                          Variant& OwnerId, const TBindProc& BindProc,
                                                          TvkcObjectOfExternalOwnerList& List, bool Bind, const TResetProc& Reset,
                                                          TgarCustomEdit* CheckBox) {
  TDataSet* Owner = OwnerDataFrame ? OwnerDataFrame->GetDataSet() : nullptr;
  TField* Id = Owner && Owner->Active() ? Owner->FindField("Id") : nullptr;
  // Set ahead of every branch, since the object's rule passes its own OwnerId by reference and
  // compares owners with it later. An owner whose data is closed gives null.
  OwnerId = Id ? Id->Value() : Variant::Null();
  const int Index = IndexOfObject(List, ObjectFrame);
  if (Reset) {
    if (CheckBox) {
      if (Index < 0) List.push_back({ObjectFrame, Reset, false});
    } else if (Index >= 0) {
      // The entry stays in the list with no frame: the indexes of the others do not shift, and
      // CheckPendingOwnerLinks passes over it.
      List[size_t(Index)].Frame = nullptr;
    }
    return;
  }
  if (!Bind) {
    // A refusal ends here with the box put back. CheckPendingOwnerLinks has already shown its
    // warning by the time it aborts.
    try {
      CheckPendingOwnerLinks(List, Index);
      if (BindProc) BindProc(ObjectFrame, Index, CheckBox && VarToBoolOrFalse(CheckBox->EditValue()));
    } catch (...) {
      PutBoxBack(CheckBox);
    }
    return;
  }
  // An object no longer listed (its owner closed meanwhile) has nothing to save.
  if (Index < 0 || !List[size_t(Index)].Modified) return;
  List[size_t(Index)].Modified = false;
  if (ObjectFrame && ObjectFrame->DataFrame()->State() == TState::dsNew) return;
  if (!ConfirmWarning(SaveOwnerQuestion)) {
    PutBoxBack(CheckBox);
    return;
  }
  bool Saved = false;
  try {
    // An abort during the save counts as a false result, and both end in the error below, which
    // carries the refusal to the caller with a text.
    Saved = OwnerDataFrame && OwnerDataFrame->Apply();
  } catch (const EAbort&) {
  }
  if (!Saved) throw EpulError(OwnerNotSavedText);
}

void TvkcExternalOwnedControlRule::UpdateOwnerLink(bool Applies, bool Bind, const Variant& ObjectValue, const Variant& OwnerValue,
                                                   const std::string& ObjectField, const std::string& OwnerField,
                                                   TvkcObjectOfExternalOwner& Entry, TpulCustomDataFrame* DetailFrame) {
  if (!Applies || !DetailFrame) return;
  TDataSet* D = DetailFrame->GetDataSet();
  if (!D) Abort();
  // Both fields are searched together, and the values must stand in the order of the names: owner
  // first, object second. Locate also leaves the detail on the found row, which Delete below works
  // on.
  const bool Found = D->Active() && D->Locate(OwnerField + ";" + ObjectField, VarArrayOf({OwnerValue, ObjectValue}), {});
  if (Bind) {
    if (Found) return;
    if (!DetailFrame->New()) Abort();
    D->FieldByName(OwnerField)->SetValue(OwnerValue);
    D->FieldByName(ObjectField)->SetValue(ObjectValue);
    if (!DetailFrame->Apply()) Abort();
  } else {
    if (!Found) return;
    if (!DetailFrame->Delete()) Abort();
  }
  // Reached only when a row was added or deleted; a link already as asked returns earlier and
  // leaves the mark alone. The mark then makes CheckPendingOwnerLinks hold back the other objects.
  Entry.Modified = true;
}

// With entry 0 modified, Index 2 warns and aborts while Index 0 passes. Index -1 excludes nothing,
// so an object not listed is held back by a pending link of any open one.
void TvkcExternalOwnedControlRule::CheckPendingOwnerLinks(const TvkcObjectOfExternalOwnerList& List, int Index) {
  for (size_t I = 0; I < List.size(); ++I)
    if (int(I) != Index && List[I].Frame && List[I].Modified) {
      ShowWarning(PendingLinksText);
      Abort();
    }
}

void TvkcExternalOwnedControlRule::ResetOwnedObjects(TvkcObjectOfExternalOwnerList& List) {
  // A reset may close frames that report back into the list: walk a copy.
  const TvkcObjectOfExternalOwnerList Objects = List;
  // Emptied before the resets: a frame that closes meanwhile looks itself up, gets -1 and changes
  // nothing.
  List.clear();
  for (const TvkcObjectOfExternalOwner& O : Objects)
    if (O.Frame && O.OnReset) O.OnReset(false);
}

void TvkcExternalOwnedControlRule::ClearOwnedObjectMarks(TvkcObjectOfExternalOwnerList& List) {
  for (TvkcObjectOfExternalOwner& O : List) O.Modified = false;
}

std::string TvkcExternalOwnedControlRule::GetRecordText() const {
  TDataSet* D = FFrame->DataSet();
  if (!D || !D->Active() || D->IsEmpty()) return {};
  TField* Name = D->FindField("Name");
  if (!Name) Name = D->FindField("Name_multilanguage");
  TField* Short = D->FindField("ShortName");
  TField* Owned = D->FindField("ExternalOwned");
  Variant NameText = Name ? Name->Value() : Variant::Null();
  // A plain name is the name in every language.
  if (Name && !dynamic_cast<TpulMultiLanguageField*>(Name) && !Name->IsNull()) {
    NameText = Variant::Null();
    SetMLText(NameText, VkcCurrentLanguage(), Utf8ToWide(Name->AsString()));
  }
  return GetDisplayNameText(NameText, Short ? Short->AsString() : std::string(),
                            VkcCurrentLanguage(), Owned && VarToBoolOrFalse(Owned->Value()), true);
}

void TvkcExternalOwnedControlRule::CheckValueChanged() {
  if (!OnOwner) return;
  const bool Changed = FPreviousValue.IsEmpty() ? VarToBoolOrFalse(FCurrentValue) != BoxChecked()
                                                : VarToBoolOrFalse(FPreviousValue) != BoxChecked();
  if (!Changed) return;
  OnOwner(FFrame, FCheckBox, OwnerId, true, nullptr);
  PostponeCall(FFrame, [this] { ApplyExternalOwned(false, false, true); }, this);
}

void TvkcExternalOwnedControlRule::NotifyChange() {
  if (OnOwner) OnOwner(FFrame, nullptr, OwnerId, false, [this](bool Keep) { ResetOwner(Keep); });
}

// Lets the owner go unless Keep is set. OnOwner is dropped first, or ApplyExternalOwned at the end
// would register the card with the same owner again. A tick that the remembered value does not
// bear out is taken back.
void TvkcExternalOwnedControlRule::ResetOwner(bool Keep) {
  if (!Keep) OnOwner = nullptr;
  if (!VarToBoolOrFalse(FCurrentValue) && BoxChecked()) FCheckBox->SetEditValueAsTyped(FCurrentValue, true);
  if (!Keep && OnOwnerDetached) OnOwnerDetached(false);
  ApplyExternalOwned(false, VarToBoolOrFalse(FCurrentValue), false);
}
