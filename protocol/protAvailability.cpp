/*
 * Describes the hotel availability protocol as compile-time tables: field lists, the nested data
 * sets made from them, parameter lists, and the providers and call list that publish them. The
 * tables build from the inside out, because an outer field list takes the address of an inner data
 * set, which must already be defined. Everything in the unnamed namespace is private to this unit;
 * the providers, the four answer packets and Calls() after it are what the header declares to
 * others. Nothing here runs a query or changes state, so altering a table alters the agreed shape
 * of a packet and not how it is filled.
 */
#include "protocol/protAvailability.h"

namespace protAvailability {
namespace {

using F = TprotFieldType;

// Lines share field names with the lookup tables that follow: HotelQuotaId is the key of Quotas,
// HotelVisitTimetableId of Timetables and GroupBlockId of BlockGroups. A line with HotelQuotaId 7
// thus corresponds to the quota row keyed 7. The short names repeated here keep the lookup tables'
// declared lengths, 40 for a quota and 20 for a timetable or block group, so a longer name has to
// be allowed for in both places. Field has no OnArrivalPayment, so that constant comes from Offer.
constexpr TprotField LineFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::RoomCategoryId, F::Integer},     {Field::HotelQuotaId, F::Integer},
    {Field::HotelVisitTimetableId, F::Integer}, {Field::HotelRsrvPartnerBlockId, F::Integer}, {Field::TouragencyAbodeBlockId, F::Integer},
    {Field::GroupBlockId, F::Integer},   {Field::GroupBlockShortName, F::String, 20}, {Field::HotelSetId, F::Integer},
    {Field::HotelId, F::Integer},        {Field::HotelName, F::String, 100},      {Field::HotelContractName, F::String, 100},
    {Field::HotelContractDate, F::DateTime}, {Field::SupplierId, F::Integer},     {Field::CalendarId, F::Integer},
    {Field::NowDatetime, F::DateTime},   {Field::StopSale, F::Integer},           {Field::ByRequestAfterStopSale, F::Boolean},
    {Field::RoomCategoryName, F::String, 100}, {Field::QuotaName, F::String, 40}, {Field::TimetableName, F::String, 20},
    {Field::HotelContractId, F::Integer}, {Offer::OnArrivalPayment, F::Boolean}};
// The price range has no currency field beside it; the currency is a parameter of the request,
// CurrencyId in BoardParams. CanByRequest is declared Integer although its name reads like a flag,
// while ByRequestAfterStopSale is a Boolean, so the two can't be read the same way.
constexpr TprotField CellFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::FirstLevelId, F::Integer},      {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},       {Field::CleanupDay, F::Boolean},        {Field::RoomQuantity, F::Integer},
    {Field::CanByRequest, F::Integer},   {Field::QuotaQuantity, F::Integer},     {Field::MinPrice, F::Currency},
    {Field::MaxPrice, F::Currency},      {Field::PriceStatus, F::Integer},       {Field::StopSalePeriod, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean}};
// Keyed by HotelQuotaId and not by a general Id. The multilanguage texts use MLText with their own
// lengths, 100 for the name and 200 for the description, while the short name is a plain String.
constexpr TprotField QuotaFields[] = {{Field::HotelQuotaId, F::Integer, 0, ffKey}, {Field::HotelQuotaShortName, F::String, 40},
                                            {Field::Name_multilanguage, F::MLText, 100}, {Field::ExternalOwned, F::Boolean},
                                            {Field::Description_multilanguage, F::MLText, 200},
                                            {"RemotingInteractID", F::Integer}, {Field::DocNumber, F::String, 30}};
// Name_MultiLanguage is spelt with a capital L here, unlike Name_multilanguage in the quotas and
// block groups. The header keeps both constants because names are spelt as on the wire; replacing
// one with the other would rename the field in the packet.
constexpr TprotField TimetableFields[] = {{Field::HotelVisitTimetableId, F::Integer, 0, ffKey}, {Field::ShortName, F::String, 20},
                                                {Field::Name_MultiLanguage, F::MLText, 100}, {Field::ExternalOwned, F::Boolean},
                                                {Field::Description_multilanguage, F::MLText, 200}};
