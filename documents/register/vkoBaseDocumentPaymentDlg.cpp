/*
 * Pays the invoices of one wallet out of its balance, or gives the money back, as pending changes
 * that go to the server together on OK. The data is three levels deep: the wallet, its invoices
 * and their payments. Initialize opens it and takes the wallet's figures; a click in the payment
 * column then adds or deletes a payment row, after which the running sums, the invoice's own
 * values and the labels follow. FDistributed holds what this run moved, negative for money paid
 * out, and must change together with FRemainder. Save applies everything at once and rereads the
 * wallet when the server refuses.
 */
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoIndebtednessView.h"
#include "runtime/pulExceptions.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoPaymentRecords.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookRights.h"
#include "protocol/protDocuments.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcTextUtils.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"

namespace DocField = protDocuments::Field;

namespace {

using vko_invoice_grids::AddGrid;
using vko_invoice_grids::MoneyText;
using vko_invoice_grids::Cell;

// Shown in three cases: saving finds the run not covered, a payment has to be cut to what is left,
// or the credit consent is withdrawn while the balance is below zero.
const char* const SvkoNotEnoughMoney =
    "Недостаточно средств для распределения по выделенным счетам.\nБудут списаны доступные средства из кошелька. Убедитесь, что "
    "внесенных средств достаточно для отмены автоаннуляции.";

}  // namespace

