// The price calculation details dialog over rows built here: the tariff rows' texts (kind,
// tariff, amounts from the month totals), which rows show and which have day rows, the view "По
// тарифу", the day rows' cells and columns, the special-offer links and the month view.
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulFormRender.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcNameTexts.h"

namespace {

using TValues = std::map<std::string, Variant>;

// Fields that Values does not name are left as Append made them, so a row lists only what matters
// to it.
void AddRow(TpulClientDataSet& D, const TValues& Values) {
  D.Append();
  for (const auto& [Name, Value] : Values) D.FieldByName(Name)->SetValue(Value);
  D.Post();
}

const Variant None = Variant::Null();
Variant Money(int64_t Amount) { return Variant(Currency::FromInt(Amount)); }
Variant Day(int32_t D) { return Variant(TDateTime(46290.0 + D)); }  // 26.09.2026 + D

// The datasets are members because the dialog and the lookup registry are given their addresses.
// SetUp fills them, each test may change the rows, and only then does Open build the dialog over
// them.
struct TCalcPriceDialogTest : ::testing::Test {
  TpulClientDataSet Currencies, Tariffs, Rows, DayRows, Months;
  std::unique_ptr<TvkoOrderCalcPriceDialog> Dialog;
  // Filled by the hook set in SetUp, so a test can see which document a special offer would open,
  // and with which id, without opening it.
  std::vector<std::pair<std::string, Variant>> OpenedOffers;

  void SetUp() override {
    Currencies.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Currencies.FieldDefs().Add("ShortName", ftString, 10);
    Currencies.FieldDefs().Add("Name", ftString, 40);
    Currencies.FieldDefs().Add("ISOCode", ftString, 3);
    Currencies.FieldDefs().Add("DigitsAfterDecimal", ftInteger);
    Currencies.FieldDefs().Add("DisplayDigitsAfterDecimal", ftInteger);
    Currencies.FieldDefs().Add("ExternalOwned", ftBoolean);
    Currencies.CreateDataSet();
    // Ids 1 and 2 are what the CurrencyId values of the calculation and month rows refer to.
    AddRow(Currencies, {{"Id", Variant(1)}, {"ShortName", Variant("руб.")}, {"ISOCode", Variant("RUB")},
                        {"DigitsAfterDecimal", Variant(2)}, {"DisplayDigitsAfterDecimal", Variant(2)}, {"ExternalOwned", Variant(false)}});
    AddRow(Currencies, {{"Id", Variant(2)}, {"ShortName", Variant("EUR")}, {"ISOCode", Variant("EUR")},
                        {"DigitsAfterDecimal", Variant(2)}, {"DisplayDigitsAfterDecimal", Variant(2)}, {"ExternalOwned", Variant(false)}});
    RegisterVkcLookup("cdsCurrencyLookup", &Currencies);
    Tariffs.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Tariffs.FieldDefs().Add("Name", ftString, 60);
    Tariffs.CreateDataSet();
    // These ids are the TariffId values used in BuildRows; a tariff row takes its name from here.
    AddRow(Tariffs, {{"Id", Variant(1)}, {"Name", Variant("Комиссия агентства 10%")}});
    AddRow(Tariffs, {{"Id", Variant(3)}, {"Name", Variant("Комиссия субагента 8%")}});
    AddRow(Tariffs, {{"Id", Variant(21)}, {"Name", Variant("Продажа проживания по прайс-листу")}});
    RegisterVkcLookup("cdsCommonTariffLookup", &Tariffs);
    // The hook belongs to the dialog class, not to one dialog, and captures this fixture, so
    // TearDown has to clear it before the fixture goes away.
    TvkoOrderCalcPriceDialog::SpecialOfferHook() = [this](const std::string& Name, const Variant& Id) {
      OpenedOffers.push_back({Name, Id});
    };
    BuildRows();
  }
  void TearDown() override {
    // The dialog goes first, while the datasets it was given and the registered lookups still
    // exist.
    Dialog.reset();
    TvkoOrderCalcPriceDialog::SpecialOfferHook() = nullptr;
    UnregisterVkcLookup("cdsCurrencyLookup");
    UnregisterVkcLookup("cdsCommonTariffLookup");
  }

