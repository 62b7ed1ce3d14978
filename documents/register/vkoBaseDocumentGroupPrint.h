// The group print of the documents register: the selected invoices (mode 0), the agent reports of
// them (mode 1) or one summary agent report over them (mode 2). The books of the selection are
// locked for the run (the documents others hold are left out and named), the user chooses between
// the selected invoices and the current invoices of their books, and the forms print in invoice
// number order: each invoice's form through its book's editor, the summary through the register's
// own print category. A failing print is reported, and the locks are released however the run ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "documents/group/vkcGroupUpdateHelperBox.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "runtime/pulSysUtils.h"

class TgarPrintForm;
class TvkoBaseDocumentViewFrame;
class TpulClientDataSet;

class TvkoBaseDocumentGroupPrint {
public:
  TvkoBaseDocumentGroupPrint(TvkoBaseDocumentViewFrame& View, int32_t Mode);
  ~TvkoBaseDocumentGroupPrint();
  TvkoBaseDocumentGroupPrint(const TvkoBaseDocumentGroupPrint&) = delete;
  TvkoBaseDocumentGroupPrint& operator=(const TvkoBaseDocumentGroupPrint&) = delete;

  // The whole run; false when nothing was printed (refused, nothing chosen).
  bool Run();

  // The selected invoices, the current invoices of their books, and the list chosen to print.
  TvkoGroupPrintInvoiceInfoList Selection, OrderBookList, Chosen;
  TvkoGroupPrintBlocked Blocked;
  TvkcGroupUpdateSeimpleErrorList Errors;
  // The names of the forms printed, in order.
  std::vector<std::string> Printed;

  // The summary report's print run (tests write it to a file); the register's own print without it.
  static std::function<void(TvkoBaseDocumentViewFrame& View, const std::vector<TgarPrintForm*>& Forms)>& SummaryPrintHook();

private:
  void CollectSelection();
  // Locks the selection's books; true when some book or invoice is held by others.
  bool Lock();
  void CollectOrderBookInvoices();
  void PrintEach();
  void PrintSummary();
  void ReleaseLocks();
  TvkoBaseDocumentViewFrame& FView;
  int32_t FMode;
  TGUID FLock{};
  bool FLocked = false;
};
