/*
 * Prints the invoices selected in the register as one run: mode 0 prints each invoice, mode 1 an
 * agent report for each, mode 2 a single summary. Run collects the selected rows, locks their
 * books on the server, collects again if anything was refused, reads the books' invoices from the
 * server and lets the user choose between the two lists. The steps share Selection, OrderBookList,
 * Blocked and Errors, so their order matters. The locks are held until the object is destroyed, so
 * it has to outlive the printing.
 */
#include "documents/register/vkoBaseDocumentGroupPrint.h"

#include <algorithm>
#include <map>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garPrint.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookReportsDm.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "framework/garAppFramework.h"
#include "framework/garLanguageManager.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBookGroup.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "session/garDsnapSessionData.h"
#include "tourism/common/vkcCommonGUIUtils.h"

namespace DocField = protDocuments::Field;

namespace {

// A field the data set lacks reads as Null instead of raising, so callers see it as an empty
// value.
Variant RowValue(TvkoBaseDocumentViewFrame& View, int Record, const char* Name) {
  TField* F = View.DataSet()->FindField(Name);
  return F ? View.GridView->DataController()->GetFieldValue(Record, F) : Variant::Null();
}

// The register's row of an invoice of a book (-1 when not listed).
int RowOf(TvkoBaseDocumentViewFrame& View, const Variant& DocNumber, const Variant& OrderBookId) {
  TgarGridDBDataController* C = View.GridView->DataController();
  // Number and book must both match, and the first such row wins. Only the grid's records are
  // searched, so an invoice that came from the server may give -1, which callers have to check.
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarSameValues(RowValue(View, R, DocField::DocNumber), DocNumber) && VarSameValues(RowValue(View, R, DocField::OrderBookId), OrderBookId)) return R;
  return -1;
}

}  // namespace

// One slot for the whole process, returned by reference so that a caller can fill it. While it is
// filled, PrintSummary calls it in place of the view's own Print.
std::function<void(TvkoBaseDocumentViewFrame&, const std::vector<TgarPrintForm*>&)>& TvkoBaseDocumentGroupPrint::SummaryPrintHook() {
  static std::function<void(TvkoBaseDocumentViewFrame&, const std::vector<TgarPrintForm*>&)> Hook;
  return Hook;
}

TvkoBaseDocumentGroupPrint::TvkoBaseDocumentGroupPrint(TvkoBaseDocumentViewFrame& View, int32_t Mode) : FView(View), FMode(Mode) {}

TvkoBaseDocumentGroupPrint::~TvkoBaseDocumentGroupPrint() { ReleaseLocks(); }

void TvkoBaseDocumentGroupPrint::ReleaseLocks() {
  // The flag is cleared before the call, so a second release does nothing and a failed one is not
  // tried again. The destructor comes through here, which is why no std::exception may leave.
  if (!std::exchange(FLocked, false)) return;
  if (TgarDsnapSessionData* S = GetDsnapSessionData()) {
    try {
      S->ReleaseLocks(FLock);
    } catch (const std::exception&) {
      // A release that fails leaves the keys to the session's end; the run's own outcome wins.
    }
  }
}

void TvkoBaseDocumentGroupPrint::CollectSelection() {
  for (int R : FView.GridView->SelectedRecords(true)) {
    // Agent reports are of agencies' invoices: private and corporate clients' are left out.
    if (FMode == 1 && (!VarIsEmptyValue(RowValue(FView, R, DocField::PersonId)) || !VarIsEmptyValue(RowValue(FView, R, DocField::CorporativeClientId))))
      continue;
    // The values go in the member order of the struct. The print form stays Null here; PrintEach
    // fills it in mode 0, once the requisites are known.
    AddGroupPrintInvoice(Selection,
                         {RowValue(FView, R, DocField::DocNumber), RowValue(FView, R, DocField::OrderBookId), RowValue(FView, R, DocField::DocumentStatus),
                          Variant::Null(), RowValue(FView, R, DocField::OrgRequisitesId)},
                         Blocked);
  }
}

