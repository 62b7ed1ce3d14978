/*
 * Checks URL encoding and the way request settings become libcurl options. Settings are first
 * turned into a list of steps, each holding one or more options, which can be examined without a
 * request. The configuring functions then apply the steps to a handle and report each result to a
 * handler, or raise when there is none. The last error is kept between calls, and the raising
 * function works from it.
 */
#include "runtime/pulCurlLibrary.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulHttpSettings.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> OptionsOf(const std::vector<TpulHttpStep>& Steps) {
  std::vector<int> options;
  for (auto& s : Steps)
    for (auto& o : s) options.push_back(o.Option);
  return options;
}

bool Has(const std::vector<TpulHttpStep>& Steps, CURLoption Option) {
  for (auto& s : Steps)
    for (auto& o : s)
      if (o.Option == static_cast<int>(Option)) return true;
  return false;
}

} // namespace

TEST(HttpSettings, URLEncode) {
  EXPECT_EQ(URLEncode("a b&c"), "a%20b%26c");
  EXPECT_EQ(URLEncode("Abc_09.x"), "Abc_09.x");
  EXPECT_EQ(URLEncode("!$'()*-.@_"), "!$'()*-.@_");
  // Encoding goes byte by byte, so the same letter gives one escape here and two in UTF-8 below.
  EXPECT_EQ(URLEncode("\xFF"), "%FF"); // the letter я in Windows-1251
  EXPECT_EQ(URLEncode("+/?=#%"), "%2B%2F%3F%3D%23%25");
  EXPECT_EQ(URLEncodeUTF8("я"), "%D1%8F");
}

TEST(HttpSettings, StepsFollowTheSettings) {
  TpulHttpRequestSettings s;
  EXPECT_TRUE(WinHTTPRequestSteps(WINHTTP_INTERNET_SCHEME_HTTPS, s).empty());
  s.ConnectTimeout = -1;
  s.SendTimeout = 0;
  EXPECT_TRUE(WinInetRequestSteps(INTERNET_SCHEME_HTTPS, s).empty()); // time-outs of 0 or below: defaults

  // Starts again from the defaults, so the time-outs set above do not carry over.
  s = {};
  s.UserName = "agent";
  s.Password = "secret";
  s.IgnoreCertificateErrors = true;
  s.ConnectTimeout = 5000;
  s.SendTimeout = 1500;
  s.ReceiveTimeout = 30000;
  s.Decompress = true;
  auto https = WinHTTPRequestSteps(WINHTTP_INTERNET_SCHEME_HTTPS, s);
  // One step per setting, in the order user name, password, certificates, three time-outs,
  // decompression; the indexes below depend on it. The stall limit is the larger of 1500 and 30000
  // ms, divided by 1000: 30.
  ASSERT_EQ(https.size(), 7u);
  EXPECT_EQ(https[0][0].Text, "agent");
  EXPECT_EQ(https[1][0].Text, "secret");
  EXPECT_EQ(OptionsOf({https[2]}), (std::vector<int>{CURLOPT_SSL_VERIFYPEER, CURLOPT_SSL_VERIFYHOST}));
  EXPECT_EQ(https[3][0].Number, 5000);
  EXPECT_EQ(https[4][1].Number, 30); // the longer stall limit, in seconds
  EXPECT_EQ(https[6][0].Text, "gzip, deflate");
  // Certificate errors are never tolerated for plain HTTP, nor with the other kind's scheme number.
  EXPECT_FALSE(Has(WinHTTPRequestSteps(WINHTTP_INTERNET_SCHEME_HTTP, s), CURLOPT_SSL_VERIFYPEER));
  EXPECT_FALSE(Has(WinHTTPRequestSteps(INTERNET_SCHEME_HTTPS, s), CURLOPT_SSL_VERIFYPEER));
  EXPECT_FALSE(Has(WinInetRequestSteps(INTERNET_SCHEME_HTTP, s), CURLOPT_SSL_VERIFYPEER));
  auto inet = WinInetRequestSteps(INTERNET_SCHEME_HTTPS, s);
  EXPECT_TRUE(Has(inet, CURLOPT_SSL_VERIFYPEER));
  EXPECT_FALSE(Has(inet, CURLOPT_SSL_VERIFYHOST)); // the host name is still checked
  EXPECT_FALSE(Has(inet, CURLOPT_USERNAME));
}

TEST(HttpSettings, ConfiguringARealRequest) {
  ASSERT_TRUE(LoadWinHTTP());
  EXPECT_TRUE(LoadWinHTTP());
  CURL* curl = CurlLibrary().easy_init();
  ASSERT_NE(curl, nullptr);
  TpulHttpRequestSettings s;
  s.UserName = "u";
  s.ConnectTimeout = 100;
  s.Decompress = true;
  int calls = 0, failures = 0;
  ConfigureWinHTTPRequest(curl, WINHTTP_INTERNET_SCHEME_HTTP, [&](bool Failed) {
    ++calls;
    failures += Failed;
  }, s);
  // User name, connect time-out and decompression make one step each; the empty password adds
  // none.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(failures, 0);
  // Without a handler a failed step would raise, so returning quietly means that the steps were
  // accepted.
  EXPECT_NO_THROW(ConfigureWinInetRequest(curl, INTERNET_SCHEME_HTTP, nullptr, s));
  EXPECT_NO_THROW(WinHTTPRequest(curl, WINHTTP_INTERNET_SCHEME_HTTPS, "u", "p", true, true, 1, 2, 3, nullptr));
  EXPECT_NO_THROW(WinInetRequest(curl, INTERNET_SCHEME_HTTPS, true, true, 1, 2, 3, nullptr));
  CurlLibrary().easy_cleanup(curl);
}

TEST(HttpSettings, FailedStepsReachTheHandlerOrRaise) {
  TpulHttpRequestSettings s;
  s.ConnectTimeout = 100;
  s.ReceiveTimeout = 100;
  int failures = 0;
  // The null handle makes both time-out steps fail. With a handler present the first failure does
  // not end the run.
  ConfigureWinHTTPRequest(nullptr, WINHTTP_INTERNET_SCHEME_HTTP, [&](bool Failed) { failures += Failed; }, s);
  EXPECT_EQ(failures, 2); // the handler decides; every step is still reported
  EXPECT_EQ(LastHttpError(), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_THROW(ConfigureWinHTTPRequest(nullptr, WINHTTP_INTERNET_SCHEME_HTTP, nullptr, s), Exception);
  EXPECT_THROW(ConfigureWinInetRequest(nullptr, INTERNET_SCHEME_HTTP, nullptr, s), Exception);
  SetLastHttpError(0);
  // With no error stored there is nothing to raise, even when asked to.
  EXPECT_NO_THROW(RaiseWinInetError(true));
  SetLastHttpError(CURLE_COULDNT_CONNECT, "Server said no\r\n");
  try {
    RaiseWinInetError(true);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The line break at the end of the stored text is trimmed.
    EXPECT_EQ(e.Message(), "Server said no");
  }
  EXPECT_NO_THROW(RaiseWinInetError(false));
}
