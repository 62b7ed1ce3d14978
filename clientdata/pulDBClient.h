// The client dataset: the dataset layer running on the engine's store and cursor, with
// provider calls through an application-server interface, filter texts compiled for the
// engine, a change log and its delta.
//
//   TpulClientDataSet ds;  ds.SetAppServer(server);  ds.SetProviderName("Tours");  ds.Open();
//   ds.Edit(); ...; ds.Post();  ds.ApplyUpdates(0);
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "engine/DSIntf.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulStreams.h"

class TpulCustomLocalDatabase;

// Engine failures seen through a client dataset: "<dataset>: <engine text>".
class EDBClient : public EDatabaseError {
public:
  EDBClient(const std::string& Message, uint16_t ErrorCode) : EDatabaseError(Message), FErrorCode(ErrorCode) {}
  uint16_t ErrorCode() const { return FErrorCode; }

private:
  uint16_t FErrorCode;
};

// A change the provider refused: its message, context and error code.
class EReconcileError : public EDatabaseError {
public:
  EReconcileError(const std::string& Message, std::string Context, int32_t ErrorCode)
      : EDatabaseError(Message), FContext(std::move(Context)), FErrorCode(ErrorCode) {}
  const std::string& Context() const { return FContext; }
  int32_t ErrorCode() const { return FErrorCode; }

private:
  std::string FContext;
  int32_t FErrorCode;
};

enum TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };
// What the engine does with a refused change (its reconcile codes).
enum TReconcileAction : int32_t { raSkip = 1, raAbort = 2, raMerge = 3, raCorrect = 4, raCancel = 5, raRefresh = 6 };

// Get-records options (AS_GetRecords Options), bit values.
enum TGetRecordOption : int32_t { grMetaData = 1, grReset = 2, grXML = 4, grXMLUTF8 = 8 };
// Row-request types (AS_RowRequest RequestType), bit values: foRecord means the request carries
// the whole record (not only its primary key); foBlobs and foDetails name what is wanted.
enum TFetchOption : int32_t { foRecord = 1, foBlobs = 2, foDetails = 4 };

// The application server's provider calls, Variant based. OwnerData travels both ways.
class IAppServer {
public:
  virtual ~IAppServer() = default;
  virtual Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t MaxErrors,
                                  int32_t& ErrorCount, Variant& OwnerData) = 0;
  virtual Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                                const std::string& CommandText, Variant& Params, Variant& OwnerData) = 0;
  virtual Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) = 0;
  virtual Variant AS_GetProviderNames() = 0;
  virtual Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) = 0;
  virtual Variant AS_RowRequest(const std::string& ProviderName, const Variant& Row, int32_t RequestType,
                                Variant& OwnerData) = 0;
  virtual void AS_Execute(const std::string& ProviderName, const std::string& CommandText, Variant& Params,
                          Variant& OwnerData) = 0;
};

// Direct access to a field's blob in the active record.
class IpulBlobFieldAccess {
public:
  virtual ~IpulBlobFieldAccess() = default;
  virtual int64_t GetBlobSize(const TField* Field) = 0;
  virtual bool ReadBlob(const TField* Field, std::string& Bytes) = 0;
};

// Filter texts with parameter references: ":Name" or "?" (never both in one text).
// Collects the references of Text into Params (raises for a text that mixes both kinds).
void ParseFilterParams(const std::string& Text, TParams& Params);
// Replaces the references by value texts: named and positional ones from Params when given,
// else positional ones from Values. Numbers are written with "." whatever the locale.
void ExpandParameters(const std::string& Text, const std::vector<Variant>& Values, const TParams* Params,
                      std::string& Output);
// Provider parameters for a call: output and result values cleared, all parameters packed.
void PackProviderParams(TParams& Params, Variant& Packed);
void UnpackProviderParams(const Variant& Packed, TParams& Params);

class TpulCustomClientDataSet;

// ---- aggregates: values computed over the dataset's records --------------------------------
// An aggregate text ("SUM(Price)", "MAX(Price) - MIN(Price)", "COUNT(*)") is kept by the
// dataset's cursor while the aggregate and the dataset's AggregatesActive are on; its value
// follows the records in view (filters, edits, posts). GroupingLevel 0 covers every record in
// view; N covers the records sharing the first N fields of the order with the current one.
class TAggregates;

class TAggregate {
public:
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& V);
  const std::string& AggregateName() const { return FAggregateName; }
  void SetAggregateName(const std::string& V) { FAggregateName = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V);
  int32_t GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(int32_t V);
  // True while the dataset's cursor keeps the aggregate.
  bool InUse() const { return FHandle != 0; }
  // The value over the records in view; Null when not in use or when there are no values.
  Variant Value() const;
  TpulCustomClientDataSet* DataSet() const;
  // Told after a post or delete of the dataset while the aggregate is active and in use.
  std::function<void(TAggregate* Sender)> OnUpdate;

private:
  friend class TAggregates;
  friend class TpulCustomClientDataSet;
  explicit TAggregate(TAggregates* Owner) : FOwner(Owner) {}
  TAggregates* FOwner;
  std::string FExpression, FAggregateName;
  bool FActive = false;
  int32_t FGroupingLevel = 0;
  uintptr_t FHandle = 0;
  IDSCursor* FCursor = nullptr;  // the cursor FHandle belongs to
};

class TAggregates {
public:
  explicit TAggregates(TpulCustomClientDataSet* DataSet) : FDataSet(DataSet) {}
  TAggregates(const TAggregates&) = delete;
  TAggregates& operator=(const TAggregates&) = delete;
  TAggregate& Add();
  int Count() const { return int(FItems.size()); }
  TAggregate* operator[](int Index) const { return FItems.at(size_t(Index)).get(); }
  // By AggregateName, without regard to case; nullptr when none.
  TAggregate* Find(const std::string& Name) const;
  void Delete(int Index);
  void Clear();
  TpulCustomClientDataSet* DataSet() const { return FDataSet; }

private:
  TpulCustomClientDataSet* FDataSet;
  std::vector<std::unique_ptr<TAggregate>> FItems;
};

// The dataset another one opens as a clone of (its CloneDataSet).
class IpulCloneSupport {
public:
  virtual ~IpulCloneSupport() = default;
  virtual TpulCustomClientDataSet* GetCloneDataSet() = 0;
};

// True while the dataset and every dataset above it (parents, then the clone source) are open
// and neither edit, insert nor take a search key.
class IpulDataSetBrowseState {
public:
  virtual ~IpulDataSetBrowseState() = default;
  virtual bool IsChainBrowsing() = 0;
};

