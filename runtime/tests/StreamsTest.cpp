/*
 * Checks memory and file streams through their shared read, write, size and position calls. A
 * memory stream can start on a block owned by the caller and moves to its own buffer at the first
 * write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/pulStreams.h"

namespace {

TEST(TpulMemoryStream, ReadsCallerMemoryAndCopiesOnFirstWrite) {
  char Block[10];
  std::memcpy(Block, "0123456789", 10);
  TpulMemoryStream S(Block, 10);
  // No copy is made yet, so the block must stay alive while the stream reads from it.
  EXPECT_EQ(S.Memory(), Block);
  char Buf[4] = {};
  EXPECT_EQ(S.Read(Buf, 3), 3);
  EXPECT_EQ(std::string(Buf, 3), "012");
  S.SetPosition(1);
  S.WriteBuffer("X", 1);
  EXPECT_NE(S.Memory(), Block);
  EXPECT_EQ(Block[1], '1');  // the caller's block is never changed
  EXPECT_EQ(std::string(static_cast<char*>(S.Memory()), 10), "0X23456789");
}

TEST(TpulMemoryStream, CapacityRounding) {
  struct Case {
    int64_t Request, Capacity;
  };
  const Case Cases[] = {{0, 0}, {1, 256}, {256, 256}, {257, 512}, {300, 512}, {4097, 8192},
                        {8191, 8192}, {8192, 8192}, {8193, 16384}, {9000, 16384}};
  for (const auto& C : Cases) EXPECT_EQ(TpulMemoryStream::RoundCapacity(C.Request), C.Capacity) << C.Request;
  TpulMemoryStream S;
  S.SetSize(300);
  EXPECT_EQ(S.Capacity(), 512);
  S.SetSize(9000);
  EXPECT_EQ(S.Capacity(), 16384);
  S.SetPosition(9000);
  // Shrinking below the position pulls the position back to the new end.
  S.SetSize(10);
  EXPECT_EQ(S.Position(), 10);
}

TEST(TpulMemoryStream, WritesGrowZeroFillAndClear) {
  TpulMemoryStream S;
  S.SetPosition(4);
  EXPECT_EQ(S.Write("ab", 2), 2);
  EXPECT_EQ(S.Size(), 6);
  EXPECT_EQ(std::memcmp(S.Memory(), "\0\0\0\0ab", 6), 0);  // the gap reads as zeros
  // Write answers a negative position with a count of 0 and does not throw.
  S.SetPosition(-1);
  EXPECT_EQ(S.Write("a", 1), 0);
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Capacity(), 0);
  char C;
  EXPECT_EQ(S.Read(&C, 1), 0);
  // Read reports a short count, while ReadBuffer must fill the whole request and throws.
  EXPECT_THROW(S.ReadBuffer(&C, 1), EReadError);
}

TEST(TFileStream, CreateWriteReadAndErrors) {
  const std::string Name = ::testing::TempDir() + "/stream.bin";
  {
    // The inner scope closes the file, so its bytes are written before it is opened again.
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("hello", 5);
  }
  TFileStream F(Name, fmOpenRead);
  EXPECT_EQ(F.Size(), 5);
  TpulMemoryStream M;
  // A count of 0 copies the whole source.
  M.CopyFrom(F, 0);
  EXPECT_EQ(std::string(static_cast<char*>(M.Memory()), 5), "hello");
  EXPECT_THROW(TFileStream("/nonexistent-dir/f", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream("/nonexistent-dir/f", fmCreate), EFCreateError);
}

}  // namespace
