// Invoices (base documents) and their money: the fields the invoice boxes read in the order book's
// documents, the documents register, the indebtedness report, the wallet's invoice payments and
// the customer payments, the wallet figures' meaning, and the rights of payments.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protDocuments {

inline constexpr char Module[] = "Documents";

// The two payment systems fixed in the system, as braced text in PaymentSystemGuid.
inline constexpr char WalletPaymentSystemGuid[] = "{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}";
inline constexpr char ManualPaymentSystemGuid[] = "{859B5E81-E829-4C41-9E6F-0B7BF631F636}";

// Call 302 (protOrderBook::CustomerBalance) answers six figures of a wallet; every screen reads
// them by these positions: the debt, the overdue debt, the balance of annulled invoices, the money
// left in the wallet, the credit balance (what may still be spent on credit) and the currency.
enum TWalletFigure : int32_t {
  wfDebt = 0,
  wfOverdueDebt = 1,
  wfAnnulledBalance = 2,
  wfWalletBalance = 3,
  wfCreditBalance = 4,
  wfCurrencyId = 5,
  wfCount = 6,
};

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char AbodeOrderId[] = "AbodeOrderId";
inline constexpr char AbsoluteValue[] = "AbsoluteValue";
inline constexpr char Accrued[] = "Accrued";
inline constexpr char AfterOrderPeriod[] = "AfterOrderPeriod";
inline constexpr char agDescription_multilanguage[] = "agDescription_multilanguage";
inline constexpr char agName_multilanguage[] = "agName_multilanguage";
inline constexpr char Amount[] = "Amount";
inline constexpr char ApplicationType[] = "ApplicationType";
inline constexpr char AvoidanceDateTime[] = "AvoidanceDateTime";
inline constexpr char AvoiderEmployeeId[] = "AvoiderEmployeeId";
inline constexpr char AvoiderGuid[] = "AvoiderGuid";
inline constexpr char BackPaySum[] = "BackPaySum";
inline constexpr char Balance[] = "Balance";
inline constexpr char BalanceTotal[] = "BalanceTotal";
inline constexpr char BankAccountId[] = "BankAccountId";
inline constexpr char BaseDocumentId[] = "BaseDocumentId";
inline constexpr char BaseDocumentItemId[] = "BaseDocumentItemId";
inline constexpr char BeforeVisitPeriod[] = "BeforeVisitPeriod";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char CalcDate[] = "CalcDate";
inline constexpr char CalcSum[] = "CalcSum";
inline constexpr char CanAccessNetworkOrders[] = "CanAccessNetworkOrders";
inline constexpr char CanAccessSubagencyOrders[] = "CanAccessSubagencyOrders";
inline constexpr char CCJuridicalPersonId[] = "CCJuridicalPersonId";
inline constexpr char cgDescription_multilanguage[] = "cgDescription_multilanguage";
inline constexpr char cgName_multilanguage[] = "cgName_multilanguage";
inline constexpr char Comment[] = "Comment";
inline constexpr char comment_multilanguage[] = "comment_multilanguage";
inline constexpr char Comment_multilanguage[] = "Comment_multilanguage";
inline constexpr char Commission[] = "Commission";
inline constexpr char CommissionAbsoluteValue[] = "CommissionAbsoluteValue";
inline constexpr char CommissionContract[] = "CommissionContract";
inline constexpr char CommissionPercent[] = "CommissionPercent";
inline constexpr char CommissionSum[] = "CommissionSum";
inline constexpr char ContractId[] = "ContractId";
inline constexpr char CorporativeClientGroupIds[] = "CorporativeClientGroupIds";
inline constexpr char CorporativeClientId[] = "CorporativeClientId";
inline constexpr char Cost[] = "Cost";
inline constexpr char cpcName_multilanguage[] = "cpcName_multilanguage";
inline constexpr char cpcPositionId[] = "cpcPositionId";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char CreatorEmployeeId[] = "CreatorEmployeeId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorPartnerContactId[] = "CreatorPartnerContactId";
inline constexpr char CreditBalance[] = "CreditBalance";
inline constexpr char CreditLimit[] = "CreditLimit";
inline constexpr char CreditLine[] = "CreditLine";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char CustomerAreaId[] = "CustomerAreaId";
inline constexpr char CustomerCountryId[] = "CustomerCountryId";
inline constexpr char CustomerInvoice[] = "CustomerInvoice";
inline constexpr char CustomerRegionId[] = "CustomerRegionId";
inline constexpr char CustomerTownId[] = "CustomerTownId";
inline constexpr char CustomerType[] = "CustomerType";
inline constexpr char CustomOrderId[] = "CustomOrderId";
inline constexpr char CustomOrderServiceTypeId[] = "CustomOrderServiceTypeId";
inline constexpr char DateBegin[] = "DateBegin";
inline constexpr char DateDay[] = "DateDay";
inline constexpr char DateEnd[] = "DateEnd";
inline constexpr char DateFrom[] = "DateFrom";
inline constexpr char DateTill[] = "DateTill";
inline constexpr char DeductCommission[] = "DeductCommission";
inline constexpr char DirectionId[] = "DirectionId";
inline constexpr char Discount[] = "Discount";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char DocDateBegin[] = "DocDateBegin";
inline constexpr char DocDateEnd[] = "DocDateEnd";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char DocNumbers[] = "DocNumbers";
inline constexpr char DocNumder[] = "DocNumder";
inline constexpr char Description_multilanguage[] = "Description_multilanguage";
inline constexpr char DocType[] = "DocType";
inline constexpr char DocumentStatus[] = "DocumentStatus";
inline constexpr char DocumentStatusLoadMode[] = "DocumentStatusLoadMode";
inline constexpr char DocumentType[] = "DocumentType";
inline constexpr char EmployeeId[] = "EmployeeId";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char ExtType[] = "ExtType";
inline constexpr char Fixed[] = "Fixed";
inline constexpr char Guid[] = "Guid";
inline constexpr char ID[] = "ID";
inline constexpr char Id[] = "Id";
inline constexpr char IncludeAvoided[] = "IncludeAvoided";
inline constexpr char IncludeClosed[] = "IncludeClosed";
inline constexpr char IncludePaid[] = "IncludePaid";
inline constexpr char Initial[] = "Initial";
inline constexpr char InvoiceCurrencyId[] = "InvoiceCurrencyId";
inline constexpr char InvoiceId[] = "InvoiceId";
inline constexpr char InvoiceNumber[] = "InvoiceNumber";
inline constexpr char InvoiceValue[] = "InvoiceValue";
inline constexpr char IsPenalty[] = "IsPenalty";
inline constexpr char IsTransfer[] = "IsTransfer";
inline constexpr char IsTransferred[] = "IsTransferred";
inline constexpr char JuridicalPersonId[] = "JuridicalPersonId";
inline constexpr char Language[] = "Language";
inline constexpr char Locked[] = "Locked";
inline constexpr char Name[] = "Name";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char NegativeBalanceOnly[] = "NegativeBalanceOnly";
inline constexpr char NetworkId[] = "NetworkId";
inline constexpr char NumberPosition[] = "NumberPosition";
inline constexpr char OnArrivalCurrencyId[] = "OnArrivalCurrencyId";
inline constexpr char OnArrivalPayment[] = "OnArrivalPayment";
inline constexpr char OnArrivalTotal[] = "OnArrivalTotal";
inline constexpr char OnlyCurrentTouragencyNetwork[] = "OnlyCurrentTouragencyNetwork";
inline constexpr char OperationType[] = "OperationType";
inline constexpr char OrderAmount[] = "OrderAmount";
inline constexpr char OrderBookBeginDateBegin[] = "OrderBookBeginDateBegin";
inline constexpr char OrderBookBeginDateEnd[] = "OrderBookBeginDateEnd";
inline constexpr char OrderBookDocNumber[] = "OrderBookDocNumber";
inline constexpr char OrderBookDocNumbers[] = "OrderBookDocNumbers";
inline constexpr char OrderBookId[] = "OrderBookId";
inline constexpr char OrderBookNumber[] = "OrderBookNumber";
inline constexpr char OrderBookTouragencyId[] = "OrderBookTouragencyId";
inline constexpr char OrderClsid[] = "OrderClsid";
inline constexpr char OrderData[] = "OrderData";
inline constexpr char OrderNumber[] = "OrderNumber";
inline constexpr char OrderTouristRef[] = "OrderTouristRef";
inline constexpr char OrderType[] = "OrderType";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char OrgRequisitesId[] = "OrgRequisitesId";
inline constexpr char OwnerHotelId[] = "OwnerHotelId";
inline constexpr char OwnerPartnerId[] = "OwnerPartnerId";
inline constexpr char PartnerBankAccountId[] = "PartnerBankAccountId";
inline constexpr char PartnerContactId[] = "PartnerContactId";
inline constexpr char PartnerId[] = "PartnerId";
inline constexpr char PartnerJuridicalPersonId[] = "PartnerJuridicalPersonId";
inline constexpr char PartnerRequisitesId[] = "PartnerRequisitesId";
inline constexpr char PayAmount[] = "PayAmount";
inline constexpr char PayDate[] = "PayDate";
inline constexpr char PayDateBegin[] = "PayDateBegin";
inline constexpr char PayDateEnd[] = "PayDateEnd";
inline constexpr char PayDocument[] = "PayDocument";
inline constexpr char PaymentDate[] = "PaymentDate";
inline constexpr char PaymentId[] = "PaymentId";
inline constexpr char PaymentPercent[] = "PaymentPercent";
inline constexpr char PaymentsControlScheme[] = "PaymentsControlScheme";
inline constexpr char PaymentSystemGuid[] = "PaymentSystemGuid";
inline constexpr char PaymentSytemGuids[] = "PaymentSytemGuids";
inline constexpr char PaymentSytemIds[] = "PaymentSytemIds";
inline constexpr char PayPercentMargin[] = "PayPercentMargin";
inline constexpr char PayRateFor[] = "PayRateFor";
inline constexpr char PayRateTo[] = "PayRateTo";
inline constexpr char PaySum[] = "PaySum";
inline constexpr char PenaltyScheduleId[] = "PenaltyScheduleId";
inline constexpr char PenaltySum[] = "PenaltySum";
inline constexpr char PercentValue[] = "PercentValue";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char PersonName[] = "PersonName";
inline constexpr char PhoneAndEMail[] = "PhoneAndEMail";
inline constexpr char PrepayPercent[] = "PrepayPercent";
inline constexpr char PrepayValue[] = "PrepayValue";
inline constexpr char ProviderMetadata[] = "ProviderMetadata";
inline constexpr char Quantity[] = "Quantity";
inline constexpr char Rate[] = "Rate";
inline constexpr char Refundable[] = "Refundable";
inline constexpr char ResponsibleCustomerContractIds[] = "ResponsibleCustomerContractIds";
inline constexpr char ResponsibleId[] = "ResponsibleId";
inline constexpr char RoomPlacingName_multilanguage[] = "RoomPlacingName_multilanguage";
inline constexpr char RootOrgId[] = "RootOrgId";
inline constexpr char RowCount[] = "RowCount";
inline constexpr char RowId[] = "RowId";
inline constexpr char RowType[] = "RowType";
inline constexpr char ServiceOrderId[] = "ServiceOrderId";
inline constexpr char ServiceTypeId[] = "ServiceTypeId";
inline constexpr char SPONumber[] = "SPONumber";
inline constexpr char SubagencyId[] = "SubagencyId";
inline constexpr char SumToPay[] = "SumToPay";
inline constexpr char SupplierInvoice[] = "SupplierInvoice";
inline constexpr char SupplierInvoiceId[] = "SupplierInvoiceId";
inline constexpr char TAJuridicalPersonId[] = "TAJuridicalPersonId";
inline constexpr char TaxId[] = "TaxId";
inline constexpr char TaxRate[] = "TaxRate";
inline constexpr char TaxSchemeId[] = "TaxSchemeId";
inline constexpr char TaxSum[] = "TaxSum";
inline constexpr char TIN[] = "TIN";
inline constexpr char Total[] = "Total";
inline constexpr char TouragencyContractDocNumber[] = "TouragencyContractDocNumber";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char TouragencyGroupIds[] = "TouragencyGroupIds";
inline constexpr char TouragencyId[] = "TouragencyId";
inline constexpr char TouragencyNetworkId[] = "TouragencyNetworkId";
inline constexpr char TouragencyOrNetwork[] = "TouragencyOrNetwork";
inline constexpr char TourId[] = "TourId";
inline constexpr char TourProductType[] = "TourProductType";
inline constexpr char TransactionScheme[] = "TransactionScheme";
inline constexpr char TransferBaseDocumentId[] = "TransferBaseDocumentId";
inline constexpr char TransferDocumentStatus[] = "TransferDocumentStatus";
inline constexpr char TransferOrderbookId[] = "TransferOrderbookId";
inline constexpr char TransferOrderId[] = "TransferOrderId";
inline constexpr char TransferPaymentId[] = "TransferPaymentId";
inline constexpr char TranspOrderId[] = "TranspOrderId";
inline constexpr char UserGUID[] = "UserGUID";
inline constexpr char Value[] = "Value";
inline constexpr char vkc_BaseDocument[] = "vkc_BaseDocument";
inline constexpr char vkc_BaseDocumentItemExt[] = "vkc_BaseDocumentItemExt";
inline constexpr char vkc_Payment[] = "vkc_Payment";
inline constexpr char vko_BaseDocumentItem[] = "vko_BaseDocumentItem";
inline constexpr char vko_BaseDocumentItemExt[] = "vko_BaseDocumentItemExt";
inline constexpr char vko_BaseDocumentItemExtGroup[] = "vko_BaseDocumentItemExtGroup";
inline constexpr char vko_BaseDocumentItemGroup[] = "vko_BaseDocumentItemGroup";
inline constexpr char vko_PenaltyCalcDetail[] = "vko_PenaltyCalcDetail";
inline constexpr char vko_SupplierInvoiceItem[] = "vko_SupplierInvoiceItem";
inline constexpr char WalletCreditBalance[] = "WalletCreditBalance";
inline constexpr char WalletId[] = "WalletId";
inline constexpr char Worth[] = "Worth";
}  // namespace Field

