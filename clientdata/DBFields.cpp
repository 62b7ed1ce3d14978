/*
 * Implements the typed fields through which a dataset's column values are read, written, checked
 * and shown as text, with the list that finds them and the factory that makes them by type. Writes
 * run from SetAsVariant or a text setter through the class's ConvertValue, which checks range,
 * length or format, and then through SetData into the dataset. Reads come back through GetData,
 * and several getters first try a direct read that needs no Variant. A field without a dataset
 * reads as null and refuses writes. Failed conversions surface as database errors that name the
 * field.
 */
#include "clientdata/DB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clientdata/DBImpl.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"

using namespace pul_db;

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so the four Cyrillic letters
// of "Поле" give 4 although they take 8 bytes.
size_t Utf8Length(const std::string& S) {
  size_t n = 0;
  for (unsigned char c : S)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Number texts of a display format: "0", "0.00", "#,##0.00", "0.##"; other formats fall back
// to the general text.
std::string FormatFloatPattern(const std::string& Format, double Value) {
  const TFormatSettings& fs = FormatSettings();
  // The pattern itself always uses '.' and ','. The separators of the format settings come in only
  // when the result is put together.
  const size_t dot = Format.find('.');
  const bool thousands = Format.find(',') != std::string::npos;
  int minDecimals = 0, maxDecimals = 0;
  if (dot != std::string::npos)
    for (size_t i = dot + 1; i < Format.size() && (Format[i] == '0' || Format[i] == '#'); ++i) {
      ++maxDecimals;
      // The last '0' after the point sets the minimum, the total of '0' and '#' the maximum:
      // "0.0#" gives 1 and 2, "0.##" gives 0 and 2.
      if (Format[i] == '0') minDecimals = maxDecimals;
    }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, Value);
  std::string s = buf;
  std::string sign;
  // The sign is taken off first so that the grouping below counts digits only.
  if (!s.empty() && s[0] == '-') sign = "-", s.erase(0, 1);
  std::string intPart = s, frac;
  if (size_t p = s.find('.'); p != std::string::npos) intPart = s.substr(0, p), frac = s.substr(p + 1);
  while (int(frac.size()) > minDecimals && !frac.empty() && frac.back() == '0') frac.pop_back();
  if (thousands) {
    std::string grouped;
    for (size_t i = 0; i < intPart.size(); ++i) {
      // A separator goes in wherever the number of digits still to come is a multiple of three.
      // For 1234567 that is before index 1 (6 left) and index 4 (3 left), giving groups 1, 234 and
      // 567.
      if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += fs.ThousandSeparator;
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  // A negative value that rounds to zero loses its minus: -0.001 under "0.00" prints as "-0.00"
  // and becomes a plain zero here.
  if (sign == "-" && intPart.find_first_not_of("0 ") == std::string::npos &&
      frac.find_first_not_of('0') == std::string::npos)
    sign.clear();
  return sign + intPart + (frac.empty() ? "" : std::string(1, fs.DecimalSeparator) + frac);
}

}  // namespace

// ---- fields ----------------------------------------------------------------------------------

TField::TField(TFieldType DataType, int32_t Size) : FDataType(DataType), FSize(Size) {}

TField::~TField() = default;

// Bytes taken by one value, derived from the type and, for texts and bytes, from FSize. With FSize
// 10, ftString gives 11, ftWideString 22 and ftVarBytes 12. Types not listed, blobs among them,
// give 0.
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

// Carries over only type and size. A type the factory has no class for still yields a field, as a
// plain TField.
std::unique_ptr<TField> TField::NewInstance() const {
  if (auto f = CreateFieldOfType(FDataType, FSize)) return f;
  return std::make_unique<TField>(FDataType, FSize);
}

// The dataset keeps a flag that depends on the kinds of its fields, so it is told after the new
// kind is stored.
void TField::SetFieldKind(TFieldKind V) {
  FFieldKind = V;
  if (FDataSet) FDataSet->UpdateCalcFieldsFlag();
}

int TField::Index() const { return FDataSet ? FDataSet->Fields().IndexOf(this) : -1; }

// Value is the final position and is clamped to the list. Moving A to 2 in A,B,C,D first leaves
// B,C,D and then gives B,C,A,D, so no correction for the removed slot is needed.
void TField::SetIndex(int Value) {
  if (!FDataSet) return;
  auto& items = FDataSet->FFields.FItems;
  const int from = Index();
  Value = std::clamp(Value, 0, int(items.size()) - 1);
  if (from < 0 || from == Value) return;
  // The pointer is moved out before the erase, otherwise erasing the slot would destroy this very
  // field.
  std::unique_ptr<TField> own = std::move(items[size_t(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + Value, std::move(own));
}

// Attaching hands ownership of this object to the dataset, so the field must have been created
// with new and the caller must not delete it afterwards.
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
      // Without release() the erase would delete the field while this method is still running on
      // it.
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

// Returns false for a null value, and every reader below relies on that result to pick its own
// null default.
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

// The direct read answers when the dataset supports it for this field. Otherwise a full read is
// made just for its result.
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

// Null gives an empty text. A direct value that is neither null nor text falls through to the
// Variant, which does the formatting.
std::string TField::GetAsString() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return {};
    if (d.Kind == TDirectFieldValue::dvText) return std::string(d.Text);
  }
  Variant v;
  if (!GetData(v)) return {};
  return v.AsString();
}

// What must hold two "%s" places, the value first and the field name second. Callers have no
// return after this call, so it must always raise.
void TField::ConvertError(const Variant& V, const char* What) const {
  std::string text;
  try {
    // Some values have no text form. The name of the value's type then stands in, so the
    // conversion failure is still reported.
    text = VarToStr(V);
  } catch (const std::exception&) {
    text = VarTypeAsText(V.VarType());
  }
  DatabaseError(Fmt2(What, text, FFieldName), this);
}

namespace {
// Shared slow path of the typed getters: null gives Default, and a Variant error becomes a
// database error naming the field and its type. Other exceptions pass through unchanged.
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
    // A direct integer beyond 32 bits, such as 3000000000, is not cut down here but left to the
    // Variant conversion below.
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
bool TField::GetAsBoolean() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return false;
    // Booleans travel in the Int member of the direct value.
    if (d.Kind == TDirectFieldValue::dvBoolean) return d.Int != 0;
  }
  return ReadAs<bool>(this, false, [](const Variant& v) { return v.AsBoolean(); });
}
TDateTime TField::GetAsDateTime() const {
  TDirectFieldValue d;
  if (FDataSet && FDataSet->GetFieldDirect(this, d)) {
    if (d.Kind == TDirectFieldValue::dvNull) return TDateTime(0.0);
    if (d.Kind == TDirectFieldValue::dvDateTime) return TDateTime(d.Float);
  }
  return ReadAs<TDateTime>(this, TDateTime(0.0), [](const Variant& v) { return v.AsDateTime(); });
}

