// Data blocks from the network: header checks, whole-buffer decoding and the interceptor's expansion.
// links: connection
#include <cstddef>
#include <cstdint>

#include "connection/pulDataBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    TpulDataBlock b = DecodeDataBlock(Data, Size);
    InterceptBlockIn(b);
  } catch (const Exception&) {
  }
  if (Size >= pulBlockHeaderSize) {
    try {
      TpulDataBlock b;
      ParseDataBlockHeader(Data, b);
    } catch (const Exception&) {
    }
  }
  return 0;
}