// The documents register: the customer invoices for the search parameters, each with its lines
// and payments (read by employees and agency users with the right to view order books; an agency
// user reads its own agency's invoices); an invoice's status, pay date, posting scheme and remarks
// change through it, every change written into its book's history.
extern const TprotProvider vko_BaseDocument_View;
// The invoices an agency issued to its sub-agencies (document type 2), with their order lines,
// service lines and the parts of each; their status (2, 3 or 5, never of an annulled invoice) and
// remarks change through it, each change written into the book's history. An agency user reads
// its own agency's invoices only.
extern const TprotProvider vko_SubCustomerInvoice_View;
// The indebtedness report of one agency: its invoices with what each side owes (read only).
extern const TprotProvider vko_Report_BaseDocument_IndebtednessListView;
// The invoices of one wallet with their payments, for paying them from the wallet in one save
// (the wallet's row is the master).
extern const TprotProvider vko_BaseDocumentPayment_Edit;
// The payments into and out of one wallet or of the chosen payers (the customer payments view).
// In wallet mode a payment put into the wallet by hand is added (the money joins the wallet) and
// a payment is cancelled (its money leaves the wallet again); the server refuses other changes.
extern const TprotProvider vko_CustomerPayment_View;
// The wallet payments report: per wallet of the period the opening balance (operation 0), every
// expense (1) and income (2), and the current balance (3), with the books and invoices paid.
extern const TprotProvider vko_Report_WalletPayment_View;
// The wallets of the customers the parameters name (the customer payments' wallet list).
extern const TprotProvider vkc_Wallet_Load;
// The users who created documents of one type (DocType 301 order books, 401 payments) that the
// session may read, by their GUID: what the creator filters and the author columns name. An
// agency session reads the creators of its own agency's documents only.
extern const TprotProvider vko_OrderBook_CreatorLoad;

