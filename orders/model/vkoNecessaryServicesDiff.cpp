// The difference of a book's abode orders from the necessary packets and services of their hotel
// service sets.
#include "orders/model/vkoNecessaryServicesDiff.h"

#include <algorithm>
#include <cmath>

#include "framework/garDBClient.h"
#include "clientdata/pulDBClient.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// Empty parts are dropped, so "A;;B;" gives A and B, and an empty string gives an empty list. The
// loop condition admits Start equal to the length, which happens after a trailing ";": substr is
// still valid there and yields an empty name.
std::vector<std::string> SplitNames(const std::string& Names) {
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start <= Names.size()) {
    const size_t End = Names.find(';', Start);
    const std::string Name = Names.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    if (!Name.empty()) Result.push_back(Name);
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return Result;
}

// Null or empty counts as false. The emptiness test comes first so that AsBoolean never sees a
// value without content.
bool IsSetTrue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

// The date as a number of days, the time of day in the fraction, so adding 1 moves one day on.
// Callers rule out empty values first.
double DateValue(const Variant& V) { return V.AsDateTime().Value; }

// The last moment of a day: one millisecond before the next.
constexpr double OneMillisecond = 1.0 / 86400000.0;

}  // namespace

// ---- record -----------------------------------------------------------------------------------------

void TvkoCustomOrderBookNecessaryServicesSnapshotRecord::InitValues() {
  // GetFieldNames is virtual, so this has to run from the constructor of the class that overrides
  // it; during the base constructor the base version would answer and no names would be entered.
  for (const std::string& Name : SplitNames(GetFieldNames())) FValues.AddValue(Name, Variant::Null());
}

// Keeps the list free of duplicates and in the order of first arrival; the snapshot's Add relies
// on this when it merges the tourists of two records.
void TvkoCustomOrderBookNecessaryServicesSnapshotRecord::AddTouristId(int32_t Id) {
  if (IndexOfTouristId(Id) < 0) FTourists.push_back(Id);
}

int32_t TvkoCustomOrderBookNecessaryServicesSnapshotRecord::IndexOfTouristId(int32_t Id) const {
  const auto It = std::find(FTourists.begin(), FTourists.end(), Id);
  return It == FTourists.end() ? -1 : static_cast<int32_t>(It - FTourists.begin());
}

// An id that is not in the list is ignored.
void TvkoCustomOrderBookNecessaryServicesSnapshotRecord::RemoveTouristId(int32_t Id) {
  const int32_t Index = IndexOfTouristId(Id);
  if (Index >= 0) FTourists.erase(FTourists.begin() + Index);
}

// Overwrites the value under a known name and otherwise enters the name, so names outside
// GetFieldNames can be stored too. SameValues does not look at those.
void TvkoCustomOrderBookNecessaryServicesSnapshotRecord::SetValue(const std::string& Name, const Variant& Value) {
  const int32_t Index = FValues.IndexOf(Name);
  if (Index >= 0)
    FValues.SetValue(Index, Value);
  else
    FValues.AddValue(Name, Value);
}

// An unknown name reads as Null, just like a name that was entered but never set.
Variant TvkoCustomOrderBookNecessaryServicesSnapshotRecord::GetValue(const std::string& Name) const {
  const int32_t Index = FValues.IndexOf(Name);
  return Index >= 0 ? FValues.GetValue(Index) : Variant::Null();
}

// Tourists are deliberately no part of the comparison: records that differ in nothing else count
// as the same missing item and can be merged. A record whose name list is empty matches any other,
// as the loop then finds nothing to compare.
bool TvkoCustomOrderBookNecessaryServicesSnapshotRecord::SameValues(
    const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Other) const {
  for (const std::string& Name : SplitNames(GetFieldNames()))
    if (!VarSameValues(GetValue(Name), Other.GetValue(Name))) return false;
  return true;
}

// ---- snapshot ---------------------------------------------------------------------------------------

int32_t TvkoCustomOrderBookNecessaryServicesSnapshot::Add(std::unique_ptr<TRecord> Record, TRecord** Result) {
  // If tourists 7 and 9 lack the same service in the same room and period, the first record is
  // stored with 7; the second matches it, hands over 9 and is freed when Record goes out of scope.
  // The count stays 1 and both calls return the same index.
  const int32_t Index = IndexOf(*Record);
  if (Index >= 0) {
    TRecord& Existing = *FItems[Index];
    for (int32_t Id : Record->Tourists()) Existing.AddTouristId(Id);
    if (Result) *Result = &Existing;
    return Index;
  }
  FItems.push_back(std::move(Record));
  // Record is empty after the move, so the pointer has to come from the list.
  if (Result) *Result = FItems.back().get();
  return GetCount() - 1;
}

