// The board widget (TgarBoardView, a QAbstractScrollArea) and the quantum date grid that serves
// it: frozen leading columns, header bands of months and days over one integer column per day,
// the integer cell store (a cell holds its painter's index, −1 when empty), hit tests, geometry,
// invalidation, horizontal scrolling by LeftPos, variable row height, mouse and keyboard selection
// with a 50 ms drag timer, item hints, linked views (several views over one board) and rows grouped
// under caption rows that open and close.
#pragma once

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "boards/grid/garAbstractDateGrid.h"
#include "boards/grid/garRBDrawing.h"
#include "runtime/pulRestore.h"

class TgarDateQuantumGrid;


// A leading (frozen) column: the rows dataset's field shown, its caption and width.
struct TgarFixedColumn {
  std::string FieldName;
  QString Caption;
  int32_t Width = 80;
};

class TgarBoardView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TgarBoardView(QWidget* Parent = nullptr);
  ~TgarBoardView() override;

  struct TRow {
    int32_t Key = -1;
    int32_t Height = 17;
    std::vector<QString> Texts;
  };
  struct TDateColumn {
    TgarDate Date = 0;
    QString Caption;
    bool RestDay = false;
  };
  struct TBand {
    int32_t First = 0, Last = 0;  // date column indexes
    QString Caption;
    bool RestDay = false;
  };

  std::vector<TgarFixedColumn> FixedColumns;
  QString FirstBandCaption;
  int32_t HeaderLineHeight = 18;
  int32_t DataRowHeight = 17;
  int32_t ColumnWidth = 25;
  bool DateBandsVisible = true;
  // Rows a linked view shows (all when unset).
  std::function<bool(int32_t Key)> RowFilter;

  // Grouping, read by LoadRows: the rows are grouped by the value of GroupFieldName (empty: not
  // grouped), each group under a caption row "<GroupCaption> : <text>" that opens and closes it.
  // The text is GroupText's answer on the group's first record, else the field's text. Groups
  // follow one another by their texts; rows keep their order within a group.
  struct TGroup {
    QString Text;
    int32_t First = 0, Last = -1;  // row indexes
    bool Expanded = true;
  };
  std::string GroupFieldName;
  QString GroupCaption;
  std::function<QString(TDataSet* Rows)> GroupText;
  int32_t GroupRowHeight = 20;
  const std::vector<TGroup>& Groups() const { return FGroups; }
  bool HasGroups() const { return !FGroups.empty(); }
  void SetGroupExpanded(int32_t Group, bool Expanded);
  void SetAllGroupsExpanded(bool Expanded);
  int32_t GroupOfRow(int32_t RowIndex) const;
  // False for a row of a closed group: it takes no room and is not painted or hit.
  bool RowShown(int32_t RowIndex) const { return FRowShown.empty() || FRowShown[size_t(RowIndex)]; }
  // The row shown Step rows (of those shown) from RowIndex, clamped to the shown ones when Clamp,
  // else -1 past them.
  int32_t ShownRowFrom(int32_t RowIndex, int32_t Step, bool Clamp) const;
  int32_t GroupAtY(int32_t Y) const;
  QRect GroupRowRect(int32_t Group) const;
  // Runs after a group was opened or closed by the user or by the calls above.
  std::function<void(TgarBoardView*, int32_t Group)> OnGroupExpandChanged;

  TgarDateQuantumGrid* Grid = nullptr;

  // Rows and the cell store.
  void LoadRows(TDataSet* Rows, const std::function<int32_t(int32_t Key)>& AdjustHeight);
  void ClearRows();
  int32_t RowCount() const { return int32_t(FRows.size()); }
  const TRow& RowAt(int32_t Index) const { return FRows[size_t(Index)]; }
  int32_t RowIndexOf(int32_t Key) const;
  std::vector<TDateColumn>& DateColumns() { return FDateColumns; }
  std::vector<TBand> MonthBands, DayBands;
  int32_t CellValue(int32_t RowIndex, int32_t DateColumn) const;
  void SetCellValue(int32_t RowIndex, int32_t DateColumn, int32_t Value);
  void ResetCells();
  // What the cell was last drawn from (nil outside the store).
  TgarCellTicket* CellTicket(int32_t RowIndex, int32_t DateColumn);

  // Geometry in viewport coordinates.
  int32_t HeaderHeight() const { return HeaderLineHeight * 3; }
  int32_t FixedWidth() const;
  // The whole text of a header caption the point falls on, where the caption is cut to its cell (the first
  // band's, a leading column's, a date band's); empty elsewhere. The header's hint shows it.
  QString HeaderHintAt(const QPoint& P) const;
  int32_t DateAreaLeft() const { return FixedWidth(); }
  int32_t ColumnLeft(int32_t DateColumn) const { return FixedWidth() - FLeftPos + DateColumn * ColumnWidth; }
  int32_t RowTop(int32_t RowIndex) const;
  int32_t RowHeight(int32_t RowIndex) const { return FRows[size_t(RowIndex)].Height; }
  int32_t RowAtY(int32_t Y) const;
  // The first row whose bottom lies below Y (RowCount when none): where a paint from Y starts.
  int32_t FirstRowFromY(int32_t Y) const;
  int32_t TotalRowsHeight() const { return FRowTops.empty() ? 0 : FRowTops.back(); }
  int32_t LeftPos() const { return FLeftPos; }
  void SetLeftPos(int32_t Pixels);
  int32_t TopPos() const;
  void SetTopPos(int32_t Pixels);
  int32_t VisibleRowCount() const;
  void UpdateScrollBars();
  void SetRowHeight(int32_t RowIndex, int32_t Height);
  void RecalcRowTops();

  int32_t FocusedRow = -1;
  int32_t UpdateLocks = 0;
  // The date lines of the header are copied from their first drawing (false: drawn every time).
  bool KeepHeaderPicture = true;

