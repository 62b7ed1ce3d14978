// The server's answer to the update call as it arrives (a wire variant), written into an update
// folder. Whatever the answer, every file it makes stays inside that folder.
// links: connection
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "garPatchThread.h"
#include "rotWireVariant.h"

namespace fs = std::filesystem;

namespace {

// One private scratch folder per process, gone when the process ends; each input gets a fresh
// update folder inside it.
struct TScratch {
  fs::path Path;
  TScratch() {
    char name[] = "/tmp/fuzz_update_answer.XXXXXX";
    if (!mkdtemp(name)) std::abort();
    Path = name;
  }
  ~TScratch() {
    std::error_code e;
    fs::remove_all(Path, e);
  }
};

const fs::path& Scratch() {
  static const TScratch scratch;
  return scratch.Path;
}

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
    WriteUpdateAnswer(folder.string(), answer);
  } catch (const Exception&) {
  }
  // A file beside the update folder would be a name that escaped it.
  for (const auto& entry : fs::directory_iterator(Scratch()))
    if (entry.path() != folder) std::abort();
  fs::remove_all(folder);
  return 0;
}
