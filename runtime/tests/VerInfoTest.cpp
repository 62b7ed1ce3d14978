/*
 * Checks version numbers packed into 64 bits and the version blocks that describe a program file.
 * Packed versions are turned into text and byte arrays and back. Blocks are read from the running
 * program or from a text file named after the target with .version added, which the tests write
 * into a temporary directory.
 */
#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVerInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Owns a fresh directory and deletes it with its contents when the test ends.
struct TTempFiles {
  std::string Dir;
  TTempFiles() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/verinfoXXXXXX";
    Dir = mkdtemp(tmpl);
  }
  ~TTempFiles() { std::filesystem::remove_all(Dir); }
  std::string Write(const std::string& Name, const std::string& Text) {
    std::string path = Dir + "/" + Name;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << Text;
    return path;
  }
};

} // namespace

TEST(VerInfo, TextAndByteArrayForms) {
  const uint64_t v = MakeVersion(5, 2, 1, 300);
  EXPECT_EQ(VersionToText(v, 0), "5.2.1.300");
  // The second argument is the number of parts dropped from the end.
  EXPECT_EQ(VersionToText(v, 1), "5.2.1");
  EXPECT_EQ(VersionToText(v, 2), "5.2");
  Variant a = VersionToVarByteArray(v);
  ASSERT_EQ(VarArrayLowBound(a, 1), 0);
  ASSERT_EQ(VarArrayHighBound(a, 1), 7);
  const auto* bytes = static_cast<const uint8_t*>(VarArrayData(a));
  // The build comes first and the major number last, each as two bytes with the low one first: 300
  // = 0x012C gives 2C 01.
  const uint8_t expected[] = {0x2C, 0x01, 0x01, 0x00, 0x02, 0x00, 0x05, 0x00};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
  EXPECT_EQ(VarByteArrayToVersion(a), v);
}

TEST(VerInfo, ShortOrWrongArraysRaise) {
  // Bounds 0 to 6 make seven bytes, one short of a packed version.
  EXPECT_THROW(VarByteArrayToVersion(VarArrayCreate({0, 6}, varByte)), EpulError);
  EXPECT_THROW(VarByteArrayToVersion(Variant(int32_t(5))), EpulError);
  uint64_t v;
  // Text must have exactly four numeric parts from 0 to 65535, with nothing after them, not even a
  // space.
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.65536", "1..2.3", "a.b.c.d", "1.2.3.4 "})
    EXPECT_FALSE(TryTextToVersion(bad, v)) << bad;
  EXPECT_TRUE(TryTextToVersion("65535.0.0.1", v));
  EXPECT_EQ(TextToVersion("3.0.60.1"), MakeVersion(3, 0, 60, 1));
  try {
    TextToVersion("3.0.x");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    // A search from position 0 that returns 0 means the message begins with this text; more may
    // follow.
    EXPECT_EQ(e.Message().rfind("'3.0.x' - неверный номер версии", 0), 0u) << e.Message();
  }
}

TEST(VerInfo, PersistentVersion) {
  TpulPersistentVersion a, b;
  a.SetMajor(3);
  a.SetMinor(0);
  a.SetRelease(60);
  a.SetBuild(1);
  a.AssignTo(b);
  EXPECT_EQ(b.GetVersion(), MakeVersion(3, 0, 60, 1));
  EXPECT_TRUE(TpulPersistentVersion().IsEmpty());
}

TEST(VerInfo, TheProgramItselfCarriesTheBuiltInBlock) {
  TpulVersionInfo vi(GetProgramFileName());
  ASSERT_TRUE(vi.HasVersionInfo());
  EXPECT_EQ(vi.GetFileVersion(), VersionToText(vi.PackedFileVersion()));
  // Four hex digits of language, 0419 for Russian, followed by four of code page, 04E3 for 1251.
  EXPECT_EQ(vi.TranslationText(), "041904E3");
  EXPECT_EQ(vi.TranslationLanguage(), 0x0419);
}

