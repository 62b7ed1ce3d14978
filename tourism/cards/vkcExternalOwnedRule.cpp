#include "tourism/cards/vkcExternalOwnedRule.h"

#include "clientdata/DB.h"
#include "clientdata/pulDB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/edit/garClientEdFrame.h"
#include "framework/garAppFramework.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

constexpr const char* ForbiddenText =
    "Изменение документа сотрудникам компании туроператора запрещено. Владельцем документа является внешний клиент";
constexpr const char* ConfirmText = "Владельцем документа является внешний клиент. Вы действительно хотите изменить документ?";

using TState = TpulDataFrameState;

}  // namespace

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
  FPreviousBoxHandler = FCheckBox->OnEditValueChanged;
  FCheckBox->OnEditValueChanged = [this](TgarCustomEdit* Sender) {
    if (FPreviousBoxHandler) FPreviousBoxHandler(Sender);
    if (EditedByUser(Sender)) BoxEdited();
  };
}

// The box outlives the rule (its frame frees the rule first): it gets its handler back.
TvkcExternalOwnedControlRule::~TvkcExternalOwnedControlRule() { FCheckBox->OnEditValueChanged = FPreviousBoxHandler; }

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
  if (OnOwner) OnOwner(FFrame, FCheckBox, OwnerId, false, [this](bool Keep) { ResetOwner(Keep); });
  OwnerExternal = OwnedValue || OwnerExternal;
  if (IsNew) {
    if (F) F->SetValue(Variant(OwnerExternal));
    FCheckBox->setVisible(!FAlwaysHideCheckBox && (OwnerExternal || OnOwner));
  } else if (F && !F->IsNull()) {
    OwnerExternal = false;
  }
  UpdateControls(IsNew ? OwnerExternal : Stored, Remember);
}

void TvkcExternalOwnedControlRule::UpdateControls(bool Owned, bool Remember) {
  FCheckBox->setVisible(!FAlwaysHideCheckBox && (Owned || OnOwner));
  // The code of an outside system's record is its key there: it stays as that system gave it.
  if (FGuardedEdit) SetEditorReadOnly(FGuardedEdit, !IsNewRecord() && BoxChecked());
  if (Remember) {
    FModifyConfirmed = !Owned;
    FPreviousValue = FCurrentValue;
    FCurrentValue = Variant(Owned);
  }
}

bool TvkcExternalOwnedControlRule::CheckEditable(TpulDataFrameState EditState) {
  if (EditState == TState::dsNew) return true;
  const bool Focused = FCheckBox->Focused();
  if (!FCheckBox->isHidden() && BoxChecked() && !Focused && !OwnerExternal) return ConfirmModify();
  if (Focused && !FCheckBox->EditValue().IsNull()) return ConfirmAndLockEdit();
  return true;
}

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
  }
  if (OnOwner) OnOwner(FFrame, FCheckBox, OwnerId, false, nullptr);
  UpdateControls(VarToBoolOrFalse(FCurrentValue), false);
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

void TvkcExternalOwnedControlRule::ResetOwner(bool Keep) {
  if (!Keep) OnOwner = nullptr;
  if (!VarToBoolOrFalse(FCurrentValue) && BoxChecked()) FCheckBox->SetEditValueAsTyped(FCurrentValue, true);
  if (!Keep && OnOwnerDetached) OnOwnerDetached(false);
  ApplyExternalOwned(false, VarToBoolOrFalse(FCurrentValue), false);
}
