// The annulment of an order book against the real stand-in over its socket: demo book 1521 (a
// confirmed hotel stay and a transfer) opened in the editor and annulled; the annulment dialog
// shows the penalties the server computed, the save carries them, the server annuls the orders and
// keeps the penalties, and the book read again shows its annulled rows.
#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QTest>
#include <QHeaderView>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookAvoidCommand.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoRemotingErrorListDlg.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/ui/vkcPricePopups.h"
#include "testkit/vkcSaveCheckAnswers.h"

TEST(OrderBookAvoidanceEndToEnd, ABookIsAnnulledWithThePenaltiesShownAndReadBack) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  // The penalties the dialog showed, by order kind.
  std::map<int32_t, std::pair<double, double>> Shown;
  std::vector<std::string> Messages;
  int Dialogs = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++Dialogs;
      TvkoClone C(D->dsPenalty);
      for (C->First(); !C->Eof(); C->Next())
        Shown[C->FieldByName("OrderType")->AsInteger()] = {C->FieldByName("CustomerPenaltySum")->AsFloat(),
                                                           C->FieldByName("SupplierPenaltySum")->AsFloat()};
      D->resize(760, 500);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookAvoidanceEndToEnd").empty());
      D->bOK->click();
      return;
    }
    // The save's checks: passed over as far as they allow.
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    if (AnswerModalFormYes(F, Messages)) return;
  });
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(2), false));
    Editor->show();
    QApplication::processEvents();
    EXPECT_TRUE(AvoidOrderBookInEditor(*Editor)) << (Messages.empty() ? std::string() : Messages.front());
    EXPECT_EQ(Dialogs, 1);
  }
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_GT(Shown[101].first, 0.0);
  EXPECT_GT(Shown[103].first, 0.0);
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    auto One = [&](const char* Sql) { return Db.Query(Sql).Rows.at(0).at(0); };
    EXPECT_EQ(One("SELECT IsAvoided FROM vko_abodeorderroom WHERE Id = 2").AsInt64(), 1);
    EXPECT_DOUBLE_EQ(One("SELECT CustomerPenaltySum FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), Shown[101].first);
    EXPECT_DOUBLE_EQ(One("SELECT SupplierPenaltySum FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), Shown[101].second);
    EXPECT_EQ(One("SELECT IsAvoided FROM vko_transferordertourist WHERE Id = 1").AsInt64(), 1);
    EXPECT_DOUBLE_EQ(One("SELECT CustomerPenaltySum FROM vko_transferordertourist WHERE Id = 1").AsDouble(), Shown[103].first);
    // Annulled, and invoiced for the customer's penalties (not "Аннулировано без штрафа").
    EXPECT_EQ(One("SELECT IsAvoided FROM vko_orderbookstate WHERE OrderBookId = 2").AsInt64(), 1);
    EXPECT_DOUBLE_EQ(One("SELECT Total FROM vko_basedocument WHERE OrderBookId = 2 AND DocumentStatus <> 6").AsDouble(),
                     Shown[101].first + Shown[103].first);
    EXPECT_EQ(One("SELECT Status FROM vko_orderbook WHERE Id = 2").AsInt64(), 2);
    EXPECT_TRUE(One("SELECT OrderBookOperation FROM vko_orderbook WHERE Id = 2").IsNull());
  }
  // Read again, the book shows its room annulled with the penalty.
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Access);
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Active());
  Rooms->First();
  EXPECT_TRUE(Rooms->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Rooms->FieldByName("CustomerPenaltySum")->AsFloat(), Shown[101].first);
  Editor.reset();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

// Demo book 1530 holds one custom order, which the server cannot price: its penalties are typed
// into the dialog's money cells, the save carries them, and the order is annulled with them.
TEST(OrderBookAvoidanceEndToEnd, ACustomOrderIsAnnulledWithPenaltiesTypedInTheDialog) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Dialogs = 0;
  // Types a text into a penalty cell of the record's row and takes it with Enter.
  auto Type = [](TvkoOrderBookAvoidanceDialog& D, int Record, TgarGridColumn* Column, const char* Text) {
    auto* C = D.gvObject->DataController();
    // Standing on the row rebuilds the rows: the cell's index is taken again.
    D.gvObject->setCurrentIndex(C->IndexOfRecord(Record, C->IndexOfColumn(Column)));
    static_cast<QAbstractItemView*>(D.gvObject)->edit(C->IndexOfRecord(Record, C->IndexOfColumn(Column)));
    // Enter on the cell before may have opened this one's editor already.
    auto* Editor = qobject_cast<TvkcPriceEdit*>(D.gvObject->CellEditor());
    if (!Editor || !Editor->isVisible()) return false;
    QTest::keyClick(Editor->InnerControl(), Qt::Key_A, Qt::ControlModifier);
    // Key by key, with the text each key gives (Cyrillic too).
    for (QChar Ch : QString::fromUtf8(Text)) {
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Ch));
      QApplication::sendEvent(Editor->InnerControl(), &Press);
    }
    QTest::keyClick(Editor->InnerControl(), Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
  };
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++Dialogs;
      D->resize(760, 500);
      QApplication::processEvents();
      auto* C = D->gvObject->DataController();
      ASSERT_EQ(C->RecordCount(), 1);
      // Nothing computed: the warning tells so, OK is refused until both penalties are there.
      EXPECT_TRUE(D->pWarning->isVisible());
      EXPECT_TRUE(Type(*D, 0, D->gvObjectRealSupplierValue, "700 руб."));
      EXPECT_TRUE(Type(*D, 0, D->gvObjectRealCustomerValue, "1200 руб."));
      EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookAvoidanceTypedPenaltyEndToEnd").empty());
      D->bOK->click();
      if (D->ModalResult() != mrOk) D->bCancel->click();
      return;
    }
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    if (AnswerModalFormYes(F, Messages)) return;
  });
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(21), false));
    Editor->show();
    QApplication::processEvents();
    EXPECT_TRUE(AvoidOrderBookInEditor(*Editor)) << (Messages.empty() ? std::string() : Messages.front());
    EXPECT_EQ(Dialogs, 1);
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    const auto Row = Db.Query("SELECT IsAvoided, SupplierPenaltySum, SupplierPenaltyCurrencyId, CustomerPenaltySum, "
                              "CustomerPenaltyCurrencyId FROM vko_customorder WHERE Id = 101").Rows.at(0);
    EXPECT_EQ(Row[0].AsInt64(), 1);
    EXPECT_DOUBLE_EQ(Row[1].AsDouble(), 700.0);
    EXPECT_EQ(Row[2].AsInt64(), 1);
    EXPECT_DOUBLE_EQ(Row[3].AsDouble(), 1200.0);
    EXPECT_EQ(Row[4].AsInt64(), 1);
    // The penalties are billed: the customer's on an invoice, the supplier's on his penalty invoice.
    EXPECT_DOUBLE_EQ(Db.Query("SELECT Total FROM vko_basedocument WHERE OrderBookId = 21 AND DocumentStatus <> 6 AND "
                              "DocumentType = 1").Rows.at(0).at(0).AsDouble(),
                     1200.0);
    EXPECT_DOUBLE_EQ(Db.Query("SELECT Total FROM vko_supplierinvoice WHERE OrderBookId = 21 AND IsPenalty = 1")
                         .Rows.at(0).at(0).AsDouble(),
                     700.0);
    EXPECT_EQ(Db.Query("SELECT Status FROM vko_orderbook WHERE Id = 21").Rows.at(0).at(0).AsInt64(), 2);
  }
  // Read again, the order is annulled with its penalties.
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Edit(Variant(21), false));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Access);
  TDataSet* Orders = Access->GetCustomOrderDataFrame()->GetDataSet();
  ASSERT_TRUE(Orders->Active());
  Orders->First();
  EXPECT_TRUE(Orders->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Orders->FieldByName("CustomerPenaltySum")->AsFloat(), 1200.0);
  Editor.reset();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

