/*
 * Describes, as compile-time tables, the server queries about seats, trips, transfers and
 * reservations, and collects them with the transport calls into two lists. A provider joins a
 * parameter table for the request, a data set for the rows of the answer, and its flags and right.
 * Nested answers are built from the inside out: a field table becomes a data set, and the address
 * of that set goes into a field of the parent table, so the inner set has to be declared first.
 * The tables live as long as the program, so these addresses stay valid.
 */
#include "protocol/protTransport.h"

namespace protTransport {
namespace {

using F = TprotFieldType;

// Outbound, return and round-trip prices share this one table, so a reader has to look at IsBack
// and IsRoundTrip before using a row's price. The GUID columns hold 38 characters, the length of a
// GUID in braces: 32 digits, 4 hyphens and 2 braces. Three names are written as literals and the
// rest come from Field.
constexpr TprotField QuotaPriceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HeadLine, F::Integer},
    {Field::IsBack, F::Boolean},
    {Field::IsRoundTrip, F::Boolean},
    {Field::TripId, F::Integer},
    {Field::TranspQuotaId, F::Integer},
    {Field::TouragencyTranspBlockId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::TranspContractId, F::Integer},
    {Field::TranspContractDocNumber, F::String, 20},
    {Field::TranspContractDocDate, F::DateTime},
    {Field::TranspQuotaShortName, F::String, 20},
    {Field::TQName_multilanguage, F::MLText, 100},
    {Field::TQDescription_multilanguage, F::MLText, 200},
    {Field::GroupBlockShortName, F::String, 20},
    {Field::GBName_multilanguage, F::MLText, 100},
    {Field::SupplierId, F::Integer},
    {Field::SeatQuantity, F::Integer},
    {Field::ReservedSumSeatQuantity, F::Integer},
    {Field::ReservedSeatQuantity, F::Integer},
    {Field::SeatPercent, F::Float},
    {Field::CanByRequest, F::Boolean},
    {Field::QuotaState, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean},
    {Field::SaleTariffValue, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::Refundable, F::Boolean},
    {Field::WithBaggage, F::Boolean},
    {Field::BaggageInfo, F::String, 100},
    {Field::OnArrivalPayment, F::Boolean},
    {Field::TripDescription_multilanguage, F::MLText, 200},
    {Field::TripSetId, F::Integer},
    {Field::TripTimetableId, F::Integer},
    {Field::DateInt, F::Integer},
    {Field::DateIntBack, F::Integer},
    {Field::RemotingGuid, F::String, 38},
    // a remote quota's row priced by the quota's list until the carrier's fare is asked
    {"RemotingInaccuratePrice", F::Boolean},
    {Field::TouristProfileClsid, F::String, 38},
    // the days the quota sells round trips only (its contract's condition)
    {"RoundTripBeginDate", F::DateTime},
    {"RoundTripEndDate", F::DateTime},
    {Field::Timelimit, F::DateTime},
    {Field::IsErrorNoPrice, F::Boolean},
    {Field::FilterFlags, F::Integer},
    {Field::ExRefundableFilterFlags, F::Integer},
    {Field::ExMinPriceFilterFlags, F::Integer},
    {Field::MinPriceFilterFlags, F::Integer},
};
// Six values come in pairs, the second ending in Back, so one request can price both directions:
// TripId 10 with Date 1 June and TripIdBack 11 with DateBack 8 June describe a trip there and its
// return. Tour, points, agency and currency are given once for the whole request.
// IsRoundTripFilter is an Integer although the answer's IsRoundTrip is a Boolean, so its type does
// not limit it to two values.
constexpr TprotParam QuotaPriceParams[] = {
    {Field::TourId, F::Integer},           {Field::DeparturePointId, F::Integer},  {Field::ArrivalPointId, F::Integer},
    {Field::OrderDateTime, F::DateTime},   {Field::TranspQuotaId, F::Integer},     {Field::BlockId, F::Integer},
    {Field::TripId, F::Integer},           {Field::Date, F::DateTime},             {Field::TransportClassId, F::Integer},
    {Field::TranspQuotaIdBack, F::Integer}, {Field::BlockIdBack, F::Integer},      {Field::TripIdBack, F::Integer},
    {Field::DateBack, F::DateTime},        {Field::TransportClassIdBack, F::Integer}, {Field::TouragencyId, F::Integer},
    {Field::DiscountTariffId, F::Integer}, {Field::DiscountTariffIdBack, F::Integer}, {Field::CurrencyId, F::Integer},
    {Field::ExchangeRuleId, F::Integer},   {Field::CustomerOrgId, F::Integer},     {Field::PricelistId, F::Integer},
    {Field::IsRoundTripFilter, F::Integer}, {Field::SpecifiedPrice, F::Blob}};

