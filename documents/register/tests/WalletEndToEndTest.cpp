// The wallet's own money through the real client against the real stand-in on loopback: money
// put into the demo agency's wallet by hand in "Платежи клиентов" and cancelled again (call 302
// follows both), the refusals outside wallet mode, and the wallet payments report.
#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <map>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/register/vkoCustomerPaymentView.h"
#include "documents/register/vkoIndebtednessView.h"
#include "documents/register/vkoWalletPaymentView.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garDBClient.h"
#include "runtime/pulFormat.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/vkcReferenceNames.h"
#include "documents/register/tests/MoneyTestKit.h"

using namespace money_test;

namespace {

// The view shows the payment with that document again, saved (a key of the server's).
bool Saved(TvkoCustomerPaymentViewFrame* View, const char* Document) {
  QApplication::processEvents();
  TDataSet* D = View->DataSet();
  if (View->DataFrame->IsEditing() || !D->Active()) return false;
  return D->Locate("PayDocument", Variant(std::string(Document)), 0) && VarToIntOrZero(D->FieldByName("Id")->Value()) > 0;
}

}  // namespace

TEST(WalletEndToEnd, MoneyPutIntoTheWalletByHandIsCancelledAgain) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = NavItem(D, "Платежи клиентов");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoCustomerPaymentViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  TAnswers Answers;

  // All payments: the wallet's commands say that they need a wallet.
  SetParam(View, "PartnerId", Variant(3));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  View->AddPayment();
  View->CancelPayment();
  EXPECT_TRUE(Answers.Said("Добавление платежей возможно только при выбранном кошельке.")) << Answers.Messages.size();
  EXPECT_TRUE(Answers.Said("Отмена платежей возможна только при выбранном кошельке."));
  EXPECT_FALSE(View->DataFrame->IsEditing());

  // The wallet of «Солнечный берег».
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  View->rbWallet->setChecked(true);
  SetParam(View, "WalletId", Variant(3));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  const Currency Before = ReadWalletFigures(Variant(3)).WalletBalance;
  for (TpulAction* A : {View->aPayAdd, View->aPayAvoided, View->aInvoicePayment}) {
    A->Update();
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  }

  // 5 000 put in by hand: a new payment's amount, date and document are typed.
  View->AddPayment();
  ASSERT_TRUE(View->DataFrame->IsEditing());
  TDataSet* P = View->DataSet();
  EXPECT_EQ(P->FieldByName("PaymentSystemGuid")->AsString(), "{859B5E81-E829-4C41-9E6F-0B7BF631F636}");
  EXPECT_EQ(VarToIntOrZero(P->FieldByName("WalletId")->Value()), 3);
  for (const char* F : {"PayAmount", "PayDate", "PayDocument", "Comment_multilanguage"}) EXPECT_TRUE(View->PaymentCellEditable(F)) << F;
  EXPECT_FALSE(View->PaymentCellEditable("PaymentSystemGuid"));
  // No amount: refused, nothing saved.
  std::string Refusal;
  try {
    View->DataFrame->Apply();
  } catch (const std::exception& E) {
    Refusal = E.what();
  }
  EXPECT_EQ(Refusal, "Поле \"Сумма платежа\" должно быть заполнено");
  ASSERT_TRUE(View->DataFrame->IsEditing());
  P->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(5000)));
  P->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п 91")));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "CustomerPaymentsTopUp").empty());
  ASSERT_TRUE(View->DataFrame->Apply());
  ASSERT_TRUE(WaitUntil([&] { return Saved(View, "п/п 91"); }));
  EXPECT_EQ(ReadWalletFigures(Variant(3)).WalletBalance, Before + Currency::FromInt(5000));
  EXPECT_NE(View->lWalletHeader->text().toStdString().find("Остаток средств в кошельке"), std::string::npos);
  // A saved payment keeps its amount; its remark may change.
  EXPECT_FALSE(View->PaymentCellEditable("PayAmount"));
  EXPECT_TRUE(View->PaymentCellEditable("Comment_multilanguage"));

  // Cancelled after the question: the money leaves the wallet again.
  Answers.Messages.clear();
  View->CancelPayment();
  ASSERT_FALSE(Answers.Messages.empty());
  EXPECT_EQ(Answers.Messages.front(), "Вы действительно хотите отменить платеж?");
  ASSERT_TRUE(WaitUntil([&] {
    QApplication::processEvents();
    return !View->DataFrame->IsEditing() && View->DataSet()->Active() &&
           !View->DataSet()->Locate("PayDocument", Variant(std::string("п/п 91")), 0);
  }));
  EXPECT_EQ(ReadWalletFigures(Variant(3)).WalletBalance, Before);

  // A movement of an invoice is cancelled in its invoice, not here.
  ASSERT_TRUE(View->DataSet()->Locate("PayDocument", Variant(std::string("Счет 1606")), 0));
  Refusal.clear();
  try {
    View->CancelPayment();
  } catch (const std::exception& E) {
    Refusal = E.what();
  }
  EXPECT_NE(Refusal.find("Платеж по счету отменяется в счете"), std::string::npos) << Refusal;
  View->DataFrame->Cancel();
  EXPECT_EQ(ReadWalletFigures(Variant(3)).WalletBalance, Before);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "CustomerPaymentsWalletActions").empty());
}

