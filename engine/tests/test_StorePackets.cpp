/*
 * Tests how stores travel as packets: streaming and loading them, collecting changes into a delta,
 * applying a server's answer, and requesting or refreshing a single row. The reconcile tests edit
 * a table through cursors, build and stream a delta, clone it with error columns to play the
 * server, and give both packets to the store. Positions in Records() count from 0, while field
 * numbers and delta row numbers count from 1. The property dspropXML_STREAMMODE of a store decides
 * whether its next stream is XML or binary. The packet services are registered before each test
 * and removed after it.
 */
#include "engine/tests/EngineTestUtil.h"

#include "engine/DSPackets.h"
#include "engine/DSPacketServices.h"
#include "engine/ExprParser.h"
#include "engine/PacketReader.h"
#include "runtime/Variant.h"

namespace {

// The packet services are installed for these tests only.
class StorePackets : public ::testing::Test {
protected:
  void SetUp() override { RegisterEnginePacketServices(); }
  void TearDown() override { UnregisterDSPacketServices(); }
};

// Master (ID, NAME, LINES nested (NO, TEXT), NOTE blob) with linked cursors.
struct TOrders : TTestTable {
  // Detail is a bare pointer obtained from this interface, so DetailIntf has to be held for as
  // long as Detail is used.
  std::shared_ptr<IDSBase> DetailIntf;
  TDSBase* Detail = nullptr;
  std::shared_ptr<TDSCursor> DetailCursor = std::make_shared<TDSCursor>();
  std::vector<uint8_t> DBuf;

  TOrders()
      : TTestTable({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20), MakeField("LINES", fldTABLE, 2),
                    MakeField("NO", fldINT32), MakeField("TEXT", fldZSTRING, 20), MakeField("NOTE", fldBLOB)}) {
    EXPECT_EQ(Store->GetEmbeddedDS(3, DetailIntf), 0);
    Detail = TDSBase::FromIntf(DetailIntf.get());
    EXPECT_EQ(DetailCursor->InitCursor(DetailIntf), 0);
    // From here on the detail cursor follows the master's current record, on which AddLine
    // depends.
    EXPECT_EQ(Cursor->LinkCursors(0, nullptr, nullptr, DetailCursor.get()), 0);
    DBuf.assign(Detail->RecordSize(), 0);
  }
  // Adds a line under the record the master cursor stands on, so an Insert or MoveToId has to come
  // first. DBuf is shared by all lines, and InitRecord resets it so that nothing of the previous
  // line remains. Only the result of the insert is returned.
  DBResult AddLine(int32_t No, const char* Text) {
    DetailCursor->InitRecord(DBuf.data());
    DetailCursor->PutField(DBuf.data(), 1, &No);
    DetailCursor->PutField(DBuf.data(), 2, Text);
    return DetailCursor->InsertRecord(DBuf.data());
  }
};

std::vector<uint8_t> Stream(TDSBase& S) {
  std::vector<uint8_t> P;
  StreamStore(S, P);
  return P;
}

// Copies the bytes because a field inside a record need not be aligned for a 32-bit read.
int32_t Load32(const uint8_t* P) {
  int32_t V;
  std::memcpy(&V, P, 4);
  return V;
}

// Takes field 2 as a zero-terminated string without looking at its indicator, so the field must
// hold a value. Pos is a position in Records(), not a row of a cursor's view.
std::string Name(TDSBase& S, int32_t Pos) {
  return reinterpret_cast<const char*>(S.FieldValue(S.Records()[size_t(Pos)], 2));
}

// A row of the server's error packet: the delta row it answers, its response, message and error code 1.
uint8_t* ErrorRow(TDSBase& E, int32_t RecNo, int32_t Response, const char* Message) {
  // Writing through FieldValue leaves the indicator alone, so each one is set to 0, value present,
  // by hand. The row belongs to the caller, who fills in more fields if needed and then appends
  // it. Fields 4 and 5 and the data fields stay as AllocRecord made them.
  uint8_t* Row = E.AllocRecord();
  const int32_t Code = 1;
  std::memcpy(E.FieldValue(Row, 1), &RecNo, 4);
  E.FieldIndicator(Row, 1) = 0;
  std::memcpy(E.FieldValue(Row, 2), &Response, 4);
  E.FieldIndicator(Row, 2) = 0;
  std::strcpy(reinterpret_cast<char*>(E.FieldValue(Row, 3)), Message);
  E.FieldIndicator(Row, 3) = 0;
  std::memcpy(E.FieldValue(Row, 6), &Code, 4);
  E.FieldIndicator(Row, 6) = 0;
  return Row;
}

}  // namespace

