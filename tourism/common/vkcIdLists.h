// Sets of record ids in their packed form (32-bit little-endian integers back to back, carried as
// an ANSI string of those bytes, as a variant byte array, or as an integer array; an empty list is
// Null), id lists written as text ("5, 3, 7"), and integer and text arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;
class TpulCustomDataFrame;

using TIntegerArray = std::vector<int32_t>;
using TWideStringArray = std::vector<std::u16string>;
using TStringArray = std::vector<std::string>;

// ---- integer and text arrays ------------------------------------------------------------------

int32_t IndexOfInteger(int32_t Value, const TIntegerArray& Array);
inline bool ContainsInteger(int32_t Value, const TIntegerArray& Array) { return IndexOfInteger(Value, Array) >= 0; }
// A positive delta grows the array; otherwise it shrinks by the delta's magnitude (to 0 at most).
void ResizeIntegerArray(TIntegerArray& Array, int32_t Delta);
inline void AddInteger(int32_t Value, TIntegerArray& Array) { Array.push_back(Value); }
void AddIntegerUnique(int32_t Value, TIntegerArray& Array);
// A variant byte array of the packed ids; Null for an empty array.
Variant IntegerArrayToBlobVariant(const TIntegerArray& Array);
// The first index whose text equals the text (case-sensitive), -1 when absent.
int32_t IndexOfWideString(const std::string& Text, const TWideStringArray& Array);
void ResizeWideStringArray(TWideStringArray& Array, int32_t Delta);
// Appends each source text the target does not hold (compared after a trip through the ANSI code page).
void AddWideStringsUnique(const TWideStringArray& Source, TWideStringArray& Target);
// C := the strings of A that B holds (compared without regard to case), in A's order.
void IntersectStringLists(const TStringArray& A, const TStringArray& B, TStringArray& C);
// C := the strings of A that B does not hold.
void SubtractStringLists(const TStringArray& A, const TStringArray& B, TStringArray& C);
// Texts stored one after another as a 32-bit length and that many bytes (ANSI), until fewer
// than two bytes remain; a length that runs past the end raises the stream read error.
void VarBytesToStringArray(const Variant& Bytes, TStringArray& Array);

// ---- packed id lists ------------------------------------------------------------------------------

// The packed bytes of a value: an ANSI string, a byte array (or another array of fixed-width
// elements); none for Empty and Null.
std::string PackedIdBytes(const Variant& Value);
// The ids of a packed value (a trailing part shorter than 4 bytes is no id).
TIntegerArray UnpackIds(const Variant& Value);
std::string PackIds(const TIntegerArray& Ids);
// The text form (an ANSI string variant), Null for no ids.
Variant PackedIdsToText(const TIntegerArray& Ids);

// The field's value (empty as 0) of every record by record number, without moving.
std::string PackIntegerFieldValues(TpulCustomClientDataSet& DataSet, const std::string& FieldName);
std::string PackChildFrameIntegerFieldValues(TpulCustomDataFrame* Frame, const std::string& FieldName);
bool IsIdInPackedList(int32_t Id, const Variant& Packed);
// Every id of A is in B (true for an empty A).
bool IsIdListSubset(const Variant& A, const Variant& B);
// The same set of ids, whatever the order and repetitions (Null counts as empty).
bool SameIdLists(const Variant& A, const Variant& B);
// The packed text of the field's values over the dataset's records (with AllRecords over every
// row of its data, the dataset not moving; otherwise walking the dataset, which stays at its end);
// Null when there are none. The field must exist and hold a 32-bit integer in the current record.
void GetIdListBlobValue(TpulCustomClientDataSet& DataSet, const std::string& FieldName, bool AllRecords, Variant& Value);
// Makes the child frame hold exactly one record per listed id (deleting the others, appending the
// missing ones through the frames); stops at the first refusal. Then applies the master frame when
// it is editing.
void SyncChildFrameWithIdList(const Variant& Packed, TpulCustomDataFrame* ChildFrame, const std::string& FieldName);
// The same without the master's apply: false when a step was refused.
bool SyncFrameRecordsWithIds(const TIntegerArray& Ids, TpulCustomDataFrame* Frame, const std::string& FieldName);

// ---- id lists as text --------------------------------------------------------------------------------

// The items of comma text (commas, blanks and control characters separate; a double-quoted item
// keeps its blanks), upper-cased when asked, trimmed, empty ones dropped and, when asked, every
// repetition of an earlier item dropped.
void SplitListText(const std::string& Text, TStringArray& List, bool UpperCase, bool RemoveDuplicates);
// The ids of the text; Sort orders them as texts (10 before 9); equal neighbours merge. A
// non-numeric item raises EConvertError.
void ParseIdListText(const std::string& Text, bool Sort, bool RemoveDuplicates, TIntegerArray& Ids);
// Null for an empty text; else a variant byte array (with no elements when there are no ids).
Variant IdListTextToVarArray(const std::string& Text, bool Sort, bool RemoveDuplicates);
// The text form, Null when there are no ids.
Variant IdListTextToBlobVariant(const std::string& Text, bool Sort, bool RemoveDuplicates);
// The names of the first 10 ids of the current record's id-list field, joined by ", " (with ", …"
// after them when there are more). Without FullNames each is the record's name in the current
// language, else (and when that is empty) its display text.
std::string FormatIdListNames(TpulCustomClientDataSet& DataSet, const std::string& FieldName,
                              TpulCustomClientDataSet& Reference, bool FullNames);
