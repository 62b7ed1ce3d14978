// The agency edition's money screens through the real client against the real stand-in on
// loopback, logged in as the demo agency «Солнечный берег»: the register lists its own invoices
// only, offers wallet payments but no manual ones and hides cancelled payments; without the
// wallet right it offers no payment at all; the indebtedness report is of the agency itself from
// the date up to which its payments are accounted.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/DomainTourism.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoIndebtednessView.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotInterchangeErrors.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/zepBaseDocumentView.h"
#include "documents/register/zepCustomerPaymentView.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/desktop/bifDesktopForm.h"
#include "protocol/protDocuments.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/zepEnvironment.h"

using namespace money_test;

namespace {

// The program runs as the agency edition of agency 3 for the test's length.
struct TAgencyEdition {
  explicit TAgencyEdition(bool WalletRight) {
    ApplicationEnvironmentKindHook() = [] { return 1; };
    Set(WalletRight);
  }
  // A personal-card customer is the agent environment's own kind.
  void Set(bool WalletRight, bool Network = false, bool PersonalCard = false) {
    std::shared_ptr<TvkoEnvironment> Env = PersonalCard ? std::make_shared<TzepEnvironment>() : std::make_shared<TvkoEnvironment>();
    Env->Load(TGUID{}, std::string("<Environment><Variables TouragencyId=\"3\" TouragencyContractId=\"7\" WalletId=\"3\" TouragencyNetworkId=\"5\" ") +
                           (PersonalCard ? "PersonalCardId=\"1\" " : "") +
                           "CanAccessNetworkOrders=\"" + (Network ? "1" : "0") +
                           "\" IsSubagencyOwner=\"1\" OrgActualPaymentDate=\"2026-12-07T00:00:00\" CanWalletPayment=\"" +
                           (WalletRight ? "1" : "0") + "\"/></Environment>");
    SetVkoEnvironment(Env);
  }
  // The environment the stand-in gives the agency's user (its user GUID that of the account).
  void Use(const std::string& Document, const char* UserGuid) {
    auto Env = std::make_shared<TvkoEnvironment>();
    Env->Load(TextToGUID(UserGuid), Document);
    SetVkoEnvironment(Env);
  }
  ~TAgencyEdition() {
    ApplicationEnvironmentKindHook() = nullptr;
    SetVkoEnvironment(nullptr);
  }
};

std::vector<int32_t> Ids(TDataSet& D) {
  std::vector<int32_t> Out;
  for (D.First(); !D.Eof(); D.Next()) Out.push_back(D.FieldByName("Id")->AsInteger());
  std::sort(Out.begin(), Out.end());
  return Out;
}

std::vector<int32_t> NumbersOf(TDataSet* D) {
  std::vector<int32_t> Out;
  for (D->First(); !D->Eof(); D->Next()) Out.push_back(D->FieldByName("DocNumber")->AsInteger());
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The payments the register shows under the invoice with that number.
std::vector<std::string> ShownPayments(TzepBaseDocumentViewFrame* View, int32_t Number) {
  std::vector<std::string> Out;
  TgarGridDBDataController* Main = View->GridView->DataController();
  TDataSet* D = View->DataSet();
  int Record = -1;
  for (int R = 0; R < Main->RecordCount(); ++R)
    if (VarToIntOrZero(Main->GetFieldValue(R, D->FieldByName("DocNumber"))) == Number) Record = R;
  TgarDataGridLevel* Payments = nullptr;
  vko_invoice_grids::ForEachLevel(View->Grid->Levels(), [&](TgarDataGridLevel* L) {
    if (L->DataFrame() == View->dfVkc_payment) Payments = L;
  });
  if (Record < 0 || !Payments) return Out;
  View->GridView->FocusRecord(Record);
  View->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* V = View->GridView->DetailViewOfRecord(Record, Payments);
  if (!V) return Out;
  TgarGridDBDataController* C = V->DataController();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(C, R)) Out.push_back(VarToStr(vko_invoice_grids::Cell(C, R, "PayDocument")));
  return Out;
}

}  // namespace