// Demo book 1535's hotel order was booked in the hotel's own system, which refuses to annul it.
// The book is found in the desktop's list and annulled in its editor: the save annuls the order
// here, and the dialog of the remote systems' errors shows the hotel's refusal by its registered
// text, under the book's and the hotel's order numbers.
TEST(OrderBookAvoidanceEndToEnd, AHotelSystemsRefusalOfAnAnnulmentIsShownByItsRegisteredText) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Penalties = 0, Errors = 0;
  std::vector<std::vector<std::string>> Rows;
  std::string Group;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++Penalties;
      D->bOK->click();
      return;
    }
    if (auto* D = dynamic_cast<TvkoRemotingErrorListDialog*>(&F)) {
      ++Errors;
      D->show();
      QApplication::processEvents();
      if (QTreeWidgetItem* G = D->gvData->topLevelItem(0)) {
        Group = G->text(0).toStdString();
        for (int I = 0; I < G->childCount(); ++I) {
          Rows.push_back({G->child(I)->text(0).toStdString(), G->child(I)->text(1).toStdString(),
                          G->child(I)->text(2).toStdString()});
          EXPECT_LT(D->gvData->fontMetrics().horizontalAdvance(G->child(I)->text(2)), D->gvData->header()->sectionSize(2))
              << "the error shown whole";
        }
      }
      EXPECT_FALSE(RenderWidgetToPng(D, "RemotingErrorsOfAnAnnulmentEndToEnd").empty());
      D->bOK->click();
      return;
    }
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    if (AnswerModalFormYes(F, Messages)) return;
  });
  // The list, from the desktop's "Заказы", filtered to the book.
  TvkoOrderBookView* View = OpenOrderBookList(Client.Desktop());
  ASSERT_NE(View, nullptr);
  SetParam(View, "DocNumbers", Variant("1535"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  View->GridLevel->OpenCurrentDocument(true);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(AvoidOrderBookInEditor(*Editor)) << (Messages.empty() ? std::string() : Messages.front());
  EXPECT_EQ(Penalties, 1);
  // The errors are shown once the save is over.
  ASSERT_TRUE(WaitUntil([&] { return Errors > 0; }));
  EXPECT_EQ(Errors, 1);
  EXPECT_EQ(Group, "Действие: Аннуляция");
  const std::vector<std::vector<std::string>> Expected = {
      {"1535/1", "HB-80415", "Аннуляция в день заезда не допускается объектом размещения."}};
  EXPECT_EQ(Rows, Expected);
  {
    // The refusal does not undo the annulment here.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    EXPECT_EQ(Db.Query("SELECT IsAvoided FROM vko_abodeorderroom WHERE Id = 2601").Rows.at(0).at(0).AsInt64(), 1);
  }
  SetModalFormTestHook(nullptr);
}
