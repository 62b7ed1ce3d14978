/*
 * Shows web pages inside desktop views by wrapping one engine view in a widget and binding toolbar
 * actions to it. Page addresses are normalised by MakeBrowserURL and loaded through Navigate, and
 * the engine's load events come back through the widget's callbacks. When a load finishes, the
 * welcome and adaptation views push their tag values into the page with a script, and the welcome
 * view also receives the page's elements in return. The welcome view creates its browser late, so
 * a request for the home page made earlier is remembered and carried out then. The view classes
 * must be registered by InitializeBrowserViews before they can be created by name.
 */
#include "framework/desktop/bifBrowserView.h"

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/desktop/bifPlainPageView.h"
#include "framework/desktop/bifWebEngine.h"
#include "framework/garAppEnvironment.h"
#include "session/garClientApplication.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"
#include "controls/pulShellUtils.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"

namespace {

QString JsString(const std::string& S) {
  // A JSON string is a JavaScript string literal: page text never becomes code.
  const QByteArray J = QJsonDocument(QJsonArray{QString::fromStdString(S)}).toJson(QJsonDocument::Compact);
  // The text is wrapped in an array for conversion and the two brackets are then cut off: for Hi
  // the compact JSON is ["Hi"], 6 bytes, and mid(1, 4) leaves "Hi" with its quotes.
  return QString::fromUtf8(J.mid(1, J.size() - 2));
}

// Fills the tag values (a JSON list of [tag, name, text]) and answers every element's
// [tag, name, text].
const char* const FillScript = R"((function(values, mark, skipNull) {
  var all = document.getElementsByTagName('*');
  function fill(tag, name, text) {
    for (var i = 0; i < all.length; ++i) {
      var e = all[i], n = e.getAttribute('name');
      if (n === null) { if (skipNull) continue; n = ''; }
      if (e.tagName.toLowerCase() === tag.toLowerCase() && n.toLowerCase() === name.toLowerCase()) e.innerText = text;
    }
  }
  for (var v = 0; v < values.length; ++v) fill(values[v][0], values[v][1], values[v][2]);
  if (!mark) return [];
  fill('DIV', 'bif_ReadyDocumentTag', '1');
  var out = [];
  for (var j = 0; j < all.length; ++j) {
    var el = all[j];
    out.push([el.tagName, el.getAttribute('name') || '', el.children.length ? '' : (el.innerText || '')]);
  }
  return out;
}))";

bool ContainsNoCase(const std::string& Text, const std::string& Part) {
  return QString::fromStdString(Text).contains(QString::fromStdString(Part), Qt::CaseInsensitive);
}

}  // namespace

TbifTagValue MakeTagValue(const std::string& Tag, const std::string& Name, const std::string& Text) {
  return {Tag, Name, Text};
}

void AddTagValue(const std::string& Tag, const std::string& Name, const std::string& Text, TbifTagValueList& List) {
  List.push_back(MakeTagValue(Tag, Name, Text));
}

// The result can be passed in again without change, because "file" counts as a scheme.
// GetWelcomePageURL and TbifWelcomeViewFrame::GoHome rely on this, since both convert the same
// address.
std::string MakeBrowserURL(const std::string& Text) {
  const QString T = QString::fromStdString(Text);
  // A scheme of two letters or more (a single letter is a Windows drive).
  const int Colon = T.indexOf(':');
  // Index -1 (no colon), 0 and 1 all go on to the path branch, so "C:\a.htm", with its colon at
  // index 1, is read as a file.
  if (Colon > 1) {
    const QString Scheme = T.left(Colon);
    bool Valid = Scheme[0].isLetter();
    for (QChar C : Scheme) Valid = Valid && (C.isLetterOrNumber() || C == '+' || C == '-' || C == '.');
    if (Valid) return Text;
  }
  QString Path = T;
  Path.replace('\\', '/');
  // A relative path is resolved against the current folder at the time of the call, so the same
  // text can give another address after the folder changes.
  return "file://" + QFileInfo(Path).absoluteFilePath().toStdString();
}

// Returned by reference so that the session code can install the function or clear it with
// nullptr. Callers test it before calling, because an empty std::function throws when called.
std::function<TbifWelcomeContext()>& WelcomeContextHook() {
  static std::function<TbifWelcomeContext()> Hook;
  return Hook;
}

std::string GetWelcomePageURL() {
  if (WelcomeContextHook()) {
    const std::string Url = WelcomeContextHook()().WelcomeURL;
    if (!Url.empty()) return Url;
  }
  return MakeBrowserURL("Welcome\\Welcome.htm");
}

