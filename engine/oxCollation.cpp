#include "engine/oxCollation.h"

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

namespace {

// Rank of an ASCII symbol (a code point below 0x80 that is neither digit nor letter), 0 to 65.
uint32_t SymbolRank(uint32_t cp) {
  static const std::array<uint8_t, 128> ranks = [] {
    std::array<uint8_t, 128> r{};
    uint8_t n = 0;
    for (int c = 0; c < 128; ++c)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) r[c] = n++;
    return r;
  }();
  return ranks[cp];
}

// The primary code of a weight: one byte for letters, digits and ASCII symbols; longer codes
// behind a lead byte that keeps their group's place in the order. Returns the bytes written.
size_t PutPrimaryCode(const TWeight& w, uint8_t* out) {
  uint32_t group = w.Primary >> 20, off = w.Primary & 0xFFFFF;
  switch (group) {
    case 0:
      if (off < 0x80) {
        out[0] = uint8_t(1 + SymbolRank(off));
        return 1;
      }
      out[0] = 0x61, out[1] = uint8_t(off >> 16), out[2] = uint8_t(off >> 8), out[3] = uint8_t(off);
      return 4;
    case 1: out[0] = uint8_t(0x62 + off); return 1;
    case 2: out[0] = uint8_t(0x6C + off / 4); return 1;
    case 3:
      if (off / 4 <= 48 && off % 4 == 0) {
        out[0] = uint8_t(0x86 + off / 4);
        return 1;
      }
      out[0] = 0xB8, out[1] = uint8_t(off >> 8), out[2] = uint8_t(off);
      return 3;
    default:
      out[0] = 0xF0, out[1] = uint8_t(off >> 16), out[2] = uint8_t(off >> 8), out[3] = uint8_t(off);
      return 4;
  }
}

// One-byte codes of the ASCII characters and of the two-byte UTF-8 characters U+0080..U+047F.
struct TKeyChar {
  uint8_t Code;  // 0: no one-byte code
  uint8_t Accent;
  uint8_t Upper;
};

struct TKeyTables {
  std::array<TKeyChar, 128> Ascii{};
  std::array<TKeyChar, 0x480> Two{};
  TKeyTables() {
    uint8_t buf[4];
    for (uint32_t c = 0; c < 128; ++c) {
      TWeight w = WeightOf(c);
      Ascii[c] = {PutPrimaryCode(w, buf) == 1 ? buf[0] : uint8_t(0), w.Accent, w.Upper};
    }
    for (uint32_t c = 0x80; c < 0x480; ++c) {
      TWeight w = WeightOf(c);
      Two[c] = {PutPrimaryCode(w, buf) == 1 ? buf[0] : uint8_t(0), w.Accent, w.Upper};
    }
  }
};

const TKeyTables& KeyTables() {
  static const TKeyTables t;
  return t;
}

}  // namespace

void AppendStringSortKey(const char* Text, size_t Len, bool IgnoreCase, std::vector<uint8_t>& Key) {
  auto p = reinterpret_cast<const unsigned char*>(Text);
  auto e = p + Len;
  const TKeyTables& kt = KeyTables();
  // Room for the worst case: four primary bytes per character and two levels of pairs.
  uint8_t small[1024];
  std::vector<uint8_t> large;
  size_t need = 8 * Len + 8;
  uint8_t* buf = small;
  if (need > sizeof small) {
    large.resize(need);
    buf = large.data();
  }
  uint8_t* out = buf;
  // Non-zero accents and upper cases, by character position.
  uint8_t accentPos[256], accentVal[256], casePos[256];
  size_t accents = 0, cases = 0, chars = 0;
  bool dense = false;
  while (p < e) {
    TKeyChar kc{0, 0, 0};
    TWeight w{0, 0, 0};
    bool haveWeight = false;
    if (*p < 0x80) {
      kc = kt.Ascii[*p++];
    } else if ((p[0] & 0xE0) == 0xC0 && p + 1 < e && (p[1] & 0xC0) == 0x80 &&
               (uint32_t((p[0] & 0x1F) << 6) | (p[1] & 0x3F)) < 0x480) {
      kc = kt.Two[((p[0] & 0x1F) << 6) | (p[1] & 0x3F)];
      if (!kc.Code) {
        w = WeightOf(NextUtf8(p, e));
        haveWeight = true;
      } else {
        p += 2;
      }
    } else {
      w = WeightOf(NextUtf8(p, e));
      haveWeight = true;
    }
    if (haveWeight) {
      out += PutPrimaryCode(w, out);
      kc.Accent = w.Accent;
      kc.Upper = w.Upper;
    } else {
      *out++ = kc.Code;
    }
    if (chars < 255) {
      if (kc.Accent) accentPos[accents] = uint8_t(chars), accentVal[accents++] = kc.Accent;
      if (kc.Upper) casePos[cases++] = uint8_t(chars);
    } else {
      dense = true;
    }
    ++chars;
  }
  *out++ = 0;
  if (dense) {
    // A text of 255 characters or more: both levels written in full, each value + 1, then 0.
    Key.insert(Key.end(), buf, out);
    auto q = reinterpret_cast<const unsigned char*>(Text);
    std::vector<uint8_t> acc, up;
    while (q < e) {
      TWeight w = WeightOf(NextUtf8(q, e));
      acc.push_back(uint8_t(1 + w.Accent));
      up.push_back(uint8_t(1 + w.Upper));
    }
    Key.insert(Key.end(), acc.begin(), acc.end());
    Key.push_back(0);
    if (!IgnoreCase) {
      Key.insert(Key.end(), up.begin(), up.end());
      Key.push_back(0);
    }
    return;
  }
  // Accent level, then case level. Both matter only between texts of equal letters (and so of
  // equal length); each is written as its non-zero entries, (255 - position, value), ended by 0:
  // an earlier non-zero entry sorts higher, as in a plain comparison of the two sequences.
  for (size_t i = 0; i < accents; ++i) *out++ = uint8_t(255 - accentPos[i]), *out++ = accentVal[i];
  *out++ = 0;
  if (!IgnoreCase) {
    for (size_t i = 0; i < cases; ++i) *out++ = uint8_t(255 - casePos[i]), *out++ = 1;
    *out++ = 0;
  }
  Key.insert(Key.end(), buf, out);
}