// A line has no departure date and no seat count; those are in the cells. Lines and cells both
// carry TripId and IsBack, so a match should use both: TripId alone could mix the two directions.
constexpr TprotField BoardLineFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TripId, F::Integer},       {Field::TransportClassId, F::Integer},
    {Field::CarrierId, F::Integer},    {Field::CalendarId, F::Integer},   {Field::IsBack, F::Boolean},
    {Field::NowDatetime, F::DateTime}, {Field::TripName, F::String, 60}};
constexpr TprotDataSet BoardLineSet{BoardLineFields};
// CanByRequest and the Has fields are Integer here, while ZeroQuantityQuota is a Boolean and so is
// CanByRequest in the price list. Read each field by the type in its own table, not by its name.
constexpr TprotField BoardCellFields[] = {
    {Field::Id, F::Integer, 0, ffKey},       {Field::FirstLevelId, F::Integer},        {Field::TripId, F::Integer},
    {Field::DepartureDate, F::DateTime},     {Field::IsBack, F::Boolean},              {Field::SeatQuantity, F::Integer},
    {Field::CanByRequest, F::Integer},       {Field::StopSaledSeatQuantity, F::Integer}, {Field::ZeroQuantityQuota, F::Boolean},
    {Field::EnabledQuotaQuantity, F::Integer}, {Field::HasStopSaled, F::Integer},      {Field::HasByRequestAfterStopSale, F::Integer},
    {Field::TouristTypeAvailId, F::Integer}, {Field::TripTimetableId, F::Integer},     {Field::HasRemoting, F::Integer},
    {Field::DepartureTime, F::DateTime},     {Field::ArrivalTime, F::DateTime}};
constexpr TprotDataSet BoardCellSet{BoardCellFields};
// Keyed by the timetable row instead of an Id; cells refer to it through TripTimetableId. Ports
// and terminals are therefore sent once however many days a timetable covers: a trip running seven
// days under one timetable has seven cells and one row here.
constexpr TprotField BoardTripDetailFields[] = {
    {Field::TripTimetableId, F::Integer, 0, ffKey}, {Field::DeparturePortId, F::Integer},   {Field::ArrivalPortId, F::Integer},
    {Field::DepartureTerminalId, F::Integer},       {Field::ArrivalTerminalId, F::Integer}};
constexpr TprotDataSet BoardTripDetailSet{BoardTripDetailFields};
// The board is one answer with three kinds of rows, so the root has only a key and three nested
// sets. The sets are siblings, not parent and child, and the client has to join them by their id
// columns.
constexpr TprotField BoardFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                            {Field::RBlines, F::DataSet, 0, 0, &BoardLineSet},
                                            {Field::RBcells, F::DataSet, 0, 0, &BoardCellSet},
                                            {Field::RBtripdetail, F::DataSet, 0, 0, &BoardTripDetailSet}};
// The days are a range, BoardBeginDate to BoardEndDate, which is why each cell of the answer has
// to carry its own DepartureDate. Each end of the way can be given as a point and as a port.
constexpr TprotParam BoardParams[] = {
    {Field::TourId, F::Integer},         {Field::TourPointId, F::Integer},   {Field::TransportTypeId, F::Integer},
    {Field::TransportClassId, F::Integer}, {Field::DeparturePointId, F::Integer}, {Field::DeparturePortId, F::Integer},
    {Field::ArrivalPointId, F::Integer}, {Field::ArrivalPortId, F::Integer}, {Field::BoardBeginDate, F::DateTime},
    {Field::BoardEndDate, F::DateTime},  {Field::TouragencyId, F::Integer},  {Field::CustomerOrgId, F::Integer},
    {Field::CustomerKind, F::Integer},   {Field::TourProductType, F::Integer}, {Field::IncludeStopSaled, F::Boolean},
    {Field::IncludeExpired, F::Boolean}};

