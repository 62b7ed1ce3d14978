// How an invoice's money was calculated: the service cost rule, the texts of the penalty
// conditions, the cost details asked once per invoice from the stand-in (calls 324 and 325 in
// process), their failures reported, and the penalty dialogs of customer and supplier invoices.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include "appserver/DomainDocuments.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "documents/invoices/tests/InvoiceBoxFixture.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protDescriptors.h"
#include "protocol/protDocuments.h"
#include "runtime/pulVariants.h"

namespace {

int VisibleRows(TgarGridDBTableView* V) {
  TgarGridDBDataController* C = V->DataController();
  int N = 0;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(C, R)) ++N;
  return N;
}

struct TCalcDetailTest : TInvoiceBoxTest {
  std::vector<int32_t> Calls;
  bool Fail = false;
  void SetUp() override {
    TInvoiceBoxTest::SetUp();
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      Calls.push_back(Call.DispID);
      if (Fail) throw Exception("Сервер недоступен");
      Args[3] = InvoiceCalcDetailAnswer(Server.Server->Database(), nullptr, Call.DispID, Args[1], Args[2]);
    };
  }
  void TearDown() override {
    OrderBookModuleHook() = nullptr;
    TInvoiceBoxTest::TearDown();
  }
};

}  // namespace

TEST(InvoiceCalcDetail, TheServiceCostViewKeepsTariffsOfOneDayAndOneCurrency) {
  const Variant N = Variant::Null();
  auto V = [](int32_t I) { return Variant(I); };
  struct Case {
    const char* Name;
    std::vector<TvkoCalcDetailRow> Rows;
    std::vector<bool> Shown;
  };
  const Case Cases[] = {
      {"one row", {{V(1), V(7), V(3), V(46601), V(1)}}, {true}},
      {"a tariff on two days", {{V(1), V(7), V(3), V(46601), V(1)}, {V(1), V(7), V(3), V(46602), V(1)}}, {false, false}},
      {"one day in two currencies", {{V(1), V(7), V(3), V(46601), V(1)}, {V(1), V(7), V(3), V(46601), V(2)}}, {false, false}},
      {"other lines and kinds do not count",
       {{V(1), V(7), V(3), V(46601), V(1)}, {V(2), V(7), V(3), V(46602), V(1)}, {V(1), V(7), V(4), V(46602), V(1)}},
       {true, true, true}},
      // An empty value equals nothing: a line's summary (no day) stays beside its days.
      {"a summary without a day", {{V(1), V(7), V(3), N, V(1)}, {V(1), V(7), V(3), V(46601), V(1)}}, {true, true}},
      {"no tariff", {{V(1), N, V(3), V(46601), V(1)}, {V(1), N, V(3), V(46602), V(1)}}, {true, true}},
  };
  for (const Case& C : Cases) EXPECT_EQ(DetailSrvCostRowsShown(C.Rows), C.Shown) << C.Name;
}

TEST(InvoiceCalcDetail, TextsOfTheDetails) {
  struct Case {
    std::string Got, Expected;
  };
  const Case Cases[] = {
      {InvoiceCalcDetailCaption(1, "15"), "Детали расчета стоимости счета покупателю № 15"},
      {InvoiceCalcDetailCaption(2, "16"), "Детали расчета стоимости счета субагентству № 16"},
      {InvoiceCalcDetailCaption(3, "9601"), "Детали расчета стоимости счета поставщику № 9601"},
      {InvoiceCalcDetailCaption(4, "1"), ""},
      {PenaltyOrderAmountText(Variant(1), Variant::Null()), "(Весь заказ)"},
      {PenaltyOrderAmountText(Variant(100), Variant::Null()), "(Весь заказ)"},
      {PenaltyOrderAmountText(Variant(1), Variant(3)), "3 суток"},
      {PenaltyOrderAmountText(Variant(1), Variant(1)), "1 сутки"},
      {PenaltyOrderAmountText(Variant(2), Variant(3)), "3"},
      {PenaltyOrderAmountText(Variant(2), Variant::Null()), ""},
      {SupplierPenaltyNote(true), "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора."},
      {SupplierPenaltyNote(false), "Аннуляция услуг по счету не влечет за собой возмещения фактических затрат туроператора."},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Expected);
}

