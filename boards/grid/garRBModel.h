// The model of a board: items and their storage with the selection, disabled periods and
// multi-selection; load parameters, row records and the reservation data that loads a board from
// its datasets; cell painters (one per row and date quantum holding items), date column infos and
// marked areas. The grid controller that owns them is TgarAbstractDateGrid.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "boards/grid/garBlockPool.h"
#include "boards/grid/garDateIntervals.h"

class TDataSet;
class TField;
class TgarAbstractDateGrid;
class TgarDateIntervalItemStorage;
class TgarRecordInfo;

// An array that starts as zeros and costs nothing until written: a large one is the system's zero
// pages (a season's cell store has a hundred thousand cells, and a view touches a screen of them).
// (Large ones are mapped fresh: the heap would hand back a freed block and clear it by writing.)
void* garZeroAllocate(size_t Bytes);
void garZeroFree(void* P, size_t Bytes);
template <class T>
class TgarZeroArray {
public:
  TgarZeroArray() = default;
  TgarZeroArray(const TgarZeroArray&) = delete;
  TgarZeroArray& operator=(const TgarZeroArray&) = delete;
  TgarZeroArray(TgarZeroArray&& O) noexcept : F(O.F), FSize(O.FSize) { O.F = nullptr, O.FSize = 0; }
  TgarZeroArray& operator=(TgarZeroArray&& O) noexcept {
    if (this != &O) Clear(), F = O.F, FSize = O.FSize, O.F = nullptr, O.FSize = 0;
    return *this;
  }
  ~TgarZeroArray() { Clear(); }
  void Reset(size_t N) {
    T* P = N ? static_cast<T*>(garZeroAllocate(N * sizeof(T))) : nullptr;
    Clear();
    F = P, FSize = N;
  }
  void Clear() {
    if (F) garZeroFree(F, FSize * sizeof(T));
    F = nullptr, FSize = 0;
  }
  size_t size() const { return FSize; }
  T& operator[](size_t I) { return F[I]; }
  const T& operator[](size_t I) const { return F[I]; }
  T* data() { return F; }

private:
  T* F = nullptr;
  size_t FSize = 0;
};

// Ascending Ids kept as runs of consecutive ones: a row's stays most often have consecutive Ids,
// and a season's hundred thousand of them then take a few words instead of fresh pages.
class TgarIdRuns {
public:
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  int32_t back() const { return FRuns.back().FirstId + int32_t(FCount - FRuns.back().Start) - 1; }
  // The K-th Id (K < size()).
  int32_t operator[](size_t K) const;
  bool Contains(int32_t Id) const;
  // Id above back().
  void push_back(int32_t Id) {
    if (FCount == 0 || Id != back() + 1) FRuns.push_back({Id, FCount});
    ++FCount;
  }

private:
  struct TRun {
    int32_t FirstId;
    size_t Start;  // its first Id's place in the list
  };
  std::vector<TRun> FRuns;
  size_t FCount = 0;
};

class TgarDateIntervalItem;
// Items owned by Id in slots that start empty at no cost (a season's hundred thousand Ids).
class TgarItemSlots {
public:
  TgarItemSlots() = default;
  TgarItemSlots(const TgarItemSlots&) = delete;
  TgarItemSlots& operator=(const TgarItemSlots&) = delete;
  ~TgarItemSlots() { clear(); }
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  TgarDateIntervalItem* get(size_t I) const { return FSlots[I]; }
  void resize(size_t N);
  void reset(size_t I, std::unique_ptr<TgarDateIntervalItem> P = nullptr);
  std::unique_ptr<TgarDateIntervalItem> release(size_t I);
  void clear() { resize(0), FSlots.Clear(); }

private:
  TgarZeroArray<TgarDateIntervalItem*> FSlots;  // its size: the capacity
  size_t FSize = 0;
};

// The fields an item reads, in the order the storage listed them (an entry may be nil).
class TgarDataSetFieldList {
public:
  std::vector<TField*> Items;
  int32_t Count() const { return int32_t(Items.size()); }
  void Add(TField* F) { Items.push_back(F); }
  void Clear() { Items.clear(); }
  TField* operator[](int32_t I) const { return I >= 0 && I < Count() ? Items[size_t(I)] : nullptr; }
};

// The integer field of that name, nil when absent or not an integer field.
TField* FindIntegerField(TDataSet* DataSet, const std::string& Name);

// Item flags.
enum : uint8_t { ifBeginsBeforeBoard = 1, ifEndsAfterBoard = 2 };

