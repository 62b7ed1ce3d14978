/*
 * Turns the nested records of a hotel set into a tree of dated rules and works out, day by day,
 * which rule applies. A base item holds the default values and its exclusions hold dated ones;
 * FindBestItem picks between them, and duration items filter and rank the candidates in
 * AcceptItem. GetAvailInfo turns the picked item into flags for one day, GetAvailInfoDates repeats
 * that over a range, and SplitPeriods joins the days into orderable periods. Loading has two
 * steps: LoadFromDataSet copies the record, then AfterLoad uses the ids it read to fetch details
 * through the loader's lookup clones. Answers carry raw pointers into the items, so they are
 * usable only until those items are reloaded or cleared.
 */
#include "tourism/hotelset/vkcHotelSetModel.h"

#include <algorithm>
#include <cmath>

#include "clientdata/pulDBClient.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protHotelSet.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace HotelSetField = protHotelSet::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

// A missing field reads as Null instead of failing, so the typed readers below fall back to False,
// 0 or 0.0 and a record with fewer fields still loads.
Variant FieldOrNull(TDataSet& DataSet, const char* Name) {
  TField* F = DataSet.FindField(Name);
  return F ? F->Value() : Variant::Null();
}
bool FieldBool(TDataSet& DataSet, const char* Name) { return VarToBoolDef(FieldOrNull(DataSet, Name), false); }
int32_t FieldInt(TDataSet& DataSet, const char* Name) { return VarToIntDef(FieldOrNull(DataSet, Name), 0); }
double FieldFloat(TDataSet& DataSet, const char* Name) { return VarToFloatDef(FieldOrNull(DataSet, Name), 0.0); }
// A limit value: Unassigned when the field is missing, else the field's value.
Variant FieldLimit(TDataSet& DataSet, const char* Name) {
  TField* F = DataSet.FindField(Name);
  return F ? F->Value() : Variant();
}

// The rows of a nested dataset of the master's current record (none when it is absent).
class TNestedRows {
public:
  TNestedRows(TpulCustomClientDataSet& Master, const std::string& Field) {
    // Leaving FOpen false makes ForEach do nothing, so a master without this nested field loads as
    // an empty list. For the limit lists an empty list means "no restriction".
    if (!Master.FindField(Field)) return;
    FRows.SetDataSetDataSet(&Master);
    FRows.SetDataSetFieldName(Field);
    FRows.Open();
    FOpen = true;
  }
  // Fn receives the same dataset for each row, moved on between the calls, so it must copy the
  // values it wants to keep. There is no early stop: a caller that wants one row has to ignore the
  // rest itself.
  template <class F>
  void ForEach(F&& Fn) {
    if (!FOpen) return;
    for (FRows.First(); !FRows.Eof(); FRows.Next()) Fn(FRows);
  }

private:
  TpulClientDataSet FRows;
  bool FOpen = false;
};

const char* BoolText(bool B) { return B ? "True" : "False"; }
std::string Attr(const std::string& Name, const std::string& Value) { return " " + Name + " = \"" + Value + "\""; }

}  // namespace

// ---- periods ---------------------------------------------------------------------------------------

void TvkcAbodePacketPeriodList::Add(int32_t AbodePacketId, double BeginDate, double EndDate) {
  Items.push_back({AbodePacketId, BeginDate, EndDate});
}

// Both ends count, so with whole dates a stored period 10 to 12 overlaps an asked 12 to 14 through
// the shared day 12, but not 13 to 14.
bool TvkcAbodePacketPeriodList::Overlaps(double BeginDate, double EndDate) const {
  for (const auto& P : Items)
    if (std::trunc(BeginDate) <= P.EndDate && std::trunc(EndDate) >= P.BeginDate) return true;
  return false;
}

// Compares whole days with both ends included. When periods overlap, the first one added wins; a
// day without a packet gives Unassigned, which AcceptItem takes as a refusal for services limited
// to packets.
Variant TvkcAbodePacketPeriodList::FindPacketAt(double Date) const {
  for (const auto& P : Items)
    if (std::trunc(P.BeginDate) <= std::trunc(Date) && std::trunc(Date) <= std::trunc(P.EndDate)) return Variant(P.AbodePacketId);
  return Variant();
}

// Appends to the periods already held and leaves the dataset's cursor at its end.
void TvkcAbodePacketPeriodList::LoadFromDataSet(TDataSet& DataSet, const std::string& IdField,
                                                const std::string& BeginField, const std::string& EndField) {
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
    Add(VarToIntOrZero(DataSet.FieldByName(IdField)->Value()), VarToFloatOrZero(DataSet.FieldByName(BeginField)->Value()),
        VarToFloatOrZero(DataSet.FieldByName(EndField)->Value()));
}

TvkcIsNecessaryPeriod TvkcIsNecessaryPeriods::GetPeriod(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EpulError("TvkcIsNecessaryPeriods.GetPeriod - IndexOutOfBounds");
  return Items[static_cast<size_t>(Index)];
}

// ---- limits ----------------------------------------------------------------------------------------

void TvkcCustomOrderDurationLimit::GetPropValues(TvkcPropValueList& List) {
  AddPropValue(List, "OrderStep", OrderStep);
  AddPropValue(List, "MinOrderPeriod", MinOrderPeriod);
  AddPropValue(List, "MaxOrderPeriod", MaxOrderPeriod);
}

void TvkcCustomOrderDurationLimit::LoadFromDataSet(TDataSet& DataSet) {
  OrderStep = FieldLimit(DataSet, HotelSetField::OrderStep);
  MinOrderPeriod = FieldLimit(DataSet, HotelSetField::MinOrderPeriod);
  MaxOrderPeriod = FieldLimit(DataSet, HotelSetField::MaxOrderPeriod);
}

