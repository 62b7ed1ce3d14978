// The update call (303): a client the server found out of date asks for its update package. It
// comes while connecting, before any session, so it needs none. Packages are kept, one folder per
// program (named as the program's internal name), under the folder the server's settings give:
//   setup.exe                 a complete installer (answered alone)
//   patch.rtp [+ patch.tz]    a patch of the program folder and the times of its files
//   update.*                  an update program or cabinet (at most one)
//   version                   the version the package brings ("a.b.c.d"): the version check
//                             sends clients of older versions for it, and they alone get it
// No folder set, no package for the program: the answer is Null (nothing to do). A package larger
// than one answer is answered in parts: 303 gives its shape with part references, and the client
// reads each file by bounded parts (341), so that no request holds more than a part.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protSession.h"
#include "runtime/pulVerInfo.h"

namespace {

namespace fs = std::filesystem;

// The answer travels as one block (at most 16 MiB): a package whose files do not fit in it with
// room to spare is answered in parts (weighed before any of it is read), so that one request
// never holds more than this, and a part request no more than a part.
constexpr uintmax_t MaxUpdateAnswerSize = 15u * 1024 * 1024;
// Answers being made at once; more wait for no one: they are refused as the server's overload.
constexpr int MaxConcurrentUpdateAnswers = 2;
constexpr size_t MaxCheckedProducts = 64;

std::atomic<int> UpdateAnswers{0};

struct TUpdateAnswerPlace {
  TUpdateAnswerPlace() {
    if (++UpdateAnswers > MaxConcurrentUpdateAnswers) {
      --UpdateAnswers;
      throw Exception("as_NotEnoughResource");
    }
  }
  ~TUpdateAnswerPlace() { --UpdateAnswers; }
  TUpdateAnswerPlace(const TUpdateAnswerPlace&) = delete;
  TUpdateAnswerPlace& operator=(const TUpdateAnswerPlace&) = delete;
};

[[noreturn]] void TooLarge(uintmax_t Size) {
  throw Exception("Пакет обновления слишком велик для передачи: " + std::to_string(Size / (1024 * 1024)) +
                  " МБ (не более " + std::to_string(MaxUpdateAnswerSize / (1024 * 1024)) +
                  " МБ); обновите программу установщиком");
}

[[noreturn]] void BadRequest() { throw Exception("Неверный запрос обновления"); }

// The size of a regular file of the package folder (a link is never followed out of it); nullopt
// when there is none.
std::optional<uintmax_t> PackageFileSize(const fs::path& File) {
  struct stat st{};
  if (lstat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uintmax_t>(st.st_size);
}

// A regular file of the package folder, read straight into the answer's byte array; empty when
// absent. Budget is what the answer may still take: a larger file is refused unread.
std::optional<Variant> ReadPackageFile(const fs::path& File, uintmax_t& Budget) {
  const auto size = PackageFileSize(File);
  if (!size) return std::nullopt;
  if (*size > Budget) TooLarge(MaxUpdateAnswerSize - Budget + *size);
  Budget -= *size;
  std::ifstream in(File, std::ios::binary);
  Variant bytes = VarArrayCreate({0, static_cast<int32_t>(*size) - 1}, varByte);
  if (*size) {
    TVarArrayLockGuard guard(bytes);
    in.read(static_cast<char*>(guard.Data()), static_cast<std::streamsize>(*size));
    // A file that changed its length while it was read is no package to send.
    if (in.gcount() != static_cast<std::streamsize>(*size) || in.peek() != std::char_traits<char>::eof())
      throw Exception("Не удалось прочитать файл обновления " + File.filename().string());
  } else if (!in) {
    throw Exception("Не удалось прочитать файл обновления " + File.filename().string());
  }
  return bytes;
}

std::optional<Variant> ReadPackageFile(const fs::path& File) {
  uintmax_t budget = 4096; // the version file: a line
  return ReadPackageFile(File, budget);
}

// The program's name comes from the client: it only ever names a folder right under the root.
std::string ProgramName(const Variant& Name) {
  if (!VarIsStr(Name)) BadRequest();
  std::string program = Name.AsString();
  if (program.empty() || program == "." || program == ".." || !IsValidFileName(program)) BadRequest();
  return program;
}

uint64_t ProgramVersion(const Variant& Version) {
  if (!VarIsArray(Version) || VarByteArrayBytes(Version).size() != 8) BadRequest();
  return VarByteArrayToVersion(Version);
}

// The program's package folder; empty when the server offers nothing for it.
fs::path PackageFolder(const TAppServer& Server, const std::string& Program) {
  const std::string& root = Server.Options().UpdateFolder;
  if (root.empty()) return {};
  fs::path folder = fs::path(root) / Program;
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return folder;
}

// The version a package brings; nullopt when it does not say (or says it in another form).
std::optional<uint64_t> PackageVersion(const fs::path& Folder) {
  const auto bytes = ReadPackageFile(Folder / "version");
  if (!bytes) return std::nullopt;
  std::string text(VarByteArrayBytes(*bytes));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  uint64_t version = 0;
  if (!TryTextToVersion(text, version)) return std::nullopt;
  return version;
}

// Whether a package newer than Version is there for Program.
bool NewerPackage(const TAppServer& Server, const std::string& Program, uint64_t Version) {
  const fs::path folder = PackageFolder(Server, Program);
  if (folder.empty()) return false;
  const auto offered = PackageVersion(folder);
  return offered && *offered > Version;
}

// The state of a package file a part request names: its size, change time and identity.
std::string FileStamp(const struct stat& St) {
  return std::to_string(St.st_size) + ":" + std::to_string(St.st_mtim.tv_sec) + "." + std::to_string(St.st_mtim.tv_nsec) +
         ":" + std::to_string(St.st_ino);
}

// The reference that stands for a file's bytes in an answer in parts.
std::optional<Variant> PartReference(const fs::path& File) {
  struct stat st{};
  if (lstat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return VarArrayOf({Variant(protSession::UpgradePartsMarker), Variant(static_cast<long long>(st.st_size)),
                     Variant(FileStamp(st))});
}

// The files a package may send, by name: what else its folder holds is never read.
bool IsPackageFileName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == ".." || !IsValidFileName(Name)) return false;
  return Name == "setup.exe" || Name == "patch.rtp" || Name == "patch.tz" || Name.rfind("update.", 0) == 0;
}

// The package folder of a request, which must be newer than the program's version.
fs::path RequestedPackage(TAppServerCall& C) {
  const std::string program = ProgramName(C.Args[0]);
  const uint64_t version = ProgramVersion(C.Args[1]);
  const fs::path folder = PackageFolder(C.Server, program);
  if (folder.empty()) return {};
  // A package that names its version is for older programs only.
  if (const auto offered = PackageVersion(folder); offered && *offered <= version) return {};
  return folder;
}

Variant GetUpgradePatch(TAppServerCall& C) {
  const fs::path folder = RequestedPackage(C);
  if (folder.empty()) return Variant::Null();

  const TUpdateAnswerPlace place;
  uintmax_t budget = MaxUpdateAnswerSize;
  if (const auto size = PackageFileSize(folder / "setup.exe"))
    return *size > budget ? *PartReference(folder / "setup.exe") : *ReadPackageFile(folder / "setup.exe", budget);
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.rfind("update.", 0) == 0 && IsPackageFileName(n)) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  std::string update;
  for (const auto& n : names)
    if (PackageFileSize(folder / n)) {
      update = n;
      break;
    }
  // The whole answer is weighed before a byte of it is read: what does not fit goes in parts.
  uintmax_t total = 0;
  for (const char* n : {"patch.rtp", "patch.tz"}) total += PackageFileSize(folder / n).value_or(0);
  if (!update.empty()) total += PackageFileSize(folder / update).value_or(0);
  const bool parts = total > budget;
  auto value = [&](const fs::path& File) { return parts ? PartReference(File) : ReadPackageFile(File, budget); };
  Variant patch = Variant::Null();
  if (auto rtp = value(folder / "patch.rtp")) {
    if (auto tz = value(folder / "patch.tz")) patch = VarArrayOf({*rtp, *tz});
    else patch = *rtp;
  }
  Variant file = Variant::Null();
  if (!update.empty())
    if (auto bytes = value(folder / update)) file = VarArrayOf({Variant(update), *bytes});
  if (patch.IsNull() && file.IsNull()) return Variant::Null();
  return VarArrayOf({patch, file});
}

