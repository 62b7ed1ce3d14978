/*
 * Draws the program's shared pictures in code or takes them from the desktop style, and keeps them
 * in image lists owned by one object. The constructor fills most lists with small functions that
 * make a picture on demand, and registers the cursor that stands for waiting on the server.
 * CommonImages creates that object on first use and FreeCommonImages destroys it. Both need a live
 * application object, because pixmaps and cursors depend on it.
 */
#include "controls/pulCommImgs.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>

#include "controls/pulGraphics.h"
#include "controls/pulVclUtils.h"

#include <cmath>
#include <QStyle>

#include <memory>

namespace {

// The pointer is a local static, so it is ready whenever the first caller arrives, whatever the
// start order of other globals.
std::unique_ptr<TpulCommonImages>& Slot() {
  static std::unique_ptr<TpulCommonImages> S;
  return S;
}

// The action glyphs by their index; the desktop style's icons stand for the program's pictures.
QStyle::StandardPixmap GlyphOf(int Index) {
  switch (Index) {
    case 0: return QStyle::SP_FileIcon;                 // new
    case 1: return QStyle::SP_DirOpenIcon;              // open
    case 4: return QStyle::SP_TrashIcon;                // delete
    case 6: return QStyle::SP_BrowserReload;            // refresh
    case 7: return QStyle::SP_DialogSaveButton;         // print
    case 8: return QStyle::SP_FileDialogContentsView;   // preview
    case 9: return QStyle::SP_ArrowBack;                // undo
    case 13: case 14: case 15: return QStyle::SP_FileDialogDetailedView;  // search
    case 16: return QStyle::SP_ArrowForward;
    case 17: return QStyle::SP_ArrowBack;
    case 18: return QStyle::SP_DialogCloseButton;       // exit
    case 19: return QStyle::SP_DialogApplyButton;       // select all
    case 21: return QStyle::SP_ArrowForward;
    case 22: return QStyle::SP_ArrowBack;
    case 23: return QStyle::SP_ArrowUp;
    case 24: return QStyle::SP_ArrowDown;
    case 25: return QStyle::SP_FileDialogToParent;
    case 35: return QStyle::SP_FileDialogNewFolder;
    case 36: return QStyle::SP_FileDialogInfoView;
    case 37: return QStyle::SP_DialogOpenButton;
    case 38: return QStyle::SP_DialogSaveButton;
    case 42: return QStyle::SP_ToolBarVerticalExtensionButton;
    case 43: return QStyle::SP_ToolBarHorizontalExtensionButton;
    case 58: return QStyle::SP_DialogResetButton;
    case 71: return QStyle::SP_DialogSaveButton;
    case 72: return QStyle::SP_DialogResetButton;
    // SP_CustomBase serves as the mark for "no picture"; the constructor turns it into a
    // transparent square, so unmapped indexes still occupy their place.
    default: return QStyle::SP_CustomBase;
  }
}

QPixmap Dot(const QSize& Size) {
  QPixmap P(Size);
  P.fill(Qt::transparent);
  return P;
}

}  // namespace

