// The money road through the real client against the real stand-in on loopback: "Реестр
// документов" on the navigation bar lists the demo agency's invoices; a status change and an
// annulment are saved with their history; an invoice opens in its book, where a payment is added
// through the invoice box and saved with the book; the wallet pays two invoices in one save.
#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLayout>

#include <algorithm>
#include <map>
#include <set>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/pulControls.h"
#include "controls/select/garLookupTree.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "documents/invoices/vkoSupplierInvoiceEditBox.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protDocuments.h"
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/register/vkoIndebtednessView.h"
#include "documents/register/vkoCustomerPaymentView.h"
#include "documents/register/vkoWalletPaymentAddDlg.h"
#include <QLineEdit>
#include <QTabBar>
#include <QRadioButton>
#include <QLabel>
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "controls/pulActions.h"
#include "documents/register/tests/MoneyTestKit.h"

using namespace money_test;

namespace {

// The register shows invoice 1609 again with its payments as saved (every key the server's).
bool PaymentsSaved(TvkoBaseDocumentViewFrame* View) {
  QApplication::processEvents();
  if (View->DataFrame->IsEditing() || !View->DataSet()->Locate("DocNumber", Variant(1609), 0)) return false;
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(View->Payments());
  if (!P || !P->Active() || P->IsEmpty()) return false;
  TvkoClone Walk(*P);
  for (Walk->First(); !Walk->Eof(); Walk->Next()) {
    if (VarToIntOrZero(Walk->FieldByName("Id")->Value()) <= 0) return false;
  }
  return true;
}

}  // namespace

TEST(RegisterEndToEnd, TheRegisterChangesStatusesAndOpensTheInvoiceWhereAPaymentIsSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    // Nothing that bounds the selection: refused with "Выберите даты", the view is not read.
    TbifNavBarItem* Item = NavItem(Client.Desktop(), "Реестр документов");
    ASSERT_NE(Item, nullptr);
    Item->click();
    auto* Empty = dynamic_cast<TvkoBaseDocumentViewFrame*>(Client.Desktop()->GetCurrentFrame());
    ASSERT_NE(Empty, nullptr);
    std::vector<std::string> Warnings;
    SetModalFormTestHook([&](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Warnings.push_back(L->text().toStdString());
      if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
    });
    SetParam(Empty, "Comment", Variant(std::string("Оплата")));
    EXPECT_FALSE(Empty->SetActivePage(Empty->tsView));
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_EQ(Warnings[0], "Выберите даты: «Дата счета», «Дата оплаты» или «Дата начала заявки».");
    EXPECT_FALSE(Empty->DataSet()->Active());
    EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "DocumentsRegisterParams").empty());
  }
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601-1609");
  ASSERT_NE(View, nullptr);
  // The customer invoices of the nine books, the annulled one left out.
  EXPECT_EQ(View->DataSet()->RecordCount(), 8);
  // Wide enough for every column of an invoice.
  Client.Desktop()->resize(2200, 640);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "DocumentsRegister").empty());

  // 1602 is paid in part (8 000 of 20 000, nothing fixed): 3 and 5 are offered; 3 -> 5.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1602), 0));
  EXPECT_EQ(View->OfferedStatuses(), (std::vector<int32_t>{3, 5}));
  EXPECT_DOUBLE_EQ(View->DataSet()->FieldByName("PayRate")->AsFloat(), 40.0);
  ASSERT_TRUE(View->DataFrame->Edit());
  View->DataSet()->FieldByName("DocumentStatus")->SetValue(Variant(5));
  ASSERT_TRUE(View->DataFrame->Apply());
  auto H = History(Variant(3002));
  ASSERT_FALSE(H.empty());
  EXPECT_EQ(H.back().first, 3027);
  EXPECT_EQ(H.back().second, (std::vector<std::string>{"1602", "3", "5"}));

  // 1608 annulled from the register: event 4022 with the number alone.
  std::vector<std::string> Questions;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Questions.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  });
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1608), 0));
  View->AvoidFocusedInvoice();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].rfind("Вы действительно хотите аннулировать счет покупателю №1608?", 0), 0u) << Questions[0];
  H = History(Variant(3008));
  ASSERT_FALSE(H.empty());
  EXPECT_EQ(H.back().first, 4022);
  EXPECT_EQ(H.back().second, std::vector<std::string>{"1608"});
  EXPECT_EQ(StoredInvoice(Variant(3008), 3008).first, 6);

  // 1601 opens in its book on the invoices page; the invoice box adds a payment of 3 600.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1601), 0));
  View->OpenFocusedInvoice();
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Editor->tsTotal->isVisible(); }));
  QWidget* W = CreateRegisteredClass<QWidget>(vkoCustomerInvoiceBoxClass, Editor->tsTotal);
  auto* Box = dynamic_cast<TvkoBaseDocumentEditBox*>(W);
  ASSERT_NE(Box, nullptr);
  Editor->tsTotal->layout()->addWidget(Box);
  Box->Bind(Editor->BookInterface(), Editor->Book().GetBaseDocumentDataFrame());
  ASSERT_TRUE(Box->LocateInvoice(Variant(3001)));
  Box->NewPayment();
  TDataSet* P = Box->Payments();
  if (P->State() == dsBrowse) P->Edit();
  P->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(3600)));
  P->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п 610")));
  ASSERT_TRUE(Editor->Book().GetPaymentDataFrame()->Apply());
  EXPECT_EQ(VarToIntOrZero(Box->InvoiceValue("DocumentStatus")), 3);
  // The editor's window as wide as the header's three columns of labels and values need.
  Editor->window()->resize(std::max(Editor->window()->width(), 1300), Editor->window()->height());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "InvoiceBoxFromRegister").empty());
  SetModalFormTestHook([](TpulForm& F) {
    if (auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F)) {
      Dlg->bIgnore->click();
      return;
    }
    for (const char* B : {"OK", "Yes"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  });
  ASSERT_TRUE(Editor->Apply());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  const auto Stored = StoredInvoice(Variant(3001), 3001);
  EXPECT_EQ(Stored.first, 3);
  EXPECT_EQ(Stored.second, Currency::FromInt(3600));
}

