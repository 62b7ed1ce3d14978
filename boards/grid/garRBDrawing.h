// Drawing of board cells: draw styles, the shared off-screen cell buffer, the pixel operations
// (washes, raised borders, nine-grid stretching, gradients) and the draw items a cell painter
// lists for one cell. Cells are composed in the buffer and copied to the screen once.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include "boards/grid/garBlockPool.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

using TColor = uint32_t;  // $00BBGGRR; system colours $FF0000nn

// The platform's clNone: no colour (no frame, outside a ramp).
inline constexpr TColor clNoColor = 0x1FFFFFFF;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clHighlight = 0xFF00000D;
inline constexpr TColor clInactiveBorder = 0xFF00000B;

// A system colour as the classic look shows it; other colours unchanged (top byte kept).
TColor ColorToRGB(TColor Color);
// The TColor as an opaque Qt colour.
QColor ToQColor(TColor Color);

// Pen styles in the platform's order.
enum : uint8_t { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Font style bits.
enum : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// Border flags of fills and captions.
enum : uint8_t { bfOutline = 1, bfLeft = 2, bfTop = 4, bfRight = 8, bfBottom = 16 };

// A rectangle with the platform's meaning: fills cover Left..Right-1 and Top..Bottom-1.
struct TgarRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TgarRect&) const = default;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};
inline constexpr TgarRect NoRect{-1, -1, -1, -1};
bool IntersectRect(TgarRect& Out, const TgarRect& A, const TgarRect& B);

struct TgarSpan {
  double From = 0, To = 1;
};

struct TgarDrawStyle {
  TColor BrushColor = 0;
  TColor PenColor = 0;
  uint8_t PenStyle = psSolid;
  uint8_t PenWidth = 0;
  TColor FontColor = 0;
  uint8_t FontStyle = 0;
  const QImage* Bitmap = nullptr;  // pattern picture, not owned
};

// The canvas draw items work on: the image being composed and the platform's drawing state.
class TgarCanvas {
public:
  explicit TgarCanvas(QImage& Image);
  ~TgarCanvas();
  QImage& Image;
  QPainter Painter;
  TColor BrushColor = 0x00FFFFFF;
  bool BrushClear = false;
  TColor PenColor = 0;
  uint8_t PenStyle = psSolid;
  uint8_t PenWidth = 1;
  TColor FontColor = 0;
  uint8_t FontStyle = 0;
  int FontSize = 8;
  std::string FontName;

  void FillRect(const TgarRect& R);
  void MoveTo(int32_t X, int32_t Y) { FX = X, FY = Y; }
  // A line from the pen position to (X, Y), the end point not drawn.
  void LineTo(int32_t X, int32_t Y);
  void RoundRect(const TgarRect& R, int32_t EllipseW, int32_t EllipseH);
  void DrawFocusRect(const TgarRect& R);
  int32_t TextWidth(const std::string& Text);
  int32_t TextHeight(const std::string& Text);
  void TextRect(const TgarRect& Clip, int32_t X, int32_t Y, const std::string& Text);
  void StretchDraw(const TgarRect& Dest, const QImage& Source, const TgarRect& SourceRect, bool Smooth);
  void Draw(int32_t X, int32_t Y, const QImage& Picture);

  // Every fill and line through the painter (tests compare the direct pixel writes with it).
  bool ForceQtDrawing = false;
  // Drawing straight on Painter changes its pen and font behind the canvas's back: say so.
  void ForgetPainterState() { FPenSet = false, FPainterFont = nullptr, FDirect = -1; }