// Empty text means null for every type except the string ones, where it stays a real empty value.
void TField::SetAsStringValue(const std::string& V) {
  if (V.empty() && FDataType != ftString && FDataType != ftWideString && FDataType != ftFixedChar)
    SetAsVariant(Variant::Null());
  else
    SetAsVariant(Variant(V));
}

Variant TField::ConvertValue(const Variant& V) const { return V; }

// Central entry for writes. References are resolved first, and null skips ConvertValue, so the
// overrides need no null case of their own when called from here.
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

// Reads through the ordinary getter while the dataset is switched to dsOldValue, so the dataset
// decides which version of the value comes back.
Variant TField::OldValue() const {
  if (!FDataSet) return Variant::Null();
  const TDataSetState save = FDataSet->SetTempState(dsOldValue);
  try {
    Variant v = GetAsVariant();
    FDataSet->RestoreState(save);
    return v;
  } catch (...) {
    // The state must also be restored when the read raises, or the dataset would stay in
    // dsOldValue.
    FDataSet->RestoreState(save);
    throw;
  }
}

std::string TField::GetText(bool /*DisplayText*/) const { return GetAsString(); }

// The class's own text is made first and handed to OnGetText, which may keep or replace it. The
// cast is needed because the handler takes a non-const field.
std::string TField::GetDisplayOrEditText(bool Display) const {
  std::string text = GetText(Display);
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, Display);
  return text;
}

// A handler replaces the default store completely: nothing is written unless OnSetText does it.
void TField::SetText(const std::string& V) {
  if (OnSetText) {
    OnSetText(this, V);
    return;
  }
  SetAsString(V);
}

