// Variant values: the no-value rule, conversions with defaults, equality, and the variant
// byte arrays in which GUIDs, integer arrays, strings, streams and files travel.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulLists.h"  // TDuplicates
#include "runtime/pulStreams.h"

using TpulVariantDynArray = std::vector<Variant>;

// The no-value rule the whole system uses: Empty, Null, a date equal to NoDate, an interface
// kind without interface, an empty text. An array is always a value; 0, False, ' ' are values.
bool VarIsEmptyValue(const Variant& V);

// Conversions that give the default for no value and raise for a value that does not convert.
int32_t VarToIntDef(const Variant& V, int32_t Default);
int32_t VarToIntOrZero(const Variant& V);
int64_t VarToInt64Def(const Variant& V, int64_t Default);
int64_t VarToInt64OrZero(const Variant& V);
Currency VarToCurrDef(const Variant& V, Currency Default);
Currency VarToCurrOrZero(const Variant& V);
double VarToFloatDef(const Variant& V, double Default);
double VarToFloatOrZero(const Variant& V);
bool VarToBoolDef(const Variant& V, bool Default);
bool VarToBoolOrFalse(const Variant& V);
TDateTime VarToDateDef(const Variant& V, TDateTime Default);
TDateTime VarToDateOrNoDate(const Variant& V);
TGUID VarToGUIDDef(const Variant& V, const TGUID& Default);
TGUID VarToGUIDOrNull(const Variant& V);
std::string VarToTextDef(const Variant& V, const std::string& Default);  // UTF-8

// Equality including Empty, Null and one-dimensional arrays; never raises (values that cannot
// be compared are not equal).
bool VarSameValues(const Variant& A, const Variant& B);
// The first value that holds a value, copied; Null when none does.
Variant VarCoalesce(std::initializer_list<Variant> Values);
Variant VarArrayFirstNotEmpty(const Variant& A);
// Appends to a one-dimensional array; a clear A becomes the array [Value] with bounds 0..0.
void VarArrayAppend(Variant& A, const Variant& Value);
bool VarIsGUIDText(const Variant& V);
// Null/Empty: no items; an array: its elements from low to high bound; otherwise [V].
void VarToVariantArray(const Variant& V, TpulVariantDynArray& Items);

// Byte arrays: one-dimensional arrays of kind byte with bounds 0..length-1.
bool VarIsByteArray(const Variant& V);
Variant BufferToVarByteArray(const void* Buffer, size_t Size);
void VarByteArrayToBuffer(const Variant& V, void* Buffer, size_t MaxSize);
// A view of the array's bytes (the bytes of its elements for other fixed-width kinds).
std::string_view VarByteArrayBytes(const Variant& V);
Variant GUIDToVarByteArray(const TGUID& GUID);
// Raises EVariantInvalidArgError for an array of fewer than 16 bytes.
TGUID VarByteArrayToGUID(const Variant& V);
Variant IntegerArrayToVarByteArray(const std::vector<int32_t>& Values);
void VarByteArrayToIntegerArray(const Variant& V, std::vector<int32_t>& Values);
// Texts travel as their ANSI (Windows-1251) bytes; the C++ side is UTF-8.
Variant StringToVarByteArray(const std::string& Utf8);
std::string VarByteArrayToString(const Variant& V);
std::string VarByteArrayToHex(const Variant& V);
// Count 0: the whole stream from its start; otherwise Count bytes from the position.
Variant StreamToVarByteArray(TStream& Stream, int64_t Count);
void VarByteArrayToStream(const Variant& V, TStream& Stream);
void VarByteArrayToFile(const Variant& V, const std::string& FileName);

// A read-only stream over the bytes of a variant byte array; no copy of the bytes is made.
class TpulReadVariantStream : public TpulMemoryStream {
public:
  // Empty or Null give an empty stream; anything but an array of fixed-width elements raises.
  explicit TpulReadVariantStream(const Variant& Data);
  const Variant& Data() const { return FData; }

private:
  Variant FData;
};

// A string list whose items each carry a variant (Empty = no value). Sorted, it keeps its items
// in name order (without regard to case unless CaseSensitive): Add puts a name in its place and,
// for a name already there, follows Duplicates (dupIgnore gives the existing item's index, so
// AddValue replaces that item's value; dupError raises); Insert, SetStrings and Move raise.
class TpulStringVariantList {
public:
  TpulStringVariantList() = default;
  TpulStringVariantList(const TpulStringVariantList&) = delete;
  TpulStringVariantList& operator=(const TpulStringVariantList&) = delete;
  virtual ~TpulStringVariantList() = default;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const std::string& Strings(int32_t Index) const;
  void SetStrings(int32_t Index, const std::string& S);
  // Case-insensitive like the platform's string list; -1 when absent.
  int32_t IndexOf(const std::string& S) const;
  int32_t Add(const std::string& S);
  void Insert(int32_t Index, const std::string& S);
  int32_t AddValue(const std::string& Name, const Variant& Value);
  Variant GetValue(int32_t Index) const;
  void SetValue(int32_t Index, const Variant& Value);
  void AddStrings(const TpulStringVariantList& Source);
  void Delete(int32_t Index);
  void Clear();
  void Move(int32_t CurIndex, int32_t NewIndex);
  bool Sorted() const { return FSorted; }
  // Switching it on sorts the items.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again by the new comparison.
  void SetCaseSensitive(bool Value);
  // Binary search of a sorted list: True when found; Index is the item's place (the first of
  // equal ones unless duplicates are accepted), or where the name would go.
  bool Find(const std::string& S, int32_t& Index) const;
  // Sorts an unsorted list by name (equal names keep no particular order).
  void Sort();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // Called after every change outside an update bracket, and at the end of the bracket.
  std::function<void(TpulStringVariantList* Sender)> OnChange;

private:
  struct TItem {
    std::string Name;
    std::unique_ptr<Variant> Value;
  };
  void CheckIndex(int32_t Index) const;
  void CheckNotSorted() const;
  int CompareNames(const std::string& A, const std::string& B) const;
  void SortItems();
  void Changed();
  std::vector<TItem> FItems;
  int32_t FUpdateCount = 0;
  bool FChangedInUpdate = false;
  bool FSorted = false, FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};