class TgarDateIntervalItem : public TgarADateInterval, public TgarPooled {
public:
  TgarDateIntervalItem(int32_t Id, int32_t RowId) : Id(Id), RowId(RowId) {}
  int32_t Id;
  int32_t RowId;
  bool IsGroupEnd = false;
  uint8_t Flags = 0;
  // Which derived classes this item is, as bits its constructors set (the deriving units name
  // them): painting and loading cast by it instead of asking the run-time type for every cell.
  uint8_t Kinds = 0;
  int32_t ZOrder = 0;
  TgarDateIntervalItemStorage* Storage = nullptr;

  virtual void LoadFromFields(const TgarDataSetFieldList& Fields) = 0;
  virtual bool IsValid() const { return true; }
  virtual bool IsSelected() const;
  virtual bool IsCurrent() const;
  virtual bool IsDisabled() const;
  virtual std::string GetHintText() const { return {}; }
  virtual bool StateFlag() const { return false; }
  virtual bool HasError() const { return false; }
  virtual TgarSpan GetHeights() const { return {0, 1}; }
  virtual bool CanEdit() const { return false; }
  virtual TgarPeriod GetPeriod() const { return {GetBeginDate(), GetEndDate()}; }
  virtual bool IsEqual(const TgarDateIntervalItem& Other) const;
  virtual bool Assign(const TgarDateIntervalItem&) { return false; }
  // A new item of this item's own class (the storage editor's copies); nil: the storage's NewItem.
  virtual std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t, int32_t) const { return nullptr; }

  bool IsAttached() const;
  // The storage editor is editing this item.
  bool IsEditing() const;
  TgarAbstractDateGrid* Grid() const;
  TgarRect GetBounds() const;
  TgarRecordInfo* GetRecordInfo() const;
  void Invalidate() const;
  void SetZOrder(int32_t Value);
  TgarDateIntervalItem* NextInGroup() const;
  TgarDateIntervalItem* PrevInRow() const;
  bool IsFirstEnabledInRow() const;
  bool CoversHeight(double Y) const {
    const TgarSpan H = GetHeights();
    return H.From <= Y && Y <= H.To;
  }
};

// Periods in which items cannot be selected; washed over the cells.
class TgarDisabledDateIntervalItems {
public:
  TgarADateIntervalList Common{true};
  TgarRecordsDateIntervalList ByRow;
  virtual ~TgarDisabledDateIntervalItems() = default;
  virtual bool HitsItem(const TgarDateIntervalItem* Item, const TgarADateInterval* Interval) const;
  void AddRowInterval(int32_t RowId, TgarADateInterval* Interval);  // takes the interval
  bool IsDisabled(const TgarDateIntervalItem& Item, bool IncludeMarked) const;
  std::unique_ptr<TgarADateIntervalList> CollectForCell(const TgarADateInterval& Column, int32_t RowId) const;
  // Whether any period could wash the row's cells (none: painting skips them).
  bool MayHitRow(int32_t RowId) const;
  void LoadRowLists(TDataSet* Rows, TField* IdField);
};

class TgarRBSelection : public TgarADateInterval {
public:
  TgarDate BeginDate = 0, EndDate = 0;
  int32_t MasterId = -1;
  TgarDate GetBeginDate() const override { return BeginDate; }
  TgarDate GetEndDate() const override { return EndDate; }
  void GetDrawStyle(TgarDrawStyle& S) const override { S = SelectedDrawStyle; }
  std::string GetCaption() const override { return {}; }
  bool Merge(const TgarRBSelection* Other);
};

class TgarMultiSelectionManager : public TgarMasterDateIntervalListStorage {
public:
  void AddSelection(int32_t MasterId, TgarDate Begin, TgarDate End);
  bool IsSelected(const TgarDateIntervalItem& Item) const;
};

class TgarAbstractReservationData;

// Storages that write edits back to a dataset validate and hear each commit of the editor.
class IgarDBEditorInterface {
public:
  virtual ~IgarDBEditorInterface() = default;
  virtual void ValidateChange(TgarDateIntervalItem* Edited, TgarDateIntervalItem* Copy, bool& Accepted) = 0;
  virtual void ChangeApplied(TgarDateIntervalItem* Item) = 0;
};

