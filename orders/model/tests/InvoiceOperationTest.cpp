// The invoice operations a save sends: which orders get which documents made or annulled.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderInvoiceOperation.h"

namespace {

// A book in status 1; a hotel order added in this edit (not saved yet) with a confirmed room.
struct TNewOrderBook : TOrderBookFixture {
  explicit TNewOrderBook(const TValues& Book = {}) : TOrderBookFixture(Book) {}
  void AddHotelOrder(int32_t SupplierId, bool Sent, bool Cancelled = false, const Variant& Confirmed = Variant(true)) {
    Open();
    NewRow(dfnAbodeOrder, {{"Id", V(5)}, {"OrderBookId", V(1)}, {"OrderNumber", V(1)}, {"SupplierId", V(SupplierId)},
                           {"SentToSupplier", Variant(Sent)}});
    NewRow(dfnAbodeOrderRoom, {{"Id", V(50)}, {"AbodeOrderId", V(5)}, {"IsConfirmed", Confirmed},
                               {"IsAvoided", Variant(Cancelled)}});
    // The order's row takes the states of its room (the book itself stays unsaved).
    ASSERT_TRUE(Tree->Frame(dfnAbodeOrder)->Apply());
    ASSERT_EQ(GetRecordUpdateStatus(Client(dfnAbodeOrder)), usInserted);
  }
  TvkoOrderInvoceOperation& Op() { return Tree->InvoiceOperation(); }
  uint8_t FlagsOf(int32_t OrderNumber) {
    const int32_t I = Op().IndexOfOrder(OrderNumber);
    return I < 0 ? 0 : Op().GetItem(I).Flags;
  }
};

}  // namespace

TEST(InvoiceOperation, APlainSaveConcernsOnlyOrdersSentNow) {
  {
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}});
    B.AddHotelOrder(40, false);
    B.Op().Analyze(0, {}, {});
    EXPECT_EQ(B.Op().IndexOfOrder(1), -1);
    EXPECT_FALSE(B.Op().HasAnyFlags());
    EXPECT_TRUE(B.Op().BuildExtraValue("").IsEmpty());
  }
  TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}});
  B.AddHotelOrder(40, true);
  B.Op().Analyze(0, {}, {});
  EXPECT_EQ(B.FlagsOf(1), ioMakeSupplier);
}

TEST(InvoiceOperation, UndocumentedOrdersGetTheirDocuments) {
  {
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}});
    B.AddHotelOrder(40, false);
    B.Op().Analyze(1, {}, {});
    EXPECT_EQ(B.FlagsOf(1), ioMakeCustomer | ioMakeSupplier);
    const std::vector<int32_t> Customer = B.Op().GetMakeCustomerOrders();
    EXPECT_EQ(Customer, (std::vector<int32_t>{1520, 1, 1}));
  }
  {
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}, {"SubagencyId", V(8)}});
    B.AddHotelOrder(40, false);
    B.Op().Analyze(1, {}, {});
    EXPECT_EQ(B.FlagsOf(1), ioMakeCustomer | ioMakeSubagency | ioMakeSupplier);
  }
  {
    // The book's own agency supplies the order: no customer or supplier document.
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(40)}});
    B.AddHotelOrder(40, false);
    B.Op().Analyze(1, {}, {});
    EXPECT_EQ(B.FlagsOf(1) & (ioMakeCustomer | ioMakeSupplier), 0);
  }
  {
    // Cancelled without any penalty: no new documents.
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}});
    B.AddHotelOrder(40, false, true);
    B.Op().Analyze(1, {}, {});
    EXPECT_EQ(B.FlagsOf(1) & ioMakeCustomer, 0);
  }
}

// An order that makes no document when the user asks for the book's invoices is named with the
// reason, so that the refusal can say which and why.
TEST(InvoiceOperation, UndocumentedOrdersThatMakeNoDocumentAreNamedWithTheirReason) {
  struct Case {
    const char* Name;
    int32_t Agency;
    bool Cancelled;
    Variant Confirmed;
    std::string Reason;
  };
  const Case Cases[] = {
      {"own supplier", 40, false, Variant(true), "поставщик заказа - сам покупатель"},
      {"annulled without penalty", 3, true, Variant(true), "аннулирован без штрафа"},
      {"not confirmed", 3, false, Variant(false), "требует подтверждения и не подтверждён"},
  };
  for (const Case& C : Cases) {
    TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(C.Agency)}});
    B.AddHotelOrder(40, false, C.Cancelled, C.Confirmed);
    B.Op().Analyze(1, {}, {});
    EXPECT_FALSE(B.Op().HasDocumentChanges()) << C.Name;
    ASSERT_EQ(B.Op().PassedOverOrders().size(), 1u) << C.Name;
    EXPECT_EQ(B.Op().PassedOverOrders()[0].OrderNumber, 1) << C.Name;
    EXPECT_EQ(PassedOverReasonText(B.Op().PassedOverOrders()[0].Reason), C.Reason) << C.Name;
  }
  // An order that gets its documents is not among them, and a plain save names none.
  TNewOrderBook B({{"Status", V(1)}, {"TouragencyId", V(3)}});
  B.AddHotelOrder(40, false);
  B.Op().Analyze(1, {}, {});
  EXPECT_TRUE(B.Op().PassedOverOrders().empty());
  B.Op().Analyze(0, {}, {});
  EXPECT_TRUE(B.Op().PassedOverOrders().empty());
}

TEST(InvoiceOperation, ItemsAndLists) {
  TvkoOrderInvoceOperation Op;
  EXPECT_TRUE(Op.GetOrderNumbersByFlag(ioMakeCustomer).empty());
  EXPECT_EQ(Op.AddItem(3, 101, 30, ioMakeCustomer), 0);
  EXPECT_EQ(Op.AddItem(3, 101, 30, ioMakeSupplier), 0);
  EXPECT_EQ(Op.GetCount(), 1);
  EXPECT_EQ(Op.GetItem(0).Flags, ioMakeCustomer | ioMakeSupplier);
  EXPECT_TRUE(Op.GetOrderNumbersByFlag(ioAnnulSupplier).empty());
  const Variant Extra = Op.BuildExtraValue("01.05.2024");
  ASSERT_TRUE(VarIsArray(Extra));
  EXPECT_EQ(VarArrayElementCount(Extra), 8u);
  EXPECT_TRUE(VarToBoolOrFalse(VarArrayGet(Extra, {0})));
  EXPECT_EQ(VarArrayGet(Extra, {7}).AsString(), "01.05.2024");
}
