// The entries of a cursor's view: store record positions in view order.
//
// A view that is built whole, only grows at its end, or takes new entries in merges of many at
// once, is one plain array. The first single insert or removal in the middle of a long view turns
// it into a B-tree: leaves of at most LeafSize entries,
// inner nodes holding for each child its entry count and its first entry (and first key, below).
// An insert or removal then moves at most one leaf's entries and touches one node per level, so
// its cost hardly grows with the view: a large store's view lies mostly out of cache, and the few
// lines of one path are what it reads. Reading by position descends by the counts; the leaf found
// last is tried first, so that walking the view costs nothing. Arrays of large views come from
// the large-block cache.
//
// A view in an index's order may also keep the first 24 bytes of each entry's binary sort key
// beside it: a search then compares those in the view's own arrays and reads a record only when
// the bytes cannot tell, instead of reading a record scattered through the store at every step.
// A tree's leaves keep each key as three words, each word in pages of its own: the first words of
// all leaves lie together, and most searches read only those. The keys are an aid only: an operation that is given no key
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
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/pulLargeBlocks.h"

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
  // Of key I of Keys (TDSLeafKeyWords or TDSFlatKeyWords): its other words are read only when the
  // first ones are equal and the probe has bytes there (a search on an id has none: it reads one
  // word a key).
  template <class K>
  int OrderAt(const K& Keys, size_t I) const {
    const int c = OrderHi(Keys.Hi(I));
    if (c != 0) return c;
    if ((Mask.Mid | Mask.Lo) == 0) return OnEqual;
    return OrderRest(Keys.Mid(I), Keys.Lo(I));
  }
};

// Keys read in place: a leaf's, in three arrays of words (its keys' first words together, so that
// a line holds the first words of eight neighbouring keys), and a flat view's, one array of keys.
struct TDSLeafKeyWords {
  const uint64_t* H;
  const uint64_t* M;
  const uint64_t* L;
  uint64_t Hi(size_t I) const { return H[I]; }
  uint64_t Mid(size_t I) const { return M[I]; }
  uint64_t Lo(size_t I) const { return L[I]; }
  TDSViewKey Key(size_t I) const { return {H[I], M[I], L[I]}; }
  // Ask for the lines of keys [From, To): their first words, and the others.
  void FetchHi(size_t From, size_t To) const { Fetch(H + From, To - From); }
  void FetchRest(size_t From, size_t To) const {
    Fetch(M + From, To - From);
    Fetch(L + From, To - From);
  }
  static void Fetch(const uint64_t* P, size_t Words) {
    const char* b = reinterpret_cast<const char*>(P);
    for (size_t o = 0; o < Words * sizeof(uint64_t); o += 64) __builtin_prefetch(b + o);
  }
};
struct TDSFlatKeyWords {
  const TDSViewKey* K;
  uint64_t Hi(size_t I) const { return K[I].Hi; }
  uint64_t Mid(size_t I) const { return K[I].Mid; }
  uint64_t Lo(size_t I) const { return K[I].Lo; }
  TDSViewKey Key(size_t I) const { return K[I]; }
  void FetchHi(size_t From, size_t To) const {
    const char* b = reinterpret_cast<const char*>(K + From);
    for (size_t o = 0; o < (To - From) * sizeof(TDSViewKey); o += 64) __builtin_prefetch(b + o);
  }
  void FetchRest(size_t, size_t) const {}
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
  // Kept as one array (not a tree).
  bool IsFlat() const { return !Tree(); }
  void DropKeys();
  // The entries with their keys (Keys[i] is the key of Entries[i]).
  // A large keyed view is made a tree at once (its searches then read the inner nodes' keys),
  // unless Flat asks it to stay one array until the first change in its middle.
  void Assign(TDSViewVector Entries, TDSViewKeys Keys, bool Flat = false);
  // An insert that keeps the keys (an empty keyless view becomes keyed).
  void Insert(size_t Index, int32_t Value, const TDSViewKey& Key);
  TDSViewKey KeyAt(size_t I) const {
    if (!Tree()) return FKeys[I];
    const TSlot at = SlotOf(I);
    return LeafKeyWords(at.Leaf).Key(at.Offset);
  }
  // Key I masked by Mask: a word the mask has no bits of is not read (a search on an id checks
  // the entry it found by its first word alone).
  TDSViewKey KeyAt(size_t I, const TDSViewKey& Mask) const {
    if (!Tree()) {
      const TDSViewKey& k = FKeys[I];
      return {k.Hi & Mask.Hi, k.Mid & Mask.Mid, k.Lo & Mask.Lo};
    }
    const TSlot at = SlotOf(I);
    const TDSLeafKeyWords k = LeafKeyWords(at.Leaf);
    const bool rest = (Mask.Mid | Mask.Lo) != 0;
    return {k.Hi(at.Offset) & Mask.Hi, rest ? k.Mid(at.Offset) & Mask.Mid : 0, rest ? k.Lo(at.Offset) & Mask.Lo : 0};
  }

