// Transport seats: the calls of the tour-operator module ("OrderBook") that price, book and cancel
// seats on trips and tell the annulment conditions of a choice, and the reference-book module's
// providers that list a route's seat quotas with their prices, the seat availability board and a
// trip's stops.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

#include <span>

namespace protTransport {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char Module[] = "OrderBook";
inline constexpr char ReferenceModule[] = "vkoReferenceBookRemoteData";

// Field and parameter names of the transport providers, spelt as on the wire.
namespace Field {
inline constexpr char AbodeTranspNecessary[] = "AbodeTranspNecessary";
inline constexpr char AcceptNoPriceOffers[] = "AcceptNoPriceOffers";
inline constexpr char AcceptStopSaled[] = "AcceptStopSaled";
inline constexpr char ADate[] = "ADate";
inline constexpr char ArrivalDatetime[] = "ArrivalDatetime";
inline constexpr char ArrivalDateTime[] = "ArrivalDateTime";
inline constexpr char ArrivalDeltaDay[] = "ArrivalDeltaDay";
inline constexpr char ArrivalHotelId[] = "ArrivalHotelId";
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ArrivalPortId[] = "ArrivalPortId";
inline constexpr char ArrivalTerminalId[] = "ArrivalTerminalId";
inline constexpr char ArrivalTime[] = "ArrivalTime";
inline constexpr char AuthorId[] = "AuthorId";
inline constexpr char AvoidDate[] = "AvoidDate";
inline constexpr char BackArrivalDatetime[] = "BackArrivalDatetime";
inline constexpr char BackArrivalPointId[] = "BackArrivalPointId";
inline constexpr char BackArrivalPortId[] = "BackArrivalPortId";
inline constexpr char BackBlockId[] = "BackBlockId";
inline constexpr char BackCarrierId[] = "BackCarrierId";
inline constexpr char BackCarrierNames[] = "BackCarrierNames";
inline constexpr char BackDepartureDatetime[] = "BackDepartureDatetime";
inline constexpr char BackDepartureDateTime[] = "BackDepartureDateTime";
inline constexpr char BackDeparturePointId[] = "BackDeparturePointId";
inline constexpr char BackDeparturePortId[] = "BackDeparturePortId";
inline constexpr char BackIsRemoting[] = "BackIsRemoting";
inline constexpr char BackOnArrivalPayment[] = "BackOnArrivalPayment";
inline constexpr char BackPlaceQuantity[] = "BackPlaceQuantity";
inline constexpr char BackServiceList[] = "BackServiceList";
inline constexpr char BackStopNamesTimes[] = "BackStopNamesTimes";
inline constexpr char BackStopovers[] = "BackStopovers";
inline constexpr char BackTimeLimit[] = "BackTimeLimit";
inline constexpr char BackTransportClassId[] = "BackTransportClassId";
inline constexpr char BackTranspQuotaId[] = "BackTranspQuotaId";
inline constexpr char BackTravelTimeMinutes[] = "BackTravelTimeMinutes";
inline constexpr char BackTrip[] = "BackTrip";
inline constexpr char BackTripId[] = "BackTripId";
inline constexpr char BackTripNumbers[] = "BackTripNumbers";
inline constexpr char BackTrips[] = "BackTrips";
inline constexpr char BaggageInfo[] = "BaggageInfo";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char BlockId[] = "BlockId";
inline constexpr char BlockIdBack[] = "BlockIdBack";
inline constexpr char BoardBeginDate[] = "BoardBeginDate";
inline constexpr char BoardEndDate[] = "BoardEndDate";
inline constexpr char ByRequestAfterStopSale[] = "ByRequestAfterStopSale";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char CanByRequest[] = "CanByRequest";
inline constexpr char CarrierId[] = "CarrierId";
inline constexpr char CarrierNames[] = "CarrierNames";
inline constexpr char cgDescription_multilanguage[] = "cgDescription_multilanguage";
inline constexpr char cgName_multilanguage[] = "cgName_multilanguage";
inline constexpr char CheckingOrgId[] = "CheckingOrgId";
inline constexpr char Cost[] = "Cost";
inline constexpr char cpcName_multilanguage[] = "cpcName_multilanguage";
inline constexpr char cpcPositionId[] = "cpcPositionId";
inline constexpr char CreatorEmployeeId[] = "CreatorEmployeeId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorPartnerContactId[] = "CreatorPartnerContactId";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char CustomerKind[] = "CustomerKind";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char Date[] = "Date";
inline constexpr char DateBack[] = "DateBack";
inline constexpr char DateInt[] = "DateInt";
inline constexpr char DateIntBack[] = "DateIntBack";
inline constexpr char DepartureDate[] = "DepartureDate";
inline constexpr char DepartureDateTime[] = "DepartureDateTime";
inline constexpr char DepartureDatetime[] = "DepartureDatetime";
inline constexpr char DepartureDeltaDay[] = "DepartureDeltaDay";
inline constexpr char DepartureHotelId[] = "DepartureHotelId";
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char DeparturePortId[] = "DeparturePortId";
inline constexpr char DepartureTerminalId[] = "DepartureTerminalId";
inline constexpr char DepartureTime[] = "DepartureTime";
inline constexpr char DeparureDate[] = "DeparureDate";
inline constexpr char Description_multilanguage[] = "Description_multilanguage";
inline constexpr char DiscountTariffId[] = "DiscountTariffId";
inline constexpr char DiscountTariffIdBack[] = "DiscountTariffIdBack";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char EnabledQuotaQuantity[] = "EnabledQuotaQuantity";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char ExchangeRuleId[] = "ExchangeRuleId";
inline constexpr char ExMinPriceFilterFlags[] = "ExMinPriceFilterFlags";
inline constexpr char ExRefundableFilterFlags[] = "ExRefundableFilterFlags";
inline constexpr char FilterFlags[] = "FilterFlags";
inline constexpr char FirstLevelId[] = "FirstLevelId";
inline constexpr char GBName_multilanguage[] = "GBName_multilanguage";
inline constexpr char GroupBlockShortName[] = "GroupBlockShortName";
inline constexpr char HasByRequestAfterStopSale[] = "HasByRequestAfterStopSale";
inline constexpr char HasRemoting[] = "HasRemoting";
inline constexpr char HasStopSaled[] = "HasStopSaled";
inline constexpr char HeadLine[] = "HeadLine";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelQuotaId[] = "HotelQuotaId";
inline constexpr char HotelQuotaIds[] = "HotelQuotaIds";
inline constexpr char HotelRsrvPartnerBlockId[] = "HotelRsrvPartnerBlockId";
inline constexpr char HotelVisitTimetableId[] = "HotelVisitTimetableId";
inline constexpr char Id[] = "Id";
inline constexpr char Inaccurate[] = "Inaccurate";
inline constexpr char IncludeExpired[] = "IncludeExpired";
inline constexpr char IncludeStopSaled[] = "IncludeStopSaled";
inline constexpr char Individual[] = "Individual";
inline constexpr char InitialAge[] = "InitialAge";
inline constexpr char InitialTariffId[] = "InitialTariffId";
inline constexpr char IsBack[] = "IsBack";
inline constexpr char IsErrorNoPrice[] = "IsErrorNoPrice";
inline constexpr char IsNeedConfirm[] = "IsNeedConfirm";
inline constexpr char IsRemoting[] = "IsRemoting";
inline constexpr char IsRoundTrip[] = "IsRoundTrip";
inline constexpr char IsRoundTripFilter[] = "IsRoundTripFilter";
inline constexpr char MaxSeatQuantity[] = "MaxSeatQuantity";
inline constexpr char MeetingConditions_multilanguage[] = "MeetingConditions_multilanguage";
inline constexpr char MinCost[] = "MinCost";
inline constexpr char MinPriceFilterFlags[] = "MinPriceFilterFlags";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char NominalTariffId[] = "NominalTariffId";
inline constexpr char NoSeatAge[] = "NoSeatAge";
inline constexpr char NoticeAvoidDate[] = "NoticeAvoidDate";
inline constexpr char NowDatetime[] = "NowDatetime";
inline constexpr char NumberPosition[] = "NumberPosition";
inline constexpr char OfferId[] = "OfferId";
inline constexpr char Offers[] = "Offers";
inline constexpr char OnArrivalPayment[] = "OnArrivalPayment";
inline constexpr char OrderBookId[] = "OrderBookId";
inline constexpr char OrderDateTime[] = "OrderDateTime";
inline constexpr char OrgAvail[] = "OrgAvail";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char pcDocNumber[] = "pcDocNumber";
inline constexpr char pcOrgId[] = "pcOrgId";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char PlaceQuantity[] = "PlaceQuantity";
inline constexpr char PortId[] = "PortId";
inline constexpr char PricelistId[] = "PricelistId";
inline constexpr char Quantity[] = "Quantity";
inline constexpr char QuotaState[] = "QuotaState";
inline constexpr char RBcells[] = "RBcells";
inline constexpr char RBlines[] = "RBlines";
inline constexpr char RBtripdetail[] = "RBtripdetail";
inline constexpr char Refundable[] = "Refundable";
inline constexpr char RemotingGuid[] = "RemotingGuid";
inline constexpr char ReservedSeatQuantity[] = "ReservedSeatQuantity";
inline constexpr char ReservedSumSeatQuantity[] = "ReservedSumSeatQuantity";
inline constexpr char RoomCategoryId[] = "RoomCategoryId";
inline constexpr char RoomQuantity[] = "RoomQuantity";
inline constexpr char RoundTrip[] = "RoundTrip";
inline constexpr char RowId[] = "RowId";
inline constexpr char SaleTariffId[] = "SaleTariffId";
inline constexpr char SaleTariffValue[] = "SaleTariffValue";
inline constexpr char SearchParams[] = "SearchParams";
inline constexpr char SearchParamsXML[] = "SearchParamsXML";
inline constexpr char SeatPercent[] = "SeatPercent";
inline constexpr char SeatQuantity[] = "SeatQuantity";
inline constexpr char ServiceList[] = "ServiceList";
inline constexpr char ServiceSetId[] = "ServiceSetId";
inline constexpr char ServiceSetIds[] = "ServiceSetIds";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char ShowDepartureDateTime[] = "ShowDepartureDateTime";
inline constexpr char SpecConditions_Multilanguage[] = "SpecConditions_Multilanguage";
inline constexpr char SpecConditions_multilanguage[] = "SpecConditions_multilanguage";
inline constexpr char SpecifiedPrice[] = "SpecifiedPrice";
inline constexpr char Status[] = "Status";
inline constexpr char StatusWithCISAbsent[] = "StatusWithCISAbsent";
inline constexpr char StopNamesTimes[] = "StopNamesTimes";
inline constexpr char Stopovers[] = "Stopovers";
inline constexpr char StopoverTownId[] = "StopoverTownId";
inline constexpr char StopSaledSeatQuantity[] = "StopSaledSeatQuantity";
inline constexpr char StopSalePeriod[] = "StopSalePeriod";
inline constexpr char SubagencyCardId[] = "SubagencyCardId";
inline constexpr char SubagencyId[] = "SubagencyId";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TaxSchemeId[] = "TaxSchemeId";
inline constexpr char TimeLimit[] = "TimeLimit";
inline constexpr char Timelimit[] = "Timelimit";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char TouragencyId[] = "TouragencyId";
inline constexpr char TouragencyTranspBlockId[] = "TouragencyTranspBlockId";
inline constexpr char TourId[] = "TourId";
inline constexpr char TouristAgeMethod[] = "TouristAgeMethod";
inline constexpr char TouristProfileClsid[] = "TouristProfileClsid";
inline constexpr char Tourists[] = "Tourists";
inline constexpr char TouristTypeAvailId[] = "TouristTypeAvailId";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char TourPointId[] = "TourPointId";
inline constexpr char TourProductType[] = "TourProductType";
inline constexpr char TownId[] = "TownId";
inline constexpr char TQDescription_multilanguage[] = "TQDescription_multilanguage";
inline constexpr char TQname_multilanguage[] = "TQname_multilanguage";
inline constexpr char TQName_multilanguage[] = "TQName_multilanguage";
inline constexpr char TransferClassId[] = "TransferClassId";
inline constexpr char TransferContractId[] = "TransferContractId";
inline constexpr char TransferId[] = "TransferId";
inline constexpr char TransferIds[] = "TransferIds";
inline constexpr char TransferZoneId[] = "TransferZoneId";
inline constexpr char TranspBlockGroupId[] = "TranspBlockGroupId";
inline constexpr char TranspContractDocDate[] = "TranspContractDocDate";
inline constexpr char TranspContractDocNumber[] = "TranspContractDocNumber";
inline constexpr char TranspContractId[] = "TranspContractId";
inline constexpr char TransportClassId[] = "TransportClassId";
inline constexpr char TransportClassIdBack[] = "TransportClassIdBack";
inline constexpr char TransportId[] = "TransportId";
inline constexpr char TransportTypeId[] = "TransportTypeId";
inline constexpr char TranspQuotaId[] = "TranspQuotaId";
inline constexpr char TranspQuotaIdBack[] = "TranspQuotaIdBack";
inline constexpr char TranspQuotaIds[] = "TranspQuotaIds";
inline constexpr char TranspQuotaShortName[] = "TranspQuotaShortName";
inline constexpr char TravelTimeMinutes[] = "TravelTimeMinutes";
inline constexpr char Trip[] = "Trip";
inline constexpr char TripDescription_multilanguage[] = "TripDescription_multilanguage";
inline constexpr char TripId[] = "TripId";
inline constexpr char TripIdBack[] = "TripIdBack";
inline constexpr char TripName[] = "TripName";
inline constexpr char TripNumber[] = "TripNumber";
inline constexpr char TripNumbers[] = "TripNumbers";
inline constexpr char Trips[] = "Trips";
inline constexpr char TripSetId[] = "TripSetId";
inline constexpr char TripTimetableId[] = "TripTimetableId";
inline constexpr char TZOffset[] = "TZOffset";
inline constexpr char vkc_TransferTouristTypeAvail[] = "vkc_TransferTouristTypeAvail";
inline constexpr char vkc_TransferTransferContract[] = "vkc_TransferTransferContract";
inline constexpr char vkc_TransferTransport[] = "vkc_TransferTransport";
inline constexpr char vkc_TransferZoneHotel[] = "vkc_TransferZoneHotel";
inline constexpr char vkc_TransferZoneList[] = "vkc_TransferZoneList";
inline constexpr char vkc_TransferZonePort[] = "vkc_TransferZonePort";
inline constexpr char vko_AuthorLookup[] = "vko_AuthorLookup";
inline constexpr char vko_HotelReservationInfo[] = "vko_HotelReservationInfo";
inline constexpr char vko_OrderBook[] = "vko_OrderBook";
inline constexpr char vko_TranspReservationInfo[] = "vko_TranspReservationInfo";
inline constexpr char WaitingTimeMinutes[] = "WaitingTimeMinutes";
inline constexpr char WithBaggage[] = "WithBaggage";
inline constexpr char ZeroQuantityQuota[] = "ZeroQuantityQuota";
}  // namespace Field


// Booking and pricing seats is a change of an order book: employees and agency users with the
// right to add books.
inline constexpr TprotRight BookSeats = protReadRight(protSecurity::adOrderBook.Name, protRightAdd, rfDocument);
inline constexpr TprotRight ReadSeats = protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument);