TEST(RegisterEndToEnd, TheWalletPaysTwoInvoicesInOneSave) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1608-1609");
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1608), 0));
  // The wallet of «Солнечный берег» holds 2 000; 1608 (800) and 1609 (700) are unpaid.
  bool Shown = false;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkoBaseDocumentPaymentDialog*>(&F);
    if (!Dlg) {
      for (const char* Name : {"OK", "Yes"})
        if (auto* B = F.findChild<TpulButton*>(Name)) {
          B->click();
          return;
        }
      return;
    }
    Shown = true;
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(2000));
    for (int32_t Id : {3008, 3009}) {
      ASSERT_TRUE(Dlg->LocateInvoice(Variant(Id)));
      EXPECT_EQ(Dlg->InvoicePayState(), 0);
      Dlg->ToggleInvoicePayment();
      EXPECT_EQ(Dlg->InvoicePayState(), 1) << Id;
    }
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(500));
    // Clicking a paid invoice again takes this run's payment back.
    ASSERT_TRUE(Dlg->LocateInvoice(Variant(3009)));
    Dlg->ToggleInvoicePayment();
    EXPECT_EQ(Dlg->InvoicePayState(), 0);
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(1200));
    Dlg->ToggleInvoicePayment();
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(500));
    QApplication::processEvents();
    // The statuses read whole.
    ExpectTextsFitTheirColumns(*Dlg->gvInvoices);
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "WalletInvoicePayment").empty());
    Dlg->bOK->click();
  });
  View->aInvoicePayment->Update();
  ASSERT_TRUE(View->aInvoicePayment->isEnabled());
  View->aInvoicePayment->Execute();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  ASSERT_TRUE(Shown);
  for (auto [Book, Invoice, Amount] : {std::tuple{3008, 3008, 800}, std::tuple{3009, 3009, 700}}) {
    const auto Stored = StoredInvoice(Variant(Book), Invoice);
    EXPECT_EQ(Stored.first, 5) << Invoice;
    EXPECT_EQ(Stored.second, Currency::FromInt(Amount)) << Invoice;
  }
}

