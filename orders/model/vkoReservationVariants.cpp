/*
 * Turns offer rows and their nested datasets into lines and places held in memory, then builds
 * grid texts, hints and comparisons from that copy. AddOffer does the reading: it makes one line
 * and one place per nested place row, and fills their item lists with ids and periods. Items store
 * no names, so each text call looks names up again through the shared lookups. The free functions
 * at the end take an index, find the line or place, and pass the work to its lists. Reading an
 * offer also writes to its datasets, because a simple offer is turned into ordinary detail rows.
 * Lines point at places owned by the same data object, so both live until Clear.
 */
#include "orders/model/vkoReservationVariants.h"

#include <algorithm>
#include <cmath>

#include "clientdata/pulDBClient.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

const char* const CRLF = "\r\n";

// The separator goes in front of every part but the first, so an empty list gives an empty string
// and nothing trails. Empty parts keep their slot: "A", "", "B" with ", " gives "A, , B".
std::string Join(const std::vector<std::string>& Parts, const char* Separator) {
  std::string Out;
  for (size_t I = 0; I < Parts.size(); ++I) Out += (I ? Separator : "") + Parts[I];
  return Out;
}

std::string DateTimeText(double V) { return FormatDateTimeText(false, TDateTime(V)); }

// Opens the lookup on first use, so callers need no set-up step. The result is null when no lookup
// has that name, and callers must test for it.
TpulCustomClientDataSet* OpenLookup(const char* Name) {
  TpulCustomClientDataSet* L = FindVkcLookup(Name);
  if (L && !L->Active()) L->Open();
  return L;
}

// An empty id or an absent lookup gives an empty text, which GetNamesText then joins like any
// other name.
std::string DisplayText(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = OpenLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return {};
  std::u16string Text;
  GetReferenceDisplayText(L, Id, true, "shortname", "externalowned", NameField, Text);
  return WideToUtf8(Text);
}

// Differs from DisplayText in taking a language. GetNamesText relies on the empty result to fall
// back to the short name.
std::string ReferenceName(const char* Lookup, const Variant& Id, TpulLanguageId Language, const char* NameField) {
  TpulCustomClientDataSet* L = OpenLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return {};
  std::u16string Text;
  GetReferenceName(L, Id, Language, true, NameField, "shortname", Text);
  return WideToUtf8(Text);
}

// Null stands alike for no lookup, an empty id, an unknown column and an id that is not found.
// Callers pick their own default for it, as AddOffer does with VarToBoolDef.
Variant ServiceValue(const Variant& ServiceId, const char* Field) {
  TpulCustomClientDataSet* L = OpenLookup("cdsServiceLookup");
  if (!L || VarIsEmptyValue(ServiceId) || !L->FindField(Field)) return Variant::Null();
  Variant V;
  return L->LookupValues("Id", ServiceId, Field, 0, V) ? V : Variant::Null();
}

// The nested dataset shown for Master's field, made for the time of one offer's reading.
class TNested {
public:
  // Uses the dataset the field already carries, or else opens one of its own linked to Master by
  // field name. Either way the rows are those of Master's current row, so Master must outlive this
  // object. Details that may be absent are probed with FindField before one of these is made.
  TNested(TDataSet& Master, const char* Name) {
    auto* Field = dynamic_cast<TDataSetField*>(Master.FieldByName(Name));
    if (Field && Field->NestedDataSet()) {
      FSet = Field->NestedDataSet();
      return;
    }
    FOwn = std::make_unique<TpulClientDataSet>();
    FOwn->SetDataSetDataSet(dynamic_cast<TpulCustomClientDataSet*>(&Master));
    FOwn->SetDataSetFieldName(Name);
    FOwn->Open();
    FSet = FOwn.get();
  }
  TDataSet& operator*() const { return *FSet; }
  TDataSet* operator->() const { return FSet; }
  // Sets the index on the dataset itself, so rows appended later also fall into date order when
  // the loops read them. A set that is not a client dataset keeps its own order.
  void OrderByBeginDate() {
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FSet)) C->SetIndexFieldNames("BeginDate");
  }

