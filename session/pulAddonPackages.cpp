/*
 * Reads the requirements of shared libraries straight from their ELF bytes, orders the libraries
 * so that required ones come first, and loads them with dlopen. Listing runs before loading, so
 * damaged files are noticed before any package code is run by the load. A process-wide table,
 * guarded by one mutex, counts loads per path: the first load runs the package's initialisation
 * and the last unload its finalisation. Errors in both phases go through the same guard, which
 * lets a handler go on or stop.
 */
#include "session/pulAddonPackages.h"

#include <dlfcn.h>
#include <fnmatch.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "runtime/pulMainThread.h"
#include "runtime/pulStrUtils.h"

namespace fs = std::filesystem;

namespace {

// ---- the ELF reader ------------------------------------------------------------------------------

template <class T> T Read(const uint8_t* Data, size_t Size, uint64_t At) {
  // Compares by subtraction, because At + sizeof(T) could wrap round for a huge offset from a
  // damaged file. With Size 100 and At 96, an 8-byte read is refused, as only 4 bytes remain. The
  // memcpy allows offsets that are not aligned for T.
  if (At > Size || Size - At < sizeof(T)) throw EpulPackageError("Файл пакета повреждён: данные за пределами файла");
  T v;
  std::memcpy(&v, Data + At, sizeof v);
  return v;
}

// Whether [Offset, Offset + Length) lies inside a file of Size bytes.
bool Inside(uint64_t Offset, uint64_t Length, size_t Size) { return Offset <= Size && Length <= Size - Offset; }

// ---- the process-wide table of loaded packages --------------------------------------------------------

struct TLoadedTable {
  // Held during the whole of a load or unload, package procedures included. The mutex is not
  // recursive, so those procedures must not call back into the loading, unloading or counting
  // functions.
  std::mutex Lock;
  std::map<std::string, int> Counts; // full path → loads
};

TLoadedTable& Table() {
  static TLoadedTable table;
  return table;
}

// The file names of the modules in the process, lower-case.
std::set<std::string> ProcessModuleNames() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void* Names) {
        // The main program is usually reported with an empty name, which is passed over. Returning
        // 0 keeps the iteration going.
        if (Info->dlpi_name && *Info->dlpi_name)
          static_cast<std::set<std::string>*>(Names)->insert(AnsiLowerCase(fs::path(Info->dlpi_name).filename().string()));
        return 0;
      },
      &names);
  return names;
}

std::string LastDlError() {
  // dlerror clears its message when read, so it is called once and right after the failure.
  const char* e = dlerror();
  return e ? e : "неизвестная ошибка";
}

// The package's own entry (not one of a library it requires, which dlsym would also find).
using TPackageProc = void (*)();
TPackageProc OwnProc(void* Handle, const std::string& Path, const char* Name) {
  void* p = dlsym(Handle, Name);
  if (!p) return nullptr;
  Dl_info info{};
  if (!dladdr(p, &info) || !info.dli_fname) return nullptr;
  std::error_code ec;
  // Compares the files themselves, so a symbolic link or another spelling of the path still
  // matches. If package A has no initialisation of its own but requires B that has one, dlsym
  // finds B's, and this test keeps it from running a second time for A.
  if (!fs::equivalent(fs::path(info.dli_fname), fs::path(Path), ec)) return nullptr;
  return reinterpret_cast<TPackageProc>(p);
}

// Collects packages depth first. The two folders are references to the caller's strings, which
// must outlive the list.
struct TDependencyList {
  const std::string& AddonFolder;
  const std::string& SystemFolder;
  std::set<std::string> InProcess;
  std::vector<TPackageDependency> Items;
  std::set<std::string> Seen; // lower-case names listed or being read (a cycle is read once)

  std::string PathOf(const std::string& Name, bool IsSystem) const {
    return (fs::path(IsSystem ? SystemFolder : AddonFolder) / Name).string();
  }