TEST(AgencyMoneyEndToEnd, TheAgencyRegisterAndReportShowTheAgencysOwnMoney) {
  TAgencyEdition Edition(true);
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TAnswers Answers;

  // The register: the agency's invoices only («Балтик-Тур»'s 2005 is not among them).
  auto* View = dynamic_cast<TzepBaseDocumentViewFrame*>(OpenRegister(Client, "1601-1609, 2005", "Счета"));
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(NumbersOf(View->DataSet()), (std::vector<int32_t>{1601, 1602, 1603, 1604, 1605, 1606, 1608, 1609}));
  EXPECT_EQ(VarToIntOrZero(View->DataSet()->Params().ParamByName("TouragencyId").Value()), 3);
  // Wallet payments only: no manual payment, no cancellation, no fixed or locked marks.
  EXPECT_FALSE(View->aAddPayment->isVisible());
  EXPECT_FALSE(View->aAvoidPayment->isVisible());
  EXPECT_TRUE(View->aInvoicePayment->isVisible());
  EXPECT_FALSE(View->CanAddPayment() || View->CanAvoidPayment() || View->CanFixPayment() || View->CanLockPayment() ||
               View->AllowsManualPayment());
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1608), 0));
  EXPECT_TRUE(View->CanChangePayments());
  // 1602's cancelled payment "п/п 199" is not shown; its valid ones are.
  EXPECT_EQ(ShownPayments(View, 1602), (std::vector<std::string>{"п/п 201", "Перенос из счета 1605"}));
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyRegister").empty());
  // The agency's books open in the agency's editor.
  View->OpenFocusedInvoice();
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  EXPECT_NE(dynamic_cast<TzepOrderBookEditFrame*>(View->LastEditor()), nullptr);

  // The report: the agency's own, from its accounted date, without an agency to choose.
  auto* Report = OpenNavView<TzepBaseDocumentIndebtednessListViewFrame>(Client.Desktop(), "Отчет по счетам");
  ASSERT_NE(Report, nullptr);
  EXPECT_FALSE(Report->eTouragencyId->isVisibleTo(Report));
  EXPECT_EQ(VarToIntOrZero(Report->DataFrameParams()->FieldByName("TouragencyId")->Value()), 3);
  // 7 December 2026, later than the agency's first invoice.
  EXPECT_EQ(Report->DataFrameParams()->FieldByName("BeginDate")->AsFloat(), 46363.0);
  ASSERT_TRUE(Report->SetActivePage(Report->tsView));
  ASSERT_TRUE(WaitUntil([&] { return Report->DataSet()->Active(); }));
  EXPECT_FALSE(Report->DataSet()->IsEmpty());
  EXPECT_FALSE(RenderWidgetToPng(Report, "AgencyIndebtedness").empty());

  // Without the wallet right: no payment command, and the invoices show without lines and payments.
  Edition.Set(false);
  TzepBaseDocumentViewFrame Plain;
  Plain.resize(1100, 640);
  Plain.OnOpen(&Plain);
  SetParam(&Plain, "DocNumbers", Variant(std::string("1601-1609")));
  ASSERT_TRUE(Plain.SetActivePage(Plain.tsView));
  ASSERT_TRUE(WaitUntil([&] { return Plain.DataSet()->Active(); }));
  for (TpulAction* A : {Plain.aInvoicePayment, Plain.aBackWalletPayment, Plain.aAddWalletPayment}) EXPECT_FALSE(A->isVisible());
  EXPECT_FALSE(Plain.GridView->DataController()->HasDetails());
  ASSERT_TRUE(Plain.DataSet()->Locate("DocNumber", Variant(1608), 0));
  EXPECT_FALSE(Plain.CanChangePayments());
  // An agency buys for its clients: no private client column.
  auto PersonColumnShown = [](TzepBaseDocumentViewFrame& V) {
    TgarGridColumn* C = V.GridView->DataController()->ColumnByFieldName("PersonName");
    return C && C->Visible;
  };
  EXPECT_FALSE(PersonColumnShown(Plain));
  // An agency without the network's books chooses no agency.
  EXPECT_TRUE(Plain.vkcPartnerContractBox->ePartnerId->isHidden());
  EXPECT_TRUE(Plain.ePartnerjuridicalpersonid->isHidden());

  // Who may see the network's books chooses among the network's agencies in work, and their
  // juridical persons: «Солнечный берег» (10) and the network's other agency (11).
  Edition.Set(true, true);
  TzepBaseDocumentViewFrame Network;
  Network.resize(1100, 640);
  Network.OnOpen(&Network);
  EXPECT_FALSE(Network.vkcPartnerContractBox->ePartnerId->isHidden());
  EXPECT_EQ(Network.vkcPartnerContractBox->lPartnerId->text().toStdString(), "Турагентство:");
  EXPECT_EQ(Network.lPartnerJuridicalPersonId->text().toStdString(), "Юр. лицо турагентства :");
  EXPECT_EQ(Ids(Network.vkcPartnerContractBox->dsPartner()), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Ids(Network.cdsPartnerJuridicalPersonClone()), (std::vector<int32_t>{10, 11}));
  SetParam(&Network, "PartnerId", Variant(4));
  Network.ClosePartnerJuridicalPersons();
  EXPECT_EQ(Ids(Network.cdsPartnerJuridicalPersonClone()), (std::vector<int32_t>{11}));
  Network.SetActivePage(Network.tsParams);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Network, "AgencyRegisterNetworkParams").empty());

  // A personal card's holder buys as a private person: the register names the private client.
  Edition.Set(true, false, true);
  TzepBaseDocumentViewFrame Card;
  Card.OnOpen(&Card);
  EXPECT_TRUE(PersonColumnShown(Card));
}

