// The annulment dialog driven through its real widgets: the server's penalty rows grouped by order
// and service, the day and hour texts, the warning, null-all, the checks of OK, a penalty entered
// where none was computed, the agency edition, the penalty info it answers, and renders.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testkit/pulGridTyping.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/ui/vkcPricePopups.h"
#include "testkit/pulDialogAnswers.h"

namespace {

// The server's penalty rows: a hotel place and a transfer tourist with their penalties, and a
// custom order the server cannot price (no supplier named, no customer penalty).
Variant PenaltyRows() {
  TpulClientDataSet D;
  for (const char* N : {"Id", "TouristId", "OrderNumber", "OrderbookNumber", "OrderType", "ReferenceId1", "ReferenceId2",
                        "ReferenceId3", "CustomerCurrencyId", "SupplierPenaltyCurrencyId", "CustomerPenaltyCurrencyId",
                        "BeforeVisitPeriod", "AfterOrderPeriod"})
    D.FieldDefs().Add(N, ftInteger, 0);
  for (const char* N : {"SupplierPenaltySum", "CustomerPenaltySum"}) D.FieldDefs().Add(N, ftCurrency, 0);
  for (const char* N : {"SupplierNoPenalty", "CustomerNoPenalty", "CustomerExists", "Refundable"}) D.FieldDefs().Add(N, ftBoolean, 0);
  D.CreateDataSet();
  struct Row {
    int32_t Id, Tourist, Order, Type, Ref1, Ref2, Before, After;
    double Supplier, Customer;
    bool NoSupplier;
  };
  const Row Rows[] = {{1, 3, 1, 101, 3, 2, 21, 3, 1106, 3430, false},
                      {2, 3, 2, 103, 4, 1, 3, 11, 200, 300, false},
                      {3, 3, 3, 105, 5, 5, 11, 21, -1, -1, true}};
  for (const Row& R : Rows) {
    D.Append();
    auto Set = [&](const char* N, const Variant& V) { D.FieldByName(N)->SetValue(V); };
    Set("Id", V(R.Id));
    Set("TouristId", V(R.Tourist));
    Set("OrderNumber", V(R.Order));
    Set("OrderbookNumber", V(1521));
    Set("OrderType", V(R.Type));
    Set("ReferenceId1", V(R.Ref1));
    Set("ReferenceId2", V(R.Ref2));
    Set("ReferenceId3", V(R.Tourist));
    Set("CustomerCurrencyId", V(1));
    Set("BeforeVisitPeriod", V(R.Before));
    Set("AfterOrderPeriod", V(R.After));
    Set("SupplierNoPenalty", Variant(R.NoSupplier));
    Set("CustomerNoPenalty", Variant(false));
    Set("CustomerExists", Variant(true));
    if (R.Supplier >= 0) {
      Set("SupplierPenaltySum", Money(R.Supplier));
      Set("SupplierPenaltyCurrencyId", V(1));
    }
    if (R.Customer >= 0) {
      Set("CustomerPenaltySum", Money(R.Customer));
      Set("CustomerPenaltyCurrencyId", V(1));
    }
    D.Post();
  }
  D.MergeChangeLog();
  return D.Data();
}

struct TAvoidanceDialog : ::testing::Test {
  TOrderBookFixture B{{{"CurrencyId", V(1)}, {"ExchangeRuleId", V(1)}}};
  std::vector<std::string> Messages;
  TvkoOrderBookAvoidanceDialog* Dialog = nullptr;
  std::set<std::string> Rights = {"asoOrderBookSupplierPenalty", "asoOrderBookCustomerPenalty"};
  void SetUp() override {
    B.Open();
    OrderBookRightHook() = [this](const std::string& Name) { return Rights.count(Name) > 0; };
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override {
    if (Dialog) Dialog->Free();
    OrderBookRightHook() = nullptr;
    ApplicationEnvironmentKindHook() = nullptr;
    FailUnansweredModalForms();
  }
  void Open() {
    Dialog = TpulForm::Create<TvkoOrderBookAvoidanceDialog>();
    Dialog->setWindowTitle("Аннуляция заявки №1521");
    auto Access = GetOrderBookDataFrameAccess(B.Tree);
    Dialog->SetupOrderBook(PenaltyRows(), Variant(), TDateTime(46371.5), Access.get(), "RU");
    Dialog->show();
    QApplication::processEvents();
  }
  TgarGridDBDataController* Grid() { return Dialog->gvObject->DataController(); }
  // The record of the row with that Id.
  int Record(int32_t Id) {
    for (int R = 0; R < Grid()->RecordCount(); ++R)
      if (Grid()->GetValue(R, Dialog->gvObject->DataController()->ColumnByFieldName("Id")).AsInteger() == Id) return R;
    return -1;
  }
  std::string Text(int32_t Id, TgarGridColumn* Column) { return Grid()->GetDisplayText(Record(Id), Column); }
};

}  // namespace

TEST_F(TAvoidanceDialog, ShowsTheServersRowsWithTheirPeriodsAndPenalties) {
  Open();
  ASSERT_EQ(Grid()->RecordCount(), 3);
  struct Case {
    int32_t Id;
    const char* Before;
    const char* After;
    bool NoSupplier;
  };
  // 21 takes the singular, 3 the second form, 11 the third.
  const Case Cases[] = {{1, "21 день", "3 часа", false}, {2, "3 дня", "11 часов", false}, {3, "11 дней", "21 час", true}};
  for (const Case& C : Cases) {
    EXPECT_EQ(Text(C.Id, Dialog->gvObjectBeforeVisitPeriod), C.Before);
    EXPECT_EQ(Text(C.Id, Dialog->gvObjectAfterOrderPeriod), C.After);
    EXPECT_EQ(Text(C.Id, Dialog->gvObjectRealSupplierValue) == "(Без штрафа)", C.NoSupplier) << C.Id;
    EXPECT_FALSE(Text(C.Id, Dialog->gvObjectOrderDescription).empty());
  }
  EXPECT_EQ(Text(1, Dialog->gvObjectOrderDescription), "Проживание №1521/1");
  EXPECT_EQ(Text(2, Dialog->gvObjectOrderDescription), "Трансфер №1521/2");
  EXPECT_FALSE(Text(1, Dialog->gvObjectRealCustomerValue).empty());
  // The custom order has no customer penalty: the warning says why.
  EXPECT_TRUE(Dialog->pWarning->isVisible());
  EXPECT_EQ(Dialog->lImportantNote->text().toStdString(), SvkoAvoidNoCustomerScheme);
  EXPECT_TRUE(Dialog->cbNullAllSupplierPenalty->isVisible());
  EXPECT_FALSE(Dialog->eDate->text().isEmpty());
  EXPECT_TRUE(Dialog->eDate->isReadOnly());
  Dialog->resize(760, 500);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookAvoidanceDialog").empty());
}

TEST_F(TAvoidanceDialog, OkAsksForEveryPenaltyAndNullAllZeroesThem) {
  Open();
  // The custom order's customer penalty is missing: OK is refused and the dialog stays.
  Dialog->bOK->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind(SvkoAvoidPenaltyFieldRequired, 0), 0u) << Messages[0];
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  // Only where nothing was computed may a penalty be entered, and only with the right.
  EXPECT_FALSE(Dialog->CanEditPenalty(Record(1), true));
  Rights.clear();
  EXPECT_FALSE(Dialog->CanEditPenalty(Record(3), true));
  Rights = {"asoOrderBookCustomerPenalty"};
  ASSERT_TRUE(Dialog->EnterPenalty(Record(3), true, Currency::FromInt(150), V(1)));
  Dialog->bOK->click();
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Dialog->ModalResult(), mrOk);

  // Null-all of the supplier's penalties: 0 in their currency, none where there is none.
  Dialog->cbNullAllSupplierPenalty->setChecked(true);
  std::vector<int32_t> Orders;
  TvkoClone C(Dialog->dsPenalty);
  for (C->First(); !C->Eof(); C->Next()) {
    const Variant Real = C->FieldByName("RealSupplierValue")->Value();
    if (C->FieldByName("SupplierNoPenalty")->AsBoolean()) {
      EXPECT_TRUE(VarIsEmptyValue(Real));
      continue;
    }
    Variant Amount, Currency;
    GetMoneyValueAbsolute(Real, Amount, Currency);
    EXPECT_EQ(Amount.AsCurrency(), ::Currency());
    EXPECT_EQ(Currency.AsInteger(), 1);
  }
  // The penalty info: the nulled supplier parts go as 0, the customer's as calculated or entered.
  const std::string Info = Dialog->GetPenaltyInfo();
  EXPECT_GT(Info.size(), 4u + 3 * 17);
  Dialog->cbNullAllSupplierPenalty->setChecked(false);
  C->First();
  EXPECT_EQ(VarToStr(C->FieldByName("RealSupplierValue")->Value()), VarToStr(C->FieldByName("SupplierValue")->Value()));
}

