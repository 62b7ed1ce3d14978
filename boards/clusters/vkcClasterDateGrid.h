// The cluster board: a calendar date grid on which a user orders something day by day. Each row is
// one orderable packet or service, its cells are the orderable date ranges (the detail table of a
// cell layout) and its clusters are ordered runs of consecutive cells (records of a cluster
// layout). Cells and clusters are items of one item storage (cells z-order 0, clusters 1 and
// above); the cluster storage indexes the clusters per row, lays overlapping ones out in lanes,
// edits them through the storage editor (add, change, delete with the rule hooks), loads and saves
// them, keeps one save point and tells its host of every change once.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/resources/garCalendarDateGrid.h"
#include "controls/pulVclUtils.h"
#include "runtime/Variant.h"

class TvkcClasterDateGrid;
class TvkcClasterItemStorage;

// ---- items -------------------------------------------------------------------------------------

// A cell: one orderable date range of a row.
class TvkcClasterDateGridItem : public TgarDateIntervalItem {
public:
  using TgarDateIntervalItem::TgarDateIntervalItem;
  TgarDate Begin = 0, End = 0;

  TgarDate GetBeginDate() const override { return Begin; }
  TgarDate GetEndDate() const override { return End; }
  void GetDrawStyle(TgarDrawStyle& Style) const override;
  std::string GetCaption() const override { return {}; }
  void LoadFromFields(const TgarDataSetFieldList& Fields) override;
  // While selected: the edit hint (the period and how to finish).
  std::string GetHintText() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override;

  virtual bool IsClaster() const { return false; }
  // 2: Other begins less than a day after this one ends; 1: this one begins less than a day after
  // Other ends; 0 otherwise (another row or z-order, or apart).
  virtual int32_t GetAdjacency(const TvkcClasterDateGridItem* Other) const;
  virtual std::unique_ptr<TgarDrawItem> CreateDrawItem() const;
  virtual std::unique_ptr<TgarDrawItem> CreateEditDrawItem() const;
  virtual void AddDrawItems(TgarDrawCellInfo&, const TgarRect&) const {}
  virtual void LoadRowValues(TDataSet*) {}
  virtual void SetPeriod(TgarDate B, TgarDate E) { Begin = B, End = E; }
  virtual TgarPeriod GetStoredPeriod() const { return {Begin, End}; }
  virtual std::string GetEditHint() const { return {}; }
};

enum : uint8_t { cefEditable = 1, cefResizable = 2 };

// A cluster: an ordered run of cells. State: 0 new, 1 stored, 2 added, 3 changed.
class TvkcClasterItem : public TvkcClasterDateGridItem {
public:
  TvkcClasterItem(int32_t Id, int32_t RowId) : TvkcClasterDateGridItem(Id, RowId) { Init(); }
  int32_t Lane = 1;
  uint8_t State = 0;

  void GetDrawStyle(TgarDrawStyle& Style) const override;
  TgarSpan GetHeights() const override;
  bool CanEdit() const override;
  bool Assign(const TgarDateIntervalItem& Other) override;
  bool IsClaster() const override { return true; }
  std::unique_ptr<TgarDrawItem> CreateDrawItem() const override;
  std::unique_ptr<TgarDrawItem> CreateEditDrawItem() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override;

  virtual bool CanBeginEdit() const { return true; }
  virtual bool CanChange(const TvkcClasterItem& /*NewItem*/) const { return true; }
  virtual bool CanDelete() const { return true; }
  virtual uint8_t GetEditFlags() const { return 0; }
  virtual bool ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells);
  virtual void ReadFromDataSet(TDataSet*) {}
  virtual void WriteToDataSet(TDataSet*) const {}
  // Class-level in spirit: asked of a prototype of the grid's cluster class.
  virtual std::string GetKeyFieldName() const { return {}; }
  // Pairs "cluster field;row field" by which a record finds its row; empty when none.
  virtual std::vector<std::string> GetMasterFieldMap() const { return {}; }

  int32_t LaneOrOne() const { return Lane < 1 ? 1 : Lane; }
  TvkcClasterItemStorage* ClasterStorage() const;

protected:
  void Init() { Lane = 1, ZOrder = 1; }
};

using TvkcClasterList = std::vector<TvkcClasterItem*>;
using TvkcCellList = std::vector<TvkcClasterDateGridItem*>;

// ---- the board's item storage and data ------------------------------------------------------------

