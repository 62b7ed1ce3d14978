// The agency edition's wallet ("Кошелек"): the customer payments view fixed to wallet mode and to
// the agency's own wallet, or to the wallet its agency network shares ("UseNetworkWallet" of the
// network), without the operator's manual payments and cancellations. A wallet other than the
// agency's active one (opened from a payment that went through it) is shown as inactive: it is only
// read, and no invoice is paid from it. In a shared wallet a user who may not see the network's
// books opens only its own agency's.
#pragma once

#include "documents/register/vkoCustomerPaymentView.h"
#include "runtime/Variant.h"

class TzepCustomerPaymentViewFrame : public TvkoCustomerPaymentViewFrame {
  Q_OBJECT
public:
  explicit TzepCustomerPaymentViewFrame(QWidget* Owner = nullptr);
  QLabel* lNoActiveCaption;
  bool CanClientPayment() override;
  bool CanAddPayment() override { return false; }
  bool CanCancelPayment() override { return false; }
  std::string GetCaption() override { return "Кошелек"; }
  // The wallet the view is opened for (empty: the agency's own).
  void SetWalletId(const Variant& WalletId) { FWalletId = WalletId; }
  const Variant& WalletId() const { return FWalletId; }
  bool InactiveWallet() const;
  // Says which wallet an inactive one is: "Кошелек сети турагентств:" or "Кошелек турагентства:".
  QLabel* lWalletKind;
  // Whether the wallet shown is the one the agency's network shares.
  bool SharedWallet() const { return FSharedWallet; }
  bool IsOrderBookAccessDenied() override;
  // Puts the parameters on the view's wallet (the record is opened when it is not).
  void SetupWalletMode();
  // The wallet's movements around one of its payments: the parameters page, the kept wallet, the
  // day of Time with the days before and after, the payment focused on the view page.
  bool ShowWalletMovement(const Variant& PaymentId, const Variant& Time);

private:
  Variant FWalletId;
  bool FSharedWallet = false;
};

// The customer payments item of the documents: "Кошелек" of the agency edition (its own view) or
// the operator's "Платежи клиентов".
const char* CustomerPaymentViewClassName();
const char* CustomerPaymentViewCaption();

void RegisterAgencyCustomerPaymentView();
void UnregisterAgencyCustomerPaymentView();