// Edits one item of a storage through a copy: an insert (a new copy, no edited item) or an edit
// (a copy assigned from the stored item); posting puts the copy in or assigns it back and updates
// the board's cells.
class TgarStorageEditor {
public:
  explicit TgarStorageEditor(TgarDateIntervalItemStorage* Storage) : Storage(Storage) {}
  TgarDateIntervalItemStorage* Storage;
  TgarDateIntervalItem* EditedItem = nullptr;
  std::unique_ptr<TgarDateIntervalItem> Copy;
  bool DiscardAllowed = true;
  IgarDBEditorInterface* DBEditor = nullptr;

  // Prototype: a new item of that class; nil: the storage's NewItem.
  void BeginInsert(int32_t Id, int32_t RowId, const TgarDateIntervalItem* Prototype = nullptr);
  bool BeginEdit(TgarDateIntervalItem* Item);
  void Cancel();
  void EnsureIdle();
  void Post();
  bool DeleteItem(TgarDateIntervalItem* Item);
  bool CommitThroughDBEditor();
  TgarDateIntervalItem* EditingItem() const { return Copy ? EditedItem : nullptr; }
  bool IsEditing() const { return Copy != nullptr; }
  bool HasDBEditor() const { return DBEditor != nullptr; }

private:
  bool IsStored(const TgarDateIntervalItem* Item) const;
  void UpdateCells(TgarDateIntervalItem* New, TgarDateIntervalItem* Old);
};

class TgarDateIntervalItemStorage {
public:
  virtual ~TgarDateIntervalItemStorage();
  TgarDateIntervalItemStorage(const TgarDateIntervalItemStorage&) = delete;
  TgarDateIntervalItemStorage& operator=(const TgarDateIntervalItemStorage&) = delete;
  explicit TgarDateIntervalItemStorage(TgarAbstractReservationData* Owner);

  TgarDisabledDateIntervalItems DisabledIntervals;
  TgarAbstractReservationData* ReservationData;
  std::unique_ptr<TgarStorageEditor> Editor;
  int32_t SelLastIndex = -1, SelFirstIndex = -1;
  TgarDate SelBeginDate = 0, SelEndDate = 0;
  int32_t SelRowId = -1;
  int32_t CurrentIndex = -1;
  std::function<void(TgarDateIntervalItem* First, TgarDateIntervalItem* Last)> OnSelectionChange;
  std::function<void(TgarDateIntervalItem* First, TgarDateIntervalItem* Last, bool& Allow)> OnCanSelectItems;

  // The list's factories and field choices.
  virtual TField* GetMasterIdField(TDataSet* DataSet) = 0;
  virtual TField* GetIdField(TDataSet* DataSet) { return FindIntegerField(DataSet, "Id"); }
  virtual bool IsGroupEnd(const TgarDateIntervalItem* Item, const TgarDateIntervalItem* Next) const;
  virtual void CreateFieldList(TDataSet* DataSet, TgarDataSetFieldList& Fields) = 0;
  virtual std::unique_ptr<TgarDateIntervalItem> CreateItem(int32_t Id, int32_t RowId) = 0;
  std::unique_ptr<TgarDateIntervalItem> NewItem(int32_t Id, int32_t RowId);
  virtual void SelectionChanged(TgarDateIntervalItem* First, TgarDateIntervalItem* Last);
  virtual bool CanSelectItems(int32_t First, int32_t Last);
  virtual bool IsItemDisabled(const TgarDateIntervalItem& Item) const;

