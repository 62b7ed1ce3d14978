// The network fronts of the stand-in application server: TCP socket and HTTP, each serving every
// connection on its own thread and answering one block per request, within limits that keep one
// peer from holding the server: a short deadline for a new connection's first bytes, one deadline
// for a whole block, bodies that grow only as their bytes arrive, a small body limit before a
// session is opened, and idle connections without a session given up for new ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "connection/pulDataBlock.h"

// Per-link state that the block handler keeps (objects created for this link, ...). A socket
// link lives as long as its connection; a web link is named by a token its client sends with
// every request and lives until it is idle too long or finished.
class TAppServerLink {
public:
  virtual ~TAppServerLink() = default;
  // A session was opened through this link: its requests may be large, and its connection is not
  // given up to make room for others.
  virtual bool HasSession() const { return false; }
  // Nothing more can come of this link (the sessions opened through it have ended).
  virtual bool Finished() const { return false; }
  // The peer's numeric address as the front accepted it (empty for links no front made); set once,
  // before the link's first request.
  std::string Address;
};

// Answers one request block; nothing for a block that needs no answer. Exceptions become an
// error block.
using TAppServerBlockHandler = std::function<std::optional<TpulDataBlock>(const TpulDataBlock&, TAppServerLink&)>;
using TAppServerLinkFactory = std::function<std::unique_ptr<TAppServerLink>()>;

// What one HTTP request's head says (see ParseHttpRequestHead).
struct TAppServerHttpHead {
  int Status = 0;           // 0: a request to serve; else the status to refuse it with
  std::string Reason;       // the refusal's text
  size_t ContentLength = 0;
  bool Close = false;       // the client asks to close the connection after the answer
  std::string LinkToken;    // the web link the request belongs to (pulWebLinkHeader); empty: none
};
// Parses the head of a request (up to, not including, the empty line): a POST with one
// Content-Length and no transfer coding; anything else gets its refusal status.
TAppServerHttpHead ParseHttpRequestHead(const std::string& Head);

class TAppServerFront {
public:
  enum class TKind { Socket, Http };
  TAppServerFront(TKind Kind, TAppServerBlockHandler Handler, TAppServerLinkFactory Links);
  ~TAppServerFront();
  // Listens on Address:Port (port 0 picks a free one); loopback unless told otherwise.
  void Start(const std::string& Address, int Port);
  void Stop();
  int Port() const { return FPort; }

  // Limits (set before Start). Connections served at once: a new one takes the place of the
  // longest idle connection without a session, else waits for a free place.
  int MaxConnections = 256;
  // Connections from one address at once (0: no limit of its own): beyond it the address's own
  // longest idle connection without a session makes room, else the new one is refused.
  int MaxConnectionsPerAddress = 64;
  // A request without a session that has been arriving for longer than this may be ended to make
  // room for a new connection when every place is taken (a peer that trickles its bytes holds no
  // place against clients that speak).
  int SlowRequestMs = 2000;
  // A new connection must send its first byte within this time.
  int FirstByteTimeoutMs = 10000;
  // A begun block (an HTTP request: head and body) must be complete within this time.
  int BlockTimeoutMs = 30000;
  // Silence allowed between blocks of a socket connection (the client's ping comes every 5 min).
  int IdleTimeoutMs = 20 * 60000;
  // Silence allowed between the requests of an HTTP connection.
  int HttpIdleTimeoutMs = 60000;
  // Request bodies before a session is opened through the link (the log-in needs a few KiB).
  size_t MaxBodyWithoutSession = 256 * 1024;
  size_t MaxBody = pulMaxBlockBody;
  size_t MaxHttpHead = 16384;
  // Web links kept at once, and how long an unused one is kept.
  size_t MaxHttpLinks = 4096;
  int HttpLinkIdleMs = 30 * 60000;

  // Serves one accepted connection until it ends (the accept loop's workers; fuzzing and tests
  // feed it a socket pair).
  void ServeConnection(int Socket);
  size_t ConnectionCount();
  size_t HttpLinkCount();
  // Connections whose request has begun and is not yet read whole (tests wait for them).
  size_t ReceivingCount();

private:
  struct TConnection {
    int Socket = -1;
    std::string Address;
    std::atomic<int64_t> IdleSince{0};     // steady-clock ms since it waits between blocks; -1: busy
    std::atomic<uint64_t> IdleOrder{0};     // when it began to wait, as a sequence number (clock readings tie)
    std::atomic<int64_t> RequestSince{-1}; // steady-clock ms since its current request began; -1: none
    std::atomic<bool> HasSession{false};
  };
  enum class TRoom { Free, Wait, Refuse };
  struct THttpLink {
    std::shared_ptr<TAppServerLink> Link;
    std::atomic<int64_t> LastUsed{0};   // for the idle limit
    std::atomic<uint64_t> LastUse{0};   // the order of uses: the least recently used goes first
  };
  uint64_t NextUse() { return ++FUseSequence; }
  std::atomic<uint64_t> FUseSequence{0};

  void AcceptLoop();
  TRoom MakeRoom(const std::string& Address); // under FLock
  void ServeSocket(TConnection& Connection);
  void ServeHttp(TConnection& Connection);
  TpulDataBlock Answer(TpulDataBlock Request, TAppServerLink& Link, bool& Reply);
  std::shared_ptr<THttpLink> FindHttpLink(const std::string& Token);
  std::string NewHttpLink(std::shared_ptr<THttpLink>& Link, const std::string& Address, std::string& Refusal);
  void RefuseConnection(int Socket);

  TKind FKind;
  TAppServerBlockHandler FHandler;
  TAppServerLinkFactory FLinks;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::thread FAcceptThread;
  std::mutex FLock;
  std::condition_variable FSlotFree;
  std::list<std::thread> FWorkers;
  std::vector<std::list<std::thread>::iterator> FDone; // ended workers, joined by the accept loop
  void JoinDone();
  std::list<std::shared_ptr<TConnection>> FConnections;
  std::mutex FHttpLinksLock;
  std::map<std::string, std::shared_ptr<THttpLink>> FHttpLinks;
};
