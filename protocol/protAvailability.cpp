#include "protocol/protAvailability.h"

namespace protAvailability {
namespace {

using F = TprotFieldType;

constinit const TprotField LineFields[] = {
    {"Id", F::Integer, 0, ffKey},   {"RoomCategoryId", F::Integer},     {"HotelQuotaId", F::Integer},
    {"HotelVisitTimetableId", F::Integer}, {"HotelRsrvPartnerBlockId", F::Integer}, {"TouragencyAbodeBlockId", F::Integer},
    {"GroupBlockId", F::Integer},   {"GroupBlockShortName", F::String, 20}, {"HotelSetId", F::Integer},
    {"HotelId", F::Integer},        {"HotelName", F::String, 100},      {"HotelContractName", F::String, 100},
    {"HotelContractDate", F::DateTime}, {"SupplierId", F::Integer},     {"CalendarId", F::Integer},
    {"NowDatetime", F::DateTime},   {"StopSale", F::Integer},           {"ByRequestAfterStopSale", F::Boolean},
    {"RoomCategoryName", F::String, 100}, {"QuotaName", F::String, 40}, {"TimetableName", F::String, 20}};
constinit const TprotField CellFields[] = {
    {"Id", F::Integer, 0, ffKey},   {"FirstLevelId", F::Integer},      {"BeginDate", F::DateTime},
    {"EndDate", F::DateTime},       {"CleanupDay", F::Boolean},        {"RoomQuantity", F::Integer},
    {"CanByRequest", F::Integer},   {"QuotaQuantity", F::Integer},     {"MinPrice", F::Currency},
    {"MaxPrice", F::Currency},      {"PriceStatus", F::Integer},       {"StopSalePeriod", F::Integer},
    {"ByRequestAfterStopSale", F::Boolean}};
constinit const TprotField QuotaFields[] = {{"HotelQuotaId", F::Integer, 0, ffKey}, {"HotelQuotaShortName", F::String, 40},
                                            {"Name_multilanguage", F::MLText, 100}, {"ExternalOwned", F::Boolean},
                                            {"Description_multilanguage", F::MLText, 200}};
constinit const TprotField TimetableFields[] = {{"HotelVisitTimetableId", F::Integer, 0, ffKey}, {"ShortName", F::String, 20},
                                                {"Name_MultiLanguage", F::MLText, 100}, {"ExternalOwned", F::Boolean},
                                                {"Description_multilanguage", F::MLText, 200}};
constinit const TprotField BlockGroupFields[] = {{"GroupBlockId", F::Integer, 0, ffKey}, {"TouragencyAbodeBlockGroupId", F::Integer},
                                                 {"shortname", F::String, 20}, {"Name_multilanguage", F::MLText, 100},
                                                 {"Description_multilanguage", F::MLText, 200}};
constinit const TprotField DurationFields[] = {{"Id", F::Integer, 0, ffKey}, {"HotelVisitTimetableId", F::Integer},
                                               {"BeginDate", F::DateTime},   {"EndDate", F::DateTime},
                                               {"MaxDuration", F::Integer},  {"ExtDuration", F::Boolean},
                                               {"VisitDurations", F::Blob}, {"CreationTime", F::DateTime}};
constinit const TprotField OptionFields[] = {{"Id", F::Integer, 0, ffKey}, {"HotelSetId", F::Integer}, {"DateGridId", F::Integer},
                                             {"BeginDate", F::DateTime},   {"EndDate", F::DateTime},  {"CalendarId", F::Integer},
                                             {"CheckInTime", F::DateTime}, {"CheckOutTime", F::DateTime}};
constinit const TprotField RoomNumberFields[] = {{"Id", F::Integer, 0, ffKey}, {"HotelId", F::Integer}, {"RoomCategoryId", F::Integer},
                                                 {"RoomNumber", F::String, 20}};
constinit const TprotField StopSaleFields[] = {{"Id", F::Integer, 0, ffKey}, {"FirstLevelId", F::Integer},
                                               {"BeginDate", F::DateTime},   {"EndDate", F::DateTime}};
constinit const TprotField MasterFields[] = {{"Id", F::Integer, 0, ffKey}, {"HotelId", F::Integer}, {"HotelName", F::String, 100},
                                             {"LineCount", F::Integer}};
constinit const TprotField ActionFields[] = {{"Id", F::Integer, 0, ffKey}, {"RoomCategoryId", F::Integer},
                                             {"PromoActionId", F::Integer}, {"Name_multilanguage", F::MLText, 100}};

constinit const TprotDataSet Lines{LineFields};
constinit const TprotDataSet Cells{CellFields};
constinit const TprotDataSet Quotas{QuotaFields};
constinit const TprotDataSet Timetables{TimetableFields};
constinit const TprotDataSet BlockGroups{BlockGroupFields};
constinit const TprotDataSet Durations{DurationFields};
constinit const TprotDataSet Options{OptionFields};
constinit const TprotDataSet RoomNumbers{RoomNumberFields};
constinit const TprotDataSet StopSales{StopSaleFields};
constinit const TprotDataSet Master{MasterFields};
constinit const TprotDataSet Actions{ActionFields};

constinit const TprotField RootFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {Board::RBlines, F::DataSet, 0, 0, &Lines},
    {Board::RBcells, F::DataSet, 0, 0, &Cells},
    {Board::RBquotas, F::DataSet, 0, 0, &Quotas},
    {Board::RBvisittimetables, F::DataSet, 0, 0, &Timetables},
    {Board::RBblockgroups, F::DataSet, 0, 0, &BlockGroups},
    {Board::RBvisitdurations, F::DataSet, 0, 0, &Durations},
    {Board::RBhotelsetoptions, F::DataSet, 0, 0, &Options},
    {Board::RBhotelroomnumbers, F::DataSet, 0, 0, &RoomNumbers},
    {Board::RBstopsaleperiods, F::DataSet, 0, 0, &StopSales},
    {Board::RBmaster, F::DataSet, 0, 0, &Master},
    {Board::RBactions, F::DataSet, 0, 0, &Actions}};

constinit const TprotParam BoardParams[] = {
    {"TourId", F::Integer},         {"DirectionId", F::Integer},     {"TourPointId", F::Integer},
    {"TourProductType", F::Integer}, {"CountryId", F::Integer},      {"RegionId", F::Integer},
    {"AreaId", F::Integer},         {"TownId", F::Integer},          {"HotelTypeIdList", F::Blob},
    {"GroupHotelIdList", F::Blob}, {"HotelId", F::Integer},         {"RoomCategoryId", F::Integer},
    {"RoomTypeIdList", F::Blob},   {"BaseSeatQuantity", F::Integer}, {"ExtSeatQuantity", F::Integer},
    {"TouristAgeArray", F::Blob},  {"BoardBeginDate", F::DateTime}, {"BoardEndDate", F::DateTime},
    {"PriceFrom", F::Currency},     {"PriceTill", F::Currency},      {"TouragencyId", F::Integer},
    {"SubagencyId", F::Integer},    {"CorporativeClientId", F::Integer}, {"PersonId", F::Integer},
    {"PersonalCardId", F::Integer}, {"BlocksOnly", F::Boolean},      {"CustomerOrgId", F::Integer},
    {"CustomerKind", F::Integer},   {"SalesChannelIdList", F::Blob}, {"PriceListId", F::Integer},
    {"CurrencyId", F::Integer},     {"ExchangeRuleId", F::Integer},  {"PromoActionId", F::Integer},
    {"NoZero", F::Boolean},         {"WithByRequest", F::Boolean},   {"WithNetworkBlocks", F::Boolean},
    {"DeskHub", F::Boolean},        {"Flags", F::Integer}};

constinit const TprotField OfferFields[] = {
    {Offer::Id, F::Integer, 0, ffKey},  {Offer::HotelId, F::Integer},        {Offer::HotelName, F::String, 100},
    {Offer::RoomCategoryId, F::Integer}, {Offer::RoomCategoryName, F::String, 100}, {Offer::HotelContractId, F::Integer},
    {Offer::HotelQuotaId, F::Integer},  {Offer::HotelVisitTimetableId, F::Integer}, {Offer::HotelSetId, F::Integer},
    {Offer::BeginDate, F::DateTime},    {Offer::EndDate, F::DateTime},       {Offer::Nights, F::Integer},
    {Offer::Quantity, F::Integer},      {Offer::Cost, F::Currency},          {Offer::CurrencyId, F::Integer},
    {Offer::OnArrivalPayment, F::Boolean}, {Offer::Confirm, F::Boolean},     {Offer::RoomPlacingId, F::Integer},
    {Offer::ReservationLine, F::Blob}};
constinit const TprotField BookedFields[] = {
    {"OrderBookId", F::Integer}, {"DocNumber", F::Integer},      {"OrderNumber", F::Integer, 0, ffKey},
    {"HotelId", F::Integer},     {"HotelName", F::String, 100},  {"RoomCategoryId", F::Integer},
    {"RoomCategoryName", F::String, 100}, {"HotelQuotaId", F::Integer},
    {"BeginDate", F::DateTime},  {"EndDate", F::DateTime},       {"RoomCount", F::Integer},
    {"ReservationKey", F::Integer}, {"SaleCostValue", F::Currency}, {"CurrencyId", F::Integer}};
constinit const TprotField PriceFields[] = {{"OrderNumber", F::Integer, 0, ffKey}, {"OrderType", F::Integer},
                                            {"SaleCostValue", F::Currency}, {"CurrencyId", F::Integer}};

constinit const TprotParam OfferLineParams[] = {
    {"TourId", F::Integer}, {"OfferListXML", F::Memo}, {"TouristAgeArray", F::Blob}};
constinit const TprotParam AvailHotelParams[] = {{"TourId", F::Integer}};
constinit const TprotField AvailHotelFields[] = {{"HotelId", F::Integer, 0, ffKey}, {"DirectionId", F::Integer, 0, ffKey}};
constinit const TprotField OfferLineFields[] = {{"OfferId", F::Integer, 0, ffKey}, {"Line", F::Blob}};
constinit const TprotParam HotelActionParams[] = {
    {"RoomCategoryIdList", F::Blob},  {"BeginDate", F::DateTime},   {"EndDate", F::DateTime},
    {"CustomerOrgId", F::Integer},    {"CurrencyId", F::Integer},   {"ExchangeRuleId", F::Integer},
    {"TouragencyId", F::Integer},     {"SubagencyId", F::Integer},  {"CorporativeClientId", F::Integer},
    {"PersonId", F::Integer}};
constinit const TprotField HotelActionFields[] = {
    {"Id", F::Integer, 0, ffKey},   {"RoomCategoryId", F::Integer},   {"ActionTypeId", F::Integer},
    {"HotelContractId", F::Integer}, {"HotelQuotaId", F::Integer},    {"BeginTripDate", F::DateTime},
    {"BeginTripDateTill", F::DateTime}, {"EndTripDateFrom", F::DateTime}, {"EndTripDate", F::DateTime},
    {"Overlapping", F::Boolean},    {"VisitDuration", F::Integer},    {"Name_multilanguage", F::MLText, 100},
    {"BeginDate", F::DateTime},     {"EndDate", F::DateTime},         {"Price", F::Currency},
    {"OldPrice", F::Currency},      {"CurrencyId", F::Integer},       {"PercentValue", F::Float}};

// Requests are read and changed as order books (made only by call 344, deleted once cancelled); an agency
// user reaches its own.
constexpr TprotRight RequestRight = protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit,
                                                    protRightDelete, rfDocument | rfOwned);

