// The program pulpatch, run as the client runs it, on update folders built here.
#include "testkit/VoyaTestPaths.h"
#include "updater/tests/CabinetWriter.h"
#include "updater/patch/pulPatchFolder.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

using TTree = std::map<std::string, std::string>;

std::string ReadFile(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& P, const std::string& Data, fs::perms Mode = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(P.parent_path());
  std::ofstream(P, std::ios::binary) << Data;
  fs::permissions(P, Mode);
}

TTree ReadTree(const fs::path& Root) {
  TTree t;
  for (const auto& e : fs::recursive_directory_iterator(Root))
    if (e.is_regular_file()) t[fs::relative(e.path(), Root).string()] = ReadFile(e.path());
  return t;
}

std::string Script(const std::string& Body) { return "#!/bin/sh\n" + Body + "\n"; }

class Pulpatch : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("pulpatch-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    App = Root / "Program Files" / "voya desk";
    Update = Root / "{8E0C1A44-1A2B-4C3D-9E8F-0123456789AB}";
    Marker = Root / "client-started.txt";
    fs::create_directories(App);
    fs::create_directories(Update);
    fs::permissions(Update, fs::perms::owner_all, fs::perm_options::replace);
    // The client writes how it was started; its version is a file beside it.
    WriteFile(App / "voyadesk", Script("echo \"$*\" > '" + Marker.string() + "'"), fs::perms::owner_all);
    WriteFile(App / "version.txt", "3.0.60.1");
    // No pause after the client ended: the settings layer of this run says so.
    WriteFile(Root / "config/voyadesk/registry.reg",
              "[HKEY_CURRENT_USER\\Software\\Velmar\\pulpatch]\n\"SettleDelay\"=dword:00000000\n");
    setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  // The client's command line as the client writes it: its path quoted, with an argument.
  std::string ClientCommandLine() const { return QuoteCommandLineToken((App / "voyadesk").string()) + " --restarted"; }

  // A client that has already ended (its number may since be reused).
  static std::string EndedClient() {
    const pid_t pid = StartProcess("/bin/true", {});
    WaitForChildExit(pid);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(pid));
    return text;
  }

  int Run(const std::vector<std::string>& Params) {
    const pid_t pid = StartProcess(PulpatchPath(), Params, App.string());
    return WaitForChildExit(pid);
  }
  int Run() { return Run({ClientCommandLine(), EndedClient(), Update.string()}); }

  bool ClientRestarted() {
    // The updater does not wait for the client it starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!fs::exists(Marker) || ReadFile(Marker).empty()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(Marker);
  }

  void PutPatch(const TTree& NewFiles) {
    fs::create_directories(Root / "new");
    for (const auto& e : fs::directory_iterator(App)) fs::copy(e.path(), Root / "new" / e.path().filename(), fs::copy_options::recursive);
    for (const auto& [name, data] : NewFiles) WriteFile(Root / "new" / name, data, fs::perms::owner_all);
    const int rc = WaitForChildExit(StartProcess(PulmkpatchPath(), {"-l", "3", App.string(), (Root / "new").string(), (Update / "patch.rtp").string()}));
    ASSERT_EQ(rc, 0);
  }

  fs::path Root, App, Update, Marker;
};

} // namespace

TEST_F(Pulpatch, WrongParametersEndAtOnceWithoutWaiting) {
  // A client that is still running: the updater must not wait for it.
  const pid_t running = StartProcess("/bin/sleep", {"120"});
  char handle[16];
  std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(running));
  const std::vector<std::vector<std::string>> cases = {
      {ClientCommandLine(), handle},
      {ClientCommandLine(), handle, Update.string(), "extra"},
      {},
      {ClientCommandLine(), "", Update.string()},
      {ClientCommandLine(), "0x1F4", Update.string()},
      {ClientCommandLine(), "12G4", Update.string()},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const auto& params : cases) EXPECT_EQ(Run(params), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(100)); // the client runs two minutes
  kill(running, SIGTERM);
  WaitForChildExit(running);
  EXPECT_FALSE(fs::exists(Marker));
  EXPECT_TRUE(fs::exists(Update));
}

