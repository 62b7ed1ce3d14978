/*
 * Paints the cells of a board grid and keeps the finished pictures for reuse. A cell painter makes
 * a list of draw items, and DrawList has them draw in list order on a TgarCanvas, which writes
 * plain fills, thin axis lines and repeated captions straight into the image and hands other work
 * to QPainter. Pattern pictures, the pictures stretched from them, the cell buffer and its canvas
 * live in one global object made on first use; clearing or loading pictures drops what was
 * stretched from them and raises a generation number. A list of items can also describe itself as
 * a key of 64-bit words, under which TgarCellImageCache stores the pixels and canvas settings that
 * drawing left. Cell rectangles mostly count their right and bottom inclusively while fills leave
 * them out, so many methods convert by one.
 */
#include "boards/grid/garRBDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// ---- colours ------------------------------------------------------------------------------------

TColor ColorToRGB(TColor Color) {
  // A top byte of 0xFF marks a system colour whose index is the low byte; other values come back
  // unchanged. An index outside the table gives mid grey.
  if ((Color & 0xFF000000u) != 0xFF000000u) return Color;
  switch (Color & 0xFF) {
    case 5: return 0x00FFFFFF;   // window
    case 8: return 0x00000000;   // window text
    case 13: return 0x006A240A;  // highlight
    case 14: return 0x00FFFFFF;  // highlight text
    case 15: return 0x00C8D0D4;  // button face
    case 16: return 0x00808080;  // button shadow
    case 11: return 0x00C8D0D4;  // inactive border
    case 18: return 0x00000000;  // button text
    case 20: return 0x00FFFFFF;  // button highlight
    default: return 0x00808080;
  }
}

// Red sits in the low byte and blue in the third, so 0x006A240A becomes red 10, green 36, blue
// 106.
QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

// Swaps red and blue to get the 0xAARRGGBB order of a 32-bit image pixel: 0x006A240A becomes
// 0x000A246A. The top byte is carried over, which is 0 for a plain colour, so code that needs an
// opaque pixel has to OR in 0xFF000000 itself.
uint32_t ColorToPixel(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return (C & 0xFF00FF00u) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF);
}

// Right and bottom are exclusive here. When nothing is shared, Out is set to zeros as well, so no
// half-computed or inverted rectangle reaches the caller. Out may be the same object as A or B,
// because the new rectangle is built before it is assigned.
bool IntersectRect(TgarRect& Out, const TgarRect& A, const TgarRect& B) {
  Out = {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (Out.IsEmpty()) {
    Out = {};
    return false;
  }
  return true;
}

// Turns fractions of a cell into pixels, counting the width inclusively: for Left 0 and Right 99
// the width is 100, and a span of 0.25 to 0.5 gives 25 to 50. A full span of 0 to 1 therefore ends
// at R.Right + 1, an exclusive edge. Fractions are not clamped, and an inverted rectangle is
// returned as it is.
TgarRect SpanRect(const TgarRect& R, const TgarSpan& Span) {
  if (R.Right < R.Left) return R;
  const double W = R.Right - R.Left + 1;
  TgarRect Out = R;
  Out.Left = R.Left + int32_t(std::lround(W * Span.From));
  Out.Right = R.Left + int32_t(std::lround(W * Span.To));
  return Out;
}

// ---- canvas -------------------------------------------------------------------------------------

TgarCanvas::TgarCanvas(QImage& I) : Image(I), Painter(&I) {}
// The painter stays open on the image for as long as the canvas exists, so the canvas has to go
// before the image is replaced or destroyed.
TgarCanvas::~TgarCanvas() = default;

namespace {
// The rows of an image from its first: one look-up of the bits for a whole rectangle.
struct TPixelRows {
  // Taken through the const accessor because the writable one may detach, that is, copy the pixels
  // elsewhere while a painter is open on them. Row numbers are not checked; callers clip first.
  uchar* Base;
  qsizetype Stride;
  explicit TPixelRows(QImage& I)
      : Base(const_cast<uchar*>(static_cast<const QImage&>(I).constBits())), Stride(I.bytesPerLine()) {}
  // The stride is in bytes and may include padding, so the row is found in bytes and only then
  // read as 32-bit pixels.
  uint32_t* operator[](int Y) const { return reinterpret_cast<uint32_t*>(Base + Stride * Y); }
};
}  // namespace

bool TgarCanvas::DirectPixels() {
  // Opaque solid fills and lines are written straight into the image when the painter would write
  // exactly those pixels: no clip, no transform, plain source-over on a 32-bit image. A cell asks this
  // for every fill and line: the painter is asked once.
  if (ForceQtDrawing) return false;
  // FDirect has three states: negative for not asked yet, 0 for no, 1 for yes. The answer holds
  // until CellCanvas sets it back to -1, so a method that changes the painter's clip or
  // composition has to restore it before returning, as TextRect and DrawFocusRect do.
  if (FDirect < 0) {
    const QImage::Format F = Image.format();
    // An opaque pixel has the same bits in these three formats, which lets the direct writers
    // ignore which of them the image has.
    FDirect = (F == QImage::Format_ARGB32_Premultiplied || F == QImage::Format_ARGB32 || F == QImage::Format_RGB32) &&
              !Painter.hasClipping() && Painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
              Painter.worldTransform().isIdentity() && Painter.opacity() == 1.0;
    if (FDirect) {
      // The address, stride and size are kept for Row and the clipping in FillRect and LineTo, so
      // they hold only while the image keeps its pixel memory.
      FBits = const_cast<uchar*>(static_cast<const QImage&>(Image).constBits());
      FStride = Image.bytesPerLine(), FWidth = Image.width(), FHeight = Image.height();
    }
  }
  return FDirect > 0;
}

// Fills up to, but not including, the right and bottom edges. A clear brush draws nothing, not
// even the background.
void TgarCanvas::FillRect(const TgarRect& R) {
  if (R.IsEmpty() || BrushClear) return;
  if (DirectPixels()) {
    TgarRect C;
    if (!IntersectRect(C, R, TgarRect{0, 0, FWidth, FHeight})) return;
    // ColorToPixel leaves alpha at 0 for plain colours; without the OR the fill would be
    // transparent in the formats that carry alpha.
    const uint32_t Px = ColorToPixel(BrushColor) | 0xFF000000u;
    for (int32_t Y = C.Top; Y < C.Bottom; ++Y) std::fill(Row(Y) + C.Left, Row(Y) + C.Right, Px);
    return;
  }
  Painter.fillRect(R.ToQRect(), ToQColor(BrushColor));
}

// Hands the pen settings to the painter only when they differ from the last ones, since building a
// QPen for each line is costly. Code that sets the painter's pen directly must clear FPenSet, or
// the next line would be drawn with the wrong pen.
void TgarCanvas::ApplyPen() {
  // The colour is resolved before it is packed, so a system colour and the plain colour it stands
  // for share one key. Style and width take the low 16 bits, a byte each.
  const uint64_t Key = (uint64_t(ColorToRGB(PenColor)) << 16) | (uint64_t(PenStyle) << 8) | PenWidth;
  if (FPenSet && Key == FPenKey) return;
  FPenSet = true, FPenKey = Key;
  if (PenStyle == psClear) {
    Painter.setPen(Qt::NoPen);
    return;
  }
  QPen P(ToQColor(PenColor));
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
  P.setWidth(PenWidth <= 1 ? 0 : PenWidth);
  // A flat cap adds nothing past the end points; LineTo works out its end coordinates on that
  // basis.
  P.setCapStyle(Qt::FlatCap);
  switch (PenStyle) {
    case psDash: P.setStyle(Qt::DashLine); break;
    case psDot: P.setStyle(Qt::DotLine); break;
    case psDashDot: P.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: P.setStyle(Qt::DashDotDotLine); break;
    default: P.setStyle(Qt::SolidLine);
  }
  Painter.setPen(P);
}

// Draws from the current position and leaves the end point out, then moves the position to it even
// when nothing was drawn. A chain of calls thus paints each joint once, as the start of the next
// line. A call to the current position draws nothing.
void TgarCanvas::LineTo(int32_t X, int32_t Y) {
  // The signs of the direction, -1, 0 or 1. X - DX is then the last pixel drawn on a horizontal
  // line: from 2 to 6 it covers 2..5, and from 6 back to 2 it covers 3..6.
  const int32_t DX = (X > FX) - (X < FX), DY = (Y > FY) - (Y < FY);
  if ((DX || DY) && PenStyle == psSolid && PenWidth <= 1 && (DX == 0 || DY == 0) && DirectPixels()) {
    // A thin solid line along an axis, its end point left out.
    const uint32_t Px = ColorToPixel(PenColor) | 0xFF000000u;
    const int32_t W = FWidth, H = FHeight;
    if (DY == 0) {
      if (FY >= 0 && FY < H) {
        // A and B are both inclusive here, hence the + 1 in the fill. A line wholly left or right
        // of the image gives A > B and is skipped.
        const int32_t A = std::max(0, std::min(FX, X - DX)), B = std::min(W - 1, std::max(FX, X - DX));
        if (A <= B) std::fill(Row(FY) + A, Row(FY) + B + 1, Px);
      }
    } else if (FX >= 0 && FX < W) {
      const int32_t A = std::max(0, std::min(FY, Y - DY)), B = std::min(H - 1, std::max(FY, Y - DY));
      for (int32_t R = A; R <= B; ++R) Row(R)[FX] = Px;
    }
    FX = X, FY = Y;
    return;
  }
  if ((DX || DY) && PenStyle != psClear) {
    // Reached for styled, wide or slanting lines, and for thin ones when the image may not be
    // written directly.
    ApplyPen();
    // The painter covers [min, max) of a flat-capped line whichever way it runs; the platform's
    // LineTo covers the start and leaves the end out.
    if (DY == 0) Painter.drawLine(std::min(FX, X - DX), FY, std::max(FX, X - DX) + 1, FY);
    else if (DX == 0) Painter.drawLine(FX, std::min(FY, Y - DY), FX, std::max(FY, Y - DY) + 1);
    else Painter.drawLine(FX, FY, X, Y);
  }
  FX = X, FY = Y;
}

// EllipseW and EllipseH are full diameters while Qt takes radii, so 4 becomes a radius of 2. The
// brush is taken off again so that later painter calls do not fill by accident.
void TgarCanvas::RoundRect(const TgarRect& R, int32_t EllipseW, int32_t EllipseH) {
  if (R.IsEmpty()) return;
  ApplyPen();
  if (BrushClear) Painter.setBrush(Qt::NoBrush);
  else Painter.setBrush(ToQColor(BrushColor));
  // Qt's outline lands on the right and bottom coordinates of the rectangle, one past its size;
  // taking 1 off keeps it inside R.
  Painter.drawRoundedRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1), EllipseW / 2.0, EllipseH / 2.0);
  Painter.setBrush(Qt::NoBrush);
}