// A part of a package file: program, version, file name, the stamp its reference gave, offset and
// count (at most a part). A file that changed since its reference is refused.
Variant GetUpgradePatchPart(TAppServerCall& C) {
  const fs::path folder = RequestedPackage(C);
  if (folder.empty()) throw Exception("Пакет обновления не найден");
  const std::string name = VarIsStr(C.Args[2]) ? C.Args[2].AsString() : std::string();
  if (!IsPackageFileName(name)) BadRequest();
  const int64_t offset = C.Args[4].AsInt64(), count = C.Args[5].AsInt64();
  if (offset < 0 || count < 1 || count > protSession::UpgradePartSize) BadRequest();
  const fs::path path = folder / name;
  const TUpdateAnswerPlace place;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw Exception("Файл обновления не найден: " + name);
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } closer{fd};
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Exception("Файл обновления не найден: " + name);
  if (!VarIsStr(C.Args[3]) || C.Args[3].AsString() != FileStamp(st))
    throw Exception("Пакет обновления изменился во время загрузки; повторите обновление");
  if (offset > st.st_size) BadRequest();
  const int64_t n = std::min<int64_t>(count, st.st_size - offset);
  Variant bytes = VarArrayCreate({0, static_cast<int32_t>(n) - 1}, varByte);
  if (n > 0) {
    TVarArrayLockGuard guard(bytes);
    int64_t done = 0;
    while (done < n) {
      const ssize_t r = pread(fd, static_cast<char*>(guard.Data()) + done, static_cast<size_t>(n - done), offset + done);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) throw Exception("Не удалось прочитать файл обновления " + name);
      done += r;
    }
  }
  return bytes;
}

} // namespace

