/*
 * Checks that a store's indexes order records, guard unique keys and answer key searches as their
 * descriptors say. The tests create an index on the store, switch a cursor to it by name, and read
 * the ids back in view order. Field numbers start at 1; in the tables made by TTestTable, field 1
 * is the id and field 2 the name. Results are compared as plain numeric codes, with 0 for success,
 * so a change of those codes shows up here.
 */
#include "engine/tests/EngineTestUtil.h"

TEST(EngineIndexes, BuiltInIndexes) {
  TTestTable t;
  std::vector<DSIDXDesc> d;
  ASSERT_EQ(t.Store->GetIndexDescs(d), 0);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_STREQ(d[0].szName, "DEFAULT_ORDER");
  EXPECT_EQ(d[0].bUnique, 1);
  EXPECT_EQ(d[0].iFields, 0);
  EXPECT_STREQ(d[1].szName, "CHANGEINDEX");
  EXPECT_EQ(d[1].bUnique, 0);
  EXPECT_EQ(d[1].iFields, 0);
}

TEST(EngineIndexes, CreateAndRemoveErrors) {
  TTestTable t;
  EXPECT_EQ(t.Store->CreateIndex(MakeIndex("", {1})), 10010);
  // Index names are matched without regard to case, so default_order collides with the built-in
  // DEFAULT_ORDER.
  EXPECT_EQ(t.Store->CreateIndex(MakeIndex("default_order", {1})), 10009);
  EXPECT_EQ(t.Store->RemoveIndex("CHANGEINDEX"), 10035);
  EXPECT_EQ(t.Store->RemoveIndex("NOPE"), 9997);
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYNAME", {2})), 0);
  EXPECT_EQ(t.Store->CreateIndex(MakeIndex("ByName", {1})), 10009);
  // An index that a cursor is using can't be removed: 10035 is the same refusal the built-in
  // CHANGEINDEX gets above. Switching the cursor to DEFAULT_ORDER releases it, so the same call
  // then returns 0.
  ASSERT_EQ(t.Cursor->UseIndexOrder("byname"), 0);
  EXPECT_EQ(t.Store->RemoveIndex("BYNAME"), 10035);
  ASSERT_EQ(t.Cursor->UseIndexOrder("DEFAULT_ORDER"), 0);
  EXPECT_EQ(t.Store->RemoveIndex("BYNAME"), 0);
  EXPECT_EQ(t.Cursor->UseIndexOrder("BYNAME"), 9997);
}

TEST(EngineIndexes, OrdersAndNulls) {
  TTestTable t;
  t.Insert(1, "b");
  t.Insert(2, nullptr);
  t.Insert(3, "A");
  t.Insert(4, "a");
  // MakeIndex takes the key fields, the unique flag, then descending and case-insensitive flags,
  // one per key field. CI therefore compares names ignoring case and breaks ties by id from high
  // to low.
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("ASC", {2})), 0);
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("DESC", {2}, false, {1})), 0);
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("CI", {2, 1}, false, {0, 1}, {1, 0})), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 2, 3, 4}));
  ASSERT_EQ(t.Cursor->UseIndexOrder("ASC"), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({2, 4, 3, 1}));  // null first, a before A
  ASSERT_EQ(t.Cursor->UseIndexOrder("DESC"), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({1, 3, 4, 2}));  // nulls last when descending
  ASSERT_EQ(t.Cursor->UseIndexOrder("CI"), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({2, 4, 3, 1}));  // a and A equal, then id descending
  // New records land in their sorted place.
  t.Insert(5, "aa");
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({2, 4, 3, 5, 1}));
}

TEST(EngineIndexes, SortOnFieldsSharesANamedIndex) {
  TTestTable t;
  for (int i = 0; i < 5; ++i) t.Insert(10 - i, "x");
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYID", {1})), 0);
  int32_t fields[] = {1};
  ASSERT_EQ(t.Cursor->SortOnFields(1, fields, nullptr, nullptr), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({6, 7, 8, 9, 10}));
  bool desc[] = {true};
  ASSERT_EQ(t.Cursor->SortOnFields(1, fields, desc, nullptr), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({10, 9, 8, 7, 6}));
  int32_t many[17] = {};
  for (auto& f : many) f = 1;
  EXPECT_EQ(t.Cursor->SortOnFields(17, many, nullptr, nullptr), 9492);
}

TEST(EngineIndexes, UniqueKeys) {
  TTestTable t;
  t.Insert(1, "one");
  t.Insert(2, "two");
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("PK", {1}, true)), 0);
  EXPECT_EQ(t.Insert(2, "again"), 9729);
  EXPECT_EQ(t.RecordsInStore(), 2);
  ASSERT_TRUE(t.MoveToId(2));
  EXPECT_EQ(t.Rename("deux"), 0);  // keeps its own key
  ASSERT_TRUE(t.MoveToId(2));
  t.Cursor->GetCurrentRecord(t.Buf.data());
  int32_t one = 1;
  t.Cursor->PutField(t.Buf.data(), 1, &one);
  EXPECT_EQ(t.Cursor->ModifyRecord(t.Buf.data()), 9729);
  // A unique index over data that holds duplicates is refused.
  t.Insert(3, "one");
  EXPECT_EQ(t.Store->CreateIndex(MakeIndex("UNAME", {2}, true)), 9729);
  // Three descriptors remain, the two built-in ones and PK, so the refused UNAME left no entry
  // behind.
  EXPECT_EQ(t.Store->IndexDescs().size(), 3u);
}