// An empty bound does not limit. With a minimum of 7, a maximum of 21 and a step of 7, 14 days
// pass, 10 fail on the step and 28 fail on the maximum.
bool TvkcCustomOrderDurationLimit::IsDurationAllowed(int32_t Days) const {
  if (!VarIsEmptyValue(MinOrderPeriod) && Days < VarToIntOrZero(MinOrderPeriod)) return false;
  if (!VarIsEmptyValue(MaxOrderPeriod) && Days > VarToIntOrZero(MaxOrderPeriod)) return false;
  if (!VarIsEmptyValue(OrderStep)) {
    const int32_t Step = VarToIntOrZero(OrderStep);
    // A step of zero is treated as no step, which also keeps the remainder from dividing by zero.
    if (Step != 0 && Days % Step != 0) return false;
  }
  return true;
}

// Tries shorter durations one day at a time: 10 days with a step of 7 and no other limits give 7.
// Zero means that no length from 1 to Days fits, and SplitPeriods then adds no period for the run.
int32_t TvkcCustomOrderDurationLimit::GetMaxAllowedDuration(int32_t Days) const {
  for (int32_t N = Days; N >= 1; --N)
    if (IsDurationAllowed(N)) return N;
  return 0;
}

void TvkcServiceOrderDurationLimit::GetPropValues(TvkcPropValueList& List) {
  TvkcCustomOrderDurationLimit::GetPropValues(List);
  AddPropValue(List, "MinOrderAmount", MinOrderAmount);
  AddPropValue(List, "OrderInterval", OrderInterval);
}

// The amount SplitPeriods writes into a period of this limit; without a minimum it is one unit.
int32_t TvkcServiceOrderDurationLimit::GetDefaultOrderAmount() const {
  return VarIsEmptyValue(MinOrderAmount) ? 1 : VarToIntOrZero(MinOrderAmount);
}

void TvkcServiceOrderDurationLimit::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomOrderDurationLimit::LoadFromDataSet(DataSet);
  MinOrderAmount = FieldLimit(DataSet, HotelSetField::MinOrderAmount);
  OrderInterval = FieldLimit(DataSet, HotelSetField::OrderInterval);
}

// On top of the common limits, MinOrderAmount works here as a lower bound on the days and
// OrderInterval as an upper bound. With 3 and 5, only 3, 4 and 5 days pass, as far as the common
// limits allow them.
bool TvkcServiceOrderDurationLimit::IsDurationAllowed(int32_t Days) const {
  if (!TvkcCustomOrderDurationLimit::IsDurationAllowed(Days)) return false;
  if (!VarIsEmptyValue(MinOrderAmount) && Days < VarToIntOrZero(MinOrderAmount)) return false;
  if (!VarIsEmptyValue(OrderInterval) && Days > VarToIntOrZero(OrderInterval)) return false;
  return true;
}

bool TvkcIdLimitList::Contains(int32_t Id) const { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }

void TvkcIdLimitList::LoadFromDataSet(TpulCustomClientDataSet& Master, const std::string& NestedField,
                                      const std::string& IdField) {
  // Cleared first, so loading again replaces the ids instead of doubling them.
  Ids.clear();
  TNestedRows Rows(Master, NestedField);
  Rows.ForEach([&](TpulClientDataSet& R) { Ids.push_back(FieldInt(R, IdField.c_str())); });
}

std::string TvkcIdLimitList::GetDumpText(const std::string& FieldName) const {
  std::string S = FieldName + "(";
  for (int32_t Id : Ids) S += std::to_string(Id) + " ";
  return S + ")";
}

