// One stand-in and one logged-in tourism session ("admin") for the tourism screen tests of a
// test file: the tourism layer and its screens started, a Russian data language.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garAppFramework.h"
#include "runtime/pulMultiLanguage.h"
#include "session/garClientApplication.h"
#include "testkit/SessionTestKit.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/ui/vkcReferenceViews.h"

struct TTourismUIClient {
  std::string CacheFolder;
  TTourismUIClient() {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_tourism_ui_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
    InitializeVkcUI();
  }
  ~TTourismUIClient() {
    FinalizeVkcUI();
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

// One stand-in and one logged-in session for the tests of this file.
class TTourismUI : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Server = new TTestServer("tourism_ui");
    Tourism = new TTourismUIClient;
    Client = new TClient(Server->Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    DesktopConnectionBrokerHook() = [] { return &Client->Session().GetConnection(); };
    // The data language of a Russian-speaking user.
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  }
  static void TearDownTestSuite() {
    SetDataLanguageHook(nullptr);
    DesktopConnectionBrokerHook() = nullptr;
    delete Client;
    delete Tourism;
    delete Server;
  }
  void SetUp() override {
    ASSERT_TRUE(Client->Session().IsOpen());
    ASSERT_NE(vkcCommonData(), nullptr);
  }
  static inline TTestServer* Server = nullptr;
  static inline TTourismUIClient* Tourism = nullptr;
  static inline TClient* Client = nullptr;
};
