#include "protocol/protVkcReference.h"

#include <array>

#include "protocol/protAdmin.h"
#include "protocol/protSecurity.h"
#include "protocol/protTariff.h"

namespace protVkcReference {
namespace {

using F = TprotFieldType;

constexpr TprotField vkc_TourPoint_LoadFields_vkc_TourService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TourPointId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TransferId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::SaleTariffId, F::Integer},
    {Field::OrgId, F::Integer},
};
constexpr TprotDataSet vkc_TourPoint_LoadFields_vkc_TourServiceSet{vkc_TourPoint_LoadFields_vkc_TourService};
constexpr TprotField vkc_TourPoint_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TourId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::DirectionId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::BackTripId, F::Integer},
    {Field::TransferId, F::Integer},
    {Field::ServiceSetId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::vkc_TourService, F::DataSet, 0, 0, &vkc_TourPoint_LoadFields_vkc_TourServiceSet},
};
constexpr TprotDataSet vkc_TourPoint_LoadFieldsSet{vkc_TourPoint_LoadFields};
constexpr TprotField vkc_TourService_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TourPointId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TransferId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::SaleTariffId, F::Integer},
    {Field::OrgId, F::Integer},
};
constexpr TprotDataSet vkc_TourService_LoadFieldsSet{vkc_TourService_LoadFields};
constexpr TprotField vkc_TourPoint_DataLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TourId, F::Integer},
    {Field::TourPointId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::DirectionId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::BackTripId, F::Integer},
    {Field::Inactive, F::Boolean},
};
constexpr TprotDataSet vkc_TourPoint_DataLoadFieldsSet{vkc_TourPoint_DataLoadFields};
constexpr TprotField vkc_DirectionTourHotel_LoadFields[] = {{Field::HotelId, F::Integer, 0, ffKey}};
constexpr TprotDataSet vkc_DirectionTourHotel_LoadFieldsSet{vkc_DirectionTourHotel_LoadFields};
// A person's own columns, which the search view and the card share.
constexpr TprotField PersonFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::LastName, F::String, 40},
    {Field::FirstName, F::String, 40},
    {Field::MiddleName, F::String, 40},
    {Field::LatinName, F::String, 100},
    {Field::BirthDate, F::DateTime},
    {Field::PassportNumber, F::String, 20},
    {Field::Phone, F::String, 30},
    {Field::EMail, F::String, 60},
    {Field::CitizenshipId, F::Integer},
    {Field::TownId, F::Integer},
};
template <size_t N, size_t M>
constexpr std::array<TprotField, N + M> JoinFields(const TprotField (&A)[N], const TprotField (&B)[M]) {
  std::array<TprotField, N + M> Out{};
  for (size_t I = 0; I < N; ++I) Out[I] = A[I];
  for (size_t I = 0; I < M; ++I) Out[N + I] = B[I];
  return Out;
}
constinit const auto vkc_PersonSearch_ViewFields =
    JoinFields(PersonFields, {{Field::PersonalCardId, F::Integer}, {Field::PersonalCardNumber, F::String, 20},
                              {Field::RootOrgId, F::Integer}});
