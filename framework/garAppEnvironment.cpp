/*
 * Answers where the program's files belong and holds the one environment object the process
 * shares. Folder names come from the XDG variables, then HOME, then the temporary folder. The
 * shared object is null until InitializeApplicationEnvironment or SetApplicationEnvironment has
 * run, and again after FinalizeApplicationEnvironment, so callers must allow for null.
 */
#include "framework/garAppEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "connection/garConfiguration.h"
#include "runtime/pulVerInfo.h"

namespace fs = std::filesystem;

namespace {

// The automation class of this program ("bifApplication").
const TGUID BifApplicationClassID = TextToGUID("{708CA633-6AD9-4E42-9A25-E5FDA74C6635}");

// Only an absolute path in the variable counts; a relative one is ignored. With HOME=/home/u and
// the fallback ".local/share" the result is /home/u/.local/share.
std::string XdgFolder(const char* Variable, const char* Fallback) {
  if (const char* X = std::getenv(Variable); X && *X == '/') return X;
  if (const char* H = std::getenv("HOME"); H && *H) return JoinPath(H, Fallback);
  return GetTempFolder();
}

std::string Ensure(const std::string& Path) {
  std::error_code E;
  // The error code keeps a failure from throwing; the path is returned whether or not the folder
  // exists.
  fs::create_directories(Path, E);
  return Path;
}

std::unique_ptr<TgarCustomApplicationEnvironment>& Slot() {
  static std::unique_ptr<TgarCustomApplicationEnvironment> E;
  return E;
}

}  // namespace

void TgarCustomApplicationEnvironment::GetDataFolder(std::string& Path) const {
  Path = Ensure(XdgFolder("XDG_DATA_HOME", ".local/share"));
}

void TgarCustomApplicationEnvironment::GetLocalDatabaseFolder(std::string& Path) const {
  GetDataFolder(Path);
  // Only the data folder above has been created; this subfolder is merely named.
  Path = JoinPath(Path, "Velmar/LocalDB");
}

TbifApplicationEnvironment::TbifApplicationEnvironment() {
  // Constructing the environment can change the current folder of the whole process. A virtual
  // call in a constructor runs this class's GetModule, not that of a subclass.
  FixStartFolder("/", ExtractFilePath(GetModule()));
}

std::string TbifApplicationEnvironment::GetModule() const { return GetProgramFileName(); }

void TbifApplicationEnvironment::GetApplicationTitle(std::string& Title) const {
  Title = FApplicationTitle.empty() ? std::string("Велмар - Клиент") : FApplicationTitle;
}

void TbifApplicationEnvironment::GetCoClassGUID(TGUID& GUID) const {
  std::string Name;
  GetCoClassName(Name);
  GUID = Name == "bifApplication" ? BifApplicationClassID : TGUID{};
}

void TbifApplicationEnvironment::GetConfigurationFileName(std::string& Path) const {
  // This program's configuration is the file the configuration object reads and writes; another
  // co-class keeps its own beside it, in a folder named after its class.
  Ensure(XdgFolder("XDG_CONFIG_HOME", ".config"));
  const std::string Own = TgarConfiguration::DefaultFileName();
  TGUID ClassID;
  GetCoClassGUID(ClassID);
  std::string Name;
  GetCoClassName(Name);
  if (Name == "bifApplication") {
    Path = Own;
    return;
  }
  Path = (fs::path(Own).parent_path() / GUIDToBracedString(ClassID) / "bifcnfg.xml").string();
}

bool FixStartFolder(const std::string& SystemFolder, const std::string& ProgramFolder) {
  std::error_code E;
  const fs::path Current = fs::current_path(E);
  if (E || ProgramFolder.empty()) return false;
  // Trailing slashes must not spoil the comparison: "/opt/app/" equals "/opt/app", while a lone
  // "/" is kept.
  auto Plain = [](std::string S) {
    while (S.size() > 1 && S.back() == '/') S.pop_back();
    return S;
  };
  // Started from any other folder, the program stays there, so relative paths keep their meaning.
  if (Plain(Current.string()) != Plain(SystemFolder)) return false;
  fs::current_path(ProgramFolder, E);
  return !E;
}

TgarCustomApplicationEnvironment* ApplicationEnvironment() { return Slot().get(); }

void SetApplicationEnvironment(std::unique_ptr<TgarCustomApplicationEnvironment> Environment) {
  // Frees the previous environment; pointers taken from ApplicationEnvironment before this are no
  // longer valid.
  Slot() = std::move(Environment);
}

void InitializeApplicationEnvironment() {
  // An environment installed earlier through SetApplicationEnvironment is kept.
  if (!Slot()) Slot() = std::make_unique<TbifApplicationEnvironment>();
}

void FinalizeApplicationEnvironment() { Slot().reset(); }
