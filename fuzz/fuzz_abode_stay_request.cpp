// What the stand-in reads of a hotel booking's document when it offers services with the stay: the
// rooms with their offer lines and tourists, and the tour. Damaged input is refused with the
// reader's own error; what it accepts holds no more rooms and places than it allows.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/AbodeStayRequest.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    const TAbodeStayRequest R = ReadAbodeStayRequest(Text);
    if (R.Rooms.size() > 50 || R.TourId < 0) std::abort();
    for (const TAbodeStayRoom& Room : R.Rooms)
      if (Room.Tourists.size() > 20 || Room.Line.Nights < 1 || Room.Line.Nights > 60) std::abort();
  } catch (const Exception&) {
  }
  TAbodeOfferLine L;
  if (ParseAbodeOfferLine(Text, L) && (L.Nights < 1 || L.HotelId < 0)) std::abort();
  return 0;
}
