// The tour services of an order book (tour-operator reference-book module): the services of a
// tour's points with their availability records, tourist types, hotels, service set groups and
// sale rows, and the orders the server proposes for the book's necessary services, computed from
// the book's description (the OrderData bytes: trip days, tourists with their birth days, hotel
// orders with their stays and tourists).
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protTourServices {

inline constexpr char Module[] = "vkoReferenceBookRemoteData";

using F = TprotFieldType;

namespace Field {
inline constexpr char Id[] = "Id";
inline constexpr char TourId[] = "TourId";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char OrderData[] = "OrderData";
inline constexpr char CustomerKind[] = "CustomerKind";
inline constexpr char ServiceSetId[] = "ServiceSetId";
inline constexpr char ServiceSetGroupId[] = "ServiceSetGroupId";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char TourPointId[] = "TourPointId";
inline constexpr char VoucherNumberPrefix[] = "VoucherNumberPrefix";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char DefaultAvailable[] = "DefaultAvailable";
inline constexpr char IncludeToVoucher[] = "IncludeToVoucher";
inline constexpr char IsAbodeLinked[] = "IsAbodeLinked";
inline constexpr char IsAnyAbodeNecessary[] = "IsAnyAbodeNecessary";
inline constexpr char isNeedConfirm[] = "isNeedConfirm";
inline constexpr char OrderStep[] = "OrderStep";
inline constexpr char MinOrderPeriod[] = "MinOrderPeriod";
inline constexpr char MaxOrderPeriod[] = "MaxOrderPeriod";
inline constexpr char MinOrderAmount[] = "MinOrderAmount";
inline constexpr char IsNecessary[] = "IsNecessary";
inline constexpr char FirstLast[] = "FirstLast";
inline constexpr char MaxGroup[] = "MaxGroup";
inline constexpr char DateGridId[] = "DateGridId";
inline constexpr char Voided[] = "Voided";
inline constexpr char EventId[] = "EventId";
inline constexpr char OrderFixedDate[] = "OrderFixedDate";
inline constexpr char SeasonId[] = "SeasonId";
inline constexpr char Type[] = "Type";
inline constexpr char Mask[] = "Mask";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char OrderNumber[] = "OrderNumber";
inline constexpr char OrderAmount[] = "OrderAmount";
inline constexpr char ContractId[] = "ContractId";
inline constexpr char IsConfirm[] = "IsConfirm";
inline constexpr char TouristId[] = "TouristId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char Name_MultiLanguage[] = "Name_MultiLanguage";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char ContractBeginDate[] = "ContractBeginDate";
inline constexpr char ContractEndDate[] = "ContractEndDate";
inline constexpr char SaleBeginDate[] = "SaleBeginDate";
inline constexpr char SaleEndDate[] = "SaleEndDate";
inline constexpr char ServiceStopSalePeriod[] = "ServiceStopSalePeriod";
inline constexpr char ByRequestAfterStopSale[] = "ByRequestAfterStopSale";
inline constexpr char InitialTariffId[] = "InitialTariffId";
inline constexpr char NominalTariffId[] = "NominalTariffId";
inline constexpr char SaleTariffId[] = "SaleTariffId";
inline constexpr char ContractDocNumber[] = "ContractDocNumber";
inline constexpr char ContractDocDate[] = "ContractDocDate";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char vkc_SSServiceAvail[] = "vkc_SSServiceAvail";
inline constexpr char vkc_TouristTypeAvailList[] = "vkc_TouristTypeAvailList";
inline constexpr char vkc_HotelAvailList[] = "vkc_HotelAvailList";
inline constexpr char vko_SOPreliminary[] = "vko_SOPreliminary";
inline constexpr char vko_SOTPreliminary[] = "vko_SOTPreliminary";
inline constexpr char vkc_ServiceSetGroup[] = "vkc_ServiceSetGroup";
inline constexpr char vko_ServiceSale[] = "vko_ServiceSale";
}  // namespace Field

inline constexpr TprotField TouristTypeFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::TouristTypeId, F::Integer}};
inline constexpr TprotDataSet TouristTypes{TouristTypeFields};
inline constexpr TprotField HotelFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer}};
inline constexpr TprotDataSet Hotels{HotelFields};

