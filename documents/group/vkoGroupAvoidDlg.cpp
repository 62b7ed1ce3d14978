/*
 * Annuls a group of order books in two stages: it first asks the server for the penalties of each
 * book and shows one grid row per book, then annuls the ticked rows when OK is pressed.
 * ExecuteGroupAvoidDialog drives this, and Prepare has to fill the grid before the dialog is
 * shown, because the second stage works from the grid rows alone and no longer sees the list of
 * books. The number of annulled books is shared between the stages and decides the result. A
 * failure on one book becomes a row or log text and the run goes on; an abort is passed up.
 */
#include "documents/group/vkoGroupAvoidDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "connection/rotInterchangeErrors.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulProgressDlg.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "documents/group/vkoGroupValues.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protOrderBook.h"
#include "protocol/protOrderBookGroup.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

// A whole number written in a text; Default for anything else.
using vko_group::GroupStrToInt;

using vko_group::NoValue;

using vko_group::FieldOf;

// Scans from the first record and leaves the cursor on the match, or at the end when there is
// none. The test reads the current record, and code that walks the same data set afterwards has to
// start again with First. An empty data set gives False.
bool SomeRecord(TDataSet& D, const std::function<bool()>& Test) {
  for (D.First(); !D.Eof(); D.Next())
    if (Test()) return true;
  return false;
}

// The message of a failure: a registered cross-server error's own text, else the message.
std::string FailureText(const std::exception& E) {
  const std::string Message = E.what();
  return IsInterchangeErrorRegistered(Message) ? Trim(GetInterchangeErrorText(Message)) : Message;
}

}  // namespace

// Turns the reason code the server returns for a refused annulment into text; bOKClick raises it
// as the message. Codes outside 3 to 12 give an empty text.
std::string GroupAvoidReasonText(int32_t Reason) {
  switch (Reason) {
  case 3: return "есть счёт со статусом «Предоплачено и закрыто» или «Оплачено и закрыто»";
  case 4: return "есть нестандартная услуга";
  case 5: return "редактирование заказа задним числом";
  case 6: return "по заказу перевозки выписаны билеты";
  case 7: return "ошибка при проверки заявки";
  case 8: return "аннулировано с примечанием";
  case 9: return "заявка заблокирована";
  case 10: return "непосредствеено аннуляция заказа дополнительных услуг запрещена";
  case 11: return "по заказу или связанным заказам не выставлены счета";
  case 12: return "по заказу или связанным заказам невозможно рассчитать сумму штрафа";
  default: return {};
  }
}

// Joins the totals with "; ", one part per currency, and falls back to the no-penalty text when no
// part is left. A caller's Format replaces the standard money text.
std::string PenaltyTotalsText(const TvkoPenaltyTotals& Totals, const std::function<std::string(Currency, int32_t)>& Format) {
  std::string Text;
  for (const auto& [CurrencyId, Amount] : Totals) {
    // Totals that round to zero whole units are left out: 0.40 is dropped, while 0.50 rounds to 1
    // and is shown.
    if (std::llround(Amount.ToDouble()) == 0) continue;
    // Currency id 0 stands for no currency here and is passed to the standard format as Null.
    const std::string One = Format ? Format(Amount, CurrencyId)
                                   : FormatMoneyText(Variant(Amount), CurrencyId ? Variant(CurrencyId) : Variant::Null(), true, false);
    Text += (Text.empty() ? "" : "; ") + One;
  }
  return Text.empty() ? std::string(SvkoGroupAvoidNoPenalty) : Text;
}

