// The banner of an order book through the real client against the real stand-in: the administrator
// opens "Работа с баннером" on demo book 1520; a cancelled dialog leaves the banner and the book as
// they were (the book back to browsing), OK puts the text into the book (its save stores it). The
// manager, who lacks the banner's right, is not offered the command.
#include <QApplication>

#include <memory>
#include <string>

#include "appserver/AppServerDatabase.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"

namespace {

std::string StoredBanner(TClientOnStandIn& Client) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  const auto R = Db.Query("SELECT Banner FROM vko_orderbook WHERE Id = 1");
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string() : VarToStr(R.Rows[0][0]);
}

}  // namespace

TEST(OrderBookBannerEndToEnd, TheAdministratorWritesTheBannerACancelChangesNothing) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Open(Variant(1), false, false));
  Editor->show();
  QApplication::processEvents();
  Editor->aBannerEdit->Update();
  ASSERT_TRUE(Editor->aBannerEdit->isEnabled());
  EXPECT_EQ(Editor->bBannerEdit->text().toStdString(), "Работа с баннером");
  struct Case {
    const char* Name;
    bool Ok;
  };
  for (const Case& C : {Case{"cancelled", false}, Case{"kept", true}}) {
    bool Shown = false;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* D = dynamic_cast<TvkoOrderBookBannerEditDialog*>(&F);
      if (!D) {
        ADD_FAILURE() << "unexpected form " << F.objectName().toStdString();
        return;
      }
      Shown = true;
      EXPECT_EQ(D->windowTitle().toStdString(), "Работа с баннером");
      EXPECT_EQ(D->lBanner->text().toStdString(), "Баннер: ");
      D->eBanner->setFocus();
      D->eBanner->SetEditValueAsTyped(Variant(std::string("Лето-2027 VIP")), true);
      QApplication::processEvents();
      if (C.Ok) {
        EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookBannerDialog").empty());
      }
      (C.Ok ? D->bOK : D->bCancel)->click();
    });
    Editor->bBannerEdit->click();
    FailUnansweredModalForms();
    ASSERT_TRUE(Shown) << C.Name;
    TDataSet* Book = Editor->Book().BookFrame().GetDataSet();
    EXPECT_EQ(Book->FieldByName("Banner")->AsString(), C.Ok ? "Лето-2027 VIP" : "") << C.Name;
    // Nothing changed: the book is browsed again; a new banner waits for the book's save.
    EXPECT_EQ(Editor->GetDataFrame()->IsEditing(), C.Ok) << C.Name;
  }
  // Kept in the book until its save, which the stand-in's rights decide.
  EXPECT_TRUE(Editor->GetDataFrame()->IsTreeModified());
  EXPECT_EQ(StoredBanner(Client), "");
  Editor->GetDataFrame()->Cancel();
  Editor.reset();
}

TEST(OrderBookBannerEndToEnd, TheManagerIsNotOfferedTheBanner) {
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  FailUnansweredModalForms();
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Open(Variant(1), false, false));
  Editor->aBannerEdit->Update();
  EXPECT_FALSE(Editor->aBannerEdit->isEnabled());
  Editor.reset();
}
