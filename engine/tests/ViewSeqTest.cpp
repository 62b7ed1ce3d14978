// A cursor's view entries kept in blocks: every operation must leave the same sequence as a plain
// array would, across the switches between the flat and the block form.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/DSViewSeq.h"

namespace {

// Record slots for the searches that fetch records ahead: entry e reads slot e (values up to
// 100 000; -1 is never an entry).
const uint8_t* const* Slots() {
  static std::vector<uint8_t> bytes(100001);
  static std::vector<const uint8_t*> slots = [] {
    std::vector<const uint8_t*> v(100001);
    for (size_t i = 0; i < v.size(); ++i) v[i] = &bytes[i];
    return v;
  }();
  return slots.data();
}

void ExpectSame(const TDSViewSeq& Seq, const std::vector<int32_t>& Model, int Step) {
  ASSERT_EQ(Seq.size(), Model.size()) << "step " << Step;
  const TDSViewVector All = Seq.ToVector();
  ASSERT_EQ(std::vector<int32_t>(All.begin(), All.end()), Model) << "step " << Step;
  for (size_t i = 0; i < Model.size(); i += 97) ASSERT_EQ(Seq[i], Model[i]) << "step " << Step << " at " << i;
  if (!Model.empty()) {
    // The last entry found by its own way down, another leaf having been found before; its
    // neighbour then from the leaf remembered.
    ASSERT_EQ(Seq[0], Model.front());
    ASSERT_EQ(Seq[Model.size() - 1], Model.back());
    if (Model.size() > 1) {
      ASSERT_EQ(Seq[Model.size() - 2], Model[Model.size() - 2]);
    }
  }
}

TEST(ViewSeq, RandomEditsMatchAPlainArray) {
  constexpr size_t B = TDSViewSeq::BlockSize;
  std::mt19937 rng(7);
  TDSViewSeq seq;
  std::vector<int32_t> model;
  int32_t next = 0;
  // Grow well past several blocks, shrink back to flat, grow again.
  const struct {
    size_t Target;
    int Steps;
  } phases[] = {{B / 2, 800}, {3 * B + 17, 6000}, {B / 4, 9000}, {5 * B, 9000}, {0, 12000}};
  int step = 0;
  for (const auto& ph : phases) {
    for (int i = 0; i < ph.Steps; ++i, ++step) {
      const bool grow = model.size() < ph.Target ? rng() % 4 != 0 : rng() % 4 == 0;
      if (grow || model.empty()) {
        const size_t at = rng() % (model.size() + 1);
        seq.Insert(at, next);
        model.insert(model.begin() + std::ptrdiff_t(at), next);
        ++next;
      } else {
        const size_t at = rng() % model.size();
        seq.Erase(at);
        model.erase(model.begin() + std::ptrdiff_t(at));
      }
      if (i % 251 == 0) ExpectSame(seq, model, step);
    }
    ExpectSame(seq, model, step);
  }
}

TEST(ViewSeq, BoundSearchesOverChunksFilledUnevenly) {
  // An ordered view grown by inserts at random places: chunks split and fill unevenly.
  std::mt19937 rng(3);
  TDSViewSeq seq;
  std::vector<int32_t> model;
  for (int i = 0; i < 30000; ++i) {
    const int32_t v = int32_t(rng() % 100000);
    const size_t at = size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin());
    EXPECT_EQ(seq.PartitionPoint([&](int32_t e) { return e <= v; }), at);
    EXPECT_EQ(seq.PartitionPoint([&](int32_t e) { return e <= v; }, Slots(), 100001), at);
    seq.Insert(at, v);
    model.insert(model.begin() + std::ptrdiff_t(at), v);
  }
  ExpectSame(seq, model, 0);
  for (int32_t probe : {-1, 0, 50000, 99999, 100000}) {
    const auto lower = std::lower_bound(model.begin(), model.end(), probe) - model.begin();
    EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([&](int32_t e) { return e < probe; })), lower) << probe;
    EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([&](int32_t e) { return e < probe; }, Slots(), 100001)), lower) << probe;
    // Entries past the record list are not fetched ahead; the answer is the same.
    EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([&](int32_t e) { return e < probe; }, Slots(), 50000)), lower) << probe;
  }
}