// ---- browser --------------------------------------------------------------------------------------

TbifWebBrowser::TbifWebBrowser(QWidget* Parent) : QWidget(Parent) {
  setObjectName("WebBrowser");
  TbifWebEngineEvents Events;
  // The callbacks are looked up when the event arrives, so an owner may assign them after
  // construction. With no OnBeforeNavigate set, every navigation is allowed.
  Events.BeforeNavigate = [this](const QUrl& Url) { return !OnBeforeNavigate || OnBeforeNavigate(Url); };
  Events.LoadStarted = [this] { FLoaded = false; };
  Events.LoadFinished = [this](bool Ok) {
    // Must be set before OnDownloadComplete runs: the views' handlers call ApplyTagValues, which
    // does nothing while FLoaded is false. It is set for a failed load too; only Ok tells the two
    // apart.
    FLoaded = true;
    if (OnDownloadComplete) OnDownloadComplete(Ok);
  };
  Events.CommandStateChange = [this](int Command, bool Enabled) {
    if (OnCommandStateChange) OnCommandStateChange(Command, Enabled);
  };
  // Without OpenGL the engine cannot draw and ends the program: such a display gets the plain view.
  FView = DisplayHasOpenGL() ? WebEngineModule()(this, Events) : CreatePlainPageView(this, Events);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(FView->Widget());
}

void TbifWebBrowser::Navigate(const std::string& Url) { FView->Load(QUrl(QString::fromStdString(Url))); }
QUrl TbifWebBrowser::url() const { return FView->Url(); }
void TbifWebBrowser::back() { FView->Back(); }
void TbifWebBrowser::forward() { FView->Forward(); }
void TbifWebBrowser::reload() { FView->Reload(); }

void TbifWebBrowser::RunJavaScript(const QString& Script, std::function<void(const QVariant&)> Done) {
  FView->RunJavaScript(Script, std::move(Done));
}

// Builds one script call from FillScript and its arguments. With SkipNullNames false, an element
// without a name attribute is treated as having an empty name, so a value with an empty Name fills
// it; with true such elements are left alone.
void TbifWebBrowser::ApplyTagValues(const TbifTagValueList& Values, bool Mark, bool SkipNullNames,
                                    std::function<void(const std::vector<TbifTagValue>&)> Done) {
  // Done is not called in this case, so a caller must not wait for it.
  if (!FLoaded) return;
  QString List = "[";
  // Two values give [["DIV","a","1"],["DIV","b","2"]]; an empty list gives [], and the script then
  // only does the marking, if asked to.
  for (size_t i = 0; i < Values.size(); ++i)
    List += QString(i ? "," : "") + "[" + JsString(Values[i].Tag) + "," + JsString(Values[i].Name) + "," +
            JsString(Values[i].Text) + "]";
  List += "]";
  // The four texts go into a single arg call, which replaces all markers at once. Chained calls
  // would also replace a "%2" that happens to stand in a tag value.
  const QString Script = QString("%1(%2,%3,%4)")
                             .arg(QString::fromUtf8(FillScript), List, Mark ? "true" : "false",
                                  SkipNullNames ? "true" : "false");
  // Without Mark the script answers an empty list, so Done still runs but gets no elements.
  RunJavaScript(Script, [Done](const QVariant& Result) {
    if (!Done) return;
    std::vector<TbifTagValue> Elements;
    for (const QVariant& E : Result.toList()) {
      const QVariantList L = E.toList();
      // Rows that are not [tag, name, text] are dropped, which keeps the three index accesses in
      // range.
      if (L.size() == 3)
        Elements.push_back({L[0].toString().toStdString(), L[1].toString().toStdString(), L[2].toString().toStdString()});
    }
    Done(Elements);
  });
}

void TbifWebBrowser::SetElementText(const std::string& Tag, const std::string& Name, const std::string& Text,
                                    std::function<void()> Done) {
  ApplyTagValues({MakeTagValue(Tag, Name, Text)}, false, false, [Done](const std::vector<TbifTagValue>&) {
    if (Done) Done();
  });
}

void SetElementText(TbifWebBrowser* Browser, const std::string& Tag, const std::string& Name, const std::string& Text) {
  if (Browser) Browser->SetElementText(Tag, Name, Text);
}

