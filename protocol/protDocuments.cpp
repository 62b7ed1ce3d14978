#include "protocol/protDocuments.h"

#include "protocol/protOrderBook.h"

namespace protDocuments {
namespace {

using F = TprotFieldType;

constinit const TprotParam ViewParams[] = {
    {"Id", F::Integer},
    {"Language", F::String},
    {"DocNumbers", F::String},
    {"OrderBookDocNumbers", F::String},
    {"SPONumber", F::String},
    {"DocDateBegin", F::DateTime},
    {"DocDateEnd", F::DateTime},
    {"OrgId", F::Integer},
    {"JuridicalPersonId", F::Integer},
    {"PartnerId", F::Integer},
    {"PartnerJuridicalPersonId", F::Integer},
    {"PersonName", F::String},
    {"DocumentStatus", F::Integer},
    {"PayRateFor", F::Integer},
    {"PayRateTo", F::Integer},
    {"Comment", F::String},
    {"DirectionId", F::Integer},
    {"RowCount", F::Integer},
    {"EmployeeId", F::Integer},
    {"DocType", F::Integer},
    {"IncludeAvoided", F::Boolean},
    {"PayDateBegin", F::DateTime},
    {"PayDateEnd", F::DateTime},
    {"OrderBookBeginDateBegin", F::DateTime},
    {"OrderBookBeginDateEnd", F::DateTime},
    {"PaymentSytemGuids", F::Blob},
    {"PaymentSytemIds", F::Blob},
    {"PayDocument", F::String},
    {"TouragencyId", F::Integer},
    {"TouragencyNetworkId", F::Integer},
    {"PaymentsControlScheme", F::Integer},
    {"CreatorGuid", F::String},
};

constinit const TprotField ItemExtFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"BaseDocumentItemId", F::Integer},
    {"ExtType", F::Integer},
    {"TaxId", F::Integer},
    {"PercentValue", F::Float},
    {"Value", F::Currency},
    {"Worth", F::Currency},
    {Field::CurrencyId, F::Integer},
};
constinit const TprotDataSet ItemExtSet{ItemExtFields};
// The columns of an invoice line, as every line dataset of the module carries them.
#define VKO_INVOICE_LINE_FIELDS \
    {"Id", F::Integer, 0, ffKey}, \
    {"BaseDocumentId", F::Integer}, \
    {"BaseDocumentItemId", F::Integer}, \
    {"OrderNumber", F::Integer}, \
    {"OrderType", F::Integer}, \
    {"NumberPosition", F::Integer}, \
    {"CustomOrderId", F::Integer}, \
    {"OrderClsid", F::String, 38}, \
    {"OrderTouristRef", F::String, 40}, \
    {"OrderData", F::String, 200}, \
    {"IsPenalty", F::Boolean}, \
    {Field::TransactionScheme, F::Integer}, \
    {Field::TaxSchemeId, F::Integer}, \
    {"Quantity", F::Integer}, \
    {"Cost", F::Currency}, \
    {"Worth", F::Currency}, \
    {"Discount", F::Currency}, \
    {Field::Commission, F::Currency}, \
    {Field::TaxRate, F::Float}, \
    {Field::TaxSum, F::Currency}, \
    {"Total", F::Currency}, \
    {Field::BackPaySum, F::Currency}, \
    {"OnArrivalPayment", F::Currency}, \
    {Field::OnArrivalCurrencyId, F::Integer},
