// The price box's rules without a screen: the completed request, the no-price texts and styles,
// the derived amounts, the conversion into the box currency and the footers of derived columns;
// the edit and save checks of the box base.
#include <gtest/gtest.h>

#include <map>

#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoOrderCalcPriceRules.h"
#include "orders/boxes/vkoOrderItemEditBox.h"

TEST(PriceRules, TheRequestIsCompletedForTheTouragencyOrTheSubagency) {
  struct Case {
    int32_t CalcFrom;
    Variant Spec;
    // The three expected values are compared below with cpCommissionTariffId,
    // cpAgencyCommissionTariffId and cpTouragencyId, in this order.
    Variant Slot8, Slot10, Slot26;
  };
  // Each value is different, so a value put into the wrong parameter cannot pass unnoticed.
  const Variant Book(7), Sub(9), Agency(55), Spec(12), Rule(3);
  // For the touragency the commission tariff is the special one if set, else the book's, and the
  // two agency parameters stay null. For the subagency its own tariff 9 takes the first place, and
  // the touragency's tariff (12 if special, else 7) moves to the second, together with the agency
  // 55.
  const Case Cases[] = {
      {cfTouragency, Variant::Null(), Book, Variant::Null(), Variant::Null()},  // no special: the book's tariff
      {cfTouragency, Spec, Spec, Variant::Null(), Variant::Null()},
      {cfSubagency, Variant::Null(), Sub, Book, Agency},
      {cfSubagency, Spec, Sub, Spec, Agency},
  };
  for (const Case& C : Cases) {
    TvkoOrderCalcParams P;
    // Every parameter starts as 99, so the nulls expected below prove that the call clears them
    // and does not merely leave them unset.
    for (auto& V : P) V = Variant(int32_t(99));
    // The initializer is positional and several neighbours are Variants, so swapping two of them
    // would still compile.
    TvkoCalcRequestCompletion K{C.CalcFrom, Rule, C.Spec, Book, Sub, Agency};
    CompleteOrderCalcRequest(P, K);
    EXPECT_TRUE(P[cpCurrencyId].IsNull());
    EXPECT_TRUE(VarSameValues(P[cpExchangeRuleId], Rule));
    EXPECT_TRUE(P[cpSlot20].IsNull());
    EXPECT_TRUE(VarSameValues(P[cpCommissionTariffId], C.Slot8)) << C.CalcFrom;
    EXPECT_TRUE(VarSameValues(P[cpAgencyCommissionTariffId], C.Slot10)) << C.CalcFrom;
    EXPECT_TRUE(VarSameValues(P[cpTouragencyId], C.Slot26)) << C.CalcFrom;
    EXPECT_EQ(P[cpSaleTariffId].AsInteger(), 99);  // what the owner built stays
  }
}

TEST(PriceRules, NoPriceTextsAndStyles) {
  struct Case {
    Variant Code, Currency;
    const char* Text;  // nullptr: the money is shown
    TvkoNoPriceStyle Style;
  };
  // Code 2 is the only one here whose text depends on the currency: with currency 1 the rate is
  // missing, with null or 0 the price itself is. Codes 4 and -4 share a text but differ in style.
  // Codes -2 and 0 show the money yet still get the Wrong style; only a null code gets None.
  const Case Cases[] = {
      {Variant::Null(), Variant(1), nullptr, TvkoNoPriceStyle::None},
      {Variant(-4), Variant(1), "Цена не задана", TvkoNoPriceStyle::Warning},
      {Variant(4), Variant(1), "Цена не задана", TvkoNoPriceStyle::Wrong},
      {Variant(2), Variant(1), "Не найден курс валюты", TvkoNoPriceStyle::Wrong},
      {Variant(2), Variant::Null(), "Цена не найдена", TvkoNoPriceStyle::Wrong},
      {Variant(2), Variant(0), "Цена не найдена", TvkoNoPriceStyle::Wrong},
      {Variant(1), Variant::Null(), "Ошибка расчета!", TvkoNoPriceStyle::Wrong},
      {Variant(3), Variant::Null(), "Дублирование цены", TvkoNoPriceStyle::Wrong},
      {Variant(-2), Variant(1), nullptr, TvkoNoPriceStyle::Wrong},
      {Variant(0), Variant(1), nullptr, TvkoNoPriceStyle::Wrong},
  };
  for (const Case& C : Cases) {
    const auto Text = GetServiceCostProblemText(C.Code, C.Currency);
    if (C.Text) {
      // A hard assert is needed because the next line dereferences the optional, which is
      // undefined when it is empty.
      ASSERT_TRUE(Text.has_value()) << VarToStr(C.Code);
      EXPECT_EQ(*Text, C.Text);
    } else {
      EXPECT_FALSE(Text.has_value()) << VarToStr(C.Code);
    }
    EXPECT_EQ(GetNoPriceStyle(C.Code), C.Style) << VarToStr(C.Code);
  }
}