class TpulCustomClientDataSet : public TDataSet, public IpulBoundDetails, public IpulBlobFieldAccess,
                                public IpulDataSetParams, public IpulCloneSupport, public IpulDataSetBrowseState {
public:
  TpulCustomClientDataSet();
  ~TpulCustomClientDataSet() override;

  // Where the data comes from.
  const std::shared_ptr<IAppServer>& AppServer() const { return FAppServer; }
  // Dropping the server (nullptr in place of one) lets the connection go when nothing else
  // uses it (ServerReleased).
  void SetAppServer(std::shared_ptr<IAppServer> V);
  // After every open and refresh the dataset drops its server: the data stays, the
  // connection may go. Switched on while open, the server goes at once.
  bool AutoBriefcase() const { return FAutoBriefcase; }
  void SetAutoBriefcase(bool V);
  const std::string& ProviderName() const { return FProviderName; }
  void SetProviderName(const std::string& V) { FProviderName = V; }
  const std::string& CommandText() const { return FCommandText; }
  void SetCommandText(const std::string& V) { FCommandText = V; }
  TParams& Params() { return FParams; }
  TParams* ProviderParams() override { return &FParams; }
  TParams& FilterParams() { return FFilterParams; }
  int32_t PacketRecords() const { return FPacketRecords; }
  // Records come in packets of PacketRecords (-1: all at once). The searches that move or
  // look up (Locate, Lookup, LocateExpression, key searches) first fetch what the provider
  // still holds when FetchOnDemand is on.
  bool FetchOnDemand() const { return FFetchOnDemand; }
  void SetFetchOnDemand(bool V) { FFetchOnDemand = V; }
  bool ProviderEOF() const { return FProviderEOF; }
  // The next packet appended; the number of records it brought (0 at the provider's end).
  int32_t GetNextPacket();
  void FetchAllPackets();
  void SetPacketRecords(int32_t V) { FPacketRecords = V; }
  // The master dataset and the name of its nested field this dataset shows (bound on open).
  TpulCustomClientDataSet* DataSetDataSet() const { return FDataSetDataSet; }
  // The master is told of this dataset (its bound details) and binds it again whenever it
  // makes its fields; while the master is closed the dataset has no DataSetField.
  void SetDataSetDataSet(TpulCustomClientDataSet* V);
  const std::string& DataSetFieldName() const { return FDataSetFieldName; }
  void SetDataSetFieldName(const std::string& V);
  bool AutoAssignKeyValue() const { return FAutoAssignKeyValue; }
  void SetAutoAssignKeyValue(bool V) { FAutoAssignKeyValue = V; }

  // Opening: by a clone of CloneDataSet when one is set, else from the provider or a packet.
  void SetActive(bool V) override;

  TAggregates& Aggregates() { return FAggregates; }
  // Off (the default): no aggregate is computed, every value is Null.
  bool AggregatesActive() const { return FAggregatesActive; }
  void SetAggregatesActive(bool V);

  // ---- clones: datasets that show this dataset's store through cursors of their own ----------
  // A clone sees every change made through the others at once; closing a dataset closes its
  // clones. Opening a dataset with CloneDataSet set opens the source when needed and clones
  // it, keeping the clone's own filter and order.
  TpulCustomClientDataSet* CloneDataSet() const { return FCloneDataSet; }
  void SetCloneDataSet(TpulCustomClientDataSet* V);
  TpulCustomClientDataSet* GetCloneDataSet() override { return FCloneDataSet; }
  // Opens this dataset on Source's store, at Source's current record. Reset: without the
  // filters, order and provider that Source (and its sources) had; else KeepSettings keeps
  // this dataset's own filter, order and provider, or they are taken over from Source.
  void CloneCursor(TDataSet* Source, bool Reset, bool KeepSettings = false);
  // The dataset whose store this open clone shows; nullptr for any other.
  TpulCustomClientDataSet* CloneSource() const { return FCloneSource; }
  const std::vector<TpulCustomClientDataSet*>& Clones() const { return FClones; }
  // Neither a clone nor nested.
  bool IsRootDataSet() const;
  // The dataset whose data this one finally shows: up the clone sources (a nested dataset
  // without one: the same nested dataset under its parent's source); itself when none.
  TpulCustomClientDataSet* GetRootSource();
  // Every other open dataset that shows the same data.
  void GetSharingDataSets(std::vector<TpulCustomClientDataSet*>& List);
  bool IsChainBrowsing() override;
  // The field definitions again: a closed clone takes its source's.
  void InitFieldDefs();

  // ---- change notification between datasets that share a store ------------------------------
  // While enabled, a change made through another cursor of the store resynchronises this
  // dataset (in browse state; in edit state only its blobs follow the store). Counted;
  // reaches the nested datasets.
  void EnableChangeNotification();
  void DisableChangeNotification();
  int32_t ChangeNotificationCount() const { return FChangeNotifyCount; }
  // The clones (and theirs) resynchronise as if the store had told them of a change.
  void NotifyClones();

  // A new empty store from FieldDefs (from the persistent fields when there are none).
  void CreateDataSet();
  // Definitions from the persistent fields (data and internal calculated ones, with their
  // required and read-only marks, precision and nested columns); only while there are none.
  void InitFieldDefsFromFields();
  // The data as a packet (loads a packet when set; Null empties the dataset).
  Variant Data();
  void SetData(const Variant& Packet);
  // Closes, forgets the data and opens again from Packet (a metadata packet gives an empty
  // dataset of that layout); Null leaves the dataset closed. Nothing is kept for a later open.
  void ReloadFromPacket(const Variant& Packet) { SetData(Packet); }
  // Appends a packet to the open store.
  void AddDataPacket(const Variant& Packet, bool HitEOF);

  // Changes.
  bool LogChanges();
  void SetLogChanges(bool V);
  int32_t ChangeCount();
  Variant Delta();
  void MergeChangeLog();
  void CancelUpdates();
  bool UndoLastChange(bool FollowChange);
  void RevertRecord();
  int32_t SavePoint();
  void SetSavePoint(int32_t V);
  // Sends the delta to the provider and reconciles the answer; the error count.
  int32_t ApplyUpdates(int32_t MaxErrors);
  std::function<void(TDataSet* DataSet, Variant& OwnerData)> BeforeApplyUpdates, AfterApplyUpdates,
      BeforeGetRecords, AfterGetRecords;
  std::function<void(TDataSet* DataSet)> BeforeApplyUpdatesGetDelta;
  std::function<void(TpulCustomClientDataSet* DataSet, const EReconcileError& E, TUpdateKind UpdateKind,
                     TReconcileAction& Action)>
      OnReconcileError;

  // A multi-language column for CreateDataSet: a blob definition and its mapping line.
  void AddMultiLanguageFieldDef(const std::string& Name, int32_t Size, bool Required);
  // The multi-language mapping lines ("field=companion,length") and the wide-text columns.
  virtual void GetMultiLanguageFields(std::vector<std::string>& Lines);
  virtual void GetExtraFieldList(std::vector<std::string>& Names);
  // After the default fields are made: the fields the mapping lines name become multi-language
  // fields, those of the extra list wide memos, each at its old place ("field not found" for a
  // name that is no field).
  void CreateMultiLanguageFields();
  void CreateExtraFields();

  // The table name the provider gave ("TABLE_NAME"); empty while closed.
  virtual void GetTableName(std::string& Name);
  // The dataset's values for a ";"-list of fields (the key marker stands for pfInKey fields).
  Variant GetKeyValue();

  // The provider's command run with the dataset's parameters (their returned values come back).
  void Execute();
  std::function<void(TDataSet* DataSet, Variant& OwnerData)> BeforeExecute, AfterExecute;
  // The provider's parameters (AS_GetParams) become the dataset's Params; the OwnerData hooks
  // run as for every provider call.
  void FetchParams();
  std::function<void(TDataSet* DataSet, Variant& OwnerData)> BeforeGetParams, AfterGetParams, BeforeRowRequest,
      AfterRowRequest;
  // The parameters of the dataset acting as a provider's source: its Params when it reaches a
  // server through a connection, else its FilterParams.
  TParams& PSGetParams();
  void PSSetParams(const TParams& Params);
  // Off (the default): trailing blanks of the texts written into string fields are cut off.
  bool DisableStringTrim() const { return FDisableStringTrim; }
  void SetDisableStringTrim(bool V);
  // A free-form request to the provider, OwnerData hooks applied both ways.
  Variant DataRequest(const Variant& Input);
  // The order as "IndexName<LF>IndexFieldNames"; restoring: a text beginning with the line feed
  // sets IndexFieldNames, a line feed further on sets IndexName, a text without one changes
  // nothing.
  std::string GetIndexState() const;
  void SetIndexState(const std::string& State);
  // DisableControls / EnableControls, of the nested datasets too when Nested.
  void DisableControlsNested(bool Nested);
  void EnableControlsNested(bool Nested);
  // Raises in edit and insert state.
  void CheckNotEditing() const;
  std::string ExpandFieldNames(const std::string& Names) const;

  // The order of the records: a ";"-list of fields (empty: the order of arrival). Locate and
  // Lookup on the leading fields of the order search the index (logarithmic).
  const std::string& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const std::string& V);
  // Named orders: IndexName chooses one of IndexDefs (and clears IndexFieldNames; setting
  // IndexFieldNames clears IndexName). Fields descend with ixDescending or when named in
  // DescFields, and compare without case with ixCaseInsensitive or when in CaseInsFields.
  enum : uint32_t { ixDescending = 1, ixCaseInsensitive = 2 };
  struct TIndexDef {
    std::string Name, Fields, DescFields, CaseInsFields;
    uint32_t Options = 0;
  };
  std::vector<TIndexDef>& IndexDefs() { return FIndexDefs; }
  const std::string& IndexName() const { return FIndexName; }
  void SetIndexName(const std::string& V);
  // A detail follows the current record of its master (through MasterSource): it shows the
  // records whose leading order fields (IndexFieldNames) equal the master's MasterFields, and
  // a new record takes those values.
  TDataSource* MasterSource() const { return FMasterLink.DataSource(); }
  void SetMasterSource(TDataSource* V);
  const std::string& MasterFields() const { return FMasterLink.FieldNames(); }
  void SetMasterFields(const std::string& V) { FMasterLink.SetFieldNames(V); }
  bool BookmarkValid(const TBookmark& Bookmark) const override;
  bool Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) override;
  Variant Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) override;

  // Searches that never move the current record (position, state, buffers and events stay).
  Variant LookupByKey(const Variant& KeyValues, const std::string& ResultFields);
  bool LookupValues(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields,
                    TLocateOptions Options, Variant& Values);
  bool RecordExists(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  bool KeyExists(const Variant& KeyValues, TLocateOptions Options) { return RecordExists(KeyFieldsMarker, KeyValues, Options); }
  // Expressions in the filter language; each "?" takes the next of Values.
  bool LookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                        const std::string& ResultFields, TLocateOptions Options, Variant& ResultValues);
  bool ExpressionExists(const std::string& Expression, const std::vector<Variant>& Values, TLocateOptions Options);
  // Moving searches.
  bool LocateByKey(const Variant& KeyValues, TLocateOptions Options) { return Locate(KeyFieldsMarker, KeyValues, Options); }
  bool LocateExpression(const std::string& Expression, const std::vector<Variant>& Values, TLocateOptions Options);
  // The same family with Values left alone until found (Do...), cleared first (Find...), or
  // on the key fields (the pfInKey fields).
  bool DoLookupValues(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields,
                      Variant& Values, TLocateOptions Options = 0);
  bool LookupKeyValues(const Variant& KeyValues, const std::string& ResultFields, TLocateOptions Options,
                       Variant& Values);
  bool FindKeyValues(const Variant& KeyValues, const std::string& ResultFields, Variant& Values,
                     TLocateOptions Options = 0);
  bool DoLookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                          const std::string& ResultFields, Variant& ResultValues, TLocateOptions Options = 0);
  // The result fields of the record whose leading order fields hold KeyValues (one value or
  // an array); Null when there is none or no order.
  void GetKeyRecordValues(const Variant& KeyValues, const std::string& ResultFields, Variant& Values);
  // Field values of the own cursor's current record (Buffer: read into, or taken as read
  // when not ReRead); Calculate also computes calculated and lookup fields for it. Null
  // while closed.
  void GetBufferFieldValues(const std::string& FieldNames, bool Calculate, std::vector<uint8_t>* Buffer, bool ReRead,
                            Variant& Values);

  // ---- work on a second engine cursor of the caller (the cursor moves; the dataset does not) --
  // A cursor over the whole store in the store's order, without filter or range; LinkToMaster:
  // only the details of the parent's current record.
  void CreateCursor(bool LinkToMaster, std::shared_ptr<IDSCursor>& Cursor);
  // Makes Cursor the dataset's own (for a while) and hands back the one it had.
  void ExchangeCursor(const std::shared_ptr<IDSCursor>& Cursor, std::shared_ptr<IDSCursor>& Previous);
  bool LookupValuesOnCursor(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues,
                            const std::string& ResultFields, Variant& Values, TLocateOptions Options = 0);
  bool LookupCursorValues(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues,
                          const std::string& ResultFields, TLocateOptions Options, Variant& Values);
  bool LookupCursorKeyValues(IDSCursor* Cursor, const Variant& KeyValues, const std::string& ResultFields,
                             TLocateOptions Options, Variant& Values);
  // True when found; the cursor stands on the record unless the key was found in its order.
  bool FindKeyOnCursor(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues,
                       TLocateOptions Options = 0);
  bool DoLookupExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression, const std::vector<Variant>& Values,
                                  const std::string& ResultFields, Variant& ResultValues, TLocateOptions Options = 0);
  bool LookupExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression, const std::vector<Variant>& Values,
                                const std::string& ResultFields, TLocateOptions Options, Variant& ResultValues);
  // The cursor stands on the first record that matches (True).
  bool FindExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression, const std::vector<Variant>& Values,
                              TLocateOptions Options = 0);
  // Values of the cursor's current record (before the first: the first's, after the last: the
  // last's; Null for an empty view), calculated ones too when Calculate.
  void GetCursorFieldValues(IDSCursor* Cursor, const std::string& FieldNames, bool Calculate,
                            std::vector<uint8_t>* Buffer, bool ReRead, Variant& Values);
  void FindValuesOnCursor(IDSCursor* Cursor, const std::vector<TField*>& Fields, bool Calculate,
                          std::vector<uint8_t>* Buffer, bool ReRead, Variant& Values);
  // 1-based; 0 before the first record, -1 after the last.
  int32_t GetCursorRecNo(IDSCursor* Cursor);
  // -1 when the details of the master record were not fetched.
  int32_t GetCursorRecordCount(IDSCursor* Cursor);
  // Visits the records in order until the callback answers True; its last answer.
  bool ForEachCursorRecord(IDSCursor* Cursor, const std::function<bool(IDSCursor* Cursor)>& Callback);

  // Key searches on the leading fields of the order: SetKey, the key values written to the
  // fields, then GotoKey (the first equal record; False and no move when none) or GotoNearest
  // (the first record after the key when KeyExclusive, else not before it; the last record
  // when the key is above all). KeyFieldCount 0 uses every field of the order.
  void SetKey();
  bool GotoKey();
  void GotoNearest();
  bool FindKey(const std::vector<Variant>& KeyValues);
  void FindNearest(const std::vector<Variant>& KeyValues);
  bool KeyExclusive() const { return FKeyExclusive; }
  void SetKeyExclusive(bool V) { FKeyExclusive = V; }
  int32_t KeyFieldCount() const { return FKeyFieldCount; }
  void SetKeyFieldCount(int32_t V) { FKeyFieldCount = V; }

  // Records by sequence number (1-based position in the view) without making them current.
  // One field gives its value, several a variant array; calculated and lookup fields are
  // computed for the record read. Null while closed.
  Variant GetRecordValues(int32_t SeqNo, const std::string& FieldNames);
  Variant GetRecordFieldValues(int32_t SeqNo, const std::vector<TField*>& Fields);
  // The same through another cursor of this store (a null field ends the list).
  Variant GetRecNoValues(IDSCursor* Cursor, int32_t SeqNo, const std::vector<TField*>& Fields);
  // The values the record had when it was read (its current ones when it is new).
  Variant GetRecordOldValues(int32_t SeqNo, const std::string& FieldNames);
  Variant GetRecordFieldValue(int32_t SeqNo, const std::string& FieldNames) { return GetRecordOldValues(SeqNo, FieldNames); }
  Variant GetRecNoOldValues(IDSCursor* Cursor, int32_t SeqNo, const std::string& FieldNames);
  // Writes one field of a record; the record must stay in the view (the value is kept all the
  // same when it leaves it, and the error says so).
  void SetRecordValue(int32_t SeqNo, const std::string& FieldName, const Variant& Value);
  void WriteRecordValue(int32_t SeqNo, const std::string& FieldName, const Variant& Value) {
    SetRecordValue(SeqNo, FieldName, Value);
  }
  void SetRecNoValue(IDSCursor* Cursor, int32_t SeqNo, const std::string& FieldName, const Variant& Value);
  // A new record with one field set, all others blank (default values applied), stored through
  // the own cursor or the given one; the current record stays.
  void InsertRecordValue(const std::string& FieldName, const Variant& Value, IDSCursor* Cursor = nullptr);
  // Writes the edit or insert buffer into the store without ending the edit (PostToStore: an
  // insert goes on as an edit of the stored record; Post or Cancel end it as usual).
  void PostToCursor(IDSCursor* Cursor);
  void PostToStore();
  // Store records: every version, deleted ones included (1-based).
  int32_t GetStoreRecordCount();
  Variant GetStoreRecordValues(int32_t StoreRecNo, const std::string& FieldNames);
  Variant GetStoreRecordValues(int32_t StoreRecNo, const std::vector<TField*>& Fields);
  // GetStoreRecordValues of many records, each read in place (a long list's keys).
  std::vector<Variant> GetStoreRecordsValues(const std::vector<int32_t>& StoreRecNos, const std::vector<TField*>& Fields);
  // Display texts of a store record's fields (one text, or an array of texts).
  Variant GetStoreRecordDisplayTexts(int32_t StoreRecNo, const std::vector<TField*>& Fields);
  // Deletes the record a cursor stands on (details not fetched yet count as fetched and empty).
  void DeleteRecordOnCursor(IDSCursor* Cursor);
  void DeleteCurrentRecord();
  // Deletes the current record without a change-log entry (data that never was the user's),
  // also from a read-only dataset. The dataset always shows its records again afterwards: a
  // record gone for good must not stay in its buffers.
  void DeleteRecordUnlogged();
  void DeleteRecordUnloggedResync() { DeleteRecordUnlogged(); }
  // Adds a packet at the end of data: an empty dataset goes to its first record.
  void AppendPacket(const Variant& Packet);
  // The current record replaced by the packet's (unlogged); the cursor comes back to the same
  // sequence number. A packet that cannot be read raises before anything is deleted.
  void ReplaceCurrentRecord(const Variant& Packet);
  // Store record numbers (1-based, as GetStoreRecordValues takes them); -1 without a record.
  int32_t GetStoreRecNo();
  int32_t RecNoToStoreRecNo(int32_t SeqNo);
  int32_t CursorRecNoToStoreRecNo(IDSCursor* Cursor, int32_t SeqNo);
  // Compares one field of two store records (negative, 0, positive); the optional method gets
  // both values' bytes, their lengths and the case flag.
  using TCompareStoreValues = std::function<int32_t(const void* Value1, const void* Value2, uint32_t Len1,
                                                    uint32_t Len2, bool CaseInsensitive)>;
  int32_t CompareStoreRecords(int32_t StoreRecNo1, int32_t StoreRecNo2, TField* Field, bool CaseInsensitive,
                              const TCompareStoreValues& CompareMethod = nullptr);
  bool IsChangeLogging();
  // Rolls the changes back to a save point (nothing when it is the current one); key counters
  // start again and the values from details are computed again.
  virtual void RestoreSavePoint(int32_t Value);

  // Fetches that add the records of one parameter value (the parameter is also a field).
  void FetchByParam(const std::string& ParamName, const Variant& Value);
  bool AppendRecordsByParam(const std::string& ParamName, const Variant& Value, bool Refetch);
  void RemoveRecordsByParam(const std::string& ParamName, const Variant& Value);
  void ClearAppendedRecords();
  // Empties the store and fetches every remembered value again (a refresh does the same).
  // All requests are made before the store is emptied: a failed one leaves the records.
  void RefetchAppendedRecords();
  // Keeps only the records of a packet whose appended field holds a remembered value; False
  // when none remains. Without appended fetches the packet stays as it is (True).
  bool FilterPacketByAppendedValues(Variant& Packet);
  // The distinct values of the fields (one name: values; several: arrays), sorted; Empty
  // when there are no records. AllRecords: a nested dataset's records of every master.
  void CollectFieldValues(const std::string& FieldNames, bool AllRecords, Variant& Values);
  // An identifier list for one parameter: the field's values (no name: the single key field)
  // as 32-bit or 64-bit integers or 16-byte GUIDs, back to back, little-endian; a key field in
  // record order, another sorted without duplicates; Nulls skipped. Null without records;
  // other field types raise.
  void GetFieldValueList(const std::string& FieldName, bool AllRecords, Variant& Value);
  // The same bytes as the parameter's blob value; no records clear it.
  void SetParamFromFieldValues(TParam& Param, const std::string& FieldName, bool AllRecords);
  const std::vector<Variant>& AppendedValues() const { return FAppendedValues; }

  // Filter texts compiled for the engine; ":Name" and "?" take their values from FilterParams.
  // OnFilterRecord is the engine's callback filter of the dataset's cursor while Filtered: record
  // counts, sequence numbers and searches see exactly the records the event accepts. An error
  // in the event goes to the application's handler and hides that record.
  void SetFilter(const std::string& V) override;
  void SetFiltered(bool V) override;
  // Sets OnFilterRecord; an open filtered dataset filters again by it at once.
  void SetOnFilterRecord(std::function<void(TDataSet* DataSet, bool& Accept)> Handler);
  // Applies the current FilterParams values again.
  virtual void Refilter();
  // The filter as the engine sees it (references replaced); empty when not filtering.
  const std::string& ExpandedFilter() const { return FExpandedFilter; }
  // Values by name from FilterParams, else Params; a changed provider parameter closes the
  // dataset, a changed filter parameter re-filters it. True when something changed.
  bool SetParamValues(const std::string& Names, const Variant& Values) override;

  // Interfaces.
  // The datasets whose DataSetDataSet this one is (nullptr before the first).
  const std::vector<TDataSet*>* GetBoundDetailDataSets() override { return FBoundDetails.empty() ? nullptr : &FBoundDetails; }
  int64_t GetBlobSize(const TField* Field) override;
  bool ReadBlob(const TField* Field, std::string& Bytes) override;

  // Calculated fields from the details. A master with CalcFieldsByDetails computes its
  // active record again once its nested datasets show that record's details (after a
  // scroll, and after a post or delete in a detail with ParentCalcFields); OnCalcFields
  // reads the details only while CalculatingByDetails is True.
  bool CalcFieldsByDetails() const { return FCalcFieldsByDetails; }
  void SetCalcFieldsByDetails(bool V) { FCalcFieldsByDetails = V; }
  bool ParentCalcFields() const { return FParentCalcFields; }
  void SetParentCalcFields(bool V) { FParentCalcFields = V; }
  const std::string& AutoInternalCalcByDetailFields() const { return FAutoInternalCalcByDetailFields; }
  void SetAutoInternalCalcByDetailFields(const std::string& V) { FAutoInternalCalcByDetailFields = V; }
  bool CalculatingByDetails() const { return FCalculatingByDetails; }
  bool EngineCalculating() const { return FEngineCalculating; }
  // Nestable suspension of all calculation of this dataset and its nested datasets, for work
  // that changes many records; every Begin needs its End (also when the work raises).
  void BeginCalcFieldsUpdate();
  void EndCalcFieldsUpdate();
  // True while this dataset or one of its masters is suspended.
  bool IsCalcFieldsUpdating() const;
  // Computes the active record's calculated fields again (Force: also while suspended).
  void RecalcFields(bool Force);

  // A detail whose records the provider has not sent yet: a nested one by the engine's answer
  // to its record count; one linked by MasterSource when it shows no records, fetches in no
  // packets (PacketRecords 0), its provider has more and the master is on a stored record.
  bool DetailsNotFetched() const;
  // The store's wish to receive its details with the master's records.
  bool GetDetailsWanted() const;
  void SetDetailsWanted(bool V);
  // Row requests for the current record: its delayed blobs or its details not sent yet. The
  // answer is merged into the stored record without a change-log entry.
  void FetchBlobs();
  void FetchDetails();
  // A nested dataset's own details: the master asks for this nested table alone.
  void FetchOwnDetails();
  // True when the records were missing and have been fetched.
  bool FetchDetailRecords();
  // Fetches what the nested datasets still lack for the current record (once) and what the
  // details linked through MasterSource lack; True when anything was asked for.
  bool FetchMissingDetails();
  // Called when the master moves (and when a nested dataset opens) while FetchOnDemand is on.
  virtual void CheckDetailRecords();
  // True when the first blob of the current record had not been fetched and now is.
  bool FetchDelayedBlobs();
  // The provider call of a row request (the root dataset makes it for its nested datasets).
  virtual Variant DoRowRequest(const Variant& Row, int32_t RequestType, Variant& OwnerData);

  // The local database that caches this dataset (the dataset joins its list; a refused join
  // leaves none). An open takes the data from it, a refresh synchronises it.
  TpulCustomLocalDatabase* LocalDatabase() const { return FLocalDatabase; }
  void SetLocalDatabase(TpulCustomLocalDatabase* V);
  // True during Refresh.
  bool Refreshing() const { return FRefreshing; }
  // The connection objects the dataset reaches its server through, compared by identity (here
  // the application server stands for the broker), and the child connection's name.
  virtual void GetConnectionIdentity(const void*& Broker, const void*& Child, std::string& ChildName) const;
  // Empties the store without change-log entries.
  void EmptyDataSet();
  // A dataset being designed opens from its provider, never from its local database.
  virtual bool IsDesigning() const { return false; }

  // The engine objects (nullptr while closed).
  IDSBase* DSBase() const { return FDSBase.get(); }
  IDSCursor* DSCursor() const { return FDSCursor.get(); }
  // A store or column parameter by name (FieldNo 0: the store's, such as the optional parameters
  // a packet carries); False when absent or while closed.
  bool GetOptParam(uint32_t FieldNo, const char* Name, Variant& Value) const;
  void CheckEngineResult(uint16_t Status) const;
  // Tells the dataset that its engine cursor was moved behind its back.
  void CursorPositionChanged() { FOnRecord = -1; }

protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  void InternalLast() override;
  TGetResult InternalGetRecord(TGetMode Mode) override;
  void InternalReadRecord(std::vector<Variant>& Buffer) override;
  void InternalLoadField(const TField* Field, Variant& Value) const override;
  bool InternalReadFieldDirect(const TField* Field, TDirectFieldValue& Value) const override;
  TBookmark InternalGetBookmark() const override;
  bool InternalGotoBookmark(const TBookmark& Bookmark) override;
  void InternalPost(const std::vector<Variant>& Buffer, bool Inserting, bool Append) override;
  void InternalInsert() override;
  void InternalCancel() override;
  void DataEvent(TDataEvent Event, intptr_t Info) override;
  void InternalDelete() override;
  void InternalRefresh() override;
  Variant InternalOldValue(const TField* Field) const override;
  int InternalRecordCount() const override;
  int InternalRecNo() const override;
  void InternalSetRecNo(int Value) override;
  void DoOnNewRecord() override;
  void DoAfterPost() override;
  void DoAfterDelete() override;
  void CalculateFields() override;
  // Lookup fields sharing their lookup dataset and keys are found with one search.
  void CalculateLookupFields() override;
  Variant GetAggregateValue(const TField* Field) const override;
  void AggregateFieldChanged(TField* Field) override;
  // The forced field class while a field is replaced, else the type's own.
  std::unique_ptr<TField> CreateFieldForDef(const TFieldDef& Def) override;
  bool IsFiltering() const override;

  void DoAfterOpen() override;
  void CreateFields() override;
  // Called after the server was dropped; a dataset reaching its server through a connection
  // lets that connection go here when nothing else uses it.
  virtual void ServerReleased() {}
  // The server for a provider call when the dataset holds none (dropped after open or refresh):
  // a dataset reaching its server through a connection gives it again here.
  virtual std::shared_ptr<IAppServer> SupplyAppServer() { return nullptr; }
  // True when a server is at hand for a provider call, taking one from SupplyAppServer when
  // none is held.
  bool NeedAppServer();
  // The change notice of the engine cursor (Algorithm of shared stores).
  void CursorChangeCallback();

  virtual void WrapOwnerData(Variant& /*OwnerData*/) {}
  virtual void UnwrapOwnerData(Variant& /*OwnerData*/) {}
  virtual bool HandleUpdateResults(const Variant& /*Results*/) { return false; }
  // True while UnwrapOwnerData runs for a provider call that raised: the OwnerData is what the
  // call left (at least what was sent); the call's error passes afterwards unless the
  // unwrapping raises its own.
  bool UnwrappingFailedCall() const { return FUnwrappingFailedCall; }
  // The finally step of a provider call that raised: what came back is still unwrapped.
  void UnwrapAfterFailedCall(Variant& OwnerData);
  // WithParams False: the request carries no parameters.
  virtual Variant DoGetRecords(int32_t Count, int32_t& RecsOut, int32_t Options, bool WithParams = true);
  // The provider call with parameters of the caller's own (the dataset's Params stay as they are).
  Variant DoGetRecordsWithParams(int32_t Count, int32_t& RecsOut, int32_t Options, Variant& Params);
  // The range of a detail on the master's link values: master field i goes to order field i.
  void SetLinkRanges(const std::vector<TField*>& MasterFields);
  // The key buffer of an opened dataset; a clone starts from its source's key.
  void AllocKeyBuffers() override;
  virtual void DoExecute(Variant& Params);

