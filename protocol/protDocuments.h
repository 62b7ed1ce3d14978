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
inline constexpr char agDescription_multilanguage[] = "agDescription_multilanguage";
inline constexpr char agName_multilanguage[] = "agName_multilanguage";
inline constexpr char AvoiderEmployeeId[] = "AvoiderEmployeeId";
inline constexpr char AvoiderGuid[] = "AvoiderGuid";
inline constexpr char BackPaySum[] = "BackPaySum";
inline constexpr char BankAccountId[] = "BankAccountId";
inline constexpr char CalcDate[] = "CalcDate";
inline constexpr char CalcSum[] = "CalcSum";
inline constexpr char cgDescription_multilanguage[] = "cgDescription_multilanguage";
inline constexpr char cgName_multilanguage[] = "cgName_multilanguage";
inline constexpr char comment_multilanguage[] = "comment_multilanguage";
inline constexpr char Comment_multilanguage[] = "Comment_multilanguage";
inline constexpr char Commission[] = "Commission";
inline constexpr char CommissionAbsoluteValue[] = "CommissionAbsoluteValue";
inline constexpr char CommissionContract[] = "CommissionContract";
inline constexpr char CommissionPercent[] = "CommissionPercent";
inline constexpr char CommissionSum[] = "CommissionSum";
inline constexpr char cpcName_multilanguage[] = "cpcName_multilanguage";
inline constexpr char cpcPositionId[] = "cpcPositionId";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char CreatorEmployeeId[] = "CreatorEmployeeId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorPartnerContactId[] = "CreatorPartnerContactId";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char DeductCommission[] = "DeductCommission";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char IsTransfer[] = "IsTransfer";
inline constexpr char IsTransferred[] = "IsTransferred";
inline constexpr char JuridicalPersonId[] = "JuridicalPersonId";
inline constexpr char Locked[] = "Locked";
inline constexpr char OnArrivalCurrencyId[] = "OnArrivalCurrencyId";
inline constexpr char OnArrivalTotal[] = "OnArrivalTotal";
inline constexpr char OrgId[] = "OrgId";
inline constexpr char OrgRequisitesId[] = "OrgRequisitesId";
inline constexpr char OwnerHotelId[] = "OwnerHotelId";
inline constexpr char OwnerPartnerId[] = "OwnerPartnerId";
inline constexpr char PartnerBankAccountId[] = "PartnerBankAccountId";
inline constexpr char PartnerId[] = "PartnerId";
inline constexpr char PartnerJuridicalPersonId[] = "PartnerJuridicalPersonId";
inline constexpr char PartnerRequisitesId[] = "PartnerRequisitesId";
inline constexpr char PayDate[] = "PayDate";
inline constexpr char PayDocument[] = "PayDocument";
inline constexpr char PaymentDate[] = "PaymentDate";
inline constexpr char PaymentsControlScheme[] = "PaymentsControlScheme";
inline constexpr char PaymentSystemGuid[] = "PaymentSystemGuid";
inline constexpr char PayPercentMargin[] = "PayPercentMargin";
inline constexpr char PercentValue[] = "PercentValue";
inline constexpr char PersonId[] = "PersonId";
inline constexpr char PrepayPercent[] = "PrepayPercent";
inline constexpr char ResponsibleId[] = "ResponsibleId";
inline constexpr char RoomPlacingName_multilanguage[] = "RoomPlacingName_multilanguage";
inline constexpr char SumToPay[] = "SumToPay";
inline constexpr char TaxId[] = "TaxId";
inline constexpr char TaxRate[] = "TaxRate";
inline constexpr char TaxSchemeId[] = "TaxSchemeId";
inline constexpr char TaxSum[] = "TaxSum";
inline constexpr char TransactionScheme[] = "TransactionScheme";
inline constexpr char TransferBaseDocumentId[] = "TransferBaseDocumentId";
inline constexpr char TransferDocumentStatus[] = "TransferDocumentStatus";
inline constexpr char TransferOrderbookId[] = "TransferOrderbookId";
inline constexpr char TransferPaymentId[] = "TransferPaymentId";
inline constexpr char WalletId[] = "WalletId";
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
