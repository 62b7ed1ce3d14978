#include "protocol/protAvailability.h"

namespace protAvailability {
namespace {

using F = TprotFieldType;

constinit const TprotField LineFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::RoomCategoryId, F::Integer},     {Field::HotelQuotaId, F::Integer},
    {Field::HotelVisitTimetableId, F::Integer}, {Field::HotelRsrvPartnerBlockId, F::Integer}, {Field::TouragencyAbodeBlockId, F::Integer},
    {Field::GroupBlockId, F::Integer},   {Field::GroupBlockShortName, F::String, 20}, {Field::HotelSetId, F::Integer},
    {Field::HotelId, F::Integer},        {Field::HotelName, F::String, 100},      {Field::HotelContractName, F::String, 100},
    {Field::HotelContractDate, F::DateTime}, {Field::SupplierId, F::Integer},     {Field::CalendarId, F::Integer},
    {Field::NowDatetime, F::DateTime},   {Field::StopSale, F::Integer},           {Field::ByRequestAfterStopSale, F::Boolean},
    {Field::RoomCategoryName, F::String, 100}, {Field::QuotaName, F::String, 40}, {Field::TimetableName, F::String, 20},
    {Field::HotelContractId, F::Integer}};
constinit const TprotField CellFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::FirstLevelId, F::Integer},      {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},       {Field::CleanupDay, F::Boolean},        {Field::RoomQuantity, F::Integer},
    {Field::CanByRequest, F::Integer},   {Field::QuotaQuantity, F::Integer},     {Field::MinPrice, F::Currency},
    {Field::MaxPrice, F::Currency},      {Field::PriceStatus, F::Integer},       {Field::StopSalePeriod, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean}};
constinit const TprotField QuotaFields[] = {{Field::HotelQuotaId, F::Integer, 0, ffKey}, {Field::HotelQuotaShortName, F::String, 40},
                                            {Field::Name_multilanguage, F::MLText, 100}, {Field::ExternalOwned, F::Boolean},
                                            {Field::Description_multilanguage, F::MLText, 200},
                                            {"RemotingInteractID", F::Integer}, {Field::DocNumber, F::String, 30}};
constinit const TprotField TimetableFields[] = {{Field::HotelVisitTimetableId, F::Integer, 0, ffKey}, {Field::ShortName, F::String, 20},
                                                {Field::Name_MultiLanguage, F::MLText, 100}, {Field::ExternalOwned, F::Boolean},
                                                {Field::Description_multilanguage, F::MLText, 200}};
constinit const TprotField BlockGroupFields[] = {{Field::GroupBlockId, F::Integer, 0, ffKey}, {Field::TouragencyAbodeBlockGroupId, F::Integer},
                                                 {Field::shortname, F::String, 20}, {Field::Name_multilanguage, F::MLText, 100},
                                                 {Field::Description_multilanguage, F::MLText, 200}};
constinit const TprotField DurationFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelVisitTimetableId, F::Integer},
                                               {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
                                               {Field::MaxDuration, F::Integer},  {Field::ExtDuration, F::Boolean},
                                               {Field::VisitDurations, F::Blob}, {Field::CreationTime, F::DateTime}};
constinit const TprotField OptionFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelSetId, F::Integer}, {Field::DateGridId, F::Integer},
                                             {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},  {Field::CalendarId, F::Integer},
                                             {Field::CheckInTime, F::DateTime}, {Field::CheckOutTime, F::DateTime}};
constinit const TprotField RoomNumberFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer}, {Field::RoomCategoryId, F::Integer},
                                                 {Field::RoomNumber, F::String, 20}};
constinit const TprotField StopSaleFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::FirstLevelId, F::Integer},
                                               {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime}};
// A row per room category of the board: its hotel, how many lines it has, how much of it is free
// ("QuantityValue": 0 none, 1 on request only, 2 few, 3 many) and its nightly prices.
constinit const TprotField MasterFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::HotelId, F::Integer},       {Field::HotelName, F::String, 100},
    {Field::LineCount, F::Integer},     {Field::RoomCategoryId, F::Integer}, {"QuantityValue", F::Integer},
    {Field::MinPrice, F::Currency},     {Field::MaxPrice, F::Currency},      {Field::PriceStatus, F::Integer},
    {Offer::OnArrivalPayment, F::Boolean}, {"SaleTariffId", F::Integer},    {"InitialTariffId", F::Integer},
    {"TariffId", F::Integer},           {"PriceIdentity", F::Integer}};
