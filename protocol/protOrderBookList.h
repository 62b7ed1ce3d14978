// The order book list's module ("OrderBookList"): the list of books for the search parameters
// (vko_OrderBook_View, one row per book with the columns the list shows and computes from) and the
// sales channels' lookup. Field and parameter names are constants of `Field`, spelt as on the wire.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protOrderBookList {

// Differs from both module names in protOrderBookGroup ("OrderBook" and "OrderBookGroup"). The
// three share a prefix, so use the constant of the right namespace rather than typing the text
// again.
inline constexpr char Module[] = "OrderBookList";

namespace Field {
// The doubled "a" belongs to the wire name, so it stays in both the constant and its text. Each
// constant here is named exactly as the text it holds, and one search finds both. These are char
// arrays: == between two of them compares addresses, not letters, and sizeof counts the closing
// zero, so sizeof(Id) is 3. Compare them as string views.
inline constexpr char AautoExpiredPeriodAvoid[] = "AautoExpiredPeriodAvoid";
inline constexpr char AbodeRemotingGuid[] = "AbodeRemotingGuid";
inline constexpr char AllExtStatusIncluded[] = "AllExtStatusIncluded";
inline constexpr char AllowFullOrgAccess[] = "AllowFullOrgAccess";
// The place names come in sets of area, country, region and town: a bare set (AreaId, CountryId,
// RegionId, TownId) and prefixed sets for the corporative client, hotel, person, touragency and
// transfer. A bare name used where a prefixed one is meant still compiles, because they all have
// the same kind of type.
inline constexpr char AreaId[] = "AreaId";
inline constexpr char ArrivalPointId[] = "ArrivalPointId";
inline constexpr char ArrivalPortId[] = "ArrivalPortId";
// AvoidDate, AvoidDateTime and NoticeAvoidDate are three separate keys, none of them a short form
// of another.
inline constexpr char AvoidDate[] = "AvoidDate";
inline constexpr char AvoidDateTime[] = "AvoidDateTime";
// The bare name, the From name and the Till name are three keys, as with CreationTime below. Other
// ranges follow a different pattern, such as DateBegininperiod with DateEndinperiod, so a range
// name cannot be formed by adding From or Till to any field.
inline constexpr char AvoidDateTimeFrom[] = "AvoidDateTimeFrom";
inline constexpr char AvoidDateTimeTill[] = "AvoidDateTimeTill";
inline constexpr char Banner[] = "Banner";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char BirthDate[] = "BirthDate";
inline constexpr char CarrierId[] = "CarrierId";
// The list is sorted by letters without regard to case, which is why this lower-case name stands
// between CarrierId and Comment. Put a new name in its sorted place, where a near twin is easiest
// to notice.
inline constexpr char cgDescription[] = "cgDescription";
inline constexpr char Comment[] = "Comment";
inline constexpr char CommentSeverity[] = "CommentSeverity";
inline constexpr char CommentText[] = "CommentText";
inline constexpr char CorporativeClientAreaId[] = "CorporativeClientAreaId";
inline constexpr char CorporativeClientCountryId[] = "CorporativeClientCountryId";
// GroupIdList and GroupIds are two different keys, and the pair occurs four times: for the
// corporative client, the hotel, the touragency and the trip. Swapping the two compiles without
// complaint and shows only when the other side looks the name up.
inline constexpr char CorporativeClientGroupIdList[] = "CorporativeClientGroupIdList";
inline constexpr char CorporativeClientGroupIds[] = "CorporativeClientGroupIds";
inline constexpr char CorporativeClientId[] = "CorporativeClientId";
inline constexpr char CorporativeClientRegionId[] = "CorporativeClientRegionId";
inline constexpr char CorporativeClientTownId[] = "CorporativeClientTownId";
inline constexpr char CountryId[] = "CountryId";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char CreationTimeFrom[] = "CreationTimeFrom";
inline constexpr char CreationTimeTill[] = "CreationTimeTill";
inline constexpr char CreatorEmployeeId[] = "CreatorEmployeeId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorName[] = "CreatorName";
inline constexpr char CreatorPartnerContactId[] = "CreatorPartnerContactId";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char CustomerOrderNumber[] = "CustomerOrderNumber";
inline constexpr char CustomerType[] = "CustomerType";
// GUID is in capitals here and in UserGUID, but AbodeRemotingGuid and CreatorGuid end in Guid. The
// case follows the wire name and is not to be evened out.
inline constexpr char CustomRemotingGUID[] = "CustomRemotingGUID";
inline constexpr char CustomServiceTypeId[] = "CustomServiceTypeId";
// The small letters after "Begin" and "End" are part of the wire names, here and in the two
// LastChangeDate names. BeginDate and EndDate are other keys.
inline constexpr char DateBegininperiod[] = "DateBegininperiod";
inline constexpr char DateEndinperiod[] = "DateEndinperiod";
inline constexpr char DepartureDateTime[] = "DepartureDateTime";
inline constexpr char DeparturePointId[] = "DeparturePointId";
inline constexpr char DeparturePortId[] = "DeparturePortId";
// This name and the next differ only in the case of the last letter. C++ keeps them as two
// constants, but a lookup that ignores case would treat them as one, so neither can replace the
// other by way of tidying up.
inline constexpr char DirectionId[] = "DirectionId";
inline constexpr char DirectionID[] = "DirectionID";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char DocNumber[] = "DocNumber";
// Singular and plural are separate keys: DocNumber beside DocNumbers, and SupplierInvoiceNumber
// beside SupplierInvoiceNumbers. InvoiceNumbers exists in the plural only.
inline constexpr char DocNumbers[] = "DocNumbers";
inline constexpr char DocumentStatus[] = "DocumentStatus";
inline constexpr char DocumentType[] = "DocumentType";
inline constexpr char EmployeeId[] = "EmployeeId";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char ExtStatusValue[] = "ExtStatusValue";
inline constexpr char FirstName[] = "FirstName";
inline constexpr char FullName[] = "FullName";
inline constexpr char FullName_multilanguage[] = "FullName_multilanguage";
inline constexpr char HasAbodeNonContract[] = "HasAbodeNonContract";
inline constexpr char HasAbodeService[] = "HasAbodeService";
// The Has and Is forms exist side by side for custom, service and transfer orders (HasCustomOrder
// and IsCustomOrder, for example). They are different keys, so check the prefix when copying a
// line.
inline constexpr char HasCustomOrder[] = "HasCustomOrder";
inline constexpr char HasInvoices[] = "HasInvoices";
inline constexpr char HasNonStPrice[] = "HasNonStPrice";
inline constexpr char HasNonStRoomPlacing[] = "HasNonStRoomPlacing";
inline constexpr char HasNonStService[] = "HasNonStService";
inline constexpr char HasServiceNonContract[] = "HasServiceNonContract";
inline constexpr char HasServiceOrder[] = "HasServiceOrder";
inline constexpr char HasTransferNonContract[] = "HasTransferNonContract";
inline constexpr char HasTransferOrder[] = "HasTransferOrder";
inline constexpr char HasTranspNonContract[] = "HasTranspNonContract";
inline constexpr char HasTranspOrder[] = "HasTranspOrder";
inline constexpr char HasUnreadIncomingMessages[] = "HasUnreadIncomingMessages";
inline constexpr char HasUnreadInternalMessages[] = "HasUnreadInternalMessages";
inline constexpr char HasUnreadOutgoingMessages[] = "HasUnreadOutgoingMessages";
inline constexpr char HotelAreaId[] = "HotelAreaId";
inline constexpr char HotelCountryId[] = "HotelCountryId";
inline constexpr char HotelGroupIdList[] = "HotelGroupIdList";
inline constexpr char HotelGroupIds[] = "HotelGroupIds";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelList[] = "HotelList";
inline constexpr char HotelRegionId[] = "HotelRegionId";
inline constexpr char HotelTownId[] = "HotelTownId";
// protOrderBookGroup has a Field namespace too, with Id, DocNumber and ResponsibleId spelt the
// same as here. Code that opens both outer namespaces with using directives cannot write plain
// Field::Id, because Field is then ambiguous; qualify it with the module's namespace.
inline constexpr char Id[] = "Id";
inline constexpr char IncludeAvoided[] = "IncludeAvoided";
inline constexpr char IncludeChildOrg[] = "IncludeChildOrg";
inline constexpr char IncludeSentToSupplier[] = "IncludeSentToSupplier";
inline constexpr char InvoiceNumbers[] = "InvoiceNumbers";
inline constexpr char IsAbodeOrder[] = "IsAbodeOrder";
inline constexpr char IsAvoided[] = "IsAvoided";
inline constexpr char IsBackTranspOrder[] = "IsBackTranspOrder";
inline constexpr char IsConfirmed[] = "IsConfirmed";
inline constexpr char IsCustomOrder[] = "IsCustomOrder";
inline constexpr char IsExistsAvoided[] = "IsExistsAvoided";
inline constexpr char IsExistsConfirmed[] = "IsExistsConfirmed";
inline constexpr char IsExistsNotConfAvoidOrder[] = "IsExistsNotConfAvoidOrder";
inline constexpr char IsExistsNotConfirmed[] = "IsExistsNotConfirmed";
inline constexpr char IsExtraAbodeServiceOrder[] = "IsExtraAbodeServiceOrder";
inline constexpr char IsHotelQuotaRemoting[] = "IsHotelQuotaRemoting";
inline constexpr char IsHotelSaleRemoting[] = "IsHotelSaleRemoting";
inline constexpr char IsInternal[] = "IsInternal";
inline constexpr char IsIssueTicketError[] = "IsIssueTicketError";
inline constexpr char IsNecessaryOrder[] = "IsNecessaryOrder";
inline constexpr char IsNotPenaltyAvoided[] = "IsNotPenaltyAvoided";
inline constexpr char IsOnContract[] = "IsOnContract";
inline constexpr char IsOnlySubagency[] = "IsOnlySubagency";
inline constexpr char IsSentToSupplier[] = "IsSentToSupplier";
inline constexpr char IsServiceOrder[] = "IsServiceOrder";
inline constexpr char IsTotalConfirmed[] = "IsTotalConfirmed";
inline constexpr char IsTransferOrder[] = "IsTransferOrder";
inline constexpr char IsTripOrder[] = "IsTripOrder";
inline constexpr char IsWholePeriod[] = "IsWholePeriod";
// This pair is built on LastChangeDate, while the plain field is LastChangeTime, so a search for
// one stem does not find the other.
inline constexpr char LastChangeDateBegininperiod[] = "LastChangeDateBegininperiod";
inline constexpr char LastChangeDateEndinperiod[] = "LastChangeDateEndinperiod";
inline constexpr char LastChangeTime[] = "LastChangeTime";
inline constexpr char LastName[] = "LastName";
inline constexpr char MaxDocumentCount[] = "MaxDocumentCount";
inline constexpr char MiddleName[] = "MiddleName";
// Here and in FullName_multilanguage the suffix is joined by an underscore. FullName is a key of
// its own beside the longer one, whereas there is no bare Name in this list.
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char NoticeAvoidDate[] = "NoticeAvoidDate";
inline constexpr char OnlyNonStandardCost[] = "OnlyNonStandardCost";
inline constexpr char OnlySelectNetwork[] = "OnlySelectNetwork";
inline constexpr char OrderBookId[] = "OrderBookId";
inline constexpr char OrderBookStatusForSupplier[] = "OrderBookStatusForSupplier";
inline constexpr char OrderedByCustomer[] = "OrderedByCustomer";
inline constexpr char OrderedByInternet[] = "OrderedByInternet";
inline constexpr char OrderId[] = "OrderId";
inline constexpr char OrderNumber[] = "OrderNumber";
// The closing "id" is in small letters, unlike ServiceTypeId and CustomServiceTypeId.
inline constexpr char OrderTypeid[] = "OrderTypeid";
inline constexpr char OrgId[] = "OrgId";
// PersonalCardId and PersonalCards sort in among the Person names but are keys of their own;
// PersonId is a different field.
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char PersonalCards[] = "PersonalCards";
inline constexpr char PersonAreaId[] = "PersonAreaId";
inline constexpr char PersonCountryId[] = "PersonCountryId";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char PersonName[] = "PersonName";
inline constexpr char PersonRegionId[] = "PersonRegionId";
inline constexpr char PersonTownId[] = "PersonTownId";
inline constexpr char PrepayValue[] = "PrepayValue";
inline constexpr char RegionId[] = "RegionId";
inline constexpr char ReservationNumber[] = "ReservationNumber";
inline constexpr char ResponsibleContractId[] = "ResponsibleContractId";
inline constexpr char ResponsibleCustomerContractId[] = "ResponsibleCustomerContractId";
// The same text names the field through which vko_OrderBookResponsible_Edit changes the
// responsible employee, so a rename on one side would part the list from the editor.
inline constexpr char ResponsibleId[] = "ResponsibleId";
inline constexpr char RoomCategoryId[] = "RoomCategoryId";
inline constexpr char RootOrgId[] = "RootOrgId";
inline constexpr char SalesChannelId[] = "SalesChannelId";
inline constexpr char SeatQuantity[] = "SeatQuantity";
inline constexpr char ServiceId[] = "ServiceId";
inline constexpr char ServiceList[] = "ServiceList";
inline constexpr char ServiceSetId[] = "ServiceSetId";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
// Holds the plain status, as protOrderBookStatus::BookStatus decides it.
inline constexpr char Status[] = "Status";
// Holds the shown status, which ShownBookStatus derives from Status: a book with status 7 and an
// order still lacking its invoice has 17 here and 7 in Status. A test on this field for 2, 3, 6 or
// 7 alone misses the books at 12, 13, 16 and 17.
inline constexpr char StatusWithCISAbsent[] = "StatusWithCISAbsent";
inline constexpr char SubagencyId[] = "SubagencyId";
inline constexpr char SupplierInvoiceNumber[] = "SupplierInvoiceNumber";
inline constexpr char SupplierInvoiceNumbers[] = "SupplierInvoiceNumbers";
inline constexpr char SupplierOrderNumber[] = "SupplierOrderNumber";
inline constexpr char TicketNumber[] = "TicketNumber";
inline constexpr char Total[] = "Total";
inline constexpr char TouragencyAreaId[] = "TouragencyAreaId";
inline constexpr char TouragencyCountryId[] = "TouragencyCountryId";
inline constexpr char TouragencyGroupIdList[] = "TouragencyGroupIdList";
inline constexpr char TouragencyGroupIds[] = "TouragencyGroupIds";
inline constexpr char TouragencyId[] = "TouragencyId";
inline constexpr char TouragencyNetworkId[] = "TouragencyNetworkId";
inline constexpr char TouragencyRegionId[] = "TouragencyRegionId";
inline constexpr char TouragencyTownId[] = "TouragencyTownId";
inline constexpr char TourId[] = "TourId";
inline constexpr char TouristCount[] = "TouristCount";
inline constexpr char TourProductType[] = "TourProductType";
inline constexpr char TownId[] = "TownId";
inline constexpr char TransferAreaId[] = "TransferAreaId";
inline constexpr char TransferCountryId[] = "TransferCountryId";
inline constexpr char TransferId[] = "TransferId";
inline constexpr char TransferIndividual[] = "TransferIndividual";
inline constexpr char TransferRegionId[] = "TransferRegionId";
inline constexpr char TransferTownId[] = "TransferTownId";
inline constexpr char TransferZoneId[] = "TransferZoneId";
inline constexpr char TransportClassId[] = "TransportClassId";
// The trip's place names come in From and To pairs, so this set has eight names where the other
// place sets have four. From or To stands before the closing Id: TripAreaFromId, not
// TripAreaIdFrom.
inline constexpr char TripAreaFromId[] = "TripAreaFromId";
inline constexpr char TripAreaToId[] = "TripAreaToId";
inline constexpr char TripCountryFromId[] = "TripCountryFromId";
inline constexpr char TripCountryToId[] = "TripCountryToId";
inline constexpr char TripGroupIdList[] = "TripGroupIdList";
inline constexpr char TripGroupIds[] = "TripGroupIds";
inline constexpr char TripId[] = "TripId";
inline constexpr char TripRegionFromId[] = "TripRegionFromId";
inline constexpr char TripRegionToId[] = "TripRegionToId";
inline constexpr char TripTownFromId[] = "TripTownFromId";
inline constexpr char TripTownToId[] = "TripTownToId";
inline constexpr char UserGUID[] = "UserGUID";
// These four names carry the same vko_ prefix as the providers declared below, yet they are plain
// texts in Field and not provider descriptors.
inline constexpr char vko_AllOrders[] = "vko_AllOrders";
inline constexpr char vko_OrderBookComment[] = "vko_OrderBookComment";
inline constexpr char vko_OrderBookInvoice[] = "vko_OrderBookInvoice";
inline constexpr char vko_Tourist[] = "vko_Tourist";
inline constexpr char WithoutCustomerInvoice[] = "WithoutCustomerInvoice";
// Only the closing "Number" sets this key apart from WithoutSupplierInvoiceNumber, so a cut-off
// name still compiles and asks for something else.
inline constexpr char WithoutSupplierInvoice[] = "WithoutSupplierInvoice";
inline constexpr char WithoutSupplierInvoiceNumber[] = "WithoutSupplierInvoiceNumber";
}  // namespace Field

// The list: read by employees and agency users with the right to view order books; an agency
// user's list holds its own agency's books only.
extern const TprotProvider vko_OrderBook_View;
// The sales channels (a lookup: every session reads it, nothing is changed through it).
extern const TprotProvider vko_SalesChannel_Lookup;

// The transfers that serve a zone inside a place, one row per transfer and zone: the place is the
// town, area, region or country given (the most precise of them), every zone without one. Reference
// data: every session reads it.
extern const TprotProvider vkc_TransferZone_LocationLoad;

// The span owns nothing, and both the pointers and the descriptors behind them are const, so a
// caller can read the providers but not change or free them. protOrderBookGroup has a function of
// the same name and signature, so qualify the call.
std::span<const TprotProvider* const> Providers();

}  // namespace protOrderBookList
