// The hotel service sets' module ("vkcHotelSetRemoteData"): one set with everything its evaluator
// reads (options with their service order, room placings, abode packets and services, each with
// its dated exclusions and limits), as nested datasets of the set's record.
#pragma once

#include "protocol/protDescriptors.h"

namespace protHotelSet {

// Both providers at the end pass this one constant as their module, so the text has to change in a
// single place for them to stay together. The tables between are built bottom-up: a field of type
// F::DataSet takes the address of another TprotDataSet, which must already be declared, so the
// innermost tables come first and the set's own fields last.
inline constexpr char Module[] = "vkcHotelSetRemoteData";

using F = TprotFieldType;

namespace Field {
// Id and ID differ only in case, and both are needed. Id names the key column of each dataset
// below, while ID names the single parameter in SetParams. Swapping them still compiles, so the
// compiler won't catch a mix-up.
inline constexpr char Id[] = "Id";
inline constexpr char ID[] = "ID";
inline constexpr char HotelId[] = "HotelId";
// Options, room placings, packets and services each carry this column beside their own Id. It
// repeats the link to the set that the nesting already expresses.
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char NoSeatAge[] = "NoSeatAge";
inline constexpr char InitialAge[] = "InitialAge";
inline constexpr char TouristAgeMethod[] = "TouristAgeMethod";
inline constexpr char SpecConditions_multilanguage[] = "SpecConditions_multilanguage";
inline constexpr char Name[] = "Name";
inline constexpr char CheckInTime[] = "CheckInTime";
inline constexpr char CheckOutTime[] = "CheckOutTime";
inline constexpr char IsPacketNecessary[] = "IsPacketNecessary";
inline constexpr char IsFoodNecessary[] = "IsFoodNecessary";
inline constexpr char IsTreatmentNecessary[] = "IsTreatmentNecessary";
inline constexpr char DateGridId[] = "DateGridId";
// BeginDate, EndDate, EventId, SeasonId, Type and Mask travel as a group: the options and the
// three Avail tables list all six in this order. A change to how a period is described therefore
// touches four field tables.
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char EventId[] = "EventId";
inline constexpr char SeasonId[] = "SeasonId";
inline constexpr char Type[] = "Type";
inline constexpr char Mask[] = "Mask";
inline constexpr char HotelSetOptionId[] = "HotelSetOptionId";
inline constexpr char NumberPosition[] = "NumberPosition";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char FirstLast[] = "FirstLast";
inline constexpr char DefaultAvailable[] = "DefaultAvailable";
inline constexpr char IsNeedConfirm[] = "IsNeedConfirm";
inline constexpr char HotelRoomCategoryId[] = "HotelRoomCategoryId";
inline constexpr char RoomPlacingId[] = "RoomPlacingId";
inline constexpr char PricePerRoom[] = "PricePerRoom";
inline constexpr char MaxNoSeatQuantity[] = "MaxNoSeatQuantity";
// Voided and OrderFixedDate occur only in the dated Avail rows. Their parent rows carry
// DefaultAvailable instead, which the Avail rows lack.
inline constexpr char Voided[] = "Voided";
inline constexpr char OrderFixedDate[] = "OrderFixedDate";
inline constexpr char IsNecessary[] = "IsNecessary";
inline constexpr char OrderStep[] = "OrderStep";
inline constexpr char MinOrderPeriod[] = "MinOrderPeriod";
inline constexpr char MaxOrderPeriod[] = "MaxOrderPeriod";
inline constexpr char MinOrderAmount[] = "MinOrderAmount";
inline constexpr char OrderInterval[] = "OrderInterval";
inline constexpr char AbodePacketId[] = "AbodePacketId";
inline constexpr char OrderAmount[] = "OrderAmount";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
inline constexpr char ServiceMethod[] = "ServiceMethod";
inline constexpr char IsReserved[] = "IsReserved";
inline constexpr char IsPriorOrdered[] = "IsPriorOrdered";
inline constexpr char MaxGroup[] = "MaxGroup";
inline constexpr char TaxSchemeId[] = "TaxSchemeId";
inline constexpr char IncludeToVoucher[] = "IncludeToVoucher";
inline constexpr char TouristTypeId[] = "TouristTypeId";
// The three ListId names link an Avail row to the parent row it is nested under, one name for each
// of room placings, packets and services.
inline constexpr char HSRoomPlacingListId[] = "HSRoomPlacingListId";
inline constexpr char HSAbodePacketListId[] = "HSAbodePacketListId";
inline constexpr char HSServiceListId[] = "HSServiceListId";
// From here on the names stand for columns that hold a whole nested dataset rather than a value.
// Each is used with F::DataSet and a pointer to the table describing its rows.
inline constexpr char vkc_HotelSetOption[] = "vkc_HotelSetOption";
inline constexpr char vkc_HSServiceSequence[] = "vkc_HSServiceSequence";
inline constexpr char vkc_HSRoomPlacingList[] = "vkc_HSRoomPlacingList";
inline constexpr char vkc_HSRoomPlacingAvail[] = "vkc_HSRoomPlacingAvail";
inline constexpr char vkc_HSAbodePacketList[] = "vkc_HSAbodePacketList";
inline constexpr char vkc_HSAbodePacketAvail[] = "vkc_HSAbodePacketAvail";
inline constexpr char vkc_HSAbodePacketServiceList[] = "vkc_HSAbodePacketServiceList";
inline constexpr char vkc_HSServiceList[] = "vkc_HSServiceList";
inline constexpr char vkc_HSServiceAvail[] = "vkc_HSServiceAvail";
inline constexpr char vkc_TouristTypeLimits[] = "vkc_TouristTypeLimits";
inline constexpr char vkc_RoomPlacingLimits[] = "vkc_RoomPlacingLimits";
inline constexpr char vkc_AbodePacketLimits[] = "vkc_AbodePacketLimits";
}  // namespace Field

// Limits.
inline constexpr TprotField TouristTypeLimitFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::TouristTypeId, F::Integer}};
// One description serves four parents: packets, services and the Avail rows of both. A column
// added here appears in all four places. The rows have no parent id column, so only the nesting
// tells which packet, service or dated row a limit belongs to.
inline constexpr TprotDataSet TouristTypeLimits{TouristTypeLimitFields};
// A limit row names a room category and a placing together, the same pair of columns that
// identifies a placing in RoomPlacingFields, so the two can be compared column by column.
inline constexpr TprotField RoomPlacingLimitFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelRoomCategoryId, F::Integer}, {Field::RoomPlacingId, F::Integer}};
// Shared by the same four parents as the tourist type limits, and likewise without a column
// pointing back to the parent.
inline constexpr TprotDataSet RoomPlacingLimits{RoomPlacingLimitFields};
inline constexpr TprotField AbodePacketLimitFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::AbodePacketId, F::Integer}};
// Nested only in services and their Avail rows. Packets have no such limit on other packets.
inline constexpr TprotDataSet AbodePacketLimits{AbodePacketLimitFields};

