/*
 * Exercises inserting, modifying and reading records through a cursor, with most of the weight on
 * who owns blob values. Each test builds a small table, prepares the record buffer with InitRecord
 * and PutField or PutBlob, and passes it to the cursor. Results are then read from the cursor's
 * current record, the store's record count or its change log. A blob put into a buffer stays
 * pending in the store until an insert takes it over or ReleaseBlobs drops it, so the order of
 * those calls decides what a record ends up holding.
 */
#include "engine/tests/EngineTestUtil.h"

TEST(EngineRecords, RequiredAndAutoIncrement) {
  TTestTable t({MakeField("ID", fldINT32, 0, 0, fldstAUTOINC), MakeField("NAME", fldZSTRING, 20, 0, 0, fldAttrREQUIRED)});
  t.Cursor->InitRecord(t.Buf.data());
  // NAME is required and still null here, so the insert is refused. The refusal uses up no number:
  // the next insert gets ID 1.
  EXPECT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 9732);
  EXPECT_EQ(t.RecordsInStore(), 0);
  t.Cursor->PutField(t.Buf.data(), 2, "x");
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  t.Cursor->InitRecord(t.Buf.data());
  // An ID given explicitly moves the counter on, so the row after 10 gets 11 and not 2.
  int32_t ten = 10;
  t.Cursor->PutField(t.Buf.data(), 1, &ten);
  t.Cursor->PutField(t.Buf.data(), 2, "y");
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  t.Cursor->InitRecord(t.Buf.data());
  t.Cursor->PutField(t.Buf.data(), 2, "z");
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 10, 11}));
  t.Store->SetProp(dspropAUTOINC_DISABLED, 1);
  t.Cursor->InitRecord(t.Buf.data());
  t.Cursor->PutField(t.Buf.data(), 2, "w");
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  // With numbering disabled the row does not get 12, which would have been next.
  EXPECT_EQ(t.Ids().back(), -1);
}

TEST(EngineRecords, ModifyRules) {
  TTestTable t;
  // Logging is off while the rows are set up, so the empty log checked below speaks for the modify
  // alone.
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "a");
  t.Insert(2, "b");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  ASSERT_TRUE(t.MoveToId(1));
  t.Cursor->GetCurrentRecord(t.Buf.data());
  EXPECT_EQ(t.Cursor->ModifyRecord(t.Buf.data()), 0);  // unchanged: nothing logged
  EXPECT_EQ(t.RecordsInStore(), 2);
  EXPECT_TRUE(t.Store->ChangeLog().empty());
  std::vector<uint8_t> other(t.Buf.size());
  t.Cursor->GetRecordBySeqNo(2, other.data());
  // The cursor was put on row 1 but the buffer holds row 2, and a buffer of another record is
  // refused.
  EXPECT_EQ(t.Cursor->ModifyRecord(other.data()), 8708);
  t.Store->SetProp(dspropREADONLY, 1);
  EXPECT_EQ(t.Rename("z"), 10763);
  EXPECT_EQ(t.Cursor->DeleteRecord(), 10763);
}

TEST(EngineRecords, ChangingOnlyCalculatedFieldsReplacesInPlace) {
  DSFLDDesc calc = MakeField("C", fldINT32);
  calc.bCalculated = 1;
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20), calc});
  t.Insert(1, "a");
  // Accepting clears the logged insert, so an entry found at the end could come only from the
  // modify.
  t.Store->AcceptChanges();
  ASSERT_TRUE(t.MoveToId(1));
  t.Cursor->GetCurrentRecord(t.Buf.data());
  int32_t v = 5;
  t.Cursor->PutField(t.Buf.data(), 3, &v);
  ASSERT_EQ(t.Cursor->ModifyRecord(t.Buf.data()), 0);
  EXPECT_EQ(t.RecordsInStore(), 1);
  EXPECT_TRUE(t.Store->ChangeLog().empty());
  int32_t out;
  t.Store->ReadFieldValue(t.Store->RecordAt(0), 3, &out);
  EXPECT_EQ(out, 5);
}

