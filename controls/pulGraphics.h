// Drawing helpers shared by the library's forms and controls: the hot-light colour, a
// two-colour gradient fill, the classic size grip and system icons at a chosen size.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QStyle>

#include <cstdint>

class QPainter;

enum TpulGradientDirection : uint8_t { gdHorz = 0, gdVert = 1 };

enum class TpulGripCorner : uint8_t { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

// The platform's MulDiv: A * B / C with 64-bit intermediate, rounded half away from zero;
// -1 when C is 0.
int MulDiv(int A, int B, int C);

// The hot-light colour (links, hot captions): the palette's link colour, else the highlight.
bool HasHotLightColor();
QColor GetHotLightColor();
void SetHotLightTextColor(QPainter& Painter);

// Fills Rect from FromColor (left or top) to ToColor (right or bottom) in 256 bands.
void FillGradientRect(QPainter& Painter, const QRect& Rect, const QColor& FromColor, const QColor& ToColor,
                      TpulGradientDirection Direction);
// The colour of band I (0..255) of a gradient, per channel From + MulDiv(I, To - From, 255).
QColor GradientBandColor(const QColor& FromColor, const QColor& ToColor, int I);

// The classic size grip drawn into Corner of Rect; nothing for an empty rectangle.
void DrawSizeGrip(QPainter& Painter, const QRect& Rect, TpulGripCorner Corner);
// The square in Corner of Rect whose side is the width of a vertical scroll bar.
QRect GetSizeGripRect(const QRect& Rect, TpulGripCorner Corner);
int VerticalScrollBarWidth();

// The application style's standard icon, looked up once per style and icon: each lookup searches the
// icon themes, and the image lists ask for the same few icons many times while the program starts.
QIcon StandardStyleIcon(QStyle::StandardPixmap Pixmap);

// System icons by name.
enum class TpulSystemIcon : uint8_t { Application, Hand, Question, Exclamation, Asterisk };
// The system icon at Size x Size pixels; raises EpulError when the style has none.
QPixmap LoadSystemIconSized(TpulSystemIcon Icon, int Size);
