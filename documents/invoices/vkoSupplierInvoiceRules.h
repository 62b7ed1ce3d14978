// The rules of supplier invoices that need no screen: the invoiced order's kind and key field,
// the statuses a payment brings, which orders still lack a supplier invoice, the contract's text,
// and the invoices that share an order (the reconciliation mark goes to all of them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

// The five order keys of a supplier invoice, in the order that decides its kind.
inline constexpr const char* SupplierOrderKeyFields[] = {"AbodeOrderId", "TranspOrderId", "TransferOrderId", "ServiceOrderId",
                                                         "CustomOrderId"};
// 101 accommodation, 102 transport, 103 transfer, 104 services, 105 custom: the first key set
// (0 when none is).
int32_t SupplierOrderType(const Variant& Abode, const Variant& Transp, const Variant& Transfer, const Variant& Service,
                          const Variant& Custom);
// The key field of an order kind (nullptr for another kind).
const char* SupplierOrderKeyField(int32_t OrderType);

// "Статус" offers 2 only while nothing is paid, and 3 and 5.
std::vector<int32_t> SupplierOfferedStatuses(const Variant& PayAmount);

// What an amount typed into "Оплачено" does: the whole total or more is paid (status 5, and the
// "payment sent" mark is cleared unless the invoice was paid already), a part is 3, nothing 2.
struct TvkoSupplierPayment {
  int32_t Status;
  bool ClearPaySent;
};
TvkoSupplierPayment SupplierStatusAfterPayAmount(const Variant& Amount, const Variant& Total, int32_t OldStatus);

// An order of the book that still needs a supplier invoice: its invoice state is 2 and it has a
// tour point or is no transport; in a book that is or was in status 1, it must also be sent to
// the supplier and, when it needs a confirmation, confirmed.
struct TvkoWarningOrder {
  Variant SupplierInvoiceStatus, TourPointId, ServiceTypeId;
  bool SentToSupplier = false, IsNeedConfirmed = false, IsConfirmed = false;
};
bool OrderNeedsSupplierInvoice(const TvkoWarningOrder& Order, bool BookBeyondFirstStatus);
// The panel of those orders shows unless the book is in status 9 or 10.
bool WarningOrdersPanelShown(const Variant& BookStatus, bool AnyOrder);

// "№ договора": "№%s от %s", or "Разовый: %s" for a one-time supplier card.
std::string SupplierContractText(const Variant& ContractNumber, const Variant& ContractDate, const Variant& OnceOnlyCard);

// The other invoices of the same order that are not annulled: the first of the five order keys
// set on this invoice that another such invoice shares, and the keys (Id) of those invoices in
// the dataset's order. All keys are collected before any of them is changed, whatever order their
// Ids are in. Field is empty when no other invoice shares an order key.
struct TvkoSameOrderInvoices {
  std::string Field;
  Variant Key;
  std::vector<Variant> Ids;
};
TvkoSameOrderInvoices FindSameOrderInvoices(TDataSet& Invoices, const Variant& ThisId);
