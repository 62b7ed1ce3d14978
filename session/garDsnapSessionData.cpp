/*
 * Runs the client's session with the application server from connecting to closing. Open repeats
 * connection, log-in dialog and SessionOpen until the server's code lets the user in, and
 * CloseSession takes down what SessionOpen set up. In between, CallServer sends the link data,
 * which is the session's identity and the applied tags, in front of the arguments and then handles
 * the notifications that came back in it. The identity is also kept as a copy under FIdentityLock,
 * so that background threads can call the server through ThreadCall. The clock offset the user
 * accepted flows into both the log-in document and later clock checks.
 */
#include "session/garDsnapSessionData.h"
#include "runtime/pulStrUtils.h"

#include <chrono>
#include <cmath>

#include "framework/garAppFramework.h"
#include "framework/garAutoRefresh.h"
#include "framework/garCommonClientDm.h"
#include "framework/garDBClient.h"
#include "framework/garLanguageManager.h"
#include "framework/garProfileManager.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindowsVersion.h"
#include "connection/rotGuid.h"
#include "connection/rotLoginSecurity.h"
#include "protocol/protSession.h"
#include "connection/rotProtocolCall.h"

namespace {

// Times here are doubles counted in days, so a difference of 0.5 is 43200000 milliseconds.
constexpr double MsPerDay = 86400000.0;

// An exception pointer can be looked into only by throwing it again. What is not a std::exception
// gets a general text.
std::string ExceptionText(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Неожиданный сбой";
  }
}

// A static inside the function is created on first use, so procedures can be registered during
// static initialization whatever the order of the source files.
std::vector<TgarSessionOpenProc>& SessionOpenProcs() {
  static std::vector<TgarSessionOpenProc> procs;
  return procs;
}

const char* const LoginImpossible = "Вход в систему невозможен.\r\n%s";

// Milliseconds of the steady clock, which a change of the system time does not move. Cut to 32
// bits they wrap after about 49.7 days, so compare two ticks by unsigned subtraction and not by
// size.
uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// ---- class -------------------------------------------------------------------------------------------

const TgarSessionDataClass& TgarDsnapSessionData::StaticClass() {
  static const TgarSessionDataClass c{"TgarDsnapSessionData", &TgarCustomSessionData::StaticClass(), nullptr,
                                      // Opened after the common session data, closed before it.
                                      [](const TgarSessionDataClass& Other) {
                                        return Other.InheritsFrom(TgarCommonSessionData::StaticClass());
                                      }};
  return c;
}

// Collects what SessionOpen sends about this client. It is read once, except for the connection
// type, which Connect fills in.
TgarDsnapSessionData::TgarDsnapSessionData(TgarCustomClientSession& Session) : TgarCustomSessionData(Session) {
  FClientInfo.ComputerName = GetLocalComputerName();
  FClientInfo.UserName = GetWindowsUserName();
  FClientInfo.ApplicationName = GarApplicationTitle();
  try {
    std::string program = GetProgramFileName();
    TpulVersionInfo version(program);
    if (version.HasVersionInfo())
      FClientInfo.FileVersion = {version.FileVersionMajor(), version.FileVersionMinor(), version.FileVersionRelease(),
                                 version.FileVersionBuild()};
    // Set also for a program without a version block. An exception above or here leaves the
    // remaining values at their defaults, and the session is still created.
    FClientInfo.FileDate = GetFileDateTime(program).Value;
  } catch (const std::exception&) {
    // A program without a readable file or version block sends none.
  }
  FClientInfo.OSName = GetWindowsVersionText();
}

// Has to run before the session is used: GetConnection dereferences the client data made here.
void TgarDsnapSessionData::AfterConstruction() {
  FClientData = CreateClientData();
  InstallProfileHooks(true);
}

TgarDsnapSessionData::~TgarDsnapSessionData() {
  // The ping thread goes first, since it calls into this object. Then the hooks and the refresh
  // handler that hold this pointer are removed, and the client data goes last because it holds the
  // broker.
  StopPingThread();
  RemoveAppliedTags(GetTagOwner());
  InstallProfileHooks(false);
  UnregisterAutoRefreshHandler(this);
  FreeClientData();
}

void TgarDsnapSessionData::FreeClientData() { FClientData.reset(); }