TEST_F(TCalcDetailTest, CostDetailsAreAskedOncePerInvoiceAndShownBesideEachOther) {
  // Book 1606: the customer invoice 3006 and the sub-agency invoice 3016.
  TvkoBaseDocumentEditBox* Box = OpenBox(3006, vkoCustomerInvoiceBoxClass, 3006);
  ASSERT_NE(Box, nullptr);
  Box->ShowCalcDetail();
  TvkoInvoiceCalcDetailLinkBox* Link = Box->CalcDetailLinkBox();
  QPointer<TvkoOrderCalcPriceDialog> First = Link->Dialog();
  ASSERT_FALSE(First.isNull());
  EXPECT_EQ(Calls, std::vector<int32_t>{protDocuments::InvoiceCalcDetail.DispID});
  EXPECT_EQ(First->windowTitle().toStdString(), "Детали расчета стоимости счета покупателю № 1606");
  // Rafting on one day: sale 6 000 and commission 600, each with its day.
  EXPECT_EQ(VisibleRows(First->gvCost), 2);
  ASSERT_NE(Link->Data(), nullptr);
  TpulClientDataSet& Months = Link->Data()->dsMonthCost;
  ASSERT_TRUE(Months.Active());
  EXPECT_EQ(VarToCurrOrZero(Months.FieldByName("CommissionValue")->Value()), Currency::FromInt(5400));
  EXPECT_EQ(VarToCurrOrZero(Months.FieldByName("DiscountValue")->Value()), Currency::FromInt(6000));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(First.data(), "InvoiceCalcDetailDialog").empty());

  // The same invoice again: the open dialog, no new call.
  Box->ShowCalcDetail();
  EXPECT_EQ(Link->Dialog(), First.data());
  EXPECT_EQ(Calls.size(), 1u);

  // The sub-agency invoice while the first is open: a second dialog with its own rows.
  ASSERT_TRUE(Link->ShowCalcDetails(2, Variant(3016), "1606", Variant::Null(), Variant::Null(), Box->CDSLookup()));
  EXPECT_EQ(Calls.size(), 2u);
  ASSERT_FALSE(First.isNull());
  EXPECT_NE(Link->Dialog(), First.data());
  EXPECT_EQ(Link->Dialog()->windowTitle().toStdString(), "Детали расчета стоимости счета субагентству № 1606");
  delete First.data();

  // A supplier invoice's cost: its order's key and kind go with it (325).
  ASSERT_TRUE(Link->ShowCalcDetails(3, Variant(3001), "9601", Variant(3001), Variant(105), Box->CDSLookup()));
  EXPECT_EQ(Calls.back(), protDocuments::SupplierInvoiceCalcDetail.DispID);
  EXPECT_EQ(Link->Dialog()->windowTitle().toStdString(), "Детали расчета стоимости счета поставщику № 9601");
}

TEST_F(TCalcDetailTest, FailuresAreReportedAndNoDialogIsShown) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3001, vkoCustomerInvoiceBoxClass, 3001);
  ASSERT_NE(Box, nullptr);
  TvkoInvoiceCalcDetailLinkBox* Link = Box->CalcDetailLinkBox();
  // Outside an order book editor: a message in words, no server call.
  EXPECT_FALSE(Link->ShowCalcDetails(1, Variant(3001), "1601", Variant::Null(), Variant::Null(), nullptr));
  EXPECT_TRUE(Calls.empty());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Детали расчета стоимости счета открываются только из редактора заявки.");
  // The server fails: the user reads why, no dialog with stale rows.
  Fail = true;
  Box->ShowCalcDetail();
  EXPECT_EQ(Link->Dialog(), nullptr);
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_NE(Messages[1].find("Сервер недоступен"), std::string::npos) << Messages[1];
  // A supplier invoice asked with an order that is not its own is refused by the server.
  Fail = false;
  EXPECT_FALSE(Link->ShowCalcDetails(3, Variant(3001), "9601", Variant(3002), Variant(105), Box->CDSLookup()));
  ASSERT_EQ(Messages.size(), 3u);
  EXPECT_NE(Messages[2].find("Счет поставщика не найден"), std::string::npos) << Messages[2];
}

