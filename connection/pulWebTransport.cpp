/*
 * Sends each data block as one HTTP POST through libcurl and decodes the response body as the
 * answer. Exchange opens the session if needed, runs the request through the optional interceptor,
 * then calls Send, which performs the whole transfer, and Receive, which checks the status and
 * decodes. A TRequest carries the handle, buffers and response head between the two, while a
 * TSession keeps connections and the server's link token between requests. libcurl reports back
 * through the callbacks Collect, HeaderLine and Progress. A failed request leaves the session
 * open.
 */
#include "connection/pulWebTransport.h"
#include "runtime/pulStrUtils.h"

#include <chrono>
#include <mutex>

#include "runtime/pulCurlLibrary.h"
#include "runtime/pulWindowsVersion.h"
#include "connection/rotLocalAddress.h"

namespace {

using TClock = std::chrono::steady_clock;

// Runs the process-wide libcurl set-up once, even when several transports open at the same time
// from different threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { CurlLibrary().global_init(CURL_GLOBAL_DEFAULT); });
}

[[noreturn]] void RaiseURLForm() {
  throw Exception("URL должен быть http- или https-адресом HTTP-модуля сервера приложений, например "
                  "https://server.example/appserver");
}

// Called by libcurl for each piece of the body, after any content decoding, so the limit applies
// to the decompressed size. Returning less than it was given aborts the transfer with
// CURLE_WRITE_ERROR, which Send turns into the size error.
size_t Collect(char* Data, size_t Size, size_t Count, void* User) {
  auto* out = static_cast<std::string*>(User);
  size_t n = Size * Count;
  if (out->size() + n > pulMaxBlockBody + pulBlockHeaderSize) return 0; // refuse oversized answers
  out->append(Data, n);
  return n;
}

struct TResponseHead {
  std::string Reason; // of the last status line
  std::string Link;   // the web link the server named
};

