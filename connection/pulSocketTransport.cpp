/*
 * Moves data blocks over a TCP socket. Open resolves the target and connects to the first address
 * that accepts; Exchange passes the request through the optional interceptor, writes it, and reads
 * one answer unless the request is a Release. Reading goes through small helpers that share one
 * deadline per block. Socket and block errors raised while a block is written or read close the
 * connection, because a half-read stream can't be continued, and the next Exchange opens a new
 * one.
 */
#include "connection/pulBlockTransport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "connection/rotDataInterceptor.h"
#include "connection/rotLocalAddress.h"

namespace {

using TClock = std::chrono::steady_clock;

// Waits until the socket has bytes to read: false when Deadline passed first (no deadline: waits).
bool WaitReadable(int Socket, const TClock::time_point* Deadline) {
  // The remaining time is computed anew on each pass, so an interrupted poll doesn't extend the
  // wait. One poll lasts at most 60000 ms: a deadline 150 s away is waited out as 60, 60 and 30 s.
  // A hang-up or socket error also counts as readable, and the recv that follows reports it.
  for (;;) {
    int timeout = -1;
    if (Deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*Deadline - TClock::now()).count();
      if (left <= 0) return false;
      timeout = static_cast<int>(std::min<long long>(left, 60000));
    }
    pollfd p{Socket, POLLIN, 0};
    int r = poll(&p, 1, timeout);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) RaiseSocketError(errno, "poll");
  }
}

// Reads up to Size bytes (at least one); 0 when the peer closed the connection.
size_t ReadSome(int Socket, uint8_t* Data, size_t Size, const TClock::time_point* Deadline) {
  for (;;) {
    if (Deadline && !WaitReadable(Socket, Deadline))
      throw EpulDataBlockError("Неверный пакет данных: блок не получен полностью за отведенное время");
    ssize_t n = recv(Socket, Data, Size, 0);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EINTR) continue;
    // Reached without a deadline when the socket has a receive time-out (SO_RCVTIMEO) that ran
    // out; it gives the same error as a missed deadline.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      throw EpulDataBlockError("Неверный пакет данных: блок не получен полностью за отведенное время");
    RaiseSocketError(errno, "recv");
  }
}

// Loops because recv may return fewer bytes than asked for. The deadline is one point in time for
// the whole read, so a peer sending a byte now and then can't prolong it. A close before Size
// bytes is a truncated block, not a normal end.
void ReadExact(int Socket, uint8_t* Data, size_t Size, const TClock::time_point* Deadline) {
  size_t done = 0;
  while (done < Size) {
    size_t n = ReadSome(Socket, Data + done, Size - done, Deadline);
    if (n == 0) throw EpulDataBlockError("Неверный пакет данных: блок усечен");
    done += n;
  }
}

} // namespace

// Stores the choice only; nothing is created until Get. An interceptor already made is kept until
// Reset, so a new ClassID takes effect only after that.
void TpulTransportInterceptor::Configure(bool Wanted, const TGUID& ClassID) {
  FWanted = Wanted;
  FClassID = ClassID;
}

// Creates the interceptor on first use and tries once: after a failure it returns null until Reset
// clears FTried. The pointer stays owned by this object and is valid until Reset.
IDataIntercept* TpulTransportInterceptor::Get() {
  if (!FWanted) return nullptr;
  if (!FTried) {
    FTried = true;
    try {
      FInterceptor = CreateDataIntercept(FClassID);
    } catch (...) {
      FInterceptor.reset(); // the transport goes on without one
    }
  }
  return FInterceptor.get();
}

void TpulTransportInterceptor::Reset() {
  FInterceptor.reset();
  FTried = false;
}

TGUID DataInterceptorClassID() {
  TGUID g{};
  rotTryTextToGuid(rotDataInterceptorGUID, g);
  return g;
}

