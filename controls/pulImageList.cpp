#include "pulImageList.h"

#include <QIcon>
#include <QPainter>

TpulImageList::TpulImageList(QObject* Owner, int Width, int Height)
    : QObject(Owner), FWidth(Width), FHeight(Height) {}

QPixmap TpulImageList::Fit(const QPixmap& Image) const {
  if (Image.size() == ImageSize()) return Image;
  return Image.scaled(ImageSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TpulImageList::Add(const QPixmap& Image) {
  FImages.push_back(Fit(Image));
  emit Changed();
  return Count() - 1;
}

void TpulImageList::Replace(int Index, const QPixmap& Image) {
  if (Index < 0 || Index >= Count()) return;
  FImages[Index] = Fit(Image);
  emit Changed();
}

void TpulImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FImages.erase(FImages.begin() + Index);
  emit Changed();
}

void TpulImageList::Clear() {
  FImages.clear();
  emit Changed();
}

QPixmap TpulImageList::GetPixmap(int Index) const {
  if (Index < 0 || Index >= Count()) return QPixmap();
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