// The payments level of the register: a manual payment and a wallet payment saved with the
// invoice (the save asks first), one cancelled, a lock written into the book's history; a locked
// wallet payment is not returned. The stand-in recomputes the invoice and moves the wallet's money.
TEST(RegisterEndToEnd, PaymentsAreAddedCancelledAndLockedInTheRegister) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1609");
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
  const Currency WalletBefore = ReadWalletFigures(Variant(3)).WalletBalance;
  // The invoice's payments level gets the focus.
  const int Record = View->GridView->FocusedRecordIndex();
  ASSERT_GE(Record, 0);
  View->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* PaymentsView = nullptr;
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == View->dfVkc_payment) PaymentsView = View->GridView->DetailViewOfRecord(Record, L);
  ASSERT_NE(PaymentsView, nullptr);
  View->Grid->SetFocusedView(PaymentsView);
  ASSERT_TRUE(View->PaymentLevelFocused());
  for (TpulAction* A : {View->aAddPayment, View->aAddWalletPayment}) {
    A->Update();
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  }

  // A manual payment of 300: its amount, date and document may be edited until it is saved.
  std::vector<std::string> Messages;
  auto Answer = [&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"OK", "Yes"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  };
  SetModalFormTestHook(Answer);
  View->NewPayment();
  TDataSet* P = View->Payments();
  ASSERT_NE(P, nullptr);
  P->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(300)));
  P->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п 77")));
  for (const char* F : {"PayAmount", "PayDate", "PayDocument", "CommissionSum"}) EXPECT_TRUE(View->PaymentCellEditable(F)) << F;
  ASSERT_TRUE(View->dfVkc_payment->Apply());
  EXPECT_EQ(VarToIntOrZero(View->DataSet()->FieldByName("DocumentStatus")->Value()), 3);
  EXPECT_TRUE(View->NewPaymentApplied());
  ASSERT_TRUE(View->DataFrame->Apply());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Сохранить изменения в платежах?");
  EXPECT_FALSE(View->NewPaymentApplied());
  // The saved payment takes the server's key once the register reads the invoice again.
  ASSERT_TRUE(WaitUntil([&] { return PaymentsSaved(View); }));
  auto Stored = StoredInvoice(Variant(3009), 3009);
  EXPECT_EQ(Stored.first, 3);
  EXPECT_EQ(Stored.second, Currency::FromInt(300));

  // From the wallet: the dialog proposes what is still due (400) and the wallet pays it.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
  bool Shown = false;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkoWalletPaymentAddDialog*>(&F);
    if (!Dlg) return Answer(F);
    Shown = true;
    EXPECT_EQ(Dlg->eAbsoluteValue->text().toStdString(), CurrToStr(Currency::FromInt(400)));
    EXPECT_FALSE(Dlg->cbLocked->isVisibleTo(Dlg));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "WalletPaymentAddDialog").empty());
    Dlg->bOK->click();
  });
  View->AddWalletPayment();
  ASSERT_TRUE(Shown);
  ASSERT_TRUE(View->DataFrame->Apply());
  Stored = StoredInvoice(Variant(3009), 3009);
  EXPECT_EQ(Stored.first, 5);
  EXPECT_EQ(Stored.second, Currency::FromInt(700));
  EXPECT_EQ(ReadWalletFigures(Variant(3)).WalletBalance, WalletBefore - Currency::FromInt(400));
  ASSERT_TRUE(WaitUntil([&] { return PaymentsSaved(View); }));

  // The wallet's payment followed to the wallet: "Платежи клиентов" opens in a new window in wallet
  // mode around the payment's day, on the wallet's own movement of -400.
  {
    ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
    TDataSet* Paid = View->Payments();
    ASSERT_TRUE(Paid && Paid->Locate("PaymentSystemGuid", Variant(std::string(protDocuments::WalletPaymentSystemGuid)), 0));
    const Variant Movement = Paid->FieldByName("TransferPaymentId")->Value();
    ASSERT_FALSE(Movement.IsNull());
    const size_t Before = GetDesktopForms().size();
    ASSERT_TRUE(View->OpenTransferredPayment());
    ASSERT_EQ(GetDesktopForms().size(), Before + 1);
    TbifDesktopForm* Window = nullptr;
    TvkoCustomerPaymentViewFrame* Wallet = nullptr;
    for (TbifDesktopForm* F : GetDesktopForms())
      if (IbifExecutiveFrame* Shown = F->GetCurrentFrame())
        if (auto* V = dynamic_cast<TvkoCustomerPaymentViewFrame*>(Shown->GetFrame())) {
          Window = F;
          Wallet = V;
        }
    ASSERT_NE(Wallet, nullptr);
    EXPECT_TRUE(Wallet->WalletMode());
    EXPECT_EQ(VarToIntOrZero(Wallet->DataFrameParams()->FieldByName("WalletId")->Value()), 3);
    ASSERT_TRUE(Wallet->DataSet()->Active());
    EXPECT_EQ(VarToStr(Wallet->DataSet()->FieldByName("Id")->Value()), VarToStr(Movement));
    EXPECT_EQ(VarToCurrOrZero(Wallet->DataSet()->FieldByName("PayAmount")->Value()), Currency::FromInt(-400));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Window, "RegisterWalletPaymentInCustomerPayments").empty());
    Window->close();
    QApplication::processEvents();
  }

  // The manual payment cancelled: only the wallet's 400 counts.
  SetModalFormTestHook(Answer);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
  P = View->Payments();
  ASSERT_TRUE(P->Locate("PayDocument", Variant(std::string("п/п 77")), 0));
  View->aAvoidPayment->Update();
  EXPECT_TRUE(View->aAvoidPayment->isEnabled());
  // A saved payment's amount is not edited any more.
  EXPECT_FALSE(View->PaymentCellEditable("PayAmount"));
  Messages.clear();
  View->AvoidPayment();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.front(), "Вы действительно хотите отменить платеж?");
  ASSERT_TRUE(View->DataFrame->Apply());
  Stored = StoredInvoice(Variant(3009), 3009);
  EXPECT_EQ(Stored.first, 3);
  EXPECT_EQ(Stored.second, Currency::FromInt(400));
  ASSERT_TRUE(WaitUntil([&] { return PaymentsSaved(View); }));

  // The wallet payment locked: event 3350 with the mark, the invoice, the document, date, amount.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
  P = View->Payments();
  ASSERT_TRUE(P->Locate("PaymentSystemGuid", Variant(std::string(protDocuments::WalletPaymentSystemGuid)), 0));
  EXPECT_TRUE(View->PaymentCellEditable("Locked"));
  ASSERT_TRUE(View->DataFrame->Edit());
  ASSERT_TRUE(View->dfVkc_payment->Edit());
  P->FieldByName("Locked")->SetValue(Variant(true));
  ASSERT_TRUE(View->dfVkc_payment->Apply());
  ASSERT_TRUE(View->DataFrame->Apply());
  const auto H = History(Variant(3009));
  ASSERT_FALSE(H.empty());
  EXPECT_EQ(H.back().first, 3350);
  ASSERT_EQ(H.back().second.size(), 5u);
  EXPECT_EQ(H.back().second[0], "True");
  EXPECT_EQ(H.back().second[1], "1609");

  // A locked wallet payment goes back to no wallet.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1609), 0));
  P = View->Payments();
  ASSERT_TRUE(P->Locate("PaymentSystemGuid", Variant(std::string(protDocuments::WalletPaymentSystemGuid)), 0));
  Messages.clear();
  View->ReturnWalletPayment();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().rfind("Нельзя вернуть заблокированный платеж", 0), 0u) << Messages.back();
  View->DataFrame->Cancel();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  Client.Desktop()->resize(2200, 640);
  View->GridView->ExpandMasterRecord(View->GridView->FocusedRecordIndex(), true);
  QApplication::processEvents();
  // Every level under an invoice names its columns, whatever its dataset held when it was made.
  const std::vector<std::string> Raw = {"Id", "BaseDocumentId", "BaseDocumentItemId", "OrderType", "ExtType", "PayAmount"};
  auto CaptionsOf = [](TgarGridDBTableView* V) {
    std::vector<std::string> Out;
    for (int I = 0; TgarGridColumn* C = V->ColumnAtVisibleIndex(I); ++I) Out.push_back(C->EffectiveCaption());
    return Out;
  };
  TgarGridDBTableView *LinesView = nullptr, *PaymentsCopy = nullptr;
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels()) {
      TgarGridDBTableView* Copy = View->GridView->DetailViewOfRecord(View->GridView->FocusedRecordIndex(), L);
      ASSERT_NE(Copy, nullptr) << L->Caption();
      if (L->DataFrame() == View->dfVko_basedocumentitem) LinesView = Copy;
      if (L->DataFrame() == View->dfVkc_payment) PaymentsCopy = Copy;
      const std::vector<std::string> Captions = CaptionsOf(Copy);
      ASSERT_FALSE(Captions.empty()) << L->Caption();
      for (const std::string& C : Captions)
        EXPECT_EQ(std::find(Raw.begin(), Raw.end(), C), Raw.end()) << L->Caption() << ": " << C;
    }
  ASSERT_NE(LinesView, nullptr);
  EXPECT_EQ(CaptionsOf(LinesView).front(), "Номер заказа");
  ASSERT_NE(PaymentsCopy, nullptr);
  EXPECT_EQ(CaptionsOf(PaymentsCopy)[1], "Платежная система");
  // A line's parts ("В том числе") under it, named too.
  ASSERT_GT(LinesView->DataController()->RecordCount(), 0);
  LinesView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      for (TgarDataGridLevel* Parts : L->ChildLevels())
        if (TgarGridDBTableView* Copy = LinesView->DetailViewOfRecord(0, Parts)) {
          const std::vector<std::string> Captions = CaptionsOf(Copy);
          ASSERT_FALSE(Captions.empty());
          EXPECT_EQ(Captions.front(), "Тип");
        }
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "DocumentsRegisterLines").empty());
  for (QTabBar* Tabs : View->Grid->findChildren<QTabBar*>())
    for (int I = 0; I < Tabs->count(); ++I)
      if (Tabs->tabText(I) == "Платежи") Tabs->setCurrentIndex(I);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "DocumentsRegisterPayments").empty());
}

