// The client's reading of the server's answer to a remote invoke: a result code, an exception or
// the by-reference values and the result. The first byte chooses which of seven arguments are by
// reference (its bits) and whether a result is wanted (bit 7).
// links: connection
#include <cstddef>
#include <cstdint>

#include "connection/rotWireVariant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  std::vector<Variant> args(7, Variant(0));
  std::vector<bool> byRef(7);
  for (int i = 0; i < 7; ++i) byRef[static_cast<size_t>(i)] = (Data[0] >> i) & 1;
  std::vector<uint8_t> body(Data + 1, Data + Size);
  try {
    TrotWireReader r(body.data(), body.size());
    DecodeInvokeAnswer(r, args, byRef, (Data[0] & 0x80) != 0);
  } catch (const Exception&) {
  }
  return 0;
}
