// The program's own variants of the basic controls: buttons, labels, group boxes, bevels and
// group frames with hot tracking and flat or themed looks, a gradient box, an image box, an
// opaque panel and a splitter, plus the theme-change registry and a few colour helpers.
#pragma once

#include "controls/pulGraphics.h"
#include "controls/pulImageList.h"
#include "controls/pulMethod.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSplitter>

#include <cstdint>
#include <functional>

enum TpulButtonStyle : uint8_t { bsStandard, bsFlat, bsUltraFlat, bsXPTheme };
enum TpulButtonLayout : uint8_t { blImageLeft, blImageRight, blImageTop, blImageBottom };
enum TpulGroupBoxStyle : uint8_t { gsStandard, gsTopLine, gsNoFrame };
using TpulGroupFrameStyle = TpulGroupBoxStyle; // gsStandard..gsTopLine
enum TpulBevelStyle : uint8_t { blLowered, blRaised, blFlat };
enum TpulBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

// ---- program-wide ----

// Routines called after every system theme change (palette or style change of the program).
using TThemeChangeHandler = std::function<void()>;
void RegisterThemeChangeHandler(const void* Data, TThemeChangeHandler Handler);
void UnregisterThemeChangeHandler(const void* Data);
// Calls every registered handler in order; an error in one is reported and the others run.
void NotifyThemeChanged();
// Whether the program draws with the style's themed look (see SetVisualStyle).
bool ThemeServicesEnabled();
void SetThemeServicesEnabled(bool Value);

// Pressed and hot backgrounds mixed from button face, highlight and window colours.
QColor GetDownBackgroundColor();
QColor GetHotBackgroundColor();
// The same mix for given colours (percent triples of face, highlight, window).
QColor MixButtonBackground(const QColor& Face, const QColor& Highlight, const QColor& Window, int FacePct,
                           int HighlightPct, int WindowPct);

// Paints Control and its visible children into Painter at offset (X, Y).
void PaintControlTree(QWidget* Control, QPainter& Painter, int X, int Y);
// The program's cursors for split and hand-point shapes.
void LoadCommonCursors();
// The unit's start-up: default font, theme-change notification; undone by Uninstall.
void InstallControls();
void UninstallControls();

// ---- rounded corners and gradient colours ----

struct TpulCorner {
  int Radius = 10;
  bool Rounded = false;
};

struct TpulCorners {
  TpulCorner TopLeft, TopRight, BottomLeft, BottomRight;
  // Rect minus the cut-outs of the rounded corners.
  QRegion CreateRegion(const QRect& Rect) const;
};

struct TpulGradientColors {
  QColor BorderColor;                // invalid = clNone
  QColor EndColor;                   // clWindow by default
  QColor StartColor;                 // clHighlight by default
  TpulGradientColors();
};

// ---- controls ----

class TpulGradientBox : public QWidget {
  Q_OBJECT
public:
  explicit TpulGradientBox(QWidget* Owner = nullptr);
  const TpulGradientColors& Colors() const { return FColors; }
  void SetColors(const TpulGradientColors& Value);
  const TpulCorners& Corners() const { return FCorners; }
  void SetCorners(const TpulCorners& Value);
  TpulGradientDirection Direction() const { return FDirection; }
  void SetDirection(TpulGradientDirection Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Where StartColor lies along the direction, in pixels, for a client extent.
  static int StartOffset(int Position, int Extent);

  std::function<void(QObject* Sender, QPainter& Painter)> BeforePaint;
  std::function<void(QObject* Sender, QPainter& Painter)> OnPaint;

protected:
  void paintEvent(QPaintEvent* e) override;
  QSize sizeHint() const override { return QSize(105, 18); }

private:
  TpulGradientColors FColors;
  TpulCorners FCorners;
  TpulGradientDirection FDirection = gdHorz;
  int FPosition = 0;
};

class TpulImageBox : public QWidget {
  Q_OBJECT
public:
  explicit TpulImageBox(QWidget* Owner = nullptr);
  TpulImageList* Images() const { return FImages; }
  void SetImages(TpulImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  std::function<void(QObject* Sender, QPainter& Painter)> OnPaint;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  void ApplyAutoSize();
  QPointer<TpulImageList> FImages;
  int FImageIndex = -1;
  bool FAutoSize = true;
  bool FTransparent = true;
  QColor FColor;
};

// Holds a picture for forms to share.
class TpulPictureContainer : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  QPixmap Picture;
};

class TpulButton : public QPushButton {
  Q_OBJECT
public:
  explicit TpulButton(QWidget* Owner = nullptr);
  ~TpulButton() override;

