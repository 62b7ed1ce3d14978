// What the two web transports of the server connection share: the request settings (credentials,
// tolerance of certificate errors, time-outs, compressed answers) applied to a request, the error
// texts, and percent-encoding for URLs.
//
// Both transports (the former WinHTTP and WinInet ones) send through libcurl here; each keeps its
// own set of steps and scheme numbers, so the settings keep their meaning:
//  - credentials: user name and password, the authentication scheme chosen from what the server
//    offers (as WinHTTP did);
//  - certificate errors, for HTTPS only: the WinHTTP kind ignores an unknown authority, a wrong
//    usage, a wrong name and a wrong date (no peer and no host check); the WinInet kind ignores an
//    unknown authority and revocation (no peer check, no revocation check; the host name is still
//    checked);
//  - the connect time-out limits connecting; the send and receive time-outs limit how long a
//    request or an answer may stall (libcurl has one stall limit: the longer of the two, at least
//    one second);
//  - decompression: gzip and deflate answers are unpacked transparently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Scheme numbers of the two kinds.
constexpr int WINHTTP_INTERNET_SCHEME_HTTP = 1;
constexpr int WINHTTP_INTERNET_SCHEME_HTTPS = 2;
constexpr int INTERNET_SCHEME_HTTP = 3;
constexpr int INTERNET_SCHEME_HTTPS = 4;

struct TpulHttpRequestSettings {
  std::string UserName;                // WinHTTP kind only
  std::string Password;                // WinHTTP kind only
  bool IgnoreCertificateErrors = false;
  int32_t ConnectTimeout = 0;          // milliseconds; 0 or below: the library's default
  int32_t SendTimeout = 0;
  int32_t ReceiveTimeout = 0;
  bool Decompress = false;
};

// Called after each configuration step; Failed is true when the step failed (its code is then
// LastHttpError of the calling thread). An empty handler is the default one, which raises.
using TpulHttpErrorHandler = std::function<void(bool Failed)>;

// One libcurl option of a step: a number or a text.
struct TpulHttpOption {
  int Option = 0;
  long Number = 0;
  std::string Text;
  bool IsText = false;
};
using TpulHttpStep = std::vector<TpulHttpOption>;

// The steps in their order (a setting that does not apply gives no step).
std::vector<TpulHttpStep> WinHTTPRequestSteps(int Scheme, const TpulHttpRequestSettings& Settings);
std::vector<TpulHttpStep> WinInetRequestSteps(int Scheme, const TpulHttpRequestSettings& Settings);

// Applies the steps to a libcurl easy handle (CURL*), calling Handler after each.
void ConfigureWinHTTPRequest(void* Request, int Scheme, const TpulHttpErrorHandler& Handler,
                             const TpulHttpRequestSettings& Settings);
void ConfigureWinInetRequest(void* Request, int Scheme, const TpulHttpErrorHandler& Handler,
                             const TpulHttpRequestSettings& Settings);

// The same, in the argument order the web transports use.
inline void WinHTTPRequest(void* Request, int Scheme, const std::string& UserName, const std::string& Password,
                           bool IgnoreInvalidCerts, bool Decompress, int32_t ConnectTimeout, int32_t SendTimeout,
                           int32_t ReceiveTimeout, const TpulHttpErrorHandler& ErrorCheck) {
  ConfigureWinHTTPRequest(Request, Scheme, ErrorCheck,
                          {UserName, Password, IgnoreInvalidCerts, ConnectTimeout, SendTimeout, ReceiveTimeout, Decompress});
}
inline void WinInetRequest(void* Request, int Scheme, bool IgnoreInvalidCerts, bool Decode, int32_t ConnectTimeout,
                           int32_t SendTimeout, int32_t ReceiveTimeout, const TpulHttpErrorHandler& ErrorCheck) {
  ConfigureWinInetRequest(Request, Scheme, ErrorCheck,
                          {{}, {}, IgnoreInvalidCerts, ConnectTimeout, SendTimeout, ReceiveTimeout, Decode});
}

// Whether the HTTP library is ready (initialised once per process, then the answer is kept).
bool LoadWinHTTP();

// The libcurl code of the calling thread's last failed step (0: none), and its detail text.
int LastHttpError();
void SetLastHttpError(int Code, const std::string& Detail = {});

// Raises Exception with the library's text for the code (trailing line ends removed).
[[noreturn]] void RaiseWinHTTPError(int ErrorCode);
// Nothing unless Failed and the thread's last error is not 0; the text is the detail of the last
// error when there is one, else the library's text.
void RaiseWinInetError(bool Failed);

// Every byte that is not an ASCII letter, a digit or one of ! $ ' ( ) * - . @ _ becomes "%XX"
// (upper-case hexadecimal); a space is %20, never "+".
std::string URLEncode(const std::string& Text);
// Text is the program's UTF-8 text; its UTF-8 bytes are encoded as URLEncode does.
std::string URLEncodeUTF8(const std::string& Text);
