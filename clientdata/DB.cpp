#include "DB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "pulCodePage.h"
#include "pulFormat.h"
#include "pulLists.h"
#include "pulSysUtils.h"

// ---- names and small helpers ---------------------------------------------------------------

namespace {

// Lower-cases ASCII and the Cyrillic letters of a UTF-8 name; other bytes stay.
std::string LowerName(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    if (c >= 'A' && c <= 'Z') {
      out += char(c + 32);
    } else if ((c == 0xD0 || c == 0xD1) && i + 1 < S.size()) {
      char32_t cp = char32_t(((c & 0x1F) << 6) | (static_cast<unsigned char>(S[i + 1]) & 0x3F));
      if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;
      else if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Fills the "%s" places of a message in order.
std::string FmtS(const char* Pattern, std::initializer_list<std::string> Args) {
  std::string out;
  auto arg = Args.begin();
  for (const char* p = Pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && arg != Args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string Fmt1(const char* Pattern, const std::string& A) { return FmtS(Pattern, {A}); }
std::string Fmt2(const char* Pattern, const std::string& A, const std::string& B) { return FmtS(Pattern, {A, B}); }

size_t Utf8Length(const std::string& S) {
  size_t n = 0;
  for (unsigned char c : S)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsNullValue(const Variant& V) { return V.IsEmpty() || V.IsNull(); }

// Number texts of a display format: "0", "0.00", "#,##0.00", "0.##"; other formats fall back
// to the general text.
std::string FormatFloatPattern(const std::string& Format, double Value) {
  const TFormatSettings& fs = FormatSettings();
  const size_t dot = Format.find('.');
  const bool thousands = Format.find(',') != std::string::npos;
  int minDecimals = 0, maxDecimals = 0;
  if (dot != std::string::npos)
    for (size_t i = dot + 1; i < Format.size() && (Format[i] == '0' || Format[i] == '#'); ++i) {
      ++maxDecimals;
      if (Format[i] == '0') minDecimals = maxDecimals;
    }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, Value);
  std::string s = buf;
  std::string sign;
  if (!s.empty() && s[0] == '-') sign = "-", s.erase(0, 1);
  std::string intPart = s, frac;
  if (size_t p = s.find('.'); p != std::string::npos) intPart = s.substr(0, p), frac = s.substr(p + 1);
  while (int(frac.size()) > minDecimals && !frac.empty() && frac.back() == '0') frac.pop_back();
  if (thousands) {
    std::string grouped;
    for (size_t i = 0; i < intPart.size(); ++i) {
      if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += fs.ThousandSeparator;
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  if (sign == "-" && intPart.find_first_not_of("0 ") == std::string::npos &&
      frac.find_first_not_of('0') == std::string::npos)
    sign.clear();
  return sign + intPart + (frac.empty() ? "" : std::string(1, fs.DecimalSeparator) + frac);
}

}  // namespace

bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  if (A == B) return true;
  return LowerName(A) == LowerName(B);
}

std::vector<std::string> SplitFieldNames(const std::string& Names) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= Names.size()) {
    size_t end = Names.find(';', pos);
    if (end == std::string::npos) end = Names.size();
    size_t b = pos, e = end;
    while (b < e && static_cast<unsigned char>(Names[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(Names[e - 1]) <= 32) --e;
    if (e > b || end < Names.size()) out.push_back(Names.substr(b, e - b));
    pos = end + 1;
  }
  // A list ending in ";" gives no empty last name.
  return out;
}

void DatabaseError(const std::string& Message, const TDataSet* Component) {
  if (Component && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseError(const std::string& Message, const TField* Component) {
  if (Component && Component->DataSet()) DatabaseError(Message, Component->DataSet());
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args, const TDataSet* Component) {
  DatabaseError(Format(Message, Args), Component);
}

void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args, const TField* Component) {
  DatabaseError(Format(Message, Args), Component);
}

const char* FieldTypeName(TFieldType Type) {
  static const char* const names[] = {
      "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
      "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
      "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString",
      "Largeint", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant",
      "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
  return Type <= ftFMTBcd ? names[Type] : "Unknown";
}

bool IsBlobType(TFieldType Type) {
  switch (Type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

TFieldType VarTypeToDataType(TVarType VarType) {
  if (VarType == (varArray | varByte)) return ftVarBytes;
  if (VarType & varArray) return ftUnknown;  // only byte arrays have a field type
  switch (VarType & varTypeMask) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: case varWord: return ftInteger;
    case varSingle: case varDouble: case varLongWord: return ftFloat;
    case varCurrency: return ftBCD;
    case varDate: return ftDateTime;
    case varOleStr: return ftWideString;
    case varBoolean: return ftBoolean;
    case varInt64: return ftLargeint;
    case varString: return ftString;
    default: return ftUnknown;
  }
}

TFieldType VarTypeToDataType(const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsArray()) return VarArrayDimCount(v) == 1 && (VarArrayElementType(v) & varTypeMask) == varByte ? ftVarBytes : ftUnknown;
  return VarTypeToDataType(v.VarType());
}

// ---- field definitions -------------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, std::string Name, TFieldType DataType, int32_t Size,
                     bool Required, int32_t FieldNo)
    : FOwner(Owner), FName(std::move(Name)), FDataType(DataType), FSize(Size), FFieldNo(FieldNo) {
  if (Required) FAttributes |= faRequired;
}

TFieldDef::~TFieldDef() = default;

TFieldDefs& TFieldDef::ChildDefs() {
  if (!FChildDefs) FChildDefs = std::make_unique<TFieldDefs>();
  return *FChildDefs;
}

bool TFieldDef::HasChildDefs() const { return FChildDefs && FChildDefs->Count() > 0; }

TFieldDef& TFieldDefs::Add(const std::string& Name, TFieldType DataType, int32_t Size, bool Required, int32_t FieldNo) {
  if (Name.empty()) throw EDatabaseError("Отсутствует имя поля");
  if (Find(Name)) throw EDatabaseError(Fmt1("Поле с именем '%s' уже существует", Name));
  FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required,
                                               FieldNo > 0 ? FieldNo : int32_t(FItems.size() + 1)));
  FUpdated = true;
  return *FItems.back();
}

int TFieldDefs::IndexOf(const std::string& Name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameName(FItems[i]->Name(), Name)) return int(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(const std::string& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : FItems[size_t(i)].get();
}

// ---- fields ----------------------------------------------------------------------------------

TField::TField(TFieldType DataType, int32_t Size) : FDataType(DataType), FSize(Size) {}

TField::~TField() = default;

int32_t TField::DataSize() const {
  switch (FDataType) {
    case ftString: case ftFixedChar: return FSize + 1;
    case ftWideString: return 2 * FSize + 2;
    case ftSmallint: case ftWord: return 2;
    case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: case ftFMTBcd: return 34;
    case ftGuid: return 39;
    case ftBytes: return FSize;
    case ftVarBytes: return FSize + 2;
    case ftTimeStamp: return 16;
    default: return 0;
  }
}

std::unique_ptr<TField> TField::NewInstance() const {
  if (auto f = CreateFieldOfType(FDataType, FSize)) return f;
  return std::make_unique<TField>(FDataType, FSize);
}

void TField::SetFieldKind(TFieldKind V) {
  FFieldKind = V;
  if (FDataSet) FDataSet->UpdateCalcFieldsFlag();
}

int TField::Index() const { return FDataSet ? FDataSet->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  if (!FDataSet) return;
  auto& items = FDataSet->FFields.FItems;
  const int from = Index();
  Value = std::clamp(Value, 0, int(items.size()) - 1);
  if (from < 0 || from == Value) return;
  std::unique_ptr<TField> own = std::move(items[size_t(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + Value, std::move(own));
}

void TField::SetDataSet(TDataSet* V) {
  if (V == FDataSet) return;
  if (V) {
    V->AddField(std::unique_ptr<TField>(this));
    return;
  }
  // Detach: the dataset gives up ownership; the caller takes the field over.
  auto& items = FFieldKind == fkAggregate ? FDataSet->FAggFields.FItems : FDataSet->FFields.FItems;
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->get() == this) {
      it->release();
      items.erase(it);
      break;
    }
  FDataSet = nullptr;
}

bool TField::CanModify() const {
  if (FReadOnly || !FDataSet) return false;
  return FDataSet->CanModify();
}

bool TField::GetData(Variant& Value) const {
  if (!FDataSet) {
    Value = Variant::Null();
    return false;
  }
  return FDataSet->GetFieldData(this, Value);
}

void TField::SetData(const Variant& Value) {
  if (!FDataSet) DatabaseError(Fmt1("Поле '%s' не связано с набором данных", FFieldName));
  FDataSet->SetFieldData(this, Value);
}

bool TField::IsNull() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) return d.Kind == TDirectFieldValue::dvNull;
  Variant v;
  return !GetData(v);
}

Variant TField::GetAsVariant() const {
  Variant v;
  if (!GetData(v)) return Variant::Null();
  return v;
}

std::string TField::GetAsString() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return {};
    if (d.Kind == TDirectFieldValue::dvText) return std::move(d.Text);
  }
  Variant v;
  if (!GetData(v)) return {};
  return v.AsString();
}

void TField::ConvertError(const Variant& V, const char* What) const {
  std::string text;
  try {
    text = VarToStr(V);
  } catch (const std::exception&) {
    text = VarTypeAsText(V.VarType());
  }
  DatabaseError(Fmt2(What, text, FFieldName), this);
}

namespace {
template <typename T, typename F>
T ReadAs(const TField* Field, T Default, F&& Convert) {
  Variant v;
  if (!Field->GetData(v)) return Default;
  try {
    return Convert(v);
  } catch (const EVariantError&) {
    DatabaseError(Fmt2("Значение поля '%s' нельзя прочитать как %s", Field->FieldName(), FieldTypeName(Field->DataType())), Field);
  }
}
}  // namespace

// The plain values a shortcut read gives without a Variant; anything else (conversions that may
// round or raise) takes the Variant path.
int32_t TField::GetAsInteger() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return 0;
    if (d.Kind == TDirectFieldValue::dvInteger && d.Int >= INT32_MIN && d.Int <= INT32_MAX) return int32_t(d.Int);
  }
  return ReadAs<int32_t>(this, 0, [](const Variant& v) { return v.AsInteger(); });
}
int64_t TField::GetAsLargeInt() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return 0;
    if (d.Kind == TDirectFieldValue::dvInteger) return d.Int;
  }
  return ReadAs<int64_t>(this, 0, [](const Variant& v) { return v.AsInt64(); });
}
double TField::GetAsFloat() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return 0.0;
    if (d.Kind == TDirectFieldValue::dvFloat) return d.Float;
    if (d.Kind == TDirectFieldValue::dvInteger) return double(d.Int);
  }
  return ReadAs<double>(this, 0.0, [](const Variant& v) { return v.AsDouble(); });
}
Currency TField::GetAsCurrency() const { return ReadAs<Currency>(this, Currency(), [](const Variant& v) { return v.AsCurrency(); }); }
bool TField::GetAsBoolean() const { return ReadAs<bool>(this, false, [](const Variant& v) { return v.AsBoolean(); }); }
TDateTime TField::GetAsDateTime() const { return ReadAs<TDateTime>(this, TDateTime(0.0), [](const Variant& v) { return v.AsDateTime(); }); }

