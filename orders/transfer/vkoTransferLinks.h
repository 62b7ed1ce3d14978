// A transfer's links to the other orders of its book, as pure decisions: the transport order a
// chosen leg stands for, the date check of a transfer's start against its linked orders, the offer
// of the transfer back for a transport order with a return leg (asked once), and the seats an
// ordering adds (only for tourists still without a seat, so ordering twice adds nothing).
#pragma once
#include "runtime/Variant.h"
#include <cstdint>
#include <string>
#include <vector>

// A transport order row of the book, as a transfer reads it.
struct TvkoTransferTranspRow {
  int32_t Id = 0;
  Variant BackTranspOrderId;  // on an outbound row: its return row
  bool IsBackTranspOrder = false;
  bool IsAvoided = false;
};
// A transfer order row of the book.
struct TvkoTransferRow {
  int32_t OrderNumber = 0;
  Variant LinkedDepartureTranspOrderId, LinkedArrivalTranspOrderId;
  bool IsAvoided = false;
};

// The stored link of a chosen transport row: the outbound row whose return leg is the chosen row,
// else the chosen row itself (Null when not found).
Variant LinkedTranspOrderIdOf(int32_t ChosenId, const std::vector<TvkoTransferTranspRow>& Rows);

// Both set, the first not later than the second, and on the same calendar day.
bool IsSameDayNotAfter(const Variant& First, const Variant& Second);

// The start of a transfer against its linked orders: a the departure hotel's end, b the departure
// trip's arrival, c the arrival hotel's begin, d the arrival trip's departure day (each Null when
// not linked). Agree when nothing is linked or any pair agrees; else CorrectTo is the first set
// date of a, b, c, d (the caller truncates it for the transfer's type).
struct TvkoTransferDateCheck {
  bool Agree = true;
  Variant CorrectTo;
};
TvkoTransferDateCheck CheckTransferLinkedDates(const Variant& Start, const Variant& A, const Variant& B, const Variant& C,
                                               const Variant& D);
std::string TransferDateQuestion();
// Types 1 and 2 starting exactly at midnight: the reminder about the start time.
bool NeedsTransferTimeReminder(int32_t TransferType, const Variant& Start);

// Whether to offer the transfer back after a transfer to a transport order was saved: the
// departure transport row exists with a return leg and is not annulled, and no transfer that is
// not annulled is linked to it on arrival already.
bool OfferReturnTransfer(const Variant& DepartureTranspOrderId, const std::vector<TvkoTransferTranspRow>& Transport,
                         const std::vector<TvkoTransferRow>& Transfers);
std::string ReturnTransferQuestion(int32_t TransferType);

// The tourists an ordering of a transfer places: the linked tourists that hold no seat of the
// transfer yet, in the linked order. A second ordering of the same transfer adds none.
std::vector<int32_t> TransferTouristsToSeat(const std::vector<int32_t>& LinkedTourists, const std::vector<int32_t>& SeatedTourists);
