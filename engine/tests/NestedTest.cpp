/*
 * Exercises a master table whose third field holds a nested detail table, each level with its own
 * cursor. Linking the cursors makes the detail view follow the master's current row, so the tests
 * move the master first and then read or add details. The two stores affect each other: a detail
 * change is also noted in the master's change log, and deleting a master takes its details along.
 * The last tests run seeded random changes and compare the outcome with a scan of the record list.
 */
#include "engine/tests/EngineTestUtil.h"

#include <algorithm>
#include <random>

namespace {

// A master (ID, NAME, LINES nested: (NO autoinc, TEXT)) with a cursor on each level, linked.
struct TMasterDetail : TTestTable {
  std::shared_ptr<IDSBase> DetailIntf;
  TDSBase* Detail = nullptr;
  std::shared_ptr<TDSCursor> DetailCursor = std::make_shared<TDSCursor>();
  std::vector<uint8_t> DBuf;

  // The fields are listed flat: the 2 in LINES takes NO and TEXT into the nested store, where they
  // become fields 1 and 2. The nested store must be fetched before a cursor can open on it and
  // before DBuf can be sized. Failures use EXPECT, since ASSERT returns from the function and
  // can't stand in a constructor.
  TMasterDetail()
      : TTestTable({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 20), MakeField("LINES", fldTABLE, 2),
                    MakeField("NO", fldINT32, 0, 0, fldstAUTOINC), MakeField("TEXT", fldZSTRING, 20)}) {
    EXPECT_EQ(Store->GetEmbeddedDS(3, DetailIntf), 0);
    Detail = TDSBase::FromIntf(DetailIntf.get());
    EXPECT_EQ(DetailCursor->InitCursor(DetailIntf), 0);
    EXPECT_EQ(Cursor->LinkCursors(0, nullptr, nullptr, DetailCursor.get()), 0);
    DBuf.assign(Detail->RecordSize(), 0);
  }
  // Sets only the text. NO comes from the autoinc field and the link value from the master's
  // current row, so the master cursor decides whose line this is; without a current master the
  // insert fails and its code is returned.
  DBResult AddLine(const char* Text) {
    DetailCursor->InitRecord(DBuf.data());
    DetailCursor->PutField(DBuf.data(), 2, Text);
    return DetailCursor->InsertRecord(DBuf.data());
  }
  std::vector<int32_t> Lines() { return Ids(DetailCursor.get()); }
  // Master 1 with lines "a" and "b", then master 2 with line "c" (the cursor stays on it).
  bool TwoMastersWithLines() {
    Insert(1, "first");
    if (AddLine("a") != 0 || AddLine("b") != 0) return false;
    Insert(2, "second");
    return AddLine("c") == 0;
  }
};

}  // namespace

TEST(EngineNested, StructureAndLinking) {
  TMasterDetail t;
  ASSERT_NE(t.Detail, nullptr);
  EXPECT_EQ(t.Detail->FieldCount(), 3u);
  EXPECT_EQ(t.Detail->LinkField(), 3u);
  EXPECT_EQ(t.Detail->Parent(), t.Store.get());
  EXPECT_EQ(t.Store->NestedStoreCount(), 1);
  int32_t linked = 0;
  t.DetailCursor->GetProp(curpropLINKED, &linked);
  EXPECT_EQ(linked, -1);
  // No master record: no detail can be made.
  EXPECT_EQ(t.AddLine("orphan"), 16395);
  auto plain = std::make_shared<TDSCursor>();
  TTestTable other;
  EXPECT_EQ(other.Cursor->LinkCursors(0, nullptr, nullptr, t.Cursor.get()), 10040);
}

TEST(EngineNested, DetailsFollowTheirMasterAndNumberPerMaster) {
  TMasterDetail t;
  ASSERT_TRUE(t.TwoMastersWithLines());
  // NO restarts for each master: a and b get 1 and 2 under master 1, and c gets 1 under master 2.
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1}));
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1, 2}));
  // A modified master keeps its details.
  ASSERT_EQ(t.Rename("renamed"), 0);
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1, 2}));
  // The master's nested value says details are present.
  const uint8_t* m = t.Store->RecordAt(0);
  int32_t marker;
  std::memcpy(&marker, t.Store->FieldValue(m, 3), 4);
  EXPECT_EQ(marker, -1);
}

