/*
 * Remembers what each offer cost and sets that beside a later price. Entries come from a grid or
 * from the variant array of another list, and are looked up by id when the grid's target column is
 * filled. They are appended without a check for duplicates, and the first match wins.
 */
#include "orders/hotel/reservation/vkoOfferPriceDataList.h"

#include "controls/grid/garGridDBDataController.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "runtime/pulVariants.h"

void TvkoOfferPriceDataList::Add(const Variant& Id, const Variant& CurrencyId, const Variant& Cost) {
  // The braces follow the struct's order of id, cost and currency, not the parameters' order; a
  // swap would still compile, as all three are Variants.
  FItems.push_back({Id, Cost, CurrencyId});
}

int TvkoOfferPriceDataList::IndexOf(const Variant& Id) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (VarSameValues(FItems[I].Id, Id)) return int(I);
  return -1;
}

Variant TvkoOfferPriceDataList::GetCost(const Variant& Id) const {
  const int I = IndexOf(Id);
  return I < 0 ? Variant::Null() : FItems[size_t(I)].Cost;
}

Variant TvkoOfferPriceDataList::ToVariant() const {
  if (FItems.empty()) return Variant::Null();
  std::vector<Variant> All;
  All.reserve(FItems.size());
  for (const TvkoOfferPriceData& P : FItems) All.push_back(VarArrayOf({P.Id, P.CurrencyId, P.Cost}));
  return VarArrayOf(All);
}

void TvkoOfferPriceDataList::FromVariant(const Variant& Value) {
  if (VarIsEmptyValue(Value) || !VarIsArray(Value)) return;
  Clear();
  // Bounds are read from the arrays themselves, so both 0-based and 1-based ones load; currency
  // comes before cost, as ToVariant writes them.
  for (int32_t I = VarArrayLowBound(Value, 1); I <= VarArrayHighBound(Value, 1); ++I) {
    const Variant E = VarArrayGet(Value, {I});
    const int32_t Low = VarArrayLowBound(E, 1);
    Add(VarArrayGet(E, {Low}), VarArrayGet(E, {Low + 1}), VarArrayGet(E, {Low + 2}));
  }
}

void TvkoOfferPriceDataList::LoadFromDataController(TgarGridDBDataController* Controller, int IdItem, int CostItem,
                                                    int CurrencyItem) {
  if (!Controller) return;
  for (int R = 0; R < Controller->RecordCount(); ++R)
    Add(GetReserveGridValue(Controller, R, IdItem), GetReserveGridValue(Controller, R, CurrencyItem),
        GetReserveGridValue(Controller, R, CostItem));
}

void TvkoOfferPriceDataList::ApplyToDataController(TgarGridDBDataController* Controller, int IdItem, int CostItem,
                                                   int TargetItem) const {
  if (!Controller || TargetItem < 0 || TargetItem >= Controller->ColumnCount()) return;
  bool Changed = false;
  for (int R = 0; R < Controller->RecordCount(); ++R) {
    const Variant Earlier = GetCost(GetReserveGridValue(Controller, R, IdItem));
    // A record without an entry gets Null, which also removes a cost left from an earlier run.
    SetReserveGridValue(Controller, R, TargetItem, Earlier);
    if (!Changed) {
      const Variant Current = GetReserveGridValue(Controller, R, CostItem);
      // An earlier 100 against a current 120 shows the column; 100 against 100 or against an empty
      // cell does not. Once one record differs, the rest are only filled.
      Changed = !VarIsEmptyValue(Earlier) && !VarIsEmptyValue(Current) && !VarSameValues(Earlier, Current);
    }
  }
  TgarGridColumn* Target = Controller->Column(TargetItem);
  // The grid is told only when the visibility really flips.
  if (Target->Visible != Changed) {
    Target->Visible = Changed;
    Controller->ColumnsChanged();
  }
}