void TField::SetAsStringValue(const std::string& V) {
  if (V.empty() && FDataType != ftString && FDataType != ftWideString && FDataType != ftFixedChar)
    SetAsVariant(Variant::Null());
  else
    SetAsVariant(Variant(V));
}

Variant TField::ConvertValue(const Variant& V) const { return V; }

void TField::SetAsVariant(const Variant& V) {
  const Variant& v = V.Deref();
  if (IsNullValue(v)) {
    SetVarValue(Variant::Null());
    return;
  }
  SetVarValue(ConvertValue(v));
}

void TField::SetVarValue(const Variant& V) { SetData(V); }

void TField::Validate(const Variant& /*V*/) {
  if (OnValidate) OnValidate(this);
}

void TField::Clear() { SetAsVariant(Variant::Null()); }

Variant TField::OldValue() const {
  if (!FDataSet) return Variant::Null();
  const TDataSetState save = FDataSet->SetTempState(dsOldValue);
  try {
    Variant v = GetAsVariant();
    FDataSet->RestoreState(save);
    return v;
  } catch (...) {
    FDataSet->RestoreState(save);
    throw;
  }
}

std::string TField::GetText(bool /*DisplayText*/) const { return GetAsString(); }

std::string TField::GetDisplayOrEditText(bool Display) const {
  std::string text = GetText(Display);
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, Display);
  return text;
}

void TField::SetText(const std::string& V) {
  if (OnSetText) {
    OnSetText(this, V);
    return;
  }
  SetAsString(V);
}

void TField::FocusControl() {
  if (FDataSet) FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(this));
}

// String fields.

Variant TStringField::ConvertValue(const Variant& V) const {
  std::string text;
  try {
    text = V.AsString();
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в строковое поле '%s'");
  }
  if (Size() > 0 && Utf8Length(text) > size_t(Size()))
    DatabaseError(Fmt1("Значение слишком длинное для поля '%s'", FieldName()) + " (" +
                      std::to_string(Utf8Length(text)) + " > " + std::to_string(Size()) + ")",
                  this);
  return Variant(text);
}

Variant TWideStringField::ConvertValue(const Variant& V) const {
  std::u16string text;
  try {
    text = V.AsWideString();
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в строковое поле '%s'");
  }
  if (Size() > 0 && text.size() > size_t(Size()))
    DatabaseError(Fmt1("Значение слишком длинное для поля '%s'", FieldName()), this);
  return Variant(text);
}

Variant TWideStringField::GetAsVariant() const {
  Variant v;
  if (!GetData(v)) return Variant::Null();
  return Variant(v.AsWideString());
}

std::u16string TWideStringField::AsWideString() const {
  Variant v;
  if (!GetData(v)) return {};
  return v.AsWideString();
}

Variant TGuidField::ConvertValue(const Variant& V) const {
  std::string text;
  try {
    text = V.AsString();
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' не является GUID для поля '%s'");
  }
  bool ok = text.size() == 38 && text[0] == '{' && text[37] == '}';
  for (size_t i = 1; ok && i < 37; ++i) {
    const char c = text[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) ok = c == '-';
    else ok = std::isxdigit(static_cast<unsigned char>(c)) != 0;
  }
  if (!ok) ConvertError(V, "'%s' не является GUID для поля '%s'");
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return Variant(text);
}

// Numbers.

std::string TNumericField::GetText(bool DisplayText) const {
  Variant v;
  if (!GetData(v)) return {};
  const std::string& format = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!format.empty()) return FormatFloatPattern(format, v.AsDouble());
  switch (v.VarType()) {
    case varCurrency: return CurrToStr(v.AsCurrency());
    case varDouble: case varSingle: return FloatToStr(v.AsDouble());
    default: return v.AsString();
  }
}

void TNumericField::SetAsStringValue(const std::string& V) {
  std::string t = V;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (t.empty()) {
    SetAsVariant(Variant::Null());
    return;
  }
  // Typed texts: the integer forms first, then the decimal reading of the program's settings.
  int64_t i64;
  if (TryStrToInt64(t, i64)) {
    SetAsVariant(Variant(i64));
    return;
  }
  double d;
  if (TryStrToFloat(t, d)) {
    SetAsVariant(Variant(d));
    return;
  }
  DatabaseError(Fmt2("'%s' не является допустимым числом для поля '%s'", V, FieldName()), this);
}

