// The platform's image list: images of one size addressed by index. Controls that show one of
// its images repaint when it changes and drop it when it is destroyed.
#pragma once

#include <QBrush>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <vector>

class TpulImageList : public QObject {
  Q_OBJECT
public:
  explicit TpulImageList(QObject* Owner = nullptr, int Width = 16, int Height = 16);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  QSize ImageSize() const { return QSize(FWidth, FHeight); }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds an image, scaled to the list's size when it differs; returns its index.
  int Add(const QPixmap& Image);
  // Adds an image that Make draws when it is first asked for (a list made at start-up whose
  // pictures the first screen mostly does not show); returns its index.
  int AddLazy(std::function<QPixmap()> Make);
  void Replace(int Index, const QPixmap& Image);
  void Delete(int Index);
  void Clear();
  // The image at Index; a null pixmap for an index out of range.
  QPixmap GetPixmap(int Index) const;
  void Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled = true) const;

signals:
  void Changed();

private:
  QPixmap Fit(const QPixmap& Image) const;
  int FWidth;
  int FHeight;
  // An entry whose maker is set has not been drawn yet.
  mutable std::vector<QPixmap> FImages;
  mutable std::vector<std::function<QPixmap()>> FMakers;
};

// An icon of image Index of List that takes the picture from the list when it is first drawn or
// asked about (actions made at start-up mostly never show theirs); a null icon once the list is gone.
QIcon ImageListIcon(TpulImageList* List, int Index);

// Draws image Index of ImageList as a flat button shows it. Enabled: hot and shadowed (not down),
// a silhouette of the image in the button-shadow colour first, 2 pixels right and down, then the
// image itself at X, Y. Disabled: embossed (a light silhouette 1 pixel right and down under a
// button-shadow one), or, with Mono, one silhouette in Brush (the button-shadow colour when
// Brush is none).
void DrawImageListImage(const TpulImageList& ImageList, int Index, QPainter& Painter, int X, int Y, bool Shadow,
                        bool Mono, bool Enabled, bool Hot, bool Down, const QBrush* Brush = nullptr);
