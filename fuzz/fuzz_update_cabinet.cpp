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

#include "fuzz/FuzzScratch.h"
#include "updater/pulCabinet.h"
#include "runtime/pulSysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string folder = FuzzScratchFolder("fuzz_update_cabinet").string();
  static const std::string target = folder + "/out";
  DeleteFolderTree(target, true);
  std::filesystem::create_directories(target);  // no shell: a process per input made the run crawl
  {
    std::ofstream out(folder + "/update.cab", std::ios::binary);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  std::string error;
  UnpackCabinet(folder + "/update.cab", target, error);
  // A file beside the cabinet and its folder would be a name that escaped the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "out" && entry.path().filename() != "update.cab") std::abort();
  return 0;
}
