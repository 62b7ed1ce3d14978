// The update call (303): a client the server found out of date asks for its update package. It
// comes while connecting, before any session, so it needs none. Packages are kept, one folder per
// program (named as the program's internal name), under the folder the server's settings give:
//   setup.exe                 a complete installer (answered alone)
//   patch.rtp [+ patch.tz]    a patch of the program folder and the times of its files
//   update.*                  an update program or cabinet (at most one)
//   version                   the version the package brings ("a.b.c.d"): the version check
//                             sends clients of older versions for it, and they alone get it
// No folder set, no package for the program: the answer is Null (nothing to do).
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sys/stat.h>

#include "appserver/AppServerCore.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulVerInfo.h"

namespace {

namespace fs = std::filesystem;

// The answer travels as one block (at most 16 MiB): a package whose files do not fit in it with
// room to spare is refused with a clear error before any of it is read, so that one request
// never holds more than this.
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

Variant GetUpgradePatch(TAppServerCall& C) {
  const std::string program = ProgramName(C.Args[0]);
  const uint64_t version = ProgramVersion(C.Args[1]);
  const fs::path folder = PackageFolder(C.Server, program);
  if (folder.empty()) return Variant::Null();
  // A package that names its version is for older programs only.
  if (const auto offered = PackageVersion(folder); offered && *offered <= version) return Variant::Null();

  const TUpdateAnswerPlace place;
  uintmax_t budget = MaxUpdateAnswerSize;
  if (auto setup = ReadPackageFile(folder / "setup.exe", budget)) return *setup;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.rfind("update.", 0) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  std::string update;
  for (const auto& n : names)
    if (PackageFileSize(folder / n)) {
      update = n;
      break;
    }
  // The whole answer is weighed before a byte of it is read.
  uintmax_t total = 0;
  for (const char* n : {"patch.rtp", "patch.tz"}) total += PackageFileSize(folder / n).value_or(0);
  if (!update.empty()) total += PackageFileSize(folder / update).value_or(0);
  if (total > budget) TooLarge(total);
  Variant patch = Variant::Null();
  if (auto rtp = ReadPackageFile(folder / "patch.rtp", budget)) {
    if (auto tz = ReadPackageFile(folder / "patch.tz", budget)) patch = VarArrayOf({*rtp, *tz});
    else patch = *rtp;
  }
  Variant file = Variant::Null();
  if (!update.empty())
    if (auto bytes = ReadPackageFile(folder / update, budget)) file = VarArrayOf({Variant(update), *bytes});
  if (patch.IsNull() && file.IsNull()) return Variant::Null();
  return VarArrayOf({patch, file});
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
}
