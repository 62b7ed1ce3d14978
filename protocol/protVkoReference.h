// The tour-operator reference-book module's providers ("vkoReferenceBookRemoteData"): whether a
// contract and a sale permission exist for a reference record, and the service sets of contracts.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protVkoReference {

inline constexpr char Module[] = "vkoReferenceBookRemoteData";

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char ArrivalPointID[] = "ArrivalPointID";
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ContractExists[] = "ContractExists";
inline constexpr char DeparturePointID[] = "DeparturePointID";
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char HotelID[] = "HotelID";
inline constexpr char Id[] = "Id";
inline constexpr char Name_MultiLanguage[] = "Name_MultiLanguage";
inline constexpr char OrderClsid[] = "OrderClsid";
inline constexpr char PaymentScheduleDate[] = "PaymentScheduleDate";
inline constexpr char PaymentSchedulePrepayPercent[] = "PaymentSchedulePrepayPercent";
inline constexpr char ReservationDataXML[] = "ReservationDataXML";
inline constexpr char TourId[] = "TourId";
inline constexpr char TransportTypeId[] = "TransportTypeId";
inline constexpr char TouragencyWorkRuleId[] = "TouragencyWorkRuleId";
inline constexpr char CorporativeClientWorkRuleId[] = "CorporativeClientWorkRuleId";
inline constexpr char PersonWorkRuleId[] = "PersonWorkRuleId";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char DebugInfo[] = "DebugInfo";
inline constexpr char SaleExists[] = "SaleExists";
inline constexpr char ServiceID[] = "ServiceID";
inline constexpr char ServiceSetID[] = "ServiceSetID";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char SupplierID[] = "SupplierID";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TransferID[] = "TransferID";
inline constexpr char TripID[] = "TripID";
// The private person's detail: the person and his contact.
inline constexpr char vkc_Person[] = "vkc_Person";
inline constexpr char vkc_Contact[] = "vkc_Contact";
}  // namespace Field

extern const TprotProvider vko_HotelContractExists_View;
extern const TprotProvider vko_TripContractExists_View;
extern const TprotProvider vko_TransferContractExists_View;
extern const TprotProvider vko_ServiceContractExists_View;
extern const TprotProvider vko_CustomContractExists_View;
extern const TprotProvider vko_ServiceContract_ServiceSetLoad;
// The payment schedule of a reservation: its XML and the customer's work rules and contract; the
// days by which a share of the price must be paid.
extern const TprotProvider vko_Reservation_GetPaymentSchedule;
// A private person as the light order book editor holds him (Id: the person): one root row
// with the nested person ("vkc_Person") and his contact ("vkc_Contact", the name parts). Read
// only: the person is changed on his own card.
extern const TprotProvider vko_Person_EditDetail;
// The tours, transport types and departure and arrival points for which transport is sold (a
// route sold outside any tour has no tour).
extern const TprotProvider vko_TranspReservation_GetAvailPointsLoad;
// Every provider of the module, for the contract's module list.
std::span<const TprotProvider* const> Providers();

}  // namespace protVkoReference