// The short name is the lower-case shortname here and ShortName in the timetables. These are two
// separate constants with different text, so they are not interchangeable.
constexpr TprotField BlockGroupFields[] = {{Field::GroupBlockId, F::Integer, 0, ffKey}, {Field::TouragencyAbodeBlockGroupId, F::Integer},
                                                 {Field::shortname, F::String, 20}, {Field::Name_multilanguage, F::MLText, 100},
                                                 {Field::Description_multilanguage, F::MLText, 200}};
// Rows have their own Id, and HotelVisitTimetableId is an ordinary field, so one timetable can
// have several rows, for instance two with different BeginDate and EndDate. MaxDuration is a
// single number, whereas VisitDurations is a Blob and needs decoding before use.
constexpr TprotField DurationFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelVisitTimetableId, F::Integer},
                                               {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
                                               {Field::MaxDuration, F::Integer},  {Field::ExtDuration, F::Boolean},
                                               {Field::VisitDurations, F::Blob}, {Field::CreationTime, F::DateTime}};
// HotelSetId and CalendarId also appear in the lines. CheckInTime and CheckOutTime are declared
// DateTime like the period's dates, as no separate time type is used in these tables.
constexpr TprotField OptionFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelSetId, F::Integer}, {Field::DateGridId, F::Integer},
                                             {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},  {Field::CalendarId, F::Integer},
                                             {Field::CheckInTime, F::DateTime}, {Field::CheckOutTime, F::DateTime}};
constexpr TprotField RoomNumberFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer}, {Field::RoomCategoryId, F::Integer},
                                                 {Field::RoomNumber, F::String, 20}};
// FirstLevelId stands beside the row's own Id as it does in the cells. As it is not the key,
// several periods may carry the same value.
constexpr TprotField StopSaleFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::FirstLevelId, F::Integer},
                                               {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime}};
// A row per room category of the board: its hotel, how many lines it has, how much of it is free
// ("QuantityValue": 0 none, 1 on request only, 2 few, 3 many) and its nightly prices.
constexpr TprotField MasterFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::HotelId, F::Integer},       {Field::HotelName, F::String, 100},
    {Field::LineCount, F::Integer},     {Field::RoomCategoryId, F::Integer}, {"QuantityValue", F::Integer},
    {Field::MinPrice, F::Currency},     {Field::MaxPrice, F::Currency},      {Field::PriceStatus, F::Integer},
    {Offer::OnArrivalPayment, F::Boolean}, {"SaleTariffId", F::Integer},    {"InitialTariffId", F::Integer},
    {"TariffId", F::Integer},           {"PriceIdentity", F::Integer}};
// A board's actions are the rows of vkc_Action_Load for its room categories and period.
constexpr TprotField HotelActionFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::RoomCategoryId, F::Integer},   {Field::ActionTypeId, F::Integer},
    {Field::HotelContractId, F::Integer}, {Field::HotelQuotaId, F::Integer},    {Field::BeginTripDate, F::DateTime},
    {Field::BeginTripDateTill, F::DateTime}, {Field::EndTripDateFrom, F::DateTime}, {Field::EndTripDate, F::DateTime},
    {Field::Overlapping, F::Boolean},    {Field::VisitDuration, F::Integer},    {Field::Name_multilanguage, F::MLText, 100},
    {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},         {Field::Price, F::Currency},
    {Field::OldPrice, F::Currency},      {Field::CurrencyId, F::Integer},       {Field::PercentValue, F::Float}};