protected:
  void paintEvent(QPaintEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void scrollContentsBy(int DX, int DY) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  bool viewportEvent(QEvent* E) override;
  bool focusNextPrevChild(bool) override { return false; }

private:
  void PaintHeader(QPainter& P, const QRect& Clip);
  void PaintGroupRows(QPainter& P, const QRect& Clip);
  void GroupRows(TDataSet* Rows, std::vector<QString>& GroupKeys, std::vector<QString>& GroupTexts);
  void GroupsChanged(int32_t Group);
  std::vector<TRow> FRows;
  // Content tops of the rows, RowCount + 1 entries (the last: the whole height); a row ends at its
  // top + its height, or at its top when not shown. Without groups they are prefix sums of the heights.
  std::vector<int32_t> FRowTops;
  std::vector<TGroup> FGroups;
  std::vector<int32_t> FGroupTops;  // content tops of the groups' caption rows
  std::vector<int32_t> FGroupOfRow;
  std::vector<bool> FRowShown;  // empty: every row is shown
  std::unordered_map<int32_t, int32_t> FRowOfKey;
  std::vector<int32_t> FRowByKey;  // the same by key when the keys are dense (else empty)
  std::vector<TDateColumn> FDateColumns;
  // The cell store holds a painter's index + 1 (0: empty), so that a new store is all zeros.
  TgarZeroArray<int32_t> FCells;
  TgarZeroArray<TgarCellTicket> FTickets;  // parallel to FCells, made at the first paint
  int32_t FLeftPos = 0;
  TgarTextCache FHeaderTexts;
  // The day bands and days' captions of the whole period, drawn once (FDateLinesKey: what they show).
  QImage FDateLines;
  // Which pieces of DateLinesPiece days the picture holds already (drawn when first shown).
  static constexpr int32_t DateLinesPiece = 16;
  std::vector<bool> FDateLinesDrawn;
  uint64_t FDateLinesKey = 0;
  QFont FDateLinesFont;

public:
  // Row texts of the leading columns, laid out once.
  TgarTextCache FixedTexts;
};

// The hint window of boards: a text near an item; links are shown as links.
class TgarBoardHintWindow : public QLabel {
  Q_OBJECT
public:
  explicit TgarBoardHintWindow(QWidget* Parent);
  void ShowAt(const QPoint& GlobalTopLeft, const QString& Text);
};

class TgarDateQuantumGrid : public TgarAbstractDateGrid {
public:
  explicit TgarDateQuantumGrid(TgarBoardView* View);
  ~TgarDateQuantumGrid() override;

  TgarBoardView* HomeView;
  TgarBoardView* View;
  std::vector<TgarBoardView*> LinkedViews;
  std::function<void(TgarDateQuantumGrid*)> OnChange;
  bool NearestItemOnClick = false;
  int32_t HoverItemId = -1;
  int32_t ColumnWidth = 25;
  std::function<void(TgarDateQuantumGrid*, int& Key, Qt::KeyboardModifiers, bool& Allow)> OnKeyDown;
  std::function<void(TgarDateQuantumGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int32_t, int32_t,
                     TgarDateIntervalItem*, bool& Allow)>
      OnItemMouseDown;
  std::function<void(TgarDateQuantumGrid*, Qt::KeyboardModifiers, int32_t, int32_t)> OnMouseMove;
  std::function<void(TgarDateQuantumGrid*)> OnMouseLeave;
  bool ClearSelectionOnEmptyClick = true;
  bool OwnDrawFixedCells = true;
  bool AllowAnyButton = false;
  bool Focused = false;
  int32_t DragY = -1;
  // The drag timer (50 ms while a button is held); tests call DragTimerTick() to drive it.
  QTimer DragTimer;
  int32_t DragTicks = 0;
  TgarBoardHintWindow* Hint = nullptr;
  QString HintText() const;