TEST_F(TCalcDetailTest, PenaltyDetailsOfACustomerInvoiceAtAMoment) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3001, vkoCustomerInvoiceBoxClass, 3001);
  ASSERT_NE(Box, nullptr);
  TvkoPenaltyConditionCalcDetailDialog Dialog;
  Dialog.Setup(Box->BookConnection(), Variant(3001), Variant::Null(), Variant(46594.0), Variant(1601), "1601",
               Box->gvBaseDocumentItem->DataController()->DataSet());
  EXPECT_EQ(Dialog.windowTitle().toStdString().rfind("Детали расчета условий аннуляции в счете покупателю № 1601 на дату ", 0), 0u)
      << Dialog.windowTitle().toStdString();
  ASSERT_EQ(Dialog.gvPenaltyConditionCalcDetail->DataController()->RecordCount(), 2);
  struct Cell {
    int Row;
    const char* Field;
    std::string Text;
  };
  const Cell Cells[] = {
      {0, "BeforeVisitPeriod", "7 дней"}, {0, "OrderAmount", "(Весь заказ)"}, {0, "PercentValue", "30 %"},
      {0, "AfterOrderPeriod", ""},        {1, "AfterOrderPeriod", "24 часа"}, {1, "OrderAmount", "3 суток"},
      {1, "Refundable", "Возвратный"},    {1, "PercentValue", ""},
  };
  for (const Cell& C : Cells) EXPECT_EQ(Dialog.ConditionText(C.Row, C.Field), C.Text) << C.Row << " " << C.Field;
  EXPECT_NE(Dialog.ConditionText(0, "OrderNumber").find("1601"), std::string::npos);
  // No hotel condition: "Тариф" is not shown.
  EXPECT_FALSE(Dialog.gvPenaltyConditionCalcDetail->DataController()->ColumnByFieldName("Refundable")->Visible);
  // The first condition's day items: the adult's and the child's excursion at the sale price.
  ASSERT_EQ(Dialog.gvPCCDetailItem->DataController()->RecordCount(), 2);
  EXPECT_EQ(Dialog.ItemText(0, "PriceKind"), "(Продажная)");
  EXPECT_EQ(Dialog.ItemText(0, "NumberPosition"), "Обзорная экскурсия, взрослый");
  Dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "PenaltyConditionCalcDetailDialog").empty());
}

TEST_F(TCalcDetailTest, SupplierConditionsListOnlyPenaltiesWithTheirNote) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3001, vkoCustomerInvoiceBoxClass, 3001);
  ASSERT_NE(Box, nullptr);
  struct Case {
    int32_t Invoice;
    int Rows;
    bool Penalty;
  };
  for (const Case& C : {Case{3001, 2, true}, Case{3002, 0, false}}) {
    TvkoPenaltyConditionDialog Dialog;
    Dialog.Setup(Box->BookConnection(), Variant(C.Invoice), Variant(1601), "960x", nullptr);
    EXPECT_EQ(VisibleRows(Dialog.gvPenaltyConditionCalcDetail), C.Rows) << C.Invoice;
    EXPECT_EQ(Dialog.lImportantNote->text().toStdString(), SupplierPenaltyNote(C.Penalty));
    if (C.Invoice == 3001) {
      Dialog.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&Dialog, "SupplierPenaltyConditionDialog").empty());
    }
  }
  // A supplier invoice's details label every day item with the nominal price.
  TvkoPenaltyConditionCalcDetailDialog Detail;
  Detail.Setup(Box->BookConnection(), Variant::Null(), Variant(3001), Variant(46594.0), Variant(1601), "9601", nullptr);
  ASSERT_EQ(Detail.gvPCCDetailItem->DataController()->RecordCount(), 1);
  EXPECT_EQ(Detail.ItemText(0, "PriceKind"), "(Номинальная)");
  EXPECT_EQ(Detail.windowTitle().toStdString().rfind("Детали расчета условий аннуляции в счете поставщика № 9601", 0), 0u);
}
