// Record buffers, field and blob access, and inserting, modifying and deleting records.
#include "engine/DSBase.h"

#include "engine/DSCursor.h"
#include "engine/DSPacketServices.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A blob slot sits packed, at any address, inside a record buffer: its fields are read into an
// aligned copy and written back with memcpy, never reached through a pointer into the buffer.
struct TSlotFields {
  // A byte count, or the dsBlobNotFetched flag with no count when the value exists but its bytes
  // were not sent. Mask the flag off before using it as a size.
  uint32_t iCommittedLen;
  uint8_t* pCommitted;
  uint32_t iPendingLen;
  // Owned by the store through FPendingBlobs, not by the record. Several buffers may hold the same
  // pointer, so it is looked up in that set before it is adopted or freed.
  uint8_t* pPending;
  // Set with a null pPending, this means a pending value without bytes (empty or not fetched),
  // which still replaces the committed one at commit.
  uint8_t bPending;
};

TSlotFields ReadSlot(const uint8_t* p) {
  TSlotFields s;
  std::memcpy(&s.iCommittedLen, p + offsetof(DSBlobSlot, iCommittedLen), sizeof s.iCommittedLen);
  std::memcpy(&s.pCommitted, p + offsetof(DSBlobSlot, pCommitted), sizeof s.pCommitted);
  std::memcpy(&s.iPendingLen, p + offsetof(DSBlobSlot, iPendingLen), sizeof s.iPendingLen);
  std::memcpy(&s.pPending, p + offsetof(DSBlobSlot, pPending), sizeof s.pPending);
  std::memcpy(&s.bPending, p + offsetof(DSBlobSlot, bPending), sizeof s.bPending);
  return s;
}

void WriteSlot(uint8_t* p, const TSlotFields& s) {
  std::memcpy(p + offsetof(DSBlobSlot, iCommittedLen), &s.iCommittedLen, sizeof s.iCommittedLen);
  std::memcpy(p + offsetof(DSBlobSlot, pCommitted), &s.pCommitted, sizeof s.pCommitted);
  std::memcpy(p + offsetof(DSBlobSlot, iPendingLen), &s.iPendingLen, sizeof s.iPendingLen);
  std::memcpy(p + offsetof(DSBlobSlot, pPending), &s.pPending, sizeof s.pPending);
  std::memcpy(p + offsetof(DSBlobSlot, bPending), &s.bPending, sizeof s.bPending);
}

// A slot being changed: read when made, written back when it goes out of scope.
class TSlotEdit : public TSlotFields {
public:
  explicit TSlotEdit(uint8_t* At) : TSlotFields(ReadSlot(At)), FAt(At) {}
  // Runs on every exit, exceptions included, and writes all five fields even if none changed. Two
  // live edits of one slot would therefore overwrite each other, the last destroyed winning.
  ~TSlotEdit() { WriteSlot(FAt, *this); }
  TSlotEdit(const TSlotEdit&) = delete;
  TSlotEdit& operator=(const TSlotEdit&) = delete;
  // Copies the five values only. FAt stays, so "d = s" in CopyField fills the destination's slot
  // and does not redirect the edit to the source.
  TSlotEdit& operator=(const TSlotFields& Value) {
    TSlotFields::operator=(Value);
    return *this;
  }

private:
  uint8_t* FAt;
};

// The constness of the pointer picks the overload: a writable buffer gives an edit that writes
// back, a const one a plain snapshot. The edit cannot be copied, so returning it relies on the
// result being built in place.
TSlotEdit Slot(uint8_t* p) { return TSlotEdit(p); }
TSlotFields Slot(const uint8_t* p) { return ReadSlot(p); }

// Brackets a change with the store's notifications (the opening one tells whether the change is a
// plain insert: index views place the inserts they hold back before any other).
struct TBatch {
  TDSBase& S;
  bool Nested;
  TBatch(TDSBase& Store, bool Recurse, bool PlainInsert = false) : S(Store), Nested(Recurse) {
    S.NotifyCursors(evBatch, 1, PlainInsert ? 1 : 0, Nested);
  }
  // Sent from the destructor so that an exception leaving the scope still closes the batch.
  ~TBatch() { S.NotifyCursors(evBatch, 0, 0, Nested); }
};

}  // namespace


uint8_t* TDSBase::RecordAt(int32_t Position) const {
  if (Position < 0 || size_t(Position) >= FRecords.size()) RaiseEngineCode(DBERR_RECNOTFOUND);
  return FRecords[Position];
}

// Overwrites blob slots without freeing what they point to, so a buffer that owns committed values
// must go through FreeRecordBlobs first. The zeroed slots hold null pointers, which lets CopyField
// and FreeRecordBlobs work on a blank record.
void TDSBase::BlankRecord(uint8_t* RecBuf) const {
  std::memset(RecBuf, 0, FRecSize);
  for (const DSFLDDesc& f : FFields) {
    RecBuf[f.iNullOffsInRec] = dsIndBlank;
    if (IsBcdKind(uint32_t(f.iFldType))) RecBuf[f.iFldOffsInRec] = 1;
  }
}

uint8_t* TDSBase::AllocRecord() const {
  uint8_t* r = FHeap.Alloc();
  BlankRecord(r);
  return r;
}

// Frees committed values only, as pending ones belong to FPendingBlobs. The slot is cleared as
// well, so a second call finds nothing to free.
void TDSBase::FreeRecordBlobs(uint8_t* RecBuf) const {
  if (!FHasBlobs) return;
  for (const DSFLDDesc& f : FFields)
    if (f.iFldType == int32_t(fldBLOB)) {
      auto s = Slot(RecBuf + f.iFldOffsInRec);
      std::free(s.pCommitted);
      s.pCommitted = nullptr;
      s.iCommittedLen = 0;
    }
}

