// A save's answer that gives the client the keys the server chose for the rows the save added:
// the client's own keys of new rows are temporary (the next free number of its copy), the server's
// are unique in the table, and every later change of such a row must name the server's.
//
// The answer is the result of AS_ApplyUpdates: [the marker as bytes, [[table, temporary key, key], ...]].
// Tables are the dataset names in lower case (the book's nested dataset "vko_ServiceOrder" is the
// table "vko_serviceorder").
//
// The order book's rules of which columns name rows of the same save are here too: the stand-in
// writes the new keys into them when it saves, and the client does the same to its copy afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

inline const std::string odkUpdateNewKeys = "{7C1F5B52-0E7A-4C55-9B43-3A8D21E6F0A9}";

struct TprotNewKey {
  std::string Table;
  int64_t Temporary = 0;
  int64_t Key = 0;
  bool operator==(const TprotNewKey&) const = default;
};

Variant WriteNewKeysAnswer(const std::vector<TprotNewKey>& Keys);
// False when the result is not such an answer (Null, an error packet, another marker); a malformed
// answer with the marker raises an exception, so that no key is changed on a guess.
bool ReadNewKeysAnswer(const Variant& Result, std::vector<TprotNewKey>& Keys);

// The table ("vko_tourist") a column ("TouristId") of an order book's row names a row of, when the
// row is not one of the row's own masters; nullptr for other columns.
const char* OrderBookReferencedTable(std::string_view Column);
// The column by which the rows below a row of the table name it: "vko_abodeorder" → "abodeorderid"
// (lower case; the "vko_" or "vkc_" prefix dropped).
std::string OrderBookAncestorColumn(std::string_view Table);
// The table of the order a summary row ("vko_allorder") names by its OrderId, by its service type.
const char* OrderBookSummaryOrderTable(int32_t ServiceTypeId);
