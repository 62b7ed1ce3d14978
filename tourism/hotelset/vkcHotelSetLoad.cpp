/*
 * Works out what a hotel's set of services allows for a stay: which room placings, abode packets
 * and services can be had on which days, and which are obligatory. LoadHotelSet fetches a set by
 * id and LoadModel turns its nested rows into timetable items; the other methods put a filter to
 * those items and read back periods or single days. Methods that take the set's id load it
 * themselves, while the rest work on the set loaded last. Dates are doubles with the day as whole
 * part and the time as fraction, and a check-out time may exceed one day.
 */
#include "tourism/hotelset/vkcHotelSetLoad.h"

#include <algorithm>
#include <cmath>

#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protHotelSet.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace HotelSetField = protHotelSet::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

double Day(double D) { return std::trunc(D); }

// Lets the callers fill data sets with differing columns: a column the target lacks is skipped
// without an error.
void SetIfPresent(TDataSet& DataSet, const char* Name, const Variant& Value) {
  if (TField* F = DataSet.FindField(Name)) F->SetValue(Value);
}

// std::unique removes only neighbouring duplicates, so the sort has to come first: 5, 2, 5 becomes
// 2, 5.
std::vector<int32_t> SortedDistinct(std::vector<int32_t> Ids) {
  std::sort(Ids.begin(), Ids.end());
  Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
  return Ids;
}

// A data packet given as bytes or as a text of those bytes.
Variant PacketBytes(const Variant& Packets) {
  if (VarIsStr(Packets)) return StringToVarByteArray(Packets.AsString());
  return Packets;
}

}  // namespace

// ---- base ------------------------------------------------------------------------------------------

TvkcCustomHotelSetLoad::TvkcCustomHotelSetLoad(std::function<void(TgarClientDataSet&)> Connect)
    : FConnect(std::move(Connect)) {
  FHotelSet.SetProviderName(protHotelSet::vkc_HotelSet_LoadEx.Name);
  FHotelSet.Params().CreateParam(ftInteger, HotelSetField::ID, ptInput);
  FOptions = std::make_unique<TvkcHotelSetOptions>(HelperCallback());
}

TvkcCustomHotelSetLoad::~TvkcCustomHotelSetLoad() = default;

// The callback captures this, so whatever holds it must not outlive the loader.
TvkcTimetableHelperCallback TvkcCustomHotelSetLoad::HelperCallback() {
  return [this](TvkcTimetableHelperInfo& Info) { GetHelperInfo(Info); };
}

// Answers with the CalendarId of the moment. LoadHotelSet sets that before LoadModel builds the
// items, so they see the calendar of their own set. The three data sets stay owned by FClones and
// may be nullptr when a lookup is not known.
void TvkcCustomHotelSetLoad::GetHelperInfo(TvkcTimetableHelperInfo& Info) {
  Info.CalendarId = CalendarId;
  Info.Calendars = LookupClone("cdsCalendarLookup");
  Info.Events = LookupClone("cdsEventLookup");
  Info.Seasons = LookupClone("cdsSeasonLookup");
}

// One clone per name is made on first use and kept in FClones, which owns it. A clone shares the
// lookup's data but has its own cursor, so a Locate here does not move the row other users of the
// lookup stand on. An unknown name gives nullptr and is not remembered, so a later call tries
// again.
TpulClientDataSet* TvkcCustomHotelSetLoad::LookupClone(const std::string& Name) {
  auto It = FClones.find(Name);
  if (It == FClones.end()) {
    TpulCustomClientDataSet* Source = FindVkcLookup(Name);
    if (!Source) return nullptr;
    if (!Source->Active()) Source->Open();
    auto Clone = std::make_unique<TpulClientDataSet>();
    Clone->CloneCursor(Source, true);
    It = FClones.emplace(Name, std::move(Clone)).first;
  }
  if (!It->second->Active()) It->second->Open();
  return It->second.get();
}

// The lookup clones are kept, as they do not depend on the set.
void TvkcCustomHotelSetLoad::Clear() {
  FOptions->Clear();
  FRoomPlacings.Clear();
  FAbodePackets.Clear();
  FServices.Clear();
  FHotelSet.Close();
}

bool TvkcCustomHotelSetLoad::FetchSet(const Variant& Id) {
  FHotelSet.Close();
  if (FConnect) FConnect(FHotelSet);
  FHotelSet.Params().ParamByName(HotelSetField::ID).SetValue(Variant(VarToIntOrZero(Id)));
  FHotelSet.Open();
  // An answer without the wanted row opens well but fails here. Locate also leaves the cursor on
  // the set's row, which LoadModel and the field reads in LoadHotelSet rely on.
  return FHotelSet.Active() && FHotelSet.Locate(HotelSetField::Id, Id, 0);
}

