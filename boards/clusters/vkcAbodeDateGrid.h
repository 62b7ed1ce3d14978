// The accommodation cluster board: the cluster board on which the packets and services of one
// place or room are ordered day by day. Its cells carry the ordering rules of the hotel service set
// (minimum and maximum period, order step, fixed dates, necessity, need of confirmation), its
// clusters the confirmation state of the ordered runs. The rules refuse with their messages,
// warning marks show the days still missing for a rule, a click in the check column orders the
// whole stay or removes every run of the row (with the questions, rolled back on "no"), and the
// host hears each row's order state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boards/clusters/vkcClasterDateGrid.h"
#include "runtime/Variant.h"

// What the host answers about dates: the shown moments of day values, the stay, the invoice state.
class IvkcAbodeDatetimeTools {
public:
  virtual ~IvkcAbodeDatetimeTools() = default;
  virtual void AdjustPeriod(TgarDate& Begin, TgarDate& End) = 0;
  virtual void GetStayPeriod(TgarDate& Begin, TgarDate& End) = 0;
  virtual bool IsInvoiced() = 0;
};

// What the host shows of the rows: 0 nothing ordered, 1 partly, 2 every orderable day.
class IvkcAbodeDateGridControl {
public:
  virtual ~IvkcAbodeDateGridControl() = default;
  virtual void SetRowOrderState(int32_t RowKey, int32_t State) = 0;
  virtual TgarDrawStyle GetDisabledStyle() { return DisabledDrawStyle; }
};

class TvkcAbodeDateGrid;
class TvkcAbodeClasterItemStorage;

// A dotted frame inside the item's bounds (a cell still missing for a rule).
class TvkcRectDrawItem : public TgarRectDrawItem {
public:
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

// A cell with the ordering rules of its day range.
class TvkcAbodeDateGridItem : public TvkcClasterDateGridItem {
public:
  using TvkcClasterDateGridItem::TvkcClasterDateGridItem;
  TgarDate DayBegin = 0, DayEnd = 0;
  Variant MinOrderPeriod, MinOrderAmount, OrderStep, MaxOrderPeriod;
  bool IsNeedConfirm = false, IsNecessary = false, OrderFixedDate = false;

  void GetDrawStyle(TgarDrawStyle& Style) const override;
  std::string GetCaption() const override { return IsNeedConfirm ? "?" : ""; }
  void AddDrawItems(TgarDrawCellInfo& CellInfo, const TgarRect& Bounds) const override;
  void LoadRowValues(TDataSet* DataSet) override;
  void SetPeriod(TgarDate Begin, TgarDate End) override;
  TgarPeriod GetStoredPeriod() const override { return {DayBegin, DayEnd}; }
  std::string GetEditHint() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override;
  bool Assign(const TgarDateIntervalItem& Other) override;

  virtual bool HasOrderStep() const { return true; }
  virtual void AdjustPeriod(TgarDate& Begin, TgarDate& End) const;

  TvkcAbodeDateGrid* AbodeGrid() const;
  bool IsMarked() const;
};

// An ordered run of a packet or service with its confirmation.
class TvkcAbodeClasterItem : public TvkcClasterItem {
public:
  TvkcAbodeClasterItem(int32_t Id, int32_t RowId) : TvkcClasterItem(Id, RowId) {}
  int32_t ErrorState = 0;  // -1: the record had no valid amount
  TgarDate DayBegin = 0, DayEnd = 0;
  Variant IsConfirmed = Variant(false);
  bool IsJustConfirmed = false;
  Variant ConfirmationDateTime = Variant::Null();
  Variant IsNecessary = Variant(false);
  bool ReadOnly = false;

  static uint8_t ReadClasterState(const Variant& Value);
  static int32_t WriteClasterState(uint8_t State);

  void GetDrawStyle(TgarDrawStyle& Style) const override;
  bool HasError() const override { return ErrorState < 0; }
  bool Assign(const TgarDateIntervalItem& Other) override;
  void SetPeriod(TgarDate Begin, TgarDate End) override;
  TgarPeriod GetStoredPeriod() const override { return {DayBegin, DayEnd}; }
  bool CanChange(const TvkcClasterItem& NewItem) const override;
  bool CanDelete() const override;
  uint8_t GetEditFlags() const override;
  bool ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells) override;
  void ReadFromDataSet(TDataSet* DataSet) override;
  void WriteToDataSet(TDataSet* DataSet) const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override;

  virtual bool CanApplyCells(const TvkcCellList& Cells) const;
  virtual bool IsReduction(const TvkcClasterItem& NewItem) const;
  virtual void AdjustPeriod(TgarDate& Begin, TgarDate& End) const;
  virtual void GetDayPeriod(TDataSet* DataSet, TgarDate& Begin, TgarDate& End);
  virtual void WriteDayPeriod(TDataSet* DataSet) const;
  virtual std::string GetPeriodText() const;

  bool IsConfirmedTrue() const;
  bool IsNecessaryTrue() const;
  int32_t DayCount() const;
  TvkcAbodeDateGrid* AbodeGrid() const;
  TvkcAbodeClasterItemStorage* AbodeStorage() const;
};

// The legend styles of the run states: 0 confirmed, 1 not yet confirmed, 2 needs no confirmation,
// 3 obligatory.
TgarDrawStyle AbodeClasterLegendStyle(int32_t Kind);

