// The shared images of the program: the action glyphs (16 x 16, indexed as the standard action
// templates name them), larger and smaller button images, check-box states and the logo, and
// the animations of the progress and patch windows.
#pragma once

#include <QObject>
#include <QPixmap>

#include "controls/pulImageList.h"

class QLabel;

class TpulCommonImages : public QObject {
  Q_OBJECT
public:
  explicit TpulCommonImages(QObject* Owner = nullptr);
  TpulImageList *Images16x16, *Images24x24, *Images10x10, *CheckStates, *Logo, *ButtonImages;
  // Puts the first frame of an animation into a label (1005 progress, 1001 and 1006 patch).
  void LoadProgressAnimation(QLabel* Animate) const;
  void LoadAnimation(QLabel* Animate) const;
  void LoadAnimation2(QLabel* Animate) const;
  // A copy of a button image; the caller owns it.
  QPixmap GetButtonBitmap(int Index) const;
  // A frame (from 0) of an animation clip; the clips have AnimationFrameCount frames.
  static QPixmap AnimationFrame(int Resource, int Frame);
  static constexpr int AnimationFrameCount = 8;
  // The picture of the cursor that the images register under WaitForServerCursor.
  static QPixmap WaitForServerPicture();
  static constexpr int16_t WaitForServerCursor = 1001;
};

// The process's images (made on first use).
TpulCommonImages* CommonImages();
void FreeCommonImages();
