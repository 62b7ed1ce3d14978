/*
 * Lays the records of a table view out as equal cards, wrapped into lines, and replaces the
 * parent's geometry, hit testing, cursor movement and painting to match. The card width, shown
 * columns, font and viewport width decide the whole layout, and it is worked out afresh on each
 * call. CardRect turns a row into a place and indexAt turns a place back into a row, so the two
 * must keep the same arithmetic. updateGeometries derives the scroll range from the number of card
 * lines, and the scroll bar's value comes back through verticalOffset into CardRect.
 */
#include "controls/grid/garGridDBCardView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int Gap = 8;  // between cards and around them
constexpr int Pad = 4;  // inside a card
}  // namespace

TgarGridDBCardView::TgarGridDBCardView(QWidget* Parent) : TgarGridDBTableView(Parent) {
  // The header is hidden but still in use: ShownColumns reads the columns' order and visibility
  // from it.
  setHeaderHidden(true);
  // verticalOffset takes the scroll bar's value as pixels, so scrolling by items would not fit.
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Cards show their records one by one: no first-row jump, no groups.
  OptionsBehavior.FocusFirstDataRowOnActivate = false;
}

void TgarGridDBCardView::SetCardWidth(int V) {
  // At the least width of 80 the captions get up to 40 pixels and the values still have 80 - 8 -
  // 40 = 32.
  FCardWidth = std::max(80, V);
  updateGeometries();
  viewport()->update();
}

std::vector<int> TgarGridDBCardView::ShownColumns() const {
  std::vector<int> L;
  const int Count = DataController()->ColumnCount();
  for (int V = 0; V < header()->count(); ++V) {
    const int Logical = header()->logicalIndex(V);
    if (Logical >= 0 && Logical < Count && !header()->isSectionHidden(Logical)) L.push_back(Logical);
  }
  return L;
}

int TgarGridDBCardView::RowHeight() const { return fontMetrics().height() + 6; }

int TgarGridDBCardView::CaptionWidth() const {
  int W = 0;
  // The colon is measured with the caption because ShownCaption draws it too.
  for (int L : ShownColumns())
    W = std::max(W, fontMetrics().horizontalAdvance(
                        QString::fromStdString(DataController()->Column(L)->EffectiveCaption() + ":")));
  // Captions take at most half the card; longer ones are cut.
  return std::min(W + 8, FCardWidth / 2);
}

int TgarGridDBCardView::CardHeight() const {
  // A card without shown columns still has the height of one row. Three columns with rows of 20
  // give 2 * 4 + 60 = 68.
  return 2 * Pad + std::max<int>(1, int(ShownColumns().size())) * RowHeight();
}

int TgarGridDBCardView::CardsPerLine() const {
  // The leading gap is taken off, then each card needs its width and one gap: 800 pixels and cards
  // of 240 give 792 / 248 = 3. The minimum of 1 also keeps CardRect from dividing by zero in a
  // narrow view.
  return std::max(1, (viewport()->width() - Gap) / (FCardWidth + Gap));
}

QRect TgarGridDBCardView::CardRect(int Row) const {
  if (Row < 0) return {};
  const int PerLine = CardsPerLine();
  const int Line = Row / PerLine, Place = Row % PerLine;
  return {Gap + Place * (FCardWidth + Gap), Gap + Line * (CardHeight() + Gap) - verticalOffset(), FCardWidth,
          CardHeight()};
}

QRect TgarGridDBCardView::visualRect(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.parent().isValid()) return {};
  const std::vector<int> Shown = ShownColumns();
  const auto It = std::find(Shown.begin(), Shown.end(), Index.column());
  if (It == Shown.end()) return {};
  const QRect Card = CardRect(Index.row());
  // The slot counts shown columns only, so a hidden column leaves no blank row in the card.
  const int Slot = int(It - Shown.begin());
  const int Caption = CaptionWidth();
  return {Card.left() + Pad + Caption, Card.top() + Pad + Slot * RowHeight(), FCardWidth - 2 * Pad - Caption,
          RowHeight()};
}

QRect TgarGridDBCardView::CaptionRect(const QModelIndex& Index) const {
  // Taken from the value's rectangle so that caption and value stay on one row; a hidden column
  // gives an empty one for both.
  const QRect Value = visualRect(Index);
  if (Value.isEmpty()) return {};
  return {Value.left() - CaptionWidth(), Value.top(), CaptionWidth(), Value.height()};
}

