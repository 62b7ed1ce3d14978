// Feeds arbitrary lines of a file-time list ("name=date-time") to the date-time and name checks
// that the updater applies to each line: they must accept or refuse, never overrun.
// Seeds: fuzz/corpus/fuzz_file_times.
// links: updater runtime
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Variant.h"
#include "updater/pulCabinet.h"
#include "runtime/pulXmlValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string line(reinterpret_cast<const char*>(Data), Size);
  const size_t eq = line.find('=');
  IsNameInsideFolder(line.substr(0, eq));
  TDateTime when;
  TryXMLVariantToDateTime(Variant(eq == std::string::npos ? std::string() : line.substr(eq + 1)), when);
  return 0;
}
