/*
 * Keeps an ordered list of named, typed byte values and hands them to a packet writer. Values are
 * copied in, so the caller keeps its own memory. Set relies on Find to locate an entry to
 * overwrite and on Add otherwise; without Replace, duplicates of a key and name can build up, and
 * a lookup then meets the earliest one.
 */
#include "engine/AttrInfos.h"

#include "engine/oxDBError.h"

#include <cstring>

void TAttrInfos::Add(uint32_t Key, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) {
  TAttrInfo info;
  info.Key = Key;
  info.Name = Name ? Name : "";
  info.TypeWord = TypeWord;
  if (Length && Value) {
    const auto* p = static_cast<const uint8_t*>(Value);
    info.Value.assign(p, p + Length);
  } else {
    // A length given without data stores that many zero bytes, so the recorded size still matches
    // the stated length.
    info.Value.assign(Length, 0);
  }
  FItems.push_back(std::move(info));
}

void TAttrInfos::Set(uint32_t Key, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value,
                     bool Replace) {
  int32_t i = Replace ? Find(Key, Name) : -1;
  if (i < 0) {
    Add(Key, Name, TypeWord, Length, Value);
    return;
  }
  TAttrInfo& info = FItems[i];
  info.TypeWord = TypeWord;
  if (Length && Value) {
    const auto* p = static_cast<const uint8_t*>(Value);
    info.Value.assign(p, p + Length);
  } else {
    info.Value.assign(Length, 0);
  }
}

int32_t TAttrInfos::Find(uint32_t Key, const char* Name, int32_t Start) const {
  const char* n = Name ? Name : "";
  for (size_t i = Start < 0 ? 0 : size_t(Start); i < FItems.size(); ++i)
    if (FItems[i].Key == Key && FItems[i].Name == n) return int32_t(i);
  return -1;
}

void TAttrInfos::Delete(size_t Index) {
  if (Index < FItems.size()) FItems.erase(FItems.begin() + Index);
}

void TAttrInfos::Delete(uint32_t Key, const char* Name) {
  int32_t i = Find(Key, Name);
  if (i >= 0) Delete(size_t(i));
}

DBResult TAttrInfos::Get(uint32_t Index, uint32_t Key, const char*& Name, uint32_t& TypeWord, uint32_t& Length,
                         const void*& Value) const {
  int32_t i;
  if (Index > 0) i = Index <= FItems.size() ? int32_t(Index - 1) : -1;
  else i = Find(Key, Name);
  if (i < 0) return DBERR_INVALIDOPTPARAM;
  const TAttrInfo& info = FItems[i];
  // Name and Value point into the stored entry: they stay usable only while the list is left
  // unchanged.
  Name = info.Name.c_str();
  TypeWord = info.TypeWord;
  Length = uint32_t(info.Value.size());
  Value = info.Value.data();
  return DBERR_NONE;
}

DBResult TAttrInfos::WriteTo(IDSWriter& Writer, uint32_t Key) const {
  for (const TAttrInfo& info : FItems) {
    if (info.Key != Key) continue;
    DBResult r = Writer.AddAttribute(Key == 0 ? 1 : 0, info.Name.c_str(), info.TypeWord,
                                     uint32_t(info.Value.size()), info.Value.data());
    // The first writer error ends the loop; entries already written stay written.
    if (r) return r;
  }
  return DBERR_NONE;
}
