/*
 * Computes the texts, statuses, percentages, debts and yes/no answers that the invoice boxes show
 * or act on. The functions share no state: each works from the values passed in, so the payment
 * commands can ask them before changing a record. Where a dataset is read, a clone walks it and
 * the caller's current record stays put. Empty values have their own branch in most texts, while
 * empty money counts as zero.
 */
#include "documents/invoices/vkoBaseDocumentRules.h"

#include <algorithm>
#include <cstdlib>

#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protDocuments.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace DocField = protDocuments::Field;
namespace BookField = protOrderBook::Field;

namespace {

const char* const LineBreak = "\n";

// A ratio of two money amounts times Factor, in hundredths, halves away from zero (exact: no
// doubles on the way).
int64_t RatioHundredths(Currency Part, Currency Whole, int64_t Factor) {
  // The amount is widened to 128 bits before multiplying, since times 10000 it could overflow 64
  // bits. Both amounts have the same scale, which cancels out in the ratio.
  const __int128 Num = static_cast<__int128>(Part.Value) * Factor * 100;
  // Whole must not be zero, as it becomes the divisor. PrepayPercentHint and PayRate both check
  // this before calling.
  const __int128 Den = static_cast<__int128>(Whole.Value);
  // The sign is set aside and put back at the end, because integer division truncates toward zero
  // and the rounding below is right only for non-negative numbers.
  const bool Negative = (Num < 0) != (Den < 0);
  const __int128 N = Num < 0 ? -Num : Num, D = Den < 0 ? -Den : Den;
  // Adding half the divisor rounds to nearest. For 2 of 3 with Factor 100, N is 20000 and D is 3,
  // so 40003 / 6 gives 6667, that is 66.67.
  const __int128 Q = (2 * N + D) / (2 * D);
  return static_cast<int64_t>(Negative ? -Q : Q);
}

std::string Hundredths(int64_t V) {
  // The sign is remembered separately because the whole part can be zero: -5 becomes "-0" and
  // "05", where -5 / 100 alone would lose the minus. The fraction is padded to two digits, so 3305
  // ends in "05", not "5".
  const bool Negative = V < 0;
  const int64_t A = std::llabs(V);
  std::string Frac = std::to_string(A % 100);
  if (Frac.size() < 2) Frac = "0" + Frac;
  return (Negative ? "-" : "") + std::to_string(A / 100) + FormatSettings().DecimalSeparator + Frac;
}

// Brings a GUID to one form, trimmed, upper case and in braces, so that plain string comparison
// works whichever way it was stored. A missing opening brace is taken to mean that both are
// missing.
std::string GuidText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  std::string S = Trim(VarToStr(V));
  if (!S.empty() && S.front() != '{') S = "{" + S + "}";
  return AnsiUpperCase(S);
}

}  // namespace

// Gives "name, number" for the account, or whichever of the two is filled. The id itself is the
// fallback when there is no list, no matching row, no text in the row, or an exception on the way.
std::string BankAccountText(TpulCustomClientDataSet* Accounts, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return {};
  if (Accounts) {
    try {
      // A closed list is opened here and stays open, so later calls find it ready.
      if (!Accounts->Active()) Accounts->Open();
      // A clone keeps the list's own position for whoever else walks it.
      TvkoClone Walk(*Accounts);
      if (Walk->Locate(DocField::Id, Id, 0)) {
        std::string Text = Trim(VarToStr(FieldValueOrNull(*Walk, DocField::Name)));
        const std::string Number = Trim(VarToStr(FieldValueOrNull(*Walk, BookField::AccountNumber)));
        if (!Number.empty()) Text += (Text.empty() ? "" : ", ") + Number;
        if (!Text.empty()) return Text;
      }
    } catch (const std::exception&) {
    }
  }
  return VarToStr(Id);
}

