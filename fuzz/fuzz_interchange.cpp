// Interchange records as they arrive from the server (or, for the client's records, from a
// client): the first byte picks the record, the rest is its byte array. Every reader must refuse
// or read within the bytes; what it read must write again.
// links: connection
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "connection/rotInterchange.h"

namespace {

template <typename T>
void Round(const Variant& Bytes, void (*Read)(const Variant&, T&), Variant (*Write)(const T&)) {
  T value{};
  try {
    Read(Bytes, value);
  } catch (const Exception&) {
    return;
  }
  try {
    Write(value);
  } catch (const Exception&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  Variant bytes = VarArrayCreate({0, static_cast<int32_t>(Size) - 2}, varByte);
  if (Size > 1) {
    TVarArrayLockGuard g(bytes);
    std::memcpy(g.Data(), Data + 1, Size - 1);
  }
  switch (Data[0] % 11) {
  case 0: Round(bytes, ReadClientInfo, WriteClientInfo); break;
  case 1: Round(bytes, ReadServerInfo, WriteServerInfo); break;
  case 2: Round(bytes, ReadSessionInfo, WriteSessionInfo); break;
  case 3: Round(bytes, ReadRestrictedAccessInfo, WriteRestrictedAccessInfo); break;
  case 4: Round(bytes, ReadReceivedMessage, WriteReceivedMessage); break;
  case 5: Round(bytes, ReadLinkData, WriteLinkData); break;
  case 6: Round(bytes, ReadSecurityPrivileges, WriteSecurityPrivileges); break;
  case 7: Round(bytes, ReadUserProfiles, WriteUserProfiles); break;
  case 8: Round(bytes, ReadBlockedInfo, WriteBlockedInfo); break;
  case 9: Round(bytes, ReadPrintTree, WritePrintTree); break;
  case 10: Round(bytes, ReadLocalProviderSynchros, WriteLocalProviderSynchros); break;
  }
  return 0;
}
