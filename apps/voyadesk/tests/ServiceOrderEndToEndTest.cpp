// The service order road against the real stand-in over its socket: a service order added to demo
// book 1520 in the order book editor, its excursion picked on the service board, the book's
// tourists joining on "Заказать", the save; then the order's only line annulled with the penalty the server
// prices (the annulment dialog shows it), and the save that keeps the annulled service. A line
// changed after the save that added it is changed on the server, under the key the server gave it.
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "boards/clusters/vkcClasterDateGrid.h"
#include "boards/dialogs/vkcDateGridResourceFrm.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/nonstandard/vkoServiceNonstandardServiceFrm.h"
#include "orders/services/ui/vkcCustomOrderController.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "orders/services/ui/vkoNecessaryServiceDlg.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBoxTestKit.h"
#include "testkit/pulGridTyping.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/common/vkcStartup.h"

namespace {

// The client on the stand-in with the service order box and the dialogs answered: the board picks
// the arboretum on 3 and 4 June, the annulment dialog is accepted (and rendered), a check protocol
// ignored when it may be, any other message box accepted (its text kept).
struct TServiceRoad {
  TClientOnStandIn Client;
  std::vector<std::string> Messages;
  int Boards = 0, Annulments = 0;
  std::string Db;
  // A test's own answer, asked first (true: the form is answered).
  std::function<bool(TpulForm& F)> First;

  TServiceRoad() {
    Db = Client.Dir.path().toStdString() + "/appserver.db";
    SetModalFormTestHook([this](TpulForm& F) {
      if (First && First(F)) return;
      if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
        ++Boards;
        TvkcClasterDateGrid& G = *D->Frame->Grid;
        EXPECT_TRUE(G.SelectItemsAndRepaint(3, 4));
        EXPECT_TRUE(G.ApplySelection());
        D->bOK->click();
        return;
      }
      if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
        ++Annulments;
        D->resize(760, 420);
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(D, "ServiceLineAnnulmentEndToEnd").empty());
        D->bOK->click();
        return;
      }
      if (auto* Protocol = dynamic_cast<TvkcLogDialog*>(&F)) {
        if (Protocol->bIgnore->isVisible() && Protocol->bIgnore->isEnabled()) Protocol->bIgnore->click();
        else Protocol->bCancel->click();
        return;
      }
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
    });
  }
  ~TServiceRoad() {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
    Client.App->Stop();
  }
  std::string Last() const { return Messages.empty() ? std::string() : Messages.back(); }
  Variant One(const std::string& Sql) {
    TAppServerDatabase D(Db);
    return D.Query(Sql).Rows.at(0).at(0);
  }
  // Demo book 1520 in the editor with a new service order of one excursion for its two tourists,
  // saved; the order's number.
  Variant AddServiceOrder(TvkoOrderBookEditFrame& Editor, TvkoOrderBookServiceOrderEditBox*& Box) {
    Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(Editor, Variant(1), 104);
    if (!Box) return Variant();
    Box->OnHasRight = [](const std::string&) { return true; };
    EXPECT_TRUE(Editor.AddNewOrder());
    EXPECT_TRUE(Box->OrderServicesOnBoard());
    EXPECT_EQ(Boards, 1);
    EXPECT_EQ(Box->LineCount(), 1);
    // The order is for the book's two tourists; they join on "Заказать".
    EXPECT_EQ(Box->eTouristQuantity->value(), 2);
    EXPECT_EQ(Box->TouristCount(), 0);
    Box->bOrder->click();
    EXPECT_EQ(Box->TouristCount(), 2);
    const Variant Number = Box->GetDataFrame()->GetDataSet()->FieldByName("OrderNumber")->Value();
    EXPECT_TRUE(Editor.Apply()) << Last();
    QApplication::processEvents();
    return Number;
  }
  // Demo book 1520 in the editor with a new service order outside a contract, taken from the
  // Sochi guide's one-off card; nullptr when a step fails.
  TvkoOrderBookServiceOrderEditBox* OffContractOrder(TvkoOrderBookEditFrame& Editor) {
    auto* Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(Editor, Variant(1), 104);
    const bool Ready = Box && Editor.AddNewOrder() && Box->SetContractMode(false) && Box->ChooseOnceOnlySupplier(Variant(1));
    EXPECT_TRUE(Ready);
    return Ready ? Box : nullptr;
  }
  // The stand-in's key of the book's order of that number, as a sub-query.
  static std::string OrderKey(const Variant& Number) {
    return "(SELECT Id FROM vko_serviceorder WHERE OrderBookId = 1 AND OrderNumber = " + VarToStr(Number) + ")";
  }
};

}  // namespace