  // Line 0: a stay of two days with its sale (tariff 21, on the nominal price), a commission of
  // each kind and a customer penalty without amounts; line 1 (a service) failed; line 2 a sale
  // with its rows by tariff alone and no day rows. The day rows are in the same packet, with a
  // day.
  void BuildRows() {
    // Both datasets get the same fields because each row built below is added to both of them.
    for (TpulClientDataSet* D : {&Rows, &DayRows}) {
      for (const char* N : {"RowId", "NumberLine", "OrderType", "TariffId", "TariffKind", "TariffKindSort", "TariffNumberLine",
                            "CurrencyId", "IsErrorNoPrice", "ResultMode", "Quantity", "SPOId", "OrderAmount", "BaseTariffKind",
                            "IsCalculateByInitialTariff"})
        D->FieldDefs().Add(N, ftInteger);
      for (const char* N : {"SubagencyCommissionAsAgreed", "NonStandardOrder", "IsTariffPrice", "IsAddValue"})
        D->FieldDefs().Add(N, ftBoolean);
      D->FieldDefs().Add("DateDay", ftDateTime);
      D->FieldDefs().Add("CalcOnDate", ftDateTime);
      D->FieldDefs().Add("SPONumber", ftString, 20);
      for (const char* N : {"StartValue", "Value", "Value2", "ResultValue", "InvoiceValue"}) D->FieldDefs().Add(N, ftCurrency);
      for (const char* N : {"PercentValue", "PercentValue2", "CommonPercentValue", "PrepayPercentValue"}) D->FieldDefs().Add(N, ftFloat);
      D->CreateDataSet();
    }
    int32_t Id = 0;
    // Adds one row to both datasets under the same RowId. V holds the defaults and More overrides
    // them: the failed service passes a null CurrencyId, which replaces the default 1. A row
    // without DateDay is the tariff row itself; one with DateDay is a day of it.
    auto Row = [&](int32_t Line, int32_t OrderType, int32_t Kind, Variant Tariff, TValues More) {
      TValues V{{"RowId", Variant(++Id)}, {"NumberLine", Variant(Line)}, {"OrderType", Variant(OrderType)},
                {"TariffId", Tariff}, {"TariffKind", Variant(Kind)}, {"TariffKindSort", Variant(Kind)},
                {"TariffNumberLine", Variant(Line)}, {"CurrencyId", Variant(1)}, {"ResultMode", Variant(0)},
                {"Quantity", Variant(2)}, {"OrderAmount", Variant(1)}, {"IsTariffPrice", Variant(true)},
                {"NonStandardOrder", Variant(false)}, {"SubagencyCommissionAsAgreed", Variant(false)}};
      for (auto& [K, X] : More) V[K] = X;
      AddRow(Rows, V);
      AddRow(DayRows, V);
    };
    Row(0, 101, 3, Variant(21), {});
    // Each day adds a margin to its base: 4300 + 1100 = 5400. Only the second day (D == 1) sets
    // IsCalculateByInitialTariff, which changes the text of its start price.
    for (int D = 0; D < 2; ++D)
      Row(0, 101, 3, Variant(21), {{"DateDay", Day(D)}, {"BaseTariffKind", Variant(2)}, {"StartValue", Money(4300)},
                                   {"IsAddValue", Variant(true)}, {"Value", Money(1100)}, {"ResultValue", Money(5400)},
                                   {"SPOId", Variant(77)}, {"SPONumber", Variant("РБ-77")}, {"OrderAmount", Variant(2)},
                                   {"IsCalculateByInitialTariff", Variant(D == 1 ? 1 : 0)}});
    Row(0, 101, 4, Variant(1), {});  // hidden: the line has a commission of the second kind
    Row(0, 101, 4, Variant(1), {{"DateDay", Day(0)}, {"ResultValue", Money(540)}});
    Row(0, 101, 10, Variant(3), {{"SubagencyCommissionAsAgreed", Variant(true)}});
    // The amount agrees with the sale: 8 % of the day's 5400 is 432. The plain commission above is
    // 10 % of it, 540.
    Row(0, 101, 10, Variant(3), {{"DateDay", Day(0)}, {"ResultValue", Money(432)}, {"PercentValue", Variant(8.0)},
                                 {"SPOId", Variant(78)}, {"SPONumber", Variant("К-78")}});
    // Has neither tariff, amounts nor day rows, so it covers both the text for no penalty and an
    // empty day view.
    Row(0, 101, 9, None, {});
    Row(1, 104, 3, None, {{"IsErrorNoPrice", Variant(2)}, {"CurrencyId", None}});
    Row(2, 104, 3, None, {{"ResultMode", Variant(-1)}});
    Row(2, 104, 3, None, {{"ResultMode", Variant(1)}, {"NonStandardOrder", Variant(true)}});
    // The null ResultValue is deliberate: the day view has to show it as a word and not as an
    // amount.
    Row(2, 104, 3, None, {{"DateDay", Day(0)}, {"ResultMode", Variant(-1)}, {"IsTariffPrice", Variant(false)},
                          {"ResultValue", None}});
    // Folds the appended rows into the base data, so the dialog gets them as a received answer and
    // not as pending inserts.
    Rows.MergeChangeLog();
    DayRows.MergeChangeLog();

    for (const char* N : {"NumberLine", "TariffNumberLine", "CurrencyId", "Quantity", "ResultMode", "IsErrorNoPrice"})
      Months.FieldDefs().Add(N, ftInteger);
    Months.FieldDefs().Add("FirstDayOfMonth", ftDateTime);
    Months.FieldDefs().Add("SubagencyCommissionAsAgreed", ftBoolean);
    for (const char* N : {"SaleTariffValue", "SaleNonTariffValue", "CommissionTariffValue", "DiscountValue", "CommissionValue",
                          "CustomerPenaltyValue", "InitialTariffValue", "NominalTariffValue", "SupplierPenaltyValue"})
      Months.FieldDefs().Add(N, ftCurrency);
    Months.CreateDataSet();
    // Works like Row, with defaults that More may replace; First is the date number of the first
    // day of the month.
    auto Month = [&](int32_t Line, int32_t Currency, double First, int32_t Mode, TValues More) {
      TValues V{{"NumberLine", Variant(Line)}, {"TariffNumberLine", Variant(Line)}, {"CurrencyId", Variant(Currency)},
                {"Quantity", Variant(2)}, {"ResultMode", Variant(Mode)}, {"FirstDayOfMonth", Variant(TDateTime(First))},
                {"SubagencyCommissionAsAgreed", Variant(false)}};
      for (auto& [K, X] : More) V[K] = X;
      AddRow(Months, V);
    };
    // 30.09.2026 and 1.10.2026 of the stay; a euro fee of the same line in October.
    Month(0, 1, 46266, 0, {{"SaleTariffValue", Money(5400)}, {"CommissionTariffValue", Money(432)}, {"DiscountValue", Money(5400)},
                          {"CommissionValue", Money(4968)}, {"SubagencyCommissionAsAgreed", Variant(true)}});
    Month(0, 1, 46296, 0, {{"SaleTariffValue", Money(5400)}, {"CommissionTariffValue", Money(432)}, {"DiscountValue", Money(5400)},
                          {"CommissionValue", Money(4968)}});
    Month(0, 2, 46296, 0, {{"SaleTariffValue", Money(10)}});
    Month(2, 1, 46296, -1, {{"SaleTariffValue", Money(700)}});
    // The two sale amounts differ on purpose, so the text of a non-standard row shows which of
    // them was taken.
    Month(2, 1, 46296, 1, {{"SaleTariffValue", Money(800)}, {"SaleNonTariffValue", Money(900)}});
    Months.MergeChangeLog();
  }

