/*
 * Reads and writes the text of blob-backed fields and finds the fields that expressions refer to.
 * Reads start from StoredBytes, which takes the record's raw bytes; the field classes then
 * interpret them as a multi-language value or as UTF-16 text. Writes of multi-language text go
 * through SetVarValue, which skips unchanged text and keeps the companion mark in step. The free
 * helpers give callers holding a plain TField the same readings, choosing by the field's runtime
 * class.
 */
#include "clientdata/pulDB.h"
#include "clientdata/pulFieldText.h"

#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

namespace {

// The raw blob bytes of the active record (ANSI-string storage, see TBlobField).
std::string StoredBytes(const TField* Field) {
  // The variant's type decides how the bytes are recovered: an ANSI string already holds them, and
  // a wide string is taken apart into its bytes. Converting that wide string as text instead would
  // alter the stored value.
  Variant v;
  if (!Field->GetData(v)) return {};
  if (v.VarType() == varString) return v.RawAnsi();
  if (v.VarType() == varOleStr) return WideToBytes(v.RawWide());
  return v.AsAnsiString();
}

}  // namespace

// ---- multi-language field --------------------------------------------------------------------

TpulMultiLanguageField::TpulMultiLanguageField() : TBlobField(ftBlob) { SetGraphicHeader(false); }

TpulLanguageId TpulMultiLanguageField::GetLanguage() const {
  if (FLanguage) return FLanguage;
  if (const auto& ui = UILanguageHook()) return ui(this, std::string());
  if (const auto& data = DataLanguageHook()) return data();
  return DefaultLanguageId();
}

std::string TpulMultiLanguageField::RawBytes() const { return StoredBytes(this); }

Variant TpulMultiLanguageField::GetAsVariant() const {
  std::string bytes = RawBytes();
  if (bytes.empty()) return Variant::Null();
  return Variant::FromAnsi(std::move(bytes));
}

std::string TpulMultiLanguageField::GetAsString() const {
  return WideToUtf8(MLGetTextBytes(RawBytes(), GetLanguage(), false));
}

std::string TpulMultiLanguageField::GetText(bool) const { return GetAsString(); }

Variant TpulMultiLanguageField::ListValue() const { return GetMultiLanguageFieldValue(this); }

// Replaces the text of one language inside the whole value, so the texts of the other languages
// survive the edit.
void TpulMultiLanguageField::SetAsStringValue(const std::string& V) {
  Variant whole = GetAsVariant();
  SetMLText(whole, GetLanguage(), Utf8ToWide(V));
  SetVarValue(whole);
}

// A check without a conversion: the bytes are extracted just to provoke the error, and V goes back
// as it came.
Variant TpulMultiLanguageField::ConvertValue(const Variant& V) const {
  std::string bytes;
  MLVariantBytes(V, bytes);  // raises for a value that is not a multi-language holder
  return V;
}

void TpulMultiLanguageField::SetVarValue(const Variant& V) {
  std::string bytes;
  MLVariantBytes(V, bytes);
  if (bytes.empty()) {
    Clear();
    return;
  }
  const Variant current = GetAsVariant();
  const Variant next = Variant::FromAnsi(bytes);
  // Equal text ends here, so saving the same value again neither writes the blob nor touches the
  // companion mark.
  if (SameMLText(current, next)) return;
  SetData(next);
  if (!FCompanionFieldName.empty()) {
    TField* companion = DataSet()->FieldByName(FCompanionFieldName);
    // A changed text negates a positive mark; a null mark becomes 0.
    const int32_t n = companion->IsNull() ? 0 : companion->AsInteger();
    // A mark of 5 becomes -5; at -5 a second edit leaves it alone, so it does not flip back to
    // positive. A mark of 0 stays 0.
    if (n > 0 || companion->IsNull()) companion->SetAsInteger(-n);
  }
}

// SetVarValue comes here for a value without bytes. The companion is cleared to null here, not
// negated.
void TpulMultiLanguageField::Clear() {
  if (!FCompanionFieldName.empty()) DataSet()->FieldByName(FCompanionFieldName)->Clear();
  SetData(Variant::Null());
}

// ---- wide memo --------------------------------------------------------------------------------

TpulWideMemoField::TpulWideMemoField() : TMemoField() {
  SetTransliterate(false);
  SetGraphicHeader(false);
}

std::u16string TpulWideMemoField::AsWideString() const { return BytesToWide(StoredBytes(this)); }

void TpulWideMemoField::SetAsWideString(const std::u16string& V) { SetAsVariant(Variant(V)); }

Variant TpulWideMemoField::GetAsVariant() const {
  if (IsNull()) return Variant::Null();
  return Variant(AsWideString());
}

std::string TpulWideMemoField::GetAsString() const { return WideToUtf8(AsWideString()); }

std::string TpulWideMemoField::GetText(bool DisplayText) const {
  if (DisplayText) return IsNull() ? "(memo)" : "(MEMO)";
  return GetAsString();
}

void TpulWideMemoField::SetAsStringValue(const std::string& V) { SetAsVariant(Variant(Utf8ToWide(V))); }

