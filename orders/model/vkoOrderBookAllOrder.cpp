/*
 * Turns the order that an order dataset stands on into one row of the book's summary, and works
 * out the reservation picture, the voucher permission and the prepayment check. Each filler writes
 * identity and texts first, then the markers gathered from the order's own or nested rows, and the
 * invoice fields last. That order matters, because the voucher check reads IsAvoided and both
 * invoice statuses back from the summary row. Searches that need to move between orders or rooms
 * run on a clone, so the caller's dataset keeps its place. The summary row must already be in
 * insert or edit state, and posting it is left to the caller.
 */
#include "orders/model/vkoOrderBookAllOrder.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderInvoiceFilters.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

void Put(TDataSet& Summary, const char* Name, const Variant& Value) { SetFieldIfExists(Summary, Name, Value); }

// A text of the summary, cut with "…" to what its field holds: a long order (a service order of
// many services) must not stop the whole book from opening.
void PutText(TDataSet& Summary, const char* Name, const std::string& Text) {
  // A field size of 0 or 1 is not taken as a limit, so the text is then stored whole. With a size
  // of 100, a text of length 100 goes in unchanged and one of length 101 is cut.
  TField* Field = Summary.FindField(Name);
  if (!Field) return;
  const int32_t Size = Field->Size();
  Field->SetValue(Variant(Size > 1 && Utf8Length(Text) > Size ? TruncateTextWithSuffix(Text, Size, "…") : Text));
}

void CopyStates(TDataSet& Summary, TDataSet& Order) {
  Put(Summary, "IsConfirmed", FieldValueOrNull(Order, BookField::IsConfirmed));
  Put(Summary, "IsTotalConfirmed", FieldValueOrNull(Order, BookField::IsTotalConfirmed));
  Put(Summary, "IsAvoided", FieldValueOrNull(Order, BookField::IsAvoided));
  // The names differ here: the order has IsNeedConfirm, the summary IsNeedConfirmed. The total
  // confirmation flag on the next line has the same name on both sides.
  Put(Summary, "IsNeedConfirmed", FieldValueOrNull(Order, "IsNeedConfirm"));
  Put(Summary, "IsNeedTotalConfirmed", FieldValueOrNull(Order, BookField::IsNeedTotalConfirmed));
  Put(Summary, "IsNeedAvoidance", FieldValueOrNull(Order, BookField::IsNeedAvoidance));
}

// Shared by all kinds except transport, whose return leg needs blank texts and no tour point.
// BeginField is a parameter because a transfer starts at its DepartureDateTime while the other
// callers pass BeginDate.
void CommonFields(TDataSet& Summary, TpulCustomClientDataSet& Order, int32_t ServiceTypeId, const std::string& Hint,
                  const std::string& Text, const char* BeginField) {
  Put(Summary, "ServiceTypeId", Variant(ServiceTypeId));
  PutText(Summary, BookField::Order, Text);
  PutText(Summary, BookField::OrderHint, Hint);
  CopyStates(Summary, Order);
  Put(Summary, "SentToSupplier", FieldValueOrNull(Order, BookField::SentToSupplier));
  // The order's Id is the key that the fillers use to find the order again on a clone, so it is
  // read as a required field. The other order fields go through FieldValueOrNull.
  Put(Summary, "OrderId", Order.FieldByName(BookField::Id)->Value());
  Put(Summary, "OrderNumber", FieldValueOrNull(Order, BookField::OrderNumber));
  Put(Summary, "OrderBookId", FieldValueOrNull(Order, BookField::OrderBookId));
  Put(Summary, "TourPointId", FieldValueOrNull(Order, BookField::TourPointId));
  Put(Summary, "BeginDate", FieldValueOrNull(Order, BeginField));
  Put(Summary, "OrderDateTime", FieldValueOrNull(Order, BookField::OrderDateTime));
  Put(Summary, "IsInsertedStateOrder", Variant(IsRecordInserted(Order)));
}

// IsNonStandardOrder is the union of the three flags and Other. Other has no field of its own: an
// abode order whose only peculiarity is the room placing gets false in the three flags and true in
// IsNonStandardOrder.
void Markers(TDataSet& Summary, bool NonContract, bool NonStandardService, bool NonStandardPrice, bool Other = false) {
  Put(Summary, "IsNonContractOrder", Variant(NonContract));
  Put(Summary, "IsNonStandardServiceExists", Variant(NonStandardService));
  Put(Summary, "IsNonStandardPriceExists", Variant(NonStandardPrice));
  Put(Summary, "IsNonStandardOrder", Variant(NonContract || NonStandardService || NonStandardPrice || Other));
}

