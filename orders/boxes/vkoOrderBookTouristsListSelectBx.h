// Tourists picked from an order book's list: the tourists list box with a check column in front,
// and the ordered list of the picked tourists' ids it hands on (the booking and ticketing dialogs
// pick a subset of the book's tourists; the tourists edit dialog starts on the first of a list).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "runtime/Variant.h"

struct TvkoSelectedTouristData {
  int32_t Id = 0;
};

class TvkoSelectedTouristList {
public:
  void Add(int32_t TouristId) { FItems.push_back({TouristId}); }
  void Assign(const TvkoSelectedTouristList& Other) { FItems = Other.FItems; }
  void Clear() { FItems.clear(); }
  int32_t Count() const { return int32_t(FItems.size()); }
  // The item at Index; nullptr outside 0 .. Count - 1.
  const TvkoSelectedTouristData* GetItem(int32_t Index) const;
  // The index of the first item whose tourist is TouristId (a number or its text); -1 when none.
  int32_t IndexOf(const Variant& TouristId) const;

private:
  std::vector<TvkoSelectedTouristData> FItems;
};

class TvkoOrderBookTouristsListSelectBox : public TvkoOrderBookTouristsListBox {
  Q_OBJECT
public:
  explicit TvkoOrderBookTouristsListSelectBox(QWidget* Parent = nullptr);
  // The checked tourists in the order of the grid's records.
  void GetSelectedTourists(TvkoSelectedTouristList& List) const;
  // Every listed tourist starts unpicked.
  void ClearChecks() { FChecked.clear(); }

  TgarGridColumn* dgvTouristCheck = nullptr;

private:
  std::set<int32_t> FChecked;
};
