// An order book served by an in-memory provider "vko_OrderBook_Edit": the server's dataset with
// the whole nested tree of the book (the columns the library reads), rows added by name, and the
// client's frame tree opened on it.
//
//   TOrderBookFixture B;
//   auto& Order = B.Add(B.AbodeOrders(), {{"Id", 1}, {"OrderNumber", 1}});
//   B.Open();   // B.Tree is the client's book
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/garDataFrame.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"

// One column of the server's dataset, given as data so the nested tree can be written as brace
// lists. The defaults carry the short form: {"Id"} is an integer column of size 0 without
// children.
struct TColumn {
  std::string Name;
  TFieldType Type = ftInteger;
  // Given here for the string columns, where it is the length; the others leave it 0.
  int32_t Size = 0;
  // Read by DefineColumns when Type is ftDataSet; for another type a list put here would have no
  // effect.
  std::vector<TColumn> Children = {};
};

// Each of the four amounts has a currency id column of its own, so the amounts in one row may be
// in different currencies. CommissionPercent is a ratio and has none.
inline std::vector<TColumn> Costs() {
  return {{"InitialCost", ftCurrency},   {"InitialCurrencyId"},  {"NominalCost", ftCurrency}, {"NominalCurrencyId"},
          {"Cost", ftCurrency},          {"CostCurrencyId"},     {"CommissionSum", ftCurrency}, {"CommissionCurrencyId"},
          {"CommissionPercent", ftFloat}};
}
inline std::vector<TColumn> Penalties() {
  return {{"CustomerPenaltySum", ftCurrency}, {"CustomerPenaltyCurrencyId"}, {"SupplierPenaltySum", ftCurrency},
          {"SupplierPenaltyCurrencyId"}};
}
// Takes A by value and appends to that copy, so the lists passed in stay as they were and calls
// can be nested. Columns come out in argument order. Names are not compared, so the parts joined
// must not share a column.
inline std::vector<TColumn> Cat(std::vector<TColumn> A, const std::vector<TColumn>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
// The common head of the abode, transport, transfer, service and custom order rows. A column added
// here appears in all five. OrderBookId matters to the fixture too: Row looks for it to tell that
// a row has to be tied to the book.
inline std::vector<TColumn> OrderColumns() {
  return {{"Id"},
          {"OrderBookId"},
          {"OrderNumber"},
          {"SupplierId"},
          {"OnceOnlySupplierId"},
          {"OrgId"},
          {"OrgJuridicalPersonId"},
          {"JuridicalPersonId"},
          {"SupplierPaymentScheme"},
          {"PaymentScheme"},
          {"SentToSupplier", ftBoolean},
          {"SentToSupplierChanged", ftBoolean},
          {"OrderDateTime", ftDateTime},
          {"TourPointId"},
          {"CustomerPenaltyScheduleExists", ftBoolean},
          {"SupplierPenaltyScheduleExists", ftBoolean},
          {"CustomerPenaltyScheduleId"},
          {"SupplierPenaltyScheduleId"},
          {"InitialTariffId"},
          {"NominalTariffId"},
          {"SaleTariffId"},
          {"SpecDiscountTariffId"},
          {"SpecCommissionTariffId"},
          {"SupplierInvoiceNumber", ftString, 30},
          {"SupplierOrderNumber", ftString, 30},
          {"RemotingInteractId"},
          {"TouristProfileClsid", ftString, 38},
          {"PromoActionId"}};
}
// Returns a list holding a single dataset column, not the column itself, so that the result can go
// straight into Cat next to an order's other nested datasets.
inline std::vector<TColumn> Attachments(const char* Name) { return {{Name, ftDataSet, 0, {{"Id"}, {"FileName", ftString, 100}}}}; }
// Puts Extra between the ten common service columns and the cost and penalty columns. A room
// service passes two extra columns, which makes 10 + 2 + 9 + 4 = 25. Extra usually holds the ids
// that link the service to its owner.
inline std::vector<TColumn> ServiceRow(std::vector<TColumn> Extra) {
  return Cat(Cat(Cat({{"Id"}, {"ServiceId"}, {"NonStandardServiceId"}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                      {"OrderAmount"}, {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean},
                      {"ConfirmationDateTime", ftDateTime}, {"AvoidanceDateTime", ftDateTime}},
                     Extra),
                 Costs()),
             Penalties());
}

// Builds the tree from the leaves up: a column list is copied into its parent's Children, so a
// nested list has to be complete before the list that contains it. Add reaches fields by name, so
// a column that a test fills through the fixture has to be listed here.
inline std::vector<TColumn> OrderBookColumns() {
  // Rooms hold places, and places hold packets and tourist services, so the deepest rows of this
  // branch lie four levels below the book. Room services hang on the room itself, beside the
  // places. Costs and penalties are kept per room, while a packet has penalties but no costs.
  const std::vector<TColumn> Rooms = Cat(
      Cat({{"Id"}, {"AbodeOrderId"}, {"IsAvoided", ftBoolean}, {"IsConfirmed", ftBoolean}, {"ConfirmationDateTime", ftDateTime},
           {"AvoidanceDateTime", ftDateTime}, {"PricePerRoom", ftBoolean}, {"RoomPlacingId"}, {"RoomPlacingNameId"},
           {"RoomPlacingName_multilanguage", ftString, 100}, {"DesiredRoomNumber", ftString, 20}},
          Cat(Costs(), Penalties())),
      {{dfnAbodeOrderPlace, ftDataSet, 0,
        {{"Id"}, {"AbodeOrderRoomId"}, {"AbodeOrderId"}, {"TouristId"}, {"TouristTypeId"}, {"IsAdditional", ftBoolean},
         {"IsMain", ftBoolean},
         {dfnAbodeOrderPacket, ftDataSet, 0,
          Cat({{"Id"}, {"AbodePacketId"}, {"BeginDate", ftDateTime}, {"OrderAmount"}, {"IsConfirmed", ftBoolean},
               {"IsAvoided", ftBoolean}, {"ConfirmationDateTime", ftDateTime}, {"AvoidanceDateTime", ftDateTime}},
              Penalties())},
         {dfnAbodeOrderTouristService, ftDataSet, 0,
          ServiceRow({{"AbodeOrderId"}, {"AbodeOrderRoomId"}, {"AbodeOrderPacketId"}})}}},
       {dfnAbodeOrderRoomService, ftDataSet, 0, ServiceRow({{"AbodeOrderId"}, {"AbodeOrderRoomId"}})}});
  // The order row has no cost columns of its own: they are in the rooms and the services below it.
  const std::vector<TColumn> Abode = Cat(
      Cat(OrderColumns(), {{"HotelId"}, {"HotelSetId"}, {"RoomCategoryId"}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                           {"OrderAmount"}, {"HotelQuotaId"}, {"CalcByFirstDayPrice", ftBoolean}}),
      Cat({{dfnAbodeOrderRoom, ftDataSet, 0, Rooms},
           {dfnAbodeOrderReservation, ftDataSet, 0, {{"Id"}, {"RoomQuantity"}, {"RoomQuantityByRequest"}}}},
          Attachments(dfnAbodeOrderAttachmentFile)));
  // Prices and penalties are kept per seat. The services under a seat are spelled out instead of
  // using ServiceRow, because they have a ServiceTypeId and lack the date range and
  // NonStandardServiceId that ServiceRow would add.
  const std::vector<TColumn> Seats = Cat(
      Cat({{"Id"}, {"TranspOrderId"}, {"TouristId"}, {"TouristTypeId"}, {"IsAvoided", ftBoolean}, {"IsConfirmed", ftBoolean},
           {"IsReserved"}, {"ReservationNumber", ftString, 20}, {"TicketNumber", ftString, 20},
           {"IsRoundTripTicket", ftBoolean}, {"Refundable", ftBoolean}, {"ConfirmationDateTime", ftDateTime},
           {"AvoidanceDateTime", ftDateTime}},
          Cat(Costs(), Penalties())),
      {{dfnTranspOrderService, ftDataSet, 0,
        Cat(Cat({{"Id"}, {"ServiceId"}, {"ServiceTypeId"}, {"OrderAmount"}, {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean},
                 {"ConfirmationDateTime", ftDateTime}, {"AvoidanceDateTime", ftDateTime}},
                Costs()),
            Penalties())}});
  const std::vector<TColumn> Transp = Cat(
      Cat(OrderColumns(),
          {{"BackTranspOrderId"}, {"IsBackTranspOrder", ftBoolean}, {"DeparturePointId"}, {"ArrivalPointId"},
           {"DeparturePortId"}, {"ArrivalPortId"}, {"DepartureDate", ftDateTime}, {"DepartureDateTime", ftDateTime},
           {"ArrivalDateTime", ftDateTime}, {"CarrierId"}, {"TripId"}, {"TransportClassId"}, {"TranspQuotaId"},
           {"TripTimetableId"}, {"Timelimit", ftDateTime}, {"TQCalcRoundTripByDeparturePrice", ftBoolean}}),
      Cat({{dfnTranspOrderSeat, ftDataSet, 0, Seats}, {dfnTranspOrderReservation, ftDataSet, 0, {{"Id"}}}},
          Attachments(dfnTranspOrderAttachmentFile)));
  // Here the costs belong to the order row and the penalties to the tourist rows, unlike rooms and
  // seats, which have both in one row. A test that sets a transfer's price therefore writes to the
  // order, and one that sets a penalty writes to a tourist.
  const std::vector<TColumn> Transfer = Cat(
      Cat(Cat(OrderColumns(),
              {{"TransferId"}, {"DepartureDateTime", ftDateTime}, {"DeparturePointId"}, {"ArrivalPointId"},
               {"DeparturePortId"}, {"ArrivalPortId"}, {"DepartureHotelId"}, {"ArrivalHotelId"},
               {"DepartureTransferZoneId"}, {"ArrivalTransferZoneId"}, {"LinkedDepartureTranspOrderId"},
               {"LinkedArrivalTranspOrderId"}, {"LinkedDepartureAbodeOrderId"}, {"LinkedArrivalAbodeOrderId"},
               {"OverrideAvoidDate", ftDateTime}, {"AutoAvoidDate", ftDateTime}, {"CancelAvoid", ftBoolean},
               {"SeatQuantity"}}),
          Costs()),
      Cat({{dfnTransferOrderTourist, ftDataSet, 0,
            Cat({{"Id"}, {"TouristId"}, {"TouristTypeId"}, {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean},
                 {"ConfirmationDateTime", ftDateTime}, {"AvoidanceDateTime", ftDateTime}},
                Penalties())}},
          Attachments(dfnTransferOrderAttachmentFile)));
  // Costs are in the service rows. Voided services are nested under a tourist, not under the
  // order, and have penalty columns without cost columns, so a test needs a tourist row before it
  // can add one.
  const std::vector<TColumn> Service = Cat(
      Cat(OrderColumns(), {{"ServiceSetId"}, {"GiveByContractId"}, {"LinkedDepartureAbodeOrderId"}, {"LinkedAbodeOrderId"}, {"TouristQuantity"},
                           {"OverrideAvoidDate", ftDateTime}, {"AutoAvoidDate", ftDateTime}, {"CancelAvoid", ftBoolean}}),
      Cat({{dfnServiceOrderService, ftDataSet, 0, ServiceRow({{"IsNecessary", ftBoolean}, {"TouristId"}, {"IsIndividual", ftBoolean}})},
           {dfnServiceOrderTourist, ftDataSet, 0,
            {{"Id"}, {"TouristId"}, {"TouristTypeId"}, {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean},
             {"ConfirmationDateTime", ftDateTime},
             {dfnServiceOrderVoidedService, ftDataSet, 0,
              Cat({{"Id"}, {"ServiceId"}, {"NonStandardServiceId"}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                   {"OrderAmount"}, {"AvoidanceDateTime", ftDateTime}},
                  Penalties())}}}},
          Attachments(dfnServiceOrderAttachmentFile)));
  // Costs, penalties and the confirmation flags are all on the order row. Tourists and tariffs are
  // sibling datasets, not nested in one another; both have an OrderTouristRef string of the same
  // size.
  const std::vector<TColumn> Custom = Cat(
      Cat(Cat(OrderColumns(), {{"ServiceTypeId"}, {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean}, {"BeginDate", ftDateTime},
                               {"EndDate", ftDateTime}, {"OrderAmount"}, {"OrderClsid", ftString, 38},
                               {"OrderData", ftString, 200}, {"SupplierCurrencyId"}, {"Timelimit", ftDateTime}}),
          Cat(Costs(), Penalties())),
      Cat({{dfnCustomOrderTourist, ftDataSet, 0, {{"Id"}, {"TouristId"}, {"OrderTouristRef", ftString, 40}}},
           {dfnCustomOrderTariff, ftDataSet, 0,
            {{"Id"}, {"Date", ftDateTime}, {"InitialCost", ftCurrency}, {"NominalCost", ftCurrency},
             {"OrderTouristRef", ftString, 40}}}},
          Attachments(dfnCustomOrderAttachmentFile)));
  // A flat row shape shared by orders of different kinds, with nothing nested in it. It has an
  // OrderBookId as well, so Row would fill that in here just as for a real order.
  const std::vector<TColumn> Summary = {
      {"Id"}, {"ServiceTypeId"}, {"Order", ftString, 250}, {"OrderHint", ftString, 250}, {"OrderId"}, {"OrderNumber"},
      {"OrderBookId"}, {"TourPointId"}, {"BeginDate", ftDateTime}, {"OrderDateTime", ftDateTime},
      {"IsConfirmed", ftBoolean}, {"IsTotalConfirmed", ftBoolean}, {"IsAvoided", ftBoolean}, {"IsNeedConfirmed", ftBoolean},
      {"IsNeedTotalConfirmed", ftBoolean}, {"IsNeedAvoidance", ftBoolean}, {"SentToSupplier", ftBoolean},
      {"IsNecessaryOrder", ftBoolean}, {"IsNewOrder", ftBoolean}, {"IsInsertedStateOrder", ftBoolean}, {"Images"},
      {"IsNonContractOrder", ftBoolean}, {"IsNonStandardServiceExists", ftBoolean}, {"IsNonStandardPriceExists", ftBoolean},
      {"IsNonStandardOrder", ftBoolean}, {"CustomerInvoiceStatus"}, {"IsZeroInvoice", ftBoolean}, {"SupplierInvoiceStatus"},
      {"OrderDateTimeWithInvoice", ftDateTime}, {"AllowPrintVoucher", ftBoolean}};
  // A document line has a separate id column for each of the five order kinds, next to OrderNumber
  // and OrderType. SupplierInvoice repeats the same five id columns on the invoice itself.
  const std::vector<TColumn> Items = {{"Id"}, {"BaseDocumentItemId"}, {"OrderNumber"}, {"AbodeOrderId"}, {"TranspOrderId"},
                                      {"TransferOrderId"}, {"ServiceOrderId"}, {"CustomOrderId"}, {"NumberPosition"},
                                      {"OrderType"}, {"Quantity"}, {"Worth", ftCurrency}, {"Commission", ftCurrency},
                                      {"Discount", ftCurrency}, {"IsPenalty", ftBoolean},
                                      {dfnBaseDocumentItemExt, ftDataSet, 0, {{"Id"}, {"ExtType"}, {"Worth", ftCurrency}}}};
  // The book's plain columns come first, then its nested datasets. The lists built above are
  // copied in under their dataset field names, and the same names are later the path elements
  // given to Nested.
  return {{"Id"},
          {"DocNumber"},
          {"Status"},
          {"StatusWithCISAbsent"},
          {"TouragencyId"},
          {"SubagencyId"},
          {"SubagencyCardId"},
          {"CorporativeClientId"},
          {"PersonId"},
          {"PersonalCardId"},
          {"CreatorEmployeeId"},
          {"TouragencyContractId"},
          {"CurrencyId"},
          {"ExchangeRuleId"},
          {"DiscountTariffId"},
          {"CommissionTariffId"},
          {"SubagencyCommissionTariffId"},
          {"TourId"},
          {"OrgId"},
          {"PartnerOrgId"},
          {"CreationTime", ftDateTime},
          {"IssuePrepayPercent", ftFloat},
          {"BeginDate", ftDateTime},
          {"EndDate", ftDateTime},
          {"OrderBookOperation"},
          {"IsEVoucher", ftBoolean},
          {dfnNonstandardService, ftDataSet, 0,
           {{"Id"}, {"ServiceTypeId"}, {"ServiceMethod"}, {"IsIndividual", ftBoolean}, {"Name_multilanguage", ftString, 100}}},
          {dfnOrderBookHistory, ftDataSet, 0,
           {{"Id"}, {"Event"}, {dfnOrderBookHistoryParam, ftDataSet, 0, {{"Id"}, {"Value", ftString, 200}}}}},
          {dfnTourist, ftDataSet, 0,
           {{"Id"}, {"FullName_multilanguage", ftString, 100}, {"BirthDate", ftDateTime}, {"PassportData", ftString, 40},
            {"IsCustomer", ftBoolean}, {"ProfileData", ftString, 1000}}},
          {dfnAbodeOrder, ftDataSet, 0, Abode},
          {dfnAllOrder, ftDataSet, 0, Summary},
          {dfnTranspOrder, ftDataSet, 0, Transp},
          {dfnTransferOrder, ftDataSet, 0, Transfer},
          {dfnServiceOrder, ftDataSet, 0, Service},
          {dfnCustomOrder, ftDataSet, 0, Custom},
          {dfnPerson, ftDataSet, 0, {{"Id"}, {dfnContact, ftDataSet, 0, {{"Id"}}}}},
          {dfnBaseDocument, ftDataSet, 0,
           {{"Id"}, {"DocNumber"}, {"DocumentType"}, {"DocumentStatus"}, {"Total", ftCurrency}, {"PrepayValue", ftCurrency},
            {"CreationTime", ftDateTime}, {"CurrencyId"}, {"OrderBookNumber"},
            {dfnBaseDocumentItem, ftDataSet, 0, Items},
            {dfnPayment, ftDataSet, 0,
             {{"Id"}, {"PayDate", ftDateTime}, {"PayDocument", ftString, 40}, {"PayAmount", ftCurrency}, {"Fixed", ftBoolean},
              {"AvoidanceDateTime", ftDateTime}}},
            {dfnPaymentSchedule, ftDataSet, 0, {{"Id"}}},
            {dfnCustomerPenaltyCondition, ftDataSet, 0, {{"Id"}}}}},
          {dfnSupplierInvoice, ftDataSet, 0,
           {{"Id"}, {"DocNumber"}, {"OrderNumber"}, {"DocumentStatus"}, {"SupplierPaymentScheme"}, {"IsPenalty", ftBoolean},
            {"Total", ftCurrency}, {"AbodeOrderId"}, {"TranspOrderId"}, {"TransferOrderId"}, {"ServiceOrderId"},
            {"CustomOrderId"}, {"CurrencyId"}, {"DocDate", ftDateTime},
            {dfnSupplierInvoiceItem, ftDataSet, 0, {{"Id"}, {"Accrued", ftCurrency}}},
            {dfnSupplierPenaltyCondition, ftDataSet, 0, {{"Id"}}}}},
          {dfnOrderExtStatusList, ftDataSet, 0, {{"Id"}, {"ExtStatusId"}}},
          {dfnBaseDocumentContact, ftDataSet, 0, {{"Id"}}},
          {dfnETicket, ftDataSet, 0, {{"Id"}}},
          {dfnEVoucher, ftDataSet, 0,
           {{"Id"}, {"EVoucherNumber", ftString, 30}, {"Status"}, {"vko_EVoucherPerson", ftDataSet, 0, {{"Id"}}},
            {"vko_EVoucherJuridicalPerson", ftDataSet, 0, {{"Id"}}}, {"vko_EVoucherIndividualPerson", ftDataSet, 0, {{"Id"}}},
            {"vko_EVoucherTouristCustomer", ftDataSet, 0, {{"Id"}}}}}};
}

// Walks the column tree depth first and turns it into field definitions. For a dataset column it
// calls itself on the child definitions of the definition just added, so the depth of the lists
// sets the depth of the dataset. An empty list adds nothing.
inline void DefineColumns(TFieldDefs& Defs, const std::vector<TColumn>& Columns) {
  for (const TColumn& C : Columns) {
    TFieldDef& Def = Defs.Add(C.Name, C.Type, C.Size);
    // The key is recognised by the exact name "Id", at every level of the tree. The other columns
    // keep the flags they get from Add.
    if (C.Name == "Id") Def.SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    if (C.Type == ftDataSet) DefineColumns(Def.ChildDefs(), C.Children);
  }
}

using TValues = std::vector<std::pair<std::string, Variant>>;

// Keeps both ends of the exchange in one object. A test adds rows to the server side first, calls
// Open, and then works on Tree through EditRow, NewRow and DeleteRow. The fixture has to stay
// where it was built, because the provider and the nested datasets hold pointers to Server.
class TOrderBookFixture {
public:
  // The book's root dataset. The rows below it are reached through Nested, which binds further
  // datasets to this one.
  TpulClientDataSet Server;
  std::shared_ptr<TpulLocalAppServer> Provider = std::make_shared<TpulLocalAppServer>();
  std::shared_ptr<TvkoOrderBookFrameTree> Tree = std::make_shared<TvkoOrderBookFrameTree>();

  // Stores one book row, with the values in Book replacing or extending the defaults. Passing
  // {{"DocNumber", 7}} gives Id 1, DocNumber 7 and Status 1. Leave Id at 1: Open asks for book 1
  // and Row writes OrderBookId 1.
  explicit TOrderBookFixture(const TValues& Book = {}) {
    Server.SetName("ServerBook");
    // The definitions have to be complete before CreateDataSet, which builds the fields, nested
    // ones included, from them.
    DefineColumns(Server.FieldDefs(), OrderBookColumns());
    Server.CreateDataSet();
    // Tests refer to rows by the Ids they give, so automatic key values are switched off here and
    // in the nested datasets.
    Server.SetAutoAssignKeyValue(false);
    TValues Row = {{"Id", Variant(1)}, {"DocNumber", Variant(1520)}, {"Status", Variant(1)}};
    for (const auto& V : Book) Set(Row, V.first, V.second);
    Add(Server, Row);
    // The provider receives the address of Server, not a copy made here, so rows added after
    // construction can still be served when the tree is opened.
    Provider->AddProvider("vko_OrderBook_Edit", &Server, lpoFilterByParams);
    Tree->SetAppServer(Provider);
  }
  ~TOrderBookFixture() {
    // The client's tree goes first, then the nested datasets, while Server is still alive. Left to
    // the members' reverse order, Details would be destroyed before Tree.
    Tree.reset();
    Details.clear();
  }

  // The server's nested dataset under the path of dataset field names (the masters stand on the
  // rows added last).
  TpulClientDataSet& Nested(std::initializer_list<const char*> Path) {
    // Grows into the full path while the loop descends: for {"A", "B"} it is "/A", then "/A/B".
    // Using the path and not the last name keeps datasets under different masters apart.
    std::string Key;
    TpulCustomClientDataSet* Master = &Server;
    // Stays null until the loop has run once, so Path needs at least one name.
    TpulClientDataSet* Result = nullptr;
    for (const char* Name : Path) {
      Key += std::string("/") + Name;
      // A dataset is created on the first request and reused afterwards. Calls with the same path
      // return the same object, and with it the same cursor; asking for places after rooms opens
      // just the one missing level.
      auto It = Details.find(Key);
      if (It == Details.end()) {
        auto D = std::make_unique<TpulClientDataSet>();
        D->SetName(Name);
        // The master and the field name have to be set before Open, since they tell the dataset
        // where its rows come from. Each level is bound to the one opened in the previous pass, so
        // the masters already exist.
        D->SetDataSetDataSet(Master);
        D->SetDataSetFieldName(Name);
        D->SetAutoAssignKeyValue(false);
        D->Open();
        // The map owns the dataset through a pointer, so the object does not move when more
        // entries are added, and references handed out earlier stay valid.
        It = Details.emplace(Key, std::move(D)).first;
      }
      Result = It->second.get();
      Master = Result;
    }
    return *Result;
  }
  // Rows added to a nested dataset go under the row where its master stands. To fill two orders,
  // add the first order and its rooms, then the second order and its rooms. Adding both orders
  // first would put all the rooms under the second.
  TpulClientDataSet& AbodeOrders() { return Nested({dfnAbodeOrder}); }
  TpulClientDataSet& Rooms() { return Nested({dfnAbodeOrder, dfnAbodeOrderRoom}); }
  TpulClientDataSet& Places() { return Nested({dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace}); }
  // Needs an order, a room and a place to be current, in that chain, before a row is added.
  TpulClientDataSet& Packets() { return Nested({dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace, dfnAbodeOrderPacket}); }
  TpulClientDataSet& TouristServices() {
    return Nested({dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace, dfnAbodeOrderTouristService});
  }
  TpulClientDataSet& RoomServices() { return Nested({dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderRoomService}); }
  TpulClientDataSet& Reservations() { return Nested({dfnAbodeOrder, dfnAbodeOrderReservation}); }
  TpulClientDataSet& TranspOrders() { return Nested({dfnTranspOrder}); }
  TpulClientDataSet& Seats() { return Nested({dfnTranspOrder, dfnTranspOrderSeat}); }
  TpulClientDataSet& SeatServices() { return Nested({dfnTranspOrder, dfnTranspOrderSeat, dfnTranspOrderService}); }
  TpulClientDataSet& TransferOrders() { return Nested({dfnTransferOrder}); }
  TpulClientDataSet& TransferTourists() { return Nested({dfnTransferOrder, dfnTransferOrderTourist}); }
  TpulClientDataSet& ServiceOrders() { return Nested({dfnServiceOrder}); }
  TpulClientDataSet& Services() { return Nested({dfnServiceOrder, dfnServiceOrderService}); }
  TpulClientDataSet& ServiceTourists() { return Nested({dfnServiceOrder, dfnServiceOrderTourist}); }
  // The master is the tourist of the service order, so the row goes to the tourist added last
  // unless the test moves ServiceTourists first.
  TpulClientDataSet& VoidedServices() { return Nested({dfnServiceOrder, dfnServiceOrderTourist, dfnServiceOrderVoidedService}); }
  TpulClientDataSet& CustomOrders() { return Nested({dfnCustomOrder}); }
  TpulClientDataSet& CustomTourists() { return Nested({dfnCustomOrder, dfnCustomOrderTourist}); }
  TpulClientDataSet& CustomTariffs() { return Nested({dfnCustomOrder, dfnCustomOrderTariff}); }
  TpulClientDataSet& Tourists() { return Nested({dfnTourist}); }
  TpulClientDataSet& Documents() { return Nested({dfnBaseDocument}); }
  TpulClientDataSet& DocumentItems() { return Nested({dfnBaseDocument, dfnBaseDocumentItem}); }
  TpulClientDataSet& Payments() { return Nested({dfnBaseDocument, dfnPayment}); }
  TpulClientDataSet& SupplierInvoices() { return Nested({dfnSupplierInvoice}); }
  TpulClientDataSet& NonstandardServices() { return Nested({dfnNonstandardService}); }

  // Replaces the value in place when the name is present, and otherwise appends the pair. A list
  // without repeated names stays that way, and the order of the names already in it does not
  // change.
  static void Set(TValues& Row, const std::string& Name, const Variant& Value) {
    for (auto& V : Row)
      if (V.first == Name) {
        V.second = Value;
        return;
      }
    Row.emplace_back(Name, Value);
  }
  // Writes exactly the values given, in list order, and posts the row. Unlike Row it fills in no
  // OrderBookId, which suits the book row itself and datasets without that column.
  static void Add(TDataSet& DataSet, const TValues& Values) {
    DataSet.Append();
    for (const auto& [Name, Value] : Values) DataSet.FieldByName(Name)->SetValue(Value);
    DataSet.Post();
  }
  // Adds a row at the end of the dataset; an order row also gets OrderBookId 1.
  void Row(TpulClientDataSet& DataSet, TValues Values) {
    // The field's presence decides: the order datasets and the summary have it, while rooms, seats
    // or tourists do not. An OrderBookId passed by the caller is overwritten with 1. Values is a
    // copy, so the caller's list does not change.
    if (DataSet.FindField("OrderBookId")) Set(Values, "OrderBookId", Variant(1));
    Add(DataSet, Values);
  }

  // Opens the client's book (the server's data as stored so far).
  void Open() {
    // Rows added by the tests are still pending inserts in the change log. Merging makes them the
    // dataset's plain stored records before the client reads them.
    Server.MergeChangeLog();
    // A failed ASSERT leaves this helper, not the test that called it. The test runs on with an
    // unopened tree unless it checks for a fatal failure. The same holds for the other helpers
    // that use ASSERT_TRUE.
    ASSERT_TRUE(Tree->Open(Variant(1)));
  }
  TpulCustomDataFrame* BookFrame() { return Tree->GetOrderBookDataFrame(); }
  // Changes the current row of a frame the way the editor does (the frame edits and applies).
  void EditRow(const char* DataSetFieldName, const TValues& Values) {
    // The row edited is the one where the frame's dataset stands, so a test with several rows has
    // to position it first, for example with Locate on Client.
    TpulCustomDataFrame* Frame = Tree->Frame(DataSetFieldName);
    ASSERT_TRUE(Frame->Edit());
    for (const auto& [Name, Value] : Values) Frame->GetDataSet()->FieldByName(Name)->SetValue(Value);
    // The values go in between Edit and Apply of the frame, so the change is finished by the frame
    // and not by a Post on its dataset.
    ASSERT_TRUE(Frame->Apply());
  }
  // Sets just the values listed; no Id or OrderBookId is added here, unlike rows made on the
  // server side with Row.
  void NewRow(const char* DataSetFieldName, const TValues& Values) {
    TpulCustomDataFrame* Frame = Tree->Frame(DataSetFieldName);
    ASSERT_TRUE(Frame->New());
    for (const auto& [Name, Value] : Values) Frame->GetDataSet()->FieldByName(Name)->SetValue(Value);
    ASSERT_TRUE(Frame->Apply());
  }
  // Deletes the current row of the frame's dataset, so position it through Client first when there
  // are several.
  void DeleteRow(const char* DataSetFieldName) { ASSERT_TRUE(Tree->Frame(DataSetFieldName)->Delete()); }
  // The dataset belongs to the client's tree. Do not keep the reference after Tree is reset.
  TpulCustomClientDataSet& Book() { return *FrameClientDataSet(BookFrame()); }
  TpulCustomClientDataSet& Client(const char* DataSetFieldName) { return *FrameClientDataSet(Tree->Frame(DataSetFieldName)); }

private:
  // Server-side nested datasets by path, as built by Nested. They point to Server or to one
  // another, so they must not outlive it.
  std::map<std::string, std::unique_ptr<TpulClientDataSet>> Details;
};

inline Variant V(int32_t I) { return Variant(I); }
inline Variant B(bool Value) { return Variant(Value); }
inline Variant Null() { return Variant::Null(); }
// Gives the date without a time of day. Pass a real calendar date, because the result of the
// encoding is not looked at here.
inline Variant D(int Year, int Month, int Day) {
  TDateTime T;
  TryEncodeDate(Year, Month, Day, T);
  return Variant(T);
}
// Converts to Currency before wrapping, so the Variant carries a currency amount and not a
// floating point number.
inline Variant Money(double Amount) { return Variant(Currency::FromDouble(Amount)); }
