// The binary patch: building from two folders, applying through the shared library, and the
// all-or-nothing promise when the folder or the patch is not what it should be.
#include "updater/patch/pulPatchApi.h"
#include "updater/patch/pulPatchFolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using TTree = std::map<std::string, std::string>;

// Writes Files over whatever Root holds and removes nothing, so a test that needs an exact tree
// clears the folder first. Each stream is a temporary that closes at the semicolon, so the next
// reader finds the data complete.
void WriteTree(const fs::path& Root, const TTree& Files) {
  fs::create_directories(Root);
  for (const auto& [name, data] : Files) {
    fs::create_directories((Root / name).parent_path());
    std::ofstream(Root / name, std::ios::binary) << data;
  }
}

// Folders appear as name/ with empty contents, so a comparison of two trees also notices an empty
// folder or a temporary file left behind.
TTree ReadTree(const fs::path& Root) {
  TTree t;
  for (const auto& e : fs::recursive_directory_iterator(Root)) {
    const std::string rel = fs::relative(e.path(), Root).string();
    if (e.is_directory()) {
      t[rel + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    t[rel] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return t;
}

// The fixed seed gives the same bytes on each run. They hardly compress, so a small delta can only
// come from the old contents.
std::string RandomBytes(size_t N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::string s(N, '\0');
  for (auto& c : s) c = static_cast<char>(g());
  return s;
}

// Gives each test its own scratch folder and the shared library opened through dlopen, so that
// applying goes through the exported C call while patches are built by direct calls.
class PatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart.
    Root = fs::temp_directory_path() / ("patchtest-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root);
    Library = dlopen(PATCH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    Apply = reinterpret_cast<TRTPatchApply32>(dlsym(Library, PatchApplyProcName));
    ASSERT_NE(Apply, nullptr);
    Messages.clear();
  }
  void TearDown() override {
    if (Library) dlclose(Library);
    fs::remove_all(Root);
  }

  std::string MakePatch(const TTree& Old, const TTree& New) {
    WriteTree(Root / "old", Old);
    WriteTree(Root / "new", New);
    const std::string file = (Root / "patch.rtp").string();
    std::ofstream(file, std::ios::binary) << WritePatch(BuildFolderPatch((Root / "old").string(), (Root / "new").string(), 3));
    return file;
  }

  uint32_t Run(const fs::path& Folder, const std::string& PatchFile) {
    const std::string cmd = "\"" + Folder.string() + "\" \"" + PatchFile + "\"";
    return Apply(cmd.c_str(), &Collect, 0);
  }

  // Copies Text, since the pointer belongs to the library's string and need not outlive the call.
  static const char* Collect(uint32_t Id, const char* Text) {
    Messages.emplace_back(Id, Text);
    return "";
  }
  static bool HasMessage(uint32_t Id) {
    for (auto& m : Messages)
      if (m.first == Id) return true;
    return false;
  }

  fs::path Root;
  void* Library = nullptr;
  TRTPatchApply32 Apply = nullptr;
  // Static because the C callback has no parameter that could carry the fixture; SetUp therefore
  // empties it for each test.
  static inline std::vector<std::pair<uint32_t, std::string>> Messages;
};

const TTree OldTree = {
    {"voyadesk", RandomBytes(200000, 1)},
    {"lib/libcore.so", RandomBytes(50000, 2)},
    {"readme.txt", "Версия 1\n"},
    {"obsolete.dat", "старые данные"},
};

// Covers the three operations: the large binary (16 bytes replaced by 25, then 4 appended, 200000
// to 200013) and readme.txt are replaced, obsolete.dat is deleted, and two files are added, one in
// new nested folders and one empty. With libcore.so unchanged that makes five entries.
TTree NewTree() {
  TTree t = OldTree;
  t["voyadesk"].replace(1000, 16, "новая версия!!");
  t["voyadesk"] += "tail";
  t["readme.txt"] = "Версия 2\n";
  t.erase("obsolete.dat");
  t["plugins/sub/extra.so"] = RandomBytes(1000, 3);
  t["empty"] = "";
  return t;
}

} // namespace

TEST_F(PatchTest, AppliedPatchTurnsOldFolderIntoNew) {
  const std::string file = MakePatch(OldTree, NewTree());
  const TpulPatch patch = ReadPatch(std::string((std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf())), {}));
  // libcore.so is unchanged and is not carried; the changed binary travels as a small delta.
  ASSERT_EQ(patch.Entries.size(), 5u);
  for (auto& e : patch.Entries) {
    EXPECT_NE(e.Name, "lib/libcore.so");
    if (e.Name == "voyadesk") {
      EXPECT_LT(e.Data.size(), 1000u);
    }
  }

  WriteTree(Root / "app", OldTree);
  EXPECT_EQ(Run(Root / "app", file), PatchOk);
  EXPECT_EQ(ReadTree(Root / "app"), ReadTree(Root / "new"));
  EXPECT_TRUE(HasMessage(PatchMsgInfo));
}

TEST_F(PatchTest, FileModesTravel) {
  WriteTree(Root / "old", {{"tool", "v1"}});
  WriteTree(Root / "new", {{"tool", "v2"}});
  chmod((Root / "new/tool").c_str(), 0755);
  std::ofstream(Root / "p", std::ios::binary) << WritePatch(BuildFolderPatch((Root / "old").string(), (Root / "new").string()));
  WriteTree(Root / "app", {{"tool", "v1"}});
  ASSERT_EQ(Run(Root / "app", (Root / "p").string()), PatchOk);
  struct stat st {};
  ASSERT_EQ(stat((Root / "app/tool").c_str(), &st), 0);
  // The applier creates its file as 0600 and sets the carried bits at the end, so 0755 must appear
  // whatever the umask and the old file's mode were.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// Each case trips another check of the first pass: changed fails on the size of readme.txt,
// missing on opening obsolete.dat, clash on the lstat for the added file empty. That pass writes
// nothing, so the tree must stay equal.
TEST_F(PatchTest, FolderThatIsNotTheOldVersionIsLeftAsItWas) {
  const std::string file = MakePatch(OldTree, NewTree());
  struct Case {
    const char* What;
    TTree Folder;
  };
  TTree changed = OldTree, missing = OldTree, clash = OldTree;
  changed["readme.txt"] = "Версия 1 с правкой\n";
  missing.erase("obsolete.dat");
  clash["empty"] = "мешает";
  for (const auto& c : {Case{"changed", changed}, Case{"missing", missing}, Case{"clash", clash}}) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Root / "app");
    WriteTree(Root / "app", c.Folder);
    const TTree before = ReadTree(Root / "app");
    Messages.clear();
    EXPECT_EQ(Run(Root / "app", file) & 0xFFFF, PatchErrorMismatch);
    EXPECT_EQ(ReadTree(Root / "app"), before);
    EXPECT_TRUE(HasMessage(PatchMsgError));
  }
}

