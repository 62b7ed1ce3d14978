// The invoice modes of a save: the invoice operation each one makes and which ones check first that
// a new invoice may be made.
#include <gtest/gtest.h>

#include "orders/editor/vkoOrderBookEditFrm.h"

TEST(OrderBookInvoiceModes, EachModeMakesItsOperationAndChecksANewInvoiceWhereAsked) {
  struct Case {
    uint8_t Mode, Operation;
    bool ChecksNewInvoice;
  };
  const Case Cases[] = {{0, 0, false}, {1, 2, true},  {2, 3, true},  {3, 3, true},  {4, 4, false}, {5, 4, false},
                        {6, 5, false}, {7, 1, false}, {8, 1, false}, {9, 5, false}, {10, 7, true}, {11, 8, false},
                        {12, 0, false}};
  for (const Case& C : Cases) {
    EXPECT_EQ(InvoiceOperationKindOfMode(C.Mode), C.Operation) << int(C.Mode);
    EXPECT_EQ(InvoiceModeChecksNewInvoice(C.Mode), C.ChecksNewInvoice) << int(C.Mode);
  }
}
