/*
 * Checks the geometry, colours and focus behaviour of the basic controls. Layout and colour rules
 * are tested first as plain calculations with worked numbers, then on painted pixels where
 * painting adds something. The focus tests put several controls into a shown, activated window and
 * run pending events, since focus only settles then. Theme handlers and the exception hook are
 * shared by the whole program, so their test removes them again.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulApplication.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulImageList.h"

#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A position from 0 up is in pixels; a negative one is a percentage of the width, taken modulo
// 100. So -150 gives 150 mod 100 = 50%, which is 100 of 200 pixels, the same as -50, and -25 gives
// 50.
TEST(GradientBox, NegativePositionIsAPercentageModulo100) {
  EXPECT_EQ(TpulGradientBox::StartOffset(-150, 200), 100);
  EXPECT_EQ(TpulGradientBox::StartOffset(-50, 200), 100);
  EXPECT_EQ(TpulGradientBox::StartOffset(-25, 200), 50);
  EXPECT_EQ(TpulGradientBox::StartOffset(30, 200), 30);
  TpulGradientBox box;
  box.resize(200, 10);
  TpulGradientColors colors;
  colors.StartColor = QColor(255, 0, 0);
  colors.EndColor = QColor(0, 0, 255);
  box.SetColors(colors);
  box.SetPosition(-150);
  QImage image = box.grab().toImage();
  // StartColor lies at x = 100: the part before ends in it, the part after starts from it
  // (in 100 pixels the bands drawn are 1 to 254); both edges are near EndColor.
  EXPECT_EQ(image.pixelColor(99, 5).rgb(), GradientBandColor(QColor(0, 0, 255), QColor(255, 0, 0), 254).rgb());
  // The same pixel with the number written out, so a mistake in GradientBandColor cannot hide in
  // both sides of the comparison.
  EXPECT_EQ(image.pixelColor(99, 5).rgb(), QColor(254, 0, 1).rgb());
  EXPECT_EQ(image.pixelColor(100, 5).rgb(), GradientBandColor(QColor(255, 0, 0), QColor(0, 0, 255), 1).rgb());
  EXPECT_EQ(image.pixelColor(0, 5).rgb(), GradientBandColor(QColor(0, 0, 255), QColor(255, 0, 0), 1).rgb());
  // The last pixel of the part that starts at 100, where the red of StartColor has almost run out.
  EXPECT_LT(image.pixelColor(199, 5).red(), 5);
}

TEST(GradientBox, EqualColoursWithoutBorderPaintAFlatFill) {
  TpulGradientBox box;
  box.resize(60, 20);
  TpulGradientColors colors;
  colors.StartColor = colors.EndColor = QColor(20, 140, 60);
  box.SetColors(colors);
  QImage image = box.grab().toImage();
  // Checks each pixel, so a stray border line or band would show; ASSERT stops at the first
  // mismatch.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(20, 140, 60)) << x << "," << y;
}

// Each corner is rounded on its own. The rectangle covers x 0 to 99 and y 0 to 49, so (99, 49) is
// its last pixel.
TEST(GradientBox, RoundedCornersAreCutOut) {
  TpulCorners corners;
  corners.TopLeft.Rounded = true;
  corners.BottomRight.Rounded = true;
  QRegion region = corners.CreateRegion(QRect(0, 0, 100, 50));
  EXPECT_FALSE(region.contains(QPoint(0, 0)));
  EXPECT_TRUE(region.contains(QPoint(10, 10)));
  EXPECT_TRUE(region.contains(QPoint(99, 0)));   // top-right not rounded
  EXPECT_FALSE(region.contains(QPoint(99, 49))); // bottom-right rounded
  EXPECT_TRUE(region.contains(QPoint(0, 49)));
}

// A is the area, G the glyph and T the caption. A margin or spacing of -1 is computed from the
// free space. With blImageLeft, margin 18 puts the caption at 18 + 16 + 4 = 38; with blImageRight
// the caption comes first, at 18, and the glyph at 18 + 44 + 4 = 66. Across the axis both are
// centred: (20 - 16) / 2 = 2 and (20 - 14) / 2 = 3.
TEST(Button, LayoutPositionsAlongTheAxis) {
  struct Case {
    TpulButtonLayout Layout;
    QSize A, G, T;
    int Margin, Spacing;
    QPoint Glyph, Caption;
  } cases[] = {
      // Margin -1, Spacing 4: M = (A - (G + S + T) + 1) / 2 = (100 - 64 + 1) / 2 = 18.
      {blImageLeft, {100, 20}, {16, 16}, {44, 14}, -1, 4, {18, 2}, {38, 3}},
      {blImageRight, {100, 20}, {16, 16}, {44, 14}, -1, 4, {66, 2}, {18, 3}},
      // Both -1: M = S = (100 - 60) / 3 = 13.
      {blImageLeft, {100, 20}, {16, 16}, {44, 14}, -1, -1, {13, 2}, {42, 3}},
      // Margin 5, Spacing -1: S = ((100 - 5 - 16) - 44) / 2 = 17.
      {blImageLeft, {100, 20}, {16, 16}, {44, 14}, 5, -1, {5, 2}, {38, 3}},
      // Vertical: centred across, along the height.
      {blImageTop, {60, 50}, {16, 16}, {30, 14}, -1, 4, {22, 8}, {15, 28}},
      {blImageBottom, {60, 50}, {16, 16}, {30, 14}, -1, 4, {22, 26}, {15, 8}},
      // No caption: spacing counts as 0.
      {blImageLeft, {40, 20}, {16, 16}, {0, 0}, -1, 4, {12, 2}, {28, 10}},
  };
  // For blImageTop the same formula runs along the height: (50 - (16 + 4 + 14) + 1) / 2 = 8, so
  // the caption starts at 8 + 16 + 4 = 28. Without a caption, (40 - 16 + 1) / 2 = 12.
  for (const auto& c : cases) {
    TpulButtonLayoutResult r = CalcButtonLayoutPositions(c.Layout, c.A, c.G, c.T, c.Margin, c.Spacing);
    EXPECT_EQ(r.Glyph, c.Glyph) << int(c.Layout) << " " << c.Margin << " " << c.Spacing;
    EXPECT_EQ(r.Caption, c.Caption) << int(c.Layout) << " " << c.Margin << " " << c.Spacing;
  }
}

// Caption sizes depend on the font, so only the glyph is checked exactly and the caption by its
// limits.
TEST(Button, GlyphAndCaptionRectanglesAndPressedShift) {
  TpulImageList images(nullptr, 16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  images.Add(red);
  TpulButton button;
  button.setText("Найти");
  button.SetImages(&images);
  button.SetImageIndex(0);
  button.SetStyle(bsFlat);
  QRect glyph, caption, glyphDown, captionDown;
  button.CalcLayout(QRect(0, 0, 104, 20), false, false, glyph, caption);
  EXPECT_EQ(glyph.size(), QSize(16, 16));
  EXPECT_EQ(glyph.top(), 2);
  // QRect::right() is the last pixel inside, hence the + 1 before the gap of 4.
  EXPECT_GE(caption.left(), glyph.right() + 1 + 4);
  // Same rectangle, now pressed: glyph and caption both move by one pixel right and down.
  button.CalcLayout(QRect(0, 0, 104, 20), false, true, glyphDown, captionDown);
  EXPECT_EQ(glyphDown, glyph.translated(1, 1));
  EXPECT_EQ(captionDown, caption.translated(1, 1));
  EXPECT_GT(button.GetAutoWidth(), caption.width() + 16);
}

// A disabled button keeps its normal images until it gets a disabled list, so it never loses its
// glyph.
TEST(Button, DisabledButtonUsesDisabledImagesWhenItHasThem) {
  TpulImageList images(nullptr, 8, 8), disabled(nullptr, 8, 8);
  QPixmap p(8, 8);
  p.fill(Qt::red);
  images.Add(p);
  p.fill(Qt::gray);
  disabled.Add(p);
  TpulButton button;
  button.SetImages(&images);
  button.SetImageIndex(0);
  button.setEnabled(false);
  EXPECT_EQ(button.GlyphImages(false), &images); // falls back without disabled images
  button.SetDisabledImages(&disabled);
  EXPECT_EQ(button.GlyphImages(false), &disabled);
}

// With mouse focus off, the click must still arrive while the editor keeps the focus.
TEST(Button, ClickWithoutMouseFocusLeavesTheEditorFocused) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  auto* button = new TpulButton(&window);
  button->setText("Обновить");
  button->SetMouseFocus(false);
  layout->addWidget(edit);
  layout->addWidget(button);
  window.show();
  window.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(edit->hasFocus());
}

// The weights are percentages: red is 14% of 212 plus 44% of 10 plus 40% of 255. Each term goes
// through MulDiv separately, and the expected value does the same, because rounding the whole sum
// once could differ by one.
TEST(Colours, HotAndDownBackgroundsMixThreeColours) {
  const QColor face(212, 208, 200), high(10, 36, 106), win(255, 255, 255);
  EXPECT_EQ(MixButtonBackground(face, high, win, 14, 44, 40),
            QColor(MulDiv(212, 14, 100) + MulDiv(10, 44, 100) + MulDiv(255, 40, 100),
                   MulDiv(208, 14, 100) + MulDiv(36, 44, 100) + MulDiv(255, 40, 100),
                   MulDiv(200, 14, 100) + MulDiv(106, 44, 100) + MulDiv(255, 40, 100)));
  // A high-contrast scheme with a black or white face gives the highlight colour.
  EXPECT_EQ(MixButtonBackground(Qt::black, high, win, -2, 30, 72), high);
  EXPECT_EQ(MixButtonBackground(Qt::white, high, win, 14, 44, 40), high);
}

// The first handler throws on purpose. Its error must go to the application's exception hook,
// once, and the second handler must still run.
TEST(Controls, ThemeChangeReachesEveryRegisteredHandlerEvenAfterAFailure) {
  int a = 0, b = 0;
  int tagA = 0, tagB = 0;
  // The address of the tag identifies the registration, so the same tag is needed to remove it.
  RegisterThemeChangeHandler(&tagA, [&] {
    ++a;
    throw std::runtime_error("handler failed");
  });
  RegisterThemeChangeHandler(&tagB, [&] { ++b; });
  int reported = 0;
  SetOnApplicationException([&](const void*, std::exception_ptr) { ++reported; });
  NotifyThemeChanged();
  SetOnApplicationException(nullptr);
  // Both handlers refer to locals of this test and have to go before it returns; the second
  // notification shows that they are gone.
  UnregisterThemeChangeHandler(&tagA);
  UnregisterThemeChangeHandler(&tagB);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(reported, 1);
  NotifyThemeChanged();
  EXPECT_EQ(b, 1);
}

// Margins are left, top, right, bottom. A title adds the font height h to the top; without one,
// gsTopLine keeps 1 pixel for its line and gsNoFrame keeps nothing.
TEST(Controls, GroupBoxClientInsetsByStyle) {
  TpulGroupBox box;
  const int h = box.fontMetrics().height();
  box.setTitle("Параметры");
  EXPECT_EQ(box.FrameMargins(), QMargins(2, 2 + h, 2, 2));
  box.SetFlat(true);
  EXPECT_EQ(box.FrameMargins(), QMargins(1, 2 + h, 1, 1));
  box.SetStyle(gsTopLine);
  EXPECT_EQ(box.FrameMargins(), QMargins(0, 2 + h, 0, 0));
  box.setTitle("");
  EXPECT_EQ(box.FrameMargins(), QMargins(0, 1, 0, 0));
  box.SetStyle(gsNoFrame);
  EXPECT_EQ(box.FrameMargins(), QMargins(0, 0, 0, 0));
}

// A click on the label and the mnemonic of the frame each pass the focus on to the linked control.
TEST(Controls, LabelAndGroupFrameFocusTheirControls) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* label = new TpulLabel(&window);
  label->setText("&Фамилия");
  label->SetFocusControl(edit);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  auto* frame = new TpulGroupFrame(&window);
  frame->SetCaption("&Адрес");
  frame->SetFocusControl(other);
  frame->move(0, 80);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(frame->DialogChar(QChar(u'б')));
  // Lower-case "а" matches the mnemonic "А", so case is ignored; true means the key was used.
  EXPECT_TRUE(frame->DialogChar(QChar(u'а')));
  EXPECT_TRUE(other->hasFocus());
  label->SetVertical(true);
  EXPECT_FALSE(label->UseXPTheme());
  // A vertical label refuses the theme: asking for it again has no effect.
  label->SetUseXPTheme(true);
  EXPECT_FALSE(label->UseXPTheme());
}

// Draws the controls together as a picture for the eye; the only check is that a file was
// produced.
TEST(Controls, RenderTheCommonControls) {
  QWidget panel;
  panel.resize(320, 260);
  auto* layout = new QVBoxLayout(&panel);
  for (auto style : {bsStandard, bsFlat, bsUltraFlat, bsXPTheme}) {
    auto* b = new TpulButton(&panel);
    b->setText(QString("Кнопка %1").arg(int(style)));
    b->SetStyle(style);
    layout->addWidget(b);
  }
  auto* group = new TpulGroupBox(&panel);
  group->setTitle("Группа");
  group->setMinimumHeight(40);
  layout->addWidget(group);
  auto* bevel = new TpulBevel(&panel);
  bevel->SetShape(bsTopLine);
  bevel->setFixedHeight(4);
  layout->addWidget(bevel);
  auto* gradient = new TpulGradientBox(&panel);
  gradient->setFixedHeight(18);
  layout->addWidget(gradient);
  EXPECT_FALSE(RenderWidgetToPng(&panel, "CommonControls").empty());
}

TEST(Controls, GroupBoxClickFocusesItsFirstChildAndButtonTracksHot) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* outside = new QLineEdit(&window);
  auto* box = new TpulGroupBox(&window);
  box->setTitle("Адрес");
  auto* inner = new QVBoxLayout(box);
  auto* street = new QLineEdit(box);
  inner->addWidget(street);
  auto* button = new TpulButton(&window);
  button->setText("Найти");
  layout->addWidget(outside);
  layout->addWidget(box);
  layout->addWidget(button);
  window.show();
  window.activateWindow();
  outside->setFocus();
  QApplication::processEvents();
  // Aims at the bottom edge of the box, below the line edit, so the focus comes from the box and
  // not from a click on its child.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() - 3));
  EXPECT_TRUE(street->hasFocus());
  // The enter and leave events are sent directly, so the hot state does not depend on where the
  // real mouse is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->IsHot());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->IsHot());
}
