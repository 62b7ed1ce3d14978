/*
 * Holds a table in memory: record buffers of one size, the field descriptions that lay them out, a
 * nested store for each table field and the cursors attached to it. Create and AddField build the
 * layout through AddFieldDesc, which also makes the record heap follow the new size. Resets reach
 * the cursors as events through NotifyCursors. Calls that return a DBResult run their body in
 * EngineGuard, and the packet calls go to a registered table of functions. A parent owns its
 * nested stores through shared pointers, while they point back with a raw FParent that Clear must
 * null.
 */
#include "engine/DSBase.h"

#include "engine/DSCursor.h"
#include "engine/DSPacketServices.h"
#include "engine/oxBcd.h"
#include "engine/oxCollation.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

std::atomic<uint32_t> StoreSerials{0};

DSIDXDesc BuiltInIndex(const char* Name, bool Unique) {
  DSIDXDesc d{};
  SetDescName(d.szName, Name);
  d.bUnique = Unique ? 1 : 0;
  return d;
}

// True is -1, all bits set, so GetProp hands out a four-byte -1 rather than 1.
int32_t BoolProp(bool Value) { return Value ? -1 : 0; }

}  // namespace

// The function-local static is built on first use, so a registration made during static
// initialisation of another module finds a constructed table.
TDSPacketServices& DSPacketServices() {
  static TDSPacketServices services;
  return services;
}
namespace {
std::mutex& PacketServicesLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void RegisterDSPacketServices(const TDSPacketServices& Services) {
  std::lock_guard<std::mutex> guard(PacketServicesLock());
  // Stores in use read the table unlocked: the same table is not written again.
  if (DSPacketServices() == Services) return;
  DSPacketServices() = Services;
}
void UnregisterDSPacketServices() {
  std::lock_guard<std::mutex> guard(PacketServicesLock());
  DSPacketServices() = TDSPacketServices();
}

// ---------------------------------------------------------------- lifetime

TDSBase::TDSBase() : FSerial(++StoreSerials) {
  // Clear gives the fields, record size and heap their starting state. It leaves FIndexes alone,
  // so the two built-in indexes are added once here and survive later calls of Clear.
  Clear();
  FIndexes.push_back(BuiltInIndex(szDEFAULT_ORDER, true));
  FIndexes.push_back(BuiltInIndex(szCHANGEINDEX, false));
}

TDSBase::~TDSBase() {
  Clear();
  // Cursors still bound through a raw pointer lose their store.
  for (TDSCursor* c : std::vector<TDSCursor*>(FCursors)) c->HandleEvent(evReset, 0, 0);
  FCursors.clear();
}

std::shared_ptr<TDSBase> TDSBase::New() { return std::make_shared<TDSBase>(); }

TDSBase* TDSBase::FromIntf(IDSBase* Intf) { return dynamic_cast<TDSBase*>(Intf); }

void TDSBase::Clear() {
  NotifyCursors(evReset, 0, 0);
  FParams.Clear();
  // Must run while FNested is still filled, because ResetData empties the nested stores by walking
  // it.
  ResetData();
  FName.clear();
  FLogChanges = true;
  FReadOnly = false;
  FDetailsWanted = true;
  FLCID = 0x0419;
  FFields.clear();
  // The first five bytes come before all fields, so the first field has its indicator at offset 5
  // and its value at 6.
  FRecSize = 5;
  UseRecordSize(FRecSize);
  FLinkField = 0;
  FHasBlobs = false;
  // A nested store may outlive this one through its own cursors; it no longer has a master.
  for (auto& n : FNested) {
    n->FParent = nullptr;
    n->FParentFieldNo = 0;
  }
  FNested.clear();
  FAutoIncCursor.reset();
  FIndexCursors.clear();
}

// Drops the records, blobs and logs but keeps the fields and nested stores, so the table can be
// filled again. The cursors are told first, while the records they may point at still exist.
void TDSBase::ResetData() {
  NotifyCursors(evReset, 0, 0);
  FChangeIndexCursor = nullptr;
  FNextRecId = 0;
  for (auto& n : FNested) n->ResetData();
  for (uint8_t* p : FPendingBlobs) std::free(p);
  FPendingBlobs.clear();
  for (uint8_t* r : FRecords) FreeRecord(r);
  TDSRecordList().swap(FRecords);
  // An emptied store gives its record blocks back for the next table.
  if (FHeap.Live() == 0) FHeap.Reset(FRecSize);
  DropLinkGroups();
  ClearLog();
  FSaveLog.clear();
  // The save logs of the stores above also hold entries tagged with this store. They are removed
  // up the whole parent chain, since they refer to changes whose log has just been cleared.
  for (TDSBase* p = FParent; p; p = p->FParent)
    std::erase_if(p->FSaveLog, [this](const auto& e) { return e.first == this; });
}

// ---------------------------------------------------------------- fields

const DSFLDDesc& TDSBase::Field(uint32_t FieldNo) const {
  // Field numbers start at 1, so 0 is refused as well as a number beyond the last field.
  if (FieldNo < 1 || FieldNo > FFields.size()) RaiseEngineCode(DBERR_INVALIDPARAM);
  return FFields[FieldNo - 1];
}

// Appends one field to the record layout: one indicator byte, then the value. In a new store
// (FRecSize 5) an INT32 field gets its indicator at 5 and its value at 6, and FRecSize becomes 5 +
// 4 + 1 = 10, where the next field starts.
void TDSBase::AddFieldDesc(const DSFLDDesc& Desc, uint16_t ParentId, bool MakeNested) {
  DSFLDDesc f = Desc;
  uint32_t len = 0;
  switch (uint32_t(f.iFldType)) {
    // Widths beyond what a packet can carry for the type are refused: a 16-bit length.
    case fldZSTRING:
      if (f.iUnits1 < 0 || f.iUnits1 > 0xFFFF) RaiseEngineCode(DBERR_INVALIDPARAM);
      len = uint32_t(f.iUnits1) + 1;
      break;
    case fldDATE: case fldINT32: case fldTIME: case fldUINT32: len = 4; f.iUnits1 = 4; break;
    case fldBLOB: len = sizeof(DSBlobSlot); break;
    case fldBOOL: case fldINT16: case fldUINT16: len = 2; f.iUnits1 = 2; break;
    case fldFLOAT: case fldTIMESTAMP: case fldINT64: case fldUINT64: len = 8; f.iUnits1 = 8; break;
    case fldBCD: case fldFMTBCD:
      // The BCD record holds 64 digits.
      if (f.iUnits1 < 0 || f.iUnits1 > 64 || f.iUnits2 < 0 || f.iUnits2 > 64) RaiseEngineCode(DBERR_INVALIDPARAM);
      len = sizeof(TBcd);
      break;
    case fldBYTES:
      if (f.iUnits1 < 0) RaiseEngineCode(DBERR_INVALIDPARAM);
      len = uint32_t(f.iUnits1);
      break;
    case fldVARBYTES: case fldUNICODE:
      if (f.iUnits1 < 0 || f.iUnits1 > 0xFFFF) RaiseEngineCode(DBERR_INVALIDPARAM);
      len = uint32_t(f.iUnits1) + 2;
      break;
    case fldTABLE: len = 4; break;
    // ADT and array columns are refused: their value slots do not survive a trip through a packet.
    default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  }
  // Added in 64 bits so that the sum cannot wrap. BYTES has no upper bound of its own above, so
  // this limit is what refuses an overlong one. No member has changed up to here, so a refused
  // field leaves the store as it was.
  uint64_t size = uint64_t(FRecSize) + len + 1;
  if (size > dsMaxRecordSize) RaiseEngineCode(DBERR_RECTOOBIG);
  f.iFldLen = len;
  f.iNullOffsInRec = FRecSize;
  f.iFldOffsInRec = FRecSize + 1;
  f.iFieldID = uint16_t(FFields.size() + 1);
  f.iFieldIDParent = ParentId;
  FFields.push_back(f);
  FRecSize = uint32_t(size);
  if (f.iFldType == int32_t(fldBLOB)) FHasBlobs = true;
  if (f.iFldAttr & fldAttrLINK) FLinkField = f.iFieldID;
  // A field added alone gets a nested store holding just the link field. ReadFieldDescs passes
  // false, because it builds the nested store itself from the descriptions that follow.
  if (f.iFldType == int32_t(fldTABLE) && MakeNested) {
    auto nested = New();
    nested->FParent = this;
    nested->FParentFieldNo = f.iFieldID;
    nested->AddLinkField();
    FNested.push_back(nested);
  }
  // Existing records must be rewritten in the wider layout; without records it is enough to switch
  // the heap to the new slot size.
  if (!FRecords.empty()) GrowRecords(f);
  else UseRecordSize(FRecSize);
  DropLinkGroups();
}

void TDSBase::SetFieldUnits1(uint32_t FieldNo, int32_t Units1) {
  Field(FieldNo);  // 9986 when out of range
  FFields[FieldNo - 1].iUnits1 = Units1;
}

// The link field holds the id of the parent record that a detail record belongs to;
// ParentRecordPosition reads it. The attribute is what makes AddFieldDesc remember its number in
// FLinkField.
void TDSBase::AddLinkField() {
  DSFLDDesc link{};
  SetDescName(link.szName, szLINK_FIELD);
  link.iFldType = fldUINT32;
  link.iFldAttr = fldAttrLINK;
  AddFieldDesc(link, 0, false);
}

// Expects FRecSize to be the new size already. The new field is the last one, so its indicator
// offset equals the old record size and everything before it can be copied unchanged.
void TDSBase::GrowRecords(const DSFLDDesc& NewField) {
  // Every record moves to a slot of the new size; the old slots go back to their heap.
  const uint32_t oldSize = NewField.iNullOffsInRec;
  TDSRecordHeap grown;
  grown.Reset(FRecSize);
  std::vector<uint8_t*> moved(FRecords.size());
  for (size_t i = 0; i < FRecords.size(); ++i) {
    uint8_t* r = grown.Alloc();
    std::memcpy(r, FRecords[i], oldSize);
    std::memset(r + NewField.iNullOffsInRec, 0, NewField.iFldLen + 1);
    r[NewField.iNullOffsInRec] = dsIndBlank;
    if (IsBcdKind(uint32_t(NewField.iFldType))) r[NewField.iFldOffsInRec] = 1;
    moved[i] = r;
  }
  // Old slots are freed in a second pass, after every copy has been made, so a failed allocation
  // above leaves FRecords pointing at intact records.
  for (size_t i = 0; i < FRecords.size(); ++i) {
    FreeRecordSlot(FRecords[i]);
    FRecords[i] = moved[i];
  }
  // Slots outside FRecords may still be in use. Their heap is set aside until FreeRecordSlot has
  // taken back the last of them.
  if (FHeap.Live() > 0) FRetiredHeaps.push_back(std::move(FHeap));
  FHeap = std::move(grown);
}

// Makes new slots come out at the given size. A heap with live slots is retired rather than reset,
// so buffers allocated at the old size stay valid.
void TDSBase::UseRecordSize(uint32_t Size) {
  if (FHeap.RecordSize() == Size) return;
  if (FHeap.Live() > 0) FRetiredHeaps.push_back(std::move(FHeap));
  FHeap.Reset(Size);
}

void TDSBase::FreeRecordSlot(uint8_t* RecBuf) const {
  // Without retired heaps the slot can only belong to the current one, so the ownership test is
  // skipped. Otherwise the heap that owns it must take it back, and a retired heap is dropped once
  // its last slot has returned.
  if (FRetiredHeaps.empty() || FHeap.Owns(RecBuf)) {
    FHeap.Free(RecBuf);
    return;
  }
  for (size_t i = 0; i < FRetiredHeaps.size(); ++i)
    if (FRetiredHeaps[i].Owns(RecBuf)) {
      FRetiredHeaps[i].Free(RecBuf);
      if (FRetiredHeaps[i].Live() == 0) FRetiredHeaps.erase(FRetiredHeaps.begin() + std::ptrdiff_t(i));
      return;
    }
}

// Reads one field and, for a table field, its children, and returns the index of the next unread
// description. The array is flat: a table field is followed by iUnits1 child fields, which may be
// tables too. For INT32, TABLE with 2 children, INT32, ZSTRING, INT32, a call with Start 1 reads
// entries 1 to 3 and returns 4.
uint32_t TDSBase::ReadFieldDescs(const DSFLDDesc* Descs, uint32_t Count, uint32_t Start, uint16_t ParentId) {
  // Also catches a table field that announces more children than the array still holds.
  if (Start >= Count) RaiseEngineCode(DBERR_INVALIDPARAM);
  const DSFLDDesc& d = Descs[Start];
  AddFieldDesc(d, ParentId, false);
  uint32_t next = Start + 1;
  if (d.iFldType == int32_t(fldTABLE)) {
    auto nested = New();
    nested->FParent = this;
    nested->FParentFieldNo = uint16_t(FFields.size());
    for (int32_t k = 0; k < d.iUnits1; ++k) next = nested->ReadFieldDescs(Descs, Count, next, 0);
    // The descriptions may already contain a link field; a second one would take over FLinkField.
    if (!nested->FLinkField) nested->AddLinkField();
    FNested.push_back(nested);
  }
  return next;
}

// Replaces whatever the store held. If any description is refused, the fields read before it are
// cleared again, so a failure leaves an empty store and not half a layout.
DBResult TDSBase::Create(uint32_t FieldCount, const DSFLDDesc* FieldDescs, const char* Name) {
  return EngineGuard([&]() -> DBResult {
    Clear();
    if (Name) FName = Name;
    try {
      if (FieldCount && !FieldDescs) RaiseEngineCode(DBERR_INVALIDPARAM);
      uint32_t i = 0;
      while (i < FieldCount) i = ReadFieldDescs(FieldDescs, FieldCount, i, 0);
    } catch (...) {
      Clear();
      throw;
    }
    return 0;
  });
}

DBResult TDSBase::AddField(const DSFLDDesc& FieldDesc) {
  return EngineGuard([&]() -> DBResult {
    AddFieldDesc(FieldDesc, 0, true);
    return 0;
  });
}

std::vector<DSFLDDesc> TDSBase::ExposedFields() const { return FFields; }

DBResult TDSBase::GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) {
  return EngineGuard([&]() -> DBResult {
    FieldDescs = ExposedFields();
    return 0;
  });
}

