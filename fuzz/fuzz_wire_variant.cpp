// Variants and remote invokes as they arrive from the network.
// links: connection
#include <cstddef>
#include <cstdint>

#include "connection/rotWireVariant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    TrotWireReader r(Data, Size);
    Variant v = r.ReadVariant();
    TrotWireWriter w;
    w.WriteVariant(v);
  } catch (const Exception&) {
  }
  try {
    TrotWireReader r(Data, Size);
    TrotInvokeRequest req = DecodeInvokeRequest(r);
    (void)req;
  } catch (const Exception&) {
  }
  return 0;
}
