// The tourism reference-book module's providers ("vkcReferenceBookRemoteData"): tour points and
// their services, person search, users, trips and transfers with what they carry, print requisites.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protVkcReference {

inline constexpr char Module[] = "vkcReferenceBookRemoteData";

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char Account[] = "Account";
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ArrivalTownId[] = "ArrivalTownId";
inline constexpr char BackTripId[] = "BackTripId";
inline constexpr char BankId[] = "BankId";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char BeginDateTime[] = "BeginDateTime";
inline constexpr char BIC[] = "BIC";
inline constexpr char BirthDate[] = "BirthDate";
inline constexpr char CarrierId[] = "CarrierId";
inline constexpr char ChiefAccountantId[] = "ChiefAccountantId";
inline constexpr char ChiefAccountantPositionId[] = "ChiefAccountantPositionId";
inline constexpr char ChiefAccountantSignature[] = "ChiefAccountantSignature";
inline constexpr char CID[] = "CID";
inline constexpr char CitizenshipId[] = "CitizenshipId";
inline constexpr char Comment[] = "Comment";
inline constexpr char CorrAccount[] = "CorrAccount";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char CustomerOrgId[] = "CustomerOrgId";
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char DepartureTownId[] = "DepartureTownId";
inline constexpr char Description_multilanguage[] = "Description_multilanguage";
inline constexpr char DirectionId[] = "DirectionId";
inline constexpr char DirectorId[] = "DirectorId";
inline constexpr char DirectorPositionId[] = "DirectorPositionId";
inline constexpr char DirectorSignature[] = "DirectorSignature";
inline constexpr char EFRTANumber[] = "EFRTANumber";
inline constexpr char EMail[] = "EMail";
inline constexpr char Email[] = "Email";
inline constexpr char EmployeeId[] = "EmployeeId";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char EndDateTime[] = "EndDateTime";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char Fax[] = "Fax";
inline constexpr char FIO[] = "FIO";
inline constexpr char FirstName[] = "FirstName";
inline constexpr char ForInternationalPayments[] = "ForInternationalPayments";
inline constexpr char GroupId[] = "GroupId";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char Id[] = "Id";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char IncludeToVoucher[] = "IncludeToVoucher";
inline constexpr char Internal[] = "Internal";
inline constexpr char InternetAccess[] = "InternetAccess";
inline constexpr char InvoiceAddComment_multilanguage[] = "InvoiceAddComment_multilanguage";
inline constexpr char InvoicePrintFormId[] = "InvoicePrintFormId";
inline constexpr char IsChiefaccountant[] = "IsChiefaccountant";
inline constexpr char IsDefault[] = "IsDefault";
inline constexpr char IsDirector[] = "IsDirector";
inline constexpr char IsNecessary[] = "IsNecessary";
inline constexpr char IsNeedConfirm[] = "IsNeedConfirm";
inline constexpr char IsServiceConsumer[] = "IsServiceConsumer";
inline constexpr char IsServiceProvider[] = "IsServiceProvider";
inline constexpr char JuridicalAddress[] = "JuridicalAddress";
inline constexpr char JuridicalPersonId[] = "JuridicalPersonId";
inline constexpr char KPP[] = "KPP";
inline constexpr char LastName[] = "LastName";
inline constexpr char LatinName[] = "LatinName";
inline constexpr char LegalFormId[] = "LegalFormId";
inline constexpr char Login[] = "Login";
inline constexpr char Messenger[] = "Messenger";
inline constexpr char MiddleName[] = "MiddleName";
inline constexpr char Name[] = "Name";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char NeedSaleTariff[] = "NeedSaleTariff";
inline constexpr char Number[] = "Number";
inline constexpr char OGRN[] = "OGRN";
inline constexpr char OKPO[] = "OKPO";
inline constexpr char OnceForRoundTrip[] = "OnceForRoundTrip";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char PartnerId[] = "PartnerId";
inline constexpr char PassportNumber[] = "PassportNumber";
inline constexpr char PenaltyTaxSchemeId[] = "PenaltyTaxSchemeId";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char SPOInactive[] = "SPOInactive";
inline constexpr char SPONumber[] = "SPONumber";
inline constexpr char vkc_PersonalCard[] = "vkc_PersonalCard";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char DocumentStatus[] = "DocumentStatus";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char PersonalCardNumber[] = "PersonalCardNumber";
inline constexpr char PersonCard[] = "PersonCard";
inline constexpr char Phone[] = "Phone";
inline constexpr char PositionId[] = "PositionId";
inline constexpr char PostAddress[] = "PostAddress";
inline constexpr char PrintInvoiceAddComment[] = "PrintInvoiceAddComment";
inline constexpr char PrintRequisitesId[] = "PrintRequisitesId";
inline constexpr char PrintRequisitesIds[] = "PrintRequisitesIds";
inline constexpr char RootOrgId[] = "RootOrgId";
inline constexpr char RegistryNumber[] = "RegistryNumber";
inline constexpr char SaleTariffId[] = "SaleTariffId";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char ServiceSetId[] = "ServiceSetId";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char SimplifiedScheme[] = "SimplifiedScheme";
inline constexpr char Skype[] = "Skype";
inline constexpr char Stamp[] = "Stamp";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TicketPrefix[] = "TicketPrefix";
inline constexpr char TIN[] = "TIN";
inline constexpr char TourId[] = "TourId";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char TourPointId[] = "TourPointId";
inline constexpr char TownId[] = "TownId";
inline constexpr char TransferId[] = "TransferId";
inline constexpr char TransferZoneId[] = "TransferZoneId";
inline constexpr char TranspCode[] = "TranspCode";
inline constexpr char TransportClassId[] = "TransportClassId";
inline constexpr char TransportTypeId[] = "TransportTypeId";
inline constexpr char TripId[] = "TripId";
inline constexpr char TripSetId[] = "TripSetId";
inline constexpr char TypeId[] = "TypeId";
inline constexpr char UserDisabled[] = "UserDisabled";
inline constexpr char UserGUID[] = "UserGUID";
inline constexpr char UserName[] = "UserName";
inline constexpr char vkc_BankAccount[] = "vkc_BankAccount";
inline constexpr char vkc_companycontact[] = "vkc_companycontact";
inline constexpr char vkc_PartnerContact[] = "vkc_PartnerContact";
inline constexpr char vkc_partnergroup[] = "vkc_partnergroup";
inline constexpr char vkc_PartnerJuridicalPerson[] = "vkc_PartnerJuridicalPerson";
inline constexpr char vkc_TouristTypeAvailList[] = "vkc_TouristTypeAvailList";
inline constexpr char vkc_TourService[] = "vkc_TourService";
inline constexpr char vkc_TPSClassList[] = "vkc_TPSClassList";
inline constexpr char vkc_TPSServiceList[] = "vkc_TPSServiceList";
inline constexpr char vkc_TransferZoneList[] = "vkc_TransferZoneList";
inline constexpr char vkc_TripPath[] = "vkc_TripPath";
inline constexpr char vkc_TripSet[] = "vkc_TripSet";
inline constexpr char Website[] = "Website";
inline constexpr char WithClosedTours[] = "WithClosedTours";
inline constexpr char Registration_multilanguage[] = "Registration_multilanguage";
inline constexpr char ChiefAcName[] = "ChiefAcName";
inline constexpr char ChiefAcName_multilanguage[] = "ChiefAcName_multilanguage";
inline constexpr char DirectorName[] = "DirectorName";
inline constexpr char DirectorName_multilanguage[] = "DirectorName_multilanguage";
inline constexpr char IsChiefAccountant[] = "IsChiefAccountant";
inline constexpr char ModifyDateTime[] = "ModifyDateTime";
inline constexpr char OwnerId[] = "OwnerId";
inline constexpr char OwnerType[] = "OwnerType";
inline constexpr char vkc_PrintRequisites[] = "vkc_PrintRequisites";
}  // namespace Field

