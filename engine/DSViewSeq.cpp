#include "DSViewSeq.h"

#include <algorithm>

void TDSViewSeq::clear() {
  FData.clear();
  FHead.clear();
  FSize = 0;
}

void TDSViewSeq::ToBlocks() {
  // A flat array is a run of blocks that all start at 0.
  const size_t blocks = std::max<size_t>(1, (FSize + BlockMask) >> BlockShift);
  FData.resize(blocks << BlockShift);
  FHead.assign(blocks, 0);
}

void TDSViewSeq::ToFlat() {
  std::vector<int32_t> v = ToVector();
  FHead.clear();
  FData = std::move(v);
}

std::vector<int32_t> TDSViewSeq::ToVector() const {
  if (FHead.empty()) return std::vector<int32_t>(FData.begin(), FData.begin() + std::ptrdiff_t(FSize));
  std::vector<int32_t> v;
  v.reserve(FSize);
  for (size_t b = 0; b < FHead.size(); ++b) {
    const size_t n = std::min(BlockSize, FSize - (b << BlockShift));
    const int32_t* block = FData.data() + (b << BlockShift);
    const size_t first = std::min<size_t>(n, BlockSize - FHead[b]);
    v.insert(v.end(), block + FHead[b], block + FHead[b] + first);
    v.insert(v.end(), block, block + (n - first));
  }
  return v;
}

void TDSViewSeq::Assign(std::vector<int32_t> Entries) {
  FSize = Entries.size();
  FData = std::move(Entries);
  FHead.clear();
  if (FSize > BlockSize) ToBlocks();
}

void TDSViewSeq::LowerAbove(int32_t Position) {
  for (size_t i = 0; i < FSize; ++i) {
    int32_t& v = FData[Slot(i)];
    if (v > Position) --v;
  }
}

void TDSViewSeq::Insert(size_t Index, int32_t Value) {
  if (Index > FSize) Index = FSize;
  if (FHead.empty()) {
    if (FSize < BlockSize) {
      FData.insert(FData.begin() + std::ptrdiff_t(Index), Value);
      ++FSize;
      return;
    }
    ToBlocks();
  }
  if (FSize == FHead.size() << BlockShift) {
    FData.resize(FData.size() + BlockSize);
    FHead.push_back(0);
  }
  const size_t block = Index >> BlockShift, k = Index & BlockMask;
  const size_t last = FSize >> BlockShift;  // the block that grows by one
  if (block == last) {
    const size_t count = FSize - (last << BlockShift);
    for (size_t j = count; j > k; --j) At(block, j) = At(block, j - 1);
    At(block, k) = Value;
  } else {
    // The block is full: its last entry moves on to the front of the next block, and so on.
    int32_t carry = At(block, BlockMask);
    for (size_t j = BlockMask; j > k; --j) At(block, j) = At(block, j - 1);
    At(block, k) = Value;
    for (size_t b = block + 1; b <= last; ++b) {
      const uint32_t head = uint32_t((FHead[b] + BlockMask) & BlockMask);
      int32_t& slot = FData[(b << BlockShift) | head];
      const int32_t out = slot;  // the full block's last entry (unused in the last block)
      slot = carry;
      FHead[b] = head;
      carry = out;
    }
  }
  ++FSize;
}

void TDSViewSeq::Erase(size_t Index) {
  if (Index >= FSize) return;
  if (FHead.empty()) {
    FData.erase(FData.begin() + std::ptrdiff_t(Index));
    --FSize;
    return;
  }
  const size_t block = Index >> BlockShift, k = Index & BlockMask;
  const size_t last = (FSize - 1) >> BlockShift;
  const size_t count = block == last ? FSize - (last << BlockShift) : BlockSize;
  for (size_t j = k; j + 1 < count; ++j) At(block, j) = At(block, j + 1);
  // Each later block hands its first entry back to the end of the block before it.
  for (size_t b = block; b < last; ++b) {
    const size_t next = b + 1;
    const int32_t front = FData[(next << BlockShift) | FHead[next]];
    FHead[next] = uint32_t((FHead[next] + 1) & BlockMask);
    At(b, BlockMask) = front;
  }
  --FSize;
  if (FSize == (FHead.size() - 1) << BlockShift) {
    FHead.pop_back();
    FData.resize(FHead.size() << BlockShift);
  }
  if (FSize <= BlockSize / 2) ToFlat();
}