// Called once per header line of every response in the transfer, interim ones included. A new
// status line therefore clears Link, so that only the last response counts.
size_t HeaderLine(char* Data, size_t Size, size_t Count, void* User) {
  size_t n = Size * Count;
  auto* head = static_cast<TResponseHead*>(User);
  std::string line(Data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found", and
    // a status line without a second space gives an empty reason.
    auto sp1 = line.find(' ');
    auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    head->Reason = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
    head->Link.clear();
  } else if (auto colon = line.find(':'); colon != std::string::npos && AsciiLowerCase(line.substr(0, colon)) == AsciiLowerCase(pulWebLinkHeader)) {
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // A token is hexadecimal: nothing else is echoed into the next requests' headers.
    if (!value.empty() && value.size() <= 64 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
      head->Link = value;
  }
  // The full size is returned even for ignored lines, since any other value makes libcurl abort
  // the transfer.
  return n;
}

// The send and receive time-outs: the longest silence allowed while the block goes out, and
// while the answer is awaited or read (the connect time-out is libcurl's own).
struct TSilence {
  CURL* Handle = nullptr;
  int SendMs = 0, ReceiveMs = 0;
  // The -1 values match no real counter, so the first Progress call always counts as a change and
  // starts the clock.
  curl_off_t BlockSize = 0, LastUp = -1, LastDown = -1;
  TClock::time_point LastChange = TClock::now();
  int TimedOut = 0; // 1 sending, 2 receiving
};

// libcurl calls this regularly, about once a second on an idle transfer, so a time-out may be
// noticed that much late. A nonzero return aborts the transfer, and TimedOut tells Send which
// message to give.
int Progress(void* User, curl_off_t, curl_off_t DownNow, curl_off_t, curl_off_t UpNow) {
  auto* s = static_cast<TSilence*>(User);
  auto now = TClock::now();
  curl_off_t connected = 0;
  CurlLibrary().easy_getinfo(s->Handle, CURLINFO_PRETRANSFER_TIME_T, &connected);
  // The clock restarts while the connection is still being made and whenever either counter moves,
  // so the limits measure silence and not the total duration.
  if (connected == 0 || UpNow != s->LastUp || DownNow != s->LastDown) {
    s->LastChange = now;
    s->LastUp = UpNow;
    s->LastDown = DownNow;
    return 0;
  }
  // With a 1000-byte block, 400 bytes sent means still sending and SendMs applies; at 1000 the
  // answer is awaited and ReceiveMs applies. A limit of 0 switches that check off.
  bool sending = UpNow < s->BlockSize;
  int limit = sending ? s->SendMs : s->ReceiveMs;
  if (limit > 0 && std::chrono::duration_cast<std::chrono::milliseconds>(now - s->LastChange).count() > limit) {
    s->TimedOut = sending ? 1 : 2;
    return 1;
  }
  return 0;
}

TpulParsedURL SplitURL(const std::string& URL) {
  TpulParsedURL u;
  if (URL.empty()) return u;
  // The platform's parser.
  const TpulCurlLibrary& Curl = CurlLibrary();
  CURLU* h = Curl.url();
  if (!h) throw Exception("Не удалось разобрать URL");
  // A part that is absent gives an empty string; the text libcurl allocates is copied and freed
  // here.
  auto part = [&](CURLUPart Part, unsigned Flags = 0) {
    char* v = nullptr;
    std::string out;
    if (Curl.url_get(h, Part, &v, Flags) == CURLUE_OK && v) out = v;
    Curl.free(v);
    return out;
  };
  bool ok = Curl.url_set(h, CURLUPART_URL, URL.c_str(), 0) == CURLUE_OK;
  if (ok) {
    u.Scheme = AsciiLowerCase(part(CURLUPART_SCHEME));
    u.Host = part(CURLUPART_HOST);
    u.Path = part(CURLUPART_PATH);
    std::string query = part(CURLUPART_QUERY);
    if (!query.empty()) u.Path += "?" + query;
    std::string port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    u.Port = port.empty() ? 0 : std::atoi(port.c_str());
  }
  // Released before the checks below, which may throw.
  Curl.url_cleanup(h);
  if (!ok || (u.Scheme != "http" && u.Scheme != "https") || u.Host.empty()) RaiseURLForm();
  // libcurl returns an IPv6 host in brackets; they are removed, so "[::1]" becomes "::1".
  if (u.Host.size() > 2 && u.Host.front() == '[' && u.Host.back() == ']') u.Host = u.Host.substr(1, u.Host.size() - 2);
  if (u.Path.empty()) u.Path = "/";
  return u;
}

} // namespace

TpulParsedURL ParseWebURL(const std::string& URL) { return SplitURL(URL); }

// ---- common --------------------------------------------------------------------------------------

struct TpulWebTransport::TRequest {
  CURL* Handle = nullptr;
  curl_slist* Headers = nullptr;
  std::vector<uint8_t> Block;
  std::string Body;
  TResponseHead Head;
  long Status = 0;
  ~TRequest() {
    if (Handle) CurlLibrary().easy_cleanup(Handle);
    if (Headers) CurlLibrary().slist_free_all(Headers);
  }
};

TpulWebTransport::TpulWebTransport(TpulWebSettings Settings) : FSettings(std::move(Settings)) {}

TpulWebTransport::~TpulWebTransport() = default;

std::unique_ptr<TpulWebTransport> TpulWebTransport::Create(TpulWebSettings Settings) {
  if (Settings.URL.empty()) throw Exception("Требуется URL");
  if (ChoosesWinHTTP(Settings.UseWinHTTPIfPossible)) return std::make_unique<TpulWinHTTPWebTransport>(std::move(Settings));
  return std::make_unique<TpulWinInetWebTransport>(std::move(Settings));
}

bool TpulWebTransport::ChoosesWinHTTP(bool UseWinHTTPIfPossible) {
  // Only on the Windows editions that have it (this system reports none).
  uint8_t edition = WindowsEditionCode();
  // Both bounds are exclusive: codes 11 to 23 qualify, 10 and 24 don't.
  return UseWinHTTPIfPossible && edition > 10 && edition < 24;
}