DBResult TDSBase::GetProps(DSProps& Props) {
  return EngineGuard([&]() -> DBResult {
    std::memset(&Props, 0, sizeof Props);
    // Copies at most one byte less than the array holds; the memset above keeps the last byte 0,
    // so a longer name is cut but still terminated.
    std::strncpy(Props.szName, FName.c_str(), sizeof Props.szName - 1);
    Props.iFields = int32_t(ExposedFields().size());
    Props.iRecBufSize = int32_t(FRecSize);
    Props.iBookMarkSize = dsBookMarkSize;
    Props.bReadOnly = FReadOnly ? 1 : 0;
    Props.iIndexes = int32_t(FIndexes.size());
    Props.iOptParams = int32_t(FParams.Count());
    Props.bDelta = FIsDelta ? 1 : 0;
    Props.iLCID = int32_t(FLCID);
    return 0;
  });
}

// ---------------------------------------------------------------- optional parameters

DBResult TDSBase::GetOptParameter(uint32_t Index, uint32_t FieldNo, const char*& Name, uint32_t& TypeWord,
                                  uint32_t& Length, const void*& Value) {
  return EngineGuard([&]() -> DBResult {
    DBResult r = FParams.Get(Index, FieldNo, Name, TypeWord, Length, Value);
    if (r) return r;
    // String parameters are kept with a 16-bit length in front, which AddOptParameter puts there.
    // It is taken off here, so both calls deal in plain characters: "abc" goes in with length 3,
    // is stored as 5 bytes and comes out with length 3.
    if (TypeCodeOf(TypeWord) == dsfldZSTRING && Length >= 2) {
      Value = static_cast<const uint8_t*>(Value) + 2;
      Length -= 2;
    }
    return 0;
  });
}

