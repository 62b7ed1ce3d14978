#include "protocol/protTransport.h"

namespace protTransport {
namespace {

using F = TprotFieldType;

constinit const TprotField QuotaPriceFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"HeadLine", F::Integer},
    {"IsBack", F::Boolean},
    {"IsRoundTrip", F::Boolean},
    {"TripId", F::Integer},
    {"TranspQuotaId", F::Integer},
    {"TouragencyTranspBlockId", F::Integer},
    {"TouristTypeId", F::Integer},
    {"TranspContractId", F::Integer},
    {"TranspContractDocNumber", F::String, 20},
    {"TranspContractDocDate", F::DateTime},
    {"TranspQuotaShortName", F::String, 20},
    {"TQName_multilanguage", F::MLText, 100},
    {"TQDescription_multilanguage", F::MLText, 200},
    {"GroupBlockShortName", F::String, 20},
    {"GBName_multilanguage", F::MLText, 100},
    {"SupplierId", F::Integer},
    {"SeatQuantity", F::Integer},
    {"ReservedSumSeatQuantity", F::Integer},
    {"ReservedSeatQuantity", F::Integer},
    {"SeatPercent", F::Float},
    {"CanByRequest", F::Boolean},
    {"QuotaState", F::Integer},
    {"ByRequestAfterStopSale", F::Boolean},
    {"SaleTariffValue", F::Currency},
    {"CurrencyId", F::Integer},
    {"Refundable", F::Boolean},
    {"WithBaggage", F::Boolean},
    {"BaggageInfo", F::String, 100},
    {"OnArrivalPayment", F::Boolean},
    {"TripDescription_multilanguage", F::MLText, 200},
    {"TripSetId", F::Integer},
    {"TripTimetableId", F::Integer},
    {"DateInt", F::Integer},
    {"DateIntBack", F::Integer},
    {"RemotingGuid", F::String, 38},
    {"TouristProfileClsid", F::String, 38},
    {"Timelimit", F::DateTime},
    {"IsErrorNoPrice", F::Boolean},
    {"FilterFlags", F::Integer},
    {"ExRefundableFilterFlags", F::Integer},
    {"ExMinPriceFilterFlags", F::Integer},
    {"MinPriceFilterFlags", F::Integer},
};
constinit const TprotParam QuotaPriceParams[] = {
    {"TourId", F::Integer},           {"DeparturePointId", F::Integer},  {"ArrivalPointId", F::Integer},
    {"OrderDateTime", F::DateTime},   {"TranspQuotaId", F::Integer},     {"BlockId", F::Integer},
    {"TripId", F::Integer},           {"Date", F::DateTime},             {"TransportClassId", F::Integer},
    {"TranspQuotaIdBack", F::Integer}, {"BlockIdBack", F::Integer},      {"TripIdBack", F::Integer},
    {"DateBack", F::DateTime},        {"TransportClassIdBack", F::Integer}, {"TouragencyId", F::Integer},
    {"DiscountTariffId", F::Integer}, {"DiscountTariffIdBack", F::Integer}, {"CurrencyId", F::Integer},
    {"ExchangeRuleId", F::Integer},   {"CustomerOrgId", F::Integer},     {"PricelistId", F::Integer},
    {"IsRoundTripFilter", F::Integer}, {"SpecifiedPrice", F::Blob}};

constinit const TprotField BoardLineFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TripId", F::Integer},       {"TransportClassId", F::Integer},
    {"CarrierId", F::Integer},    {"CalendarId", F::Integer},   {"IsBack", F::Boolean},
    {"NowDatetime", F::DateTime}, {"TripName", F::String, 60}};