// The price context of the quota list that follows (no answer).
inline constexpr TprotArg PriceContextArgs[] = {
    protLinkArg,           {"TourId", T::Any},          {"DeparturePointId", T::Integer}, {"ArrivalPointId", T::Integer},
    {"TransportClassId", T::Integer}, {"TransportClassIdBack", T::Any}, {"Date", T::DateTime}, {"DateBack", T::Any},
    {"TripId", T::Integer}, {"TripIdBack", T::Any},     {"TouragencyId", T::Any},       {"SubagencyId", T::Any},
    {"CorporativeClientId", T::Any}, {"CustomerOrgId", T::Any}, {"PriceListId", T::Any}, {"CurrencyId", T::Any},
    {"ExchangeRuleId", T::Any}, {"PromoActionId", T::Any}, {"SearchToken", T::Any}};
inline constexpr TprotCall PriceContext{Module, 340, "TranspPriceContext", TprotSession::Link, PriceContextArgs, T::Any,
                                        ReadSeats};

// The specified price of remote trips: what the remote systems answer for the trips (the stand-in:
// a packet of its carriers' fares by remote quota; Null when neither trip is remote), handed back
// unchanged as the quota list's "SpecifiedPrice".
inline constexpr TprotArg SpecifiedPriceArgs[] = {
    protLinkArg,          {"TourId", T::Any},        {"DeparturePointId", T::Integer}, {"ArrivalPointId", T::Integer},
    {"TripId", T::Integer}, {"Date", T::DateTime},   {"TransportClassId", T::Integer}, {"TouristSeats", T::Any},
    {"TripIdBack", T::Any}, {"DateBack", T::Any},    {"TransportClassIdBack", T::Any}, {"TouristSeatsBack", T::Any},
    {"TouragencyId", T::Any}, {"PriceListId", T::Integer}, {"CustomerOrgId", T::Integer}, {"Reserved1", T::Any},
    {"Reserved2", T::Any},  {"Price", T::Any, Ref}, {"PriceState", T::Any, Ref}, {"HasStateFlags", T::Boolean}};