// A board's actions are the rows of vkc_Action_Load for its room categories and period.
constinit const TprotField HotelActionFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::RoomCategoryId, F::Integer},   {Field::ActionTypeId, F::Integer},
    {Field::HotelContractId, F::Integer}, {Field::HotelQuotaId, F::Integer},    {Field::BeginTripDate, F::DateTime},
    {Field::BeginTripDateTill, F::DateTime}, {Field::EndTripDateFrom, F::DateTime}, {Field::EndTripDate, F::DateTime},
    {Field::Overlapping, F::Boolean},    {Field::VisitDuration, F::Integer},    {Field::Name_multilanguage, F::MLText, 100},
    {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},         {Field::Price, F::Currency},
    {Field::OldPrice, F::Currency},      {Field::CurrencyId, F::Integer},       {Field::PercentValue, F::Float}};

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
constinit const TprotDataSet Actions{HotelActionFields};

constinit const TprotField RootFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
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
    {Field::TourId, F::Integer},         {Field::DirectionId, F::Integer},     {Field::TourPointId, F::Integer},
    {Field::TourProductType, F::Integer}, {Field::CountryId, F::Integer},      {Field::RegionId, F::Integer},
    {Field::AreaId, F::Integer},         {Field::TownId, F::Integer},          {Field::HotelTypeIdList, F::Blob},
    {Field::GroupHotelIdList, F::Blob}, {Field::HotelId, F::Integer},         {Field::RoomCategoryId, F::Integer},
    {Field::RoomTypeIdList, F::Blob},   {Field::BaseSeatQuantity, F::Integer}, {Field::ExtSeatQuantity, F::Integer},
    {Field::TouristAgeArray, F::Blob},  {Field::BoardBeginDate, F::DateTime}, {Field::BoardEndDate, F::DateTime},
    {Field::PriceFrom, F::Currency},     {Field::PriceTill, F::Currency},      {Field::TouragencyId, F::Integer},
    {Field::SubagencyId, F::Integer},    {Field::CorporativeClientId, F::Integer}, {Field::PersonId, F::Integer},
    {Field::PersonalCardId, F::Integer}, {Field::BlocksOnly, F::Boolean},      {Field::CustomerOrgId, F::Integer},
    {Field::CustomerKind, F::Integer},   {Field::SalesChannelIdList, F::Blob}, {Field::PriceListId, F::Integer},
    {Field::CurrencyId, F::Integer},     {Field::ExchangeRuleId, F::Integer},  {Field::PromoActionId, F::Integer},
    {Field::NoZero, F::Boolean},         {Field::WithByRequest, F::Boolean},   {Field::WithNetworkBlocks, F::Boolean},
    {Field::DeskHub, F::Boolean},        {Field::Flags, F::Integer}};

// The places of an offer's room by tourist type, each with the services its tourist takes with
// the stay (IsAdditionalService: ordered beside the room, not part of its price).
constinit const TprotField OfferTouristServiceFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Offer::IsAdditionalService, F::Boolean}, {Offer::ServiceId, F::Integer},
    {Offer::BeginDate, F::DateTime},   {Offer::MaxGroup, F::Integer},            {Offer::SaleCost, F::Currency},
    {Offer::TouristProfileClsid, F::String, 38}};
constinit const TprotDataSet OfferTouristServices{OfferTouristServiceFields};
// The accommodation packets a place's tourist takes with the stay (in the room's price): the
// packet, its first and last day, its first day as a day number and its days ("Пакеты" of the offers).
constinit const TprotField OfferPlacePacketFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Field::AbodePacketId, F::Integer}, {Offer::BeginDate, F::DateTime},
    {Offer::EndDate, F::DateTime},     {"BeginDateInt", F::Integer},       {"OrderAmount", F::Integer}};