void TDSBase::FreeRecord(uint8_t* RecBuf) {
  if (!RecBuf) return;
  // The blobs go first, because the pointers to them are inside the record memory given back next.
  FreeRecordBlobs(RecBuf);
  FreeRecordSlot(RecBuf);
}

// A bytewise copy: blob pointers in Dest still belong to the stored record. Dest must not free
// them, and they go stale once that record is changed or freed.
void TDSBase::CopyStoredRecord(int32_t Position, uint8_t* Dest) const {
  const uint8_t* r = RecordAt(Position);
  if (!Dest) RaiseEngineCode(DBERR_INVALIDPARAM);
  std::memcpy(Dest, r, FRecSize);
}

// Looks only below Position, so a record that is itself the first version raises
// DBERR_RECNOTFOUND. With ids 4, 7, 4, position 2 gives 0 and position 1 raises. Dest may be null.
int32_t TDSBase::FindFirstVersion(int32_t Position, uint8_t* Dest) const {
  int32_t id = RecId(RecordAt(Position));
  for (int32_t i = 0; i < Position; ++i)
    if (RecId(FRecords[i]) == id) {
      if (Dest) std::memcpy(Dest, FRecords[i], FRecSize);
      return i;
    }
  RaiseEngineCode(DBERR_RECNOTFOUND);
}

// FieldNo counts from 1 and is not checked here. Dest must already be a blanked or filled record,
// since the committed blob found in its slot is freed.
void TDSBase::CopyField(const uint8_t* Src, uint8_t* Dest, uint32_t FieldNo) const {
  const DSFLDDesc& f = FFields[FieldNo - 1];
  Dest[f.iNullOffsInRec] = Src[f.iNullOffsInRec];
  if (f.iFldType == int32_t(fldBLOB)) {
    const auto s = Slot(Src + f.iFldOffsInRec);
    auto d = Slot(Dest + f.iFldOffsInRec);
    // Freed only at the end, after the new copy exists, so a failed allocation leaves the
    // destination's slot as it was.
    uint8_t* previous = d.pCommitted;
    // Only a pending value the store still holds is carried over; one released or already
    // committed elsewhere is a stale pointer.
    if (s.bPending && s.pPending && FPendingBlobs.count(s.pPending)) {
      // Both slots now share one pending pointer, still owned by the set until CommitBlobs gives
      // it to one record. The source's committed value is left out, since the pending one
      // supersedes it.
      d = s;
      d.pCommitted = nullptr;
      d.iCommittedLen = 0;
    } else {
      // An unfetched blob has length 0 once the flag is masked, so nothing is copied here, while
      // the assignment below carries the flagged length over.
      uint32_t len = s.iCommittedLen & ~dsBlobNotFetched;
      uint8_t* copy = nullptr;
      if (s.pCommitted && len) {
        copy = static_cast<uint8_t*>(std::malloc(len));
        if (!copy) throw std::bad_alloc();
        std::memcpy(copy, s.pCommitted, len);
      }
      d = s;
      d.pCommitted = copy;
      // Drops a stale pending pointer and falls back on the committed copy. A pending value with a
      // null pointer is not stale and stays pending.
      if (d.bPending && d.pPending) {
        d.bPending = 0;
        d.pPending = nullptr;
        d.iPendingLen = 0;
      }
    }
    if (previous != d.pCommitted) std::free(previous);
    return;
  }
  std::memcpy(Dest + f.iFldOffsInRec, Src + f.iFldOffsInRec, f.iFldLen);
}

// ---------------------------------------------------------------- field access

uint32_t TDSBase::ReadFieldValue(const uint8_t* RecBuf, uint32_t FieldNo, void* Value) const {
  const DSFLDDesc& f = Field(FieldNo);
  uint8_t ind = RecBuf[f.iNullOffsInRec];
  const uint8_t* v = RecBuf + f.iFldOffsInRec;
  // A null Value asks for the indicator alone.
  if (!Value) return ind;
  switch (uint32_t(f.iFldType)) {
    // The slot is handed out whatever the indicator says. Its pointers still belong to the record.
    case fldBLOB: std::memcpy(Value, v, sizeof(DSBlobSlot)); break;
    default:
      if (ind != dsIndValue) break;
      switch (uint32_t(f.iFldType)) {
        case fldDATE: case fldTIME: {
          // The record keeps four bytes, but the caller receives eight with the rest zero, so
          // Value must have room for eight.
          uint8_t out[8] = {};
          std::memcpy(out, v, 4);
          std::memcpy(Value, out, 8);
          break;
        }
        case fldUNICODE: case fldVARBYTES: {
          uint16_t n;
          std::memcpy(&n, v, 2);
          if (n > f.iFldLen - 2) n = uint16_t(f.iFldLen - 2);
          std::memcpy(Value, v, 2 + size_t(n));
          break;
        }
        default: std::memcpy(Value, v, f.iFldLen); break;
      }
  }
  return ind;
}

