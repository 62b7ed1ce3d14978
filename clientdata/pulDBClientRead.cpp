// Typed reads of a scrolled record straight from the copied record buffer (no Variant is built):
// the layout of each top-level field is worked out once per layout of the store, and texts are
// measured and checked in one pass.
#include "clientdata/pulDBClient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/oxVariantConv.h"
#include "runtime/pulCodePage.h"

namespace {

// Strings travel in Variants as ANSI (Windows-1251) text; a value read without a Variant must
// come back the same, characters the code page lacks included. ASCII and the Russian letters
// survive the trip unchanged and need no conversion; any other text takes the trip itself.
//   second bytes allowed after 0xD0: 0x81 (Ё), 0x90..0xBF (А..Я, а..п); after 0xD1: 0x80..0x8F
//   (р..я), 0x91 (ё).
// From Position on, Lead being the lead byte (0xD0 or 0xD1) that the text before left open.
bool SurvivesAnsiFrom(const unsigned char* P, size_t N, size_t Position, unsigned Lead) {
  constexpr uint64_t AfterD0 = (uint64_t(1) << 0x01) | (~uint64_t(0) << 0x10);
  constexpr uint64_t AfterD1 = 0xFFFF | (uint64_t(1) << 0x11);
  // The byte at I completes the character Lead began.
  auto second = [&](unsigned Lead, size_t I) {
    if (I >= N) return false;
    const unsigned c2 = P[I];
    const uint64_t allowed = Lead == 0xD0 ? AfterD0 : Lead == 0xD1 ? AfterD1 : 0;
    return (c2 & 0xC0) == 0x80 && ((allowed >> (c2 & 0x3F)) & 1);
  };
  size_t i = Position;
  if (Lead && !second(Lead, i++)) return false;
  for (; i < N; ++i) {
    const unsigned c = P[i];
    if (c >= 0x80 && !second(c, ++i)) return false;
  }
  return true;
}

// The zero-ended text of at most N bytes at P, of which Readable bytes may be read: its length,
// and whether it survives the trip (16 bytes at a time where they can be read). Kept out of line:
// the number reads that share its caller stay light.
[[gnu::noinline]] bool ScanStoreText(const unsigned char* P, size_t N, size_t Readable, size_t& Length) {
  size_t i = 0;
  unsigned lead = 0;
#if defined(__SSE2__)
  for (; i < N && i + 16 <= Readable; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i));
    auto mask = [](__m128i x) { return unsigned(_mm_movemask_epi8(x)); };
    const bool lastStep = N - i <= 16;
    unsigned valid = lastStep ? (1u << (N - i)) - 1 : 0xFFFFu;
    const unsigned zero = mask(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & valid;
    if (zero) valid = (zero & (0u - zero)) - 1;  // the bytes before the first zero
    const unsigned high = mask(v) & valid;
    bool fits = lead == 0;
    if (high) {
      // Signed bytes: 0x80..0xBF (continuations) lie below -64, 0x80..0x8F below -112.
      const unsigned leads = mask(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xD0)))) & valid;
      const unsigned d1 = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xD1)))) & valid;
      const unsigned cont = mask(_mm_cmplt_epi8(v, _mm_set1_epi8(char(0xC0)))) & valid;
      const unsigned below90 = mask(_mm_cmplt_epi8(v, _mm_set1_epi8(char(0x90))));
      const unsigned is8191 = mask(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xEF))), _mm_set1_epi8(char(0x81))));
      // Only the two lead bytes; the continuation bytes are exactly the bytes after a lead; after
      // 0xD0 one of 0x81, 0x90..0xBF, after 0xD1 one of 0x80..0x8F, 0x91.
      const unsigned follows = ((leads << 1) | (lead != 0)) & valid;
      const unsigned after1 = ((d1 << 1) | (lead == 0xD1)) & valid, after0 = follows & ~after1;
      fits = high == (leads | cont) && cont == follows && !(((after0 & below90) | (after1 & ~below90)) & ~is8191);
      const unsigned last = (valid + 1) >> 1;  // the last byte of the text in this step
      lead = !(leads & last) ? 0 : (d1 & last) ? 0xD1 : 0xD0;
    } else {
      lead = 0;
    }
    if (!fits) {
      Length = strnlen(reinterpret_cast<const char*>(P), N);
      return false;
    }
    if (zero || lastStep) {
      Length = i + size_t(__builtin_ctz(~valid));  // valid: the bytes before the end, from the first
      return lead == 0;
    }
  }
#endif
  Length = i + strnlen(reinterpret_cast<const char*>(P) + i, N - i);
  return SurvivesAnsiFrom(P, Length, i, lead);
}

}  // namespace