  int32_t Count() const { return int32_t(FItems.size()); }
  TgarDateIntervalItem* GetItem(int32_t Id) const {
    if (Id < 0 || Id >= Count()) return nullptr;
    if (size_t(Id) < FMade.size() && FMade[size_t(Id)] != msMade) return MakeItem(Id);
    return FItems.get(size_t(Id));
  }
  // Items made from their records when first asked for, not all at the load: a season's board
  // shows a few thousand of its hundred thousand stays at a time. A storage turns it on when its
  // items only read their own record and cannot fail to (CanMakeOnDemand, RowReadsCannotFail); a
  // load of records that are not one an Id makes them all, as before.
  bool MakeOnDemand = false;
  virtual bool CanMakeOnDemand(const TgarDataSetFieldList&) const { return false; }
  virtual bool RowReadsCannotFail(int32_t) const { return false; }
  // Whether the last load left items to be made on demand.
  bool IsOnDemand() const { return FMade.size() > 0; }
  // On demand: the Ids of a row's records in their order (nil when the row has none).
  const TgarIdRuns* RowItemIds(int32_t RowId) const {
    auto It = FRowIds.find(RowId);
    return It == FRowIds.end() ? nullptr : &It->second;
  }
  const std::unordered_map<int32_t, TgarIdRuns>& RowsWithItems() const { return FRowIds; }
  // On demand: the row's items that may meet From..To (its records' items follow one another: found
  // by halving), with one neighbour each side.
  void RowItemsNear(int32_t RowId, TgarDate From, TgarDate To, std::vector<TgarDateIntervalItem*>& Out) const;
  void DeleteItem(int32_t Id);
  // Takes the item out without freeing it (nil when none).
  std::unique_ptr<TgarDateIntervalItem> Extract(int32_t Id);
  // Frees every item; an edit in progress is dropped with them.
  void Clear();
  TgarDateIntervalItem* Put(std::unique_ptr<TgarDateIntervalItem> Item);
  void LoadFromDataSet(TDataSet* Items);
  std::vector<TgarDateIntervalItem*> ItemsOfRow(int32_t RowId) const;
  std::vector<TgarDateIntervalItem*> ItemsBetween(const TgarDateIntervalItem* First, const TgarDateIntervalItem* Last) const;
  std::vector<TgarDateIntervalItem*> ItemsIntersecting(const TgarDateIntervalItem& Item) const;
  TgarDateIntervalItem* FirstSelected() const { return GetItem(SelFirstIndex); }
  TgarDateIntervalItem* LastSelected() const { return GetItem(SelLastIndex); }
  TgarPeriod GetSelectionPeriod() const { return {SelBeginDate, SelEndDate}; }
  void SetCurrent(int32_t Id) {
    if (GetItem(Id)) CurrentIndex = Id;
  }
  void ResetSelection();
  bool ClearSelection();
  bool SelectItems(int32_t First, int32_t Last, bool& Changed);
  bool IsItemSelected(const TgarDateIntervalItem& Item) const;
  TgarAbstractDateGrid* GetGrid();
  TgarAbstractDateGrid* GetGrid() const;

private:
  TgarItemSlots FItems;
  TgarAbstractDateGrid* FGrid = nullptr;
  // On demand: an Id's state, its record number (0: none) and the rows' Ids; what items read.
  enum : uint8_t { msUnread = 0, msRead = 1, msMade = 2 };
  TgarZeroArray<uint8_t> FMade;
  // Runs of consecutive Ids in consecutive records, by first Id.
  struct TRecordRun {
    int32_t FirstId, Count, FirstRecNo;
  };
  std::vector<TRecordRun> FRecordRuns;
  std::unordered_map<int32_t, TgarIdRuns> FRowIds;
  int32_t RecordOf(int32_t Id) const;
  TDataSet* FSource = nullptr;
  TField* FIdField = nullptr;
  TField* FMasterField = nullptr;
  TgarDataSetFieldList FFields;
  bool LoadOnDemand(TDataSet* Items, TField* IdF, TField* MasterF);
  void DropOnDemand();
  // Made in full: read, and its group end known (from the next item's record).
  TgarDateIntervalItem* MakeItem(int32_t Id) const;
  // Read from its record only.
  TgarDateIntervalItem* ReadItem(int32_t Id);
  void Settle(int32_t Id) {
    if (size_t(Id) < FMade.size() && FMade[size_t(Id)] != msMade) MakeItem(Id);
  }
};

// ---- loading --------------------------------------------------------------------------------------

class TgarReservationBoardParams {
public:
  virtual ~TgarReservationBoardParams() = default;
  TgarDate BeginDate = 0, EndDate = 0;
  virtual void Assign(const TgarReservationBoardParams* Source);
};

using TgarDataSetArray = std::vector<TDataSet*>;

class TgarMasterRecordInfo {
public:
  virtual ~TgarMasterRecordInfo() = default;
  virtual bool IsSameAs(const TgarMasterRecordInfo*) const { return false; }
  virtual std::string GetCaption() const { return {}; }
  virtual void Assign(const TgarMasterRecordInfo*) {}
};

class TgarDateCellPainter;

class TgarRecordInfo : public TgarObject {
public:
  TgarRecordInfo(int32_t RowId, TgarAbstractDateGrid* Grid) : RowId(RowId), Grid(Grid) {}
  int32_t RowId;
  TgarAbstractDateGrid* Grid;
  uint32_t Flags = 0;
  // Which derived classes this row's data is, as bits its constructors set (as an item's Kinds).
  uint8_t Kinds = 0;
  std::vector<TgarDateCellPainter*> Cells;  // not owned
  virtual void Load(TDataSet* Rows);
};
using TgarRecordInfoFactory = std::function<std::unique_ptr<TgarRecordInfo>(int32_t RowId, TgarAbstractDateGrid* Grid)>;