TEST(ServiceOrderEndToEnd, AServiceOrderIsAddedToADemoBookAndItsLineAnnulledWithThePenalty) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  const int64_t OrdersBefore = R.One("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1").AsInt64();
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderBookServiceOrderEditBox* Box = nullptr;
    const Variant Number = R.AddServiceOrder(*Editor, Box);
    ASSERT_NE(Box, nullptr);
    ASSERT_FALSE(VarIsEmptyValue(Number));
    EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1").AsInt64(), OrdersBefore + 1);
    const std::string Order = TServiceRoad::OrderKey(Number);
    EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceId = 70 AND ServiceOrderId = " + Order).AsInt64(), 1);
    // A service of the price list is left to its tariff: no cost is stored for it.
    EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice WHERE Cost IS NULL AND ServiceOrderId = " + Order).AsInt64(), 1);

    // The editor holds the keys the server gave the new rows (the book is not read again).
    ASSERT_TRUE(Box->LocateOrder(Number));
    EXPECT_EQ(VarToIntOrZero(Box->GetDataFrame()->GetDataSet()->FieldByName("Id")->Value()),
              R.One("SELECT " + TServiceRoad::OrderKey(Number)).AsInt64());
    ASSERT_EQ(Box->LineCount(), 1);
    // The only line annulled: the order goes with it (asked), the server prices the penalty.
    R.Messages.clear();
    ASSERT_TRUE(Box->AvoidCurrentService()) << R.Last();
    EXPECT_EQ(R.Annulments, 1);
    EXPECT_EQ(Box->LineCount(), 0);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderAnnulledEndToEnd").empty());
    ASSERT_TRUE(Editor->Apply()) << R.Last();
    EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = " + Order).AsInt64(), 0);
    EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = "
                    "v.ServiceOrderTouristId WHERE v.ServiceId = 70 AND v.AvoidanceDateTime IS NOT NULL AND t.ServiceOrderId = " +
                    Order)
                  .AsInt64(),
              1);  // a group service: annulled once for the order, under its first tourist
    EXPECT_GT(R.One("SELECT sum(v.CustomerPenaltySum) FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON "
                    "t.Id = v.ServiceOrderTouristId WHERE t.ServiceOrderId = " +
                    Order)
                  .AsDouble(),
              0.0);
  }
}

TEST(ServiceOrderEndToEnd, ALineChangedAfterTheSaveThatAddedItIsChangedOnTheServer) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  const int64_t LinesBefore = R.One("SELECT count(*) FROM vko_serviceorderservice").AsInt64();
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  TvkoOrderBookServiceOrderEditBox* Box = nullptr;
  const Variant Number = R.AddServiceOrder(*Editor, Box);
  ASSERT_NE(Box, nullptr);
  ASSERT_FALSE(VarIsEmptyValue(Number));
  const std::string Order = TServiceRoad::OrderKey(Number);
  const std::string Lines = "SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = " + Order;
  ASSERT_EQ(R.One(Lines).AsInt64(), 1);
  // The new line, changed in a second edit of the book and saved again.
  ASSERT_TRUE(Box->LocateOrder(Number));
  TpulCustomDataFrame* Line = Editor->Book().Frame(dfnServiceOrderService);
  ASSERT_NE(Line, nullptr);
  ASSERT_TRUE(Line->Edit());
  Line->GetDataSet()->FieldByName("CommissionPercent")->SetValue(Variant(7.5));
  ASSERT_TRUE(Line->Apply());
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  // Read back from the stand-in: one line, changed; no line added, no other line touched.
  EXPECT_EQ(R.One(Lines).AsInt64(), 1);
  EXPECT_DOUBLE_EQ(R.One("SELECT CommissionPercent FROM vko_serviceorderservice WHERE ServiceOrderId = " + Order).AsDouble(), 7.5);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice").AsInt64(), LinesBefore + 1);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice WHERE CommissionPercent = 7.5").AsInt64(), 1);
}

