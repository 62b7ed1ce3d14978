#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulLargeBlocks.h"

TEST(LargeBlocks, AFreedBlockServesTheNextRequestOfItsSizeClass) {
  LargeBlockTrim();
  SetLargeBlockRetention(size_t(64) << 20, 60);
  const size_t Size = size_t(3) << 20;
  auto* A = static_cast<char*>(LargeBlockAlloc(Size));
  std::memset(A, 1, Size);
  LargeBlockFree(A, Size);
  EXPECT_EQ(LargeBlockKeptBytes(), size_t(4) << 20);  // 3 MiB lies in the 4 MiB class
  void* B = LargeBlockAlloc(Size + 1000);              // same class: the kept block
  EXPECT_EQ(B, A);
  EXPECT_EQ(LargeBlockKeptBytes(), 0u);
  void* C = LargeBlockAlloc(size_t(7) << 20);  // another class: a new block
  EXPECT_NE(C, B);
  LargeBlockFree(B, Size + 1000);
  LargeBlockFree(C, size_t(7) << 20);
  LargeBlockTrim();
  EXPECT_EQ(LargeBlockKeptBytes(), 0u);
  // Small requests are plain heap blocks and never kept.
  void* D = LargeBlockAlloc(100);
  LargeBlockFree(D, 100);
  EXPECT_EQ(LargeBlockKeptBytes(), 0u);
}

TEST(LargeBlocks, KeptBlocksStayWithinTheLimitOldestGoingFirst) {
  LargeBlockTrim();
  SetLargeBlockRetention(size_t(5) << 20, 60);
  const size_t Mib2 = size_t(2) << 20;
  std::vector<void*> Blocks;
  for (int i = 0; i < 3; ++i) Blocks.push_back(LargeBlockAlloc(Mib2));
  for (void* B : Blocks) LargeBlockFree(B, Mib2);
  EXPECT_EQ(LargeBlockKeptBytes(), size_t(4) << 20);  // the first block went back to the system
  EXPECT_EQ(LargeBlockAlloc(Mib2), Blocks[2]);           // the most recently kept comes first
  LargeBlockFree(Blocks[2], Mib2);
  // A retention time of zero keeps nothing beyond the next call.
  SetLargeBlockRetention(size_t(5) << 20, 0);
  EXPECT_EQ(LargeBlockKeptBytes(), 0u);
  SetLargeBlockRetention(size_t(512) << 20, 30);
  LargeBlockTrim();
}

TEST(LargeBlocks, AByteArrayTakesOverABlockWithoutCopyingIt) {
  for (const size_t Capacity : {size_t(64), size_t(1) << 20}) {
    SCOPED_TRACE(Capacity);
    auto* Block = static_cast<uint8_t*>(LargeBlockAlloc(Capacity));
    for (size_t I = 0; I < 40; ++I) Block[I] = uint8_t(I * 7);
    Variant A = VarArrayAdoptBytes(Block, Capacity, 40);
    ASSERT_EQ(A.VarType(), varArray | varByte);
    EXPECT_EQ(VarArrayLowBound(A, 1), 0);
    EXPECT_EQ(VarArrayHighBound(A, 1), 39);
    EXPECT_EQ(VarArrayData(A), Block);  // the block itself
    EXPECT_EQ(VarArrayGet(A, {39}).AsInteger(), int32_t(uint8_t(39 * 7)));
    // A copy shares it until one side changes; a change leaves the other as it was.
    Variant B = A;
    VarArrayPut(B, Variant(int32_t(200)), {0});
    EXPECT_EQ(VarArrayGet(A, {0}).AsInteger(), 0);
    EXPECT_EQ(VarArrayGet(B, {0}).AsInteger(), 200);
    // Growing keeps the elements and zeroes the new ones.
    VarArrayRedim(A, 99);
    EXPECT_EQ(VarArrayGet(A, {39}).AsInteger(), int32_t(uint8_t(39 * 7)));
    EXPECT_EQ(VarArrayGet(A, {99}).AsInteger(), 0);
  }
  // More elements than the block holds: refused (and the block freed).
  void* Block = LargeBlockAlloc(16);
  EXPECT_THROW(VarArrayAdoptBytes(Block, 16, 17), EVariantError);
}
