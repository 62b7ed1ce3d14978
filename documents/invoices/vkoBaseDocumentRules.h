// The decisions of the invoice boxes, the documents register and the wallet dialogs that depend on
// values only: the texts of the questions and warnings, the statuses an invoice may be given, the
// status the payments bring, the paid percentage, the debts of the indebtedness report and the
// money an annulled invoice gives back to the wallet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

// Invoice statuses.
enum TvkoDocumentStatus : int32_t {
  dsNotSaved = 1,
  dsIssued = 2,
  dsPartlyPaid = 3,
  dsPaid = 5,
  dsAnnulled = 6,
  dsHeld = 7,
  dsPartlyPaidFixed = 8,
  dsPaidFixed = 9,
};
// The status's caption ("" for a number without one).
std::string DocumentStatusCaption(int32_t Status);

// The cancellation question: the customer invoice's number and, when a sub-agency invoice goes
// with it, that one's (empty: none).
std::string BuildCancelInvoiceQuestion(const std::string& CustomerNumber, const std::string& SubagencyNumber);
// The question of the supplier invoice box.
std::string BuildCancelSupplierInvoiceQuestion(const std::string& Number);

// The statuses the status drop-down offers. The customer invoice box and the register: 8 and 9
// when something is paid and a payment is fixed, 3 and 5 when something is paid, else 2, 3, 5, 8
// and 9. The other invoices: 2, 3 and 5.
std::vector<int32_t> OfferedInvoiceStatuses(bool CustomerRule, const Variant& PrepayValue, bool HasFixedPayment);

// The status an invoice gets after its payments changed: Computed is the payment summary's; an
// invoice that was in status 7 keeps 7 where the payments would bring it back to 2.
int32_t StatusAfterPayments(int32_t StatusBefore, int32_t Computed);

// "Процент предоплаты: 25,00%" for positive amounts, else empty.
std::string PrepayPercentHint(const Variant& Total, const Variant& PrepayValue);
// "(Нет)" for no margin, else "0,5 %".
std::string PayPercentMarginText(const Variant& Margin);
// The captions of the client payment scheme ("(По договору)" when empty) and of the accounting
// scheme (empty when none).
std::string ClientPaymentSchemeText(const Variant& Scheme);
// The name of a reference record in a tourism lookup (whichever of "Name" and
// "Name_multilanguage" it has); the number itself where the lookup is not loaded or fails.
std::string ReferenceNameOf(const char* Lookup, const Variant& Id);
// A bank account as the book's bank accounts name it ("Name, AccountNumber"); empty for no
// account, the number itself when the list is missing or lacks that account.
class TpulCustomClientDataSet;
std::string BankAccountText(TpulCustomClientDataSet* Accounts, const Variant& Id);
std::string PaymentsControlSchemeText(const Variant& Scheme);
// The kind of a part of an invoice line ("В том числе"): 2 commission, 3 discount, else a tax.
std::string BaseDocumentItemExtTypeText(const Variant& ExtType);
// The description of an invoice line: its order's text, else "Заказ №" and the order's number.
std::string InvoiceLineDescription(const Variant& OrderData, const Variant& OrderNumber);

// The paid share in percent, two decimals, halves away from zero like every rounding of money in
// the system; Null when the total is 0 or empty.
Variant PayRate(const Variant& Total, const Variant& PrepayValue);

// The pay schedule page: never for an unsaved or annulled invoice; else when the schedule has rows.
bool PayScheduleVisible(int32_t Status, bool HasRows);
extern const char* const SvkoPayScheduleWarning;
extern const char* const SvkoPayScheduleManualWarning;
// The annulment conditions' warning: none listed, some with a sum, none with a sum.
std::string PenaltyConditionsWarning(bool HasConditions, bool AnyPositive);

// The debts of an invoice in the indebtedness report: the tour operator's, the agency's and the
// balance (operator's − agency's). Empty amounts count as 0.
struct TvkoInvoiceDebt {
  Currency OperatorDebt, AgencyDebt, Balance;
};
TvkoInvoiceDebt InvoiceDebt(int32_t Status, const Variant& Total, const Variant& PrepayValue);

// One payment as the money rules read it.
struct TvkoPaymentRow {
  Currency Amount;
  bool Cancelled = false;
  bool FromWallet = false;  // it has a WalletId
};
// What an annulled invoice may give back to its wallet: the paid amount less what came without
// a wallet (a negative sum of those counts as 0).
Currency WalletRemainder(const Variant& PrepayValue, const std::vector<TvkoPaymentRow>& Payments);

// The keys of the invoices "Перевыставить все счета" sends: every invoice not annulled, each once,
// in dataset order (the dataset's fields Id and DocumentStatus).
std::vector<int32_t> ReissueKeys(TpulCustomClientDataSet& Invoices);

// Whether the payment system text names the wallet (braces and case do not matter).
bool IsWalletPaymentSystem(const Variant& PaymentSystemGuid);
bool IsManualPaymentSystem(const Variant& PaymentSystemGuid);
// Whether a payment's cell (by its field) may be edited in the register: the document, date,
// amount and commission of a manual payment added in this edit; the fixed mark with its right;
// the lock of a payment not fixed with its right; nothing of a cancelled payment's marks. Other
// cells as the grid decides (true).
bool PaymentCellEditable(const std::string& Field, bool Inserted, bool Cancelled, bool Manual, bool Fixed, bool CanFix, bool CanLock);

// Amounts of lines in other currencies summed per currency, in the order the currencies first
// appear; the footer shows them joined by "; ".
struct TvkoCurrencyTotal {
  Variant CurrencyId;
  Currency Amount;
};
void AddCurrencyTotal(std::vector<TvkoCurrencyTotal>& Totals, const Variant& CurrencyId, const Variant& Amount);

// Whether a commission or discount cell of a sub-agency invoice's line is marked "*" (the amount is
// not final yet): never on a penalty; an order line when it or one of its service lines lacks the
// amount, a service line when it lacks it.
bool AmountUnconfirmed(bool OrderLine, bool Empty, bool IsPenalty, bool ServiceLineOpen);
inline constexpr const char* SvkoAmountUnconfirmedHint = "Окончательно величина должна быть согласованна с поставщиком";

// The order-history events of an invoice's status change: 4022 for annulment (one parameter, the
// number), else 3027 (number, old status, new status).
int32_t StatusHistoryEvent(int32_t NewStatus);
std::vector<std::string> StatusHistoryParams(const std::string& DocNumber, int32_t OldStatus, int32_t NewStatus);
