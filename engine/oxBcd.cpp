/*
 * Calculates on packed decimal records by unpacking them into TDec digit strings, working column
 * by column on those, and packing the result again. The usual path is ToDec, Trim, the operation
 * itself, then FromDec, which rejects results too long for a record. Parsing joins this path by
 * building a TDec from text, and printing leaves it after Trim. Digits must stay at least Scale
 * characters long throughout, because the integer length is computed as their difference.
 */
#include "engine/oxBcd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal as sign, digits (integer digits followed by Scale fractional digits) and scale.
struct TDec {
  bool Neg = false;
  std::string Digits;
  int Scale = 0;
};

TDec ToDec(const TBcd& b) {
  TDec d;
  // Fraction has room for 64 nibbles, so a larger Precision byte is capped before the loop reads
  // it.
  int prec = b.Precision > 64 ? 64 : b.Precision;
  d.Scale = b.SignSpecialPlaces & 0x3F;
  d.Neg = (b.SignSpecialPlaces & 0x80) != 0;
  for (int i = 0; i < prec; ++i) {
    uint8_t byte = b.Fraction[i / 2];
    int digit = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
    d.Digits.push_back(char('0' + (digit > 9 ? 9 : digit)));
  }
  // Keeps Digits at least Scale long: precision 1, scale 3 and digit 5 become "005", that is
  // 0.005.
  if (d.Scale > prec) d.Digits.insert(d.Digits.begin(), size_t(d.Scale - prec), '0');
  return d;
}

// Stops at the point from the left, so 0.05 stays "05" with scale 2, while 0.50 becomes "5" with
// scale 1. A zero value ends as empty Digits with scale 0, which callers must allow for.
void Trim(TDec& d) {
  // Leading zeros of the integer part and trailing zeros of the fraction carry no value.
  size_t intLen = d.Digits.size() - d.Scale;
  size_t lead = 0;
  while (lead < intLen && d.Digits[lead] == '0') ++lead;
  d.Digits.erase(0, lead);
  while (d.Scale > 0 && !d.Digits.empty() && d.Digits.back() == '0') {
    d.Digits.pop_back();
    --d.Scale;
  }
  // Zero loses its sign here, so that -0 and 0 compare equal and print alike.
  if (d.Digits.find_first_not_of('0') == std::string::npos) d.Neg = false;
}

bool FromDec(TDec d, TBcd& b) {
  // The nibbles are ORed in below and need a zeroed record; a rejected value therefore leaves b
  // all zero.
  std::memset(&b, 0, sizeof b);
  if (d.Digits.empty()) d.Digits.push_back('0');
  // The scale field has six bits, hence the limit of 63 besides the 64 digits.
  if (d.Digits.size() > 64 || d.Scale > 63) return false;
  b.Precision = static_cast<uint8_t>(d.Digits.size());
  b.SignSpecialPlaces = static_cast<uint8_t>(d.Scale | (d.Neg ? 0x80 : 0));
  for (size_t i = 0; i < d.Digits.size(); ++i) {
    uint8_t digit = static_cast<uint8_t>(d.Digits[i] - '0');
    b.Fraction[i / 2] |= (i % 2 == 0) ? uint8_t(digit << 4) : digit;
  }
  return true;
}

// Magnitude comparison of two trimmed decimals.
int CompareMag(const TDec& a, const TDec& b) {
  // Without leading zeros the longer integer part is the larger number; at equal lengths, padding
  // to one scale makes text order the numeric order.
  int ai = int(a.Digits.size()) - a.Scale, bi = int(b.Digits.size()) - b.Scale;
  if (ai != bi) return ai < bi ? -1 : 1;
  int scale = std::max(a.Scale, b.Scale);
  std::string x = a.Digits, y = b.Digits;
  x.append(size_t(scale - a.Scale), '0');
  y.append(size_t(scale - b.Scale), '0');
  int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Aligns both to the same scale and the same length.
void Align(TDec& a, TDec& b) {
  int scale = std::max(a.Scale, b.Scale);
  a.Digits.append(size_t(scale - a.Scale), '0');
  b.Digits.append(size_t(scale - b.Scale), '0');
  a.Scale = b.Scale = scale;
  size_t len = std::max(a.Digits.size(), b.Digits.size());
  a.Digits.insert(a.Digits.begin(), len - a.Digits.size(), '0');
  b.Digits.insert(b.Digits.begin(), len - b.Digits.size(), '0');
}

}  // namespace

TBcd NullBcd() {
  TBcd b{};
  b.Precision = 1;
  return b;
}

