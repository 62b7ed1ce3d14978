// The page view of a display without OpenGL (Xvfb without GLX, some remote desktops): the browser
// engine cannot draw there and would end the program, so pages are shown as rich text instead. Local
// pages keep their text and links; scripts do not run (their callers get no answer); a page of the
// network is named by its address.
#pragma once

#include "framework/desktop/bifWebEngine.h"

class QWidget;

// Whether this display gives OpenGL contexts (asked once; the offscreen platform counts as one).
bool DisplayHasOpenGL();
// The view that stands in for the engine's.
IbifWebEngineView* CreatePlainPageView(QWidget* Parent, const TbifWebEngineEvents& Events);