// A row that names only one of the two ids covers every value of the other. A row of category 5
// without a placing matches category 5 with any placing, while a row of 5 and 3 matches that pair
// only. A row with both ids empty matches nothing.
bool TvkcRoomCategoryRoomPlacingLimitList::Matches(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const {
  for (const auto& L : Items) {
    const bool NoCategory = VarIsEmptyValue(L.HotelRoomCategoryId), NoPlacing = VarIsEmptyValue(L.RoomPlacingId);
    const bool SameCategory = !NoCategory && VarSameValues(L.HotelRoomCategoryId, RoomCategoryId);
    const bool SamePlacing = !NoPlacing && VarSameValues(L.RoomPlacingId, RoomPlacingId);
    if ((SameCategory && SamePlacing) || (SameCategory && NoPlacing) || (SamePlacing && NoCategory)) return true;
  }
  return false;
}

void TvkcRoomCategoryRoomPlacingLimitList::LoadFromDataSet(TpulCustomClientDataSet& Master, const std::string& NestedField) {
  Items.clear();
  TNestedRows Rows(Master, NestedField);
  Rows.ForEach([&](TpulClientDataSet& R) {
    Items.push_back({FieldOrNull(R, "HotelRoomCategoryId"), FieldOrNull(R, "RoomPlacingId")});
  });
}

// ---- options ---------------------------------------------------------------------------------------

TvkcHotelSetOptionItem::TvkcHotelSetOptionItem(TvkcTimetableHelperCallback AHelperCallback)
    : TvkcCustomTimetableItem(std::move(AHelperCallback)) {}

void TvkcHotelSetOptionItem::GetPropValues(TvkcPropValueList& List) {
  // The period is absent for an option without dates, so its values are listed only when there is
  // one.
  if (PeriodItem) PeriodItem->GetPropValues(List);
  AddPropValue(List, "Id", Variant(Id));
  AddPropValue(List, "HotelSetId", Variant(HotelSetId));
  AddPropValue(List, "Name", Variant(Name));
  AddPropValue(List, "CheckInTime", Variant(TDateTime(CheckInTime)));
  AddPropValue(List, "CheckOutTime", Variant(TDateTime(CheckOutTime)));
  AddPropValue(List, "IsPacketNecessary", Variant(IsPacketNecessary));
  AddPropValue(List, "IsFoodNecessary", Variant(IsFoodNecessary));
  AddPropValue(List, "IsTreatmentNecessary", Variant(IsTreatmentNecessary));
}

void TvkcHotelSetOptionItem::LoadFromDataSet(TDataSet& DataSet) {
  Id = FieldInt(DataSet, HotelSetField::Id);
  HotelSetId = FieldInt(DataSet, HotelSetField::HotelSetId);
  Name = VarToStr(FieldOrNull(DataSet, "Name"));
  CheckInTime = FieldFloat(DataSet, "CheckInTime");
  CheckOutTime = FieldFloat(DataSet, "CheckOutTime");
  IsPacketNecessary = FieldBool(DataSet, HotelSetField::IsPacketNecessary);
  IsFoodNecessary = FieldBool(DataSet, HotelSetField::IsFoodNecessary);
  IsTreatmentNecessary = FieldBool(DataSet, HotelSetField::IsTreatmentNecessary);
  // The plain values above are already set when a disabled record returns here; only the dates are
  // left unread.
  if (!IsEnabled(&DataSet)) return;
  // A dated option: its dates on the record, else in its nested date grid.
  if (DataSet.FindField(BookField::BeginDate)) {
    TvkcCustomExclusionTimetableItem::LoadFromDataSet(DataSet);
  } else if (auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) {
    TNestedRows Grid(*Cds, "vkc_DateGrid");
    // Only the first row of the grid gives the dates. ForEach walks on through the others, so Done
    // keeps a later row from overwriting them.
    bool Done = false;
    Grid.ForEach([&](TpulClientDataSet& R) {
      if (!Done) TvkcCustomExclusionTimetableItem::LoadFromDataSet(R);
      Done = true;
    });
  }
}

std::string TvkcHotelSetOptionItem::GetDumpText() const {
  // The format shows hours and minutes only, so a check-out on the following day loses its day
  // part: 1.5 prints as 1200, and the OverDay attribute below is what tells it from 0.5.
  const std::string In = FormatDateTime("hhnn", TDateTime(CheckInTime));
  const std::string Out = FormatDateTime("hhnn", TDateTime(CheckOutTime));
  std::string S = "<HotelSetItem" + Attr("Id", std::to_string(Id)) + Attr("HotelSetId", std::to_string(HotelSetId)) +
                  Attr("CheckInTime", In) + Attr("FCheckOutTime", Out) +
                  Attr("OverDay", BoolText(std::trunc(CheckOutTime) > 0)) +
                  Attr("IsPacketNecessary", BoolText(IsPacketNecessary)) + Attr("IsFoodNecessary", BoolText(IsFoodNecessary)) +
                  Attr("IsTreatmentNecessary", BoolText(IsTreatmentNecessary)) + "/>";
  // Dated options follow the root as sibling elements, since the root's own element is already
  // closed.
  for (const auto& Child : Items)
    if (auto* O = dynamic_cast<const TvkcHotelSetOptionItem*>(Child.get())) S += O->GetDumpText();
  return S;
}

// FRoot is built from the FHelperCallback member, not from the parameter, which has been moved
// from by then. The member must therefore stay declared ahead of FRoot, because members are
// initialised in order of declaration.
TvkcHotelSetOptions::TvkcHotelSetOptions(TvkcTimetableHelperCallback HelperCallback)
    : FHelperCallback(std::move(HelperCallback)), FRoot(std::make_unique<TvkcHotelSetOptionItem>(FHelperCallback)) {}

// Replaces the root together with the dated options it owns, so references from an earlier
// FindOption are no longer valid.
void TvkcHotelSetOptions::Clear() { FRoot = std::make_unique<TvkcHotelSetOptionItem>(FHelperCallback); }

// Rebuilds the whole tree. A row without a DateGridId fills the root, which serves the dates no
// dated option covers; each other row becomes a dated option under it. If several rows lack the
// id, the last one read determines the root's plain values.
void TvkcHotelSetOptions::Load(TpulCustomClientDataSet& OptionSet, bool LoadSequences) {
  Clear();
  for (OptionSet.First(); !OptionSet.Eof(); OptionSet.Next()) {
    TvkcHotelSetOptionItem* Target = nullptr;
    if (VarIsEmptyValue(FieldOrNull(OptionSet, "DateGridId"))) {
      Target = FRoot.get();
      Target->LoadFromDataSet(OptionSet);
    } else {
      auto Item = std::make_unique<TvkcHotelSetOptionExclusionItem>(FHelperCallback);
      Item->Owner = FRoot.get();
      Item->LoadFromDataSet(OptionSet);
      // The raw pointer stays good after the move below, since moving the unique_ptr hands over
      // ownership and leaves the object where it is.
      Target = Item.get();
      FRoot->AddItem(std::move(Item));
    }
    if (LoadSequences && OptionSet.FindField(HotelSetField::vkc_HSServiceSequence)) {
      TpulClientDataSet Sequence;
      // The nested rows belong to the option row the cursor stands on, so the sequence must be
      // read before the loop moves to the next option.
      Sequence.SetDataSetDataSet(&OptionSet);
      Sequence.SetDataSetFieldName("vkc_HSServiceSequence");
      Sequence.Open();
      Target->Sequence.Clear();
      Target->Sequence.LoadFromDataSet(&Sequence);
    }
  }
}

// Searches without a filter, by date alone, and falls back to the root, so callers get an option
// for any date. The reference points into the tree and lasts until the next Clear or Load.
TvkcHotelSetOptionItem& TvkcHotelSetOptions::FindOption(double Date) {
  auto* Item = dynamic_cast<TvkcHotelSetOptionItem*>(FRoot->FindBestItem(nullptr, TDateTime(Date)));
  return Item ? *Item : *FRoot;
}

bool TvkcHotelSetOptions::IsServiceFromFirst(const Variant& ServiceId, double Date) {
  return FindOption(Date).Sequence.ContainsFromFirst(ServiceId);
}

bool TvkcHotelSetOptions::IsServiceUpToLast(const Variant& ServiceId, double Date) {
  return FindOption(Date).Sequence.ContainsUpToLast(ServiceId);
}

// Checks each day from the first to the last, both included, because a dated option may change the
// flag in the middle of the stay.
bool TvkcHotelSetOptions::AnyPacketNecessary(double BeginDate, double EndDate) {
  for (double D = std::trunc(BeginDate); D <= std::trunc(EndDate); D += 1)
    if (FindOption(D).IsPacketNecessary) return true;
  return false;
}

// Builds three separate lists of runs of days on which a packet, food or treatment is necessary.
// Each period holds its first and last whole day, then the exact start and end with the check-in
// and check-out times added.
std::unique_ptr<TvkcHotelSetOptionsIsNecessaryData> TvkcHotelSetOptions::GetIsNecessaryData(double BeginDate,
                                                                                           double EndDate) {
  auto Result = std::make_unique<TvkcHotelSetOptionsIsNecessaryData>();
  const double D1 = std::trunc(BeginDate);
  double D2 = std::trunc(EndDate);
  // A check-out value of 1.0 or more falls on the day after the day it belongs to, so the
  // departure date is not a service day itself. For a stay from 10 to 15 with a check-out of 1.5,
  // the last service day becomes 14, and 14 + 1.5 still ends the period at noon on the 15th.
  if (FindOption(D2).CheckOutTime >= 1.0) D2 -= 1;
  TvkcIsNecessaryPeriods* Lists[3] = {&Result->PacketPeriods, &Result->FoodPeriods, &Result->TreatmentPeriods};
  auto Flag = [](const TvkcHotelSetOptionItem& O, int I) {
    return I == 0 ? O.IsPacketNecessary : I == 1 ? O.IsFoodNecessary : O.IsTreatmentNecessary;
  };
  // Without dated options the root applies on every day, so one period covers the stay, and its
  // exact bounds are the caller's own dates and times.
  if (FRoot->Count() == 0) {
    for (int I = 0; I < 3; ++I)
      if (Flag(*FRoot, I)) Lists[I]->Items.push_back({D1, D2, BeginDate, EndDate});
    return Result;
  }
  TvkcHotelSetOptionItem* Previous = FRoot.get();
  bool Open[3] = {false, false, false};
  double Start[3] = {0, 0, 0};
  // Runs one day past D2 so that a run still open on the last day gets closed by the same code as
  // one ending earlier.
  for (double D = D1; D <= D2 + 1; D += 1) {
    // The end of a run uses the check-out time of the option of the day before, because the
    // current day may already follow another option. On the first day nothing is open, so starting
    // Previous at the root has no effect on the result.
    const double ClosedEnd = (D - 1) + Previous->CheckOutTime;
    TvkcHotelSetOptionItem& Option = FindOption(D);
    for (int I = 0; I < 3; ++I) {
      TvkcHotelSetOptionItem* Used = &Option;
      // For packets only, the last day follows the option of the day before when that option
      // checks out on the next day, so a new option starting on the last day does not open or
      // close a packet period there.
      if (I == 0 && D == D2 && D > D1) {
        TvkcHotelSetOptionItem& Before = FindOption(D - 1);
        if (Before.CheckOutTime >= 1.0) Used = &Before;
      }
      // The extra day D2 + 1 is refused whatever its flag, which forces the closing branch.
      if (Flag(*Used, I) && D != D2 + 1) {
        if (!Open[I]) {
          Open[I] = true;
          Start[I] = D + Used->CheckInTime;
        }
      } else if (Open[I]) {
        Open[I] = false;
        Lists[I]->Items.push_back({std::trunc(Start[I]), D - 1, Start[I], ClosedEnd});
      }
    }
    Previous = &Option;
  }
  return Result;
}

// ---- timetable items -------------------------------------------------------------------------------

void TvkcCustomHotelSetExclusionTimetableItem::GetPropValues(TvkcPropValueList& List) {
  TvkcCustomExclusionTimetableItem::GetPropValues(List);
  AddPropValue(List, "Id", Variant(Id));
  AddPropValue(List, "Name", Variant(Name));
  AddPropValue(List, "Voided", Variant(Voided));
  AddPropValue(List, "OrderFixedDate", Variant(OrderFixedDate));
  AddPropValue(List, "IsNeedConfirm", Variant(IsNeedConfirm));
}

void TvkcCustomHotelSetExclusionTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  Id = FieldInt(DataSet, HotelSetField::Id);
  Name = VarToStr(FieldOrNull(DataSet, "Name"));
  Voided = FieldBool(DataSet, HotelSetField::Voided);
  OrderFixedDate = FieldBool(DataSet, HotelSetField::OrderFixedDate);
  IsNeedConfirm = FieldBool(DataSet, HotelSetField::IsNeedConfirm);
  // Dates come from the record itself or, failing that, from the first row of its date grid, by
  // the same rule as for options.
  if (DataSet.FindField(BookField::BeginDate)) {
    TvkcCustomExclusionTimetableItem::LoadFromDataSet(DataSet);
  } else if (auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) {
    TNestedRows Grid(*Cds, "vkc_DateGrid");
    bool Done = false;
    Grid.ForEach([&](TpulClientDataSet& R) {
      if (!Done) TvkcCustomExclusionTimetableItem::LoadFromDataSet(R);
      Done = true;
    });
  }
}