constexpr TprotDataSet vkc_PersonSearch_ViewFieldsSet{vkc_PersonSearch_ViewFields};
constexpr TprotField vkc_PersonalCardCustomer_LoadFields[] = {
    {Field::PersonId, F::Integer, 0, ffKey},
    {Field::PersonalCardId, F::Integer},
    {Field::IsDefault, F::Boolean},
    {Field::LastName, F::String, 40},
    {Field::FirstName, F::String, 40},
    {Field::MiddleName, F::String, 40},
    {Field::PassportNumber, F::String, 20},
    {Field::Phone, F::String, 30},
    {Field::Email, F::String, 60},
    {Field::Registration_multilanguage, F::MLText, 500},
};
constexpr TprotDataSet vkc_PersonalCardCustomer_LoadFieldsSet{vkc_PersonalCardCustomer_LoadFields};
constexpr TprotParam vkc_PersonalCardCustomer_LoadParams[] = {{Field::Id, F::Integer}};
// The user search's own columns (those of "AS_User_View"), with the user's employee.
constexpr TprotField vkc_User_ViewFields[] = {
    {protAdmin::User::id, F::Integer, 0, ffKey},
    {protAdmin::User::guid, F::String, 255},
    {protAdmin::User::alias, F::String, 255},
    {protAdmin::User::name_multilanguage, F::MLText, 100},
    {protAdmin::User::description_multilanguage, F::MLText, 255},
    {protAdmin::User::internetaccess, F::Integer},
    {protAdmin::User::disabled, F::Integer},
    {protAdmin::User::issystem, F::Integer},
    {Field::EmployeeId, F::Integer},
    {Field::OrgId, F::Integer},
};
constexpr TprotDataSet vkc_User_ViewFieldsSet{vkc_User_ViewFields};
constexpr TprotField vkc_Trip_TariffLoadFields_vkc_TripSet[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TripId, F::Integer},
    {Field::TripSetId, F::Integer},
};
constexpr TprotDataSet vkc_Trip_TariffLoadFields_vkc_TripSetSet{vkc_Trip_TariffLoadFields_vkc_TripSet};
constexpr TprotField vkc_Trip_TariffLoadFields_vkc_TripPath[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TripId, F::Integer},
    {Field::DepartureTownId, F::Integer},
    {Field::ArrivalTownId, F::Integer},
};
constexpr TprotDataSet vkc_Trip_TariffLoadFields_vkc_TripPathSet{vkc_Trip_TariffLoadFields_vkc_TripPath};
constexpr TprotField vkc_Trip_TariffLoadFields_vkc_TPSClassList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TripSetId, F::Integer},
    {Field::TransportClassId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsNeedConfirm, F::Boolean},
};
constexpr TprotDataSet vkc_Trip_TariffLoadFields_vkc_TPSClassListSet{vkc_Trip_TariffLoadFields_vkc_TPSClassList};
constexpr TprotField vkc_Trip_TariffLoadFields_vkc_TPSServiceList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TripSetId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::TransportClassId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsNecessary, F::Boolean},
    {Field::IsNeedConfirm, F::Boolean},
    {Field::IncludeToVoucher, F::Boolean},
    {Field::OnceForRoundTrip, F::Boolean},
};
constexpr TprotDataSet vkc_Trip_TariffLoadFields_vkc_TPSServiceListSet{vkc_Trip_TariffLoadFields_vkc_TPSServiceList};
constexpr TprotField vkc_Trip_TariffLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CarrierId, F::Integer},
    {Field::Number, F::String, 10},
    {Field::TransportTypeId, F::Integer},
    {Field::vkc_TripSet, F::DataSet, 0, 0, &vkc_Trip_TariffLoadFields_vkc_TripSetSet},
    {Field::vkc_TripPath, F::DataSet, 0, 0, &vkc_Trip_TariffLoadFields_vkc_TripPathSet},
    {Field::vkc_TPSClassList, F::DataSet, 0, 0, &vkc_Trip_TariffLoadFields_vkc_TPSClassListSet},
    {Field::vkc_TPSServiceList, F::DataSet, 0, 0, &vkc_Trip_TariffLoadFields_vkc_TPSServiceListSet},
};
constexpr TprotDataSet vkc_Trip_TariffLoadFieldsSet{vkc_Trip_TariffLoadFields};
constexpr TprotField vkc_Transfer_TransferTariffLoadFields_vkc_TransferZoneList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferId, F::Integer},
    {Field::TransferZoneId, F::Integer},
};
constexpr TprotDataSet vkc_Transfer_TransferTariffLoadFields_vkc_TransferZoneListSet{vkc_Transfer_TransferTariffLoadFields_vkc_TransferZoneList};
constexpr TprotField vkc_Transfer_TransferTariffLoadFields_vkc_TouristTypeAvailList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferId, F::Integer},
    {Field::TouristTypeId, F::Integer},
};
constexpr TprotDataSet vkc_Transfer_TransferTariffLoadFields_vkc_TouristTypeAvailListSet{vkc_Transfer_TransferTariffLoadFields_vkc_TouristTypeAvailList};
constexpr TprotField vkc_Transfer_TransferTariffLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::SupplierId, F::Integer},
    {Field::vkc_TransferZoneList, F::DataSet, 0, 0, &vkc_Transfer_TransferTariffLoadFields_vkc_TransferZoneListSet},
    {Field::vkc_TouristTypeAvailList, F::DataSet, 0, 0, &vkc_Transfer_TransferTariffLoadFields_vkc_TouristTypeAvailListSet},
};
constexpr TprotDataSet vkc_Transfer_TransferTariffLoadFieldsSet{vkc_Transfer_TransferTariffLoadFields};