// Accepts outer spaces, one sign and one separator, either '.' or ','. Forms such as ".5" and "5."
// pass, but at least one digit is required. Zeros without value are trimmed before the length
// limits apply.
bool TryStrToBcd(const std::string& Text, TBcd& Bcd) {
  TDec d;
  size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) d.Neg = Text[i++] == '-';
  bool point = false, any = false;
  for (; i < Text.size(); ++i) {
    char c = Text[i];
    if (c >= '0' && c <= '9') {
      d.Digits.push_back(c);
      if (point) ++d.Scale;
      any = true;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else if (c == ' ') {
      break;
    } else {
      return false;
    }
  }
  for (; i < Text.size(); ++i)
    if (Text[i] != ' ') return false;
  if (!any) return false;
  Trim(d);
  return FromDec(d, Bcd);
}

TBcd StrToBcd(const std::string& Text) {
  TBcd b;
  if (!TryStrToBcd(Text, b)) throw EBcdOverflowException();
  return b;
}

std::string BcdToStr(const TBcd& Bcd) {
  TDec d = ToDec(Bcd);
  Trim(d);
  // Built by appending in place: prepending forms ("." + text) trip a false -Wrestrict in
  // optimised GCC 12 builds.
  size_t intLen = d.Digits.size() - size_t(d.Scale);
  std::string s;
  s.reserve(d.Digits.size() + 3);
  if (d.Neg) s.push_back('-');
  if (intLen == 0) s.push_back('0');
  else s.append(d.Digits, 0, intLen);
  if (d.Scale > 0) {
    s.push_back('.');
    s.append(d.Digits, intLen, std::string::npos);
  }
  return s;
}

// The stored scale, untrimmed: 1.50 held with two places gives 2.
int BcdScale(const TBcd& Bcd) { return Bcd.SignSpecialPlaces & 0x3F; }
bool BcdIsNegative(const TBcd& Bcd) {
  TDec d = ToDec(Bcd);
  Trim(d);
  return d.Neg;
}

int BcdCompare(const TBcd& A, const TBcd& B) {
  TDec a = ToDec(A), b = ToDec(B);
  Trim(a);
  Trim(b);
  if (a.Neg != b.Neg) return a.Neg ? -1 : 1;
  int c = CompareMag(a, b);
  return a.Neg ? -c : c;
}

bool NormalizeBcdTo(const TBcd& In, TBcd& Out, int Precision, int Scale) {
  if (Precision < 1 || Precision > 64 || Scale < 0 || Scale > Precision) return false;
  TDec d = ToDec(In);
  Trim(d);
  // Trim has dropped trailing zeros, so a larger scale here means real digits would be lost.
  if (d.Scale > Scale) return false;
  d.Digits.append(size_t(Scale - d.Scale), '0');
  d.Scale = Scale;
  if (int(d.Digits.size()) > Precision) return false;
  // Leading zeros fill the record to the full width: 12.5 at precision 6 and scale 2 is stored as
  // 001250.
  d.Digits.insert(d.Digits.begin(), size_t(Precision) - d.Digits.size(), '0');
  return FromDec(d, Out);
}

void NormalizeBcdValue(const TBcd& In, TBcd& Out, int Precision) {
  if (Precision < 0) throw EBcdOverflowException();
  if (Precision == 0) {
    Out = NullBcd();
    return;
  }
  if (NormalizeBcdTo(In, Out, Precision, BcdScale(In))) return;
  // Too many fractional digits for the precision: cut the text after Precision + 1 characters.
  // Integer digits are never cut away; a value whose integer part does not fit is an overflow.
  std::string text = BcdToStr(In);
  size_t point = text.find('.');
  // The extra character is for the point: 123.456 at precision 4 is cut to "123.4", dropping
  // digits without rounding.
  size_t cut = static_cast<size_t>(Precision) + 1;
  if (point == std::string::npos || cut < point) throw EBcdOverflowException();
  text.resize(std::min(cut, text.size()));
  if (!text.empty() && text.back() == '.') text.pop_back();
  TBcd parsed;
  if (!TryStrToBcd(text, parsed)) throw EBcdOverflowException();
  if (!NormalizeBcdTo(parsed, Out, Precision, BcdScale(parsed))) throw EBcdOverflowException();
}