constinit const TprotParam RequestViewParams[] = {
    {"DocNumbers", F::String},       {"DirectionId", F::Integer},       {"TourId", F::Integer},
    {"HotelId", F::Integer},         {"IsWholePeriod", F::Boolean},     {"BeginDate", F::DateTime},
    {"EndDate", F::DateTime},        {"CreationTimeFrom", F::DateTime}, {"CreationTimeTill", F::DateTime},
    {"IsNotConfirmed", F::Boolean},  {"IsNotSentToSupplier", F::Boolean}, {"IsExistsAvoided", F::Boolean},
    {"RowCount", F::Integer},        {"id", F::Integer}};
constinit const TprotField RequestViewOrderFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"OrderBookId", F::Integer},   {"HotelId", F::Integer},       {"BeginDate", F::DateTime},
    {"EndDate", F::DateTime},     {"RoomCategoryId", F::Integer}, {"RoomCount", F::Integer},    {"IsSentToSupplier", F::Boolean},
    {"IsConfirmed", F::Boolean},  {"IsAvoided", F::Boolean}};
constinit const TprotDataSet RequestViewOrders{RequestViewOrderFields};
constinit const TprotField RequestViewFields[] = {
    {"id", F::Integer, 0, ffKey}, {"DocNumber", F::Integer}, {"CreationTime", F::DateTime}, {"Status", F::Integer},
    {"TourId", F::Integer},       {"vko_AbodeOrder", F::DataSet, 0, 0, &RequestViewOrders}};

