// The entries of a cursor's view: store record positions in view order.
//
// A view that is built whole, or only grows at its end, is one plain array. The first insert or
// removal in the middle of a long view cuts it into chunks of at most BlockSize entries, each
// filled as far as its own entries go: an insert then moves the entries of one chunk and raises
// the start index of the chunks after it (a counter each, not an entry each), a full chunk splits
// in two and an empty one goes. Reading by position finds the chunk by a binary search over the
// chunks' starts (the last chunk found is tried first, so that walking the view costs nothing);
// the bound searches go chunk by chunk. Arrays of large views come from the large-block cache.
//
// A view in an index's order may also keep the first 16 bytes of each entry's binary sort key
// beside it (same layout as the entries): a search then compares those in the view's own arrays
// and reads a record only when the bytes cannot tell, instead of reading a record scattered
// through the store at every step. The keys are an aid only: an operation that is given no key
// for an entry drops them all, and searches then read records as before. A keyed view in chunks
// also keeps each chunk's first key in view order and every 64th key of each chunk, so that a
// search reads a few compact lines (the chunks' first keys, one chunk's summary, one block of 64
// keys) instead of a line per step; a large keyed view is kept in chunks for that reason.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "pulLargeBlocks.h"

using TDSViewVector = std::vector<int32_t, TLargeBlockAllocator<int32_t>>;

// The first 16 bytes of a binary sort key, big-endian in two words (zero-padded), so that the
// words compare as the bytes do.
struct TDSViewKey {
  uint64_t Hi = 0;
  uint64_t Lo = 0;
  friend bool operator==(const TDSViewKey&, const TDSViewKey&) = default;
  friend auto operator<=>(const TDSViewKey& A, const TDSViewKey& B) {
    return A.Hi != B.Hi ? A.Hi <=> B.Hi : A.Lo <=> B.Lo;
  }
};
using TDSViewKeys = std::vector<TDSViewKey, TLargeBlockAllocator<TDSViewKey>>;

