// The service order road against the real stand-in over its socket: a service order added to demo
// book 1520 in the order book editor, its excursion picked on the service board, the book's
// tourists joining, the save.
#include <QApplication>
#include <QLabel>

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
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/vkcStartup.h"

TEST(ServiceOrderEndToEnd, AServiceOrderIsAddedToADemoBookAndSaved) {
  InitializeVkc();
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  RegisterOrderItemEditBoxes();
  RegisterServiceOrderEditBox();
  InitializeOrderBookAvoidanceDialogs();
  std::vector<std::string> Messages;
  int Boards = 0, Annulments = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
      ++Boards;
      // The arboretum (the board's first row) on 3 and 4 June.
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
  const std::string Db = Client.Dir.path().toStdString() + "/appserver.db";
  auto One = [&](const std::string& Sql) {
    TAppServerDatabase D(Db);
    return D.Query(Sql).Rows.at(0).at(0);
  };
  const int64_t OrdersBefore = One("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1").AsInt64();
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ASSERT_TRUE(Editor->Edit(Variant(1), false));
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookServiceOrderEditBox* Box = nullptr;
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 104 && Editor->NavigateTo(A)) {
        Box = dynamic_cast<TvkoOrderBookServiceOrderEditBox*>(Editor->GetCurrentOrderBox());
        if (Box) break;
      }
    ASSERT_NE(Box, nullptr);
    Box->OnHasRight = [](const std::string&) { return true; };
    ASSERT_TRUE(Editor->AddNewOrder());
    ASSERT_TRUE(Box->OrderServicesOnBoard());
    EXPECT_EQ(Boards, 1);
    ASSERT_EQ(Box->LineCount(), 1);
    EXPECT_EQ(Box->TouristCount(), 2);
    const Variant Number = Box->GetDataFrame()->GetDataSet()->FieldByName("OrderNumber")->Value();
    ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
    QApplication::processEvents();
    EXPECT_EQ(One("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1").AsInt64(), OrdersBefore + 1);
    const std::string Order = "(SELECT Id FROM vko_serviceorder WHERE OrderBookId = 1 AND OrderNumber = " + VarToStr(Number) + ")";
    EXPECT_EQ(One("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceId = 70 AND ServiceOrderId = " + Order).AsInt64(), 1);

  }
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  FinalizeOrderBookAvoidanceDialogs();
  Client.App->Stop();
  FinalizeVkc();
}
