/*
 * Draws a scrolling board of rows against dates and turns mouse, keyboard and focus events into
 * selection, dragging and scrolling. A view holds rows, groups, date columns and a flat store of
 * cell values, and knows pixel geometry. The grid maps dates and row keys onto that geometry, and
 * one grid can drive a home view and several linked views. Events enter at the view and go to the
 * grid's View... handlers, which run their work through InView; painting takes the same path. Cell
 * values are indexed by row and column together, so rows and date columns must be in place before
 * cells are written. Pictures of cells are reused until the paint stamp is bumped.
 */
#include "boards/grid/garDateQuantumGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <bit>
#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulFormat.h"

namespace {
// Indexed by the month number less one, as in BuildDateHeader: month 1 reads entry 0.
const char* const MonthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// Indexed by WeekDay, so Sunday must stay first. Date 1 gives (1 - 1) % 7 = 0, a Sunday; date 0
// gives -1, which the added 7 turns into 6, a Saturday, so dates before the epoch stay inside the
// array too.
const char* const DayNames[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

// 0 = Sunday, as the platform counts.
int WeekDay(TgarDate D) { return ((int64_t(std::floor(D)) - 1) % 7 + 7) % 7; }
}  // namespace

// ---- view ---------------------------------------------------------------------------------------

TgarBoardView::TgarBoardView(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  // Qt does not erase the background before a paint with this attribute, so paintEvent has to fill
  // the whole exposed rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setSingleStep(25);
  verticalScrollBar()->setSingleStep(17);
  // One entry even without rows: RowTop reads an entry and the searches use end() - 1, so this
  // vector must not be empty.
  FRowTops = {0};
}

TgarBoardView::~TgarBoardView() = default;

// Replaces all rows from the data set, then groups them, builds the key lookups, empties the cells
// and lays the rows out. The old rows go first, so a null or closed data set, or one without an Id
// field, leaves an empty view. AdjustHeight may be empty; every row then gets DataRowHeight.
void TgarBoardView::LoadRows(TDataSet* Rows, const std::function<int32_t(int32_t)>& AdjustHeight) {
  ClearRows();
  if (!Rows || !Rows->Active()) return;
  TField* IdF = Rows->FindField("Id");
  if (!IdF) return;
  std::vector<TField*> Fields;
  // A column whose field is missing keeps a null here and gives empty texts, so Texts has one
  // entry for each fixed column and ViewPaint can index it by column.
  for (const auto& C : FixedColumns) Fields.push_back(Rows->FindField(C.FieldName));
  TField* GroupF = GroupFieldName.empty() ? nullptr : Rows->FindField(GroupFieldName);
  // Each row's group (an index into the groups met so far) while grouping.
  std::vector<int32_t> GroupIndexes;
  std::vector<QString> GroupTexts;
  std::unordered_map<std::string, int32_t> GroupOfValue;
  // The walk moves the data set's cursor from the first record to the end; controls bound to it
  // are held still until EnableControls.
  Rows->DisableControls();
  for (Rows->First(); !Rows->Eof(); Rows->Next()) {
    if (IdF->IsNull()) continue;
    TRow R;
    R.Key = IdF->AsInteger();
    // The filter is asked before any text is read, and a row it refuses adds nothing to
    // GroupIndexes either, which keeps that vector in step with FRows.
    if (RowFilter && !RowFilter(R.Key)) continue;
    R.Height = AdjustHeight ? AdjustHeight(R.Key) : DataRowHeight;
    for (TField* F : Fields) R.Texts.push_back(F ? QString::fromStdString(F->AsString()) : QString());
    if (GroupF) {
      // A null value is a group of its own, apart from an empty text.
      const std::string Value = GroupF->IsNull() ? std::string("\x01") : "=" + GroupF->AsString();
      // The map finds a group by its value, not by its caption: two values with the same caption
      // stay two groups. The index offered is the next free place in GroupTexts and is used only
      // when the value is new. The caption comes from the first row met with that value.
      auto [It, New] = GroupOfValue.emplace(Value, int32_t(GroupTexts.size()));
      if (New) GroupTexts.push_back(GroupText ? GroupText(Rows) : QString::fromStdString(GroupF->AsString()));
      GroupIndexes.push_back(It->second);
    }
    FRows.push_back(std::move(R));
  }
  Rows->EnableControls();
  if (GroupF && !FRows.empty()) {
    // Groups by their texts (then as met); rows keep their order within a group.
    std::vector<int32_t> Order(GroupTexts.size());
    // Order lists group numbers by sorted place, and Rank below is its inverse. Groups met as C,
    // A, B give Order = {1, 2, 0} and Rank = {2, 0, 1}: group 0, the C, takes place 2.
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = int32_t(I);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int32_t A, int32_t B) { return GroupTexts[size_t(A)] < GroupTexts[size_t(B)]; });
    std::vector<int32_t> Rank(Order.size());
    for (size_t I = 0; I < Order.size(); ++I) Rank[size_t(Order[I])] = int32_t(I);
    std::vector<size_t> RowOrder(FRows.size());
    for (size_t I = 0; I < RowOrder.size(); ++I) RowOrder[I] = I;
    // A stable sort by rank alone puts a group's rows side by side in the data set's order. The
    // runs First..Last of the groups rely on that adjacency.
    std::stable_sort(RowOrder.begin(), RowOrder.end(), [&](size_t A, size_t B) {
      return Rank[size_t(GroupIndexes[A])] < Rank[size_t(GroupIndexes[B])];
    });
    std::vector<TRow> Sorted;
    Sorted.reserve(FRows.size());
    FGroups.resize(Order.size());
    FGroupOfRow.resize(FRows.size());
    for (size_t I = 0; I < RowOrder.size(); ++I) {
      const int32_t G = Rank[size_t(GroupIndexes[RowOrder[I]])];
      TGroup& Group = FGroups[size_t(G)];
      // A group that has received no row yet has Last below First, so its first row sets First and
      // the caption. Later rows only push Last on.
      if (Group.Last < Group.First) Group.First = int32_t(I), Group.Text = GroupTexts[size_t(Order[size_t(G)])];
      Group.Last = int32_t(I);
      FGroupOfRow[I] = G;
      // The row is moved out of FRows, which holds emptied rows from here until Sorted takes its
      // place.
      Sorted.push_back(std::move(FRows[RowOrder[I]]));
    }
    FRows = std::move(Sorted);
    // Filled only when grouping. ShownRowFrom takes an empty vector to mean that no row is hidden
    // and then uses plain arithmetic.
    FRowShown.assign(FRows.size(), true);
  }
  // Built after the sorting, since the indexes are final only now. If a key occurs twice, the
  // later row wins the lookup, and the table below is copied from this map, so both give the same
  // answer.
  for (size_t I = 0; I < FRows.size(); ++I) FRowOfKey[FRows[I].Key] = int32_t(I);
  // Row keys are most often small and dense: then a key's row is one read (every cell of a load asks).
  int32_t Low = 0, High = -1;
  // Low starts at 0, so it drops below that only when a key is negative, and such a set stays with
  // the map. With 100 rows the table is used while the highest key is under 4 * 100 + 1024 = 1424.
  // The 64-bit product cannot overflow, and the limit keeps a few huge keys from asking for a huge
  // table.
  for (const TRow& R : FRows) Low = std::min(Low, R.Key), High = std::max(High, R.Key);
  if (Low >= 0 && int64_t(High) < 4 * int64_t(FRows.size()) + 1024) {
    FRowByKey.assign(size_t(High + 1), -1);
    for (const auto& [Key, Index] : FRowOfKey) FRowByKey[size_t(Key)] = Index;
  }
  ResetCells();
  RecalcRowTops();
}

// Drops everything that depends on rows but keeps the date columns and bands. RecalcRowTops at the
// end brings FRowTops back to its single zero and the vertical scroll range to nothing.
void TgarBoardView::ClearRows() {
  FRows.clear();
  FRowOfKey.clear();
  FRowByKey.clear();
  FGroups.clear();
  FGroupTops.clear();
  FGroupOfRow.clear();
  FRowShown.clear();
  FCells.Clear();
  FTickets.Clear();
  FocusedRow = -1;
  RecalcRowTops();
}

// Gives -1 for an index out of range and also when the rows are not grouped, as FGroupOfRow is
// empty then.
int32_t TgarBoardView::GroupOfRow(int32_t RowIndex) const {
  return RowIndex >= 0 && size_t(RowIndex) < FGroupOfRow.size() ? FGroupOfRow[size_t(RowIndex)] : -1;
}

// Asking for the state a group already has does nothing, so OnGroupExpandChanged fires only on a
// real change.
void TgarBoardView::SetGroupExpanded(int32_t Group, bool Expanded) {
  if (Group < 0 || size_t(Group) >= FGroups.size() || FGroups[size_t(Group)].Expanded == Expanded) return;
  FGroups[size_t(Group)].Expanded = Expanded;
  GroupsChanged(Group);
}

// Calls GroupsChanged once for all groups, with -1 in place of a group number, and not at all when
// nothing changed.
void TgarBoardView::SetAllGroupsExpanded(bool Expanded) {
  bool Changed = false;
  for (TGroup& G : FGroups) Changed |= G.Expanded != Expanded, G.Expanded = Expanded;
  if (Changed) GroupsChanged(-1);
}

// Brings everything that depends on the open state up to date: row visibility first, then focus,
// row tops and scroll ranges, then the repaint. With a grid the repaint goes through
// InvalidateView, which also bumps the paint stamp and updates the linked views. The callback
// comes last, so a handler sees the finished layout.
void TgarBoardView::GroupsChanged(int32_t Group) {
  for (const TGroup& G : FGroups)
    for (int32_t R = G.First; R <= G.Last; ++R) FRowShown[size_t(R)] = G.Expanded;
  // The focused row stays on a row shown (its group's caption stands for it otherwise).
  if (FocusedRow >= 0 && FocusedRow < RowCount() && !RowShown(FocusedRow)) FocusedRow = -1;
  RecalcRowTops();
  if (Grid) Grid->InvalidateView();
  else viewport()->update();
  if (OnGroupExpandChanged) OnGroupExpandChanged(this, Group);
}

// Walks Step shown rows away from RowIndex, skipping hidden ones. With rows 0 to 5 and 2 and 3
// hidden, a step of 1 from row 1 gives 4. A step of 3 runs out at row 5: with Clamp the answer is
// 5, without it -1. Step 0 gives the row itself if it is shown, else -1.
int32_t TgarBoardView::ShownRowFrom(int32_t RowIndex, int32_t Step, bool Clamp) const {
  const int32_t N = RowCount();
  if (RowIndex < 0 || RowIndex >= N) return -1;
  // Nothing is hidden without groups, so the target is found by adding the step.
  if (FRowShown.empty()) {
    const int32_t T = RowIndex + Step;
    return Clamp ? std::clamp(T, 0, N - 1) : (T >= 0 && T < N ? T : -1);
  }
  const int32_t Dir = Step < 0 ? -1 : 1;
  // Last starts at the row itself only if that row is shown, so a clamped walk that finds nothing
  // from a hidden row returns -1 and not a hidden row.
  int32_t Left = std::abs(Step), Last = RowShown(RowIndex) ? RowIndex : -1;
  for (int32_t I = RowIndex + Dir; Left > 0 && I >= 0 && I < N; I += Dir)
    if (RowShown(I)) Last = I, --Left;
  if (Left == 0) return Last;
  return Clamp ? Last : -1;
}

