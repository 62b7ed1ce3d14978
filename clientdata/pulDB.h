// The multi-language field (a blob holding a multi-language value, shown and edited in one
// language) and the wide memo (a blob of UTF-16 text), with the helpers that read any
// field's text or raw bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clientdata/DB.h"
#include "runtime/pulMultiLanguage.h"

class TpulMultiLanguageField : public TBlobField {
public:
  TpulMultiLanguageField();
  // Fixed language of the field; 0: the current language.
  TpulLanguageId Language() const { return FLanguage; }
  void SetLanguage(TpulLanguageId V) { FLanguage = V; }
  // An integer column marked (negated) whenever the text changes; empty for none.
  const std::string& CompanionFieldName() const { return FCompanionFieldName; }
  void SetCompanionFieldName(const std::string& V) { FCompanionFieldName = V; }
  // The declared text size (from the packet's multi-language columns).
  int32_t MLSize() const { return FMLSize; }
  void SetMLSize(int32_t V) { FMLSize = V; }
  // The language shown: the field's own, else the user interface's, else the session's,
  // else the default ("EN").
  virtual TpulLanguageId GetLanguage() const;
  std::unique_ptr<TField> NewInstance() const override { return std::make_unique<TpulMultiLanguageField>(); }
  void Clear() override;
  Variant ListValue() const override;

protected:
  Variant GetAsVariant() const override;
  std::string GetAsString() const override;
  std::string GetText(bool DisplayText) const override;
  void SetAsStringValue(const std::string& V) override;
  Variant ConvertValue(const Variant& V) const override;
  void SetVarValue(const Variant& V) override;
  int32_t GetDefaultWidth() const override { return 40; }

private:
  std::string RawBytes() const;

  TpulLanguageId FLanguage = 0;
  std::string FCompanionFieldName;
  int32_t FMLSize = 0;
};

class TpulWideMemoField : public TMemoField {
public:
  TpulWideMemoField();
  std::unique_ptr<TField> NewInstance() const override { return std::make_unique<TpulWideMemoField>(); }
  std::u16string AsWideString() const;
  void SetAsWideString(const std::u16string& V);

protected:
  Variant GetAsVariant() const override;
  std::string GetAsString() const override;
  std::string GetText(bool DisplayText) const override;
  void SetAsStringValue(const std::string& V) override;
  Variant ConvertValue(const Variant& V) const override;
};

// The whole multi-language value as a wide-string variant of the same bytes; Null when empty.
Variant GetMultiLanguageFieldValue(const TField* Field);
// The wide text of any field.
std::u16string GetFieldWideText(const TField* Field);
// The blob's own bytes, bypassing a multi-language field's language handling.
std::string GetBlobFieldAsString(const TField* Field);
void SetBlobFieldAsString(TField* Field, const std::string& Bytes);

// How a field reference in a filter, constraint or aggregate text finds its field.
struct TExprFieldLookup {
  // Given explicitly: every reference is this field.
  std::string FieldName;
  // Match the names the fields had at the server (the last part of their origin), case-sensitive.
  bool UseOriginNames = false;
  // An aggregate's text: a calculated field there cannot be summed over (internal calcs can).
  bool Aggregate = false;
  // When set, collects the fields the text depends on: the entry FieldNo - 1 becomes true.
  std::vector<bool>* Dependencies = nullptr;
};

// The field a reference names; raises EDatabaseError "Поле '%s' не найдено" for none.
TField* ResolveExpressionField(const TDataSet* DataSet, std::string_view Reference, const TExprFieldLookup& Lookup);