inline constexpr TprotCall SpecifiedPrice{Module, 304, "TranspSpecifiedPrice", TprotSession::Link, SpecifiedPriceArgs,
                                          T::Any, ReadSeats};

// The reservation line of a choice: the server's own bytes describing the quota rows and seats,
// which the ReservationData document then carries.
inline constexpr TprotArg ReservationLineArgs[] = {
    protLinkArg,
    {"TourId", T::Any},
    {"RoundTrip", T::Boolean},
    {"TransportClassId", T::Integer},
    {"TranspQuotaId", T::Integer},
    {"TripTimetableId", T::Any},
    {"TouragencyTranspBlockId", T::Any},
    {"DateInt", T::Integer},
    {"Refundable", T::Any},
    {"WithBaggage", T::Any},
    {"TransportClassIdBack", T::Any},
    {"TranspQuotaIdBack", T::Any},
    {"TripTimetableIdBack", T::Any},
    {"TouragencyTranspBlockIdBack", T::Any},
    {"DateIntBack", T::Any},
    {"RefundableBack", T::Any},
    {"WithBaggageBack", T::Any},
    {"Seats", T::Bytes},
    {"BaggageFilter", T::Integer},
    {"Line", T::Any, Ref}};
inline constexpr TprotCall ReservationLine{Module, 328, "TranspReservationLine", TprotSession::Link, ReservationLineArgs,
                                           T::Any, BookSeats};

