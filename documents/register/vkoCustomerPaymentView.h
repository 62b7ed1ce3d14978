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
  // "Добавить платеж" puts money into the chosen wallet by hand, "Отменить платеж" cancels a
  // payment (its money leaves the wallet again), "Оплатить счета" pays invoices from the wallet.
  TpulAction *aPayAdd, *aPayAvoided, *aInvoicePayment;
  bool WalletMode() const;
  // The rights of the payments (the tour operator's reference-book rights).
  virtual bool CanClientPayment();
  virtual bool CanAddPayment();
  virtual bool CanCancelPayment();
  void AddPayment();
  void CancelPayment();
  // Whether a cell of the focused payment may be edited: a new payment's document, date, amount
  // and remark; a saved one's remark only, with the right of client payments.
  bool PaymentCellEditable(const std::string& Field);
  // Shows the wallet header of the chosen wallet.
  void RefreshWalletHeader();
  bool OpenData() override;
  std::string GetCaption() override { return "Платежи клиентов"; }
  TpulActionList* GetToolActions() override { return alView; }

private:
  bool FCancelling = false;
  int32_t FNextKey = -1;
};