// True means that something was refused, not that the lock succeeded. False covers both a full
// success and the case of no books or no session, where the run goes on without locks.
bool TvkoBaseDocumentGroupPrint::Lock() {
  // Pending edits in the register are saved first; if that does not succeed, Abort ends the whole
  // run before any key is locked.
  if (FView.DataFrame->IsEditing() && !FView.DataFrame->Apply()) Abort();
  const std::vector<int32_t> Books = DistinctGroupPrintValues(Selection, &TvkoGroupPrintInvoiceInfo::OrderBookId);
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (Books.empty() || !Session) return false;
  std::vector<Variant> Keys;
  for (int32_t B : Books) Keys.push_back(Variant(B));
  // A fresh GUID marks the keys of this run; ReleaseLocks hands the same one back to free them.
  FLock = CreateGUIDValue();
  Variant Lockable;
  TrotBlockedInfo Refused;
  // The answer counts the keys taken; what was refused is in the blocked list.
  Session->LockKeys("vko_OrderBook", VarArrayOf(Keys), Lockable, Refused, protOrderBookGroup::BaseDocumentLockKeys, FLock, false, false);
  // Set even when some keys were refused, since the others may have been taken and must be
  // released. If LockKeys throws, the flag stays false and the destructor releases nothing.
  FLocked = true;
  for (const TrotBlockedResource& B : Refused) {
    // A resource reads as table, colon, key: "vko_OrderBook:15" gives the table vko_OrderBook and
    // key 15. Without a colon the whole text is the table and the key stays 0.
    const size_t Colon = B.Resource.find(':');
    const std::string Table = B.Resource.substr(0, Colon);
    int32_t Key = 0;
    if (Colon != std::string::npos) TryStrToInt(B.Resource.substr(Colon + 1), Key);
    std::string Document;
    if (AnsiSameText(Table, "vko_OrderBook")) {
      // The message shows the book's document number from the grid; if no selected invoice of that
      // book is listed there, the key itself is shown.
      Variant Number = Variant(Key);
      for (const TvkoGroupPrintInvoiceInfo& I : Selection)
        if (VarToIntOrZero(I.OrderBookId) == Key)
          if (const int R = RowOf(FView, I.DocNumber, I.OrderBookId); R >= 0) Number = RowValue(FView, R, DocField::OrderBookDocNumber);
      Document = Format("Заявка № %s", {Variant(VarToStr(Number))});
      // Books are blocked by key, while invoices below are blocked by document number.
      Blocked.OrderBooks.push_back(Key);
    } else {
      // Another table's key is an invoice's.
      Variant Number = Variant(Key);
      TgarGridDBDataController* C = FView.GridView->DataController();
      for (int R = 0; R < C->RecordCount(); ++R)
        if (VarToIntOrZero(RowValue(FView, R, DocField::ID)) == Key) Number = RowValue(FView, R, DocField::DocNumber);
      Document = Format("Счет № %s", {Variant(VarToStr(Number))});
      Blocked.Invoices.push_back(VarToIntOrZero(Number));
    }
    Errors.push_back({Document, TgarDsnapSessionData::FormatBlockedInfo({B}, "Групповая печать счетов", bmkOperation)});
  }
  return !Refused.empty();
}