  // Each call replaces the previous dialog, so a test can open several modes in turn. The defaults
  // give the calculation mode with no order kind and no agent edition. Changes to the rows belong
  // before this call, and events are processed so that queued layout and updates are done before
  // the checks.
  void Open(int32_t Mode = 0, const Variant& OrderType = Variant::Null(), bool Agent = false) {
    Dialog = std::make_unique<TvkoOrderCalcPriceDialog>();
    Dialog->Setup(Mode, nullptr, nullptr, OrderType, "Детали расчета стоимости заказа № 1520/1", "Проживание", &Rows, &DayRows,
                  &Months, Variant::Null(), true, Agent);
    Dialog->ShowDialog();
    QApplication::processEvents();
  }
  // The record of the calculation rows shown with this line and kind (-1: not shown).
  int CalcRecord(int32_t Line, int32_t Kind, int32_t ResultMode = 0) {
    TgarGridDBDataController* C = Dialog->gvCost->DataController();
    for (int R = 0; R < C->RecordCount(); ++R)
      if (VarToIntDef(GridFieldValue(C, R, "NumberLine"), -1) == Line && VarToIntDef(GridFieldValue(C, R, "TariffKind"), -1) == Kind &&
          VarToIntDef(GridFieldValue(C, R, "ResultMode"), 0) == ResultMode)
        return R;
    return -1;
  }
  // Returns a fixed text for an absent row, so a single comparison can check either the wording or
  // the hiding.
  std::string TariffText(int32_t Line, int32_t Kind, int32_t ResultMode = 0) {
    const int R = CalcRecord(Line, Kind, ResultMode);
    return R < 0 ? std::string("(not shown)") : Dialog->CellText(Dialog->gvCost, R, "gvCostTariffId");
  }
  // Focuses a calculation row as a click does.
  void Focus(int Record) {
    TgarGridDBDataController* C = Dialog->gvCost->DataController();
    Dialog->gvCost->setCurrentIndex(C->IndexOfRecord(Record, 1));
    QApplication::processEvents();
  }
  bool DayColumnShown(const char* Name) { return Dialog->Column(Dialog->gvDayCost, Name)->Visible; }
  // Uses the application's own formatter for the digits, so the expected texts do not depend on
  // its separators; only the currency name is fixed here.
  std::string Rub(int64_t A) { return FormatMoneyText(Money(A), Variant(1), false, false) + " руб."; }
  std::string Eur(int64_t A) { return FormatMoneyText(Money(A), Variant(2), false, false) + " EUR"; }
};

}  // namespace

