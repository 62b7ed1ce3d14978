/*
 * Works out which orders of an edited book need customer documents, subagency documents or
 * supplier invoices made or annulled. SetOrderBook comes first, since Analyze does nothing without
 * a book. Analyze notes which orders already stand on documents, walks the orders to turn field
 * changes into marks, and folds these into one flagged item per order number. It then adds what
 * the mode asks for and pairs each "make" with an "annul" where a document exists. The query
 * methods and BuildExtraValue read the resulting items, so they belong after Analyze.
 */
#include "orders/model/vkoOrderInvoiceOperation.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <algorithm>
#include <functional>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderInvoiceFilters.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::IsTrue;
using vko_fields::F;
Variant Old(const TDataSet& Row, const char* Name) { return FieldOldValue(Row, Name); }

void AddUnique(std::vector<int32_t>& List, int32_t Value) {
  if (std::find(List.begin(), List.end(), Value) == List.end()) List.push_back(Value);
}
bool Contains(const std::vector<int32_t>& List, int32_t Value) { return std::find(List.begin(), List.end(), Value) != List.end(); }

bool Changed(const TDataSet& Row, std::initializer_list<const char*> Names) { return IsAnyFieldChanged(Row, Names); }
// Compares with the old value, so a row that was cancelled before this edit does not count.
bool BecameCancelled(const TDataSet& Row) {
  return IsTrue(F(Row, BookField::IsAvoided)) && !VarSameValues(F(Row, BookField::IsAvoided), Old(Row, BookField::IsAvoided));
}
// The column test comes first because the walks also pass nested rows, whose datasets may have no
// IsConfirmed.
bool LostConfirmation(const TDataSet& Row) {
  return Row.FindField(BookField::IsConfirmed) && IsTrue(Old(Row, BookField::IsConfirmed)) && !IsTrue(F(Row, BookField::IsConfirmed));
}
// True when sending becomes effective in this edit: SentToSupplier changed with no confirmation
// outstanding, or a required confirmation was given for an order already marked as sent.
bool SentNow(const TDataSet& Row) {
  if (!IsTrue(F(Row, BookField::SentToSupplier))) return false;
  const bool NeedConfirm = IsTrue(F(Row, "IsNeedConfirm")), Confirmed = IsTrue(F(Row, BookField::IsConfirmed));
  if (!VarSameValues(F(Row, BookField::SentToSupplier), Old(Row, BookField::SentToSupplier)) && (!NeedConfirm || Confirmed)) return true;
  return NeedConfirm && Confirmed && !VarSameValues(F(Row, BookField::IsConfirmed), Old(Row, BookField::IsConfirmed));
}
// Returns two bits: 1 means annul the existing document, 2 means make a new one. A penalty entered
// for the first time (null to 100) gives 2, a changed or removed one (100 to 150, or 100 to null)
// gives 3, and an untouched one 0. Callers combine the rows of an order with a bitwise or.
int32_t PenaltyBits(const TDataSet& Row, const char* Sum, const char* Currency) {
  auto Bits = [&](const char* Name) {
    if (!IsFieldChanged(Row, Name)) return 0;
    if (!Old(Row, Name).IsNull()) return 3;
    return F(Row, Name).IsNull() ? 0 : 2;
  };
  int32_t Result = Bits(Sum);
  // The currency alone can raise the result, so changing it from one value to another gives 3 even
  // when the sum is untouched.
  if (Result < 3) Result = std::max(Result, Bits(Currency));
  return Result;
}
int32_t IntOf(const Variant& V) { return VarToIntDef(V, 0); }

// Nested tables that WalkNested skips, so a changed attachment never leads to a new document.
const char* const AttachmentTables[] = {dfnAbodeOrderAttachmentFile, dfnTranspOrderAttachmentFile,
                                        dfnTransferOrderAttachmentFile, dfnServiceOrderAttachmentFile,
                                        dfnCustomOrderAttachmentFile};

// Walks the nested rows of the current row (depth first), calling Visit for each after its own
// nested rows; Enter decides whether a row and its nested rows are walked at all.
void WalkNested(TpulCustomClientDataSet& DataSet, const std::function<bool(TpulCustomClientDataSet&)>& Enter,
                const std::function<void(TpulCustomClientDataSet&)>& Visit) {
  for (const auto& Field : DataSet.Fields()) {
    if (Field->DataType() != ftDataSet) continue;
    bool Attachment = false;
    for (const char* Name : AttachmentTables) Attachment = Attachment || SameName(Field->FieldName(), Name);
    if (Attachment) continue;
    TpulCustomClientDataSet& Nested = *GetNestedDataSet(DataSet, Field->FieldName());
    ForEachCloneRow(Nested, [&] {
      if (!Enter(Nested)) return;
      // The recursion runs while Nested stands on this row, so the deeper datasets show this row's
      // children.
      WalkNested(Nested, Enter, Visit);
      Visit(Nested);
    });
  }
}

}  // namespace

// What the walk has gathered about one order. The letters are set per method: R is a cancellation
// and S a lost confirmation in CollectChanges, whereas in CollectSupplierSendChanges Q is the
// cancellation and R the lost confirmation. CP and SP hold the customer and supplier bits of
// PenaltyBits; CPX and SPX say that a penalty is present, changed or not.
struct TvkoOrderInvoceOperation::TMarks {
  bool R = false, S = false, Q = false, P = false, CPX = false, SPX = false;
  int32_t CP = 0, SP = 0;
};

