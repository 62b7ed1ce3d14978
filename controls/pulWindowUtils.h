// The Qt side of the runtime's window services (pulWindows.h): top-level widgets are the
// program's windows. Also the image-list glyph drawing that the runtime leaves to the user
// interface.
#pragma once

#include "runtime/pulWindows.h"

class QWidget;
class QPainter;
class QColor;
class TpulImageList;

inline TpulWindow AsWindow(QWidget* Widget) { return Widget; }
inline QWidget* WindowWidget(TpulWindow Window) { return static_cast<QWidget*>(Window); }

// Installs the Qt window services into the runtime (start-up) and removes them (exit).
void InstallWindowSystem();
void UninstallWindowSystem();

// Draws image Index of ImageList at (Left, Top): normal, hot or pressed; when not enabled,
// with DisabledColor (may be invalid) as the image's shape in that colour, else greyed.
void DrawImageListGlyph(const TpulImageList* ImageList, int Index, QPainter& Painter, int Left, int Top,
                        bool HotTrack, bool Flat, bool Enabled, bool Hot, bool Pressed, const QColor& DisabledColor);
