/*
 * Runs text expressions through the engine as aggregates, filters, searches, constraints and
 * defaults, over a small table of three integer fields. An expression is first compiled against
 * the store's current fields, and the resulting bytes are handed to the cursor or the store.
 * Aggregates and searches depend on the cursor's position, so the tests move it before they ask.
 * Numeric results such as 8710 or 11950 are engine codes the calls must return.
 */
#include "engine/DSEngineRegistry.h"
#include "engine/tests/EngineTestUtil.h"
#include "engine/ExprParser.h"

namespace {

// Field numbers count from 1 in the order given here. Buf is one scratch record shared by the
// helpers and the tests, so each Add overwrites what was in it.
struct TAggTable : TTestTable {
  TAggTable() : TTestTable({MakeField("ID", fldINT32), MakeField("GRP", fldINT32), MakeField("AMOUNT", fldINT32)}) {
    InstallEngine();
  }
  // A null Amount stores a blank field. A failed ASSERT leaves only this helper, and the calling
  // test goes on.
  void Add(int32_t Id, int32_t Grp, const int32_t* Amount) {
    Cursor->InitRecord(Buf.data());
    Cursor->PutField(Buf.data(), 1, &Id);
    Cursor->PutField(Buf.data(), 2, &Grp);
    Cursor->PutField(Buf.data(), 3, Amount);
    ASSERT_EQ(Cursor->InsertRecord(Buf.data()), 0);
  }
  // Names are resolved against the store as it is at the moment of the call, so the bytes belong
  // to that field layout. An unknown name makes the resolver answer false.
  std::vector<uint8_t> Compile(const char* Text) {
    return CompileFilterExpression(Text, [this](std::string_view Name, TExprFieldInfo& Info) {
      for (uint32_t i = 1; i <= Store->FieldCount(); ++i)
        if (DescName(Store->Field(i).szName) == Name) {
          Info.FieldNo = int32_t(i);
          Info.FieldType = uint16_t(Store->Field(i).iFldType);
          Info.Size = Store->Field(i).iFldLen;
          return true;
        }
      return false;
    });
  }
  // The compiled bytes stay in Keep and outlive the call, which is why the tests pass a separate
  // vector for each aggregate. A failed call is reported, but the test still runs on with whatever
  // handle came back.
  uintptr_t Aggregate(const char* Text, uint32_t Level, std::vector<uint8_t>& Keep) {
    Keep = Compile(Text);
    uintptr_t h = 0;
    EXPECT_EQ(Cursor->AddAggregate(Level, uint32_t(Keep.size()), Keep.data(), h), 0);
    return h;
  }
};

}  // namespace