TEST(ServiceOrderEndToEnd, AnOrderOutsideAContractIsSavedWithItsNonStandardServiceUnderTheServersKeys) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = R.OffContractOrder(*Editor);
  ASSERT_NE(Box, nullptr);
  TvkoServiceNonstandardServiceDialog::TValues Dinner;
  Dinner.Name = "Ужин на яхте";
  Dinner.ServiceTypeId = 101;
  Dinner.ServiceMethod = 1;
  Dinner.BeginDate = Dinner.EndDate = 46541;  // 3 June 2027
  Dinner.OrderAmount = 2;
  std::string Error;
  ASSERT_TRUE(Box->AddNonstandardLine(Dinner, Error)) << Error;
  const Variant Number = Box->GetDataFrame()->GetDataSet()->FieldByName("OrderNumber")->Value();
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  const std::string Order = TServiceRoad::OrderKey(Number);
  EXPECT_EQ(R.One("SELECT OnceOnlySupplierId FROM vko_serviceorder WHERE Id = " + Order).AsInt64(), 1);
  const int64_t Service = R.One("SELECT l.NonStandardServiceId FROM vko_serviceorderservice l JOIN vko_nonstandardservice n ON "
                                "n.Id = l.NonStandardServiceId AND n.OrderBookId = 1 WHERE l.OrderAmount = 2 AND l.ServiceOrderId = " +
                                Order)
                              .AsInt64();
  EXPECT_GT(Service, 0);
  // The editor's line names the service by the key the server gave it.
  ASSERT_TRUE(Box->LocateOrder(Number));
  EXPECT_EQ(VarToIntOrZero(Editor->Book().Frame(dfnServiceOrderService)->GetDataSet()->FieldByName("NonStandardServiceId")->Value()),
            Service);
  // Its amount and cost typed into the lines' grid, as a user types them, reach the server with the
  // next save.
  Box->show();
  QApplication::processEvents();
  Box->UpdateServiceColumns();
  TgarGridDBTableView* View = Box->gvServiceOrderService;
  for (auto [Column, Text] : {std::pair{Box->gvServiceOrderServiceOrderAmount, "4"},
                              {Box->gvServiceOrderServiceCostValue, "2500 руб."}}) {
    View->setCurrentIndex(GridCell(*View, 0, Column));
    const bool Typed = Column == Box->gvServiceOrderServiceOrderAmount
                           ? TypeIntoGridCell<TgarSpinEdit>(*View, GridCell(*View, 0, Column), Text)
                           : TypeIntoGridCell<TvkcPriceEdit>(*View, GridCell(*View, 0, Column), Text);
    EXPECT_TRUE(Typed) << Column->FieldName;
    ASSERT_TRUE(View->DataController()->GetProviderHelper()->PostEditing(true)) << Column->FieldName;
  }
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  EXPECT_EQ(R.One("SELECT OrderAmount FROM vko_serviceorderservice WHERE ServiceOrderId = " + Order).AsInt64(), 4);
  EXPECT_DOUBLE_EQ(R.One("SELECT Cost FROM vko_serviceorderservice WHERE ServiceOrderId = " + Order).AsDouble(), 2500);
}

