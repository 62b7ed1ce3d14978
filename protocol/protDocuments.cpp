/*
 * Defines the invoice, payment, wallet and penalty part of the contract as constant data.
 * Parameter and field tables are built from the innermost rows outwards, since an outer table
 * points at the nested dataset it contains; the provider and call descriptors then take spans over
 * those tables and add the table name, flags and rights. Providers() gathers the provider
 * descriptors for whoever walks the contract. Nothing here runs queries: a changed row changes
 * what both client and server read as the contract. The spans own nothing, so the tables have to
 * keep static storage.
 */
#include "protocol/protDocuments.h"
#include "protocol/protDocuments_p.h"

#include "protocol/protOrderBook.h"
#include "protocol/protOrderBookData.h"

namespace protDocuments {
namespace {

using F = TprotFieldType;

// Parameters carry a name and a type only, with no size and no required mark. The three date
// ranges (document, payment, start of the order book) each arrive as a pair of values. DocNumbers
// is text here but a Blob in WalletPaymentReportParams and WalletLoadParams, so code reading it
// can't be shared between them unchanged.
constexpr TprotParam ViewParams[] = {
    {Field::Id, F::Integer},
    {Field::Language, F::String},
    {Field::DocNumbers, F::String},
    {Field::OrderBookDocNumbers, F::String},
    {Field::SPONumber, F::String},
    {Field::DocDateBegin, F::DateTime},
    {Field::DocDateEnd, F::DateTime},
    {Field::OrgId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::PartnerId, F::Integer},
    {Field::PartnerJuridicalPersonId, F::Integer},
    {Field::PersonName, F::String},
    {Field::DocumentStatus, F::Integer},
    {Field::PayRateFor, F::Integer},
    {Field::PayRateTo, F::Integer},
    {Field::Comment, F::String},
    {Field::DirectionId, F::Integer},
    {Field::RowCount, F::Integer},
    {Field::EmployeeId, F::Integer},
    {Field::DocType, F::Integer},
    {Field::IncludeAvoided, F::Boolean},
    {Field::PayDateBegin, F::DateTime},
    {Field::PayDateEnd, F::DateTime},
    {Field::OrderBookBeginDateBegin, F::DateTime},
    {Field::OrderBookBeginDateEnd, F::DateTime},
    {Field::PaymentSytemGuids, F::Blob},
    {Field::PaymentSytemIds, F::Blob},
    {Field::PayDocument, F::String},
    {Field::TouragencyId, F::Integer},
    {Field::TouragencyNetworkId, F::Integer},
    {Field::PaymentsControlScheme, F::Integer},
    {Field::CreatorGuid, F::String},
};

// The key comes first, flagged through the fourth initialiser; the 0 before it is the Size, which
// has to be written to reach Flags. Columns with neither stop after the type.
constexpr TprotField ItemExtFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentItemId, F::Integer},
    {Field::ExtType, F::Integer},
    {Field::TaxId, F::Integer},
    {Field::PercentValue, F::Float},
    {Field::Value, F::Currency},
    {Field::Worth, F::Currency},
    {Field::CurrencyId, F::Integer},
};
// One dataset serves three parents: ItemFields, SubItemFields and ItemGroupFields. A column added
// to ItemExtFields therefore appears in both vko_BaseDocument_View and
// vko_SubCustomerInvoice_View, at each level that nests it.
constexpr TprotDataSet ItemExtSet{ItemExtFields};
// The columns of an invoice line, as every line dataset of the module carries them.
#define VKO_INVOICE_LINE_FIELDS \
    {Field::Id, F::Integer, 0, ffKey}, \
    {Field::BaseDocumentId, F::Integer}, \
    {Field::BaseDocumentItemId, F::Integer}, \
    {Field::OrderNumber, F::Integer}, \
    {Field::OrderType, F::Integer}, \
    {Field::NumberPosition, F::Integer}, \
    {Field::CustomOrderId, F::Integer}, \
    {Field::OrderClsid, F::String, 38}, \
    {Field::OrderTouristRef, F::String, 40}, \
    {Field::OrderData, F::String, 200}, \
    {Field::IsPenalty, F::Boolean}, \
    {Field::TransactionScheme, F::Integer}, \
    {Field::TaxSchemeId, F::Integer}, \
    {Field::Quantity, F::Integer}, \
    {Field::Cost, F::Currency}, \
    {Field::Worth, F::Currency}, \
    {Field::Discount, F::Currency}, \
    {Field::Commission, F::Currency}, \
    {Field::TaxRate, F::Float}, \
    {Field::TaxSum, F::Currency}, \
    {Field::Total, F::Currency}, \
    {Field::BackPaySum, F::Currency}, \
    {Field::OnArrivalPayment, F::Currency}, \
    {Field::OnArrivalCurrencyId, F::Integer},
