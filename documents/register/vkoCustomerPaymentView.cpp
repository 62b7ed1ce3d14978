#include "documents/register/vkoCustomerPaymentView.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoIndebtednessView.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

Variant Cell(const TgarGridDBDataController* C, int R, const char* Field) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F ? C->GetFieldValue(R, F) : Variant::Null();
}

std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, ShowCurrency, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

}  // namespace

TvkoCustomerPaymentViewFrame::TvkoCustomerPaymentViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoCustomerPaymentViewFrame");
  resize(1000, 600);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_CustomerPayment_View.Name);
  for (const auto& [Name, Type] : {std::pair{"WalletId", ftInteger}, {"PartnerId", ftInteger}, {"DateBegin", ftDateTime},
                                   {"DateEnd", ftDateTime}, {"IncludeAvoided", ftBoolean}})
    D->Params().CreateParam(Type, Name, ptInput);
  D->Params().ParamByName("IncludeAvoided").SetValue(Variant(false));
  DataFrame->SetCaption("Платежи клиентов");
  DataFrame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  for (const auto& [Field, Caption] : {std::pair{"PayDate", "Дата платежа"}, {"PayDocument", "Платежный документ"},
                                       {"PaymentSystemGuid", "Платежная система"}, {"PayAmount", "Сумма платежа"},
                                       {"CreationTime", "Дата создания"}, {"AvoidanceDateTime", "Дата отмены"},
                                       {"Comment_multilanguage", "Примечание"}}) {
    TgarGridColumn* C = GridView->AddColumn(Field);
    C->Caption = Caption;
    C->Width = 150;
    C->Editing = false;
  }
  TgarGridDBDataController* Ctl = GridView->DataController();
  Ctl->ColumnByFieldName("PaymentSystemGuid")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant G = Cell(C, R, "PaymentSystemGuid");
    return IsWalletPaymentSystem(G) ? std::string("Кошелек") : IsManualPaymentSystem(G) ? std::string("Ручной ввод") : VarToStr(G);
  };
  Ctl->ColumnByFieldName("PayAmount")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return MoneyText(Cell(C, R, "PayAmount"), Variant(1), false);
  };
  // The wallet's header above the grid.
  lWalletHeader = new QLabel(tsView);
  lWalletHeader->setObjectName("lWalletHeader");
  if (auto* L = qobject_cast<QBoxLayout*>(tsView->layout())) L->insertWidget(0, lWalletHeader);

  auto* Page = new QWidget;
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  rbAll = new QRadioButton("Все платежи", Page);
  rbAll->setObjectName("rbAll");
  rbWallet = new QRadioButton("Кошелек", Page);
  rbWallet->setObjectName("rbWallet");
  rbAll->setChecked(true);
  G->addWidget(rbAll, 0, 0);
  G->addWidget(rbWallet, 0, 1);
  auto Bind = [this](TgarCustomEdit* E, const char* Field) {
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Field);
    }
    E->setObjectName(QString("e") + Field);
    return E;
  };
  G->addWidget(new QLabel("Кошелек:", Page), 1, 0);
  eWalletId = Bind(new TgarDBSpinEdit(Page), "WalletId");
  G->addWidget(eWalletId, 1, 1);
  G->addWidget(new QLabel("Плательщик:", Page), 2, 0);
  ePartnerId = Bind(new TgarDBSpinEdit(Page), "PartnerId");
  G->addWidget(ePartnerId, 2, 1);
  G->addWidget(new QLabel("Дата платежа с:", Page), 3, 0);
  eDateBegin = Bind(new TgarDBDateEdit(Page), "DateBegin");
  G->addWidget(eDateBegin, 3, 1);
  G->addWidget(new QLabel("по:", Page), 4, 0);
  eDateEnd = Bind(new TgarDBDateEdit(Page), "DateEnd");
  G->addWidget(eDateEnd, 4, 1);
  G->setRowStretch(5, 1);
  G->setColumnStretch(1, 1);
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet* P, bool& Valid) {
    if (WalletMode() && P->FieldByName("WalletId")->IsNull()) throw Exception("Поле \"Кошелек\" не может быть пустым");
    // All payments: no wallet restricts them.
    if (!WalletMode()) P->FieldByName("WalletId")->Clear();
    if (!WalletMode() && P->FieldByName("PartnerId")->IsNull() && P->FieldByName("DateBegin")->IsNull())
      throw Exception("Выберите плательщика или даты");
    Valid = true;
  };
  D->AfterOpen = [this](TDataSet*) { RefreshWalletHeader(); };
  aInvoicePayment = new TpulAction(alView);
  aInvoicePayment->setObjectName("aInvoicePayment");
  aInvoicePayment->setText("Оплатить счета");
  aInvoicePayment->OnUpdate = [this](QObject*) {
    aInvoicePayment->setEnabled(WalletMode() && ViewPageActive() && HasVkoReferenceBookPrivilege("asoClientPayment", 1));
  };
  aInvoicePayment->OnExecute = [this](QObject*) {
    if (ExecuteBaseDocumentPaymentDialog(this, DataFrameParams()->FieldByName("WalletId")->Value(), Variant::Null(),
                                         HasVkoReferenceBookPrivilege("asoClientPayment", 1),
                                         HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1),
                                         HasVkoReferenceBookPrivilege("asoPaymentLock", 1), HasVkoReferenceBookPrivilege("asoPaymentFixed", 1)))
      DataFrame->Refresh();
  };
}

bool TvkoCustomerPaymentViewFrame::WalletMode() const { return rbWallet->isChecked(); }

void TvkoCustomerPaymentViewFrame::RefreshWalletHeader() {
  lWalletHeader->setVisible(WalletMode());
  if (!WalletMode()) return;
  try {
    const TvkoWalletFigures F = ReadWalletFigures(DataFrameParams()->FieldByName("WalletId")->Value());
    lWalletHeader->setText(QString::fromStdString("Остаток средств в кошельке: " + MoneyText(Variant(F.WalletBalance), F.CurrencyId, true) +
                                                  "    Кредитный баланс: " + MoneyText(Variant(F.CreditBalance), F.CurrencyId, true)));
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

bool TvkoCustomerPaymentViewFrame::OpenData() {
  if (DesktopConnectionBrokerHook() && !DataSet()->AppServer())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) DataSet()->SetConnectionBroker(B);
  return TgarClientParamViewFrame::OpenData();
}
