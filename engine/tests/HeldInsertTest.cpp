#include "engine/tests/EngineTestUtil.h"

#include <random>

// An index's view holds back plain inserts while every cursor reading it stands before its first
// record, and places them in key order before the view is next used. A table that holds inserts
// back is held against one that makes each at once, changed and read the same way: both must show
// the same views, places, answers and change notifications at every step.

namespace {

int32_t PassAll(void*, TRecBuf) { return 1; }

// A table of (ID, NAME) with an index on NAME (names repeat: equal keys) and a client cursor in
// that order, which counts its change notifications.
struct TWorld {
  TTestTable T{{MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 48)}};
  std::shared_ptr<TDSCursor> ByName = std::make_shared<TDSCursor>();
  int Notices = 0;

  TWorld(int Rows, bool Hold, DSIDXDesc Index = MakeIndex("BYNAME", {2}), bool Log = true) {
    T.Store->SetHoldInserts(Hold);
    T.Store->SetProp(dspropLOGCHANGES, Log);
    for (int i = 0; i < Rows; ++i) T.Insert(i, Name(i).c_str());
    EXPECT_EQ(T.Store->CreateIndex(Index), 0);
    EXPECT_EQ(ByName->InitCursor(T.Store), 0);
    EXPECT_EQ(ByName->UseIndexOrder(Index.szName), 0);
    ByName->SetNotifyCallBack(&Notices, [](void* N) { ++*static_cast<int*>(N); });
  }
  // (Names in families that share their first key bytes: one told apart in its first eight,
  // one in its second eight, one after them; equal names are told apart by their records.)
  static std::string Name(int I) {
    if (I % 5 == 0) return "Я" + std::to_string(I % 101);
    if (I % 5 == 1) return "Константин" + std::to_string(I % 53);
    return "Константинополь " + std::to_string(I % 37);
  }
  TDSCursor& Index() const { return *T.Store->IndexCursors().front(); }
  size_t Held() const { return Index().HeldCount(); }
};

void ExpectAlike(TWorld& A, TWorld& B, const std::string& Where) {
  // (Notices first: reading the cursors below places what is held.)
  ASSERT_EQ(A.Notices, B.Notices) << Where;
  ASSERT_EQ(A.ByName->View().ToVector(), B.ByName->View().ToVector()) << Where;
  ASSERT_EQ(A.Index().View().ToVector(), B.Index().View().ToVector()) << Where;
  ASSERT_EQ(A.T.Cursor->View().ToVector(), B.T.Cursor->View().ToVector()) << Where;
  ASSERT_EQ(CursorPlace(*A.ByName, A.T.Buf), CursorPlace(*B.ByName, B.T.Buf)) << Where;
  ASSERT_EQ(CursorPlace(*A.T.Cursor, A.T.Buf), CursorPlace(*B.T.Cursor, B.T.Buf)) << Where;
  EXPECT_EQ(A.Held(), 0u) << Where;
}

}  // namespace

