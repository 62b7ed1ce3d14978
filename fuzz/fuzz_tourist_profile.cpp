// Tourist profiles as order data carries them: the field model and every supplier's rules over any
// text. A text that is no XML, or holds a date that is no date, is refused with the reader's error.
// links: tourism_reference
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/pulExceptions.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "tourism/reference/vkoAviaCenterTouristProfile.h"
#include "tourism/reference/vkoBerinAviaTouristProfile.h"
#include "tourism/reference/vkoVIPServiceTouristProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const TvkcTouristProfile* Suppliers[] = {&TvkoVIPServiceTouristProfile::Instance(),
                                           &TvkoAviaCenterTouristProfile::Instance(),
                                           &TvkoBerinAviaTouristProfile::Instance()};
  TvkcTouristProfileVerificationArray Results;
  try {
    ValidateTouristProfile(Text, nullptr, nullptr, Results);
  } catch (const Exception&) {
    return 0;
  }
  for (const auto& Item : Results)
    if (Item.Code.empty() || (!Item.Path.empty() && Item.Path[0] != '/')) __builtin_trap();
  for (const TvkcTouristProfile* Rules : Suppliers) {
    try {
      Rules->Verify(Text, Results);
    } catch (const Exception&) {
    }
  }
  return 0;
}