bool AnswerVersionCheck(const TAppServer& Server, const Variant& Products, const Variant& ProductName,
                        const Variant& ProductVersion) {
  std::vector<std::pair<std::string, uint64_t>> programs;
  if (VarIsStr(ProductName) && !ProductName.AsString().empty())
    programs.emplace_back(ProgramName(ProductName), ProgramVersion(ProductVersion));
  if (VarIsArray(Products)) {
    // Each product costs a look into the update folder: a client names a handful at most.
    if (VarArrayElementCount(Products) > MaxCheckedProducts) BadRequest();
    for (int i = VarArrayLowBound(Products, 1); i <= VarArrayHighBound(Products, 1); ++i) {
      const Variant item = VarArrayGet(Products, {i});
      if (!VarIsArray(item) || VarArrayHighBound(item, 1) - VarArrayLowBound(item, 1) != 1) BadRequest();
      const int low = VarArrayLowBound(item, 1);
      programs.emplace_back(ProgramName(VarArrayGet(item, {low})), ProgramVersion(VarArrayGet(item, {low + 1})));
    }
  }
  bool upToDate = true;
  for (const auto& [program, version] : programs) {
    const bool newer = NewerPackage(Server, program, version);
    if (Server.Options().TraceSessions)
      std::fprintf(stderr, "appserver: version check %s %s: %s\n", program.c_str(), VersionToText(version).c_str(),
                   newer ? "update offered" : "up to date");
    if (newer) upToDate = false;
  }
  return upToDate;
}

void RegisterUpdateCalls(TAppServerCalls& Calls) {
  // Internal name, packed version, language.
  Calls.Register(protSession::GetUpgradePatch, GetUpgradePatch);
  // Program name, packed version, file name, stamp, offset, count.
  Calls.Register(protSession::GetUpgradePatchPart, GetUpgradePatchPart);
}