// The actual-payment date of an agency: the link data, the agency; the date (Null: none).
inline constexpr TprotArg ActualPaymentDateArgs[] = {protLinkArg, {"TouragencyId", TprotArgType::Any},
                                                     {"Date", TprotArgType::Any, afByRef}};
extern const TprotCall ActualPaymentDate;

// The cost calculation of an invoice (324: a customer or sub-agency invoice; 325: a supplier
// invoice with its order's key and kind): the link data, the parameter names ("@InvoiceId", or
// "@InvoiceId;@OrderId;@OrderType"), their values (the key, or an array of the three), and by
// reference the answer: two data packets, the tariff rows of the lines (by day where a line has
// days) and the totals per month.
inline constexpr TprotArg InvoiceCalcDetailArgs[] = {protLinkArg, {"ParamNames", TprotArgType::Text},
                                                     {"ParamValues", TprotArgType::Any}, {"Result", TprotArgType::Any, afByRef}};
extern const TprotCall InvoiceCalcDetail;
extern const TprotCall SupplierInvoiceCalcDetail;

// How the annulment penalties of a customer invoice (CustomerInvoice) or a supplier invoice
// (SupplierInvoice) are calculated at an annulment moment (AvoidanceDateTime; Null: every
// condition of the invoice): one row per condition with its day items (vko_PenaltyCalcDetail).
extern const TprotProvider vko_PenaltyCondition_GetDetail;

// The supplier's pay schedule of a supplier invoice (SupplierInvoice): payment date, percent and
// amount; and a book's annulled supplier invoices with their items (DocumentStatusLoadMode 1).
extern const TprotProvider vko_SupplierPaySchedule_GetDetail;
extern const TprotProvider vko_SupplierInvoce_OrderBook_Load;

// The annulled invoices of one book (DocumentStatusLoadMode 1), which the invoice boxes show
// beside the book's own when asked to.
extern const TprotProvider vko_BaseDocument_OrderBook_Load;

// Every provider of the module, for the contract's module list.
std::span<const TprotProvider* const> Providers();
std::span<const TprotCall* const> Calls();

}  // namespace protDocuments