// The agency, the subagency and the two conditions below are read once here. If those book fields
// change later, this must be called again before Analyze, or the own-supplier tests use the old
// ids.
void TvkoOrderInvoceOperation::SetOrderBook(TpulCustomClientDataSet* Book) {
  FBook = Book;
  if (!Book) return;
  FAgency = IntOf(F(*Book, BookField::TouragencyId));
  FSubagency = IntOf(F(*Book, BookField::SubagencyId));
  // True when none of the three customer references is filled. CollectChanges then does not pass
  // supplier penalties on to the customer's documents.
  FNoCustomerContract = VarIsEmptyValue(F(*Book, BookField::PersonId)) && VarIsEmptyValue(F(*Book, BookField::TouragencyContractId)) &&
                        VarIsEmptyValue(F(*Book, BookField::SubagencyCardId));
  FAvailabilityRequest = IsAvailabilityRequestStatus(*Book);
}

void TvkoOrderInvoceOperation::Clear() {
  FItems.clear();
  FPassedOver.clear();
  FCustomerOrders.clear();
  FSubagencyOrders.clear();
  FSupplierOrders.clear();
}

// Items stay in the list even if no flag is left, so indexes remain valid.
void TvkoOrderInvoceOperation::ClearMakeCustomerFlags() {
  for (auto& I : FItems) I.Flags &= uint8_t(~(ioMakeCustomer | ioMakeSubagency));
}

int32_t TvkoOrderInvoceOperation::IndexOfOrder(int32_t OrderNumber) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].OrderNumber == OrderNumber) return int32_t(I);
  return -1;
}

// The order number is the key: a second call for the same order merges its flags and keeps the
// type and id of the first. Adding 0x20 and later 0x10 leaves one item with 0x30.
int32_t TvkoOrderInvoceOperation::AddItem(int32_t OrderNumber, int32_t OrderType, int32_t OrderId, uint8_t Flags) {
  if (const int32_t Index = IndexOfOrder(OrderNumber); Index >= 0) {
    FItems[size_t(Index)].Flags |= Flags;
    return Index;
  }
  FItems.push_back({OrderType, OrderId, OrderNumber, Flags});
  return int32_t(FItems.size()) - 1;
}

bool TvkoOrderInvoceOperation::AnyItem(uint8_t Flags) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const TvkoOrderInvoiceItem& I) { return (I.Flags & Flags) != 0; });
}

// An order whose documents are merely annulled gives false; at least one "make" flag is needed.
bool TvkoOrderInvoceOperation::HasOrderDocumentChanges(int32_t OrderNumber) const {
  const int32_t Index = IndexOfOrder(OrderNumber);
  return Index >= 0 && (FItems[size_t(Index)].Flags & (ioMakeCustomer | ioMakeSubagency | ioMakeSupplier)) != 0;
}

bool TvkoOrderInvoceOperation::HasOrderCustomerDocumentChanges(int32_t OrderNumber) const {
  const int32_t Index = IndexOfOrder(OrderNumber);
  return Index >= 0 && (FItems[size_t(Index)].Flags & (ioMakeCustomer | ioMakeSubagency)) != 0;
}

bool TvkoOrderInvoceOperation::IsAvoidedSet() const { return FBook && BecameCancelled(*FBook); }

// Both the current and the old status must differ from 1, and a missing status counts as 1. The
// edit that moves a book from 1 to 2 therefore still gives false, and the next one gives true.
bool TvkoOrderInvoceOperation::IsStatusBeyondFirst() const {
  if (!FBook || !FBook->FindField(BookField::Status)) return false;
  return VarToIntDef(F(*FBook, BookField::Status), 1) != 1 && VarToIntDef(Old(*FBook, BookField::Status), 1) != 1;
}

// These three tests rely on the lists filled by LoadDocumentOrders; before Analyze has run the
// lists are empty and each order counts as not documented.
bool TvkoOrderInvoceOperation::IsNotOnCustomerDocument(int32_t OrderNumber) const { return !Contains(FCustomerOrders, OrderNumber); }
bool TvkoOrderInvoceOperation::IsNotOnSubagencyDocument(int32_t OrderNumber) const { return !Contains(FSubagencyOrders, OrderNumber); }
bool TvkoOrderInvoceOperation::IsNotOnSupplierInvoice(int32_t OrderNumber) const { return !Contains(FSupplierOrders, OrderNumber); }

// The layout is the book's DocNumber, the count, then the order numbers: orders 3 and 5 of book
// 512 give {512, 2, 3, 5}. With no match the result is wholly empty, without the two leading
// values.
std::vector<int32_t> TvkoOrderInvoceOperation::GetOrderNumbersByFlag(uint8_t Flag) const {
  std::vector<int32_t> Numbers;
  for (const auto& I : FItems)
    if (I.Flags & Flag) Numbers.push_back(I.OrderNumber);
  if (Numbers.empty()) return {};
  std::vector<int32_t> Result = {FBook ? IntOf(F(*FBook, BookField::DocNumber)) : 0, int32_t(Numbers.size())};
  Result.insert(Result.end(), Numbers.begin(), Numbers.end());
  return Result;
}

// The result has eight elements in fixed order: true, the three "make" lists, the three "annul"
// lists and the rate date text. When all six lists are empty, an empty Variant is returned
// instead.
Variant TvkoOrderInvoceOperation::BuildExtraValue(const std::string& RateDateText) const {
  const std::vector<std::vector<int32_t>> Lists = {GetMakeCustomerOrders(), GetMakeSubagencyOrders(), GetMakeSupplierOrders(),
                                                   GetAnnulCustomerOrders(), GetAnnulSubagencyOrders(), GetAnnulSupplierOrders()};
  if (std::all_of(Lists.begin(), Lists.end(), [](const auto& L) { return L.empty(); })) return Variant();
  std::vector<Variant> Values = {Variant(true)};
  for (const auto& L : Lists) Values.push_back(IntegerArrayToVarByteArray(L));
  Values.push_back(Variant(RateDateText));
  return VarArrayOf(Values);
}