TpulDataBlock TpulWebTransport::Exchange(TpulDataBlock Request) {
  Open();
  bool answered = Request.Kind != TpulBlockKind::Release;
  IDataIntercept* interceptor = FInterceptor.Get();
  InterceptBlockOut(Request, interceptor);
  bool empty = false;
  // Receive runs for a Release too, so an HTTP failure is still raised for it; only its answer is
  // ignored, and an empty one is accepted.
  TpulDataBlock answer = Receive(Send(EncodeDataBlock(Request)), empty);
  if (!answered) return {};
  if (empty) throw EpulDataBlockError("Неверный пакет данных");
  // Comes before the kind checks, so the text of an Error answer is read after the interceptor has
  // handled it.
  InterceptBlockIn(answer, interceptor);
  if (answer.Kind == TpulBlockKind::Error) throw EpulDataBlockError(std::string(answer.Body.begin(), answer.Body.end()));
  if (answer.Kind != TpulBlockKind::Result) throw EpulDataBlockError("Неверный пакет данных: неожиданный вид ответа");
  return answer;
}

// ---- over a platform library -----------------------------------------------------------------------

struct TpulWinAPIWebTransport::TSession {
  CURLSH* Share = nullptr; // the session: connections, names and TLS sessions kept between requests
  bool Connected = false;
  std::string Link;        // the web link the server named for this client
  ~TSession() {
    if (Share) CurlLibrary().share_cleanup(Share);
  }
};

// Parsing here makes the URL's parts readable before opening and raises a malformed URL at
// construction. An empty URL passes and is refused on opening.
TpulWinAPIWebTransport::TpulWinAPIWebTransport(TpulWebSettings Settings) : TpulWebTransport(std::move(Settings)) {
  ParseURL();
}

// In a destructor the virtual SetConnected resolves to this class's own version; its closing
// branch calls nothing that a derived class has to supply.
TpulWinAPIWebTransport::~TpulWinAPIWebTransport() { Close(); }

void TpulWinAPIWebTransport::ParseURL() {
  auto u = SplitURL(FSettings.URL);
  FScheme = u.Scheme;
  FHostName = u.Host;
  FPort = u.Port;
  FURLPath = u.Path;
}

bool TpulWinAPIWebTransport::Connected() const { return FSession && FSession->Connected; }

void TpulWinAPIWebTransport::Open() { SetConnected(true); }

void TpulWinAPIWebTransport::Close() { SetConnected(false); }

