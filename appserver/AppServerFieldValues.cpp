#include "appserver/AppServerFieldValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "protocol/protCheck.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// The widest numbers a field of the books takes: the fixed-point money's range (amounts, rates and
// percents are all far inside it).
constexpr double MaxNumber = 922337203685477.0;
// A text without a declared width (a memo, a field the declaration lacks) is still bounded.
constexpr size_t MaxFreeText = 1u << 20;
// A text field declared without a width is as wide as the packets make it.
constexpr int32_t DefaultWidth = 255;

size_t Utf8Characters(const std::string& Utf8) {
  return static_cast<size_t>(std::count_if(Utf8.begin(), Utf8.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}

bool IsDate(const Variant& V) { return V.Resolved().VarType() == varDate; }

bool Numeric(const Variant& V) { return VarIsNumeric(V) || IsDate(V); }

std::string TextFault(const std::string& Text, size_t Width) {
  if (Utf8Characters(Text) <= Width) return {};
  return "текст длиннее " + std::to_string(Width) + " символов";
}

std::string NumberFault(const Variant& V) {
  if (!Numeric(V) || V.VarType() == varBoolean) return "ожидается число";
  const double X = V.AsDouble();
  if (!std::isfinite(X) || std::fabs(X) > MaxNumber) return "число вне допустимого диапазона";
  return {};
}

std::string IntegerFault(const Variant& V, int64_t Low, int64_t High) {
  const TVarType T = V.Resolved().VarType();
  if (T == varBoolean || !Numeric(V)) return "ожидается целое число";
  if (VarIsOrdinal(V)) {
    int64_t X = 0;
    try {
      X = V.AsInt64();  // an unsigned value beyond the signed range does not convert
    } catch (const std::exception&) {
      return "целое число вне допустимого диапазона";
    }
    if (X < Low || X > High) return "целое число вне допустимого диапазона";
    return {};
  }
  const double X = V.AsDouble();
  if (!std::isfinite(X) || X != std::floor(X)) return "ожидается целое число";
  if (X < static_cast<double>(Low) || X > static_cast<double>(High)) return "целое число вне допустимого диапазона";
  return {};
}

// A multi-language value as the tables keep it ("RUS=...|EN=..."): each language's text within
// the width, and no more languages than a book's data has.
std::string MultiLanguageFault(const std::string& Readable, int32_t Width) {
  constexpr size_t MaxLanguages = 16;
  size_t Parts = 0, Start = 0;
  while (Start <= Readable.size()) {
    size_t End = Readable.find('|', Start);
    if (End == std::string::npos) End = Readable.size();
    const std::string Part = Readable.substr(Start, End - Start);
    const size_t Eq = Part.find('=');
    if (Utf8Characters(Eq == std::string::npos ? Part : Part.substr(Eq + 1)) > static_cast<size_t>(Width))
      return "текст длиннее " + std::to_string(Width) + " символов";
    if (++Parts > MaxLanguages) return "слишком много языков в многоязычном тексте";
    Start = End + 1;
  }
  return {};
}

std::string TextOf(const Variant& V) { return VarIsStr(V) ? V.AsString() : VarToStr(V); }

}  // namespace

std::string SavedValueFault(const TprotField& Field, const Variant& Value) {
  const Variant V = Value.Resolved();
  if (V.IsNull() || V.IsEmpty()) return {};
  switch (Field.Type) {
  case TprotFieldType::String:
    if (VarIsArray(V)) return "ожидается текст";
    return TextFault(TextOf(V), static_cast<size_t>(Field.Size > 0 ? Field.Size : DefaultWidth));
  case TprotFieldType::Memo:
    if (VarIsArray(V) && !VarIsByteArray(V)) return "ожидается текст";
    if (VarIsByteArray(V) && static_cast<size_t>(VarArrayElementCount(V)) > MaxFreeText)
      return "текст длиннее " + std::to_string(MaxFreeText) + " символов";
    if (VarIsByteArray(V)) return {};
    return TextFault(TextOf(V), MaxFreeText);
  case TprotFieldType::Guid: {
    if (!VarIsStr(V)) return "ожидается GUID";
    const std::string T = V.AsString();
    TGUID G{};
    if (!T.empty() && !rotTryTextToGuid(T, G)) return "ожидается GUID";
    return {};
  }
  case TprotFieldType::MLText:
    if (VarIsArray(V) && !VarIsByteArray(V)) return "ожидается многоязычный текст";
    return MultiLanguageFault(VarIsByteArray(V) ? MLTextToReadable(V) : TextOf(V), Field.Size > 0 ? Field.Size : DefaultWidth);
  case TprotFieldType::Integer: {
    std::string Fault = IntegerFault(V, INT32_MIN, INT32_MAX);
    if (Fault.empty() && !Field.Codes.empty() && std::find(Field.Codes.begin(), Field.Codes.end(), V.AsInteger()) == Field.Codes.end())
      Fault = "значение " + std::to_string(V.AsInteger()) + " не из допустимых";
    return Fault;
  }
  case TprotFieldType::Largeint: return IntegerFault(V, INT64_MIN, INT64_MAX);
  case TprotFieldType::Boolean:
    if (V.VarType() == varBoolean) return {};
    // A Boolean may come as an integer; True is then 1 or -1.
    if (!VarIsOrdinal(V) || V.AsInt64() < -1 || V.AsInt64() > 1) return "ожидается логическое значение";
    return {};
  case TprotFieldType::Float:
  case TprotFieldType::Currency: return NumberFault(V);
  case TprotFieldType::DateTime:
    if (!Numeric(V) || V.VarType() == varBoolean) return "ожидается дата";
    if (!protDateInCalendar(V)) return "дата вне календаря (до 31.12.9999)";
    return {};
  case TprotFieldType::Blob:
  case TprotFieldType::DataSet: return {};
  }
  return {};
}

namespace {

// A field the declaration lacks: held to the bounds of the type the client gave it.
std::string UndeclaredFault(TField& F) {
  const Variant V = F.Value();
  if (V.IsNull() || V.IsEmpty()) return {};
  switch (F.DataType()) {
  case ftFloat:
  case ftCurrency:
  case ftBCD:
  case ftFMTBcd: return NumberFault(V);
  case ftDate:
  case ftTime:
  case ftDateTime:
  case ftTimeStamp: return protDateInCalendar(V) ? std::string() : "дата вне календаря (до 31.12.9999)";
  case ftString:
  case ftWideString:
  case ftFixedChar:
  case ftMemo: return TextFault(F.AsString(), MaxFreeText);
  default: return {};
  }
}

std::string Qualified(const std::string& Path, const std::string& Name) { return Path.empty() ? Name : Path + "." + Name; }

bool MultiLanguageName(const std::string& Name) {
  static const std::string Suffix = "_multilanguage";
  return Name.size() >= Suffix.size() && AnsiSameText(Name.substr(Name.size() - Suffix.size()), Suffix);
}

// The value the savers store of a field: a text field's text, a multi-language value in its
// readable form, else the field's value.
Variant StoredValue(TField& F) {
  if (F.IsNull()) return Variant::Null();
  if (F.DataType() == ftString || F.DataType() == ftWideString || F.DataType() == ftFixedChar || F.DataType() == ftMemo)
    return Variant(F.AsString());
  if (dynamic_cast<TpulMultiLanguageField*>(&F) || (F.DataType() == ftBlob && MultiLanguageName(F.FieldName())))
    return Variant(MLTextToReadable(F.Value()));
  return F.Value();
}

void CheckRows(TpulCustomClientDataSet& Delta, const TprotDataSet& Declared, const std::string& Path) {
  for (Delta.First(); !Delta.Eof(); Delta.Next()) {
    const uint8_t Attr = DeltaRowAttribute(Delta);
    if (Attr & dsRecDeleted) continue;
    const bool New = Attr & dsRecNew, Modified = Attr & dsRecModified;
    for (const auto& Owned : Delta.Fields()) {
      TField* F = Owned.get();
      const TprotField* D = protFindField(Declared, F->FieldName());
      if (F->DataType() == ftDataSet) {
        auto* Nested = dynamic_cast<TDataSetField*>(F);
        if (!Nested) continue;
        TpulClientDataSet Detail;
        Detail.SetDataSetField(Nested);
        Detail.Open();
        static const TprotDataSet None{};
        CheckRows(Detail, D && D->Nested ? *D->Nested : None, Qualified(Path, F->FieldName()));
        Detail.SetDataSetField(nullptr);
        continue;
      }
      // An original row's values are what the client read; a modified row carries its changes only.
      if (!New && !Modified) continue;
      if (Modified && DeltaFieldIsBlank(Delta, F->FieldName())) continue;
      const std::string Fault = D ? SavedValueFault(*D, StoredValue(*F)) : UndeclaredFault(*F);
      if (!Fault.empty()) throw Exception("Поле «" + Qualified(Path, F->FieldName()) + "»: " + Fault);
    }
  }
}

}  // namespace

void CheckSavedValues(const Variant& DeltaPacket, const TprotDataSet& Declared) {
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  CheckRows(Delta, Declared, "");
}