constinit const TprotParam RequestEditParams[] = {{"Id", F::Integer}};
constinit const TprotField OfferPacketFields[] = {{"Id", F::Integer, 0, ffKey}, {"ACTOfferPlaceId", F::Integer},
                                                  {"AbodePacketId", F::Integer}};
constinit const TprotDataSet OfferPackets{OfferPacketFields};
constinit const TprotField OfferPlaceFields[] = {{"Id", F::Integer, 0, ffKey}, {"AbodeOrderRoomId", F::Integer},
                                                 {"TouristAge", F::Integer}, {"TouristTypeId", F::Integer},
                                                 {"vkc_ACTOfferPacket", F::DataSet, 0, 0, &OfferPackets}};
constinit const TprotDataSet OfferPlaces{OfferPlaceFields};
constinit const TprotField RequestRoomFields[] = {{"Id", F::Integer, 0, ffKey}, {"AbodeOrderId", F::Integer},
                                                  {"RoomPlacingId", F::Integer}, {"NoPlaceWithService", F::Boolean},
                                                  {"vkc_ACTOfferPlace", F::DataSet, 0, 0, &OfferPlaces}};
constinit const TprotDataSet RequestRooms{RequestRoomFields};
constinit const TprotField RequestOrderFields[] = {
    {"Id", F::Integer, 0, ffKey},     {"TourPointId", F::Integer},      {"OrderNumber", F::Integer},
    {"OrderBookId", F::Integer},      {"HotelId", F::Integer},          {"HotelSetId", F::Integer},
    {"RoomCategoryId", F::Integer},   {"BeginDate", F::DateTime},       {"EndDate", F::DateTime},
    {"OrderAmount", F::Integer},      {"HotelQuotaId", F::Integer},     {"CalendarId", F::Integer},
    {"RoomCount", F::Integer},        {"PlaceCount", F::Integer},       {"NoPlaceCount", F::Integer},
    {"MaxNoPlaceCountRoomId", F::Integer}, {"SentToSupplier", F::Boolean}, {"IsConfirmedOrder", F::Boolean},
    {"Confirmed", F::Boolean},        {"IsAvoided", F::Boolean},        {"IsAvoidedOrder", F::Boolean},
    {"OrderWishesId", F::Integer},    {"OrderWishes_multilanguage", F::MLText, 250}, {"HLA", F::String, 1},
    {"vko_AbodeOrderRoom", F::DataSet, 0, 0, &RequestRooms}};
