#include "pulBlockTransport.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "rotLocalAddress.h"

namespace {

// Reads exactly Size bytes; false when the peer closed before the first byte (AllowEof).
bool ReadExact(int Socket, uint8_t* Data, size_t Size, bool AllowEof, int TimeoutMs = 0) {
  size_t done = 0;
  while (done < Size) {
    if (TimeoutMs > 0) {
      pollfd p{Socket, POLLIN, 0};
      int r = poll(&p, 1, TimeoutMs);
      if (r == 0) throw EpulDataBlockError("Неверный пакет данных: блок не получен полностью за отведенное время");
      if (r < 0 && errno != EINTR) RaiseSocketError(errno, "poll");
      if (r < 0) continue;
    }
    ssize_t n = recv(Socket, Data + done, Size - done, 0);
    if (n == 0) {
      if (done == 0 && AllowEof) return false;
      throw EpulDataBlockError("Неверный пакет данных: блок усечен");
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseSocketError(errno, "recv");
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

} // namespace

void RaiseSocketError(int Code, const char* Call) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "Ошибка сокета: %s (%d), при вызове '%s'", std::strerror(Code), Code, Call);
  throw EpulSocketError(buf);
}

bool ReadSocketBlock(int Socket, TpulDataBlock& Block, int RestTimeoutMs) {
  uint8_t header[pulBlockHeaderSize];
  if (!ReadExact(Socket, header, 1, true)) return false;
  ReadExact(Socket, header + 1, pulBlockHeaderSize - 1, false, RestTimeoutMs);
  size_t n = ParseDataBlockHeader(header, Block);
  Block.Body.resize(n);
  if (n) ReadExact(Socket, Block.Body.data(), n, false, RestTimeoutMs);
  return true;
}

void WriteSocketBlock(int Socket, const TpulDataBlock& Block) {
  auto wire = EncodeDataBlock(Block);
  size_t done = 0;
  while (done < wire.size()) {
    ssize_t n = send(Socket, wire.data() + done, wire.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseSocketError(errno, "send");
    }
    done += static_cast<size_t>(n);
  }
}

TpulSocketTransport::TpulSocketTransport(std::string Host, std::string Address, int Port, bool Intercept, bool SkipLocalInterceptor)
    : FHost(std::move(Host)), FAddress(std::move(Address)), FPort(Port), FIntercept(Intercept), FSkipLocal(SkipLocalInterceptor) {}

TpulSocketTransport::~TpulSocketTransport() { Close(); }

void TpulSocketTransport::Open() {
  if (FSocket >= 0) return;
  const std::string& target = !FAddress.empty() ? FAddress : FHost;
  if (target.empty()) throw EpulSocketError("Не определен адрес");
  // Numeric addresses of this computer skip compression; host names are not tested.
  FUseInterceptor = FIntercept && !(FSkipLocal && !FAddress.empty() && IsLocalAddress(FAddress));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  std::string port = std::to_string(FPort);
  int rc = getaddrinfo(target == "::1" ? "::1" : target.c_str(), port.c_str(), &hints, &res);
  if (rc != 0) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "Ошибка сокета: %s (%d), при вызове '%s'", gai_strerror(rc), rc, "getaddrinfo");
    throw EpulSocketError(buf);
  }
  int lastError = ECONNREFUSED;
  for (auto* p = res; p; p = p->ai_next) {
    int s = socket(p->ai_family, p->ai_socktype | SOCK_CLOEXEC, p->ai_protocol);
    if (s < 0) {
      lastError = errno;
      continue;
    }
    if (connect(s, p->ai_addr, p->ai_addrlen) == 0) {
      int one = 1;
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (FReceiveTimeout > 0) {
        timeval tv{FReceiveTimeout / 1000, (FReceiveTimeout % 1000) * 1000};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      }
      FSocket = s;
      break;
    }
    lastError = errno;
    ::close(s);
  }
  freeaddrinfo(res);
  if (FSocket < 0) RaiseSocketError(lastError, "connect");
}

void TpulSocketTransport::Close() {
  if (FSocket >= 0) {
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    FSocket = -1;
  }
}

TpulDataBlock TpulSocketTransport::Exchange(TpulDataBlock Request) {
  if (FSocket < 0) Open();
  bool answered = Request.Kind != TpulBlockKind::Release;
  InterceptBlockOut(Request, FUseInterceptor);
  try {
    WriteSocketBlock(FSocket, Request);
    if (!answered) return {};
    TpulDataBlock answer;
    if (!ReadSocketBlock(FSocket, answer)) throw EpulSocketError("Сервер приложений закрыл соединение");
    InterceptBlockIn(answer);
    if (answer.Kind == TpulBlockKind::Error) throw EpulDataBlockError(std::string(answer.Body.begin(), answer.Body.end()));
    if (answer.Kind != TpulBlockKind::Result) throw EpulDataBlockError("Неверный пакет данных: неожиданный вид ответа");
    return answer;
  } catch (const EpulSocketError&) {
    Close(); // the stream is out of step; the next call connects again
    throw;
  } catch (const EpulDataBlockError&) {
    Close();
    throw;
  }
}
