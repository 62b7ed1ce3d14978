// The price and currency of each offer row when it was found, so that a later price calculation
// can show the earlier price beside the new one; carried between screens as a variant array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Variant.h"

class TgarGridDBDataController;

struct TvkoOfferPriceData {
  Variant Id, Cost, CurrencyId;
};

class TvkoOfferPriceDataList {
public:
  void Add(const Variant& Id, const Variant& CurrencyId, const Variant& Cost);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const TvkoOfferPriceData& Item(int Index) const { return FItems.at(size_t(Index)); }
  // The first entry with the id (variant equality), -1 when none.
  int IndexOf(const Variant& Id) const;
  // The first entry's cost, Null when none.
  Variant GetCost(const Variant& Id) const;
  // Null when empty; otherwise [0..Count-1] of [Id, CurrencyId, Cost].
  Variant ToVariant() const;
  // Replaces the entries by those of ToVariant's form; an empty value changes nothing.
  void FromVariant(const Variant& Value);
  // Appends every record of the grid, in record order (items are column indexes).
  void LoadFromDataController(TgarGridDBDataController* Controller, int IdItem, int CostItem, int CurrencyItem);
  // The target column takes each record's earlier cost and shows only when some record's earlier
  // and current costs both exist and differ.
  void ApplyToDataController(TgarGridDBDataController* Controller, int IdItem, int CostItem, int TargetItem) const;

private:
  std::vector<TvkoOfferPriceData> FItems;
};
