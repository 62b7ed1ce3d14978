/*
 * Draws a row of band captions above the column headers of a table view and keeps each band's
 * columns side by side. The band header widget stores nothing but its view: at each paint or
 * tooltip it asks the view for rectangles, captions and hints. The view works a band's rectangle
 * out from the live header sections, so resizing, moving and scrolling need only a repaint. A band
 * is known by its position in FBands, and ColumnBand turns a column's stored BandIndex into a
 * valid one. ArrangeColumnsByBand puts the header sections in band order, and updateGeometries
 * makes room for the extra row.
 */
#include "controls/grid/garGridDBBandedTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>
#include <climits>

// ---- the band header ----------------------------------------------------------------------------------

TgarGridBandHeader::TgarGridBandHeader(TgarGridDBBandedTableView* View) : QWidget(View), FView(View) {
  setObjectName(QStringLiteral("BandHeader"));
}

// Only the height counts: updateGeometries takes the width from the viewport.
QSize TgarGridBandHeader::sizeHint() const { return {100, FView->header()->sizeHint().height()}; }

void TgarGridBandHeader::paintEvent(QPaintEvent*) {
  QPainter P(this);
  for (int B = 0; B < FView->BandCount(); ++B) {
    const QRect R = FView->BandRect(B);
    // Hidden bands and bands without a shown column give an empty rectangle and are left out.
    if (R.isEmpty()) continue;
    QStyleOptionHeader O;
    O.initFrom(this);
    O.rect = R;
    O.orientation = Qt::Horizontal;
    O.section = B;
    O.textAlignment = Qt::AlignCenter;
    O.position = QStyleOptionHeader::Middle;
    O.text = FView->ShownBandCaption(B);
    style()->drawControl(QStyle::CE_Header, &O, &P, this);
  }
}

bool TgarGridBandHeader::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* H = static_cast<QHelpEvent*>(Event);
    const int B = FView->BandAt(H->pos());
    // Beside the bands B is -1 and the text stays empty, which takes down a tooltip still showing
    // for another band.
    const std::string Text = B < 0 ? std::string() : FView->BandHintText(B);
    if (Text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(H->globalPos(), QString::fromStdString(Text), this, FView->BandRect(B));
    // The event counts as handled even without a text, so QWidget's own tooltip handling does not
    // run.
    return true;
  }
  return QWidget::event(Event);
}

// ---- the view ------------------------------------------------------------------------------------------------

TgarGridDBBandedTableView::TgarGridDBBandedTableView(QWidget* Parent)
    : TgarGridDBTableView(Parent), FBandHeader(new TgarGridBandHeader(this)) {
  // A banded view does not jump to its first data row when it becomes active.
  OptionsBehavior.FocusFirstDataRowOnActivate = false;
  // BandRect reads the header's current sections at each paint, so none of these signals has
  // anything to recompute; they only ask for a repaint.
  auto Repaint = [this] { FBandHeader->update(); };
  connect(header(), &QHeaderView::sectionResized, FBandHeader, Repaint);
  connect(header(), &QHeaderView::sectionMoved, FBandHeader, Repaint);
  connect(header(), &QHeaderView::geometriesChanged, FBandHeader, Repaint);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, FBandHeader, Repaint);
  connect(DataController(), &TgarGridDBDataController::RowsRebuilt, FBandHeader, Repaint);
}

int TgarGridDBBandedTableView::AddBand(const std::string& Caption) {
  FBands.push_back({Caption, true});
  // The first band makes the band row appear, which changes the viewport's top margin.
  updateGeometries();
  FBandHeader->update();
  return int(FBands.size()) - 1;
}

void TgarGridDBBandedTableView::SetBandCaption(int Index, const std::string& Caption) {
  // at() throws std::out_of_range for an index outside the bands, before anything has changed.
  FBands.at(size_t(Index)).Caption = Caption;
  FBandHeader->update();
}

void TgarGridDBBandedTableView::SetBandVisible(int Index, bool Visible) {
  FBands.at(size_t(Index)).Visible = Visible;
  TgarGridDBDataController* C = DataController();
  // The columns of a hidden band are not shown; they come back with the band.
  for (int L = 0; L < C->ColumnCount(); ++L)
    if (ColumnBand(C->Column(L)) == Index)
      header()->setSectionHidden(L, !Visible || !C->Column(L)->Visible || C->Column(L)->GroupIndex >= 0);
  FBandHeader->update();
}

int TgarGridDBBandedTableView::ColumnBand(const TgarGridColumn* Column) const {
  if (FBands.empty()) return -1;
  // With three bands, a BandIndex of 5 or -1 counts as band 0; the column keeps its stored number,
  // so it takes effect once such a band is added.
  return Column->BandIndex >= 0 && Column->BandIndex < BandCount() ? Column->BandIndex : 0;
}

void TgarGridDBBandedTableView::SetColumnBand(TgarGridColumn* Column, int Band) {
  Column->BandIndex = Band;
  ArrangeColumnsByBand();
}

