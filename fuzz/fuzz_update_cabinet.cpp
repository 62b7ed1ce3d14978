// Feeds arbitrary bytes to the updater's cabinet unpacking as the file "update.cab": it must
// extract or refuse, never write outside its folder.
// Seeds: fuzz/corpus/fuzz_update_cabinet.
// links: updater
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "pulCabinet.h"
#include "pulSysUtils.h"

namespace {
// The run's folder, gone when the process ends (every replay left one behind in /tmp).
struct TFolder {
  const std::string Path = "/tmp/fuzz_update_cabinet." + std::to_string(getpid());
  ~TFolder() { DeleteFolderTree(Path, true); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TFolder run;
  const std::string& folder = run.Path;
  static const std::string target = folder + "/out";
  DeleteFolderTree(folder, true);
  std::filesystem::create_directories(target);  // no shell: a process per input made the run crawl
  {
    std::ofstream out(folder + "/update.cab", std::ios::binary);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  std::string error;
  UnpackCabinet(folder + "/update.cab", target, error);
  return 0;
}