TEST(ViewSeq, BulkOperationsKeepTheOrder) {
  constexpr size_t B = TDSViewSeq::BlockSize;
  for (size_t n : {size_t(0), size_t(1), B - 1, B, B + 1, 4 * B + 3}) {
    std::vector<int32_t> model(n);
    for (size_t i = 0; i < n; ++i) model[i] = int32_t(i * 3);
    TDSViewSeq seq;
    for (int32_t v : model) seq.push_back(v);
    ExpectSame(seq, model, int(n));
    // Rings turned by inserts and removals at the front, then the bulk operations.
    for (int k = 0; k < 5 && n > 0; ++k) {
      seq.Insert(0, -1);
      seq.Erase(0);
    }
    ExpectSame(seq, model, int(n));
    seq.LowerAbove(int32_t(n));
    for (int32_t& v : model)
      if (v > int32_t(n)) --v;
    ExpectSame(seq, model, int(n));
    seq.KeepIf([](int32_t v) { return v % 2 == 0; });
    std::erase_if(model, [](int32_t v) { return v % 2 != 0; });
    ExpectSame(seq, model, int(n));
    // Every partition point of a plain view, from the smallest sizes up.
    for (int32_t probe = -1; probe <= (model.empty() ? 0 : model.back() + 1) && probe < 40; ++probe) {
      const auto expected = std::lower_bound(model.begin(), model.end(), probe) - model.begin();
      EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([&](int32_t v) { return v < probe; }, Slots(), 100001)), expected)
          << n << " " << probe;
    }
    // Iterators serve the standard searches, and the partition point is the lower bound.
    if (!model.empty()) {
      const int32_t probe = model[model.size() / 2];
      const auto expected = std::lower_bound(model.begin(), model.end(), probe) - model.begin();
      EXPECT_EQ(std::lower_bound(seq.begin(), seq.end(), probe) - seq.begin(), expected);
      EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([&](int32_t v) { return v < probe; })), expected);
    }
    seq.Assign(model);
    ExpectSame(seq, model, int(n));
    seq.clear();
    EXPECT_TRUE(seq.empty());
  }
}

}  // namespace

namespace {

TDSViewKey KeyOfValue(int32_t V) { return {uint64_t(V) / 3, uint64_t(V) % 3}; }

// Searches by keys for Probe (a value from 0 up) in a keyed view holding Model (in order) find
// what searches of the plain array find: a probe of the first word only leaves ties to the
// entries, a probe of the whole key settles all but equal keys by the other words, and one that
// also says where equal keys lie reads no entry.
void ExpectKeySearches(const TDSViewSeq& Seq, const std::vector<int32_t>& Model, int32_t Probe) {
  const TDSViewKey k = KeyOfValue(Probe);
  const auto lower = std::lower_bound(Model.begin(), Model.end(), Probe) - Model.begin();
  const auto upper = std::upper_bound(Model.begin(), Model.end(), Probe) - Model.begin();
  auto below = [&](int32_t e) { return e < Probe; };
  auto unread = [&](int32_t) {
    ADD_FAILURE() << "entry read for " << Probe;
    return false;
  };
  EXPECT_EQ(std::ptrdiff_t(Seq.PartitionPointByKeys({{k.Hi, 0, 0}, {~uint64_t(0), 0, 0}}, below)), lower) << Probe;
  EXPECT_EQ(std::ptrdiff_t(Seq.PartitionPointByKeys({k}, below)), lower) << Probe;
  EXPECT_EQ(std::ptrdiff_t(Seq.PartitionPointByKeys({k, TDSViewKeyProbe{}.Mask, 1}, unread)), lower) << Probe;
  EXPECT_EQ(std::ptrdiff_t(Seq.PartitionPointByKeys({k, TDSViewKeyProbe{}.Mask, -1}, unread)), upper) << Probe;
  // The entry found is read through the leaf the search remembered.
  if (size_t(upper) < Model.size()) {
    EXPECT_EQ(Seq[size_t(upper)], Model[size_t(upper)]);
    EXPECT_EQ(Seq.KeyAt(size_t(upper)), KeyOfValue(Model[size_t(upper)]));
    // (Read under a mask of the first word only, the other words come back empty.)
    EXPECT_EQ(Seq.KeyAt(size_t(upper), {~uint64_t(0), 0, 0}), (TDSViewKey{KeyOfValue(Model[size_t(upper)]).Hi, 0, 0}));
  }
}

}  // namespace

