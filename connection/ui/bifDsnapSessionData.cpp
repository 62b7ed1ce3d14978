/*
 * Puts the user interface and the program's own settings behind the steps of a server session. The
 * base class drives connecting, log-in, synchronising and closing, and the overrides here answer
 * it with dialogs, messages and stored configuration. Login takes its values either from a start
 * by automation or from the configuration, and Close forgets the automation values. Hooks kept in
 * function-level statics let the start-up supply wait windows, a relogin question and a refresh
 * after contexts are merged; an empty hook is skipped or replaced by a default.
 * InitializeBifDsnapSession has to run before sessions of this class can be created through the
 * registry, and FinalizeBifDsnapSession takes the registrations back.
 */
#include "connection/ui/bifDsnapSessionData.h"
#include "runtime/pulStrUtils.h"

#include "connection/ui/garSystemClockWatch.h"

#include <QGuiApplication>

#include "connection/bifConnectionContext.h"
#include "framework/garAppEnvironment.h"
#include "framework/garAppFramework.h"
#include "connection/ui/garChPwdDlg.h"
#include "connection/ui/garPatchDlg.h"
#include "connection/ui/garClientDm.h"
#include "connection/ui/garClientServerTimeSyncDlg.h"
#include "connection/ui/garConnectDlg.h"
#include "framework/garLanguageManager.h"
#include "connection/ui/garLoginDlg.h"
#include "connection/ui/garRestorePasswordDlg.h"
#include "connection/ui/garRestrictedAccessFrm.h"
#include "controls/pulApplication.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExcepts.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchangeErrors.h"
#include "protocol/protSession.h"
#include "connection/rotProtocolCall.h"
#include "connection/rotWireVariant.h"

