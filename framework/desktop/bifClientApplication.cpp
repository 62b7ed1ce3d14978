#include "framework/desktop/bifClientApplication.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktop.h"
#include "framework/desktop/bifBrowserView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifDesktopTree.h"
#include "framework/desktop/bifProgramEnd.h"
#include "connection/ui/bifDsnapSessionData.h"
#include "framework/desktop/garChangeLogForm.h"
#include "framework/desktop/garClientAddonData.h"
#include "framework/garAppEnvironment.h"
#include "framework/ui/garAppForm.h"
#include "connection/garConfiguration.h"
#include "connection/garConnectionList.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/desktop/garDesktopForm.h"
#include "framework/desktop/garDesktopData.h"
#include "framework/ui/garFrameworkUI.h"
#include "framework/garLanguageManager.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/grid/garMergeRowsGridDlg.h"
#include "connection/ui/garPatchDlg.h"
#include "session/garPrintServerHooks.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "runtime/pulCodePage.h"
#include "controls/pulCommImgs.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulStartTrace.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "framework/ui/pulWaitForm.h"
#include "runtime/pulXmlUtils.h"

namespace {

// Never destroyed by the exit handlers: the application object is freed by FinalizeProgram, and a
// process that ends from below (the window system's exit) must not run its destructor over
// registries that are already gone.
std::unique_ptr<TbifClientApplication>& TheApplication() {
  static std::unique_ptr<TbifClientApplication>& App = *new std::unique_ptr<TbifClientApplication>;
  return App;
}

TbifDsnapSessionData* DsnapSession() {
  TbifClientApplication* App = ClientApplication();
  TgarCustomClientSession* S = App ? App->GetSession() : nullptr;
  return S ? S->Find<TbifDsnapSessionData>() : nullptr;
}

// The program's own views come with every session, beside the views later modules declare.
void AttachDesktopModule(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component) {
  auto Module = std::make_unique<TbifDesktopModule>();
  Module->Attach(Session.GetCommonSessionData().ApplicationFramework());
  Component = std::move(Module);
}

void InstallSessionHooks() {
  DesktopConnectionBrokerHook() = []() -> TgarConnectionBroker* {
    TbifDsnapSessionData* S = DsnapSession();
    return S ? &S->GetConnection() : nullptr;
  };
  ConnectionContextSessionHooks().CurrentConnectionID = []() -> TGUID {
    TbifDsnapSessionData* S = DsnapSession();
    return S && S->ConnectionConfiguration() ? S->ConnectionConfiguration()->ID() : GUID_NULL;
  };
  ConnectionContextSessionHooks().ConfigurationDeleting = [](TgarConnectionConfiguration* Deleted) {
    TbifDsnapSessionData* S = DsnapSession();
    if (!S || S->ConnectionConfiguration() != Deleted) return;
    TgarConnectionListConfigurationData& List = GetConnectionList();
    TgarConnectionConfiguration* Next = nullptr;
    for (int i = 0; i < List.Count(); ++i)
      if (&List.Items(i) != Deleted && (!Next || List.Items(i).Default())) Next = &List.Items(i);
    S->SetConnectionConfiguration(Next);
  };
  WelcomeContextHook() = [] {
    TbifWelcomeContext C;
    if (TbifConnectionContextData* D = GetCurrentConnectionContext()) {
      C.WelcomeURL = D->WelcomeURL;
      C.ConnectionGUID = GUIDToBracedString(D->ID);
    }
    return C;
  };
  SessionWaitHooks().Show = [](const std::string& Text) {
    ShowWaitForm("", Text.find("Синхронизация") == 0 ? WaitAnimationSync : WaitAnimationConnect, Text,
                 crWaitForServer);
  };
  SessionWaitHooks().Close = [] { CloseWaitForm(); };
  SessionWaitHooks().CloseDelayed = [] { CloseWaitFormDelayed(); };
  // The editors' dates and numbers in the format language, not the system's (a machine whose
  // locale names no language would show "1 Jun 2027" in a Russian window).
  FormatLocaleHook() = [](TpulLanguageId Format) {
    const std::string Name = LanguageCodeToLocaleName(Format);
    if (!Name.empty()) QLocale::setDefault(QLocale(QString::fromStdString(Name)));
  };
  // After the language data changed: the multi-language controls' list and every form's bars.
  SessionUserInterfaceHook() = [] {
    ClearLanguageList();
    RefreshAllLanguageLists();
  };
}

void RemoveSessionHooks() {
  DesktopConnectionBrokerHook() = nullptr;
  ConnectionContextSessionHooks() = {};
  WelcomeContextHook() = nullptr;
  SessionWaitHooks() = {};
  FormatLocaleHook() = nullptr;
  SessionUserInterfaceHook() = nullptr;
}

// The context's title and logo become the program's.
void ApplyConnectionContext() {
  TbifConnectionContextData* D = GetCurrentConnectionContext();
  if (!D) return;
  if (!D->ApplicationTitle.empty()) {
    if (auto* Env = dynamic_cast<TbifApplicationEnvironment*>(ApplicationEnvironment()))
      Env->SetApplicationTitle(D->ApplicationTitle);
    SetApplicationTitle(D->ApplicationTitle);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(D->ApplicationTitle));
  }
  if (D->HasLogo() && CommonImages()->Logo) {
    QPixmap Picture;
    const int Size = VarArrayHighBound(D->LogoData, 1) + 1;
    const char* Formats[] = {"JPG", "GIF", "BMP"};
    if (Picture.loadFromData(static_cast<const uchar*>(VarArrayData(D->LogoData)), static_cast<uint>(Size),
                             Formats[D->LogoFormat])) {
      TpulImageList* Logo = CommonImages()->Logo;
      Logo->Clear();
      Logo->Add(Picture);
    }
  }
}

}  // namespace

