/*
 * Keeps record and resource locks in memory, as a map from key text to the holds on it, and
 * answers the session calls that take and release them. A call handler turns its arguments into
 * key requests, and the lock table checks limits, looks for conflicts and records holds under one
 * mutex. A hold belongs to a session and a lock GUID together, and that pair is what a release
 * names. A per-session counter runs beside the map and must change with it, since the session
 * limit is checked against the counter.
 */
#include "appserver/AppServerLocks.h"

#include <algorithm>
#include <set>

#include "appserver/AppServerCore.h"
#include "runtime/pulCodePage.h"
#include "connection/rotGuid.h"

// Shared holds coexist; a conflict needs another session and at least one exclusive side. A
// session never blocks itself, even under a different lock GUID. Blocked grows only on conflict,
// with one entry per key listing its blockers. The caller holds FLock.
bool TAppServerLocks::Conflicts(int32_t SessionId, const TRequest& Request, TrotBlockedInfo& Blocked) const {
  auto it = FHolds.find(Request.Key);
  if (it == FHolds.end()) return false;
  TrotBlockedResource resource;
  resource.Resource = Request.Key;
  for (auto& h : it->second)
    if (h.SessionId != SessionId && (h.Exclusive || Request.Exclusive)) resource.Blockers.push_back(h.Info);
  if (resource.Blockers.empty()) return false;
  Blocked.push_back(std::move(resource));
  return true;
}

// Expects FLock held and conflicts already ruled out, as it checks neither.
void TAppServerLocks::Take(const TAppServerSession& Session, const TRequest& Request, const TGUID& LockGUID) {
  auto& holds = FHolds[Request.Key];
  for (auto& h : holds)
    if (h.SessionId == Session.Id && h.LockGUID == LockGUID) {
      // Taking a key again under the same GUID adds no hold and can only strengthen it: shared
      // then exclusive becomes exclusive, exclusive then shared stays exclusive. The lock time
      // remains that of the first take.
      h.Exclusive = h.Exclusive || Request.Exclusive;
      h.Info.Exclusive = h.Exclusive;
      return;
    }
  ++FSessionHolds[Session.Id];
  THold h;
  h.SessionId = Session.Id;
  h.LockGUID = LockGUID;
  h.Exclusive = Request.Exclusive;
  h.Info.Exclusive = Request.Exclusive;
  h.Info.ComputerName = Session.Client.ComputerName;
  h.Info.ComputerLoginName = Session.Client.UserName;
  h.Info.ApplicationName = Session.Client.ApplicationName;
  h.Info.ServerName = "appserver";
  h.Info.UserName = Session.UserName;
  h.Info.LockTime = AppServerUtcNow();
  holds.push_back(std::move(h));
}

namespace {
// A key names a record or a resource: a table and a value, or a short text.
constexpr size_t MaxLockKeyBytes = 1024;
}  // namespace

// Throws before any hold is recorded, so a refused call leaves the table unchanged. A limit of
// zero switches that check off; the key length is checked regardless.
void TAppServerLocks::CheckRoom(int32_t SessionId, const std::vector<TRequest>& Keys, const TGUID& LockGUID) const {
  if (FMaxPerCall && Keys.size() > FMaxPerCall)
    throw Exception("Слишком много ключей блокировки в одном вызове: " + std::to_string(Keys.size()) + ", допустимо не более " +
                    std::to_string(FMaxPerCall));
  for (const TRequest& K : Keys)
    if (K.Key.size() > MaxLockKeyBytes)
      throw Exception("Ключ блокировки длиннее " + std::to_string(MaxLockKeyBytes) + " байт");
  if (!FMaxPerSession) return;
  // Only keys the session does not hold yet under this lock GUID make new holds.
  std::set<std::string> Added;
  for (const TRequest& K : Keys) {
    bool Held = false;
    if (auto It = FHolds.find(K.Key); It != FHolds.end())
      for (const THold& H : It->second) Held = Held || (H.SessionId == SessionId && H.LockGUID == LockGUID);
    // The set counts a key repeated in the call once. With 8 holds, a request for A, A and an
    // already held B adds 1, so the total compared is 9.
    if (!Held) Added.insert(K.Key);
  }
  const auto Now = FSessionHolds.find(SessionId);
  const size_t Holds = Now == FSessionHolds.end() ? 0 : Now->second;
  if (Holds + Added.size() > FMaxPerSession)
    throw Exception("Сеанс держит слишком много блокировок: " + std::to_string(Holds) + " и ещё " + std::to_string(Added.size()) +
                    ", допустимо не более " + std::to_string(FMaxPerSession));
}

void TAppServerLocks::Forget(int32_t SessionId, size_t Released) {
  auto It = FSessionHolds.find(SessionId);
  if (It == FSessionHolds.end()) return;
  // The counter is unsigned, so the subtraction is capped to keep it from wrapping. An entry that
  // reaches zero is removed, which keeps idle sessions out of the map.
  It->second -= std::min(It->second, Released);
  if (It->second == 0) FSessionHolds.erase(It);
}