int32_t TgarBoardView::RowIndexOf(int32_t Key) const {
  // The cast turns a negative key into a very large number, so one comparison rejects keys on both
  // sides of the table. Gaps in the table hold -1.
  if (!FRowByKey.empty()) return uint32_t(Key) < FRowByKey.size() ? FRowByKey[size_t(Key)] : -1;
  auto It = FRowOfKey.find(Key);
  return It == FRowOfKey.end() ? -1 : It->second;
}

// Sizes the store for the present rows and date columns. Tickets are dropped here and given room
// again only when CellTicket is first asked.
void TgarBoardView::ResetCells() {
  FCells.Reset(FRows.size() * FDateColumns.size());
  FTickets.Clear();
}

// Returns a pointer into FTickets, made to the size of the cell store on first use. The pointer
// must not be kept across ResetCells or a reload of rows, which clear the tickets.
TgarCellTicket* TgarBoardView::CellTicket(int32_t R, int32_t C) {
  if (R < 0 || C < 0 || R >= RowCount() || C >= int32_t(FDateColumns.size())) return nullptr;
  if (FTickets.size() != FCells.size()) FTickets.Reset(FCells.size());
  const size_t I = size_t(R) * FDateColumns.size() + size_t(C);
  return I < FTickets.size() ? &FTickets[I] : nullptr;
}

// Cells lie row after row: with 30 date columns, row 2 and column 5 is entry 65. Values are stored
// one higher, so a stored 0 reads back as -1, no value. The size test covers date columns added
// since the last reset, when the store is still smaller than rows times columns.
int32_t TgarBoardView::CellValue(int32_t R, int32_t C) const {
  if (R < 0 || C < 0 || R >= RowCount() || C >= int32_t(FDateColumns.size())) return -1;
  const size_t I = size_t(R) * FDateColumns.size() + size_t(C);
  return I < FCells.size() ? FCells[I] - 1 : -1;
}

void TgarBoardView::SetCellValue(int32_t R, int32_t C, int32_t Value) {
  if (R < 0 || C < 0 || R >= RowCount() || C >= int32_t(FDateColumns.size())) return;
  // BuildDateHeader adds columns without touching the store. The row length used in the index has
  // then changed, so the first write starts a new store; old values read with the new length would
  // land in other cells.
  if (FCells.size() != FRows.size() * FDateColumns.size()) ResetCells();
  const size_t I = size_t(R) * FDateColumns.size() + size_t(C);
  FCells[I] = Value < 0 ? 0 : Value + 1;
  // The ticket belonged to the old value, so it is emptied together with the change.
  if (I < FTickets.size()) FTickets[I] = {};
}

int32_t TgarBoardView::FixedWidth() const {
  int32_t W = 0;
  for (const auto& C : FixedColumns) W += C.Width;
  return W;
}

// FRowTops gets one entry more than there are rows, the last being the total height. With captions
// of 20, a closed group of rows 0 and 1 and an open group with row 2 of height 17, the group tops
// are 0 and 20, the row tops 20, 20 and 40, and the total 57. Tops never fall from one row to the
// next, which the binary searches need.
void TgarBoardView::RecalcRowTops() {
  FRowTops.assign(FRows.size() + 1, 0);
  if (FGroups.empty()) {
    for (size_t I = 0; I < FRows.size(); ++I) FRowTops[I + 1] = FRowTops[I] + FRows[I].Height;
  } else {
    FGroupTops.assign(FGroups.size(), 0);
    int32_t Y = 0;
    for (size_t G = 0; G < FGroups.size(); ++G) {
      FGroupTops[G] = Y;
      Y += GroupRowHeight;
      for (int32_t R = FGroups[G].First; R <= FGroups[G].Last; ++R) {
        FRowTops[size_t(R)] = Y;
        // A row of a closed group gets a top but adds no height, so the whole group takes just its
        // caption's space.
        if (FGroups[G].Expanded) Y += FRows[size_t(R)].Height;
      }
    }
    FRowTops.back() = Y;
  }
  UpdateScrollBars();
}

// Changes the height only. RecalcRowTops must follow before positions are read; the grid's
// SetRowHeight calls it once after all its rows, which saves a full pass for each row.
void TgarBoardView::SetRowHeight(int32_t RowIndex, int32_t Height) {
  if (RowIndex < 0 || RowIndex >= RowCount() || Height <= 0) return;
  FRows[size_t(RowIndex)].Height = Height;
}

// In viewport pixels, scrolling included. An index equal to the row count gives the bottom of the
// content, and one below 0 the first row's top.
int32_t TgarBoardView::RowTop(int32_t RowIndex) const {
  return HeaderHeight() + FRowTops[size_t(std::clamp(RowIndex, 0, RowCount()))] - TopPos();
}

// Gives -1 over the header, below the last row, and on a group's caption. The search leaves out
// the last entry of FRowTops, which is the total and not a row. Of several rows with the same top,
// it lands on the last one.
int32_t TgarBoardView::RowAtY(int32_t Y) const {
  const int32_t Content = Y - HeaderHeight() + TopPos();
  if (Y < HeaderHeight() || Content < 0 || Content >= TotalRowsHeight()) return -1;
  auto It = std::upper_bound(FRowTops.begin(), FRowTops.end() - 1, Content);
  const int32_t R = int32_t(It - FRowTops.begin()) - 1;
  // Between rows lies a group's caption row.
  if (R < 0 || !RowShown(R) || Content >= FRowTops[size_t(R)] + FRows[size_t(R)].Height) return -1;
  return R;
}

// Unlike RowAtY, this gives the next row when Y falls on a caption or on hidden rows, and RowCount
// when nothing follows. A Y inside the header counts as the header's lower edge. The loop steps
// over rows that end at or above the point, with hidden rows counted as having no height.
int32_t TgarBoardView::FirstRowFromY(int32_t Y) const {
  const int32_t Content = std::max(Y, HeaderHeight()) - HeaderHeight() + TopPos();
  auto It = std::upper_bound(FRowTops.begin(), FRowTops.end() - 1, Content);
  int32_t R = std::max(0, int32_t(It - FRowTops.begin()) - 1);
  while (R < RowCount() && FRowTops[size_t(R)] + (RowShown(R) ? FRows[size_t(R)].Height : 0) <= Content) ++R;
  return R;
}

// The search finds the last caption starting at or above the point; the point is on it only within
// GroupRowHeight of its top, otherwise it lies among the group's rows.
int32_t TgarBoardView::GroupAtY(int32_t Y) const {
  const int32_t Content = Y - HeaderHeight() + TopPos();
  if (FGroups.empty() || Y < HeaderHeight() || Content < 0) return -1;
  auto It = std::upper_bound(FGroupTops.begin(), FGroupTops.end(), Content);
  const int32_t G = int32_t(It - FGroupTops.begin()) - 1;
  return G >= 0 && Content < FGroupTops[size_t(G)] + GroupRowHeight ? G : -1;
}

// Reads FGroupTops, which RecalcRowTops fills, so it holds good only after a layout.
QRect TgarBoardView::GroupRowRect(int32_t Group) const {
  if (Group < 0 || size_t(Group) >= FGroups.size()) return {};
  return QRect(0, HeaderHeight() + FGroupTops[size_t(Group)] - TopPos(), viewport()->width(), GroupRowHeight);
}

int32_t TgarBoardView::TopPos() const { return verticalScrollBar()->value(); }
void TgarBoardView::SetTopPos(int32_t Pixels) { verticalScrollBar()->setValue(Pixels); }

void TgarBoardView::SetLeftPos(int32_t Pixels) {
  horizontalScrollBar()->setValue(Pixels);
  // Read back from the scroll bar, which limits the value to its range; keeping the number asked
  // for could shift the columns away from the bar.
  FLeftPos = horizontalScrollBar()->value();
}

// The number of rows a page key moves by. It divides by the common DataRowHeight, so rows of their
// own height and captions do not count. For a viewport 400 high with a header of 51 and rows of 17
// it is 349 / 17 = 20. It is at least 1, so a page key still moves in a tiny window.
int32_t TgarBoardView::VisibleRowCount() const {
  const int32_t H = viewport()->height() - HeaderHeight();
  return std::max(1, H / std::max(1, DataRowHeight));
}

// Must run after any change of row tops, column count, widths or viewport size. For example, 60
// columns of 25 pixels are 1500 wide; a viewport of 800 with 200 of fixed columns shows 600, so
// the range is 0 to 900.
void TgarBoardView::UpdateScrollBars() {
  const int32_t DateWidth = int32_t(FDateColumns.size()) * ColumnWidth;
  const int32_t VisibleW = std::max(0, viewport()->width() - FixedWidth());
  horizontalScrollBar()->setRange(0, std::max(0, DateWidth - VisibleW));
  horizontalScrollBar()->setPageStep(std::max(1, VisibleW));
  const int32_t VisibleH = std::max(0, viewport()->height() - HeaderHeight());
  verticalScrollBar()->setRange(0, std::max(0, TotalRowsHeight() - VisibleH));
  verticalScrollBar()->setPageStep(std::max(1, VisibleH));
  // A smaller range can pull the bar's value down, so the cached position is read again.
  FLeftPos = horizontalScrollBar()->value();
}

void TgarBoardView::resizeEvent(QResizeEvent* E) {
  QAbstractScrollArea::resizeEvent(E);
  UpdateScrollBars();
}

// The whole viewport is repainted and not shifted, because the header, the fixed columns and the
// captions do not move sideways with the dates.
void TgarBoardView::scrollContentsBy(int, int) {
  FLeftPos = horizontalScrollBar()->value();
  viewport()->update();
}

// The order matters. ViewPaint draws the frozen cells without a clip, so a row scrolled partly
// under the header paints into it; the header drawn last covers that. Captions come after the
// cells and clip themselves to the area below the header.
void TgarBoardView::paintEvent(QPaintEvent* E) {
  QPainter P(viewport());
  P.fillRect(E->rect(), palette().base());
  if (Grid) Grid->ViewPaint(this, P, E->rect());
  PaintGroupRows(P, E->rect());
  PaintHeader(P, E->rect());
}

void TgarBoardView::PaintGroupRows(QPainter& P, const QRect& Clip) {
  if (FGroups.empty()) return;
  const QColor Face(0xEC, 0xE9, 0xD8), Line(0xA0, 0xA0, 0xA0), Box(0x80, 0x80, 0x80);
  P.save();
  P.setClipRect(QRect(0, HeaderHeight(), viewport()->width(), std::max(0, viewport()->height() - HeaderHeight())));
  QFont Bold = P.font();
  Bold.setBold(true);
  for (size_t G = 0; G < FGroups.size(); ++G) {
    const QRect R = GroupRowRect(int32_t(G));
    // Captions run from top to bottom, so those above the exposed part are skipped and the first
    // one below it ends the loop.
    if (R.bottom() < Clip.top()) continue;
    if (R.top() > Clip.bottom()) break;
    // The caption row does not scroll sideways: its text stays under the leading columns.
    P.fillRect(R, Face);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Line);
    // The sign: a 9 × 9 box with a minus, and a plus when the group is closed.
    const int32_t X = R.left() + 4, Y = R.top() + (R.height() - 9) / 2;
    P.fillRect(QRect(X, Y, 9, 9), Qt::white);
    P.setPen(Box);
    // A rectangle outlined with a one-pixel pen covers one pixel more than its size, so 8 by 8
    // here frames the 9 by 9 box filled above.
    P.drawRect(QRect(X, Y, 8, 8));
    P.setPen(Qt::black);
    P.drawLine(X + 2, Y + 4, X + 6, Y + 4);
    if (!FGroups[G].Expanded) P.drawLine(X + 4, Y + 2, X + 4, Y + 6);
    P.setFont(Bold);
    const QString Text = GroupCaption.isEmpty() ? FGroups[G].Text : GroupCaption + " : " + FGroups[G].Text;
    P.drawText(R.adjusted(X + 15, 0, -4, -1), Qt::AlignVCenter | Qt::AlignLeft, Text);
  }
  P.restore();
}

