/*
 * Paints 16 x 16 status badges and hands them out through one shared image list and one shared
 * image combo. The list of combo values sets the order that the rest relies on: a status's
 * position there is both its picture's index and its combo item's image index. List and combo are
 * built on first request and kept through guarded pointers, so a request after their owner has
 * gone builds them anew. The customer mark follows the same pattern with a single picture.
 */
#include "tourism/boxes/vkoOrderBookStatusImages.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

#include "controls/grid/garEditProperties.h"
#include "controls/pulImageList.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkoOrderBookStatusCaptions.h"

// Statuses 9 and 10 have a colour here although the combo list does not hold them.
uint32_t OrderBookStatusMarkColor(const Variant& Status) {
  switch (VarToIntOrZero(Status)) {
  case 1: return 0xFF3C78D8u;
  case 2: case 12: return 0xFFE69138u;
  case 3: case 13: return 0xFFF1C232u;
  case 4: return 0xFF6AA84Fu;
  case 5: return 0xFF999999u;
  case 6: case 16: return 0xFF45818Eu;
  case 7: case 8: case 17: return 0xFF274E13u;
  case 9: case 10: return 0xFF8E7CC3u;
  default: return 0;
  }
}

// Reordering moves the picture indexes too: 12 sits at index 5 and 16 at 11. A status added here
// also needs a colour, or its disc is painted fully transparent, and a glyph, or it gets the
// wallet.
const std::vector<int32_t>& OrderBookStatusComboValues() {
  static const std::vector<int32_t> Values = {1, 2, 3, 4, 5, 12, 13, 6, 7, 8, 17, 16};
  return Values;
}

