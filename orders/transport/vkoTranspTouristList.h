// The tourists of a ready-made offer (the offer search's "Tourists" of one direction): the seats
// of each tourist type with their baggage and refund terms, and whether the offer is a round trip.
// The seat reservation dialog shows only these tourist types and chooses the offer's seats on the
// quota rows that fit them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

struct TvkoTranspTouristData {
  bool Refundable = false, WithBaggage = false;
  int32_t TouristTypeId = 0, SeatQuantity = 0;
};

class TvkoTranspTouristList {
public:
  std::vector<TvkoTranspTouristData> Items;
  bool IsRoundTrip = false;
  void Add(int32_t TouristTypeId, int32_t SeatQuantity, bool WithBaggage, bool Refundable);
  int32_t GetTotalSeats() const;
  bool HasRefundable() const;
  bool HasWithBaggage() const;
  // The first entry of the type, -1 for none.
  int IndexOfTouristType(int32_t TouristTypeId) const;
  // Per entry three 32-bit little-endian integers: the type, 1 for a round trip else 0, the
  // seats; Null for an empty list.
  Variant GetTouristTypeSeats() const;
};

// A quota row as the choice from an offer sees it.
struct TvkoTranspOfferRow {
  int32_t TouristTypeId = 0;
  bool Refundable = false, WithBaggage = false, IsRoundTrip = false;
};
// The rows (their indexes) that take each entry's seats: the first row of the entry's type, terms
// and the list's round trip, else the first with the refund term the other way; entries no row
// fits take nothing.
std::vector<std::pair<int, int32_t>> TranspOfferChoice(const std::vector<TvkoTranspOfferRow>& Rows, const TvkoTranspTouristList& List);