namespace {
// Whether the painter writes straight into a 32-bit image with whole-pixel moves only (its format;
// Format_Invalid otherwise): a picture drawn before then gives exactly what drawing again gives.
QImage::Format PlainRasterFormat(QPainter& P) {
  QPaintEngine* Engine = P.paintEngine();
  if (!Engine || Engine->type() != QPaintEngine::Raster) return QImage::Format_Invalid;
  auto* Image = dynamic_cast<QImage*>(Engine->paintDevice());
  // At another device pixel ratio one unit is not one pixel, and a picture made at one pixel a
  // unit would not match.
  if (!Image || Image->isNull() || Image->devicePixelRatio() != 1.0) return QImage::Format_Invalid;
  const QImage::Format F = Image->format();
  // These formats take four bytes a pixel; DrawFixedCell compares its pictures as 32-bit words and
  // depends on that.
  if (F != QImage::Format_RGB32 && F != QImage::Format_ARGB32 && F != QImage::Format_ARGB32_Premultiplied)
    return QImage::Format_Invalid;
  // With opacity, another blend mode or antialiasing, the result can depend on what lies beneath
  // or on edge smoothing, so a copied picture could differ from a drawing.
  if (P.opacity() != 1.0 || P.compositionMode() != QPainter::CompositionMode_SourceOver ||
      (P.renderHints() & QPainter::Antialiasing))
    return QImage::Format_Invalid;
  // The device transform includes every shift down to the image itself. A shift of 12.0 passes;
  // 12.5 does not, as glyphs would fall between pixels.
  const QTransform T = P.deviceTransform();
  if (T.type() > QTransform::TxTranslate || T.dx() != std::floor(T.dx()) || T.dy() != std::floor(T.dy()))
    return QImage::Format_Invalid;
  return F;
}
}  // namespace

// The header has three lines of HeaderLineHeight: months, day bands, and the days' captions. The
// frozen part has its band on the first line and column captions over the other two. Date parts
// are clipped to the scrolling area, then the frozen part gets a clip of its own.
void TgarBoardView::PaintHeader(QPainter& P, const QRect& Clip) {
  const int32_t H = HeaderLineHeight, Fixed = FixedWidth();
  if (!Clip.intersects(QRect(0, 0, viewport()->width(), HeaderHeight()))) return;
  const QColor Face(0xD4, 0xD0, 0xC8), Line(0x80, 0x80, 0x80), RestText(0x80, 0, 0);
  P.save();
  const QFont Plain = P.font();
  QFont BoldFont = Plain;
  BoldFont.setBold(true);
  // One header cell with its right and bottom edges; neighbours supply the other two sides. The
  // text is inset by 2 on each side, which HeaderHintAt counts as the 4 pixels of margin.
  auto Cell = [&](QPainter& Q, const QRect& R, const QString& Text, bool Rest, bool Bold = false) {
    Q.fillRect(R, Face);
    Q.setPen(Line);
    Q.drawLine(R.right(), R.top(), R.right(), R.bottom());
    Q.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    Q.setPen(Rest ? RestText : QColor(Qt::black));
    Q.setFont(Bold ? BoldFont : Plain);
    FHeaderTexts.Draw(Q, R.adjusted(2, 0, -2, 0), Text, Qt::AlignCenter);
  };
  // Date bands, clipped to the scrolling area.
  P.setClipRect(QRect(Fixed, 0, std::max(0, viewport()->width() - Fixed), HeaderHeight()));
  // Last is inclusive, so the right edge is the left edge of the column after it.
  auto BandRect = [&](const TBand& B, int Line) {
    const int32_t L = ColumnLeft(B.First), R = ColumnLeft(B.Last + 1);
    return QRect(L, Line * H, R - L, H);
  };
  if (DateBandsVisible)
    for (size_t I = 0; I < MonthBands.size(); ++I) {
      const QRect R = BandRect(MonthBands[I], 0);
      if (R.right() < Fixed || R.left() > viewport()->width()) continue;
      // Month bands are numbered from 1 for DrawBandHeader, as 0 is the frozen band drawn below. A
      // true result means the band has been drawn and the standard cell is left out.
      if (!Grid || !Grid->DrawBandHeader(P, R, int32_t(I) + 1)) Cell(P, R, MonthBands[I].Caption, false);
    }
  // The day bands and the days' captions, their left edge at Origin; Left..Right: what is shown.
  auto DateLines = [&](QPainter& Q, int32_t Origin, int32_t Left, int32_t Right) {
    // Used two ways: straight into the view with the scrolled origin, or into the kept picture
    // with origin 0. Left and Right are in the coordinates of that origin and only save work; the
    // clip does the exact cutting.
    if (DateBandsVisible)
      for (const auto& B : DayBands) {
        const QRect R(Origin + B.First * ColumnWidth, H, (B.Last + 1 - B.First) * ColumnWidth, H);
        if (R.right() >= Left && R.left() <= Right) Cell(Q, R, B.Caption, B.RestDay);
      }
    for (size_t C = 0; C < FDateColumns.size(); ++C) {
      const int32_t L = Origin + int32_t(C) * ColumnWidth;
      if (L + ColumnWidth < Left || L > Right) continue;
      Cell(Q, QRect(L, 2 * H, ColumnWidth, H), FDateColumns[C].Caption, FDateColumns[C].RestDay);
    }
  };
  // They look the same at every paint: drawn once into a picture of the whole period, and copied.
  const QImage::Format Format = KeepHeaderPicture ? PlainRasterFormat(P) : QImage::Format_Invalid;
  const int64_t StripWidth = int64_t(FDateColumns.size()) * ColumnWidth;
  // Too long a period, an empty one, or a target that cannot take plain copies is drawn directly.
  // With columns of 25 pixels the limit of 16384 allows 655 columns.
  if (Format == QImage::Format_Invalid || StripWidth <= 0 || StripWidth > 16384 || H <= 0) {
    DateLines(P, ColumnLeft(0), Fixed, viewport()->width());
  } else {
    // A running hash over the sizes, resolution, captions, rest-day marks and band limits that
    // shape the picture. Each step mixes in the result so far, so the order counts as well.
    // Marking a rest day thus brings a new picture without any call to drop the old one. The font
    // is compared separately.
    uint64_t Key = 0x9E3779B97F4A7C15ull;
    auto Mix = [&Key](uint64_t W) { Key = (Key ^ W) * 0xFF51AFD7ED558CCDull, Key ^= Key >> 29; };
    Mix(uint64_t(Format)), Mix(uint32_t(ColumnWidth)), Mix(uint32_t(H)), Mix(DateBandsVisible);
    Mix(uint32_t(P.device()->logicalDpiX())), Mix(uint32_t(P.device()->logicalDpiY())), Mix(uint32_t(P.renderHints()));
    Mix(FDateColumns.size()), Mix(DayBands.size());
    for (const auto& C : FDateColumns) Mix(qHash(C.Caption)), Mix(C.RestDay);
    for (const auto& B : DayBands) Mix(qHash(B.Caption)), Mix(B.RestDay), Mix(uint32_t(B.First)), Mix(uint32_t(B.Last));
    if (Key != FDateLinesKey || FDateLines.format() != Format || !(FDateLinesFont == Plain)) {
      // A new QImage has undefined pixels, so the picture is copied from only where its pieces
      // have been drawn. The dots per metre give fonts the target's size: 96 dots an inch become
      // 96 / 0.0254, rounded to 3780.
      FDateLines = QImage(int(StripWidth), 2 * H, Format);
      FDateLines.setDotsPerMeterX(int(std::lround(P.device()->logicalDpiX() / 0.0254)));
      FDateLines.setDotsPerMeterY(int(std::lround(P.device()->logicalDpiY() / 0.0254)));
      // Rounded up, so a shorter last piece gets a flag too: with pieces of 30 columns, 100
      // columns would make 4.
      FDateLinesDrawn.assign((FDateColumns.size() + DateLinesPiece - 1) / DateLinesPiece, false);
      FDateLinesKey = Key, FDateLinesFont = Plain;
    }
    // What the bands leave uncovered is the view's base, as in a drawing.
    const int32_t From = std::max(Fixed, ColumnLeft(0));
    const int32_t To = std::min(viewport()->width(), ColumnLeft(0) + int32_t(StripWidth));
    if (To > From) {
      // Only the pieces of the period shown are drawn, each once: a season's first view draws a screen's days.
      const int32_t PieceWidth = DateLinesPiece * ColumnWidth;
      // To is exclusive, so the last piece is found from To - 1; using To itself could draw a
      // piece that is not on screen.
      for (int32_t I = (From - ColumnLeft(0)) / PieceWidth; I <= (To - 1 - ColumnLeft(0)) / PieceWidth; ++I) {
        if (size_t(I) >= FDateLinesDrawn.size() || FDateLinesDrawn[size_t(I)]) continue;
        const QRect Piece(I * PieceWidth, 0, std::min(PieceWidth, int32_t(StripWidth) - I * PieceWidth), 2 * H);
        QPainter Q(&FDateLines);
        Q.setClipRect(Piece);
        Q.fillRect(Piece, palette().base().color());
        Q.setRenderHints(P.renderHints());
        // DateLines puts its lines at H and 2 * H, as in the view. The picture has no month line,
        // so moving up by H brings them to its top.
        Q.translate(0, -H);
        DateLines(Q, 0, Piece.left(), Piece.right());
        Q.end();
        FDateLinesDrawn[size_t(I)] = true;
      }
      P.drawImage(QPoint(From, H), FDateLines, QRect(From - ColumnLeft(0), 0, To - From, 2 * H));
    }
  }
  // The frozen part: the first band and the leading columns' captions.
  P.setClipRect(QRect(0, 0, Fixed, HeaderHeight()));
  const QRect First(0, 0, Fixed, H);
  if (!Grid || !Grid->DrawBandHeader(P, First, 0)) Cell(P, First, FirstBandCaption, false);
  int32_t X = 0;
  for (const auto& C : FixedColumns) {
    Cell(P, QRect(X, H, C.Width, 2 * H), C.Caption, false);
    X += C.Width;
  }
  P.restore();
}

