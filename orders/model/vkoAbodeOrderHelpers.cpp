/*
 * Works out how packets cover a stay, seats tourists on the places of an order's rooms, and fills
 * in small record and text values. The packet functions skip annulled rows and count a packet's
 * last day as begin plus amount minus one. Seating rebuilds the place table from the room
 * placings, drops tourists who are busy in other orders, sorts tourists and places, and gives each
 * tourist the first free place that fits. A second pass then moves tourists from places without a
 * bed to free beds in the same room, before the outcome is written back to the table.
 */
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <algorithm>
#include <cmath>

#include "framework/garAppFramework.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::IsTrue;
// Drops the time of day, so two moments of one date compare as equal. An empty date becomes day 0.
int32_t Day(const Variant& V) { return VarIsEmptyValue(V) ? 0 : int32_t(std::floor(V.AsDateTime().Value)); }

// A packet that is not annulled, in whole days with both ends included.
struct TLive {
  int32_t Begin, End;
  Variant PacketId;
};

// Reads the rows by record number, counted from 1. A closed dataset gives an empty list, which
// makes the whole stay one gap.
std::vector<TLive> LivePackets(TpulCustomClientDataSet& Packets) {
  std::vector<TLive> Live;
  if (!Packets.Active()) return Live;
  for (int32_t I = 1; I <= Packets.RecordCount(); ++I) {
    const Variant Row = Packets.GetRecordValues(I, "IsAvoided;BeginDate;OrderAmount;AbodePacketId");
    if (IsTrue(Row.GetElement(0))) continue;
    const int32_t Begin = Day(Row.GetElement(1));
    // Three days from day 10 end on day 12.
    Live.push_back({Begin, Begin + VarToIntOrZero(Row.GetElement(2)) - 1, Row.GetElement(3)});
  }
  return Live;
}

}  // namespace

// Appends the uncovered gaps of the stay, then the live packets; what Periods already holds is
// kept. Skip leaves it untouched. FirstOnly limits the packets added to the first one, while the
// gaps are still measured against all of them.
void BuildPacketPeriods(TpulCustomClientDataSet& Packets, const Variant& BeginDate, int32_t Days, bool FirstOnly, bool Skip,
                        TvkoPacketPeriodDynArray& Periods) {
  if (Skip) return;
  const std::vector<TLive> Live = LivePackets(Packets);
  auto Covered = [&](int32_t D) {
    return std::any_of(Live.begin(), Live.end(), [&](const TLive& P) { return P.Begin <= D && P.End >= D; });
  };
  const int32_t First = Day(BeginDate), Last = First + Days - 1;
  bool Open = false;
  int32_t GapStart = 0;
  // Walks the stay day by day. For days 10 to 16 with a packet on 12 to 13 the gaps are 10-11 and
  // 14-16.
  for (int32_t D = First; D <= Last; ++D) {
    const bool IsCovered = Covered(D);
    // Opening does not end the turn: a gap that starts on the last day must be closed by the check
    // further down in the same turn.
    if (!Open && !IsCovered) {
      Open = true;
      GapStart = D;
    }
    if (!Open) continue;
    // A gap ends on the day before the covered day that follows it (that day is the packet's), or
    // on the last day of the stay.
    if (IsCovered) {
      Periods.push_back({Variant(TDateTime(GapStart)), Variant(TDateTime(D - 1)), Variant::Null()});
      Open = false;
    } else if (D == Last) {
      Periods.push_back({Variant(TDateTime(GapStart)), Variant(TDateTime(D)), Variant::Null()});
      Open = false;
    }
  }
  // Packets go in with their own dates, not cut to the stay.
  for (const TLive& P : Live) {
    Periods.push_back({Variant(TDateTime(P.Begin)), Variant(TDateTime(P.End)), P.PacketId});
    if (FirstOnly) break;
  }
}