  struct TFontEntry;

private:
  friend TgarCanvas& CellCanvas(int W, int H);
  bool DirectPixels();
  TFontEntry& CurrentFont();
  void ApplyPen();
  int32_t FX = 0, FY = 0;
  // Whether fills and lines may go straight into the pixels (-1: not asked yet). Every change of the
  // painter's clip, transform or mode in this unit is undone before it returns, so the answer holds
  // until the cell is done; CellCanvas asks again for each cell.
  int8_t FDirect = -1;
  // The image's pixels as the direct writes see them (set with FDirect).
  uchar* FBits = nullptr;
  qsizetype FStride = 0;
  int32_t FWidth = 0, FHeight = 0;
  uint32_t* Row(int32_t Y) const { return reinterpret_cast<uint32_t*>(FBits + FStride * Y); }
  // The pen and font last handed to the painter (setting them again costs as much as a line).
  uint64_t FPenKey = 0;
  bool FPenSet = false;
  const TFontEntry* FPainterFont = nullptr;
  TFontEntry* FFont = nullptr;
  std::string FFontName;
  int FFontSize = -1;
  uint8_t FFontStyle = 0;
};

// Single-line texts a widget paints again and again (header captions, row texts), each measured
// and laid out once for the painter's font; a text wider than its rectangle is elided as usual.
class TgarTextCache {
public:
  TgarTextCache();
  ~TgarTextCache();
  TgarTextCache(const TgarTextCache&) = delete;
  TgarTextCache& operator=(const TgarTextCache&) = delete;
  // Align: Qt::AlignLeft or Qt::AlignHCenter with Qt::AlignTop or Qt::AlignVCenter.
  void Draw(QPainter& P, const QRect& R, const QString& Text, int Align);

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The saved drawing settings an item changes, restored when it goes out of scope.
class TgarCanvasState {
public:
  explicit TgarCanvasState(TgarCanvas& C)
      : FC(C), FBrush(C.BrushColor), FBrushClear(C.BrushClear), FPen(C.PenColor), FPenStyle(C.PenStyle),
        FPenWidth(C.PenWidth), FFont(C.FontColor) {}
  ~TgarCanvasState() {
    FC.BrushColor = FBrush, FC.BrushClear = FBrushClear, FC.PenColor = FPen, FC.PenStyle = FPenStyle;
    FC.PenWidth = FPenWidth, FC.FontColor = FFont;
  }
  TgarCanvasState(const TgarCanvasState&) = delete;
  TgarCanvasState& operator=(const TgarCanvasState&) = delete;

private:
  TgarCanvas& FC;
  TColor FBrush;
  bool FBrushClear;
  TColor FPen;
  uint8_t FPenStyle, FPenWidth;
  TColor FFont;
};

// Global drawing state (made at start-up, freed at exit; made on first use otherwise).
// The shared pictures the grids draw their cells with: 1..8 those of the draw styles, 9 one further
// picture a board may fill for itself.
inline constexpr int BoardPictureCount = 9;
QImage& PatternBitmap(int N);  // 1..BoardPictureCount
// The program's common list of board cell pictures, 32 by 32: bars rounded, light, lighter at the
// top, framed in the colour itself: 0 grey, 1 the selection's blue, 2 silver, 3 red, 4 green, 5
// orange, 6 yellow, 7 the error's red, 8 the window's pale blue. Made once.
const std::vector<QImage>& ReservationBoardImages();
// An image of a list copied into a shared picture.
struct TgarBoardPictureCopy {
  int Image;    // index in the list
  int Picture;  // 1..BoardPictureCount
};
// Copies the images of Images into the shared pictures (an image the list lacks leaves its picture
// as it was) and forgets the pictures' stretched variants; nothing when the list holds fewer than
// MinImages images (false).
bool LoadBoardPictures(const std::vector<QImage>& Images, std::span<const TgarBoardPictureCopy> Copies, size_t MinImages);
// The boards' own fill: the common list's images 0, 1, 2, 3, 4, 6, 7 and 8 into pictures 1 to 8
// (image 5 is not used). Dialogs that show a board call it before it is shown; until then the
// pictures are empty.
void LoadBoardPatternBitmaps();
// Empties the pictures again (and what was stretched from them).
void ClearBoardPatternBitmaps();
QImage& CellBuffer();
// The canvas kept on the cell buffer, the buffer sized to W x H first (a new painter only when it grows
// or shrinks); its drawing state is reset to the defaults.
TgarCanvas& CellCanvas(int W, int H);
extern TgarDrawStyle DefaultDrawStyle, SelectedDrawStyle, DisabledDrawStyle, RestDayDrawStyle,
    SelectionFrameDrawStyle, ErrorDrawStyle;
void InitializeBoardDrawing();
void FinalizeBoardDrawing();

// The covered part of a rectangle for a span of fractions (R unchanged when Right < Left).
TgarRect SpanRect(const TgarRect& R, const TgarSpan& Span);

// Pixel operations on the canvas image, clipped to it; each byte of a pixel separately.
uint32_t ColorToPixel(TColor Color);
void BlendRect(TgarCanvas& Canvas, const TgarRect& R, TColor Color, uint8_t Alpha);
void DotBlendRect(TgarCanvas& Canvas, const TgarRect& R, TColor Color);
TColor LighterColor(TColor Color);
TColor DarkerColor(TColor Color);
void DrawRaisedBorder(TgarCanvas& Canvas, const TgarRect& R, TColor Color);
void DrawBorderLines(TgarCanvas& Canvas, const TgarRect& R, uint8_t Flags);
void DrawNineGrid(const QImage* Source, TgarCanvas& Canvas, const TgarRect& Dest, bool Halftone);

// ---- draw items -------------------------------------------------------------------------------

// Everything that decides a cell's pixels, word by word: equal keys draw equal cells.
class TgarCellKey {
public:
  void Clear() { FWords.clear(); }
  void Add(uint64_t Word) { FWords.push_back(Word); }
  void Add(double Value);
  void Add(const TgarRect& R, int32_t OriginLeft);
  void Add(const TgarDrawStyle& Style);
  void Add(const std::string& Text);
  void Add(const QImage* Image);
  const std::vector<uint64_t>& Words() const { return FWords; }
  uint64_t Hash() const;

private:
  std::vector<uint64_t> FWords;
};

// A change of the pattern pictures (or of anything else drawn from shared state) changes every key.
uint64_t BoardDrawingGeneration();

class TgarDrawItem : public TgarPooled {
public:
  virtual ~TgarDrawItem() = default;
  int32_t Inset = 0;
  TgarRect Bounds;
  TgarDrawStyle Style;
  virtual void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) = 0;
  // Adds what the item draws from (its bounds shifted to a cell at OriginLeft); false when the item
  // cannot tell, and the cell is then drawn every time. A class answers for itself only: a class
  // derived from it with fields of its own answers false until it adds them.
  virtual bool AddKey(TgarCellKey&, int32_t) const { return false; }

protected:
  void AddItemKey(TgarCellKey& Key, int32_t OriginLeft, bool WithBounds) const;
};

