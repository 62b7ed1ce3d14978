/*
 * Checks that libraries loaded at run time report what is missing by name, and that the HTTP
 * function table is complete and shared by all callers.
 */
#include "runtime/pulCurlLibrary.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSharedLibrary.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Returns an empty text when Step succeeds, so a search for the missing name then fails the test;
// exceptions other than EpulError pass through.
std::string ErrorOf(const std::function<void()>& Step) {
  try {
    Step();
  } catch (const EpulError& E) {
    return E.what();
  }
  return {};
}

}  // namespace

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAClearError) {
  EXPECT_NE(ErrorOf([] { TpulSharedLibrary L("libvoya-absent.so.0"); }).find("libvoya-absent.so.0"), std::string::npos);
  TpulSharedLibrary C("libc.so.6");
  size_t (*Length)(const char*) = nullptr;
  C.Bind(Length, "strlen");
  ASSERT_NE(Length, nullptr);
  // Three Cyrillic letters take two bytes each in UTF-8.
  EXPECT_EQ(Length("тур"), 6u);
  int (*Absent)() = nullptr;
  EXPECT_NE(ErrorOf([&] { C.Bind(Absent, "voya_absent_function"); }).find("voya_absent_function"), std::string::npos);
  EXPECT_EQ(Absent, nullptr);
}

TEST(SharedLibrary, TheHttpLibraryIsLoadedOnceWithEveryFunction) {
  const TpulCurlLibrary& Curl = CurlLibrary();
  EXPECT_EQ(&Curl, &CurlLibrary());
  // Every entry of the table is bound.
  const auto* Entries = reinterpret_cast<void* const*>(&Curl);
  // Reads the table as an array of pointers, which holds only while each member is one pointer
  // wide.
  for (size_t I = 0; I < sizeof(TpulCurlLibrary) / sizeof(void*); ++I) EXPECT_NE(Entries[I], nullptr) << I;
  CURLU* Url = Curl.url();
  ASSERT_NE(Url, nullptr);
  EXPECT_EQ(Curl.url_set(Url, CURLUPART_URL, "https://server.example:8443/appserver", 0), CURLUE_OK);
  char* Port = nullptr;
  ASSERT_EQ(Curl.url_get(Url, CURLUPART_PORT, &Port, 0), CURLUE_OK);
  EXPECT_STREQ(Port, "8443");
  // The port text was allocated by the library and must be released by its own function.
  Curl.free(Port);
  Curl.url_cleanup(Url);
}
