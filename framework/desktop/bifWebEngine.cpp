#include "framework/desktop/bifWebEngine.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVerInfo.h"

namespace {

const char* const ModuleName = "libvoyaweb.so";

// Beside the program; programs of the build tree (tests, benchmarks) take the client's copy.
std::string FindModule() {
  std::string Path = ExtractFilePath(GetProgramFileName()) + ModuleName;
  struct stat St{};
  if (::stat(Path.c_str(), &St) == 0) return Path;
#ifdef VOYA_WEB_MODULE_PATH
  if (::stat(VOYA_WEB_MODULE_PATH, &St) == 0) return VOYA_WEB_MODULE_PATH;
#endif
  return Path;
}

}  // namespace

TbifCreateWebEngineView WebEngineModule() {
  static TbifCreateWebEngineView Entry = nullptr;
  if (Entry) return Entry;
  const std::string Path = FindModule();
  // Kept loaded for the process's life: the engine's threads and pages outlive any one view.
  void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) throw EpulError(std::string("Не удалось загрузить модуль браузера ") + Path + ": " + dlerror());
  Entry = reinterpret_cast<TbifCreateWebEngineView>(dlsym(Handle, CreateWebEngineViewEntry));
  if (!Entry) throw EpulError("Модуль " + Path + " не содержит браузера");
  return Entry;
}
