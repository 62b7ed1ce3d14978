// The updater's pieces: the handle text, the log's squeezing, file times and cabinets.
#include "updater/tests/CabinetWriter.h"
#include "updater/pulCabinet.h"
#include "runtime/pulExceptions.h"
#include "updater/pulUpdater.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(Updater, HexStrToHandle) {
  struct Case {
    const char* Text;
    pid_t Value;
  };
  // Upper, lower and mixed case digits give the same value, and fewer than eight digits are
  // accepted, so "7" is 7.
  for (const Case& c : {Case{"000001F4", 0x1F4}, Case{"000001f4", 0x1F4}, Case{"0aBcDeF1", 0x0ABCDEF1}, Case{"7", 7}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(HexStrToHandle(c.Text), c.Value);
  }
  // The whole text must be one to eight hex digits: empty text, a 0x prefix, a trailing blank, a
  // sign and a ninth digit are each refused.
  for (const char* bad : {"", "0x1F4", "1F4 ", "-1", "12G4", "123456789"}) {
    SCOPED_TRACE(bad);
    try {
      HexStrToHandle(bad);
      // Reached only when nothing was thrown; FAIL returns from the test, so the remaining bad
      // texts are then not tried.
      FAIL();
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
    }
  }
}

TEST(Updater, SqueezePatchMessage) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // A run of blanks shrinks to one, even at the start, while tabs and line ends are dropped
  // without leaving a blank. Multibyte UTF-8 letters must come through intact.
  for (const Case& c : {Case{"  two blanks", " two blanks"}, Case{"tab\tbetween", "tabbetween"}, Case{"    ", " "},
                        Case{"a  b\r\n", "a b"}, Case{"Обновлён   файл", "Обновлён файл"}, Case{"", ""}}) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(SqueezePatchMessage(c.In), c.Out);
  }
}

TEST(Updater, SetFileWriteTimeSetsOnlyTheLastWriteTime) {
  const std::string file = ::testing::TempDir() + "/filetime.txt";
  // The temporary stream closes at the end of the statement, so the write is finished before the
  // times are read and set.
  std::ofstream(file) << "x";
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  // 2024-05-06 07:20:30.250 UTC.
  ASSERT_TRUE(SetFileWriteTime(file, 45418.0 + (7 * 3600 + 20 * 60 + 30.25) / 86400.0));
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // The argument counts days from 1899-12-30, and 1970-01-01 is day 25569: (45418 - 25569) * 86400
  // + 26430 = 1714980030.
  EXPECT_EQ(after.st_mtim.tv_sec, 1714980030);
  // A double this large resolves only to about 0.6 microseconds, so an exact match needs the
  // fraction rounded to a coarser step.
  EXPECT_EQ(after.st_mtim.tv_nsec, 250000000);
  EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
  EXPECT_FALSE(SetFileWriteTime(::testing::TempDir() + "/no-such-file", 45418.0));
}

TEST(Updater, CabinetUnpacksIntoTheFolder) {
  const fs::path root = fs::path(::testing::TempDir()) / "cabtest";
  fs::remove_all(root);
  fs::create_directories(root / "out");
  // A cabinet data block holds at most 32768 uncompressed bytes, so this file needs at least
  // three.
  std::string big(70000, 'z');
  std::ofstream(root / "good.cab", std::ios::binary)
      << MakeStoredCabinet({{"readme.txt", "привет"}, {"data\\big.bin", big}, {"empty", ""}});
  std::string error;
  ASSERT_TRUE(UnpackCabinet((root / "good.cab").string(), (root / "out").string(), error)) << error;
  // The backslash in the stored name becomes a folder level, and unpacking has to create "data"
  // itself.
  std::ifstream in(root / "out/data/big.bin", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), big);
  EXPECT_TRUE(fs::exists(root / "out/readme.txt"));
  EXPECT_EQ(fs::file_size(root / "out/empty"), 0u);

  for (const char* name : {"..\\evil.txt", "/tmp/evil.txt", "a/../../evil.txt"}) {
    SCOPED_TRACE(name);
    fs::remove_all(root / "bad");
    fs::create_directories(root / "bad");
    // The harmless entry comes first, so the empty folder expected below shows that one bad name
    // leaves nothing of the cabinet behind.
    std::ofstream(root / "bad.cab", std::ios::binary) << MakeStoredCabinet({{"fine.txt", "1"}, {name, "2"}});
    EXPECT_FALSE(UnpackCabinet((root / "bad.cab").string(), (root / "bad").string(), error));
    EXPECT_TRUE(fs::is_empty(root / "bad"));
  }
  std::ofstream(root / "not.cab") << "not a cabinet";
  EXPECT_FALSE(UnpackCabinet((root / "not.cab").string(), (root / "out").string(), error));
  fs::remove_all(root);
}