TvkoGroupAvoidOrderBookReportDialog::TvkoGroupAvoidOrderBookReportDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoGroupAvoidOrderBookReportDialog");
  setWindowTitle("Групповая аннуляция заявок");
  resize(900, 460);
  auto* L = new QVBoxLayout(ClientArea());
  pcMain = new QTabWidget(ClientArea());
  pcMain->setObjectName("pcMain");
  tsList = new QWidget;
  tsList->setObjectName("tsList");
  tsLog = new QWidget;
  tsLog->setObjectName("tsLog");
  // Only the list page is added now. The log page joins in bOKClick, which also shows the tab bar,
  // so until then there is nothing to switch between.
  pcMain->addTab(tsList, "Список");
  pcMain->tabBar()->setVisible(false);
  auto* LL = new QVBoxLayout(tsList);
  LL->setContentsMargins(0, 0, 0, 0);
  auto* Note = new QHBoxLayout;
  iIcon = new QLabel(tsList);
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lImportant = new QLabel("Важное примечание:", tsList);
  lImportant->setObjectName("lImportant");
  lImportant->setStyleSheet("color: #C00000; font-weight: bold;");
  lNote = new QLabel("После нажатия кнопки \"OK\" будут аннулированы отмеченные заявки. Для применения аннуляции к заявкам со штрафом "
                     "необходимо поставить признак \"Аннулировать\" вручную.",
                     tsList);
  lNote->setObjectName("lNote");
  lNote->setWordWrap(true);
  auto* Texts = new QVBoxLayout;
  Texts->addWidget(lImportant);
  Texts->addWidget(lNote);
  Note->addWidget(iIcon, 0, Qt::AlignTop);
  Note->addLayout(Texts, 1);
  LL->addLayout(Note);
  DataGrid = new TvkcRowsGrid(tsList);
  DataGrid->setObjectName("DataGrid");
  // AppendRow fills the columns by position, so the eight columns added from here on must keep the
  // order of the values in PrepareRow.
  TgarGridColumn* Avoid = DataGrid->AddColumn("GridViewIsAvoid", "Аннулировать", ftBoolean, 90);
  Avoid->Editing = true;
  TgarGridColumn* Icon = DataGrid->AddColumn("GridViewIcon", " ", ftInteger, 24);
  // The state's mark: red for an error, green for information and success.
  Icon->OnGetMarkColor = [this](const TgarGridDBDataController* C, int R) -> uint32_t {
    // Only the value 1 is red. A missing field or any other value is green, which includes the row
    // of a book that was annulled earlier.
    TField* F = DataGrid->Data.FindField("GridViewIcon");
    return F && VarToIntOrZero(C->GetFieldValue(R, F)) == 1 ? 0xFFD03030u : 0xFF30A030u;
  };
  // The column holds a number that serves just to choose the mark, so its text is blanked.
  Icon->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string(); };
  DataGrid->AddColumn("GridViewDocumentIdentity", "№ заявки", ftString, 90);
  DataGrid->AddColumn("GridViewCustomer", "Штраф покупателя", ftString, 170);
  DataGrid->AddColumn("GridViewSupplier", "Штраф поставщика", ftString, 170);
  DataGrid->AddColumn("GridViewError", "Ошибка", ftString, 320);
  // This flag and the id after it are working data: the flag blocks ticking, and the id is what
  // the annulment call receives.
  DataGrid->AddColumn("GridViewIsErr", "", ftBoolean, 30);
  DataGrid->AddColumn("GridViewId", "", ftInteger, 30);
  DataGrid->Open();
  DataGrid->View->OptionsData.Editing = true;
  // An error row cannot be checked: a check on it is undone at once.
  DataGrid->Data.BeforePost = [](TDataSet* D) {
    // bOKClick looks at the tick alone, so this reset is what keeps a row that failed in
    // preparation from being sent for annulment. The test uses the error flag and not the icon,
    // because an already annulled book has icon 0 and still must not be ticked.
    if (VarToBoolDef(D->FieldByName("GridViewIsErr")->Value(), false) && VarToBoolDef(D->FieldByName("GridViewIsAvoid")->Value(), false))
      D->FieldByName("GridViewIsAvoid")->SetAsBoolean(false);
  };
  LL->addWidget(DataGrid, 1);
  auto* LogLayout = new QVBoxLayout(tsLog);
  LogMemo = new QPlainTextEdit(tsLog);
  LogMemo->setObjectName("LogMemo");
  LogMemo->setReadOnly(true);
  LogLayout->addWidget(LogMemo);
  L->addWidget(pcMain, 1);
  bkClose = new TpulButton(this);
  bkClose->setObjectName("bkClose");
  bkClose->setText("Закрыть");
  bkClose->setVisible(false);
  // In the place of OK and Cancel, which are hidden when it shows.
  ButtonRow()->insertWidget(ButtonRow()->indexOf(bOK), bkClose);
  // OK must not close the dialog by itself: the click runs the annulment, and the user then reads
  // the log and leaves with the close button.
  bOK->SetModalResult(mrNone);
  QObject::connect(bOK, &QAbstractButton::clicked, this, [this] { bOKClick(); });
  // The count is read at the moment of the click, so the result reflects the finished run.
  QObject::connect(bkClose, &QAbstractButton::clicked, this, [this] { SetModalResult(FAvoided > 0 ? mrOk : mrCancel); });
  ProgressDlg = new TpulProgressDialog(this);
  ProgressDlg->setObjectName("ProgressDlg");
}