// ---- common session data --------------------------------------------------------------------------

const TgarSessionDataClass& TbifCommonSessionData::StaticClass() {
  static const TgarSessionDataClass C{
      "TbifCommonSessionData", &TgarCommonSessionData::StaticClass(),
      [](TgarCustomClientSession& S) { return std::make_unique<TbifCommonSessionData>(S); },
      [](const TgarSessionDataClass&) { return false; }};
  return C;
}

void TbifCommonSessionData::ShowDocumentAccessDenied(int Operation, const std::string& DocumentName) {
  ShowWarning(FormatDocumentAccessDenied(Operation, DocumentName));
}

void TbifCommonSessionData::ShowAccessDenied(const std::string& Message) {
  // The desktop's large default image beside the message, captioned "Доступ запрещен".
  TgarDesktopImages* Images = DesktopImages();
  MessageFormPosHelpEx(AppendFullStop(Message), mtCustom, MsgDlgButtons({mbOK}), "Доступ запрещен",
                       Images ? Images->ilDefaultLarge : nullptr, Images ? 0 : -1, 0, -1, -1, "");
}

std::shared_ptr<TgarCustomApplicationFramework> TbifCommonSessionData::CreateApplicationFramework() {
  return std::make_shared<TgarWinApplicationFramework>();
}

// ---- client application ---------------------------------------------------------------------------

TbifClientApplication* ClientApplication() { return TheApplication().get(); }

TbifClientApplication::TbifClientApplication()
    : FEvents(std::make_unique<TbifApplicationEvents>(FShortcutHooks)) {
  SetOnApplicationException([](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const EgarAccessDenied& A) {
      if (TgarCommonSessionData* C = GetCommonSessionData())
        C->ShowAccessDenied(A.what());
      else
        ShowError(A.what());
    } catch (...) {
      ShowExceptionMessage(E);
    }
  });
}

void TbifClientApplication::UnregisterTemplates() {
  if (!FTemplatesRegistered) return;
  UnregisterActionTemplates<TgarDesktopActions>();
  UnregisterActionTemplates<TpulCommonActions>();
  FTemplatesRegistered = false;
}

TbifClientApplication::~TbifClientApplication() {
  UnregisterTemplates();
  if (FTerminateProc) RemoveTerminateProc(FTerminateProc);
  SetOnApplicationException(nullptr);
}

