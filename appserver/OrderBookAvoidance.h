// The annulment of an order book's orders on the stand-in: the penalty rows of call 315 and the
// annulment a save carries (the book's OrderBookOperation 4 and the penalty info bytes).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"

struct TAppServerSession;
class TAppServerCatalog;

// One record of the penalty info bytes: the order number, flags (1 supplier, 2 customer), the
// penalties with their currencies and the three reference ids (the order's Id, the row's Id and
// the place's or tourist's Id).
struct TPenaltyInfoRecord {
  int32_t OrderNumber = 0;
  uint8_t Flags = 0;
  Currency SupplierAmount, CustomerAmount;
  int32_t SupplierCurrencyId = 0, CustomerCurrencyId = 0;
  int32_t Ref1 = 0, Ref2 = 0, Ref3 = 0;
};
// Reads the penalty info bytes (little-endian: the length of the header and records, the records,
// then the order numbers); raises for bytes that do not make whole records and numbers.
std::vector<TPenaltyInfoRecord> ReadPenaltyInfo(std::string_view Bytes, std::vector<int32_t>& OrderNumbers);

// Call 315: the penalty rows of the book's orders (the given numbers as a byte array of 32-bit
// integers, Null for all) at Moment, and their texts; the session must reach the book for changing.
Variant OrderBookAvoidancePenalties(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& BookId,
                                    const Variant& OrderNumbers, const Variant& Moment, Variant& TextData);
// Before a save that annuls: a book not invoiced yet (its stored status below 2) only with the
// annulling right; and, for a session without both penalty rights, the penalties of the annulment
// must be the server's own (call 315's at the annulment's moment, which must be of the last
// day): a side the session may not change that differs, is left out or names a row the annulment
// does not reach refuses the whole save (as_AccessDenied).
void CheckOrderBookAvoidancePenalties(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& BookId,
                                      const Variant& OwnerData);
// Inside a save's transaction: when the saved book asks for operation 4, annuls the orders of the
// save's penalty info and writes each row's penalties; the operation is cleared. Answers the Ids of
// the hotel orders it annulled (for the remote systems some of them are booked in).
std::vector<int64_t> ApplyOrderBookAvoidance(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData);
// Adds the annulment's schema and its call to the order book's module.
void ExtendOrderBookAvoidance(TAppServerCatalog& Catalog);