// Wires the frames before the controls exist. That works because the handlers run later, so
// OnApply may read a check box that is created further down. No data is read here; Initialize does
// that.
TvkoBaseDocumentPaymentDialog::TvkoBaseDocumentPaymentDialog(QWidget* Owner)
    : TpulForm(Owner), DataFrame(std::make_unique<TgarClientDataFrame>()) {
  setObjectName("TvkoBaseDocumentPaymentDialog");
  setWindowTitle("Оплата счетов: ");
  resize(980, 620);
  DataFrame->SetName("DataFrame");
  TgarFrameClientDataset* D = DataFrame->FrameDataSet();
  D->SetProviderName(protDocuments::vko_BaseDocumentPayment_Edit.Name);
  D->Params().CreateParam(ftInteger, DocField::Id, ptInput);
  // The payments hang under the invoice frame, so dfVkc_payment works on the current invoice. Code
  // that touches payments must first stand on the right invoice, which is what LocateInvoice is
  // for.
  dfVkc_basedocument = vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfVkc_basedocument", DocField::vkc_BaseDocument, "");
  dfVkc_payment = vko_invoice_grids::AddDetailFrame(dfVkc_basedocument, "dfVkc_payment", DocField::vkc_Payment, "");
  // A new row starts as a wallet payment with both transfer flags on. AddPayment fills in the key
  // and the amount, and takes IsTransfer off again for a return.
  dfVkc_payment->OnNew = [](TpulCustomDataFrame*, TDataSet* P) {
    InitNewPayment(*P, protDocuments::WalletPaymentSystemGuid);
    P->FieldByName(DocField::IsTransfer)->SetValue(Variant(true));
    P->FieldByName(DocField::IsTransferred)->SetValue(Variant(true));
  };
  // Changing an invoice locks its book for the session first.
  dfVkc_basedocument->OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
    // The right is tested first, so a user without it never requests a lock. If the lock is not
    // granted the edit is refused as well.
    if (Action == TpulDataFrameAction::daEdit) Allow = FPayRight && LockInvoiceOrderBook();
  };
  DataFrame->OnApply = [this](TpulCustomDataFrame*, TDataSet*, bool& Allow) {
    // With a remainder of -300 and a credit limit of 500 the run passes when the consent is given
    // (200 is left) and is refused without it (-300).
    const Currency Limit = cbUseCredtLimiit->isChecked() ? FCreditLimit : Currency();
    Allow = FRemainder + Limit >= Currency();
    if (!Allow) ShowWarning(SvkoNotEnoughMoney);
  };

  auto* L = new QVBoxLayout(this);
  auto* Figures = new QHBoxLayout;
  Figures->addWidget(new QLabel("Остаток средств в кошельке:", this));
  eWalletTotal = new QLabel(this);
  eWalletTotal->setObjectName("eWalletTotal");
  Figures->addWidget(eWalletTotal);
  Figures->addSpacing(24);
  Figures->addWidget(new QLabel("Кредитный баланс:", this));
  eWalletCreditBalance = new QLabel(this);
  eWalletCreditBalance->setObjectName("eWalletCreditBalance");
  Figures->addWidget(eWalletCreditBalance);
  Figures->addStretch(1);
  L->addLayout(Figures);
  auto* Checks = new QHBoxLayout;
  cbIncludePayment = new QCheckBox("В том числе оплаченные из кошелька", this);
  cbIncludePayment->setObjectName("cbIncludePayment");
  cbOrderBookOnly = new QCheckBox("Только счета по заявке", this);
  cbOrderBookOnly->setObjectName("cbOrderBookOnly");
  cbUseCredtLimiit = new QCheckBox("Согласие на использование кредитного лимита", this);
  cbUseCredtLimiit->setObjectName("cbUseCredtLimiit");
  for (QCheckBox* C : {cbIncludePayment, cbOrderBookOnly, cbUseCredtLimiit}) Checks->addWidget(C);
  Checks->addStretch(1);
  L->addLayout(Checks);
  gvInvoices = AddGrid(this, "gInvoices", "gvInvoices", gInvoices);
  gvInvoices->OptionsView.Footer = true;
  TgarGridColumn* Pay = gvInvoices->AddColumn("", "Pay");
  Pay->Caption = "Оплатить счет";
  Pay->Width = 120;
  Pay->EditKind = ekCheck;
  Pay->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    // Full payment checks the box, part payment gives Null and no payment leaves it unchecked. An
    // invoice with a zero total counts as paid, since 0 >= 0. InvoicePayState applies the same
    // rule and must stay in step.
    const Currency Total = VarToCurrOrZero(Cell(C, R, DocField::Total)), Paid = VarToCurrOrZero(Cell(C, R, DocField::PrepayValue));
    return Paid >= Total ? Variant(true) : Paid > Currency() ? Variant::Null() : Variant(false);
  };
  // The value the grid passes is ignored: ToggleInvoicePayment decides from the payments whether
  // the click pays or returns. The clicked row has to become current first, because all the
  // payment code works on the current invoice.
  Pay->OnSetUnboundValue = [this](TgarGridDBDataController* C, int R, const Variant&) {
    if (LocateInvoice(Cell(C, R, DocField::Id))) ToggleInvoicePayment();
  };
  for (const auto& [Field, Caption] : {std::pair{DocField::DocumentStatus, "Статус"}, {DocField::DocNumber, "№ счета"}, {DocField::DocDate, "Дата счета"},
                                       {DocField::OrderBookNumber, "№ заявки"}, {DocField::Total, "Сумма счета"}, {DocField::PrepayValue, "Предоплата"},
                                       {DocField::PayDate, "Дата оплаты"}}) {
    TgarGridColumn* C = gvInvoices->AddColumn(Field);
    C->Caption = Caption;
    C->Width = 120;
    C->Editing = false;
  }
  gvInvoices->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // A payment's date shows with its time.
  gvInvoices->DataController()->ColumnByFieldName(DocField::PayDate)->Width =
      std::max(120, gvInvoices->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16);
  // The longest status ("Частично оплачен (фиксирован)") reads whole.
  gvInvoices->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Width =
      std::max(200, gvInvoices->fontMetrics().horizontalAdvance(QString::fromUtf8(DocumentStatusCaption(dsPartlyPaidFixed))) + 24);
  gvInvoices->DataController()->ColumnByFieldName(DocField::DocumentStatus)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return DocumentStatusCaption(VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)));
  };
  TgarGridColumn* Reset = gvInvoices->AddColumn("", "ResetAmount");
  Reset->Caption = "К оплате";
  Reset->Width = 120;
  Reset->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    return Variant(VarToCurrOrZero(Cell(C, R, DocField::Total)) - VarToCurrOrZero(Cell(C, R, DocField::PrepayValue)));
  };
  // The footer adds up the rows the filter lets through, so it changes with the check boxes.
  // Overpaid invoices have a negative rest and lower the sum.
  Reset->OnGetFooterText = [this](const TgarGridColumn*) {
    TgarGridDBDataController* C = gvInvoices->DataController();
    Currency Sum;
    for (int R = 0; R < C->RecordCount(); ++R)
      if (!C->RecordFilter || C->RecordFilter(C, R))
        Sum = Sum + VarToCurrOrZero(Cell(C, R, DocField::Total)) - VarToCurrOrZero(Cell(C, R, DocField::PrepayValue));
    return MoneyText(Variant(Sum), DocumentFieldValue(DataFrame->GetDataSet(), DocField::CurrencyId), false);
  };
  // The currency is taken from the wallet's record, not from the invoice, so every amount in this
  // dialog shows in the wallet's currency.
  for (const char* Money : {DocField::Total, DocField::PrepayValue})
    gvInvoices->DataController()->ColumnByFieldName(Money)->OnGetDisplayText = [this, Money](const TgarGridDBDataController* C, int R) {
      return MoneyText(Cell(C, R, Money), DocumentFieldValue(DataFrame->GetDataSet(), DocField::CurrencyId), false);
    };
  L->addWidget(gInvoices, 3);
  gvPayments = AddGrid(this, "gPayments", "gvPayments", gPayments);
  for (const auto& [Field, Caption] : {std::pair{DocField::PayDocument, "Платежный документ"}, {DocField::PayDate, "Дата платежа"},
                                       {DocField::PayAmount, "Сумма платежа"}, {DocField::CreationTime, "Дата создания"},
                                       {DocField::Locked, "Заблокированный платеж"}, {DocField::Comment_multilanguage, "Примечание"}}) {
    TgarGridColumn* C = gvPayments->AddColumn(Field);
    C->Caption = Caption;
    // A caption wider than the column ("Заблокированный платеж") widens it.
    C->Width = std::max(150, gvPayments->header()->fontMetrics().horizontalAdvance(QString::fromUtf8(Caption)) + 24);
    C->Editing = false;
  }
  gvPayments->DataController()->ColumnByFieldName(DocField::PayAmount)->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return MoneyText(Cell(C, R, DocField::PayAmount), DocumentFieldValue(DataFrame->GetDataSet(), DocField::CurrencyId), false);
  };
  // Cancelled payments are not listed.
  gvPayments->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    return VarIsEmptyValue(Cell(C, R, DocField::AvoidanceDateTime));
  };
  L->addWidget(gPayments, 2);
  auto* Note = new QLabel("Важное примечание: При оплате в счет кредитного лимита, сумма использованных кредитных средств по \nвсем "
                          "счетам будет отображаться как отрицательный остаток средств в кошельке.",
                          this);
  Note->setObjectName("lImportantNote");
  L->addWidget(Note);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("OK");
  bOK->setText("OK");
  bCancel = new TpulButton(this);
  bCancel->setObjectName("Cancel");
  bCancel->setText("Отмена");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  L->addLayout(Buttons);
  SetCancelButton(bCancel);
  // The dialog closes only after a successful Save; a refusal leaves it open with the payments
  // still pending.
  connect(bOK, &QPushButton::clicked, this, [this] {
    if (Save()) SetModalResult(mrOk);
  });
  connect(bCancel, &QPushButton::clicked, this, [this] {
    // The pending payments are dropped before the dialog closes, so nothing of the run is left in
    // the frames.
    DataFrame->Cancel();
    SetModalResult(mrCancel);
  });
  connect(cbUseCredtLimiit, &QCheckBox::toggled, this, [this](bool On) {
    // The consent stays while the wallet already lives on credit.
    if (!On && FRemainder < Currency()) {
      ShowWarning(SvkoNotEnoughMoney);
      // This fires toggled once more, now with On true, and the handler then falls through without
      // a second warning.
      cbUseCredtLimiit->setChecked(true);
    }
  });
  for (QCheckBox* C : {cbIncludePayment, cbOrderBookOnly}) connect(C, &QCheckBox::toggled, this, [this] { Refilter(); });
  gvInvoices->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int R) {
    // Invoices paid when the dialog opened show only on demand (one paid in this run stays).
    if (!cbIncludePayment->isChecked() && FPaidAtStart.count(VarToIntOrZero(Cell(C, R, DocField::Id)))) return false;
    return !cbOrderBookOnly->isChecked() || VarSameValues(Cell(C, R, DocField::OrderBookId), FOrderBookId);
  };
}

