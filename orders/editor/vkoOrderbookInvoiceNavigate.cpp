// The invoice tabs of the totals page: records built from the book's documents, sorted by kind,
// number and date; tabs carry the index of their record; a rebuild keeps the selection and raises
// no change events of either row.
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {
// Marks a record without a date. The same constant is stored and compared, so exact equality of
// doubles is enough to recognise it, and it must match the default of DocDate in the record.
constexpr double NoTabDate = -700000;

// The result is also the first sort key, so it decides tab order: a type 2 document becomes Kind 4
// and comes before a type 1 document, which becomes Kind 5. An unknown type gives 0, which Rebuild
// makes no tab for.
int32_t KindOfDocumentType(int32_t Type) {
  switch (Type) {
    case 2: return 4;
    case 1: return 5;
    case 3: return 6;
    case 4: return 7;
    default: return 0;
  }
}
}  // namespace

// Status, number and date count as well as the id, so a document whose status changed no longer
// equals its earlier record. That is why Rebuild looks a saved invoice up by DocumentId alone.
bool TvkoInvoiceTabRecord::operator==(const TvkoInvoiceTabRecord& R) const {
  return Kind == R.Kind && VarSameValues(DocumentId, R.DocumentId) && DocumentStatus == R.DocumentStatus &&
         DocNumber == R.DocNumber && DocDate == R.DocDate;
}

std::string InvoiceTabCaption(const TvkoInvoiceTabRecord& Record) {
  return FormatDateWithText(Variant(Record.DocNumber), Record.DocDate == NoTabDate ? Variant::Null() : Variant(Record.DocDate));
}

TvkoOrderbookInvoiceNavigate::TvkoOrderbookInvoiceNavigate(bool AgentClient, QTabBar* SubCustomerTabs, QTabBar* MainTabs,
                                                           std::function<std::vector<TvkoInvoiceTabDocument>()> Documents,
                                                           bool SubagencyCustomer)
    : FAgentClient(AgentClient), FSubagencyCustomer(SubagencyCustomer), FSubTabs(SubCustomerTabs), FMainTabs(MainTabs),
      FDocuments(std::move(Documents)) {}

// Refills FRecords from nothing, which invalidates the indexes held in tab data until Rebuild
// makes the tabs again. The total and supplier records exist even for a book without documents.
void TvkoOrderbookInvoiceNavigate::BuildList() {
  FRecords.clear();
  FRecords.push_back({1, Variant::Null(), -1, -1, NoTabDate});
  FRecords.push_back({2, Variant::Null(), -1, -1, NoTabDate});
  const std::vector<TvkoInvoiceTabDocument> Documents = FDocuments ? FDocuments() : std::vector<TvkoInvoiceTabDocument>{};
  if (Documents.empty()) return;
  bool Subagency = false;
  for (const TvkoInvoiceTabDocument& D : Documents) {
    const int32_t Type = VarToIntDef(D.DocumentType, 0);
    Subagency = Subagency || Type == 2;
    TvkoInvoiceTabRecord R{KindOfDocumentType(Type), D.Id, VarToIntDef(D.DocumentStatus, 0), VarToIntDef(D.DocNumber, 0),
                           VarIsEmptyValue(D.DocDate) ? NoTabDate : double(VarToDateDef(D.DocDate, TDateTime(NoTabDate)))};
    // Drops a document only when the whole record repeats; the same id with two different statuses
    // stays as two records.
    if (std::find(FRecords.begin(), FRecords.end(), R) == FRecords.end()) FRecords.push_back(R);
  }
  // The group record is added when at least one type 2 document was read, even if IsShown later
  // hides each of them.
  if (Subagency) FRecords.push_back({3, Variant::Null(), -1, -1, NoTabDate});
  // Kind outranks number: a Kind 4 invoice number 7 comes before a Kind 5 invoice number 3. Within
  // a kind the highest number ends up last, which is what the "last of kind" searches rely on.
  std::stable_sort(FRecords.begin(), FRecords.end(), [](const TvkoInvoiceTabRecord& A, const TvkoInvoiceTabRecord& B) {
    if (A.Kind != B.Kind) return A.Kind < B.Kind;
    if (A.DocNumber != B.DocNumber) return A.DocNumber < B.DocNumber;
    return A.DocDate < B.DocDate;
  });
}