std::string BaseDocumentItemExtTypeText(const Variant& ExtType) {
  if (VarIsEmptyValue(ExtType)) return {};
  switch (VarToIntOrZero(ExtType)) {
  case 2: return "Комиссия";
  case 3: return "Скидка";
  // Every code other than 2 and 3 is shown as a tax, including codes not known here.
  default: return "Налог";
  }
}

std::string ClientPaymentSchemeText(const Variant& Scheme) {
  // No scheme has a caption of its own, while an unknown number is shown as it is instead of being
  // hidden.
  if (VarIsEmptyValue(Scheme)) return "(По договору)";
  switch (VarToIntOrZero(Scheme)) {
  case 1: return "Оплата туроператору";
  case 2: return "Оплата на месте";
  default: return VarToStr(Scheme);
  }
}

std::string PaymentsControlSchemeText(const Variant& Scheme) {
  if (VarIsEmptyValue(Scheme)) return {};
  switch (VarToIntOrZero(Scheme)) {
  case 1: return "Юридическое лицо";
  case 2: return "Физическое лицо";
  default: return VarToStr(Scheme);
  }
}

std::string DocumentStatusCaption(int32_t Status) {
  switch (Status) {
  case dsNotSaved: return "Не сохранен";
  case dsIssued: return "Выставлен";
  case dsPartlyPaid: return "Частично оплачен";
  case dsPaid: return "Оплачен";
  case dsAnnulled: return "Аннулирован";
  case dsHeld: return "Ожидает оплаты";
  case dsPartlyPaidFixed: return "Частично оплачен (фиксирован)";
  case dsPaidFixed: return "Оплачен (фиксирован)";
  // An unknown status gives an empty caption.
  default: return {};
  }
}

std::string BuildCancelInvoiceQuestion(const std::string& CustomerNumber, const std::string& SubagencyNumber) {
  // One invoice of each side: the first word form of "счет|счета|счетов".
  std::string Text = "счет покупателя №" + CustomerNumber;
  if (!SubagencyNumber.empty()) Text += " и счет субагентства №" + SubagencyNumber;
  return "Вы действительно хотите аннулировать " + Text + "?" + LineBreak +
         "После аннуляции счёта заявка будет автоматически сохранена.";
}

std::string BuildCancelSupplierInvoiceQuestion(const std::string& Number) {
  return "Вы действительно хотите аннулировать счет поставщика №" + Number + "?" + LineBreak +
         "После аннуляции счёта заявка будет автоматически сохранена.";
}

// Not saved, annulled and held are never offered. Under the customer rule, money received narrows
// the choice to one pair, fixed or not depending on the payments; with nothing paid, or a negative
// sum, all five are offered.
std::vector<int32_t> OfferedInvoiceStatuses(bool CustomerRule, const Variant& PrepayValue, bool HasFixedPayment) {
  if (!CustomerRule) return {dsIssued, dsPartlyPaid, dsPaid};
  if (VarToCurrOrZero(PrepayValue) > Currency())
    return HasFixedPayment ? std::vector<int32_t>{dsPartlyPaidFixed, dsPaidFixed} : std::vector<int32_t>{dsPartlyPaid, dsPaid};
  return {dsIssued, dsPartlyPaid, dsPaid, dsPartlyPaidFixed, dsPaidFixed};
}

int32_t StatusAfterPayments(int32_t StatusBefore, int32_t Computed) {
  // Only the "issued" result is overridden. A held invoice that receives part of its money becomes
  // partly paid like any other.
  return StatusBefore == dsHeld && Computed == dsIssued ? dsHeld : Computed;
}

std::string PrepayPercentHint(const Variant& Total, const Variant& PrepayValue) {
  const Currency T = VarToCurrOrZero(Total), P = VarToCurrOrZero(PrepayValue);
  // No hint without a positive total and a positive payment, which also keeps zero out of the
  // divisor. Otherwise 1000 paid of 3000 gives 33.33 percent, written with the current decimal
  // separator.
  if (T <= Currency() || P <= Currency()) return {};
  return "Процент предоплаты: " + Hundredths(RatioHundredths(P, T, 100)) + "%";
}

