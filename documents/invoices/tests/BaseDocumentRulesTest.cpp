// The money rules of the invoices, with the exact vectors of their definitions.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "runtime/pulVariants.h"

namespace {

// Whole units only, so expected amounts are exact and carry no rounding of their own. A missing
// amount is written Variant::Null() in the tables, never Money(0), because the rules are checked
// on both.
Variant Money(int64_t Amount) { return Variant(Currency::FromInt(Amount)); }

}  // namespace

// The whole text is compared, so the wording, the № signs and the line break before the save note
// are all fixed here. The invoice box's BuildCancelQuestion is expected to give the same two-line
// form.
TEST(BaseDocumentRules, CancelQuestionNamesTheInvoicesAndPutsTheSaveNoteOnItsOwnLine) {
  EXPECT_EQ(BuildCancelInvoiceQuestion("15", ""),
            "Вы действительно хотите аннулировать счет покупателя №15?\n"
            "После аннуляции счёта заявка будет автоматически сохранена.");
  EXPECT_EQ(BuildCancelInvoiceQuestion("15", "16"),
            "Вы действительно хотите аннулировать счет покупателя №15 и счет субагентства №16?\n"
            "После аннуляции счёта заявка будет автоматически сохранена.");
}

TEST(BaseDocumentRules, StatusDropDownOffersByWhatWasPaid) {
  struct Case {
    bool Customer;
    Variant Prepay;
    bool Fixed;
    std::vector<int32_t> Offered;
  };
  // A customer invoice with money paid gets a narrowed list, and the fixed flag picks which one:
  // {8, 9} or {3, 5}. With zero or Null prepaid the flag no longer matters and the full list comes
  // back. The last row shows that the narrowing is for customer invoices alone: 100 paid and fixed
  // still offers {2, 3, 5}. The vectors compare element by element, so the order of the offer
  // counts too.
  const Case Cases[] = {
      {true, Money(100), true, {8, 9}},
      {true, Money(100), false, {3, 5}},
      {true, Money(0), false, {2, 3, 5, 8, 9}},
      {true, Variant::Null(), true, {2, 3, 5, 8, 9}},
      {false, Money(100), true, {2, 3, 5}},
  };
  for (const Case& C : Cases) EXPECT_EQ(OfferedInvoiceStatuses(C.Customer, C.Prepay, C.Fixed), C.Offered);
}

TEST(BaseDocumentRules, AHeldInvoiceIsNeverBroughtBackToIssued) {
  struct Case {
    int32_t Before, Computed, After;
  };
  // Only the pair 7 and 2 keeps the old status; a held invoice still moves on to 3 or 5 once
  // payments earn it. Other statuses take the computed value even when it goes down, as 3 with 2
  // gives 2.
  const Case Cases[] = {{7, 2, 7}, {7, 3, 3}, {7, 5, 5}, {2, 2, 2}, {3, 2, 2}, {8, 9, 9}};
  for (const Case& C : Cases) EXPECT_EQ(StatusAfterPayments(C.Before, C.Computed), C.After) << C.Before << "->" << C.Computed;
}

TEST(BaseDocumentRules, PayRateRoundsHalvesAwayFromZero) {
  struct Case {
    Variant Total, Prepay, Rate;
  };
  // The rate is Prepay * 100 / Total kept to two decimals: 1 of 3 gives 33.33, 5 of 2000 gives
  // 0.25. A zero or Null total has no rate, so the result is Null and no division takes place. The
  // negative row mirrors the positive one: -0.125 goes to -0.13, away from zero.
  const Case Cases[] = {
      {Money(200), Money(50), Variant(25.0)},
      {Money(0), Money(50), Variant::Null()},
      {Variant::Null(), Money(50), Variant::Null()},
      {Money(3), Money(1), Variant(33.33)},
      // 0,125 %: the half goes up, not to the even digit.
      {Money(800), Money(1), Variant(0.13)},
      {Money(800), Money(-1), Variant(-0.13)},
      {Money(2000), Money(5), Variant(0.25)},
  };
  for (const Case& C : Cases) {
    const Variant R = PayRate(C.Total, C.Prepay);
    // Null is tested apart from the numbers, so that "no rate" can't pass for a rate of 0.
    if (C.Rate.IsNull())
      EXPECT_TRUE(R.IsNull());
    else
      EXPECT_DOUBLE_EQ(R.AsDouble(), C.Rate.AsDouble());
  }
}

TEST(BaseDocumentRules, HintsOfTheHeader) {
  // 50 of 200 is 25, written with a decimal comma, two fixed decimals and no space before the
  // sign. The margin text below differs: it keeps 0,5 unpadded and puts a space before the sign.
  EXPECT_EQ(PrepayPercentHint(Money(200), Money(50)), "Процент предоплаты: 25,00%");
  EXPECT_EQ(PrepayPercentHint(Money(200), Money(0)), "");
  EXPECT_EQ(PayPercentMarginText(Variant::Null()), "(Нет)");
  EXPECT_EQ(PayPercentMarginText(Variant(0.5)), "0,5 %");
}