constinit const TprotDataSet BoardLineSet{BoardLineFields};
constinit const TprotField BoardCellFields[] = {
    {"Id", F::Integer, 0, ffKey},       {"FirstLevelId", F::Integer},        {"TripId", F::Integer},
    {"DepartureDate", F::DateTime},     {"IsBack", F::Boolean},              {"SeatQuantity", F::Integer},
    {"CanByRequest", F::Integer},       {"StopSaledSeatQuantity", F::Integer}, {"ZeroQuantityQuota", F::Boolean},
    {"EnabledQuotaQuantity", F::Integer}, {"HasStopSaled", F::Integer},      {"HasByRequestAfterStopSale", F::Integer},
    {"TouristTypeAvailId", F::Integer}, {"TripTimetableId", F::Integer},     {"HasRemoting", F::Integer},
    {"DepartureTime", F::DateTime},     {"ArrivalTime", F::DateTime}};
constinit const TprotDataSet BoardCellSet{BoardCellFields};
constinit const TprotField BoardTripDetailFields[] = {
    {"TripTimetableId", F::Integer, 0, ffKey}, {"DeparturePortId", F::Integer},   {"ArrivalPortId", F::Integer},
    {"DepartureTerminalId", F::Integer},       {"ArrivalTerminalId", F::Integer}};
constinit const TprotDataSet BoardTripDetailSet{BoardTripDetailFields};
constinit const TprotField BoardFields[] = {{"Id", F::Integer, 0, ffKey},
                                            {"RBlines", F::DataSet, 0, 0, &BoardLineSet},
                                            {"RBcells", F::DataSet, 0, 0, &BoardCellSet},
                                            {"RBtripdetail", F::DataSet, 0, 0, &BoardTripDetailSet}};
constinit const TprotParam BoardParams[] = {
    {"TourId", F::Integer},         {"TourPointId", F::Integer},   {"TransportTypeId", F::Integer},
    {"TransportClassId", F::Integer}, {"DeparturePointId", F::Integer}, {"DeparturePortId", F::Integer},
    {"ArrivalPointId", F::Integer}, {"ArrivalPortId", F::Integer}, {"BoardBeginDate", F::DateTime},
    {"BoardEndDate", F::DateTime},  {"TouragencyId", F::Integer},  {"CustomerOrgId", F::Integer},
    {"CustomerKind", F::Integer},   {"TourProductType", F::Integer}, {"IncludeStopSaled", F::Boolean},
    {"IncludeExpired", F::Boolean}};

constinit const TprotField TripPathFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"NumberPosition", F::Integer},  {"TownId", F::Integer},
    {"PortId", F::Integer},       {"DepartureTime", F::DateTime},  {"DepartureDeltaDay", F::Integer},
    {"ArrivalTime", F::DateTime}, {"ArrivalDeltaDay", F::Integer}, {"TripTimetableId", F::Integer},
    {"TripSetId", F::Integer},    {"TZOffset", F::Float}};
constinit const TprotParam TripPathParams[] = {{"TripId", F::Integer}, {"ADate", F::DateTime}};

constinit const TprotField TransferTransportFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TransferId", F::Integer}, {"TransportId", F::Integer}, {"IsNeedConfirm", F::Boolean},
    {"MaxSeatQuantity", F::Integer}};
constinit const TprotDataSet TransferTransportSet{TransferTransportFields};
constinit const TprotField TransferZoneHotelFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TransferZoneId", F::Integer}, {"HotelId", F::Integer}};
constinit const TprotDataSet TransferZoneHotelSet{TransferZoneHotelFields};
constinit const TprotField TransferZonePortFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TransferZoneId", F::Integer}, {"PortId", F::Integer}};
constinit const TprotDataSet TransferZonePortSet{TransferZonePortFields};
constinit const TprotField TransferZoneListFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"TransferId", F::Integer},
    {"TransferZoneId", F::Integer},
    {"IsNeedConfirm", F::Boolean},
    {"vkc_TransferZoneHotel", F::DataSet, 0, 0, &TransferZoneHotelSet},
    {"vkc_TransferZonePort", F::DataSet, 0, 0, &TransferZonePortSet}};
