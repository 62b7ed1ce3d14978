// Web pages on the desktop on one embedded browser (Qt WebEngine): the browser view that shows a
// page address, the welcome view that the main desktop shows while no view is open (its tags
// filled in the loaded page, its ready mark, the link that creates a desktop shortcut), the view
// that embeds the welcome view like any other, and the adaptation view that fills named page
// elements after each load.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "framework/desktop/bifExctvFrame.h"

class TpulActionList;

struct TbifTagValue {
  std::string Tag, Name, Text;
};
using TbifTagValueList = std::vector<TbifTagValue>;

TbifTagValue MakeTagValue(const std::string& Tag, const std::string& Name, const std::string& Text);
void AddTagValue(const std::string& Tag, const std::string& Name, const std::string& Text, TbifTagValueList& List);

// A text with a scheme unchanged; else "file://" and the text as a full file path ('\' read as
// a folder separator).
std::string MakeBrowserURL(const std::string& Text);

// What the desktop needs of the current connection: its welcome address and GUID text. The
// session's connection contexts install it.
struct TbifWelcomeContext {
  std::string WelcomeURL;
  std::string ConnectionGUID;
};
std::function<TbifWelcomeContext()>& WelcomeContextHook();
// The context's welcome address, else "Welcome\Welcome.htm" of the current folder.
std::string GetWelcomePageURL();

class IbifWebEngineView;

// The browser control: a page of the browser engine module, made when the control is.
class TbifWebBrowser : public QWidget {
  Q_OBJECT
public:
  explicit TbifWebBrowser(QWidget* Parent);
  void Navigate(const std::string& Url);
  QUrl url() const;
  std::string LocationURL() const { return url().toString().toStdString(); }
  void back();
  void forward();
  void reload();
  // Runs Script in the page; Done gets its result.
  void RunJavaScript(const QString& Script, std::function<void(const QVariant& Result)> Done = nullptr);
  // Sets the inner text of every element with that tag and Name attribute (both without regard to
  // case); Done runs after the page did it. Nothing without a loaded document.
  void SetElementText(const std::string& Tag, const std::string& Name, const std::string& Text,
                      std::function<void()> Done = nullptr);
  // Fills every tag value, then (Mark) sets the ready mark, then runs Done with every element's
  // tag, Name and text.
  void ApplyTagValues(const TbifTagValueList& Values, bool Mark, bool SkipNullNames,
                      std::function<void(const std::vector<TbifTagValue>& Elements)> Done);
  bool Loaded() const { return FLoaded; }
  // Asked before every navigation; False cancels it.
  std::function<bool(const QUrl& Url)> OnBeforeNavigate;
  std::function<void(bool Ok)> OnDownloadComplete;
  std::function<void(int Command, bool Enabled)> OnCommandStateChange;

private:
  IbifWebEngineView* FView = nullptr;
  bool FLoaded = false;
};

void SetElementText(TbifWebBrowser* Browser, const std::string& Tag, const std::string& Name, const std::string& Text);

// The five browser actions of a view: back, forward, stop, refresh, home.
struct TbifBrowserActions {
  TpulActionList* List;
  TpulAction *aBack, *aForward, *aStop, *aRefresh, *aHome;
};
TbifBrowserActions CreateBrowserActions(QObject* Owner, const char* ListName);

class TbifBrowserViewFrame : public TbifBaseExecutiveFrame {
  Q_OBJECT
public:
  explicit TbifBrowserViewFrame(QWidget* Owner = nullptr);
  ~TbifBrowserViewFrame() override;
  TbifWebBrowser* WebBrowser;
  TpulAction *aBack, *aForward, *aStop, *aRefresh, *aHome;
  virtual std::string GetPageURL() { return std::string(); }
  void GoHome();
  TpulActionList* GetToolActions() override { return alView; }

protected:
  void garBaseExecutiveFrameOpen(QObject* Sender);
  void WebBrowserCommandStateChange(int Command, bool Enabled);
};

// The interface of the desktop to its welcome view.
class IbifWelcomeView {
public:
  virtual ~IbifWelcomeView() = default;
  virtual void SetPageURL(const std::string& Url) = 0;
  virtual void SetNavigationEvent(std::function<void(bool AtHome)> Event) = 0;
  virtual void GoHome() = 0;
  virtual TpulActionList* ToolActions() = 0;
};

class TbifWelcomeViewFrame : public TgarExecutiveFrame, public IbifWelcomeView {
  Q_OBJECT
public:
  explicit TbifWelcomeViewFrame(QWidget* Owner = nullptr);
  ~TbifWelcomeViewFrame() override;
  TpulActionList* alTools;
  TpulAction *aBack, *aForward, *aStop, *aRefresh, *aHome;
  // The browser comes once the view's window has been shown (null until then): the browser engine
  // starts while the person already sees the desktop, and the page fills in a moment later.
  TbifWebBrowser* Browser() const { return FBrowser; }
  const std::string& PageURL() const { return FPageURL; }

  // IbifWelcomeView
  void SetPageURL(const std::string& Url) override { FPageURL = Url; }
  void SetNavigationEvent(std::function<void(bool)> Event) override { FNavigationEvent = std::move(Event); }
  void GoHome() override;
  TpulActionList* ToolActions() override { return alTools; }

  virtual TbifTagValueList GetTagValues() { return {}; }
  virtual void HandleElement(const TbifTagValue& Element) { (void)Element; }
  // Cancel stops the navigation.
  virtual void HandleNavigation(const QUrl& Url, bool& Cancel) {
    (void)Url;
    (void)Cancel;
  }
  // Where shortcuts go (tests); empty: the user's desktop folder.
  static std::string& ShortcutFolderOverride();

protected:
  void garBaseExecutiveFrameCreate(QObject* Sender);
  void showEvent(QShowEvent* Event) override;

private:
  void CreateBrowserWhenIdle();
  void CreateBrowser();
  bool BeforeNavigate(const QUrl& Url);
  void DownloadComplete(bool Ok);
  void CreateShortcut();
  std::string FPageURL;
  std::function<void(bool)> FNavigationEvent;
  TbifWebBrowser* FBrowser = nullptr;
  bool FCreated = false, FBrowserPlanned = false, FHomePending = false;
};

class TbifWelcomeExctvFrame : public TbifBaseExecutiveFrame {
  Q_OBJECT
public:
  explicit TbifWelcomeExctvFrame(QWidget* Owner = nullptr);
  virtual std::string GetWelcomeViewClass() { return "TbifWelcomeViewFrame"; }
  virtual void CreateWelcomeView();
  TpulActionList* GetToolActions() override;
  QWidget* WelcomeView() const { return FWelcomeView; }

private:
  QWidget* FWelcomeView = nullptr;
};

class TbifAdaptationBrowserViewFrame : public TbifBrowserViewFrame {
  Q_OBJECT
public:
  explicit TbifAdaptationBrowserViewFrame(QWidget* Owner = nullptr);
  virtual TbifTagValueList GetTagValues() { return {}; }

private:
  void WebBrowserDownloadComplete(bool Ok);
};

void InitializeBrowserViews();
void FinalizeBrowserViews();
