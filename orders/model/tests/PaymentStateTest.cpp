// The payment state of a customer invoice from its payments.
#include <gtest/gtest.h>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookRights.h"

namespace {

// Checks how BuildPaymentDocumentsText turns an invoice's total, status and payments into a state,
// a sum, a date and a text. The struct keeps the invoice's single row and its payments in two
// in-memory datasets; a test adds payments with Pay, then calls Build, and only after that reads
// the four results.
struct TInvoice {
  TpulClientDataSet Document, Payments;
  TInvoice(double Total, int32_t Status) {
    Document.FieldDefs().Add("Total", ftCurrency);
    Document.FieldDefs().Add("DocumentStatus", ftInteger);
    Document.CreateDataSet();
    TOrderBookFixture::Add(Document, {{"Total", Money(Total)}, {"DocumentStatus", V(Status)}});
    Payments.FieldDefs().Add("PayDate", ftDateTime);
    Payments.FieldDefs().Add("PayAmount", ftCurrency);
    Payments.FieldDefs().Add("PayDocument", ftString, 40);
    Payments.FieldDefs().Add("AvoidanceDateTime", ftDateTime);
    Payments.FieldDefs().Add("Fixed", ftBoolean);
    Payments.CreateDataSet();
  }
  void Pay(int Day, double Amount, const char* Doc, bool Cancelled = false, bool Fixed = false) {
    TOrderBookFixture::Add(Payments, {{"PayDate", D(2024, 5, Day)},
                                      {"PayAmount", Money(Amount)},
                                      {"PayDocument", Variant(std::string(Doc))},
                                      {"AvoidanceDateTime", Cancelled ? D(2024, 5, 20) : Null()},
                                      {"Fixed", B(Fixed)}});
  }
  // No expected state equals -7, so a test can tell a state left alone from one that was written.
  int32_t State = -7;
  Variant Sum, Date, Text;
  void Build() { BuildPaymentDocumentsText(Document, Payments, State, Sum, Date, Text); }
};

}  // namespace

TEST(PaymentState, PaymentsInDateOrder) {
  TInvoice I(100, 2);
  I.Pay(3, 10, "п/п 3");  // entered first, paid last
  I.Pay(1, 30, "п/п 1");
  I.Pay(2, 70, "п/п 2");
  I.Build();
  EXPECT_EQ(I.State, 5);
  EXPECT_TRUE(VarSameValues(I.Sum, Money(110)));
  // In date order the running sum is 30, then 100 on day 2, which covers the total; the 10 of day
  // 3 raises the sum to 110 but leaves the date.
  EXPECT_TRUE(VarSameValues(I.Date, D(2024, 5, 2)));
  EXPECT_EQ(I.Text.AsString(), "п/п 1, п/п 2, п/п 3");
}

TEST(PaymentState, ARefundAndALaterPaymentMoveTheDate) {
  TInvoice I(100, 2);
  I.Pay(1, 100, "1");
  I.Pay(2, -40, "2");
  I.Pay(3, 40, "3");
  I.Build();
  EXPECT_EQ(I.State, 5);
  // The sum goes 100, 60, 100: the refund undoes the cover of day 1, so the date is that of the
  // payment that restores it.
  EXPECT_TRUE(VarSameValues(I.Date, D(2024, 5, 3)));
}

TEST(PaymentState, PartlyPaidFixedAndCancelled) {
  {
    TInvoice I(100, 2);
    I.Pay(1, 30, "1", false, true);
    I.Build();
    // The same 30 of 100 gives 3 in the last block, where the payment is not Fixed.
    EXPECT_EQ(I.State, 8);
  }
  {
    TInvoice I(100, 2);
    I.Pay(1, 30, "1", true);
    I.Pay(2, 70, "2", true);
    I.Build();
    // Cancelled payments count for nothing, though together they would cover the 100; the outputs
    // are then null, not zero or an empty text.
    EXPECT_EQ(I.State, 2);
    EXPECT_TRUE(VarIsNull(I.Sum));
    EXPECT_TRUE(VarIsNull(I.Date));
    EXPECT_TRUE(VarIsNull(I.Text));
  }
  {
    TInvoice I(0, 2);
    I.Build();
    // With nothing to pay, no payments at all already cover the total.
    EXPECT_EQ(I.State, 5);
  }
  {
    TInvoice I(0, 6);  // annulled: the caller's state stays
    I.Build();
    EXPECT_EQ(I.State, -7);
  }
  {
    TInvoice I(100, 2);
    I.Pay(1, 30, "1");
    I.Build();
    EXPECT_EQ(I.State, 3);
  }
}

TEST(PaymentState, ARefusedRightIsNotAsked) { EXPECT_FALSE(CheckChangeCostRight(true)); }
