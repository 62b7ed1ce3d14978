// The rule of records an outside system owns (partners, juridical persons, banks): the card shows
// "Владельцем является внешний клиент" for them, keeps their code read-only, and lets the user
// change them only after a confirmation and only with the right to change such records. An owning
// document (a partner for its juridical persons) may bind the cards it opens: a new record then
// starts as externally owned when its owner is, and the owner hears of changes of the mark.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDataFrame.h"
#include "runtime/Variant.h"

class TgarClientDataSet;
class TgarClientEditFrame;
class TgarCustomEdit;
class TgarDBCheckBox;
class TpulCustomDataFrame;
struct TvkcObjectOfExternalOwner;
using TvkcObjectOfExternalOwnerList = std::vector<TvkcObjectOfExternalOwner>;

class TvkcExternalOwnedControlRule {
public:
  using TResetProc = std::function<void(bool Keep)>;
  // The owning document's callback: Bind asks it to link the record (after a save), Reset is the
  // rule's way back when the owner lets the record go.
  using TOwnerEvent = std::function<void(TgarClientEditFrame* Frame, TgarCustomEdit* CheckBox, Variant& OwnerId, bool Bind,
                                         const TResetProc& Reset)>;

  // The owning document's handler of what an object reports: the object frame, its index in the
  // owner's list (-1: not listed) and whether its box is ticked now.
  using TBindProc = std::function<void(TgarClientEditFrame* ObjectFrame, int Index, bool Checked)>;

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
  // CheckEditable asked once per editing: a yes is remembered until ResetCheck (after a save or at
  // close), a no is asked again next time.
  bool GetCachedCheck(TpulDataFrameState EditState);
  void ResetCheck() { FCachedEditable = false; }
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

  // The outside owners of the record as last read (Id, ExternalOwnerKind: 1 a hotel, else a partner).
  TgarClientDataSet& Owners() const { return *FOwners; }
  // Whether the record has several outside owners, or one other than OwnerId (read again first).
  bool HasAmbiguousOwner();

  // ---- the owning document's side -----------------------------------------------------------------
  // The body of an owner's OnOwner: OwnerId becomes the owner's Id. An object registering (Reset and
  // CheckBox given) is listed once; one closing (Reset, no box) loses its frame; a changed box (no
  // Reset, not Bind) is checked against the other objects' unsaved links and handed to BindProc; a
  // saved object (Bind) whose link changed asks to save the owner and saves it. A refusal puts the
  // box back.
  static void HandleOwnedObjectEvent(TpulCustomDataFrame* OwnerDataFrame, TgarClientEditFrame* ObjectFrame, Variant& OwnerId,
                                     const TBindProc& BindProc, TvkcObjectOfExternalOwnerList& List, bool Bind,
                                     const TResetProc& Reset, TgarCustomEdit* CheckBox);
  // Adds (Bind) or removes the owner's link row (OwnerField, ObjectField = OwnerValue, ObjectValue)
  // in the detail frame when Applies; a done change marks the entry. A failure aborts.
  static void UpdateOwnerLink(bool Applies, bool Bind, const Variant& ObjectValue, const Variant& OwnerValue,
                              const std::string& ObjectField, const std::string& OwnerField, TvkcObjectOfExternalOwner& Entry,
                              TpulCustomDataFrame* DetailFrame);
  // Warns and aborts while an object other than Index has a link not saved yet.
  static void CheckPendingOwnerLinks(const TvkcObjectOfExternalOwnerList& List, int Index);
  // The owner closes: every object still open is let go, and the list emptied.
  static void ResetOwnedObjects(TvkcObjectOfExternalOwnerList& List);
  // The owner was saved: no link is pending.
  static void ClearOwnedObjectMarks(TvkcObjectOfExternalOwnerList& List);

private:
  void UpdateControls(bool Owned, bool Remember, bool NoReload = false);
  void ReloadOwners();
  std::string OwnerName() const;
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
  bool FCachedEditable = false;
  Variant FCurrentValue, FPreviousValue;
  std::function<void(TgarCustomEdit*)> FPreviousBoxHandler;
  std::string FInitialCaption;
  std::unique_ptr<TgarClientDataSet> FOwners;
};

// An object an owning document bound (a juridical person's card of a partner's card): its frame
// (nullptr once it closed), its way back, and whether its link to the owner changed unsaved.
struct TvkcObjectOfExternalOwner {
  TgarClientEditFrame* Frame = nullptr;
  TvkcExternalOwnedControlRule::TResetProc OnReset;
  bool Modified = false;
};
