// The documents register ("Реестр документов"): a parameter view over vko_BaseDocument_View whose
// rows are customer invoices with their lines and payments. From it the user opens an invoice's
// order book, changes an invoice's status (the statuses offered follow what was paid; annulled
// invoices keep theirs), pay date, posting scheme or remarks (each change goes into the book's
// history on the server, in the same save), annuls an invoice, and pays the invoices of the
// focused invoice's wallet.
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/garClientVwFrame.h"

class QLabel;
class TDataSet;
class TDataSource;
class TgarCustomEdit;
class TgarDBLookupComboBox;
class TpulClientDataSet;
class TvkcPartnerContractBox;
class TgarDBTreeLookupEdit;
class TgarEditFrame;
class TgarGridDBTableView;
class TgarChildClientDataFrame;

class TvkoBaseDocumentViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentViewFrame(QWidget* Owner = nullptr);
  ~TvkoBaseDocumentViewFrame() override;

  // The parameter editors by their parameter names.
  TgarCustomEdit* ParamEditor(const std::string& Name) const;
  // The buyer ("Покупатель:") and its juridical person, listed from the juridical persons of the
  // partner chosen (of every partner when none is).
  TvkcPartnerContractBox* vkcPartnerContractBox;
  QLabel* lPartnerJuridicalPersonId;
  TgarDBLookupComboBox* ePartnerjuridicalpersonid;
  TpulClientDataSet& cdsPartnerJuridicalPersonClone();
  // The seller ("Продавец:"), an organisation of the tree; one of another main organisation is
  // taken only when the user confirms it, and a new seller clears the seller's juridical person.
  TgarDBTreeLookupEdit* eOrgid;
  void SellerOrgChanged();
  // The seller's juridical person ("Юр. лицо продавца:").
  TgarDBLookupComboBox* eJuridicalpersonid;
  // Whether that list offers a juridical person: of the organisation chosen, the operator's own
  // (internal) ones without one.
  bool SellerJuridicalPersonListed(const Variant& JuridicalPersonId, bool Internal);
  Variant FSellerOrg = Variant::Null();
  // The juridical person list is filtered afresh (the partner changed).
  void ClosePartnerJuridicalPersons();
  // Which partners the buyer box lists: those with a travel-agency or corporate client contract.
  virtual void PartnerFilter(TDataSet* Partner, bool& Accept);
  // Whether the juridical person list offers that person while PartnerId (maybe Null) is chosen.
  virtual bool JuridicalPersonListed(const Variant& PartnerId, int32_t JuridicalPersonId);
  TgarChildClientDataFrame* dfVko_basedocumentitem;
  TgarChildClientDataFrame* dfVkc_basedocumentitemext;
  TgarChildClientDataFrame* dfVkc_payment;
  // "Нестандартные услуги": the invoice's book's own services, which name its lines; no grid level.
  TgarChildClientDataFrame* dfVko_nonstandardservice;
  // "Описание" of a line by its Id (vko_invoice_grids::InvoiceLineText), built once per load.
  std::string LineDescription(const Variant& LineId);
  TpulAction *aAvoidBaseDocument, *aInvoicePayment, *aOpenOrderBook;
  // The payments of an invoice: a manual payment, a payment from the wallet, the return of a
  // wallet payment, the cancellation of a payment.
  TpulAction *aAddPayment, *aAddWalletPayment, *aBackWalletPayment, *aAvoidPayment;
  // The group print of the selected invoices: the invoices (mode 0), the agent reports (1), one
  // summary agent report (2).
  TpulAction *aGroupPrintInvoices, *aGroupPrintSubagencyReports, *aGroupPrinttReportExecutionAgent;
  bool GroupPrintEnabled(int32_t Mode);
  void GroupPrint(int32_t Mode);

  // The rights the register's commands follow.
  virtual bool CanChangePayments();
  virtual bool CanChangeStatus();
  virtual bool CanAddPayment();
  virtual bool CanAvoidPayment();
  virtual bool CanFixPayment();
  virtual bool CanLockPayment();
  virtual bool CanAvoidFocusedPayment() { return true; }
  virtual bool AllowsManualPayment() { return true; }
  // The focused view is the payments of an invoice (a payment row or the empty level).
  bool PaymentLevelFocused() const;
  // The payments of the focused invoice.
  TDataSet* Payments() const;
  // The commands on the focused invoice's payments (each asks what the user must confirm).
  void NewPayment();
  void AddWalletPayment();
  void ReturnWalletPayment();
  void AvoidPayment();
  // Whether a payment cell of the focused payment may be edited (the editing rules of the level).
  bool PaymentCellEditable(const std::string& Field);
  // A payment was added since the invoice was last saved: the save asks first.
  bool NewPaymentApplied() const { return FNewPaymentApplied; }
  // The statuses the focused row's status editor offers.
  std::vector<int32_t> OfferedStatuses();
  // Writes DocType 401 and the user's employee into the parameters.
  virtual void SetViewParams();
  // Opens the order book with that id in the editor; Init sees the editor before it shows.
  virtual void OpenOrderBook(const Variant& Id, std::function<void(TgarEditFrame*)> Init);
  // Opens the focused invoice's book positioned on the invoice.
  void OpenFocusedInvoice();
  // A transferred payment opened (a double click on it): a wallet's payment shows in the wallet's
  // customer payments, a payment moved from another invoice opens that invoice's book at it. False
  // when the focused payment is neither.
  bool OpenTransferredPayment();
  // Shows a wallet's payment among the customer payments (a new desktop window).
  virtual void OpenCustomerPayments(const Variant& WalletId, const Variant& PaymentId, const Variant& Date);
  // Annuls the focused invoice (the question first).
  void AvoidFocusedInvoice();
  // The invoice payment dialog for the focused invoice's wallet.
  void PayInvoices();
  TgarEditFrame* LastEditor() const { return FLastEditor; }

  bool OpenData() override;
  std::string GetCaption() override { return "Реестр документов"; }
  TpulActionList* GetToolActions() override { return alView; }
  uint16_t GetToolbarFlags() override { return 129; }

  // Opens the invoice payment dialog: wallet, order book (Null: all), pay, change, lock and fix
  // rights; true when paid. The wallet module installs it.
  static std::function<bool(QWidget* Owner, const Variant& WalletId, const Variant& OrderBookId, bool PayRight, bool ChangeRight,
                            bool LockRight, bool FixRight)>&
  PayInvoicesHook();
  // Shows an invoice of an opened order book editor (the editor installs it: the editor, the
  // invoice, the payment, the annulled flag).
  static std::function<void(TgarEditFrame* Editor, const Variant& InvoiceId, const Variant& PaymentId, bool Annulled)>&
  OpenInvoiceHook();