TEST_F(StorePackets, StreamLoadRoundTripWithNestedRowsBlobsAndChangeLog) {
  TOrders t;
  // Nothing is accepted in this test, so the inserts, the delete and the rename are all still
  // pending and the packet has to carry statuses as well as values. Lines are added right after
  // the insert of their master, while the cursor still stands on it.
  ASSERT_EQ(t.Insert(1, "Ivanov"), 0);
  ASSERT_EQ(t.AddLine(1, "tour"), 0);
  ASSERT_EQ(t.AddLine(2, "hotel"), 0);
  ASSERT_EQ(t.Insert(2, "Petrov"), 0);
  ASSERT_EQ(t.Insert(3, "Sidorov"), 0);
  ASSERT_EQ(t.AddLine(1, "flight"), 0);
  ASSERT_TRUE(t.MoveToId(2));
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  ASSERT_TRUE(t.MoveToId(3));
  ASSERT_EQ(t.Rename("Sidorova"), 0);
  std::vector<uint8_t> Bin = Stream(*t.Store);
  // Load into an empty store: same structure, records, statuses and change log.
  auto Copy = TDSBase::New();
  ASSERT_EQ(LoadStore(*Copy, Bin.data(), Bin.size()), 0);
  EXPECT_EQ(Copy->FieldCount(), t.Store->FieldCount());
  EXPECT_EQ(Copy->RecordCount(), t.Store->RecordCount());
  // Own entries come back in order; detail-change marks are made again by the detail rows.
  auto Log = [](TDSBase& S) {
    std::string R;
    for (auto& E : S.ChangeLog())
      if (E->Kind != dsChangeDetail) R += std::to_string(E->Kind) + ":" + std::to_string(E->OldPos) + ">" + std::to_string(E->NewPos) + " ";
    return R;
  };
  EXPECT_EQ(Log(*Copy), Log(*t.Store));
  EXPECT_EQ(Log(*Copy->NestedStores()[0]), Log(*t.Detail));
  // Equal bytes are a stricter test than equal counts, since they cover field values, indicators
  // and nested rows at once.
  std::vector<uint8_t> Again = Stream(*Copy);
  EXPECT_EQ(Again, Bin);
  ASSERT_EQ(Copy->NestedStores().size(), 1u);
  EXPECT_EQ(Copy->NestedStores()[0]->RecordCount(), 3u);
  // The XML form carries the same content.
  t.Store->SetProp(dspropXML_STREAMMODE, 1);
  std::vector<uint8_t> Xml = Stream(*t.Store);
  ASSERT_EQ(std::string(Xml.begin(), Xml.begin() + 5), "<?xml");
  auto FromXml = TDSBase::New();
  ASSERT_EQ(LoadStore(*FromXml, Xml.data(), Xml.size()), 0);
  // XML writes blank (untouched) values like nulls; everything else comes back as it was.
  FromXml->SetProp(dspropXML_STREAMMODE, 1);
  EXPECT_EQ(Stream(*FromXml), Xml);
  EXPECT_EQ(FromXml->RecordCount(), t.Store->RecordCount());
  // A second packet appends its rows after the existing ones.
  ASSERT_EQ(LoadStore(*Copy, Bin.data(), Bin.size()), 0);
  EXPECT_EQ(Copy->RecordCount(), 2 * t.Store->RecordCount());
  // A bad packet leaves the store as it was.
  std::vector<uint8_t> Bad(Bin.begin(), Bin.end() - 3);
  EXPECT_THROW(LoadStore(*Copy, Bad.data(), Bad.size()), EOXDBError);
  EXPECT_EQ(Copy->RecordCount(), 2 * t.Store->RecordCount());
}

TEST_F(StorePackets, RowsWithoutMetadataAppendToAStoreThatHasTheFields) {
  TTestTable t;
  t.Insert(1, "a");
  // The packet then holds rows only, and the columns must come from the store that loads it. An
  // empty store has none to offer and throws; one with the same fields takes the row.
  t.Store->SetProp(dspropDONTINCLMETADATA, 1);
  std::vector<uint8_t> P = Stream(*t.Store);
  auto Empty = TDSBase::New();
  EXPECT_THROW(LoadStore(*Empty, P.data(), P.size()), EOXDBError);
  TTestTable Other;
  ASSERT_EQ(LoadStore(*Other.Store, P.data(), P.size()), 0);
  EXPECT_EQ(Other.Ids(), std::vector<int32_t>({1}));
}