  // New virtual operations.
  virtual void AdjustRowHeight(int32_t, int32_t&) {}
  virtual void DoChange() {
    if (OnChange) OnChange(this);
  }
  virtual void GetDrawColors(int32_t RowIndex, int32_t Column, TgarDrawStyle& Style) const;
  virtual TgarDateIntervalItem* SelectTopItem(const std::vector<TgarDateIntervalItem*>& Items) const;
  virtual void CellMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
  virtual void ItemMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y,
                             const std::vector<TgarDateIntervalItem*>& Items);
  virtual void CellMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
  virtual void CellMouseUp() { DragY = -1; }
  virtual void CellKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  virtual bool DrawBandHeader(QPainter&, const QRect&, int32_t /*BandIndex*/) { return false; }
  virtual void ItemMouseEnter(int32_t) {}
  virtual void ItemMouseLeave(int32_t) {}
  virtual std::string GetKeyFieldNames() const { return "Id"; }
  virtual bool HasVariableRowHeight() const { return false; }
  virtual bool SelectItemsOnDrag() const { return false; }
  virtual void DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex, int32_t Column);
  // The frozen cells drawn before, by text, colours, size and the painter's font: a row's leading
  // cells look the same at every paint. Null: drawn every time.
  struct TFixedCellPictures {
    struct TEntry {
      TColor Brush = 0, Font = 0, Pen = 0;
      uint8_t FontStyle = 0;
      QFont PainterFont;
      QPainter::RenderHints Hints;
      QImage::Format Format = QImage::Format_Invalid;
      QSize Size, Dpi;
      // False when the drawing reaches past the cell: then it is drawn every time.
      bool Copyable = false;
      QImage Picture;
    };
    std::unordered_map<QString, TEntry> Entries;
  };
  std::unique_ptr<TFixedCellPictures> FixedCellPictures;
  virtual void ViewMouseMoved(int32_t, int32_t) {}
  virtual bool ViewClicked(int32_t, int32_t) { return false; }

  // Implementations of the abstract grid.
  int32_t CustomMove(TgarDateIntervalItem*, TgarMoveKind) override { return -1; }
  int32_t GetFirstDateColumnIndex() const override;
  bool RowExists(int32_t RowId) const override { return View->RowIndexOf(RowId) >= 0; }
  int32_t GetNextRowId(int32_t RowId, TgarMoveKind Kind) const override;
  bool IsFocused() const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetRowDataSet(TDataSet* DataSet) override;
  void UnbindRowDataSet() override;
  void SetupColumns() override {}
  void BuildDateHeader(TgarDate Date) override;
  void ClearDateColumns() override;
  int32_t HitTestCell(int32_t X, int32_t Y, int32_t& Column, double& XF, double& YF) const override;
  int32_t GetCellValueAt(int32_t X, int32_t Y) const override;
  TgarDate GetColumnDate(int32_t Column) const override;
  TgarRect GetColumnRangeAtDate(TgarDate Date) const override;
  TgarDateColumnInfo* GetColumnInfoAtDate(TgarRect& R, TgarDate Date) const override;
  int32_t DateToX(TgarDate Date) const override;
  TgarRect GetCellBounds(int32_t RowId, TgarDate Date) const override;
  TgarRect GetColumnBounds(TgarDate Date) const override;
  TgarRect GetIntervalBounds(int32_t RowId, TgarDate Begin, TgarDate End) const override;
  TgarRect GetClientBounds() const override;
  void InvalidateView() override;
  void InvalidateRect(const TgarRect& R) override;
  void InvalidateRow(int32_t RowId) override;
  void FocusCell(int32_t RowId, int32_t Column) override;
  void MakeItemVisible(TgarDateIntervalItem* Item) override;
  int32_t GetCellValue(int32_t RowId, TgarDate Date) const override;
  void SetCellValue(int32_t RowId, int32_t Value, TgarDate Date) override;
  int32_t FindCellValue(int32_t RowId, TgarDate Date, bool& Known) const override;
  void ResetCellValues() override;
  std::unique_ptr<TgarDateColumnInfo> CreateColumnInfo(TgarDate Date) override;

  int32_t ColumnOfDate(TgarDate Date) const;
  void SetColumnWidth(int32_t Width);
  void SetRowHeight(int32_t Height);
  int32_t DefaultRowHeight() const { return View->DataRowHeight > 0 ? View->DataRowHeight : 16; }
  void SetRestDayColumn(int32_t Column);
  void SetDateBandsVisible(bool Visible);
  void ScrollDateToLeft(TgarDate Date);
  void ScrollDateToRight(TgarDate Date);
  TgarRect GetItemRect(const TgarDateIntervalItem& Item) const;
  int32_t GetRowKeyAt(int32_t X, int32_t Y, int32_t* Top = nullptr, int32_t* Bottom = nullptr) const;
  void ShowItemHint(const TgarRect& R, const std::string& Text);
  void ShowDragHint(const TgarRect& ItemRect, const TgarRect& Client, const std::string& Text);
  void HideHint();
  TgarDateIntervalItem* NearestItem(int32_t X, int32_t Y) const;
  void AddLinkedView(TgarBoardView* LinkedView);
  bool IsLinkedView(TgarBoardView* V) const;
  void DragTimerTick();
  void AutoScrollTick();

  // What the view hands on.
  void ViewPaint(TgarBoardView* V, QPainter& P, const QRect& Clip);
  void ViewMouseDown(TgarBoardView* V, Qt::MouseButton B, Qt::KeyboardModifiers M, int32_t X, int32_t Y);
  void ViewMouseMove(TgarBoardView* V, Qt::KeyboardModifiers M, int32_t X, int32_t Y);
  void ViewMouseUp(TgarBoardView* V);
  void ViewMouseLeave(TgarBoardView* V);
  void ViewKeyDown(TgarBoardView* V, int& Key, Qt::KeyboardModifiers M);
  // ByKeyboard: the focus came from the keyboard (a linked view entered so selects its focused row's
  // first enabled item when it kept no selection).
  void ViewFocus(TgarBoardView* V, bool In, bool ByKeyboard = false);
  // The view that holds the selected row (nil: none known); True without linked views.
  TgarBoardView* ActiveView = nullptr;
  bool IsActiveView() const { return LinkedViews.empty() || !ActiveView || View == ActiveView; }
  void SelectedRowChanged(int32_t OldRow, int32_t NewRow) override;
  // A board that lays out its cells where read lays out, after a paint and while the event loop is
  // idle, the cells a screen away each way of the shown ones, a few rows at a time: a scroll by a
  // screen then finds its cells made. Pending until that is done or the board changes.
  bool IdleLayoutPending() const { return !FIdle.View.isNull() && !FIdle.Done; }
  QTimer IdleLayoutTimer;
  void IdleLayoutStep();