// Returns the live packets as the data of a table built here, one row per packet. The rows go in
// with their ids, so a cluster can be traced back to its order packet.
Variant BuildAbodePacketClusters(TpulCustomClientDataSet& Packets) {
  TpulClientDataSet Clusters;
  auto& D = Clusters.FieldDefs();
  D.Add("AbodePacketId", ftInteger);
  D.Add("BeginDate", ftDateTime);
  D.Add("EndDate", ftDateTime);
  D.Add("IsConfirmed", ftBoolean);
  D.Add("IsJustConfirmed", ftBoolean);
  D.Add("ClasterState", ftSmallint);
  D.Add("IsAvoided", ftBoolean);
  D.Add("IsNecessary", ftBoolean);
  D.Add("OrderAmount", ftInteger);
  D.Add("AbodeOrderPacketId", ftInteger);
  D.Add("ReadOnly", ftBoolean);
  Clusters.CreateDataSet();
  const bool MayDeleteNecessary = HasVkoReferenceBookPrivilege("asoOrderBookDeleteNecessaryPacket", 1);
  if (Packets.Active())
    for (int32_t I = 1; I <= Packets.RecordCount(); ++I) {
      const Variant Row = Packets.GetRecordValues(I, "IsAvoided;AbodePacketId;BeginDate;OrderAmount;IsConfirmed;Id");
      if (IsTrue(Row.GetElement(0))) continue;
      const int32_t Begin = Day(Row.GetElement(2));
      Variant Old;
      // The column may be absent from the packets; they then count as not necessary.
      const Variant Necessary = Packets.FindField(BookField::IsNecessary) ? Packets.GetRecordValues(I, BookField::IsNecessary) : Variant(false);
      // The value before the pending edits, needed to tell a fresh confirmation from an older one.
      Old = Packets.GetRecordOldValues(I, "IsConfirmed");
      Clusters.Append();
      Clusters.FieldByName(BookField::AbodePacketId)->SetValue(Row.GetElement(1));
      Clusters.FieldByName(BookField::BeginDate)->SetValue(Variant(TDateTime(Begin)));
      Clusters.FieldByName(BookField::EndDate)->SetValue(Variant(TDateTime(Begin + VarToIntOrZero(Row.GetElement(3)) - 1)));
      Clusters.FieldByName(BookField::IsConfirmed)->SetValue(Row.GetElement(4));
      // True only if the packet is confirmed now and was not before. A null old value counts as
      // not confirmed.
      Clusters.FieldByName("IsJustConfirmed")->SetValue(Variant(IsTrue(Row.GetElement(4)) && !IsTrue(Old)));
      if (Packets.FindField("ClasterState")) Clusters.FieldByName("ClasterState")->SetValue(Packets.GetRecordValues(I, "ClasterState"));
      Clusters.FieldByName(BookField::IsAvoided)->SetValue(Variant(false));
      Clusters.FieldByName(BookField::IsNecessary)->SetValue(Necessary);
      Clusters.FieldByName(BookField::OrderAmount)->SetValue(Row.GetElement(3));
      Clusters.FieldByName(BookField::AbodeOrderPacketId)->SetValue(Row.GetElement(5));
      // A necessary packet is locked unless the user holds the privilege to delete it.
      Clusters.FieldByName("ReadOnly")->SetValue(Variant(IsTrue(Necessary) && !MayDeleteNecessary));
      Clusters.Post();
    }
  // Without this the appended rows would travel as pending inserts; merged, they are the table's
  // original data.
  Clusters.MergeChangeLog();
  return Clusters.Data();
}

