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
#include "testkit/pulGridTyping.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/DomainOrderBook.h"
#include "framework/garAutoRefresh.h"
#include "runtime/pulTimezone.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "protocol/protOrderBook.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"

namespace {

struct TBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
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
  // The cost page of a kind's box of a demo book (by its key), for a user who may do everything.
  TvkoOrderItemEditBox* OpenCostPage(int32_t BookId, int32_t Kind) {
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    TvkoOrderItemEditBox* Box = OpenKind(Kind);
    if (!Box) return nullptr;
    MayDoEverything(*Box);
    Box->vkoOrderCalcPriceBox->OnHasRight = Box->OnHasRight;
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
    QApplication::processEvents();
    return Box;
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
  {
    // A line in currency 0 shows no amount, as every money cell; its currency back, the amount.
    Price->dsServiceCost.First();
    const Variant Own = Price->dsServiceCost.FieldByName("CurrencyId")->Value();
    Price->dsServiceCost.Edit();
    Price->dsServiceCost.FieldByName("CurrencyId")->SetValue(Variant(0));
    Price->dsServiceCost.Post();
    EXPECT_EQ(Price->ServiceCellText(0, "SaleTariffValue"), "");
    Price->dsServiceCost.Edit();
    Price->dsServiceCost.FieldByName("CurrencyId")->SetValue(Own);
    Price->dsServiceCost.Post();
    EXPECT_FALSE(Price->ServiceCellText(0, "SaleTariffValue").empty());
  }
  EXPECT_FALSE(FooterTexts(Price->gvServiceCost)[2].empty());
  // The lines group the view; each line's footer follows its group row, collapsed or not, with
  // the line's sums in the box currency (one line: the view's own sums).
  TgarGridDBDataController* Lines = Price->gvServiceCost->DataController();
  const int Sale = Lines->IndexOfColumn(Lines->ColumnByName("gvServiceCostSaleTariffValue"));
  ASSERT_GE(Lines->rowCount(), 2);
  ASSERT_EQ(Lines->RowKind(Lines->index(0, 0)), rkGroup);
  ASSERT_EQ(Lines->RowKind(Lines->index(1, 0)), rkGroupFooter);
  // The group row names its line by the line's short text; the line's long text is its hint.
  // (The names come from the session's lookups: the end-to-end test checks the whole text.)
  EXPECT_EQ(Lines->index(0, 0).data().toString().toStdString().rfind("Услуга: Проживание: ", 0), 0u);
  EXPECT_EQ(Price->gvServiceCost->DataController()->ColumnByName("gvServiceCostNumberLine")->OnGetHint(Lines, 0).rfind("Проживание: ", 0), 0u);
  EXPECT_FALSE(Price->gvServiceCost->isRowHidden(1, {}));
  const std::string LineSum = Lines->index(1, Sale).data().toString().toStdString();
  EXPECT_FALSE(LineSum.empty());
  if (Lines->rowCount() == 2) {
    EXPECT_EQ(LineSum, FooterTexts(Price->gvServiceCost)[2]);
  }
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBoxServices").empty());
  // Without a currency no footer shows, the lines' neither.
  const Variant Currency = Price->eCurrency->EditValue();
  Price->eCurrency->SetEditValue(Variant::Null());
  Price->UpdateCostTotals(false);
  EXPECT_TRUE(Price->gvServiceCost->isRowHidden(1, {}));
  EXPECT_TRUE(FooterTexts(Price->gvServiceCost)[2].empty());
  Price->eCurrency->SetEditValue(Currency);
  Price->UpdateCostTotals(false);
  EXPECT_FALSE(Price->gvServiceCost->isRowHidden(1, {}));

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

// A server error of either mode is shown to the user; a details request that failed opens no
// dialog on rows of an earlier answer.
TEST_F(TBoxTest, AServerErrorIsShownInBothModes) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  QApplication::processEvents();
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  std::vector<std::string> Errors;
  Price->OnShowError = [&Errors](const std::string& Message) { Errors.push_back(Message); };
  Price->bCalcCost->click();  // a good answer first
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  OrderBookModuleHook() = [](const TprotCall&, std::vector<Variant>& Args) {
    throw Exception(Args[2].AsInteger() == 1 ? "Нет цены для детализации" : "Нет цены");
  };
  Price->bDetail->click();
  EXPECT_EQ(Errors, std::vector<std::string>{"Нет цены для детализации"});
  EXPECT_TRUE(!Price->DetailsDialog() || !Price->DetailsDialog()->isVisible());
  Price->bCalcCost->click();
  EXPECT_EQ(Errors, (std::vector<std::string>{"Нет цены для детализации", "Нет цены"}));
}

TEST_F(TBoxTest, APriceListThatChangedShowsThePriceChangedDialog) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  std::vector<std::pair<std::string, std::string>> Shown;
  std::string Description;
  int32_t Kind = 0;
  PriceChangedDialogHook() = [&](TvkoPriceChangedDialog& D) {
    TgarGridDBDataController* C = D.gvOffer->DataController();
    Shown.emplace_back(VarToStr(C->GetFieldValue(0, D.dsOrders.FieldByName("OldPrice"))),
                       VarToStr(C->GetFieldValue(0, D.dsOrders.FieldByName("NewPrice"))));
    Description = VarToStr(D.dsOrders.FieldByName("OrderDescription")->Value());
    Kind = D.dsOrders.FieldByName("OrderTypeId")->AsInteger();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "PriceChangedDialogOfAHotelOrder").empty());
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
  // The hotel order is described by its kind's text over its own row.
  EXPECT_EQ(Kind, 1);
  const std::string Expected =
      TvkoAbodeOrderPriceChangedItem::CreateFromDataSet(Variant(), Variant(), Variant(), Variant(), Variant(), VkcCurrentLanguage(),
                                                        *Box->GetDataFrame()->GetDataSet())
          ->GetDescription();
  EXPECT_FALSE(Expected.empty());
  EXPECT_EQ(Description, Expected);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // The payment schedule of the order's reservation is offered from the cost page.
  EXPECT_TRUE(Price->bPaymentSchedule->isVisibleTo(Price));
}