TvkcCustomHotelSetTimetableItem::TvkcCustomHotelSetTimetableItem(TvkcCustomHotelSetLoad* ALoader,
                                                                 TvkcTimetableHelperCallback AHelperCallback)
    : TvkcCustomTimetableItem(std::move(AHelperCallback)), Loader(ALoader) {}

void TvkcCustomHotelSetTimetableItem::GetPropValues(TvkcPropValueList& List) {
  AddPropValue(List, "Id", Variant(Id));
  AddPropValue(List, "DefaultAvailable", Variant(DefaultAvailable));
  AddPropValue(List, "IsNeedConfirm", Variant(IsNeedConfirm));
}

void TvkcCustomHotelSetTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  Id = FieldInt(DataSet, HotelSetField::Id);
  DefaultAvailable = FieldBool(DataSet, HotelSetField::DefaultAvailable);
  IsNeedConfirm = FieldBool(DataSet, HotelSetField::IsNeedConfirm);
  // The old exclusions go before the early return below, so a dataset that cannot hold nested rows
  // leaves the item with its defaults alone.
  ClearItems();
  auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet);
  if (!Cds) return;
  TNestedRows Exclusions(*Cds, ExclusionField());
  Exclusions.ForEach([&](TpulClientDataSet& R) { AddItemFromDataSet(R); });
}