constinit const TprotDataSet OfferPlacePackets{OfferPlacePacketFields};
constinit const TprotField ACTOfferPlaceFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Offer::TouristTypeId, F::Integer}, {Offer::IsAdditional, F::Boolean},
    {Offer::Quantity, F::Integer},     {Offer::AverageCost, F::Currency},
    {Offer::vkc_ACTOfferTouristService, F::DataSet, 0, 0, &OfferTouristServices},
    {Field::vkc_ACTOfferPacket, F::DataSet, 0, 0, &OfferPlacePackets}};
constinit const TprotDataSet OfferPlaceSet{ACTOfferPlaceFields};

constinit const TprotField OfferFields[] = {
    {Offer::Id, F::Integer, 0, ffKey},  {Offer::HotelId, F::Integer},        {Offer::HotelName, F::String, 100},
    {Offer::RoomCategoryId, F::Integer}, {Offer::RoomCategoryName, F::String, 100}, {Offer::HotelContractId, F::Integer},
    {Offer::HotelQuotaId, F::Integer},  {Offer::HotelVisitTimetableId, F::Integer}, {Offer::HotelSetId, F::Integer},
    {Offer::HotelQuotaShortName, F::String, 60}, {Offer::RoomTypeId, F::Integer},
    {Offer::BeginDate, F::DateTime},    {Offer::EndDate, F::DateTime},       {Offer::Nights, F::Integer},
    {Offer::Quantity, F::Integer},      {Offer::Cost, F::Currency},          {Offer::CurrencyId, F::Integer},
    {Offer::OnArrivalPayment, F::Boolean}, {"HiddenOnArrivalPayment", F::Boolean},
    {Offer::Confirm, F::Boolean},       {Offer::RoomPlacingId, F::Integer},
    {Offer::ReservationLine, F::Blob},  {Offer::TouristProfileClsId, F::String, 38},
    {Offer::WithinPromoAction, F::Boolean}, {Offer::PriceStatus, F::Integer},
    {Offer::StopSaleConfirm, F::Boolean},
    // An offer of an agency's block: the block and its name.
    {"BlockId", F::Integer},           {"BlockGroupShortName", F::String, 20},
    {Offer::vkc_ACTOfferPlace, F::DataSet, 0, 0, &OfferPlaceSet}};
constinit const TprotField BookedFields[] = {
    {Field::OrderBookId, F::Integer}, {Field::DocNumber, F::Integer},      {Field::OrderNumber, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},     {Field::HotelName, F::String, 100},  {Field::RoomCategoryId, F::Integer},
    {Field::RoomCategoryName, F::String, 100}, {Field::HotelQuotaId, F::Integer},
    {Field::BeginDate, F::DateTime},  {Field::EndDate, F::DateTime},       {Field::RoomCount, F::Integer},
    {Field::ReservationKey, F::Integer}, {Field::SaleCostValue, F::Currency}, {Field::CurrencyId, F::Integer}};
constinit const TprotField DocumentOrderServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OrderNumber, F::Integer}, {"TouristIDREF", F::String, 20},
    {"ServiceId", F::Integer},         {Field::BeginDate, F::DateTime},  {Field::EndDate, F::DateTime},
    {"IsNecessary", F::Boolean}};
constinit const TprotDataSet DocumentOrderServices{DocumentOrderServiceFields};
constinit const TprotField DocumentOrderFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::OrderNumber, F::Integer},    {"OrderTypeid", F::Integer},
    {Field::TourId, F::Integer},        {"OrderBookBeginDate", F::DateTime}, {"OrderBookEndDate", F::DateTime},
    {Field::HotelId, F::Integer},       {Field::HotelName, F::String, 100},  {Field::RoomCategoryId, F::Integer},
    {Field::RoomCategoryName, F::String, 100}, {Field::HotelSetId, F::Integer}, {"RoomPlacingId", F::Integer},
    {Field::HotelQuotaId, F::Integer},  {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},
    {"DepartureDate", F::DateTime},     {Field::RoomCount, F::Integer},      {"SeatQuantity", F::Integer},
    {"ServiceList", F::Blob},           {"TransferId", F::Integer},          {"DeparturePointId", F::Integer},
    {"DeparturePortId", F::Integer},    {"DepartureHotelId", F::Integer},    {"ArrivalPointId", F::Integer},
    {"ArrivalPortId", F::Integer},      {"ArrivalHotelId", F::Integer},      {Field::SaleCostValue, F::Currency},
    {Field::CurrencyId, F::Integer},    {"IsNecessaryOrder", F::Boolean},    {"OnArrivalPayment", F::Boolean},
    {"IsBackTranspOrder", F::Boolean},  {"SpecConditions", F::Memo},         {"LinkedAbodeOrderId", F::Integer},
    {"LinkedArrivalAbodeOrderId", F::Integer}, {"LinkedDepartureAbodeOrderId", F::Integer},
    {"LinkedArrivalTranspOrderId", F::Integer}, {"LinkedDepartureTranspOrderId", F::Integer},
    {"HasAbodeServices", F::Integer},   {"TouristProfileClsid", F::String, 38},
    {Field::ServiceReservationNumber, F::Integer},
    {"vko_AbodeOrderService", F::DataSet, 0, 0, &DocumentOrderServices}};