private:
  // Filled only when the field had no dataset; FSet is then a plain pointer to it. Otherwise FSet
  // points at a dataset this object does not own.
  std::unique_ptr<TpulClientDataSet> FOwn;
  TDataSet* FSet = nullptr;
};

// A column the dataset lacks reads as Null, the same as an empty value, so optional columns need
// no test at the call.
Variant F(TDataSet& D, const char* Name) {
  TField* Field = D.FindField(Name);
  return Field ? Field->Value() : Variant::Null();
}
// 0 is the model's "no date": GetItemsText leaves out the period of an item whose begin is 0.
double Date(const Variant& V) { return VarIsEmptyValue(V) ? 0 : VarToFloatOrZero(V); }

}  // namespace

// ---- items ----

std::string TvkoPeriodItem::GetPeriodText() const { return DateTimeText(BeginDate) + " - " + DateTimeText(EndDate); }

std::string TvkoPacketItem::GetShortName() const { return DisplayText("cdsAbodePacketLookup", Id, "Name"); }
std::string TvkoPacketItem::GetName(TpulLanguageId Language) const {
  return ReferenceName("cdsAbodePacketLookup", Id, Language, "Name");
}

std::string TvkoServiceItem::GetShortName() const { return DisplayText("cdsServiceLookup", Id, "name_multilanguage"); }
std::string TvkoServiceItem::GetName(TpulLanguageId Language) const {
  return ReferenceName("cdsServiceLookup", Id, Language, "name_multilanguage");
}
std::string TvkoServiceItem::GetPeriodText() const {
  // Method 3, or no known method, keeps the times of day; other methods show dates only.
  const Variant Method = ServiceValue(Id, "ServiceMethod");
  if (VarIsEmptyValue(Method) || VarToIntOrZero(Method) == 3) return TvkoPeriodItem::GetPeriodText();
  // The floor drops the end's time of day: 45291.999 is shown as day 45291.
  return FormatDateText(TDateTime(BeginDate)) + " - " + FormatDateText(TDateTime(std::floor(EndDate)));
}

// Asks the virtual GetLookupDataSet for the source, so the subclass decides where names come from.
// Unlike OpenLookup it does not open the dataset: a closed one gives Null.
Variant TvkoCustomQBItem::LookupName() const {
  TpulCustomClientDataSet* L = GetLookupDataSet();
  Variant V;
  if (!L || !L->Active() || !L->LookupValues(GetKeyFieldName(), Id, "Name_multilanguage", 0, V)) return Variant::Null();
  return V;
}
Variant TvkoCustomQBItem::LookupShortName() const {
  TpulCustomClientDataSet* L = GetLookupDataSet();
  Variant V;
  if (!L || !L->Active() || !L->LookupValues(GetKeyFieldName(), Id, "ShortName", 0, V)) return Variant::Null();
  return V;
}

std::string TvkoQuotaItem::GetShortName() const { return VarToStr(LookupShortName()); }
std::string TvkoQuotaItem::GetName(TpulLanguageId Language) const {
  // A plain quota inherits the null lookup and so gets an empty name here; a block gets its name
  // through its Lookup function.
  const Variant Name = LookupName();
  if (VarIsEmptyValue(Name)) return {};
  // Only a quota names its contract, and quotas have no lookup here: the name alone.
  return WideToUtf8(GetMLText(Name, Language));
}

// ---- lists ----

TvkoPeriodItem& TvkoPeriodItemList::Add(const Variant& Id, const Variant& Value, double BeginDate, double EndDate) {
  // The list's factory picks the item class, and with it the naming and period rules. Items sit on
  // the heap, so the returned reference stays good while the list grows.
  std::unique_ptr<TvkoPeriodItem> Item = FMake();
  Item->Id = Id;
  Item->Value = Value;
  Item->BeginDate = BeginDate;
  Item->EndDate = EndDate;
  FItems.push_back(std::move(Item));
  return *FItems.back();
}

