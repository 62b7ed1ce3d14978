// "Платежи клиентов": the payments received from customers. "Все платежи" lists the payments of
// the chosen payer; "Кошелек" the movements of one wallet, with the wallet's balance above the grid
// (call 302, read through ReadWalletFigures) and the invoice payment dialog for the wallet.
#pragma once

#include <memory>

#include "framework/views/garClientVwFrame.h"

class QLabel;
class QRadioButton;
class TDataSource;
class TgarClientDataSource;
class TgarLookupComboBox;
class TpulButton;

// The application item of "Платежи клиентов".
inline constexpr char CustomerPaymentObjectID[] = "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E73}";

class TvkoCustomerPaymentViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoCustomerPaymentViewFrame(QWidget* Owner = nullptr);
  ~TvkoCustomerPaymentViewFrame() override;
  QRadioButton *rbAll, *rbWallet;
  // The customer type: "Турагентства" (1), "Частные клиенты" (3; "Сеть турагентств" in wallet
  // mode), "Корпоративные клиенты" (2).
  QRadioButton *rbTouragency, *rbPerson, *rbCorporative;
  // The payer's part of the parameters: the customer type row and the payer.
  QWidget* pCustomerType;
  QLabel *lCustomerType, *lPartnerId;
  QLabel* lWalletHeader;
  TgarCustomEdit *ePartnerId, *eDateBegin, *eDateEnd;
  // The wallet picked from the wallet list of the chosen payer and customer type; "Найти..."
  // loads the list and takes its only wallet, or drops the list down.
  TgarLookupComboBox* eWalletId;
  TpulButton* bFindWallet;
  QLabel* lWallet;
  TgarClientDataSource* cdsWalletLoad;
  // The accounts that created payments (DocType 401), by GUID, in the user's language. Read again
  // each time the payments are.
  TgarClientDataSource* cdsCreator_Load;
  // "Добавить платеж" puts money into the chosen wallet by hand, "Отменить платеж" cancels a
  // payment (its money leaves the wallet again), "Оплатить счета" pays invoices from the wallet.
  TpulAction *aPayAdd, *aPayAvoided, *aInvoicePayment;
  bool WalletMode() const;
  int32_t CustomerType() const;
  // Wallet mode on the wallet of an agency network (customer type 3).
  bool NetworkWalletMode() const { return WalletMode() && CustomerType() == 3; }
  // A double click on a movement of an invoice opens its book at the invoice, unless refused with
  // "Доступ к заявкам других турагентств сети недоступен для данного пользователя".
  void OpenFocusedOrderBook();
  virtual bool IsOrderBookAccessDenied() { return false; }
  // Loads the wallets of the parameters' payer and customer type.
  void LoadWalletList();
  // "Найти...": the list loaded, its only wallet chosen, else the list dropped down.
  void FindWallet();
  // A change of mode, payer or customer type forgets the chosen wallet and closes the list.
  void ResetWallet();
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
  // Shows the movements of one wallet around one of its payments: wallet mode, the wallet, the day
  // of PayDate with the days before and after (no period without a date), the payment focused.
  // False when the list did not open.
  bool ShowWalletPayment(const Variant& WalletId, const Variant& PaymentId, const Variant& PayDate);
  bool OpenData() override;
  std::string GetCaption() override { return "Платежи клиентов"; }
  TpulActionList* GetToolActions() override { return alView; }

private:
  void ModeChanged();
  bool FCancelling = false;
  bool FResetting = false;
  // The wallet list and its source outlive the wallet editor (the destructor frees it first).
  std::unique_ptr<TgarClientDataSource> FWalletList;
  std::unique_ptr<TDataSource> FWalletSource;
  std::unique_ptr<TgarClientDataSource> FCreatorLoad;
  int32_t FNextKey = -1;
};

// "Платежи клиентов" in a new desktop window at a payment of a wallet (the documents register's jump
// from a wallet payment); the view, or nullptr when the session offers no such view.
TvkoCustomerPaymentViewFrame* ShowWalletPaymentInCustomerPayments(const Variant& WalletId, const Variant& PaymentId,
                                                                  const Variant& PayDate);