DBResult TDSBase::AddOptParameter(uint32_t FieldNo, const char* Name, uint32_t TypeWord, uint32_t Length,
                                  const void* Value) {
  return EngineGuard([&]() -> DBResult {
    if (TypeCodeOf(TypeWord) == dsfldZSTRING) {
      if (Length > 0xFFFF) RaiseEngineCode(DBERR_INVALIDOPTPARAM);
      std::vector<uint8_t> v(2 + size_t(Length));
      uint16_t len = uint16_t(Length);
      std::memcpy(v.data(), &len, 2);
      // A null Value with a length stores that many zero bytes, since the vector starts zeroed.
      if (Length && Value) std::memcpy(v.data() + 2, Value, Length);
      FParams.Add(FieldNo, Name, TypeWord, uint32_t(v.size()), v.data());
    } else {
      FParams.Add(FieldNo, Name, TypeWord, Length, Value);
    }
    return 0;
  });
}

DBResult TDSBase::DropOptParameter(uint32_t FieldNo, const char* Name) {
  return EngineGuard([&]() -> DBResult {
    FParams.Delete(FieldNo, Name);
    return 0;
  });
}

// ---------------------------------------------------------------- properties

DBResult TDSBase::GetErrorString(DBResult Code, std::string& Text) {
  return EngineGuard([&]() -> DBResult {
    if (Code == DBERR_CONSTRAINTFAILED && !FConstraintMessage.empty()) Text = FConstraintMessage;
    else FormatEngineErrorText(Code, Text);
    return 0;
  });
}