TEST(PriceRules, DerivedAmountsAndConversionHalfAwayFromZero) {
  // A null discount counts as zero, so the amount comes back unchanged.
  EXPECT_EQ(CalcDiscountValue(Variant(Currency::FromDouble(100.5)), Variant::Null()), Currency::FromDouble(100.5));
  // Both deductions come off the first amount: 100 - 10 - 9 = 81.
  EXPECT_EQ(CalcCommissionValue(Variant(Currency::FromInt(100)), Variant(Currency::FromInt(10)), Variant(Currency::FromInt(9))),
            Currency::FromInt(81));
  struct Case {
    double Amount, Rate;
    int8_t Digits;
    double Expected;
  };
  // Digits is a power of ten: -2 rounds to hundredths, 0 to whole units. The exact halves tell
  // this rounding from half-to-even, which would turn 5.025 into 5.02 and 12.5 into 12. The
  // negative rows would fail with a rule that rounds halves upwards.
  const Case Cases[] = {
      {10.05, 0.5, -2, 5.03},    // 5.025 goes up
      {-10.05, 0.5, -2, -5.03},  // and down, away from zero
      {10.01, 0.5, -2, 5.01},    // 5.005
      {10.03, 0.5, -2, 5.02},    // 5.015
      {1, 91.2345, -2, 91.23},
      {3, 0.3333, -2, 1.0},
      {125, 0.1, 0, 13},         // 12.5 to whole units
      {-125, 0.1, 0, -13},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ConvertAmount(Currency::FromDouble(C.Amount), Currency::FromDouble(C.Rate), C.Digits),
              Currency::FromDouble(C.Expected))
        << C.Amount << " x " << C.Rate;
}

TEST(PriceRules, DerivedFootersWaitForAComparableRow) {
  // Rows: value, comparable. The footer of a derived column stays empty until a row has a tariff value.
  struct Case {
    std::vector<std::pair<double, bool>> Rows;
    bool Shown;
    double Sum;
  };
  // Rows that are not comparable still add to the sum: 100 and 50 give 150 with only one
  // comparable row. That row may come first or last; once the footer is shown, a later row does
  // not hide it.
  const Case Cases[] = {
      {{{100, false}, {50, false}}, false, 150},
      {{{100, false}, {50, true}}, true, 150},
      {{{100, true}, {50, false}}, true, 150},
      {{}, false, 0},
  };
  for (const Case& C : Cases) {
    TvkoFooterSum S;
    // The second argument marks the column as derived, which makes the footer wait for a
    // comparable row.
    for (auto [V, Comparable] : C.Rows) S.Add(Variant(Currency::FromDouble(V)), true, Comparable);
    EXPECT_EQ(S.Shown(), C.Shown);
    // Sum is compared only for a visible footer; in the hidden cases only Shown matters.
    if (C.Shown) {
      EXPECT_EQ(S.Value, Currency::FromDouble(C.Sum));
    }
  }
  TvkoFooterSum Plain;
  // In a plain column a null value shows nothing, even with the comparable flag set, and the first
  // real value shows the footer even without it.
  Plain.Add(Variant::Null(), false, true);
  EXPECT_FALSE(Plain.Shown());
  Plain.Add(Variant(Currency::FromInt(5)), false, false);
  EXPECT_TRUE(Plain.Shown());
}