// Arrival and departure each have a time and a day shift of their own, because a stop can run past
// midnight: arriving at 23:40 and leaving at 00:30 needs a departure shift one higher than the
// arrival shift. TZOffset is a Float since time zones are not all whole hours apart; an Integer
// would cut 5.5 to 5.
constexpr TprotField TripPathFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::NumberPosition, F::Integer},  {Field::TownId, F::Integer},
    {Field::PortId, F::Integer},       {Field::DepartureTime, F::DateTime},  {Field::DepartureDeltaDay, F::Integer},
    {Field::ArrivalTime, F::DateTime}, {Field::ArrivalDeltaDay, F::Integer}, {Field::TripTimetableId, F::Integer},
    {Field::TripSetId, F::Integer},    {Field::TZOffset, F::Float}};
constexpr TprotParam TripPathParams[] = {{Field::TripId, F::Integer}, {Field::ADate, F::DateTime}};

// TransferId repeats the owner's id on the nested row, so the row still names its transfer when it
// is read apart from its parent. The zone, contract and tourist type rows do the same.
// MaxSeatQuantity stands here for one transport and again on the offer row for the transfer.
constexpr TprotField TransferTransportFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TransferId, F::Integer}, {Field::TransportId, F::Integer}, {Field::IsNeedConfirm, F::Boolean},
    {Field::MaxSeatQuantity, F::Integer}};
constexpr TprotDataSet TransferTransportSet{TransferTransportFields};
// The hotels and ports of a zone name it by TransferZoneId, not by the key of the list row above
// them. Comparing TransferZoneId with that row's Id would mix two different numbers.
constexpr TprotField TransferZoneHotelFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TransferZoneId, F::Integer}, {Field::HotelId, F::Integer}};
constexpr TprotDataSet TransferZoneHotelSet{TransferZoneHotelFields};
constexpr TprotField TransferZonePortFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TransferZoneId, F::Integer}, {Field::PortId, F::Integer}};
constexpr TprotDataSet TransferZonePortSet{TransferZonePortFields};
// The middle level of three: an offer holds zones, and a zone holds its hotels and its ports. The
// two inner sets are separate because they refer to different kinds of places, matching the port
// and hotel parameters of the request.
constexpr TprotField TransferZoneListFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferId, F::Integer},
    {Field::TransferZoneId, F::Integer},
    {Field::IsNeedConfirm, F::Boolean},
    {Field::vkc_TransferZoneHotel, F::DataSet, 0, 0, &TransferZoneHotelSet},
    {Field::vkc_TransferZonePort, F::DataSet, 0, 0, &TransferZonePortSet}};
constexpr TprotDataSet TransferZoneListSet{TransferZoneListFields};
// The offer row names one contract through TransferContractId; these rows add the period, the
// supplier and the initial and nominal tariffs, which the offer row lacks. StopSalePeriod and
// ByRequestAfterStopSale stand in both tables, so keep their types alike.
constexpr TprotField TransferContractFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TransferId, F::Integer},     {Field::SupplierId, F::Integer},
    {Field::OrgId, F::Integer},        {Field::NominalTariffId, F::Integer}, {Field::InitialTariffId, F::Integer},
    {Field::DocNumber, F::String, 20}, {Field::DocDate, F::DateTime},        {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::StopSalePeriod, F::Integer},  {Field::ByRequestAfterStopSale, F::Boolean}};
constexpr TprotDataSet TransferContractSet{TransferContractFields};
constexpr TprotField TransferTouristTypeFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TransferId, F::Integer}, {Field::TouristTypeId, F::Integer}};
constexpr TprotDataSet TransferTouristTypeSet{TransferTouristTypeFields};
// The offer row also carries what the box needs of the transfer itself (individual, seats,
// meeting conditions, the linked orders it needs, the tourist ages), so one call answers it.
constexpr TprotField TransferOfferFields[] = {
    {Field::RowId, F::Integer, 0, ffKey},
    {Field::Id, F::Integer},
    {Field::TransferContractId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::StopSalePeriod, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::TransferClassId, F::Integer},
    {Field::Individual, F::Boolean},
    {Field::MaxSeatQuantity, F::Integer},
    {Field::AbodeTranspNecessary, F::Integer},
    {Field::TaxSchemeId, F::Integer},
    {Field::MeetingConditions_multilanguage, F::MLText, 250},
    {Field::TouristAgeMethod, F::Integer},
    {Field::InitialAge, F::Float},
    {Field::NoSeatAge, F::Float},
    {Field::vkc_TransferTransport, F::DataSet, 0, 0, &TransferTransportSet},
    {Field::vkc_TransferZoneList, F::DataSet, 0, 0, &TransferZoneListSet},
    {Field::vkc_TransferTransferContract, F::DataSet, 0, 0, &TransferContractSet},
    {Field::vkc_TransferTouristTypeAvail, F::DataSet, 0, 0, &TransferTouristTypeSet}};