class TvkcClasterDateGridItemStorage : public TgarDateIntervalItemStorage {
public:
  TvkcClasterDateGridItemStorage(TgarAbstractReservationData* Owner, TvkcClasterDateGrid* Grid);
  TvkcClasterDateGrid* ClasterGrid;
  TField* GetMasterIdField(TDataSet* D) override { return FindIntegerField(D, "MasterId"); }
  void CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) override;
  // Below 0: a cluster at the next free index; else a cell.
  std::unique_ptr<TgarDateIntervalItem> CreateItem(int32_t Id, int32_t RowId) override;
  bool CanSelectItems(int32_t First, int32_t Last) override;
  void SelectionChanged(TgarDateIntervalItem* First, TgarDateIntervalItem* Last) override;
};

class TvkcClasterDateGridData : public TgarAbstractReservationData {
public:
  TvkcClasterDateGridData(TvkcClasterDateGrid* Grid);
  TvkcClasterDateGrid* ClasterGrid;
  std::unique_ptr<TgarDateIntervalItemStorage> CreateItemStorage() override;
  void Clear() override;
};

// ---- change notices ----------------------------------------------------------------------------

class TvkcChangedInfo {
public:
  virtual ~TvkcChangedInfo() = default;
  virtual int32_t GetKind() const { return 0; }
};
class TvkcAllChagedInfo : public TvkcChangedInfo {
public:
  int32_t GetKind() const override { return 1; }
};
class TvkcMasterIdItemsChagedInfo : public TvkcChangedInfo {
public:
  explicit TvkcMasterIdItemsChagedInfo(int32_t MasterId) : MasterId(MasterId) {}
  int32_t MasterId;
  int32_t GetKind() const override { return 2; }
};
class TvkcItemChangedInfo : public TvkcChangedInfo {
public:
  explicit TvkcItemChangedInfo(TvkcClasterItem* Item) : Item(Item) {}
  TvkcClasterItem* Item;
  int32_t GetKind() const override { return 3; }
};

class TvkcChangedInfoHandler {
public:
  explicit TvkcChangedInfoHandler(TvkcClasterItemStorage* Storage) : Storage(Storage) {}
  TvkcClasterItemStorage* Storage;
  bool Locked = false;
  std::unique_ptr<TvkcChangedInfo> Pending;
  bool PostNotice(std::unique_ptr<TvkcChangedInfo> Info);
  void FireNotice();
  void LockNotices() { Locked = true; }
  void UnlockNotices() { Locked = false; }
};

// Lowers the notices for a bulk operation and raises them again, also on an exception; the
// operation's own notice is posted before and fired after.
class TvkcNoticeLock {
public:
  explicit TvkcNoticeLock(TvkcChangedInfoHandler& H) : FH(H), FWas(H.Locked) { H.LockNotices(); }
  ~TvkcNoticeLock() { FH.Locked = FWas; }
  TvkcNoticeLock(const TvkcNoticeLock&) = delete;
  TvkcNoticeLock& operator=(const TvkcNoticeLock&) = delete;

private:
  TvkcChangedInfoHandler& FH;
  bool FWas;
};

// ---- save point ----------------------------------------------------------------------------------

class TvkcSavePointClastersData {
public:
  Variant MasterId = Variant::Null();  // a row key, or Null for every row
  bool IsSet = false;
  std::vector<std::unique_ptr<TgarDateIntervalItem>> Copies;
};

// ---- the row locator of loads and saves -----------------------------------------------------------

class IvkcClasterMasterLocator {
public:
  virtual ~IvkcClasterMasterLocator() = default;
  virtual int32_t RowOfFieldMap(TDataSet* DataSet, const std::vector<std::string>& FieldMap) = 0;
  virtual int32_t RowOfKeyField(TField* Field) = 0;
  virtual int32_t RowOfRecord(const std::string& KeyName, TDataSet* DataSet) = 0;
  virtual void RowKeyValue(const std::string& KeyName, int32_t RowKey, Variant& Value) = 0;
};

// ---- the cluster storage ---------------------------------------------------------------------------

class TvkcClasterItemStorage : public TgarMasterDateIntervalListStorage, public IgarDBEditorInterface {
public:
  explicit TvkcClasterItemStorage(TvkcClasterDateGrid* Grid);
  ~TvkcClasterItemStorage() override;
  TvkcClasterDateGrid* Grid;
  bool RollbackInProgress = false;
  TvkcSavePointClastersData SavePoint;
  TvkcChangedInfoHandler Notices{this};
  // Hears every change notice that reaches the storage (the host's hook).
  std::function<void(TvkcClasterItemStorage*, const TvkcChangedInfo&)> OnChanged;

  bool ListsOwnItems() const override { return false; }

  // IgarDBEditorInterface
  void ValidateChange(TgarDateIntervalItem* Edited, TgarDateIntervalItem* Copy, bool& Accepted) override;
  void ChangeApplied(TgarDateIntervalItem*) override {}