namespace {
int64_t ToInt64Checked(const TField* F, const Variant& V, int64_t Min, int64_t Max) {
  int64_t n = 0;
  try {
    if (V.VarType() == varDouble || V.VarType() == varSingle || V.VarType() == varCurrency) {
      const double d = V.AsDouble();
      if (d != std::floor(d) || !std::isfinite(d)) throw EVariantTypeCastError("fraction");
      if (d < double(Min) || d > double(Max)) throw EVariantOverflowError("range");
      n = int64_t(d);
    } else {
      n = V.AsInt64();
    }
  } catch (const EVariantOverflowError&) {
    DatabaseError(Fmt2("Значение %s вне допустимого диапазона поля '%s'", VarToStr(V), F->FieldName()), F);
  } catch (const EVariantError&) {
    DatabaseError(Fmt2("'%s' не является допустимым целым значением для поля '%s'", VarToStr(V), F->FieldName()), F);
  }
  if (n < Min || n > Max)
    DatabaseError(Fmt2("Значение %s вне допустимого диапазона поля '%s'", std::to_string(n), F->FieldName()), F);
  return n;
}
}  // namespace

Variant TIntegerField::ConvertValue(const Variant& V) const {
  return Variant(int32_t(ToInt64Checked(this, V, INT32_MIN, INT32_MAX)));
}
Variant TSmallintField::ConvertValue(const Variant& V) const {
  return Variant(int32_t(ToInt64Checked(this, V, INT16_MIN, INT16_MAX)));
}
Variant TWordField::ConvertValue(const Variant& V) const {
  return Variant(int32_t(ToInt64Checked(this, V, 0, UINT16_MAX)));
}
Variant TLargeintField::ConvertValue(const Variant& V) const {
  return Variant(int64_t(ToInt64Checked(this, V, INT64_MIN, INT64_MAX)));
}

Variant TFloatField::ConvertValue(const Variant& V) const {
  double d = 0;
  try {
    d = V.AsDouble();
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' не является допустимым числом для поля '%s'");
  }
  if (!std::isfinite(d)) ConvertError(V, "'%s' не является допустимым числом для поля '%s'");
  return Variant(d);
}

Variant TBCDField::ConvertValue(const Variant& V) const {
  try {
    return Variant(V.AsCurrency());
  } catch (const EVariantOverflowError&) {
    ConvertError(V, "Значение %s вне допустимого диапазона поля '%s'");
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' не является допустимым числом для поля '%s'");
  }
}

// Booleans.

Variant TBooleanField::ConvertValue(const Variant& V) const {
  try {
    return Variant(V.AsBoolean());
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' не является логическим значением для поля '%s'");
  }
}

std::string TBooleanField::GetText(bool) const {
  Variant v;
  if (!GetData(v)) return {};
  return BoolToStr(v.AsBoolean());
}

void TBooleanField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    SetAsVariant(Variant::Null());
    return;
  }
  bool b;
  if (!TryStrToBool(V, b)) DatabaseError(Fmt2("'%s' не является логическим значением для поля '%s'", V, FieldName()), this);
  SetAsVariant(Variant(b));
}

// Dates and times.

Variant TDateTimeField::ConvertValue(const Variant& V) const {
  double d = 0;
  try {
    if (V.VarType() == varString || V.VarType() == varOleStr) {
      TDateTime t;
      if (!TryStrToDateTime(V.AsString(), t)) throw EVariantTypeCastError("date");
      d = t;
    } else {
      d = V.AsDateTime();
    }
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' не является допустимой датой и временем для поля '%s'");
  }
  if (!std::isfinite(d) || d < MinDateTime || d > MaxDateTime + 1)
    ConvertError(V, "'%s' не является допустимой датой и временем для поля '%s'");
  if (DataType() == ftDate) d = std::trunc(d);
  if (DataType() == ftTime) d = std::fabs(d - std::trunc(d));
  return Variant(TDateTime(d));
}

std::string TDateTimeField::GetText(bool DisplayText) const {
  Variant v;
  if (!GetData(v)) return {};
  const TDateTime t = v.AsDateTime();
  const std::string& format = DisplayText ? DisplayFormat() : std::string();
  if (!format.empty()) return FormatDateTime(format, t);
  const TFormatSettings& fs = FormatSettings();
  switch (DataType()) {
    case ftDate: return FormatDateTime(fs.ShortDateFormat, t);
    case ftTime: return FormatDateTime(fs.LongTimeFormat, t);
    default: return DateTimeToStr(t);
  }
}

void TDateTimeField::SetAsStringValue(const std::string& V) {
  if (V.find_first_not_of(' ') == std::string::npos) {
    SetAsVariant(Variant::Null());
    return;
  }
  TDateTime t;
  if (!TryStrToDateTime(V, t))
    DatabaseError(Fmt2("'%s' не является допустимой датой и временем для поля '%s'", V, FieldName()), this);
  SetAsVariant(Variant(t));
}

// Bytes and blobs.

namespace {
std::string BytesOf(const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsArray()) {
    if (VarArrayDimCount(v) != 1 || (VarArrayElementType(v) & varTypeMask) != varByte)
      throw EVariantTypeCastError("not bytes");
    const size_t n = VarArrayElementCount(v);
    const auto* p = static_cast<const char*>(VarArrayData(v));
    return std::string(p, n);
  }
  if (v.VarType() == varString) return v.RawAnsi();
  if (v.VarType() == varOleStr) return WideToAnsi(v.RawWide());
  return v.AsAnsiString();
}

Variant BytesToArray(const std::string& Bytes) {
  Variant a = VarArrayCreate({0, int32_t(Bytes.size()) - 1}, varByte);
  if (!Bytes.empty()) {
    TVarArrayLockGuard lock(a);
    std::copy(Bytes.begin(), Bytes.end(), reinterpret_cast<char*>(lock.Data()));
  }
  return a;
}
}  // namespace

Variant TVarBytesField::ConvertValue(const Variant& V) const {
  std::string bytes;
  try {
    bytes = BytesOf(V);
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в двоичное поле '%s'");
  }
  if (Size() > 0 && bytes.size() > size_t(Size()))
    DatabaseError(Fmt1("Значение слишком длинное для поля '%s'", FieldName()), this);
  return BytesToArray(bytes);
}

std::string TVarBytesField::GetText(bool) const {
  if (IsNull()) return {};
  std::string text = "(";
  text += FieldTypeName(DataType());
  text += ')';
  return text;
}

Variant TBlobField::ConvertValue(const Variant& V) const {
  try {
    return Variant::FromAnsi(BytesOf(V));
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в двоичное поле '%s'");
  }
}

std::string TBlobField::BlobBytes() const {
  Variant v;
  if (!GetData(v)) return {};
  return BytesOf(v);
}

void TBlobField::SetBlobBytes(const std::string& Bytes) {
  if (Bytes.empty()) SetAsVariant(Variant::Null());
  else SetAsVariant(Variant::FromAnsi(Bytes));
}

std::string TBlobField::GetAsString() const {
  const std::string bytes = BlobBytes();
  return FTransliterate ? AnsiToUtf8(bytes) : bytes;
}

void TBlobField::SetAsStringValue(const std::string& V) {
  SetBlobBytes(FTransliterate ? Utf8ToAnsi(V) : V);
}

std::string TBlobField::GetText(bool) const { return IsNull() ? "(blob)" : "(BLOB)"; }

std::string TMemoField::GetText(bool DisplayText) const {
  if (DisplayText) return IsNull() ? "(memo)" : "(MEMO)";
  return GetAsString();
}

TDataSetField::~TDataSetField() {
  if (FNestedDataSet && FNestedDataSet->DataSetField() == this) FNestedDataSet->SetDataSetField(nullptr);
}