namespace {

enum class TGlyph { Booked, Invoice, Prepaid, Paid, Annulled, Wallet };

// Of the combo's statuses only 6 and 16 reach the default. 7 and 17 share the half disc with 3,
// and 8 shares the tick with 4; the bar tells them apart.
TGlyph GlyphOf(int32_t Status) {
  switch (Status) {
  case 1: return TGlyph::Booked;
  case 2: case 12: return TGlyph::Invoice;
  case 3: case 7: case 13: case 17: return TGlyph::Prepaid;
  case 4: case 8: return TGlyph::Paid;
  case 5: return TGlyph::Annulled;
  default: return TGlyph::Wallet;
  }
}

// A round badge in the status's colour with a white sign: a bookmark for a booking, a sheet for an
// invoice, a half disc for a prepayment, a tick for a payment, a cross for an annulment, a wallet;
// a closed book gets a bar under its sign, a book with uninvoiced orders a red corner.
QPixmap PaintStatus(int32_t Status) {
  QPixmap P(16, 16);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  G.setPen(Qt::NoPen);
  G.setBrush(QColor::fromRgba(OrderBookStatusMarkColor(Variant(Status))));
  G.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  const QColor White(Qt::white);
  QPen Line(White, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const bool Closed = Status == 7 || Status == 8 || Status == 17;
  // Lifts the sign clear of the bar at y 12.5: the tick's lowest point goes from 11.5 to 10. Only
  // the half disc and the tick apply it, since no closed status has another sign.
  const double Shift = Closed ? -1.5 : 0;
  switch (GlyphOf(Status)) {
  case TGlyph::Booked: {
    QPainterPath Mark;
    Mark.moveTo(5, 3.5);
    Mark.lineTo(11, 3.5);
    Mark.lineTo(11, 12.5);
    Mark.lineTo(8, 10);
    Mark.lineTo(5, 12.5);
    Mark.closeSubpath();
    G.setBrush(White);
    G.drawPath(Mark);
    break;
  }
  case TGlyph::Invoice:
    G.setBrush(White);
    G.drawRect(QRectF(4.5, 3, 7, 10));
    G.setPen(QPen(QColor::fromRgba(OrderBookStatusMarkColor(Variant(Status))), 1));
    for (double Y : {5.5, 8.0, 10.5}) G.drawLine(QPointF(6, Y), QPointF(10, Y));
    break;
  case TGlyph::Prepaid:
    G.setPen(Line);
    G.setBrush(Qt::NoBrush);
    G.drawEllipse(QRectF(4, 4 + Shift, 8, 8));
    G.setPen(Qt::NoPen);
    G.setBrush(White);
    // Qt takes pie angles in sixteenths of a degree, counter-clockwise from three o'clock, so a
    // start of 90 and a span of 180 fill the left half.
    G.drawPie(QRectF(4, 4 + Shift, 8, 8), 90 * 16, 180 * 16);
    break;
  case TGlyph::Paid: {
    G.setPen(QPen(White, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF Tick[] = {QPointF(4, 8.5 + Shift), QPointF(7, 11.5 + Shift), QPointF(12, 5 + Shift)};
    G.drawPolyline(Tick, 3);
    break;
  }
  case TGlyph::Annulled:
    G.setPen(QPen(White, 2, Qt::SolidLine, Qt::RoundCap));
    G.drawLine(QPointF(5, 5), QPointF(11, 11));
    G.drawLine(QPointF(11, 5), QPointF(5, 11));
    break;
  case TGlyph::Wallet:
    G.setBrush(White);
    G.drawRoundedRect(QRectF(3.5, 5, 9, 7), 1.5, 1.5);
    G.setBrush(QColor::fromRgba(OrderBookStatusMarkColor(Variant(Status))));
    G.drawEllipse(QRectF(9, 7.5, 2, 2));
    break;
  }
  if (Closed) {
    G.setPen(QPen(White, 1.6, Qt::SolidLine, Qt::RoundCap));
    G.drawLine(QPointF(4.5, 12.5), QPointF(11.5, 12.5));
  }
  // Among the combo's statuses this means 12, 13, 16 and 17. The corner is painted last so that it
  // lies over the disc's edge.
  if (Status >= 12) {
    G.setPen(QPen(White, 1));
    G.setBrush(QColor(0xD0, 0x20, 0x20));
    G.drawEllipse(QRectF(10, 0.5, 5.5, 5.5));
  }
  return P;
}

struct TStatusImages {
  QPointer<TpulImageList> Images;
  QPointer<TgarImageComboBoxProperties> Combo;
};

TStatusImages& Made() {
  static TStatusImages M;
  return M;
}

}  // namespace

TpulImageList* OrderBookStatusImages() {
  TStatusImages& M = Made();
  if (!M.Images) {
    // Owned by the application object, so that the pictures go with it and a new one makes them again.
    M.Images = new TpulImageList(qApp, 16, 16);
    // The status is captured by value because the painter may run after the loop variable is gone.
    for (int32_t Status : OrderBookStatusComboValues()) M.Images->AddLazy([Status] { return PaintStatus(Status); });
  }
  return M.Images;
}

int OrderBookStatusImageIndex(const Variant& Status) {
  if (VarIsEmptyValue(Status)) return -1;
  const auto& Values = OrderBookStatusComboValues();
  const auto It = std::find(Values.begin(), Values.end(), VarToIntOrZero(Status));
  return It == Values.end() ? -1 : int(It - Values.begin());
}

TgarImageComboBoxProperties* OrderBookStatusImageComboProperties() {
  TStatusImages& M = Made();
  if (!M.Combo) {
    M.Combo = new TgarImageComboBoxProperties(qApp);
    M.Combo->setObjectName(QStringLiteral("erOrderBookStatusImageComboBox"));
    const auto& Values = OrderBookStatusComboValues();
    // The item's image index is its position in the values, which is also the order in which the
    // pictures were added.
    for (size_t I = 0; I < Values.size(); ++I)
      M.Combo->Items().push_back({Variant(Values[I]), GetOrderBookStatusCaption(Values[I]), int(I)});
    M.Combo->SetImages(OrderBookStatusImages());
  }
  return M.Combo;
}

TgarImageComboBoxProperties* OrderBookCustomerImageProperties() {
  static QPointer<TgarImageComboBoxProperties> Combo;
  if (!Combo) {
    // Owned by the application object like the status pictures.
    auto* Images = new TpulImageList(qApp, 16, 16);
    Images->AddLazy([] {
      QPixmap P(16, 16);
      P.fill(Qt::transparent);
      QPainter G(&P);
      G.setRenderHint(QPainter::Antialiasing);
      G.setPen(Qt::NoPen);
      G.setBrush(QColor(0x1E, 0x6F, 0xC8));
      G.drawEllipse(QRectF(5, 1, 6, 6));
      QPainterPath Shoulders;
      Shoulders.moveTo(2, 15.5);
      // The curve peaks at about y 10.6, which leaves a gap below the head, whose lower edge is at
      // y 7.
      Shoulders.cubicTo(2, 9, 14, 9, 14, 15.5);
      Shoulders.closeSubpath();
      G.drawPath(Shoulders);
      return P;
    });
    Combo = new TgarImageComboBoxProperties(qApp);
    Combo->setObjectName(QStringLiteral("erOrderBookCustomerImage"));
    Combo->Items().push_back({Variant(true), "", 0});
    Combo->SetImages(Images);
  }
  return Combo;
}