// The field pointer travels as an integer, and TDataLink::DataEvent casts it back to TField*.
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
  // Size counts characters, not bytes, and a Size of 0 means no limit. Texts that are too long are
  // refused, never cut.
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
  // The length here is in UTF-16 units, so a character outside the basic plane counts as two.
  if (Size() > 0 && text.size() > size_t(Size()))
    DatabaseError(Fmt1("Значение слишком длинное для поля '%s'", FieldName()), this);
  return Variant(text);
}

// Converts whatever the dataset returns, so a non-null value always leaves as a wide string.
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

// Accepts only the 38-character form with braces, and stores it in upper case so that equal GUIDs
// have equal texts.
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
    // Hyphens are required at 9, 14, 19 and 24, which splits the hex digits between the braces
    // into 8-4-4-4-12.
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
  // EditFormat applies only to editing text and only when set. Otherwise DisplayFormat serves
  // both, and with neither the text follows the type of the value.
  const std::string& format = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!format.empty()) return FormatFloatPattern(format, v.AsDouble());
  switch (v.VarType()) {
    case varCurrency: return CurrToStr(v.AsCurrency());
    case varDouble: case varSingle: return FloatToStr(v.AsDouble());
    default: return v.AsString();
  }
}

// Strips spaces and parses the text, but leaves range and fraction checks to ConvertValue, which
// SetAsVariant calls. Blank text means null.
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
  // Trying integers first keeps long ones exact: 9007199254740993 has no exact double and would
  // change if read as a float.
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
// Common check of the integer fields: a value must be whole and lie within Min..Max. Range
// failures and values that are no integers get different messages.
int64_t ToInt64Checked(const TField* F, const Variant& V, int64_t Min, int64_t Max) {
  int64_t n = 0;
  try {
    if (V.VarType() == varDouble || V.VarType() == varSingle || V.VarType() == varCurrency) {
      const double d = V.AsDouble();
      // Fractions are refused, not rounded: 5.0 passes, 5.5 does not. NaN fails the first
      // comparison, while infinity equals its own floor and needs the second.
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
  // Covers the values that came through AsInt64, which knows nothing of the field's narrower
  // range: 40000 fits an int64 but not a TSmallintField.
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
// The unsigned 16-bit range is held in an int32, so 65535 stays positive, while -1 and 65536 are
// refused.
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
  // NaN and infinity convert to double without an error, so they are refused separately.
  if (!std::isfinite(d)) ConvertError(V, "'%s' не является допустимым числом для поля '%s'");
  return Variant(d);
}

// The value is kept as Currency. One that exceeds the range of that type gets a range message
// instead of the general one.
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

// Only a truly empty text means null. Spaces are not stripped here, unlike in the number and date
// setters.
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
    // Strings are parsed with the program's own date reader, the same one SetAsStringValue uses,
    // so both ways of writing accept the same texts.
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
  // The whole part is the day and the fraction the time of day: 45000.75 becomes 45000 in a date
  // field and 0.75 (18:00) in a time field.
  if (DataType() == ftDate) d = std::trunc(d);
  // The fraction counts forward even before day zero, hence fabs: -1.25 gives 0.25, which is
  // 06:00.
  if (DataType() == ftTime) d = std::fabs(d - std::trunc(d));
  return Variant(TDateTime(d));
}

std::string TDateTimeField::GetText(bool DisplayText) const {
  Variant v;
  if (!GetData(v)) return {};
  const TDateTime t = v.AsDateTime();
  // DisplayFormat is ignored for editing text, which then uses the settings' format for the
  // field's type.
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
  // Empty text and text of spaces alone both mean null.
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
// Reduces any accepted value to raw bytes. Byte arrays and ANSI strings are copied unchanged, wide
// strings are converted to ANSI, and other types give their ANSI text.
std::string BytesOf(const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsArray()) {
    // Only one-dimensional byte arrays qualify. The mask strips the flag bits from the element
    // type before the comparison.
    if (VarArrayDimCount(v) != 1 || (VarArrayElementType(v) & varTypeMask) != varByte)
      throw EVariantTypeCastError("not bytes");
    const size_t n = VarArrayElementCount(v);
    const auto* p = static_cast<const char*>(VarArrayData(v));
    // The explicit length keeps zero bytes inside the data, which would otherwise end the string.
    return std::string(p, n);
  }
  if (v.VarType() == varString) return v.RawAnsi();
  if (v.VarType() == varOleStr) return WideToAnsi(v.RawWide());
  return v.AsAnsiString();
}

Variant BytesToArray(const std::string& Bytes) {
  // The upper bound is inclusive: 3 bytes give 0..2, and no bytes give 0..-1, an empty array with
  // nothing to lock or copy.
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
  // Size limits bytes here, and 0 again means no limit.
  if (Size() > 0 && bytes.size() > size_t(Size()))
    DatabaseError(Fmt1("Значение слишком длинное для поля '%s'", FieldName()), this);
  return BytesToArray(bytes);
}

// Shows only the type name in parentheses, never the contents. Null gives an empty text.
std::string TVarBytesField::GetText(bool) const {
  if (IsNull()) return {};
  std::string text = "(";
  text += FieldTypeName(DataType());
  text += ')';
  return text;
}

// Blobs are stored as an ANSI string holding the bytes, with no length check.
Variant TBlobField::ConvertValue(const Variant& V) const {
  try {
    return Variant::FromAnsi(BytesOf(V));
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в двоичное поле '%s'");
  }
}

// Null and empty both come back as an empty string. A caller who must tell them apart has to ask
// IsNull().
std::string TBlobField::BlobBytes() const {
  Variant v;
  if (!GetData(v)) return {};
  return BytesOf(v);
}

// Empty data is stored as null, matching what BlobBytes returns for null.
void TBlobField::SetBlobBytes(const std::string& Bytes) {
  if (Bytes.empty()) SetAsVariant(Variant::Null());
  else SetAsVariant(Variant::FromAnsi(Bytes));
}

std::string TBlobField::GetAsString() const {
  const std::string bytes = BlobBytes();
  // With FTransliterate set, stored ANSI bytes are turned into UTF-8 here and back in
  // SetAsStringValue. The two must stay a pair, or a text read and written back would change.
  return FTransliterate ? AnsiToUtf8(bytes) : bytes;
}

void TBlobField::SetAsStringValue(const std::string& V) {
  SetBlobBytes(FTransliterate ? Utf8ToAnsi(V) : V);
}

// The letter case carries the state: lower case for null, upper case when there is data.
std::string TBlobField::GetText(bool) const { return IsNull() ? "(blob)" : "(BLOB)"; }

std::string TMemoField::GetText(bool DisplayText) const {
  // Display text follows the blob's upper and lower case convention, while editing needs the real
  // contents.
  if (DisplayText) return IsNull() ? "(memo)" : "(MEMO)";
  return GetAsString();
}

TDataSetField::~TDataSetField() {
  // The nested dataset points back to this field, so the link is cut before the field goes, but
  // only if it still leads here.
  if (FNestedDataSet && FNestedDataSet->DataSetField() == this) FNestedDataSet->SetDataSetField(nullptr);
}

// Maps a type to its class and returns nullptr when there is none, so callers must test the
// result. Size reaches only the string and byte classes.
std::unique_ptr<TField> CreateFieldOfType(TFieldType Type, int32_t Size) {
  switch (Type) {
    case ftString: case ftFixedChar: {
      auto f = std::make_unique<TStringField>(Size);
      // Both string types share one class, and this flag is what tells them apart later, for
      // example in TParam::AssignFieldValue.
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
      // One class serves several blob types, so it has to be told which one it stands for.
      return std::make_unique<TBlobField>(Type);
    case ftVariant: return std::make_unique<TVariantField>();
    case ftDataSet: return std::make_unique<TDataSetField>();
    default: return nullptr;
  }
}

// ---- aggregate fields -------------------------------------------------------------------------

TAggregateField::TAggregateField() : TField(ftUnknown) {
  // This kind also makes SetDataSet look for the field in FAggFields instead of FFields when it is
  // detached.
  SetFieldKind(fkAggregate);
  SetReadOnly(true);
}

// The setters below call this after storing a value that really differs, so setting the same value
// again costs the dataset nothing.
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

// For callers that require the field: a missing name raises an error instead of returning nullptr.
TField* TFields::FieldByName(const std::string& Name) const {
  if (TField* f = FindField(Name)) return f;
  DatabaseError(Fmt1("Поле '%s' не найдено", Name), FDataSet);
}

TField* TFields::FieldByNumber(int32_t FieldNo) const {
  for (const auto& f : FItems)
    if (f->FieldNo() == FieldNo) return f.get();
  return nullptr;
}

// Compares addresses, not names. The result -1 is what Index() and SetIndex take as "not in this
// list".
int TFields::IndexOf(const TField* Field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Field) return int(i);
  return -1;
}