// A wallet payment of the agency register followed to the wallet: the agency's "Кошелек" view
// opens in the same desktop on its own wallet, around the payment's day, on the wallet's movement.
TEST(AgencyMoneyEndToEnd, AWalletPaymentOpensTheAgencysWalletAtItsMovement) {
  TAgencyEdition Edition(true);
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TAnswers Answers;
  auto* View = dynamic_cast<TzepBaseDocumentViewFrame*>(OpenRegister(Client, "1606", "Счета"));
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1606), 0));
  TDataSet* Paid = View->Payments();
  ASSERT_TRUE(Paid && Paid->Locate("PaymentSystemGuid", Variant(std::string(protDocuments::WalletPaymentSystemGuid)), 0));
  ASSERT_EQ(VarToIntOrZero(Paid->FieldByName("TransferPaymentId")->Value()), 2);
  // The register's results stay in the desktop behind the wallet.
  EXPECT_TRUE(View->KeepOnLeave());
  EXPECT_EQ(View->GetToolbarFlags(), 173);
  QPointer<TzepBaseDocumentViewFrame> Register = View;
  ASSERT_TRUE(View->OpenTransferredPayment());
  EXPECT_TRUE(Register);
  IbifExecutiveFrame* Shown = Client.Desktop()->GetCurrentFrame();
  auto* Wallet = Shown ? dynamic_cast<TzepCustomerPaymentViewFrame*>(Shown->GetFrame()) : nullptr;
  ASSERT_NE(Wallet, nullptr);
  EXPECT_EQ(Wallet->GetCaption(), "Кошелек");
  EXPECT_TRUE(Wallet->WalletMode());
  EXPECT_FALSE(Wallet->rbAll->isVisibleTo(Wallet));
  EXPECT_FALSE(Wallet->InactiveWallet());
  EXPECT_FALSE(Wallet->aPayAdd->isVisible());
  EXPECT_FALSE(Wallet->aPayAvoided->isVisible());
  TDataSet* P = Wallet->DataFrameParams();
  EXPECT_EQ(VarToIntOrZero(P->FieldByName("WalletId")->Value()), 3);
  // Paid on 11 December 2026: the day before and the day after.
  EXPECT_EQ(P->FieldByName("DateBegin")->AsFloat(), 46366.0);
  EXPECT_EQ(P->FieldByName("DateEnd")->AsFloat(), 46368.0);
  ASSERT_TRUE(Wallet->ViewPageActive());
  ASSERT_TRUE(WaitUntil([&] { return Wallet->DataSet()->Active(); }));
  EXPECT_EQ(VarToIntOrZero(Wallet->DataSet()->FieldByName("Id")->Value()), 2);
  EXPECT_EQ(VarToCurrOrZero(Wallet->DataSet()->FieldByName("PayAmount")->Value()), Currency::FromInt(-6000));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "AgencyWalletAtMovement").empty());

  // Another wallet than the agency's active one is only read: no invoice is paid from it.
  TzepCustomerPaymentViewFrame Other;
  Other.SetWalletId(Variant(7));
  Other.SetupWalletMode();
  EXPECT_TRUE(Other.InactiveWallet());
  EXPECT_FALSE(Other.lNoActiveCaption->isHidden());
  EXPECT_FALSE(Other.aInvoicePayment->isVisible());
  EXPECT_EQ(VarToIntOrZero(Other.DataFrameParams()->FieldByName("WalletId")->Value()), 7);
}