// What a service line sold, from which its description is built: period, room and placing, seat,
// transfer, service (standard or the book's own) and tourist type.
namespace Sold = protOrderBook::Field;
// Kept apart from VKO_INVOICE_LINE_FIELDS because the group rows of the sub-agency invoices take
// only the common columns. The names come from protOrderBook through Sold, so a renamed order book
// field changes these rows too. The list ends with a comma, which lets another row or macro follow
// it directly.
#define VKO_INVOICE_LINE_SOLD_FIELDS \
    {Sold::BeginDate, F::DateTime}, \
    {Sold::EndDate, F::DateTime}, \
    {Sold::OrderEndDate, F::DateTime}, \
    {Sold::OrderAmount, F::Integer}, \
    {Sold::HotelId, F::Integer}, \
    {Sold::HotelRoomCategoryId, F::Integer}, \
    {Sold::RoomPlacingId, F::Integer}, \
    {Sold::RoomPlacingName_multilanguage, F::MLText, 100}, \
    {Sold::IsAdditional, F::Boolean}, \
    {Sold::AbodePacketId, F::Integer}, \
    {Sold::IsAvoidPacket, F::Boolean}, \
    {Sold::TouristTypeId, F::Integer}, \
    {Sold::ServiceId, F::Integer}, \
    {Sold::NonStandardServiceId, F::Integer}, \
    {Sold::ServiceTypeId, F::Integer}, \
    {Sold::ServiceSetId, F::Integer}, \
    {Sold::CarrierId, F::Integer}, \
    {Sold::TripId, F::Integer}, \
    {Sold::BackTripId, F::Integer}, \
    {Sold::DeparturePointId, F::Integer}, \
    {Sold::ArrivalPointId, F::Integer}, \
    {Sold::TransportClassId, F::Integer}, \
    {Sold::IsRoundTrip, F::Boolean}, \
    {Sold::TransferId, F::Integer}, \
    {Sold::DepartureTransferZoneId, F::Integer}, \
    {Sold::ArrivalTransferZoneId, F::Integer}, \
    {Sold::DeparturePortId, F::Integer}, \
    {Sold::ArrivalPortId, F::Integer}, \
    {Sold::DepartureHotelId, F::Integer}, \
    {Sold::ArrivalHotelId, F::Integer}, \
    {Sold::DepartHotelName_multilanguage, F::MLText, 100}, \
    {Sold::ArrivalHotelName_multilanguage, F::MLText, 100},
