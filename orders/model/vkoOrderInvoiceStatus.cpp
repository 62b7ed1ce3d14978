/*
 * Works out, from the order and document datasets of a book, whether an order needs a customer or
 * a supplier invoice and how far that invoice has got. The status functions find the order on a
 * clone, test whether it is free of an invoice, and go on to the documents if it is not. Both free
 * tests fill a key as they run, and the later document search relies on that key, so the order of
 * the two steps matters. A return leg of a transport order takes its key from the outbound order.
 * The book status is computed apart from this, from status values already stored in the order rows
 * and from document totals.
 */
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderInvoiceFilters.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protOrderBookStatus.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::IsTrue;

// Some row of the dataset (each row the dataset shows) answers the test.
bool AnyRow(TpulCustomClientDataSet& DataSet, const std::function<bool(TDataSet&)>& Test) {
  if (!DataSet.Active()) return false;
  bool Found = false;
  // The walk has no early exit, so the short-circuit keeps Test from running again after the first
  // hit.
  ForEachCloneRow(DataSet, [&] { Found = Found || Test(DataSet); });
  return Found;
}

// The penalty rows of an order (the clone stands on it): the test on any of them.
bool AnyPenaltyRow(TpulCustomClientDataSet& Clone, int32_t OrderType, const std::function<bool(TDataSet&)>& Test) {
  // Where the penalty sums sit depends on the kind: in nested detail rows for the four kinds named
  // here, on the order row itself for the others.
  switch (OrderType) {
  case otAbode: {
    TpulCustomClientDataSet *Rooms, *Places, *RoomServices, *TouristServices, *Packets;
    GetAbodeOrderDetailDataSets(Clone, Rooms, Places, RoomServices, TouristServices, Packets);
    bool Found = false;
    ForEachCloneRow(*Rooms, [&] {
      // Skips the detail datasets of the remaining rooms once a match is known, since the walk
      // itself cannot be stopped.
      if (Found) return;
      Found = Test(*Rooms) || AnyRow(*RoomServices, Test);
      ForEachCloneRow(*Places, [&] { Found = Found || AnyRow(*TouristServices, Test) || AnyRow(*Packets, Test); });
    });
    return Found;
  }
  case otTransp: {
    TpulCustomClientDataSet *Seats, *Services;
    GetTranspOrderDetailDataSets(Clone, Seats, Services);
    bool Found = false;
    ForEachCloneRow(*Seats, [&] { Found = Found || Test(*Seats) || AnyRow(*Services, Test); });
    return Found;
  }
  case otTransfer: return AnyRow(*GetTransferOrderTouristDataSet(Clone), Test);
  case otService: {
    TpulCustomClientDataSet *Services, *Tourists, *Voided;
    GetServiceOrderDetailDataSets(Clone, Services, Tourists, Voided);
    bool Found = false;
    // Voided is read anew at each tourist row; the tourist row itself is not tested.
    ForEachCloneRow(*Tourists, [&] { Found = Found || AnyRow(*Voided, Test); });
    return Found;
  }
  default: return Test(Clone);
  }
}

// What the customer-side checks go on with after the free test: the number to look for in
// documents and the supplier to compare with the book's own agencies. For a return leg both come
// from the outbound order.
struct TCustomerKey {
  Variant OrderNumber = Variant::Null(), SupplierId = Variant::Null();
  bool Empty() const { return VarIsEmptyValue(OrderNumber); }
};

