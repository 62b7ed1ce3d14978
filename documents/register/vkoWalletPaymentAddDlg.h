// "Добавление платежа из кошелька.": one payment from the customer's wallet to the invoice being
// edited (the invoice box and the documents register open it). It shows the money left in the
// wallet and the credit balance (call 302), proposes what the wallet can pay of what the invoice
// still wants, and with the consent box lets the credit limit pay too. On OK the payment is added
// to the invoice's payments and applied there; it is saved with the invoice.
#pragma once

#include <string>

#include "controls/pulForms.h"
#include "runtime/Variant.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TpulButton;
class TpulCustomDataFrame;

// What a typed amount comes to: valid, the amount rounded to two decimals, or the reason.
struct TvkoWalletAmountCheck {
  bool Valid = false;
  Currency Amount;
  std::string Error;
};

class TvkoWalletPaymentAddDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TvkoWalletPaymentAddDialog(QWidget* Owner = nullptr);

  QLabel *eWalletTotal, *eWalletCreditBalance;
  QLineEdit* eAbsoluteValue;
  QCheckBox *cbLocked, *cbUseCredtLimiit;
  QWidget* pCredtLmit;
  TpulButton *bOK, *bCancel;

  // What the wallet may pay of Wanted: with the consent the money left and the credit balance
  // (the credit balance alone when nothing is left), without it the money left (0 when none).
  static Currency ProposeAmount(bool Consent, Currency MoneyLeft, Currency CreditBalance, Currency Wanted);
  // The check of a typed amount against what may be paid.
  static TvkoWalletAmountCheck CheckAmount(const std::string& Text, bool Consent, Currency MoneyLeft, Currency CreditBalance,
                                           Currency Wanted);

  // The wallet's figures, its currency and what the invoice still wants; the amount box gets the
  // proposal without the consent.
  void Setup(Currency MoneyLeft, Currency CreditBalance, const Variant& CurrencyId, Currency Wanted);
  // The amount when it is valid (the warning otherwise, and false).
  bool AcceptAmount(Currency& Amount);
  bool Consent() const;

private:
  Currency FMoneyLeft, FCreditBalance, FWanted;
  Variant FCurrencyId;
};

// Asks the wallet's figures, shows the dialog and, on OK, adds the wallet payment to Payments (a
// frame of an invoice's payments) and applies it there. True when OK was pressed.
bool ExecuteWalletPaymentAddDialog(QWidget* Owner, const Variant& WalletId, Currency Wanted, TpulCustomDataFrame* Payments);