TEST_F(PatchTest, FailureWhileWritingTakesEverythingBack) {
  // "plugins" is a file in the folder, so the new "plugins/sub/extra.so" cannot be placed after the
  // other new files have been written beside theirs.
  const std::string file = MakePatch(OldTree, NewTree());
  TTree folder = OldTree;
  WriteTree(Root / "app", folder);
  // Nothing is at plugins/sub/extra.so, so the first pass succeeds. Then empty is written beside
  // its place, mkdir of plugins gives EEXIST and is passed over, and mkdir of plugins/sub fails
  // because plugins is a file. Rollback has to remove the temporary file.
  std::ofstream(Root / "app/plugins") << "x";
  const TTree before = ReadTree(Root / "app");
  EXPECT_EQ(Run(Root / "app", file), PatchErrorWrite);
  EXPECT_EQ(ReadTree(Root / "app"), before);
}

TEST_F(PatchTest, DamagedOrMissingPatchFileChangesNothing) {
  const std::string file = MakePatch(OldTree, NewTree());
  std::string bytes((std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf())), {});
  // XOR with a non-zero value is sure to change the byte, so the trailing digest no longer matches
  // and the result is a format error, not a file error.
  bytes[bytes.size() / 2] ^= 0x55;
  std::ofstream(Root / "bad.rtp", std::ios::binary) << bytes;
  WriteTree(Root / "app", OldTree);
  const TTree before = ReadTree(Root / "app");
  EXPECT_EQ(Run(Root / "app", (Root / "bad.rtp").string()), PatchErrorFormat);
  EXPECT_EQ(Run(Root / "app", (Root / "none.rtp").string()), PatchErrorFile);
  // One argument instead of two is refused by the exported call before any file is opened.
  const std::string noFolder = "\"" + (Root / "app").string() + "\"";
  EXPECT_EQ(Apply(noFolder.c_str(), &Collect, 0), PatchErrorFile);
  EXPECT_EQ(ReadTree(Root / "app"), before);
}

