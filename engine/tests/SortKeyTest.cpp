/*
 * Checks with random data that binary sort keys give the same order as direct comparison. One test
 * fills a store with 400 records, builds indexes and walks their views; the other compares byte
 * keys of random texts with the collation itself. Fixed seeds make a failure repeatable.
 */
#include "engine/tests/EngineTestUtil.h"
#include "engine/oxCollation.h"

#include <cmath>
#include <random>

namespace {

// Joins zero to four pieces, so the empty text occurs too. The longest piece has 5 bytes, which
// keeps a result within 20, below the size 24 given to NAME. The lone 0xFF byte is not valid
// UTF-8.
std::string RandomText(std::mt19937& rng) {
  static const char* const Pieces[] = {"a", "A", "b", "B", "z", "0", "9", "-", "'", " ", "é", "É", "е", "Е", "ё",
                                       "Ё", "ж", "Ж", "я", "ґ", "Ґ", "中", "\xFF", "ab", "Ab", "ёж", "co-op", "!"};
  std::string s;
  int n = int(rng() % 5);
  for (int i = 0; i < n; ++i) s += Pieces[rng() % (sizeof Pieces / sizeof *Pieces)];
  return s;
}

}  // namespace

// Large views are sorted by binary keys; the keys must give exactly the order of the record
// comparison, for every key type, direction and case rule they cover.
TEST(EngineSortKeys, KeyOrderEqualsRecordComparison) {
  std::mt19937 rng(7);
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 24), MakeField("F", fldFLOAT),
                MakeField("S", fldINT16), MakeField("B", fldBOOL)});
  t.Store->SetProp(dspropLOGCHANGES, 0);
  // Raw bits would sort these wrongly: 0.0 and -0.0 are equal but differ in bits, and negative
  // doubles have larger unsigned patterns than positive ones.
  const double floats[] = {0.0, -0.0, 1.5, -2.25, std::nan(""), 1e300, -1e300};
  for (int i = 0; i < 400; ++i) {
    t.Cursor->InitRecord(t.Buf.data());
    int32_t id = int32_t(rng() % 7) - 3;
    if (rng() % 6) t.Cursor->PutField(t.Buf.data(), 1, &id);
    std::string s = RandomText(rng);
    if (rng() % 6) t.Cursor->PutField(t.Buf.data(), 2, s.c_str());
    double f = floats[rng() % 7];
    if (rng() % 6) t.Cursor->PutField(t.Buf.data(), 3, &f);
    int16_t sh = int16_t(int(rng() % 5) - 2);
    t.Cursor->PutField(t.Buf.data(), 4, &sh);
    uint16_t b = uint16_t(rng() % 3);
    t.Cursor->PutField(t.Buf.data(), 5, &b);
    ASSERT_EQ(t.Cursor->InsertRecord(t.Buf.data()), 0);
  }
  // The lists run in parallel, one entry per key field: S3 sorts by NAME without case, then by ID
  // descending.
  struct Case {
    const char* Name;
    std::vector<int32_t> Fields, Desc, CI;
  } cases[] = {
      {"S1", {2}, {0}, {0}},       {"S2", {2}, {1}, {0}},       {"S3", {2, 1}, {0, 1}, {1, 0}},
      {"S4", {1, 2}, {1, 0}, {0, 1}}, {"S5", {3, 4}, {0, 1}, {0, 0}}, {"S6", {5, 2, 3}, {1, 1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(t.Store->CreateIndex(MakeIndex(c.Name, c.Fields, false, c.Desc, c.CI)), 0);
    ASSERT_EQ(t.Cursor->UseIndexOrder(c.Name), 0);
    const auto& view = t.Cursor->View();
    ASSERT_EQ(view.size(), 400u);
    const DSIDXDesc& d = t.Cursor->Index();
    // Many records share key values (ID has seven at most), yet neighbours must be strictly less,
    // so the comparison called this way has to settle ties too.
    for (size_t i = 1; i < view.size(); ++i)
      ASSERT_LT(t.Store->CompareRecords(&d, 0, t.Store->RecordAt(view[i - 1]), t.Store->RecordAt(view[i]), false, true), 0)
          << c.Name << " at " << i;
  }
}

TEST(EngineSortKeys, StringKeysFollowTheCollation) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string a = RandomText(rng), b = RandomText(rng);
    for (bool ci : {false, true}) {
      std::vector<uint8_t> ka, kb;
      AppendStringSortKey(a.data(), a.size(), ci, ka);
      AppendStringSortKey(b.data(), b.size(), ci, kb);
      // Vectors compare byte by byte as unsigned values, a prefix coming first; equal keys must
      // mean texts the collation calls equal.
      int byKey = ka < kb ? -1 : kb < ka ? 1 : 0;
      ASSERT_EQ(byKey, CompareStringSort(a.data(), a.size(), b.data(), b.size(), ci)) << a << " | " << b << " " << ci;
    }
  }
}
