#include "protocol/protVkoReference.h"
#include "protocol/protTourServices.h"
#include "protocol/protAbodeServiceOffers.h"
#include "protocol/protSecurity.h"
#include "protocol/protAvailability.h"
#include "protocol/protTransport.h"
#include "protocol/protTranspContract.h"

namespace protVkoReference {
namespace {

using F = TprotFieldType;

constexpr TprotField vko_HotelContractExists_ViewFields[] = {
    {Field::HotelID, F::Integer, 0, ffKey},
    {Field::ContractExists, F::Boolean},
    {Field::SaleExists, F::Boolean},
};
constexpr TprotDataSet vko_HotelContractExists_ViewFieldsSet{vko_HotelContractExists_ViewFields};
constexpr TprotField vko_TripContractExists_ViewFields[] = {
    {Field::TripID, F::Integer, 0, ffKey},
    {Field::DeparturePointID, F::Integer, 0, ffKey},
    {Field::ArrivalPointID, F::Integer, 0, ffKey},
    {Field::ContractExists, F::Boolean},
    {Field::SaleExists, F::Boolean},
};
constexpr TprotDataSet vko_TripContractExists_ViewFieldsSet{vko_TripContractExists_ViewFields};
constexpr TprotField vko_TransferContractExists_ViewFields[] = {
    {Field::TransferID, F::Integer, 0, ffKey},
    {Field::ContractExists, F::Boolean},
    {Field::SaleExists, F::Boolean},
};
constexpr TprotDataSet vko_TransferContractExists_ViewFieldsSet{vko_TransferContractExists_ViewFields};
constexpr TprotField vko_ServiceContractExists_ViewFields[] = {
    {Field::ServiceID, F::Integer, 0, ffKey},
    {Field::ServiceSetID, F::Integer, 0, ffKey},
    {Field::ContractExists, F::Boolean},
    {Field::SaleExists, F::Boolean},
};
constexpr TprotDataSet vko_ServiceContractExists_ViewFieldsSet{vko_ServiceContractExists_ViewFields};
constexpr TprotField vko_CustomContractExists_ViewFields[] = {
    {Field::SupplierID, F::Integer, 0, ffKey},
    {Field::OrderClsid, F::String, 38, ffKey},
    {Field::ContractExists, F::Boolean},
    {Field::SaleExists, F::Boolean},
};
constexpr TprotDataSet vko_CustomContractExists_ViewFieldsSet{vko_CustomContractExists_ViewFields};
constexpr TprotField vko_ServiceContract_ServiceSetLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::ServiceTypeId, F::Integer},
};
constexpr TprotDataSet vko_ServiceContract_ServiceSetLoadFieldsSet{vko_ServiceContract_ServiceSetLoadFields};

constexpr TprotParam vko_HotelContractExists_ViewParams[] = {{Field::HotelID, F::String}};
constexpr TprotParam vko_TripContractExists_ViewParams[] = {{Field::TripID, F::String}, {Field::DeparturePointID, F::String}, {Field::ArrivalPointID, F::String}};
constexpr TprotParam vko_TransferContractExists_ViewParams[] = {{Field::TransferID, F::String}};
constexpr TprotParam vko_ServiceContractExists_ViewParams[] = {{Field::ServiceID, F::String}, {Field::ServiceSetID, F::String}};
constexpr TprotParam vko_CustomContractExists_ViewParams[] = {{Field::SupplierID, F::String}, {Field::OrderClsid, F::String}};
constexpr TprotParam vko_ServiceContract_ServiceSetLoadParams[] = {{Field::SupplierId, F::Integer}};
constexpr TprotField vko_Reservation_GetPaymentScheduleFields[] = {
    {Field::PaymentScheduleDate, F::DateTime},
    {Field::PaymentSchedulePrepayPercent, F::Float},
};
constexpr TprotDataSet vko_Reservation_GetPaymentScheduleFieldsSet{vko_Reservation_GetPaymentScheduleFields};
constexpr TprotParam vko_Reservation_GetPaymentScheduleParams[] = {
    {Field::ReservationDataXML, F::Memo}, {Field::TouragencyWorkRuleId, F::Integer},
    {Field::CorporativeClientWorkRuleId, F::Integer}, {Field::PersonWorkRuleId, F::Integer},
    {Field::TouragencyContractId, F::Integer}, {Field::DebugInfo, F::Integer}};

