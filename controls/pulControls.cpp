/*
 * Implements the program's self-painted controls, from buttons, labels and group boxes to bevels
 * and gradients, along with the theme handling they share. Controls that follow the theme register
 * a handler under their own address; an application-wide event filter calls NotifyThemeChanged,
 * which runs the handlers, and the destructors unregister them. Setters store a value and ask for
 * a repaint or a new layout, and the paint methods then read the palette afresh. The button
 * positions its glyph and caption through CalcLayout, while group box and group frame share
 * DrawGroupFrame. InstallControls needs the application object to exist.
 */
#include "controls/pulControls.h"

#include "controls/pulApplication.h"
#include "controls/pulForms.h"
#include "controls/pulImageList.h"
#include "controls/pulVclUtils.h"
#include "controls/pulWindowUtils.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include <vector>

namespace {

// Data is a key for finding an owner's entries again and is never dereferenced; the controls here
// pass their own address.
struct TThemeHandlerEntry {
  const void* Data;
  TThemeChangeHandler Handler;
};

std::vector<TThemeHandlerEntry>& ThemeHandlers() {
  static std::vector<TThemeHandlerEntry> list;
  return list;
}

bool& ThemesEnabled() {
  static bool enabled = true;
  return enabled;
}

// Watches the application for palette and style changes (the system's theme change).
class TThemeWatcher : public QObject {
public:
  // A filter on the application object sees the events of all its objects, so the test for qApp
  // picks out the application's own and gives one notification instead of one per widget.
  // Returning false lets the event continue to its receiver.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == qApp && (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::ThemeChange ||
                      e->type() == QEvent::StyleChange))
      NotifyThemeChanged();
    return false;
  }
};

// The QPointer turns null when the watcher is deleted, which is how InstallControls knows that it
// has to make a new one.
QPointer<TThemeWatcher>& Watcher() {
  static QPointer<TThemeWatcher> w;
  return w;
}

QColor Pal(QPalette::ColorRole role) { return QApplication::palette().color(role); }

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Removes the accelerator marks ("&&" stays one ampersand).
QString StripAccel(const QString& s) {
  // A mark makes the next character be copied as it is, so "Save && &Exit" becomes "Save & Exit".
  // A single "&" at the very end has nothing to mark and is dropped.
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      out += s[++i];
      continue;
    }
    if (s[i] != u'&') out += s[i];
  }
  return out;
}

// The light copy, one pixel right and down, has to be drawn first so that the dark text lies on
// top of it.
void DrawEmbossedText(QPainter& p, const QRect& r, int flags, const QString& text) {
  p.setPen(Pal(QPalette::Light));
  p.drawText(r.translated(1, 1), flags, text);
  p.setPen(Pal(QPalette::Dark));
  p.drawText(r, flags, text);
}

} // namespace

// ================================================================ program-wide

void RegisterThemeChangeHandler(const void* Data, TThemeChangeHandler Handler) {
  // Entries are not checked for duplicates: registering twice under one key runs both handlers.
  // The owner must unregister before anything its handler uses is destroyed.
  ThemeHandlers().push_back({Data, std::move(Handler)});
}

void UnregisterThemeChangeHandler(const void* Data) {
  std::erase_if(ThemeHandlers(), [Data](const TThemeHandlerEntry& e) { return e.Data == Data; });
}

