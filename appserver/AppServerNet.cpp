/*
 * Accepts TCP connections and carries data blocks between clients and a handler, either straight
 * over the socket or inside HTTP POST requests. One thread accepts, and each accepted connection
 * gets a worker that reads a request, passes it to Answer and writes the result. A socket
 * connection owns its link for its whole life, while HTTP links sit in a shared map and are found
 * by token, so they outlive the connection that made them. FLock guards the connection and worker
 * lists, FHttpLinksLock the map of links. The idle and request times that workers set on their
 * connection let MakeRoom choose which one to drop when places run out.
 */
#include "appserver/AppServerNet.h"
#include "runtime/pulStrUtils.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connection/pulBlockTransport.h"
#include "connection/rotDataInterceptor.h"

namespace {

using TClock = std::chrono::steady_clock;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count();
}

TpulDataBlock ErrorBlock(const std::string& Message) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Error;
  b.Body.assign(Message.begin(), Message.end());
  return b;
}

// One send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into a false result instead of a SIGPIPE that would end the process.
bool SendAll(int s, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  while (size) {
    ssize_t n = send(s, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Waits for bytes until Deadline (steady ms); false when it passed or the socket failed.
bool WaitForBytes(int Socket, int64_t Deadline) {
  for (;;) {
    // The time left is worked out anew on each pass, so signals and the 60-second slices of poll
    // don't extend the deadline. The slices also keep the value within an int.
    int64_t left = Deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{Socket, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 60000)));
    // A hang-up or socket error also counts as ready here; the read that follows finds it.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Appends what arrives before Deadline; false when the peer closed, failed or was too slow.
bool ReceiveMore(int Socket, std::string& Buffer, int64_t Deadline) {
  if (!WaitForBytes(Socket, Deadline)) return false;
  char chunk[16384];
  for (;;) {
    // One successful read is enough, however short: callers loop until they have what they need.
    ssize_t n = recv(Socket, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    Buffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// 128 bits from the system's random source, as 32 lower-case hexadecimal digits.
std::string NewToken() {
  uint8_t bytes[16];
  size_t done = 0;
  while (done < sizeof bytes) {
    ssize_t n = getrandom(bytes + done, sizeof bytes - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(std::string("Нет случайных чисел: ") + std::strerror(errno));
    // getrandom may give fewer bytes than asked, so the rest is requested until all 16 are there.
    done += static_cast<size_t>(n);
  }
  static const char digits[] = "0123456789abcdef";
  std::string t;
  for (uint8_t b : bytes) {
    t += digits[b >> 4];
    t += digits[b & 15];
  }
  return t;
}

// A head with a non-zero Status is a refusal: ServeHttp answers with that status and Reason, then
// ends the connection.
TAppServerHttpHead Refuse(int Status, const char* Reason) {
  TAppServerHttpHead h;
  h.Status = Status;
  h.Reason = Reason;
  h.Close = true;
  return h;
}

const char* StatusText(int Status) {
  switch (Status) {
  case 200: return "OK";
  case 400: return "Bad Request";
  case 405: return "Method Not Allowed";
  case 408: return "Request Timeout";
  case 411: return "Length Required";
  case 413: return "Payload Too Large";
  case 431: return "Request Header Fields Too Large";
  case 503: return "Service Unavailable";
  default: return "Error";
  }
}

// The peer's numeric address (an IPv4 address mapped into IPv6 as IPv4); empty when unknown.
std::string PeerAddress(const sockaddr_storage& Peer) {
  // The buffer starts zeroed, so an unknown family yields an empty string, which MakeRoom exempts
  // from the limit per address.
  char text[INET6_ADDRSTRLEN] = {};
  if (Peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(Peer).sin_addr, text, sizeof text);
  } else if (Peer.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(Peer).sin6_addr;
    // The IPv4 part is the last 4 of the 16 bytes. Writing it as plain IPv4 makes a client count
    // as one address whichever way it came in.
    if (IN6_IS_ADDR_V4MAPPED(&a)) inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    else inet_ntop(AF_INET6, &a, text, sizeof text);
  }
  return text;
}

const char* const TooManyFromAddress = "Превышено число соединений с сервером приложений с этого адреса";

} // namespace

TAppServerHttpHead ParseHttpRequestHead(const std::string& Head) {
  TAppServerHttpHead h;
  size_t lineEnd = Head.find("\r\n");
  std::string request = Head.substr(0, lineEnd);
  // In "POST /x HTTP/1.1" sp1 is 4 and sp2 is 7. A third space or an empty target is refused; the
  // target itself is not looked at further.
  size_t sp1 = request.find(' '), sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  if (sp2 == std::string::npos || request.find(' ', sp2 + 1) != std::string::npos || sp2 == sp1 + 1)
    return Refuse(400, "Неверный запрос");
  std::string method = request.substr(0, sp1), version = request.substr(sp2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400, "Неверная версия HTTP");
  if (method != "POST") return Refuse(405, "Используйте POST");
  // HTTP/1.0 closes after the answer unless a Connection header asks for keep-alive; HTTP/1.1
  // stays open unless one says close.
  h.Close = version == "HTTP/1.0";
  bool haveLength = false;
  size_t pos = lineEnd == std::string::npos ? Head.size() : lineEnd + 2;
  while (pos < Head.size()) {
    size_t end = Head.find("\r\n", pos);
    // ServeHttp cuts the head before its final blank line, so the last header has no line end of
    // its own. pos then passes the end of Head and the loop stops.
    if (end == std::string::npos) end = Head.size();
    std::string line = Head.substr(pos, end - pos);
    pos = end + 2;
    if (line.empty()) continue;
    // Folded header lines are obsolete and ambiguous.
    if (line[0] == ' ' || line[0] == '\t') return Refuse(400, "Неверный заголовок запроса");
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return Refuse(400, "Неверный заголовок запроса");
    std::string name = AsciiLowerCase(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    // "Content-Length : 5" would otherwise be taken for an unknown header and its length ignored.
    if (name.find_first_of(" \t") != std::string::npos) return Refuse(400, "Неверный заголовок запроса");
    if (name == "content-length") {
      // Digits only, so signs and lists are out, and 12 digits can't overflow stoull. A repeated
      // header with the same number passes.
      if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos)
        return Refuse(400, "Неверная длина запроса");
      size_t n = std::stoull(value);
      // One length only: two different ones would let the two ends read different requests.
      if (haveLength && n != h.ContentLength) return Refuse(400, "Неверная длина запроса");
      h.ContentLength = n;
      haveLength = true;
    } else if (name == "transfer-encoding") {
      // The body is measured by Content-Length alone; the chunks of an encoded body would be read
      // as the next request.
      return Refuse(411, "Требуется Content-Length");
    } else if (name == "connection") {
      std::string v = AsciiLowerCase(value);
      if (v.find("close") != std::string::npos) h.Close = true;
      else if (v.find("keep-alive") != std::string::npos) h.Close = false;
    } else if (name == AsciiLowerCase(pulWebLinkHeader)) {
      h.LinkToken = value;
    }
  }
  if (!haveLength) return Refuse(411, "Требуется Content-Length");
  return h;
}

TAppServerFront::TAppServerFront(TKind Kind, TAppServerBlockHandler Handler, TAppServerLinkFactory Links)
    : FKind(Kind), FHandler(std::move(Handler)), FLinks(std::move(Links)) {}

TAppServerFront::~TAppServerFront() { Stop(); }

void TAppServerFront::Start(const std::string& Address, int Port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Only numeric addresses are accepted, so starting never waits for a name lookup. An empty
  // address means the IPv4 loopback.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  addrinfo* res = nullptr;
  std::string host = Address.empty() ? "127.0.0.1" : Address;
  std::string port = std::to_string(Port);
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res)
    throw EpulSocketError("Неверный адрес для прослушивания: " + host);
  int s = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    freeaddrinfo(res);
    RaiseSocketError(errno, "socket");
  }
  int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(s, res->ai_addr, res->ai_addrlen) != 0 || listen(s, 128) != 0) {
    // errno is saved first, because freeing the list and closing the socket may change it.
    int e = errno;
    freeaddrinfo(res);
    ::close(s);
    RaiseSocketError(e, "bind");
  }
  freeaddrinfo(res);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  // The port is read back from the socket, so with Port 0 FPort holds the one the system picked.
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  // FListen and FStopping must be set before the thread starts, since AcceptLoop reads both from
  // its first pass.
  FListen = s;
  FStopping = false;
  FAcceptThread = std::thread([this] { AcceptLoop(); });
}

void TAppServerFront::Stop() {
  // Nothing is listening, so a second call, such as the destructor's after an explicit Stop, does
  // nothing.
  if (FListen < 0) return;
  FStopping = true;
  ::shutdown(FListen, SHUT_RDWR);
  FSlotFree.notify_all();
  // The accept thread ends before the listening socket is closed, so it can't poll a descriptor
  // number that has been reused. It also means no connection is added after this point.
  if (FAcceptThread.joinable()) FAcceptThread.join();
  ::close(FListen);
  FListen = -1;
  std::list<std::thread> workers;
  {
    std::lock_guard guard(FLock);
    for (auto& c : FConnections) ::shutdown(c->Socket, SHUT_RDWR); // wakes the workers; they end on their own
    // The threads are taken out under the lock but joined without it: each worker needs FLock to
    // remove its connection, and joining while holding it would never finish.
    workers.swap(FWorkers);
    FDone.clear();
  }
  for (auto& t : workers)
    if (t.joinable()) t.join();
  std::lock_guard guard(FHttpLinksLock);
  // No worker started by AcceptLoop is left by now, so none of them can still add or look up a
  // link.
  FHttpLinks.clear();
}

size_t TAppServerFront::ConnectionCount() {
  std::lock_guard guard(FLock);
  return FConnections.size();
}

size_t TAppServerFront::HttpLinkCount() {
  std::lock_guard guard(FHttpLinksLock);
  return FHttpLinks.size();
}

// Reaps workers that have put themselves in FDone. The threads are moved out first and joined
// outside FLock, so other workers can finish meanwhile.
void TAppServerFront::JoinDone() {
  std::vector<std::thread> done;
  {
    std::lock_guard guard(FLock);
    for (auto it : FDone) {
      done.push_back(std::move(*it));
      FWorkers.erase(it);
    }
    FDone.clear();
  }
  for (auto& t : done)
    if (t.joinable()) t.join();
}

// Must be called with FLock held. Free lets the connection in, Wait asks the caller to try again
// later, and Refuse turns it away.
TAppServerFront::TRoom TAppServerFront::MakeRoom(const std::string& Address) {
  // A connection that may give up its place: it carries no session, and it either waits between
  // requests or has been receiving one for longer than a client that speaks needs. The one that
  // waited or trickled longest goes; one that was told to go already is waited for.
  const int64_t now = NowMs();
  auto pick = [&](bool SameAddress) {
    std::shared_ptr<TConnection> victim;
    int64_t victimSince = 0;
    for (auto& c : FConnections) {
      if (SameAddress && c->Address != Address) continue;
      if (c->HasSession) continue;
      int64_t since = c->IdleSince;
      if (since < 0) {
        since = c->RequestSince;
        // Both times are negative while a request is being answered, so such a connection is left
        // alone.
        if (since < 0 || now - since < SlowRequestMs) continue;
      }
      // Two connections may share a millisecond; IdleOrder then decides which has waited longer.
      if (!victim || since < victimSince || (since == victimSince && c->IdleOrder < victim->IdleOrder)) {
        victim = c;
        victimSince = since;
      }
    }
    if (victim) {
      // With both times cleared, later calls pass over this connection while its worker wakes from
      // the shutdown and leaves.
      victim->IdleSince = -1; // once
      victim->RequestSince = -1;
      ::shutdown(victim->Socket, SHUT_RDWR);
    }
    return victim != nullptr;
  };
  // The address limit comes first and holds even when there is room overall. Zero or less turns it
  // off.
  if (MaxConnectionsPerAddress > 0 && !Address.empty()) {
    int mine = 0;
    for (auto& c : FConnections) mine += c->Address == Address;
    if (mine >= MaxConnectionsPerAddress) return pick(true) ? TRoom::Wait : TRoom::Refuse;
  }
  if (static_cast<int>(FConnections.size()) < MaxConnections) return TRoom::Free;
  // Whether or not one could be dropped, the caller waits: a worker may finish by itself.
  pick(false);
  return TRoom::Wait;
}

size_t TAppServerFront::ReceivingCount() {
  std::lock_guard guard(FLock);
  size_t n = 0;
  for (auto& c : FConnections) n += c->RequestSince >= 0;
  return n;
}

void TAppServerFront::AcceptLoop() {
  while (!FStopping) {
    JoinDone();
    pollfd pending{FListen, POLLIN, 0};
    // The 200 ms limit brings the loop round without new clients too, to join finished workers and
    // notice FStopping.
    if (poll(&pending, 1, 200) <= 0) continue;
    if (FStopping) break;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    int c = accept4(FListen, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (FStopping) break;
      // Out of descriptors, the client stays in the listen queue and poll would report it again at
      // once. The short sleep keeps the loop from spinning until some are freed.
      if (errno == EMFILE || errno == ENFILE) {
        usleep(10000);
        continue;
      }
      break;
    }
    const std::string address = PeerAddress(peer);
    int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // FLock is held from the check for room until the connection is listed, so the limits hold;
    // waiting on FSlotFree lets go of it so that workers can leave.
    std::unique_lock guard(FLock);
    // Full: the new connection waits (and the ones behind it in the listen queue) until a place
    // is free; an address that holds all of its own places with sessions gets none.
    TRoom room = TRoom::Wait;
    while (!FStopping && (room = MakeRoom(address)) == TRoom::Wait) FSlotFree.wait_for(guard, std::chrono::milliseconds(200));
    if (FStopping) {
      ::close(c);
      break;
    }
    if (room == TRoom::Refuse) {
      // Sending may block on a slow peer, so it is done without the lock.
      guard.unlock();
      RefuseConnection(c);
      ::close(c);
      continue;
    }
    auto connection = std::make_shared<TConnection>();
    connection->Socket = c;
    connection->Address = address;
    // The connection counts as idle from the moment it is accepted, so one that sends nothing can
    // be dropped for a newer one.
    connection->IdleSince = NowMs();
    connection->IdleOrder = NextUse();
    FConnections.push_back(connection);
    // The list entry is made before the thread, so the worker can carry the iterator to its own
    // entry. It can't report itself done before the thread is stored there, as that needs FLock,
    // still held here.
    FWorkers.emplace_back();
    auto self = std::prev(FWorkers.end());
    *self = std::thread([this, connection, self] {
      try {
        if (FKind == TKind::Socket) ServeSocket(*connection);
        else ServeHttp(*connection);
      } catch (...) {
        // A broken link ends only this connection.
      }
      // Leaving the list and closing the socket happen under one lock, so a socket found in
      // FConnections is still open when MakeRoom or Stop shuts it down.
      std::lock_guard g(FLock);
      FConnections.remove(connection);
      ::close(connection->Socket);
      // While stopping, Stop takes the whole worker list and joins it, so no entry is reported.
      if (!FStopping) FDone.push_back(self);
      FSlotFree.notify_all();
    });
  }
}

void TAppServerFront::RefuseConnection(int Socket) {
  // Said before the peer has sent anything: it reads the refusal as the answer to its first request.
  if (FKind == TKind::Socket) {
    auto wire = EncodeDataBlock(ErrorBlock(TooManyFromAddress));
    SendAll(Socket, wire.data(), wire.size());
  } else {
    // The text is UTF-8, and size() counts its bytes, as Content-Length requires.
    std::string body = TooManyFromAddress;
    std::string head = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    SendAll(Socket, head.data(), head.size());
    SendAll(Socket, body.data(), body.size());
  }
  ::shutdown(Socket, SHUT_WR);
}

// Serves a socket on the caller's own thread. The connection is not listed in FConnections, so it
// takes no place there and Stop doesn't shut it down; the socket is left open for the caller.
void TAppServerFront::ServeConnection(int Socket) {
  TConnection c;
  c.Socket = Socket;
  c.IdleSince = NowMs();
  c.IdleOrder = NextUse();
  try {
    if (FKind == TKind::Socket) ServeSocket(c);
    else ServeHttp(c);
  } catch (...) {
  }
}

TpulDataBlock TAppServerFront::Answer(TpulDataBlock Request, TAppServerLink& Link, bool& Reply) {
  bool intercepted = (Request.Flags & pulBlockIntercepted) != 0;
  // A Release block gets no answer when it succeeds. If it fails, the handler below sets Reply
  // again so that the error is sent.
  Reply = Request.Kind != TpulBlockKind::Release;
  TpulDataBlock answer;
  try {
    // A compressed body expands no further than a plain one may be: small until a session is open.
    TrotDataInterceptor expand(Link.HasSession() ? MaxBody : std::min(MaxBody, MaxBodyWithoutSession));
    // Unpacking is inside the try, so a body that can't be expanded is answered with an error
    // block and the connection goes on.
    InterceptBlockIn(Request, &expand);
    auto result = FHandler(Request, Link);
    if (!result) return {};
    answer = std::move(*result);
  } catch (const std::exception& e) {
    Reply = true;
    return ErrorBlock(e.what());
  }
  // The answer travels in the mode the request came in.
  InterceptBlockOut(answer, intercepted);
  return answer;
}

void TAppServerFront::ServeSocket(TConnection& Connection) {
  int client = Connection.Socket;
  auto link = FLinks();
  link->Address = Connection.Address;
  bool first = true;
  while (!FStopping) {
    TpulBlockReadLimits limits;
    limits.FirstByteTimeoutMs = BlockTimeoutMs;
    limits.BlockTimeoutMs = BlockTimeoutMs;
    // Worked out for each block, because the previous one may have opened or ended the session.
    // The smaller limit applies until there is one.
    limits.MaxBody = link->HasSession() ? MaxBody : std::min(MaxBody, MaxBodyWithoutSession);
    Connection.HasSession = link->HasSession();
    Connection.IdleSince = NowMs();
    Connection.IdleOrder = NextUse();
    // The block's own deadline runs from its first byte; until then the connection is idle.
    if (!WaitForBytes(client, NowMs() + (first ? FirstByteTimeoutMs : IdleTimeoutMs))) return;
    // From here MakeRoom judges the connection by how long the request has been arriving, no
    // longer by its idle time.
    Connection.RequestSince = NowMs();
    Connection.IdleSince = -1;
    TpulDataBlock request;
    try {
      if (ReadSocketBlock(client, request, limits) != TpulBlockReadResult::Block) return;
    } catch (const EpulDataBlockError& e) {
      // Out of step with the peer (or too slow, or too big): say why, then drop this connection only.
      try {
        WriteSocketBlock(client, ErrorBlock(e.what()));
      } catch (...) {
      }
      return;
    }
    // The block is complete. A handler may now take longer than SlowRequestMs without its
    // connection being dropped for room.
    Connection.RequestSince = -1;
    first = false;
    bool reply = false;
    TpulDataBlock answer = Answer(std::move(request), *link, reply);
    if (reply) WriteSocketBlock(client, answer);
  }
}

std::shared_ptr<TAppServerFront::THttpLink> TAppServerFront::FindHttpLink(const std::string& Token) {
  if (Token.empty()) return nullptr;
  std::lock_guard guard(FHttpLinksLock);
  auto it = FHttpLinks.find(Token);
  if (it == FHttpLinks.end()) return nullptr;
  // A finished link is removed when it is next asked for, and the client is told to connect anew.
  if (it->second->Link->Finished()) {
    FHttpLinks.erase(it);
    return nullptr;
  }
  it->second->LastUsed = NowMs();
  it->second->LastUse = NextUse();
  // The caller shares ownership, so a link that NewHttpLink removes from the map meanwhile lives
  // until the request using it is done.
  return it->second;
}

std::string TAppServerFront::NewHttpLink(std::shared_ptr<THttpLink>& Link, const std::string& Address, std::string& Refusal) {
  std::lock_guard guard(FHttpLinksLock);
  int64_t now = NowMs();
  // Links nobody used for long, and finished ones, go first; then, when still full, the least
  // recently used link without a session.
  std::erase_if(FHttpLinks, [&](const auto& e) {
    return e.second->Link->Finished() || now - e.second->LastUsed > HttpLinkIdleMs;
  });
  if (FHttpLinks.size() >= MaxHttpLinks) {
    auto victim = FHttpLinks.end();
    for (auto it = FHttpLinks.begin(); it != FHttpLinks.end(); ++it)
      if (!it->second->Link->HasSession() && (victim == FHttpLinks.end() || it->second->LastUse < victim->second->LastUse))
        victim = it;
    // Every link has a session, and none is given up for a newcomer. The empty token returned
    // tells the caller to send Refusal.
    if (victim == FHttpLinks.end()) {
      Refusal = "Превышено число соединений с сервером приложений";
      return {};
    }
    FHttpLinks.erase(victim);
  }
  Link = std::make_shared<THttpLink>();
  Link->Link = FLinks();
  Link->Link->Address = Address;
  // LastUsed measures idle time against HttpLinkIdleMs; LastUse gives the order of use when a link
  // must be given up.
  Link->LastUsed = now;
  Link->LastUse = NextUse();
  std::string token = NewToken();
  FHttpLinks[token] = Link;
  return token;
}

void TAppServerFront::ServeHttp(TConnection& Connection) {
  int client = Connection.Socket;
  // May hold bytes past the current request. A client that sends several requests at once has them
  // answered in turn, without another wait.
  std::string buffer;
  auto respond = [&](int Code, const std::string& Type, const std::string& Body, bool Close,
                     const std::string& Token = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(Code) + " " + StatusText(Code) + "\r\nContent-Type: " + Type +
                       "\r\nContent-Length: " + std::to_string(Body.size()) +
                       (Token.empty() ? "" : "\r\n" + std::string(pulWebLinkHeader) + ": " + Token) +
                       (Close ? "\r\nConnection: close" : "") + "\r\n\r\n";
    return SendAll(client, head.data(), head.size()) && SendAll(client, Body.data(), Body.size());
  };
  auto respondBlock = [&](const TpulDataBlock& Block, bool Close, const std::string& Token = {}) {
    auto wire = EncodeDataBlock(Block);
    return respond(200, "application/octet-stream", std::string(wire.begin(), wire.end()), Close, Token);
  };
  bool first = true;
  while (!FStopping) {
    // Between requests no session is tied to the connection, as the link keeps it. An idle HTTP
    // connection can therefore be dropped and its session reached again through another.
    Connection.HasSession = false;
    Connection.IdleSince = NowMs();
    Connection.IdleOrder = NextUse();
    if (buffer.empty()) {
      int64_t idleEnd = NowMs() + (first ? FirstByteTimeoutMs : HttpIdleTimeoutMs);
      if (!ReceiveMore(client, buffer, idleEnd)) return;
    }
    Connection.RequestSince = NowMs();
    Connection.IdleSince = -1;
    first = false;
    // The whole request, head and body, within one deadline from its first byte.
    int64_t deadline = NowMs() + BlockTimeoutMs;
    size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      // Checked before reading more, so a head without an end can't grow the buffer past the limit
      // by more than one chunk.
      if (buffer.size() > MaxHttpHead) {
        respond(431, "text/plain; charset=utf-8", "Слишком длинный заголовок", true);
        return;
      }
      if (!ReceiveMore(client, buffer, deadline)) {
        // Only a passed deadline is answered with 408; otherwise the peer closed or the socket
        // failed, and there is nobody to tell.
        if (NowMs() >= deadline) respond(408, "text/plain; charset=utf-8", "Запрос не получен за отведенное время", true);
        return;
      }
    }
    // The end of the head may arrive in the same chunk that takes it over the limit, which the
    // check in the loop doesn't see.
    if (headEnd > MaxHttpHead) {
      respond(431, "text/plain; charset=utf-8", "Слишком длинный заголовок", true);
      return;
    }
    TAppServerHttpHead head = ParseHttpRequestHead(buffer.substr(0, headEnd));
    buffer.erase(0, headEnd + 4);
    if (head.Status) {
      // The connection ends after a refused head, because where its body stops is not known.
      respond(head.Status, "text/plain; charset=utf-8", head.Reason, true);
      return;
    }
    auto link = FindHttpLink(head.LinkToken);
    // Set before the body is read, so a slow upload within a session isn't dropped to make room.
    Connection.HasSession = link && link->Link->HasSession();
    size_t limit = link && link->Link->HasSession() ? MaxBody : std::min(MaxBody, MaxBodyWithoutSession);
    // The length covers the block's header as well as its body. Checking it here refuses an
    // oversized request before the rest of its body is received.
    if (head.ContentLength > limit + pulBlockHeaderSize) {
      respond(413, "text/plain; charset=utf-8", "Неверный пакет данных: превышен допустимый размер", true);
      return;
    }
    while (buffer.size() < head.ContentLength) {
      if (!ReceiveMore(client, buffer, deadline)) {
        if (NowMs() >= deadline) respond(408, "text/plain; charset=utf-8", "Запрос не получен за отведенное время", true);
        return;
      }
    }
    std::string body = buffer.substr(0, head.ContentLength);
    buffer.erase(0, head.ContentLength);
    // The request is all here, so the time its handler takes doesn't count as slow receiving.
    Connection.RequestSince = -1;
    TpulDataBlock request;
    try {
      request = DecodeDataBlock(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    } catch (const std::exception& e) {
      auto wire = EncodeDataBlock(ErrorBlock(e.what()));
      respond(400, "application/octet-stream", std::string(wire.begin(), wire.end()), true);
      return;
    }
    // Stays empty unless this request opens a link, so the token header goes out only with the
    // answer to a successful connect.
    std::string newToken;
    if (request.Kind == TpulBlockKind::Connect) {
      // Every connect starts a web link of its own; its objects are reached only with its token.
      std::string refusal;
      newToken = NewHttpLink(link, Connection.Address, refusal);
      if (newToken.empty()) {
        if (!respondBlock(ErrorBlock(refusal), head.Close) || head.Close) return;
        continue;
      }
    } else if (!link) {
      // Sent as an error block with status 200: the HTTP exchange itself worked, and the
      // connection may carry a new connect next.
      if (!respondBlock(ErrorBlock("Соединение с сервером приложений не найдено или устарело: подключитесь заново"),
                        head.Close) ||
          head.Close)
        return;
      continue;
    }
    bool reply = false;
    TpulDataBlock answer = Answer(std::move(request), *link->Link, reply);
    // Marked again after the handler, so a long request doesn't count as idle time of its link.
    link->LastUsed = NowMs();
    link->LastUse = NextUse();
    // HTTP needs a response to every request, so a block without a reply is answered with an empty
    // body.
    std::string out;
    if (reply) {
      auto wire = EncodeDataBlock(answer);
      out.assign(wire.begin(), wire.end());
    }
    if (!respond(200, "application/octet-stream", out, head.Close, newToken) || head.Close) return;
  }
}
