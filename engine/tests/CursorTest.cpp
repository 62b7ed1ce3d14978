/*
 * Drives a client cursor over small in-memory tables and checks the result codes, positions and
 * record ids it answers. A test fills a TTestTable, moves its cursor by step, sequence number,
 * bookmark or key, then reads back where it stands. Indexes, ranges and filters change which
 * records the cursor's view shows and in what order, while the store keeps them all. Position is
 * state that one call leaves for the next, so the order of the calls within a test matters.
 */
#include "engine/tests/EngineTestUtil.h"

namespace {
// A nonzero answer keeps the record in the view and zero hides it. The offset holds only for
// tables whose first field is an INT32.
int32_t FilterOdd(void*, TRecBuf Rec) {
  int32_t id;
  std::memcpy(&id, Rec + 6, 4);  // ID is the first field: indicator at 5, value at 6
  return id % 2;
}
// Shared by the whole file and not reset on its own, so a test zeroes it just before the step it
// wants to count.
int Notified = 0;
void CountNotify(void*) { ++Notified; }
}  // namespace

TEST(EngineCursor, MovingInAnEmptyView) {
  TTestTable t;
  // With no records, a step forward still moves the cursor from before the first to after the
  // last, and a step back returns it. The reads that follow answer with the code of the side the
  // cursor is on.
  EXPECT_EQ(t.Cursor->MoveRelative(1), 8706);
  EXPECT_EQ(t.Cursor->GetCurrentRecord(t.Buf.data()), 8706);
  EXPECT_EQ(t.Cursor->MoveRelative(-1), 8705);
  EXPECT_EQ(t.Cursor->GetCurrentRecord(t.Buf.data()), 8705);
  // Reads of the current record answer why there is none, on either side.
  uint8_t bookMark[20];
  uint32_t seq;
  uint8_t attr;
  EXPECT_EQ(t.Cursor->GetCurrentBookMark(bookMark), 8705);
  EXPECT_EQ(t.Cursor->GetSequenceNumber(seq), 8705);
  EXPECT_EQ(t.Cursor->GetRecordAttribute(attr), 8705);
  t.Cursor->MoveRelative(1);
  EXPECT_EQ(t.Cursor->GetCurrentBookMark(bookMark), 8706);
  EXPECT_EQ(t.Cursor->GetSequenceNumber(seq), 8706);
  // A sequence number that is not in the view gets 8710, not one of the two end codes.
  EXPECT_EQ(t.Cursor->MoveToSeqNo(1), 8710);
  int32_t count;
  EXPECT_EQ(t.Cursor->GetRecordCount(count), 0);
  EXPECT_EQ(count, 0);
}

TEST(EngineCursor, NavigationAndSequenceNumbers) {
  TTestTable t;
  for (int i = 1; i <= 5; ++i) t.Insert(i, "x");
  ASSERT_EQ(t.Cursor->MoveToSeqNo(3), 0);
  uint32_t seq, recNo;
  t.Cursor->GetSequenceNumber(seq);
  EXPECT_EQ(seq, 3u);
  t.Cursor->GetRecordNumber(recNo);
  EXPECT_EQ(recNo, 3u);
  // From record 3 two steps land on 5, the last one, so one more step runs off the end.
  EXPECT_EQ(t.Cursor->MoveRelative(2), 0);
  EXPECT_EQ(t.Cursor->MoveRelative(1), 8706);
  // Sequence numbers run from 1 to 5 here: 0 counts as before the beginning and 6 as after the
  // end.
  EXPECT_EQ(t.Cursor->GetRecordBySeqNo(0, t.Buf.data()), 8705);
  EXPECT_EQ(t.Cursor->GetRecordBySeqNo(6, t.Buf.data()), 8706);
  EXPECT_EQ(t.Cursor->GetRecordBySeqNo(1, nullptr), 9986);
  // While this property is set, reading the current record answers 8709 even after a move to an
  // existing one. It is cleared again before the rest of the test reads records.
  t.Cursor->SetProp(curpropNOCURRENTRECORD, 1);
  t.Cursor->MoveToSeqNo(1);
  EXPECT_EQ(t.Cursor->GetCurrentRecord(t.Buf.data()), 8709);
  t.Cursor->SetProp(curpropNOCURRENTRECORD, 0);
  EXPECT_EQ(t.Cursor->SetProp(7, 0), 12289);
  // Record numbers stay with the record across orders; sequence numbers do not.
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("DESC", {1}, false, {1})), 0);
  ASSERT_TRUE(t.MoveToId(2));
  t.Cursor->GetRecordNumber(recNo);
  // Changing the order keeps the cursor on its record. Descending ids read 5, 4, 3, 2, 1, so id 2
  // moves from place 2 to place 4 while its record number stays.
  ASSERT_EQ(t.Cursor->UseIndexOrder("DESC"), 0);
  uint32_t recNo2;
  t.Cursor->GetRecordNumber(recNo2);
  t.Cursor->GetSequenceNumber(seq);
  EXPECT_EQ(recNo2, recNo);
  EXPECT_EQ(seq, 4u);
}

