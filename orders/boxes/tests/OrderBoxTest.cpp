// The order boxes in the order book editor over the stand-in's demo books in process: the box
// base on the tour point page of each order kind, its pages and header, a price calculation of
// the current order with its totals, per-service lines and converted footers, the details dialog,
// and the refusals of the shared rules.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "testkit/pulDialogAnswers.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/DomainOrderBook.h"
#include "framework/garAutoRefresh.h"
#include "runtime/pulTimezone.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "protocol/protOrderBook.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/boxes/vkoPriceChangedDlg.h"

namespace {

struct TBoxTest : ::testing::Test {
  TStandInServer Server{"order_boxes"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::vector<int32_t> Modes;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      ASSERT_EQ(Call.DispID, protOrderBook::CalculatePrices.DispID);
      Modes.push_back(Args[2].AsInteger());
      Args[3] = CalculateOrderPrices(Server.Server->Database(), Args[1], Args[2].AsInteger());
    };
    // Rubles to rubles 1, euros to rubles 100.
    OrderCalcRatesHook() = [](const Variant& Ids, int32_t To, int32_t, TDateTime) {
      Variant Out = VarArrayCreate({0, VarArrayHighBound(Ids, 1)}, varVariant);
      for (int32_t K = 1; K <= VarArrayHighBound(Ids, 1); ++K) {
        const Variant From = VarArrayGet(Ids, {K});
        const double Rate = VarToIntDef(From, 0) == To ? 1.0 : 100.0;
        VarArrayPut(Out, VarArrayOf({From, Variant(To), Variant(Currency::FromDouble(Rate))}), {K});
      }
      return Out;
    };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override {
    Editor.reset();
    RegisterOrderItemEditBoxes();
    OrderBookConnectHook() = nullptr;
    OrderBookModuleHook() = nullptr;
    OrderCalcRatesHook() = nullptr;
    FailUnansweredModalForms();
  }
  TpulAction* KindAction(int32_t Kind) {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == Kind) return A;
    return nullptr;
  }
  TvkoOrderItemEditBox* OpenKind(int32_t Kind) {
    if (!Editor->NavigateTo(KindAction(Kind))) return nullptr;
    return dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
  }
  // Demo book 1001 in editing, shown, on the page of an order kind.
  TvkoOrderItemEditBox* OpenDemoBookKind(int32_t Kind) {
    if (!Editor->Edit(Variant(1001), false)) return nullptr;
    Editor->show();
    return OpenKind(Kind);
  }
  // The user may do everything, also to orders that have begun (the demo book's have).
  static void MayDoEverything(TvkoOrderItemEditBox& Box) {
    Box.OnHasRight = [](const std::string&) { return true; };
    Box.OnMayEditPast = [] { return true; };
    Box.UpdateHeaderControls();
  }
};

// A kind whose orders have what a supplier is sent (the base has none).
struct TSendableOrderBox : TvkoOrderItemEditBox {
  using TvkoOrderItemEditBox::TvkoOrderItemEditBox;
  bool CanChangeSentToSupplier() override { return true; }
};

// Modal forms answered "Cancel" when their message starts with Text, else as AnswerModalFormYes.
void AnswerCancelTo(const std::string& Text, std::vector<std::string>& Messages) {
  SetModalFormTestHook([Text, &Messages](TpulForm& F) {
    auto* L = F.findChild<QLabel*>("Message");
    if (L && L->text().toStdString().rfind(Text, 0) == 0)
      if (auto* Cancel = F.findChild<TpulButton*>("Cancel")) {
        Messages.push_back(L->text().toStdString());
        Cancel->click();
        return;
      }
    AnswerModalFormYes(F, Messages);
  });
}

std::vector<std::string> FooterTexts(TgarGridDBTableView* V) {
  std::vector<std::string> Out;
  for (int I = 0; I < 32; ++I)
    if (TgarGridColumn* C = V->ColumnAtVisibleIndex(I)) Out.push_back(V->DataController()->FooterText(C));
  return Out;
}

}  // namespace