TEST(RegisterEndToEnd, TheIndebtednessReportEndsWithTheWallet) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = NavItem(D, "Отчет по счетам турагентства");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoBaseDocumentIndebtednessListViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  TDataSet* P = View->DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName("TouragencyId")->SetValue(Variant(3));
  // The agency's first invoice day moves the "from" date up.
  EXPECT_FALSE(VarIsEmptyValue(View->ActualPaymentDate()));
  EXPECT_FALSE(P->FieldByName("BeginDate")->IsNull());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  TDataSet* Rows = View->DataSet();
  ASSERT_GT(Rows->RecordCount(), 1);
  // 1602: 20 000 due, 8 000 paid: the agency owes 12 000.
  ASSERT_TRUE(Rows->Locate("DocNumber", Variant(1602), 0));
  EXPECT_EQ(VarToCurrOrZero(Rows->FieldByName("IndebtednessTA")->Value()), Currency::FromInt(12000));
  EXPECT_EQ(VarToCurrOrZero(Rows->FieldByName("Balance")->Value()), Currency::FromInt(-12000));
  // The wallet row: 2 000 left in it, the operator's to give.
  ASSERT_TRUE(Rows->Locate("ID", Variant(-1), 0));
  EXPECT_TRUE(VarToBoolOrFalse(Rows->FieldByName("IsDummy")->Value()));
  EXPECT_EQ(VarToCurrOrZero(Rows->FieldByName("IndebtednessTO")->Value()), Currency::FromInt(2000));
  EXPECT_EQ(VarToCurrOrZero(Rows->FieldByName("Total")->Value()), Currency::FromInt(100000));
  QApplication::processEvents();
  // Every status, sum and date reads whole (the remarks may be capped).
  ExpectTextsFitTheirColumns(*View->GridView, {"Comment_multilanguage", "PayDocument"});
  EXPECT_FALSE(RenderWidgetToPng(D, "IndebtednessReport").empty());
}

