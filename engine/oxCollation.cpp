#include "oxCollation.h"

#include <array>

namespace {

// Weight of one character: primary (letter identity), accent and case.
struct TWeight {
  uint32_t Primary;
  uint8_t Accent;
  uint8_t Upper;
};

constexpr uint32_t GroupSymbol = 0x000000;
constexpr uint32_t GroupDigit = 0x100000;
constexpr uint32_t GroupLatin = 0x200000;
constexpr uint32_t GroupCyrillic = 0x300000;
constexpr uint32_t GroupOther = 0x400000;

// Russian alphabet order with Ё after Е, and the Ukrainian and Belarusian letters placed next to
// their neighbours; lower-case code points.
constexpr char16_t CyrillicOrder[] = u"абвгґдеёєжзиіїйклмнопрстуўфхцчшщъыьэюя";

struct TTables {
  std::array<TWeight, 128> Ascii{};
  std::array<uint32_t, 0x100> Cyr{};  // U+0400..U+04FF lower-case rank + 1, 0 = none

  TTables() {
    for (int c = 0; c < 128; ++c) {
      TWeight w{GroupSymbol + uint32_t(c), 0, 0};
      if (c >= '0' && c <= '9') w.Primary = GroupDigit + uint32_t(c - '0');
      else if (c >= 'a' && c <= 'z') w.Primary = GroupLatin + uint32_t(c - 'a') * 4;
      else if (c >= 'A' && c <= 'Z') w = {GroupLatin + uint32_t(c - 'A') * 4, 0, 1};
      Ascii[c] = w;
    }
    uint32_t rank = 1;
    for (const char16_t* p = CyrillicOrder; *p; ++p, ++rank)
      if (*p >= 0x400 && *p < 0x500) Cyr[*p - 0x400] = rank;
  }
};

const TTables& Tables() {
  static const TTables t;
  return t;
}

// Latin-1 letters: base letter and accent number (upper-case range 0xC0-0xDE mirrors 0xE0-0xFE).
// Base letters of 0xE0..0xFF (0xF7 is the division sign; 0xDF and 0xFF are handled apart).
constexpr char Latin1Base[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

TWeight WeightOf(uint32_t cp) {
  const TTables& t = Tables();
  if (cp < 128) return t.Ascii[cp];
  if (cp >= 0x400 && cp < 0x500) {
    uint32_t lower = cp;
    uint8_t upper = 0;
    if (cp >= 0x410 && cp < 0x430) lower = cp + 0x20, upper = 1;
    else if (cp < 0x410) lower = cp + 0x50, upper = 1;
    else if (cp >= 0x460 && (cp & 1) == 0) lower = cp + 1, upper = 1;  // the paired letters from U+0460 on
    uint32_t r = t.Cyr[lower - 0x400];
    if (r) return {GroupCyrillic + r * 4, 0, upper};
    return {GroupCyrillic + 0x1000 + lower, 0, upper};
  }
  if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
    uint8_t upper = cp < 0xE0 && cp != 0xDF;
    uint32_t lower = upper ? cp + 0x20 : cp;
    char base = lower == 0xFF ? 'y' : lower == 0xDF ? 's' : Latin1Base[lower - 0xE0];
    return {GroupLatin + uint32_t(base - 'a') * 4, uint8_t(1 + (lower & 0x1F)), upper};
  }
  if ((cp >= 0x80 && cp < 0xC0) || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp < 0x2C00) ||
      (cp >= 0x3000 && cp < 0x3040))
    return {GroupSymbol + cp, 0, 0};
  return {GroupOther + cp, 0, 0};
}

// Decodes one UTF-8 character; malformed bytes stand for themselves.
inline uint32_t NextUtf8(const unsigned char*& p, const unsigned char* end) {
  unsigned c = *p++;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0 && p < end && (p[0] & 0xC0) == 0x80) return ((c & 0x1F) << 6) | (*p++ & 0x3F);
  if ((c & 0xF0) == 0xE0 && end - p >= 2 && (p[0] & 0xC0) == 0x80 && (p[1] & 0xC0) == 0x80) {
    uint32_t r = ((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
    p += 2;
    return r;
  }
  if ((c & 0xF8) == 0xF0 && end - p >= 3 && (p[0] & 0xC0) == 0x80 && (p[1] & 0xC0) == 0x80 &&
      (p[2] & 0xC0) == 0x80) {
    uint32_t r = ((c & 0x07) << 18) | ((p[0] & 0x3F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    p += 3;
    return r;
  }
  return 0xDC00 + c;  // a lone byte: a private weight of its own
}

inline uint32_t NextUtf16(const char16_t*& p, const char16_t* end) {
  uint32_t c = *p++;
  if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000)
    c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
  return c;
}

template <typename Ch, typename Next>
int CompareImpl(const Ch* a, const Ch* ae, const Ch* b, const Ch* be, bool IgnoreCase, Next next) {
  int accentDiff = 0, caseDiff = 0;
  const auto& ascii = Tables().Ascii;
  while (a < ae && b < be) {
    TWeight wa, wb;
    // Fast path: plain ASCII on both sides.
    if (uint32_t(*a) < 0x80 && uint32_t(*b) < 0x80) {
      wa = ascii[uint32_t(*a++)];
      wb = ascii[uint32_t(*b++)];
    } else {
      wa = WeightOf(next(a, ae));
      wb = WeightOf(next(b, be));
    }
    if (wa.Primary != wb.Primary) return wa.Primary < wb.Primary ? -1 : 1;
    if (!accentDiff && wa.Accent != wb.Accent) accentDiff = wa.Accent < wb.Accent ? -1 : 1;
    if (!caseDiff && wa.Upper != wb.Upper) caseDiff = wa.Upper < wb.Upper ? -1 : 1;
  }
  if (a < ae) return 1;
  if (b < be) return -1;
  if (accentDiff) return accentDiff;
  return IgnoreCase ? 0 : caseDiff;
}

}  // namespace

int CompareStringSort(const char* A, size_t LenA, const char* B, size_t LenB, bool IgnoreCase) {
  auto a = reinterpret_cast<const unsigned char*>(A);
  auto b = reinterpret_cast<const unsigned char*>(B);
  return CompareImpl(a, a + LenA, b, b + LenB, IgnoreCase,
                     [](const unsigned char*& p, const unsigned char* e) { return NextUtf8(p, e); });
}

int CompareStringSortW(const char16_t* A, size_t LenA, const char16_t* B, size_t LenB, bool IgnoreCase) {
  return CompareImpl(A, A + LenA, B, B + LenB, IgnoreCase,
                     [](const char16_t*& p, const char16_t* e) { return NextUtf16(p, e); });
}