// Books the seats of a ReservationData document: the customer's ids, the customer type, the
// document's text, the remote prices, the order number, the two rights of the caller and the book's
// number; answers a result code (negative: refused), the booked order book packet (its transport
// orders with their seats and reservations) and the prices.
inline constexpr TprotArg ReserveTripArgs[] = {
    protLinkArg,
    {"EmployeeId", T::Integer},
    {"CorporativeClientContractId", T::Integer},
    {"ContractId", T::Integer},
    {"PhysicalPersonId", T::Integer},
    {"TouragencyContractId", T::Integer},
    {"SubagencyCardId", T::Integer},
    {"CustomerType", T::Integer},
    {"Document", T::Text},
    {"RemotePrice", T::Any},
    {"OrderNumber", T::Integer},
    {"MayReserveAfterStopSale", T::Boolean},
    {"MayReserveExpired", T::Boolean},
    {"DocNumber", T::Integer},
    {"ResultCode", T::Any, Ref},
    {"OrderBook", T::Any, Ref},
    {"Prices", T::Any, Ref}};
inline constexpr TprotCall ReserveTrip{Module, 326, "TranspReserveTrip", TprotSession::Link, ReserveTripArgs, T::Any,
                                       BookSeats};

// Releases the seats of a board reservation (its key: the reservation ids).
inline constexpr TprotArg CancelReservationArgs[] = {
    protLinkArg, {"Key", T::Any}, {"UserId", T::Any}, {"Release", T::Boolean}, {"Keep", T::Boolean}};