TEST(RegisterEndToEnd, TheCustomerPaymentsViewShowsAWalletWithItsBalance) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = NavItem(D, "Платежи клиентов");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoCustomerPaymentViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  View->rbWallet->setChecked(true);
  TDataSet* P = View->DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName("WalletId")->SetValue(Variant(3));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  // The hand-made top-up and the two invoice payments; the cancelled top-up is left out.
  EXPECT_EQ(View->DataSet()->RecordCount(), 3);
  EXPECT_TRUE(View->lWalletHeader->isVisible());
  EXPECT_NE(View->lWalletHeader->text().toStdString().find("Остаток средств в кошельке: 2"), std::string::npos)
      << View->lWalletHeader->text().toStdString();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "CustomerPaymentsWallet").empty());
}

TEST(RegisterEndToEnd, AnInvoiceOpenedFromTheRegisterShowsHowItsMoneyWasCalculated) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601");
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1601), 0));
  View->OpenFocusedInvoice();
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Editor->tsTotal->isVisible(); }));
  QWidget* W = CreateRegisteredClass<QWidget>(vkoCustomerInvoiceBoxClass, Editor->tsTotal);
  auto* Box = dynamic_cast<TvkoBaseDocumentEditBox*>(W);
  ASSERT_NE(Box, nullptr);
  Editor->tsTotal->layout()->addWidget(Box);
  Box->Bind(Editor->BookInterface(), Editor->Book().GetBaseDocumentDataFrame());
  ASSERT_TRUE(Box->LocateInvoice(Variant(3001)));
  // Call 324 over loopback: the adult's and the child's excursion, each with its commission.
  Box->ShowCalcDetail();
  TvkoOrderCalcPriceDialog* Dialog = Box->CalcDetailLinkBox()->Dialog();
  ASSERT_NE(Dialog, nullptr);
  EXPECT_EQ(Dialog->windowTitle().toStdString(), "Детали расчета стоимости счета покупателю № 1601");
  EXPECT_EQ(Dialog->gvCost->DataController()->RecordCount(), 4);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "InvoiceCalcDetailFromServer").empty());
  // The penalty calculation of the conditions of 7 days before the excursion.
  TvkoPenaltyConditionCalcDetailDialog Penalty;
  Penalty.Setup(Box->BookConnection(), Variant(3001), Variant::Null(), Variant(46594.0), Variant(1601), "1601", nullptr);
  EXPECT_EQ(Penalty.gvPenaltyConditionCalcDetail->DataController()->RecordCount(), 2);
  // A supplier invoice's conditions over the same connection: two with a penalty.
  TvkoPenaltyConditionDialog Supplier;
  Supplier.Setup(Box->BookConnection(), Variant(3001), Variant(1601), "9601", nullptr);
  EXPECT_EQ(Supplier.lImportantNote->text().toStdString(), SupplierPenaltyNote(true));

  // The supplier page of the same book: 9601 and 9603 bill the excursion (9604 is annulled).
  QWidget* SW = CreateRegisteredClass<QWidget>(vkoSupplierInvoiceBoxClass, Editor->tsTotal);
  auto* Suppliers = dynamic_cast<TvkoSupplierInvoiceEditBox*>(SW);
  ASSERT_NE(Suppliers, nullptr);
  Editor->tsTotal->layout()->addWidget(Suppliers);
  Suppliers->Bind(Editor->BookInterface(), Editor->Book().GetSupplierInvoiceDataFrame());
  Suppliers->UpdateWarningOrders();
  ASSERT_TRUE(Suppliers->LocateInvoice(Variant(3001)));
  EXPECT_TRUE(Suppliers->IsEditableInvoice());
  // Declined: no invoice changes.
  std::vector<std::string> Questions;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Questions.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("Cancel")) B->click();
  });
  EXPECT_FALSE(Suppliers->SetVerifiedWithSupplier(true));
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Признак будет установлен у всех счетов заказа № 1601/1. Продолжить ?");
  // Accepted: both invoices of the order carry the mark, saved with the book.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F)) {
      Dlg->bIgnore->click();
      return;
    }
    for (const char* B : {"OK", "Yes"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  });
  ASSERT_TRUE(Suppliers->SetVerifiedWithSupplier(true));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "SupplierInvoicesFromRegister").empty());
  ASSERT_TRUE(Editor->Apply());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  TvkoOrderBookFrameTree Tree;
  Tree.SetConnectionBroker(DesktopConnectionBrokerHook()());
  ASSERT_TRUE(Tree.Open(Variant(3001)));
  TpulCustomClientDataSet* Stored = FrameClientDataSet(Tree.GetSupplierInvoiceDataFrame());
  for (auto [Id, Verified] : {std::pair{3001, true}, {3003, true}, {3004, false}}) {
    ASSERT_TRUE(Stored->Locate("Id", Variant(Id), 0)) << Id;
    EXPECT_EQ(VarToBoolOrFalse(Stored->FieldByName("VerifiedWithSupplier")->Value()), Verified) << Id;
  }
  Tree.Close();
}

