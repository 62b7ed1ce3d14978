// What a grid measures again and again: a header section's size and a cell's size hint. A list
// is rebuilt after every change of its data, and each rebuild measured every caption and every
// cell text anew; the sizes are kept by all that they depend on (the text, the font, the style,
// the option's features and, for wrapped texts, the width), so nothing is laid out twice.
#pragma once

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

#include <array>

class QStyle;
class QStyleOptionViewItem;
class QWidget;

// What a measure depends on: the text, the font and the option's numbers (features, sizes, the
// width of a wrapped text).
struct TgarMeasureKey {
  QString Text;
  QFont Font;
  std::array<int, 6> Numbers{};
  bool operator==(const TgarMeasureKey& Other) const {
    return Numbers == Other.Numbers && Text == Other.Text && Font == Other.Font;
  }
};
size_t qHash(const TgarMeasureKey& Key, size_t Seed = 0) noexcept;

// Sizes by a key that names everything a measure depends on; forgotten when the style changes
// and when the cache grows large (a long list of distinct texts).
class TgarMeasureCache {
public:
  template <class TMeasure>
  QSize SizeOf(const TgarMeasureKey& Key, const QStyle* Style, const QWidget* Widget, TMeasure Measure) {
    if (Style != FStyle || Widget != FWidget || FSizes.size() >= MaxSizes) {
      FSizes.clear();
      FStyle = Style;
      FWidget = Widget;
    }
    if (const auto It = FSizes.constFind(Key); It != FSizes.cend()) return *It;
    ++FMeasured;
    const QSize Size = Measure();
    FSizes.insert(Key, Size);
    return Size;
  }
  // How many sizes were really measured (the rest came from the cache).
  int Measured() const { return FMeasured; }

private:
  static constexpr qsizetype MaxSizes = 8192;
  QHash<TgarMeasureKey, QSize> FSizes;
  const QStyle* FStyle = nullptr;
  const QWidget* FWidget = nullptr;
  int FMeasured = 0;
};

// The key of a cell's size: what the style's item measure reads of an initialised option.
TgarMeasureKey ItemSizeKey(const QStyleOptionViewItem& Option);

// A grid view's header: the size of a section from its caption is measured once per caption,
// font and style.
class TgarGridHeaderView : public QHeaderView {
  Q_OBJECT
public:
  explicit TgarGridHeaderView(QWidget* Parent);
  int Measured() const { return FSizes.Measured(); }

protected:
  QSize sectionSizeFromContents(int LogicalIndex) const override;

private:
  mutable TgarMeasureCache FSizes;
};