TBcd BcdAdd(const TBcd& A, const TBcd& B) {
  TDec a = ToDec(A), b = ToDec(B);
  Trim(a);
  Trim(b);
  // Equal scale and length let both loops below run over matching columns.
  Align(a, b);
  TDec r;
  r.Scale = a.Scale;
  if (a.Neg == b.Neg) {
    r.Neg = a.Neg;
    int carry = 0;
    r.Digits.resize(a.Digits.size());
    for (int i = int(a.Digits.size()) - 1; i >= 0; --i) {
      int s = (a.Digits[i] - '0') + (b.Digits[i] - '0') + carry;
      r.Digits[i] = char('0' + s % 10);
      carry = s / 10;
    }
    if (carry) r.Digits.insert(r.Digits.begin(), '1');
  } else {
    const TDec* big = &a;
    const TDec* small = &b;
    // At equal length, text order is order of magnitude; subtracting the smaller from the larger
    // leaves no borrow at the end.
    if (a.Digits < b.Digits) std::swap(big, small);
    r.Neg = big->Neg;
    int borrow = 0;
    r.Digits.resize(a.Digits.size());
    for (int i = int(a.Digits.size()) - 1; i >= 0; --i) {
      int s = (big->Digits[i] - '0') - (small->Digits[i] - '0') - borrow;
      borrow = s < 0;
      r.Digits[i] = char('0' + (s + 10) % 10);
    }
  }
  Trim(r);
  TBcd out;
  if (!FromDec(r, out)) throw EBcdOverflowException();
  return out;
}

// Long division, one quotient digit per input digit, cut toward zero at the larger of Places and
// the scale of A. 10 / 3 with 4 places divides "100000" into "033333", giving 3.3333.
TBcd BcdDivideByInt(const TBcd& A, int64_t Divisor, int Places) {
  if (Divisor == 0) throw EBcdOverflowException();
  TDec a = ToDec(A);
  Trim(a);
  bool neg = a.Neg != (Divisor < 0);
  uint64_t div = Divisor < 0 ? uint64_t(-Divisor) : uint64_t(Divisor);
  int scale = std::max(a.Scale, Places);
  std::string digits = a.Digits;
  digits.append(size_t(scale - a.Scale), '0');
  TDec r;
  r.Neg = neg;
  r.Scale = scale;
  // The remainder stays below div, so each quotient is a single digit, but ten times it can exceed
  // 64 bits.
  unsigned __int128 rem = 0;
  for (char c : digits) {
    rem = rem * 10 + unsigned(c - '0');
    r.Digits.push_back(char('0' + int(rem / div)));
    rem %= div;
  }
  Trim(r);
  TBcd out;
  if (!FromDec(r, out)) throw EBcdOverflowException();
  return out;
}

TBcd CurrencyToBcd(int64_t Value) {
  TDec d;
  d.Neg = Value < 0;
  // Unsigned negation also yields the magnitude of the lowest int64_t, which has no positive
  // counterpart.
  uint64_t mag = d.Neg ? uint64_t(0) - uint64_t(Value) : uint64_t(Value);
  d.Digits = std::to_string(mag);
  // Guarantees one integer digit before the four places: 5 becomes "00005", that is 0.0005.
  if (d.Digits.size() < 5) d.Digits.insert(d.Digits.begin(), 5 - d.Digits.size(), '0');
  d.Scale = 4;
  Trim(d);
  TBcd b;
  // The result needs no check: at most 19 digits and 4 places fit the record.
  FromDec(d, b);
  return b;
}

bool BcdToCurrency(const TBcd& Bcd, int64_t& Value) {
  TDec d = ToDec(Bcd);
  Trim(d);
  if (d.Scale > 4) {  // round half away from zero to four places
    // This is the fifth digit after the point. For 1.99995 it is '5', so "19999" is rounded up to
    // "20000", the value 2.0000.
    bool up = d.Digits[d.Digits.size() - d.Scale + 4] >= '5';
    d.Digits.erase(d.Digits.size() - size_t(d.Scale - 4));
    d.Scale = 4;
    if (up) {
      int i = int(d.Digits.size()) - 1;
      while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
      // All digits were nines and are now zeros, so the carry needs a new leading digit: 9.99995
      // becomes 10.0000.
      if (i < 0) {
        d.Digits.insert(d.Digits.begin(), '1');
      } else {
        ++d.Digits[i];
      }
    }
  }
  d.Digits.append(size_t(4 - d.Scale), '0');
  // INT64_MAX has 19 digits, so longer values cannot fit; the exact limit is tested below.
  if (d.Digits.size() > 19) return false;
  unsigned __int128 v = 0;
  for (char c : d.Digits) v = v * 10 + unsigned(c - '0');
  if (v > (unsigned __int128)INT64_MAX) return false;
  Value = d.Neg ? -int64_t(v) : int64_t(v);
  return true;
}

double BcdToDouble(const TBcd& Bcd) { return std::strtod(BcdToStr(Bcd).c_str(), nullptr); }