TEST(PriceRules, DetailRowsByTariffKind) {
  struct Case {
    int32_t Kind, ResultMode;
    bool HasTariff, LineHasKind10, ShowNominal, Calc, Shown;
  };
  // Kinds 1, 2 and 8 follow ShowNominal, while 3, 5, 9 and 10 are shown without it. Kind 4 gives
  // way only when the row has a tariff and the line also has kind 10; lacking either, it is shown.
  // Kind 0 stays hidden even with ShowNominal. In the last three cases, result mode -1 hides the
  // row in the calculation view and shows it in the other, where mode 1 is hidden.
  const Case Cases[] = {
      {1, 0, true, false, false, true, false}, {1, 0, true, false, true, true, true},  {2, 0, true, false, false, true, false},
      {8, 0, true, false, true, true, true},   {3, 0, true, false, false, true, true}, {5, 0, true, false, false, true, true},
      {9, 0, true, false, false, true, true},  {10, 0, true, true, false, true, true}, {4, 0, true, true, false, true, false},
      {4, 0, false, true, false, true, true},  {4, 0, true, false, false, true, true}, {0, 0, true, false, true, true, false},
      {3, -1, true, false, false, true, false}, {3, -1, true, false, false, false, true}, {3, 1, true, false, false, false, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsCalcDetailRowShown(C.Kind, C.ResultMode, C.HasTariff, C.LineHasKind10, C.ShowNominal, C.Calc), C.Shown)
        << C.Kind << " " << C.ResultMode;
  // A kind 3 row needs both the same kind and the same tariff: 5 with 5 matches, 5 with 6 does
  // not.
  EXPECT_TRUE(IsDayRowOfCalcRow(3, Variant(5), 3, Variant(5), 0, true));
  EXPECT_FALSE(IsDayRowOfCalcRow(3, Variant(5), 3, Variant(6), 0, true));
  // A kind 10 row takes its days from kind 4 and ignores the tariff, so 5 against 6 matches, while
  // a kind 3 day row is refused even with the same tariff 5.
  EXPECT_TRUE(IsDayRowOfCalcRow(10, Variant(5), 4, Variant(6), 0, true));
  EXPECT_FALSE(IsDayRowOfCalcRow(10, Variant(5), 3, Variant(5), 0, true));
}

TEST(OrderBoxRules, EditAndSaveRefusals) {
  const TDateTime Today(46370.0);
  // Message is the refusal text, and an empty string means the edit is allowed.
  struct Case {
    Variant Begin;
    bool Agency, MayEditPast;
    Variant Card, Contract;
    bool Confirmed;
    const char* Message;
  };
  const char* Past = "Редактирование заказа на прошедшие даты запрещено.";
  const char* Closed = "Заказ не может быть изменен. Договор с поставщиком Д-1 закрыт.";
  // The start is compared by whole days: 46370.75 is still today, 46369.99 is already yesterday.
  // Status 3 means closed, and the contract's status counts only when the card's is null, so card
  // 1 with contract 3 passes. A confirmed order is refused only in the agency edition.
  const Case Cases[] = {
      {Variant(46370.75), false, false, Variant::Null(), Variant::Null(), false, ""},   // starts today
      {Variant(46369.99), false, false, Variant::Null(), Variant::Null(), false, Past}, // started yesterday
      {Variant(46369.0), false, true, Variant::Null(), Variant::Null(), false, ""},     // the right allows it
      {Variant(46369.0), true, true, Variant::Null(), Variant::Null(), false, Past},    // not in the agency edition
      {Variant::Null(), false, false, Variant::Null(), Variant::Null(), false, ""},     // no date: not started
      {Variant(46400.0), false, false, Variant(3), Variant(1), false, Closed},          // the card decides
      {Variant(46400.0), false, false, Variant(1), Variant(3), false, ""},
      {Variant(46400.0), false, false, Variant::Null(), Variant(3), false, Closed},
      {Variant(46400.0), true, false, Variant::Null(), Variant::Null(), true,
       "Изменение подтвержденных заказов запрещено. Для получения более подробной информации обратитесь в компанию туроператор."},
      {Variant(46400.0), false, false, Variant::Null(), Variant::Null(), true, ""},
  };
  for (const Case& C : Cases) {
    TvkoOrderEditCheck K;
    K.BeginDate = C.Begin;
    K.Today = Today;
    K.AgencyEdition = C.Agency;
    K.MayEditPast = C.MayEditPast;
    K.CardStatus = C.Card;
    K.ContractStatus = C.Contract;
    K.IsConfirmed = C.Confirmed;
    // This text is inserted into the closed-contract message, which is why Closed contains it.
    K.SupplierContractText = "Д-1";
    EXPECT_EQ(CheckOrderEdit(K), C.Message) << VarToStr(C.Begin);
  }
  struct SaveCase {
    bool Sent, NeedConfirm;
    // This has three states: false is awaiting confirmation and needs no supplier, while null is
    // treated like true once NeedConfirm is set.
    Variant Confirmed;
    bool Missing;
    const char* Message;
  };
  // A missing supplier matters only to an order that is sent, or that needs confirmation and is
  // not waiting for it. In the last case Confirmed is true but NeedConfirm is not, so the save
  // goes through.
  const SaveCase Saves[] = {
      {true, false, Variant::Null(), true, "При установленном признаке \"Отправлено\" должен быть выбран Поставщик или Организация"},
      {true, false, Variant::Null(), false, ""},
      {false, true, Variant(false), true, ""},  // awaiting confirmation: no supplier needed yet
      {false, true, Variant::Null(), true, "При установленном признаке \"Подтверждено\" должен быть выбран Поставщик или Организация"},
      {false, true, Variant(true), true, "При установленном признаке \"Подтверждено\" должен быть выбран Поставщик или Организация"},
      {false, false, Variant(true), true, ""},
  };
  // The braces fill the check by position: sent, needs confirmation, confirmed, supplier missing.
  for (const SaveCase& S : Saves) EXPECT_EQ(CheckOrderSave({S.Sent, S.NeedConfirm, S.Confirmed, S.Missing}), S.Message);
}

namespace {

// Month rows of a line in one or two currencies; the Money callback writes "<amount>#<currency>".
TvkoOrderCalcPriceDialogCurrencyArrayValue DetailTotals() {
  TvkoOrderCalcPriceDialogCurrencyArrayValue T;
  auto Names = [](int32_t C) { return C == 1 ? std::string("руб.") : std::string("EUR"); };
  auto Row = [&](int32_t Currency, int32_t Line, std::map<std::string, Variant> Values) {
    // Line is passed as both the line and the tariff line. The callback is asked for values by
    // field name and answers null for those a row does not list, so absent amounts stay empty and
    // do not become zero.
    AccumulateMonthTotals(T, Currency, Line, Line, [&Values](const char* F) {
      auto It = Values.find(F);
      return It == Values.end() ? Variant::Null() : It->second;
    }, Names);
  };
  const Variant C100(Currency::FromInt(100)), C50(Currency::FromInt(50)), C7(Currency::FromInt(7));
  Row(1, 0, {{"SaleTariffValue", C100}, {"CommissionTariffValue", C7}});
  Row(1, 0, {{"SaleTariffValue", C50}, {"SaleNonTariffValue", C7}});  // a second month of the line
  Row(2, 0, {{"SaleTariffValue", C7}});
  // Currency() is a zero amount, not a null. The text test below depends on the difference: a zero
  // penalty is printed, a missing one is not.
  Row(1, 1, {{"SaleTariffValue", C50}, {"SupplierPenaltyValue", Variant(Currency())}});
  return T;
}

std::string TestMoney(const Variant& V, int32_t C) { return CurrToStr(V.AsCurrency()) + "#" + std::to_string(C); }

}  // namespace

TEST(PriceRules, MonthTotalsSumByCurrencyLineAndTariffLine) {
  const auto T = DetailTotals();
  // The size is a hard assert because the checks below index up to T[2].
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[0].CurrencyName, "руб.");
  EXPECT_EQ(T[0].Sums[4].AsCurrency(), Currency::FromInt(150));
  EXPECT_EQ(T[0].Sums[5].AsCurrency(), Currency::FromInt(7));
  EXPECT_EQ(T[0].Sums[8].AsCurrency(), Currency::FromInt(7));
  EXPECT_TRUE(VarIsEmptyValue(T[0].Sums[6]));  // no month gave a discount
  EXPECT_EQ(T[1].CurrencyName, "EUR");
  // The zero penalty is kept as a real amount here, whereas the discount above is empty.
  EXPECT_EQ(T[2].Sums[10].AsCurrency(), Currency());
}

