/*
 * Covers the digests, the scrambler, the packed login data, the password hash and digest, and
 * Base64. The parts build on each other: login data is scrambled behind its format byte, and the
 * password digest is computed from the hex text of the password hash. Known results pin the basic
 * algorithms, while the rest is checked by reversing or recomputing a result and by feeding in
 * damaged data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "connection/rotSecurity.h"

TEST(Digests, PublishedVectors) {
  // The lengths matter: the third input has 56 bytes, so the padding byte and the 8-byte length no
  // longer fit in its 64-byte block and a second one is needed. The million letters run through
  // many blocks.
  struct Case {
    std::string Input, Md5, Sha1;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(MD5DigestToHex(MD5Buffer(c.Input.data(), c.Input.size())), c.Md5);
    EXPECT_EQ(SHA1DigestToHex(SHA1Buffer(c.Input.data(), c.Input.size())), c.Sha1);
  }
  // Incremental steps give the same digest as one pass.
  TSHA1Context ctx;
  std::string s = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // Single bytes force the context to collect a block across calls.
  for (char ch : s) ctx.Update(&ch, 1);
  EXPECT_EQ(SHA1DigestToHex(ctx.Finish()), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(Scrambler, AutokeyOnPlainText) {
  uint8_t data[] = {0, 0, 0, 0, 1, 2, 3};
  uint8_t copy[sizeof data];
  // Scrambling works in place, so the plain bytes are kept for the comparison after the way back.
  std::copy(std::begin(data), std::end(data), copy);
  uint32_t r1 = ScrambleBuffer(rotScrambleSeed, data, sizeof data);
  // The plain byte at the start is 0, and XOR with 0 leaves the key byte itself visible in the
  // output.
  EXPECT_NE(0, std::memcmp(data, copy, sizeof data));
  // First output byte is the plain byte XOR bits 8-15 of the seed.
  EXPECT_EQ(data[0], static_cast<uint8_t>(rotScrambleSeed >> 8));
  uint32_t r2 = UnscrambleBuffer(rotScrambleSeed, data, sizeof data);
  EXPECT_EQ(r1, r2); // both sides advance the register with the plain text
  EXPECT_EQ(0, std::memcmp(data, copy, sizeof data));
}

TEST(LoginData, PackFormatTwo) {
  TBytes empty = PackLoginData("", "");
  // One format byte and two empty texts with a four-byte count each.
  ASSERT_EQ(empty.size(), 9u);
  EXPECT_EQ(empty[0], 2);
  TBytes plain(empty.begin(), empty.end());
  // The format byte stays in clear, so unscrambling starts behind it; including it would shift the
  // whole key stream.
  UnscrambleBuffer(rotScrambleSeed, plain.data() + 1, plain.size() - 1);
  EXPECT_EQ(plain, (TBytes{2, 0, 0, 0, 0, 0, 0, 0, 0}));

  TBytes packed = PackLoginData("Иван", "p@ss");
  // Both texts have 4 characters of two bytes: 9 + 16 = 25.
  EXPECT_EQ(packed.size(), 9u + 2 * (4 + 4));
  // The password never appears in clear, neither as UTF-16 nor as bytes.
  std::string raw(packed.begin(), packed.end());
  // The length is given because the pattern contains zero bytes; the eighth byte is the terminator
  // of the literal, which serves as the high byte of the last letter.
  EXPECT_EQ(raw.find("p\0@\0s\0s", 0, 8), std::string::npos);
  std::string user, pass;
  UnpackLoginData(packed, user, pass);
  EXPECT_EQ(user, "Иван");
  EXPECT_EQ(pass, "p@ss");
}

TEST(LoginData, OlderFormatsAndFaults) {
  // Format 0: plain single-byte texts (Windows-1251).
  TBytes f0 = {0, 2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 0xCF, 0xE0, 'x'};
  std::string user, pass;
  UnpackLoginData(f0, user, pass);
  EXPECT_EQ(user, "ab");
  // 0xCF and 0xE0 are the two Cyrillic letters in Windows-1251; the result comes back as UTF-8.
  EXPECT_EQ(pass, "Паx");
  // Format 1: the same, scrambled.
  TBytes f1 = f0;
  f1[0] = 1;
  // The format byte is left out here as well, since the reader needs it in clear to choose the
  // format.
  ScrambleBuffer(rotScrambleSeed, f1.data() + 1, f1.size() - 1);
  UnpackLoginData(f1, user, pass);
  EXPECT_EQ(user, "ab");
  EXPECT_EQ(pass, "Паx");

  TBytes f3 = {3, 0, 0, 0, 0};
  try {
    UnpackLoginData(f3, user, pass);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Примененный алгоритм шифрации паролей не поддерживается");
  }
  // Counts beyond the data are refused instead of read past the end.
  TBytes truncated = {0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  EXPECT_THROW(UnpackLoginData(truncated, user, pass), EpulLoginDataError);
  TBytes packed = PackLoginData("user", "password");
  // The cut hits the password: its count still says 8 characters, or 16 bytes, but 13 are left.
  packed.resize(packed.size() - 3);
  EXPECT_THROW(UnpackLoginData(packed, user, pass), EpulLoginDataError);
  // Without any bytes there is not even a format to read.
  EXPECT_THROW(UnpackLoginData({}, user, pass), EpulLoginDataError);
}

TEST(PasswordHash, AliasCaseIgnoredPasswordCaseKept) {
  auto h1 = ComputePasswordHash("Admin", "Secret");
  EXPECT_EQ(h1, ComputePasswordHash("ADMIN", "Secret"));
  EXPECT_EQ(h1, ComputePasswordHash("admin", "Secret"));
  EXPECT_NE(h1, ComputePasswordHash("admin", "secret"));
  // Case is folded for Cyrillic aliases too, not just for ASCII ones.
  EXPECT_EQ(ComputePasswordHash("оператор", "x"), ComputePasswordHash("ОПЕРАТОР", "x"));
  EXPECT_EQ(MD5DigestToHex(h1).size(), 32u);
}

TEST(PasswordDigest, FreshEachTimeAndVerifiable) {
  auto hash = MD5DigestToHex(ComputePasswordHash("admin", "pw"));
  auto d1 = ComputePasswordDigest(hash);
  auto d2 = ComputePasswordDigest(hash);
  // Two calls may fall into the same millisecond, so the nonce has to differ by itself.
  EXPECT_NE(d1.Nonce, d2.Nonce);
  EXPECT_EQ(d1.Nonce.size(), 24u);
  // Ten characters of date, the T at index 10 and twelve of time make 23.
  EXPECT_EQ(d1.Created.size(), 23u);
  EXPECT_EQ(d1.Created[10], 'T');
  EXPECT_EQ(d1.Digest.size(), 40u);
  // Nonce, creation time and hash are all it takes to compute the digest again, which is how the
  // other side can check it without the password.
  EXPECT_EQ(d1.Digest, ComputeDigestText(d1.Nonce, d1.Created, hash));
  // Upper-case hash text gives the same digest: it is lower-cased first.
  std::string upper = hash;
  for (auto& c : upper) c = static_cast<char>(toupper(c));
  EXPECT_EQ(d1.Digest, ComputeDigestText(d1.Nonce, d1.Created, upper));
}

TEST(Base64, RoundTrip) {
  EXPECT_EQ(EncodeBase64("foobar", 6), "Zm9vYmFy");
  // Two bytes leave one padding character, and the four bytes of "foob" below leave two.
  EXPECT_EQ(EncodeBase64("fo", 2), "Zm8=");
  TBytes out;
  ASSERT_TRUE(DecodeBase64("Zm9vYg==", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "foob");
  // A character outside the alphabet makes decoding return false instead of being skipped.
  EXPECT_FALSE(DecodeBase64("Zm9v*", out));
}
