// The hand-over to the updater: its command line, the refusal of a terminate procedure, a missing
// updater, the postponed variant, and the quit that follows.
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

TEST(Restart, CommandLines) {
  const TpulRestartCommand u = MakeRestartCommand(rmUpdate, "/opt/voya", "/opt/voya/voyadesk", "/tmp/{A}", 0x1F4);
  EXPECT_EQ(u.File, "/opt/voya/pulpatch");
  EXPECT_EQ(u.Parameters, "\"/opt/voya/voyadesk\" 000001F4 \"/tmp/{A}\"");

  // A quote in the program path is doubled; the update folder goes between plain quotes.
  const TpulRestartCommand q = MakeRestartCommand(rmUpdate, "/opt", "/opt/a\"b/voyadesk", "/tmp/x", 0xABCDEF);
  EXPECT_EQ(q.Parameters, "\"\"\"/opt/a\"\"\"\"b/voyadesk\"\"\" 00ABCDEF \"/tmp/x\"");

  const TpulRestartCommand r = MakeRestartCommand(rmRestart, "/opt/voya", "/opt/voya/voyadesk", "", 0x1F4);
  EXPECT_EQ(r.File, "/opt/voya/pulrun");
  ASSERT_EQ(ParseCommandLine(r.Parameters).size(), 3u);
  EXPECT_EQ(ParseCommandLine(r.Parameters)[1].size(), 38u);
  EXPECT_EQ(ParseCommandLine(r.Parameters)[2], "000001F4");
  EXPECT_TRUE(MakeRestartCommand(7, "/opt", "/opt/x", "", 1).File.empty());

  // The updater reads back exactly the program path, whatever it holds.
  for (const char* path : {"/opt/voyadesk", "/opt/voya desk/voyadesk", "/opt/a\"b/voyadesk", "/o p/\"q\" r"}) {
    SCOPED_TRACE(path);
    const auto params = ParseCommandLine(MakeRestartCommand(rmUpdate, "/opt", path, "/tmp/u f", 42).Parameters);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(GetCommandLineToken(params[0], 0), path);
    EXPECT_EQ(params[1], "0000002A");
    EXPECT_EQ(params[2], "/tmp/u f");
  }
}

TEST(Restart, HandOverToTheUpdater) {
  const fs::path dir = fs::temp_directory_path() / ("restart-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetRestartProgramFolder(dir.string());
  const fs::path marker = dir / "args.txt";
  auto started = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(fs::exists(marker) && fs::file_size(marker) > 0) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(marker);
  };

  // No updater beside the program: the error is raised and the program goes on.
  EXPECT_THROW(RestartApplication(rmUpdate, "/opt/voyadesk", "/tmp/u"), EOSError);
  EXPECT_FALSE(IsApplicationRestarting());

  std::ofstream(dir / "pulpatch") << "#!/bin/sh\nprintf '%s|' \"$@\" \"$(pwd)\" > '" << marker.string() << "'\n";
  fs::permissions(dir / "pulpatch", fs::perms::owner_all);

  // A terminate procedure that refuses keeps the program as it is.
  const int32_t refuse = AddTerminateProc([] { return false; });
  RestartApplication(rmUpdate, "/opt/voyadesk", "/tmp/u");
  RemoveTerminateProc(refuse);
  EXPECT_FALSE(IsApplicationRestarting());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(marker));

  // Postponed: nothing until the main loop's next step.
  RestartApplicationWithUpdate("/tmp/u", "/opt/voya desk/voyadesk", true);
  EXPECT_FALSE(IsApplicationRestarting());
  RunPostponedCalls();
  EXPECT_TRUE(IsApplicationRestarting());
  ASSERT_TRUE(started());
  char handle[16];
  std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(getpid()));
  std::ifstream in(marker);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
            "\"/opt/voya desk/voyadesk\"|" + std::string(handle) + "|/tmp/u|" + dir.string() + "|");

  // The quit was posted: the main loop ends at once with exit code 0.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  guard.stop();
  SetRestartProgramFolder("");
  fs::remove_all(dir);
}
