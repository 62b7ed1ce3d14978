// Starting and waiting for processes, command-line tokens, XML date-times from variants.
#include "runtime/Variant.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlValues.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

TEST(Process, StartAndWaitForChild) {
  EXPECT_EQ(WaitForChildExit(StartProcess("/bin/sh", {"-c", "exit 7"})), 7);
  EXPECT_EQ(WaitForChildExit(StartProcess("/bin/sh", {"-c", "kill -9 $$"})), 128 + 9);
  // Never through the search path, and a missing program is an error.
  EXPECT_THROW(StartProcess("sh", {"-c", "exit 0"}), EOSError);
  EXPECT_THROW(StartProcess("/no/such/program", {}), EOSError);
}

TEST(Process, WaitForProcessEnd) {
  // The child runs until the test writes its file: the waits are judged by what happened, not by
  // how long they took (a loaded machine may pause this thread for any time).
  const std::string go = (std::filesystem::temp_directory_path() / ("voya-process-go-" + std::to_string(getpid()))).string();
  std::filesystem::remove(go);
  const pid_t child = StartProcess("/bin/sh", {"-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done"});
  EXPECT_FALSE(WaitForProcessEnd(child, 10));
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
    std::ofstream(go) << "go";
  });
  EXPECT_TRUE(WaitForProcessEnd(child, 0xFFFFFFFFu));
  EXPECT_TRUE(released);  // the wait lasted until the child ended
  releaser.join();
  std::filesystem::remove(go);
  EXPECT_EQ(WaitForChildExit(child), 0);
  // Ended and reaped: its number stands for nothing, or for a newer process; either way it ended.
  EXPECT_TRUE(WaitForProcessEnd(child, 0xFFFFFFFFu));
  EXPECT_THROW(WaitForProcessEnd(0, 0), EOSError);
}

TEST(Process, AProcFileThatFailsToReadGivesNoText) {
  EXPECT_NE(ReadProcText("/proc/self/stat").find(std::to_string(getpid()) + " ("), std::string::npos);
  // A directory opens but fails to read, as the file of a process that ended after its opening
  // does: neither may end the caller with a stream exception.
  EXPECT_EQ(ReadProcText("/proc/self"), "");
  EXPECT_EQ(ReadProcText("/proc/0/stat"), "");
}

TEST(CommandLine, TokensRoundTrip) {
  EXPECT_EQ(GetCommandLineToken("  \"/opt/voya desk/voyadesk\" --login", 0), "/opt/voya desk/voyadesk");
  EXPECT_EQ(GetCommandLineToken("  \"/opt/voya desk/voyadesk\" --login", 1), "--login");
  EXPECT_EQ(GetCommandLineToken("a \"b\"\"c\" d", 1), "b\"c");
  EXPECT_EQ(GetCommandLineToken("a", 3), "");
  for (const char* path : {"/opt/voyadesk", "/opt/voya desk/voyadesk", "/opt/a\"b/voyadesk", "/x/\"\""}) {
    SCOPED_TRACE(path);
    const std::string line = QuoteCommandLineToken(path) + " -arg";
    EXPECT_EQ(GetCommandLineToken(line, 0), path);
    EXPECT_EQ(GetCommandLineToken(line, 1), "-arg");
  }
  EXPECT_EQ(QuoteCommandLineToken("/opt/voyadesk"), "/opt/voyadesk");
  EXPECT_EQ(QuoteCommandLineToken("/a b"), "\"/a b\"");
}

TEST(XmlValues, TryXMLVariantToDateTime) {
  struct Case {
    const char* Text;
    bool Ok;
    double Seconds; // of 2024-05-06, UTC
  };
  const double day = 45418.0;
  for (const Case& c : {Case{"2024-05-06T10:20:30+03:00", true, 7 * 3600 + 20 * 60 + 30},
                        Case{"2024-05-06T10:20:30Z", true, 10 * 3600 + 20 * 60 + 30},
                        Case{"2024-05-06T10:20:30.250-01:30", true, 11 * 3600 + 50 * 60 + 30.25},
                        Case{"2024-05-06T10:20:30.1234", true, 10 * 3600 + 20 * 60 + 30},
                        Case{"2024-05-06 10:20:30", false, 0}, Case{"2024-05-06T10:20:30+03", false, 0},
                        Case{"06.05.2024", false, 0}}) {
    SCOPED_TRACE(c.Text);
    TDateTime v;
    ASSERT_EQ(TryXMLVariantToDateTime(Variant(std::string(c.Text)), v), c.Ok);
    if (c.Ok) {
      EXPECT_NEAR(v.Value, day + c.Seconds / 86400.0, 1e-9);
    }
  }
  TDateTime v;
  EXPECT_TRUE(TryXMLVariantToDateTime(Variant(TDateTime(day)), v));
  EXPECT_EQ(v.Value, day);
}