// The wallet's creators are the accounts that moved money in the wallet of the agency's contract,
// in the user's language: a payment into another wallet of the agency names no creator here.
TEST(AgencyMoneyEndToEnd, TheWalletsCreatorsAreThoseOfTheAgencysContract) {
  TAgencyEdition Edition(true);
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    Db.Execute("INSERT INTO vko_democustomer (Id, Name, CurrencyId, PartnerId, WalletBalance) VALUES (98, 'Второй кошелек', 1, 3, 100)");
    Db.Execute("INSERT INTO vkc_customerpayment (Id, WalletId, PayDocument, PayDate, PayAmount, CreationTime, CreatorGuid) "
               "VALUES (98, 98, 'п/п 98', 46366, 100, 46366, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C1}')");
  }
  TAnswers Answers;
  auto* View = dynamic_cast<TzepBaseDocumentViewFrame*>(OpenRegister(Client, "1606", "Счета"));
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1606), 0));
  TDataSet* Paid = View->Payments();
  ASSERT_TRUE(Paid && Paid->Locate("PaymentSystemGuid", Variant(std::string(protDocuments::WalletPaymentSystemGuid)), 0));
  ASSERT_TRUE(View->OpenTransferredPayment());
  IbifExecutiveFrame* Shown = Client.Desktop()->GetCurrentFrame();
  auto* Wallet = Shown ? dynamic_cast<TzepCustomerPaymentViewFrame*>(Shown->GetFrame()) : nullptr;
  ASSERT_NE(Wallet, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Wallet->DataSet()->Active() && Wallet->cdsCreator_Load->Active(); }));
  TParams& Ps = Wallet->cdsCreator_Load->Params();
  EXPECT_EQ(VarToIntOrZero(Ps.ParamByName("TouragencyContractId").Value()), 7);
  EXPECT_EQ(VarToIntOrZero(Ps.ParamByName("DocType").Value()), 401);
  EXPECT_EQ(VarToStr(Ps.ParamByName("Language").Value()), "RUS");
  std::vector<std::string> Accounts;
  for (Wallet->cdsCreator_Load->First(); !Wallet->cdsCreator_Load->Eof(); Wallet->cdsCreator_Load->Next())
    Accounts.push_back(Wallet->cdsCreator_Load->FieldByName("Guid")->AsString());
  EXPECT_EQ(Accounts, (std::vector<std::string>{"{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}", "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}"}));
  // The agency's own account is named in the language asked for.
  auto AgencyName = [&] {
    Variant Name;
    EXPECT_TRUE(Wallet->cdsCreator_Load->LookupValues("Guid", Variant(std::string("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}")),
                                                      "Name_multilanguage", 0, Name));
    return VarIsEmptyValue(Name) ? std::string() : WideToUtf8(GetMLText(Name, 0));
  };
  EXPECT_EQ(AgencyName(), "Агентство «Солнечный берег»");
  Wallet->cdsCreator_Load->Close();
  Ps.ParamByName("Language").SetValue(Variant(std::string("ENU")));
  Wallet->cdsCreator_Load->Open();
  EXPECT_EQ(AgencyName(), "Sunny Shore agency");
}

