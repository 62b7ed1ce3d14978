// A list of ids packed as 32-bit little-endian integers, as the stand-in reads it from a call's
// arguments (a byte array or a string's raw bytes): any bytes are refused with the given text or
// give one id per 4 bytes that pack back to the same bytes.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/DomainValues.h"
#include "runtime/pulVariants.h"

namespace {

void Check(const Variant& V, const std::string& Bytes, size_t Max) {
  std::vector<int32_t> Ids;
  try {
    Ids = domain_values::PackedIds(V, "refused", Max);
  } catch (const Exception& E) {
    if (E.Message() != "refused" || (Bytes.size() % 4 == 0 && Bytes.size() / 4 <= Max)) std::abort();
    return;
  }
  if (Ids.size() * 4 != Bytes.size()) std::abort();
  std::string Back;
  for (int32_t Id : Ids)
    for (int K = 0; K < 4; ++K) Back += static_cast<char>(static_cast<uint32_t>(Id) >> (8 * K) & 0xFF);
  if (Back != Bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const size_t Max = Size > 0 ? Data[0] % 64 : 16;
  if (Size > 0) Check(BufferToVarByteArray(Data, Size), Bytes, Max);
  return 0;
}