namespace vko_seating {

// Sets the order in which tourists choose: those not yet seated in this order first, and within
// each group the youngest, that is the latest birth date. Equal entries keep their order.
void SortTouristInfos(std::vector<TvkoTouristInfo>& List) {
  std::stable_sort(List.begin(), List.end(), [](const TvkoTouristInfo& A, const TvkoTouristInfo& B) {
    if (A.Marked != B.Marked) return !A.Marked;
    return A.BirthDate.Value > B.BirthDate.Value;
  });
}

// Puts the tightest places first, so that a tourist taking the first fitting place does not use up
// a wider one. By upper age: 2, 12, then no limit. Ties go to main places before additional ones,
// then to real places before added ones, then to the lower starting age.
void SortPlaceInfos(std::vector<TvkoPlaceInfo>& List) {
  // An empty age counts as a huge number, so places without a limit sort last.
  auto Age = [](const Variant& V) { return VarIsEmptyValue(V) ? 1e9 : V.AsDouble(); };
  std::stable_sort(List.begin(), List.end(), [&](const TvkoPlaceInfo& A, const TvkoPlaceInfo& B) {
    if (Age(A.AgeTo) != Age(B.AgeTo)) return Age(A.AgeTo) < Age(B.AgeTo);
    if (A.IsAdditional != B.IsAdditional) return !A.IsAdditional;
    if (IsTrue(A.IsNew) != IsTrue(B.IsNew)) return !IsTrue(A.IsNew);
    return Age(A.AgeFrom) < Age(B.AgeFrom);
  });
}

}  // namespace vko_seating

using namespace vko_seating;