// The kind's customer-side test on the order the clone stands on: whether it is free of an invoice.
bool IsFreeOfCustomerInvoice(TpulCustomClientDataSet& Clone, int32_t OrderType, const TDataSet& Book, TCustomerKey& Key) {
  Key.OrderNumber = FieldValueOrNull(Clone, BookField::OrderNumber);
  Key.SupplierId = FieldValueOrNull(Clone, BookField::SupplierId);
  if (OrderType == otTransp && IsTrue(FieldValueOrNull(Clone, BookField::IsBackTranspOrder))) {
    // A return leg is judged by its outbound order.
    Variant Outbound;
    // The outbound order is the row whose BackTranspOrderId holds this leg's Id. With a return leg
    // of Id 12 and an outbound row numbered 3 that points to 12, the key number becomes 3. If no
    // row points here, the leg keeps its own values.
    if (Clone.LookupValues(BookField::BackTranspOrderId, Clone.FieldByName(BookField::Id)->Value(), "OrderNumber;SupplierId", 0, Outbound)) {
      Key.OrderNumber = Outbound.GetElement(0);
      Key.SupplierId = Outbound.GetElement(1);
    }
  }
  // An order that is not avoided needs its invoice; the key is already filled by now, because the
  // caller goes on to use it.
  if (!IsTrue(FieldValueOrNull(Clone, BookField::IsAvoided))) return false;
  const bool NoCustomer = IsOrderBookWithoutCustomer(Book);
  // An avoided order still needs an invoice when a penalty can be charged. Supplier penalties
  // count here only if the book has a customer to pass them on to.
  if (IsTrue(FieldValueOrNull(Clone, BookField::CustomerPenaltyScheduleExists)) ||
      (!NoCustomer && IsTrue(FieldValueOrNull(Clone, BookField::SupplierPenaltyScheduleExists))))
    return false;
  // No schedule exists, so the single penalty rows decide: one recorded sum is enough to make the
  // order need an invoice.
  return !AnyPenaltyRow(Clone, OrderType, [&](TDataSet& Row) {
    return HasCustomerPenaltySum(Row) || (!NoCustomer && HasSupplierPenaltySum(Row));
  });
}

// The first counted document (by the filter) with an item of the order; false when none.
bool FindDocumentOfOrder(TpulCustomDataFrame* BookFrame, const std::string& Filter, const Variant& OrderNumber,
                         const std::function<void(TDataSet&)>& Found) {
  // A book without documents (every new one) asks for every order: no clone to make then.
  TpulCustomClientDataSet& Source = *GetBaseDocumentDataSetOfFrame(BookFrame);
  if (Source.Active() && Source.IsEmpty()) return false;
  // The filter and the cursor moves are applied to a clone, so the book's own document dataset
  // keeps its filter and position.
  TvkoClone Documents(Source);
  Documents->SetFilter(Filter);
  Documents->SetFiltered(true);
  // The items are taken from the clone, not from the source, so that they belong to the document
  // the loop stands on.
  TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*Documents);
  for (Documents->First(); !Documents->Eof(); Documents->Next())
    if (RowExists(*Items, "OrderNumber = ?", {OrderNumber})) {
      // The callback must read what it needs from the document at once, as the clone ends with
      // this function.
      Found(*Documents);
      return true;
    }
  return false;
}

// An empty number counts as not found without a search. On success the clone stands on the order,
// which the free tests require.
bool LocateOrder(TvkoClone& Clone, const Variant& OrderNumber) {
  return !VarIsEmptyValue(OrderNumber) && Clone->Locate(BookField::OrderNumber, OrderNumber, 0);
}

// Runs Work on a fresh clone of the kind's order dataset and passes its result back. The clone
// lives only for the call, so Work must return values and not references to rows. An unknown kind
// throws.
template <class TWork>
auto WithOrderClone(TpulCustomDataFrame* BookFrame, int32_t OrderType, TWork Work) {
  TpulCustomClientDataSet* Orders = GetOrderDataSetByTypeOfFrame(BookFrame, OrderType);
  if (!Orders) throw Exception("Внутренняя ошибка! Не правильный вид заказа");
  TvkoClone Clone(*Orders);
  return Work(Clone);
}

