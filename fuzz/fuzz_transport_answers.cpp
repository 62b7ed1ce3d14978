// Texts a transport booking reads from the server: the annulment conditions document. The reader
// raises its own errors for damaged input, lists only penalties with a sum, and its caption is
// always one of the known texts.
// links: orders_transport
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orders/transport/vkoTranspBookingTexts.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TvkoAvoidConditions Conditions;
  try {
    Conditions = ParseAvoidConditions(Text);
  } catch (const Exception&) {
    return 0;
  }
  for (const auto& Row : Conditions.Rows)
    if (Row.PenaltySum == Currency()) std::abort();
  if (!Conditions.Rows.empty() && Conditions.NoPenalties) std::abort();
  if (AvoidConditionsCaption(true, Conditions, true).empty()) std::abort();
  return 0;
}
