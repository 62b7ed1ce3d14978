// The client's one session with the application server: it connects through the client data
// module's broker, logs in (call 305), keeps the link data that every call carries, pings, checks
// the clock, reacts to the server's notifications, offers the session's server operations, and
// closes (306). GetDsnapSessionData returns it from anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "session/garClientApplication.h"
#include "runtime/pulThread.h"
#include "connection/garConnectionList.h"
#include "connection/rotInterchange.h"
#include "connection/rotWireVariant.h"

class TgarCommonClientData;
class TgarConnectionBroker;
class TgarLocalDatabase;
class TgarPingThread;
class TgarProfileManager;
class TgarCustomApplicationFramework;

class EgarDsnapSessionDataError : public Exception {
public:
  using Exception::Exception;
};

// Dispatch identifiers of the session interface.
enum : int32_t {
  DISPID_rotGetLanguages = 302,
  DISPID_rotCheckUpgradePatch = 303,
  DISPID_rotGetConnectionContext = 304,
  DISPID_rotSessionOpen = 305,
  DISPID_rotSessionClose = 306,
  DISPID_rotGetDatabases = 307,
  DISPID_rotGetUserProfileNames = 308,
  DISPID_rotPing = 309,
  DISPID_rotChangeUserPassword = 310,
  DISPID_rotLockRecords = 311,
  DISPID_rotReleaseLocks = 312,
  DISPID_rotLoadProfile = 313,
  DISPID_rotSaveProfile = 314,
  DISPID_rotCreateProfile = 315,
  DISPID_rotDeleteProfile = 316,
  DISPID_rotSetDefaultProfile = 317,
  DISPID_rotSaveSharedProfile = 318,
  DISPID_rotGetServerTime = 319,
  DISPID_rotLockResources = 320,
  DISPID_rotSynchronizeLocalProviders = 333,
  DISPID_rotIsTransactionLogEnabled = 336,
  DISPID_rotSetTransactionLogEnabled = 337,
  DISPID_rotLockKeys = 338,
  DISPID_rotRestorePassword = 339,
  DISPID_rotRequestPasswordRestore = 340,
};

// Kinds of the server's notifications in returned link data.
inline constexpr TGUID rotNotifySessionLost = {0x2136ABB2, 0xC9EE, 0x469B, {0x82, 0xFA, 0x0F, 0x9D, 0xBB, 0xC4, 0xD6, 0xD9}};
inline constexpr TGUID rotNotifyServerTime = {0xFE2B4A58, 0x55E5, 0x423F, {0x9D, 0x98, 0x17, 0xAA, 0x33, 0x15, 0x8C, 0xC4}};
inline constexpr TGUID rotNotifyAccessRestriction = {0x2508FCE9, 0xE86A, 0x40FC, {0xBD, 0x45, 0x84, 0xEA, 0xAA, 0x57, 0x8F, 0x19}};

// The kind of a lock conflict message: the head line of FormatBlockedInfo.
enum TgarBlockedMessageKind : int32_t { bmkDocument = 0, bmkFolder = 1, bmkPrintForm = 2, bmkOperation = 3 };

// A name with its GUID (the server's databases, a user's profiles).
struct TgarGUIDItem {
  std::string Name;
  TGUID GUID{};
};
using TgarGUIDList = std::vector<TgarGUIDItem>;
// The index of the entry holding GUID; -1 when none.
int FindGUIDObject(const TgarGUIDList& List, const TGUID& GUID);

// A language the server offers, named in the current user-interface language.
struct TgarLanguageItem {
  std::string Name;
  int32_t Code = 0;
};
using TgarLanguageList = std::vector<TgarLanguageItem>;

// One call on the session interface: receives the server and the link data (by reference) to
// pass as the call's first argument.
using TgarCallServerProc = std::function<void(IrotDispatch& Server, Variant& LinkData)>;
// A procedure run with the session at the start of every session open.
using TgarSessionOpenProc = void (*)(class TgarDsnapSessionData& Session);

class TgarDsnapSessionData : public TgarCustomSessionData {
public:
  explicit TgarDsnapSessionData(TgarCustomClientSession& Session);
  ~TgarDsnapSessionData() override;
  static const TgarSessionDataClass& StaticClass();
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  void AfterConstruction() override;