// Focus is taken before the click is handled, so the focus handlers have run by the time the grid
// sees the press. The mouse reason keeps a linked view from choosing an item as it would on
// keyboard entry.
void TgarBoardView::mousePressEvent(QMouseEvent* E) {
  setFocus(Qt::MouseFocusReason);
  // A click on a group's caption row opens or closes the group; the board does not see it.
  if (const int32_t G = GroupAtY(int32_t(E->position().y())); G >= 0) {
    // Other buttons on a caption are swallowed without any effect.
    if (E->button() == Qt::LeftButton) SetGroupExpanded(G, !FGroups[size_t(G)].Expanded);
    return;
  }
  if (Grid)
    Grid->ViewMouseDown(this, E->button(), E->modifiers(), int32_t(E->position().x()), int32_t(E->position().y()));
}
// Gives the full caption for a tooltip when the caption under the point is cut, else an empty
// text. It follows PaintHeader's geometry: the frozen band on the first line, column captions
// below it, and months on the first line of the date part. A change to the layout there has to be
// repeated here.
QString TgarBoardView::HeaderHintAt(const QPoint& At) const {
  const int32_t H = HeaderLineHeight, Fixed = FixedWidth();
  if (At.y() < 0 || At.y() >= HeaderHeight() || At.x() < 0) return {};
  const QFontMetrics M(font());
  // A caption is cut when it is wider than its cell less the cell's margins.
  auto Cut = [&](const QString& Text, int32_t Width) { return M.horizontalAdvance(Text) > Width - 4 ? Text : QString(); };
  if (At.x() < Fixed) {
    if (At.y() < H) return Cut(FirstBandCaption, Fixed);
    int32_t X = 0;
    for (const auto& C : FixedColumns) {
      if (At.x() < X + C.Width) return Cut(C.Caption, C.Width);
      X += C.Width;
    }
    return {};
  }
  if (!DateBandsVisible || At.y() >= H) return {};
  for (const TBand& B : MonthBands) {
    const int32_t L = ColumnLeft(B.First), R = ColumnLeft(B.Last + 1);
    if (At.x() >= L && At.x() < R) return Cut(B.Caption, R - L);
  }
  return {};
}

// Tooltip requests for the viewport arrive here. Without a cut caption the event goes on to the
// base class as usual.
bool TgarBoardView::viewportEvent(QEvent* E) {
  if (E->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(E);
    const QString Hint = HeaderHintAt(Help->pos());
    if (!Hint.isEmpty()) {
      QToolTip::showText(Help->globalPos(), Hint, viewport());
      return true;
    }
  }
  return QAbstractScrollArea::viewportEvent(E);
}

void TgarBoardView::mouseMoveEvent(QMouseEvent* E) {
  if (Grid) Grid->ViewMouseMove(this, E->modifiers(), int32_t(E->position().x()), int32_t(E->position().y()));
}
void TgarBoardView::mouseReleaseEvent(QMouseEvent*) {
  if (Grid) Grid->ViewMouseUp(this);
}
void TgarBoardView::leaveEvent(QEvent*) {
  if (Grid) Grid->ViewMouseLeave(this);
}
void TgarBoardView::keyPressEvent(QKeyEvent* E) {
  // The key is passed by reference, so the test for Tab below sees the value as the grid left it.
  // Only Tab and Backtab reach the base class; arrows and page keys would otherwise scroll the
  // area besides moving the selection.
  int Key = E->key();
  if (Grid) Grid->ViewKeyDown(this, Key, E->modifiers());
  if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) QAbstractScrollArea::keyPressEvent(E);
}
void TgarBoardView::focusInEvent(QFocusEvent* E) {
  QAbstractScrollArea::focusInEvent(E);
  // The last argument tells whether focus came by something like the Tab key. Clicks, closing
  // popups and a window coming to the front do not count, so they do not make LinkedViewEntered
  // pick an item.
  if (Grid)
    Grid->ViewFocus(this, true, E->reason() != Qt::MouseFocusReason && E->reason() != Qt::PopupFocusReason &&
                                    E->reason() != Qt::ActiveWindowFocusReason);
}
void TgarBoardView::focusOutEvent(QFocusEvent* E) {
  QAbstractScrollArea::focusOutEvent(E);
  if (Grid) Grid->ViewFocus(this, false);
}

TgarBoardHintWindow::TgarBoardHintWindow(QWidget* Parent) : QLabel(Parent, Qt::ToolTip) {
  setObjectName("BoardHint");
  // Item texts are shown literally; a "<" in one is not read as markup.
  setTextFormat(Qt::PlainText);
  setMargin(3);
  setStyleSheet("QLabel { background: #FFFFE1; color: black; border: 1px solid #808080; }");
}

void TgarBoardHintWindow::ShowAt(const QPoint& TopLeft, const QString& Text) {
  setText(Text);
  // The label is sized to the new text before it is moved and shown, so it does not appear at the
  // previous text's size.
  adjustSize();
  move(TopLeft);
  show();
}

// ---- grid ---------------------------------------------------------------------------------------

TgarDateQuantumGrid::TgarDateQuantumGrid(TgarBoardView* V) : HomeView(V), View(V) {
  FixedCellPictures = std::make_unique<TFixedCellPictures>();
  // The link goes both ways but does not own the view: the destructor writes to HomeView, so the
  // view has to outlive the grid.
  V->Grid = this;
  // A tick every 50 ms while a button is held; CellMouseMove waits for the first one before it
  // takes a move for a drag.
  DragTimer.setInterval(50);
  DragTimer.setSingleShot(false);
  QObject::connect(&DragTimer, &QTimer::timeout, [this] { DragTimerTick(); });
  // A zero interval fires once pending events have been handled. It is single shot, so
  // IdleLayoutStep starts it again for as long as work remains.
  IdleLayoutTimer.setInterval(0);
  IdleLayoutTimer.setSingleShot(true);
  QObject::connect(&IdleLayoutTimer, &QTimer::timeout, [this] { IdleLayoutStep(); });
  Hint = new TgarBoardHintWindow(V);
}

// A repeated paint of the same range keeps the pass that is under way. Another range, or a
// finished pass, starts from the first row again, since FIdle.Next is set back to 0.
void TgarDateQuantumGrid::ScheduleIdleLayout(TgarBoardView* V, int32_t FirstRow, int32_t LastRow, int32_t Left,
                                             int32_t Right) {
  if (!FIdle.Done && FIdle.View == V && FIdle.FirstRow == FirstRow && FIdle.LastRow == LastRow && FIdle.Left == Left &&
      FIdle.Right == Right)
    return;
  FIdle = {V, FirstRow, LastRow, Left, Right, 0, false};
  IdleLayoutTimer.start();
}

void TgarDateQuantumGrid::IdleLayoutStep() {
  TgarBoardView* V = FIdle.View;
  // The view may have been unlinked or destroyed since the pass was scheduled. The pointer is only
  // compared here before the pass goes on, so a view that has gone is not touched.
  if (!V || FIdle.Done || !CellsOnDemand() || (V != HomeView && !IsLinkedView(V))) {
    FIdle.Done = true;
    return;
  }
  // A screen's rows above, the shown ones, a screen's below; the shown rows a screen's columns to
  // each side as well.
  const int32_t Rows = FIdle.LastRow - FIdle.FirstRow + 1, Cols = FIdle.Right - FIdle.Left + 1;
  // With rows 10 to 29 shown, Rows is 20 and the pass covers row 0, as -10 is raised to 0, up to
  // row 49 if there are that many. The limits are worked out again each turn, from the present row
  // count.
  const int32_t From = std::max(0, FIdle.FirstRow - Rows), To = std::min(V->RowCount() - 1, FIdle.LastRow + Rows);
  QElapsedTimer Spent;
  Spent.start();
  InView(V, [&] {
    // The cells' pictures too, as the next paint would take them, unless something they show
    // changed since the last one (that paint draws every cell again).
    const bool Pictures = PaintStateOf(V) == FPaintState;
    const int32_t NCols = int32_t(V->DateColumns().size()), First = GetFirstDateColumnIndex();
    // The rectangles are built just as ViewPaint builds them for DrawDateCell, so what is prepared
    // fits the later paint.
    auto Prepare = [&](int32_t R, int32_t Key, int32_t C0, int32_t C1) {
      const int32_t Top = V->RowTop(R), H = V->RowHeight(R);
      for (int32_t C = std::max(0, C0); C <= std::min(NCols - 1, C1); ++C) {
        const int32_t L = V->ColumnLeft(C);
        PrepareDateCell(First + C, {L, Top, L + V->ColumnWidth - 1, Top + H - 2}, V->CellValue(R, C), Key, V->CellTicket(R, C));
      }
    };
    // A few milliseconds a turn: input waiting is not held up for long.
    for (; From + FIdle.Next <= To && !Spent.hasExpired(4); ++FIdle.Next) {
      const int32_t R = From + FIdle.Next, Key = V->RowAt(R).Key;
      if (!V->RowShown(R)) continue;
      const bool Shown = R >= FIdle.FirstRow && R <= FIdle.LastRow;
      // A column more each way: a cell drawn reads its neighbours.
      const int32_t Reach = Shown ? Cols + 1 : 1;
      EnsureCellsLaidOut(Key, FIdle.Left - Reach, FIdle.Right + Reach);
      // Layout still goes on when pictures cannot be used. The visible cells of shown rows are
      // left out below, because the paint draws those itself.
      if (!Pictures) continue;
      if (!Shown) Prepare(R, Key, FIdle.Left, FIdle.Right);
      else Prepare(R, Key, FIdle.Left - Cols, FIdle.Left - 1), Prepare(R, Key, FIdle.Right + 1, FIdle.Right + Cols);
    }
  });
  if (From + FIdle.Next <= To) IdleLayoutTimer.start();
  else FIdle.Done = true;
}

// The views can live on after the grid. With Grid cleared, their event handlers skip the calls to
// it.
TgarDateQuantumGrid::~TgarDateQuantumGrid() {
  DragTimer.stop();
  IdleLayoutTimer.stop();
  for (TgarBoardView* L : LinkedViews) L->Grid = nullptr;
  HomeView->Grid = nullptr;
}

QString TgarDateQuantumGrid::HintText() const { return Hint && Hint->isVisible() ? Hint->text() : QString(); }

// Grid columns count the fixed columns first: with 3 of them the first date column is number 3.
// Methods of the grid taking a column use this numbering, while the view counts date columns from
// 0, hence the subtractions throughout.
int32_t TgarDateQuantumGrid::GetFirstDateColumnIndex() const {
  return View->DateColumns().empty() ? -1 : int32_t(View->FixedColumns.size());
}

// Gives the key of the row a movement leads to, or -1 when there is none. An unknown RowId becomes
// index -1, which ShownRowFrom rejects. Single steps stop at the ends with -1, whereas page moves
// settle on the last shown row they reach.
int32_t TgarDateQuantumGrid::GetNextRowId(int32_t RowId, TgarMoveKind Kind) const {
  const int32_t N = View->RowCount();
  if (N == 0) return -1;
  const int32_t I = View->RowIndexOf(RowId);
  int32_t T = -1;
  switch (Kind) {
    // Rows of closed groups are passed over (the caption rows are not rows of the board).
    case mkUp: T = View->ShownRowFrom(I, -1, false); break;
    case mkDown: T = View->ShownRowFrom(I, 1, false); break;
    case mkHome: case mkEnd: T = I; break;
    // Row 0 itself if it is shown, else the first shown row after it; mkLast does the same from
    // the other end.
    case mkFirst: T = View->ShownRowFrom(0, View->RowShown(0) ? 0 : 1, false); break;
    case mkLast: T = View->ShownRowFrom(N - 1, View->RowShown(N - 1) ? 0 : -1, false); break;
    case mkPageUp: T = View->ShownRowFrom(I, -View->VisibleRowCount(), true); break;
    case mkPageDown: T = View->ShownRowFrom(I, View->VisibleRowCount(), true); break;
    default: return -1;
  }
  return T >= 0 && T < N ? View->RowAt(T).Key : -1;
}

bool TgarDateQuantumGrid::IsFocused() const { return View->hasFocus() || Focused; }