TEST(RegisterEndToEnd, AUserWithoutDocumentsReadsNoInvoiceDetails) {
  TClientOnStandIn Client(u"noemployee");
  ASSERT_TRUE(Client.Started());
  std::vector<Variant> Args = {Variant(), Variant(std::string("@InvoiceId;@OrderId;@OrderType")),
                               VarArrayOf({Variant(3001), Variant(3001), Variant(105)}), Variant()};
  EXPECT_ANY_THROW(CallOrderBookModule(protDocuments::SupplierInvoiceCalcDetail, Args));
  Args = {Variant(), Variant(std::string("@InvoiceId")), Variant(3001), Variant()};
  EXPECT_ANY_THROW(CallOrderBookModule(protDocuments::InvoiceCalcDetail, Args));
}

// The buyer on the parameters page: agencies and corporate clients with a contract are listed,
// sub-agencies are not; the buyer's juridical persons follow the buyer; the register reads the
// chosen buyer's invoices only.
TEST(RegisterEndToEnd, TheRegisterIsReadForTheChosenBuyer) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601-1609, 2005");
  ASSERT_NE(View, nullptr);
  auto Ids = [](TDataSet& D) {
    std::vector<int32_t> Out;
    for (D.First(); !D.Eof(); D.Next()) Out.push_back(D.FieldByName("Id")->AsInteger());
    return Out;
  };
  const std::vector<int32_t> Buyers = Ids(View->vkcPartnerContractBox->dsPartner());
  for (int32_t Listed : {3, 4, 9}) EXPECT_NE(std::find(Buyers.begin(), Buyers.end(), Listed), Buyers.end()) << Listed;
  // The sub-agencies «Морозова» (7) and «Гранд Тревел» (8) hold sub-agency cards only.
  for (int32_t Unlisted : {7, 8}) EXPECT_EQ(std::find(Buyers.begin(), Buyers.end(), Unlisted), Buyers.end()) << Unlisted;
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "PartnerJuridicalPersonId", Variant(11));
  View->DataFrameParams()->FieldByName("PartnerId")->SetValue(Variant(3));
  // The buyer typed in its box forgets the juridical person of another.
  View->vkcPartnerContractBox->ePartnerId->OnEditValueChanged(View->vkcPartnerContractBox->ePartnerId);
  EXPECT_TRUE(View->DataFrameParams()->FieldByName("PartnerJuridicalPersonId")->IsNull());
  const std::vector<int32_t> Persons = Ids(View->cdsPartnerJuridicalPersonClone());
  EXPECT_NE(std::find(Persons.begin(), Persons.end(), 10), Persons.end());
  EXPECT_EQ(std::find(Persons.begin(), Persons.end(), 11), Persons.end());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "RegisterBuyerParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  std::vector<int32_t> Partners;
  TDataSet* Read = View->DataSet();
  for (Read->First(); !Read->Eof(); Read->Next()) Partners.push_back(Read->FieldByName("PartnerId")->AsInteger());
  ASSERT_FALSE(Partners.empty());
  EXPECT_EQ(Partners, std::vector<int32_t>(Partners.size(), 3));
}

