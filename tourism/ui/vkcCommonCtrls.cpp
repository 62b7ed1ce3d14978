/*
 * Ties editors to a value inherited from a parent record, fills them with it, and gives them a
 * distinct look while they hold it. A container hooks one editor's change event and undoes the
 * hook and the look when destroyed; a manager owns the containers and finds them by editor. The
 * inheritance variants also keep a mask field in the dataset, in which a set bit means the
 * editor's field overrides the parent. A change sets the bit, and filling or restoring the
 * inherited value clears it.
 */
#include "tourism/ui/vkcCommonCtrls.h"

#include <QColor>

#include <algorithm>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcGridStyles.h"

// ---- the lookup edit container ----------------------------------------------------------------------

TvkcLookupEditContainer::TvkcLookupEditContainer(TgarCustomEdit* Edit, bool AutoFill, bool ApplyNow, const Variant& Value)
    : FEdit(Edit) {
  // The editor's own handler runs first; then the parent value's rules and the look.
  FPrevious = Edit->OnEditValueChanged;
  // The lambda captures this, so the container must stay at one address while hooked; the managers
  // hold it by unique_ptr. If filling raises the event again, the nested call finds the editor no
  // longer empty and does not refill it. The look comes last, as it depends on the value and mask
  // left by the steps before.
  Edit->OnEditValueChanged = [this](TgarCustomEdit* Sender) {
    if (!FillIfEmpty()) ValueChanged();
    if (FPrevious) FPrevious(Sender);
    UpdateStyle();
  };
  FLookupValue = Value;
  FAutoFill = AutoFill;
  if (ApplyNow && !VarSameValues(Edit->EditValue(), Value)) ApplyValue();
}

TvkcLookupEditContainer::~TvkcLookupEditContainer() {
  if (!FEdit) return;
  // Puts back the handler found at construction, so hooks on one editor have to be undone in
  // reverse order.
  FEdit->OnEditValueChanged = FPrevious;
  SetParentLook(false);
}

void TvkcLookupEditContainer::SetLookupValue(const Variant& Value, bool ApplyNow, bool AutoFill) {
  FLookupValue = Value;
  FAutoFill = AutoFill;
  if (ApplyNow && FEdit && !VarSameValues(FEdit->EditValue(), Value)) ApplyValue();
}

// True means the editor really holds the value afterwards; an exception or a value altered by the
// editor gives false. RestoreInherited and FillIfEmpty clear the override bit only on true.
bool TvkcLookupEditContainer::ApplyValue() {
  if (!FEdit) return false;
  try {
    FEdit->SetEditValueAsTyped(FLookupValue, true);
  } catch (const std::exception&) {
    return false;
  }
  return VarSameValues(FEdit->EditValue(), FLookupValue);
}

bool TvkcLookupEditContainer::FillIfEmpty() {
  if (!FAutoFill || !FEdit || !FEdit->CanModify()) return false;
  // An empty parent value is no use as a fill, so the editor is then left empty and the change is
  // handled as an ordinary one.
  if (!VarIsEmptyValue(FEdit->EditValue()) || VarIsEmptyValue(FLookupValue)) return false;
  return ApplyValue();
}

bool TvkcLookupEditContainer::IsParentValue() const { return FEdit && VarSameValues(FEdit->EditValue(), FLookupValue); }

void TvkcLookupEditContainer::UpdateStyle() { SetParentLook(IsParentValue()); }

void TvkcLookupEditContainer::SetParentLook(bool On) {
  // Font and palette are saved only on the switch from off to on. Without this test a second call
  // would save the parent look as the editor's own, and it could no longer be removed.
  if (!FEdit || On == FParentLook) return;
  QWidget* W = FEdit->InnerControl();
  if (On) {
    FOwnFont = W->font();
    FOwnPalette = W->palette();
    const TgarContentStyle& S = VkcStyles().srParentDefault;
    QPalette P = FOwnPalette;
    P.setColor(QPalette::Text, QColor::fromRgba(S.TextColor));
    W->setPalette(P);
    QFont F = FOwnFont;
    F.setItalic(S.Italic);
    F.setBold(S.Bold);
    W->setFont(F);
  } else {
    W->setPalette(FOwnPalette);
    W->setFont(FOwnFont);
  }
  FParentLook = On;
}

// ---- the lookup manager -----------------------------------------------------------------------------

