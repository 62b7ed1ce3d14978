// The engine's data store: one table in memory with its fields, records, blobs, optional
// parameters, properties, indexes, change log and nested stores. Cursors (TDSCursor) are the only
// way records are read and changed from outside.
#pragma once

#include "engine/AttrInfos.h"
#include "engine/DSIntf.h"
#include "engine/DSRecordHeap.h"
#include "runtime/pulLargeBlocks.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDSCursor;

// Change-log entry (12 bytes as streamed): kind, three zero bytes, old and new position.
enum : uint8_t { dsChangeDelete = 2, dsChangeInsert = 4, dsChangeModify = 8, dsChangeDetail = 64 };
#pragma pack(push, 1)
struct TDSChangeEntry {
  uint8_t Kind;
  uint8_t Zero[3];
  int32_t OldPos;
  int32_t NewPos;
};
#pragma pack(pop)
static_assert(sizeof(TDSChangeEntry) == 12);

// An item of the change list: kind 0 (unchanged), 2, 4 or 8.
struct TDSChangeItem {
  uint8_t Kind;
  int32_t Position;
  uint8_t* Record;
  bool Droppable;
  uint8_t* First;  // the record's first version
};

// The largest record a store builds. Widths come from packets; a record larger than this is
// refused (9477) rather than allocated for every row.
constexpr uint32_t dsMaxRecordSize = 1u << 20;

// Cursor kinds.
enum : uint32_t { ckClient = 0, ckIndex = 1, ckRange = 2, ckAutoInc = 3, ckReconcile = 4 };

// Store events sent to cursors.
enum : uint32_t {
  evRecAdded = 0,
  evRecChanged = 1,
  evRecRemoved = 2,
  evEndOfChange = 3,
  evReset = 4,
  evRebuild = 5,
  evAfterDelete = 6,
  evCascade = 7,
  evBatch = 8,
  evInsertModify = 9,
  evRollBack = 10,
  evIndexRemoved = 104,  // an internal index cursor is going away (argument: the cursor)
};

// The record list of a store: a table of millions of records grows its list in reused blocks.
using TDSRecordList = std::vector<uint8_t*, TLargeBlockAllocator<uint8_t*>>;
// The change log and its save points grow with every change of a large table just as well. The
// entries themselves lie in the store's log heap (16-byte slots in blocks): one heap allocation
// per change would cost twice the bytes and scatter the log through the process's heap.
using TDSChangeLog = std::vector<TDSChangeEntry*, TLargeBlockAllocator<TDSChangeEntry*>>;

class TDSBase : public IDSBase, public std::enable_shared_from_this<TDSBase> {
public:
  TDSBase();
  ~TDSBase() override;
  TDSBase(const TDSBase&) = delete;
  TDSBase& operator=(const TDSBase&) = delete;

  static std::shared_ptr<TDSBase> New();
  // The store behind an interface (nullptr for another implementation).
  static TDSBase* FromIntf(IDSBase* Intf);