TEST(PatchFormat, ReaderRefusesBadFiles) {
  TpulPatch p;
  TpulPatchEntry e;
  e.Operation = TpulPatchOperation::poAdd;
  e.Name = "a/b.txt";
  e.NewSize = 3;
  e.NewHash = Sha256("abc");
  e.Data = EncodeDelta("", "abc", 3);
  p.Entries.push_back(e);
  const std::string good = WritePatch(p);
  ASSERT_EQ(ReadPatch(good).Entries.at(0).Name, "a/b.txt");
  EXPECT_EQ(DecodeDelta("", ReadPatch(good).Entries[0].Data, 3), "abc");
  // The frame declares 3 bytes: asking for 4 fails on the comparison, and a limit of 2 fails
  // before the frame is looked at.
  EXPECT_THROW(DecodeDelta("", e.Data, 4), EpulPatchError);
  EXPECT_THROW(DecodeDelta("", e.Data, 3, 2), EpulPatchError);

  EXPECT_THROW(ReadPatch(good.substr(0, good.size() - 1)), EpulPatchError);
  // The bare magic is 8 bytes long, below the minimum of 48.
  EXPECT_THROW(ReadPatch("VOYAPTCH"), EpulPatchError);
  std::string magic = good;
  magic[0] = 'X';
  EXPECT_THROW(ReadPatch(magic), EpulPatchError);

  for (const char* name : {"../x", "/etc/passwd", "a//b", "a/./b", "a/../../b", "a\\b", "", "a/"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsSafePatchName(name));
    TpulPatch bad = p;
    bad.Entries[0].Name = name;
    EXPECT_THROW(WritePatch(bad), EpulPatchError);
  }
  EXPECT_TRUE(IsSafePatchName("lib/x..y/.hidden"));

  // A name that climbs out is refused by the reader too, even under a correct digest.
  std::string climbing = good.substr(0, good.size() - 32);
  // Both names have 7 characters, so the stored length stays right, and with the digest computed
  // anew only the name check can refuse.
  climbing.replace(climbing.find("a/b.txt"), 7, "../b.tx");
  const TpulSha256 digest = Sha256(climbing);
  climbing.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  EXPECT_THROW(ReadPatch(climbing), EpulPatchError);
}

TEST_F(PatchTest, FileTimesListTheNewFilesInUtc) {
  MakePatch(OldTree, NewTree());
  // 2024-05-06 07:20:30.5 UTC, as the updater's +03:00 vector reads back.
  const struct timespec when[2] = {{1714980030, 500000000}, {1714980030, 500000000}};
  // Set after MakePatch, whose writing gave the files fresh times. libcore.so gets the time too
  // but is unchanged, so it has no entry and no line; obsolete.dat is a deletion and is skipped.
  for (const auto& [name, data] : NewTree()) utimensat(AT_FDCWD, (Root / "new" / name).c_str(), when, 0);
  const TpulPatch patch = BuildFolderPatch((Root / "old").string(), (Root / "new").string(), 3);
  EXPECT_EQ(PatchFileTimes(patch, (Root / "new").string()),
            "empty=2024-05-06T07:20:30.500Z\r\n"
            "plugins/sub/extra.so=2024-05-06T07:20:30.500Z\r\n"
            "readme.txt=2024-05-06T07:20:30.500Z\r\n"
            "voyadesk=2024-05-06T07:20:30.500Z\r\n");
}