// Value is an output buffer for most properties: four bytes for the plain numbers, a pointer for
// SELF. RESETBLOBFIELDS, GETRECORDBYNUMBER and COMPAREFIELDS also read their input from it.
DBResult TDSBase::GetProp(uint32_t Prop, void* Value) {
  return EngineGuard([&]() -> DBResult {
    auto put = [&](int32_t v) {
      if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
      std::memcpy(Value, &v, 4);
    };
    switch (Prop) {
      case dspropLOGCHANGES: put(BoolProp(FLogChanges)); break;
      case dspropREADONLY: put(BoolProp(FReadOnly)); break;
      case dspropNOOFCHANGES: put(ChangeCount()); break;
      case dspropCONSTRAINTS_DISABLED: put(BoolProp(FConstraints)); break;
      case dspropRECORDSINDS: put(int32_t(FRecords.size())); break;
      case dspropAUTOINC_DISABLED: put(BoolProp(FAutoIncDisabled)); break;
      case dspropISDELTA: put(BoolProp(FIsDelta)); break;
      case dspropDONTINCLMETADATA: put(BoolProp(FNoMetadata)); break;
      case dspropMAXBLOBSIZE: put(int32_t(FMaxBlobSize)); break;
      case dspropSAVEPOINT: put(SavePoint()); break;
      case dspropMDSEMANTICS: put(FMDSemantics); break;
      case dspropXML_STREAMMODE: put(FXMLMode); break;
      case dspropDATAHASCHANGED: put(-1); break;
      case dspropDETAILSWANTED: put(BoolProp(FDetailsWanted)); break;
      // Value is a record buffer. Its blob slots are set back to the committed blobs of the stored
      // record with the same id; the search runs from the end, so the latest such record is taken.
      // Pointers are copied, not bytes, so the stored record goes on owning the data.
      case dspropRESETBLOBFIELDS: {
        if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
        uint8_t* buf = static_cast<uint8_t*>(Value);
        int32_t id = RecId(buf);
        const uint8_t* stored = nullptr;
        for (size_t i = FRecords.size(); i-- > 0;)
          if (RecId(FRecords[i]) == id) {
            stored = FRecords[i];
            break;
          }
        for (uint32_t f = 1; f <= FFields.size(); ++f) {
          if (FFields[f - 1].iFldType != int32_t(fldBLOB)) continue;
          auto* slot = reinterpret_cast<DSBlobSlot*>(FieldValue(buf, f));
          if (stored) {
            const auto* s = reinterpret_cast<const DSBlobSlot*>(FieldValue(stored, f));
            slot->iCommittedLen = s->iCommittedLen;
            slot->pCommitted = s->pCommitted;
          } else {
            slot->iCommittedLen = 0xFFFFFFFF;
            slot->pCommitted = nullptr;
          }
          // A pending blob in the buffer stays the current value, so its indicator must not be
          // changed to match the committed one.
          if (!slot->bPending)
            FieldIndicator(buf, f) = (slot->iCommittedLen == 0 || !stored) ? dsIndNull : dsIndValue;
        }
        break;
      }
      case dspropGETRECORDBYNUMBER: {
        if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
        int32_t no;
        std::memcpy(&no, Value, 4);
        // The record number comes in as four bytes counted from 1, and a record pointer goes out
        // through the same address, so the caller's buffer must have room for a pointer.
        uint8_t* rec = RecordAt(no - 1);
        std::memcpy(Value, &rec, sizeof rec);
        break;
      }
      case dspropCOMPAREFIELDS: {
        if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
        auto& req = *static_cast<DSCompareRequest*>(Value);
        const uint8_t* r1 = req.pRec1 ? req.pRec1 : RecordAt(req.iRecNo1 - 1);
        const uint8_t* r2 = req.pRec2 ? req.pRec2 : RecordAt(req.iRecNo2 - 1);
        const DSFLDDesc& f = Field(uint32_t(req.iFieldNo));
        // Gives the value and length of one side, or a null pointer when the field has no value. A
        // blob whose data has not been fetched counts as null too, and pending data goes before
        // committed data.
        auto side = [&](const uint8_t* r, const void*& v, uint32_t& len) {
          v = nullptr;
          len = 0;
          if (FieldIndicator(r, f.iFieldID) != dsIndValue) return;
          if (f.iFldType == int32_t(fldBLOB)) {
            const auto* s = reinterpret_cast<const DSBlobSlot*>(FieldValue(r, f.iFieldID));
            uint32_t l = s->bPending ? s->iPendingLen : s->iCommittedLen;
            if (l & dsBlobNotFetched) return;
            v = s->bPending ? s->pPending : s->pCommitted;
            len = l;
            // An empty blob may have no data pointer. Pointing at an empty string keeps it apart
            // from null, which is passed as a null pointer.
            if (!v) v = "";
          } else {
            v = FieldValue(r, f.iFieldID);
            len = f.iFldLen;
          }
        };
        const void *v1, *v2;
        uint32_t l1, l2;
        side(r1, v1, l1);
        side(r2, v2, l2);
        // A callback given in the request replaces the built-in comparison for every field type
        // and must cope with null pointers.
        if (req.pCompare) {
          req.iResult = req.pCompare(req.pClientData, v1, v2, l1, l2, req.bCaseInsensitive);
        } else if (f.iFldType == int32_t(fldBLOB)) {
          // Two memo values are compared as text in sort order; other blobs, or a memo against
          // null, are compared as bytes and ignore the case option.
          if ((f.iFldSubType == int32_t(fldstMEMO) || f.iFldSubType == int32_t(fldstHMEMO)) && v1 && v2) {
            req.iResult = CompareStringSort(static_cast<const char*>(v1), l1, static_cast<const char*>(v2), l2,
                                            req.bCaseInsensitive != 0);
          } else {
            req.iResult = CompareValues(fldBYTES, v1, v2, l1, l2, false);
          }
        } else {
          req.iResult = CompareValues(uint32_t(f.iFldType), v1, v2, l1, l2, req.bCaseInsensitive != 0);
        }
        break;
      }
      case dspropSELF: {
        if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
        // Hands out a raw pointer without a share in ownership, so the caller must keep the store
        // alive by other means.
        TDSBase* self = this;
        std::memcpy(Value, &self, sizeof self);
        break;
      }
      // The call still returns 0 and leaves Value untouched, so the result code does not tell
      // whether a property was answered.
      default: break;  // not answered
    }
    return 0;
  });
}