// Resolves a tab through its stored index into FRecords. A missing row, the index -1 of an empty
// row, absent tab data or an index past the records all give a default record, so callers test
// Kind instead of checking the index first.
TvkoInvoiceTabRecord TvkoOrderbookInvoiceNavigate::TabRecord(const QTabBar* Tabs, int Index) const {
  if (!Tabs || Index < 0 || Index > 255 || Index >= Tabs->count()) return {};
  const QVariant Data = Tabs->tabData(Index);
  if (!Data.isValid()) return {};
  const int I = Data.toInt();
  return I >= 0 && I < int(FRecords.size()) ? FRecords[I] : TvkoInvoiceTabRecord{};
}

int TvkoOrderbookInvoiceNavigate::IndexOfRecord(const QTabBar* Tabs, const TvkoInvoiceTabRecord& R) const {
  for (int I = 0; I < Tabs->count(); ++I)
    if (TabRecord(Tabs, I) == R) return I;
  return -1;
}

// An empty id is refused at once, and Kinds below 4 are skipped because the total and group
// records carry a Null id.
int TvkoOrderbookInvoiceNavigate::IndexOfDocument(const QTabBar* Tabs, const Variant& DocumentId) const {
  if (VarIsEmptyValue(DocumentId)) return -1;
  for (int I = 0; I < Tabs->count(); ++I) {
    const TvkoInvoiceTabRecord R = TabRecord(Tabs, I);
    if (R.Kind >= 4 && VarSameValues(R.DocumentId, DocumentId)) return I;
  }
  return -1;
}

// Searches the records, not the tabs, so it also finds annulled invoices that are hidden at the
// moment.
int TvkoOrderbookInvoiceNavigate::FindLastOfKind(int32_t Kind) const {
  for (int I = int(FRecords.size()) - 1; I >= 0; --I)
    if (FRecords[I].Kind == Kind) return I;
  return -1;
}

int TvkoOrderbookInvoiceNavigate::IndexOfLastKind(const QTabBar* Tabs, int32_t Kind) const {
  // The tab of the last record of the kind that has a tab in this row.
  int Best = -1, BestRecord = -1;
  for (int I = 0; I < Tabs->count(); ++I) {
    const QVariant Data = Tabs->tabData(I);
    if (!Data.isValid()) continue;
    const int R = Data.toInt();
    // Compares record indexes rather than tab positions, so the answer follows the sort order of
    // FRecords.
    if (R >= 0 && R < int(FRecords.size()) && FRecords[R].Kind == Kind && R > BestRecord) {
      Best = I;
      BestRecord = R;
    }
  }
  return Best;
}

// An index of -1 from a failed search is ignored and leaves the selection as it was.
void TvkoOrderbookInvoiceNavigate::Select(QTabBar* Tabs, int Index) {
  if (Index >= 0 && Index < Tabs->count()) Tabs->setCurrentIndex(Index);
}

