#include "engine/tests/EngineTestUtil.h"

#include <random>

// A client cursor in an index's order reads the index cursor's view instead of a copy of its own.
// It is held against a cursor in the same order that keeps its own view (a filter that passes
// everything gives it one), in a table changed the same way: both must show the same records and
// stand at the same place through every kind of change.

namespace {

int32_t PassEveryRecord(void*, TRecBuf) { return 1; }

// A table with an index on (NAME, ID) and a client cursor in that order; with Own, the cursor is
// given a filter that passes everything, so that it keeps a view of its own.
struct TViewWorld {
  TTestTable T;
  std::shared_ptr<TDSCursor> C = std::make_shared<TDSCursor>();
  int Notices = 0;  // the cursor's change notifications

  TViewWorld(int Rows, bool Own) {
    for (int i = 0; i < Rows; ++i) T.Insert(i, ("n" + std::to_string(i % 97)).c_str());
    EXPECT_EQ(T.Store->CreateIndex(MakeIndex("BYNAME", {2, 1})), 0);
    EXPECT_EQ(C->InitCursor(T.Store), 0);
    EXPECT_EQ(C->UseIndexOrder("BYNAME"), 0);
    C->SetNotifyCallBack(&Notices, [](void* N) { ++*static_cast<int*>(N); });
    uint32_t handle;
    if (Own) {
      EXPECT_EQ(C->AddFilterCallBack(nullptr, PassEveryRecord, handle), 0);
    }
  }
  std::pair<int64_t, int32_t> Place();
};

std::pair<int64_t, int32_t> TViewWorld::Place() { return CursorPlace(*C, T.Buf); }

void ExpectViewsAlike(TViewWorld& A, TViewWorld& B, const std::string& Where) {
  ASSERT_EQ(A.C->View().ToVector(), B.C->View().ToVector()) << Where;
  ASSERT_EQ(A.Place(), B.Place()) << Where;
  int32_t a = -1, b = -2;
  A.C->GetRecordCount(a);
  B.C->GetRecordCount(b);
  ASSERT_EQ(a, b) << Where;
  ASSERT_EQ(A.Notices, B.Notices) << Where;
}

}  // namespace