private:
  friend class TAggregate;
  friend class TAggregates;
  TAggregates FAggregates{this};
  bool FAggregatesActive = false;
  // The aggregates of the aggregate fields, one per field, kept in step with them.
  TAggregates FFieldAggregates{this};
  std::vector<TAggregateField*> FFieldAggregateOwners;
  TAggregate* FieldAggregate(const TField* Field) const;
  void SyncFieldAggregates();
  // Every aggregate of the dataset: its Aggregates, then those of its aggregate fields.
  std::vector<TAggregate*> AllAggregates() const;
  // Tells the active aggregates in use that the records changed (OnUpdate).
  void DoAggregateUpdates();
  // Adds to the cursor the aggregates that should be computed and drops the others; Drop: all go.
  void UpdateAggregates(bool Drop = false);
  void AddAggregateToCursor(TAggregate& A);
  void DropAggregateFromCursor(TAggregate& A);
  // The engine's value of an aggregate in use.
  Variant AggregateValue(const TAggregate& A);
  // The engine cursor over FDSBase; a clone's copies CloneFrom (its order, filters, master).
  void CreateEngine(IDSCursor* CloneFrom = nullptr);
  // A clone's own open on its source's store.
  void OpenClone();
  void CloseClone();
  // Drops from the own cursor the filters copied from the sources up the clone chain.
  void DropInheritedFilters();
  // The dataset this one shows the data of (the clone source, or for a nested dataset the
  // nested dataset of the same field under the parent's source); nullptr when none.
  TpulCustomClientDataSet* SourceDataSet();
  void CollectSharing(std::vector<TpulCustomClientDataSet*>& List);
  static void ChangeCallback(void* ClientData);
  void InstallChangeCallback(bool On);
  void SourceDestroyed(TDataSet* DataSet);
  // Stops listening for the end of a dataset this one no longer refers to in any role.
  void ReleaseNotification(TpulCustomClientDataSet* DataSet);
  // DataSetField from DataSetDataSet and DataSetFieldName (nullptr while the master is closed).
  void BindDataSetField();
  // The bound details look their nested field up again (after this dataset made its fields).
  void RebindBoundDetails();
  std::vector<TDataSet*> FBoundDetails;
  // Forgets the last keys handed out for the data (the root source's counter and those of
  // the nested datasets), after the store took records from elsewhere.
  void ClearKeyCounters();
  TpulCustomClientDataSet* FCloneDataSet = nullptr;
  TpulCustomClientDataSet* FCloneSource = nullptr;
  std::vector<TpulCustomClientDataSet*> FClones;
  bool FCloning = false, FCloneReset = false, FOpening = false;
  int32_t FChangeNotifyCount = 0;
  // The dataset's own changes reach its cursor's callback too; they need no resync.
  int32_t FOwnChange = 0;
  bool FAutoBriefcase = false;
  bool FDisableStringTrim = false;
  void InitFieldDefsFromStore();
  const DSFLDDesc* DescOf(int32_t FieldNo) const;
  void ReadFieldValue(const DSFLDDesc& Desc, const uint8_t* Rec, Variant& Value) const;
  void WriteFieldValue(const DSFLDDesc& Desc, uint8_t* Rec, const Variant& Value);
  void ApplyFilterText();
  void ApplyIndex();
  // The range of a detail on its master's current record, or no range without an active link.
  void ApplyMasterRange();
  void MasterChanged();
  bool MasterDetailsMissing() const;
  void FetchMasterDetails();
  // The master records (by the key text of their link values) whose details came back empty:
  // they have none and are not asked for again until the data goes (close, refresh, emptying).
  std::set<std::string> FMastersWithoutDetails;
  std::string MasterLinkKey() const;
  TMasterDataLink FMasterLink;
  std::vector<uint8_t> CompileExpression(const std::string& Text, TFilterOptions Options, bool Aggregate = false);
  std::vector<uint8_t> CompileUncached(const std::string& Text, TFilterOptions Options, bool Aggregate);
  // Finds the first record of the own view that matches, reading it into Rec; the cursor's
  // position comes back afterwards. False when none matches.
  bool FindWithoutMoving(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                         std::vector<uint8_t>& Rec);
  bool FindExpressionWithoutMoving(const std::string& Expression, const std::vector<Variant>& Values,
                                   TLocateOptions Options, std::vector<uint8_t>& Rec);
  Variant ReadResultFields(const std::string& ResultFields, const std::vector<uint8_t>& Rec);
  // Values of the fields in a record buffer; Calculate computes calculated and lookup fields
  // for that record (the active record stays as it is).
  Variant ReadRecordFields(const std::vector<TField*>& Fields, const std::vector<uint8_t>& Rec, bool Calculate);
  // The key search on a cursor. Found: the record is in Rec (when given) and the cursor stands
  // on it, unless the whole key was found in the cursor's order without moving (Stay).
  // BeforeMove (when given) runs once before the cursor first leaves its place.
  bool FindOnCursor(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                    std::vector<uint8_t>* Rec, bool Stay, const std::function<void()>& BeforeMove = nullptr);
  // Moves the cursor to the first record matching the expression (each "?" the next value).
  bool SearchExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression, const std::vector<Variant>& Values,
                                TLocateOptions Options);
  // No key field is calculated or a lookup (those exist in the dataset only, not on the cursor).
  bool StoredKeyFields(const std::string& KeyFields) const;
  // The fields of a key-fields argument: the marker's pfInKey fields, a ";"-list, or one name.
  void GetKeyFieldList(const std::string& KeyFields, std::vector<TField*>& Fields) const;
  // Appends "[Field]=value" (or IS NULL, or the Boolean test) for a key search, joined by "and".
  void AppendFieldCondition(std::string& Condition, const TField* Field, const Variant& Value, bool Partial) const;
  // Reads the cursor's current record; False for an empty view.
  bool ReadCursorRecord(IDSCursor* Cursor, std::vector<uint8_t>& Rec);
  // A key record for the leading index fields, or False when the index cannot serve the search.
  bool BuildIndexKey(const std::string& KeyFields, const Variant& KeyValues, std::vector<uint8_t>& Key,
                     uint32_t& FieldCount);
  void DropFilterHandle();
  void ChooseAutoKeyField();
  Variant NextAutoKeyValue();

  friend class TpulCustomLocalDatabase;
  TpulCustomLocalDatabase* FLocalDatabase = nullptr;
  bool FRefreshing = false;
  // The local database's part of an open: True when it left the dataset active.
  bool OpenFromLocalDatabase();
  void RefreshFromLocalDatabase();
  std::shared_ptr<IAppServer> FAppServer;
  bool FUnwrappingFailedCall = false;
  std::string FProviderName, FCommandText;
  TpulCustomClientDataSet* FDataSetDataSet = nullptr;
  std::string FDataSetFieldName;
  TParams FParams, FFilterParams;
  int32_t FPacketRecords = -1;
  std::shared_ptr<IDSBase> FDSBase;
  std::shared_ptr<IDSCursor> FDSCursor;
  std::vector<DSFLDDesc> FDescs;
  // Where each top-level field's value sits in the record buffer, by field number - 1: worked
  // out with the descriptors, so that typed reads of a scrolled record need not look them up.
  struct TDirectLayout {
    enum TKind : uint8_t { dkNone, dkInt16, dkUInt16, dkInt32, dkUInt32, dkInt64, dkFloat, dkText, dkDate, dkTime, dkTimeStamp, dkBool } Kind = dkNone;
    uint32_t NullOffset = 0, ValueOffset = 0, Length = 0;
  };
  std::vector<TDirectLayout> FDirectLayouts;
  // A text read directly that had to take the code page's trip (what the last read points to).
  mutable std::string FDirectText;
  void BuildDirectLayouts();
  // Compiled expressions by text and options: searches and existence checks ask the same
  // conditions again and again. Emptied whenever the store's fields change.
  struct TCompiledExpression {
    std::string Key;
    std::vector<uint8_t> Code;
  };
  std::vector<TCompiledExpression> FCompiledExpressions;
  size_t FCompiledFieldCount = 0;
  std::vector<uint8_t> FRecBuf;
  Variant FPendingData;  // a packet set while closed
  // Whether the engine cursor stands on a record: 1 yes, 0 on a crack, -1 not known.
  int FOnRecord = -1;
  TBookmark FParentBookmark;
  std::string FIndexFieldNames;
  std::string FIndexName;
  std::vector<TIndexDef> FIndexDefs;
  // The fields of the current order, named or by fields.
  std::string CurrentIndexFields() const;
  const TIndexDef* CurrentIndexDef() const;
  void ChangeIndex(const std::string& Name, const std::string& FieldNames);
  std::string FAppendedParamName;
  std::vector<std::string> FAddedMLMappings;
  std::function<std::unique_ptr<TField>()> FForcedFieldClass;
  // The field of that name removed and made again from its definition by Make, at its place.
  TField* ReplaceField(const std::string& Name, const std::function<std::unique_ptr<TField>()>& Make);
  std::string OptText(const char* Name) const;
  std::vector<Variant> FAppendedValues;  // sorted, no duplicates
  void DeleteRecordsOfValue(const std::string& FieldName, const Variant& Value);
  Variant RequestByParam(const std::string& ParamName, const Variant& Value);
  // The cursor that walks the records for value lists (unlinked for AllRecords of a nested dataset).
  std::shared_ptr<IDSCursor> ValueCursor(bool AllRecords);
  bool BuildFieldValueList(const std::string& FieldName, bool AllRecords, std::string& Bytes);
  void ReloadAppendedRecords();
  // One row request on the own cursor and the merge of its answer.
  void FetchData(bool Blobs, bool Details, bool Resynchronise = true);
  // Display texts of fields for an engine record, its calculated fields computed for it.
  Variant ReadRecordTexts(const std::vector<TField*>& Fields, std::vector<uint8_t>& Rec);
  // The active buffer's loaded data fields written into an engine record.
  void WriteBufferToRecord(uint8_t* Rec);
  IDSCursor* CursorOrOwn(IDSCursor* Cursor);
  bool FIndexApplied = false;  // the order is set on the first positioning after an open  // the master record the details were last shown for
  bool FFilterActive = false;
  std::string FExpandedFilter;
  uint32_t FFilterHandle = 0;
  // The engine callback filter that runs OnFilterRecord.
  bool FFilterCallbackActive = false;
  uint32_t FFilterCallbackHandle = 0;
  void ApplyFilterCallback();
  static int32_t FilterRecordCallback(void* ClientData, TRecBuf RecBuf);
  bool AcceptStoreRecord(const uint8_t* RecBuf);
  // Runs Use with the engine record Rec (Size bytes) in the place of the active one, in State:
  // its internal calculated values loaded and the calculated fields computed for it. The active
  // record, its buffers and the state come back afterwards, also after an error.
  void WithStoreRecordActive(const uint8_t* Rec, size_t Size, TDataSetState State, const std::function<void()>& Use);
  bool FAutoAssignKeyValue = true;
  TField* FAutoKeyField = nullptr;
  Variant FAutoKeyCounter;
  // The masters recompute their active record from the details (after a detail's change).
  // Called on the root source: its masters store the values of the sender's parent records
  // (a clone's detail brings the source's masters there first, and back afterwards).
  void RecalcParentsByDetails(TpulCustomClientDataSet* Sender = nullptr);
  void RecalcStoredParentsByDetails(TpulCustomClientDataSet* Sender);
  void SyncParentsTo(TpulCustomClientDataSet* Sender);
  // The active record's calculated fields with the details in view.
  void RecalcActiveByDetails();
  // The key record of the set-key values; leaves the set-key state.
  void TakeSearchKey(std::vector<uint8_t>& Key, uint32_t& FieldCount);
  // Moves to the first record of an index key, or stays where it was (False).
  bool SeekExactKey(std::vector<uint8_t>& Key, uint32_t FieldCount);
  template <typename TSearch>
  auto SearchWithKeyValues(const std::vector<Variant>& KeyValues, TSearch Search);
  bool FKeyExclusive = false;
  bool FFetchOnDemand = true, FProviderEOF = true;
  // The provider's end after a packet of RecsOut records asked with Count.
  void NoteProviderEnd(int32_t Count, int32_t RecsOut) { FProviderEOF = Count < 0 || RecsOut != Count; }
  int32_t FKeyFieldCount = 0;
  bool FCalcFieldsByDetails = false, FParentCalcFields = false;
  std::string FAutoInternalCalcByDetailFields;
  bool FCalculatingByDetails = false, FEngineCalculating = false, FForceCalc = false;
  int32_t FCalcUpdateCount = 0;
  // Internal calculated fields live in the store: added to it on open, computed by the store's
  // calculation callback for every record it takes in. The suspension count is the root
  // source's: how many datasets on its store hold the callback off.
  std::vector<TField*> FInternalCalcFields;
  bool FCalcRegistered = false;
  int32_t FCalcSuspendCount = 0;
  void OpenStore();
  void SetupInternalCalcFields();
  void RegisterStoreCalculation();
  void UnregisterStoreCalculation();
  static DBResult StoreCalcCallback(void* ClientData, TRecBuf RecBuf);
  void CalculateStoreRecord(TRecBuf RecBuf, bool ByDetails = false);
  // The internal calculated fields of every record (or the current one) computed again with
  // the nested datasets showing that record's details; the store keeps the values.
  void RecalcByDetails(bool CurrentOnly);
  // The nested datasets first, then this one, over all records.
  void RecalcByDetailsRecursive();
  // A nested dataset that opens makes its masters compute from the details it shows.
  void RecalcMastersAfterOpen();
  void ShareInternalCalcValues(TRecBuf RecBuf);
  // Blobs written while the store computes a record go into that record, not the edit.
  friend class TpulClientBlobStream;
  std::vector<TField*> FCalcBlobWrites;
  void StoreCalcBlob(TField* Field, const std::string& Bytes);
  // One data-set change: the dataset that started it and, with nested datasets, the deepest
  // details whose parents recompute their active record when it ends.
  bool FOwnsChangeCycle = false;
  std::unique_ptr<std::vector<TpulCustomClientDataSet*>> FParentCalcList;
  void HandleDataEvent(TDataEvent Event, intptr_t Info);
  void EndChangeCycle();
  // Lookup fields in runs that share one search, the cached ones last (built on the first
  // calculation after opening).
  std::vector<std::vector<TField*>> FLookupGroups;
  bool FLookupGroupsBuilt = false;
  size_t FLookupGroupsFieldCount = 0;
  void BuildLookupGroups();
};