// Each end of the way has both a port and a hotel parameter. A ride from the airport is described
// by DeparturePortId and ArrivalHotelId, and the ride back by DepartureHotelId and ArrivalPortId.
constexpr TprotParam TransferOfferParams[] = {
    {Field::TourPointId, F::Integer},  {Field::DepartureDate, F::DateTime}, {Field::DeparturePortId, F::Integer},
    {Field::DepartureHotelId, F::Integer}, {Field::ArrivalPortId, F::Integer}, {Field::ArrivalHotelId, F::Integer},
    {Field::CustomerOrgId, F::Integer}, {Field::CustomerKind, F::Integer}};
// The key of an offer row is RowId, and Id is a plain column, so Id need not be unique: a transfer
// offered under two contracts fits as RowId 1 and 2 with the same Id. A client that indexed the
// rows by Id could lose one of them.
constexpr TprotDataSet TransferOfferSet{TransferOfferFields};
// One row describes a whole offer, there and back. Most outbound columns have a twin beginning
// with Back, while Cost, CurrencyId and IsNeedConfirm stand once, for the offer as a whole; no
// column splits the cost between the directions. A new column that concerns one direction needs
// its twin too.
constexpr TprotField CacheOfferFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::TourId, F::Integer},          {Field::TranspQuotaId, F::Integer},
    {Field::BlockId, F::Integer},       {Field::TransportClassId, F::Integer}, {Field::CarrierId, F::Integer},
    {Field::DepartureDatetime, F::DateTime}, {Field::ArrivalDatetime, F::DateTime}, {Field::TravelTimeMinutes, F::Integer},
    {Field::Stopovers, F::Integer},     {Field::ServiceList, F::String, 100},  {Field::TimeLimit, F::DateTime},
    {Field::IsRemoting, F::Boolean},    {Field::OnArrivalPayment, F::Boolean}, {Field::BackTripId, F::Integer},
    {Field::BackTranspQuotaId, F::Integer}, {Field::BackBlockId, F::Integer},  {Field::BackTransportClassId, F::Integer},
    {Field::BackCarrierId, F::Integer}, {Field::BackDepartureDatetime, F::DateTime}, {Field::BackArrivalDatetime, F::DateTime},
    {Field::BackTravelTimeMinutes, F::Integer}, {Field::BackStopovers, F::Integer}, {Field::BackServiceList, F::String, 100},
    {Field::BackTimeLimit, F::DateTime}, {Field::BackIsRemoting, F::Boolean}, {Field::BackOnArrivalPayment, F::Boolean},
    {Field::IsRoundTrip, F::Boolean},   {Field::Cost, F::Currency},            {Field::CurrencyId, F::Integer},
    {Field::Inaccurate, F::Boolean},    {Field::IsNeedConfirm, F::Boolean}};
constexpr TprotDataSet CacheOfferSet{CacheOfferFields};
// Holds the single trips of an offer, joined to it by OfferId: a way with one change of flight
// takes two rows here with the same OfferId, while the offer has one row. No column tells the
// direction; that depends on whether the row came in Trip or in BackTrip.
constexpr TprotField CacheTripFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::OfferId, F::Integer},          {Field::TripId, F::Integer},
    {Field::CarrierId, F::Integer},     {Field::TripNumber, F::String, 20},    {Field::DepartureDateTime, F::DateTime},
    {Field::DeparturePortId, F::Integer}, {Field::ArrivalDateTime, F::DateTime}, {Field::ArrivalPortId, F::Integer},
    {Field::TravelTimeMinutes, F::Integer}, {Field::StopoverTownId, F::Integer}, {Field::WaitingTimeMinutes, F::Integer},
    {Field::WithBaggage, F::Boolean},   {Field::Refundable, F::Boolean},       {Field::SpecConditions_Multilanguage, F::MLText, 200}};
constexpr TprotDataSet CacheTripSet{CacheTripFields};
// Direction is a column here, IsBack, unlike the trips, which are split into two sets. Sum
// Quantity for one direction at a time: two adults flying there and back can be two rows of
// Quantity 2, and adding both would count four people.
constexpr TprotField CacheTouristFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OfferId, F::Integer}, {Field::IsBack, F::Boolean}, {Field::TouristTypeId, F::Integer},
    {Field::Quantity, F::Integer},     {Field::Refundable, F::Boolean}, {Field::WithBaggage, F::Boolean}};