std::string InvoiceLineDescription(const Variant& OrderData, const Variant& OrderNumber) {
  return VarIsEmptyValue(OrderData) ? "Заказ №" + VarToStr(OrderNumber) : VarToStr(OrderData);
}

std::string PayPercentMarginText(const Variant& Margin) {
  // Only an empty margin reads as none; a margin of zero is still printed as a percentage.
  if (VarIsEmptyValue(Margin)) return "(Нет)";
  return FloatToStr(Margin.AsDouble()) + " %";
}

Variant PayRate(const Variant& Total, const Variant& PrepayValue) {
  const Currency T = VarToCurrOrZero(Total);
  // A zero total has no rate, so the result is Null, not 0. Unlike the hint above, negative
  // amounts are calculated: -500 of 1000 gives -50.
  if (T == Currency()) return Variant::Null();
  return Variant(static_cast<double>(RatioHundredths(VarToCurrOrZero(PrepayValue), T, 100)) / 100.0);
}

const char* const SvkoPayScheduleWarning =
    "Минимальный процент предоплаты должен быть внесен до даты платежа во избежание аннуляции заявки.";
const char* const SvkoPayScheduleManualWarning =
    "В счёте присутствуют заказы, на которые не распространяются правила предоплаты и автоматической аннуляции. "
    "Контроль оплаты и аннуляции счёта должен выполняться вручную!";

bool PayScheduleVisible(int32_t Status, bool HasRows) {
  return Status != dsNotSaved && Status != dsAnnulled && HasRows;
}

std::string PenaltyConditionsWarning(bool HasConditions, bool AnyPositive) {
  // This test comes first: with no conditions at all, AnyPositive is not looked at.
  if (!HasConditions)
    return "Сумма возмещения фактических затрат туроператора будет определена после обработки аннуляции заказа.";
  if (AnyPositive) return "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.";
  return "Аннуляция услуг по счету не влечет за собой возмещения фактических затрат туроператора.";
}

// At most one of the two debts is set, and Balance is positive when the operator owes. Total 1000
// with 1200 paid gives an operator debt of 200; with 300 paid, an agency debt of 700 and a balance
// of -700.
TvkoInvoiceDebt InvoiceDebt(int32_t Status, const Variant& Total, const Variant& PrepayValue) {
  TvkoInvoiceDebt D;
  const Currency Paid = VarToCurrOrZero(PrepayValue);
  if (Status != dsAnnulled) {
    const Currency Difference = VarToCurrOrZero(Total) - Paid;
    if (Difference < Currency()) D.OperatorDebt = -Difference;
    if (Difference > Currency()) D.AgencyDebt = Difference;
  } else {
    // Nothing is due on an annulled invoice, so Total is ignored and whatever was paid is owed
    // back.
    if (Paid > Currency()) D.OperatorDebt = Paid;
    if (Paid < Currency()) D.AgencyDebt = -Paid;
  }
  D.Balance = D.OperatorDebt - D.AgencyDebt;
  return D;
}

// What remains of the paid sum once money from outside the wallet is taken off. With 1000 paid and
// a live payment of 600 from elsewhere, 400 is left. Cancelled rows don't count.
Currency WalletRemainder(const Variant& PrepayValue, const std::vector<TvkoPaymentRow>& Payments) {
  Currency OtherMoney;
  for (const TvkoPaymentRow& P : Payments)
    if (!P.Cancelled && !P.FromWallet) OtherMoney = OtherMoney + P.Amount;
  // A negative sum of other payments counts as zero, or it would raise the remainder: with 300
  // paid and -50 from elsewhere the answer stays 300, not 350. The result itself can be negative,
  // and the caller must test for that.
  if (OtherMoney < Currency()) OtherMoney = Currency();
  return VarToCurrOrZero(PrepayValue) - OtherMoney;
}

