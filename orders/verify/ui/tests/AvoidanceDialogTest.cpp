// The annulment dialog driven through its real widgets: the server's penalty rows grouped by order
// and service, the day and hour texts, the warning, null-all, the checks of OK, a penalty entered
// where none was computed, the agency edition, the penalty info it answers, and renders.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
#include "tourism/common/vkcMoneyValues.h"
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