void TDSBase::PutFieldValue(uint8_t* RecBuf, uint32_t FieldNo, const void* Value) {
  const DSFLDDesc& f = Field(FieldNo);
  // Blobs must go through PutBlobValue, which keeps track of who owns the bytes.
  if (f.iFldType == int32_t(fldBLOB)) RaiseEngineCode(DBERR_INVALIDMODIFYREQUEST);
  uint8_t* v = RecBuf + f.iFldOffsInRec;
  if (!Value) {
    // The old bytes stay in the field, so its content means something only while the indicator is
    // dsIndValue.
    RecBuf[f.iNullOffsInRec] = dsIndNull;
    return;
  }
  switch (uint32_t(f.iFldType)) {
    case fldDATE: case fldTIME: std::memcpy(v, Value, 4); break;
    case fldUNICODE: case fldVARBYTES: {
      uint16_t n;
      std::memcpy(&n, Value, 2);
      // The field length includes the two-byte count in front: a field of 22 bytes holds at most
      // 20 bytes of data.
      uint32_t cap = f.iFldLen - 2;
      const auto* bytes = static_cast<const uint8_t*>(Value) + 2;
      if (f.iFldType == int32_t(fldUNICODE)) n = uint16_t(Utf16CutLength(bytes, n, cap));
      else if (n > cap) n = uint16_t(cap);
      // Clears the whole field first, so that the tail of a longer earlier value does not remain
      // behind a shorter one.
      std::memset(v, 0, f.iFldLen);
      std::memcpy(v, &n, 2);
      std::memcpy(v + 2, static_cast<const uint8_t*>(Value) + 2, n);
      break;
    }
    case fldZSTRING: {
      const char* s = static_cast<const char*>(Value);
      // One byte is kept for the terminator, which the zero fill supplies: a field of 11 bytes
      // takes at most 10. Scanning up to cap + 1 bytes is enough to tell that a string is too long
      // without reading further.
      size_t cap = f.iFldLen - 1;
      size_t n = Utf8CutLength(s, strnlen(s, cap + 1), cap);
      std::memset(v, 0, f.iFldLen);
      std::memcpy(v, s, n);
      break;
    }
    default: std::memcpy(v, Value, f.iFldLen); break;
  }
  RecBuf[f.iNullOffsInRec] = dsIndValue;
}

// ---------------------------------------------------------------- blobs

void TDSBase::GetBlobLength(const uint8_t* RecBuf, uint32_t FieldNo, uint32_t& Length) const {
  const DSFLDDesc& f = Field(FieldNo);
  if (f.iFldType != int32_t(fldBLOB)) RaiseEngineCode(DBERR_INVALIDMODIFYREQUEST);
  const auto s = Slot(RecBuf + f.iFldOffsInRec);
  // Tested before the indicator, so an unfetched blob raises even if marked null. A pending value
  // hides the committed one and its flag.
  if (!s.bPending && (s.iCommittedLen & dsBlobNotFetched)) RaiseEngineCode(DBERR_BLOBNOTFETCHED);
  if (RecBuf[f.iNullOffsInRec] != dsIndValue) {
    Length = 0;
    return;
  }
  Length = (s.bPending ? s.iPendingLen : s.iCommittedLen) & ~dsBlobNotFetched;
}

void TDSBase::GetBlobValue(const uint8_t* RecBuf, uint32_t FieldNo, uint32_t Offset, uint32_t& Length,
                           void* Dest) const {
  const DSFLDDesc& f = Field(FieldNo);
  if (f.iFldType != int32_t(fldBLOB)) RaiseEngineCode(DBERR_INVALIDMODIFYREQUEST);
  const auto s = Slot(RecBuf + f.iFldOffsInRec);
  // Length is the requested size on entry and the delivered size on return. A null field gives 0
  // only when nothing is pending and the blob is not an unfetched one.
  if (RecBuf[f.iNullOffsInRec] != dsIndValue && !s.bPending && !(s.iCommittedLen & dsBlobNotFetched)) {
    Length = 0;
    return;
  }
  if (!s.bPending && (s.iCommittedLen & dsBlobNotFetched)) RaiseEngineCode(DBERR_BLOBNOTFETCHED);
  uint32_t len = (s.bPending ? s.iPendingLen : s.iCommittedLen) & ~dsBlobNotFetched;
  const uint8_t* data = s.bPending ? s.pPending : s.pCommitted;
  // An offset equal to the length is valid and reads nothing.
  if (Offset > len) RaiseEngineCode(DBERR_INVALIDBLOBOFFSET);
  // Compared by subtraction, as Offset + Length could wrap. For a blob of 100 bytes, offset 90 and
  // length 50 deliver 10.
  if (Length > len - Offset) Length = len - Offset;
  if (Length && (!Dest || !data)) RaiseEngineCode(DBERR_INVALIDPARAM);
  if (Length) std::memcpy(Dest, data + Offset, Length);
}

// Stores the value as pending and leaves the committed one alone, so ReleaseRecordBlobs can still
// return to it. CommitBlobs makes the change final.
void TDSBase::PutBlobValue(uint8_t* RecBuf, uint32_t FieldNo, uint32_t Length, const void* Data) {
  const DSFLDDesc& f = Field(FieldNo);
  if (f.iFldType != int32_t(fldBLOB)) RaiseEngineCode(DBERR_INVALIDMODIFYREQUEST);
  bool notFetched = (Length & dsBlobNotFetched) != 0;
  uint32_t n = Length & ~dsBlobNotFetched;
  // A length with the not-fetched flag must carry no byte count.
  if (notFetched && n) RaiseEngineCode(DBERR_INVALIDBLOBLEN);
  if (n && !Data) RaiseEngineCode(DBERR_INVALIDPARAM);
  auto s = Slot(RecBuf + f.iFldOffsInRec);
  // A pending block of the same size is overwritten in place, but only if the store still holds
  // it; otherwise the pointer may be stale. An empty value never qualifies, because its pointer is
  // null.
  bool reuse = !notFetched && s.bPending && n == s.iPendingLen && s.pPending && FPendingBlobs.count(s.pPending);
  if (!reuse) {
    uint8_t* fresh = nullptr;
    if (n) {
      fresh = static_cast<uint8_t*>(std::malloc(n));
      if (!fresh) throw std::bad_alloc();
      FPendingBlobs.insert(fresh);
    }
    // The old block goes only after the new one was allocated, so running out of memory keeps the
    // earlier pending value. The erase result tells whether the block was still the store's to
    // free.
    if (s.bPending && s.pPending && FPendingBlobs.erase(s.pPending)) std::free(s.pPending);
    s.pPending = fresh;
    s.iPendingLen = notFetched ? dsBlobNotFetched : n;
  }
  s.bPending = 1;
  if (n) std::memcpy(s.pPending, Data, n);
  // An empty value becomes null, while an unfetched one counts as present although it has no bytes
  // here.
  RecBuf[f.iNullOffsInRec] = (n > 0 || notFetched) ? dsIndValue : dsIndNull;
}