// Draws the dots by XOR with white, which inverts the colour beneath them, so the frame shows on
// light and dark cells alike. It has to come after the item's other drawing, because it depends on
// the pixels already there.
void TgarCanvas::DrawFocusRect(const TgarRect& R) {
  // Below two pixels the reduced size passed to drawRect would be zero or negative.
  if (R.Width() < 2 || R.Height() < 2) return;
  // Save and restore bring back the pen and the composition mode, so the pen remembered by
  // ApplyPen and the answer kept by DirectPixels remain true.
  Painter.save();
  Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QPen P(Qt::white);
  P.setWidth(0);
  P.setStyle(Qt::DotLine);
  Painter.setPen(P);
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
  Painter.restore();
}

// A font of the canvas with its metrics and the captions drawn in it: cells repeat a few short
// captions, so each is measured and laid out once.
struct TgarCanvas::TFontEntry {
  struct TText {
    // Width is measured when the entry is made, but the static layout waits for the first drawing:
    // a caption that is only measured costs no layout.
    int32_t Width = 0;
    QStaticText Static;
    bool Prepared = false;
    // The text as the painter draws it on a plain background of one pixel value in one pen: the
    // rectangle of pixels it changes (its ink), placed from the text's origin. Captions are few and
    // drawn on cells of a few colours, so copying these pixels replaces most glyph blending.
    struct TInk {
      // Pen, Back and Format together identify an ink. Back is the raw pixel read from the image,
      // so the same colour with another alpha counts as another background.
      uint32_t Pen = 0, Back = 0;
      QImage::Format Format = QImage::Format_Invalid;
      // The offset of the ink from the text's origin; negative when a glyph reaches left of or
      // above it.
      int32_t DX = 0, DY = 0;
      QImage Pixels;  // null: the text changes no pixel
    };
    std::vector<TInk> Inks;
  };
  explicit TFontEntry(const QFont& F) : Font(F), Metrics(F), Height(Metrics.height()), Ascent(Metrics.ascent()) {}
  QFont Font;
  // Height and Ascent are read from Metrics in the initialiser list. Members are initialised in
  // the order they are declared, so Metrics has to stay above them.
  QFontMetrics Metrics;
  int32_t Height, Ascent;
  std::unordered_map<std::string, TText> Texts;
  // The text asked last: a caption is measured and then drawn, and its neighbours often read the same.
  const std::string* LastKey = nullptr;
  TText* Last = nullptr;
  // Finds or makes the entry of a text. The reference is good until a later call clears the map,
  // so a caller should not hold it across another Text call on the same font.
  TText& Text(const std::string& S) {
    if (Last && *LastKey == S) return *Last;
    if (Texts.size() > 4096) Texts.clear();  // captions of cells are few; free text is not kept for ever
    auto [It, New] = Texts.try_emplace(S);
    if (New) It->second.Width = Metrics.horizontalAdvance(QString::fromStdString(S));
    LastKey = &It->first, Last = &It->second;
    return It->second;
  }
};

namespace {
// One table for the whole process, keyed by name, size and style flags. Entries are held by
// pointer, so the address a canvas keeps in FFont stays valid until the table is cleared.
std::map<std::tuple<std::string, int, uint8_t>, std::unique_ptr<TgarCanvas::TFontEntry>>& FontTable() {
  static std::map<std::tuple<std::string, int, uint8_t>, std::unique_ptr<TgarCanvas::TFontEntry>> Fonts;
  return Fonts;
}
}  // namespace

// Compares the settings with those of the last call first, which avoids building a key and
// searching the table for each caption. Callers simply change FontName, FontSize or FontStyle, and
// the next text call picks up the change here.
TgarCanvas::TFontEntry& TgarCanvas::CurrentFont() {
  if (FFont && FFontSize == FontSize && FFontStyle == FontStyle && FFontName == FontName) return *FFont;
  auto Key = std::make_tuple(FontName, FontSize, FontStyle);
  auto& Slot = FontTable()[Key];
  if (!Slot) {
    QFont F = FontName.empty() ? QFont() : QFont(QString::fromStdString(FontName));
    // Qt does not accept a point size of zero or less.
    F.setPointSize(std::max(1, FontSize));
    F.setBold(FontStyle & fsBold);
    F.setItalic(FontStyle & fsItalic);
    F.setUnderline(FontStyle & fsUnderline);
    F.setStrikeOut(FontStyle & fsStrikeOut);
    Slot = std::make_unique<TFontEntry>(F);
  }
  FFont = Slot.get(), FFontName = FontName, FFontSize = FontSize, FFontStyle = FontStyle;
  return *FFont;
}

int32_t TgarCanvas::TextWidth(const std::string& Text) { return CurrentFont().Text(Text).Width; }

// The height belongs to the font, so the text itself is not looked at.
int32_t TgarCanvas::TextHeight(const std::string&) { return CurrentFont().Height; }

namespace {
bool CopyInk(TgarCanvas& C, TgarCanvas::TFontEntry& F, TgarCanvas::TFontEntry::TText& T, const TgarRect& Clip,
             int32_t X, int32_t Y);
}  // namespace

// X and Y are the top left corner of the text. The text is looked up and, on its first drawing,
// laid out; then CopyInk tries to place ready pixels, and the painter draws only when that is not
// possible.
void TgarCanvas::TextRect(const TgarRect& Clip, int32_t X, int32_t Y, const std::string& Text) {
  if (Clip.IsEmpty()) return;
  TFontEntry& F = CurrentFont();
  TFontEntry::TText& T = F.Text(Text);
  if (!T.Prepared) {
    T.Static.setText(QString::fromStdString(Text));
    T.Static.setTextFormat(Qt::PlainText);
    T.Static.setPerformanceHint(QStaticText::AggressiveCaching);
    T.Static.prepare(QTransform(), F.Font);
    T.Prepared = true;
  }
  // Clipped only when the text leaves the clip rectangle.
  const bool Clip_ = X < Clip.Left || Y < Clip.Top || X + T.Width > Clip.Right || Y + F.Height > Clip.Bottom;
  // When the text fits, the whole image is passed as the clip, so glyph parts reaching a little
  // past the measured width are kept, just as the unclipped painter would keep them.
  if (DirectPixels() && CopyInk(*this, F, T, Clip_ ? Clip : TgarRect{0, 0, Image.width(), Image.height()}, X, Y)) return;
  if (Clip_) Painter.setClipRect(Clip.ToQRect());
  if (FPainterFont != &F) Painter.setFont(F.Font), FPainterFont = &F;
  Painter.setPen(ToQColor(FontColor));
  // The painter's pen was changed without ApplyPen, so its remembered key no longer holds.
  FPenSet = false;
  Painter.drawStaticText(X, Y, T.Static);
  // The clip must be off again on leaving: DirectPixels has already answered on the basis that
  // there is none.
  if (Clip_) Painter.setClipping(false);
}

namespace {
// Copies the text's pixels as the painter would write them when it lies on a plain background within
// Clip; false when the painter has to draw it.
bool CopyInk(TgarCanvas& C, TgarCanvas::TFontEntry& F, TgarCanvas::TFontEntry::TText& T, const TgarRect& Clip,
             int32_t X, int32_t Y) {
  QImage& Image = C.Image;
  TgarRect Area;
  // True means that nothing is left to draw, not that pixels were copied.
  if (!IntersectRect(Area, Clip, TgarRect{0, 0, Image.width(), Image.height()})) return true;  // nothing shows
  // The background: the pixel under the middle of the text (inside the area); the ink is copied only
  // where every pixel it covers has that value, so the copy is exactly what the painter would write.
  const int32_t BX = std::clamp(X + T.Width / 2, Area.Left, Area.Right - 1);
  const int32_t BY = std::clamp(Y + F.Height / 2, Area.Top, Area.Bottom - 1);
  const TPixelRows Rows(Image);
  const uint32_t Back = Rows[BY][BX], Pen = ColorToPixel(C.FontColor);
  const QImage::Format Format = Image.format();
  TgarCanvas::TFontEntry::TText::TInk* Ink = nullptr;
  for (auto& I : T.Inks)
    if (I.Pen == Pen && I.Back == Back && I.Format == Format) Ink = &I;
  if (!Ink) {
    // The limit keeps memory bounded when a text appears on many colours, for instance over a
    // gradient; inks already made go on being used.
    if (T.Inks.size() >= 8) return false;  // a text on many backgrounds: drawn as it comes
    const int32_t Pad = F.Height;  // room for glyphs that reach past the advance or the line
    QImage Picture(T.Width + 2 * Pad, F.Height + 2 * Pad, Format);
    Picture.fill(Back);
    {
      // The block closes this painter before the pixels are read. It takes over the canvas's
      // render hints and font so that the glyphs are smoothed as they would be on the cell.
      QPainter P(&Picture);
      P.setRenderHints(C.Painter.renderHints());
      P.setFont(F.Font);
      P.setPen(ToQColor(C.FontColor));
      P.drawStaticText(Pad, Pad, T.Static);
    }
    // The bounds start inverted and shrink to the pixels that differ from the background. R still
    // at -1 afterwards means the text left no mark, as with blanks.
    int32_t L = Picture.width(), R = -1, Top = Picture.height(), Bottom = -1;
    for (int32_t PY = 0; PY < Picture.height(); ++PY) {
      const auto* Line = reinterpret_cast<const uint32_t*>(Picture.constScanLine(PY));
      for (int32_t PX = 0; PX < Picture.width(); ++PX)
        if (Line[PX] != Back) L = std::min(L, PX), R = std::max(R, PX), Top = std::min(Top, PY), Bottom = std::max(Bottom, PY);
    }
    TgarCanvas::TFontEntry::TText::TInk New;
    New.Pen = Pen, New.Back = Back, New.Format = Format;
    if (R >= 0) {
      // Takes the padding off again: with a Pad of 13 and the first changed column at 14, DX is 1.
      New.DX = L - Pad, New.DY = Top - Pad;
      New.Pixels = Picture.copy(L, Top, R - L + 1, Bottom - Top + 1);
    }
    T.Inks.push_back(std::move(New));
    Ink = &T.Inks.back();
  }
  // Remembered as leaving no mark, so the painter need not be asked either.
  if (Ink->Pixels.isNull()) return true;
  TgarRect Dest;
  const TgarRect Whole{X + Ink->DX, Y + Ink->DY, X + Ink->DX + Ink->Pixels.width(), Y + Ink->DY + Ink->Pixels.height()};
  if (!IntersectRect(Dest, Whole, Area)) return true;
  // The whole area is checked before the first pixel is written. Returning false halfway through a
  // copy would leave ink beneath what the painter then draws.
  for (int32_t PY = Dest.Top; PY < Dest.Bottom; ++PY) {
    const uint32_t* Line = Rows[PY];
    for (int32_t PX = Dest.Left; PX < Dest.Right; ++PX)
      if (Line[PX] != Back) return false;  // not a plain background: the painter blends
  }
  for (int32_t PY = Dest.Top; PY < Dest.Bottom; ++PY) {
    // Skips the part of the ink that was clipped off: with the ink starting at column 10 and Dest
    // at 12, copying begins at its third pixel.
    const auto* From = reinterpret_cast<const uint32_t*>(Ink->Pixels.constScanLine(PY - Whole.Top)) + (Dest.Left - Whole.Left);
    std::copy(From, From + (Dest.Right - Dest.Left), Rows[PY] + Dest.Left);
  }
  return true;
}
}  // namespace

