// The customer invoice and sub-agency invoice boxes of the order book editor: the invoice header
// (seller, buyer, currency, schemes, commission, what was paid), the pages "Строки счёта" (the
// lines grid), "Платежи", "График платежей" and "Условия аннуляции", and the payment commands the
// editor runs on the current invoice. Each box follows the editor's current invoice record; all
// changes are saved with the book.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/invoices/vkoCustomBaseDocumentEditBox.h"

class QLabel;
class QTabWidget;
class QWidget;
class TDataSource;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridDBTableView;
class TgarGridColumn;
class TgarDBTextEdit;
class TgarDBButtonEdit;
class TgarDBCheckBox;
class TgarDBImageComboBox;
class TgarDBSpinEdit;
class TgarCustomEdit;
class TpulClientDataSet;
class TDataSet;

// A field's value in a dataset's current record; Null for a closed or empty dataset or a missing
// field.
Variant DocumentFieldValue(TDataSet* D, const char* Field);

class TvkoBaseDocumentEditBox : public TvkoCustomBaseDocumentEditBox {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentEditBox(QWidget* Owner = nullptr);
  ~TvkoBaseDocumentEditBox() override;

  // The header's editors by their names (eDocNumber, eDocDate, eDocumentStatus, …).
  TgarCustomEdit* HeaderEditor(const std::string& Name) const;
  QLabel* HeaderLabel(const std::string& EditorName) const;
  TgarDBImageComboBox* eDocumentStatus = nullptr;
  QWidget* bPrint = nullptr;
  TgarDBCheckBox* cbPrintDetail = nullptr;

  QTabWidget* pcServices;
  QWidget *tsBaseDocumentItem, *tsPayments, *tsPaymentShedule, *tsCustomerPenaltySchedule;
  // "Строки счёта": order-level lines with their parts; "Детализация по услугам" of the focused line.
  TgarDataGrid* gServices;
  TgarGridDBTableView* gvBaseDocumentItem;
  TgarGridDBTableView* gvVkc_BaseDocumentItemExt;
  TgarDataGrid* gServiceDetail;
  TgarGridDBTableView* gvServiceDetail;
  TgarDataGrid* gPayments;
  TgarGridDBTableView* gvVkc_payment;
  TgarDataGrid* gPaymentSchedule;
  TgarGridDBTableView* gvVkc_PaymentSchedule;
  QLabel* lPaymentScheduleWarning;
  TgarDataGrid* gCustomerPenaltyCondition;
  TgarGridDBTableView* gvCustomerPenaltyCondition;
  QLabel* lPenaltyWarning;
  TpulAction* aCustomerPenaltyCondition;

  // IvkoBaseDocumentEditBox
  void Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) override;
  bool LocateInvoice(const Variant& Id) override;
  bool IsEditing() override;
  void RefreshView() override;
  bool ShowPayment(const Variant& PaymentKey) override;
  bool CanAddPayment() override;
  bool CanCancelPayment() override;
  bool CanAddWalletPayment() override;
  bool CanPayInvoices() override;
  bool CanReturnPayment() override;
  bool CanReturnWalletRemainder() override;
  void NewPayment() override;
  void CancelPayment() override;
  void AddWalletPayment() override;
  void PayInvoices() override;
  void PayInvoicesFromWallet() override;
  void ReturnWalletRemainder() override;

  virtual void SetupReadOnlyControls();
  virtual bool CanAddPaymentManually();
  virtual bool CanCancelPaymentManually();
  virtual bool CanFixPayment();
  virtual bool CanLockPayment();
  virtual bool IsAgentClientBox() { return false; }
  virtual bool SupportsWalletPayments() { return true; }
  bool CanEditPayments() override;
  std::vector<int32_t> CollectCancelIds() override;
  int32_t GetCancelMode() override { return 10; }
  void CancelInvoices(const std::vector<int32_t>& Ids) override;
  void CancelOpenWalletPayments() override;
  int32_t GetReissueMode() override { return 2; }
  int32_t GetReissueOnDateMode() override { return 3; }
  void ReissueInvoice() override;
  void ReissueInvoiceOnDate() override;
  void ShowCalcDetail() override;
  // The details of the variant (kind 1 customer, 2 sub-agency).
  virtual int32_t CalcDetailKind() const = 0;
  // "Детали расчета условий аннуляции" of the focused annulment condition.
  void ShowCustomerPenaltyConditionDetail();
  // The invoice payment and wallet dialogs the payment commands open; the wallet module installs
  // them. PayInvoicesHook: wallet, order book, pay right, change right, lock right, fix right;
  // true when paid. WalletPaymentHook: wallet, proposed amount, the payments frame; true when a
  // payment was added.
  static std::function<bool(TvkoBaseDocumentEditBox& Box, const Variant& WalletId, const Variant& OrderBookId, bool PayRight,
                            bool ChangeRight, bool LockRight, bool FixRight)>&
  PayInvoicesHook();
  static std::function<bool(TvkoBaseDocumentEditBox& Box, const Variant& WalletId, Currency Amount, TpulCustomDataFrame* Payments)>&
  WalletPaymentHook();
  bool PrintInvoice();

  // Re-evaluates what the header and pages show for the current invoice.
  void UpdateControls();
  // The statuses the status editor offers now.
  virtual std::vector<int32_t> OfferedStatuses();
  // Whether the payments grid holds the input focus on the payments page.
  bool PaymentsGridFocused() const;
  // The focused payment record of the payments frame (nullptr when none).
  TDataSet* Payments() const;
  bool PaymentIsNew() const;
  // Applies a payment row still being typed; an edited book keeps its payments frame editing, and
  // applying that frame with no row open would try to leave the book's edit (and recount the
  // invoice for nothing).
  void ApplyPendingPayment();
  // The state of each page (visible) and of the warnings, as UpdateControls left them.
  bool PageVisible(QWidget* Page) const;