// Shared by the two customer-side queries, which differ in the document filter and in whether the
// book's own agency as supplier frees the order. The tests for "not needed" come before the
// document search, so an existing document does not change a result of 1.
int32_t CustomerStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber, bool OwnTouragency,
                       const std::string& Filter, bool& ZeroTotal) {
  // Reset first, so the returns that never reach a document leave it False.
  ZeroTotal = false;
  TDataSet& Book = *BookFrame->GetDataSet();
  return WithOrderClone(BookFrame, OrderType, [&](TvkoClone& Clone) -> int32_t {
    if (!LocateOrder(Clone, OrderNumber)) return 0;
    TCustomerKey Key;
    if (IsFreeOfCustomerInvoice(*Clone, OrderType, Book, Key)) return 1;
    const Variant Agency = FieldValueOrNull(Book, BookField::TouragencyId);
    // Nobody is invoiced for an order supplied by the book's own subagency or, if OwnTouragency is
    // set, by its agency. Without an agency in the book neither comparison is made.
    if (!Key.Empty() && !VarIsEmptyValue(Key.SupplierId) && !VarIsEmptyValue(Agency)) {
      if (VarSameValues(FieldValueOrNull(Book, BookField::SubagencyId), Key.SupplierId)) return 1;
      if (OwnTouragency && VarSameValues(Agency, Key.SupplierId)) return 1;
    }
    // Unopened documents prove nothing about a missing invoice, so the answer is 0 and not 2.
    if (!GetBaseDocumentDataSetOfFrame(BookFrame)->Active() || Key.Empty()) return 0;
    // Stays 2 unless a document is found; the first match supplies both the status and the
    // zero-total flag.
    int32_t Result = 2;
    FindDocumentOfOrder(BookFrame, Filter, Key.OrderNumber, [&](TDataSet& Document) {
      ZeroTotal = VarToCurrOrZero(Document.FieldByName(BookField::Total)->Value()) == Currency();
      Result = DocumentStatusToInvoiceStatus(Document.FieldByName(BookField::DocumentStatus)->Value());
    });
    return Result;
  });
}

// The supplier-side counterpart of the customer key. It also carries the once-only supplier and
// the juridical persons, with which the caller recognises an order that the organisation supplies
// to itself.
struct TSupplierKey {
  Variant OrderNumber = Variant::Null(), SupplierId = Variant::Null(), OnceOnlySupplierId = Variant::Null(),
          OrgId = Variant::Null(), OrgJuridicalPersonId = Variant::Null(), JuridicalPersonId = Variant::Null();
  bool PostPaymentDue = false;
  bool Empty() const { return VarIsEmptyValue(OrderNumber); }
};

// The date on which the order ends: arrival for transport, departure for a transfer, EndDate for
// the rest.
Variant OrderEndDate(TDataSet& Order, int32_t OrderType) {
  switch (OrderType) {
  case otTransp: return FieldValueOrNull(Order, BookField::ArrivalDateTime);
  case otTransfer: return FieldValueOrNull(Order, BookField::DepartureDateTime);
  default: return FieldValueOrNull(Order, BookField::EndDate);
  }
}

