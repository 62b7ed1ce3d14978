// The controller behind every board: owns the model (parameters, reservation data with the item
// storage, row records, cell painters, column infos, marked areas, multi-selection), loads the board
// from datasets, keeps the selection and the keyboard moves, and composes date cells through the
// cell painters. What depends on the view (geometry, cell values, repainting) is virtual and
// implemented by TgarDateQuantumGrid. A concrete board is made in two steps: construct, then Init().
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "boards/grid/garRBModel.h"

class QPainter;

using TgarCaptionFactory = std::function<std::unique_ptr<TgarCaptionRect>()>;

// Move kinds of the keyboard and of drag auto-scrolling.
enum TgarMoveKind : int32_t {
  mkLeft = 0, mkUp, mkRight, mkDown, mkHome, mkEnd, mkFirst, mkLast, mkPageUp, mkPageDown
};

struct TgarSelectionState {
  int32_t First = -1, Last = -1;
  TgarDate Begin = 0, End = 0;
};

class TgarAbstractDateGrid {
public:
  TgarAbstractDateGrid();
  virtual ~TgarAbstractDateGrid();
  TgarAbstractDateGrid(const TgarAbstractDateGrid&) = delete;
  TgarAbstractDateGrid& operator=(const TgarAbstractDateGrid&) = delete;
  // Makes the owned objects through the descendant's factories; call once after construction.
  void Init();

  bool CustomMoves = false;
  // Which derived classes this grid is, as bits their constructors set: the items ask it for every
  // stay of a board, where a dynamic cast each time costs more than the rest of the load.
  uint8_t Kinds = 0;
  double Quantum = 1.0;
  std::unique_ptr<TgarDateCellPainterContainer> CellPainters;
  std::unique_ptr<TgarReservationBoardParams> BoardParams;
  std::unique_ptr<TgarAbstractReservationData> ReservationData;
  std::unique_ptr<TgarDateColumnInfoList> ColumnInfos;
  std::unique_ptr<TgarADateIntervalList> Intervals;
  std::unique_ptr<TgarRecordInfoList> RecordInfos;
  std::unique_ptr<TgarDateGridAreaItemList> Areas;
  std::unique_ptr<TgarMultiSelectionManager> MultiSelection;
  std::unique_ptr<TgarDisabledDateIntervalItemsPainter> DisabledPainter;
  int32_t Cursor = 0;
  int32_t Anchor = 0;
  TgarCaptionFactory CaptionClass;
  std::function<void(TgarAbstractDateGrid*)> OnAfterLoad;
  std::function<void(TgarAbstractDateGrid*)> OnBeforeLoad;
  TgarRecordInfoFactory RecordInfoClass;
  bool MultiSelect = false;
  bool ItemsSuspended = false;

