/*
 * Supports printing the invoices of many order books in one go. The list functions collect
 * invoices without duplicates or blocked ones, sort them and turn their numbers into text. The
 * print dialog shows two such texts, for the selected and for the valid invoices, and returns
 * which one the user picked. A separate grid dialog reports problems with tickets, and the last
 * part fills an in-memory data set and runs it through a report template into one PDF. These parts
 * do not call each other, so the caller carries the data from one to the next.
 */
#include "documents/group/vkoGroupPrintDialogs.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "reports/garFRXReport.h"
#include "reports/garReportPages.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

void SortGroupPrintInvoiceList(TvkoGroupPrintInvoiceInfoList& List) {
  // Empty numbers come first; equal numbers keep their order.
  std::stable_sort(List.begin(), List.end(), [](const TvkoGroupPrintInvoiceInfo& A, const TvkoGroupPrintInvoiceInfo& B) {
    // Must be strictly less: a comparison that is also true for equal numbers breaks the contract
    // of std::stable_sort.
    return VarCompareValue(A.DocNumber, B.DocNumber) < 0;
  });
}

// False has two meanings, and only Blocked.Excluded tells them apart. With 101 and 102 in the
// list, offering 102 returns False and records nothing; offering 103, whose order book is blocked,
// returns False and adds 103 to Excluded; offering 104, free of blocks, appends it and returns
// True.
bool AddGroupPrintInvoice(TvkoGroupPrintInvoiceInfoList& List, const TvkoGroupPrintInvoiceInfo& Info, TvkoGroupPrintBlocked& Blocked) {
  for (const TvkoGroupPrintInvoiceInfo& I : List)
    if (VarSameValues(I.DocNumber, Info.DocNumber)) return false;
  const int32_t Number = VarToIntOrZero(Info.DocNumber);
  auto Has = [](const std::vector<int32_t>& V, int32_t X) { return std::find(V.begin(), V.end(), X) != V.end(); };
  // An invoice is held back by a block on its order book as well as by one on itself. The lists
  // hold integers, so an empty id or number is looked up as 0.
  if (Has(Blocked.OrderBooks, VarToIntOrZero(Info.OrderBookId)) || Has(Blocked.Invoices, Number)) {
    Blocked.Excluded.push_back(Number);
    return false;
  }
  List.push_back(Info);
  return true;
}

// Field is a pointer to a member and selects which Variant of each invoice is collected, so one
// function serves several columns. Empty values are skipped rather than counted as 0.
std::vector<int32_t> DistinctGroupPrintValues(const TvkoGroupPrintInvoiceInfoList& List, Variant TvkoGroupPrintInvoiceInfo::*Field) {
  std::vector<int32_t> Out;
  for (const TvkoGroupPrintInvoiceInfo& I : List)
    if (!VarIsEmptyValue(I.*Field)) Out.push_back(VarToIntOrZero(I.*Field));
  // std::unique drops only neighbouring repeats, so the sort has to come first: 7, 3, 7 becomes 3,
  // 7, 7 and then 3, 7. The result is therefore ascending and not in list order.
  std::sort(Out.begin(), Out.end());
  Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
  return Out;
}

std::string JoinGroupPrintNumbers(const std::vector<int32_t>& Numbers) {
  std::string Out;
  // The separator goes before each number but the first: 12 and 15 give "12, 15", and an empty
  // vector gives an empty text.
  for (int32_t N : Numbers) Out += (Out.empty() ? "" : ", ") + std::to_string(N);
  return Out;
}

// ---- the group print dialog -----------------------------------------------------------------------------

namespace {

// Texts for one kind of printing: the window title, the two mode buttons and the label above the
// list.
struct TKindTexts {
  const char *Caption, *Item0, *Item1, *Label;
};
// The position in the array is the Kind passed to Setup. A new row also needs the upper bound of 2
// raised there.
const TKindTexts KindTexts[] = {
    {"Групповая печать счетов", "Печатать выделенные счета",
     "Печатать действительные счета вместо аннулированных, если они есть в заявке", "Список счетов к печати:"},
    {"Групповая печать отчетов агента", "Печатать отчеты агента по выделенным счетам",
     "Печатать отчеты агента по действительным счетам вместо аннулированных, если они есть в заявке",
     "Список счетов для отчета агента к печати:"},
    {"Групповая печать (сводных) отчетов агента", "Печатать (сводных) отчетов агента по выделенным счетам",
     "Печатать (сводных) отчетов агента по действительным счетам вместо аннулированных, если они есть в заявке",
     "Список счетов для (сводных) отчетов агента к печати:"},
};

}  // namespace

