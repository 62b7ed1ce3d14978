/*
 * Checks a call's arguments against its constant descriptor and finds descriptors by name.
 * protCheckArguments compares the count, then takes the arguments in order, testing the
 * by-reference flag and then the value through protArgumentMatches, and throws at the first
 * mismatch with a text built from CallTitle, protArgTypeName and ValueKind. The find functions
 * scan linearly and return pointers to the descriptors themselves; no state is kept between calls.
 */
#include "protocol/protCheck.h"

#include <cmath>

#include "protocol/protCatalog.h"
#include "runtime/pulStrUtils.h"

namespace {

bool IsIntegral(TVarType T) {
  switch (T) {
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
  case varUInt64:
    return true;
  default:
    return false;
  }
}

bool IsByteArray(const Variant& V) { return V.VarType() == (varArray | varByte); }

// Plain numbers count as day numbers, so an integer 45000 passes, while currency and text do not.
// The range is tested separately by protDateInCalendar.
bool IsDateKind(TVarType T) { return T == varDate || T == varDouble || T == varSingle || IsIntegral(T); }


std::string ValueKind(const Variant& V) {
  const TVarType T = V.VarType();
  if (T == varEmpty) return "Empty";
  if (T == varNull) return "Null";
  if (T == varOleStr || T == varString) return "текст";
  if (T == varBoolean) return "логическое значение";
  if (IsIntegral(T)) return "целое число";
  if (T == varDouble || T == varSingle || T == varCurrency) return "число";
  if (T == varDate) return "дата";
  // Has to precede the varArray test, which a byte array also meets and which would report it as a
  // plain array.
  if (IsByteArray(V)) return "массив байтов";
  if (T & varArray) return "массив";
  if (T == varDispatch) return "объект";
  return "значение типа " + std::to_string(T);
}

std::string CallTitle(const TprotCall& Call) {
  std::string t = "Метод сервера " + std::to_string(Call.DispID) + " (" + Call.Name;
  if (Call.Module && *Call.Module) t += std::string(", модуль ") + Call.Module;
  return t + ")";
}

}  // namespace

const char* protArgTypeName(TprotArgType Type) {
  switch (Type) {
  case TprotArgType::Any: return "любое значение";
  case TprotArgType::LinkData: return "данные связи с сессией";
  case TprotArgType::Integer: return "целое число";
  case TprotArgType::Boolean: return "логическое значение";
  case TprotArgType::Double: return "число";
  case TprotArgType::DateTime: return "дата";
  case TprotArgType::Text: return "текст";
  case TprotArgType::Guid: return "GUID";
  case TprotArgType::Bytes: return "массив байтов";
  case TprotArgType::Array: return "массив";
  }
  return "?";
}

const char* protFieldTypeName(TprotFieldType Type) {
  switch (Type) {
  case TprotFieldType::String: return "String";
  case TprotFieldType::Memo: return "Memo";
  case TprotFieldType::Integer: return "Integer";
  case TprotFieldType::Largeint: return "Largeint";
  case TprotFieldType::Boolean: return "Boolean";
  case TprotFieldType::Float: return "Float";
  case TprotFieldType::Currency: return "Currency";
  case TprotFieldType::DateTime: return "DateTime";
  case TprotFieldType::Blob: return "Blob";
  case TprotFieldType::Guid: return "Guid";
  case TprotFieldType::MLText: return "MLText";
  case TprotFieldType::DataSet: return "DataSet";
  }
  return "?";
}