// The factory for this item's exclusions; duration items return one that makes their own kind,
// which AcceptItem and GetAvailInfo rely on.
TvkcCustomTimetableItem::TItemClass TvkcCustomHotelSetTimetableItem::GetItemClass() const {
  return [](TvkcCustomTimetableItem* Owner) -> std::unique_ptr<TvkcCustomExclusionTimetableItem> {
    return Make<TvkcCustomHotelSetExclusionTimetableItem>(Owner);
  };
}

std::string TvkcCustomHotelSetTimetableItem::GetDumpText() const {
  return Attr("Id", std::to_string(Id)) + Attr("DefaultAvailible", BoolText(DefaultAvailable)) +
         Attr("IsNeedConfirm", BoolText(IsNeedConfirm));
}

// Sums quantities, not rows: a main row of 2 and an additional row of 1 give 2.
int32_t TvkcRoomPlacingData::GetMainPlaceCount() const {
  int32_t N = 0;
  for (const auto& P : Places)
    if (!P.IsAdditional) N += P.Quantity;
  return N;
}

// Adds to what the caller's list already holds and skips duplicates, so one list can be passed
// through many placings, as GetTouristTypeIds does.
void TvkcRoomPlacingData::AddTouristTypes(std::vector<int32_t>& List) const {
  for (const auto& P : Places)
    if (std::find(List.begin(), List.end(), P.TouristTypeId) == List.end()) List.push_back(P.TouristTypeId);
}

void TvkcRoomPlacingTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomHotelSetTimetableItem::LoadFromDataSet(DataSet);
  HotelSetId = FieldInt(DataSet, HotelSetField::HotelSetId);
  HotelRoomCategoryId = FieldInt(DataSet, HotelSetField::HotelRoomCategoryId);
  RoomPlacingId = FieldInt(DataSet, HotelSetField::RoomPlacingId);
  PricePerRoom = FieldBool(DataSet, HotelSetField::PricePerRoom);
  MaxNoSeatQuantity = FieldLimit(DataSet, HotelSetField::MaxNoSeatQuantity);
}

// Needs RoomPlacingId from LoadFromDataSet. A missing lookup or an unknown placing throws, because
// the places behind the tourist types and the no-seat limit could not be filled.
void TvkcRoomPlacingTimetableItem::AfterLoad(TvkcCustomHotelSetLoad& ALoader) {
  TpulClientDataSet* Placings = ALoader.LookupClone("cdsRoomPlacingLookup");
  if (!Placings || !Placings->Locate(LookupField::Id, Variant(RoomPlacingId), 0))
    throw EpulError("Не найден указанный вариант размещения");
  PlacingData.RoomPlacingId = Variant(RoomPlacingId);
  PlacingData.Places.clear();
  // Reads the places of the record just located, so the clone's cursor must not move between
  // Locate and this point.
  TNestedRows Rows(*Placings, LookupField::vkc_RoomTouristPlacing);
  Rows.ForEach([&](TpulClientDataSet& R) {
    PlacingData.Places.push_back({FieldInt(R, HotelSetField::TouristTypeId), FieldBool(R, BookField::IsAdditional), FieldInt(R, BookField::Quantity)});
  });
}

std::string TvkcRoomPlacingTimetableItem::GetDumpText() const {
  std::string S = TvkcCustomHotelSetTimetableItem::GetDumpText() + Attr("HotelSetId", std::to_string(HotelSetId)) +
                  Attr("HotelRoomCategoryId", std::to_string(HotelRoomCategoryId)) +
                  Attr("RoomPlacingId", std::to_string(RoomPlacingId)) + Attr("PricePerRoom", BoolText(PricePerRoom)) +
                  "<RoomPlacingData>";
  for (const auto& P : PlacingData.Places)
    S += "<RoomPlacingItem" + Attr("TouristTypeId", std::to_string(P.TouristTypeId)) +
         Attr("IsAdditional", P.IsAdditional ? "-1" : "0") + Attr("Quantity", std::to_string(P.Quantity)) + "/>";
  return S + "</RoomPlacingData>";
}