constinit const TprotField ItemFields[] = {
    VKO_INVOICE_LINE_FIELDS
    {"vkc_BaseDocumentItemExt", F::DataSet, 0, 0, &ItemExtSet},
};
constinit const TprotDataSet ItemSet{ItemFields};
constinit const TprotField PaymentFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"BaseDocumentId", F::Integer},
    {Field::PaymentSystemGuid, F::String, 38},
    {Field::PayDocument, F::String, 40},
    {Field::PayDate, F::DateTime},
    {"PayAmount", F::Currency},
    {Field::CommissionSum, F::Currency},
    {Field::CreationTime, F::DateTime},
    {Field::CreatorGuid, F::String, 38},
    {Field::CreatorEmployeeId, F::Integer},
    {"AvoidanceDateTime", F::DateTime},
    {Field::AvoiderGuid, F::String, 38},
    {Field::AvoiderEmployeeId, F::Integer},
    {"Fixed", F::Boolean},
    {Field::Locked, F::Boolean},
    {Field::IsTransferred, F::Boolean},
    {Field::IsTransfer, F::Boolean},
    {Field::TransferBaseDocumentId, F::Integer},
    {Field::TransferPaymentId, F::Integer},
    {Field::TransferDocumentStatus, F::Integer},
    {Field::TransferOrderbookId, F::Integer},
    {Field::WalletId, F::Integer},
    {Field::Comment_multilanguage, F::MLText, 255},
};
constinit const TprotDataSet PaymentSet{PaymentFields};
constinit const TprotField ViewFields[] = {
    {"ID", F::Integer, 0, ffKey},
    {"DocNumber", F::Integer},
    {Field::DocDate, F::DateTime},
    {"OrderBookId", F::Integer},
    {"OrderBookDocNumber", F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgRequisitesId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::PartnerId, F::Integer},
    {Field::PartnerJuridicalPersonId, F::Integer},
    {Field::PersonId, F::Integer},
    {"CorporativeClientId", F::Integer},
    {Field::WalletId, F::Integer},
    {"DocumentStatus", F::Integer},
    {"DocumentType", F::Integer},
    {Field::TransactionScheme, F::Integer},
    {Field::PaymentsControlScheme, F::Integer},
    {"Total", F::Currency},
    {"PrepayValue", F::Currency},
    {Field::PayDate, F::DateTime},
    {Field::PayDocument, F::String, 255},
    {Field::Comment_multilanguage, F::MLText, 255},
    {"vko_BaseDocumentItem", F::DataSet, 0, 0, &ItemSet},
    {"vkc_Payment", F::DataSet, 0, 0, &PaymentSet},
};

// The sub-agency invoices: the order lines of an invoice ("Строки счета"), each with its parts and
// its service lines (those of the same invoice, order number and penalty mark).
constinit const TprotParam SubCustomerInvoiceParams[] = {
    {"Id", F::Integer},          {"DocNumbers", F::String},  {"OrderBookDocNumbers", F::String}, {"DocDateBegin", F::DateTime},
    {"DocDateEnd", F::DateTime}, {"DirectionId", F::Integer}, {"TouragencyId", F::Integer},      {"SubagencyId", F::Integer},
    {"DocumentStatus", F::Integer}, {"Comment", F::String},  {"IncludeAvoided", F::Boolean},     {"DocType", F::Integer},
    {"EmployeeId", F::Integer},  {"Language", F::String},    {"RowCount", F::Integer},
};
constinit const TprotField SubItemFields[] = {
    VKO_INVOICE_LINE_FIELDS
    {"vko_BaseDocumentItemExt", F::DataSet, 0, 0, &ItemExtSet},
};
constinit const TprotDataSet SubItemSet{SubItemFields};
constinit const TprotField ItemGroupFields[] = {
    VKO_INVOICE_LINE_FIELDS
    {"vko_BaseDocumentItemExtGroup", F::DataSet, 0, 0, &ItemExtSet},
    {"vko_BaseDocumentItem", F::DataSet, 0, 0, &SubItemSet},
};
constinit const TprotDataSet ItemGroupSet{ItemGroupFields};
#undef VKO_INVOICE_LINE_FIELDS
constinit const TprotField SubCustomerInvoiceFields[] = {
    {"ID", F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {"DocNumber", F::Integer},
    {Field::DocDate, F::DateTime},
    {"OrderBookId", F::Integer},
    {"OrderBookNumber", F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::PartnerJuridicalPersonId, F::Integer},
    {"DocumentStatus", F::Integer},
    {"DocumentType", F::Integer},
    {"Total", F::Currency},
    {Field::OrgRequisitesId, F::Integer},
    {Field::Comment_multilanguage, F::MLText, 255},
    {"vko_BaseDocumentItemGroup", F::DataSet, 0, 0, &ItemGroupSet},
};

constinit const TprotParam IndebtednessParams[] = {
    {"DirectionId", F::Integer},         {"TourId", F::Integer},           {"TouragencyId", F::Integer},
    {"BeginDate", F::DateTime},          {"EndDate", F::DateTime},         {"CanAccessNetworkOrders", F::Integer},
    {"CanAccessSubagencyOrders", F::Integer}, {"RootOrgId", F::Integer},   {"IncludePaid", F::Boolean},
    {"ProviderMetadata", F::Boolean},    {"TourProductType", F::Integer},
};
constinit const TprotField IndebtednessFields[] = {
    {"ID", F::Integer, 0, ffKey},
    {"OrderBookId", F::Integer},
    {"OrderBookNumber", F::Integer},
    {"DocNumber", F::Integer},
    {Field::DocDate, F::DateTime},
    {"DocumentStatus", F::Integer},
    {"Total", F::Currency},
    {"PrepayValue", F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::WalletId, F::Integer},
    {Field::PayDocument, F::String, 255},
    {Field::Comment_multilanguage, F::MLText, 255},
};

constinit const TprotParam WalletParams[] = {{"Id", F::Integer}};
constinit const TprotField WalletInvoiceFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"WalletId", F::Integer},
    {"DocNumber", F::Integer},
    {Field::DocDate, F::DateTime},
    {"OrderBookNumber", F::Integer},
    {"OrderBookId", F::Integer},
    {"DocumentStatus", F::Integer},
    {"Total", F::Currency},
    {"PrepayValue", F::Currency},
    {Field::PayDate, F::DateTime},
    {Field::PayDocument, F::String, 255},
    {Field::TransferOrderbookId, F::Integer},
    {Field::TransferBaseDocumentId, F::Integer},
    {Field::TransferDocumentStatus, F::Integer},
    {"vkc_Payment", F::DataSet, 0, 0, &PaymentSet},
};
constinit const TprotDataSet WalletInvoiceSet{WalletInvoiceFields};
constinit const TprotField WalletFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {"DocNumder", F::String, 30},
    {"Total", F::Currency},
    {"CreditBalance", F::Currency},
    {"WalletCreditBalance", F::Currency},
    {"CreditLimit", F::Currency},
    {Field::CurrencyId, F::Integer},
    {"vkc_BaseDocument", F::DataSet, 0, 0, &WalletInvoiceSet},
};

