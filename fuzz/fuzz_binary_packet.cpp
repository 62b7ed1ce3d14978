// Feeds arbitrary bytes to the binary packet reader; it must refuse bad input with an engine
// error and never read outside the buffer.
// links: engine runtime
#include <vector>

#include "fuzz/PacketFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> Copy(Data, Data + Size);  // exact bounds for the address sanitizer
  FuzzPacket([](const uint8_t* P, size_t N, IDSPacketSink& S) { ReadBinaryPacket(P, N, S); }, Copy.data(),
             Copy.size());
  return 0;
}