// An invoice line is the common columns, the sold columns and its nested parts, in that order. In
// the last row the two zeros stand for Size and Flags, so that the dataset's address lands in
// Nested, the fifth member.
constexpr TprotField ItemFields[] = {
    VKO_INVOICE_LINE_FIELDS
    VKO_INVOICE_LINE_SOLD_FIELDS
    {Field::vkc_BaseDocumentItemExt, F::DataSet, 0, 0, &ItemExtSet},
};
// Nested sets are named objects because TprotField holds a pointer to them; a temporary could not
// be pointed at. Each has to be declared before the table that takes its address.
constexpr TprotDataSet ItemSet{ItemFields};
// Payments carry the creator and the avoider side by side: a GUID, an employee number and a name
// and description with the prefix cg or ag. GUID columns are Strings of 38 bytes: 32 hexadecimal
// digits, 4 hyphens and 2 braces.
constexpr TprotField PaymentFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {Field::PaymentSystemGuid, F::String, 38},
    {Field::PayDocument, F::String, 40},
    {Field::PayDate, F::DateTime},
    {Field::PayAmount, F::Currency},
    {Field::CommissionSum, F::Currency},
    {Field::CreationTime, F::DateTime},
    {Field::CreatorGuid, F::String, 38},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::cgName_multilanguage, F::MLText, 100},
    {Field::cgDescription_multilanguage, F::MLText, 100},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::AvoiderGuid, F::String, 38},
    {Field::AvoiderEmployeeId, F::Integer},
    {Field::agName_multilanguage, F::MLText, 100},
    {Field::agDescription_multilanguage, F::MLText, 100},
    {Field::Fixed, F::Boolean},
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
// Used under an invoice in ViewFields and again under a wallet's invoice in WalletInvoiceFields.
// Both trees belong to providers that take changes, so a new payment column has to be handled on
// both paths when deltas are applied.
constexpr TprotDataSet PaymentSet{PaymentFields};
// The services of the invoice's book that are not in the reference book (lines name them by key).
constexpr TprotField NonstandardServiceFields[] = {
    {Sold::Id, F::Integer, 0, ffKey},
    {Sold::ServiceTypeId, F::Integer},
    {Sold::ServiceMethod, F::Integer},
    {Sold::IsIndividual, F::Boolean},
    {Sold::Name_multilanguage, F::MLText, 100},
};
// Nested beside the invoice lines and not inside them, so one service row can serve several lines
// of the same invoice. Both invoice views use it.
constexpr TprotDataSet NonstandardServiceSet{NonstandardServiceFields};
// The root of a three-level tree: an invoice holds lines, payments and the book's own services,
// and each line holds its parts. The key is declared with Field::ID, while the nested rows and the
// Id parameter use Field::Id, a separate constant. DocumentStatus and the other code columns give
// no Codes, so by the descriptor they may hold any 32-bit value.
constexpr TprotField ViewFields[] = {
    {Field::ID, F::Integer, 0, ffKey},
    {Field::DocNumber, F::Integer},
    {Field::DocDate, F::DateTime},
    {Field::OrderBookId, F::Integer},
    {Field::OrderBookDocNumber, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::OrgRequisitesId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::PartnerId, F::Integer},
    {Field::PartnerJuridicalPersonId, F::Integer},
    {Field::PersonId, F::Integer},
    {Field::CorporativeClientId, F::Integer},
    {Field::WalletId, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::DocumentType, F::Integer},
    {Field::TransactionScheme, F::Integer},
    {Field::PaymentsControlScheme, F::Integer},
    {Field::Total, F::Currency},
    {Field::PrepayValue, F::Currency},
    {Field::PayDate, F::DateTime},
    {Field::PayDocument, F::String, 255},
    {Field::Comment_multilanguage, F::MLText, 255},
    {Field::vko_BaseDocumentItem, F::DataSet, 0, 0, &ItemSet},
    {Field::vkc_Payment, F::DataSet, 0, 0, &PaymentSet},
    {Sold::vko_NonstandardService, F::DataSet, 0, 0, &NonstandardServiceSet},
};

// The sub-agency invoices: the order lines of an invoice ("Строки счета"), each with its parts and
// its service lines (those of the same invoice, order number and penalty mark).
constexpr TprotParam SubCustomerInvoiceParams[] = {
    {Field::Id, F::Integer},          {Field::DocNumbers, F::String},  {Field::OrderBookDocNumbers, F::String}, {Field::DocDateBegin, F::DateTime},
    {Field::DocDateEnd, F::DateTime}, {Field::DirectionId, F::Integer}, {Field::TouragencyId, F::Integer},      {Field::SubagencyId, F::Integer},
    {Field::DocumentStatus, F::Integer}, {Field::Comment, F::String},  {Field::IncludeAvoided, F::Boolean},     {Field::DocType, F::Integer},
    {Field::EmployeeId, F::Integer},  {Field::Language, F::String},    {Field::RowCount, F::Integer},
};
// Has the same columns as ItemFields except for the nested parts: they are named
// vko_BaseDocumentItemExt here and vkc_BaseDocumentItemExt there, although both point to
// ItemExtSet. Code that finds the nested set by name has to use the constant of its own view.
constexpr TprotField SubItemFields[] = {
    VKO_INVOICE_LINE_FIELDS
    VKO_INVOICE_LINE_SOLD_FIELDS
    {Field::vko_BaseDocumentItemExt, F::DataSet, 0, 0, &ItemExtSet},
};
constexpr TprotDataSet SubItemSet{SubItemFields};
// A group row repeats the common line columns but not the sold ones, which stand only on the
// service lines nested below it. It has two nested sets: its own parts and its service lines, and
// each of those lines has parts again. VKO_INVOICE_LINE_FIELDS is thus expanded in three tables,
// and a column added to it appears in all three.
constexpr TprotField ItemGroupFields[] = {
    VKO_INVOICE_LINE_FIELDS
    {Field::vko_BaseDocumentItemExtGroup, F::DataSet, 0, 0, &ItemExtSet},
    {Field::vko_BaseDocumentItem, F::DataSet, 0, 0, &SubItemSet},
};
constexpr TprotDataSet ItemGroupSet{ItemGroupFields};
#undef VKO_INVOICE_LINE_SOLD_FIELDS
#undef VKO_INVOICE_LINE_FIELDS
// Unlike ViewFields, whose lines hang directly under the invoice, this tree has one more level:
// invoice, group, service line, parts. It carries no payments and no prepaid amount, and the order
// book's number comes under OrderBookNumber instead of OrderBookDocNumber.
constexpr TprotField SubCustomerInvoiceFields[] = {
    {Field::ID, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::DocDate, F::DateTime},
    {Field::OrderBookId, F::Integer},
    {Field::OrderBookNumber, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::PartnerJuridicalPersonId, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::DocumentType, F::Integer},
    {Field::Total, F::Currency},
    {Field::OrgRequisitesId, F::Integer},
    {Field::Comment_multilanguage, F::MLText, 255},
    {Field::vko_BaseDocumentItemGroup, F::DataSet, 0, 0, &ItemGroupSet},
    {Sold::vko_NonstandardService, F::DataSet, 0, 0, &NonstandardServiceSet},
};