// Options and their service order.
inline constexpr TprotField SequenceFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelSetOptionId, F::Integer}, {Field::NumberPosition, F::Integer},
    {Field::ServiceId, F::Integer},    {Field::FirstLast, F::Integer}};
// Unlike the limit rows, these carry their parent's key in HotelSetOptionId, so a row can be
// matched to its option even outside the nesting.
inline constexpr TprotDataSet Sequence{SequenceFields};
// An option holds its period directly in its own row, with DateGridId beside it, rather than in a
// nested Avail table. Its only nested dataset is the service sequence.
inline constexpr TprotField OptionFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::HotelSetId, F::Integer},        {Field::Name, F::String, 100},
    {Field::CheckInTime, F::DateTime},   {Field::CheckOutTime, F::DateTime},     {Field::IsPacketNecessary, F::Boolean},
    {Field::IsFoodNecessary, F::Boolean}, {Field::IsTreatmentNecessary, F::Boolean}, {Field::DateGridId, F::Integer},
    {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},          {Field::EventId, F::Integer},
    {Field::SeasonId, F::Integer},       {Field::Type, F::Integer},              {Field::Mask, F::Integer},
    {Field::vkc_HSServiceSequence, F::DataSet, 0, 0, &Sequence}};
inline constexpr TprotDataSet Options{OptionFields};

// Room placings.
inline constexpr TprotField RoomPlacingAvailFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HSRoomPlacingListId, F::Integer}, {Field::Name, F::String, 100},
    {Field::Voided, F::Boolean},       {Field::OrderFixedDate, F::Boolean},      {Field::IsNeedConfirm, F::Boolean},
    {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},            {Field::EventId, F::Integer},
    {Field::SeasonId, F::Integer},     {Field::Type, F::Integer},                {Field::Mask, F::Integer}};
