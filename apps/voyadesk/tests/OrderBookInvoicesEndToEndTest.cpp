// The invoices of an order book against the real stand-in over its socket: demo book 1520, its
// orders confirmed and nothing invoiced yet, is saved under the invoice mode of "Сформировать
// счет" (customer and supplier invoices, so the questions name no kind). Refusing the save before
// invoicing resets the mode; with the hotel order sent to its hotel in the edit, the save asks about
// new invoices, and refusing that question keeps the mode for the next save; the book as it was
// opened makes its invoices without that question: the customer invoice is made on the server, the
// book is read again with it, the cost
// page lists it by its kind's and state's names and the invoice edit box of the documents library
// shows it.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/register/vkoWalletPaymentAddDlg.h"
#include "protocol/protDocuments.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "controls/grid/garCtrls.h"
#include "controls/pulActions.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkcStartup.h"

namespace {

// The check protocol of a save is passed over (ignored where it may be, else closed).
bool PassProtocolOver(TpulForm& F) {
  auto* Protocol = dynamic_cast<TvkcLogDialog*>(&F);
  if (!Protocol) return false;
  if (Protocol->bIgnore->isVisible() && Protocol->bIgnore->isEnabled()) Protocol->bIgnore->click();
  else Protocol->bCancel->click();
  return true;
}

// Passes the save protocol over, notes every other question and agrees to it.
void AgreeAndNote(TpulForm& F, std::vector<std::string>& Asked) {
  if (PassProtocolOver(F)) return;
  auto* L = F.findChild<QLabel*>("Message");
  Asked.push_back(L ? L->text().toStdString() : F.objectName().toStdString());
  if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  else if (auto* Y = F.findChild<TpulButton*>("Yes")) Y->click();
}

}  // namespace

