// The stand-in application server: its database, its providers and the server objects that
// answer the client's dispatch calls.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerLocks.h"
#include "appserver/AppServerLogin.h"
#include "appserver/AppServerNet.h"
#include "appserver/AppServerSession.h"
#include "connection/rotGuid.h"
#include "connection/rotRemoteDispatch.h"

struct TAppServerOptions {
  std::string DatabaseFile;
  double Weight = 1;            // answered to the connect request
  std::string ConnectionInfo;   // XML of the alternatives the server proposes; empty: none
  TrotVersion Version{3, 0, 60, 1};
  // The demo user "admin" gets this password when the database is created.
  std::string AdminPassword = "admin";
  // A session that makes no call for this long is lost (the client's own time-out, when shorter,
  // is used instead).
  int64_t SessionTimeoutMs = 900000;
  // How far the creation time of a log-in document may be from the server's clock.
  int64_t ClockToleranceMs = 300000;
  std::string ServerName = "appserver";
  std::string DatabaseName = "Демонстрационная база";
  // The connection-context document answered to call 304; empty: none.
  std::string ConnectionContext;
  // Sessions opened and closed are told on standard error (end-to-end tests read it).
  bool TraceSessions = false;
  // Update packages, a folder per program's internal name; empty: no updates are offered.
  std::string UpdateFolder;
  // Sessions one user, and one peer address, may hold at once (0: no limit).
  size_t MaxSessionsPerUser = 32;
  size_t MaxSessionsPerAddress = 256;
  // The least number of characters of a new password (call 310); a password is never empty.
  size_t MinPasswordLength = 6;
  // The most offers one hotel offer search answers; a wider search stops there and says so.
  size_t MaxOffersPerSearch = 3000;
  // Lock keys one session may hold at once, and ask for in one call (a group of books locks a few
  // hundred; each key costs the server its text and its holder's description).
  size_t MaxLockKeysPerSession = 20000;
  size_t MaxLockKeysPerCall = 5000;
};

// The key under which a client's save of a document sends the document's parameters, and gets the
// saved document back (ApplyUpdates).
inline const std::string AppServerApplyAnswerKey = "{49E93763-76D1-4F9B-916A-443A35B1408F}";

class TAppServer {
public:
  explicit TAppServer(TAppServerOptions Options);
  ~TAppServer();
  const TAppServerOptions& Options() const { return FOptions; }
  TAppServerDatabase& Database() { return *FDatabase; }
  const TAppServerCatalog& Catalog() const { return FCatalog; }
  TAppServerSessions& Sessions() { return *FSessions; }
  TAppServerLogins& Logins() { return *FLogins; }
  TAppServerLocks& Locks() { return *FLocks; }
  const TAppServerCalls& Calls() const { return FCalls; }
  // The calls of a domain's module; nullptr for a domain without calls.
  const TAppServerCalls* ModuleCalls(const TAppServerDomain* Domain) const;

  // The root object of a new link; Internet: the link came through the web front.
  std::shared_ptr<IrotDispatch> NewRoot(bool Internet = false, const std::string& Address = {});
  // A block of a link (all fronts go through here).
  std::optional<TpulDataBlock> HandleBlock(const TpulDataBlock& Request, TAppServerLink& Link);
  static std::unique_ptr<TAppServerLink> NewLink();
  // A link of the web front: its sessions count as Internet sessions.
  static std::unique_ptr<TAppServerLink> NewWebLink();

  // Raised by every save; the local databases of the clients compare it with what they cached.
  int64_t DataVersion();
  // Provider work, shared by the root and the module objects. Session: the caller's (checked by
  // the caller); a provider for administrators refuses any other, and without one.
  Variant GetRecords(const std::string& Provider, int32_t Count, int32_t& RecsOut, int32_t Options, Variant& Params,
                     const TAppServerSession* Session = nullptr);
  // A save that asks for its document back (AppServerApplyAnswerKey in the OwnerData, with the
  // document's packed parameters) and made a new document gets there [Null, the document's packet
  // as read now, its key]; any other save gets nothing there.
  Variant ApplyUpdates(const std::string& Provider, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                       Variant& OwnerData, const TAppServerSession* Session = nullptr);
  Variant DataRequest(const std::string& Provider, const Variant& Data, const TAppServerSession* Session = nullptr);
  Variant GetParams(const std::string& Provider, const TAppServerSession* Session = nullptr);
  Variant RowRequest(const std::string& Provider, const Variant& Row, int32_t RequestType,
                     const TAppServerSession* Session = nullptr);
  void ExecuteProvider(const std::string& Provider, const std::string& CommandText, Variant& Params,
                       const TAppServerSession* Session = nullptr);

private:
  Variant ApplyDelta(const std::string& Provider, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                     Variant& OwnerData, const TAppServerSession* Session);
  void AnswerNewDocument(const std::string& Provider, const Variant& Asked, const Variant& Result, Variant& OwnerData,
                         const TAppServerSession* Session);
  const TAppServerProvider& Provider(const std::string& Name) const;
  // The provider Session may use: an administrators' one only with all privileges, or for reading
  // by a logged-in session when it has a reduced query for other users.
  const TAppServerProvider& Provider(const std::string& Name, const TAppServerSession* Session, bool Reading = false) const;
  void CreateDatabase();
  // An agency user's read of a book that is not its agency's raises as_AccessDenied.
  void CheckOwnBook(const TAppServerSession* Session, const TAppServerProvider& P, const std::vector<TAppServerParam>& Params);

  TAppServerOptions FOptions;
  std::unique_ptr<TAppServerDatabase> FDatabase;
  TAppServerCatalog FCatalog;
  std::unique_ptr<TAppServerSessions> FSessions;
  std::unique_ptr<TAppServerLogins> FLogins;
  std::unique_ptr<TAppServerLocks> FLocks;
  TAppServerCalls FCalls;
  std::map<const TAppServerDomain*, TAppServerCalls> FModuleCalls;
  TAppServerRunSlots FRunSlots;
};

// The session calls' own tables (profiles, the transaction-log switch).
void CreateSessionTables(TAppServerDatabase& Db);
// The fixed GUID of the profile every user shares.
inline constexpr TGUID AppServerSharedProfileGUID = {0x0E4FCF5D, 0xAFBB, 0x4785, {0xA4, 0x8B, 0x20, 0xCD, 0xBB, 0x90, 0xAA, 0x74}};
