// The small readers the group operations share: a value not given (Null or Empty; a date of 0 is a
// date), a whole number in a text, a field's value.
#pragma once

#include <string>

#include "clientdata/DB.h"
#include "runtime/Variant.h"

namespace vko_group {

inline bool NoValue(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// A whole number written in a text; Default for anything else.
int32_t GroupStrToInt(const std::string& Text, int32_t Default);

// A field's value, Null where the dataset has no such field.
inline Variant FieldOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

}  // namespace vko_group