TEST(ServiceOrderEndToEnd, AddingAServiceOutsideAContractDefinesItInTheBooksSubDocumentAndSavesItsLine) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = R.OffContractOrder(*Editor);
  ASSERT_NE(Box, nullptr);
  // "Добавить услугу" opens the service's sub-frame on a new service of the book, with the order
  // part; the user types it and presses OK.
  int Shown = 0;
  R.First = [&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoServiceNonstandardServiceFrame*>();
    if (!Frame) return false;
    ++Shown;
    EXPECT_TRUE(Frame->WithOrder());
    TDataSet* S = Frame->ServiceRow();
    EXPECT_TRUE(Frame->GetDataFrame()->IsEditing());
    S->FieldByName("Name_multilanguage")->SetAsString("Ужин на яхте");
    S->FieldByName("ServiceTypeId")->SetValue(Variant(101));
    S->FieldByName("ServiceMethod")->SetValue(Variant(1));
    Frame->eBeginDate->SetEditValue(Variant(TDateTime(46541)));  // 3 June 2027
    Frame->eEndDate->SetEditValue(Variant(TDateTime(46541)));
    Frame->eOrder->SetEditValue(Variant(2));
    F.resize(620, 440);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "ServiceNonstandardServiceEndToEnd").empty());
    EXPECT_TRUE(Frame->Apply());
    F.SetModalResult(mrOk);
    return true;
  };
  ASSERT_TRUE(Box->AddServiceLine()) << R.Last();
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Box->LineCount(), 1);
  EXPECT_EQ(Box->TouristCount(), 2);  // the book's free tourists join
  const Variant Number = Box->GetDataFrame()->GetDataSet()->FieldByName("OrderNumber")->Value();
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  const std::string Order = TServiceRoad::OrderKey(Number);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "AND n.OrderBookId = 1 AND n.Name_multilanguage LIKE '%Ужин на яхте%' WHERE l.OrderAmount = 2 AND l.ServiceOrderId = " +
                  Order)
                .AsInt64(),
            1);
  // Saved, the button of the line's "Услуга" cell opens the service's sub-document on it alone:
  // renamed there and saved, the line shows the new name and the server keeps it.
  ASSERT_TRUE(Box->LocateOrder(Number));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  const Variant Service = Lines->FieldByName("NonStandardServiceId")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Service));
  Box->show();
  QApplication::processEvents();
  Box->UpdateServiceColumns();
  ASSERT_TRUE(Box->gvServiceOrderServiceId->Editing);
  TgarGridDBTableView& View = *Box->gvServiceOrderService;
  auto* Cell = OpenGridCellEditor<TgarExtLookupComboBox>(View, GridCell(View, View.FocusedRecordIndex(), Box->gvServiceOrderServiceId));
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->EditValue(), Service);
  Shown = 0;
  R.First = [&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoServiceNonstandardServiceFrame*>();
    if (!Frame) return false;
    ++Shown;
    EXPECT_FALSE(Frame->WithOrder()) << "the service alone: its lines stand";
    EXPECT_EQ(Frame->ServiceRow()->FieldByName("Id")->Value(), Service);
    Frame->ServiceRow()->FieldByName("Name_multilanguage")->SetAsString("Ужин на яхте с музыкой");
    EXPECT_TRUE(Frame->Apply());
    F.SetModalResult(mrOk);
    return true;
  };
  Cell->ClickButton(1);  // its work runs once the click has returned
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Shown, 1);
  View.DataController()->GetProviderHelper()->PostEditing(false);
  QApplication::processEvents();
  EXPECT_EQ(Box->LineCount(), 1);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Box->gvServiceOrderServiceId),
            "Ужин на яхте с музыкой");
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorderservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "AND n.Name_multilanguage LIKE '%Ужин на яхте с музыкой%' WHERE l.ServiceOrderId = " +
                  Order)
                .AsInt64(),
            1);
}