void NotifyThemeChanged() {
  const auto handlers = ThemeHandlers(); // a handler may unregister itself
  for (const auto& e : handlers) {
    // Caught per handler, so one that throws does not keep the rest from running and nothing
    // escapes into Qt's event delivery.
    try {
      if (e.Handler) e.Handler();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  }
}

bool ThemeServicesEnabled() { return ThemesEnabled(); }
// Only stores the flag. Controls read it when they paint, and labels also when they recompute
// their opacity, so call NotifyThemeChanged to refresh those on screen.
void SetThemeServicesEnabled(bool Value) { ThemesEnabled() = Value; }

// Weights the three colours per channel. With -2, 30 and 72 percent, a channel of 240, 120 and 255
// gives about -5 + 36 + 184 = 215. The clamp is needed because a negative weight can push a dark
// mix below 0. A pure black or white face skips the mix and yields the highlight colour.
QColor MixButtonBackground(const QColor& Face, const QColor& Highlight, const QColor& Window, int FacePct,
                           int HighlightPct, int WindowPct) {
  // Converted first, because QColor's comparison also looks at the colour model: a black held as
  // HSV would not equal QColor(Qt::black).
  const QColor f = Face.toRgb(), h = Highlight.toRgb(), w = Window.toRgb();
  if (f == QColor(Qt::black) || f == QColor(Qt::white)) return h;
  auto mix = [&](int a, int b, int c) {
    return Clamp255(MulDiv(a, FacePct, 100) + MulDiv(b, HighlightPct, 100) + MulDiv(c, WindowPct, 100));
  };
  return QColor(mix(f.red(), h.red(), w.red()), mix(f.green(), h.green(), w.green()),
                mix(f.blue(), h.blue(), w.blue()));
}

QColor GetDownBackgroundColor() {
  return MixButtonBackground(Pal(QPalette::Button), Pal(QPalette::Highlight), Pal(QPalette::Base), 14, 44, 40);
}

QColor GetHotBackgroundColor() {
  return MixButtonBackground(Pal(QPalette::Button), Pal(QPalette::Highlight), Pal(QPalette::Base), -2, 30, 72);
}

// The offset is where the control's top-left corner lands in the painter's coordinates; children
// are drawn along with it.
void PaintControlTree(QWidget* Control, QPainter& Painter, int X, int Y) {
  if (!Control) return;
  Control->render(&Painter, QPoint(X, Y), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void LoadCommonCursors() {
  // The program's split and hand cursors are the platform's shapes of the same meaning; the
  // no-drop cursor is the system's "no".
  SetScreenCursorImage(crVSplit, QCursor(Qt::SplitVCursor));
  SetScreenCursorImage(crHSplit, QCursor(Qt::SplitHCursor));
  SetScreenCursorImage(crHandPoint, QCursor(Qt::PointingHandCursor));
  SetScreenCursorImage(crNoDrop, QCursor(Qt::ForbiddenCursor));
}

void InstallControls() {
  // The program's default font where the system has it; the native font otherwise.
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Tahoma"));
    QApplication::setFont(font);
  }
  // The check makes a repeated call harmless: a second filter would notify the handlers twice for
  // one change.
  if (!Watcher()) {
    Watcher() = new TThemeWatcher;
    qApp->installEventFilter(Watcher());
  }
}

// Deleting the watcher nulls the QPointer, so InstallControls can be called again. Controls that
// are destroyed after the list is cleared find nothing to unregister, which does no harm. Those
// still alive get no further theme notifications.
void UninstallControls() {
  if (Watcher()) {
    qApp->removeEventFilter(Watcher());
    delete Watcher().data();
  }
  ThemeHandlers().clear();
}

// ================================================================ corners and colours

TpulGradientColors::TpulGradientColors() : EndColor(Pal(QPalette::Base)), StartColor(Pal(QPalette::Highlight)) {}

// Starts from the full rectangle and removes a sliver at each rounded corner. The sliver is a
// small square minus an ellipse shifted so that the fitting quarter covers the square. For a top
// right radius of 10 in a width of 100, the ellipse spans -10 to 10, its right half covers the
// square, and the remainder is moved to x = 90.
QRegion TpulCorners::CreateRegion(const QRect& Rect) const {
  QRegion region(Rect);
  auto cut = [&](const TpulCorner& c, int dx, int dy, int left, int top) {
    if (!c.Rounded) return;
    const int r = c.Radius;
    QRegion square(0, 0, r + 1, r + 1);
    QRegion ellipse(QRect(0, 0, 2 * r, 2 * r).translated(dx, dy), QRegion::Ellipse);
    region -= (square - ellipse).translated(left, top);
  };
  // Computed from width and height, because QRect's own right() and bottom() are one less.
  const int right = Rect.left() + Rect.width(), bottom = Rect.top() + Rect.height();
  const int r1 = TopLeft.Radius, r2 = BottomLeft.Radius, r3 = TopRight.Radius, r4 = BottomRight.Radius;
  cut(TopLeft, 0, 0, Rect.left(), Rect.top());
  cut(BottomLeft, 0, -r2, Rect.left(), bottom - r2);
  cut(TopRight, -r3, 0, right - r3, Rect.top());
  cut(BottomRight, -r4, -r4, right - r4, bottom - r4);
  (void)r1;
  return region;
}

// ================================================================ gradient box

TpulGradientBox::TpulGradientBox(QWidget* Owner) : QWidget(Owner) { resize(105, 18); }

void TpulGradientBox::SetColors(const TpulGradientColors& Value) {
  FColors = Value;
  update();
}
void TpulGradientBox::SetCorners(const TpulCorners& Value) {
  FCorners = Value;
  update();
}
void TpulGradientBox::SetDirection(TpulGradientDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  update();
}
void TpulGradientBox::SetPosition(int Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  update();
}

// A position from 0 up is an offset in pixels, a negative one a percentage of Extent: -25 in 200
// gives 50. Below -100 the hundreds are dropped, so -130 counts as 30 percent and -200 as 0, while
// -100 itself stays the full extent.
int TpulGradientBox::StartOffset(int Position, int Extent) {
  if (Position >= 0) return Position;
  int pct = Position;
  if (pct < -100) pct = -((-pct) % 100);
  return MulDiv(-pct, Extent, 100);
}

// BeforePaint runs first and OnPaint last, around a solid fill when start and end colour are equal
// and a gradient otherwise. An invalid BorderColor means no border.
void TpulGradientBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (BeforePaint) BeforePaint(this, p);
  const QRect client = rect();
  const QRegion region = FCorners.CreateRegion(client);
  const bool border = FColors.BorderColor.isValid();
  if (FColors.StartColor == FColors.EndColor) {
    p.setClipRegion(region);
    p.fillRect(client, FColors.StartColor);
    if (border) {
      QPainterPath path;
      path.addRegion(region);
      p.setPen(FColors.BorderColor);
      p.setBrush(Qt::NoBrush);
      // The border is the shape minus the same shape shrunk by one pixel on each side, which makes
      // it follow the rounded corners.
      p.fillPath(path.subtracted([&] {
        QPainterPath inner;
        inner.addRegion(FCorners.CreateRegion(client.adjusted(1, 1, -1, -1)));
        return inner;
      }()), FColors.BorderColor);
    }
  } else {
    p.setClipRegion(region);
    if (FPosition == 0) {
      FillGradientRect(p, client, FColors.StartColor, FColors.EndColor, FDirection);
    } else {
      const bool horz = FDirection == gdHorz;
      const int extent = horz ? client.width() : client.height();
      // Limited to the extent, because a position in pixels may lie beyond the box. The gradient
      // then has its StartColor at this point and runs to EndColor both ways: in a width of 200,
      // position -25 gives 50 pixels rising to StartColor and 150 falling from it.
      const int at = std::min(StartOffset(FPosition, extent), extent);
      QRect before = horz ? QRect(0, 0, at, client.height()) : QRect(0, 0, client.width(), at);
      QRect after = horz ? QRect(at, 0, extent - at, client.height()) : QRect(0, at, client.width(), extent - at);
      FillGradientRect(p, before, FColors.EndColor, FColors.StartColor, FDirection);
      FillGradientRect(p, after, FColors.StartColor, FColors.EndColor, FDirection);
    }
    if (border) {
      // The 1-pixel ring between the region and the region shrunk by one.
      QRegion ring = region - FCorners.CreateRegion(client.adjusted(1, 1, -1, -1));
      p.setClipRegion(ring);
      FillGradientRect(p, client, FColors.BorderColor, FColors.EndColor, FDirection);
    }
  }
  // Lifts the clip so that an OnPaint handler can draw outside the rounded shape.
  p.setClipping(false);
  if (OnPaint) OnPaint(this, p);
}

// ================================================================ image box

TpulImageBox::TpulImageBox(QWidget* Owner) : QWidget(Owner) { resize(32, 32); }

void TpulImageBox::SetImages(TpulImageList* Value) {
  if (FImages == Value) return;
  // Drops the connection to the previous list, whose changes would otherwise go on repainting this
  // box.
  if (FImages) disconnect(FImages, nullptr, this, nullptr);
  FImages = Value;
  if (Value) connect(Value, &TpulImageList::Changed, this, [this] { update(); });
  ApplyAutoSize();
  update();
}
void TpulImageBox::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  update();
}
void TpulImageBox::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  ApplyAutoSize();
}
void TpulImageBox::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  update();
}
void TpulImageBox::SetColor(const QColor& Value) {
  FColor = Value;
  update();
}
void TpulImageBox::ApplyAutoSize() {
  // Needs both the option and a list. Switching the option off leaves the size as it is.
  if (FAutoSize && FImages) resize(FImages->ImageSize());
}

void TpulImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An invalid FColor means the palette's window colour; a transparent box leaves its background
  // to what lies behind it.
  if (!FTransparent) p.fillRect(rect(), FColor.isValid() ? FColor : palette().color(QPalette::Window));
  if (FImages && FImageIndex >= 0) {
    const QSize s = FImages->ImageSize();
    FImages->Draw(p, (width() - s.width()) / 2, (height() - s.height()) / 2, FImageIndex, isEnabled());
  }
  if (OnPaint) OnPaint(this, p);
}

// ================================================================ button

TpulButtonLayoutResult CalcButtonLayoutPositions(TpulButtonLayout Layout, QSize A, QSize G, QSize T, int Margin,
                                                 int Spacing) {
  // A is the space available, G the glyph and T the caption. Across the layout direction both are
  // centred on their own; the rest of the function places them along it.
  TpulButtonLayoutResult r;
  const bool vertical = Layout == blImageTop || Layout == blImageBottom;
  if (vertical) {
    r.Glyph.setX((A.width() - G.width()) / 2);
    r.Caption.setX((A.width() - T.width()) / 2);
  } else {
    r.Glyph.setY((A.height() - G.height()) / 2);
    r.Caption.setY((A.height() - T.height()) / 2);
  }
  // Spacing counts only between two things, so a button with just a glyph or just a caption gets 0
  // here, even when Spacing is -1.
  int s = (T.width() != 0 && G.width() != 0) ? Spacing : 0;
  int m = Margin;
  const int a = vertical ? A.height() : A.width();
  const int g = vertical ? G.height() : G.width();
  const int t = vertical ? T.height() : T.width();
  // A value of -1 means "work it out". In 100 pixels with a glyph of 16 and a text of 54, both at
  // -1 give three gaps of 10, so the glyph is at 10 and the caption at 36. With spacing 4 the
  // margin is (100 - 74 + 1) / 2 = 13. With margin 4 and spacing -1 the caption is centred in what
  // remains right of the glyph, 13 pixels after it.
  if (m == -1 && s == -1) {
    m = s = (a - (g + t)) / 3;
  } else if (m == -1) {
    m = (a - (g + s + t) + 1) / 2;
  } else if (s == -1) {
    s = ((a - m - g) - t) / 2;
  }
  switch (Layout) {
  case blImageLeft:
    r.Glyph.setX(m);
    r.Caption.setX(m + G.width() + s);
    break;
  // Right and bottom layouts measure the margin from the far edge, and the caption is placed back
  // from the glyph.
  case blImageRight:
    r.Glyph.setX(A.width() - m - G.width());
    r.Caption.setX(r.Glyph.x() - s - T.width());
    break;
  case blImageTop:
    r.Glyph.setY(m);
    r.Caption.setY(m + G.height() + s);
    break;
  case blImageBottom:
    r.Glyph.setY(A.height() - m - G.height());
    r.Caption.setY(r.Glyph.y() - s - T.height());
    break;
  }
  return r;
}

TpulButton::TpulButton(QWidget* Owner) : QPushButton(Owner) {
  FDisabledFontColor = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The handler captures this, so the destructor has to remove it, or a theme change would call
  // into a destroyed button. Group box, bevel, label and group frame keep the same pairing.
  RegisterThemeChangeHandler(this, [this] { update(); });
  // Connected in the constructor and therefore run before click handlers connected later: those
  // already find the modal result set on the form and may change it. The window must be a
  // TpulForm, otherwise nothing is set.
  connect(this, &QPushButton::clicked, this, [this] {
    update();
    if (FModalResult != 0)
      if (auto* form = qobject_cast<TpulForm*>(window())) form->SetModalResult(FModalResult);
  });
}

TpulButton::~TpulButton() { UnregisterThemeChangeHandler(this); }

// For properties that affect the size or the placing of glyph and caption; purely visual ones call
// update() alone.
void TpulButton::Changed() {
  updateGeometry();
  update();
}

