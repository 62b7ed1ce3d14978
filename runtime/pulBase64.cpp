/*
 * Converts bytes to Base64 characters and back, three bytes to four characters at a time. The
 * Encode and Decode templates walk the input for either character width and pass each group to
 * EncodeGroup or DecodeGroup. The raw-buffer functions need Out to be large enough beforehand,
 * while the string forms size their own buffers with the two length functions and then call the
 * same templates.
 */
#include "runtime/pulBase64.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet index, 64 for "=", -1 for anything else.
int Value(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 64;
  return -1;
}

template <class Ch> void EncodeGroup(const uint8_t* b, int32_t n, Ch* out) {
  // Missing bytes count as zero, and "=" replaces the characters that would hold none of the
  // input. The single byte 77 gives 77 >> 2 = 19 (T) and (77 & 3) << 4 = 16 (Q), hence "TQ==".
  uint8_t b0 = b[0], b1 = n > 1 ? b[1] : 0, b2 = n > 2 ? b[2] : 0;
  out[0] = static_cast<Ch>(kAlphabet[b0 >> 2]);
  out[1] = static_cast<Ch>(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
  out[2] = static_cast<Ch>(n > 1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=');
  out[3] = static_cast<Ch>(n > 2 ? kAlphabet[b2 & 63] : '=');
}

template <class Ch> int32_t Encode(const void* Data, int32_t ByteCount, Ch* Out) {
  auto* p = static_cast<const uint8_t*>(Data);
  int32_t written = 0;
  for (int32_t i = 0; i < ByteCount; i += 3) {
    EncodeGroup(p + i, ByteCount - i < 3 ? ByteCount - i : 3, Out + written);
    written += 4;
  }
  return written;
}

// Bytes of one group; c2/c3 of "=" give fewer bytes.
int32_t DecodeGroup(const int v[4], uint8_t* out) {
  int32_t n = 0;
  // The casts drop high bits already used by the byte before. For "TQ==", (19 << 2) | (16 >> 4)
  // gives 77 again, and the two 64s add no bytes.
  out[n++] = static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4));
  if (v[2] != 64) out[n++] = static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2));
  if (v[3] != 64) out[n++] = static_cast<uint8_t>((v[2] << 6) | v[3]);
  return n;
}

template <class Ch> int32_t Decode(const Ch* Text, int32_t CharCount, uint8_t* Out, bool SkipWhitespace) {
  int v[4];
  int filled = 0;
  int32_t written = 0;
  for (int32_t i = 0; i < CharCount; ++i) {
    auto c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Ch>>(Text[i]));
    if (c == 9 || c == 10 || c == 13 || c == 32) {
      if (SkipWhitespace) continue;
      return -1;
    }
    int x = Value(c);
    if (x < 0) return -1;
    v[filled++] = x;
    if (filled == 4) {
      written += DecodeGroup(v, Out + written);
      filled = 0;
    }
  }
  // An incomplete group fails the whole text: "TQ" without padding gives -1, while empty text
  // gives 0. Groups decoded before a failure are already in Out.
  return filled == 0 ? written : -1;
}

}  // namespace

int32_t Base64EncodedLength(int32_t ByteCount) {
  return ByteCount <= 0 ? 0 : 4 * ((ByteCount + 2) / 3);
}

int32_t Base64DecodedLength(int32_t CharCount) { return CharCount <= 0 ? 0 : (CharCount / 4) * 3; }

int32_t Base64Encode(const void* Data, int32_t ByteCount, char16_t* Out) { return Encode(Data, ByteCount, Out); }

int32_t Base64Decode(const char16_t* Text, int32_t CharCount, uint8_t* Out, bool SkipWhitespace) {
  return Decode(Text, CharCount, Out, SkipWhitespace);
}

int32_t Base64Decode(const char* Text, int32_t CharCount, uint8_t* Out, bool SkipWhitespace) {
  return Decode(Text, CharCount, Out, SkipWhitespace);
}

void Base64EncodeBlock(const uint8_t* Bytes, int32_t Count, char16_t* Out) {
  // The clamp means a Count of 0 still encodes one byte, so Bytes must point to at least one.
  EncodeGroup(Bytes, Count < 1 ? 1 : (Count > 3 ? 3 : Count), Out);
}

bool Base64DecodeBlock(const char16_t* Four, uint8_t* Out, int32_t& Count) {
  int v[4];
  for (int k = 0; k < 4; ++k)
    if ((v[k] = Value(Four[k])) < 0) {
      Count = 0;
      return false;
    }
  Count = DecodeGroup(v, Out);
  return true;
}

std::string Base64EncodeToString(const void* Data, size_t ByteCount) {
  // At this limit of 1610612733 bytes the encoded length is 2147483644, which still fits int32_t.
  if (ByteCount > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4 * 3)) throw std::length_error("Base64");
  std::string s(static_cast<size_t>(Base64EncodedLength(static_cast<int32_t>(ByteCount))), '\0');
  Encode(Data, static_cast<int32_t>(ByteCount), s.data());
  return s;
}

std::u16string Base64EncodeToWide(const void* Data, size_t ByteCount) {
  if (ByteCount > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4 * 3)) throw std::length_error("Base64");
  std::u16string s(static_cast<size_t>(Base64EncodedLength(static_cast<int32_t>(ByteCount))), u'\0');
  Encode(Data, static_cast<int32_t>(ByteCount), s.data());
  return s;
}

bool Base64DecodeString(std::string_view Text, std::vector<uint8_t>& Bytes) {
  // This return leaves Bytes as it was, whereas malformed text empties it.
  if (Text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  auto n = static_cast<int32_t>(Text.size());
  Bytes.assign(static_cast<size_t>(Base64DecodedLength(n)), 0);
  int32_t got = Decode(Text.data(), n, Bytes.data(), true);
  if (got < 0) {
    Bytes.clear();
    return false;
  }
  // Padding and white space make the first size too large: "TQ==" is given 3 bytes and keeps 1.
  Bytes.resize(static_cast<size_t>(got));
  return true;
}
