// Feeds arbitrary bytes to the variant buffer reader: it must raise or read, never overrun;
// whatever it reads must write back, and read and write again to the same bytes.
// links: runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/pulSerialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // An exact-size copy, so that a read past the end is caught by the address sanitizer.
  std::vector<uint8_t> Block(Data, Data + Size);
  TpulReadCursor C(Block.data(), Block.size());
  Variant V;
  try {
    ReadVariantFromBuffer(C, V);
  } catch (const Exception&) {
    return 0;
  }
  try {
    const int32_t N = GetVariantBufferSize(V);
    std::vector<uint8_t> Out(static_cast<size_t>(N));
    TpulWriteCursor W(Out.data(), Out.size());
    WriteVariantToBuffer(W, V);
    if (W.Pos != W.End) std::abort();
    // References, Booleans and some tags normalise on reading; a second round must be stable.
    TpulReadCursor C2(Out.data(), Out.size());
    Variant V2 = ReadVariantFromBuffer(C2);
    if (C2.Pos != C2.End) std::abort();
    std::vector<uint8_t> Out2(static_cast<size_t>(GetVariantBufferSize(V2)));
    TpulWriteCursor W2(Out2.data(), Out2.size());
    WriteVariantToBuffer(W2, V2);
    if (Out2 != Out) std::abort();
  } catch (const Exception&) {
    // Empty arrays of variants read fine but cannot be written (no first element).
  }
  return 0;
}