// Calls may nest. Only the EndUpdate that brings the count back to 0 refreshes the scroll bars and
// repaints, and a surplus EndUpdate is ignored.
void TgarDateQuantumGrid::BeginUpdate() { ++View->UpdateLocks; }
void TgarDateQuantumGrid::EndUpdate() {
  if (View->UpdateLocks > 0 && --View->UpdateLocks == 0) {
    View->UpdateScrollBars();
    View->viewport()->update();
  }
}

void TgarDateQuantumGrid::SetRowDataSet(TDataSet* DataSet) {
  // Kept so that AddLinkedView can load the same rows into a view linked later.
  FRows = DataSet;
  auto Height = [this](int32_t Key) {
    int32_t H = DefaultRowHeight();
    if (HasVariableRowHeight()) AdjustRowHeight(Key, H);
    return H;
  };
  // Each view runs through the data set by itself, since its filter, fixed columns and grouping
  // may differ from the others'.
  View->LoadRows(DataSet, Height);
  for (TgarBoardView* L : LinkedViews) L->LoadRows(DataSet, Height);
}

void TgarDateQuantumGrid::UnbindRowDataSet() {
  FRows = nullptr;
  View->ClearRows();
  for (TgarBoardView* L : LinkedViews) L->ClearRows();
}

// Adds one date column to every view, so a header is built by one call a date, in order. Cells are
// not resized here; the view's SetCellValue does that on the first write.
void TgarDateQuantumGrid::BuildDateHeader(TgarDate Date) {
  for (TgarBoardView* V : [&] {
         std::vector<TgarBoardView*> All{HomeView};
         All.insert(All.end(), LinkedViews.begin(), LinkedViews.end());
         return All;
       }()) {
    int Y = 0, M = 0, D = 0;
    DecodeDate(Date, Y, M, D);
    auto& Cols = V->DateColumns();
    const int32_t C = int32_t(Cols.size());
    Cols.push_back({Date, QString::fromUtf8(DayNames[WeekDay(Date)]), false});
    // A month band grows while its caption stays the same. The year is part of the caption, so the
    // same month of two years stays apart. January 30, January 31 and February 1 give bands over
    // columns 0..1 and 2..2.
    if (V->MonthBands.empty() || V->MonthBands.back().Caption !=
                                     QString::fromUtf8(MonthNames[M - 1]) + " " + QString::number(Y))
      V->MonthBands.push_back({C, C, QString::fromUtf8(MonthNames[M - 1]) + " " + QString::number(Y)});
    V->MonthBands.back().Last = C;
    // One band for each column, which lets SetRestDayColumn use the column number as the index
    // into DayBands.
    V->DayBands.push_back({C, C, QString::number(D)});
    V->ColumnWidth = ColumnWidth;
  }
}

void TgarDateQuantumGrid::ClearDateColumns() {
  for (TgarBoardView* V : [&] {
         std::vector<TgarBoardView*> All{HomeView};
         All.insert(All.end(), LinkedViews.begin(), LinkedViews.end());
         return All;
       }()) {
    V->DateColumns().clear();
    V->MonthBands.clear();
    V->DayBands.clear();
    // The row length of the cell store has changed to 0, so the old values can no longer be
    // addressed.
    V->ResetCells();
  }
}

// Gives the grid column holding a date, or -1 off the board. With a board beginning at 100, a
// Quantum of 1 and 3 fixed columns, date 102.5 is date column 2 and so grid column 5. The last
// test also rejects dates within the board's limits for which no column was built.
int32_t TgarDateQuantumGrid::ColumnOfDate(TgarDate Date) const {
  if (View->DateColumns().empty() || Date < GetBoardBeginDate() || Date > GetBoardEndDate()) return -1;
  const int32_t C = int32_t(std::trunc((Date - GetBoardBeginDate()) / Quantum));
  return C < int32_t(View->DateColumns().size()) ? GetFirstDateColumnIndex() + C : -1;
}

// Returns the cell's value, or -1 if there is none. Column is set as soon as the point is on a
// date column, even when the cell turns out empty. XF and YF are the place inside the cell from 0
// to 1, filled in only for a cell with a value: at 12 pixels into a column 25 wide, XF is 12 / 24
// = 0.5.
int32_t TgarDateQuantumGrid::HitTestCell(int32_t X, int32_t Y, int32_t& Column, double& XF, double& YF) const {
  Column = -1, XF = YF = 0;
  const int32_t R = View->RowAtY(Y);
  if (R < 0 || X < View->FixedWidth() || X >= View->viewport()->width()) return -1;
  const int32_t C = (X - View->ColumnLeft(0)) / std::max(1, View->ColumnWidth);
  if (C < 0 || C >= int32_t(View->DateColumns().size())) return -1;
  Column = GetFirstDateColumnIndex() + C;
  // Cells may be laid out on demand, so this has to come before the value is read.
  EnsureCellsLaidOut(View->RowAt(R).Key, C, C);
  const int32_t Value = View->CellValue(R, C);
  if (Value < 0) return -1;
  const int32_t L = View->ColumnLeft(C), T = View->RowTop(R);
  XF = double(X - L) / std::max(1, View->ColumnWidth - 1);
  YF = double(Y - T) / std::max(1, View->RowHeight(R) - 1);
  return Value;
}

int32_t TgarDateQuantumGrid::GetCellValueAt(int32_t X, int32_t Y) const {
  int32_t C;
  double A, B;
  return HitTestCell(X, Y, C, A, B);
}

// The start of the column's time span, the reverse of ColumnOfDate: grid column 5 with 3 fixed
// columns and a beginning of 100 gives 102. The column is not checked against the header.
TgarDate TgarDateQuantumGrid::GetColumnDate(int32_t Column) const {
  return GetBoardBeginDate() + (Column - GetFirstDateColumnIndex()) * Quantum;
}

TgarRect TgarDateQuantumGrid::GetColumnRangeAtDate(TgarDate Date) const {
  const int32_t C = ColumnOfDate(Date);
  if (C < 0) return NoRect;
  const int32_t L = View->ColumnLeft(C - GetFirstDateColumnIndex());
  return {L, 2 * View->HeaderLineHeight, L + View->ColumnWidth - 1, View->HeaderHeight()};
}

TgarDateColumnInfo* TgarDateQuantumGrid::GetColumnInfoAtDate(TgarRect& R, TgarDate Date) const {
  // Every caption asks this twice: the column is found once.
  const int32_t C = ColumnOfDate(Date);
  if (C < 0) {
    R = NoRect;
    return nullptr;
  }
  const int32_t L = View->ColumnLeft(C - GetFirstDateColumnIndex());
  R = {L, 2 * View->HeaderLineHeight, L + View->ColumnWidth - 1, View->HeaderHeight()};
  return GetColumnInfo(C);
}

// Dates off the board are first brought to its nearest end. The part of a column is cut to whole
// pixels: halfway through a column that starts at 250 and is 25 wide gives 250 + 12 = 262. The
// result is in viewport pixels and moves with scrolling; -1 means no column was found.
int32_t TgarDateQuantumGrid::DateToX(TgarDate Date) const {
  Date = std::clamp(Date, GetBoardBeginDate(), GetBoardEndDate());
  const int32_t C = ColumnOfDate(Date);
  if (C < 0) return -1;
  const TgarRect R = GetColumnRangeAtDate(Date);
  return R.Left + int32_t(std::trunc((Date - GetColumnDate(C)) * View->ColumnWidth / Quantum));
}

TgarRect TgarDateQuantumGrid::GetCellBounds(int32_t RowId, TgarDate Date) const {
  const int32_t R = View->RowIndexOf(RowId), C = ColumnOfDate(Date);
  if (R < 0 || C < 0) return NoRect;
  const int32_t L = View->ColumnLeft(C - GetFirstDateColumnIndex()), T = View->RowTop(R);
  // The lower edge is inclusive and leaves out the row's last pixel, where ViewPaint draws the
  // grid line. A row at 51 with height 17 has cells down to 66 and its line at 67.
  return {L, T, L + View->ColumnWidth - 1, T + View->RowHeight(R) - 2};
}

TgarRect TgarDateQuantumGrid::GetColumnBounds(TgarDate Date) const {
  const TgarRect H = GetColumnRangeAtDate(Date);
  // An unknown date gives a default rectangle here, not NoRect as in the neighbouring methods.
  if (H == NoRect) return {};
  return {H.Left, 0, H.Right + 1, View->viewport()->height()};
}

// DateToX brings both ends onto the board, so an interval reaching past it is cut at the board's
// edge.
TgarRect TgarDateQuantumGrid::GetIntervalBounds(int32_t RowId, TgarDate Begin, TgarDate End) const {
  const int32_t R = View->RowIndexOf(RowId);
  if (R < 0) return NoRect;
  const int32_t T = View->RowTop(R);
  return {DateToX(Begin) + 1, T, DateToX(End) + 1, T + View->RowHeight(R) - 2};
}

TgarRect TgarDateQuantumGrid::GetClientBounds() const {
  return {0, 0, View->viewport()->width(), View->viewport()->height()};
}

// The stamp is bumped before the update, so the coming paint draws cells anew and does not copy
// their pictures.
void TgarDateQuantumGrid::InvalidateView() {
  BumpPaintStamp();
  View->viewport()->update();
  for (TgarBoardView* L : LinkedViews) L->viewport()->update();
}

void TgarDateQuantumGrid::InvalidateRect(const TgarRect& R) {
  BumpPaintStamp();
  if (R == NoRect) return;
  // The right and bottom edges are inclusive, hence the added 1 for width and height.
  View->viewport()->update(QRect(R.Left, R.Top, R.Right - R.Left + 1, R.Bottom - R.Top + 1));
}

void TgarDateQuantumGrid::InvalidateRow(int32_t RowId) {
  BumpPaintStamp();
  const int32_t R = View->RowIndexOf(RowId);
  if (R >= 0) View->viewport()->update(QRect(0, View->RowTop(R), View->viewport()->width(), View->RowHeight(R)));
}

void TgarDateQuantumGrid::FocusCell(int32_t RowId, int32_t) { View->FocusedRow = View->RowIndexOf(RowId); }

void TgarDateQuantumGrid::MakeItemVisible(TgarDateIntervalItem* Item) {
  if (!Item) return;
  const int32_t R = View->RowIndexOf(Item->RowId);
  // An item of a closed group is shown by opening the group.
  if (R >= 0 && !View->RowShown(R)) View->SetGroupExpanded(View->GroupOfRow(R), true);
  View->FocusedRow = R;
  if (R >= 0) {
    const int32_t Top = View->RowTop(R), H = View->viewport()->height();
    // RowTop is a viewport position, so the difference is added to the scroll position. With a
    // header of 51 and a row at 34, the view scrolls back by 17 and the row sits just under the
    // header.
    if (Top < View->HeaderHeight()) View->SetTopPos(View->TopPos() - (View->HeaderHeight() - Top));
    else if (Top + View->RowHeight(R) > H) View->SetTopPos(View->TopPos() + Top + View->RowHeight(R) - H);
  }
  const int32_t B = DateToX(Item->GetBeginDate()), F = DateToX(Item->GetEndDate());
  const int32_t L = View->DateAreaLeft() + 20, Rt = View->viewport()->width() - 20;
  // Scrolls sideways only when one end is out of sight and the other is not. An item sticking out
  // on both sides stays as it is, since scrolling could not show it whole. The 20 pixels match the
  // margin of the two scroll methods.
  if (B < L && F <= Rt) ScrollDateToLeft(Item->GetBeginDate());
  else if (F > Rt && B >= L) ScrollDateToRight(Item->GetEndDate());
}