constexpr TprotParam vkc_TourPoint_LoadParams[] = {{Field::Id, F::Integer}};
constexpr TprotParam vkc_TourService_LoadParams[] = {{Field::Id, F::Integer}, {Field::BeginDate, F::DateTime}, {Field::EndDate, F::DateTime}, {Field::NeedSaleTariff, F::Boolean}, {Field::CustomerOrgId, F::Integer}};
constexpr TprotParam vkc_TourPoint_DataLoadParams[] = {{Field::TourId, F::Integer}, {Field::ServiceTypeId, F::Integer}, {Field::HotelId, F::Integer}, {Field::TransportTypeId, F::Integer}, {Field::DeparturePointId, F::Integer}, {Field::ArrivalPointId, F::Integer}, {Field::CustomerOrgId, F::Integer}, {Field::WithClosedTours, F::Boolean}};
constexpr TprotParam vkc_DirectionTourHotel_LoadParams[] = {{Field::DirectionId, F::Integer}, {Field::TourId, F::Integer}};
constexpr TprotParam vkc_PersonSearch_ViewParams[] = {{Field::FIO, F::String}, {Field::PassportNumber, F::String}, {Field::PersonCard, F::String}};
constexpr TprotParam vkc_User_ViewParams[] = {{Field::HotelId, F::Integer},          {Field::SupplierId, F::Integer},
                                                     {Field::OrgId, F::Integer},            {protAdmin::User::UserAlias, F::String},
                                                     {protAdmin::User::UserName, F::String}, {protAdmin::User::UserDisabled, F::Boolean},
                                                     {protAdmin::User::InternetAccess, F::Boolean}};
constexpr TprotParam vkc_Trip_TariffLoadParams[] = {{Field::Id, F::Integer}, {Field::CarrierId, F::Integer}};
constexpr TprotParam vkc_Transfer_TransferTariffLoadParams[] = {{Field::Id, F::Integer}};
constexpr TprotField vkc_PrintRequisites_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::JuridicalPersonId, F::Integer},
    {Field::DirectorId, F::Integer},
    {Field::DirectorPositionId, F::Integer},
    {Field::DirectorSignature, F::Blob},
    {Field::ChiefAccountantId, F::Integer},
    {Field::ChiefAccountantPositionId, F::Integer},
    {Field::ChiefAccountantSignature, F::Blob},
    {Field::InvoicePrintFormId, F::Integer},
    {Field::Stamp, F::Blob},
    {Field::PrintInvoiceAddComment, F::Boolean},
    {Field::InvoiceAddComment_multilanguage, F::MLText, 1000},
};
constexpr TprotDataSet vkc_PrintRequisites_LoadFieldsSet{vkc_PrintRequisites_LoadFields};
// A juridical person's print requisites as its card and their history show them: the names of the
// director and the chief accountant chosen, and when the record was made.
constinit const auto PrintRequisitesFields =
    JoinFields(vkc_PrintRequisites_LoadFields, {{Field::DirectorName_multilanguage, F::MLText, 255},
                                                {Field::ChiefAcName_multilanguage, F::MLText, 255},
                                                {Field::ModifyDateTime, F::DateTime}});
