// The browser engine module: Qt WebEngine behind the interface the page views use.
#include <QContextMenuEvent>
#include <utility>
#include <QMenu>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "framework/desktop/bifWebEngine.h"

namespace {

class TWebPage : public QWebEnginePage {
public:
  TWebPage(QObject* Parent, const TbifWebEngineEvents& Events) : QWebEnginePage(Parent), FEvents(Events) {}

protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override {
    // An empty hook lets every address through. When the hook returns false the navigation is
    // dropped before loading, which lets a link act as a command. Frames inside the page are asked
    // about too, as IsMainFrame is not looked at.
    if (FEvents.BeforeNavigate && !FEvents.BeforeNavigate(Url)) return false;
    return QWebEnginePage::acceptNavigationRequest(Url, Type, IsMainFrame);
  }
  // Silent: script messages go nowhere.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
  // Refers to the view's copy of the hooks, not to the struct the caller passed in.
  const TbifWebEngineEvents& FEvents;
};

// One object is both the Qt widget and the interface the program talks to, so Widget() returns the
// object itself and deleting the widget ends the interface too.
class TWebView : public QWebEngineView, public IbifWebEngineView {
public:
  TWebView(QWidget* Parent, const TbifWebEngineEvents& Events) : QWebEngineView(Parent), FEvents(Events) {
    // The page comes first: the settings, the watched actions and the menu texts below all belong
    // to this page and not to the view's default one.
    FPage = new TWebPage(this, FEvents);
    setPage(FPage);
    // Silent: errors show no pages of their own.
    FPage->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
      if (FEvents.LoadStarted) FEvents.LoadStarted();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool Ok) {
      if (FEvents.LoadFinished) FEvents.LoadFinished(Ok);
    });
    // QAction::changed also fires for changes other than the enabled state, so the hook may hear
    // the same state twice. Setting the menu texts below triggers it too, so it can be called
    // before the constructor has returned.
    auto Watch = [this](QWebEnginePage::WebAction A, int Command) {
      QAction* Act = FPage->action(A);
      connect(Act, &QAction::changed, this, [this, Act, Command] {
        if (FEvents.CommandStateChange) FEvents.CommandStateChange(Command, Act->isEnabled());
      });
    };
    // The hook gets 1 for forward and 2 for back.
    Watch(QWebEnginePage::Forward, 1);
    Watch(QWebEnginePage::Back, 2);
    // The page's menu speaks the program's language (the engine's own texts are English).
    const std::pair<QWebEnginePage::WebAction, const char*> Texts[] = {
        {QWebEnginePage::Back, "Назад"},
        {QWebEnginePage::Forward, "Вперед"},
        {QWebEnginePage::Reload, "Обновить"},
        {QWebEnginePage::Stop, "Остановить"},
        {QWebEnginePage::Cut, "Вырезать"},
        {QWebEnginePage::Copy, "Копировать"},
        {QWebEnginePage::Paste, "Вставить"},
        {QWebEnginePage::Undo, "Отменить"},
        {QWebEnginePage::Redo, "Повторить"},
        {QWebEnginePage::SelectAll, "Выделить все"},
        {QWebEnginePage::PasteAndMatchStyle, "Вставить без оформления"},
        {QWebEnginePage::OpenLinkInThisWindow, "Открыть ссылку"},
        {QWebEnginePage::OpenLinkInNewWindow, "Открыть ссылку в новом окне"},
        {QWebEnginePage::OpenLinkInNewTab, "Открыть ссылку в новой вкладке"},
        {QWebEnginePage::CopyLinkToClipboard, "Копировать адрес ссылки"},
        {QWebEnginePage::DownloadLinkToDisk, "Сохранить ссылку..."},
        {QWebEnginePage::CopyImageToClipboard, "Копировать изображение"},
        {QWebEnginePage::CopyImageUrlToClipboard, "Копировать адрес изображения"},
        {QWebEnginePage::DownloadImageToDisk, "Сохранить изображение..."},
        {QWebEnginePage::SavePage, "Сохранить страницу..."},
    };
    for (const auto& [Action, Text] : Texts)
      if (QAction* A = FPage->action(Action)) A->setText(QString::fromUtf8(Text));
  }

protected:
  // The engine's menu without what a user of this program has no use for (the page's source,
  // the developer tools).
  void contextMenuEvent(QContextMenuEvent* Event) override {
    // The menu shows the page's own actions, so the texts set in the constructor appear here.
    // Removing an action takes it out of this menu only.
    QMenu* Menu = createStandardContextMenu();
    for (QWebEnginePage::WebAction Hidden : {QWebEnginePage::ViewSource, QWebEnginePage::InspectElement})
      if (QAction* A = FPage->action(Hidden)) Menu->removeAction(A);
    // popup returns at once while the menu is still open, so the menu frees itself when it closes.
    Menu->setAttribute(Qt::WA_DeleteOnClose, true);
    Menu->popup(Event->globalPos());
  }

public:
  QWidget* Widget() override { return this; }
  void Load(const QUrl& Url) override { load(Url); }
  QUrl Url() const override { return url(); }
  void Back() override { back(); }
  void Forward() override { forward(); }
  void Reload() override { reload(); }
  void RunJavaScript(const QString& Script, std::function<void(const QVariant&)> Done) override {
    // The result arrives later, after this call has returned, so Done is moved into the callback.
    // An empty Done is allowed for scripts whose result nobody needs.
    FPage->runJavaScript(Script, [Done = std::move(Done)](const QVariant& Result) {
      if (Done) Done(Result);
    });
  }

private:
  // A copy, so the caller's struct need not outlive the call that creates the view.
  TbifWebEngineEvents FEvents;
  TWebPage* FPage;
};

}  // namespace

// The C linkage keeps the name plain and the visibility exports it, so the function can be looked
// up by name in the built module. A given Parent owns the new view; without one the caller has to
// delete it.
extern "C" __attribute__((visibility("default"))) IbifWebEngineView* bifCreateWebEngineView(
    QWidget* Parent, const TbifWebEngineEvents& Events) {
  return new TWebView(Parent, Events);
}