class TpulClientDataSet : public TpulCustomClientDataSet {};

enum TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };

// A blob field's bytes as a stream: read when made, written back to the field when the
// stream goes (only when it was written to).
class TpulClientBlobStream : public TpulMemoryStream {
public:
  TpulClientBlobStream(TField* Field, TBlobStreamMode Mode);
  ~TpulClientBlobStream() override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  void Truncate();
  bool Modified() const { return FModified; }

private:
  TField* FField;
  bool FModified = false;
};

// One saved engine cursor position: the cursor, whether its no-current-record flag was set
// (and cleared for the saving), its bookmark, or that it stood before the first or after the
// last record.
struct TpulSaveDSCursorRec {
  TpulCustomClientDataSet* DataSet;
  IDSCursor* Cursor;
  bool CrackSet = false;
  char BookMark[dsBookMarkSize] = {};
  bool AtBOF = false, AtEOF = false;
};

// Saves the engine cursor positions of a client dataset and of its nested datasets, and puts
// them back (masters before their details), for work that must not move them.
class TpulSaveDSCursorsObject {
public:
  TpulSaveDSCursorsObject(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor = nullptr, bool NestedOnly = false);
  void SaveCursor(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor);
  void SaveNestedCursors(TpulCustomClientDataSet* DataSet);
  static void RestoreCursor(const TpulSaveDSCursorRec& Rec);
  void Restore();
  static void RestoreAndFree(std::unique_ptr<TpulSaveDSCursorsObject>& Saver);

private:
  std::vector<TpulSaveDSCursorRec> FSaved;
};

