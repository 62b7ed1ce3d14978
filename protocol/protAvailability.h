// Hotel availability: the reservation board of hotels (vko_ReservationBoard_Load, one root row with
// its nested tables), the offer search that the server runs as a job delivering portions (start,
// poll, release, statistics), and the bookings: a board booking (320) and its cancellation (367),
// the availability request (344) and its booking (346), and the clipboard's reservation documents
// (348 book or preview, 349 their tourists, 350 the pasted text).
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

#include <span>

namespace protAvailability {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char Module[] = "OrderBook";
inline constexpr char BoardModule[] = "vkoReferenceBookRemoteData";

// Field and parameter names of the availability providers, spelt as on the wire.
namespace Field {
inline constexpr char AbodeOrderId[] = "AbodeOrderId";
inline constexpr char AbodeOrderRoomId[] = "AbodeOrderRoomId";
inline constexpr char AbodePacketId[] = "AbodePacketId";
inline constexpr char ActionTypeId[] = "ActionTypeId";
inline constexpr char ACTOfferPlaceId[] = "ACTOfferPlaceId";
inline constexpr char AreaId[] = "AreaId";
inline constexpr char BaseSeatQuantity[] = "BaseSeatQuantity";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char BeginTripDate[] = "BeginTripDate";
inline constexpr char BeginTripDateTill[] = "BeginTripDateTill";
inline constexpr char BlocksOnly[] = "BlocksOnly";
inline constexpr char BoardBeginDate[] = "BoardBeginDate";
inline constexpr char BoardEndDate[] = "BoardEndDate";
inline constexpr char ByRequestAfterStopSale[] = "ByRequestAfterStopSale";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char CanByRequest[] = "CanByRequest";
inline constexpr char cgDescription_multilanguage[] = "cgDescription_multilanguage";
inline constexpr char cgName_multilanguage[] = "cgName_multilanguage";
inline constexpr char CheckInTime[] = "CheckInTime";
inline constexpr char CheckOutTime[] = "CheckOutTime";
inline constexpr char CleanupDay[] = "CleanupDay";
inline constexpr char Confirmed[] = "Confirmed";
inline constexpr char ContractDocDate[] = "ContractDocDate";
inline constexpr char ContractDocNumber[] = "ContractDocNumber";
inline constexpr char CorporativeClientContractId[] = "CorporativeClientContractId";
inline constexpr char CorporativeClientId[] = "CorporativeClientId";
inline constexpr char CountryId[] = "CountryId";
inline constexpr char cpcName_multilanguage[] = "cpcName_multilanguage";
inline constexpr char cpcPositionId[] = "cpcPositionId";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char CreationTimeFrom[] = "CreationTimeFrom";
inline constexpr char CreationTimeTill[] = "CreationTimeTill";
inline constexpr char CreatorEmployeeId[] = "CreatorEmployeeId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorPartnerContactId[] = "CreatorPartnerContactId";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char CustomerKind[] = "CustomerKind";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char DateGridId[] = "DateGridId";
inline constexpr char Description_multilanguage[] = "Description_multilanguage";
inline constexpr char DeskHub[] = "DeskHub";
inline constexpr char DirectionId[] = "DirectionId";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char DocNumbers[] = "DocNumbers";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char EndTripDate[] = "EndTripDate";
inline constexpr char EndTripDateFrom[] = "EndTripDateFrom";
inline constexpr char ExchangeRuleId[] = "ExchangeRuleId";
inline constexpr char ExtDuration[] = "ExtDuration";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char ExtSeatQuantity[] = "ExtSeatQuantity";
inline constexpr char FirstLevelId[] = "FirstLevelId";
inline constexpr char Flags[] = "Flags";
inline constexpr char FullName_multilanguage[] = "FullName_multilanguage";
inline constexpr char GroupBlockId[] = "GroupBlockId";
inline constexpr char GroupBlockShortName[] = "GroupBlockShortName";
inline constexpr char GroupHotelIdList[] = "GroupHotelIdList";
inline constexpr char HLA[] = "HLA";
inline constexpr char HotelContractDate[] = "HotelContractDate";
inline constexpr char HotelContractId[] = "HotelContractId";
inline constexpr char HotelContractName[] = "HotelContractName";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelName[] = "HotelName";
inline constexpr char HotelQuotaId[] = "HotelQuotaId";
inline constexpr char HotelQuotaShortName[] = "HotelQuotaShortName";
inline constexpr char HotelRsrvPartnerBlockId[] = "HotelRsrvPartnerBlockId";
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char HotelTypeIdList[] = "HotelTypeIdList";
inline constexpr char HotelVisitTimetableId[] = "HotelVisitTimetableId";
inline constexpr char id[] = "id";
inline constexpr char Id[] = "Id";
inline constexpr char IsAvoided[] = "IsAvoided";
inline constexpr char IsAvoidedOrder[] = "IsAvoidedOrder";
inline constexpr char IsConfirmed[] = "IsConfirmed";
inline constexpr char IsConfirmedOrder[] = "IsConfirmedOrder";
inline constexpr char IsExistsAvoided[] = "IsExistsAvoided";
inline constexpr char IsNotConfirmed[] = "IsNotConfirmed";
inline constexpr char IsNotSentToSupplier[] = "IsNotSentToSupplier";
inline constexpr char IsSentToSupplier[] = "IsSentToSupplier";
inline constexpr char IsWholePeriod[] = "IsWholePeriod";
inline constexpr char Line[] = "Line";
inline constexpr char LineCount[] = "LineCount";
inline constexpr char MaxDuration[] = "MaxDuration";
inline constexpr char MaxNoPlaceCountRoomId[] = "MaxNoPlaceCountRoomId";
inline constexpr char MaxPrice[] = "MaxPrice";
inline constexpr char MinPrice[] = "MinPrice";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char Name_MultiLanguage[] = "Name_MultiLanguage";
inline constexpr char NoPlaceCount[] = "NoPlaceCount";
inline constexpr char NoPlaceWithService[] = "NoPlaceWithService";
inline constexpr char NowDatetime[] = "NowDatetime";
inline constexpr char NoZero[] = "NoZero";
inline constexpr char OfferId[] = "OfferId";
inline constexpr char OfferListXML[] = "OfferListXML";
inline constexpr char OldPrice[] = "OldPrice";
inline constexpr char OrderAmount[] = "OrderAmount";
inline constexpr char OrderBookId[] = "OrderBookId";
inline constexpr char OrderNumber[] = "OrderNumber";
inline constexpr char OrderType[] = "OrderType";
inline constexpr char OrderWishes_multilanguage[] = "OrderWishes_multilanguage";
inline constexpr char OrderWishesId[] = "OrderWishesId";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char Overlapping[] = "Overlapping";
inline constexpr char PercentValue[] = "PercentValue";
inline constexpr char PersonalCardDocNumber[] = "PersonalCardDocNumber";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char PersonWorkRuleId[] = "PersonWorkRuleId";
inline constexpr char PlaceCount[] = "PlaceCount";
inline constexpr char Price[] = "Price";
inline constexpr char PriceFrom[] = "PriceFrom";
inline constexpr char PriceListId[] = "PriceListId";
inline constexpr char PriceStatus[] = "PriceStatus";
inline constexpr char PriceTill[] = "PriceTill";
inline constexpr char PromoActionId[] = "PromoActionId";
inline constexpr char QuotaName[] = "QuotaName";
inline constexpr char QuotaQuantity[] = "QuotaQuantity";
inline constexpr char RegionId[] = "RegionId";
inline constexpr char ReservationKey[] = "ReservationKey";
inline constexpr char ResponsibleId[] = "ResponsibleId";
inline constexpr char RoomCategoryId[] = "RoomCategoryId";
inline constexpr char RoomCategoryIdList[] = "RoomCategoryIdList";
inline constexpr char RoomCategoryName[] = "RoomCategoryName";
inline constexpr char RoomCount[] = "RoomCount";
inline constexpr char RoomNumber[] = "RoomNumber";
inline constexpr char RoomPlacingId[] = "RoomPlacingId";
inline constexpr char RoomQuantity[] = "RoomQuantity";
inline constexpr char RoomTypeIdList[] = "RoomTypeIdList";
inline constexpr char RowCount[] = "RowCount";
inline constexpr char SaleCostValue[] = "SaleCostValue";
inline constexpr char SalesChannelIdList[] = "SalesChannelIdList";
inline constexpr char SentToSupplier[] = "SentToSupplier";
// A preview row of a pasted document's service or transfer: the position (from 1) of its
// "ServiceReservation" element among those of the document's "ServiceReservationList".
inline constexpr char ServiceReservationNumber[] = "ServiceReservationNumber";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char shortname[] = "shortname";
inline constexpr char Status[] = "Status";
inline constexpr char StopSale[] = "StopSale";
inline constexpr char StopSalePeriod[] = "StopSalePeriod";
inline constexpr char SubagencyCardId[] = "SubagencyCardId";
inline constexpr char SubagencyId[] = "SubagencyId";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TimetableName[] = "TimetableName";
inline constexpr char TouragencyAbodeBlockGroupId[] = "TouragencyAbodeBlockGroupId";
inline constexpr char TouragencyAbodeBlockId[] = "TouragencyAbodeBlockId";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char TouragencyId[] = "TouragencyId";
inline constexpr char TourId[] = "TourId";
inline constexpr char TouristAge[] = "TouristAge";
inline constexpr char TouristAgeArray[] = "TouristAgeArray";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char TourPointId[] = "TourPointId";
inline constexpr char TourPointName_multilanguage[] = "TourPointName_multilanguage";
inline constexpr char TourProductType[] = "TourProductType";
inline constexpr char TownId[] = "TownId";
inline constexpr char VisitDuration[] = "VisitDuration";
inline constexpr char VisitDurations[] = "VisitDurations";
inline constexpr char vkc_ACTOfferPacket[] = "vkc_ACTOfferPacket";
inline constexpr char vkc_ACTOfferPlace[] = "vkc_ACTOfferPlace";
inline constexpr char vkc_Person[] = "vkc_Person";
inline constexpr char vko_AbodeOrder[] = "vko_AbodeOrder";
inline constexpr char vko_AbodeOrderRoom[] = "vko_AbodeOrderRoom";
inline constexpr char WithByRequest[] = "WithByRequest";
inline constexpr char WithNetworkBlocks[] = "WithNetworkBlocks";
}  // namespace Field


// Searching reads order book data; booking adds to order books.
inline constexpr TprotRight Search = protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument);
inline constexpr TprotRight Book = protReadRight(protSecurity::adOrderBook.Name, protRightAdd, rfDocument);