// All or nothing: one conflicting key means no key is taken. Checking and taking happen under the
// same guard, so no other session can step in between.
bool TAppServerLocks::Lock(const TAppServerSession& Session, const std::vector<TRequest>& Keys, const TGUID& LockGUID,
                           TrotBlockedInfo& Blocked) {
  std::lock_guard guard(FLock);
  CheckRoom(Session.Id, Keys, LockGUID);
  bool free = true;
  // Conflicts stands before the && so that it runs for each key even after one has failed;
  // swapped, Blocked would report just the first conflict.
  for (auto& k : Keys) free = !Conflicts(Session.Id, k, Blocked) && free;
  if (!free) return false;
  for (auto& k : Keys) Take(Session, k, LockGUID);
  return true;
}

// Takes what it can and returns the indexes into Keys that succeeded. The limits still count the
// whole batch, including keys that turn out to be blocked.
std::vector<size_t> TAppServerLocks::LockEach(const TAppServerSession& Session, const std::vector<TRequest>& Keys,
                                              const TGUID& LockGUID, TrotBlockedInfo& Blocked) {
  std::lock_guard guard(FLock);
  CheckRoom(Session.Id, Keys, LockGUID);
  std::vector<size_t> taken;
  for (size_t i = 0; i < Keys.size(); ++i)
    if (!Conflicts(Session.Id, Keys[i], Blocked)) {
      Take(Session, Keys[i], LockGUID);
      taken.push_back(i);
    }
  return taken;
}

void TAppServerLocks::Release(int32_t SessionId, const TGUID& LockGUID) {
  std::lock_guard guard(FLock);
  size_t released = 0;
  for (auto it = FHolds.begin(); it != FHolds.end();) {
    released += std::erase_if(it->second, [&](const THold& h) { return h.SessionId == SessionId && h.LockGUID == LockGUID; });
    // Keys without holds are dropped, and erase supplies the next iterator because the erased one
    // is no longer valid.
    it = it->second.empty() ? FHolds.erase(it) : std::next(it);
  }
  Forget(SessionId, released);
}

void TAppServerLocks::ReleaseSession(int32_t SessionId) {
  std::lock_guard guard(FLock);
  for (auto it = FHolds.begin(); it != FHolds.end();) {
    std::erase_if(it->second, [&](const THold& h) { return h.SessionId == SessionId; });
    it = it->second.empty() ? FHolds.erase(it) : std::next(it);
  }
  // All holds of the session are gone whatever their GUID, so the counter is dropped whole instead
  // of being reduced.
  FSessionHolds.erase(SessionId);
}

size_t TAppServerLocks::SessionCount(int32_t SessionId) {
  std::lock_guard guard(FLock);
  auto It = FSessionHolds.find(SessionId);
  return It == FSessionHolds.end() ? 0 : It->second;
}

size_t TAppServerLocks::Count() {
  std::lock_guard guard(FLock);
  size_t n = 0;
  for (auto& [key, holds] : FHolds) n += holds.size();
  return n;
}