namespace {

// The system's reason in the program's language (the C library speaks English).
std::string SocketErrorReason(int Code) {
  switch (Code) {
  case ECONNREFUSED: return "соединение отвергнуто";
  case ETIMEDOUT: return "время ожидания истекло";
  case EHOSTUNREACH: return "компьютер недоступен";
  case ENETUNREACH: return "сеть недоступна";
  case EHOSTDOWN: return "компьютер выключен";
  case ECONNRESET: return "соединение сброшено";
  case ECONNABORTED: return "соединение прервано";
  case EPIPE: return "соединение закрыто";
  case ENOTCONN: return "нет соединения";
  case EADDRNOTAVAIL: return "адрес недоступен";
  case EACCES:
  case EPERM: return "доступ запрещен";
  case EMFILE:
  case ENFILE: return "слишком много открытых файлов";
  case ENOBUFS:
  case ENOMEM: return "недостаточно памяти";
  default: return "код ошибки " + std::to_string(Code);
  }
}

} // namespace

// Throws in every case, which is why the loops calling it need no exit after the call. Code is
// passed in rather than read from errno here, so nothing run in between can change it.
void RaiseSocketError(int Code, const char* Call) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "Ошибка сокета: %s (%d), при вызове '%s'", SocketErrorReason(Code).c_str(), Code, Call);
  throw EpulSocketError(buf);
}

std::string SocketConnectFailureText(const std::string& Host, int Port, int Code) {
  // An IPv6 address gets brackets so that its colons don't run into the port: host ::1 with port
  // 8080 is shown as [::1]:8080.
  const std::string where = (Host.find(':') != std::string::npos ? "[" + Host + "]" : Host) + ":" + std::to_string(Port);
  return "Сервер приложений не отвечает по адресу " + where + " (" + SocketErrorReason(Code) +
         "). Проверьте, что сервер запущен, и адрес и порт в настройках соединения";
}

TpulBlockReadResult ReadSocketBlock(int Socket, TpulDataBlock& Block, const TpulBlockReadLimits& Limits) {
  // Idle means that no byte was consumed, so the caller may simply call again on the same stream.
  if (Limits.FirstByteTimeoutMs > 0) {
    auto idleEnd = TClock::now() + std::chrono::milliseconds(Limits.FirstByteTimeoutMs);
    if (!WaitReadable(Socket, &idleEnd)) return TpulBlockReadResult::Idle;
  }
  uint8_t header[pulBlockHeaderSize];
  // The first byte is read alone to tell a normal end from a broken block: a close here gives
  // Closed, while a close at any later byte raises the truncated error. The block's deadline
  // starts after this byte, so time spent waiting for a block to begin doesn't count against it.
  if (ReadSome(Socket, header, 1, nullptr) == 0) return TpulBlockReadResult::Closed;
  TClock::time_point deadline{};
  const TClock::time_point* limit = nullptr;
  if (Limits.BlockTimeoutMs > 0) {
    deadline = TClock::now() + std::chrono::milliseconds(Limits.BlockTimeoutMs);
    limit = &deadline;
  }
  ReadExact(Socket, header + 1, pulBlockHeaderSize - 1, limit);
  size_t n = ParseDataBlockHeader(header, Block);
  // Checked before any body memory is taken. The body is left unread, so the stream can't be used
  // for another block after this error.
  if (n > Limits.MaxBody) throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
  // The announced size is only a promise: memory is taken as the bytes come.
  Block.Body.clear();
  size_t done = 0;
  while (done < n) {
    // The buffer starts at 64 KB and at most doubles what has already arrived. For n = 200000 with
    // full reads, room goes 65536, 131072, 200000. It is always greater than done, so ReadSome is
    // never asked for zero bytes, whose result would look like a close.
    size_t room = std::min(n, std::max<size_t>(64 * 1024, done * 2));
    Block.Body.resize(room);
    size_t got = ReadSome(Socket, Block.Body.data() + done, room - done, limit);
    if (got == 0) throw EpulDataBlockError("Неверный пакет данных: блок усечен");
    done += got;
    Block.Body.resize(done);
  }
  return TpulBlockReadResult::Block;
}

