// The data frame: the non-visual controller that binds one dataset to one view or editor.
// Every view and editor opens, edits, copies, deletes, applies and cancels its data through
// a frame, so that the same rules hold everywhere. Frames form a tree: a frame has a master
// and detail frames, may be linked to another frame (whose data it shows through a second
// cursor) and may have a template whose handlers run before its own.
//
//   frame.Open();  if (frame.Edit()) { ...; frame.Apply(); }   // False: refused, not an error
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "runtime/pulLists.h"

class TpulCustomDataFrame;

// Makes a frame of a given class (what the frame classes of the streaming system are here).
using TpulDataFrameClass = std::function<std::unique_ptr<TpulCustomDataFrame>()>;

// Frame states; the ordinals matter (ranges are tested on them).
enum class TpulDataFrameState : uint8_t {
  dsInactive, dsBrowse, dsEdit, dsNew, dsCopy, dsDelete, dsRefreshing, dsCopying,
  dsModifyPrepared, dsApplied, dsDeleted, dsDeletedByOther, dsClosing
};

enum class TpulDataFrameAction : uint8_t { daView, daEdit, daNew, daCopy, daDelete };
// A set of actions in one byte: bit n = action n.
using TpulDataFrameActions = uint8_t;
constexpr TpulDataFrameActions ActionBit(TpulDataFrameAction A) { return TpulDataFrameActions(1u << uint8_t(A)); }
constexpr TpulDataFrameActions DefaultAllowedActions = 23;  // view, edit, new, delete

// The data source of a frame: a data source that knows its frame.
class TpulFrameDataSource : public TDataSource {
public:
  explicit TpulFrameDataSource(TpulCustomDataFrame* Frame) : FParentFrame(Frame) {}
  TpulCustomDataFrame* ParentFrame() const { return FParentFrame; }

private:
  TpulCustomDataFrame* FParentFrame;
};

// Positions of a tree of frames, saved around a reopen or an update.
struct TpulFrameTreeState {
  bool ByKey = true;
  std::vector<std::pair<TpulCustomDataFrame*, Variant>> Pairs;  // post-order
  std::unique_ptr<TpulObject> Extra;
};

// What SaveFrameStateForUpdate keeps for RestoreFrameStateAfterUpdate.
struct TpulUpdateDataSetSavedData {
  Variant EditedIdentity;
  TpulCustomDataFrame* Owner = nullptr;
  std::unique_ptr<TpulFrameTreeState> TreeState;
};

// Raises Exception "<frame prefix>: <message>" (the bare message without a frame).
[[noreturn]] void RaiseDataFrameError(const std::string& Message, const TpulCustomDataFrame* Frame);
std::string GetDataFrameErrorPrefix(const TpulCustomDataFrame* Frame);
bool IsDataFrameEditing(const TpulCustomDataFrame* Frame);

class TpulCustomDataFrame {
public:
  using TState = TpulDataFrameState;
  using TAction = TpulDataFrameAction;

  TpulCustomDataFrame();
  virtual ~TpulCustomDataFrame();
  TpulCustomDataFrame(const TpulCustomDataFrame&) = delete;
  TpulCustomDataFrame& operator=(const TpulCustomDataFrame&) = delete;