  // Rule hooks.
  virtual void AfterClasterPosted(TvkcClasterItem*) {}
  virtual bool CanFollow(const TvkcClasterDateGridItem* Prev, const TvkcClasterDateGridItem* Next) const;
  virtual bool CheckCells(const TvkcCellList& Cells) const;
  virtual bool CheckCellList(const TvkcCellList& Cells) { return CheckCells(Cells); }
  virtual bool CanEditClaster(TvkcClasterItem*) { return true; }
  // A new run is to be made on the row over [Begin, End]: asked before it is made (a board's rule
  // may refuse it, or change other runs first).
  virtual bool CanAddClaster(int32_t /*RowKey*/, TgarDate /*Begin*/, TgarDate /*End*/) { return true; }
  virtual void AfterCellRangeChanged(TvkcClasterDateGridItem*, TvkcClasterDateGridItem*) {}
  // Action 1 add, 2 change, 3 delete.
  virtual bool IsActionAllowed(int32_t) { return true; }
  virtual void ApplyChangedInfo(const TvkcChangedInfo& Info);

  // Adding, editing, deleting.
  TvkcClasterItem* AddClaster(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell);
  bool AddClasterAndNotify(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell);
  void AddClasterByIndex(int32_t First, int32_t Last);
  void BeginEditClaster(TvkcClasterItem* Claster);
  bool PostEdit();
  void CancelEdit();
  bool DeleteClaster(TvkcClasterItem* Claster);
  bool DeleteEditedClaster();
  // True when a deletion was refused (the rest are left), False when all were deleted.
  bool DeleteClasters(const TvkcClasterList& List);
  TvkcClasterItem* GetEditedClaster() const;
  TvkcClasterItem* GetEditCopy() const;
  bool AddLargestClaster(int32_t FirstIndex, int32_t LastIndex, bool& Whole);

  // Finding.
  TvkcClasterList GetRowClasters(int32_t RowKey) const;
  TvkcClasterList GetAllClasters() const;
  TvkcClasterList FindClasters(const std::function<bool(TvkcClasterItem*)>& Filter) const;
  TvkcClasterList FindOverlapping(const TvkcClasterItem* Claster) const;
  TvkcClasterList& FindInPeriod(bool ExcludeEdited, TvkcClasterList& List, TgarDate Begin, TgarDate End,
                                bool Unique) const;
  bool AnyInPeriod(bool ExcludeEdited, TgarDate Begin, TgarDate End) const;
  void ForEachClaster(const std::function<void(TvkcClasterItem*)>& Callback) const;
  TvkcCellList CellsUnder(int32_t RowId, TgarDate Begin, TgarDate End) const;
  TvkcCellList CellsBetween(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell) const;

  // Cell ranges.
  bool IsValidCellRange(TgarDateIntervalItem* FirstCell, TgarDateIntervalItem* LastCell);
  void CellRangeChanged(TgarDateIntervalItem* FirstCell, TgarDateIntervalItem* LastCell);
  bool IsValidClasterCells(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell);

  // Lanes.
  void UpdateLanes(int32_t RowKey);
  void UpdateAllLanes(int32_t HighestRowKey);

  // Loading and saving through a cluster dataset.
  void LoadClasters(TDataSet* DataSet, IvkcClasterMasterLocator& RowLocator);
  void SaveClasters(TDataSet* DataSet, IvkcClasterMasterLocator& RowKeys);

  // One save point over one row (a key) or every row (Null).
  void SetSavePoint(const Variant& MasterId);
  void RollbackToSavePoint();
  void ReleaseSavePoint();
  bool IsSavePointSet() const { return SavePoint.IsSet; }
  // The board's items were freed (a reload): forget the clusters and the save point.
  virtual void ItemsCleared();

  // Kind 1 every row, 2 one row, 3 one cluster.
  void NotifyAll();
  void NotifyRow(int32_t RowKey);
  void NotifyItem(TvkcClasterItem* Claster);

protected:
  TgarStorageEditor& Editor() const;
  TgarDateIntervalItemStorage& Items() const;
  void AddToRow(TvkcClasterItem* Claster) { GetList(Claster->RowId)->Add(Claster); }
  void RemoveFromRow(TvkcClasterItem* Claster);

private:
  bool FLayoutDeferred = false, FLayoutPending = false;
};

// Sets a save point over one row (or every row) for the duration of a series of changes: it is
// rolled back when the guard leaves without Commit (a refusal, "no", an exception) and released
// after Commit. A client dataset that carries the clusters can be tied to it: its own save point
// is taken with the storage's and restored with it.
class TvkcClasterSavePoint {
public:
  TvkcClasterSavePoint(TvkcClasterItemStorage& Storage, const Variant& MasterId, TDataSet* Carrier = nullptr);
  ~TvkcClasterSavePoint();
  TvkcClasterSavePoint(const TvkcClasterSavePoint&) = delete;
  TvkcClasterSavePoint& operator=(const TvkcClasterSavePoint&) = delete;
  void Commit();
  void Rollback();

private:
  TvkcClasterItemStorage& FStorage;
  TDataSet* FCarrier;
  int32_t FCarrierPoint = -1;
  bool FDone = false;
};