void TgarGridDBBandedTableView::ArrangeColumnsByBand() {
  TgarGridDBDataController* C = DataController();
  std::vector<int> Order;  // logical indexes in shown order
  for (int V = 0; V < header()->count(); ++V) Order.push_back(header()->logicalIndex(V));
  // The sort must be stable so that columns keep their order within a band: shown as A (band 1), B
  // (band 0), C (band 1), D (band 0), they become B, D, A, C.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    // Sections beyond the controller's columns get a number one past the last band and so go to
    // the end.
    const int BA = A < C->ColumnCount() ? ColumnBand(C->Column(A)) : BandCount();
    const int BB = B < C->ColumnCount() ? ColumnBand(C->Column(B)) : BandCount();
    return BA < BB;
  });
  for (int V = 0; V < int(Order.size()); ++V) {
    // The place is looked up anew at each step, because every move shifts the sections between.
    // Places before V are final by then.
    const int From = header()->visualIndex(Order[size_t(V)]);
    if (From != V) MoveSectionUnchecked(From, V);
  }
  FBandHeader->update();
}

QRect TgarGridDBBandedTableView::BandRect(int Band) const {
  TgarGridDBDataController* C = DataController();
  if (Band < 0 || Band >= BandCount() || !FBands[size_t(Band)].Visible) return {};
  // The limits start crossed, so a band with no shown column keeps Left >= Right and gives an
  // empty rectangle. Sections at 40 (width 100) and 140 (width 60) give Left 40, Right 200 and a
  // width of 160.
  int Left = INT_MAX, Right = INT_MIN;
  for (int L = 0; L < C->ColumnCount(); ++L) {
    if (header()->isSectionHidden(L) || ColumnBand(C->Column(L)) != Band) continue;
    // The viewport position takes scrolling into account and may be negative, so the band slides
    // along with its columns.
    const int X = header()->sectionViewportPosition(L);
    Left = std::min(Left, X);
    Right = std::max(Right, X + header()->sectionSize(L));
  }
  if (Left >= Right) return {};
  return {Left, 0, Right - Left, FBandHeader->height()};
}

int TgarGridDBBandedTableView::BandAt(const QPoint& At) const {
  for (int B = 0; B < BandCount(); ++B)
    if (BandRect(B).contains(At)) return B;
  return -1;
}

QString TgarGridDBBandedTableView::ShownBandCaption(int Band) const {
  const QString Text = QString::fromStdString(Band >= 0 && Band < BandCount() ? FBands[size_t(Band)].Caption : "");
  // The 8 pixels are the same allowance BandHintText uses; change both together, or hints stop
  // matching the captions that are cut.
  const int Room = BandRect(Band).width() - 8;
  if (!OptionsBandedView.BandHeaderEndEllipsis || Room <= 0) return Text;
  return FBandHeader->fontMetrics().elidedText(Text, Qt::ElideRight, Room);
}

std::string TgarGridDBBandedTableView::BandHintText(int Band) const {
  if (!BandHeaderHints || Band < 0 || Band >= BandCount()) return {};
  const QString Text = QString::fromStdString(FBands[size_t(Band)].Caption);
  const QRect R = BandRect(Band);
  // In a band 100 wide a caption of 92 pixels fits and has no hint, one of 93 has it.
  if (R.isEmpty() || FBandHeader->fontMetrics().horizontalAdvance(Text) <= R.width() - 8) return {};
  return Text.toStdString();
}

bool TgarGridDBBandedTableView::CanChangeItemIndex(TgarGridColumn* Column, int NewIndex) {
  if (!TgarGridDBTableView::CanChangeItemIndex(Column, NewIndex)) return false;
  if (FBands.empty()) return true;
  // The place taken must lie among the columns of the column's own band.
  TgarGridColumn* There = ColumnAtVisibleIndex(NewIndex);
  return There && ColumnBand(There) == ColumnBand(Column);
}

void TgarGridDBBandedTableView::AssignFrom(TgarGridDBTableView* Source) {
  // The base class copies first, then the bands, and the arranging comes last because it reads
  // FBands. A source that is no banded view leaves this view's bands as they are.
  TgarGridDBTableView::AssignFrom(Source);
  if (auto* B = dynamic_cast<TgarGridDBBandedTableView*>(Source)) {
    FBands = B->FBands;
    BandHeaderHints = B->BandHeaderHints;
    OptionsBandedView = B->OptionsBandedView;
    ArrangeColumnsByBand();
    updateGeometries();
  }
}

TgarGridDBTableView* TgarGridDBBandedTableView::CreateSameKind(QWidget* Parent) const {
  return new TgarGridDBBandedTableView(Parent);
}

void TgarGridDBBandedTableView::updateGeometries() {
  TgarGridDBTableView::updateGeometries();
  if (!FBandHeader) return;
  const bool Shown = OptionsBandedView.BandHeaders && !FBands.empty() && !header()->isHidden();
  FBandHeader->setVisible(Shown);
  if (!Shown) return;
  // Room for the bands above the column header; the table view placed the header right above the
  // rows, so the band row goes above it.
  const int HeaderHeight =
      std::min(std::max(header()->minimumHeight(), header()->sizeHint().height()), header()->maximumHeight());
  const int BandHeight = FBandHeader->sizeHint().height();
  const QMargins M = viewportMargins();
  // Set only on a real change: new margins resize the viewport, and that calls updateGeometries
  // again.
  if (M.top() != HeaderHeight + BandHeight) setViewportMargins(M.left(), HeaderHeight + BandHeight, M.right(), M.bottom());
  // Read after the margins are set, as they move the viewport. With both heights 24 the viewport
  // starts at 48, the column header at 24 and the bands at 0.
  const QRect V = viewport()->geometry();
  header()->setGeometry(V.left(), V.top() - HeaderHeight, V.width(), HeaderHeight);
  FBandHeader->setGeometry(V.left(), V.top() - HeaderHeight - BandHeight, V.width(), BandHeight);
}