// The two CanAccess parameters are Integers while IncludePaid and ProviderMetadata are Booleans,
// so a caller has to send each in its own type.
constexpr TprotParam IndebtednessParams[] = {
    {Field::DirectionId, F::Integer},         {Field::TourId, F::Integer},           {Field::TouragencyId, F::Integer},
    {Field::BeginDate, F::DateTime},          {Field::EndDate, F::DateTime},         {Field::CanAccessNetworkOrders, F::Integer},
    {Field::CanAccessSubagencyOrders, F::Integer}, {Field::RootOrgId, F::Integer},   {Field::IncludePaid, F::Boolean},
    {Field::ProviderMetadata, F::Boolean},    {Field::TourProductType, F::Integer},
};
// Flat rows with no lines or payments nested. Total and PrepayValue come in the currency named by
// CurrencyId of the same row, so amounts of different rows can be added only after grouping by
// currency.
constexpr TprotField IndebtednessFields[] = {
    {Field::ID, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::OrderBookNumber, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::DocDate, F::DateTime},
    {Field::DocumentStatus, F::Integer},
    {Field::Total, F::Currency},
    {Field::PrepayValue, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::WalletId, F::Integer},
    {Field::PayDocument, F::String, 255},
    {Field::Comment_multilanguage, F::MLText, 255},
};

// The wallet tree is asked for by one number; there are no filters for its invoices or payments,
// so narrowing them is left to the reader of the rows.
constexpr TprotParam WalletParams[] = {{Field::Id, F::Integer}};
// An invoice as seen from its wallet: WalletId ties it to the parent row, and its payments are
// nested with the same PaymentSet as in the invoice view. The transfer columns occur both here and
// on each payment, so a reader has to know which level it is looking at.
constexpr TprotField WalletInvoiceFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::WalletId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::DocDate, F::DateTime},
    {Field::OrderBookNumber, F::Integer},
    {Field::OrderBookId, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::Total, F::Currency},
    {Field::PrepayValue, F::Currency},
    {Field::PayDate, F::DateTime},
    {Field::PayDocument, F::String, 255},
    {Field::TransferOrderbookId, F::Integer},
    {Field::TransferBaseDocumentId, F::Integer},
    {Field::TransferDocumentStatus, F::Integer},
    {Field::vkc_Payment, F::DataSet, 0, 0, &PaymentSet},
};
constexpr TprotDataSet WalletInvoiceSet{WalletInvoiceFields};
// The outermost of three levels: wallet, its invoices, their payments. Balance and limit are
// separate columns, all Currency, and one CurrencyId stands for the wallet row; the invoices below
// have no currency column of their own.
constexpr TprotField WalletFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::DocNumder, F::String, 30},
    {Field::Total, F::Currency},
    {Field::CreditBalance, F::Currency},
    {Field::WalletCreditBalance, F::Currency},
    {Field::CreditLimit, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::vkc_BaseDocument, F::DataSet, 0, 0, &WalletInvoiceSet},
};