inline constexpr TprotCall CancelReservation{Module, 313, "TranspCancelReservation", TprotSession::Link,
                                             CancelReservationArgs, T::Any, BookSeats};

// The annulment conditions of a ReservationData document, as XML text.
inline constexpr TprotArg AvoidConditionsArgs[] = {
    protLinkArg,          {"OrgId", T::Any},          {"CorporativeClientContractId", T::Any}, {"PersonalCardId", T::Any},
    {"PhysicalPersonId", T::Any}, {"TouragencyContractId", T::Any}, {"SubagencyCardId", T::Any},
    {"CustomerType", T::Any}, {"FifthValue", T::Any}, {"PriceListId", T::Any}, {"CurrencyId", T::Any},
    {"ExchangeRuleId", T::Any}, {"Document", T::Text}, {"Conditions", T::Any, Ref}};
inline constexpr TprotCall AvoidConditions{Module, 342, "TranspAvoidConditions", TprotSession::Link, AvoidConditionsArgs,
                                           T::Any, ReadSeats};
inline constexpr TprotArg AvoidConditionsOfEmployeeArgs[] = {
    protLinkArg,          {"EmployeeId", T::Any},     {"CorporativeClientContractId", T::Any}, {"PersonalCardId", T::Any},
    {"PhysicalPersonId", T::Any}, {"TouragencyContractId", T::Any}, {"SubagencyCardId", T::Any},
    {"CustomerType", T::Any}, {"Document", T::Text}, {"Conditions", T::Any, Ref}};
