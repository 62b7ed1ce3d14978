#include "updater/pulUpdater.h"
#include "runtime/pulStrUtils.h"

#include "runtime/Variant.h"
#include "updater/pulCabinet.h"
#include "runtime/pulExceptions.h"
#include "updater/patch/pulPatchApi.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlValues.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* SetupFileName = "setup.exe";
constexpr const char* PatchFileName = "patch.rtp";
constexpr const char* PatchLogFileName = "patch.log";
constexpr const char* FileTimesFileName = "patch.tz";

bool FileExists(const std::string& Path) {
  struct stat st {};
  return lstat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The library stays loaded from its first use until the program ends.
struct TPatchLibrary {
  std::mutex Lock;
  std::string Path;
  void* Handle = nullptr;
  TRTPatchApply32 Apply = nullptr;
  std::string LogFile; // where PatchMessageCallback appends
};
TPatchLibrary& PatchLibrary() {
  static TPatchLibrary library;
  return library;
}

const char* PatchMessageCallback(uint32_t Id, const char* Text) {
  if ((Id == 3 || Id == 4) && Text) {
    const std::string line = SqueezePatchMessage(Text) + "\r\n";
    const int fd = open(PatchLibrary().LogFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      if (write(fd, line.data(), line.size()) < 0) { /* the log is a help, not a condition */ }
      close(fd);
    }
  }
  return "";
}

// Downloaded code is run only from a folder that the client made for this user alone: a real
// folder (not a link), owned by us, closed to everybody else.
void CheckUpdateFolder(const std::string& Folder) {
  struct stat st {};
  if (lstat(Folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return; // nothing in it to run
    RaiseOSError(errno, Folder);
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    throw EpulError("Папка обновления " + Folder + " не является личной папкой пользователя");
}

// Makes a downloaded program of the update folder runnable by its owner.
void MakeRunnable(const std::string& File) { chmod(File.c_str(), 0700); }

bool EndsWithCab(const std::string& Name) {
  const std::string l = AsciiLowerCase(Name);
  return l.size() >= 4 && l.compare(l.size() - 4, 4, ".cab") == 0;
}

// The files "update.*" of the folder (letter case ignored, as the server names them), in name order.
std::vector<std::string> FindUpdateFiles(const std::string& Folder) {
  std::vector<std::string> names;
  DIR* d = opendir(Folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (AsciiLowerCase(name).rfind("update.", 0) == 0 && FileExists(JoinPath(Folder, name))) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The text lines of a file as a string list reads them: CR LF or LF ends a line, and a line end
// at the very end adds no empty line.
std::vector<std::string> ReadLines(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) RaiseOSError(errno ? errno : EIO, FileName);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool RestoreFileTimes(const std::string& ProgramFolder, const std::string& ListFile) {
  bool ok = true;
  for (const std::string& line : ReadLines(ListFile)) {
    const size_t eq = line.find('=');
    std::string name = eq == std::string::npos ? line : line.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    TDateTime when;
    if (!TryXMLVariantToDateTime(Variant(value), when) || !IsNameInsideFolder(name)) {
      ok = false;
      continue;
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!SetFileWriteTime(JoinPath(ProgramFolder, name), when.Value)) ok = false;
  }
  return ok;
}

std::string ProgramFolderOf(const std::string& ProgramPath) {
  std::string folder = ExtractFilePath(ProgramPath);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

} // namespace

pid_t HexStrToHandle(const std::string& Text) {
  auto fail = [&] { throw EConvertError("'" + Text + "' is not a valid integer value"); };
  if (Text.empty() || Text.size() > 8) fail();
  uint32_t value = 0;
  for (char c : Text) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      fail();
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return static_cast<pid_t>(value);
}

std::string SqueezePatchMessage(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 1 && u <= 31) continue;
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

void SetPatchLibraryPath(const std::string& Path) {
  std::lock_guard<std::mutex> guard(PatchLibrary().Lock);
  PatchLibrary().Path = Path;
}

bool LoadPatchLibrary() {
  auto& lib = PatchLibrary();
  std::lock_guard<std::mutex> guard(lib.Lock);
  if (lib.Apply) return true;
  // Never through the library search path: only the file beside the updater itself.
  const std::string path = lib.Path.empty() ? JoinPath(ExtractFilePath(GetModuleFilePath()), PatchLibraryFileName) : lib.Path;
  if (path.empty() || path.front() != '/') return false;
  if (!lib.Handle) lib.Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib.Handle) return false;
  lib.Apply = reinterpret_cast<TRTPatchApply32>(dlsym(lib.Handle, PatchApplyProcName));
  return lib.Apply != nullptr;
}

bool SetFileWriteTime(const std::string& FileName, double UTCDateTime) {
  const int fd = open(FileName.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // Days since 30 Dec 1899 to the Unix epoch, to the millisecond.
  const auto ms = static_cast<int64_t>(std::llround((UTCDateTime - 25569.0) * 86400000.0));
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  int64_t sec = ms / 1000, rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --sec;
  }
  times[1].tv_sec = static_cast<time_t>(sec);
  times[1].tv_nsec = static_cast<long>(rest * 1000000);
  const bool ok = futimens(fd, times) == 0;
  close(fd);
  return ok;
}

bool ApplyBinaryPatch(const std::string& ProgramFolder, const std::string& UpdateFolder, bool DeleteUsed) {
  const std::string patchFile = JoinPath(UpdateFolder, PatchFileName);
  if (!FileExists(patchFile)) return true;
  const std::string logFile = JoinPath(UpdateFolder, PatchLogFileName);
  unlink(logFile.c_str());
  if (!LoadPatchLibrary()) return false;
  PatchLibrary().LogFile = logFile;
  const std::string commandLine = "\"" + ProgramFolder + "\" \"" + patchFile + "\"";
  const uint32_t result = PatchLibrary().Apply(commandLine.c_str(), &PatchMessageCallback, 0);
  if ((result & 0xFFFF) != 0) return false;
  unlink(logFile.c_str());
  if (DeleteUsed) unlink(patchFile.c_str());

  const std::string timesFile = JoinPath(UpdateFolder, FileTimesFileName);
  if (!FileExists(timesFile)) return true;
  bool ok;
  try {
    ok = RestoreFileTimes(ProgramFolder, timesFile);
  } catch (const std::exception&) {
    return false;
  }
  if (ok && DeleteUsed) unlink(timesFile.c_str());
  return ok;
}

int32_t ShellExecuteAndWait(const std::string& File, const std::vector<std::string>& Parameters) {
  const pid_t child = StartProcess(File, Parameters);
  return WaitForChildExit(child);
}

bool RunUpdateProgram(const std::string& ProgramFolder, const std::string& UpdateFolder, bool DeleteUsed) {
  std::vector<std::string> found = FindUpdateFiles(UpdateFolder);
  if (found.empty()) return true;
  std::string program;
  if (!EndsWithCab(found.front())) {
    program = found.front();
  } else {
    const std::string cabinet = JoinPath(UpdateFolder, found.front());
    std::string error;
    // Relative names land in the current folder, which the client sets to its own folder.
    if (!UnpackCabinet(cabinet, ".", error)) {
      std::fprintf(stderr, "pulpatch: %s\n", error.c_str());
      return false;
    }
    if (DeleteUsed) unlink(cabinet.c_str());
    found = FindUpdateFiles(UpdateFolder);
    if (found.empty()) return true;
    if (EndsWithCab(found.front())) {
      if (found.size() == 1) return true;
      program = found[1];
    } else {
      program = found.front();
    }
  }
  const std::string path = JoinPath(UpdateFolder, program);
  MakeRunnable(path);
  if (ShellExecuteAndWait(path, {ProgramFolder}) != 0) return false;
  if (DeleteUsed) unlink(path.c_str());
  return true;
}

bool RunUpdate(const std::vector<std::string>& Params) {
  if (Params.size() != 3) return false;
  const pid_t client = HexStrToHandle(Params[1]);
  const std::string& commandLine = Params[0];
  const std::string programFolder = ProgramFolderOf(GetCommandLineToken(commandLine, 0));
  const std::string& updateFolder = Params[2];
  const std::string setup = JoinPath(updateFolder, SetupFileName);

  WaitForProcessEnd(client, 0xFFFFFFFFu);
  const int32_t settle = RegReadIntegerDef(HKEY_CURRENT_USER, UpdaterSettingsKey, "SettleDelay", 3000);
  if (settle > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settle));

  CheckUpdateFolder(updateFolder);
  if (FileExists(setup)) {
    // The installer takes over; its folder goes once it has ended.
    MakeRunnable(setup);
    pid_t installer;
    try {
      installer = StartProcess(setup, {});
    } catch (const EOSError&) {
      return false;
    }
    WaitForChildExit(installer);
    unlink(setup.c_str());
    DeleteFolderTree(updateFolder, true);
    return true;
  }
  if (!ApplyBinaryPatch(programFolder, updateFolder, true)) return false;
  if (!RunUpdateProgram(programFolder, updateFolder, true)) return false;
  DeleteFolderTree(updateFolder, true);
  const std::vector<std::string> tokens = ParseCommandLine(commandLine);
  if (tokens.empty()) return false;
  try {
    StartProcess(tokens.front(), std::vector<std::string>(tokens.begin() + 1, tokens.end()));
  } catch (const EOSError&) {
    return false;
  }
  return true;
}

int UpdaterMain(int Argc, char** Argv) {
  try {
    std::vector<std::string> params;
    for (int i = 1; i < Argc; ++i) params.emplace_back(Argv[i]);
    return RunUpdate(params) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pulpatch: %s\n", e.what());
    return 1;
  }
}
