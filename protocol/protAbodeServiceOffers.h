// What can be ordered together with a hotel booking (tour-operator reference-book module): for one
// accommodation reservation request, the hotel's accommodation services with their tourist or room
// rows, the tour's additional services and the transfers between the hotel and its town's ports,
// each with its tourist rows. One answer record holds the three kinds as nested datasets.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protAbodeServiceOffers {

// The provider at the end of the header carries this beside its own name, so the two strings
// together address the request.
inline constexpr char Module[] = "vkoReferenceBookRemoteData";

using F = TprotFieldType;

namespace Field {
// Key of the records at all three levels: the offer, its services and their place rows.
inline constexpr char Id[] = "Id";
// Present in service rows and in their nested rows alike, but not in the top record. It isn't
// flagged as a key; Id is.
inline constexpr char OrderId[] = "OrderId";
// Identifies accommodation and additional services. Transfer rows have TransferId instead, so code
// handling all three kinds can't rely on this field.
inline constexpr char ServiceId[] = "ServiceId";
// Found in additional services alone, next to ServiceId.
inline constexpr char ServiceSetId[] = "ServiceSetId";
// Accommodation and additional services have a period, BeginDate to EndDate; a transfer has the
// single DepartureDateTime.
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
// A whole number, absent from transfer rows.
inline constexpr char OrderAmount[] = "OrderAmount";
// Binary in all three service datasets. The descriptors give no layout for its content, so nothing
// here allows reading it field by field.
inline constexpr char Line[] = "Line";
inline constexpr char TouristProfileClsid[] = "TouristProfileClsid";
inline constexpr char IsAbodeLinked[] = "IsAbodeLinked";
// Has its own currency in AmountAtRiskCurrencyId; read the two together.
inline constexpr char AmountAtRisk[] = "AmountAtRisk";
inline constexpr char AmountAtRiskCurrencyId[] = "AmountAtRiskCurrencyId";
inline constexpr char GroupMaxTouristQuantity[] = "GroupMaxTouristQuantity";
inline constexpr char TransferId[] = "TransferId";
inline constexpr char TransportId[] = "TransportId";
// Holds RoutePortHotel (3) or RouteHotelPort (1). With 3 the departure side is the port and the
// arrival side the hotel; with 1 they swap.
inline constexpr char TransferRoute[] = "TransferRoute";
inline constexpr char DepartureDateTime[] = "DepartureDateTime";
// Each end of a transfer is given twice, as a point and as a port, so the four ids form two pairs.
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char DeparturePortId[] = "DeparturePortId";
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ArrivalPortId[] = "ArrivalPortId";
inline constexpr char OrdinalNumber[] = "OrdinalNumber";
inline constexpr char RoomPlacingId[] = "RoomPlacingId";
inline constexpr char TouristId[] = "TouristId";
inline constexpr char TouristTypeId[] = "TouristTypeId";
// Packed 32-bit ids: a room with three tourists takes 12 bytes. Additional services and transfers
// don't have it, as their place rows describe one tourist each.
inline constexpr char TouristIdList[] = "TouristIdList";
// An Integer despite its name. Compare it with NoPrice (2) rather than testing for nonzero, which
// would also accept other codes.
inline constexpr char IsErrorNoPrice[] = "IsErrorNoPrice";
// Place rows have no currency column beside it; the currency of the calculation is chosen by the
// request's CurrencyId parameter.
inline constexpr char Cost[] = "Cost";
inline constexpr char AbodeService[] = "AbodeService";
// Names the dataset nested inside an AbodeService row, one level below it; the other two "Place"
// names work the same way.
inline constexpr char AbodeServicePlace[] = "AbodeServicePlace";
inline constexpr char AdditionalService[] = "AdditionalService";
inline constexpr char AdditionalServicePlace[] = "AdditionalServicePlace";
inline constexpr char TransferService[] = "TransferService";
inline constexpr char TransferServicePlace[] = "TransferServicePlace";
// Parameters.
inline constexpr char UserGuid[] = "UserGuid";
inline constexpr char EmployeeId[] = "EmployeeId";
inline constexpr char CorporativeClientContractId[] = "CorporativeClientContractId";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char SubagencyCardId[] = "SubagencyCardId";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char CustomerKind[] = "CustomerKind";
// Also the currency for reading Cost in the answer, which doesn't repeat it.
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char ExchangeRuleId[] = "ExchangeRuleId";
inline constexpr char PriceListId[] = "PriceListId";
// Sent as one Memo text, so the stay itself has no separate parameters for hotel, dates or
// tourists.
inline constexpr char AbodeReservationXML[] = "AbodeReservationXML";
// The spelling is part of the parameter's name as sent; correcting it here would change the
// request.
inline constexpr char StopSaledReservationAccess[] = "StopSaledReservationAccess";
inline constexpr char ExpiredReservationAccess[] = "ExpiredReservationAccess";
inline constexpr char Language[] = "Language";
inline constexpr char ProviderMetadata[] = "ProviderMetadata";
}  // namespace Field

