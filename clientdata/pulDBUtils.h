// Dataset operations shared by the data frames, the client datasets and the business
// screens: key texts, changed-key lists, bookmarks over nested datasets, record snapshots,
// switching controls off and on through nested datasets, key fields and the parameters
// that carry them, parameter packing for the server, field checks, integer arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "runtime/pulLists.h"

// ---- interfaces the system's client datasets implement ------------------------------------

// Sets several parameter values in one call; True when something changed.
class IpulDataSetParams {
public:
  virtual ~IpulDataSetParams() = default;
  virtual bool SetParamValues(const std::string& Names, const Variant& Values) = 0;
};

// The detail datasets bound to a dataset besides its nested datasets.
class IpulBoundDetails {
public:
  virtual ~IpulBoundDetails() = default;
  virtual const std::vector<TDataSet*>* GetBoundDetailDataSets() = 0;
};

// ---- no value --------------------------------------------------------------------------------

// Empty, Null, the no-date value, an interface variant holding none, an empty string.
bool IsEmptyValue(const Variant& V);

// ---- changed-record keys --------------------------------------------------------------------

class TpulUpdateStatusKey : public TpulObject {
public:
  TpulUpdateStatusKey(const Variant& AKey, uint8_t AStatus) : Key(AKey), Status(AStatus) {}
  Variant Key;
  uint8_t Status;
};

class TpulUpdateStatusKeyList {
public:
  explicit TpulUpdateStatusKeyList(uint8_t Kind);
  ~TpulUpdateStatusKeyList();
  uint8_t Kind() const { return FKind; }
  int Count() const;
  // A second equal key raises the list's duplicates error.
  void Add(const Variant& Key, uint8_t Status);
  bool Contains(const Variant& Key) const;
  // Calls back in key order for the statuses in StatusSet (bit n = status n, 0..7); stops at
  // the first True and returns it.
  bool ForEachWithStatus(const std::function<bool(const Variant& Key, uint8_t Status)>& Callback,
                         uint8_t StatusSet) const;

private:
  uint8_t FKind;
  std::unique_ptr<TpulObjectList> FList;
};

// ---- key texts --------------------------------------------------------------------------------

std::string KeyValueToText(const Variant& V);
std::string KeyToText(const Variant& Key);

// ---- bookmarks over nested datasets ------------------------------------------------------------

class TpulSaveBookmarksObject {
public:
  TpulSaveBookmarksObject(TDataSet* DataSet, bool NestedOnly, bool SkipEditing);
  ~TpulSaveBookmarksObject();
  void Restore();

private:
  void Save(TDataSet* DataSet, bool SkipEditing, bool Self);
  struct TEntry {
    std::string Bookmark;
    TDataSet* DataSet;
  };
  std::vector<TEntry> FEntries;
};

// Keeps a dataset's current record for the rest of a scope: the walk over its rows may move
// it, the record comes back when the scope is left (a record gone meanwhile is not an error).
// The controls may be switched off for that time; they come back after the record.
enum class TpulKeepControls { Leave, Disable, DisableNested };

class TpulKeepPosition {
public:
  explicit TpulKeepPosition(TDataSet& DataSet, TpulKeepControls Controls = TpulKeepControls::Leave);
  ~TpulKeepPosition();
  TpulKeepPosition(const TpulKeepPosition&) = delete;
  TpulKeepPosition& operator=(const TpulKeepPosition&) = delete;

private:
  TDataSet& FDataSet;
  TpulKeepControls FControls;
  std::string FBookmark;
};

// ---- record snapshots ----------------------------------------------------------------------

struct TpulStoredFields;

class TpulStoredRecord {
public:
  std::vector<Variant> Values;  // per stored field; blobs as their bytes
  std::vector<bool> Nulls;
  std::vector<std::vector<std::unique_ptr<TpulStoredRecord>>> Nested;  // per dataset field
};

// The writable data fields of a dataset, and what they hold for nested datasets.
struct TpulStoredField {
  int32_t FieldNo = 0;
  std::string FieldName;
  bool IsBlob = false;
  std::unique_ptr<TpulStoredFields> NestedFields;
};
struct TpulStoredFields {
  std::vector<TpulStoredField> Fields;
  int BlobCount = 0;
  int NestedCount = 0;
};

class TpulStoredDataSet {
public:
  // Count 0: all records from the first; Count n: n records from the current one.
  TpulStoredDataSet(TDataSet* DataSet, int Count);
  ~TpulStoredDataSet();
  int RecordCount() const { return int(FRecords.size()); }
  void AppendStoredRecords(TDataSet* Target);

private:
  TpulStoredFields FFields;
  std::vector<std::unique_ptr<TpulStoredRecord>> FRecords;
};

// ---- nested datasets and controls -------------------------------------------------------------

const std::vector<TDataSet*>* GetNestedDataSets(TDataSet* DataSet);
void GetAllNestedDataSets(TDataSet* DataSet, std::vector<TDataSet*>& List);

// The datasets a recursive disable went through, held until the matching enable: a dataset
// destroyed in between leaves the list. The holder made for a dataset is kept with it (found
// again by FindNestedDataSetsHolder) and goes when it is freed or when the dataset goes.
class TpulNestedDataSetsHolder {
public:
  // Holds DataSet's nested datasets and the datasets bound to it (GetAllNestedDataSets).
  explicit TpulNestedDataSetsHolder(TDataSet* DataSet);
  ~TpulNestedDataSetsHolder();
  TpulNestedDataSetsHolder(const TpulNestedDataSetsHolder&) = delete;
  TpulNestedDataSetsHolder& operator=(const TpulNestedDataSetsHolder&) = delete;
  TDataSet* DataSet() const { return FDataSet; }
  const std::vector<TDataSet*>& DataSets() const { return FDataSets; }
  void Add(TDataSet* DataSet);
  void Remove(TDataSet* DataSet);

private:
  TDataSet* FDataSet;
  std::vector<TDataSet*> FDataSets;
};
// A new holder kept with DataSet (replacing one it had).
TpulNestedDataSetsHolder& CreateNestedDataSetsHolder(TDataSet* DataSet);
TpulNestedDataSetsHolder* FindNestedDataSetsHolder(TDataSet* DataSet);
void FreeNestedDataSetsHolder(TDataSet* DataSet);