// Returns 0 when every place is taken or CheckFreePlaces is off. Otherwise 2 means fewer tourists
// than places with nobody moved to a bed, and 1 covers the other cases with a free place.
int32_t PlaceTouristsInRooms(TpulCustomClientDataSet& Places, const std::vector<Variant>& RoomPlacingIds,
                             IvkcHotelSetLoad& HotelSet, TpulCustomClientDataSet& Tourists,
                             TpulCustomClientDataSet& TouristTypes, TpulCustomClientDataSet& RoomPlacings,
                             const Variant& BeginDate, const Variant& EndDate, const Variant& RoomCategoryId,
                             const Variant& OrderNumber, TpulCustomClientDataSet* AbodeOrders, bool CheckFreePlaces) {
  const Variant InitialAge = HotelSet.GetInitialAge();
  const int32_t AgeMethod = VarToIntOrZero(HotelSet.GetTouristAgeMethod());
  // The places of the placings.
  Places.Close();
  // The table is rebuilt from nothing, so rows and fields the caller had in it are gone.
  Places.FieldDefs().Clear();
  for (const char* Name : {"Id", "RoomId", "PlaceId", "TouristTypeid", "AgeFrom", "AgeTo", "TouristId"})
    Places.FieldDefs().Add(Name, ftInteger);
  Places.FieldDefs().Add("IsAdditional", ftBoolean);
  Places.CreateDataSet();
  if (!RoomPlacings.Active()) RoomPlacings.Open();
  if (!TouristTypes.Active()) TouristTypes.Open();
  int32_t NextId = 1;
  for (size_t Room = 0; Room < RoomPlacingIds.size(); ++Room) {
    // An unknown placing ends the loop: neither this room nor the ones after it get places from
    // the placings.
    if (!RoomPlacings.Locate(BookField::Id, RoomPlacingIds[Room], 0)) break;
    TpulCustomClientDataSet* Rows = GetNestedDataSet(RoomPlacings, "vkc_RoomTouristPlacing");
    for (int32_t R = 1; R <= Rows->RecordCount(); ++R) {
      const Variant Row = Rows->GetRecordValues(R, "TouristTypeId;IsAdditional;Quantity");
      Variant Ages;
      TouristTypes.LookupValues(BookField::Id, Row.GetElement(0), "AgeFrom;AgeTo", 0, Ages);
      // A quantity of 2 makes two rows with PlaceId 1 and 2. The count starts again for the next
      // row of the placing, so only Id is unique.
      for (int32_t Q = 1; Q <= VarToIntOrZero(Row.GetElement(2)); ++Q) {
        Places.Append();
        Places.FieldByName(BookField::Id)->SetAsInteger(NextId++);
        Places.FieldByName("RoomId")->SetAsInteger(int32_t(Room) + 1);
        Places.FieldByName("PlaceId")->SetAsInteger(Q);
        Places.FieldByName("TouristTypeid")->SetValue(Row.GetElement(0));
        // A tourist type that is not found leaves both ages null, which sorts the place to the
        // end.
        Places.FieldByName("AgeFrom")->SetValue(VarIsArray(Ages) ? Ages.GetElement(0) : Variant::Null());
        Places.FieldByName("AgeTo")->SetValue(VarIsArray(Ages) ? Ages.GetElement(1) : Variant::Null());
        Places.FieldByName(BookField::IsAdditional)->SetValue(Row.GetElement(1));
        Places.Post();
      }
    }
  }
  // The tourists.
  std::vector<TvkoTouristInfo> TouristList;
  for (int32_t I = 1; I <= Tourists.RecordCount(); ++I) {
    const Variant Row = Tourists.GetRecordValues(I, "Id;BirthDate");
    TouristList.push_back({VarToIntOrZero(Row.GetElement(0)), VarToDateOrNoDate(Row.GetElement(1)), false});
  }
  if (AbodeOrders && AbodeOrders->Active()) {
    TvkoClone Orders(*AbodeOrders);
    TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(*Orders);
    TpulCustomClientDataSet* OrderPlaces = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
    // With one order and one room nobody can be seated elsewhere, so the search below is skipped
    // and no tourist is marked.
    bool Several = Orders->RecordCount() > 1;
    if (!Several && Orders->Locate(BookField::OrderNumber, OrderNumber, 0)) Several = Rooms->RecordCount() > 1;
    if (Several) {
      // Collects the tourists of live rooms in live orders. OrderTest reads the current order row,
      // so it has to run inside the loop.
      auto TouristsOf = [&](const std::function<bool()>& OrderTest, std::vector<int32_t>& Ids) {
        ForEachCloneRow(*Orders, [&] {
          if (IsTrue(F(*Orders, BookField::IsAvoided)) || !OrderTest()) return;
          ForEachCloneRow(*Rooms, [&] {
            if (IsTrue(F(*Rooms, BookField::IsAvoided))) return;
            for (int32_t P = 1; P <= OrderPlaces->RecordCount(); ++P)
              Ids.push_back(VarToIntOrZero(OrderPlaces->GetRecordValues(P, BookField::TouristId)));
          });
        });
      };
      std::vector<int32_t> Busy, Own;
      TouristsOf([&] {
        // Both comparisons are strict: an order that ends on 10 May does not clash with a stay
        // that begins on 10 May.
        return Day(F(*Orders, BookField::BeginDate)) < Day(EndDate) && Day(F(*Orders, BookField::EndDate)) > Day(BeginDate) &&
               !VarSameValues(F(*Orders, BookField::OrderNumber), OrderNumber);
      }, Busy);
      TouristsOf([&] { return VarSameValues(F(*Orders, BookField::OrderNumber), OrderNumber); }, Own);
      // Tourists busy in another order at that time are removed for good, while those already in
      // this order are only marked and choose last.
      std::erase_if(TouristList, [&](const TvkoTouristInfo& T) { return std::count(Busy.begin(), Busy.end(), T.Id) > 0; });
      for (auto& T : TouristList) T.Marked = std::count(Own.begin(), Own.end(), T.Id) > 0;
    }
  }
  // Must follow the marking, because Marked is the first sort key.
  SortTouristInfos(TouristList);
  std::vector<TvkoPlaceInfo> PlaceList;
  for (int32_t I = 1; I <= Places.RecordCount(); ++I) {
    const Variant Row = Places.GetRecordValues(I, "Id;TouristTypeid;AgeFrom;AgeTo;IsAdditional;RoomId;PlaceId");
    TvkoPlaceInfo P;
    P.Id = VarToIntOrZero(Row.GetElement(0));
    P.TouristTypeId = VarToIntOrZero(Row.GetElement(1));
    P.AgeFrom = Row.GetElement(2);
    P.AgeTo = Row.GetElement(3);
    P.IsAdditional = IsTrue(Row.GetElement(4));
    P.RoomId = Row.GetElement(5);
    P.PlaceId = Row.GetElement(6);
    PlaceList.push_back(P);
  }
  for (size_t Room = 0; Room < RoomPlacingIds.size(); ++Room) {
    // Places without a bed come from the hotel set and exist only in the list for now. They have
    // no row in the table until a tourist takes one.
    const int32_t NoBed = HotelSet.GetRoomPlacingData(RoomCategoryId, RoomPlacingIds[Room]);
    for (int32_t I = 0; I < NoBed; ++I) {
      TvkoPlaceInfo P;
      P.TouristTypeId = 2;
      P.AgeFrom = InitialAge;
      P.AgeTo = HotelSet.GetNoSeatAge();
      P.IsNew = Variant(true);
      P.RoomId = Variant(int32_t(Room) + 1);
      P.PlaceId = Variant(0);
      PlaceList.push_back(P);
    }
  }
  SortPlaceInfos(PlaceList);
  auto BirthOf = [&](const Variant& Tourist) {
    for (const auto& T : TouristList)
      if (T.Id == VarToIntOrZero(Tourist)) return Variant(T.BirthDate);
    return Variant::Null();
  };
  // For places other than type 2: the tourist type must suit the age, and the age must reach the
  // set's initial age. An age of -1 is let through without that second test.
  auto FitsOther = [&](const TvkoPlaceInfo& P, const Variant& Birth) {
    if (!IsTouristTypeValidForAge(Birth, Variant(P.TouristTypeId), BeginDate, EndDate, AgeMethod, TouristTypes)) return false;
    const int32_t Age = CalcTouristAge(BeginDate, EndDate, AgeMethod, Birth);
    return Age == -1 || Age >= VarToIntOrZero(InitialAge);
  };
  // Type 2 is judged by the age range of the place itself, not by the tourist type.
  auto Fits = [&](const TvkoPlaceInfo& P, const Variant& Birth) {
    if (P.TouristTypeId == 2) return IsTouristAgeInRange(Birth, P.AgeFrom, P.AgeTo, BeginDate, EndDate, AgeMethod);
    return FitsOther(P, Birth);
  };
  // Each tourist takes the first free place that fits and keeps it during this pass. With places
  // up to 12 and without limit, a child of 8 takes the first and an adult of 40 the second. A
  // tourist whom nothing fits stays unseated.
  for (const auto& T : TouristList) {
    // A missing birth date is passed on as Null, so the age checks do not take the marker value
    // for a real date.
    const Variant Birth = VarToDateOrNoDate(Variant(T.BirthDate)) == NoDate ? Variant::Null() : Variant(T.BirthDate);
    for (auto& P : PlaceList)
      if (P.TouristId.IsNull() && Fits(P, Birth)) {
        P.TouristId = Variant(T.Id);
        break;
      }
  }
  bool Moved = false;
  // Gives beds left free to tourists seated without one in the same room.
  for (auto& Free : PlaceList) {
    if (!Free.TouristId.IsNull()) continue;
    for (auto& Occupied : PlaceList)
      if (Occupied.TouristTypeId == 2 && !Occupied.TouristId.IsNull() && VarSameValues(Occupied.RoomId, Free.RoomId)) {
        Variant Birth = BirthOf(Occupied.TouristId);
        if (VarToDateOrNoDate(Birth) == NoDate) Birth = Variant::Null();
        // A free place of type 2 is no gain and is passed over. That also keeps a place just
        // vacated here from drawing in another tourist.
        if (Free.TouristTypeId != 2 && FitsOther(Free, Birth)) {
          Free.TouristId = Occupied.TouristId;
          Occupied.TouristId = Variant::Null();
          Moved = true;
        }
        // Only the first occupied type 2 place of the room is tried for each free place, whether
        // or not its tourist fits.
        break;
      }
  }
  // Unused places without a bed go before the count below; left in, they would pass for free
  // places.
  std::erase_if(PlaceList, [](const TvkoPlaceInfo& P) { return IsTrue(P.IsNew) && P.TouristId.IsNull(); });
  int32_t Result = 0;
  const bool AllTaken = std::all_of(PlaceList.begin(), PlaceList.end(), [](const TvkoPlaceInfo& P) { return !P.TouristId.IsNull(); });
  // Two tourists for three places with nobody moved gives 2. Three tourists for three places, one
  // of which suits none of them, gives 1.
  if (CheckFreePlaces && !AllTaken) Result = (TouristList.size() < PlaceList.size() && !Moved) ? 2 : 1;
  for (const auto& P : PlaceList) {
    // Added places become new rows without an Id. The others are found by the Id given above, and
    // a free one gets a null tourist.
    if (IsTrue(P.IsNew)) {
      Places.Append();
      Places.FieldByName("RoomId")->SetValue(P.RoomId);
      Places.FieldByName("TouristTypeid")->SetAsInteger(2);
      Places.FieldByName(BookField::IsAdditional)->SetValue(Variant::Null());
      Places.FieldByName("PlaceId")->SetValue(P.PlaceId);
      Places.FieldByName(BookField::TouristId)->SetValue(P.TouristId);
      Places.Post();
    } else if (Places.Locate(BookField::Id, Variant(P.Id), 0)) {
      Places.Edit();
      Places.FieldByName(BookField::TouristId)->SetValue(P.TouristId);
      Places.Post();
    }
  }
  return Result;
}

