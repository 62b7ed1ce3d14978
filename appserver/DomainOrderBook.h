// Order books on the stand-in server: reading and saving one book as the nested data packet of
// vko_OrderBook_Edit, the documents a save makes and annuls, and the order book calls of the
// tour-operator module (prices and penalties, balance, comment read times, e-voucher gateway).
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "protocol/protDescriptors.h"
#include "runtime/Variant.h"

// The extra values of the client's framework datasets, wrapped with the session's link data.
inline const std::string InnerOwnerDataKey = "{A9DC5080-41F6-4023-A212-28365D7FB978}";
// The save's extra value that lists the invoice operations.
inline const std::string InvoiceOperationsKey = "{9A0D00CC-C2A5-4AB0-B52F-1A9D6D5CB3BD}";

// A value the client's dataset put among its extra values (inside the inner owner data, or beside it).
Variant ExtraValue(const Variant& OwnerData, const std::string& Key);
// Puts an answer among the extra values the client reads back (where it put its own).
void SetExtraAnswer(Variant& OwnerData, const std::string& Key, const Variant& Value);

// The book named by the parameter Id with its whole tree, or the empty tree without one.
// Declared: the book's fields as the contract declares them (else as its tables do).
Variant ReadOrderBook(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params,
                      const TprotDataSet* Declared = nullptr);
// Raises as_AccessDenied unless the session may make every change of the book's delta: its
// privileges for adding, changing and deleting books, and an agency user its own agency's only;
// the guarded fields and the penalties of an annulment among the save's extra values (OwnerData).
struct TAppServerSession;
void CheckOrderBookChanges(TAppServerDatabase& Db, const Variant& DeltaPacket, const TAppServerSession& Session,
                           const Variant& OwnerData = Variant());
// Saves a book's delta in one transaction together with its invoice operations; any error undoes
// all of it.
Variant SaveOrderBook(TAppServerDatabase& Db, const Variant& Delta, Variant& OwnerData, int32_t& ErrorCount);

// One list of an invoice operation: the book's DocNumber, then order numbers.
struct TInvoiceOperationList {
  int32_t BookNumber = 0;
  std::vector<int32_t> OrderNumbers;
};
// The eight-element extra value: True, six lists (make customer, subagency, supplier; annul
// customer, subagency, supplier) and the rate date text. Raises for a malformed value.
std::vector<TInvoiceOperationList> ReadInvoiceOperations(const Variant& Value, std::string& RateDate);
// Makes and annuls the book's documents as the lists ask (inside the caller's transaction).
void ApplyInvoiceOperations(TAppServerDatabase& Db, const Variant& BookId, const Variant& Value);
// The documents of an annulment: the customer, subagency and supplier invoices of the annulled
// orders are annulled, and their penalties billed: one customer invoice of the customers'
// penalties (penalty lines), one supplier penalty invoice per order with a supplier's penalty.
// Inside the caller's transaction.
void BillOrderBookAnnulment(TAppServerDatabase& Db, const Variant& BookId, const std::vector<int32_t>& Orders);
// Moves a stored book's Status and StatusWithCISAbsent after its invoices as they now stand:
// issued, paid, annulled (inside the caller's transaction); a book whose orders are all annulled
// goes by its penalties' documents. An availability request keeps its status, and so does a book
// without summary rows.
void RecomputeOrderBookStatus(TAppServerDatabase& Db, const Variant& BookId);

// Call 318: the packed requests priced; the answer is [order totals, results per line], two data
// packets (Mode is the client's choice and prices alike here).
Variant CalculateOrderPrices(TAppServerDatabase& Db, const Variant& Requests, int32_t Mode);
// Call 302: indebtedness, overdue indebtedness, balance on annulled invoices, wallet balance,
// credit balance and the currency of a customer's wallet, as a six-element array.
Variant CustomerBalance(TAppServerDatabase& Db, const Variant& ReferenceDate, const Variant& WalletId,
                        const TAppServerSession* Session = nullptr);
// Call 309: marks comments read (a Null time: unread) and answers the stored times: a 32-bit count,
// then per comment its Id and seven 16-bit words of the time.
// A session (when given) must reach every comment's book for changing, else nothing is marked.
Variant SetCommentsReadTime(TAppServerDatabase& Db, const Variant& Ids, const Variant& ReadTime,
                            const TAppServerSession* Session = nullptr);
// Calls 355 and 356: the e-voucher gateway of a stored book, or of a new one by its hotels; Code
// is 0 when a gateway is answered.
Variant EVoucherGatewayOfBook(TAppServerDatabase& Db, const Variant& BookId, int32_t& Code);
Variant EVoucherGatewayOfHotels(TAppServerDatabase& Db, const std::vector<Variant>& HotelIds, int32_t& Code);
