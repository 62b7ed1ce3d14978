// Feeds arbitrary bytes to the binary patch reader: it must raise or read, never overrun; every
// entry's data is decoded against a small old file, with new files capped at 1 MiB.
// Seeds: fuzz/corpus/fuzz_patch_file.
// links: patchformat
#include <cstddef>
#include <cstdint>
#include <string>

#include "updater/patch/pulPatchFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    const TpulPatch patch = ReadPatch(bytes);
    for (const auto& e : patch.Entries) {
      if (e.Operation == TpulPatchOperation::poDelete) continue;
      try {
        DecodeDelta(e.Operation == TpulPatchOperation::poReplace ? "old contents" : "", e.Data, e.NewSize, 1 << 20);
      } catch (const EpulPatchError&) {
      }
    }
  } catch (const EpulPatchError&) {
  }
  return 0;
}