// Adds to Ids without clearing it, so calling it for one place after another gives the distinct
// ids of them all: places with 5, 7 and 7, 9 give 5, 7, 9. The search is linear, which suits short
// lists.
void TvkoPeriodItemList::CollectIds(std::vector<int32_t>& Ids) const {
  for (const auto& I : FItems) {
    if (VarIsEmptyValue(I->Id)) continue;
    const int32_t Id = VarToIntOrZero(I->Id);
    if (std::find(Ids.begin(), Ids.end(), Id) == Ids.end()) Ids.push_back(Id);
  }
}

std::string TvkoPeriodItemList::GetNamesText() const {
  std::vector<std::string> Names;
  for (const auto& I : FItems) {
    std::string Name;
    if (VkcSwitches().ShowFullNames) Name = I->GetName(FLanguage);
    // Serves two cases: full names are switched off, or the full name came back empty.
    if (Name.empty()) Name = I->GetShortName();
    Names.push_back(Name);
  }
  return Join(Names, ", ");
}

// Takes the full name whatever the ShowFullNames switch says, with no fall-back to the short one.
std::string TvkoPeriodItemList::GetItemsText() const {
  std::vector<std::string> Lines;
  for (const auto& I : FItems) {
    std::string Line = I->GetName(FLanguage);
    if (I->BeginDate != 0) Line += " " + I->GetPeriodText();
    Lines.push_back(Line);
  }
  return Join(Lines, CRLF);
}

// Adds up the lengths in days, fractions included, without merging overlaps: 1.5 and 2 days give
// 3.5.
double TvkoPeriodItemList::TotalDays() const {
  double Days = 0;
  for (const auto& I : FItems) Days += I->EndDate - I->BeginDate;
  return Days;
}

// Dates are compared as exact doubles, so periods that differ by a fraction of a second are
// different items.
int32_t TvkoPeriodItemList::IndexOfItem(const Variant& Id, double BeginDate, double EndDate) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (VarSameValues(FItems[I]->Id, Id) && FItems[I]->BeginDate == BeginDate && FItems[I]->EndDate == EndDate) return int32_t(I);
  return -1;
}

// Order does not matter: after the counts agree, each item of Other is searched for in this list
// by id, begin and end. Two empty lists are the same.
bool TvkoPeriodItemList::SameItems(const TvkoPeriodItemList& Other) const {
  if (Count() != Other.Count()) return false;
  for (const auto& I : Other.FItems)
    if (IndexOfItem(I->Id, I->BeginDate, I->EndDate) < 0) return false;
  return true;
}

// Empty values are passed over: 10, Null and 5.5 give 15.5. A list without values gives 0 and not
// Null.
Variant TvkoPeriodItemList::SumValues() const {
  double Sum = 0;
  for (const auto& I : FItems)
    if (!VarIsEmptyValue(I->Value)) Sum += VarToFloatOrZero(I->Value);
  return Variant(Sum);
}

// ---- places, lines, the variants ----

TvkoPlaceInfo::TvkoPlaceInfo(TpulLanguageId Language)
    : Packets([] { return std::make_unique<TvkoPacketItem>(); }, Language),
      Services([] { return std::make_unique<TvkoServiceItem>(); }, Language) {}

TvkoMasterLineInfo::TvkoMasterLineInfo(TpulLanguageId Language, const std::function<TpulCustomClientDataSet*()>& BlockLookup)
    : RoomServices([] { return std::make_unique<TvkoServiceItem>(); }, Language),
      Quotas([] { return std::make_unique<TvkoQuotaItem>(); }, Language),
      Blocks(
          [BlockLookup] {
            // Each block gets its own copy of the lookup function and calls it when a name is
            // asked for, not when the block is made.
            auto B = std::make_unique<TvkoBlockItem>();
            B->Lookup = BlockLookup;
            return B;
          },
          Language) {}

