#include "controls/grid/garGridMeasures.h"

#include <QIcon>
#include <QStyle>
#include <QStyleOptionViewItem>

size_t qHash(const TgarMeasureKey& Key, size_t Seed) noexcept {
  size_t H = qHashMulti(Seed, Key.Text, Key.Font);
  for (int N : Key.Numbers) H = qHashMulti(H, N);
  return H;
}

TgarMeasureKey ItemSizeKey(const QStyleOptionViewItem& Option) {
  const bool Wraps = Option.features & QStyleOptionViewItem::WrapText;
  return {Option.text, Option.font,
          {int(Option.features), Option.decorationSize.width(), Option.decorationSize.height(),
           int(Option.decorationPosition), int(Option.direction), Wraps ? Option.rect.width() : -1}};
}

TgarGridHeaderView::TgarGridHeaderView(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
  // As a tree view sets up the header it makes itself.
  setSectionsMovable(true);
  setStretchLastSection(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize TgarGridHeaderView::sectionSizeFromContents(int LogicalIndex) const {
  QAbstractItemModel* M = model();
  if (!M) return QHeaderView::sectionSizeFromContents(LogicalIndex);
  ensurePolished();  // the font measured is the polished one
  // A size given by the model, or a picture's, is left to the header itself.
  if (M->headerData(LogicalIndex, orientation(), Qt::SizeHintRole).isValid())
    return QHeaderView::sectionSizeFromContents(LogicalIndex);
  const QVariant Decoration = M->headerData(LogicalIndex, orientation(), Qt::DecorationRole);
  if (Decoration.isValid()) return QHeaderView::sectionSizeFromContents(LogicalIndex);
  const QVariant FontData = M->headerData(LogicalIndex, orientation(), Qt::FontRole);
  QFont Font = FontData.isValid() && FontData.canConvert<QFont>() ? FontData.value<QFont>() : font();
  Font.setBold(true);  // the header measures its captions bold
  const TgarMeasureKey Key{M->headerData(LogicalIndex, orientation(), Qt::DisplayRole).toString(), Font,
                           {int(orientation()), isSortIndicatorShown() ? 1 : 0}};
  return FSizes.SizeOf(Key, style(), this, [&] { return QHeaderView::sectionSizeFromContents(LogicalIndex); });
}
