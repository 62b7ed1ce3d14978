#include "EngineTestUtil.h"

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