  // ---- the session's life ------------------------------------------------------------------
  void Open() override;
  void Close() override;
  // Connects the broker with Configuration (null: the current or the default one).
  void Connect(TgarConnectionConfiguration* Configuration = nullptr);
  void Disconnect();
  // The session-open call; returns its answer code.
  int32_t SessionOpen();
  void CloseSession(bool NotifyServer);
  void Logout();
  // After the server lost the session: the link is opened again and the user logs in again (the
  // log-in dialog is shown); the client datasets keep their edits and apply them through it.
  void Reconnect();
  bool IsConnected() const;
  bool IsOpen() const { return FSessionInfo.SessionId != 0; }
  void CheckBrokerConnected() const;
  void CheckConnected() const;
  // The session interface of the server (a connected broker needed).
  std::shared_ptr<IrotDispatch> GetAppServer() const;
  TgarConnectionBroker& GetConnection() const;
  TgarCommonClientData& ClientData() const { return *FClientData; }
  void SetLoginParams(const std::string& UserAlias, const std::string& Password, bool SavePassword, int32_t Language,
                      const TGUID& ProfileGUID);

  // ---- calls -----------------------------------------------------------------------------------
  // The wrapper of every call of the session interface: checks the session, builds the link
  // data, stamps the last-call tick, runs Proc, processes the link data that came back.
  void CallServer(const TgarCallServerProc& Proc);
  // One link-data call by dispatch identifier: Args without the link data, which goes first.
  Variant CallServer(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef);
  // The link data of a call (identity and the applied tags queued for this session).
  void FillLinkData(TrotLinkData& LinkData);
  Variant GetLinkDataVariant();
  void ProcessLinkData(const TrotLinkData& LinkData);
  void ProcessLinkDataVariant(const Variant& LinkData);
  void StampLastCall();
  uint32_t LastCallTick() const { return FLastCallTick.load(); }

  // ---- clock -------------------------------------------------------------------------------------
  // Sets the allowed difference when none is set (0) or when Milliseconds is smaller.
  void SetAllowedClockDifference(int32_t Milliseconds);
  int32_t AllowedClockDifference() const { return FAllowedClockDifference; }
  bool CheckClockAgainst(int64_t Allowed, double ServerTime, double LocalUTC);
  bool CheckClock(double ServerTime, double LocalUTC);
  bool VerifyServerClock(int64_t Allowed);
  bool VerifyServerClock();
  // This program cannot set the system clock: once the user accepted the server's time, the
  // difference (local minus server, milliseconds) is taken off the local time wherever the
  // session compares times or sends its own (the log-in document).
  int64_t ServerClockOffset() const { return FServerClockOffset; }
  void SetServerClockOffset(int64_t Milliseconds) { FServerClockOffset = Milliseconds; }
  // The local UTC time (a test can replace the clock).
  static double LocalUTCNow();
  static std::function<double()>& LocalClockHook();

  // ---- server operations of the session ----------------------------------------------------------
  void ReloadLanguages();
  void ReadLanguages(const Variant& Languages);
  void GetServerLanguages(TgarLanguageList& List);
  static void GetServerDatabases(IrotDispatch& Server, TgarGUIDList& List);
  void GetUserProfileNames(const std::string& UserAlias, TgarGUIDList& List);
  void LoadUserProfiles(const Variant& Profiles);
  bool ChangeUserPassword(const std::string& NewPassword);
  bool RestoreUserPassword(const std::string& UserAlias, const std::string& Contact);
  // Locks: true when taken; a conflict asks ConfirmBlockedRetry whether to try again.
  bool LockRecords(const std::string& RecordKey, bool Exclusive, TGUID& LockGUID, const std::string& Caption = "",
                   const std::string& Text = "", TgarBlockedMessageKind Kind = bmkDocument);
  bool LockResources(const Variant& Resources, bool Exclusive, TGUID& LockGUID, const std::string& Caption = "",
                     const std::string& Text = "", TgarBlockedMessageKind Kind = bmkDocument);
  int32_t LockKeys(const std::string& TableName, const Variant& Keys, Variant& LockableKeys, TrotBlockedInfo& Blocked,
                   const std::string& LockKeysProvider, const TGUID& OperationGUID, bool Flag1 = false, bool Flag2 = false);
  void ReleaseLocks(const TGUID& LockGUID);
  static std::string FormatBlockedInfo(const TrotBlockedInfo& Info, const std::string& Caption, TgarBlockedMessageKind Kind);
  bool IsTransactionLogEnabled(const std::string& ObjectName, bool Flag = false);
  void SetTransactionLogEnabled(const std::string& ObjectName, bool Flag, const Variant& Value, bool Enabled);
  // The local database's exchange (call 333), run in a worker thread of the connection.
  void SynchronizeLocalProviders(const std::string& Text, TGUID& StorageGUID, int32_t& Stamp,
                                 TrotLocalProviderSynchros& Items);
  // "UserName", "UserGUID", "Language", "FormatLanguage" (any case); null for other names.
  Variant GetSessionVariable(const std::string& Name, int32_t Language);
  // The profile storage (calls 313 to 318), installed into the profile manager.
  std::string LoadProfile(const TGUID& Profile);
  void SaveProfile(const TGUID& Profile, const std::string& Name, const std::string& Text);
  TGUID CreateProfile(const std::string& Name, const std::string& Text);
  void DeleteProfile(const TGUID& Profile);
  void SetDefaultProfile(const TGUID& Profile);
  void SaveSharedProfile(const std::string& Text);

