/*
 * Lays items out from left to right and wraps them onto further lines when the width runs out.
 * Measuring and placing share one walk over the item list, so the height reported for a width
 * matches the geometry applied at that width. The layout owns its items, and empty ones take up
 * neither room nor spacing. A separate event filter copies the wrapped height into a row's minimum
 * height.
 */
#include "controls/pulFlowLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

TpulFlowLayout::TpulFlowLayout(QWidget* Parent, int Spacing) : QLayout(Parent), FSpacing(Spacing) {}

TpulFlowLayout::~TpulFlowLayout() {
  while (QLayoutItem* Item = takeAt(0)) delete Item;
}

void TpulFlowLayout::addItem(QLayoutItem* Item) { FItems.append(Item); }

void TpulFlowLayout::insertWidget(int Index, QWidget* Widget) {
  addChildWidget(Widget);
  // Clamping lets a caller pass any index: with three items, -1 inserts at the front and 10
  // appends.
  FItems.insert(std::clamp(Index, 0, int(FItems.size())), new QWidgetItem(Widget));
  invalidate();
}

int TpulFlowLayout::indexOf(const QWidget* Widget) const {
  for (int I = 0; I < FItems.size(); ++I)
    if (FItems.at(I)->widget() == Widget) return I;
  return -1;
}

QLayoutItem* TpulFlowLayout::itemAt(int Index) const { return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr; }

QLayoutItem* TpulFlowLayout::takeAt(int Index) { return Index >= 0 && Index < FItems.size() ? FItems.takeAt(Index) : nullptr; }

int TpulFlowLayout::heightForWidth(int Width) const { return Arrange(QRect(0, 0, Width, 0), false); }

QSize TpulFlowLayout::minimumSize() const {
  // As narrow as the widest item: everything else wraps.
  QSize Size;
  for (QLayoutItem* Item : FItems)
    if (!Item->isEmpty()) Size = Size.expandedTo(Item->minimumSize());
  const QMargins M = contentsMargins();
  return Size + QSize(M.left() + M.right(), M.top() + M.bottom());
}

QSize TpulFlowLayout::sizeHint() const {
  // One line when there is room for it.
  int Width = 0, Height = 0, Shown = 0;
  for (QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    Width += S.width() + (Shown++ ? FSpacing : 0);
    Height = std::max(Height, S.height());
  }
  const QMargins M = contentsMargins();
  return QSize(Width + M.left() + M.right(), Height + M.top() + M.bottom());
}

void TpulFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TpulFlowLayout::Arrange(const QRect& Rect, bool Place) const {
  const QMargins M = contentsMargins();
  const QRect Area = Rect.adjusted(M.left(), M.top(), -M.right(), -M.bottom());
  int X = Area.x(), Y = Area.y(), LineHeight = 0;
  // The items of a line share its height: each is centred on it.
  QList<QPair<QLayoutItem*, QRect>> Line;
  auto EndLine = [&] {
    if (Place)
      for (auto& [Item, R] : Line) Item->setGeometry(QRect(QPoint(R.x(), R.y() + (LineHeight - R.height()) / 2), R.size()));
    Line.clear();
  };
  for (QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    // The preferred width is cut to the area but never below the item's minimum: in an area 200
    // wide, a hint of 300 with a minimum of 80 gives 200.
    const QSize S = Item->sizeHint().boundedTo(QSize(Area.width(), QWIDGETSIZE_MAX)).expandedTo(Item->minimumSize());
    // The first item of a line stays there however wide it is. QRect::right() is inclusive, hence
    // the + 1: in an area of 100 with spacing 6, two items of 47 end at exactly 100 and share the
    // line.
    if (X > Area.x() && X + S.width() > Area.right() + 1) {
      // Must run before LineHeight is reset, since the lambda centres the finished line by it.
      EndLine();
      X = Area.x();
      Y += LineHeight + FSpacing;
      LineHeight = 0;
    }
    Line.append({Item, QRect(QPoint(X, Y), S)});
    X += S.width() + FSpacing;
    LineHeight = std::max(LineHeight, S.height());
  }
  EndLine();
  return Y + LineHeight - Rect.y() + M.bottom();
}

namespace {

class TWrappedRowsKeeper : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* Row = static_cast<QWidget*>(Watched);
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest)
      if (QLayout* L = Row->layout()) {
        const int Need = L->heightForWidth(Row->width());
        // The comparison ends the cycle: a new minimum height can cause another layout request,
        // which then finds nothing to change.
        if (Need > 0 && Row->minimumHeight() != Need) Row->setMinimumHeight(Need);
      }
    return false;
  }
};

}  // namespace

void KeepWrappedRows(QWidget* Row) { Row->installEventFilter(new TWrappedRowsKeeper(Row)); }
