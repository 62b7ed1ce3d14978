// The one writer of the stand-in's data packets. Every provider's packet is written here from a
// list of fields: its descriptor's (protocol/), or, for a provider not declared there yet, the
// fields its query's declared column types give. A field's type alone decides how its values
// travel: a multi-language field is a blob holding the multi-language value with the packet's
// mapping line for it, so the client makes a multi-language field of it, whatever the provider.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"

struct TAppServerField {
  std::string Name;
  TprotFieldType Type = TprotFieldType::String;
  int32_t Size = 0;
  bool Key = false;
  std::vector<TAppServerField> Nested;  // the fields of a DataSet field's rows
};

// The fields a descriptor declares.
std::vector<TAppServerField> FieldsOf(const TprotDataSet& DataSet);

// The type a declared SQL column type gives (INTEGER, BIGINT, BOOLEAN, DATETIME, CURRENCY, REAL,
// VARCHAR(n), TEXT, BLOB, GUID, MLTEXT); a column whose name ends with "_multilanguage" is
// multi-language. Flat: TEXT is a string (the flat providers' reading) rather than a memo. A
// column without a declared type takes the type of its first value.
TAppServerField FieldOfColumn(const TAppServerColumn& Column, const std::vector<std::vector<Variant>>& Rows, size_t Index,
                              bool Flat);

// The rows of a nested dataset under one master row (the master's result set and row index).
using TAppServerNestedRows = std::function<TAppServerResultSet(const TAppServerField& Field, const TAppServerResultSet& Master,
                                                               size_t MasterRow)>;

// The packet of Rows over Fields: values are taken from the result set's column of the field's
// name (any case; a field without a column raises), nested rows from Nested. TableName, when
// given, is the packet's TABLE_NAME; key fields are flagged and make the packet's primary key.
// Params: optional parameters the packet carries besides (name and value).
Variant WriteProviderPacket(const std::vector<TAppServerField>& Fields, const std::string& TableName,
                            const TAppServerResultSet& Rows, const TAppServerNestedRows& Nested = {},
                            const std::vector<std::pair<std::string, Variant>>& Params = {});

// A multi-language value from its readable form ("RUS=Москва|EN=Moscow"; a text without "=" is
// Russian), and back (one Russian text stays plain). Null for an empty text.
Variant MLTextFromReadable(const std::string& Text);
std::string MLTextToReadable(const Variant& Value);
// The Russian text of a multi-language value as the tables keep it ("RUS=...|EN=...").
std::string RussianText(const Variant& V);