DBResult TDSBase::SetProp(uint32_t Prop, intptr_t Value) {
  return EngineGuard([&]() -> DBResult {
    switch (Prop) {
      // Just the low byte counts here: 0x100 turns logging off, while the same value turns
      // READONLY on.
      case dspropLOGCHANGES: FLogChanges = (Value & 0xFF) != 0; break;
      case dspropREADONLY: FReadOnly = Value != 0; break;
      case dspropCONSTRAINTS_DISABLED: FConstraints = Value != 0; break;
      // These are accepted and ignored, whereas the numbers listed further down are answered with
      // DBERR_NOTIMPLEMENTED.
      case 4: case 11: case dspropDATAHASCHANGED: break;
      case dspropAUTOINC_DISABLED: FAutoIncDisabled = Value != 0; break;
      case dspropDONTINCLMETADATA: FNoMetadata = Value != 0; break;
      case dspropMAXBLOBSIZE: FMaxBlobSize = uint32_t(Value); break;
      case dspropMDSEMANTICS: FMDSemantics = int32_t(Value); break;
      case 13: case 14: case 15: case 18: return DBERR_NOTIMPLEMENTED;
      case dspropCHANGEINDEX_VIEW:
        // Works on the cursor that shows the change index and does nothing without one. If that
        // cursor has since moved to another index, the kinds cannot be applied and the call is
        // refused. Bits other than the three record kinds are masked out.
        if (FChangeIndexCursor) {
          if (std::strcmp(FChangeIndexCursor->Index().szName, szCHANGEINDEX) != 0) return DBERR_NOTINDEXED;
          FChangeIndexCursor->SetChangeKindFilter(uint8_t(Value & (dsRecDeleted | dsRecNew | dsRecModified)));
          FChangeIndexCursor->RebuildView(true);
        }
        break;
      case dspropXML_STREAMMODE: FXMLMode = int32_t(Value); break;
      case dspropDISABLE_STRINGTRIM: FDisableStringTrim = Value != 0; break;
      case dspropDETAILSWANTED: FDetailsWanted = Value != 0; break;
      default: return DBERR_NOTSUFFTABLERIGHTS;
    }
    return 0;
  });
}

