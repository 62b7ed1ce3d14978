// Copying and comparing dataset rows and values: field definitions, base-document items, key
// fields and values, largest ids, modified fields, merged Boolean values and frame tree states.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "clientdata/pulDataFrame.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;

// The plain copy of a multi-language field: its name with the first "_multi" replaced by "_"
// (Name_multilanguage becomes Name_language), a text field of 255 characters.
bool IsMultiLanguageFieldName(const std::string& Name);
std::string PlainCopyFieldName(const std::string& Name);
// Closes the target and defines it anew: every field of the source (nested tables left out) or
// the listed ones, with the source's types and sizes, multi-language fields as plain copies.
void CopyFieldDefs(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames = {});
// Every source record with a BaseDocumentItemId becomes a target record of the listed fields
// (multi-language ones as their text in the current language).
void CopyBaseDocumentItems(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames,
                           bool CreateDefs);
// The same for the source records the filter takes (the others are passed over).
void CopyBaseDocumentItems(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames,
                           bool CreateDefs, const std::function<bool(TDataSet& Item)>& Filter);
// The pfInKey fields joined with ";", and their values in the current record.
std::string GetDataSetKeyFieldNames(const TDataSet& DataSet);
Variant GetDataSetKeyValue(const TDataSet& DataSet);
// True when the current record has the key, else the result of locating it.
bool EnsureOnKey(TDataSet& DataSet, const Variant& Key);
// The largest value (empty as 0) over the records read by number; Null without records.
Variant GetMaxIntegerFieldValue(TpulCustomClientDataSet& DataSet, const std::string& FieldName);
// The largest Id above 0 (AllRecords: over all rows of the data); 0 without an Id field or records.
int32_t GetMaxRecordId(TpulCustomClientDataSet& DataSet, bool AllRecords);
// The field's value differs from its old value (multi-language values by their bytes).
bool IsFieldModified(const TField* Field);
// The value of several records' Booleans: both unassigned: unassigned; one unassigned: the other;
// equal: that value; else Null.
Variant CombineBooleanVariants(const Variant& A, const Variant& B);
inline Variant IfThenVar(bool Condition, const Variant& A, const Variant& B) { return Condition ? A : B; }
std::unique_ptr<TpulFrameTreeState> SaveFrameTreeStateAndDisable(TpulCustomDataFrame* Frame, bool ByKey);
void RestoreFrameTreeStateAndEnable(TpulCustomDataFrame* Frame, std::unique_ptr<TpulFrameTreeState>& State);
