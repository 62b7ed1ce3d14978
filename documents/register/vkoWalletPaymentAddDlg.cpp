/*
 * Lets a wallet pay part or all of what an invoice still wants. ExecuteWalletPaymentAddDialog
 * reads the wallet's figures once, hands them to the dialog through Setup and, after OK, writes
 * one new record into the invoice's payments. The dialog keeps those figures, so the proposal, the
 * consent box and the check of the typed amount work from the same numbers. ProposeAmount is the
 * one rule for the upper limit: it fills the amount box, and CheckAmount measures typed text
 * against it. Setup has to run before the dialog is shown, because the consent handler and
 * AcceptAmount read what it stored.
 */
#include "documents/register/vkoWalletPaymentAddDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "clientdata/pulDataFrame.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "documents/register/vkoIndebtednessView.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"

namespace DocField = protDocuments::Field;

namespace {

const char* const SvkoWalletNotEnough =
    "В кошельке нет достаточной суммы.\r\nБудут списаны доступные средства из кошелька. Убедитесь, что внесенных средств "
    "достаточно для отмены автоаннуляции.";

// The currency is shown only when the wallet has one. A formatting failure falls back to the bare
// number, so the dialog still opens with its figures.
std::string AmountText(Currency Amount, const Variant& CurrencyId) {
  try {
    return FormatMoneyText(Variant(Amount), CurrencyId, !VarIsEmptyValue(CurrencyId), false);
  } catch (const std::exception&) {
    return CurrToStr(Amount);
  }
}

// Two decimals, halves away from zero, as the amount's "0.##" text gives them.
Currency RoundToCents(Currency V) {
  // The raw value counts ten-thousandths, so 100 raw units make one cent. The sign is taken off
  // first to round both directions alike: 12.345 is raw 123450, plus 50 is 123500, which gives
  // 12.35, and -12.345 gives -12.35.
  const int64_t Raw = V.Value < 0 ? -V.Value : V.Value;
  const int64_t Rounded = (Raw + 50) / 100 * 100;
  return Currency::FromRaw(V.Value < 0 ? -Rounded : Rounded);
}

}  // namespace

// A negative balance is not subtracted from the credit: with -30 left and 50 of credit the consent
// makes 50 spendable. With 100 left, 50 of credit and 120 wanted, the result is 100 without the
// consent and 120 with it, since Wanted caps the sum.
Currency TvkoWalletPaymentAddDialog::ProposeAmount(bool Consent, Currency MoneyLeft, Currency CreditBalance, Currency Wanted) {
  Currency Spendable;
  if (Consent)
    Spendable = MoneyLeft > Currency() ? MoneyLeft + CreditBalance : CreditBalance;
  else if (MoneyLeft > Currency())
    Spendable = MoneyLeft;
  else
    return Currency();
  return std::min(Wanted, Spendable);
}

// The tests run from the text to the number to the limit, and the first that fails sets Error.
// Callers must look at Valid, because Amount is already filled in when the later tests refuse it.
TvkoWalletAmountCheck TvkoWalletPaymentAddDialog::CheckAmount(const std::string& Text, bool Consent, Currency MoneyLeft,
                                                              Currency CreditBalance, Currency Wanted) {
  TvkoWalletAmountCheck Out;
  std::string T = Trim(Text);
  // Typed with a point or a comma alike.
  std::replace(T.begin(), T.end(), ',', FormatSettings().DecimalSeparator);
  std::replace(T.begin(), T.end(), '.', FormatSettings().DecimalSeparator);
  double Number = 0;
  if (T.empty() || !TryStrToFloat(T, Number) || !std::isfinite(Number) || Number <= 0) {
    Out.Error = "Значение должно быть больше нуля";
    return Out;
  }
  if (std::floor(Number) >= 1e15) {
    Out.Error = "Слишком большое значение";
    return Out;
  }
  Currency Typed;
  // The text is converted to Currency directly where possible; the double is only the fallback.
  if (!TryStrToCurr(T, Typed)) Typed = Currency::FromDouble(Number);
  Out.Amount = RoundToCents(Typed);
  // The second test for zero is needed after rounding: 0.004 passes the first one but comes to
  // 0.00 here, while 0.005 becomes 0.01 and goes on.
  if (Out.Amount <= Currency()) {
    Out.Error = "Значение должно быть больше нуля";
    return Out;
  }
  // The rounded amount is what gets compared, so 10.004 against a limit of 10.00 is accepted as
  // 10.00.
  if (Out.Amount > ProposeAmount(Consent, MoneyLeft, CreditBalance, Wanted)) {
    Out.Error = SvkoWalletNotEnough;
    return Out;
  }
  Out.Valid = true;
  return Out;
}