// Reads the nested data sets of the current row, so FetchSet must have succeeded first.
void TvkcCustomHotelSetLoad::LoadModel() {
  if (FHotelSet.FindField(HotelSetField::vkc_HotelSetOption)) {
    TpulClientDataSet Options;
    Options.SetDataSetDataSet(&FHotelSet);
    Options.SetDataSetFieldName("vkc_HotelSetOption");
    Options.Open();
    FOptions->Load(Options, true);
  }
  auto LoadList = [&](auto& List, const char* Field, auto Make) {
    // Cleared before the field test, so an answer without this field gives an empty list and not
    // the items of an earlier load.
    List.Clear();
    if (!FHotelSet.FindField(Field)) return;
    TpulClientDataSet Rows;
    Rows.SetDataSetDataSet(&FHotelSet);
    Rows.SetDataSetFieldName(Field);
    Rows.Open();
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
      auto Item = Make();
      Item->LoadFromDataSet(Rows);
      // An item enters the list only once this has succeeded. If it throws, the item is destroyed
      // and the exception ends the whole load, with the items before it still in the list.
      Item->AfterLoad(*this);
      List.Items.push_back(std::move(Item));
    }
  };
  LoadList(FRoomPlacings, "vkc_HSRoomPlacingList",
           [&] { return std::make_unique<TvkcRoomPlacingTimetableItem>(this, HelperCallback()); });
  LoadList(FAbodePackets, "vkc_HSAbodePacketList",
           [&] { return std::make_unique<TvkcAbodePacketTimetableItem>(this, HelperCallback()); });
  LoadList(FServices, "vkc_HSServiceList", [&] { return std::make_unique<TvkcServiceTimetableItem>(this, HelperCallback()); });
}

// ---- the evaluator ---------------------------------------------------------------------------------

void TvkcHotelSetLoad::Clear() {
  TvkcCustomHotelSetLoad::Clear();
  FLoadedId = Variant();
  FNoSeatAge = FInitialAge = FTouristAgeMethod = FHotelId = FSetName = FSpecConditions = Variant();
}

void TvkcHotelSetLoad::Reload() {
  const Variant Id = FLoadedId;
  if (VarIsEmptyValue(Id)) return;
  // LoadHotelSet returns at once for the id it already holds, so the field is emptied to force a
  // new fetch. Id is a copy and survives that.
  FLoadedId = Variant();
  LoadHotelSet(Id, FBeginDate, FEndDate);
}

// The id alone decides whether to fetch: with set 7 loaded, a call for 7 with other dates returns
// true at once, which makes the repeated calls from the check methods cheap. An empty id gives
// false and leaves the loaded set in place, whereas a failed fetch leaves nothing loaded, since
// Clear has already run.
bool TvkcHotelSetLoad::LoadHotelSet(const Variant& Id, double BeginDate, double EndDate) {
  if (!VarIsEmptyValue(FLoadedId) && VarSameValues(Id, FLoadedId)) return true;
  if (VarIsEmptyValue(Id)) return false;
  Clear();
  if (!FetchSet(Id)) return false;
  auto Value = [&](const char* Name) {
    TField* F = FHotelSet.FindField(Name);
    return F ? F->Value() : Variant();
  };
  FSpecConditions = Value(HotelSetField::SpecConditions_multilanguage);
  FNoSeatAge = Value(HotelSetField::NoSeatAge);
  FInitialAge = Value(HotelSetField::InitialAge);
  FTouristAgeMethod = Value(HotelSetField::TouristAgeMethod);
  FHotelId = Value(HotelSetField::HotelId);
  FSetName = Value(HotelSetField::ShortName);
  // An answer without this field keeps the CalendarId in force so far.
  if (FHotelSet.FindField(HotelSetField::CalendarId)) CalendarId = Value(HotelSetField::CalendarId);
  // A placing missing from its lookup stops the load; nothing counts as loaded then.
  LoadModel();
  FLoadedId = Id;
  FBeginDate = BeginDate;
  FEndDate = EndDate;
  return true;
}

double TvkcHotelSetLoad::GetCheckInTime(double Date) { return Options().FindOption(Date).CheckInTime; }
double TvkcHotelSetLoad::GetCheckOutTime(double Date) { return Options().FindOption(Date).CheckOutTime; }

// The check time replaces the time part of each date. With check-in 0.5 and check-out 1.5, the
// days 45000 and 45006 become 45000.5 and 45007.5. A second call on that result would push the end
// on by one more day.
bool TvkcHotelSetLoad::ApplyCheckTimes(double& BeginDate, double& EndDate) {
  BeginDate = Day(BeginDate) + GetCheckInTime(BeginDate);
  EndDate = Day(EndDate) + GetCheckOutTime(EndDate);
  return true;
}

// Whole days by which the check-out runs past its day: 0.5 gives 0, 1.5 gives 1.
int32_t TvkcHotelSetLoad::GetOverDayCount(double Date) { return static_cast<int32_t>(std::trunc(GetCheckOutTime(Date))); }

std::vector<int32_t> TvkcHotelSetLoad::GetRoomCategoryIds() const {
  std::vector<int32_t> Ids;
  for (const auto& I : FRoomPlacings.Items) Ids.push_back(I->HotelRoomCategoryId);
  return SortedDistinct(Ids);
}

std::vector<int32_t> TvkcHotelSetLoad::GetRoomPlacingIds(const Variant& RoomCategoryId) const {
  std::vector<int32_t> Ids;
  for (const auto& I : FRoomPlacings.Items)
    if (I->HotelRoomCategoryId == VarToIntDef(RoomCategoryId, 0)) Ids.push_back(I->RoomPlacingId);
  return SortedDistinct(Ids);
}

std::vector<int32_t> TvkcHotelSetLoad::GetPlaceKinds(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const {
  std::vector<int32_t> Ids;
  if (!VarIsEmptyValue(RoomPlacingId))
    if (const auto* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId)) P->PlacingData.AddTouristTypes(Ids);
  // Added whenever the set has a no-seat age, even if no placing was given or found.
  if (!VarIsEmptyValue(FNoSeatAge)) Ids.push_back(2);
  return SortedDistinct(Ids);
}