constinit const TprotParam AvoidedParams[] = {{"OrderBookId", F::Integer}, {"DocumentStatusLoadMode", F::Integer}};
constinit const TprotField AvoidedFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"BaseDocumentId", F::Integer},
    {"OrderBookId", F::Integer},
    {"DocNumber", F::Integer},
    {"DocumentType", F::Integer},
    {"DocumentStatus", F::Integer},
    {"Total", F::Currency},
    {"PrepayValue", F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::DocDate, F::DateTime},
};

constinit const TprotParam CustomerPaymentParams[] = {
    {"WalletId", F::Integer}, {"PartnerId", F::Integer}, {"DateBegin", F::DateTime}, {"DateEnd", F::DateTime},
    {"IncludeAvoided", F::Boolean}, {"CustomerType", F::Integer}};
constinit const TprotField CustomerPaymentFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {Field::WalletId, F::Integer},
    {Field::PaymentSystemGuid, F::String, 38},
    {Field::PayDocument, F::String, 40},
    {Field::PayDate, F::DateTime},
    {"PayAmount", F::Currency},
    {Field::CreationTime, F::DateTime},
    {Field::CreatorEmployeeId, F::Integer},
    {"AvoidanceDateTime", F::DateTime},
    {"BaseDocumentId", F::Integer},
    {"PaymentId", F::Integer},
    {Field::Comment_multilanguage, F::MLText, 255},
    {Field::PartnerId, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::CreatorGuid, F::String, 38},
    {Field::AvoiderGuid, F::String, 38},
    {Field::AvoiderEmployeeId, F::Integer},
    {"InvoiceNumber", F::Integer},
    {"OrderBookId", F::Integer},
    {"OrderBookNumber", F::Integer},
};

constinit const TprotParam WalletPaymentReportParams[] = {
    {"Language", F::String},  {"RootOrgId", F::Integer},          {"DateFrom", F::DateTime},
    {"DateTill", F::DateTime},   {"TouragencyOrNetwork", F::Boolean}, {"DocNumbers", F::Blob},
    {"ResponsibleCustomerContractIds", F::Blob}, {"TouragencyNetworkId", F::Integer}, {"TouragencyId", F::Integer},
    {"TouragencyGroupIds", F::Blob}, {"IncludeClosed", F::Boolean},   {"WalletId", F::Integer},
    {"NegativeBalanceOnly", F::Boolean}, {"ApplicationType", F::Integer}, {"UserGUID", F::String},
    {"ProviderMetadata", F::Boolean}};