TvkoGroupPrintInvoicesDialog::TvkoGroupPrintInvoicesDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoGroupPrintInvoicesDialog");
  resize(640, 520);
  auto* L = new QVBoxLayout(ClientArea());
  rgMode = new QGroupBox(" Режим групповой печати: ", ClientArea());
  rgMode->setObjectName("rgMode");
  auto* R = new QVBoxLayout(rgMode);
  // Both buttons have the same parent, which makes Qt treat them as exclusive: checking one
  // unchecks the other. SetMode relies on this.
  rbMode0 = new QRadioButton(rgMode);
  rbMode0->setObjectName("rbMode0");
  rbMode1 = new QRadioButton(rgMode);
  rbMode1->setObjectName("rbMode1");
  R->addWidget(rbMode0);
  R->addWidget(rbMode1);
  L->addWidget(rgMode);
  lInvoiceList = new QLabel("Список счетов к печати: ", ClientArea());
  lInvoiceList->setObjectName("lInvoiceList");
  mInvoiceList = new QPlainTextEdit(ClientArea());
  mInvoiceList->setObjectName("mInvoiceList");
  mInvoiceList->setReadOnly(true);
  mInvoiceList->setMaximumHeight(90);
  lBlocked = new QLabel("Список заблокированных объектов: ", ClientArea());
  DataGrid = new TvkcRowsGrid(ClientArea());
  DataGrid->setObjectName("DataGrid");
  DataGrid->AddColumn("GridViewDocumentIdentity", "Документ", ftString, 140);
  DataGrid->AddColumn("GridViewDescription", "Описание ошибки", ftString, 420);
  DataGrid->Open();
  lExcluded = new QLabel("Список временно недоступных счетов: ", ClientArea());
  mExclidedInvoiceList = new QPlainTextEdit(ClientArea());
  mExclidedInvoiceList->setObjectName("mExclidedInvoiceList");
  mExclidedInvoiceList->setReadOnly(true);
  mExclidedInvoiceList->setMaximumHeight(60);
  for (QWidget* W : {static_cast<QWidget*>(lInvoiceList), static_cast<QWidget*>(mInvoiceList), static_cast<QWidget*>(lBlocked)})
    L->addWidget(W);
  L->addWidget(DataGrid, 1);
  L->addWidget(lExcluded);
  L->addWidget(mExclidedInvoiceList);
  // A switch of mode emits toggled for both buttons, and the On test lets only the newly checked
  // one write the list. The text is read at that moment, so it must be stored before the mode
  // changes.
  QObject::connect(rbMode0, &QRadioButton::toggled, this, [this](bool On) {
    if (On) mInvoiceList->setPlainText(QString::fromStdString(FSelected));
  });
  QObject::connect(rbMode1, &QRadioButton::toggled, this, [this](bool On) {
    if (On) mInvoiceList->setPlainText(QString::fromStdString(FValid));
  });
}

// Meant to be called once per dialog and before it is shown: the blocked rows are appended to
// whatever the grid already holds.
void TvkoGroupPrintInvoicesDialog::Setup(int32_t Kind, const std::string& Selected, const std::string& Valid,
                                         const std::string& Unavailable, const TvkcGroupUpdateSeimpleErrorList* Blocked) {
  // A Kind outside 0 to 2 falls back to the texts of row 0 instead of reading past the array.
  const TKindTexts& T = KindTexts[Kind >= 0 && Kind <= 2 ? Kind : 0];
  setWindowTitle(QString::fromUtf8(T.Caption));
  rbMode0->setText(QString::fromUtf8(T.Item0));
  rbMode1->setText(QString::fromUtf8(T.Item1));
  lInvoiceList->setText(QString::fromUtf8(T.Label));
  // A null pointer is allowed and leaves the grid of blocked objects empty.
  if (Blocked)
    for (const auto& B : *Blocked) DataGrid->AppendRow({Variant(B.DocumentText), Variant(B.ErrorText)});
  DataGrid->Refresh();
  // Both texts must be in place before the mode is set below, because the toggled handlers copy
  // them into the visible list.
  FSelected = Selected;
  FValid = Valid;
  mExclidedInvoiceList->setPlainText(QString::fromStdString(Unavailable));
  rbMode1->setChecked(true);  // so that setting 0 runs the change
  SetMode(0);
}

// With neither button checked, as before Setup, this reads as mode 0.
int32_t TvkoGroupPrintInvoicesDialog::Mode() const { return rbMode1->isChecked() ? 1 : 0; }

// Any value other than 1 selects mode 0.
void TvkoGroupPrintInvoicesDialog::SetMode(int32_t Mode) { (Mode == 1 ? rbMode1 : rbMode0)->setChecked(true); }