  void Add(const std::string& Name, bool IsSystem) {
    std::string path = PathOf(Name, IsSystem);
    std::error_code ec;
    // A required library found in neither folder is no error here; finding it is left to dlopen.
    if (!fs::is_regular_file(path, ec)) return;
    // Marked before its requirements are read: when A requires B and B requires A, the second
    // visit to A returns here, and the list becomes B, A. The folder plays no part in the name, so
    // the first file found under a name is the one listed.
    if (!Seen.insert(AnsiLowerCase(Name)).second) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EpulPackageError("Невозможно открыть файл пакета " + path);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TPackageDependency d;
    d.Name = Name;
    d.IsSystem = IsSystem;
    for (auto& required : ReadPackageRequires(image.data(), image.size())) {
      if (InProcess.count(AnsiLowerCase(required))) continue;
      // Recorded before the file is looked for, so Requires can name a library that has no entry
      // in Items.
      d.Requires.push_back(required);
      std::error_code e;
      // The system folder wins when both folders hold the file. An empty SystemFolder is tested
      // first, as joining it with a name would give a path relative to the current directory.
      bool system = !SystemFolder.empty() && fs::is_regular_file(PathOf(required, true), e);
      Add(required, system);
    }
    std::sort(d.Requires.begin(), d.Requires.end());
    // What it requires was listed before it.
    Items.push_back(std::move(d));
  }
};

// Runs Step, handing an error to OnError (or passing it on without one); false when told to stop.
template <class F> bool Guarded(const std::string& Name, const TAddonPackageErrorHandler& OnError, F Step) {
  try {
    Step();
    return true;
  } catch (...) {
    // Rethrows the original exception, so its type is kept for the caller.
    if (!OnError) throw;
    bool stop = false;
    OnError(Name, std::current_exception(), stop);
    return !stop;
  }
}

void* LoadOne(const std::string& Path) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  auto it = t.Counts.find(Path);
  // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_GLOBAL offers
  // the package's symbols to libraries loaded after it.
  void* handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) throw EpulPackageError("Невозможно загрузить пакет " + Path + ": " + LastDlError());
  if (it != t.Counts.end()) {
    // Loaded by another loader: only the library's reference count goes up.
    ++it->second;
    return handle;
  }
  if (auto init = OwnProc(handle, Path, "VoyaInitializePackage")) {
    try {
      init();
    } catch (...) {
      // A failed initialisation gives the handle back and leaves the path uncounted, so a later
      // load runs the initialisation again.
      dlclose(handle);
      throw;
    }
  }
  t.Counts[Path] = 1;
  return handle;
}

// Each call gives back one dlopen. With a count of 2 it drops to 1 and no finalisation runs; with
// a count of 1 the entry goes and the finalisation runs before dlclose, while its code is still
// mapped.
void UnloadOne(const TLoadedAddonPackage& P) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  auto it = t.Counts.find(P.Path);
  if (it != t.Counts.end() && it->second > 1) {
    --it->second;
  } else {
    if (it != t.Counts.end()) t.Counts.erase(it);
    if (auto fini = OwnProc(P.Handle, P.Path, "VoyaFinalizePackage")) fini();
  }
  if (dlclose(P.Handle) != 0) throw EpulPackageError("Невозможно выгрузить пакет " + P.Path + ": " + LastDlError());
}

} // namespace

