/*
 * Paints into small in-memory images with the drawing helpers and reads single pixels back. The
 * images start out white, so a pixel of another colour proves that something was drawn there. A
 * painter is ended before its image is read, so that the drawing is complete by then. The pixmap
 * and palette checks need a running QApplication.
 */
#include "controls/pulGraphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

int CountNotWhite(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) ++n;
  return n;
}

} // namespace

// The exact quotients are 0.5, -0.5, 99.6, 7.5, -7.5 and 28, so a truncating division would fail
// on the first ones. A zero divisor gives -1 instead of a crash.
TEST(Graphics, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int A, B, C, R;
  } cases[] = {{1, 1, 2, 1}, {-1, 1, 2, -1}, {255, 100, 256, 100}, {5, 7, 0, -1}, {3, 10, 4, 8}, {-3, 10, 4, -8},
               {200, 14, 100, 28}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.R) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Graphics, GradientEndsAtItsColoursAndIsUniformForEqualColours) {
  for (auto dir : {gdHorz, gdVert}) {
    // 300 pixels are more than the 256 bands, so both end bands own a pixel: 1*300/256 rounds to
    // 1, giving band 0 pixel 0, and 255*300/256 rounds to 299, giving band 255 pixel 299.
    QImage image = Blank(300, 300);
    QPainter p(&image);
    FillGradientRect(p, QRect(0, 0, 300, 300), QColor(0, 0, 0), QColor(255, 128, 0), dir);
    p.end();
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(0, 0, 0).rgb());
    EXPECT_EQ(image.pixelColor(299, 299).rgb(), QColor(255, 128, 0).rgb());
    const QPoint mid = dir == gdHorz ? QPoint(150, 5) : QPoint(5, 150);
    const QPoint across = dir == gdHorz ? QPoint(150, 290) : QPoint(290, 150);
    EXPECT_EQ(image.pixelColor(mid), image.pixelColor(across)); // colour changes along one axis only
  }
  QImage flat = Blank(50, 20);
  QPainter p(&flat);
  FillGradientRect(p, QRect(0, 0, 50, 20), QColor(10, 20, 30), QColor(10, 20, 30), gdHorz);
  p.end();
  for (int x = 0; x < 50; ++x) EXPECT_EQ(flat.pixelColor(x, 10), QColor(10, 20, 30));
}

TEST(Graphics, NarrowRectangleStillGets256BandsOfWhichEmptyOnesDrawNothing) {
  // 100 pixels: band i covers [MulDiv(i,100,256), MulDiv(i+1,100,256)), so bands 0 and 255
  // are empty: the first pixel is band 1, the last band 254.
  QImage image = Blank(100, 1);
  QPainter p(&image);
  FillGradientRect(p, QRect(0, 0, 100, 1), QColor(0, 0, 0), QColor(255, 255, 255), gdHorz);
  p.end();
  // 254*100/256 = 99.2 rounds to 99 and 255*100/256 = 99.6 rounds to 100, so pixel 99 belongs to
  // band 254.
  EXPECT_EQ(image.pixelColor(99, 0).rgb(), QColor(254, 254, 254).rgb());
  EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(1, 1, 1).rgb());
  EXPECT_EQ(GradientBandColor(QColor(0, 0, 0), QColor(255, 255, 255), 128), QColor(128, 128, 128));
}

TEST(Graphics, SizeGripRectAndEmptyRectangleDrawsNothing) {
  const int n = VerticalScrollBarWidth();
  EXPECT_EQ(GetSizeGripRect(QRect(0, 0, 200, 100), TpulGripCorner::BottomRight), QRect(200 - n, 100 - n, n, n));
  EXPECT_EQ(GetSizeGripRect(QRect(10, 10, 200, 100), TpulGripCorner::TopLeft), QRect(10, 10, n, n));
  QImage image = Blank(40, 40);
  QPainter p(&image);
  DrawSizeGrip(p, QRect(), TpulGripCorner::BottomRight);
  p.end();
  EXPECT_EQ(CountNotWhite(image), 0);
  // Two pixels larger than the grip, because the last check reads row n, just below the n by n
  // rectangle.
  QImage grip = Blank(n + 2, n + 2);
  QPainter q(&grip);
  DrawSizeGrip(q, QRect(0, 0, n, n), TpulGripCorner::BottomRight);
  q.end();
  EXPECT_GT(CountNotWhite(grip), 0);
  // The lines at distance 1 (shadow) start one pixel left of the corner on the bottom edge.
  EXPECT_EQ(grip.pixelColor(n - 1, n).rgb(), QApplication::palette().color(QPalette::Dark).rgb());
}

TEST(Graphics, SystemIconAtTheRequestedSize) {
  for (auto icon : {TpulSystemIcon::Question, TpulSystemIcon::Exclamation, TpulSystemIcon::Hand, TpulSystemIcon::Asterisk}) {
    QPixmap pixmap = LoadSystemIconSized(icon, 24);
    EXPECT_EQ(pixmap.size(), QSize(24, 24));
  }
  EXPECT_TRUE(GetHotLightColor().isValid());
}
