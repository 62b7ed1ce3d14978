// The short readers the order book model's translation units share: a field's value or Null, an
// empty value, a true flag.
#pragma once

#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"

namespace vko_fields {

inline Variant F(const TDataSet& Row, const char* Name) { return FieldValueOrNull(Row, Name); }
inline bool Empty(const Variant& V) { return VarIsEmptyValue(V); }
inline bool IsTrue(const Variant& V) { return VarToBoolOrFalse(V); }

}  // namespace vko_fields
