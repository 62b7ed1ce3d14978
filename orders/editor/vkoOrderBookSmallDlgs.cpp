/*
 * Builds the order book editor's small modal dialogs and turns their outcome into a plain value
 * for the caller: a date, a yes or no, or a changed banner field. The constructors only lay out
 * the controls; the data is put in just before the dialog is shown. Except for the banner, the
 * dialogs go through RunDialog, which fills, shows, reads and frees them in that order. A
 * customer's balance comes from a hook or the order book module, is unpacked by ReadClientBalance
 * and is written into the rows by ShowBalance. Both the balance and the price dialog take their
 * money texts from DialogMoneyText.
 */
#include "orders/editor/vkoOrderBookSmallDlgs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protOrderBook.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

// Whole days are compared: the fraction of a TDateTime is the time of day and is cut off. With
// today at 45000.0, a date of 45000.9 is allowed and 45001.0 is refused.
bool IsRateDateAllowed(TDateTime Date, TDateTime Today) { return std::floor(Date) <= std::floor(Today); }

TvkoSelectDateDialog::TvkoSelectDateDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoSelectDateDialog");
  setWindowTitle("Выбор даты курса");
  auto* L = new QGridLayout(ClientArea());
  lDate = new QLabel("Дата курса: ", ClientArea());
  lDate->setObjectName("lDate");
  eDate = new TgarDateEdit(ClientArea());
  eDate->setObjectName("eDate");
  eDate->setMinimumWidth(140);
  lDate->setBuddy(eDate);
  L->addWidget(lDate, 0, 0);
  L->addWidget(eDate, 0, 1);
  L->setColumnStretch(1, 1);
  // The rate of a day to come is not known yet.
  eDate->Properties()->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    // An empty date passes here, so the field can be left blank while the dialog is open; bOKClick
    // insists on a value.
    if (Error || VarIsEmptyValue(Value)) return;
    // Today is the user's local day, not the UTC one. At 22:30 UTC on the 9th it is already 01:30
    // on the 10th in a UTC+3 zone, and the 10th is accepted there.
    if (!IsRateDateAllowed(VarToDateOrNoDate(Value), std::floor(UTCTimeToLocalTime(NowUTC())))) {
      Error = true;
      ErrorText = "Дата курса не может быть позже текущей даты";
    }
  };
  // Without this the button would close the dialog by its own modal result, before bOKClick has
  // checked the date.
  bOK->SetModalResult(mrNone);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  resize(300, 110);
}

void TvkoSelectDateDialog::bOKClick() {
  try {
    // Called only for its check: a missing date raises an exception, which is shown as an error
    // while the dialog stays open.
    GetRequiredEditValue(eDate);
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  SetModalResult(mrOk);
}



namespace {

// Creates the dialog, runs it modally and frees it whatever happens; the modal result. Done reads
// the dialog before it goes.
template <class TDialog>
int RunDialog(const std::function<void(TDialog&)>& SetUp, const std::function<void(TDialog&, int)>& Done = nullptr) {
  // The dialog is released with Free on both paths. An exception from SetUp, ShowModal or Done
  // passes on to the caller once the dialog is gone.
  auto* D = TpulForm::Create<TDialog>();
  int Result = mrNone;
  try {
    SetUp(*D);
    Result = D->ShowModal();
    // Done runs after a cancelled dialog too, so it has to look at the result itself, as
    // ChooseRateDate does.
    if (Done) Done(*D, Result);
  } catch (...) {
    D->Free();
    throw;
  }
  D->Free();
  return Result;
}


}  // namespace

std::string DialogMoneyText(const Variant& Amount, const Variant& CurrencyId) {
  // No amount gives an empty text, which leaves the label or edit blank instead of showing a zero.
  if (VarIsEmptyValue(Amount)) return {};
  // Without the currencies (no tourism data) the amount alone.
  if (VarIsEmptyValue(CurrencyId) || !FindVkcLookup("cdsCurrencyLookup")) return VarToStr(Amount);
  return FormatMoneyText(Amount, CurrencyId, true, false);
}

TvkoOrderBookIssuedTicketsDialog::TvkoOrderBookIssuedTicketsDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoOrderBookIssuedTicketsDialog");
  setWindowTitle("Выписанные билеты");
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(0, 0, 0, 0);
  vkoOrderBookETicketListBox = new TvkoOrderBookETicketListBox(ClientArea());
  L->addWidget(vkoOrderBookETicketListBox);
  bCancel->setVisible(false);
  ClientArea()->setMinimumSize(584, 303);
}

void ShowIssuedTicketsDialog(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* Tickets) {
  RunDialog<TvkoOrderBookIssuedTicketsDialog>(
      [&](TvkoOrderBookIssuedTicketsDialog& D) { D.vkoOrderBookETicketListBox->SetUpETicketList(Book, Tickets); });
}