TvkoBaseDocumentPaymentDialog::~TvkoBaseDocumentPaymentDialog() {
  // The grids let go of the data frames before they go.
  delete gInvoices;
  delete gPayments;
}

// Opens the wallet and prepares the dialog for one run. The order counts: parameters and
// connection before Open, the list of paid invoices before the grids get their frames, and the
// figures before ShowFigures.
void TvkoBaseDocumentPaymentDialog::Initialize(const Variant& WalletId, const Variant& OrderBookId, bool PayRight) {
  FOrderBookId = OrderBookId;
  FPayRight = PayRight;
  // Without a book the check box is hidden and off, so the row filter lets the invoices of all
  // books through.
  cbOrderBookOnly->setVisible(!VarIsEmptyValue(OrderBookId));
  cbOrderBookOnly->setChecked(!VarIsEmptyValue(OrderBookId));
  TgarFrameClientDataset* D = DataFrame->FrameDataSet();
  vko_invoice_grids::UseDesktopConnection(D);
  D->Params().ParamByName(DocField::Id).SetValue(WalletId);
  FDistributed = Currency();
  // When the open fails the grids stay without data and the figures are not read.
  if (!DataFrame->Open()) return;
  if (TDataSet* Invoices = dfVkc_basedocument->GetDataSet(); Invoices && Invoices->Active()) {
    for (Invoices->First(); !Invoices->Eof(); Invoices->Next()) {
      const int32_t Status = VarToIntOrZero(Invoices->FieldByName(DocField::DocumentStatus)->Value());
      // Statuses 5 and 9 count as paid. The keys are a snapshot: an invoice that reaches such a
      // status during this run is not among them, and so does not vanish from the list under the
      // user's hand.
      if (Status == 5 || Status == 9) FPaidAtStart.insert(VarToIntOrZero(Invoices->FieldByName(DocField::Id)->Value()));
    }
    Invoices->First();
  }
  gInvoices->Levels().front()->SetDataFrame(dfVkc_basedocument);
  gPayments->Levels().front()->SetDataFrame(dfVkc_payment);
  TDataSet* W = DataFrame->GetDataSet();
  // FRemainder is the balance and moves with each payment. FSpendable is balance plus credit and
  // stays as read; users of it add FDistributed to get what is still free.
  FRemainder = VarToCurrOrZero(DocumentFieldValue(W, DocField::Total));
  FCreditLimit = VarToCurrOrZero(DocumentFieldValue(W, DocField::CreditLimit));
  FSpendable = VarToCurrOrZero(DocumentFieldValue(W, DocField::WalletCreditBalance));
  std::string Payer = VarToStr(DocumentFieldValue(W, DocField::PartnerId));
  if (TpulCustomClientDataSet* Partners = FindVkcLookup("cdsPartnerLookup")) {
    // The partner's name is decoration only. If the lookup throws, the title keeps the partner's
    // key and the dialog still opens.
    try {
      Payer = GetReferenceRecordDisplayName(*Partners, DocumentFieldValue(W, DocField::PartnerId), VkcCurrentLanguage(), true);
    } catch (const std::exception&) {
    }
  }
  setWindowTitle(QString::fromStdString("Оплата счетов:  " + Payer + ", № договора: " + VarToStr(DocumentFieldValue(W, DocField::DocNumder)) + " "));
  ShowFigures();
}

