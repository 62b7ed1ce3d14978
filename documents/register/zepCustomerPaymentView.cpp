#include "documents/register/zepCustomerPaymentView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "controls/pulActions.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garDataFrame.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

namespace {

TvkoEnvironment* AgencyEnvironment() { return dynamic_cast<TvkoEnvironment*>(GetVkoEnvironment().get()); }

}  // namespace

TzepCustomerPaymentViewFrame::TzepCustomerPaymentViewFrame(QWidget* Owner) : TvkoCustomerPaymentViewFrame(Owner) {
  setObjectName("zepCustomerPaymentViewFrame");
  // Always the wallet; the agency neither types payments into it nor cancels them.
  rbWallet->setChecked(true);
  for (QWidget* W : {static_cast<QWidget*>(rbAll), static_cast<QWidget*>(rbWallet)}) W->setVisible(false);
  aPayAdd->setVisible(false);
  aPayAvoided->setVisible(false);
  lNoActiveCaption = new QLabel("Кошелек неактивен", tsView);
  lNoActiveCaption->setObjectName("lNoActiveCaption");
  lNoActiveCaption->setStyleSheet("color: #8b0000; font-weight: bold");
  lNoActiveCaption->setVisible(false);
  if (auto* L = qobject_cast<QBoxLayout*>(tsView->layout())) L->insertWidget(1, lNoActiveCaption);
  if (TvkoEnvironment* Env = AgencyEnvironment()) {
    TParams& Ps = DataSet()->Params();
    vko_invoice_grids::CreateViewParams(Ps, {{DocField::TouragencyNetworkId, ftInteger}, {DocField::CreatorGuid, ftString}});
    Ps.ParamByName(DocField::TouragencyNetworkId).SetValue(Env->GetTouragencyNetworkId());
    Ps.ParamByName(DocField::CreatorGuid).SetValue(Variant(GUIDToString(Env->GetUserGUID())));
  }
  // An inactive wallet is only read.
  auto Allowed = DataFrame->OnGetAllowedActions;
  DataFrame->OnGetAllowedActions = [this, Allowed](TpulCustomDataFrame* F, TDataSet* D, TpulDataFrameActions& Actions) {
    if (Allowed) Allowed(F, D, Actions);
    if (InactiveWallet()) Actions = TpulDataFrameActions(0);
  };
  auto Opened = OnOpen;
  OnOpen = [this, Opened](QObject* Sender) {
    if (Opened) Opened(Sender);
    SetupWalletMode();
  };
  SetupWalletMode();
}

bool TzepCustomerPaymentViewFrame::CanClientPayment() {
  TvkoEnvironment* Env = AgencyEnvironment();
  return Env && VarToBoolOrFalse(Env->GetCanWalletPayment());
}

bool TzepCustomerPaymentViewFrame::InactiveWallet() const {
  TvkoEnvironment* Env = AgencyEnvironment();
  return !VarIsEmptyValue(FWalletId) && !(Env && VarToIntOrZero(FWalletId) == VarToIntOrZero(Env->GetWalletId()));
}

void TzepCustomerPaymentViewFrame::SetupWalletMode() {
  TvkoEnvironment* Env = AgencyEnvironment();
  const bool Network = Env && VarToBoolOrFalse(Env->GetCanAccessNetworkOrders());
  // Who may see the network's books chooses the payer; the others see their own wallet.
  for (QWidget* W : {static_cast<QWidget*>(lCustomerType), pCustomerType, static_cast<QWidget*>(lPartnerId),
                     static_cast<QWidget*>(ePartnerId)})
    W->setVisible(Network);
  const bool Inactive = InactiveWallet();
  lNoActiveCaption->setVisible(Inactive);
  aInvoicePayment->setVisible(!Inactive && CanClientPayment());
  if (Network) return;
  const Variant Wallet = !VarIsEmptyValue(FWalletId) ? FWalletId : Env ? Env->GetWalletId() : Variant::Null();
  rbTouragency->setChecked(true);
  TgarInternalParamsDataSource* P = DataFrameParams();
  if (!P) return;
  P->OpenParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName(DocField::CustomerType)->SetValue(Variant(1));
  P->FieldByName(DocField::WalletId)->SetValue(VarIsEmptyValue(Wallet) ? Variant::Null() : Variant(VarToIntOrZero(Wallet)));
}

bool TzepCustomerPaymentViewFrame::ShowWalletMovement(const Variant& PaymentId, const Variant& Time) {
  SetActivePage(tsParams);
  SetupWalletMode();
  return ShowWalletPayment(DataFrameParams()->FieldByName(DocField::WalletId)->Value(), PaymentId, Time);
}

void RegisterAgencyCustomerPaymentView() {
  RegisterClass<TzepCustomerPaymentViewFrame, QWidget, QWidget>("TzepCustomerPaymentViewFrame");
  NoteViewClassKind("TzepCustomerPaymentViewFrame", true, true);
}

void UnregisterAgencyCustomerPaymentView() { UnregisterClassFactory("TzepCustomerPaymentViewFrame"); }