TEST_F(TBoxTest, AServiceOrderWhosePriceListChangedListsTheLineThatPricesDifferently) {
  // Demo book 1004 has an excursion (service 70) for every tourist.
  ASSERT_TRUE(Editor->Edit(Variant(1004), false));
  Editor->show();
  TvkoOrderItemEditBox* Box = nullptr;
  for (TpulAction* A : Editor->TourPointActions())
    if (A->Tag() == 104 && Editor->NavigateTo(A))
      if (auto* B = dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox()); B && !VarIsEmptyValue(B->GetOrderId())) {
        Box = B;
        break;
      }
  ASSERT_NE(Box, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  struct TRow {
    int32_t Kind;
    std::string Description;
    Currency Old, New;
  };
  std::vector<TRow> Shown;
  PriceChangedDialogHook() = [&](TvkoPriceChangedDialog& D) {
    // The rows as the grid holds them (the cursor stays).
    TgarGridDBDataController* C = D.gvOffer->DataController();
    auto Value = [&](int R, const char* Field) { return C->GetFieldValue(R, D.dsOrders.FieldByName(Field)); };
    for (int R = 0; R < C->RecordCount(); ++R)
      Shown.push_back({VarToIntOrZero(Value(R, "OrderTypeId")), VarToStr(Value(R, "OrderDescription")),
                       Value(R, "OldPrice").AsCurrency(), Value(R, "NewPrice").AsCurrency()});
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "PriceChangedDialogOfAServiceOrder").empty());
    return true;
  };
  Price->bCalcCost->click();
  Price->bCalcCost->click();  // the same prices: nothing to say
  EXPECT_TRUE(Shown.empty());
  {
    // The price of the order's one service (70, per unit and day) rises on the server.
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_demoprice SET SalePrice = SalePrice + 100 WHERE OrderType = 104 AND ObjectId = 70");
  }
  Price->bCalcCost->click();
  PriceChangedDialogHook() = nullptr;
  ASSERT_EQ(Shown.size(), 1u) << "one item per line that priced differently";
  EXPECT_EQ(Shown[0].Kind, 100);
  EXPECT_GT(Shown[0].New.Value, Shown[0].Old.Value);
  // The line is described by its own text over the order's row and the line's row.
  TDataSet& Order = *Box->GetDataFrame()->GetDataSet();
  TpulCustomClientDataSet* Lines = GetServiceOrderServiceDataSet(Order);
  ASSERT_NE(Lines, nullptr);
  ASSERT_TRUE(Lines->Locate("ServiceId", Variant(int32_t(70)), 0));
  const std::string Expected =
      TvkoServiceOrderPriceChangedItem(Variant(), Variant(), Variant(), Variant(), Variant(), VkcCurrentLanguage(), Order, *Lines)
          .GetDescription();
  EXPECT_NE(Expected.find(", 1, "), std::string::npos) << Expected;
  // The order is for the book's tourists: the text counts them.
  const int32_t Quantity = VarToIntOrZero(Order.FieldByName("TouristQuantity")->Value());
  EXPECT_GT(Quantity, 0);
  EXPECT_NE(Expected.find(", " + std::to_string(Quantity) + " турист"), std::string::npos) << Expected;
  EXPECT_EQ(Shown[0].Description, Expected);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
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
  // The moment shows its time of day, also at midnight, and a typed time of day is kept.
  struct Moment {
    double Value;
    const char* Text;
  };
  for (const Moment& M : {Moment{46361.25, "05.12.2026 06:00"}, Moment{46362.0, "06.12.2026 00:00"}}) {
    Box->eOrderDateTime->SetEditValueAsTyped(Variant(TDateTime(M.Value)), true);
    EXPECT_EQ(Box->eOrderDateTime->EditingText(), M.Text);
  }
  EXPECT_EQ(TypedTextRefusal(Box->eOrderDateTime, "07.12.2026 14:30"), "");
  EXPECT_DOUBLE_EQ(D->FieldByName("LocalOrderDateTime")->AsFloat(), 46363.0 + 14.5 / 24);
  Box->eOrderDateTime->SetEditValueAsTyped(Variant(TDateTime(46361.25)), true);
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