TEST(VerInfo, BlockBesideAFile) {
  TTempFiles t;
  std::string a = t.Write("a.so", "x");
  // The block allows a comment line and spaces around the equals sign.
  t.Write("a.so.version",
          "# block\nFileVersion = 5.2.1.300\nTranslation=040904B0\nFileDescription=Модуль\nLegalCopyright=(c)\n");
  std::string b = t.Write("b.so", "x");
  t.Write("b.so.version", "FileVersion=1.0.0.7\n");

  TpulVersionInfo vi(a);
  ASSERT_TRUE(vi.HasVersionInfo());
  EXPECT_EQ(vi.FileVersionMajor(), 5);
  EXPECT_EQ(vi.FileVersionMinor(), 2);
  EXPECT_EQ(vi.FileVersionRelease(), 1);
  EXPECT_EQ(vi.FileVersionBuild(), 300);
  EXPECT_EQ(vi.TranslationText(), "040904B0");
  EXPECT_EQ(vi.GetFileDescription(), "Модуль");
  // Keys are found without regard to case.
  EXPECT_EQ(vi.GetVersionString("legalcopyright"), "(c)");
  EXPECT_EQ(vi.GetInternalName(), ""); // a key the block lacks
  vi.LoadFromFile(b);                    // another file resets everything
  // The second block has no Translation line, so the default must appear and not the 040904B0 left
  // from the first file.
  EXPECT_EQ(vi.TranslationText(), "041904E3");
  EXPECT_EQ(vi.PackedFileVersion(), MakeVersion(1, 0, 0, 7));

  TpulFixedFileInfo info{1, 2, 3, 4};
  EXPECT_TRUE(GetFileVersionFixedInfo(a, info));
  // Each half packs two parts, the higher one in the upper 16 bits: 5 and 2 here, then 1 and 300
  // (0x012C) below.
  EXPECT_EQ(info.FileVersionMS, 0x00050002u);
  EXPECT_EQ(info.FileVersionLS, 0x0001012Cu);
}

TEST(VerInfo, FilesWithoutBlocksAndMissingFiles) {
  TTempFiles t;
  std::string plain = t.Write("plain", "x");
  TpulVersionInfo vi(plain);
  // A file without a block loads normally and only the getters raise, whereas a missing file
  // already fails in the constructor.
  EXPECT_FALSE(vi.HasVersionInfo());
  EXPECT_THROW(vi.GetFileVersion(), EpulError);
  EXPECT_THROW(vi.PackedFileVersion(), EpulError);
  TpulFixedFileInfo info{1, 2, 3, 4};
  EXPECT_FALSE(GetFileVersionFixedInfo(plain, info));
  EXPECT_EQ(info.FileVersionMS, 1u); // unchanged
  EXPECT_THROW(TpulVersionInfo(t.Dir + "/missing"), EpulError);
}

TEST(VerInfo, MalformedBlocksNameTheLine) {
  TTempFiles t;
  struct Case {
    const char* Text;
    // Text the error message must contain: the number of the bad line, counted from 1. FileVersion
    // needs four parts and Translation eight digits, and a key may not be empty.
    const char* Expect;
  } cases[] = {
      {"FileVersion=1.2.3.4\nno equals sign\n", "строка 2"},
      {"FileVersion=1.2.3\n", "строка 1"},
      {"Translation=0419\n", "строка 1"},
      {"=x\n", "строка 1"},
  };
  for (auto& c : cases) {
    std::string f = t.Write("m", "x");
    t.Write("m.version", c.Text);
    try {
      TpulVersionInfo vi(f);
      ADD_FAILURE() << c.Text;
    } catch (const EpulError& e) {
      EXPECT_NE(e.Message().find(c.Expect), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("m.version"), std::string::npos) << e.Message();
    }
  }
}