TEST(EngineIndexes, NestedIndexesLeadWithTheLinkField) {
  auto s = TDSBase::New();
  // The count 2 in DET takes the two fields after it, A and B, into the nested store, where they
  // are numbered afresh as 1 and 2. The store adds the link field itself, as field 3.
  DSFLDDesc f[] = {MakeField("ID", fldINT32), MakeField("DET", fldTABLE, 2), MakeField("A", fldINT32),
                   MakeField("B", fldZSTRING, 10)};
  ASSERT_EQ(s->Create(4, f, "M"), 0);
  TDSBase* n = s->NestedStoreOfField(2);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->FieldCount(), 3u);
  EXPECT_EQ(DescName(n->Field(3).szName), "LINK_FIELD");
  EXPECT_EQ(n->Field(3).iFldType, int32_t(fldUINT32));
  EXPECT_EQ(n->Field(3).iFldAttr, int32_t(fldAttrLINK));
  // Asking for {1} yields the key {3, 1}: the link field is put in front, so the rows of one
  // master lie together in the index, sorted by A among themselves.
  ASSERT_EQ(n->CreateIndex(MakeIndex("BYA", {1})), 0);
  const DSIDXDesc& d = n->IndexDescs().back();
  EXPECT_EQ(d.iFields, 2);
  EXPECT_EQ(d.iKeyFields[0], 3);
  EXPECT_EQ(d.iKeyFields[1], 1);
  std::shared_ptr<IDSBase> e;
  EXPECT_EQ(s->GetEmbeddedDS(0, e), 0);
  EXPECT_EQ(e.get(), n);
  EXPECT_EQ(s->GetEmbeddedDS(1, e), 0);
  EXPECT_EQ(e, nullptr);
}

TEST(EngineIndexes, ValueComparison) {
  TTestTable t;
  int32_t r;
  uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
  // Different bytes have a direction, so sorts see a total order; equal bytes compare equal.
  ASSERT_EQ(t.Store->CompareFieldValues(fldBYTES, a, b, 3, 3, r), 0);
  EXPECT_EQ(r, -1);
  t.Store->CompareFieldValues(fldBYTES, b, a, 3, 3, r);
  EXPECT_EQ(r, 1);
  t.Store->CompareFieldValues(fldBYTES, a, a, 3, 3, r);
  EXPECT_EQ(r, 0);
  // Lengths count the terminating zero, so abc is 4 and ab is 3. A null pointer with length 0 is a
  // null value, which sorts below a string and equals another null.
  t.Store->CompareFieldValues(fldZSTRING, "abc", "ab", 4, 3, r);
  EXPECT_EQ(r, 1);
  t.Store->CompareFieldValues(fldZSTRING, "a", nullptr, 2, 0, r);
  EXPECT_EQ(r, 1);
  t.Store->CompareFieldValues(fldZSTRING, nullptr, nullptr, 0, 0, r);
  EXPECT_EQ(r, 0);
  uint16_t f = 0, tr = 7;
  t.Store->CompareFieldValues(fldBOOL, &f, &tr, 2, 2, r);
  EXPECT_EQ(r, -1);
  double nan = std::numeric_limits<double>::quiet_NaN(), one = 1;
  // NaN is placed after 1. The plain operators find it neither less, equal nor greater, and a sort
  // needs a definite order.
  t.Store->CompareFieldValues(fldFLOAT, &nan, &one, 8, 8, r);
  EXPECT_EQ(r, 1);
}

TEST(EngineIndexes, CompareRequestProperty) {
  TTestTable t;
  t.Insert(1, "Alpha");
  t.Insert(2, "alpha");
  DSCompareRequest req{};
  req.iRecNo1 = 1;
  req.iRecNo2 = 2;
  req.iFieldNo = 2;
  req.bCaseInsensitive = 1;
  ASSERT_EQ(t.Store->GetProp(dspropCOMPAREFIELDS, &req), 0);
  EXPECT_EQ(req.iResult, 0);
  req.bCaseInsensitive = 0;
  t.Store->GetProp(dspropCOMPAREFIELDS, &req);
  EXPECT_EQ(req.iResult, 1);
  req.iRecNo2 = 3;
  EXPECT_EQ(t.Store->GetProp(dspropCOMPAREFIELDS, &req), 8710);
}

