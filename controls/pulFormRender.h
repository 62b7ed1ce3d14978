// Renders a widget (a whole form, or a frame) into a PNG file so that any form can be looked at
// without a screen: the picture goes to <dir>/<Name>.png, where dir is VOYA_RENDER_DIR, else
// <VOYA_BINARY_DIR>/renders, else ./renders. Returns the file path, empty on failure.
#pragma once

#include <string>

class QWidget;

std::string RenderWidgetToPng(QWidget* Widget, const std::string& Name);
std::string RenderFolder();