// Must run after the order number and the states are in the row, since its last step looks at them
// through CanPrintOrderVoucher.
void InvoiceFields(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TDataSet& Order, int32_t OrderType,
                   TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  const Variant Number = FieldValueOrNull(Order, BookField::OrderNumber);
  bool Zero = false;
  const int32_t Customer = GetOrderCustomerInvoiceStatus(BookFrame, OrderType, Number, Zero);
  Put(Summary, "CustomerInvoiceStatus", Variant(Customer));
  Put(Summary, "IsZeroInvoice", Variant(Zero));
  // A custom order is given no once-only supplier lookup, whatever the caller passed in.
  Put(Summary, "SupplierInvoiceStatus",
      Variant(GetOrderSupplierInvoiceStatus(BookFrame, OrderType, Number, OrderType == otCustom ? nullptr : OnceOnly)));
  const TDateTime InvoiceDate = GetOrderInvoiceDate(BookFrame, Customer, OrderType, Number);
  // NoDate is a marker for "no invoice date", so it becomes null and does not show up in the
  // summary as a real date.
  Put(Summary, "OrderDateTimeWithInvoice", InvoiceDate.Value == NoDate.Value ? Variant::Null() : Variant(InvoiceDate));
  // Keep this last: the permission is decided from the CustomerInvoiceStatus and
  // SupplierInvoiceStatus written just above. Put earlier, it would judge the row by its previous
  // or empty statuses.
  Put(Summary, "AllowPrintVoucher", Variant(CanPrintOrderVoucher(Number, OrderType, CheckPrepay, false, *BookFrame->GetDataSet())));
}

bool Exists(TpulCustomClientDataSet& DataSet, const char* Expression) { return RowExists(DataSet, Expression); }

}  // namespace

// Tests the row the dataset stands on, while NonStandardPriceExpression searches the rows of a
// dataset for the same condition. Both name the same four fields and have to change together, or
// order kinds would be marked by different rules. Amounts play no part; a price counts as
// non-standard by its own currency or commission percent.
bool HasNonStandardPrice(const TDataSet& Row) {
  for (const char* Name : {BookField::NominalCurrencyId, BookField::CostCurrencyId, BookField::CommissionCurrencyId, BookField::CommissionPercent})
    if (!VarIsEmptyValue(FieldValueOrNull(Row, Name))) return true;
  return false;
}

void FillAbodeOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                               TpulCustomClientDataSet* OnceOnly, bool CheckPrepay, const std::string& Hint,
                               const std::string& Text) {
  CommonFields(Summary, Orders, stAbode, Hint, Text, "BeginDate");
  const Variant Id = Orders.FieldByName(BookField::Id)->Value();
  Put(Summary, "Images", Variant(GetAbodeOrderReservationState(Orders, *GetAbodeOrderReservationDataSet(Orders), Id)));
  {
    // The rooms and places are walked on a clone standing on the same order, so the caller's
    // position in Orders and its nested rows is not disturbed. If the clone does not find the
    // order, the markers are left unwritten.
    TvkoClone Clone(Orders);
    if (Clone->Locate(BookField::Id, Id, 0)) {
      // For abode orders, being without contract means that no hotel quota is named in the order.
      const bool NonContract = VarIsEmptyValue(FieldValueOrNull(*Clone, BookField::HotelQuotaId));
      bool Service = false, Price = false, Placing = false;
      TpulCustomClientDataSet *Rooms, *Places, *RoomServices, *TouristServices, *Packets;
      GetAbodeOrderDetailDataSets(*Clone, Rooms, Places, RoomServices, TouristServices, Packets);
      Placing = Exists(*Rooms, "IsNonStandardRoomPlacing = True");
      // The loop ends as soon as both flags are true, because further rooms could not change them.
      // Rooms with IsAvoided add nothing: if such a room has a non-standard service and the only
      // other room has just a CostCurrencyId, the result is Service false and Price true.
      for (Rooms->First(); !Rooms->Eof() && !(Service && Price); Rooms->Next()) {
        if (VarToBoolOrFalse(Rooms->FieldByName(BookField::IsAvoided)->Value())) continue;
        Price = Price || HasNonStandardPrice(*Rooms) || Exists(*RoomServices, NonStandardPriceExpression);
        Service = Service || Exists(*RoomServices, "NonstandardServiceId is not null");
        // Tourist services hang below places, so each place has to become current before its
        // services can be searched.
        ForEachCloneRow(*Places, [&] {
          Service = Service || Exists(*TouristServices, "NonstandardServiceId is not null");
          Price = Price || Exists(*TouristServices, NonStandardPriceExpression);
        });
      }
      Markers(Summary, NonContract, Service, Price, Placing);
    }
  }
  InvoiceFields(Summary, BookFrame, Orders, otAbode, OnceOnly, CheckPrepay);
}