// Does nothing when the state already matches, which lets Exchange call Open every time. Opening
// only prepares the libcurl share; the server is first connected to by Send. Closing drops the
// kept connections and the link token together.
void TpulWinAPIWebTransport::SetConnected(bool Value) {
  if (Value == Connected()) return;
  if (!Value) {
    FSession.reset();
    FInterceptor.Reset(); // made again on the next open
    return;
  }
  if (FSettings.URL.empty()) throw Exception("Требуется URL");
  // Must precede Configure, which decides by FHostName whether the interceptor is skipped for this
  // computer.
  ParseURL();
  FInterceptor.Configure(FSettings.Intercept && !(FSettings.SkipLocalInterceptor && IsLocalHost(FHostName)),
                         FSettings.InterceptClassID);
  GlobalInit();
  const TpulCurlLibrary& Curl = CurlLibrary();
  // Built in a local and stored last, so a failure on the way leaves the transport closed and
  // frees the share.
  auto session = std::make_unique<TSession>();
  session->Share = Curl.share_init();
  if (!session->Share) throw Exception("Не удалось создать сеанс " + LibraryName());
  Curl.share_setopt(session->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  Curl.share_setopt(session->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  Curl.share_setopt(session->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  session->Connected = true;
  FSession = std::move(session);
}

// Needs an open session, as FSession is used unchecked; Exchange ensures that by calling Open
// first. On return the transfer is finished and the request holds the status, head and body.
std::unique_ptr<TpulWebTransport::TRequest> TpulWinAPIWebTransport::Send(const std::vector<uint8_t>& Block) {
  const TpulCurlLibrary& Curl = CurlLibrary();
  auto r = std::make_unique<TRequest>();
  r->Block = Block;
  CURL* c = Curl.easy_init();
  if (!c) throw Exception("Не удалось создать запрос " + LibraryName());
  r->Handle = c;
  Curl.easy_setopt(c, CURLOPT_SHARE, FSession->Share);
  Curl.easy_setopt(c, CURLOPT_URL, FSettings.URL.c_str());
  Curl.easy_setopt(c, CURLOPT_USERAGENT, FSettings.Agent.c_str());
  // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program with
  // several threads.
  Curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  Curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Access: a named proxy (also with DirectToNet), else direct, else the system's settings.
  if (!FSettings.Proxy.empty()) {
    Curl.easy_setopt(c, CURLOPT_PROXY, FSettings.Proxy.c_str());
    // libcurl expects commas, so "a.local;b.local" becomes "a.local,b.local". The setting itself
    // is left as it is.
    std::string bypass = FSettings.ProxyByPass;
    for (auto& ch : bypass)
      if (ch == ';' || ch == ' ') ch = ',';
    if (!bypass.empty()) Curl.easy_setopt(c, CURLOPT_NOPROXY, bypass.c_str());
  } else if (FSettings.DirectToNet) {
    Curl.easy_setopt(c, CURLOPT_PROXY, ""); // no proxy, not even the environment's
  }
  if (FScheme == "https" && FSettings.IgnoreInvalidCerts) {
    Curl.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    Curl.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  // With 0 libcurl's own default connect limit stays in force.
  if (FSettings.ConnectTimeout > 0) Curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(FSettings.ConnectTimeout));
  // The empty string offers every encoding this libcurl supports and has the answer decoded
  // automatically; the request body is not compressed.
  if (FSettings.UseCommpression) Curl.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  r->Headers = Curl.slist_append(r->Headers, "Content-Type: application/octet-stream");
  r->Headers = Curl.slist_append(r->Headers, "Accept: application/octet-stream");
  r->Headers = Curl.slist_append(r->Headers, "Cache-Control: no-cache");
  // A header name with no value removes that header: libcurl would otherwise announce larger
  // bodies with "Expect: 100-continue" and pause for the server's consent.
  r->Headers = Curl.slist_append(r->Headers, "Expect:");
  if (!FSession->Link.empty())
    r->Headers = Curl.slist_append(r->Headers, (std::string(pulWebLinkHeader) + ": " + FSession->Link).c_str());
  // Runs before the header list is handed over, so an override may still append to Headers.
  ConfigureRequest(*r);
  Curl.easy_setopt(c, CURLOPT_HTTPHEADER, r->Headers);
  Curl.easy_setopt(c, CURLOPT_POST, 1L);
  Curl.easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(r->Block.data()));
  // The explicit size is required because the block is binary; without it libcurl would stop at
  // the first zero byte.
  Curl.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->Block.size()));
  Curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  Curl.easy_setopt(c, CURLOPT_WRITEDATA, &r->Body);
  Curl.easy_setopt(c, CURLOPT_HEADERFUNCTION, HeaderLine);
  Curl.easy_setopt(c, CURLOPT_HEADERDATA, &r->Head);
  TSilence silence;
  silence.Handle = c;
  silence.SendMs = FSettings.SendTimeout;
  silence.ReceiveMs = FSettings.ReceiveTimeout;
  silence.BlockSize = curl_off_t(r->Block.size());
  Curl.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  Curl.easy_setopt(c, CURLOPT_XFERINFODATA, &silence);
  // Progress is not called at all unless this is switched off.
  Curl.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  char error[CURL_ERROR_SIZE] = {};
  Curl.easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = Curl.easy_perform(c);
  // The error buffer and silence are locals, while the handle lives on in the request, so both
  // pointers are detached before this function ends.
  Curl.easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  Curl.easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
  if (rc != CURLE_OK) {
    // No dialog to ask the user: a clear error, and the caller may send again.
    std::string detail = *error ? error : Curl.easy_strerror(rc);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    switch (rc) {
    case CURLE_WRITE_ERROR: throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
    // Progress is the callback that aborts this way, and it has set TimedOut to 1 or 2 beforehand.
    case CURLE_ABORTED_BY_CALLBACK:
      throw EpulWebRequestError(silence.TimedOut == 1 ? "Истекло время передачи данных серверу приложений"
                                                      : "Истекло время ожидания ответа сервера приложений");
    // No limit on the whole transfer is set, so this is the connect limit running out.
    case CURLE_OPERATION_TIMEDOUT:
      throw EpulWebRequestError("Истекло время установки соединения с сервером приложений: " + detail);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CONNECT_ERROR:
      throw EpulWebRequestError("Сертификат сервера приложений не принят: " + detail +
                                ". Проверьте адрес сервера и настройки соединения и повторите попытку");
    default: throw EpulWebRequestError(detail);
    }
  }
  Curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r->Status);
  return r;
}

