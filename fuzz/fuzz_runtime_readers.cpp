// Texts the runtime reads from the system and from files: os-release, version numbers, locale names.
// links: runtime
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/pulExceptions.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindowsVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  try {
    ParseOsRelease(text);
  } catch (const Exception&) {
  }
  uint64_t version;
  uint64_t again;
  if (TryTextToVersion(text, version) && !(TryTextToVersion(VersionToText(version), again) && again == version))
    __builtin_trap();
  try {
    PosixLocaleAbbreviation(text);
  } catch (const Exception&) {
  }
  return 0;
}