TEST(PriceRules, TariffAmountsTexts) {
  const auto T = DetailTotals();
  struct Case {
    int32_t Line, Kind, ResultMode;
    Variant Quantity;
    const char* Text;
  };
  // The total is the price times the quantity: 150 x 2 = 300 and 7 x 2 = 14. With a null quantity
  // only the total is printed, unmultiplied. In mode 1 the 7 of the non-tariff amount replaces
  // 150, while EUR has none and keeps its sale amount. Kinds 4 and 10 read the commission, which
  // only currency 1 has, so EUR drops out. No amounts at all read as free, except for a kind 9
  // penalty, which gives an empty text.
  const Case Cases[] = {
      // Two currencies: one amount per currency in both lists.
      {0, 3, 0, Variant(2), "(Цена: 150#1 руб., 7#2 EUR Итого: 300#1 руб., 14#2 EUR)"},
      {0, 3, 0, Variant::Null(), "(Итого: 150#1 руб., 7#2 EUR)"},
      // A non-standard row is priced by its non-tariff amount where it has one.
      {0, 3, 1, Variant(1), "(Цена: 7#1 руб., 7#2 EUR Итого: 7#1 руб., 7#2 EUR)"},
      {0, 4, 0, Variant(1), "(Цена: 7#1 руб. Итого: 7#1 руб.)"},
      {0, 10, 0, Variant(1), "(Цена: 7#1 руб. Итого: 7#1 руб.)"},
      {0, 5, 0, Variant(1), "(Бесплатно)"},
      {0, 9, 0, Variant(1), ""},  // a penalty without amounts
      {1, 8, 0, Variant(1), "(Цена: 0#1 руб. Итого: 0#1 руб.)"},
      {2, 3, 0, Variant(1), "(Бесплатно)"},  // a line without totals
  };
  for (const Case& C : Cases)
    EXPECT_EQ(GetTariffAmountsText(T, C.Line, C.Line, C.Kind, C.ResultMode, C.Quantity, TestMoney), C.Text)
        << C.Line << " " << C.Kind;
}