class TDSViewSeq {
public:
  static constexpr size_t BlockShift = 10;
  static constexpr size_t BlockSize = size_t(1) << BlockShift;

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
    if (FOrder.empty()) return FData[I];
    const size_t c = ChunkOf(I);
    return FData[FOrder[c] * BlockSize + (I - FStart[c])];
  }
  int32_t& operator[](size_t I) { return const_cast<int32_t&>(std::as_const(*this)[I]); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, std::ptrdiff_t(FSize)}; }

  void clear();
  void reserve(size_t N) {
    if (FOrder.empty()) FData.reserve(N);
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
  void Assign(TDSViewVector Entries, TDSViewKeys Keys);
  // An insert that keeps the keys (an empty keyless view becomes keyed).
  void Insert(size_t Index, int32_t Value, const TDSViewKey& Key);
  const TDSViewKey& KeyAt(size_t I) const {
    if (FOrder.empty()) return FKeys[I];
    const size_t c = ChunkOf(I);
    return FKeys[FOrder[c] * BlockSize + (I - FStart[c])];
  }

  // Keeps the entries that Keep accepts, in their order.
  template <class F>
  void KeepIf(F&& Keep) {
    DropKeys();
    if (FOrder.empty()) {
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
  // chunked one); Shrink keeps the first Count entries.
  int32_t* FlatEntries() { return FOrder.empty() ? FData.data() : nullptr; }
  void Shrink(size_t Count) {
    if (FOrder.empty() && Count < FSize) {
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
    if (FOrder.empty()) return size_t(std::partition_point(FData.begin(), FData.begin() + std::ptrdiff_t(FSize), Pred) - FData.begin());
    // Chunks whose first entry satisfies Pred come first; the point lies in the last of them.
    size_t lo = 0, hi = FOrder.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (Pred(FData[FOrder[mid] * BlockSize])) lo = mid + 1;
      else hi = mid;
    }
    if (lo == 0) return 0;
    const size_t c = lo - 1;
    const int32_t* chunk = &FData[FOrder[c] * BlockSize];
    return FStart[c] + size_t(std::partition_point(chunk, chunk + FCount[c], Pred) - chunk);
  }
  // The same for a Pred that reads the record at Records[entry] (of RecordCount): the entries,
  // record-list slots and records of the next levels are fetched ahead, so that a search in a large
  // store waits for about one memory access per level rather than three in a row. Entries outside
  // the list (a view not yet told of a removal) are not fetched.
  template <class F>
  size_t PartitionPoint(F&& Pred, const uint8_t* const* Records, size_t RecordCount) const {
    const TRecordSlots slots{Records, RecordCount};
    if (FOrder.empty()) return PrefetchedPartitionPoint(FSize, [&](size_t i) { return &FData[i]; }, slots, Pred);
    const size_t after = PrefetchedPartitionPoint(
        FOrder.size(), [&](size_t i) { return &FData[FOrder[i] * BlockSize]; }, slots, Pred);
    if (after == 0) return 0;
    const size_t c = after - 1;
    const int32_t* chunk = &FData[FOrder[c] * BlockSize];
    return FStart[c] + PrefetchedPartitionPoint(FCount[c], [&](size_t i) { return chunk + i; }, slots, Pred);
  }

  // The same over a keyed view: KeyOrder(Key) answers below 0 when the entry's key alone shows
  // that Pred holds, above 0 that it fails, 0 when the key cannot tell (Pred then reads the
  // entry's record).
  template <class K, class F>
  size_t PartitionPointByKeys(K&& KeyOrder, F&& Pred) const {
    // The entry is read only when its key cannot tell: the entries lie in another array.
    auto test = [&](const TDSViewKey* Key, const int32_t* Entry) {
      const int c = KeyOrder(*Key);
      return c != 0 ? c < 0 : bool(Pred(*Entry));
    };
    if (FOrder.empty()) return KeyedPartitionPoint(FSize, FKeys.data(), FData.data(), test);
    // The chunk: the last whose first entry passes.
    size_t lo = 0, hi = FOrder.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (test(&FFirstKeys[mid], &FData[FOrder[mid] * BlockSize])) lo = mid + 1;
      else hi = mid;
    }
    if (lo == 0) return 0;
    const size_t c = lo - 1, count = FCount[c];
    const TDSViewKey* keys = &FKeys[FOrder[c] * BlockSize];
    const int32_t* entries = &FData[FOrder[c] * BlockSize];
    const TDSViewKey* summary = &FSummary[FOrder[c] * SummaryPerChunk];
    // The block of 64: the last whose first entry passes (the chunk's first does).
    const size_t blocks = (count + SummaryStep - 1) / SummaryStep;
    for (size_t j = 0; j < blocks; j += 4) __builtin_prefetch(summary + j);
    lo = 1, hi = blocks;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (test(&summary[mid], &entries[mid * SummaryStep])) lo = mid + 1;
      else hi = mid;
    }
    const size_t first = (lo - 1) * SummaryStep, n = std::min(SummaryStep, count - first);
    for (size_t j = 0; j < n; j += 4) __builtin_prefetch(keys + first + j);
    lo = 0, hi = n;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (test(&keys[first + mid], &entries[first + mid])) lo = mid + 1;
      else hi = mid;
    }
    return FStart[c] + first + lo;
  }

private:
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
  size_t ChunkOf(size_t I) const {
    const size_t c = FLast;
    if (c < FOrder.size() && I >= FStart[c] && I - FStart[c] < FCount[c]) return c;
    FLast = size_t(std::upper_bound(FStart.begin(), FStart.end(), I) - FStart.begin()) - 1;
    return FLast;
  }
  // The chunk to insert at Index in, split first when full; Index becomes its offset there.
  size_t ChunkForInsert(size_t& Index);
  void InsertEntry(size_t Index, int32_t Value, const TDSViewKey* Key);
  // The first key and the summary of chunk C (its place in view order) from its entry From on.
  void RefreshSummary(size_t C, size_t From);
  // Fill: entries per chunk (three quarters leave room for inserts).
  void ToChunks(size_t Fill = BlockSize * 3 / 4);
  void ToFlat();
  uint32_t NewChunk();

  // Flat: FSize entries. Chunked: chunk k holds FData[k * BlockSize ...]; FOrder lists the chunks in
  // view order with their entry counts and the view index of their first entry.
  TDSViewVector FData;
  TDSViewKeys FKeys;  // beside FData, in its layout, while FKeyed
  bool FKeyed = false;
  // Keyed and chunked: chunk k's every SummaryStep-th key at FSummary[k * SummaryPerChunk ...];
  // FFirstKeys: the first key of each chunk, in FOrder's order.
  static constexpr size_t SummaryStep = 64;
  static constexpr size_t SummaryPerChunk = BlockSize / SummaryStep;
  TDSViewKeys FSummary;
  std::vector<TDSViewKey> FFirstKeys;
  std::vector<uint32_t> FOrder;
  std::vector<uint32_t> FCount;
  std::vector<size_t> FStart;
  std::vector<uint32_t> FFreeChunks;
  size_t FSize = 0;
  mutable size_t FLast = 0;
};
