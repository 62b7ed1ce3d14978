// The entries of a cursor's view: store record positions in view order.
//
// A short view is a plain array. A long one is kept in blocks of BlockSize entries, every block
// but the last one full, each block a ring with its own start. An insert or a removal in the
// middle then moves the entries of one block and one entry per later block, instead of the whole
// tail of a flat array (a sorted insert into a million-row view costs microseconds, not a
// megabyte move); reading by index stays a shift, a mask and one load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class TDSViewSeq {
public:
  static constexpr size_t BlockShift = 10;
  static constexpr size_t BlockSize = size_t(1) << BlockShift;
  static constexpr size_t BlockMask = BlockSize - 1;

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
  const int32_t& operator[](size_t I) const { return FData[Slot(I)]; }
  int32_t& operator[](size_t I) { return FData[Slot(I)]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, std::ptrdiff_t(FSize)}; }

  void clear();
  void reserve(size_t N) { FData.reserve(N > BlockSize ? (N + BlockMask) & ~BlockMask : N); }
  void push_back(int32_t Value) { Insert(FSize, Value); }
  void Insert(size_t Index, int32_t Value);
  void Erase(size_t Index);
  // The entries in order, and back (the order of a sort is made on a plain array).
  std::vector<int32_t> ToVector() const;
  void Assign(std::vector<int32_t> Entries);
  // Keeps the entries that Keep accepts, in their order.
  template <class F>
  void KeepIf(F&& Keep) {
    std::vector<int32_t> v = ToVector();
    std::erase_if(v, [&](int32_t p) { return !Keep(p); });
    Assign(std::move(v));
  }
  // Every entry above Position lowered by one (a record removed from the store's list).
  void LowerAbove(int32_t Position);

private:
  size_t Slot(size_t I) const {
    if (FHead.empty()) return I;
    const size_t block = I >> BlockShift;
    return (block << BlockShift) | ((FHead[block] + I) & BlockMask);
  }
  int32_t& At(size_t Block, size_t K) { return FData[(Block << BlockShift) | ((FHead[Block] + K) & BlockMask)]; }
  void ToBlocks();
  void ToFlat();

  std::vector<int32_t> FData;   // flat: FSize entries; blocks: FHead.size() * BlockSize slots
  std::vector<uint32_t> FHead;  // empty while flat; else the ring start of each block
  size_t FSize = 0;
};