// Holds the texts of a single font. Widths and layouts depend on the font, so Draw empties the map
// when the painter comes with another one.
struct TgarTextCache::TImpl {
  struct TEntry {
    QStaticText Static;
    int32_t Width = 0;
  };
  QFont Font;
  bool HasFont = false;
  int32_t Height = 0;
  std::unordered_map<QString, TEntry> Texts;
};

TgarTextCache::TgarTextCache() : F(std::make_unique<TImpl>()) {}
TgarTextCache::~TgarTextCache() = default;

// Draws one line of text in a rectangle, reusing its width and layout from earlier calls. A text
// too wide for the rectangle is shortened with dots instead, and that form is worked out on each
// call, while its full width stays cached.
void TgarTextCache::Draw(QPainter& P, const QRect& R, const QString& Text, int Align) {
  if (Text.isEmpty() || R.width() <= 0) return;
  if (!F->HasFont || !(P.font() == F->Font)) {
    F->Texts.clear();
    F->Font = P.font(), F->HasFont = true;
    F->Height = QFontMetrics(F->Font).height();
  }
  // Emptied before the look-up, so the entry taken below is not lost.
  if (F->Texts.size() > 8192) F->Texts.clear();
  auto [It, New] = F->Texts.try_emplace(Text);
  TImpl::TEntry& E = It->second;
  if (New) {
    E.Width = QFontMetrics(F->Font).horizontalAdvance(Text);
    E.Static.setText(Text);
    E.Static.setTextFormat(Qt::PlainText);
    E.Static.setPerformanceHint(QStaticText::AggressiveCaching);
    E.Static.prepare(QTransform(), F->Font);
  }
  if (E.Width > R.width()) {
    P.drawText(R, Align | Qt::TextSingleLine, P.fontMetrics().elidedText(Text, Qt::ElideRight, R.width()));
    return;
  }
  // Centres when the flag is set and otherwise starts at the left, or at the top for Y. A text 40
  // wide in a rectangle 100 wide starts 30 from the left.
  const int32_t X = (Align & Qt::AlignHCenter) ? R.left() + (R.width() - E.Width) / 2 : R.left();
  const int32_t Y = (Align & Qt::AlignVCenter) ? R.top() + (R.height() - F->Height) / 2 : R.top();
  // The width is known to fit by now, so only a rectangle lower than the line needs a clip.
  // Intersecting keeps a clip the caller has already set.
  const bool Clip = R.height() < F->Height;
  if (Clip) P.save(), P.setClipRect(R, Qt::IntersectClip);
  P.drawStaticText(X, Y, E.Static);
  if (Clip) P.restore();
}

// Smoothing is switched on for this one picture and off afterwards, so later pictures are not
// blurred.
void TgarCanvas::StretchDraw(const TgarRect& Dest, const QImage& Source, const TgarRect& S, bool Smooth) {
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
  Painter.drawImage(Dest.ToQRect(), Source, S.ToQRect());
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void TgarCanvas::Draw(int32_t X, int32_t Y, const QImage& Picture) { Painter.drawImage(X, Y, Picture); }

// ---- global state -------------------------------------------------------------------------------

namespace {
// Everything that depends on the pattern pictures or the cell buffer, kept together so that one
// reset drops it.
struct TDrawingGlobals {
  QImage Patterns[BoardPictureCount];
  QImage Buffer;
  // The nine parts of the source picture split last. DrawNineGrid compares sizes and splits again
  // only when they differ.
  TgarWidthBorder SourceSplit;
  TgarBitmapPatternsList PatternsList;
  // Bars stretched from a pattern picture, by picture and size.
  std::map<std::tuple<const QImage*, int32_t, int32_t>, QImage> Bars;
  // Declared after Buffer because members are destroyed in reverse order: the canvas's painter
  // must close before the image it draws on goes.
  std::unique_ptr<TgarCanvas> Canvas;
  TDrawingGlobals() {
    // Patterns begin as transparent pictures, so a style that points to one can be drawn before
    // any pictures are loaded.
    for (auto& P : Patterns) P = QImage(32, 32, QImage::Format_ARGB32_Premultiplied), P.fill(0);
    Buffer = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  }
};
// Gives access without creating anything, so that initialising and finalising can test whether the
// globals exist.
std::unique_ptr<TDrawingGlobals>& GlobalsPtr() {
  static std::unique_ptr<TDrawingGlobals> G;
  return G;
}
// Creates the globals on first use, so callers need not initialise beforehand.
TDrawingGlobals& Globals() {
  auto& G = GlobalsPtr();
  if (!G) InitializeBoardDrawing();
  return *G;
}
std::atomic<uint64_t>& Generation() {
  static std::atomic<uint64_t> G{1};
  return G;
}
}  // namespace

// Rises when the pictures are created, cleared, loaded or dropped. A value remembered earlier that
// now differs means pictures may have changed. The relaxed read gives no ordering with the picture
// contents themselves.
uint64_t BoardDrawingGeneration() { return Generation().load(std::memory_order_relaxed); }

TgarDrawStyle DefaultDrawStyle, SelectedDrawStyle, DisabledDrawStyle, RestDayDrawStyle, SelectionFrameDrawStyle,
    ErrorDrawStyle;

// Does nothing when the globals exist already. The draw styles point to pictures inside the
// globals, so they are set together with them; Patterns[7] is the picture that PatternBitmap calls
// number 8.
void InitializeBoardDrawing() {
  auto& G = GlobalsPtr();
  if (G) return;
  G = std::make_unique<TDrawingGlobals>();
  ++Generation();
  DefaultDrawStyle = {clWindow, clBtnShadow, psSolid, 0, 0x00000000, 0, &G->Patterns[7]};
  SelectedDrawStyle = {0x006A240A, 0x00000000, psSolid, 0, 0x00FEFFFF, 0, &G->Patterns[1]};
  DisabledDrawStyle = {0x00C0C0C0, 0x00808080, psSolid, 0, 0x00808080, 0, &G->Patterns[2]};
  RestDayDrawStyle = {0x00000080, 0x00000000, psSolid, 0, 0x00000080, 0, nullptr};
  SelectionFrameDrawStyle = {0x00FFFFFF, clHighlight, psSolid, 2, 0x00000000, 0, nullptr};
  ErrorDrawStyle = {0x000000FF, 0x00000000, psSolid, 0, 0x00000000, 0, &G->Patterns[6]};
}

// The order matters: the cell canvas has a painter open on the buffer and remembers a font entry,
// so it goes before the font table and the globals. Asking for the globals afterwards builds them
// anew.
void FinalizeBoardDrawing() {
  ++Generation();
  if (GlobalsPtr()) GlobalsPtr()->Canvas.reset();
  FontTable().clear();
  GlobalsPtr().reset();
}

// Pictures are numbered from 1, and a number outside the range takes the nearest one, so 0 gives
// the first.
QImage& PatternBitmap(int N) { return Globals().Patterns[std::clamp(N, 1, BoardPictureCount) - 1]; }
QImage& CellBuffer() { return Globals().Buffer; }

// Fills the pictures in place, so pointers to them held by styles stay valid. Variants and bars
// were made from the old contents and are dropped with them.
void ClearBoardPatternBitmaps() {
  TDrawingGlobals& G = Globals();
  ++Generation();
  for (QImage& P : G.Patterns) P.fill(0);
  G.PatternsList.Clear();
  G.Bars.clear();
}

// Draws the nine 32 by 32 pictures on the first call and returns the same list from then on.
const std::vector<QImage>& ReservationBoardImages() {
  static const std::vector<QImage> Images = [] {
    static const QRgb Colours[] = {qRgb(128, 128, 128), qRgb(10, 36, 106), qRgb(192, 192, 192),
                                   qRgb(255, 0, 0),     qRgb(0, 160, 0),   qRgb(255, 140, 0),
                                   qRgb(240, 200, 0),   qRgb(255, 0, 0),   qRgb(205, 220, 240)};
    std::vector<QImage> Out;
    for (QRgb Colour : Colours) {
      QImage P(32, 32, QImage::Format_ARGB32_Premultiplied);
      P.fill(0);
      const QColor Base = QColor::fromRgb(Colour);
      QPainter Painter(&P);
      Painter.setRenderHint(QPainter::Antialiasing);
      QLinearGradient Shade(0, 0, 0, 31);
      // Light enough for the captions' dark texts to read on them.
      Shade.setColorAt(0, Base.lighter(185));
      Shade.setColorAt(0.45, Base.lighter(150));
      Shade.setColorAt(1, Base.lighter(125));
      Painter.setBrush(Shade);
      Painter.setPen(QPen(Base, 1));
      // The half-pixel offset puts the one-pixel outline on pixel centres, from 0.5 to 31.5, so
      // the straight sides stay sharp under antialiasing.
      Painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 3, 3);
      // The painter has to let go of the picture before it is moved into the list.
      Painter.end();
      Out.push_back(std::move(P));
    }
    return Out;
  }();
  return Images;
}

