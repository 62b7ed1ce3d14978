// Small dialogs of the order book editor: the rate date of an invoice made on a date, the book's
// issued tickets, the customer's balance, a transport price changed by a remote booking and the
// book's banner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tourism/dialogs/vkcAppDlg.h"
#include "runtime/Variant.h"

class IInterface;
class QLabel;
class QLineEdit;
class TDataSource;
class TgarMemo;
class TgarDateEdit;
class TpulCustomDataFrame;
class TvkoOrderBookETicketListBox;

// "Выбор даты курса": a day up to today; OK only with a date.
class TvkoSelectDateDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoSelectDateDialog(QWidget* Owner = nullptr);
  QLabel* lDate;
  TgarDateEdit* eDate;
  void bOKClick();
};

// Whether the rate date may be that day (days after today are refused).
bool IsRateDateAllowed(TDateTime Date, TDateTime Today);
// Asks the rate date: the date, Null when cancelled.
Variant ChooseRateDate();

// "Выписанные билеты": the book's electronic tickets (the e-ticket list), closed with OK.
class TvkoOrderBookIssuedTicketsDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookIssuedTicketsDialog(QWidget* Owner = nullptr);
  TvkoOrderBookETicketListBox* vkoOrderBookETicketListBox;
};
void ShowIssuedTicketsDialog(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* Tickets);

// "Баланс …": the customer's debts and money as the server counts them for a wallet on a payment
// reference date (call 302 of the order book module).
struct TvkoClientBalance {
  Variant Debt, OverdueDebt, AnnulledBalance, WalletBalance, CreditBalance, CurrencyId;
};
// The six values of the server's answer in their order (Null where it gave none or nothing).
TvkoClientBalance ReadClientBalance(const Variant& Answer);
class TvkoCheckBalanceClientDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoCheckBalanceClientDialog(QWidget* Owner = nullptr);
  // The rows: "Задолженность", "Просроченная задолженность", "Остаток в кошельке", "На
  // аннулированных счетах", "Баланс с учетом аннулированных счетов" (the annulled invoices'
  // balance less the debt), "Кредитный баланс"; money texts in the answer's currency.
  void ShowBalance(const TvkoClientBalance& Balance);
  QLabel* Value(int Row) const { return FValues[Row]; }
  static constexpr int RowCount = 6;

private:
  QLabel* FValues[RowCount];
};
// The server's answer for a wallet and a reference date (the order book module by default).
std::function<Variant(const Variant& ReferenceDate, const Variant& WalletId)>& ClientBalanceHook();
bool ShowClientBalanceDialog(const Variant& WalletId, const Variant& ReferenceDate, const std::string& CaptionSuffix);

// An amount as the dialogs show it: money text in its currency (the amount alone without one).
std::string DialogMoneyText(const Variant& Amount, const Variant& CurrencyId);

// "Изменилась цена заказа": the old and the new price of a transport order booked in a remote
// system; True when the user takes the new one.
class TvkoTranspOrderRemoteReservationPriceChangedDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoTranspOrderRemoteReservationPriceChangedDialog(QWidget* Owner = nullptr);
  QLineEdit *eOldPrice, *eNewPrice;
};
bool ConfirmNewTranspPrice(const Variant& OldAmount, const Variant& OldCurrency, const Variant& NewAmount,
                           const Variant& NewCurrency);

// "Работа с баннером": the book's banner ("Баннер: ") in a memo.
class TvkoOrderBookBannerEditDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookBannerEditDialog(QWidget* Owner = nullptr);
  QLabel* lBanner;
  TgarMemo* eBanner;
};
// Edits the banner of Source's record: OK puts the memo's text into the record (editing it), any
// other close changes nothing. Nothing happens without a source; true when closed with OK.
bool EditBannerDialog(TDataSource* Source);
