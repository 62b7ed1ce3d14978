/*
 * Describes, as constant tables, the rows that the order book module exchanges: the whole book as
 * one nested dataset, some smaller lists loaded beside it, and the providers that join a name,
 * table, parameters, columns and rights. The tables are built from the inside out: a column array
 * becomes a dataset, and the address of that dataset goes into a column of its master's array, up
 * to vko_OrderBook_EditFieldsSet. The providers near the end refer to these sets, and Providers()
 * hands out the list of them. Rows are tied together by integer key columns, which the new-key
 * rules of protNewKeys.h follow by name after a save.
 */
#include "protocol/protOrderBookData.h"

#include "protocol/protDocuments.h"
#include "protocol/protSecurity.h"

namespace protOrderBook {
namespace {

using F = TprotFieldType;

// The positions of an entry are name, type, size, flags and nested dataset. A plain column stops
// after the type or size, but an earlier position must be written as 0 to reach a later one: the
// key needs size 0 before ffKey, a dataset column needs 0, 0 before the address. Rows of this list
// belong to the book by OrderBookId. Name_multilanguage is an ordinary String of 100 here, whereas
// the tariff and lookup lists declare the same column as MLText.
constinit const TprotField vko_OrderBook_EditFields_vko_NonstandardService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::ServiceMethod, F::Integer},
    {Field::IsIndividual, F::Boolean},
    {Field::Name_multilanguage, F::String, 100},
};
// With constinit the compiler refuses a table that would need code at start-up, so static objects
// of other files can read these sets whatever order the files are initialised in. The nested
// pointers fit this because the address of an object with static storage is a constant. The array
// is passed whole, so a new column is entered in the array alone and there is no count to keep in
// step here.
constinit const TprotDataSet vko_OrderBook_EditFields_vko_NonstandardServiceSet{vko_OrderBook_EditFields_vko_NonstandardService};
// An event's texts are rows of their own, told apart by ParamNo. An event with Id 7 and two texts
// is one history row and two rows here, both with OrderBookHistoryId 7. The link has the name that
// OrderBookAncestorColumn forms from the master's table: "vko_orderbookhistory" loses its prefix
// and gives "orderbookhistoryid". That result is in lower case, so comparing it with a column name
// must ignore case.
constinit const TprotField vko_OrderBook_EditFields_vko_OrderBookHistory_vko_OrderBookHistoryParam[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookHistoryId, F::Integer},
    {Field::ParamNo, F::Integer},
    {Field::Value, F::String, 200},
};
// This set must stand above the history array, whose last column takes its address; a name cannot
// be used before it is declared. The same holds for the other nested sets, which is why the tree
// reads from its leaves to its root.
constinit const TprotDataSet vko_OrderBook_EditFields_vko_OrderBookHistory_vko_OrderBookHistoryParamSet{vko_OrderBook_EditFields_vko_OrderBookHistory_vko_OrderBookHistoryParam};
// EventDateTime is a DateTime here, while the flat list of the same table
// (vko_OrderBookHistory_LoadDetailExFields) declares it as a String of 255. Code that takes events
// from both must read the value by its declared type. The texts come nested here; the flat list
// gets them through a provider of its own.
constinit const TprotField vko_OrderBook_EditFields_vko_OrderBookHistory[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::Event, F::Integer},
    {Field::EventDateTime, F::DateTime},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::IsRead, F::Boolean},
    {Field::vko_OrderBookHistoryParam, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_OrderBookHistory_vko_OrderBookHistoryParamSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_OrderBookHistorySet{vko_OrderBook_EditFields_vko_OrderBookHistory};
// The key of this table is what TouristId holds in the abode places, the transport seats, the
// transfer tourists, the service order's lines and tourists, and the custom order's tourists.
// Those rows are not below the tourist, so a new key has to be carried to them by column name. If
// temporary key 3 becomes 540, a TouristId of 3 in them must become 540 too, or the next change
// names a tourist the server does not know.
constinit const TprotField vko_OrderBook_EditFields_vko_Tourist[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::FullName_multilanguage, F::String, 100},
    {Field::BirthDate, F::DateTime},
    {Field::PassportData, F::String, 40},
    {Field::IsCustomer, F::Boolean},
    {Field::TouristTypeId, F::Integer},
    {Field::Phone, F::String, 100},
    {Field::EMail, F::String, 100},
    {Field::ProfileData, F::Memo},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TouristSet{vko_OrderBook_EditFields_vko_Tourist};
// The deepest level of the tree: book, abode order, room, place, packet. The row holds only the
// key of its place, so its room and order are found through the master rows. Confirmation and
// annulment are kept here for each packet, as a flag and a moment in separate columns; a change of
// the one does not set the other. There is a BeginDate but no end date column.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderPacket[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderPlaceId, F::Integer},
    {Field::AbodePacketId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderPacketSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderPacket};
// Besides the key of its master, the place, the row repeats the keys of the room and of the order,
// two and three levels up. Saving a new order with all its parts changes all three, and each must
// be looked up in its own table: a temporary 1 in AbodeOrderRoomId and a temporary 1 in
// AbodeOrderId are different rows. AbodeOrderPacketId points sideways, to the packets listed
// beside this set, so a walk up the masters does not meet it.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderTouristService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderPlaceId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::NonStandardServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::AbodeOrderId, F::Integer},
    {Field::AbodeOrderRoomId, F::Integer},
    {Field::AbodeOrderPacketId, F::Integer},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderTouristServiceSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderTouristService};
// AbodeOrderRoomId and AbodeOrderId name masters, TouristId a row in another branch of the book,
// so the two kinds of link are renewed by different rules after a save. TouristTypeId is a column
// of its own here and in vko_Tourist; changing it on the tourist leaves the value in this row as
// it was. The place has no cost and no confirmation columns: these are in the two lists below it
// and on the room above.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderRoomId, F::Integer},
    {Field::AbodeOrderId, F::Integer},
    {Field::TouristId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsAdditional, F::Boolean},
    {Field::IsMain, F::Boolean},
    {Field::vko_AbodeOrderPacket, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderPacketSet},
    {Field::vko_AbodeOrderTouristService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace_vko_AbodeOrderTouristServiceSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlaceSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlace};
// Each amount stands beside its own currency column, so the initial, nominal and final cost, the
// commission and both penalties may be in six different currencies. Sums can be added or compared
// only after their currencies have been. CommissionPercent is a Float and needs no currency. The
// money columns are the same, in the same order, as in vko_AbodeOrderTouristService, so code for
// the one can serve the other as long as they are changed together.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderRoomService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderRoomId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::NonStandardServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::AbodeOrderId, F::Integer},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderRoomServiceSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderRoomService};
// The room is the level at which an abode order has its price. The order row above has no cost
// columns, so a total for the order is gathered from the rooms, from the services of each room and
// from the tourist services of each place. A walk over the rooms alone misses the two kinds of
// service. The placing is given both by key and by RoomPlacingName_multilanguage, a text held in
// the row itself.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderId, F::Integer},
    {Field::IsAvoided, F::Boolean},
    {Field::IsConfirmed, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::PricePerRoom, F::Boolean},
    {Field::RoomPlacingId, F::Integer},
    {Field::RoomPlacingNameId, F::Integer},
    {Field::RoomPlacingName_multilanguage, F::String, 100},
    {Field::DesiredRoomNumber, F::String, 20},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
    {Field::vko_AbodeOrderPlace, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderPlaceSet},
    {Field::vko_AbodeOrderRoomService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom_vko_AbodeOrderRoomServiceSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoomSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoom};
