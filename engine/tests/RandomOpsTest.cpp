#include "engine/tests/EngineTestUtil.h"

#include <algorithm>
#include <map>
#include <random>

// Random inserts, modifies, deletes, undos and reverts through two cursors with an index, checked
// against a plain map of the visible records; rolling back to the start restores the first state.
TEST(EngineRandomOps, StoreMatchesAModelThroughChangesAndRollBack) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    TTestTable t;
    t.Store->SetProp(dspropLOGCHANGES, 0);
    std::map<int32_t, std::string> model;
    // The third run's views are long enough to be kept in blocks.
    const int rows = seed == 3 ? 2500 : 20;
    for (int i = 0; i < rows; ++i) {
      t.Insert(i, ("n" + std::to_string(i)).c_str());
      model[i] = "n" + std::to_string(i);
    }
    t.Store->SetProp(dspropLOGCHANGES, 1);
    const auto start = model;
    ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYNAME", {2, 1}, false, {0, 1}, {1, 0})), 0);
    auto second = std::make_shared<TDSCursor>();
    ASSERT_EQ(second->InitCursor(t.Store), 0);
    ASSERT_EQ(second->UseIndexOrder("BYNAME"), 0);
    int32_t nextId = 10000;
    for (int step = 0; step < 300; ++step) {
      int op = int(rng() % 10);
      if (op < 3) {
        std::string name = "x" + std::to_string(rng() % 50);
        ASSERT_EQ(t.Insert(nextId, name.c_str(), rng() % 2 ? t.Cursor.get() : second.get()), 0);
        model[nextId++] = name;
      } else if (op < 6 && !model.empty()) {
        auto it = std::next(model.begin(), rng() % model.size());
        ASSERT_TRUE(t.MoveToId(it->first, second.get()));
        std::string name = "m" + std::to_string(rng() % 50);
        ASSERT_EQ(t.Rename(name.c_str(), second.get()), 0);
        it->second = name;
      } else if (op < 8 && !model.empty()) {
        auto it = std::next(model.begin(), rng() % model.size());
        ASSERT_TRUE(t.MoveToId(it->first));
        ASSERT_EQ(t.Cursor->DeleteRecord(), 0);
        model.erase(it);
      } else {
        // Undo: the model is rebuilt from the store, then checked against both cursors.
        DBResult r = t.Cursor->UndoLastChange(true);
        ASSERT_TRUE(r == 0 || r == 16386) << r;
        model.clear();
        for (const uint8_t* rec : t.Store->Records()) {
          if (rec[0] & (dsRecOrg | dsRecDeleted | dsUnused)) continue;
          int32_t id;
          t.Store->ReadFieldValue(rec, 1, &id);
          model[id] = reinterpret_cast<const char*>(t.Store->FieldValue(rec, 2));
        }
      }
      std::vector<int32_t> ids = t.Ids();
      std::vector<int32_t> expected;
      for (auto& [id, name] : model) expected.push_back(id);
      ASSERT_EQ(ids, expected) << "seed " << seed << " step " << step;
      std::vector<int32_t> sorted = t.Ids(second.get());
      ASSERT_EQ(sorted.size(), expected.size());
      const auto& view = second->View();
      for (size_t i = 1; i < view.size(); ++i)
        ASSERT_LT(t.Store->CompareRecords(&second->Index(), 0, t.Store->RecordAt(view[i - 1]),
                                          t.Store->RecordAt(view[i]), false, true), 0);
    }
    if (seed == 2) {
      // Accepting keeps exactly the visible records, in their order, with nothing left to undo.
      std::vector<int32_t> before = t.Ids(), beforeSorted = t.Ids(second.get());
      ASSERT_EQ(t.Store->AcceptChanges(), 0);
      EXPECT_EQ(t.Ids(), before);
      EXPECT_EQ(t.Ids(second.get()), beforeSorted);
      EXPECT_EQ(t.RecordsInStore(), int32_t(before.size()));
      EXPECT_EQ(t.Cursor->UndoLastChange(true), 16386);
      continue;
    }
    ASSERT_EQ(t.Store->RollBack(0), 0);
    std::vector<int32_t> ids = t.Ids();
    std::vector<int32_t> expected;
    for (auto& [id, name] : start) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(t.Changes(), 0);
    EXPECT_EQ(t.RecordsInStore(), rows);
  }
}