TbifBrowserActions CreateBrowserActions(QObject* Owner, const char* ListName) {
  TbifBrowserActions R;
  R.List = new TpulActionList(Owner);
  R.List->setObjectName(ListName);
  R.List->SetImages(CommonImages()->Images16x16);
  auto Make = [&R](const char* Name, const char* Caption, int Image) {
    auto* A = new TpulAction(R.List);
    A->setObjectName(Name);
    A->SetCaption(Caption);
    A->SetImageIndex(Image);
    A->SetDisableIfNoHandler(false);
    // The index is checked against the list, so a shorter image list leaves the action without an
    // icon; image 63 needs at least 64 entries.
    if (TpulImageList* L = CommonImages()->Images16x16)
      if (Image < L->Count()) A->setIcon(QIcon(L->GetPixmap(Image)));
    return A;
  };
  R.aBack = Make("aBack", "Назад", 59);
  R.aForward = Make("aForward", "Вперед", 60);
  R.aStop = Make("aStop", "Остановить", 61);
  R.aRefresh = Make("aRefresh", "Обновить", 62);
  R.aHome = Make("aHome", "На главную", 63);
  // Back and forward stay disabled until the browser reports through OnCommandStateChange that
  // they are possible.
  R.aBack->setEnabled(false);
  R.aForward->setEnabled(false);
  return R;
}

namespace {
// Back, forward and refresh of a browser; their errors are swallowed.
void BindBrowserActions(const TbifBrowserActions& A, TbifWebBrowser* B, std::function<void()> Home) {
  auto Safe = [](std::function<void()> F) {
    return [F](QObject*) {
      try {
        F();
      } catch (...) {
      }
    };
  };
  A.aBack->OnExecute = Safe([B] { B->back(); });
  A.aForward->OnExecute = Safe([B] { B->forward(); });
  A.aRefresh->OnExecute = Safe([B] { B->reload(); });
  // Not wrapped in Safe: an error while going home reaches the caller of the action.
  A.aHome->OnExecute = [Home](QObject*) { Home(); };
  // The pointers are copied out because both callers pass A as a temporary, which is gone by the
  // time the callback runs.
  TpulAction* Back = A.aBack;
  TpulAction* Forward = A.aForward;
  B->OnCommandStateChange = [Back, Forward](int Command, bool Enabled) {
    if (Command == 1) Forward->setEnabled(Enabled);
    if (Command == 2) Back->setEnabled(Enabled);
  };
}
}  // namespace

// ---- browser view ---------------------------------------------------------------------------------

TbifBrowserViewFrame::TbifBrowserViewFrame(QWidget* Owner) : TbifBaseExecutiveFrame(Owner) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  WebBrowser = new TbifWebBrowser(this);
  L->addWidget(WebBrowser);
  // The view's own action list is the published alView.
  TbifBrowserActions A = CreateBrowserActions(this, "alViewBrowser");
  for (QAction* Act : A.List->Actions()) {
    // The actions were created as children of A.List. They need the new parent before that list is
    // deleted below, or they would be destroyed with it.
    Act->setParent(alView);
    alView->AddAction(Act);
  }
  alView->SetImages(A.List->Images());
  delete A.List;
  aBack = A.aBack;
  aForward = A.aForward;
  aStop = A.aStop;
  aRefresh = A.aRefresh;
  aHome = A.aHome;
  BindBrowserActions({alView, aBack, aForward, aStop, aRefresh, aHome}, WebBrowser, [this] { GoHome(); });
  OnOpen = [this](QObject* Sender) { garBaseExecutiveFrameOpen(Sender); };
}

// Deletes the browser here, while the frame's own members still exist, instead of leaving it to
// QWidget's destructor, which removes child widgets only later.
TbifBrowserViewFrame::~TbifBrowserViewFrame() {
  delete WebBrowser;
  WebBrowser = nullptr;
}

// GetPageURL is virtual and empty in this class, so a frame that does not override it shows a
// blank page.
void TbifBrowserViewFrame::GoHome() {
  const std::string Url = GetPageURL();
  WebBrowser->Navigate(Url.empty() ? std::string("about:blank") : MakeBrowserURL(Url));
}

void TbifBrowserViewFrame::garBaseExecutiveFrameOpen(QObject*) { GoHome(); }

void TbifBrowserViewFrame::WebBrowserCommandStateChange(int Command, bool Enabled) {
  if (Command == 1) aForward->setEnabled(Enabled);
  if (Command == 2) aBack->setEnabled(Enabled);
}

// ---- welcome view ---------------------------------------------------------------------------------

std::string& TbifWelcomeViewFrame::ShortcutFolderOverride() {
  static std::string Folder;
  return Folder;
}

