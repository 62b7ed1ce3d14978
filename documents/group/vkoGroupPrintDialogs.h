// The group print's dialogs and ordering: which invoices of the selected books to print (and what
// is blocked or unavailable), the report of ticket preparation, the stable ordering of the
// invoices by number, and the one PDF of the invoices made through the report layer.
#pragma once

#include <QLabel>

#include <map>
#include <string>
#include <vector>

#include "documents/group/vkcGroupUpdateHelperBox.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QPlainTextEdit;
class QRadioButton;
class QGroupBox;
class TvkcRowsGrid;
struct TvkoPrepareTicketsSeimpleInfo;

// One invoice of a group print: the number first (the sort key).
struct TvkoGroupPrintInvoiceInfo {
  Variant DocNumber, OrderBookId, DocumentStatus, InvoicePrintFormId, OrgRequisitesId;
};
using TvkoGroupPrintInvoiceInfoList = std::vector<TvkoGroupPrintInvoiceInfo>;

// Orders the list ascending by number, keeping the order of equal numbers (every length, two
// records included).
void SortGroupPrintInvoiceList(TvkoGroupPrintInvoiceInfoList& List);

// What a group print leaves out: the books and invoice numbers others hold, and the numbers of the
// documents refused for that.
struct TvkoGroupPrintBlocked {
  std::vector<int32_t> OrderBooks, Invoices, Excluded;
};
// Adds the document to the list, unless the list holds its number already (silently) or its book
// or number is blocked (its number is noted as excluded); true when added.
bool AddGroupPrintInvoice(TvkoGroupPrintInvoiceInfoList& List, const TvkoGroupPrintInvoiceInfo& Info, TvkoGroupPrintBlocked& Blocked);
// The distinct values of one field of the list, empty values skipped, ascending.
std::vector<int32_t> DistinctGroupPrintValues(const TvkoGroupPrintInvoiceInfoList& List, Variant TvkoGroupPrintInvoiceInfo::*Field);
// Numbers joined with ", ".
std::string JoinGroupPrintNumbers(const std::vector<int32_t>& Numbers);

class TvkoGroupPrintInvoicesDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoGroupPrintInvoicesDialog(QWidget* Owner = nullptr);
  QGroupBox* rgMode;
  QRadioButton *rbMode0, *rbMode1;
  QLabel *lInvoiceList, *lBlocked, *lExcluded;
  QPlainTextEdit *mInvoiceList, *mExclidedInvoiceList;
  TvkcRowsGrid* DataGrid;
  // Kind 0 invoices, 1 agent reports, 2 summary agent reports.
  void Setup(int32_t Kind, const std::string& Selected, const std::string& Valid, const std::string& Unavailable,
             const TvkcGroupUpdateSeimpleErrorList* Blocked);
  int32_t Mode() const;
  void SetMode(int32_t Mode);

private:
  std::string FSelected, FValid;
};
bool ExecuteGroupPrintInvoicesDialog(int32_t Kind, const std::string& Selected, const std::string& Valid,
                                     const std::string& Unavailable, const TvkcGroupUpdateSeimpleErrorList* Blocked, int32_t& Mode);

class TvkoPrepareTicketsReportDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoPrepareTicketsReportDialog(QWidget* Owner = nullptr);
  TvkcRowsGrid* DataGrid;
  void Fill(const std::vector<TvkoPrepareTicketsSeimpleInfo>& Rows, bool HideDetails);
};
void ShowPrepareTicketsReport(const std::vector<TvkoPrepareTicketsSeimpleInfo>& Rows, bool HideDetails);

// Writes the invoices (details by number: date, book number, total, paid) as one PDF, one page an
// invoice in the list's order; answers the file's name.
std::string WriteGroupInvoicesPdf(const TvkoGroupPrintInvoiceInfoList& Invoices,
                                  const std::map<std::string, std::vector<Variant>>& Details, const std::string& FileName);