constexpr TprotDataSet PrintRequisitesSet{PrintRequisitesFields};
constexpr TprotParam vkc_JuridicalPersonRequisitesHistory_ViewParams[] = {{Field::JuridicalPersonId, F::Integer}};
constexpr TprotField vkc_JuridicalPersonContact_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::DirectorName, F::MLText, 255},
    {Field::ChiefAcName, F::MLText, 255},
    {Field::PositionId, F::Integer},
    {Field::IsDirector, F::Boolean},
    {Field::IsChiefAccountant, F::Boolean},
};
constexpr TprotDataSet vkc_JuridicalPersonContact_LoadFieldsSet{vkc_JuridicalPersonContact_LoadFields};
constexpr TprotParam vkc_JuridicalPersonContact_LoadParams[] = {
    {Field::Id, F::Integer}, {Field::OwnerType, F::Integer}, {Field::OwnerId, F::Integer}};
constexpr TprotParam vkc_PrintRequisites_LoadParams[] = {{Field::PrintRequisitesId, F::Integer},
                                                               {Field::PrintRequisitesIds, F::Blob}};

constexpr TprotField PartnerGroupFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::PartnerId, F::Integer}, {Field::GroupId, F::Integer}};
constexpr TprotDataSet PartnerGroupSet{PartnerGroupFields};
constexpr TprotField PartnerJuridicalPersonFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::PartnerId, F::Integer}, {Field::JuridicalPersonId, F::Integer}};
constexpr TprotDataSet PartnerJuridicalPersonSet{PartnerJuridicalPersonFields};
constexpr TprotField CompanyContactFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::PartnerId, F::Integer}, {Field::PostAddress, F::String, 255},
    {Field::Phone, F::String, 30},     {Field::Fax, F::String, 30},        {Field::Email, F::String, 60},
    {Field::Website, F::String, 100},  {Field::Comment, F::String, 255}};
constexpr TprotDataSet CompanyContactSet{CompanyContactFields};
constexpr TprotField PartnerContactFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::PartnerId, F::Integer},   {Field::Name_multilanguage, F::MLText, 100},
    {Field::PositionId, F::Integer},   {Field::Phone, F::String, 30},    {Field::Fax, F::String, 30},
    {Field::EMail, F::String, 60},     {Field::Skype, F::String, 60},    {Field::Messenger, F::String, 60},
    {Field::IsDirector, F::Boolean},   {Field::IsChiefaccountant, F::Boolean}};
constexpr TprotDataSet PartnerContactSet{PartnerContactFields};
constexpr TprotField vkc_Partner_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name, F::String, 150},
    {Field::Name_multilanguage, F::MLText, 150},
    {Field::TypeId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::TranspCode, F::String, 10},
    {Field::TicketPrefix, F::String, 10},
    {Field::CID, F::String, 20},
    {Field::IsServiceProvider, F::Boolean},
    {Field::IsServiceConsumer, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::Comment, F::MLText, 255},
    {Field::vkc_partnergroup, F::DataSet, 0, 0, &PartnerGroupSet},
    {Field::vkc_PartnerJuridicalPerson, F::DataSet, 0, 0, &PartnerJuridicalPersonSet},
    {Field::vkc_companycontact, F::DataSet, 0, 0, &CompanyContactSet},
    {Field::vkc_PartnerContact, F::DataSet, 0, 0, &PartnerContactSet},
};
constexpr TprotDataSet vkc_Partner_EditFieldsSet{vkc_Partner_EditFields};
constexpr TprotField BankAccountFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::JuridicalPersonId, F::Integer}, {Field::Account, F::String, 20},
    {Field::Description_multilanguage, F::MLText, 100}, {Field::BankId, F::Integer}, {Field::CurrencyId, F::Integer},
    {Field::IsDefault, F::Boolean}, {Field::Inactive, F::Boolean}};