void TvkoBaseDocumentGroupPrint::CollectOrderBookInvoices() {
  const std::vector<int32_t> Books = DistinctGroupPrintValues(Selection, &TvkoGroupPrintInvoiceInfo::OrderBookId);
  if (Books.empty()) return;
  // The books' invoices as the server keeps them, annulled ones too.
  std::string Numbers;
  // One number is added for each selected invoice still in the grid, so two invoices of book 12
  // and one of book 15 give "12,12,15".
  for (const TvkoGroupPrintInvoiceInfo& I : Selection)
    if (const int R = RowOf(FView, I.DocNumber, I.OrderBookId); R >= 0)
      Numbers += (Numbers.empty() ? "" : ",") + VarToStr(RowValue(FView, R, DocField::OrderBookDocNumber));
  TgarClientDataSource Invoices;
  Invoices.SetConnectionBroker(FView.DataSet()->ConnectionBroker());
  Invoices.SetProviderName(protDocuments::vko_BaseDocument_View.Name);
  Invoices.Params().CreateParam(ftString, DocField::OrderBookDocNumbers, ptInput).SetValue(Variant(Numbers));
  Invoices.Params().CreateParam(ftBoolean, DocField::IncludeAvoided, ptInput).SetValue(Variant(true));
  Invoices.Params().CreateParam(ftInteger, DocField::RowCount, ptInput).SetValue(Variant(10000));
  Invoices.Open();
  // Reads whichever row the Invoices cursor stands on, so it is only meaningful inside a loop over
  // that data set.
  auto Info = [&Invoices] {
    return TvkoGroupPrintInvoiceInfo{FieldValueOrNull(Invoices, DocField::DocNumber), FieldValueOrNull(Invoices, DocField::OrderBookId),
                                     FieldValueOrNull(Invoices, DocField::DocumentStatus), Variant::Null(),
                                     FieldValueOrNull(Invoices, DocField::OrgRequisitesId)};
  };
  for (int32_t Book : Books)
    for (TvkoGroupPrintInvoiceInfo& Entry : Selection) {
      // Going through the selection once per book keeps the entries of a book together in
      // OrderBookList.
      if (VarToIntOrZero(Entry.OrderBookId) != Book) continue;
      bool Found = false;
      for (Invoices.First(); !Invoices.Eof() && !Found; Invoices.Next())
        if (VarSameValues(FieldValueOrNull(Invoices, DocField::DocNumber), Entry.DocNumber) &&
            VarToIntOrZero(FieldValueOrNull(Invoices, DocField::OrderBookId)) == Book) {
          // Copied here and not after the loop, because Next still runs before the condition sees
          // Found and leaves the cursor one row further. Entry is a reference, so Selection itself
          // gets the server's status and requisites.
          Found = true;
          Entry.DocumentStatus = FieldValueOrNull(Invoices, DocField::DocumentStatus);
          Entry.OrgRequisitesId = FieldValueOrNull(Invoices, DocField::OrgRequisitesId);
        }
      // An invoice the server did not return is left out of OrderBookList but stays in Selection.
      if (!Found) continue;
      // An annulled invoice gives way to the book's current customer invoices, where it has any.
      std::vector<TvkoGroupPrintInvoiceInfo> Current;
      if (VarToIntOrZero(Entry.DocumentStatus) == 6)
        for (Invoices.First(); !Invoices.Eof(); Invoices.Next())
          if (VarToIntOrZero(FieldValueOrNull(Invoices, DocField::OrderBookId)) == Book &&
              VarToIntOrZero(FieldValueOrNull(Invoices, DocField::DocumentType)) == 1 && VarToIntOrZero(FieldValueOrNull(Invoices, DocField::DocumentStatus)) != 6)
            Current.push_back(Info());
      // Keeps the entry itself when it is not annulled or has no replacement. An annulled 100 in a
      // book with current customer invoices 101 and 102 is replaced by both; with none, 100 stays.
      if (Current.empty()) Current.push_back(Entry);
      for (const TvkoGroupPrintInvoiceInfo& I : Current) AddGroupPrintInvoice(OrderBookList, I, Blocked);
    }
}

