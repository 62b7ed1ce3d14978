/*
 * Text shown to the user is built here from dataset values, many of them multi-language. For a
 * reference record, the name, short name and ownership mark are fetched in one lookup, and the
 * mark then decides which of the two names is returned. The other helpers join, trim, search and
 * clean strings. UpdatePersonFullNameField is the one that writes to a dataset; the reference
 * lookups may open the dataset they are given.
 */
#include "tourism/common/vkcTextUtils.h"

#include "clientdata/DB.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

std::string JoinNonEmpty(const std::string& A, const std::string& B, const std::string& Separator) {
  if (A.empty()) return B;
  if (B.empty()) return A;
  return A + Separator + B;
}

// Built up from an empty S with the separator ", ", the texts "a", "" and "b" give "a, b": empty
// parts leave no stray separator.
void AppendNonEmpty(std::string& S, const std::string& Text, const std::string& Separator) {
  S = JoinNonEmpty(S, Text, Separator);
}

std::string GetDisplayNameText(const Variant& Name, const std::string& ShortName, TpulLanguageId Language,
                               bool ShowName, bool ShortNameWhenNameEmpty) {
  if (!ShowName) return ShortName;
  // The fallback depends on the whole multi-language value being empty, not on the text of the
  // requested language.
  if (VarIsEmptyValue(Name)) return ShortNameWhenNameEmpty ? ShortName : std::string();
  return WideToUtf8(GetMLText(Name, Language));
}

std::string GetReferenceRecordDisplayNameWorker(TpulCustomClientDataSet& Reference, const Variant& Id,
                                                TpulLanguageId Language, bool ShortNameWhenNameEmpty,
                                                const std::string& NameField, const std::string& ShortNameField,
                                                const std::string& ExternalOwnedField, std::string& NameText) {
  NameText.clear();
  if (VarIsEmptyValue(Id)) return std::string();
  if (!Reference.Active()) Reference.Open();
  // The ownership field is optional. Without it only two values are looked up and the record
  // counts as not externally owned, so element 2 of the result is read only when the flag was
  // requested.
  const bool HasFlag = Reference.FindField(ExternalOwnedField) != nullptr;
  Variant Values;
  LookupReferenceValues(&Reference, Id,
                        NameField + ";" + ShortNameField + (HasFlag ? ";" + ExternalOwnedField : std::string()), Values);
  if (Values.IsNull()) return "(Удалено)";
  Variant Name = VarArrayElement(Values, 0);
  // A name field of plain text (a partner's "Name") is the name in every language: read as a
  // multi-language value its bytes would give no text, and an outside owner's record no name.
  const TField* NameF = Reference.FindField(NameField);
  if (NameF && !dynamic_cast<const TpulMultiLanguageField*>(NameF) && !VarIsEmptyValue(Name) &&
      (NameF->DataType() == ftString || NameF->DataType() == ftWideString || NameF->DataType() == ftFixedChar)) {
    Variant Text;
    SetMLText(Text, Language, Utf8ToWide(VarToStr(Name)));
    Name = Text;
  }
  // NameText is filled even when the short name is what gets returned, so a caller can have both.
  NameText = VarIsEmptyValue(Name) ? std::string() : WideToUtf8(GetMLText(Name, Language));
  const bool ShowName = HasFlag && VarToBoolOrFalse(VarArrayElement(Values, 2));
  return GetDisplayNameText(Name, VarToStr(VarArrayElement(Values, 1)), Language, ShowName, ShortNameWhenNameEmpty);
}

std::string GetReferenceRecordDisplayName(TpulCustomClientDataSet& Reference, const Variant& Id, TpulLanguageId Language,
                                          bool ShortNameWhenNameEmpty, const std::string& NameField,
                                          const std::string& ShortNameField, const std::string& ExternalOwnedField) {
  std::string NameText;
  return GetReferenceRecordDisplayNameWorker(Reference, Id, Language, ShortNameWhenNameEmpty, NameField, ShortNameField,
                                             ExternalOwnedField, NameText);
}

std::u16string CollapseBlanks(const std::u16string& Text) {
  // Trimmed like the platform's trim: every character up to the blank goes at both ends (tabs,
  // line breaks); inside, runs of blanks become one blank.
  size_t First = 0, End = Text.size();
  while (First < End && Text[First] <= u' ') ++First;
  while (End > First && Text[End - 1] <= u' ') --End;
  std::u16string Result;
  Result.reserve(End - First);
  // Calling back() on the empty result cannot happen: after the trim the first character is above
  // the blank, so the left test already succeeds. Only true blanks are merged here; a tab inside
  // the text is kept.
  for (size_t I = First; I < End; ++I)
    if (Text[I] != u' ' || Result.back() != u' ') Result += Text[I];
  return Result;
}

// Only the entries are normalised, not Text, so a search text holding a tab never matches, while
// "a b" is found in an entry with a tab between a and b. Runs are not merged and case counts. An
// empty Text is found in the first entry that is not excluded.
bool MultiLanguageTextContains(const Variant& Value, const std::u16string& Text, TpulLanguageId Language) {
  TpulLanguageId Id = 0;
  std::u16string Entry;
  for (int I = 0; GetMLTextByIndex(Value, I, Id, Entry); ++I) {
    if (Language != 0 && Id == Language) continue;
    for (char16_t& C : Entry)
      if (C <= u' ') C = u' ';
    if (Entry.find(Text) != std::u16string::npos) return true;
  }
  return false;
}

Variant GetFieldMLValue(const TField* Field) {
  if (!Field || Field->IsNull()) return Variant::Null();
  return Variant::FromAnsi(GetBlobFieldAsString(Field));
}

void UpdatePersonFullNameField(TDataSet& DataSet, const std::string& FieldName) {
  Variant Full = GetFieldMLValue(DataSet.FieldByName("LastName_multilanguage"));
  // A missing last name makes the join start from an unassigned value instead of Null.
  if (Full.IsNull()) Full = Variant();
  AppendMLTextValue(Full, GetFieldMLValue(DataSet.FieldByName("FirstName_multilanguage")), u" ");
  AppendMLTextValue(Full, GetFieldMLValue(DataSet.FieldByName("MiddleName_multilanguage")), u" ");
  std::string Bytes;
  MLVariantBytes(Full, Bytes);
  TField* Field = DataSet.FieldByName(FieldName);
  // Comparing the stored bytes first means that a repeated call with unchanged names does not
  // write the field.
  if (Bytes != GetBlobFieldAsString(Field)) SetBlobFieldAsString(Field, Bytes);
}

std::string MakeSpoIdentity(const std::string& ShortName, int32_t Kind) {
  std::string Result = Kind == 1 ? "SPO_" + ShortName : ShortName;
  // The test for C >= 0 matters where char is signed: bytes of non-ASCII UTF-8 letters are
  // negative there and would otherwise count as control characters and be blanked. With kind 1,
  // "A/B" becomes "SPO_A B".
  for (char& C : Result)
    if ((C >= 0 && C < ' ') || std::string_view("\"*/:<>?\\|").find(C) != std::string_view::npos) C = ' ';
  return Result;
}