TEST(ViewSeq, KeysStayBesideTheirEntries) {
  // An ordered view grown and shrunk by keyed inserts and removals, past the block form and back:
  // each entry keeps its key, and a search by keys alone (ties left to the entries) finds the
  // bounds a search by the entries finds.
  std::mt19937 rng(5);
  TDSViewSeq seq;
  std::vector<int32_t> model;
  for (int step = 0; step < 40000; ++step) {
    const bool grow = step < 20000 ? rng() % 5 != 0 : rng() % 5 == 0;
    if (grow || model.empty()) {
      const int32_t v = int32_t(rng() % 200000);
      const size_t at = size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin());
      seq.Insert(at, v, KeyOfValue(v));
      model.insert(model.begin() + std::ptrdiff_t(at), v);
    } else {
      const size_t at = rng() % model.size();
      seq.Erase(at);
      model.erase(model.begin() + std::ptrdiff_t(at));
    }
    if (step % 1999 != 0) continue;
    ExpectSame(seq, model, step);
    ASSERT_TRUE(seq.HasKeys());
    for (size_t i = 0; i < model.size(); i += 13) ASSERT_EQ(seq.KeyAt(i), KeyOfValue(model[i])) << step;
    for (int32_t probe : {0, 1, 3, 77777, 199999, 200000}) ExpectKeySearches(seq, model, probe);
  }
  // A large view assigned with its keys is searched the same, before and after inserts into it.
  model.clear();
  TDSViewVector entries;
  TDSViewKeys keys;
  for (int32_t v = 0; v < int32_t(3 * TDSViewSeq::BlockSize + 5); ++v) {
    model.push_back(v * 7);
    entries.push_back(v * 7);
    keys.push_back(KeyOfValue(v * 7));
  }
  seq.Assign(std::move(entries), std::move(keys));
  for (int round = 0; round < 3; ++round) {
    ExpectSame(seq, model, round);
    for (int32_t probe : {0, 1, 700, 7001, 86000, 86100, 200000}) ExpectKeySearches(seq, model, probe);
    for (int i = 0; i < 3000; ++i) {
      const int32_t v = int32_t(rng() % 90000);
      const size_t at = size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin());
      seq.Insert(at, v, KeyOfValue(v));
      model.insert(model.begin() + std::ptrdiff_t(at), v);
    }
  }
  // An insert without a key, or an assignment of entries alone, drops the keys.
  seq.Insert(0, -5);
  EXPECT_FALSE(seq.HasKeys());
  seq.Assign(TDSViewVector{1, 2, 3}, TDSViewKeys{KeyOfValue(1), KeyOfValue(2), KeyOfValue(3)});
  EXPECT_TRUE(seq.HasKeys());
  EXPECT_EQ(seq.KeyAt(2), KeyOfValue(3));
  seq.Assign(std::vector<int32_t>{4, 5});
  EXPECT_FALSE(seq.HasKeys());
}