// A demo book's own services in the "Услуга" cell of its non-standard line: dropped down, the list
// groups them by type and shows each one's method and whether per person; another one picked with
// the keys is the line's service on the server after the save.
TEST(ServiceOrderEndToEnd, ABooksOwnServicesAreListedByTypeAndAnotherIsPickedForItsLine) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  const Variant Book = R.One("SELECT min(OrderBookId) FROM vko_nonstandardservice WHERE Name_multilanguage = 'Фотосъемка на яхте'");
  const Variant Shoot = R.One("SELECT Id FROM vko_nonstandardservice WHERE Name_multilanguage = 'Фотосъемка на яхте' AND OrderBookId = " +
                              VarToStr(Book));
  const Variant Trip = R.One("SELECT Id FROM vko_nonstandardservice WHERE Name_multilanguage = 'Прогулка на яхте' AND OrderBookId = " +
                             VarToStr(Book));
  const Variant Line = R.One("SELECT Id FROM vko_serviceorderservice WHERE NonStandardServiceId = " + VarToStr(Trip));
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(*Editor, Book, 104);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(R.One("SELECT OrderNumber FROM vko_serviceorder WHERE OrderBookId = " + VarToStr(Book))));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  ASSERT_TRUE(Lines->Locate("NonStandardServiceId", Trip, 0));
  Box->show();
  QApplication::processEvents();
  Box->UpdateServiceColumns();
  ASSERT_TRUE(Box->gvServiceOrderServiceId->Editing);
  TgarGridDBTableView& View = *Box->gvServiceOrderService;
  auto* Cell = OpenGridCellEditor<TgarExtLookupComboBox>(View, GridCell(View, View.FocusedRecordIndex(), Box->gvServiceOrderServiceId));
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->EditValue(), Trip);
  Cell->DropDown();
  QApplication::processEvents();
  ASSERT_TRUE(Cell->DroppedDown());
  TgarGridDBTableView* List = Cell->ListView();
  TgarGridDBDataController* C = List->DataController();
  EXPECT_EQ(ShownColumnCaptions(*List), (std::vector<std::string>{"Название", "Способ представления", "На человека"}));
  ASSERT_NE(C->ColumnByFieldName("ServiceTypeId"), nullptr);
  EXPECT_EQ(C->ColumnByFieldName("ServiceTypeId")->GroupIndex, 0);
  ASSERT_EQ(C->RecordCount(), 3);
  // Two groups: the extra services (the trip) and the excursions (the shoot and the dive).
  ASSERT_EQ(List->model()->rowCount(), 2);
  std::vector<std::string> Groups;
  for (int G = 0; G < 2; ++G) Groups.push_back(List->model()->index(G, 0).data().toString().toStdString());
  EXPECT_NE(Groups[0].find("Дополнительные услуги"), std::string::npos) << Groups[0];
  EXPECT_NE(Groups[1].find("Экскурсии"), std::string::npos) << Groups[1];
  EXPECT_EQ(List->model()->rowCount(List->model()->index(1, 0)), 2);
  auto Text = [&](const Variant& Key, const char* Field) { return C->GetDisplayText(C->FindRecordIndexByKey(Key), C->ColumnByFieldName(Field)); };
  EXPECT_EQ(Text(Trip, "Name_multilanguage"), "Прогулка на яхте");
  EXPECT_EQ(Text(Trip, "ServiceMethod"), "Ежедневно");
  EXPECT_EQ(Text(Shoot, "Name_multilanguage"), "Фотосъемка на яхте");
  EXPECT_EQ(Text(Shoot, "ServiceMethod"), "По сеансам");
  EXPECT_EQ(List->FocusedRecordIndex(), C->FindRecordIndexByKey(Trip)) << "the line's service is focused";
  EXPECT_FALSE(RenderWidgetToPng(List->window(), "ServiceOrderNonstandardServiceList").empty());
  // Down goes from the trip over the excursions' group row to the shoot; Enter takes it.
  for (int Step = 0; Step < 3 && List->FocusedRecordIndex() != C->FindRecordIndexByKey(Shoot); ++Step)
    QTest::keyClick(Cell->InnerControl(), Qt::Key_Down);
  ASSERT_EQ(List->FocusedRecordIndex(), C->FindRecordIndexByKey(Shoot));
  QTest::keyClick(List, Qt::Key_Return);
  ASSERT_FALSE(Cell->DroppedDown());
  EXPECT_EQ(Cell->EditValue(), Shoot);
  QTest::keyClick(Cell->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Lines->FieldByName("NonStandardServiceId")->Value(), Shoot);
  EXPECT_EQ(VarToIntOrZero(Lines->FieldByName("ServiceMethod")->Value()), 1);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Box->gvServiceOrderServiceId), "Фотосъемка на яхте");
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  EXPECT_EQ(R.One("SELECT NonStandardServiceId FROM vko_serviceorderservice WHERE Id = " + VarToStr(Line)).AsInt64(), Shoot.AsInt64());
}