// Moves pending values into the committed place without copying bytes: ownership passes from
// FPendingBlobs to the record. Other buffers that share the pointer then fail the lookup in the
// set and treat it as stale.
void TDSBase::CommitBlobs(uint8_t* RecBuf) {
  if (!FHasBlobs) return;
  for (const DSFLDDesc& f : FFields) {
    if (f.iFldType != int32_t(fldBLOB)) continue;
    auto s = Slot(RecBuf + f.iFldOffsInRec);
    if (!s.bPending) continue;
    if (s.pPending && !FPendingBlobs.count(s.pPending)) {
      // Not the store's: nothing to adopt.
      s.pPending = nullptr;
      s.iPendingLen = 0;
      s.bPending = 0;
      continue;
    }
    // Also right for a pending value without bytes: the old one is freed, the pointer becomes
    // null, and the length taken over is 0 or the not-fetched flag.
    std::free(s.pCommitted);
    s.pCommitted = s.pPending;
    s.iCommittedLen = s.iPendingLen;
    if (s.pPending) FPendingBlobs.erase(s.pPending);
    s.pPending = nullptr;
    s.iPendingLen = 0;
    s.bPending = 0;
  }
}

// Takes back uncommitted values and leaves the committed ones in force. A pending pointer that the
// store no longer holds raises DBERR_INVALIDBLOBHANDLE, and fields already handled stay released.
void TDSBase::ReleaseRecordBlobs(uint8_t* RecBuf) {
  if (!FHasBlobs) return;
  for (const DSFLDDesc& f : FFields) {
    if (f.iFldType != int32_t(fldBLOB)) continue;
    auto s = Slot(RecBuf + f.iFldOffsInRec);
    // A pending value without bytes has nothing to free and stays pending.
    if (!s.bPending || !s.pPending) continue;
    if (!FPendingBlobs.erase(s.pPending)) RaiseEngineCode(DBERR_INVALIDBLOBHANDLE);
    std::free(s.pPending);
    s.pPending = nullptr;
    s.iPendingLen = 0;
    s.bPending = 0;
    // The indicator was set for the pending value, so it is derived again from the committed one.
    // The not-fetched flag makes the length nonzero and so counts as a value.
    RecBuf[f.iNullOffsInRec] = (s.iCommittedLen == 0) ? dsIndNull : dsIndValue;
  }
}

DBResult TDSBase::ReleaseBlobs(TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (RecBuf) {
      ReleaseRecordBlobs(RecBuf);
    } else {
      // Without a buffer, all pending values of the store go. Buffers that still point to them are
      // recognised later because the set no longer has the pointers.
      for (uint8_t* p : FPendingBlobs) std::free(p);
      FPendingBlobs.clear();
    }
    return 0;
  });
}

DBResult TDSBase::PutBlank(TRecBuf RecBuf, uint32_t RecPos, uint32_t FieldNo, uint32_t BlankValue) {
  return EngineGuard([&]() -> DBResult {
    // A given buffer is edited; without one the stored record itself is changed, with no log entry
    // and no cursor notification from here.
    uint8_t* r = RecBuf ? RecBuf : RecordAt(int32_t(RecPos));
    const DSFLDDesc& f = Field(FieldNo);
    if (f.iFldType == int32_t(fldBLOB) && BlankValue) {
      auto s = Slot(r + f.iFldOffsInRec);
      if (RecBuf) {
        if (s.bPending && s.pPending && FPendingBlobs.erase(s.pPending)) std::free(s.pPending);
        s.pPending = nullptr;
        s.iPendingLen = 0;
        // In a buffer the blanking is a pending empty value, so the committed blob survives until
        // CommitBlobs. In a stored record it is freed at once.
        s.bPending = 1;
      } else {
        std::free(s.pCommitted);
        s.pCommitted = nullptr;
        s.iCommittedLen = 0;
      }
    }
    r[f.iNullOffsInRec] = uint8_t(BlankValue);
    return 0;
  });
}

// ---------------------------------------------------------------- checks

void TDSBase::CheckStoreWritable() const {
  if (FReadOnly) RaiseEngineCode(DBERR_TABLEREADONLY);
}

// Gives the highest value in use plus one, by scanning all records. Values 3, 9 and null give 10;
// no value at all gives 1.
int64_t TDSBase::NextAutoIncValue(const uint8_t* RecBuf, uint32_t FieldNo) {
  const DSFLDDesc& f = FFields[FieldNo - 1];
  uint32_t link = 0;
  // In a nested store the numbering runs separately for each master, so only records with the same
  // link value count.
  bool nested = FParent && FLinkField;
  if (nested) std::memcpy(&link, FieldValue(RecBuf, FLinkField), 4);
  bool any = false;
  int64_t best = 0;
  for (const uint8_t* r : FRecords) {
    // Superseded versions and deleted records do not hold on to their numbers.
    if (r[0] & (dsRecOrg | dsRecDeleted | dsUnused)) continue;
    if (nested) {
      uint32_t l;
      std::memcpy(&l, FieldValue(r, FLinkField), 4);
      if (l != link) continue;
    }
    if (r[f.iNullOffsInRec] != dsIndValue) continue;
    int32_t v;
    std::memcpy(&v, r + f.iFldOffsInRec, 4);
    // The any flag, not a starting value of 0, marks the first hit, so a list holding only -5
    // continues with -4.
    if (!any || v > best) best = v, any = true;
  }
  return any ? best + 1 : 1;
}