// Folds Closed and Idle into false; broken or late blocks still throw.
bool ReadSocketBlock(int Socket, TpulDataBlock& Block, int BlockTimeoutMs) {
  TpulBlockReadLimits limits;
  limits.BlockTimeoutMs = BlockTimeoutMs;
  return ReadSocketBlock(Socket, Block, limits) == TpulBlockReadResult::Block;
}

void WriteSocketBlock(int Socket, const TpulDataBlock& Block) {
  auto wire = EncodeDataBlock(Block);
  size_t done = 0;
  while (done < wire.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it SIGPIPE
    // would by default end the process. A partial send continues from done.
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
  // An explicit address wins over the host name.
  const std::string& target = !FAddress.empty() ? FAddress : FHost;
  if (target.empty()) throw EpulSocketError("Не определен адрес");
  // Numeric addresses of this computer skip compression; host names are not tested.
  FInterceptor.Configure(FIntercept && !(FSkipLocal && !FAddress.empty() && IsLocalAddress(FAddress)), InterceptClassID);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  std::string port = std::to_string(FPort);
  int rc = getaddrinfo(target == "::1" ? "::1" : target.c_str(), port.c_str(), &hints, &res);
  if (rc != 0) {
    if (rc == EAI_NONAME || rc == EAI_AGAIN || rc == EAI_FAIL || rc == EAI_NODATA)
      throw EpulSocketError("Компьютер \"" + target + "\" не найден. Проверьте его название в настройках соединения");
    char buf[512];
    std::snprintf(buf, sizeof buf, "Ошибка сокета: %s (%d), при вызове '%s'", gai_strerror(rc), rc, "getaddrinfo");
    throw EpulSocketError(buf);
  }
  // Starting value for the failure text; each failed attempt below replaces it, so the message
  // names the reason of the last address tried.
  int lastError = ECONNREFUSED;
  for (auto* p = res; p; p = p->ai_next) {
    int s = socket(p->ai_family, p->ai_socktype | SOCK_CLOEXEC, p->ai_protocol);
    if (s < 0) {
      lastError = errno;
      continue;
    }
    if (connect(s, p->ai_addr, p->ai_addrlen) == 0) {
      int one = 1;
      // Sends small blocks at once instead of letting the system hold them back to merge with
      // later data.
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (FReceiveTimeout > 0) {
        // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
        timeval tv{FReceiveTimeout / 1000, (FReceiveTimeout % 1000) * 1000};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      }
      FSocket = s;
      break;
    }
    // Saved before close, which may overwrite errno.
    lastError = errno;
    ::close(s);
  }
  freeaddrinfo(res);
  if (FSocket < 0) throw EpulSocketError(SocketConnectFailureText(target, FPort, lastError));
}

// Can be called repeatedly: the -1 left in FSocket makes the next call skip the socket. Resetting
// the interceptor lets the next connection try to create it again.
void TpulSocketTransport::Close() {
  FInterceptor.Reset();
  if (FSocket >= 0) {
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    FSocket = -1;
  }
}

TpulDataBlock TpulSocketTransport::Exchange(TpulDataBlock Request) {
  if (FSocket < 0) Open();
  bool answered = Request.Kind != TpulBlockKind::Release;
  IDataIntercept* interceptor = FInterceptor.Get();
  // Stands outside the try: if the interceptor throws, nothing has been sent and the connection
  // stays open.
  InterceptBlockOut(Request, interceptor);
  try {
    WriteSocketBlock(FSocket, Request);
    if (!answered) return {};
    TpulDataBlock answer;
    if (!ReadSocketBlock(FSocket, answer)) throw EpulSocketError("Сервер приложений закрыл соединение");
    InterceptBlockIn(answer, interceptor);
    // Thrown inside the try, so an Error answer from the server also closes the connection, like a
    // malformed one.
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