// The network «Приморье» pays from one wallet (30), which its contracts name. Its agency «Бухта Тур»
// (51), which may not see the network's books, opens "Кошелек" on the shared wallet, reads the
// other agency's movement there without opening that agency's book, and pays its own invoice 1701
// from the shared wallet; the other agency's invoices are not offered to it.
TEST(AgencyMoneyEndToEnd, ANetworksAgencyPaysItsInvoiceFromTheWalletTheNetworkShares) {
  TAgencyEdition Edition(true);
  TClientOnStandIn Client(u"bay");
  ASSERT_TRUE(Client.Started());
  std::string Document;
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    Document = AgentEnvironmentDocument(Db, 51);
  }
  Edition.Use(Document, "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C2}");
  auto Env = GetVkoEnvironment();
  EXPECT_EQ(VarToIntOrZero(Env->GetWalletId()), 30);
  EXPECT_EQ(VarToIntOrZero(Env->GetTouragencyNetworkId()), 8);
  EXPECT_EQ(VarToIntOrZero(Env->GetTouragencyContractId()), 21);
  EXPECT_FALSE(VarToBoolOrFalse(Env->GetCanAccessNetworkOrders()));
  TAnswers Answers;

  auto* Wallet = OpenNavView<TzepCustomerPaymentViewFrame>(Client.Desktop(), "Кошелек");
  ASSERT_NE(Wallet, nullptr);
  EXPECT_TRUE(Wallet->SharedWallet());
  EXPECT_TRUE(Wallet->NetworkWalletMode());
  EXPECT_EQ(Wallet->rbPerson->text().toStdString(), "Сеть турагентств");
  EXPECT_TRUE(Wallet->pCustomerType->isHidden());
  TDataSet* P = Wallet->DataFrameParams();
  EXPECT_EQ(VarToIntOrZero(P->FieldByName("WalletId")->Value()), 30);
  EXPECT_EQ(VarToIntOrZero(P->FieldByName("CustomerType")->Value()), 3);
  ASSERT_TRUE(Wallet->SetActivePage(Wallet->tsView));
  ASSERT_TRUE(WaitUntil([&] { return Wallet->DataSet()->Active(); }));
  TDataSet* D = Wallet->DataSet();
  EXPECT_EQ(D->RecordCount(), 2);
  const std::string Header = Wallet->lWalletHeader->text().toStdString();
  EXPECT_NE(Header.find("Сеть турагентств: Сеть «Приморье»"), std::string::npos) << Header;
  EXPECT_NE(Header.find("17"), std::string::npos) << Header;
  // «Приморские туры»' payment of its book 1702 is read here; its book does not open.
  ASSERT_TRUE(D->Locate("PayDocument", Variant(std::string("Счет 1702")), 0));
  EXPECT_EQ(VarToIntOrZero(D->FieldByName("PartnerId")->Value()), 50);
  EXPECT_TRUE(Wallet->IsOrderBookAccessDenied());
  Wallet->OpenFocusedOrderBook();
  EXPECT_TRUE(Answers.Said("Доступ к заявкам других турагентств сети недоступен для данного пользователя"));
  Client.Desktop()->resize(1300, 640);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Client.Desktop(), "AgencyNetworkWallet").empty());

  // "Оплатить счета": only the agency's own invoice 1701, paid from the shared wallet in one save.
  bool Shown = false;
  Answers.Other = [&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkoBaseDocumentPaymentDialog*>(&F);
    if (!Dlg) return false;
    Shown = true;
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(17000));
    EXPECT_FALSE(Dlg->LocateInvoice(Variant(3102)));
    EXPECT_TRUE(Dlg->LocateInvoice(Variant(3101)));
    Dlg->ToggleInvoicePayment();
    EXPECT_EQ(Dlg->InvoicePayState(), 1);
    EXPECT_EQ(Dlg->WalletRemainder(), Currency::FromInt(12000));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "AgencyNetworkWalletPayment").empty());
    Dlg->bOK->click();
    return true;
  };
  Wallet->aInvoicePayment->Update();
  ASSERT_TRUE(Wallet->aInvoicePayment->isVisible());
  ASSERT_TRUE(Wallet->aInvoicePayment->isEnabled());
  Wallet->aInvoicePayment->Execute();
  Answers.Other = nullptr;
  ASSERT_TRUE(Shown);
  const auto Stored = StoredInvoice(Variant(3101), 3101);
  EXPECT_EQ(Stored.first, 5);
  EXPECT_EQ(Stored.second, Currency::FromInt(5000));
  EXPECT_EQ(ReadWalletFigures(Variant(30)).WalletBalance, Currency::FromInt(12000));
  // The agency's own movement opens its book, in the agency's editor, which deletes no book.
  ASSERT_TRUE(WaitUntil([&] {
    QApplication::processEvents();
    return !Wallet->DataFrame->IsEditing() && D->Active() && D->Locate("PayDocument", Variant(std::string("Счет 1701")), 0);
  }));
  EXPECT_FALSE(Wallet->IsOrderBookAccessDenied());
  Wallet->OpenFocusedOrderBook();
  TzepOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* W : QApplication::allWidgets())
      if ((Editor = dynamic_cast<TzepOrderBookEditFrame*>(W))) return true;
    return false;
  }));
  EXPECT_TRUE(IsAgentClientFrame(Editor));
  for (QWidget* W : Editor->OperatorControls()) EXPECT_TRUE(W->isHidden()) << W->objectName().toStdString();
  Answers.Messages.clear();
  Editor->GetDataFrame()->Delete();
  EXPECT_TRUE(Answers.Said(zepOrderBookDeleteRefused));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor, "AgencyOrderBookEditor").empty());
  // The agency's own wallet is not the shared one's: another agency's wallet stays out of reach.
  std::string Refusal;
  try {
    ReadWalletFigures(Variant(3));
  } catch (const std::exception& E) {
    Refusal = E.what();
  }
  EXPECT_FALSE(Refusal.empty());
}

// An agency outside the network is refused the network's wallet.
TEST(AgencyMoneyEndToEnd, AnAgencyOutsideTheNetworkIsRefusedItsWallet) {
  TAgencyEdition Edition(true);
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  std::string Refusal;
  try {
    ReadWalletFigures(Variant(30));
  } catch (Exception& E) {
    // As the program shows it.
    ReplaceExceptionInterchangeErrorIds(E);
    Refusal = E.what();
  }
  EXPECT_NE(Refusal.find("Кошелек нельзя использовать для этой сети турагентств"), std::string::npos) << Refusal;
}