TEST(EngineCursor, BookMarks) {
  TTestTable t;
  for (int i = 1; i <= 4; ++i) t.Insert(i, "x");
  // The cursor gets a bare pointer, so a bookmark buffer must have the 20 bytes the store reports
  // as iBookMarkSize.
  uint8_t b2[20], b2again[20], b3[20];
  ASSERT_TRUE(t.MoveToId(2));
  t.Cursor->GetCurrentBookMark(b2);
  t.Cursor->GetCurrentBookMark(b2again);
  ASSERT_TRUE(t.MoveToId(3));
  t.Cursor->GetCurrentBookMark(b3);
  int32_t r;
  ASSERT_EQ(t.Cursor->CompareBookMarks(b2, b2again, r), 0);
  // Equality is 2, not 0. A first bookmark that stands later gives 1, an earlier one gives -1.
  EXPECT_EQ(r, 2);
  t.Cursor->CompareBookMarks(b3, b2, r);
  EXPECT_EQ(r, 1);
  t.Cursor->CompareBookMarks(b2, b3, r);
  EXPECT_EQ(r, -1);
  ASSERT_EQ(t.Cursor->MoveToBookMark(b2), 0);
  uint32_t seq;
  t.Cursor->GetSequenceNumber(seq);
  EXPECT_EQ(seq, 2u);
  uint32_t h;
  // The filter hides id 2. Its bookmark can then no longer be reached (8710) and cannot be
  // compared either (10021), because it has no place in the view.
  ASSERT_EQ(t.Cursor->AddFilterCallBack(nullptr, FilterOdd, h), 0);
  EXPECT_EQ(t.Cursor->MoveToBookMark(b2), 8710);
  EXPECT_EQ(t.Cursor->CompareBookMarks(b2, b3, r), 10021);
  EXPECT_EQ(t.Cursor->MoveToBookMark(nullptr), 10021);
  TTestTable other;
  other.Insert(2, "x");
  // A bookmark taken in one store is refused by a cursor on another.
  EXPECT_EQ(other.Cursor->MoveToBookMark(b3), 10021);
}

TEST(EngineCursor, CallbackFiltersAndHandles) {
  TTestTable t;
  for (int i = 1; i <= 6; ++i) t.Insert(i, "x");
  uint32_t h;
  ASSERT_EQ(t.Cursor->AddFilterCallBack(nullptr, FilterOdd, h), 0);
  // Handles of callback filters are odd, which is why the wrong handle tried below is h + 2: it is
  // odd too, but was not given out.
  EXPECT_EQ(h % 2, 1u);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 3, 5}));
  // Inserts made under a filter all reach the store, but the view takes in only those that pass: 7
  // shows, 8 does not. Dropping the filter brings all eight back.
  t.Insert(7, "x");
  t.Insert(8, "x");
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 3, 5, 7}));
  EXPECT_EQ(t.Cursor->DropFilter(h + 2), 10050);
  ASSERT_EQ(t.Cursor->DropFilter(h), 0);
  EXPECT_EQ(t.Ids().size(), 8u);
  // A malformed expression is refused with a code and leaves the view as it was.
  uint32_t eh;
  EXPECT_NE(t.Cursor->AddFilter("x", 1, eh), 0);
  EXPECT_EQ(t.Ids().size(), 8u);
}

