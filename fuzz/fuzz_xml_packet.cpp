// Feeds arbitrary text after the XML packet prologue to the XML packet reader; bad input must end
// in an engine error, never in a read outside the buffer.
// links: engine runtime
#include <vector>

#include "fuzz/PacketFuzz.h"
#include "engine/XMLPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> Packet(XMLPacketPrologue, XMLPacketPrologue + XMLPacketPrologueLength);
  Packet.insert(Packet.end(), Data, Data + Size);
  Packet.shrink_to_fit();
  FuzzPacket([](const uint8_t* P, size_t N, IDSPacketSink& S) { ReadXMLPacket(P, N, S); }, Packet.data(),
             Packet.size());
  return 0;
}