TEST(WalletEndToEnd, TheReportPeriodIsAtMostAYear) {
  struct Case {
    Variant From, Till;
    const char* Error;
  };
  auto Day = [](int Y, int M, int D) { return Variant(EncodeDate(Y, M, D).Value); };
  const Case Cases[] = {
      {Day(2025, 1, 1), Day(2026, 1, 1), ""},
      {Day(2025, 1, 1), Day(2026, 1, 2), "Период не может превышать один год"},
      {Day(2025, 2, 1), Day(2025, 1, 31), "Начальная дата больше конечной"},
      {Variant::Null(), Day(2025, 1, 31), "Поле \"Дата платежа с\" должно быть заполнено"},
      {Day(2025, 1, 1), Variant::Null(), "Поле \"Дата платежа по\" должно быть заполнено"},
      {Day(2023, 10, 4), Day(2023, 12, 1), "Дата платежа не может быть раньше 05.10.2023"},
      {Day(2023, 10, 5), Day(2023, 12, 1), ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TvkoWalletPaymentViewFrame::PeriodError(C.From, C.Till), C.Error) << VarToStr(C.From) << " " << VarToStr(C.Till);
  const std::pair<Variant, const char*> Kinds[] = {{Variant(0), "Начальный остаток"}, {Variant(1), "Расход"}, {Variant(2), "Приход"},
                                                   {Variant(3), "Текущий остаток"},   {Variant(7), "Не определено"},
                                                   {Variant::Null(), "Не определено"}};
  for (const auto& [Kind, Text] : Kinds) EXPECT_EQ(TvkoWalletPaymentViewFrame::OperationTypeText(Kind), Text);
}

TEST(WalletEndToEnd, TheWalletPaymentsReportRunsFromTheOpeningToTheCurrentBalance) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = NavItem(D, "Движение средств кошельков");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoWalletPaymentViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  TAnswers Answers;
  // More than a year: refused, the report stays closed.
  SetParam(View, "DateFrom", Variant(EncodeDate(2025, 1, 1).Value));
  SetParam(View, "DateTill", Variant(EncodeDate(2026, 6, 1).Value));
  EXPECT_FALSE(View->SetActivePage(View->tsView) && View->DataSet()->Active());
  EXPECT_TRUE(Answers.Said("Период не может превышать один год"));
  View->SetActivePage(View->tsParams);
  // The demo movements of wallet 3 lie in November and December 2026.
  SetParam(View, "DateFrom", Variant(EncodeDate(2026, 9, 1).Value));
  SetParam(View, "DateTill", Variant(EncodeDate(2027, 6, 30).Value));
  SetParam(View, "WalletId", Variant(3));
  {
    // The invoice 1606's movement was made through the agency's own account, by no employee.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    Db.Execute("UPDATE vkc_customerpayment SET CreatorEmployeeId = NULL, CreatorGuid = :agency WHERE Id = 2",
               {{"agency", Variant("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}")}});
  }
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  TDataSet* R = View->DataSet();
  ASSERT_GE(R->RecordCount(), 3);
  // The first row opens, the last closes at the wallet's money left; each movement carries it on.
  R->First();
  EXPECT_EQ(VarToIntOrZero(R->FieldByName("OperationType")->Value()), 0);
  Currency Balance = VarToCurrOrZero(R->FieldByName("Balance")->Value());
  int Movements = 0;
  for (R->Next(); !R->Eof(); R->Next()) {
    const int32_t Kind = VarToIntOrZero(R->FieldByName("OperationType")->Value());
    if (Kind == 3) break;
    ++Movements;
    const Currency Sum = VarToCurrOrZero(R->FieldByName("PaySum")->Value());
    EXPECT_EQ(Kind, Sum < Currency() ? 1 : 2);
    Balance = Balance + Sum;
    EXPECT_EQ(VarToCurrOrZero(R->FieldByName("Balance")->Value()), Balance);
  }
  ASSERT_FALSE(R->Eof());
  EXPECT_EQ(Movements, 3);  // the top-up, the payments of 1606 and 1607 (the cancelled top-up counts nowhere)
  EXPECT_EQ(VarToCurrOrZero(R->FieldByName("Balance")->Value()), ReadWalletFigures(Variant(3)).WalletBalance);
  EXPECT_EQ(VarToCurrOrZero(R->FieldByName("BalanceTotal")->Value()), ReadWalletFigures(Variant(3)).WalletBalance);
  // A movement of an invoice names its book and invoice.
  ASSERT_TRUE(R->Locate("InvoiceNumber", Variant(1606), 0));
  EXPECT_FALSE(R->FieldByName("OrderBookNumber")->IsNull());
  // "Создатель": the employee who moved the money, else the account that did.
  TgarGridDBDataController* Grid = View->GridView->DataController();
  TgarGridColumn* Creator = Grid->ColumnByFieldName("CreatorGuid");
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->EffectiveCaption(), "Создатель");
  std::map<int, std::string> ByPayment;
  for (int Row = 0; Row < Grid->RecordCount(); ++Row)
    ByPayment[VarToIntOrZero(Grid->GetFieldValue(Row, R->FieldByName("PaymentId")))] = Grid->GetDisplayText(Row, Creator);
  EXPECT_EQ(ByPayment[1], "Администратор");
  EXPECT_EQ(ByPayment[2], "Агентство «Солнечный берег»");
  EXPECT_NE(View->lWalletHeader->text().toStdString().find("Клиент:"), std::string::npos);
  ExpectTextsFitTheirColumns(*View->GridView);
  D->resize(1500, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "WalletPaymentsReport").empty());
}