int32_t TgarDateQuantumGrid::GetCellValue(int32_t RowId, TgarDate Date) const {
  const int32_t C = ColumnOfDate(Date);
  if (C >= 0) EnsureCellsLaidOut(RowId, C - GetFirstDateColumnIndex(), C - GetFirstDateColumnIndex());
  return C < 0 ? -1 : View->CellValue(View->RowIndexOf(RowId), C - GetFirstDateColumnIndex());
}

// Writes the value into each view that holds the row. Filters and groups differ, so each view
// looks up its own row index, and a view without the row gets -1 and ignores the write. The date
// column is the same in all of them.
void TgarDateQuantumGrid::SetCellValue(int32_t RowId, int32_t Value, TgarDate Date) {
  const int32_t C = ColumnOfDate(Date);
  if (C < 0) return;
  // Filling cells during their layout is not a change of content; bumping the stamp there would
  // discard the pictures kept for the other cells.
  if (!LayingOutCells()) BumpPaintStamp();
  View->SetCellValue(View->RowIndexOf(RowId), C - GetFirstDateColumnIndex(), Value);
  for (TgarBoardView* L : LinkedViews)
    if (L != View) L->SetCellValue(L->RowIndexOf(RowId), C - GetFirstDateColumnIndex(), Value);
  if (View != HomeView) HomeView->SetCellValue(HomeView->RowIndexOf(RowId), C - GetFirstDateColumnIndex(), Value);
}

int32_t TgarDateQuantumGrid::FindCellValue(int32_t RowId, TgarDate Date, bool& Known) const {
  // The home view holds every row its filter lets through, whichever view is current.
  Known = false;
  const int32_t R = HomeView->RowIndexOf(RowId), C = ColumnOfDate(Date);
  if (R < 0 || C < 0) return -1;
  // Set as soon as the row and date exist, so a result of -1 with Known true means an empty cell.
  // Unlike GetCellValue, this does not lay cells out.
  Known = true;
  return HomeView->CellValue(R, C - GetFirstDateColumnIndex());
}

void TgarDateQuantumGrid::ResetCellValues() {
  BumpPaintStamp();
  HomeView->ResetCells();
  for (TgarBoardView* L : LinkedViews) L->ResetCells();
}

std::unique_ptr<TgarDateColumnInfo> TgarDateQuantumGrid::CreateColumnInfo(TgarDate Date) {
  auto I = std::make_unique<TgarDateColumnInfo>(Date);
  I->Init();
  return I;
}

// The width is part of PaintStateOf, so the next paint notices the change and bumps the stamp by
// itself.
void TgarDateQuantumGrid::SetColumnWidth(int32_t Width) {
  if (Width <= 0 || Width == ColumnWidth || View->DateColumns().empty()) return;
  ColumnWidth = Width;
  for (TgarBoardView* V : {HomeView}) V->ColumnWidth = Width, V->UpdateScrollBars(), V->viewport()->update();
  for (TgarBoardView* V : LinkedViews) V->ColumnWidth = Width, V->UpdateScrollBars(), V->viewport()->update();
}

void TgarDateQuantumGrid::SetRowHeight(int32_t Height) {
  if (Height <= 0) return;
  auto Apply = [&](TgarBoardView* V) {
    V->DataRowHeight = Height;
    for (int32_t R = 0; R < V->RowCount(); ++R) {
      int32_t H = Height;
      // Rows may have heights of their own, so each is asked again from the new default.
      if (HasVariableRowHeight()) AdjustRowHeight(V->RowAt(R).Key, H);
      V->SetRowHeight(R, H);
    }
    V->RecalcRowTops();
    V->viewport()->update();
  };
  Apply(HomeView);
  for (TgarBoardView* V : LinkedViews) Apply(V);
}

// Takes a grid column and marks the current view only, without a repaint. PaintHeader mixes the
// marks into its key, so the next paint of the header shows them.
void TgarDateQuantumGrid::SetRestDayColumn(int32_t Column) {
  const int32_t C = Column - GetFirstDateColumnIndex();
  auto& Cols = View->DateColumns();
  if (GetFirstDateColumnIndex() < 0 || C < 0 || C >= int32_t(Cols.size())) return;
  Cols[size_t(C)].RestDay = true;
  if (size_t(C) < View->DayBands.size()) View->DayBands[size_t(C)].RestDay = true;
}

void TgarDateQuantumGrid::SetDateBandsVisible(bool Visible) {
  if (View->DateBandsVisible == Visible) return;
  View->DateBandsVisible = Visible;
  View->viewport()->update();
}

void TgarDateQuantumGrid::ScrollDateToLeft(TgarDate Date) {
  // DateToX is relative to the present scroll, so LeftPos is added to get a place in the content.
  // With a date at 700, a scroll of 100 and the date area starting at 200, the new position is
  // 580; the date moves left by 480 and ends at 220, 20 pixels inside.
  View->SetLeftPos(DateToX(Date) + View->LeftPos() - View->DateAreaLeft() - 20);
}

void TgarDateQuantumGrid::ScrollDateToRight(TgarDate Date) {
  // The mirror case: in a viewport 800 wide, a date at 900 with a scroll of 100 gives 220, which
  // puts the date at 780.
  View->SetLeftPos(DateToX(Date) + View->LeftPos() - View->viewport()->width() + 20);
}

TgarRect TgarDateQuantumGrid::GetItemRect(const TgarDateIntervalItem& Item) const {
  const int32_t R = View->RowIndexOf(Item.RowId);
  if (R < 0) return NoRect;
  // The left edge stops at the fixed columns, so a hint placed by this rectangle stays over the
  // dates even for an item begun further left.
  TgarRect Out{std::max(DateToX(Item.GetBeginDate()), View->DateAreaLeft()), View->RowTop(R),
               DateToX(Item.GetEndDate()), View->RowTop(R) + View->RowHeight(R)};
  const TgarSpan H = Item.GetHeights();
  const int32_t Top = Out.Top, Height = Out.Bottom - Out.Top;
  // The heights are shares of the row: in a row 40 high, 0.5 to 1 covers pixels 20 to 40 from its
  // top. The end is rounded by itself from the row's top, so items that share a boundary meet
  // without a gap.
  Out.Top = Top + int32_t(std::lround(Height * H.From));
  Out.Bottom = Top + int32_t(std::lround(Height * H.To));
  return Out;
}

// Works over the fixed columns as well as the dates. Top and Bottom may be null and are written
// only when a row is hit.
int32_t TgarDateQuantumGrid::GetRowKeyAt(int32_t X, int32_t Y, int32_t* Top, int32_t* Bottom) const {
  const int32_t R = View->RowAtY(Y);
  if (R < 0 || X < 0) return -1;
  if (Top) *Top = View->RowTop(R);
  if (Bottom) *Bottom = View->RowTop(R) + View->RowHeight(R);
  return View->RowAt(R).Key;
}

void TgarDateQuantumGrid::ShowItemHint(const TgarRect& R, const std::string& Text) {
  if (Text.empty()) return;
  // The hint moves to the view in use. The window flag has to be passed again, as a widget set to
  // a new parent without it becomes an ordinary child; setParent also hides it, and ShowAt brings
  // it back.
  Hint->setParent(View, Qt::ToolTip);
  Hint->ShowAt(View->viewport()->mapToGlobal(QPoint(R.Left + 4, R.Top + 4)), QString::fromStdString(Text));
}

void TgarDateQuantumGrid::ShowDragHint(const TgarRect& ItemRect, const TgarRect&, const std::string& Text) {
  ShowItemHint(ItemRect, Text);
}

void TgarDateQuantumGrid::HideHint() {
  if (Hint) Hint->hide();
}

// Of items with the same ZOrder the first in the list wins; an empty list gives null.
TgarDateIntervalItem* TgarDateQuantumGrid::SelectTopItem(const std::vector<TgarDateIntervalItem*>& Items) const {
  TgarDateIntervalItem* Best = nullptr;
  for (TgarDateIntervalItem* I : Items)
    if (!Best || I->ZOrder > Best->ZOrder) Best = I;
  return Best;
}

// Looks only among the items of the cell under the point, and of those only at ones covering its
// height. An item containing the date is taken at once. Otherwise the shortest gap to either end
// decides: at 102.5, an item ended at 102 is 0.5 away and beats one beginning at 104.
TgarDateIntervalItem* TgarDateQuantumGrid::NearestItem(int32_t X, int32_t Y) const {
  int32_t Column;
  double FX, FY;
  const int32_t V = HitTestCell(X, Y, Column, FX, FY);
  TgarDateCellPainter* P = V >= 0 ? GetPainterByValue(V) : nullptr;
  if (!P) return nullptr;
  const TgarDate D = GetColumnDate(Column) + FX * Quantum;
  double Best = 2147483647.0;
  TgarDateIntervalItem* Found = nullptr;
  for (int32_t I = 0; I < P->GetItemCount(); ++I) {
    TgarDateIntervalItem* It = P->GetItem(I);
    if (!It || !It->CoversHeight(FY)) continue;
    if (ContainsDate(*It, D)) return It;
    const double Dist = It->GetBeginDate() > D ? It->GetBeginDate() - D : D - It->GetEndDate();
    if (Dist < Best) Best = Dist, Found = It;
  }
  return Found;
}

void TgarDateQuantumGrid::CellMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  auto Items = ItemsAtPoint(X, Y);
  if (Items.empty() && NearestItemOnClick)
    if (TgarDateIntervalItem* N = NearestItem(X, Y)) Items.push_back(N);
  ItemMouseDown(Button, Shift, X, Y, Items);
}

void TgarDateQuantumGrid::ItemMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y,
                                        const std::vector<TgarDateIntervalItem*>& Items) {
  // Shift extends the present selection; otherwise a new one starts.
  const bool Extend = Shift & Qt::ShiftModifier;
  if (!Items.empty()) {
    TgarDateIntervalItem* Item = Items.front();
    bool Allow = true;
    if (OnItemMouseDown) OnItemMouseDown(this, Button, Shift, X, Y, Item, Allow);
    // A refusal ends the click before DragY is set, so no drag selection follows from it.
    if (!Allow) return;
    DragTicks = 0;
    DragTimer.start();
    SelectItem(Item->Id, Extend);
    // From here a drag is on: CellMouseMove and AutoScrollTick both take a DragY of 0 or more as
    // the sign of it.
    DragY = Y;
  } else if (ClearSelectionOnEmptyClick)
    SelectItem(-1, Extend);
}

// Without a drag this follows the item under the pointer and shows its hint; during one it extends
// the selection. Leave and enter calls are made only when the top item changes, so small moves
// inside an item do not repeat the hint.
void TgarDateQuantumGrid::CellMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  static const TgarDateIntervalItem* LastHinted = nullptr;
  if (DragY < 0) {
    const auto Items = ItemsAtPoint(X, Y);
    if (Items.empty()) {
      if (HoverItemId >= 0) ItemMouseLeave(HoverItemId), HideHint();
      HoverItemId = -1;
      return;
    }
    TgarDateIntervalItem* Top = SelectTopItem(Items);
    if (Top->Id != HoverItemId) {
      if (HoverItemId >= 0) ItemMouseLeave(HoverItemId);
      ItemMouseEnter(Top->Id);
      HoverItemId = Top->Id;
      ShowItemHint(GetItemRect(*Top), Top->GetHintText());
    }
    return;
  }
  // The height of the press is used, not the present one, so a pointer straying up or down still
  // selects along the row where the drag began. Before the first timer tick nothing is extended,
  // which keeps a shaky click from becoming a drag.
  const auto Items = ItemsAtPoint(X, DragY);
  if (Items.empty() || DragTicks < 1) return;
  SelectItem(Items.front()->Id, true);
  (void)Shift;
  if (SelectItemsOnDrag())
    if (TgarDateIntervalItem* S = GetSelectedItem(); S && S != LastHinted) {
      LastHinted = S;
      ShowDragHint(GetItemRect(*S), GetClientBounds(), S->GetHintText());
    }
}