// A filled SupplierId always suffices. Without it the answer depends on OrgId if there is no
// once-only supplier, and on the hotel if there is one, where OOSHotelId takes precedence over
// HotelId in datasets that have that field.
bool TvkoOrderInvoceOperation::HasSupplier(const TDataSet& Row) const {
  const bool Supplier = !VarIsEmptyValue(F(Row, BookField::SupplierId));
  if (VarIsEmptyValue(F(Row, BookField::OnceOnlySupplierId))) {
    if (Supplier) return true;
    return VarIsEmptyValue(F(Row, BookField::OrgId));
  }
  if (Supplier) return true;
  if (Row.FindField("OOSHotelId")) return !VarIsEmptyValue(F(Row, "OOSHotelId"));
  return !VarIsEmptyValue(F(Row, BookField::HotelId));
}

// An agency id of 0 stands for none and never matches, so a supplier id of 0 is not mistaken for
// the agency itself.
bool TvkoOrderInvoceOperation::OwnAgencySupplier(const TDataSet& Row) const {
  const Variant S = F(Row, BookField::SupplierId);
  return !S.IsNull() && !S.IsEmpty() && FAgency != 0 && S.AsInteger() == FAgency;
}

bool TvkoOrderInvoceOperation::OwnSubagencySupplier(const TDataSet& Row) const {
  const Variant S = F(Row, BookField::SupplierId);
  return !S.IsNull() && !S.IsEmpty() && FSubagency != 0 && S.AsInteger() == FSubagency;
}

// Gives the back leg of a transport order the id and number of its outbound order, so that both
// legs fall into one item. The outbound order is the row whose BackTranspOrderId holds this row's
// Id; if none is found, both results are 0.
void TvkoOrderInvoceOperation::OrderKey(TpulCustomClientDataSet& Orders, int32_t& Id, int32_t& Number) const {
  if (IsTrue(F(Orders, BookField::IsBackTranspOrder))) {
    Variant Outbound;
    if (Orders.LookupValues(BookField::BackTranspOrderId, Orders.FieldByName(BookField::Id)->Value(), "Id;OrderNumber", 0, Outbound)) {
      Id = IntOf(Outbound.GetElement(0));
      Number = IntOf(Outbound.GetElement(1));
    } else {
      Id = Number = 0;
    }
    return;
  }
  Id = IntOf(F(Orders, BookField::Id));
  Number = IntOf(F(Orders, BookField::OrderNumber));
}

namespace {

// Tells for which orders CollectChanges and CollectSupplierSendChanges look at the supplier side
// of the order row itself: abode always, transport except the back leg, transfers and services
// only with a supplier id, other kinds never.
bool SupplierRelevant(int32_t Kind, const TDataSet& Order) {
  switch (Kind) {
  case otAbode: return true;
  case otTransp: return !IsTrue(F(Order, BookField::IsBackTranspOrder));
  case otTransfer: case otService: return IntOf(F(Order, BookField::SupplierId)) != 0;
  default: return false;
  }
}

// Every order of the book, kind by kind, with its nested rows walked first.
template <class TEnter, class TVisit, class TOrder>
void WalkOrders(TpulCustomClientDataSet& Book, TEnter Enter, TVisit Visit, TOrder Order) {
  for (const auto& K : OrderKindDataSets) {
    TpulCustomClientDataSet& Orders = *GetNestedDataSet(Book, K.FieldName);
    if (!Orders.Active()) continue;
    TvkoClone Clone(Orders);
    ForEachCloneRow(*Clone, [&] {
      // A refused order gets neither Visit nor Order, so nothing of it can enter the marks of the
      // next order.
      if (!Enter(*Clone, true, K.OrderType)) return;
      WalkNested(*Clone, [&](TpulCustomClientDataSet& Row) { return Enter(Row, false, K.OrderType); },
                 [&](TpulCustomClientDataSet& Row) { Visit(Row, false, K.OrderType); });
      // The order row is visited after its nested rows and just before Order. Callers rely on
      // this: their marks are complete when Order runs, and Order must reset them for the next
      // order.
      Visit(*Clone, true, K.OrderType);
      Order(*Clone, K.OrderType);
    });
  }
}

}  // namespace

// Fills the three lists that the later steps test against. The filter is set on clones and leaves
// annulled documents out, so an order whose sole document is annulled counts as undocumented.
void TvkoOrderInvoceOperation::LoadDocumentOrders() {
  TpulCustomClientDataSet* Documents = GetBaseDocumentDataSet(*FBook);
  if (Documents->Active()) {
    TvkoClone Clone(*Documents);
    Clone->SetFilter(FormatNotAnnulledFilter());
    Clone->SetFiltered(true);
    TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*Clone);
    ForEachCloneRow(*Clone, [&] {
      // Type 2 goes to the subagency list, any other type to the customer list.
      const bool Subagency = IntOf(F(*Clone, BookField::DocumentType)) == 2;
      ForEachCloneRow(*Items, [&] {
        if (F(*Items, BookField::BaseDocumentItemId).IsNull()) return;
        AddUnique(Subagency ? FSubagencyOrders : FCustomerOrders, IntOf(F(*Items, BookField::OrderNumber)));
      });
    });
  }
  TpulCustomClientDataSet* Invoices = GetSupplierInvoiceDataSet(*FBook);
  if (Invoices->Active()) {
    TvkoClone Clone(*Invoices);
    Clone->SetFilter(FormatNotAnnulledFilter());
    Clone->SetFiltered(true);
    ForEachCloneRow(*Clone, [&] { AddUnique(FSupplierOrders, IntOf(F(*Clone, BookField::OrderNumber))); });
  }
}