TEST_F(TCalcPriceDialogTest, TariffRowsAreNamedByKindTariffAndTheirAmounts) {
  Open();
  EXPECT_EQ(Dialog->windowTitle().toStdString(), "Детали расчета стоимости заказа № 1520/1");
  EXPECT_EQ(Dialog->lDescription->text().toStdString(), "Проживание");
  // Two currencies: one amount per currency in both lists; each amount times the quantity 2.
  EXPECT_EQ(TariffText(0, 3), "Стоимость: Продажа проживания по прайс-листу (Цена: " + Rub(10800) + ", " + Eur(10) +
                                  " Итого: " + Rub(21600) + ", " + Eur(20) + ")");
  // The second commission kind hides the line's commission with a tariff and asks to be agreed.
  EXPECT_EQ(TariffText(0, 4), "(not shown)");
  // The two months give 432 + 432 = 864, and times the quantity 1728.
  EXPECT_EQ(TariffText(0, 10), "Комиссия: Комиссия субагента 8% (Цена: " + Rub(864) + " Итого: " + Rub(1728) +
                                   ") (Требует согласования)");
  EXPECT_EQ(TariffText(0, 9), "Штраф покупателю (Без штрафа)");
  // Here the error flag replaces the amounts, and no tariff name appears because the row has none.
  EXPECT_EQ(TariffText(1, 3), "Стоимость (Цена не найдена)");
  // A non-standard row is marked and priced by its non-tariff amount; rows by tariff alone wait for their view.
  EXPECT_EQ(TariffText(2, 3, 1), "Стоимость Нестандартно (Цена: " + Rub(900) + " Итого: " + Rub(1800) + ")");
  EXPECT_EQ(TariffText(2, 3, -1), "(not shown)");
  // The lines group the rows; a line without a description keeps its number.
  EXPECT_EQ(Dialog->GetLineText(Variant(1), false), "Дополнительная услуга:  (Ошибка расчета!)");
  TgarGridDBDataController* C = Dialog->gvCost->DataController();
  ASSERT_EQ(C->RowKind(C->index(0, 0)), rkGroup);
  // The quantity is the price box's own business.
  EXPECT_FALSE(Dialog->Column(Dialog->gvCost, "gvCostQuantity")->Visible);
  EXPECT_TRUE(Dialog->gCost->isTabVisible(Dialog->TariffTab()));
  Dialog->resize(1100, 620);
  QApplication::processEvents();
  // A non-empty result means that the picture was written; the image itself is not compared.
  EXPECT_FALSE(RenderWidgetToPng(Dialog.get(), "OrderCalcPriceDialogTariffTexts").empty());

  // "По тарифу": the rows of both views and those of the tariffs alone, priced from their totals.
  Dialog->SetCalcView(false);
  EXPECT_FALSE(Dialog->CalcView());
  EXPECT_EQ(Dialog->gvCost->DataController()->DataSet(), Dialog->dsCostByTariff());
  EXPECT_EQ(TariffText(2, 3, -1), "Стоимость (Цена: " + Rub(700) + " Итого: " + Rub(1400) + ")");
  EXPECT_EQ(TariffText(2, 3, 1), "(not shown)");
  // The same penalty row as before, but this view leaves out the remark that there is no penalty.
  EXPECT_EQ(TariffText(0, 9), "Штраф покупателю");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog.get(), "OrderCalcPriceDialogByTariff").empty());
  Dialog->SetCalcView(true);
  // Switching back has to restore the caller's own dataset, hence the comparison of addresses.
  EXPECT_EQ(Dialog->gvCost->DataController()->DataSet(), &Rows);
}