bool protArgumentMatches(const TprotArg& Arg, const Variant& Value) {
  const Variant V = Value.Resolved();
  const TVarType T = V.VarType();
  // Decided before the type switch: a missing value passes for an optional argument of whatever
  // type, and a required argument of type Any still refuses Null.
  if (T == varEmpty || T == varNull) return !Arg.Required();
  switch (Arg.Type) {
  case TprotArgType::Any: return true;
  case TprotArgType::LinkData:
  case TprotArgType::Bytes: return IsByteArray(V);
  case TprotArgType::Integer: return IsIntegral(T);
  case TprotArgType::Boolean: return T == varBoolean || IsIntegral(T);
  case TprotArgType::Double:
    return T == varDouble || T == varSingle || T == varCurrency || T == varDate || IsIntegral(T);
  // The kind test comes first, so text and arrays do not reach the AsDouble conversion in
  // protDateInCalendar.
  case TprotArgType::DateTime: return IsDateKind(T) && protDateInCalendar(V);
  case TprotArgType::Text: return T == varOleStr || T == varString;
  case TprotArgType::Guid:
    // The binary form needs exactly 16 elements; text is accepted by its variant type alone, its
    // braces and digits unread.
    return (IsByteArray(V) && VarArrayElementCount(V) == 16) || T == varOleStr || T == varString;
  case TprotArgType::Array: return (T & varArray) != 0;
  }
  return false;
}

// A moment far beyond the calendar made the handlers' day numbers overflow.
bool protDateInCalendar(const Variant& Value) {
  const double X = Value.Resolved().AsDouble();
  // The upper bound is exclusive: 31.12.9999 is day 2958465, so 2958465.75 (18:00 that day) passes
  // and 2958466.0 does not. isfinite refuses NaN and the infinities.
  return std::isfinite(X) && X >= NoDate.Value && X < 2958466.0;
}

void protCheckArguments(const TprotCall& Call, const std::vector<Variant>& Args, const std::vector<bool>* ByRef) {
  // Equal counts keep Call.Args[i] in range below.
  if (Args.size() != Call.Args.size())
    throw EprotArgumentError(CallTitle(Call) + ": передано аргументов " + std::to_string(Args.size()) + ", ожидается " +
                             std::to_string(Call.Args.size()));
  for (size_t i = 0; i < Args.size(); ++i) {
    const TprotArg& a = Call.Args[i];
    const std::string which = "аргумент " + std::to_string(i + 1) + " «" + a.Name + "»";
    // Positions beyond the end of a shorter ByRef are not checked.
    if (ByRef && i < ByRef->size() && (*ByRef)[i] != a.ByRef())
      throw EprotArgumentError(CallTitle(Call) + ": " + which +
                               (a.ByRef() ? " передаётся по ссылке" : " передаётся по значению"));
    // A value of date kind can fail a DateTime argument only by its range, so it gets the calendar
    // message here; the general message below would say that a date was expected and a date was
    // passed.
    if (!protArgumentMatches(a, Args[i]) && a.Type == TprotArgType::DateTime && IsDateKind(Args[i].Resolved().VarType()))
      throw EprotArgumentError(CallTitle(Call) + ": " + which + " вне календаря (до 31.12.9999)");
    if (!protArgumentMatches(a, Args[i]))
      throw EprotArgumentError(CallTitle(Call) + ": " + which + " должен быть: " + protArgTypeName(a.Type) +
                               ", передано: " + ValueKind(Args[i].Resolved()));
  }
}

std::vector<bool> protByRefFlags(const TprotCall& Call) {
  std::vector<bool> out;
  out.reserve(Call.Args.size());
  for (const TprotArg& a : Call.Args) out.push_back(a.ByRef());
  return out;
}

// Looks at the top-level fields only; for a nested row, pass the Nested dataset of its DataSet
// field.
const TprotField* protFindField(const TprotDataSet& DataSet, const std::string& Name) {
  for (const TprotField& f : DataSet.Fields)
    if (AnsiSameText(f.Name, Name)) return &f;
  return nullptr;
}

// An identifier counts only within its module, so the same DispID may occur in two modules.
const TprotCall* protFindCall(const std::string& Module, int32_t DispID) {
  for (const TprotModule& m : ProtocolModules())
    if (AnsiSameText(m.Name, Module))
      for (const TprotCall* c : m.Calls)
        if (c->DispID == DispID) return c;
  return nullptr;
}

// The first match in catalogue order wins, so a name repeated in a later module would not be
// reached.
const TprotProvider* protFindProvider(const std::string& Name) {
  for (const TprotModule& m : ProtocolModules())
    for (const TprotProvider* p : m.Providers)
      if (AnsiSameText(p->Name, Name)) return p;
  return nullptr;
}