TbifWelcomeViewFrame::TbifWelcomeViewFrame(QWidget* Owner) : TgarExecutiveFrame(Owner) {
  // Only the actions are made here, so ToolActions has a list to give before any browser exists.
  // CreateBrowser connects them later.
  setObjectName("bifWelcomeViewFrame");
  TbifBrowserActions A = CreateBrowserActions(this, "alTools");
  alTools = A.List;
  aBack = A.aBack;
  aForward = A.aForward;
  aStop = A.aStop;
  aRefresh = A.aRefresh;
  aHome = A.aHome;
  OnCreate = [this](QObject* Sender) { garBaseExecutiveFrameCreate(Sender); };
}

TbifWelcomeViewFrame::~TbifWelcomeViewFrame() {
  delete FBrowser;
  FBrowser = nullptr;
}

void TbifWelcomeViewFrame::garBaseExecutiveFrameCreate(QObject*) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  // Set after the layout is in place, because CreateBrowser adds the browser to it. A show event
  // that came earlier was ignored, hence the visibility check that follows.
  FCreated = true;
  if (isVisible()) CreateBrowserWhenIdle();
}

void TbifWelcomeViewFrame::showEvent(QShowEvent* Event) {
  TgarExecutiveFrame::showEvent(Event);
  if (FCreated) CreateBrowserWhenIdle();
}

// Once the window is on the screen and painted, the loop's next turn creates the browser.
void TbifWelcomeViewFrame::CreateBrowserWhenIdle() {
  // Each show event leads here, so a browser that exists or is already planned ends the matter.
  if (FBrowser || FBrowserPlanned) return;
  // The session's deferred data goes first: views wait for it, the page can.
  FBrowserPlanned = CallWhenShown(this, [View = QPointer(this)] {
    AfterDeferredSessionLoads([View] {
      if (View) View->CreateBrowser();
    });
  });
}

void TbifWelcomeViewFrame::CreateBrowser() {
  if (FBrowser) return;
  FBrowser = new TbifWebBrowser(this);
  layout()->addWidget(FBrowser);
  FBrowser->OnDownloadComplete = [this](bool Ok) { DownloadComplete(Ok); };
  FBrowser->OnBeforeNavigate = [this](const QUrl& Url) { return BeforeNavigate(Url); };
  BindBrowserActions({alTools, aBack, aForward, aStop, aRefresh, aHome}, FBrowser, [this] { GoHome(); });
  // Comes last, so that the navigation and load handlers are already attached when the first page
  // starts loading.
  if (FHomePending) GoHome();
}

void TbifWelcomeViewFrame::GoHome() {
  // Without a browser the request is only noted, and several requests lead to one load. The
  // address is read when the load happens, so the latest SetPageURL counts.
  FHomePending = !FBrowser;
  if (FBrowser) FBrowser->Navigate(MakeBrowserURL(FPageURL));
}

void TbifWelcomeViewFrame::DownloadComplete(bool) {
  // The values and the ready mark are written before the elements are read, so HandleElement sees
  // the filled texts. Elements that have children arrive with an empty text.
  FBrowser->ApplyTagValues(GetTagValues(), true, false, [this](const std::vector<TbifTagValue>& Elements) {
    for (const TbifTagValue& E : Elements) HandleElement(E);
  });
}