TEST_F(StorePackets, DeltaHoldsTheChangesInOrder) {
  TTestTable t;
  t.Insert(1, "one");
  t.Insert(2, "two");
  t.Insert(3, "three");
  t.Insert(4, "four");
  // Accepting empties the change log: the four rows become the base, and only later edits can
  // reach a delta.
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  std::shared_ptr<IDSBase> None;
  // Having no changes is reported by a code of its own and not by an empty delta store.
  EXPECT_EQ(t.Store->GetDelta(None), DBERR_DELTAISEMPTY);
  t.Insert(5, "five");
  ASSERT_TRUE(t.MoveToId(2));
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  ASSERT_TRUE(t.MoveToId(3));
  ASSERT_EQ(t.Rename("THREE"), 0);
  ASSERT_TRUE(t.MoveToId(4));  // modified and modified back: no row
  ASSERT_EQ(t.Rename("4"), 0);
  ASSERT_TRUE(t.MoveToId(4));
  ASSERT_EQ(t.Rename("four"), 0);
  std::shared_ptr<TDSBase> D = BuildDelta(*t.Store);
  ASSERT_EQ(D->RecordCount(), 4u);
  std::vector<int> Status;
  for (uint8_t* R : D->Records()) Status.push_back(R[0]);
  // In the order of the edits: 4 is the insert of record 5, 2 the delete of record 2, then record
  // 3 takes two rows, 0 for its old version and 8 for the modified one. Record 4 adds no row.
  EXPECT_EQ(Status, std::vector<int>({4, 2, 0, 8}));
  EXPECT_TRUE(D->IsDelta());
  // The modified row keeps the changed name; the untouched ID is marked unchanged.
  EXPECT_EQ(D->FieldIndicator(D->Records()[3], 1), dsIndBlank);
  EXPECT_EQ(Name(*D, 3), "THREE");
}

TEST_F(StorePackets, ReconcileDecisionsLandOnTheirRecordWhenDroppableItemsWereLeftOut) {
  TTestTable t;
  t.Insert(1, "one");
  t.Insert(2, "two");
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  // Record 1 changed and changed back (left out of the delta), record 2 changed.
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Rename("x"), 0);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Rename("one"), 0);
  ASSERT_TRUE(t.MoveToId(2));
  ASSERT_EQ(t.Rename("mine"), 0);
  std::shared_ptr<TDSBase> D = BuildDelta(*t.Store);
  ASSERT_EQ(D->RecordCount(), 2u);  // first version and modified version of record 2
  std::vector<uint8_t> DeltaBytes = Stream(*D);
  // The server answers for delta row 2 with its own value of NAME.
  std::shared_ptr<TDSBase> E = CloneStore(*D, 2, true, false);
  // The clone made with kind 2 has six error fields in front of the delta's own, which moves ID
  // and NAME from 1 and 2 to 7 and 8.
  ASSERT_EQ(E->FieldCount(), D->FieldCount() + 6);
  // Delta row 2, counted from 1, is the modified version of record 2. The server's value for NAME
  // goes into field 8 below.
  uint8_t* Row = ErrorRow(*E, 2, 1, "changed by another user");
  std::strcpy(reinterpret_cast<char*>(E->FieldValue(Row, 8)), "theirs");
  E->FieldIndicator(Row, 8) = 0;
  E->AppendLoadedRecord(Row);
  std::vector<uint8_t> ErrorBytes = Stream(*E);
  // The upper bound of a variant array is inclusive, hence the size less 1; an empty vector would
  // give -1.
  auto ToVariant = [](const std::vector<uint8_t>& B) {
    Variant A = VarArrayCreate({0, int32_t(B.size()) - 1}, varByte);
    std::memcpy(VarArrayLock(A), B.data(), B.size());
    VarArrayUnlock(A);
    return A;
  };
  // The callback is a plain function pointer, so its lambda cannot capture. It reports through the
  // Data pointer, which Reconcile_MD passes on from its fourth argument.
  struct TSeen {
    int Calls = 0;
    uint32_t Kind = 0;
    std::string Message;
    std::string Conflict;
  } Seen;
  pfDSReconcile_MD Correct = [](void* Data, int32_t, uint32_t Kind, int32_t, int32_t, const char* Message, const char*,
                                TRecBuf, TRecBuf, TRecBuf Conflict, int32_t, const int32_t*) -> int32_t {
    auto* S = static_cast<TSeen*>(Data);
    ++S->Calls;
    S->Kind = Kind;
    S->Message = Message;
    // Stays empty if no conflict record is handed over, which the check below would show.
    if (Conflict) S->Conflict = "present";
    return 6;  // refresh: take the server's values
  };
  ASSERT_EQ(t.Store->Reconcile_MD(nullptr, ToVariant(DeltaBytes), ToVariant(ErrorBytes), &Seen, Correct), 0);
  EXPECT_EQ(Seen.Calls, 1);
  // The kind passed to the callback is the status of the delta row, 8 for modified.
  EXPECT_EQ(Seen.Kind, 8u);
  EXPECT_EQ(Seen.Message, "changed by another user");
  EXPECT_EQ(Seen.Conflict, "present");
  // Record 2 took the server's value and left the change log; record 1 is untouched.
  std::vector<std::string> Names;
  // Searches the store's own records and not a view, so the local value has to be gone from the
  // store itself.
  for (size_t i = 0; i < t.Store->RecordCount(); ++i) Names.push_back(Name(*t.Store, int32_t(i)));
  EXPECT_NE(std::find(Names.begin(), Names.end(), "theirs"), Names.end());
  EXPECT_EQ(std::find(Names.begin(), Names.end(), "mine"), Names.end());
  EXPECT_EQ(t.Changes(), 0);
  // Without a callback through Reconcile: response 1 skips, the change stays.
  TTestTable u;
  u.Insert(1, "one");
  u.Insert(2, "two");
  u.Store->AcceptChanges();
  ASSERT_TRUE(u.MoveToId(1));
  ASSERT_EQ(u.Rename("x"), 0);
  ASSERT_TRUE(u.MoveToId(1));
  ASSERT_EQ(u.Rename("one"), 0);
  ASSERT_TRUE(u.MoveToId(2));
  ASSERT_EQ(u.Rename("mine"), 0);
  ASSERT_EQ(u.Store->Reconcile(ToVariant(DeltaBytes), ToVariant(ErrorBytes), nullptr, nullptr), 0);
  EXPECT_GT(u.Changes(), 0);
}