protected:
  TDataSource* FPaymentSource = nullptr;
  TpulCustomDataFrame* FPaymentFrame = nullptr;
  TpulCustomDataFrame* FItemFrame = nullptr;
  TpulCustomDataFrame* FScheduleFrame = nullptr;
  TpulCustomDataFrame* FPenaltyFrame = nullptr;
  Variant FPaymentToShow;
  // Whether the customer variant's status rule applies to the drop-down.
  bool FCustomerStatusRule = false;
  std::unique_ptr<TpulClientDataSet> FDetailClone;
  std::unique_ptr<TDataSource> FDetailSource;

  void BuildHeader();
  void BuildPages();
  void BuildLinesGrid();
  void BuildPaymentsGrid();
  void HookPaymentFrame();
  void UnhookFrames();
  void PaymentApplied();
  void StartNewPayment();
  void RefreshServiceDetail();
  void BindEditors();
  bool StatusRightsPass();
  // The money of the invoice's currency as shown in the header and grids.
  std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency) const;

private:
  std::vector<std::pair<std::string, TgarCustomEdit*>> FEditors;
  std::vector<std::pair<std::string, QLabel*>> FLabels;
};

class TvkoBaseDocumentCustomerEditBox : public TvkoBaseDocumentEditBox {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentCustomerEditBox(QWidget* Owner = nullptr);
  int32_t GetInvoiceKind() override { return 0; }
  bool IsEditableInvoice() override;
  bool CanShowCalcDetail() override;
  bool CanReissueInvoice() override;
  bool CanReissueInvoiceOnDate() override;
  bool CanReissueAllInvoices() override;
  bool CanReissueAllInvoicesOnDate() override;
  bool CanCancelInvoice() override;
  int32_t CalcDetailKind() const override { return 1; }
};

class TvkoBaseDocumentSubCustomerEditBox : public TvkoBaseDocumentEditBox {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentSubCustomerEditBox(QWidget* Owner = nullptr);
  int32_t GetInvoiceKind() override { return 1; }
  bool IsEditableInvoice() override;
  bool CanShowCalcDetail() override;
  bool CanReissueInvoice() override;
  bool CanReissueInvoiceOnDate() override { return false; }
  bool CanReissueAllInvoices() override;
  bool CanReissueAllInvoicesOnDate() override;
  bool CanCancelInvoice() override;
  bool SupportsWalletPayments() override { return false; }
  void SetupReadOnlyControls() override;
  int32_t CalcDetailKind() const override { return 2; }
};

// Registers the boxes by their class names (vkoCustomerInvoiceBoxClass,
// vkoSubCustomerInvoiceBoxClass, vkoSupplierInvoiceBoxClass); the program calls it at start,
// UnregisterBaseDocumentEditBoxes at its end.
void RegisterBaseDocumentEditBoxes();
void UnregisterBaseDocumentEditBoxes();