// The installed lambdas capture this, so they have to be taken out before the object dies.
// FHookedProfiles and FHookedFramework remember where they were put, so removal does not depend on
// finding the common session data again.
void TgarDsnapSessionData::InstallProfileHooks(bool Install) {
  if (!Install) {
    if (FHookedProfiles) FHookedProfiles->SetOperations({});
    if (FHookedFramework) FHookedFramework->RemoveSubsystemResolver(this);
    FHookedProfiles = nullptr;
    FHookedFramework = nullptr;
    return;
  }
  auto* common = Session().Find<TgarCommonSessionData>();
  if (!common) return;
  if ((FHookedProfiles = common->ProfileManager())) {
    TgarProfileOperations o;
    o.Load = [this](const TGUID& ID) { return LoadProfile(ID); };
    o.Save = [this](const TGUID& ID, const std::string& Name, const std::string& XML) { SaveProfile(ID, Name, XML); };
    o.Create = [this](const std::string& Name, const std::string& XML) { return CreateProfile(Name, XML); };
    o.Delete = [this](const TGUID& ID) { DeleteProfile(ID); };
    o.SaveShared = [this](const std::string& XML) { SaveSharedProfile(XML); };
    o.SetDefault = [this](const TGUID& ID) { SetDefaultProfile(ID); };
    FHookedProfiles->SetOperations(std::move(o));
  }
  if ((FHookedFramework = common->ApplicationFramework())) {
    // A server subsystem's name and version, from the database the session opened.
    FHookedFramework->AddSubsystemResolver(this, [this](const std::string& ID, std::string& Name, uint64_t& Version) {
      // The subsystems are known only from the answer to the log-in, so asking earlier throws
      // instead of reporting an unknown subsystem.
      CheckConnected();
      TGUID g = TextToGUID(ID);
      for (auto& s : FSessionInfo.Database.Subsystems)
        if (s.SubsystemGUID == g) {
          Name = s.SubsystemName;
          Version = TrotVersion{s.SubsystemVersion.Major, s.SubsystemVersion.Minor, s.SubsystemVersion.Release,
                                s.SubsystemVersion.Build}
                        .Packed();
          return true;
        }
      return false;
    });
  }
}

// Called without an argument it takes the exception being handled, so that form belongs inside a
// catch block. Without a client application the error goes to the general handler.
void TgarDsnapSessionData::HandleException(std::exception_ptr Error) {
  if (!Error) Error = std::current_exception();
  if (auto* app = GetClientApplication()) app->HandleException(Error);
  else HandleExceptionProc(Error);
}

// ---- connection ------------------------------------------------------------------------------------

TgarConnectionBroker& TgarDsnapSessionData::GetConnection() const { return *FClientData->Server; }

// Also false before the client data is made, so it can be asked at any time, unlike GetConnection.
bool TgarDsnapSessionData::IsConnected() const { return FClientData && FClientData->Server->Connected(); }

void TgarDsnapSessionData::CheckBrokerConnected() const {
  if (!IsConnected()) throw EgarDsnapSessionDataError("Соединение с сервером приложений не установлено");
}

// Two levels: CheckBrokerConnected wants only the link, this one also a completed log-in. Calls
// that carry link data need this one.
void TgarDsnapSessionData::CheckConnected() const {
  CheckBrokerConnected();
  if (!IsOpen()) throw EgarDsnapSessionDataError("Не был выполнен вход на сервер приложений");
}

// The shared pointer keeps the server object alive for the caller even if the broker is closed
// meanwhile. A server that does not offer IrotDispatch counts as no connection.
std::shared_ptr<IrotDispatch> TgarDsnapSessionData::GetAppServer() const {
  CheckBrokerConnected();
  auto server = std::dynamic_pointer_cast<IrotDispatch>(GetConnection().GetServer());
  if (!server) throw EgarDsnapSessionDataError("Соединение с сервером приложений не установлено");
  return server;
}

// Null keeps the configuration already chosen and takes the list's default only when there is
// none. Throws when already connected.
void TgarDsnapSessionData::Connect(TgarConnectionConfiguration* Configuration) {
  if (IsConnected()) throw EgarDsnapSessionDataError("Соединение с сервером приложений уже установлено");
  auto& broker = GetConnection();
  {
    // The list is held for reading only while the settings are copied into the broker. The block
    // ends before broker.Open, so a slow connection does not keep the list locked.
    TgarConnectionListConfigurationData::BeginRead();
    struct TEnd {
      ~TEnd() { TgarConnectionListConfigurationData::EndRead(); }
    } end;
    if (Configuration) SetConnectionConfiguration(Configuration);
    else if (!FConnectionConfiguration) SetConnectionConfiguration(GetConnectionList().GetDefault());
    if (!FConnectionConfiguration) throw EgarDsnapSessionDataError("Не определена конфигурация соединения");
    ApplyConnectionConfiguration(*FConnectionConfiguration, broker);
    FClientInfo.ConnectionType = FConnectionConfiguration->ConnectionType();
    FClientInfo.IsInternet = FConnectionConfiguration->ConnectionType() == rotConnectionWEB;
  }
  DoBeforeConnect();
  // DoAfterConnect runs on both ways out, so it always answers DoBeforeConnect.
  try {
    broker.Open();
    if (FConnectionConfiguration->Sync()) {
      TgarConnectionListConfigurationData::BeginWrite();
      struct TEnd {
        ~TEnd() { TgarConnectionListConfigurationData::EndWrite(); }
      } end;
      auto& list = GetConnectionList();
      bool wasModified = list.Modified();
      // The flag is cleared to find out whether TakeBrokerProperties changes anything. If it does,
      // the list is stored; if not, the earlier flag is put back, so changes that were waiting to
      // be saved are not forgotten.
      list.SetModified(false);
      TakeBrokerProperties(*FConnectionConfiguration, broker);
      if (list.Modified()) list.Store();
      else list.SetModified(wasModified);
    }
  } catch (...) {
    DoAfterConnect();
    throw;
  }
  DoAfterConnect();
}