class TgarRecordInfoList : public TgarDirectObjectAccessArray {
public:
  TgarAbstractDateGrid* Grid = nullptr;
  // Only rows' data is kept here (it hides the untyped setter), so a read needs no dynamic cast.
  void SetItem(int32_t RowId, std::unique_ptr<TgarRecordInfo> Info) {
    TgarDirectObjectAccessArray::SetItem(RowId, std::move(Info));
  }
  TgarRecordInfo* GetRecordInfo(int32_t RowId, bool CreateIfMissing);
  void ClearCells();
};

class TgarAbstractReservationData {
public:
  explicit TgarAbstractReservationData(TgarAbstractDateGrid* Grid) : Grid(Grid) {}
  virtual ~TgarAbstractReservationData() = default;
  // Two-step construction: the storage comes from the descendant's factory.
  void Init() { Items = CreateItemStorage(); }
  TgarAbstractDateGrid* Grid;
  TDataSet* RowsDataSet = nullptr;
  std::unique_ptr<TgarDateIntervalItemStorage> Items;
  bool Loaded = false;
  virtual std::unique_ptr<TgarDateIntervalItemStorage> CreateItemStorage() = 0;
  virtual void Clear();
  virtual void Load(const TgarDataSetArray& DataSets);
  bool HasActiveRows() const;
};

// ---- painters, columns, areas --------------------------------------------------------------------

class TgarGridCellPainter : public TgarCellPainter {
public:
  explicit TgarGridCellPainter(TgarAbstractDateGrid* Grid) : Grid(Grid) {}
  int32_t Index = -1;
  TgarAbstractDateGrid* Grid;
  const TgarADateInterval* ColumnInfo = nullptr;
};

class TgarDateCellPainter : public TgarGridCellPainter {
public:
  using TgarGridCellPainter::TgarGridCellPainter;
  TgarDate BeginDate = 0, EndDate = 0;
  int32_t RowId = -1;
  virtual void RemoveItem(int32_t) {}
  virtual void AddItem(TgarDateIntervalItem* Item) = 0;
  virtual TgarDateIntervalItem* GetItem(int32_t Index) const = 0;
  virtual int32_t GetItemCount() const = 0;

  TgarRect ItemRect(const TgarADateInterval& Item) const;
  std::unique_ptr<TgarCaptionRect> CreateCaptionItem(const TgarDateIntervalItem& Item,
                                                     std::unique_ptr<TgarCaptionRect> DrawItem = nullptr) const;
  void FillCaptionItem(const TgarDateIntervalItem& Item, TgarCaptionRect& DrawItem) const;
  TgarDateCellPainter* NextCell() const;
  TgarDateCellPainter* PrevCell() const;
  TgarDateIntervalItem* FirstItem() const { return GetItem(0); }
  TgarDateIntervalItem* LastItem() const { return GetItem(GetItemCount() - 1); }
  int32_t FindItemIdByDay(int32_t Z, TgarDate Date) const;
  int32_t FindLastItemIdByDay(int32_t Z, TgarDate Date) const;
};

// The items of a cell: one or two almost always, so they are kept in the painter itself.
class TgarCellItemList {
public:
  TgarCellItemList() = default;
  TgarCellItemList(const TgarCellItemList&) = delete;
  TgarCellItemList& operator=(const TgarCellItemList&) = delete;
  ~TgarCellItemList() {
    if (FData != FInline) delete[] FData;
  }
  void push_back(TgarDateIntervalItem* Item) {
    if (FSize == FCapacity) {
      auto* Bigger = new TgarDateIntervalItem*[FCapacity * 2];
      for (uint32_t I = 0; I < FSize; ++I) Bigger[I] = FData[I];
      if (FData != FInline) delete[] FData;
      FData = Bigger, FCapacity *= 2;
    }
    FData[FSize++] = Item;
  }
  template <class Pred>
  void RemoveIf(Pred P) {
    uint32_t Out = 0;
    for (uint32_t I = 0; I < FSize; ++I)
      if (!P(FData[I])) FData[Out++] = FData[I];
    FSize = Out;
  }
  bool empty() const { return FSize == 0; }
  size_t size() const { return FSize; }
  TgarDateIntervalItem* operator[](size_t I) const { return FData[I]; }
  TgarDateIntervalItem* front() const { return FData[0]; }
  TgarDateIntervalItem* back() const { return FData[FSize - 1]; }
  TgarDateIntervalItem* const* begin() const { return FData; }
  TgarDateIntervalItem* const* end() const { return FData + FSize; }

private:
  TgarDateIntervalItem* FInline[2] = {};
  TgarDateIntervalItem** FData = FInline;
  uint32_t FSize = 0, FCapacity = 2;
};