TEST_F(TAvoidanceDialog, TheAgencyEditionOnlyInforms) {
  ApplicationEnvironmentKindHook() = [] { return 1; };
  Open();
  EXPECT_FALSE(Dialog->cbNullAllSupplierPenalty->isVisible());
  EXPECT_FALSE(Dialog->cbNullAllCustomerPenalty->isVisible());
  EXPECT_FALSE(Dialog->pWarning->isVisible());
  EXPECT_FALSE(Dialog->gvObjectRealSupplierValue->Visible);
  EXPECT_FALSE(Dialog->CanEditPenalty(Record(3), true));
  // What the server could not price goes only through the tour operator.
  Dialog->bOK->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookAvoidanceDialogAgency").empty());
}

// Line mode: the priced lines of a room annulment; the place lines carry the room's share and
// are neither shown nor checked; null-all runs over the caller's mirror of the lines too.
TEST_F(TAvoidanceDialog, LineModeShowsTheLinesOfADetailAnnulment) {
  auto Lines = CreateAvoidLines();
  struct Row {
    int32_t Id;
    const char* Frame;
    double Customer, Supplier;
  };
  const Row Rows[] = {{1, "dfVko_abodeorderroom", 700, 350}, {2, "dfVko_abodeorderroomservice", 200, 100},
                      {3, "dfVko_abodeorderplace", 300, 150}, {4, "dfVko_abodeorderplace", 400, 200}};
  for (const Row& R : Rows) {
    Lines->Append();
    Lines->FieldByName("Id")->SetAsInteger(R.Id);
    Lines->FieldByName("DataFrameName")->SetValue(Variant(std::string(R.Frame)));
    Lines->FieldByName("OrderDescription")->SetValue(Variant(std::string("Проживание №1521/1")));
    Lines->FieldByName("DescriptionText")->SetValue(Variant(std::string(R.Id == 2 ? "Завтрак" : "Номер 1")));
    Lines->FieldByName("CustomerExists")->SetAsBoolean(true);
    Lines->FieldByName("CustomerCurrencyId")->SetAsInteger(1);
    Lines->FieldByName("BeforeVisitPeriod")->SetAsInteger(206);
    for (auto [Field, Amount] : {std::pair{"CustomerValue", R.Customer}, {"RealCustomerValue", R.Customer},
                                 {"SupplierValue", R.Supplier}, {"RealSupplierValue", R.Supplier}})
      Lines->FieldByName(Field)->SetValue(BuildAbsoluteMoneyValuePacket(Money(Amount), V(1)));
    Lines->Post();
  }
  Dialog = TpulForm::Create<TvkoOrderBookAvoidanceDialog>();
  Dialog->SetupLines(Lines.get(), "Аннуляция номера", V(1), V(1), TDateTime(46371.5));
  Dialog->show();
  QApplication::processEvents();
  EXPECT_EQ(Dialog->windowTitle().toStdString(), "Аннуляция номера");
  EXPECT_EQ(Grid()->FilteredRecordCount(), 2);
  EXPECT_FALSE(Dialog->pWarning->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookAvoidanceDialogLines").empty());
  // A mirror of another length is a fault between the steps and the dialog.
  auto Mirror = CreateAvoidLines();
  Dialog->SourceLines = Mirror.get();
  EXPECT_THROW(Dialog->ApplyNullAll(true, "CustomerValue", "RealCustomerValue", "CustomerNoPenalty"), Exception);
  Dialog->SourceLines = nullptr;
  Dialog->bOK->click();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Dialog->ModalResult(), mrOk);
}