constinit const TprotField WalletPaymentReportFields[] = {
    {"RowId", F::Integer, 0, ffKey},
    {Field::WalletId, F::Integer},
    {"NetworkId", F::Integer},
    {"TouragencyId", F::Integer},
    {"TouragencyContractId", F::Integer},
    {"TouragencyContractDocNumber", F::String, 30},
    {Field::CurrencyId, F::Integer},
    {"RowType", F::Integer},
    {"OperationType", F::Integer},
    {Field::PayDate, F::DateTime},
    {Field::CreationTime, F::DateTime},
    {"PaymentId", F::Integer},
    {"OrderBookId", F::Integer},
    {"OrderBookNumber", F::Integer},
    {"OrderBookTouragencyId", F::Integer},
    {"InvoiceId", F::Integer},
    {"InvoiceNumber", F::Integer},
    {"DocumentStatus", F::Integer},
    {"PaySum", F::Currency},
    {"CreditLine", F::Currency},
    {"Balance", F::Currency},
    {"CreditLimit", F::Currency},
    {"BalanceTotal", F::Currency},
    {Field::PartnerId, F::Integer},
    {Field::CreatorGuid, F::String, 38},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::ResponsibleId, F::Integer},
    {"PhoneAndEMail", F::String, 255},
};

// The wallets a customer payments view offers: by kind of customer (1 touragencies, 2 corporate
// clients, 3 networks or private persons), the agency, network, taxpayer number, contract numbers,
// the closed ones on request.
constinit const TprotParam WalletLoadParams[] = {
    {"CustomerType", F::Integer},        {"TouragencyId", F::Integer},          {"TouragencyNetworkId", F::Integer},
    {"OnlyCurrentTouragencyNetwork", F::Boolean}, {"TIN", F::String},          {"CorporativeClientId", F::Integer},
    {"DocNumbers", F::Blob},             {"TouragencyGroupIds", F::Blob},       {"CorporativeClientGroupIds", F::Blob},
    {"CustomerTownId", F::Integer},      {"CustomerAreaId", F::Integer},        {"CustomerRegionId", F::Integer},
    {"CustomerCountryId", F::Integer},   {"IncludeClosed", F::Boolean},         {"TAJuridicalPersonId", F::Integer},
    {"CCJuridicalPersonId", F::Integer}};
constinit const TprotField WalletLoadFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {"DocNumber", F::String, 30},
    {"ContractId", F::Integer},
    {Field::ResponsibleId, F::Integer},
    {"Name", F::String, 150},
    {Field::CurrencyId, F::Integer},
};

constinit const TprotParam PenaltyDetailParams[] = {
    {"CustomerInvoice", F::Integer}, {"SupplierInvoice", F::Integer}, {"AvoidanceDateTime", F::DateTime}};
constinit const TprotField PenaltyCalcItemFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"PenaltyScheduleId", F::Integer},
    {"DateDay", F::DateTime},
    {"Value", F::Currency},
    {"InvoiceValue", F::Currency},
    {"Rate", F::Float},
    {"NumberPosition", F::Integer},
};
constinit const TprotDataSet PenaltyCalcItemSet{PenaltyCalcItemFields};
constinit const TprotField PenaltyDetailFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"AvoidanceDateTime", F::DateTime},
    {"PenaltySum", F::Currency},
    {Field::CurrencyId, F::Integer},
    {"InvoiceValue", F::Currency},
    {"InvoiceCurrencyId", F::Integer},
    {"Rate", F::Float},
    {"BeforeVisitPeriod", F::Integer},
    {"AfterOrderPeriod", F::Integer},
    {"OrderAmount", F::Integer},
    {"ServiceTypeId", F::Integer},
    {"Refundable", F::Boolean},
    {Field::PercentValue, F::Float},
    {"AbsoluteValue", F::Currency},
    {"OrderNumber", F::Integer},
    {"CustomOrderId", F::Integer},
    {"OrderClsid", F::String, 38},
    {"CustomOrderServiceTypeId", F::Integer},
    {"vko_PenaltyCalcDetail", F::DataSet, 0, 0, &PenaltyCalcItemSet},
};

