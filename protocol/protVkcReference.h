// The tourism reference-book module's providers ("vkcReferenceBookRemoteData"): tour points and
// their services, person search, users, trips and transfers with what they carry, print requisites.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protVkcReference {

inline constexpr char Module[] = "vkcReferenceBookRemoteData";

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ArrivalTownId[] = "ArrivalTownId";
inline constexpr char BackTripId[] = "BackTripId";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char BirthDate[] = "BirthDate";
inline constexpr char CarrierId[] = "CarrierId";
inline constexpr char ChiefAccountantId[] = "ChiefAccountantId";
inline constexpr char ChiefAccountantPositionId[] = "ChiefAccountantPositionId";
inline constexpr char ChiefAccountantSignature[] = "ChiefAccountantSignature";
inline constexpr char CitizenshipId[] = "CitizenshipId";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char DepartureTownId[] = "DepartureTownId";
inline constexpr char DirectionId[] = "DirectionId";
inline constexpr char DirectorId[] = "DirectorId";
inline constexpr char DirectorPositionId[] = "DirectorPositionId";
inline constexpr char DirectorSignature[] = "DirectorSignature";
inline constexpr char EMail[] = "EMail";
inline constexpr char EmployeeId[] = "EmployeeId";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char FIO[] = "FIO";
inline constexpr char FirstName[] = "FirstName";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char Id[] = "Id";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char IncludeToVoucher[] = "IncludeToVoucher";
inline constexpr char InternetAccess[] = "InternetAccess";
inline constexpr char InvoiceAddComment_multilanguage[] = "InvoiceAddComment_multilanguage";
inline constexpr char InvoicePrintFormId[] = "InvoicePrintFormId";
inline constexpr char IsNecessary[] = "IsNecessary";
inline constexpr char IsNeedConfirm[] = "IsNeedConfirm";
inline constexpr char JuridicalPersonId[] = "JuridicalPersonId";
inline constexpr char LastName[] = "LastName";
inline constexpr char LatinName[] = "LatinName";
inline constexpr char Login[] = "Login";
inline constexpr char MiddleName[] = "MiddleName";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char NeedSaleTariff[] = "NeedSaleTariff";
inline constexpr char Number[] = "Number";
inline constexpr char OnceForRoundTrip[] = "OnceForRoundTrip";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char PassportNumber[] = "PassportNumber";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char PersonalCardNumber[] = "PersonalCardNumber";
inline constexpr char PersonCard[] = "PersonCard";
inline constexpr char Phone[] = "Phone";
inline constexpr char PrintInvoiceAddComment[] = "PrintInvoiceAddComment";
inline constexpr char PrintRequisitesId[] = "PrintRequisitesId";
inline constexpr char PrintRequisitesIds[] = "PrintRequisitesIds";
inline constexpr char SaleTariffId[] = "SaleTariffId";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char ServiceSetId[] = "ServiceSetId";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char Stamp[] = "Stamp";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TourId[] = "TourId";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char TourPointId[] = "TourPointId";
inline constexpr char TransferId[] = "TransferId";
inline constexpr char TransferZoneId[] = "TransferZoneId";
inline constexpr char TransportClassId[] = "TransportClassId";
inline constexpr char TransportTypeId[] = "TransportTypeId";
inline constexpr char TripId[] = "TripId";
inline constexpr char TripSetId[] = "TripSetId";
inline constexpr char UserDisabled[] = "UserDisabled";
inline constexpr char UserGUID[] = "UserGUID";
inline constexpr char UserName[] = "UserName";
inline constexpr char vkc_TouristTypeAvailList[] = "vkc_TouristTypeAvailList";
inline constexpr char vkc_TourService[] = "vkc_TourService";
inline constexpr char vkc_TPSClassList[] = "vkc_TPSClassList";
inline constexpr char vkc_TPSServiceList[] = "vkc_TPSServiceList";
inline constexpr char vkc_TransferZoneList[] = "vkc_TransferZoneList";
inline constexpr char vkc_TripPath[] = "vkc_TripPath";
inline constexpr char vkc_TripSet[] = "vkc_TripSet";
inline constexpr char WithClosedTours[] = "WithClosedTours";
}  // namespace Field

extern const TprotProvider vkc_TourPoint_Load;
extern const TprotProvider vkc_TourService_Load;
extern const TprotProvider vkc_TourPoint_DataLoad;
extern const TprotProvider vkc_PersonSearch_View;
extern const TprotProvider vkc_User_View;
extern const TprotProvider vkc_Trip_TariffLoad;
extern const TprotProvider vkc_Transfer_TransferTariffLoad;
// The print requisites of juridical persons (director, chief accountant, signatures, stamp, the
// invoice's print form) by one id, or by one id and the ids already loaded.
extern const TprotProvider vkc_PrintRequisites_Load;
// Every provider of the module, for the contract's module list.
std::span<const TprotProvider* const> Providers();

}  // namespace protVkcReference
