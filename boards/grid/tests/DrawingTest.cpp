// Drawing primitives: the byte formulas of washes and borders, spans of cells, fills, frames,
// colour ramps and pattern variants, checked pixel by pixel on small images.
#include <gtest/gtest.h>

#include <string>

#include "boards/grid/garRBDrawing.h"

namespace {

// Draws on small images and compares the pixels with values worked out by hand, by a second copy
// of the formula, or by Qt's own drawing. Most tests fill an image, draw through a canvas that
// lives in an inner block, and read the pixels after that block ends. Colours keep red in the low
// byte while pixels keep it in the third, so red 0x000000FF is expected as 0xFFFF0000. The pattern
// pictures are shared by the whole program, so the tests that load them clear them again at their
// end.
QImage Image(int W, int H, uint32_t Fill) {
  QImage I(W, H, QImage::Format_ARGB32_Premultiplied);
  I.fill(Fill);
  return I;
}
// Reads the raw 32-bit word, alpha included, so the image must have 32 bits per pixel and X and Y
// must lie inside it.
uint32_t Px(const QImage& I, int X, int Y) { return reinterpret_cast<const uint32_t*>(I.constScanLine(Y))[X]; }

// Treats all four bytes alike, alpha too. The weights add up to 255 but the sum is divided by 256,
// so even equal bytes lose a little: 255 over 255 gives 65025 / 256 = 254. An opaque pixel washed
// at 128 with a colour whose top byte is 0 ends with alpha 255 * 127 / 256 = 126.
uint32_t Blend(uint32_t P, uint32_t C, uint32_t A) {
  uint32_t Out = 0;
  for (int S = 0; S < 32; S += 8) Out |= ((((P >> S) & 255) * (255 - A) + ((C >> S) & 255) * A) / 256) << S;
  return Out;
}

}  // namespace

TEST(BoardDrawing, BlendRectWorksOnEveryByteAfterSwappingRedAndBlue) {
  struct Case {
    uint32_t Pixel;
    TColor Color;
    uint8_t Alpha;
  } Cases[] = {{0xFF102030, 0x00405060, 128}, {0xFFFFFFFF, 0x00000080, 40}, {0xFF000000, 0x3CF0CAA6, 60}};
  for (const Case& C : Cases) {
    QImage I = Image(3, 2, C.Pixel);
    {
      TgarCanvas Canvas(I);
      BlendRect(Canvas, {1, 0, 3, 1}, C.Color, C.Alpha);
    }
    // The top and green bytes stay and the outer two change places: 0x3CF0CAA6 becomes 0x3CA6CAF0.
    // The nonzero top byte of that case shows that it takes part in the blend as well.
    const uint32_t Swapped = (C.Color & 0xFF00FF00u) | ((C.Color & 0xFF) << 16) | ((C.Color >> 16) & 0xFF);
    EXPECT_EQ(ColorToPixel(C.Color), Swapped);
    EXPECT_EQ(Px(I, 0, 0), C.Pixel);
    EXPECT_EQ(Px(I, 1, 0), Blend(C.Pixel, Swapped, C.Alpha));
    // Clipped to the buffer's rectangle (0, 0, 2, 1): its last column and row are not washed.
    EXPECT_EQ(Px(I, 2, 0), C.Pixel) << "the last column is not washed";
    EXPECT_EQ(Px(I, 1, 1), C.Pixel) << "the bottom edge is not washed";
  }
}

TEST(BoardDrawing, DotBlendRectWashesEveryFourthPixelOfEverySecondRow) {
  QImage I = Image(8, 4, 0xFFFFFFFF);
  {
    TgarCanvas Canvas(I);
    DotBlendRect(Canvas, {0, 0, 8, 4}, 0x00000080);
  }
  // The caller passes no strength: the dotted wash has its own fixed alpha of 80.
  const uint32_t W = Blend(0xFFFFFFFF, ColorToPixel(0x00000080), 80);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 8; ++X) {
      // The dots of row 2 are shifted by two columns against those of row 0. At this size no dot
      // falls on the last column or row, so the clipping needs the next test.
      const bool Washed = (Y == 0 && (X == 2 || X == 6)) || (Y == 2 && (X == 0 || X == 4));
      EXPECT_EQ(Px(I, X, Y), Washed ? W : 0xFFFFFFFFu) << X << "," << Y;
    }
}