// The register describes an invoice's lines: the order line by its order's kind and number, each
// service line by what it sold, a service of the book's own by the book's list of such services.
TEST(RegisterEndToEnd, TheLinesSayWhatTheyBill) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "2005");
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(2005), 0));
  const int Record = View->GridView->DataController()->CurrentRecordIndex();
  View->GridView->FocusRecord(Record);
  View->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* Lines = nullptr;
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == View->dfVko_basedocumentitem) Lines = View->GridView->DetailViewOfRecord(Record, L);
  ASSERT_NE(Lines, nullptr);
  TgarGridDBDataController* C = Lines->DataController();
  std::vector<std::string> Texts;
  for (int R = 0; R < C->RecordCount(); ++R) Texts.push_back(C->ColumnByFieldName("OrderData")->OnGetDisplayText(C, R));
  EXPECT_EQ(Texts, (std::vector<std::string>{
                       "Дополнительная услуга №2005/4",
                       "Дополнительная услуга: Экскурсии: Дендрарий (по сеансам), с 01.11.2026 по 02.11.2026 на 1 сеанс, Экск.Сочи, ADL",
                       "Дополнительная услуга: Услуги: Прогулка на яхте (ежедневно), с 03.11.2026 по 03.11.2026, Экск.Сочи, ADL"}));
  // "Описание" shows the longest of them whole.
  const int Longest = QFontMetrics(Lines->font()).horizontalAdvance(QString::fromStdString(Texts[1]));
  EXPECT_GT(C->ColumnByFieldName("OrderData")->Width, Longest);
  // The book's own services are no level of the grid.
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels()) EXPECT_NE(L->DataFrame(), View->dfVko_nonstandardservice);
  Client.Desktop()->resize(1600, 640);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "RegisterLineDescriptions").empty());
}

// The seller's juridical person is picked in the juridical person dialog of "Юр. лицо продавца:":
// the dialog offers only the operator's own juridical persons, and the register then lists the
// invoices that person issued.
TEST(RegisterEndToEnd, TheSellersJuridicalPersonIsPickedInItsDialogAndNarrowsTheRegister) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601,1602");
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->DataSet()->RecordCount(), 2);
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  const auto& Buttons = View->eJuridicalpersonid->Properties()->Buttons();
  ASSERT_GE(Buttons.size(), 2u);
  EXPECT_TRUE(Buttons[1].Visible) << "the dialog's button";
  // The user narrows the dialog by a TIN (or by Sochi) and picks a row.
  struct TPick {
    const char* Tin;  // empty: the geography of Sochi
    int Pick;
  };
  std::set<int> Listed;
  std::string Title;
  auto Pick = [&](const TPick& P) {
    Listed.clear();
    SetModalFormTestHook([&](TpulForm& F) {
      auto* D = dynamic_cast<TvkcJuridicalPersonSelectDialog*>(&F);
      ASSERT_NE(D, nullptr) << F.objectName().toStdString();
      Title = D->windowTitle().toStdString();
      if (*P.Tin)
        D->eTIN->setText(QString::fromUtf8(P.Tin));
      else
        D->eGeo->SetEditValueAsTyped(Variant(int64_t(8) + 4 * 10000000000LL), true);
      D->bRefresh->click();
      QApplication::processEvents();
      TgarGridDBDataController* C = D->Grid->Levels()[0]->View()->DataController();
      for (int R = 0; R < C->RecordCount(); ++R)
        if (D->IsRecordVisible(C, R)) Listed.insert(VarToIntOrZero(C->GetFieldValue(R, C->DataSet()->FieldByName("Id"))));
      if (P.Pick > 0) {
        ASSERT_TRUE(D->FocusRecordOf(C, C->FindRecordIndexByKey(Variant(P.Pick))));
        D->resize(800, 460);
        D->show();
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(D, "RegisterSellerJuridicalPersonDialog").empty());
        D->hide();
        D->aOK->Update();
        D->bOK->click();

      } else {
        D->bCancel->click();
      }
    });
    View->eJuridicalpersonid->ClickButton(1);
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  };
  // Sochi's juridical persons are mostly hotels'; only the operator's own one is offered.
  Pick({"", 0});
  EXPECT_EQ(Title, "Выбор юридического лица");
  EXPECT_EQ(Listed, (std::set<int>{2}));
  Pick({"7701234567", 1});
  EXPECT_EQ(Listed, (std::set<int>{1}));
  EXPECT_EQ(VarToIntOrZero(View->eJuridicalpersonid->EditValue()), 1);
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "RegisterBySellerJuridicalPerson").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_EQ(View->DataSet()->RecordCount(), 2);
  // Another of the operator's juridical persons issued none of them.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  Pick({"2320123456", 2});
  EXPECT_EQ(VarToIntOrZero(View->eJuridicalpersonid->EditValue()), 2);
  EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("JuridicalPersonId")->Value()), 2);
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_EQ(View->DataSet()->RecordCount(), 0);
  // The seller ("Продавец:"): the user's own main organisation is taken at once and clears the
  // seller's juridical person; another main organisation («Балтика») only when the user confirms.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  std::vector<std::string> Asked;
  auto Answer = [&](const char* Button) {
    SetModalFormTestHook([&Asked, Button](TpulForm& F) {
      auto* Text = F.findChild<QLabel*>("Message");
      Asked.push_back(Text ? Text->text().toStdString() : std::string());
      F.findChild<TpulButton*>(Button)->click();
    });
  };
  TDataSet* Params = View->DataFrameParams();
  if (Params->State() != dsEdit && Params->State() != dsInsert) Params->Edit();
  Answer("Cancel");
  View->eOrgid->SetEditValueAsTyped(Variant(1), true);
  EXPECT_TRUE(Asked.empty());
  EXPECT_TRUE(Params->FieldByName("JuridicalPersonId")->IsNull());
  View->eOrgid->SetEditValueAsTyped(Variant(5), true);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "Вы не являйтесь сотрудником выбранной организации. Хотите продолжить работу с документами другой главной организации?");
  EXPECT_EQ(VarToIntOrZero(View->eOrgid->EditValue()), 1);
  Answer("OK");
  View->eOrgid->SetEditValueAsTyped(Variant(5), true);
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_EQ(VarToIntOrZero(View->eOrgid->EditValue()), 5);
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  // The seller's juridical persons are now «Балтика»'s.
  EXPECT_TRUE(View->SellerJuridicalPersonListed(Variant(3), true));
  EXPECT_FALSE(View->SellerJuridicalPersonListed(Variant(1), true));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "RegisterSellerOrganisation").empty());
}

