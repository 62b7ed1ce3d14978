// The framework's client datasets: every provider call carries the session's link data in a
// named-value OwnerData, update errors of the server become one exception, and a save in one
// window re-reads the changed records in every other open dataset with the same refresh tag.
// Frame datasets add the document protocol: locks, identity, apply tags, generated numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/garAutoRefresh.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulLocalDB.h"
#include "connection/rotInterchange.h"
#include "protocol/protNewKeys.h"

// ---- OwnerData named values ---------------------------------------------------------------------
inline const std::string odkDesignTime = "{E912BC78-8BAE-44F5-8F0C-31614B4C2134}";
inline const std::string odkLinkData = "{EDF00376-6C72-4A66-B635-AD866FE75680}";
inline const std::string odkNoReplica = "{7BCB7727-708C-40ED-B433-AE2FAA5C4D60}";
inline const std::string odkInnerOwnerData = "{A9DC5080-41F6-4023-A212-28365D7FB978}";
inline const std::string odkConfirmRequest = "{57D10503-252E-44FC-AF28-84BFFF8B6A1A}";
inline const std::string odkTableName = "{3E5EC9B8-43A9-4249-92BD-C98287E7C709}";
inline const std::string odkRowParams = "{AF92F60C-71F1-41B8-9BCE-FF3210B66AEA}";
inline const std::string odkUpdateErrors = "{4673FF70-DF68-4C90-A30A-119623C13046}";
inline const std::string odkErrorCode = "{7AAD1747-C235-416C-9D4B-98F845265D98}";
inline const std::string odkApplyParams = "{49E93763-76D1-4F9B-916A-443A35B1408F}";
inline const std::string odkLockRequest = "{9C6ADC0F-5333-4991-AF38-105D19D3DE96}";
inline const std::string odkLockRelease = "{1C28CF64-313C-438D-A056-B4326C7773BB}";
inline const std::string odkBlockedInfo = "{0DFB9CDD-9FF1-435A-95A0-FD8A0BF8106D}";
inline const std::string odkDataSetId = "{F365C96E-E21F-44E8-BA7C-A2FE04036970}";
inline const std::string odkGeneratedNumbers = "{9D1D83A8-8A30-4EE4-AD5B-2B012DFB7FC1}";
inline const std::string odkNewKeyValue = "{419529E5-3315-47BE-965A-CE3AF651F710}";
inline const std::string odkUnusedNumber = "{AF8CDA49-93A2-436D-A9ED-14639F8E36E4}";

class TgarCustomClientDataSet;
class TgarLocalDatabase;
class TpulCustomDataFrame;
struct TpulFrameTreeState;
class TpulUpdateStatusKeyList;
class TgarConnectionBroker;
class TgarChildConnection;
class TgarCommonClientData;

// ---- session hooks ---------------------------------------------------------------------------
// Installed by the session unit when it starts; empty before. Every use checks for presence.
struct TgarSessionHooks {
  // Copies the session's current link data (its applied tags taken) into LinkData.
  std::function<void(TrotLinkData& LinkData)> GetSessionLinkData;
  // Hands the received messages of returned link data to the session.
  std::function<void(const TrotLinkData& LinkData)> SetSessionLinkData;
  // The object that identifies the current session for the applied-tags list.
  std::function<const void*()> SessionKey;
  // Shows the blocked resources; Retry True when the user chose to retry.
  std::function<void(const TrotBlockedInfo& Info, const std::string& Text, bool Flag, bool& Retry)> LockConflict;
  std::function<void(int32_t Number)> ConfirmServerRequest;
  // Gives the local database its data folder and sync context of the current server database.
  std::function<void(TgarLocalDatabase* LocalDatabase)> LocalDatabaseContext;
  // Server call 333: the returned list replaces Items.
  std::function<void(const std::string& ConnectionName, TGUID& StorageGUID, TrotLocalProviderSynchros& Items,
                     int32_t& Stamp)>
      LocalDatabaseExchange;
  // The session's common client data (reference datasets, the time-zone reference).
  std::function<TgarCommonClientData*()> CommonClientData;
};
TgarSessionHooks& SessionHooks();