// IsErrorNoPrice of a row the server found no price for.
inline constexpr int32_t NoPrice = 2;
// TransferRoute: from a port to the hotel, and back.
inline constexpr int32_t RoutePortHotel = 3, RouteHotelPort = 1;

// A tourist (individual services) or a room (TouristIdList: the room's tourist ids, 32-bit each).
inline constexpr TprotField AbodePlaceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::OrderId, F::Integer},        {Field::OrdinalNumber, F::Integer},
    {Field::RoomPlacingId, F::Integer}, {Field::TouristId, F::Integer},      {Field::TouristTypeId, F::Integer},
    {Field::TouristIdList, F::Blob},    {Field::IsErrorNoPrice, F::Integer}, {Field::Cost, F::Currency}};
// One layout serves both row kinds: a tourist row is read by TouristId, a room row by
// TouristIdList. The dataset wraps the array so that a service field can point to it, and so has
// to be declared before that field list.
inline constexpr TprotDataSet AbodePlaces{AbodePlaceFields};
// Shared by additional services and transfers, so a column added here appears in both. Unlike the
// accommodation rows it has no placing, ordinal number or id list.
inline constexpr TprotField TouristFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::OrderId, F::Integer},
                                               {Field::TouristId, F::Integer},    {Field::TouristTypeId, F::Integer},
                                               {Field::IsErrorNoPrice, F::Integer}, {Field::Cost, F::Currency}};
inline constexpr TprotDataSet Tourists{TouristFields};

// The two zeros before a nested dataset's pointer are its size and flags; they must stay so that
// the pointer falls in the fifth position.
inline constexpr TprotField AbodeServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OrderId, F::Integer},    {Field::ServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},   {Field::OrderAmount, F::Integer},
    {Field::Line, F::Blob},            {Field::AbodeServicePlace, F::DataSet, 0, 0, &AbodePlaces}};
inline constexpr TprotDataSet AbodeServices{AbodeServiceFields};
// The widest of the three: besides the period and amount it holds the tourist profile, the link to
// the accommodation and the amount at risk.
inline constexpr TprotField AdditionalServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},        {Field::OrderId, F::Integer},
    {Field::ServiceSetId, F::Integer},        {Field::ServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},          {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},         {Field::Line, F::Blob},
    {Field::TouristProfileClsid, F::Guid},    {Field::IsAbodeLinked, F::Boolean},
    {Field::AmountAtRisk, F::Currency},       {Field::AmountAtRiskCurrencyId, F::Integer},
    {Field::GroupMaxTouristQuantity, F::Integer},
    {Field::AdditionalServicePlace, F::DataSet, 0, 0, &Tourists}};
inline constexpr TprotDataSet AdditionalServices{AdditionalServiceFields};
// Stands apart from the other two kinds: a route and its two ends replace the service id, period
// and amount.
inline constexpr TprotField TransferServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::OrderId, F::Integer},          {Field::TransferId, F::Integer},
    {Field::TransportId, F::Integer},      {Field::TransferRoute, F::Integer},    {Field::DepartureDateTime, F::DateTime},
    {Field::DeparturePointId, F::Integer}, {Field::DeparturePortId, F::Integer},  {Field::ArrivalPointId, F::Integer},
    {Field::ArrivalPortId, F::Integer},    {Field::Line, F::Blob},                {Field::TouristProfileClsid, F::Guid},
    {Field::GroupMaxTouristQuantity, F::Integer},
    {Field::TransferServicePlace, F::DataSet, 0, 0, &Tourists}};
inline constexpr TprotDataSet TransferServices{TransferServiceFields};

// The provider lists this array alone; the service and place datasets are reached through the
// pointers, offer to service to place. A dataset not linked from here would not be part of the
// answer's description.
inline constexpr TprotField OfferFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                             {Field::AbodeService, F::DataSet, 0, 0, &AbodeServices},
                                             {Field::AdditionalService, F::DataSet, 0, 0, &AdditionalServices},
                                             {Field::TransferService, F::DataSet, 0, 0, &TransferServices}};

// The customer's environment, the price calculation's currency and rule, the request (a
// ReservationData document) and the data language.
inline constexpr TprotParam OfferParams[] = {
    {Field::UserGuid, F::Guid},
    {Field::EmployeeId, F::Integer},
    {Field::CorporativeClientContractId, F::Integer},
    {Field::PersonalCardId, F::Integer},
    {Field::PersonId, F::Integer},
    {Field::TouragencyContractId, F::Integer},
    {Field::SubagencyCardId, F::Integer},
    {Field::CustomerOrgId, F::Integer},
    {Field::CustomerKind, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::ExchangeRuleId, F::Integer},
    {Field::PriceListId, F::Integer},
    {Field::AbodeReservationXML, F::Memo},
    {Field::StopSaledReservationAccess, F::Boolean},
    {Field::ExpiredReservationAccess, F::Boolean},
    {Field::Language, F::String},
    {Field::ProviderMetadata, F::Boolean}};
// Read by those who may view order books.
inline constexpr TprotProvider vko_AbodeService_GetClientOffers{
    "vko_AbodeService_GetClientOffers", Module, "", OfferParams, {OfferFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

}  // namespace protAbodeServiceOffers
