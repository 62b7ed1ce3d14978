// The invoice tabs of the order book editor's totals page: the total cost, the supplier invoices,
// the subagency invoices and one tab per customer invoice in the main row, one tab per subagency
// invoice in the second row (on the subagency page). Built from the book's base documents, rebuilt
// keeping the user's selection, and asked by the editor what kind of tab is selected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class QTabBar;

// One tab's record: 1 total cost, 2 supplier invoices, 3 subagency invoices (group), 4 a subagency
// invoice (DocumentType 2), 5 a customer invoice (1), 6 an invoice of DocumentType 3, 7 of
// DocumentType 4; 0 no tab.
struct TvkoInvoiceTabRecord {
  int32_t Kind = 0;
  Variant DocumentId;
  int32_t DocumentStatus = -1;
  int32_t DocNumber = -1;
  double DocDate = -700000;
  bool operator==(const TvkoInvoiceTabRecord& R) const;
};

// A base document of the book as the tabs need it.
struct TvkoInvoiceTabDocument {
  Variant DocumentType, Id, DocumentStatus, DocNumber, DocDate;
};

class TvkoOrderbookInvoiceNavigate {
public:
  // Documents reads the book's base documents (without moving the editor's current one).
  TvkoOrderbookInvoiceNavigate(bool AgentClient, QTabBar* SubCustomerTabs, QTabBar* MainTabs,
                               std::function<std::vector<TvkoInvoiceTabDocument>()> Documents, bool SubagencyCustomer);

  void Rebuild();
  void SetShowAnnulled(bool Value);
  bool ShowAnnulled() const { return FShowAnnulled; }
  // The book's customer is a subagency: its invoices go to the main row (rebuilds when changed).
  void SetSubagencyCustomer(bool Value);
  void SelectDefaultTab();
  bool SelectDocument(const Variant& DocumentId);
  bool SelectSupplierInvoices();
  bool SelectTotal();
  int GetTotalTabIndex() const;
  TvkoInvoiceTabRecord GetDocumentRecord(const Variant& DocumentId) const;
  TvkoInvoiceTabRecord GetTotalRecord() const;
  TvkoInvoiceTabRecord GetLastRecordOfKind(int32_t Kind) const;
  void SetCurrent(const TvkoInvoiceTabRecord& Record) { FCurrent = Record; }
  const TvkoInvoiceTabRecord& Current() const { return FCurrent; }
  int32_t GetSelectedKind() const;
  bool IsInvoiceTab() const;
  bool IsCustomerInvoiceTab() const;
  bool IsSubagencyInvoiceTab() const;
  bool IsSupplierInvoiceTab() const;
  // The record of a tab of either row (Kind 0 for a tab without one).
  TvkoInvoiceTabRecord TabRecord(const QTabBar* Tabs, int Index) const;
  const std::vector<TvkoInvoiceTabRecord>& Records() const { return FRecords; }

  static constexpr const char* TotalCaption = "Стоимость итого";
  static constexpr const char* SupplierCaption = "Счета поставщика";
  static constexpr const char* SubagencyCaption = "Счета субагентству";

private:
  void BuildList();
  bool IsShown(const TvkoInvoiceTabRecord& R) const { return FShowAnnulled || R.DocumentStatus != 6; }
  int IndexOfRecord(const QTabBar* Tabs, const TvkoInvoiceTabRecord& R) const;
  int IndexOfDocument(const QTabBar* Tabs, const Variant& DocumentId) const;
  int IndexOfLastKind(const QTabBar* Tabs, int32_t Kind) const;
  void Select(QTabBar* Tabs, int Index);
  int FindLastOfKind(int32_t Kind) const;

  bool FAgentClient, FSubagencyCustomer, FShowAnnulled = false;
  QTabBar *FSubTabs, *FMainTabs;
  std::function<std::vector<TvkoInvoiceTabDocument>()> FDocuments;
  std::vector<TvkoInvoiceTabRecord> FRecords;
  TvkoInvoiceTabRecord FCurrent;
};

// "N (date)" of a document tab; an empty date gives an empty second part.
std::string InvoiceTabCaption(const TvkoInvoiceTabRecord& Record);