// Collects the ids of the invoices that are not annulled, in dataset order. Rows without an id are
// left out and a repeated id is taken once. A closed dataset gives an empty list.
std::vector<int32_t> ReissueKeys(TpulCustomClientDataSet& Invoices) {
  std::vector<int32_t> Keys;
  if (!Invoices.Active()) return Keys;
  // A cursor of its own: the editor's current invoice stays where it is.
  TvkoClone Walk(Invoices);
  for (Walk->First(); !Walk->Eof(); Walk->Next()) {
    if (VarToIntOrZero(Walk->FieldByName(DocField::DocumentStatus)->Value()) == dsAnnulled) continue;
    const Variant Id = Walk->FieldByName(DocField::Id)->Value();
    if (VarIsEmptyValue(Id)) continue;
    const int32_t Key = Id.AsInteger();
    if (std::find(Keys.begin(), Keys.end(), Key) == Keys.end()) Keys.push_back(Key);
  }
  return Keys;
}

bool IsWalletPaymentSystem(const Variant& PaymentSystemGuid) {
  // Relies on the constant being in the form GuidText produces, in upper case and braces;
  // otherwise no payment would match.
  return GuidText(PaymentSystemGuid) == protDocuments::WalletPaymentSystemGuid;
}

bool IsManualPaymentSystem(const Variant& PaymentSystemGuid) {
  return GuidText(PaymentSystemGuid) == protDocuments::ManualPaymentSystemGuid;
}

void AddCurrencyTotal(std::vector<TvkoCurrencyTotal>& Totals, const Variant& CurrencyId, const Variant& Amount) {
  // An amount without a currency belongs to no total and is dropped. Other currencies keep the
  // order in which they first appear: 100 USD, 50 EUR and 30 USD give 130 USD, then 50 EUR.
  if (VarIsEmptyValue(CurrencyId)) return;
  for (TvkoCurrencyTotal& T : Totals)
    if (VarSameValues(T.CurrencyId, CurrencyId)) {
      T.Amount = T.Amount + VarToCurrOrZero(Amount);
      return;
    }
  Totals.push_back({CurrencyId, VarToCurrOrZero(Amount)});
}

bool AmountUnconfirmed(bool OrderLine, bool Empty, bool IsPenalty, bool ServiceLineOpen) {
  // A penalty is never unconfirmed. An empty amount always is otherwise, and a filled one only on
  // an order line that still has an open service line.
  return !IsPenalty && (Empty || (OrderLine && ServiceLineOpen));
}

// Must split on the same condition as StatusHistoryParams: the annulment event goes with the
// number alone, the other one with the number and both statuses.
int32_t StatusHistoryEvent(int32_t NewStatus) { return NewStatus == dsAnnulled ? 4022 : 3027; }

std::vector<std::string> StatusHistoryParams(const std::string& DocNumber, int32_t OldStatus, int32_t NewStatus) {
  if (NewStatus == dsAnnulled) return {DocNumber};
  return {DocNumber, std::to_string(OldStatus), std::to_string(NewStatus)};
}

// Answers for one cell of the payments grid. The document, date, amount and commission can be
// typed only in a new manual payment, so on a saved one just the two flags depend on rights.
// Fields not named here are editable.
bool PaymentCellEditable(const std::string& Field, bool Inserted, bool Cancelled, bool Manual, bool Fixed, bool CanFix, bool CanLock) {
  if (Field == DocField::PayDocument || Field == DocField::PayDate || Field == DocField::PayAmount || Field == DocField::CommissionSum)
    return Inserted && !Cancelled && Manual;
  if (Field == DocField::Fixed) return !Cancelled && CanFix;
  // A fixed payment can't have its lock changed, but a locked one can still be fixed or unfixed by
  // a user with that right.
  if (Field == DocField::Locked) return !Cancelled && !Fixed && CanLock;
  return true;
}