TEST(EngineAggregates, GroupsNullsAndTypes) {
  TAggTable t;
  int32_t two = 2, three = 3, ten = 10;
  t.Add(1, 1, nullptr);
  t.Add(2, 1, &two);
  t.Add(3, 1, &three);
  t.Add(4, 2, &ten);
  // Level 1 groups by the first field of the active index, here GRP, while level 0 covers the
  // whole view. ID as second field fixes the order inside a group, so the sequence numbers below
  // are predictable.
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYGRP", {2, 1})), 0);
  ASSERT_EQ(t.Cursor->UseIndexOrder("BYGRP"), 0);
  std::vector<uint8_t> k1, k2, k3, k4;
  uintptr_t sum = t.Aggregate("SUM(AMOUNT)", 1, k1);
  uintptr_t avg = t.Aggregate("AVG(AMOUNT)", 1, k2);
  uintptr_t cnt = t.Aggregate("COUNT(*)", 1, k3);
  uintptr_t cntf = t.Aggregate("COUNT(AMOUNT)", 0, k4);
  ASSERT_NE(sum, 0u);
  // A group aggregate answers for the group of the current record: record 1 lies in group 1, with
  // the amounts null, 2 and 3.
  ASSERT_EQ(t.Cursor->MoveToSeqNo(1), 0);
  int32_t i = 0;
  double d = 0;
  // Starts as true, so the check below proves that the call cleared it.
  bool blank = true;
  ASSERT_EQ(t.Cursor->GetAggregateValue(sum, &i, blank), 0);
  EXPECT_FALSE(blank);
  EXPECT_EQ(i, 5);
  ASSERT_EQ(t.Cursor->GetAggregateValue(avg, &d, blank), 0);
  // The null amount is left out of the divisor as well: 5 / 2, not 5 / 3.
  EXPECT_DOUBLE_EQ(d, 2.5);
  t.Cursor->GetAggregateValue(cnt, &i, blank);
  // COUNT(*) counts records, so the one with the null amount is included.
  EXPECT_EQ(i, 3);
  t.Cursor->GetAggregateValue(cntf, &i, blank);
  EXPECT_EQ(i, 3);  // the whole view: non-null values only
  ASSERT_EQ(t.Cursor->MoveToSeqNo(4), 0);
  t.Cursor->GetAggregateValue(sum, &i, blank);
  EXPECT_EQ(i, 10);
  DSFLDDesc desc;
  ASSERT_EQ(t.Cursor->GetAggregateDesc(cnt, desc), 0);
  EXPECT_EQ(desc.iFldType, 6);
  // The lengths match the variables read into above, an int32_t for the count and a double for the
  // average.
  EXPECT_EQ(desc.iFldLen, 4u);
  ASSERT_EQ(t.Cursor->GetAggregateDesc(avg, desc), 0);
  EXPECT_EQ(desc.iFldType, 7);
  EXPECT_EQ(desc.iFldLen, 8u);
  // A change of the records drops the cached value.
  t.Add(5, 2, &two);
  // The new record sorts last as group 2, ID 5, and its group now sums to 10 + 2.
  t.Cursor->MoveToSeqNo(5);
  t.Cursor->GetAggregateValue(sum, &i, blank);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(t.Cursor->DropAggregate(sum), 0);
  // A dropped handle must be refused, not answered from an old value.
  EXPECT_EQ(t.Cursor->GetAggregateValue(sum, &i, blank), 9986);
}

TEST(EngineAggregates, EmptyCursor) {
  TAggTable t;
  std::vector<uint8_t> k1, k2;
  uintptr_t sum = t.Aggregate("SUM(AMOUNT)", 0, k1);
  uintptr_t cnt = t.Aggregate("COUNT(*)", 0, k2);
  // Both variables start with values that differ from the expected answers, so a call that writes
  // nothing would fail the test.
  int32_t i = -1;
  bool blank = false;
  ASSERT_EQ(t.Cursor->GetAggregateValue(sum, &i, blank), 0);
  // Over no records a sum is blank, while a count is a real 0.
  EXPECT_TRUE(blank);
  ASSERT_EQ(t.Cursor->GetAggregateValue(cnt, &i, blank), 0);
  EXPECT_FALSE(blank);
  EXPECT_EQ(i, 0);
}

TEST(EngineAggregates, ExpressionFiltersAndLocate) {
  TAggTable t;
  int32_t a = 5, b = 50;
  t.Add(1, 1, &a);
  t.Add(2, 1, &b);
  t.Add(3, 2, &b);
  auto expr = t.Compile("AMOUNT > 10");
  uint32_t h;
  ASSERT_EQ(t.Cursor->AddFilter(expr.data(), uint32_t(expr.size()), h), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({2, 3}));
  auto expr2 = t.Compile("GRP = 2");
  uint32_t h2;
  ASSERT_EQ(t.Cursor->AddFilter(expr2.data(), uint32_t(expr2.size()), h2), 0);
  EXPECT_EQ(h2, h);  // the second expression replaces the first under the same handle
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({3}));
  ASSERT_EQ(t.Cursor->DropFilter(h), 0);
  // The search runs forward from the current position, so it has to begin before the first record.
  t.Cursor->MoveToBOF();
  auto loc = t.Compile("AMOUNT = 50");
  ASSERT_EQ(t.Cursor->LocateWithFilter(loc.data(), uint32_t(loc.size())), 0);
  uint32_t seq;
  t.Cursor->GetSequenceNumber(seq);
  // Counts over all three records, which shows that the filter is gone; under "GRP = 2" only one
  // record would be left.
  EXPECT_EQ(seq, 2u);
  // Repeating the search goes on behind the last hit: record 3 is found next, and the third call
  // finds nothing.
  ASSERT_EQ(t.Cursor->LocateWithFilter(loc.data(), uint32_t(loc.size())), 0);
  t.Cursor->GetSequenceNumber(seq);
  EXPECT_EQ(seq, 3u);
  EXPECT_EQ(t.Cursor->LocateWithFilter(loc.data(), uint32_t(loc.size())), 8710);
}