bool ExecuteGroupPrintInvoicesDialog(int32_t Kind, const std::string& Selected, const std::string& Valid,
                                     const std::string& Unavailable, const TvkcGroupUpdateSeimpleErrorList* Blocked, int32_t& Mode) {
  TvkoGroupPrintInvoicesDialog Dialog;
  Dialog.Setup(Kind, Selected, Valid, Unavailable, Blocked);
  const bool OK = Dialog.ShowModal() == mrOk;
  // Mode is overwritten on cancel too, so the caller has to look at the returned value before
  // using it.
  Mode = Dialog.Mode();
  return OK;
}

// ---- the tickets report -------------------------------------------------------------------------------------

TvkoPrepareTicketsReportDialog::TvkoPrepareTicketsReportDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoPrepareTicketsReportDialog");
  setWindowTitle("Отчет об ошибках в групповой операции");
  resize(860, 360);
  auto* L = new QVBoxLayout(ClientArea());
  DataGrid = new TvkcRowsGrid(ClientArea());
  DataGrid->setObjectName("DataGrid");
  // Fill appends its values in this column order and finds the detail columns by these names, so
  // both places have to change together.
  DataGrid->AddColumn("GridViewOrderBookNumber", "Документ", ftString, 120);
  DataGrid->AddColumn("GridViewOrderNumber", "Номер заказа", ftString, 100);
  DataGrid->AddColumn("GridViewTicketNumber", "Номер билета", ftString, 120);
  DataGrid->AddColumn("GridViewReservationNumber", "Номер брони", ftString, 110);
  DataGrid->AddColumn("GridViewFullName", "ФИО", ftString, 160);
  DataGrid->AddColumn("GridViewResult", "Описание", ftString, 300);
  DataGrid->Open();
  L->addWidget(DataGrid);
  bCancel->setVisible(false);
}

void TvkoPrepareTicketsReportDialog::Fill(const std::vector<TvkoPrepareTicketsSeimpleInfo>& Rows, bool HideDetails) {
  // With HideDetails only the document and the description remain visible. The rows still carry
  // all six values, so the hidden columns are filled as well.
  for (const char* Name : {"GridViewOrderNumber", "GridViewTicketNumber", "GridViewReservationNumber", "GridViewFullName"})
    DataGrid->View->SetColumnVisible(DataGrid->Column(Name), !HideDetails);
  for (const auto& R : Rows)
    DataGrid->AppendRow({Variant(R.OrderBookNumber), Variant(R.OrderNumber), Variant(R.TicketNumber), Variant(R.ReservationNumber),
                         Variant(R.FullName), Variant(R.Result)});
  DataGrid->Refresh();
}

void ShowPrepareTicketsReport(const std::vector<TvkoPrepareTicketsSeimpleInfo>& Rows, bool HideDetails) {
  TvkoPrepareTicketsReportDialog Dialog;
  Dialog.Fill(Rows, HideDetails);
  Dialog.ShowModal();
}

// ---- the one PDF ---------------------------------------------------------------------------------------------