// An availability record: a date grid row of the service with its attributes.
inline constexpr TprotField AvailFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::DateGridId, F::Integer},        {Field::Voided, F::Boolean},
    {Field::EventId, F::Integer},      {Field::OrderFixedDate, F::Boolean},     {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::SeasonId, F::Integer},           {Field::Type, F::Integer},
    {Field::Mask, F::Integer},         {Field::IsAnyAbodeNecessary, F::Boolean}, {Field::isNeedConfirm, F::Boolean},
    {Field::OrderStep, F::Integer},    {Field::MinOrderPeriod, F::Integer},     {Field::MaxOrderPeriod, F::Integer},
    {Field::MinOrderAmount, F::Integer}, {Field::IsNecessary, F::Boolean},      {Field::FirstLast, F::Integer},
    {Field::MaxGroup, F::Integer},
    {Field::vkc_TouristTypeAvailList, F::DataSet, 0, 0, &TouristTypes},
    {Field::vkc_HotelAvailList, F::DataSet, 0, 0, &Hotels}};
inline constexpr TprotDataSet Avail{AvailFields};

inline constexpr TprotField PreliminaryTouristFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TouristId, F::Integer}, {Field::TouristTypeId, F::Integer}};
inline constexpr TprotDataSet PreliminaryTourists{PreliminaryTouristFields};
// A proposed order of a necessary service; OrderNumber is the book's hotel order it belongs to.
inline constexpr TprotField PreliminaryFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::TourPointId, F::Integer},  {Field::ServiceSetId, F::Integer},
    {Field::ServiceId, F::Integer},        {Field::OrderNumber, F::Integer},  {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},         {Field::OrderAmount, F::Integer},  {Field::MaxGroup, F::Integer},
    {Field::MaxOrderPeriod, F::Integer},   {Field::ContractId, F::Integer},   {Field::IsConfirm, F::Boolean},
    {Field::VoucherNumberPrefix, F::String, 20},
    {Field::vko_SOTPreliminary, F::DataSet, 0, 0, &PreliminaryTourists}};
inline constexpr TprotDataSet Preliminary{PreliminaryFields};

inline constexpr TprotField GroupFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                             {Field::ShortName, F::String, 20},
                                             {Field::Name_MultiLanguage, F::MLText, 100},
                                             {Field::ExternalOwned, F::Boolean}};
inline constexpr TprotDataSet Groups{GroupFields};

inline constexpr TprotField SaleFields[] = {
    {Field::Id, F::Integer, 0, ffKey},          {Field::TourPointId, F::Integer},
    {Field::ServiceSetId, F::Integer},          {Field::ServiceId, F::Integer},
    {Field::ContractId, F::Integer},            {Field::ContractBeginDate, F::DateTime},
    {Field::ContractEndDate, F::DateTime},      {Field::SaleBeginDate, F::DateTime},
    {Field::SaleEndDate, F::DateTime},          {Field::ServiceStopSalePeriod, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean}, {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},       {Field::SaleTariffId, F::Integer},
    {Field::ContractDocNumber, F::String, 30},  {Field::ContractDocDate, F::DateTime},
    {Field::SupplierId, F::Integer},            {Field::OrgId, F::Integer}};
inline constexpr TprotDataSet Sales{SaleFields};