std::vector<int32_t> TvkcHotelSetLoad::GetAbodePacketIds() const {
  std::vector<int32_t> Ids;
  for (const auto& I : FAbodePackets.Items) Ids.push_back(I->AbodePacketId);
  return SortedDistinct(Ids);
}

// Goes through the period day by day, both ends included, and gives up at the first day that is
// not available. A day for which no item is found counts as not available. The stay dates serve
// the load; the period dates are the ones tested.
bool TvkcHotelSetLoad::CheckRoomPlacingPeriod(const Variant& Id, double StayBegin, double StayEnd,
                                              const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                              double PeriodBegin, double PeriodEnd) {
  if (!LoadHotelSet(Id, StayBegin, StayEnd)) return false;
  TvkcRoomPlacingTimetableItem* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId);
  if (!P) return false;
  for (double D = Day(PeriodBegin); D <= Day(PeriodEnd); D += 1) {
    TvkcCustomExclusionTimetableItem* Item = P->FindBestItem(nullptr, TDateTime(D));
    // FindBestItem may return the placing itself, which answers by its default. The comparison has
    // to come first, because the cast is valid only for an exclusion.
    const bool Available = Item == P ? P->DefaultAvailable
                                     : Item && !static_cast<TvkcCustomHotelSetExclusionTimetableItem*>(Item)->Voided;
    if (!Available) return false;
  }
  return true;
}

bool TvkcHotelSetLoad::CheckAbodePacketPeriod(const Variant& Id, double BeginDate, double EndDate,
                                              const Variant& RoomPlacingId, const Variant& RoomCategoryId,
                                              const Variant& TouristTypeId, const Variant& AbodePacketId) {
  if (!LoadHotelSet(Id, BeginDate, EndDate)) return false;
  TvkcAbodePacketTimetableItem* P = FAbodePackets.FindByPacket(AbodePacketId);
  if (!P) return false;
  TvkcDurationCheckItemAvailData Filter;
  Filter.RoomCategoryId = RoomCategoryId;
  Filter.RoomPlacingId = RoomPlacingId;
  Filter.TouristTypeId = TouristTypeId;
  TvkcDurationItemPeriodInfoList Periods;
  P->SplitPeriods(&Filter, BeginDate, EndDate, Periods);
  // One remaining period is enough; it need not cover the whole stay.
  return !Periods.empty();
}

bool TvkcHotelSetLoad::CheckAbodePackets(const Variant& Id, double BeginDate, double EndDate, const Variant& RoomPlacingId,
                                         const Variant& RoomCategoryId, const Variant& TouristTypeId,
                                         const Variant& Packets) {
  // With no packets there is nothing to refuse. Otherwise each row must pass, and the first that
  // fails ends the check.
  if (VarIsEmptyValue(Packets)) return true;
  TpulClientDataSet Rows;
  Rows.SetData(PacketBytes(Packets));
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (!CheckAbodePacketPeriod(Id, BeginDate, EndDate, RoomPlacingId, RoomCategoryId, TouristTypeId,
                                Rows.FieldByName("AbodePacketid")->Value()))
      return false;
  return true;
}

// The packet has to suit each tourist type the placing is made for, not just one of them. A
// placing or lookup that cannot be found gives false.
bool TvkcHotelSetLoad::CheckAbodePacketForRoomPlacing(const Variant& Id, double BeginDate, double EndDate,
                                                      const Variant& RoomPlacingId, const Variant& RoomCategoryId,
                                                      const Variant& AbodePacketId) {
  if (VarIsEmptyValue(RoomPlacingId)) return false;
  TpulClientDataSet* Placings = LookupClone("cdsRoomPlacingLookup");
  if (!Placings || !Placings->Locate(LookupField::Id, RoomPlacingId, 0)) return false;
  // The types are copied out before the checks, which may load a set, so the loop does not depend
  // on where the clone's cursor stands by then.
  std::vector<Variant> Types;
  if (Placings->FindField(LookupField::vkc_RoomTouristPlacing)) {
    TpulClientDataSet Rows;
    Rows.SetDataSetDataSet(Placings);
    Rows.SetDataSetFieldName(LookupField::vkc_RoomTouristPlacing);
    Rows.Open();
    for (Rows.First(); !Rows.Eof(); Rows.Next()) Types.push_back(Rows.FieldByName(BookField::TouristTypeId)->Value());
  }
  for (const Variant& T : Types)
    if (!CheckAbodePacketPeriod(Id, BeginDate, EndDate, RoomPlacingId, RoomCategoryId, T, AbodePacketId)) return false;
  return true;
}

// Packets comes in three forms. Empty gives nullptr, a filter without packets. A plain integer is
// one packet id, given a period from 1000 to 100000000, wide enough to hold a date such as 45000.
// Anything else is read as a data packet with a period in each row, so the integer types must be
// sorted out before that.
std::unique_ptr<TvkcAbodePacketPeriodList> TvkcHotelSetLoad::MakePacketPeriods(const Variant& Packets) const {
  if (VarIsEmptyValue(Packets)) return nullptr;
  auto List = std::make_unique<TvkcAbodePacketPeriodList>();
  const TVarType T = Packets.VarType();
  if (T == varInteger || T == varSmallint || T == varShortInt || T == varByte || T == varWord) {
    List->Add(VarToIntOrZero(Packets), 1000, 100000000);
    return List;
  }
  TpulClientDataSet Rows;
  Rows.SetData(PacketBytes(Packets));
  List->LoadFromDataSet(Rows, "AbodePacketId", "BeginDate", "EndDate");
  return List;
}

