/*
 * Checks how the store records edits and takes them back. With logging on, an edit adds a new
 * version of the record and keeps the old one, so RecordsInStore counts versions while Ids lists
 * the visible records. Several tests switch logging off while they insert their first rows, which
 * makes those rows originals and not pending changes. Rename and DeleteRecord act on the current
 * record, so MoveToId comes first where the position matters.
 */
#include "engine/tests/EngineTestUtil.h"

TEST(EngineChangeLog, UndoStepsBackThroughVersions) {
  TTestTable t;
  ASSERT_EQ(t.Insert(1, "a"), 0);
  ASSERT_EQ(t.Rename("b"), 0);
  ASSERT_EQ(t.Rename("c"), 0);
  // One insert and two renames make three versions; each undo below removes the newest and
  // uncovers the one before.
  EXPECT_EQ(t.RecordsInStore(), 3);
  EXPECT_EQ(t.Cursor->UndoLastChange(true), 0);
  EXPECT_EQ(t.RecordsInStore(), 2);
  t.Cursor->GetCurrentRecord(t.Buf.data());
  EXPECT_STREQ(reinterpret_cast<char*>(t.Store->FieldValue(t.Buf.data(), 2)), "b");
  EXPECT_EQ(t.Cursor->UndoLastChange(true), 0);
  EXPECT_EQ(t.RecordsInStore(), 1);
  EXPECT_EQ(t.Cursor->UndoLastChange(true), 0);
  EXPECT_EQ(t.RecordsInStore(), 0);
  // With no change left, undo reports a code of its own instead of success.
  EXPECT_EQ(t.Cursor->UndoLastChange(true), 16386);
}

TEST(EngineChangeLog, InsertThenDeleteLeavesNothing) {
  TTestTable t;
  ASSERT_EQ(t.Insert(1, "a"), 0);
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  EXPECT_TRUE(t.Store->BuildChangeList(false).empty());
  EXPECT_EQ(t.Changes(), 0);
  // The deleted record still takes a place in the store, though it counts as no change; only
  // AcceptChanges removes it.
  EXPECT_EQ(t.RecordsInStore(), 1);
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  EXPECT_EQ(t.RecordsInStore(), 0);
}

TEST(EngineChangeLog, ModifiedBackIsNotCountedButRollsBack) {
  TTestTable t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "a");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  // A savepoint marks the present end of the change log, so rolling back to it removes what was
  // added later.
  int32_t save;
  t.Store->GetProp(dspropSAVEPOINT, &save);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Rename("b"), 0);
  EXPECT_EQ(t.Changes(), 1);
  ASSERT_EQ(t.Rename("a"), 0);
  // The value equals the original again, so nothing counts as changed, yet both versions remain: 1
  // + 2 = 3 records.
  EXPECT_EQ(t.Changes(), 0);
  EXPECT_EQ(t.RecordsInStore(), 3);
  int32_t now;
  t.Store->GetProp(dspropSAVEPOINT, &now);
  EXPECT_EQ(t.Store->RollBack(now), 0);  // nothing after the current length
  EXPECT_EQ(t.RecordsInStore(), 3);
  EXPECT_EQ(t.Store->RollBack(save), 0);
  EXPECT_EQ(t.RecordsInStore(), 1);
  // The first byte of a record is its status; 0 means the original carries no trace of the removed
  // versions.
  EXPECT_EQ(t.Store->RecordAt(0)[0], 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1}));
}

TEST(EngineChangeLog, StatusBitsAndChangeList) {
  TTestTable t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "one");
  t.Insert(2, "two");
  t.Insert(3, "three");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  t.Insert(4, "four");
  ASSERT_TRUE(t.MoveToId(2));
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  ASSERT_TRUE(t.MoveToId(3));
  ASSERT_EQ(t.Rename("drei"), 0);
  // RecordAt counts from 0. Index 2 is the old version of record 3, and its new version was
  // appended at index 4, behind the insert at index 3.
  EXPECT_EQ(t.Store->RecordAt(2)[0], dsRecOrg);
  EXPECT_EQ(t.Store->RecordAt(4)[0], dsRecModified);
  EXPECT_EQ(t.Changes(), 3);
  auto list = t.Store->BuildChangeList(false);
  // Three changes give four entries, because a modification lists the old version and then the new
  // one. Entries follow the order in which the changes were made.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Kind, dsChangeInsert);
  EXPECT_EQ(list[1].Kind, dsChangeDelete);
  EXPECT_EQ(list[2].Kind, 0);
  EXPECT_FALSE(list[2].Droppable);
  EXPECT_EQ(list[3].Kind, dsChangeModify);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 3, 4}));
  uint8_t attr;
  ASSERT_TRUE(t.MoveToId(4));
  t.Cursor->GetRecordAttribute(attr);
  EXPECT_EQ(attr, dsRecNew);
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  EXPECT_EQ(t.Changes(), 0);
  // Of five stored records, the deleted one and the replaced version of record 3 are dropped.
  EXPECT_EQ(t.RecordsInStore(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Store->RecordAt(i)[0], 0) << i;
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 3, 4}));
  ASSERT_TRUE(t.MoveToId(3));
  t.Cursor->GetCurrentRecord(t.Buf.data());
  EXPECT_STREQ(reinterpret_cast<char*>(t.Store->FieldValue(t.Buf.data(), 2)), "drei");
}

TEST(EngineChangeLog, RevertRecordUndoesAllItsChanges) {
  TTestTable t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "a");
  t.Insert(2, "x");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  ASSERT_TRUE(t.MoveToId(1));
  t.Rename("b");
  ASSERT_TRUE(t.MoveToId(2));
  t.Rename("y");
  ASSERT_TRUE(t.MoveToId(1));
  t.Rename("c");
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Cursor->RevertRecord(), 0);
  // Both edits of record 1 are gone, although the edit of record 2 was made between them; that one
  // stays pending.
  EXPECT_EQ(t.Changes(), 1);
  ASSERT_TRUE(t.MoveToId(1));
  t.Cursor->GetCurrentRecord(t.Buf.data());
  EXPECT_STREQ(reinterpret_cast<char*>(t.Store->FieldValue(t.Buf.data(), 2)), "a");
}

TEST(EngineChangeLog, LoggingOffAcceptsAtOnce) {
  TTestTable t;
  t.Insert(1, "a");
  t.Rename("b");
  t.Store->SetProp(dspropLOGCHANGES, 0);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Rename("c"), 0);
  EXPECT_EQ(t.RecordsInStore(), 1);
  EXPECT_EQ(t.Changes(), 0);
  ASSERT_EQ(t.Insert(2, "d"), 0);
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  // Without logging the delete removes the record at once, unlike the logged insert and delete
  // above, which keep it until the changes are accepted.
  EXPECT_EQ(t.RecordsInStore(), 1);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1}));
}
