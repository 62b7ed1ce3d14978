// The short readers of the order book's datasets: a field's value or Null, an empty value, a true
// flag, a field set (an empty value writes Null), a record being edited.
#pragma once

#include "clientdata/DB.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"

namespace vko_fields {

inline Variant F(const TDataSet& Row, const char* Name) { return FieldValueOrNull(Row, Name); }
inline bool Empty(const Variant& V) { return VarIsEmptyValue(V); }
inline bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolOrFalse(V); }
// A field's value in a dataset's current record; Null without the dataset, while it is closed, or
// without the field.
inline Variant ValueOf(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}
// A field set to the value as given, where the dataset has the field.
inline void Put(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* F = D.FindField(Name)) F->SetValue(V);
}
inline bool Editing(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }
inline void Set(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* Field = D.FindField(Name)) Field->SetValue(VarIsEmptyValue(V) ? Variant::Null() : V);
}

}  // namespace vko_fields