void TbifClientApplication::HandleException(std::exception_ptr Error) {
  if (!Error) Error = std::current_exception();
  if (!Error) return;
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TbifClientApplication::Start(const std::u16string& UserAlias, const std::u16string& Password,
                                  const TGUID& ConnectionGUID, const std::string& Language, const TGUID& ProfileGUID) {
  TgarConfiguration& Config = GlobalConfiguration();
  // 1-2: the configuration sections.
  LoadLanguageConfiguration();
  Config.RegisterData<TgarProfileConfigurationData>();
  Config.RegisterData<TgarLoginConfigurationData>();
  RegisterConnectionContextSection();
  FSectionsRegistered = true;
  StartTraceStamp("configuration sections");
  // 3: the session with one object of every registered session-data class.
  FSession = std::make_unique<TbifClientSession>(this);
  // What the add-ons read and nobody sees at first waits until the desktop is shown.
  FSession->SetDeferLoads(true);
  // 4: the languages of the Language section; the system's languages are read once more (the
  // locale the program runs under, its format settings).
  if (TgarLanguageManager* M = FSession->GetCommonSessionData().LanguageManager()) {
    if (auto* L = Config.FindData<TgarLanguageConfigurationData>())
      M->SetLanguages(LanguageCodeToId(TgarLanguageConfigurationData::CodeText(L->Lang())),
                      LanguageCodeToId(TgarLanguageConfigurationData::CodeText(L->UILang())),
                      LanguageCodeToId(TgarLanguageConfigurationData::CodeText(L->FmtLang())), Variant());
    M->RefreshSystemLanguages();
  }
  // 5: a previous run in this process left the program marked as ending.
  SetApplicationTerminated(false);
  // 6: the title.
  std::string Title;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetApplicationTitle(Title);
  if (!Title.empty()) {
    SetApplicationTitle(Title);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(Title));
  }
  // 8: the shared images.
  CommonImages();
  DesktopImages();
  StartTraceStamp("images");
  // 9: the end of the program asks the open windows first; the program's cursors.
  if (!FTerminateProc) FTerminateProc = AddTerminateProc(CanTerminateApplication);
  LoadCommonCursors();
  // 11: the action templates.
  if (!FTemplatesRegistered) {
    RegisterActionTemplates<TpulCommonActions>();
    RegisterActionTemplates<TgarDesktopActions>();
    FTemplatesRegistered = true;
  }
  // 12: the input form asks with the framework's text editor.
  UseTextEditInInputForm(true);
  StartTraceStamp("cursors and action templates");
  // 13-14: the configuration file, the start values, the connection's context.
  Config.Load();
  if (TbifDsnapSessionData* S = FSession->Find<TbifDsnapSessionData>()) {
    const int32_t Lang = Language.empty() ? 0 : static_cast<int32_t>(LanguageCodeToId(Language));
    S->SetAutomationLogin(WideToUtf8(UserAlias), WideToUtf8(Password), ConnectionGUID, Lang, ProfileGUID);
    ApplyConnectionContext();
  }
  StartTraceStamp("configuration loaded");
  // 15: log-in, session data, permanent components, add-on procedures.
  FSession->Open();
  StartTraceStamp("session opened");
  // The menus are built before the deferred loads, which tell who logged in; whoever runs them (the
  // shown desktop or a view opened first), a view only some users get may have to show or go after.
  AfterDeferredSessionLoads([] {
    if (DesktopViewHiddenRulesChanged())
      for (TbifDesktopForm* Form : GetDesktopForms()) Form->BuildNavBar();
  });
  // 16.
  QApplication::processEvents();
  EndDesktopUpdate(true);
  if (ApplicationTerminated()) Abort();
  // 17-19. The configuration is saved once the desktop is on the screen (or at the stop, when it
  // never was), and the session's deferred loads follow.
  QWidget* Desktop = nullptr;
  if (ClassicDesktopChosen())
    Desktop = OpenClassicDesktop(nullptr, nullptr);
  else
    Desktop = CreateDesktop(nullptr, nullptr);
  StartTraceStamp("desktop created");
  FSavePending = true;
  if (!Desktop || !CallWhenShown(Desktop, [this] { DesktopShown(); })) DesktopShown();
  CloseWaitForm();
  // 20.
  TgarCustomClientApplication::Start();
}