// Decides on every navigation of the welcome page. An address containing the shortcut command, in
// any letter case, is treated as a command and never loaded, even when creating the shortcut
// fails.
bool TbifWelcomeViewFrame::BeforeNavigate(const QUrl& Url) {
  const std::string A = Url.toString().toStdString();
  if (ContainsNoCase(A, "bif_CreateShortcut")) {
    try {
      CreateShortcut();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    return false;
  }
  bool Cancel = false;
  HandleNavigation(Url, Cancel);
  if (Cancel) return false;
  // A cancelled navigation does not get this far, so the event reports only those let through. The
  // home address followed by a query still counts as home; with no page address set the answer is
  // false.
  if (FNavigationEvent) FNavigationEvent(!FPageURL.empty() && ContainsNoCase(A, MakeBrowserURL(FPageURL)));
  return true;
}

void TbifWelcomeViewFrame::CreateShortcut() {
  std::string Folder = ShortcutFolderOverride();
  if (Folder.empty()) Folder = GetShellFolderPath(sfDesktopDirectory, true, false);
  // Without a folder nothing is created and no message appears.
  if (Folder.empty()) return;
  std::string Title;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetApplicationTitle(Title);
  if (Title.empty()) Title = QGuiApplication::applicationDisplayName().toStdString();
  std::string Program;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Program = Env->GetModule();
  if (Program.empty()) Program = QCoreApplication::applicationFilePath().toStdString();
  // GetConnectionSwitch reads this value back from the "connection" parameter at the next start;
  // an empty value there gives GUID_NULL.
  const std::string Guid = WelcomeContextHook() ? WelcomeContextHook()().ConnectionGUID : std::string();
  // On this desktop a shortcut is a desktop entry.
  // The title comes from the server's connection context: it names a file in the folder, nothing more.
  CreateShellLink(Folder + "/" + DesktopFileName(Title, "voyadesk") + ".desktop", Program, "-startup connection=" + Guid, std::string(),
                  "Запуск " + Title, std::string(), 0);
  ShowInformation("Ярлык программы был добавлен на рабочий стол");
}

// ---- welcome executive frame ----------------------------------------------------------------------

TbifWelcomeExctvFrame::TbifWelcomeExctvFrame(QWidget* Owner) : TbifBaseExecutiveFrame(Owner) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  // Deferred to OnCreate because CreateWelcomeView and GetWelcomeViewClass are virtual: called
  // from this constructor, they would not reach a derived class's versions.
  OnCreate = [this](QObject*) { CreateWelcomeView(); };
}

void TbifWelcomeExctvFrame::CreateWelcomeView() {
  const std::string Class = GetWelcomeViewClass();
  // An empty class name is the way for a derived frame to have no welcome view.
  if (Class.empty()) return;
  QWidget* W = CreateRegisteredClass<QWidget, QWidget>(Class, this);
  if (!W) return;
  try {
    if (auto* F = dynamic_cast<TpulCustomFrame*>(W)) F->DoCreate();
    // A widget without this interface is still shown and kept, but gets no page address and is not
    // put into the layout.
    if (auto* V = dynamic_cast<IbifWelcomeView*>(W)) {
      // The address has to be set before GoHome, which navigates to the stored one.
      V->SetPageURL(GetWelcomePageURL());
      layout()->addWidget(W);
      V->GoHome();
    }
    W->show();
    FWelcomeView = W;
  } catch (...) {
    // Removes the half-built view at once. FWelcomeView is assigned last, so it never points to
    // the deleted widget.
    delete W;
    throw;
  }
}

TpulActionList* TbifWelcomeExctvFrame::GetToolActions() {
  // The cast of a null FWelcomeView gives null, so the frame has no tool actions until its view is
  // created.
  auto* V = dynamic_cast<IbifWelcomeView*>(FWelcomeView);
  return V ? V->ToolActions() : nullptr;
}

// ---- adaptation view ------------------------------------------------------------------------------

TbifAdaptationBrowserViewFrame::TbifAdaptationBrowserViewFrame(QWidget* Owner) : TbifBrowserViewFrame(Owner) {
  // The base constructor has already made WebBrowser, and leaves this callback free.
  WebBrowser->OnDownloadComplete = [this](bool Ok) { WebBrowserDownloadComplete(Ok); };
}

void TbifAdaptationBrowserViewFrame::WebBrowserDownloadComplete(bool) {
  // No ready mark is written, and a value with an empty Name cannot overwrite elements that have
  // no name attribute.
  WebBrowser->ApplyTagValues(GetTagValues(), false, true, nullptr);
}

void InitializeBrowserViews() {
  RegisterExecutiveFrameClass<TbifBrowserViewFrame>("TbifBrowserViewFrame");
  // Registered as a plain widget class, unlike the others, because CreateWelcomeView creates it
  // through CreateRegisteredClass with QWidget as base and owner type. The name must equal the one
  // GetWelcomeViewClass returns.
  RegisterClass<TbifWelcomeViewFrame, QWidget, QWidget>("TbifWelcomeViewFrame");
  RegisterExecutiveFrameClass<TbifWelcomeExctvFrame>("TbifWelcomeExctvFrame");
  RegisterExecutiveFrameClass<TbifAdaptationBrowserViewFrame>("TbifAdaptationBrowserViewFrame");
}

void FinalizeBrowserViews() {
  // The names must stay the same as in InitializeBrowserViews; a view added there needs its entry
  // here too.
  for (const char* N : {"TbifBrowserViewFrame", "TbifWelcomeViewFrame", "TbifWelcomeExctvFrame",
                        "TbifAdaptationBrowserViewFrame"})
    UnregisterClassFactory(N);
}
