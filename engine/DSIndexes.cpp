// Indexes of a store and the comparison of field values and records on which every order, key
// search, range and unique check rests.
#include "engine/DSBase.h"

#include "engine/DSCursor.h"
#include "engine/oxBcd.h"
#include "engine/oxCollation.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The values are copied out because the pointers may have no alignment for T. Comparing instead of
// subtracting avoids overflow, for example with the smallest int32_t against 1.
template <typename T>
int Cmp(const void* a, const void* b) {
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

int CmpDouble(const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  // NaN sorts after every number so that the order stays total.
  bool nx = std::isnan(x), ny = std::isnan(y);
  // Two NaNs are equal, so a sort does not see each of them as larger than the other.
  if (nx || ny) return nx == ny ? 0 : nx ? 1 : -1;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Bytes have no collation; they are ordered by their bytes and then by length, so that every sort
// sees a total order (equal values still compare as 0).
int CmpBytes(const uint8_t* a, uint32_t la, const uint8_t* b, uint32_t lb) {
  // The shared prefix decides first: {1, 2} sorts before {1, 2, 0} by length, but {1, 3} sorts
  // after it by content.
  uint32_t n = la < lb ? la : lb;
  int c = n ? std::memcmp(a, b, n) : 0;
  if (c) return c < 0 ? -1 : 1;
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// The limit of 32 is the size of szName, so a name that fills the array without a terminator is
// not read beyond its end.
bool SameName(const char* a, const char* b) { return strncasecmp(a, b, 32) == 0; }

}  // namespace

// A null pointer stands for a missing value: it sorts before any present value and equals another
// missing one. Len1 and Len2 are the sizes of the value areas, not the lengths of the contents.
// AppendSortKey must give the same order for the types it supports, so change both together.
int TDSBase::CompareValues(uint32_t FieldType, const void* Value1, const void* Value2, uint32_t Len1, uint32_t Len2,
                           bool CaseInsensitive) const {
  if (!Value1 || !Value2) return Value1 ? 1 : Value2 ? -1 : 0;
  const auto* a = static_cast<const uint8_t*>(Value1);
  const auto* b = static_cast<const uint8_t*>(Value2);
  switch (FieldType) {
    case fldZSTRING: {
      const char* s1 = static_cast<const char*>(Value1);
      const char* s2 = static_cast<const char*>(Value2);
      return CompareStringSort(s1, strnlen(s1, Len1), s2, strnlen(s2, Len2), CaseInsensitive);
    }
    case fldUNICODE: {
      uint16_t n1, n2;
      std::memcpy(&n1, a, 2);
      std::memcpy(&n2, b, 2);
      // The stored count is limited to what fits behind the two-byte prefix. With Len1 = 10 and a
      // count of 20, n1 becomes 8, that is four code units.
      if (Len1 >= 2 && n1 > Len1 - 2) n1 = uint16_t(Len1 - 2);
      if (Len2 >= 2 && n2 > Len2 - 2) n2 = uint16_t(Len2 - 2);
      std::u16string w1(n1 / 2, u'\0'), w2(n2 / 2, u'\0');
      std::memcpy(w1.data(), a + 2, w1.size() * 2);
      std::memcpy(w2.data(), b + 2, w2.size() * 2);
      return CompareStringSortW(w1.data(), w1.size(), w2.data(), w2.size(), CaseInsensitive);
    }
    case fldDATE: case fldINT32: case fldTIME: return Cmp<int32_t>(a, b);
    case fldINT16: return Cmp<int16_t>(a, b);
    case fldUINT16: return Cmp<uint16_t>(a, b);
    case fldUINT32: return Cmp<uint32_t>(a, b);
    case fldINT64: return Cmp<int64_t>(a, b);
    case fldUINT64: return Cmp<uint64_t>(a, b);
    case fldBOOL: {
      uint16_t x, y;
      std::memcpy(&x, a, 2);
      std::memcpy(&y, b, 2);
      // Any non-zero value is true, so 1 and 0xFFFF are equal; false sorts before true.
      return (x != 0) == (y != 0) ? 0 : x == 0 ? -1 : 1;
    }
    case fldFLOAT: case fldFLOATIEEE: case fldTIMESTAMP: return CmpDouble(a, b);
    case fldBCD: case fldFMTBCD: {
      TBcd x, y;
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      return BcdCompare(x, y);
    }
    case fldBYTES: return CmpBytes(a, Len1, b, Len2);
    case fldVARBYTES: {
      uint16_t n1, n2;
      std::memcpy(&n1, a, 2);
      std::memcpy(&n2, b, 2);
      if (Len1 >= 2 && n1 > Len1 - 2) n1 = uint16_t(Len1 - 2);
      if (Len2 >= 2 && n2 > Len2 - 2) n2 = uint16_t(Len2 - 2);
      return CmpBytes(a + 2, n1, b + 2, n2);
    }
    // Types without a case compare as equal, so a key field of such a type leaves the decision to
    // the next key field or the record id.
    default: return 0;
  }
}

// FieldNo is 1-based and is not checked here; CompareRecords filters out numbers outside the field
// list before calling.
int TDSBase::CompareFields(const uint8_t* Rec1, const uint8_t* Rec2, uint32_t FieldNo, bool CaseInsensitive) const {
  const DSFLDDesc& f = FFields[FieldNo - 1];
  if (f.iFldType == int32_t(fldBLOB)) {
    // By content: a delta must not take a changed blob for an unchanged one. A blob not fetched
    // equals only another one not fetched.
    const bool n1 = Rec1[f.iNullOffsInRec] != dsIndValue, n2 = Rec2[f.iNullOffsInRec] != dsIndValue;
    uint32_t l1 = 0, l2 = 0;
    bool f1 = true, f2 = true;
    try {
      // An EOXDBError from the length call is taken to mean that the blob is not fetched, so it
      // must not leave this function.
      GetBlobLength(Rec1, FieldNo, l1);
    } catch (const EOXDBError&) {
      f1 = false;
    }
    try {
      GetBlobLength(Rec2, FieldNo, l2);
    } catch (const EOXDBError&) {
      f2 = false;
    }
    // This is decided before the null test: a blob that is not fetched sorts before a fetched one,
    // even a null one.
    if (!f1 || !f2) return f1 == f2 ? 0 : (f1 ? 1 : -1);
    if (n1 || n2) return n1 == n2 ? 0 : (n1 ? -1 : 1);
    std::vector<uint8_t> b1(l1), b2(l2);
    if (l1) GetBlobValue(Rec1, FieldNo, 0, l1, b1.data());
    if (l2) GetBlobValue(Rec2, FieldNo, 0, l2, b2.data());
    // When the common part is equal the shorter blob comes first: lengths 3 and 5 with the same
    // first three bytes give -1.
    const int c = std::memcmp(b1.data(), b2.data(), std::min(l1, l2));
    return c != 0 ? (c < 0 ? -1 : 1) : (l1 < l2 ? -1 : l1 > l2 ? 1 : 0);
  }
  // Null and blank indicators both become a null pointer, so the bytes of the value area are not
  // read for them and the two states sort alike.
  const uint8_t* v1 = Rec1[f.iNullOffsInRec] == dsIndValue ? Rec1 + f.iFldOffsInRec : nullptr;
  const uint8_t* v2 = Rec2[f.iNullOffsInRec] == dsIndValue ? Rec2 + f.iFldOffsInRec : nullptr;
  return CompareValues(uint32_t(f.iFldType), v1, v2, f.iFldLen, f.iFldLen, CaseInsensitive);
}

// A KeyCount of 0, or one above the number of key fields, means the whole key. With Full set,
// records with equal keys are ordered by record id, which gives sorting a fixed order; without it
// they compare as 0, which CheckUniqueKeys relies on. Without a descriptor the record id alone
// decides. SkipLink leaves out the field that ties a detail row to its master.
int TDSBase::CompareRecords(const DSIDXDesc* Desc, uint32_t KeyCount, const uint8_t* Rec1, const uint8_t* Rec2,
                            bool SkipLink, bool Full) const {
  if (Rec1 == Rec2) return 0;
  if (Desc) {
    uint32_t n = (KeyCount == 0 || KeyCount > uint32_t(Desc->iFields)) ? uint32_t(Desc->iFields) : KeyCount;
    for (uint32_t i = 0; i < n && i < dsMaxKeyFields; ++i) {
      uint32_t fld = uint32_t(Desc->iKeyFields[i]);
      if (SkipLink && fld == FLinkField) continue;
      if (fld < 1 || fld > FFields.size()) continue;
      int c = CompareFields(Rec1, Rec2, fld, Desc->bCaseInsensitive[i] != 0);
      // Negating the result also moves missing values to the end of a descending field. The record
      // id below is not negated.
      if (c) return Desc->bDescending[i] ? -c : c;
    }
    if (!Full) return 0;
  }
  int32_t a = RecId(Rec1), b = RecId(Rec2);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Runs under EngineGuard and compares with case taken into account, since the call has no flag for
// it.
DBResult TDSBase::CompareFieldValues(uint32_t FieldType, const void* Value1, const void* Value2, uint32_t Len1,
                                     uint32_t Len2, int32_t& Result) {
  return EngineGuard([&]() -> DBResult {
    Result = CompareValues(FieldType, Value1, Value2, Len1, Len2, false);
    return 0;
  });
}

DBResult TDSBase::GetIndexDescs(std::vector<DSIDXDesc>& IndexDescs) {
  return EngineGuard([&]() -> DBResult {
    IndexDescs = FIndexes;
    return 0;
  });
}

// FIndexes and FIndexCursors run in parallel with an offset of two, because the first two indexes
// have no cursor of their own: position 3 uses FIndexCursors[1]. For positions 0 and 1 the call
// succeeds with a null Cursor, so callers must not take null for failure. The name check catches
// lists that have come apart.
DBResult TDSBase::FindIndex(const char* Name, int32_t& Position, TDSCursor*& Cursor) const {
  Position = -1;
  Cursor = nullptr;
  if (!Name || !*Name) return DBERR_NOSUCHINDEX;
  for (size_t i = 0; i < FIndexes.size(); ++i) {
    if (!SameName(FIndexes[i].szName, Name)) continue;
    Position = int32_t(i);
    if (i < 2) return 0;
    if (i - 2 >= FIndexCursors.size() || !FIndexCursors[i - 2]) return DBERR_INVALIDINDEXSTRUCT;
    Cursor = FIndexCursors[i - 2].get();
    if (!SameName(Cursor->Index().szName, FIndexes[i].szName)) return DBERR_INVALIDINDEXSTRUCT;
    return 0;
  }
  return DBERR_NOSUCHINDEX;
}

// Looks for an index cursor with the same key fields in the same order and the same directions and
// case flags, whatever its name or uniqueness. Flags are compared as zero or non-zero, so 1 and -1
// match. The store keeps ownership of the result.
TDSCursor* TDSBase::FindSharedIndexCursor(const DSIDXDesc& Desc) const {
  for (const auto& c : FIndexCursors) {
    if (!c || c->Invalid()) continue;
    const DSIDXDesc& d = c->Index();
    if (d.iFields != Desc.iFields) continue;
    bool same = true;
    for (int32_t i = 0; i < d.iFields && same; ++i)
      same = d.iKeyFields[i] == Desc.iKeyFields[i] && (d.bDescending[i] != 0) == (Desc.bDescending[i] != 0) &&
             (d.bCaseInsensitive[i] != 0) == (Desc.bCaseInsensitive[i] != 0);
    if (same) return c.get();
  }
  return nullptr;
}

// Completes a caller's descriptor in place. In a detail store the link field is put in front of
// the key, so that rows of one master stay together: with link field 5, the key {2, 3} becomes {5,
// 2, 3}. The check for a link field already in front keeps a repeated call from adding it twice.
void TDSBase::PrepareIndexDesc(DSIDXDesc& Desc) const {
  if (Desc.iFields < 0 || Desc.iFields > int32_t(dsMaxKeyFields)) RaiseEngineCode(DBERR_TOOMANYFIELDS);
  if (FParent && FLinkField && Desc.iFields > 0 && Desc.iKeyFields[0] != int32_t(FLinkField)) {
    if (Desc.iFields >= int32_t(dsMaxKeyFields)) RaiseEngineCode(DBERR_TOOMANYFIELDS);
    // Runs from the end so that no entry is overwritten before it has moved up.
    for (int32_t i = Desc.iFields; i > 0; --i) {
      Desc.iKeyFields[i] = Desc.iKeyFields[i - 1];
      Desc.bDescending[i] = Desc.bDescending[i - 1];
      Desc.bCaseInsensitive[i] = Desc.bCaseInsensitive[i - 1];
    }
    Desc.iKeyFields[0] = int32_t(FLinkField);
    Desc.bDescending[0] = 0;
    Desc.bCaseInsensitive[0] = 1;
    ++Desc.iFields;
  }
  int32_t len = 0;
  for (int32_t i = 0; i < Desc.iFields; ++i) {
    int32_t f = Desc.iKeyFields[i];
    // The number must be checked before it is used as an index into FFields.
    if (f < 1 || f > int32_t(FFields.size())) RaiseEngineCode(DBERR_INVALIDINDEXSTRUCT);
    len += int32_t(FFields[f - 1].iFldLen);
  }
  Desc.iKeyLen = len;
}

// Dest must be as large as a record, because key values keep their record offsets and can then be
// compared like any record. For a blob only the indicator is copied: its slot holds pointers, and
// copying them would make two records refer to the same data.
void TDSBase::BuildKeyRecord(const uint8_t* Source, uint8_t* Dest, const DSIDXDesc& Desc) const {
  BlankRecord(Dest);
  for (int32_t i = 0; i < Desc.iFields && i < int32_t(dsMaxKeyFields); ++i) {
    const DSFLDDesc& f = Field(uint32_t(Desc.iKeyFields[i]));
    Dest[f.iNullOffsInRec] = Source[f.iNullOffsInRec];
    if (f.iFldType != int32_t(fldBLOB)) std::memcpy(Dest + f.iFldOffsInRec, Source + f.iFldOffsInRec, f.iFldLen);
  }
}

DBResult TDSBase::CreateIndex(const DSIDXDesc& IndexDesc) {
  return EngineGuard([&]() -> DBResult {
    if (!IndexDesc.szName[0]) return DBERR_INDEXNAMEREQUIRED;
    std::string name = DescName(IndexDesc.szName);
    for (const DSIDXDesc& d : FIndexes)
      if (SameName(d.szName, name.c_str())) return DBERR_NAMENOTUNIQUE;
    // Works on a copy, so the caller's descriptor does not show the added link field or the key
    // length.
    DSIDXDesc desc = IndexDesc;
    PrepareIndexDesc(desc);
    FIndexes.push_back(desc);
    // These two orders are listed without a cursor, which is why cursor positions are shifted by
    // two elsewhere.
    if (SameName(desc.szName, szDEFAULT_ORDER) || SameName(desc.szName, szCHANGEINDEX)) return 0;
    auto cursor = std::make_unique<TDSCursor>(ckIndex);
    TDSCursor* raw = cursor.get();
    FIndexCursors.push_back(std::move(cursor));
    try {
      raw->BindInternal(this, desc);
      // A cursor that is invalid after binding is reported as a key violation. The handler below
      // then removes the last entry of both lists, so they stay in step.
      if (raw->Invalid()) RaiseEngineCode(DBERR_KEYVIOL);
    } catch (...) {
      FIndexCursors.pop_back();
      FIndexes.pop_back();
      throw;
    }
    return 0;
  });
}

// The first two indexes cannot be removed, nor can one whose name an ordinary cursor is using.
DBResult TDSBase::RemoveIndex(const char* IndexName) {
  return EngineGuard([&]() -> DBResult {
    int32_t pos;
    TDSCursor* ic;
    DBResult r = FindIndex(IndexName, pos, ic);
    if (r) return r;
    if (pos < 2) return DBERR_ACTIVEINDEX;
    for (TDSCursor* c : FCursors)
      if (c->Kind() != ckIndex && SameName(c->Index().szName, FIndexes[pos].szName)) return DBERR_ACTIVEINDEX;
    FIndexes.erase(FIndexes.begin() + pos);
    // Must come before the erase below: the event carries the index cursor's address, and erasing
    // frees that cursor.
    for (TDSCursor* c : FCursors) c->HandleEvent(evIndexRemoved, reinterpret_cast<intptr_t>(ic), 0);
    FIndexCursors.erase(FIndexCursors.begin() + (pos - 2));
    return 0;
  });
}

// Raises a key violation when RecBuf would repeat the key of another record in a unique index.
// Replaces is the buffer of the record being modified and is recognised by its address, so it must
// be the pointer held in FRecords and not a copy.
void TDSBase::CheckUniqueKeys(const uint8_t* RecBuf, const uint8_t* Replaces) const {
  for (size_t i = 2; i < FIndexes.size(); ++i) {
    if (!FIndexes[i].bUnique) continue;
    if (i - 2 >= FIndexCursors.size()) continue;
    TDSCursor* c = FIndexCursors[i - 2].get();
    if (!c || c->Invalid()) continue;
    if (!SameName(c->Index().szName, FIndexes[i].szName)) RaiseEngineCode(DBERR_INVALIDINDEXSTRUCT);
    // A negative position means that no record has this key, so the index has no objection.
    int32_t at = c->KeySearch(keySEARCHEQ, 0, RecBuf, 0, false);
    if (at < 0) continue;
    const uint8_t* found = FRecords[c->View()[at]];
    if (found == Replaces) {
      // The replaced record itself; another record with the same key may follow it.
      if (size_t(at + 1) < c->View().size() &&
          CompareRecords(&c->Index(), 0, FRecords[c->View()[at + 1]], RecBuf, false, false) == 0)
        RaiseEngineCode(DBERR_KEYVIOL);
      continue;
    }
    RaiseEngineCode(DBERR_KEYVIOL);
  }
}

// Inserts held back while the flag was set are merged into the indexes when it is cleared.
void TDSBase::SetHoldInserts(bool Value) {
  FHoldInserts = Value;
  if (!Value) MergeHeldInserts();
}

void TDSBase::MergeHeldInserts() {
  for (auto& c : FIndexCursors)
    if (c) c->MergeHeld();
  // Detail stores have index cursors of their own, so the merge goes down through all levels.
  for (auto& n : FNested) n->MergeHeldInserts();
}

void TDSBase::RebuildIndexCursors() {
  for (auto& c : FIndexCursors)
    if (c) {
      // The mark is cleared before rebuilding, so that an earlier failure does not outlast the
      // records that caused it.
      c->SetInvalid(false);
      c->RebuildView(false, true);
    }
}

namespace {

// The highest byte goes first, so comparing bytes from the left gives numeric order: 0x0102 is
// stored as 01 02 and sorts before 02 00.
template <typename T>
void PutBigEndian(std::vector<uint8_t>& Key, T Value) {
  for (int i = int(sizeof(T)) - 1; i >= 0; --i) Key.push_back(uint8_t(uint64_t(Value) >> (8 * i)));
}

}  // namespace

// Turns a record's key into bytes whose plain byte order equals the order of CompareRecords with
// Full set, so a sort need not compare field by field. On false, Key may already hold some bytes
// and must be thrown away.
bool TDSBase::AppendSortKey(const DSIDXDesc& Desc, const uint8_t* Rec, std::vector<uint8_t>& Key) const {
  for (int32_t i = 0; i < Desc.iFields && i < int32_t(dsMaxKeyFields); ++i) {
    int32_t fld = Desc.iKeyFields[i];
    if (fld < 1 || fld > int32_t(FFields.size())) continue;
    const DSFLDDesc& f = FFields[fld - 1];
    size_t start = Key.size();
    const uint8_t* v = Rec + f.iFldOffsInRec;
    if (Rec[f.iNullOffsInRec] != dsIndValue) {
      // The marker decides between missing and present values before any value bytes are reached:
      // 0 sorts before 1, and a missing value adds nothing more.
      Key.push_back(0);
    } else {
      Key.push_back(1);
      switch (uint32_t(f.iFldType)) {
        case fldZSTRING: {
          const char* s = reinterpret_cast<const char*>(v);
          AppendStringSortKey(s, strnlen(s, f.iFldLen), Desc.bCaseInsensitive[i] != 0, Key);
          break;
        }
        case fldDATE: case fldINT32: case fldTIME: {
          int32_t x;
          std::memcpy(&x, v, 4);
          // Flipping the sign bit puts negative numbers first: -1 becomes 7FFFFFFF, 0 becomes
          // 80000000 and 1 becomes 80000001.
          PutBigEndian(Key, uint32_t(x) ^ 0x80000000u);
          break;
        }
        case fldINT16: {
          int16_t x;
          std::memcpy(&x, v, 2);
          PutBigEndian(Key, uint16_t(uint16_t(x) ^ 0x8000u));
          break;
        }
        case fldUINT16: {
          uint16_t x;
          std::memcpy(&x, v, 2);
          PutBigEndian(Key, x);
          break;
        }
        case fldUINT32: {
          uint32_t x;
          std::memcpy(&x, v, 4);
          PutBigEndian(Key, x);
          break;
        }
        case fldINT64: {
          int64_t x;
          std::memcpy(&x, v, 8);
          PutBigEndian(Key, uint64_t(x) ^ 0x8000000000000000ull);
          break;
        }
        case fldUINT64: {
          uint64_t x;
          std::memcpy(&x, v, 8);
          PutBigEndian(Key, x);
          break;
        }
        case fldBOOL: {
          uint16_t x;
          std::memcpy(&x, v, 2);
          Key.push_back(x ? 1 : 0);
          break;
        }
        case fldFLOAT: case fldFLOATIEEE: case fldTIMESTAMP: {
          double d;
          std::memcpy(&d, v, 8);
          uint64_t bits;
          if (std::isnan(d)) {
            bits = 0xFFF8000000000000ull;  // after every number
          } else {
            if (d == 0) d = 0;  // -0 and +0 are equal
            std::memcpy(&bits, &d, 8);
            // Positive numbers get their top bit set; negative ones are inverted whole, because a
            // larger magnitude must sort lower. So -2 starts with 3FFF, -1 with 400F and 1 with
            // BFF0. Infinity starts with FFF0, still below the NaN pattern.
            bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
          }
          PutBigEndian(Key, bits);
          break;
        }
        // Fields such as BCD, bytes, wide strings and blobs have no byte form here; records with a
        // value in them need CompareRecords.
        default: return false;
      }
    }
    // Inverting from start also covers the marker, so missing values go last, as they do in
    // CompareRecords.
    if (Desc.bDescending[i])
      for (size_t k = start; k < Key.size(); ++k) Key[k] = uint8_t(~Key[k]);
  }
  // The record id breaks ties and is added after the inversion, so it stays ascending even when
  // the key fields are descending.
  PutBigEndian(Key, uint32_t(RecId(Rec)) ^ 0x80000000u);
  return true;
}
