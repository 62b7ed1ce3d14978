// The tourists' ages an offer search sends the stand-in, as text or as packed 32-bit ages. Damaged
// input is refused with the reader's own error; what it accepts counts one to a hundred passengers.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/TranspTouristAges.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    const auto [Adults, Children] = ReadTranspTouristAges(Bytes);
    if (Adults < 0 || Children < 0 || Adults + Children < 1 || Adults + Children > 100) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