TEST(PriceRules, TariffCellTexts) {
  struct Case {
    TvkoCalcTariffCell Cell;
    const char* Text;
  };
  // The helper sets only what every case needs; the other fields keep their defaults, and a null
  // error code means the amounts are shown.
  auto Cell = [](int32_t Kind, const char* Name, const char* Amounts) {
    TvkoCalcTariffCell C;
    C.TariffKind = Kind;
    C.TariffName = Name;
    C.AmountsText = Amounts;
    C.HasOrderType = true;
    C.ErrorCode = Variant::Null();
    return C;
  };
  const char* Price = "(Цена: 5 400,00 руб. Итого: 5 400,00 руб.)";
  TvkoCalcTariffCell Agent = Cell(4, "Комиссия агентства 10%", "(Цена: 540,00 руб. Итого: 540,00 руб.)");
  // In agent mode the tariff name is left out, so the expected text has no "10%".
  Agent.AgentMode = true;
  TvkoCalcTariffCell Agreed = Cell(10, "Комиссия субагента 8%", "(Цена: 8,00 руб. Итого: 8,00 руб.)");
  Agreed.CommissionAsAgreed = true;
  // The copy has to come after CommissionAsAgreed is set, so the two cells differ in CalcView
  // alone. Outside the calculation view the note about approval disappears.
  TvkoCalcTariffCell AgreedByTariff = Agreed;
  AgreedByTariff.CalcView = false;
  TvkoCalcTariffCell NonStandard = Cell(3, "Продажа", Price);
  NonStandard.ResultMode = 1;
  // Mode 1 adds the word "Нестандартно" to a price but not to a penalty.
  TvkoCalcTariffCell NonStandardPenalty = Cell(9, "", "");
  NonStandardPenalty.ResultMode = 1;
  TvkoCalcTariffCell Failed = Cell(3, "Продажа", Price);
  // An error code replaces the amounts, so the price text set in the cell must not appear. Code 2
  // reads as a missing price here, and -4 below as a price not set.
  Failed.ErrorCode = Variant(2);
  TvkoCalcTariffCell Warned = Cell(1, "", Price);
  Warned.ErrorCode = Variant(-4);
  // Empty amounts of a penalty read "(Без штрафа)" in the calculation view; with the view off,
  // only the label is left.
  TvkoCalcTariffCell PenaltyByTariff = Cell(8, "", "");
  PenaltyByTariff.CalcView = false;
  // For kind 0 the name "Бесплатный" is not printed: the first "(Бесплатно)" is the label and the
  // second is the amounts text.
  const Case Cases[] = {
      {Cell(1, "", Price), "Исходная стоимость (Цена: 5 400,00 руб. Итого: 5 400,00 руб.)"},
      {Cell(2, "", Price), "Номинальная стоимость (Цена: 5 400,00 руб. Итого: 5 400,00 руб.)"},
      {Cell(3, "Продажа", Price), "Стоимость: Продажа (Цена: 5 400,00 руб. Итого: 5 400,00 руб.)"},
      {Cell(5, "Скидка 5%", "(Бесплатно)"), "Скидка: Скидка 5% (Бесплатно)"},
      {Cell(8, "", ""), "Штраф поставщику (Без штрафа)"},
      {Cell(9, "", "(Цена: 1,00 руб. Итого: 1,00 руб.)"), "Штраф покупателю (Цена: 1,00 руб. Итого: 1,00 руб.)"},
      {Cell(0, "Бесплатный", "(Бесплатно)"), "(Бесплатно) (Бесплатно)"},
      {Agent, "Комиссия (Цена: 540,00 руб. Итого: 540,00 руб.)"},
      {Agreed, "Комиссия: Комиссия субагента 8% (Цена: 8,00 руб. Итого: 8,00 руб.) (Требует согласования)"},
      {AgreedByTariff, "Комиссия: Комиссия субагента 8% (Цена: 8,00 руб. Итого: 8,00 руб.)"},
      {NonStandard, "Стоимость: Продажа Нестандартно (Цена: 5 400,00 руб. Итого: 5 400,00 руб.)"},
      {NonStandardPenalty, "Штраф покупателю (Без штрафа)"},
      {Failed, "Стоимость: Продажа (Цена не найдена)"},
      {Warned, "Исходная стоимость (Цена не задана)"},
      {PenaltyByTariff, "Штраф поставщику"},
  };
  for (const Case& C : Cases) EXPECT_EQ(GetCalcTariffCellText(C.Cell), C.Text);
}