TEST_F(StorePackets, CloneAndFilterServices) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20), MakeField("CALC", fldINT32)});
  std::shared_ptr<TDSBase> C = CloneStore(*t.Store, 0, true, false);
  EXPECT_EQ(C->FieldCount(), 3u);
  t.Insert(1, "Anna");
  t.Insert(2, "Boris");
  // The compiler learns about fields only through this callback, which fills in number, type and
  // length, or returns false for a name the table lacks. Of the two rows only Boris with ID 2
  // meets both conditions.
  std::vector<uint8_t> Expr = CompileFilterExpression("NAME like 'B%' and ID > 1", [&](std::string_view N, TExprFieldInfo& I) {
    for (const DSFLDDesc& F : t.Store->Fields())
      if (DescName(F.szName) == N) {
        I = {F.iFieldID, uint16_t(F.iFldType), F.iFldLen};
        return true;
      }
    return false;
  });
  uint32_t Handle = 0;
  ASSERT_EQ(t.Cursor->AddFilter(Expr.data(), uint32_t(Expr.size()), Handle), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({2}));
  // Bytes that form no valid expression have to be turned down with a code, and the call must not
  // throw.
  uint8_t Junk[12] = {2, 0, 12, 0, 1, 0, 10, 0, 12, 0};
  EXPECT_NE(t.Cursor->AddFilter(Junk, sizeof(Junk), Handle), 0);
}

TEST_F(StorePackets, RowRequestNamesTheCurrentRecordAndRefreshTakesTheAnswer) {
  TTestTable t;
  t.Insert(1, "one");
  t.Insert(2, "two");
  ASSERT_TRUE(t.MoveToId(2));
  std::vector<TDSCursor*> Chain{t.Cursor.get()};
  std::vector<uint8_t> P;
  // A request identifies the record by its key, so it cannot be built before the store has a
  // PRIMARY_KEY index.
  EXPECT_THROW(BuildRowRequestPacket(Chain, true, false, false, true, P), EOXDBError);  // no primary key
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("PRIMARY_KEY", {1}, true)), 0);
  // The position is set again after the index is created, so that the request is certain to be
  // about record 2.
  ASSERT_TRUE(t.MoveToId(2));
  BuildRowRequestPacket(Chain, true, false, false, true, P);
  // The request is an ordinary packet and can be checked by loading it: one row, with the key
  // filled in and NAME left blank.
  auto R = TDSBase::New();
  ASSERT_EQ(LoadStore(*R, P.data(), P.size()), 0);
  ASSERT_EQ(R->RecordCount(), 1u);
  EXPECT_EQ(Load32(R->FieldValue(R->Records()[0], 1)), 2);
  EXPECT_EQ(R->FieldIndicator(R->Records()[0], 2), dsIndBlank);  // keys only
  // The server's answer: the same record with another name.
  TTestTable Answer;
  Answer.Insert(2, "TWO");
  std::vector<uint8_t> A = Stream(*Answer.Store);
  // The answer comes from a separate table with the same fields. Its row replaces the values of
  // the record the cursor stands on.
  EXPECT_EQ(RefreshCurrentRecord(Chain, A.data(), A.size()), 0);
  ASSERT_TRUE(t.MoveToId(2));
  std::vector<uint8_t> Buf(t.Store->RecordSize());
  t.Cursor->GetCurrentRecord(Buf.data());
  EXPECT_STREQ(reinterpret_cast<const char*>(t.Store->FieldValue(Buf.data(), 2)), "TWO");
  TTestTable NoRows;
  std::vector<uint8_t> Empty = Stream(*NoRows.Store);
  // An answer without rows means that the record was not found, and the caller must get exactly
  // that code. ADD_FAILURE covers the case where nothing is thrown.
  try {
    RefreshCurrentRecord(Chain, Empty.data(), Empty.size());
    ADD_FAILURE();
  } catch (const EOXDBError& E) {
    EXPECT_EQ(E.ErrorCode(), DBERR_RECNOTFOUND);
  }
}

