// Small tables built in code for the engine tests.
#pragma once

#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Everything not passed stays zero. Units1 is the width and Units2 the decimals, as in a BCD of 10
// and 2.
inline DSFLDDesc MakeField(const char* Name, int32_t Type, int32_t Units1 = 0, int32_t Units2 = 0,
                           int32_t SubType = 0, int32_t Attr = 0) {
  DSFLDDesc d{};
  SetDescName(d.szName, Name);
  d.iFldType = Type;
  d.iUnits1 = Units1;
  d.iUnits2 = Units2;
  d.iFldSubType = SubType;
  d.iFldAttr = Attr;
  return d;
}

// Fields holds field numbers from 1. The two flag lists run beside it, entry by entry: {1} as
// Descending means that the first key field descends, not that field 1 does.
inline DSIDXDesc MakeIndex(const char* Name, std::vector<int32_t> Fields, bool Unique = false,
                           std::vector<int32_t> Descending = {}, std::vector<int32_t> CaseInsensitive = {}) {
  DSIDXDesc d{};
  SetDescName(d.szName, Name);
  d.iFields = int32_t(Fields.size());
  for (size_t i = 0; i < Fields.size(); ++i) {
    d.iKeyFields[i] = Fields[i];
    // A flag list may be shorter than Fields; the missing entries count as off.
    d.bDescending[i] = i < Descending.size() ? Descending[i] : 0;
    d.bCaseInsensitive[i] = i < CaseInsensitive.size() ? CaseInsensitive[i] : 0;
  }
  d.bUnique = Unique;
  return d;
}

// A store of (ID int32, NAME string 20) with one client cursor.
struct TTestTable {
  std::shared_ptr<TDSBase> Store = TDSBase::New();
  std::shared_ptr<TDSCursor> Cursor = std::make_shared<TDSCursor>();
  // Scratch record shared by Insert, Rename and MoveToId, each of which overwrites it. Its size is
  // fixed at construction, so it is too short once a field is added.
  std::vector<uint8_t> Buf;

  explicit TTestTable(std::vector<DSFLDDesc> Fields = {MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20)}) {
    EXPECT_EQ(Store->Create(uint32_t(Fields.size()), Fields.data(), "T"), 0);
    EXPECT_EQ(Cursor->InitCursor(Store), 0);
    Buf.assign(Store->RecordSize(), 0);
  }
  // Without a name, field 2 stays as InitRecord left it. Only the code of the insert itself is
  // returned.
  DBResult Insert(int32_t Id, const char* Name = nullptr, IDSCursor* On = nullptr) {
    IDSCursor* c = On ? On : Cursor.get();
    c->InitRecord(Buf.data());
    c->PutField(Buf.data(), 1, &Id);
    if (Name) c->PutField(Buf.data(), 2, Name);
    return c->InsertRecord(Buf.data());
  }
  // Changes the name of the current record.
  DBResult Rename(const char* Name, IDSCursor* On = nullptr) {
    IDSCursor* c = On ? On : Cursor.get();
    // The whole record is read first, so that the other fields go back unchanged.
    EXPECT_EQ(c->GetCurrentRecord(Buf.data()), 0);
    c->PutField(Buf.data(), 2, Name);
    return c->ModifyRecord(Buf.data());
  }
  // Searches the cursor's view in its present order, so a record hidden by a filter is not found.
  // On success the cursor stays on the record and Buf holds it; otherwise the cursor ends after
  // the last one.
  bool MoveToId(int32_t Id, IDSCursor* On = nullptr) {
    IDSCursor* c = On ? On : Cursor.get();
    c->MoveToBOF();
    while (c->MoveRelative(1) == 0) {
      c->GetCurrentRecord(Buf.data());
      int32_t v = 0;
      uint32_t ind;
      c->GetField(Buf.data(), 1, &v, ind);
      if (v == Id) return true;
    }
    return false;
  }
  std::vector<int32_t> Ids(IDSCursor* On = nullptr) {
    IDSCursor* c = On ? On : Cursor.get();
    std::vector<int32_t> ids;
    c->MoveToBOF();
    // A buffer of its own, sized now, keeps Buf intact. The cursor is left after the last record.
    std::vector<uint8_t> b(Store->RecordSize());
    while (c->MoveRelative(1) == 0) {
      c->GetCurrentRecord(b.data());
      int32_t v = -1;
      uint32_t ind;
      c->GetField(b.data(), 1, &v, ind);
      // A field without a value is listed as -1.
      ids.push_back(ind ? -1 : v);
    }
    return ids;
  }
  int32_t Changes() {
    // Stays -1 if the store writes nothing.
    int32_t n = -1;
    Store->GetProp(dspropNOOFCHANGES, &n);
    return n;
  }
  int32_t RecordsInStore() {
    int32_t n = -1;
    Store->GetProp(dspropRECORDSINDS, &n);
    return n;
  }
};

// Where a cursor stands: its sequence number (or the read's code), the current record's id (first field).
inline std::pair<int64_t, int32_t> CursorPlace(TDSCursor& C, std::vector<uint8_t>& Buf) {
  uint32_t seq = 0;
  const DBResult r = C.GetSequenceNumber(seq);
  int32_t id = -1;
  if (C.GetCurrentRecord(Buf.data()) == 0) {
    uint32_t ind;
    C.GetField(Buf.data(), 1, &id, ind);
  }
  // A failed read is returned as its negated code, such as -8705, so it cannot be taken for a
  // sequence number.
  return {r ? -int64_t(r) : int64_t(seq), id};
}
