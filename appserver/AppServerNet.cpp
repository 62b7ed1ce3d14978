#include "AppServerNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "pulBlockTransport.h"

namespace {

std::string ErrorText(const std::exception& e) { return e.what(); }

TpulDataBlock ErrorBlock(const std::string& Message) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Error;
  b.Body.assign(Message.begin(), Message.end());
  return b;
}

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

} // namespace

TAppServerFront::TAppServerFront(TKind Kind, TAppServerBlockHandler Handler, TAppServerLinkFactory Links)
    : FKind(Kind), FHandler(std::move(Handler)), FLinks(std::move(Links)) {}

TAppServerFront::~TAppServerFront() { Stop(); }

void TAppServerFront::Start(const std::string& Address, int Port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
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
  if (bind(s, res->ai_addr, res->ai_addrlen) != 0 || listen(s, 64) != 0) {
    int e = errno;
    freeaddrinfo(res);
    ::close(s);
    RaiseSocketError(e, "bind");
  }
  freeaddrinfo(res);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  FListen = s;
  FStopping = false;
  if (FKind == TKind::Http) FHttpLink = FLinks();
  FAcceptThread = std::thread([this] { AcceptLoop(); });
}

void TAppServerFront::Stop() {
  if (FListen < 0) return;
  FStopping = true;
  ::shutdown(FListen, SHUT_RDWR);
  if (FAcceptThread.joinable()) FAcceptThread.join();
  ::close(FListen);
  FListen = -1;
  std::list<std::thread> workers;
  {
    std::lock_guard guard(FLock);
    for (int c : FClients) ::shutdown(c, SHUT_RDWR); // wakes the workers; they end on their own
    workers.swap(FWorkers);
    FDone.clear();
  }
  for (auto& t : workers)
    if (t.joinable()) t.join();
  FHttpLink.reset();
}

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

void TAppServerFront::AcceptLoop() {
  while (!FStopping) {
    int c = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    JoinDone();
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (FStopping) break;
      if (errno == EMFILE || errno == ENFILE) {
        usleep(10000);
        continue;
      }
      break;
    }
    int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard guard(FLock);
    if (FStopping) {
      ::close(c);
      break;
    }
    if (static_cast<int>(FClients.size()) >= MaxConnections) {
      ::close(c);
      continue;
    }
    FClients.push_back(c);
    FWorkers.emplace_back();
    auto self = std::prev(FWorkers.end());
    *self = std::thread([this, c, self] {
      try {
        if (FKind == TKind::Socket) ServeSocket(c);
        else ServeHttp(c);
      } catch (...) {
        // A broken link ends only this connection.
      }
      std::lock_guard g(FLock);
      std::erase(FClients, c);
      ::close(c);
      if (!FStopping) FDone.push_back(self);
    });
  }
}

TpulDataBlock TAppServerFront::Answer(TpulDataBlock Request, TAppServerLink& Link, bool& Reply) {
  bool intercepted = (Request.Flags & pulBlockIntercepted) != 0;
  Reply = Request.Kind != TpulBlockKind::Release;
  TpulDataBlock answer;
  try {
    InterceptBlockIn(Request);
    auto result = FHandler(Request, Link);
    if (!result) return {};
    answer = std::move(*result);
  } catch (const std::exception& e) {
    Reply = true;
    return ErrorBlock(ErrorText(e));
  }
  // The answer travels in the mode the request came in.
  InterceptBlockOut(answer, intercepted);
  return answer;
}

void TAppServerFront::ServeSocket(int Client) {
  auto link = FLinks();
  while (!FStopping) {
    TpulDataBlock request;
    try {
      if (!ReadSocketBlock(Client, request, RestTimeoutMs)) return;
    } catch (const EpulDataBlockError& e) {
      // Out of step with the peer: say why, then drop this connection only.
      try {
        WriteSocketBlock(Client, ErrorBlock(e.what()));
      } catch (...) {
      }
      return;
    }
    bool reply = false;
    TpulDataBlock answer = Answer(std::move(request), *link, reply);
    if (reply) WriteSocketBlock(Client, answer);
  }
}

void TAppServerFront::ServeHttp(int Client) {
  // HTTP links carry no state between requests: an idle or stalled one is closed after the time-out.
  if (RestTimeoutMs > 0) {
    timeval tv{RestTimeoutMs / 1000, (RestTimeoutMs % 1000) * 1000};
    setsockopt(Client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  std::string buffer;
  char chunk[8192];
  auto respond = [&](int Code, const char* Reason, const std::string& Type, const std::string& Body, bool Close) {
    std::string head = "HTTP/1.1 " + std::to_string(Code) + " " + Reason + "\r\nContent-Type: " + Type +
                       "\r\nContent-Length: " + std::to_string(Body.size()) +
                       (Close ? "\r\nConnection: close" : "") + "\r\n\r\n";
    return SendAll(Client, head.data(), head.size()) && SendAll(Client, Body.data(), Body.size());
  };
  while (!FStopping) {
    size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (buffer.size() > 16384) {
        respond(431, "Request Header Fields Too Large", "text/plain; charset=utf-8", "Слишком длинный заголовок", true);
        return;
      }
      ssize_t n = recv(Client, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string head = buffer.substr(0, headerEnd);
    buffer.erase(0, headerEnd + 4);
    std::string lower = head;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool close = lower.find("connection: close") != std::string::npos || lower.find(" http/1.0\r") != std::string::npos;
    if (lower.rfind("post ", 0) != 0) {
      respond(405, "Method Not Allowed", "text/plain; charset=utf-8", "Используйте POST", true);
      return;
    }
    if (lower.find("transfer-encoding:") != std::string::npos) {
      respond(411, "Length Required", "text/plain; charset=utf-8", "Требуется Content-Length", true);
      return;
    }
    auto cl = lower.find("\r\ncontent-length:");
    if (cl == std::string::npos) {
      respond(411, "Length Required", "text/plain; charset=utf-8", "Требуется Content-Length", true);
      return;
    }
    char* endp = nullptr;
    unsigned long long length = std::strtoull(lower.c_str() + cl + 17, &endp, 10);
    if (length > pulMaxBlockBody + pulBlockHeaderSize) {
      respond(413, "Payload Too Large", "text/plain; charset=utf-8", "Неверный пакет данных: превышен допустимый размер", true);
      return;
    }
    while (buffer.size() < length) {
      ssize_t n = recv(Client, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string body = buffer.substr(0, length);
    buffer.erase(0, length);
    TpulDataBlock request;
    try {
      request = DecodeDataBlock(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    } catch (const std::exception& e) {
      auto wire = EncodeDataBlock(ErrorBlock(e.what()));
      respond(400, "Bad Request", "application/octet-stream", std::string(wire.begin(), wire.end()), true);
      return;
    }
    bool reply = false;
    TpulDataBlock answer;
    {
      std::lock_guard guard(FHttpLinkLock);
      answer = Answer(std::move(request), *FHttpLink, reply);
    }
    std::string out;
    if (reply) {
      auto wire = EncodeDataBlock(answer);
      out.assign(wire.begin(), wire.end());
    }
    if (!respond(200, "OK", "application/octet-stream", out, close) || close) return;
  }
}