std::unique_ptr<TField> CreateFieldOfType(TFieldType Type, int32_t Size) {
  switch (Type) {
    case ftString: case ftFixedChar: {
      auto f = std::make_unique<TStringField>(Size);
      f->SetFixedChar(Type == ftFixedChar);
      return f;
    }
    case ftWideString: return std::make_unique<TWideStringField>(Size);
    case ftGuid: return std::make_unique<TGuidField>();
    case ftSmallint: return std::make_unique<TSmallintField>();
    case ftInteger: return std::make_unique<TIntegerField>();
    case ftWord: return std::make_unique<TWordField>();
    case ftAutoInc: return std::make_unique<TAutoIncField>();
    case ftLargeint: return std::make_unique<TLargeintField>();
    case ftFloat: return std::make_unique<TFloatField>();
    case ftCurrency: return std::make_unique<TCurrencyField>();
    case ftBCD: return std::make_unique<TBCDField>();
    case ftFMTBcd: return std::make_unique<TFMTBCDField>();
    case ftBoolean: return std::make_unique<TBooleanField>();
    case ftDate: return std::make_unique<TDateField>();
    case ftTime: return std::make_unique<TTimeField>();
    case ftDateTime: return std::make_unique<TDateTimeField>();
    case ftTimeStamp: return std::make_unique<TSQLTimeStampField>();
    case ftBytes: return std::make_unique<TBytesField>(Size);
    case ftVarBytes: return std::make_unique<TVarBytesField>(Size);
    case ftMemo: case ftFmtMemo: case ftOraClob: return std::make_unique<TMemoField>();
    case ftGraphic: return std::make_unique<TGraphicField>();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
      return std::make_unique<TBlobField>(Type);
    case ftVariant: return std::make_unique<TVariantField>();
    case ftDataSet: return std::make_unique<TDataSetField>();
    default: return nullptr;
  }
}

// ---- aggregate fields -------------------------------------------------------------------------

TAggregateField::TAggregateField() : TField(ftUnknown) {
  SetFieldKind(fkAggregate);
  SetReadOnly(true);
}

void TAggregateField::Changed() {
  if (DataSet()) DataSet()->AggregateFieldChanged(this);
}

void TAggregateField::SetExpression(const std::string& V) {
  if (V == FExpression) return;
  FExpression = V;
  Changed();
}

void TAggregateField::SetActive(bool V) {
  if (V == FActive) return;
  FActive = V;
  Changed();
}

void TAggregateField::SetGroupingLevel(int32_t V) {
  if (V == FGroupingLevel) return;
  FGroupingLevel = V;
  Changed();
}

// ---- field list -------------------------------------------------------------------------------

TField* TFields::FindField(const std::string& Name) const {
  for (const auto& f : FItems)
    if (SameName(f->FieldName(), Name)) return f.get();
  return nullptr;
}

TField* TFields::FieldByName(const std::string& Name) const {
  if (TField* f = FindField(Name)) return f;
  DatabaseError(Fmt1("Поле '%s' не найдено", Name), FDataSet);
}

TField* TFields::FieldByNumber(int32_t FieldNo) const {
  for (const auto& f : FItems)
    if (f->FieldNo() == FieldNo) return f.get();
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Field) return int(i);
  return -1;
}

// ---- parameters ------------------------------------------------------------------------------

TParam::TParam(TParams* Owner, std::string Name, TFieldType DataType, TParamType ParamType)
    : FOwner(Owner), FName(std::move(Name)), FDataType(DataType), FParamType(ParamType) {
  FValue = Variant::Null();
}

void TParam::SetValue(const Variant& V) {
  FValue = V.Deref();
  if (FDataType == ftUnknown) FDataType = VarTypeToDataType(FValue);
  FBound = !FValue.IsEmpty();
}

void TParam::SetTyped(TFieldType Type, const Variant& V) {
  FDataType = Type;
  FValue = V;
  FBound = true;
}

void TParam::AssignFieldValue(const TField* Field, const Variant& Value) {
  if (!Field) return;
  TFieldType type = Field->DataType();
  if (type == ftString) {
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
      mine->SetDataType(p->DataType());
      mine->SetValue(p->Value());
      mine->SetBound(p->Bound());
    }
}

Variant TParams::ParamValues(const std::string& Names) const {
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
  if (VarArrayHighBound(v, 1) - low + 1 < int32_t(names.size()))
    throw EDatabaseError("Значений меньше, чем параметров");
  for (size_t i = 0; i < names.size(); ++i) ParamByName(names[i]).SetValue(v.GetElement(low + int32_t(i)));
}

bool TParams::IsEqual(const TParams& Other) const {
  if (Count() != Other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TParam &a = (*this)[i], &b = Other[i];
    if (a.Name() != b.Name() || a.DataType() != b.DataType() || a.ParamType() != b.ParamType() ||
        a.Bound() != b.Bound())
      return false;
    if (a.IsNull() != b.IsNull()) return false;
    if (!a.IsNull() && VarCompareValue(a.Value(), b.Value()) != 0) return false;
  }
  return true;
}

// ---- data links and sources -------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* V) {
  if (V == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = V;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool V) {
  if (V == FReadOnly) return;
  FReadOnly = V;
  UpdateState();
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::SetActive(bool V) {
  if (V == FActive) return;
  FActive = V;
  ActiveChanged();
}

void TDataLink::SetEditing(bool V) {
  if (V == FEditing) return;
  FEditing = V;
  EditingChanged();
}

void TDataLink::UpdateState() {
  TDataSet* ds = DataSet();
  const bool active = FDataSource && FDataSource->Enabled() && ds && ds->Active();
  SetActive(active);
  const TDataSetState s = active ? ds->State() : dsInactive;
  SetEditing(active && !FReadOnly && (s == dsEdit || s == dsInsert || s == dsSetKey));
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange: case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(Info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField*>(Info)); break;
    default: break;
  }
}