TEST_F(TCalcPriceDialogTest, TheLevelsShownDependOnTheRowsTheEditionAndTheOrderKind) {
  struct Case {
    bool TariffOnlyRows, Agent;
    Variant OrderType;
    bool ByTariff, Months;
  };
  // The last case drops the rows by tariff alone.
  const Case Cases[] = {{true, false, Variant::Null(), true, true},
                        {true, true, Variant::Null(), false, true},
                        {true, false, Variant(103), true, false},
                        {false, false, Variant(101), false, true}};
  for (const Case& K : Cases) {
    // Released before the rows are changed, because the open dialog works on this very dataset.
    Dialog.reset();
    // Deleted rows are not built again within the test, so a case that needs them cannot follow
    // this one.
    if (!K.TariffOnlyRows) {
      Rows.First();
      while (!Rows.Eof()) {
        if (Rows.FieldByName("ResultMode")->AsInteger() < 0) {
          // Delete leaves the cursor on the following record, so Next is called only when nothing
          // was deleted; calling both would skip a row.
          Rows.Delete();
        } else {
          Rows.Next();
        }
      }
    }
    Open(0, K.OrderType, K.Agent);
    EXPECT_EQ(Dialog->gCost->isTabVisible(Dialog->TariffTab()), K.ByTariff) << K.Agent << VarToStr(K.OrderType);
    EXPECT_EQ(Dialog->gCost->isTabVisible(Dialog->MonthTab()), K.Months) << VarToStr(K.OrderType);
  }
}

