/*
 * Keeps the open sessions in a map by identifier, with one mutex over the map, the handler lists,
 * the clock and each session's changing fields. A call comes in through CheckLink or
 * CheckOwnerData, which find the session and stamp its last call, and goes out through
 * AnswerLinkData, which takes the waiting notifications along. Sessions leave by Close or by
 * time-out, both through EndLocked under the lock and then RunEndHandlers after its release. That
 * split must stay: the mutex is not recursive, and handlers may call back into the sessions.
 */
#include "appserver/AppServerSession.h"


#include "appserver/AppServerCore.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"

double AppServerUtcNow() { return NowUTC(); }

namespace {

constexpr double MsPerDay = 86400000.0;

[[noreturn]] void SessionNotFound() { throw Exception("as_SessionNotFound"); }

// Clock values are days, so the idle time is scaled to milliseconds. With TimeoutMs 60000, an idle
// 0.0005 day is 43200 ms and the session lives; 0.001 day is 86400 ms and it has expired. A
// TimeoutMs of 0 or less never expires.
bool Expired(const TAppServerSession& S, double Now) {
  return S.TimeoutMs > 0 && (Now - S.LastCall) * MsPerDay > static_cast<double>(S.TimeoutMs);
}

TrotReceivedMessage Message(const TGUID& Kind, const Variant& Data) {
  TrotReceivedMessage m;
  m.MessageGUID = rotNewGuid();
  m.KindGUID = Kind;
  m.Data = Data;
  return m;
}

} // namespace

TAppServerSessionPtr TAppServerSessions::Create(TAppServerSession Fields, size_t MaxPerUser, size_t MaxPerAddress) {
  // Must run before the lock is taken below, as Expire locks the same mutex.
  Expire(); // sessions that timed out hold no place
  auto s = std::make_shared<TAppServerSession>(std::move(Fields));
  s->GUID = rotNewGuid();
  s->OpenTime = AppServerUtcNow();
  std::lock_guard guard(FLock);
  size_t user = 0, address = 0;
  for (auto& [id, other] : FSessions) {
    // Each comparison adds 0 or 1. An empty address is not counted, so sessions without one never
    // reach the address limit.
    user += other->UserId == s->UserId;
    address += !s->Address.empty() && other->Address == s->Address;
  }
  if (MaxPerUser && user >= MaxPerUser) throw Exception("as_TooManyUserSessions");
  if (MaxPerAddress && address >= MaxPerAddress) throw Exception("as_NotEnoughResource");
  s->LastCall = FNow();
  // Identifiers a peer cannot guess: random, positive, unique among the open sessions.
  do {
    uint32_t r = 0;
    SystemRandomBytes(&r, sizeof r);
    // The mask clears the sign bit. Zero is drawn again because Notify takes 0 to mean every
    // session.
    s->Id = static_cast<int32_t>(r & 0x7FFFFFFF);
  } while (s->Id == 0 || FSessions.count(s->Id));
  FSessions[s->Id] = s;
  // Counted only after both limits have passed; EndLocked takes this entry back.
  if (s->Link) s->Link->Add(s->UserId);
  return s;
}

// The caller holds FLock. The pointer goes into Ended before the erase, so the session outlives
// its map entry until the end handlers have seen it. It is invalid afterwards.
void TAppServerSessions::EndLocked(std::map<int32_t, TAppServerSessionPtr>::iterator It,
                                   std::vector<TAppServerSessionPtr>& Ended) {
  if (It->second->Link) It->second->Link->Remove(It->second->UserId);
  Ended.push_back(It->second);
  FSessions.erase(It);
}

void TAppServerSessions::RunEndHandlers(const std::vector<TAppServerSessionPtr>& Ended) {
  if (Ended.empty()) return;
  std::vector<std::function<void(const TAppServerSession&)>> handlers;
  {
    std::lock_guard guard(FLock);
    // A copy, so that the handlers run without the lock.
    handlers = FEndHandlers;
  }
  for (auto& s : Ended)
    for (auto& h : handlers) h(*s);
}

TAppServerSessionPtr TAppServerSessions::CheckLink(const Variant& LinkVariant, TrotLinkData& Link, bool AllowLost) {
  try {
    ReadLinkData(LinkVariant, Link);
  } catch (const ErotInterchangeError&) {
    SessionNotFound();
  }
  std::vector<TAppServerSessionPtr> ended;
  TAppServerSessionPtr found;
  {
    std::lock_guard guard(FLock);
    double now = FNow();
    auto it = FSessions.find(Link.SessionId);
    // The GUID must match as well as the number, so link data of an ended session cannot reach a
    // later one that drew the same number.
    if (it != FSessions.end() && it->second->GUID == Link.SessionGUID) {
      // Tested before the stamp: a late call ends the session here instead of reviving it.
      if (Expired(*it->second, now)) EndLocked(it, ended);
      else {
        found = it->second;
        found->LastCall = now;
      }
    }
  }
  // Runs before the raise below, so that an expired session's end handlers are not skipped.
  RunEndHandlers(ended);
  if (!found && !AllowLost) SessionNotFound();
  return found;
}

