// Sessions of the stand-in server: who is logged in, the link data that every session call and
// provider call carries, the time-out, and the notifications waiting for each session.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appserver/AppServerCalls.h"
#include "runtime/Variant.h"
#include "protocol/protSession.h"
#include "connection/rotInterchange.h"

class TAppServer;

// The server's clock, the program's one clock (runtime/pulClock.h), as a UTC date-time (days since
// 30 Dec 1899).
double AppServerUtcNow();

// Session dispatch identifiers the stand-in answers: those of the shared contract.
enum : int32_t {
  DISPID_GetLanguages = protSession::GetLanguages.DispID,
  DISPID_GetConnectionContext = protSession::GetConnectionContext.DispID,
  DISPID_SessionOpen = protSession::SessionOpen.DispID,
  DISPID_SessionClose = protSession::SessionClose.DispID,
  DISPID_GetDatabases = protSession::GetDatabases.DispID,
  DISPID_GetUserProfileNames = protSession::GetUserProfileNames.DispID,
  DISPID_Ping = protSession::Ping.DispID,
  DISPID_ChangeUserPassword = protSession::ChangeUserPassword.DispID,
  DISPID_LockRecords = protSession::LockRecords.DispID,
  DISPID_ReleaseLocks = protSession::ReleaseLocks.DispID,
  DISPID_LoadProfile = protSession::LoadProfile.DispID,
  DISPID_SaveProfile = protSession::SaveProfile.DispID,
  DISPID_CreateProfile = protSession::CreateProfile.DispID,
  DISPID_DeleteProfile = protSession::DeleteProfile.DispID,
  DISPID_SetDefaultProfile = protSession::SetDefaultProfile.DispID,
  DISPID_SaveSharedProfile = protSession::SaveSharedProfile.DispID,
  DISPID_GetServerTime = protSession::GetServerTime.DispID,
  DISPID_LockResources = protSession::LockResources.DispID,
  DISPID_SynchronizeLocalProviders = protSession::SynchronizeLocalProviders.DispID,
  DISPID_IsTransactionLogEnabled = protSession::IsTransactionLogEnabled.DispID,
  DISPID_SetTransactionLogEnabled = protSession::SetTransactionLogEnabled.DispID,
  DISPID_LockKeys = protSession::LockKeys.DispID,
  DISPID_RestorePassword = protSession::RestorePassword.DispID,
  DISPID_RequestPasswordRestore = protSession::RequestPasswordRestore.DispID,
};

// Answer codes of the session-open call.
enum : int32_t {
  SessionOpenOk = 0,
  SessionOpenChangePassword = 1,
  SessionOpenBadUser = -1,
  SessionOpenUnknownDatabase = -2,
  SessionOpenInternetForbidden = -3,
  SessionOpenRestricted = -4,
  SessionOpenClosed = -5,
  SessionOpenBadClock = -6,
};

// Kinds of the notifications carried in returned link data.
inline constexpr TGUID NotifySessionLost = {0x2136ABB2, 0xC9EE, 0x469B, {0x82, 0xFA, 0x0F, 0x9D, 0xBB, 0xC4, 0xD6, 0xD9}};
inline constexpr TGUID NotifyServerTime = {0xFE2B4A58, 0x55E5, 0x423F, {0x9D, 0x98, 0x17, 0xAA, 0x33, 0x15, 0x8C, 0xC4}};
inline constexpr TGUID NotifyAccessRestriction = {0x2508FCE9, 0xE86A, 0x40FC, {0xBD, 0x45, 0x84, 0xEA, 0xAA, 0x57, 0x8F, 0x19}};

// The key under which clients send their link data inside the OwnerData of provider calls.
inline const std::string AppServerLinkDataKey = "{EDF00376-6C72-4A66-B635-AD866FE75680}";

// The sessions opened through one link (a socket connection or a web link) that still live: while
// there are any the link may send large requests and keeps its place.
class TAppServerLinkSessions {
public:
  bool Any() const {
    std::lock_guard guard(FLock);
    return !FUsers.empty();
  }
  // A session of this user is open through the link.
  bool Has(int64_t UserId) const {
    std::lock_guard guard(FLock);
    return std::find(FUsers.begin(), FUsers.end(), UserId) != FUsers.end();
  }
  void Add(int64_t UserId) {
    std::lock_guard guard(FLock);
    FUsers.push_back(UserId);
  }
  void Remove(int64_t UserId) {
    std::lock_guard guard(FLock);
    auto it = std::find(FUsers.begin(), FUsers.end(), UserId);
    if (it != FUsers.end()) FUsers.erase(it);
  }

private:
  mutable std::mutex FLock;
  std::vector<int64_t> FUsers; // one entry per open session
};