// These objects give the field arrays above an address that RootFields can point to. They have
// static storage, which is what lets &Lines and its neighbours be used in a constexpr initialiser;
// a local object would not do.
constexpr TprotDataSet Lines{LineFields};
constexpr TprotDataSet Cells{CellFields};
constexpr TprotDataSet Quotas{QuotaFields};
constexpr TprotDataSet Timetables{TimetableFields};
constexpr TprotDataSet BlockGroups{BlockGroupFields};
constexpr TprotDataSet Durations{DurationFields};
constexpr TprotDataSet Options{OptionFields};
constexpr TprotDataSet RoomNumbers{RoomNumberFields};
constexpr TprotDataSet StopSales{StopSaleFields};
constexpr TprotDataSet Master{MasterFields};
// Made from the same field array that the vkc_Action_Load provider returns. A field added to
// HotelActionFields therefore appears both in the board's nested table and in that provider's
// rows.
constexpr TprotDataSet Actions{HotelActionFields};

// The nested tables hang on a single-level root: none of them contains a further data set. The
// wire name is the Board constant and not the C++ name, so Options travels as RBhotelsetoptions
// and Timetables as RBvisittimetables. A new table needs its field array, its data set above this
// point and an entry here; without the entry it is defined but not part of the board.
constexpr TprotField RootFields[] = {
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

// The period is named BoardBeginDate and BoardEndDate here, but BoardBegin and BoardEnd in the
// arguments of calls 335 and 339, so names can't be carried over from one to the other. Parameters
// ending in IdList and TouristAgeArray are Blobs holding several values, while HotelId and
// RoomCategoryId take one value each.
constexpr TprotParam BoardParams[] = {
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
constexpr TprotField OfferTouristServiceFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Offer::IsAdditionalService, F::Boolean}, {Offer::ServiceId, F::Integer},
    {Offer::BeginDate, F::DateTime},   {Offer::MaxGroup, F::Integer},            {Offer::SaleCost, F::Currency},
    {Offer::TouristProfileClsid, F::String, 38}};
constexpr TprotDataSet OfferTouristServices{OfferTouristServiceFields};
// The accommodation packets a place's tourist takes with the stay (in the room's price): the
// packet, its first and last day, its first day as a day number and its days ("Пакеты" of the offers).
constexpr TprotField OfferPlacePacketFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Field::AbodePacketId, F::Integer}, {Offer::BeginDate, F::DateTime},
    {Offer::EndDate, F::DateTime},     {"BeginDateInt", F::Integer},       {"OrderAmount", F::Integer}};
constexpr TprotDataSet OfferPlacePackets{OfferPlacePacketFields};
// A place nests two independent tables, its services and its accommodation packets. The names
// vkc_ACTOfferPlace and vkc_ACTOfferPacket occur again in the availability request's edit packet
// with other fields: TouristAge, for example, exists there and not here. Code that reads a place
// must know which packet it came from.
constexpr TprotField ACTOfferPlaceFields[] = {
    {Offer::Id, F::Integer, 0, ffKey}, {Offer::TouristTypeId, F::Integer}, {Offer::IsAdditional, F::Boolean},
    {Offer::Quantity, F::Integer},     {Offer::AverageCost, F::Currency},
    {Offer::vkc_ACTOfferTouristService, F::DataSet, 0, 0, &OfferTouristServices},
    {Field::vkc_ACTOfferPacket, F::DataSet, 0, 0, &OfferPlacePackets}};
constexpr TprotDataSet OfferPlaceSet{ACTOfferPlaceFields};