// Linear search for the first match, -1 if there is none. The names compared are those of the
// stored record, not of the one passed in.
int32_t TvkoCustomOrderBookNecessaryServicesSnapshot::IndexOf(const TRecord& Record) const {
  for (int32_t I = 0; I < GetCount(); ++I)
    if (FItems[I]->SameValues(Record)) return I;
  return -1;
}

TvkoCustomOrderBookNecessaryServicesSnapshotRecord& TvkoCustomOrderBookNecessaryServicesSnapshot::GetItem(
    int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return *FItems[Index];
}

void TvkoCustomOrderBookNecessaryServicesSnapshot::Delete(int32_t Index) {
  // Called just for its range check, which raises EListError before erase could be given a bad
  // position. Erasing frees the record and moves the later ones down by one index.
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
}

// ---- builders ---------------------------------------------------------------------------------------

TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder::TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder(
    const std::shared_ptr<IInterface>& Book, const std::string& Language, const std::shared_ptr<IInterface>& LookupSource)
    : FDifference(std::make_unique<TgarClientDataSet>()), FBook(Book), FLookups(AsCDSLookup(LookupSource)),
      FLanguage(Language) {
  FDifference->SetName("cdsDifference");
}

TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder::~TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder() =
    default;

// Calls the virtual DefineDifferenceFields, so a derived constructor has to call it; in the base
// constructor that method is still pure. The fields must be defined before the dataset is created
// from them.
void TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder::CreateDifferenceTable() {
  DefineDifferenceFields();
  FDifference->CreateDataSet();
}

std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot>
TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder::GetDifference(bool Rebuild) {
  // Without Rebuild the result comes from whatever the table holds now; before the first build it
  // is empty and the answer is a null pointer.
  if (Rebuild) Build();
  return GetResult();
}

// The cursors of the walk. The loops over rooms, places, services and packets set no filter of
// their own, so they depend on these detail datasets following the current row of the Orders clone
// and its rooms and places.
struct TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::TState {
  std::unique_ptr<TvkoClone> Orders;
  TpulCustomClientDataSet* Rooms = nullptr;
  TpulCustomClientDataSet* RoomServices = nullptr;
  TpulCustomClientDataSet* Places = nullptr;
  TpulCustomClientDataSet* TouristServices = nullptr;
  TpulCustomClientDataSet* Packets = nullptr;
  // Which pass the rows of FNecessary belong to: the room itself or one of its places.
  // BuildNecessaryList sets it and CheckDay reads it to choose the dataset to search.
  bool RoomLevel = true;
};

TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder(
    const std::shared_ptr<IInterface>& Book, const std::string& Language, const std::shared_ptr<IInterface>& LookupSource)
    : TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder(Book, Language, LookupSource), S(std::make_unique<TState>()),
      FNecessary(std::make_unique<TgarClientDataSet>()) {
  // Safe to call here and not earlier, since DefineDifferenceFields now resolves to this class.
  CreateDifferenceTable();
  FAccess = GetOrderBookDataFrameAccess(Book);
  FHotelSet = GetOrderBookHotelSet(Book);
  FHotelSetLoad = FHotelSet->GetHotelSetLoad();
  FNecessary->SetName("cdsNecessary");
  auto& D = FNecessary->FieldDefs();
  for (const char* Name : {"Id", "TypeIsNecessary", "PeriodId", "AbodePacketId", "ServiceId", "RoomPlacingId",
                           BookField::TouristTypeId, BookField::TouristId, BookField::OrderAmount})
    D.Add(Name, ftInteger);
  D.Add("BeginDate", ftDateTime);
  D.Add("EndDate", ftDateTime);
  FNecessary->CreateDataSet();
  // With no active abode order dataset S->Orders stays null, and Build then leaves the difference
  // table empty.
  TpulCustomClientDataSet* AbodeOrders = GetAbodeOrderDataSetOfFrame(FAccess->GetOrderBookDataFrame());
  if (AbodeOrders && AbodeOrders->Active()) {
    S->Orders = std::make_unique<TvkoClone>(*AbodeOrders);
    GetAbodeOrderDetailDataSets(**S->Orders, S->Rooms, S->Places, S->RoomServices, S->TouristServices, S->Packets);
  }
}

TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::~TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder() {
  // The clone goes first; the detail pointers in the state are not used after this.
  S->Orders.reset();
  // An exception leaving a destructor would end the program, so errors from closing the tables are
  // swallowed.
  try {
    FNecessary->Close();
    FDifference->Close();
  } catch (...) {
  }
}

// One row per missing item and tourist. AddDifference writes these fields and GetResult reads them
// by name, so a new field has to be added in all three places and in the record's GetFieldNames to
// take part in the comparison.
void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::DefineDifferenceFields() {
  auto& D = FDifference->FieldDefs();
  for (const char* Name : {"OrderId", "OrderNumber", "AbodePacketId", "ServiceId", "ServiceTypeId", "RoomId"})
    D.Add(Name, ftInteger);
  D.Add("RoomName", ftString, 255);
  D.Add("TouristId", ftInteger);
  D.Add("OrderAmount", ftInteger);
  D.Add("BeginDate", ftDateTime);
  D.Add("EndDate", ftDateTime);
}

void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::Build() {
  // Cleared before the early return, so a rebuild never shows rows of an earlier one.
  FDifference->EmptyDataSet();
  if (!S->Orders || !FHotelSetLoad) return;
  TpulCustomClientDataSet& Orders = **S->Orders;
  ForEachCloneRow(Orders, [&] {
    // Returning from the lambda skips just this order, not the walk.
    if (IsSetTrue(FieldValueOrNull(Orders, BookField::IsAvoided))) return;
    // The set must be loaded before CheckOrder, because CollectServicePeriods is later given no
    // set id or stay dates. An order whose set does not load adds no difference.
    if (FHotelSetLoad->LoadHotelSet(Orders.FieldByName(BookField::HotelSetId)->Value(), Orders.FieldByName(BookField::BeginDate)->Value(),
                                    Orders.FieldByName(BookField::EndDate)->Value()))
      CheckOrder();
  });
}

// Checks each live room twice over: first what the room itself needs, then what the tourist of
// each main place needs. Both passes share FNecessary and RoomLevel, so every list has to be
// checked before the next one is built.
void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::CheckOrder() {
  ForEachCloneRow(*S->Rooms, [&] {
    if (IsSetTrue(FieldValueOrNull(*S->Rooms, BookField::IsAvoided))) return;
    BuildNecessaryList(true);
    CheckNecessaryList();
    ForEachCloneRow(*S->Places, [&] {
      if (!IsSetTrue(FieldValueOrNull(*S->Places, BookField::IsMain))) return;
      BuildNecessaryList(false);
      CheckNecessaryList();
    });
  });
}

// Refills FNecessary for the current room or, with RoomLevel false, for the current place. Packets
// are requested just for a place, and a room's services are requested with a Null tourist type.
void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::BuildNecessaryList(bool RoomLevel) {
  TpulCustomClientDataSet& Orders = **S->Orders;
  S->RoomLevel = RoomLevel;
  FNecessary->EmptyDataSet();
  const Variant RoomPlacingId = S->Rooms->FieldByName(BookField::RoomPlacingId)->Value();
  const Variant TouristTypeId = RoomLevel ? Variant::Null() : FieldValueOrNull(*S->Places, BookField::TouristTypeId);
  const Variant RoomCategoryId = Orders.FieldByName(BookField::RoomCategoryId)->Value();
  if (!RoomLevel)
    FHotelSetLoad->AddNecessaryAbodePackets(Orders.FieldByName(BookField::HotelSetId)->Value(), Orders.FieldByName(BookField::BeginDate)->Value(),
                                            Orders.FieldByName(BookField::EndDate)->Value(), TouristTypeId, RoomCategoryId,
                                            Orders.FieldByName(BookField::OrderAmount)->Value(), RoomPlacingId, *FNecessary);
  // The packets a tourist already has decide which of the tourist's services are still necessary;
  // a room has no packets of its own.
  const Variant Clusters = RoomLevel ? Variant::Null() : BuildAbodePacketClusters(*S->Packets);
  std::vector<IvkcHotelSetLoad::TServicePeriod> Periods;
  FHotelSetLoad->CollectServicePeriods(RoomCategoryId, RoomPlacingId, TouristTypeId, Clusters, Periods);
  for (const auto& P : Periods) {
    // AbodePacketId stays unset on these rows. CheckDay tells the two kinds apart by ServiceId:
    // filled means a service, empty means a packet.
    FNecessary->Append();
    FNecessary->FieldByName(BookField::ServiceId)->SetValue(P.ServiceId);
    FNecessary->FieldByName(BookField::BeginDate)->SetValue(P.BeginDate);
    FNecessary->FieldByName(BookField::EndDate)->SetValue(P.EndDate);
    FNecessary->FieldByName(BookField::OrderAmount)->SetValue(P.OrderAmount);
    FNecessary->FieldByName(BookField::RoomPlacingId)->SetValue(RoomPlacingId);
    FNecessary->FieldByName(BookField::TouristTypeId)->SetValue(TouristTypeId);
    FNecessary->Post();
  }
}

