// The order book list on the stand-in: the statement the list's search parameters make, and the
// provider vko_OrderBook_View that answers it.
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerCatalog.h"

// A number or a range of numbers of a numbers list ("2001, 2005-2010").
struct TOrderBookNumberRange {
  int32_t First = 0;
  int32_t Last = 0;
};
// Raises for anything but numbers, ranges, blanks, commas and semicolons.
std::vector<TOrderBookNumberRange> ParseOrderBookNumbers(const std::string& Text);

struct TOrderBookListQuery {
  std::string Sql;
  std::vector<TAppServerParam> Params;
  // The ids of the listed books, with the same parameters (the details under the books read by it).
  std::string Books;
};
// The list's statement for the parameters: every value bound, the text from the filter table; a
// session's own limits (an agency's books) apply whatever the parameters ask.
struct TAppServerSession;
TOrderBookListQuery BuildOrderBookListQuery(const std::vector<TAppServerParam>& Params,
                                            const TAppServerSession* Session = nullptr);
Variant ReadOrderBookList(TAppServer& Server, const std::vector<TAppServerParam>& Params);
// What a save of a book leaves on the server beside the book: its extra values (kind "save"). Runs
// inside the save's transaction.
void RecordOrderBookSave(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData);
// The values a cancel of a book's edit brought (kind "cancel").
void RecordOrderBookCancel(TAppServerDatabase& Db, const Variant& Data);