// A rectangle over the whole buffer washes neither its last column nor its last row.
TEST(BoardDrawing, WashesStopBeforeTheBuffersLastColumnAndRow) {
  for (bool Dotted : {false, true}) {
    QImage I = Image(7, 3, 0xFFFFFFFF);
    {
      TgarCanvas Canvas(I);
      if (Dotted) DotBlendRect(Canvas, {0, 0, 7, 3}, 0x00000080);
      else BlendRect(Canvas, {0, 0, 7, 3}, 0x00000080, 100);
    }
    const uint32_t W = Blend(0xFFFFFFFF, ColorToPixel(0x00000080), Dotted ? 80 : 100);
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 0; X < 7; ++X) {
        // Of the dots in a 7 by 3 image, (6, 0) lies in the last column and (0, 2) and (4, 2) in
        // the last row, which leaves (2, 0) alone.
        const bool Washed = X < 6 && Y < 2 && (!Dotted || (Y == 0 && X == 2));
        EXPECT_EQ(Px(I, X, Y), Washed ? W : 0xFFFFFFFFu) << Dotted << " " << X << "," << Y;
      }
  }
}

// The raised border's colours come from the colour's own bytes, a system colour's index as well:
// the lighter top and left edges, the darker bottom and right ones.
TEST(BoardDrawing, RaisedBorderColoursAreTheColoursOwnBytes) {
  // Byte 5 gives (5 + 63) * 176 / 128 = 93, or 0x5D, and each zero byte gives 86, or 0x56. The top
  // byte 0xFF is dropped.
  EXPECT_EQ(LighterColor(0xFF000005), 0x0056565Du);
  EXPECT_EQ(DarkerColor(0xFF000005), 0x00000002u);
  QImage I = Image(10, 8, 0xFFFFFFFF);
  {
    TgarCanvas Canvas(I);
    DrawRaisedBorder(Canvas, {0, 0, 10, 8}, 0xFF000005);
  }
  // Inset by one: top from (9, 1) to (1, 1), left down to (1, 6); bottom along row 6, right up column 9.
  EXPECT_EQ(Px(I, 4, 1), ColorToPixel(0x0056565D) | 0xFF000000u);
  EXPECT_EQ(Px(I, 1, 4), ColorToPixel(0x0056565D) | 0xFF000000u);
  EXPECT_EQ(Px(I, 4, 6), ColorToPixel(0x00000002) | 0xFF000000u);
  EXPECT_EQ(Px(I, 9, 4), ColorToPixel(0x00000002) | 0xFF000000u);
  EXPECT_EQ(Px(I, 4, 4), 0xFFFFFFFFu);
}

// A gradient bar's ramps hold one entry per column and row of the rectangle it is clipped to,
// counted inclusively.
TEST(BoardDrawing, GradientRampsCountTheClippedRectangleInclusively) {
  QImage I = Image(20, 10, 0xFFFFFFFF);
  TgarGradCaptionRect G;
  {
    TgarCanvas Canvas(I);
    G.Style.BrushColor = 0x000000FF;
    G.Style.PenColor = 0x00FF0000;
    G.FrameColor = clNoColor;
    // Equal top and bottom values make the bar take the height of its cell.
    G.Bounds = {2, 0, 14, 0};
    G.Draw(Canvas, {0, 0, 19, 9});
  }
  // Bounds 2..14 across, rows 0..9 (the cell's height): the intersection with the cell is 13 by 10.
  EXPECT_EQ(G.HorzColors.Count(), 13);
  // Inclusive counting gives 14 - 2 + 1 = 13 columns and 9 - 0 + 1 = 10 rows.
  EXPECT_EQ(G.VertColors.Count(), 10);
}