constexpr TprotDataSet CacheTouristSet{CacheTouristFields};
// Trip and BackTrip point at the same data set, so a change to the trip columns reaches both
// directions. All four sets hang on the root, and the offers are not parents of the trips or
// tourists: the reader filters those rows by the offer's Id.
constexpr TprotField CacheFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                            {Field::MinCost, F::Currency},
                                            {Field::Offers, F::DataSet, 0, 0, &CacheOfferSet},
                                            {Field::Trip, F::DataSet, 0, 0, &CacheTripSet},
                                            {Field::BackTrip, F::DataSet, 0, 0, &CacheTripSet},
                                            {Field::Tourists, F::DataSet, 0, 0, &CacheTouristSet}};
// The search travels as one XML text in a Memo, so a new search condition needs no new parameter
// here. The other three values are typed parameters beside it.
constexpr TprotParam CacheParams[] = {{Field::SearchParamsXML, F::Memo},
                                            {Field::AcceptNoPriceOffers, F::Boolean},
                                            {Field::AcceptStopSaled, F::Boolean},
                                            {Field::CustomerKind, F::Integer}};
constexpr TprotDataSet CacheSet{CacheFields};
// The period and the times of day are separate: BeginDate and EndDate bound the days, and the
// times hold within them. ArrivalDeltaDay moves the arrival to a later day: in one time zone,
// departure 22:00 and arrival 06:00 with a shift of 1 make a trip of eight hours.
constexpr TprotField TimetableFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::TripId, F::Integer},          {Field::TripSetId, F::Integer},
    {Field::DepartureTime, F::DateTime},   {Field::ArrivalTime, F::DateTime},    {Field::ArrivalDeltaDay, F::Integer},
    {Field::BeginDate, F::DateTime},       {Field::EndDate, F::DateTime},        {Field::SpecConditions_multilanguage, F::MLText, 200}};
// Takes the trip alone, while the path query also takes a day. The rows come back with their
// periods, and the reader picks the one whose period contains the wanted day.
constexpr TprotParam TimetableParams[] = {{Field::TripId, F::Integer}};
constexpr TprotDataSet TimetableSet{TimetableFields};
// Who booked the seats of a board cell: one row per owner, quota, block and order book status
// with the seats, the order books of each row nested, and the owners and creators.
constexpr TprotField InfoOrderBookFields[] = {
    {Field::Id, F::Integer, 0, ffKey},      {Field::AuthorId, F::Integer},       {Field::TranspQuotaId, F::Integer},
    {Field::TranspBlockGroupId, F::Integer}, {Field::OrderBookId, F::Integer},   {Field::DocNumber, F::Integer},
    {Field::StatusWithCISAbsent, F::Integer}, {Field::AvoidDate, F::DateTime},  {Field::NoticeAvoidDate, F::DateTime}};
constexpr TprotDataSet InfoOrderBookSet{InfoOrderBookFields};
// DocNumber is a String of 20 here but an Integer in the nested order books, so code that reads
// both sets must not share one typed accessor for it. AuthorId refers to the owner's row in the
// separate author set.
constexpr TprotField InfoFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AuthorId, F::Integer},
    {Field::TranspQuotaId, F::Integer},
    {Field::TranspBlockGroupId, F::Integer},
    {Field::TranspQuotaShortName, F::String, 20},
    {Field::GroupBlockShortName, F::String, 20},
    {Field::TQname_multilanguage, F::MLText, 100},
    {Field::DocNumber, F::String, 20},
    {Field::DocDate, F::DateTime},
    {Field::Description_multilanguage, F::MLText, 200},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Status, F::Integer},
    {Field::Quantity, F::Integer},
    {Field::RoomQuantity, F::Integer},
    {Field::vko_OrderBook, F::DataSet, 0, 0, &InfoOrderBookSet}};