TEST(PriceRules, MonthTextsAndSpecialOfferDocuments) {
  const double Oct2026 = EncodeDate(2026, 10, 1).Value;
  // The day and its separator are cut out of the given date format, while the order of month and
  // year is kept. Letter case does not matter.
  EXPECT_EQ(FormatCalcMonthText("dd.mm.yyyy", Oct2026), "10.2026");
  EXPECT_EQ(FormatCalcMonthText("DD.MM.YYYY", Oct2026), "10.2026");
  EXPECT_EQ(FormatCalcMonthText("yyyy.mm.dd", Oct2026), "2026.10");
  struct Case {
    int32_t Kind, OrderType;
    const char* Name;
  };
  // Kinds 1, 2 and 3 choose the document by the order type, and an unknown type such as 400 gives
  // an empty name. Kinds 4 and 10 share the commission document, tested with two order types, 5
  // gives the discount one, and the penalties 8 and 9 have none.
  const Case Cases[] = {{1, 101, "adHotelSPO"},    {2, 102, "adTripSPO"},     {3, 103, "adTransferSPO"},
                        {3, 104, "adServiceSPO"},  {3, 105, "adCustomSPO"},   {3, 400, ""},
                        {4, 101, "adCommissionSPO"}, {10, 102, "adCommissionSPO"}, {5, 103, "adDiscountSPO"},
                        {8, 101, ""},              {9, 101, ""}};
  for (const Case& C : Cases) EXPECT_EQ(GetSpecialOfferDocumentName(C.Kind, C.OrderType), C.Name) << C.Kind << " " << C.OrderType;
}