TEST_F(TBoxTest, CalculationForSwitchesTheCommissionTariffBetweenTheSubagencyAndTheTouragency) {
  // Book 2002 (key 1002) is sold by a sub-agency: its commission tariff is 3 (8 %), the agency's 1 (10 %).
  std::vector<Variant> Sent;
  OrderBookModuleHook() = [this, &Sent](const TprotCall&, std::vector<Variant>& Args) {
    Sent.push_back(VarArrayGet(Args[1], {VarArrayLowBound(Args[1], 1)}));
    Args[3] = CalculateOrderPrices(Server.Server->Database(), Args[1], Args[2].AsInteger());
  };
  TvkoOrderItemEditBox* Box = OpenCostPage(1002, 101);
  ASSERT_NE(Box, nullptr);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  struct Side {
    int Index;
    const char* Field;
    int32_t Tariff;
    bool SpecialBoxShown;
    Variant Slot8, Slot10;
    int64_t CommissionPercent;
  };
  const Side Sides[] = {{1, "SubagencyCommissionTariffId", 3, false, Variant(3), Variant(1), 8},
                        {0, "CommissionTariffId", 1, true, Variant(1), Variant::Null(), 10},
                        {1, "SubagencyCommissionTariffId", 3, false, Variant(3), Variant(1), 8}};
  ASSERT_TRUE(Price->eCalcFrom->isVisibleTo(Price));
  for (const Side& S : Sides) {
    SCOPED_TRACE(S.Field);
    if (Price->eCalcFrom->currentIndex() != S.Index) {
      Price->eCalcFrom->setCurrentIndex(S.Index);
      emit Price->eCalcFrom->activated(S.Index);
    } else {
      EXPECT_EQ(S.Index, 1) << "a sub-agency's book starts priced for the sub-agency";
    }
    EXPECT_EQ(Price->eCommissionTariffId->DataBinding()->DataField(), S.Field);
    EXPECT_EQ(VarToIntDef(Price->eCommissionTariffId->EditValue(), 0), S.Tariff);
    EXPECT_TRUE(Price->eCommissionTariffId->isVisibleTo(Price));
    EXPECT_FALSE(Price->eCommissionTariffId->EditingText().empty());
    EXPECT_EQ(Price->chSpecCommissionTariff->isVisibleTo(Price), S.SpecialBoxShown);
    Sent.clear();
    Price->bCalcCost->click();
    ASSERT_EQ(Sent.size(), 1u);
    TvkoOrderCalcParams P;
    UnpackOrderCalcParams(Sent[0], P);
    EXPECT_TRUE(VarSameValues(P[cpCommissionTariffId], S.Slot8)) << VarToStr(P[cpCommissionTariffId]);
    EXPECT_TRUE(VarSameValues(P[cpAgencyCommissionTariffId], S.Slot10)) << VarToStr(P[cpAgencyCommissionTariffId]);
    // The server's commission is the side's tariff of the sale.
    ASSERT_EQ(Price->dsCost.RecordCount(), 1);
    const int64_t Sale = Price->dsCost.FieldByName("SaleTariffValue")->AsCurrency().Value;
    EXPECT_EQ(Price->dsCost.FieldByName("CommissionTariffValue")->AsCurrency().Value, Sale * S.CommissionPercent / 100);
    if (S.Index == 1) {
      EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBoxSubagency").empty());
    }
  }
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(TBoxTest, TheTariffEditorsShowWhatTheOrderNamesAndTheRightsAllow) {
  TvkoOrderItemEditBox* Box = OpenCostPage(1001, 101);
  ASSERT_NE(Box, nullptr);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  // A touragency's book: no choice of side; the plain tariffs are the server's.
  EXPECT_FALSE(Price->eCalcFrom->isVisibleTo(Price));
  for (TgarDBLookupComboBox* E : {Price->eSaleTariffId, Price->eInitialTariffId, Price->eNominalTariffId,
                                  Price->eDiscountTariffId, Price->eCommissionTariffId, Price->eSpecDiscountTariffId,
                                  Price->eSpecCommissionTariffId}) {
    SCOPED_TRACE(E->objectName().toStdString());
    EXPECT_EQ(E->InnerEdit()->placeholderText().toStdString(), "(Не выбран)");
    if (E != Price->eSpecDiscountTariffId && E != Price->eSpecCommissionTariffId) {
      EXPECT_FALSE(E->CanModify());
    }
  }
  struct Case {
    bool ReadOnly, ShowInitialAndNominal;
  };
  for (const Case& C : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
    // Also after the rights hid them: shown exactly as asked.
    Price->ApplyAccessRights();
    Price->UpdateTariffControls(C.ReadOnly, C.ShowInitialAndNominal);
    for (QWidget* W : std::initializer_list<QWidget*>{Price->eInitialTariffId, Price->lInitialTariffId,
                                                      Price->eNominalTariffId, Price->lNominalTariffId})
      EXPECT_EQ(W->isVisibleTo(Price), C.ShowInitialAndNominal) << W->objectName().toStdString();
    for (TgarDBLookupComboBox* E : {Price->eInitialTariffId, Price->eNominalTariffId, Price->eSaleTariffId,
                                    Price->eDiscountTariffId, Price->eCommissionTariffId})
      EXPECT_EQ(E->Properties()->ReadOnly(), C.ReadOnly) << E->objectName().toStdString();
  }
  // Without the nominal right the supplier's side is hidden.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderNominalCost"; };
  Price->OnHasRight = Box->OnHasRight;
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  QApplication::processEvents();
  EXPECT_FALSE(Price->eInitialTariffId->isVisibleTo(Price));
  EXPECT_FALSE(Price->eNominalTariffId->isVisibleTo(Price));
  // The panel stands in for the prices and gives them back.
  Price->ShowHidePanel(true, "Заказ не изменялся со времени выставления последнего счета");
  EXPECT_FALSE(Price->gCost->isVisibleTo(Price));
  EXPECT_FALSE(Price->gbBottom->isVisibleTo(Price));
  EXPECT_TRUE(Price->pHidePanel->isVisibleTo(Price));
  EXPECT_EQ(Price->pHidePanel->text().toStdString(), "Заказ не изменялся со времени выставления последнего счета");
  Price->ShowHidePanel(false, {});
  EXPECT_TRUE(Price->gCost->isVisibleTo(Price));
  EXPECT_TRUE(Price->gbBottom->isVisibleTo(Price));
  EXPECT_FALSE(Price->pHidePanel->isVisibleTo(Price));
}

// The prices of a book's opening are kept only for a book past its first status ("Бронь"): before,
// no invoice can stand for them.
TEST_F(TBoxTest, ABookInItsFirstStatusKeepsNoPricesOfItsOpening) {
  TvkoOrderItemEditBox* Box = OpenCostPage(1, 101);
  ASSERT_NE(Box, nullptr);
  auto Book = std::dynamic_pointer_cast<TvkoOrderBookEditorBook>(Editor->BookInterface());
  ASSERT_TRUE(Book);
  EXPECT_FALSE(VarIsEmptyValue(Book->OpenCalcRequest)) << "the editor keeps the requests of the opening";
  EXPECT_TRUE(VarIsEmptyValue(Book->GetStoredOrderCalcParams()));
  EXPECT_FALSE(Box->HasOrderPriceChanged());
}

TEST_F(TBoxTest, AnAgentSeesNoPricesOfAnOrderInvoicedAndUnchangedSince) {
  // Book 1530's excursion is invoiced to the agency and to the sub-agency.
  struct TAgencyEdition {
    TAgencyEdition() { ApplicationEnvironmentKindHook() = [] { return 1; }; }
    ~TAgencyEdition() { ApplicationEnvironmentKindHook() = nullptr; }
  } Agency;
  TvkoOrderItemEditBox* Box = OpenCostPage(21, 105);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  auto ShowCost = [Box] {
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
    QApplication::processEvents();
  };
  struct Step {
    const char* Name;
    int32_t MorePeople;  // the excursion's amount changed by so much first
    bool Panel;
  };
  for (const Step& S : {Step{"as invoiced", 0, true}, Step{"for one more", 1, false}, Step{"back as invoiced", -1, true}}) {
    SCOPED_TRACE(S.Name);
    if (S.MorePeople != 0) {
      // The tour operator's user changes it (an agent may not change a confirmed order).
      ApplicationEnvironmentKindHook() = nullptr;
      TpulCustomDataFrame* Frame = Box->GetDataFrame();
      ASSERT_TRUE(Frame->IsEditing() || Frame->Edit());
      TField* Amount = Frame->GetDataSet()->FieldByName("OrderAmount");
      Amount->SetAsInteger(Amount->AsInteger() + S.MorePeople);
      ASSERT_TRUE(Frame->Apply());
      ApplicationEnvironmentKindHook() = [] { return 1; };
    }
    ShowCost();
    EXPECT_EQ(Box->HasOrderPriceChanged(), !S.Panel);
    EXPECT_EQ(Price->pHidePanel->isVisibleTo(Price), S.Panel);
    EXPECT_EQ(Price->gCost->isVisibleTo(Price), !S.Panel);
    EXPECT_EQ(Price->gbBottom->isVisibleTo(Price), !S.Panel);
    if (S.Panel) {
      EXPECT_EQ(Price->pHidePanel->text().toStdString(), "Заказ не изменялся со времени выставления последнего счета");
    }
  }
  ShowCost();
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBoxInvoicedUnchanged").empty());
}

// An order's confirmation state follows its rooms' answers at every apply, and a room the supplier
// refused lets the order be saved without the confirmation checks.
TEST_F(TBoxTest, TheConfirmationStateIsSetOnApplyFromTheLinesAnswers) {
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  MayDoEverything(*Box);
  TpulCustomDataFrame* Frame = Box->GetDataFrame();
  TDataSet* D = Frame->GetDataSet();
  ASSERT_NE(D->FindField("IsConfirmedOrder"), nullptr);
  TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(*D);
  ASSERT_FALSE(Rooms->IsEmpty());
  struct Case {
    const char* Name;
    Variant Answer;
    const char* State;
  };
  const Case Cases[] = {{"no answer asked", Variant::Null(), ""}, {"confirmed", Variant(true), "1"}, {"refused", Variant(false), "0"}};
  TpulCustomDataFrame* RoomFrame = GetNestedFrame(Frame, dfnAbodeOrderRoom);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Frame->Edit());
    ASSERT_TRUE(RoomFrame->Edit());
    Rooms->FieldByName("IsConfirmed")->SetValue(C.Answer);
    ASSERT_TRUE(RoomFrame->Apply());
    ASSERT_TRUE(Frame->Apply());
    EXPECT_EQ(VarToStr(D->FieldByName("IsConfirmedOrder")->Value()), C.State);
  }
  // A refused room marks the order; a confirmed one leaves the mark as it is.
  ASSERT_TRUE(Frame->Edit());
  D->FieldByName("IgnoreValidateOnIsNeedConfirm")->SetValue(Variant(false));
  ASSERT_TRUE(RoomFrame->Edit());
  Rooms->FieldByName("IsConfirmed")->SetValue(Variant(true));
  Box->MarkIgnoreConfirmValidation(*Rooms);
  EXPECT_EQ(VarToStr(D->FieldByName("IgnoreValidateOnIsNeedConfirm")->Value()), "False");
  Rooms->FieldByName("IsConfirmed")->SetValue(Variant(false));
  Box->MarkIgnoreConfirmValidation(*Rooms);
  EXPECT_EQ(VarToStr(D->FieldByName("IgnoreValidateOnIsNeedConfirm")->Value()), "True");
  Box->CancelOrderEdit();
}