bool TvkcHotelSetLoad::CheckServicePeriod(const Variant& Id, double BeginDate, double EndDate, const Variant& ServiceId,
                                          const Variant& TouristTypeId, const Variant& RoomCategoryId,
                                          const Variant& RoomPlacingId, const Variant& Packets) {
  if (!LoadHotelSet(Id, BeginDate, EndDate)) return false;
  TvkcServiceTimetableItem* S = FServices.FindByService(ServiceId);
  if (!S) return false;
  auto PacketPeriods = MakePacketPeriods(Packets);
  TvkcServiceCheckItemAvailData Filter;
  Filter.RoomCategoryId = RoomCategoryId;
  Filter.RoomPlacingId = RoomPlacingId;
  Filter.TouristTypeId = TouristTypeId;
  // The filter gets a plain pointer; PacketPeriods keeps the ownership and has to live until
  // SplitPeriods has returned.
  Filter.PacketPeriods = PacketPeriods.get();
  TvkcDurationItemPeriodInfoList Periods;
  S->SplitPeriods(&Filter, BeginDate, EndDate, Periods);
  return !Periods.empty();
}

// The same test with tourist type and packets left empty in the filter.
bool TvkcHotelSetLoad::CheckServiceOrder(const Variant& Id, double BeginDate, double EndDate, const Variant& ServiceId,
                                         const Variant& RoomCategoryId, const Variant& RoomPlacingId) {
  return CheckServicePeriod(Id, BeginDate, EndDate, ServiceId, Variant(), RoomCategoryId, RoomPlacingId, Variant());
}

bool TvkcHotelSetLoad::GetServiceItemFlag(const Variant& ServiceId) const {
  const TvkcServiceTimetableItem* S = FServices.FindByService(ServiceId);
  return S && S->IncludeToVoucher;
}

// Works on the set already loaded. An individual service is reported separately for each tourist
// type of the category, a shared one with type 0, which goes into the filter as an empty value. An
// individual service with types 1 and 3 and two periods for each leads to four callbacks; in a
// category without tourist types it leads to none.
void TvkcHotelSetLoad::EnumerateServices(const Variant& RoomCategoryId, double BeginDate, double EndDate,
                                         const std::function<void(const TvkcEnumeratedService&)>& Callback) {
  for (const auto& S : FServices.Items) {
    std::vector<int32_t> Types = S->IsIndividual ? FRoomPlacings.GetTouristTypeIds(RoomCategoryId) : std::vector<int32_t>{0};
    for (int32_t Type : Types) {
      TvkcServiceCheckItemAvailData Filter;
      Filter.RoomCategoryId = RoomCategoryId;
      Filter.TouristTypeId = Type ? Variant(Type) : Variant();
      Filter.NecessaryFilter = 2;
      TvkcDurationItemPeriodInfoList Periods;
      S->SplitPeriods(&Filter, BeginDate, EndDate, Periods);
      for (const auto& P : Periods) {
        TvkcEnumeratedService E;
        E.ServiceId = S->ServiceId;
        E.ServiceTypeId = S->ServiceTypeId;
        E.ServiceMethod = S->ServiceMethod;
        E.TouristTypeId = S->IsIndividual ? Type : 0;
        E.IsIndividual = S->IsIndividual;
        E.BeginDate = P.BeginDate;
        E.EndDate = P.EndDate;
        E.OrderAmount = P.OrderAmount;
        E.PacketNecessary = Options().AnyPacketNecessary(P.BeginDate, P.EndDate);
        Callback(E);
      }
    }
  }
}

bool TvkcHotelSetLoad::IsPacketNecessary(const Variant& Id, double BeginDate, double EndDate, double Date) {
  if (!LoadHotelSet(Id, BeginDate, EndDate)) return false;
  return Options().FindOption(Date).IsPacketNecessary;
}

// Packets and services share a base class, so one filter and one question serve both. An item
// counts as necessary only on a day on which it is also available, and an unknown item is not
// necessary.
bool TvkcHotelSetLoad::IsItemNecessary(bool Packet, const Variant& ItemId, double Date, const Variant& RoomCategoryId,
                                       const Variant& RoomPlacingId, const Variant& TouristTypeId) {
  TvkcCustomDurationTimetableItem* Item = nullptr;
  if (Packet) Item = AbodePackets().FindByPacket(ItemId);
  else Item = Services().FindByService(ItemId);
  if (!Item) return false;
  TvkcDurationCheckItemAvailData Filter;
  Filter.RoomCategoryId = RoomCategoryId;
  Filter.RoomPlacingId = RoomPlacingId;
  Filter.TouristTypeId = TouristTypeId;
  TvkcAvailInfoDate Info;
  Item->GetAvailInfo(&Filter, Info, std::floor(Date));
  return Info.Available && Info.IsNecessary;
}

Variant TvkcHotelSetLoad::GetNoSeatAgeFor(const Variant& Id, double BeginDate, double EndDate) {
  if (!LoadHotelSet(Id, BeginDate, EndDate)) return Variant();
  return FNoSeatAge;
}

// LoadHotelSet fills these fields before LoadModel runs, so a load that throws there leaves them
// set. Testing FLoadedId keeps such values from being handed out.
Variant TvkcHotelSetLoad::GetNoSeatAge() const { return VarIsEmptyValue(FLoadedId) ? Variant() : FNoSeatAge; }
Variant TvkcHotelSetLoad::GetInitialAge() const { return VarIsEmptyValue(FLoadedId) ? Variant() : FInitialAge; }
Variant TvkcHotelSetLoad::GetTouristAgeMethod() const { return VarIsEmptyValue(FLoadedId) ? Variant() : FTouristAgeMethod; }

