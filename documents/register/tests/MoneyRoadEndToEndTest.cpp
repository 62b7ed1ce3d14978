// The money's main road through the real client against the real stand-in on loopback: demo book
// 1520 is opened from "Заказы", its invoice made with "Сформировать счет", the invoice found in
// "Реестр документов" and a payment registered on it; the stand-in keeps the paid invoice, and the
// agency's report of invoices shows the book's debt fall by the payment.
#include <QApplication>

#include <string>

#include "appserver/AppServerDatabase.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/vkoIndebtednessView.h"
#include "documents/vkoOrderBookView.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/verify/ui/vkcLogDlg.h"

using namespace money_test;

namespace {

// The agency's report of invoices for «Солнечный берег»: the book's debt on the invoice (what the
// agency still owes on it) and the balance of the row; not found when the report has no such row.
struct TDebt {
  Currency Owed, Balance;
  bool Found = false;
  bool WalletLast = false;
};
TDebt ReportedDebt(TbifDesktopForm* D, int32_t InvoiceNumber) {
  auto* View = OpenNavView<TvkoBaseDocumentIndebtednessListViewFrame>(D, "Отчет по счетам турагентства");
  if (!View) return {};
  if (View->ViewPageActive()) View->SetActivePage(View->tsParams);
  SetParam(View, "TouragencyId", Variant(3));
  if (!View->SetActivePage(View->tsView) || !WaitUntil([&] { return View->DataSet()->Active(); })) return {};
  TDataSet* Rows = View->DataSet();
  if (!Rows->Locate("DocNumber", Variant(InvoiceNumber), 0)) return {};
  TDebt Debt{VarToCurrOrZero(Rows->FieldByName("IndebtednessTA")->Value()), VarToCurrOrZero(Rows->FieldByName("Balance")->Value()), true};
  // The grid's last row is the wallet's, after every invoice.
  TgarGridDBDataController* C = View->GridView->DataController();
  const int Last = C->rowCount() - 1;
  if (Last >= 0) {
    const int Record = C->data(C->index(Last, 0), TgarGridDBDataController::RecordIndexRole).toInt();
    Debt.WalletLast = Record >= 0 && VarToBoolOrFalse(C->GetValue(Record, C->ColumnByFieldName("IsDummy")));
  }
  return Debt;
}

}  // namespace