constexpr TprotDataSet InfoSet{InfoFields};
// Keyed by AuthorId, which the reservation rows and their order books carry, so an owner with many
// bookings is described once. The seat and hotel answers share this table, and a column added here
// appears in both.
constexpr TprotField AuthorFields[] = {
    {Field::AuthorId, F::Integer, 0, ffKey},  {Field::OrgId, F::Integer},           {Field::TouragencyContractId, F::Integer},
    {Field::TouragencyId, F::Integer},        {Field::SubagencyCardId, F::Integer}, {Field::SubagencyId, F::Integer},
    {Field::PersonalCardId, F::Integer},      {Field::pcDocNumber, F::String, 20},  {Field::pcOrgId, F::Integer},
    {Field::PersonId, F::Integer},            {Field::CreatorGuid, F::String, 38},  {Field::cgName_multilanguage, F::MLText, 100},
    {Field::cgDescription_multilanguage, F::MLText, 200}, {Field::CreatorEmployeeId, F::Integer},
    {Field::CreatorPartnerContactId, F::Integer}, {Field::cpcName_multilanguage, F::MLText, 100}, {Field::cpcPositionId, F::Integer}};
constexpr TprotDataSet AuthorSet{AuthorFields};
// Reservations and owners are siblings under the root. If owners were nested in the reservations,
// the same owner would be repeated for every quota, block and status.
constexpr TprotField ReservationInfoFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                                      {Field::vko_TranspReservationInfo, F::DataSet, 0, 0, &InfoSet},
                                                      {Field::vko_AuthorLookup, F::DataSet, 0, 0, &AuthorSet}};
constexpr TprotDataSet ReservationInfoSet{ReservationInfoFields};
// The same for a hotel board cell: per owner and book status the rooms of the cell's timetable and
// room category over its period, and the books.
constexpr TprotField HotelInfoOrderBookFields[] = {
    {Field::Id, F::Integer, 0, ffKey},        {Field::AuthorId, F::Integer},      {Field::OrderBookId, F::Integer},
    {Field::DocNumber, F::Integer},           {Field::StatusWithCISAbsent, F::Integer}, {Field::AvoidDate, F::DateTime},
    {Field::NoticeAvoidDate, F::DateTime}};
constexpr TprotDataSet HotelInfoOrderBookSet{HotelInfoOrderBookFields};
// Has no quota or block columns, unlike the seat table: the request already fixes the timetable,
// the room category and the partner block, so the rows need not tell them apart.
constexpr TprotField HotelInfoFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                                {Field::AuthorId, F::Integer},
                                                {Field::Status, F::Integer},
                                                {Field::Quantity, F::Integer},
                                                {Field::RoomQuantity, F::Integer},
                                                {Field::vko_OrderBook, F::DataSet, 0, 0, &HotelInfoOrderBookSet}};
constexpr TprotDataSet HotelInfoSet{HotelInfoFields};
// Built like the seat answer, with the same names for the nested books and the author set. The
// reservation set has its own name, so a reader of both answers has to choose that name by query.
constexpr TprotField HotelReservationInfoFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                                           {Field::vko_HotelReservationInfo, F::DataSet, 0, 0, &HotelInfoSet},
                                                           {Field::vko_AuthorLookup, F::DataSet, 0, 0, &AuthorSet}};
constexpr TprotDataSet HotelReservationInfoSet{HotelReservationInfoFields};
// A stay covers several days, so this query takes a period where the seat query takes one
// departure day.
constexpr TprotParam HotelReservationInfoParams[] = {
    {Field::HotelVisitTimetableId, F::Integer}, {Field::RoomCategoryId, F::Integer}, {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},              {Field::HotelRsrvPartnerBlockId, F::Integer}};
// The parameter of the departure day is spelt so on the wire.
constexpr TprotParam ReservationInfoParams[] = {
    {Field::TransportClassId, F::Integer}, {Field::DeparureDate, F::DateTime}, {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},   {Field::TripId, F::Integer},        {Field::TranspQuotaId, F::Integer},
    {Field::TouragencyTranspBlockId, F::Integer}, {Field::TripTimetableId, F::Integer}};

// These sets wrap field tables from far above. Each has to stay below its field table and above
// the provider that uses it.
constexpr TprotDataSet QuotaPriceSet{QuotaPriceFields};
constexpr TprotDataSet BoardSet{BoardFields};
constexpr TprotDataSet TripPathSet{TripPathFields};

}  // namespace

// constinit makes the compiler refuse an initialiser that would need to run at start-up. The
// descriptor is therefore complete before any dynamic initialiser in another source file can read
// it, whatever the order of those files.
constinit const TprotProvider vko_TranspRsrvSeatQuota_QuotaPriceList_Around{
    "vko_TranspRsrvSeatQuota_QuotaPriceList_Around", ReferenceModule, "", QuotaPriceParams, QuotaPriceSet, pfReadOnly, ReadSeats};
