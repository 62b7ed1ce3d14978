/*
 * Turns request settings into a list of steps, each a small group of libcurl options, and applies
 * the list to an easy handle. The step builders only compute data; Apply sets the options, records
 * a failure for the calling thread and then reports each step to the handler or to the default
 * raiser. The raisers read that recorded error, so it must be set before they run. LoadWinHTTP
 * initialises libcurl once per process.
 */
#include "runtime/pulHttpSettings.h"

#include "runtime/pulCurlLibrary.h"
#include "runtime/pulExceptions.h"

#include <mutex>

namespace {

thread_local int GLastError = 0;
thread_local std::string GLastDetail;

// libcurl reads numeric options as long, so the parameter widens plain literals such as 0 and 1.
TpulHttpOption Num(CURLoption Option, long Value) { return {static_cast<int>(Option), Value, {}, false}; }
TpulHttpOption Text(CURLoption Option, std::string Value) { return {static_cast<int>(Option), 0, std::move(Value), true}; }

// libcurl's stall limit in whole seconds, for the longer of the two time-outs.
long StallSeconds(const TpulHttpRequestSettings& S) {
  // Milliseconds are rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2, while plain
  // division would shorten the limit to 1.
  int32_t ms = std::max(S.SendTimeout, S.ReceiveTimeout);
  return std::max<long>(1, (static_cast<long>(ms) + 999) / 1000);
}

TpulHttpStep StallStep(const TpulHttpRequestSettings& S) {
  return {Num(CURLOPT_LOW_SPEED_LIMIT, 1), Num(CURLOPT_LOW_SPEED_TIME, StallSeconds(S))};
}

// When both send and receive limits are set, the same stall step is added twice with equal values,
// so the handler is called once for each setting.
void TimeoutSteps(std::vector<TpulHttpStep>& Steps, const TpulHttpRequestSettings& S) {
  if (S.ConnectTimeout > 0) Steps.push_back({Num(CURLOPT_CONNECTTIMEOUT_MS, S.ConnectTimeout)});
  if (S.SendTimeout > 0) Steps.push_back(StallStep(S));
  if (S.ReceiveTimeout > 0) Steps.push_back(StallStep(S));
}

void Apply(void* Request, const std::vector<TpulHttpStep>& Steps, const TpulHttpErrorHandler& Handler,
           bool WinInetKind) {
  for (const auto& step : Steps) {
    CURLcode code = CURLE_OK;
    // A null handle fails each step without calling libcurl; with an empty step list nothing is
    // reported at all.
    if (!Request) code = CURLE_BAD_FUNCTION_ARGUMENT;
    for (const auto& o : step) {
      if (code != CURLE_OK) break;
      auto option = static_cast<CURLoption>(o.Option);
      // libcurl copies text options, so the step list may be destroyed once the call returns.
      code = o.IsText ? CurlLibrary().easy_setopt(static_cast<CURL*>(Request), option, o.Text.c_str())
                      : CurlLibrary().easy_setopt(static_cast<CURL*>(Request), option, o.Number);
    }
    const bool failed = code != CURLE_OK;
    // This also clears the thread's detail text, so RaiseWinInetError falls back to the library's
    // text for this code.
    if (failed) SetLastHttpError(code);
    // A handler that returns after a failure lets the following steps run; the default raisers end
    // the loop by throwing.
    if (Handler)
      Handler(failed);
    else if (WinInetKind)
      RaiseWinInetError(failed);
    else if (failed)
      RaiseWinHTTPError(code);
  }
}

std::string TrimLineEnds(std::string S) {
  while (!S.empty() && (S.back() == '\r' || S.back() == '\n')) S.pop_back();
  return S;
}

} // namespace

std::vector<TpulHttpStep> WinHTTPRequestSteps(int Scheme, const TpulHttpRequestSettings& S) {
  std::vector<TpulHttpStep> steps;
  if (!S.UserName.empty())
    steps.push_back({Text(CURLOPT_USERNAME, S.UserName), Num(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY))});
  if (!S.Password.empty()) steps.push_back({Text(CURLOPT_PASSWORD, S.Password)});
  // Scheme must be numbered in this kind's own scale: HTTPS is 2 here but 4 in
  // WinInetRequestSteps.
  if (S.IgnoreCertificateErrors && Scheme == WINHTTP_INTERNET_SCHEME_HTTPS)
    steps.push_back({Num(CURLOPT_SSL_VERIFYPEER, 0), Num(CURLOPT_SSL_VERIFYHOST, 0)});
  TimeoutSteps(steps, S);
  if (S.Decompress) steps.push_back({Text(CURLOPT_ACCEPT_ENCODING, "gzip, deflate")});
  return steps;
}

std::vector<TpulHttpStep> WinInetRequestSteps(int Scheme, const TpulHttpRequestSettings& S) {
  std::vector<TpulHttpStep> steps;
  if (S.IgnoreCertificateErrors && Scheme == INTERNET_SCHEME_HTTPS)
    steps.push_back({Num(CURLOPT_SSL_VERIFYPEER, 0), Num(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_REVOKE))});
  TimeoutSteps(steps, S);
  if (S.Decompress) steps.push_back({Text(CURLOPT_ACCEPT_ENCODING, "gzip, deflate")});
  return steps;
}

void ConfigureWinHTTPRequest(void* Request, int Scheme, const TpulHttpErrorHandler& Handler,
                             const TpulHttpRequestSettings& Settings) {
  Apply(Request, WinHTTPRequestSteps(Scheme, Settings), Handler, false);
}

void ConfigureWinInetRequest(void* Request, int Scheme, const TpulHttpErrorHandler& Handler,
                             const TpulHttpRequestSettings& Settings) {
  Apply(Request, WinInetRequestSteps(Scheme, Settings), Handler, true);
}

bool LoadWinHTTP() {
  // Initialised once; the library is released at program exit.
  static const bool ready = [] {
    try {
      CurlLibrary();
    } catch (const EpulError&) {
      return false; // no HTTP library on this system
    }
    if (CurlLibrary().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    // Cleanup is registered only after a successful global_init, so the two calls stay paired.
    std::atexit([] { CurlLibrary().global_cleanup(); });
    return true;
  }();
  return ready;
}

int LastHttpError() { return GLastError; }

void SetLastHttpError(int Code, const std::string& Detail) {
  GLastError = Code;
  GLastDetail = Detail;
}

void RaiseWinHTTPError(int ErrorCode) {
  throw Exception(TrimLineEnds(CurlLibrary().easy_strerror(static_cast<CURLcode>(ErrorCode))));
}

void RaiseWinInetError(bool Failed) {
  if (!Failed || GLastError == 0) return;
  std::string text = GLastDetail.empty() ? CurlLibrary().easy_strerror(static_cast<CURLcode>(GLastError)) : GLastDetail;
  throw Exception(TrimLineEnds(text));
}

std::string URLEncode(const std::string& Text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Text.size());
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127: 0xD1 gives "%D1". Since
  // "/", "&" and "%" are encoded too, pass one URL component, not a whole URL, and encode it once.
  for (unsigned char c : Text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("!$'()*-.@_").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string URLEncodeUTF8(const std::string& Text) { return URLEncode(Text); }