TEST(BaseDocumentRules, PayScheduleAndAnnulmentWarnings) {
  // Statuses 1 and 6 hide the schedule even when the second argument is true; status 2 shows it
  // only with that argument.
  EXPECT_FALSE(PayScheduleVisible(1, true));
  EXPECT_FALSE(PayScheduleVisible(6, true));
  EXPECT_TRUE(PayScheduleVisible(2, true));
  EXPECT_FALSE(PayScheduleVisible(2, false));
  EXPECT_EQ(PenaltyConditionsWarning(false, false),
            "Сумма возмещения фактических затрат туроператора будет определена после обработки аннуляции заказа.");
  EXPECT_EQ(PenaltyConditionsWarning(true, true),
            "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.");
  EXPECT_EQ(PenaltyConditionsWarning(true, false), "Аннуляция услуг по счету не влечет за собой возмещения фактических затрат туроператора.");
}

TEST(BaseDocumentRules, DebtsOfTheIndebtednessReport) {
  struct Case {
    int32_t Status;
    Variant Total, Prepay;
    int64_t Operator, Agency, Balance;
  };
  // Balance is Prepay minus Total, with Null counted as 0. A positive balance becomes the
  // operator's debt and a negative one, without its sign, the agency's, so at most one of the two
  // is non-zero. Status 6 leaves the total out: 30 paid of 100 is owed back as 30, not counted as
  // -70.
  const Case Cases[] = {
      {2, Money(100), Money(150), 50, 0, 50},
      {3, Money(150), Money(100), 0, 50, -50},
      {5, Money(100), Money(100), 0, 0, 0},
      {6, Money(100), Money(30), 30, 0, 30},
      {6, Money(100), Money(-20), 0, 20, -20},
      {2, Variant::Null(), Variant::Null(), 0, 0, 0},
  };
  for (const Case& C : Cases) {
    const TvkoInvoiceDebt D = InvoiceDebt(C.Status, C.Total, C.Prepay);
    EXPECT_EQ(D.OperatorDebt, Currency::FromInt(C.Operator));
    EXPECT_EQ(D.AgencyDebt, Currency::FromInt(C.Agency));
    EXPECT_EQ(D.Balance, Currency::FromInt(C.Balance));
  }
}

TEST(BaseDocumentRules, WalletRemainderLeavesOutMoneyThatCameWithoutAWallet) {
  // 1000 paid, 300 of it without a wallet: 700 go back.
  EXPECT_EQ(WalletRemainder(Money(1000), {{Currency::FromInt(300), false, false}, {Currency::FromInt(700), false, true}}),
            Currency::FromInt(700));
  // A cancelled payment counts nowhere; a negative sum of the others counts as 0.
  EXPECT_EQ(WalletRemainder(Money(1000), {{Currency::FromInt(300), true, false}}), Currency::FromInt(1000));
  // The payments without a wallet sum to -300, which is raised to 0, so 500 - 0 = 500. Subtracting
  // the raw sum would give back 800.
  EXPECT_EQ(WalletRemainder(Money(500), {{Currency::FromInt(-300), false, false}}), Currency::FromInt(500));
}

TEST(BaseDocumentRules, PaymentSystemsAndHistoryOfStatusChanges) {
  EXPECT_TRUE(IsWalletPaymentSystem(Variant(std::string("{d3a6d0b1-2f00-421a-9a2f-73dbb8ebdded}"))));
  EXPECT_TRUE(IsManualPaymentSystem(Variant(std::string("859B5E81-E829-4C41-9E6F-0B7BF631F636"))));
  EXPECT_FALSE(IsWalletPaymentSystem(Variant::Null()));
  // The event follows the new status. Its parameters follow it as well: a change to 6 records the
  // invoice number alone, a change to 5 adds the old and new statuses.
  EXPECT_EQ(StatusHistoryEvent(6), 4022);
  EXPECT_EQ(StatusHistoryEvent(5), 3027);
  EXPECT_EQ(StatusHistoryParams("1601", 2, 6), std::vector<std::string>{"1601"});
  EXPECT_EQ(StatusHistoryParams("1601", 3, 5), (std::vector<std::string>{"1601", "3", "5"}));
  std::vector<TvkoCurrencyTotal> Totals;
  AddCurrencyTotal(Totals, Variant(1), Money(1500));
  AddCurrencyTotal(Totals, Variant(2), Money(40));
  // An amount without a currency is dropped and opens no entry of its own. The later 10 joins the
  // first entry, 1500 + 10 = 1510, and the entries stay in order of first appearance.
  AddCurrencyTotal(Totals, Variant::Null(), Money(7));
  AddCurrencyTotal(Totals, Variant(1), Money(10));
  // A fatal check, because the lines after it index both entries.
  ASSERT_EQ(Totals.size(), 2u);
  EXPECT_EQ(Totals[0].Amount, Currency::FromInt(1510));
  EXPECT_EQ(Totals[1].Amount, Currency::FromInt(40));
}