TEST_F(TCalcPriceDialogTest, TheDayRowsOfATariffRowShowHowEachDayWasComputed) {
  Open();
  // The sale's two days: a margin added to the nominal price, which is the start of the day.
  ASSERT_TRUE(Dialog->HasDetailRows(Variant(0), Variant(21), Variant(3)));
  Focus(CalcRecord(0, 3));
  TgarGridDBTableView* V = Dialog->gvDayCost;
  TgarGridDBDataController* D = V->DataController();
  // Only the two dated sale rows count. The tariff row itself is also in DayRows but has no
  // DateDay, and the commission days differ in kind.
  ASSERT_EQ(D->RecordCount(), 2);
  const std::string Added = Dialog->CellText(V, 0, "gvDayCost_Price_Value");
  EXPECT_EQ(Added, FormatMoneyValueText(BuildMoneyValuePacket(None, Money(1100), None, Variant(1)), false, false, ""));
  // The leading plus tells an added margin from an absolute price, so it is checked apart from the
  // whole text.
  EXPECT_EQ(Added.rfind("+", 0), 0u) << Added;
  EXPECT_EQ(Dialog->CellText(V, 0, "gvDayCost_Price_StartValue"),
            FormatMoneyValueText(BuildAbsoluteMoneyValuePacket(Money(4300), Variant(1)), false, false, ""));
  // The second day has the same 4300 stored, but its flag for the initial tariff puts this text in
  // place of the amount.
  EXPECT_EQ(Dialog->CellText(V, 1, "gvDayCost_Price_StartValue"), "(По исходной цене)");
  EXPECT_EQ(Dialog->CellText(V, 0, "gvDayCost_Price_ResultValue"), FormatMoneyText(Money(5400), Variant(1), false, false));
  // The caption follows the BaseTariffKind of the days, which is 2 here, and is not fixed in the
  // column.
  EXPECT_EQ(Dialog->Column(V, "gvDayCost_Price_StartValue")->Caption, GetPriceKindCaption(2));
  for (const char* Shown : {"gvDayCost_Price_StartValue", "gvDayCost_Price_Value", "gvDayCost_Price_Value2", "gvDayCostOrderAmount",
                            "gvDayCostSPONumber"})
    EXPECT_TRUE(DayColumnShown(Shown)) << Shown;
  for (const char* Hidden : {"gvDayCostCalcOnDate", "gvDayCostPrepayPercentValue", "gvDayCostInvoiceValue", "gvDayCostRate"})
    EXPECT_FALSE(DayColumnShown(Hidden)) << Hidden;
  // The special offer of a day opens as the document of its kind.
  Dialog->OpenSpecialOffer(0);
  ASSERT_EQ(OpenedOffers.size(), 1u);
  // The row is a sale, so its offer opens in the hotel list; the commission further down leads to
  // another one.
  EXPECT_EQ(OpenedOffers[0].first, "adHotelSPO");
  EXPECT_EQ(OpenedOffers[0].second.AsInteger(), 77);
  Dialog->resize(1100, 620);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog.get(), "OrderCalcPriceDialogDays").empty());

  // The second commission kind: its own and the plain commission's day rows, struck out but the date.
  Focus(CalcRecord(0, 10));
  ASSERT_EQ(D->RecordCount(), 2);
  // The record is found by its kind, so the test does not rely on the order of the two days. With
  // exactly two records, 1 - Struck is the other one.
  int Struck = -1;
  for (int R = 0; R < D->RecordCount(); ++R)
    if (VarToIntDef(GridFieldValue(D, R, "TariffKind"), -1) == 10) Struck = R;
  ASSERT_GE(Struck, 0);
  for (const char* Name : {"gvDayCost_Price_ResultValue", "gvDayCostSPONumber", "gvDayCost_Price_Value"}) {
    TgarGridColumn* C = Dialog->Column(V, Name);
    // The style callback is asked directly, without painting. A null result means that the cell
    // keeps the default style, which is expected for the plain commission.
    const TgarContentStyle* S = C->OnGetContentStyle(D, Struck, C);
    ASSERT_NE(S, nullptr) << Name;
    EXPECT_TRUE(S->StrikeOut) << Name;
    EXPECT_EQ(C->OnGetContentStyle(D, 1 - Struck, C), nullptr) << Name;
  }
  TgarGridColumn* Date = Dialog->Column(V, "gvDayCostDateDay");
  // A column without a callback and one whose callback returns null both leave the date unstruck,
  // so either is accepted.
  EXPECT_TRUE(!Date->OnGetContentStyle || Date->OnGetContentStyle(D, Struck, Date) == nullptr);
  // No base kind: no start and no common change.
  EXPECT_FALSE(DayColumnShown("gvDayCost_Price_StartValue"));
  EXPECT_FALSE(DayColumnShown("gvDayCostCommonPercentValue"));
  Dialog->OpenSpecialOffer(Struck);
  ASSERT_EQ(OpenedOffers.size(), 2u);
  EXPECT_EQ(OpenedOffers[1].first, "adCommissionSPO");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog.get(), "OrderCalcPriceDialogStruckCommission").empty());

  // A row without day rows opens none.
  EXPECT_FALSE(Dialog->HasDetailRows(Variant(0), None, Variant(9)));
  Focus(CalcRecord(0, 9));
  // D is still the controller of the same day view; it must be emptied, not left with the days of
  // the row focused before.
  EXPECT_EQ(D->RecordCount(), 0);

  // By tariff: a day that is no tariff price shows its date and result alone.
  Dialog->SetCalcView(false);
  Focus(CalcRecord(2, 3, -1));
  ASSERT_EQ(D->RecordCount(), 1);
  // Goes through all the columns instead of a list of names, so a column added later that stays
  // visible here fails the test.
  for (int I = 0; I < D->ColumnCount(); ++I) {
    const std::string& N = D->Column(I)->Name;
    EXPECT_EQ(D->Column(I)->Visible, N == "gvDayCostDateDay" || N == "gvDayCost_Price_ResultValue") << N;
  }
  EXPECT_EQ(Dialog->CellText(V, 0, "gvDayCost_Price_ResultValue"), "Бесплатно");
}

