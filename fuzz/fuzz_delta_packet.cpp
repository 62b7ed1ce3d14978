// The stand-in server's readers of provider packets from a client: a delta as AS_ApplyUpdates
// receives it (matched to a table's columns) and any data packet's rows. Bad input must be refused
// with an error; nothing may be read past the packet or allocated beyond what it holds.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "appserver/AppServerPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::vector<TAppServerColumn> columns = {
      {"id", "INTEGER"}, {"name", "TEXT"}, {"price", "REAL"}, {"paid", "BOOLEAN"}, {"photo", "BLOB"}, {"big", "INTEGER"}};
  Variant packet = VarArrayCreate({0, static_cast<int32_t>(Size) - 1}, varByte);
  if (Size) {
    TVarArrayLockGuard g(packet);
    std::memcpy(g.Data(), Data, Size);
  }
  try {
    ReadDeltaPacket(packet, columns);
  } catch (const Exception&) {
  }
  try {
    std::vector<TAppServerColumn> read;
    ReadPacketRows(packet, read);
  } catch (const Exception&) {
  }
  return 0;
}
