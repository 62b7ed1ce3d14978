/*
 * Turns the fare rows of a direction into filter items, gives them places in the combo and tests
 * fare rows against the chosen place. LoadFromRows comes first and FillComboBox second, because a
 * load creates items with no index and the fill writes the indexes that FindRemoteItemIndex and
 * ItemAtComboIndex read. The pointers FillComboBox returns point into FItems, so the next load
 * makes them stale.
 */
#include "orders/transport/vkoTranspFilterItems.h"

#include <algorithm>

#include "runtime/pulVariants.h"

namespace {

// Empty flags become -1 and not 0, because 0 is a real value (no baggage).
int32_t FlagsOrNone(const Variant& V) { return VarIsEmptyValue(V) ? -1 : VarToIntOrZero(V); }

}  // namespace

std::string TvkoFilterItems::GetFilterText(int32_t Value) {
  switch (Value) {
  case 0: case 2: return "Без багажа";
  case 1: case 3: return "С багажом";
  default: return {};
  }
}

void TvkoFilterItems::LoadFromRows(const std::vector<TRow>& Rows) {
  FItems.clear();
  for (const TRow& R : Rows) {
    if (VarIsEmptyValue(R.FilterFlags)) continue;
    const int32_t Value = VarToIntOrZero(R.FilterFlags);
    if (std::none_of(FItems.begin(), FItems.end(), [Value](const TvkoFilterItem& I) { return I.Value == Value; }))
      FItems.push_back({-1, Value, TvkoFilterItems::GetFilterText(Value)});
  }
  // FillComboBox finds this item by its position, so it must stay the last one pushed.
  if (!Rows.empty()) FItems.push_back({-1, FlagsOrNone(Rows.back().MinPriceFilterFlags), "Самый дешевый"});
}

std::vector<const TvkoFilterItem*> TvkoFilterItems::FillComboBox() {
  std::vector<const TvkoFilterItem*> Out;
  for (TvkoFilterItem& I : FItems) I.ComboIndex = -1;
  if (FItems.empty()) return Out;
  FItems.back().ComboIndex = 0;
  Out.push_back(&FItems.back());
  for (int32_t Value : {1, 3, 2, 0}) {
    // The cheapest item stays first even where its value equals another item's.
    auto It = std::find_if(FItems.begin(), FItems.end() - 1, [Value](const TvkoFilterItem& I) { return I.Value == Value; });
    if (It == FItems.end() - 1) continue;
    It->ComboIndex = static_cast<int32_t>(Out.size());
    Out.push_back(&*It);
  }
  return Out;
}

int32_t TvkoFilterItems::FindRemoteItemIndex(bool AnyWithBaggage, bool AnyRefundable) const {
  if (!AnyWithBaggage) return -1;
  const TvkoFilterItem* Found = nullptr;
  for (const TvkoFilterItem& I : FItems) {
    if (I.Value != 1 && I.Value != 3) continue;
    // With values 1 and 3 and refundable wanted, 1 is taken first, then 3 replaces it and ends the
    // loop. If the wanted value never comes, the first baggage item stays.
    if (!Found || I.Value == (AnyRefundable ? 3 : 1)) Found = &I;
    if (Found->Value == (AnyRefundable ? 3 : 1)) break;
  }
  return Found ? Found->ComboIndex : -1;
}

const TvkoFilterItem* TvkoFilterItems::ItemAtComboIndex(int32_t ComboIndex) const {
  for (const TvkoFilterItem& I : FItems)
    if (I.ComboIndex == ComboIndex && ComboIndex >= 0) return &I;
  return nullptr;
}

bool TranspFilterAccepts(int32_t ComboIndex, int32_t Value, bool OnlyRefundable, const Variant& FilterFlags,
                         const Variant& ExRefundableFilterFlags, const Variant& ExMinPriceFilterFlags) {
  if (ComboIndex == 0) return FlagsOrNone(FilterFlags) == Value;
  // Index 0 is handled above, so there -1 matches only rows with empty flags.
  if (Value < 0) return true;
  if (OnlyRefundable) return FlagsOrNone(ExRefundableFilterFlags) == Value;
  return FlagsOrNone(FilterFlags) == Value || FlagsOrNone(ExMinPriceFilterFlags) == Value;
}
