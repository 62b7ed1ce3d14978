// The payments of the invoice box: the commands the editor runs on the current invoice and the
// invoice's status, paid amount, date and documents after each applied payment.
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/invoices/vkoPaymentRecords.h"

#include <QApplication>
#include <QTabWidget>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace DocField = protDocuments::Field;

namespace {


// Returns true when the book is in edit, whether it was so already or this call put it there.
// Edit() runs only for a book not yet editing, and false means the caller must leave the payments
// alone.
bool RootEditing(TpulCustomDataFrame* Root) {
  if (!Root) return false;
  return Root->IsEditing() || Root->Edit();
}

}  // namespace

// The hook lives in a function-local static, so it exists from the first call whatever the order
// of static initialisation. The reference lets an installer assign it. Callers test it first,
// because calling an empty std::function throws.
std::function<bool(TvkoBaseDocumentEditBox&, const Variant&, const Variant&, bool, bool, bool, bool)>&
TvkoBaseDocumentEditBox::PayInvoicesHook() {
  static std::function<bool(TvkoBaseDocumentEditBox&, const Variant&, const Variant&, bool, bool, bool, bool)> Hook;
  return Hook;
}

std::function<bool(TvkoBaseDocumentEditBox&, const Variant&, Currency, TpulCustomDataFrame*)>&
TvkoBaseDocumentEditBox::WalletPaymentHook() {
  static std::function<bool(TvkoBaseDocumentEditBox&, const Variant&, Currency, TpulCustomDataFrame*)> Hook;
  return Hook;
}

TDataSet* TvkoBaseDocumentEditBox::Payments() const { return FPaymentFrame ? FPaymentFrame->GetDataSet() : nullptr; }

// The cast gives null both without a payments frame and for a dataset that is not a client
// dataset, so either case counts as "not new".
bool TvkoBaseDocumentEditBox::PaymentIsNew() const {
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments());
  return P && P->Active() && !P->IsEmpty() && IsRecordInserted(*P);
}

void TvkoBaseDocumentEditBox::ApplyPendingPayment() {
  TDataSet* P = Payments();
  if (FPaymentFrame && FPaymentFrame->IsEditing() && P && (P->State() == dsEdit || P->State() == dsInsert)) FPaymentFrame->Apply();
}

bool TvkoBaseDocumentEditBox::PaymentsGridFocused() const {
  if (pcServices->currentWidget() != tsPayments) return false;
  QWidget* F = QApplication::focusWidget();
  // The focus may sit in a child widget of the grid, such as a cell's editor, so the whole parent
  // chain is climbed. With no focused widget the loop doesn't run and the answer is false.
  for (QWidget* W = F; W; W = W->parentWidget())
    if (W == gvVkc_payment) return true;
  return false;
}

bool TvkoBaseDocumentEditBox::ShowPayment(const Variant& PaymentKey) {
  // The key is kept for the case where the payments are not open yet. If they are open, it is
  // cleared before Locate, so nothing that reacts to the move finds a request still pending. The
  // method returns true even when no row has the key.
  FPaymentToShow = PaymentKey;
  pcServices->setCurrentWidget(tsPayments);
  gvVkc_payment->setFocus();
  if (TDataSet* P = Payments(); P && P->Active() && !VarIsEmptyValue(PaymentKey)) {
    // The payments are there already: position now.
    FPaymentToShow = Variant::Null();
    P->Locate(DocField::Id, PaymentKey, 0);
  }
  return true;
}

bool TvkoBaseDocumentEditBox::CanAddPayment() { return CanAddPaymentManually() && PaymentsGridFocused(); }

bool TvkoBaseDocumentEditBox::CanCancelPayment() {
  TDataSet* P = Payments();
  if (!PaymentsGridFocused() || !SupportsWalletPayments() || !CanCancelPaymentManually() || !P || !P->Active() || P->IsEmpty())
    return false;
  // A payment can be cancelled once only: the avoidance date must still be empty. Fixed and locked
  // payments are refused as well.
  return DocumentFieldValue(P, DocField::AvoidanceDateTime).IsNull() && !VarToBoolOrFalse(DocumentFieldValue(P, DocField::Fixed)) && !VarToBoolOrFalse(DocumentFieldValue(P, DocField::Locked));
}

bool TvkoBaseDocumentEditBox::CanAddWalletPayment() {
  return SupportsWalletPayments() && CanEditPayments() && PaymentsGridFocused() && !VarIsEmptyValue(BookValue(DocField::WalletId));
}

bool TvkoBaseDocumentEditBox::CanPayInvoices() { return CanAddWalletPayment(); }