// "Найти..." in wallet mode: the wallets of the chosen payer and customer type; the only one is
// taken at once, several (or none) drop the list down and leave the wallet empty.
TEST(WalletEndToEnd, FindTakesTheOnlyWalletOrDropsTheListDown) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  auto* View = OpenNavView<TvkoCustomerPaymentViewFrame>(D, "Платежи клиентов");
  ASSERT_NE(View, nullptr);
  EXPECT_FALSE(View->bFindWallet->isVisibleTo(View));
  EXPECT_EQ(View->rbPerson->text().toStdString(), "Частные клиенты");
  // The desktop takes input once the log-in's windows are gone.
  ASSERT_TRUE(WaitUntil([&] { return D->isEnabled(); }));
  View->rbWallet->setChecked(true);
  EXPECT_TRUE(View->bFindWallet->isVisibleTo(View));
  EXPECT_EQ(View->rbPerson->text().toStdString(), "Сеть турагентств");
  struct Case {
    const char* Name;
    Variant Payer;
    QRadioButton* Type;
    int Found;
    Variant Wallet;
    bool Dropped;
  };
  const Case Cases[] = {
      {"the agency «Солнечный берег»: its wallet", Variant(3), View->rbTouragency, 1, Variant(3), false},
      {"the agency «ИП Сидоров»: its wallet", Variant(4), View->rbTouragency, 1, Variant(4), false},
      {"every agency: two wallets to choose from", Variant::Null(), View->rbTouragency, 2, Variant::Null(), true},
      {"corporate clients: none has a wallet", Variant::Null(), View->rbCorporative, 0, Variant::Null(), true},
  };
  for (const Case& C : Cases) {
    C.Type->setChecked(true);
    SetParam(View, "PartnerId", C.Payer);
    View->FindWallet();
    EXPECT_EQ(View->cdsWalletLoad->RecordCount(), C.Found) << C.Name;
    EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("WalletId")->Value()), VarToIntOrZero(C.Wallet)) << C.Name;
    EXPECT_EQ(View->eWalletId->DroppedDown(), C.Dropped) << C.Name;
    if (View->eWalletId->DroppedDown()) View->eWalletId->CloseUp(false);
  }
  // A change of payer forgets the wallet found.
  View->rbTouragency->setChecked(true);
  SetParam(View, "PartnerId", Variant(3));
  View->FindWallet();
  ASSERT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("WalletId")->Value()), 3);
  View->rbPerson->setChecked(true);
  EXPECT_TRUE(View->DataFrameParams()->FieldByName("WalletId")->IsNull());
  EXPECT_FALSE(View->cdsWalletLoad->Active());
  View->rbTouragency->setChecked(true);
  View->FindWallet();
  D->resize(1200, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "CustomerPaymentsFindWallet").empty());
  // The wallet found opens with its balance.
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_NE(View->lWalletHeader->text().toStdString().find("Остаток средств в кошельке: 2"), std::string::npos);
}