TEST_F(TBoxTest, TheBoxBaseShowsTheOrderWithItsHeaderAndPages) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  QApplication::processEvents();
  TvkoOrderItemEditBox* Box = OpenKind(101);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->isVisible());
  EXPECT_EQ(Box->eOrderNumber->EditingText(), "1");
  ASSERT_EQ(Box->pcOrderDataDetail->count(), 3);
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(0).toStdString(), "Главная");
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(1).toStdString(), "Стоимость заказа");
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(2).toStdString(), "Документы");
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderItemEditBoxMain").empty());
}

TEST_F(TBoxTest, CalculateShowsTotalsLinesAndConvertedFooters) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  QApplication::processEvents();
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  ASSERT_TRUE(Price->bCalcCost->isEnabled());
  Price->bCalcCost->click();
  ASSERT_EQ(Modes, std::vector<int32_t>{0});
  ASSERT_TRUE(Price->dsCost.Active());
  ASSERT_EQ(Price->dsCost.RecordCount(), 1);
  EXPECT_FALSE(Price->dsCost.FieldByName("SaleTariffValue")->IsNull());
  EXPECT_GE(Price->dsServiceCost.RecordCount(), 1);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // The footers are in the book's currency.
  const auto Footers = FooterTexts(Price->gvCost);
  ASSERT_GE(Footers.size(), 3u);
  EXPECT_FALSE(Footers[1].empty());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBox").empty());
  Price->gCost->setCurrentWidget(Price->gvServiceCost);
  Box->resize(1100, Box->height());
  QApplication::processEvents();
  // The line's texts: its name, the amounts in its currency.
  ASSERT_GE(Price->gvServiceCost->DataController()->RecordCount(), 1);
  EXPECT_FALSE(Price->ServiceCellText(0, "SaleTariffValue").empty());
  EXPECT_FALSE(FooterTexts(Price->gvServiceCost)[2].empty());
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBoxServices").empty());

  // Details: the dialog opens on the day and month rows.
  Price->bDetail->click();
  ASSERT_EQ(Modes.size(), 2u);
  EXPECT_EQ(Modes[1], 1);
  TvkoOrderCalcPriceDialog* D = Price->DetailsDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->isVisible());
  EXPECT_EQ(D->windowTitle().toStdString().rfind("Детали расчета стоимости заказа № ", 0), 0u);
  EXPECT_GT(D->gvCost->DataController()->RecordCount(), 0);
  EXPECT_GT(D->gvMonthCost->DataController()->RecordCount(), 0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderCalcPriceDialog").empty());
  D->bOK->click();
  EXPECT_FALSE(D->isVisible());
}

TEST_F(TBoxTest, APriceListThatChangedShowsThePriceChangedDialog) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  std::vector<std::pair<std::string, std::string>> Shown;
  PriceChangedDialogHook() = [&](TvkoPriceChangedDialog& D) {
    TgarGridDBDataController* C = D.gvOffer->DataController();
    Shown.emplace_back(VarToStr(C->GetFieldValue(0, D.dsOrders.FieldByName("OldPrice"))),
                       VarToStr(C->GetFieldValue(0, D.dsOrders.FieldByName("NewPrice"))));
    return true;
  };
  Price->bCalcCost->click();
  Price->bCalcCost->click();  // the same price: nothing to say
  EXPECT_TRUE(Shown.empty());
  {
    // The price list of the order's hotel changes on the server.
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_demoprice SET SalePrice = SalePrice + 100 WHERE OrderType = 101");
  }
  Price->bCalcCost->click();
  PriceChangedDialogHook() = nullptr;
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].first, Shown[0].second);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // The payment schedule of the order's reservation is offered from the cost page.
  EXPECT_TRUE(Price->bPaymentSchedule->isVisibleTo(Price));
}