// Shared by the customer side (vko_BaseDocument_OrderBook_Load) and the supplier side
// (vko_SupplierInvoce_OrderBook_Load), so a parameter added here reaches both providers.
constexpr TprotParam AvoidedParams[] = {{Field::OrderBookId, F::Integer}, {Field::DocumentStatusLoadMode, F::Integer}};
// Id identifies the row, and BaseDocumentId is a column of its own without the key flag. The
// supplier counterpart, AvoidedSupplierFields, has no such column.
constexpr TprotField AvoidedFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseDocumentId, F::Integer},
    {Field::OrderBookId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::DocumentType, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::Total, F::Currency},
    {Field::PrepayValue, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::DocDate, F::DateTime},
};

constexpr TprotParam CustomerPaymentParams[] = {
    {Field::WalletId, F::Integer}, {Field::PartnerId, F::Integer}, {Field::DateBegin, F::DateTime}, {Field::DateEnd, F::DateTime},
    {Field::IncludeAvoided, F::Boolean}, {Field::CustomerType, F::Integer}};
// Here a payment is a top-level row and not nested under an invoice, so it brings along what a
// parent row would otherwise supply: invoice number, order book, contract, partner and currency.
// PaymentId is a plain column; the row is identified by Id.
constexpr TprotField CustomerPaymentFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::WalletId, F::Integer},
    {Field::PaymentSystemGuid, F::String, 38},
    {Field::PayDocument, F::String, 40},
    {Field::PayDate, F::DateTime},
    {Field::PayAmount, F::Currency},
    {Field::CreationTime, F::DateTime},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::BaseDocumentId, F::Integer},
    {Field::PaymentId, F::Integer},
    {Field::Comment_multilanguage, F::MLText, 255},
    {Field::PartnerId, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::CreatorGuid, F::String, 38},
    {Field::AvoiderGuid, F::String, 38},
    {Field::AvoiderEmployeeId, F::Integer},
    {Field::InvoiceNumber, F::Integer},
    {Field::OrderBookId, F::Integer},
    {Field::OrderBookNumber, F::Integer},
    {Field::ContractId, F::Integer},
    {Field::cgName_multilanguage, F::MLText, 100},
    {Field::cgDescription_multilanguage, F::MLText, 100},
    {Field::CreatorPartnerContactId, F::Integer},
    {Field::cpcName_multilanguage, F::MLText, 100},
    {Field::cpcPositionId, F::Integer},
    {Field::agName_multilanguage, F::MLText, 100},
    {Field::agDescription_multilanguage, F::MLText, 100},
};

// Sets of values travel as Blobs here: contract numbers, responsible persons' contracts and agency
// groups. The period uses DateFrom and DateTill, not the DateBegin and DateEnd of
// CustomerPaymentParams.
constexpr TprotParam WalletPaymentReportParams[] = {
    {Field::Language, F::String},  {Field::RootOrgId, F::Integer},          {Field::DateFrom, F::DateTime},
    {Field::DateTill, F::DateTime},   {Field::TouragencyOrNetwork, F::Boolean}, {Field::DocNumbers, F::Blob},
    {Field::ResponsibleCustomerContractIds, F::Blob}, {Field::TouragencyNetworkId, F::Integer}, {Field::TouragencyId, F::Integer},
    {Field::TouragencyGroupIds, F::Blob}, {Field::IncludeClosed, F::Boolean},   {Field::WalletId, F::Integer},
    {Field::NegativeBalanceOnly, F::Boolean}, {Field::ApplicationType, F::Integer}, {Field::UserGUID, F::String},
    {Field::ProviderMetadata, F::Boolean}};