  // ---- virtual operations --------------------------------------------------------------------------
  virtual void ItemPlaced(TgarRecordInfo*, TgarDateIntervalItem*) {}
  // False when ItemPlaced hears of a row only, not of its item: a storage that makes its items on
  // demand then tells it of each row with items (nil item) without making one.
  virtual bool ItemPlacedReadsItem() const { return true; }
  virtual int32_t CustomMove(TgarDateIntervalItem* Item, TgarMoveKind Kind) = 0;
  virtual void Prepare() {}
  virtual int32_t GetFirstDateColumnIndex() const = 0;
  virtual void PaintItems() { BuildCells(); }
  virtual bool RowExists(int32_t RowId) const = 0;
  virtual int32_t GetNextRowId(int32_t RowId, TgarMoveKind Kind) const = 0;
  virtual void SelectedRowChanged(int32_t, int32_t) {}
  virtual void SelectionItemsChanged(TgarDateIntervalItem*, TgarDateIntervalItem*, TgarDateIntervalItem*,
                                     TgarDateIntervalItem*) {}
  virtual bool IsFocused() const = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void SetRowDataSet(TDataSet* DataSet) = 0;
  virtual void UnbindRowDataSet() = 0;
  virtual void SetupColumns() = 0;
  virtual void BuildDateHeader(TgarDate Date) = 0;
  virtual void ClearDateColumns() = 0;
  virtual void FixRowHeaderBands() {}
  virtual std::unique_ptr<TgarDateCellPainter> CreateCellPainter() = 0;
  virtual std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() = 0;
  virtual std::unique_ptr<TgarAbstractReservationData> CreateReservationData() = 0;
  virtual std::unique_ptr<TgarDateColumnInfo> CreateColumnInfo(TgarDate Date) = 0;
  virtual TgarRecordInfoFactory GetRecordInfoClass() const;
  virtual TgarDateIntervalItemStorage* GetItemStorage() const { return ReservationData->Items.get(); }
  virtual int32_t HitTestCell(int32_t X, int32_t Y, int32_t& Column, double& XFraction, double& YFraction) const = 0;
  virtual int32_t GetCellValueAt(int32_t X, int32_t Y) const = 0;
  virtual TgarDate GetColumnDate(int32_t Column) const = 0;
  virtual TgarRect GetColumnRangeAtDate(TgarDate Date) const = 0;
  virtual TgarDateColumnInfo* GetColumnInfoAtDate(TgarRect& R, TgarDate Date) const = 0;
  virtual int32_t DateToX(TgarDate Date) const = 0;
  virtual TgarRect GetCellBounds(int32_t RowId, TgarDate Date) const = 0;
  virtual TgarRect GetColumnBounds(TgarDate Date) const = 0;
  virtual TgarRect GetIntervalBounds(int32_t RowId, TgarDate Begin, TgarDate End) const = 0;
  virtual TgarRect GetClientBounds() const = 0;
  virtual void InvalidateView() = 0;
  virtual void InvalidateRect(const TgarRect& R) = 0;
  virtual void InvalidateRow(int32_t RowId) = 0;
  virtual TgarRect GetSelectionRect(const TgarSelectionState& State) const;
  virtual void FocusCell(int32_t RowId, int32_t Column) = 0;
  virtual void MakeItemVisible(TgarDateIntervalItem* Item) = 0;
  virtual int32_t GetCellValue(int32_t RowId, TgarDate Date) const = 0;
  virtual void SetCellValue(int32_t RowId, int32_t Value, TgarDate Date) = 0;
  // The cell store's value of a row's cell; Known false when the store does not hold the row.
  virtual int32_t FindCellValue(int32_t, TgarDate, bool& Known) const {
    Known = false;
    return -1;
  }
  // Every cell of the store empty (the painters it points to are gone).
  virtual void ResetCellValues() {}
  virtual void InvalidateSelectionChange(const TgarPeriod& New, const TgarPeriod& Old);
  virtual void PaintSelection(TgarCanvas& Canvas, const TgarRect& Local, const TgarRect& Cell);
  virtual void DrawCellExtras(TgarCanvas&, int32_t, const TgarRect&, const TgarRect&, int32_t, int32_t) {}
  // Whether DrawCellExtras draws on the cell of (Column, RowId): a kept cell that nothing draws
  // over is copied straight onto the view. A class that draws extras answers for them; True
  // (unsure) unless a class says.
  virtual bool HasCellExtras(int32_t /*Column*/, int32_t /*RowId*/) { return true; }
  // Ticket: what the view's cell was drawn from before (nil: no memory of it); a ticket of the
  // current PaintStamp is copied without asking the painters, and it is renewed whenever the cell's
  // lists are keyed.
  virtual void DrawDateCell(QPainter& Target, int32_t Column, const TgarRect& Cell, int32_t CellValue, int32_t RowId,
                            TgarCellTicket* Ticket = nullptr);
  // What DrawDateCell copies from the kept cells, made ahead for a cell not shown yet (while the
  // event loop is idle): its ticket then holds when it is drawn, unless something changed.
  void PrepareDateCell(int32_t Column, const TgarRect& Cell, int32_t CellValue, int32_t RowId, TgarCellTicket* Ticket);
  // Bumped on every change the date cells may show (items, selection, hover, focus, geometry,
  // style, the cell store, the kept cells starting again); never 0.
  uint32_t PaintStamp = 1;
  void BumpPaintStamp() {
    if (++PaintStamp == 0) PaintStamp = 1;
  }
  // While a view paints its date cells: the 32-bit raster image the painter writes to, when it only
  // translates (Offset) and clips to one rectangle (Allowed, device coordinates). Cells are then
  // copied into it row by row, as the painter's own copy of an opaque image would, without its
  // per-image set-up. Off (Image null) for any other painter.
  struct TRasterTarget {
    QImage* Image = nullptr;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive
  };
  // Takes the painter as it stands (its clip set); false (and off) when it does not qualify.
  bool BeginRasterTarget(QPainter& Target);
  void EndRasterTarget() { FRaster = TRasterTarget(); }
  // Copies the opaque W x H top-left part of a 32-bit picture to (Left, Top) of the raster target
  // (alpha set, clipped to it); false, nothing copied, when there is no raster target.
  bool CopyToRaster(const QImage& Source, int32_t Left, int32_t Top, int32_t W, int32_t H);
  bool CopyToRaster(const uchar* SourceBits, qsizetype SourceStride, int32_t Left, int32_t Top, int32_t W, int32_t H);
  virtual void InitDefaults() {}
  TRasterTarget FRaster;
  // The date cells' items and column marks drawn before, by their keys (what follows them, washes,
  // areas and extras, is drawn over every time). Null: every cell drawn in full.
  std::unique_ptr<TgarCellImageCache> CellImages;

