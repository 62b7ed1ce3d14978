/*
 * Decides from plain flags what a transport order's ticket commands may do, answering with an enum
 * step, a bool or a refusal text. Nothing is stored between calls, and carrying out the answer is
 * left to the caller. The seat rules scan the outbound leg, and the check for disagreeing numbers
 * goes on to the return leg.
 */
#include "orders/transport/vkoTranspTicketRules.h"

#include <algorithm>

// Payment is tested first and overrides the rest. An unpaid order of an agent client is refused
// even with IssueNotPaidRight set; with the right and no agent client, invoice state 5 warns and
// state 2 issues at once.
TvkoTranspIssueStep TranspIssueTicketsStep(const TvkoTranspIssueState& S) {
  if (S.Paid) return TvkoTranspIssueStep::Issue;
  if (S.AgentClient || !S.IssueNotPaidRight) return TvkoTranspIssueStep::Refuse;
  return TranspInvoiceStateWarns(S.InvoiceState) ? TvkoTranspIssueStep::WarnThenIssue : TvkoTranspIssueStep::Issue;
}

bool TranspInvoiceStateWarns(int32_t InvoiceState) { return InvoiceState >= 3 && InvoiceState <= 8; }

TvkoTranspTicketButton TranspTicketButtonAction(bool IsRemoting, bool HasTicketNumber, bool HasTicketData,
                                                bool CanDownload) {
  return IsRemoting && HasTicketNumber && !HasTicketData && CanDownload ? TvkoTranspTicketButton::Download
                                                                        : TvkoTranspTicketButton::Dialog;
}

TvkoTranspTicketClick TranspTicketClick(bool IsAvoided, const std::string& TicketFormat, bool AllowPrintVoucher) {
  // The file is tested before the payment, so an unpaid seat without a file answers None rather
  // than NotPaid. "ERR" is a marker held in the format field in place of a real format.
  if (IsAvoided || TicketFormat.empty() || TicketFormat == "ERR") return TvkoTranspTicketClick::None;
  return AllowPrintVoucher ? TvkoTranspTicketClick::Open : TvkoTranspTicketClick::NotPaid;
}

std::string TranspAvoidTicketedOrderText(bool AgentClient) {
  return AgentClient ? "Аннуляция заказов перевозки с выписанными билетами запрещена. Обратитесь к туроператору."
                     : "Аннуляция заказов с выписанными билетами запрещена. Для аннуляции необходимо удалить билеты в заказе.";
}

std::string TranspSeatNumbersDisagree(const std::vector<TvkoTranspSeatNumbers>& Outbound,
                                      const std::vector<TvkoTranspSeatNumbers>& Return) {
  // Without an outbound seat there is nothing to compare with, so the return seats are not checked
  // either.
  if (Outbound.empty()) return {};
  const bool Reservation = Outbound.front().HasReservationNumber, Ticket = Outbound.front().HasTicketNumber;
  // A difference in either direction refuses the save, and the reservation number is compared
  // before the ticket. If the first seat has both and another has just a reservation number, the
  // text about tickets is returned.
  auto Check = [&](const TvkoTranspSeatNumbers& S) -> std::string {
    if (S.IsAvoided) return {};
    if (S.HasReservationNumber != Reservation)
      return "Запрещено сохранение заказа с местами без номера брони, если в заказе уже есть места с номерами брони.";
    if (S.HasTicketNumber != Ticket)
      return "Запрещено сохранение заказа с местами без выписанных билетов, если в заказе уже есть места с выписанными "
             "билетами.";
    return {};
  };
  // Starts at 1 because seat 0 is the reference; the return leg has no reference of its own and is
  // checked from its first seat.
  for (size_t I = 1; I < Outbound.size(); ++I)
    if (std::string E = Check(Outbound[I]); !E.empty()) return E;
  for (const TvkoTranspSeatNumbers& S : Return)
    if (std::string E = Check(S); !E.empty()) return E;
  return {};
}

bool TranspRemoteReservationEnabled(bool IsAvoided, bool IsRemoting, const std::vector<TvkoTranspSeatNumbers>& Outbound) {
  // none_of is true for an empty list, so a remote order without outbound seats passes. Annulled
  // seats count here: one that still has a number blocks the booking.
  return !IsAvoided && IsRemoting && std::none_of(Outbound.begin(), Outbound.end(), [](const TvkoTranspSeatNumbers& S) {
           return S.HasTicketNumber || S.HasReservationNumber;
         });
}

bool TranspTimelimitVisible(bool HasRemotingInteract, const std::vector<TvkoTranspSeatNumbers>& Outbound) {
  const auto NoTicket = [](const TvkoTranspSeatNumbers& S) { return !S.HasTicketNumber; };
  const auto Annulled = [](const TvkoTranspSeatNumbers& S) { return S.IsAvoided; };
  // For an empty list any_of is false, which hides the time limit.
  return HasRemotingInteract && std::any_of(Outbound.begin(), Outbound.end(), NoTicket) &&
         !std::all_of(Outbound.begin(), Outbound.end(), Annulled);
}