void TvkoBaseDocumentPaymentDialog::ShowFigures() {
  const Variant Currency_ = DocumentFieldValue(DataFrame->GetDataSet(), DocField::CurrencyId);
  eWalletTotal->setText(QString::fromStdString(MoneyText(Variant(FRemainder), Currency_, true)));
  const Currency Credit = VarToCurrOrZero(DocumentFieldValue(DataFrame->GetDataSet(), DocField::CreditBalance));
  // Without a credit limit zero is shown. A negative remainder means credit is in use and is taken
  // off: a credit balance of 500 with a remainder of -200 shows as 300.
  const Currency Shown = FCreditLimit == Currency() ? Currency() : FRemainder >= Currency() ? Credit : Credit + FRemainder;
  eWalletCreditBalance->setText(QString::fromStdString(MoneyText(Variant(Shown), Currency_, true)));
}

void TvkoBaseDocumentPaymentDialog::Refilter() { gvInvoices->DataController()->ColumnsChanged(); }

// Makes the invoice current. The search is skipped when it already is; false means no open data or
// no such key.
bool TvkoBaseDocumentPaymentDialog::LocateInvoice(const Variant& Id) {
  TDataSet* D = dfVkc_basedocument->GetDataSet();
  return D && D->Active() && (VarSameValues(DocumentFieldValue(D, DocField::Id), Id) || D->Locate(DocField::Id, Id, 0));
}