namespace {

// The names in square brackets tie the template to WriteGroupInvoicesPdf: the data set must be
// offered as "Invoices" and have the six fields used here. All values arrive as finished text, so
// amounts and dates are formatted before the report sees them. StartNewPage puts each invoice on a
// page of its own.
const char* const InvoicesTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Report Name=\"Групповая печать счетов\" Language=\"RUS\" FormatLanguage=\"RUS\">"
    "<Page Name=\"Main\" Width=\"210\" Height=\"297\" LeftMargin=\"15\" TopMargin=\"15\" RightMargin=\"10\" BottomMargin=\"10\">"
    "<MasterData DataSet=\"Invoices\" Height=\"70\" StartNewPage=\"1\">"
    "<Text Width=\"180\" Height=\"10\" FontSize=\"16\" FontStyle=\"B\">Счет на оплату № [Invoices.DocNumber]</Text>"
    "<Text Top=\"14\" Width=\"180\" Height=\"7\">Дата счета: [Invoices.DocDateText]</Text>"
    "<Text Top=\"22\" Width=\"180\" Height=\"7\">По заявке № [Invoices.OrderBookDocNumber]</Text>"
    "<Text Top=\"30\" Width=\"180\" Height=\"7\">Статус: [Invoices.StatusText]</Text>"
    "<Rect Top=\"42\" Width=\"180\" Height=\"20\" Frame=\"1\"/>"
    "<Text Left=\"2\" Top=\"44\" Width=\"110\" Height=\"7\" FontStyle=\"B\">Сумма к оплате</Text>"
    "<Text Left=\"112\" Top=\"44\" Width=\"66\" Height=\"7\" HAlign=\"Right\" FontStyle=\"B\">[Invoices.TotalText]</Text>"
    "<Text Left=\"2\" Top=\"52\" Width=\"110\" Height=\"7\">Оплачено</Text>"
    "<Text Left=\"112\" Top=\"52\" Width=\"66\" Height=\"7\" HAlign=\"Right\">[Invoices.PaidText]</Text>"
    "</MasterData>"
    "<PageFooter Height=\"8\"><Text Left=\"100\" Width=\"90\" Height=\"6\" HAlign=\"Right\">Страница [Page] из [TotalPages]</Text></PageFooter>"
    "</Page></Report>";

// A code without a text is printed as its number, so 4 appears as "4", and a missing status, which
// the caller turns into 0, as "0".
std::string StatusText(int32_t Status) {
  switch (Status) {
  case 1: return "Не сохранен";
  case 2: return "Выставлен";
  case 3: return "Частично оплачен";
  case 5: return "Оплачен";
  case 6: return "Аннулирован";
  case 8: return "Частично оплачен (зафиксирован)";
  case 9: return "Оплачен (зафиксирован)";
  default: return std::to_string(Status);
  }
}

std::string FormatMoneyAmount(Currency C) {
  // Currency holds ten-thousandths, so dividing by 100 gives hundredths. Integer division cuts
  // toward zero, and the 50 with the matching sign makes it round half away from zero: 1234.5678
  // is held as 12345678, plus 50 and divided by 100 is 123457, shown as "1 234,57".
  const int64_t Cents = (C.Value >= 0 ? C.Value + 50 : C.Value - 50) / 100;
  const int64_t Abs = Cents < 0 ? -Cents : Cents;
  std::string Whole = std::to_string(Abs / 100), Grouped;
  for (size_t I = 0; I < Whole.size(); ++I) {
    if (I && (Whole.size() - I) % 3 == 0) Grouped += ' ';
    Grouped += Whole[I];
  }
  const int64_t Frac = Abs % 100;
  // The sign comes from the rounded value, so -0.0049 prints as "0,00" without a minus. The
  // fraction is padded to two digits: 5 hundredths give ",05".
  return (Cents < 0 ? "-" : "") + Grouped + "," + (Frac < 10 ? "0" : "") + std::to_string(Frac);
}

std::string MoneyText(const Variant& V) {
  return VarIsEmptyValue(V) ? std::string("0,00") : FormatMoneyAmount(VarToCurrOrZero(V));
}

}  // namespace

std::string WriteGroupInvoicesPdf(const TvkoGroupPrintInvoiceInfoList& Invoices,
                                  const std::map<std::string, std::vector<Variant>>& Details, const std::string& FileName) {
  TpulClientDataSet Data;
  for (const char* N : {"DocNumber", "OrderBookDocNumber", "DocDateText", "StatusText", "TotalText", "PaidText"})
    Data.FieldDefs().Add(N, ftString, 100);
  Data.CreateDataSet();
  // Details is keyed by the invoice number as text, and its values go by position: 0 the date, 1
  // the order book number, 2 the total, 3 the paid amount. An entry that is found must have at
  // least these four, because they are read without a size check.
  for (const TvkoGroupPrintInvoiceInfo& I : Invoices) {
    const std::string Number = VarIsEmptyValue(I.DocNumber) ? std::string() : VarToStr(I.DocNumber);
    auto It = Details.find(Number);
    // An invoice without details still gets its page: four empty values leave the date and the
    // order book number blank and print both amounts as "0,00".
    const std::vector<Variant> D = It == Details.end() ? std::vector<Variant>(4) : It->second;
    Data.Append();
    Data.FieldByName("DocNumber")->SetAsString(Number);
    Data.FieldByName("OrderBookDocNumber")->SetAsString(VarIsEmptyValue(D[1]) ? std::string() : VarToStr(D[1]));
    Data.FieldByName("DocDateText")->SetAsString(VarIsEmptyValue(D[0]) ? std::string() : FormatDateTime("dd.mm.yyyy", D[0].AsDateTime()));
    Data.FieldByName("StatusText")->SetAsString(StatusText(VarToIntOrZero(I.DocumentStatus)));
    Data.FieldByName("TotalText")->SetAsString(MoneyText(D[2]));
    Data.FieldByName("PaidText")->SetAsString(MoneyText(D[3]));
    Data.Post();
  }
  // After the last Post the cursor stands on the last record; the report should start from the
  // first.
  Data.First();
  // The alias must match the name used in the template. Data and Offered are declared before
  // Report and so are destroyed after it, which keeps the pointers it was given valid for its
  // whole life.
  TgarFRXDBDataSet Offered(&Data, "Invoices");
  TgarFRXReport Report;
  Report.AddDataSet(&Offered);
  Report.SetLanguage("RUS");
  Report.LoadFromStream(InvoicesTemplate);
  // The pages exported below come from this step, which in turn needs the data set and the
  // template already in the report.
  Report.PrepareReport();
  Report.PreparedPages().ExportToFile(TgarReportExportKind::PDF, FileName);
  return FileName;
}