TvkcLookupManager::~TvkcLookupManager() { FContainers.clear(); }

int TvkcLookupManager::IndexOfEdit(TgarCustomEdit* Edit) const {
  // The null test keeps a null argument from matching a container whose editor has gone.
  for (size_t I = 0; I < FContainers.size(); ++I)
    if (Edit && FContainers[I]->Edit() == Edit) return static_cast<int>(I);
  return -1;
}

// The purge shifts positions, so an index obtained from IndexOfEdit earlier must not be used after
// this call.
void TvkcLookupManager::Adopt(std::unique_ptr<TvkcLookupEditContainer> Container) {
  // Containers of editors that went away go with them.
  FContainers.erase(std::remove_if(FContainers.begin(), FContainers.end(), [](const auto& C) { return !C->Edit(); }),
                    FContainers.end());
  FContainers.push_back(std::move(Container));
}

void TvkcLookupManager::AddLookupEdit(TgarCustomEdit* Edit, const Variant& Value, bool ApplyNow, bool AutoFill) {
  if (!Edit) return;
  const int I = IndexOfEdit(Edit);
  // An editor already known keeps its container. A second one would hook on top of the first and
  // could save the parent look as the editor's own.
  if (I >= 0) FContainers[static_cast<size_t>(I)]->SetLookupValue(Value, ApplyNow, AutoFill);
  else Adopt(std::make_unique<TvkcLookupEditContainer>(Edit, AutoFill, ApplyNow, Value));
}

void TvkcLookupManager::RemoveEdit(TgarCustomEdit* Edit) {
  FContainers.erase(std::remove_if(FContainers.begin(), FContainers.end(), [Edit](const auto& C) { return C->Edit() == Edit; }),
                    FContainers.end());
}

void TvkcLookupManager::UpdateStyles() {
  for (auto& C : FContainers) C->UpdateStyle();
}

void TvkcLookupManager::Clear() { FContainers.clear(); }

// ---- inheritance ------------------------------------------------------------------------------------

TvkcInheritanceEditContainer::TvkcInheritanceEditContainer(TvkcInheritanceManager* Manager, bool AutoFill, bool ApplyNow,
                                                           const std::string& FieldName, int32_t Bit, const Variant& Value,
                                                           TgarCustomEdit* Edit)
    : TvkcLookupEditContainer(Edit, AutoFill, false, Value), FManager(Manager), FFieldName(FieldName), FBit(Bit) {
  // The base is given false for ApplyNow and the value is applied here, once the manager, field
  // name and bit are set, because a change event raised by it may need them.
  if (ApplyNow && !VarSameValues(Edit->EditValue(), Value)) ApplyValue();
}

void TvkcInheritanceEditContainer::SetInheritedValue(const Variant& Value, int32_t Bit, bool AutoFill, bool ApplyNow,
                                                     const std::string& FieldName) {
  // Bit and field name are replaced before the value is applied, so a change event raised by that
  // works with the new ones.
  FBit = Bit;
  FFieldName = FieldName;
  SetLookupValue(Value, ApplyNow, AutoFill);
}

bool TvkcInheritanceEditContainer::FillIfEmpty() {
  if (!TvkcLookupEditContainer::FillIfEmpty()) return false;
  // Cleared after the fill, because a change event raised by the fill may have set the bit through
  // ValueChanged.
  FManager->SetBit(FBit, false);
  return true;
}

void TvkcInheritanceEditContainer::ValueChanged() {
  // The index is -1 while the container is still being constructed, since Adopt runs later; a
  // first value applied then does not count as a user's change.
  const int I = FManager->IndexOfEdit(Edit());
  if (I >= 0) FManager->UpdateBitFromEdit(I);
}

bool TvkcInheritanceEditContainer::IsParentValue() const {
  // With a bit the mask decides, not the value: a field overridden with the same value as the
  // parent's does not get the parent look. A bit of -1 means there is none, and the values are
  // compared.
  return FBit != -1 ? !FManager->IsBitSet(FBit) : TvkcLookupEditContainer::IsParentValue();
}

TvkcInheritanceManager::TvkcInheritanceManager(TDataSet* DataSet, std::string MaskFieldName)
    : FDataSet(DataSet), FMaskFieldName(std::move(MaskFieldName)) {}

TvkcInheritanceManager::~TvkcInheritanceManager() { TvkcLookupManager::Clear(); }