private:
  void BuildParamPage();
  void SetupGrid();
  void ParamsValidate(bool& Valid);
  void SetupPayments();
  void SetupPaymentView();
  void SetupPaymentColumns();
  TgarGridDBTableView* PaymentView() const;
  void PaymentApplied();
  bool FNewPaymentApplied = false;
  bool FPaymentsChanged = false;
  bool FLevelsDefined = false;
  std::map<int32_t, std::string> FDescriptions;
  bool FDescriptionsRead = false;
  int32_t FNextPaymentKey = -1;
  std::map<std::string, TgarCustomEdit*> FEditors;
  std::unique_ptr<TpulClientDataSet> FPartnerJuridicalPersons;
  std::unique_ptr<TDataSource> FPartnerJuridicalPersonSource;
  QPointer<TgarEditFrame> FLastEditor;
  // "Описание" of the lines as wide as the longest description of the invoices read.
  void FitLineDescriptions();
};

// The register's print category of the summary agent report ("Отчет агента (сводная) форма").
inline constexpr const char* vkoReportExecutionAgentCategoryGUID = "{7E28F15D-1CC3-430F-9F9F-674BC3193A85}";

// Opens the order book with that id in the desktop's editor (the parent context given); Init sees
// the editor before it shows.
class IgarParentContext;
void OpenOrderBookEditor(IgarParentContext* Context, const Variant& Id, std::function<void(TgarEditFrame*)> Init);
// What an opened editor is asked once it shows its book: the invoice (and payment) shown through
// TvkoBaseDocumentViewFrame::OpenInvoiceHook.
std::function<void(TgarEditFrame*)> ShowInvoiceOnOpen(const Variant& Invoice, const Variant& Payment, bool Annulled);

// The register's name in the class registry and the navigation bar's items of money ("Реестр
// документов", "Отчет по счетам турагентства", "Платежи клиентов") made after log-in.
void InitializeDocumentViews();
void FinalizeDocumentViews();