QString TgarGridDBCardView::ShownCaption(const TgarGridColumn* Column) const {
  const QString Text = QString::fromStdString(Column->EffectiveCaption() + ":");
  if (!OptionsCardView.RowCaptionEndEllipsis) return Text;
  // The 4 pixels are the insets of 2 on each side that paintEvent draws the caption with.
  return fontMetrics().elidedText(Text, Qt::ElideRight, CaptionWidth() - 4);
}

QModelIndex TgarGridDBCardView::indexAt(const QPoint& At) const {
  const TgarGridDBDataController* C = DataController();
  const int Rows = C->rowCount();
  const int PerLine = CardsPerLine();
  const int Y = At.y() + verticalOffset() - Gap;
  const int X = At.x() - Gap;
  // Tested before the division, which rounds towards zero: -5 / 248 is 0 and would hit the first
  // card.
  if (X < 0 || Y < 0) return {};
  const int Place = X / (FCardWidth + Gap), Line = Y / (CardHeight() + Gap);
  // The space right of a line's last card must not count as the first card of the next line.
  if (Place >= PerLine) return {};
  const int Row = Line * PerLine + Place;
  if (Row >= Rows) return {};
  const QRect Card = CardRect(Row);
  // The division counts the gap after a card as part of it; this test rejects points in the gaps.
  if (!Card.contains(At)) return {};
  const std::vector<int> Shown = ShownColumns();
  if (Shown.empty()) return {};
  // The clamp gives the padding above and below the rows to the first and the last column.
  const int Slot = std::clamp((At.y() - Card.top() - Pad) / RowHeight(), 0, int(Shown.size()) - 1);
  return C->index(Row, Shown[size_t(Slot)]);
}

int TgarGridDBCardView::verticalOffset() const { return verticalScrollBar()->value(); }

void TgarGridDBCardView::scrollTo(const QModelIndex& Index, ScrollHint) {
  if (!Index.isValid() || Index.parent().isValid()) return;
  // The top is tested first, so a card that sticks out at both ends is brought in by its upper
  // edge.
  const QRect Card = CardRect(Index.row());
  QScrollBar* S = verticalScrollBar();
  if (Card.top() < 0)
    S->setValue(S->value() + Card.top() - Gap);
  else if (Card.bottom() > viewport()->height())
    S->setValue(S->value() + Card.bottom() - viewport()->height() + Gap);
}

QModelIndex TgarGridDBCardView::moveCursor(CursorAction Action, Qt::KeyboardModifiers) {
  const TgarGridDBDataController* C = DataController();
  const int Rows = C->rowCount();
  if (Rows == 0) return {};
  QModelIndex Current = currentIndex();
  const std::vector<int> Shown = ShownColumns();
  const int Column = Current.isValid() ? Current.column() : (Shown.empty() ? 0 : Shown.front());
  const int Row = Current.isValid() && !Current.parent().isValid() ? Current.row() : 0;
  const int PerLine = CardsPerLine();
  // A page is the number of lines that fit, at least one, times the cards in a line: 300 pixels
  // and lines of 76 give 3 lines, or 9 records at three to a line.
  const int PageRows = std::max(1, viewport()->height() / (CardHeight() + Gap)) * PerLine;
  int To = Row;
  switch (Action) {
    case MoveLeft: case MovePrevious: To = Row - 1; break;
    case MoveRight: case MoveNext: To = Row + 1; break;
    case MoveUp: To = Row - PerLine; break;
    case MoveDown: To = Row + PerLine; break;
    case MovePageUp: To = Row - PageRows; break;
    case MovePageDown: To = Row + PageRows; break;
    case MoveHome: To = 0; break;
    case MoveEnd: To = Rows - 1; break;
  }
  if (To < 0 || To >= Rows) {
    // Past an end: Up and Down stop at the first or the last card, Left and Right stay.
    if (Action == MoveUp || Action == MovePageUp) To = 0;
    else if (Action == MoveDown || Action == MovePageDown) To = Rows - 1;
    else To = Row;
  }
  return C->index(To, Column);
}

void TgarGridDBCardView::setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Command) {
  const TgarGridDBDataController* C = DataController();
  QItemSelection Selection;
  const QRect R = Rect.normalized();
  for (int Row = 0; Row < C->rowCount(); ++Row)
    if (CardRect(Row).intersects(R))
      Selection.select(C->index(Row, 0), C->index(Row, std::max(0, C->columnCount() - 1)));
  // The selection is applied even when no card was touched, so a command that clears first still
  // clears. The Rows flag widens it to whole records.
  selectionModel()->select(Selection, Command | QItemSelectionModel::Rows);
}

