// Hotel service sets ("vkcHotelSetRemoteData"): one set with everything its evaluator reads, as
// nested datasets of the set's record (vkc_HotelSet_LoadEx).
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"
#include "appserver/DomainTourism.h"
#include "protocol/protHotelSet.h"

namespace {

// The dated fields of an exclusion of a kind, with its list row's id under the name the evaluator
// links it by.
std::string AvailSql(const char* Kind, const char* ListIdName, const char* Extra) {
  // For kind R and the name HSRoomPlacingListId this selects ListId AS HSRoomPlacingListId and
  // keeps the rows with Kind = 'R' whose ListId is the master's Id. Extra goes in straight after
  // Mask, so it must be empty or start with a comma.
  return std::string("SELECT Id, ListId AS ") + ListIdName +
         ", Name, Voided, OrderFixedDate, IsNeedConfirm, BeginDate, EndDate, EventId, SeasonId, Type, Mask" + Extra +
         " FROM vkc_hsavail WHERE Kind = '" + Kind + "' AND ListId = :MasterId ORDER BY Id";
}

// The limits of one owner kind (the kinds are constants of this file, never a caller's text).
TAppServerNestedQuery Limits(const char* Field, const char* OwnerKind, const char* LimitKind, const char* Columns) {
  // One table holds the limits of all owners, so OwnerId alone doesn't identify a row's owner. A
  // list row and an exclusion could have the same number, and only OwnerKind with LimitKind keeps
  // their limits apart.
  return {Field, std::string("SELECT Id, ") + Columns + " FROM vkc_hslimit WHERE OwnerKind = '" + OwnerKind +
                     "' AND LimitKind = '" + LimitKind + "' AND OwnerId = :MasterId ORDER BY Id",
          {}};
}

// The limits nested under one kind of owner: tourist types and room placings in every case, abode
// packets only on request. Each call builds a fresh vector, which callers take as the start of a
// child list and may extend.
std::vector<TAppServerNestedQuery> LimitsOf(const char* OwnerKind, bool Packets) {
  std::vector<TAppServerNestedQuery> L = {
      Limits("vkc_TouristTypeLimits", OwnerKind, "T", "TouristTypeId"),
      Limits("vkc_RoomPlacingLimits", OwnerKind, "R", "HotelRoomCategoryId, RoomPlacingId")};
  if (Packets) L.push_back(Limits("vkc_AbodePacketLimits", OwnerKind, "A", "AbodePacketId"));
  return L;
}

// Builds the whole query tree for one set, chosen by :ID. Each nested query binds :MasterId to the
// Id of the row above it, so every level that has children must select its Id.
TAppServerProvider HotelSetProvider(const char* Name) {
  TAppServerTreeQuery Q;
  // The left join keeps a set that has no rules row; its rule fields then come as null. The
  // options below do the same, but turn their missing "necessary" flags into 0.
  Q.Sql =
      "SELECT s.Id, s.HotelId, s.ShortName, s.CalendarId, r.NoSeatAge, r.InitialAge, r.TouristAgeMethod, "
      "r.SpecConditions_multilanguage FROM vkc_hotelset s LEFT JOIN vkc_hotelsetrules r ON r.HotelSetId = s.Id "
      "WHERE s.Id = :ID";
  Q.KeyFields = {"Id"};
  // The order of these entries matters: the code below reaches the packet list as element 2 and
  // the service list as element 3. A dataset inserted before them would move the children to the
  // wrong parent.
  Q.Nested = {
      {"vkc_HotelSetOption",
       "SELECT o.Id, o.HotelSetId, r.Name, o.CheckInTime, o.CheckOutTime, COALESCE(r.IsPacketNecessary, 0) AS "
       "IsPacketNecessary, COALESCE(r.IsFoodNecessary, 0) AS IsFoodNecessary, COALESCE(r.IsTreatmentNecessary, 0) AS "
       "IsTreatmentNecessary, o.DateGridId, o.BeginDate, o.EndDate, r.EventId, r.SeasonId, r.Type, r.Mask "
       "FROM vkc_hotelsetoption o LEFT JOIN vkc_hotelsetoptionrules r ON r.HotelSetOptionId = o.Id "
       "WHERE o.HotelSetId = :MasterId ORDER BY o.Id",
       {{"vkc_HSServiceSequence",
         "SELECT Id, HotelSetOptionId, NumberPosition, ServiceId, FirstLast FROM vkc_hsservicesequence "
         "WHERE HotelSetOptionId = :MasterId ORDER BY NumberPosition",
         {}}}},
      {"vkc_HSRoomPlacingList",
       "SELECT Id, HotelSetId, DefaultAvailable, IsNeedConfirm, HotelRoomCategoryId, RoomPlacingId, PricePerRoom, "
       "MaxNoSeatQuantity FROM vkc_hsroomplacinglist WHERE HotelSetId = :MasterId ORDER BY Id",
       {{"vkc_HSRoomPlacingAvail", AvailSql("R", "HSRoomPlacingListId", ""), {}}}},
      {"vkc_HSAbodePacketList",
       "SELECT Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, OrderStep, MinOrderPeriod, "
       "MaxOrderPeriod, AbodePacketId FROM vkc_hsabodepacketlist WHERE HotelSetId = :MasterId ORDER BY Id",
       {}},
      {"vkc_HSServiceList",
       "SELECT Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, OrderStep, MinOrderPeriod, "
       "MaxOrderPeriod, MinOrderAmount, OrderInterval, ServiceId, IsReserved, IsPriorOrdered, MaxGroup, TaxSchemeId, "
       "IncludeToVoucher FROM vkc_hsservicelist WHERE HotelSetId = :MasterId ORDER BY Id",
       {}},
  };
  auto& Packets = Q.Nested[2].Children;
  // This assignment replaces the whole child list, so it has to come before the datasets appended
  // next.
  Packets = LimitsOf("P", false);
  Packets.push_back({"vkc_HSAbodePacketServiceList",
                     "SELECT l.Id, l.ServiceId, l.OrderAmount, s.ServiceTypeId, s.ServiceMethod "
                     "FROM vkc_hsabodepacketservicelist l LEFT JOIN vkc_service s ON s.Id = l.ServiceId "
                     "WHERE l.HSAbodePacketListId = :MasterId ORDER BY l.Id",
                     {}});
  // Exclusions have limits of their own under the owner kind PA, apart from the P limits of the
  // list row. Here :MasterId is the exclusion's Id, one level deeper.
  Packets.push_back({"vkc_HSAbodePacketAvail",
                     AvailSql("P", "HSAbodePacketListId", ", IsNecessary, OrderStep, MinOrderPeriod, MaxOrderPeriod"),
                     LimitsOf("PA", false)});
  auto& Services = Q.Nested[3].Children;
  // Services follow the packets' pattern with the kinds S and SA, but may also be limited by abode
  // packet, hence true on both levels.
  Services = LimitsOf("S", true);
  Services.push_back({"vkc_HSServiceAvail",
                      AvailSql("S", "HSServiceListId",
                               ", IsNecessary, OrderStep, MinOrderPeriod, MaxOrderPeriod, MinOrderAmount, OrderInterval, "
                               "IsReserved, IsPriorOrdered, MaxGroup"),
                      LimitsOf("SA", true)});
  return TreeProvider(Name, protHotelSet::vkc_HotelSet_LoadEx.Table, std::move(Q));
}

}  // namespace

TAppServerDomain HotelSetDomain() {
  TAppServerDomain d;
  d.Name = protHotelSet::Module;
  d.Schema = SqlHotelset;
  d.DemoData = SqlHotelsetDemo;
  // Both names answer with the same tree and the same table name, so a change in HotelSetProvider
  // reaches both calls.
  d.Providers = {HotelSetProvider(protHotelSet::vkc_HotelSet_LoadEx.Name),
                 HotelSetProvider(protHotelSet::vkc_HotelSet_LoadAll.Name)};
  return d;
}
