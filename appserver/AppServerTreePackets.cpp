#include "AppServerTreePackets.h"

#include <cctype>
#include <map>
#include <memory>

#include "pulCodePage.h"
#include "pulDBClient.h"
#include "pulMultiLanguage.h"

namespace {

std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

struct TTreeColumn {
  std::string Name;
  TFieldType Type = ftString;
  int32_t Size = 0;
  bool ML = false;
};

bool EndsWith(const std::string& Text, const std::string& Tail) {
  return Text.size() >= Tail.size() && Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

TTreeColumn ColumnOf(const TAppServerColumn& C, const std::vector<std::vector<Variant>>& Rows, size_t Index,
                     const std::vector<std::pair<std::string, std::string>>& Types = {}) {
  std::string D = Upper(C.DeclType);
  for (const auto& [Name, Type] : Types)
    if (Upper(Name) == Upper(C.Name)) D = Upper(Type);
  TTreeColumn Out{C.Name};
  if (D.find("MLTEXT") != std::string::npos || EndsWith(Upper(C.Name), "_MULTILANGUAGE")) {
    Out.Type = ftBlob;
    Out.ML = true;
  } else if (D.find("BIGINT") != std::string::npos) {
    Out.Type = ftLargeint;
  } else if (D.find("BOOL") != std::string::npos) {
    Out.Type = ftBoolean;
  } else if (D.find("DATE") != std::string::npos) {
    Out.Type = ftDateTime;
  } else if (D.find("CURRENCY") != std::string::npos) {
    Out.Type = ftCurrency;
  } else if (D.find("GUID") != std::string::npos) {
    Out.Type = ftGuid;
    Out.Size = 38;
  } else if (D.find("INT") != std::string::npos) {
    Out.Type = ftInteger;
  } else if (D.find("REAL") != std::string::npos || D.find("FLOA") != std::string::npos || D.find("DOUB") != std::string::npos) {
    Out.Type = ftFloat;
  } else if (D.rfind("VARCHAR", 0) == 0) {
    const size_t Open = D.find('(');
    Out.Size = Open == std::string::npos ? 255 : std::stoi(D.substr(Open + 1));
  } else if (D == "TEXT") {
    Out.Type = ftMemo;
  } else if (D.find("BLOB") != std::string::npos) {
    Out.Type = ftBlob;
  } else {
    Out.Size = 255;
    for (const auto& Row : Rows) {
      const Variant& V = Row[Index];
      if (V.IsNull() || V.IsEmpty()) continue;
      switch (V.VarType()) {
      case varInteger: Out.Type = ftInteger; break;
      case varInt64: Out.Type = ftLargeint; break;
      case varDouble: Out.Type = ftFloat; break;
      default:
        if (V.VarType() == (varArray | varByte)) Out.Type = ftBlob;
      }
      break;
    }
  }
  return Out;
}

Variant FieldValue(const Variant& V, const TTreeColumn& C) {
  if (V.IsNull() || V.IsEmpty()) return Variant::Null();
  if (C.ML) return MLTextFromReadable(V.AsString());
  switch (C.Type) {
  case ftBoolean: return Variant(V.AsInt64() != 0);
  case ftCurrency: return Variant(Currency::FromDouble(V.AsDouble()));
  case ftDateTime: return Variant(TDateTime(V.AsDouble()));
  case ftInteger: return Variant(static_cast<int32_t>(V.AsInt64()));
  case ftLargeint: return Variant(static_cast<long long>(V.AsInt64()));
  case ftFloat: return Variant(V.AsDouble());
  default: return V;
  }
}

bool IsKey(const std::vector<std::string>& Keys, const std::string& Name) {
  for (const auto& K : Keys)
    if (Upper(K) == Upper(Name)) return true;
  return false;
}

// One dataset of the tree: its columns, and the detail dataset that writes its nested rows.
struct TTreeLevel {
  std::vector<TTreeColumn> Columns;
  const TAppServerNestedQuery* Query = nullptr;
  std::vector<std::unique_ptr<TTreeLevel>> Children;
  std::unique_ptr<TpulClientDataSet> DataSet;  // nested levels only
};

void DefineLevel(TAppServerDatabase& Db, TTreeLevel& Level, TFieldDefs& Defs,
                 const std::vector<TAppServerNestedQuery>& Nested, const std::vector<std::string>& Keys) {
  for (const TTreeColumn& C : Level.Columns) {
    TFieldDef& Def = Defs.Add(C.Name, C.Type, C.Size);
    if (IsKey(Keys, C.Name)) Def.SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  }
  for (const auto& N : Nested) {
    auto Child = std::make_unique<TTreeLevel>();
    Child->Query = &N;
    // The columns of a nested query are known from its text (no master row needed).
    const auto Probe = Db.Query(N.Sql, {{"MasterId", Variant::Null()}}, 0);
    for (size_t I = 0; I < Probe.Columns.size(); ++I) Child->Columns.push_back(ColumnOf(Probe.Columns[I], {}, I));
    DefineLevel(Db, *Child, Defs.Add(N.Field, ftDataSet).ChildDefs(), N.Children, {"Id"});
    Level.Children.push_back(std::move(Child));
  }
}

void AppendRow(TDataSet& DataSet, const TTreeLevel& Level, const std::vector<Variant>& Row) {
  DataSet.Append();
  for (size_t I = 0; I < Level.Columns.size() && I < Row.size(); ++I)
    DataSet.FieldByName(Level.Columns[I].Name)->SetValue(FieldValue(Row[I], Level.Columns[I]));
  DataSet.Post();
}

void AddDetails(TAppServerDatabase& Db, TpulCustomClientDataSet& Master, TTreeLevel& Level, const Variant& MasterId) {
  for (auto& Child : Level.Children) {
    if (!Child->DataSet) {
      Child->DataSet = std::make_unique<TpulClientDataSet>();
      Child->DataSet->SetDataSetDataSet(&Master);
      Child->DataSet->SetDataSetFieldName(Child->Query->Field);
      Child->DataSet->SetAutoAssignKeyValue(false);
      Child->DataSet->Open();
    }
    for (const auto& Row : Db.Query(Child->Query->Sql, {{"MasterId", MasterId}}).Rows) {
      AppendRow(*Child->DataSet, *Child, Row);
      if (!Child->Children.empty()) AddDetails(Db, *Child->DataSet, *Child, Row.empty() ? Variant::Null() : Row[0]);
    }
  }
}

}  // namespace

Variant MLTextFromReadable(const std::string& Text) {
  Variant V = Variant::Null();
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find('|', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Part = Text.substr(Start, End - Start);
    const size_t Eq = Part.find('=');
    const std::string Lang = Eq == std::string::npos ? "RUS" : Part.substr(0, Eq);
    const std::string Name = Eq == std::string::npos ? Part : Part.substr(Eq + 1);
    if (!Name.empty()) SetMLText(V, LanguageCodeToId(Lang), Utf8ToWide(Name));
    Start = End + 1;
  }
  return V;
}

Variant ReadTreePacket(TAppServerDatabase& Db, const TAppServerTreeQuery& Query,
                       const std::vector<TAppServerParam>& Params, int32_t MaxRows, int32_t& RecsOut) {
  std::lock_guard Guard(Db.Lock());
  std::vector<TAppServerParam> Bound;
  for (const auto& P : Params) {
    bool Fixed = false;
    for (const auto& F : Query.Fixed) Fixed = Fixed || Upper(F.Name) == Upper(P.Name);
    if (!Fixed) Bound.push_back(P);
  }
  Bound.insert(Bound.end(), Query.Fixed.begin(), Query.Fixed.end());
  const auto Rows = Db.Query(Query.Sql, Bound, MaxRows < 0 ? -1 : MaxRows);
  // The root dataset outlives the detail datasets that its levels hold.
  TpulClientDataSet DataSet;
  TTreeLevel Root;
  for (size_t I = 0; I < Rows.Columns.size(); ++I)
    Root.Columns.push_back(ColumnOf(Rows.Columns[I], Rows.Rows, I, Query.Types));
  DefineLevel(Db, Root, DataSet.FieldDefs(), Query.Nested, Query.KeyFields);
  DataSet.CreateDataSet();
  DataSet.SetAutoAssignKeyValue(false);
  for (const auto& Row : Rows.Rows) {
    AppendRow(DataSet, Root, Row);
    if (!Root.Children.empty()) AddDetails(Db, DataSet, Root, Row.empty() ? Variant::Null() : Row[0]);
  }
  DataSet.MergeChangeLog();
  RecsOut = static_cast<int32_t>(Rows.Rows.size());
  return DataSet.Data();
}
