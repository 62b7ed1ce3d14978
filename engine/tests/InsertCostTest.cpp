#include "engine/tests/EngineTestUtil.h"

#include <algorithm>

// Appending to a table with another cursor open on an index: the index and both cursors keep
// their places record after record. (What appending costs as the table grows is measured by the
// engine store benchmark.)
TEST(EngineInsertCost, AppendKeepsOtherCursorsInPlace) {
  for (bool logged : {false, true}) {
    TTestTable t;
    t.Store->SetLogChanges(logged);
    ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
    auto other = std::make_shared<TDSCursor>();
    ASSERT_EQ(other->InitCursor(t.Store), 0);
    ASSERT_EQ(other->UseIndexOrder("BYID"), 0);
    constexpr int32_t Total = 4000;
    for (int32_t i = 0; i < Total / 2; ++i) ASSERT_EQ(t.Insert(i, "name"), 0);
    ASSERT_EQ(other->MoveToSeqNo(Total / 4), 0);
    for (int32_t i = Total / 2; i < Total; ++i) ASSERT_EQ(t.Insert(i, "name"), 0);
    int32_t count = 0;
    ASSERT_EQ(t.Cursor->GetRecordCount(count), 0);
    EXPECT_EQ(count, Total) << "logged " << logged;
    uint32_t seq = 0;
    ASSERT_EQ(t.Cursor->GetSequenceNumber(seq), 0);
    EXPECT_EQ(seq, uint32_t(Total)) << "logged " << logged;
    ASSERT_EQ(other->GetSequenceNumber(seq), 0);
    EXPECT_EQ(seq, uint32_t(Total / 4)) << "logged " << logged;
  }
}

// Ranges under an index hold exactly the keys between their bounds, wherever they fall in a large
// table. (That a range costs what its records cost is measured by the engine store benchmark.)
TEST(EngineInsertCost, RangesUnderAnIndexHoldTheirKeys) {
  constexpr int32_t Rows = 20000;
  TTestTable t;
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
  for (int32_t i = Rows - 1; i >= 0; --i) ASSERT_EQ(t.Insert(i, "n"), 0);
  ASSERT_EQ(t.Cursor->UseIndexOrder("BYID"), 0);
  std::vector<uint8_t> low(t.Store->RecordSize()), high(t.Store->RecordSize());
  for (int32_t a : {0, 1, 777, Rows / 2, Rows - 5}) {
    int32_t b = a + 4;
    t.Cursor->InitRecord(low.data());
    t.Cursor->PutField(low.data(), 1, &a);
    t.Cursor->InitRecord(high.data());
    t.Cursor->PutField(high.data(), 1, &b);
    ASSERT_EQ(t.Cursor->SetRange(1, low.data(), true, high.data(), true), 0);
    int32_t count = 0;
    ASSERT_EQ(t.Cursor->GetRecordCount(count), 0);
    EXPECT_EQ(count, 5) << "range from " << a;
  }
}

// Rows inserted in random key order with many equal keys, seen by cursors in an index's order (one
// plain, one under a range) and in record order: each view stays in key order, equal keys in the
// order they came, long views included.
TEST(EngineInsertCost, IndexedViewsPlaceInsertsAmongEqualKeys) {
  TTestTable t;
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYNAME", {2})), 0);
  auto byName = std::make_shared<TDSCursor>(), ranged = std::make_shared<TDSCursor>();
  ASSERT_EQ(byName->InitCursor(t.Store), 0);
  ASSERT_EQ(byName->UseIndexOrder("BYNAME"), 0);
  ASSERT_EQ(ranged->InitCursor(t.Store), 0);
  ASSERT_EQ(ranged->UseIndexOrder("BYNAME"), 0);
  std::vector<uint8_t> low(t.Store->RecordSize()), high(t.Store->RecordSize());
  ranged->InitRecord(low.data());
  ranged->PutField(low.data(), 2, "c");
  ranged->InitRecord(high.data());
  ranged->PutField(high.data(), 2, "f");
  ASSERT_EQ(ranged->SetRange(1, low.data(), true, high.data(), true), 0);
  std::vector<std::pair<std::string, int32_t>> rows;
  uint32_t x = 7;
  constexpr int32_t Rows = 9000;
  for (int32_t i = 0; i < Rows; ++i) {
    x = x * 1103515245u + 12345u;
    std::string name(1, char('a' + (x >> 16) % 8));
    ASSERT_EQ(t.Insert(i, name.c_str(), i % 3 ? t.Cursor.get() : byName.get()), 0);
    rows.emplace_back(name, i);
  }
  std::vector<int32_t> inOrder, sorted, inRange;
  for (auto& r : rows) inOrder.push_back(r.second);
  std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& r : rows) {
    sorted.push_back(r.second);
    if (r.first >= "c" && r.first <= "f") inRange.push_back(r.second);
  }
  EXPECT_EQ(t.Ids(), inOrder);
  EXPECT_EQ(t.Ids(byName.get()), sorted);
  EXPECT_EQ(t.Ids(ranged.get()), inRange);
}