TvkoWalletPaymentAddDialog::TvkoWalletPaymentAddDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TvkoWalletPaymentAddDialog");
  setWindowTitle("Добавление платежа из кошелька.");
  auto* L = new QVBoxLayout(this);
  auto* G = new QGridLayout;
  L->addLayout(G);
  G->addWidget(new QLabel("Остаток средств в кошельке:", this), 0, 0);
  eWalletTotal = new QLabel(this);
  eWalletTotal->setObjectName("eWalletTotal");
  G->addWidget(eWalletTotal, 0, 1);
  G->addWidget(new QLabel("Кредитный баланс:", this), 1, 0);
  eWalletCreditBalance = new QLabel(this);
  eWalletCreditBalance->setObjectName("eWalletCreditBalance");
  G->addWidget(eWalletCreditBalance, 1, 1);
  G->addWidget(new QLabel("Сумма платежа:", this), 2, 0);
  eAbsoluteValue = new QLineEdit(this);
  eAbsoluteValue->setObjectName("eAbsoluteValue");
  eAbsoluteValue->setMinimumWidth(180);
  G->addWidget(eAbsoluteValue, 2, 1);
  G->setColumnStretch(1, 1);
  cbLocked = new QCheckBox("Заблокировать платеж", this);
  cbLocked->setObjectName("cbLocked");
  cbLocked->setChecked(true);
  L->addWidget(cbLocked);
  cbUseCredtLimiit = new QCheckBox("Согласие на использование кредитного лимита", this);
  cbUseCredtLimiit->setObjectName("cbUseCredtLimiit");
  L->addWidget(cbUseCredtLimiit);
  pCredtLmit = new QWidget(this);
  pCredtLmit->setObjectName("pCredtLmit");
  auto* Note = new QHBoxLayout(pCredtLmit);
  auto* Icon = new QLabel(pCredtLmit);
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  Note->addWidget(Icon, 0, Qt::AlignTop);
  auto* NoteText = new QLabel(pCredtLmit);
  NoteText->setObjectName("lCredtLmit");
  NoteText->setText(
      "<b>Важное примечание:</b><br>При оплате в счет кредитного лимита, сумма<br>использованных кредитных средств по всем счетам "
      "будет<br>отображаться как отрицательный остаток средств в<br>кошельке.");
  NoteText->setStyleSheet("color: #8b0000");
  Note->addWidget(NoteText, 1);
  L->addWidget(pCredtLmit);
  L->addStretch(1);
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
  connect(bOK, &QPushButton::clicked, this, [this] {
    Currency Amount;
    // The dialog closes only on a valid amount; otherwise AcceptAmount has shown its warning and
    // the user can correct the text.
    if (AcceptAmount(Amount)) SetModalResult(mrOk);
  });
  connect(bCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // The consent changes what is proposed.
  connect(cbUseCredtLimiit, &QCheckBox::toggled, this, [this](bool On) {
    // Toggling the consent replaces whatever was typed with the new proposal.
    eAbsoluteValue->setText(QString::fromStdString(CurrToStr(ProposeAmount(On, FMoneyLeft, FCreditBalance, FWanted))));
  });
  resize(460, 300);
}

// isHidden reflects the widget's own flag set by Setup, whereas isVisible would also be false
// while the dialog itself is not on screen. With the note hidden there is no credit to spend, and
// the tick does not count.
bool TvkoWalletPaymentAddDialog::Consent() const { return !pCredtLmit->isHidden() && cbUseCredtLimiit->isChecked(); }