void TDSBase::CheckRequiredAndAutoInc(uint8_t* RecBuf, bool AutoInc) {
  for (const DSFLDDesc& f : FFields) {
    uint8_t ind = RecBuf[f.iNullOffsInRec];
    if (ind != dsIndNull && ind != dsIndBlank) continue;
    // Filling comes before the required test, so a required auto-increment field passes when
    // AutoInc is on. With it off, as on modification, such a field left empty raises.
    if (AutoInc && f.iFldSubType == int32_t(fldstAUTOINC) && f.iFldType == int32_t(fldINT32)) {
      int32_t v = int32_t(NextAutoIncValue(RecBuf, f.iFieldID));
      std::memcpy(RecBuf + f.iFldOffsInRec, &v, 4);
      RecBuf[f.iNullOffsInRec] = dsIndValue;
    } else if (f.iFldAttr & fldAttrREQUIRED) {
      RaiseEngineCode(DBERR_REQDERR);
    }
  }
}

void TDSBase::CheckConstraints(uint8_t* RecBuf) {
  const TDSPacketServices& sv = DSPacketServices();
  // Constraints go unchecked unless all three evaluator services are installed.
  if (!sv.NewExprEvaluator || !sv.EvalFilter || !sv.FreeExprEvaluator) return;
  static const char* const Names[] = {"BDEDOMAIN_X", "BDERECORD_X", "BDEDOMAIN_CL", "BDERECORD_CL"};
  for (const char* name : Names) {
    // Several parameters may share a name, so the search resumes just after the last one found.
    for (int32_t i = FParams.Find(0, name); i >= 0; i = FParams.Find(0, name, i + 1)) {
      const std::vector<uint8_t>& v = FParams[i].Value;
      if (v.size() < 9) continue;
      uint32_t m;
      std::memcpy(&m, v.data(), 4);
      // The value starts with the message length m; the message begins at byte 9 and the
      // expression follows it. In 30 bytes with m = 12, the message takes bytes 9 to 20 and the
      // expression the last 9. Values too short for this are skipped.
      if (size_t(m) + 9 > v.size()) continue;
      std::string message(reinterpret_cast<const char*>(v.data()) + 9, m);
      message = message.substr(0, strnlen(message.c_str(), message.size()));
      bool ok;
      void* ev = nullptr;
      try {
        ev = sv.NewExprEvaluator(*this, v.data() + 9 + m, uint32_t(v.size() - 9 - m));
        ok = sv.EvalFilter(ev, RecBuf);
        sv.FreeExprEvaluator(ev);
      } catch (const EOXDBError&) {
        if (ev) sv.FreeExprEvaluator(ev);
        throw;
      } catch (...) {
        if (ev) sv.FreeExprEvaluator(ev);
        ok = false;  // a value that does not convert fails the constraint
      }
      if (!ok) {
        // Stored before raising, as the engine code carries no text of its own.
        FConstraintMessage = message;
        RaiseEngineCode(DBERR_CONSTRAINTFAILED);
      }
    }
  }
}