  // Identity of the component.
  const std::string& Name() const { return FName; }
  void SetName(const std::string& V);
  virtual std::string ClassName() const { return "TpulCustomDataFrame"; }
  // Set while the frame is edited in the form designer (component names then follow the frame's).
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool V) { FDesigning = V; }
  // The class name of the form or frame that owns this frame (for error prefixes).
  const std::string& OwnerClassName() const { return FOwnerClassName; }
  void SetOwnerClassName(const std::string& V) { FOwnerClassName = V; }

  // Set while the frame is read from its form resource: the settings given there are noted
  // (bit 0 caption, bit 1 allowed actions; frames of the framework add their own) and are not
  // replaced by those a template, link or document brings, unless forced.
  bool Loading() const { return FLoading; }
  void SetLoading(bool V) { FLoading = V; }
  uint32_t SetWhileLoading() const { return FSetWhileLoading; }
  void MarkSetWhileLoading(uint32_t Bits) { FSetWhileLoading |= Bits; }
  // Takes the settings of the linked frame or template again (a frame with a master has none
  // of its own).
  void ReloadLinkSettings();

  // Settings.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V);
  TpulDataFrameActions AllowedActions() const { return FAllowedActions; }
  void SetAllowedActions(TpulDataFrameActions V);
  const std::string& IdentityFieldName() const { return FIdentityFieldName; }
  void SetIdentityFieldName(const std::string& V) { FIdentityFieldName = V; }
  const std::string& DesignLink() const { return FDesignLink; }
  void SetDesignLink(const std::string& V);
  static void CheckDesignLinkFormat(const std::string& Text, const TpulCustomDataFrame* Frame);

  // State.
  TState State() const { return FState; }
  bool GetActive() const { return FState != TState::dsInactive; }
  void SetActive(bool V);
  bool IsEditing() const;
  void SetState(TState State, bool Recursive);
  void NotifyStateChanged() { CallOnChangeState(); }
  void CheckActive() const;
  void CheckEditing() const;
  void CheckEditingOrPrepared() const;
  void CheckNotEditing() const;

  // Actions (a False result is a refusal, not an error).
  bool Open();
  bool Close();
  bool Edit();
  bool New();
  bool Copy();
  bool Delete();
  bool Apply();
  void Cancel();
  bool Refresh();
  bool Validate();
  bool CheckBrowseMode();
  bool IsActionAllowed(TAction Action);
  TpulDataFrameActions GetEffectiveAllowedActions();

  // Dataset and data source.
  TDataSet* GetDataSet();
  TDataSet* DataSetIfAny() const { return FDataSet; }
  void SetDataSet(TDataSet* DataSet, bool Owns);
  void SetDataSet(std::unique_ptr<TDataSet> DataSet);
  TpulFrameDataSource* GetDataSource();
  virtual bool IsModified();
  bool IsTreeModified();
  void UpdateFrameRecords();
  void BeginInternalChange() { ++FInternalChange; }
  void EndInternalChange() { --FInternalChange; }
  // Runs Work as an internal change; the change ends however Work ends.
  template <typename F>
  void InternalChange(F&& Work) {
    BeginInternalChange();
    try {
      Work();
    } catch (...) {
      EndInternalChange();
      throw;
    }
    EndInternalChange();
  }
  bool IsInternalChange() const;

  // The tree.
  TpulCustomDataFrame* DirectMaster() const { return FMaster; }
  TpulCustomDataFrame* GetMasterFrame() const;
  TpulCustomDataFrame* GetRootFrame() const;
  bool IsRootFrame() const { return !FLinkedFrame && !FMaster; }
  // Detail frames are owned by their master.
  TpulCustomDataFrame* AddDetailFrame(std::unique_ptr<TpulCustomDataFrame> Frame);
  std::unique_ptr<TpulCustomDataFrame> RemoveDetailFrame(TpulCustomDataFrame* Frame);
  int GetDetailFrameCount() const { return int(FDetails.size()); }
  TpulCustomDataFrame* GetDetailFrame(int Index) const;
  int GetLinkingFrameCount() const { return int(FLinking.size()); }
  TpulCustomDataFrame* GetLinkingFrame(int Index) const;
  TpulCustomDataFrame* LinkedFrame() const { return FLinkedFrame; }
  void SetLinkedFrame(TpulCustomDataFrame* Frame);
  TpulCustomDataFrame* GetLinkRoot() const;
  bool IsInLinkedBranch() const;
  static bool IsSameOrDirectlyLinked(const TpulCustomDataFrame* A, const TpulCustomDataFrame* B);
  static bool IsInBranchOf(const TpulCustomDataFrame* Frame, const TpulCustomDataFrame* Sought,
                           bool StartAtMaster, bool Exact);
  TpulCustomDataFrame* Template() const { return FTemplate; }
  void SetTemplate(TpulCustomDataFrame* Template);
  virtual void ApplyTemplate(bool Force);
  virtual void AssignSettingsFrom(TpulCustomDataFrame* Frame, bool Force);
  virtual bool MatchesFrame(const TpulCustomDataFrame* /*Frame*/) const { return false; }
  // The class of the detail frames AssignChildFrame creates (none in the base: such a frame
  // cannot take over another's detail structure).
  virtual TpulDataFrameClass GetChildFrameClass() const { return nullptr; }
  // Makes the detail structure a copy of Frame's, in the same order: surplus detail frames go,
  // missing ones are created, matching ones take Frame's structure in turn.
  virtual void AssignChildFrame(TpulCustomDataFrame* Frame);
  // The highest index in List whose frame matches Frame, -1 when none.
  static int IndexOfMatchingFrame(const std::vector<TpulCustomDataFrame*>& List, const TpulCustomDataFrame* Frame);
  // A link's settings, with the linked frame's detail structure when WithStructure.
  void ApplyLink(bool Force, bool WithStructure);
  // The detail frame below Master's linked frame (or its counterpart) that matches this one.
  TpulCustomDataFrame* GetLinkCounterpart() const;
  // The frame whose settings this frame takes over: its linked frame, else its counterpart.
  TpulCustomDataFrame* GetSettingsFrame() const { return FLinkedFrame ? FLinkedFrame : GetLinkCounterpart(); }
  // What a form resource keeps: the settings that differ from the frame they come from, and
  // the references (bit 0 the template, bit 1 the linked frame) that must be resolved.
  virtual bool IsCaptionStored() const;
  virtual bool IsAllowedActionsStored() const;
  virtual uint32_t GetStoredReferences() const;

  // Positions and identity.
  void GetIdentityFieldNames(std::string& Names);
  static void GetFrameIdentityValue(TpulCustomDataFrame* Frame, Variant& Value);
  static bool IsCurrentIdentity(TpulCustomDataFrame* Frame, const Variant& Value);
  static bool LocateFrameIdentity(TpulCustomDataFrame* Frame, const Variant& Value);
  virtual bool LocateIdentity(const Variant& Value) { return LocateFrameIdentity(this, Value); }
  static bool GoToRecordNumber(TpulCustomDataFrame* Frame, int Number);
  void GetIdentityText(std::string& Text);
  static std::unique_ptr<TpulFrameTreeState> SaveFrameTreeState(TpulCustomDataFrame* Frame, bool ByKey);
  static void RestoreFrameTreeState(TpulCustomDataFrame* Frame, TpulFrameTreeState& List);
  virtual std::unique_ptr<TpulFrameTreeState> BeginRefresh();
  virtual void EndRefresh(std::unique_ptr<TpulFrameTreeState>& List);
  static std::unique_ptr<TpulUpdateDataSetSavedData> SaveFrameStateForUpdate(TpulCustomDataFrame* Frame);
  static void RestoreFrameStateAfterUpdate(TpulCustomDataFrame* Frame,
                                           std::unique_ptr<TpulUpdateDataSetSavedData>& Saved);

  // Registries (a key identifies the registering object for the removal).
  using TNotifyHandler = std::function<void(TpulCustomDataFrame* Sender)>;
  using TValidateHandler = std::function<void(TpulCustomDataFrame* Sender, TDataSet* DataSet, bool& Valid)>;
  void AddChangeHandler(const void* Key, TNotifyHandler Handler);
  void RemoveChangeHandler(const void* Key);
  void NotifyFrameChanged();
  void BeginUpdateActions() { ++FUpdateLock; }
  void EndUpdateActions(bool Flush);
  void AddValidateHandler(const void* Key, TValidateHandler Handler);
  void RemoveValidateHandler(const void* Key);
  void RunValidateHandlers(bool& Valid);
  void AddBeforeRefreshHandler(const void* Key, TNotifyHandler Handler);
  void AddAfterRefreshHandler(const void* Key, TNotifyHandler Handler);
  void RemoveBeforeRefreshHandler(const void* Key);
  void RemoveAfterRefreshHandler(const void* Key);
  void NotifyBeforeRefresh();
  void NotifyAfterRefresh();

  // Controls and data events through the tree.
  static void DisableFrameControls(TpulCustomDataFrame* Frame);
  void EnableFrameControls();
  static void EnableFrameControlsAndNotify(TpulCustomDataFrame* Frame, int Event = 255);
  bool ControlsDisabled() const { return FDataSet && FDataSet->ControlsDisabled(); }
  void SendDataEvent(TDataEvent Event, TField* Field);
  virtual void NotifyDataChanged() { SendDataEvent(deDataSetChange, nullptr); }
  virtual bool AcceptsDataEvent(int /*Event*/) { return true; }
  void SetFrameDataSourcesEnabled(bool Enabled);
  void FirstRecords(bool SkipSelf);

  // Links to another frame's data (hooks of the frames with a second cursor).
  virtual void OpenLink() {}
  virtual void CloseLink() {}
  virtual bool IsLinkValid() { return true; }
  virtual bool IsValidLinkedFrame(TpulCustomDataFrame* /*Frame*/) { return true; }
  static void CloseFrameLinks(TpulCustomDataFrame* Frame);
  static void RefreshLinks(TpulCustomDataFrame* Frame, bool Recursive);

  // Parameters (hooks).
  virtual void GetParamValue(const std::string& /*Name*/, Variant& Value) { Value = Variant(); }
  virtual void SetParamValue(const std::string& /*Name*/, const Variant& /*Value*/) {}
  virtual void ChangeParamValue(const std::string& Name, const Variant& Value) { SetParamValue(Name, Value); }
  virtual void InitParamValue(const std::string& /*Names*/, const Variant& /*Values*/) {}

  virtual bool DoApply() { return true; }
  virtual void GetChangeCount(int& Count) { Count = 0; }
  virtual void SaveDataToStream(std::ostream& Stream);
  // SaveDataToStream into a file made anew (or emptied); the file is closed also after an error.
  void SaveDataToFile(const std::string& FileName);

  // Events (the template's handler runs first, with this frame as Sender).
  std::function<void(TpulCustomDataFrame* Sender, TState IntendedState, TDataSet* DataSet)> OnOpen;
  std::function<void(TpulCustomDataFrame* Sender, TDataSet* DataSet, bool& Allow)> OnClose, OnApply, OnDelete;
  std::function<void(TpulCustomDataFrame* Sender, TState EditState, TDataSet* DataSet, bool& Allow)> OnOpenEditing;
  std::function<void(TpulCustomDataFrame* Sender, TDataSet* DataSet)> OnEdit, OnNew, OnGetCopy, OnCopy,
      OnCancel, OnApplied, OnDeleted, OnRecordDiscarded;
  std::function<void(TpulCustomDataFrame* Sender, TDataSet* DataSet, bool& Valid)> OnValidate;
  std::function<void(TpulCustomDataFrame* Sender, TState State, TDataSet* DataSet)> OnChangeState;
  std::function<void(TpulCustomDataFrame* Sender, TDataSet* DataSet, TpulDataFrameActions& Actions)> OnGetAllowedActions;
  std::function<void(TpulCustomDataFrame* Sender, TAction Action, TDataSet* DataSet, bool& Allow)> OnCheckAction, OnDenyAction;
  std::function<void(TpulCustomDataFrame* Sender, std::string& IdentityText)> OnGetIdentityText;