  // ---- loading -------------------------------------------------------------------------------------
  void LoadBoard(const TgarReservationBoardParams& Params, const TgarDataSetArray& DataSets);
  void ResetBoard(bool KeepColumns);
  void BuildColumns(bool KeepColumns, TgarDate Begin, TgarDate End);
  void BeginItemsUpdate() { BeginUpdate(), ItemsSuspended = true; }
  void EndItemsUpdate() { ItemsSuspended = false, EndUpdate(); }
  void RebuildItems();
  void LoadRecordInfos(TDataSet* Rows, const TgarRecordInfoFactory& Class);
  void BuildCells();

  TgarDate GetBoardBeginDate() const { return BoardParams->BeginDate; }
  TgarDate GetBoardEndDate() const { return BoardParams->EndDate + Quantum - OneMinute; }
  void SetCaptionStyle(int32_t Kind);

  TgarDateColumnInfo* GetColumnInfo(int32_t Column) const { return ColumnInfos->GetItem(Column); }
  TgarDateCellPainter* GetPainterByValue(int32_t Value) const { return CellPainters->GetPainter(Value); }
  TgarDateCellPainter* GetCellPainterAt(int32_t RowId, TgarDate Date) const {
    return GetPainterByValue(GetCellValue(RowId, Date));
  }
  TgarDisabledDateIntervalItems& GetDisabledIntervals() const { return GetItemStorage()->DisabledIntervals; }
  TgarRecordInfo* GetRecordInfo(int32_t RowId, bool Create = true) const {
    return RecordInfos->GetRecordInfo(RowId, Create);
  }
  TgarDateCellPainter* FindCell(int32_t RowId, TgarDate Date) const;
  TgarPeriod QuantumPeriodOf(TgarDate Date) const;
  std::vector<TgarDateIntervalItem*> ItemsAtPoint(int32_t X, int32_t Y) const;

  // ---- selection -------------------------------------------------------------------------------------
  bool HasSelectedItem() const { return GetItemStorage()->SelFirstIndex >= 0; }
  TgarDateIntervalItem* GetSelectedItem() const { return GetItemStorage()->FirstSelected(); }
  TgarDateIntervalItem* GetLastSelectedItem() const { return GetItemStorage()->LastSelected(); }
  TgarPeriod GetSelectionRange() const { return GetItemStorage()->GetSelectionPeriod(); }
  int32_t GetSelectedItemRowId() const;
  TgarDateIntervalItem* GetCursorItem() const { return Cursor < 0 ? nullptr : GetItemStorage()->GetItem(Cursor); }
  void SetAnchorFromSelection(bool UseLast);
  void SelectItem(int32_t Id, bool Extend);
  bool SelectItemsAndRepaint(int32_t A, int32_t B);
  void MoveSelection(TgarMoveKind Kind, bool Extend);
  TgarSelectionState SelectionState() const;
  void RepaintSelectionChange(const TgarSelectionState& New, const TgarSelectionState& Old);
  TgarRect SelectionRect(const TgarDateIntervalItem* First, const TgarDateIntervalItem* Last) const;