namespace {

// A kind that names its order's begin and time zone.
struct TZonedOrderBox : TvkoOrderItemEditBox {
  TZonedOrderBox() : TvkoOrderItemEditBox(104) {}
  Variant Begin, Zone;
  Variant GetOrderBeginDate() override { return Begin; }
  Variant GetOrderTimeZone() override { return Zone; }
};

TDateTime DateOf(int Y, int M, int D) { return EncodeDate(Y, M, D); }

}  // namespace

// The order's begin is a time of its own zone: as UTC it moves by the zone's offset of that date
// (the hour repeated in autumn read as daylight time); without a zone or a begin it stays.
TEST(OrderBoxTimeZone, TheBeginMomentIsTheBeginOfTheOrdersZoneInUtc) {
  const char* ZoneId = "{6A3D7C1E-2B4F-4E55-9C11-8D0E2F3A4B5C}";
  TpulClientDataSet Zones, Rules;
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  TFieldDef& Dst = Zones.FieldDefs().Add("as_timezonedst", ftDataSet);
  Dst.ChildDefs().Add("beginyear", ftInteger);
  for (const std::string Prefix : {"standard", "daylight"}) {
    Dst.ChildDefs().Add(Prefix + "date", ftDateTime);
    for (const char* F : {"month", "week", "day", "bias"}) Dst.ChildDefs().Add(Prefix + F, ftInteger);
    Dst.ChildDefs().Add(Prefix + "time", ftTime);
  }
  Zones.CreateDataSet();
  Rules.SetDataSetDataSet(&Zones);
  Rules.SetDataSetFieldName("as_timezonedst");
  Rules.Open();
  Zones.Append();
  Zones.FieldByName("Id")->SetValue(Variant(ZoneId));
  Zones.FieldByName("bias")->SetAsInteger(-120);
  Zones.Post();
  // Bias -120, daylight -60 from the last Sunday of March 03:00 to the last Sunday of October 04:00.
  Rules.Append();
  Rules.FieldByName("beginyear")->SetAsInteger(2000);
  for (const auto& [F, V] : std::vector<std::pair<const char*, int>>{{"standardmonth", 10}, {"standardweek", 5}, {"standardday", 1},
                                                                    {"standardbias", 0}, {"daylightmonth", 3}, {"daylightweek", 5},
                                                                    {"daylightday", 1}, {"daylightbias", -60}})
    Rules.FieldByName(F)->SetAsInteger(V);
  Rules.FieldByName("standardtime")->SetAsDateTime(TDateTime(4.0 / 24));
  Rules.FieldByName("daylighttime")->SetAsDateTime(TDateTime(3.0 / 24));
  Rules.Post();

  TZonedOrderBox Box;
  struct Case {
    const char* Name;
    Variant Zone, Value;
    double Utc;
  };
  const Case Cases[] = {
      {"winter noon", Variant(ZoneId), Variant(DateOf(2027, 1, 15) + 0.5), DateOf(2027, 1, 15) + 10.0 / 24},
      {"summer noon", Variant(ZoneId), Variant(DateOf(2027, 7, 1) + 0.5), DateOf(2027, 7, 1) + 9.0 / 24},
      {"the repeated hour", Variant(ZoneId), Variant(DateOf(2014, 10, 26) + 3.5 / 24), DateOf(2014, 10, 26) + 0.5 / 24},
      {"no zone", Variant::Null(), Variant(DateOf(2027, 7, 1) + 0.5), DateOf(2027, 7, 1) + 0.5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box.Zone = C.Zone;
    EXPECT_NEAR(Box.ConvertByOrderTimeZone(C.Value, &Zones).AsDateTime().Value, C.Utc, 1e-9);
  }
  Box.Zone = Variant(ZoneId);
  EXPECT_TRUE(Box.ConvertByOrderTimeZone(Variant::Null(), &Zones).IsNull());
  EXPECT_TRUE(VarIsEmptyValue(Box.GetOrderBeginMoment(&Zones)));
  Box.Begin = Variant(DateOf(2027, 7, 1) + 0.5);
  EXPECT_NEAR(Box.GetOrderBeginMoment(&Zones).AsDateTime().Value, DateOf(2027, 7, 1) + 9.0 / 24, 1e-9);
  Box.Zone = Variant::Null();
  EXPECT_NEAR(Box.GetOrderBeginMoment(&Zones).AsDateTime().Value, DateOf(2027, 7, 1) + 0.5, 1e-9);
}

// A sent order keeps its mark when only its date changed (the date does not concern the
// supplier), and loses it, with the note, when its supplier's order number changed.
TEST_F(TBoxTest, TheOrderDateAloneKeepsTheSentMark) {
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_abodeorder SET SentToSupplier = 1 WHERE Id = 20001");
  }
  OrderBoxFactory() = [](int32_t Kind, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    return new TSendableOrderBox(Kind, Parent);
  };
  TvkoOrderItemEditBox* Box = OpenDemoBookKind(101);
  ASSERT_NE(Box, nullptr);
  MayDoEverything(*Box);
  TpulCustomDataFrame* Frame = Box->GetDataFrame();
  TDataSet* D = Frame->GetDataSet();
  auto Sent = [D] { return D->FieldByName("SentToSupplier")->AsBoolean(); };
  // The check after an apply is queued: it has run once the queued calls are through.
  auto Settle = [] {
    for (int K = 0; K < 3; ++K) QApplication::processEvents();
  };
  ASSERT_TRUE(Sent());
  Messages.clear();
  ASSERT_TRUE(Frame->Edit());
  TField* Date = D->FieldByName("OrderDateTime");
  Date->SetAsDateTime(TDateTime(Date->AsFloat() - 1.0));
  ASSERT_TRUE(Frame->Apply());
  Settle();
  EXPECT_TRUE(Sent());
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // Typed by the user in the box, too.
  Editor->activateWindow();
  Box->eOrderDateTime->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Frame->Edit());
  Box->eOrderDateTime->SetEditValueAsTyped(Variant(TDateTime(46361.25)), true);
  ASSERT_TRUE(Frame->Apply());
  Settle();
  EXPECT_TRUE(Sent());
  // The supplier's order number concerns him.
  Messages.clear();
  ASSERT_TRUE(Frame->Edit());
  D->FieldByName("SupplierOrderNumber")->SetAsString("RE-2001");
  ASSERT_TRUE(Frame->Apply());
  Settle();
  EXPECT_FALSE(Sent());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("Изменения, сделанные в заказе 2001/1", 0), 0u) << Messages[0];
}