// The nesting goes offer, then place, then the place's services and packets. TouristProfileClsId
// of the offer and TouristProfileClsid of a service differ in one letter's case and are separate
// constants. Offer::PartialCount is absent from this list because it is a parameter of the packet
// and not a field of a row.
constexpr TprotField OfferFields[] = {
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
// The key is OrderNumber, although OrderBookId and DocNumber come first. One booking can return
// several orders of the same book, such as numbers 1 and 2 under one OrderBookId, and only the
// order number tells those rows apart.
constexpr TprotField BookedFields[] = {
    {Field::OrderBookId, F::Integer}, {Field::DocNumber, F::Integer},      {Field::OrderNumber, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},     {Field::HotelName, F::String, 100},  {Field::RoomCategoryId, F::Integer},
    {Field::RoomCategoryName, F::String, 100}, {Field::HotelQuotaId, F::Integer},
    {Field::BeginDate, F::DateTime},  {Field::EndDate, F::DateTime},       {Field::RoomCount, F::Integer},
    {Field::ReservationKey, F::Integer}, {Field::SaleCostValue, F::Currency}, {Field::CurrencyId, F::Integer}};
// OrderNumber and TouristIDREF are plain fields and Id is the key, so one order may have several
// service rows, and one tourist may appear in more than one of them.
constexpr TprotField DocumentOrderServiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OrderNumber, F::Integer}, {"TouristIDREF", F::String, 20},
    {"ServiceId", F::Integer},         {Field::BeginDate, F::DateTime},  {Field::EndDate, F::DateTime},
    {"IsNecessary", F::Boolean}};
constexpr TprotDataSet DocumentOrderServices{DocumentOrderServiceFields};
// One row layout serves hotel stays, transfers and services, so it holds the fields of all three,
// and a reader should look at the kind of order before using the hotel or the departure and
// arrival fields. Unlike the booked orders, these rows are keyed by Id, with OrderNumber as an
// ordinary field. The Linked fields point from one order to another, to a stay or to a transport
// on either side of it.
constexpr TprotField DocumentOrderFields[] = {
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
// Keyed by OrderNumber like the booked orders, so a price finds its order by that number: the
// price row 2 belongs to the booked order 2. Each row has its own CurrencyId, so amounts must not
// be added up without comparing it.
constexpr TprotField PriceFields[] = {{Field::OrderNumber, F::Integer, 0, ffKey}, {Field::OrderType, F::Integer},
                                            {Field::SaleCostValue, F::Currency}, {Field::CurrencyId, F::Integer}};

constexpr TprotParam OfferLineParams[] = {
    {Field::TourId, F::Integer}, {Field::OfferListXML, F::Memo}, {Field::TouristAgeArray, F::Blob}};
constexpr TprotParam AvailHotelParams[] = {{Field::TourId, F::Integer}};
// Both fields carry the key flag, so a row is identified by the pair. Hotel 5 with directions 1
// and 2 gives two valid rows, (5, 1) and (5, 2); a lookup by HotelId alone may meet more than one.
constexpr TprotField AvailHotelFields[] = {{Field::HotelId, F::Integer, 0, ffKey}, {Field::DirectionId, F::Integer, 0, ffKey}};
constexpr TprotField OfferLineFields[] = {{Field::OfferId, F::Integer, 0, ffKey}, {Field::Line, F::Blob}};
// RoomCategoryIdList packs 32-bit integers into a Blob, so three room categories take 12 bytes.
constexpr TprotParam HotelActionParams[] = {
    {Field::RoomCategoryIdList, F::Blob},  {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
    {Field::CustomerOrgId, F::Integer},    {Field::CurrencyId, F::Integer},   {Field::ExchangeRuleId, F::Integer},
    {Field::TouragencyId, F::Integer},     {Field::SubagencyId, F::Integer},  {Field::CorporativeClientId, F::Integer},
    {Field::PersonId, F::Integer}};
// Requests are read and changed as order books (made only by call 344, deleted once cancelled); an agency
// user reaches its own.
constexpr TprotRight RequestRight = protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit,
                                                    protRightDelete, rfDocument | rfOwned);

// DocNumbers is a String and can name several requests, while the DocNumber field of the rows is
// an Integer. The creation time has its own From and Till bounds, separate from BeginDate and
// EndDate.
constexpr TprotParam RequestViewParams[] = {
    {Field::DocNumbers, F::String},       {Field::DirectionId, F::Integer},       {Field::TourId, F::Integer},
    {Field::HotelId, F::Integer},         {Field::IsWholePeriod, F::Boolean},     {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},        {Field::CreationTimeFrom, F::DateTime}, {Field::CreationTimeTill, F::DateTime},
    {Field::IsNotConfirmed, F::Boolean},  {Field::IsNotSentToSupplier, F::Boolean}, {Field::IsExistsAvoided, F::Boolean},
    {Field::RowCount, F::Integer},        {Field::id, F::Integer}};
// A shorter form of the orders in the edit packet, without rooms or places. The marks are named
// differently there: IsSentToSupplier here is SentToSupplier in RequestOrderFields, so the two
// order tables can't be read by one set of names.
constexpr TprotField RequestViewOrderFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::OrderBookId, F::Integer},   {Field::HotelId, F::Integer},       {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::RoomCategoryId, F::Integer}, {Field::RoomCount, F::Integer},    {Field::IsSentToSupplier, F::Boolean},
    {Field::IsConfirmed, F::Boolean},  {Field::IsAvoided, F::Boolean}};