// ---- errors ------------------------------------------------------------------------------------
class EgarUpdateError : public Exception {
public:
  EgarUpdateError() : Exception("") {}
  void Add(const std::string& Line, int32_t Code);
  const std::vector<std::pair<std::string, int32_t>>& Lines() const { return FLines; }

private:
  std::vector<std::pair<std::string, int32_t>> FLines;
};
// Lock conflicts: retry repeats the call, cancel ends it quietly.
class EgarLockRetry : public Exception {
public:
  EgarLockRetry() : Exception("") {}
};
class EgarLockCancel : public Exception {
public:
  EgarLockCancel() : Exception("") {}
};

// A save's answer gave the rows it added the server's keys: Top is the saved tree's root, whose
// change log is merged right after the handler.
using TgarNewKeysEvent = std::function<void(TpulCustomClientDataSet* Top, const std::vector<TprotNewKey>& Keys)>;
using TgarUpdateErrorEvent = std::function<void(TgarCustomClientDataSet* Sender, const std::string& ErrorId,
                                                std::string& ErrorMessage, const Variant& ErrorData, bool& Handled)>;

// ---- the framework client dataset ----------------------------------------------------------
class TgarCustomClientDataSet : public TpulCustomClientDataSet {
public:
  TgarCustomClientDataSet();
  ~TgarCustomClientDataSet() override;

  // The refresh tag: empty gives the default tag (provider name up to its last "_");
  // "" or "X" switch auto-refresh off.
  std::string AutoRefreshTag() const;
  void SetAutoRefreshTag(const std::string& V);
  // The value written to a form (the no-refresh mark itself); stored only when not empty.
  const std::string& StoredAutoRefreshTag() const { return FAutoRefreshTag; }
  std::string DefaultAutoRefreshTag() const;

  bool ProhibitUseRepl() const { return FProhibitUseRepl; }
  void SetProhibitUseRepl(bool V) { FProhibitUseRepl = V; }
  bool PrintFetchOnDemand() const { return FPrintFetchOnDemand; }
  void SetPrintFetchOnDemand(bool V) { FPrintFetchOnDemand = V; }
  bool Designing() const { return FDesigning; }
  bool IsDesigning() const override { return FDesigning; }
  void SetDesigning(bool V) { FDesigning = V; }
  void SetLinkTag(const TGUID& Tag) { FLinkTag = Tag; }
  const TGUID& LinkTag() const { return FLinkTag; }
  TgarUpdateErrorEvent OnUpdateError;
  TgarNewKeysEvent OnNewKeys;

  void WrapOwnerData(Variant& OwnerData) override;
  void UnwrapOwnerData(Variant& OwnerData) override;
  bool HandleUpdateResults(const Variant& Results) override;
  void GetTableName(std::string& Name) override;
  void SetProviderName(const std::string& V);
  void SetAppServer(std::shared_ptr<IAppServer> V);
  // The dataset reaches its server through a connection broker or a child connection (the
  // broker first when both are set); the connection opens on the first provider call.
  TgarConnectionBroker* ConnectionBroker() const { return FConnectionBroker; }
  void SetConnectionBroker(TgarConnectionBroker* V);
  TgarChildConnection* ChildConnection() const { return FChildConnection; }
  void SetChildConnection(TgarChildConnection* V);
  // The broker or child connection, for the local database's check that its datasets share one.
  void GetConnectionIdentity(const void*& Broker, const void*& Child, std::string& ChildName) const override;
  // Tells the dataset's links (and, when asked, its nested datasets') that the layout changed.
  void NotifyLayoutChanged(bool Nested);

  // A row request with the dataset's parameters going both ways.
  Variant DoRowRequest(const Variant& Row, int32_t RequestType, Variant& OwnerData) override;
  std::function<void(TDataSet* DataSet, Variant& OwnerData)> BeforeRowRequest, AfterRowRequest;

