// The entries of a cursor's view: store record positions in view order.
//
// A view that is built whole, or only grows at its end, is one plain array. The first insert or
// removal in the middle of a long view turns it into a B-tree: leaves of at most LeafSize entries,
// inner nodes holding for each child its entry count and its first entry (and first key, below).
// An insert or removal then moves at most one leaf's entries and touches one node per level, so
// its cost hardly grows with the view: a large store's view lies mostly out of cache, and the few
// lines of one path are what it reads. Reading by position descends by the counts; the leaf found
// last is tried first, so that walking the view costs nothing. Arrays of large views come from
// the large-block cache.
//
// A view in an index's order may also keep the first 24 bytes of each entry's binary sort key
// beside it (same layout as the entries): a search then compares those in the view's own arrays
// and reads a record only when the bytes cannot tell, instead of reading a record scattered
// through the store at every step. The keys are an aid only: an operation that is given no key
// for an entry drops them all, and searches then read records as before. Inner nodes of a keyed
// view keep their children's first keys, so that a search reads one node's keys per level; a
// large keyed view is kept as a tree for that reason.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "pulLargeBlocks.h"

using TDSViewVector = std::vector<int32_t, TLargeBlockAllocator<int32_t>>;

// The first 24 bytes of a binary sort key, big-endian in three words (zero-padded), so that the
// words compare as the bytes do. (24 rather than 16: a name and the key field after it usually
// fit, so that entries with equal names are told apart without reading their records.)
struct TDSViewKey {
  uint64_t Hi = 0;
  uint64_t Mid = 0;
  uint64_t Lo = 0;
  static constexpr size_t Bytes = 24;
  friend bool operator==(const TDSViewKey&, const TDSViewKey&) = default;
  friend auto operator<=>(const TDSViewKey& A, const TDSViewKey& B) {
    return A.Hi != B.Hi ? A.Hi <=> B.Hi : A.Mid != B.Mid ? A.Mid <=> B.Mid : A.Lo <=> B.Lo;
  }
};
using TDSViewKeys = std::vector<TDSViewKey, TLargeBlockAllocator<TDSViewKey>>;

// What a search by keys compares each entry's key with: an entry lies before the point sought when
// its key, masked, is below Bytes, and after it when above; an equal one lies before it when OnEqual
// is below 0, after it when above 0, and with OnEqual 0 its record tells. (Bytes has no bits
// outside Mask.)
struct TDSViewKeyProbe {
  TDSViewKey Bytes;
  TDSViewKey Mask{~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
  int OnEqual = 0;
  // The caller goes on to the leaf's entries and all its keys (an insert moves them): they are
  // asked for together with the keys the search reads. A search that only finds a place asks for
  // the few keys it reads, which leaves the caches and address translations to the nodes above.
  bool WholeLeaf = true;
  // By the first word alone (0: equal there); a search reads the other two only then.
  int OrderHi(uint64_t Hi) const {
    const uint64_t h = Hi & Mask.Hi;
    return h < Bytes.Hi ? -1 : h > Bytes.Hi ? 1 : 0;
  }
  int OrderRest(uint64_t Mid, uint64_t Lo) const {
    const uint64_t m = Mid & Mask.Mid, l = Lo & Mask.Lo;
    if (m != Bytes.Mid) return m < Bytes.Mid ? -1 : 1;
    if (l != Bytes.Lo) return l < Bytes.Lo ? -1 : 1;
    return OnEqual;
  }
  int Order(const TDSViewKey& Entry) const {
    const int c = OrderHi(Entry.Hi);
    return c != 0 ? c : OrderRest(Entry.Mid, Entry.Lo);
  }
};

class TDSViewSeq {
public:
  // Views below this stay one array whatever is done to them.
  static constexpr size_t BlockShift = 10;
  static constexpr size_t BlockSize = size_t(1) << BlockShift;
  // Entries per leaf and children per inner node of the tree form.
  static constexpr uint32_t LeafSize = 64;
  static constexpr uint32_t Fanout = 32;

  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const int32_t*;
    using reference = const int32_t&;

