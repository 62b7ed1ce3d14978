/*
 * Turns the invoice states of a book's orders into the book's status. BookStatus gathers the
 * states into flags with Seen, weighs them with Decision and then takes account of annulment and
 * the present status. ShownBookStatus afterwards marks a status whose book still has an order
 * without an invoice. The functions keep no state between calls, and the sequence of the orders
 * does not affect the result.
 */
#include "protocol/protOrderBookStatus.h"

namespace protOrderBookStatus {

// The two scales are shifted against each other: document status 7 gives state 6, and 8 gives 7.
// Values not listed, 4 and 6 among them, give 0, which Seen skips.
int32_t InvoiceStatusOfDocument(int32_t DocumentStatus) {
  switch (DocumentStatus) {
  case 1: case 2: return 3;
  case 3: return 4;
  case 5: return 5;
  case 7: return 6;
  case 8: return 7;
  case 9: return 8;
  default: return 0;
  }
}

namespace {

// Flags indexed by invoice state: S for any order in that state, Z for those whose document totals
// zero, N for the rest. Nine places let the states 1 to 8 be used as indexes directly.
struct TSeen {
  bool S[9] = {}, Z[9] = {}, N[9] = {};
};

TSeen Seen(std::span<const TOrderInvoiceState> Orders) {
  TSeen R;
  for (const TOrderInvoiceState& O : Orders) {
    // Keeps the index inside the arrays and lets an order of unknown state (0) pass without
    // influence.
    if (O.Status < 1 || O.Status > 8) continue;
    R.S[O.Status] = true;
    (O.ZeroTotal ? R.Z : R.N)[O.Status] = true;
  }
  return R;
}

// The first rule that fits wins, so their sequence is part of the logic. One paid-type state can
// weigh differently by company: a non-zero order in state 8 alone gives 8, but beside an order in
// state 2 it falls through to the mixed rule and gives 7. A book without orders sets no flag and
// ends at 1.
int32_t Decision(const TSeen& V) {
  const bool* S = V.S;
  const bool* Z = V.Z;
  const bool* N = V.N;
  const bool AnyN = N[4] || N[5] || N[7] || N[8], AnyZ = Z[4] || Z[5] || Z[7] || Z[8];
  if (!S[2] && S[6] && !S[3] && !AnyN) return 6;
  if (!S[2] && S[1] && !S[3] && !S[6] && !AnyN) return 4;
  if (!S[2] && AnyZ && !S[3] && !S[6] && !AnyN) return (Z[7] || Z[8]) ? 8 : 4;
  if (!S[2] && (N[5] || N[8]) && !S[3] && !S[6] && !N[4] && !N[7]) return N[8] ? 8 : 4;
  if (N[4] || N[7]) return N[7] ? 7 : 3;
  if ((N[5] || N[8]) && (S[2] || S[3] || S[6])) return N[8] ? 7 : 3;
  if (!S[2] && S[3] && !S[6] && !AnyN) return 2;
  if (AnyZ && (S[2] || S[3]) && !AnyN) return 2;
  return 1;
}

}  // namespace

int32_t BookStatus(const TBookInvoiceFacts& Facts) {
  const TSeen V = Seen(Facts.Orders);
  // An annulled book leaves through this branch in each case, so the present status never alters
  // its result.
  if (Facts.Avoided) {
    if (V.S[2]) return 2;
    if (!Facts.DocumentsTotalZero) return Decision(V);
    return Facts.PenaltySupplierInvoice ? 4 : 5;
  }
  const int32_t Result = Decision(V);
  // Present statuses 5, 9 and 10 are not in the test below, so with them a result of 1 stands.
  const int32_t C = Facts.CurrentStatus;
  // A book once invoiced does not fall back to a plain booking.
  if (Result == 1 && (C == 2 || C == 3 || C == 4 || C == 6 || C == 7 || C == 8)) return 2;
  return Result;
}

// Adds 10 on the first order in state 2, so 3 becomes 13. Other statuses come back unchanged, 13
// included, so a second pass does not add another 10.
int32_t ShownBookStatus(int32_t Status, std::span<const TOrderInvoiceState> Orders) {
  if (Status != 2 && Status != 3 && Status != 6 && Status != 7) return Status;
  for (const TOrderInvoiceState& O : Orders)
    if (O.Status == 2) return Status + 10;
  return Status;
}

}  // namespace protOrderBookStatus
