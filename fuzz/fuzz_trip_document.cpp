// What the stand-in reads of a seat booking's document for its payment schedule: the day of the
// first leg in its Transportation line. Damaged input names no day; a day read is a plain date.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/OrderBoxCalls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  if (const std::optional<int32_t> Day = TripDocumentBeginDay(Text); Day && (*Day < 2 || *Day > 100001)) std::abort();
  if (const std::optional<int32_t> Day = ReservationBeginDay(Text); Day && (*Day < 0 || *Day > 200000)) std::abort();
  return 0;
}
