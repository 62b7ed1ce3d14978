/*
 * Timetable rows become a tree that answers which row applies on a given date. The root makes a
 * child for each row added from a dataset, and the child turns its row into a period item, taking
 * dates from a season or event when the row names one. FindBestItem then asks each period for a
 * rank and keeps the lowest, so a narrower rule beats a broader one. Calendars, events and seasons
 * are reached through the root's callback, and lookups move the current record of those shared
 * datasets.
 */
#include "tourism/common/vkcTimetable.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcTimetableRank.h"

// Count repeats the size of Items, so values should be added through this function to keep the two
// equal.
void AddPropValue(TvkcPropValueList& List, const std::string& Name, const Variant& Value) {
  List.Items.push_back({Name, Value});
  List.Count = static_cast<int32_t>(List.Items.size());
}

// ---- parameters ------------------------------------------------------------------------------------

void TvkcCustomTimeTableParam::Assign(const TvkcCustomTimeTableParam& Source) {
  Value1 = Source.Value1;
  Value2 = Source.Value2;
  BeginDate = Source.BeginDate;
  EndDate = Source.EndDate;
  Flag = Source.Flag;
  TouristTypeIds = Source.TouristTypeIds;
}

TvkcCustomAbodeAdditionalOrderTimeTableParam::TvkcCustomAbodeAdditionalOrderTimeTableParam()
    : RoomPlacings(std::make_unique<TpulClientDataSet>()) {
  RoomPlacings->FieldDefs().Add("RoomPlacingId", ftInteger);
  RoomPlacings->FieldDefs().Add("BeginDate", ftDateTime);
  RoomPlacings->FieldDefs().Add("EndDate", ftDateTime);
  RoomPlacings->CreateDataSet();
  RoomPlacings->SetLogChanges(false);
}

// Defined here because the header only forward-declares TpulClientDataSet, and unique_ptr needs
// the complete type to delete it.
TvkcCustomAbodeAdditionalOrderTimeTableParam::~TvkcCustomAbodeAdditionalOrderTimeTableParam() = default;

void TvkcCustomAbodeAdditionalOrderTimeTableParam::Assign(const TvkcCustomTimeTableParam& Source) {
  TvkcCustomTimeTableParam::Assign(Source);
  // The pointer form of dynamic_cast gives null for another class instead of throwing, hence the
  // explicit raise. The inherited values have been copied by then.
  const auto* Abode = dynamic_cast<const TvkcCustomAbodeAdditionalOrderTimeTableParam*>(&Source);
  if (!Abode) throw EInvalidCast("Неверное приведение типа");
  RoomCategoryId = Abode->RoomCategoryId;
  RoomPlacings->SetData(Abode->RoomPlacings->Data());
  RoomPlacings->SetLogChanges(false);
}

// ---- period item ------------------------------------------------------------------------------------

namespace {

// The time of day is dropped, so 45000.75 becomes 45000; Open stands in for an empty bound.
double WholeDay(const Variant& Value, double Open) {
  if (VarIsEmptyValue(Value)) return Open;
  return std::trunc(VarToDateOrNoDate(Value).Value);
}

}  // namespace

// The end date comes before the begin date in the parameters, and since both are Variants the
// compiler will not notice a swap.
TvkcTimetablePeriodItem::TvkcTimetablePeriodItem(TvkcCustomExclusionTimetableItem* AOwner, uint32_t AMask,
                                                 uint8_t ADaysType, const Variant& AEndDate, const Variant& ABeginDate)
    : Owner(AOwner),
      BeginDate(WholeDay(ABeginDate, 0)),
      EndDate(WholeDay(AEndDate, OpenTimetableEnd)),
      DaysType(ADaysType),
      Mask(AMask) {
  if (DaysType == 2) {
    Mask = 0;
    EndDate = BeginDate;
  }
}