private:
  // What is left of the layout after a paint: rows First..Last (indexes of the view) over columns
  // Left..Right, then the shown columns of the rows a screen above and below.
  struct TIdleLayout {
    QPointer<TgarBoardView> View;
    int32_t FirstRow = 0, LastRow = -1, Left = 0, Right = -1;  // the shown cells
    int32_t Next = 0;  // the next of the rows to lay out, counted from a screen above
    bool Done = false;
  };
  TIdleLayout FIdle;
  void ScheduleIdleLayout(TgarBoardView* V, int32_t FirstRow, int32_t LastRow, int32_t Left, int32_t Right);
  void PaintFixedCell(QPainter& P, const QRect& R, const QString& Text, const TgarDrawStyle& S);
  // What the date cells read besides their painters (selection, cursor, hover, focus, editing,
  // counts, geometry): a change between two paints draws every cell again.
  uint64_t PaintStateOf(const TgarBoardView* V) const;
  uint64_t FPaintState = 0;
  // Runs with View set to the view an event came from.
  template <class F>
  void InView(TgarBoardView* V, F&& Fn) {
    const TpulRestoreValue KeepView(View, V);
    Fn();
  }
  void CopyCellsInto(TgarBoardView* V);
  // A linked view's selection kept while the user is in another view (item Ids, -1: none).
  struct TSavedSelection {
    int32_t First = -1, Last = -1, Cursor = -1;
  };
  std::unordered_map<TgarBoardView*, TSavedSelection> FSaved;
  void LinkedViewEntered(bool ByKeyboard);
  void LinkedViewLeft();
  TgarBoardView* ViewHoldingRow(int32_t RowId) const;
  TDataSet* FRows = nullptr;
  TgarBoardView* FDragView = nullptr;
  QPoint FLastMouse{-1, -1};
};