// Walks the days of each necessary item, both ends included, and stops at the first uncovered one,
// so an item yields at most one difference row. For a period of days 10 to 13 with cover on 10 and
// 11, day 12 is reported and 13 is not tested.
void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::CheckNecessaryList() {
  for (FNecessary->First(); !FNecessary->Eof(); FNecessary->Next()) {
    const Variant Begin = FNecessary->FieldByName(BookField::BeginDate)->Value();
    const Variant End = FNecessary->FieldByName(BookField::EndDate)->Value();
    // Without both dates there are no days to walk, so the item is passed over.
    if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) continue;
    for (double D = DateValue(Begin); D <= DateValue(End); D += 1)
      if (CheckDay(D)) break;
  }
}

namespace {

// Some live row of the dataset with the key covers the day; the cursor does not move. A packet
// row without an EndDate field lasts its OrderAmount days.
bool SomeRowCovers(TpulCustomClientDataSet& DataSet, const char* KeyField, const Variant& Key, double Day) {
  // An inactive dataset covers nothing, so the item counts as missing.
  if (!DataSet.Active()) return false;
  const bool HasEnd = DataSet.FindField(BookField::EndDate) != nullptr;
  // The fourth element is the end date or the number of days, depending on HasEnd; the branches
  // below must read it accordingly.
  const std::string Fields = std::string(KeyField) + ";BeginDate;IsAvoided;" + (HasEnd ? "EndDate" : "OrderAmount");
  for (int32_t I = 1; I <= DataSet.RecordCount(); ++I) {
    const Variant Row = DataSet.GetRecordValues(I, Fields);
    if (!VarSameValues(Row.GetElement(0), Key) || IsSetTrue(Row.GetElement(2))) continue;
    const Variant Begin = Row.GetElement(1);
    if (VarIsEmptyValue(Begin)) continue;
    double End;
    if (HasEnd) {
      if (VarIsEmptyValue(Row.GetElement(3))) continue;
      End = DateValue(Row.GetElement(3));
    } else {
      // A packet beginning at 100.6 with amount 3 ends one millisecond before 103 and so covers
      // days 100, 101 and 102. The floor keeps the arrival time from pushing the end into day 103.
      // An empty amount counts as 0 days.
      End = std::floor(DateValue(Begin)) + (VarIsEmptyValue(Row.GetElement(3)) ? 0 : Row.GetElement(3).AsInteger()) -
            OneMillisecond;
    }
    // The row must begin by the last millisecond of the day and must not end before Day. For day
    // 100 a row beginning at 100.6 counts, one ending at 99.9 does not, and one ending at exactly
    // 100 does.
    if (DateValue(Begin) <= Day + 1 - OneMillisecond && End >= Day) return true;
  }
  return false;
}

}  // namespace

// True means the day was uncovered and a difference was recorded, which ends the caller's day
// loop; false means the day is covered and the walk goes on.
bool TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::CheckDay(double Day) {
  const Variant ServiceId = FNecessary->FieldByName(BookField::ServiceId)->Value();
  if (S->RoomLevel) {
    if (SomeRowCovers(*S->RoomServices, BookField::ServiceId, ServiceId, Day)) return false;
    // A room service concerns no single tourist, so TouristId stays Null and the snapshot record
    // gets no tourists from this row.
    AddDifference(Variant::Null(), ServiceId, Variant::Null());
  } else if (VarIsEmptyValue(ServiceId)) {
    const Variant PacketId = FNecessary->FieldByName(BookField::AbodePacketId)->Value();
    if (SomeRowCovers(*S->Packets, BookField::AbodePacketId, PacketId, Day)) return false;
    AddDifference(PacketId, Variant::Null(), S->Places->FieldByName(BookField::TouristId)->Value());
  } else {
    if (SomeRowCovers(*S->TouristServices, BookField::ServiceId, ServiceId, Day)) return false;
    AddDifference(Variant::Null(), ServiceId, S->Places->FieldByName(BookField::TouristId)->Value());
  }
  return true;
}

