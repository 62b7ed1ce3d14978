// The ping thread of the session: a call every PingInterval keeps the session alive on the
// server; the link data that comes back is processed on the main thread.
#include <algorithm>

#include "session/garDsnapSessionData.h"
#include "runtime/pulMainThread.h"
#include "protocol/protSession.h"
#include "connection/rotProtocolCall.h"

TgarPingThread::TgarPingThread(TgarDsnapSessionData& Session)
    : FLink(std::make_shared<TLink>()), FInterval(static_cast<uint32_t>(std::max(1, Session.PingInterval))),
      FRetryInterval(static_cast<uint32_t>(std::max(1, Session.PingRetryInterval))) {
  FLink->Session = &Session;
}

TgarPingThread::~TgarPingThread() {
  Detach();
  StopAndWait();
}

void TgarPingThread::Detach() {
  std::lock_guard guard(FLink->Lock);
  FLink->Session = nullptr;
}

// On the main thread, where Detach also runs: the session cannot go between the read and the call.
TgarDsnapSessionData* TgarPingThread::AttachedSession(TLink& Link) {
  std::lock_guard guard(Link.Lock);
  return Link.Session;
}

void TgarPingThread::Execute() {
  uint32_t wait = FInterval;
  uint32_t failures = 0;
  auto link = FLink;
  while (!Terminated()) {
    if (TerminateEvent().WaitFor(wait)) break;
    try {
      Variant linkData;
      std::shared_ptr<IrotDispatch> server;
      {
        std::lock_guard guard(link->Lock);
        if (!link->Session) break;
        link->Session->ThreadCall(linkData, server);
      }
      std::vector<Variant> args = {linkData};
      rotInvoke(*server, protSession::Ping, args);
      // Processed on the main thread; dropped when the session let go of the thread meanwhile.
      Queue([link, answer = args[0]] {
        if (auto* s = AttachedSession(*link)) s->PingAnswered(answer);
      });
      wait = FInterval;
      failures = 0;
    } catch (...) {
      if (Terminated()) break;
      Queue([link, error = std::current_exception()] {
        if (auto* s = AttachedSession(*link)) s->PingFailed(error);
      });
      // Tried again soon, then less and less often, never less often than the period.
      wait = std::min<uint64_t>(static_cast<uint64_t>(FRetryInterval) << std::min<uint32_t>(failures, 20), FInterval);
      ++failures;
    }
  }
}
