// The order book's customer through the real client and the real stand-in on loopback: a book of
// a touragency that owns a subagency network opens with its customer box waiting for a subagency
// (and keeping its customer, since the book holds orders); in a new book the subagency's card and
// then a corporate client's contract come from the server as the customer's environment, a
// suspended touragency is refused, and the book is saved with its customer, which the stand-in keeps.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "appserver/AppServerDatabase.h"
#include "testkit/TransferOrderTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "controls/grid/garDBCtrls.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkoEnvironment.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "controls/pulActions.h"
#include "testkit/vkcSaveCheckAnswers.h"

TEST(OrderBookCustomerEndToEnd, TheBooksCustomerChangesWithItsEnvironmentFromTheServer) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  std::vector<std::string> Messages;
  SetModalFormTestHook([&](TpulForm& F) {
    if (PassOverSaveChecks(F)) return;
    if (AnswerModalFormYes(F, Messages)) return;
  });

  {
    // Book 1520 (key 1): touragency "Солнечный берег", the owner of a subagency network, waiting for
    // a subagency; its customer stays, since the book holds orders.
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(1), false));
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookCustomerBox* Box = Editor->vkoOrderBookCustomerBox;
    EXPECT_EQ(Box->eTouragencyId->EditingText(), "ООО «Солнечный берег»");
    EXPECT_EQ(Box->ViewMode(), 1);
    EXPECT_TRUE(Box->eSubagencyId->isVisible());
    EXPECT_TRUE(Box->ReadOnly());
    EXPECT_EQ(Box->eContractView->EditingText(), "№ ТА-2026/07 от 01.01.2026");
    EXPECT_EQ(Box->GetEnvironment()->GetContractDocumentNumber().AsString(), "ТА-2026/07");
    // The touragency's contacts by its contract.
    ASSERT_TRUE(Editor->TouragencyContacts()->Active());
    EXPECT_EQ(Editor->TouragencyContacts()->FieldByName("Name")->AsString(), "Смирнова Елена, менеджер");
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorCustomerWithOrders").empty());
    Editor->Book().BookFrame().Cancel();
  }
  {
    // A new book: its customer is chosen in the box.
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->New());
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookCustomerBox* Box = Editor->vkoOrderBookCustomerBox;
    TDataSet* Book = Editor->Book().BookFrame().GetDataSet();
    ASSERT_EQ(Box->ViewMode(), 1);
    EXPECT_FALSE(Box->ReadOnly());

    // A network owner and its subagency: the card's commission, the owner's price list.
    Box->rbTouragency->click();
    Box->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
    EXPECT_TRUE(Box->eSubagencyId->isVisible());
    Box->eSubagencyId->SetEditValueAsTyped(Variant(7), true);
    EXPECT_EQ(VarToIntDef(Book->FieldByName("SubagencyId")->Value(), 0), 7);
    std::shared_ptr<IvkoEnvironment> Env = Box->GetEnvironment();
    EXPECT_EQ(Env->GetCustomerType(), 2);
    EXPECT_EQ(Env->GetContractDocumentNumber().AsString(), "СА-07/1");
    EXPECT_EQ(VarToIntDef(Env->GetCommissionTariffId(), 0), 3);
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorCustomerSubagency").empty());

    // A corporate client instead: the touragency is cleared, the client's contract comes.
    Box->rbCorporativeClient->click();
    EXPECT_TRUE(Book->FieldByName("TouragencyId")->IsNull());
    EXPECT_TRUE(Book->FieldByName("SubagencyId")->IsNull());
    Box->eCorporativeClientId->SetEditValueAsTyped(Variant(9), true);
    EXPECT_EQ(VarToIntDef(Book->FieldByName("CorporativeClientId")->Value(), 0), 9);
    Env = Box->GetEnvironment();
    EXPECT_EQ(Env->GetCustomerType(), 3);
    EXPECT_EQ(Env->GetContractDocumentNumber().AsString(), "КК-2026/01");
    TvkoCustomerData Data;
    Box->GetCustomerData(Data);
    EXPECT_EQ(Data.Customer.Kind, ckCorporativeClient);
    EXPECT_EQ(VarToIntDef(Data.PriceInfo.Currency.CurrencyId, 0), 1);
    auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor->BookInterface());
    ASSERT_TRUE(Interchange);
    EXPECT_EQ(Interchange->GetCustomerKind(), ckCorporativeClient);

    // Back to a touragency: a suspended one is refused, the lookup keeps nothing of it.
    Box->rbTouragency->click();
    Box->eTouragencyId->SetEditValueAsTyped(Variant(12), true);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Работа с данным турагентством временно приостановлена.");
    Messages.clear();
    EXPECT_TRUE(Book->FieldByName("TouragencyId")->IsNull());
    // The Kaliningrad tour's sale rule shuts out the Sochi branch, whose agency this is: the new
    // book without orders loses its tour after the warning.
    Book->FieldByName("TourId")->SetAsInteger(12);
    Box->eTouragencyId->SetEditValueAsTyped(Variant(4), true);
    // (The message box ends the text with its full stop.)
  EXPECT_EQ(Messages, std::vector<std::string>{"Тур недоступен для выбранного покупателя."});
    Messages.clear();
    EXPECT_TRUE(Book->FieldByName("TourId")->IsNull());
    EXPECT_EQ(Box->GetEnvironment()->GetContractDocumentNumber().AsString(), "ТА-2026/08");
    // The new touragency's contacts, by its network.
    ASSERT_TRUE(Editor->TouragencyContacts()->Active());
    EXPECT_EQ(Editor->TouragencyContacts()->FieldByName("Name")->AsString(), "Отдел бронирования сети");
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorCustomer").empty());

    // The customer's environment went into the book: its contract, currency and price list.
    EXPECT_EQ(Book->FieldByName("ContractDocNumber")->AsString(), "ТА-2026/08");
    EXPECT_FALSE(Book->FieldByName("CurrencyId")->IsNull());
    EXPECT_FALSE(Book->FieldByName("PriceListId")->IsNull());
    // The tariff editors offer the tariffs of their kind that are in use.
    auto Listed = [](TDataSource* Source) {
      std::vector<int32_t> Ids;
      TDataSet* D = Source ? Source->DataSet() : nullptr;
      if (D)
        for (D->First(); !D->Eof(); D->Next()) Ids.push_back(D->FieldByName("Id")->AsInteger());
      return Ids;
    };
    EXPECT_EQ(Listed(Editor->CommissionTariffList()), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Listed(Editor->DiscountTariffList()), (std::vector<int32_t>{2}));

    // With a tour and a transfer order the book is saved, and the stand-in keeps its customer. The
    // orders wait for a complete header.
    Book->FieldByName("TourId")->SetAsInteger(10);
    TpulAction* Transfers = nullptr;
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 103) Transfers = A;
    ASSERT_NE(Transfers, nullptr);
    Book->FieldByName("BeginDate")->SetValue(Variant::Null());
    EXPECT_THROW(Editor->NavigateTo(Transfers), Exception);
    EXPECT_EQ(Editor->pcOrderBook->currentWidget(), Editor->tsCommon);
    Book->FieldByName("BeginDate")->SetValue(Variant(46600.0));
    Book->FieldByName("EndDate")->SetValue(Variant(46607.0));
    for (const char* F : {"OrgId", "ResponsibleId"})
      if (Book->FieldByName(F)->IsNull()) Book->FieldByName(F)->SetAsInteger(1);
    Messages.clear();
    EXPECT_FALSE(Editor->NavigateTo(Transfers));
    EXPECT_EQ(Messages, std::vector<std::string>{"Не заданы туристы."});
    // The tourists dialog from the editor: a tourist added there stays when it closes with OK.
    Editor->aEditTourists->Update();
    ASSERT_TRUE(Editor->aEditTourists->isVisible());
    ASSERT_TRUE(Editor->aEditTourists->isEnabled());
    TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
    bool Shown = false;
    QTimer::singleShot(0, [&] {
      auto* Dialog = qobject_cast<TvkoOrderBookTouristsEditDialog*>(QApplication::activeModalWidget());
      if (!Dialog) return;
      Shown = true;
      if (Tourists->New()) {
        Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Петров Петр");
        Tourists->Apply();
      }
      Dialog->resize(900, 500);
      RenderWidgetToPng(Dialog, "OrderBookEditorTouristsDialog");
      Dialog->bOK->click();
    });
    EXPECT_TRUE(Editor->EditTouristsInDialog());
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Tourists->GetDataSet()->RecordCount(), 1);
    ASSERT_TRUE(Editor->NavigateTo(Transfers));
    ASSERT_EQ(OrderDemoTransfer(*Editor), "");
    ASSERT_TRUE(Editor->Apply());
    Editor->Close();
  }
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  // The newest book is the one just saved.
  const auto R = Db.Query("SELECT TouragencyId, SubagencyId, CorporativeClientId FROM vko_orderbook ORDER BY Id DESC", {}, 1);
  ASSERT_EQ(R.Rows.size(), 1u);
  EXPECT_EQ(R.Rows[0][0].AsInt64(), 4);
  EXPECT_TRUE(R.Rows[0][1].IsNull());
  EXPECT_TRUE(R.Rows[0][2].IsNull());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  App->Stop();
}