// The shortest of the three Avail tables and a leaf: it has no nested limits and no order step or
// period columns. Its twelve columns open the packet and service Avail tables too, with only the
// ListId link differing.
inline constexpr TprotDataSet RoomPlacingAvail{RoomPlacingAvailFields};
// PricePerRoom and MaxNoSeatQuantity exist only at this level, so a dated row has no column with
// which to vary them. IsNeedConfirm stands both here and in the Avail rows.
inline constexpr TprotField RoomPlacingFields[] = {
    {Field::Id, F::Integer, 0, ffKey},       {Field::HotelSetId, F::Integer},       {Field::DefaultAvailable, F::Boolean},
    {Field::IsNeedConfirm, F::Boolean},      {Field::HotelRoomCategoryId, F::Integer}, {Field::RoomPlacingId, F::Integer},
    {Field::PricePerRoom, F::Boolean},       {Field::MaxNoSeatQuantity, F::Integer},
    {Field::vkc_HSRoomPlacingAvail, F::DataSet, 0, 0, &RoomPlacingAvail}};
inline constexpr TprotDataSet RoomPlacings{RoomPlacingFields};

// Abode packets.
inline constexpr TprotField PacketAvailFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HSAbodePacketListId, F::Integer}, {Field::Name, F::String, 100},
    {Field::Voided, F::Boolean},       {Field::OrderFixedDate, F::Boolean},      {Field::IsNeedConfirm, F::Boolean},
    {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},            {Field::EventId, F::Integer},
    {Field::SeasonId, F::Integer},     {Field::Type, F::Integer},                {Field::Mask, F::Integer},
    {Field::IsNecessary, F::Boolean},  {Field::OrderStep, F::Integer},           {Field::MinOrderPeriod, F::Integer},
    {Field::MaxOrderPeriod, F::Integer},
    {Field::vkc_TouristTypeLimits, F::DataSet, 0, 0, &TouristTypeLimits},
    {Field::vkc_RoomPlacingLimits, F::DataSet, 0, 0, &RoomPlacingLimits}};
// IsNeedConfirm, IsNecessary, OrderStep and the two order periods repeat columns of the packet
// row, and both limit datasets repeat as well, so a dated row can carry its own values. When
// adding such a column to packets, check whether it belongs here too.
inline constexpr TprotDataSet PacketAvail{PacketAvailFields};
// These rows have no column for the packet they belong to; flattening the nested data would lose
// that link.
inline constexpr TprotField PacketServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::ServiceId, F::Integer}, {Field::OrderAmount, F::Integer},
    {Field::ServiceTypeId, F::Integer}, {Field::ServiceMethod, F::Integer}};
inline constexpr TprotDataSet PacketServices{PacketServiceFields};
// Packets nest deepest together with services. A dated tourist type limit, for example, is reached
// from the set's record through vkc_HSAbodePacketList, then vkc_HSAbodePacketAvail, then
// vkc_TouristTypeLimits, while the packet's undated limit sits one level higher.
inline constexpr TprotField PacketFields[] = {
    {Field::Id, F::Integer, 0, ffKey},    {Field::HotelSetId, F::Integer},     {Field::DefaultAvailable, F::Boolean},
    {Field::IsNeedConfirm, F::Boolean},   {Field::IsNecessary, F::Boolean},    {Field::OrderStep, F::Integer},
    {Field::MinOrderPeriod, F::Integer},  {Field::MaxOrderPeriod, F::Integer}, {Field::AbodePacketId, F::Integer},
    {Field::vkc_TouristTypeLimits, F::DataSet, 0, 0, &TouristTypeLimits},
    {Field::vkc_RoomPlacingLimits, F::DataSet, 0, 0, &RoomPlacingLimits},
    {Field::vkc_HSAbodePacketServiceList, F::DataSet, 0, 0, &PacketServices},
    {Field::vkc_HSAbodePacketAvail, F::DataSet, 0, 0, &PacketAvail}};
inline constexpr TprotDataSet Packets{PacketFields};