  // ---- state ------------------------------------------------------------------------------------
  // The session shares the ownership of its configuration: the connection settings dialog may read
  // the list again or remove the entry while the session still reads it.
  TgarConnectionConfiguration* ConnectionConfiguration() const { return FConnectionConfiguration.get(); }
  // Value is an entry of its list (or the configuration the session already holds).
  void SetConnectionConfiguration(TgarConnectionConfiguration* Value);
  // After the list was read again: the entry of the same ID (or, without one, the same name) takes
  // the place of one that left the list; a configuration gone from the list stays as it was.
  void RebindConnectionConfiguration();
  const TrotSessionInfo& SessionInfo() const { return FSessionInfo; }
  // Whether the server's answer at log-in grants the user Privileges of ObjectID (every privilege
  // for a user the server grants all). The answer is kept as it came even where a session does not
  // apply it to the application's privilege table: views the server would refuse to read are not
  // offered by it. An object the answer does not name is not granted.
  bool ServerGrants(const TGUID& ObjectID, uint32_t Privileges) const;
  const TrotServerInfo& ServerInfo() const { return FServerInfo; }
  TrotClientInfo& ClientInfo() { return FClientInfo; }
  const TrotRestrictedAccessInfo& RestrictedAccessInfo() const { return FRestrictedAccessInfo; }
  bool Restricted() const { return FRestricted; }
  bool IgnoreRestriction() const { return FIgnoreRestriction; }
  bool Relogin() const { return FRelogin; }
  const std::string& UserAlias() const { return FUserAlias; }
  const std::string& Password() const { return FPassword; }
  bool SavePassword() const { return FSavePassword; }
  int32_t Language() const { return FLanguage; }
  const TGUID& ProfileGUID() const { return FProfileGUID; }
  // Sent with the session-open call.
  int32_t SessionTimeout = 900000;
  // The ping's period, and the first wait before a failed ping is tried again (doubled up to the
  // period at each further failure).
  int32_t PingInterval = 300000;
  int32_t PingRetryInterval = 5000;
  // How long CloseSession waits for the ping thread to stop.
  int32_t PingStopTimeout = 5000;

  // ---- overridable steps -------------------------------------------------------------------------
  virtual void ApplyPrivileges(const TrotSecurityPrivileges& Privileges);
  virtual void UpdatePrivileges(const Variant& Privileges);
  virtual std::unique_ptr<TgarCommonClientData> CreateClientData() = 0;
  virtual void FreeClientData();
  virtual std::unique_ptr<TgarPingThread> CreatePingThread();
  virtual void ConfirmServerRequest(int32_t Count) = 0;
  virtual bool Login() = 0;
  virtual void ShowOpenError(int32_t Code) = 0;
  virtual bool RequirePasswordChange() = 0;
  virtual void UpdateUserInterface() {}
  virtual void ApplySessionSettings();
  virtual bool SynchronizeClock(int64_t Allowed, int64_t Difference) = 0;
  virtual bool ShowRestrictedAccess(bool Modal) = 0;
  [[noreturn]] virtual void AbortSession();
  virtual void CheckClockDifference(double ServerTime);
  virtual void RestrictedAccessChanged();
  virtual const void* GetTagOwner() const { return this; }

