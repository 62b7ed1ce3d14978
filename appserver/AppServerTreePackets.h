// Typed data packets read from SQL, with nested datasets: what reference lookups and loaders send.
//
// A column's field type comes from its declared type: INTEGER, BIGINT, BOOLEAN (0/1), DATETIME
// (days since 30 Dec 1899), CURRENCY, REAL, VARCHAR(n), TEXT (a memo), BLOB, GUID (braced text)
// and MLTEXT, a multi-language name kept readable in the SQL files as "RUS=Москва|EN=Moscow" (a
// text without "=" is Russian) and sent as the client's multi-language value; so is every column
// whose name ends with "_multilanguage". A column without a declared type (an expression) takes
// the type the query gives it, else the type of its first value.
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerPacketWriter.h"
#include "runtime/Variant.h"

struct TAppServerNestedQuery {
  std::string Field;  // the dataset field of the master
  std::string Sql;    // the rows of one master row; the master's first column is bound as :MasterId
  std::vector<TAppServerNestedQuery> Children;
};

struct TAppServerTreeQuery {
  std::string Sql;                     // the root rows; parameters are bound by name
  std::vector<std::string> KeyFields;  // flagged as the key of the root rows
  std::vector<TAppServerNestedQuery> Nested;
  // Declared types of root columns that are expressions (column name, type).
  std::vector<std::pair<std::string, std::string>> Types = {};
  // Values the provider itself binds (a caller's parameter of the same name does not count).
  std::vector<TAppServerParam> Fixed = {};
};

// The packet of the root rows with their nested rows. MaxRows < 0: all rows; RecsOut: root rows.
// Declared: the provider's fields (its descriptor's); without them the query's columns give them.
Variant ReadTreePacket(TAppServerDatabase& Db, const TAppServerTreeQuery& Query,
                       const std::vector<TAppServerParam>& Params, int32_t MaxRows, int32_t& RecsOut,
                       const TprotDataSet* Declared = nullptr, const std::string& TableName = "");
