/*
 * Adds a check column to the tourists grid and turns its ticks into a list of ids. The column is
 * bound to no field: its getter and setter read and write one set of ids, FChecked, so a tick
 * belongs to a tourist's id and not to a grid row. GetSelectedTourists walks the grid's records
 * and keeps those found in the set, so an id that was ticked but is no longer listed is left out.
 */
#include "orders/boxes/vkoOrderBookTouristsListSelectBx.h"

#include <climits>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

const TvkoSelectedTouristData* TvkoSelectedTouristList::GetItem(int32_t Index) const {
  return Index >= 0 && Index < Count() ? &FItems[size_t(Index)] : nullptr;
}

int32_t TvkoSelectedTouristList::IndexOf(const Variant& TouristId) const {
  if (VarIsEmptyValue(TouristId)) return -1;
  // A value that does not convert falls back to INT64_MIN, which no 32-bit item id can equal, so
  // the search ends in -1 instead of matching an item with id 0.
  const int64_t Id = VarToInt64Def(TouristId, INT64_MIN);
  for (int32_t I = 0; I < Count(); ++I)
    if (FItems[size_t(I)].Id == Id) return I;
  return -1;
}

namespace {

int32_t RecordTourist(const TgarGridDBDataController* C, int Record) {
  return VarToIntDef(GridFieldValue(C, Record, BookField::Id), 0);
}

}  // namespace

TvkoOrderBookTouristsListSelectBox::TvkoOrderBookTouristsListSelectBox(QWidget* Parent)
    : TvkoOrderBookTouristsListBox(Parent) {
  dgvTouristCheck = dgvTourist->AddColumn(std::string(), "dgvTouristCheck");
  dgvTouristCheck->Caption = " ";
  dgvTouristCheck->EditKind = ekCheck;
  dgvTouristCheck->Width = 24;
  dgvTouristCheck->Moving = false;
  dgvTouristCheck->OnGetUnboundValue = [this](TgarGridDBDataController* C, int Record) {
    return Variant(FChecked.count(RecordTourist(C, Record)) > 0);
  };
  dgvTouristCheck->OnSetUnboundValue = [this](TgarGridDBDataController* C, int Record, const Variant& Value) {
    const int32_t Id = RecordTourist(C, Record);
    if (VarToBoolDef(Value, false))
      FChecked.insert(Id);
    else
      FChecked.erase(Id);
  };
  dgvTourist->MoveColumn(dgvTouristCheck, 0);
  dgvTourist->SyncHeader();
}

void TvkoOrderBookTouristsListSelectBox::GetSelectedTourists(TvkoSelectedTouristList& List) const {
  List.Clear();
  const TgarGridDBDataController* C = dgvTourist->DataController();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (const int32_t Id = RecordTourist(C, R); FChecked.count(Id)) List.Add(Id);
}