void TFieldDataLink::SetFieldName(const std::string& V) {
  if (V == FFieldName) return;
  FFieldName = V;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  TField* f = nullptr;
  if (Active() && !FFieldName.empty()) f = DataSet()->FieldByName(FFieldName);
  if (f != FField) {
    FField = f;
    FModified = false;
  }
  if (OnDataChange) OnDataChange(this);
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::Reset() {
  FModified = false;
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::ActiveChanged() {
  FField = nullptr;
  if (Active() && !FFieldName.empty()) FField = DataSet()->FindField(FFieldName);
  FModified = false;
  if (OnActiveChange) OnActiveChange(this);
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  if (Field && Field != FField) return;
  FModified = false;
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

void TFieldDataLink::FocusControl(TField* Field) {
  if (Field && Field == FField && OnFocusControl) OnFocusControl(this);
}

void TMasterDataLink::SetFieldNames(const std::string& V) {
  if (V == FFieldNames) return;
  FFieldNames = V;
  ActiveChanged();
}

void TMasterDataLink::FindFields() {
  FFields.clear();
  if (Active() && !FFieldNames.empty()) DataSet()->GetFieldList(FFields, FFieldNames);
}

void TMasterDataLink::ActiveChanged() {
  FindFields();
  if (Active() && !FFields.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field) {
  if (FFields.empty() || DataSource()->State() == dsSetKey) return;
  if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  if (OnMasterChange) OnMasterChange();
}

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* V) {
  if (V == FDataSet) return;
  if (FDataSet) {
    auto& list = FDataSet->FDataSources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FDataSet = V;
  if (FDataSet) FDataSet->FDataSources.push_back(this);
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  DataEvent(deUpdateState, 0);
}

void TDataSource::Edit() {
  if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* DataSet) const {
  for (TDataSet* ds = FDataSet; ds; ds = ds->ParentDataSet())
    if (ds == DataSet) return true;
  return false;
}

void TDataSource::AddDataLink(TDataLink* Link) { FDataLinks.push_back(Link); }

void TDataSource::RemoveDataLink(TDataLink* Link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info) {
  // A link may leave the list while being told (a control freed by the event).
  const std::vector<TDataLink*> links = FDataLinks;
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    const TDataSetState s = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
    if (s != FState) {
      FState = s;
      NotifyDataLinks(deUpdateState, 0);
      if (OnStateChange) OnStateChange(this);
    }
    return;
  }
  if (!FEnabled) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---- the dataset -------------------------------------------------------------------------------

namespace {

const char* const kNotEditing = "Набор данных не находится в режиме редактирования или вставки";
const char* const kClosed = "Не могу выполнить эту операцию для закрытого набора данных (dataset)";

bool IsWriteState(TDataSetState S) {
  return S == dsEdit || S == dsInsert || S == dsSetKey || S == dsCalcFields || S == dsFilter ||
         S == dsNewValue || S == dsInternalCalc;
}

// Runs an operation; an error handler may ask to retry it or to abort silently.
template <typename F>
void CheckOperation(TDataSet* DataSet, const TDataSet::TDataSetErrorEvent& Handler, F&& Operation) {
  for (;;) {
    try {
      Operation();
      return;
    } catch (const EDatabaseError& e) {
      TDataAction action = daFail;
      if (Handler) Handler(DataSet, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

// Compares a record value with a searched one the way Locate does.
bool LocateMatch(const TField* Field, const Variant& Value, const Variant& Key, TLocateOptions Options) {
  const bool valueNull = IsNullValue(Value), keyNull = IsNullValue(Key.Deref());
  if (valueNull || keyNull) return valueNull && keyNull;
  const TFieldType t = Field->DataType();
  if (t == ftString || t == ftWideString || t == ftFixedChar || t == ftGuid || t == ftMemo) {
    std::string a = VarToStr(Value), b = VarToStr(Key);
    if (Options & loCaseInsensitive) a = LowerName(a), b = LowerName(b);
    if (Options & loPartialKey) return a.compare(0, b.size(), b) == 0;
    return a == b;
  }
  try {
    return VarCompareValue(Value, Key.Deref()) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}

}  // namespace

TDataSet::TDataSet() { FFields.FDataSet = this; }

TDataSet::~TDataSet() {
  // Listeners may remove themselves (or others) while being told.
  while (!FDestroyListeners.empty()) {
    auto listener = std::move(FDestroyListeners.back());
    FDestroyListeners.pop_back();
    if (listener.second) listener.second(this);
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->SetDataSet(nullptr);
  for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
    if (n->FDataSetField && n->FDataSetField->DataSet() == this) n->SetDataSetField(nullptr);
  if (FDataSetField) SetDataSetField(nullptr);
}

TField* TDataSet::FindField(const std::string& Name) const {
  if (TField* f = FFields.FindField(Name)) return f;
  return FAggFields.FindField(Name);
}

TField* TDataSet::FieldByName(const std::string& Name) const {
  if (TField* f = FindField(Name)) return f;
  return FFields.FieldByName(Name);  // raises the not-found error
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(kClosed, this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Не могу выполнить эту операцию для открытого набора данных (dataset)", this);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  const TDataSetState old = FState;
  FState = Value;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) { FState = Value; }

TField* TDataSet::AddField(std::unique_ptr<TField> Field) {
  if (!Field) return nullptr;
  if (Field->FieldName().empty()) DatabaseError("Отсутствует имя поля", this);
  if (FindField(Field->FieldName()))
    DatabaseError(Fmt1("Поле с именем '%s' уже существует", Field->FieldName()), this);
  TField* f = Field.get();
  f->FDataSet = this;
  if (f->FieldKind() == fkAggregate) {
    FAggFields.FItems.push_back(std::move(Field));
    AggregateFieldChanged(f);
    return f;
  }
  FFields.FItems.push_back(std::move(Field));
  UpdateCalcFieldsFlag();
  if (Active()) {
    f->SetBufferSlot(int(FFields.FItems.size()) - 1);
    FBuffer.resize(FFields.FItems.size(), Variant::Null());
    FOldBuffer.resize(FFields.FItems.size(), Variant::Null());
    FKeyBuffer.resize(FFields.FItems.size(), Variant::Null());
  }
  return f;
}

std::unique_ptr<TField> TDataSet::CreateFieldForDef(const TFieldDef& Def) {
  return CreateFieldOfType(Def.DataType(), Def.Size());
}

TField* TDataSet::CreateField(const TFieldDef& Def) {
  std::unique_ptr<TField> f = CreateFieldForDef(Def);
  if (!f) DatabaseError(Fmt2("Поле '%s' имеет неподдерживаемый тип %s", Def.Name(), FieldTypeName(Def.DataType())), this);
  f->SetFieldName(Def.Name());
  f->SetFieldNo(Def.FieldNo());
  f->SetRequired(Def.Required());
  f->SetReadOnly((Def.Attributes() & faReadonly) != 0);
  f->SetVisible((Def.Attributes() & faHiddenCol) == 0);
  f->SetProviderFlags(Def.ProviderFlags() ? Def.ProviderFlags() : TProviderFlags(pfInUpdate | pfInWhere));
  if (Def.InternalCalcField()) f->SetFieldKind(fkInternalCalc);
  if (auto* bcd = dynamic_cast<TBCDField*>(f.get()); bcd && Def.Precision()) bcd->SetPrecision(Def.Precision());
  return AddField(std::move(f));
}

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs.Count(); ++i) CreateField(FFieldDefs[i]);
}

void TDataSet::AddDefaultDataFields() {
  if (FFields.Count() == 0 || !FAddedDataFields.empty()) return;
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkData) return;
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    const TFieldDef& def = FFieldDefs[i];
    if (def.InternalCalcField() || FFields.FindField(def.Name())) continue;
    FAddedDataFields.push_back(CreateField(def));
  }
}

void TDataSet::OpenCursor() {
  InternalOpen();
  AddDefaultDataFields();
  if (FFields.Count() == 0) {
    FDefaultFields = true;
    CreateFields();
  } else {
    FDefaultFields = false;
    // Persistent fields find their columns by name.
    for (const auto& f : FFields.FItems) {
      if (f->FieldKind() != fkData) continue;
      const TFieldDef* def = FFieldDefs.Find(f->FieldName());
      if (!def) DatabaseError(Fmt1("Поле '%s' не найдено", f->FieldName()), this);
      f->SetFieldNo(def->FieldNo());
    }
  }
  for (size_t i = 0; i < FFields.FItems.size(); ++i) FFields.FItems[i]->SetBufferSlot(int(i));
  UpdateCalcFieldsFlag();
  FBuffer.assign(FFields.FItems.size(), Variant::Null());
  FOldBuffer = FBuffer;
  AllocKeyBuffers();
}

void TDataSet::GetDetailDataSets(std::vector<TDataSet*>& List) const {
  List.clear();
  for (const TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks())
      if (auto* master = dynamic_cast<TMasterDataLink*>(link); master && master->DetailDataSet())
        List.push_back(master->DetailDataSet());
}

void TDataSet::AllocKeyBuffers() { FKeyBuffer.assign(FFields.FItems.size(), Variant::Null()); }

void TDataSet::CloseCursor() {
  InternalClose();
  if (FDefaultFields) {
    // Nested datasets keep pointers to their dataset fields: unbind them first.
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets)) n->SetDataSetField(nullptr);
    FFields.FItems.clear();
    FDefaultFields = false;
  } else if (!FAddedDataFields.empty()) {
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
      if (n->FDataSetField && std::find(FAddedDataFields.begin(), FAddedDataFields.end(), n->FDataSetField) != FAddedDataFields.end())
        n->SetDataSetField(nullptr);
    std::erase_if(FFields.FItems, [&](const std::unique_ptr<TField>& f) {
      return std::find(FAddedDataFields.begin(), FAddedDataFields.end(), f.get()) != FAddedDataFields.end();
    });
  }
  FAddedDataFields.clear();
  FFieldDefs.SetUpdated(false);
  ClearBuffers();
  FBof = FEof = true;
  FRecordPresent = false;
}

void TDataSet::SetActive(bool V) {
  if (V == Active()) return;
  if (V) {
    if (FState == dsOpening)
      DatabaseError("Обнаружена повторная попытка открыть источник данных (DataSet), открытие которого еще не было завершено", this);
    DoBeforeOpen();
    FState = dsOpening;
    try {
      OpenCursor();
    } catch (...) {
      FState = dsInactive;
      try {
        CloseCursor();
      } catch (...) {
      }
      throw;
    }
    FState = dsInactive;
    SetState(dsBrowse);
    InternalFirst();
    ShowPositionedRecord(MoveRecord(gmNext), true);
    DoAfterOpen();
    DoAfterScroll();
  } else {
    DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    DataEvent(deDataSetChange, 0);
    DoAfterClose();
  }
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  const TBookmark bm = GetBookmark();
  InternalRefresh();
  if (!bm.empty() && InternalGotoBookmark(bm) && InternalGetRecord(gmCurrent) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    InternalFirst();
    if (MoveRecord(gmNext)) SetCursorFlags(true, false, true), LoadCurrent();
    else SetCursorFlags(true, true, false), ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterRefresh();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    DataEvent(deUpdateRecord, 0);
    if (FModified) Post();
    else Cancel();
  } else if (FState == dsSetKey) {
    SetState(dsBrowse);
  }
}

void TDataSet::ClearBuffers() { std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null()); }

void TDataSet::LoadCurrent() {
  // Data slots are written by the source; calculated ones are reset by CalculateFields.
  InternalReadRecord(FBuffer);
  CalculateFields();
}

bool TDataSet::FilterRecord() {
  bool accept = true;
  const TDataSetState save = SetTempState(dsFilter);
  try {
    if (OnFilterRecord) OnFilterRecord(this, accept);
  } catch (...) {
    RestoreState(save);
    throw;
  }
  RestoreState(save);
  return accept;
}

bool TDataSet::MoveRecord(TGetMode Mode) {
  // A failing move leaves the source where it was; only skipping filtered records needs
  // the way back.
  const bool filtering = IsFiltering();
  const TBookmark start = filtering && FRecordPresent ? InternalGetBookmark() : TBookmark();
  for (;;) {
    if (InternalGetRecord(Mode) != grOK) {
      if (!start.empty()) InternalGotoBookmark(start);
      return false;
    }
    if (!IsFiltering()) return true;
    std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
    InternalReadRecord(FBuffer);
    CalculateFields();
    if (FilterRecord()) return true;
    if (Mode == gmCurrent) return false;
  }
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalFirst();
  if (MoveRecord(gmNext)) SetCursorFlags(true, false, true), LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalLast();
  if (MoveRecord(gmPrior)) SetCursorFlags(false, true, true), LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  if (Distance == 0 || !FRecordPresent) {
    if (Distance > 0) FEof = true;
    if (Distance < 0) FBof = true;
    return 0;
  }
  if ((Distance > 0 && FEof) || (Distance < 0 && FBof)) return 0;
  DoBeforeScroll();
  int moved = 0;
  if (Distance > 0) {
    FBof = false;
    while (moved < Distance) {
      if (!MoveRecord(gmNext)) {
        FEof = true;
        break;
      }
      ++moved;
    }
  } else {
    FEof = false;
    while (moved > Distance) {
      if (!MoveRecord(gmPrior)) {
        FBof = true;
        break;
      }
      --moved;
    }
  }
  if (moved != 0) {
    LoadCurrent();
    DataEvent(deDataSetScroll, moved);
  } else {
    DataEvent(deDataSetChange, 0);
  }
  DoAfterScroll();
  return moved;
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  if (!IsFiltering()) return InternalRecordCount();
  // Filtered by an event: count the records that pass.
  auto* self = const_cast<TDataSet*>(this);
  const TBookmark bm = self->FRecordPresent ? self->InternalGetBookmark() : TBookmark();
  MaterializeBuffer();
  const std::vector<Variant> buffer = FBuffer;
  int n = 0;
  self->InternalFirst();
  while (self->MoveRecord(gmNext)) ++n;
  if (!bm.empty()) self->InternalGotoBookmark(bm);
  self->FBuffer = buffer;
  return n;
}

int TDataSet::RecNo() const {
  if (!Active() || !FRecordPresent || FState == dsInsert) return 0;
  if (!IsFiltering()) return InternalRecNo();
  auto* self = const_cast<TDataSet*>(this);
  const TBookmark bm = self->InternalGetBookmark();
  MaterializeBuffer();
  const std::vector<Variant> buffer = FBuffer;
  int n = 1;
  while (self->MoveRecord(gmPrior)) ++n;
  self->InternalGotoBookmark(bm);
  self->FBuffer = buffer;
  return n;
}

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  if (Value < 1) return;
  if (!IsFiltering()) {
    DoBeforeScroll();
    InternalSetRecNo(Value);
    if (InternalGetRecord(gmCurrent) == grOK) SetCursorFlags(false, false, true), LoadCurrent();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
    return;
  }
  First();
  MoveBy(Value - 1);
}

void TDataSet::Resync() {
  if (!Active()) return;
  if (FRecordPresent && MoveRecord(gmCurrent)) {
    LoadCurrent();
    DataEvent(deDataSetChange, 0);
  } else {
    ShowPositionedRecord(MoveRecord(gmNext) || MoveRecord(gmPrior));
  }
}

void TDataSet::ShowPositionedRecord(bool Found, bool Bof) {
  if (Found) {
    SetCursorFlags(Bof, false, true);
    LoadCurrent();
  } else {
    SetCursorFlags(true, true, false);
    ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
}

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || !FRecordPresent || FState == dsInsert) return {};
  return InternalGetBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  if (!InternalGotoBookmark(Bookmark) || InternalGetRecord(gmCurrent) != grOK) {
    // Stay where we were.
    if (FRecordPresent) MoveRecord(gmCurrent);
    DatabaseError("Запись не найдена", this);
  }
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const {
  if (!Active() || Bookmark.empty()) return false;
  auto* self = const_cast<TDataSet*>(this);
  const TBookmark here = self->FRecordPresent ? self->InternalGetBookmark() : TBookmark();
  const bool ok = self->InternalGotoBookmark(Bookmark) && self->InternalGetRecord(gmCurrent) == grOK;
  if (!here.empty()) self->InternalGotoBookmark(here);
  return ok;
}

int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  if (A.empty() || B.empty()) return A.empty() ? (B.empty() ? 0 : -1) : 1;
  return A < B ? -1 : (A > B ? 1 : 0);
}

void TDataSet::InternalInitRecord(std::vector<Variant>& Buffer) {
  std::fill(Buffer.begin(), Buffer.end(), Variant::Null());
}

Variant TDataSet::InternalOldValue(const TField* Field) const {
  const int slot = Field->BufferSlot();
  if (slot < 0 || size_t(slot) >= FOldBuffer.size()) return Variant::Null();
  return FOldBuffer[size_t(slot)];
}

void TDataSet::InternalHandleException() {}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  if (!FRecordPresent) {
    Insert();
    return;
  }
  CheckBrowseMode();
  DoBeforeEdit();
  CheckOperation(this, OnEditError, [&] { InternalEdit(); });
  MaterializeBuffer();
  FOldBuffer = FBuffer;
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::DoInsert(bool Append) {
  CheckActive();
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
  FAppending = Append;
  InternalInsert();
  InternalInitRecord(FBuffer);
  FOldBuffer = FBuffer;
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // A failing new-record handler leaves no half-made record behind.
    InternalCancel();
    SetState(dsBrowse);
    Resync();
    throw;
  }
  FModified = false;
  DataEvent(deDataSetChange, 0);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Insert() { DoInsert(false); }
void TDataSet::Append() { DoInsert(true); }

void TDataSet::DoOnNewRecord() {
  if (OnNewRecord) OnNewRecord(this);
}

void TDataSet::CheckRequiredFields() {
  for (const auto& f : FFields.FItems)
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseError(Fmt1("Поле '%s' должно иметь значение", f->DisplayLabel()), this);
    }
}

void TDataSet::Post() {
  CheckActive();
  DataEvent(deUpdateRecord, 0);
  if (FState != dsEdit && FState != dsInsert) {
    if (FState == dsSetKey) SetState(dsBrowse);
    return;
  }
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  CheckRequiredFields();
  const bool inserting = FState == dsInsert;
  CheckOperation(this, OnPostError, [&] { InternalPost(FBuffer, inserting, FAppending); });
  FAppending = false;
  SetState(dsBrowse);
  if (InternalGetRecord(gmCurrent) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    Resync();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeCancel) BeforeCancel(this);
  const bool wasInsert = FState == dsInsert;
  InternalCancel();
  FAppending = false;
  SetState(dsBrowse);
  if (FRecordPresent && InternalGetRecord(gmCurrent) == grOK) LoadCurrent();
  else if (!FRecordPresent) ClearBuffers();
  else Resync();
  DataEvent(deDataSetChange, 0);
  if (AfterCancel) AfterCancel(this);
  if (wasInsert) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (!FRecordPresent) DatabaseError("Невозможно выполнить операцию над пустым набором данных", this);
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  CheckOperation(this, OnDeleteError, [&] { InternalDelete(); });
  SetState(dsBrowse);
  // The source stands on the record after the deleted one, or the one before it.
  bool found = InternalGetRecord(gmCurrent) == grOK && (!IsFiltering() || MoveRecord(gmCurrent));
  if (!found) found = MoveRecord(gmNext);
  if (found) {
    SetCursorFlags(false, false, true);
  } else if (MoveRecord(gmPrior)) {
    SetCursorFlags(false, true, true);
    found = true;
  }
  if (found) LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::ClearFields() {
  if (FState != dsEdit && FState != dsInsert) DatabaseError(kNotEditing, this);
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkData && !f->ReadOnly()) f->Clear();
}

void TDataSet::SetFields(const std::vector<Variant>& Values) {
  if (FState != dsEdit && FState != dsInsert) Edit();
  for (size_t i = 0; i < Values.size() && i < FFields.FItems.size(); ++i)
    if (!Values[i].IsEmpty()) FFields.FItems[i]->SetAsVariant(Values[i]);
}

// Which buffer a field reads in the current state.
const std::vector<Variant>* TDataSet::BufferForRead() const {
  switch (FState) {
    case dsInactive: case dsOpening: return nullptr;
    case dsSetKey: return &FKeyBuffer;
    case dsOldValue: return &FOldBuffer;
    case dsBrowse: case dsBlockRead: return FRecordPresent ? &FBuffer : nullptr;
    default: return &FBuffer;
  }
}

bool TDataSet::GetFieldData(const TField* Field, Variant& Value) const {
  if (Field->FieldKind() == fkAggregate) {
    Value = Active() ? GetAggregateValue(Field) : Variant::Null();
    return !IsNullValue(Value);
  }
  const std::vector<Variant>* buffer = BufferForRead();
  const int slot = Field->BufferSlot();
  if (FState == dsOldValue && Field->FieldKind() == fkData) {
    if (!FRecordPresent && !(FState == dsInsert)) {
      Value = Variant::Null();
      return false;
    }
    Value = InternalOldValue(Field);
    return !IsNullValue(Value);
  }
  if (!buffer || slot < 0 || size_t(slot) >= buffer->size()) {
    Value = Variant::Null();
    return false;
  }
  if (buffer == &FBuffer && FBuffer[size_t(slot)].IsEmpty() && Field->FieldKind() == fkData) {
    InternalLoadField(Field, FBuffer[size_t(slot)]);
    if (FBuffer[size_t(slot)].IsEmpty()) FBuffer[size_t(slot)] = Variant::Null();
  }
  Value = (*buffer)[size_t(slot)];
  return !IsNullValue(Value);
}

bool TDataSet::GetFieldDirect(const TField* Field, TDirectFieldValue& Value) const {
  // Exactly where GetFieldData would load the slot from the source.
  if (Field->FieldKind() != fkData) return false;
  if (!(FState == dsBrowse && FRecordPresent) && (FState == dsOldValue || BufferForRead() != &FBuffer)) return false;
  const int slot = Field->BufferSlot();
  if (slot < 0 || size_t(slot) >= FBuffer.size() || FBuffer[size_t(slot)].VarType() != varEmpty) return false;
  return InternalReadFieldDirect(Field, Value);
}

void TDataSet::MaterializeBuffer() const {
  for (const auto& f : FFields.FItems) {
    const int slot = f->BufferSlot();
    if (f->FieldKind() != fkData || slot < 0 || size_t(slot) >= FBuffer.size() || !FBuffer[size_t(slot)].IsEmpty()) continue;
    InternalLoadField(f.get(), FBuffer[size_t(slot)]);
    if (FBuffer[size_t(slot)].IsEmpty()) FBuffer[size_t(slot)] = Variant::Null();
  }
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value) {
  if (!IsWriteState(FState)) DatabaseError(kNotEditing, this);
  if (FState == dsCalcFields && !(Field->Calculated() || Field->Lookup()))
    DatabaseError(Fmt1("Поле '%s' не может быть изменено", Field->FieldName()), this);
  if ((FState == dsEdit || FState == dsInsert) && Field->FieldKind() == fkData && Field->ReadOnly())
    DatabaseError(Fmt1("Поле '%s' не может быть изменено", Field->DisplayLabel()), this);
  const int slot = Field->BufferSlot();
  std::vector<Variant>& buffer = FState == dsSetKey ? FKeyBuffer : FBuffer;
  if (slot < 0 || size_t(slot) >= buffer.size()) DatabaseError(kClosed, this);
  if (FState == dsEdit || FState == dsInsert) {
    // Validation sees the new value in the buffer; a rejection puts the old one back.
    Variant old = buffer[size_t(slot)];
    buffer[size_t(slot)] = Value;
    try {
      Field->Validate(Value);
    } catch (...) {
      buffer[size_t(slot)] = old;
      throw;
    }
    FModified = true;
    if (Field->FieldKind() == fkData && FAutoCalcFields) CalculateFields();
    if (Field->OnChange) Field->OnChange(Field);
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
    return;
  }
  buffer[size_t(slot)] = Value;
}

void TDataSet::UpdateCalcFieldsFlag() {
  FHasCalcFields = false;
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup || f->FieldKind() == fkInternalCalc)
      FHasCalcFields = true;
}