constexpr TprotDataSet BankAccountSet{BankAccountFields};
constexpr TprotField vkc_JuridicalPerson_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name, F::String, 150},
    {Field::RegistryNumber, F::String, 20},
    {Field::ForInternationalPayments, F::String, 150},
    {Field::LegalFormId, F::Integer},
    {Field::PenaltyTaxSchemeId, F::Integer},
    {Field::SimplifiedScheme, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::Comment, F::String, 255},
    {Field::TownId, F::Integer},
    {Field::JuridicalAddress, F::MLText, 255},
    {Field::Internal, F::Boolean},
    {Field::TIN, F::String, 12},
    {Field::KPP, F::String, 9},
    {Field::OKPO, F::String, 10},
    {Field::OGRN, F::String, 15},
    {Field::EFRTANumber, F::String, 20},
    {Field::vkc_BankAccount, F::DataSet, 0, 0, &BankAccountSet},
    {Field::vkc_PrintRequisites, F::DataSet, 0, 0, &PrintRequisitesSet},
};
constexpr TprotDataSet vkc_JuridicalPerson_EditFieldsSet{vkc_JuridicalPerson_EditFields};
constexpr TprotField vkc_Bank_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::ShortName, F::String, 20}, {Field::Name, F::String, 150},
    {Field::BIC, F::String, 20},       {Field::CorrAccount, F::String, 40}, {Field::TownId, F::Integer},
    {Field::Comment, F::String, 255},  {Field::ExternalOwned, F::Boolean},  {Field::Inactive, F::Boolean}};
constexpr TprotDataSet vkc_Bank_EditFieldsSet{vkc_Bank_EditFields};
constexpr TprotParam CardParams[] = {{Field::Id, F::Integer}};
constexpr TprotField vkc_SPO_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::SPONumber, F::String, 20},       {Field::HotelId, F::Integer},
    {Field::BeginDateTime, F::DateTime}, {Field::EndDateTime, F::DateTime},      {Field::Description_multilanguage, F::MLText, 250},
    {Field::CreationTime, F::DateTime},  {Field::SPOInactive, F::Boolean}};
constexpr TprotDataSet vkc_SPO_EditFieldsSet{vkc_SPO_EditFields};
constexpr TprotField PersonalCardFields[] = {{Field::Id, F::Integer, 0, ffKey},   {Field::PersonId, F::Integer},
                                                   {Field::DocNumber, F::String, 20}, {Field::DocumentStatus, F::Integer}};
constexpr TprotDataSet PersonalCardSet{PersonalCardFields};
constinit const auto vkc_Person_EditFields =
    JoinFields(PersonFields, {{Field::vkc_PersonalCard, F::DataSet, 0, 0, &PersonalCardSet}});
constexpr TprotDataSet vkc_Person_EditFieldsSet{vkc_Person_EditFields};
constexpr TprotParam vkc_Bank_BankAccount_LoadParams[] = {{Field::BankId, F::Integer}};

}  // namespace