// True when no supplier invoice is needed. Key and Avoided are filled before the first return,
// since the caller reads them whatever the result.
bool IsFreeOfSupplierInvoice(TpulCustomClientDataSet& Clone, int32_t OrderType, TpulCustomClientDataSet* OnceOnly,
                             TSupplierKey& Key, bool& Avoided) {
  const TDateTime Now = NowUTC();
  Key.OrderNumber = FieldValueOrNull(Clone, BookField::OrderNumber);
  Key.SupplierId = FieldValueOrNull(Clone, BookField::SupplierId);
  Key.OrgJuridicalPersonId = FieldValueOrNull(Clone, BookField::OrgJuridicalPersonId);
  Key.JuridicalPersonId = FieldValueOrNull(Clone, BookField::JuridicalPersonId);
  Variant Scheme = FieldValueOrNull(Clone, BookField::SupplierPaymentScheme);
  if (OrderType == otTransp) {
    // Transport has no separate once-only field read here, so its supplier id fills both places.
    Key.OnceOnlySupplierId = Key.SupplierId;
    if (IsTrue(FieldValueOrNull(Clone, BookField::IsBackTranspOrder))) {
      Variant Outbound;
      if (Clone.LookupValues(BookField::BackTranspOrderId, Clone.FieldByName(BookField::Id)->Value(),
                             "OrderNumber;SupplierId;OrgJuridicalPersonId;JuridicalPersonId;SupplierPaymentScheme", 0,
                             Outbound)) {
        Key.OrderNumber = Outbound.GetElement(0);
        Key.SupplierId = Key.OnceOnlySupplierId = Outbound.GetElement(1);
        Key.OrgJuridicalPersonId = Outbound.GetElement(2);
        Key.JuridicalPersonId = Outbound.GetElement(3);
        // The payment scheme follows the outbound order too, but the end date used below is still
        // that of the return leg.
        Scheme = Outbound.GetElement(4);
      }
    }
  } else if (OrderType != otCustom) {
    Key.OnceOnlySupplierId = FieldValueOrNull(Clone, BookField::OnceOnlySupplierId);
  }
  if (OrderType != otTransp) Key.OrgId = FieldValueOrNull(Clone, BookField::OrgId);
  Key.PostPaymentDue = IsPostPaymentDue(Scheme, OrderEndDate(Clone, OrderType), Now);
  Avoided = IsTrue(FieldValueOrNull(Clone, BookField::IsAvoided));
  // An avoided order without any supplier penalty is free. With a penalty it passes through the
  // same supplier tests as a live order.
  if (Avoided && !IsTrue(FieldValueOrNull(Clone, BookField::SupplierPenaltyScheduleExists)) &&
      !AnyPenaltyRow(Clone, OrderType, [](TDataSet& Row) { return HasSupplierPenaltySum(Row); }))
    return true;
  if (OrderType == otTransp) return false;
  // Once a once-only card is given, it alone decides: the order is free if the card names neither
  // supplier nor hotel, or if no card lookup was passed in.
  if (!VarIsEmptyValue(Key.OnceOnlySupplierId)) return !HasSupplierOrHotel(OnceOnly, Key.OnceOnlySupplierId);
  // An abode order without a once-only card needs an invoice even when its supplier is empty; the
  // remaining kinds are free in that case.
  if (OrderType == otAbode) return false;
  return VarIsEmptyValue(Key.SupplierId);
}

}  // namespace

// An empty document status is mapped as status 0.
int32_t DocumentStatusToInvoiceStatus(const Variant& DocumentStatus) {
  return protOrderBookStatus::InvoiceStatusOfDocument(VarToIntDefZero(DocumentStatus));
}

int32_t GetOrderCustomerInvoiceStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber,
                                      bool& ZeroTotal) {
  return CustomerStatus(BookFrame, OrderType, OrderNumber, true, FormatDocType1Or3Filter(), ZeroTotal);
}

// Uses another document filter than the customer status and does not free orders supplied by the
// book's own agency. The zero-total flag is dropped.
Variant GetOrderCustomerInvoiceDocStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber) {
  bool Zero = false;
  return Variant(CustomerStatus(BookFrame, OrderType, OrderNumber, false, FormatDocType2Filter(), Zero));
}

int32_t GetOrderSupplierInvoiceStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber,
                                      TpulCustomClientDataSet* OnceOnlySuppliers) {
  TDataSet& Book = *BookFrame->GetDataSet();
  return WithOrderClone(BookFrame, OrderType, [&](TvkoClone& Clone) -> int32_t {
    TSupplierKey Key;
    bool Avoided = false, Free = false;
    // If the order is not found, the key stays empty and the result further down is 0.
    if (LocateOrder(Clone, OrderNumber)) Free = IsFreeOfSupplierInvoice(*Clone, OrderType, OnceOnlySuppliers, Key, Avoided);
    const Variant Agency = FieldValueOrNull(Book, BookField::TouragencyId), Subagency = FieldValueOrNull(Book, BookField::SubagencyId);
    const bool OwnSupplier = !VarIsEmptyValue(Agency) && ((!VarIsEmptyValue(Subagency) && VarSameValues(Key.SupplierId, Subagency)) ||
                                                          VarSameValues(Key.SupplierId, Agency));
    // The order's organisation and its supplier side are the same juridical person, for example 7
    // and 7, so there is nobody to invoice.
    const bool OwnPerson = !VarIsEmptyValue(Key.OrgJuridicalPersonId) &&
                           VarToIntOrZero(Key.OrgJuridicalPersonId) == VarToIntOrZero(Key.JuridicalPersonId);
    if (Free || OwnSupplier || OwnPerson) {
      if (Avoided || Key.Empty() || !VarIsEmptyValue(Key.SupplierId) || !VarIsEmptyValue(Key.OnceOnlySupplierId)) return 1;
      // Reached by an order that is not avoided and names no supplier at all. With no OrgId
      // either, the juridical persons decide: 8 and 8 give 1, while 5 and 8 give 0.
      if (VarIsEmptyValue(Key.OrgId)) return VarSameValues(Key.JuridicalPersonId, Key.OrgJuridicalPersonId) ? 1 : 0;
      return 1;
    }
    TpulCustomClientDataSet* Invoices = GetSupplierInvoiceDataSetOfFrame(BookFrame);
    if (!Invoices->Active() || Key.Empty()) return 0;
    // Once post-payment is due, an invoice counts only if it was itself made under scheme 3; one
    // under another scheme leaves the order at 2. Avoided orders skip this and accept any scheme.
    if (Key.PostPaymentDue && !Avoided)
      return RowExists(*Invoices, "OrderNumber = ? and DocumentStatus <> ? and SupplierPaymentScheme = ?",
                       {Key.OrderNumber, Variant(6), Variant(3)})
                 ? 3
                 : 2;
    // Invoices with DocumentStatus 6 are ignored, so an order held by such invoices alone counts
    // as missing one.
    return RowExists(*Invoices, "OrderNumber = ? and DocumentStatus <> ?", {Key.OrderNumber, Variant(6)}) ? 3 : 2;
  });
}

// The book's creation time is the fallback for both branches: it stands when the order has no
// date, or when no document with a creation time is found.
TDateTime GetOrderInvoiceDate(TpulCustomDataFrame* BookFrame, int32_t CustomerInvoiceStatus, int32_t OrderType,
                              const Variant& OrderNumber) {
  TDataSet& Book = *BookFrame->GetDataSet();
  TDateTime Result = VarToDateOrNoDate(FieldValueOrNull(Book, BookField::CreationTime));
  // Only statuses 3 to 8 mean that a document holds the order; for the others the order's own date
  // is used.
  if (CustomerInvoiceStatus < 3 || CustomerInvoiceStatus > 8) {
    WithOrderClone(BookFrame, OrderType, [&](TvkoClone& Clone) {
      Variant Date;
      if (!VarIsEmptyValue(OrderNumber) && Clone->LookupValues(BookField::OrderNumber, OrderNumber, BookField::OrderDateTime, 0, Date) &&
          !VarIsEmptyValue(Date))
        Result = Date.AsDateTime();
      return 0;
    });
    return Result;
  }
  // The same filter as in GetOrderCustomerInvoiceStatus, so the date is taken from the set of
  // documents that status was judged by.
  FindDocumentOfOrder(BookFrame, FormatDocType1Or3Filter(), OrderNumber, [&](TDataSet& Document) {
    const Variant Created = FieldValueOrNull(Document, BookField::CreationTime);
    if (!VarIsEmptyValue(Created)) Result = Created.AsDateTime();
  });
  return Result;
}