// Unpacks the answer by position, so the order of Fields has to match the order of the server's
// values. An answer that is not an array leaves all six Null.
TvkoClientBalance ReadClientBalance(const Variant& Answer) {
  TvkoClientBalance B;
  Variant* Fields[] = {&B.Debt, &B.OverdueDebt, &B.AnnulledBalance, &B.WalletBalance, &B.CreditBalance, &B.CurrencyId};
  for (Variant* F : Fields) *F = Variant::Null();
  if (!VarIsArray(Answer)) return B;
  const int32_t Low = VarArrayLowBound(Answer, 1);
  // A shorter answer fills only the first fields: with four values, CreditBalance and CurrencyId
  // stay Null. Values after the sixth are ignored.
  const int32_t Count = std::min<int32_t>(VarArrayElementCount(Answer), 6);
  // Counted from the array's own lower bound, so arrays starting at 0 and at 1 are both read from
  // their first value.
  for (int32_t I = 0; I < Count; ++I) *Fields[I] = VarArrayGet(Answer, {Low + I});
  return B;
}

TvkoCheckBalanceClientDialog::TvkoCheckBalanceClientDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoCheckBalanceClientDialog");
  setWindowTitle("Баланс ");
  auto* L = new QGridLayout(ClientArea());
  // These captions and the Rows array in ShowBalance are matched by index; a row moved in one has
  // to move in the other.
  const char* Captions[RowCount] = {"Задолженность",        "Просроченная задолженность", "Остаток в кошельке",
                                    "На аннулированных счетах", "Баланс с учетом аннулированных счетов", "Кредитный баланс"};
  for (int R = 0; R < RowCount; ++R) {
    auto* Caption = new QLabel(QString(Captions[R]) + ":", ClientArea());
    FValues[R] = new QLabel(ClientArea());
    FValues[R]->setObjectName(QString("lValue%1").arg(R));
    FValues[R]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FValues[R]->setMinimumWidth(140);
    L->addWidget(Caption, R, 0);
    L->addWidget(FValues[R], R, 1);
  }
  L->setColumnStretch(0, 1);
  bCancel->setVisible(false);
  resize(420, 230);
}

void TvkoCheckBalanceClientDialog::ShowBalance(const TvkoClientBalance& B) {
  // The balance with the annulled invoices counts their money against the debt.
  Variant WithAnnulled = Variant::Null();
  // If both amounts are missing the row stays blank. If only one is, the other counts against
  // zero: 300 on annulled invoices with a debt of 500 gives -200, and without a debt gives 300.
  if (!VarIsEmptyValue(B.AnnulledBalance) || !VarIsEmptyValue(B.Debt))
    WithAnnulled = Variant(VarToCurrOrZero(B.AnnulledBalance) - VarToCurrOrZero(B.Debt));
  // The order on screen differs from the answer's: the wallet comes before the annulled invoices,
  // and the computed row stands between them and the credit balance.
  const Variant Rows[RowCount] = {B.Debt, B.OverdueDebt, B.WalletBalance, B.AnnulledBalance, WithAnnulled, B.CreditBalance};
  for (int R = 0; R < RowCount; ++R) FValues[R]->setText(QString::fromStdString(DialogMoneyText(Rows[R], B.CurrencyId)));
}

// The reference date comes first here and the wallet second, the reverse of
// ShowClientBalanceDialog.
std::function<Variant(const Variant& ReferenceDate, const Variant& WalletId)>& ClientBalanceHook() {
  static std::function<Variant(const Variant&, const Variant&)> Hook;
  return Hook;
}

// The balance is fetched while the dialog is being set up. If the request throws, the dialog is
// freed without having been shown and the caller gets the exception. True only when the dialog is
// closed with OK.
bool ShowClientBalanceDialog(const Variant& WalletId, const Variant& ReferenceDate, const std::string& CaptionSuffix) {
  return RunDialog<TvkoCheckBalanceClientDialog>([&](TvkoCheckBalanceClientDialog& D) {
           D.setWindowTitle(QString::fromStdString("Баланс " + CaptionSuffix));
           Variant Answer;
           if (ClientBalanceHook()) {
             Answer = ClientBalanceHook()(ReferenceDate, WalletId);
           } else {
             std::vector<Variant> Args = {Variant(), ReferenceDate, WalletId};
             Answer = CallOrderBookModule(protOrderBook::CustomerBalance, Args);
           }
           D.ShowBalance(ReadClientBalance(Answer));
         }) == mrOk;
}