void TpulButton::SetStyle(TpulButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
// FStyle itself is not touched, so the themed look returns as soon as the theme services are
// enabled again.
TpulButtonStyle TpulButton::EffectiveStyle() const {
  return FStyle == bsXPTheme && !ThemeServicesEnabled() ? bsStandard : FStyle;
}
void TpulButton::SetLayout(TpulButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Changed();
}
void TpulButton::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  Changed();
}
void TpulButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed();
}
// One list may serve as normal, hot and disabled images at once; the unique connection keeps that
// at one repaint per change. A replaced list stays connected, which costs no more than an extra
// repaint.
void TpulButton::WatchImages(TpulImageList* List) {
  // A unique connection needs a member function (a lambda would not connect at all).
  if (List) connect(List, &TpulImageList::Changed, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
}
void TpulButton::SetImages(TpulImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  WatchImages(Value);
  Changed();
}
void TpulButton::SetHotImages(TpulImageList* Value) {
  if (FHotImages == Value) return;
  FHotImages = Value;
  WatchImages(Value);
  Changed();
}
void TpulButton::SetDisabledImages(TpulImageList* Value) {
  if (FDisabledImages == Value) return;
  FDisabledImages = Value;
  WatchImages(Value);
  if (!isEnabled()) update();
}
void TpulButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}
void TpulButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  update();
}
void TpulButton::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  update();
}
void TpulButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  update();
}
void TpulButton::SetBorderSingle(bool Value) {
  if (FBorderSingle == Value) return;
  FBorderSingle = Value;
  update();
}
void TpulButton::SetDisabledFontColor(const QColor& Value) {
  if (FDisabledFontColor == Value) return;
  FDisabledFontColor = Value;
  update();
}
void TpulButton::SetMouseFocus(bool Value) {
  FMouseFocus = Value;
  // Without mouse focus a click leaves the focus where it is; Tab still reaches the button.
  setFocusPolicy(Value ? Qt::StrongFocus : Qt::TabFocus);
}
void TpulButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// Hot is tested before the enabled state. If the chosen list is not set, the normal images stand
// in, and the result is null when those are missing too, so callers that use the list have to
// check it.
TpulImageList* TpulButton::GlyphImages(bool Hot) const {
  TpulImageList* list = nullptr;
  if (Hot || FHot)
    list = FHotImages;
  else if (isEnabled())
    list = FImages;
  else
    list = FDisabledImages;
  return list ? list : FImages.data();
}

// Gives the rectangles of glyph and caption inside Rect, and an empty one for a part that is not
// shown, which paintEvent tests. In a right-to-left layout image left and image right change
// places.
void TpulButton::CalcLayout(const QRect& Rect, bool Hot, bool Pressed, QRect& GlyphRect, QRect& CaptionRect) const {
  TpulButtonLayout layout = FLayout;
  if (layoutDirection() == Qt::RightToLeft) {
    if (layout == blImageLeft)
      layout = blImageRight;
    else if (layout == blImageRight)
      layout = blImageLeft;
  }
  // Leaves 2 pixels free at either side; the + 2 in the results below shifts the content back into
  // the middle.
  const QSize a(Rect.width() - 4, Rect.height());
  const bool vertical = layout == blImageTop || layout == blImageBottom;
  QSize g(0, 0);
  if (FImageIndex >= 0)
    if (TpulImageList* list = GlyphImages(Hot)) g = list->ImageSize();
  QSize t(0, 0);
  QRect bounds;
  const QString caption = text();
  if (!caption.isEmpty()) {
    bounds = QRect(0, 0, a.width(), 0);
    // The room for the text. With a of 100 pixels, a glyph of 16, spacing 4 and margin -1, 80
    // remain; a value of -1 takes nothing off, as it is computed later from what is left over.
    // Glyphs above or below the text take no width.
    int right = a.width();
    if (!vertical) {
      right -= g.width();
      if (FSpacing != -1) right -= FSpacing;
      if (FMargin != -1) right -= FMargin;
    }
    bounds.setRight(right - 1);
    const QFontMetrics fm(font());
    int flags = Qt::TextShowMnemonic | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    QString shown = FWordWrap ? caption : fm.elidedText(caption, Qt::ElideRight, std::max(0, bounds.width()), flags);
    // The zero height is no limit: boundingRect returns the height the text needs. Under word wrap
    // the width is not capped, so one long word may come out wider than the room.
    QRect measured = fm.boundingRect(QRect(0, 0, std::max(0, bounds.width()), 0), flags, shown);
    t = measured.size();
    if (!FWordWrap) t.setWidth(std::min(t.width(), std::max(0, bounds.width())));
    bounds = QRect(0, 0, t.width(), t.height());
  }
  const TpulButtonLayoutResult pos = CalcButtonLayoutPositions(layout, a, g, t, FMargin, FSpacing);
  const TpulButtonStyle style = EffectiveStyle();
  // A press moves glyph and caption by one pixel right and down, except in the ultra-flat style,
  // where a hot button lifts its glyph by one pixel and leaves the caption in place.
  const bool shiftPressed = Pressed && style != bsUltraFlat;
  const bool liftHot = style == bsUltraFlat && (Hot || FHot) && !Pressed;
  if (g.width() && g.height()) {
    GlyphRect = QRect(QPoint(Rect.left() + pos.Glyph.x() + 2, Rect.top() + pos.Glyph.y()), g);
    if (shiftPressed) GlyphRect.translate(1, 1);
    if (liftHot) GlyphRect.translate(-1, -1);
  } else {
    GlyphRect = QRect();
  }
  if (t.width() && t.height()) {
    CaptionRect = bounds.translated(Rect.left() + pos.Caption.x() + 2, Rect.top() + pos.Caption.y());
    if (shiftPressed) CaptionRect.translate(1, 1);
  } else {
    CaptionRect = QRect();
  }
}

int TpulButton::GetAutoWidth() const {
  QRect glyph, caption;
  CalcLayout(QRect(0, 0, 32767, 32767), false, false, glyph, caption);
  return caption.right() + 1 + 4;
}

QSize TpulButton::sizeHint() const {
  QSize s = QPushButton::sizeHint();
  // The style's hint does not know about FImages, so the height is raised to leave 4 pixels above
  // and below the picture.
  if (FImageIndex >= 0 && FImages) s.setHeight(std::max(s.height(), FImages->Height() + 8));
  return s;
}

void TpulButton::enterEvent(QEnterEvent* e) {
  FHot = true;
  update();
  QPushButton::enterEvent(e);
}

void TpulButton::leaveEvent(QEvent* e) {
  FHot = false;
  update();
  QPushButton::leaveEvent(e);
}

