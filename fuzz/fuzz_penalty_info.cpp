// What the stand-in reads of an order book annulment's save: the penalty info bytes (records of
// penalties and the list of order numbers). The reader stays inside the bytes and refuses damaged
// input with its error.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appserver/OrderBookAvoidance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<int32_t> Orders;
  try {
    const auto Records = ReadPenaltyInfo(std::string_view(reinterpret_cast<const char*>(Data), Size), Orders);
    // Every record takes at least 17 bytes after the 4 of the header; every order number 4.
    if (4 + Records.size() * 17 + Orders.size() * 4 > Size) std::abort();
    for (const auto& R : Records)
      if (R.Flags == 0 || R.Flags > 3) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