constexpr TprotDataSet RequestViewOrders{RequestViewOrderFields};
// The list's key is the lower-case id, but the edit packet and its parameter use Id. Opening a
// request from the list means passing the value of id as the parameter Id.
constexpr TprotField RequestViewFields[] = {
    {Field::id, F::Integer, 0, ffKey}, {Field::DocNumber, F::Integer}, {Field::CreationTime, F::DateTime}, {Field::Status, F::Integer},
    {Field::TourId, F::Integer},       {Field::vko_AbodeOrder, F::DataSet, 0, 0, &RequestViewOrders}};

constexpr TprotParam RequestEditParams[] = {{Field::Id, F::Integer}};
// The innermost table of the edit packet. The chain upwards is kept in ordinary fields: a packet
// has ACTOfferPlaceId, a place AbodeOrderRoomId, a room AbodeOrderId and an order OrderBookId,
// next to their own Id keys.
constexpr TprotField OfferPacketFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::ACTOfferPlaceId, F::Integer},
                                                  {Field::AbodePacketId, F::Integer}};
constexpr TprotDataSet OfferPackets{OfferPacketFields};
constexpr TprotField OfferPlaceFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::AbodeOrderRoomId, F::Integer},
                                                 {Field::TouristAge, F::Integer}, {Field::TouristTypeId, F::Integer},
                                                 {Field::vkc_ACTOfferPacket, F::DataSet, 0, 0, &OfferPackets}};
constexpr TprotDataSet OfferPlaces{OfferPlaceFields};
constexpr TprotField RequestRoomFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::AbodeOrderId, F::Integer},
                                                  {Field::RoomPlacingId, F::Integer}, {Field::NoPlaceWithService, F::Boolean},
                                                  {Field::vkc_ACTOfferPlace, F::DataSet, 0, 0, &OfferPlaces}};
constexpr TprotDataSet RequestRooms{RequestRoomFields};
// OrderNumber is not the key here, yet it is what the save's extra values and call 346 use to name
// orders. Code that collects orders to annul or confirm must therefore take OrderNumber and not
// Id.
constexpr TprotField RequestOrderFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::TourPointId, F::Integer},      {Field::OrderNumber, F::Integer},
    {Field::OrderBookId, F::Integer},      {Field::HotelId, F::Integer},          {Field::HotelSetId, F::Integer},
    {Field::RoomCategoryId, F::Integer},   {Field::BeginDate, F::DateTime},       {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},      {Field::HotelQuotaId, F::Integer},     {Field::CalendarId, F::Integer},
    {Field::RoomCount, F::Integer},        {Field::PlaceCount, F::Integer},       {Field::NoPlaceCount, F::Integer},
    {Field::MaxNoPlaceCountRoomId, F::Integer}, {Field::SentToSupplier, F::Boolean}, {Field::IsConfirmedOrder, F::Boolean},
    {Field::Confirmed, F::Boolean},        {Field::IsAvoided, F::Boolean},        {Field::IsAvoidedOrder, F::Boolean},
    {Field::OrderWishesId, F::Integer},    {Field::OrderWishes_multilanguage, F::MLText, 250}, {Field::HLA, F::String, 1},
    {Field::vko_AbodeOrderRoom, F::DataSet, 0, 0, &RequestRooms}};