// Takes over the request and closes it on every way out. The closer is a local, so it runs before
// the Request parameter it refers to is destroyed.
TpulDataBlock TpulWinAPIWebTransport::Receive(std::unique_ptr<TRequest> Request, bool& Empty) {
  struct TCloser {
    TpulWinAPIWebTransport* Transport;
    TRequest& R;
    ~TCloser() { Transport->CloseRequest(R); }
  } closer{this, *Request};
  Empty = false;
  // Redirects are not followed, so a 3xx answer ends here as an error too. A 404 reads "Not Found
  // (404)". The check comes before the link is stored, so a failed connect leaves the old link in
  // place.
  if (Request->Status >= 300) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s (%ld)", Request->Head.Reason.c_str(), Request->Status);
    throw Exception(buf);
  }
  // The answer to a connect names this client's web link: later requests carry it.
  if (!Request->Head.Link.empty() && Request->Block.size() > 5 &&
      Request->Block[5] == static_cast<uint8_t>(TpulBlockKind::Connect))
    FSession->Link = Request->Head.Link;
  // Only reported here; Exchange decides whether an empty answer is an error.
  if (Request->Body.empty()) {
    Empty = true;
    return {};
  }
  // Exactly the block its header announces, nothing short of it, nothing after it.
  return DecodeDataBlock(reinterpret_cast<const uint8_t*>(Request->Body.data()), Request->Body.size());
}

void TpulWinAPIWebTransport::CloseRequest(TRequest& Request) {
  if (Request.Handle) CurlLibrary().easy_cleanup(Request.Handle);
  // Cleared so that the request's destructor doesn't clean up the same handle again.
  Request.Handle = nullptr;
}

// A password without a user name is not sent.
void TpulWinInetWebTransport::ConfigureRequest(TRequest& Request) {
  // Credentials belong to the connection to the host.
  if (!FSettings.UserName.empty()) {
    CurlLibrary().easy_setopt(Request.Handle, CURLOPT_USERNAME, FSettings.UserName.c_str());
    CurlLibrary().easy_setopt(Request.Handle, CURLOPT_PASSWORD, FSettings.Password.c_str());
  }
}

void TpulWinHTTPWebTransport::ConfigureRequest(TRequest& Request) {
  // Credentials are set on each request when there are any.
  if (!FSettings.UserName.empty()) {
    CurlLibrary().easy_setopt(Request.Handle, CURLOPT_USERNAME, FSettings.UserName.c_str());
    CurlLibrary().easy_setopt(Request.Handle, CURLOPT_PASSWORD, FSettings.Password.c_str());
  }
  // Zero allows the request to reuse a connection kept in the session's share.
  CurlLibrary().easy_setopt(Request.Handle, CURLOPT_FRESH_CONNECT, 0L);
}