// The blockers last to the end of the method and so cover the final Select calls too. The host
// hears nothing of the new selection and has to read it after the call.
void TvkoOrderbookInvoiceNavigate::Rebuild() {
  // Both selections are copied as records before anything is removed: afterwards the tabs are gone
  // and BuildList has replaced the list their indexes point into.
  const TvkoInvoiceTabRecord SavedMain = TabRecord(FMainTabs, FMainTabs->currentIndex());
  const TvkoInvoiceTabRecord SavedSub = FSubTabs ? TabRecord(FSubTabs, FSubTabs->currentIndex()) : TvkoInvoiceTabRecord{};
  // No change event of either row while the tabs are made again.
  QSignalBlocker BlockMain(FMainTabs);
  std::optional<QSignalBlocker> BlockSub;
  if (FSubTabs) BlockSub.emplace(FSubTabs);
  while (FMainTabs->count()) FMainTabs->removeTab(0);
  if (FSubTabs)
    while (FSubTabs->count()) FSubTabs->removeTab(0);
  try {
    BuildList();
    int Total = -1, Supplier = -1, Subagency = -1;
    for (int I = 0; I < int(FRecords.size()); ++I) {
      const TvkoInvoiceTabRecord& R = FRecords[I];
      QTabBar* Row = nullptr;
      switch (R.Kind) {
        case 1: Total = I; break;
        case 2: Supplier = I; break;
        case 3: Subagency = I; break;
        case 4:
          // A subagency customer's invoices stand directly in the main row; otherwise they go to
          // the second row, and without that row they get no tab.
          if (IsShown(R)) Row = FSubagencyCustomer ? FMainTabs : FSubTabs;
          break;
        case 5:
        case 6:
        case 7:
          if (IsShown(R) && !FSubagencyCustomer) Row = FMainTabs;
          break;
        default: break;
      }
      // The tab remembers its place in FRecords, not its position, so the insertions at the front
      // below don't disturb it.
      if (Row) Row->setTabData(Row->addTab(QString::fromStdString(InvoiceTabCaption(R))), I);
    }
    // Each insertion goes to position 0, so the order of these three lines is the reverse of what
    // is seen: total, supplier, subagency group, then invoices. An agent client gets no supplier
    // tab.
    if (Subagency >= 0 && !FSubagencyCustomer) FMainTabs->setTabData(FMainTabs->insertTab(0, SubagencyCaption), Subagency);
    if (Supplier >= 0 && !FAgentClient) FMainTabs->setTabData(FMainTabs->insertTab(0, SupplierCaption), Supplier);
    if (Total >= 0) FMainTabs->setTabData(FMainTabs->insertTab(0, TotalCaption), Total);
  } catch (...) {
    // The selection is restored over what was built.
  }
  FCurrent = {};
  int Index = -1;
  switch (SavedMain.Kind) {
    // No tab was selected before, as on the first build.
    case 0:
      Index = GetTotalTabIndex();
      break;
    case 1:
    case 2:
    case 3:
      // If the group tab has gone, the first tab is taken.
      Index = std::max(IndexOfLastKind(FMainTabs, SavedMain.Kind), 0);
      break;
    default:
      // The same invoice is preferred; if it is now hidden or deleted, the last one of its kind,
      // then the first tab.
      Index = IndexOfDocument(FMainTabs, SavedMain.DocumentId);
      if (Index < 0) Index = std::max(IndexOfLastKind(FMainTabs, SavedMain.Kind), 0);
      break;
  }
  Select(FMainTabs, Index);
  // The second row is restored only when its group tab was selected in the main row.
  if (SavedMain.Kind == 3 && SavedSub.Kind == 4 && FSubTabs) {
    int SubIndex = IndexOfDocument(FSubTabs, SavedSub.DocumentId);
    if (SubIndex < 0) SubIndex = std::max(IndexOfLastKind(FSubTabs, 4), 0);
    Select(FSubTabs, SubIndex);
  }
  FCurrent = TabRecord(FMainTabs, FMainTabs->currentIndex());
}

void TvkoOrderbookInvoiceNavigate::SetShowAnnulled(bool Value) {
  if (Value == FShowAnnulled) return;
  FShowAnnulled = Value;
  Rebuild();
}

void TvkoOrderbookInvoiceNavigate::SetSubagencyCustomer(bool Value) {
  if (Value == FSubagencyCustomer) return;
  FSubagencyCustomer = Value;
  Rebuild();
}