// Indexes keep the first bytes of each entry's key beside it and search those first: with long
// names that share their first letters, equal names in other cases, nulls, and views kept in
// blocks, every key search lands where a scan of the records puts it, and the order stays that
// of the records through inserts, renames and deletes.
TEST(EngineIndexes, KeySearchesAgreeWithAScanOfTheRecords) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 40)});
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("CI", {2, 1}, false, {0, 0}, {1, 0})), 0);
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("DESC", {2, 1}, false, {1, 1})), 0);
  auto byCi = std::make_shared<TDSCursor>(), byDesc = std::make_shared<TDSCursor>();
  ASSERT_EQ(byCi->InitCursor(t.Store), 0);
  ASSERT_EQ(byCi->UseIndexOrder("CI"), 0);
  ASSERT_EQ(byDesc->InitCursor(t.Store), 0);
  ASSERT_EQ(byDesc->UseIndexOrder("DESC"), 0);
  const char* const names[] = {"Константинопольский вокзал", "Константинопольский Вокзал", "константинопольский",
                               "Константинопольская улица", "Ёжики", "ежики", "Ежики в тумане", "Abc", "abc",
                               "", nullptr};
  constexpr int Count = std::size(names);
  uint32_t x = 11;
  // The fixed seed makes each run repeat the same data. The shift keeps the upper 16 bits, which
  // vary better than the low ones in such a generator, so ids lie between 0 and 65535; the probe
  // ids -1 and 99999 fall outside them all.
  auto next = [&] { return (x = x * 1103515245u + 12345u) >> 16; };
  constexpr int32_t Rows = 6000;
  for (int32_t i = 0; i < Rows; ++i) ASSERT_EQ(t.Insert(int32_t(next() % 100000), names[next() % Count], i % 2 ? byCi.get() : t.Cursor.get()), 0);
  for (int i = 0; i < 300; ++i) {
    // Every third pass deletes a row, so after i passes at most i rows are gone and Rows - i never
    // exceeds the live count. At i = 6 two rows are gone: 5998 are left and the limit is 5994.
    ASSERT_EQ(byDesc->MoveToSeqNo(1 + next() % (Rows - i)), 0);
    if (i % 3) ASSERT_EQ(t.Rename(names[next() % Count], byDesc.get()), 0);
    else ASSERT_EQ(byDesc->DeleteRecord(), 0);
  }
  std::vector<uint8_t> key(t.Store->RecordSize());
  for (TDSCursor* c : {byCi.get(), byDesc.get()}) {
    const auto& view = c->View();
    // Neighbours must compare strictly below each other, although random rows can share a whole
    // key. The last argument is true here and false in the scan below, where 0 has to mean that
    // the key matches.
    for (size_t i = 1; i < view.size(); ++i)
      ASSERT_LT(t.Store->CompareRecords(&c->Index(), 0, t.Store->RecordAt(view[i - 1]), t.Store->RecordAt(view[i]),
                                        false, true), 0);
    const char* const probes[] = {"Константинопольский вокзал", "КОНСТАНТИНОПОЛЬСКИЙ ВОКЗАЛ", "Константинопольский в",
                                  "Константинопольский", "ЕЖИКИ", "ёжики", "Ежики в тумане!", "", "zz", nullptr};
    for (const char* probe : probes)
      for (int32_t id : {-1, 0, 5000, 50000, 99999})
        for (uint32_t fields : {1u, 2u})
          for (uint32_t kind : {uint32_t(keySEARCHEQ), uint32_t(keySEARCHGT), uint32_t(keySEARCHGEQ)}) {
            c->InitRecord(key.data());
            c->PutField(key.data(), 2, probe);
            c->PutField(key.data(), 1, &id);
            // The scan: the first record not below the key (not above it for GT).
            int32_t expected = -1;
            // Below and above follow the index's direction, so under DESC a smaller name is above.
            // For EQ, -2 marks a first candidate that is no match; the loop goes on, but in a
            // sorted view the later records are above the key too, so it can't turn into a hit.
            for (size_t i = 0; i < view.size() && expected < 0; ++i) {
              const int cmp = t.Store->CompareRecords(&c->Index(), fields, t.Store->RecordAt(view[i]), key.data(),
                                                      false, false);
              if (kind == keySEARCHEQ ? cmp >= 0 : kind == keySEARCHGT ? cmp > 0 : cmp >= 0)
                expected = cmp != 0 && kind == keySEARCHEQ ? -2 : int32_t(i);
            }
            const DBResult r = c->MoveToKey(kind, fields, 0, key.data());
            const std::string what = std::string(probe ? probe : "(null)") + " " + std::to_string(id) + " " +
                                     std::to_string(fields) + " " + std::to_string(kind);
            if (expected < 0) {
              EXPECT_EQ(r, DBERR_RECNOTFOUND) << what;
              continue;
            }
            ASSERT_EQ(r, 0) << what;
            uint32_t seq = 0;
            ASSERT_EQ(c->GetSequenceNumber(seq), 0);
            EXPECT_EQ(int32_t(seq) - 1, expected) << what;
          }
  }
}
