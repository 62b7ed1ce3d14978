/*
 * Keeps the typed parameters of a query or command: their values, types and bound flags, with
 * lookup by name and bulk copying between lists. A value can come from a plain Variant, an
 * explicit type or a dataset field, and each way settles type and bound flag differently. TParams
 * owns its TParam objects, and its multi-name calls take names separated by semicolons.
 */
#include "clientdata/DB.h"

#include "clientdata/DBImpl.h"

using namespace pul_db;

// ---- parameters ------------------------------------------------------------------------------

TParam::TParam(TParams* Owner, std::string Name, TFieldType DataType, TParamType ParamType)
    : FOwner(Owner), FName(std::move(Name)), FDataType(DataType), FParamType(ParamType) {
  FValue = Variant::Null();
}

void TParam::SetValue(const Variant& V) {
  FValue = V.Deref();
  // The type is derived from the value only while it is unknown, so a type once set survives later
  // values.
  if (FDataType == ftUnknown) FDataType = VarTypeToDataType(FValue);
  // Null counts as a bound value, an empty Variant does not.
  FBound = !FValue.IsEmpty();
}

void TParam::SetTyped(TFieldType Type, const Variant& V) {
  FDataType = Type;
  FValue = V;
  FBound = true;
}

// Takes type and size from the field but the value from the caller, and leaves the name alone.
// AssignField adds the name.
void TParam::AssignFieldValue(const TField* Field, const Variant& Value) {
  if (!Field) return;
  TFieldType type = Field->DataType();
  if (type == ftString) {
    // The field reports ftString for fixed-length text too, so its flag is needed to recover
    // ftFixedChar.
    if (auto* s = dynamic_cast<const TStringField*>(Field); s && s->FixedChar()) type = ftFixedChar;
  }
  FDataType = type;
  if (Value.Deref().IsNull()) FValue = Variant::Null();
  else FValue = Value.Deref();
  FSize = Field->Size();
  if (type == ftBCD || type == ftFMTBcd) FNumericScale = Field->Size();
  FBound = true;
}

void TParam::AssignField(const TField* Field) {
  if (!Field) return;
  AssignFieldValue(Field, Field->AsVariant());
  FName = Field->FieldName();
}

// Copies everything except the owner, so the parameter stays in its own list.
void TParam::Assign(const TParam& Source) {
  FName = Source.FName;
  FDataType = Source.FDataType;
  FParamType = Source.FParamType;
  FSize = Source.FSize;
  FPrecision = Source.FPrecision;
  FNumericScale = Source.FNumericScale;
  FBound = Source.FBound;
  FValue = Source.FValue;
}

// The reference stays valid when the list grows, since the vector moves only pointers. It ends
// when the parameter is removed.
TParam& TParams::CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType) {
  FItems.push_back(std::make_unique<TParam>(this, Name, DataType, ParamType));
  return *FItems.back();
}

TParam* TParams::FindParam(const std::string& Name) const {
  for (const auto& p : FItems)
    if (SameName(p->Name(), Name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const std::string& Name) const {
  if (TParam* p = FindParam(Name)) return *p;
  throw EDatabaseError(Fmt1("Параметр '%s' не найден", Name));
}

void TParams::RemoveParam(TParam* Param) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == Param; }),
               FItems.end());
}

void TParams::Assign(const TParams& Source) {
  // Without this test, clearing the list would destroy the source itself.
  if (&Source == this) return;
  FItems.clear();
  for (const auto& p : Source.FItems) {
    FItems.push_back(std::make_unique<TParam>(this, p->Name()));
    FItems.back()->Assign(*p);
  }
}

void TParams::AssignValues(const TParams& Source) {
  for (const auto& p : Source.FItems)
    if (TParam* mine = FindParam(p->Name())) {
      // The type is set first so that SetValue does not derive one, and the bound flag last
      // because SetValue recomputes it.
      mine->SetDataType(p->DataType());
      mine->SetValue(p->Value());
      mine->SetBound(p->Bound());
    }
}

Variant TParams::ParamValues(const std::string& Names) const {
  // One name gives the bare value, while "A;B" gives an array in the order of the names.
  if (Names.find(';') == std::string::npos) return ParamByName(Names).Value();
  std::vector<Variant> values;
  for (const auto& n : SplitFieldNames(Names)) values.push_back(ParamByName(n).Value());
  return VarArrayOf(values);
}

void TParams::SetParamValues(const std::string& Names, const Variant& Values) {
  if (Names.find(';') == std::string::npos) {
    ParamByName(Names).SetValue(Values);
    return;
  }
  const auto names = SplitFieldNames(Names);
  const Variant& v = Values.Deref();
  if (!v.IsArray()) throw EDatabaseError("Для нескольких параметров нужен массив значений");
  const int32_t low = VarArrayLowBound(v, 1);
  // Arrays need not start at 0: with bounds 1..2 and two names, elements 1 and 2 are used. Extra
  // elements are ignored.
  if (VarArrayHighBound(v, 1) - low + 1 < int32_t(names.size()))
    throw EDatabaseError("Значений меньше, чем параметров");
  for (size_t i = 0; i < names.size(); ++i) ParamByName(names[i]).SetValue(v.GetElement(low + int32_t(i)));
}

// Compares by position, so the same parameters in another order are unequal.
bool TParams::IsEqual(const TParams& Other) const {
  if (Count() != Other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TParam &a = (*this)[i], &b = Other[i];
    if (a.Name() != b.Name() || a.DataType() != b.DataType() || a.ParamType() != b.ParamType() ||
        a.Bound() != b.Bound())
      return false;
    // Two nulls are equal, and values are compared only when neither side is null.
    if (a.IsNull() != b.IsNull()) return false;
    if (!a.IsNull() && VarCompareValue(a.Value(), b.Value()) != 0) return false;
  }
  return true;
}
