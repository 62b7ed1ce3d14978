/*
 * Supplies the hashing, scrambling and encoding behind logins and stored login data. A password is
 * hashed together with its alias by MD5, and that hash goes with a random nonce and a creation
 * time into a SHA-1 digest, so the two steps must stay the same wherever a digest is made or
 * checked. Separately, PackLoginData and UnpackLoginData turn a user name and password into a
 * scrambled byte block and back, reading through a bounds-checked cursor. Text is hashed as UTF-16
 * with the low byte first, whatever the machine's byte order.
 */
#include "connection/rotSecurity.h"

#include <cstring>
#include <ctime>

#include "runtime/pulClock.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotText.h"

namespace {

// ---- MD5 (RFC 1321) ----
struct TMD5 {
  // The start values of the standard; Chunk changes them, so one object serves one message.
  uint32_t A = 0x67452301, B = 0xefcdab89, C = 0x98badcfe, D = 0x10325476;
  static uint32_t Rol(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
  void Chunk(const uint8_t* p) {
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t M[16];
    // MD5 reads its words low byte first, the opposite of SHA-1 below.
    for (int i = 0; i < 16; ++i)
      M[i] = p[i * 4] | (p[i * 4 + 1] << 8) | (p[i * 4 + 2] << 16) | (uint32_t(p[i * 4 + 3]) << 24);
    uint32_t a = A, b = B, c = C, d = D;
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      // Each group of 16 steps has its own mixing function and its own order of message words:
      // step 16 takes word (5*16+1)%16 = 1, step 32 word 5 and step 48 word 0.
      if (i < 16) { f = (b & c) | (~b & d); g = i; }
      else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
      else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
      else { f = c ^ (b | ~d); g = (7 * i) % 16; }
      uint32_t t = d;
      d = c;
      c = b;
      // b and a still hold their old values here, and f was computed before the shift; moving any
      // of these assignments changes the hash.
      b = b + Rol(a + f + K[i] + M[g], R[i]);
      a = t;
    }
    A += a; B += b; C += c; D += d;
  }
};

std::string ToHex(const uint8_t* p, size_t n) {
  // The digits are lower case, which matters because hex text is itself hashed in
  // ComputeDigestText and compared there letter by letter.
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

const uint32_t* Crc32Table() {
  // The CRC-32 table in its reflected form, built once on first use even when several threads
  // arrive together.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table.data();
}

void PutU32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A cursor that refuses to read past the end of the data.
struct TSecurityReader {
  const TBytes& Data;
  size_t Pos;
  uint32_t U32() {
    // Pos never exceeds the size, so the subtraction cannot wrap. Comparing with what is left also
    // avoids adding an unchecked length to Pos.
    if (Data.size() - Pos < 4) Fail();
    uint32_t v = Data[Pos] | (Data[Pos + 1] << 8) | (Data[Pos + 2] << 16) | (uint32_t(Data[Pos + 3]) << 24);
    Pos += 4;
    return v;
  }
  std::string Ansi() {
    uint32_t n = U32();
    if (Data.size() - Pos < n) Fail();
    std::string s(reinterpret_cast<const char*>(Data.data() + Pos), n);
    Pos += n;
    return AnsiToUtf8(s);
  }
  std::string Wide() {
    uint32_t n = U32();
    // n counts UTF-16 units, not bytes. Halving the remainder avoids overflow from doubling n:
    // with 7 bytes left there is room for 3 units, so n = 4 fails.
    if ((Data.size() - Pos) / 2 < n) Fail();
    std::u16string w(n, u'\0');
    for (uint32_t i = 0; i < n; ++i) w[i] = static_cast<char16_t>(Data[Pos + 2 * i] | (Data[Pos + 2 * i + 1] << 8));
    Pos += 2 * size_t(n);
    return WideToUtf8(w);
  }
  [[noreturn]] static void Fail() { throw EpulLoginDataError("Неверный формат сохраненных учетных данных"); }
};

void AppendUtf16Bytes(std::string& Out, const std::u16string& Text) {
  for (char16_t c : Text) {
    Out.push_back(static_cast<char>(c & 0xFF));
    Out.push_back(static_cast<char>(c >> 8));
  }
}

} // namespace

TMD5Digest MD5Buffer(const void* Block, size_t Count) {
  TMD5 m;
  const auto* p = static_cast<const uint8_t*>(Block);
  size_t full = Count / 64 * 64;
  for (size_t i = 0; i < full; i += 64) m.Chunk(p + i);
  uint8_t tail[128] = {};
  size_t rest = Count - full;
  if (rest) std::memcpy(tail, p + full, rest);
  tail[rest] = 0x80;
  // The tail needs the 0x80 mark and 8 length bytes besides the rest. A rest of 55 gives 64 and
  // fits one block; 56 gives 65 and takes two.
  size_t tailLen = rest + 1 + 8 <= 64 ? 64 : 128;
  uint64_t bits = uint64_t(Count) * 8;
  // The length in bits goes last, low byte first.
  for (int i = 0; i < 8; ++i) tail[tailLen - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  m.Chunk(tail);
  if (tailLen == 128) m.Chunk(tail + 64);
  TMD5Digest d;
  uint32_t words[4] = {m.A, m.B, m.C, m.D};
  for (int i = 0; i < 16; ++i) d[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
  return d;
}

std::string MD5DigestToHex(const TMD5Digest& Digest) { return ToHex(Digest.data(), Digest.size()); }

TSHA1Context::TSHA1Context() : FState{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, FBuffer{} {}

void TSHA1Context::Transform(const uint8_t* p) {
  auto rol = [](uint32_t x, int c) { return (x << c) | (x >> (32 - c)); };
  uint32_t w[80];
  // SHA-1 reads its words high byte first.
  for (int i = 0; i < 16; ++i)
    w[i] = (uint32_t(p[i * 4]) << 24) | (p[i * 4 + 1] << 16) | (p[i * 4 + 2] << 8) | p[i * 4 + 3];
  for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999; }
    else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1; }
    else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDC; }
    else { f = b ^ c ^ d; k = 0xCA62C1D6; }
    uint32_t t = rol(a, 5) + f + e + k + w[i];
    e = d; d = c; c = rol(b, 30); b = a; a = t;
  }
  FState[0] += a; FState[1] += b; FState[2] += c; FState[3] += d; FState[4] += e;
}