TEST(BaseDocumentRules, WhichPaymentCellsTheRegisterEdits) {
  struct Case {
    const char* Field;
    bool Inserted, Cancelled, Manual, Fixed, CanFix, CanLock, Editable;
  };
  // Amount, date and commission need a payment that is new, manual and not cancelled; the first
  // row shows that neither right is required for them. Fixed needs CanFix and a payment not
  // cancelled, but may change after saving. Locked needs CanLock and a payment not fixed. The
  // comment stays editable even when the payment is cancelled and fixed.
  const Case Cases[] = {
      {"PayAmount", true, false, true, false, false, false, true},    // a new manual payment
      {"PayAmount", false, false, true, false, true, true, false},    // saved: no more
      {"PayDate", true, false, false, false, true, true, false},      // a wallet payment's date is the wallet's
      {"CommissionSum", true, true, true, false, true, true, false},  // cancelled
      {"Fixed", false, false, false, false, true, false, true},
      {"Fixed", false, false, false, false, false, true, false},
      {"Fixed", false, true, false, false, true, true, false},
      {"Locked", false, false, false, false, false, true, true},
      {"Locked", false, false, false, true, true, true, false},  // a fixed payment stays locked
      {"Comment_multilanguage", false, true, false, true, false, false, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(PaymentCellEditable(C.Field, C.Inserted, C.Cancelled, C.Manual, C.Fixed, C.CanFix, C.CanLock), C.Editable) << C.Field;
}

TEST(BaseDocumentRules, ABankAccountIsNamedByItsBankAndNumber) {
  TpulClientDataSet Accounts;
  Accounts.FieldDefs().Add("Id", ftInteger);
  Accounts.FieldDefs().Add("Name", ftString, 255);
  Accounts.FieldDefs().Add("AccountNumber", ftString, 255);
  Accounts.CreateDataSet();
  struct Row {
    int32_t Id;
    const char *Name, *Number;
  };
  for (const Row& R : {Row{1, "ПАО «Северный банк»", "40702810900000001234"}, Row{2, "", "40702978900000005678"},
                       Row{3, "АО «Южный банк»", ""}}) {
    Accounts.Append();
    Accounts.FieldByName("Id")->SetValue(Variant(R.Id));
    Accounts.FieldByName("Name")->SetValue(Variant(std::string(R.Name)));
    Accounts.FieldByName("AccountNumber")->SetValue(Variant(std::string(R.Number)));
    Accounts.Post();
  }
  // Appending leaves the cursor on the last row. Moving it to account 1 gives the final check a
  // known position, which the lookups of 2, 3 and 9 would disturb if they didn't restore it.
  Accounts.First();
  struct Case {
    Variant Id;
    TpulCustomClientDataSet* List;
    const char* Text;
  };
  // Bank name and number are joined by a comma; account 2 shows its number alone and account 3 its
  // name alone, with no stray separator. An id not in the list, or no list at all, falls back to
  // the id as text, and a Null id gives an empty text.
  const Case Cases[] = {{Variant(1), &Accounts, "ПАО «Северный банк», 40702810900000001234"},
                        {Variant(2), &Accounts, "40702978900000005678"},
                        {Variant(3), &Accounts, "АО «Южный банк»"},
                        {Variant(9), &Accounts, "9"},
                        {Variant(1), nullptr, "1"},
                        {Variant::Null(), &Accounts, ""}};
  for (const Case& C : Cases) EXPECT_EQ(BankAccountText(C.List, C.Id), C.Text) << VarToStr(C.Id);
  // The list keeps its position.
  EXPECT_EQ(Accounts.FieldByName("Id")->AsInteger(), 1);
}

TEST(BaseDocumentRules, AnAmountIsUnconfirmedWhereItOrOneOfItsServiceLinesLacksIt) {
  struct Case {
    bool OrderLine, Empty, Penalty, ServiceLineOpen, Marked;
  };
  // Penalty overrides everything else. Otherwise an order line is marked when Empty or
  // ServiceLineOpen is set, and a service line when Empty is set; the last row has an open service
  // line but OrderLine false, so it stays unmarked.
  const Case Cases[] = {
      // An order line: its own amount missing, or a service line's.
      {true, false, false, false, false},
      {true, true, false, false, true},
      {true, false, false, true, true},
      // A penalty is never marked.
      {true, true, true, true, false},
      {false, true, true, false, false},
      // A service line: only its own amount counts.
      {false, true, false, false, true},
      {false, false, false, true, false},
  };
  // The rows have no names, so a failure prints the four inputs as digits: 1001 is the order line
  // with an open service line.
  for (const Case& C : Cases)
    EXPECT_EQ(AmountUnconfirmed(C.OrderLine, C.Empty, C.Penalty, C.ServiceLineOpen), C.Marked)
        << C.OrderLine << C.Empty << C.Penalty << C.ServiceLineOpen;
}