// With too few images it returns false and changes nothing. A copy whose image or picture number
// is out of range is skipped while the others are still made. Image numbers count from 0, picture
// numbers from 1.
bool LoadBoardPictures(const std::vector<QImage>& Images, std::span<const TgarBoardPictureCopy> Copies, size_t MinImages) {
  if (Images.size() < MinImages) return false;
  // The globals are fetched before the generation is raised because fetching may create them,
  // which raises it too.
  TDrawingGlobals& G = Globals();
  ++Generation();
  for (const TgarBoardPictureCopy& C : Copies)
    if (C.Image >= 0 && size_t(C.Image) < Images.size() && C.Picture >= 1 && C.Picture <= BoardPictureCount)
      G.Patterns[C.Picture - 1] = Images[size_t(C.Image)].convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The variants and bars were stretched from the pictures as they were.
  G.PatternsList.Clear();
  G.Bars.clear();
  return true;
}

void LoadBoardPatternBitmaps() {
  // Pairs of image and picture number: image 0 becomes picture 1, and image 6 becomes picture 6.
  // Image 5 is not copied.
  static constexpr TgarBoardPictureCopy Copies[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 6}, {7, 7}, {8, 8}};
  LoadBoardPictures(ReservationBoardImages(), Copies, 8);
}

// Gives out the one shared canvas with its settings put back to the defaults. The pixels are left
// from the previous cell, so the caller has to cover or clear them. A call with another size
// replaces the canvas, and the earlier reference ends with it.
TgarCanvas& CellCanvas(int W, int H) {
  TDrawingGlobals& G = Globals();
  if (!G.Canvas || G.Buffer.width() != W || G.Buffer.height() != H) {
    // The old painter must close before the buffer beneath it is replaced.
    G.Canvas.reset();
    if (G.Buffer.width() != W || G.Buffer.height() != H) G.Buffer = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    G.Canvas = std::make_unique<TgarCanvas>(G.Buffer);
  }
  TgarCanvas& C = *G.Canvas;
  // Makes DirectPixels ask the painter again for each new cell.
  C.FDirect = -1;
  C.BrushColor = 0x00FFFFFF, C.BrushClear = false, C.PenColor = 0, C.PenStyle = psSolid, C.PenWidth = 1;
  C.FontColor = 0, C.FontStyle = 0, C.FontSize = 8, C.FontName.clear();
  return C;
}
TgarBitmapPatternsList& BitmapPatternsList() { return Globals().PatternsList; }

// ---- pixel operations ---------------------------------------------------------------------------

namespace {
// The buffer's rectangle is (0, 0, Width - 1, Height - 1); the operations write up to, not
// including, the right and bottom of the clipped rectangle.
bool ClipToImage(const QImage& I, const TgarRect& R, TgarRect& Out) {
  // With an image 100 pixels wide the limit is 99 and exclusive, so columns 0 to 98 can be
  // written.
  return IntersectRect(Out, R, TgarRect{0, 0, I.width() - 1, I.height() - 1});
}

// Mixes the four bytes of P and C separately, alpha included, with A as the weight of C out of
// 255. The shift divides by 256, so results come out slightly low: 255 mixed with 255 gives 254. A
// plain colour from ColorToPixel has alpha 0, so an alpha of 255 falls to 174 at A = 80.
inline uint32_t BlendPixel(uint32_t P, uint32_t C, uint32_t A) {
  uint32_t Out = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const uint32_t Pb = (P >> Shift) & 0xFF, Cb = (C >> Shift) & 0xFF;
    Out |= (((Pb * (255 - A) + Cb * A) >> 8) & 0xFF) << Shift;
  }
  return Out;
}

// The painter may hold drawing back: pixels are touched only after it has drawn everything.
uint32_t* Line(QImage& I, int Y) {
  return reinterpret_cast<uint32_t*>(const_cast<uchar*>(static_cast<const QImage&>(I).constScanLine(Y)));
}
}  // namespace

// Writes to the image directly, so it uses neither the brush nor the pen and leaves the canvas's
// settings alone.
void BlendRect(TgarCanvas& Canvas, const TgarRect& R, TColor Color, uint8_t Alpha) {
  TgarRect C;
  if (!ClipToImage(Canvas.Image, R, C)) return;
  const uint32_t Px = ColorToPixel(Color);
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
    uint32_t* L = Line(Canvas.Image, Y);
    for (int32_t X = C.Left; X < C.Right; ++X) L[X] = BlendPixel(L[X], Px, Alpha);
  }
}

// Tints one pixel in four on every second row, with neighbouring dotted rows shifted by two
// pixels. For a Top of 0, row 0 starts at Left + 2, row 2 at Left and row 4 at Left + 2 again.
void DotBlendRect(TgarCanvas& Canvas, const TgarRect& R, TColor Color) {
  TgarRect C;
  if (!ClipToImage(Canvas.Image, R, C)) return;
  const uint32_t Px = ColorToPixel(Color);
  // The rows Top, Top+2, ... of the rectangle as given, only those inside the image.
  for (int32_t Y = R.Top; Y < C.Bottom; Y += 2) {
    if (Y < C.Top) continue;
    uint32_t* L = Line(Canvas.Image, Y);
    // Counted from the rectangle as given, not from the clipped one, so the dots keep their places
    // when its left part is cut off.
    const int32_t Start = ((Y / 2) % 2 == 0) ? R.Left + 2 : R.Left;
    for (int32_t X = Start; X < C.Right; X += 4)
      if (X >= C.Left) L[X] = BlendPixel(L[X], Px, 80);
  }
}

// Both variants work on the colour's own three bytes (a system colour's index too).
TColor LighterColor(TColor Color) {
  const TColor C = Color & 0x00FFFFFF;
  TColor Out = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const uint32_t B = (C >> Shift) & 0xFF;
    Out |= std::min<uint32_t>(255, ((B + 63) * 176) / 128) << Shift;
  }
  return Out;
}

// Halves each byte, rounding down, so 255 becomes 127.
TColor DarkerColor(TColor Color) {
  const TColor C = Color & 0x00FFFFFF;
  TColor Out = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) Out |= (((C >> Shift) & 0xFF) / 2) << Shift;
  return Out;
}

// Draws a light top and left and a dark bottom and right, one pixel inside R. The five calls
// depend on LineTo leaving out its end point and continuing from it: the bottom left corner is
// thus painted dark, and the top right one keeps the light colour it got as the first start.
void DrawRaisedBorder(TgarCanvas& Canvas, const TgarRect& R, TColor Color) {
  TgarCanvasState Keep(Canvas);
  const int32_t L = R.Left + 1, T = R.Top + 1, Rt = R.Right - 1, B = R.Bottom - 1;
  Canvas.PenColor = LighterColor(Color);
  Canvas.MoveTo(Rt, T);
  Canvas.LineTo(L, T);
  Canvas.LineTo(L, B - 1);
  Canvas.PenColor = DarkerColor(Color);
  Canvas.LineTo(Rt, B - 1);
  Canvas.LineTo(Rt, T);
}

// The right line lies on column R.Right itself, the bottom line on row R.Bottom - 1: for {0, 0,
// 20, 10} these are column 20 and row 9. The outline flag replaces the four single sides, which
// are otherwise drawn independently.
void DrawBorderLines(TgarCanvas& Canvas, const TgarRect& R, uint8_t Flags) {
  if (Flags & bfOutline) {
    Canvas.MoveTo(R.Left, R.Top);
    Canvas.LineTo(R.Right, R.Top);
    Canvas.LineTo(R.Right, R.Bottom - 1);
    Canvas.LineTo(R.Left, R.Bottom - 1);
    Canvas.LineTo(R.Left, R.Top);
    return;
  }
  if (Flags & bfLeft) Canvas.MoveTo(R.Left, R.Top), Canvas.LineTo(R.Left, R.Bottom);
  if (Flags & bfTop) Canvas.MoveTo(R.Left, R.Top), Canvas.LineTo(R.Right, R.Top);
  if (Flags & bfRight) Canvas.MoveTo(R.Right, R.Top), Canvas.LineTo(R.Right, R.Bottom);
  if (Flags & bfBottom) Canvas.MoveTo(R.Left, R.Bottom - 1), Canvas.LineTo(R.Right, R.Bottom - 1);
}

// Cuts a rectangle with inclusive edges into nine parts, stored row by row, with corners of 4 by 4
// pixels. For 0..31 the columns are 0..3, 4..27 and 28..31. Below nine pixels the middle comes out
// inverted, which DrawNineGrid skips.
void TgarWidthBorder::Split(const TgarRect& R) {
  Last = R;
  const int32_t Rows[3][2] = {{R.Top, R.Top + 3}, {R.Top + 4, R.Bottom - 4}, {R.Bottom - 3, R.Bottom}};
  const int32_t Cols[3][2] = {{R.Left, R.Left + 3}, {R.Left + 4, R.Right - 4}, {R.Right - 3, R.Right}};
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) Parts[Y * 3 + X] = {Cols[X][0], Rows[Y][0], Cols[X][1], Rows[Y][1]};
}