TEST_F(TCalcPriceDialogTest, AnInvoicesDaysShowTheirInvoiceAmountAndRateAndTheSalesPrepayment) {
  // The change is made before the dialog opens. Rows without DateDay are passed over, so just the
  // two sale days get an invoice amount.
  DayRows.First();
  while (!DayRows.Eof()) {
    if (!DayRows.FieldByName("DateDay")->IsNull() && DayRows.FieldByName("TariffKind")->AsInteger() == 3) {
      DayRows.Edit();
      DayRows.FieldByName("InvoiceValue")->SetValue(Money(60));
      DayRows.FieldByName("ResultValue")->SetValue(Money(5400) );
      DayRows.Post();
    }
    DayRows.Next();
  }
  // Mode 1 is the invoice view, where the columns for invoice amount, rate and prepayment appear
  // that mode 0 hides.
  Open(1);
  Focus(CalcRecord(0, 3));
  for (const char* Shown : {"gvDayCostInvoiceValue", "gvDayCostRate", "gvDayCostPrepayPercentValue"}) EXPECT_TRUE(DayColumnShown(Shown)) << Shown;
  TgarGridColumn* Rate = Dialog->Column(Dialog->gvDayCost, "gvDayCostRate");
  // The rate is not stored in the rows but computed by the column: the invoice amount divided by
  // the result, 60 / 5400, or about 0.011.
  EXPECT_DOUBLE_EQ(Rate->OnGetUnboundValue(Dialog->gvDayCost->DataController(), 0).AsDouble(), 60.0 / 5400.0);
  // The invoices show the quantity of a row.
  EXPECT_TRUE(Dialog->Column(Dialog->gvCost, "gvCostQuantity")->Visible);
}