// The payments' "Создатель" and "Отменил сотрудник" name who made and who cancelled a payment: an
// employee by his name, a user without one (an agency's account) by the user's name.
TEST(RegisterEndToEnd, APaymentsMakerAndCancellerAreNamedAsEmployeesOrUsers) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    // The first payment of 1602 was made by the employee Волкова; the wrong one through the
    // agency's account and cancelled by the administrator's account, neither as an employee.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    Db.Execute("UPDATE vkc_payment SET CreatorEmployeeId = 5 WHERE Id = 3021");
    Db.Execute("UPDATE vkc_payment SET CreatorEmployeeId = NULL, CreatorGuid = :agency, AvoiderEmployeeId = NULL, "
               "AvoiderGuid = :admin WHERE Id = 3022",
               {{"agency", Variant("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}")}, {"admin", Variant("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}")}});
  }
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1602");
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1602), 0));
  const int Record = View->GridView->FocusedRecordIndex();
  ASSERT_GE(Record, 0);
  View->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* Payments = nullptr;
  for (TgarDataGridLevel* Top : View->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == View->dfVkc_payment) Payments = View->GridView->DetailViewOfRecord(Record, L);
  ASSERT_NE(Payments, nullptr);
  TgarGridDBDataController* C = Payments->DataController();
  TgarGridColumn* Maker = C->ColumnByFieldName("CreatorGuid");
  TgarGridColumn* Canceller = C->ColumnByFieldName("AvoiderGuid");
  ASSERT_NE(Maker, nullptr);
  ASSERT_NE(Canceller, nullptr);
  EXPECT_EQ(Maker->EffectiveCaption(), "Создатель");
  EXPECT_EQ(Canceller->EffectiveCaption(), "Отменил сотрудник");
  std::map<std::string, std::pair<std::string, std::string>> ByDocument;
  for (int R = 0; R < C->RecordCount(); ++R)
    ByDocument[VarToStr(C->GetFieldValue(R, C->DataSet()->FieldByName("PayDocument")))] = {C->GetDisplayText(R, Maker),
                                                                                            C->GetDisplayText(R, Canceller)};
  EXPECT_EQ(ByDocument["п/п 201"], (std::pair<std::string, std::string>{"Волкова Анна Сергеевна", ""}));
  EXPECT_EQ(ByDocument["п/п 199"], (std::pair<std::string, std::string>{"Агентство «Солнечный берег»", "Администратор"}));
  Client.Desktop()->resize(1800, 640);
  for (QTabBar* Tabs : View->Grid->findChildren<QTabBar*>())
    for (int I = 0; I < Tabs->count(); ++I)
      if (Tabs->tabText(I) == "Платежи") Tabs->setCurrentIndex(I);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "DocumentsRegisterPaymentAuthors").empty());
}