// Combines up to three sources: the changes of this edit, the documents in status 1, and the
// request given by Mode. A book beyond status 1, a book cancelled in this edit and any other book
// each take their own path through the Collect methods. DocumentIds narrows the document steps,
// and an empty list means all documents.
void TvkoOrderInvoceOperation::Analyze(uint8_t Mode, const std::vector<int32_t>& DocumentIds,
                                       const std::vector<TvkoOrderInvoiceItem>& Orders) {
  Clear();
  if (!FBook) return;
  LoadDocumentOrders();
  if (IsStatusBeyondFirst()) {
    if (!(HasNoCustomerDocuments() && HasNoSupplierInvoices())) {
      CollectChanges();
      // Must come before CollectSupplierSendChanges. It strips the supplier flags of orders
      // without an invoice, and these are the very orders that method adds when they are sent for
      // the first time.
      KeepListedOrders();
    }
    CollectSupplierSendChanges();
    CollectCancelledSupplierPenalties();
    CollectSupplierChanges();
  } else if (IsAvoidedSet()) {
    CollectCancellations();
  } else {
    CollectChanges();
    KeepListedOrders();
    CollectSupplierSendChanges();
  }
  // These two calls reissue documents in status 1 whatever the mode; the modes below then widen
  // this to other statuses or other orders.
  MarkCustomerDocuments(true, true, DocumentIds);
  MarkSupplierInvoices(true, true, DocumentIds);
  switch (Mode) {
  case 1: CollectUndocumentedOrders(); break;
  case 2: MarkCustomerDocuments(true, false, DocumentIds); break;
  case 3:
    MarkCustomerDocuments(true, false, DocumentIds);
    // Keeps the customer and subagency documents of an order in step when it stands on both: an
    // item with 0x03 becomes 0x0F. An order on one side only gains nothing for the other.
    for (auto& I : FItems) {
      if (!IsNotOnSubagencyDocument(I.OrderNumber)) {
        if (I.Flags & ioAnnulCustomer) I.Flags |= ioAnnulSubagency;
        if (I.Flags & ioMakeCustomer) I.Flags |= ioMakeSubagency;
      }
      if (!IsNotOnCustomerDocument(I.OrderNumber)) {
        if (I.Flags & ioAnnulSubagency) I.Flags |= ioAnnulCustomer;
        if (I.Flags & ioMakeSubagency) I.Flags |= ioMakeCustomer;
      }
    }
    break;
  case 4: MarkSupplierInvoices(true, false, DocumentIds); break;
  case 5: case 6:
    // The caller's flags are merged into what was already found for the order and do not replace
    // it.
    for (const auto& I : Orders) AddItem(I.OrderNumber, I.OrderType, I.OrderId, I.Flags);
    break;
  case 7: MarkCustomerDocuments(false, false, DocumentIds); break;
  case 8: MarkSupplierInvoices(false, false, DocumentIds); break;
  default: break;
  }
  // Has to be last, because it completes the "make" flags that any of the steps above may have
  // set.
  MarkListedOrders();
}

// Limits the found changes to documents that exist, side by side: flags 0x33 on an order with a
// customer document but no supplier invoice shrink to 0x03. Items left without flags are removed.
void TvkoOrderInvoceOperation::KeepListedOrders() {
  for (auto& I : FItems) {
    if (IsNotOnCustomerDocument(I.OrderNumber)) I.Flags &= uint8_t(~(ioMakeCustomer | ioAnnulCustomer));
    if (IsNotOnSubagencyDocument(I.OrderNumber)) I.Flags &= uint8_t(~(ioMakeSubagency | ioAnnulSubagency));
    if (IsNotOnSupplierInvoice(I.OrderNumber)) I.Flags &= uint8_t(~(ioMakeSupplier | ioAnnulSupplier));
  }
  std::erase_if(FItems, [](const TvkoOrderInvoiceItem& I) { return I.Flags == 0; });
}

// A new document replaces the old one, so "make" on an order that is already documented also gets
// the matching "annul". Without this step the order would end up on two valid documents.
void TvkoOrderInvoceOperation::MarkListedOrders() {
  for (auto& I : FItems) {
    if ((I.Flags & ioMakeCustomer) && !IsNotOnCustomerDocument(I.OrderNumber)) I.Flags |= ioAnnulCustomer;
    if ((I.Flags & ioMakeSubagency) && !IsNotOnSubagencyDocument(I.OrderNumber)) I.Flags |= ioAnnulSubagency;
    if ((I.Flags & ioMakeSupplier) && !IsNotOnSupplierInvoice(I.OrderNumber)) I.Flags |= ioAnnulSupplier;
  }
}

namespace {

// The order an item row or an invoice names: the first of its order id fields that holds a value.
bool OrderOfRow(const TDataSet& Row, int32_t& Kind, int32_t& Id) {
  // When no field holds a value, Kind and Id are left as they were and the result is false, so
  // callers must test it before using them.
  const std::pair<const char*, int32_t> Fields[] = {{BookField::AbodeOrderId, otAbode}, {BookField::TranspOrderId, otTransp},
                                                    {BookField::TransferOrderId, otTransfer}, {BookField::ServiceOrderId, otService},
                                                    {BookField::CustomOrderId, otCustom}};
  for (const auto& [Name, Type] : Fields) {
    const Variant V = F(Row, Name);
    if (!V.IsNull() && !V.IsEmpty()) {
      Kind = Type;
      Id = V.AsInteger();
      return true;
    }
  }
  return false;
}

// A document annulled in this very edit does not qualify, since its old status is not yet 6; its
// orders are still processed.
bool AnnulledNowAndBefore(const TDataSet& Row) {
  return IntOf(F(Row, BookField::DocumentStatus)) == 6 && IntOf(Old(Row, BookField::DocumentStatus)) == 6;
}

}  // namespace