void TbifClientApplication::DesktopShown() {
  StartTraceStamp("desktop shown");
  try {
    SavePendingConfiguration();
  } catch (...) {
    HandleException(std::current_exception());
  }
  if (FSession) FSession->RunDeferredLoads();
  StartTraceStamp("deferred loads");
}

void TbifClientApplication::SavePendingConfiguration() {
  if (!FSavePending) return;
  FSavePending = false;
  GlobalConfiguration().Save();
}

void TbifClientApplication::StopHook() {
  try {
    SavePendingConfiguration();
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Forms first: desktops and their views go before the session.
  for (TgarApplicationForm* F : GetApplicationForms(false)) delete F;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<TpulForm*>(W)) W->deleteLater();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  UnregisterTemplates();
  if (FTerminateProc) {
    RemoveTerminateProc(FTerminateProc);
    FTerminateProc = 0;
  }
  UseTextEditInInputForm(false);
  if (FSession) {
    try {
      FSession->Close();
    } catch (...) {
      FSession.reset();
      throw;
    }
    FSession.reset();
  }
  if (FSectionsRegistered) {
    TgarConfiguration& Config = GlobalConfiguration();
    UnregisterConnectionContextSection();
    Config.UnregisterData<TgarLoginConfigurationData>();
    Config.UnregisterData<TgarProfileConfigurationData>();
    Config.UnregisterData<TgarLanguageConfigurationData>();
    FSectionsRegistered = false;
  }
}

void TbifClientApplication::CloseSessionAtOnce() {
  TgarDsnapSessionData* S = FSession ? FSession->Find<TgarDsnapSessionData>() : nullptr;
  if (S && S->IsOpen()) S->CloseSession(true);
}

void UseTextEditInInputForm(bool Use) {
  if (!Use) {
    RestoreDefaultEditControlProcs();
    return;
  }
  SetEditControlProcs(
      [](TpulEditForm*, const Variant& Value) -> QWidget* {
        auto* Edit = new TgarTextEdit();
        Edit->setObjectName("Editor");
        Edit->SetEditValue(Value);
        Edit->SelectAll();
        return Edit;
      },
      [](QWidget* Control, Variant& Value) {
        if (auto* Edit = dynamic_cast<TgarTextEdit*>(Control)) {
          Edit->ValidateEdit(false);
          // A text, as the default editor gives.
          const Variant& V = Edit->EditValue();
          Value = Variant(V.IsEmpty() || V.IsNull() ? std::string() : V.AsString());
        }
      });
}

bool CanTerminateApplication() {
  TgarApplicationForm* Asked = nullptr;
  if (QWidget* Modal = QApplication::activeModalWidget()) {
    auto* Form = dynamic_cast<TgarApplicationForm*>(Modal);
    // The update dialog ends the application itself; any other foreign modal window must be
    // answered first.
    if (!Form && !dynamic_cast<IgarPatchDialog*>(Modal)) {
      Modal->raise();
      Modal->activateWindow();
      return false;
    }
    if (Form && !Form->CloseQuery()) return false;
    Asked = Form;
  }
  std::vector<TgarApplicationForm*> Forms = GetApplicationForms(false);
  for (auto It = Forms.rbegin(); It != Forms.rend(); ++It)
    if (*It != Asked && !(*It)->CloseQuery()) return false;  // a form is asked once
  return true;
}

// ---- command line ---------------------------------------------------------------------------------

