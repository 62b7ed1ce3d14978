/*
 * Holds an offer's seats by tourist type and matches them to quota rows. Entries are kept in the
 * order they were added, and IsRoundTrip applies to the whole list: it goes into every packed
 * record and must be equal on a row for that row to fit.
 */
#include "orders/transport/vkoTranspTouristList.h"

#include <algorithm>
#include <string>

#include "runtime/pulVariants.h"

void TvkoTranspTouristList::Add(int32_t TouristTypeId, int32_t SeatQuantity, bool WithBaggage, bool Refundable) {
  // The braces follow the field order of TvkoTranspTouristData, which is not the parameter order.
  // Both flags are bool, so swapping them would still compile.
  Items.push_back({Refundable, WithBaggage, TouristTypeId, SeatQuantity});
}

int32_t TvkoTranspTouristList::GetTotalSeats() const {
  int32_t Total = 0;
  for (const auto& I : Items) Total += I.SeatQuantity;
  return Total;
}

bool TvkoTranspTouristList::HasRefundable() const {
  return std::any_of(Items.begin(), Items.end(), [](const TvkoTranspTouristData& I) { return I.Refundable; });
}

bool TvkoTranspTouristList::HasWithBaggage() const {
  return std::any_of(Items.begin(), Items.end(), [](const TvkoTranspTouristData& I) { return I.WithBaggage; });
}

int TvkoTranspTouristList::IndexOfTouristType(int32_t TouristTypeId) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].TouristTypeId == TouristTypeId) return static_cast<int>(I);
  return -1;
}

Variant TvkoTranspTouristList::GetTouristTypeSeats() const {
  if (Items.empty()) return Variant::Null();
  std::string Bytes;
  // Shifts an unsigned copy, lowest byte first, so the layout does not depend on the host: 258
  // becomes 02 01 00 00. An entry takes 12 bytes.
  auto Put = [&](int32_t V) {
    for (int K = 0; K < 4; ++K) Bytes.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * K)) & 0xFF));
  };
  for (const auto& I : Items) {
    Put(I.TouristTypeId);
    Put(IsRoundTrip ? 1 : 0);
    Put(I.SeatQuantity);
  }
  return VarArrayOfBytes(Bytes.data(), Bytes.size());
}

std::vector<std::pair<int, int32_t>> TranspOfferChoice(const std::vector<TvkoTranspOfferRow>& Rows, const TvkoTranspTouristList& List) {
  std::vector<std::pair<int, int32_t>> Out;
  auto Find = [&](const TvkoTranspTouristData& E, bool Refundable) {
    for (size_t R = 0; R < Rows.size(); ++R)
      if (Rows[R].TouristTypeId == E.TouristTypeId && Rows[R].Refundable == Refundable && Rows[R].WithBaggage == E.WithBaggage &&
          Rows[R].IsRoundTrip == List.IsRoundTrip)
        return static_cast<int>(R);
    return -1;
  };
  for (const auto& E : List.Items) {
    int Row = Find(E, E.Refundable);
    // Just the refund term is relaxed; type, baggage and round trip must still match. Rows are not
    // used up, so two entries may yield the same index.
    if (Row < 0) Row = Find(E, !E.Refundable);
    if (Row >= 0) Out.emplace_back(Row, E.SeatQuantity);
  }
  return Out;
}