// Flags the orders on the customer and subagency documents: Reissue asks for annul and make (0x03
// or 0x0C), otherwise for annul alone (0x02 or 0x08). DraftsOnly restricts this to status 1.
// Documents of types other than 1, 2 and 3 are skipped.
void TvkoOrderInvoceOperation::MarkCustomerDocuments(bool Reissue, bool DraftsOnly, const std::vector<int32_t>& Ids) {
  TpulCustomClientDataSet* Documents = GetBaseDocumentDataSet(*FBook);
  if (!Documents->Active()) return;
  TvkoClone Clone(*Documents);
  TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*Clone);
  ForEachCloneRow(*Clone, [&] {
    if (AnnulledNowAndBefore(*Clone)) return;
    if (DraftsOnly && IntOf(F(*Clone, BookField::DocumentStatus)) != 1) return;
    if (!Ids.empty() && !Contains(Ids, IntOf(F(*Clone, BookField::Id)))) return;
    const int32_t Type = IntOf(F(*Clone, BookField::DocumentType));
    uint8_t Flags = 0;
    if (Type == 1 || Type == 3) Flags = Reissue ? 0x03 : 0x02;
    else if (Type == 2) Flags = Reissue ? 0x0C : 0x08;
    if (!Flags) return;
    ForEachCloneRow(*Items, [&] {
      int32_t Kind = 0, Id = 0;
      if (OrderOfRow(*Items, Kind, Id)) AddItem(IntOf(F(*Items, BookField::OrderNumber)), Kind, Id, Flags);
    });
  });
}

// The supplier counterpart of MarkCustomerDocuments. An invoice names its order directly, so there
// are no item rows to walk; 0x30 is annul and make, 0x20 annul alone.
void TvkoOrderInvoceOperation::MarkSupplierInvoices(bool Reissue, bool DraftsOnly, const std::vector<int32_t>& Ids) {
  TpulCustomClientDataSet* Invoices = GetSupplierInvoiceDataSet(*FBook);
  if (!Invoices->Active()) return;
  TvkoClone Clone(*Invoices);
  ForEachCloneRow(*Clone, [&] {
    if (AnnulledNowAndBefore(*Clone)) return;
    if (DraftsOnly && IntOf(F(*Clone, BookField::DocumentStatus)) != 1) return;
    if (!Ids.empty() && !Contains(Ids, IntOf(F(*Clone, BookField::Id)))) return;
    int32_t Kind = 0, Id = 0;
    if (OrderOfRow(*Clone, Kind, Id)) AddItem(IntOf(F(*Clone, BookField::OrderNumber)), Kind, Id, Reissue ? 0x30 : 0x20);
  });
}

// Adds the reissue of documents on which the order already stands. Flags without any "make" end it
// at once, so a mere annulment does not spread. CollectChanges has added the order's item by then,
// so AddItem here merges into it.
void TvkoOrderInvoceOperation::MarkDocumentsOfOrder(int32_t OrderNumber, bool ByPaymentScheme, uint8_t Flags) {
  if (!(Flags & (ioMakeCustomer | ioMakeSubagency | ioMakeSupplier))) return;
  TpulCustomClientDataSet* Documents = GetBaseDocumentDataSet(*FBook);
  if (!Documents->Active()) return;
  TvkoClone Clone(*Documents);
  TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*Clone);
  ForEachCloneRow(*Clone, [&] {
    if (AnnulledNowAndBefore(*Clone) || !RowExists(*Items, "OrderNumber = ?", {Variant(OrderNumber)})) return;
    const int32_t Type = IntOf(F(*Clone, BookField::DocumentType));
    // With this payment scheme a new supplier invoice is reason enough to reissue the customer and
    // subagency documents as well.
    const bool Supplier = ByPaymentScheme && (Flags & ioMakeSupplier);
    ForEachCloneRow(*Items, [&] {
      int32_t Kind = 0, Id = 0;
      if (!OrderOfRow(*Items, Kind, Id)) return;
      if ((Type == 1 || Type == 3) && ((Flags & ioMakeCustomer) || Supplier)) AddItem(OrderNumber, Kind, Id, 0x03);
      if (Type == 2 && ((Flags & ioMakeSubagency) || Supplier)) AddItem(OrderNumber, Kind, Id, 0x0C);
    });
  });
}