TvkoReservationVariantsData::TvkoReservationVariantsData(TpulLanguageId Language) : FLanguage(Language) {}
TvkoReservationVariantsData::~TvkoReservationVariantsData() = default;

// Lines hold bare pointers into FPlaces, so the two maps must be emptied together. Pointers handed
// out by Line and Place are dead after this, and numbering starts again at 1.
void TvkoReservationVariantsData::Clear() {
  FLines.clear();
  FPlaces.clear();
  FPriceChanged = false;
}

// The pointer still belongs to this object; callers must test it for null and not keep it past
// Clear.
const TvkoMasterLineInfo* TvkoReservationVariantsData::Line(int32_t Index) const {
  auto It = FLines.find(Index);
  return It == FLines.end() ? nullptr : It->second.get();
}
const TvkoPlaceInfo* TvkoReservationVariantsData::Place(int32_t Index) const {
  auto It = FPlaces.find(Index);
  return It == FPlaces.end() ? nullptr : It->second.get();
}

int32_t TvkoReservationVariantsData::LoadVariants(TDataSet& Offers) { return AddOffer(Offers); }

// Reads just the current row of Main, which the caller positions; Main's cursor is not moved. The
// cursors of the nested datasets are moved, and rows may be added to or deleted from them.
int32_t TvkoReservationVariantsData::AddOffer(TDataSet& Main) {
  const int32_t LineIndex = FLines.empty() ? 1 : FLines.rbegin()->first + 1;
  // The function captures this and reads BlockGroupLookup at each call, so the lookup may be set
  // after loading. It also ties the blocks to this very object, which must stay at its address
  // while they are used.
  auto LineInfo = std::make_unique<TvkoMasterLineInfo>(FLanguage, [this] { return BlockGroupLookup ? BlockGroupLookup() : nullptr; });
  TvkoMasterLineInfo& L = *LineInfo;
  // The line enters the map before it is filled; L stays valid because the map holds a pointer to
  // the heap object.
  FLines[LineIndex] = std::move(LineInfo);

  TNested Places(Main, "vkc_ACTOfferPlace");
  std::unique_ptr<TNested> RoomServices, SimpleOffers;
  // Room services, simple offers and tourist services are optional details: the pointer stays null
  // when the offer has no such field, and later steps test it.
  if (Main.FindField("vkc_ACTOfferRoomService")) {
    RoomServices = std::make_unique<TNested>(Main, "vkc_ACTOfferRoomService");
    RoomServices->OrderByBeginDate();
  }
  if (Main.FindField("vkc_ACTSimpleOffer")) SimpleOffers = std::make_unique<TNested>(Main, "vkc_ACTSimpleOffer");
  // A detail of Places, so its rows change as the loop below moves through the places. It is
  // declared after Places and is therefore destroyed before its master.
  TNested Packets(*Places, "vkc_ACTOfferPacket");
  Packets.OrderByBeginDate();
  std::unique_ptr<TNested> TouristServices;
  if (Places->FindField("vkc_ACTOfferTouristService")) {
    TouristServices = std::make_unique<TNested>(*Places, "vkc_ACTOfferTouristService");
    TouristServices->OrderByBeginDate();
    // Append below writes these columns, so their read-only mark has to go first; a column that is
    // absent is skipped.
    for (const char* Name : {"ServiceId", "BeginDate", "EndDate", "OrderAmount", "Cost"})
      if (TField* Fd = (*TouristServices)->FindField(Name)) Fd->SetReadOnly(false);
  }
  if (TField* Fd = Packets->FindField("BeginDateInt")) Fd->SetReadOnly(false);

  // A price counts as changed only when the initial one is higher: 120 against 100 sets the flag,
  // 100 against 120 does not. One such offer marks the whole set until Clear.
  const Variant Initial = F(Main, "InitialPrice");
  if (Main.FindField("InitialPrice") && !VarIsEmptyValue(Initial) && VarToFloatOrZero(Initial) > VarToFloatOrZero(F(Main, "Price")))
    FPriceChanged = true;

  L.Key = VarToInt64Def(F(Main, "Id"), 0);
  L.Index = LineIndex;
  L.BeginDate = F(Main, "BeginDate");
  L.EndDate = F(Main, "EndDate");
  const double Begin = Date(L.BeginDate), End = Date(L.EndDate);
  // One quota and one block item are added even when their ids are Null, so a count of 1 does not
  // mean that the offer has a quota or a block.
  L.Quotas.Add(F(Main, "HotelQuotaId"), Variant::Null(), Begin, End);
  L.Blocks.Add(F(Main, "BlockId"), Variant::Null(), Begin, End);

  // The first simple offer adds a packet, a room service and a tourist service to the offer, once:
  // its row goes.
  struct {
    Variant Id, Begin, End, Amount, Cost, BeginInt;
  } Packet, RoomService, TouristService;
  if (SimpleOffers && !(*SimpleOffers)->IsEmpty()) {
    TDataSet& S = **SimpleOffers;
    S.First();
    // The values are copied out here because the row is deleted below, while the packet and the
    // tourist service are still needed for each place in the loop.
    Packet = {F(S, "AbodePacketId"), F(S, "AbodePacketBeginDate"), F(S, "AbodePacketEndDate"), Variant::Null(), Variant::Null(),
              F(Main, "BeginDateInt")};
    RoomService = {F(S, "RoomServiceId"), F(S, "RSBeginDate"), F(S, "RSEndDate"), F(S, "RSAmount"), Variant::Null(), Variant::Null()};
    TouristService = {F(S, "TouristServiceId"), F(S, "TSBeginDate"), F(S, "TSEndDate"), F(S, "TSAmount"),
                      F(S, "TouristServiceCost"), Variant::Null()};
    // The copied values become ordinary rows of the offer's datasets. Without the delete, a second
    // reading of the same offer would append this simple offer's rows again.
    S.Delete();
  }
  auto Append = [](TDataSet& D, std::initializer_list<std::pair<const char*, Variant>> Values) {
    D.Append();
    // Names the dataset does not have are skipped, so one list of values serves datasets with
    // differing columns.
    for (const auto& [Name, V] : Values)
      if (TField* Fd = D.FindField(Name)) Fd->SetValue(V);
    D.Post();
  };
  if (RoomServices) {
    TDataSet& R = **RoomServices;
    // Appended before the loop, so the added service is read like the others and in its date
    // order. First then brings the cursor back from the new row.
    if (!VarIsEmptyValue(RoomService.Id))
      Append(R, {{"ServiceId", RoomService.Id}, {"BeginDate", RoomService.Begin}, {"EndDate", RoomService.End},
                 {"OrderAmount", RoomService.Amount}});
    for (R.First(); !R.Eof(); R.Next())
      L.RoomServices.Add(F(R, "ServiceId"), Variant::Null(), Date(F(R, "BeginDate")), Date(F(R, "EndDate")));
  }

  for (Places->First(); !Places->Eof(); Places->Next()) {
    // Place numbers run on across lines: if the first offer has places 1 and 2, the second one's
    // start at 3.
    const int32_t PlaceIndex = FPlaces.empty() ? 1 : FPlaces.rbegin()->first + 1;
    auto PlaceInfo = std::make_unique<TvkoPlaceInfo>(FLanguage);
    TvkoPlaceInfo& P = *PlaceInfo;
    FPlaces[PlaceIndex] = std::move(PlaceInfo);
    P.Key = VarToInt64Def(F(*Places, "Id"), 0);
    P.Index = PlaceIndex;
    P.TouristTypeId = F(*Places, "TouristTypeId");
    // A row without a quantity counts as 0 here, not as the 1 a new TvkoPlaceInfo starts with.
    P.Quantity = VarToIntDef(F(*Places, "Quantity"), 0);
    P.PricePerRoom = VarToBoolDef(F(*Places, "PricePerRoom"), false);
    P.LineKey = L.Key;
    // FPlaces owns the place and the line only points to it. Later inserts into the map do not
    // move it.
    L.Places.push_back(&P);

    // Runs for each place, since the packet rows belong to the current place: an offer with three
    // places gets the simple offer's packet three times.
    if (!VarIsEmptyValue(Packet.Id))
      Append(*Packets, {{"AbodePacketId", Packet.Id}, {"BeginDate", Packet.Begin}, {"EndDate", Packet.End},
                        {"BeginDateInt", Packet.BeginInt}, {"OrderAmount", F(Main, "OrderAmount")}});
    for (Packets->First(); !Packets->Eof(); Packets->Next())
      P.Packets.Add(F(*Packets, "AbodePacketId"), Variant::Null(), Date(F(*Packets, "BeginDate")), Date(F(*Packets, "EndDate")));

    // Nothing but services may follow in this loop, as the rest of the body is skipped for offers
    // without them.
    if (!TouristServices) continue;
    TDataSet& T = **TouristServices;
    // Appended under the current place before its services are read, so the row goes through the
    // same filter and period rules as the rest.
    if (!VarIsEmptyValue(TouristService.Id))
      Append(T, {{"ServiceId", TouristService.Id}, {"BeginDate", TouristService.Begin}, {"EndDate", TouristService.End},
                 {"OrderAmount", TouristService.Amount}, {"Cost", TouristService.Cost}});
    for (T.First(); !T.Eof(); T.Next()) {
      const Variant Service = F(T, "ServiceId");
      const bool Additional = VarToBoolDef(F(T, "IsAdditionalService"), false);
      double From = Date(F(T, "BeginDate")), Till = Date(F(T, "EndDate"));
      if (VarIsEmptyValue(P.TouristTypeId)) {
        // A place of the room takes only what is sold for the room.
        if (VarToBoolDef(ServiceValue(Service, "IsIndividual"), false) || Additional) continue;
      } else if (Additional && IsTwentyFourHourServiceMethod(ServiceValue(Service, "ServiceMethod"))) {
        // For an additional service that runs round the clock, the row's own times are replaced.
        // One linked to the stay takes the offer's exact begin and end.
        if (VarToBoolDef(F(T, "IsAbodeLinked"), false)) {
          From = Date(F(Main, "BeginDateExact"));
          Till = Date(F(Main, "EndDateExact"));
        } else {
          // Otherwise it covers whole days, from midnight of the first to 23:59 of the last, a day
          // having 1440 minutes: 45290.5 to 45292.5 becomes 45290.0 to about 45292.9993.
          From = std::floor(From);
          Till = std::floor(Till) + 1 - 1.0 / 1440;
        }
      }
      // The cost is kept as the item's Value, which SumValues adds up for PlaceServicesCost.
      P.Services.Add(Service, F(T, "Cost"), From, Till);
    }
  }
  return LineIndex;
}

