// The keys ticked in a check tree lookup, and the one variant they travel in as the editor's
// value (a filter parameter of a list view): a byte array of a 32-bit count followed by the keys
// in ascending order, each in the common variant buffer form.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"
#include "runtime/pulLists.h"

class QObject;

class TgarCheckedKeyValues {
public:
  // Owner: the editor the keys belong to (may be none).
  explicit TgarCheckedKeyValues(QObject* Owner = nullptr);
  QObject* Owner() const { return FOwner; }
  // Ascending, each key once: a key already there is ignored.
  void Add(const Variant& Key);
  // Ignored outside the range.
  void Delete(int32_t Index);
  int32_t IndexOf(const Variant& Key) const;
  bool Contains(const Variant& Key) const { return IndexOf(Key) >= 0; }
  void Clear() { FKeys.Clear(); }
  // Source's keys, copied as they stand (they are in order already: nothing is compared again).
  void AssignKeys(const TgarCheckedKeyValues& Source) { FKeys.Assign(Source.FKeys); }
  int32_t GetCount() const { return FKeys.Count(); }
  bool IsEmpty() const { return FKeys.Count() == 0; }
  // Null outside the range.
  Variant GetValue(int32_t Index) const;
  const TpulVariantList& Keys() const { return FKeys; }
  // Ticks apply to the whole subtree of a node.
  bool Recursive() const { return FRecursive; }
  void SetRecursive(bool V) { FRecursive = V; }

private:
  QObject* FOwner;
  TpulVariantList FKeys;
  bool FRecursive = false;
};

// The byte-array form (count, then the keys); an empty set is the count 0 alone.
Variant CheckedKeyValuesToEditValue(const TgarCheckedKeyValues& Keys);
// Null (or Empty) gives an empty set. Anything but a well-formed byte array raises
// EpulSerializeError and leaves Keys as they were.
void EditValueToCheckedKeyValues(const Variant& Value, TgarCheckedKeyValues& Keys);
