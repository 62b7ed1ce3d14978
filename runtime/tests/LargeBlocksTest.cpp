#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pulLargeBlocks.h"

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