// The session shares ownership with the list through the configuration's section, so the object
// survives its removal from the list. One that belongs to no section is refused, and null drops
// the current one.
void TgarDsnapSessionData::SetConnectionConfiguration(TgarConnectionConfiguration* Value) {
  if (Value == FConnectionConfiguration.get()) return;
  if (!Value) {
    FConnectionConfiguration.reset();
    return;
  }
  auto shared = Value->Section() ? Value->Section()->Shared(Value) : nullptr;
  if (!shared) throw EgarDsnapSessionDataError("Конфигурация соединения не принадлежит списку соединений");
  FConnectionConfiguration = std::move(shared);
}

// For a configuration that has lost its section: the list's entry with the same ID, or with the
// same name if the ID is null, takes its place. With no match the session goes on with the object
// it holds.
void TgarDsnapSessionData::RebindConnectionConfiguration() {
  if (!FConnectionConfiguration || FConnectionConfiguration->Section()) return;
  auto& list = GetConnectionList();
  TgarConnectionConfiguration* same = IsNullGUID(FConnectionConfiguration->ID())
                                          ? list.FindByName(FConnectionConfiguration->Name())
                                          : list.FindByID(FConnectionConfiguration->ID());
  if (same) FConnectionConfiguration = list.Shared(same);
}

// Tries until the link is up; after each failure the error is shown and the connection settings
// are offered. Cancelling them returns false if the caller can go back to its log-in dialog, and
// aborts otherwise.
bool TgarDsnapSessionData::ConnectInteractive(bool ReturnToLogin) {
  while (!IsConnected()) {
    try {
      Connect(nullptr);
    } catch (const EpulConnectionAppTerminated&) {
      // Passed on instead of shown: once the application is ending, the settings dialog would make
      // no sense.
      throw;
    } catch (const std::exception& e) {
      HandleException(std::make_exception_ptr(EgarDsnapSessionDataError(Format1(LoginImpossible, e.what()))));
      if (!EditConnectionSettings()) {
        if (ReturnToLogin) return false;
        Abort();
      }
    }
  }
  return true;
}

void TgarDsnapSessionData::Disconnect() {
  // The log-out comes first because it needs the link. Errors of both steps are reported and not
  // thrown, so the link is closed even when the log-out fails.
  if (IsOpen()) {
    try {
      Logout();
    } catch (...) {
      HandleException();
    }
  }
  try {
    if (FClientData) GetConnection().Close();
  } catch (...) {
    HandleException();
  }
  RemoveAppliedTags(GetTagOwner());
}

void TgarDsnapSessionData::SetLoginParams(const std::string& UserAlias, const std::string& Password, bool SavePassword,
                                          int32_t Language, const TGUID& ProfileGUID) {
  FUserAlias = UserAlias;
  FPassword = Password;
  FSavePassword = SavePassword;
  FLanguage = Language;
  FProfileGUID = ProfileGUID;
}

// ---- log-in --------------------------------------------------------------------------------------------

void TgarDsnapSessionData::DoBeforeOpen() {
  // Goes through a copy, so a procedure may register or unregister others while the loop runs.
  for (auto proc : std::vector(SessionOpenProcs())) proc(*this);
}

void TgarDsnapSessionData::SetSessionIdentity(const TrotSessionInfo& Info) {
  std::shared_ptr<IrotDispatch> server;
  // Fetched before the lock is taken, so that a throw leaves the old identity whole and the lock
  // is held only for the assignments. With session number 0 no server is kept, and ThreadCall then
  // refuses to work.
  if (Info.SessionId != 0 && IsConnected()) server = GetAppServer();
  std::lock_guard guard(FIdentityLock);
  FLinkSessionId = Info.SessionId;
  FLinkSessionGUID = Info.SessionGUID;
  FLinkServer = std::move(server);
}

