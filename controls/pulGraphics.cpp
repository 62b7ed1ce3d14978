/*
 * Provides colours, gradients, size grips and system icons for painting controls. Scaling goes
 * through one rounding multiply-and-divide, which the gradient uses both for a band's colour and
 * for its edges. Icons from the style are cached until the application ends, and system icons are
 * drawn from that cache at the size asked for.
 */
#include "controls/pulGraphics.h"

#include "runtime/pulExceptions.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <cstdlib>
#include <map>
#include <utility>

// The product is held in 64 bits and halves round away from zero whatever the signs: 5 * -1 / 2 is
// worked out as (5 + 1) / 2 = 3 and returned as -3. A zero divisor gives -1.
int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  int64_t p = static_cast<int64_t>(A) * B;
  bool negative = (p < 0) != (C < 0);
  int64_t q = (std::llabs(p) + std::llabs(static_cast<int64_t>(C)) / 2) / std::llabs(static_cast<int64_t>(C));
  return static_cast<int>(negative ? -q : q);
}

bool HasHotLightColor() { return QApplication::palette().color(QPalette::Link).isValid(); }

QColor GetHotLightColor() {
  const QPalette pal = QApplication::palette();
  return HasHotLightColor() ? pal.color(QPalette::Link) : pal.color(QPalette::Highlight);
}

void SetHotLightTextColor(QPainter& Painter) { Painter.setPen(GetHotLightColor()); }

QColor GradientBandColor(const QColor& FromColor, const QColor& ToColor, int I) {
  const QColor from = FromColor.toRgb();
  const QColor to = ToColor.toRgb();
  return QColor(from.red() + MulDiv(I, to.red() - from.red(), 255),
                from.green() + MulDiv(I, to.green() - from.green(), 255),
                from.blue() + MulDiv(I, to.blue() - from.blue(), 255));
}

void FillGradientRect(QPainter& Painter, const QRect& Rect, const QColor& FromColor, const QColor& ToColor,
                      TpulGradientDirection Direction) {
  if (Rect.isEmpty()) return;
  const int extent = Direction == gdHorz ? Rect.width() : Rect.height();
  int begin = 0;
  for (int i = 0; i < 256; ++i) {
    // Each band starts where the last one ended, so there are no gaps, and the final one ends
    // exactly at extent. With an extent of 100 the first band rounds to nothing and the second
    // covers pixel 0.
    const int end = MulDiv(i + 1, extent, 256);
    if (end > begin) {
      QRect band = Direction == gdHorz ? QRect(Rect.left() + begin, Rect.top(), end - begin, Rect.height())
                                       : QRect(Rect.left(), Rect.top() + begin, Rect.width(), end - begin);
      Painter.fillRect(band, GradientBandColor(FromColor, ToColor, i));
    }
    begin = end;
  }
}

int VerticalScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

QRect GetSizeGripRect(const QRect& Rect, TpulGripCorner Corner) {
  const int n = VerticalScrollBarWidth();
  // Computed from the size because QRect::right() and bottom() are one less: in a width of 100
  // from 0, a grip of 16 starts at 84.
  const int right = Rect.left() + Rect.width(), bottom = Rect.top() + Rect.height();
  switch (Corner) {
  case TpulGripCorner::TopLeft: return QRect(Rect.left(), Rect.top(), n, n);
  case TpulGripCorner::BottomLeft: return QRect(Rect.left(), bottom - n, n, n);
  case TpulGripCorner::TopRight: return QRect(right - n, Rect.top(), n, n);
  case TpulGripCorner::BottomRight: return QRect(right - n, bottom - n, n, n);
  }
  return QRect();
}

void DrawSizeGrip(QPainter& Painter, const QRect& Rect, TpulGripCorner Corner) {
  if (Rect.isEmpty()) return;
  const int n = VerticalScrollBarWidth();
  const int k = n / 4;
  const bool left = Corner == TpulGripCorner::TopLeft || Corner == TpulGripCorner::BottomLeft;
  const bool top = Corner == TpulGripCorner::TopLeft || Corner == TpulGripCorner::TopRight;
  // The corner point uses the rectangle's own edge values (right and bottom are exclusive).
  const int cx = left ? Rect.left() : Rect.left() + Rect.width();
  const int cy = top ? Rect.top() : Rect.top() + Rect.height();
  // Steps that lead from the corner into the rectangle, so one line routine serves all four
  // corners. For the top left at 0,0, line(2) draws 2,0 and 1,1.
  const int hx = left ? 1 : -1, vy = top ? 1 : -1;
  auto line = [&](int d) {
    // From d along the horizontal edge to d along the vertical edge, end point not drawn.
    for (int t = 0; t < d; ++t) Painter.drawPoint(cx + hx * (d - t), cy + vy * t);
  };
  const QPalette pal = QApplication::palette();
  Painter.save();
  Painter.setPen(QPen(pal.color(QPalette::Dark), 1));
  // The grip repeats every four diagonals: two dark, one light, one in the button colour. A scroll
  // bar 17 wide gives k = 4 and diagonals 0 to 15, of which 0 draws nothing.
  for (int i = 0; i < k; ++i) {
    line(4 * i);
    line(4 * i + 1);
  }
  Painter.setPen(QPen(pal.color(QPalette::Light), 1));
  for (int i = 0; i < k; ++i) line(4 * i + 2);
  Painter.setPen(QPen(pal.color(QPalette::Button), 1));
  for (int i = 0; i < k; ++i) line(4 * i + 3);
  Painter.restore();
}

namespace {
// The style is part of the key, so after a style change the icons are fetched from the new style.
std::map<std::pair<const QStyle*, int>, QIcon>& StyleIcons() {
  static std::map<std::pair<const QStyle*, int>, QIcon> Icons;
  return Icons;
}
}  // namespace

QIcon StandardStyleIcon(QStyle::StandardPixmap Pixmap) {
  auto& Icons = StyleIcons();
  // The pictures go with the application, before its platform does.
  if (Icons.empty()) qAddPostRoutine([] { StyleIcons().clear(); });
  QStyle* Style = QApplication::style();
  auto [It, Added] = Icons.try_emplace({Style, static_cast<int>(Pixmap)});
  if (Added) It->second = Style->standardIcon(Pixmap);
  return It->second;
}

QPixmap LoadSystemIconSized(TpulSystemIcon Icon, int Size) {
  QStyle::StandardPixmap sp = QStyle::SP_DesktopIcon;
  switch (Icon) {
  case TpulSystemIcon::Application: sp = QStyle::SP_DesktopIcon; break;
  case TpulSystemIcon::Hand: sp = QStyle::SP_MessageBoxCritical; break;
  case TpulSystemIcon::Question: sp = QStyle::SP_MessageBoxQuestion; break;
  case TpulSystemIcon::Exclamation: sp = QStyle::SP_MessageBoxWarning; break;
  case TpulSystemIcon::Asterisk: sp = QStyle::SP_MessageBoxInformation; break;
  }
  QIcon icon = StandardStyleIcon(sp);
  QPixmap pixmap = icon.pixmap(Size, Size);
  if (pixmap.isNull()) throw EpulError("Системный значок не найден");
  // QIcon does not enlarge a small picture, so the exact size is forced here.
  if (pixmap.size() != QSize(Size, Size)) pixmap = pixmap.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return pixmap;
}