bool HasCmdSwitch(const std::string& Name) {
  const QString Wanted = QString::fromStdString(Name);
  for (int32_t i = 1; i <= ParamCount(); ++i) {
    const QString P = QString::fromStdString(ParamStr(i));
    if (P.size() > 1 && (P[0] == '-' || P[0] == '/') && P.mid(1).compare(Wanted, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

TGUID GetConnectionSwitch() {
  std::string Value;
  GetCmdLineParam("connection", Value);
  return Value.empty() ? GUID_NULL : TextToGUID(Value);
}

bool InternetConnectionAttemptable() {
  constexpr std::string_view Key = "Software\\Velmar\\voyadesk";
  const int32_t Machine = RegReadIntegerDef(HKEY_LOCAL_MACHINE, Key, "WorkOffline", 0);
  return RegReadIntegerDef(HKEY_CURRENT_USER, Key, "WorkOffline", Machine) == 0;
}

bool ApplyContextSwitch() {
  std::string File;
  GetCmdLineParam("setcontext", File);
  if (File.empty()) return false;
  const TpulXMLDocument Doc = LoadXMLDocumentFromFile(File, false);
  SetConnectionContextText(Doc.XML(), false);
  return true;
}

int StartClient(const TbifStartupParams& Params) {
  TbifClientApplication* App = ClientApplication();
  int Code = 0;
  try {
    App->Start(Params.UserAlias, Params.Password, Params.ConnectionGUID, Params.Language, Params.ProfileGUID);
    QApplication::setQuitOnLastWindowClosed(true);
    // The end of the user's session may have come while the desktop was being built: its quit
    // found no loop to end then, so none is started.
    if (!ApplicationTerminated()) {
      // What the start made is still there when an exit from below is handled.
      ArmProgramExitHandler();
      Code = QApplication::exec();
    }
  } catch (...) {
    App->HandleException(std::current_exception());
    Code = 1;
  }
  try {
    App->Stop();
  } catch (...) {
    App->HandleException(std::current_exception());
    Code = 1;
  }
  return Code;
}

int SetupProgram() {
  if (!InternetConnectionAttemptable()) return 0;
  try {
    if (ApplyContextSwitch() && !HasCmdSwitch("startup")) return 0;
  } catch (...) {
    ClientApplication()->HandleException(std::current_exception());
    return 1;
  }
  // Started for automation: start-up requests come over the session bus.
  if (HasCmdSwitch("automation")) {
    int Code = 0;
    const bool Served = RunAutomationLoop([&Code](const TbifStartupParams& P) { Code = StartClient(P); });
    return Served ? Code : 1;
  }
  TbifStartupParams P;
  try {
    P.ConnectionGUID = GetConnectionSwitch();
  } catch (...) {
    ClientApplication()->HandleException(std::current_exception());
    return 1;
  }
  return StartClient(P);
}

void InitializeProgram() {
  InitializeApplicationEnvironment();
  InitializeLanguageManager();
  InitializeFrameworkUI();
  // The framework's editors, multi-language editors and the merge-rows dialog, in their order.
  InitializeFrameworkControls();
  InitializeDBControls();
  InitializeMLControls();
  InitializeDBMLControls();
  RegisterMergeRowsGridDialog();
  RegisterPrintManagerServerHooks();
  InitializeClientApplication();
  InitializeBifDsnapSession();
  RegisterSessionDataClass(TbifCommonSessionData::StaticClass());
  InitializeDesktop();
  RegisterAddonPermanentComponentProc(AttachDesktopModule);
  InitializeDesktopData();
  InitializeClientAddonData();
  InitializeChangeLogViewer();
  InstallSessionHooks();
  TbifDsnapSessionData::ConnectionContextMergedHook() = ApplyConnectionContext;
  TheApplication() = std::make_unique<TbifClientApplication>();
}

void FinalizeProgram() {
  TheApplication().reset();
  TbifDsnapSessionData::ConnectionContextMergedHook() = nullptr;
  RemoveSessionHooks();
  FinalizeChangeLogViewer();
  FinalizeClientAddonData();
  FinalizeDesktopData();
  UnregisterAddonPermanentComponentProc(AttachDesktopModule);
  FinalizeDesktop();
  UnregisterSessionDataClass(TbifCommonSessionData::StaticClass());
  FinalizeBifDsnapSession();
  FinalizeClientApplication();
  UnregisterMergeRowsGridDialog();
  FinalizeDBMLControls();
  FinalizeMLControls();
  FinalizeDBControls();
  FinalizeFrameworkControls();
  UnregisterPrintManagerServerHooks();
  FinalizeFrameworkUI();
  FinalizeLanguageManager();
  FinalizeApplicationEnvironment();
}