TEST(OrderBookInvoicesEndToEnd, TheSaveRoadsQuestionsResetOrKeepTheInvoiceMode) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  // The answer to each question by the start of its text (the protocol dialog is passed over).
  std::vector<std::pair<std::string, const char*>> Answers;
  std::vector<std::string> Asked;
  auto Answer = [&](TpulForm& F) {
    if (PassProtocolOver(F)) return;
    const std::string Text = F.findChild<QLabel*>("Message") ? F.findChild<QLabel*>("Message")->text().toStdString() : "";
    Asked.push_back(Text);
    const char* Button = "OK";
    for (const auto& [Start, B] : Answers)
      if (Text.rfind(Start, 0) == 0) Button = B;
    if (auto* B = F.findChild<TpulButton*>(Button)) B->click();
    else ADD_FAILURE() << "no button " << Button << " for " << Text;
  };
  SetModalFormTestHook(Answer);
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  auto Invoices = [&] {
    return Db.Query("SELECT COUNT(*) FROM vko_basedocument WHERE OrderBookId = 1").Rows.at(0).at(0).AsInt64();
  };
  // The hotel has confirmed the stay and the excursion of book 1520: both may be invoiced.
  for (const char* Sql : {"UPDATE vko_abodeorderroom SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderId = 1",
                          "UPDATE vko_abodeorderpacket SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderPlaceId IN (1, 2)",
                          "UPDATE vko_serviceorderservice SET IsConfirmed = 1 WHERE ServiceOrderId = 2",
                          "UPDATE vko_serviceordertourist SET IsConfirmed = 1 WHERE ServiceOrderId = 2"})
    Db.Execute(Sql);
  const int64_t Before = Invoices();
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, const char*>> Answers;
    // The hotel order's mark "sent to its supplier" set before the save (-1: left as it is).
    int HotelOrderSent;
    bool AsksAboutInvoices;
    bool Saved;
    uint8_t ModeAfter;
  };
  // The hotel order sent to its hotel in this edit (or not): a save that makes invoices asks about
  // them while the sent order lacks its supplier invoice.
  auto SendHotelOrder = [&](bool Sent) {
    TpulCustomDataFrame* Orders = Editor->Book().Frame(dfnAbodeOrder);
    ASSERT_TRUE(Orders && Orders->GetActive() && !Orders->GetDataSet()->IsEmpty());
    Orders->GetDataSet()->First();
    ASSERT_TRUE(Orders->Edit());
    Orders->GetDataSet()->FieldByName("SentToSupplier")->SetValue(Variant(Sent));
    ASSERT_TRUE(Orders->Apply());
  };
  const Case Cases[] = {
      {"the save before invoicing refused: the mode goes back to none",
       {{"После выставления счета  заявка будет сохранена", "Cancel"}}, -1, false, false, 0},
      {"the new invoices refused: the mode stays for the next save",
       {{"Сформировать новые счета ?", "Cancel"}}, 1, true, false, 7},
      {"the book as it was opened: the invoices are made without that question, the book is read again, with no "
       "invoice mode",
       {}, 0, false, true, 0},
  };
  for (const Case& C : Cases) {
    if (C.HotelOrderSent >= 0) SendHotelOrder(C.HotelOrderSent == 1);
    Answers = C.Answers;
    Asked.clear();
    const bool Saved = Editor->ApplyWithInvoiceMode(7);
    std::string Questions;
    for (const std::string& Q : Asked) Questions += "\n  " + Q;
    EXPECT_EQ(Saved, C.Saved) << C.Name << Questions;
    EXPECT_EQ(Editor->InvoiceMode(), C.ModeAfter) << C.Name << Questions;
    EXPECT_FALSE(Asked.empty()) << C.Name;
    EXPECT_EQ(std::any_of(Asked.begin(), Asked.end(), [](const std::string& Q) { return Q.rfind("Сформировать новые счета", 0) == 0; }),
              C.AsksAboutInvoices)
        << C.Name << Questions;
    EXPECT_EQ(Invoices(), Before + (C.Saved ? 1 : 0)) << C.Name;
    // A refused save leaves the book in its edit, as the user left it.
  }
  // The cost page's invoice list names the invoice's kind and state.
  TgarGridDBDataController* InvoiceList = Editor->gInvoices->Levels().front()->View()->DataController();
  std::vector<std::string> Kinds, States;
  for (int R = 0; R < InvoiceList->RecordCount(); ++R) {
    Kinds.push_back(InvoiceList->GetDisplayText(R, InvoiceList->ColumnByFieldName("DocumentType")));
    States.push_back(InvoiceList->GetDisplayText(R, InvoiceList->ColumnByFieldName("DocumentStatus")));
  }
  EXPECT_EQ(Kinds, std::vector<std::string>(Kinds.size(), "Счет покупателю"));
  // The server issues it: it waits for its payment.
  EXPECT_EQ(States, std::vector<std::string>(std::max<size_t>(States.size(), 1), "К исполнению"));
  // The state is drawn by the session's item: its picture beside the name, the name as its hint.
  const int StateColumn = InvoiceList->IndexOfColumn(InvoiceList->ColumnByFieldName("DocumentStatus"));
  for (int R = 0; R < InvoiceList->RecordCount(); ++R) {
    const QModelIndex Cell = InvoiceList->index(R, StateColumn);
    EXPECT_EQ(InvoiceList->data(Cell, Qt::DecorationRole).value<QPixmap>().toImage(),
              VkcCommonImages().ilImages16x16->GetPixmap(24).toImage());
    EXPECT_EQ(InvoiceList->data(Cell, Qt::ToolTipRole).toString().toStdString(), "К исполнению");
  }
  Editor->pcTotal->setCurrentWidget(Editor->tsCalcTotal);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookInvoicesCostPage").empty());
  // The new invoice in the invoice box of the totals page.
  const Variant Newest = Db.Query("SELECT MAX(Id) FROM vko_basedocument WHERE OrderBookId = 1").Rows.at(0).at(0);
  ASSERT_TRUE(Editor->OpenInvoice(Newest));
  EXPECT_EQ(Editor->pcTotal->currentWidget(), Editor->tsBaseDoc);
  QWidget* Box = Editor->GetCustomerInvoiceBox();
  ASSERT_TRUE(Box);
  EXPECT_TRUE(dynamic_cast<TvkoBaseDocumentEditBox*>(Box));
  EXPECT_TRUE(Box->isVisible());
  // Both accounts read by their banks and numbers (the buyer's showed its bare id).
  if (auto* Invoice = dynamic_cast<TvkoBaseDocumentEditBox*>(Box))
    for (const auto& [Name, Text] : {std::pair{"eBankAccountId", "ПАО «Северный банк», рублевый счет, 40702810900000001234"},
                                     {"ePartnerBankAccountId", "АО «Южный банк», 40702810300000000003"}}) {
      TgarCustomEdit* Account = Invoice->HeaderEditor(Name);
      ASSERT_TRUE(Account) << Name;
      EXPECT_EQ(Account->Properties()->GetDisplayText(Account->EditValue()), Text) << Name;
    }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookInvoicesEndToEnd").empty());
  // The invoice's tab above the pages: the total cost, the supplier invoices, then the invoice.
  std::vector<std::string> Tabs;
  for (int I = 0; I < Editor->tcTotalInvoice->count(); ++I) Tabs.push_back(Editor->tcTotalInvoice->tabText(I).toStdString());
  ASSERT_GE(Tabs.size(), 3u);
  EXPECT_EQ(Tabs[0], "Стоимость итого");
  EXPECT_EQ(Tabs[1], "Счета поставщика");
  EXPECT_TRUE(Editor->IsCustomerInvoiceSelected());
  // The supplier invoices' tab shows the supplier page, where no payment is taken.
  Editor->tcTotalInvoice->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(Editor->pcTotal->currentWidget(), Editor->tsSupplierInvoice);
  EXPECT_TRUE(Editor->GetSupplierInvoiceBox());
  EXPECT_TRUE(Editor->IsSupplierInvoiceSelected());
  Editor->aAddPayment->Update();
  EXPECT_FALSE(Editor->aAddPayment->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookInvoicesSupplierPage").empty());
  // "Отображать аннулированные счета" asks the book's next reading for its annulled documents too.
  auto LoadMode = [&] {
    return VarToIntDef(Editor->Book().BookFrame().FrameDataSet()->Params().ParamByName("DocumentStatusLoadMode").Value(), -1);
  };
  EXPECT_EQ(LoadMode(), 0);
  for (const bool Show : {true, false}) {
    Editor->aShowAvoidedInvoice->setChecked(Show);
    EXPECT_EQ(LoadMode(), Show ? 2 : 0);
  }
  // Paid from the editor: "Добавить платеж" on the invoice's payments, the book saved with it.
  ASSERT_TRUE(Editor->OpenInvoice(Newest, Variant(-1)));
  auto* InvoiceBox = dynamic_cast<TvkoBaseDocumentEditBox*>(Editor->GetCustomerInvoiceBox());
  ASSERT_TRUE(InvoiceBox);
  Editor->activateWindow();
  QApplication::processEvents();
  InvoiceBox->gvVkc_payment->setFocus();
  QApplication::processEvents();
  Editor->aAddPayment->Update();
  ASSERT_TRUE(Editor->aAddPayment->isEnabled());
  EXPECT_TRUE(Editor->aAddPayment->isVisible());
  Answers.clear();
  Editor->aAddPayment->trigger();
  TDataSet* Payments = InvoiceBox->Payments();
  ASSERT_TRUE(Payments);
  ASSERT_TRUE(InvoiceBox->PaymentIsNew());
  if (Payments->State() == dsBrowse) Payments->Edit();
  Payments->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(1000)));
  Payments->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п 41")));
  ASSERT_TRUE(Editor->Book().GetPaymentDataFrame()->Apply());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookInvoicesPayment").empty());
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Db.Query("SELECT COUNT(*) FROM vkc_payment WHERE BaseDocumentId = " + std::to_string(Newest.AsInt64()) +
                     " AND PayDocument = 'п/п 41'")
                .Rows.at(0)
                .at(0)
                .AsInt64(),
            1);
  // The rest from the book's wallet: "Добавить платеж из кошелька" on the same invoice proposes what
  // is still due, and the book's save takes the money from the wallet.
  auto WalletPayments = [&] {
    return Db.Query("SELECT COUNT(*) FROM vkc_payment WHERE BaseDocumentId = " + std::to_string(Newest.AsInt64()) +
                    " AND PaymentSystemGuid = '" + protDocuments::WalletPaymentSystemGuid + "'")
        .Rows.at(0)
        .at(0)
        .AsInt64();
  };
  ASSERT_EQ(WalletPayments(), 0);
  ASSERT_TRUE(Editor->OpenInvoice(Newest, Variant(-1)));
  InvoiceBox = dynamic_cast<TvkoBaseDocumentEditBox*>(Editor->GetCustomerInvoiceBox());
  ASSERT_TRUE(InvoiceBox);
  Editor->activateWindow();
  InvoiceBox->gvVkc_payment->setFocus();
  QApplication::processEvents();
  Editor->aAddWalletPayment->Update();
  ASSERT_TRUE(Editor->aAddWalletPayment->isVisible());
  ASSERT_TRUE(Editor->aAddWalletPayment->isEnabled());
  bool WalletAsked = false;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkoWalletPaymentAddDialog*>(&F);
    if (!Dlg) {
      Answer(F);
      return;
    }
    WalletAsked = true;
    EXPECT_FALSE(Dlg->eAbsoluteValue->text().isEmpty());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "OrderBookInvoicesWalletPayment").empty());
    Dlg->bOK->click();
  });
  Asked.clear();
  Editor->aAddWalletPayment->trigger();
  ASSERT_TRUE(WalletAsked);
  // The payment recounts the invoice; its annulment date follows on the save.
  EXPECT_EQ(Asked, std::vector<std::string>{"Дата аннуляции будет скорректирована после сохранения заявки."});
  Asked.clear();
  Answers.clear();
  SetModalFormTestHook(Answer);
  const bool Saved = Editor->Apply();
  std::string Questions;
  for (const std::string& Q : Asked) Questions += "\n  " + Q;
  ASSERT_TRUE(Saved) << Questions;
  EXPECT_EQ(WalletPayments(), 1);
  Editor.reset();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

