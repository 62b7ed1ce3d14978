// What the server reads of a log-in: the security document sent with the session-open call
// (checked against a stored password hash) and the link data of every later call. The first byte
// picks the reader.
// links: connection
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "connection/rotInterchange.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotSecurity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool ready = [] {
    InitializeLoginSecurity();
    return true;
  }();
  (void)ready;
  if (Size == 0) return 0;
  if (Data[0] & 1) {
    Variant bytes = VarArrayCreate({0, static_cast<int32_t>(Size) - 2}, varByte);
    if (Size > 1) {
      TVarArrayLockGuard g(bytes);
      std::memcpy(g.Data(), Data + 1, Size - 1);
    }
    try {
      TrotLinkData link;
      ReadLinkData(bytes, link);
      WriteLinkData(link);
    } catch (const Exception&) {
    }
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  static const std::string hash = MD5DigestToHex(ComputePasswordHash("admin", "admin"));
  try {
    std::string alias;
    VerifyLoginSecurity(text, hash, alias);
  } catch (const Exception&) {
  }
  try {
    DigestLoginSecurity(text);
  } catch (const Exception&) {
  }
  return 0;
}