// Environment kind 1 gets a text without the set's name and the days; the others get both. Without
// the hotel lookup the name in the text stays empty.
std::string TvkcHotelSetLoad::OverlapMessage(int32_t EnvironmentKind, double BeginDay, double EndDay) {
  const TpulLanguageId Language = LanguageCodeToId("RUS");
  std::string Hotel;
  if (TpulClientDataSet* Hotels = LookupClone("cdsHotelLookup"))
    Hotel = GetReferenceRecordDisplayName(*Hotels, FHotelId, Language, true, "name_multilanguage", "shortname",
                                          "externalowned");
  if (EnvironmentKind == 1)
    return Format("Заказ проживания для объекта размещения %s не может быть оформлен. В наборе услуг объекта "
                  "размещения обнаружена ошибка при пересечении обязательных пакетов. Для получения более подробной "
                  "информации обратитесь в компанию туроператор.",
                  {Variant(Hotel)});
  const std::string Set = VarToStr(FSetName);
  return Format("Заказ проживания для объекта размещения %s не может быть оформлен. Ошибка в наборе услуг \"%s\" "
                "в период с %s по %s. На одну и ту же дату назначены несколько обязательных пакетов!",
                {Variant(Hotel), Variant(Set), Variant(FormatDateTime("dd.mm.yyyy", TDateTime(BeginDay))),
                 Variant(FormatDateTime("dd.mm.yyyy", TDateTime(EndDay)))});
}

// Appends a row for each period in which a packet of the loaded set is obligatory. The last day is
// included, so a begin of 45000 with 7 days covers 45000 to 45006. Rows posted before an overlap
// is found stay in PacketDataSet when the exception leaves.
bool TvkcHotelSetLoad::AddNecessaryAbodePackets(double BeginDate, int32_t Days, const Variant& RoomPlacingId,
                                                const Variant& RoomCategoryId, TDataSet& PacketDataSet,
                                                const Variant& TouristTypeId, bool CheckOverlap) {
  // Shared by all packets of the loop, so that a period is compared with those of the other
  // packets too.
  TvkcAbodePacketPeriodList Taken;
  for (const auto& P : FAbodePackets.Items) {
    const double F = Day(BeginDate), L = F + Days - 1;
    TvkcDurationCheckItemAvailData Filter;
    Filter.RoomCategoryId = RoomCategoryId;
    Filter.RoomPlacingId = RoomPlacingId;
    Filter.TouristTypeId = TouristTypeId;
    Filter.NecessaryFilter = 1;
    TvkcDurationItemPeriodInfoList Periods;
    P->SplitPeriods(&Filter, F, L, Periods);
    for (const auto& Period : Periods) {
      if (CheckOverlap) {
        // Tested before the period is added, or it would clash with itself.
        if (Taken.Overlaps(Period.BeginDate, Period.EndDate))
          throw EpulError(OverlapMessage(GetApplicationEnvironmentKind(), Period.BeginDate, Period.EndDate));
        Taken.Add(P->AbodePacketId, Period.BeginDate, Period.EndDate);
      }
      PacketDataSet.Append();
      PacketDataSet.FieldByName(BookField::AbodePacketId)->SetValue(Variant(P->AbodePacketId));
      SetIfPresent(PacketDataSet, HotelSetField::BeginDate, Variant(TDateTime(Period.BeginDate + GetCheckInTime(Period.BeginDate))));
      SetIfPresent(PacketDataSet, HotelSetField::EndDate, Variant(TDateTime(Period.EndDate + GetCheckOutTime(Period.EndDate))));
      // Counted from the days without their check times: 45000 to 45006 gives 7. The EndDate
      // written above may already lie in the next day, as 45007.5 does with a check-out of 1.5.
      SetIfPresent(PacketDataSet, HotelSetField::OrderAmount, Variant(static_cast<int32_t>(Period.EndDate - Period.BeginDate + 1)));
      SetIfPresent(PacketDataSet, HotelSetField::IsNecessary, Variant(true));
      // Written only when a confirmation is needed; otherwise the field keeps what Append gave it.
      if (Period.IsNeedConfirm) SetIfPresent(PacketDataSet, BookField::IsConfirmed, Variant(false));
      SetIfPresent(PacketDataSet, BookField::IsAvoided, Variant(false));
      SetIfPresent(PacketDataSet, "ClasterState", Variant(1));
      SetIfPresent(PacketDataSet, HotelSetField::TouristTypeId, TouristTypeId);
      PacketDataSet.Post();
    }
  }
  return true;
}