// Writes who created the record. The names tell which field takes which value, so datasets with
// different columns can share this.
void InitRecordAuthor(IvkcAuthorEnvironment* Environment, TDataSet& DataSet, const TvkoAuthorFieldNames& Names) {
  // Checked before anything is written, so a failed call leaves the record as it was.
  if (!Environment) throw Exception("Внутренняя ошибка! В процедуру инициализации автора не передан IvkoEnvironment");
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  auto Put = [&](const std::string& Name, const Variant& Value) {
    // An empty name means the dataset has no such field and the value is skipped.
    if (!Name.empty()) DataSet.FieldByName(Name)->SetValue(Value);
  };
  // The user of the running framework comes first and the environment's GUID is the fallback. Name
  // and description have no fallback and become Null, while the employee and contact values come
  // from the environment in either case.
  Put(Names.CreatorGuid, Variant(GUIDToBracedString(Framework ? Framework->UserGUID : Environment->GetUserGUID())));
  Put(Names.Name, Framework ? Framework->UserName : Variant::Null());
  Put(Names.Description, Framework ? Framework->UserData : Variant::Null());
  Put(Names.EmployeeId, Environment->GetEmployeeId());
  Put(Names.PartnerContactId, Environment->GetPartnerContactId());
  Put(Names.ContactName, Environment->GetContactName());
  Put(Names.PositionId, Environment->GetContactPositionId());
}

// Joins the short names in the order of the ids, separated by commas and with "~" before inactive
// entries, as in "A,~B".
void FormatShortNameListText(TpulCustomClientDataSet& Lookup, const Variant& Ids, std::string& Text) {
  // Cleared first, so an empty id list gives an empty text and not the caller's old one. The
  // lookup is not opened in that case.
  Text.clear();
  const TIntegerArray List = UnpackIds(Ids);
  if (List.empty()) return;
  if (!Lookup.Active()) Lookup.Open();
  for (int32_t Id : List) {
    Variant Row;
    // An id without a row is skipped and leaves no gap in the list.
    if (!Lookup.LookupValues(BookField::Id, Variant(Id), "ShortName;Inactive", 0, Row)) continue;
    Text = JoinNonEmpty(Text, (IsTrue(Row.GetElement(1)) ? "~" : "") + VarToStr(Row.GetElement(0)), ",");
  }
}

// True as soon as one item has a positive value at index 8. Null counts as 0 and an empty list
// gives false. Values must hold at least nine entries.
bool TvkoHotelReservations::HasRoomsByRequest() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const TvkoReservationItemData& I) { return VarToIntOrZero(I.Values[8]) > 0; });
}