int32_t TvkoBaseDocumentPaymentDialog::InvoicePayState() {
  TDataSet* D = dfVkc_basedocument->GetDataSet();
  if (VarIsEmptyValue(DocumentFieldValue(D, DocField::Id))) return 0;
  const Currency Total = VarToCurrOrZero(DocumentFieldValue(D, DocField::Total)), Paid = VarToCurrOrZero(DocumentFieldValue(D, DocField::PrepayValue));
  return Paid >= Total ? 1 : Paid > Currency() ? 2 : 0;
}

// Locks the order book of the current invoice, once per book: several invoices of one book share
// the lock through FLockedBooks.
bool TvkoBaseDocumentPaymentDialog::LockInvoiceOrderBook() {
  const int64_t Book = VarToIntOrZero(DocumentFieldValue(dfVkc_basedocument->GetDataSet(), DocField::OrderBookId));
  if (FLockedBooks.count(Book)) return true;
  // The wallet's frame has to be in edit before the lock is requested through it.
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return false;
  const std::string Number = VarToStr(DocumentFieldValue(dfVkc_basedocument->GetDataSet(), DocField::OrderBookNumber));
  if (!DataFrame->RequestLockByKey(FormatNamedValueKey("vko_OrderBook", Variant(static_cast<long long>(Book))), true,
                                   "Заявка № " + Number, "", false, nullptr))
    return false;
  // Noted only after the lock was granted, so a refused book is asked for again at the next click.
  FLockedBooks.insert(Book);
  return true;
}

// Turns a click into a payment or a return for the current invoice. It pays when the invoice is
// not fully paid, money is left and the last payment is not one of this run; otherwise it takes
// back.
void TvkoBaseDocumentPaymentDialog::ToggleInvoicePayment() {
  const int32_t State = InvoicePayState();
  TDataSet* P = dfVkc_payment->GetDataSet();
  bool LastIsOurs = false;
  // A last row added in this run makes the second click an undo. For example, an invoice of 1000
  // gets 400 because the wallet holds no more; the next click removes the 400 instead of trying to
  // pay the missing 600.
  if (P && P->Active() && !P->IsEmpty()) {
    P->Last();
    LastIsOurs = FAddedPayments.count(VarToIntOrZero(P->FieldByName(DocField::Id)->Value())) > 0;
  }
  if (State != 1 && FSpendable + FDistributed > Currency() && !LastIsOurs)
    PayInvoiceFromWallet();
  else
    ReturnInvoicePayment();
  if (dfVkc_basedocument->IsEditing()) dfVkc_basedocument->Apply();
  gvInvoices->viewport()->update();
}