// Works in two steps: total quantities first, then packets by tourist type. Places without a type
// take no part in the total and are not checked themselves.
bool TvkoReservationVariantsData::SamePlaces(const TvkoReservationVariantsData& Other) const {
  if (FLines.empty() || Other.FLines.empty()) return false;
  // Sums the quantities of all typed places together: rows of 2 and 1 give 3, whatever their
  // types.
  auto Typed = [](const std::map<int32_t, std::unique_ptr<TvkoPlaceInfo>>& Places) {
    int32_t Quantity = 0;
    for (const auto& [Index, P] : Places)
      if (!VarIsEmptyValue(P->TouristTypeId)) Quantity += P->Quantity;
    return Quantity;
  };
  if (Typed(FPlaces) != Typed(Other.FPlaces)) return false;
  for (const auto& [Index, P] : FPlaces) {
    if (VarIsEmptyValue(P->TouristTypeId)) continue;
    const TvkoPlaceInfo* Match = nullptr;
    // The first place of the same type stands for that type in Other. A type with no match, or a
    // side without packets, does not make the sets differ.
    for (const auto& [OtherIndex, O] : Other.FPlaces)
      if (VarSameValues(O->TouristTypeId, P->TouristTypeId)) {
        Match = O.get();
        break;
      }
    if (Match && P->Packets.Count() > 0 && Match->Packets.Count() > 0 && !P->Packets.SameItems(Match->Packets)) return false;
  }
  return true;
}

