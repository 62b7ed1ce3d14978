// The short readers the cluster boards share: a field's value (Null without the field or the
// dataset), a field set (an unassigned value writes Null), a given value, a line added to a hint
// text, a date's day number.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "clientdata/DB.h"
#include "runtime/pulVariants.h"

namespace vkc_cluster_fields {

inline Variant FieldValue(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}
inline void SetField(TDataSet* D, const char* Name, const Variant& V) {
  if (TField* F = D->FindField(Name)) F->SetAsVariant(V.IsEmpty() ? Variant::Null() : V);
}
inline bool Given(const Variant& V) { return !VarIsEmptyValue(V); }
inline void AddLine(std::string& Text, const std::string& Line) {
  if (!Text.empty()) Text += "\n";
  Text += Line;
}
inline int32_t Day(double D) { return int32_t(std::trunc(D)); }

}  // namespace vkc_cluster_fields
