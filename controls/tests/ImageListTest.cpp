// The image list's drawing of a flat button's states: normal, hot with its shadow, pressed, and
// the disabled looks (embossed, or one colour).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "controls/pulFormRender.h"
#include "controls/pulImageList.h"

namespace {

// A red square with a transparent border of one pixel.
TpulImageList& RedSquare(TpulImageList& List) {
  QPixmap image(8, 8);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.fillRect(1, 1, 6, 6, Qt::red);
  p.end();
  List.Add(image);
  return List;
}

struct TState {
  const char* Name;
  bool Shadow, Mono, Enabled, Hot, Down;
  const QBrush* Brush;
};

QImage Draw(const TpulImageList& List, const TState& S) {
  QImage canvas(24, 24, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  DrawImageListImage(List, 0, p, 4, 4, S.Shadow, S.Mono, S.Enabled, S.Hot, S.Down, S.Brush);
  p.end();
  return canvas;
}

}  // namespace

TEST(ImageList, FlatButtonStatesDrawTheirLooks) {
  TpulImageList list(nullptr, 8, 8);
  RedSquare(list);
  const QColor shadow = QApplication::palette().color(QPalette::Active, QPalette::Dark);
  const QColor light = QApplication::palette().color(QPalette::Active, QPalette::Light);
  const QBrush blue(Qt::blue);
  // Pixels: (5,5) the image's first painted pixel; (12,12) where only a shadow 2 pixels down
  // reaches; (11,11) where only the light half of the emboss reaches.
  struct Case {
    TState State;
    QColor At5, At11, At12;
  } cases[] = {
      {{"normal", true, false, true, false, false, nullptr}, Qt::red, Qt::white, Qt::white},
      {{"hot", true, false, true, true, false, nullptr}, Qt::red, shadow, shadow},
      {{"hot-no-shadow", false, false, true, true, false, nullptr}, Qt::red, Qt::white, Qt::white},
      {{"down", true, false, true, true, true, nullptr}, Qt::red, Qt::white, Qt::white},
      {{"disabled", false, false, false, false, false, nullptr}, shadow, light, Qt::white},
      {{"mono", false, true, false, false, false, &blue}, Qt::blue, Qt::white, Qt::white},
      {{"mono-default", false, true, false, false, false, nullptr}, shadow, Qt::white, Qt::white},
  };
  QImage strip(24 * int(std::size(cases)), 24, QImage::Format_ARGB32);
  QPainter all(&strip);
  int x = 0;
  for (const auto& c : cases) {
    const QImage img = Draw(list, c.State);
    auto rgb = [](const QColor& C) { return C.name().toStdString(); };
    EXPECT_EQ(rgb(img.pixelColor(5, 5)), rgb(c.At5)) << c.State.Name;
    EXPECT_EQ(rgb(img.pixelColor(11, 11)), rgb(c.At11)) << c.State.Name;
    EXPECT_EQ(rgb(img.pixelColor(12, 12)), rgb(c.At12)) << c.State.Name;
    EXPECT_EQ(rgb(img.pixelColor(4, 4)), "#ffffff") << c.State.Name;  // the border stays clear
    all.drawImage(x, 0, img);
    x += 24;
  }
  all.end();
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  strip.scaled(strip.size() * 4).save(QString::fromStdString(RenderFolder() + "/ImageListStates.png"));
  // An index without an image draws nothing.
  QImage canvas(8, 8, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  DrawImageListImage(list, 5, p, 0, 0, true, false, true, true, false);
  p.end();
  EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::white));
}