TEST(BoardDrawing, LighterAndDarkerBytes) {
  struct Case {
    TColor In, Lighter, Darker;
  } Cases[] = {{0x00000000, 0x00565656, 0}, {0x00808080, 0x00FFFFFF, 0x00404040}, {0x12203040, 0, 0x00101820}};
  for (const Case& C : Cases) {
    // Each colour byte is halved and the top byte dropped: 0x12203040 gives 0x00101820.
    EXPECT_EQ(DarkerColor(C.In), C.Darker);
    // ((b + 63) * 176) / 128, at most 255, for each of the three colour bytes.
    TColor L = 0;
    // The cap matters from byte 123 upwards: 0x80 gives 191 * 176 / 128 = 262, which would
    // otherwise spill into the next colour byte.
    for (int S = 0; S < 24; S += 8) L |= std::min<uint32_t>(255, ((((C.In >> S) & 255) + 63) * 176) / 128) << S;
    EXPECT_EQ(LighterColor(C.In), L);
  }
  EXPECT_EQ(LighterColor(0), 0x00565656u);
}

// A span is given in fractions of the cell's width, its end left out: 0 to 0.25 of 20 pixels fills
// columns 0 to 4. A span that is empty, reversed or starts at the right edge fills nothing.
TEST(BoardDrawing, FillCellCoversItsSpanOfTheCell) {
  struct Case {
    double From, To;
    int FirstFilled, LastFilled;  // -1: nothing
  } Cases[] = {{0.5, 1, 10, 19}, {0, 0, -1, -1}, {0, 0.25, 0, 4}, {0.9, 0.5, -1, -1}, {1, 1.2, -1, -1}};
  for (const Case& C : Cases) {
    QImage I = Image(20, 4, 0xFFFFFFFF);
    {
      TgarCanvas Canvas(I);
      TgarFillCell F;
      F.Style.BrushColor = 0x000000FF;
      F.Span = {C.From, C.To};
      F.Draw(Canvas, {0, 0, 19, 3});
    }
    for (int X = 0; X < 20; ++X) {
      const bool Filled = C.FirstFilled >= 0 && X >= C.FirstFilled && X <= C.LastFilled;
      EXPECT_EQ(Px(I, X, 1), Filled ? 0xFFFF0000u : 0xFFFFFFFFu) << C.From << ".." << C.To << " x=" << X;
    }
  }
}

// An edge is drawn where the span itself ends inside the cell. From -0.5 to 0.5 the bar comes in
// from the left, so it gets a right edge only, and a bar running over several cells shows no seams
// between them.
TEST(BoardDrawing, BlendingWashDrawsNoEdgeWhereItsSpanLeavesTheCell) {
  struct Case {
    double From, To;
    bool Left, Right;
  } Cases[] = {{-0.5, 0.5, false, true}, {0.5, 1.5, true, false}, {0.2, 0.6, true, true}};
  for (const Case& C : Cases) {
    QImage I = Image(20, 6, 0xFFFFFFFF);
    {
      TgarCanvas Canvas(I);
      TgarFillCellBlending B;
      B.Style.BrushColor = 0x00C0C0C0;
      B.Style.PenColor = 0x000000FF;
      // A grey wash over white stays grey, so a pure red pixel can only come from the pen.
      B.Alpha = 85;
      B.Span = {C.From, C.To};
      B.BorderFlags = bfLeft | bfRight;
      B.Draw(Canvas, {0, 0, 19, 5});
    }
    // The span is cut to the cell before its pixels are worked out. Right is exclusive, so the
    // right edge is looked for at Right - 1.
    const TgarRect R = SpanRect({0, 0, 19, 5}, {std::max(0.0, C.From), std::min(1.0, C.To)});
    EXPECT_EQ(Px(I, R.Left, 2) == 0xFFFF0000u, C.Left) << C.From;
    EXPECT_EQ(Px(I, R.Right - 1, 2) == 0xFFFF0000u, C.Right) << C.To;
  }
}