    const_iterator() = default;
    const_iterator(const TDSViewSeq* Seq, difference_type Index) : FSeq(Seq), FIndex(Index) {}
    reference operator*() const { return (*FSeq)[size_t(FIndex)]; }
    reference operator[](difference_type N) const { return (*FSeq)[size_t(FIndex + N)]; }
    const_iterator& operator++() { ++FIndex; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++FIndex; return t; }
    const_iterator& operator--() { --FIndex; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --FIndex; return t; }
    const_iterator& operator+=(difference_type N) { FIndex += N; return *this; }
    const_iterator& operator-=(difference_type N) { FIndex -= N; return *this; }
    friend const_iterator operator+(const_iterator I, difference_type N) { return I += N; }
    friend const_iterator operator+(difference_type N, const_iterator I) { return I += N; }
    friend const_iterator operator-(const_iterator I, difference_type N) { return I -= N; }
    friend difference_type operator-(const const_iterator& A, const const_iterator& B) { return A.FIndex - B.FIndex; }
    friend bool operator==(const const_iterator& A, const const_iterator& B) { return A.FIndex == B.FIndex; }
    friend auto operator<=>(const const_iterator& A, const const_iterator& B) { return A.FIndex <=> B.FIndex; }

  private:
    const TDSViewSeq* FSeq = nullptr;
    difference_type FIndex = 0;
  };
  using iterator = const_iterator;
  using value_type = int32_t;

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const int32_t& operator[](size_t I) const {
    if (!Tree()) return FData[I];
    const TSlot at = SlotOf(I);
    return LeafEntries(at.Leaf)[at.Offset];
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, std::ptrdiff_t(FSize)}; }

  void clear();
  void reserve(size_t N) {
    if (!Tree()) FData.reserve(N);
  }
  void push_back(int32_t Value);
  void Insert(size_t Index, int32_t Value);
  void Erase(size_t Index);
  // The entries in order, and back (a sort is made on a plain array).
  TDSViewVector ToVector() const;
  void Assign(TDSViewVector Entries);
  void Assign(const std::vector<int32_t>& Entries) { Assign(TDSViewVector(Entries.begin(), Entries.end())); }

  // ---- keys beside the entries
  bool HasKeys() const { return FKeyed; }
  void DropKeys();
  // The entries with their keys (Keys[i] is the key of Entries[i]).
  // A large keyed view is made a tree at once (its searches then read the inner nodes' keys),
  // unless Flat asks it to stay one array until the first change in its middle.
  void Assign(TDSViewVector Entries, TDSViewKeys Keys, bool Flat = false);
  // An insert that keeps the keys (an empty keyless view becomes keyed).
  void Insert(size_t Index, int32_t Value, const TDSViewKey& Key);
  const TDSViewKey& KeyAt(size_t I) const {
    if (!Tree()) return FKeys[I];
    const TSlot at = SlotOf(I);
    return LeafKeys(at.Leaf)[at.Offset];
  }

  // Keeps the entries that Keep accepts, in their order.
  template <class F>
  void KeepIf(F&& Keep) {
    DropKeys();
    if (!Tree()) {
      FData.resize(FSize);
      std::erase_if(FData, [&](int32_t p) { return !Keep(p); });
      FSize = FData.size();
      return;
    }
    TDSViewVector v = ToVector();
    std::erase_if(v, [&](int32_t p) { return !Keep(p); });
    Assign(std::move(v));
  }
  // A view kept as one array hands it out for work over all its entries in place (nullptr for a
  // tree); Shrink keeps the first Count entries.
  int32_t* FlatEntries() { return Tree() ? nullptr : FData.data(); }
  void Shrink(size_t Count) {
    if (!Tree() && Count < FSize) {
      DropKeys();
      FData.resize(Count);
      FSize = Count;
    }
  }
  // Every entry above Position lowered by one (a record removed from the store's list).
  void LowerAbove(int32_t Position);

  // The first index whose entry does not satisfy Pred, for a view partitioned by Pred (true
  // before false): the bound searches without a binary search over single positions.
  template <class F>
  size_t PartitionPoint(F&& Pred) const {
    if (!Tree()) return size_t(std::partition_point(FData.begin(), FData.begin() + std::ptrdiff_t(FSize), Pred) - FData.begin());
    return Descend(
        [&](size_t N, const int32_t* Entries) { return size_t(std::partition_point(Entries, Entries + N, Pred) - Entries); });
  }
  // The same for a Pred that reads the record at Records[entry] (of RecordCount): the entries,
  // record-list slots and records of the next levels are fetched ahead, so that a search in a large
  // store waits for about one memory access per level rather than three in a row. Entries outside
  // the list (a view not yet told of a removal) are not fetched.
  template <class F>
  size_t PartitionPoint(F&& Pred, const uint8_t* const* Records, size_t RecordCount) const {
    const TRecordSlots slots{Records, RecordCount};
    if (!Tree()) return PrefetchedPartitionPoint(FSize, [&](size_t i) { return &FData[i]; }, slots, Pred);
    return Descend(
        [&](size_t N, const int32_t* Entries) {
          return PrefetchedPartitionPoint(N, [&](size_t i) { return Entries + i; }, slots, Pred);
        });
  }

  // The same over a keyed view, searched by Probe (Pred reads an entry's record when its key
  // cannot tell). The leaf of the entry found is remembered: reading that entry next costs no descent.
  template <class F>
  size_t PartitionPointByKeys(const TDSViewKeyProbe& Probe, F&& Pred) const {
    auto test = [&](const TDSViewKey* Key, const int32_t* Entry) {
      const int c = Probe.Order(*Key);
      return c != 0 ? c < 0 : bool(Pred(*Entry));
    };
    size_t found;
    if (!Tree()) {
      if (FSize >= BlockSize && FlatGuessPartitionPoint(Probe, test, found)) return found;
      return KeyedPartitionPoint(FSize, FKeys.data(), FData.data(), test);
    }
    uint32_t guessed = NoLeaf;
    if (FBuiltFill != 0 && StraightPartitionPoint(Probe, test, found, guessed)) return found;
    // Each level asks for the lines of its node that the search reads, all at once (in a large
    // tree the lower nodes lie out of cache), then searches the first words of its children's keys.
    uint32_t node = FRoot, count = 0;
    size_t before = 0;
    uint64_t from = 0, to = 0;  // the first words of the leaf's first key and of the next leaf's
    for (uint32_t level = FDepth; level > 0; --level) {
      const TInner& n = FInner[node];
      FetchLines(&n, offsetof(TInner, First));
      const size_t passing = InnerPartitionPoint(n, Probe, Pred);
      if (passing == 0) return before;  // only at the root: a lower node's first entry passes
      const size_t c = passing - 1;
      for (size_t k = 0; k < c; ++k) before += n.Count[k];
      node = n.Child[c];
      count = n.Count[c];
      from = n.KeyHi[c];
      to = c + 1 < n.N ? n.KeyHi[c + 1] : from;
    }
    if (guessed != NoLeaf && guessed != node) ++FStraightMisses;
    const size_t at = LeafPartitionPoint(LeafKeys(node), LeafEntries(node), count, from, to, Probe, test);
    FCacheLeaf = node;
    FCacheStart = before;
    FCacheCount = count;
    return before + at;
  }

  // Asks for the lines an insert of a record with Key reads first, in two steps some inserts apart,
  // so that the waits of several inserts overlap: FetchPathOf descends the levels above the lowest
  // inner nodes (read by every insert, they stay in cache) and asks for the lowest inner node on the
  // path, which it returns; FetchLeafOf then asks for the keys and entries of that node's child where
  // Key lies. Hints only: nothing is changed, and a node changed since costs a wasted fetch.
  uint32_t FetchPathOf(const TDSViewKey& Key) const;
  void FetchLeafOf(uint32_t Node, const TDSViewKey& Key) const;

