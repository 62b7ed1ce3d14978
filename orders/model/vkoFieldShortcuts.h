// The short readers of the order book's datasets: a field's value or Null, an empty value, a true
// flag, and a field set (an empty value writes Null).
#pragma once

#include "clientdata/DB.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"

namespace vko_fields {

inline Variant F(const TDataSet& Row, const char* Name) { return FieldValueOrNull(Row, Name); }
inline bool Empty(const Variant& V) { return VarIsEmptyValue(V); }
inline bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolOrFalse(V); }
inline void Set(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* Field = D.FindField(Name)) Field->SetValue(VarIsEmptyValue(V) ? Variant::Null() : V);
}

}  // namespace vko_fields