// Paints the background and frame of the effective style first and shrinks r by the frame, then
// lays out glyph and caption in what is left, and draws the focus rectangle last. FDown and a
// checked state look the same as a held mouse button.
void TpulButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TpulButtonStyle st = EffectiveStyle();
  const bool pressed = isDown() || FDown || isChecked();
  const bool hot = FHot && isEnabled();
  const bool defaultLook = isDefault();
  const bool focused = defaultLook && hasFocus();
  const bool single = FBorderSingle;
  QRect r = rect();

  if (st == bsStandard || st == bsXPTheme) {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text and icon are removed from the option because the button draws its own further down; the
    // style supplies just the bevel.
    opt.text.clear();
    opt.icon = QIcon();
    if (pressed) opt.state |= QStyle::State_Sunken;
    if (!single) opt.features |= QStyleOptionButton::Flat;
    if (!FTransparent || single) this->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    r.adjust(2, 2, -2, -2);
  } else if (st == bsFlat) {
    // Together with the test below, a button with FBorderSingle is framed in any state, and one
    // without it only while it is hot, pressed or the default. Light top and left edges with dark
    // others look raised; swapping them shows the press.
    const bool framed = (single && !hot && !pressed) || (!single && (hot || defaultLook || focused));
    if (framed || hot || pressed) {
      if (!FTransparent) p.fillRect(r, palette().color(QPalette::Button));
      p.setPen(pressed ? Pal(QPalette::Dark) : Pal(QPalette::Light));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(pressed ? Pal(QPalette::Light) : Pal(QPalette::Dark));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    } else if (!FTransparent) {
      p.fillRect(r, palette().color(QPalette::Button));
    }
    r.adjust(1, 1, -1, -1);
  } else { // ultra-flat
    // Pressed goes before hot. A default button without the single border gets the hot background
    // even when the mouse is elsewhere.
    QColor fill = pressed ? GetDownBackgroundColor()
                  : (hot || (!single && (focused || defaultLook))) ? GetHotBackgroundColor()
                                                                 : palette().color(QPalette::Button);
    if (!FTransparent || (!single && (focused || hot))) p.fillRect(r, fill);
    if (!hot && !defaultLook && !focused) {
      if (single) {
        p.setPen(Pal(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
      }
      r.adjust(1, 1, -1, -1);
    } else if (hot || !single || pressed) {
      p.setPen(Pal(QPalette::Highlight));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(1, 1, -1, -1);
    } else {
      // Reached by a default button with a single border that is neither hot nor pressed: its
      // frame is two pixels thick, so r shrinks by two instead of one.
      p.setPen(Pal(QPalette::Shadow));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.drawRect(r.adjusted(1, 1, -2, -2));
      r.adjust(2, 2, -2, -2);
    }
  }

  QRect glyphRect, captionRect;
  CalcLayout(r, false, pressed, glyphRect, captionRect);
  if (!glyphRect.isEmpty()) {
    TpulImageList* list = GlyphImages(hasFocus());
    // A disabled button that has no disabled images passes FDisabledFontColor for its glyph,
    // except in the standard style; otherwise the colour passed is invalid.
    const bool monochrome = !isEnabled() && !FDisabledImages && st != bsStandard;
    DrawImageListGlyph(list, FImageIndex, p, glyphRect.left(), glyphRect.top(), FHotTrack, st != bsStandard,
                       isEnabled() || (FDisabledImages && list == FDisabledImages.data()), hot || hasFocus(),
                       pressed, monochrome ? FDisabledFontColor : QColor());
  }
  if (!captionRect.isEmpty()) {
    const QFontMetrics fm(font());
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    QString shown = FWordWrap ? text() : fm.elidedText(text(), Qt::ElideRight, captionRect.width(), Qt::TextShowMnemonic);
    p.setFont(font());
    if (!isEnabled()) {
      if (st == bsStandard) {
        p.setPen(Pal(QPalette::Light));
        p.drawText(captionRect.translated(1, 1), flags, shown);
      }
      // In the standard style this goes over the light copy drawn just above, which gives the
      // engraved look; other styles get the plain colour.
      p.setPen(FDisabledFontColor);
    } else if ((st == bsUltraFlat || (st == bsXPTheme && !single)) && pressed && !FTransparent) {
      p.setPen(Pal(QPalette::HighlightedText));
    } else if (hot && FHotTrack) {
      p.setPen(GetHotLightColor());
    } else {
      p.setPen(palette().color(QPalette::ButtonText));
    }
    p.drawText(captionRect, flags, shown);
  }
  if (focused && single) {
    QStyleOptionFocusRect fr;
    fr.initFrom(this);
    // Set after initFrom, which puts the widget's whole rectangle into the option.
    fr.rect = rect().adjusted(st == bsStandard || st == bsFlat ? 4 : 3, st == bsStandard || st == bsFlat ? 4 : 3,
                              st == bsStandard || st == bsFlat ? -4 : -3, st == bsStandard || st == bsFlat ? -4 : -3);
    this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
  }
}

// ================================================================ group frame drawing

void DrawGroupFrame(QPainter& p, QWidget* Control, const QRect& Rect, const QString& Caption, TpulGroupBoxStyle Style,
                    bool Flat, bool Ctl3D, bool Hot, bool Themed) {
  // Draws the caption first, cuts its rectangle out of the clip, and then draws the frame, so the
  // line breaks at the text. Control may be null, in which case application font and palette are
  // used and the frame counts as enabled and left-to-right.
  if (Style == gsNoFrame) return;
  const bool rtl = Control && Control->layoutDirection() == Qt::RightToLeft;
  const QFontMetrics fm(Control ? Control->font() : QApplication::font());
  const QString plain = StripAccel(Caption);
  // Measured without the accelerator marks, which the text drawing does not show; with them the
  // gap would be too wide.
  const int captionWidth = plain.isEmpty() ? 0 : fm.horizontalAdvance(plain);
  const int captionHeight = plain.isEmpty() ? 0 : fm.height();
  QRegion clip(Rect);
  if (captionWidth > 0) {
    // The x position does not include Rect.left(); both callers here pass rect(), which starts at
    // 0. The standard frame centres the caption in 6 extra pixels, the top line starts it at the
    // edge.
    QRect cr = Style == gsStandard
                   ? QRect(rtl ? Rect.width() - captionWidth - 14 : 11, Rect.top(), captionWidth + 6, captionHeight)
                   : QRect(rtl ? Rect.width() - captionWidth - 3 : 0, Rect.top(), captionWidth + 3, captionHeight);
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | (Style == gsStandard ? Qt::AlignCenter : Qt::AlignLeft);
    const bool enabled = !Control || Control->isEnabled();
    if (enabled) {
      p.setPen(Hot ? GetHotLightColor() : (Control ? Control->palette().color(QPalette::WindowText) : Pal(QPalette::WindowText)));
      p.drawText(cr, flags, Caption);
    } else if (!Flat) {
      DrawEmbossedText(p, cr, flags, Caption);
    } else {
      p.setPen(Pal(QPalette::Dark));
      p.drawText(cr, flags, Caption);
    }
    clip -= QRegion(cr);
  }
  p.save();
  p.setClipRegion(clip);
  // The frame begins at half the caption's height, so the line runs through the middle of the
  // text: a caption 16 high in a box 100 high gives a frame from y 8 with height 92.
  QRect fr(Rect.left(), Rect.top() + captionHeight / 2, Rect.width(), Rect.height() - captionHeight / 2);
  const bool threeD = (Ctl3D && !Flat) || Themed;
  if (Style == gsStandard) {
    if (threeD) {
      // Two outlines one pixel apart, the light one right and down of the dark one, form an etched
      // groove. drawRect covers one pixel more than the width given, hence the extra reduction.
      p.setPen(Pal(QPalette::Light));
      p.drawRect(fr.adjusted(1, 1, -1, -1));
      p.setPen(Pal(QPalette::Dark));
      p.drawRect(fr.adjusted(0, 0, -2, -2));
    } else {
      p.setPen(Flat ? Pal(QPalette::Dark) : Pal(QPalette::Shadow));
      p.drawRect(fr.adjusted(0, 0, -1, -1));
    }
  } else { // top line
    if (threeD) {
      p.setPen(Pal(QPalette::Dark));
      p.drawLine(fr.left(), fr.top(), fr.right(), fr.top());
      p.setPen(Pal(QPalette::Light));
      p.drawLine(fr.left(), fr.top() + 1, fr.right(), fr.top() + 1);
    } else {
      p.setPen(Flat ? Pal(QPalette::Dark) : Pal(QPalette::Shadow));
      p.drawLine(fr.left(), fr.top(), fr.right(), fr.top());
    }
  }
  p.restore();
}

// ================================================================ group box

TpulCustomGroupBox::TpulCustomGroupBox(QWidget* Owner) : QGroupBox(Owner) {
  setAttribute(Qt::WA_Hover);
  RegisterThemeChangeHandler(this, [this] {
    Relayout();
    update();
  });
  Relayout();
}

TpulCustomGroupBox::~TpulCustomGroupBox() { UnregisterThemeChangeHandler(this); }

// The room that DrawGroupFrame needs, so child widgets stay clear of line and caption. With a
// caption 16 high, the standard frame that is not flat gives 2 pixels at left, right and bottom
// and 2 + 16 = 18 at the top. A flat top line without a caption gives just 1 at the top.
QMargins TpulCustomGroupBox::FrameMargins() const {
  const bool caption = !title().isEmpty();
  const int captionHeight = caption ? fontMetrics().height() : 0;
  const bool threeD = !FFlat;
  QMargins m(0, 0, 0, 0);
  switch (FStyle) {
  case gsStandard:
    m = QMargins(1, 1, 1, 1);
    if (threeD)
      m += QMargins(1, 1, 1, 1);
    else if (caption)
      m.setTop(m.top() + 1);
    m.setTop(m.top() + captionHeight);
    break;
  case gsTopLine:
    m.setTop((threeD || caption ? 2 : 1) + captionHeight);
    break;
  case gsNoFrame:
    break;
  }
  return m;
}

void TpulCustomGroupBox::Relayout() { setContentsMargins(FrameMargins()); }

void TpulCustomGroupBox::SetStyle(TpulGroupBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The margins depend on style and flatness, so both setters lay out again; the other properties
  // change the look alone.
  Relayout();
  update();
}
void TpulCustomGroupBox::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Relayout();
  update();
}
void TpulCustomGroupBox::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  update();
}
void TpulCustomGroupBox::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  setAutoFillBackground(!Value);
  update();
}
void TpulCustomGroupBox::SetUseXPTheme(bool Value) {
  if (FUseXPTheme == Value) return;
  FUseXPTheme = Value;
  update();
}

void TpulCustomGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!FTransparent) p.fillRect(rect(), palette().color(QPalette::Window));
  DrawGroupFrame(p, this, rect(), title(), FStyle, FFlat, true, FHot && FHotTrack, FUseXPTheme && ThemeServicesEnabled());
}

// A click on the box moves the focus to its first tab control, unless the focus is already on a
// widget inside; that keeps the user's place. A box without a frame leaves the focus alone.
void TpulCustomGroupBox::mousePressEvent(QMouseEvent* e) {
  QGroupBox::mousePressEvent(e);
  if (FStyle == gsNoFrame) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && isAncestorOf(focus)) return;
  if (QWidget* first = FindFirstTabControl(this); first && first != this) first->setFocus(Qt::MouseFocusReason);
}

void TpulCustomGroupBox::enterEvent(QEnterEvent* e) {
  FHot = true;
  if (FHotTrack && !(FUseXPTheme && ThemeServicesEnabled())) update();
  QGroupBox::enterEvent(e);
}
void TpulCustomGroupBox::leaveEvent(QEvent* e) {
  FHot = false;
  if (FHotTrack && !(FUseXPTheme && ThemeServicesEnabled())) update();
  QGroupBox::leaveEvent(e);
}
void TpulCustomGroupBox::changeEvent(QEvent* e) {
  QGroupBox::changeEvent(e);
  // The caption's height follows the font, and the top margin follows that height.
  if (e->type() == QEvent::FontChange) Relayout();
}

// ================================================================ bevel

TpulBevel::TpulBevel(QWidget* Owner) : QWidget(Owner) {
  resize(49, 49);
  RegisterThemeChangeHandler(this, [this] { update(); });
}
TpulBevel::~TpulBevel() { UnregisterThemeChangeHandler(this); }