  // ---- cells of items ----------------------------------------------------------------------------------
  // Cells laid out where they are read, a block of days of a row at a time, not all at the load: on
  // (BuildCells) when the storage makes its items on demand. FindCell, the cell values, hit tests
  // and painting lay out the blocks they read; a change of items touches the blocks laid out only
  // (the others read the storage when laid out).
  static constexpr int32_t CellBlockDays = 16;
  bool CellsOnDemand() const { return FCellsOnDemand; }
  // The row's cells of date columns First..Last (counted from the board's first day).
  void EnsureCellsLaidOut(int32_t RowId, int32_t FirstColumn, int32_t LastColumn) const;
  void EnsureCellsLaidOut(int32_t RowId, TgarDate Date) const;
  // While a block is laid out. A layout fills cells never drawn (painting and reading lay out first),
  // so it changes nothing shown: the cells drawn before stay valid.
  bool LayingOutCells() const { return FLayingOut; }
  // Cell painters made by layouts so far (what else changes the painters' count is a change).
  uint32_t CellsMadeByLayout() const { return FCellsMadeByLayout; }
  // Every cell of the store forgotten (the painters are gone): nothing laid out, and no more on demand.
  void ForgetLaidOutCells() { FCellsOnDemand = false, FLaidOut.clear(); }
  // Puts items in the cells of date columns First..Last (a block being laid out).
  virtual void PlaceItemsInCells(const std::vector<TgarDateIntervalItem*>& Items, int32_t FirstColumn,
                                 int32_t LastColumn);
  void AddItemToCells(TgarDateIntervalItem* Item, int32_t FirstColumn, int32_t LastColumn);
  void AddItemToCells(TgarDateIntervalItem* Item);
  void RemoveItemFromCells(TgarDateIntervalItem* Item);
  void ApplyChange(TgarDateIntervalItem* New, TgarDateIntervalItem* Old);
  void InvalidateItem(const TgarDateIntervalItem* Item);
  void InvalidateCell(int32_t RowId, TgarDate Date);
  void InvalidateDateRange(TgarDate Begin, TgarDate End);
  TgarRect AreaRect(const TgarDateGridAreaItem& Area) const;

private:
  bool FCellsOnDemand = false;
  bool FLayingOut = false;
  uint32_t FCellsMadeByLayout = 0;
  std::unordered_map<int32_t, std::vector<bool>> FLaidOut;  // by row: its blocks laid out
  int32_t DateColumnCount() const;
  int32_t DateColumnOf(TgarDate QuantumStart) const;
  bool BlockLaidOut(int32_t RowId, int32_t Column) const;
  void LayOutBlock(int32_t RowId, int32_t Block);
  // What the tickets of the current stamp were drawn with.
  uint64_t FTicketGeneration = 0;
  int32_t FLastCellIndex = -1;  // the cell AddItemToCells added to last
  bool FTicketForceQt = false;
  int32_t MoveTarget(TgarMoveKind Kind) const;
  // The cell's items and its column's marks into the canvas, copied from the kept cells when a
  // cell drew the same before; the ticket renewed. Bare: nothing is drawn over the cell after, so a
  // kept cell may go straight onto the raster target; True when it went there (the canvas untouched).
  bool ComposeDateCell(TgarCanvas& Canvas, TgarDateColumnInfo* Info, const TgarRect& Cell, int32_t CellValue,
                       int32_t RowId, TgarCellTicket* Ticket, bool Bare = false);
  int32_t FirstEnabledOfRow(int32_t RowId, bool Last) const;
  int32_t BestOverlapInRow(int32_t RowId, const TgarDateIntervalItem& Current, double Start) const;
};