inline constexpr TprotCall AvoidConditionsOfEmployee{Module, 343, "TranspAvoidConditionsOfEmployee", TprotSession::Link,
                                                     AvoidConditionsOfEmployeeArgs, T::Any, ReadSeats};

// The remote seat and price check of a choice: the lines of both directions, answered with the
// remote price packet (Null when no chosen row is remote), a second value and a result code
// (negative: the remote system cannot seat the choice). The stand-in has no remote system.
inline constexpr TprotArg RemoteCheckArgs[] = {
    protLinkArg,           {"TourId", T::Any},          {"DeparturePointId", T::Integer}, {"ArrivalPointId", T::Integer},
    {"TranspQuotaId", T::Any}, {"TouragencyTranspBlockId", T::Any}, {"TripId", T::Integer}, {"TransportClassId", T::Integer},
    {"Date", T::DateTime},  {"TouristSeats", T::Any},     {"TranspQuotaIdBack", T::Any}, {"TouragencyTranspBlockIdBack", T::Any},
    {"TripIdBack", T::Any}, {"TransportClassIdBack", T::Any}, {"DateBack", T::Any}, {"TouristSeatsBack", T::Any},
    {"PriceListId", T::Any}, {"CustomerOrgId", T::Any},   {"RoundTrip", T::Boolean}, {"Lines", T::Any},
    {"RemotePrice", T::Any, Ref}, {"Second", T::Any, Ref}, {"ResultCode", T::Any, Ref}, {"HasStateFlags", T::Boolean}};
inline constexpr TprotCall RemoteCheck{Module, 307, "TranspRemoteCheck", TprotSession::Link, RemoteCheckArgs, T::Any,
                                       BookSeats};