void TpulBevel::SetShape(TpulBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  update();
}
void TpulBevel::SetStyle(TpulBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  update();
}
void TpulBevel::SetUseXPTheme(bool Value) {
  if (FUseXPTheme == Value) return;
  FUseXPTheme = Value;
  update();
}

void TpulBevel::paintEvent(QPaintEvent*) {
  // A spacer takes up room in the layout but draws nothing.
  if (FShape == bsSpacer) return;
  QPainter p(this);
  const int w = width(), h = height();
  if (FStyle == blFlat || (FUseXPTheme && ThemeServicesEnabled())) {
    p.setPen(Pal(QPalette::Dark));
    switch (FShape) {
    case bsBox:
    case bsFrame: p.drawRect(0, 0, w - 1, h - 1); break;
    case bsTopLine: p.drawLine(0, 0, w - 1, 0); break;
    case bsBottomLine: p.drawLine(0, h - 1, w - 1, h - 1); break;
    case bsLeftLine: p.drawLine(0, 0, 0, h - 1); break;
    case bsRightLine: p.drawLine(w - 1, 0, w - 1, h - 1); break;
    case bsSpacer: break;
    }
    return;
  }
  // A lowered bevel has dark top and left edges and light bottom and right ones; raised swaps the
  // two. The themed and flat looks were handled above with a single dark line.
  QColor c1 = Pal(QPalette::Dark), c2 = Pal(QPalette::Light);
  if (FStyle == blRaised) std::swap(c1, c2);
  auto box = [&](int x, int y, int right, int bottom, QColor tl, QColor br) {
    p.setPen(tl);
    p.drawLine(x, bottom, x, y);
    p.drawLine(x, y, right, y);
    p.setPen(br);
    p.drawLine(right, y, right, bottom);
    p.drawLine(right, bottom, x, bottom);
  };
  switch (FShape) {
  case bsBox: box(0, 0, w - 1, h - 1, c1, c2); break;
  case bsFrame:
    // Two one-coloured boxes shifted by one pixel form a groove, or a ridge when raised, where
    // bsBox makes the whole area look sunken or raised.
    box(0, 0, w - 2, h - 2, c1, c1);
    box(1, 1, w - 1, h - 1, c2, c2);
    break;
  case bsTopLine:
    p.setPen(c1); p.drawLine(0, 0, w - 1, 0);
    p.setPen(c2); p.drawLine(0, 1, w - 1, 1);
    break;
  case bsBottomLine:
    p.setPen(c1); p.drawLine(0, h - 2, w - 1, h - 2);
    p.setPen(c2); p.drawLine(0, h - 1, w - 1, h - 1);
    break;
  case bsLeftLine:
    p.setPen(c1); p.drawLine(0, 0, 0, h - 1);
    p.setPen(c2); p.drawLine(1, 0, 1, h - 1);
    break;
  case bsRightLine:
    p.setPen(c1); p.drawLine(w - 2, 0, w - 2, h - 1);
    p.setPen(c2); p.drawLine(w - 1, 0, w - 1, h - 1);
    break;
  case bsSpacer: break;
  }
}

// ================================================================ label

TpulCustomLabel::TpulCustomLabel(QWidget* Owner) : QLabel(Owner) {
  setAttribute(Qt::WA_Hover);
  RegisterThemeChangeHandler(this, [this] {
    UpdateOpacity();
    update();
  });
  UpdateOpacity();
}
TpulCustomLabel::~TpulCustomLabel() { UnregisterThemeChangeHandler(this); }

// paintEvent reads this attribute to decide on its own background fill, so it has to be recomputed
// after a change of transparency, theme use, direction or the theme services.
void TpulCustomLabel::UpdateOpacity() {
  // Opaque unless transparent or themed.
  setAutoFillBackground(!(FTransparent || (FUseXPTheme && ThemeServicesEnabled() && !FVertical)));
}

void TpulCustomLabel::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  update();
}
void TpulCustomLabel::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  update();
}
void TpulCustomLabel::SetVertical(bool Value) {
  if (FVertical == Value) return;
  FVertical = Value;
  // A vertical label does not use the theme: turning it vertical clears the flag, and
  // SetUseXPTheme treats true as false meanwhile. Turning it back does not restore the flag.
  if (Value) FUseXPTheme = false;
  UpdateOpacity();
  updateGeometry();
  update();
}
void TpulCustomLabel::SetUseXPTheme(bool Value) {
  if (FVertical) Value = false;
  if (FUseXPTheme == Value) return;
  FUseXPTheme = Value;
  UpdateOpacity();
  update();
}
void TpulCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  UpdateOpacity();
  update();
}

// QLabel measures horizontal text, so a hint of 80 x 16 becomes 16 x 80 for the rotated label.
QSize TpulCustomLabel::sizeHint() const { return FVertical ? QLabel::sizeHint().transposed() : QLabel::sizeHint(); }
QSize TpulCustomLabel::minimumSizeHint() const {
  return FVertical ? QLabel::minimumSizeHint().transposed() : QLabel::minimumSizeHint();
}

