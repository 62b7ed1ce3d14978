// The invoice edit boxes as the order book editor drives them. The boxes live above the editor
// (documents/invoices) and are made by their class names through the class registry:
//
//   QWidget* W = CreateRegisteredClass<QWidget>(vkoCustomerInvoiceBoxClass, Page);
//   if (auto* Box = dynamic_cast<IvkoBaseDocumentEditBox*>(W)) Box->Bind(BookInterface(), InvoiceFrame);
//
// A box owns no data: it shows the current record of the book's invoice frame (vko_BaseDocument)
// with its lines, payments, pay schedule and annulment conditions, and everything it changes is
// saved with the book. It reaches the editor only through the book's interfaces, and does nothing
// where the book does not answer one.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Variant.h"

class TpulCustomDataFrame;

// The registered class names: the customer invoice box and the sub-agency invoice box.
inline constexpr const char* vkoCustomerInvoiceBoxClass = "TvkoBaseDocumentCustomerEditBox";
inline constexpr const char* vkoSubCustomerInvoiceBoxClass = "TvkoBaseDocumentSubCustomerEditBox";
// The supplier invoices page (GetInvoiceKind 2): bound to the book's supplier invoice frame; it keeps
// no payments (the payment commands answer false and do nothing); the editor calls
// UpdateWarningOrders after making it and whenever the book is opened.
inline constexpr const char* vkoSupplierInvoiceBoxClass = "TvkoSupplierInvoiceEditBox";

class IvkoBaseDocumentEditBox {
public:
  virtual ~IvkoBaseDocumentEditBox() = default;
  // The book (the editor's BookInterface()) and the book's invoice frame.
  virtual void Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) = 0;
  // 0 customer invoices, 1 sub-agency invoices, 2 supplier invoices.
  virtual int32_t GetInvoiceKind() = 0;
  // Makes the invoice with that Id current after applying pending changes; false when refused or
  // not found (the current invoice stays).
  virtual bool LocateInvoice(const Variant& Id) = 0;
  // Applies pending changes of an invoice being edited; true when there were none or they applied.
  virtual bool IsEditing() = 0;
  virtual void RefreshView() = 0;
  // Shows (loading once unless NoLoad) or hides the annulled invoices of the book.
  virtual void SetShowAvoided(const Variant& OrderBookId, bool Show, bool NoLoad) = 0;
  // Shows the payments page positioned on that payment (when it is loaded).
  virtual bool ShowPayment(const Variant& PaymentKey) = 0;
  // The editor's payment commands ("Добавить платеж", "Отменить платеж", "Добавить платеж из
  // кошелька", "Оплатить счета", "Вернуть платеж", "Вернуть остаток кошельковых средств").
  virtual bool CanAddPayment() = 0;
  virtual bool CanCancelPayment() = 0;
  virtual bool CanAddWalletPayment() = 0;
  virtual bool CanPayInvoices() = 0;
  virtual bool CanReturnPayment() = 0;
  virtual bool CanReturnWalletRemainder() = 0;
  virtual void NewPayment() = 0;
  virtual void CancelPayment() = 0;
  virtual void AddWalletPayment() = 0;
  virtual void PayInvoices() = 0;
  virtual void PayInvoicesFromWallet() = 0;
  virtual void ReturnWalletRemainder() = 0;
  // The supplier page lists again the orders that still lack a supplier invoice (others: nothing).
  virtual void UpdateWarningOrders() {}
};