// The custom order the server could not price: its customer penalty is typed into the grid's
// money editor; a computed penalty's cell does not open; a currency without a rate to the book's
// is refused and becomes 0 in the book's currency.
TEST_F(TAvoidanceDialog, APenaltyIsTypedWhereNoneWasComputed) {
  TpulClientDataSet Currencies;
  // The key of the reference, as the server's packets flag it.
  Currencies.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Currencies.FieldDefs().Add("ShortName", ftString, 10);
  for (const char* N : {"DigitsAfterDecimal", "DisplayDigitsAfterDecimal"}) Currencies.FieldDefs().Add(N, ftInteger);
  Currencies.CreateDataSet();
  for (auto [Id, Name] : {std::pair{1, "руб."}, {2, "EUR"}}) {
    Currencies.Append();
    Currencies.FieldByName("Id")->SetAsInteger(Id);
    Currencies.FieldByName("ShortName")->SetAsString(Name);
    Currencies.FieldByName("DigitsAfterDecimal")->SetAsInteger(2);
    Currencies.FieldByName("DisplayDigitsAfterDecimal")->SetAsInteger(2);
    Currencies.Post();
  }
  RegisterVkcLookup("cdsCurrencyLookup", &Currencies);
  AvoidancePenaltyEditPropertiesHook() = [](QObject* Owner) -> TgarEditProperties* {
    auto* P = new TvkcPriceEditProperties(Owner);
    P->SetKind(pbkPrice);
    return P;
  };
  Open();
  // The rates of the annulment date: roubles only.
  Dialog->dsRate.Close();
  Dialog->dsRate.FieldDefs().Clear();
  for (const char* N : {"SrcCurrencyId", "DstCurrencyId"}) Dialog->dsRate.FieldDefs().Add(N, ftInteger);
  Dialog->dsRate.FieldDefs().Add("Rate", ftFloat);
  Dialog->dsRate.CreateDataSet();
  Dialog->dsRate.Append();
  Dialog->dsRate.FieldByName("SrcCurrencyId")->SetAsInteger(1);
  Dialog->dsRate.FieldByName("DstCurrencyId")->SetAsInteger(1);
  Dialog->dsRate.FieldByName("Rate")->SetValue(Variant(1.0));
  Dialog->dsRate.Post();
  auto Cell = [&](int32_t Id, TgarGridColumn* Column) {
    return Grid()->IndexOfRecord(Record(Id), Grid()->IndexOfColumn(Column));
  };
  // Types a text into the cell's editor and takes it with Enter; false when no editor opened.
  auto Type = [&](int32_t Id, TgarGridColumn* Column, const char* Text) {
    // Standing on the row rebuilds the rows: the cell's index is taken again.
    Dialog->gvObject->setCurrentIndex(Cell(Id, Column));
    return TypeIntoGridCell<TvkcPriceEdit>(*Dialog->gvObject, Cell(Id, Column), Text);
  };
  auto Penalty = [&](int32_t Id, const char* Field) {
    TvkoClone C(Dialog->dsPenalty);
    EXPECT_TRUE(C->Locate("Id", V(Id), 0));
    Variant Amount, CurrencyId;
    GetMoneyValueAbsolute(C->FieldByName(Field)->Value(), Amount, CurrencyId);
    return std::pair{VarIsEmptyValue(Amount) ? -1.0 : Amount.AsDouble(), VarToIntOrZero(CurrencyId)};
  };
  // A computed penalty stays as the server gave it.
  EXPECT_FALSE(Type(1, Dialog->gvObjectRealCustomerValue, "1 руб."));
  EXPECT_EQ(Penalty(1, "RealCustomerValue"), (std::pair{3430.0, 1}));
  struct Case {
    const char* Typed;
    std::pair<double, int32_t> Taken;
    size_t Messages;
  };
  const Case Cases[] = {{"20 EUR", {0.0, 1}, 1}, {"150 руб.", {150.0, 1}, 1}};
  for (const Case& C : Cases) {
    ASSERT_TRUE(Type(3, Dialog->gvObjectRealCustomerValue, C.Typed)) << C.Typed;
    EXPECT_EQ(Penalty(3, "RealCustomerValue"), C.Taken) << C.Typed;
    EXPECT_EQ(Messages.size(), C.Messages) << C.Typed;
    EXPECT_EQ(Dialog->dsPenalty.State(), dsBrowse);
  }
  EXPECT_EQ(Messages.at(0), SvkoAvoidRateNotFound);
  EXPECT_EQ(Text(3, Dialog->gvObjectRealCustomerValue).rfind("150", 0), 0u) << Text(3, Dialog->gvObjectRealCustomerValue);
  // The footer sums the typed penalty with the computed ones.
  EXPECT_NE(Dialog->GetPenaltySummaryText("CustomerValue").find("3"), std::string::npos);
  Dialog->resize(760, 500);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookAvoidanceDialogTypedPenalty").empty());
  // Now every row has its penalties: OK closes, and the entered one goes with the penalty info.
  Dialog->bOK->click();
  EXPECT_EQ(Dialog->ModalResult(), mrOk);
  EXPECT_EQ(Messages.size(), 1u);
  const std::string Info = Dialog->GetPenaltyInfo();
  // Three records (the custom order's with its customer part alone), then the orders 1, 2, 3.
  ASSERT_GE(Info.size(), 12u);
  EXPECT_EQ(Info.substr(Info.size() - 12), std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12));
  AvoidancePenaltyEditPropertiesHook() = nullptr;
  UnregisterVkcLookup("cdsCurrencyLookup");
}
