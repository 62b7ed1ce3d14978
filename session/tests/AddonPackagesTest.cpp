// Add-on packages: the test packages libaddon_a.so and libaddon_b.so both require
// libaddon_common.so, which counts its package initialisations and finalisations.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "session/pulAddonPackages.h"

namespace fs = std::filesystem;

namespace {

// The folder comes from a macro that the build must define.
const std::string Folder = VOYA_ADDON_FOLDER;
const std::string Common = Folder + "/libaddon_common.so";

std::vector<uint8_t> FileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::vector<TPackageDependency>& List) {
  std::vector<std::string> n;
  for (auto& d : List) n.push_back(d.Name);
  return n;
}

// The common package's counters, read through a handle of the test's own.
struct TCommonCounters {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this must be
  // created while the package is loaded. The handle also keeps the library mapped, which lets the
  // counters be read after the last unload.
  void* Handle = dlopen(Common.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ~TCommonCounters() {
    if (Handle) dlclose(Handle);
  }
  // Handle must not be null; the test asserts that before its first call.
  int Get(const char* Name) const { return reinterpret_cast<int (*)()>(dlsym(Handle, Name))(); }
};

// A folder of its own with copies of the test packages and more files.
struct TTempFolder {
  // The process id separates test programs running at once, and the counter separates folders
  // within one program, as the system folder test needs two.
  std::string Path = (fs::temp_directory_path() / ("voya_addons_" + std::to_string(getpid()) + "_" + std::to_string(++Made()))).string();
  static int& Made() {
    static int n = 0;
    return n;
  }
  TTempFolder() {
    // Clears what an earlier run with the same process id may have left, since copy_file fails on
    // an existing file.
    fs::remove_all(Path);
    fs::create_directories(Path);
    for (auto n : {"libaddon_common.so", "libaddon_a.so", "libaddon_b.so"}) fs::copy_file(Folder + "/" + n, Path + "/" + n);
  }
  ~TTempFolder() { fs::remove_all(Path); }
  void Write(const std::string& Name, const std::string& Bytes) const { std::ofstream(Path + "/" + Name, std::ios::binary) << Bytes; }
};

} // namespace