  TpulButtonStyle Style() const { return FStyle; }
  void SetStyle(TpulButtonStyle Value);
  // bsStandard when the themed style is chosen but themes are off.
  TpulButtonStyle EffectiveStyle() const;
  TpulButtonLayout Layout() const { return FLayout; }
  void SetLayout(TpulButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TpulImageList* Images() const { return FImages; }
  void SetImages(TpulImageList* Value);
  TpulImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TpulImageList* Value);
  TpulImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TpulImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool BorderSingle() const { return FBorderSingle; }
  void SetBorderSingle(bool Value);
  QColor DisabledFontColor() const { return FDisabledFontColor; }
  void SetDisabledFontColor(const QColor& Value);
  // False: a click does not take the focus from the focused control.
  bool MouseFocus() const { return FMouseFocus; }
  void SetMouseFocus(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // A click sets this result on the button's form (ends a modal show).
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  bool IsHot() const { return FHot; }

  // The image list for the glyph: HotImages when hot, Images when enabled, else DisabledImages
  // (missing lists fall back to Images).
  TpulImageList* GlyphImages(bool Hot) const;
  // Glyph and caption rectangles inside Rect (the area left inside the frame).
  void CalcLayout(const QRect& Rect, bool Hot, bool Pressed, QRect& GlyphRect, QRect& CaptionRect) const;
  // The width that fits caption and glyph.
  int GetAutoWidth() const;

protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  QSize sizeHint() const override;

private:
  void Changed();
  void WatchImages(TpulImageList* List);
  TpulButtonStyle FStyle = bsXPTheme;
  TpulButtonLayout FLayout = blImageLeft;
  int FMargin = -1;
  int FSpacing = 4;
  QPointer<TpulImageList> FImages, FHotImages, FDisabledImages;
  int FImageIndex = -1;
  bool FDown = false;
  bool FHotTrack = true;
  bool FTransparent = false;
  bool FBorderSingle = true;
  QColor FDisabledFontColor;
  bool FMouseFocus = true;
  bool FWordWrap = false;
  int FModalResult = 0;
  bool FHot = false;
};

// The layout arithmetic of TpulButton::CalcLayout on measured sizes. A = available size,
// G = glyph size, T = caption size (measured in the bounds that the layout leaves it).
struct TpulButtonLayoutResult {
  QPoint Glyph;
  QPoint Caption;
};
TpulButtonLayoutResult CalcButtonLayoutPositions(TpulButtonLayout Layout, QSize A, QSize G, QSize T, int Margin,
                                                 int Spacing);

class TpulCustomGroupBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TpulCustomGroupBox(QWidget* Owner = nullptr);
  ~TpulCustomGroupBox() override;
  TpulGroupBoxStyle Style() const { return FStyle; }
  void SetStyle(TpulGroupBoxStyle Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool UseXPTheme() const { return FUseXPTheme; }
  void SetUseXPTheme(bool Value);
  // The client insets of the frame for the style and caption.
  QMargins FrameMargins() const;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void Relayout();
  TpulGroupBoxStyle FStyle = gsStandard;
  bool FFlat = false, FHotTrack = true, FTransparent = false, FUseXPTheme = true, FHot = false;
};

class TpulGroupBox : public TpulCustomGroupBox {
  Q_OBJECT
public:
  using TpulCustomGroupBox::TpulCustomGroupBox;
};

class TpulBevel : public QWidget {
  Q_OBJECT
public:
  explicit TpulBevel(QWidget* Owner = nullptr);
  ~TpulBevel() override;
  TpulBevelShape Shape() const { return FShape; }
  void SetShape(TpulBevelShape Value);
  TpulBevelStyle Style() const { return FStyle; }
  void SetStyle(TpulBevelStyle Value);
  bool UseXPTheme() const { return FUseXPTheme; }
  void SetUseXPTheme(bool Value);

protected:
  void paintEvent(QPaintEvent* e) override;
  QSize sizeHint() const override { return QSize(49, 49); }

private:
  TpulBevelShape FShape = bsBox;
  TpulBevelStyle FStyle = blLowered;
  bool FUseXPTheme = true;
};

class TpulCustomLabel : public QLabel {
  Q_OBJECT
public:
  explicit TpulCustomLabel(QWidget* Owner = nullptr);
  ~TpulCustomLabel() override;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool Vertical() const { return FVertical; }
  // Switches UseXPTheme off: a vertical label is never themed.
  void SetVertical(bool Value);
  bool UseXPTheme() const { return FUseXPTheme; }
  void SetUseXPTheme(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The control a click (or the caption's accelerator) focuses.
  QWidget* FocusControl() const { return buddy(); }
  void SetFocusControl(QWidget* Value) { setBuddy(Value); }
  bool IsHot() const { return FHot; }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  void UpdateOpacity();
  bool FFlat = false, FHotTrack = true, FVertical = false, FUseXPTheme = true, FTransparent = false, FHot = false;
};

class TpulLabel : public TpulCustomLabel {
  Q_OBJECT
public:
  using TpulCustomLabel::TpulCustomLabel;
};

class TpulCustomGroupFrame : public QWidget {
  Q_OBJECT
public:
  explicit TpulCustomGroupFrame(QWidget* Owner = nullptr);
  ~TpulCustomGroupFrame() override;
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TpulGroupFrameStyle Style() const { return FStyle; }
  void SetStyle(TpulGroupFrameStyle Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool UseXPTheme() const { return FUseXPTheme; }
  void SetUseXPTheme(bool Value);
  QWidget* FocusControl() const { return FFocusControl; }
  void SetFocusControl(QWidget* Value);
  // Focuses FocusControl when the key is the caption's accelerator; True when it did.
  bool DialogChar(QChar Key);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  QSize sizeHint() const override { return QSize(185, 105); }

private:
  void FocusTarget();
  QString FCaption;
  TpulGroupFrameStyle FStyle = gsStandard;
  bool FFlat = false, FHotTrack = true, FShowAccelChar = true, FUseXPTheme = true, FHot = false;
  QPointer<QWidget> FFocusControl;
};

class TpulGroupFrame : public TpulCustomGroupFrame {
  Q_OBJECT
public:
  using TpulCustomGroupFrame::TpulCustomGroupFrame;
};

// Draws the frame and caption of a group box or group frame into Rect.
void DrawGroupFrame(QPainter& Painter, QWidget* Control, const QRect& Rect, const QString& Caption,
                    TpulGroupBoxStyle Style, bool Flat, bool Ctl3D, bool Hot, bool Themed);

// A splitter that remembers a pane snapped closed so it can be dragged open again at least to
// MinSize.
class TpulSplitter : public QSplitter {
  Q_OBJECT
public:
  explicit TpulSplitter(Qt::Orientation Orientation, QWidget* Owner = nullptr);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = Value; }
  // The pane that was snapped closed, or nullptr.
  QWidget* SnappedControl() const { return FSnapped; }
  // Opens the snapped pane again to MinSize.
  void RestoreSnapped();

private:
  int FMinSize = 30;
  QPointer<QWidget> FSnapped;
};

// Like the platform panel, but opaque and never painting the parent's background.
class TpulPanel : public QFrame {
  Q_OBJECT
public:
  explicit TpulPanel(QWidget* Owner = nullptr);
};