// True only when at least one form was printed; a declined dialog or an empty list gives false,
// and a failed print leaves as an exception.
bool TvkoBaseDocumentGroupPrint::Run() {
  CollectSelection();
  if (Lock()) {
    // Some books or invoices are held by others: the selection is collected again without them.
    Selection.clear();
    // Only the exclusions start over. The blocked books and invoices that Lock recorded must stay,
    // as the second pass leaves entries out by them.
    Blocked.Excluded.clear();
    CollectSelection();
  }
  CollectOrderBookInvoices();
  int32_t Choice = 0;
  auto Numbers = [](const TvkoGroupPrintInvoiceInfoList& L) {
    return JoinGroupPrintNumbers(DistinctGroupPrintValues(L, &TvkoGroupPrintInvoiceInfo::DocNumber));
  };
  // Sorted first because std::unique drops only neighbouring duplicates: 7, 5, 7 becomes 5, 7. The
  // copy leaves Blocked untouched.
  std::vector<int32_t> Excluded = Blocked.Excluded;
  std::sort(Excluded.begin(), Excluded.end());
  Excluded.erase(std::unique(Excluded.begin(), Excluded.end()), Excluded.end());
  if (!ExecuteGroupPrintInvoicesDialog(FMode, Numbers(Selection), Numbers(OrderBookList), JoinGroupPrintNumbers(Excluded),
                                       Errors.empty() ? nullptr : &Errors, Choice))
    return false;
  // 0 takes the selection, 1 the books' list; another value gives an empty list and ends in the
  // warning below.
  Chosen = Choice == 0 ? Selection : Choice == 1 ? OrderBookList : TvkoGroupPrintInvoiceInfoList{};
  SortGroupPrintInvoiceList(Chosen);
  if (Chosen.empty()) {
    ShowWarning("Нет счетов для печати");
    return false;
  }
  // A failing print is told to the user (the run does not pretend it printed).
  if (FMode == 2)
    PrintSummary();
  else
    PrintEach();
  return !Printed.empty();
}

void TvkoBaseDocumentGroupPrint::PrintEach() {
  // The print forms the seller's requisites name for their invoices.
  std::map<int32_t, Variant> FormOfRequisites;
  // Only invoices take their form from the seller's requisites, so mode 1 skips this request.
  if (FMode == 0) {
    const std::vector<int32_t> Requisites = DistinctGroupPrintValues(Chosen, &TvkoGroupPrintInvoiceInfo::OrgRequisitesId);
    if (!Requisites.empty()) {
      TgarClientDataSource R;
      R.SetConnectionBroker(FView.DataSet()->ConnectionBroker());
      R.SetProviderName(protVkcReference::vkc_PrintRequisites_Load.Name);
      R.Params().CreateParam(ftBlob, protVkcReference::Field::PrintRequisitesIds, ptInput).SetValue(IntegerArrayToVarByteArray(Requisites));
      R.Open();
      for (R.First(); !R.Eof(); R.Next())
        FormOfRequisites[VarToIntOrZero(FieldValueOrNull(R, protVkcReference::Field::Id))] =
            FieldValueOrNull(R, protVkcReference::Field::InvoicePrintFormId);
    }
  }
  // The book document's print tree, as the editor prints from it.
  TgarApplicationItem* Document = TvkoOrderBookEditFrame::PrintDocumentHook() ? TvkoOrderBookEditFrame::PrintDocumentHook()() : nullptr;
  if (!Document) Document = FindVkoReferenceBookItem("adOrderBook");
  if (!Document) throw Exception("Документ заявки не зарегистрирован");
  const std::unique_ptr<TgarPrintRoot> Root = PrintManager().BuildPrintTree(Document);
  Root->Language = GetCurrentLanguage();
  // One hidden editor a book, opened once; every invoice prints with the book's current invoice on it.
  std::map<int32_t, std::unique_ptr<TvkoOrderBookEditFrame>> Editors;
  for (TvkoGroupPrintInvoiceInfo& Entry : Chosen) {
    const int32_t Book = VarToIntOrZero(Entry.OrderBookId);
    // The reference points into the map: the first invoice of a book finds a null pointer and
    // opens the editor, later ones reuse it. The editors live until the method ends.
    std::unique_ptr<TvkoOrderBookEditFrame>& Editor = Editors[Book];
    if (!Editor) {
      Editor = std::make_unique<TvkoOrderBookEditFrame>();
      if (!Editor->Open(Entry.OrderBookId, true, false)) throw Exception(Format("Заявка № %s не открыта", {Entry.OrderBookId}));
    }
    // The editor must stand on this invoice before Print is called, since several invoices of a
    // book share one editor.
    if (TDataSet* Invoices = Editor->Book().GetBaseDocumentDataFrame()->GetDataSet(); Invoices && Invoices->Active())
      Invoices->Locate(DocField::DocNumber, Entry.DocNumber, 0);
    // An invoice prints with the form its seller's requisites name (none: the default one).
    if (FMode == 0) Entry.InvoicePrintFormId = FormOfRequisites[VarToIntOrZero(Entry.OrgRequisitesId)];
    const char* Category = FMode == 0 ? "apOrderBookInvoice" : "apSubAgentReport";
    TgarPrintCategory* C = Root->FindCategory(TextToGUID(OrderBookPrintCategoryGUID(Category)));
    if (!C) throw Exception("Категория печати не найдена");
    // 0 asks for the default form: passed in mode 1, and in mode 0 when the requisites named none.
    TgarPrintForm* Form = FindPrintForm(C, FMode == 0 ? VarToIntOrZero(Entry.InvoicePrintFormId) : 0);
    if (TvkoOrderBookEditFrame::PrintRunHook())
      TvkoOrderBookEditFrame::PrintRunHook()(*Editor, {Form});
    else
      Editor->Print({Form}, true);
    // One name is added per invoice, after its print call returned; Run's result rests on this
    // list.
    Printed.push_back(Form->GetName());
  }
}