TEST(AddonPackages, ReadsRequirementsAndRefusesDamagedFiles) {
  // The undamaged file must read well first; otherwise the cases below could throw for a reason
  // other than their damage.
  auto a = FileBytes(Folder + "/libaddon_a.so");
  ASSERT_GT(a.size(), 64u);
  auto needed = ReadPackageRequires(a.data(), a.size());
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libaddon_common.so"), needed.end());

  struct Case {
    const char* What;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // Each case changes one thing in a fresh copy, so each reaches a check of its own or a bounds
  // check. Byte 0x2F is the highest byte of the section table's 64-bit offset, which puts the
  // table far beyond the file.
  const Case cases[] = {
      {"not ELF", [](auto& b) { b[1] = 'X'; }},
      {"32-bit", [](auto& b) { b[4] = 1; }},
      {"big-endian", [](auto& b) { b[5] = 2; }},
      {"a program, not a library", [](auto& b) { b[16] = 2; }},
      {"cut before the section table", [](auto& b) { b.resize(b.size() / 2); }},
      {"section table far away", [](auto& b) { b[0x2F] = 0x7F; }},
      {"too short", [](auto& b) { b.resize(40); }},
  };
  for (auto& c : cases) {
    auto b = a;
    c.Damage(b);
    EXPECT_THROW(ReadPackageRequires(b.data(), b.size()), EpulPackageError) << c.What;
  }
}

TEST(AddonPackages, ASharedRequiredPackageLoadsOnceAndGoesWithItsLastLoader) {
  bool stopped = false;
  auto list = AddonPackageDependencies(Folder, "", "libaddon_*.so", nullptr, stopped);
  // Each package comes after the packages it requires.
  ASSERT_EQ(list.size(), 3u);
  // The mask sorts libaddon_a.so first, but reading it lists libaddon_common.so ahead of it,
  // giving common, a, b.
  EXPECT_EQ(list[0].Name, "libaddon_common.so");
  EXPECT_EQ(list[1].Requires, std::vector<std::string>{"libaddon_common.so"});

  std::vector<TLoadedAddonPackage> first, second;
  ASSERT_TRUE(LoadAddonPackages(Folder, "", first, "libaddon_*.so"));
  // By now the common package is in the process, so it is no longer listed as a requirement; it is
  // loaded again because the mask matches it too. That brings its count to 2 with still one
  // initialisation.
  ASSERT_TRUE(LoadAddonPackages(Folder, "", second, "libaddon_*.so"));
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(AddonPackageLoadCount(Common), 2);
  // Created between loading and unloading, as its handle can be had only while the library is
  // present.
  TCommonCounters counters;
  ASSERT_NE(counters.Handle, nullptr);
  EXPECT_EQ(counters.Get("AddonCommonInits"), 1);
  UnloadAddonPackages(first);
  EXPECT_TRUE(first.empty());
  // The first loader's unload takes the count from 2 to 1, so no finalisation may have run yet.
  EXPECT_EQ(AddonPackageLoadCount(Common), 1);
  EXPECT_EQ(counters.Get("AddonCommonFinis"), 0);
  UnloadAddonPackages(second);
  EXPECT_EQ(AddonPackageLoadCount(Common), 0);
  // Readable although the last loader has gone, because counters still holds a handle.
  EXPECT_EQ(counters.Get("AddonCommonFinis"), 1);
}

TEST(AddonPackages, ARequiredPackageAlreadyInTheProcessIsNotLoadedAgain) {
  // Opened directly and not as a package: the module is in the process, while the package table
  // knows nothing of it.
  void* own = dlopen(Common.c_str(), RTLD_NOW);
  ASSERT_NE(own, nullptr);
  bool stopped = false;
  auto list = AddonPackageDependencies(Folder, "", "libaddon_a.so", nullptr, stopped);
  ASSERT_EQ(Names(list), std::vector<std::string>{"libaddon_a.so"});
  EXPECT_TRUE(list[0].Requires.empty());
  // Gives the handle back, so that later tests do not find the common library in the process
  // through it.
  dlclose(own);
}

TEST(AddonPackages, ABrokenPackageIsReportedAndTheOthersStillLoad) {
  TTempFolder folder;
  // These 18 bytes are fewer than an ELF header, so the error arises while requirements are read,
  // before anything is loaded.
  folder.Write("libaddon_broken.so", "this is no library");
  std::vector<std::string> reported;
  std::vector<TLoadedAddonPackage> loaded;
  auto goOn = [&](const std::string& Name, std::exception_ptr, bool&) { reported.push_back(Name); };
  EXPECT_TRUE(LoadAddonPackages(folder.Path, "", loaded, "libaddon_*.so", goOn));
  EXPECT_EQ(reported, std::vector<std::string>{"libaddon_broken.so"});
  // The broken file never enters the list; common, a and b remain.
  EXPECT_EQ(loaded.size(), 3u);
  UnloadAddonPackages(loaded);

  // Told to stop: nothing more is loaded and the result says so.
  auto stop = [&](const std::string&, std::exception_ptr, bool& Stop) { Stop = true; };
  // The stop comes in the listing phase, so not even the intact packages listed before the broken
  // one are loaded.
  EXPECT_FALSE(LoadAddonPackages(folder.Path, "", loaded, "libaddon_*.so", stop));
  EXPECT_TRUE(loaded.empty());
  // Without a handler the error passes on.
  EXPECT_THROW(LoadAddonPackages(folder.Path, "", loaded, "libaddon_*.so"), EpulPackageError);
}

TEST(AddonPackages, ARequiredPackageIsTakenFromTheSystemFolder) {
  TTempFolder addons, system;
  // Leaves the common package only in the system folder, and the package that requires it only in
  // the add-on folder.
  fs::remove(addons.Path + "/libaddon_common.so");
  fs::remove(system.Path + "/libaddon_a.so");
  fs::remove(system.Path + "/libaddon_b.so");
  const std::string& systemPath = system.Path;
  bool stopped = false;
  auto list = AddonPackageDependencies(addons.Path, systemPath, "libaddon_a.so", nullptr, stopped);
  // The mask matches libaddon_a.so alone and is applied to the add-on folder only; the common
  // package enters the list as a requirement.
  ASSERT_EQ(Names(list), (std::vector<std::string>{"libaddon_common.so", "libaddon_a.so"}));
  EXPECT_TRUE(list[0].IsSystem);
  EXPECT_FALSE(list[1].IsSystem);
  std::vector<TLoadedAddonPackage> loaded;
  EXPECT_TRUE(LoadAddonPackages(addons.Path, systemPath, loaded, "libaddon_a.so"));
  ASSERT_EQ(loaded.size(), 2u);
  // The recorded path must point to the system folder, since unloading finds the table entry by
  // it.
  EXPECT_EQ(loaded[0].Path, systemPath + "/libaddon_common.so");
  UnloadAddonPackages(loaded);
}
