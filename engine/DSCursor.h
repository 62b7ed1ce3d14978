// The engine's cursor: an ordered, filtered view over the records of one store with a current
// position. The store tells every bound cursor about each change so that all views stay current.
#pragma once

#include "engine/DSIntf.h"
#include "engine/DSViewSeq.h"

#include <memory>
#include <utility>
#include <vector>

class TDSBase;
class TDSAggExprEvaluator;

// A 20-byte bookmark.
#pragma pack(push, 1)
struct TDSBookMark {
  uint32_t CursorId;
  uint32_t StoreSerial;
  int32_t RecId;
  int32_t ViewPos;
  int32_t Zero;
};
#pragma pack(pop)
static_assert(sizeof(TDSBookMark) == dsBookMarkSize);

class TDSCursor : public IDSCursor {
public:
  explicit TDSCursor(uint32_t Kind = 0);
  ~TDSCursor() override;
  TDSCursor(const TDSCursor&) = delete;
  TDSCursor& operator=(const TDSCursor&) = delete;

  static TDSCursor* FromIntf(IDSCursor* Intf);

  // IDSCursor
  DBResult InitCursor(std::shared_ptr<IDSBase> DataSet) override;
  DBResult CloneCursor(IDSCursor* Source) override;
  DBResult GetCursorProps(DSProps& Props) override;
  DBResult GetIndexDescs(bool CurrentOnly, std::vector<DSIDXDesc>& IndexDescs) override;
  DBResult GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) override;
  DBResult GetCurrentRecord(TRecBuf RecBuf) override;
  DBResult GetRecordBySeqNo(uint32_t SeqNo, TRecBuf RecBuf) override;
  DBResult GetCurrentBookMark(void* BookMark) override;
  DBResult GetSequenceNumber(uint32_t& SeqNo) override;
  DBResult GetRecordAttribute(uint8_t& Attr) override;
  DBResult GetRecordCount(int32_t& Count) override;
  DBResult MoveToBOF() override;
  DBResult MoveToEOF() override;
  DBResult MoveRelative(int32_t Count) override;
  DBResult MoveToSeqNo(uint32_t SeqNo) override;
  DBResult MoveToBookMark(const void* BookMark) override;
  DBResult MoveToKey(uint32_t SearchKind, uint32_t FieldCount, uint32_t Partial, TRecBuf Key) override;
  DBResult CompareBookMarks(const void* BookMark1, const void* BookMark2, int32_t& Result) override;
  DBResult GetRecordKey(TRecBuf RecBuf, TRecBuf KeyBuf) override;
  DBResult GetRecordForKey(uint32_t FieldCount, uint32_t Partial, TRecBuf Key, TRecBuf RecBuf) override;
  DBResult GetField(TRecBuf RecBuf, uint32_t FieldNo, void* Value, uint32_t& Indicator) override;
  DBResult PutField(TRecBuf RecBuf, uint32_t FieldNo, const void* Value) override;
  DBResult GetBlobLen(TRecBuf RecBuf, uint32_t FieldNo, uint32_t& Length) override;
  DBResult GetBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t Offset, void* Buffer, uint32_t& Length) override;
  DBResult PutBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t Offset, const void* Buffer, uint32_t Length) override;
  DBResult InitRecord(TRecBuf RecBuf) override;
  DBResult DeleteRecord() override;
  DBResult ModifyRecord(TRecBuf RecBuf) override;
  DBResult InsertRecord(TRecBuf RecBuf) override;
  DBResult UndoLastChange(bool FollowChange) override;
  DBResult AddFilter(const void* CanExpr, uint32_t Length, uint32_t& Handle) override;
  DBResult DropFilter(uint32_t Handle) override;
  DBResult SetRange(uint32_t FieldCount, TRecBuf KeyLow, bool LowInclusive, TRecBuf KeyHigh,
                    bool HighInclusive) override;
  DBResult DropRange() override;
  DBResult SortOnFields(uint32_t FieldCount, const int32_t* FieldNos, const bool* Descending,
                        const bool* CaseInsensitive) override;
  DBResult UseIndexOrder(const char* IndexName) override;
  DBResult SetNotifyCallBack(void* ClientData, pfCHANGECallBack CallBack) override;
  DBResult AddFilterCallBack(void* ClientData, pfDSFilter Filter, uint32_t& Handle) override;
  DBResult VerifyField(uint32_t, const void*) override { return 0; }
  DBResult GetProp(uint32_t Prop, void* Value) override;
  DBResult RevertRecord() override;
  DBResult LocateWithFilter(const void* CanExpr, uint32_t Length) override;
  DBResult AddAggregate(uint32_t Level, uint32_t Length, const void* CanExpr, uintptr_t& Handle) override;
  DBResult DropAggregate(uintptr_t Handle) override;
  DBResult GetAggregateValue(uintptr_t Handle, void* Value, bool& Blank) override;
  DBResult GetAggregateDesc(uintptr_t Handle, DSFLDDesc& Desc) override;
  DBResult NotSupported() override { return 12290; }
  DBResult GetCursorPosition(uint32_t KeyFields, int32_t& Position) override;
  DBResult LinkCursors(uint32_t FieldCount, const int32_t* MasterFields, const int32_t* DetailFields,
                       IDSCursor* Detail) override;
  DBResult ResyncLinked() override;
  DBResult SetProp(uint32_t Prop, intptr_t Value) override;
  DBResult GetRecordNumber(uint32_t& RecNo) override;
  DBResult GetRowRequestPacket(bool KeysOnly, bool FetchedBlobs, bool FetchedDetails, bool InclMetaData,
                               Variant& Packet) override;
  DBResult RefreshRecord(const Variant& Packet) override;

  // ---- Engine side
  uint32_t Id() const { return FId; }
  void SetId(uint32_t Value) { FId = Value; }
  uint32_t Kind() const { return FKind; }
  TDSBase* Store() const { return FBase; }
  const DSIDXDesc& Index() const { return FIndex; }
  bool Indexed() const { return !FDefaultOrder && !FChangeIndex && FIndex.iFields > 0; }
  bool Invalid() const { return FInvalid; }
  void SetInvalid(bool Value) { FInvalid = Value; }
  // (Inserts the view holds back are merged first, as for every use of the view.)
  const TDSViewSeq& View() const { return Seq(); }
  // The view is its index cursor's own (this cursor keeps only its position in it).
  bool SharesIndexView() const { return FViewOwner != this; }
  int32_t Position() const { return FPos; }
  TDSCursor* Master() const { return FMaster; }
  // Binds an internal cursor (no reference on the store).
  void BindInternal(TDSBase* Store, const DSIDXDesc& Desc);
  void HandleEvent(uint32_t Event, intptr_t Arg1, intptr_t Arg2);
  void RebuildView(bool KeepPosition, bool Force = false);
  // Saved position: the record id of the current record, or -2 before the first / -3 after the last.
  int64_t SavePosition() const;
  void RestorePosition(int64_t Saved);
  // Key search over the view from Start; the view index or -1.
  int32_t KeySearch(uint32_t SearchKind, int32_t Start, const uint8_t* Key, uint32_t FieldCount, bool RecIdFlag) const;
  bool HasLinkValue(int32_t& Link) const;
  bool PassesTests(const uint8_t* Rec) const;
  int CompareViewRecords(const uint8_t* A, const uint8_t* B) const;
  void SetChangeKindFilter(uint8_t Mask) { FChangeKinds = Mask; }
  // Maintained aggregates drop their values when the view changes.
  void ResetAggregates();
  // Places the inserts this index cursor's view holds back (none outside an index cursor); MoreToCome:
  // the list is full and inserts go on (its room is kept).
  void MergeHeld(bool MoreToCome = false);
  size_t HeldCount() const { return FHeld.size(); }
  // Inserts held back before they are placed at the latest: this many, or the view's entries over
  // HeldShare if more. They are merged with the whole view in one pass into one array when the view
  // is one array or they are at least its entries over HeldWholeShare; fewer are inserted into the
  // tree one by one. (So appending to a large view copies each entry a few times over, in order,
  // rather than searching a tree mostly out of cache for each insert.)
  static constexpr size_t HeldInsertsCap = 1024;
  static constexpr size_t HeldShare = 4;
  static constexpr size_t HeldWholeShare = 16;
  // Held lists this long are sorted by radix passes over their keys' words, a word at a time.
  static constexpr size_t HeldRadixFrom = 2048;