TEST(EngineRecords, Blobs) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("MEMO", fldBLOB, 0, 0, fldstMEMO)});
  t.Cursor->InitRecord(t.Buf.data());
  ASSERT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, "hello", 5), 0);
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  std::vector<uint8_t> r(t.Buf.size());
  t.Cursor->GetCurrentRecord(r.data());
  uint32_t len = 0;
  ASSERT_EQ(t.Cursor->GetBlobLen(r.data(), 2, len), 0);
  EXPECT_EQ(len, 5u);
  char out[8] = {};
  // The length goes in as the room in the buffer and comes back as the bytes copied, so it is set
  // again before the next read. From offset 2, "hello" yields 3 bytes.
  len = 8;
  ASSERT_EQ(t.Cursor->GetBlob(r.data(), 2, 2, out, len), 0);
  EXPECT_EQ(len, 3u);
  EXPECT_STREQ(out, "llo");
  len = 8;
  // An offset equal to the length reads nothing and succeeds; one past it, 6, is an error.
  EXPECT_EQ(t.Cursor->GetBlob(r.data(), 2, 5, out, len), 0);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(t.Cursor->GetBlob(r.data(), 2, 6, out, len), 9998);
  EXPECT_EQ(t.Cursor->PutField(r.data(), 2, "x"), 9996);
  // Length 0 makes the field null; the not-fetched mark alone keeps it present.
  t.Cursor->InitRecord(t.Buf.data());
  ASSERT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, nullptr, 0), 0);
  uint32_t ind;
  t.Cursor->GetField(t.Buf.data(), 2, nullptr, ind);
  EXPECT_EQ(ind, 1u);
  ASSERT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, nullptr, 0x80000000u), 0);
  t.Cursor->GetField(t.Buf.data(), 2, nullptr, ind);
  EXPECT_EQ(ind, 0u);
  // The mark must stand alone: combined with a length of 1 it is refused.
  EXPECT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, "a", 0x80000001u), 10029);
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  t.Cursor->GetCurrentRecord(r.data());
  // The length of a blob marked as not fetched is unknown and gives an error code, until a value
  // is put into the buffer.
  EXPECT_EQ(t.Cursor->GetBlobLen(r.data(), 2, len), 16393);
  ASSERT_EQ(t.Cursor->PutBlob(r.data(), 2, 0, "ok", 2), 0);
  EXPECT_EQ(t.Cursor->GetBlobLen(r.data(), 2, len), 0);
  EXPECT_EQ(len, 2u);
  // A buffer's pending value is released once; a second release finds nothing pending.
  EXPECT_EQ(t.Store->ReleaseBlobs(r.data()), 0);
  EXPECT_EQ(t.Store->ReleaseBlobs(r.data()), 0);
}

TEST(EngineRecords, ModifyKeepsUntouchedBlobsAndCopiesAreIndependent) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20), MakeField("B", fldBLOB)});
  t.Cursor->InitRecord(t.Buf.data());
  int32_t one = 1;
  t.Cursor->PutField(t.Buf.data(), 1, &one);
  t.Cursor->PutBlob(t.Buf.data(), 3, 0, "data", 4);
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  ASSERT_EQ(t.Rename("n"), 0);  // the blob is copied into the new version
  // Undo drops the renamed version and returns to the first one, whose blob must still be
  // readable. Had both versions shared one blob, dropping the second would have taken the data
  // with it.
  ASSERT_EQ(t.Cursor->UndoLastChange(true), 0);
  std::vector<uint8_t> r(t.Buf.size());
  t.Cursor->GetCurrentRecord(r.data());
  char out[4];
  uint32_t len = 4;
  ASSERT_EQ(t.Cursor->GetBlob(r.data(), 3, 0, out, len), 0);
  EXPECT_EQ(std::string(out, len), "data");
}

TEST(EngineRecords, ReleasedPendingBlobsAreNeverAdopted) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("B", fldBLOB)});
  t.Cursor->InitRecord(t.Buf.data());
  int32_t one = 1;
  t.Cursor->PutField(t.Buf.data(), 1, &one);
  ASSERT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, "pending", 7), 0);
  ASSERT_EQ(t.Store->ReleaseBlobs(nullptr), 0);  // the buffer's pending value is gone
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  std::vector<uint8_t> r(t.Buf.size());
  t.Cursor->GetCurrentRecord(r.data());
  // Starting from 99 shows that the call itself wrote the 0.
  uint32_t len = 99;
  EXPECT_EQ(t.Cursor->GetBlobLen(r.data(), 2, len), 0);
  EXPECT_EQ(len, 0u);
  // Inserting the same buffer again does not share the first record's blob.
  t.Cursor->InitRecord(t.Buf.data());
  t.Cursor->PutField(t.Buf.data(), 1, &one);
  ASSERT_EQ(t.Cursor->PutBlob(t.Buf.data(), 2, 0, "abc", 3), 0);
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  // The first insert has already taken over the pending "abc", so this one finds nothing pending
  // to adopt.
  ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  EXPECT_EQ(t.RecordsInStore(), 3);
  ASSERT_EQ(t.Store->Reset(), 0);  // frees every record's blobs exactly once
}