TEST(EngineNested, AMasterMovedOntoItsOwnRowLeavesItsDetailsInPlace) {
  TMasterDetail t;
  ASSERT_TRUE(t.TwoMastersWithLines());
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_TRUE(t.MoveToId(2, t.DetailCursor.get()));
  auto DetailNo = [&] {
    std::vector<uint8_t> B(t.Detail->RecordSize());
    if (t.DetailCursor->GetCurrentRecord(B.data()) != 0) return -1;
    int32_t No = 0;
    uint32_t Ind;
    t.DetailCursor->GetField(B.data(), 1, &No, Ind);
    return No;
  };
  ASSERT_EQ(DetailNo(), 2);
  uint8_t Mark[dsBookMarkSize];
  ASSERT_EQ(t.Cursor->GetCurrentBookMark(Mark), 0);
  ASSERT_EQ(t.Cursor->MoveToBookMark(Mark), 0);
  EXPECT_EQ(DetailNo(), 2);
  // Onto another row and back: the details are that row's, from their start.
  ASSERT_TRUE(t.MoveToId(2));
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1}));
  ASSERT_EQ(t.Cursor->MoveToBookMark(Mark), 0);
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1, 2}));
}

TEST(EngineNested, DetailChangesMarkTheMaster) {
  TMasterDetail t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Detail->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "m");
  t.AddLine("a");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  t.Detail->SetProp(dspropLOGCHANGES, 1);
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_EQ(t.Changes(), 0);
  ASSERT_EQ(t.AddLine("b"), 0);
  ASSERT_EQ(t.Store->ChangeLog().size(), 1u);
  EXPECT_EQ(t.Store->ChangeLog()[0]->Kind, dsChangeDetail);
  EXPECT_EQ(t.Changes(), 1);
  uint8_t attr;
  t.Cursor->GetRecordAttribute(attr);
  EXPECT_EQ(attr & dsDetUpd, dsDetUpd);
  ASSERT_EQ(t.AddLine("c"), 0);
  EXPECT_EQ(t.Changes(), 1);  // the master counts once
  int32_t sp;
  t.Store->GetProp(dspropSAVEPOINT, &sp);
  EXPECT_EQ(sp, 4);
  // Undoing c keeps the master's entry, because b is still a pending change; undoing b removes the
  // last reason for it, and the entry goes.
  ASSERT_EQ(t.DetailCursor->UndoLastChange(false), 0);
  EXPECT_EQ(t.Store->ChangeLog().size(), 1u);
  ASSERT_EQ(t.DetailCursor->UndoLastChange(false), 0);
  EXPECT_TRUE(t.Store->ChangeLog().empty());
  EXPECT_EQ(t.Changes(), 0);
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1}));
}

TEST(EngineNested, DeletingAMasterDeletesItsDetails) {
  TMasterDetail t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Detail->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "m");
  t.AddLine("a");
  t.AddLine("b");
  t.Insert(2, "other");
  t.AddLine("c");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  t.Detail->SetProp(dspropLOGCHANGES, 1);
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  int n = 0;
  // With the log on, deleted details stay in the list and carry dsRecDeleted in their first byte.
  // The 2 are a and b; c belongs to master 2.
  for (const uint8_t* r : t.Detail->Records()) n += (r[0] & dsRecDeleted) ? 1 : 0;
  EXPECT_EQ(n, 2);
  // Undoing the master's delete alone does not bring the details back.
  ASSERT_EQ(t.Cursor->UndoLastChange(true), 0);
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_TRUE(t.Lines().empty());
  // Rolling everything back does.
  ASSERT_EQ(t.Store->RollBack(0), 0);
  ASSERT_TRUE(t.MoveToId(1));
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1, 2}));
}

TEST(EngineNested, DeletingWithoutLoggingRemovesDetailsForGood) {
  TMasterDetail t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "m");
  t.AddLine("a");
  t.Detail->AcceptChanges();
  ASSERT_TRUE(t.MoveToId(1));
  ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
  EXPECT_EQ(t.Store->RecordCount(), 0u);
  EXPECT_EQ(t.Detail->RecordCount(), 0u);
}

TEST(EngineNested, AcceptChangesReachesTheDetails) {
  TMasterDetail t;
  t.Insert(1, "m");
  t.AddLine("a");
  t.AddLine("b");
  EXPECT_EQ(t.Changes(), 1);
  ASSERT_EQ(t.Store->AcceptChanges(), 0);
  EXPECT_EQ(t.Changes(), 0);
  EXPECT_TRUE(t.Detail->ChangeLog().empty());
  int32_t sp;
  t.Store->GetProp(dspropSAVEPOINT, &sp);
  EXPECT_EQ(sp, 0);
  uint32_t recNo = 0;
  ASSERT_EQ(t.Cursor->GetRecordNumber(recNo), 0);  // the master cursor kept its record
  EXPECT_EQ(recNo, 1u);
  EXPECT_EQ(t.Lines(), std::vector<int32_t>({1, 2}));
}