// 335: starts a search job; the first portion comes with the answer (job 0: the search is complete).
inline constexpr TprotArg OfferSearchStartArgs[] = {
    protLinkArg,           {"AgencyEdition", T::Boolean},
    {"TourId", T::Any},    {"DirectionId", T::Any},        {"CountryId", T::Any},        {"RegionId", T::Any},
    {"AreaId", T::Any},    {"TownId", T::Any},             {"HotelTypeIdList", T::Any},  {"GroupHotelIdList", T::Any},
    {"HotelId", T::Any},   {"RoomTypeIdList", T::Any},     {"BaseSeatQuantity", T::Any}, {"ExtSeatQuantity", T::Any},
    {"TouristAgeArray", T::Any}, {"BoardBegin", T::Any},   {"BoardEnd", T::Any},         {"MinDuration", T::Any},
    {"MaxDuration", T::Any}, {"PriceFrom", T::Any},        {"PriceTill", T::Any},        {"Reserved1", T::Any},
    {"Reserved2", T::Any}, {"TouragencyId", T::Any},       {"SubagencyId", T::Any},      {"CorporativeClientId", T::Any},
    {"CustomerOrgId", T::Any}, {"CustomerKind", T::Any},   {"SalesChannelIdList", T::Any}, {"PriceListId", T::Any},
    {"CurrencyId", T::Any}, {"ExchangeRuleId", T::Any},    {"PromoActionId", T::Any},    {"Flags", T::Any},
    {"TourPointId", T::Any}, {"TourProductType", T::Any},  {"Extra1", T::Any},           {"Extra2", T::Any},
    {"Extra3", T::Any},    {"Extra4", T::Any},             {"PortionSize", T::Integer},  {"JobHandle", T::Any, Ref},
    {"PortionIndex", T::Any, Ref}, {"Offers", T::Any, Ref}, {"Overloaded", T::Any, Ref}, {"SearchText", T::Any, Ref}};