// Compares all rows of all orders with their old values. Changes in customer prices and in
// supplier prices are kept apart, because each side has its own documents, and are turned into
// flags once per order.
void TvkoOrderInvoceOperation::CollectChanges() {
  TMarks M;
  const bool WithSubagency = FSubagency != 0;
  WalkOrders(
      *FBook, [](TpulCustomClientDataSet&, bool, int32_t) { return true; },
      [&](TpulCustomClientDataSet& Row, bool, int32_t Kind) {
        const bool Inserted = IsRecordInserted(Row);
        M.R = M.R || BecameCancelled(Row);
        // A confirmation lost along with a cancellation is not noted; the cancellation decides
        // alone.
        if (!M.R) M.S = M.S || LostConfirmation(Row);
        // An inserted row is not a changed one, so its values are ignored unless a cancellation
        // was already seen in the same order.
        const bool Gate = !(Inserted && !M.R);
        if (!M.Q && Gate)
          M.Q = Changed(Row, {BookField::RoomPlacingId, BookField::TouristTypeId, BookField::Cost, BookField::CostCurrencyId, BookField::CommissionSum,
                              BookField::CommissionCurrencyId, BookField::CommissionPercent, BookField::DepartureDateTime});
        if (!M.P && Gate)
          M.P = Changed(Row, {BookField::RoomPlacingId, BookField::TouristTypeId, BookField::InitialCost, BookField::InitialCurrencyId, BookField::NominalCost,
                              BookField::NominalCurrencyId, BookField::DepartureDateTime});
        // For services the dates and the amount affect both prices, so a change marks the customer
        // side and the supplier side.
        if (Kind == otService && Gate) {
          if (!M.Q) M.Q = Changed(Row, {BookField::BeginDate, BookField::EndDate, BookField::OrderAmount});
          if (!M.P) M.P = Changed(Row, {BookField::BeginDate, BookField::EndDate, BookField::OrderAmount});
        }
        M.CP |= PenaltyBits(Row, BookField::CustomerPenaltySum, "CustomerPenaltyCurrencyId");
        M.SP |= PenaltyBits(Row, BookField::SupplierPenaltySum, "SupplierPenaltyCurrencyId");
      },
      [&](TpulCustomClientDataSet& Order, int32_t Kind) {
        TMarks Marks = M;
        M = TMarks();
        const bool Inserted = IsRecordInserted(Order);
        // A changed tariff in the book's own row marks each order that was not inserted in this
        // edit, even if nothing in the order itself changed.
        if (!Marks.Q && !Inserted)
          Marks.Q = Changed(Order, {BookField::SpecDiscountTariffId, BookField::SpecCommissionTariffId}) ||
                    Changed(*FBook, {BookField::CommissionTariffId, BookField::SubagencyCommissionTariffId, BookField::DiscountTariffId});
        if (!Marks.P && !Inserted) Marks.P = Changed(Order, {BookField::OnceOnlySupplierId, BookField::SupplierId});
        int32_t KeyId = 0, KeyNumber = 0;
        OrderKey(Order, KeyId, KeyNumber);
        // An order being sent now without an invoice is treated like a supplier price change,
        // which asks for the invoice below.
        if (SupplierRelevant(Kind, Order))
          Marks.P = Marks.P || (!FAvailabilityRequest && SentNow(Order) && IsNotOnSupplierInvoice(KeyNumber));
        if (IsTrue(F(Order, "IsNeedConfirm")) && Marks.S) {
          // An order that lost a needed confirmation only has its documents annulled, 0x2A with a
          // subagency and 0x22 without; nothing new is made until it is confirmed again.
          AddItem(KeyNumber, Kind, KeyId, uint8_t((WithSubagency ? 0x0A : 0x02) | 0x20));
          return;
        }
        // If the order itself is cancelled, the documents are annulled and a new one follows only
        // for a penalty: bits 2 become 3, bits 0 become 1. If just a part was cancelled, the rest
        // must be documented anew, hence 3.
        if (Marks.R) {
          if (IsTrue(F(Order, BookField::IsAvoided))) {
            Marks.CP |= 1;
            Marks.SP |= 1;
          } else {
            Marks.CP = Marks.SP = 3;
          }
        }
        // Supplier penalties are passed on to the customer side here, before a supplier price
        // change sets SP to 3 further down. Swapping the two would reissue customer documents for
        // a change that concerns the supplier alone.
        if (Marks.Q) Marks.CP = 3;
        else if (!FNoCustomerContract) {
          if (Marks.SP & 2) Marks.CP = 3;
          else if (Marks.SP & 1) Marks.CP |= 1;
        }
        // Translates bits into flags. With a subagency, CP 3 gives 0x0A and 0x05, together 0x0F:
        // annul and make on both the customer and the subagency side.
        uint8_t Flags = 0;
        if (Marks.CP & 1) Flags |= WithSubagency ? 0x0A : 0x02;
        if (Marks.CP & 2) Flags |= WithSubagency ? 0x05 : 0x01;
        if (Marks.P) Marks.SP = 3;
        if (Marks.SP & 1) Flags |= 0x20;
        if (Marks.SP & 2) Flags |= 0x10;
        // While a live order awaits confirmation nothing is made, but the annulments stay.
        if (!IsTrue(F(Order, BookField::IsAvoided)) && IsTrue(F(Order, "IsNeedConfirm")) && !IsTrue(F(Order, BookField::IsConfirmed)))
          Flags &= uint8_t(~(ioMakeCustomer | ioMakeSubagency | ioMakeSupplier));
        // An agency that is its own supplier gets neither a customer document nor a supplier
        // invoice for the order; a subagency that is the supplier gets no subagency document.
        if (OwnAgencySupplier(Order)) Flags &= uint8_t(~(ioMakeCustomer | ioMakeSupplier));
        if (OwnSubagencySupplier(Order)) Flags &= uint8_t(~ioMakeSubagency);
        if (Flags) AddItem(KeyNumber, Kind, KeyId, Flags);
        MarkDocumentsOfOrder(KeyNumber, VarToIntDef(F(Order, BookField::PaymentScheme), 1) == 2, Flags);
      });
}