TEST(EngineCursor, KeySearches) {
  TTestTable t;
  for (int i : {10, 20, 30, 40}) t.Insert(i, "x");
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1}, true)), 0);
  ASSERT_EQ(t.Cursor->UseIndexOrder("BYID"), 0);
  std::vector<uint8_t> key(t.Buf.size());
  // The key is laid out as a whole record, blanked first, with the searched value put in its own
  // field.
  t.Store->BlankRecord(key.data());
  struct Case {
    uint32_t Kind;
    int32_t Key;
    DBResult Result;
    // Place of the record found, counted from 1. It is read only when the search succeeds, so the
    // failing cases leave it at 0.
    uint32_t Seq;
  } cases[] = {{keySEARCHEQ, 20, 0, 2}, {keySEARCHEQ, 25, 8710, 0}, {keySEARCHGT, 20, 0, 3},
               {keySEARCHGEQ, 25, 0, 3}, {keySEARCHGEQ, 5, 0, 1},    {keySEARCHGT, 40, 8710, 0}};
  for (const auto& c : cases) {
    // The keys are 10, 20, 30, 40. Greater than 20 and at least 25 both land on 30 at place 3, at
    // least 5 lands on 10 at place 1, and greater than 40 finds nothing.
    t.Cursor->PutField(key.data(), 1, &c.Key);
    EXPECT_EQ(t.Cursor->MoveToKey(c.Kind, 1, 0, key.data()), c.Result) << c.Kind << " " << c.Key;
    if (c.Result) continue;
    uint32_t seq;
    t.Cursor->GetSequenceNumber(seq);
    EXPECT_EQ(seq, c.Seq) << c.Kind << " " << c.Key;
  }
  int32_t k = 30;
  t.Cursor->PutField(key.data(), 1, &k);
  ASSERT_EQ(t.Cursor->GetRecordForKey(1, 0, key.data(), t.Buf.data()), 0);
  // Record ids count from 0 in the order of insertion: 10 has 0, 20 has 1 and 30 has 2.
  EXPECT_EQ(TDSBase::RecId(t.Buf.data()), 2);
  EXPECT_EQ(t.Cursor->MoveToKey(keySEARCHEQ, 17, 0, key.data()), 9492);
  std::vector<uint8_t> keyBuf(t.Buf.size());
  EXPECT_EQ(t.Cursor->GetRecordKey(t.Buf.data(), keyBuf.data()), 0);
  // A record key exists only in the order of an index, so in the default order the same call is
  // refused with 10757.
  ASSERT_EQ(t.Cursor->UseIndexOrder("DEFAULT_ORDER"), 0);
  EXPECT_EQ(t.Cursor->GetRecordKey(t.Buf.data(), keyBuf.data()), 10757);
}

TEST(EngineCursor, Ranges) {
  TTestTable t;
  for (int i = 1; i <= 6; ++i) t.Insert(i * 10, "x");
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
  std::vector<uint8_t> lo(t.Buf.size()), hi(t.Buf.size());
  int32_t a = 20, b = 40;
  t.Store->BlankRecord(lo.data());
  t.Store->BlankRecord(hi.data());
  t.Cursor->PutField(lo.data(), 1, &a);
  t.Cursor->PutField(hi.data(), 1, &b);
  // A range needs an index order. Creating the index is not enough: the cursor has to use it
  // first.
  EXPECT_EQ(t.Cursor->SetRange(1, lo.data(), true, hi.data(), true), 10757);
  ASSERT_EQ(t.Cursor->UseIndexOrder("BYID"), 0);
  // The flag after each bound says whether the bound itself belongs to the range, so 20 is in and
  // 40 is out.
  ASSERT_EQ(t.Cursor->SetRange(1, lo.data(), true, hi.data(), false), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({20, 30}));
  // The range keeps working on later inserts: 35 appears in key order, while 45 goes to the store
  // unseen and shows up after DropRange.
  t.Insert(35, "x");
  t.Insert(45, "x");
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({20, 30, 35}));
  EXPECT_EQ(t.Cursor->SetRange(17, lo.data(), true, hi.data(), true), 9492);
  ASSERT_EQ(t.Cursor->DropRange(), 0);
  EXPECT_EQ(t.Ids().size(), 8u);
  int32_t pos;
  ASSERT_TRUE(t.MoveToId(10));
  ASSERT_EQ(t.Cursor->GetCursorPosition(0, pos), 0);
  EXPECT_EQ(pos, 1);
}

