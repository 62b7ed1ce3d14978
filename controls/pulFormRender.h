// Renders a widget (a whole form, or a frame) into a PNG file so that any form can be looked at
// without a screen: the picture goes to <dir>/<Name>.png, where dir is VOYA_RENDER_DIR, else
// <VOYA_BINARY_DIR>/renders, else ./renders. Returns the file path, empty on failure.
#pragma once

#include <string>

class QWidget;

#include <vector>

// With VOYA_CRUSH_LOG set, the widgets a render finds crushed (see CrushedWidgets) are appended to
// that file under the render's name.
std::string RenderWidgetToPng(QWidget* Widget, const std::string& Name);
// The captioned buttons, labels and editors shown under Root that got less room than they need
// (give or take a pixel of frame): a layout squeezed below its minimum paints its rows over one
// another. One line each: object name, caption, size and need.
std::vector<std::string> CrushedWidgets(QWidget& Root);
std::string RenderFolder();