TvkoGroupAvoidOrderBookReportDialog::~TvkoGroupAvoidOrderBookReportDialog() = default;

// Fills the grid with a row for each book and returns False only for an empty list. Rows that hold
// nothing but errors still count as prepared, so the user gets to see the reasons.
bool TvkoGroupAvoidOrderBookReportDialog::Prepare(const std::vector<TvkoGroupAvoidOrderBookInfo>& Books) {
  if (Books.empty()) return false;
  // One moment is taken for the whole list, so penalties that depend on time are asked for at the
  // same instant for the first book and the last.
  const TDateTime Reference = NowUTC();
  ProgressDlg->SetMin(0);
  ProgressDlg->SetPosition(0);
  ProgressDlg->SetMax(static_cast<int>(Books.size()));
  ProgressDlg->Show();
  for (const TvkoGroupAvoidOrderBookInfo& B : Books) {
    ProgressDlg->StepIt(false);
    ProgressDlg->SetPrompt("Обрабатывается заявка № " + std::to_string(B.DocNumber));
    PrepareRow(B, Reference);
  }
  ProgressDlg->Hide();
  DataGrid->Refresh();
  DataGrid->View->FitColumnsToTexts(200, 480);
  return true;
}

// Adds one row for the book, whichever way it goes: already annulled, penalty not computable, call
// failed, or ready to annul. Only an abort leaves without a row.
void TvkoGroupAvoidOrderBookReportDialog::PrepareRow(const TvkoGroupAvoidOrderBookInfo& B, TDateTime Reference) {
  const Variant Number(std::to_string(B.DocNumber));
  // An error row starts unticked, has empty penalty cells and carries the error flag that prevents
  // ticking. Icon 0 marks plain information and 1 a real error.
  auto ErrorRow = [&](int Icon, const std::string& Text) {
    DataGrid->AppendRow({Variant(false), Variant(Icon), Number, Variant(""), Variant(""), Variant(Text), Variant(true), Variant(B.Id)});
  };
  if (B.IsAvoided) {
    ErrorRow(0, SvkoGroupAvoidAlready);
    return;
  }
  try {
    std::vector<Variant> Args = {Variant(), Variant(true), Variant(B.Id), Variant::Null(), Variant(Reference), Variant(false),
                                 Variant(), Variant()};
    CallOrderBookModule(protOrderBook::OrderBookAvoidanceData, Args);
    TpulClientDataSet Penalty;
    // Slot 6 of the arguments comes back as the penalty data set. When it is empty, Penalty stays
    // closed, which is why the code below tests Active before reading. A closed or empty data set
    // raises no problem and gives a ticked row with the number the book came with.
    if (!NoValue(Args[6])) {
      Penalty.SetData(Args[6]);
      Penalty.Open();
    }
    std::string Problem;
    auto Int = [&](const char* N) { return VarToIntOrZero(FieldOf(Penalty, N)); };
    // True when a "no penalty" flag is False or has no value, that is, when a penalty has to be
    // expected on that side.
    auto False = [&](const char* N) { return !VarToBoolDef(FieldOf(Penalty, N), false); };
    // Problems are looked for only if at least one record expects a penalty on either side; a
    // missing invoice does not matter when every record is free of penalty. The first match wins,
    // so the supplier's invoice is reported before the customer's, and both before a missing sum.
    // A penalty sum of 0 is a valid answer, and only an absent one is a problem.
    if (Penalty.Active() && !Penalty.IsEmpty() &&
        SomeRecord(Penalty, [&] { return False("SupplierNoPenalty") || False("CustomerNoPenalty"); })) {
      if (SomeRecord(Penalty, [&] { return Int("OrderSIS") == 2; }))
        Problem = "Невозможно рассчитать сумму штрафа. По заказу не выставлен счет поставщика";
      else if (SomeRecord(Penalty, [&] { return Int("OrderCIS") == 2; }))
        Problem = "Невозможно рассчитать сумму штрафа. По заказу не выставлен счет покупателю";
      else if (SomeRecord(Penalty, [&] { return False("SupplierNoPenalty") && NoValue(FieldOf(Penalty, "SupplierPenaltySum")); }))
        Problem = "Невозможно рассчитать штраф поставщика - не определена схема штрафования";
      else if (SomeRecord(Penalty, [&] { return False("CustomerNoPenalty") && NoValue(FieldOf(Penalty, "CustomerPenaltySum")); }))
        Problem = "Невозможно рассчитать штраф покупателю - не определена схема штрафования";
    }
    if (!Problem.empty()) {
      ErrorRow(1, Problem);
      return;
    }
    // Each currency keeps its own total.
    TvkoPenaltyTotals Customer, Supplier;
    Variant BookNumber = Variant::Null();
    if (Penalty.Active())
      for (Penalty.First(); !Penalty.Eof(); Penalty.Next()) {
        // The first record that has a number supplies it for the whole book.
        if (NoValue(BookNumber)) BookNumber = FieldOf(Penalty, "OrderbookNumber");
        const Currency C = VarToCurrOrZero(FieldOf(Penalty, "CustomerPenaltySum"));
        // Sums add up per currency id: 100 and 50 in currency 1 and 20 in currency 2 give the
        // totals 150 and 20. Zero and negative sums are not entered in the totals.
        if (C.Value > 0) Customer[Int("CustomerPenaltyCurrencyId")] = Customer[Int("CustomerPenaltyCurrencyId")] + C;
        const Currency S = VarToCurrOrZero(FieldOf(Penalty, "SupplierPenaltySum"));
        if (S.Value > 0) Supplier[Int("SupplierPenaltyCurrencyId")] = Supplier[Int("SupplierPenaltyCurrencyId")] + S;
      }
    // Records without any book number are treated as a bad answer. An empty data set is not caught
    // here, since it is a valid one.
    if (Penalty.Active() && !Penalty.IsEmpty() && NoValue(BookNumber)) {
      ErrorRow(1, "Неизвестная ошибка");
      return;
    }
    // Only positive sums enter the totals, so a book starts ticked exactly when neither side has a
    // penalty; all others wait for the user's own tick. The test is on the exact amount, so a
    // total of 0.40 also leaves the row unticked.
    bool Zero = true;
    for (const auto* T : {&Customer, &Supplier})
      for (const auto& [Id, Amount] : *T) Zero = Zero && Amount.Value == 0;
    DataGrid->AppendRow({Variant(Zero), Variant(0), NoValue(BookNumber) ? Number : Variant(VarToStr(BookNumber)),
                         Variant(PenaltyTotalsText(Customer)), Variant(PenaltyTotalsText(Supplier)), Variant(""), Variant(false),
                         Variant(B.Id)});
  } catch (const EAbort&) {
    // An abort ends the whole preparation through Prepare instead of turning into an error row.
    throw;
  } catch (const std::exception& E) {
    ErrorRow(1, FailureText(E));
  }
}