// One logged-in session. The identity fields are fixed at log-in; the rest is guarded by the
// sessions' lock.
struct TAppServerSession {
  int32_t Id = 0;
  TGUID GUID{};
  int64_t UserId = 0;
  TGUID UserGUID{};
  std::string Alias;
  std::string UserName;
  bool AllPrivileges = false;
  TrotSecurityPrivileges Privileges; // what the user's roles grant, read at log-in
  int64_t PartnerId = 0;             // an agency user's agency (its own books only); 0 none
  int64_t PersonalCardId = 0;        // a private person's personal card (its own books only); 0 none
  bool Employee = false;             // an active employee of the operator
  bool Internet = false;
  std::string Address; // the peer's address at log-in (empty: a link no front made)
  std::shared_ptr<TAppServerLinkSessions> Link; // counted there while the session lives
  TGUID DatabaseGUID{};
  int32_t Language = 0;
  TrotClientInfo Client;
  double OpenTime = 0; // UTC
  // Guarded by the sessions' lock:
  double LastCall = 0;  // UTC
  int64_t TimeoutMs = 0;
  bool RestrictionSeen = false;    // the last restriction state this session was told
  std::vector<TrotReceivedMessage> Pending;
};

// Adds the notifications a session's answer carries besides those queued for it.
using TAppServerAnswerHandler = std::function<void(TAppServerSession& Session, std::vector<TrotReceivedMessage>& Messages)>;

class TAppServerSessions {
public:
  explicit TAppServerSessions(TAppServer& Server) : FServer(Server) {}

  // A new session with an identifier and GUID from the system's random source. A user who holds
  // MaxPerUser sessions already is refused (as_TooManyUserSessions), and so is an address that
  // holds MaxPerAddress (as_NotEnoughResource); 0 sets no limit.
  TAppServerSessionPtr Create(TAppServerSession Fields, size_t MaxPerUser = 0, size_t MaxPerAddress = 0);
  // The session of a link-data variant, its last-call time stamped; Link receives the unpacked
  // link data. An unknown, expired or unreadable session raises as_SessionNotFound, or gives null
  // when AllowLost is set.
  TAppServerSessionPtr CheckLink(const Variant& LinkVariant, TrotLinkData& Link, bool AllowLost = false);
  // The session named by the link data inside a provider call's OwnerData (or a data request's
  // data); raises as_SessionNotFound without a valid one.
  TAppServerSessionPtr CheckOwnerData(const Variant& OwnerData);
  // The link data to answer with: the request's identity, the notifications waiting for the
  // session (taken), and those every answer of this call carries.
  Variant AnswerLinkData(TAppServerSession& Session, const TrotLinkData& Request, int32_t DispID);
  // Link data that tells its sender that the session is lost.
  Variant LostLinkData(const TrotLinkData& Request);
  // Ends a session (close call, time-out); the end handlers run.
  void Close(int32_t Id);
  // Queues a notification for one session, or for every session when Id is 0.
  void Notify(int32_t Id, const TGUID& Kind, const Variant& Data);
  // Runs when a session ends, whatever ended it (locks are released there).
  void AddEndHandler(std::function<void(const TAppServerSession&)> Handler);
  void AddAnswerHandler(TAppServerAnswerHandler Handler);
  size_t Count();
  // Drops every session whose time-out has passed.
  void Expire();
  // The clock of the time-outs (UTC days); AppServerUtcNow unless set.
  void SetClock(std::function<double()> Now);

private:
  void EndLocked(std::map<int32_t, TAppServerSessionPtr>::iterator It, std::vector<TAppServerSessionPtr>& Ended);
  void RunEndHandlers(const std::vector<TAppServerSessionPtr>& Ended);
  TAppServer& FServer;
  std::mutex FLock;
  std::map<int32_t, TAppServerSessionPtr> FSessions;
  std::vector<std::function<void(const TAppServerSession&)>> FEndHandlers;
  std::vector<TAppServerAnswerHandler> FAnswerHandlers;
  std::function<double()> FNow = AppServerUtcNow;
};

// The session of the provider call being answered on this thread (null outside one): providers
// that answer from the caller's own session read it here.
TAppServerSessionPtr CurrentCallSession();
class TAppServerCallSessionScope {
public:
  explicit TAppServerCallSessionScope(TAppServerSessionPtr Session);
  ~TAppServerCallSessionScope();
  TAppServerCallSessionScope(const TAppServerCallSessionScope&) = delete;
  TAppServerCallSessionScope& operator=(const TAppServerCallSessionScope&) = delete;

private:
  TAppServerSessionPtr FPrevious;
};

// The demo database's identity.
inline constexpr TGUID AppServerDemoDatabaseGUID = {0x95F5EA99, 0x12AB, 0x4F41, {0x96, 0x08, 0x43, 0xF4, 0xDB, 0xA1, 0x44, 0xC8}};