TEST(EngineSharedView, FollowsChangesAsAViewOfItsOwnWould) {
  // 40 rows keep the views plain arrays; 3000 make the index's a tree.
  for (int rows : {40, 3000}) {
    TViewWorld shared(rows, false), own(rows, true);
    ASSERT_TRUE(shared.C->SharesIndexView());
    ASSERT_FALSE(own.C->SharesIndexView());
    shared.Notices = own.Notices = 0;
    std::mt19937 rng{uint32_t(rows)};
    int32_t nextId = 100000;
    for (int step = 0; step < 400; ++step) {
      const std::string where = std::to_string(rows) + " rows, step " + std::to_string(step);
      int32_t count = 0;
      shared.C->GetRecordCount(count);
      const uint32_t pick = rng() % 12, seq = count > 0 ? 1 + rng() % uint32_t(count) : 0,
                     other = count > 0 ? 1 + rng() % uint32_t(count) : 0;
      const int op = int(rng() % 10);
      const bool throughOrdered = rng() % 2;
      const std::string name = "n" + std::to_string(rng() % 97);
      const int32_t id = nextId++;
      // The same steps in both tables: the ordered cursor stands somewhere (a record, before the
      // first, after the last), then a change goes through it or through the default-order cursor.
      for (TViewWorld* w : {&shared, &own}) {
        if (pick == 0) w->C->MoveToBOF();
        else if (pick == 1) w->C->MoveToEOF();
        else if (seq > 0) w->C->MoveToSeqNo(seq);
        TDSCursor* through = throughOrdered ? w->C.get() : w->T.Cursor.get();
        if (!throughOrdered && other > 0) through->MoveToSeqNo(other);
        if (op < 4) w->T.Insert(id, name.c_str(), through);
        else if (op < 6) {
          if (through->GetCurrentRecord(w->T.Buf.data()) == 0) w->T.Rename(name.c_str(), through);
        } else if (op < 8) through->DeleteRecord();
        else w->T.Cursor->UndoLastChange(true);
      }
      ASSERT_NO_FATAL_FAILURE(ExpectViewsAlike(shared, own, where + " (op " + std::to_string(op) + ")"));
      ASSERT_TRUE(shared.C->SharesIndexView()) << where;
    }
    // Rolling back half the changes and accepting the rest go through every cursor at once.
    for (TViewWorld* w : {&shared, &own}) {
      w->C->MoveToSeqNo(3);
      ASSERT_EQ(w->T.Store->RollBack(w->T.Store->SavePoint() / 2), 0);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectViewsAlike(shared, own, "roll back"));
    for (TViewWorld* w : {&shared, &own}) ASSERT_EQ(w->T.Store->AcceptChanges(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectViewsAlike(shared, own, "accept"));
    ASSERT_TRUE(shared.C->SharesIndexView());
  }
}

TEST(EngineSharedView, FiltersRangesAndTheIndexGoingAwayGiveAViewOfItsOwn) {
  TViewWorld t(2000, false);
  const std::vector<int32_t> all = t.T.Ids(t.C.get());
  ASSERT_EQ(all.size(), 2000u);

  // A filter narrows only this cursor's view; dropped, the cursor reads the index's again.
  uint32_t handle;
  auto oddIds = [](void* Store, TRecBuf R) -> int32_t {
    int32_t id = 0;
    static_cast<TDSBase*>(Store)->ReadFieldValue(R, 1, &id);
    return id % 2;
  };
  ASSERT_EQ(t.C->AddFilterCallBack(t.T.Store.get(), oddIds, handle), 0);
  EXPECT_FALSE(t.C->SharesIndexView());
  EXPECT_EQ(t.T.Ids(t.C.get()).size(), all.size() / 2);
  ASSERT_EQ(t.C->DropFilter(handle), 0);
  EXPECT_TRUE(t.C->SharesIndexView());
  EXPECT_EQ(t.T.Ids(t.C.get()), all);

  // So does a range.
  std::vector<uint8_t> low(t.T.Store->RecordSize()), high(t.T.Store->RecordSize());
  t.C->InitRecord(low.data());
  t.C->PutField(low.data(), 2, "n1");
  t.C->InitRecord(high.data());
  t.C->PutField(high.data(), 2, "n2");
  ASSERT_EQ(t.C->SetRange(1, low.data(), true, high.data(), false), 0);
  EXPECT_FALSE(t.C->SharesIndexView());
  const size_t inRange = t.T.Ids(t.C.get()).size();
  EXPECT_GT(inRange, 0u);
  EXPECT_LT(inRange, all.size());
  ASSERT_EQ(t.C->DropRange(), 0);
  EXPECT_TRUE(t.C->SharesIndexView());

  // A cursor sorted on the index's fields reads its view too, and keeps the records and its place
  // when the index is removed under it.
  auto sorted = std::make_shared<TDSCursor>();
  ASSERT_EQ(sorted->InitCursor(t.T.Store), 0);
  int32_t fields[] = {2, 1};
  ASSERT_EQ(sorted->SortOnFields(2, fields, nullptr, nullptr), 0);
  EXPECT_TRUE(sorted->SharesIndexView());
  ASSERT_EQ(sorted->MoveToSeqNo(700), 0);
  std::vector<uint8_t> b(t.T.Store->RecordSize());
  const auto place = CursorPlace(*sorted, b);
  ASSERT_EQ(t.C->UseIndexOrder(nullptr), 0);
  ASSERT_EQ(t.T.Store->RemoveIndex("BYNAME"), 0);
  EXPECT_FALSE(sorted->SharesIndexView());
  EXPECT_EQ(CursorPlace(*sorted, b), place);
  ASSERT_EQ(t.T.Insert(-5, "a", sorted.get()), 0);
  std::vector<int32_t> ids = t.T.Ids(sorted.get());
  ASSERT_EQ(ids.size(), all.size() + 1);
  EXPECT_EQ(ids.front(), -5);
}

TEST(EngineSharedView, ClonesShareTheViewAndKeepTheirOwnPlaces) {
  TViewWorld t(1500, false);
  ASSERT_EQ(t.C->MoveToSeqNo(10), 0);
  auto clone = std::make_shared<TDSCursor>();
  ASSERT_EQ(clone->CloneCursor(t.C.get()), 0);
  EXPECT_TRUE(clone->SharesIndexView());
  ASSERT_EQ(clone->MoveToSeqNo(1000), 0);
  ASSERT_EQ(t.T.Insert(-1, "a"), 0);  // sorts first: both places move down by one
  uint32_t a = 0, c = 0;
  ASSERT_EQ(t.C->GetSequenceNumber(a), 0);
  ASSERT_EQ(clone->GetSequenceNumber(c), 0);
  EXPECT_EQ(a, 11u);
  EXPECT_EQ(c, 1001u);
}

TEST(EngineSharedView, AnOrderOfItsOwnKeepsKeysAndMatchesTheIndex) {
  // A client cursor sorted on a field no index keeps keeps key prefixes in its own view; it is held
  // against a cursor in the same order over an index of another table changed the same way: the
  // same records in the same places through inserts, renames, removals and undos, and key searches
  // that stop at the same record; ascending and descending.
  for (auto [rows, descending] : {std::pair{40, false}, std::pair{3000, false}, std::pair{3000, true}}) {
    TTestTable own, indexed;
    for (TTestTable* t : {&own, &indexed})
      for (int i = 0; i < rows; ++i) t->Insert(i, ("n" + std::to_string(i % 97)).c_str());
    DSIDXDesc byNameIndex = MakeIndex("BYNAME", {2});
    byNameIndex.bDescending[0] = descending;
    ASSERT_EQ(indexed.Store->CreateIndex(byNameIndex), 0);
    auto keyed = std::make_shared<TDSCursor>(), shared = std::make_shared<TDSCursor>();
    ASSERT_EQ(keyed->InitCursor(own.Store), 0);
    ASSERT_EQ(shared->InitCursor(indexed.Store), 0);
    const int32_t byName[] = {2};
    const bool desc[] = {descending};
    ASSERT_EQ(keyed->SortOnFields(1, byName, desc, nullptr), 0);
    ASSERT_EQ(shared->SortOnFields(1, byName, desc, nullptr), 0);
    ASSERT_TRUE(keyed->View().HasKeys());
    ASSERT_TRUE(shared->SharesIndexView());
    std::mt19937 rng{uint32_t(rows)};
    int32_t nextId = 100000;
    for (int step = 0; step < 400; ++step) {
      const std::string where =
          std::to_string(rows) + " rows" + (descending ? " descending" : "") + ", step " + std::to_string(step);
      int32_t count = 0;
      keyed->GetRecordCount(count);
      const uint32_t seq = count > 0 ? 1 + rng() % uint32_t(count) : 0;
      const int op = int(rng() % 10);
      const std::string name = "n" + std::to_string(rng() % 97);
      const int32_t id = nextId++;
      for (auto [c, t] : {std::pair{keyed.get(), &own}, std::pair{shared.get(), &indexed}}) {
        if (seq > 0) c->MoveToSeqNo(seq);
        if (op < 4) t->Insert(id, name.c_str(), c);
        else if (op < 6) {
          if (c->GetCurrentRecord(t->Buf.data()) == 0) t->Rename(name.c_str(), c);
        } else if (op < 8) c->DeleteRecord();
        else t->Cursor->UndoLastChange(true);
      }
      ASSERT_EQ(keyed->View().ToVector(), shared->View().ToVector()) << where;
      for (auto [c, t] : {std::pair{keyed.get(), &own}, std::pair{shared.get(), &indexed}}) {
        c->InitRecord(t->Buf.data());
        c->PutField(t->Buf.data(), 2, name.c_str());
        c->MoveToKey(keySEARCHEQ, 1, 0, t->Buf.data());
      }
      ASSERT_EQ(CursorPlace(*keyed, own.Buf), CursorPlace(*shared, indexed.Buf)) << where;
    }
    EXPECT_TRUE(keyed->View().HasKeys());
  }
}