inline constexpr TprotCall OfferSearchStart{Module, 335, "OfferSearchStart", TprotSession::Link, OfferSearchStartArgs,
                                            T::Any, Search};
// 336: the next portion after the given index (the same index: nothing new; −1: the last one).
inline constexpr TprotArg OfferSearchPollArgs[] = {protLinkArg,
                                                   {"JobHandle", T::Integer},
                                                   {"PortionIndex", T::Any, Ref},
                                                   {"Offers", T::Any, Ref},
                                                   {"Overloaded", T::Any, Ref}};
inline constexpr TprotCall OfferSearchPoll{Module, 336, "OfferSearchPoll", TprotSession::Link, OfferSearchPollArgs, T::Any,
                                           Search};
// 337: releases the job (its results are dropped on the server).
inline constexpr TprotArg OfferSearchReleaseArgs[] = {protLinkArg, {"JobHandle", T::Integer}};
inline constexpr TprotCall OfferSearchRelease{Module, 337, "OfferSearchRelease", TprotSession::Link,
                                              OfferSearchReleaseArgs, T::Any, Search};
// 339: the statistics text of a board search.
inline constexpr TprotArg SearchStatisticsArgs[] = {
    protLinkArg,          {"AgencyEdition", T::Boolean}, {"TourId", T::Any},          {"TourProductType", T::Any},
    {"CountryId", T::Any}, {"RegionId", T::Any},         {"AreaId", T::Any},          {"TownId", T::Any},
    {"HotelTypeIdList", T::Any}, {"GroupHotelIdList", T::Any}, {"HotelId", T::Any},   {"RoomTypeIdList", T::Any},
    {"BaseSeatQuantity", T::Any}, {"ExtSeatQuantity", T::Any}, {"TouristAgeArray", T::Any}, {"BoardBegin", T::Any},
    {"BoardEnd", T::Any},  {"PriceFrom", T::Any},         {"PriceTill", T::Any},       {"TouragencyId", T::Any},
    {"SubagencyId", T::Any}, {"CorporativeClientId", T::Any}, {"CustomerOrgId", T::Any}, {"SalesChannelIdList", T::Any},
    {"PriceListId", T::Any}, {"CurrencyId", T::Any},      {"ExchangeRuleId", T::Any},  {"PromoActionId", T::Any},
    {"StatisticsText", T::Any, Ref}};