// Looks at supplier invoices alone: first invoices for orders sent in this edit, then changes to
// orders already sent. Inserted rows are not entered unless they are sent now. An availability
// request has no such invoices.
void TvkoOrderInvoceOperation::CollectSupplierSendChanges() {
  if (FAvailabilityRequest) return;
  TMarks M;
  WalkOrders(
      *FBook, [](TpulCustomClientDataSet& Row, bool, int32_t) { return !IsRecordInserted(Row) || SentNow(Row); },
      [&](TpulCustomClientDataSet& Row, bool IsOrder, int32_t Kind) {
        M.Q = M.Q || BecameCancelled(Row);
        // The order row contributes its cancellation and nothing more; prices, penalties and lost
        // confirmations are taken from nested rows.
        if (IsOrder) return;
        M.R = M.R || LostConfirmation(Row);
        if (!M.P) {
          M.P = Changed(Row, {BookField::RoomPlacingId, BookField::TouristTypeId, BookField::InitialCost, BookField::InitialCurrencyId, BookField::NominalCost,
                              BookField::NominalCurrencyId});
          if (!M.P && Kind == otService) M.P = Changed(Row, {BookField::BeginDate, BookField::EndDate, BookField::OrderAmount});
        }
        M.SP |= PenaltyBits(Row, BookField::SupplierPenaltySum, "SupplierPenaltyCurrencyId");
      },
      [&](TpulCustomClientDataSet& Order, int32_t Kind) {
        TMarks Marks = M;
        M = TMarks();
        // An order that is not marked as sent, and was not changed in that respect, does not
        // concern the supplier yet.
        if (!IsFieldChanged(Order, BookField::SentToSupplier) && !IsTrue(F(Order, BookField::SentToSupplier))) return;
        int32_t KeyId = 0, KeyNumber = 0;
        OrderKey(Order, KeyId, KeyNumber);
        const bool Cancelled = IsTrue(F(Order, BookField::IsAvoided));
        if (SentNow(Order) && IsNotOnSupplierInvoice(KeyNumber)) {
          // A cancelled order with neither a penalty schedule nor a penalty entered in this edit
          // costs nothing, so no first invoice is made for it.
          const bool Free = Cancelled && VarIsEmptyValue(F(Order, BookField::SupplierPenaltyScheduleId)) && Marks.SP == 0;
          if (!Free && HasSupplier(Order) && !OwnAgencySupplier(Order)) AddItem(KeyNumber, Kind, KeyId, ioMakeSupplier);
          return;
        }
        if (SupplierRelevant(Kind, Order)) Marks.P = Marks.P || Changed(Order, {BookField::OnceOnlySupplierId, BookField::SupplierId});
        // A lost confirmation outweighs all other changes: the invoice is annulled and not
        // replaced.
        if (Marks.R) {
          AddItem(KeyNumber, Kind, KeyId, ioAnnulSupplier);
          return;
        }
        // The same rule as in CollectChanges: a wholly cancelled order keeps a new invoice only
        // for a penalty, a partly cancelled one is invoiced anew.
        if (Marks.Q) {
          if (Cancelled) Marks.SP |= 1;
          else Marks.SP = 3;
        }
        const Variant Confirmed = F(Order, BookField::IsConfirmed);
        // A price or supplier change reissues the invoice only for an order that is not refused:
        // in a sent order IsConfirmed may be missing, but false blocks it. A book beyond status 1
        // with a confirmed order qualifies even without the sent mark.
        if (Marks.P && ((IsStatusBeyondFirst() && IsTrue(Confirmed)) ||
                        (IsTrue(F(Order, BookField::SentToSupplier)) && (Confirmed.IsNull() || IsTrue(Confirmed)))))
          Marks.SP = 3;
        uint8_t Flags = 0;
        if (Marks.SP & 1) Flags |= ioAnnulSupplier;
        if (Marks.SP & 2) Flags |= ioMakeSupplier;
        if (OwnAgencySupplier(Order)) Flags &= uint8_t(~ioMakeSupplier);
        if (Flags) AddItem(KeyNumber, Kind, KeyId, Flags);
      });
}

// Covers orders that are cancelled and had a supplier penalty entered or changed in this edit, but
// stand on no invoice. There is nothing to annul, so they get "make" alone.
void TvkoOrderInvoceOperation::CollectCancelledSupplierPenalties() {
  int32_t SP = 0;
  WalkOrders(
      *FBook, [](TpulCustomClientDataSet&, bool, int32_t) { return true; },
      [&](TpulCustomClientDataSet& Row, bool, int32_t) { SP |= PenaltyBits(Row, BookField::SupplierPenaltySum, "SupplierPenaltyCurrencyId"); },
      [&](TpulCustomClientDataSet& Order, int32_t Kind) {
        const int32_t Bits = SP;
        SP = 0;
        const int32_t Number = IntOf(F(Order, BookField::OrderNumber));
        if (IsTrue(F(Order, BookField::IsAvoided)) && Bits != 0 && IsNotOnSupplierInvoice(Number))
          AddItem(Number, Kind, IntOf(F(Order, BookField::Id)), ioMakeSupplier);
      });
}

// Covers live orders whose supplier was replaced and that have no invoice yet. Nested rows do not
// matter for this, so the orders are walked without WalkOrders.
void TvkoOrderInvoceOperation::CollectSupplierChanges() {
  if (FAvailabilityRequest) return;
  for (const auto& K : OrderKindDataSets) {
    TpulCustomClientDataSet& Orders = *GetNestedDataSet(*FBook, K.FieldName);
    if (!Orders.Active()) continue;
    TvkoClone Clone(Orders);
    ForEachCloneRow(*Clone, [&] {
      TpulCustomClientDataSet& O = *Clone;
      if (IsTrue(F(O, BookField::IsAvoided)) || !Changed(O, {BookField::OnceOnlySupplierId, BookField::SupplierId})) return;
      const Variant Confirmed = F(O, BookField::IsConfirmed);
      const int32_t Number = IntOf(F(O, BookField::OrderNumber));
      if ((Confirmed.IsNull() || IsTrue(Confirmed)) && IsStatusBeyondFirst() && IsNotOnSupplierInvoice(Number) &&
          HasSupplier(O) && !OwnAgencySupplier(O))
        AddItem(Number, K.OrderType, IntOf(F(O, BookField::Id)), ioMakeSupplier);
    });
  }
}