constinit const TprotDataSet TransferZoneListSet{TransferZoneListFields};
constinit const TprotField TransferContractFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TransferId", F::Integer},     {"SupplierId", F::Integer},
    {"OrgId", F::Integer},        {"NominalTariffId", F::Integer}, {"InitialTariffId", F::Integer},
    {"DocNumber", F::String, 20}, {"DocDate", F::DateTime},        {"BeginDate", F::DateTime},
    {"EndDate", F::DateTime},     {"StopSalePeriod", F::Integer},  {"ByRequestAfterStopSale", F::Boolean}};
constinit const TprotDataSet TransferContractSet{TransferContractFields};
constinit const TprotField TransferTouristTypeFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"TransferId", F::Integer}, {"TouristTypeId", F::Integer}};
constinit const TprotDataSet TransferTouristTypeSet{TransferTouristTypeFields};
// The offer row also carries what the box needs of the transfer itself (individual, seats,
// meeting conditions, the linked orders it needs, the tourist ages), so one call answers it.
constinit const TprotField TransferOfferFields[] = {
    {"RowId", F::Integer, 0, ffKey},
    {"Id", F::Integer},
    {"TransferContractId", F::Integer},
    {"SaleTariffId", F::Integer},
    {"StopSalePeriod", F::Integer},
    {"ByRequestAfterStopSale", F::Boolean},
    {"ShortName", F::String, 20},
    {"Name_multilanguage", F::MLText, 100},
    {"TransferClassId", F::Integer},
    {"Individual", F::Boolean},
    {"MaxSeatQuantity", F::Integer},
    {"AbodeTranspNecessary", F::Integer},
    {"TaxSchemeId", F::Integer},
    {"MeetingConditions_multilanguage", F::MLText, 250},
    {"TouristAgeMethod", F::Integer},
    {"InitialAge", F::Float},
    {"NoSeatAge", F::Float},
    {"vkc_TransferTransport", F::DataSet, 0, 0, &TransferTransportSet},
    {"vkc_TransferZoneList", F::DataSet, 0, 0, &TransferZoneListSet},
    {"vkc_TransferTransferContract", F::DataSet, 0, 0, &TransferContractSet},
    {"vkc_TransferTouristTypeAvail", F::DataSet, 0, 0, &TransferTouristTypeSet}};
constinit const TprotParam TransferOfferParams[] = {
    {"TourPointId", F::Integer},  {"DepartureDate", F::DateTime}, {"DeparturePortId", F::Integer},
    {"DepartureHotelId", F::Integer}, {"ArrivalPortId", F::Integer}, {"ArrivalHotelId", F::Integer},
    {"CustomerOrgId", F::Integer}, {"CustomerKind", F::Integer}};
constinit const TprotDataSet TransferOfferSet{TransferOfferFields};
constinit const TprotField CacheOfferFields[] = {
    {"Id", F::Integer, 0, ffKey},  {"TourId", F::Integer},          {"TranspQuotaId", F::Integer},
    {"BlockId", F::Integer},       {"TransportClassId", F::Integer}, {"CarrierId", F::Integer},
    {"DepartureDatetime", F::DateTime}, {"ArrivalDatetime", F::DateTime}, {"TravelTimeMinutes", F::Integer},
    {"Stopovers", F::Integer},     {"ServiceList", F::String, 100},  {"TimeLimit", F::DateTime},
    {"IsRemoting", F::Boolean},    {"OnArrivalPayment", F::Boolean}, {"BackTripId", F::Integer},
    {"BackTranspQuotaId", F::Integer}, {"BackBlockId", F::Integer},  {"BackTransportClassId", F::Integer},
    {"BackCarrierId", F::Integer}, {"BackDepartureDatetime", F::DateTime}, {"BackArrivalDatetime", F::DateTime},
    {"BackTravelTimeMinutes", F::Integer}, {"BackStopovers", F::Integer}, {"BackServiceList", F::String, 100},
    {"BackTimeLimit", F::DateTime}, {"BackIsRemoting", F::Boolean}, {"BackOnArrivalPayment", F::Boolean},
    {"IsRoundTrip", F::Boolean},   {"Cost", F::Currency},            {"CurrencyId", F::Integer},
    {"Inaccurate", F::Boolean},    {"IsNeedConfirm", F::Boolean}};
