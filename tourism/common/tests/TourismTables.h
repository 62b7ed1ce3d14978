// Small reference tables for the tourism tests: each is a server-side table served by a local
// provider and the client lookup that reads it (re-reads on a miss reach the table), registered
// under the lookup's component name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

struct TCol {
  std::string Name;
  TFieldType Type;
  int32_t Size = 0;
  std::vector<TCol> Children = {};  // the columns of a nested dataset
};

inline void DefineCols(TFieldDefs& Defs, const std::vector<TCol>& Cols, bool FirstIsKey) {
  bool First = FirstIsKey;
  for (const TCol& C : Cols) {
    TFieldDef& Def = Defs.Add(C.Name, C.Type, C.Size);
    if (First) Def.SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    First = false;
    if (C.Type == ftDataSet) DefineCols(Def.ChildDefs(), C.Children, false);
  }
}

// Appends a record; Empty values are left unset.
inline void AppendRow(TDataSet& DataSet, const std::vector<Variant>& Values) {
  DataSet.Append();
  int Index = 0;
  for (int I = 0; I < DataSet.Fields().Count() && Index < int(Values.size()); ++I) {
    TField* Field = DataSet.Fields()[I];
    if (Field->DataType() == ftDataSet) continue;
    if (!Values[size_t(Index)].IsEmpty()) Field->SetValue(Values[size_t(Index)]);
    ++Index;
  }
  DataSet.Post();
}

// A multi-language value.
inline Variant ML(std::initializer_list<std::pair<const char*, const char*>> Entries) {
  Variant V;
  for (const auto& [Lang, Text] : Entries) SetMLText(V, LanguageCodeToId(Lang), VarToWideStr(Variant(Text)));
  return V;
}

class TTestLookup {
public:
  TpulClientDataSet Table;
  TpulClientDataSet Lookup;

  TTestLookup(const std::shared_ptr<TpulLocalAppServer>& Server, const std::string& Name, const std::vector<TCol>& Cols)
      : FName(Name) {
    Table.SetName(Name + "Table");
    DefineCols(Table.FieldDefs(), Cols, true);
    Table.CreateDataSet();
    Table.SetAutoAssignKeyValue(false);
    Server->AddProvider(Name, &Table);
    Lookup.SetName(Name);
    Lookup.SetAppServer(Server);
    Lookup.SetProviderName(Name);
    RegisterVkcLookup(Name, &Lookup);
  }
  ~TTestLookup() {
    if (FindVkcLookup(FName) == &Lookup) UnregisterVkcLookup(FName);
  }
  TTestLookup(const TTestLookup&) = delete;
  TTestLookup& operator=(const TTestLookup&) = delete;

  // A record of the server's table (the lookup sees it on its next read).
  TTestLookup& Add(const std::vector<Variant>& Values) {
    AppendRow(Table, Values);
    Table.MergeChangeLog();
    return *this;
  }
  // A row of a nested dataset under the table's last record.
  TTestLookup& AddDetail(const std::string& FieldName, const std::vector<Variant>& Values) {
    TpulClientDataSet& D = Detail(FieldName);
    Table.Last();
    AppendRow(D, Values);
    Table.MergeChangeLog();
    return *this;
  }
  // A row of a nested dataset of the nested FieldName, under the last row of both.
  TTestLookup& AddSubDetail(const std::string& FieldName, const std::string& SubFieldName, const std::vector<Variant>& Values) {
    TpulClientDataSet& D = Detail(FieldName);
    TpulClientDataSet& Sub = Detail(FieldName + "." + SubFieldName, &D, SubFieldName);
    Table.Last();
    D.Last();
    AppendRow(Sub, Values);
    Table.MergeChangeLog();
    return *this;
  }
  void Reopen() {
    Lookup.Close();
    Lookup.Open();
  }

private:
  TpulClientDataSet& Detail(const std::string& Key, TpulClientDataSet* Master = nullptr, std::string FieldName = "") {
    for (auto& [Name, D] : FDetails)
      if (Name == Key) return *D;
    auto D = std::make_unique<TpulClientDataSet>();
    D->SetDataSetDataSet(Master ? Master : &Table);
    D->SetDataSetFieldName(FieldName.empty() ? Key : FieldName);
    D->Open();
    FDetails.emplace_back(Key, std::move(D));
    return *FDetails.back().second;
  }
  std::string FName;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> FDetails;
};

// Tables of one test, served by one provider.
struct TTourismTables {
  std::shared_ptr<TpulLocalAppServer> Server = std::make_shared<TpulLocalAppServer>();
  std::vector<std::unique_ptr<TTestLookup>> Lookups;
  TTestLookup& Make(const std::string& Name, const std::vector<TCol>& Cols) {
    Lookups.push_back(std::make_unique<TTestLookup>(Server, Name, Cols));
    return *Lookups.back();
  }
  ~TTourismTables() {
    while (!Lookups.empty()) Lookups.pop_back();  // later lookups may be clones of earlier ones
  }
};

// A date from its parts.
inline TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }
// The same as a variant; with two parts, a day of 2024 (June unless said).
inline Variant Dv(int Y, int M, int Day) { return Variant(D(Y, M, Day)); }
inline Variant Dv(int Day, int Month = 6) { return Variant(D(2024, Month, Day)); }

// A value left out, and the languages of the texts.
inline const Variant N = Variant::Null();
inline const TpulLanguageId RU = LanguageCodeToId("RU");
inline const TpulLanguageId EN = LanguageCodeToId("EN");