// These rows count rooms and do not point to them: there is no room key, so which
// vko_AbodeOrderRoom row a reservation covers cannot be read from here. The two quantities are
// separate numbers, and neither is derived from the other by this table.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderReservation[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderId, F::Integer},
    {Field::RoomQuantity, F::Integer},
    {Field::RoomQuantityByRequest, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderReservationSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderReservation};
// Only the name of the file is in the book; there is no column for its content. Each of the five
// order tables has a list of this shape, different only in the master's column: AbodeOrderId,
// TranspOrderId, TransferOrderId, ServiceOrderId or CustomOrderId. If the name is to be longer
// than 100, all five need the new size, or a name that fits one kind of order will not fit
// another.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderAttachmentFile[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AbodeOrderId, F::Integer},
    {Field::FileName, F::String, 100},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderAttachmentFileSet{vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderAttachmentFile};
// The first 27 columns, from Id to TouristProfileClsid, stand in the same order in the transport,
// transfer, service and custom orders. The five copies are not tied together by anything, so a
// shared column has to be added or resized in each array by hand. The abode order's own columns
// begin with HotelId. The row has no confirmed or annulled flag: an answer for the whole order has
// to be worked out from its rooms, packets and services, or read from vko_AllOrder.
constinit const TprotField vko_OrderBook_EditFields_vko_AbodeOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OnceOnlySupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::SentToSupplier, F::Boolean},
    {Field::SentToSupplierChanged, F::Boolean},
    {Field::OrderDateTime, F::DateTime},
    {Field::TourPointId, F::Integer},
    {Field::CustomerPenaltyScheduleExists, F::Boolean},
    {Field::SupplierPenaltyScheduleExists, F::Boolean},
    {Field::CustomerPenaltyScheduleId, F::Integer},
    {Field::SupplierPenaltyScheduleId, F::Integer},
    {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::SpecDiscountTariffId, F::Integer},
    {Field::SpecCommissionTariffId, F::Integer},
    {Field::SupplierInvoiceNumber, F::String, 30},
    {Field::SupplierOrderNumber, F::String, 30},
    {Field::RemotingInteractId, F::Integer},
    {Field::TouristProfileClsid, F::String, 38},
    {Field::HotelId, F::Integer},
    {Field::HotelSetId, F::Integer},
    {Field::RoomCategoryId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::HotelQuotaId, F::Integer},
    {Field::CalcByFirstDayPrice, F::Boolean},
    {Field::vko_AbodeOrderRoom, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderRoomSet},
    {Field::vko_AbodeOrderReservation, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderReservationSet},
    {Field::vko_AbodeOrderAttachmentFile, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrder_vko_AbodeOrderAttachmentFileSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AbodeOrderSet{vko_OrderBook_EditFields_vko_AbodeOrder};
// A summary over the order kinds, with two keys: Id is that of the summary row, OrderId that of
// the order, in the table that OrderBookSummaryOrderTable gives for ServiceTypeId. OrderId alone
// is ambiguous. If the server answers that key 5 of "vko_abodeorder" is now 812, OrderId 5 becomes
// 812 only in rows whose service type leads to that table; a row with OrderId 5 for a transfer
// waits for the entry of "vko_transferorder".
constinit const TprotField vko_OrderBook_EditFields_vko_AllOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::Order, F::String, 250},
    {Field::OrderHint, F::String, 250},
    {Field::OrderId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::TourPointId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::OrderDateTime, F::DateTime},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsTotalConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::IsNeedConfirmed, F::Boolean},
    {Field::IsNeedTotalConfirmed, F::Boolean},
    {Field::IsNeedAvoidance, F::Boolean},
    {Field::SentToSupplier, F::Boolean},
    {Field::IsNecessaryOrder, F::Boolean},
    {Field::IsNewOrder, F::Boolean},
    {Field::IsInsertedStateOrder, F::Boolean},
    {Field::Images, F::Integer},
    {Field::IsNonContractOrder, F::Boolean},
    {Field::IsNonStandardServiceExists, F::Boolean},
    {Field::IsNonStandardPriceExists, F::Boolean},
    {Field::IsNonStandardOrder, F::Boolean},
    {Field::CustomerInvoiceStatus, F::Integer},
    {Field::IsZeroInvoice, F::Boolean},
    {Field::SupplierInvoiceStatus, F::Integer},
    {Field::OrderDateTimeWithInvoice, F::DateTime},
    {Field::AllowPrintVoucher, F::Boolean},
};
// The state flags of a summary row are plain stored columns with no rule attached to them in its
// descriptor. Changing IsConfirmed on a room or a seat therefore does not by itself change the
// summary; whoever edits the parts of an order in the client's copy has to bring its summary row
// up to date as well.
constinit const TprotDataSet vko_OrderBook_EditFields_vko_AllOrderSet{vko_OrderBook_EditFields_vko_AllOrder};
// This service row differs from those of the abode and service orders: it has a ServiceTypeId in
// place of NonStandardServiceId and has no begin or end date. It also holds only the key of its
// seat, where the abode services repeat the order's key, so the order is reached through the
// TranspOrderId of the seat. Code shared by the service lists must allow for the absent columns.
constinit const TprotField vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat_vko_TranspOrderService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TranspOrderSeatId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::OrderAmount, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat_vko_TranspOrderServiceSet{vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat_vko_TranspOrderService};
// IsReserved is an Integer among Boolean columns, so it can hold more than two values, and reading
// it as a Boolean would merge the non-zero ones. The reservation and ticket numbers are texts of
// 20, which keeps letters and leading zeros. The price, commission and penalties are per seat,
// with further amounts in the services below it; the order row has none.
constinit const TprotField vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TranspOrderId, F::Integer},
    {Field::TouristId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsAvoided, F::Boolean},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsReserved, F::Integer},
    {Field::ReservationNumber, F::String, 20},
    {Field::TicketNumber, F::String, 20},
    {Field::IsRoundTripTicket, F::Boolean},
    {Field::Refundable, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
    {Field::vko_TranspOrderService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat_vko_TranspOrderServiceSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeatSet{vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeat};
// Unlike the abode order's reservation, this one has no quantities. A row tells only that it
// exists and which order it belongs to.
constinit const TprotField vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderReservation[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TranspOrderId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderReservationSet{vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderReservation};
constinit const TprotField vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderAttachmentFile[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TranspOrderId, F::Integer},
    {Field::FileName, F::String, 100},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderAttachmentFileSet{vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderAttachmentFile};
// BackTranspOrderId refers to another order of this same table and not to a master. When both
// orders are new in one save, both keys are temporary, and the link can be put right only once the
// other order has its key, whichever of the two is stored first. DepartureDate and
// DepartureDateTime are two independent DateTime columns, so a moved departure has to be written
// to both to keep them in agreement.
constinit const TprotField vko_OrderBook_EditFields_vko_TranspOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OnceOnlySupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::SentToSupplier, F::Boolean},
    {Field::SentToSupplierChanged, F::Boolean},
    {Field::OrderDateTime, F::DateTime},
    {Field::TourPointId, F::Integer},
    {Field::CustomerPenaltyScheduleExists, F::Boolean},
    {Field::SupplierPenaltyScheduleExists, F::Boolean},
    {Field::CustomerPenaltyScheduleId, F::Integer},
    {Field::SupplierPenaltyScheduleId, F::Integer},
    {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::SpecDiscountTariffId, F::Integer},
    {Field::SpecCommissionTariffId, F::Integer},
    {Field::SupplierInvoiceNumber, F::String, 30},
    {Field::SupplierOrderNumber, F::String, 30},
    {Field::RemotingInteractId, F::Integer},
    {Field::TouristProfileClsid, F::String, 38},
    {Field::BackTranspOrderId, F::Integer},
    {Field::IsBackTranspOrder, F::Boolean},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::DeparturePortId, F::Integer},
    {Field::ArrivalPortId, F::Integer},
    {Field::DepartureDate, F::DateTime},
    {Field::DepartureDateTime, F::DateTime},
    {Field::ArrivalDateTime, F::DateTime},
    {Field::CarrierId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::TransportClassId, F::Integer},
    {Field::TranspQuotaId, F::Integer},
    {Field::TripTimetableId, F::Integer},
    {Field::Timelimit, F::DateTime},
    {Field::TQCalcRoundTripByDeparturePrice, F::Boolean},
    {Field::vko_TranspOrderSeat, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderSeatSet},
    {Field::vko_TranspOrderReservation, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderReservationSet},
    {Field::vko_TranspOrderAttachmentFile, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TranspOrder_vko_TranspOrderAttachmentFileSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TranspOrderSet{vko_OrderBook_EditFields_vko_TranspOrder};
// Confirmation, annulment and penalties are kept for each tourist, but the price is not: the cost
// and commission columns are on the transfer order. One transfer with three tourists thus has one
// cost and up to three pairs of penalties. Dividing or annulling by tourist has to join the two
// levels.
constinit const TprotField vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderTourist[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferOrderId, F::Integer},
    {Field::TouristId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderTouristSet{vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderTourist};
constinit const TprotField vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderAttachmentFile[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferOrderId, F::Integer},
    {Field::FileName, F::String, 100},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderAttachmentFileSet{vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderAttachmentFile};
// Each end of the transfer has a point, a port, a hotel and a zone column, and may also be tied to
// a transport or an abode order by the four Linked columns. Those orders lie in other branches of
// the book. Their column names are not the ones OrderBookAncestorColumn forms ("transporderid",
// "abodeorderid"), so a new link of this sort has to be known by its full name to the rules for
// references, or it keeps a temporary key after the save.
constinit const TprotField vko_OrderBook_EditFields_vko_TransferOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OnceOnlySupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::SentToSupplier, F::Boolean},
    {Field::SentToSupplierChanged, F::Boolean},
    {Field::OrderDateTime, F::DateTime},
    {Field::TourPointId, F::Integer},
    {Field::CustomerPenaltyScheduleExists, F::Boolean},
    {Field::SupplierPenaltyScheduleExists, F::Boolean},
    {Field::CustomerPenaltyScheduleId, F::Integer},
    {Field::SupplierPenaltyScheduleId, F::Integer},
    {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::SpecDiscountTariffId, F::Integer},
    {Field::SpecCommissionTariffId, F::Integer},
    {Field::SupplierInvoiceNumber, F::String, 30},
    {Field::SupplierOrderNumber, F::String, 30},
    {Field::RemotingInteractId, F::Integer},
    {Field::TouristProfileClsid, F::String, 38},
    {Field::TransferId, F::Integer},
    {Field::DepartureDateTime, F::DateTime},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::DeparturePortId, F::Integer},
    {Field::ArrivalPortId, F::Integer},
    {Field::DepartureHotelId, F::Integer},
    {Field::ArrivalHotelId, F::Integer},
    {Field::DepartureTransferZoneId, F::Integer},
    {Field::ArrivalTransferZoneId, F::Integer},
    {Field::LinkedDepartureTranspOrderId, F::Integer},
    {Field::LinkedArrivalTranspOrderId, F::Integer},
    {Field::LinkedDepartureAbodeOrderId, F::Integer},
    {Field::LinkedArrivalAbodeOrderId, F::Integer},
    {Field::OverrideAvoidDate, F::DateTime},
    {Field::AutoAvoidDate, F::DateTime},
    {Field::CancelAvoid, F::Boolean},
    {Field::SeatQuantity, F::Integer},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::vko_TransferOrderTourist, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderTouristSet},
    {Field::vko_TransferOrderAttachmentFile, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TransferOrder_vko_TransferOrderAttachmentFileSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_TransferOrderSet{vko_OrderBook_EditFields_vko_TransferOrder};
// The lines lie directly below the order, beside its tourists and not below them. TouristId is the
// only thing that says whom a line is for, so the lines of one tourist are found by comparing that
// column in the two lists. The cost and commission of a service order are here, as its own row has
// no money columns.
constinit const TprotField vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ServiceOrderId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::NonStandardServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::IsNecessary, F::Boolean},
    {Field::TouristId, F::Integer},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderServiceSet{vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderService};