  virtual void DoBeforeOpen();
  virtual void DoBeforeConnect() {}
  virtual void DoAfterConnect() {}
  virtual void DoBeforeSessionOpen() {}
  virtual void DoAfterSessionOpen(int32_t /*Code*/) {}
  virtual void DoBeforeSynchronize() {}
  virtual void DoAfterSynchronize() {}
  virtual bool ConfirmBlockedRetry(const TrotBlockedInfo& /*Info*/, const std::string& /*ObjectName*/,
                                   TgarBlockedMessageKind /*Kind*/) {
    return false;
  }
  virtual bool EditConnectionSettings() { return false; }
  // Whether a cancelled connection settings dialog leads back to a log-in dialog rather than ending
  // the start without a word.
  virtual bool MayReturnToLogin() const { return false; }
  virtual bool ChangePassword() { return false; }
  virtual bool RestorePassword(std::string& /*UserAlias*/) { return false; }

protected:
  // Shows an exception through the client application's handler (the one being handled when
  // Error is null).
  void HandleException(std::exception_ptr Error = nullptr);
  // Connects, showing a failure and the connection settings dialog until it works. A cancelled
  // dialog ends the start (silent abort), or, with ReturnToLogin, returns False so that the caller
  // goes back to the log-in.
  bool ConnectInteractive(bool ReturnToLogin = false);
  void StopPingThread();
  void ProcessNotification(const TrotReceivedMessage& Message);
  void ChooseLanguages(int32_t UserLanguage, int32_t AnswerLanguage);
  // The ping thread's report of a failure, on the main thread: shown once until a ping succeeds.
  friend class TgarPingThread;
  void PingAnswered(const Variant& LinkData);
  void PingFailed(std::exception_ptr Error);

public:
  // For a call made on another thread (the ping, the offer search's polling): the link data (the
  // session's identity as last set on the main thread, and the applied tags queued for it) and the
  // server to call.
  void ThreadCall(Variant& LinkData, std::shared_ptr<IrotDispatch>& Server);

private:
  bool LockLoop(int32_t DispID, const Variant& What, bool Exclusive, TGUID& LockGUID, const std::string& Caption,
                const std::string& Text, TgarBlockedMessageKind Kind);
  void InstallProfileHooks(bool Install);
  // Where the hooks went (the common session data outlives this object).
  TgarProfileManager* FHookedProfiles = nullptr;
  TgarCustomApplicationFramework* FHookedFramework = nullptr;

  std::unique_ptr<TgarPingThread> FPingThread;
  std::atomic<uint32_t> FLastCallTick{0};
  std::unique_ptr<TgarCommonClientData> FClientData;
  std::shared_ptr<TgarConnectionConfiguration> FConnectionConfiguration;
  bool FRelogin = false;
  int32_t FAllowedClockDifference = 0;
  int64_t FServerClockOffset = 0;
  std::string FUserAlias, FPassword;
  bool FSavePassword = false;
  int32_t FLanguage = 0;
  TGUID FProfileGUID{};
  bool FRestricted = false;
  TrotRestrictedAccessInfo FRestrictedAccessInfo;
  bool FIgnoreRestriction = false;
  TrotServerInfo FServerInfo;
  TrotSessionInfo FSessionInfo;
  TrotSecurityPrivileges FServerPrivileges;
  TrotClientInfo FClientInfo;
  bool FPingFailureShown = false;
  // The identity the link data of other threads' calls carries.
  mutable std::mutex FIdentityLock;
  int32_t FLinkSessionId = 0;
  TGUID FLinkSessionGUID{};
  std::shared_ptr<IrotDispatch> FLinkServer;
  void SetSessionIdentity(const TrotSessionInfo& Info);
};

// Calls the server every PingInterval while the session is open; the answers' link data is
// processed on the main thread. A failed ping is reported once and tried again after a growing
// wait; the thread is always stopped cooperatively.
class TgarPingThread : public TpulTerminatingByEventThread {
public:
  explicit TgarPingThread(TgarDsnapSessionData& Session);
  ~TgarPingThread() override;
  // The session lets go: what the thread still queues for the main thread is dropped.
  void Detach();

protected:
  void Execute() override;

private:
  struct TLink {
    std::mutex Lock;
    TgarDsnapSessionData* Session;
  };
  static TgarDsnapSessionData* AttachedSession(TLink& Link);
  std::shared_ptr<TLink> FLink;
  uint32_t FInterval, FRetryInterval;
};

// The current session's server session. Without a client application, a session or a server
// session it returns null: every caller checks (it never raises).
TgarDsnapSessionData* GetDsnapSessionData();

void RegisterSessionOpenProc(TgarSessionOpenProc Proc);
void UnregisterSessionOpenProc(TgarSessionOpenProc Proc);

// The unit's start-up and shut-down: the connection list section, and the hooks through which the
// client datasets and the local database reach the session.
void InitializeDsnapSession();
void FinalizeDsnapSession();