// Stretches a picture so that its corners keep their size: each of the nine source parts is drawn
// into the matching part of Dest, whose right and bottom are inclusive. A missing or null source
// draws nothing.
void DrawNineGrid(const QImage* Source, TgarCanvas& Canvas, const TgarRect& Dest, bool Halftone) {
  if (!Source || Source->isNull()) return;
  TgarWidthBorder& S = Globals().SourceSplit;
  const TgarRect SR{0, 0, Source->width() - 1, Source->height() - 1};
  // A right edge of 0 in the last part is taken as a sign that no split has been made yet.
  if (!(S.Last == SR) || S.Parts[8].Right == 0) S.Split(SR);
  TgarWidthBorder D;
  D.Split(Dest);
  for (int I = 0; I < 9; ++I) {
    const TgarRect& A = S.Parts[I];
    const TgarRect& B = D.Parts[I];
    // Sizes are counted inclusively.
    if (A.Right < A.Left || A.Bottom < A.Top || B.Right < B.Left || B.Bottom < B.Top) continue;
    // The parts are inclusive and StretchDraw takes exclusive edges, hence the + 1 on both
    // rectangles.
    Canvas.StretchDraw({B.Left, B.Top, B.Right + 1, B.Bottom + 1}, *Source, {A.Left, A.Top, A.Right + 1, A.Bottom + 1},
                       Halftone);
  }
}

// ---- draw items ---------------------------------------------------------------------------------

void TgarFillCell::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  // Skips spans that are inverted or lie wholly outside the cell. Written as a negated condition,
  // it also turns away fractions that are not numbers, since comparisons with those are false.
  if (!(Span.From <= Span.To && Span.To > 0 && Span.From < 1)) return;
  TgarCanvasState Keep(Canvas);
  Canvas.BrushColor = Style.BrushColor;
  Canvas.BrushClear = false;
  Canvas.PenColor = Style.PenColor;
  const TgarRect R = SpanRect(CellRect, Span);
  Canvas.FillRect(R);
  DrawBorderLines(Canvas, R, BorderFlags);
}

// Draws a frame that may run over several cells, leaving out the sides that belong to a neighbour.
// Unless UseBounds is set, Bounds is first worked out from the span.
void TgarRectDrawItem::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Style.PenColor;
  Canvas.PenStyle = FramePenStyle;
  Canvas.PenWidth = Style.PenWidth;
  if (!UseBounds) Bounds = SpanRect(CellRect, Span);
  TgarRect F = Bounds;
  // Undoes the shrinking made by DrawList, so the frame keeps the full cell height: with an inset
  // of 3, DrawList moves the top down by 1 and the bottom up by 2, and these lines move them back.
  F.Top -= Inset / 2;
  F.Bottom += Inset - Inset / 2;
  Canvas.MoveTo(F.Left, F.Top);
  Canvas.LineTo(F.Right - 1, F.Top);
  // When the frame goes on beyond this cell, the pen only jumps to the bottom and no right side is
  // drawn. With a cell ending at 99 and a frame at 150, 99 < 149 leaves the side to a later cell.
  if (CellRect.Right < F.Right - 1) Canvas.MoveTo(F.Right - 1, F.Bottom - 1);
  else Canvas.LineTo(F.Right - 1, F.Bottom - 1);
  Canvas.LineTo(F.Left, F.Bottom - 1);
  // The left side is drawn only when the frame starts in this cell rather than in an earlier one.
  if (F.Left >= CellRect.Left) Canvas.LineTo(F.Left, F.Top);
}

// Draws a band with a wavy inner edge along one side of the cell, one horizontal line per row. The
// colour comes from the style's brush, although it is the pen that draws.
void TgarScrabDrawItem::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Style.BrushColor;
  Canvas.PenStyle = psSolid;
  Canvas.PenWidth = 1;
  const int32_t BL = AtRight ? CellRect.Right - 5 : CellRect.Left;
  const int32_t BR = AtRight ? CellRect.Right : CellRect.Left + 5;
  const int32_t H = CellRect.Bottom - CellRect.Top + 1;
  for (int32_t I = 0; I < H; ++I) {
    const int32_t Y = CellRect.Top + I;
    // One full wave over the cell's height, from -2 to 2 pixels: with 20 rows the shift is 2 at
    // row 5 and -2 at row 15, so the band is 3 to 7 pixels wide.
    const int32_t D = int32_t(std::lround(2 * std::sin(2 * M_PI * I / H)));
    if (AtRight) Canvas.MoveTo(BL - D, Y), Canvas.LineTo(BR, Y);
    else Canvas.MoveTo(BL, Y), Canvas.LineTo(BR + D, Y);
  }
}

// Tints part of the cell without hiding what is already drawn there, so it has to come after the
// items it covers. An Alpha of 0 does not mean invisible: it selects the dotted tint.
void TgarFillCellBlending::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  TgarSpan S = Span;
  if (SpanFromBounds) {
    const double W = CellRect.Right - CellRect.Left + 1;
    // A start left of the cell gives a negative fraction. For a cell of 0..99 and bounds of
    // -20..49 the span is -0.2 to 0.49.
    S.From = (Bounds.Left - CellRect.Left) / W;
    S.To = (Bounds.Right - CellRect.Left) / W;
  }
  if (!(S.To > 0 && S.From < 1)) return;
  // Only the tinted area is cut to the cell. S keeps its true ends, from which the border code
  // below tells whether the left or right side falls in this cell.
  const TgarRect R = SpanRect(CellRect, {std::max(0.0, S.From), std::min(1.0, S.To)});
  if (Alpha != 0) BlendRect(Canvas, R, Style.BrushColor, Alpha);
  else DotBlendRect(Canvas, R, Style.BrushColor);
  if (BorderFlags == 0) return;
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Style.PenColor;
  Canvas.PenWidth = Style.PenWidth;
  Canvas.PenStyle = Style.PenStyle;
  if ((BorderFlags & bfLeft) && S.From >= 0) Canvas.MoveTo(R.Left, R.Top), Canvas.LineTo(R.Left, R.Bottom);
  if ((BorderFlags & bfRight) && S.To <= 1) Canvas.MoveTo(R.Right - 1, R.Top), Canvas.LineTo(R.Right - 1, R.Bottom);
  if (BorderFlags & bfTop) Canvas.MoveTo(R.Left, R.Top), Canvas.LineTo(R.Right - 1, R.Top);
  if (BorderFlags & bfBottom) Canvas.MoveTo(R.Left, R.Bottom - 2), Canvas.LineTo(R.Right - 1, R.Bottom - 2);
}

void TgarDrawVertLine::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Style.PenColor;
  Canvas.PenStyle = LinePenStyle;
  Canvas.PenWidth = Style.PenWidth;
  // The fraction is cut off, not rounded, and here the width is counted without the extra one: for
  // 0..99 a position of 0.5 gives column 49, and 1 gives column 99.
  const int32_t X = CellRect.Left + int32_t(std::trunc((CellRect.Right - CellRect.Left) * Position));
  Canvas.MoveTo(X, CellRect.Top);
  Canvas.LineTo(X, CellRect.Bottom);
}

// Height comes from the cell and the horizontal extent from Bounds, which may reach past the cell.
// The focus frame is drawn last because it inverts what lies beneath it.
void TgarCaptionRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  Bounds.Top = CellRect.Top;
  Bounds.Bottom = CellRect.Bottom;
  {
    TgarCanvasState Keep(Canvas);
    Canvas.BrushColor = Style.BrushColor;
    Canvas.BrushClear = false;
    Canvas.PenColor = Style.PenColor;
    Canvas.PenStyle = psSolid;
    Canvas.PenWidth = 1;
    Canvas.FillRect(Bounds);
    DrawBorderLines(Canvas, Bounds, BorderFlags);
  }
  DrawCaption(Canvas, CellRect, Bounds);
  if (Focused) Canvas.DrawFocusRect({Bounds.Left + 1, Bounds.Top + 1, Bounds.Right, Bounds.Bottom - 1});
}

// Chooses a font size that suits the width, then leaves the placing to DrawCaptionText. The text
// is cut at ClipRect but centred in TextBounds, so a caption on an item spanning several cells is
// centred over the whole item and each cell shows its share.
void TgarCaptionRect::DrawCaption(TgarCanvas& Canvas, const TgarRect& ClipRect, const TgarRect& TextBounds) {
  if (Caption.empty()) return;
  TgarCanvasState Keep(Canvas);
  Canvas.FontColor = Style.FontColor;
  const int32_t W = TextBounds.Right - TextBounds.Left;
  // Four tenths of the width, held between 5 and 8: a width of 15 gives 6, 30 gives 8 and 8 gives
  // 5.
  int32_t S = int32_t(std::lround(0.4 * W));
  if (S > 8) S = 8;
  if (S <= 4) S = 5;
  // The caption is measured once in the font it is drawn in (most cells keep the canvas's font); the
  // font is put back only when a smaller one had to be taken.
  int32_t TW = Canvas.TextWidth(Caption);
  // The canvas's own font stays when the text fits and either the size already matches or the item
  // is wide enough for the full 8. Otherwise the small font shrinks from S until the text fits; at
  // 5 it is drawn even if too wide, and the clip cuts it.
  if (!((S == Canvas.FontSize || S == 8) && TW <= W)) {
    const std::string SavedName = Canvas.FontName;
    const int SavedSize = Canvas.FontSize;
    Canvas.FontSize = S;
    Canvas.FontName = "Small Fonts";
    while ((TW = Canvas.TextWidth(Caption)) > W && Canvas.FontSize > 5) --Canvas.FontSize;
    DrawCaptionText(Canvas, ClipRect, TextBounds, TW);
    Canvas.FontName = SavedName;
    Canvas.FontSize = SavedSize;
    return;
  }
  DrawCaptionText(Canvas, ClipRect, TextBounds, TW);
}

