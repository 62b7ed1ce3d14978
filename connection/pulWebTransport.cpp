#include "pulWebTransport.h"

#include <curl/curl.h>
#include <mutex>

#include "rotLocalAddress.h"

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

[[noreturn]] void RaiseCurl(CURLcode Code, const char* Detail) {
  std::string m = Detail && *Detail ? Detail : curl_easy_strerror(Code);
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  throw Exception(m);
}

size_t Collect(char* Data, size_t Size, size_t Count, void* User) {
  auto* out = static_cast<std::string*>(User);
  size_t n = Size * Count;
  if (out->size() + n > pulMaxBlockBody + pulBlockHeaderSize) return 0; // refuse oversized answers
  out->append(Data, n);
  return n;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct TResponseHead {
  std::string Reason; // of the last status line
  std::string Link;   // the web link the server named
};

size_t HeaderLine(char* Data, size_t Size, size_t Count, void* User) {
  size_t n = Size * Count;
  auto* head = static_cast<TResponseHead*>(User);
  std::string line(Data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    auto sp1 = line.find(' ');
    auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    head->Reason = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
    head->Link.clear();
  } else if (auto colon = line.find(':'); colon != std::string::npos && Lower(line.substr(0, colon)) == Lower(pulWebLinkHeader)) {
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // A token is hexadecimal: nothing else is echoed into the next requests' headers.
    if (!value.empty() && value.size() <= 64 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
      head->Link = value;
  }
  return n;
}

} // namespace

TpulParsedURL ParseWebURL(const std::string& URL) {
  TpulParsedURL u;
  if (URL.empty()) return u;
  auto sep = URL.find("://");
  std::string scheme = sep == std::string::npos ? "" : Lower(URL.substr(0, sep));
  if (scheme != "http" && scheme != "https")
    throw Exception("URL должен быть http- или https-адресом HTTP-модуля сервера приложений, например "
                    "https://server.example/appserver");
  u.Scheme = scheme;
  std::string rest = URL.substr(sep + 3);
  auto pathAt = rest.find_first_of("/?");
  std::string authority = rest.substr(0, pathAt);
  u.Path = pathAt == std::string::npos ? "/" : rest.substr(pathAt);
  auto at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  u.Port = scheme == "https" ? 443 : 80;
  if (!authority.empty() && authority[0] == '[') {
    auto close = authority.find(']');
    u.Host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      u.Port = std::atoi(authority.c_str() + close + 2);
  } else {
    auto colon = authority.find(':');
    u.Host = authority.substr(0, colon);
    if (colon != std::string::npos) u.Port = std::atoi(authority.c_str() + colon + 1);
  }
  return u;
}

struct TpulWebTransport::TImpl {
  CURL* Curl = nullptr;
  curl_slist* Headers = nullptr;
};

TpulWebTransport::TpulWebTransport(TpulWebSettings Settings) : FSettings(std::move(Settings)), FImpl(new TImpl) {}

TpulWebTransport::~TpulWebTransport() { Close(); }

bool TpulWebTransport::Connected() const { return FImpl->Curl != nullptr; }

void TpulWebTransport::Open() {
  if (FImpl->Curl) return;
  if (FSettings.URL.empty()) throw Exception("Требуется URL");
  auto url = ParseWebURL(FSettings.URL);
  FInterceptor.Configure(FSettings.Intercept && !(FSettings.SkipLocalInterceptor && IsLocalHost(url.Host)),
                         FSettings.InterceptClassID);
  GlobalInit();
  CURL* c = curl_easy_init();
  if (!c) throw Exception("Не удалось создать HTTP-клиент");
  FImpl->Curl = c;
  curl_easy_setopt(c, CURLOPT_URL, FSettings.URL.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, FSettings.Agent.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  if (!FSettings.Proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, FSettings.Proxy.c_str());
    std::string bypass = FSettings.ProxyByPass;
    for (auto& ch : bypass)
      if (ch == ';' || ch == ' ') ch = ',';
    if (!bypass.empty()) curl_easy_setopt(c, CURLOPT_NOPROXY, bypass.c_str());
  } else if (FSettings.DirectToNet) {
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // no proxy, not even the environment's
  }
  if (!FSettings.UserName.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, FSettings.UserName.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, FSettings.Password.c_str());
  }
  if (url.Scheme == "https" && FSettings.IgnoreInvalidCerts) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  if (FSettings.ConnectTimeout > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(FSettings.ConnectTimeout));
  // The client has one time-out for the whole exchange: sending and receiving together.
  long total = long(std::max(0, FSettings.SendTimeout)) + long(std::max(0, FSettings.ReceiveTimeout));
  if (FSettings.SendTimeout > 0 || FSettings.ReceiveTimeout > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, total);
  if (FSettings.UseCommpression) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  FImpl->Headers = curl_slist_append(FImpl->Headers, "Content-Type: application/octet-stream");
  FImpl->Headers = curl_slist_append(FImpl->Headers, "Accept: application/octet-stream");
  FImpl->Headers = curl_slist_append(FImpl->Headers, "Cache-Control: no-cache");
  FImpl->Headers = curl_slist_append(FImpl->Headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, FImpl->Headers);
}

void TpulWebTransport::Close() {
  FInterceptor.Reset();
  if (FImpl->Curl) curl_easy_cleanup(FImpl->Curl);
  FImpl->Curl = nullptr;
  if (FImpl->Headers) curl_slist_free_all(FImpl->Headers);
  FImpl->Headers = nullptr;
}

TpulDataBlock TpulWebTransport::Exchange(TpulDataBlock Request) {
  Open();
  bool answered = Request.Kind != TpulBlockKind::Release;
  IDataIntercept* interceptor = FInterceptor.Get();
  InterceptBlockOut(Request, interceptor);
  auto wire = EncodeDataBlock(Request);
  std::string body;
  TResponseHead head;
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = FImpl->Curl;
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(wire.data()));
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(wire.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, HeaderLine);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &head);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (rc == CURLE_WRITE_ERROR) throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
  if (rc != CURLE_OK) RaiseCurl(rc, error);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s (%ld)", head.Reason.c_str(), status);
    throw Exception(buf);
  }
  if (Request.Kind == TpulBlockKind::Connect && !head.Link.empty()) {
    // Later requests of this link name it.
    FImpl->Headers = curl_slist_append(FImpl->Headers, (std::string(pulWebLinkHeader) + ": " + head.Link).c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, FImpl->Headers);
  }
  if (!answered) return {};
  if (body.empty()) throw EpulDataBlockError("Неверный пакет данных");
  TpulDataBlock answer = DecodeDataBlock(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  InterceptBlockIn(answer, interceptor);
  if (answer.Kind == TpulBlockKind::Error) throw EpulDataBlockError(std::string(answer.Body.begin(), answer.Body.end()));
  if (answer.Kind != TpulBlockKind::Result) throw EpulDataBlockError("Неверный пакет данных: неожиданный вид ответа");
  return answer;
}