inline constexpr TprotCall SearchStatistics{Module, 339, "OfferSearchStatistics", TprotSession::Link,
                                            SearchStatisticsArgs, T::Any, Search};

// 320: books the rooms of a reservation-data document; answers a result code (negative: refused),
// the booked orders (an order book packet with its nested orders) and their prices.
inline constexpr TprotArg AbodeReserveArgs[] = {protLinkArg,
                                                {"EmployeeId", T::Integer},
                                                {"CorporativeClientContractId", T::Integer},
                                                {"ContractId", T::Integer},
                                                {"PhysicalPersonId", T::Integer},
                                                {"TouragencyContractId", T::Integer},
                                                {"SubagencyCardId", T::Integer},
                                                {"CustomerType", T::Integer},
                                                {"Document", T::Text},
                                                {"OrderNumber", T::Integer},
                                                {"HotelVisitTimetableId", T::Any},
                                                {"MayReserveAfterStopSale", T::Boolean},
                                                {"MayReserveExpired", T::Boolean},
                                                {"IncompletePlacing", T::Boolean},
                                                {"DocNumber", T::Integer},
                                                {"ResultCode", T::Any, Ref},
                                                {"BookedOrders", T::Any, Ref},
                                                {"Prices", T::Any, Ref}};
inline constexpr TprotCall AbodeReserve{Module, 320, "AbodeReserve", TprotSession::Link, AbodeReserveArgs, T::Any, Book};
// 367: cancels a board booking by its key.
inline constexpr TprotArg AbodeCancelReservationArgs[] = {
    protLinkArg, {"Key", T::Any, Ref}, {"Release", T::Any, Ref}, {"Keep", T::Boolean}};