TEST(EngineCursor, ChangeIndexShowsChanges) {
  TTestTable t;
  // Logging is off for the first two inserts so that they leave no change entries. Only the insert
  // of 3 and the rename of 1 are logged, and the view of new records must then show 3 alone.
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "a");
  t.Insert(2, "b");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  t.Insert(3, "c");
  ASSERT_TRUE(t.MoveToId(1));
  t.Rename("aa");
  ASSERT_EQ(t.Cursor->UseIndexOrder("CHANGEINDEX"), 0);
  ASSERT_EQ(t.Store->SetProp(dspropCHANGEINDEX_VIEW, dsRecNew), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({3}));
  // Records cannot be deleted while the cursor is in this order.
  EXPECT_EQ(t.Cursor->DeleteRecord(), 10767);
  ASSERT_EQ(t.Cursor->UseIndexOrder("DEFAULT_ORDER"), 0);
  // The kind of change to show can be set only while the order is in use, so after leaving it the
  // same call is refused.
  EXPECT_EQ(t.Store->SetProp(dspropCHANGEINDEX_VIEW, dsRecNew), 10757);
}

TEST(EngineCursor, DeltaStoresRefuseInsertAndDelete) {
  TTestTable t;
  t.Insert(1, "a");
  // Set after the first insert, because a store marked as a delta refuses inserts. Moving to the
  // record still works.
  t.Store->SetIsDelta(true);
  EXPECT_EQ(t.Insert(2, "b"), 10756);
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_EQ(t.Cursor->DeleteRecord(), 10756);
}

TEST(EngineCursor, TwoCursorsStayCurrent) {
  TTestTable t;
  for (int i = 1; i <= 3; ++i) t.Insert(i, "x");
  auto second = std::make_shared<TDSCursor>();
  ASSERT_EQ(second->InitCursor(t.Store), 0);
  second->SetNotifyCallBack(nullptr, CountNotify);
  ASSERT_TRUE(t.MoveToId(2, second.get()));
  // Zeroed after the moves above, so that only the insert through the other cursor can raise it.
  Notified = 0;
  t.Insert(0, "first");  // inserted through the first cursor
  EXPECT_GT(Notified, 0);
  // The first cursor now moves about and changes another record. The second must still stand on id
  // 2, where it was put before the insert.
  t.Cursor->MoveToSeqNo(1);
  t.Cursor->GetCurrentRecord(t.Buf.data());
  ASSERT_TRUE(t.MoveToId(3));
  ASSERT_EQ(t.Rename("changed"), 0);
  second->GetCurrentRecord(t.Buf.data());
  int32_t id;
  uint32_t ind;
  second->GetField(t.Buf.data(), 1, &id, ind);
  EXPECT_EQ(id, 2);
  // Cloning keeps the order and the filters.
  uint32_t h;
  // Added before the cloning, since the clone takes over the filters the source has then. Of ids
  // 1, 2, 3 and 0 the odd ones remain.
  t.Cursor->AddFilterCallBack(nullptr, FilterOdd, h);
  auto clone = std::make_shared<TDSCursor>();
  ASSERT_EQ(clone->CloneCursor(t.Cursor.get()), 0);
  EXPECT_EQ(t.Ids(clone.get()), std::vector<int32_t>({1, 3}));
}

TEST(EngineCursor, OriginalVersionOfTheCurrentRecord) {
  TTestTable t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "old");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  ASSERT_TRUE(t.MoveToId(1));
  std::vector<uint8_t> org(t.Buf.size());
  // The record was inserted with logging off and has not been changed since, so there is no
  // earlier version to give. After the logged rename the same call succeeds.
  EXPECT_EQ(t.Cursor->GetProp(curpropGETORG_RECBUF, org.data()), 8710);
  ASSERT_EQ(t.Rename("new"), 0);
  ASSERT_EQ(t.Cursor->GetProp(curpropGETORG_RECBUF, org.data()), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(t.Store->FieldValue(org.data(), 2)), "old");
  uint8_t attr;
  t.Cursor->GetRecordAttribute(attr);
  EXPECT_EQ(attr, dsRecModified);
}