void TpulCustomClientDataSet::BuildDirectLayouts() {
  FDirectLayouts.clear();
  int32_t last = 0;
  for (const DSFLDDesc& d : FDescs)
    if (d.iFieldIDParent == 0) last = std::max(last, int32_t(d.iFieldID));
  FDirectLayouts.resize(size_t(std::max(last, 0)));
  const size_t size = FRecBuf.size();
  for (int32_t no = 1; no <= last; ++no) {
    const DSFLDDesc* desc = DescOf(no);
    if (!desc) continue;
    const DSFLDDesc& d = *desc;
    TDirectLayout l;
    switch (uint32_t(d.iFldType)) {
      case fldINT16: l.Kind = TDirectLayout::dkInt16; break;
      case fldUINT16: l.Kind = TDirectLayout::dkUInt16; break;
      case fldINT32: l.Kind = TDirectLayout::dkInt32; break;
      case fldUINT32: l.Kind = TDirectLayout::dkUInt32; break;
      case fldINT64: l.Kind = TDirectLayout::dkInt64; break;
      case fldZSTRING: l.Kind = TDirectLayout::dkText; break;
      case fldDATE: l.Kind = TDirectLayout::dkDate; break;
      case fldTIME: l.Kind = TDirectLayout::dkTime; break;
      case fldTIMESTAMP: l.Kind = TDirectLayout::dkTimeStamp; break;
      case fldBOOL: l.Kind = TDirectLayout::dkBool; break;
      case fldFLOAT: case fldFLOATIEEE:
        // Money is read as Currency: the long way.
        if (d.iFldSubType != int32_t(fldstMONEY)) l.Kind = TDirectLayout::dkFloat;
        break;
      default: break;
    }
    static constexpr uint32_t Widths[] = {0, 2, 2, 4, 4, 8, 8, 1, 4, 4, 8, 2};
    // A descriptor that does not fit the buffer goes the long way.
    if (l.Kind == TDirectLayout::dkNone || size_t(d.iNullOffsInRec) >= size || d.iFldLen < Widths[l.Kind] || d.iFldLen == 0 ||
        size_t(d.iFldOffsInRec) + size_t(d.iFldLen) > size)
      continue;
    l.NullOffset = uint32_t(d.iNullOffsInRec);
    l.ValueOffset = uint32_t(d.iFldOffsInRec);
    l.Length = uint32_t(d.iFldLen);
    FDirectLayouts[size_t(no) - 1] = l;
  }
}

bool TpulCustomClientDataSet::InternalReadFieldDirect(const TField* Field, TDirectFieldValue& Value) const {
  // The copied record is read in place at the offsets its descriptor gives (what GetField
  // would copy out).
  const size_t i = size_t(uint32_t(Field->FieldNo())) - 1;
  if (i >= FDirectLayouts.size()) return false;
  const TDirectLayout& l = FDirectLayouts[i];
  if (l.Kind == TDirectLayout::dkNone) return false;
  const uint8_t* rec = FRecBuf.data();
  if (rec[l.NullOffset] != dsIndValue) {
    Value.Kind = TDirectFieldValue::dvNull;
    return true;
  }
  const uint8_t* v = rec + l.ValueOffset;
  Value.Kind = TDirectFieldValue::dvInteger;
  switch (l.Kind) {
    case TDirectLayout::dkInt16: { int16_t x; std::memcpy(&x, v, 2); Value.Int = x; break; }
    case TDirectLayout::dkUInt16: { uint16_t x; std::memcpy(&x, v, 2); Value.Int = x; break; }
    case TDirectLayout::dkInt32: { int32_t x; std::memcpy(&x, v, 4); Value.Int = x; break; }
    case TDirectLayout::dkUInt32: { uint32_t x; std::memcpy(&x, v, 4); Value.Int = x; break; }
    case TDirectLayout::dkInt64: { int64_t x; std::memcpy(&x, v, 8); Value.Int = x; break; }
    case TDirectLayout::dkFloat:
      std::memcpy(&Value.Float, v, 8);
      Value.Kind = TDirectFieldValue::dvFloat;
      break;
    // The same days the Variant path gives (a date's day number, a time's milliseconds, a time
    // stamp's milliseconds rounded).
    case TDirectLayout::dkDate: { int32_t x; std::memcpy(&x, v, 4); Value.Float = double(x - DateDelta); Value.Kind = TDirectFieldValue::dvDateTime; break; }
    case TDirectLayout::dkTime: { int32_t x; std::memcpy(&x, v, 4); Value.Float = x / MSecsPerDay; Value.Kind = TDirectFieldValue::dvDateTime; break; }
    case TDirectLayout::dkTimeStamp: {
      double x;
      std::memcpy(&x, v, 8);
      Value.Float = std::round(x) / MSecsPerDay - DateDelta;
      Value.Kind = TDirectFieldValue::dvDateTime;
      break;
    }
    case TDirectLayout::dkBool: { uint16_t x; std::memcpy(&x, v, 2); Value.Int = x != 0; Value.Kind = TDirectFieldValue::dvBoolean; break; }
    default: {
      size_t length = 0;
      const bool survives = ScanStoreText(v, l.Length, FRecBuf.size() - l.ValueOffset, length);
      const std::string_view text(reinterpret_cast<const char*>(v), length);
      if (survives) {
        Value.Text = text;
      } else {
        FDirectText = AnsiToUtf8(Utf8ToAnsi(text));
        Value.Text = FDirectText;
      }
      Value.Kind = TDirectFieldValue::dvText;
    }
  }
  return true;
}