// Takes order, room and period from the current rows of Orders, Rooms and FNecessary, so it must
// run while those cursors stand on the item being checked. The dates written are those of the
// whole necessary period, not of the day found uncovered.
void TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::AddDifference(const Variant& AbodePacketId,
                                                                               const Variant& ServiceId,
                                                                               const Variant& TouristId) {
  TpulCustomClientDataSet& Orders = **S->Orders;
  // Stays Null for a packet, and for a service when the service lookup is absent or not active.
  Variant ServiceTypeId = Variant::Null();
  if (!VarIsEmptyValue(ServiceId))
    if (TpulCustomClientDataSet* Services = FLookups ? FLookups->GetServiceLookup() : nullptr; Services && Services->Active())
      ServiceTypeId = Services->Lookup(BookField::Id, ServiceId, "ServiceTypeId");
  TgarClientDataSet& D = *FDifference;
  D.Append();
  D.FieldByName(BookField::OrderId)->SetValue(Orders.FieldByName(BookField::Id)->Value());
  D.FieldByName(BookField::OrderNumber)->SetValue(Orders.FieldByName(BookField::OrderNumber)->Value());
  D.FieldByName(BookField::AbodePacketId)->SetValue(AbodePacketId);
  D.FieldByName(BookField::ServiceId)->SetValue(ServiceId);
  D.FieldByName(BookField::ServiceTypeId)->SetValue(ServiceTypeId);
  D.FieldByName("RoomId")->SetValue(S->Rooms->FieldByName(BookField::Id)->Value());
  D.FieldByName(BookField::TouristId)->SetValue(TouristId);
  D.FieldByName(BookField::BeginDate)->SetValue(FNecessary->FieldByName(BookField::BeginDate)->Value());
  D.FieldByName(BookField::EndDate)->SetValue(FNecessary->FieldByName(BookField::EndDate)->Value());
  D.FieldByName(BookField::OrderAmount)->SetValue(FNecessary->FieldByName(BookField::OrderAmount)->Value());
  D.FieldByName("RoomName")->SetValue(
      Variant(FormatDesiredRoomText(S->Rooms->FieldByName(BookField::DesiredRoomNumber)->Value(), Variant(S->Rooms->RecNo()))));
  D.Post();
}

std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot>
TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder::GetResult() {
  // A null pointer, not an empty snapshot, stands for "nothing missing"; callers have to test for
  // it.
  if (!FDifference->Active() || FDifference->IsEmpty()) return nullptr;
  auto Snapshot = std::make_unique<TvkoCustomOrderBookNecessaryServicesSnapshot>();
  TgarClientDataSet& D = *FDifference;
  for (D.First(); !D.Eof(); D.Next()) {
    auto Record = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
    // TouristId is left out of the named values on purpose: with it, rows of different tourists
    // would never be equal and Add could not join them into one record.
    for (const char* Name : {"OrderId", "OrderNumber", "AbodePacketId", "ServiceId", "ServiceTypeId", "RoomId", "RoomName",
                             BookField::OrderAmount, BookField::BeginDate, BookField::EndDate})
      Record->SetValue(Name, D.FieldByName(Name)->Value());
    const Variant TouristId = D.FieldByName(BookField::TouristId)->Value();
    if (!VarIsEmptyValue(TouristId)) Record->AddTouristId(TouristId.AsInteger());
    // Add either keeps the record or passes its tourists to an equal one and frees it, so Record
    // must not be used afterwards.
    Snapshot->Add(std::move(Record));
  }
  return Snapshot;
}

std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> BuildNecessaryServicesDiff(
    const std::shared_ptr<IInterface>& Book, const std::shared_ptr<IInterface>& LookupSource, const std::string& Language) {
  // The builder and its tables end with this call; the snapshot holds its own records and outlives
  // them.
  TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder Builder(Book, Language, LookupSource);
  return Builder.GetDifference(true);
}
