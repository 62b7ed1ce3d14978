// The optional parameter list of a store: entries keyed by 0 (the dataset) or a 1-based column
// number, each with a name, a packet type word and a value of owned bytes.
#pragma once

#include "engine/DSIntf.h"

#include <cstdint>
#include <string>
#include <vector>

struct TAttrInfo {
  uint32_t Key = 0;
  std::string Name;
  uint32_t TypeWord = 0;
  std::vector<uint8_t> Value;
};

class TAttrInfos {
public:
  size_t Count() const { return FItems.size(); }
  const TAttrInfo& operator[](size_t Index) const { return FItems[Index]; }
  TAttrInfo& operator[](size_t Index) { return FItems[Index]; }
  const std::vector<TAttrInfo>& Items() const { return FItems; }

  void Add(uint32_t Key, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value);
  // Replace: the entry with the same key and name takes the new value; else it is appended.
  void Set(uint32_t Key, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value, bool Replace);
  // The first entry at or after Start with that key and exactly that name (case-sensitive); -1 if none.
  int32_t Find(uint32_t Key, const char* Name, int32_t Start = 0) const;
  void Delete(size_t Index);
  void Delete(uint32_t Key, const char* Name);
  // Index >= 1: the entry at that 1-based position; Index 0: by key and name. 11522 when absent.
  DBResult Get(uint32_t Index, uint32_t Key, const char*& Name, uint32_t& TypeWord, uint32_t& Length,
               const void*& Value) const;
  void Clear() { FItems.clear(); }
  // Every entry with the key, to a writer: area 1 for the dataset, 0 for a column.
  DBResult WriteTo(IDSWriter& Writer, uint32_t Key) const;
  // Variant conversions of parameter values.
  void GetAsVariant(uint32_t Key, const char* Name, bool Required, Variant& Value) const;
  void PutFromVariant(uint32_t Key, const char* Name, bool Replace, bool IncludeInDelta, const Variant& Value);

private:
  std::vector<TAttrInfo> FItems;
};