TEST(BoardDrawing, FrameSpanningTheCellDrawsOnlyTopAndBottom) {
  QImage I = Image(10, 8, 0xFFFFFFFF);
  {
    TgarCanvas Canvas(I);
    TgarRectDrawItem F;
    F.UseBounds = true;
    F.Style.PenColor = 0x00000000;
    // The sides at -5 and 20 fall outside the cell's columns 0 to 9 and must not be pulled in to
    // its borders. Bottom is exclusive, so the lower line is on row 6.
    F.Bounds = {-5, 1, 20, 7};
    F.Draw(Canvas, {0, 0, 9, 7});
  }
  for (int X = 0; X < 10; ++X) {
    EXPECT_EQ(Px(I, X, 1), 0xFF000000u) << X;
    EXPECT_EQ(Px(I, X, 6), 0xFF000000u) << X;
  }
  for (int Y = 2; Y < 6; ++Y) {
    EXPECT_EQ(Px(I, 0, Y), 0xFFFFFFFFu);
    EXPECT_EQ(Px(I, 9, Y), 0xFFFFFFFFu);
  }
}

TEST(BoardDrawing, ColourRampAndItsBounds) {
  TgarColorArray A;
  // The three entries lie at t = 0, 0.5 and 1, where the weight of the second value, a power of
  // |2t - 1|, is 1, 0 and 1. The ramp therefore starts and ends at 255 and reaches 0 in the
  // middle, each value repeated in all three colour bytes.
  A.SetParams(3, 0, 255, 0, 1, {});
  EXPECT_EQ(A.GetColor(0), 0x00FFFFFFu);
  EXPECT_EQ(A.GetColor(1), 0x00000000u);
  EXPECT_EQ(A.GetColor(2), 0x00FFFFFFu);
  // An index outside 0 to 2 answers clNoColor instead of reading past the ramp.
  EXPECT_EQ(A.GetColor(3), clNoColor);
  EXPECT_EQ(A.GetColor(-1), clNoColor);
  TgarGradShape Half;
  Half.Param = 2;
  // A second call replaces the ramp. Entry 1 of 5 lies at t = 1/4, and the resulting 72 is 0x48 in
  // each byte.
  A.SetParams(5, 0x00000010, 0x000000F0, 0, 1, Half);
  // |2·0.25 − 1|² = 0.25: 16 + 0.25·224 = 72.
  EXPECT_EQ(A.GetColor(1), 0x00484848u);
}

TEST(BoardDrawing, PatternVariantsBySize) {
  QImage Source(32, 32, QImage::Format_ARGB32_Premultiplied);
  Source.fill(0xFF336699);
  TgarBitmapPatternsList L;
  struct Case {
    TgarRect R;
    int W, H;
  } Cases[] = {{{0, 0, 39, 19}, 32, 16}, {{0, 0, 9, 39}, 9, 16}, {{0, 0, 19, 19}, 16, 16}, {{0, 0, 19, 39}, 16, 32}};
  for (const Case& C : Cases) {
    // Sides count as right minus left: 39 keeps the full 32 and 19 takes 16. A rectangle only 9
    // wide gets exactly that width, and then a height of 16 even though it is 39 high.
    const QImage* P = L.GetPattern(&Source, C.R);
    ASSERT_TRUE(P);
    EXPECT_EQ(P->width(), C.W);
    EXPECT_EQ(P->height(), C.H);
  }
  // When both sides hold the whole picture the source itself is returned, not a copy, so the
  // pointers are compared.
  EXPECT_EQ(L.GetPattern(&Source, {0, 0, 39, 39}), &Source);
  try {
    // A null source raises an error, so FAIL is reached only if nothing was thrown.
    L.GetPatterns(nullptr);
    FAIL();
  } catch (const EgarBoardError& E) {
    EXPECT_STREQ(E.what(), "Invalid Bitmap Link!");
  }
}