private:
  struct TFilterInfo {
    uint32_t Number;
    uint32_t Kind;  // 0 expression, 1 callback
    void* Evaluator;
    pfDSFilter Callback;
    void* ClientData;
    std::vector<uint8_t> Expr;  // the expression of an expression filter, for clones
  };

  void Unbind();
  void Bind(TDSBase* Store, std::shared_ptr<IDSBase> Intf);
  // The code of a read of the current record: 0, or why there is none (no throw on an empty view).
  DBResult CurrentResult() const noexcept;
  void CheckCurrent() const;
  void NormalizePosition();
  void CheckIndex(bool ForWrite) const;
  bool HasFilters() const;
  bool PassesFilters(const uint8_t* Rec) const;
  bool PassesRange(const uint8_t* Rec) const;
  void InsertSorted(int32_t RecPos);
  bool RemoveEntry(int32_t RecPos);
  void ViewChanged();
  void ResyncDetails();
  void SwitchIndex(int32_t IndexPos, TDSCursor* IndexCursor);
  // Sorts the entries of a view being built (this cursor's order), then checks a unique index.
  // InIdOrder: the entries are known to stand in record-id order.
  // Keys, when given, receives the view keys of the sorted entries (left empty when a value has none).
  void SortView(TDSViewVector& View, bool InIdOrder = false, TDSViewKeys* Keys = nullptr);
  // Kind 0: the expression filter just set, 1: the callback filter.
  void ApplyNewFilter(bool KeepPosition, uint32_t Kind);
  void ClearFilters();
  int32_t ViewIndexOfRecPos(int32_t RecPos) const;
  // A searched key's first bytes (at most a view key's), with the mask of the bytes it has: a view entry
  // whose masked key differs from them lies on that side of the key, whatever its further fields
  // (each field's binary key ends itself). False when the search has no such key.
  struct TSearchKeyBytes {
    TDSViewKey Bytes, Mask;
    bool Whole = false;  // the key has no more bytes: equal bytes are an equal key
    // Below 0: the entry lies before the key; above 0: after it; 0: equal, or not known (!Whole).
    int Order(const TDSViewKey& Entry) const {
      const TDSViewKey masked{Entry.Hi & Mask.Hi, Entry.Mid & Mask.Mid, Entry.Lo & Mask.Lo};
      return masked < Bytes ? -1 : Bytes < masked ? 1 : 0;
    }
  };
  bool SearchKeyOf(const uint8_t* Key, uint32_t FieldCount, bool RecIdFlag, TSearchKeyBytes& Out) const;
  // Bounds, within the index cursor's view, of the entries this cursor's master link and range can
  // pass (the whole view when the orders differ).
  std::pair<size_t, size_t> IndexRun() const;
  bool SameOrderAs(const DSIDXDesc& Other) const;
  void FreeEvaluators();

  std::shared_ptr<IDSBase> FBaseIntf;
  TDSBase* FBase = nullptr;
  uint32_t FId = 0;
  uint32_t FKind;
  // A client cursor in an index's order with no filter, range or master reads its index cursor's
  // view instead of keeping a copy of its own: a change of the store then moves one view's entries,
  // not two (the index cursor hears of a change first and tells what it did through FViewOps).
  // The view read is FViewOwner's FOwnView, and it is reached only through Seq().
  TDSViewSeq FOwnView;
  TDSCursor* FViewOwner = this;
  // An index cursor's view may hold back records inserted while no cursor's place in it depends on
  // where they go (every cursor reading it stands before its first record, none keeps a copy in its
  // order, the index is not unique); they are placed, in key order, before the view is next used.
  // Until then the view counts them (places after them are known: the end) but holds only the others.
  struct THeldInsert {
    int32_t Pos;
    TDSViewKey Key;
  };
  using THeldList = std::vector<THeldInsert, TLargeBlockAllocator<THeldInsert>>;
  THeldList FHeld;
  std::vector<uint32_t> FHeldNodes;  // (scratch of the merge)
  // The view, its held inserts placed: every use of the view's entries or places goes through here.
  TDSViewSeq& Seq() const {
    if (!FViewOwner->FHeld.empty()) FViewOwner->MergeHeld();
    return FViewOwner->FOwnView;
  }
  // The view this cursor reads: its own, or its index cursor's.
  void ReadViewOf(TDSCursor* Owner) { FViewOwner = Owner; }
  // Holds back the insert of the record at RecPos when nothing needs its place now; false: insert it.
  bool HoldInsert(int32_t RecPos);
  bool FKeyed = false;  // the view keeps key prefixes (an index's own cursor, or a client cursor in an order of its own, on keyable fields)
  int32_t FPos = -1;
  bool FNoCurrent = false;
  bool FPosLost = false;
  bool FInvalid = false;
  DSIDXDesc FIndex{};
  TDSCursor* FIndexCursor = nullptr;
  bool FDefaultOrder = true;
  bool FChangeIndex = false;
  uint8_t FChangeKinds = 0;
  bool FHasRange = false;
  uint32_t FRangeFields = 0;
  std::vector<uint8_t> FLowKey, FHighKey;
  bool FLowIncl = true, FHighIncl = true;
  std::vector<TFilterInfo> FFilters;
  // Evaluators of the last searches by expression (LocateWithFilter), the most recent first: a
  // dataset asks its rows the same few questions over and over, and building an evaluator costs
  // as much as trying a few dozen records. Each is good for the store and fields it was built for.
  struct TSearchEvaluator {
    uint32_t StoreSerial = 0;
    size_t RecordSize = 0;
    std::vector<uint8_t> Expr;
    void* Evaluator = nullptr;
  };
  static constexpr size_t KeptSearchEvaluators = 4;
  std::vector<TSearchEvaluator> FSearchEvaluators;
  void* SearchEvaluator(const void* CanExpr, uint32_t Length);
  void FreeEvaluatorOfSearch(void* Evaluator);
  void FreeSearchEvaluators();
  TDSCursor* FMaster = nullptr;
  std::vector<TDSCursor*> FDetails;
  std::vector<uint8_t> FPinnedMaster;
  int32_t FPinnedLink = -1;
  int32_t FLinkPins = 0;
  pfCHANGECallBack FNotify = nullptr;
  void* FNotifyData = nullptr;
  bool FPending = false;
  int32_t FHoldNotify = 0;
  int32_t FHoldUnique = 0;
  int32_t FHoldResync = 0;
  int32_t FLastInsertPos = -1;  // the record InsertSorted placed last, and where
  int32_t FLastInsertAt = -1;
  // What the handling of the last store event did to the view: entries removed and inserted, in
  // order, with the view's size before each (at most two removals and an insert per event).
  struct TViewOp {
    bool Insert;
    int32_t At;
    int32_t SizeBefore;
  };
  struct TViewOps {
    uint32_t Event = ~0u;
    intptr_t Arg1 = 0, Arg2 = 0;
    uint32_t Count = 0;
    TViewOp Ops[4];
  } FViewOps;
  void NoteViewOp(bool Insert, int32_t At, int32_t SizeBefore) {
    if (FViewOps.Count < 4) FViewOps.Ops[FViewOps.Count++] = {Insert, At, SizeBefore};
  }
  // The position moved as the index cursor's view was changed by the event; whether it changed.
  bool FollowIndexView(uint32_t Event, intptr_t Arg1, intptr_t Arg2);
  bool CanShareIndexView() const;
  // Back to a view of its own, a copy of the shared one.
  void UnshareView();
  // Position moves for an entry removed at At / inserted at At (the view had SizeBefore entries).
  void PositionAfterRemove(int32_t At, int32_t SizeBefore);
  void PositionAfterInsert(int32_t At, int32_t SizeBefore);
  std::vector<std::unique_ptr<TDSAggExprEvaluator>> FAggregates;
};