TEST(MoneyRoadEndToEnd, AnInvoiceMadeInTheBookIsPaidInTheRegisterAndTheBooksDebtFalls) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  // The hotel has confirmed the stay and the excursion of book 1520: both may be invoiced.
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    for (const char* Sql : {"UPDATE vko_abodeorderroom SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderId = 1",
                            "UPDATE vko_abodeorderpacket SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderPlaceId IN (1, 2)",
                            "UPDATE vko_serviceorderservice SET IsConfirmed = 1 WHERE ServiceOrderId = 2",
                            "UPDATE vko_serviceordertourist SET IsConfirmed = 1 WHERE ServiceOrderId = 2"})
      Db.Execute(Sql);
  }
  TAnswers Answers;
  // The book's check protocol is passed over as a user ignores its warnings.
  Answers.Other = [](TpulForm& F) {
    auto* Protocol = dynamic_cast<TvkcLogDialog*>(&F);
    if (!Protocol) return false;
    if (Protocol->bIgnore->isVisible() && Protocol->bIgnore->isEnabled()) Protocol->bIgnore->click();
    else Protocol->bCancel->click();
    return true;
  };

  // "Заказы": book 1520 opened from the list.
  auto* List = OpenNavView<TvkoOrderBookView>(D, "Заказы");
  ASSERT_NE(List, nullptr);
  SetParam(List, "DocNumbers", Variant(std::string("1520")));
  ASSERT_TRUE(List->SetActivePage(List->tsView));
  ASSERT_TRUE(WaitUntil([&] { return List->DataSet()->Active(); }));
  ASSERT_TRUE(List->DataSet()->Locate("DocNumber", Variant(1520), 0));
  List->GridLevel->OpenCurrentDocument(true);
  ASSERT_TRUE(WaitUntil([&] { return List->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(List->LastEditor());
  ASSERT_NE(Editor, nullptr);

  // "Сформировать счет" on the totals page: the server issues the customer invoice.
  TDataSet* Invoices = Editor->Book().GetBaseDocumentDataFrame()->GetDataSet();
  const int Before = Invoices->Active() ? Invoices->RecordCount() : 0;
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal));
  Editor->pcTotal->setCurrentWidget(Editor->tsCalcTotal);
  Editor->aGenerateBD->Update();
  ASSERT_TRUE(Editor->aGenerateBD->isEnabled());
  Editor->aGenerateBD->Execute();
  // Nothing changed in the book since it was opened: only the save is asked about.
  EXPECT_TRUE(Answers.Said("После выставления счета  заявка будет сохранена"));
  EXPECT_FALSE(Answers.Said("Сформировать новые счета ?"));
  Invoices = Editor->Book().GetBaseDocumentDataFrame()->GetDataSet();
  ASSERT_TRUE(Invoices->Active());
  ASSERT_EQ(Invoices->RecordCount(), Before + 1);
  int32_t InvoiceId = 0, Number = 0;
  Currency Total;
  for (Invoices->First(); !Invoices->Eof(); Invoices->Next())
    if (Invoices->FieldByName("Id")->AsInteger() > InvoiceId) {
      InvoiceId = Invoices->FieldByName("Id")->AsInteger();
      Number = Invoices->FieldByName("DocNumber")->AsInteger();
      Total = VarToCurrOrZero(Invoices->FieldByName("Total")->Value());
    }
  ASSERT_GT(Number, 0);
  ASSERT_GT(Total, Currency());
  EXPECT_EQ(StoredInvoice(Variant(1), InvoiceId), std::make_pair(int32_t(2), Currency()));
  Editor->window()->close();
  QApplication::processEvents();

  // The agency owes the whole invoice.
  TDebt Debt = ReportedDebt(D, Number);
  ASSERT_TRUE(Debt.Found);
  EXPECT_EQ(Debt.Owed, Total);
  EXPECT_EQ(Debt.Balance, -Total);
  EXPECT_TRUE(Debt.WalletLast);

  // "Реестр документов": the invoice's payments take a manual payment of 1 000, saved with it.
  TvkoBaseDocumentViewFrame* Register = OpenRegister(Client, std::to_string(Number));
  ASSERT_NE(Register, nullptr);
  ASSERT_EQ(Register->DataSet()->RecordCount(), 1);
  // Issued by the book's organisation to its agency, at the server's prices of the orders.
  for (auto [Field, Value] : {std::pair{"OrgId", 1}, {"PartnerId", 3}, {"DocumentStatus", 2}})
    EXPECT_EQ(VarToIntOrZero(Register->DataSet()->FieldByName(Field)->Value()), Value) << Field;
  const int Record = Register->GridView->FocusedRecordIndex();
  ASSERT_GE(Record, 0);
  Register->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* PaymentsView = nullptr;
  for (TgarDataGridLevel* Top : Register->Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == Register->dfVkc_payment) PaymentsView = Register->GridView->DetailViewOfRecord(Record, L);
  ASSERT_NE(PaymentsView, nullptr);
  Register->Grid->SetFocusedView(PaymentsView);
  Register->aAddPayment->Update();
  ASSERT_TRUE(Register->aAddPayment->isEnabled());
  Register->aAddPayment->Execute();
  TDataSet* P = Register->Payments();
  ASSERT_NE(P, nullptr);
  P->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(1000)));
  P->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п 1520")));
  ASSERT_TRUE(Register->dfVkc_payment->Apply());
  EXPECT_EQ(VarToIntOrZero(Register->DataSet()->FieldByName("DocumentStatus")->Value()), 3);
  ASSERT_TRUE(Register->DataFrame->Apply());
  EXPECT_TRUE(Answers.Said("Сохранить изменения в платежах?"));
  D->resize(2200, 640);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "MoneyRoadRegisterPayment").empty());

  // The stand-in: the invoice part paid, the agency's debt on it down by the payment.
  EXPECT_EQ(StoredInvoice(Variant(1), InvoiceId), std::make_pair(int32_t(3), Currency::FromInt(1000)));
  Debt = ReportedDebt(D, Number);
  ASSERT_TRUE(Debt.Found);
  EXPECT_EQ(Debt.Owed, Total - Currency::FromInt(1000));
  EXPECT_EQ(Debt.Balance, Currency::FromInt(1000) - Total);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "MoneyRoadIndebtedness").empty());
}