TEST(BoardDrawing, PictureCaptionsStretchTheBoardImageListsBars) {
  // Empty until a board's dialog loads the pictures: a caption stretches nothing over its cell.
  auto Draw = [](const TgarDrawStyle& Style) {
    QImage I = Image(40, 12, 0xFFFFFFFF);
    TgarCanvas Canvas(I);
    TgarSizeblePictureRect C;
    C.Style = Style;
    C.Style.FontColor = 0x00FFFFFF;
    C.Bounds = {2, 0, 37, 12};
    C.Draw(Canvas, {0, 0, 39, 11});
    return I;
  };
  TgarDrawStyle Red = ErrorDrawStyle;
  // The style keeps the address of picture 4 while it is still empty. Loading fills that same
  // object, so the later Draw(Red) shows the bar without the style being set again.
  Red.Bitmap = &PatternBitmap(4);
  EXPECT_EQ(Px(Draw(Red), 20, 6), 0xFFFFFFFFu);
  LoadBoardPatternBitmaps();
  const QImage& P = PatternBitmap(4);
  EXPECT_EQ(P.width(), 32);
  EXPECT_EQ(qAlpha(P.pixel(0, 0)), 0) << "rounded corners";
  EXPECT_LT(qGreen(P.pixel(16, 31)), qGreen(P.pixel(16, 16))) << "framed in the colour itself";
  EXPECT_GT(qRed(P.pixel(16, 16)), 200);
  EXPECT_GT(qGreen(P.pixel(16, 2)), qGreen(P.pixel(16, 28))) << "lighter at the top";
  const QImage Bar = Draw(Red);
  EXPECT_EQ(Px(Bar, 0, 6), 0xFFFFFFFFu) << "outside the item";
  EXPECT_GT(qRed(Bar.pixel(20, 6)), 200);
  // White also has a red above 200. The distance from blue is what tells the bar from an untouched
  // background.
  EXPECT_GT(qRed(Bar.pixel(20, 6)), qBlue(Bar.pixel(20, 6)) + 40);
  // Other tests of this program draw with the empty pictures.
  ClearBoardPatternBitmaps();
}

TEST(BoardDrawing, BoardPicturesAreCopiedFromAnImageListThatHoldsEnoughImages) {
  const std::vector<QImage>& Common = ReservationBoardImages();
  // Stops the test here on a shorter list, because the indexes below go up to 8.
  ASSERT_EQ(Common.size(), 9u);
  for (const QImage& I : Common) EXPECT_EQ(I.size(), QSize(32, 32));
  // The boards' own fill: images 0 to 4 and 6 to 8 into pictures 1 to 8, image 5 not used.
  ClearBoardPatternBitmaps();
  LoadBoardPatternBitmaps();
  const int Filled[8] = {0, 1, 2, 3, 4, 6, 7, 8};
  // Filled[P - 1] is the image behind picture P: picture 5 shows image 4, and picture 6 shows
  // image 6.
  for (int P = 1; P <= 8; ++P) EXPECT_EQ(PatternBitmap(P), Common[size_t(Filled[P - 1])]) << P;
  EXPECT_EQ(qAlpha(PatternBitmap(BoardPictureCount).pixel(16, 16)), 0) << "the further picture stays empty";
  struct Case {
    const char* Name;
    size_t ListSize, MinImages;
    bool Loaded;
    int Picture3From;  // the image picture 3 shows afterwards
  } Cases[] = {{"a list of enough images", 9, 7, true, 5},
               {"too few images: nothing is copied", 6, 7, false, 2},
               {"an image the list lacks leaves its picture", 5, 4, true, 2}};
  for (const Case& C : Cases) {
    // Every case starts from the boards' own fill, where picture 3 shows image 2, so a copy of an
    // earlier case cannot pass for this one.
    LoadBoardPatternBitmaps();
    const std::vector<QImage> List(Common.begin(), Common.begin() + long(C.ListSize));
    // Each pair names an image, counted from 0, and then the picture that receives it.
    const TgarBoardPictureCopy Copies[] = {{5, 3}, {5, BoardPictureCount}};
    // Nine images satisfy the minimum of 7, and picture 3 takes image 5. Six do not, so nothing is
    // copied although image 5 exists. Five satisfy a minimum of 4, so the call succeeds, but image
    // 5 is missing and picture 3 keeps image 2.
    EXPECT_EQ(LoadBoardPictures(List, Copies, C.MinImages), C.Loaded) << C.Name;
    EXPECT_EQ(PatternBitmap(3), Common[size_t(C.Picture3From)]) << C.Name;
  }
  // Other tests of this program draw with the empty pictures.
  ClearBoardPatternBitmaps();
}