void TvkcTimetablePeriodItem::GetPropValues(TvkcPropValueList& List) {
  AddPropValue(List, "BeginDate", Variant(TDateTime(BeginDate)));
  AddPropValue(List, "EndDate", Variant(TDateTime(EndDate)));
  AddPropValue(List, "DaysType", Variant(static_cast<int32_t>(DaysType)));
  AddPropValue(List, "Mask", Variant(static_cast<int32_t>(Mask)));
}

void TvkcTimetablePeriodItem::AddPeriod(const Variant& Begin, const Variant& End) {
  Periods.emplace_back(WholeDay(Begin, 0), WholeDay(End, OpenTimetableEnd));
}

// Both ends are inclusive.
bool TvkcTimetablePeriodItem::IsDateInItemPeriods(TDateTime Date) const {
  for (const auto& [B, E] : Periods)
    if (B <= Date && Date <= E) return true;
  return false;
}

// Lower is stronger: closed ranges 300, open end 400, open begin 500, events and seasons 600. The
// order of the tests matters, as an item open at both ends stops at 500 before the open-end test
// is reached.
int32_t TvkcTimetablePeriodItem::GetTimetableItemBaseRank() const {
  if (!VarIsEmptyValue(EventId) || !VarIsEmptyValue(SeasonId)) return 600;
  if (BeginDate == 0 && EndDate == 0) return 700;
  if (BeginDate == 0) return 500;
  if (EndDate == OpenTimetableEnd) return 400;
  return 300;
}

// The rank is the base for the kind of period plus an offset for the day rule, where a smaller
// offset means a narrower rule. A closed range with a weekday rule gets 300 + 10 = 310 and beats
// an open-ended daily rule at 400 + 40 = 440. Callers must go by the return value, since Rank may
// already be set when the day fails the rule.
bool TvkcTimetablePeriodItem::GetTimetableItemRank(int32_t& Rank, TDateTime Date) const {
  Rank = NoTimetableRank;
  const double Day = std::trunc(Date.Value);
  // A season's own bounds cover only its first period, so a date outside them may still fall into
  // one of the others.
  if ((Day < BeginDate || Day > EndDate) && !IsDateInItemPeriods(Day)) return false;
  const int32_t Base = GetTimetableItemBaseRank();
  switch (DaysType) {
    case 2:
      // A single date beats every other rule, whose lowest possible rank is 310.
      Rank = 100;
      return true;
    case 3: {
      int Y, M, D;
      DecodeDate(Day, Y, M, D);
      if (Mask == 0) {
        Rank = Base + 40;
        return true;
      }
      // Mask 1 accepts even days of the month and mask 2 odd ones, so the 14th passes with 1 and
      // fails with 2.
      if ((Mask == 1 && D % 2 == 0) || (Mask == 2 && D % 2 == 1)) {
        Rank = Base + 30;
        return true;
      }
      return false;
    }
    case 4:
      if ((Mask & WeekDayBit(Day)) == 0) return false;
      Rank = Base + 10;
      return true;
    case 5:
    case 6: {
      // Types 5 and 6 are opposites: 5 applies on days that are not rest days, 6 on rest days.
      // Without an owner no day is a rest day.
      Rank = Base + 20;
      const bool RestDay = Owner && Owner->CheckRestDay(Day);
      return DaysType == 5 ? !RestDay : RestDay;
    }
    default:
      return false;
  }
}

// ---- exclusion item ----------------------------------------------------------------------------------

TvkcCustomExclusionTimetableItem::TvkcCustomExclusionTimetableItem(TvkcCustomTimetableItem* AOwner) : Owner(AOwner) {}

void TvkcCustomExclusionTimetableItem::GetPropValues(TvkcPropValueList& List) {
  TvkcCustomPropBrowsedObject::GetPropValues(List);
  if (PeriodItem) PeriodItem->GetPropValues(List);
}

// A child passes the request up to its owner, and the root overrides this to call its callback.
// Without an owner the result is false and Info stays untouched.
bool TvkcCustomExclusionTimetableItem::GetHelperInfo(TvkcTimetableHelperInfo& Info) const {
  return Owner && Owner->GetHelperInfo(Info);
}

void TvkcCustomExclusionTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  // The old period is dropped first, so each early return below leaves the item without one and
  // FindBestItem skips it.
  PeriodItem.reset();
  Variant Begin = DataSet.FieldByName("BeginDate")->Value();
  Variant End = DataSet.FieldByName("EndDate")->Value();
  const Variant EventId = DataSet.FieldByName("EventId")->Value();
  const Variant SeasonId = DataSet.FieldByName("SeasonId")->Value();
  const TField* TypeField = DataSet.FindField("Type");
  const TField* MaskField = DataSet.FindField("Mask");
  // A row without a type counts as type 3, and with mask 0 that applies on every day of the
  // period.
  const int32_t Type = TypeField ? VarToIntDef(TypeField->Value(), 3) : 3;
  const uint32_t Mask = MaskField ? static_cast<uint32_t>(VarToIntDef(MaskField->Value(), 0)) : 0;
  TvkcTimetableHelperInfo Info;
  GetHelperInfo(Info);
  std::unique_ptr<TpulClientDataSet> SeasonPeriods;
  if (!VarIsEmptyValue(SeasonId)) {
    if (!Info.Seasons) return;
    if (!Info.Seasons->Active()) Info.Seasons->Open();
    if (!Info.Seasons->Locate("Id", SeasonId, 0)) return;
    SeasonPeriods = std::make_unique<TpulClientDataSet>();
    // The nested dataset shows the periods of the current season record, so the season must be
    // located before this.
    SeasonPeriods->SetDataSetDataSet(Info.Seasons);
    SeasonPeriods->SetDataSetFieldName("vkc_SeasonPeriod");
    SeasonPeriods->Open();
    SeasonPeriods->First();
    // The first period supplies the item's own bounds, while the loop at the end adds all periods.
    // For a season of days 100 to 110 and 200 to 210 the bounds are 100 to 110, and day 205
    // matches through the list.
    Begin = SeasonPeriods->FieldByName("BeginDate")->Value();
    End = SeasonPeriods->FieldByName("EndDate")->Value();
  } else if (!VarIsEmptyValue(EventId)) {
    if (!Info.Events) return;
    if (!Info.Events->Active()) Info.Events->Open();
    Variant Dates;
    if (!Info.Events->LookupValues("Id", EventId, "BeginDate;EndDate", 0, Dates)) return;
    Begin = VarArrayGet(Dates, {VarArrayLowBound(Dates, 1)});
    End = VarArrayGet(Dates, {VarArrayLowBound(Dates, 1) + 1});
  }
  PeriodItem = std::make_unique<TvkcTimetablePeriodItem>(this, Mask, static_cast<uint8_t>(Type), End, Begin);
  PeriodItem->EventId = EventId;
  PeriodItem->SeasonId = SeasonId;
  if (SeasonPeriods)
    for (SeasonPeriods->First(); !SeasonPeriods->Eof(); SeasonPeriods->Next())
      PeriodItem->AddPeriod(SeasonPeriods->FieldByName("BeginDate")->Value(), SeasonPeriods->FieldByName("EndDate")->Value());
}

bool TvkcCustomExclusionTimetableItem::CheckRestDay(TDateTime Date) {
  TvkcTimetableHelperInfo Info;
  if (!GetHelperInfo(Info) || !Info.Calendars || VarIsEmptyValue(Info.CalendarId)) return false;
  TpulCustomClientDataSet& Calendars = *Info.Calendars;
  if (!Calendars.Active()) Calendars.Open();
  if (!Calendars.Locate("Id", Info.CalendarId, 0)) return false;
  TpulClientDataSet RestDays;
  RestDays.SetDataSetDataSet(&Calendars);
  RestDays.SetDataSetFieldName("vkc_RestDay");
  RestDays.Open();
  // An explicit entry for the date overrides the week-end mask both ways: a nonzero IsWorkingDay
  // makes a week-end date a working day, and zero or an empty value makes the date a rest day.
  if (RestDays.Locate("RestDate", Variant(Date), 0))
    return VarToIntDef(RestDays.FieldByName("IsWorkingDay")->Value(), 0) == 0;
  return (static_cast<uint32_t>(VarToIntDef(Calendars.FieldByName("WeekEnd")->Value(), 0)) & WeekDayBit(Date)) != 0;
}