// There are no IsConfirmed and IsAvoided here: being in this list is itself the state, and
// AvoidanceDateTime gives the moment. The master is the order's tourist, whereas a current line in
// vko_ServiceOrderService has the order as its master. A line that passes from one list to the
// other therefore changes its link from ServiceOrderId to ServiceOrderTouristId. Penalties are
// held in both lists, so a total of them has to read both.
constinit const TprotField vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist_vko_ServiceOrderVoidedService[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ServiceOrderTouristId, F::Integer},
    {Field::ServiceId, F::Integer},
    {Field::NonStandardServiceId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist_vko_ServiceOrderVoidedServiceSet{vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist_vko_ServiceOrderVoidedService};
// Unlike vko_TransferOrderTourist, this row has no AvoidanceDateTime and no penalties, although it
// has the IsAvoided flag. The moments and sums of an annulment are on the service lines and on the
// voided services below. Code that treats the tourists of both order kinds alike must not expect
// these columns here.
constinit const TprotField vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ServiceOrderId, F::Integer},
    {Field::TouristId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::ConfirmationDateTime, F::DateTime},
    {Field::vko_ServiceOrderVoidedService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist_vko_ServiceOrderVoidedServiceSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTouristSet{vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTourist};
constinit const TprotField vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderAttachmentFile[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ServiceOrderId, F::Integer},
    {Field::FileName, F::String, 100},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderAttachmentFileSet{vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderAttachmentFile};
// The order's own row has neither cost nor penalties nor confirmation; all of these are in the
// lists below it. OverrideAvoidDate, AutoAvoidDate and CancelAvoid are found here, on the transfer
// order and on the book itself, but not on the abode, transport and custom orders, so common code
// has to test for them. LinkedAbodeOrderId and LinkedDepartureAbodeOrderId are two separate links,
// and both need the new key when an abode order is added in the same save.
constinit const TprotField vko_OrderBook_EditFields_vko_ServiceOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OnceOnlySupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::SentToSupplier, F::Boolean},
    {Field::SentToSupplierChanged, F::Boolean},
    {Field::OrderDateTime, F::DateTime},
    {Field::TourPointId, F::Integer},
    {Field::CustomerPenaltyScheduleExists, F::Boolean},
    {Field::SupplierPenaltyScheduleExists, F::Boolean},
    {Field::CustomerPenaltyScheduleId, F::Integer},
    {Field::SupplierPenaltyScheduleId, F::Integer},
    {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::SpecDiscountTariffId, F::Integer},
    {Field::SpecCommissionTariffId, F::Integer},
    {Field::SupplierInvoiceNumber, F::String, 30},
    {Field::SupplierOrderNumber, F::String, 30},
    {Field::RemotingInteractId, F::Integer},
    {Field::TouristProfileClsid, F::String, 38},
    {Field::ServiceSetId, F::Integer},
    {Field::GiveByContractId, F::Integer},
    {Field::LinkedDepartureAbodeOrderId, F::Integer},
    {Field::OverrideAvoidDate, F::DateTime},
    {Field::AutoAvoidDate, F::DateTime},
    {Field::CancelAvoid, F::Boolean},
    {Field::LinkedAbodeOrderId, F::Integer},
    {Field::vko_ServiceOrderService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderServiceSet},
    {Field::vko_ServiceOrderTourist, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderTouristSet},
    {Field::vko_ServiceOrderAttachmentFile, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ServiceOrder_vko_ServiceOrderAttachmentFileSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ServiceOrderSet{vko_OrderBook_EditFields_vko_ServiceOrder};
// The row has two handles. TouristId is a key that changes from temporary to final after a save,
// while OrderTouristRef is a text that no key change touches. The tariff rows of the order carry
// only the second one.
constinit const TprotField vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTourist[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CustomOrderId, F::Integer},
    {Field::TouristId, F::Integer},
    {Field::OrderTouristRef, F::String, 40},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTouristSet{vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTourist};
// A tariff row is for one date and is matched to a tourist by OrderTouristRef, since it has no
// TouristId. Renewing keys after a save thus leaves this match intact, but changing the text in
// one list alone breaks it. The two costs have no currency columns here; the initial and nominal
// currencies are on the custom order above.
constinit const TprotField vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTariff[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CustomOrderId, F::Integer},
    {Field::Date, F::DateTime},
    {Field::InitialCost, F::Currency},
    {Field::NominalCost, F::Currency},
    {Field::OrderTouristRef, F::String, 40},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTariffSet{vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTariff};
constinit const TprotField vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderAttachmentFile[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CustomOrderId, F::Integer},
    {Field::FileName, F::String, 100},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderAttachmentFileSet{vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderAttachmentFile};
// This is the one order kind whose own row has everything: price, commission, penalties and the
// confirmed and annulled flags, since no service or seat rows lie below it. Unlike the other kinds
// it has no moments of confirmation or annulment. The size 38 of OrderClsid is exactly a GUID in
// braces: 32 digits, 4 hyphens and 2 braces. OrderClsid, OrderData and OrderTouristRef (38, 200,
// 40) have the same sizes in vko_BaseDocumentItem; widen them together, or a text that fits the
// order is too long for the invoice line.
constinit const TprotField vko_OrderBook_EditFields_vko_CustomOrder[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OnceOnlySupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::SentToSupplier, F::Boolean},
    {Field::SentToSupplierChanged, F::Boolean},
    {Field::OrderDateTime, F::DateTime},
    {Field::TourPointId, F::Integer},
    {Field::CustomerPenaltyScheduleExists, F::Boolean},
    {Field::SupplierPenaltyScheduleExists, F::Boolean},
    {Field::CustomerPenaltyScheduleId, F::Integer},
    {Field::SupplierPenaltyScheduleId, F::Integer},
    {Field::InitialTariffId, F::Integer},
    {Field::NominalTariffId, F::Integer},
    {Field::SaleTariffId, F::Integer},
    {Field::SpecDiscountTariffId, F::Integer},
    {Field::SpecCommissionTariffId, F::Integer},
    {Field::SupplierInvoiceNumber, F::String, 30},
    {Field::SupplierOrderNumber, F::String, 30},
    {Field::RemotingInteractId, F::Integer},
    {Field::TouristProfileClsid, F::String, 38},
    {Field::ServiceTypeId, F::Integer},
    {Field::IsConfirmed, F::Boolean},
    {Field::IsAvoided, F::Boolean},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::OrderAmount, F::Integer},
    {Field::OrderClsid, F::String, 38},
    {Field::OrderData, F::String, 200},
    {Field::SupplierCurrencyId, F::Integer},
    {Field::Timelimit, F::DateTime},
    {Field::InitialCost, F::Currency},
    {Field::InitialCurrencyId, F::Integer},
    {Field::NominalCost, F::Currency},
    {Field::NominalCurrencyId, F::Integer},
    {Field::Cost, F::Currency},
    {Field::CostCurrencyId, F::Integer},
    {Field::CommissionSum, F::Currency},
    {Field::CommissionCurrencyId, F::Integer},
    {Field::CommissionPercent, F::Float},
    {Field::CustomerPenaltySum, F::Currency},
    {Field::CustomerPenaltyCurrencyId, F::Integer},
    {Field::SupplierPenaltySum, F::Currency},
    {Field::SupplierPenaltyCurrencyId, F::Integer},
    {Field::vko_CustomOrderTourist, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTouristSet},
    {Field::vko_CustomOrderTariff, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderTariffSet},
    {Field::vko_CustomOrderAttachmentFile, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_CustomOrder_vko_CustomOrderAttachmentFileSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_CustomOrderSet{vko_OrderBook_EditFields_vko_CustomOrder};
// PersonId is the master's key here, formed from "vkc_person" in the same way as for the "vko_"
// tables. The column of the same name in the book's own row is not such a link, because the book
// is above the persons. What PersonId means to the new-key rules therefore depends on the table it
// stands in.
constinit const TprotField vko_OrderBook_EditFields_vkc_Person_vkc_Contact[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PersonId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vkc_Person_vkc_ContactSet{vko_OrderBook_EditFields_vkc_Person_vkc_Contact};
// The list is tied to the book by OrderBookId alone. The row holds no name or other personal data,
// only its key, that link and the contacts below it.
constinit const TprotField vko_OrderBook_EditFields_vkc_Person[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::vkc_Contact, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vkc_Person_vkc_ContactSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vkc_PersonSet{vko_OrderBook_EditFields_vkc_Person};
// The key is the fifth column here, while the other column arrays of these tables begin with it.
// Code that needs the key must look for ffKey and not take the first column. One invoice line can
// have several of these parts, so a line's commission, discount and taxes are told apart by
// ExtType and never by the order of the rows. Each part has its own CurrencyId beside its value.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem_vkc_BaseDocumentItemExt[] = {
    // The part's tax, percentage, value and currency (commission 2, discount 3, other types taxes).
    {protDocuments::Field::TaxId, F::Integer},
    {protDocuments::Field::PercentValue, F::Float},
    {Field::Value, F::Currency},
    {protDocuments::Field::CurrencyId, F::Integer},
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentItemId, F::Integer},
    {Field::ExtType, F::Integer},
    {Field::Worth, F::Currency},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem_vkc_BaseDocumentItemExtSet{vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem_vkc_BaseDocumentItemExt};
// Every order kind has its own key column, because a key is unique only within its table: 12 alone
// would not tell an abode order from a transfer. None of these orders is a master of the line, so
// the links follow the rules for references after a save. BaseDocumentItemId is not the master
// either, since a line's master is the document; in the vkc_BaseDocumentItemExt rows below, the
// same name does mean the master. The room category is called HotelRoomCategoryId here and
// RoomCategoryId in the abode order.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {Field::BaseDocumentItemId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::AbodeOrderId, F::Integer},
    {Field::TranspOrderId, F::Integer},
    {Field::TransferOrderId, F::Integer},
    {Field::ServiceOrderId, F::Integer},
    {Field::CustomOrderId, F::Integer},
    {Field::NumberPosition, F::Integer},
    {Field::OrderType, F::Integer},
    {Field::Quantity, F::Integer},
    {Field::Worth, F::Currency},
    // What the item sold: the order's period, the room, seat, transfer or service, its tourist type
    // and price (the order structure of a printed book is made of these).
    {Field::OrderBeginDate, F::DateTime},
    {Field::OrderEndDate, F::DateTime},
    {Field::OrderNights, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::HotelId, F::Integer},
    {Field::HotelRoomCategoryId, F::Integer},
    {Field::CarrierId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TransportClassId, F::Integer},
    {Field::IsRoundTrip, F::Boolean},
    {Field::BackTripId, F::Integer},
    {Field::TransferId, F::Integer},
    {Field::DepartureTransferZoneId, F::Integer},
    {Field::ArrivalTransferZoneId, F::Integer},
    {Field::DepartureHotelId, F::Integer},
    {Field::ArrivalHotelId, F::Integer},
    {Field::DeparturePortId, F::Integer},
    {Field::ArrivalPortId, F::Integer},
    {Field::ServiceSetId, F::Integer},
    {Field::IsPenalty, F::Boolean},
    {Field::ServiceId, F::Integer},
    {Field::Total, F::Currency},
    {Field::DepartHotelName_multilanguage, F::String, 100},
    {Field::TouristTypeId, F::Integer},
    {Field::ArrivalHotelName_multilanguage, F::String, 100},
    {Field::NonStandardServiceId, F::Integer},
    {Field::RoomPlacingId, F::Integer},
    {Field::IsAdditional, F::Boolean},
    {Field::AbodePacketId, F::Integer},
    {Field::IsAvoidPacket, F::Boolean},
    {Field::Cost, F::Currency},
    {Field::Discount, F::Currency},
    {Field::OrderAmount, F::Integer},
    {Field::LinkedAbodeOrderId, F::Integer},
    {Field::OrderClsid, F::String, 38},
    {Field::OrderTouristRef, F::String, 40},
    {Field::OrderData, F::String, 200},
    {Field::ServiceTypeId, F::Integer},
    // The line's amounts as the invoice lines grid shows them.
    {protDocuments::Field::Commission, F::Currency},
    {protDocuments::Field::TaxRate, F::Float},
    {protDocuments::Field::TaxSum, F::Currency},
    {protDocuments::Field::OnArrivalTotal, F::Currency},
    {protDocuments::Field::OnArrivalCurrencyId, F::Integer},
    {protDocuments::Field::BackPaySum, F::Currency},
    {protDocuments::Field::TransactionScheme, F::Integer},
    {protDocuments::Field::TaxSchemeId, F::Integer},
    {protDocuments::Field::RoomPlacingName_multilanguage, F::String, 100},
    {Field::vkc_BaseDocumentItemExt, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem_vkc_BaseDocumentItemExtSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItemSet{vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItem};
// A cancelled payment stays in the list, with its amount, its AvoidanceDateTime and the columns of
// whoever cancelled it, so adding up PayAmount alone counts it too. The row has no currency
// column, whereas the document above it has a CurrencyId. PayDocument is 40 long here but 255 in
// the document's own row, so a text taken from there may not fit.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument_vkc_Payment[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {Field::PayDate, F::DateTime},
    {Field::PayDocument, F::String, 40},
    {Field::PayAmount, F::Currency},
    {Field::Fixed, F::Boolean},
    {Field::AvoidanceDateTime, F::DateTime},
    // The payment system, who made and who cancelled it, its lock and where it was moved from.
    {protDocuments::Field::PaymentSystemGuid, F::String, 38},
    {protDocuments::Field::CommissionSum, F::Currency},
    {protDocuments::Field::CreationTime, F::DateTime},
    {protDocuments::Field::CreatorGuid, F::String, 38},
    {protDocuments::Field::CreatorEmployeeId, F::Integer},
    {protDocuments::Field::cgDescription_multilanguage, F::String, 100},
    {protDocuments::Field::cgName_multilanguage, F::String, 100},
    {protDocuments::Field::AvoiderGuid, F::String, 38},
    {protDocuments::Field::AvoiderEmployeeId, F::Integer},
    {protDocuments::Field::agDescription_multilanguage, F::String, 100},
    {protDocuments::Field::agName_multilanguage, F::String, 100},
    {protDocuments::Field::Locked, F::Boolean},
    {protDocuments::Field::IsTransferred, F::Boolean},
    {protDocuments::Field::IsTransfer, F::Boolean},
    {protDocuments::Field::TransferBaseDocumentId, F::Integer},
    {protDocuments::Field::TransferPaymentId, F::Integer},
    {protDocuments::Field::TransferDocumentStatus, F::Integer},
    {protDocuments::Field::TransferOrderbookId, F::Integer},
    {protDocuments::Field::WalletId, F::Integer},
    {protDocuments::Field::Comment_multilanguage, F::String, 255},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentSet{vko_OrderBook_EditFields_vko_BaseDocument_vkc_Payment};
// Unlike a payment, a row of the schedule names its own currency, so SumToPay must not be set
// against the payments before the currencies are compared. The percentage and the sum are both
// stored, and a change of the document's total does not alter either by itself.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentSchedule[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {protDocuments::Field::PaymentDate, F::DateTime},
    {protDocuments::Field::PrepayPercent, F::Float},
    {protDocuments::Field::SumToPay, F::Currency},
    {protDocuments::Field::CurrencyId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentScheduleSet{vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentSchedule};
// One date with one sum. There is no currency and no order key in the row, so a condition applies
// to the document as a whole as far as can be read from here.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument_vko_CustomerPenaltyCondition[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {protDocuments::Field::CalcDate, F::DateTime},
    {protDocuments::Field::CalcSum, F::Currency},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocument_vko_CustomerPenaltyConditionSet{vko_OrderBook_EditFields_vko_BaseDocument_vko_CustomerPenaltyCondition};
// The columns come from two lists of names: those of this module and, where qualified, those of
// protDocuments. A name changed in the documents module thus changes the rows of the order book
// too. PaymentScheme is taken from this module although its neighbours are not. The orders a
// document is for are not named here but on its lines, which lets one document cover several
// orders of a book.
constinit const TprotField vko_OrderBook_EditFields_vko_BaseDocument[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::DocumentType, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::Total, F::Currency},
    {Field::PrepayValue, F::Currency},
    {Field::CreationTime, F::DateTime},
    // The invoice as its edit box shows it: seller, buyer, currency, schemes, commission, the
    // payment summary and its author.
    {protDocuments::Field::DocDate, F::DateTime},
    {protDocuments::Field::ResponsibleId, F::Integer},
    {protDocuments::Field::OrgId, F::Integer},
    {protDocuments::Field::JuridicalPersonId, F::Integer},
    {protDocuments::Field::OrgRequisitesId, F::Integer},
    {protDocuments::Field::BankAccountId, F::Integer},
    {protDocuments::Field::PartnerId, F::Integer},
    {protDocuments::Field::PartnerJuridicalPersonId, F::Integer},
    {protDocuments::Field::PartnerRequisitesId, F::Integer},
    {protDocuments::Field::PartnerBankAccountId, F::Integer},
    {protDocuments::Field::PersonId, F::Integer},
    {protDocuments::Field::OwnerPartnerId, F::Integer},
    {protDocuments::Field::OwnerHotelId, F::Integer},
    {protDocuments::Field::CurrencyId, F::Integer},
    {protDocuments::Field::comment_multilanguage, F::MLText, 255},
    {protDocuments::Field::CommissionContract, F::Boolean},
    {protDocuments::Field::CommissionPercent, F::Float},
    {protDocuments::Field::CommissionAbsoluteValue, F::Currency},
    {protDocuments::Field::DeductCommission, F::Boolean},
    {protDocuments::Field::PayDate, F::DateTime},
    {protDocuments::Field::PayDocument, F::String, 255},
    {protDocuments::Field::TransactionScheme, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {protDocuments::Field::PaymentsControlScheme, F::Integer},
    {protDocuments::Field::PayPercentMargin, F::Float},
    {protDocuments::Field::CreatorGuid, F::String, 38},
    {protDocuments::Field::CreatorEmployeeId, F::Integer},
    {protDocuments::Field::CreatorPartnerContactId, F::Integer},
    {protDocuments::Field::cpcPositionId, F::Integer},
    {protDocuments::Field::cpcName_multilanguage, F::String, 100},
    {protDocuments::Field::cgDescription_multilanguage, F::String, 100},
    {protDocuments::Field::cgName_multilanguage, F::String, 100},
    {Field::vko_BaseDocumentItem, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocument_vko_BaseDocumentItemSet},
    {Field::vkc_Payment, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentSet},
    {Field::vkc_PaymentSchedule, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocument_vkc_PaymentScheduleSet},
    {Field::vko_CustomerPenaltyCondition, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocument_vko_CustomerPenaltyConditionSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_BaseDocumentSet{vko_OrderBook_EditFields_vko_BaseDocument};
// Just a key and the link to the invoice. The client can see how many lines there are and whose
// they are, but the amount of the invoice has to be taken from Total in the row above, not added
// up from these lines.
constinit const TprotField vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierInvoiceItem[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SupplierInvoiceId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierInvoiceItemSet{vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierInvoiceItem};
constinit const TprotField vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierPenaltyCondition[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SupplierInvoiceId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierPenaltyConditionSet{vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierPenaltyCondition};
// The order stands on the invoice itself, in one of five columns according to its kind, where a
// vko_BaseDocument names orders on its lines. OrderNumber is given as well. As the orders are not
// above the invoice, a new order's key has to be carried into these columns as a reference, while
// OrderBookId is the link to the master.
constinit const TprotField vko_OrderBook_EditFields_vko_SupplierInvoice[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::SupplierPaymentScheme, F::Integer},
    {Field::IsPenalty, F::Boolean},
    {Field::Total, F::Currency},
    {Field::AbodeOrderId, F::Integer},
    {Field::TranspOrderId, F::Integer},
    {Field::TransferOrderId, F::Integer},
    {Field::ServiceOrderId, F::Integer},
    {Field::CustomOrderId, F::Integer},
    {Field::vko_SupplierInvoiceItem, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierInvoiceItemSet},
    {Field::vko_SupplierPenaltyCondition, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_SupplierInvoice_vko_SupplierPenaltyConditionSet},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_SupplierInvoiceSet{vko_OrderBook_EditFields_vko_SupplierInvoice};
// One row for each extended status set on the book. It stores the status by key only; the names to
// show come with the rows of vko_OrderExtStatus_Lookup.
constinit const TprotField vko_OrderBook_EditFields_vko_OrderExtStatusList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::ExtStatusId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_OrderExtStatusListSet{vko_OrderBook_EditFields_vko_OrderExtStatusList};
// This list and the two after it, the electronic tickets and vouchers, hold a key and the book's
// key only. They let the client see that such rows exist and count them; anything more about a row
// has to come by another way.
constinit const TprotField vko_OrderBook_EditFields_vkc_BaseDocumentContact[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vkc_BaseDocumentContactSet{vko_OrderBook_EditFields_vkc_BaseDocumentContact};
constinit const TprotField vko_OrderBook_EditFields_vko_ETicket[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_ETicketSet{vko_OrderBook_EditFields_vko_ETicket};
constinit const TprotField vko_OrderBook_EditFields_vko_EVoucher[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_EditFields_vko_EVoucherSet{vko_OrderBook_EditFields_vko_EVoucher};
// The root of the tree: the book's own columns, then 16 nested lists. Each of the lists has an
// OrderBookId, the name that OrderBookAncestorColumn forms from "vko_orderbook". When a new book
// is saved, its temporary key has to be replaced in all of them, in the empty-looking lists too. A
// new list needs its array and set above this one, a dataset column here and a link column of that
// name in its rows.
constinit const TprotField vko_OrderBook_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::DocNumber, F::Integer},
    {Field::Status, F::Integer},
    {Field::StatusWithCISAbsent, F::Integer},
    {Field::TouragencyId, F::Integer},
    {Field::SubagencyId, F::Integer},
    {Field::SubagencyCardId, F::Integer},
    {Field::CorporativeClientId, F::Integer},
    {Field::PersonId, F::Integer},
    {Field::PersonalCardId, F::Integer},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::TouragencyContractId, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::ExchangeRuleId, F::Integer},
    {Field::DiscountTariffId, F::Integer},
    {Field::CommissionTariffId, F::Integer},
    {Field::SubagencyCommissionTariffId, F::Integer},
    {Field::TourId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::PartnerOrgId, F::Integer},
    {Field::CreationTime, F::DateTime},
    {Field::IssuePrepayPercent, F::Float},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::Note, F::String, 250},
    {Field::ResponsibleId, F::Integer},
    {Field::SalesChannelId, F::Integer},
    {Field::PriceListId, F::Integer},
    {Field::WorkRuleId, F::Integer},
    {Field::PersonWorkRuleId, F::Integer},
    {Field::ContractDocNumber, F::String, 30},
    {Field::ContractStatus, F::Integer},
    {Field::ContractDocDate, F::DateTime},
    {Field::CorporativeClientContractId, F::Integer},
    {Field::TouragencyNetworkId, F::Integer},
    {Field::WalletId, F::Integer},
    {Field::AutoAvoidDate, F::DateTime},
    {Field::OverrideAvoidDate, F::DateTime},
    {Field::CancelAvoid, F::Boolean},
    {Field::OrderBookOperation, F::Integer},
    {Field::vko_NonstandardService, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_NonstandardServiceSet},
    {Field::vko_OrderBookHistory, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_OrderBookHistorySet},
    {Field::vko_Tourist, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TouristSet},
    {Field::vko_AbodeOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AbodeOrderSet},
    {Field::vko_AllOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_AllOrderSet},
    {Field::vko_TranspOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TranspOrderSet},
    {Field::vko_TransferOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_TransferOrderSet},
    {Field::vko_ServiceOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ServiceOrderSet},
    {Field::vko_CustomOrder, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_CustomOrderSet},
    {Field::vkc_Person, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vkc_PersonSet},
    {Field::vko_BaseDocument, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_BaseDocumentSet},
    {Field::vko_SupplierInvoice, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_SupplierInvoiceSet},
    {Field::vko_OrderExtStatusList, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_OrderExtStatusListSet},
    {Field::vkc_BaseDocumentContact, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vkc_BaseDocumentContactSet},
    {Field::vko_ETicket, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_ETicketSet},
    {Field::vko_EVoucher, F::DataSet, 0, 0, &vko_OrderBook_EditFields_vko_EVoucherSet},
};
// The whole tree hangs from this one object, so vko_OrderBook_Edit names no other set. A book is
// loaded and saved as one nested row, and a reader goes down by following the dataset columns.
// Comments are not part of it: they have a provider and saves of their own.
constinit const TprotDataSet vko_OrderBook_EditFieldsSet{vko_OrderBook_EditFields};
// The tariffs the book's tariff columns can point to, in one list for all types, with TariffType
// to tell them apart. Inactive is given as a column, so the list itself does not promise that each
// row may still be chosen for a new order. The name is MLText, so it is to be read as a text in
// several languages.
constinit const TprotField vko_OrderBook_TariffLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TariffType, F::Integer},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::CurrencyId, F::Integer},
    {Field::Percent, F::Float},
    {Field::Inactive, F::Boolean},
};
constinit const TprotDataSet vko_OrderBook_TariffLoadFieldsSet{vko_OrderBook_TariffLoadFields};
// Accounts carry both OrgId and JuridicalPersonId as well as a currency, so choosing one may need
// all three compared. The book's key, by which the list is asked for, is not among the columns:
// the rows alone do not tell which book they were loaded for.
constinit const TprotField vko_OrderBook_BankAccount_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrgId, F::Integer},
    {Field::Name, F::String, 255},
    {Field::AccountNumber, F::String, 255},
    {Field::Bik, F::String, 255},
    {Field::CurrencyId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
};
constinit const TprotDataSet vko_OrderBook_BankAccount_LoadFieldsSet{vko_OrderBook_BankAccount_LoadFields};
// The three keys after Id have the same names as the three parameters of the provider, so a row
// can be checked against what was asked. Phone and EMail are 255 long here but 100 in vko_Tourist;
// a value copied into a tourist's row may have to be shortened.
constinit const TprotField vko_OrderBook_TouragencyContactLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TouragencyNetworkId, F::Integer},
    {Field::TouragencyContractId, F::Integer},
    {Field::SubagencyCardId, F::Integer},
    {Field::Name, F::String, 255},
    {Field::Phone, F::String, 255},
    {Field::EMail, F::String, 255},
};
constinit const TprotDataSet vko_OrderBook_TouragencyContactLoadFieldsSet{vko_OrderBook_TouragencyContactLoadFields};
// The flat form of the nested history, from the same table, but with EventDateTime as text and
// without the events' parameters. These come from vko_OrderBookHistoryParam_Load and are joined by
// OrderBookHistoryId equal to this Id. As the moment is a String, putting the events in order by
// it compares texts and not dates.
constinit const TprotField vko_OrderBookHistory_LoadDetailExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::Event, F::Integer},
    {Field::EventDateTime, F::String, 255},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::IsRead, F::Boolean},
};
constinit const TprotDataSet vko_OrderBookHistory_LoadDetailExFieldsSet{vko_OrderBookHistory_LoadDetailExFields};
// All parameters of a book's events arrive in one list, so a reader has to group them by
// OrderBookHistoryId and then put them in order by ParamNo. Value may be 255 long here and 200 in
// the nested form of the same table.
constinit const TprotField vko_OrderBookHistoryParam_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookHistoryId, F::Integer},
    {Field::ParamNo, F::Integer},
    {Field::Value, F::String, 255},
};
constinit const TprotDataSet vko_OrderBookHistoryParam_LoadFieldsSet{vko_OrderBookHistoryParam_LoadFields};
// CreationTime and ReadTime are texts in these rows, although the call SetCommentsReadTime takes
// the read time as a DateTime, with Null for a comment that is to be unread again. That call marks
// comments by their Ids without a save of this dataset, so a copy loaded earlier still shows the
// old read time until it is changed or loaded again.
constinit const TprotField vko_OrderBookComment_EditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::Text, F::String, 255},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::CreationTime, F::String, 255},
    {Field::ReadTime, F::String, 255},
};
constinit const TprotDataSet vko_OrderBookComment_EditFieldsSet{vko_OrderBookComment_EditFields};
// These five columns are the same in both lookup lists of this module, names and sizes alike, so
// one reader can serve the two. Inactive and ExternalOwned are left for that reader to judge, as
// the rows carry them as plain flags.
constinit const TprotField vko_TouragencyNetwork_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constinit const TprotDataSet vko_TouragencyNetwork_LookupFieldsSet{vko_TouragencyNetwork_LookupFields};
constinit const TprotField vko_OrderExtStatus_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constinit const TprotDataSet vko_OrderExtStatus_LookupFieldsSet{vko_OrderExtStatus_LookupFields};

