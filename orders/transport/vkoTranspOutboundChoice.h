// Whether the seat dialog takes seats of an outbound row: a round-trip fare needs a return trip,
// and a quota that sells round trips only on the outbound day (its contract's condition) needs a
// return trip of the same carrier and class, and a round-trip fare. A refusal tells why: a question
// whose yes sends the user back to the boards for a return trip, or a warning.
#pragma once

#include <string>

#include "runtime/Variant.h"

// A quota sells round trips only on Date when both its round-trip dates are set and the date lies
// between them, both inclusive (the days are compared).
bool IsTranspRoundTripOnlyQuota(const Variant& RoundTripBeginDate, const Variant& RoundTripEndDate, const Variant& Date);

struct TvkoTranspOutboundChoiceCase {
  bool RowIsRoundTrip = false, HasReturnTrip = false, QuotaRoundTripOnly = false;
  // The return trip is the outbound one's carrier and class.
  bool SameRouteBack = false;
};

struct TvkoTranspOutboundChoice {
  enum TKind { Accept, Question, Warning } Kind = Accept;
  // Question: yes refuses and sends the user back for a return trip, no refuses; Warning refuses.
  std::string Text;
};

TvkoTranspOutboundChoice TranspOutboundChoice(const TvkoTranspOutboundChoiceCase& C);
