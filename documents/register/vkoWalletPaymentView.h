// The wallet payments report: for a period, per wallet, the opening balance, every expense and
// income with the wallet's balance after it, and the current balance (provider
// vko_Report_WalletPayment_View); the header names the focused row's wallet (client, contract,
// currency, balance). The books and invoices of the movements open in the order book editor.
#pragma once

#include <string>

#include "framework/views/garClientVwFrame.h"
#include "runtime/Variant.h"

class QLabel;
class QRadioButton;

class TvkoWalletPaymentViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoWalletPaymentViewFrame(QWidget* Owner = nullptr);
  QRadioButton *rbTouragencyWallets, *rbNetworkWallets;
  TgarCustomEdit *eDateFrom, *eDateTill, *eWalletId, *eTouragencyId, *cbNegativeBalanceOnly, *cbIncludeClosed;
  QLabel* lWalletHeader;
  TpulAction* aOpenOrderBook;
  bool OpenData() override;
  std::string GetCaption() override { return "Движение средств кошельков"; }
  TpulActionList* GetToolActions() override { return alView; }
  // Opens the focused movement's book (on its invoice when LocateInvoice); only a movement of
  // an invoice has one.
  virtual void OpenOrderBook(bool LocateInvoice);
  // The texts of the report's cells.
  static std::string OperationTypeText(const Variant& OperationType);
  // Why a period may not be reported ("" when it may): both dates, the begin not after the end
  // nor before the first day of the wallets' records, at most a year.
  static std::string PeriodError(const Variant& DateFrom, const Variant& DateTill);

private:
  void RefreshHeader();
};

void RegisterWalletPaymentView();
void UnregisterWalletPaymentView();
