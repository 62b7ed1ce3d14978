// Display names of reference records (a multi-language name, a short name and the mark of records
// imported from an outside supplier) and small text helpers.
#pragma once

#include <string>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;

// B when A is empty, A when B is empty, else A, the separator and B.
std::string JoinNonEmpty(const std::string& A, const std::string& B, const std::string& Separator);
void AppendNonEmpty(std::string& S, const std::string& Text, const std::string& Separator);

// An externally owned record (ShowName) shows its name in the language (the short name when the
// name is empty and ShortNameWhenNameEmpty); any other record its short name.
std::string GetDisplayNameText(const Variant& Name, const std::string& ShortName, TpulLanguageId Language,
                               bool ShowName, bool ShortNameWhenNameEmpty);
// Empty text for an empty id, "(Удалено)" for a record the dataset does not hold (read again
// once); NameText receives the record's name in the language.
std::string GetReferenceRecordDisplayNameWorker(TpulCustomClientDataSet& Reference, const Variant& Id,
                                                TpulLanguageId Language, bool ShortNameWhenNameEmpty,
                                                const std::string& NameField, const std::string& ShortNameField,
                                                const std::string& ExternalOwnedField, std::string& NameText);
std::string GetReferenceRecordDisplayName(TpulCustomClientDataSet& Reference, const Variant& Id, TpulLanguageId Language,
                                          bool ShortNameWhenNameEmpty, const std::string& NameField = "Name",
                                          const std::string& ShortNameField = "ShortName",
                                          const std::string& ExternalOwnedField = "ExternalOwned");

// Trimmed of blanks and control characters at both ends, every run of blanks inside one blank.
std::u16string CollapseBlanks(const std::u16string& Text);
// Whether an entry in a language other than Language (0: none excluded) contains the text, with
// every character from code 0 to the blank taken as a blank.
bool MultiLanguageTextContains(const Variant& Value, const std::u16string& Text, TpulLanguageId Language);
// The whole multi-language value of a field (its stored bytes as an ANSI string; Null when none).
Variant GetFieldMLValue(const TField* Field);
// The field gets the last, first and middle names (LastName_multilanguage, FirstName_multilanguage,
// MiddleName_multilanguage) joined by blanks language by language, when that differs from its value.
void UpdatePersonFullNameField(TDataSet& DataSet, const std::string& FieldName);
// The short name ("SPO_" in front for kind 1), characters that a file name cannot hold as blanks.
std::string MakeSpoIdentity(const std::string& ShortName, int32_t Kind);