TEST_F(TCalcPriceDialogTest, TheMonthsAreGroupedByLineAndMonth) {
  struct Case {
    int32_t Mode;
    std::vector<const char*> Shown, Hidden;
  };
  // Mode 0 shows both sale and supplier amounts, mode 1 drops the supplier side and the currency,
  // and mode 3 keeps the initial and nominal prices and hides the sale side.
  const Case Cases[] = {
      {0, {"gvMonthCostSaleTariffValue", "gvMonthCostCurrencyId", "gvMonthCostInitialTariffValue", "gvMonthCostSupplierPenaltyValue"},
       {"gvMonthCostDiscountTariffValue", "gvMonthCostCommissionTariffValue"}},
      {1, {"gvMonthCostSaleTariffValue", "gvMonthCostCommissionValue"},
       {"gvMonthCostCurrencyId", "gvMonthCostInitialTariffValue", "gvMonthCostNominalTariffValue", "gvMonthCostSupplierPenaltyValue"}},
      {3, {"gvMonthCostInitialTariffValue", "gvMonthCostNominalTariffValue"},
       {"gvMonthCostSaleTariffValue", "gvMonthCostDiscountValue", "gvMonthCostCommissionValue", "gvMonthCostCustomerPenaltyValue",
        "gvMonthCostCurrencyId"}},
  };
  for (const Case& K : Cases) {
    // A new dialog for each mode, so no column keeps the visibility it had in the case before.
    Open(K.Mode);
    for (const char* N : K.Shown) EXPECT_TRUE(Dialog->Column(Dialog->gvMonthCost, N)->Visible) << K.Mode << " " << N;
    for (const char* N : K.Hidden) EXPECT_FALSE(Dialog->Column(Dialog->gvMonthCost, N)->Visible) << K.Mode << " " << N;
  }
  // Opened once more because the last case left mode 3, which hides the commission and currency
  // columns read below.
  Open(0);
  Dialog->gCost->setCurrentIndex(Dialog->MonthTab());
  TgarGridDBTableView* V = Dialog->gvMonthCost;
  TgarGridDBDataController* C = V->DataController();
  // Only the calculation's months: the row by tariff alone is left out.
  ASSERT_EQ(C->RecordCount(), 4);
  // Line, then month, then the month's rows.
  ASSERT_EQ(C->RowKind(C->index(0, 0)), rkGroup);
  // The month groups are children of the line group, so the second level has to be asked for with
  // this index as its parent.
  const QModelIndex Line = C->index(0, 0);
  ASSERT_EQ(C->RowKind(C->index(0, 0, Line)), rkGroup);
  int Agreed = -1;
  // The flag is set on the September row alone, so the loop finds it wherever sorting and grouping
  // have put it.
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!GridFieldValue(C, R, "SubagencyCommissionAsAgreed").IsNull() && GridFieldValue(C, R, "SubagencyCommissionAsAgreed").AsBoolean()) Agreed = R;
  ASSERT_GE(Agreed, 0);
  EXPECT_EQ(Dialog->CellText(V, Agreed, "gvMonthCostFirstDayOfMonth"), "09.2026");
  EXPECT_EQ(Dialog->CellText(V, Agreed, "gvMonthCostCurrencyId"), "руб.");
  // The asterisk marks an amount still to be agreed, and the hint checked below explains it.
  EXPECT_EQ(Dialog->CellText(V, Agreed, "gvMonthCostCommissionValue"), FormatMoneyText(Money(4968), Variant(1), false, false) + "*");
  TgarGridColumn* Commission = Dialog->Column(V, "gvMonthCostCommissionValue");
  EXPECT_EQ(Commission->OnGetHint(C, Agreed), "Окончательно величина должна быть согласованна с поставщиком");
  Dialog->resize(1100, 620);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog.get(), "OrderCalcPriceDialogMonths").empty());
}

// The dialog shows the server's answer, which its caller keeps: no cell of its views takes an
// edit (a double click on a day's date once let a typed date into the price box's rows). Without
// the session's popups the price cells take none either.
TEST_F(TCalcPriceDialogTest, NoCellEditsTheAnswer) {
  Open();
  // Without a focused sale the day view could be empty, and the check for records below would stop
  // the test.
  Focus(CalcRecord(0, 3));
  for (TgarGridDBTableView* V : {Dialog->gvCost, Dialog->gvDayCost, Dialog->gvMonthCost}) {
    TgarGridDBDataController* C = V->DataController();
    ASSERT_GT(C->RecordCount(), 0) << V->objectName().toStdString();
    for (int I = 0; I < C->ColumnCount(); ++I)
      EXPECT_FALSE(C->flags(C->IndexOfRecord(0, I)) & Qt::ItemIsEditable) << V->objectName().toStdString() << " " << C->Column(I)->Name;
  }
  TgarGridDBDataController* D = Dialog->gvDayCost->DataController();
  const QModelIndex Date = D->IndexOfRecord(0, 0);
  // Makes sure that the cell about to be clicked is the date; if the columns were reordered, the
  // test would stop here instead of checking another cell.
  ASSERT_EQ(D->Column(Date.column())->Name, "gvDayCostDateDay");
  Dialog->gvDayCost->setCurrentIndex(Date);
  const QPoint At = Dialog->gvDayCost->visualRect(Date).center();
  // The events go to the viewport, which is where an item view receives its mouse input, at
  // coordinates taken from visualRect. The single click comes before the double click, as it does
  // with a real mouse.
  QTest::mouseClick(Dialog->gvDayCost->viewport(), Qt::LeftButton, {}, At);
  QTest::mouseDClick(Dialog->gvDayCost->viewport(), Qt::LeftButton, {}, At);
  // Two signs of an edit are checked: no editor widget was created, and the dataset did not enter
  // an edit state. The second would also catch a change begun without a visible editor.
  EXPECT_EQ(Dialog->gvDayCost->findChild<QWidget*>("CellEditor"), nullptr);
  EXPECT_EQ(DayRows.State(), dsBrowse);
}
