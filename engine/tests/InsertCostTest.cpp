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