DBResult TDSBase::SetFieldCalculation(void* ClientData, pfDSCalcField CalcField) {
  return EngineGuard([&]() -> DBResult {
    FCalcClientData = ClientData;
    FCalcField = CalcField;
    // A new calculation is applied at once to the records already present; passing null just
    // removes the old one.
    if (CalcField)
      for (uint8_t* r : FRecords) {
        // Original versions, deleted records and unused slots are skipped, so their stored values
        // stay as they were.
        if (r[0] & (dsRecOrg | dsRecDeleted | dsUnused)) continue;
        CallFieldCalculation(r);
        // The calculation may have left new blob data pending in the record, so it is committed
        // before the next record is handled.
        CommitBlobs(r);
      }
    return 0;
  });
}

void TDSBase::CallFieldCalculation(uint8_t* RecBuf) {
  if (!FCalcField) return;
  try {
    FCalcField(FCalcClientData, RecBuf);
  } catch (...) {
    // The calculation's own failures do not stop the change.
  }
}

// ---------------------------------------------------------------- packet side

namespace {
DBResult NotInstalled() { return DBERR_NOTIMPLEMENTED; }
}  // namespace

DBResult TDSBase::AppendData(const Variant& Packet, bool Last) {
  // The entry is null until RegisterDSPacketServices has filled the table; the call then answers
  // DBERR_NOTIMPLEMENTED without entering EngineGuard. The other packet calls below follow the
  // same pattern.
  auto f = DSPacketServices().AppendData;
  return f ? EngineGuard([&] { return f(*this, Packet, Last); }) : NotInstalled();
}
DBResult TDSBase::StreamDS(Variant& Packet) {
  auto f = DSPacketServices().StreamDS;
  return f ? EngineGuard([&] { return f(*this, Packet); }) : NotInstalled();
}
DBResult TDSBase::GetDelta(std::shared_ptr<IDSBase>& Delta) {
  auto f = DSPacketServices().GetDelta;
  return f ? EngineGuard([&] { return f(*this, Delta); }) : NotInstalled();
}
DBResult TDSBase::Clone(uint32_t Kind, bool Recurse, bool CopyParams, std::shared_ptr<IDSBase>& DS) {
  auto f = DSPacketServices().Clone;
  return f ? EngineGuard([&] { return f(*this, Kind, Recurse, CopyParams, DS); }) : NotInstalled();
}
DBResult TDSBase::Reconcile(const Variant& Delta, const Variant& Errors, void* ClientData, pfDSReconcile Callback) {
  auto f = DSPacketServices().Reconcile;
  return f ? EngineGuard([&] { return f(*this, Delta, Errors, ClientData, Callback); }) : NotInstalled();
}
DBResult TDSBase::Reconcile_MD(IDSBase* ReconcileDS, const Variant& Delta, const Variant& Errors, void* ClientData,
                               pfDSReconcile_MD Callback) {
  auto f = DSPacketServices().Reconcile_MD;
  return f ? EngineGuard([&] { return f(*this, ReconcileDS, Delta, Errors, ClientData, Callback); })
           : NotInstalled();
}