void DisableDataSetControls(TDataSet* DataSet, bool Recursive);
void EnableDataSetControls(TDataSet* DataSet, bool Recursive);
void DisableNestedDataSetControls(TDataSet* DataSet, bool Recursive);
void EnableNestedDataSetControls(TDataSet* DataSet, bool Recursive);
void SetDataSetEnableEvent(TDataSet* DataSet, TDataEvent Event, bool Recursive);
void RefreshDataSetControls(TDataSet* DataSet, bool Recursive);
void SendDataSetEvent(TDataSet* DataSet, TDataEvent Event, intptr_t Info, bool Recursive);

// ---- editing tests and values ------------------------------------------------------------------

bool IsDataSetEditing(const TDataSet* DataSet);
bool IsDataSetOrParentEditing(const TDataSet* DataSet);
void SetFieldValueAndPost(TDataSet* DataSet, const std::string& FieldName, const Variant& Value);
void SetFieldValueForced(TField* Field, const Variant& Value);
// A new field of Field's class with its size, name, required and read-only flags, data type,
// precision (BCD fields), fixed-char flag (string fields) and field kind, attached to DataSet,
// which owns it as it owns all its fields.
TField* CloneField(TDataSet* DataSet, const TField* Field);

// ---- key fields and parameters -----------------------------------------------------------------

// The one-character list that stands for every pfInKey field.
inline const std::string KeyFieldsMarker = std::string(1, '\x06');
std::string GetKeyFieldNames(const TDataSet* DataSet);
void AppendKeyRecord(TDataSet* DataSet, const Variant& KeyValues);
void SetKeyParams(TParams& Params, const TDataSet* DataSet, const Variant& KeyValues);
void ClearKeyParams(TParams& Params, const TDataSet* DataSet);
void AssignKeyParams(TParams& Params, const TDataSet* DataSet);
bool ApplyDataSetParams(TDataSet* DataSet, const std::string& Names, const Variant& Values);
bool SameParam(const TParam& A, const TParam& B, bool IgnoreValue);
bool SameParams(const TParams& A, const TParams& B, bool IgnoreValue);
void AssignParamValue(TParam& Dest, const TParam& Source);
void AssignParamValues(TParams& Dest, const TParams& Source);

// Parameter types as a bit set: bit n for TParamType n.
using TParamTypes = uint8_t;
inline constexpr TParamTypes AllParamTypes = 0x1F;
Variant PackParams(const TParams& Params, TParamTypes Types = AllParamTypes, bool WithValues = true,
                   bool Extended = false);
void UnpackParams(const Variant& Packed, TParams& Params, bool ValuesOnly);
void PackParamDescriptors(const TParams& Params, Variant& V);

// ---- field lists and values ----------------------------------------------------------------------

bool FindNameInList(const std::string& Name, const std::string& List, int& Index, int& Start, int& Stop);
int IndexOfNameInList(const std::string& Name, const std::string& List);
Variant GetFieldsValue(const std::vector<TField*>& Fields);
Variant GetFieldsDisplayText(const std::vector<TField*>& Fields);
void ConcatFieldTexts(TDataSet* DataSet, const std::string& FieldName, const std::string& Separator,
                      std::string& Text, bool SkipEmpty);
Variant MultiLanguageValueFromRows(TDataSet* DataSet, const std::string& Names);

// ---- field checks ----------------------------------------------------------------------------------

[[noreturn]] void FieldError(TField* Field, const std::string& Message, const TDataSet* Component = nullptr);
// The same with Pattern formatted with Arguments (the platform's Format).
[[noreturn]] void FieldErrorFmt(TField* Field, const std::string& Pattern, std::initializer_list<Variant> Arguments,
                                const TDataSet* Component = nullptr);
void CheckFieldNotEmpty(TField* Field);
void CheckFieldByNameNotEmpty(TDataSet* DataSet, const std::string& FieldName);
void CheckFieldDateRange(TField* Field, TDateTime Min, TDateTime Max);
void CheckFieldDate(TField* Field);
void CheckFieldInterval(TField* FromField, TField* ToField);

// ---- integer arrays in variants ------------------------------------------------------------------

Variant IntegerArrayToVarString(const std::vector<int32_t>& Items);
std::vector<int32_t> VarStringToIntegerArray(const Variant& V);
Variant IntegerArrayToVarBytes(const std::vector<int32_t>& Items);
std::vector<int32_t> VarBytesToIntegerArray(const Variant& V);
std::string IntegerArrayToText(const std::vector<int32_t>& Items, const std::string& Separator);
std::string VarIntegerArrayToText(const Variant& V, const std::string& Separator);

// ---- XML -------------------------------------------------------------------------------------------

// The child element (or attribute) Name of Parent, found or made, takes the Base64 text of the
// ANSI (Windows-1251) bytes of Text; Node is that node.
class TpulXMLNode;
void WriteXMLAnsiBytes(const TpulXMLNode& Parent, const std::string& Name, const std::string& NamespaceURI,
                       TpulXMLNode& Node, bool AsAttribute, const std::string& Text);
