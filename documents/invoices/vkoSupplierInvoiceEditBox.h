// The supplier invoices page of the order book editor: the book's supplier invoices with their
// items, where what was paid, the payment sent mark and the reconciliation with the supplier are
// kept by hand; above them the orders that still lack a supplier invoice, each with a link that
// makes one; the supplier's annulment conditions, cost details and pay schedule. Everything it
// changes is saved with the book.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "documents/invoices/vkoCustomBaseDocumentEditBox.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

class QLabel;
class TDataSource;
class TgarDataGrid;
class TgarGridDBTableView;
class TgarImageComboBoxProperties;

class TvkoSupplierInvoiceEditBox : public TvkoCustomBaseDocumentEditBox {
  Q_OBJECT
public:
  explicit TvkoSupplierInvoiceEditBox(QWidget* Owner = nullptr);
  ~TvkoSupplierInvoiceEditBox() override;

  QWidget* WarningOrdersPanel;
  QLabel* lWarningOrders;
  TgarDataGrid* gWarningOrders;
  TgarGridDBTableView* gvWarningOrders;
  TgarDataGrid* dgSupplierInvoice;
  TgarGridDBTableView* gvVko_SupplierInvoice;
  TgarDataGrid* dgSupplierInvoiceItem;
  TgarGridDBTableView* gvVko_SupplierInvoiceItem;
  TpulAction *aCreateSupplierInvoice, *aSupplierPenaltyCondition, *aSupplierPaySchedule;
  // The book's orders that still need a supplier invoice (a filtered clone of its orders).
  TpulClientDataSet dsWarningOrders;

  // IvkoBaseDocumentEditBox: the supplier page keeps no payments of its own.
  void Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) override;
  int32_t GetInvoiceKind() override { return 2; }
  bool LocateInvoice(const Variant& Id) override;
  bool IsEditing() override;
  void RefreshView() override;
  void UpdateWarningOrders() override;
  bool ShowPayment(const Variant&) override { return false; }
  bool CanAddPayment() override { return false; }
  bool CanCancelPayment() override { return false; }
  bool CanAddWalletPayment() override { return false; }
  bool CanPayInvoices() override { return false; }
  bool CanReturnPayment() override { return false; }
  bool CanReturnWalletRemainder() override { return false; }
  void NewPayment() override {}
  void CancelPayment() override {}
  void AddWalletPayment() override {}
  void PayInvoices() override {}
  void PayInvoicesFromWallet() override {}
  void ReturnWalletRemainder() override {}

  // The invoice box base as the supplier page fills it.
  void SetShowAvoided(const Variant& OrderBookId, bool Show, bool NoLoad) override;
  void LoadAvoidedInvoices(const Variant& OrderBookId) override;
  bool CanShowCalcDetail() override;
  bool IsEditableInvoice() override;
  bool CanCancelInvoice() override;
  std::string BuildCancelQuestion(const std::vector<int32_t>& Ids) override;
  int32_t GetCancelMode() override { return 11; }
  void CancelInvoices(const std::vector<int32_t>& Ids) override;
  bool CanReissueInvoice() override;
  bool CanReissueInvoiceOnDate() override;
  int32_t GetReissueMode() override { return 4; }
  int32_t GetReissueOnDateMode() override { return 5; }
  void ReissueInvoice() override;
  void ReissueInvoiceOnDate() override;
  bool CanReissueAllInvoices() override { return false; }
  bool CanReissueAllInvoicesOnDate() override { return false; }
  void ShowCalcDetail() override;

  // Asks the editor to make the invoices of the orders (mode 9), then lists the orders again.
  void CreateSupplierInvoices(const std::vector<int32_t>& OrderNumbers);
  // The link "Сформировать счет" of an order of the panel.
  void CreateInvoiceOfWarningOrder(int RecordIndex);
  int WarningOrderCount();
  // "Статус" offers these for the current invoice.
  std::vector<int32_t> OfferedStatuses();
  // The current invoice's "Сверено" set to Value: with a question when other invoices of its
  // order are not annulled, whose marks (and the order's) follow on OK. False when declined.
  bool SetVerifiedWithSupplier(bool Value);
  // What the current invoice's "Оплачено" and "Статус" set besides themselves.
  void PayAmountChanged();
  void StatusChanged();
  // The rule checked before the invoice is applied (raises on an empty required field).
  void ValidateInvoice();
  // The supplier's annulment conditions and pay schedule of the current invoice.
  void ShowPenaltyConditions();
  void ShowPaySchedule();
  // The text of an invoice's unbound columns ("Заказ", "Поставщик", "№ договора").
  std::string InvoiceCellText(int Record, const std::string& Column) const;

private:
  void BuildPanel();
  void BuildGrids();
  void HookFields();
  void UnhookFields();
  void ApplyEditable();
  TDataSet* Items() const;
  bool FCreatingByLink = false;
  bool FInRule = false;
  TpulCustomDataFrame* FItemFrame = nullptr;
  std::unique_ptr<TDataSource> FWarningSource;
  TgarImageComboBoxProperties* FStatusProperties = nullptr;
};

// "График платежей поставщику №…": the supplier's pay schedule of one invoice (read only).
class TvkoSupplierPayScheduleDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoSupplierPayScheduleDialog(QWidget* Owner = nullptr);
  ~TvkoSupplierPayScheduleDialog() override;
  void Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId, const Variant& DocNumber,
             const Variant& CurrencyId);
  TgarClientDataSet dsSchedule;
  TgarDataGrid* gSupplierPaySchedule;
  TgarGridDBTableView* gvSupplierPaySchedule;

private:
  std::unique_ptr<TDataSource> FSource;
  Variant FCurrencyId;
};

void ShowSupplierPaySchedule(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId, const Variant& DocNumber,
                             const Variant& CurrencyId);

// Registers the supplier page by its class name (vkoSupplierInvoiceBoxClass).
void RegisterSupplierInvoiceEditBox();
void UnregisterSupplierInvoiceEditBox();