inline constexpr TprotCall AbodeCancelReservation{Module, 367, "AbodeCancelReservation", TprotSession::Link,
                                                  AbodeCancelReservationArgs, T::Any, Book};
// 348: books (or previews) a pasted reservation document: the result code, the new book's Id, the
// orders packet and the reservation's GUID.
inline constexpr TprotArg DocumentReserveArgs[] = {protLinkArg,
                                                   {"ReservationKind", T::Integer},
                                                   {"EmployeeId", T::Integer},
                                                   {"CorporativeClientContractId", T::Integer},
                                                   {"ContractId", T::Integer},
                                                   {"PhysicalPersonId", T::Integer},
                                                   {"TouragencyContractId", T::Integer},
                                                   {"SubagencyCardId", T::Integer},
                                                   {"CustomerType", T::Integer},
                                                   {"Document", T::Text},
                                                   {"MayReserveAfterStopSale", T::Boolean},
                                                   {"MayReserveExpired", T::Boolean},
                                                   {"PreviewOnly", T::Boolean},
                                                   {"ResultCode", T::Any, Ref},
                                                   {"OrderBookId", T::Any, Ref},
                                                   {"Unused", T::Any, Ref},
                                                   {"Orders", T::Any, Ref},
                                                   {"ReservationGuid", T::Any, Ref}};
inline constexpr TprotCall DocumentReserve{Module, 348, "DocumentReserve", TprotSession::Link, DocumentReserveArgs,
                                           T::Any, Book};
// 349: the tourists of a document that has none, as a TouristList text.
inline constexpr TprotArg DocumentTouristsArgs[] = {protLinkArg, {"Document", T::Text}, {"TouristList", T::Any, Ref}};
inline constexpr TprotCall DocumentTourists{Module, 349, "DocumentTourists", TprotSession::Link, DocumentTouristsArgs,
                                            T::Any, Search};
// 350: the pasted text as it arrived (kept by the server for its journal).
inline constexpr TprotArg DocumentReceivedArgs[] = {protLinkArg, {"Text", T::Text}};
inline constexpr TprotCall DocumentReceived{Module, 350, "DocumentReceived", TprotSession::Link, DocumentReceivedArgs,
                                            T::Any, Search};
// 344: creates an availability request from a reservation-data document; answers its key.
inline constexpr TprotArg AvailabilityRequestArgs[] = {
    protLinkArg,         {"EmployeeId", T::Integer}, {"CorporativeClientContractId", T::Integer}, {"ContractId", T::Integer},
    {"PhysicalPersonId", T::Integer}, {"TouragencyContractId", T::Integer}, {"SubagencyCardId", T::Integer},
    {"Document", T::Text}, {"Extra", T::Any},  {"RequestKey", T::Any, Ref}, {"Message", T::Any, Ref}, {"Code", T::Any, Ref}};
inline constexpr TprotCall AvailabilityRequest{Module, 344, "AvailabilityRequestCreate", TprotSession::Link,
                                               AvailabilityRequestArgs, T::Any, Book};
// 346: books orders of an availability request.
inline constexpr TprotArg RequestReserveArgs[] = {protLinkArg,
                                                  {"DocNumber", T::Integer},
                                                  {"OrderNumbers", T::Any},
                                                  {"TouristList", T::Text},
                                                  {"Extra", T::Any},
                                                  {"Message", T::Any, Ref},
                                                  {"ResultCode", T::Any, Ref}};