// The emptiness test must come first, since begin() is dereferenced next. The map is ordered, so
// begin() is the line with the lowest index. Places without a tourist type count too.
bool TvkoReservationVariantsData::SameFirstLineQuantity(const TvkoReservationVariantsData& Other) const {
  if (FLines.empty() || Other.FLines.empty()) return false;
  return LinePlacesQuantity(*this, FLines.begin()->first) == LinePlacesQuantity(Other, Other.FLines.begin()->first);
}

// ---- texts ----

namespace {

// The packets of the line's places by their distinct ids, as packet items.
TvkoPeriodItemList DistinctPackets(const TvkoMasterLineInfo& L, TpulLanguageId Language) {
  // Ids are gathered over all places before items are made, so a packet shared by several places
  // is named once. The items carry no period and serve only for the count and the names.
  std::vector<int32_t> Ids;
  for (const TvkoPlaceInfo* P : L.Places) P->Packets.CollectIds(Ids);
  TvkoPeriodItemList List([] { return std::make_unique<TvkoPacketItem>(); }, Language);
  for (int32_t Id : Ids) List.Add(Variant(Id), Variant::Null(), 0, 0);
  return List;
}

}  // namespace

std::string LinePacketsText(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  if (!L) return {};
  const TvkoPeriodItemList Packets = DistinctPackets(*L, Data.Language());
  if (Packets.Count() == 0) return {};
  // Covered when the stay exceeds each place's packets by less than a second, the moments taken as
  // whole milliseconds (a difference of day fractions misses a one-second gap).
  auto Ms = [](double Moment) { return std::llround(Moment * 86400000.0); };
  bool Covered = Packets.Count() == 1;
  // For a stay of 7 days, 604800000 ms, packets of 604799000 ms leave exactly 1000, which is not
  // below the limit, so the text is starred; a gap of 999 passes.
  const int64_t Stay = Ms(Date(L->EndDate)) - Ms(Date(L->BeginDate));
  for (const TvkoPlaceInfo* P : L->Places) {
    int64_t Days = 0;
    // Lengths are added up, not laid against the stay's dates. A place without packets adds 0, so
    // any stay of a second or more counts as not covered.
    for (int32_t I = 0; I < P->Packets.Count(); ++I) Days += Ms(P->Packets.Items(I).EndDate) - Ms(P->Packets.Items(I).BeginDate);
    // Covered can only turn from true to false, so one place falling short is enough for the star.
    Covered = Covered && Stay - Days < 1000;
  }
  return (Covered ? "" : "* ") + Packets.GetNamesText();
}

