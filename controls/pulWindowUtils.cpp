#include "pulWindowUtils.h"

#include "pulImageList.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

QWidget* FindThreadWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && active->isEnabled()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isEnabled() && w->windowType() != Qt::ToolTip) return w;
  return nullptr;
}

QWidget* GetTopLevelWindow(QWidget* Window) {
  QWidget* w = Window;
  while (w && w->parentWidget()) w = w->parentWidget();
  return w;
}

bool IsWindowDescendantOf(const QWidget* Window, const QWidget* Ancestor) {
  if (!Window || !Ancestor) return false;
  for (const QWidget* w = Window->parentWidget(); w; w = w->parentWidget())
    if (w == Ancestor) return true;
  return false;
}

bool ActivateAppWindow(QWidget* Window) {
  if (!Window) return false;
  if (Window->isMinimized()) Window->showNormal();
  Window->raise();
  Window->activateWindow();
  return QApplication::activeWindow() == Window;
}

void SetWindowTaskbarButton(QWidget* Window, bool Show, bool ToolWindow) {
  if (!Window || !Window->isWindow()) return;
  const bool wasVisible = Window->isVisible();
  const QRect geometry = Window->geometry();
  Qt::WindowFlags flags = Window->windowFlags() & ~Qt::WindowType_Mask;
  if (Show)
    flags |= Qt::Window;
  else
    flags |= ToolWindow ? Qt::Tool : Qt::Dialog;
  Window->setWindowFlags(flags); // hides the window
  Window->setGeometry(geometry);
  if (wasVisible) Window->show();
}

void UpdateAllWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->update();
}

bool ShowWindowNoAnimation(QWidget* Window, bool Show) {
  if (!Window) return false;
  const bool was = Window->isVisible();
  Window->setVisible(Show);
  return was;
}

bool IsShiftDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

void ProcessPaintMessages(bool) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->updatesEnabled()) w->repaint();
}

namespace {
TDisableTaskWindowsPreHook& PreHook() {
  static TDisableTaskWindowsPreHook hook;
  return hook;
}
} // namespace

void SetDisableTaskWindowsPreHook(TDisableTaskWindowsPreHook Hook) { PreHook() = std::move(Hook); }

void RunDisableTaskWindowsPreHook() {
  if (PreHook()) PreHook()();
}

void DrawImageListGlyph(const TpulImageList* ImageList, int Index, QPainter& Painter, int Left, int Top,
                        bool /*HotTrack*/, bool /*Flat*/, bool Enabled, bool /*Hot*/, bool /*Pressed*/,
                        const QColor& DisabledColor) {
  if (!ImageList || Index < 0 || Index >= ImageList->Count()) return;
  QPixmap image = ImageList->GetPixmap(Index);
  if (Enabled) {
    Painter.drawPixmap(Left, Top, image);
  } else if (DisabledColor.isValid()) {
    // The image's shape (its opaque pixels) in one colour.
    QPixmap shape(image.size());
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.drawPixmap(0, 0, image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), DisabledColor);
    p.end();
    Painter.drawPixmap(Left, Top, shape);
  } else {
    QIcon icon(image);
    Painter.drawPixmap(Left, Top, icon.pixmap(image.size(), QIcon::Disabled));
  }
}