// Makes one log-in attempt and returns the server's code. Zero and above fill in the session, -4
// stores the restriction for the dialog in Open, and other codes change nothing here.
// DoAfterSessionOpen gets the code on both ways out, or -1 if the call failed before an answer.
int32_t TgarDsnapSessionData::SessionOpen() {
  CheckBrokerConnected();
  if (IsOpen()) throw EgarDsnapSessionDataError("Вход на сервер приложений уже выполнен");
  DoBeforeSessionOpen();
  int32_t answer = -1;
  try {
    auto* common = Session().Find<TgarCommonSessionData>();
    auto* languages = common ? common->LanguageManager() : nullptr;
    int32_t language = FLanguage;
    if (language == 0 && languages) language = static_cast<int32_t>(languages->GetLanguage());
    // The document carries this program's idea of the time: its clock (local minus the offset the
    // user accepted), told as the difference from the system clock the digest reads.
    int64_t offset = FServerClockOffset + std::llround((NowUTC().Value - LocalUTCNow()) * MsPerDay);
    // Without a clock hook the bracket above is practically zero, so the offset is just the
    // accepted one: 300000 for a local clock five minutes ahead.
    std::string security = BuildLoginSecurity(FUserAlias, FPassword, offset);
    // Read before the call, so that the clock check does not count the time spent waiting for the
    // answer as a difference.
    double before = LocalUTCNow();
    TGUID database = FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{};
    // Elements 7 to 14 are places for the answer: 7 restriction, 8 server time, 9 server, 10
    // session, 11 privileges, 12 profiles and 14 languages; 13 is not read here. Element 3 is sent
    // as the wanted language and read back as the one the server settled on.
    std::vector<Variant> args = {Variant(Utf8ToWide(security)),
                                 rotGuidToVariant(database),
                                 Variant(FIgnoreRestriction),
                                 Variant(static_cast<int>(language)),
                                 rotGuidToVariant(FProfileGUID),
                                 WriteClientInfo(FClientInfo),
                                 Variant(static_cast<int>(SessionTimeout)),
                                 Variant(),
                                 Variant(),
                                 Variant(),
                                 Variant(),
                                 Variant(),
                                 Variant(),
                                 Variant(),
                                 Variant()};
    answer = rotInvoke(*GetAppServer(), protSession::SessionOpen, args).AsInteger();
    if (answer >= 0) {
      // Both structures are read into locals first, so an unreadable answer throws before the
      // members change.
      TrotSessionInfo info;
      TrotServerInfo server;
      ReadSessionInfo(args[10], info);
      ReadServerInfo(args[9], server);
      FSessionInfo = info;
      FServerInfo = server;
      // Must come before the ping thread starts, because ThreadCall takes session and server from
      // this copy.
      SetSessionIdentity(info);
      if (auto* framework = common ? common->ApplicationFramework() : nullptr) {
        framework->UserGUID = info.User.UserGUID;
        framework->UserName = info.User.UserName;
        framework->UserData = info.User.UserData;
        framework->ServerName = Utf8ToWide(server.ServerName);
        framework->DatabaseName = Utf8ToWide(info.Database.DatabaseName);
      }
      // The list has to be registered before ChooseLanguages, which looks the user's language up
      // in it.
      ReadLanguages(args[14]);
      ChooseLanguages(info.UserLanguage, args[3].IsEmpty() || args[3].IsNull() ? 0 : args[3].AsInteger());
      // Removed first, so that opening again does not leave two handlers for the same session.
      UnregisterAutoRefreshHandler(this);
      RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
        if (Tag == "as_language") ReloadLanguages();
      });
      UpdateUserInterface();
      StampLastCall();
      // A new session may report its first failed ping again.
      FPingFailureShown = false;
      FPingThread = CreatePingThread();
      if (FPingThread) FPingThread->Start();
      UpdatePrivileges(args[11]);
      LoadUserProfiles(args[12]);
      // If the server sent no time, the local reading stands in for it.
      double serverTime = args[8].IsEmpty() || args[8].IsNull() ? before : args[8].AsDouble();
      if (!CheckClock(serverTime, before)) Abort();
      FRestricted = false;
      FIgnoreRestriction = false;
      FRestrictedAccessInfo = {};
    } else if (answer == -4) {
      // Open reads these to show why access is restricted and whether the user wants to go on.
      FRestricted = true;
      FRestrictedAccessInfo = {};
      if (VarIsArray(args[7])) ReadRestrictedAccessInfo(args[7], FRestrictedAccessInfo);
    }
  } catch (...) {
    DoAfterSessionOpen(answer);
    throw;
  }
  DoAfterSessionOpen(answer);
  return answer;
}

// The language stored for the user wins over the one in the answer, but only if the server offers
// it. FLanguage is set even without a language manager, because it is sent with the next log-in
// and saved in the settings.
void TgarDsnapSessionData::ChooseLanguages(int32_t UserLanguage, int32_t AnswerLanguage) {
  auto* common = Session().Find<TgarCommonSessionData>();
  auto* languages = common ? common->LanguageManager() : nullptr;
  TpulLanguageId chosen = static_cast<TpulLanguageId>(AnswerLanguage);
  TpulLanguageId ui = 0, format = 0;
  Variant names;
  if (languages && UserLanguage != 0) {
    TpulLanguageId code = static_cast<TpulLanguageId>(UserLanguage);
    if (languages->FindAvailableLanguage(code, false, ui, format, names)) chosen = code;
  }
  FLanguage = static_cast<int32_t>(chosen);
  if (!languages) return;
  TpulLanguageId code = chosen;
  if (!languages->FindAvailableLanguage(code, true, ui, format, names)) {
    // A language missing from the list serves as its own interface and format language, without
    // names.
    ui = format = chosen;
    names = Variant();
  }
  languages->SetLanguages(chosen, ui, format, names);
}