std::string LinePacketsHint(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  if (!L) return {};
  // With one place there is nothing to merge, so its list writes the lines itself and no tourist
  // type is named.
  if (L->Places.size() == 1) return L->Places.front()->Packets.GetItemsText();
  struct THint {
    Variant TouristTypeId, PacketId;
    double BeginDate, EndDate;
  };
  std::vector<THint> Hints;
  for (const TvkoPlaceInfo* P : L->Places)
    for (int32_t I = 0; I < P->Packets.Count(); ++I) {
      const TvkoPeriodItem& K = P->Packets.Items(I);
      // Packets merge only on equal id, begin and end; the same packet over another period gets a
      // line of its own.
      auto Same = std::find_if(Hints.begin(), Hints.end(), [&](const THint& H) {
        return VarSameValues(H.PacketId, K.Id) && H.BeginDate == K.BeginDate && H.EndDate == K.EndDate;
      });
      // The first place to bring a packet sets its type, and a place of another type clears it.
      // Once Null it stays Null: types 1, 2, 1 give one line without a type, and types 1, 1 one
      // line that names type 1.
      if (Same == Hints.end()) Hints.push_back({P->TouristTypeId, K.Id, K.BeginDate, K.EndDate});
      else if (!VarSameValues(Same->TouristTypeId, P->TouristTypeId)) Same->TouristTypeId = Variant::Null();
    }
  std::vector<std::string> Lines;
  for (const THint& H : Hints) {
    std::string Text = ReferenceName("cdsAbodePacketLookup", H.PacketId, Data.Language(), "Name") + " " + DateTimeText(H.BeginDate) +
                       " - " + DateTimeText(H.EndDate);
    if (!VarIsEmptyValue(H.TouristTypeId))
      Text += std::string(" ") + " для " + " " +
              ReferenceName("cdsTouristTypeLookup", H.TouristTypeId, Data.Language(), "Name_multilanguage");
    Lines.push_back(Text);
  }
  return Join(Lines, CRLF);
}