void TDataSet::ComputeLookupField(TField* Field) {
  TDataSet* lookup = Field->LookupDataSet();
  if (!lookup || !lookup->Active() || Field->KeyFields().empty()) return;
  const Variant keys = FieldValues(Field->KeyFields());
  const Variant result = Field->LookupCache() ? Field->LookupListValueOfKey(keys)
                                             : lookup->Lookup(Field->LookupKeyFields(), keys, Field->LookupResultField());
  const int slot = Field->BufferSlot();
  if (slot >= 0 && size_t(slot) < FBuffer.size()) FBuffer[size_t(slot)] = result;
}

void TDataSet::CalculateLookupFields() {
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkLookup) ComputeLookupField(f.get());
}

Variant TField::LookupListValueOfKey(const Variant& Key) {
  for (const auto& [k, v] : FLookupList)
    if (CompareVariants(&k, &Key, nullptr) == 0) return v;
  Variant value = Variant::Null();
  if (FLookupDataSet && FLookupDataSet->Active())
    value = FLookupDataSet->Lookup(FLookupKeyFields, Key, FLookupResultField);
  FLookupList.emplace_back(Key, value);
  return value;
}

void TDataSet::CalculateFields() {
  if (FCalculating || !FHasCalcFields) return;
  FCalculating = true;
  const TDataSetState save = SetTempState(dsCalcFields);
  try {
    for (const auto& f : FFields.FItems)
      if (f->FieldKind() == fkCalculated) FBuffer[size_t(f->BufferSlot())] = Variant::Null();
    CalculateLookupFields();
    if (OnCalcFields) OnCalcFields(this);
  } catch (...) {
    RestoreState(save);
    FCalculating = false;
    throw;
  }
  RestoreState(save);
  FCalculating = false;
}

