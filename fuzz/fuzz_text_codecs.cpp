// Text conversions and Base64 on arbitrary bytes: conversions that promise a round trip must keep
// it, the decoder must refuse or decode within the room it was given, never beyond.
// links: runtime
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"

namespace {

// Well-formed UTF-8: shortest forms, no surrogates, at most U+10FFFF.
bool IsWellFormedUtf8(std::string_view S) {
  size_t i = 0;
  while (i < S.size()) {
    const auto c = static_cast<unsigned char>(S[i]);
    size_t n;
    char32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    if (i + n >= S.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(S[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);

  // Every ANSI byte string survives both round trips.
  if (Utf8ToAnsi(AnsiToUtf8(bytes)) != bytes) std::abort();
  if (WideToAnsi(AnsiToWide(bytes)) != bytes) std::abort();

  // UTF-8: well-formed text round-trips exactly; anything else settles after one conversion.
  const std::u16string wide = Utf8ToWide(bytes);
  const std::string back = WideToUtf8(wide);
  if (IsWellFormedUtf8(bytes) && back != bytes) std::abort();
  if (Utf8ToWide(back) != wide) std::abort();

  // The same bytes as UTF-16 code units (lone surrogates included).
  std::u16string units(Size / 2, u'\0');
  for (size_t i = 0; i + 1 < Size; i += 2) units[i / 2] = char16_t(Data[i] | Data[i + 1] << 8);
  const std::string u8 = WideToUtf8(units);
  if (!IsWellFormedUtf8(u8)) std::abort();

  // Base64: decode into exactly the promised room, both text forms alike.
  const auto chars = static_cast<int32_t>(Size);
  std::vector<uint8_t> room(static_cast<size_t>(Base64DecodedLength(chars)));
  for (bool skip : {false, true}) {
    const int32_t n8 = Base64Decode(bytes.data(), chars, room.data(), skip);
    if (n8 > static_cast<int32_t>(room.size())) std::abort();
    const std::vector<uint8_t> first(room.begin(), room.begin() + (n8 > 0 ? n8 : 0));
    std::u16string text16(bytes.begin(), bytes.end());
    for (size_t i = 0; i < Size; ++i) text16[i] = static_cast<unsigned char>(bytes[i]);
    const int32_t n16 = Base64Decode(text16.data(), chars, room.data(), skip);
    if (n16 != n8) std::abort();
    if (n8 > 0 && !std::equal(first.begin(), first.end(), room.begin())) std::abort();
  }
  std::vector<uint8_t> decoded;
  if (Base64DecodeString(bytes, decoded)) {
    // What decodes encodes back to text that decodes to the same bytes.
    std::vector<uint8_t> again;
    if (!Base64DecodeString(Base64EncodeToString(decoded.data(), decoded.size()), again) || again != decoded)
      std::abort();
  }

  // Any bytes encode to exactly the promised length and decode back.
  std::vector<char16_t> enc(static_cast<size_t>(Base64EncodedLength(chars)));
  if (Base64Encode(Data, chars, enc.data()) != static_cast<int32_t>(enc.size())) std::abort();
  std::vector<uint8_t> dec(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(enc.size()))));
  const int32_t n = Base64Decode(enc.data(), static_cast<int32_t>(enc.size()), dec.data(), false);
  if (n != chars || !std::equal(dec.begin(), dec.begin() + n, Data)) std::abort();
  return 0;
}