// The key is RowId, a number of the report row itself; PaymentId and InvoiceId are ordinary
// columns and must not be taken for the row's identity. RowType and OperationType have no list of
// allowed codes.
constexpr TprotField WalletPaymentReportFields[] = {
    {Field::RowId, F::Integer, 0, ffKey},
    {Field::WalletId, F::Integer},
    {Field::NetworkId, F::Integer},
    {Field::TouragencyId, F::Integer},
    {Field::TouragencyContractId, F::Integer},
    {Field::TouragencyContractDocNumber, F::String, 30},
    {Field::CurrencyId, F::Integer},
    {Field::RowType, F::Integer},
    {Field::OperationType, F::Integer},
    {Field::PayDate, F::DateTime},
    {Field::CreationTime, F::DateTime},
    {Field::PaymentId, F::Integer},
    {Field::OrderBookId, F::Integer},
    {Field::OrderBookNumber, F::Integer},
    {Field::OrderBookTouragencyId, F::Integer},
    {Field::InvoiceId, F::Integer},
    {Field::InvoiceNumber, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::PaySum, F::Currency},
    {Field::CreditLine, F::Currency},
    {Field::Balance, F::Currency},
    {Field::CreditLimit, F::Currency},
    {Field::BalanceTotal, F::Currency},
    {Field::PartnerId, F::Integer},
    {Field::CreatorGuid, F::String, 38},
    {Field::CreatorEmployeeId, F::Integer},
    {Field::ResponsibleId, F::Integer},
    {Field::PhoneAndEMail, F::String, 255},
    {Field::cgName_multilanguage, F::MLText, 100},
    {Field::cgDescription_multilanguage, F::MLText, 100},
};

// The wallets a customer payments view offers: by kind of customer (1 touragencies, 2 corporate
// clients, 3 networks or private persons), the agency, network, taxpayer number, contract numbers,
// the closed ones on request.
constexpr TprotParam WalletLoadParams[] = {
    {Field::CustomerType, F::Integer},        {Field::TouragencyId, F::Integer},          {Field::TouragencyNetworkId, F::Integer},
    {Field::OnlyCurrentTouragencyNetwork, F::Boolean}, {Field::TIN, F::String},          {Field::CorporativeClientId, F::Integer},
    {Field::DocNumbers, F::Blob},             {Field::TouragencyGroupIds, F::Blob},       {Field::CorporativeClientGroupIds, F::Blob},
    {Field::CustomerTownId, F::Integer},      {Field::CustomerAreaId, F::Integer},        {Field::CustomerRegionId, F::Integer},
    {Field::CustomerCountryId, F::Integer},   {Field::IncludeClosed, F::Boolean},         {Field::TAJuridicalPersonId, F::Integer},
    {Field::CCJuridicalPersonId, F::Integer}};
// DocNumber is text of 30 bytes here, whereas the invoice tables carry DocNumber as an Integer.
// Name is a plain String and not a multi-language value, so the client has no language to choose
// for it.
constexpr TprotField WalletLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::DocNumber, F::String, 30},
    {Field::ContractId, F::Integer},
    {Field::ResponsibleId, F::Integer},
    {Field::Name, F::String, 150},
    {Field::CurrencyId, F::Integer},
};

constexpr TprotParam CreatorLoadParams[] = {
    {Field::TouragencyContractId, F::Integer}, {Field::EmployeeId, F::Integer}, {Field::DocType, F::Integer}, {Field::Language, F::String}};
// The key is a GUID held as text, the only String key among these tables. EmployeeId and
// PartnerContactId are both present, so a creator can be described as an employee or as a
// partner's contact.
constexpr TprotField CreatorLoadFields[] = {
    {Field::Guid, F::String, 38, ffKey},
    {Field::Name_multilanguage, F::MLText, 255},
    {Field::Description_multilanguage, F::MLText, 255},
    {Field::EmployeeId, F::Integer},
    {Field::PartnerContactId, F::Integer},
    {Field::PartnerId, F::Integer},
};

constexpr TprotParam PenaltyDetailParams[] = {
    {Field::CustomerInvoice, F::Integer}, {Field::SupplierInvoice, F::Integer}, {Field::AvoidanceDateTime, F::DateTime}};
// The steps behind one penalty row, nested in PenaltyDetailFields. Each step has its own Rate and
// InvoiceValue beside Value, so a rate may differ from step to step.
constexpr TprotField PenaltyCalcItemFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PenaltyScheduleId, F::Integer},
    {Field::DateDay, F::DateTime},
    {Field::Value, F::Currency},
    {Field::InvoiceValue, F::Currency},
    {Field::Rate, F::Float},
    {Field::NumberPosition, F::Integer},
};
constexpr TprotDataSet PenaltyCalcItemSet{PenaltyCalcItemFields};
// Two currencies meet in one row: CurrencyId and InvoiceCurrencyId, with Rate beside them.
// PercentValue and AbsoluteValue are separate columns, Float and Currency, so a percentage is not
// to be read as an amount.
constexpr TprotField PenaltyDetailFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::AvoidanceDateTime, F::DateTime},
    {Field::PenaltySum, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::InvoiceValue, F::Currency},
    {Field::InvoiceCurrencyId, F::Integer},
    {Field::Rate, F::Float},
    {Field::BeforeVisitPeriod, F::Integer},
    {Field::AfterOrderPeriod, F::Integer},
    {Field::OrderAmount, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::Refundable, F::Boolean},
    {Field::PercentValue, F::Float},
    {Field::AbsoluteValue, F::Currency},
    {Field::OrderNumber, F::Integer},
    {Field::CustomOrderId, F::Integer},
    {Field::OrderClsid, F::String, 38},
    {Field::CustomOrderServiceTypeId, F::Integer},
    {Field::vko_PenaltyCalcDetail, F::DataSet, 0, 0, &PenaltyCalcItemSet},
};