void TvkoWalletPaymentAddDialog::Setup(Currency MoneyLeft, Currency CreditBalance, const Variant& CurrencyId, Currency Wanted) {
  FMoneyLeft = MoneyLeft;
  FCreditBalance = CreditBalance;
  FCurrencyId = CurrencyId;
  FWanted = Wanted;
  eWalletTotal->setText(QString::fromStdString(AmountText(MoneyLeft, CurrencyId)));
  eWalletCreditBalance->setText(QString::fromStdString(AmountText(CreditBalance, CurrencyId)));
  // The credit limit is offered only where there is credit to spend.
  const bool Credit = CreditBalance > Currency();
  cbUseCredtLimiit->setVisible(Credit);
  pCredtLmit->setVisible(Credit);
  // The tick is cleared without its signal, so the handler above does not run and the proposal
  // without consent is written once, by the last statement.
  const QSignalBlocker Quiet(cbUseCredtLimiit);
  cbUseCredtLimiit->setChecked(false);
  eAbsoluteValue->setText(QString::fromStdString(CurrToStr(ProposeAmount(false, MoneyLeft, CreditBalance, Wanted))));
}

bool TvkoWalletPaymentAddDialog::AcceptAmount(Currency& Amount) {
  const TvkoWalletAmountCheck C = CheckAmount(eAbsoluteValue->text().toStdString(), Consent(), FMoneyLeft, FCreditBalance, FWanted);
  if (!C.Valid) {
    ShowWarning(C.Error);
    eAbsoluteValue->setFocus();
    return false;
  }
  Amount = C.Amount;
  // The rounded amount goes back into the box, so a later call reads the same value again: 12.345
  // turns into 12.35 and stays so.
  eAbsoluteValue->setText(QString::fromStdString(CurrToStr(Amount)));
  return true;
}

// True means that OK was pressed with a valid amount, even when Payments is null or New gives no
// record to fill.
bool ExecuteWalletPaymentAddDialog(QWidget* Owner, const Variant& WalletId, Currency Wanted, TpulCustomDataFrame* Payments) {
  const TvkoWalletFigures F = ReadWalletFigures(WalletId);
  TvkoWalletPaymentAddDialog Dialog(Owner);
  // Only who may fix payments decides the lock; the box is not offered here.
  Dialog.cbLocked->setEnabled(HasVkoReferenceBookPrivilege("asoPaymentFixed", 1));
  Dialog.Setup(F.WalletBalance, F.CreditBalance, F.CurrencyId, Wanted);
  Dialog.cbLocked->setVisible(false);
  // The constructor ticks this box, so it is cleared here; hidden as it is, the user cannot tick
  // it again, and the payment is stored as not locked.
  Dialog.cbLocked->setChecked(false);
  Dialog.eAbsoluteValue->setFocus();
  if (Dialog.ShowModal() != mrOk) return false;
  Currency Amount;
  // The OK handler keeps its amount to itself, so it is read again here, against the figures given
  // to Setup and without another server call.
  if (!Dialog.AcceptAmount(Amount)) return false;
  if (Payments && Payments->New()) {
    TDataSet* P = Payments->GetDataSet();
    P->FieldByName(DocField::PaymentSystemGuid)->SetValue(Variant(std::string(protDocuments::WalletPaymentSystemGuid)));
    // The payment date is local time, while the creation time on the next line stays in UTC.
    P->FieldByName(DocField::PayDate)->SetValue(Variant(UTCTimeToLocalTime(NowUTC()).Value));
    P->FieldByName(DocField::CreationTime)->SetValue(Variant(NowUTC().Value));
    // Without an environment the creator fields are left as New made them.
    if (TvkcEnvironment* Env = VkcEnvironment()) {
      P->FieldByName(DocField::CreatorEmployeeId)->SetValue(Env->GetEmployeeId());
      P->FieldByName(DocField::CreatorGuid)->SetValue(Variant(GUIDToString(Env->GetUserGUID())));
    }
    P->FieldByName(DocField::Fixed)->SetValue(Variant(false));
    P->FieldByName(DocField::Locked)->SetValue(Variant(Dialog.cbLocked->isChecked()));
    // These three fields are looked up with FindField, so a payments set that lacks them is still
    // filled with the rest.
    if (TField* T = P->FindField(DocField::IsTransfer)) T->SetValue(Variant(true));
    if (TField* T = P->FindField(DocField::IsTransferred)) T->SetValue(Variant(true));
    if (TField* W = P->FindField(DocField::WalletId)) W->SetValue(WalletId);
    P->FieldByName(DocField::PayAmount)->SetValue(Variant(Amount));
    Payments->Apply();
  }
  return true;
}