protected:
  // What subclasses supply.
  virtual std::unique_ptr<TDataSet> CreateDataSet() = 0;
  // After the frame's name changed (OldName: the name it had).
  virtual void NameChanged(const std::string& /*OldName*/) {}
  virtual void InitializeDataSet(TDataSet* /*DataSet*/) {}
  virtual bool CanOpen() { return true; }
  virtual bool OpenDataSet(TState IntendedState, bool Reopen);
  virtual void CloseDataSet();
  virtual void DoEdit();
  virtual void DoNew();
  virtual void DoCopy();
  virtual void DoCancel();
  virtual void DoPost();
  virtual bool DoDelete();
  virtual bool DoOpenEditing(TState State, bool WasActive);
  virtual void CancelAction(TState IntendedState);
  virtual void SaveFrameState(bool /*ByKey*/, Variant& /*Value*/, std::unique_ptr<TpulObject>& /*Extra*/) {}
  virtual void BeforeRestoreFrameState(bool /*ByKey*/, Variant& /*Value*/, TpulObject* /*Extra*/) {}
  virtual void RestoreFrameState(bool /*ByKey*/, const Variant& /*Value*/, TpulObject* /*Extra*/) {}
  virtual void DoGetAllowedActions(TpulDataFrameActions& Actions);
  virtual bool DoCheckAction(TAction Action);
  virtual bool DoDenyAction(TAction Action);

  // Event dispatchers.
  virtual void CallOnOpen(TState State);
  virtual bool CallOnClose();
  virtual bool CallOnOpenEditing(TState State);
  virtual void CallOnEdit();
  virtual void CallOnNew();
  virtual void CallOnGetCopy();
  virtual void CallOnCopy();
  virtual void CallOnCancel();
  virtual bool CallOnApply();
  virtual void CallOnApplied();
  virtual bool CallOnDelete();
  virtual void CallOnDeleted();
  virtual bool CallOnValidate();
  virtual void CallOnChangeState();
  virtual void CallOnRecordDiscarded();

  // The tree operations.
  bool OpenFrame(TState IntendedState, bool Reopen);
  bool OpenFrameTree(TState IntendedState, bool Reopen);
  void NotifyOpen(TState State);
  bool PrepareEditing(TState IntendedState);
  void EditMasterChain();
  void CancelTree();
  bool ApplyTree();
  void CloseTree();
  void NotifyRecordDiscarded();
  bool Destroying() const { return FDestroying; }
  // Fires the open notification a new or copied record deferred until it exists.
  void FlushOpenNotification(TState IntendedState);