constinit const TprotDataSet CacheOfferSet{CacheOfferFields};
constinit const TprotField CacheTripFields[] = {
    {"Id", F::Integer, 0, ffKey},  {"OfferId", F::Integer},          {"TripId", F::Integer},
    {"CarrierId", F::Integer},     {"TripNumber", F::String, 20},    {"DepartureDateTime", F::DateTime},
    {"DeparturePortId", F::Integer}, {"ArrivalDateTime", F::DateTime}, {"ArrivalPortId", F::Integer},
    {"TravelTimeMinutes", F::Integer}, {"StopoverTownId", F::Integer}, {"WaitingTimeMinutes", F::Integer},
    {"WithBaggage", F::Boolean},   {"Refundable", F::Boolean},       {"SpecConditions_Multilanguage", F::MLText, 200}};
constinit const TprotDataSet CacheTripSet{CacheTripFields};
constinit const TprotField CacheTouristFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"OfferId", F::Integer}, {"IsBack", F::Boolean}, {"TouristTypeId", F::Integer},
    {"Quantity", F::Integer},     {"Refundable", F::Boolean}, {"WithBaggage", F::Boolean}};
constinit const TprotDataSet CacheTouristSet{CacheTouristFields};
constinit const TprotField CacheFields[] = {{"Id", F::Integer, 0, ffKey},
                                            {"MinCost", F::Currency},
                                            {"Offers", F::DataSet, 0, 0, &CacheOfferSet},
                                            {"Trip", F::DataSet, 0, 0, &CacheTripSet},
                                            {"BackTrip", F::DataSet, 0, 0, &CacheTripSet},
                                            {"Tourists", F::DataSet, 0, 0, &CacheTouristSet}};
constinit const TprotParam CacheParams[] = {{"SearchParamsXML", F::Memo},
                                            {"AcceptNoPriceOffers", F::Boolean},
                                            {"AcceptStopSaled", F::Boolean},
                                            {"CustomerKind", F::Integer}};
constinit const TprotDataSet CacheSet{CacheFields};
constinit const TprotField TimetableFields[] = {
    {"Id", F::Integer, 0, ffKey},     {"TripId", F::Integer},          {"TripSetId", F::Integer},
    {"DepartureTime", F::DateTime},   {"ArrivalTime", F::DateTime},    {"ArrivalDeltaDay", F::Integer},
    {"BeginDate", F::DateTime},       {"EndDate", F::DateTime},        {"SpecConditions_multilanguage", F::MLText, 200}};
constinit const TprotParam TimetableParams[] = {{"TripId", F::Integer}};
constinit const TprotDataSet TimetableSet{TimetableFields};
// Who booked the seats of a board cell: one row per owner, quota, block and order book status
// with the seats, the order books of each row nested, and the owners and creators.
constinit const TprotField InfoOrderBookFields[] = {
    {"Id", F::Integer, 0, ffKey},      {"AuthorId", F::Integer},       {"TranspQuotaId", F::Integer},
    {"TranspBlockGroupId", F::Integer}, {"OrderBookId", F::Integer},   {"DocNumber", F::Integer},
    {"StatusWithCISAbsent", F::Integer}, {"AvoidDate", F::DateTime},  {"NoticeAvoidDate", F::DateTime}};