TEST(EngineAggregates, RepeatedSearchesByExpressionKeepTheirAnswers) {
  // A cursor keeps the evaluators of its last searches: asked more questions than it keeps, over
  // and over, each answers as the first time; a store made anew with other fields (the same code
  // reading another place of the record) is searched with an evaluator of its own.
  TAggTable t;
  for (int32_t id = 1; id <= 6; ++id) {
    const int32_t amount = id * 10;
    t.Add(id, id % 2, &amount);
  }
  // Rewinds before each search, so an answer does not depend on the question before it. 0 stands
  // for not found, as sequence numbers start at 1.
  auto seqOf = [&](const std::vector<uint8_t>& Expr) {
    t.Cursor->MoveToBOF();
    if (t.Cursor->LocateWithFilter(Expr.data(), uint32_t(Expr.size())) != 0) return 0u;
    uint32_t seq = 0;
    t.Cursor->GetSequenceNumber(seq);
    return seq;
  };
  std::vector<std::vector<uint8_t>> questions;
  for (int32_t id = 1; id <= 6; ++id) questions.push_back(t.Compile(("AMOUNT = " + std::to_string(id * 10)).c_str()));
  // The largest amount is 60, so this seventh question never matches and must give 0 in each
  // round.
  questions.push_back(t.Compile("AMOUNT > 100"));
  for (int round = 0; round < 3; ++round)
    for (size_t q = 0; q < questions.size(); ++q) EXPECT_EQ(seqOf(questions[q]), q < 6 ? q + 1 : 0u) << round;
  const std::vector<uint8_t> fifty = questions[4];
  ASSERT_EQ(seqOf(fifty), 5u);
  // ID, a text in the middle, AMOUNT: the same question now reads a field further on.
  const DSFLDDesc wider[] = {MakeField("ID", fldINT32), MakeField("NOTE", fldZSTRING, 24), MakeField("AMOUNT", fldINT32)};
  ASSERT_EQ(t.Store->Create(3, wider, "T"), 0);
  ASSERT_EQ(t.Cursor->InitCursor(t.Store), 0);
  // The new layout has another record size, so the scratch record is resized before it is used
  // again.
  t.Buf.assign(t.Store->RecordSize(), 0);
  for (int32_t id = 1; id <= 3; ++id) {
    const int32_t amount = id == 2 ? 50 : 0;
    t.Cursor->InitRecord(t.Buf.data());
    t.Cursor->PutField(t.Buf.data(), 1, &id);
    t.Cursor->PutField(t.Buf.data(), 2, "пятьдесят");
    t.Cursor->PutField(t.Buf.data(), 3, &amount);
    ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  }
  // AMOUNT is field 3 with the same type in both layouts, so the compiled bytes are equal although
  // the value has moved. The bytes alone therefore cannot tell which evaluator fits.
  EXPECT_EQ(t.Compile("AMOUNT = 50"), fifty);
  EXPECT_EQ(seqOf(fifty), 2u);
}