private:
  TState GetBranchState(TState IntendedState, const TpulCustomDataFrame* Acting) const;
  bool PrepareFrameTree(TState IntendedState, TpulCustomDataFrame* Acting, TpulFrameTreeState* List);
  void NotifyOpenTree(TState IntendedState, TpulCustomDataFrame* Acting);
  void EditRecord();
  void NewRecord();
  void CopyRecord();
  bool DeleteRecord();
  void CancelRecord();
  void PostAndFinish();
  bool CanCloseTree();
  void CancelTreeForClose(bool CancelRecords);
  void CloseFrame();
  void SaveFrameStates(std::vector<std::pair<TpulCustomDataFrame*, TState>>& List);
  static void RestoreFrameStates(std::vector<std::pair<TpulCustomDataFrame*, TState>>& List);
  static void SaveTree(TpulCustomDataFrame* Frame, TpulFrameTreeState& List);
  bool AnyMasterDeletedByOther() const;
  void ReleaseDataSet();

  std::string FName, FOwnerClassName, FCaption, FDesignLink, FIdentityFieldName;
  TpulCustomDataFrame* FMaster = nullptr;
  TpulCustomDataFrame* FTemplate = nullptr;
  std::vector<TpulCustomDataFrame*> FTemplateUsers;
  std::vector<std::unique_ptr<TpulCustomDataFrame>> FDetails;
  TDataSet* FDataSet = nullptr;
  std::unique_ptr<TDataSet> FOwnedDataSet;
  std::unique_ptr<TpulFrameDataSource> FDataSource;
  TState FState = TState::dsInactive;
  TpulDataFrameActions FAllowedActions = DefaultAllowedActions;
  TpulCustomDataFrame* FLinkedFrame = nullptr;
  std::vector<TpulCustomDataFrame*> FLinking;
  bool FOpenNotificationPending = false;
  int32_t FInternalChange = 0;
  bool FChangePending = false;
  std::vector<std::pair<const void*, TNotifyHandler>> FChangeHandlers, FBeforeRefresh, FAfterRefresh;
  std::vector<std::pair<const void*, TValidateHandler>> FValidateHandlers;
  int32_t FUpdateLock = 0;
  bool FClosingCancel = false;
  bool FOpening = false;
  bool FDestroying = false;
  bool FLoading = false;
  bool FDesigning = false;
  uint32_t FSetWhileLoading = 0;
  TBookmark FCopyBookmark;
};
