// A list of keyed names in memory that a lookup editor offers (the tours or tour points a view or
// an editor admits now).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TDataSource;
class TgarDBLookupComboBox;
class TpulClientDataSet;

class TvkoKeyNameList {
public:
  TvkoKeyNameList();
  ~TvkoKeyNameList();
  void Fill(const std::vector<std::pair<int32_t, std::string>>& Items);
  bool Holds(const Variant& Id) const;
  int32_t Count() const;
  // The keys in the list's order.
  std::vector<int32_t> Keys() const;
  // The only key (Null unless there is exactly one).
  Variant Single() const;
  TDataSource* Source() const { return FSource.get(); }
  // Makes Editor a lookup of this list bound to Field of Params; with the settings of the
  // session repository's Item first, when it offers one.
  void Bind(TgarDBLookupComboBox* Editor, TDataSource* Params, const char* Field, const char* Item = nullptr);

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FSource;
};