// OrderBookId is a condition and not a column of the accounts, so the server has to find the
// accounts by way of the book. A filter over the loaded rows could not do the same.
constinit const TprotParam vko_OrderBook_BankAccount_LoadParams[] = {{Field::OrderBookId, F::Integer}};
// The three keys can be taken from the columns of the same names in the book's row. They are
// looked for by these names, so the parameters, the book's columns and the columns of the contacts
// should be renamed together.
constinit const TprotParam vko_OrderBook_TouragencyContactLoadParams[] = {{Field::TouragencyNetworkId, F::Integer}, {Field::TouragencyContractId, F::Integer}, {Field::SubagencyCardId, F::Integer}};
constinit const TprotParam vko_OrderBookHistory_LoadDetailExParams[] = {{Field::OrderBookId, F::Integer}};
// The rows of this list name their event and not the book, so the condition has to go through the
// history table. Given the same OrderBookId as vko_OrderBookHistory_LoadDetailEx, the two lists
// fit together: parameters of an event with Id 7 are those with OrderBookHistoryId 7.
constinit const TprotParam vko_OrderBookHistoryParam_LoadParams[] = {{Field::OrderBookId, F::Integer}};
constinit const TprotParam vko_OrderBookComment_EditParams[] = {{Field::OrderBookId, F::Integer}};
// Version is a parameter that has no column in the rows of the lookup, so it cannot be checked
// against what came back. Id is both a parameter and the key. The second lookup takes the same
// pair.
constinit const TprotParam vko_TouragencyNetwork_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constinit const TprotParam vko_OrderExtStatus_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};

}  // namespace