  // Merges Count new entries, in order, into the view in one pass and keeps it one array (a tree
  // becomes one first; the view is keyed after): new entry J is EntryOf(J) with key KeyOf(J), and
  // goes before an entry of the view when Before(J, Entry, Key) says so of that entry and its key.
  // Made from the back in place, the arrays growing as vectors grow, so that merges one after
  // another seldom move the arrays. On a failure (out of memory) the view is as it was (Before
  // must not throw).
  template <class E, class K, class B>
  void MergeSorted(size_t Count, E&& EntryOf, K&& KeyOf, B&& Before) {
    if (FSize == 0 && !FKeyed) {
      clear();
      FKeyed = true;
    }
    if (!FKeyed) throw std::logic_error("a merge by keys into a view without keys");
    if (Tree()) ToFlat();
    FData.resize(FSize + Count);
    FKeys.resize(FSize + Count);
    size_t v = FSize, j = Count, out = FSize + Count;
    while (j > 0) {
      --out;
      if (v > 0 && Before(j - 1, FData[v - 1], FKeys[v - 1])) {
        --v;
        FData[out] = FData[v];
        FKeys[out] = FKeys[v];
      } else {
        --j;
        FData[out] = EntryOf(j);
        FKeys[out] = KeyOf(j);
      }
    }
    FSize += Count;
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
    auto test = [&](const auto& Keys, size_t I, const int32_t* Entries) {
      const int c = Probe.OrderAt(Keys, I);
      return c != 0 ? c < 0 : bool(Pred(Entries[I]));
    };
    size_t found;
    if (!Tree()) {
      if (FSize >= BlockSize && FlatGuessPartitionPoint(Probe, test, found)) return found;
      return KeyedPartitionPoint(TDSFlatKeyWords{FKeys.data()}, FData.data(), 0, FSize, test);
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
    const size_t at = LeafPartitionPoint(LeafKeyWords(node), LeafEntries(node), count, from, to, Probe, test);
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
      return At(p, index);
    }
    T* At(uint32_t Page, uint32_t Index) const { return FPages[Page] + size_t(Index) * LeafSize; }

  private:
    std::vector<T*> FPages;
  };
  // A leaf's keys: the words of each in three arrays (see TDSLeafKeyWords), each in pages of its
  // own, so that the first words of all leaves lie together (a search on an id reads those alone:
  // a quarter of the memory, and of its address translations, that whole keys would take).
  struct TLeafKeys {
    uint64_t* Hi;
    uint64_t* Mid;
    uint64_t* Lo;
    TDSViewKey Key(uint32_t I) const { return {Hi[I], Mid[I], Lo[I]}; }
    void SetKey(uint32_t I, const TDSViewKey& K) const {
      Hi[I] = K.Hi;
      Mid[I] = K.Mid;
      Lo[I] = K.Lo;
    }
    // Keys From.. of Src (may be these) to To.. here.
    void MoveKeys(uint32_t To, const TLeafKeys& Src, uint32_t From, uint32_t Count) const {
      std::memmove(Hi + To, Src.Hi + From, Count * sizeof(uint64_t));
      std::memmove(Mid + To, Src.Mid + From, Count * sizeof(uint64_t));
      std::memmove(Lo + To, Src.Lo + From, Count * sizeof(uint64_t));
    }
  };
  int32_t* LeafEntries(uint32_t Leaf) const { return FEntryPages.Leaf(Leaf); }
  TLeafKeys LeafKeys(uint32_t Leaf) const {
    uint32_t index;
    const uint32_t p = PageOf(Leaf, index);
    return {FKeyPages[0].At(p, index), FKeyPages[1].At(p, index), FKeyPages[2].At(p, index)};
  }
  TDSLeafKeyWords LeafKeyWords(uint32_t Leaf) const {
    const TLeafKeys k = LeafKeys(Leaf);
    return {k.Hi, k.Mid, k.Lo};
  }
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
  void ClearKeyPages() noexcept {
    for (auto& pages : FKeyPages) pages.clear();
  }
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
  static size_t LeafPartitionPoint(const TDSLeafKeyWords& Keys, const int32_t* Entries, size_t Count, uint64_t From,
                                   uint64_t To, const TDSViewKeyProbe& Probe, T&& Test) {
    const uint64_t at = Probe.Bytes.Hi;
    // (Keys whose first words equal the probe's, as names' often do, read the other words: those
    // lines are all asked for at the first such key.)
    bool fetched = Probe.WholeLeaf || (Probe.Mask.Mid | Probe.Mask.Lo) == 0;
    auto test = [&](const TDSLeafKeyWords& K, size_t I, const int32_t* E) {
      if (!fetched && (K.Hi(I) & Probe.Mask.Hi) == at) {
        K.FetchRest(0, Count);
        fetched = true;
      }
      return Test(K, I, E);
    };
    // (An insert reads all the leaf's lines: it moves its keys and entries next.)
    auto fetchWhole = [&] {
      Keys.FetchHi(0, Count);
      Keys.FetchRest(0, Count);
      FetchLines(Entries, Count * sizeof(int32_t));
    };
    if (Count == 0 || To <= From || at < From || at >= To) {
      if (Probe.WholeLeaf) fetchWhole();
      else Keys.FetchHi(0, Count);
      return KeyedPartitionPoint(Keys, Entries, 0, Count, test);
    }
    const size_t guess = std::min(Count - 1, size_t(double(at - From) / double(To - From) * double(Count)));
    const auto [w0, w1] = GuessWindow(Count, guess);
    Keys.FetchHi(w0, w1);
    if (Probe.WholeLeaf) fetchWhole();
    size_t found, lo, hi;
    if (BracketedPartitionPoint(Keys, Entries, Count, w0, w1, test, found, lo, hi)) return found;
    return KeyedPartitionPoint(Keys, Entries, lo, hi, test);
  }
  static constexpr size_t Window = 8;
  // The Window keys around Off that a search from a guessed place reads first: [first, last).
  static std::pair<size_t, size_t> GuessWindow(size_t Count, size_t Off) {
    const size_t w0 = Off >= Window / 2 ? Off - Window / 2 : 0;
    return {w0, std::min(Count, w0 + Window)};
  }
  // The partition point among Count keys and entries when the keys [W0, W1) bracket it (true);
  // otherwise [Lo, Hi) is where it lies.
  template <class K, class T>
  static bool BracketedPartitionPoint(const K& Keys, const int32_t* Entries, size_t Count, size_t W0, size_t W1,
                                      T&& Test, size_t& Found, size_t& Lo, size_t& Hi) {
    Lo = 0;
    Hi = Count;
    if (W1 - W0 < 2) return false;
    if (!Test(Keys, W0, Entries)) {
      Hi = W0;
      return false;
    }
    if (Test(Keys, W1 - 1, Entries)) {
      Lo = W1;
      return false;
    }
    Found = KeyedPartitionPoint(Keys, Entries, W0 + 1, W1 - 1, Test);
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
    const TDSLeafKeyWords keys = LeafKeyWords(leaf);
    const auto [w0, w1] = GuessWindow(count, guess - start);
    keys.FetchHi(w0, w1);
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
    const TDSFlatKeyWords keys{FKeys.data()};
    keys.FetchHi(w0, w1);
    size_t lo, hi;
    if (BracketedPartitionPoint(keys, FData.data(), FSize, w0, w1, Test, Found, lo, hi)) return true;
    ++FStraightMisses;
    Found = KeyedPartitionPoint(keys, FData.data(), lo, hi, Test);
    return true;
  }
  // Over keys and entries [From, To) (the partition point, From.. To); the first words of the
  // keys of the next two levels are fetched ahead.
  template <class K, class T>
  static size_t KeyedPartitionPoint(const K& Keys, const int32_t* Entries, size_t From, size_t To, T&& Test) {
    if (To <= From) return From;
    size_t base = From, n = To - From;
    while (n > 1) {
      const size_t half = n / 2, n2 = n - half, h2 = n2 / 2, h3 = (n2 - h2) / 2;
      for (size_t b : {base, base + half}) {
        Keys.FetchHi(b + h2, b + h2 + 1);
        Keys.FetchHi(b + h3, b + h3 + 1);
        Keys.FetchHi(b + h2 + h3, b + h2 + h3 + 1);
      }
      if (Test(Keys, base + half, Entries)) base += half;
      n -= half;
    }
    return base + (Test(Keys, base, Entries) ? 1 : 0);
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
  TLeafPages<uint64_t> FKeyPages[3];  // first, second and third words, while FKeyed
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