constinit const TprotField PriceFields[] = {{Field::OrderNumber, F::Integer, 0, ffKey}, {Field::OrderType, F::Integer},
                                            {Field::SaleCostValue, F::Currency}, {Field::CurrencyId, F::Integer}};

constinit const TprotParam OfferLineParams[] = {
    {Field::TourId, F::Integer}, {Field::OfferListXML, F::Memo}, {Field::TouristAgeArray, F::Blob}};
constinit const TprotParam AvailHotelParams[] = {{Field::TourId, F::Integer}};
constinit const TprotField AvailHotelFields[] = {{Field::HotelId, F::Integer, 0, ffKey}, {Field::DirectionId, F::Integer, 0, ffKey}};
constinit const TprotField OfferLineFields[] = {{Field::OfferId, F::Integer, 0, ffKey}, {Field::Line, F::Blob}};
constinit const TprotParam HotelActionParams[] = {
    {Field::RoomCategoryIdList, F::Blob},  {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
    {Field::CustomerOrgId, F::Integer},    {Field::CurrencyId, F::Integer},   {Field::ExchangeRuleId, F::Integer},
    {Field::TouragencyId, F::Integer},     {Field::SubagencyId, F::Integer},  {Field::CorporativeClientId, F::Integer},
    {Field::PersonId, F::Integer}};
// Requests are read and changed as order books (made only by call 344, deleted once cancelled); an agency
// user reaches its own.
constexpr TprotRight RequestRight = protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit,
                                                    protRightDelete, rfDocument | rfOwned);

constinit const TprotParam RequestViewParams[] = {
    {Field::DocNumbers, F::String},       {Field::DirectionId, F::Integer},       {Field::TourId, F::Integer},
    {Field::HotelId, F::Integer},         {Field::IsWholePeriod, F::Boolean},     {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},        {Field::CreationTimeFrom, F::DateTime}, {Field::CreationTimeTill, F::DateTime},
    {Field::IsNotConfirmed, F::Boolean},  {Field::IsNotSentToSupplier, F::Boolean}, {Field::IsExistsAvoided, F::Boolean},
    {Field::RowCount, F::Integer},        {Field::id, F::Integer}};
constinit const TprotField RequestViewOrderFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OrderBookId, F::Integer},   {Field::HotelId, F::Integer},       {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::RoomCategoryId, F::Integer}, {Field::RoomCount, F::Integer},    {Field::IsSentToSupplier, F::Boolean},
    {Field::IsConfirmed, F::Boolean},  {Field::IsAvoided, F::Boolean}};
constinit const TprotDataSet RequestViewOrders{RequestViewOrderFields};
constinit const TprotField RequestViewFields[] = {
    {Field::id, F::Integer, 0, ffKey}, {Field::DocNumber, F::Integer}, {Field::CreationTime, F::DateTime}, {Field::Status, F::Integer},
    {Field::TourId, F::Integer},       {Field::vko_AbodeOrder, F::DataSet, 0, 0, &RequestViewOrders}};

constinit const TprotParam RequestEditParams[] = {{Field::Id, F::Integer}};
constinit const TprotField OfferPacketFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::ACTOfferPlaceId, F::Integer},
                                                  {Field::AbodePacketId, F::Integer}};