constinit const TprotDataSet InfoOrderBookSet{InfoOrderBookFields};
constinit const TprotField InfoFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"AuthorId", F::Integer},
    {"TranspQuotaId", F::Integer},
    {"TranspBlockGroupId", F::Integer},
    {"TranspQuotaShortName", F::String, 20},
    {"GroupBlockShortName", F::String, 20},
    {"TQname_multilanguage", F::MLText, 100},
    {"DocNumber", F::String, 20},
    {"DocDate", F::DateTime},
    {"Description_multilanguage", F::MLText, 200},
    {"Name_multilanguage", F::MLText, 100},
    {"Status", F::Integer},
    {"Quantity", F::Integer},
    {"RoomQuantity", F::Integer},
    {"vko_OrderBook", F::DataSet, 0, 0, &InfoOrderBookSet}};
constinit const TprotDataSet InfoSet{InfoFields};
constinit const TprotField AuthorFields[] = {
    {"AuthorId", F::Integer, 0, ffKey},  {"OrgId", F::Integer},           {"TouragencyContractId", F::Integer},
    {"TouragencyId", F::Integer},        {"SubagencyCardId", F::Integer}, {"SubagencyId", F::Integer},
    {"PersonalCardId", F::Integer},      {"pcDocNumber", F::String, 20},  {"pcOrgId", F::Integer},
    {"PersonId", F::Integer},            {"CreatorGuid", F::String, 38},  {"cgName_multilanguage", F::MLText, 100},
    {"cgDescription_multilanguage", F::MLText, 200}, {"CreatorEmployeeId", F::Integer},
    {"CreatorPartnerContactId", F::Integer}, {"cpcName_multilanguage", F::MLText, 100}, {"cpcPositionId", F::Integer}};
constinit const TprotDataSet AuthorSet{AuthorFields};
constinit const TprotField ReservationInfoFields[] = {{"Id", F::Integer, 0, ffKey},
                                                      {"vko_TranspReservationInfo", F::DataSet, 0, 0, &InfoSet},
                                                      {"vko_AuthorLookup", F::DataSet, 0, 0, &AuthorSet}};
constinit const TprotDataSet ReservationInfoSet{ReservationInfoFields};
// The same for a hotel board cell: per owner and book status the rooms of the cell's timetable and
// room category over its period, and the books.
constinit const TprotField HotelInfoOrderBookFields[] = {
    {"Id", F::Integer, 0, ffKey},        {"AuthorId", F::Integer},      {"OrderBookId", F::Integer},
    {"DocNumber", F::Integer},           {"StatusWithCISAbsent", F::Integer}, {"AvoidDate", F::DateTime},
    {"NoticeAvoidDate", F::DateTime}};
constinit const TprotDataSet HotelInfoOrderBookSet{HotelInfoOrderBookFields};
constinit const TprotField HotelInfoFields[] = {{"Id", F::Integer, 0, ffKey},
                                                {"AuthorId", F::Integer},
                                                {"Status", F::Integer},
                                                {"Quantity", F::Integer},
                                                {"RoomQuantity", F::Integer},
                                                {"vko_OrderBook", F::DataSet, 0, 0, &HotelInfoOrderBookSet}};
constinit const TprotDataSet HotelInfoSet{HotelInfoFields};
constinit const TprotField HotelReservationInfoFields[] = {{"Id", F::Integer, 0, ffKey},
                                                           {"vko_HotelReservationInfo", F::DataSet, 0, 0, &HotelInfoSet},
                                                           {"vko_AuthorLookup", F::DataSet, 0, 0, &AuthorSet}};
constinit const TprotDataSet HotelReservationInfoSet{HotelReservationInfoFields};
constinit const TprotParam HotelReservationInfoParams[] = {
    {"HotelVisitTimetableId", F::Integer}, {"RoomCategoryId", F::Integer}, {"BeginDate", F::DateTime},
    {"EndDate", F::DateTime},              {"HotelRsrvPartnerBlockId", F::Integer}};