bool TvkoBaseDocumentEditBox::CanReturnPayment() {
  TDataSet* P = Payments();
  if (!CanAddWalletPayment() || !P || !P->Active() || P->IsEmpty()) return false;
  // Only money that came in from the wallet can go back, so the amount must be above zero. This
  // also rules out a return row, which carries the opposite amount.
  return IsWalletPaymentSystem(DocumentFieldValue(P, DocField::PaymentSystemGuid)) && VarToCurrOrZero(DocumentFieldValue(P, DocField::PayAmount)) > Currency() &&
         !VarToBoolOrFalse(DocumentFieldValue(P, DocField::Locked)) && DocumentFieldValue(P, DocField::AvoidanceDateTime).IsNull();
}

// The remainder is offered only for an annulled invoice without a PersonId, to a user with the
// privilege and the right to edit payments, and never in an agent client box.
bool TvkoBaseDocumentEditBox::CanReturnWalletRemainder() {
  return IsAnnulled() && HasVkoReferenceBookPrivilege("asoBackWalletRemains", 1) && SupportsWalletPayments() && CanEditPayments() &&
         PaymentsGridFocused() && !IsAgentClientBox() && VarIsEmptyValue(InvoiceValue(DocField::PersonId));
}

void TvkoBaseDocumentEditBox::StartNewPayment() {
  if (FPaymentFrame) FPaymentFrame->New();
}

void TvkoBaseDocumentEditBox::NewPayment() {
  // An annulled invoice's payments change only in an edited book.
  if (IsAnnulled() && !RootEditing(BookFrame())) return;
  StartNewPayment();
}

// Carries the applied payments over to the invoice record: status, documents text, paid sum and
// pay date. It needs both the invoice and the payments dataset, and does nothing if either is
// absent.
void TvkoBaseDocumentEditBox::PaymentApplied() {
  TDataSet* D = Invoice();
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments());
  if (!D || !P) return;
  int32_t State = VarToIntOrZero(DocumentFieldValue(D, DocField::DocumentStatus));
  // The status the invoice had before this edit (a held invoice stays held).
  const Variant Old = D->FieldByName(DocField::DocumentStatus)->OldValue();
  // A record with no old status falls back to its current one, so StatusAfterPayments has a value
  // to compare with.
  const int32_t Before = VarIsEmptyValue(Old) ? State : VarToIntOrZero(Old);
  Variant Sum, Date, Text;
  BuildPaymentDocumentsText(*D, *P, State, Sum, Date, Text);
  State = StatusAfterPayments(Before, State);
  // Fields can be written only in edit or insert state. Calling Edit() on a record already in one
  // of them is avoided.
  if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
  D->FieldByName(DocField::DocumentStatus)->SetValue(Variant(State));
  D->FieldByName(DocField::PayDocument)->SetValue(Text);
  D->FieldByName(DocField::PrepayValue)->SetValue(Sum);
  D->FieldByName(DocField::PayDate)->SetValue(Date);
  ShowInformation("Дата аннуляции будет скорректирована после сохранения заявки");
  UpdateControls();
}

void TvkoBaseDocumentEditBox::CancelPayment() {
  if (!ConfirmWarning("Вы действительно хотите отменить платеж?", -1, -1, mbCancel)) return;
  TDataSet* P = Payments();
  if (!P || !FPaymentFrame) return;
  // The key is taken before the book goes into edit, because that step may leave the payments on
  // another row. For an annulled invoice the row is then found again, so the payment cancelled is
  // the one the user confirmed.
  const Variant Key = DocumentFieldValue(P, DocField::Id);
  if (IsAnnulled()) {
    if (!RootEditing(BookFrame())) return;
    if (!VarSameValues(DocumentFieldValue(P, DocField::Id), Key)) P->Locate(DocField::Id, Key, 0);
  }
  // The mark is written into the row, so the frame must be editing first. Apply then posts it, and
  // the order summary is refreshed last to show the new state.
  if (!FPaymentFrame->IsEditing() && !FPaymentFrame->Edit()) return;
  MarkPaymentCancelled(*P);
  FPaymentFrame->Apply();
  RefreshOrderSummary();
}