// The two sides are not interchangeable: Stored is read by its committed blobs only, while a
// pending blob in RecBuf takes precedence.
bool TDSBase::RecordsDiffer(const uint8_t* Stored, const uint8_t* RecBuf, bool SkipCalculated) const {
  for (const DSFLDDesc& f : FFields) {
    if (SkipCalculated && f.bCalculated) continue;
    uint32_t t = uint32_t(f.iFldType);
    // These types are not compared but taken as changed. Nested tables are skipped, since their
    // records live in their own store.
    if (t == fldADT || t == fldARRAY) return true;
    if (t == fldTABLE) continue;
    uint8_t i1 = Stored[f.iNullOffsInRec], i2 = RecBuf[f.iNullOffsInRec];
    if (t == fldBLOB) {
      const auto a = Slot(Stored + f.iFldOffsInRec);
      const auto b = Slot(RecBuf + f.iFldOffsInRec);
      uint32_t la = a.iCommittedLen;
      uint32_t lb = b.bPending ? b.iPendingLen : b.iCommittedLen;
      const uint8_t* da = a.pCommitted;
      const uint8_t* db = b.bPending ? b.pPending : b.pCommitted;
      // An unfetched blob is not treated as null, whatever its indicator says.
      bool na = i1 != dsIndValue && !(la & dsBlobNotFetched), nb = i2 != dsIndValue && !(lb & dsBlobNotFetched);
      if (na && nb) continue;
      if (na != nb) return true;
      // With neither side's bytes at hand, two unfetched blobs count as equal.
      if ((la & dsBlobNotFetched) && (lb & dsBlobNotFetched)) continue;
      if (la != lb) return true;
      if (la && (!da || !db || std::memcmp(da, db, la) != 0)) return true;
      continue;
    }
    bool n1 = i1 != dsIndValue, n2 = i2 != dsIndValue;
    if (n1 && n2) continue;
    if (n1 != n2) return true;
    if (t == fldBYTES || t == fldZSTRING) {
      if (t == fldZSTRING) {
        // Stops at the terminator, so leftover bytes behind it make no difference, whereas
        // fldBYTES compares the full length.
        if (std::strncmp(reinterpret_cast<const char*>(Stored + f.iFldOffsInRec),
                         reinterpret_cast<const char*>(RecBuf + f.iFldOffsInRec), f.iFldLen) != 0)
          return true;
      } else if (std::memcmp(Stored + f.iFldOffsInRec, RecBuf + f.iFldOffsInRec, f.iFldLen) != 0) {
        return true;
      }
      continue;
    }
    if (CompareValues(t, Stored + f.iFldOffsInRec, RecBuf + f.iFldOffsInRec, f.iFldLen, f.iFldLen, false) != 0)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- changes

const std::vector<int32_t>* TDSBase::LinkGroup(uint32_t Link) {
  if (!FLinkField) return nullptr;
  // Built on first use and then extended by NoteRecordAt. The groups list every version of a
  // record, superseded and deleted ones too, so callers must look at the flags.
  if (!FLinkGroupsValid) {
    FLinkGroups.clear();
    const uint32_t offset = FFields[FLinkField - 1].iFldOffsInRec;
    for (size_t i = 0; i < FRecords.size(); ++i) {
      uint32_t link;
      std::memcpy(&link, FRecords[i] + offset, 4);
      FLinkGroups[link].push_back(int32_t(i));
    }
    FLinkGroupsValid = true;
  }
  // Tells a link without records (an empty list) from a store without a link field (null).
  static const std::vector<int32_t> None;
  auto it = FLinkGroups.find(Link);
  return it == FLinkGroups.end() ? &None : &it->second;
}

int32_t TDSBase::NewestPositionOf(int32_t Id) {
  // Ids are handed out in order, so a table by id is small; a list whose ids are far apart (a
  // packet may carry any) is searched from its end instead.
  const size_t limit = 2 * FRecords.size() + 1024;
  if (!FNewestValid && size_t(FNextRecId) <= limit) {
    FNewestById.assign(size_t(std::max(FNextRecId, 0)), -1);
    bool fits = true;
    for (size_t i = 0; i < FRecords.size() && fits; ++i) {
      const int32_t id = RecId(FRecords[i]);
      fits = id >= 0 && size_t(id) < FNewestById.size();
      // Later positions overwrite earlier ones, which leaves the newest version of each id.
      if (fits) FNewestById[size_t(id)] = int32_t(i);
    }
    FNewestValid = fits;
    if (!fits) std::vector<int32_t>().swap(FNewestById);
  }
  if (FNewestValid) {
    if (Id < 0 || size_t(Id) >= FNewestById.size()) return -1;
    const int32_t p = FNewestById[size_t(Id)];
    // Checked against the record itself before it is trusted; -1 means that the id does not occur.
    if (p < 0 || (size_t(p) < FRecords.size() && RecId(FRecords[size_t(p)]) == Id)) return p;
    DropLinkGroups();  // out of step: searched the plain way below
  }
  for (size_t i = FRecords.size(); i-- > 0;)
    if (RecId(FRecords[i]) == Id) return int32_t(i);
  return -1;
}

void TDSBase::NoteRecordAt(int32_t Position) {
  if (FNewestValid) {
    const int32_t id = RecId(FRecords[size_t(Position)]);
    if (id >= 0 && size_t(id) < 2 * FRecords.size() + 1024) {
      if (size_t(id) >= FNewestById.size()) FNewestById.resize(size_t(id) + 1, -1);
      // The maximum keeps the newest version when a record at a lower position is replaced in
      // place.
      FNewestById[size_t(id)] = std::max(FNewestById[size_t(id)], Position);
    } else {
      std::vector<int32_t>().swap(FNewestById);
      FNewestValid = false;
    }
  }
  if (!FLinkGroupsValid) return;
  uint32_t link;
  std::memcpy(&link, FieldValue(FRecords[size_t(Position)], FLinkField), 4);
  std::vector<int32_t>& group = FLinkGroups[link];
  if (std::find(group.end() - std::min<std::ptrdiff_t>(std::ptrdiff_t(group.size()), 4), group.end(), Position) ==
      group.end())
    group.push_back(Position);
}

void TDSBase::RemoveRecordAt(int32_t Position, bool Free) {
  uint8_t* r = RecordAt(Position);
  // Erasing shifts every later record down by one, so the cached positions are dropped first. The
  // record is freed last, after the cursors were notified; without Free the caller takes it over.
  DropLinkGroups();
  FRecords.erase(FRecords.begin() + Position);
  LowerPositionsAbove(Position);
  NotifyCursors(evRecRemoved, Position, 1);
  if (Free) FreeRecord(r);
}

int32_t TDSBase::InsertStoreRecord(const uint8_t* RecBuf) {
  if (!RecBuf) RaiseEngineCode(DBERR_INVALIDPARAM);
  uint8_t* nb = AllocRecord();
  try {
    nb[0] = RecBuf[0];
    std::memcpy(nb + 1, RecBuf + 1, 4);
    for (uint32_t f = 1; f <= FFields.size(); ++f) CopyField(RecBuf, nb, f);
    // Calculated fields and auto-increment values are filled in before the constraints and keys
    // are checked, so the checks see the record as it will be stored. Nothing in the record list
    // has changed yet, so a failure only has to free the copy.
    CallFieldCalculation(nb);
    CheckRequiredAndAutoInc(nb, !FAutoIncDisabled);
    CheckConstraints(nb);
    CheckUniqueKeys(nb, nullptr);
  } catch (...) {
    // The caller's pending blobs stay with the caller's buffer.
    for (const DSFLDDesc& f : FFields)
      if (f.iFldType == int32_t(fldBLOB) && Slot(nb + f.iFldOffsInRec).bPending) {
        auto s = Slot(nb + f.iFldOffsInRec);
        s.pPending = nullptr;
        s.bPending = 0;
      }
    FreeRecord(nb);
    throw;
  }
  nb[0] = FLogChanges ? dsRecNew : 0;
  // The id is drawn only after all checks passed, so a refused insert uses none up.
  SetRecId(nb, FNextRecId++);
  FRecords.push_back(nb);
  int32_t pos = int32_t(FRecords.size() - 1);
  NoteRecordAt(pos);
  CommitBlobs(nb);
  for (const DSFLDDesc& f : FFields)
    if (f.iFldType == int32_t(fldTABLE)) {
      nb[f.iNullOffsInRec] = dsIndValue;
      std::memset(nb + f.iFldOffsInRec, 0, 4);
    }
  if (FLogChanges) AddChange(dsChangeInsert, pos, pos);
  NotifyCursors(evInsertModify, 1, 0, false, 1u << ckIndex);
  {
    TBatch batch(*this, false, true);
    // Positions are saved before the cursors learn of the new record and restored while the batch
    // is still open.
    auto saved = SaveCursorPositions(false);
    NotifyCursors(evRecAdded, pos, 0);
    RestoreCursorPositions(std::move(saved));
  }
  NotifyCursors(evInsertModify, 0, 0, false, 1u << ckIndex);
  NotifyCursors(evEndOfChange, 0, 0);
  return pos;
}

int32_t TDSBase::ModifyStoreRecord(int32_t Position, uint8_t* RecBuf) {
  uint8_t* stored = RecordAt(Position);
  if (!RecBuf) RaiseEngineCode(DBERR_INVALIDPARAM);
  // The buffer was taken from a different record than the one now at Position. Its pending blobs
  // are released before raising.
  if (RecId(RecBuf) != RecId(stored)) {
    ReleaseRecordBlobs(RecBuf);
    RaiseEngineCode(DBERR_KEYORRECDELETED);
  }
  // An unchanged record is neither replaced nor logged, and its pending blobs are given back.
  if (!RecordsDiffer(stored, RecBuf, false)) {
    ReleaseRecordBlobs(RecBuf);
    return Position;
  }
  uint8_t* nb = AllocRecord();
  try {
    nb[0] = stored[0];
    std::memcpy(nb + 1, RecBuf + 1, 4);
    for (uint32_t f = 1; f <= FFields.size(); ++f) CopyField(RecBuf, nb, f);
    // A delta store takes the values as they are, without calculation, required, constraint or key
    // checks.
    if (!FIsDelta) {
      CallFieldCalculation(nb);
      CheckRequiredAndAutoInc(nb, false);
      CheckConstraints(nb);
      CheckUniqueKeys(nb, stored);
    }
  } catch (...) {
    for (const DSFLDDesc& f : FFields)
      if (f.iFldType == int32_t(fldBLOB)) {
        auto s = Slot(nb + f.iFldOffsInRec);
        s.pPending = nullptr;
        s.bPending = 0;
      }
    FreeRecord(nb);
    throw;
  }
  int32_t result = Position;
  NotifyCursors(evInsertModify, 1, 0, false, 1u << ckIndex);
  {
    TBatch batch(*this, false);
    auto saved = SaveCursorPositions(false);
    // Only calculated fields differ, so the record is replaced in place without a new version or a
    // log entry. Freeing the old one is possible because CopyField duplicated its committed blobs.
    if (!RecordsDiffer(stored, nb, true)) {
      FRecords[Position] = nb;
      NoteRecordAt(Position);
      FreeRecord(stored);
      CommitBlobs(nb);
      NotifyCursors(evRecChanged, Position, -1);
    } else if (FLogChanges) {
      // The new version goes to the end and the old one stays, marked dsRecOrg, for the log entry
      // that links them. Changing position 2 in a list of 5 returns position 5.
      nb[0] = uint8_t(stored[0] | (FIsDelta ? dsRecDeltaModified : dsRecModified));
      FRecords.push_back(nb);
      result = int32_t(FRecords.size() - 1);
      NoteRecordAt(result);
      stored[0] |= dsRecOrg;
      AddChange(dsChangeModify, Position, result);
      CommitBlobs(nb);
      NotifyCursors(evRecChanged, Position, result);
    } else {
      FRecords[Position] = nb;
      NoteRecordAt(Position);
      FreeRecord(stored);
      CommitBlobs(nb);
      int32_t id = RecId(nb);
      bool earlier = false;
      for (int32_t i = 0; i < Position; ++i)
        if (RecId(FRecords[i]) == id) earlier = true;
      // An earlier version with the same id means that a logged change is still open, so this one
      // is accepted into it. The position may shift on the way, hence the search for nb by
      // pointer.
      if (earlier) {
        AcceptOneRecord(dsChangeModify, Position, nb);
        for (int32_t i = 0; i < int32_t(FRecords.size()); ++i)
          if (FRecords[i] == nb) result = i;
      } else {
        NotifyCursors(evRecChanged, Position, -1);
      }
    }
    RestoreCursorPositions(std::move(saved));
  }
  NotifyCursors(evInsertModify, 0, 0, false, 1u << ckIndex);
  NotifyCursors(evEndOfChange, 0, 0);
  return result;
}

void TDSBase::DeleteStoreRecord(int32_t Position) {
  uint8_t* rec = RecordAt(Position);
  // When logging, deleting a superseded or already deleted record does nothing.
  if (FLogChanges && (rec[0] & (dsRecOrg | dsRecDeleted | dsUnused))) return;
  {
    TBatch batch(*this, true);
    NotifyCursors(evCascade, 1, 0, true);
    SuspendPositionSaving(true);
    try {
      uint32_t id = uint32_t(RecId(rec));
      for (auto& n : FNested) {
        bool oldLog = n->FLogChanges;
        // Details follow the master: if its deletion is not logged, theirs is not either. The old
        // setting is put back on both the normal and the exception path.
        if (!FLogChanges) n->FLogChanges = false;
        try {
          // Runs from the end because a removal shifts only later positions. One call may remove
          // several entries, hence the second range test.
          for (int32_t i = int32_t(n->FRecords.size()) - 1; i >= 0; --i) {
            if (i >= int32_t(n->FRecords.size())) continue;
            const uint8_t* d = n->FRecords[i];
            uint32_t link;
            std::memcpy(&link, n->FieldValue(d, n->FLinkField), 4);
            if (link != id || (d[0] & (dsRecOrg | dsUnused))) continue;
            n->DeleteStoreRecord(i);
          }
        } catch (...) {
          n->FLogChanges = oldLog;
          throw;
        }
        n->FLogChanges = oldLog;
      }
      // Deleting details may have lowered positions when they were removed for good; not here:
      // only this store's own list holds Position.
      if (FLogChanges) {
        // A logged deletion only marks the record, which stays in the list; otherwise
        // AcceptOneRecord carries it out for good.
        rec[0] |= dsRecDeleted;
        NotifyCursors(evRecRemoved, Position, 0);
        AddChange(dsChangeDelete, Position, Position);
      } else {
        AcceptOneRecord(dsChangeDelete, Position, rec);
      }
    } catch (...) {
      SuspendPositionSaving(false);
      NotifyCursors(evCascade, 0, 0, true);
      throw;
    }
    SuspendPositionSaving(false);
    NotifyCursors(evCascade, 0, 0, true);
  }
  NotifyCursors(evAfterDelete, 0, 0);
  NotifyCursors(evEndOfChange, 0, 0);
}

// The store takes over RecBuf itself, without a copy or any checks.
int32_t TDSBase::AppendLoadedRecord(uint8_t* RecBuf, bool NewId) {
  // FNextRecId is kept above every id loaded: id 12 arriving while the next is 10 moves it to 13.
  if (NewId) SetRecId(RecBuf, FNextRecId++);
  else if (RecId(RecBuf) >= FNextRecId) FNextRecId = RecId(RecBuf) + 1;
  FRecords.push_back(RecBuf);
  NoteRecordAt(int32_t(FRecords.size() - 1));
  CallFieldCalculation(RecBuf);
  // Comes after the calculation, so that blobs pending from it are adopted too.
  CommitBlobs(RecBuf);
  return int32_t(FRecords.size() - 1);
}

// Writes the committed value directly, past FPendingBlobs. The pending part is cleared without
// freeing, so the buffer must not hold a pending value.
void TDSBase::LoadBlobValue(uint8_t* RecBuf, uint32_t FieldNo, uint32_t Length, const uint8_t* Data) {
  const DSFLDDesc& f = FFields[FieldNo - 1];
  const bool notFetched = (Length & dsBlobNotFetched) != 0;
  const uint32_t n = Length & ~dsBlobNotFetched;
  if (notFetched && n) RaiseEngineCode(DBERR_INVALIDBLOBLEN);
  auto s = Slot(RecBuf + f.iFldOffsInRec);
  std::free(s.pCommitted);
  s.pCommitted = nullptr;
  if (n) {
    if (!Data) RaiseEngineCode(DBERR_INVALIDPARAM);
    s.pCommitted = static_cast<uint8_t*>(std::malloc(n));
    if (!s.pCommitted) throw std::bad_alloc();
    std::memcpy(s.pCommitted, Data, n);
  }
  s.iCommittedLen = notFetched ? dsBlobNotFetched : n;
  s.pPending = nullptr;
  s.iPendingLen = 0;
  s.bPending = 0;
  // A packet's value is present: an empty one stays empty, a null arrives as a null (never here).
  RecBuf[f.iNullOffsInRec] = dsIndValue;
}

void TDSBase::FinishLoadedRecords(size_t From) {
  DropLinkGroups();
  if (!FCalcField) return;
  // Calculates again now that all records of the load are in place, starting at the first new one.
  for (size_t i = From; i < FRecords.size(); ++i) {
    CallFieldCalculation(FRecords[i]);
    CommitBlobs(FRecords[i]);
  }
}

// Cuts the lists back to the sizes in Mark, which works because loading appends at the end. Ids
// handed out since then become available again.
void TDSBase::RollBackLoad(const TLoadMark& Mark) {
  while (FRecords.size() > Mark.Records) {
    uint8_t* r = FRecords.back();
    FRecords.pop_back();
    FreeRecord(r);
  }
  FNextRecId = Mark.NextRecId;
  while (FLog.size() > Mark.Log) {
    FLogEntries.Free(reinterpret_cast<uint8_t*>(FLog.back()));
    FLog.pop_back();
  }
  if (FSaveLog.size() > Mark.SaveLog) FSaveLog.resize(Mark.SaveLog);
  // Cached positions may point to records just removed.
  DropLinkGroups();
}

void TDSBase::FinishLoad() {
  RebuildIndexCursors();
  NotifyCursors(evRebuild, 1, 0);
  // Nested stores follow once this store's own indexes are rebuilt, down through all levels.
  for (auto& n : FNested) n->FinishLoad();
}

void TDSBase::ApplyDefaults(uint8_t* RecBuf, const char* ParamName, bool Defaults) {
  // Without defaults this only checks the constraints, and ParamName is not used.
  if (!Defaults) {
    CheckConstraints(RecBuf);
    return;
  }
  ApplyDefaultValues(RecBuf, ParamName);
}
