// What the stand-in reads of a tour services request: the book's description (trip days,
// tourists, hotel stays with their tourists). The reader stays inside the bytes and refuses
// damaged input with its own error; what it accepts holds no more than the bytes could carry.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appserver/DomainServices.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const TTourServiceOrderData D = ParseTourServiceOrderData(std::string_view(reinterpret_cast<const char*>(Data), Size));
    size_t Least = D.Tourists.size() * 8;
    for (const auto& H : D.HotelOrders) Least += 44 + H.TouristIds.size() * 4;
    if (Size > 0 && Least + 12 > Size) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