void TgarDsnapSessionData::Open() {
  // The default connection is chosen before the registered procedures run, so they can already see
  // it.
  if (!FConnectionConfiguration) {
    TgarConnectionListConfigurationData::BeginRead();
    SetConnectionConfiguration(GetConnectionList().GetDefault());
    TgarConnectionListConfigurationData::EndRead();
  }
  DoBeforeOpen();
  if (!FConnectionConfiguration && !EditConnectionSettings()) Abort();
  // Clears the flag on every way out, including Abort, so a later Open does not start with a
  // forced log-in dialog.
  struct TClearRelogin {
    bool& Flag;
    ~TClearRelogin() { Flag = false; }
  } clear{FRelogin};
  // A cancelled connection settings dialog goes back to the log-in dialog where there is one: the
  // user may pick another connection there or end the start with its Cancel.
  if (!ConnectInteractive(MayReturnToLogin())) FRelogin = true;
  // Counts only the refusals -1, -3 and -5: the third one ends the log-in. Exceptions and the
  // other codes do not use up an attempt.
  int retries = 3;
  while (!IsOpen()) {
    // The dialog is left out only after the user has accepted the restriction: the same name and
    // password are then sent again with FIgnoreRestriction set. FRelogin brings it back in any
    // case.
    if (!FIgnoreRestriction || FRelogin)
      if (!Login()) Abort();
    int32_t code;
    try {
      if (!ConnectInteractive(MayReturnToLogin())) {
        FRelogin = true;
        continue;
      }
      code = SessionOpen();
      // Code 1 is not negative but still needs a password change, so it goes to the switch. Other
      // codes from zero up end the loop.
      if (code >= 0 && code != 1) break;
      switch (code) {
      case 1:
        if (!RequirePasswordChange()) Abort();
        break;
      case -1:
      case -3:
      case -5:
        FRelogin = true;
        ShowOpenError(code);
        if (--retries == 0) Abort();
        break;
      case -4:
        // If access is still refused although the restriction was to be ignored, asking again
        // would go round without end.
        if (FIgnoreRestriction) {
          ShowOpenError(code);
          Abort();
        }
        if (!ShowRestrictedAccess(true)) Abort();
        FIgnoreRestriction = true;
        break;
      case -6:
        // Allows a difference of one hour (3600000 ms). When the check passes, the measured offset
        // is kept and goes into the security document of the next round.
        if (!VerifyServerClock(3600000)) Abort();
        break;
      default:
        throw Exception("Возможность не реализована");
      }
    } catch (const EAbort&) {
      // A cancel leaves Open as it is; the handler below would show it as an error and ask for the
      // log-in again.
      throw;
    } catch (const std::exception& e) {
      FRelogin = true;
      HandleException(std::make_exception_ptr(EgarDsnapSessionDataError(Format1(LoginImpossible, e.what()))));
    }
  }
  TgarCustomSessionData::Open();
  auto* app = GetClientApplication();
  // Settings are saved only for the session the client application itself uses, not for further
  // ones opened beside it.
  if (app && app->GetSession() == &Session()) ApplySessionSettings();
}

void TgarDsnapSessionData::ApplySessionSettings() {
  auto& config = GlobalConfiguration();
  {
    TgarConnectionListConfigurationData::BeginWrite();
    struct TEnd {
      ~TEnd() { TgarConnectionListConfigurationData::EndWrite(); }
    } end;
    if (FConnectionConfiguration) FConnectionConfiguration->SetDefault(true);
  }
  auto* common = Session().Find<TgarCommonSessionData>();
  if (auto* section = config.FindData<TgarLanguageConfigurationData>(); section && FLanguage != 0) {
    // Slot 0 holds the chosen language, 1 the format language and 2 the interface language. The
    // lookup gives the last two in the opposite order, so take care when changing these lines.
    section->SetLanguage(0, LanguageIdToCode(static_cast<TpulLanguageId>(FLanguage)));
    auto* languages = common ? common->LanguageManager() : nullptr;
    TpulLanguageId code = static_cast<TpulLanguageId>(FLanguage), ui = 0, format = 0;
    std::u16string name;
    if (languages && languages->FindAvailableLanguageName(code, true, ui, format, name)) {
      section->SetLanguage(1, LanguageIdToCode(format));
      section->SetLanguage(2, LanguageIdToCode(ui));
      section->SetName(WideToUtf8(name));
    }
  }
  if (auto* section = config.FindData<TgarLoginConfigurationData>()) {
    section->SetUserName(FUserAlias);
    // Without the user's wish to save it, a password stored earlier is overwritten with an empty
    // one.
    section->SetPassword(FSavePassword ? FPassword : std::string());
    section->SetAuto(FSavePassword);
    bool may = true;
    if (auto* framework = common ? common->ApplicationFramework() : nullptr) {
      try {
        // The automatic log-in is offered only to users with the spView right. A check that throws
        // counts as a refusal, while a session without a framework keeps the default of true.
        may = framework->IsGranted(spView);
      } catch (const std::exception&) {
        may = false;
      }
    }
    section->SetAutoAvail(may);
  }
  if (auto* section = config.FindData<TgarProfileConfigurationData>()) {
    section->SetGUID(FProfileGUID);
    if (!IsNullGUID(FProfileGUID))
      if (auto* profiles = common ? common->ProfileManager() : nullptr)
        if (auto* current = profiles->Current()) section->SetName(current->Name());
  }
}

// ---- close -------------------------------------------------------------------------------------------------

void TgarDsnapSessionData::Close() {
  if (IsOpen()) Logout();
  if (IsConnected()) Disconnect();
  TgarCustomSessionData::Close();
}

