/*
 * Replaces temporary keys in a book's datasets with the keys the server assigned.
 * ApplyOrderBookNewKeys turns the pairs into a map per table, and RemapRows walks the tree
 * recursively on its own cursors. TargetOf decides from the column name and the enclosing tables
 * which map a value belongs to.
 */
#include "orders/model/vkoOrderBookNewKeys.h"

#include <map>
#include <string>
#include <utility>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using TKeyMaps = std::map<std::string, std::map<int64_t, int64_t>>;

bool IsIntegerField(const TField& F) {
  switch (F.DataType()) {
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftAutoInc:
  case ftLargeint: return true;
  default: return false;
  }
}

// The table whose new key a value of the row may be: its own key, an ancestor's, another row's.
const char* TargetOf(TDataSet& D, const std::string& Table, const std::vector<std::string>& Ancestors,
                     const std::string& Name) {
  if (Name == "id") return Table.c_str();
  for (const std::string& A : Ancestors)
    if (Name == OrderBookAncestorColumn(A)) return A.c_str();
  // A summary row's orderid can point into different order tables, so the row's service type picks
  // the table; without a type the value stays as it is.
  if (Table == "vko_allorder" && Name == "orderid") {
    TField* Type = D.FindField(BookField::ServiceTypeId);
    return Type && !Type->IsNull() ? OrderBookSummaryOrderTable(Type->AsInteger()) : nullptr;
  }
  return OrderBookReferencedTable(Name);
}

int32_t RemapRows(TpulCustomClientDataSet& D, const std::string& Table, std::vector<std::string>& Ancestors,
                  const TKeyMaps& Maps) {
  int32_t Changed = 0;
  for (D.First(); !D.Eof(); D.Next()) {
    // Replacements are gathered before editing, so a row without a match is not touched and a row
    // with several matches is counted once.
    std::vector<std::pair<TField*, int64_t>> Values;
    std::vector<TDataSetField*> Details;
    for (const auto& Owned : D.Fields()) {
      TField* F = Owned.get();
      if (auto* Nested = dynamic_cast<TDataSetField*>(F)) {
        Details.push_back(Nested);
        continue;
      }
      if (F->FieldKind() != fkData || !IsIntegerField(*F) || F->IsNull()) continue;
      const char* Target = TargetOf(D, Table, Ancestors, AsciiLowerCase(F->FieldName()));
      if (!Target) continue;
      const auto Map = Maps.find(Target);
      if (Map == Maps.end()) continue;
      const auto Key = Map->second.find(F->AsLargeInt());
      if (Key != Map->second.end()) Values.push_back({F, Key->second});
    }
    if (!Values.empty()) {
      D.Edit();
      for (auto& [F, Key] : Values) {
        // Key fields may be read-only for the editor; the flag is lifted for this write and then
        // put back.
        const bool ReadOnly = F->ReadOnly();
        F->SetReadOnly(false);
        F->SetValue(Variant(static_cast<long long>(Key)));
        F->SetReadOnly(ReadOnly);
      }
      D.Post();
      ++Changed;
    }
    // The current table counts as an ancestor while its nested datasets are processed, and is
    // removed before the next row.
    Ancestors.push_back(Table);
    for (TDataSetField* F : Details) {
      TpulClientDataSet Detail;
      Detail.SetDataSetField(F);
      Detail.Open();
      Changed += RemapRows(Detail, AsciiLowerCase(F->FieldName()), Ancestors, Maps);
      Detail.Close();
      Detail.SetDataSetField(nullptr);
    }
    Ancestors.pop_back();
  }
  return Changed;
}

}  // namespace

int32_t ApplyOrderBookNewKeys(TpulCustomClientDataSet& Book, const std::vector<TprotNewKey>& Keys) {
  if (Keys.empty() || !Book.Active()) return 0;
  TKeyMaps Maps;
  // Table names are compared in lower case. A pair of temporary key 3 and key 5120 turns a 3 that
  // refers to that table into 5120; a repeated temporary key keeps the last pair.
  for (const TprotNewKey& K : Keys) Maps[AsciiLowerCase(K.Table)][K.Temporary] = K.Key;
  // Private cursors on the book's stores: the editor's datasets keep their places and events.
  TpulClientDataSet Root;
  Root.CloneCursor(&Book, true);
  std::vector<std::string> Ancestors;
  const int32_t Changed = RemapRows(Root, "vko_orderbook", Ancestors, Maps);
  Root.Close();
  return Changed;
}