// Picks the last customer invoice: with Kind 5 numbers 3 and 8 it selects 8. Kind 6 is tried only
// when there is no Kind 5 tab, and the total is the fallback.
void TvkoOrderbookInvoiceNavigate::SelectDefaultTab() {
  int Index = -1;
  if (FSubagencyCustomer) Index = IndexOfLastKind(FMainTabs, 4);
  else {
    Index = IndexOfLastKind(FMainTabs, 5);
    if (Index < 0) Index = IndexOfLastKind(FMainTabs, 6);
  }
  if (Index < 0) Index = GetTotalTabIndex();
  Select(FMainTabs, Index);
}

// Returns false when the document has no tab, for instance an annulled invoice while those are
// hidden: the selection then falls back to the total at position 0.
bool TvkoOrderbookInvoiceNavigate::SelectDocument(const Variant& DocumentId) {
  int Index = IndexOfDocument(FMainTabs, DocumentId);
  if (Index < 0 && FSubTabs && !FSubagencyCustomer) {
    // A subagency invoice: its group tab in the main row, the invoice in the second row.
    const int Sub = IndexOfDocument(FSubTabs, DocumentId);
    if (Sub >= 0) {
      // The second row is set first, so a handler of the main row's change already finds the right
      // invoice there.
      Select(FSubTabs, Sub);
      Index = IndexOfLastKind(FMainTabs, 3);
    }
  }
  if (Index < 0) Index = GetTotalTabIndex();
  Select(FMainTabs, Index);
  return FMainTabs->currentIndex() > 0;
}

// Falls back to the total, and returns false, for an agent client, whose row has no supplier tab.
bool TvkoOrderbookInvoiceNavigate::SelectSupplierInvoices() {
  int Index = IndexOfLastKind(FMainTabs, 2);
  if (Index < 0) Index = GetTotalTabIndex();
  Select(FMainTabs, Index);
  return FMainTabs->currentIndex() > 0;
}

bool TvkoOrderbookInvoiceNavigate::SelectTotal() {
  Select(FMainTabs, GetTotalTabIndex());
  return FMainTabs->currentIndex() > 0;
}

int TvkoOrderbookInvoiceNavigate::GetTotalTabIndex() const { return IndexOfLastKind(FMainTabs, 1); }

// Looks through the records, so an invoice without a tab is found as well.
TvkoInvoiceTabRecord TvkoOrderbookInvoiceNavigate::GetDocumentRecord(const Variant& DocumentId) const {
  for (const TvkoInvoiceTabRecord& R : FRecords)
    if (R.Kind >= 4 && VarSameValues(R.DocumentId, DocumentId)) return R;
  return {};
}

TvkoInvoiceTabRecord TvkoOrderbookInvoiceNavigate::GetTotalRecord() const { return GetLastRecordOfKind(1); }

TvkoInvoiceTabRecord TvkoOrderbookInvoiceNavigate::GetLastRecordOfKind(int32_t Kind) const {
  const int I = FindLastOfKind(Kind);
  return I >= 0 ? FRecords[I] : TvkoInvoiceTabRecord{};
}

// Reads the main row only: with an invoice chosen in the second row the answer is still 3, the
// group.
int32_t TvkoOrderbookInvoiceNavigate::GetSelectedKind() const { return TabRecord(FMainTabs, FMainTabs->currentIndex()).Kind; }
bool TvkoOrderbookInvoiceNavigate::IsInvoiceTab() const {
  const int32_t K = GetSelectedKind();
  return K >= 3 && K <= 7;
}
bool TvkoOrderbookInvoiceNavigate::IsCustomerInvoiceTab() const {
  const int32_t K = GetSelectedKind();
  return K >= 5 && K <= 7;
}
// 3 is the group tab of an ordinary book, 4 an invoice standing in a subagency customer's main
// row.
bool TvkoOrderbookInvoiceNavigate::IsSubagencyInvoiceTab() const {
  const int32_t K = GetSelectedKind();
  return K == 3 || K == 4;
}
bool TvkoOrderbookInvoiceNavigate::IsSupplierInvoiceTab() const { return GetSelectedKind() == 2; }
