// Whether an order needs a customer and a supplier invoice and in which state the documents that
// hold it are, and the order book status a save writes.
//
// Customer invoice status: 0 cannot be told, 1 not needed, 2 needed and missing, 3 to 8 the state
// of the holding document. Supplier invoice status: 0 cannot be told, 1 not needed, 2 missing,
// 3 present.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

int32_t DocumentStatusToInvoiceStatus(const Variant& DocumentStatus);
int32_t GetOrderCustomerInvoiceStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber,
                                      bool& ZeroTotal);
Variant GetOrderCustomerInvoiceDocStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber);
// OnceOnlySuppliers: the once-only supplier card lookup (may be nullptr: no card names a supplier).
int32_t GetOrderSupplierInvoiceStatus(TpulCustomDataFrame* BookFrame, int32_t OrderType, const Variant& OrderNumber,
                                      TpulCustomClientDataSet* OnceOnlySuppliers);
TDateTime GetOrderInvoiceDate(TpulCustomDataFrame* BookFrame, int32_t CustomerInvoiceStatus, int32_t OrderType,
                              const Variant& OrderNumber);
// The status a save writes into the book's Status.
int32_t CalcOrderBookStatus(TDataSet& Book);
bool IsOrderBookWithoutCustomer(const TDataSet& Book);
bool IsAvailabilityRequestStatus(const TDataSet& Book);
bool IsAvailabilityRequestStatusOfFrame(TpulCustomDataFrame* BookFrame);
int32_t VarToIntDefZero(const Variant& V);
int32_t VarToIntDefZero2(const Variant& V);
bool HasCustomerPenaltySum(const TDataSet& Row);
bool HasSupplierPenaltySum(const TDataSet& Row);
// The key is not empty and its record names a supplier or a hotel.
bool HasSupplierOrHotel(TpulCustomClientDataSet* Lookup, const Variant& Key);
// SupplierPaymentScheme 3 and the moment is past the start of the order's last day (an empty date
// counts as long past).
bool IsPostPaymentDue(const Variant& SupplierPaymentScheme, const Variant& EndDate, TDateTime NowUtc);
