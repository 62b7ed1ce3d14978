#include "tourism/common/vkcDataSetUtils.h"

#include <algorithm>

#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

size_t FindNoCase(const std::string& Text, const std::string& Part) {
  const std::string L = AnsiLowerCase(Text);
  return L.find(Part);
}

}  // namespace

bool IsMultiLanguageFieldName(const std::string& Name) { return FindNoCase(Name, "_multilanguage") != std::string::npos; }

std::string PlainCopyFieldName(const std::string& Name) {
  const size_t Pos = FindNoCase(Name, "_multi");
  if (Pos == std::string::npos) return Name;
  return Name.substr(0, Pos) + "_" + Name.substr(Pos + 6);
}

void CopyFieldDefs(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames) {
  Target.Close();
  Target.FieldDefs().Clear();
  auto Define = [&](const TField* Field) {
    TFieldDef& Def = Target.FieldDefs().Add(Field->FieldName(), Field->DataType(), Field->Size());
    if (Field->DataType() == ftBCD || Field->DataType() == ftFMTBcd) Def.SetPrecision(18);
  };
  if (FieldNames.empty()) {
    for (const auto& Field : Source.Fields())
      if (Field->DataType() != ftDataSet) Define(Field.get());
  } else {
    for (const std::string& Name : FieldNames) {
      if (IsMultiLanguageFieldName(Name)) {
        Target.FieldDefs().Add(PlainCopyFieldName(Name), ftString, 255);
        continue;
      }
      Define(Source.FieldByName(Name));
    }
  }
  Target.CreateDataSet();
}

void CopyBaseDocumentItems(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames,
                           bool CreateDefs) {
  CopyBaseDocumentItems(Source, Target, FieldNames, CreateDefs, nullptr);
}

void CopyBaseDocumentItems(TDataSet& Source, TpulCustomClientDataSet& Target, const std::vector<std::string>& FieldNames,
                           bool CreateDefs, const std::function<bool(TDataSet& Item)>& Filter) {
  if (CreateDefs) CopyFieldDefs(Source, Target, FieldNames);
  if (!Source.Active()) Source.Open();
  const TpulLanguageId Language = VkcCurrentLanguage();
  for (Source.First(); !Source.Eof(); Source.Next()) {
    if (Source.FieldByName("BaseDocumentItemId")->IsNull()) continue;
    if (Filter && !Filter(Source)) continue;
    Target.Insert();
    for (const std::string& Name : FieldNames) {
      TField* From = Source.FieldByName(Name);
      if (IsMultiLanguageFieldName(Name))
        Target.FieldByName(PlainCopyFieldName(Name))->SetAsString(WideToUtf8(GetMLText(GetFieldMLValue(From), Language)));
      else
        Target.FieldByName(Name)->SetValue(From->Value());
    }
    Target.Post();
  }
}

std::string GetDataSetKeyFieldNames(const TDataSet& DataSet) { return GetKeyFieldNames(&DataSet); }

Variant GetDataSetKeyValue(const TDataSet& DataSet) {
  const std::string Names = GetDataSetKeyFieldNames(DataSet);
  if (Names.empty()) return Variant::Null();
  return DataSet.FieldValues(Names);
}

bool EnsureOnKey(TDataSet& DataSet, const Variant& Key) {
  if (VarSameValues(GetDataSetKeyValue(DataSet), Key)) return true;
  return DataSet.Locate(GetDataSetKeyFieldNames(DataSet), Key, 0);
}

Variant GetMaxIntegerFieldValue(TpulCustomClientDataSet& DataSet, const std::string& FieldName) {
  const int32_t Count = DataSet.RecordCount();
  if (Count <= 0) return Variant::Null();
  int32_t Max = INT32_MIN;
  for (int32_t I = 1; I <= Count; ++I) Max = std::max(Max, VarToIntOrZero(DataSet.GetRecordValues(I, FieldName)));
  return Variant(Max);
}

int32_t GetMaxRecordId(TpulCustomClientDataSet& DataSet, bool AllRecords) {
  if (!DataSet.FindField("Id") || DataSet.IsEmpty()) return 0;
  int32_t Max = 0;
  if (AllRecords) {
    std::shared_ptr<IDSCursor> Cursor;
    DataSet.CreateCursor(false, Cursor);
    DataSet.ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
      Variant V;
      DataSet.GetCursorFieldValues(C, "Id", false, nullptr, true, V);
      Max = std::max(Max, VarToIntOrZero(V));
      return false;
    });
    return Max;
  }
  TpulClientDataSet Clone;
  Clone.CloneCursor(&DataSet, false, true);
  for (Clone.First(); !Clone.Eof(); Clone.Next()) Max = std::max(Max, VarToIntOrZero(Clone.FieldByName("Id")->Value()));
  return Max;
}

bool IsFieldModified(const TField* Field) {
  if (!Field) return false;
  if (dynamic_cast<const TpulMultiLanguageField*>(Field)) {
    const Variant Old = Field->OldValue();
    std::string OldBytes;
    if (!VarIsEmptyValue(Old)) MLVariantBytes(Old, OldBytes);
    return OldBytes != GetBlobFieldAsString(Field);
  }
  return !VarSameValues(Field->Value(), Field->OldValue());
}

Variant CombineBooleanVariants(const Variant& A, const Variant& B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  if (A.IsNull() || B.IsNull()) return Variant::Null();
  try {
    if (A.AsBoolean() == B.AsBoolean()) return Variant(A.AsBoolean());
  } catch (const Exception&) {
  }
  return Variant::Null();
}

std::unique_ptr<TpulFrameTreeState> SaveFrameTreeStateAndDisable(TpulCustomDataFrame* Frame, bool ByKey) {
  auto State = TpulCustomDataFrame::SaveFrameTreeState(Frame, ByKey);
  TpulCustomDataFrame::DisableFrameControls(Frame);
  return State;
}

void RestoreFrameTreeStateAndEnable(TpulCustomDataFrame* Frame, std::unique_ptr<TpulFrameTreeState>& State) {
  struct TEnable {
    TpulCustomDataFrame* F;
    ~TEnable() { F->EnableFrameControls(); }
  } Enable{Frame};
  if (State) TpulCustomDataFrame::RestoreFrameTreeState(Frame, *State);
  State.reset();
}