// How a local provider sends its records: blobs and details of the top-level rows may wait
// for a row request (the packets mark them as not fetched).
// A provider may also answer only the records whose fields equal the request's parameters
// ([name, value, ...] each; names that are no field are ignored), as a detail's provider does.
enum TpulLocalProviderOption : uint8_t { lpoDelayBlobs = 1, lpoDelayDetails = 2, lpoFilterByParams = 4 };
using TpulLocalProviderOptions = uint8_t;

// A provider for tests and local work: named tables kept as client datasets in memory; it
// answers packets of them and applies deltas to them. Records go in packets of the asked
// count, each request continuing where the last one ended (metadata or reset requests, and
// requests for all records under parameters, start again from the first); a row request
// answers the blobs or details of one record.
class TpulLocalAppServer : public IAppServer {
public:
  // The provider serves the dataset's records (the dataset must stay alive).
  void AddProvider(const std::string& Name, TpulCustomClientDataSet* DataSet, TpulLocalProviderOptions Options = 0);
  // What the provider received with its last apply, records request and row request.
  Variant LastDelta;
  Variant LastGetRecordsParams;
  Variant LastRowRequest;
  int32_t LastRowRequestType = 0;
  int32_t RowRequestCount = 0;

  Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                          Variant& OwnerData) override;
  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override;
  Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) override;
  Variant AS_GetProviderNames() override;
  Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) override;
  Variant AS_RowRequest(const std::string& ProviderName, const Variant& Row, int32_t RequestType,
                        Variant& OwnerData) override;
  void AS_Execute(const std::string& ProviderName, const std::string& CommandText, Variant& Params,
                  Variant& OwnerData) override;

