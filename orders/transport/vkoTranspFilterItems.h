// The fare filters of a direction of the seat reservation dialog, as pure rules: the items behind
// the direction's filter combo (one per baggage and refund kind of the direction's fares, and
// "Самый дешевый" first), the item a remote offer's passengers choose, and whether a fare row
// passes the chosen item.
//
//   TvkoFilterItems Items;
//   Items.LoadFromRows({{Variant(1), Variant(0)}, {Variant(0), Variant(0)}});
//   Items.FillComboBox();                   // "Самый дешевый", "С багажом", "Без багажа"
//   Items.FindRemoteItemIndex(true, false); // 1
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// A fare's filter value: bit 1 with baggage, bit 2 refundable.
struct TvkoFilterItem {
  int32_t ComboIndex = -1;  // its place in the combo, -1 until put there
  int32_t Value = 0;
  std::string Text;
};

// The items of one direction.
class TvkoFilterItems {
public:
  // "С багажом" for 1 and 3, "Без багажа" for 0 and 2, empty otherwise.
  static std::string GetFilterText(int32_t Value);
  // A fare row as the items see it: its FilterFlags and MinPriceFilterFlags (Null each when empty).
  struct TRow {
    Variant FilterFlags, MinPriceFilterFlags;
  };
  // One item per filter value of the rows in row order, then, when there are rows, "Самый дешевый"
  // with the cheapest value of the last row (-1 when it has none: it keeps the rows without one).
  void LoadFromRows(const std::vector<TRow>& Rows);
  // The combo's items in their order: "Самый дешевый" first, then the values 1, 3, 2 and 0 that
  // have an item; each listed item takes its combo index.
  std::vector<const TvkoFilterItem*> FillComboBox();
  // The combo index a remote offer's passengers choose (-1: none): with baggage only, the first
  // item of value 1 or 3, replaced by a later one of value 3 when refundable, of value 1 when not.
  int32_t FindRemoteItemIndex(bool AnyWithBaggage, bool AnyRefundable) const;
  const std::vector<TvkoFilterItem>& Items() const { return FItems; }
  // The item at a combo index (nullptr: none).
  const TvkoFilterItem* ItemAtComboIndex(int32_t ComboIndex) const;

private:
  std::vector<TvkoFilterItem> FItems;
};

// Whether a fare row shows under the combo's choice (index and value): at index 0 only rows of that
// filter value; further items, with "Только возвратные", rows whose refundable alternative has it,
// else rows of that value or whose cheapest alternative has it. A negative value keeps every row.
bool TranspFilterAccepts(int32_t ComboIndex, int32_t Value, bool OnlyRefundable, const Variant& FilterFlags,
                         const Variant& ExRefundableFilterFlags, const Variant& ExMinPriceFilterFlags);