constinit const TprotDataSet RequestOrders{RequestOrderFields};
constinit const TprotField RequestPersonFields[] = {{"Id", F::Integer, 0, ffKey}, {"FullName_multilanguage", F::MLText, 200},
                                                    {"PersonalCardDocNumber", F::String, 30}};
constinit const TprotDataSet RequestPersons{RequestPersonFields};
constinit const TprotField RequestEditFields[] = {
    {"Id", F::Integer, 0, ffKey},         {"DocNumber", F::Integer},           {"Status", F::Integer},
    {"TourId", F::Integer},               {"TourPointId", F::Integer},         {"TourPointName_multilanguage", F::MLText, 100},
    {"BeginDate", F::DateTime},           {"EndDate", F::DateTime},            {"CreationTime", F::DateTime},
    {"ResponsibleId", F::Integer},        {"OrgId", F::Integer},               {"TouragencyId", F::Integer},
    {"TouragencyContractId", F::Integer}, {"SubagencyId", F::Integer},         {"SubagencyCardId", F::Integer},
    {"CorporativeClientId", F::Integer},  {"CorporativeClientContractId", F::Integer}, {"PersonId", F::Integer},
    {"PersonalCardId", F::Integer},       {"ContractDocNumber", F::String, 30}, {"ContractDocDate", F::DateTime},
    {"PersonWorkRuleId", F::Integer},     {"CurrencyId", F::Integer},          {"ExchangeRuleId", F::Integer},
    {"CreatorGuid", F::Guid},             {"cpcPositionId", F::Integer},       {"cpcName_multilanguage", F::MLText, 100},
    {"CreatorPartnerContactId", F::Integer}, {"CreatorEmployeeId", F::Integer}, {"cgDescription_multilanguage", F::MLText, 200},
    {"cgName_multilanguage", F::MLText, 100},
    {"vko_AbodeOrder", F::DataSet, 0, 0, &RequestOrders},
    {"vkc_Person", F::DataSet, 0, 0, &RequestPersons}};

