// "Платежи клиентов": the payments received from customers. "Все платежи" lists the payments of
// the chosen payer; "Кошелек" the movements of one wallet, with the wallet's balance above the grid
// (call 302, read through ReadWalletFigures) and the invoice payment dialog for the wallet.
#pragma once

#include "framework/views/garClientVwFrame.h"

class QLabel;
class QRadioButton;

class TvkoCustomerPaymentViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoCustomerPaymentViewFrame(QWidget* Owner = nullptr);
  QRadioButton *rbAll, *rbWallet;
  QLabel* lWalletHeader;
  TgarCustomEdit *eWalletId, *ePartnerId, *eDateBegin, *eDateEnd;
  TpulAction* aInvoicePayment;
  bool WalletMode() const;
  // Shows the wallet header of the chosen wallet.
  void RefreshWalletHeader();
  bool OpenData() override;
  std::string GetCaption() override { return "Платежи клиентов"; }
  TpulActionList* GetToolActions() override { return alView; }
};