constinit const TprotProvider vko_TranspReservationBoardLoad{
    "vko_TranspReservationBoardLoad", ReferenceModule, "", BoardParams, BoardSet, pfReadOnly, ReadSeats};
// Names no right of its own, unlike the price and board queries, so the default of TprotProvider
// applies. The timetable query below does the same.
constinit const TprotProvider vko_TripPath_TripDetailLoad{
    "vko_TripPath_TripDetailLoad", ReferenceModule, "", TripPathParams, TripPathSet, pfReadOnly};
constinit const TprotProvider vko_TranspCacheTable_Load{
    "vko_TranspCacheTable_Load", ReferenceModule, "", CacheParams, CacheSet, pfReadOnly, ReadSeats};
constinit const TprotProvider vkc_TripTimeTable_TripLoad{
    "vkc_TripTimeTable_TripLoad", ReferenceModule, "", TimetableParams, TimetableSet, pfReadOnly};
constinit const TprotProvider vko_TranspReservation_GetReservationInfo{
    "vko_TranspReservation_GetReservationInfo", ReferenceModule, "", ReservationInfoParams, ReservationInfoSet, pfReadOnly,
    ReadSeats};
// Uses ReadSeats although it answers about hotel rooms: the owners of seat and of room bookings
// are read under one right, so a change to ReadSeats reaches both queries.
constinit const TprotProvider vko_HotelReservation_GetReservationInfo{
    "vko_HotelReservation_GetReservationInfo", ReferenceModule, "", HotelReservationInfoParams, HotelReservationInfoSet,
    pfReadOnly, ReadSeats};
constinit const TprotProvider vko_Transfer_OrderLoadEx{
    "vko_Transfer_OrderLoadEx", ReferenceModule, "", TransferOfferParams, TransferOfferSet, pfReadOnly, ReadSeats};

namespace {
// One organisation is checked against four lists of ids, each sent as a Blob, so a single request
// covers many items of different kinds instead of one request per item.
constexpr TprotParam CheckOrgParams[] = {{Field::CheckingOrgId, F::Integer}, {Field::HotelQuotaIds, F::Blob},
                                               {Field::TranspQuotaIds, F::Blob},   {Field::TransferIds, F::Blob},
                                               {Field::ServiceSetIds, F::Blob}};
// One flat table answers for all four lists, with an id column for each kind, so OrgAvail means
// something only together with the ids and dates beside it. It is an Integer, so test it against a
// definite value rather than as a yes or no.
constexpr TprotField CheckOrgFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelQuotaId, F::Integer}, {Field::TranspQuotaId, F::Integer},
    {Field::TransferId, F::Integer},   {Field::DepartureDateTime, F::DateTime}, {Field::ServiceSetId, F::Integer},
    {Field::BeginDate, F::DateTime},   {Field::SaleTariffId, F::Integer},      {Field::OrgAvail, F::Integer}};
constexpr TprotDataSet CheckOrgSet{CheckOrgFields};
}  // namespace

constinit const TprotProvider vko_OrderBook_CheckOrg{
    "vko_OrderBook_CheckOrg", ReferenceModule, "", CheckOrgParams, CheckOrgSet, pfReadOnly, ReadSeats};