TEST(ViewSeq, DeepTreesKeepOrderAndSearchesThroughRemovals) {
  // A view grown at its end far past two inner levels (with keys and without), then edited at
  // random places and at its front: positions, keys and both kinds of searches stay those of a
  // plain array, also once the first entries under inner nodes went.
  for (bool keyed : {false, true}) {
    std::mt19937 rng(keyed ? 11 : 13);
    TDSViewSeq seq;
    std::vector<int32_t> model;
    auto insert = [&](size_t At, int32_t V) {
      if (keyed) seq.Insert(At, V, KeyOfValue(V));
      else seq.Insert(At, V);
      model.insert(model.begin() + std::ptrdiff_t(At), V);
    };
    for (int32_t v = 0; v < 140000; ++v) {
      insert(model.size(), v * 4);
      if (v == 2000) insert(10, 37);  // the first insert in the middle: the view becomes a tree
    }
    for (int i = 0; i < 3000; ++i) {
      const int32_t v = int32_t(rng() % 560000) | 1;
      insert(size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin()), v);
      const size_t gone = i % 3 == 0 ? 0 : rng() % model.size();
      seq.Erase(gone);
      model.erase(model.begin() + std::ptrdiff_t(gone));
    }
    ExpectSame(seq, model, keyed);
    ASSERT_EQ(seq.HasKeys(), keyed);
    for (size_t i = 0; i < model.size(); i += 1009) {
      ASSERT_EQ(*(seq.begin() + std::ptrdiff_t(i)), model[i]);
      if (keyed) {
        ASSERT_EQ(seq.KeyAt(i), KeyOfValue(model[i]));
      }
    }
    for (int32_t probe : {-1, 0, 1, 2999, 3001, 280000, 280001, 559999, 560000, 600000}) {
      const auto lower = std::lower_bound(model.begin(), model.end(), probe) - model.begin();
      auto below = [&](int32_t e) { return e < probe; };
      EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint(below)), lower) << probe;
      EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint(below, Slots(), 100001)), lower) << probe;
      if (keyed && probe >= 0) ExpectKeySearches(seq, model, probe);  // (the test keys keep the order of values from 0 up)
    }
    // Lowering every entry above a position reaches the first entries kept in inner nodes.
    seq.LowerAbove(100);
    for (int32_t& v : model)
      if (v > 100) --v;
    ExpectSame(seq, model, keyed);
    const auto lower = std::lower_bound(model.begin(), model.end(), 200003) - model.begin();
    EXPECT_EQ(std::ptrdiff_t(seq.PartitionPoint([](int32_t e) { return e < 200003; })), lower);
    // Removing most entries from the front brings it back to one array.
    while (model.size() > 300) {
      seq.Erase(0);
      model.erase(model.begin());
    }
    ExpectSame(seq, model, keyed);
    EXPECT_NE(seq.FlatEntries(), nullptr);
  }
}

TEST(ViewSeq, KeySearchesFindTheSameWhateverTheSpreadOfKeys) {
  // A leaf's search starts where its key would lie were the leaf's keys spread evenly: keys spread
  // evenly, bunched at one end of their leaves, and in runs of equal first words, searched for
  // every key and between keys, give the bounds of the plain array.
  const struct {
    const char* Name;
    int32_t (*Value)(int32_t);
  } spreads[] = {
      {"even", [](int32_t I) { return I * 3; }},
      {"bunched", [](int32_t I) { return (I / 48) * 100000 + (I % 48) * (I % 48) * 40; }},
      {"runs", [](int32_t I) { return (I / 7) * 3; }},
  };
  for (const auto& spread : spreads) {
    std::vector<int32_t> model;
    TDSViewVector entries;
    TDSViewKeys keys;
    for (int32_t i = 0; i < 20000; ++i) {
      const int32_t v = spread.Value(i);
      model.push_back(v);
      entries.push_back(v);
      keys.push_back(KeyOfValue(v));
    }
    TDSViewSeq seq;
    seq.Assign(std::move(entries), std::move(keys));
    for (size_t i = 0; i < model.size(); i += 7) {
      ExpectKeySearches(seq, model, model[i]);
      ExpectKeySearches(seq, model, model[i] + 1);
    }
    ExpectKeySearches(seq, model, model.back() + 5);
    if (HasFailure()) FAIL() << spread.Name;
  }
}

namespace {

// The first 24 bytes of a text, as a view keeps them.
TDSViewKey KeyOfText(const std::string& Text) {
  uint64_t w[3] = {0, 0, 0};
  for (size_t i = 0; i < std::min<size_t>(Text.size(), TDSViewKey::Bytes); ++i)
    w[i / 8] |= uint64_t(uint8_t(Text[i])) << (56 - 8 * (i % 8));
  return {w[0], w[1], w[2]};
}

}  // namespace

