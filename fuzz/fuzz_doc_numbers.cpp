// A typed list of document numbers as the stand-in reads a list's parameter: any text gives at most
// the asked count of numbers, each of at most nine digits and found as a run of digits in the text.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/DomainAvailabilityRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const size_t Max = Size > 0 ? Data[0] % 8 : 3;
  const std::vector<int32_t> Numbers = DocNumbersOf(Variant(Text), Max);
  if (Numbers.size() > Max) std::abort();
  for (int32_t N : Numbers)
    if (N < 0 || N > 999999999 || Text.find(std::to_string(N)) == std::string::npos) std::abort();
  return 0;
}
