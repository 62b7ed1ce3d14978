/*
 * Carries the temporary and final keys of new records through a variant answer, and answers name
 * lookups for order book tables and columns. The writer and reader must agree on the marker and on
 * the order within each entry. The lookups are independent of them and keep no changing state.
 */
#include "protocol/protNewKeys.h"

#include <map>

#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

// One entry {"vko_tourist", -1, 57} becomes [marker bytes, [["vko_tourist", -1, 57]]].
Variant WriteNewKeysAnswer(const std::vector<TprotNewKey>& Keys) {
  std::vector<Variant> Entries;
  Entries.reserve(Keys.size());
  for (const TprotNewKey& K : Keys)
    Entries.push_back(VarArrayOf({Variant(K.Table), Variant(static_cast<long long>(K.Temporary)),
                                  Variant(static_cast<long long>(K.Key))}));
  return VarArrayOf({StringToVarByteArray(odkUpdateNewKeys), VarArrayOf(Entries)});
}

// Returns false when the answer isn't of this kind, leaving Keys empty. Once the marker matches, a
// malformed entry throws instead, and Keys may then hold the entries read before it.
bool ReadNewKeysAnswer(const Variant& Result, std::vector<TprotNewKey>& Keys) {
  Keys.clear();
  if (!VarIsArray(Result) || VarArrayDimCount(Result) != 1 || VarArrayElementCount(Result) != 2) return false;
  const int32_t Low = VarArrayLowBound(Result, 1);
  // Positions are taken from the array's own lower bound, so arrays not starting at zero also
  // work.
  const Variant Marker = VarArrayGet(Result, {Low});
  if (!VarIsArray(Marker) || VarArrayElementType(Marker) != varByte) return false;
  if (std::string(VarByteArrayBytes(Marker)) != odkUpdateNewKeys) return false;
  const Variant Entries = VarArrayGet(Result, {Low + 1});
  // A marked answer without entries is valid and yields no keys.
  if (VarIsEmptyValue(Entries)) return true;
  auto Wrong = [] { throw Exception("Неверный ответ сервера о ключах новых записей"); };
  if (!VarIsArray(Entries) || VarArrayDimCount(Entries) != 1) Wrong();
  for (int32_t I = VarArrayLowBound(Entries, 1); I <= VarArrayHighBound(Entries, 1); ++I) {
    const Variant Entry = VarArrayGet(Entries, {I});
    if (!VarIsArray(Entry) || VarArrayDimCount(Entry) != 1 || VarArrayElementCount(Entry) != 3) Wrong();
    const int32_t L = VarArrayLowBound(Entry, 1);
    const Variant Table = VarArrayGet(Entry, {L}), Temporary = VarArrayGet(Entry, {L + 1}), Key = VarArrayGet(Entry, {L + 2});
    if (VarIsEmptyValue(Table) || VarIsEmptyValue(Temporary) || VarIsEmptyValue(Key)) Wrong();
    try {
      // Table names are lowercased to match the spelling the lookups below return.
      Keys.push_back({AsciiLowerCase(Table.AsString()), Temporary.AsInt64(), Key.AsInt64()});
    } catch (const std::exception&) {
      Wrong();
    }
  }
  return true;
}

// Case is ignored: "TouristId" gives "vko_tourist". An unlisted column gives nullptr, so test the
// result before making a string of it. New map keys must be lowercase or they will never match.
const char* OrderBookReferencedTable(std::string_view Column) {
  // Rows of one save point at each other by their keys: a tourist's services and places their
  // tourist, a tourist service its packet, a transfer or service order the hotel order and
  // transport legs it goes with, an invoice line its order, a line the book's non-standard service,
  // a room's annulled copy the room it copies.
  static const std::map<std::string, const char*> Targets = {
      {"touristid", "vko_tourist"},
      {"backtransporderid", "vko_transporder"},
      {"abodeorderpacketid", "vko_abodeorderpacket"},
      {"linkedabodeorderid", "vko_abodeorder"},
      {"linkeddepartureabodeorderid", "vko_abodeorder"},
      {"linkedarrivalabodeorderid", "vko_abodeorder"},
      {"linkeddeparturetransporderid", "vko_transporder"},
      {"linkedarrivaltransporderid", "vko_transporder"},
      {"abodeorderid", "vko_abodeorder"},
      {"transporderid", "vko_transporder"},
      {"transferorderid", "vko_transferorder"},
      {"serviceorderid", "vko_serviceorder"},
      {"customorderid", "vko_customorder"},
      {"nonstandardserviceid", "vko_nonstandardservice"},
      {"abodeorderroomlinkid", "vko_abodeorderroom"}};
  const auto It = Targets.find(AsciiLowerCase(std::string(Column)));
  return It == Targets.end() ? nullptr : It->second;
}

// "vko_AbodeOrder" gives "abodeorderid"; a name without either prefix just gains "id".
std::string OrderBookAncestorColumn(std::string_view Table) {
  std::string T = AsciiLowerCase(std::string(Table));
  if (T.rfind("vko_", 0) == 0 || T.rfind("vkc_", 0) == 0) T.erase(0, 4);
  return T + "id";
}

// Unlisted codes, such as 4, give nullptr.
const char* OrderBookSummaryOrderTable(int32_t ServiceTypeId) {
  switch (ServiceTypeId) {
  case 1: return "vko_abodeorder";
  case 2: return "vko_transporder";
  case 3: return "vko_transferorder";
  case 100: return "vko_serviceorder";
  case 104: return "vko_customorder";
  default: return nullptr;
  }
}