TEST(ViewSeq, BuiltTreesSearchedStraightFindWhatAPlainArrayFinds) {
  // A keyed tree as built from an array is searched straight where its keys' spread puts a key;
  // keys spread evenly, with gaps, with two slopes (the guesses miss, then stop), in runs of equal
  // keys and as Cyrillic names longer than the key bytes give the bounds of the plain array, also
  // after an insert or a removal (the tree no longer as built), after leaves were split and
  // emptied, and once built again.
  std::mt19937 rng(19);
  const struct {
    const char* Name;
    int32_t (*Value)(int32_t, std::mt19937&);
  } spreads[] = {
      {"even", [](int32_t I, std::mt19937&) { return I + 1; }},
      {"gaps", [](int32_t I, std::mt19937& R) { return I * 4 + int32_t(R() % 4); }},
      {"two slopes", [](int32_t I, std::mt19937&) { return I < 30000 ? I : 30000 + (I - 30000) * 500; }},
      {"runs", [](int32_t I, std::mt19937&) { return (I / 5) * 2; }},
  };
  // (Also kept as one array, as a dataset's own order is: searched by the same guess.)
  for (const auto& spread : spreads)
  for (bool flat : {false, true}) {
    std::vector<int32_t> model;
    for (int32_t i = 0; i < 60000; ++i) model.push_back(spread.Value(i, rng));
    std::sort(model.begin(), model.end());
    TDSViewSeq seq;
    auto build = [&] {
      TDSViewVector entries(model.begin(), model.end());
      TDSViewKeys keys;
      for (int32_t v : model) keys.push_back(KeyOfValue(v));
      seq.Assign(std::move(entries), std::move(keys), flat);
    };
    auto probeAll = [&] {
      for (int i = 0; i < 3000; ++i) ExpectKeySearches(seq, model, model[rng() % model.size()] + int32_t(rng() % 3));
      for (int32_t probe : {0, model.front(), model.back(), model.back() + 1}) ExpectKeySearches(seq, model, probe);
    };
    build();
    probeAll();
    const int32_t v = model[model.size() / 3] + 1;
    const size_t at = size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin());
    seq.Insert(at, v, KeyOfValue(v));
    model.insert(model.begin() + std::ptrdiff_t(at), v);
    probeAll();
    seq.Erase(7);
    model.erase(model.begin() + 7);
    probeAll();
    // Many inserts into one narrow stretch split its leaves, removals of a long run empty others:
    // the leaves then no longer hold the keys they were built with.
    for (int i = 0; i < 2000; ++i) {
      const int32_t w = model[model.size() / 2] + int32_t(rng() % 50);
      const size_t to = size_t(std::upper_bound(model.begin(), model.end(), w) - model.begin());
      seq.Insert(to, w, KeyOfValue(w));
      model.insert(model.begin() + std::ptrdiff_t(to), w);
    }
    for (int i = 0; i < 500; ++i) {
      seq.Erase(model.size() / 4);
      model.erase(model.begin() + std::ptrdiff_t(model.size() / 4));
    }
    probeAll();
    build();
    probeAll();
    if (HasFailure()) FAIL() << spread.Name << (flat ? " flat" : "");
  }

  // Names, many longer than the key's bytes and some equal: ties are settled by the entries.
  const char* first[] = {"Иванов", "Петрова", "Smith", "Соколовский-Тарасов", "Ёлкин", "Ng"};
  std::vector<std::string> names;
  for (int i = 0; i < 30000; ++i)
    names.push_back(std::string(first[rng() % 6]) + " " + std::to_string(rng() % 5000));
  std::sort(names.begin(), names.end());
  TDSViewVector entries;
  TDSViewKeys keys;
  for (size_t i = 0; i < names.size(); ++i) {
    entries.push_back(int32_t(i));
    keys.push_back(KeyOfText(names[i]));
  }
  for (bool flat : {false, true}) {
    TDSViewSeq seq;
    seq.Assign(TDSViewVector(entries), TDSViewKeys(keys), flat);
    for (int i = 0; i < 2000; ++i) {
      const std::string probe = i % 2 ? names[rng() % names.size()] : names[rng() % names.size()] + "0";
      const auto lower = std::lower_bound(names.begin(), names.end(), probe) - names.begin();
      const auto upper = std::upper_bound(names.begin(), names.end(), probe) - names.begin();
      const TDSViewKeyProbe byKey{KeyOfText(probe), TDSViewKeyProbe{}.Mask, 0, false};
      ASSERT_EQ(std::ptrdiff_t(seq.PartitionPointByKeys(byKey, [&](int32_t e) { return names[size_t(e)] < probe; })), lower)
          << probe;
      ASSERT_EQ(std::ptrdiff_t(seq.PartitionPointByKeys(byKey, [&](int32_t e) { return names[size_t(e)] <= probe; })), upper)
          << probe;
      if (size_t(lower) < names.size()) {
        ASSERT_EQ(seq[size_t(lower)], lower);
      }
    }
  }
}