constinit const TprotDataSet OfferPackets{OfferPacketFields};
constinit const TprotField OfferPlaceFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::AbodeOrderRoomId, F::Integer},
                                                 {Field::TouristAge, F::Integer}, {Field::TouristTypeId, F::Integer},
                                                 {Field::vkc_ACTOfferPacket, F::DataSet, 0, 0, &OfferPackets}};
constinit const TprotDataSet OfferPlaces{OfferPlaceFields};
constinit const TprotField RequestRoomFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::AbodeOrderId, F::Integer},
                                                  {Field::RoomPlacingId, F::Integer}, {Field::NoPlaceWithService, F::Boolean},
                                                  {Field::vkc_ACTOfferPlace, F::DataSet, 0, 0, &OfferPlaces}};
constinit const TprotDataSet RequestRooms{RequestRoomFields};
constinit const TprotField RequestOrderFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::TourPointId, F::Integer},      {Field::OrderNumber, F::Integer},
    {Field::OrderBookId, F::Integer},      {Field::HotelId, F::Integer},          {Field::HotelSetId, F::Integer},
    {Field::RoomCategoryId, F::Integer},   {Field::BeginDate, F::DateTime},       {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},      {Field::HotelQuotaId, F::Integer},     {Field::CalendarId, F::Integer},
    {Field::RoomCount, F::Integer},        {Field::PlaceCount, F::Integer},       {Field::NoPlaceCount, F::Integer},
    {Field::MaxNoPlaceCountRoomId, F::Integer}, {Field::SentToSupplier, F::Boolean}, {Field::IsConfirmedOrder, F::Boolean},
    {Field::Confirmed, F::Boolean},        {Field::IsAvoided, F::Boolean},        {Field::IsAvoidedOrder, F::Boolean},
    {Field::OrderWishesId, F::Integer},    {Field::OrderWishes_multilanguage, F::MLText, 250}, {Field::HLA, F::String, 1},
    {Field::vko_AbodeOrderRoom, F::DataSet, 0, 0, &RequestRooms}};
constinit const TprotDataSet RequestOrders{RequestOrderFields};
constinit const TprotField RequestPersonFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::FullName_multilanguage, F::MLText, 200},
                                                    {Field::PersonalCardDocNumber, F::String, 30}};
constinit const TprotDataSet RequestPersons{RequestPersonFields};
constinit const TprotField RequestEditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},         {Field::DocNumber, F::Integer},           {Field::Status, F::Integer},
    {Field::TourId, F::Integer},               {Field::TourPointId, F::Integer},         {Field::TourPointName_multilanguage, F::MLText, 100},
    {Field::BeginDate, F::DateTime},           {Field::EndDate, F::DateTime},            {Field::CreationTime, F::DateTime},
    {Field::ResponsibleId, F::Integer},        {Field::OrgId, F::Integer},               {Field::TouragencyId, F::Integer},
    {Field::TouragencyContractId, F::Integer}, {Field::SubagencyId, F::Integer},         {Field::SubagencyCardId, F::Integer},
    {Field::CorporativeClientId, F::Integer},  {Field::CorporativeClientContractId, F::Integer}, {Field::PersonId, F::Integer},
    {Field::PersonalCardId, F::Integer},       {Field::ContractDocNumber, F::String, 30}, {Field::ContractDocDate, F::DateTime},
    {Field::PersonWorkRuleId, F::Integer},     {Field::CurrencyId, F::Integer},          {Field::ExchangeRuleId, F::Integer},
    {Field::CreatorGuid, F::Guid},             {Field::cpcPositionId, F::Integer},       {Field::cpcName_multilanguage, F::MLText, 100},
    {Field::CreatorPartnerContactId, F::Integer}, {Field::CreatorEmployeeId, F::Integer}, {Field::cgDescription_multilanguage, F::MLText, 200},
    {Field::cgName_multilanguage, F::MLText, 100},
    {Field::vko_AbodeOrder, F::DataSet, 0, 0, &RequestOrders},
    {Field::vkc_Person, F::DataSet, 0, 0, &RequestPersons}};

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
constinit const TprotDataSet DocumentOrderPacket{DocumentOrderFields};

std::span<const TprotCall* const> Calls() { return AllCalls; }

}  // namespace protAvailability