TEST_F(Pulpatch, EndsOnSigtermWhileWaitingForTheClient) {
  const pid_t running = StartProcess("/bin/sleep", {"120"});
  char handle[16];
  std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(running));
  const pid_t updater = StartProcess(PulpatchPath(), {ClientCommandLine(), handle, Update.string()}, App.string());
  // It waits for the client; the end of the user's session ends it within a few seconds.
  int Status = 0;
  EXPECT_EQ(waitpid(updater, &Status, WNOHANG), 0);
  kill(updater, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t ended = 0;
  while ((ended = waitpid(updater, &Status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ended, updater) << "pulpatch still runs 10 s after SIGTERM";
  if (ended != updater) {
    kill(updater, SIGKILL);
    waitpid(updater, &Status, 0);
  }
  kill(running, SIGTERM);
  WaitForChildExit(running);
  EXPECT_FALSE(fs::exists(Marker));
  EXPECT_TRUE(fs::exists(Update));
}

TEST_F(Pulpatch, WaitsForTheClientToEnd) {
  const pid_t client = StartProcess("/bin/sleep", {"0.3"});
  char handle[16];
  std::snprintf(handle, sizeof handle, "%08x", static_cast<unsigned>(client)); // lower case is fine too
  EXPECT_EQ(Run({ClientCommandLine(), handle, Update.string()}), 0);
  int status = 0;
  EXPECT_EQ(waitpid(client, &status, WNOHANG), client); // it had ended before the updater went on
  EXPECT_TRUE(ClientRestarted());
}

TEST_F(Pulpatch, EmptyFolderIsDeletedAndTheClientStartedWithItsArguments) {
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(Update));
  ASSERT_TRUE(ClientRestarted());
  EXPECT_EQ(ReadFile(Marker), "--restarted\n");
}

TEST_F(Pulpatch, InstallerTakesOverAndTheClientIsNotStarted) {
  WriteFile(Update / "setup.exe", Script("echo \"$#\" > '" + (Root / "installer.txt").string() + "'"));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(Root / "installer.txt"), "0\n");
  EXPECT_FALSE(fs::exists(Update)); // removed once the installer ended
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(Marker));
}

TEST_F(Pulpatch, DownloadedCodeRunsOnlyFromAPrivateFolder) {
  WriteFile(Update / "setup.exe", Script("touch '" + (Root / "installer.txt").string() + "'"));
  fs::permissions(Update, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, fs::perm_options::replace);
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(fs::exists(Root / "installer.txt"));
  EXPECT_TRUE(fs::exists(Update / "setup.exe"));
}

