// The book's status from its orders' invoice states: the decision table, the annulled book, a book
// that keeps its progress, and the status shown while some order has no invoice.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/protOrderBookStatus.h"

using namespace protOrderBookStatus;

namespace {

struct TCase {
  std::vector<TOrderInvoiceState> Orders;
  int32_t Current;
  int32_t Expected;
  int32_t Shown;
};

}  // namespace

TEST(OrderBookStatus, DocumentStatesOfOrders) {
  const std::vector<std::pair<int32_t, int32_t>> Table = {{1, 3}, {2, 3}, {3, 4}, {4, 0}, {5, 5},
                                                          {6, 0}, {7, 6}, {8, 7}, {9, 8}, {0, 0}};
  for (const auto& [Document, Order] : Table) EXPECT_EQ(InvoiceStatusOfDocument(Document), Order) << Document;
}

TEST(OrderBookStatus, TheOrdersDecideTheBooksStatus) {
  const std::vector<TCase> Cases = {
      // Nothing invoiced yet: a booking, or an invoiced book once it was one.
      {{{2, false}}, 1, 1, 1},
      {{{2, false}}, 3, 2, 12},
      // Every order free of an invoice: paid; a book without orders keeps its progress.
      {{{1, false}}, 1, 4, 4},
      {{}, 3, 2, 2},
      {{}, 5, 1, 1},
      // Issued and unpaid: "Выписан счёт"; with an order still missing its invoice it shows 12.
      {{{3, false}}, 1, 2, 2},
      {{{3, false}, {2, false}}, 1, 1, 1},
      // Paid in part: "Предоплачено"; with an uninvoiced order too it shows 13.
      {{{4, false}}, 2, 3, 3},
      {{{4, false}, {2, false}}, 2, 3, 13},
      // Paid in full: "Оплачено"; beside an unpaid invoice: "Предоплачено".
      {{{5, false}}, 3, 4, 4},
      {{{5, false}, {3, false}}, 3, 3, 3},
      {{{5, false}, {2, false}}, 3, 3, 13},
      // The closed states.
      {{{8, false}}, 4, 8, 8},
      {{{7, false}}, 4, 7, 7},
      {{{8, false}, {3, false}}, 4, 7, 7},
      // Zero invoices count as paid, or as issued beside unpaid ones.
      {{{5, true}}, 1, 4, 4},
      {{{7, true}}, 1, 8, 8},
      {{{5, true}, {3, false}}, 1, 2, 2},
      // Covered by the wallet.
      {{{6, false}}, 1, 6, 6},
      {{{6, false}, {2, false}}, 1, 1, 1},
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    TBookInvoiceFacts Facts;
    Facts.CurrentStatus = Cases[I].Current;
    Facts.Orders = Cases[I].Orders;
    const int32_t Status = BookStatus(Facts);
    EXPECT_EQ(Status, Cases[I].Expected) << I;
    EXPECT_EQ(ShownBookStatus(Status, Cases[I].Orders), Cases[I].Shown) << I;
  }
}

TEST(OrderBookStatus, AnAnnulledBookIsSettledByItsDocuments) {
  const std::vector<TOrderInvoiceState> Free = {{1, false}}, Missing = {{2, false}}, Paid = {{5, false}};
  TBookInvoiceFacts Facts;
  Facts.Avoided = true;
  Facts.CurrentStatus = 3;
  Facts.Orders = Free;
  EXPECT_EQ(BookStatus(Facts), 5);
  Facts.PenaltySupplierInvoice = true;
  EXPECT_EQ(BookStatus(Facts), 4);
  Facts.Orders = Missing;
  EXPECT_EQ(BookStatus(Facts), 2);
  // Documents that still total something: the orders decide as for any book.
  Facts.Orders = Paid;
  Facts.DocumentsTotalZero = false;
  EXPECT_EQ(BookStatus(Facts), 4);
}