// Writes the common fields itself, because a return leg has a summary row too but shows no text,
// hint or tour point there; those belong to the forward leg's row.
void FillTranspOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                TpulCustomClientDataSet* OnceOnly, bool CheckPrepay, const std::string& Hint,
                                const std::string& Text) {
  Put(Summary, "ServiceTypeId", Variant(stTransp));
  const Variant Id = Orders.FieldByName(BookField::Id)->Value();
  Put(Summary, "OrderId", Id);
  Put(Summary, "OrderNumber", FieldValueOrNull(Orders, BookField::OrderNumber));
  Put(Summary, "OrderBookId", FieldValueOrNull(Orders, BookField::OrderBookId));
  Put(Summary, "IsNewOrder", Variant(false));
  Put(Summary, "BeginDate", FieldValueOrNull(Orders, BookField::DepartureDateTime));
  if (VarToBoolOrFalse(FieldValueOrNull(Orders, BookField::IsBackTranspOrder))) {
    Put(Summary, "Order", Variant(std::string()));
    Put(Summary, "OrderHint", Variant(std::string()));
    Put(Summary, "TourPointId", Variant::Null());
  } else {
    const Variant TourPoint = FieldValueOrNull(Orders, BookField::TourPointId);
    Put(Summary, "TourPointId", TourPoint);
    PutText(Summary, BookField::Order, Text);
    PutText(Summary, BookField::OrderHint, Hint);
    // Without a tour point the state fields are not written at all, and the same holds for a
    // return leg. The voucher check below then sees whatever IsAvoided the row already had.
    if (!VarIsEmptyValue(TourPoint)) CopyStates(Summary, Orders);
  }
  Put(Summary, "Images", Variant(GetTranspOrderReservationState(Orders, *GetTranspOrderSeatDataSet(Orders), Id)));
  Put(Summary, "OrderDateTime", FieldValueOrNull(Orders, BookField::OrderDateTime));
  Put(Summary, "SentToSupplier", FieldValueOrNull(Orders, BookField::SentToSupplier));
  Put(Summary, "IsInsertedStateOrder", Variant(IsRecordInserted(Orders)));
  bool Price = false;
  {
    TvkoClone Clone(Orders);
    if (Clone->Locate(BookField::Id, Id, 0)) {
      // Fetches the seats from wherever the clone stands at the time of the call, so the same code
      // serves the forward leg and, after the next Locate, the return leg.
      auto LegPrice = [&] {
        TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*Clone);
        return Exists(*Seats, NonStandardPriceExpression) ||
               Exists(*GetNestedDataSet(*Seats, dfnTranspOrderService), NonStandardPriceExpression);
      };
      Price = LegPrice();
      const Variant BackId = FieldValueOrNull(*Clone, BookField::BackTranspOrderId);
      // The return leg is consulted only if the forward leg has standard prices. A forward order
      // is thus marked when just one seat of its return order has its own currency.
      if (!Price && !VarIsEmptyValue(BackId) && Clone->Locate(BookField::Id, BackId, 0)) Price = LegPrice();
    }
  }
  Markers(Summary, false, false, Price);
  InvoiceFields(Summary, BookFrame, Orders, otTransp, OnceOnly, CheckPrepay);
}

void FillTransferOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                  TpulCustomClientDataSet* OnceOnly, bool CheckPrepay, const std::string& Hint,
                                  const std::string& Text) {
  CommonFields(Summary, Orders, stTransfer, Hint, Text, "DepartureDateTime");
  // A transfer is without contract when it names no TransferId. Its prices are in the order row
  // itself, so the row test is used instead of a search through nested rows.
  Markers(Summary, VarIsEmptyValue(FieldValueOrNull(Orders, BookField::TransferId)), false, HasNonStandardPrice(Orders));
  InvoiceFields(Summary, BookFrame, Orders, otTransfer, OnceOnly, CheckPrepay);
}

void FillServiceOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                 TpulCustomClientDataSet* OnceOnly, bool CheckPrepay, const std::string& Hint,
                                 const std::string& Text) {
  CommonFields(Summary, Orders, stService, Hint, Text, "BeginDate");
  Put(Summary, "IsNecessaryOrder", FieldValueOrNull(Orders, BookField::IsNecessaryOrder));
  TpulCustomClientDataSet* Services = GetServiceOrderServiceDataSet(Orders);
  // The contract test runs the other way round from the abode and transfer ones: here a filled
  // OnceOnlySupplierId is what marks the order as without contract.
  Markers(Summary, !VarIsEmptyValue(FieldValueOrNull(Orders, BookField::OnceOnlySupplierId)),
          Exists(*Services, "NonstandardServiceId is not null"), Exists(*Services, NonStandardPriceExpression));
  InvoiceFields(Summary, BookFrame, Orders, otService, OnceOnly, CheckPrepay);
}

void FillCustomOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                TpulCustomClientDataSet* OnceOnly, bool CheckPrepay, const std::string& Hint,
                                const std::string& Text) {
  CommonFields(Summary, Orders, stCustom, Hint, Text, "BeginDate");
  Put(Summary, "IsNecessaryOrder", FieldValueOrNull(Orders, BookField::IsNecessaryOrder));
  Markers(Summary, false, false, HasNonStandardPrice(Orders));
  InvoiceFields(Summary, BookFrame, Orders, otCustom, OnceOnly, CheckPrepay);
}

int32_t GetAbodeOrderReservationState(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Reservations,
                                      const Variant& OrderId) {
  // An inactive or empty order dataset gives 0. Otherwise the order is made current first, since
  // Reservations is expected to be nested in Orders and to follow it. That move is made only in
  // browse state, because leaving a row that is being inserted or edited would end its editing.
  if (!Orders.Active() || Orders.IsEmpty()) return 0;
  // The summary's rebuild hands over the dataset already standing on the order.
  if (Orders.State() == dsBrowse && !VarSameValues(Orders.FieldByName(BookField::Id)->Value(), OrderId)) Orders.Locate(BookField::Id, OrderId, 0);
  const bool Quota = Exists(Reservations, "RoomQuantity > 0");
  const bool ByRequest = Exists(Reservations, "RoomQuantityByRequest > 0");
  // Two quota rooms and one by request give 1, two quota rooms alone give 2. Rooms by request
  // without quota rooms fall through to 0.
  if (Quota && ByRequest) return 1;
  if (Quota) return 2;
  return 0;
}

int32_t GetTranspOrderReservationState(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet&, const Variant& OrderId) {
  if (!Orders.Active() || Orders.IsEmpty()) return 0;
  if (Orders.State() == dsBrowse && !VarSameValues(Orders.FieldByName(BookField::Id)->Value(), OrderId)) Orders.Locate(BookField::Id, OrderId, 0);
  // The clone is needed because the return leg is another row of the same dataset, and reaching it
  // must not move the caller's cursor.
  TvkoClone Clone(Orders);
  if (!Clone->Locate(BookField::Id, OrderId, 0)) return 0;
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*Clone);
  // These three tests read the seats of the clone's current order, so their answers change once
  // the clone moves to the return leg. Seats with TouristTypeId 2 are left out of the reserved and
  // unreserved tests, but not out of the number test.
  auto Numbers = [&] {
    return Exists(*Seats, "ReservationNumber is not null and ReservationNumber <> ''") ||
           Exists(*Seats, "TicketNumber is not null and TicketNumber <> ''");
  };
  auto Reserved = [&] { return Exists(*Seats, "IsReserved=2 and TouristTypeId<>2"); };
  auto Unreserved = [&] { return Exists(*Seats, "IsReserved=0 and TouristTypeId<>2"); };
  const bool Own = Numbers();
  // For one leg: 2 when some seat is reserved and none is unreserved, 1 when there are both, 0
  // when none is reserved. A seat whose IsReserved is neither 0 nor 2 counts for neither side.
  int32_t State = Reserved() ? (Unreserved() ? 1 : 2) : 0;
  bool ReturnNumbers = false;
  const Variant BackId = FieldValueOrNull(*Clone, BookField::BackTranspOrderId);
  if (!VarIsEmptyValue(BackId) && Clone->Locate(BookField::Id, BackId, 0)) {
    ReturnNumbers = Numbers();
    const bool R = Reserved(), U = Unreserved();
    // Merges the legs so that 2 survives only when both are fully reserved, and 0 only when
    // neither has a reserved seat. A forward leg at 2 with a return leg wholly unreserved becomes
    // 1, and so does 0 with a fully reserved return.
    if (R && U && (State == 0 || State == 2)) State = 1;
    else if (R && !U && State == 0) State = 1;
    else if (!R && State == 2) State = 1;
  }
  return (Own || ReturnNumbers) ? 3 : State;
}