constexpr TprotDataSet RequestOrders{RequestOrderFields};
constexpr TprotField RequestPersonFields[] = {{Field::Id, F::Integer, 0, ffKey}, {Field::FullName_multilanguage, F::MLText, 200},
                                                    {Field::PersonalCardDocNumber, F::String, 30}};
constexpr TprotDataSet RequestPersons{RequestPersonFields};
// The request is the root, with the orders, their rooms, places and packets nested below it, four
// levels deep, and vkc_Person as a second table beside the orders. The persons' table holds no
// reference to an order, because it belongs to the request as a whole.
constexpr TprotField RequestEditFields[] = {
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

// Lists the twelve calls that the header defines. The list is kept by hand: a call added to the
// header can be used directly, but Calls() does not return it until its address is entered here.
constinit const TprotCall* const AllCalls[] = {&OfferSearchStart, &OfferSearchPoll,  &OfferSearchRelease, &SearchStatistics,
                                               &AbodeReserve,     &AbodeCancelReservation, &DocumentReserve,
                                               &DocumentTourists, &DocumentReceived, &AvailabilityRequest, &RequestReserve,
                                               &TranspOfferSearchKey};

}  // namespace

// constinit makes the compiler reject an initialiser that is not constant, so the descriptor is
// complete before any start-up code of another unit can read it. Providers are addressed to
// BoardModule, whereas the calls go to Module.
constinit const TprotProvider vko_ReservationBoard_Load{"vko_ReservationBoard_Load", BoardModule, "", BoardParams,
                                                        {RootFields}, pfReadOnly, Search};

constinit const TprotProvider vko_Reservation_GetOfferReservationLine{
    "vko_Reservation_GetOfferReservationLine", BoardModule, "", OfferLineParams, {OfferLineFields}, pfReadOnly, Search};

constinit const TprotProvider vko_HotelReservation_GetAvailibleHotelLoad{
    "vko_HotelReservation_GetAvailibleHotelLoad", BoardModule, "", AvailHotelParams, {AvailHotelFields}, pfReadOnly, Search};

// Callers can ask for actions here by a list of room categories, without loading a board. The rows
// have the same layout as the board's RBactions table.
constinit const TprotProvider vkc_Action_Load{"vkc_Action_Load", BoardModule, "", HotelActionParams, {HotelActionFields},
                                              pfReadOnly, Search};

// The flags are 0 and not pfReadOnly because this provider accepts changes, namely the deletion of
// cancelled requests. RequestRight replaces Search for the same reason, since Search grants
// reading only.
constinit const TprotProvider vko_AvailabilityRequest_View{
    "vko_AvailabilityRequest_View", BoardModule, "vko_orderbook", RequestViewParams, {RequestViewFields}, 0, RequestRight};
// Shares the rights and the writable flags of the list, but loads one request by Id and takes
// changes to its orders. Changed order marks are passed as the extra values of RequestValue, apart
// from the packet's fields.
constinit const TprotProvider vko_AvailabilityRequest_Edit{
    "vko_AvailabilityRequest_Edit", BoardModule, "vko_orderbook", RequestEditParams, {RequestEditFields}, 0, RequestRight};

// A constexpr object at namespace scope is normally private to its unit. The extern declaration in
// the header, seen first, gives these four external linkage; moving them into the unnamed
// namespace or dropping that declaration would leave other units unable to link to them.
constexpr TprotDataSet OfferPacket{OfferFields};
constexpr TprotDataSet BookedOrderPacket{BookedFields};
constexpr TprotDataSet PricePacket{PriceFields};
constexpr TprotDataSet DocumentOrderPacket{DocumentOrderFields};

// The span refers to a static constant array, so it stays valid for the whole run and the caller
// has nothing to free. The order is that of AllCalls and not that of the call numbers: 335 comes
// first and 303 last.
std::span<const TprotCall* const> Calls() { return AllCalls; }

}  // namespace protAvailability
