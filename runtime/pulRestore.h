// A value set for the rest of a scope: the old one comes back when the scope is left, by
// return or by exception. Flags that guard re-entry and counters lent for one call use it.
#pragma once

#include <type_traits>
#include <utility>

template <class T>
class TpulRestoreValue {
public:
  // Keeps the current value; the caller changes it as it likes.
  explicit TpulRestoreValue(T& Ref) : FRef(Ref), FSaved(Ref) {}
  // Keeps the current value and sets a new one (converted to the kept value's type).
  TpulRestoreValue(T& Ref, std::type_identity_t<T> Value) : FRef(Ref), FSaved(std::move(Ref)) { FRef = std::move(Value); }
  ~TpulRestoreValue() { FRef = std::move(FSaved); }
  TpulRestoreValue(const TpulRestoreValue&) = delete;
  TpulRestoreValue& operator=(const TpulRestoreValue&) = delete;

private:
  T& FRef;
  T FSaved;
};