constinit const TprotParam SupplierScheduleParams[] = {{"SupplierInvoice", F::Integer}};
constinit const TprotField SupplierScheduleFields[] = {
    {"PaymentDate", F::DateTime, 0, ffKey},
    {"PaymentPercent", F::Float},
    {"Amount", F::Currency},
};
constinit const TprotField SupplierItemFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"SupplierInvoiceId", F::Integer},
    {"NumberPosition", F::Integer},
    {"Quantity", F::Integer},
    {"Initial", F::Currency},
    {"Accrued", F::Currency},
    {Field::CurrencyId, F::Integer},
    {"OrderTouristRef", F::Integer},
    {Field::RoomPlacingName_multilanguage, F::MLText, 100},
};
constinit const TprotDataSet SupplierItemSet{SupplierItemFields};
constinit const TprotField AvoidedSupplierFields[] = {
    {"Id", F::Integer, 0, ffKey},
    {"OrderBookId", F::Integer},
    {"DocNumber", F::Integer},
    {"OrderNumber", F::Integer},
    {"DocumentStatus", F::Integer},
    {"Total", F::Currency},
    {"PayAmount", F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::DocDate, F::DateTime},
    {"AbodeOrderId", F::Integer},
    {"TranspOrderId", F::Integer},
    {"TransferOrderId", F::Integer},
    {"ServiceOrderId", F::Integer},
    {"CustomOrderId", F::Integer},
    {"vko_SupplierInvoiceItem", F::DataSet, 0, 0, &SupplierItemSet},
};

}  // namespace

constinit const TprotProvider vko_SupplierPaySchedule_GetDetail{
    "vko_SupplierPaySchedule_GetDetail", Module, "vko_supplierpayschedule", SupplierScheduleParams, {SupplierScheduleFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
constinit const TprotProvider vko_SupplierInvoce_OrderBook_Load{
    "vko_SupplierInvoce_OrderBook_Load", Module, "vko_supplierinvoice", AvoidedParams, {AvoidedSupplierFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotCall InvoiceCalcDetail{protOrderBook::Module, 324, "InvoiceCalcDetail", TprotSession::Link, InvoiceCalcDetailArgs,
                                            TprotArgType::Any, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
constinit const TprotCall SupplierInvoiceCalcDetail{protOrderBook::Module, 325, "SupplierInvoiceCalcDetail", TprotSession::Link,
                                                    InvoiceCalcDetailArgs, TprotArgType::Any,
                                                    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
constinit const TprotProvider vko_PenaltyCondition_GetDetail{
    "vko_PenaltyCondition_GetDetail", Module, "vko_penaltyconditiondetail", PenaltyDetailParams, {PenaltyDetailFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotProvider vko_BaseDocument_View{
    "vko_BaseDocument_View", Module, "vko_basedocument", ViewParams, {ViewFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
constinit const TprotProvider vko_SubCustomerInvoice_View{
    "vko_SubCustomerInvoice_View", Module, "vko_basedocument", SubCustomerInvoiceParams, {SubCustomerInvoiceFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
constinit const TprotProvider vko_Report_BaseDocument_IndebtednessListView{
    "vko_Report_BaseDocument_IndebtednessListView", Module, "vko_basedocument", IndebtednessParams, {IndebtednessFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
constinit const TprotProvider vko_BaseDocumentPayment_Edit{
    "vko_BaseDocumentPayment_Edit", Module, "vko_democustomer", WalletParams, {WalletFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
constinit const TprotProvider vko_CustomerPayment_View{
    "vko_CustomerPayment_View", Module, "vkc_customerpayment", CustomerPaymentParams, {CustomerPaymentFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
constinit const TprotProvider vko_Report_WalletPayment_View{
    "vko_Report_WalletPayment_View", Module, "vkc_customerpayment", WalletPaymentReportParams, {WalletPaymentReportFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotProvider vkc_Wallet_Load{
    "vkc_Wallet_Load", Module, "vko_democustomer", WalletLoadParams, {WalletLoadFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotProvider vko_BaseDocument_OrderBook_Load{
    "vko_BaseDocument_OrderBook_Load", Module, "vko_basedocument", AvoidedParams, {AvoidedFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotCall ActualPaymentDate{protOrderBook::Module, 330, "ActualPaymentDate", TprotSession::Link,
                                            ActualPaymentDateArgs, TprotArgType::Any,
                                            protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

std::span<const TprotProvider* const> Providers() {
  static constexpr const TprotProvider* All[] = {&vko_BaseDocument_View, &vko_SubCustomerInvoice_View, &vko_Report_BaseDocument_IndebtednessListView,
                                                 &vko_BaseDocumentPayment_Edit, &vko_CustomerPayment_View, &vko_Report_WalletPayment_View, &vkc_Wallet_Load,
                                                 &vko_BaseDocument_OrderBook_Load, &vko_PenaltyCondition_GetDetail,
                                                 &vko_SupplierPaySchedule_GetDetail, &vko_SupplierInvoce_OrderBook_Load};
  return All;
}

std::span<const TprotCall* const> Calls() { return {}; }

}  // namespace protDocuments