void TvkoGroupAvoidOrderBookReportDialog::SetChecked(int Row, bool Checked) {
  DataGrid->SetValue(Row, "GridViewIsAvoid", Variant(Checked));
}

// A cell without a value counts as unticked.
bool TvkoGroupAvoidOrderBookReportDialog::Checked(int Row) const { return VarToBoolDef(DataGrid->Value(Row, "GridViewIsAvoid"), false); }

std::string TvkoGroupAvoidOrderBookReportDialog::LogText() const { return LogMemo->toPlainText().toStdString(); }

// Annuls the ticked rows one by one, each with its own server call, so books that went through
// stay annulled when a later one fails. The outcome is written into the row and failures are also
// collected for the log.
void TvkoGroupAvoidOrderBookReportDialog::bOKClick() {
  LogMemo->clear();
  // Both buttons go before the loop, because processEvents lets clicks through while it runs and a
  // second OK would start another pass over the same rows.
  bOK->setVisible(false);
  bCancel->setVisible(false);
  const int Rows = DataGrid->RowCount();
  ProgressDlg->SetMin(0);
  ProgressDlg->SetPosition(0);
  ProgressDlg->SetMax(Rows);
  ProgressDlg->Show();
  std::string Log;
  for (int R = 0; R < Rows; ++R) {
    DataGrid->View->FocusRecord(R);
    // The step comes before the tick test, so unticked rows also advance the progress, whose
    // maximum is the number of all rows.
    ProgressDlg->StepIt(false);
    if (!Checked(R)) continue;
    const std::string Number = VarToStr(DataGrid->Value(R, "GridViewDocumentIdentity"));
    ProgressDlg->SetPrompt("Аннулируется заявка № " + Number);
    try {
      // The book is identified by the id kept in the row; its number goes along as an integer, or
      // 0 when the text is not a whole number. Slots 5 to 7 are read back after the call.
      std::vector<Variant> Args = {Variant(), DataGrid->Value(R, "GridViewId"), Variant(GroupStrToInt(Number, 0)), Variant(NowUTC()),
                                   Variant::Null(), Variant(), Variant(), Variant()};
      CallOrderBookModule(protOrderBookGroup::AvoidOrderBook, Args);
      // A non-zero slot 5 means the book is blocked and is tested first. After that only 1 in slot
      // 6 is success; for example 0 there with 4 in slot 7 raises the text for a non-standard
      // service. Both exceptions are caught below, so the loop continues with the next row.
      if (VarToIntOrZero(Args[5]) != 0) throw Exception(SvkoGroupAvoidBlocked);
      if (VarToIntOrZero(Args[6]) != 1) throw Exception(GroupAvoidReasonText(VarToIntOrZero(Args[7])));
      // Counted only after both answers have been checked, as this number decides the summary line
      // and the result of the dialog.
      ++FAvoided;
      DataGrid->SetValue(R, "GridViewIcon", Variant(0));
      DataGrid->SetValue(R, "GridViewError", Variant("Аннулирована"));
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& E) {
      // The failure text is appended after Format has run, so a percent sign in a server message
      // is not taken for a placeholder.
      const std::string Line = Format("Заявка № %s не аннулирована: ", {Variant(Number)}) + FailureText(E);
      DataGrid->SetValue(R, "GridViewIcon", Variant(1));
      DataGrid->SetValue(R, "GridViewError", Variant(Line));
      Log += (Log.empty() ? "" : "\n") + Line;
    }
    // Lets the window repaint and show the row's new state between two server calls.
    QApplication::processEvents();
  }
  ProgressDlg->Hide();
  // The log is empty with no book annulled only if nothing was ticked. When all attempts failed,
  // the log holds just their lines; with three ticked and one failed, it has that failure followed
  // by the summary for 2.
  if (FAvoided == 0 && Log.empty())
    Log = "Ничего не обновлено";
  else if (FAvoided > 0)
    Log += (Log.empty() ? "" : "\n") + Format("Всего обработано %s записей.", {Variant(std::to_string(FAvoided))});
  LogMemo->setPlainText(QString::fromStdString(Log));
  // The log shows on its own page once the annulment has run.
  if (pcMain->indexOf(tsLog) < 0) pcMain->addTab(tsLog, "Журнал");
  pcMain->tabBar()->setVisible(true);
  DataGrid->Refresh();
  bkClose->setVisible(true);
  bkClose->setDefault(true);
}

void TvkoGroupAvoidOrderBookReportDialog::resizeEvent(QResizeEvent* e) { TgarApplicationSizeableDialog::resizeEvent(e); }

// True means at least one book was annulled, whatever way the dialog was closed. An empty list
// returns False without showing anything.
bool ExecuteGroupAvoidDialog(const std::vector<TvkoGroupAvoidOrderBookInfo>& Books) {
  TvkoGroupAvoidOrderBookReportDialog Dialog;
  if (!Dialog.Prepare(Books)) return false;
  Dialog.ShowModal();
  return Dialog.AvoidedCount() > 0;
}