constexpr TprotParam SupplierScheduleParams[] = {{Field::SupplierInvoice, F::Integer}};
// The key is the payment date, so two instalments of one invoice on the same date would share a
// key and could not be told apart by it.
constexpr TprotField SupplierScheduleFields[] = {
    {Field::PaymentDate, F::DateTime, 0, ffKey},
    {Field::PaymentPercent, F::Float},
    {Field::Amount, F::Currency},
};
// OrderTouristRef is an Integer here but a String of 40 bytes in the invoice lines, so the two
// kinds of line can't share one definition or one reading routine.
constexpr TprotField SupplierItemFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SupplierInvoiceId, F::Integer},
    {Field::NumberPosition, F::Integer},
    {Field::Quantity, F::Integer},
    {Field::Initial, F::Currency},
    {Field::Accrued, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::OrderTouristRef, F::Integer},
    {Field::RoomPlacingName_multilanguage, F::MLText, 100},
};
}  // namespace

// Stands outside the unnamed namespace although its field table is inside; the dataset reaches the
// table through its span, so only this name is visible in protDocuments. AvoidedSupplierFields
// below needs its address, hence the place between the two blocks.
constexpr TprotDataSet SupplierInvoiceItems{SupplierItemFields};

namespace {
// Five order columns stand side by side, for abode, transport, transfer, service and custom
// orders, each with its own identifier. OrderNumber gives the position within the book
// independently of them.
constexpr TprotField AvoidedSupplierFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrderBookId, F::Integer},
    {Field::DocNumber, F::Integer},
    {Field::OrderNumber, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::Total, F::Currency},
    {Field::PayAmount, F::Currency},
    {Field::CurrencyId, F::Integer},
    {Field::DocDate, F::DateTime},
    {Field::AbodeOrderId, F::Integer},
    {Field::TranspOrderId, F::Integer},
    {Field::TransferOrderId, F::Integer},
    {Field::ServiceOrderId, F::Integer},
    {Field::CustomOrderId, F::Integer},
    {Field::vko_SupplierInvoiceItem, F::DataSet, 0, 0, &SupplierInvoiceItems},
};

}  // namespace