namespace {
// The cheapest trips of each day around a cache search's days, over the tour-operator module: one-way
// outbound and return trips and round trips, all costs in the root's currency.
constexpr TprotField DynamicsTripFields[] = {
    {Field::Id, F::Integer, 0, ffKey},         {Field::DepartureDateTime, F::DateTime}, {Field::ShowDepartureDateTime, F::DateTime},
    {Field::Cost, F::Currency},                {Field::MinCost, F::Currency},           {Field::CurrencyId, F::Integer},
    {Field::CarrierNames, F::String, 200},     {Field::TravelTimeMinutes, F::Integer},  {Field::DeparturePointId, F::Integer},
    {Field::DeparturePortId, F::Integer},      {Field::ArrivalPointId, F::Integer},     {Field::ArrivalPortId, F::Integer},
    {Field::TransportClassId, F::Integer},     {Field::PlaceQuantity, F::Integer},      {Field::TripNumbers, F::String, 100},
    {Field::StopNamesTimes, F::String, 200}};
constexpr TprotDataSet DynamicsTripSet{DynamicsTripFields};
// Repeats the sixteen columns of the one-way table in the same order, then adds eleven Back
// columns for the return. There is no separate return cost, since Cost is for the pair: a round
// trip at 500 is compared with the sum of an outbound trip at 300 and a return at 250, and is 50
// cheaper.
constexpr TprotField DynamicsRoundFields[] = {
    {Field::Id, F::Integer, 0, ffKey},         {Field::DepartureDateTime, F::DateTime}, {Field::ShowDepartureDateTime, F::DateTime},
    {Field::Cost, F::Currency},                {Field::MinCost, F::Currency},           {Field::CurrencyId, F::Integer},
    {Field::CarrierNames, F::String, 200},     {Field::TravelTimeMinutes, F::Integer},  {Field::DeparturePointId, F::Integer},
    {Field::DeparturePortId, F::Integer},      {Field::ArrivalPointId, F::Integer},     {Field::ArrivalPortId, F::Integer},
    {Field::TransportClassId, F::Integer},     {Field::PlaceQuantity, F::Integer},      {Field::TripNumbers, F::String, 100},
    {Field::StopNamesTimes, F::String, 200},   {Field::BackDepartureDateTime, F::DateTime}, {Field::BackCarrierNames, F::String, 200},
    {Field::BackTravelTimeMinutes, F::Integer}, {Field::BackDeparturePointId, F::Integer}, {Field::BackDeparturePortId, F::Integer},
    {Field::BackArrivalPointId, F::Integer},   {Field::BackArrivalPortId, F::Integer},  {Field::BackTransportClassId, F::Integer},
    {Field::BackPlaceQuantity, F::Integer},    {Field::BackTripNumbers, F::String, 100}, {Field::BackStopNamesTimes, F::String, 200}};
constexpr TprotDataSet DynamicsRoundSet{DynamicsRoundFields};
// Trips and BackTrips share one data set, so a one-way row does not say which direction it belongs
// to; the set it came in does. Keep that apart when copying rows into one list.
constexpr TprotField DynamicsFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                               {Field::CurrencyId, F::Integer},
                                               {Field::Trips, F::DataSet, 0, 0, &DynamicsTripSet},
                                               {Field::BackTrips, F::DataSet, 0, 0, &DynamicsTripSet},
                                               {Field::RoundTrip, F::DataSet, 0, 0, &DynamicsRoundSet}};
constexpr TprotDataSet DynamicsSet{DynamicsFields};
// As in the cache search, the conditions are one text in a Memo, but under another parameter name
// and with no typed parameters beside it.
constexpr TprotParam DynamicsParams[] = {{Field::SearchParams, F::Memo}};
}  // namespace

// Belongs to Module, while the other providers defined here belong to ReferenceModule. Copying a
// neighbouring definition as a pattern would address the wrong server module.
constinit const TprotProvider vko_TranspCacheTable_MinPrices_Load{
    "vko_TranspCacheTable_MinPrices_Load", Module, "", DynamicsParams, DynamicsSet, pfReadOnly, ReadSeats};

namespace {
// Holds only the addresses of the calls. The size is counted from the entries, so adding one needs
// no other edit, but a call left out gives no compiler error: it is just absent from Calls().
constinit const TprotCall* const AllCalls[] = {&PriceContext, &SpecifiedPrice, &ReservationLine, &ReserveTrip,
                                               &CancelReservation, &AvoidConditions, &AvoidConditionsOfEmployee,
                                               &RemoteCheck, &QueuedReserve, &CacheSearch};
// Contains all ten providers defined above, in an order that differs from that of their
// definitions, so check it by name. A new provider has to be entered here to be returned by
// Providers().
constinit const TprotProvider* const AllProviders[] = {&vko_TranspRsrvSeatQuota_QuotaPriceList_Around,
                                                       &vko_TranspReservationBoardLoad, &vko_TripPath_TripDetailLoad,
                                                       &vko_Transfer_OrderLoadEx, &vko_TranspCacheTable_Load,
                                                       &vkc_TripTimeTable_TripLoad,
                                                       &vko_TranspReservation_GetReservationInfo, &vko_OrderBook_CheckOrg,
                                                       &vko_TranspCacheTable_MinPrices_Load,
                                                       &vko_HotelReservation_GetReservationInfo};
}  // namespace

// Returns a view, not a copy. The array has static storage, so a caller may keep the span for the
// whole run and frees nothing; the same holds for Providers().
std::span<const TprotCall* const> Calls() { return AllCalls; }
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protTransport