constinit const TprotProvider vkc_TourPoint_Load{"vkc_TourPoint_Load", Module, "vkc_tourpoint", vkc_TourPoint_LoadParams, vkc_TourPoint_LoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TourService_Load{"vkc_TourService_Load", Module, "vkc_tourservice", vkc_TourService_LoadParams, vkc_TourService_LoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TourPoint_DataLoad{"vkc_TourPoint_DataLoad", Module, "vkc_tourservice", vkc_TourPoint_DataLoadParams, vkc_TourPoint_DataLoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_DirectionTourHotel_Load{"vkc_DirectionTourHotel_Load", Module, "vkc_tourpoint", vkc_DirectionTourHotel_LoadParams, vkc_DirectionTourHotel_LoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PersonSearch_View{"vkc_PersonSearch_View", Module, "vkc_physicalperson", vkc_PersonSearch_ViewParams, vkc_PersonSearch_ViewFieldsSet, pfReadOnly, protReadRight(protSecurity::adPerson.Name, protRightView, rfDocument)};
constinit const TprotProvider vkc_PersonalCardCustomer_Load{"vkc_PersonalCardCustomer_Load", Module, "vkc_personalcardcustomer", vkc_PersonalCardCustomer_LoadParams, vkc_PersonalCardCustomer_LoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adPerson.Name, protRightView, rfDocument)};
constinit const TprotProvider vkc_User_View{"vkc_User_View", Module, "as_user", vkc_User_ViewParams, vkc_User_ViewFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Trip_TariffLoad{"vkc_Trip_TariffLoad", Module, "vkc_trip", vkc_Trip_TariffLoadParams, vkc_Trip_TariffLoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Transfer_TransferTariffLoad{"vkc_Transfer_TransferTariffLoad", Module, "vkc_transfer", vkc_Transfer_TransferTariffLoadParams, vkc_Transfer_TransferTariffLoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PrintRequisites_Load{"vkc_PrintRequisites_Load", Module, "vkc_printrequisites", vkc_PrintRequisites_LoadParams, vkc_PrintRequisites_LoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView)};
// Reading a card needs its view privilege; each kind of change its own.
constinit const TprotProvider vkc_Partner_Edit{"vkc_Partner_Edit", Module, "vkc_partner", CardParams, vkc_Partner_EditFieldsSet, 0,
                                               protChangeRight(protSecurity::adPartner.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};
constinit const TprotProvider vkc_JuridicalPerson_Edit{
    "vkc_JuridicalPerson_Edit", Module, "vkc_juridicalperson", CardParams, vkc_JuridicalPerson_EditFieldsSet, 0,
    protChangeRight(protSecurity::adJuridicalPerson.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};
constinit const TprotProvider vkc_Bank_Edit{"vkc_Bank_Edit", Module, "vkc_bank", CardParams, vkc_Bank_EditFieldsSet, 0,
                                            protChangeRight(protSecurity::adBank.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};
// Offers are read by those who work with them.
constinit const TprotProvider vkc_SPO_Edit{"vkc_SPO_Edit", Module, "vkc_spo", CardParams, vkc_SPO_EditFieldsSet, pfReadOnly,
                                           protReadRight("asoSPO", protRightView)};
constinit const TprotProvider vkc_Person_Edit{"vkc_Person_Edit", Module, "vkc_physicalperson", CardParams, vkc_Person_EditFieldsSet, 0,
                                              protChangeRight(protSecurity::adPerson.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};
constinit const TprotProvider vkc_JuridicalPersonContact_Load{
    "vkc_JuridicalPersonContact_Load", Module, "vkc_partnercontact", vkc_JuridicalPersonContact_LoadParams,
    vkc_JuridicalPersonContact_LoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adJuridicalPerson.Name, protRightView)};
constinit const TprotProvider vkc_JuridicalPersonRequisitesHistory_View{
    "vkc_JuridicalPersonRequisitesHistory_View", Module, "vkc_printrequisites", vkc_JuridicalPersonRequisitesHistory_ViewParams,
    PrintRequisitesSet, pfReadOnly, protReadRight(protSecurity::adJuridicalPerson.Name, protRightView)};
constinit const TprotProvider vkc_Bank_BankAccount_Load{"vkc_Bank_BankAccount_Load", Module, "vkc_bankaccount",
                                                        vkc_Bank_BankAccount_LoadParams, BankAccountSet, pfReadOnly,
                                                        protReadRight(protSecurity::adBank.Name, protRightView)};

namespace {
constinit const TprotProvider* const AllProviders[] = {
    &vkc_TourPoint_Load,
    &vkc_TourService_Load,
    &vkc_TourPoint_DataLoad,
    &vkc_DirectionTourHotel_Load,
    &vkc_PersonSearch_View,
    &vkc_PersonalCardCustomer_Load,
    &vkc_User_View,
    &vkc_Trip_TariffLoad,
    &vkc_Transfer_TransferTariffLoad,
    &vkc_PrintRequisites_Load,
    &vkc_Partner_Edit,
    &vkc_JuridicalPerson_Edit,
    &vkc_Bank_Edit,
    &vkc_SPO_Edit,
    &vkc_Bank_BankAccount_Load,
    &vkc_Person_Edit,
    &vkc_JuridicalPersonContact_Load,
    &vkc_JuridicalPersonRequisitesHistory_View,
    &protTariff::vkc_Tariff_Edit,
    &protTariff::vkc_HotelTariff_View,
};
}  // namespace

std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protVkcReference
