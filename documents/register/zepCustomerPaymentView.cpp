/*
 * Shows the movements of a wallet that the session settles, and leaves the choice of payer only to
 * users with the network right. SetupWalletMode is the centre: it compares the requested wallet
 * with the session's own, decides between the agency's and the network's wallet, and carries the
 * result into the captions, the payment action and the parameter record. It runs at construction,
 * on each opening and before a payment is looked up. A caller that wants another wallet calls
 * SetWalletId first, since an empty value stands for the session's own.
 */
#include "documents/register/zepCustomerPaymentView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "controls/pulActions.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

namespace {

TvkoEnvironment* CustomerAgencyEnvironment() { return dynamic_cast<TvkoEnvironment*>(GetVkoEnvironment().get()); }

// Whether the agency network pays from one wallet ("UseNetworkWallet" of the network lookup).
bool NetworkSharesWallet(const Variant& Network) {
  // No network, no common data, a lookup that fails to open and a lookup without the field all
  // give false. The lookup is opened on first need, and the exception is kept here so that the
  // view can still be built, as one of an agency's own wallet.
  TvkoCommonData* Common = vkoCommonData();
  if (VarIsEmptyValue(Network) || !Common) return false;
  TgarClientDataSource& Networks = Common->cdsTouragencyNetworkLookup;
  if (!Networks.Active()) {
    try {
      Networks.Open();
    } catch (const std::exception&) {
      return false;
    }
  }
  if (!Networks.FindField("UseNetworkWallet")) return false;
  return VarToBoolOrFalse(Networks.Lookup(DocField::Id, Network, "UseNetworkWallet"));
}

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
  lWalletKind = new QLabel(tsView);
  lWalletKind->setObjectName("lWalletKind");
  lWalletKind->setVisible(false);
  // Positions 1 and 2 put the wallet's kind right above the inactive notice, after the first item
  // of the page. With a layout of another sort the labels remain children of the page but are not
  // placed.
  if (auto* L = qobject_cast<QBoxLayout*>(tsView->layout())) {
    L->insertWidget(1, lWalletKind);
    L->insertWidget(2, lNoActiveCaption);
  }
  if (TvkoEnvironment* Env = CustomerAgencyEnvironment()) {
    TParams& Ps = DataSet()->Params();
    // The two parameters are declared before ParamByName asks for them. SetupWalletMode later
    // renews the network but not the user.
    vko_invoice_grids::CreateViewParams(Ps, {{DocField::TouragencyNetworkId, ftInteger}, {DocField::CreatorGuid, ftString}});
    Ps.ParamByName(DocField::TouragencyNetworkId).SetValue(Env->GetTouragencyNetworkId());
    Ps.ParamByName(DocField::CreatorGuid).SetValue(Variant(GUIDToString(Env->GetUserGUID())));
  }
  // An inactive wallet is only read.
  auto Allowed = DataFrame->OnGetAllowedActions;
  // The earlier handler decides first and an inactive wallet then clears the whole set, so nothing
  // it allowed survives. The wallet is compared on each call, so a later SetWalletId takes effect
  // without a new view.
  DataFrame->OnGetAllowedActions = [this, Allowed](TpulCustomDataFrame* F, TDataSet* D, TpulDataFrameActions& Actions) {
    if (Allowed) Allowed(F, D, Actions);
    if (InactiveWallet()) Actions = TpulDataFrameActions(0);
  };
  auto Opened = OnOpen;
  OnOpen = [this, Opened](QObject* Sender) {
    if (Opened) Opened(Sender);
    SetupWalletMode();
  };
  // Also run now, so that the captions and the payment action are right before the view is first
  // opened.
  SetupWalletMode();
}

bool TzepCustomerPaymentViewFrame::CanClientPayment() {
  TvkoEnvironment* Env = CustomerAgencyEnvironment();
  return Env && VarToBoolOrFalse(Env->GetCanWalletPayment());
}

// An empty wallet stands for the session's own and is active. With own wallet 7, a given 7 is
// active and a given 9 is inactive; without an environment a given wallet counts as inactive,
// since there is nothing to match it with.
bool TzepCustomerPaymentViewFrame::InactiveWallet() const {
  TvkoEnvironment* Env = CustomerAgencyEnvironment();
  return !VarIsEmptyValue(FWalletId) && !(Env && VarToIntOrZero(FWalletId) == VarToIntOrZero(Env->GetWalletId()));
}