// ---------------------------------------------------------------- reset, nested stores

DBResult TDSBase::Reset() {
  return EngineGuard([&]() -> DBResult {
    ResetData();
    return 0;
  });
}

DBResult TDSBase::GetEmbeddedDS(uint32_t FieldNo, std::shared_ptr<IDSBase>& DS) {
  return EngineGuard([&]() -> DBResult {
    DS.reset();
    // Field 0 asks for the first nested store. A field without a nested store is no error: DS
    // stays empty and the result is 0.
    if (FieldNo == 0) {
      if (!FNested.empty()) DS = FNested.front();
    } else if (TDSBase* n = FieldNo <= FFields.size() ? NestedStoreOfField(FieldNo) : nullptr) {
      DS = n->shared_from_this();
    }
    return 0;
  });
}

TDSBase* TDSBase::NestedStoreOfField(uint32_t FieldNo) const {
  for (const auto& n : FNested)
    if (n->FParentFieldNo == FieldNo) return n.get();
  return nullptr;
}

// Finds the index in the parent's record list of the record whose id equals the detail's link
// value, searching from the end. Returns -1 for a store without parent or link field, or when no
// record matches.
int32_t TDSBase::ParentRecordPosition(const uint8_t* DetailRec) const {
  if (!FParent || !FLinkField) return -1;
  uint32_t link;
  std::memcpy(&link, FieldValue(DetailRec, FLinkField), 4);
  for (size_t i = FParent->FRecords.size(); i-- > 0;)
    if (uint32_t(RecId(FParent->FRecords[i])) == link) return int32_t(i);
  return -1;
}

int32_t TDSBase::NestedStoreCount() const {
  int32_t n = 0;
  // Counts all levels: two nested stores, one of which has a nested store of its own, give (1 + 1)
  // + (1 + 0) = 3.
  for (const auto& s : FNested) n += 1 + s->NestedStoreCount();
  return n;
}

TDSBase* TDSBase::TopStore() {
  TDSBase* s = this;
  while (s->FParent) s = s->FParent;
  return s;
}

// ---------------------------------------------------------------- cursors

