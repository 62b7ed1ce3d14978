// Network locks of the stand-in: records, resources and keys that a session holds under a lock
// GUID, shared or exclusive, released by the session, or when it ends.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "appserver/AppServerSession.h"
#include "connection/rotInterchange.h"

class TAppServerLocks {
public:
  // Keys one session may hold at once, and ask for in one call (0: no limit): a session that held
  // any number kept the server's memory for as long as it lived.
  explicit TAppServerLocks(size_t MaxPerSession = 0, size_t MaxPerCall = 0)
      : FMaxPerSession(MaxPerSession), FMaxPerCall(MaxPerCall) {}
  struct TRequest {
    std::string Key;
    bool Exclusive = false;
  };
  // Takes every key for the session under Lock, or none (a request beyond the session's or the
  // call's limit raises, taking nothing): the keys that others hold in a way that
  // conflicts (an exclusive lock against any other, any lock against an exclusive request) are
  // described in Blocked and the result is false. A key the session holds already is taken again.
  bool Lock(const TAppServerSession& Session, const std::vector<TRequest>& Keys, const TGUID& LockGUID,
            TrotBlockedInfo& Blocked);
  // Takes each key that no other session blocks, one by one; returns the keys taken (beyond the
  // limits: raises, taking nothing).
  std::vector<size_t> LockEach(const TAppServerSession& Session, const std::vector<TRequest>& Keys, const TGUID& LockGUID,
                               TrotBlockedInfo& Blocked);
  void Release(int32_t SessionId, const TGUID& LockGUID);
  void ReleaseSession(int32_t SessionId);
  size_t Count();
  // The keys the session holds.
  size_t SessionCount(int32_t SessionId);

private:
  struct THold {
    int32_t SessionId = 0;
    TGUID LockGUID{};
    bool Exclusive = false;
    TrotBlockerInfo Info;
  };
  bool Conflicts(int32_t SessionId, const TRequest& Request, TrotBlockedInfo& Blocked) const;
  void Take(const TAppServerSession& Session, const TRequest& Request, const TGUID& LockGUID);
  // Raises when taking Keys would pass a limit (under FLock).
  void CheckRoom(int32_t SessionId, const std::vector<TRequest>& Keys, const TGUID& LockGUID) const;
  void Forget(int32_t SessionId, size_t Released);
  size_t FMaxPerSession, FMaxPerCall;
  std::mutex FLock;
  std::map<std::string, std::vector<THold>> FHolds;
  std::map<int32_t, size_t> FSessionHolds;  // holds per session
};

// A named kind of record lock (the text of call 311, any case): the further keys that a lock of
// Key takes with it, all in the same way. Other texts only describe the lock.
class TAppServer;
using TAppServerLockKind = std::function<std::vector<std::string>(TAppServer& Server, const std::string& Key)>;
void RegisterLockKind(const std::string& Name, TAppServerLockKind Expand);

// A lock-key provider of call 338 (by its name, any case): the key of one value of the call's
// table; it raises when the session may not change what the value names. Without a provider of
// the call's name, a value's key is the table's name and the value.
using TAppServerLockKeysProvider = std::function<std::string(TAppServer& Server, const TAppServerSession* Session,
                                                             const std::string& Table, const Variant& Value)>;
void RegisterLockKeysProvider(const std::string& Name, TAppServerLockKeysProvider Provider);

// Calls 311, 312, 320 and 338.
void RegisterLockCalls(TAppServerCalls& Calls);