// Works everything out anew from the environment and the kept wallet, so it may be called again
// whenever either has changed.
void TzepCustomerPaymentViewFrame::SetupWalletMode() {
  TvkoEnvironment* Env = CustomerAgencyEnvironment();
  const bool Network = Env && VarToBoolOrFalse(Env->GetCanAccessNetworkOrders());
  // Who may see the network's books chooses the payer; the others see their wallet.
  for (QWidget* W : {static_cast<QWidget*>(lCustomerType), pCustomerType, static_cast<QWidget*>(lPartnerId),
                     static_cast<QWidget*>(ePartnerId)})
    W->setVisible(Network);
  bool Shared = Env && NetworkSharesWallet(Env->GetTouragencyNetworkId());
  const bool Inactive = InactiveWallet();
  // An inactive wallet is the other of the two: the agency's own beside a shared one, or the
  // network's beside the agency's own.
  if (Inactive) Shared = !Shared;
  // In a network that shares its wallet, the active wallet gives true here; an inactive one has
  // been turned to false and is captioned as the agency's own.
  FSharedWallet = Shared;
  lNoActiveCaption->setVisible(Inactive);
  lWalletKind->setText(Shared ? "Кошелек сети турагентств:" : "Кошелек турагентства:");
  lWalletKind->setVisible(Inactive);
  aInvoicePayment->setVisible(!Inactive && CanClientPayment());
  if (TParam* NetworkParam = DataSet()->Params().FindParam(DocField::TouragencyNetworkId); Env && NetworkParam)
    NetworkParam->SetValue(Env->GetTouragencyNetworkId());
  // A user with the network right chooses the payer when the wallet is not shared, so the
  // parameters below are left alone. The captions, the payment action and the network must be set
  // above this return, as they are needed in that case too.
  if (Network && !Shared) return;
  const Variant Wallet = !VarIsEmptyValue(FWalletId) ? FWalletId : Env ? Env->GetWalletId() : Variant::Null();
  // The customer type first: its change forgets the chosen wallet.
  (Shared ? rbPerson : rbTouragency)->setChecked(true);
  TgarInternalParamsDataSource* P = DataFrameParams();
  if (!P) return;
  P->OpenParams();
  // The record has to be in an editing state before its fields are written; an edit or insert
  // already begun is continued.
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName(DocField::CustomerType)->SetValue(Variant(Shared ? 3 : 1));
  // A missing wallet stays Null. Converted straight to an integer it would become wallet 0.
  P->FieldByName(DocField::WalletId)->SetValue(VarIsEmptyValue(Wallet) ? Variant::Null() : Variant(VarToIntOrZero(Wallet)));
  // The wallet list gets the same customer type as the record, 3 for the shared wallet and 1 for
  // the agency's, so that the two agree.
  cdsWalletLoad->Params().ParamByName(DocField::CustomerType).SetValue(Variant(Shared ? 3 : 1));
  cdsWalletLoad->Params().ParamByName(DocField::TouragencyId).SetValue(Env ? Env->GetTouragencyId() : Variant::Null());
}

// Denies only in network wallet mode and only to a user without the network right, when the
// current movement's contract is not the agency's own. With agency contract 15, a movement of
// contract 15 opens and one of 22 does not. With no current row there is no contract to compare
// and the answer is false.
bool TzepCustomerPaymentViewFrame::IsOrderBookAccessDenied() {
  TvkoEnvironment* Env = CustomerAgencyEnvironment();
  if (!Env || VarToBoolOrFalse(Env->GetCanAccessNetworkOrders()) || !NetworkWalletMode()) return false;
  TDataSet* D = DataSet();
  TField* Contract = D->Active() && !D->IsEmpty() ? D->FindField(DocField::ContractId) : nullptr;
  return Contract && VarToIntOrZero(Contract->Value()) != VarToIntOrZero(Env->GetTouragencyContractId());
}

// The wallet is read back from the parameter record, so SetupWalletMode has to run before that
// read. The result is that of ShowWalletPayment.
bool TzepCustomerPaymentViewFrame::ShowWalletMovement(const Variant& PaymentId, const Variant& Time) {
  SetActivePage(tsParams);
  SetupWalletMode();
  return ShowWalletPayment(DataFrameParams()->FieldByName(DocField::WalletId)->Value(), PaymentId, Time);
}

// The class name and the caption below use the same test and have to change together.
const char* CustomerPaymentViewClassName() {
  return GetApplicationEnvironmentKind() == 1 ? "TzepCustomerPaymentViewFrame" : "TvkoCustomerPaymentViewFrame";
}
const char* CustomerPaymentViewCaption() { return GetApplicationEnvironmentKind() == 1 ? "Кошелек" : "Платежи клиентов"; }

void RegisterAgencyCustomerPaymentView() {
  RegisterClass<TzepCustomerPaymentViewFrame, QWidget, QWidget>("TzepCustomerPaymentViewFrame");
  NoteViewClassKind("TzepCustomerPaymentViewFrame", true, true);
}

void UnregisterAgencyCustomerPaymentView() { UnregisterClassFactory("TzepCustomerPaymentViewFrame"); }