// "Создатель" names the employee who made a payment; one no employee made names the agency's
// contact person the account stood for, with the position. "Отменил сотрудник" names who cancelled.
TEST(WalletEndToEnd, TheAuthorColumnsNameTheEmployeeOrTheAgencysContactPerson) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  auto* View = OpenNavView<TvkoCustomerPaymentViewFrame>(D, "Платежи клиентов");
  ASSERT_NE(View, nullptr);
  SetParam(View, "PartnerId", Variant(3));
  SetParam(View, "IncludeAvoided", Variant(true));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_TRUE(View->cdsCreator_Load->Active());
  // Only accounts that made payments, by name: the agency's and the administrator's.
  std::vector<std::string> Accounts;
  for (View->cdsCreator_Load->First(); !View->cdsCreator_Load->Eof(); View->cdsCreator_Load->Next())
    Accounts.push_back(View->cdsCreator_Load->FieldByName("Guid")->AsString());
  EXPECT_EQ(Accounts, (std::vector<std::string>{"{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}", "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}"}));
  TgarGridDBDataController* C = View->GridView->DataController();
  TgarGridColumn* Creator = C->ColumnByFieldName("CreatorGuid");
  TgarGridColumn* Canceller = C->ColumnByFieldName("AvoiderGuid");
  ASSERT_TRUE(Creator && Canceller);
  EXPECT_EQ(Creator->EffectiveCaption(), "Создатель");
  EXPECT_EQ(Canceller->EffectiveCaption(), "Отменил сотрудник");
  std::map<std::string, std::pair<std::string, std::string>> ByDocument;
  for (int R = 0; R < C->RecordCount(); ++R)
    ByDocument[VarToStr(C->GetFieldValue(R, View->DataSet()->FieldByName("PayDocument")))] = {C->GetDisplayText(R, Creator),
                                                                                              C->GetDisplayText(R, Canceller)};
  // An employee by his full name (the employee lookup's name, not its short name).
  const std::string Employee = "Администратор";
  EXPECT_EQ(ByDocument["п/п 77"], (std::pair<std::string, std::string>{Employee, ""}));
  EXPECT_EQ(ByDocument["п/п 80"], (std::pair<std::string, std::string>{"Морозова Ирина(Менеджер)", Employee}));
  D->resize(1500, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "CustomerPaymentsAuthors").empty());
}