Variant TDataSet::FieldValues(const std::string& Names) const {
  if (Names.find(';') == std::string::npos) return FieldByName(Names)->AsVariant();
  std::vector<TField*> fields;
  GetFieldList(fields, Names);
  std::vector<Variant> values;
  values.reserve(fields.size());
  for (TField* f : fields) values.push_back(f->ListValue());
  return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const std::string& Names, const Variant& Values) {
  if (Names.find(';') == std::string::npos) {
    FieldByName(Names)->SetAsVariant(Values);
    return;
  }
  std::vector<TField*> fields;
  GetFieldList(fields, Names);
  const Variant& v = Values.Deref();
  if (!v.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
  const int32_t low = VarArrayLowBound(v, 1);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(v.GetElement(low + int32_t(i)));
}

void TDataSet::GetFieldList(std::vector<TField*>& List, const std::string& FieldNames) const {
  List.clear();
  for (const auto& name : SplitFieldNames(FieldNames)) List.push_back(FieldByName(name));
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  if (fields.empty()) DatabaseError("Отсутствует имя поля", this);
  std::vector<Variant> keys;
  if (fields.size() == 1) {
    keys.push_back(KeyValues.Deref().IsArray() ? KeyValues.Deref().GetElement(VarArrayLowBound(KeyValues.Deref(), 1)) : KeyValues);
  } else {
    const Variant& v = KeyValues.Deref();
    if (!v.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
    for (size_t i = 0; i < fields.size(); ++i) keys.push_back(v.GetElement(VarArrayLowBound(v, 1) + int32_t(i)));
  }
  const TBookmark start = FRecordPresent ? InternalGetBookmark() : TBookmark();
  MaterializeBuffer();
  const std::vector<Variant> saved = FBuffer;
  InternalFirst();
  bool found = false;
  while (!found && MoveRecord(gmNext)) {
    std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
    InternalReadRecord(FBuffer);
    MaterializeBuffer();
    CalculateFields();
    found = true;
    for (size_t i = 0; i < fields.size() && found; ++i)
      found = LocateMatch(fields[i], FBuffer[size_t(fields[i]->BufferSlot())], keys[i], Options);
  }
  if (!found) {
    if (!start.empty()) InternalGotoBookmark(start);
    FBuffer = saved;
    return false;
  }
  const TBookmark target = InternalGetBookmark();
  FBuffer = saved;
  if (!start.empty()) InternalGotoBookmark(start);
  DoBeforeScroll();
  InternalGotoBookmark(target);
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  std::vector<Variant> keys;
  const Variant& kv = KeyValues.Deref();
  if (fields.size() == 1) keys.push_back(kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv);
  else {
    if (!kv.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
    for (size_t i = 0; i < fields.size(); ++i) keys.push_back(kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i)));
  }
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  // Reads without moving: the position and the buffer come back afterwards.
  const TBookmark start = FRecordPresent ? InternalGetBookmark() : TBookmark();
  MaterializeBuffer();
  const std::vector<Variant> saved = FBuffer;
  const TDataSetState state = SetTempState(dsBrowse);
  const bool present = FRecordPresent;
  FRecordPresent = true;
  Variant result = Variant::Null();
  try {
    InternalFirst();
    while (MoveRecord(gmNext)) {
      std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
      InternalReadRecord(FBuffer);
      MaterializeBuffer();
      CalculateFields();
      bool match = true;
      for (size_t i = 0; i < fields.size() && match; ++i)
        match = LocateMatch(fields[i], FBuffer[size_t(fields[i]->BufferSlot())], keys[i], 0);
      if (!match) continue;
      if (results.size() == 1) {
        result = results[0]->AsVariant();
      } else {
        std::vector<Variant> values;
        for (TField* r : results) values.push_back(r->AsVariant());
        result = VarArrayOf(values);
      }
      break;
    }
  } catch (...) {
    FRecordPresent = present;
    if (!start.empty()) InternalGotoBookmark(start);
    FBuffer = saved;
    RestoreState(state);
    throw;
  }
  FRecordPresent = present;
  if (!start.empty()) InternalGotoBookmark(start);
  FBuffer = saved;
  RestoreState(state);
  return result;
}

void TDataSet::SetFiltered(bool V) {
  if (V == FFiltered) return;
  FFiltered = V;
  if (Active()) First();
}

void TDataSet::SetFilter(const std::string& V) {
  FFilterText = V;
  if (Active() && FFiltered) First();
}

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) SendPendingNotifications();
}

