// The file cache: entries round-trip as zlib streams, one version per GUID, least recently used
// entries go first under the budget, damaged files are dropped, and two processes share a
// folder under the budget.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "framework/pulFileCache.h"
#include "runtime/pulVariants.h"

namespace fs = std::filesystem;

namespace {

std::string Noise(size_t Size, unsigned Seed) {
  std::mt19937 R(Seed);
  std::string S(Size, '\0');
  for (char& C : S) C = static_cast<char>(R() & 0xFF);
  return S;
}

TGUID G(int N) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "{%08X-0000-0000-0000-000000000000}", N);
  return TextToGUID(Text);
}

void SetTime(const std::string& Path, time_t Seconds) {
  struct timespec T[2] = {{Seconds, 0}, {Seconds, 0}};
  ::utimensat(AT_FDCWD, Path.c_str(), T, 0);
}

struct TCache : ::testing::Test {
  std::string Folder;
  void SetUp() override {
    Folder = (fs::temp_directory_path() / ("voya_cache_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    fs::remove_all(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  int64_t Used() const {
    int64_t Sum = 0;
    for (const auto& E : fs::directory_iterator(Folder)) Sum += static_cast<int64_t>(E.file_size());
    return Sum;
  }
};

}  // namespace

TEST_F(TCache, EntriesRoundTripAndKeepOneVersion) {
  TpulFileCache C(Folder, 1 << 20, clMax);
  const std::string Text = "Отель у моря " + std::string(1000, 'x');
  C.SaveString(G(1), 4, Text);
  EXPECT_TRUE(fs::exists(Folder + "/{00000001-0000-0000-0000-000000000000}.4"));
  EXPECT_LT(fs::file_size(Folder + "/{00000001-0000-0000-0000-000000000000}.4"), Text.size());
  std::string Back;
  ASSERT_TRUE(C.LoadToString(G(1), 4, Back));
  EXPECT_EQ(Back, Text);
  EXPECT_FALSE(C.LoadToString(G(1), 5, Back));
  C.SaveString(G(1), 5, "new");
  EXPECT_FALSE(fs::exists(Folder + "/{00000001-0000-0000-0000-000000000000}.4"));
  // An empty entry is a valid stream and reads back as an empty byte array; a miss is Null.
  C.SaveVariant(G(2), 1, Variant());
  Variant V;
  C.LoadToVariant(G(2), 1, V);
  ASSERT_TRUE(VarIsArray(V));
  EXPECT_EQ(VarByteArrayBytes(V).size(), 0u);
  C.LoadToVariant(G(3), 1, V);
  EXPECT_TRUE(VarIsNull(V));
  C.Remove(G(1));
  EXPECT_FALSE(C.LoadToString(G(1), 5, Back));
}

TEST_F(TCache, ReadingAnEntryMakesItTheYoungest) {
  TpulFileCache C(Folder, 1000, clNone);
  C.SaveString(G(1), 1, Noise(400, 1));
  C.SaveString(G(2), 1, Noise(400, 2));
  SetTime(C.EntryFileName(G(1), 1), 1000000);
  SetTime(C.EntryFileName(G(2), 1), 2000000);
  std::string Back;
  ASSERT_TRUE(C.LoadToString(G(1), 1, Back));  // now A is the youngest
  C.SaveString(G(3), 1, Noise(300, 3));
  EXPECT_TRUE(fs::exists(C.EntryFileName(G(1), 1)));
  EXPECT_FALSE(fs::exists(C.EntryFileName(G(2), 1)));
  EXPECT_TRUE(fs::exists(C.EntryFileName(G(3), 1)));
}

TEST_F(TCache, TheOlderEntryGoesUntilTheWriteFits) {
  TpulFileCache C(Folder, 16000, clNone);
  C.SaveString(G(1), 1, Noise(10000, 1));
  C.SaveString(G(2), 1, Noise(5000, 2));
  SetTime(C.EntryFileName(G(1), 1), 1000000);
  SetTime(C.EntryFileName(G(2), 1), 2000000);
  // Files that are no entries do not count and stay.
  std::ofstream(Folder + "/{kein-guid}.1") << Noise(5000, 9);
  std::ofstream(Folder + "/readme.txt") << "x";
  C.SaveString(G(3), 1, Noise(4000, 3));
  EXPECT_FALSE(fs::exists(C.EntryFileName(G(1), 1)));
  EXPECT_TRUE(fs::exists(C.EntryFileName(G(2), 1)));
  EXPECT_TRUE(fs::exists(Folder + "/{kein-guid}.1"));
  // A new version replaces the old one even when it then does not fit at all.
  C.SaveString(G(2), 2, Noise(20000, 4));
  EXPECT_FALSE(fs::exists(C.EntryFileName(G(2), 1)));
  EXPECT_FALSE(fs::exists(C.EntryFileName(G(2), 2)));
}

TEST_F(TCache, ADamagedFileIsAMissAndIsDropped) {
  TpulFileCache C(Folder, 1 << 20, clDefault);
  C.SaveString(G(7), 3, std::string(5000, 'a'));
  {
    std::fstream F(C.EntryFileName(G(7), 3), std::ios::in | std::ios::out | std::ios::binary);
    F.seekp(10);
    F.write("\xFF\xFF\xFF\xFF\xFF\xFF", 6);
  }
  std::string Back;
  EXPECT_FALSE(C.LoadToString(G(7), 3, Back));
  EXPECT_FALSE(fs::exists(C.EntryFileName(G(7), 3)));
  C.SaveString(G(7), 3, "fetched again");
  ASSERT_TRUE(C.LoadToString(G(7), 3, Back));
  EXPECT_EQ(Back, "fetched again");
  // A file cut short is a miss too.
  fs::resize_file(C.EntryFileName(G(7), 3), 4);
  EXPECT_FALSE(C.LoadToString(G(7), 3, Back));
}

TEST_F(TCache, TwoProcessesShareTheBudget) {
  const int64_t Budget = 3000;
  { TpulFileCache Make(Folder, Budget, clNone); }
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  const int Base = Child == 0 ? 1000 : 2000;
  bool Ok = true;
  {
    TpulFileCache C(Folder, Budget, clNone);
    C.LockTimeout = 10000;
    for (int I = 0; I < 40; ++I) {
      const std::string Data = Noise(500, static_cast<unsigned>(Base + I));
      C.SaveString(G(Base + I), 1, Data);
      std::string Back;
      // The entry just written may already be gone to the other process's writes, but never
      // half written.
      if (C.LoadToString(G(Base + I), 1, Back) && Back != Data) Ok = false;
      if (I > 0 && C.LoadToString(G(Base + I - 1), 1, Back) && Back != Noise(500, static_cast<unsigned>(Base + I - 1)))
        Ok = false;
    }
  }
  if (Child == 0) ::_exit(Ok ? 0 : 1);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  EXPECT_TRUE(Ok);
  EXPECT_LE(Used(), Budget);
  TpulFileCache C(Folder, Budget, clNone);
  std::string Back;
  int Present = 0;
  for (int I = 0; I < 40; ++I) Present += C.LoadToString(G(1000 + I), 1, Back) + C.LoadToString(G(2000 + I), 1, Back);
  EXPECT_GE(Present, 1);
  EXPECT_LE(Present, 6);
}

// The processes of one user take turns through a lock file of that user: in the private runtime
// folder when there is one, else in the cache folder itself; never in the temporary folder all
// users share.
TEST_F(TCache, TheLockFileIsTheUsersOwn) {
  const std::string Before = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  const bool HadRuntime = std::getenv("XDG_RUNTIME_DIR") != nullptr;
  const fs::path Private = Folder + "_run", Shared = Folder + "_shared";
  fs::create_directories(Private);
  fs::create_directories(Shared);
  fs::permissions(Private, fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(Shared, fs::perms::all, fs::perm_options::replace);
  struct Case {
    const char* Runtime;  // nullptr: unset
    fs::path Expected;
  };
  const Case Cases[] = {
      {Private.c_str(), Private},
      {Shared.c_str(), fs::path(Folder)},
      {"relative/run", fs::path(Folder)},
      {nullptr, fs::path(Folder)},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Runtime ? K.Runtime : "(unset)");
    if (K.Runtime) ::setenv("XDG_RUNTIME_DIR", K.Runtime, 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    TpulFileCache C(Folder, 1 << 20, clMax);
    const fs::path Lock = C.LockFileName();
    EXPECT_EQ(Lock.parent_path(), K.Expected);
    EXPECT_NE(Lock.parent_path(), fs::temp_directory_path());
    ASSERT_TRUE(C.Lock());
    struct stat S {};
    ASSERT_EQ(::stat(Lock.c_str(), &S), 0);
    EXPECT_EQ(S.st_mode & 077, 0u);
    C.Unlock();
    C.SaveString(G(1), 1, "x");
    std::string Back;
    EXPECT_TRUE(C.LoadToString(G(1), 1, Back));
    EXPECT_EQ(Back, "x");
  }
  if (HadRuntime) ::setenv("XDG_RUNTIME_DIR", Before.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(Private);
  fs::remove_all(Shared);
}