std::vector<std::string> ReadPackageRequires(const uint8_t* Data, size_t Size) {
  static const uint8_t Magic[] = {0x7F, 'E', 'L', 'F'};
  // 64 bytes is the size of the ELF header, so the header fields read below are present.
  if (Size < 64 || std::memcmp(Data, Magic, 4) != 0) throw EpulPackageError("Файл не является пакетом (разделяемой библиотекой ELF)");
  if (Data[4] != 2 || Data[5] != 1)
    throw EpulPackageError("Пакет собран не для этой платформы: нужна 64-разрядная библиотека ELF с прямым порядком байтов");
  if (Read<uint16_t>(Data, Size, 16) != 3) throw EpulPackageError("Файл не является пакетом (разделяемой библиотекой ELF)");
  const uint64_t sectionsAt = Read<uint64_t>(Data, Size, 0x28);
  const uint16_t entrySize = Read<uint16_t>(Data, Size, 0x3A), count = Read<uint16_t>(Data, Size, 0x3C);
  if (count == 0) return {};
  if (entrySize != 64 || !Inside(sectionsAt, uint64_t(count) * 64, Size))
    throw EpulPackageError("Файл пакета повреждён: таблица разделов за пределами файла");
  std::vector<std::string> needed;
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t s = sectionsAt + uint64_t(i) * 64;
    if (Read<uint32_t>(Data, Size, s + 4) != 6) continue; // not the dynamic section
    const uint64_t at = Read<uint64_t>(Data, Size, s + 0x18), length = Read<uint64_t>(Data, Size, s + 0x20);
    // The dynamic section's link field is the index of the section that holds its strings.
    const uint32_t link = Read<uint32_t>(Data, Size, s + 0x28);
    if (!Inside(at, length, Size) || link >= count) throw EpulPackageError("Файл пакета повреждён: раздел связей за пределами файла");
    const uint64_t t = sectionsAt + uint64_t(link) * 64;
    const uint64_t stringsAt = Read<uint64_t>(Data, Size, t + 0x18), stringsLength = Read<uint64_t>(Data, Size, t + 0x20);
    if (!Inside(stringsAt, stringsLength, Size)) throw EpulPackageError("Файл пакета повреждён: таблица имён за пределами файла");
    // Entries are 16 bytes, a tag and a value; an incomplete one at the end is ignored. A length
    // of 40 gives entries at 0 and 16 only.
    for (uint64_t e = 0; e + 16 <= length; e += 16) {
      const int64_t tag = Read<int64_t>(Data, Size, at + e);
      if (tag == 0) break;
      if (tag != 1) continue; // only the needed libraries
      const uint64_t name = Read<uint64_t>(Data, Size, at + e + 8);
      if (name >= stringsLength) throw EpulPackageError("Файл пакета повреждён: имя библиотеки за пределами таблицы имён");
      const char* begin = reinterpret_cast<const char*>(Data + stringsAt + name);
      // The search stops at the end of the string table, and the check above keeps the remaining
      // length from going below zero.
      const void* end = std::memchr(begin, 0, stringsLength - name);
      if (!end) throw EpulPackageError("Файл пакета повреждён: имя библиотеки не завершено");
      needed.emplace_back(begin, static_cast<const char*>(end));
    }
  }
  return needed;
}

std::vector<TPackageDependency> AddonPackageDependencies(const std::string& AddonFolder, const std::string& SystemFolder,
                                                         const std::string& FileMask, const TAddonPackageErrorHandler& OnError,
                                                         bool& Stopped) {
  Stopped = false;
  TDependencyList list{AddonFolder, SystemFolder, ProcessModuleNames(), {}, {}};
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty list and no
  // exception.
  for (auto& entry : fs::directory_iterator(AddonFolder, ec)) {
    std::error_code e;
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(e) && fnmatch(FileMask.c_str(), name.c_str(), 0) == 0) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the load order repeatable.
  std::sort(names.begin(), names.end());
  // An error in a required package unwinds to here, so the handler is given the name of the file
  // that matched the mask.
  for (auto& name : names)
    if (!Guarded(name, OnError, [&] { list.Add(name, false); })) {
      Stopped = true;
      break;
    }
  return std::move(list.Items);
}

bool LoadAddonPackages(const std::string& AddonFolder, const std::string& SystemFolder, std::vector<TLoadedAddonPackage>& Loaded,
                       const std::string& FileMask, const TAddonPackageErrorHandler& OnError) {
  bool stopped = false;
  auto list = AddonPackageDependencies(AddonFolder, SystemFolder, FileMask, OnError, stopped);
  if (stopped) return false;
  for (auto& d : list) {
    std::string path = (fs::path(d.IsSystem ? SystemFolder : AddonFolder) / d.Name).string();
    // LoadOne runs before the append, so a failed package leaves no entry. After a stop, the
    // packages loaded so far stay in Loaded and the caller still has to unload them.
    if (!Guarded(d.Name, OnError, [&] { Loaded.push_back({path, LoadOne(path)}); })) return false;
  }
  return true;
}

void UnloadAddonPackages(std::vector<TLoadedAddonPackage>& Loaded) {
  while (!Loaded.empty()) {
    // Copied and removed before unloading, so an error cannot make the loop meet the same package
    // again.
    TLoadedAddonPackage p = Loaded.back();
    Loaded.pop_back();
    try {
      UnloadOne(p);
    } catch (...) {
      HandleExceptionProc(std::current_exception());
    }
  }
}

int AddonPackageLoadCount(const std::string& Path) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  // Looks up the exact text of the path, as folder and file name were joined at loading; another
  // spelling of the same file counts as 0.
  auto it = t.Counts.find(Path);
  return it == t.Counts.end() ? 0 : it->second;
}