  // Auto-refresh hooks.
  virtual bool MatchesAutoRefreshTag(const std::string& Tag, const Variant& Keys, TgarAutoRefreshKind Kind);
  virtual void BeginNestedUpdate(TgarAutoRefreshKind Kind);
  virtual void EndNestedUpdate(TgarAutoRefreshKind Kind);
  virtual void AfterAutoRefresh(const void* Sender, const std::string& Tag, bool Changed, TgarAutoRefreshKind Kind,
                                const Variant& Keys);
  // Removes the current record without a change-log entry.
  void DeleteRecordUnlogged();

  // Filters tell only the dataset's own controls that the layout changed.
  void SetFiltered(bool V) override;
  void Refilter() override;

  // The order a database tree list needs: by the parent field, then the key fields. Kept
  // until RestoreIndex puts the previous order back; a second call meanwhile does nothing.
  void SetParentChildIndex(const std::string& KeyFieldNames, const std::string& ParentFieldName);
  void RestoreIndex();
  bool HasSavedIndex() const { return FIndexSaved; }

  // Records for a grid by store record number (1-based): the current record's values come
  // from its fields, the others from the store; out of range or closed gives Null.
  int32_t GridStoreRecNo(int32_t ViewRecNo);
  Variant GridValue(TField* Field, int32_t StoreRecNo);
  std::string GridDisplayText(TField* Field, int32_t StoreRecNo);
  // Compares a field of two store records; numbers out of range are taken as the first or last.
  int32_t GridCompare(TField* Field, int32_t StoreRecNo1, int32_t StoreRecNo2);

protected:
  // A layout change repaints every dataset that shows the same data (clones, their nested
  // counterparts): it goes to the source of a clone, and from there to the others.
  void DataEvent(TDataEvent Event, intptr_t Info) override;
  void DoAfterRefresh() override;
  void DoAfterOpen() override;
  void DoBeforeClose() override;
  // The application server for a provider call; raises when there is none.
  IAppServer& Provider() const;
  // A server dropped after open or refresh comes back from the broker or child connection,
  // and dropping it lets that connection go when nothing else holds it.
  std::shared_ptr<IAppServer> SupplyAppServer() override;
  void ServerReleased() override;
  void AutoRefreshHandler(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);

private:
  void RegisterRefresh();
  void UnregisterRefresh();

  std::string FAutoRefreshTag;
  bool FProhibitUseRepl = false;
  TGUID FLinkTag{};
  bool FPrintFetchOnDemand = true;
  bool FDesigning = false;
  bool FRefreshRegistered = false;
  std::string FTableName;
  TgarConnectionBroker* FConnectionBroker = nullptr;
  TgarChildConnection* FChildConnection = nullptr;
  bool FServerFromConnection = false;
  void ConnectionChanged();
  bool FBeingNotified = false, FNotifying = false;
  void NotifyOwnLinks();
  bool FIndexSaved = false;
  std::string FSavedIndexState;  // index name, line feed, index field names
};

class TgarClientDataSet : public TgarCustomClientDataSet {};

class TgarCustomClientDataSource;

// The data source a TgarCustomClientDataSource carries for its editors.
class TgarInternalClientDataSource : public TDataSource {
public:
  explicit TgarInternalClientDataSource(TgarCustomClientDataSource* Parent) : FParent(Parent) {}
  TgarCustomClientDataSource* ParentComponent() const { return FParent; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; }

private:
  TgarCustomClientDataSource* FParent;
  std::string FName;
};

// A dataset with its own data source, bound to it for its whole life.
class TgarCustomClientDataSource : public TgarCustomClientDataSet {
public:
  TgarCustomClientDataSource();
  ~TgarCustomClientDataSource() override;
  TgarInternalClientDataSource* DataSource() const { return FDataSource.get(); }
  // Renames the dataset; at design time the data source follows ("<name>DataSource") when it
  // had no name or carried the old one.
  void SetComponentName(const std::string& V);

private:
  std::unique_ptr<TgarInternalClientDataSource> FDataSource;
};

