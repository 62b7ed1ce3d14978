// The client application with the tourism layer started, its cache in a private folder; a test
// suite's shared administrator session with it; and the geography key of a place (its id and level).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include "testkit/SessionTestKit.h"
#include "clientdata/pulDBClient.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcStartup.h"

struct TTourismClient {
  std::string CacheFolder;
  explicit TTourismClient(const std::string& Name) {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_" + Name + "_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
  }
  ~TTourismClient() {
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

// A test suite whose tests share one administrator's session on a test stand-in, with the tourism
// layer started and Russian as the data language; stand-in and cache are named after the suite.
class TTourismSessionSuite : public testing::Test {
protected:
  struct TSession {
    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TTourismClient> Tourism;
    std::unique_ptr<TClient> Client;
  };
  static void SetUpTestSuite() {
    const std::string Name = testing::UnitTest::GetInstance()->current_test_suite()->name();
    Session = std::make_unique<TSession>();
    Session->Server = std::make_unique<TTestServer>(Name);
    Session->Tourism = std::make_unique<TTourismClient>(Name);
    Session->Client = std::make_unique<TClient>(Session->Server->Port);
    Session->Client->Session().Logins = {{"admin", "s3cret"}};
    Session->Client->App.Session->Open();
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  }
  static void TearDownTestSuite() {
    SetDataLanguageHook(nullptr);
    if (!Session) return;
    Session->Client.reset();
    Session->Tourism.reset();
    Session->Server.reset();
    Session.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(Session->Client->Session().IsOpen());
    ASSERT_NE(vkcCommonData(), nullptr);
  }
  static inline std::unique_ptr<TSession> Session;
};

inline Variant Geo(int32_t Id, int32_t Level) { return Variant(int64_t(Id) + int64_t(Level) * 10000000000LL); }

// The name the common lookup holds for the record ("" when the lookup is closed or lacks it).
inline std::string LookupName(const char* Lookup, int Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || !L->Active()) return {};
  TpulClientDataSet Clone;
  Clone.CloneCursor(L, true);
  return Clone.Locate("Id", Variant(Id), 0) ? Clone.FieldByName("Name")->AsString() : std::string();
}