namespace {

// The switch "login" on the command line ("-login" or "/login", any case).
bool HasLoginSwitch() {
  for (int32_t i = 1; i <= ParamCount(); ++i) {
    std::string p = ParamStr(i);
    // One switch character plus five letters make six, so "--login" with seven characters does not
    // match.
    if (p.size() == 6 && (p[0] == '-' || p[0] == '/')) {
      std::string rest = p.substr(1);
      // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
      // values, which bytes of non-ASCII text can have where char is signed.
      for (auto& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (rest == "login") return true;
    }
  }
  return false;
}

// Asks for the keys held at this moment rather than at the last event handled, and answers false
// while there is no application object.
bool ShiftDown() {
  return QGuiApplication::instance() && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

// Server error identifiers in an OLE error's text are replaced by their messages before it is
// shown; the exception goes on to be shown.
void ReplaceServerErrorIds(const std::exception& E, bool& /*Handled*/, const std::string&, bool) {
  ReplaceExceptionInterchangeErrorIds(const_cast<std::exception&>(E));
}

// Missing session data, a missing framework or an exception during the privilege check all count
// as no, so a failed lookup never lets the user past the restriction.
bool MayIgnoreRestriction(TgarDsnapSessionData& S) {
  auto* common = S.Session().Find<TgarCommonSessionData>();
  auto* framework = common ? common->ApplicationFramework() : nullptr;
  if (!framework) return false;
  try {
    return framework->FullAccess() || framework->IsGranted(spView);
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

// The hooks live in one static object created on first use, so the start-up may install them
// before a session exists, and every session shares them.
TbifSessionWaitHooks& SessionWaitHooks() {
  static TbifSessionWaitHooks hooks;
  return hooks;
}

std::function<bool()>& TbifDsnapSessionData::ReloginQuestion() {
  static std::function<bool()> question;
  return question;
}

// The descriptor that registration works with: its name, its parent class, a factory, and a test
// that accepts classes derived from TgarCommonSessionData. Being a function static, it keeps one
// address, so registering and unregistering refer to the same object.
const TgarSessionDataClass& TbifDsnapSessionData::StaticClass() {
  static const TgarSessionDataClass c{
      "TbifDsnapSessionData", &TgarDsnapSessionData::StaticClass(),
      [](TgarCustomClientSession& S) { return std::make_unique<TbifDsnapSessionData>(S); },
      [](const TgarSessionDataClass& Other) { return Other.InheritsFrom(TgarCommonSessionData::StaticClass()); }};
  return c;
}

// A code without a case, such as -2, gives an empty string, which ShowOpenError takes as nothing
// to show.
std::string SessionOpenErrorText(int32_t Code) {
  switch (Code) {
  case -1:
    return "Вход в систему невозможен. Проверьте правильность имени пользователя и повторите ввод пароля. Дается три "
           "попытки для ввода имени и пароля, после чего программа будет завершена. Пароль вводится с учетом регистра. "
           "Проверьте текущую раскладку клавиатуры и не нажата ли случайно клавиша Caps Lock";
  case -3: return "Вход в систему невозможен. Доступ через Интернет для пользователя запрещен";
  case -4:
    return "Вход в систему невозможен. Доступ ограничен администратором. Нет привилегий игнорировать ограничение "
           "доступа";
  case -5: return "Вход в систему невозможен. Учетная запись пользователя закрыта";
  default: return "";
  }
}

// Only stores the log-in values; Login uses them later, and a non-empty alias is what makes it
// choose them over the configuration. The connection is selected right away, because the program's
// title and logo depend on it.
void TbifDsnapSessionData::SetAutomationLogin(const std::string& UserAlias, const std::string& Password,
                                              const TGUID& ConnectionGUID, int32_t Language, const TGUID& ProfileGUID) {
  FAutomationAlias = UserAlias;
  FAutomationPassword = Password;
  FAutomationLanguage = Language;
  FAutomationProfile = ProfileGUID;
  TgarConnectionListConfigurationData::BeginRead();
  // Ends the read access on every way out, including an exception from the hook below.
  struct TEnd {
    ~TEnd() { TgarConnectionListConfigurationData::EndRead(); }
  } end;
  auto& list = GetConnectionList();
  // A null identifier and one that is not in the list both fall back to the default connection. If
  // there is no default either, the session keeps the configuration it had.
  TgarConnectionConfiguration* chosen = IsNullGUID(ConnectionGUID) ? nullptr : list.FindByID(ConnectionGUID);
  if (!chosen) chosen = list.GetDefault();
  if (chosen) {
    SetConnectionConfiguration(chosen);
    // The chosen connection's context names the program (its title, its logo).
    if (ConnectionContextMergedHook()) ConnectionContextMergedHook()();
    // Comes after the hook, so that a title the hook has just applied is the one that reaches the
    // client info.
    TakeApplicationTitle();
  }
}

std::function<void()>& SessionUserInterfaceHook() {
  static std::function<void()> Hook;
  return Hook;
}

void TbifDsnapSessionData::UpdateUserInterface() {
  TgarDsnapSessionData::UpdateUserInterface();
  if (SessionUserInterfaceHook()) SessionUserInterfaceHook()();
}

void TbifDsnapSessionData::TakeApplicationTitle() {
  std::string Title;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetApplicationTitle(Title);
  // An empty title leaves the name already in the client info untouched.
  if (Title.empty()) return;
  ClientInfo().ApplicationName = Title;
}

TbifDsnapSessionData::TbifDsnapSessionData(TgarCustomClientSession& Session) : TgarDsnapSessionData(Session) {
  // The server learns the program's own title (or its connection context's), not a constant.
  TakeApplicationTitle();
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// TgarSystemClockWatch, which the header only declares.
TbifDsnapSessionData::~TbifDsnapSessionData() = default;

void TbifDsnapSessionData::Open() {
  TgarDsnapSessionData::Open();
  // Created after the base class has opened the session, so a failed Open starts no watch. The
  // callback captures this, which holds because the watch is a member and goes no later than the
  // session object.
  FClockWatch = std::make_unique<TgarSystemClockWatch>([this] { SystemClockChanged(); });
}

void TbifDsnapSessionData::SystemClockChanged() {
  if (!IsConnected() || ApplicationTerminated()) return;
  try {
    // EAbort passes through as a silent cancel. Other exceptions are shown here and go no further,
    // since the call comes from the clock watch and not from a user's command.
    if (!VerifyServerClock()) QuitSessionApplication();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    HandleException();
  }
}

void TbifDsnapSessionData::Close() {
  // The watch goes first, so that a clock change during closing no longer calls into the session.
  // With the alias cleared, a later Login reads the configuration unless SetAutomationLogin is
  // called again.
  FClockWatch.reset();
  FAutomationAlias.clear();
  FAutomationPassword.clear();
  FAutomationLanguage = 0;
  FAutomationProfile = TGUID{};
  TgarDsnapSessionData::Close();
}

std::unique_ptr<TgarCommonClientData> TbifDsnapSessionData::CreateClientData() { return std::make_unique<TgarClientData>(); }

// Collects the parameters, shows the dialog unless it may be skipped, and hands the result to
// SetLoginParams. False means the user cancelled, and the parameters set before then stay as they
// were.
bool TbifDsnapSessionData::Login() {
  TgarLoginParams p;
  bool skipDialog = false;
  auto& config = GlobalConfiguration();
  auto* login = config.FindData<TgarLoginConfigurationData>();
  if (!FAutomationAlias.empty()) {
    p.UserAlias = FAutomationAlias;
    p.Password = FAutomationPassword;
    // On a repeated log-in the dialog does appear, filled with the automation values, so that
    // rejected ones are not sent again unseen.
    skipDialog = !Relogin();
    p.Language = FAutomationLanguage;
    if (p.Language != 0) p.LanguageName = "(" + LanguageIdToCode(static_cast<TpulLanguageId>(p.Language)) + ")";
    p.Profile = FAutomationProfile;
    if (!IsNullGUID(p.Profile)) p.ProfileName = GUIDToBracedString(p.Profile);
    // Together with the check after the dialog this forces SavePassword to false, so the password
    // of an automation start is not marked for saving.
    p.MaySavePassword = false;
  } else {
    // The switch or a held Shift key turns automatic log-in off before it is tested below, which
    // brings up the dialog and leaves the stored password unused.
    if (login && (HasLoginSwitch() || ShiftDown())) login->SetAuto(false);
    if (login) {
      p.UserAlias = login->UserName();
      p.MaySavePassword = login->AutoAvail();
      // All three conditions are needed: saving passwords is permitted, this is not a repeated
      // log-in, and the user chose automatic entry. The stored password is read only then.
      if (p.MaySavePassword && !Relogin() && login->Auto()) {
        skipDialog = true;
        p.Password = login->Password();
        p.SavePassword = true;
      }
    }
    if (auto* language = config.FindData<TgarLanguageConfigurationData>()) {
      std::string code = TgarLanguageConfigurationData::CodeText(language->Lang());
      if (!code.empty()) {
        p.Language = static_cast<int32_t>(LanguageCodeToId(code));
        p.LanguageName = language->Name();
      }
    }
    if (auto* profile = config.FindData<TgarProfileConfigurationData>()) {
      p.Profile = profile->GUID();
      p.ProfileName = profile->Name();
    }
  }
  if (!skipDialog && !ExecuteLoginDialog(this, p)) return false;
  if (!p.MaySavePassword) p.SavePassword = false;
  SetLoginParams(p.UserAlias, p.Password, p.SavePassword, p.Language, p.Profile);
  return true;
}

void TbifDsnapSessionData::ShowOpenError(int32_t Code) {
  std::string text = SessionOpenErrorText(Code);
  if (!text.empty()) ShowWarning(text);
}

bool TbifDsnapSessionData::RequirePasswordChange() {
  ShowWarning("Необходимо изменить пароль при первом входе в программу");
  return ChangePassword();
}

void TbifDsnapSessionData::ConfirmServerRequest(int32_t Count) {
  // Declining raises the silent EAbort through Abort, which unwinds the caller's selection;
  // returning normally means that loading goes on.
  if (!ConfirmWarningFmt("Превышено максимальное количество выбираемых документов. Будут загружены первые %d документов, "
                         "удовлетворяющих условиям выбора. Для ограничения количества выбираемых документов измените "
                         "значения параметров выбора",
                         {Variant(static_cast<int>(Count))}))
    Abort();
  ProcessMessages(0);
}

bool TbifDsnapSessionData::SynchronizeClock(int64_t Allowed, int64_t Difference) {
  if (ApplicationTerminated()) return true;
  int64_t accepted = 0;
  if (!ShowClockSynchronization(Allowed, Difference, accepted)) return false;
  // The clock cannot be set here: the difference the user accepted is worked around instead.
  if (std::llabs(accepted) > std::llabs(Allowed)) SetServerClockOffset(ServerClockOffset() + accepted);
  return true;
}

bool TbifDsnapSessionData::ShowRestrictedAccess(bool Modal) {
  if (ApplicationTerminated()) return true;
  return ShowRestrictedAccessForm(Modal, Restricted(), RestrictedAccessInfo(), MayIgnoreRestriction(*this));
}

void TbifDsnapSessionData::CheckClockDifference(double ServerTime) {
  // A refused clock ends the program the way a person would: through the windows' close queries.
  if (!CheckClock(ServerTime, LocalUTCNow())) QuitSessionApplication();
}

// Clears the framework's privileges instead of loading the list passed in, which is not read.
// Without common session data or a framework nothing happens.
void TbifDsnapSessionData::ApplyPrivileges(const TrotSecurityPrivileges&) {
  auto* common = Session().Find<TgarCommonSessionData>();
  if (auto* framework = common ? common->ApplicationFramework() : nullptr) framework->ClearPrivileges();
}

void TbifDsnapSessionData::UpdatePrivileges(const Variant& Privileges) {
  // A user the server grants every privilege (its administrator) has them here too; the list of
  // single objects' rights is not applied by this program (ApplyPrivileges).
  TgarDsnapSessionData::UpdatePrivileges(Privileges);
}

void TbifDsnapSessionData::DoBeforeConnect() {
  if (SessionWaitHooks().Show) SessionWaitHooks().Show("Соединение с сервером...");
  // The server hears which program and version connects, so that it can offer an update.
  TgarProgramVersionIdentity id;
  // If the program cannot name its own version, no upgrade information is set and the connection
  // proceeds without it.
  if (GetProgramVersionIdentity(id))
    GetConnection().SetUpgradeInfo(id.InternalName, TrotVersion::FromPacked(id.Version), id.Language);
}

void TbifDsnapSessionData::DoAfterConnect() {
  // Clears the upgrade information when the method ends, even if a hook or the merge throws.
  struct TClear {
    TgarConnectionBroker& Broker;
    ~TClear() { Broker.ClearUpgradeInfo(); }
  } clear{GetConnection()};
  if (SessionWaitHooks().Close) SessionWaitHooks().Close();
  if (IsConnected() && ConnectionConfiguration() && ConnectionConfiguration()->Sync()) MergeServerConnectionContext();
}

std::function<void()>& TbifDsnapSessionData::ConnectionContextMergedHook() {
  static std::function<void()> Hook;
  return Hook;
}

void TbifDsnapSessionData::MergeServerConnectionContext() {
  // The server's word on this program's face; a failure is shown and the connection stands.
  try {
    // Stays all zero when the environment is of another type, and is then sent to the server like
    // that.
    TGUID AppID{};
    if (auto* Env = dynamic_cast<TbifApplicationEnvironment*>(ApplicationEnvironment())) Env->GetCoClassGUID(AppID);
    std::vector<Variant> Args = {rotGuidToVariant(AppID)};
    const Variant Answer = rotInvoke(*GetAppServer(), protSession::GetConnectionContext, Args);
    const std::string Text = Answer.IsNull() || Answer.IsEmpty() ? std::string() : Answer.AsString();
    // A null, empty or blank answer leaves the contexts and the title alone, and the merged hook
    // is not called.
    if (Text.empty()) return;
    MergeConnectionContexts(AppID, Text);
    if (ConnectionContextMergedHook()) ConnectionContextMergedHook()();
    // Read after the merge and the hook, so it sees the new context. A title there wins; otherwise
    // the environment's title is used.
    if (TbifConnectionContextData* D = GetCurrentConnectionContext(); D && !D->ApplicationTitle.empty())
      ClientInfo().ApplicationName = D->ApplicationTitle;
    else TakeApplicationTitle();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    HandleException();
  }
}

void TbifDsnapSessionData::DoBeforeSynchronize() {
  if (SessionWaitHooks().Show) SessionWaitHooks().Show("Синхронизация данных...");
}

void TbifDsnapSessionData::DoAfterSynchronize() {
  auto* app = GetClientApplication();
  // Before the application has started, the wait form is not closed from here.
  if (app && app->Started() && SessionWaitHooks().CloseDelayed) SessionWaitHooks().CloseDelayed();
}

bool TbifDsnapSessionData::ConfirmBlockedRetry(const TrotBlockedInfo& Info, const std::string& ObjectName,
                                               TgarBlockedMessageKind Kind) {
  return MessageFormPosHelpEx(FormatBlockedInfo(Info, ObjectName, Kind), mtCustom, MsgDlgButtons({mbRetry, mbCancel}),
                              "Сетевая блокировка", nullptr, -1, 0, -1, -1, "") == mrRetry;
}

bool TbifDsnapSessionData::EditConnectionSettings() {
  TgarConnectionConfiguration* chosen = ConnectionConfiguration();
  bool ok;
  {
    TgarConnectionListConfigurationData::BeginWrite();
    struct TEnd {
      ~TEnd() { TgarConnectionListConfigurationData::EndWrite(); }
    } end;
    ok = ExecuteConnectDialog(GetConnectionList(), chosen);
    // Cancel read the list again and OK may have removed the session's entry.
    RebindConnectionConfiguration();
  }
  // An active session keeps its present connection even after OK; the choice is applied only to an
  // inactive one, whose open connection is closed first because it belongs to the previous
  // configuration.
  if (ok && !GetActive()) {
    if (IsConnected()) GetConnection().Close();
    SetConnectionConfiguration(chosen);
  }
  return ok;
}

bool TbifDsnapSessionData::ChangePassword() {
  auto* login = GlobalConfiguration().FindData<TgarLoginConfigurationData>();
  auto* common = Session().Find<TgarCommonSessionData>();
  auto* languages = common ? common->LanguageManager() : nullptr;
  std::string name = WideToUtf8(GetMLText(SessionInfo().User.UserName, languages ? languages->GetUILanguage() : 0));
  std::string text = name + " (" + UserAlias() + ")";
  std::string password;
  bool save = login && login->Auto();
  if (!ExecuteChangePasswordDialog(text, password, save, !login || login->AutoAvail())) return false;
  // The server is asked before anything is stored locally, so a refused change leaves the saved
  // password matching the account.
  if (!ChangeUserPassword(password)) {
    ShowError("Ошибка при изменении пароля. Учетная запись пользователя изменена администратором");
    return false;
  }
  if (login) {
    // Without the user's consent to save, the stored password is overwritten with an empty one, so
    // the old password does not linger in the configuration.
    login->SetPassword(save ? password : std::string());
    login->SetAuto(save);
    login->Store();
  }
  ShowInformation("Пароль был изменен");
  return true;
}

bool TbifDsnapSessionData::RestorePassword(std::string& UserAlias) {
  // The dialog works on a copy, so the caller's alias changes only after the server has accepted
  // the request.
  std::string alias = UserAlias, contact;
  if (!ExecuteRestorePasswordDialog(alias, contact)) return false;
  if (!RestoreUserPassword(alias, contact)) {
    ShowError("Невозможно выполнить операцию по восстановлению пароля пользователя. Обратитесь к администратору системы");
    return false;
  }
  ShowWarning(Format1("Временный пароль был отправлен на %s. Пароль будет необходимо изменить при первом входе в систему",
                      contact));
  UserAlias = alias;
  return true;
}

void TbifDsnapSessionData::AbortSession() {
  // After the loss is shown, the user may log in again at once: the windows keep their edits,
  // which are applied through the new session. Asked only once the session is closed (closing
  // waits for the ping thread and serves queued calls meanwhile).
  try {
    // The base method does not return normally, so the catch block is the regular path: it queues
    // the question and passes the exception on to be shown.
    TgarDsnapSessionData::AbortSession();
  } catch (...) {
    Queue([this] {
      // By the time this runs the program may have another session or this one may be open again.
      // The pointer is compared first, so IsOpen is called only on the current session object.
      if (GetDsnapSessionData() != this || IsOpen()) return;
      bool again = ReloginQuestion() ? ReloginQuestion()()
                                     : ConfirmWarning("Сеанс работы с сервером приложений завершен. Выполнить вход в "
                                                      "систему повторно?");
      if (!again) return;
      // Queued code has no caller to report to, so a failed reconnect is handed to the
      // application's handler here.
      try {
        Reconnect();
      } catch (...) {
        ApplicationHandleException(nullptr, std::current_exception());
      }
    });
    throw;
  }
}

// The base session is set up first because this class builds on it; the class, the wait filter,
// the upgrade hook and the error handler follow.
void InitializeBifDsnapSession() {
  InitializeDsnapSession();
  RegisterSessionDataClass(TbifDsnapSessionData::StaticClass());
  SetGarWaitFilterProvider([] { return MakeProcessMessagesHandler(); });
  SetGarUpgradeHook(CheckUpgradePatch);
  RegisterExceptionHandlerProc(TpulExceptionClass::Of<EOleSysError>(), ReplaceServerErrorIds);
}

// Undoes the start-up in reverse order, so the base session is torn down last, after the hooks and
// the class that rely on it.
void FinalizeBifDsnapSession() {
  UnregisterExceptionHandlerProc(ReplaceServerErrorIds);
  SetGarUpgradeHook(nullptr);
  SetGarWaitFilterProvider(nullptr);
  UnregisterSessionDataClass(TbifDsnapSessionData::StaticClass());
  FinalizeDsnapSession();
}