namespace {

using K = TAppServerCallKind;

// The lock GUID of a call (by reference): a null one is replaced by a new GUID, which goes back.
TGUID LockGUID(Variant& Arg) {
  TGUID g{};
  if (!Arg.IsNull() && !Arg.IsEmpty() && !rotVariantToGuid(Arg, g)) throw Exception("Неверное значение параметра");
  if (g == GUID_NULL) g = rotNewGuid();
  // Written back even when the caller supplied a GUID, so the argument afterwards holds the one
  // the locks are taken under.
  Arg = rotGuidToVariant(g);
  return g;
}

// A single value counts as a list of one, and null or empty as an empty list. Arrays of more than
// one dimension are refused.
std::vector<Variant> Elements(const Variant& List) {
  std::vector<Variant> out;
  if (!VarIsArray(List)) {
    if (!List.IsNull() && !List.IsEmpty()) out.push_back(List);
    return out;
  }
  if (VarArrayDimCount(List) != 1) throw Exception("Неверное значение параметра");
  for (int32_t i = VarArrayLowBound(List, 1); i <= VarArrayHighBound(List, 1); ++i) out.push_back(VarArrayGet(List, {i}));
  return out;
}

// One mutex serves both registries below. They are function-local statics, so they exist at first
// use whatever the order of static initialization.
std::mutex& LockKindsGuard() {
  static std::mutex m;
  return m;
}
std::map<std::string, TAppServerLockKind>& LockKinds() {
  static std::map<std::string, TAppServerLockKind> kinds;
  return kinds;
}

std::map<std::string, TAppServerLockKeysProvider>& LockKeysProviders() {
  static std::map<std::string, TAppServerLockKeysProvider> providers;
  return providers;
}

// Folds ASCII letters only and leaves other bytes alone. Registration and lookup both pass through
// it, which makes names case-insensitive.
std::string UpperKind(std::string S) {
  for (char& c : S)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return S;
}

// 311: text (or lock kind), record key, exclusive, lock GUID (in and out), blocked info (out).
Variant LockRecords(TAppServerCall& C) {
  TGUID g = LockGUID(C.Args[4]);
  const bool exclusive = C.Args[3].AsBoolean();
  std::vector<TAppServerLocks::TRequest> keys = {{VarToStr(C.Args[2]), exclusive}};
  TAppServerLockKind expand;
  {
    // The expander is copied under the guard and called after it is released, so a slow one does
    // not hold up other lookups and one that registers a kind does not deadlock.
    std::lock_guard guard(LockKindsGuard());
    auto it = LockKinds().find(UpperKind(VarToStr(C.Args[1])));
    if (it != LockKinds().end()) expand = it->second;
  }
  // The record's own key stays first; the expanded keys share its exclusive flag and are locked
  // with it or not at all.
  if (expand)
    for (auto& k : expand(C.Server, keys[0].Key)) keys.push_back({k, exclusive});
  TrotBlockedInfo blocked;
  bool ok = C.Server.Locks().Lock(*C.Session, keys, g, blocked);
  C.Args[5] = WriteBlockedInfo(blocked);
  return Variant(ok);
}

// 320: text, resources [[key, exclusive, text], ...], exclusive, lock GUID, blocked info (out).
Variant LockResources(TAppServerCall& C) {
  TGUID g = LockGUID(C.Args[4]);
  bool all = C.Args[3].AsBoolean();
  std::vector<TAppServerLocks::TRequest> keys;
  for (auto& item : Elements(C.Args[2])) {
    auto parts = Elements(item);
    if (parts.empty()) throw Exception("Неверное значение параметра");
    // The call's flag makes all resources exclusive; otherwise each decides, and one without a
    // second element is shared. With the flag off, [["A", true], ["B"]] locks A exclusively and B
    // shared.
    keys.push_back({VarToStr(parts[0]), all || (parts.size() > 1 && parts[1].AsBoolean())});
  }
  TrotBlockedInfo blocked;
  bool ok = C.Server.Locks().Lock(*C.Session, keys, g, blocked);
  C.Args[5] = WriteBlockedInfo(blocked);
  return Variant(ok);
}

// 338: lock-keys provider, table, keys, two flags, operation GUID, lockable keys (out), blocked
// info (out); the answer is the number of keys taken.
Variant LockKeys(TAppServerCall& C) {
  TGUID g = LockGUID(C.Args[6]);
  std::string table = VarToStr(C.Args[2]);
  auto values = Elements(C.Args[3]);
  TAppServerLockKeysProvider provider;
  {
    std::lock_guard guard(LockKindsGuard());
    auto it = LockKeysProviders().find(UpperKind(VarToStr(C.Args[1])));
    if (it != LockKeysProviders().end()) provider = it->second;
  }
  std::vector<TAppServerLocks::TRequest> keys;
  // Builds one key per value in the same order, because the indexes from LockEach are used on
  // values below. If the second of 5, 6, 7 is blocked, taken is {0, 2}, the lockable keys are [5,
  // 7] and the answer is 2.
  for (auto& v : values)
    keys.push_back({provider ? provider(C.Server, C.Session.get(), table, v) : FormatNamedValueKey(table, v), true});
  TrotBlockedInfo blocked;
  auto taken = C.Server.Locks().LockEach(*C.Session, keys, g, blocked);
  std::vector<Variant> lockable;
  for (size_t i : taken) lockable.push_back(values[i]);
  C.Args[7] = taken.empty() ? Variant::Null() : VarArrayOf(lockable);
  C.Args[8] = WriteBlockedInfo(blocked);
  return Variant(static_cast<int>(taken.size()));
}

Variant ReleaseLocks(TAppServerCall& C) {
  TGUID g{};
  // Unlike the locking calls, a release never makes up a GUID; a value that does not convert is an
  // error.
  if (!rotVariantToGuid(C.Args[1], g)) throw Exception("Неверное значение параметра");
  C.Server.Locks().Release(C.Session->Id, g);
  return Variant();
}

} // namespace

// Registering a name again replaces its earlier expander.
void RegisterLockKind(const std::string& Name, TAppServerLockKind Expand) {
  std::lock_guard guard(LockKindsGuard());
  LockKinds()[UpperKind(Name)] = std::move(Expand);
}

void RegisterLockKeysProvider(const std::string& Name, TAppServerLockKeysProvider Provider) {
  std::lock_guard guard(LockKindsGuard());
  LockKeysProviders()[UpperKind(Name)] = std::move(Provider);
}

void RegisterLockCalls(TAppServerCalls& Calls) {
  Calls.Register(protSession::LockRecords, LockRecords);
  Calls.Register(protSession::LockResources, LockResources);
  Calls.Register(protSession::LockKeys, LockKeys);
  Calls.Register(protSession::ReleaseLocks, ReleaseLocks);
}