Variant TpulWideMemoField::ConvertValue(const Variant& V) const {
  std::u16string text;
  try {
    text = V.VarType() == varOleStr ? V.RawWide() : V.AsWideString();
  } catch (const EVariantError&) {
    ConvertError(V, "'%s' нельзя записать в текстовое поле '%s'");
  }
  // Empty text is stored as null, so a wide memo does not tell an empty text from a missing one.
  if (text.empty()) return Variant::Null();
  return Variant::FromAnsi(WideToBytes(text));
}

// ---- helpers ------------------------------------------------------------------------------------

Variant GetMultiLanguageFieldValue(const TField* Field) {
  const std::string bytes = StoredBytes(Field);
  if (bytes.empty()) return Variant::Null();
  return Variant(BytesToWide(bytes));
}

std::string GetFieldTextIn(const TField* Field, TpulLanguageId Lang) {
  if (!Field) return {};
  if (dynamic_cast<const TpulMultiLanguageField*>(Field)) return WideToUtf8(MLGetTextBytes(StoredBytes(Field), Lang, false));
  return Field->AsString();
}

std::string GetFieldValueTextIn(const TField* Field, const Variant& Value, TpulLanguageId Lang) {
  if (VarIsEmptyValue(Value)) return {};
  if (dynamic_cast<const TpulMultiLanguageField*>(Field)) return WideToUtf8(GetMLText(Value, Lang));
  return VarToStr(Value);
}

// Text of an ordinary field is wrapped as a multi-language value holding it under Lang, so callers
// can treat both kinds of field alike.
Variant GetFieldMLValue(const TField* Field, TpulLanguageId Lang) {
  if (!Field || Field->IsNull()) return Variant::Null();
  if (dynamic_cast<const TpulMultiLanguageField*>(Field)) return Field->Value();
  const std::string Text = Field->AsString();
  if (Text.empty()) return Variant::Null();
  Variant V = Variant::Null();
  SetMLText(V, Lang, Utf8ToWide(Text));
  return V;
}

std::u16string GetFieldWideText(const TField* Field) {
  if (auto* memo = dynamic_cast<const TMemoField*>(Field)) {
    const std::string bytes = StoredBytes(memo);
    // A transliterated memo holds ANSI text, any other memo UTF-16 bytes. TpulWideMemoField
    // switches transliteration off in its constructor and therefore takes the second path.
    return memo->Transliterate() ? AnsiToWide(bytes) : BytesToWide(bytes);
  }
  if (auto* wide = dynamic_cast<const TWideStringField*>(Field)) return wide->AsWideString();
  return Utf8ToWide(Field->AsString());
}

std::string GetBlobFieldAsString(const TField* Field) { return StoredBytes(Field); }

// Writes through SetData directly, so the check, the comparison and the companion mark of
// TpulMultiLanguageField::SetVarValue are bypassed. Empty bytes become null.
void SetBlobFieldAsString(TField* Field, const std::string& Bytes) {
  Field->SetData(Bytes.empty() ? Variant::Null() : Variant::FromAnsi(Bytes));
}

// ---- expression field references ----------------------------------------------------------

namespace {

// The field name an origin gives: "TABLE.FIELD" names FIELD; quotes around it are not part of it.
std::string_view OriginFieldName(std::string_view Origin) {
  const size_t dot = Origin.rfind('.');
  if (dot != std::string_view::npos) Origin.remove_prefix(dot + 1);
  // For DB.ORDERS."ID" the last dot leaves "ID" in quotes, and this gives ID. The length check
  // keeps a lone quote from being taken as both ends of a pair.
  if (Origin.size() >= 2 && ((Origin.front() == '"' && Origin.back() == '"') || (Origin.front() == '[' && Origin.back() == ']')))
    Origin = Origin.substr(1, Origin.size() - 2);
  return Origin;
}

}  // namespace

TField* ResolveExpressionField(const TDataSet* DataSet, std::string_view Reference, const TExprFieldLookup& Lookup) {
  TField* field = nullptr;
  if (!Lookup.FieldName.empty()) {
    field = DataSet->FindField(Lookup.FieldName);
  } else if (Lookup.UseOriginNames) {
    // The first field whose origin matches wins. Fields without an origin, such as ones not read
    // from the server, cannot be found this way.
    for (const auto& f : DataSet->Fields())
      if (!f->Origin().empty() && OriginFieldName(f->Origin()) == Reference) {
        field = f.get();
        break;
      }
  } else {
    field = DataSet->FindField(std::string(Reference));
  }
  if (!field) DatabaseError("Поле '" + std::string(Reference) + "' не найдено", DataSet);
  if (Lookup.Aggregate && field->FieldKind() == fkCalculated)
    DatabaseError("Используется поле '" + field->FieldName() +
                      "' неверного типа вычисляемого поля в aggregate, используйте internalcalc",
                  DataSet);
  if (Lookup.Dependencies && field->FieldNo() > 0) {
    auto& deps = *Lookup.Dependencies;
    // FieldNo 3 sets entry 2, growing a shorter vector to 3 entries. Fields numbered 0 or below
    // have no entry and are left out.
    const size_t bit = size_t(field->FieldNo() - 1);
    if (deps.size() <= bit) deps.resize(bit + 1, false);
    deps[bit] = true;
  }
  return field;
}