TEST_F(TBoxTest, TheSentMarkSavesTheOrderAfterItsQuestion) {
  OrderBoxFactory() = [](int32_t Kind, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    return new TSendableOrderBox(Kind, Parent);
  };
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  MayDoEverything(*Box);
  ASSERT_TRUE(Box->eSentToSupplier->isEnabled());
  TDataSet* D = Box->GetDataFrame()->GetDataSet();
  auto Value = [D](const char* Name) { return VarToStr(D->FieldByName(Name)->Value()); };
  auto Click = [&] {
    Messages.clear();
    Box->eSentToSupplier->Toggle();
    QApplication::processEvents();
  };
  const std::string Ask = "После изменения признака Отправлено заказ будет автоматически сохранен. Продолжить?";
  // Declined: the mark stays off and the order unchanged.
  AnswerCancelTo(Ask, Messages);
  Click();
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_EQ(Value("SentToSupplier"), "False");
  AnswerModalFormsYes(Messages);
  // Marked: asked, and the order is applied with the mark as the user's own.
  Click();
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_FALSE(Box->GetDataFrame()->IsEditing());
  EXPECT_EQ(Value("SentToSupplier"), "True");
  EXPECT_EQ(Value("SentToSupplierChanged"), "True");
  // Stored without the mark: unmarking and marking again ask each time.
  Click();
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_EQ(Value("SentToSupplier"), "False");
  Click();
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_EQ(Value("SentToSupplier"), "True");
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderItemEditBoxSentMark").empty());
}

TEST_F(TBoxTest, TheOrderDateTypedAsksOnceAndStaysTheUsersWhileTheClockMovesOn) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  MayDoEverything(*Box);
  ASSERT_TRUE(Box->eOrderDateTime->CanModify());
  TDataSet* D = Box->GetDataFrame()->GetDataSet();
  const double Stored = D->FieldByName("OrderDateTime")->AsFloat();
  Editor->activateWindow();
  Box->eOrderDateTime->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Box->IsOrderDateFocused());
  const std::string Ask = "Изменение даты заказа может привести к изменению стоимости заказа. Продолжить?";
  // Declined: the date stays.
  AnswerCancelTo(Ask, Messages);
  const TDateTime Typed(46360.5);
  Box->eOrderDateTime->SetEditValueAsTyped(Variant(Typed), true);
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_DOUBLE_EQ(D->FieldByName("OrderDateTime")->AsFloat(), Stored);
  // Asked once for the box: the next dates are taken without a question.
  Messages.clear();
  Box->OrderDateChangeConfirmed = false;
  AnswerModalFormsYes(Messages);
  Box->eOrderDateTime->SetEditValueAsTyped(Variant(Typed), true);
  EXPECT_EQ(Messages, std::vector<std::string>{Ask});
  EXPECT_DOUBLE_EQ(D->FieldByName("OrderDateTime")->AsFloat(), LocalTimeToUTCTime(true, Typed).Value);
  EXPECT_EQ(VarToStr(D->FieldByName("OrderDateIsManualyEdited")->Value()), "True");
  Box->eOrderDateTime->SetEditValueAsTyped(Variant(TDateTime(46361.25)), true);
  EXPECT_EQ(Messages.size(), 1u);
  // The editor's clock leaves a date the user typed alone...
  Box->pcOrderDataDetail->setFocus();
  Box->UpdateOrderDate(TDateTime(46400.0));
  EXPECT_DOUBLE_EQ(D->FieldByName("OrderDateTime")->AsFloat(), LocalTimeToUTCTime(true, TDateTime(46361.25)).Value);
  // ...and moves an untouched one.
  Box->CancelOrderEdit();
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  Box->UpdateOrderDate(TDateTime(46400.0));
  EXPECT_DOUBLE_EQ(D->FieldByName("OrderDateTime")->AsFloat(), 46400.0);
  Box->CancelOrderEdit();
}