namespace {
thread_local TAppServerSessionPtr CallSession;
}

TAppServerSessionPtr CurrentCallSession() { return CallSession; }

// The outer session is kept in FPrevious and put back by the destructor, so scopes may nest on one
// thread but must end in reverse order.
TAppServerCallSessionScope::TAppServerCallSessionScope(TAppServerSessionPtr Session) : FPrevious(std::move(CallSession)) {
  CallSession = std::move(Session);
}

TAppServerCallSessionScope::~TAppServerCallSessionScope() { CallSession = std::move(FPrevious); }

TAppServerSessionPtr TAppServerSessions::CheckOwnerData(const Variant& OwnerData) {
  Variant link;
  try {
    link = GetNamedValue(OwnerData, AppServerLinkDataKey);
  } catch (const std::exception&) {
    SessionNotFound();
  }
  if (!VarIsArray(link)) SessionNotFound();
  TrotLinkData data;
  return CheckLink(link, data);
}

Variant TAppServerSessions::AnswerLinkData(TAppServerSession& Session, const TrotLinkData& Request, int32_t DispID) {
  TrotLinkData answer;
  answer.SessionId = Request.SessionId;
  answer.SessionGUID = Request.SessionGUID;
  answer.RequestGUID = Request.RequestGUID;
  {
    std::lock_guard guard(FLock);
    // The swap empties the queue under the lock, so a notification queued meanwhile goes into this
    // answer or a later one, never both.
    answer.Messages.swap(Session.Pending);
  }
  std::vector<TAppServerAnswerHandler> handlers;
  {
    std::lock_guard guard(FLock);
    handlers = FAnswerHandlers;
  }
  for (auto& h : handlers) h(Session, answer.Messages);
  if (DispID == DISPID_Ping) answer.Messages.push_back(Message(NotifyServerTime, Variant(TDateTime(AppServerUtcNow()))));
  return WriteLinkData(answer);
}

Variant TAppServerSessions::LostLinkData(const TrotLinkData& Request) {
  TrotLinkData answer;
  answer.SessionId = Request.SessionId;
  answer.SessionGUID = Request.SessionGUID;
  answer.RequestGUID = Request.RequestGUID;
  // Needs no session: the sender's own identifiers are echoed with the one notification.
  answer.Messages.push_back(Message(NotifySessionLost, Variant::Null()));
  return WriteLinkData(answer);
}

void TAppServerSessions::Close(int32_t Id) {
  std::vector<TAppServerSessionPtr> ended;
  {
    std::lock_guard guard(FLock);
    auto it = FSessions.find(Id);
    if (it != FSessions.end()) EndLocked(it, ended);
  }
  RunEndHandlers(ended);
}

void TAppServerSessions::Expire() {
  std::vector<TAppServerSessionPtr> ended;
  {
    std::lock_guard guard(FLock);
    double now = FNow();
    for (auto it = FSessions.begin(); it != FSessions.end();) {
      // Taken first, because EndLocked erases the current entry; a map keeps its other iterators
      // valid.
      auto next = std::next(it);
      if (Expired(*it->second, now)) EndLocked(it, ended);
      it = next;
    }
  }
  RunEndHandlers(ended);
}

void TAppServerSessions::SetClock(std::function<double()> Now) {
  std::lock_guard guard(FLock);
  FNow = Now ? std::move(Now) : std::function<double()>(AppServerUtcNow);
}

void TAppServerSessions::Notify(int32_t Id, const TGUID& Kind, const Variant& Data) {
  std::lock_guard guard(FLock);
  for (auto& [id, s] : FSessions)
    if (Id == 0 || id == Id) s->Pending.push_back(Message(Kind, Data));
}

void TAppServerSessions::AddEndHandler(std::function<void(const TAppServerSession&)> Handler) {
  std::lock_guard guard(FLock);
  FEndHandlers.push_back(std::move(Handler));
}

void TAppServerSessions::AddAnswerHandler(TAppServerAnswerHandler Handler) {
  std::lock_guard guard(FLock);
  FAnswerHandlers.push_back(std::move(Handler));
}

size_t TAppServerSessions::Count() {
  Expire();
  std::lock_guard guard(FLock);
  return FSessions.size();
}