class TgarClientDataSource : public TgarCustomClientDataSource {};

// What a grid's detail view asks of a detail dataset: the rows of one master key value, ordered
// for a tree by that key, and the order given back when the view lets go.
class TgarCDSProviderDetailFilterAdapter {
public:
  static void PrepareDetail(TgarCustomClientDataSet* Detail, TDataSet* Master, const std::string& DetailKeyFieldName,
                            const Variant& MasterKeyValue, bool FetchByList);
  static void ReleaseDetail(TgarCustomClientDataSet* Detail) { Detail->RestoreIndex(); }
};

// ---- applied tags ------------------------------------------------------------------------------
void EnsureApplyTag(TGUID& Tag);
void AddAppliedTag(const void* SessionKey, TGUID& Tag);
std::vector<TGUID> TakeAppliedTags(const void* SessionKey);
void RemoveAppliedTags(const void* SessionKey);

// ---- frame datasets ----------------------------------------------------------------------------
enum TgarDataFrameAutoProcessingMode : uint8_t { dapNone, dapDocumentContainer, dapDocumentList };

struct TgarGeneratedNumber {
  std::string Key;
  Variant Value;
};

// A lock asked by key: the caller keeps the descriptor's GUID (a value; null = none); the
// dataset keeps its own list of the GUIDs it handed out, never the caller's variables.
using TgarLockDescriptor = TGUID;

class TgarCustomFrameClientDataset : public TgarCustomClientDataSet {
public:
  // The data frame that owns the dataset (set by the frame when it creates it).
  TpulCustomDataFrame* DataFrame() const { return FDataFrame; }
  void SetDataFrame(TpulCustomDataFrame* V) { FDataFrame = V; }

  void AddGeneratedNumber(const std::string& Key, const Variant& Value);
  void FreeGeneratedNumbers() { FGeneratedNumbers.clear(); }
  // Appends this dataset's numbers as [key, value] pairs, then those of the detail frames'
  // datasets (depth first, detail order); the numbers taken are dropped from the lists.
  void TakeGeneratedNumbers(Variant& Value);
  // Drops the numbers of this dataset and of the detail frames' datasets.
  void ClearGeneratedNumbers();
  const std::vector<TgarGeneratedNumber>& GeneratedNumbers() const { return FGeneratedNumbers; }
  // A refresh of the dataset is a refresh of its frame tree (positions, links, notices).
  void Refresh() override;

protected:
  // Only the frame ends the editing of its dataset: a control asking for browse mode is refused.
  void DataEvent(TDataEvent Event, intptr_t Info) override;
  std::vector<TgarGeneratedNumber> FGeneratedNumbers;
  TpulCustomDataFrame* FDataFrame = nullptr;

private:
  bool FFrameRefreshing = false;
};

// Datasets of detail frames: nested in the master frame's record, or linked to another frame.
class TgarChildFrameClientDataset : public TgarCustomFrameClientDataset {};

// A detail frame's dataset bound to a nested (dataset) field of the master frame's dataset.
// With AutoRefreshNotify a save of the document also tells the other windows which of its
// rows were changed, added or deleted (the nested table name is the tag).
class TgarNestedFrameClientDataset : public TgarChildFrameClientDataset {
public:
  TgarNestedFrameClientDataset();
  ~TgarNestedFrameClientDataset() override;
  bool AutoRefreshNotify() const { return FAutoRefreshNotify; }
  void SetAutoRefreshNotify(bool V) { FAutoRefreshNotify = V; }
  // Notes the keys of the rows before a save: 0 unchanged, 1 modified, 3 deleted (new rows
  // are not noted; after the save they are the rows not in the list).
  void SaveChangeKeys();
  void FreeChangeKeys();
  // Broadcasts the noted changes and the rows added since; frees the list in any case.
  void BroadcastChanges();
  const TpulUpdateStatusKeyList* ChangeKeys() const { return FChangeKeys.get(); }

protected:
  // A move of the master record re-validates the links of the frames linked to this one.
  void DataEvent(TDataEvent Event, intptr_t Info) override;

private:
  bool FAutoRefreshNotify = false;
  std::unique_ptr<TpulUpdateStatusKeyList> FChangeKeys;
};

