// The update call (303): a client the server found out of date asks for its update package. It
// comes while connecting, before any session, so it needs none. Packages are kept, one folder per
// program (named as the program's internal name), under the folder the server's settings give:
//   setup.exe                 a complete installer (answered alone)
//   patch.rtp [+ patch.tz]    a patch of the program folder and the times of its files
//   update.*                  an update program or cabinet (at most one)
// No folder set, no package for the program: the answer is Null (nothing to do).
#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sys/stat.h>

#include "AppServerCore.h"
#include "pulSysUtils.h"
#include "pulVariants.h"

namespace {

namespace fs = std::filesystem;

// Larger files are not sent: the answer travels as one block.
constexpr uintmax_t MaxUpdateFileSize = 256u * 1024 * 1024;

[[noreturn]] void BadRequest() { throw Exception("Неверный запрос обновления"); }

// A regular file of the package folder (a link is never followed out of it); empty when absent.
std::optional<Variant> ReadPackageFile(const fs::path& File) {
  struct stat st{};
  if (lstat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<uintmax_t>(st.st_size) > MaxUpdateFileSize)
    throw Exception("Файл обновления слишком велик: " + File.filename().string());
  std::ifstream in(File, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw Exception("Не удалось прочитать файл обновления " + File.filename().string());
  return StringToVarByteArray(data);
}

Variant GetUpgradePatch(TAppServerCall& C) {
  const std::string& root = C.Server.Options().UpdateFolder;
  const Variant& name = C.Args[0];
  if (!VarIsStr(name)) BadRequest();
  // The program's name comes from the client: it only ever names a folder right under the root.
  const std::string program = name.AsString();
  if (program.empty() || program == "." || program == ".." || !IsValidFileName(program)) BadRequest();
  if (!VarIsArray(C.Args[1]) || VarByteArrayBytes(C.Args[1]).size() != 8) BadRequest();
  if (root.empty()) return Variant::Null();
  const fs::path folder = fs::path(root) / program;
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Variant::Null();

  if (auto setup = ReadPackageFile(folder / "setup.exe")) return *setup;
  Variant patch = Variant::Null();
  if (auto rtp = ReadPackageFile(folder / "patch.rtp")) {
    if (auto tz = ReadPackageFile(folder / "patch.tz")) patch = VarArrayOf({*rtp, *tz});
    else patch = *rtp;
  }
  Variant file = Variant::Null();
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.rfind("update.", 0) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    if (auto bytes = ReadPackageFile(folder / n)) {
      file = VarArrayOf({Variant(n), *bytes});
      break;
    }
  if (patch.IsNull() && file.IsNull()) return Variant::Null();
  return VarArrayOf({patch, file});
}

} // namespace

void RegisterUpdateCalls(TAppServerCalls& Calls) {
  // Internal name, packed version, language.
  Calls.Register(303, TAppServerCallKind::Open, 3, GetUpgradePatch);
}
