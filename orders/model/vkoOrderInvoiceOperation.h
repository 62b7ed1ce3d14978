// The invoice operations of a save: which orders the save concerns and how (make or annul their
// customer, subagency and supplier invoices), decided from the old and new values of the book's
// order datasets and from the documents that already hold the orders. The save sends six order
// lists built from the items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

enum : uint8_t {
  ioMakeCustomer = 0x01, ioAnnulCustomer = 0x02, ioMakeSubagency = 0x04, ioAnnulSubagency = 0x08,
  ioMakeSupplier = 0x10, ioAnnulSupplier = 0x20
};

struct TvkoOrderInvoiceItem {
  int32_t OrderType = 0;
  int32_t OrderId = 0;
  int32_t OrderNumber = 0;
  uint8_t Flags = 0;
};

// Why an order made no document when the user asked for the book's undocumented orders.
enum TvkoPassedOverReason : uint8_t { ipoNotConfirmed, ipoAnnulledWithoutPenalty, ipoOwnSupplier, ipoInvoiced };
struct TvkoPassedOverOrder {
  int32_t OrderNumber = 0;
  TvkoPassedOverReason Reason = ipoNotConfirmed;
};
// The reason as the user reads it ("требует подтверждения и не подтверждён", ...).
std::string PassedOverReasonText(TvkoPassedOverReason Reason);

// The extra-value key under which a save sends the six order lists.
inline constexpr const char* InvoiceOperationsExtraValueKey = "{9A0D00CC-C2A5-4AB0-B52F-1A9D6D5CB3BD}";

class TvkoOrderInvoceOperation {
public:
  void SetOrderBook(TpulCustomClientDataSet* Book);
  void Clear();
  // Modes: 0 plain save, 1 undocumented orders, 2 re-issue customer documents, 3 the same for
  // customer and subagency together, 4 re-issue supplier invoices, 5 and 6 the given items,
  // 7 annul customer documents, 8 annul supplier invoices.
  void Analyze(uint8_t Mode, const std::vector<int32_t>& DocumentIds, const std::vector<TvkoOrderInvoiceItem>& Orders);
  void ClearMakeCustomerFlags();

  int32_t GetCount() const { return int32_t(FItems.size()); }
  TvkoOrderInvoiceItem GetItem(int32_t Index) const { return FItems.at(size_t(Index)); }
  int32_t IndexOfOrder(int32_t OrderNumber) const;
  int32_t AddItem(int32_t OrderNumber, int32_t OrderType, int32_t OrderId, uint8_t Flags);
  void SetFlags(int32_t Index, uint8_t Flags) { FItems.at(size_t(Index)).Flags |= Flags; }
  void ClearFlags(int32_t Index, uint8_t Flags) { FItems.at(size_t(Index)).Flags &= uint8_t(~Flags); }

  bool HasDocumentChanges() const { return AnyItem(ioMakeCustomer | ioMakeSubagency); }
  bool HasCustomerDocumentChanges() const { return HasDocumentChanges(); }
  bool HasCommonDocumentChanges() const { return AnyItem(ioMakeSupplier); }
  bool HasAnyDocumentChanges() const { return HasCommonDocumentChanges() || HasDocumentChanges(); }
  bool HasIssuedDocumentChanges() const { return AnyItem(ioAnnulCustomer | ioAnnulSubagency); }
  bool HasItemFlag20() const { return AnyItem(ioAnnulSupplier); }
  bool HasAnyIssuedChanges() const { return HasIssuedDocumentChanges() || HasItemFlag20(); }
  bool HasAnyFlags() const { return AnyItem(0x3F); }
  bool HasOrderOperation(int32_t OrderNumber) const { return IndexOfOrder(OrderNumber) >= 0; }
  bool HasOrderDocumentChanges(int32_t OrderNumber) const;
  bool HasOrderCustomerDocumentChanges(int32_t OrderNumber) const;
  bool IsAvoidedSet() const;
  bool IsStatusBeyondFirst() const;
  bool HasNoCustomerDocuments() const { return FCustomerOrders.empty() && FSubagencyOrders.empty(); }
  bool HasNoSupplierInvoices() const { return FSupplierOrders.empty(); }
  bool IsNotOnCustomerDocument(int32_t OrderNumber) const;
  bool IsNotOnSubagencyDocument(int32_t OrderNumber) const;
  bool IsNotOnSupplierInvoice(int32_t OrderNumber) const;

  // Empty when no item has the flag; else the book's DocNumber, n, and the n order numbers.
  std::vector<int32_t> GetOrderNumbersByFlag(uint8_t Flag) const;
  std::vector<int32_t> GetMakeCustomerOrders() const { return GetOrderNumbersByFlag(ioMakeCustomer); }
  std::vector<int32_t> GetMakeSubagencyOrders() const { return GetOrderNumbersByFlag(ioMakeSubagency); }
  std::vector<int32_t> GetMakeSupplierOrders() const { return GetOrderNumbersByFlag(ioMakeSupplier); }
  std::vector<int32_t> GetAnnulCustomerOrders() const { return GetOrderNumbersByFlag(ioAnnulCustomer); }
  std::vector<int32_t> GetAnnulSubagencyOrders() const { return GetOrderNumbersByFlag(ioAnnulSubagency); }
  std::vector<int32_t> GetAnnulSupplierOrders() const { return GetOrderNumbersByFlag(ioAnnulSupplier); }
  // The save's extra value: [True, the six lists as byte arrays of 4-byte integers, the rate date
  // text]; Empty when all six lists are empty.
  Variant BuildExtraValue(const std::string& RateDateText) const;

  // The orders that the last analysis of undocumented orders (mode 1) left without a document, in
  // book order, each with its reason.
  const std::vector<TvkoPassedOverOrder>& PassedOverOrders() const { return FPassedOver; }

  const std::vector<int32_t>& CustomerDocumentOrders() const { return FCustomerOrders; }
  const std::vector<int32_t>& SubagencyDocumentOrders() const { return FSubagencyOrders; }
  const std::vector<int32_t>& SupplierInvoiceOrders() const { return FSupplierOrders; }

private:
  struct TMarks;
  bool AnyItem(uint8_t Flags) const;
  void LoadDocumentOrders();
  void CollectChanges();
  void CollectSupplierSendChanges();
  void CollectCancelledSupplierPenalties();
  void CollectSupplierChanges();
  void CollectCancellations();
  void CollectUndocumentedOrders();
  void KeepListedOrders();
  void MarkListedOrders();
  void MarkCustomerDocuments(bool Reissue, bool DraftsOnly, const std::vector<int32_t>& Ids);
  void MarkSupplierInvoices(bool Reissue, bool DraftsOnly, const std::vector<int32_t>& Ids);
  void MarkDocumentsOfOrder(int32_t OrderNumber, bool ByPaymentScheme, uint8_t Flags);
  bool HasSupplier(const TDataSet& Row) const;
  bool OwnAgencySupplier(const TDataSet& Row) const;
  bool OwnSubagencySupplier(const TDataSet& Row) const;
  void OrderKey(TpulCustomClientDataSet& Orders, int32_t& Id, int32_t& Number) const;

  std::vector<TvkoOrderInvoiceItem> FItems;
  std::vector<TvkoPassedOverOrder> FPassedOver;
  std::vector<int32_t> FCustomerOrders, FSubagencyOrders, FSupplierOrders;
  TpulCustomClientDataSet* FBook = nullptr;
  int32_t FAgency = 0, FSubagency = 0;
  bool FNoCustomerContract = false, FAvailabilityRequest = false;
};