extern const TprotProvider vkc_TourPoint_Load;
extern const TprotProvider vkc_TourService_Load;
extern const TprotProvider vkc_TourPoint_DataLoad;
// The hotels the accommodation points of the tours offer, narrowed to a direction and a tour
// (either may be left out): what the availability requests' hotel editor lists.
extern const TprotProvider vkc_DirectionTourHotel_Load;
extern const TprotProvider vkc_PersonSearch_View;
// The customers of a personal card (Id): the persons the card books for, the default one marked,
// with their passports, contacts and registration addresses.
extern const TprotProvider vkc_PersonalCardCustomer_Load;
extern const TprotProvider vkc_User_View;
extern const TprotProvider vkc_Trip_TariffLoad;
extern const TprotProvider vkc_Transfer_TransferTariffLoad;
// The print requisites of juridical persons (director, chief accountant, signatures, stamp, the
// invoice's print form) by one id, or by one id and the ids already loaded.
extern const TprotProvider vkc_PrintRequisites_Load;
// The reference cards, one record each by Id with its nested rows, saved in one transaction: a
// partner (groups, juridical persons, office, contact persons), a juridical person (bank accounts,
// at most one default account per currency), a bank; and the bank's accounts read-only by BankId.
extern const TprotProvider vkc_Partner_Edit;
extern const TprotProvider vkc_JuridicalPerson_Edit;
extern const TprotProvider vkc_Bank_Edit;
// A special offer's header, read-only (its documents open it from the price details).
extern const TprotProvider vkc_SPO_Edit;
extern const TprotProvider vkc_Bank_BankAccount_Load;
// A private person by Id with the personal cards he holds (read-only), saved in one transaction.
extern const TprotProvider vkc_Person_Edit;
// The people who may sign a juridical person's documents (Id; OwnerType 1 hotel, 2 an owner whose
// people are employees, 3 partner; OwnerId the owner): a partner's contact persons, or the
// employees of the operator's organisations for its own juridical persons.
extern const TprotProvider vkc_JuridicalPersonContact_Load;
// Every print requisites record of a juridical person (JuridicalPersonId), dated.
extern const TprotProvider vkc_JuridicalPersonRequisitesHistory_View;
// Every provider of the module, for the contract's module list.
std::span<const TprotProvider* const> Providers();

}  // namespace protVkcReference