// Without a limit of its own, the placing allows as many no-seat tourists as it has main places.
// That count is zero until AfterLoad has filled the places.
int32_t TvkcRoomPlacingTimetableItem::GetMaxNoSeatQuantity() const {
  return VarIsEmptyValue(MaxNoSeatQuantity) ? PlacingData.GetMainPlaceCount() : VarToIntOrZero(MaxNoSeatQuantity);
}

void TvkcDurationParts::Load(TpulCustomClientDataSet& Record, bool Service) {
  IsNecessary = FieldBool(Record, HotelSetField::IsNecessary);
  // Creates a new limit on each load, so DurationLimit pointers handed out by GetAvailInfo before
  // a reload must not be used after it.
  if (Service)
    Limit = std::make_unique<TvkcServiceOrderDurationLimit>();
  else
    Limit = std::make_unique<TvkcAbodePacketOrderDurationLimit>();
  Limit->LoadFromDataSet(Record);
  TouristTypes.LoadFromDataSet(Record, "vkc_TouristTypeLimits", "TouristTypeId");
  RoomPlacings.LoadFromDataSet(Record, "vkc_RoomPlacingLimits");
  // Packet limits are read for services only; AcceptItem likewise tests them only for services.
  if (Service) AbodePackets.LoadFromDataSet(Record, "vkc_AbodePacketLimits", "AbodePacketId");
}

TvkcCustomExclusionDurationTimetableItem::TvkcCustomExclusionDurationTimetableItem(TvkcCustomTimetableItem* AOwner,
                                                                                   bool Service)
    : TvkcCustomHotelSetExclusionTimetableItem(AOwner), FService(Service) {}

void TvkcCustomExclusionDurationTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomHotelSetExclusionTimetableItem::LoadFromDataSet(DataSet);
  if (auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) Parts.Load(*Cds, FService);
  if (FService) {
    IsReserved = FieldBool(DataSet, HotelSetField::IsReserved);
    IsPriorOrdered = FieldBool(DataSet, HotelSetField::IsPriorOrdered);
    MaxGroup = FieldLimit(DataSet, HotelSetField::MaxGroup);
  }
}

TvkcCustomDurationTimetableItem::TvkcCustomDurationTimetableItem(TvkcCustomHotelSetLoad* ALoader,
                                                                 TvkcTimetableHelperCallback AHelperCallback, bool Service)
    : TvkcCustomHotelSetTimetableItem(ALoader, std::move(AHelperCallback)), FService(Service) {}

void TvkcCustomDurationTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomHotelSetTimetableItem::LoadFromDataSet(DataSet);
  if (auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) Parts.Load(*Cds, FService);
}

TvkcCustomTimetableItem::TItemClass TvkcCustomDurationTimetableItem::GetItemClass() const {
  // The flag is copied into the lambda, so the factory does not depend on this item still being
  // alive.
  const bool Service = FService;
  return [Service](TvkcCustomTimetableItem* Owner) -> std::unique_ptr<TvkcCustomExclusionTimetableItem> {
    return Make<TvkcCustomExclusionDurationTimetableItem>(Owner, Service);
  };
}

// Decides whether the base item or one exclusion suits the room, tourist type and packet of the
// filter, and lowers Rank for each kind of limit the item carries. The weights 4, 2 and 1 keep the
// combinations apart: a tourist type limit alone weighs more than room and packet limits together,
// which make 3.
bool TvkcCustomDurationTimetableItem::AcceptItem(TvkcCustomExclusionTimetableItem* Item, TvkcCustomCheckItemData* CheckData,
                                                 int32_t& Rank, TDateTime Date) {
  auto* Filter = dynamic_cast<TvkcDurationCheckItemAvailData*>(CheckData);
  // Without a duration filter, as when GetAvailInfo is called with a null one, nothing is refused
  // and Rank stays as it was.
  if (!Filter) return true;
  // The base item is itself a candidate and is tested against its own parts; an exclusion is
  // tested against its own, not those of the base.
  const TvkcDurationParts* P = &Parts;
  if (Item != this) {
    auto* Exclusion = dynamic_cast<TvkcCustomExclusionDurationTimetableItem*>(Item);
    if (!Exclusion) return false;
    P = &Exclusion->Parts;
  }
  bool Accepted = true;
  // The room limits are tested only when both the category and the placing are known; with either
  // one empty they do not refuse the item.
  if (!VarIsEmptyValue(Filter->RoomCategoryId) && !VarIsEmptyValue(Filter->RoomPlacingId) && !P->RoomPlacings.Empty())
    Accepted = P->RoomPlacings.Matches(Filter->RoomCategoryId, Filter->RoomPlacingId);
  const int32_t TouristType = VarToIntDef(Filter->TouristTypeId, 0);
  // An item without a tourist type list suits all types but 2, which must be listed explicitly. An
  // empty or zero type in the filter skips this test.
  if (Accepted && TouristType != 0)
    Accepted = P->TouristTypes.Empty() ? TouristType != 2 : P->TouristTypes.Contains(TouristType);
  if (!Accepted) return false;
  if (!P->TouristTypes.Empty()) Rank -= 4;
  if (!P->RoomPlacings.Empty()) Rank -= 2;
  if (FService && !P->AbodePackets.Empty()) {
    auto* ServiceFilter = dynamic_cast<TvkcServiceCheckItemAvailData*>(Filter);
    // A service limited to packets is refused when the filter brings no packet periods, since the
    // limit cannot be met. Otherwise the packet in force on this very date decides, so the answer
    // may change within a stay.
    if (!ServiceFilter || !ServiceFilter->PacketPeriods) return false;
    const Variant Packet = ServiceFilter->PacketPeriods->FindPacketAt(Date);
    if (VarIsEmptyValue(Packet) || !P->AbodePackets.Contains(VarToIntOrZero(Packet))) return false;
    Rank -= 1;
  }
  return true;
}