// "Обязательные услуги" in the service box of demo book 1520 (two tourists in a room of hotel 1):
// the breakfast of the stay and the trip's insurance are offered, taken and stored by the save.
TEST(ServiceOrderEndToEnd, TheNecessaryServicesOfAStayAreOfferedAndStoredWithTheBook) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(*Editor, Variant(1), 104);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  int Offered = 0;
  Box->OnNecessaryDialog = [&](TvkoOrderBookServiceOrderNecessaryServiceDialog& D) {
    ++Offered;
    EXPECT_EQ(D.gOrders->topLevelItemCount(), 2);
    return true;
  };
  ASSERT_TRUE(Box->bNecessary->isEnabled());
  Box->bNecessary->click();
  EXPECT_EQ(Offered, 1);
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  const std::string Tourists = "SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorderservice l ON l.ServiceOrderId = "
                               "t.ServiceOrderId JOIN vko_serviceorder o ON o.Id = l.ServiceOrderId WHERE o.OrderBookId = 1 AND "
                               "l.IsNecessary = 1 AND l.ServiceId = ";
  EXPECT_EQ(R.One(Tourists + "181").AsInt64(), 2);
  EXPECT_EQ(R.One(Tourists + "71").AsInt64(), 2);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_serviceorder o JOIN vko_serviceorderservice l ON l.ServiceOrderId = o.Id "
                  "WHERE o.OrderBookId = 1 AND l.ServiceId = 181 AND o.LinkedAbodeOrderId = 1")
                .AsInt64(),
            1);
}

// A custom order of demo book 1520 (whose tour has no custom order point) is added from its link
// with the page's "Добавить" button: the other service's dialog answered, the order shown in its box
// and saved with the book's two tourists.
TEST(ServiceOrderEndToEnd, ACustomOrderIsAddedFromItsLinkWithTheAddButtonAndSaved) {
  TServiceRoad R;
  ASSERT_TRUE(R.Client.Started());
  OtherServiceOrderDialogHook() = [](TvkcOtherServiceOrder& O) {
    O = {u"Фотосессия на набережной", u"Сочи, Морской вокзал", u"Два часа"};
    return true;
  };
  struct TUnhook {
    ~TUnhook() { OtherServiceOrderDialogHook() = nullptr; }
  } Unhook;
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(1), 105);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  auto* Add = Editor->findChild<QPushButton*>("bAdd");
  ASSERT_NE(Add, nullptr);
  ASSERT_TRUE(Add->isVisible());
  Add->click();
  ASSERT_NE(Box->Controller(), nullptr);
  const Variant Number = Box->GetDataFrame()->GetDataSet()->FieldByName("OrderNumber")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Number));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "CustomOrderEndToEnd").empty());
  ASSERT_TRUE(Editor->Apply()) << R.Last();
  const std::string Order = "(SELECT Id FROM vko_customorder WHERE OrderBookId = 1 AND OrderNumber = " + VarToStr(Number) + ")";
  EXPECT_EQ(R.One("SELECT OrderClsid FROM vko_customorder WHERE Id = " + Order).AsString(), SOtherServiceOrderClsid);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_customorder WHERE OrderData LIKE 'Name=Фотосессия на набережной%' AND Id = " + Order)
                .AsInt64(),
            1);
  EXPECT_EQ(R.One("SELECT count(*) FROM vko_customordertourist WHERE CustomOrderId = " + Order).AsInt64(), 2);
}