// A linked frame's dataset: a second cursor over another frame's data (a clone of its dataset).
class TgarLinkedFrameClientDataset : public TgarChildFrameClientDataset {};

// Calls Work for the nested frame datasets of Frame's detail frames, depth first, detail order.
void ForEachNestedFrameDataset(TpulCustomDataFrame* Frame, const std::function<void(TgarNestedFrameClientDataset*)>& Work);

class TgarFrameClientDataset : public TgarCustomFrameClientDataset {
public:
  TgarFrameClientDataset();
  ~TgarFrameClientDataset() override;

  // What the owning data frame tells the dataset (stand-ins until the frame sets them).
  TgarDataFrameAutoProcessingMode AutoProcessing() const { return FAutoProcessing; }
  void SetAutoProcessing(TgarDataFrameAutoProcessingMode V) { FAutoProcessing = V; }
  // The frame's caption for lock-conflict texts.
  std::string Caption;

  // A save: the document protocol around the base apply. -1 when a lock request was cancelled.
  // Kind: what the frame is doing (modified, inserted, deleted).
  int32_t ApplyUpdates(int32_t MaxErrors, TgarAutoRefreshKind Kind = arkModified);
  // Releases the server's locks and gives generated numbers back.
  void CancelServerUpdates();
  std::function<void(TDataSet* DataSet, Variant& OwnerData)> BeforeCancelUpdates, AfterCancelUpdates;
  // Opens, asking the server for the document lock.
  bool OpenForEdit();
  // Document container: re-reads the document with its lock; the old data stays when refused.
  bool ReopenForEdit();
  // Document list: re-reads the current record with its lock; False when the lock was refused.
  bool RereadCurrentForEdit();
  // Refresh of an open document container: the store emptied, nested datasets reopened.
  void ResetData();
  // Fetches again the records appended by parameter value; False when there are none.
  bool RefetchAppended();
  // Opens from the frame's metadata packet when asked and one is kept (no server call), else
  // from the provider. Returns Active.
  bool OpenWithMetadata(bool UseMetadata);
  // Asks the server for a lock on Key; Descriptor (when given) receives the lock's GUID.
  bool RequestLock(const Variant& Key, bool Exclusive, const std::string& Message, const std::string& Comment,
                   bool Flag, TgarLockDescriptor* Descriptor);
  void ReleaseLockDescriptor(TgarLockDescriptor& Descriptor, bool FreeIt);
  TGUID GetLockDescriptor(TgarLockDescriptor* Descriptor, bool Create);
  void GetLockList(Variant& Value) const;
  void FreeLockDescriptors() { FLockDescriptors.clear(); }
  // Adopts the descriptor under which someone else (a reservation board) locked resources: the
  // next save or cancel carries it, so the server hands those locks over to this document.
  void SetLockDescriptor(const TGUID& Descriptor);
  void BuildLockKeyText();
  void CheckBlockedResources(const Variant& OwnerData, std::string Text, bool Flag);

  // Gives numbers collected elsewhere back to the server (a cancelled detail edit).
  void ReleaseGeneratedNumbers(const Variant& Numbers);
  // Asks the server for a new number under KeyText; 0 or less when it gave none. A number
  // given is kept with Owner's numbers (this dataset's when none).
  Variant RequestNumberByKey(const std::string& KeyText, TgarCustomFrameClientDataset* Owner = nullptr);
  // Gives one unused number back.
  void ReleaseGeneratedNumber(const std::string& KeyText, const Variant& Number);

