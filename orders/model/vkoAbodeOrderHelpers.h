// Routines over the rooms and places of hotel accommodation orders: seating tourists on the
// places of the chosen placings by the ages each place allows, the days of a stay no packet
// covers, the packet clusters of a place, the author fields of a new record, and short name lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class IvkcHotelSetLoad;
class IvkcAuthorEnvironment;

struct TvkoPacketPeriod {
  Variant BeginDate, EndDate, AbodePacketId;
};
using TvkoPacketPeriodDynArray = std::vector<TvkoPacketPeriod>;

// Appends the periods no live packet covers (each ending the day before the covered day that
// follows it, or on the stay's last day), then the live packets' own periods (only the first with
// FirstOnly). Nothing when Skip is set.
void BuildPacketPeriods(TpulCustomClientDataSet& Packets, const Variant& BeginDate, int32_t Days, bool FirstOnly, bool Skip,
                        TvkoPacketPeriodDynArray& Periods);

// The packet cluster rows of the live packets as a data packet (AbodePacketId, BeginDate, EndDate,
// IsConfirmed, IsJustConfirmed, ClasterState, IsAvoided, IsNecessary, OrderAmount,
// AbodeOrderPacketId, ReadOnly).
Variant BuildAbodePacketClusters(TpulCustomClientDataSet& Packets);

// The seating's own records: a namespace of their own, since the reservation variants have a place
// record of the same name (one program may not hold two classes of one name).
namespace vko_seating {
struct TvkoTouristInfo {
  int32_t Id = 0;
  TDateTime BirthDate = NoDate;
  bool Marked = false;
};
struct TvkoPlaceInfo {
  int32_t Id = 0;
  int32_t TouristTypeId = 0;
  Variant AgeFrom, AgeTo;
  bool IsAdditional = false;
  Variant TouristId = Variant::Null();
  Variant IsNew = Variant(false);
  Variant RoomId, PlaceId;
};
// Unmarked tourists first, the younger first within each group.
void SortTouristInfos(std::vector<TvkoTouristInfo>& List);
// By upper age (empty last), main before additional, existing before added, lower age (empty last).
void SortPlaceInfos(std::vector<TvkoPlaceInfo>& List);
}  // namespace vko_seating


// Seats the tourists on the places of the room placings (one per room, in room order). Places is
// rebuilt (Id, RoomId, PlaceId, TouristTypeid, AgeFrom, AgeTo, TouristId, IsAdditional) and the
// seating written back into it. 0: every place taken (or no check), 1: places stay free, 2: fewer
// tourists than places and no tourist moved.
int32_t PlaceTouristsInRooms(TpulCustomClientDataSet& Places, const std::vector<Variant>& RoomPlacingIds,
                             IvkcHotelSetLoad& HotelSet, TpulCustomClientDataSet& Tourists,
                             TpulCustomClientDataSet& TouristTypes, TpulCustomClientDataSet& RoomPlacings,
                             const Variant& BeginDate, const Variant& EndDate, const Variant& RoomCategoryId,
                             const Variant& OrderNumber, TpulCustomClientDataSet* AbodeOrders, bool CheckFreePlaces);

// The creator fields of a new record (each name may be empty: that field is left alone).
struct TvkoAuthorFieldNames {
  std::string CreatorGuid, Name, Description, EmployeeId, PartnerContactId, ContactName, PositionId, Unused1, Unused2;
};
void InitRecordAuthor(IvkcAuthorEnvironment* Environment, TDataSet& DataSet, const TvkoAuthorFieldNames& Names);

// The short names of the packed ids (32-bit integers) found in the lookup, joined by ","; an
// inactive record's name gets a leading "~".
void FormatShortNameListText(TpulCustomClientDataSet& Lookup, const Variant& Ids, std::string& Text);

// A hotel reservation row's values (the ninth is RoomQuantityByRequest).
struct TvkoReservationItemData {
  std::vector<Variant> Values = std::vector<Variant>(10, Variant::Null());
};
class TvkoHotelReservations {
public:
  void Clear() { FItems.clear(); }
  void Assign(const TvkoHotelReservations& Other) { FItems = Other.FItems; }
  void Add(const TvkoReservationItemData& Item) { FItems.push_back(Item); }
  int32_t GetCount() const { return int32_t(FItems.size()); }
  const TvkoReservationItemData* GetItem(int32_t Index) const {
    return Index < 0 || Index >= GetCount() ? nullptr : &FItems[size_t(Index)];
  }
  bool HasRoomsByRequest() const;

private:
  std::vector<TvkoReservationItemData> FItems;
};