// ---- record info, painters, columns ---------------------------------------------------------------

class TvkcClasterDateGridRecordInfo : public TgarCalendarRecordInfo {
public:
  using TgarCalendarRecordInfo::TgarCalendarRecordInfo;
  int32_t LaneCount = 1;
  int32_t Lanes() const { return LaneCount < 1 ? 1 : LaneCount; }
};

class TvkcClasterDateCellPainter : public TgarListCellPainter {
public:
  using TgarListCellPainter::TgarListCellPainter;
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;
};

class TvkcClasterDateColumnPainter : public TgarCalendarDateColumnPainter {
public:
  using TgarCalendarDateColumnPainter::TgarCalendarDateColumnPainter;
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;
};

class TvkcClasterDateColumnInfo : public TgarCalendarDateColumnInfo {
public:
  using TgarCalendarDateColumnInfo::TgarCalendarDateColumnInfo;
  std::unique_ptr<TgarDateColumnPainter> CreatePainter() override {
    return std::make_unique<TvkcClasterDateColumnPainter>(this);
  }
};

// ---- legend ------------------------------------------------------------------------------------

class TvkcLegendManager;
struct TvkcLegend {
  TgarDrawStyle Style;
  std::string Caption;
  TvkcLegendManager* Manager = nullptr;
};

class TvkcLegendManager {
public:
  QPointer<QWidget> Panel;
  int32_t SwatchWidth = 16;
  std::vector<std::unique_ptr<TvkcLegend>> Legends;
  void AddLegend(const TgarDrawStyle& Style, const std::string& Caption);
  TgarRect PaintLegends(TgarCanvas& Canvas, int32_t X, int32_t Y);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  bool FVisible = true;
};

// ---- the grid ----------------------------------------------------------------------------------------

inline constexpr TColor ReadOnlyWashColor = 0x00D8E9EC;

class TvkcClasterDateGrid : public TgarCalendarDateGrid {
public:
  using TgarCalendarDateGrid::TgarCalendarDateGrid;
  ~TvkcClasterDateGrid() override;
  uint8_t ResizeMode = 0;  // 0 none, 1 moving the begin, 2 moving the end

  // Factories of the board's classes.
  virtual std::unique_ptr<TvkcClasterDateGridItem> CreateGridItem(int32_t Id, int32_t RowId);
  virtual std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId);
  virtual std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage();
  virtual bool ShowsNowMark() const { return false; }

  TvkcClasterItemStorage* GetClasterStorage();
  TvkcClasterItemStorage* ExistingClasterStorage() const { return FClasterStorage.get(); }
  bool ApplySelection();
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool HasEditedClaster();
  TvkcClasterDateGridRecordInfo* GetRowInfo(int32_t RowKey) const;
  int32_t GetRowWeight(int32_t RecordIndex) const;
  // The rows are laid out again (heights follow the lanes).
  void LayoutChanged();
  int32_t GetMouseCursor() const { return FMouseCursor; }
  void SetMouseCursor(int32_t Cursor);

  std::unique_ptr<TgarDateCellPainter> CreateCellPainter() override {
    return std::make_unique<TvkcClasterDateCellPainter>(this);
  }
  std::unique_ptr<TgarAbstractReservationData> CreateReservationData() override {
    return std::make_unique<TvkcClasterDateGridData>(this);
  }
  std::unique_ptr<TgarDateColumnInfo> CreateColumnInfo(TgarDate Date) override;
  TgarRecordInfoFactory GetRecordInfoClass() const override;
  void InvalidateSelectionChange(const TgarPeriod& New, const TgarPeriod& Old) override;
  void DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell, const TgarRect& Local,
                      int32_t CellValue, int32_t RowId) override;
  // The edit copy, the read-only wash and the now mark: every cell is drawn over.
  bool HasCellExtras(int32_t, int32_t) override { return true; }
  void AdjustRowHeight(int32_t RowId, int32_t& Height) override;
  void DoChange() override { ApplySelection(); }
  void ItemMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y,
                     const std::vector<TgarDateIntervalItem*>& Items) override;
  void CellMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) override;
  void CellKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  bool HasVariableRowHeight() const override { return true; }
  bool SelectItemsOnDrag() const override { return true; }
  void InitDefaults() override { AllowAnyButton = true; }

private:
  std::unique_ptr<TvkcClasterItemStorage> FClasterStorage;
  bool FReadOnly = false;
  int32_t FMouseCursor = 0;
};