TEST(BoardDrawing, EmptyCaptionDrawsNoText) {
  QImage I = Image(20, 10, 0xFFFFFFFF);
  {
    TgarCanvas Canvas(I);
    TgarCaptionRect C;
    // Brush and pen match the background, so only text could leave a mark.
    C.Style.BrushColor = 0x00FFFFFF;
    C.Style.PenColor = 0x00FFFFFF;
    C.Bounds = {0, 0, 20, 10};
    C.Draw(Canvas, {0, 0, 19, 9});
  }
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(Px(I, X, Y), 0xFFFFFFFFu);
}

TEST(BoardDrawing, CellPainterShiftsItemsToTheCellAndInsetsThem) {
  struct TPainter : TgarCellPainter {
    std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override {
      auto I = std::make_unique<TgarDrawCellInfo>();
      I->Inset = 4;
      auto* C = I->AddNew<TgarCaptionRect>();
      C->Style.BrushColor = 0x00000000;
      C->Style.PenColor = 0x00000000;
      // Given in board coordinates, like the second rectangle passed to Paint, and with equal top
      // and bottom to take the cell's height.
      C->Bounds = {105, 0, 110, 0};
      return I;
    }
  } P;
  QImage I = Image(20, 10, 0xFFFFFFFF);
  {
    TgarCanvas Canvas(I);
    // The first rectangle is the place on the canvas, the second the same cell on the board. Their
    // difference of 100 moves the item from 105..110 to 5..10, and since the right end is
    // exclusive, column 10 stays white.
    P.Paint(Canvas, {0, 0, 19, 9}, {100, 0, 119, 9});
  }
  EXPECT_EQ(Px(I, 5, 5), 0xFF000000u);
  EXPECT_EQ(Px(I, 4, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Px(I, 10, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Px(I, 5, 1), 0xFFFFFFFFu) << "the inset moves the top down by 2";
  EXPECT_EQ(Px(I, 5, 2), 0xFF000000u);
}

// Lines run in all four directions, and several cases reach outside the 16 by 12 image, where
// direct writing has to stop at the borders just as the painter does. The fill from column 5 to
// column 5 has no width.
TEST(BoardDrawing, DirectFillsAndLinesWriteThePixelsThePainterWrites) {
  struct Case {
    const char* What;
    int X1, Y1, X2, Y2;  // a line from 1 to 2, or a fill when Fill
    bool Fill;
  } Cases[] = {{"right", 2, 3, 12, 3, false},   {"left", 12, 5, 2, 5, false},   {"down", 4, 1, 4, 9, false},
               {"up", 6, 9, 6, 1, false},       {"leaves", -3, 2, 30, 2, false}, {"below", 3, 20, 3, -4, false},
               {"one", 7, 7, 8, 7, false},      {"fill", 2, 2, 9, 6, true},      {"fill out", -2, -3, 40, 5, true},
               {"empty fill", 5, 5, 5, 9, true}};
  for (const Case& C : Cases) {
    QImage Direct = Image(16, 12, 0xFFFFFFFF), Painted = Image(16, 12, 0xFFFFFFFF);
    for (QImage* I : {&Direct, &Painted}) {
      TgarCanvas Canvas(*I);
      // Only the second image is drawn through Qt. It is the reference for the same calls written
      // directly.
      Canvas.ForceQtDrawing = I == &Painted;
      Canvas.PenColor = 0x00336699;
      Canvas.BrushColor = 0x00112233;
      if (C.Fill) Canvas.FillRect({C.X1, C.Y1, C.X2, C.Y2});
      else Canvas.MoveTo(C.X1, C.Y1), Canvas.LineTo(C.X2, C.Y2);
    }
    for (int Y = 0; Y < 12; ++Y)
      for (int X = 0; X < 16; ++X) ASSERT_EQ(Px(Direct, X, Y), Px(Painted, X, Y)) << C.What << " at " << X << "," << Y;
  }
}

// The case "again" repeats the text and colours of "plain" at another place, while "other pen"
// changes only the ink, so a kept picture must not be reused for it.
TEST(BoardDrawing, TextsCopiedOntoPlainBackgroundsWriteThePixelsThePainterWrites) {
  // A text on one plain colour is copied from its first drawing; over other pixels (a line under it)
  // or clipped, the copy must still read exactly as the painter's drawing, or the painter draws it.
  struct Case {
    const char* What;
    const char* Text;
    int X, Y;
    TgarRect Clip;
    bool Line;  // a line across the text's place first
    uint32_t Back;
    TColor Pen;
  } Cases[] = {{"plain", "5", 6, 3, {0, 0, 40, 24}, false, 0xFFFFFFFF, 0x00000000},
               {"again", "5", 20, 4, {0, 0, 40, 24}, false, 0xFFFFFFFF, 0x00000000},
               {"other pen", "5", 6, 3, {0, 0, 40, 24}, false, 0xFFFFFFFF, 0x000000FF},
               {"other back", "?", 6, 3, {0, 0, 40, 24}, false, 0xFF80C0E0, 0x00000000},
               {"over a line", "12", 6, 3, {0, 0, 40, 24}, true, 0xFFFFFFFF, 0x00000000},
               {"clipped", "C", 6, 3, {0, 0, 10, 12}, false, 0xFFFFFFFF, 0x00000000},
               {"leaves the image", "77", 34, 16, {0, 0, 40, 24}, false, 0xFFFFFFFF, 0x00000000},
               {"clip outside", "1", 6, 3, {50, 50, 60, 60}, false, 0xFFFFFFFF, 0x00000000}};
  for (int Round = 0; Round < 2; ++Round)  // the second round copies what the first one kept
    for (const Case& C : Cases) {
      QImage Direct = Image(40, 24, C.Back), Painted = Image(40, 24, C.Back);
      for (QImage* I : {&Direct, &Painted}) {
        TgarCanvas Canvas(*I);
        Canvas.ForceQtDrawing = I == &Painted;
        // The line goes in before the text, so the text's place no longer has one plain colour.
        if (C.Line) Canvas.PenColor = 0x000000FF, Canvas.MoveTo(0, 9), Canvas.LineTo(40, 9);
        Canvas.FontColor = C.Pen;
        Canvas.TextRect(C.Clip, C.X, C.Y, C.Text);
      }
      bool Inked = false;
      for (int Y = 0; Y < 24; ++Y)
        for (int X = 0; X < 40; ++X) {
          ASSERT_EQ(Px(Direct, X, Y), Px(Painted, X, Y)) << C.What << " at " << X << "," << Y;
          // The line differs from the background too, so its row 9 does not count as ink.
          Inked |= Px(Direct, X, Y) != C.Back && !(C.Line && Y == 9);
        }
      // Two empty images would also be equal. This makes sure that the text really appeared,
      // except where the clip rectangle lies wholly outside the image.
      EXPECT_EQ(Inked, std::string(C.What) != "clip outside") << C.What;
    }
}