// Works in two passes: a clone collects the keys of wallet transfers that are neither fixed nor
// locked, then each is located in the real dataset, marked and applied. The clone is gone before
// the first edit starts.
void TvkoBaseDocumentEditBox::CancelOpenWalletPayments() {
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments());
  if (!P || !P->Active() || !FPaymentFrame) return;
  // The keys first: applying a payment may reorder the rows.
  std::vector<Variant> Keys;
  {
    TvkoClone Walk(*P);
    for (Walk->First(); !Walk->Eof(); Walk->Next())
      if (IsWalletPaymentSystem(Walk->FieldByName(DocField::PaymentSystemGuid)->Value()) &&
          VarToBoolOrFalse(Walk->FieldByName(DocField::IsTransfer)->Value()) && !VarToBoolOrFalse(Walk->FieldByName(DocField::Fixed)->Value()) &&
          !VarToBoolOrFalse(Walk->FieldByName(DocField::Locked)->Value()))
        Keys.push_back(Walk->FieldByName(DocField::Id)->Value());
  }
  for (const Variant& Key : Keys) {
    // A row that can no longer be found, or that can't be put into edit, is skipped, and the
    // remaining keys are still handled.
    if (!P->Locate(DocField::Id, Key, 0)) continue;
    if (!FPaymentFrame->IsEditing() && !FPaymentFrame->Edit()) continue;
    MarkPaymentCancelled(*P);
    FPaymentFrame->Apply();
  }
}

void TvkoBaseDocumentEditBox::AddWalletPayment() {
  // A row still being typed is applied first, so that its sum is already in PrepayValue when the
  // proposed amount is worked out.
  ApplyPendingPayment();
  // Proposes what is still unpaid: a total of 1000 with 300 paid gives 700. An overpaid invoice
  // gives a negative amount, which is passed to the dialog as it is.
  const Currency Amount = VarToCurrOrZero(InvoiceValue(DocField::Total)) - VarToCurrOrZero(InvoiceValue(DocField::PrepayValue));
  if (WalletPaymentHook() && WalletPaymentHook()(*this, BookValue(DocField::WalletId), Amount, FPaymentFrame)) {
    IsEditing();
    RefreshOrderSummary();
  }
}

void TvkoBaseDocumentEditBox::PayInvoices() {
  if (!IsEditing()) return;
  // The hook gets the id of the whole book, not of the current invoice, and the four rights in the
  // order pay, change, lock, fix. They are all bool, so a swapped pair would still compile.
  if (PayInvoicesHook() &&
      PayInvoicesHook()(*this, BookValue(DocField::WalletId), BookValue(DocField::Id), CanEditPayments(), CanCancelPaymentManually(), CanLockPayment(),
                        CanFixPayment())) {
    TpulCustomDataFrame* Root = BookFrame();
    // The book is reread only when no edit is open on it.
    if (Root && !Root->IsEditing()) Root->Refresh();
  }
}

void TvkoBaseDocumentEditBox::PayInvoicesFromWallet() {
  // "Вернуть платеж": a wallet payment of the opposite amount.
  TDataSet* P = Payments();
  if (!P || !FPaymentFrame) return;
  ApplyPendingPayment();
  if (VarToBoolOrFalse(DocumentFieldValue(P, DocField::Locked))) {
    ShowWarning("Нельзя вернуть заблокированный платеж");
    return;
  }
  // The amount must be read before New(), which makes the new row current. P is the same dataset,
  // so from then on it refers to the row being added, and FillWalletReturn fills that one.
  const Currency Amount = VarToCurrOrZero(DocumentFieldValue(P, DocField::PayAmount));
  if (!FPaymentFrame->New()) return;
  FillWalletReturn(*P, Amount, BookValue(DocField::WalletId));
  FPaymentFrame->Apply();
}

void TvkoBaseDocumentEditBox::ReturnWalletRemainder() {
  ApplyPendingPayment();
  if (!RootEditing(BookFrame())) return;
  // A clone gathers the rows, so the grid's current payment doesn't move. The braces fill each row
  // by position: amount, cancelled (has an avoidance date), from the wallet (has a wallet id).
  std::vector<TvkoPaymentRow> Rows;
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments()); P && P->Active()) {
    TvkoClone Walk(*P);
    for (Walk->First(); !Walk->Eof(); Walk->Next())
      Rows.push_back({VarToCurrOrZero(Walk->FieldByName(DocField::PayAmount)->Value()), !Walk->FieldByName(DocField::AvoidanceDateTime)->IsNull(),
                      !Walk->FieldByName(DocField::WalletId)->IsNull()});
  }
  const Currency Remainder = WalletRemainder(InvoiceValue(DocField::PrepayValue), Rows);
  // Zero and negative remainders get different warnings, and both leave before New(), so no empty
  // payment row is started.
  if (Remainder == Currency()) {
    ShowWarning("Отсутствуют средства доступные к возврату");
    return;
  }
  if (Remainder < Currency()) {
    ShowWarning("Возврат остатка невозможен, поскольку возникает отрицательный баланс по платежам из кошелька");
    return;
  }
  TDataSet* P = Payments();
  if (!FPaymentFrame || !FPaymentFrame->New()) return;
  FillWalletReturn(*P, Remainder, BookValue(DocField::WalletId));
  FPaymentFrame->Apply();
}