TvkoTranspOrderRemoteReservationPriceChangedDialog::TvkoTranspOrderRemoteReservationPriceChangedDialog(QWidget* Owner)
    : TvkcApplicationDialog(Owner) {
  setObjectName("vkoTranspOrderRemoteReservationPriceChangedDialog");
  setWindowTitle("Изменилась цена заказа");
  auto* L = new QGridLayout(ClientArea());
  auto* Note = new QLabel("После бронирования в удаленной системе изменилась цена заказа перевозки:", ClientArea());
  Note->setWordWrap(true);
  L->addWidget(Note, 0, 0, 1, 2);
  // Builds one price row: a read-only edit with its caption, so the text can be selected but not
  // changed.
  auto Price = [&](const char* Name, const char* Caption, int Row) {
    auto* E = new QLineEdit(ClientArea());
    E->setObjectName(Name);
    E->setReadOnly(true);
    auto* C = new QLabel(Caption, ClientArea());
    C->setBuddy(E);
    L->addWidget(C, Row, 0);
    L->addWidget(E, Row, 1);
    return E;
  };
  eOldPrice = Price("eOldPrice", "Старая цена:", 1);
  eNewPrice = Price("eNewPrice", "Новая цена:", 2);
  L->addWidget(new QLabel("Принять новую цену?", ClientArea()), 3, 0, 1, 2);
  L->setColumnStretch(1, 1);
  // Tall enough for the note on two lines: a wrapped label gets no more height than the dialog gives.
  Note->setMinimumHeight(2 * Note->fontMetrics().lineSpacing());
  resize(460, 200);
}

bool ConfirmNewTranspPrice(const Variant& OldAmount, const Variant& OldCurrency, const Variant& NewAmount,
                           const Variant& NewCurrency) {
  return RunDialog<TvkoTranspOrderRemoteReservationPriceChangedDialog>(
             [&](TvkoTranspOrderRemoteReservationPriceChangedDialog& D) {
               // Each price is formatted in its own currency, so a changed currency shows as well
               // as a changed amount.
               D.eOldPrice->setText(QString::fromStdString(DialogMoneyText(OldAmount, OldCurrency)));
               D.eNewPrice->setText(QString::fromStdString(DialogMoneyText(NewAmount, NewCurrency)));
             }) == mrOk;
}

Variant ChooseRateDate() {
  Variant Date = Variant::Null();
  // Nothing has to be filled in. The date is copied out in Done, because the edit no longer exists
  // once RunDialog returns.
  RunDialog<TvkoSelectDateDialog>([](TvkoSelectDateDialog&) {},
                                  [&](TvkoSelectDateDialog& D, int Result) {
                                    if (Result == mrOk) Date = D.eDate->EditValue();
                                  });
  return Date;
}

TvkoOrderBookBannerEditDialog::TvkoOrderBookBannerEditDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoOrderBookBannerEditDialog");
  setWindowTitle("Работа с баннером");
  auto* L = new QGridLayout(ClientArea());
  lBanner = new QLabel("Баннер: ", ClientArea());
  lBanner->setObjectName("lBanner");
  eBanner = new TgarMemo(ClientArea());
  eBanner->setObjectName("eBanner");
  lBanner->setBuddy(eBanner);
  L->addWidget(lBanner, 0, 0, Qt::AlignTop);
  L->addWidget(eBanner, 0, 1);
  L->setColumnStretch(1, 1);
  resize(420, 180);
}

// Frees its dialog itself instead of using RunDialog, since an Exception is shown to the user here
// and becomes false; anything else is thrown on. The record is left in edit state after OK:
// posting it is up to the caller.
bool EditBannerDialog(TDataSource* Source) {
  if (!Source || !Source->DataSet()) return false;
  TDataSet* Book = Source->DataSet();
  TField* Banner = Book->FieldByName("Banner");
  auto* D = TpulForm::Create<TvkoOrderBookBannerEditDialog>();
  bool Kept = false;
  try {
    // The memo holds its own text while the dialog is open: only OK puts it into the book.
    D->eBanner->GetProperties()->SetMaxLength(Banner->Size() > 0 ? Banner->Size() : 0);
    D->eBanner->SetEditValue(Banner->Value());
    if (D->ShowModal() == mrOk) {
      // The text still being typed has to reach the edit value before it is read below. This comes
      // before Edit, so an exception here does not put the record into edit state.
      D->eBanner->ValidateEdit(true);
      if (Book->State() != dsEdit && Book->State() != dsInsert) Book->Edit();
      const Variant Text = D->eBanner->EditValue();
      // A cleared memo is stored as Null, so a book without a banner looks the same whether it was
      // never set or was emptied.
      Banner->SetValue(VarIsEmptyValue(Text) || VarToStr(Text).empty() ? Variant::Null() : Text);
      Kept = true;
    }
  } catch (const Exception& E) {
    D->Free();
    ShowError(E.what());
    return false;
  } catch (...) {
    D->Free();
    throw;
  }
  D->Free();
  return Kept;
}