void TDSBase::AttachCursor(TDSCursor* Cursor) {
  // Ids come from a running counter and are not given back on detach, so an old id does not find a
  // cursor attached later.
  Cursor->SetId(FNextCursorId++);
  FCursors.push_back(Cursor);
}

void TDSBase::DetachCursor(TDSCursor* Cursor) {
  std::erase(FCursors, Cursor);
  if (FChangeIndexCursor == Cursor) FChangeIndexCursor = nullptr;
}

TDSCursor* TDSBase::FindCursorById(uint32_t Id) const {
  for (TDSCursor* c : FCursors)
    if (c->Id() == Id) return c;
  return nullptr;
}

void TDSBase::NotifyCursors(uint32_t Event, intptr_t Arg1, intptr_t Arg2, bool Recurse, uint32_t KindMask) {
  // The cursors as they are now (a handler may detach one), the index cursors first: a view in an
  // index's order may take its place for a record from the index's own view.
  TDSCursor* fixed[16];
  std::vector<TDSCursor*> more;
  TDSCursor** list = fixed;
  // Up to 16 cursors fit in the array on the stack, so the usual notification allocates nothing.
  if (FCursors.size() > 16) {
    more.resize(FCursors.size());
    list = more.data();
  }
  size_t n = 0;
  for (TDSCursor* c : FCursors)
    if (c->Kind() == ckIndex) list[n++] = c;
  for (TDSCursor* c : FCursors)
    if (c->Kind() != ckIndex) list[n++] = c;
  for (size_t i = 0; i < n; ++i) {
    TDSCursor* c = list[i];
    // A mask of 0 reaches every kind. Otherwise bit k stands for kind k: mask 4 reaches kind 2
    // alone, and kinds from 8 up are left out.
    if (KindMask && (c->Kind() >= 8 || !((KindMask >> c->Kind()) & 1))) continue;
    if (std::find(FCursors.begin(), FCursors.end(), c) == FCursors.end()) continue;
    c->HandleEvent(Event, Arg1, Arg2);
  }
  if (Recurse)
    for (auto& n : FNested) n->NotifyCursors(Event, Arg1, Arg2, true, KindMask);
}

std::unique_ptr<TDSBase::TSavedPositions> TDSBase::SaveCursorPositions(bool Nested) {
  // Takes the list kept from an earlier restore if there is one. The move leaves FSpareSaved null,
  // so a save made before that restore gets a list of its own.
  std::unique_ptr<TSavedPositions> saved = FSpareSaved ? std::move(FSpareSaved) : std::make_unique<TSavedPositions>();
  saved->Items.clear();
  // While saving is suspended the list stays empty, and restoring it moves no cursor.
  if (FSaveSuspend > 0) return saved;
  for (TDSCursor* c : FCursors)
    if (c->Kind() == ckClient) saved->Items.emplace_back(c, c->SavePosition());
  if (Nested)
    for (auto& n : FNested) {
      auto s = n->SaveCursorPositions(true);
      // Positions of nested stores go into the same flat list, which is why the restore asks each
      // cursor for its store.
      saved->Items.insert(saved->Items.end(), s->Items.begin(), s->Items.end());
    }
  return saved;
}

void TDSBase::RestoreCursorPositions(std::unique_ptr<TSavedPositions> Saved) {
  if (!Saved) return;
  for (auto& [c, pos] : Saved->Items) {
    TDSBase* s = c->Store();
    if (!s || std::find(s->FCursors.begin(), s->FCursors.end(), c) == s->FCursors.end()) continue;
    c->RestorePosition(pos);
  }
  if (!FSpareSaved) FSpareSaved = std::move(Saved);
}

void TDSBase::SuspendPositionSaving(bool Suspend) {
  // Calls nest: two suspends need two resumes before positions are saved again. A resume too many
  // is held at 0, so it does not cancel a later suspend.
  FSaveSuspend += Suspend ? 1 : -1;
  if (FSaveSuspend < 0) FSaveSuspend = 0;
  for (auto& n : FNested) n->SuspendPositionSaving(Suspend);
}

void TDSBase::ClearDuplicateKeys() {
  FDuplicateKey = false;
  for (auto& n : FNested) n->ClearDuplicateKeys();
}

// True when this store or a nested one at any depth has the flag set; ClearDuplicateKeys resets it
// over the same tree.
bool TDSBase::AnyDuplicateKey() const {
  if (FDuplicateKey) return true;
  for (auto& n : FNested)
    if (n->AnyDuplicateKey()) return true;
  return false;
}