// The braces around the field table build the TprotDataSet in place. constinit makes the build
// fail if a descriptor ever needs run-time initialisation, so other static objects can read it
// during start-up. The right's flags come to 7: rfDocument 2, rfOwned 4 and the rfDeclared 1 that
// protReadRight adds.
constinit const TprotProvider vko_SupplierPaySchedule_GetDetail{
    "vko_SupplierPaySchedule_GetDetail", Module, "vko_supplierpayschedule", SupplierScheduleParams, {SupplierScheduleFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
constinit const TprotProvider vko_SupplierInvoce_OrderBook_Load{
    "vko_SupplierInvoce_OrderBook_Load", Module, "vko_supplierinvoice", AvoidedParams, {AvoidedSupplierFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

// The module is protOrderBook's, not this one's, so protFindCall has to be asked with that name.
// The right has no rfOwned, unlike the providers here: its flags come to 3 (2 and the added 1).
// Any is the default result type, written out only because the right follows it.
constinit const TprotCall InvoiceCalcDetail{protOrderBook::Module, 324, "InvoiceCalcDetail", TprotSession::Link, InvoiceCalcDetailArgs,
                                            TprotArgType::Any, protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
// Takes the same argument table as InvoiceCalcDetail, so a change to InvoiceCalcDetailArgs changes
// both calls; only the dispatch identifier, 325 against 324, and the name tell them apart.
constinit const TprotCall SupplierInvoiceCalcDetail{protOrderBook::Module, 325, "SupplierInvoiceCalcDetail", TprotSession::Link,
                                                    InvoiceCalcDetailArgs, TprotArgType::Any,
                                                    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
constinit const TprotProvider vko_PenaltyCondition_GetDetail{
    "vko_PenaltyCondition_GetDetail", Module, "vko_penaltyconditiondetail", PenaltyDetailParams, {PenaltyDetailFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

// Flags of 0 make the provider accept deltas. The privileges go in the order read, insert, modify,
// delete, that is view, add, edit, delete; all are plain uint32_t, so swapping add and edit would
// compile and silently change who may do what.
constinit const TprotProvider vko_BaseDocument_View{
    "vko_BaseDocument_View", Module, "vko_basedocument", ViewParams, {ViewFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
// Shares the table vko_basedocument with vko_BaseDocument_View but has its own row tree, so a
// delta has to be read with the descriptor of the provider it was sent to.
constinit const TprotProvider vko_SubCustomerInvoice_View{
    "vko_SubCustomerInvoice_View", Module, "vko_basedocument", SubCustomerInvoiceParams, {SubCustomerInvoiceFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
// Reads the same table as the two invoice views, but pfReadOnly refuses deltas and protReadRight
// leaves the change privileges at 0.
constinit const TprotProvider vko_Report_BaseDocument_IndebtednessListView{
    "vko_Report_BaseDocument_IndebtednessListView", Module, "vko_basedocument", IndebtednessParams, {IndebtednessFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};
// The table is the wallet's, as the top-level rows are wallets; invoices and payments reach the
// provider as nested rows of the same packet.
constinit const TprotProvider vko_BaseDocumentPayment_Edit{
    "vko_BaseDocumentPayment_Edit", Module, "vko_democustomer", WalletParams, {WalletFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
constinit const TprotProvider vko_CustomerPayment_View{
    "vko_CustomerPayment_View", Module, "vkc_customerpayment", CustomerPaymentParams, {CustomerPaymentFields}, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument | rfOwned)};
// Uses the same table as vko_CustomerPayment_View but only for reading: report rows are keyed by
// RowId, which is no key of a payment to write back.
constinit const TprotProvider vko_Report_WalletPayment_View{
    "vko_Report_WalletPayment_View", Module, "vkc_customerpayment", WalletPaymentReportParams, {WalletPaymentReportFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotProvider vkc_Wallet_Load{
    "vkc_Wallet_Load", Module, "vko_democustomer", WalletLoadParams, {WalletLoadFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

// The rows describe users, yet the right asked for is the one of the order book, so a caller needs
// no privilege on users to fill this list.
constinit const TprotProvider vko_OrderBook_CreatorLoad{
    "vko_OrderBook_CreatorLoad", Module, "as_user", CreatorLoadParams, {CreatorLoadFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

constinit const TprotProvider vko_BaseDocument_OrderBook_Load{
    "vko_BaseDocument_OrderBook_Load", Module, "vko_basedocument", AvoidedParams, {AvoidedFields}, pfReadOnly,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument | rfOwned)};

// Another call of the order book's module, with its own argument table. As a Link call it has to
// receive the session's link data as its first argument.
constinit const TprotCall ActualPaymentDate{protOrderBook::Module, 330, "ActualPaymentDate", TprotSession::Link,
                                            ActualPaymentDateArgs, TprotArgType::Any,
                                            protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

// The array is static because the returned span only points at it; an ordinary local would be gone
// on return. It lists the twelve providers defined above by address. A provider that is defined
// but left out here compiles, yet is absent for whoever walks this list.
std::span<const TprotProvider* const> Providers() {
  static constexpr const TprotProvider* All[] = {&vko_BaseDocument_View, &vko_SubCustomerInvoice_View, &vko_Report_BaseDocument_IndebtednessListView,
                                                 &vko_BaseDocumentPayment_Edit, &vko_CustomerPayment_View, &vko_Report_WalletPayment_View, &vkc_Wallet_Load, &vko_OrderBook_CreatorLoad,
                                                 &vko_BaseDocument_OrderBook_Load, &vko_PenaltyCondition_GetDetail,
                                                 &vko_SupplierPaySchedule_GetDetail, &vko_SupplierInvoce_OrderBook_Load};
  return All;
}

// Empty although three calls are defined above: they name protOrderBook::Module as their module.
// An empty span is valid to iterate, so callers need no special case.
std::span<const TprotCall* const> Calls() { return {}; }

}  // namespace protDocuments
