// Window helpers of the runtime library that only make sense with a user interface: window
// search, activation, taskbar buttons, the modal-loop pre-hook and glyph drawing.
#pragma once

#include <functional>

class QWidget;
class QPainter;
class QColor;
class TpulImageList;

// The active window when visible and enabled, else the first visible, enabled top-level
// window, else nullptr.
QWidget* FindThreadWindow();
// Follows the parent chain to its top-level window.
QWidget* GetTopLevelWindow(QWidget* Window);
// True when Ancestor is in Window's parent chain (Window itself excluded).
bool IsWindowDescendantOf(const QWidget* Window, const QWidget* Ancestor);
// Restores a minimised window and brings it to the front; True when it is active afterwards.
bool ActivateAppWindow(QWidget* Window);
// Gives a top-level window its own taskbar entry, or makes it a tool window owned by the
// program's main window.
void SetWindowTaskbarButton(QWidget* Window, bool Show, bool ToolWindow);
// Repaints every top-level window at once.
void UpdateAllWindows();
// Shows or hides a window (animation is the window manager's); returns the previous visibility.
bool ShowWindowNoAnimation(QWidget* Window, bool Show);
bool IsShiftDown();
// Dispatches pending paint requests only.
void ProcessPaintMessages(bool NonClientToo);

// Called before a modal loop disables the program's windows; empty by default.
using TDisableTaskWindowsPreHook = std::function<void()>;
void SetDisableTaskWindowsPreHook(TDisableTaskWindowsPreHook Hook);
void RunDisableTaskWindowsPreHook();

// Draws image Index of ImageList at (Left, Top): normal, hot or pressed; when not enabled,
// with DisabledColor (may be invalid) as the image's shape in that colour, else greyed.
void DrawImageListGlyph(const TpulImageList* ImageList, int Index, QPainter& Painter, int Left, int Top,
                        bool HotTrack, bool Flat, bool Enabled, bool Hot, bool Pressed, const QColor& DisabledColor);