// Splits the stay into the periods in which each service can be had, then trims them to the stay's
// edges and to the check times. A period that trimming makes too short is left out. The entries
// hold plain pointers to the items of FServices, so the list is good only until the next Clear or
// load.
void TvkcHotelSetLoad::CollectServicePeriods(TvkcServiceItemPeriodList& List, double StayBegin, double StayEnd,
                                             const Variant& RoomPlacingId, const Variant& RoomCategoryId,
                                             const Variant& TouristTypeId, bool IsIndividual, const Variant& Packets,
                                             int32_t NecessaryFilter) {
  auto PacketPeriods = MakePacketPeriods(Packets);
  for (const auto& S : FServices.Items) {
    if (S->IsIndividual != IsIndividual) continue;
    TvkcServiceCheckItemAvailData Filter;
    Filter.RoomCategoryId = RoomCategoryId;
    Filter.RoomPlacingId = RoomPlacingId;
    Filter.TouristTypeId = TouristTypeId;
    Filter.PacketPeriods = PacketPeriods.get();
    Filter.NecessaryFilter = NecessaryFilter;
    TvkcDurationItemPeriodInfoList Periods;
    S->SplitPeriods(&Filter, StayBegin, StayEnd, Periods);
    for (const auto& P : Periods) {
      // Copies, because the amount of the untrimmed period is still needed for the comparison at
      // the end.
      double B = P.BeginDate, E = P.EndDate;
      const Variant ServiceId(S->ServiceId);
      AdjustServicePeriodEdges(ServiceId, StayBegin, B, E, StayEnd);
      // Method 3 runs until check-out, which may not pass the end of the stay. With a check-out of
      // 1.5, a StayEnd of 45007.5 and E at 45007, the service would end at 45008.5; one day less
      // brings it to 45007.5, just at the stay's end.
      if (S->ServiceMethod == 3 && E + GetCheckOutTime(E) > StayEnd) E -= 1;
      // Methods 2 and 3 are counted in days after trimming, both ends included; the others keep
      // the amount found by the split.
      const int32_t Amount =
          S->ServiceMethod == 2 || S->ServiceMethod == 3 ? static_cast<int32_t>(Day(E) - Day(B) + 1) : P.OrderAmount;
      // Comes after the count: a check-out of 1.5 moves E into the following day, and counting
      // then would give one day too many.
      if (S->ServiceMethod == 3) {
        B += GetCheckInTime(B);
        E += GetCheckOutTime(E);
      }
      // Drops a period cut below its amount, such as 7 days trimmed to 6 when OrderAmount is 7,
      // and one whose end has fallen before its begin.
      if (Amount >= P.OrderAmount && B <= E) List.push_back({S.get(), B, E, Amount, true, P.IsNeedConfirm});
    }
  }
}

Variant TvkcHotelSetLoad::GetBoundaryService(const Variant& Id, double BeginDate, double EndDate, double Date,
                                             bool FromEnd, const TvkcServiceList& ServiceList) {
  if (!LoadHotelSet(Id, BeginDate, EndDate)) return Variant();
  // Seen from the end, a check-out of a full day or more means that the last night belongs to the
  // day before, so that day's option applies: 45007 with a check-out of 1.5 is looked up as 45006.
  if (FromEnd && (GetCheckOutTime(Date) >= 1.0 || GetCheckOutTime(Date - 1) >= 1.0)) Date -= 1;
  const Variant Found = Options().FindOption(Date).Sequence.FindBoundaryService(ServiceList, FromEnd);
  // Turns whatever kind of empty result into a plain empty Variant.
  return VarIsEmptyValue(Found) ? Variant() : Found;
}

namespace {
// The methods for which the order of services within a day decides whether the first or last day
// of the stay counts. The others keep both days.
bool IsEdgeMethod(int32_t Method) { return Method == 2 || Method == 6 || Method == 7 || Method == 8; }
// The set's own service comes before the general lookup. A service found in neither gives 0, which
// is no edge method, so its edge days stay.
int32_t ServiceMethodOf(TvkcCustomHotelSetLoad& Loader, const Variant& ServiceId) {
  if (const auto* S = Loader.Services().FindByService(ServiceId)) return S->ServiceMethod;
  TpulClientDataSet* Lookup = Loader.LookupClone("cdsServiceLookup");
  if (!Lookup || !Lookup->Locate(LookupField::Id, ServiceId, 0)) return 0;
  TField* F = Lookup->FindField(LookupField::ServiceMethod);
  return F ? VarToIntDef(F->Value(), 0) : 0;
}
}  // namespace

// False only when Date is the first day of the stay, the method is an edge method, and the
// option's sequence does not give the service from the first one on.
bool TvkcHotelSetLoad::IsServiceOnBeginDay(const Variant& ServiceId, double StayDate, double Date) {
  if (Day(Date) != Day(StayDate)) return true;
  if (!IsEdgeMethod(ServiceMethodOf(*this, ServiceId))) return true;
  return Options().IsServiceFromFirst(ServiceId, Date);
}

bool TvkcHotelSetLoad::IsServiceOnEndDay(const Variant& ServiceId, double StayDate, double Date) {
  return IsServiceOnEndDay(ServiceId, StayDate, Date, Date);
}

// OptionDate picks the option whose sequence is asked, while Date says whether this is the stay's
// last day. The two differ for packets, where the option is that of the packet's last day.
bool TvkcHotelSetLoad::IsServiceOnEndDay(const Variant& ServiceId, double StayDate, double OptionDate, double Date) {
  if (Day(Date) != Day(StayDate)) return true;
  if (!IsEdgeMethod(ServiceMethodOf(*this, ServiceId))) return true;
  return Options().IsServiceUpToLast(ServiceId, OptionDate);
}

void TvkcHotelSetLoad::AdjustServicePeriodEdges(const Variant& ServiceId, double StayBegin, double& PeriodBegin,
                                                double& PeriodEnd, double StayEnd) {
  const bool B = IsServiceOnBeginDay(ServiceId, StayBegin, PeriodBegin);
  const bool C = IsServiceOnEndDay(ServiceId, StayEnd, PeriodEnd);
  // In a stay of several days each refused edge costs one day: 45000 to 45006 with both refused
  // becomes 45001 to 45005. In a stay of one day a single refusal changes nothing; with both, the
  // end moves before the begin (45000 to 44999), and CollectServicePeriods drops such a period.
  if (Day(StayBegin) != Day(StayEnd)) {
    if (!B) PeriodBegin += 1;
    if (!C) PeriodEnd -= 1;
  } else if (!B && !C) {
    PeriodEnd -= 1;
  }
}

