#include "engine/DSRecordHeap.h"

#include <algorithm>
#include <utility>

#include "runtime/pulLargeBlocks.h"

namespace {
constexpr size_t FirstBlock = size_t(16) << 10;
constexpr size_t LargestBlock = size_t(2) << 20;
}  // namespace

void TDSRecordHeap::Reset(uint32_t RecordSize) {
  Release();
  FRecordSize = RecordSize;
  FSlot = std::max<size_t>(8, (size_t(RecordSize) + 7) & ~size_t(7));
  FNextBlockSize = FirstBlock;
}

void TDSRecordHeap::NewBlock() {
  size_t size = std::max(FNextBlockSize, FSlot);
  FBlocks.reserve(FBlocks.size() + 1);
  auto* data = static_cast<uint8_t*>(LargeBlockAlloc(size));
  FBlocks.push_back({data, size});
  FNext = data;
  FEnd = data + size;
  FNextBlockSize = std::min(FNextBlockSize * 2, LargestBlock);
}

bool TDSRecordHeap::Owns(const uint8_t* Record) const {
  for (const TBlock& b : FBlocks)
    if (Record >= b.Data && Record < b.Data + b.Size) return true;
  return false;
}

void TDSRecordHeap::Release() {
  for (const TBlock& b : FBlocks) LargeBlockFree(b.Data, b.Size);
  FBlocks.clear();
  FNext = FEnd = FFree = nullptr;
  FNextBlockSize = FirstBlock;
  FLive = 0;
}

void TDSRecordHeap::Swap(TDSRecordHeap& Other) noexcept {
  std::swap(FRecordSize, Other.FRecordSize);
  std::swap(FSlot, Other.FSlot);
  std::swap(FBlocks, Other.FBlocks);
  std::swap(FNext, Other.FNext);
  std::swap(FEnd, Other.FEnd);
  std::swap(FFree, Other.FFree);
  std::swap(FNextBlockSize, Other.FNextBlockSize);
  std::swap(FLive, Other.FLive);
}