constinit const TprotCall* const AllCalls[] = {&OfferSearchStart, &OfferSearchPoll,  &OfferSearchRelease, &SearchStatistics,
                                               &AbodeReserve,     &AbodeCancelReservation, &DocumentReserve,
                                               &DocumentTourists, &DocumentReceived, &AvailabilityRequest, &RequestReserve,
                                               &TranspOfferSearchKey};

}  // namespace

constinit const TprotProvider vko_ReservationBoard_Load{"vko_ReservationBoard_Load", BoardModule, "", BoardParams,
                                                        {RootFields}, pfReadOnly, Search};

constinit const TprotProvider vko_Reservation_GetOfferReservationLine{
    "vko_Reservation_GetOfferReservationLine", BoardModule, "", OfferLineParams, {OfferLineFields}, pfReadOnly, Search};

constinit const TprotProvider vko_HotelReservation_GetAvailibleHotelLoad{
    "vko_HotelReservation_GetAvailibleHotelLoad", BoardModule, "", AvailHotelParams, {AvailHotelFields}, pfReadOnly, Search};

constinit const TprotProvider vkc_Action_Load{"vkc_Action_Load", BoardModule, "", HotelActionParams, {HotelActionFields},
                                              pfReadOnly, Search};

constinit const TprotProvider vko_AvailabilityRequest_View{
    "vko_AvailabilityRequest_View", BoardModule, "vko_orderbook", RequestViewParams, {RequestViewFields}, 0, RequestRight};
constinit const TprotProvider vko_AvailabilityRequest_Edit{
    "vko_AvailabilityRequest_Edit", BoardModule, "vko_orderbook", RequestEditParams, {RequestEditFields}, 0, RequestRight};

constinit const TprotDataSet OfferPacket{OfferFields};
constinit const TprotDataSet BookedOrderPacket{BookedFields};
constinit const TprotDataSet PricePacket{PriceFields};

std::span<const TprotCall* const> Calls() { return AllCalls; }

}  // namespace protAvailability