QRegion TgarGridDBCardView::visualRegionForSelection(const QItemSelection& Selection) const {
  QRegion Region;
  for (const QItemSelectionRange& Range : Selection)
    for (int Row = Range.top(); Row <= Range.bottom(); ++Row)
      if (!Range.parent().isValid()) Region += CardRect(Row);
  return Region;
}

void TgarGridDBCardView::paintEvent(QPaintEvent* Event) {
  // The controller caches one record's texts; dropping it makes each paint read its records anew.
  DataController()->DropRowCache();
  QPainter P(viewport());
  P.fillRect(Event->rect(), palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Window));
  const TgarGridDBDataController* C = DataController();
  const std::vector<int> Shown = ShownColumns();
  const QModelIndex Current = currentIndex();
  for (int Row = 0; Row < C->rowCount(); ++Row) {
    const QRect Card = CardRect(Row);
    // Cards run downwards line by line, so the first one below the viewport ends the loop.
    if (Card.top() > viewport()->height()) break;
    if (!Card.intersects(Event->rect())) continue;
    const bool Selected = selectionModel()->isRowSelected(Row, QModelIndex());
    const bool Focused = Current.isValid() && !Current.parent().isValid() && Current.row() == Row;
    P.fillRect(Card, palette().color(QPalette::Base));
    for (int L : Shown) {
      const QModelIndex I = C->index(Row, L);
      const QRect Caption = CaptionRect(I);
      P.setPen(palette().color(QPalette::Text));
      QFont Bold = font();
      Bold.setBold(true);
      P.setFont(Bold);
      P.drawText(Caption.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, ShownCaption(C->Column(L)));
      P.setFont(font());
      // A cell under an open editor is not painted beneath it; its caption is already drawn.
      if (isPersistentEditorOpen(I) || (state() == EditingState && I == Current)) continue;
      QStyleOptionViewItem O;
      initViewItemOption(&O);
      O.rect = visualRect(I);
      O.textElideMode = OptionsCardView.CellEndEllipsis ? Qt::ElideRight : Qt::ElideNone;
      if (Selected) O.state |= QStyle::State_Selected;
      if (Focused && I == Current && hasFocus()) O.state |= QStyle::State_HasFocus;
      if (!isEnabled()) O.state &= ~QStyle::State_Enabled;
      itemDelegateForIndex(I)->paint(&P, O, I);
    }
    P.setPen(QPen(palette().color(Focused ? QPalette::Highlight : QPalette::Mid), Focused ? 2 : 1));
    P.setBrush(Qt::NoBrush);
    P.drawRect(Card.adjusted(0, 0, -1, -1));
  }
}

void TgarGridDBCardView::updateGeometries() {
  // The base runs first so that the scroll bar values set below are the ones that last.
  TgarGridDBTableView::updateGeometries();
  const int Rows = DataController()->rowCount();
  // Rounded up: 7 records at three to a line give (7 + 2) / 3 = 3 lines, and no records give none.
  const int Lines = (Rows + CardsPerLine() - 1) / CardsPerLine();
  const int Height = Gap + Lines * (CardHeight() + Gap);
  QScrollBar* S = verticalScrollBar();
  S->setSingleStep(RowHeight());
  S->setPageStep(std::max(1, viewport()->height()));
  S->setRange(0, std::max(0, Height - viewport()->height()));
}

void TgarGridDBCardView::scrollContentsBy(int, int) {
  // CardRect already uses the new scroll value, so everything is repainted and open editors are
  // moved after their cells.
  viewport()->update();
  updateEditorGeometries();
}

void TgarGridDBCardView::AssignFrom(TgarGridDBTableView* Source) {
  TgarGridDBTableView::AssignFrom(Source);
  if (auto* V = dynamic_cast<TgarGridDBCardView*>(Source)) {
    FCardWidth = V->FCardWidth;
    OptionsCardView = V->OptionsCardView;
  }
  // Repeated after the copying, so that a card view stays without a header whatever its source
  // shows.
  setHeaderHidden(true);
}

TgarGridDBTableView* TgarGridDBCardView::CreateSameKind(QWidget* Parent) const { return new TgarGridDBCardView(Parent); }