// The one provider here that takes the whole book. Its flags are 0 and not pfReadOnly, so the
// nested lists are saved through it, and the temporary keys of its new rows are what the answer in
// protNewKeys.h replaces. Viewing, adding, editing and deleting each need their own right on the
// order book object. The empty braces stand for no parameters; they must stay, because the dataset
// comes after them by position.
constinit const TprotProvider vko_OrderBook_Edit{"vko_OrderBook_Edit", Module, "vko_orderbook", {}, vko_OrderBook_EditFieldsSet, 0, protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
// The table name differs from the provider's, so a table must be taken from this position and not
// formed from the name. The same is true of the account and contact lists below. Read only: the
// columns can be shown and chosen from, but no change of a tariff goes back this way.
constinit const TprotProvider vko_OrderBook_TariffLoad{"vko_OrderBook_TariffLoad", Module, "vko_demotariff", {}, vko_OrderBook_TariffLoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
constinit const TprotProvider vko_OrderBook_BankAccount_Load{"vko_OrderBook_BankAccount_Load", Module, "vko_demobankaccount", vko_OrderBook_BankAccount_LoadParams, vko_OrderBook_BankAccount_LoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
// Guarded by the right to view order books, like the other read-only lists of a book, but with
// rfDocument alone; the tariffs, accounts and history also pass rfOwned. Copying a neighbouring
// line when adding a provider therefore means choosing these flags anew.
constinit const TprotProvider vko_OrderBook_TouragencyContactLoad{"vko_OrderBook_TouragencyContactLoad", Module, "vko_democontact", vko_OrderBook_TouragencyContactLoadParams, vko_OrderBook_TouragencyContactLoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
constinit const TprotProvider vko_OrderBookHistory_LoadDetailEx{"vko_OrderBookHistory_LoadDetailEx", Module, "vko_orderbookhistory", vko_OrderBookHistory_LoadDetailExParams, vko_OrderBookHistory_LoadDetailExFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
constinit const TprotProvider vko_OrderBookHistoryParam_Load{"vko_OrderBookHistoryParam_Load", Module, "vko_orderbookhistoryparam", vko_OrderBookHistoryParam_LoadParams, vko_OrderBookHistoryParam_LoadFieldsSet, pfReadOnly, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
// Besides the book itself this is the only provider here that can be saved. Adding, editing and
// deleting a comment all ask for the edit right, where the book has a right for each: someone who
// may edit books but not delete them can still delete comments.
constinit const TprotProvider vko_OrderBookComment_Edit{"vko_OrderBookComment_Edit", Module, "vko_orderbookcomment", vko_OrderBookComment_EditParams, vko_OrderBookComment_EditFieldsSet, 0, protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightEdit, protRightEdit, protRightEdit, rfDocument | rfOwned)};
// The two lookups pass no rights at all and leave that member at its default, unlike the other
// providers of the module, which name the order book object. A list that should be seen only with
// a right on order books cannot be declared in this shorter form.
constinit const TprotProvider vko_TouragencyNetwork_Lookup{"vko_TouragencyNetwork_Lookup", Module, "vko_touragencynetwork", vko_TouragencyNetwork_LookupParams, vko_TouragencyNetwork_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vko_OrderExtStatus_Lookup{"vko_OrderExtStatus_Lookup", Module, "vko_orderextstatus", vko_OrderExtStatus_LookupParams, vko_OrderExtStatus_LookupFieldsSet, pfReadOnly};

namespace {
// Only providers named in this list are handed out by Providers(). One that is defined above but
// not entered here still compiles, yet whoever goes by the list will not find it. The array holds
// addresses, so each provider stays a single object that can be compared by pointer.
constinit const TprotProvider* const AllProviders[] = {
    &vko_OrderBook_Edit,
    &vko_OrderBook_TariffLoad,
    &vko_OrderBook_BankAccount_Load,
    &vko_OrderBook_TouragencyContactLoad,
    &vko_OrderBookHistory_LoadDetailEx,
    &vko_OrderBookHistoryParam_Load,
    &vko_OrderBookComment_Edit,
    &vko_TouragencyNetwork_Lookup,
    &vko_OrderExtStatus_Lookup,
};
}  // namespace

// The span takes its length of nine from the array, so adding an entry needs no change here. It
// refers to static data, so callers may keep it for as long as the program runs, and they can
// change neither the pointers nor the providers through it.
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protOrderBook