inline constexpr TprotCall RequestReserve{Module, 346, "AvailabilityRequestReserve", TprotSession::Link,
                                          RequestReserveArgs, T::Any, Book};
// 303: the key of a transport seat search over a period (the route, the trips' days and the
// customer's pricing); bookings of the search's trips carry it.
inline constexpr TprotArg TranspOfferSearchKeyArgs[] = {
    protLinkArg,           {"AgencyEdition", T::Boolean}, {"TransportTypeId", T::Integer}, {"TransportClassId", T::Any},
    {"DeparturePointId", T::Integer}, {"DeparturePortId", T::Any}, {"ArrivalPointId", T::Integer}, {"ArrivalPortId", T::Any},
    {"IsRoundTrip", T::Boolean}, {"BaggageFilter", T::Any},  {"BeginDate", T::DateTime},    {"EndDate", T::DateTime},
    {"TouragencyId", T::Any}, {"SubagencyId", T::Any},       {"CorporativeClientId", T::Any}, {"TourId", T::Any},
    {"CustomerOrgId", T::Any}, {"TourProductType", T::Any},  {"SearchValue", T::Integer},     {"PriceListId", T::Any},
    {"CurrencyId", T::Any},   {"ExchangeRuleId", T::Any},    {"SearchKey", T::Any, Ref}};
inline constexpr TprotCall TranspOfferSearchKey{Module, 303, "TranspOfferSearchKey", TprotSession::Link,
                                                TranspOfferSearchKeyArgs, T::Any, Search};

std::span<const TprotCall* const> Calls();

extern const TprotProvider vko_ReservationBoard_Load;
// The reservation lines of offers the session's searches delivered: parameters "TourId",
// "OfferListXML" (an "OfferList" of "Offer" elements with their "Id") and "TouristAgeArray"; rows
// "OfferId" and "Line".
extern const TprotProvider vko_Reservation_GetOfferReservationLine;
// The hotels a tour sells accommodation in (parameter "TourId"; every sellable hotel without one),
// each with the direction of its tour point: rows "HotelId", "DirectionId".
extern const TprotProvider vko_HotelReservation_GetAvailibleHotelLoad;
// The special conditions (actions) of room categories that the hotel search marks with icons:
// parameters "RoomCategoryIdList" (32-bit integers) and the search's period and customer; rows the
// action with its type, contract and quota (each may be empty), its trip windows ("BeginTripDate" to
// "BeginTripDateTill" for the arrival, "EndTripDateFrom" to "EndTripDate" for the departure, or the
// whole period when "Overlapping"), the stay length it asks ("VisitDuration"), its name, when it
// runs, and its price, old price or percent.
extern const TprotProvider vkc_Action_Load;

// Availability requests (order books in the status "Запрос наличия" 9 or "Запрос наличия - Отменен"
// 10). The list: parameters of the request list's page; rows "id", "DocNumber", "CreationTime",
// "Status" with their hotel orders nested ("vko_AbodeOrder"); it takes the deletion of cancelled
// requests only. The edit: one request ("Id") with its orders, their rooms and places, and the
// private customer; its save takes the orders' marks and the extra values of RequestValue.
extern const TprotProvider vko_AvailabilityRequest_View;
extern const TprotProvider vko_AvailabilityRequest_Edit;

// The extra values of a request's save: order numbers (a byte array of 32-bit integers) to annul,
// newly confirmed, confirmation withdrawn; and the saving employee.
namespace RequestValue {
inline constexpr char AnnulOrders[] = "{A9BD9170-E67A-442C-96A8-80D0B631853A}";
inline constexpr char ConfirmOrders[] = "{1E0B47AF-FB2E-4396-A912-B87B9C1CD53C}";
inline constexpr char WithdrawOrders[] = "{F4BE2505-4FC5-4EDE-9CE8-E6FE60378825}";
inline constexpr char EmployeeId[] = "{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}";
}  // namespace RequestValue