TEST_F(StorePackets, DeltaOfDetailChangesAndBlobLimit) {
  TOrders t;
  ASSERT_EQ(t.Insert(1, "Ivanov"), 0);
  ASSERT_EQ(t.AddLine(1, "tour"), 0);
  ASSERT_EQ(t.Insert(2, "Petrov"), 0);
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.AddLine(2, "hotel"), 0);
  // Only a line of Ivanov has changed since the accept. His row is in the delta just to carry that
  // line, and Petrov is left out.
  std::shared_ptr<TDSBase> D = BuildDelta(*t.Store);
  ASSERT_EQ(D->RecordCount(), 1u);  // the master, unchanged itself
  EXPECT_EQ(D->Records()[0][0], 0);
  ASSERT_EQ(D->NestedStores().size(), 1u);
  TDSBase& Lines = *D->NestedStores()[0];
  ASSERT_EQ(Lines.RecordCount(), 1u);
  EXPECT_EQ(Lines.Records()[0][0], 4);
  uint32_t Link;
  // The link field of a detail row holds the record id of its master. It has to name the master's
  // row inside the delta, or the line would hang under no record there.
  std::memcpy(&Link, Lines.FieldValue(Lines.Records()[0], Lines.LinkField()), 4);
  EXPECT_EQ(int32_t(Link), TDSBase::RecId(D->Records()[0]));
  // The delta travels as a packet and comes back with its detail row under the master.
  std::vector<uint8_t> P = Stream(*D);
  auto Back = TDSBase::New();
  ASSERT_EQ(LoadStore(*Back, P.data(), P.size()), 0);
  EXPECT_TRUE(Back->IsDelta());
  ASSERT_EQ(Back->NestedStores().size(), 1u);
  EXPECT_EQ(Back->NestedStores()[0]->RecordCount(), 1u);
  // A changed blob above the blob limit leaves the modified row of the delta; one at the limit stays.
  for (size_t Size : {101u, 100u}) {
    TOrders b;
    b.Insert(1, "x");
    ASSERT_EQ(b.Store->AcceptChanges(), 0);
    b.Store->SetProp(dspropMAXBLOBSIZE, 100);
    ASSERT_TRUE(b.MoveToId(1));
    // ModifyRecord writes the whole buffer back, so the current values must be read into it before
    // NOTE is changed.
    b.Cursor->GetCurrentRecord(b.Buf.data());
    std::string Blob(Size, 'b');
    ASSERT_EQ(b.Cursor->PutBlob(b.Buf.data(), 4, 0, Blob.data(), uint32_t(Blob.size())), 0);
    ASSERT_EQ(b.Cursor->ModifyRecord(b.Buf.data()), 0);
    std::shared_ptr<TDSBase> BD = BuildDelta(*b.Store);
    // Row 0 is the old version and row 1 the modified one, whose NOTE becomes null when the blob
    // is too large.
    ASSERT_EQ(BD->RecordCount(), 2u);
    EXPECT_EQ(BD->FieldIndicator(BD->Records()[1], 4), Size > 100 ? dsIndNull : dsIndValue) << Size;
  }
}