// TW must have been measured in the font now set on the canvas. With a width of 20 and a text of
// 11 the text starts 5 from the left; a text wider than the bounds gets a negative offset and
// sticks out on both sides.
void TgarCaptionRect::DrawCaptionText(TgarCanvas& Canvas, const TgarRect& ClipRect, const TgarRect& TextBounds, int32_t TW) {
  const int32_t TH = Canvas.TextHeight(Caption);
  const int32_t X = TextBounds.Left + (TextBounds.Right - TextBounds.Left - TW + 1) / 2;
  const int32_t Y = TextBounds.Top + (TextBounds.Bottom - TextBounds.Top - TH + 1) / 2;
  Canvas.TextRect(ClipRect, X, Y, Caption);
}

void TgarNonFlatBorderCaptionRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  // The focus flag is put aside so that the base draws no focus frame: the raised border would be
  // painted over it. The frame drawn at the end lies one pixel further in.
  const bool WasFocused = Focused;
  Focused = false;
  TgarCaptionRect::Draw(Canvas, CellRect);
  Focused = WasFocused;
  DrawRaisedBorder(Canvas, Bounds, Style.BrushColor);
  if (Focused) Canvas.DrawFocusRect({Bounds.Left + 2, Bounds.Top + 2, Bounds.Right - 1, Bounds.Bottom - 2});
}

void TgarCaptionRoundRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  Bounds.Top = CellRect.Top;
  Bounds.Bottom = CellRect.Bottom;
  {
    TgarCanvasState Keep(Canvas);
    Canvas.BrushColor = Style.BrushColor;
    Canvas.BrushClear = false;
    Canvas.PenColor = Style.PenColor;
    Canvas.PenStyle = psSolid;
    Canvas.PenWidth = 1;
    Canvas.RoundRect(Bounds, 4, 4);
    if (Focused) {
      Canvas.PenColor = 0x00FFFFFF;
      // A clear brush leaves the inside of the second frame as the first call filled it.
      Canvas.BrushClear = true;
      Canvas.RoundRect({Bounds.Left + 1, Bounds.Top + 1, Bounds.Right - 1, Bounds.Bottom - 1}, 5, 5);
    }
  }
  DrawCaption(Canvas, CellRect, Bounds);
}

// Takes up only a part of the cell's height: for a cell of 0..39 and heights of 0.25 to 0.75,
// Bounds runs from 10 to 30. The fill is cut to the cell, while the caption is centred in the
// uncut Bounds. An Alpha of 0 gives a solid fill here.
void TgarHVCaptionRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  const double H = CellRect.Bottom - CellRect.Top + 1;
  Bounds.Top = CellRect.Top + int32_t(std::lround(H * Heights.From));
  Bounds.Bottom = CellRect.Top + int32_t(std::lround(H * Heights.To));
  TgarRect R;
  if (!IntersectRect(R, Bounds, CellRect)) return;
  if (Alpha != 0) BlendRect(Canvas, R, Style.BrushColor, Alpha);
  else {
    TgarCanvasState Keep(Canvas);
    Canvas.BrushColor = Style.BrushColor;
    Canvas.BrushClear = false;
    Canvas.FillRect(R);
  }
  {
    TgarCanvasState Keep(Canvas);
    Canvas.PenColor = Style.PenColor;
    Canvas.PenStyle = FramePenStyle;
    Canvas.PenWidth = Style.PenWidth;
    const int32_t B = Bounds.Bottom - 1;
    Canvas.MoveTo(R.Left, R.Top);
    Canvas.LineTo(R.Right - 1, R.Top);
    Canvas.LineTo(R.Right - 1, B - 1);
    Canvas.LineTo(R.Left, B - 1);
    Canvas.LineTo(R.Left, R.Top);
  }
  DrawCaption(Canvas, CellRect, Bounds);
  if (Focused) Canvas.DrawFocusRect({Bounds.Left + 1, Bounds.Top + 1, Bounds.Right, Bounds.Bottom - 1});
}

// Draws a bar from a pattern picture, with the stretched result kept in the globals by picture
// address and size. The address says nothing about a change of contents, so code that changes the
// pictures has to empty Bars, as the loading and clearing functions do.
void TgarSizeblePictureRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  Bounds.Top = CellRect.Top;
  Bounds.Bottom = CellRect.Bottom - 1;
  if (Style.Bitmap) {
    // Boards draw thousands of bars of a few sizes: each size is stretched once.
    const int32_t W = Bounds.Right - Bounds.Left + 1, H = Bounds.Bottom - Bounds.Top + 1;
    auto& Bars = Globals().Bars;
    if (Bars.size() > 4096) Bars.clear();
    auto [It, Made] = Bars.try_emplace({Style.Bitmap, W, H});
    // A size of zero or less leaves a null picture in the map, which the check before drawing
    // skips.
    if (Made && W > 0 && H > 0) {
      It->second = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
      It->second.fill(0);
      TgarCanvas Bar(It->second);
      // GetPattern first picks the prepared variant nearest in size, so the nine parts need less
      // stretching.
      DrawNineGrid(BitmapPatternsList().GetPattern(Style.Bitmap, {0, 0, W - 1, H - 1}), Bar, {0, 0, W - 1, H - 1}, false);
    }
    if (!It->second.isNull()) Canvas.Draw(Bounds.Left, Bounds.Top, It->second);
  }
  DrawCaption(Canvas, CellRect, Bounds);
  if (Focused) Canvas.DrawFocusRect({Bounds.Left + 1, Bounds.Top + 1, Bounds.Right, Bounds.Bottom - 1});
}

// The picture is drawn unscaled from the cell's top left corner, and the caption is centred in the
// cell, not in Bounds.
void TgarPictureCellRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  if (Graphic) Canvas.Draw(CellRect.Left, CellRect.Top, *Graphic);
  DrawCaption(Canvas, CellRect, CellRect);
  if (Focused) Canvas.DrawFocusRect({CellRect.Left + 1, CellRect.Top + 1, CellRect.Right, CellRect.Bottom - 1});
}

// ---- gradients ----------------------------------------------------------------------------------

double BuiltInGradWeight(double Pos, double Param, void*) { return std::fabs(std::pow(std::fabs(2 * Pos - 1), Param)); }

// Without a function of its own a shape gets exponent 1, which makes the built-in weight a
// straight ramp.
TgarColorArray::TgarColorArray(const TgarGradShape& S) : Shape(S) {
  if (!Shape.Func) Shape.Param = S.Func ? S.Param : 1;
}

// A negative count is taken as 0, which leaves an empty ramp.
void TgarColorArray::SetCount(int32_t Count) {
  if (Count == FCount) return;
  FCount = std::max(0, Count);
  FData.assign(size_t(FCount), 0);
  Recalculate();
}

void TgarColorArray::SetParams(int32_t Count, TColor Color1, TColor Color2, double From, double To,
                               const TgarGradShape& S) {
  // Neighbouring items often ask for the same ramp, so it is kept while nothing changed. The
  // fractions are compared exactly; the slightest difference recalculates.
  if (Count == FCount && Color1 == FColor1 && Color2 == FColor2 && From == FFrom && To == FTo &&
      S.Func == Shape.Func && S.Param == Shape.Param && S.Data == Shape.Data)
    return;
  FColor1 = Color1, FColor2 = Color2, FFrom = From, FTo = To, Shape = S;
  if (Count != FCount) FCount = std::max(0, Count), FData.assign(size_t(FCount), 0);
  Recalculate();
}

void TgarColorArray::Recalculate() {
  if (FCount <= 0) return;
  // The last entry falls exactly on FTo; a single entry is handled apart because it would divide
  // by zero.
  const double X = FCount == 1 ? FTo - FFrom : (FTo - FFrom) / (FCount - 1);
  const double C1 = FColor1 & 0xFF, C2 = FColor2 & 0xFF;
  for (int32_t I = 0; I < FCount; ++I) {
    // The built-in weight is |2 * Pos - 1| raised to Param: 1 at both ends and 0 in the middle.
    // With Param 1, position 0.25 weighs 0.5, and a ramp from 255 to 0 has 128 there.
    const double Weight = Shape.Func ? Shape.Func(FFrom + I * X, Shape.Param, Shape.Data)
                                     : BuiltInGradWeight(FFrom + I * X, Shape.Param, nullptr);
    // The clamp is needed because a position outside 0..1, or a shape's own function, can give a
    // weight above 1. The ramp is grey: only the low byte of both colours counts and is repeated
    // in the three channels.
    const auto V = uint32_t(std::clamp<long>(std::lround(Weight * (C2 - C1) + C1), 0, 255));
    FData[size_t(I)] = V | (V << 8) | (V << 16);
  }
}

TColor TgarColorArray::GetColor(int32_t Index) const {
  if (Index < 0 || Index >= FCount) return clNoColor;
  return FData[size_t(Index)];
}

// Makes the exponent grow with the size, so the fade at the edges spans about the same number of
// pixels however large the item is. A width of 100 gives 30 with a pen width of 0 or 1, and 10
// with 3. A shape with its own function keeps its parameter.
void TgarGradCaptionRect::Prepare() {
  const double W = Style.PenWidth == 0 ? 1 : Style.PenWidth;
  if (!HorzShape.Func) HorzShape.Param = (Bounds.Right - Bounds.Left) * 0.3 / W;
  if (!VertShape.Func) VertShape.Param = (Bounds.Bottom - Bounds.Top) * 0.3 / W;
}

// Mixes the brush colour in the middle with the pen colour towards the edges, one ramp across and
// one down. Positions are measured from Bounds, not from the clipped part, so an item spread over
// several cells continues smoothly from one to the next.
void TgarGradCaptionRect::RenderGradient(QImage& Target, const TgarRect& R) {
  TgarRect C;
  if (!IntersectRect(C, R, {0, 0, Target.width(), Target.height()})) return;
  const double BW = Bounds.Right - Bounds.Left + 1, BH = Bounds.Bottom - Bounds.Top + 1;
  // The ramps count the clipped rectangle's columns and rows inclusively.
  HorzColors.SetParams(C.Right - C.Left + 1, 0x00FFFFFF, 0, (R.Left - Bounds.Left + 1) / BW,
                       (R.Right - Bounds.Left + 1) / BW, HorzShape);
  VertColors.SetParams(C.Bottom - C.Top + 1, 0x00FFFFFF, 0, (R.Top - Bounds.Top + 1) / BH,
                       (R.Bottom - Bounds.Top + 1) / BH, VertShape);
  const uint32_t B = ColorToPixel(Style.BrushColor), P = ColorToPixel(Style.PenColor);
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
    uint32_t* L = Line(Target, Y);
    const uint32_t V = VertColors.GetColor(Y - C.Top) & 0xFF;
    for (int32_t X = C.Left; X < C.Right; ++X) {
      const uint32_t H = HorzColors.GetColor(X - C.Left) & 0xFF;
      // The share of the brush colour: both ramps must be high for it to show. In the centre 255 *
      // 255 >> 8 gives 254; at an edge either ramp brings it to 0.
      const uint32_t T = (H * V) >> 8;
      uint32_t Out = 0;
      for (int Shift = 0; Shift < 32; Shift += 8)
        Out |= (((T * ((B >> Shift) & 0xFF) + (255 - T) * ((P >> Shift) & 0xFF)) >> 8) & 0xFF) << Shift;
      L[X] = Out;
    }
  }
}