class TgarFillCell : public TgarDrawItem {
public:
  TgarSpan Span;
  uint8_t BorderFlags = 0;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarRectDrawItem : public TgarDrawItem {
public:
  bool UseBounds = false;
  TgarSpan Span;
  uint8_t FramePenStyle = psSolid;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;

protected:
  void AddRectKey(TgarCellKey& Key, int32_t OriginLeft) const;
};

class TgarScrabDrawItem : public TgarDrawItem {
public:
  bool AtRight = false;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarFillCellBlending : public TgarDrawItem {
public:
  uint8_t BorderFlags = 0;
  bool SpanFromBounds = false;
  TgarSpan Span;
  uint8_t Alpha = 0;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarDrawVertLine : public TgarDrawItem {
public:
  double Position = 0;
  uint8_t LinePenStyle = psSolid;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarCaptionRect : public TgarDrawItem {
public:
  uint8_t BorderFlags = 0;
  bool Focused = false;
  std::string Caption;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  void DrawCaption(TgarCanvas& Canvas, const TgarRect& ClipRect, const TgarRect& TextBounds);
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;

protected:
  void AddCaptionKey(TgarCellKey& Key, int32_t OriginLeft) const;

private:
  void DrawCaptionText(TgarCanvas& Canvas, const TgarRect& ClipRect, const TgarRect& TextBounds, int32_t TW);
};

class TgarHeightsCaptionRect : public TgarCaptionRect {
public:
  TgarSpan Heights{0, 1};
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarNonFlatBorderCaptionRect : public TgarCaptionRect {
public:
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarCaptionRoundRect : public TgarCaptionRect {
public:
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarHVCaptionRect : public TgarCaptionRect {
public:
  uint8_t Alpha = 0;
  TgarSpan Heights{0, 1};
  uint8_t FramePenStyle = psSolid;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarSizeblePictureRect : public TgarCaptionRect {
public:
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

class TgarPictureCellRect : public TgarCaptionRect {
public:
  const QImage* Graphic = nullptr;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const override;
};

// ---- gradients ----------------------------------------------------------------------------------

using TgarGradFunc = double (*)(double Pos, double Param, void* Data);
struct TgarGradShape {
  TgarGradFunc Func = nullptr;  // unset: the built-in |2·Pos − 1|^Param
  double Param = 1;
  void* Data = nullptr;
};
double BuiltInGradWeight(double Pos, double Param, void* Data);

class TgarColorArray {
public:
  explicit TgarColorArray(const TgarGradShape& Shape = {});
  TgarGradShape Shape;
  int32_t Count() const { return FCount; }
  void SetParams(int32_t Count, TColor Color1, TColor Color2, double From, double To, const TgarGradShape& Shape);
  void SetCount(int32_t Count);
  TColor GetColor(int32_t Index) const;

private:
  void Recalculate();
  int32_t FCount = 0;
  TColor FColor1 = 0, FColor2 = 0;
  double FFrom = 0, FTo = 0;
  std::vector<TColor> FData;
};

class TgarGradCaptionRect : public TgarHeightsCaptionRect {
public:
  TgarColorArray HorzColors, VertColors;
  TgarGradShape HorzShape, VertShape;
  TColor FrameColor = 0;
  void Draw(TgarCanvas& Canvas, const TgarRect& CellRect) override;

protected:
  virtual void Prepare();
  void RenderGradient(QImage& Target, const TgarRect& R);
};

class TgarGradientFillRect : public TgarGradCaptionRect {
public:
  double EdgeFactor = 1.0;
  void Draw(TgarCanvas& Canvas, const TgarRect& R) override;

protected:
  void Prepare() override;
};

// ---- lists and painters -------------------------------------------------------------------------

class TgarDrawCellInfo : public TgarPooled {
public:
  int32_t Inset = 0;
  int32_t Count() const { return FCount + int32_t(FMore.size()); }
  TgarDrawItem* Item(int32_t I) const {
    return I < FCount ? FFirst[size_t(I)].get() : FMore[size_t(I - FCount)].get();
  }
  TgarDrawItem* Add(std::unique_ptr<TgarDrawItem> Item) {
    TgarDrawItem* Added = Item.get();
    if (FCount < InPlace && FMore.empty()) FFirst[size_t(FCount++)] = std::move(Item);
    else FMore.push_back(std::move(Item));
    return Added;
  }
  template <class T>
  T* AddNew() {
    return static_cast<T*>(Add(std::make_unique<T>()));
  }
  void Clear() {
    for (int32_t I = 0; I < FCount; ++I) FFirst[size_t(I)].reset();
    FCount = 0;
    FMore.clear();
  }
  // The key of the list drawn into a cell at OriginLeft; false when an item cannot tell.
  bool AddKey(TgarCellKey& Key, int32_t OriginLeft) const;

private:
  // A cell draws a few items: they are kept in place (the info comes from the pool), so that
  // painting a cell allocates no list; more go to a vector.
  static constexpr int32_t InPlace = 6;
  std::unique_ptr<TgarDrawItem> FFirst[InPlace];
  int32_t FCount = 0;
  std::vector<std::unique_ptr<TgarDrawItem>> FMore;
};

class TgarCellPainter : public TgarPooled {
public:
  virtual ~TgarCellPainter() = default;
  // The items of the cell, or nil when it has nothing to draw.
  virtual std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() = 0;
  virtual void Paint(TgarCanvas& Canvas, const TgarRect& CellRect, const TgarRect& CellOrigin);
  // Draws a list made by CreateDrawCellInfo into the cell (its items shifted to CellOrigin).
  static void DrawList(TgarCanvas& Canvas, TgarDrawCellInfo& Info, const TgarRect& CellRect, const TgarRect& CellOrigin);
};

// Finished cells by their keys: a board shows few different cells many times over, so a cell seen
// before is copied instead of drawn. The canvas's drawing settings after the drawing come back with
// it. Bounded: past MaxBytes of pixels it starts again.
class TgarCellImageCache {
public:
  TgarCellImageCache();
  ~TgarCellImageCache();
  TgarCellImageCache(const TgarCellImageCache&) = delete;
  TgarCellImageCache& operator=(const TgarCellImageCache&) = delete;
  static constexpr size_t MaxBytes = size_t(4) << 20;
  static constexpr uint32_t NoEntry = UINT32_MAX;
  // Copies the cell of Key into the canvas (its image W x H) and its settings; false when unknown.
  // Entry: where the cell is kept, for RestoreEntry.
  bool Restore(const TgarCellKey& Key, TgarCanvas& Canvas, uint32_t* Entry = nullptr);
  // Keeps the canvas's cell under Key; the place it is kept (NoEntry: not kept).
  uint32_t Store(const TgarCellKey& Key, TgarCanvas& Canvas);
  // Copies the cell kept at Entry (valid while Generation stays); false when not of the canvas's size.
  bool RestoreEntry(uint32_t Entry, TgarCanvas& Canvas);
  // Where the cell of Key is kept when it is W x H (NoEntry: not kept).
  uint32_t Find(const TgarCellKey& Key, int32_t W, int32_t H) const;
  // The pixels of the cell kept at Entry (W x H, rows of W), nil when it is not of that size.
  const uint32_t* EntryPixels(uint32_t Entry, int32_t W, int32_t H);
  // Changes whenever the kept cells start again (no two caches share one).
  uint64_t Generation() const;
  void Clear();
  size_t Count() const;
  size_t Hits() const { return FHits; }

  struct TImpl;

private:
  std::unique_ptr<TImpl> F;
  size_t FHits = 0;
};

// What a date cell of a view was last drawn from: the grid's paint stamp then and the kept cell it
// showed. While the stamp holds, the cell is copied without asking its painter.
struct TgarCellTicket {
  uint32_t Stamp = 0;  // 0: none
  uint32_t Entry = 0;
};

// The nine-grid split of a rectangle (4-pixel corners), kept until another rectangle is split.
struct TgarWidthBorder {
  TgarRect Last{0, 0, 31, 31};
  TgarRect Parts[9];
  void Split(const TgarRect& R);
};

// Pre-stretched variants of a pattern picture.
struct TgarBitmapPatterns {
  const QImage* Source = nullptr;
  QImage V16x16, V32x16, V9x16, V16x32;
};
class TgarBitmapPatternsList {
public:
  const TgarBitmapPatterns& GetPatterns(const QImage* Bitmap);
  const QImage* GetPattern(const QImage* Bitmap, const TgarRect& R);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TgarBitmapPatterns>> FList;
};
TgarBitmapPatternsList& BitmapPatternsList();

// The board module's errors.
#include "runtime/pulExceptions.h"
class EgarBoardError : public Exception {
public:
  using Exception::Exception;
};
