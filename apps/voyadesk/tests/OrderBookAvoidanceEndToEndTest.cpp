// The annulment of an order book against the real stand-in over its socket: demo book 1521 (a
// confirmed hotel stay and a transfer) opened in the editor and annulled; the annulment dialog
// shows the penalties the server computed, the save carries them, the server annuls the orders and
// keeps the penalties, and the book read again shows its annulled rows.
#include <QApplication>
#include <QLabel>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookAvoidCommand.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/vkcStartup.h"

TEST(OrderBookAvoidanceEndToEnd, ABookIsAnnulledWithThePenaltiesShownAndReadBack) {
  InitializeVkc();
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  RegisterOrderItemEditBoxes();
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
    EXPECT_EQ(One("SELECT Status FROM vko_orderbook WHERE Id = 2").AsInt64(), 5);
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