// The path for a book cancelled in this edit. Orders that were already cancelled before are not
// entered, so their documents are left to the other steps.
void TvkoOrderInvoceOperation::CollectCancellations() {
  TMarks M;
  const bool WithSubagency = FSubagency != 0;
  WalkOrders(
      *FBook,
      [](TpulCustomClientDataSet& Row, bool IsOrder, int32_t) { return !IsOrder || BecameCancelled(Row); },
      [&](TpulCustomClientDataSet& Row, bool IsOrder, int32_t) {
        if (IsOrder) return;
        M.CP |= PenaltyBits(Row, BookField::CustomerPenaltySum, "CustomerPenaltyCurrencyId");
        M.SP |= PenaltyBits(Row, BookField::SupplierPenaltySum, "SupplierPenaltyCurrencyId");
      },
      [&](TpulCustomClientDataSet& Order, int32_t Kind) {
        TMarks Marks = M;
        M = TMarks();
        int32_t KeyId = 0, KeyNumber = 0;
        OrderKey(Order, KeyId, KeyNumber);
        uint8_t Flags = 0;
        // A new customer document is made only where a penalty was entered or changed; bit 1 alone
        // has no effect here.
        if (Marks.CP & 2) Flags |= WithSubagency ? 0x05 : 0x01;
        if (Kind == otAbode && (Marks.SP & 2)) Flags |= ioMakeSupplier;
        if (!IsNotOnSupplierInvoice(KeyNumber)) Flags |= ioAnnulSupplier;
        // Added even with no flags, and KeepListedOrders does not run on this path, so each order
        // cancelled now keeps an item.
        AddItem(KeyNumber, Kind, KeyId, Flags);
      });
}

// Mode 1: finds what an order still lacks from its present state, not from changes. Orders that
// yield nothing are recorded in FPassedOver with a reason.
void TvkoOrderInvoceOperation::CollectUndocumentedOrders() {
  TMarks M;
  const bool WithSubagency = FSubagency != 0;
  WalkOrders(
      *FBook,
      [&](TpulCustomClientDataSet& Row, bool IsOrder, int32_t) {
        // Orders awaiting confirmation are refused here, which also skips their nested rows. A
        // back leg is not reported, as it gets no entry of its own.
        if (!IsOrder || !(IsTrue(F(Row, "IsNeedConfirm")) && !IsTrue(F(Row, BookField::IsConfirmed)))) return true;
        if (!IsTrue(F(Row, BookField::IsBackTranspOrder))) FPassedOver.push_back({IntOf(F(Row, BookField::OrderNumber)), ipoNotConfirmed});
        return false;
      },
      [&](TpulCustomClientDataSet& Row, bool, int32_t) {
        M.CPX = M.CPX || !VarIsEmptyValue(F(Row, BookField::CustomerPenaltySum)) || !VarIsEmptyValue(F(Row, BookField::CustomerPenaltyCurrencyId));
        M.SPX = M.SPX || !VarIsEmptyValue(F(Row, BookField::SupplierPenaltySum)) || !VarIsEmptyValue(F(Row, BookField::SupplierPenaltyCurrencyId));
      },
      [&](TpulCustomClientDataSet& Order, int32_t Kind) {
        TMarks Marks = M;
        M = TMarks();
        const int32_t Number = IntOf(F(Order, BookField::OrderNumber));
        const bool Cancelled = IsTrue(F(Order, BookField::IsAvoided));
        const bool CustomerSchedule = IsTrue(F(Order, BookField::CustomerPenaltyScheduleExists));
        const bool SupplierSide = IsTrue(F(Order, BookField::SupplierPenaltyScheduleExists)) || Marks.SPX;
        uint8_t Flags = 0;
        // A live order is always due. A cancelled one needs a penalty or a schedule on either
        // side, because a supplier's penalty is charged to the customer too.
        if (!Cancelled || CustomerSchedule || Marks.CPX || SupplierSide) {
          if (IsNotOnCustomerDocument(Number)) Flags |= ioMakeCustomer;
          if (WithSubagency && IsNotOnSubagencyDocument(Number)) Flags |= ioMakeSubagency;
        }
        // Stricter than the customer side: for a cancelled order only a penalty or schedule of the
        // supplier justifies an invoice.
        if ((!Cancelled || SupplierSide) && HasSupplier(Order) && IsNotOnSupplierInvoice(Number)) Flags |= ioMakeSupplier;
        const bool Own = OwnAgencySupplier(Order);
        if (Own) Flags &= uint8_t(~(ioMakeCustomer | ioMakeSupplier));
        if (OwnSubagencySupplier(Order)) Flags &= uint8_t(~ioMakeSubagency);
        // The back leg ends here with neither an item nor a reason. It must not leave earlier,
        // since the marks have to be reset for the next order.
        if (IsTrue(F(Order, BookField::IsBackTranspOrder))) return;
        if (Flags) {
          AddItem(Number, Kind, IntOf(F(Order, BookField::Id)), Flags);
        } else {
          // Why the order makes no document, for the user who asked for one.
          const TvkoPassedOverReason Reason = Own ? ipoOwnSupplier
                                              : (Cancelled && !(CustomerSchedule || Marks.CPX || SupplierSide)) ? ipoAnnulledWithoutPenalty
                                                                                                                 : ipoInvoiced;
          // ipoInvoiced is what remains when the supplier is not the agency itself and the order
          // is not cancelled free of charge.
          FPassedOver.push_back({Number, Reason});
        }
      });
}

std::string PassedOverReasonText(TvkoPassedOverReason Reason) {
  switch (Reason) {
  case ipoNotConfirmed: return "требует подтверждения и не подтверждён";
  case ipoAnnulledWithoutPenalty: return "аннулирован без штрафа";
  case ipoOwnSupplier: return "поставщик заказа - сам покупатель";
  case ipoInvoiced: return "счёт по заказу уже выставлен";
  }
  // Reached for a value outside the four reasons, which gives an empty text.
  return "";
}