TEST(EngineNested, DetailsNotFetched) {
  TMasterDetail t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Insert(1, "m");
  // This marker goes into the nested field, where -1 would say that details are present. With it
  // the detail count isn't known: the call returns 16394 and sets count to 0x80000000, and cloning
  // the cursor fails with the same code.
  int32_t notFetched = int32_t(0x80000001);
  t.Store->PutBlank(nullptr, 0, 3, 0);
  std::memcpy(t.Store->FieldValue(t.Store->RecordAt(0), 3), &notFetched, 4);
  ASSERT_TRUE(t.MoveToId(1));
  int32_t count = 0;
  EXPECT_EQ(t.DetailCursor->GetRecordCount(count), 16394);
  EXPECT_EQ(uint32_t(count), 0x80000000u);
  auto clone = std::make_shared<TDSCursor>();
  EXPECT_EQ(clone->CloneCursor(t.DetailCursor.get()), 16394);
}

TEST(EngineNested, NestedStoreOutlivesItsMaster) {
  std::shared_ptr<IDSBase> nested;
  auto detailCursor = std::make_shared<TDSCursor>();
  {
    TMasterDetail t;
    t.Insert(1, "m");
    t.AddLine("a");
    // Copying the shared pointer keeps the nested store alive when t is destroyed at the end of
    // this block. Its Parent() then turns null, so it holds no pointer to the dead master.
    nested = t.DetailIntf;
    ASSERT_EQ(detailCursor->InitCursor(nested), 0);
  }
  TDSBase* n = TDSBase::FromIntf(nested.get());
  EXPECT_EQ(n->Parent(), nullptr);
  std::vector<uint8_t> buf(n->RecordSize());
  detailCursor->InitRecord(buf.data());
  detailCursor->PutField(buf.data(), 2, "after");
  // This cursor was never linked to a master, so the insert needs no current master row, unlike
  // the orphan line refused with 16395 in the first test.
  EXPECT_EQ(detailCursor->InsertRecord(buf.data()), 0);
  EXPECT_EQ(n->RecordCount(), 1u);  // the master's rows went with it; the store still works
}

// Detail views in default order take their master's rows from the store's groups by link value;
// through appends, in-place and logged modifies, deletes with and without the log, undo, master
// deletes and accepted changes they must show exactly what a scan of the whole store shows.
TEST(EngineNested, DetailViewsMatchAScanThroughChanges) {
  TMasterDetail t;
  std::mt19937 rng(5);
  for (int m = 0; m < 30; ++m) t.Insert(m, "m");
  auto expected = [&](int32_t MasterId) {
    std::vector<std::pair<int32_t, int32_t>> rows;  // record id, position
    const auto& recs = t.Detail->Records();
    for (size_t i = 0; i < recs.size(); ++i) {
      const uint8_t* r = recs[i];
      // Records flagged as original, unused or deleted can still be in the list, but a view
      // doesn't show them.
      if (r[0] & (dsRecOrg | dsUnused | dsRecDeleted)) continue;
      uint32_t link;
      std::memcpy(&link, t.Detail->FieldValue(r, t.Detail->LinkField()), 4);
      if (int32_t(link) == MasterId) rows.push_back({TDSBase::RecId(r), int32_t(i)});
    }
    // A view in default order runs by record id, not by position, so the pairs are sorted by id
    // before the positions are taken out.
    std::sort(rows.begin(), rows.end());
    std::vector<int32_t> positions;
    for (auto& r : rows) positions.push_back(r.second);
    return positions;
  };
  auto check = [&](int Step) {
    int32_t count = 0;
    t.Cursor->GetRecordCount(count);
    for (int32_t seq = 1; seq <= count; seq += 3) {
      // Moving the master is what brings up its rows in the detail view. A failed ASSERT leaves
      // only this lambda, so the step loop goes on, and the step in the message tells where the
      // views first differed.
      ASSERT_EQ(t.Cursor->MoveToSeqNo(uint32_t(seq)), 0);
      uint32_t recNo = 0;
      ASSERT_EQ(t.Cursor->GetRecordNumber(recNo), 0);
      const auto& view = t.DetailCursor->View();
      // The link value is the master's record id, which is its record number less 1.
      ASSERT_EQ(std::vector<int32_t>(view.begin(), view.end()), expected(int32_t(recNo) - 1))
          << "step " << Step << " master " << seq;
    }
  };
  for (int step = 0; step < 600; ++step) {
    int32_t count = 0;
    t.Cursor->GetRecordCount(count);
    if (count == 0) break;
    ASSERT_EQ(t.Cursor->MoveToSeqNo(uint32_t(1 + rng() % uint32_t(count))), 0);
    // The log is on for steps 0 to 99, off for 100 to 199, and so on, so rows added with it meet
    // changes made without it and the reverse.
    const bool log = (step / 100) % 2 == 0;
    t.Store->SetProp(dspropLOGCHANGES, log);
    t.Detail->SetProp(dspropLOGCHANGES, log);
    int32_t lines = 0;
    t.DetailCursor->GetRecordCount(lines);
    // Of the 12 values, 0 to 4 add a line, 5 to 7 modify, 8 and 9 delete, 10 undoes, and 11
    // deletes the master or accepts changes. A master without lines gets one whatever the value,
    // since modify and delete need a row and rng() % lines would divide by zero.
    const int op = int(rng() % 12);
    if (op < 5 || lines == 0) {
      ASSERT_EQ(t.AddLine(("l" + std::to_string(step)).c_str()), 0);
    } else if (op < 8) {
      ASSERT_EQ(t.DetailCursor->MoveToSeqNo(uint32_t(1 + rng() % uint32_t(lines))), 0);
      ASSERT_EQ(t.DetailCursor->GetCurrentRecord(t.DBuf.data()), 0);
      t.DetailCursor->PutField(t.DBuf.data(), 2, ("e" + std::to_string(step)).c_str());
      ASSERT_EQ(t.DetailCursor->ModifyRecord(t.DBuf.data()), 0);
    } else if (op < 10) {
      ASSERT_EQ(t.DetailCursor->MoveToSeqNo(uint32_t(1 + rng() % uint32_t(lines))), 0);
      ASSERT_EQ(t.DetailCursor->DeleteRecord(), 0);
    } else if (op == 10) {
      DBResult r = t.DetailCursor->UndoLastChange(false);
      ASSERT_TRUE(r == 0 || r == 16386) << r;
    } else if (step % 7 == 0) {
      ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
    } else {
      ASSERT_EQ(t.Store->AcceptChanges(), 0);
    }
    if (step % 5 == 0) check(step);
  }
  check(-1);
  EXPECT_GT(t.Detail->RecordCount(), 100u);
}