// One row per service of a tour point (the service's own attributes), with its records, its own
// tourist types and hotels, the orders proposed for it, its group and its sale rows.
inline constexpr TprotField ServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},      {Field::ServiceSetId, F::Integer},
    {Field::ServiceSetGroupId, F::Integer}, {Field::ServiceId, F::Integer},
    {Field::TourPointId, F::Integer},       {Field::VoucherNumberPrefix, F::String, 20},
    {Field::Inactive, F::Boolean},          {Field::DefaultAvailable, F::Boolean},
    {Field::IncludeToVoucher, F::Boolean},  {Field::IsAbodeLinked, F::Boolean},
    {Field::IsAnyAbodeNecessary, F::Boolean}, {Field::isNeedConfirm, F::Boolean},
    {Field::OrderStep, F::Integer},         {Field::MinOrderPeriod, F::Integer},
    {Field::MaxOrderPeriod, F::Integer},    {Field::MinOrderAmount, F::Integer},
    {Field::IsNecessary, F::Boolean},       {Field::FirstLast, F::Integer},
    {Field::MaxGroup, F::Integer},
    {Field::vkc_SSServiceAvail, F::DataSet, 0, 0, &Avail},
    {Field::vkc_TouristTypeAvailList, F::DataSet, 0, 0, &TouristTypes},
    {Field::vkc_HotelAvailList, F::DataSet, 0, 0, &Hotels},
    {Field::vko_SOPreliminary, F::DataSet, 0, 0, &Preliminary},
    {Field::vkc_ServiceSetGroup, F::DataSet, 0, 0, &Groups},
    {Field::vko_ServiceSale, F::DataSet, 0, 0, &Sales}};

inline constexpr TprotParam LoadParams[] = {{Field::TourId, F::Integer},       {Field::CustomerOrgId, F::Integer},
                                            {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
                                            {Field::OrderData, F::Blob},      {Field::CustomerKind, F::Integer}};
// Read by those who may view order books (the book's description travels with the request).
inline constexpr TprotProvider vko_TourService_Load{
    "vko_TourService_Load", Module, "", LoadParams, {ServiceFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

// The synchronisation of the orders booked in remote supplier systems (hotel and custom orders;
// order book module): the books' numbers (an array), one order's number or Null for every remote
// order of the books, and the protocol (a data packet of SyncProtocolFields rows) by reference.
// Changes the books: their edit right.
inline constexpr char OrderBookModule[] = "OrderBook";
inline constexpr TprotArg SynchronizeRemotingAbodeOrdersArgs[] = {
    protLinkArg, {"OrderBookNumbers", TprotArgType::Any}, {"OrderNumber", TprotArgType::Any},
    {"Protocol", TprotArgType::Any, afByRef}};
inline constexpr TprotCall SynchronizeRemotingAbodeOrders{OrderBookModule, 311, "SynchronizeRemotingAbodeOrders", TprotSession::Link,
                                                     SynchronizeRemotingAbodeOrdersArgs, TprotArgType::Any,
                                                     protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// The cancellation of a booking held in a remote hotel system (order book module): the order's
// identifier there, its interaction and the supplier's number (a wide string); answers whether a
// booking was cancelled (1) or none was found (0).
inline constexpr TprotArg CancelRemotingAbodeBookingArgs[] = {protLinkArg,
                                                              {"RemotingGuid", TprotArgType::Any},
                                                              {"RemotingInteractID", TprotArgType::Any},
                                                              {"SupplierOrderNumber", TprotArgType::Any}};
inline constexpr TprotCall CancelRemotingAbodeBooking{OrderBookModule, 306, "CancelRemotingAbodeBooking", TprotSession::Link,
                                                      CancelRemotingAbodeBookingArgs, TprotArgType::Any,
                                                      protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
namespace Field {
inline constexpr char OperationCode[] = "OperationCode";
inline constexpr char ResultCode[] = "ResultCode";
inline constexpr char ErrorText[] = "ErrorText";
inline constexpr char HotelQuotaShortName[] = "HotelQuotaShortName";
}  // namespace Field
// One row per operation on one order: the order ("book/order"), what was done (10 booking made,
// 20 changed, 30 cancelled, 0 nothing), its outcome (11-15 of a booking, 21-24 of a change,
// 31-34 of a cancellation, -10 the book is locked), the remote system's error and the remote
// interaction's name.
inline constexpr TprotField SyncProtocolFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                                    {Field::OrderNumber, F::String, 255},
                                                    {Field::OperationCode, F::Integer},
                                                    {Field::ResultCode, F::Integer},
                                                    {Field::ErrorText, F::String, 255},
                                                    {Field::HotelQuotaShortName, F::String, 255}};
inline constexpr TprotDataSet SyncProtocol{SyncProtocolFields};

}  // namespace protTourServices
