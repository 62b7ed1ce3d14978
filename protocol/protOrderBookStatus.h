// The order book's status from the invoice states of its orders. The client's save writes it and
// the stand-in moves it when invoices are made or paid, so both follow this one rule.
#pragma once

#include <cstdint>
#include <span>

namespace protOrderBookStatus {

// The codes a book's Status and StatusWithCISAbsent hold: 1 to 10, and 12, 13, 16 and 17 (2, 3, 6
// and 7 while some orders have no invoice yet).
inline constexpr int32_t BookStatusCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 16, 17};
// An order's customer or supplier invoice state (0 to 8).
inline constexpr int32_t InvoiceStateCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// An order's customer invoice state (1 none needed, 2 missing, 3 to 8 its document's state) and
// whether the document that holds it totals zero.
struct TOrderInvoiceState {
  int32_t Status = 0;
  bool ZeroTotal = false;
};

// What the book's status is decided from.
struct TBookInvoiceFacts {
  int32_t CurrentStatus = 0;                     // the book's Status now (0: none)
  bool Avoided = false;                          // the book is annulled
  std::span<const TOrderInvoiceState> Orders;    // every order of the book
  bool DocumentsTotalZero = true;                // the counted customer documents sum to zero
  bool PenaltySupplierInvoice = false;           // a penalty supplier invoice with a non-zero total exists
};

// An order's invoice state from the DocumentStatus of the document that holds it (0: none of the known).
int32_t InvoiceStatusOfDocument(int32_t DocumentStatus);
// The book's Status.
int32_t BookStatus(const TBookInvoiceFacts& Facts);
// The status the book shows (StatusWithCISAbsent): 2, 3, 6 and 7 become 12, 13, 16 and 17 while
// some order still has no invoice.
int32_t ShownBookStatus(int32_t Status, std::span<const TOrderInvoiceState> Orders);

}  // namespace protOrderBookStatus