// Does nothing while a session is open. Otherwise it closes a link that is still up and goes
// through Open with the log-in dialog forced.
void TgarDsnapSessionData::Reconnect() {
  if (IsOpen()) return;
  if (IsConnected()) {
    try {
      GetConnection().Close();
    } catch (...) {
      HandleException();
    }
  }
  FRelogin = true;
  Open();
}

void TgarDsnapSessionData::Logout() {
  CheckConnected();
  CloseSession(true);
}

void TgarDsnapSessionData::StopPingThread() {
  // Moved out first, so the member is empty at once and a second call does nothing.
  auto thread = std::move(FPingThread);
  if (!thread) return;
  // Detached before the wait, since the thread may be busy in a call and outlast the time limit.
  // If it ends in time, the local pointer deletes it.
  thread->Detach();
  thread->Terminate();
  if (thread->WaitForTimeout(static_cast<uint32_t>(PingStopTimeout)) == STILL_ACTIVE) {
    // Still in a call to the server: it ends on its own and frees itself; it no longer reaches
    // the session.
    thread->SetFreeOnTerminate(true);
    thread.release();
  }
}

// Without NotifyServer the server no longer has the session, so neither the profile nor the
// closing call is sent. The steps before the cleanup handle their own errors, so a failure in one
// does not keep the members below from being reset.
void TgarDsnapSessionData::CloseSession(bool NotifyServer) {
  auto* common = Session().Find<TgarCommonSessionData>();
  if (NotifyServer) {
    try {
      // Comes first, because saving a profile is itself a call that needs the open session.
      if (auto* profiles = common ? common->ProfileManager() : nullptr) profiles->SaveUserProfile();
    } catch (...) {
      HandleException();
    }
  }
  UnregisterAutoRefreshHandler(this);
  try {
    // Stopped before SessionClose, so that no new ping goes out with the number of a closed
    // session.
    StopPingThread();
  } catch (...) {
    HandleException();
  }
  if (NotifyServer) {
    try {
      StampLastCall();
      std::vector<Variant> args = {GetLinkDataVariant()};
      rotInvoke(*GetAppServer(), protSession::SessionClose, args);
      // The server no longer knows the session: only its notifications are read.
      TrotLinkData back;
      if (VarIsArray(args[0])) {
        ReadLinkData(args[0], back);
        // A session-lost message is left out, as it would lead through AbortSession back into this
        // method.
        for (auto& m : back.Messages)
          if (!(m.KindGUID == rotNotifySessionLost)) try {
              ProcessNotification(m);
            } catch (...) {
              HandleException();
            }
      }
    } catch (...) {
      HandleException();
    }
  }
  FIgnoreRestriction = false;
  FServerInfo = {};
  FSessionInfo = {};
  FServerPrivileges.clear();
  // Follows the emptied session info, so background threads stop using the closed session and its
  // server object.
  SetSessionIdentity(FSessionInfo);
}

// Closes the session on this side only, then throws. Where the notification came through
// ProcessLinkData, the exception is caught there and shown to the user.
void TgarDsnapSessionData::AbortSession() {
  CloseSession(false);
  throw EgarDsnapSessionDataError(
      "Ошибка подтверждения активности клиента сервера приложений.\r\nСеанс клиента не зарегистрирован на сервере "
      "приложений.\r\nРекомендуется завершить работу с программой");
}

// ---- calls -------------------------------------------------------------------------------------------------

void TgarDsnapSessionData::StampLastCall() { FLastCallTick.store(TickCount()); }

void TgarDsnapSessionData::FillLinkData(TrotLinkData& LinkData) {
  {
    // Locked because ThreadCall brings background threads here too. Session number and GUID are
    // copied together, so a request cannot carry the number of one session and the GUID of
    // another.
    std::lock_guard guard(FIdentityLock);
    LinkData.SessionId = FLinkSessionId;
    LinkData.SessionGUID = FLinkSessionGUID;
  }
  LinkData.RequestGUID = TGUID{};
  LinkData.AppliedTags = TakeAppliedTags(GetTagOwner());
}

Variant TgarDsnapSessionData::GetLinkDataVariant() {
  TrotLinkData link;
  FillLinkData(link);
  return WriteLinkData(link);
}

// The way into a server call for other threads. It uses only the copies under the lock, not
// FSessionInfo or the broker, which the session may be changing.
void TgarDsnapSessionData::ThreadCall(Variant& LinkData, std::shared_ptr<IrotDispatch>& Server) {
  {
    // The block ends before GetLinkDataVariant, which takes the same lock again in FillLinkData.
    std::lock_guard guard(FIdentityLock);
    if (FLinkSessionId == 0 || !FLinkServer) throw EgarDsnapSessionDataError("Не был выполнен вход на сервер приложений");
    Server = FLinkServer;
  }
  StampLastCall();
  LinkData = GetLinkDataVariant();
}