// Container entries are cast to TvkcInheritanceEditContainer throughout this class, so editors
// must be registered here and not through AddLookupEdit.
void TvkcInheritanceManager::AddInheritedEdit(TgarCustomEdit* Edit, const Variant& InheritedValue, int32_t Bit,
                                              const std::string& FieldName, bool Force, bool AutoFill) {
  if (!Edit) return;
  const int I = IndexOfEdit(Edit);
  if (I >= 0)
    static_cast<TvkcInheritanceEditContainer*>(Container(I))->SetInheritedValue(InheritedValue, Bit, AutoFill, Force, FieldName);
  else
    Adopt(std::make_unique<TvkcInheritanceEditContainer>(this, AutoFill, Force, FieldName, Bit, InheritedValue, Edit));
  if (Force) SetBit(Bit, false);
}

bool TvkcInheritanceManager::IsBitSet(int32_t Bit) const {
  TField* Mask = FDataSet ? FDataSet->FindField(FMaskFieldName) : nullptr;
  // Without a mask field everything counts as overridden. Bit is a mask value and not a position:
  // with a mask of 5, Bit 4 is set and Bit 2 is not.
  if (!Mask) return true;
  const uint32_t Bits = Mask->IsNull() ? 0u : static_cast<uint32_t>(VarToIntDef(Mask->AsVariant(), 0));
  return (Bits & static_cast<uint32_t>(Bit)) != 0;
}

void TvkcInheritanceManager::SetBit(int32_t Bit, bool Value) {
  if (Bit == -1 || !FDataSet) return;
  const TDataSetState S = FDataSet->State();
  // The mask is part of the record, so it changes only while the record is being edited, inserted
  // or used as a search key.
  if (S != dsEdit && S != dsInsert && S != dsSetKey) return;
  if (IsBitSet(Bit) == Value) return;
  TField* Mask = FDataSet->FieldByName(FMaskFieldName);
  const uint32_t Bits = Mask->IsNull() ? 0u : static_cast<uint32_t>(VarToIntDef(Mask->AsVariant(), 0));
  // From a mask of 5, setting Bit 2 gives 7 and clearing Bit 4 gives 1.
  const uint32_t New = Value ? Bits | static_cast<uint32_t>(Bit) : Bits & ~static_cast<uint32_t>(Bit);
  Mask->SetAsInteger(static_cast<int32_t>(New));
}

void TvkcInheritanceManager::UpdateBitFromEdit(int Index) {
  auto* C = static_cast<TvkcInheritanceEditContainer*>(Container(Index));
  if (!C->Edit()) return;
  TField* F = FDataSet ? FDataSet->FindField(C->FieldName()) : nullptr;
  const bool Changed = C->Edit()->ModifiedAfterEnter() || C->Edit()->EditModified() ||
                       (F && !VarSameValues(F->Value(), F->OldValue()));
  // A change marks the field overridden; only a restore clears it.
  if (Changed) SetBit(C->Bit(), true);
}

void TvkcInheritanceManager::RestoreInherited(TgarCustomEdit* Edit) {
  const int I = IndexOfEdit(Edit);
  if (I < 0) return;
  auto* C = static_cast<TvkcInheritanceEditContainer*>(Container(I));
  // The value goes in first, as that may set the bit through the change event; the look comes
  // after the bit, which it is derived from. If the value was not accepted, the override stays
  // marked.
  if (C->ApplyValue() && C->Bit() != -1) {
    SetBit(C->Bit(), false);
    C->UpdateStyle();
  }
}

bool TvkcInheritanceManager::IsOverridden(TgarCustomEdit* Edit) const {
  const int I = IndexOfEdit(Edit);
  if (I < 0) return false;
  auto* C = static_cast<TvkcInheritanceEditContainer*>(Container(I));
  // Without a bit, any non-empty value counts as overridden, even one equal to the inherited
  // value.
  if (C->Bit() == -1) return !VarIsEmptyValue(Edit->EditValue());
  return IsBitSet(C->Bit());
}

void TvkcInheritanceManager::Clear() {
  TvkcLookupManager::Clear();
  // The mask is reset only for an existing record under edit; one being inserted keeps its bits.
  // The destructor calls the base Clear instead, so destroying the manager leaves the mask alone.
  if (FDataSet && FDataSet->State() == dsEdit)
    if (TField* Mask = FDataSet->FindField(FMaskFieldName)) Mask->SetAsInteger(0);
}