void TDataSet::ChangeDisableCount(int Delta) {
  FDisableCount = std::max(0, FDisableCount + Delta);
}

void TDataSet::SendPendingNotifications() {
  if (FDisableCount != 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
  FDisableState = FState;
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FDataSources.empty() && FNestedDataSets.empty() && FDisableCount == 0) return;
  if (FDisableCount == 0) {
    for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
  } else if (Event == deUpdateState && FState == dsInactive) {
    FEnableEvent = deLayoutChange;
  } else if (Event == deLayoutChange) {
    FEnableEvent = deLayoutChange;
  }
  // Nested datasets follow their master's record.
  if (Event == deDataSetChange || Event == deDataSetScroll) {
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
      if (n->Active()) n->DataEvent(deParentScroll, 0);
  }
}

void TDataSet::SetDataSetField(TDataSetField* V) {
  if (V == FDataSetField) return;
  if (V && V->DataSet() == this) DatabaseError("Циклические связи данных не разрешены", this);
  if (FDataSetField) {
    if (TDataSet* parent = FDataSetField->DataSet()) parent->UnregisterNestedDataSet(this);
    if (FDataSetField->NestedDataSet() == this) FDataSetField->SetNestedDataSet(nullptr);
  }
  FDataSetField = V;
  if (V) {
    V->SetNestedDataSet(this);
    if (TDataSet* parent = V->DataSet()) parent->RegisterNestedDataSet(this);
  }
}

TDataSet* TDataSet::ParentDataSet() const { return FDataSetField ? FDataSetField->DataSet() : nullptr; }

void TDataSet::RegisterNestedDataSet(TDataSet* Nested) {
  if (std::find(FNestedDataSets.begin(), FNestedDataSets.end(), Nested) == FNestedDataSets.end())
    FNestedDataSets.push_back(Nested);
}

void TDataSet::UnregisterNestedDataSet(TDataSet* Nested) {
  FNestedDataSets.erase(std::remove(FNestedDataSets.begin(), FNestedDataSets.end(), Nested), FNestedDataSets.end());
}

void TDataSet::AddDestroyListener(const void* Key, std::function<void(TDataSet*)> Listener) {
  RemoveDestroyListener(Key);
  FDestroyListeners.emplace_back(Key, std::move(Listener));
}

void TDataSet::RemoveDestroyListener(const void* Key) {
  FDestroyListeners.erase(std::remove_if(FDestroyListeners.begin(), FDestroyListeners.end(),
                                         [&](const auto& l) { return l.first == Key; }),
                          FDestroyListeners.end());
}