// Proc may overwrite the link data, which is then read for notifications. If Proc throws, none are
// handled. One of them may close the session, so after this returns the caller cannot rely on it
// being open.
void TgarDsnapSessionData::CallServer(const TgarCallServerProc& Proc) {
  CheckConnected();
  Variant link = GetLinkDataVariant();
  StampLastCall();
  auto server = GetAppServer();
  Proc(*server, link);
  ProcessLinkDataVariant(link);
}

// Puts the link data in front and shifts everything by one: two arguments with the flags false,
// true go out as three with true, false, true.
Variant TgarDsnapSessionData::CallServer(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) {
  Variant result;
  CallServer([&](IrotDispatch& Server, Variant& Link) {
    std::vector<Variant> all;
    all.reserve(Args.size() + 1);
    all.push_back(Link);
    for (auto& a : Args) all.push_back(a);
    std::vector<bool> byRef = {true};
    byRef.insert(byRef.end(), ByRef.begin(), ByRef.end());
    // Arguments without a flag of their own are passed by value.
    byRef.resize(all.size(), false);
    result = Server.Invoke(DispID, all, byRef);
    Link = all[0];
    // The answers return to the caller's places. This happens before the notifications are
    // handled, and not at all if Invoke throws.
    for (size_t i = 0; i < Args.size(); ++i) Args[i] = all[i + 1];
  });
  return result;
}

void TgarDsnapSessionData::ProcessLinkDataVariant(const Variant& LinkData) {
  if (!VarIsArray(LinkData)) return;
  TrotLinkData link;
  ReadLinkData(LinkData, link);
  ProcessLinkData(link);
}

void TgarDsnapSessionData::ProcessLinkData(const TrotLinkData& LinkData) {
  for (auto& m : LinkData.Messages) {
    // Guarded one by one, so a message that fails is reported and the next ones are still handled.
    try {
      ProcessNotification(m);
    } catch (...) {
      HandleException();
    }
  }
}

// Handles the three kinds below and ignores others, so a new kind of message does no harm until
// code for it is added.
void TgarDsnapSessionData::ProcessNotification(const TrotReceivedMessage& Message) {
  if (Message.KindGUID == rotNotifySessionLost) {
    AbortSession();
  } else if (Message.KindGUID == rotNotifyServerTime) {
    if (!Message.Data.IsNull() && !Message.Data.IsEmpty()) CheckClockDifference(Message.Data.AsDouble());
  } else if (Message.KindGUID == rotNotifyAccessRestriction) {
    // Data means that a restriction is in force; Null or Empty means that it was lifted, and the
    // user's earlier consent to ignore it goes as well.
    FRestricted = !Message.Data.IsNull() && !Message.Data.IsEmpty();
    if (!FRestricted) {
      FIgnoreRestriction = false;
      FRestrictedAccessInfo = {};
    } else {
      ReadRestrictedAccessInfo(Message.Data, FRestrictedAccessInfo);
    }
    RestrictedAccessChanged();
  }
}

void TgarDsnapSessionData::RestrictedAccessChanged() { ShowRestrictedAccess(false); }

void TgarDsnapSessionData::PingAnswered(const Variant& LinkData) {
  // An answer ends the run of failures, so the next failure is shown again.
  FPingFailureShown = false;
  // An answer that arrives after the session was closed is dropped.
  if (IsOpen()) ProcessLinkDataVariant(LinkData);
}

void TgarDsnapSessionData::PingFailed(std::exception_ptr Error) {
  if (!IsOpen()) return;
  // A link that broke (the server went away, perhaps to come back) is opened again, so that the
  // next ping can learn from the server whether the session still exists. An error the server
  // answered leaves the link as it is.
  bool answered = false;
  try {
    // Thrown again only to learn its type: an EOleException is an error the server itself
    // answered, anything else counts as a broken link.
    std::rethrow_exception(Error);
  } catch (const EOleException&) {
    answered = true;
  } catch (...) {
  }
  if (!answered) {
    try {
      if (IsConnected()) GetConnection().Close();
      Connect(nullptr);
      // The new link has a new server object. Without this the next ping would still take the old
      // one from FLinkServer.
      SetSessionIdentity(FSessionInfo);
    } catch (...) {
      // Still away: the next ping tries again.
    }
  }
  // Shown once for a run of failures, while the attempt to open the link again above is made at
  // each one.
  if (FPingFailureShown) return;
  FPingFailureShown = true;
  HandleException(std::make_exception_ptr(EgarDsnapSessionDataError(
      Format1("Ошибка при выполнении потока подтверждения активности клиента сервера приложений.\r\n%s.\r\n"
              "Рекомендуется завершить работу с программой",
              ExceptionText(Error)))));
}

std::unique_ptr<TgarPingThread> TgarDsnapSessionData::CreatePingThread() { return std::make_unique<TgarPingThread>(*this); }

// ---- clock -------------------------------------------------------------------------------------------------

std::function<double()>& TgarDsnapSessionData::LocalClockHook() {
  static std::function<double()> hook;
  return hook;
}

// The session's readings of local time go through here, so a clock set in LocalClockHook replaces
// the system's for log-in and checks alike.
double TgarDsnapSessionData::LocalUTCNow() {
  if (auto& hook = LocalClockHook()) return hook();
  return NowUTC().Value;
}

