/*
 * Runs a root query and packs its rows with nested datasets into one provider packet.
 * ReadTreePacket first settles the field tree, taken from the declared dataset or derived from
 * query columns, then MapNested ties each DataSet field to its SQL. The packet writer calls back
 * for the child rows of one master row at a time, so a nested query runs once per master row.
 */
#include "appserver/AppServerTreePackets.h"

#include <cctype>
#include <map>

namespace {

// The unsigned char cast matters: toupper is undefined for negative values, which bytes above 127
// can give.
std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

bool IsKey(const std::vector<std::string>& Keys, const std::string& Name) {
  for (const auto& K : Keys)
    if (Upper(K) == Upper(Name)) return true;
  return false;
}

using TNestedQueries = std::map<const TAppServerField*, const TAppServerNestedQuery*>;

// The fields of nested queries not declared yet: the columns of a nested query are known from its
// text (no master row needed).
void DeriveNested(TAppServerDatabase& Db, std::vector<TAppServerField>& Fields, const std::vector<TAppServerNestedQuery>& Nested) {
  for (const auto& N : Nested) {
    TAppServerField F;
    F.Name = N.Field;
    F.Type = TprotFieldType::DataSet;
    // The row limit of 0 and the Null MasterId ask for columns only, so a nested column without a
    // declared type has no value to take its type from.
    const auto Probe = Db.Query(N.Sql, {{"MasterId", Variant::Null()}}, 0);
    for (size_t I = 0; I < Probe.Columns.size(); ++I) {
      F.Nested.push_back(FieldOfColumn(Probe.Columns[I], {}, I, false));
      F.Nested.back().Key = IsKey({"Id"}, F.Nested.back().Name);
    }
    DeriveNested(Db, F.Nested, N.Children);
    Fields.push_back(std::move(F));
  }
}

// Which nested query fills each DataSet field (declared fields are matched by name).
void MapNested(const std::vector<TAppServerField>& Fields, const std::vector<TAppServerNestedQuery>& Nested, TNestedQueries& Map) {
  for (const TAppServerField& F : Fields) {
    if (F.Type != TprotFieldType::DataSet) continue;
    const TAppServerNestedQuery* Q = nullptr;
    for (const auto& N : Nested)
      if (Upper(N.Field) == Upper(F.Name)) Q = &N;
    if (!Q) throw Exception("Вложенный набор данных " + F.Name + " не имеет запроса");
    // The key is the field's address, so the field vectors must not be changed or copied between
    // mapping and writing.
    Map[&F] = Q;
    MapNested(F.Nested, Q->Children, Map);
  }
}

}  // namespace

Variant ReadTreePacket(TAppServerDatabase& Db, const TAppServerTreeQuery& Query, const std::vector<TAppServerParam>& Params,
                       int32_t MaxRows, int32_t& RecsOut, const TprotDataSet* Declared, const std::string& TableName) {
  const TAppServerReadScope Guard(Db);
  std::vector<TAppServerParam> Bound;
  for (const auto& P : Params) {
    bool Fixed = false;
    // With Params {A, B} and Fixed {a}, Bound becomes {B, a}: the caller's A is dropped whatever
    // its case.
    for (const auto& F : Query.Fixed) Fixed = Fixed || Upper(F.Name) == Upper(P.Name);
    if (!Fixed) Bound.push_back(P);
  }
  Bound.insert(Bound.end(), Query.Fixed.begin(), Query.Fixed.end());
  const auto Rows = Db.Query(Query.Sql, Bound, MaxRows < 0 ? -1 : MaxRows);
  std::vector<TAppServerField> Fields;
  if (Declared) {
    Fields = FieldsOf(*Declared);
  } else {
    for (size_t I = 0; I < Rows.Columns.size(); ++I) {
      TAppServerColumn C = Rows.Columns[I];
      for (const auto& [Name, Type] : Query.Types)
        if (Upper(Name) == Upper(C.Name)) C.DeclType = Type;
      Fields.push_back(FieldOfColumn(C, Rows.Rows, I, false));
      Fields.back().Key = IsKey(Query.KeyFields, C.Name);
    }
    DeriveNested(Db, Fields, Query.Nested);
  }
  TNestedQueries Map;
  MapNested(Fields, Query.Nested, Map);
  RecsOut = static_cast<int32_t>(Rows.Rows.size());
  return WriteProviderPacket(Fields, TableName, Rows, [&](const TAppServerField& F, const TAppServerResultSet& Master, size_t Row) {
    const auto& M = Master.Rows[Row];
    // MasterId is the first column by position, so reordering a master's SELECT changes which
    // child rows are found.
    return Db.Query(Map.at(&F)->Sql, {{"MasterId", M.empty() ? Variant::Null() : M[0]}});
  });
}