// A detail's change marks the newest version of its master (the last in the master's list), also
// after masters were changed, their changes undone or accepted and records left the list.
TEST(EngineNested, DetailChangesMarkTheNewestVersionOfTheirMaster) {
  TMasterDetail t;
  t.Store->SetProp(dspropLOGCHANGES, 0);
  t.Detail->SetProp(dspropLOGCHANGES, 0);
  for (int m = 0; m < 40; ++m) t.Insert(m, "m");
  t.Store->SetProp(dspropLOGCHANGES, 1);
  t.Detail->SetProp(dspropLOGCHANGES, 1);
  std::mt19937 rng(9);
  for (int step = 0; step < 400; ++step) {
    int32_t count = 0;
    t.Cursor->GetRecordCount(count);
    ASSERT_GT(count, 0);
    const uint32_t seq = 1 + rng() % uint32_t(count);
    ASSERT_EQ(t.Cursor->MoveToSeqNo(seq), 0);
    const int op = int(rng() % 10);
    if (op < 3) {
      ASSERT_EQ(t.Rename(("r" + std::to_string(step)).c_str()), 0);
    } else if (op == 3) {
      DBResult r = t.Cursor->UndoLastChange(false);
      ASSERT_TRUE(r == 0 || r == 16386) << r;
    } else if (op == 4 && step % 3 == 0) {
      ASSERT_EQ(t.Store->AcceptChanges(), 0);
    }
    t.Cursor->GetRecordCount(count);
    ASSERT_EQ(t.Cursor->MoveToSeqNo(1 + rng() % uint32_t(count)), 0);
    uint32_t recNo = 0;
    ASSERT_EQ(t.Cursor->GetRecordNumber(recNo), 0);
    const int32_t id = int32_t(recNo) - 1;
    ASSERT_EQ(t.AddLine("x"), 0);
    const auto& recs = t.Store->Records();
    int32_t newest = -1;
    // Several versions of a record share one id, so the scan runs from the end and stops at the
    // first hit.
    for (size_t i = recs.size(); i-- > 0 && newest < 0;)
      if (TDSBase::RecId(recs[i]) == id) newest = int32_t(i);
    const auto& log = t.Store->ChangeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()->Kind, dsChangeDetail) << "step " << step;
    // The entry has to be the last in the log even when this master was marked in an earlier step,
    // and it has to hold the position of the newest version, not of one that a logged rename
    // replaced.
    EXPECT_EQ(log.back()->OldPos, newest) << "step " << step;
  }
}