int32_t CalcOrderBookStatus(TDataSet& Book) {
  std::vector<protOrderBookStatus::TOrderInvoiceState> Orders;
  TpulCustomClientDataSet* AllOrders = GetAllOrderDataSet(Book);
  if (AllOrders->Active())
    for (int32_t I = 1; I <= AllOrders->RecordCount(); ++I) {
      // Record numbers start at 1. The stored CustomerInvoiceStatus is read, not recomputed, so it
      // must be up to date before this call.
      const Variant Row = AllOrders->GetRecordValues(I, "CustomerInvoiceStatus;IsZeroInvoice");
      Orders.push_back({VarToIntDefZero(Row.GetElement(0)), VarToBoolOrFalse(Row.GetElement(1))});
    }
  protOrderBookStatus::TBookInvoiceFacts Facts;
  Facts.CurrentStatus = VarToIntDefZero(FieldValueOrNull(Book, BookField::Status));
  Facts.Avoided = VarToBoolOrFalse(FieldValueOrNull(Book, BookField::IsAvoided));
  Facts.Orders = Orders;
  // The document facts are gathered for an avoided book only; otherwise they keep their defaults.
  if (Facts.Avoided) {
    // The documents' total, summed exactly.
    Currency Total;
    TpulCustomClientDataSet* Documents = GetBaseDocumentDataSet(Book);
    if (Documents->Active())
      for (int32_t I = 1; I <= Documents->RecordCount(); ++I) {
        const Variant Row = Documents->GetRecordValues(I, "DocumentType;DocumentStatus;Total");
        const int32_t Type = VarToIntDefZero(Row.GetElement(0));
        // Rows of types (1, 3) count unless their status is 6. For example, type 1 status 6 total
        // 500, type 2 status 3 total 100 and type 3 status 2 total 0 sum to 0.
        if ((Type == 1 || Type == 3) && VarToIntDefZero(Row.GetElement(1)) != 6) Total = Total + VarToCurrOrZero(Row.GetElement(2));
      }
    // Also True when there are no counted documents, or when their totals cancel out, such as 100
    // and -100.
    Facts.DocumentsTotalZero = Total == Currency();
    Facts.PenaltySupplierInvoice = RowExists(*GetSupplierInvoiceDataSet(Book), "IsPenalty = True and Total <> 0");
  }
  return protOrderBookStatus::BookStatus(Facts);
}

// A book has no customer when agency, corporate client and person are all Null; one of them is
// enough to make it a customer's book.
bool IsOrderBookWithoutCustomer(const TDataSet& Book) {
  return FieldValueOrNull(Book, BookField::TouragencyId).IsNull() && FieldValueOrNull(Book, BookField::CorporativeClientId).IsNull() &&
         FieldValueOrNull(Book, BookField::PersonId).IsNull();
}

// An empty Status reads as 0 and so gives False.
bool IsAvailabilityRequestStatus(const TDataSet& Book) {
  const int32_t Status = VarToIntDefZero(FieldValueOrNull(Book, BookField::Status));
  return Status == 9 || Status == 10;
}

bool IsAvailabilityRequestStatusOfFrame(TpulCustomDataFrame* BookFrame) {
  return IsAvailabilityRequestStatus(*BookFrame->GetDataSet());
}

int32_t VarToIntDefZero(const Variant& V) { return VarToIntDef(V, 0); }
int32_t VarToIntDefZero2(const Variant& V) { return VarToIntDef(V, 0); }

// Presence is tested, not amount: a recorded sum of 0 counts as a penalty. A dataset without the
// field gives False, so any kind of detail row may be passed.
bool HasCustomerPenaltySum(const TDataSet& Row) {
  const TField* F = Row.FindField(BookField::CustomerPenaltySum);
  return F && !F->IsNull();
}

// Follows the same rule as the customer sum: 0 counts, Null or a missing field does not.
bool HasSupplierPenaltySum(const TDataSet& Row) {
  const TField* F = Row.FindField(BookField::SupplierPenaltySum);
  return F && !F->IsNull();
}

bool HasSupplierOrHotel(TpulCustomClientDataSet* Lookup, const Variant& Key) {
  if (!Lookup || VarIsEmptyValue(Key)) return false;
  // Opened on first need and left open for later calls.
  if (!Lookup->Active()) Lookup->Open();
  Variant Values;
  if (!Lookup->LookupValues(BookField::Id, Key, "SupplierId;HotelId", 0, Values)) return false;
  return !VarIsEmptyValue(Values.GetElement(0)) || !VarIsEmptyValue(Values.GetElement(1));
}

bool IsPostPaymentDue(const Variant& SupplierPaymentScheme, const Variant& EndDate, TDateTime NowUtc) {
  if (VarToIntDefZero(SupplierPaymentScheme) != 3) return false;
  if (VarIsEmptyValue(EndDate)) return true;
  // The time of day is cut off the end date: for 45000.75 the limit is 45000.0, so 45000.01 is due
  // while exactly 45000.0 is not.
  return NowUtc > std::floor(EndDate.AsDateTime());
}
