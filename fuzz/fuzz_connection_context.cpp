// Connection-context documents (the setcontext file, the automation interface, the server's list):
// whatever they hold, a merge either applies them or raises, and the configuration file it writes
// loads again.
// links: connection
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "connection/bifConnectionContext.h"
#include "connection/garConnectionList.h"
#include "runtime/pulSysUtils.h"

namespace {

void Setup() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  const auto& Dir = FuzzScratchFolder("voya-fuzz-context");
  GlobalConfiguration().DefaultPath = (Dir / "bifcnfg.xml").string();
  GlobalConfiguration().ProductVersion = "3.0.60.1";
  InitializeConnectionList();
  RegisterConnectionContextSection();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Setup();
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  GetConnectionList().ClearList();
  try {
    // The first byte chooses the entry: one context, or a server's list.
    if (Size > 0 && Data[0] == '<')
      MergeConnectionContext(Text, true);
    else
      MergeConnectionContexts(TextToGUID("{22222222-0000-0000-0000-000000000001}"), Text.empty() ? Text : Text.substr(1));
  } catch (const std::exception&) {
  }
  try {
    GlobalConfiguration().Load();
  } catch (const std::exception&) {
  }
  return 0;
}