TEST_F(Pulpatch, PatchAndFileTimes) {
  PutPatch({{"version.txt", "3.0.60.2"}, {"lib/new.so", "новая библиотека"}});
  WriteFile(Update / "patch.tz", "version.txt=2024-05-06T10:20:30+03:00\r\nlib/new.so=2024-05-06T10:20:30.5Z\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(App / "version.txt"), "3.0.60.2");
  EXPECT_EQ(ReadFile(App / "lib/new.so"), "новая библиотека");
  struct stat st {};
  ASSERT_EQ(stat((App / "version.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1714980030); // 07:20:30 UTC
  ASSERT_EQ(stat((App / "lib/new.so").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1714990830); // 10:20:30.5 UTC
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
  EXPECT_FALSE(fs::exists(Update));
  EXPECT_TRUE(ClientRestarted());
}

TEST_F(Pulpatch, FileTimesThatDoNotParseFailTheRunAfterThePatch) {
  for (const char* bad : {"2024-05-06 10:20:30", "2024-05-06T10:20:30+03", "2024-05-06T10:20:30"}) {
    SCOPED_TRACE(bad);
    fs::remove_all(Update);
    fs::remove_all(Root / "new");
    fs::create_directories(Update);
    fs::permissions(Update, fs::perms::owner_all, fs::perm_options::replace);
    WriteFile(App / "version.txt", "3.0.60.1");
    PutPatch({{"version.txt", "3.0.60.2"}});
    WriteFile(Update / "patch.tz", std::string("version.txt=") + bad + "\r\nvoyadesk=2024-05-06T10:20:30Z\r\n");
    const bool good = std::string(bad) == "2024-05-06T10:20:30";
    EXPECT_EQ(Run(), good ? 0 : 1);
    EXPECT_EQ(ReadFile(App / "version.txt"), "3.0.60.2"); // the patch stays applied
    struct stat st {};
    ASSERT_EQ(stat((App / "voyadesk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1714990830); // later lines are still processed
    if (good) {
      EXPECT_TRUE(ClientRestarted());
    } else {
      EXPECT_TRUE(fs::exists(Update / "patch.tz"));
      EXPECT_FALSE(fs::exists(Update / "patch.rtp"));
    }
  }
}

TEST_F(Pulpatch, FailingPatchLeavesTheProgramFolderAsItWas) {
  PutPatch({{"version.txt", "3.0.60.2"}, {"lib/new.so", "x"}});
  WriteFile(App / "version.txt", "3.0.60.1 changed by hand");
  const TTree before = ReadTree(App);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadTree(App), before);
  EXPECT_TRUE(fs::exists(Update / "patch.rtp"));
  const std::string log = ReadFile(Update / "patch.log");
  EXPECT_NE(log.find("version.txt"), std::string::npos) << log;
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(Marker));
}

TEST_F(Pulpatch, UpdateProgramExitCodes) {
  struct Case {
    int Code;
    int Expected;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 1}}) {
    SCOPED_TRACE(c.Code);
    fs::remove(Marker);
    fs::create_directories(Update);
    fs::permissions(Update, fs::perms::owner_all, fs::perm_options::replace);
    WriteFile(Update / "update.sh", Script("echo \"$1\" > '" + (Root / "program.txt").string() + "'; exit " + std::to_string(c.Code)));
    EXPECT_EQ(Run(), c.Expected);
    EXPECT_EQ(ReadFile(Root / "program.txt"), App.string() + "\n"); // the program folder as its parameter
    EXPECT_EQ(fs::exists(Update), c.Expected != 0);
    if (c.Expected == 0) {
      EXPECT_TRUE(ClientRestarted());
    } else {
      EXPECT_FALSE(fs::exists(Marker));
    }
  }
}

TEST_F(Pulpatch, CabinetOnlyIsUnpackedIntoTheProgramFolder) {
  WriteFile(Update / "update.cab", MakeStoredCabinet({{"help\\guide.txt", "справка"}, {"version.txt", "3.0.60.3"}}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(App / "help/guide.txt"), "справка");
  EXPECT_EQ(ReadFile(App / "version.txt"), "3.0.60.3");
  EXPECT_FALSE(fs::exists(Update));
  EXPECT_TRUE(ClientRestarted());
}

TEST_F(Pulpatch, CabinetAndProgram) {
  WriteFile(Update / "update.cab", MakeStoredCabinet({{"data.txt", "данные"}}));
  WriteFile(Update / "update.sh", Script("cat \"$1/data.txt\" > '" + (Root / "program.txt").string() + "'"));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(Root / "program.txt"), "данные"); // the program ran after the cabinet was unpacked
  EXPECT_FALSE(fs::exists(Update));
  EXPECT_TRUE(ClientRestarted());
}

TEST_F(Pulpatch, CabinetWithANameOutsideTheFolderIsRefused) {
  WriteFile(Update / "update.cab", MakeStoredCabinet({{"ok.txt", "1"}, {"..\\..\\escaped.txt", "2"}}));
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(fs::exists(App / "ok.txt"));
  EXPECT_FALSE(fs::exists(Root / "escaped.txt"));
  EXPECT_TRUE(fs::exists(Update / "update.cab"));
}
