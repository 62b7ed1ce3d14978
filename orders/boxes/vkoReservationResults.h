// What a booking made on a reservation board or an availability view gives back for one order,
// and the order box's entry that takes a run of them. The boards fill the results; the box of the
// order's kind applies each to its order and keeps the reservation under the order's number until
// the book is saved.
#pragma once

#include <memory>
#include <vector>

#include "runtime/Variant.h"

class TvkoReservationResults {
public:
  TvkoReservationResults() = default;
  TvkoReservationResults(const Variant& OrderNumber, bool Reserved, const Variant& ReservationKey)
      : FOrderNumber(OrderNumber), FReserved(Reserved), FReservationKey(ReservationKey) {}
  virtual ~TvkoReservationResults() = default;
  // The order the reservation was asked for (Unassigned when the parameters named none).
  virtual Variant GetOrderNumber() const { return FOrderNumber; }
  virtual bool IsReserved() const { return FReserved; }
  // The key the reservation is stored under (the ids of the places or seats held).
  virtual Variant GetReservationKey() const { return FReservationKey; }

private:
  Variant FOrderNumber;
  bool FReserved = false;
  Variant FReservationKey;
};
using TvkoReservationResultsList = std::vector<std::shared_ptr<TvkoReservationResults>>;

// {34DA4619-C3A8-4EA5-8C6E-18DC0D46269F}
class IvkoReservationResultsReceiver {
public:
  virtual ~IvkoReservationResultsReceiver() = default;
  // Applies a run of results in order; False (and everything applied reverted) when one is refused.
  virtual bool ApplyReservationResults(const TvkoReservationResultsList& Results) = 0;
};