// Field names of the board's nested tables.
namespace Board {
inline constexpr char RBlines[] = "RBlines";
inline constexpr char RBcells[] = "RBcells";
inline constexpr char RBquotas[] = "RBquotas";
inline constexpr char RBvisittimetables[] = "RBvisittimetables";
inline constexpr char RBblockgroups[] = "RBblockgroups";
inline constexpr char RBvisitdurations[] = "RBvisitdurations";
inline constexpr char RBhotelsetoptions[] = "RBhotelsetoptions";
inline constexpr char RBhotelroomnumbers[] = "RBhotelroomnumbers";
inline constexpr char RBstopsaleperiods[] = "RBstopsaleperiods";
inline constexpr char RBmaster[] = "RBmaster";
inline constexpr char RBactions[] = "RBactions";
}  // namespace Board

// What the offer search answers: one row per offer (a room category of a quota for a stay).
namespace Offer {
inline constexpr char Id[] = "Id";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelName[] = "HotelName";
inline constexpr char RoomCategoryId[] = "RoomCategoryId";
inline constexpr char RoomCategoryName[] = "RoomCategoryName";
inline constexpr char HotelContractId[] = "HotelContractId";
inline constexpr char HotelQuotaId[] = "HotelQuotaId";
inline constexpr char HotelVisitTimetableId[] = "HotelVisitTimetableId";
// The quota's short name and the room category's room type.
inline constexpr char HotelQuotaShortName[] = "HotelQuotaShortName";
inline constexpr char RoomTypeId[] = "RoomTypeId";
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char Nights[] = "Nights";
inline constexpr char Quantity[] = "Quantity";
inline constexpr char Cost[] = "Cost";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char OnArrivalPayment[] = "OnArrivalPayment";
inline constexpr char Confirm[] = "Confirm";
inline constexpr char RoomPlacingId[] = "RoomPlacingId";
inline constexpr char ReservationLine[] = "ReservationLine";
// The tourist data (profile class) the hotel's contract asks of every tourist booked (empty: none).
inline constexpr char TouristProfileClsId[] = "TouristProfileClsId";
// The price is the promo action's the search was asked for.
inline constexpr char WithinPromoAction[] = "WithinPromoAction";
// How the price was found: 0 priced, 2 no price, 5 no exchange rate; above 10 the price is to be
// confirmed.
inline constexpr char PriceStatus[] = "PriceStatus";
// The stay starts within its quota's stop-sale period and the quota then books by request: rooms
// booked now wait for the hotel's confirmation.
inline constexpr char StopSaleConfirm[] = "StopSaleConfirm";
// The offer's places by tourist type (Id, TouristTypeId, IsAdditional, Quantity, AverageCost: the
// price of one place), each with the services its tourist takes with the stay.
inline constexpr char vkc_ACTOfferPlace[] = "vkc_ACTOfferPlace";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char IsAdditional[] = "IsAdditional";
inline constexpr char AverageCost[] = "AverageCost";
inline constexpr char vkc_ACTOfferTouristService[] = "vkc_ACTOfferTouristService";
// A place's service: ordered beside the room (IsAdditionalService) or part of its price; the
// tourists a group service takes at most (MaxGroup); its price for the stay; the tourist data it
// asks for (a profile class; empty: none).
inline constexpr char IsAdditionalService[] = "IsAdditionalService";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char MaxGroup[] = "MaxGroup";
inline constexpr char SaleCost[] = "SaleCost";
inline constexpr char TouristProfileClsid[] = "TouristProfileClsid";
// The packet's parameter on the portion where the search stopped at the server's most offers: the
// number of offers the search delivered (absent: nothing was left out).
inline constexpr char PartialCount[] = "PartialCount";
}  // namespace Offer
extern const TprotDataSet OfferPacket;
// What a booking answers: the booked hotel orders (with the new book's Id and number when the
// server made one) and their prices.
extern const TprotDataSet BookedOrderPacket;
extern const TprotDataSet PricePacket;
// What a pasted document's preview or booking (348) answers: one row per order it makes (hotel
// stays 1, transfers 3, services 100), how they are linked, and the services of each stay
// ("vko_AbodeOrderService").
extern const TprotDataSet DocumentOrderPacket;

}  // namespace protAvailability