TpulCommonImages::TpulCommonImages(QObject* Owner) : QObject(Owner) {
  setObjectName("TpulCommonImages");
  Images16x16 = new TpulImageList(this, 16, 16);
  Images24x24 = new TpulImageList(this, 24, 24);
  Images10x10 = new TpulImageList(this, 10, 10);
  CheckStates = new TpulImageList(this, 13, 13);
  Logo = new TpulImageList(this, 50, 50);
  ButtonImages = new TpulImageList(this, 12, 12);
  // The pictures are drawn when first shown: the start makes the lists, its first screen shows few.
  auto Glyph = [](QStyle::StandardPixmap G, int Size) {
    // Captured by value, because the function runs after the constructor's locals are gone.
    return [G, Size] {
      return G != QStyle::SP_CustomBase ? StandardStyleIcon(G).pixmap(Size, Size) : Dot(QSize(Size, Size));
    };
  };
  // Indexes 0 to 72, of which 72 is the highest that GlyphOf maps. Both lists are filled in step,
  // so an index means the same glyph in either size.
  for (int I = 0; I < 73; ++I) {
    Images16x16->AddLazy(Glyph(GlyphOf(I), 16));
    Images24x24->AddLazy(Glyph(GlyphOf(I), 24));
  }
  for (QStyle::StandardPixmap G : {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp, QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight})
    ButtonImages->AddLazy(Glyph(G, 12));
  for (int State = 0; State < 3; ++State)
    CheckStates->AddLazy([State] {
      QPixmap P(13, 13);
      // State 0 is an empty box, 1 a tick, and 2 a grey 7 x 7 square with 3 pixels left on each
      // side of the 13.
      P.fill(Qt::white);
      QPainter G(&P);
      G.setPen(Qt::darkGray);
      G.drawRect(0, 0, 12, 12);
      if (State == 1) G.drawText(P.rect(), Qt::AlignCenter, QString::fromUtf8("✓"));
      if (State == 2) G.fillRect(3, 3, 7, 7, Qt::gray);
      return P;
    });
  Logo->Add(Dot(QSize(50, 50)));
  // The program's own cursor 1001: waiting for the server.
  SetScreenCursorImage(WaitForServerCursor, QCursor(WaitForServerPicture(), 1, 1));
}

QPixmap TpulCommonImages::WaitForServerPicture() {
  // An arrow with an hourglass beside it.
  QPixmap P(32, 32);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  G.setPen(QPen(Qt::black, 1));
  G.setBrush(Qt::white);
  // The arrow's tip at (1, 1) matches the hot spot that the constructor gives the cursor.
  G.drawPolygon(QPolygonF({{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}}));
  G.setBrush(QColor(40, 90, 170));
  G.drawPolygon(QPolygonF({{14, 14}, {26, 14}, {20, 21}, {26, 28}, {14, 28}, {20, 21}}));
  return P;
}

QPixmap TpulCommonImages::AnimationFrame(int Resource, int Frame) {
  QPixmap P(64, 48);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  const QColor Base = Resource == 1005 ? QColor(30, 80, 170) : QColor(40, 140, 60);
  for (int I = 0; I < 8; ++I) {
    QColor C = Base;
    // The opacity climbs from 50 to 225 around the ring. In frame 0 dot 7 is the strongest; in
    // frame 1 dot 0 gets (0 - 1 + 8) % 8 = 7 and is the strongest, so the bright end moves on by
    // one dot per frame. Adding 8 keeps the remainder from going negative for frames 0 to 7.
    C.setAlpha(50 + ((I - Frame + 8) % 8) * 25);
    G.setBrush(C);
    G.setPen(Qt::NoPen);
    // The step of 0.785 is about a quarter of pi, which spreads the eight dots evenly around the
    // centre (32, 24).
    G.drawEllipse(QPointF(32 + 14 * std::cos(I * 0.785), 24 + 14 * std::sin(I * 0.785)), 3.5, 3.5);
  }
  return P;
}

void TpulCommonImages::LoadProgressAnimation(QLabel* Animate) const { Animate->setPixmap(AnimationFrame(1005, 0)); }
void TpulCommonImages::LoadAnimation(QLabel* Animate) const { Animate->setPixmap(AnimationFrame(1001, 0)); }
void TpulCommonImages::LoadAnimation2(QLabel* Animate) const { Animate->setPixmap(AnimationFrame(1006, 0)); }

QPixmap TpulCommonImages::GetButtonBitmap(int Index) const { return ButtonImages->GetPixmap(Index).copy(); }

TpulCommonImages* CommonImages() {
  if (!Slot()) Slot() = std::make_unique<TpulCommonImages>();
  return Slot().get();
}

// Pointers obtained earlier from CommonImages, and the lists in it, are invalid after this. A
// later CommonImages call builds a new object.
void FreeCommonImages() { Slot().reset(); }