// Fills Info for one day from the best item. The base item is available by its DefaultAvailable
// flag, an exclusion unless it is voided. With no suitable item Info keeps its initial values.
void TvkcCustomDurationTimetableItem::GetAvailInfo(TvkcDurationCheckItemAvailData* Filter, TvkcAvailInfoDate& Info,
                                                   double Date) {
  Info = TvkcAvailInfoDate{};
  TvkcCustomExclusionTimetableItem* Item = FindBestItem(Filter, TDateTime(Date));
  if (!Item) return;
  if (Item == this) {
    Info.Available = DefaultAvailable;
    Info.IsNecessary = Parts.IsNecessary;
    Info.IsNeedConfirm = IsNeedConfirm;
    Info.DurationLimit = Parts.Limit.get();
  } else if (auto* E = dynamic_cast<TvkcCustomExclusionDurationTimetableItem*>(Item)) {
    Info.Available = !E->Voided;
    Info.IsNecessary = E->Parts.IsNecessary;
    Info.IsNeedConfirm = E->IsNeedConfirm;
    Info.DurationLimit = E->Parts.Limit.get();
    // Marks an exclusion that can be ordered only for its whole period; SplitPeriods reads the
    // dates from it.
    if (E->OrderFixedDate) Info.FixedItem = E;
  }
  if (!Filter) return;
  // For both filters 1 keeps only days with the flag and 2 only days without it; other values
  // leave the day as it is. They can only take availability away, never grant it.
  if (Info.Available && Filter->NecessaryFilter == 1) Info.Available = Info.IsNecessary;
  if (Info.Available && Filter->NecessaryFilter == 2) Info.Available = !Info.IsNecessary;
  if (Info.Available && Filter->NeedConfirmFilter == 1) Info.Available = Info.IsNeedConfirm;
  if (Info.Available && Filter->NeedConfirmFilter == 2) Info.Available = !Info.IsNeedConfirm;
}

// Gives one entry per day, both ends included, unavailable days too: 10 to 12 makes three entries.
// SplitPeriods finds a day by its distance from the first, so no day may be left out.
TvkcAvailInfoDates TvkcCustomDurationTimetableItem::GetAvailInfoDates(TvkcDurationCheckItemAvailData* Filter,
                                                                      double BeginDate, double EndDate) {
  TvkcAvailInfoDates Dates;
  Dates.BeginDate = std::trunc(BeginDate);
  Dates.EndDate = std::trunc(EndDate);
  for (double D = Dates.BeginDate; D <= Dates.EndDate; D += 1) {
    TvkcAvailInfoDate Info;
    GetAvailInfo(Filter, Info, D);
    Dates.Items.push_back(Info);
  }
  return Dates;
}

// Walks the days, collects runs of available ones and cuts each run to a length its limit allows.
// A run takes its limit from its first day, even if another item applies further on.
void TvkcCustomDurationTimetableItem::SplitPeriods(TvkcDurationCheckItemAvailData* Filter, double BeginDate,
                                                   double EndDate, TvkcDurationItemPeriodInfoList& Periods) {
  Periods.clear();
  const double F = std::trunc(BeginDate), L = std::trunc(EndDate);
  const TvkcAvailInfoDates Dates = GetAvailInfoDates(Filter, F, L);
  auto At = [&](double D) -> const TvkcAvailInfoDate& { return Dates.Items[static_cast<size_t>(D - F)]; };
  auto AddPeriod = [&](double B, double E) {
    TvkcDurationItemPeriodInfo P;
    P.BeginDate = B;
    P.EndDate = E;
    // One day that needs confirmation marks the whole period, while the order amount comes from
    // the first day alone.
    for (double D = B; D <= E; D += 1)
      if (D >= F && D <= L && At(D).IsNeedConfirm) P.IsNeedConfirm = true;
    const TvkcCustomOrderDurationLimit* Limit = B >= F && B <= L ? At(B).DurationLimit : nullptr;
    P.OrderAmount = Limit ? Limit->GetDefaultOrderAmount() : 1;
    Periods.push_back(P);
  };
  bool Open = false;
  double Start = 0;
  int32_t Count = 0;
  const TvkcCustomOrderDurationLimit* RunLimit = nullptr;
  double D = F;
  // The step to L + 1 closes a run that reaches the last day. The D <= L tests come first in each
  // condition so that At is not asked for that extra day.
  while (D <= L + 1) {
    if (D <= L && At(D).Available && At(D).FixedItem) {
      const TvkcTimetablePeriodItem* Fixed = At(D).FixedItem->PeriodItem.get();
      double Next = D + 1;
      if (Fixed) {
        // A fixed period is added only when it lies wholly inside the range. With 10 to 13 asked
        // and a fixed period 12 to 14, nothing is added for it and the walk goes on at 15.
        if (Fixed->BeginDate >= F && Fixed->EndDate <= L) AddPeriod(Fixed->BeginDate, Fixed->EndDate);
        Next = std::max(D + 1, Fixed->EndDate + 1);
      }
      Open = false;
      D = Next;
      continue;
    }
    if (D <= L && At(D).Available) {
      if (!Open) {
        Open = true;
        Start = D;
        Count = 0;
        RunLimit = At(D).DurationLimit;
      }
      ++Count;
      D += 1;
      continue;
    }
    if (Open) {
      Open = false;
      const int32_t N = RunLimit ? RunLimit->GetMaxAllowedDuration(Count) : Count;
      if (N >= 1) {
        AddPeriod(Start, Start + N - 1);
        // Goes back to the first day after the shortened period so that the remainder can form
        // another one. Seven days from 10 with a step of 3 give 10 to 15, then day 16 is tried
        // alone and dropped. N is at least 1 here, so the walk still moves forward.
        D = Start + N;
        continue;
      }
    }
    D += 1;
  }
}