Variant LinePacketIds(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  if (!L) return Variant::Null();
  std::vector<int32_t> Ids;
  for (const TvkoPlaceInfo* P : L->Places) P->Packets.CollectIds(Ids);
  // No packets gives Null and not an empty array, so a caller has one case to test for.
  if (Ids.empty()) return Variant::Null();
  std::vector<Variant> Values;
  for (int32_t Id : Ids) Values.push_back(Variant(Id));
  return VarArrayOf(Values);
}

std::string LineRoomServicesText(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  return L ? L->RoomServices.GetNamesText() : std::string();
}
std::string LineRoomServicesHint(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  return L ? L->RoomServices.GetItemsText() : std::string();
}
std::string LineBlocksText(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  return L ? L->Blocks.GetNamesText() : std::string();
}
std::string LineBlocksHint(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  return L ? L->Blocks.GetItemsText() : std::string();
}

// Adds up quantities and does not count rows: places of 2 and 1 give 3. A line that does not exist
// gives 0.
int32_t LinePlacesQuantity(const TvkoReservationVariantsData& Data, int32_t Line) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  int32_t Quantity = 0;
  if (L)
    for (const TvkoPlaceInfo* P : L->Places) Quantity += P->Quantity;
  return Quantity;
}

int32_t FindPlaceInLine(const TvkoReservationVariantsData& Data, int32_t Line, const Variant& TouristTypeId, int64_t PlaceKey) {
  const TvkoMasterLineInfo* L = Data.Line(Line);
  if (!L) return -1;
  for (const TvkoPlaceInfo* P : L->Places) {
    // Two empty types are matched explicitly, so the result does not hang on how VarSameValues
    // treats empty values.
    const bool SameType = (VarIsEmptyValue(P->TouristTypeId) && VarIsEmptyValue(TouristTypeId)) ||
                          VarSameValues(P->TouristTypeId, TouristTypeId);
    // Returns the place's index in the whole data, fit for Place, and not its position within the
    // line.
    if (P->Key == PlaceKey && SameType) return P->Index;
  }
  return -1;
}

std::string PlacePacketsText(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P ? P->Packets.GetNamesText() : std::string();
}
std::string PlacePacketsHint(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P ? P->Packets.GetItemsText() : std::string();
}
std::string PlaceServicesText(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P ? P->Services.GetNamesText() : std::string();
}
std::string PlaceServicesHint(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P ? P->Services.GetItemsText() : std::string();
}
Variant PlaceServicesCost(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P ? P->Services.SumValues() : Variant::Null();
}
// False stands both for a place not priced per room and for an index without a place.
bool PlacePricePerRoom(const TvkoReservationVariantsData& Data, int32_t Place) {
  const TvkoPlaceInfo* P = Data.Place(Place);
  return P && P->PricePerRoom;
}
