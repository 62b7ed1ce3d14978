// What the add-on package loader reads of a package file before loading it: the ELF header, the
// section table and the libraries the dynamic section says it needs.
// links: session framework connection clientdata engine runtime
#include <cstddef>
#include <cstdint>

#include "session/pulAddonPackages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    ReadPackageRequires(Data, Size);
  } catch (const EpulPackageError&) {
  }
  return 0;
}
