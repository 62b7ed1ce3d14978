#include "EngineTestUtil.h"

#include <chrono>

namespace {

// Seconds taken by Count inserts of ascending ids starting at First.
double TimeInserts(TTestTable& T, int32_t First, int32_t Count) {
  auto t0 = std::chrono::steady_clock::now();
  for (int32_t i = First; i < First + Count; ++i) EXPECT_EQ(T.Insert(i, "name"), 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Appending to a large table costs about what appending to a small one does: the cursors and the
// index find their place by search, not by walking the whole view per record.
TEST(EngineInsertCost, AppendDoesNotSlowDownAsTheTableGrows) {
  for (bool logged : {false, true}) {
    TTestTable t;
    t.Store->SetLogChanges(logged);
    ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
    auto other = std::make_shared<TDSCursor>();
    ASSERT_EQ(other->InitCursor(t.Store), 0);
    ASSERT_EQ(other->UseIndexOrder("BYID"), 0);
    constexpr int32_t Batch = 2000, Total = 40000;
    TimeInserts(t, 0, Batch);  // warm-up
    double first = TimeInserts(t, Batch, Batch);
    TimeInserts(t, 2 * Batch, Total - 4 * Batch);
    ASSERT_EQ(other->MoveToSeqNo(Total / 2), 0);
    double last = TimeInserts(t, Total - 2 * Batch, Batch);
    int32_t count = 0;
    ASSERT_EQ(t.Cursor->GetRecordCount(count), 0);
    EXPECT_EQ(count, Total - Batch);
    uint32_t seq = 0;
    ASSERT_EQ(t.Cursor->GetSequenceNumber(seq), 0);
    EXPECT_EQ(seq, uint32_t(Total - Batch));
    ASSERT_EQ(other->GetSequenceNumber(seq), 0);
    EXPECT_EQ(seq, uint32_t(Total / 2));
    EXPECT_LT(last, 4 * first + 0.05) << "logged " << logged << ": first " << first << " s, last " << last << " s";
  }
}

namespace {

// Seconds taken by Count narrow ranges (five ids each) set on a table of Rows ids under an index.
double TimeRanges(int32_t Rows, int32_t Count) {
  TTestTable t;
  EXPECT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
  for (int32_t i = 0; i < Rows; ++i) t.Insert(i, "n");
  EXPECT_EQ(t.Cursor->UseIndexOrder("BYID"), 0);
  std::vector<uint8_t> low(t.Store->RecordSize()), high(t.Store->RecordSize());
  auto t0 = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < Count; ++i) {
    int32_t a = (i * 37) % (Rows - 5), b = a + 4;
    t.Cursor->InitRecord(low.data());
    t.Cursor->PutField(low.data(), 1, &a);
    t.Cursor->InitRecord(high.data());
    t.Cursor->PutField(high.data(), 1, &b);
    EXPECT_EQ(t.Cursor->SetRange(1, low.data(), true, high.data(), true), 0);
    int32_t count = 0;
    t.Cursor->GetRecordCount(count);
    EXPECT_EQ(count, 5);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// A range under an index is cut out of the index's order by search, not by testing every record.
TEST(EngineInsertCost, RangeCostDoesNotFollowTheTableSize) {
  double small = TimeRanges(1000, 300);
  double large = TimeRanges(100000, 300);
  EXPECT_LT(large, 8 * small + 0.02) << "small " << small << " s, large " << large << " s";
}
