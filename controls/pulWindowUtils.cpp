/*
 * Fills the runtime's table of window callbacks with functions working on Qt widgets, and draws
 * image-list glyphs. A window handle is the widget's own address, so most callbacks cast it back
 * and use it unchecked. Exists only compares addresses; a handle that may have outlived its widget
 * has to pass it first.
 */
#include "controls/pulWindowUtils.h"

#include "controls/pulImageList.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace {

// Qt also counts tooltips and popups among the top-level widgets, so they are sifted out here.
bool IsProgramWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop;
}

QWidget* W(TpulWindow w) { return WindowWidget(w); }

bool Exists(TpulWindow w) {
  if (!w || !qApp) return false;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t == w) return true;
  // Reached for child widgets, which the top-level list lacks.
  return QApplication::allWidgets().contains(W(w));
}

// The platform's show commands.
bool ShowCommand(TpulWindow wnd, int cmd) {
  QWidget* w = W(wnd);
  // Read before the command runs, as the result is the earlier state: hiding a visible window
  // returns true.
  const bool was = w->isVisible();
  switch (cmd) {
  case 0: w->hide(); break;                                  // hide
  case 2: case 6: case 7: w->showMinimized(); break;         // minimise
  case 3: w->showMaximized(); break;                         // maximise
  case 9: w->showNormal(); break;                            // restore
  case 4: case 8:                                            // show without activating
    // Qt looks at this attribute while showing, so it is set only around show(); left on, later
    // shows would not activate either.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    break;
  default: w->show(); break;
  }
  return was;
}

void SendToWindow(TpulWindow wnd, uint32_t msg, uintptr_t, const std::string& text) {
  QWidget* w = W(wnd);
  if (msg == 794) { // theme changed
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QEvent e(QEvent::StyleChange);
    QCoreApplication::sendEvent(w, &e);
    w->update();
  } else if (msg == 26 && text == "intl") { // regional settings changed
    QEvent e(QEvent::LocaleChange);
    QCoreApplication::sendEvent(w, &e);
  }
}

} // namespace

void InstallWindowSystem() {
  TpulWindowSystem s;
  s.ThreadWindows = [] {
    std::vector<TpulWindow> list;
    if (qApp)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (IsProgramWindow(w)) list.push_back(w);
    return list;
  };
  s.ActiveWindow = []() -> TpulWindow { return QApplication::activeWindow(); };
  // Null while another program is in front, since Qt knows only this program's windows.
  s.ForegroundWindow = []() -> TpulWindow { return QApplication::activeWindow(); };
  s.Exists = Exists;
  s.IsVisible = [](TpulWindow w) { return W(w)->isVisible(); };
  s.IsEnabled = [](TpulWindow w) { return W(w)->isEnabled(); };
  s.Enable = [](TpulWindow w, bool enable) { W(w)->setEnabled(enable); };
  s.Parent = [](TpulWindow w) -> TpulWindow { return W(w)->parentWidget(); };
  s.IsMinimized = [](TpulWindow w) { return W(w)->isMinimized(); };
  s.Restore = [](TpulWindow w) { W(w)->showNormal(); };
  s.BringToFront = [](TpulWindow w) {
    W(w)->raise();
    W(w)->activateWindow();
    // Activation may complete later, so false can also mean "not yet".
    return QApplication::activeWindow() == W(w);
  };
  s.SetTaskbarStyle = [](TpulWindow wnd, bool showOnTaskbar, bool toolWindow) {
    QWidget* w = W(wnd);
    const bool visible = w->isVisible();
    // Taken before the flags change, which hides the window and may recreate it.
    const QRect geometry = w->geometry();
    Qt::WindowFlags flags = w->windowFlags() & ~Qt::WindowType_Mask;
    // The taskbar wins: with both arguments true the type is Qt::Window.
    flags |= showOnTaskbar ? Qt::Window : toolWindow ? Qt::Tool : Qt::Dialog;
    w->setWindowFlags(flags); // hides the window
    w->setGeometry(geometry);
    if (visible) w->show();
  };
  s.Show = ShowCommand;
  s.Update = [](TpulWindow w) { W(w)->update(); };
  s.Send = SendToWindow;
  // repaint() draws immediately, whereas update() would wait for the event loop.
  s.ProcessPaintMessages = [](bool) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->updatesEnabled()) w->repaint();
  };
  // Asks for the keys' present state, not that of the last event handled.
  s.IsShiftDown = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); };
  s.IsAltDown = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier); };
  SetWindowSystem(std::move(s));
}

void UninstallWindowSystem() { SetWindowSystem({}); }

void DrawImageListGlyph(const TpulImageList* ImageList, int Index, QPainter& Painter, int Left, int Top,
                        bool /*HotTrack*/, bool /*Flat*/, bool Enabled, bool /*Hot*/, bool /*Pressed*/,
                        const QColor& DisabledColor) {
  if (!ImageList || Index < 0 || Index >= ImageList->Count()) return;
  const QPixmap image = ImageList->GetPixmap(Index);
  if (Enabled) {
    Painter.drawPixmap(Left, Top, image);
  } else if (DisabledColor.isValid()) {
    // The image's shape (its opaque pixels) in one colour.
    QPixmap shape(image.size());
    // A new pixmap's content is undefined; SourceIn below needs clear alpha.
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.drawPixmap(0, 0, image);
    // The fill takes on the alpha already there: a half-transparent pixel gets the colour at half
    // strength, an empty one stays empty.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), DisabledColor);
    p.end();
    Painter.drawPixmap(Left, Top, shape);
  } else {
    Painter.drawPixmap(Left, Top, QIcon(image).pixmap(image.size(), QIcon::Disabled));
  }
}