// A hotel order marked "Отправлено" in the edit is saved by a plain save of its book: the mark
// reaches the server and the book reads it back.
TEST(OrderBookInvoicesEndToEnd, AHotelOrderNewlyMarkedSentIsSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Asked;
  SetModalFormTestHook([&](TpulForm& F) { AgreeAndNote(F, Asked); });
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  auto Sent = [&] {
    return Db.Query("SELECT COALESCE(SentToSupplier, 0) FROM vko_abodeorder WHERE OrderBookId = 1 ORDER BY Id").Rows.at(0).at(0).AsInt64();
  };
  ASSERT_EQ(Sent(), 0);
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  TpulCustomDataFrame* Orders = Editor->Book().Frame(dfnAbodeOrder);
  ASSERT_TRUE(Orders && Orders->GetActive() && !Orders->GetDataSet()->IsEmpty());
  Orders->GetDataSet()->First();
  ASSERT_TRUE(Orders->Edit());
  Orders->GetDataSet()->FieldByName("SentToSupplier")->SetValue(Variant(true));
  ASSERT_TRUE(Orders->Apply());
  std::string Questions;
  const bool Saved = Editor->Apply();
  for (const std::string& Q : Asked) Questions += "\n  " + Q;
  EXPECT_TRUE(Saved) << Questions;
  EXPECT_EQ(Sent(), 1) << Questions;
  Orders = Editor->Book().Frame(dfnAbodeOrder);
  ASSERT_TRUE(Orders && Orders->GetActive());
  Orders->GetDataSet()->First();
  EXPECT_TRUE(VarToBoolOrFalse(Orders->GetDataSet()->FieldByName("SentToSupplier")->Value()));
  Editor.reset();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

// Book 1602's invoice holds a payment moved in from book 1605's invoice: in the invoice box its row
// shows the linked payment's picture alone, hinted "Связанный платёж"; the invoice's own payments
// show no mark.
TEST(OrderBookInvoicesEndToEnd, APaymentMovedInFromAnotherInvoiceShowsTheLinkedPaymentsPicture) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Asked;
  SetModalFormTestHook([&](TpulForm& F) { AgreeAndNote(F, Asked); });
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1400, 760);
  ASSERT_TRUE(Editor->Edit(Variant(3002), false));
  Editor->show();
  QApplication::processEvents();
  ASSERT_TRUE(Editor->OpenInvoice(Variant(3002)));
  auto* Box = dynamic_cast<TvkoBaseDocumentEditBox*>(Editor->GetCustomerInvoiceBox());
  ASSERT_TRUE(Box);
  Box->pcServices->setCurrentWidget(Box->tsPayments);
  QApplication::processEvents();
  TgarGridDBDataController* Payments = Box->gvVkc_payment->DataController();
  const int Mark = Payments->IndexOfColumn(Payments->ColumnByFieldName("IsTransferred"));
  const TgarGridColumn* Document = Payments->ColumnByFieldName("PayDocument");
  ASSERT_GE(Mark, 0);
  const QImage Linked = VkcCommonImages().ilImages16x16->GetPixmap(67).toImage();
  std::vector<std::string> Marked, Unmarked;
  for (int R = 0; R < Payments->RecordCount(); ++R) {
    const QModelIndex Cell = Payments->index(R, Mark);
    const std::string Name = Payments->GetDisplayText(R, Document);
    EXPECT_EQ(Payments->data(Cell, Qt::DisplayRole).toString().toStdString(), "") << Name;
    EXPECT_FALSE(Payments->data(Cell, Qt::CheckStateRole).isValid()) << Name;
    const QImage Shown = Payments->data(Cell, Qt::DecorationRole).value<QPixmap>().toImage();
    const std::string Hint = Payments->data(Cell, Qt::ToolTipRole).toString().toStdString();
    if (Shown.isNull() && Hint.empty()) Unmarked.push_back(Name);
    else if (Shown == Linked && Hint == "Связанный платёж") Marked.push_back(Name);
    else ADD_FAILURE() << Name << ": hint '" << Hint << "'";
  }
  EXPECT_EQ(Marked, std::vector<std::string>{"Перенос из счета 1605"});
  std::sort(Unmarked.begin(), Unmarked.end());
  EXPECT_EQ(Unmarked, (std::vector<std::string>{"п/п 199", "п/п 201"}));
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "InvoicePaymentsLinkedPayment").empty());
  EXPECT_TRUE(Asked.empty()) << Asked.front();
  Editor.reset();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