// A queued booking of one leg: the parameter names "@TouragencyTranspBlockId;@TranspQuotaId;
// @DepartureDate;@TransportClassId;@TouristTypeSeatQuantities;@UserKind" and their values; the
// result array's first element is the packet of the held seats (one row per tourist type, with
// its reservation id and error code).
inline constexpr TprotArg QueuedReserveArgs[] = {
    protLinkArg, {"ParamNames", T::Text}, {"Values", T::Array}, {"Result", T::Any, Ref}};
inline constexpr TprotCall QueuedReserve{Module, 312, "TranspQueuedReserve", TprotSession::Link, QueuedReserveArgs, T::Any,
                                         BookSeats};

// The search of ready-made offers in the offer cache: answers the search description (XML text)
// that vko_TranspCacheTable_Load then reads, and a search token.
inline constexpr TprotArg CacheSearchArgs[] = {
    protLinkArg,           {"AgencyEdition", T::Boolean}, {"TourId", T::Any},      {"TourPointId", T::Any},
    {"TransportTypeId", T::Integer}, {"TransportClassId", T::Any}, {"DeparturePointId", T::Integer}, {"DeparturePortId", T::Any},
    {"ArrivalPointId", T::Integer}, {"ArrivalPortId", T::Any}, {"IsRoundTrip", T::Boolean}, {"BaggageFilter", T::Any},
    {"BeginDate", T::DateTime}, {"EndDate", T::Any},      {"TouragencyId", T::Any}, {"SubagencyId", T::Any},
    {"CorporativeClientId", T::Any}, {"CustomerOrgId", T::Any}, {"TourProductType", T::Any}, {"SearchValue", T::Integer},
    {"TouristAges", T::Any}, {"PriceListId", T::Any},    {"CurrencyId", T::Any},   {"ExchangeRuleId", T::Any},
    {"SearchParamsXML", T::Any, Ref}, {"SearchToken", T::Any, Ref}};
inline constexpr TprotCall CacheSearch{Module, 316, "TranspCacheSearch", TprotSession::Link, CacheSearchArgs, T::Any, ReadSeats};

std::span<const TprotCall* const> Calls();

// Providers of the reference-book module.
extern const TprotProvider vko_TranspRsrvSeatQuota_QuotaPriceList_Around;
extern const TprotProvider vko_TranspReservationBoardLoad;
extern const TprotProvider vko_TripPath_TripDetailLoad;
// The transfers offered for a transfer order's endpoints and start: one row per transfer and
// contract, with the transfer's vehicles, zones (their hotels and ports), contracts and tourist types.
extern const TprotProvider vko_Transfer_OrderLoadEx;
// The offers of a cache search (316): a root row with the lowest price and the nested offers, their
// outbound and return trips and the tourists each is for.
extern const TprotProvider vko_TranspCacheTable_Load;
// A trip's timetables: times, trip set, period and special conditions.
extern const TprotProvider vkc_TripTimeTable_TripLoad;
// Who booked the seats of a board cell (trip, class, day): per owner, quota, block and book
// status the seats and the books, and the owners' and creators' ids.
extern const TprotProvider vko_TranspReservation_GetReservationInfo;
// Who booked the rooms of a hotel board cell (visit timetable, room category, period): per owner
// and book status the rooms and the books, and the owners' and creators' ids.
extern const TprotProvider vko_HotelReservation_GetReservationInfo;
// Whether the objects booked in an order book stay on sale to another customer (the organisation
// CheckingOrgId): hotel and transport quota ids (4-byte integers), transfers and service sets with
// their days (4-byte id, 4-byte day from 1 Jan 1900); one row per object (and day) with the sale
// tariff the customer gets (Null: not sold to it) and OrgAvail (Null: its sale is stopped).
extern const TprotProvider vko_OrderBook_CheckOrg;
// The cheapest prices of the days around a cache search (its SearchParamsXML as "SearchParams"), over
// the tour-operator module: the root's currency, the outbound and return one-way trips ("Trips",
// "BackTrips", one per day) and the round trips ("RoundTrip", one per pair of days).
extern const TprotProvider vko_TranspCacheTable_MinPrices_Load;
std::span<const TprotProvider* const> Providers();

}  // namespace protTransport