TEST_F(StorePackets, ReconcileOfADetailRowWithoutErrorCodeCorrectsItWithoutAsking) {
  TOrders t;
  ASSERT_EQ(t.Insert(1, "Ivanov"), 0);
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.AddLine(7, "mine"), 0);
  std::shared_ptr<TDSBase> D = BuildDelta(*t.Store);
  std::vector<uint8_t> DeltaBytes = Stream(*D);
  std::shared_ptr<TDSBase> E = CloneStore(*D, 2, true, false);
  ASSERT_EQ(E->NestedStores().size(), 1u);
  TDSBase& EL = *E->NestedStores()[0];
  // Finds a field number by name, as the error fields shift the numbers in both the master and the
  // detail store. The result 0 means not found, since fields count from 1.
  auto No = [](TDSBase& S, const char* Name) {
    for (const DSFLDDesc& F : S.Fields())
      if (DescName(F.szName) == Name) return F.iFieldID;
    return uint16_t(0);
  };
  auto PutInt = [](TDSBase& S, uint8_t* R, uint32_t F, int32_t V) {
    std::memcpy(S.FieldValue(R, F), &V, 4);
    S.FieldIndicator(R, F) = 0;
  };
  // Nothing is reported about the master itself, but its row is needed for the line to have a
  // parent in the error packet.
  uint8_t* Top = E->AllocRecord();
  PutInt(*E, Top, No(*E, "ERROR_RECORDNO"), 1);  // no response: nothing to decide at this level
  PutInt(*E, Top, No(*E, "LINES"), -1);          // its detail rows follow
  E->AppendLoadedRecord(Top);
  // Record number 1 counts within the detail rows of the delta. A response together with error
  // code 0 means that the server took the row but returns other values for it.
  uint8_t* Line = EL.AllocRecord();
  PutInt(EL, Line, No(EL, "ERROR_RECORDNO"), 1);
  PutInt(EL, Line, No(EL, "ERROR_RESPONSE"), 1);
  PutInt(EL, Line, No(EL, "ERROR_CODE"), 0);
  std::strcpy(reinterpret_cast<char*>(EL.FieldValue(Line, No(EL, "TEXT"))), "server text");
  EL.FieldIndicator(Line, No(EL, "TEXT")) = 0;
  // Top must have been appended by now, because the id is read from the record as E holds it.
  PutInt(EL, Line, EL.LinkField(), TDSBase::RecId(E->Records()[0]));
  EL.AppendLoadedRecord(Line);
  std::vector<uint8_t> ErrorBytes = Stream(*E);
  auto ToVariant = [](const std::vector<uint8_t>& B) {
    Variant A = VarArrayCreate({0, int32_t(B.size()) - 1}, varByte);
    std::memcpy(VarArrayLock(A), B.data(), B.size());
    VarArrayUnlock(A);
    return A;
  };
  int Calls = 0;
  // Only counts its calls. The check after the reconcile expects 0, so the value returned here
  // plays no part.
  pfDSReconcile_MD Count = [](void* Data, int32_t, uint32_t, int32_t, int32_t, const char*, const char*, TRecBuf,
                              TRecBuf, TRecBuf, int32_t, const int32_t*) -> int32_t {
    ++*static_cast<int*>(Data);
    return 1;
  };
  ASSERT_EQ(t.Store->Reconcile_MD(nullptr, ToVariant(DeltaBytes), ToVariant(ErrorBytes), &Calls, Count), 0);
  EXPECT_EQ(Calls, 0);
  // The inserted line counts as settled: its change is gone, and the record now holds the server's
  // text in place of the local one.
  EXPECT_EQ(t.Changes(), 0);
  ASSERT_EQ(t.Detail->RecordCount(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(t.Detail->FieldValue(t.Detail->Records()[0], 2)), "server text");
}

TEST_F(StorePackets, ParametersAndKeysTravelWithThePacket) {
  TTestTable t;
  int32_t Flags = 4;  // pfInKey
  // The first argument is a field number, with 0 standing for the table as a whole.
  ASSERT_EQ(t.Store->AddOptParameter(1, "PROVFLAGS", 0x00010004, 4, &Flags), 0);
  // A 4-byte count of 1, then the field number 1 in two bytes. Loading makes the unique index out
  // of it that is looked for below.
  uint8_t Key[] = {1, 0, 0, 0, 1, 0};
  ASSERT_EQ(t.Store->AddOptParameter(0, "PRIMARY_KEY", 0x00820002, sizeof(Key), Key), 0);
  // The 2-byte length of 6 includes the terminating zero.
  uint8_t Table[] = {6, 0, 'T', 'o', 'u', 'r', 's', 0};
  ASSERT_EQ(t.Store->AddOptParameter(0, "TABLE_NAME", 0x00490002, sizeof(Table), Table), 0);
  t.Insert(1, "a");
  for (int Mode : {0, 1}) {
    t.Store->SetProp(dspropXML_STREAMMODE, Mode);
    std::vector<uint8_t> P = Stream(*t.Store);
    auto L = TDSBase::New();
    ASSERT_EQ(LoadStore(*L, P.data(), P.size()), 0) << Mode;
    EXPECT_GE(L->Params().Find(1, "PROVFLAGS"), 0) << Mode;
    int32_t T = L->Params().Find(0, "TABLE_NAME");
    // A missing parameter gives a negative index, so the test has to stop before T is used as a
    // subscript.
    ASSERT_GE(T, 0) << Mode;
    // The value comes back as the store holds it.
    EXPECT_EQ(L->Params()[size_t(T)].Value, t.Store->Params()[size_t(t.Store->Params().Find(0, "TABLE_NAME"))].Value);
    bool HasKey = false;
    for (const DSIDXDesc& D : L->IndexDescs()) HasKey |= DescName(D.szName) == "PRIMARY_KEY" && D.bUnique;
    EXPECT_TRUE(HasKey) << Mode;
  }
}

