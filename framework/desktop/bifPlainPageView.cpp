/*
 * Shows pages in a rich-text widget in place of the browser engine and tests whether the display
 * gives OpenGL. Link clicks, Back, Forward and Reload all end in Load, which asks BeforeNavigate,
 * shows the page, records it in the history and reports the end of the load through a zero timer.
 * Back, Forward and Reload reach it through Show, which keeps the history as it was.
 */
#include "framework/desktop/bifPlainPageView.h"

#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTextBrowser>
#include <QTimer>

#include <vector>

namespace {

class TPlainPageView : public QTextBrowser, public IbifWebEngineView {
public:
  TPlainPageView(QWidget* Parent, const TbifWebEngineEvents& Events) : QTextBrowser(Parent), FEvents(Events) {
    setObjectName(QStringLiteral("PlainPageView"));
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) { Load(Url); });
  }
  QWidget* Widget() override { return this; }
  void Load(const QUrl& Url) override {
    if (FEvents.BeforeNavigate && !FEvents.BeforeNavigate(Url)) return;
    if (FEvents.LoadStarted) FEvents.LoadStarted();
    bool Ok = false;
    if (Url.isLocalFile()) {
      QFile F(Url.toLocalFile());
      Ok = F.open(QIODevice::ReadOnly);
      if (Ok) {
        // Set before the HTML, so that relative images are looked up beside the page.
        setSearchPaths({QFileInfo(F).absolutePath()});
        setHtml(QString::fromUtf8(F.readAll()));
      }
    }
    if (!Ok)
      setPlainText(QStringLiteral("Страница не показана: этот экран не поддерживает OpenGL, без которого "
                                  "браузер не работает.\n") +
                   Url.toString());
    FUrl = Url;
    // Cuts off the entries after the current one. With three entries and FAt 0 the list shrinks to
    // one, the new address makes it two, and FAt becomes 1. On an empty list FAt + 1 exceeds the
    // size, so it stays empty.
    FHistory.resize(FAt + 1 > FHistory.size() ? FHistory.size() : FAt + 1);
    if (FHistory.empty() || FHistory.back() != Url) FHistory.push_back(Url);
    FAt = FHistory.size() - 1;
    // As the engine does: the end of the load comes after the call.
    QTimer::singleShot(0, this, [this, Ok] {
      // FAt and FHistory are read when the timer fires, by when Show has restored them.
      if (FEvents.CommandStateChange) {
        FEvents.CommandStateChange(1, FAt + 1 < FHistory.size());
        FEvents.CommandStateChange(2, FAt > 0);
      }
      if (FEvents.LoadFinished) FEvents.LoadFinished(Ok);
    });
  }
  QUrl Url() const override { return FUrl; }
  void Back() override {
    if (FAt == 0) return;
    --FAt;
    Show(FHistory[FAt]);
  }
  void Forward() override {
    if (FAt + 1 >= FHistory.size()) return;
    ++FAt;
    Show(FHistory[FAt]);
  }
  void Reload() override { Show(FUrl); }
  void RunJavaScript(const QString&, std::function<void(const QVariant&)> Done) override {
    if (Done) QTimer::singleShot(0, this, [Done] { Done(QVariant()); });
  }

private:
  // Load drops the forward entries, so the history and the position are saved and put back around
  // it; without that, Forward would have nowhere to go after Back.
  void Show(const QUrl& Url) {
    const size_t At = FAt;
    const auto History = FHistory;
    Load(Url);
    FHistory = History;
    FAt = At;
  }
  TbifWebEngineEvents FEvents;
  QUrl FUrl;
  std::vector<QUrl> FHistory;
  size_t FAt = 0;
};

}  // namespace

bool DisplayHasOpenGL() {
  static const bool Has = [] {
    // The offscreen platform draws the engine's pages in software (the tests' platform).
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
    QOpenGLContext Context;
    if (!Context.create()) return false;
    QOffscreenSurface Surface;
    Surface.create();
    // A context that was created may still fail to become current, so that is tried too.
    const bool Current = Surface.isValid() && Context.makeCurrent(&Surface);
    if (Current) Context.doneCurrent();
    return Current;
  }();
  return Has;
}

IbifWebEngineView* CreatePlainPageView(QWidget* Parent, const TbifWebEngineEvents& Events) {
  return new TPlainPageView(Parent, Events);
}