// When a service is listed twice the last row wins, as the loop does not stop at a match. An empty
// id or an unlisted service gives -1.
int32_t TvkcAbodePacketServices::IndexOfService(const Variant& ServiceId) const {
  if (VarIsEmptyValue(ServiceId)) return -1;
  const int32_t Id = VarToIntOrZero(ServiceId);
  int32_t Result = -1;
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].ServiceId == Id) Result = static_cast<int32_t>(I);
  return Result;
}

// Unassigned stands both for a service the packet does not hold and for a row without an amount
// field, so the result alone does not tell them apart.
Variant TvkcAbodePacketServices::GetOrderAmount(const Variant& ServiceId) const {
  const int32_t I = IndexOfService(ServiceId);
  return I < 0 ? Variant() : Items[static_cast<size_t>(I)].OrderAmount;
}

Variant TvkcAbodePacketServices::GetServiceTypeId(const Variant& ServiceId) const {
  const int32_t I = IndexOfService(ServiceId);
  return I < 0 ? Variant() : Variant(Items[static_cast<size_t>(I)].ServiceTypeId);
}

void TvkcAbodePacketTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomDurationTimetableItem::LoadFromDataSet(DataSet);
  AbodePacketId = FieldInt(DataSet, HotelSetField::AbodePacketId);
  Services.Items.clear();
  if (auto* Cds = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) {
    TNestedRows Rows(*Cds, "vkc_HSAbodePacketServiceList");
    Rows.ForEach([&](TpulClientDataSet& R) {
      Services.Items.push_back({FieldInt(R, HotelSetField::ServiceId), FieldInt(R, HotelSetField::ServiceTypeId), FieldInt(R, HotelSetField::ServiceMethod),
                                FieldLimit(R, HotelSetField::OrderAmount)});
    });
  }
}

void TvkcServiceTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  TvkcCustomDurationTimetableItem::LoadFromDataSet(DataSet);
  ServiceId = FieldInt(DataSet, HotelSetField::ServiceId);
  IsReserved = FieldBool(DataSet, HotelSetField::IsReserved);
  IsPriorOrdered = FieldBool(DataSet, HotelSetField::IsPriorOrdered);
  MaxGroup = FieldLimit(DataSet, HotelSetField::MaxGroup);
  TaxSchemeId = FieldLimit(DataSet, HotelSetField::TaxSchemeId);
  IncludeToVoucher = FieldBool(DataSet, HotelSetField::IncludeToVoucher);
}

// Sets the lookup values to zero first, so a service the lookup does not hold keeps none from an
// earlier load. Unlike a room placing, such a service does not stop the load.
void TvkcServiceTimetableItem::AfterLoad(TvkcCustomHotelSetLoad& ALoader) {
  ServiceMethod = ServiceTypeId = 0;
  IsIndividual = false;
  TpulClientDataSet* Lookup = ALoader.LookupClone("cdsServiceLookup");
  if (!Lookup || !Lookup->Locate(LookupField::Id, Variant(ServiceId), 0)) return;
  ServiceMethod = FieldInt(*Lookup, LookupField::ServiceMethod);
  ServiceTypeId = FieldInt(*Lookup, LookupField::ServiceTypeId);
  IsIndividual = FieldBool(*Lookup, LookupField::IsIndividual);
}

// Returns the first match, and an empty placing accepts any placing of the category. An empty
// category is read as 0, so it does not stand for "any category" as it does in GetTouristTypeIds.
TvkcRoomPlacingTimetableItem* TvkcRoomPlacingTimetableItems::Find(const Variant& RoomCategoryId,
                                                                  const Variant& RoomPlacingId) const {
  const int32_t Category = VarToIntDef(RoomCategoryId, 0);
  for (const auto& I : Items)
    if (I->HotelRoomCategoryId == Category &&
        (VarIsEmptyValue(RoomPlacingId) || I->RoomPlacingId == VarToIntOrZero(RoomPlacingId)))
      return I.get();
  return nullptr;
}

// An empty category gathers the types of all placings. AddTouristTypes has already kept out
// duplicates, so sorting is all that remains.
std::vector<int32_t> TvkcRoomPlacingTimetableItems::GetTouristTypeIds(const Variant& RoomCategoryId) const {
  std::vector<int32_t> Ids;
  for (const auto& I : Items)
    if (VarIsEmptyValue(RoomCategoryId) || I->HotelRoomCategoryId == VarToIntOrZero(RoomCategoryId))
      I->PlacingData.AddTouristTypes(Ids);
  std::sort(Ids.begin(), Ids.end());
  return Ids;
}

// An empty id finds nothing rather than being read as packet 0. The list keeps ownership of the
// item returned.
TvkcAbodePacketTimetableItem* TvkcAbodePacketTimetableItems::FindByPacket(const Variant& AbodePacketId) const {
  if (VarIsEmptyValue(AbodePacketId)) return nullptr;
  for (const auto& I : Items)
    if (I->AbodePacketId == VarToIntOrZero(AbodePacketId)) return I.get();
  return nullptr;
}

TvkcServiceTimetableItem* TvkcServiceTimetableItems::FindByService(const Variant& ServiceId) const {
  if (VarIsEmptyValue(ServiceId)) return nullptr;
  for (const auto& I : Items)
    if (I->ServiceId == VarToIntOrZero(ServiceId)) return I.get();
  return nullptr;
}