TEST_F(StorePackets, ALargeStoreStreamsAndLoadsBackWhole) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 30), MakeField("NOTE", fldBLOB)});
  // The rows differ in size on purpose: NAME is null in every seventh row, starting with row 0,
  // and every third has a blob. The longest name takes 17 bytes in UTF-8, well within the 30 of
  // the field.
  for (int32_t i = 0; i < 5000; ++i) {
    uint8_t* R = t.Store->AllocRecord();
    std::string Name = "Турист " + std::to_string(i);
    t.Store->PutFieldValue(R, 1, &i);
    t.Store->PutFieldValue(R, 2, i % 7 ? Name.c_str() : nullptr);
    if (i % 3 == 0) t.Store->PutBlobValue(R, 3, uint32_t(Name.size()), Name.data());
    t.Store->AppendLoadedRecord(R);
  }
  for (int Mode : {0, 1}) {
    t.Store->SetProp(dspropXML_STREAMMODE, Mode);
    std::vector<uint8_t> P = Stream(*t.Store);
    auto Back = TDSBase::New();
    ASSERT_EQ(LoadStore(*Back, P.data(), P.size()), 0) << Mode;
    ASSERT_EQ(Back->RecordCount(), 5000u) << Mode;
    // Stops at the first row that differs instead of reporting thousands of them.
    for (size_t i = 0; i < 5000; ++i)
      ASSERT_FALSE(t.Store->RecordsDiffer(t.Store->Records()[i], Back->Records()[i], false)) << Mode << " " << i;
  }
}

TEST_F(StorePackets, AReconcileMeetsInsertsAnIndexHoldsBack) {
  // Rows inserted while a cursor in a name index's order stands before the first record are held
  // back by the index; a reconcile that cancels some of them and takes the server's values for
  // others must leave the same views as in a table that held nothing back. (Names alike in their
  // first 24 bytes: the records, not the key bytes, order them.)
  auto ToVariant = [](const std::vector<uint8_t>& B) {
    Variant A = VarArrayCreate({0, int32_t(B.size()) - 1}, varByte);
    std::memcpy(VarArrayLock(A), B.data(), B.size());
    VarArrayUnlock(A);
    return A;
  };
  // 7 and 23 have no common factor, so the names end in 23 different numbers and then repeat: rows
  // 0, 23 and 46 are named alike. The common beginning takes 31 bytes in UTF-8, more than the 24
  // mentioned above.
  auto name = [](int I) { return "Константинополь " + std::to_string(I * 7 % 23); };
  struct TTable {
    TTestTable T{{MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 48)}};
    std::shared_ptr<TDSCursor> By = std::make_shared<TDSCursor>();
  } held, direct;
  std::vector<uint8_t> deltaBytes, errorBytes;
  for (TTable* w : {&held, &direct}) {
    // This is the only difference between the two tables, so any difference in the results comes
    // from holding back.
    w->T.Store->SetHoldInserts(w == &held);
    for (int i = 0; i < 30; ++i) w->T.Insert(i, name(i).c_str());
    ASSERT_EQ(w->T.Store->AcceptChanges(), 0);
    ASSERT_EQ(w->T.Store->CreateIndex(MakeIndex("BYNAME", {2})), 0);
    // The cursor is opened before the second batch and not moved, so it stays before the first
    // record while the rows come in.
    ASSERT_EQ(w->By->InitCursor(w->T.Store), 0);
    ASSERT_EQ(w->By->UseIndexOrder("BYNAME"), 0);
    for (int i = 30; i < 60; ++i) w->T.Insert(i, name(i).c_str());
    if (w == &held) {
      // Makes sure that rows really are held back. Otherwise both tables would take the same path
      // and their comparison would prove nothing.
      EXPECT_EQ(w->T.Store->IndexCursors().front()->HeldCount(), 30u);
      // The packets are made once, from the first table. They fit the second as well, because it
      // has had the same edits.
      std::shared_ptr<TDSBase> D = BuildDelta(*w->T.Store);
      ASSERT_EQ(D->RecordCount(), 30u);
      deltaBytes = Stream(*D);
      // The server answers for every third inserted row.
      std::shared_ptr<TDSBase> E = CloneStore(*D, 2, true, false);
      // Rows 1, 4, 7 and so on up to 28: ten answers, and therefore the ten callback calls
      // expected for each table.
      for (int32_t recNo = 1; recNo <= 30; recNo += 3) {
        E->AppendLoadedRecord(ErrorRow(*E, recNo, 1, "refused"));
      }
      errorBytes = Stream(*E);
    }
  }
  // Refresh (the insert stays) and cancel (it goes) in turns.
  pfDSReconcile_MD Decide = [](void* Data, int32_t, uint32_t, int32_t, int32_t, const char*, const char*, TRecBuf,
                               TRecBuf, TRecBuf, int32_t, const int32_t*) -> int32_t {
    // The counter is raised first, so call 1 returns 6, call 2 returns 5, and so on: five inserts
    // stay and five go. Each table has its own counter, which gives both the same decisions.
    return ++*static_cast<int*>(Data) % 2 ? 6 : 5;
  };
  int calls[2] = {0, 0};
  ASSERT_EQ(held.T.Store->Reconcile_MD(nullptr, ToVariant(deltaBytes), ToVariant(errorBytes), &calls[0], Decide), 0);
  ASSERT_EQ(direct.T.Store->Reconcile_MD(nullptr, ToVariant(deltaBytes), ToVariant(errorBytes), &calls[1], Decide), 0);
  EXPECT_EQ(calls[0], 10);
  EXPECT_EQ(calls[1], 10);
  EXPECT_EQ(held.T.Store->RecordCount(), direct.T.Store->RecordCount());
  EXPECT_LT(held.T.Store->RecordCount(), 60u);
  // Compares record positions as well as ids, so rows with equal names have to stand in the same
  // order too.
  EXPECT_EQ(held.By->View().ToVector(), direct.By->View().ToVector());
  EXPECT_EQ(held.T.Ids(held.By.get()), direct.T.Ids(direct.By.get()));
}