// ---- timetable item -----------------------------------------------------------------------------------

TvkcCustomTimetableItem::TvkcCustomTimetableItem(TvkcTimetableHelperCallback AHelperCallback)
    : TvkcCustomExclusionTimetableItem(nullptr), HelperCallback(std::move(AHelperCallback)) {}

// Children hold a plain pointer to this item, so they are released while it is still whole.
TvkcCustomTimetableItem::~TvkcCustomTimetableItem() { ClearItems(); }

bool TvkcCustomTimetableItem::GetHelperInfo(TvkcTimetableHelperInfo& Info) const {
  if (!HelperCallback) return false;
  HelperCallback(Info);
  return true;
}

void TvkcCustomTimetableItem::LoadFromDataSet(TDataSet& DataSet) {
  if (IsEnabled(&DataSet)) TvkcCustomExclusionTimetableItem::LoadFromDataSet(DataSet);
}

TvkcCustomTimetableItem::TItemClass TvkcCustomTimetableItem::GetItemClass() const {
  return [](TvkcCustomTimetableItem* Owner) -> std::unique_ptr<TvkcCustomExclusionTimetableItem> {
    return Make<TvkcCustomExclusionTimetableItem>(Owner);
  };
}

void TvkcCustomTimetableItem::ClearItems() { Items.clear(); }

void TvkcCustomTimetableItem::AddItem(std::unique_ptr<TvkcCustomExclusionTimetableItem> Item) {
  if (Item) Items.push_back(std::move(Item));
}

TvkcCustomExclusionTimetableItem* TvkcCustomTimetableItem::AddItemFromDataSet(TDataSet& DataSet) {
  const TItemClass Class = GetItemClass();
  if (!Class) return nullptr;
  std::unique_ptr<TvkcCustomExclusionTimetableItem> Item = Class(this);
  Item->LoadFromDataSet(DataSet);
  // The pointer is taken before ownership moves into Items; it stays valid until ClearItems or the
  // destruction of this item. The child is added even when its row produced no period.
  TvkcCustomExclusionTimetableItem* Result = Item.get();
  AddItem(std::move(Item));
  return Result;
}

TvkcCustomExclusionTimetableItem* TvkcCustomTimetableItem::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items[static_cast<size_t>(Index)].get();
}

TvkcCustomExclusionTimetableItem* TvkcCustomTimetableItem::FindBestItem(TvkcCustomCheckItemData* CheckData,
                                                                        TDateTime Date) {
  TvkcCustomExclusionTimetableItem* Best = nullptr;
  int32_t Min = NoTimetableRank;
  // AcceptItem runs inside this loop, so an override must not add or clear items.
  for (const auto& Child : Items) {
    if (!Child->PeriodItem) continue;
    int32_t Rank = NoTimetableRank;
    if (!Child->PeriodItem->GetTimetableItemRank(Rank, Date)) continue;
    // Rank is passed by reference, so a subclass can strengthen or weaken a candidate before the
    // comparison. One raised to NoTimetableRank or above can no longer win.
    if (CheckData && !AcceptItem(Child.get(), CheckData, Rank, Date)) continue;
    if (Rank < Min) {
      Min = Rank;
      Best = Child.get();
    }
  }
  if (Min < NoTimetableRank) return Best;
  // With no winning child the root itself is the answer, and it goes through the same acceptance
  // test, with Min still at NoTimetableRank.
  if (CheckData && !AcceptItem(this, CheckData, Min, Date)) return nullptr;
  return this;
}
