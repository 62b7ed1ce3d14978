/*
 * Checks Base64 encoding and decoding over raw UTF-16 buffers, strings and single four-character
 * blocks. Tables of texts drive both directions, and the last test sends each of the 256 byte
 * values through and back. Refused text comes back as -1 from the buffer decoder and as false from
 * the string and block decoders.
 */
#include "runtime/pulBase64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesGroupsWithPadding) {
  struct Case { std::vector<uint8_t> bytes; std::u16string text; };
  // Two bytes FF FF give the six-bit groups 63, 63 and 60 (1111 plus two zero bits), hence "//8"
  // and one pad.
  const Case cases[] = {{{'a', 'b', 'c'}, u"YWJj"}, {{0x00}, u"AA=="}, {{0xFF, 0xFF}, u"//8="}, {{}, u""},
                        {{'a', 'b', 'c', 'd'}, u"YWJjZA=="}};
  for (const auto& c : cases) {
    char16_t out[16] = {};
    int32_t n = Base64Encode(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), out);
    EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), c.text);
    EXPECT_EQ(n, Base64EncodedLength(static_cast<int32_t>(c.bytes.size())));
  }
  EXPECT_EQ(Base64EncodedLength(1), 4);
  EXPECT_EQ(Base64EncodedLength(2), 4);
  EXPECT_EQ(Base64EncodedLength(3), 4);
  EXPECT_EQ(Base64EncodedLength(4), 8);
  // Only the length is passed, so padding cannot be deducted: the result is an upper bound for
  // sizing a buffer.
  EXPECT_EQ(Base64DecodedLength(8), 6);
}

TEST(Base64, DecodesAndRefusesBadText) {
  struct Case { std::u16string text; bool skip; int32_t result; };
  // Padding closes a group, not the text: "AA==YWJj" yields 1 + 3 = 4 bytes.
  const Case cases[] = {{u"YWJj", true, 3},  {u"AA==", true, 1},   {u"//8=", true, 2}, {u"YW Jj", true, 3},
                        {u"YW Jj", false, -1}, {u"YWJ", true, -1}, {u"YW-j", true, -1}, {u"YW_j", true, -1},
                        {u"YW\r\nJj\t", true, 3}, {u"AA==YWJj", true, 4}, {u"Y\u0419Jj", true, -1}};
  for (const auto& c : cases) {
    uint8_t out[16] = {};
    EXPECT_EQ(Base64Decode(c.text.data(), static_cast<int32_t>(c.text.size()), out, c.skip), c.result)
        << std::string(c.text.begin(), c.text.end());
  }
  uint8_t out[3];
  EXPECT_EQ(Base64Decode(u"//8=", 4, out, true), 2);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(Base64DecodeString("YWJj", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
  // The vector still holds "abc" here, so the emptiness check below proves that a failed decode
  // clears it.
  EXPECT_FALSE(Base64DecodeString("YWJ", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(Base64, BlocksAndRoundTrip) {
  uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  std::string text = Base64EncodeToString(all, 256);
  std::vector<uint8_t> back;
  ASSERT_TRUE(Base64DecodeString(text, back));
  EXPECT_EQ(back, std::vector<uint8_t>(all, all + 256));
  char16_t four[4];
  const uint8_t two[] = {0xFF, 0xFF};
  Base64EncodeBlock(two, 2, four);
  EXPECT_EQ(std::u16string(four, 4), u"//8=");
  uint8_t b[3];
  int32_t n;
  EXPECT_TRUE(Base64DecodeBlock(four, b, n));
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(Base64DecodeBlock(u"ab.c", b, n));
}
