// The server's answer to the update call as it arrives (a wire variant), written into an update
// folder (files in parts read from a server that answers a few parts). Whatever the answer, every
// file it makes stays inside that folder.
// links: connection
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "connection/garPatchThread.h"
#include "connection/rotWireVariant.h"

namespace fs = std::filesystem;

namespace {

// Each input gets a fresh update folder inside the run's scratch folder.
const fs::path& Scratch() { return FuzzScratchFolder("fuzz_update_answer"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Variant answer;
  try {
    TrotWireReader r(Data, Size);
    answer = r.ReadVariant();
  } catch (const Exception&) {
    return 0;
  }
  const fs::path folder = Scratch() / "update";
  fs::create_directory(folder);
  try {
    // Files in parts: a server that answers a few parts of the size asked, then fails.
    int parts = 0;
    WriteUpdateAnswer(folder.string(), answer, [&](const std::string&, const std::string&, int64_t, int32_t Count) {
      if (++parts > 3) throw Exception("no more parts");
      Variant bytes = VarArrayCreate({0, Count - 1}, varByte);
      return bytes;
    });
  } catch (const Exception&) {
  }
  // A file beside the update folder would be a name that escaped it.
  for (const auto& entry : fs::directory_iterator(Scratch()))
    if (entry.path() != folder) std::abort();
  fs::remove_all(folder);
  return 0;
}