void TpulCustomLabel::paintEvent(QPaintEvent* e) {
  const bool enabled = isEnabled();
  const bool hot = FHot && FHotTrack && enabled;
  QPainter p(this);
  if (autoFillBackground()) p.fillRect(rect(), palette().color(QPalette::Window));
  const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
  if (FVertical) {
    // Rotated by 90 degrees, running upwards from the bottom-left corner, one run of characters.
    p.save();
    p.setClipRect(cr);
    // Moves the origin to the bottom left corner, one below bottom() because that is the last row
    // inside. After the turn x runs upwards and y to the right, so the text rectangle takes cr's
    // height as its width. Alignment, word wrap and hot colour do not apply here.
    p.translate(cr.left(), cr.bottom() + 1);
    p.rotate(-90);
    p.setPen(enabled ? palette().color(QPalette::WindowText) : Pal(QPalette::Dark));
    p.drawText(QRect(0, 0, cr.height(), cr.width()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    p.restore();
    return;
  }
  // Pictures are left to QLabel; the code below handles text alone.
  if (!pixmap().isNull()) {
    QLabel::paintEvent(e);
    return;
  }
  if (!enabled && !FFlat) {
    DrawEmbossedText(p, cr, flags, text());
    return;
  }
  if (!enabled)
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  else if (hot)
    p.setPen(GetHotLightColor());
  else
    p.setPen(palette().color(QPalette::WindowText));
  p.drawText(cr, flags, text());
}

void TpulCustomLabel::mousePressEvent(QMouseEvent* e) {
  QLabel::mousePressEvent(e);
  // Acts like a click on the control the label belongs to; a disabled or hidden buddy does not get
  // the focus.
  if (isEnabled() && buddy() && buddy()->isEnabled() && buddy()->isVisible()) buddy()->setFocus(Qt::MouseFocusReason);
}

void TpulCustomLabel::enterEvent(QEnterEvent* e) {
  FHot = true;
  if (FHotTrack && isEnabled()) update();
  // Raised whether or not hot tracking is on. The base class is called afterwards, so a handler
  // must not delete the label.
  if (OnMouseEnter) OnMouseEnter(this);
  QLabel::enterEvent(e);
}

void TpulCustomLabel::leaveEvent(QEvent* e) {
  FHot = false;
  if (FHotTrack && isEnabled()) update();
  if (OnMouseLeave) OnMouseLeave(this);
  QLabel::leaveEvent(e);
}

// ================================================================ group frame

TpulCustomGroupFrame::TpulCustomGroupFrame(QWidget* Owner) : QWidget(Owner) {
  resize(185, 105);
  setAttribute(Qt::WA_Hover);
  RegisterThemeChangeHandler(this, [this] { update(); });
}
TpulCustomGroupFrame::~TpulCustomGroupFrame() { UnregisterThemeChangeHandler(this); }

void TpulCustomGroupFrame::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  update();
}
void TpulCustomGroupFrame::SetStyle(TpulGroupFrameStyle Value) {
  // This control does not offer a frameless look. The replacement comes before the comparison, so
  // asking for gsNoFrame on a top line changes nothing and does not repaint.
  if (Value == gsNoFrame) Value = gsTopLine;
  if (FStyle == Value) return;
  FStyle = Value;
  update();
}
void TpulCustomGroupFrame::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  update();
}
// No repaint is asked for; the new setting shows with the next one, for example when the mouse
// enters.
void TpulCustomGroupFrame::SetHotTrack(bool Value) { FHotTrack = Value; }
void TpulCustomGroupFrame::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  update();
}
void TpulCustomGroupFrame::SetUseXPTheme(bool Value) {
  if (FUseXPTheme == Value) return;
  FUseXPTheme = Value;
  update();
}
void TpulCustomGroupFrame::SetFocusControl(QWidget* Value) { FFocusControl = Value; }

void TpulCustomGroupFrame::FocusTarget() {
  if (isEnabled() && FFocusControl && FFocusControl->isEnabled() && FFocusControl->focusPolicy() != Qt::NoFocus)
    FFocusControl->setFocus(Qt::ShortcutFocusReason);
}

// Returns true when the key matches the caption's accelerator and a focus control is set, even if
// FocusTarget then leaves the focus where it is because that control is disabled or takes no
// focus.
bool TpulCustomGroupFrame::DialogChar(QChar Key) {
  if (!FShowAccelChar || !IsAccel(Key, FCaption) || !FFocusControl) return false;
  FocusTarget();
  return true;
}

void TpulCustomGroupFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With accelerators off the marks are doubled, so "A&B" is passed as "A&&B" and appears as "A&B"
  // instead of with an underlined B. The replacement works on a copy; FCaption stays unchanged.
  QString caption = FShowAccelChar ? FCaption : QString(FCaption).replace(u'&', QStringLiteral("&&"));
  DrawGroupFrame(p, this, rect(), caption, FStyle, FFlat, true, FHot && FHotTrack, FUseXPTheme && ThemeServicesEnabled());
}

void TpulCustomGroupFrame::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  FocusTarget();
}

void TpulCustomGroupFrame::enterEvent(QEnterEvent* e) {
  FHot = true;
  if (FHotTrack) update();
  QWidget::enterEvent(e);
}
void TpulCustomGroupFrame::leaveEvent(QEvent* e) {
  FHot = false;
  if (FHotTrack) update();
  QWidget::leaveEvent(e);
}

// ================================================================ splitter, panel

TpulSplitter::TpulSplitter(Qt::Orientation Orientation, QWidget* Owner) : QSplitter(Orientation, Owner) {
  // After a move of the handle, remembers the first pane whose size is 0, or forgets the last one
  // when there is none. RestoreSnapped relies on this.
  connect(this, &QSplitter::splitterMoved, this, [this](int, int) {
    const QList<int> s = sizes();
    for (int i = 0; i < count(); ++i)
      if (s[i] == 0 && widget(i)) {
        FSnapped = widget(i);
        return;
      }
    FSnapped = nullptr;
  });
}

// Brings the snapped pane back to FMinSize, taken from the first other pane that is larger than
// that. With FMinSize 30, sizes of 0 and 300 become 30 and 270. If no pane has enough, the sizes
// stay as they are. A widget that has left the splitter is ignored.
void TpulSplitter::RestoreSnapped() {
  if (!FSnapped) return;
  const int i = indexOf(FSnapped);
  if (i < 0) return;
  QList<int> s = sizes();
  int give = FMinSize;
  for (int j = 0; j < s.size() && give > 0; ++j)
    if (j != i && s[j] > give) {
      s[j] -= give;
      s[i] += give;
      give = 0;
    }
  setSizes(s);
  // Cleared by hand, because setSizes does not emit splitterMoved and the handler in the
  // constructor would not run.
  FSnapped = nullptr;
}

TpulPanel::TpulPanel(QWidget* Owner) : QFrame(Owner) {
  setAutoFillBackground(true);
  // An opaque paint event would promise Qt that the panel paints all its pixels itself, and the
  // automatic background fill could then be left out.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}