void TgarDateQuantumGrid::CellKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // The handler comes first and can keep the key from the standard movement by clearing Allow.
  if (OnKeyDown) {
    bool Allow = true;
    OnKeyDown(this, Key, Shift, Allow);
    if (!Allow) return;
  }
  const bool Ext = Shift & Qt::ShiftModifier, Ctrl = Shift & Qt::ControlModifier;
  switch (Key) {
    case Qt::Key_Return: case Qt::Key_Enter: DoChange(); break;
    case Qt::Key_PageUp: MoveSelection(mkPageUp, Ext); break;
    case Qt::Key_PageDown: MoveSelection(mkPageDown, Ext); break;
    // With Ctrl the key goes to the board's end, without it only along the present row.
    case Qt::Key_End: MoveSelection(Ctrl ? mkLast : mkEnd, Ext); break;
    case Qt::Key_Home: MoveSelection(Ctrl ? mkFirst : mkHome, Ext); break;
    case Qt::Key_Left: MoveSelection(mkLeft, Ext); break;
    case Qt::Key_Up: MoveSelection(mkUp, Ext); break;
    case Qt::Key_Right: MoveSelection(mkRight, Ext); break;
    case Qt::Key_Down: MoveSelection(mkDown, Ext); break;
    default: break;
  }
}

void TgarDateQuantumGrid::GetDrawColors(int32_t, int32_t, TgarDrawStyle& Style) const { Style = DefaultDrawStyle; }


void TgarDateQuantumGrid::DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex,
                                        int32_t Column) {
  TgarDrawStyle S;
  // The style is asked for at every call, picture or not, so a change of colours is noticed by the
  // comparison below.
  GetDrawColors(RowIndex, Column, S);
  const QImage::Format Format = FixedCellPictures && R.isValid() ? PlainRasterFormat(P) : QImage::Format_Invalid;
  if (Format == QImage::Format_Invalid) return PaintFixedCell(P, R, Text, S);
  auto& Entries = FixedCellPictures->Entries;
  // A plain limit on memory: past 4096 texts all entries go, and the pictures are made again as
  // cells are drawn.
  if (Entries.size() > 4096) Entries.clear();
  auto [It, New] = Entries.try_emplace(Text);
  // A text is painted the first time (a board's first view shows each row's once); its picture is
  // made when it is drawn again.
  if (New) return PaintFixedCell(P, R, Text, S);
  TFixedCellPictures::TEntry& E = It->second;
  // Fonts are sized by the device's resolution: the picture is drawn at the same.
  const QSize Dpi(P.device()->logicalDpiX(), P.device()->logicalDpiY());
  // Entries are found by text alone, so cells with equal texts share one. Any difference in what
  // shaped the picture makes it anew and replaces the old.
  if (E.Format != Format || E.Size != R.size() || E.Dpi != Dpi || E.Brush != S.BrushColor || E.Font != S.FontColor ||
      E.Pen != S.PenColor || E.FontStyle != S.FontStyle || E.Hints != P.renderHints() || !(E.PainterFont == P.font())) {
    E.Format = Format, E.Size = R.size(), E.Dpi = Dpi, E.Brush = S.BrushColor, E.Font = S.FontColor, E.Pen = S.PenColor;
    E.FontStyle = S.FontStyle, E.Hints = P.renderHints(), E.PainterFont = P.font();
    // Drawn with a margin of a colour far from the text's: a pixel of the margin that changed means
    // the drawing reaches past the cell, which a copy of the cell cannot give.
    const int32_t Margin = 8;
    const QColor Ink = ToQColor(S.FontColor);
    // Each channel goes to the end opposite the ink: black ink gets a white margin.
    const QColor Far(Ink.red() < 128 ? 255 : 0, Ink.green() < 128 ? 255 : 0, Ink.blue() < 128 ? 255 : 0);
    QImage Padded(R.width() + 2 * Margin, R.height() + 2 * Margin, Format);
    Padded.setDotsPerMeterX(int(std::lround(Dpi.width() / 0.0254)));
    Padded.setDotsPerMeterY(int(std::lround(Dpi.height() / 0.0254)));
    Padded.fill(Far);
    // Compared with the filled image itself and not with Far, so a conversion of the colour to the
    // image's format cannot look like a changed pixel.
    const QImage Before = Padded.copy();
    const QRect Inner(Margin, Margin, R.width(), R.height());
    {
      QPainter Q(&Padded);
      Q.setRenderHints(P.renderHints());
      Q.setFont(P.font());
      PaintFixedCell(Q, Inner, Text, S);
    }
    E.Copyable = true;
    for (int32_t Y = 0; Y < Padded.height() && E.Copyable; ++Y) {
      const auto* Now = reinterpret_cast<const uint32_t*>(Padded.constScanLine(Y));
      const auto* Was = reinterpret_cast<const uint32_t*>(Before.constScanLine(Y));
      for (int32_t X = 0; X < Padded.width(); ++X)
        if (!Inner.contains(X, Y) && Now[X] != Was[X]) {
          E.Copyable = false;
          break;
        }
    }
    E.Picture = E.Copyable ? Padded.copy(Inner) : QImage();
  }
  // The finding is kept with the entry, so a text that overflows its cell is painted directly each
  // time without being tested again.
  if (!E.Copyable) return PaintFixedCell(P, R, Text, S);
  // The picture is opaque: into the target's pixels when the view paints them straight.
  if (!CopyToRaster(E.Picture, R.left(), R.top(), E.Picture.width(), E.Picture.height()))
    P.drawImage(R.topLeft(), E.Picture);
  // The painter is left as the drawing leaves it.
  P.setPen(ToQColor(S.PenColor));
}

void TgarDateQuantumGrid::PaintFixedCell(QPainter& P, const QRect& R, const QString& Text, const TgarDrawStyle& S) {
  P.fillRect(R, ToQColor(S.BrushColor));
  P.setPen(ToQColor(S.FontColor));
  const QRect T = R.adjusted(3, 1, -1, 0);
  if (S.FontStyle & fsBold) {
    // The font is put back after a bold text, because the same painter goes on to the next cells
    // and later the header.
    const QFont Saved = P.font();
    QFont Bold = Saved;
    Bold.setBold(true);
    P.setFont(Bold);
    View->FixedTexts.Draw(P, T, Text, Qt::AlignLeft | Qt::AlignTop);
    P.setFont(Saved);
  } else
    View->FixedTexts.Draw(P, T, Text, Qt::AlignLeft | Qt::AlignTop);
  P.setPen(ToQColor(S.PenColor));
  P.drawLine(R.right(), R.top(), R.right(), R.bottom());
}

// ---- what the view hands on ---------------------------------------------------------------------

void TgarDateQuantumGrid::ViewPaint(TgarBoardView* V, QPainter& P, const QRect& Clip) {
  InView(V, [&] {
    if (V->RowCount() == 0) return;
    if (CellsOnDemand()) {
      // The shown cells laid out first (a new layout changes what the cells show).
      const int32_t W = std::max(1, V->ColumnWidth);
      // Date columns under the exposed rectangle, with the part behind the fixed columns left out.
      const int32_t From = (std::max(Clip.left(), V->FixedWidth()) - V->ColumnLeft(0)) / W;
      const int32_t To = (Clip.right() - V->ColumnLeft(0)) / W;
      const int32_t FirstShown = V->FirstRowFromY(Clip.top());
      // One less than the first row means that no shown row was met, and then no idle pass is
      // scheduled.
      int32_t LastShown = FirstShown - 1;
      for (int32_t R = FirstShown; R < V->RowCount(); ++R) {
        if (V->RowTop(R) > Clip.bottom()) break;
        if (!V->RowShown(R)) continue;
        EnsureCellsLaidOut(V->RowAt(R).Key, From, To);
        LastShown = R;
      }
      if (LastShown >= FirstShown) ScheduleIdleLayout(V, FirstShown, LastShown, From, To);
    }
    // Cells drawn before are copied as they were until a change: what goes through the Invalidate
    // operations and the cell store bumps the stamp, and so does any change of what the cells read
    // besides their painters.
    const uint64_t State = PaintStateOf(V);
    // Has to come after the layout above and before the first cell is drawn: a bump in the middle
    // of the rows would leave some cells copied from an older state.
    if (State != FPaintState) BumpPaintStamp();
    FPaintState = State;
    const int32_t Fixed = V->FixedWidth(), Header = V->HeaderHeight();
    const int32_t FirstRow = V->FirstRowFromY(Clip.top());
    const int32_t NCols = int32_t(V->DateColumns().size());
    const int32_t First = GetFirstDateColumnIndex();
    const QColor GridLine(0xD0, 0xD0, 0xD0);
    const int32_t ClipRight = Clip.right() + 1;
    int32_t C0 = std::max(0, (std::max(Clip.left(), Fixed) - V->ColumnLeft(0)) / std::max(1, V->ColumnWidth));
    for (int32_t R = FirstRow; R < V->RowCount(); ++R) {
      const int32_t Top = V->RowTop(R), H = V->RowHeight(R);
      if (Top > Clip.bottom()) break;
      if (Top + H < Clip.top() || !V->RowShown(R)) continue;
      const int32_t Key = V->RowAt(R).Key;
      // Date cells, clipped to the scrolling part.
      P.setClipRect(QRect(Fixed, Header, std::max(0, V->viewport()->width() - Fixed), V->viewport()->height()));
      BeginRasterTarget(P);
      for (int32_t C = C0; C < NCols; ++C) {
        const int32_t L = V->ColumnLeft(C);
        if (L >= ClipRight) break;
        DrawDateCell(P, First + C, {L, Top, L + V->ColumnWidth - 1, Top + H - 2}, V->CellValue(R, C), Key,
                     V->CellTicket(R, C));
      }
      EndRasterTarget();
      // The clip for dates would cut away the frozen cells, which lie outside it. The row's grid
      // line follows on the pixel that the cell rectangles leave free.
      P.setClipping(false);
      P.fillRect(QRect(std::max(Fixed, Clip.left()), Top + H - 1, Clip.width(), 1), GridLine);
      // The frozen cells.
      if (Clip.left() < Fixed) {
        int32_t X = 0;
        BeginRasterTarget(P);
        for (size_t F = 0; F < V->FixedColumns.size(); ++F) {
          const QRect CR(X, Top, V->FixedColumns[F].Width, H - 1);
          if (OwnDrawFixedCells) DrawFixedCell(P, CR, V->RowAt(R).Texts[F], R, int32_t(F));
          X += V->FixedColumns[F].Width;
        }
        EndRasterTarget();
        P.fillRect(QRect(0, Top + H - 1, Fixed, 1), GridLine);
      }
    }
  });
}