private:
  struct TProvider {
    std::string Name;
    TpulCustomClientDataSet* DataSet;
    TpulLocalProviderOptions Options;
    int32_t Position;  // records sent since the last start
  };
  TProvider& FindProvider(const std::string& Name);
  TpulCustomClientDataSet* Provider(const std::string& Name) { return FindProvider(Name).DataSet; }
  void ApplyDeltaRows(TpulCustomClientDataSet& Delta, TpulCustomClientDataSet& Target, int32_t& ErrorCount);
  std::vector<TProvider> FProviders;
};

// Details-wanted flags of a master's nested datasets, in nested-list order (a closed nested
// dataset counts as False and is left alone when setting).
void GetNestedDetailsWanted(TpulCustomClientDataSet* DataSet, std::vector<bool>& Flags);
void SetNestedDetailsWanted(TpulCustomClientDataSet* DataSet, const std::vector<bool>& Flags);
void NewNestedDetailsWanted(TpulCustomClientDataSet* DataSet, std::vector<bool>& Flags);

// Field types between the dataset layer and the engine's descriptors.
void FieldTypeToDesc(TFieldType Type, int32_t Size, int32_t Precision, DSFLDDesc& Desc);
TFieldType DescToFieldType(const DSFLDDesc& Desc, int32_t& Size);