// Adds one payment row to the current invoice and books it in the running sums. A return comes
// with a negative Amount. The sums stay untouched when the row cannot be created or applied.
bool TvkoBaseDocumentPaymentDialog::AddPayment(Currency Amount, bool Return) {
  if (!dfVkc_payment->New()) return false;
  TDataSet* P = dfVkc_payment->GetDataSet();
  if (P->State() == dsBrowse) P->Edit();
  // Own keys run downwards from -1, and FAddedPayments later recognises the rows of this run by
  // them.
  const int32_t Key = FNextKey--;
  P->FieldByName(DocField::Id)->SetValue(Variant(Key));
  P->FieldByName(DocField::PayAmount)->SetValue(Variant(Amount));
  P->FieldByName(DocField::PayDocument)->SetValue(Variant(std::string("Кошелек")));
  if (Return) P->FieldByName(DocField::IsTransfer)->SetValue(Variant(false));
  if (!dfVkc_payment->Apply()) return false;
  FAddedPayments.insert(Key);
  // The money leaves the wallet (a return brings it back).
  FRemainder = FRemainder - Amount;
  // Paying 100 takes 100 off both sums; a return of -100 adds 100. The key is already in
  // FAddedPayments here, which RecomputeInvoice needs to see the row as one of this run.
  FDistributed = FDistributed - Amount;
  RecomputeInvoice();
  ShowFigures();
  return true;
}

// Pays what is missing on the current invoice, or as much of it as the money allows.
void TvkoBaseDocumentPaymentDialog::PayInvoiceFromWallet() {
  TDataSet* D = dfVkc_basedocument->GetDataSet();
  Currency Amount = VarToCurrOrZero(DocumentFieldValue(D, DocField::Total)) - VarToCurrOrZero(DocumentFieldValue(D, DocField::PrepayValue));
  const Currency Base = cbUseCredtLimiit->isChecked() ? FSpendable : VarToCurrOrZero(DocumentFieldValue(DataFrame->GetDataSet(), DocField::Total));
  // FDistributed is negative after earlier payments. With a base of 500, nothing distributed and
  // 800 missing, the result is -300, so the payment is cut to 500 and the user is warned.
  if (Base + FDistributed - Amount < Currency()) {
    Amount = Base + FDistributed;
    ShowWarning(SvkoNotEnoughMoney);
  }
  // Nothing is added when no money is left or nothing is owed.
  if (Amount > Currency()) AddPayment(Amount, false);
}

// Undoes the first payment of this run if there is one. Otherwise it adds one negative payment for
// the wallet money that may be returned.
void TvkoBaseDocumentPaymentDialog::ReturnInvoicePayment() {
  TDataSet* D = dfVkc_basedocument->GetDataSet();
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(dfVkc_payment->GetDataSet());
  Currency Rest = VarToCurrOrZero(DocumentFieldValue(D, DocField::PrepayValue));
  if (P && P->Active()) {
    for (P->First(); !P->Eof(); P->Next()) {
      const int32_t Key = VarToIntOrZero(P->FieldByName(DocField::Id)->Value());
      if (FAddedPayments.count(Key)) {
        // A row of this run: it goes, and its money back to the wallet.
        const Currency Amount = VarToCurrOrZero(P->FieldByName(DocField::PayAmount)->Value());
        // A refused delete leaves the sums as they are. After a successful one the loop must end,
        // as only one row is undone per click. An undone return has a negative amount, so the same
        // additions take its money out again.
        if (!dfVkc_payment->Delete()) return;
        FAddedPayments.erase(Key);
        FRemainder = FRemainder + Amount;
        FDistributed = FDistributed + Amount;
        RecomputeInvoice();
        ShowFigures();
        return;
      }
      if (!P->FieldByName(DocField::AvoidanceDateTime)->IsNull()) continue;
      const Currency Amount = VarToCurrOrZero(P->FieldByName(DocField::PayAmount)->Value());
      const bool Locked = VarToBoolOrFalse(P->FieldByName(DocField::Locked)->Value());
      // Rest starts as the paid sum and loses what must stay: locked payments and positive ones
      // from other systems. Paid 900, made of 600 from the wallet, 400 in cash and a cash refund
      // of -100, leaves 900 - 400 = 500 to return; the refund is not subtracted and so lowers the
      // result.
      if (IsWalletPaymentSystem(P->FieldByName(DocField::PaymentSystemGuid)->Value()) ? Locked : (Amount > Currency() || Locked))
        Rest = Rest - Amount;
    }
  }
  if (Rest > Currency()) AddPayment(-Rest, true);
}