  void SetPendingAutoRefresh(const Variant& Keys, TgarAutoRefreshKind Kind);
  void ClearPendingAutoRefresh();
  void BroadcastPendingAutoRefresh();
  bool MatchesAutoRefreshTag(const std::string& Tag, const Variant& Keys, TgarAutoRefreshKind Kind) override;
  // Another window's save re-reads this document: the frame tree's controls rest meanwhile and
  // the tree's positions come back afterwards.
  void BeginNestedUpdate(TgarAutoRefreshKind Kind) override;
  void EndNestedUpdate(TgarAutoRefreshKind Kind) override;
  void AfterAutoRefresh(const void* Sender, const std::string& Tag, bool Changed, TgarAutoRefreshKind Kind,
                        const Variant& Keys) override;

  void WrapOwnerData(Variant& OwnerData) override;
  void UnwrapOwnerData(Variant& OwnerData) override;

  // The server, provider and parameters belong in the form only when the frame has no
  // template (with one they come from it).
  bool IsProviderStored() const;

  const TGUID& DataSetId() const { return FDataSetId; }
  const TGUID& ApplyTag() const { return FApplyTag; }
  bool DocumentLocked() const { return FDocumentLocked; }
  bool LocksHeld() const { return FLocksHeld; }
  bool NumbersPending() const { return FNumbersPending; }
  void SetNumbersPending(bool V) { FNumbersPending = V; }
  bool LastApplyOk() const { return FLastApplyOk; }
  const std::string& LockKeyText() const { return FLockKeyText; }
  const std::string& KeyParamNames() const { return FKeyParamNames; }
  void SetKeyParamNames(const std::string& V) { FKeyParamNames = V; }
  size_t LockDescriptorCount() const { return FLockDescriptors.size(); }

protected:
  // A lock conflict while opening: retry opens again; cancel passes (the dataset stays closed).
  void InternalOpen() override;
  // Every records request reads the server's lock answers (blocked records, a granted lock).
  Variant DoGetRecords(int32_t Count, int32_t& RecsOut, int32_t Options, bool WithParams = true) override;
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  // Editing is refused while a save is unfinished (the same apply tag must be sent again).
  void DoBeforeEdit() override;

private:
  enum TCall : uint8_t { callNone, callGetRecords, callApply };
  void ReadLockAnswers(const Variant& OwnerData);
  void FreeNestedChangeKeys();

  TgarDataFrameAutoProcessingMode FAutoProcessing = dapNone;
  bool FLockOnRequest = false;
  std::string FLockKeyText;
  Variant FPendingRefreshKeys;
  TgarAutoRefreshKind FPendingRefreshKind = arkModified;
  bool FDocumentLocked = false;
  bool FLocksHeld = false;
  bool FNumbersPending = false;
  TGUID FDataSetId{};
  std::vector<TGUID> FLockDescriptors;
  std::string FKeyParamNames;
  TGUID FApplyTag{};
  bool FLastApplyOk = false;
  TCall FCall = callNone;
  TgarAutoRefreshKind FApplyKind = arkModified;
  Variant FApplyAnswer;  // odkApplyParams of the last save
  std::unique_ptr<TpulFrameTreeState> FRefreshTreeState;
};

// ---- the framework's local database --------------------------------------------------------------
// Takes its server database from the session and synchronises through the session's call 333.
// Without a session there is no server database, and a synchronisation says so. The session
// names no server database for a worker thread, so the multithreaded mode has none either.
class TgarLocalDatabase : public TpulLocalDatabase {
protected:
  void DoBeforeSynchronize() override;
  void SynchronizeWithServer(const std::string& ConnectionName, TGUID& StorageGUID, TpulLocalProviderSynchros& Items,
                             int32_t& Stamp) override;
  std::unique_ptr<TpulLocalDatabase> CreateInstance() const override;
  void GetThreadDatabase(TpulDatabaseSyncContext& Context) override;
};