// Services.
inline constexpr TprotField ServiceAvailFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::HSServiceListId, F::Integer}, {Field::Name, F::String, 100},
    {Field::Voided, F::Boolean},        {Field::OrderFixedDate, F::Boolean},  {Field::IsNeedConfirm, F::Boolean},
    {Field::BeginDate, F::DateTime},    {Field::EndDate, F::DateTime},        {Field::EventId, F::Integer},
    {Field::SeasonId, F::Integer},      {Field::Type, F::Integer},            {Field::Mask, F::Integer},
    {Field::IsNecessary, F::Boolean},   {Field::OrderStep, F::Integer},       {Field::MinOrderPeriod, F::Integer},
    {Field::MaxOrderPeriod, F::Integer}, {Field::MinOrderAmount, F::Integer}, {Field::OrderInterval, F::Integer},
    {Field::IsReserved, F::Boolean},    {Field::IsPriorOrdered, F::Boolean},  {Field::MaxGroup, F::Integer},
    {Field::vkc_TouristTypeLimits, F::DataSet, 0, 0, &TouristTypeLimits},
    {Field::vkc_RoomPlacingLimits, F::DataSet, 0, 0, &RoomPlacingLimits},
    {Field::vkc_AbodePacketLimits, F::DataSet, 0, 0, &AbodePacketLimits}};
// Adds to the packet Avail columns the amount, interval, reservation and group columns, and a
// third limit dataset for packets. All of these are also present on the service row itself.
inline constexpr TprotDataSet ServiceAvail{ServiceAvailFields};
// ServiceId, TaxSchemeId and IncludeToVoucher are stated once per service and have no counterpart
// in ServiceAvail, so they can't differ by period. The remaining order columns and the three limit
// datasets occur at both levels.
inline constexpr TprotField ServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},    {Field::HotelSetId, F::Integer},      {Field::DefaultAvailable, F::Boolean},
    {Field::IsNeedConfirm, F::Boolean},   {Field::IsNecessary, F::Boolean},     {Field::OrderStep, F::Integer},
    {Field::MinOrderPeriod, F::Integer},  {Field::MaxOrderPeriod, F::Integer},  {Field::MinOrderAmount, F::Integer},
    {Field::OrderInterval, F::Integer},   {Field::ServiceId, F::Integer},       {Field::IsReserved, F::Boolean},
    {Field::IsPriorOrdered, F::Boolean},  {Field::MaxGroup, F::Integer},        {Field::TaxSchemeId, F::Integer},
    {Field::IncludeToVoucher, F::Boolean},
    {Field::vkc_TouristTypeLimits, F::DataSet, 0, 0, &TouristTypeLimits},
    {Field::vkc_RoomPlacingLimits, F::DataSet, 0, 0, &RoomPlacingLimits},
    {Field::vkc_AbodePacketLimits, F::DataSet, 0, 0, &AbodePacketLimits},
    {Field::vkc_HSServiceAvail, F::DataSet, 0, 0, &ServiceAvail}};
inline constexpr TprotDataSet Services{ServiceFields};

// The set (ID) with its nested datasets; read by every session.
inline constexpr TprotParam SetParams[] = {{Field::ID, F::Integer}};
// The root of the tree: eight plain columns and four nested datasets, through which every other
// table in this header is reached. A dataset not linked from here, directly or through a child,
// would not be part of what the providers describe.
inline constexpr TprotField SetFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::ShortName, F::String, 40},
    {Field::CalendarId, F::Integer},
    {Field::NoSeatAge, F::Integer},
    {Field::InitialAge, F::Integer},
    {Field::TouristAgeMethod, F::Integer},
    {Field::SpecConditions_multilanguage, F::MLText, 255},
    {Field::vkc_HotelSetOption, F::DataSet, 0, 0, &Options},
    {Field::vkc_HSRoomPlacingList, F::DataSet, 0, 0, &RoomPlacings},
    {Field::vkc_HSAbodePacketList, F::DataSet, 0, 0, &Packets},
    {Field::vkc_HSServiceList, F::DataSet, 0, 0, &Services}};
// Only SetFields is listed as a dataset, because the nested ones hang off it by pointer. The
// provider is flagged read-only, and its one parameter is the integer ID.
inline constexpr TprotProvider vkc_HotelSet_LoadEx{"vkc_HotelSet_LoadEx", Module, "vkc_hotelset", SetParams,
                                                  {SetFields}, pfReadOnly};
// The same set as read by the order boxes (a transfer's hotel hours from the set's options).
inline constexpr TprotProvider vkc_HotelSet_LoadAll{"vkc_HotelSet_LoadAll", Module, "vkc_hotelset", SetParams,
                                                   {SetFields}, pfReadOnly};

}  // namespace protHotelSet