constexpr TprotField PersonDetailContactFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"PersonId", F::Integer},
    {"NameId", F::Integer},
    {"TitleNameId", F::Integer},
    {"FirstNameId", F::Integer},
    {"MiddleNameId", F::Integer},
    {"LastNameId", F::Integer},
    {"SuffixNameId", F::Integer},
    {"Lang", F::String, 3},
    {"Birthday", F::DateTime},
    {"PositionId", F::Integer},
    {"Phone", F::String, 30},
    {"Fax", F::String, 30},
    {"EMail", F::String, 60},
    {"WebSite", F::String, 100},
    {"HomeAddressId", F::Integer},
    {"PostAddressId", F::Integer},
    {"CommentId", F::Integer},
    {"TitleName_multilanguage", F::MLText, 40},
    {"FirstName_multilanguage", F::MLText, 40},
    {"MiddleName_multilanguage", F::MLText, 40},
    {"LastName_multilanguage", F::MLText, 40},
    {"SuffixName_multilanguage", F::MLText, 40},
    {"HomeAddress_multilanguage", F::MLText, 255},
    {"PostAddress_multilanguage", F::MLText, 255},
    {"Comment_multilanguage", F::MLText, 255},
    {"Name_multilanguage", F::MLText, 250},
};
constexpr TprotDataSet PersonDetailContactSet{PersonDetailContactFields};
constexpr TprotField PersonDetailPersonFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"ContactId", F::Integer},
    {"TownId", F::Integer},
    {"PassportNumber", F::String, 20},
    {"PassportDate", F::DateTime},
    {"PassportIssueId", F::Integer},
    {"RegistrationId", F::Integer},
    {"TIN", F::String, 12},
    {"CommentId", F::Integer},
    {"Registration_multilanguage", F::MLText, 255},
    {"PassportIssue_multilanguage", F::MLText, 255},
    {Field::vkc_Contact, F::DataSet, 0, 0, &PersonDetailContactSet},
};
constexpr TprotDataSet PersonDetailPersonSet{PersonDetailPersonFields};
constexpr TprotField vko_Person_EditDetailFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {Field::vkc_Person, F::DataSet, 0, 0, &PersonDetailPersonSet},
};
constexpr TprotDataSet vko_Person_EditDetailFieldsSet{vko_Person_EditDetailFields};
constexpr TprotParam vko_Person_EditDetailParams[] = {{Field::Id, F::Integer}};
constexpr TprotField vko_TranspReservation_GetAvailPointsLoadFields[] = {
    {Field::TourId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
};
constexpr TprotDataSet vko_TranspReservation_GetAvailPointsLoadFieldsSet{vko_TranspReservation_GetAvailPointsLoadFields};

}  // namespace

constinit const TprotProvider vko_Person_EditDetail{"vko_Person_EditDetail", Module, "vkc_physicalperson", vko_Person_EditDetailParams,
                                                    vko_Person_EditDetailFieldsSet, pfReadOnly,
                                                    protReadRight(protSecurity::asdOrderBookPerson.Name, protRightView)};
constinit const TprotProvider vko_TranspReservation_GetAvailPointsLoad{"vko_TranspReservation_GetAvailPointsLoad", Module, "", {}, vko_TranspReservation_GetAvailPointsLoadFieldsSet, pfReadOnly};
constinit const TprotProvider vko_HotelContractExists_View{"vko_HotelContractExists_View", Module, "vko_suppliercontract", vko_HotelContractExists_ViewParams, vko_HotelContractExists_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vko_TripContractExists_View{"vko_TripContractExists_View", Module, "vko_suppliercontract", vko_TripContractExists_ViewParams, vko_TripContractExists_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vko_TransferContractExists_View{"vko_TransferContractExists_View", Module, "vko_suppliercontract", vko_TransferContractExists_ViewParams, vko_TransferContractExists_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vko_ServiceContractExists_View{"vko_ServiceContractExists_View", Module, "vko_suppliercontract", vko_ServiceContractExists_ViewParams, vko_ServiceContractExists_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vko_CustomContractExists_View{"vko_CustomContractExists_View", Module, "vko_suppliercontract", vko_CustomContractExists_ViewParams, vko_CustomContractExists_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vko_Reservation_GetPaymentSchedule{"vko_Reservation_GetPaymentSchedule", Module, "", vko_Reservation_GetPaymentScheduleParams, vko_Reservation_GetPaymentScheduleFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
constinit const TprotProvider vko_ServiceContract_ServiceSetLoad{"vko_ServiceContract_ServiceSetLoad", Module, "vkc_serviceset", vko_ServiceContract_ServiceSetLoadParams, vko_ServiceContract_ServiceSetLoadFieldsSet, pfReadOnly};

namespace {
constinit const TprotProvider* const AllProviders[] = {
    &vko_Reservation_GetPaymentSchedule,
    &vko_HotelContractExists_View,
    &vko_TripContractExists_View,
    &vko_TransferContractExists_View,
    &vko_ServiceContractExists_View,
    &vko_CustomContractExists_View,
    &vko_ServiceContract_ServiceSetLoad,
    &vko_Person_EditDetail,
    &vko_TranspReservation_GetAvailPointsLoad,
    &::protTransport::vko_TranspRsrvSeatQuota_QuotaPriceList_Around,
    &::protTransport::vko_TranspReservationBoardLoad,
    &::protTransport::vko_TripPath_TripDetailLoad,
    &::protTourServices::vko_TourService_Load,
    &::protAbodeServiceOffers::vko_AbodeService_GetClientOffers,
    &::protAvailability::vko_ReservationBoard_Load,
    &::protAvailability::vko_Reservation_GetOfferReservationLine,
    &::protAvailability::vko_HotelReservation_GetAvailibleHotelLoad,
    &::protAvailability::vkc_Action_Load,
    &::protAvailability::vko_AvailabilityRequest_View,
    &::protAvailability::vko_AvailabilityRequest_Edit,
    &::protTransport::vko_Transfer_OrderLoadEx,
    &::protTransport::vko_TranspCacheTable_Load,
    &::protTransport::vkc_TripTimeTable_TripLoad,
    &::protTransport::vko_TranspReservation_GetReservationInfo,
    &::protTransport::vko_HotelReservation_GetReservationInfo,
    &::protTransport::vko_OrderBook_CheckOrg,
    &::protTranspContract::vko_TranspContract_Edit,
    &::protTranspContract::vko_TranspContract_View,
};
}  // namespace

std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protVkoReference
