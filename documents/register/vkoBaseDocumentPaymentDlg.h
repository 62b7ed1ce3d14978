// "Оплата счетов": the invoices one wallet may pay, each with its payments. A click on "Оплатить
// счет" pays the invoice from the wallet (what remains of it; no more than the wallet, or the
// wallet and its credit with the consent box, holds) or gives its wallet money back; OK saves every
// payment of the run in one apply of vko_BaseDocumentPayment_Edit, with the books of the changed
// invoices locked for the session.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "controls/pulForms.h"
#include "runtime/Variant.h"

class QLabel;
class TgarClientDataFrame;
class TgarChildClientDataFrame;
class TgarDataGrid;
class TgarGridDBTableView;
class QCheckBox;
class TpulButton;

class TvkoBaseDocumentPaymentDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentPaymentDialog(QWidget* Owner = nullptr);
  ~TvkoBaseDocumentPaymentDialog() override;

  std::unique_ptr<TgarClientDataFrame> DataFrame;
  TgarChildClientDataFrame* dfVkc_basedocument;
  TgarChildClientDataFrame* dfVkc_payment;
  TgarDataGrid *gInvoices, *gPayments;
  TgarGridDBTableView *gvInvoices, *gvPayments;
  QLabel *eWalletTotal, *eWalletCreditBalance;
  QCheckBox *cbIncludePayment, *cbOrderBookOnly, *cbUseCredtLimiit;
  TpulButton *bOK, *bCancel;

  // Opens the wallet's invoices; OrderBookId (may be Null) restricts the list to one book.
  void Initialize(const Variant& WalletId, const Variant& OrderBookId, bool PayRight);
  // The check of "Оплатить счет": 0 unpaid, 1 paid, 2 part paid.
  int32_t InvoicePayState();
  // The click on "Оплатить счет" of the focused invoice.
  void ToggleInvoicePayment();
  // Locates an invoice by its key.
  bool LocateInvoice(const Variant& Id);
  Currency WalletRemainder() const { return FRemainder; }
  Currency DistributedSum() const { return FDistributed; }
  // Saves: the balance check, then the apply. False (and the warning) when refused.
  bool Save();

private:
  void PayInvoiceFromWallet();
  void ReturnInvoicePayment();
  bool AddPayment(Currency Amount, bool Return);
  void RecomputeInvoice();
  bool LockInvoiceOrderBook();
  void ShowFigures();
  void Refilter();
  Variant FOrderBookId;
  bool FPayRight = false;
  Currency FRemainder, FDistributed, FCreditLimit, FSpendable;
  std::set<int64_t> FLockedBooks;
  std::set<int64_t> FAddedPayments;
  std::set<int64_t> FPaidAtStart;  // invoices paid when the dialog opened  // the keys the dialog gave its own rows
  int32_t FNextKey = -1;
};

// Opens the dialog modally; true when it closed with its payments saved.
bool ExecuteBaseDocumentPaymentDialog(QWidget* Owner, const Variant& WalletId, const Variant& OrderBookId, bool PayRight,
                                      bool ChangeRight, bool LockRight, bool FixRight);