// The parameter of the departure day is spelt so on the wire.
constinit const TprotParam ReservationInfoParams[] = {
    {"TransportClassId", F::Integer}, {"DeparureDate", F::DateTime}, {"DeparturePointId", F::Integer},
    {"ArrivalPointId", F::Integer},   {"TripId", F::Integer},        {"TranspQuotaId", F::Integer},
    {"TouragencyTranspBlockId", F::Integer}, {"TripTimetableId", F::Integer}};

constinit const TprotDataSet QuotaPriceSet{QuotaPriceFields};
constinit const TprotDataSet BoardSet{BoardFields};
constinit const TprotDataSet TripPathSet{TripPathFields};

}  // namespace

constinit const TprotProvider vko_TranspRsrvSeatQuota_QuotaPriceList_Around{
    "vko_TranspRsrvSeatQuota_QuotaPriceList_Around", ReferenceModule, "", QuotaPriceParams, QuotaPriceSet, pfReadOnly, ReadSeats};
constinit const TprotProvider vko_TranspReservationBoardLoad{
    "vko_TranspReservationBoardLoad", ReferenceModule, "", BoardParams, BoardSet, pfReadOnly, ReadSeats};
constinit const TprotProvider vko_TripPath_TripDetailLoad{
    "vko_TripPath_TripDetailLoad", ReferenceModule, "", TripPathParams, TripPathSet, pfReadOnly};
constinit const TprotProvider vko_TranspCacheTable_Load{
    "vko_TranspCacheTable_Load", ReferenceModule, "", CacheParams, CacheSet, pfReadOnly, ReadSeats};
constinit const TprotProvider vkc_TripTimeTable_TripLoad{
    "vkc_TripTimeTable_TripLoad", ReferenceModule, "", TimetableParams, TimetableSet, pfReadOnly};
constinit const TprotProvider vko_TranspReservation_GetReservationInfo{
    "vko_TranspReservation_GetReservationInfo", ReferenceModule, "", ReservationInfoParams, ReservationInfoSet, pfReadOnly,
    ReadSeats};
constinit const TprotProvider vko_HotelReservation_GetReservationInfo{
    "vko_HotelReservation_GetReservationInfo", ReferenceModule, "", HotelReservationInfoParams, HotelReservationInfoSet,
    pfReadOnly, ReadSeats};
constinit const TprotProvider vko_Transfer_OrderLoadEx{
    "vko_Transfer_OrderLoadEx", ReferenceModule, "", TransferOfferParams, TransferOfferSet, pfReadOnly, ReadSeats};

namespace {
constinit const TprotParam CheckOrgParams[] = {{"CheckingOrgId", F::Integer}, {"HotelQuotaIds", F::Blob},
                                               {"TranspQuotaIds", F::Blob},   {"TransferIds", F::Blob},
                                               {"ServiceSetIds", F::Blob}};
constinit const TprotField CheckOrgFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"HotelQuotaId", F::Integer}, {"TranspQuotaId", F::Integer},
    {"TransferId", F::Integer},   {"DepartureDateTime", F::DateTime}, {"ServiceSetId", F::Integer},
    {"BeginDate", F::DateTime},   {"SaleTariffId", F::Integer},      {"OrgAvail", F::Integer}};
constinit const TprotDataSet CheckOrgSet{CheckOrgFields};
}  // namespace

constinit const TprotProvider vko_OrderBook_CheckOrg{
    "vko_OrderBook_CheckOrg", ReferenceModule, "", CheckOrgParams, CheckOrgSet, pfReadOnly, ReadSeats};