// An empty value of every varying-length type is no null: it keeps apart from one through the
// store, the binary and the XML packet, and a second round trip gives the same bytes.
TEST_F(StorePackets, EmptyAndNullVaryingValuesStayApart) {
  struct Case {
    const char* Name;
    DSFLDDesc Field;
  };
  const Case Cases[] = {
      {"string", MakeField("V", fldZSTRING, 20)},
      {"wide string", MakeField("V", fldUNICODE, 40)},
      {"varying bytes", MakeField("V", fldVARBYTES, 20)},
      {"binary blob", MakeField("V", fldBLOB, 0, 0, fldstBINARY)},
      {"memo", MakeField("V", fldBLOB, 0, 0, fldstMEMO)},
  };
  for (const Case& C : Cases) {
    for (int32_t Xml : {0, 1}) {
      SCOPED_TRACE(std::string(C.Name) + (Xml ? " in XML" : " binary"));
      TTestTable t({MakeField("ID", fldINT32), C.Field});
      // Row 1: an empty value; row 2: a null.
      for (int32_t Id : {1, 2}) {
        t.Cursor->InitRecord(t.Buf.data());
        t.Cursor->PutField(t.Buf.data(), 1, &Id);
        // Four zero bytes are an empty value in every form used here: an empty zero-terminated
        // string, or a length of 0 in front of wide characters or varying bytes.
        const uint8_t Empty[4] = {0, 0, 0, 0};
        if (C.Field.iFldType != int32_t(fldBLOB)) t.Cursor->PutField(t.Buf.data(), 2, Id == 1 ? Empty : nullptr);
        ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
        // Ids start at 1 and the table was empty, so this is the record just inserted.
        uint8_t* Rec = t.Store->Records()[size_t(Id - 1)];
        if (C.Field.iFldType == int32_t(fldBLOB)) {
          // Blobs are set in the stored record itself: loading 0 bytes gives an empty value, while
          // a null needs only its indicator.
          if (Id == 1) t.Store->LoadBlobValue(Rec, 2, 0, Empty);
          else t.Store->FieldIndicator(Rec, 2) = dsIndNull;
        }
      }
      auto Indicators = [](TDSBase& S) {
        std::vector<int> R;
        for (uint8_t* Rec : S.Records()) R.push_back(S.FieldIndicator(Rec, 2));
        return R;
      };
      // Checks the starting point, so that a later failure can be laid to the packet and not to
      // the way the rows were made.
      ASSERT_EQ(Indicators(*t.Store), (std::vector<int>{dsIndValue, dsIndNull}));
      t.Store->SetProp(dspropXML_STREAMMODE, uint32_t(Xml));
      std::vector<uint8_t> Packet = Stream(*t.Store);
      auto Copy = TDSBase::New();
      ASSERT_EQ(LoadStore(*Copy, Packet.data(), Packet.size()), 0);
      EXPECT_EQ(Indicators(*Copy), (std::vector<int>{dsIndValue, dsIndNull}));
      if (C.Field.iFldType == int32_t(fldBLOB)) {
        // Starts at 99 so that the expected 0 can only come from the call.
        uint32_t Length = 99;
        Copy->GetBlobLength(Copy->Records()[0], 2, Length);
        EXPECT_EQ(Length, 0u);
      }
      // The mode belongs to each store and has to be set on the copy too, or an XML packet would
      // be compared with a binary one.
      Copy->SetProp(dspropXML_STREAMMODE, uint32_t(Xml));
      EXPECT_EQ(Stream(*Copy), Packet);
    }
  }
}