// The order type and the last flag are accepted but have no influence on the answer. An inactive
// summary, or an order number not found in it, means no permission.
bool CanPrintOrderVoucher(const Variant& OrderNumber, int32_t, bool CheckPrepay, bool, TDataSet& Book) {
  TpulCustomClientDataSet* Summary = GetAllOrderDataSet(Book);
  if (!Summary->Active()) return false;
  Variant Row;
  const char* Names = "IsAvoided;CustomerInvoiceStatus;SupplierInvoiceStatus";
  // The row being filled counts as the current row, also the first one of an empty summary (which
  // no lookup finds before it is posted).
  const bool HasCurrent = Summary->State() == dsInsert || Summary->State() == dsEdit || !Summary->IsEmpty();
  if (HasCurrent && VarSameValues(FieldValueOrNull(*Summary, BookField::OrderNumber), OrderNumber))
    Row = Summary->FieldValues(Names);
  else if (!Summary->LookupValues(BookField::OrderNumber, OrderNumber, Names, 0, Row))
    return false;
  if (VarToBoolOrFalse(Row.GetElement(0))) return false;
  // An empty status reads as 0, so an order without a supplier or customer status is refused.
  // Status 2 is refused on either side.
  const int32_t Supplier = VarToIntDefZero(Row.GetElement(2));
  if (Supplier == 0 || Supplier == 2) return false;
  const int32_t Customer = VarToIntDefZero(Row.GetElement(1));
  if (Customer == 0 || Customer == 2) return false;
  // Customer statuses 1, 5 and from 8 upwards allow printing whatever has been paid. Of the others
  // up to 7, that leaves 3, 4, 6 and 7, which depend on the prepayment, and only if CheckPrepay is
  // set.
  if (Customer == 1 || Customer == 5 || Customer >= 8) return true;
  if (!CheckPrepay) return true;
  return GetOrderPrepayState(Book, OrderNumber, FieldValueOrNull(Book, BookField::IssuePrepayPercent), false, Variant::Null());
}

// The first document that passes the filter and has an item for the order decides alone; later
// ones are not looked at. With no such document the answer is false.
bool GetOrderPrepayState(TDataSet& Book, const Variant& OrderNumber, const Variant& PrepayPercent, bool StatusShortcut,
                         const Variant& DiscountPercent) {
  TpulCustomClientDataSet* Documents = GetBaseDocumentDataSet(Book);
  if (!Documents->Active()) return false;
  // The filter is set on a clone, so the book's own document dataset stays unfiltered. Items is
  // taken from the clone and follows it from document to document.
  TvkoClone Clone(*Documents);
  Clone->SetFilter(FormatDocType1Or3Filter());
  Clone->SetFiltered(true);
  TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*Clone);
  for (Clone->First(); !Clone->Eof(); Clone->Next()) {
    if (!RowExists(*Items, "OrderNumber = ?", {OrderNumber})) continue;
    const int32_t Status = VarToIntDefZero(Clone->FieldByName(BookField::DocumentStatus)->Value());
    if (StatusShortcut && (Status == 5 || Status == 9)) return true;
    // An empty percentage asks for the full total, and an empty discount means none.
    const long double Percent = VarIsEmptyValue(PrepayPercent) ? 100.0L : PrepayPercent.AsDouble();
    const long double Discount = VarIsEmptyValue(DiscountPercent) ? 0.0L : DiscountPercent.AsDouble();
    const long double Total = static_cast<long double>(VarToCurrOrZero(Clone->FieldByName(BookField::Total)->Value()).Value);
    // The arithmetic stays in Currency's raw integer units and is rounded once at the end. A raw
    // total of 1000000 with 30 percent prepayment and 10 percent discount requires 1000000 * 0.3 *
    // 0.9 = 270000. An empty total requires 0, which an empty PrepayValue also meets.
    const Currency Required = Currency::FromRaw(static_cast<int64_t>(std::llround(Total * Percent / 100.0L * (1.0L - Discount / 100.0L))));
    return VarToCurrOrZero(FieldValueOrNull(*Clone, BookField::PrepayValue)) >= Required;
  }
  return false;
}