// One number for what the cells depend on besides their painters: selection, cursor, hover, focus,
// counts, board dates and geometry. ViewPaint and IdleLayoutStep compare it with the last paint's.
// The view itself is mixed in, so painting another view counts as a change too.
uint64_t TgarDateQuantumGrid::PaintStateOf(const TgarBoardView* V) const {
  uint64_t H = 0x9E3779B97F4A7C15ull;
  auto Mix = [&H](uint64_t W) { H = (H ^ W) * 0xFF51AFD7ED558CCDull, H ^= H >> 29; };
  auto MixDate = [&Mix](TgarDate D) { Mix(std::bit_cast<uint64_t>(D)); };
  const TgarDateIntervalItemStorage* S = GetItemStorage();
  if (S) {
    Mix(uint32_t(S->SelFirstIndex)), Mix(uint32_t(S->SelLastIndex)), Mix(uint32_t(S->SelRowId));
    Mix(uint32_t(S->CurrentIndex)), MixDate(S->SelBeginDate), MixDate(S->SelEndDate), Mix(uint32_t(S->Count()));
    // The 1 is added so that editing with no item set differs from not editing, which gives 0.
    Mix(S->Editor && S->Editor->IsEditing() ? reinterpret_cast<uintptr_t>(S->Editor->EditedItem) + 1 : 0);
  }
  Mix(uint32_t(Cursor)), Mix(uint32_t(Anchor)), Mix(uint32_t(HoverItemId)), Mix(Focused), Mix(IsFocused());
  // Painters made by laying cells out on demand are taken off; otherwise each newly seen row would
  // look like a change and cost all the pictures.
  Mix(uint32_t(CellPainters ? uint32_t(CellPainters->Count()) - CellsMadeByLayout() : 0));
  Mix(uint32_t(Intervals ? Intervals->Count() : 0));
  Mix(uint32_t(Areas ? Areas->Count() : 0)), Mix(BoardDrawingGeneration());
  Mix(CaptionClass ? CaptionClass.target_type().hash_code() : 0);
  MixDate(GetBoardBeginDate()), MixDate(GetBoardEndDate());
  Mix(reinterpret_cast<uintptr_t>(V)), Mix(V == HomeView), Mix(LinkedViews.size());
  Mix(uint32_t(V->ColumnWidth)), Mix(uint32_t(V->DataRowHeight)), Mix(uint32_t(V->HeaderLineHeight));
  Mix(uint32_t(V->FixedWidth())), Mix(uint32_t(V->RowCount())), Mix(const_cast<TgarBoardView*>(V)->DateColumns().size());
  return H;
}

void TgarDateQuantumGrid::ViewMouseDown(TgarBoardView* V, Qt::MouseButton B, Qt::KeyboardModifiers M, int32_t X,
                                        int32_t Y) {
  InView(V, [&] {
    // Remembered because the timer has no view of its own: DragTimerTick scrolls the view where
    // the press happened.
    FDragView = V;
    DragTicks = 0;
    DragTimer.start();
    // A click taken here goes no further to the items.
    if (ViewClicked(X, Y)) return;
    if (B == Qt::LeftButton || AllowAnyButton) CellMouseDown(B, M, X, Y);
  });
}

void TgarDateQuantumGrid::ViewMouseMove(TgarBoardView* V, Qt::KeyboardModifiers M, int32_t X, int32_t Y) {
  // Kept for AutoScrollTick, which runs by the timer while the pointer may be resting outside the
  // board and sends no moves.
  FLastMouse = {X, Y};
  InView(V, [&] {
    ViewMouseMoved(X, Y);
    CellMouseMove(M, X, Y);
    if (OnMouseMove) OnMouseMove(this, M, X, Y);
  });
}

void TgarDateQuantumGrid::ViewMouseUp(TgarBoardView* V) {
  DragTimer.stop();
  InView(V, [&] { CellMouseUp(); });
}

void TgarDateQuantumGrid::ViewMouseLeave(TgarBoardView* V) {
  V->viewport()->unsetCursor();
  HideHint();
  // Forgetting the item lets its hint appear again when the pointer comes back to the same one.
  HoverItemId = -1;
  if (OnMouseLeave) OnMouseLeave(this);
}

void TgarDateQuantumGrid::ViewKeyDown(TgarBoardView* V, int& Key, Qt::KeyboardModifiers M) {
  InView(V, [&] { CellKeyDown(Key, M); });
}

// The focus state is set first, since the calls below may paint or ask for it. Only a linked view
// saves and restores a selection; the home view just repaints one that exists.
void TgarDateQuantumGrid::ViewFocus(TgarBoardView* V, bool In, bool ByKeyboard) {
  Focused = In;
  if (V != HomeView && IsLinkedView(V)) InView(V, [&] { In ? LinkedViewEntered(ByKeyboard) : LinkedViewLeft(); });
  if (HasSelectedItem()) InView(V, [&] { InvalidateView(); });
}

// The current view is asked first, then the linked ones in order, and the home view last, so a
// linked view is preferred for a row that both hold. Null means that no view has the row.
TgarBoardView* TgarDateQuantumGrid::ViewHoldingRow(int32_t RowId) const {
  if (RowId < 0) return nullptr;
  if (View->RowIndexOf(RowId) >= 0) return View;
  for (TgarBoardView* L : LinkedViews)
    if (L->RowIndexOf(RowId) >= 0) return L;
  return HomeView->RowIndexOf(RowId) >= 0 ? HomeView : nullptr;
}

void TgarDateQuantumGrid::SelectedRowChanged(int32_t, int32_t NewRow) {
  if (!LinkedViews.empty()) ActiveView = ViewHoldingRow(NewRow);
}

// Decides what is selected when a linked view gets focus. A selection on one of its rows is only
// brought into sight. One that belongs elsewhere is cleared, and then the selection saved by
// LinkedViewLeft returns. Without a saved one, keyboard entry takes the first enabled item of the
// focused row.
void TgarDateQuantumGrid::LinkedViewEntered(bool ByKeyboard) {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  if (HasSelectedItem()) {
    const int32_t Row = S->SelRowId;
    if (View->RowIndexOf(Row) >= 0) {
      // The selection is this view's: show it, nothing more.
      ActiveView = View;
      if (TgarDateIntervalItem* C = GetCursorItem()) MakeItemVisible(C);
      ScrollDateToLeft(GetSelectionRange().Begin);
      return;
    }
    TgarBoardView* Holder = ViewHoldingRow(Row);
    SelectItem(-1, false);
    // The view that held the selection is not the current one, so it needs its own repaint to lose
    // the highlight.
    if (Holder) Holder->viewport()->update();
  }
  // A view left without a selection, or not left before, has a default entry, whose First is read
  // as negative for none.
  const TSavedSelection Saved = FSaved[View];
  if (Saved.First < 0) {
    if (!ByKeyboard || View->FocusedRow < 0 || View->FocusedRow >= View->RowCount()) return;
    for (TgarDateIntervalItem* I : S->ItemsOfRow(View->RowAt(View->FocusedRow).Key))
      if (!I->IsDisabled()) {
        MakeItemVisible(I);
        SelectItem(I->Id, false);
        return;
      }
    return;
  }
  // The cursor item is selected first and the saved range after it, so both the range and the item
  // the cursor stood on come back.
  SelectItem(Saved.Cursor >= 0 ? Saved.Cursor : Saved.First, false);
  SelectItemsAndRepaint(Saved.First, Saved.Last);
  if (TgarDateIntervalItem* F = S->GetItem(Saved.First)) ScrollDateToLeft(F->GetBeginDate());
}

void TgarDateQuantumGrid::LinkedViewLeft() {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  // A selection on a row of another view is that view's to keep.
  if (HasSelectedItem() && View->RowIndexOf(S->SelRowId) < 0) return;
  // Leaving with nothing selected stores an empty entry, so an older selection does not come back
  // later.
  FSaved[View] = HasSelectedItem() ? TSavedSelection{S->SelFirstIndex, S->SelLastIndex, Cursor} : TSavedSelection{};
}

void TgarDateQuantumGrid::DragTimerTick() {
  // Counted even when no scrolling follows, because CellMouseMove waits for the first tick.
  ++DragTicks;
  if (FDragView) InView(FDragView, [&] { AutoScrollTick(); });
  else AutoScrollTick();
}

// Extends the selection by one step a tick while the pointer is held outside the date area. Inside
// it, mouse moves do the work. The side is judged against the cursor item's ends, so the selection
// grows towards the pointer and stops once the item lies under its position.
void TgarDateQuantumGrid::AutoScrollTick() {
  TgarDateIntervalItem* Item = GetCursorItem();
  if (!Item || DragY < 0) return;
  const TgarRect Client = GetClientBounds();
  const int32_t X = FLastMouse.x();
  if (X >= View->DateAreaLeft() && X < Client.Right && FLastMouse.y() >= Client.Top && FLastMouse.y() < Client.Bottom)
    return;
  if (X > DateToX(Item->GetEndDate())) MoveSelection(mkRight, true);
  else if (X < DateToX(Item->GetBeginDate())) MoveSelection(mkLeft, true);
}

void TgarDateQuantumGrid::CopyCellsInto(TgarBoardView* V) {
  V->ResetCells();
  for (int32_t R = 0; R < V->RowCount(); ++R) {
    TgarRecordInfo* Info = GetRecordInfo(V->RowAt(R).Key, false);
    if (!Info) continue;
    for (TgarDateCellPainter* P : Info->Cells) {
      // The middle of the painter's span finds the column: for 102 to 103 that is 102.5, well
      // inside, where an end could fall to the nebouring column by a rounding error.
      const int32_t C = ColumnOfDate((P->BeginDate + P->EndDate) / 2);
      if (C >= 0) V->SetCellValue(R, C - GetFirstDateColumnIndex(), P->Index);
    }
  }
}

// Ties a view to the grid and gives it the home view's header and sizes. For a view already linked
// only the cells are copied again. The columns have to be set before LoadRows, which reads a text
// for each fixed column and sizes the cells by the date columns.
void TgarDateQuantumGrid::AddLinkedView(TgarBoardView* L) {
  if (!IsLinkedView(L)) {
    LinkedViews.push_back(L);
    L->Grid = this;
    // A view with leading columns of its own keeps them (its rows show other fields of the lines).
    if (L->FixedColumns.empty()) L->FixedColumns = HomeView->FixedColumns;
    L->ColumnWidth = HomeView->ColumnWidth;
    L->DataRowHeight = HomeView->DataRowHeight;
    L->DateColumns() = HomeView->DateColumns();
    L->MonthBands = HomeView->MonthBands;
    L->DayBands = HomeView->DayBands;
    // Runs when the view is being destroyed, so it only compares the pointer and removes it from
    // wherever the grid keeps it; a drag begun in that view ends as well.
    QObject::connect(L, &QObject::destroyed, [this, L] {
      std::erase(LinkedViews, L);
      FSaved.erase(L);
      if (ActiveView == L) ActiveView = nullptr;
      if (View == L) View = HomeView;
      if (FDragView == L) FDragView = nullptr, DragTimer.stop();
    });
    if (FRows) {
      const int32_t H = DefaultRowHeight();
      L->LoadRows(FRows, [H](int32_t) { return H; });
    }
  }
  // Comes after the rows are loaded, since loading empties the cells, and goes by the painters of
  // the records, so a view linked late shows what is already laid out.
  CopyCellsInto(L);
  L->viewport()->update();
}

bool TgarDateQuantumGrid::IsLinkedView(TgarBoardView* V) const {
  return std::find(LinkedViews.begin(), LinkedViews.end(), V) != LinkedViews.end();
}