void TvkcHotelSetLoad::AdjustPacketServicePeriodEdges(const Variant& ServiceId, double StayBegin, int32_t Days,
                                                      double& PeriodBegin, double& PeriodEnd, double StayEnd) {
  const bool B = IsServiceOnBeginDay(ServiceId, StayBegin, PeriodBegin);
  // Has to be worked out before PeriodBegin moves below: a begin of 45000 with 7 days asks the
  // option of 45006, and a begin already shifted would ask that of 45007.
  const bool C = IsServiceOnEndDay(ServiceId, StayEnd, PeriodBegin + Days - 1, PeriodEnd);
  if (Day(StayBegin) != Day(StayEnd)) {
    if (!B) PeriodBegin += 1;
    if (!C) PeriodEnd -= 1;
  } else if (!B && !C) {
    PeriodEnd -= 1;
  }
}

// Methods 2 and 3 take the number of days, 7 for 45000 to 45006, and so does a packet the set does
// not have. For the other methods the packet states the amount, and 1 stands in where it states
// none.
int32_t TvkcHotelSetLoad::GetPacketServiceAmount(const Variant& ServiceId, int32_t ServiceMethod,
                                                 const Variant& AbodePacketId, double BeginDate, double EndDate) {
  const int32_t Days = static_cast<int32_t>(Day(EndDate) - Day(BeginDate) + 1);
  if (ServiceMethod == 2 || ServiceMethod == 3) return Days;
  const TvkcAbodePacketTimetableItem* P = FAbodePackets.FindByPacket(AbodePacketId);
  if (!P) return Days;
  const Variant Amount = P->Services.GetOrderAmount(ServiceId);
  return VarIsEmptyValue(Amount) ? 1 : VarToIntOrZero(Amount);
}

// Reads the days as CheckRoomPlacingPeriod does, but on the loaded set, and one day that needs
// confirming is enough for true. An unknown placing gives false.
bool TvkcHotelSetLoad::IsRoomPlacingConfirmNeeded(const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                                  double BeginDate, double EndDate) {
  TvkcRoomPlacingTimetableItem* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId);
  if (!P) return false;
  for (double D = Day(BeginDate); D <= Day(EndDate); D += 1) {
    TvkcCustomExclusionTimetableItem* Item = P->FindBestItem(nullptr, TDateTime(D));
    const bool Need =
        Item == P ? P->IsNeedConfirm : Item && static_cast<TvkcCustomHotelSetExclusionTimetableItem*>(Item)->IsNeedConfirm;
    if (Need) return true;
  }
  return false;
}

bool TvkcHotelSetLoad::IsRoomPlacingPricePerRoom(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const {
  const auto* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId);
  return P && P->PricePerRoom;
}

Variant TvkcHotelSetLoad::GetRoomPlacingValue(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const {
  const auto* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId);
  return P ? P->MaxNoSeatQuantity : Variant();
}