class TvkcAbodeRecordInfo : public TvkcClasterDateGridRecordInfo {
public:
  using TvkcClasterDateGridRecordInfo::TvkcClasterDateGridRecordInfo;
  uint16_t RowOrderState = 0;  // low byte 0/1/2, high byte 1: an obligatory run lies on the row
};

class TvkcAbodeMasterIdItemsChagedInfo : public TvkcMasterIdItemsChagedInfo {
public:
  using TvkcMasterIdItemsChagedInfo::TvkcMasterIdItemsChagedInfo;
};

// A day map of one row: which cell covers each day, what is left after the clusters, the runs.
class TvkcIntervalListTool {
public:
  std::vector<TvkcAbodeDateGridItem*> Cells;
  int32_t Row = -1;
  int32_t FirstDay = 0;
  std::vector<int32_t> Days;
  std::vector<std::pair<int32_t, int32_t>> Runs;  // storage indexes of a run's first and last cell
  void LoadCells(const std::vector<TvkcAbodeDateGridItem*>& RowCells);
  void ClearCoveredCells(const TvkcAbodeClasterItem& Claster);
  void BuildRuns();
  bool HasUncovered() const;
};

class TvkcAbodeWarningCellInfo {
public:
  std::vector<TvkcAbodeDateGridItem*> Cells;
  bool Clearing = false;
  bool IsMarked(const TvkcAbodeDateGridItem* Cell) const;
  void UpdateMarks(TvkcAbodeDateGridItem* FirstCell, TvkcAbodeDateGridItem* LastCell);
  void Clear();
};

// The rules over a run of cells (First and Last its ends); Show: the message when it fails.
bool CheckMinOrderPeriod(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show);
bool CheckMaxOrderPeriod(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show);
bool CheckOrderStep(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show);
// The day count from the anchor's first day to C's is a multiple of the anchor's step.
bool StepOK(const TvkcAbodeDateGridItem& C, const TvkcAbodeDateGridItem& Anchor);

class TvkcAbodeClasterItemStorage : public TvkcClasterItemStorage {
public:
  explicit TvkcAbodeClasterItemStorage(TvkcAbodeDateGrid* Grid);
  ~TvkcAbodeClasterItemStorage() override;
  TvkcAbodeDateGrid* AbodeGrid;
  bool Silent = false;
  TvkcAbodeWarningCellInfo WarningCells;
  bool InvoicedReductionAgreed = false;

  void ItemsCleared() override;
  bool CanFollow(const TvkcClasterDateGridItem* Prev, const TvkcClasterDateGridItem* Next) const override;
  bool CheckCells(const TvkcCellList& Cells) const override;
  bool CheckCellList(const TvkcCellList& Cells) override;
  void AfterCellRangeChanged(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell) override;
  void ApplyChangedInfo(const TvkcChangedInfo& Info) override;

  virtual bool ConfirmAnnulment();
  virtual bool FillRow(int32_t RowKey);
  virtual std::string GetDeleteQuestion(int32_t) const { return {}; }
  virtual std::string GetPartialFillText() const { return {}; }
  virtual void MarkClasteredCells(TvkcIntervalListTool& Tool);

  bool FillRowCells(int32_t RowKey);
  void RemoveRowClasters(int32_t RowKey);
  void UpdateRowOrderState(int32_t RowKey);
  void UpdateAllRowOrderStates();
  uint16_t GetRowOrderState(int32_t RowKey);
  bool ConfirmInvoicedReduction();
  int32_t DeleteWarningKind(const TvkcAbodeClasterItem& Claster) const;
  bool AskDeleteQuestion(int32_t& Kind);
  std::vector<TvkcAbodeDateGridItem*> RowCells(int32_t RowKey) const;
  void BuildDayMap(int32_t RowKey, TvkcIntervalListTool& Tool) const;
};

class TvkcAbodeDateGrid : public TvkcClasterDateGrid {
public:
  using TvkcClasterDateGrid::TvkcClasterDateGrid;
  std::shared_ptr<IvkcAbodeDatetimeTools> DatetimeTools;
  // The first leading column shows each row's order state as a check box, and a click in it orders
  // or removes the whole row.
  bool CheckColumn = true;

  IvkcAbodeDatetimeTools& GetDatetimeTools() const;
  IvkcAbodeDateGridControl& GetControlTools() const;
  TvkcAbodeClasterItemStorage* GetAbodeStorage() { return static_cast<TvkcAbodeClasterItemStorage*>(GetClasterStorage()); }
  TvkcAbodeRecordInfo* GetAbodeRowInfo(int32_t RowKey) const;
  virtual void RowHeaderClick(TvkcAbodeRecordInfo* RecordInfo);
  bool HasPartlyOrderedRow() const;
  uint16_t GetRowOrderStateOf(int32_t RowKey) const;
  bool IsMarkedCell(const TvkcAbodeDateGridItem* Cell) const;

  std::unique_ptr<TvkcClasterDateGridItem> CreateGridItem(int32_t Id, int32_t RowId) override;
  std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId) override;
  std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage() override;
  TgarRecordInfoFactory GetRecordInfoClass() const override;
  TgarRect GetSelectionRect(const TgarSelectionState& State) const override;
  void CellMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) override;
  void DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex, int32_t Column) override;
  // A row an obligatory run lies on is drawn as a row that may not be removed (bold on the
  // tooltip colour) in its leading columns.
  void GetDrawColors(int32_t RowIndex, int32_t Column, TgarDrawStyle& Style) const override;
};

// The look of rows that may not be removed: bold text on the tooltip colour.
inline constexpr TColor NotDeletedRowColor = 0x00E1FFFF;
