// The configuration file bifcnfg.xml: whatever it holds, loading reads what it can, reports the
// rest as configuration errors, and what was read saves again.
// links: connection
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "connection/garConfiguration.h"
#include "connection/garConnectionList.h"

namespace {

const std::filesystem::path& Folder() { return FuzzScratchFolder("voya-fuzz-config"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const auto file = Folder() / "bifcnfg.xml";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                 static_cast<std::streamsize>(Size));
  TgarConfiguration c;
  c.DefaultPath = file.string();
  c.ProgramFileName = (Folder() / "bin" / "voyadesk").string();
  c.ProductVersion = "3.0.60.1";
  c.RegisterData<TgarLanguageConfigurationData>();
  c.RegisterData<TgarLoginConfigurationData>();
  c.RegisterData<TgarProfileConfigurationData>();
  c.RegisterData<TgarConnectionListConfigurationData>();
  try {
    c.Load();
  } catch (const Exception&) {
    return 0;
  }
  try {
    c.Save();
  } catch (const Exception&) {
  }
  return 0;
}