// Input may arrive in pieces of any size and gives the same digest as one call. Bytes gather in
// FBuffer, and a full block is processed at once, so FUsed is below 64 between calls.
void TSHA1Context::Update(const void* Block, size_t Count) {
  const auto* p = static_cast<const uint8_t*>(Block);
  FLength += Count;
  while (Count) {
    size_t take = std::min(Count, size_t(64) - FUsed);
    std::memcpy(FBuffer + FUsed, p, take);
    FUsed += take;
    p += take;
    Count -= take;
    if (FUsed == 64) {
      Transform(FBuffer);
      FUsed = 0;
    }
  }
}

TSHA1Digest TSHA1Context::Finish() {
  // Taken before padding, because Update adds the padding bytes to FLength as well.
  uint64_t bits = FLength * 8;
  uint8_t pad = 0x80;
  Update(&pad, 1);
  // Zeros run up to position 56, leaving 8 bytes for the length. After a 3-byte message the mark
  // brings FUsed to 4, so 52 zeros follow; if the mark lands beyond 56, the zeros finish that
  // block and continue in the next.
  uint8_t zero = 0;
  while (FUsed != 56) Update(&zero, 1);
  uint8_t len[8];
  for (int i = 0; i < 8; ++i) len[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  // These 8 bytes fill the block, which makes Update process it; only then does FState hold the
  // result. The context has now taken in padding and cannot continue the message.
  Update(len, 8);
  TSHA1Digest d;
  for (int i = 0; i < 20; ++i) d[i] = static_cast<uint8_t>(FState[i / 4] >> (24 - 8 * (i % 4)));
  return d;
}

TSHA1Digest SHA1Buffer(const void* Block, size_t Count) {
  TSHA1Context ctx;
  ctx.Update(Block, Count);
  return ctx.Finish();
}

std::string SHA1DigestToHex(const TSHA1Digest& Digest) { return ToHex(Digest.data(), Digest.size()); }

uint32_t ScrambleBuffer(uint32_t Seed, void* Block, size_t Length) {
  const uint32_t* table = Crc32Table();
  auto* p = static_cast<uint8_t*>(Block);
  uint32_t reg = Seed;
  for (size_t i = 0; i < Length; ++i) {
    uint8_t plain = p[i];
    // The mask is the register's second-lowest byte: with a register of 0x12345678 and a plain
    // byte of 0x41, 0x41 ^ 0x56 stores 0x17. The register then advances by the plain byte, so each
    // mask depends on the bytes before it. The returned register can seed the next piece of the
    // same data.
    p[i] = plain ^ static_cast<uint8_t>(reg >> 8);
    reg = (reg >> 8) ^ table[(reg ^ plain) & 0xFF];
  }
  return reg;
}

uint32_t UnscrambleBuffer(uint32_t Seed, void* Block, size_t Length) {
  const uint32_t* table = Crc32Table();
  auto* p = static_cast<uint8_t*>(Block);
  uint32_t reg = Seed;
  for (size_t i = 0; i < Length; ++i) {
    // The plain byte must be recovered first, since the register advances by it just as in
    // ScrambleBuffer; feeding it the scrambled byte would spoil everything after the first byte.
    uint8_t plain = p[i] ^ static_cast<uint8_t>(reg >> 8);
    p[i] = plain;
    reg = (reg >> 8) ^ table[(reg ^ plain) & 0xFF];
  }
  return reg;
}

TBytes PackLoginData(const std::string& UserName, const std::string& Password) {
  std::u16string user = Utf8ToWide(UserName), pass = Utf8ToWide(Password);
  TBytes out;
  // One format byte, two 4-byte lengths and 2 bytes per UTF-16 unit: "ab" with "c" takes 9 + 2 * 3
  // = 15 bytes.
  out.reserve(9 + 2 * (user.size() + pass.size()));
  out.push_back(2);
  for (const auto* text : {&user, &pass}) {
    PutU32(out, static_cast<uint32_t>(text->size()));
    for (char16_t c : *text) {
      out.push_back(static_cast<uint8_t>(c & 0xFF));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  // The format byte stays unscrambled because UnpackLoginData reads it to decide how to treat the
  // rest.
  ScrambleBuffer(rotScrambleSeed, out.data() + 1, out.size() - 1);
  return out;
}

void UnpackLoginData(const TBytes& Data, std::string& UserName, std::string& Password) {
  UserName.clear();
  Password.clear();
  // An empty block has no format byte; stopping here also keeps plain.size() - 1 below from
  // wrapping.
  if (Data.empty()) TSecurityReader::Fail();
  uint8_t format = Data[0];
  if (format > 2) throw Exception("Примененный алгоритм шифрации паролей не поддерживается");
  TBytes plain = Data;
  // Format 0 is plain ANSI text, 1 is scrambled ANSI and 2 is scrambled UTF-16. The work is done
  // on a copy, so the caller's data stays scrambled.
  if (format != 0) UnscrambleBuffer(rotScrambleSeed, plain.data() + 1, plain.size() - 1);
  TSecurityReader r{plain, 1};
  if (format == 2) {
    UserName = r.Wide();
    Password = r.Wide();
  } else {
    UserName = r.Ansi();
    Password = r.Ansi();
  }
}

TMD5Digest ComputePasswordHash(const std::string& UserAlias, const std::string& Password) {
  std::u16string text;
  // The hashed text is the seed's low half, the upper-cased alias, the seed's high half and the
  // password. The alias therefore matches in any case while the password is case-sensitive.
  // Changing the seed or the order would invalidate stored hashes.
  text.push_back(static_cast<char16_t>(rotScrambleSeed & 0xFFFF));
  text += UpperCaseUtf16(Utf8ToWide(UserAlias));
  text.push_back(static_cast<char16_t>(rotScrambleSeed >> 16));
  text += Utf8ToWide(Password);
  std::string bytes;
  AppendUtf16Bytes(bytes, text);
  return MD5Buffer(bytes.data(), bytes.size());
}

std::string ComputeDigestText(const std::string& Nonce, const std::string& Created, const std::string& HashText) {
  std::string lower = HashText;
  // Only A to Z are lowered, so a hash stored in upper-case hex gives the same digest as the text
  // from ToHex.
  for (auto& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  std::string bytes;
  // The three parts are joined without separators, in this order, and the checking side has to
  // join them the same way.
  AppendUtf16Bytes(bytes, Utf8ToWide(Nonce + Created + lower));
  return SHA1DigestToHex(SHA1Buffer(bytes.data(), bytes.size()));
}

TPasswordDigest ComputePasswordDigest(const std::string& HashText, int64_t ClockOffsetMs) {
  TPasswordDigest d;
  auto nonce = RandomGuidBytes();
  d.Nonce = EncodeBase64(nonce.data(), nonce.size());
  // The creation time is checked against the server's clock; the stand-in reads the program's clock
  // and a real server its own, which the program's clock is unless a "today" is injected.
  auto ms = ClockUnixMs() - ClockOffsetMs;
  // The time is split into whole seconds and a fraction: 1500 ms gives second 1 and ".500". It is
  // written in UTC without a zone mark.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  d.Created = buf;
  // The digest covers the exact Nonce and Created strings, so they must travel unaltered;
  // reformatting the time would make the check fail.
  d.Digest = ComputeDigestText(d.Nonce, d.Created, HashText);
  return d;
}

TPasswordDigest ComputePasswordDigestFromHash(const TMD5Digest& Hash, int64_t ClockOffsetMs) {
  return ComputePasswordDigest(MD5DigestToHex(Hash), ClockOffsetMs);
}

std::string EncodeBase64(const void* Data, size_t Count) { return Base64EncodeToString(Data, Count); }

bool DecodeBase64(const std::string& Text, TBytes& Out) {
  // Out is first sized by the computed length and later cut to the bytes really decoded; on
  // failure it is left empty.
  Out.assign(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(Text.size()))), 0);
  int32_t n = Base64Decode(Text.data(), static_cast<int32_t>(Text.size()), Out.data(), true);
  if (n < 0) {
    Out.clear();
    return false;
  }
  Out.resize(static_cast<size_t>(n));
  return true;
}

std::array<uint8_t, 16> RandomGuidBytes() {
  std::array<uint8_t, 16> g;
  SystemRandomBytes(g.data(), g.size());
  g[7] = static_cast<uint8_t>((g[7] & 0x0F) | 0x40); // version 4 (Data3's high byte in memory order)
  // The top two bits become 10, the variant of standard GUIDs: 0xFF turns into 0xBF. The other
  // bits stay random.
  g[8] = static_cast<uint8_t>((g[8] & 0x3F) | 0x80);
  return g;
}
