// The rule of records an outside system owns (partners, juridical persons, banks): the card shows
// "Владельцем является внешний клиент" for them, keeps their code read-only, and lets the user
// change them only after a confirmation and only with the right to change such records. An owning
// document (a partner for its juridical persons) may bind the cards it opens: a new record then
// starts as externally owned when its owner is, and the owner hears of changes of the mark.
#pragma once

#include <functional>
#include <string>

#include "clientdata/pulDataFrame.h"
#include "runtime/Variant.h"

class TgarClientEditFrame;
class TgarCustomEdit;
class TgarDBCheckBox;

class TvkcExternalOwnedControlRule {
public:
  using TResetProc = std::function<void(bool Keep)>;
  // The owning document's callback: Bind asks it to link the record (after a save), Reset is the
  // rule's way back when the owner lets the record go.
  using TOwnerEvent = std::function<void(TgarClientEditFrame* Frame, TgarCustomEdit* CheckBox, Variant& OwnerId, bool Bind,
                                         const TResetProc& Reset)>;

  // ObjectKind: 1 partner, 2 juridical person, 3 bank.
  TvkcExternalOwnedControlRule(TgarClientEditFrame* Frame, TgarDBCheckBox* CheckBox, TgarCustomEdit* GuardedEdit,
                               int ObjectKind, bool AlwaysHideCheckBox = false);
  ~TvkcExternalOwnedControlRule();
  TvkcExternalOwnedControlRule(const TvkcExternalOwnedControlRule&) = delete;
  TvkcExternalOwnedControlRule& operator=(const TvkcExternalOwnedControlRule&) = delete;

  // Asks the rule when editing starts, for the identity text, after a save and at close (the
  // frame's earlier handlers of these events run first).
  void BindDataFrameEvents();

  // At open (IsNew false, OwnedValue the box's value, Remember for browse or new) and at a new
  // record (IsNew true, OwnedValue OwnerExternal, Remember true).
  void ApplyExternalOwned(bool IsNew, bool OwnedValue, bool Remember);
  // Whether editing may start in that state (a new record always may).
  bool CheckEditable(TpulDataFrameState EditState);
  std::string GetRecordText() const;
  void CheckValueChanged();
  void NotifyChange();
  void ResetOwner(bool Keep);

  int ObjectKind() const { return FObjectKind; }
  // The box's value: whether the record is marked externally owned.
  bool BoxChecked() const;

  bool OwnerExternal = false;
  bool SkipAmbiguityCheck = false;
  Variant OwnerId;
  TOwnerEvent OnOwner;
  std::function<void(bool Keep)> OnOwnerDetached;

  // Whether the user may change records an outside system owns (the reference book's
  // asoExternalOwnedModify by default).
  static std::function<bool()>& ModifyRightHook();

private:
  void UpdateControls(bool Owned, bool Remember);
  bool ConfirmModify();
  bool ConfirmAndLockEdit();
  void BoxEdited();
  bool IsNewRecord() const;

  TgarClientEditFrame* FFrame;
  TgarDBCheckBox* FCheckBox;
  TgarCustomEdit* FGuardedEdit;
  int FObjectKind;
  bool FAlwaysHideCheckBox;
  bool FCheckBoxFocused = false;
  bool FModifyConfirmed = false;
  Variant FCurrentValue, FPreviousValue;
  std::function<void(TgarCustomEdit*)> FPreviousBoxHandler;
};