void TgarGradCaptionRect::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  const double H = CellRect.Bottom - CellRect.Top + 1;
  Bounds.Top = CellRect.Top + int32_t(std::lround(H * Heights.From));
  Bounds.Bottom = CellRect.Top + int32_t(std::lround(H * Heights.To)) - 1;
  TgarRect R;
  if (!IntersectRect(R, CellRect, Bounds)) return;
  // Has to follow the setting of Bounds, from which the exponents are worked out.
  Prepare();
  RenderGradient(Canvas.Image, R);
  DrawCaption(Canvas, CellRect, Bounds);
  if (FrameColor != clNoColor) {
    TgarCanvasState Keep(Canvas);
    Canvas.PenColor = FrameColor;
    Canvas.PenStyle = psSolid;
    Canvas.PenWidth = 1;
    DrawBorderLines(Canvas, Bounds, bfOutline);
  }
}

void TgarGradientFillRect::Prepare() {
  TgarGradCaptionRect::Prepare();
  HorzShape.Param *= EdgeFactor;
  VertShape.Param *= EdgeFactor;
}

void TgarGradientFillRect::Draw(TgarCanvas& Canvas, const TgarRect& R) {
  const int32_t W = R.Right - R.Left + 1, H = R.Bottom - R.Top + 1;
  if (W <= 0 || H <= 0) return;
  QImage Temp(W, H, QImage::Format_ARGB32_Premultiplied);
  Temp.fill(0);
  // The gradient is made in the temporary picture's own coordinates, so Bounds is overwritten to
  // start at 0, 0 and no longer tells where the item lies.
  Bounds = {0, 0, W - 1, H - 1};
  Prepare();
  RenderGradient(Temp, {0, 0, W, H});
  // The colours carry no alpha: copied as a bit-block transfer copies them (else nothing shows
  // outside a cell buffer).
  for (int32_t Y = 0; Y < H; ++Y) {
    auto* L = reinterpret_cast<uint32_t*>(Temp.scanLine(Y));
    for (int32_t X = 0; X < W; ++X) L[X] |= 0xFF000000u;
  }
  Canvas.Draw(R.Left, R.Top, Temp);
  if (FrameColor != clNoColor) {
    TgarCanvasState Keep(Canvas);
    Canvas.PenColor = FrameColor;
    Canvas.PenStyle = psSolid;
    Canvas.PenWidth = 1;
    DrawBorderLines(Canvas, R, bfOutline);
  }
}

// ---- painters and patterns ----------------------------------------------------------------------

void TgarCellPainter::Paint(TgarCanvas& Canvas, const TgarRect& CellRect, const TgarRect& CellOrigin) {
  // A painter may return no list at all, and then the cell is left as it is.
  if (std::unique_ptr<TgarDrawCellInfo> Info = CreateDrawCellInfo()) DrawList(Canvas, *Info, CellRect, CellOrigin);
}

// Draws the items in list order, later ones over earlier ones. Their horizontal bounds are moved
// from board to canvas coordinates in the items themselves, so a list is meant to be drawn once,
// and a key has to be taken before drawing, since AddKey subtracts the origin itself.
void TgarCellPainter::DrawList(TgarCanvas& Canvas, TgarDrawCellInfo& Info, const TgarRect& CellRect,
                               const TgarRect& CellOrigin) {
  for (int32_t I = 0, N = Info.Count(); I < N; ++I) {
    TgarDrawItem* Item = Info.Item(I);
    Item->Inset = Info.Inset;
    Item->Bounds.Left -= CellOrigin.Left;
    Item->Bounds.Right -= CellOrigin.Left;
    if (Info.Inset == 0) Item->Draw(Canvas, CellRect);
    else {
      TgarRect R = CellRect;
      // An odd inset puts the larger half at the bottom: 3 takes 1 off the top and 2 off the
      // bottom.
      R.Top += Info.Inset / 2;
      R.Bottom -= Info.Inset - Info.Inset / 2;
      Item->Draw(Canvas, R);
    }
  }
}

// ---- cell keys and the cache of finished cells ----------------------------------------------------

void TgarCellKey::Add(double Value) { Add(std::bit_cast<uint64_t>(Value)); }

// Left and right are taken relative to the cell's origin, so equal cells in different columns
// share a key. The cast to 32 bits first keeps a negative value from spilling into the upper half.
void TgarCellKey::Add(const TgarRect& R, int32_t OriginLeft) {
  Add((uint64_t(uint32_t(R.Left - OriginLeft)) << 32) | uint32_t(R.Right - OriginLeft));
  Add((uint64_t(uint32_t(R.Top)) << 32) | uint32_t(R.Bottom));
}

void TgarCellKey::Add(const TgarDrawStyle& S) {
  Add((uint64_t(S.BrushColor) << 32) | S.PenColor);
  Add((uint64_t(S.FontColor) << 32) | (uint64_t(S.PenStyle) << 16) | (uint64_t(S.PenWidth) << 8) | S.FontStyle);
  Add(S.Bitmap);
}

void TgarCellKey::Add(const std::string& Text) {
  // The length goes first, so that a text cannot be confused with one that has extra zero bytes,
  // or run into the words that follow. A text of 11 bytes adds three words: the length, 8 bytes,
  // and 3 bytes padded with zeros.
  Add(uint64_t(Text.size()));
  for (size_t I = 0; I < Text.size(); I += 8) {
    uint64_t W = 0;
    std::memcpy(&W, Text.data() + I, std::min<size_t>(8, Text.size() - I));
    Add(W);
  }
}

void TgarCellKey::Add(const QImage* Image) {
  // The picture's address and its contents' version (any write to it changes the version).
  Add(uint64_t(reinterpret_cast<uintptr_t>(Image)));
  Add(Image ? uint64_t(Image->cacheKey()) : 0);
}

// Two different keys may share a hash, so the cache compares the words themselves before it trusts
// a match.
uint64_t TgarCellKey::Hash() const {
  // A multiply and a rotation a word: the words differ in few bits, the table needs only spread.
  uint64_t H = 0x9E3779B97F4A7C15ull ^ FWords.size();
  for (uint64_t W : FWords) H = std::rotl((H ^ W) * 0xBF58476D1CE4E5B9ull, 29);
  return H ^ (H >> 31);
}

// Starts with the item's class, so items of two classes with equal fields differ. It is an address
// in the running program, so keys mean nothing outside this run.
void TgarDrawItem::AddItemKey(TgarCellKey& Key, int32_t OriginLeft, bool WithBounds) const {
  Key.Add(uint64_t(reinterpret_cast<uintptr_t>(&typeid(*this))));
  // Items placed by fractions of the cell never read their bounds.
  if (WithBounds) Key.Add(Bounds, OriginLeft);
  Key.Add(Style);
}

bool TgarFillCell::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  // A class derived from this one may draw from fields not listed here. Refusing it leaves the
  // cell without a key, rather than letting two different pictures share one. The other AddKey
  // methods with this check rely on the same rule: a new field that affects drawing must be added
  // to the key.
  if (typeid(*this) != typeid(TgarFillCell)) return false;
  AddItemKey(Key, OriginLeft, false);
  Key.Add(Span.From), Key.Add(Span.To), Key.Add(uint64_t(BorderFlags));
  return true;
}

void TgarRectDrawItem::AddRectKey(TgarCellKey& Key, int32_t OriginLeft) const {
  // Without UseBounds, Draw overwrites Bounds from the span, so old bounds would only make equal
  // cells look different.
  AddItemKey(Key, OriginLeft, UseBounds);
  Key.Add(Span.From), Key.Add(Span.To), Key.Add((uint64_t(UseBounds) << 8) | FramePenStyle);
}

bool TgarRectDrawItem::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarRectDrawItem)) return false;
  AddRectKey(Key, OriginLeft);
  return true;
}

bool TgarScrabDrawItem::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarScrabDrawItem)) return false;
  AddItemKey(Key, OriginLeft, false);
  Key.Add(uint64_t(AtRight));
  return true;
}

bool TgarFillCellBlending::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarFillCellBlending)) return false;
  // Bounds matter only when the span is worked out from them.
  AddItemKey(Key, OriginLeft, SpanFromBounds);
  Key.Add(Span.From), Key.Add(Span.To);
  Key.Add((uint64_t(BorderFlags) << 16) | (uint64_t(SpanFromBounds) << 8) | Alpha);
  return true;
}

bool TgarDrawVertLine::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarDrawVertLine)) return false;
  AddItemKey(Key, OriginLeft, false);
  Key.Add(Position), Key.Add(uint64_t(LinePenStyle));
  return true;
}

// The part shared by the caption classes; each adds what else its own Draw reads.
void TgarCaptionRect::AddCaptionKey(TgarCellKey& Key, int32_t OriginLeft) const {
  AddItemKey(Key, OriginLeft, true);
  Key.Add((uint64_t(BorderFlags) << 8) | uint64_t(Focused));
  Key.Add(Caption);
}

bool TgarCaptionRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarCaptionRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  return true;
}

bool TgarHeightsCaptionRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarHeightsCaptionRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  Key.Add(Heights.From), Key.Add(Heights.To);
  return true;
}

bool TgarNonFlatBorderCaptionRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarNonFlatBorderCaptionRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  return true;
}