  // IDSBase
  DBResult Create(uint32_t FieldCount, const DSFLDDesc* FieldDescs, const char* Name) override;
  DBResult AddField(const DSFLDDesc& FieldDesc) override;
  DBResult AppendData(const Variant& Packet, bool Last) override;
  DBResult GetOptParameter(uint32_t Index, uint32_t FieldNo, const char*& Name, uint32_t& TypeWord, uint32_t& Length,
                           const void*& Value) override;
  DBResult AddOptParameter(uint32_t FieldNo, const char* Name, uint32_t TypeWord, uint32_t Length,
                           const void* Value) override;
  DBResult GetProps(DSProps& Props) override;
  DBResult GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) override;
  DBResult GetIndexDescs(std::vector<DSIDXDesc>& IndexDescs) override;
  DBResult GetDelta(std::shared_ptr<IDSBase>& Delta) override;
  DBResult StreamDS(Variant& Packet) override;
  DBResult AcceptChanges() override;
  DBResult PutBlank(TRecBuf RecBuf, uint32_t RecPos, uint32_t FieldNo, uint32_t BlankValue) override;
  DBResult CreateIndex(const DSIDXDesc& IndexDesc) override;
  DBResult RemoveIndex(const char* IndexName) override;
  DBResult GetErrorString(DBResult Code, std::string& Text) override;
  DBResult CompareFieldValues(uint32_t FieldType, const void* Value1, const void* Value2, uint32_t Len1,
                              uint32_t Len2, int32_t& Result) override;
  DBResult GetProp(uint32_t Prop, void* Value) override;
  DBResult SetProp(uint32_t Prop, intptr_t Value) override;
  DBResult SetFieldCalculation(void* ClientData, pfDSCalcField CalcField) override;
  DBResult Reconcile(const Variant& Delta, const Variant& Errors, void* ClientData, pfDSReconcile Callback) override;
  DBResult Reserved1(void*) override { return 0; }
  DBResult Reserved2(void*) override { return 0; }
  DBResult Reserved3(void*) override { return 0; }
  DBResult NotSupported1(void*, void*, void*) override { return 12290; }
  DBResult Reset() override;
  DBResult RollBack(int32_t SavePoint) override;
  DBResult GetEmbeddedDS(uint32_t FieldNo, std::shared_ptr<IDSBase>& DS) override;
  DBResult NotSupported2(void*, void*, void*, void*, void*, void*) override { return 12290; }
  DBResult NotSupported3(void*, void*, void*, void*) override { return 12290; }
  DBResult ReleaseBlobs(TRecBuf RecBuf) override;
  DBResult Clone(uint32_t Kind, bool Recurse, bool CopyParams, std::shared_ptr<IDSBase>& DS) override;
  DBResult Reconcile_MD(IDSBase* ReconcileDS, const Variant& Delta, const Variant& Errors, void* ClientData,
                        pfDSReconcile_MD Callback) override;
  DBResult DropOptParameter(uint32_t FieldNo, const char* Name) override;

  // ---- Structure
  uint32_t Serial() const { return FSerial; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  const std::vector<DSFLDDesc>& Fields() const { return FFields; }
  const DSFLDDesc& Field(uint32_t FieldNo) const;  // 1-based; 9986 when out of range
  uint32_t FieldCount() const { return uint32_t(FFields.size()); }
  uint32_t RecordSize() const { return FRecSize; }
  uint32_t LinkField() const { return FLinkField; }
  // Sets a field's first unit (a loaded nested table counts its nested store's fields in it).
  void SetFieldUnits1(uint32_t FieldNo, int32_t Units1);
  bool HasBlobs() const { return FHasBlobs; }
  TAttrInfos& Params() { return FParams; }
  const TAttrInfos& Params() const { return FParams; }
  // Exposed fields (GetFieldDescs): array elements after the first element subtree left out.
  std::vector<DSFLDDesc> ExposedFields() const;
  uint32_t LocaleId() const { return FLCID; }

  // ---- Properties
  bool LogChanges() const { return FLogChanges; }
  void SetLogChanges(bool Value) { FLogChanges = Value; }
  bool ReadOnly() const { return FReadOnly; }
  bool IsDelta() const { return FIsDelta; }
  // The store or one above it is a delta: a nested store of a delta shows its deleted rows too.
  bool InDelta() const {
    for (const TDSBase* S = this; S; S = S->FParent)
      if (S->FIsDelta) return true;
    return false;
  }
  void SetIsDelta(bool Value) { FIsDelta = Value; }
  bool ConstraintsFlag() const { return FConstraints; }
  void SetConstraintsFlag(bool Value) { FConstraints = Value; }
  bool NoMetadata() const { return FNoMetadata; }
  uint32_t MaxBlobSize() const { return FMaxBlobSize; }
  int32_t MDSemantics() const { return FMDSemantics; }
  void SetMDSemantics(int32_t Value) { FMDSemantics = Value; }
  int32_t XMLMode() const { return FXMLMode; }
  bool DetailsWanted() const { return FDetailsWanted; }
  bool AutoIncDisabled() const { return FAutoIncDisabled; }
  void SetLocaleId(uint32_t Value) { FLCID = Value; }

  // ---- Records
  const TDSRecordList& Records() const { return FRecords; }
  uint32_t RecordCount() const { return uint32_t(FRecords.size()); }
  uint8_t* RecordAt(int32_t Position) const;  // 8710 when out of range
  int32_t NextRecordId() const { return FNextRecId; }
  void SetNextRecordId(int32_t Value) { FNextRecId = Value; }
  uint8_t* AllocRecord() const;
  void FreeRecord(uint8_t* RecBuf);
  void BlankRecord(uint8_t* RecBuf) const;
  static uint8_t RecStatus(const uint8_t* RecBuf) { return RecBuf[0]; }
  static int32_t RecId(const uint8_t* RecBuf) {
    int32_t id;
    std::memcpy(&id, RecBuf + 1, 4);
    return id;
  }
  static void SetRecId(uint8_t* RecBuf, int32_t Id) { std::memcpy(RecBuf + 1, &Id, 4); }
  void CopyStoredRecord(int32_t Position, uint8_t* Dest) const;
  // Lowest position with the record id of Position, copied into Dest when given; 8710 when none below.
  int32_t FindFirstVersion(int32_t Position, uint8_t* Dest) const;
  // Value address of a field in a record (no null check).
  uint8_t* FieldValue(uint8_t* RecBuf, uint32_t FieldNo) const { return RecBuf + FFields[FieldNo - 1].iFldOffsInRec; }
  const uint8_t* FieldValue(const uint8_t* RecBuf, uint32_t FieldNo) const {
    return RecBuf + FFields[FieldNo - 1].iFldOffsInRec;
  }
  uint8_t& FieldIndicator(uint8_t* RecBuf, uint32_t FieldNo) const { return RecBuf[FFields[FieldNo - 1].iNullOffsInRec]; }
  uint8_t FieldIndicator(const uint8_t* RecBuf, uint32_t FieldNo) const {
    return RecBuf[FFields[FieldNo - 1].iNullOffsInRec];
  }
  uint32_t ReadFieldValue(const uint8_t* RecBuf, uint32_t FieldNo, void* Value) const;  // returns the indicator
  void PutFieldValue(uint8_t* RecBuf, uint32_t FieldNo, const void* Value);
  void GetBlobValue(const uint8_t* RecBuf, uint32_t FieldNo, uint32_t Offset, uint32_t& Length, void* Dest) const;
  void GetBlobLength(const uint8_t* RecBuf, uint32_t FieldNo, uint32_t& Length) const;
  void PutBlobValue(uint8_t* RecBuf, uint32_t FieldNo, uint32_t Length, const void* Data);
  void CommitBlobs(uint8_t* RecBuf);
  void ReleaseRecordBlobs(uint8_t* RecBuf);
  int32_t InsertStoreRecord(const uint8_t* RecBuf);                 // the new position
  int32_t ModifyStoreRecord(int32_t Position, uint8_t* RecBuf);     // the new position
  void DeleteStoreRecord(int32_t Position);
  void CheckStoreWritable() const;
  void ApplyDefaults(uint8_t* RecBuf, const char* ParamName, bool Defaults);
  // Appends a loaded record as it is (status, id, fields; blobs committed, calculation called, no
  // checks, no notifications); the position. Used by packet loading.
  // NewId gives the record the next record id; otherwise it keeps the one it carries.
  int32_t AppendLoadedRecord(uint8_t* RecBuf, bool NewId = true);
  // Loading writes records in place: a copy of Blank appended as it is (no id, no checks, no
  // notification), blob values taken in as committed ones, and, once every row is in, the
  // field calculation for the records from position From on.
  uint8_t* AppendRecordForLoad(const uint8_t* Blank) {
    uint8_t* r = FHeap.Alloc();
    std::memcpy(r, Blank, FRecSize);
    try {
      FRecords.push_back(r);
    } catch (...) {
      FreeRecordSlot(r);
      throw;
    }
    return r;
  }
  void LoadBlobValue(uint8_t* RecBuf, uint32_t FieldNo, uint32_t Length, const uint8_t* Data);
  void FinishLoadedRecords(size_t From);
  // After loading: index orders rebuilt (duplicate keys flagged), cursors rebuilt.
  void FinishLoad();
  // Where a load starts, and taking back all that a failed load appended after it: records
  // (freed with their blobs), record ids and change-log entries.
  struct TLoadMark {
    size_t Records;
    int32_t NextRecId;
    size_t Log;
    size_t SaveLog;
  };
  TLoadMark LoadMark() const { return {FRecords.size(), FNextRecId, FLog.size(), FSaveLog.size()}; }
  void RollBackLoad(const TLoadMark& Mark);
  void CallFieldCalculation(uint8_t* RecBuf);
  bool RecordsDiffer(const uint8_t* Stored, const uint8_t* RecBuf, bool SkipCalculated) const;
  // Field copy between record buffers of this store (blob data duplicated).
  void CopyField(const uint8_t* Src, uint8_t* Dest, uint32_t FieldNo) const;
  // Removes the buffer at Position from the record list (event 2 with renumbering), frees it.
  void RemoveRecordAt(int32_t Position, bool Free = true);

  // Store positions of the records of one link value (a nested store's rows of one master), for
  // detail views without an index: a view then costs its master's rows, not the whole store.
  // Built on first use and kept through appends and in-place replacements; any other change of
  // the record list drops it. A group may also hold positions whose record now has another link
  // value (callers test the link), never miss one that has it, and is in no particular order.
  // nullptr for a store without a link field.
  const std::vector<int32_t>* LinkGroup(uint32_t Link);
  // The position of the newest version of the record with this id (the last in the list), or -1:
  // a nested store's change finds its master's record this way. Kept like the link groups.
  int32_t NewestPositionOf(int32_t Id);

  // ---- Indexes and comparison
  const std::vector<DSIDXDesc>& IndexDescs() const { return FIndexes; }
  DBResult FindIndex(const char* Name, int32_t& Position, TDSCursor*& Cursor) const;
  TDSCursor* FindSharedIndexCursor(const DSIDXDesc& Desc) const;
  int CompareValues(uint32_t FieldType, const void* Value1, const void* Value2, uint32_t Len1, uint32_t Len2,
                    bool CaseInsensitive) const;
  int CompareFields(const uint8_t* Rec1, const uint8_t* Rec2, uint32_t FieldNo, bool CaseInsensitive) const;
  int CompareRecords(const DSIDXDesc* Desc, uint32_t KeyCount, const uint8_t* Rec1, const uint8_t* Rec2,
                     bool SkipLink, bool Full) const;
  void CheckUniqueKeys(const uint8_t* RecBuf, const uint8_t* Replaces) const;
  void PrepareIndexDesc(DSIDXDesc& Desc) const;
  // Appends a binary key of the record under the index, record id last, whose byte order is the
  // order of CompareRecords with the full flag; false for key types that have no such key.
  bool AppendSortKey(const DSIDXDesc& Desc, const uint8_t* Rec, std::vector<uint8_t>& Key) const;
  void BuildKeyRecord(const uint8_t* Source, uint8_t* Dest, const DSIDXDesc& Desc) const;
  const std::vector<std::unique_ptr<TDSCursor>>& IndexCursors() const { return FIndexCursors; }
  bool DuplicateKey() const { return FDuplicateKey; }
  void SetDuplicateKey(bool Value) { FDuplicateKey = Value; }
  void ClearDuplicateKeys();             // this store and its nested stores
  bool AnyDuplicateKey() const;

  // ---- Change log
  const TDSChangeLog& ChangeLog() const { return FLog; }
  void AddChange(uint8_t Kind, int32_t OldPos, int32_t NewPos);
  std::vector<TDSChangeItem> BuildChangeList(bool Complete, int32_t ParentRecId = -1) const;
  int32_t ChangeCount() const { return CountChanges(-1); }
  int32_t CountChanges(int32_t ParentRecId) const;
  int32_t SavePoint() const { return int32_t(FSaveLog.size()); }
  DBResult UndoLastStoreChange(int32_t& Position);
  DBResult RevertStoreRecord(int32_t Position);
  void AcceptOneRecord(uint8_t Kind, int32_t Position, uint8_t* Record);
  bool HasDetailChanges(int32_t RecId) const;
  bool HasOwnDetailEntries(int32_t RecId) const;
  // Default values of the named parameter ("BDEDEFAULT_X", "BDEDEFAULT_CL") stored into the buffer.
  void ApplyDefaultValues(uint8_t* RecBuf, const char* ParamName);

  // ---- Nested stores
  TDSBase* Parent() const { return FParent; }
  uint32_t ParentFieldNo() const { return FParentFieldNo; }
  const std::vector<std::shared_ptr<TDSBase>>& NestedStores() const { return FNested; }
  TDSBase* NestedStoreOfField(uint32_t FieldNo) const;
  int32_t ParentRecordPosition(const uint8_t* DetailRec) const;
  int32_t NestedStoreCount() const;
  TDSBase* TopStore();

  // ---- Cursors and notifications
  void AttachCursor(TDSCursor* Cursor);
  void DetachCursor(TDSCursor* Cursor);
  TDSCursor* FindCursorById(uint32_t Id) const;
  const std::vector<TDSCursor*>& Cursors() const { return FCursors; }
  void NotifyCursors(uint32_t Event, intptr_t Arg1, intptr_t Arg2, bool Recurse = false, uint32_t KindMask = 0);
  TDSCursor* ChangeIndexCursor() const { return FChangeIndexCursor; }
  void SetChangeIndexCursor(TDSCursor* Cursor) { FChangeIndexCursor = Cursor; }
  void RebuildIndexCursors();
  // Index views may hold back plain inserts and place them in batches (on unless turned off, which
  // places what they hold). A change of records that comes with no notification first places them
  // (MergeHeldInserts, here and in the nested stores).
  void SetHoldInserts(bool Value);
  bool HoldsInserts() const { return FHoldInserts; }
  void MergeHeldInserts();

  // Saves and restores the positions of client cursors around a change.
  struct TSavedPositions {
    std::vector<std::pair<TDSCursor*, int64_t>> Items;
  };
  std::unique_ptr<TSavedPositions> SaveCursorPositions(bool Nested);
  void RestoreCursorPositions(std::unique_ptr<TSavedPositions> Saved);
  void SuspendPositionSaving(bool Suspend);

private:
  friend class TDSCursor;
  void Clear();                 // step 1 of Create
  void ResetData();
  void AddFieldDesc(const DSFLDDesc& Desc, uint16_t ParentId, bool MakeNested);
  uint32_t ReadFieldDescs(const DSFLDDesc* Descs, uint32_t Count, uint32_t Start, uint16_t ParentId);
  void AddLinkField();
  void GrowRecords(const DSFLDDesc& NewField);
  void UseRecordSize(uint32_t Size);
  void FreeRecordSlot(uint8_t* RecBuf) const;
  void CheckRequiredAndAutoInc(uint8_t* RecBuf, bool AutoInc);
  void CheckConstraints(uint8_t* RecBuf);
  int64_t NextAutoIncValue(const uint8_t* RecBuf, uint32_t FieldNo);
  void RemoveLogEntry(TDSChangeEntry* Entry, bool FromParent);
  // Empties the log (the save points that refer to it are the caller's).
  void ClearLog();
  void UndoEntry(TDSChangeEntry* Entry, std::vector<std::pair<TDSBase*, int32_t>>& Noted, int32_t& Position);
  void ReEvaluate(std::vector<std::pair<TDSBase*, int32_t>>& Noted);
  void LowerPositionsAbove(int32_t Position);
  void FreeRecordBlobs(uint8_t* RecBuf) const;
  void BuildIndexCursor(TDSCursor& Cursor);
  // The record list changed at Position (a buffer appended or replaced there) / in any other way.
  void NoteRecordAt(int32_t Position);
  void DropLinkGroups() {
    FLinkGroups.clear();
    FLinkGroupsValid = false;
    std::vector<int32_t>().swap(FNewestById);
    FNewestValid = false;
  }

  uint32_t FSerial;
  std::string FName;
  std::vector<DSFLDDesc> FFields;
  uint32_t FRecSize = 5;
  uint32_t FLinkField = 0;
  bool FHasBlobs = false;
  TDSRecordList FRecords;
  // Record buffers come from the heap of the current record size; heaps of an earlier size stay
  // until their last buffer is freed.
  mutable TDSRecordHeap FHeap;
  mutable std::vector<TDSRecordHeap> FRetiredHeaps;
  std::unordered_map<uint32_t, std::vector<int32_t>> FLinkGroups;
  bool FLinkGroupsValid = false;
  std::vector<int32_t> FNewestById;  // by record id: its newest position, -1 for none
  bool FNewestValid = false;
  int32_t FNextRecId = 0;
  TAttrInfos FParams;
  std::vector<DSIDXDesc> FIndexes;
  std::vector<std::unique_ptr<TDSCursor>> FIndexCursors;
  std::unique_ptr<TDSCursor> FAutoIncCursor;
  TDSChangeLog FLog;
  TDSRecordHeap FLogEntries;  // owns the entries of FLog
  std::vector<std::pair<TDSBase*, TDSChangeEntry*>, TLargeBlockAllocator<std::pair<TDSBase*, TDSChangeEntry*>>> FSaveLog;
  std::vector<TDSCursor*> FCursors;
  uint32_t FNextCursorId = 1;
  std::unordered_set<uint8_t*> FPendingBlobs;
  std::vector<std::shared_ptr<TDSBase>> FNested;
  TDSBase* FParent = nullptr;
  uint32_t FParentFieldNo = 0;
  TDSCursor* FChangeIndexCursor = nullptr;

  bool FLogChanges = true;
  bool FHoldInserts = true;
  bool FReadOnly = false;
  bool FConstraints = false;
  bool FAutoIncDisabled = false;
  bool FIsDelta = false;
  bool FNoMetadata = false;
  uint32_t FMaxBlobSize = 0;
  int32_t FMDSemantics = 0;
  int32_t FXMLMode = 0;
  bool FDisableStringTrim = false;
  bool FDetailsWanted = true;
  uint32_t FLCID = 0x0419;
  pfDSCalcField FCalcField = nullptr;
  void* FCalcClientData = nullptr;
  std::string FConstraintMessage;
  bool FDuplicateKey = false;
  int32_t FSaveSuspend = 0;
  // Every insert saves and restores the client cursors' positions: the list is kept for the next.
  std::unique_ptr<TSavedPositions> FSpareSaved;
};