namespace {
// The cheapest trips of each day around a cache search's days, over the tour-operator module: one-way
// outbound and return trips and round trips, all costs in the root's currency.
constinit const TprotField DynamicsTripFields[] = {
    {"Id", F::Integer, 0, ffKey},         {"DepartureDateTime", F::DateTime}, {"ShowDepartureDateTime", F::DateTime},
    {"Cost", F::Currency},                {"MinCost", F::Currency},           {"CurrencyId", F::Integer},
    {"CarrierNames", F::String, 200},     {"TravelTimeMinutes", F::Integer},  {"DeparturePointId", F::Integer},
    {"DeparturePortId", F::Integer},      {"ArrivalPointId", F::Integer},     {"ArrivalPortId", F::Integer},
    {"TransportClassId", F::Integer},     {"PlaceQuantity", F::Integer},      {"TripNumbers", F::String, 100},
    {"StopNamesTimes", F::String, 200}};
constinit const TprotDataSet DynamicsTripSet{DynamicsTripFields};
constinit const TprotField DynamicsRoundFields[] = {
    {"Id", F::Integer, 0, ffKey},         {"DepartureDateTime", F::DateTime}, {"ShowDepartureDateTime", F::DateTime},
    {"Cost", F::Currency},                {"MinCost", F::Currency},           {"CurrencyId", F::Integer},
    {"CarrierNames", F::String, 200},     {"TravelTimeMinutes", F::Integer},  {"DeparturePointId", F::Integer},
    {"DeparturePortId", F::Integer},      {"ArrivalPointId", F::Integer},     {"ArrivalPortId", F::Integer},
    {"TransportClassId", F::Integer},     {"PlaceQuantity", F::Integer},      {"TripNumbers", F::String, 100},
    {"StopNamesTimes", F::String, 200},   {"BackDepartureDateTime", F::DateTime}, {"BackCarrierNames", F::String, 200},
    {"BackTravelTimeMinutes", F::Integer}, {"BackDeparturePointId", F::Integer}, {"BackDeparturePortId", F::Integer},
    {"BackArrivalPointId", F::Integer},   {"BackArrivalPortId", F::Integer},  {"BackTransportClassId", F::Integer},
    {"BackPlaceQuantity", F::Integer},    {"BackTripNumbers", F::String, 100}, {"BackStopNamesTimes", F::String, 200}};
constinit const TprotDataSet DynamicsRoundSet{DynamicsRoundFields};
constinit const TprotField DynamicsFields[] = {{"Id", F::Integer, 0, ffKey},
                                               {"CurrencyId", F::Integer},
                                               {"Trips", F::DataSet, 0, 0, &DynamicsTripSet},
                                               {"BackTrips", F::DataSet, 0, 0, &DynamicsTripSet},
                                               {"RoundTrip", F::DataSet, 0, 0, &DynamicsRoundSet}};
constinit const TprotDataSet DynamicsSet{DynamicsFields};
constinit const TprotParam DynamicsParams[] = {{"SearchParams", F::Memo}};
}  // namespace

constinit const TprotProvider vko_TranspCacheTable_MinPrices_Load{
    "vko_TranspCacheTable_MinPrices_Load", Module, "", DynamicsParams, DynamicsSet, pfReadOnly, ReadSeats};

namespace {
constinit const TprotCall* const AllCalls[] = {&PriceContext, &SpecifiedPrice, &ReservationLine, &ReserveTrip,
                                               &CancelReservation, &AvoidConditions, &AvoidConditionsOfEmployee,
                                               &RemoteCheck, &QueuedReserve, &CacheSearch};
constinit const TprotProvider* const AllProviders[] = {&vko_TranspRsrvSeatQuota_QuotaPriceList_Around,
                                                       &vko_TranspReservationBoardLoad, &vko_TripPath_TripDetailLoad,
                                                       &vko_Transfer_OrderLoadEx, &vko_TranspCacheTable_Load,
                                                       &vkc_TripTimeTable_TripLoad,
                                                       &vko_TranspReservation_GetReservationInfo, &vko_OrderBook_CheckOrg,
                                                       &vko_TranspCacheTable_MinPrices_Load,
                                                       &vko_HotelReservation_GetReservationInfo};
}  // namespace

std::span<const TprotCall* const> Calls() { return AllCalls; }
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protTransport