namespace {

// A constraint or default parameter: message length, field number, one byte, message, expression.
std::vector<uint8_t> RuleParam(const std::string& Message, int32_t FieldNo, const std::vector<uint8_t>& Expr) {
  // The ninth byte stays zero. ApplyDefaultValues reads this same layout, so the 9 header bytes
  // here and there must agree.
  std::vector<uint8_t> v(9);
  uint32_t m = uint32_t(Message.size());
  std::memcpy(v.data(), &m, 4);
  std::memcpy(v.data() + 4, &FieldNo, 4);
  v.insert(v.end(), Message.begin(), Message.end());
  v.insert(v.end(), Expr.begin(), Expr.end());
  return v;
}

// Global because the callback is a plain function; a test resets it before registering the
// callback.
int32_t CalcCalls = 0;
DBResult CountCalc(void*, TRecBuf) {
  ++CalcCalls;
  return 0;
}

}  // namespace

TEST(EngineAggregates, ConstraintsAndDefaults) {
  TAggTable t;
  auto rule = RuleParam("Сумма должна быть положительной", 0, t.Compile("AMOUNT > 0"));
  ASSERT_EQ(t.Store->AddOptParameter(0, "BDERECORD_X", MakeTypeWord(dsfldBYTES, 4), uint32_t(rule.size()), rule.data()), 0);
  // Field number 2 makes this the default of GRP. It must be in place before InitRecord, which is
  // where the default gets written.
  auto def = RuleParam("", 2, t.Compile("7"));
  ASSERT_EQ(t.Store->AddOptParameter(0, "BDEDEFAULT_X", MakeTypeWord(dsfldBYTES, 4), uint32_t(def.size()), def.data()), 0);
  int32_t neg = -1, pos = 1;
  t.Cursor->InitRecord(t.Buf.data());
  int32_t grp = 0;
  uint32_t ind;
  t.Cursor->GetField(t.Buf.data(), 2, &grp, ind);
  EXPECT_EQ(ind, 0u);
  EXPECT_EQ(grp, 7);  // default applied
  t.Cursor->PutField(t.Buf.data(), 3, &neg);
  EXPECT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 11950);
  std::string text;
  t.Store->GetErrorString(11950, text);
  // The text reported for the code is the message stored inside the constraint itself.
  EXPECT_EQ(text, "Сумма должна быть положительной");
  t.Cursor->PutField(t.Buf.data(), 3, nullptr);  // null fails as well
  EXPECT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 11950);
  t.Cursor->PutField(t.Buf.data(), 3, &pos);
  EXPECT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  // The two refused inserts left nothing in the store.
  EXPECT_EQ(t.RecordsInStore(), 1);
}

TEST(EngineAggregates, ClonedCursorKeepsTheExpressionFilter) {
  TAggTable t;
  int32_t a = 5, b = 50;
  t.Add(1, 1, &a);
  t.Add(2, 1, &b);
  auto expr = t.Compile("AMOUNT > 10");
  uint32_t h;
  ASSERT_EQ(t.Cursor->AddFilter(expr.data(), uint32_t(expr.size()), h), 0);
  auto clone = std::make_shared<TDSCursor>();
  ASSERT_EQ(clone->CloneCursor(t.Cursor.get()), 0);
  EXPECT_EQ(t.Ids(clone.get()), std::vector<int32_t>({2}));
  ASSERT_EQ(t.Cursor->DropFilter(h), 0);
  // The clone has its own copy of the filter, so dropping it on the source cursor does not widen
  // the clone's view.
  EXPECT_EQ(t.Ids(clone.get()), std::vector<int32_t>({2}));
}

TEST(EngineAggregates, FieldCalculationRunsOnStoredAndNewRecords) {
  TAggTable t;
  int32_t a = 5;
  t.Add(1, 1, &a);
  t.Add(2, 1, &a);
  CalcCalls = 0;
  ASSERT_EQ(t.Store->SetFieldCalculation(nullptr, CountCalc), 0);
  // Registering the callback runs it at once on both stored records.
  EXPECT_EQ(CalcCalls, 2);
  t.Add(3, 1, &a);
  // Exactly one more call for a complete Add, although that initialises, fills and inserts the
  // record.
  EXPECT_EQ(CalcCalls, 3);
  t.Store->SetFieldCalculation(nullptr, nullptr);
}