// Carries the payments over into the invoice's text, paid sum, date and status. The old sum and
// status are read first because the comparison below needs them.
void TvkoBaseDocumentPaymentDialog::RecomputeInvoice() {
  TDataSet* D = dfVkc_basedocument->GetDataSet();
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(dfVkc_payment->GetDataSet());
  if (!D || !P) return;
  const Variant OldPaid = DocumentFieldValue(D, DocField::PrepayValue);
  int32_t State = VarToIntOrZero(DocumentFieldValue(D, DocField::DocumentStatus));
  const int32_t Before = State;
  Variant Sum, Date, Text;
  BuildPaymentDocumentsText(*D, *P, State, Sum, Date, Text);
  // The status stays when nothing of this run is left on the invoice and the paid sum is as read.
  bool Ours = false;
  for (P->First(); !P->Eof() && !Ours; P->Next()) Ours = FAddedPayments.count(VarToIntOrZero(P->FieldByName(DocField::Id)->Value())) > 0;
  // The invoice's own values follow its payments: a change of the frame's record, not the user's.
  dfVkc_basedocument->InternalChange([&] {
    if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
    D->FieldByName(DocField::PayDocument)->SetValue(Text);
    D->FieldByName(DocField::PrepayValue)->SetValue(Sum);
    D->FieldByName(DocField::PayDate)->SetValue(Date);
    if (Ours || !VarSameValues(OldPaid, Sum)) D->FieldByName(DocField::DocumentStatus)->SetValue(Variant(StatusAfterPayments(Before, State)));
  });
}

bool TvkoBaseDocumentPaymentDialog::Save() {
  // No edit means nothing was changed, and OK may simply close.
  if (!DataFrame->IsEditing()) return true;
  bool Applied = false;
  try {
    Applied = DataFrame->Apply();
  } catch (const EAbort&) {
    // Must stand before the general handler, which would otherwise report a deliberate abort as an
    // error.
    throw;
  } catch (const std::exception& E) {
    // The server refused (the wallet changed meanwhile): its figures are read again, with the
    // one meaning every screen gives call 302's answer, and the dialog stays open.
    ShowError(E.what());
    try {
      const TvkoWalletFigures F = ReadWalletFigures(DocumentFieldValue(DataFrame->GetDataSet(), DocField::Id));
      // The pending rows are still there, so their sum is counted in again: a reread balance of
      // 800 with 300 already distributed gives 500. FSpendable is kept without FDistributed, as
      // its users add that themselves.
      FRemainder = F.WalletBalance + FDistributed;
      FSpendable = F.WalletBalance + F.CreditBalance;
      ShowFigures();
    } catch (const std::exception& Again) {
      ShowError(Again.what());
    }
    return false;
  }
  // The next change after a successful save asks for its book lock again.
  if (Applied) FLockedBooks.clear();
  return Applied;
}

// Runs the dialog for one wallet. Its parameters are those of
// TvkoBaseDocumentViewFrame::PayInvoicesHook, and true tells that caller to refresh.
bool ExecuteBaseDocumentPaymentDialog(QWidget* Owner, const Variant& WalletId, const Variant& OrderBookId, bool PayRight,
                                      bool /*ChangeRight*/, bool /*LockRight*/, bool /*FixRight*/) {
  auto Dialog = std::make_unique<TvkoBaseDocumentPaymentDialog>(Owner);
  Dialog->Initialize(WalletId, OrderBookId, PayRight);
  return Dialog->ShowModal() == mrOk;
}
