/*
 * Keeps images of one size in two parallel vectors, a pixmap and an optional maker per index, and
 * draws them for controls. A lazy entry starts as a null pixmap and is made by the first
 * GetPixmap, the one way in for Draw, DrawImageListImage and the icons from ImageListIcon. Adding,
 * replacing and deleting emit Changed only after both vectors agree again. The silhouette helper
 * tints an image through its own transparency for the shadowed and disabled looks.
 */
#include "controls/pulImageList.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <utility>

TpulImageList::TpulImageList(QObject* Owner, int Width, int Height)
    : QObject(Owner), FWidth(Width), FHeight(Height) {}

// A null image stays null instead of being scaled. Others are stretched without keeping their
// proportions: 32 x 16 in a 16 x 16 list is squeezed to half its width.
QPixmap TpulImageList::Fit(const QPixmap& Image) const {
  if (Image.isNull() || Image.size() == ImageSize()) return Image;
  return Image.scaled(ImageSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TpulImageList::Add(const QPixmap& Image) {
  FImages.push_back(Fit(Image));
  // An empty maker keeps FMakers as long as FImages, because both are read with the same index.
  FMakers.emplace_back();
  emit Changed();
  return Count() - 1;
}

int TpulImageList::AddLazy(std::function<QPixmap()> Make) {
  FImages.emplace_back();
  FMakers.push_back(std::move(Make));
  emit Changed();
  return Count() - 1;
}

void TpulImageList::Replace(int Index, const QPixmap& Image) {
  if (Index < 0 || Index >= Count()) return;
  FImages[Index] = Fit(Image);
  // Drops a maker that has not run yet, or the next GetPixmap would put its picture over the new
  // one.
  FMakers[Index] = nullptr;
  emit Changed();
}

void TpulImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Later images move down by one: after deleting 2 of 5, the old image 3 answers to index 2.
  FImages.erase(FImages.begin() + Index);
  FMakers.erase(FMakers.begin() + Index);
  emit Changed();
}

void TpulImageList::Clear() {
  FImages.clear();
  FMakers.clear();
  emit Changed();
}

// Const to callers although it fills lazy entries, hence the mutable vectors. A maker runs once
// even if it returns a null pixmap, and no Changed is emitted, so drawing an image for the first
// time does not ask for another repaint.
QPixmap TpulImageList::GetPixmap(int Index) const {
  if (Index < 0 || Index >= Count()) return QPixmap();
  if (FMakers[Index]) {
    // Taken out first: a maker that asks the list again finds no loop.
    const std::function<QPixmap()> Make = std::exchange(FMakers[Index], nullptr);
    FImages[Index] = Fit(Make());
  }
  return FImages[Index];
}

void TpulImageList::Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled) const {
  QPixmap image = GetPixmap(Index);
  if (image.isNull()) return;
  if (Enabled)
    Painter.drawPixmap(X, Y, image);
  else
    Painter.drawPixmap(X, Y, QIcon(image).pixmap(image.size(), QIcon::Disabled));
}

namespace {

class TImageListIconEngine : public QIconEngine {
public:
  TImageListIconEngine(TpulImageList* List, int Index) : FList(List), FIndex(Index) {}
  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Icon().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Icon().actualSize(Size, Mode, State);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Icon().pixmap(Size, Mode, State);
  }
  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    return Icon().availableSizes(Mode, State);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("TpulImageList"); }
  // Qt clones the engine when a shared icon is detached. The copy takes over a resolved picture;
  // an unresolved one does its own lookup later.
  QIconEngine* clone() const override {
    auto* Copy = new TImageListIconEngine(FList, FIndex);
    Copy->FIcon = FIcon;
    Copy->FResolved = FResolved;
    return Copy;
  }

private:
  // Marked resolved before the lookup, so a maker that asks this icon gets the empty FIcon and no
  // recursion. The picture is taken once; a resolved icon keeps it when the list entry is
  // replaced.
  const QIcon& Icon() {
    if (!FResolved) {
      FResolved = true;
      if (FList) FIcon = QIcon(FList->GetPixmap(FIndex));
    }
    return FIcon;
  }
  // Turns null when the list is destroyed, so an icon may outlive its list.
  QPointer<TpulImageList> FList;
  int FIndex;
  QIcon FIcon;
  bool FResolved = false;
};

}  // namespace

QIcon ImageListIcon(TpulImageList* List, int Index) {
  // An index past the end is let through: GetPixmap answers it with a null pixmap, which makes the
  // icon null.
  if (!List || Index < 0) return QIcon();
  return QIcon(new TImageListIconEngine(List, Index));
}

namespace {
// The image's shape filled with one brush, its transparency kept.
QPixmap Silhouette(const QPixmap& Image, const QBrush& Brush) {
  QImage shape = Image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&shape);
  // SourceIn takes the colour from the brush and scales it by the alpha already there: under an
  // opaque brush a pixel of alpha 128 becomes the brush colour at alpha 128, and an empty pixel
  // stays empty.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(shape.rect(), Brush);
  p.end();
  return QPixmap::fromImage(shape);
}
}  // namespace

void DrawImageListImage(const TpulImageList& ImageList, int Index, QPainter& Painter, int X, int Y, bool Shadow,
                        bool Mono, bool Enabled, bool Hot, bool Down, const QBrush* Brush) {
  const QPixmap image = ImageList.GetPixmap(Index);
  if (image.isNull()) return;
  const QPalette palette = QApplication::palette();
  const QBrush shadow = palette.brush(QPalette::Active, QPalette::Dark);
  if (Enabled) {
    if (Shadow && Hot && !Down) Painter.drawPixmap(X + 2, Y + 2, Silhouette(image, shadow));
    Painter.drawPixmap(X, Y, image);
  } else if (Mono) {
    Painter.drawPixmap(X, Y, Silhouette(image, Brush && Brush->style() != Qt::NoBrush ? *Brush : shadow));
  } else {
    // The light copy goes first, so that the dark one covers all but its lower right edge.
    Painter.drawPixmap(X + 1, Y + 1, Silhouette(image, palette.brush(QPalette::Active, QPalette::Light)));
    Painter.drawPixmap(X, Y, Silhouette(image, shadow));
  }
}