bool TgarCaptionRoundRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarCaptionRoundRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  return true;
}

bool TgarHVCaptionRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarHVCaptionRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  Key.Add(Heights.From), Key.Add(Heights.To), Key.Add((uint64_t(Alpha) << 8) | FramePenStyle);
  return true;
}

bool TgarSizeblePictureRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarSizeblePictureRect)) return false;
  // The bar's picture is covered already, since the style's key includes the bitmap's address and
  // version.
  AddCaptionKey(Key, OriginLeft);
  return true;
}

bool TgarPictureCellRect::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  if (typeid(*this) != typeid(TgarPictureCellRect)) return false;
  AddCaptionKey(Key, OriginLeft);
  Key.Add(Graphic);
  return true;
}

// Inset and count come first, so lists of different lengths differ from the start. On false the
// key is only partly filled and must not be used.
bool TgarDrawCellInfo::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  Key.Add((uint64_t(uint32_t(Inset)) << 32) | uint32_t(Count()));
  for (int32_t I = 0, N = Count(); I < N; ++I)
    if (!Item(I)->AddKey(Key, OriginLeft)) return false;
  return true;
}

struct TgarCellImageCache::TImpl {
  // One finished cell. Pixels holds the rows without padding, W values each.
  struct TEntry {
    std::vector<uint64_t> Key;
    int32_t W = 0, H = 0;
    std::vector<uint32_t> Pixels;
    // The canvas's settings as the drawing left them.
    TColor BrushColor = 0, PenColor = 0, FontColor = 0;
    bool BrushClear = false;
    uint8_t PenStyle = 0, PenWidth = 0, FontStyle = 0;
    int FontSize = 0;
    std::string FontName;
  };
  // Entries keep their place until the cache starts again: a cell remembers where it came from.
  std::vector<TEntry> Entries;
  // Leads from a hash to the entry stored last under it.
  std::unordered_map<uint64_t, uint32_t> ByHash;
  size_t Bytes = 0;
  uint64_t Generation = 0;
  void Renew() {
    // Generations are unique across caches: a ticket of another cache (or of one replaced) never holds.
    static std::atomic<uint64_t> Last{0};
    Generation = Last.fetch_add(1, std::memory_order_relaxed) + 1;
  }
};

TgarCellImageCache::TgarCellImageCache() : F(std::make_unique<TImpl>()) { F->Renew(); }
TgarCellImageCache::~TgarCellImageCache() = default;

// Entry numbers start from 0 again, so the new generation is what tells a holder that its
// remembered number is out of date.
void TgarCellImageCache::Clear() {
  F->Entries.clear();
  F->ByHash.clear();
  F->Bytes = 0;
  F->Renew();
}

// Counts distinct hashes, so an entry displaced by another of the same hash is no longer included.
size_t TgarCellImageCache::Count() const { return F->ByHash.size(); }
uint64_t TgarCellImageCache::Generation() const { return F->Generation; }

namespace {
// Puts back the pixels and the canvas settings, leaving the canvas as if the cell had just been
// drawn. The caller must have checked that the sizes agree, since the copy runs without bounds.
void CopyEntryOut(const TgarCellImageCache::TImpl::TEntry& E, TgarCanvas& Canvas) {
  QImage& Image = Canvas.Image;
  uchar* Bits = const_cast<uchar*>(static_cast<const QImage&>(Image).constBits());
  const qsizetype Stride = Image.bytesPerLine();
  // A single copy serves when the image's rows have no padding.
  if (Stride == qsizetype(E.W) * 4) std::memcpy(Bits, E.Pixels.data(), E.Pixels.size() * 4);
  else
    for (int32_t Y = 0; Y < E.H; ++Y)
      std::memcpy(Bits + Stride * Y, E.Pixels.data() + size_t(Y) * size_t(E.W), size_t(E.W) * 4);
  Canvas.BrushColor = E.BrushColor, Canvas.BrushClear = E.BrushClear, Canvas.PenColor = E.PenColor;
  Canvas.PenStyle = E.PenStyle, Canvas.PenWidth = E.PenWidth, Canvas.FontColor = E.FontColor;
  Canvas.FontStyle = E.FontStyle, Canvas.FontSize = E.FontSize, Canvas.FontName = E.FontName;
}
}  // namespace

// Looks a cell up by its key and copies it to the canvas. On false the canvas is untouched and the
// caller has to draw. Entry, if given, receives a number that RestoreEntry can use later without a
// key.
bool TgarCellImageCache::Restore(const TgarCellKey& Key, TgarCanvas& Canvas, uint32_t* Entry) {
  const auto It = F->ByHash.find(Key.Hash());
  if (It == F->ByHash.end()) return false;
  const TImpl::TEntry& E = F->Entries[It->second];
  if (E.W != Canvas.Image.width() || E.H != Canvas.Image.height() || E.Key != Key.Words()) return false;
  CopyEntryOut(E, Canvas);
  if (Entry) *Entry = It->second;
  ++FHits;
  return true;
}

// Checks only the number and the size, not the contents: the caller must first compare
// Generation() with the one it remembered, or it may get another cell's picture.
bool TgarCellImageCache::RestoreEntry(uint32_t Entry, TgarCanvas& Canvas) {
  if (Entry >= F->Entries.size()) return false;
  const TImpl::TEntry& E = F->Entries[Entry];
  if (E.W != Canvas.Image.width() || E.H != Canvas.Image.height()) return false;
  CopyEntryOut(E, Canvas);
  ++FHits;
  return true;
}

// The same test as Restore, but nothing is copied and no hit is counted.
uint32_t TgarCellImageCache::Find(const TgarCellKey& Key, int32_t W, int32_t H) const {
  const auto It = F->ByHash.find(Key.Hash());
  if (It == F->ByHash.end()) return NoEntry;
  const TImpl::TEntry& E = F->Entries[It->second];
  return E.W == W && E.H == H && E.Key == Key.Words() ? It->second : NoEntry;
}

// The pixels are W * H values without padding. They stay valid until the cache is cleared, which
// Store may do by itself when room runs out.
const uint32_t* TgarCellImageCache::EntryPixels(uint32_t Entry, int32_t W, int32_t H) {
  if (Entry >= F->Entries.size()) return nullptr;
  const TImpl::TEntry& E = F->Entries[Entry];
  if (E.W != W || E.H != H) return nullptr;
  ++FHits;
  return E.Pixels.data();
}

// Keeps the canvas as it is now under the key and returns the entry's number, or NoEntry when the
// cell is too large. A caller that remembers the number should read Generation() after this call,
// since the call may have cleared the cache.
uint32_t TgarCellImageCache::Store(const TgarCellKey& Key, TgarCanvas& Canvas) {
  const QImage& Image = Canvas.Image;
  const int32_t W = Image.width(), H = Image.height();
  const size_t Size = size_t(W) * size_t(H) * 4 + Key.Words().size() * 8;
  // One cell may take at most a sixteenth of the whole allowance, so a few huge cells cannot push
  // out the rest.
  if (Size > MaxBytes / 16) return NoEntry;
  // When room runs out everything is dropped at once. Removing single entries would shift or reuse
  // the numbers that cells remember.
  if (F->Bytes + Size > MaxBytes) Clear();
  TImpl::TEntry E;
  E.Key = Key.Words();
  E.W = W, E.H = H;
  E.Pixels.resize(size_t(W) * size_t(H));
  for (int32_t Y = 0; Y < H; ++Y)
    std::memcpy(E.Pixels.data() + size_t(Y) * size_t(W), Image.constScanLine(Y), size_t(W) * 4);
  E.BrushColor = Canvas.BrushColor, E.BrushClear = Canvas.BrushClear, E.PenColor = Canvas.PenColor;
  E.PenStyle = Canvas.PenStyle, E.PenWidth = Canvas.PenWidth, E.FontColor = Canvas.FontColor;
  E.FontStyle = Canvas.FontStyle, E.FontSize = Canvas.FontSize, E.FontName = Canvas.FontName;
  // A key of the same hash gets a new place: what a cell remembers never changes under it.
  const uint32_t Index = uint32_t(F->Entries.size());
  F->Entries.push_back(std::move(E));
  F->ByHash[Key.Hash()] = Index;
  F->Bytes += Size;
  return Index;
}

// Finds the prepared sizes of a picture, or makes them on first use. Pictures are recognised by
// address alone, so the list must be cleared when their contents change. Entries are held by
// pointer, so a returned reference survives later additions.
const TgarBitmapPatterns& TgarBitmapPatternsList::GetPatterns(const QImage* Bitmap) {
  if (!Bitmap) throw EgarBoardError("Invalid Bitmap Link!");
  for (auto& P : FList)
    if (P->Source == Bitmap) return *P;
  auto P = std::make_unique<TgarBitmapPatterns>();
  P->Source = Bitmap;
  auto Make = [&](QImage& V, int W, int H) {
    V = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    V.fill(0);
    // This canvas closes at the end of the lambda, before the variant is handed out.
    TgarCanvas C(V);
    DrawNineGrid(Bitmap, C, {0, 0, W - 1, H - 1}, true);
  };
  Make(P->V16x16, 16, 16);
  Make(P->V32x16, 32, 16);
  Make(P->V9x16, 9, 16);
  Make(P->V16x32, 16, 32);
  FList.push_back(std::move(P));
  return *FList.back();
}

// Chooses the variant by the inclusive size of R. Both sides of 32 or more take the picture
// itself; 40 by 20 takes 32x16, 20 by 40 takes 16x32, 20 by 20 takes 16x16, and a width below 16
// takes 9x16 whatever the height.
const QImage* TgarBitmapPatternsList::GetPattern(const QImage* Bitmap, const TgarRect& R) {
  const int32_t W = R.Right - R.Left + 1, H = R.Bottom - R.Top + 1;
  if (W >= 32 && H >= 32) return Bitmap;
  const TgarBitmapPatterns& P = GetPatterns(Bitmap);
  if (W >= 32) return &P.V32x16;
  if (W < 16) return &P.V9x16;
  return H < 32 ? &P.V16x16 : &P.V16x32;
}