void TgarDsnapSessionData::SetAllowedClockDifference(int32_t Milliseconds) {
  // Zero means that no limit is set yet; after that the value can only get smaller. 5000 followed
  // by 3000 gives 3000, and a later 10000 changes nothing.
  if (FAllowedClockDifference == 0 || Milliseconds < FAllowedClockDifference) FAllowedClockDifference = Milliseconds;
}

bool TgarDsnapSessionData::CheckClockAgainst(int64_t Allowed, double ServerTime, double LocalUTC) {
  // A limit of zero switches the check off.
  if (Allowed == 0) return true;
  // Positive when the local clock is ahead; the offset the user accepted is taken off.
  int64_t difference = static_cast<int64_t>(std::llround((LocalUTC - ServerTime) * MsPerDay)) - FServerClockOffset;
  // With the local clock at 12:05 and the server at 12:00 the difference is 300000. Once an offset
  // of 300000 is accepted, the same clocks give 0.
  return SynchronizeClock(Allowed, difference);
}

bool TgarDsnapSessionData::CheckClock(double ServerTime, double LocalUTC) {
  return CheckClockAgainst(FAllowedClockDifference, ServerTime, LocalUTC);
}

void TgarDsnapSessionData::CheckClockDifference(double ServerTime) { CheckClock(ServerTime, LocalUTCNow()); }

bool TgarDsnapSessionData::VerifyServerClock(int64_t Allowed) {
  std::vector<Variant> none;
  double local = LocalUTCNow();
  double server = rotInvoke(*GetAppServer(), protSession::GetServerTime, none).AsDouble();
  // The full difference, without taking off the accepted offset, since it replaces that offset and
  // is not added to it. The check on the next line still needs the old value, so the assignment
  // has to stay after it.
  int64_t measured = static_cast<int64_t>(std::llround((local - server) * MsPerDay));
  bool ok = CheckClockAgainst(Allowed, server, local);
  // The server refused the clock: what this program sends and compares from now on follows the
  // server's time (it cannot set the system clock).
  if (ok) FServerClockOffset = measured;
  return ok;
}

bool TgarDsnapSessionData::VerifyServerClock() { return VerifyServerClock(FAllowedClockDifference); }

// ---- privileges ----------------------------------------------------------------------------------------------

void TgarDsnapSessionData::ApplyPrivileges(const TrotSecurityPrivileges& Privileges) {
  auto* common = Session().Find<TgarCommonSessionData>();
  auto* framework = common ? common->ApplicationFramework() : nullptr;
  if (!framework) return;
  // The server's list replaces the earlier rights instead of adding to them.
  framework->ClearPrivileges();
  for (auto& p : Privileges) framework->AddPrivileges(p.ObjectGUID, static_cast<TgarSecurityPrivileges>(p.Rights));
}

void TgarDsnapSessionData::UpdatePrivileges(const Variant& Privileges) {
  auto* common = Session().Find<TgarCommonSessionData>();
  auto* framework = common ? common->ApplicationFramework() : nullptr;
  // A user with all privileges needs no list; ServerGrants tests the same flag before it looks at
  // FServerPrivileges.
  if (FSessionInfo.User.AllPrivileges) {
    if (framework) framework->SetFullAccess(true);
    return;
  }
  TrotSecurityPrivileges list;
  if (VarIsArray(Privileges)) ReadSecurityPrivileges(Privileges, list);
  FServerPrivileges = list;
  if (!list.empty()) ApplyPrivileges(list);
}

// All requested bits must be present in the object's first entry: with rights 5 a request for 4 is
// granted, but one for 6 is not, since 5 and 6 share only 4. An object without an entry grants
// nothing.
bool TgarDsnapSessionData::ServerGrants(const TGUID& ObjectID, uint32_t Privileges) const {
  if (FSessionInfo.User.AllPrivileges) return true;
  for (const TrotSecurityPrivilege& P : FServerPrivileges)
    if (P.ObjectGUID == ObjectID) return (static_cast<uint32_t>(P.Rights) & Privileges) == Privileges;
  return false;
}

// ---- module ---------------------------------------------------------------------------------------------------

TgarDsnapSessionData* GetDsnapSessionData() {
  // Looked up anew at each call, and null while there is no application, session or data of this
  // class, so callers have to test it.
  auto* app = GetClientApplication();
  auto* session = app ? app->GetSession() : nullptr;
  return session ? session->Find<TgarDsnapSessionData>() : nullptr;
}

void RegisterSessionOpenProc(TgarSessionOpenProc Proc) {
  auto& procs = SessionOpenProcs();
  // Registering a procedure twice has no effect; they run in the order in which they were
  // registered.
  if (std::find(procs.begin(), procs.end(), Proc) == procs.end()) procs.push_back(Proc);
}

void UnregisterSessionOpenProc(TgarSessionOpenProc Proc) { std::erase(SessionOpenProcs(), Proc); }

// Gives the index of the first match, or -1, which has to be tested before it is used as an index.
int FindGUIDObject(const TgarGUIDList& List, const TGUID& GUID) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i].GUID == GUID) return static_cast<int>(i);
  return -1;
}