void TvkoBaseDocumentGroupPrint::PrintSummary() {
  // The summary's data: the agencies' invoices of the chosen list that are not annulled.
  TpulClientDataSet Invoice;
  Invoice.SetName("cdsInvoice");
  for (const char* F : {DocField::PartnerId, DocField::PartnerJuridicalPersonId, DocField::DocNumber, DocField::OrderBookId, DocField::JuridicalPersonId})
    Invoice.FieldDefs().Add(F, ftInteger);
  // The field definitions must be complete by now, as the data set is created from them.
  Invoice.CreateDataSet();
  for (const TvkoGroupPrintInvoiceInfo& Entry : Chosen) {
    // The values come from the grid's row and not from Entry, so an invoice found only on the
    // server is left out of the summary.
    const int R = RowOf(FView, Entry.DocNumber, Entry.OrderBookId);
    if (R < 0 || VarToIntOrZero(RowValue(FView, R, DocField::DocumentStatus)) == 6) continue;
    Invoice.Append();
    for (const char* F : {DocField::PartnerId, DocField::PartnerJuridicalPersonId, DocField::DocNumber, DocField::OrderBookId, DocField::JuridicalPersonId})
      Invoice.FieldByName(F)->SetValue(RowValue(FView, R, F));
    Invoice.Post();
  }
  // Appending leaves the cursor on the last row; printing starts from the first.
  Invoice.First();
  TgarPrintRoot* Root = FView.GetPrintRoot();
  TgarPrintCategory* C = Root ? Root->FindCategory(TextToGUID(vkoReportExecutionAgentCategoryGUID)) : nullptr;
  if (!C) throw Exception("Категория печати не найдена");
  TgarPrintForm* Form = FindDefaultPrintForm(C);
  PrintManager().AddPrintDataSet(&Invoice, false);
  // Takes the data set back from the print manager on every way out, exceptions included. It is
  // declared after Invoice and so destroyed before it, which keeps the manager from holding a
  // pointer to a dead local.
  struct TWithdraw {
    TpulClientDataSet& D;
    ~TWithdraw() { PrintManager().RemovePrintDataSet(&D); }
  } Withdraw{Invoice};
  if (SummaryPrintHook())
    SummaryPrintHook()(FView, {Form});
  else
    FView.Print({Form}, true);
  // The summary counts as one printed form, however many invoices it covers.
  Printed.push_back(Form->GetName());
}