TEST(EngineHeldInserts, AViewThatHoldsInsertsBackMatchesOneThatMakesThemAtOnce) {
  // 40 rows keep the index's view a plain array; 3000 make it a tree; at 6000 a view holds more
  // than the fixed least (a share of the view). Bursts of inserts run past the most a view holds.
  // Without the change log, records are replaced and leave the list in place.
  for (auto [rows, log] : {std::pair{40, true}, std::pair{3000, true}, std::pair{3000, false}, std::pair{6000, true}}) {
    TWorld held(rows, true, MakeIndex("BYNAME", {2}), log), direct(rows, false, MakeIndex("BYNAME", {2}), log);
    std::mt19937 rng{uint32_t(rows) + 7};
    int32_t nextId = 100100;
    size_t mostHeld = 0;
    uint32_t passAll = 0;
    for (int step = 0; step < 300; ++step) {
      const std::string where = std::to_string(rows) + (log ? " rows, step " : " rows, no log, step ") + std::to_string(step);
      int32_t count = 0;
      direct.ByName->GetRecordCount(count);
      const int op = int(rng() % 16);
      const uint32_t seq = count > 0 ? 1 + rng() % uint32_t(count) : 0;
      const size_t most = std::max(TDSCursor::HeldInsertsCap, size_t(count) / TDSCursor::HeldShare);
      const int burst = rng() % 8 == 0 ? int(most) + 76 + int(rng() % 300) : 1 + int(rng() % 60);
      const uint32_t seed = rng();
      const int prelude = int(rng() % 20);
      DBResult results[2];
      int i = 0;
      for (TWorld* w : {&held, &direct}) {
        std::mt19937 r{seed};
        TDSCursor& by = *w->ByName;
        TDSCursor& def = *w->T.Cursor;
        DBResult res = 0;
        // Every step starts with inserts held back (the ordered cursor before its first record), so
        // that the step's change or read meets them.
        by.MoveToBOF();
        for (int k = 0; k < prelude && res == 0; ++k) res = w->T.Insert(nextId - 1 - k, TWorld::Name(int(r())).c_str());
        switch (op) {
          case 0: case 1: case 2: case 3: case 4:  // inserts, the ordered cursor before its first record
            by.MoveToBOF();
            for (int k = 0; k < burst && res == 0; ++k) res = w->T.Insert(nextId + k, TWorld::Name(int(r())).c_str());
            if (w == &held) {
              mostHeld = std::max(mostHeld, held.Held());
              EXPECT_LE(held.Held(), std::max(TDSCursor::HeldInsertsCap, size_t(count + prelude + burst) / TDSCursor::HeldShare));
            }
            break;
          case 5:  // inserts with the ordered cursor standing on a record or after the last
            if (seq > 0 && seq % 3) by.MoveToSeqNo(seq);
            else by.MoveToEOF();
            for (int k = 0; k < 5 && res == 0; ++k) res = w->T.Insert(nextId + k, TWorld::Name(int(r())).c_str());
            break;
          case 6:  // an insert through the ordered cursor itself
            by.MoveToBOF();
            res = w->T.Insert(nextId, TWorld::Name(int(r())).c_str(), &by);
            break;
          case 7: {  // a key search
            by.InitRecord(w->T.Buf.data());
            by.PutField(w->T.Buf.data(), 2, TWorld::Name(int(r())).c_str());
            res = by.MoveToKey(r() % 2 ? keySEARCHEQ : keySEARCHGT, 1, 0, w->T.Buf.data());
            break;
          }
          case 8:  // a rename
            if (seq > 0) def.MoveToSeqNo(seq);
            if (def.GetCurrentRecord(w->T.Buf.data()) == 0) res = w->T.Rename(TWorld::Name(int(r())).c_str());
            break;
          case 9:  // a removal
            if (seq > 0) def.MoveToSeqNo(seq);
            res = def.DeleteRecord();
            break;
          case 10: case 11:  // undoing the last change, after more inserts held back
            by.MoveToBOF();
            for (int k = 0; k < 10 && res == 0; ++k) res = w->T.Insert(nextId + k, TWorld::Name(int(r())).c_str());
            res = def.UndoLastChange(true);
            break;
          case 12:  // the ordered cursor leaves the index's order and comes back
            res = by.UseIndexOrder(nullptr);
            if (res == 0) res = by.UseIndexOrder("BYNAME");
            break;
          case 13:  // a filter gives the ordered cursor a view of its own for a while
            by.AddFilterCallBack(nullptr, PassAll, passAll);
            res = w->T.Insert(nextId, TWorld::Name(int(r())).c_str());
            if (res == 0) res = by.DropFilter(passAll);
            break;
          case 14:  // rolling back to a save point
            res = w->T.Store->RollBack(w->T.Store->SavePoint() * 3 / 4);
            break;
          default:  // counting and reading the first record
            by.MoveToBOF();
            res = by.MoveRelative(1);
            break;
        }
        results[i++] = res;
      }
      nextId += burst + 200;
      ASSERT_EQ(results[0], results[1]) << where << " (op " << op << ")";
      ASSERT_NO_FATAL_FAILURE(ExpectAlike(held, direct, where + " (op " + std::to_string(op) + ")"));
    }
    EXPECT_GT(mostHeld, 0u) << rows;
    for (TWorld* w : {&held, &direct}) ASSERT_EQ(w->T.Store->AcceptChanges(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectAlike(held, direct, "accept"));
  }
}

TEST(EngineHeldInserts, EqualKeysKeepTheOrderTheyCameIn) {
  TWorld held(3000, true), direct(3000, false);
  for (TWorld* w : {&held, &direct}) {
    w->ByName->MoveToBOF();
    for (int k = 0; k < 200; ++k) w->T.Insert(50000 - k, (k % 2 ? "имя5" : "имя20"));
  }
  EXPECT_EQ(held.Held(), 200u);
  EXPECT_EQ(held.ByName->View().ToVector(), direct.ByName->View().ToVector());
  EXPECT_EQ(held.Held(), 0u);
}

TEST(EngineHeldInserts, OnlyWhileNoPlaceInTheViewDependsOnTheInsert) {
  TWorld t(3000, true);
  // A reader standing on a record: each insert is placed at once, and moves it when it goes before.
  ASSERT_EQ(t.ByName->MoveToSeqNo(1500), 0);
  ASSERT_EQ(t.T.Insert(-1, "а"), 0);  // sorts first
  EXPECT_EQ(t.Held(), 0u);
  uint32_t seq = 0;
  ASSERT_EQ(t.ByName->GetSequenceNumber(seq), 0);
  EXPECT_EQ(seq, 1501u);
  // Before the first record: held; counted at once, placed when read.
  t.ByName->MoveToBOF();
  ASSERT_EQ(t.T.Insert(-2, "а"), 0);
  EXPECT_EQ(t.Held(), 1u);
  int32_t count = 0;
  ASSERT_EQ(t.ByName->GetRecordCount(count), 0);
  EXPECT_EQ(count, 3002);
  EXPECT_EQ(t.Held(), 0u);
  ASSERT_EQ(t.ByName->MoveRelative(1), 0);
  EXPECT_EQ(CursorPlace(*t.ByName, t.T.Buf), std::make_pair(int64_t(1), int32_t(-1)));
  // A cursor in the index's order with a view of its own takes the index's places: none held.
  auto own = std::make_shared<TDSCursor>();
  ASSERT_EQ(own->InitCursor(t.T.Store), 0);
  ASSERT_EQ(own->UseIndexOrder("BYNAME"), 0);
  uint32_t handle = 0;
  ASSERT_EQ(own->AddFilterCallBack(nullptr, PassAll, handle), 0);
  t.ByName->MoveToBOF();
  ASSERT_EQ(t.T.Insert(-3, "а"), 0);
  EXPECT_EQ(t.Held(), 0u);
  own.reset();
  ASSERT_EQ(t.T.Insert(-4, "а"), 0);
  EXPECT_EQ(t.Held(), 1u);
  // Turning holding off places what is held.
  t.T.Store->SetHoldInserts(false);
  EXPECT_EQ(t.Held(), 0u);
  ASSERT_EQ(t.T.Insert(-5, "а"), 0);
  EXPECT_EQ(t.Held(), 0u);
}

TEST(EngineHeldInserts, AFullListIsPlacedAndAUniqueIndexNeverHolds) {
  // (A small view holds the fixed least, a large one its share.)
  for (int rows : {100, 8000}) {
    TWorld t(rows, true);
    const size_t most = std::max(TDSCursor::HeldInsertsCap, size_t(rows) / TDSCursor::HeldShare);
    t.ByName->MoveToBOF();
    for (size_t k = 0; k < most - 1; ++k) t.T.Insert(int32_t(100000 + k), TWorld::Name(int(k)).c_str());
    EXPECT_EQ(t.Held(), most - 1) << rows;
    t.T.Insert(-1, "а");
    EXPECT_EQ(t.Held(), 0u) << rows;
    t.T.Insert(-2, "а");
    EXPECT_EQ(t.Held(), 1u) << rows;
  }

  // (Its key searches check every insert.)
  TWorld unique(100, true, MakeIndex("BYID", {1}, true));
  unique.ByName->MoveToBOF();
  ASSERT_EQ(unique.T.Insert(-1, "а"), 0);
  EXPECT_EQ(unique.Held(), 0u);
  EXPECT_EQ(unique.T.Insert(-1, "б"), DBERR_KEYVIOL);
}

TEST(EngineHeldInserts, UndoAndANotifiedReaderPlaceWhatIsHeld) {
  TWorld held(3000, true), direct(3000, false);
  // A client that reads the cursor when told of a change reads a view with every insert placed.
  struct TReader {
    TDSCursor* C;
    std::vector<int32_t> Counts;
  } readers[2] = {{held.ByName.get(), {}}, {direct.ByName.get(), {}}};
  for (int i = 0; i < 2; ++i)
    readers[i].C->SetNotifyCallBack(&readers[i], [](void* D) {
      auto* r = static_cast<TReader*>(D);
      int32_t n = 0;
      r->C->GetRecordCount(n);
      r->Counts.push_back(n);
      r->C->MoveToBOF();
    });
  for (TWorld* w : {&held, &direct}) {
    w->ByName->MoveToBOF();
    for (int k = 0; k < 30; ++k) w->T.Insert(70000 + k, TWorld::Name(k * 7).c_str());
    for (int k = 0; k < 12; ++k) ASSERT_EQ(w->T.Cursor->UndoLastChange(true), 0);
  }
  EXPECT_EQ(readers[0].Counts, readers[1].Counts);
  EXPECT_EQ(readers[0].Counts.size(), 42u);
  ASSERT_NO_FATAL_FAILURE(ExpectAlike(held, direct, "after undo"));
}