private:
  // ---- the tree form
  // Inner node: its children (leaves at the lowest inner level, inner nodes above), the entries
  // under each (a leaf's count is kept here only, so that a descent reads no other line for it),
  // each one's first entry and, in a keyed view, first key. The keys' words lie in three arrays,
  // the first words at the front with the counts and children after them: a search by keys reads
  // those nine lines (the other words only where the first ones are equal) rather than the node's
  // nineteen.
  struct TInner {
    uint64_t KeyHi[Fanout];
    uint32_t Count[Fanout];
    uint32_t Child[Fanout];
    uint32_t N = 0;
    int32_t First[Fanout];
    uint64_t KeyMid[Fanout];
    uint64_t KeyLo[Fanout];
    TDSViewKey Key(uint32_t C) const { return {KeyHi[C], KeyMid[C], KeyLo[C]}; }
    void SetKey(uint32_t C, const TDSViewKey& K) {
      KeyHi[C] = K.Hi;
      KeyMid[C] = K.Mid;
      KeyLo[C] = K.Lo;
    }
    // Keys of children From.. of Src (may be this node) to To.. here.
    void MoveKeys(uint32_t To, const TInner& Src, uint32_t From, uint32_t Count) {
      std::memmove(KeyHi + To, Src.KeyHi + From, Count * sizeof(uint64_t));
      std::memmove(KeyMid + To, Src.KeyMid + From, Count * sizeof(uint64_t));
      std::memmove(KeyLo + To, Src.KeyLo + From, Count * sizeof(uint64_t));
    }
  };
  bool Tree() const { return FDepth > 0; }
  static void FetchLines(const void* P, size_t Bytes) {
    const char* b = static_cast<const char*>(P);
    for (size_t o = 0; o < Bytes; o += 64) __builtin_prefetch(b + o);
  }
  // The passing children of inner node N (true before false), by their first keys.
  template <class F>
  static size_t InnerPartitionPoint(const TInner& N, const TDSViewKeyProbe& Probe, F&& Pred) {
    // (Keys that share their first words, as names do, read the other words at several steps:
    // those lines are all asked for at the first such step.)
    bool fetched = false;
    auto test = [&](size_t C) {
      int c = Probe.OrderHi(N.KeyHi[C]);
      if (c == 0) {
        if (!fetched) {
          FetchLines(N.KeyMid, N.N * sizeof(uint64_t));
          FetchLines(N.KeyLo, N.N * sizeof(uint64_t));
          fetched = true;
        }
        c = Probe.OrderRest(N.KeyMid[C], N.KeyLo[C]);
      }
      return c != 0 ? c < 0 : bool(Pred(N.First[C]));
    };
    size_t base = 0, n = N.N;
    if (n == 0) return 0;
    while (n > 1) {
      const size_t half = n / 2;
      if (test(base + half)) base += half;
      n -= half;
    }
    return base + (test(base) ? 1 : 0);
  }
  // Leaves lie in pages that are never copied as the tree grows: the first holds 64 leaves and
  // each next one twice as many as the one before, so that a small tree keeps small pages and a
  // large one lies on few (large blocks of 2 MiB and more come on huge pages: few page faults).
  static constexpr uint32_t FirstPageShift = 6;
  static uint32_t PageOf(uint32_t Leaf, uint32_t& Index) {
    const uint32_t q = (Leaf >> FirstPageShift) + 1;
    const uint32_t p = uint32_t(31 - __builtin_clz(q));
    Index = Leaf - (((1u << p) - 1) << FirstPageShift);
    return p;
  }
  template <class T>
  class TLeafPages {
  public:
    TLeafPages() = default;
    TLeafPages(const TLeafPages&) = delete;
    TLeafPages& operator=(const TLeafPages&) = delete;
    ~TLeafPages() { clear(); }
    static size_t Bytes(size_t Page) { return (size_t(1) << (FirstPageShift + Page)) * LeafSize * sizeof(T); }
    size_t size() const { return FPages.size(); }
    void Add() {
      FPages.reserve(FPages.size() + 1);
      FPages.push_back(static_cast<T*>(LargeBlockAlloc(Bytes(FPages.size()))));
    }
    void clear() noexcept {
      for (size_t p = 0; p < FPages.size(); ++p) LargeBlockFree(FPages[p], Bytes(p));
      FPages.clear();
    }
    T* Leaf(uint32_t Leaf) const {
      uint32_t index;
      const uint32_t p = PageOf(Leaf, index);
      return FPages[p] + size_t(index) * LeafSize;
    }

  private:
    std::vector<T*> FPages;
  };
  int32_t* LeafEntries(uint32_t Leaf) const { return FEntryPages.Leaf(Leaf); }
  TDSViewKey* LeafKeys(uint32_t Leaf) const { return FKeyPages.Leaf(Leaf); }
  // Where entry I lies; the leaf found is remembered for the next call.
  struct TSlot {
    uint32_t Leaf;
    uint32_t Offset;
  };
  TSlot SlotOf(size_t I) const {
    if (I - FCacheStart < FCacheCount) return {FCacheLeaf, uint32_t(I - FCacheStart)};
    return Locate(I);
  }
  TSlot Locate(size_t I) const;
  void AddKeyPages();
  // The partition point over the whole tree: Search(N, Entries) gives the partition point of N
  // entries; at an inner node those are its children's first ones, and the point lies under the
  // last child whose first entry passes.
  template <class S>
  size_t Descend(S&& Search) const {
    uint32_t node = FRoot, count = 0;
    size_t before = 0;
    for (uint32_t level = FDepth; level > 0; --level) {
      const TInner& n = FInner[node];
      const size_t passing = Search(n.N, n.First);
      if (passing == 0) return before;  // only at the root: a lower node's first entry passes
      const size_t c = passing - 1;
      for (size_t k = 0; k < c; ++k) before += n.Count[k];
      node = n.Child[c];
      count = n.Count[c];
    }
    return before + Search(count, LeafEntries(node));
  }
  void ToTree(size_t Fill = LeafSize * 3 / 4);
  void BuildTree(const TDSViewVector& Flat, const TDSViewKeys& FlatKeys, size_t Fill);
  void ReserveNodes();
  void ToFlat();
  uint32_t NewLeaf();
  uint32_t NewInner();
  // Splits child C of inner node Node (Level: the child's height, 0 a leaf), at Keep entries or
  // children kept in the left part.
  void SplitChild(uint32_t Node, uint32_t C, uint32_t Level, uint32_t Keep);
  void InsertEntry(size_t Index, int32_t Value, const TDSViewKey* Key);
  void InsertInTree(size_t Index, int32_t Value, const TDSViewKey* Key);
  // Removes entry Index from the subtree of inner node Node (Level its height above the leaves);
  // false when it became empty.
  bool EraseInTree(uint32_t Node, uint32_t Level, size_t Index);
  void ForgetLeaf() const { FCacheCount = 0; }
  // Visit(leaf, its entry count) for the leaves under inner node Node, in order.
  template <class F>
  void ForEachLeaf(uint32_t Node, uint32_t Level, F&& Visit) const {
    const TInner& n = FInner[Node];
    for (uint32_t c = 0; c < n.N; ++c) {
      if (Level == 1) Visit(n.Child[c], n.Count[c]);
      else ForEachLeaf(n.Child[c], Level - 1, Visit);
    }
  }

  // Over the Count keys and entries of a leaf whose keys' first words run from From to below To
  // (To not above From: not known). Where the probe's first word lies between them, the search
  // starts where it would lie if the leaf's keys were spread evenly (ids, dates, amounts mostly
  // are): the lines of the few keys around that place are asked for first, then the rest, and
  // the search goes on beside those keys only when the place was wrong. A leaf out of cache then
  // costs about one wait for memory, not a wait for the lines a binary search reads in turn.
  // The leaf's entries are asked for after its keys: an insert moves them next.
  template <class T>
  static size_t LeafPartitionPoint(const TDSViewKey* Keys, const int32_t* Entries, size_t Count, uint64_t From,
                                   uint64_t To, const TDSViewKeyProbe& Probe, T&& Test) {
    const uint64_t at = Probe.Bytes.Hi;
    if (Count == 0 || To <= From || at < From || at >= To) {
      FetchLines(Keys, Count * sizeof(TDSViewKey));
      if (Probe.WholeLeaf) FetchLines(Entries, Count * sizeof(int32_t));
      return KeyedPartitionPoint(Count, Keys, Entries, Test);
    }
    const size_t guess = std::min(Count - 1, size_t(double(at - From) / double(To - From) * double(Count)));
    const auto [w0, w1] = GuessWindow(Count, guess);
    FetchLines(Keys + w0, (w1 - w0) * sizeof(TDSViewKey));
    if (Probe.WholeLeaf) {
      FetchLines(Keys, Count * sizeof(TDSViewKey));
      FetchLines(Entries, Count * sizeof(int32_t));
    }
    size_t found, lo, hi;
    if (BracketedPartitionPoint(Keys, Entries, Count, w0, w1, Test, found, lo, hi)) return found;
    return lo + KeyedPartitionPoint(hi - lo, Keys + lo, Entries + lo, Test);
  }
  static constexpr size_t Window = 8;
  // The Window keys around Off that a search from a guessed place reads first: [first, last).
  static std::pair<size_t, size_t> GuessWindow(size_t Count, size_t Off) {
    const size_t w0 = Off >= Window / 2 ? Off - Window / 2 : 0;
    return {w0, std::min(Count, w0 + Window)};
  }
  // The partition point among Count keys and entries when the keys [W0, W1) bracket it (true);
  // otherwise [Lo, Hi) is where it lies.
  template <class T>
  static bool BracketedPartitionPoint(const TDSViewKey* Keys, const int32_t* Entries, size_t Count, size_t W0,
                                      size_t W1, T&& Test, size_t& Found, size_t& Lo, size_t& Hi) {
    Lo = 0;
    Hi = Count;
    if (W1 - W0 < 2) return false;
    if (!Test(Keys + W0, Entries + W0)) {
      Hi = W0;
      return false;
    }
    if (Test(Keys + W1 - 1, Entries + W1 - 1)) {
      Lo = W1;
      return false;
    }
    Found = W0 + 1 + KeyedPartitionPoint(W1 - W0 - 2, Keys + W0 + 1, Entries + W0 + 1, Test);
    return true;
  }
  // A tree as BuildTree left it (FBuiltFill entries in each leaf, leaf k after leaf k - 1) is
  // searched straight in the leaf where the key would lie were all keys spread evenly between the
  // first and the last (ids mostly are): the keys around that place are fetched, and when they
  // bracket the key the search ends there, having read no inner node (a large tree's lowest nodes
  // lie out of cache: one wait for memory fewer). Otherwise the search goes down the tree. Once
  // entries were inserted or removed, positions no longer follow from leaf numbers, but keys stay
  // in their leaves until a leaf is split or emptied: the guessed leaf's keys are then fetched
  // while the search goes down the tree (Guessed), so that the two waits overlap. When more than
  // one guess in eight misses, the keys are not spread so (or the leaves have moved) and guesses stop.
  static constexpr uint32_t NoLeaf = ~uint32_t(0);
  template <class T>
  bool StraightPartitionPoint(const TDSViewKeyProbe& Probe, T&& Test, size_t& Found, uint32_t& Guessed) const {
    const uint64_t at = Probe.Bytes.Hi;
    if (at <= FBuiltFrom || at >= FBuiltTo || FStraightMisses * 8 > FStraightTries + 64) return false;
    ++FStraightTries;
    const size_t guess = std::min(
        FBuiltSize - 1, size_t(double(at - FBuiltFrom) / double(FBuiltTo - FBuiltFrom) * double(FBuiltSize - 1)));
    const uint32_t leaf = uint32_t(guess / FBuiltFill);
    const size_t start = size_t(leaf) * FBuiltFill;
    const size_t count = FBuiltPlaces ? std::min<size_t>(FBuiltFill, FSize - start) : FBuiltFill;
    const TDSViewKey* keys = LeafKeys(leaf);
    const auto [w0, w1] = GuessWindow(count, guess - start);
    FetchLines(keys + w0, (w1 - w0) * sizeof(TDSViewKey));
    if (!FBuiltPlaces) {
      Guessed = leaf;
      return false;
    }
    size_t in, lo, hi;
    if (!BracketedPartitionPoint(keys, LeafEntries(leaf), count, w0, w1, Test, in, lo, hi)) {
      ++FStraightMisses;
      return false;
    }
    Found = start + in;
    FCacheLeaf = leaf;
    FCacheStart = start;
    FCacheCount = uint32_t(count);
    return true;
  }
  // A view kept as one array is searched the same way: the keys around the place the key would
  // have were they spread evenly first (a dataset's order on an id: one line of memory rather than
  // a binary search's last several), the part of the array they point to when they do not bracket it.
  template <class T>
  bool FlatGuessPartitionPoint(const TDSViewKeyProbe& Probe, T&& Test, size_t& Found) const {
    const uint64_t at = Probe.Bytes.Hi, from = FKeys[0].Hi, to = FKeys[FSize - 1].Hi;
    if (at <= from || at >= to || FStraightMisses * 8 > FStraightTries + 64) return false;
    ++FStraightTries;
    const size_t guess = std::min(FSize - 1, size_t(double(at - from) / double(to - from) * double(FSize - 1)));
    const auto [w0, w1] = GuessWindow(FSize, guess);
    FetchLines(FKeys.data() + w0, (w1 - w0) * sizeof(TDSViewKey));
    size_t lo, hi;
    if (BracketedPartitionPoint(FKeys.data(), FData.data(), FSize, w0, w1, Test, Found, lo, hi)) return true;
    ++FStraightMisses;
    Found = lo + KeyedPartitionPoint(hi - lo, FKeys.data() + lo, FData.data() + lo, Test);
    return true;
  }
  // Over the N keys and entries of a flat view; the keys of the next two levels are fetched ahead.
  template <class T>
  static size_t KeyedPartitionPoint(size_t N, const TDSViewKey* Keys, const int32_t* Entries, T&& Test) {
    if (N == 0) return 0;
    size_t base = 0, n = N;
    while (n > 1) {
      const size_t half = n / 2, n2 = n - half, h2 = n2 / 2, h3 = (n2 - h2) / 2;
      for (size_t b : {base, base + half}) {
        __builtin_prefetch(Keys + b + h2);
        __builtin_prefetch(Keys + b + h3);
        __builtin_prefetch(Keys + b + h2 + h3);
      }
      if (Test(Keys + base + half, Entries + base + half)) base += half;
      n -= half;
    }
    return base + (Test(Keys + base, Entries + base) ? 1 : 0);
  }
  struct TRecordSlots {
    const uint8_t* const* Records;
    size_t Count;
    void FetchSlot(int32_t Entry) const {
      if (uint32_t(Entry) < Count) __builtin_prefetch(&Records[Entry]);
    }
    void FetchRecord(int32_t Entry) const {
      if (uint32_t(Entry) < Count) __builtin_prefetch(Records[Entry]);
    }
  };
  // The first of N entries (EntryAt(i) is the address of entry i) for which Pred fails, searched
  // without branching on the answers; each step fetches ahead the records of the next level's two
  // candidates, the record-list slots of the four after them and the entries of the eight after those.
  template <class A, class F>
  static size_t PrefetchedPartitionPoint(size_t N, A&& EntryAt, const TRecordSlots& Slots, F&& Pred) {
    if (N == 0) return 0;
    size_t base = 0, n = N;
    while (n > 1) {
      const size_t half = n / 2, n2 = n - half, h2 = n2 / 2, n3 = n2 - h2, h3 = n3 / 2, h4 = (n3 - h3) / 2;
      for (size_t b : {base, base + half}) {
        Slots.FetchRecord(*EntryAt(b + h2));
        for (size_t g : {b, b + h2}) {
          Slots.FetchSlot(*EntryAt(g + h3));
          __builtin_prefetch(EntryAt(g + h4));
          __builtin_prefetch(EntryAt(g + h3 + h4));
        }
      }
      if (Pred(*EntryAt(base + half))) base += half;
      n -= half;
    }
    return base + (Pred(*EntryAt(base)) ? 1 : 0);
  }

  // Flat: FData holds the FSize entries (and FKeys their keys, while FKeyed). Tree: leaf k holds
  // LeafEntries(k) and LeafKeys(k) (as many as its parent counts), FRoot is an inner node FDepth
  // levels above the leaves.
  TDSViewVector FData;
  TDSViewKeys FKeys;
  bool FKeyed = false;
  TLeafPages<int32_t> FEntryPages;
  TLeafPages<TDSViewKey> FKeyPages;  // while FKeyed
  uint32_t FLeaves = 0;  // leaf ids handed out
  std::vector<uint32_t> FFreeLeaves;
  // (From the large-block cache: a large tree's nodes lie on huge pages.)
  std::vector<TInner, TLargeBlockAllocator<TInner>> FInner;
  std::vector<uint32_t> FFreeInner;
  uint32_t FRoot = 0;
  uint32_t FDepth = 0;  // 0: flat
  size_t FSize = 0;
  // The keyed tree as BuildTree left it: its leaves' fill (0: none, or no keys since), its size, the
  // first words of its first and last keys, whether no entry was inserted or removed since, and how
  // its straight searches went.
  uint32_t FBuiltFill = 0;
  size_t FBuiltSize = 0;
  uint64_t FBuiltFrom = 0, FBuiltTo = 0;
  bool FBuiltPlaces = false;
  mutable size_t FStraightTries = 0, FStraightMisses = 0;
  // The leaf found last and the view index of its first entry (FCacheCount 0: none).
  mutable uint32_t FCacheLeaf = 0;
  mutable uint32_t FCacheCount = 0;
  mutable size_t FCacheStart = 0;
};