// A painter that keeps its items in a list (most boards need no more).
class TgarListCellPainter : public TgarDateCellPainter {
public:
  using TgarDateCellPainter::TgarDateCellPainter;
  TgarCellItemList Items;
  void AddItem(TgarDateIntervalItem* Item) override { Items.push_back(Item); }
  void RemoveItem(int32_t Id) override;
  TgarDateIntervalItem* GetItem(int32_t I) const override {
    return I >= 0 && I < int32_t(Items.size()) ? Items[size_t(I)] : nullptr;
  }
  int32_t GetItemCount() const override { return int32_t(Items.size()); }
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;
};

class TgarDateCellPainterContainer {
public:
  explicit TgarDateCellPainterContainer(TgarAbstractDateGrid* Grid) : Grid(Grid) {}
  TgarAbstractDateGrid* Grid;
  int32_t Count() const { return int32_t(FList.size()); }
  int32_t Add(std::unique_ptr<TgarDateCellPainter> Painter);
  TgarDateCellPainter* GetPainter(int32_t Index) const {
    return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
  }
  void Reserve(size_t N) { FList.reserve(N); }
  void Clear();

private:
  std::vector<std::unique_ptr<TgarDateCellPainter>> FList;
};

class TgarDateColumnInfo;

class TgarDateColumnPainter : public TgarCellPainter {
public:
  int32_t RowId = -1;
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override { return nullptr; }
};

class TgarDateColumnInfo : public TgarADateInterval {
public:
  explicit TgarDateColumnInfo(TgarDate BeginDate) : BeginDate(BeginDate) {}
  // Second construction step: the painter from the descendant's factory.
  void Init() { Painter = CreatePainter(); }
  TgarDate BeginDate, EndDate = 0;
  int32_t ColumnIndex = -1;
  std::unique_ptr<TgarDateColumnPainter> Painter;
  TgarDate GetBeginDate() const override { return BeginDate; }
  TgarDate GetEndDate() const override { return EndDate; }
  void GetDrawStyle(TgarDrawStyle& S) const override { S = SelectedDrawStyle; }
  std::string GetCaption() const override { return {}; }
  virtual std::unique_ptr<TgarDateColumnPainter> CreatePainter() { return std::make_unique<TgarDateColumnPainter>(); }
};

class TgarDateColumnInfoList {
public:
  int32_t Count() const { return int32_t(FItems.size()); }
  void Put(std::unique_ptr<TgarDateColumnInfo> Info);
  void Grow(int32_t N) { FItems.resize(FItems.size() + size_t(std::max(0, N))); }
  TgarDateColumnInfo* GetItem(int32_t Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
  }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TgarDateColumnInfo>> FItems;
};

class TgarDisabledDateIntervalItemsPainter : public TgarGridCellPainter {
public:
  using TgarGridCellPainter::TgarGridCellPainter;
  std::unique_ptr<TgarADateIntervalList> Intervals;  // borrowing, set for one paint
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;
};

struct TgarDateGridAreaItem {
  int32_t FirstRowId = -1, LastRowId = -1;
  TgarDate BeginDate = 0, EndDate = 0;
};

class TgarDateGridAreaItemList {
public:
  explicit TgarDateGridAreaItemList(TgarAbstractDateGrid* Grid);
  TgarAbstractDateGrid* Grid;
  TgarRectDrawItem FrameItem;
  int32_t Count() const { return int32_t(FAreas.size()); }
  const TgarDateGridAreaItem* GetArea(int32_t I) const {
    return I >= 0 && I < Count() ? &FAreas[size_t(I)] : nullptr;
  }
  int32_t AddArea(int32_t FirstRowId, int32_t LastRowId, TgarDate Begin, TgarDate End);
  void DeleteArea(int32_t Index);
  void Clear() {
    while (Count() > 0) DeleteArea(0);
  }
  void DrawAreas(int32_t RowId, TgarCanvas& Canvas, const TgarRect& Cell, const TgarRect& Local, TgarDate Begin,
                 TgarDate End);

private:
  std::vector<TgarDateGridAreaItem> FAreas;
};