int32_t TvkcHotelSetLoad::GetMaxNoSeatCount(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const {
  // Without a no-seat age the set admits nobody without a seat, whatever the placing would allow.
  if (VarIsEmptyValue(FNoSeatAge)) return 0;
  const auto* P = FRoomPlacings.Find(RoomCategoryId, RoomPlacingId);
  return P ? P->GetMaxNoSeatQuantity() : 0;
}

namespace {

// Writes the available days of one line as cells; a fixed exclusion's period is one cell (kept
// only inside the range when RangeTest), and the scan goes on after it.
void WriteCells(const TvkcAvailInfoDates& Dates, double RangeBegin, double RangeEnd, bool RangeTest, int32_t LineId,
                int32_t& CellId, TDataSet& CellSet, bool WithMinOrderAmount) {
  double D = Dates.BeginDate;
  while (D <= Dates.EndDate) {
    // Items has one entry for each day from BeginDate on, so the distance in days is the index.
    const TvkcAvailInfoDate& Info = Dates.Items[static_cast<size_t>(D - Dates.BeginDate)];
    const TvkcTimetablePeriodItem* Fixed = Info.FixedItem ? Info.FixedItem->PeriodItem.get() : nullptr;
    if (Info.Available) {
      // Raised even for a cell the range test then leaves out, so the ids may have gaps. The
      // counter belongs to the caller and runs on across the lines, which keeps ids unique on the
      // board.
      ++CellId;
      if (!Fixed || !RangeTest || (Fixed->BeginDate >= RangeBegin && Fixed->EndDate <= RangeEnd)) {
        CellSet.Append();
        SetIfPresent(CellSet, "id", Variant(CellId));
        SetIfPresent(CellSet, "Masterid", Variant(LineId));
        SetIfPresent(CellSet, HotelSetField::BeginDate, Variant(TDateTime(D)));
        SetIfPresent(CellSet, HotelSetField::EndDate, Variant(TDateTime(Fixed ? Fixed->EndDate : D)));
        SetIfPresent(CellSet, HotelSetField::IsNeedConfirm, Variant(Info.IsNeedConfirm));
        SetIfPresent(CellSet, HotelSetField::IsNecessary, Variant(Info.IsNecessary));
        if (const TvkcCustomOrderDurationLimit* L = Info.DurationLimit) {
          SetIfPresent(CellSet, HotelSetField::MinOrderPeriod, L->MinOrderPeriod);
          SetIfPresent(CellSet, HotelSetField::MaxOrderPeriod, L->MaxOrderPeriod);
          SetIfPresent(CellSet, HotelSetField::OrderStep, L->OrderStep);
          // Only the limits of services have a minimum amount; the cast passes over other kinds of
          // limit.
          if (WithMinOrderAmount)
            if (const auto* S = dynamic_cast<const TvkcServiceOrderDurationLimit*>(L))
              SetIfPresent(CellSet, HotelSetField::MinOrderAmount, S->MinOrderAmount);
        }
        CellSet.Post();
      }
    }
    // A fixed period from 45002 to 45004 is left in one step, to 45005, so it does not give a cell
    // for each of its days. Taking the larger value moves the scan on by at least one day, so the
    // loop ends even if the period's end lies before D.
    D = Fixed ? std::max(D + 1, Fixed->EndDate + 1) : D + 1;
  }
}

bool AnyAvailable(const TvkcAvailInfoDates& Dates) {
  return std::any_of(Dates.Items.begin(), Dates.Items.end(), [](const TvkcAvailInfoDate& I) { return I.Available; });
}

}  // namespace

// Writes a line for each packet with at least one available day, and its cells through WriteCells.
// Fixed periods that do not lie wholly within the range are left out.
bool TvkcHotelSetLoad::FillPacketAvailabilityBoard(const Variant& Id, double BeginDate, double EndDate, TDataSet& CellSet,
                                                   TDataSet& LineSet, const Variant& RoomCategoryId,
                                                   const Variant& RoomPlacingId, const Variant& TouristTypeId) {
  LoadHotelSet(Id, BeginDate, EndDate);
  const double F = Day(BeginDate);
  double L = Day(EndDate);
  // With a check-out of more than one day the end date is only the day of leaving: 45007 with 1.5
  // makes 45006 the last day on the board.
  if (GetCheckOutTime(L) > 1.0) L -= 1;
  int32_t CellId = 10000;
  for (size_t I = 0; I < FAbodePackets.Items.size(); ++I) {
    auto& P = *FAbodePackets.Items[I];
    // Follows the packet's place in the list, so packets without a line leave gaps, such as 101
    // and then 103. Cells are numbered from 10001.
    const int32_t LineId = 101 + static_cast<int32_t>(I);
    TvkcDurationCheckItemAvailData Filter;
    Filter.RoomCategoryId = RoomCategoryId;
    Filter.RoomPlacingId = RoomPlacingId;
    Filter.TouristTypeId = TouristTypeId;
    const TvkcAvailInfoDates Dates = P.GetAvailInfoDates(&Filter, F, L);
    if (!AnyAvailable(Dates)) continue;
    LineSet.Append();
    SetIfPresent(LineSet, "id", Variant(LineId));
    SetIfPresent(LineSet, HotelSetField::AbodePacketId, Variant(P.AbodePacketId));
    LineSet.Post();
    WriteCells(Dates, F, L, true, LineId, CellId, CellSet, false);
  }
  return true;
}

bool TvkcHotelSetLoad::FillServiceAvailabilityBoard(const Variant& Id, double BeginDate, double EndDate, TDataSet& CellSet,
                                                    TDataSet& LineSet, const Variant& RoomCategoryId,
                                                    const Variant& RoomPlacingId, const Variant& TouristTypeId,
                                                    const Variant& Packets) {
  LoadHotelSet(Id, BeginDate, EndDate);
  const int32_t TouristType = VarToIntDef(TouristTypeId, 0);
  auto PacketPeriods = MakePacketPeriods(Packets);
  int32_t CellId = 10000, LineId = 100;
  for (const auto& S : FServices.Items) {
    // Without a tourist type the board shows the shared services, with one the individual
    // services.
    if (S->IsIndividual != (TouristType != 0)) continue;
    ++LineId;
    double B = BeginDate, E = EndDate;
    if (S->ServiceMethod == 3 && GetCheckOutTime(E) > 1.0) E -= 1;
    // B and E are trimmed anew for each service, as the edge days depend on its method and its
    // place in the day's sequence.
    AdjustServicePeriodEdges(Variant(S->ServiceId), BeginDate, B, E, EndDate);
    TvkcServiceCheckItemAvailData Filter;
    Filter.RoomCategoryId = RoomCategoryId;
    Filter.RoomPlacingId = RoomPlacingId;
    Filter.TouristTypeId = TouristTypeId;
    Filter.PacketPeriods = PacketPeriods.get();
    const TvkcAvailInfoDates Dates = S->GetAvailInfoDates(&Filter, B, E);
    // LineId has already been raised, so a service without an available day leaves a gap in the
    // line numbers.
    if (!AnyAvailable(Dates)) continue;
    LineSet.Append();
    SetIfPresent(LineSet, "id", Variant(LineId));
    SetIfPresent(LineSet, HotelSetField::ServiceId, Variant(S->ServiceId));
    SetIfPresent(LineSet, HotelSetField::ServiceMethod, Variant(S->ServiceMethod));
    SetIfPresent(LineSet, HotelSetField::ServiceTypeId, Variant(S->ServiceTypeId));
    LineSet.Post();
    // The range test is off here, so a fixed period that reaches beyond the stay still gets its
    // cell, and the services' minimum amount is written too.
    WriteCells(Dates, Day(B), Day(E), false, LineId, CellId, CellSet, true);
  }
  return true;
}
