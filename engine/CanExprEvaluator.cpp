/*
 * Decodes a canExpr buffer once into a table of nodes and evaluates that table for record after
 * record. SetExpression checks the header, copies the buffer and lets CompileNode turn byte
 * offsets into node indexes. Evaluate and Accepts then run either a short predicate program, which
 * reads fields straight from memory, or the recursive Eval, which asks GetFieldValue for fields
 * and moves through records with First, Next and Eof for aggregates. Results live inside the
 * nodes, so a returned reference holds only until the next evaluation.
 */
#include "engine/CanExprEvaluator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/oxBcd.h"
#include "runtime/pulClock.h"

namespace {

// CompileNode counts operand nesting against this limit, with the root at 0, so a deeply nested
// buffer ends in an exception instead of exhausting the stack.
constexpr uint32_t MAX_DEPTH = 200;

[[noreturn]] void NotSupported() { throw Exception("Capability not supported"); }
[[noreturn]] void BadBuffer() { throw EExprError("Invalid expression buffer: an offset lies outside the buffer"); }
[[noreturn]] void ConversionError() { throw EExprError("Invalid variant type conversion"); }
[[noreturn]] void DivisionByZero() { throw EExprError("Division by zero"); }

bool IsBcdType(uint16_t T) { return T == eftBcd || T == eftFmtBcd; }
bool IsFloatOrBcdType(uint16_t T) { return T == eftFloat || T == eftBcd || T == eftFmtBcd; }
bool IsIntegerType(uint16_t T) {
  return T == eftInt16 || T == eftInt32 || T == eftUInt16 || T == eftUInt32 || T == eftInt64 || T == eftUInt64;
}
bool IsStringType(uint16_t T) { return T == eftZString || T == eftWideString; }

// ---- decimal numbers (BCD arithmetic goes through a 128-bit mantissa and a scale)

struct TDecimal {
  // The number is M divided by 10 to the power Scale: 12.5 is held as M 125 with Scale 1.
  __int128 M = 0;
  int32_t Scale = 0;
};

// Built from two factors because the language has no 128-bit literals. A 128-bit integer reaches
// about 1.7e38, so a mantissa up to this limit can still be multiplied by ten, and two such
// results added, without overflow.
const __int128 DEC_LIMIT = __int128(1000000000000000000LL) * __int128(1000000000000000000LL);  // 1e36

// Accepts blanks around the number, one sign and one point; a comma, an exponent or a text without
// digits makes it return false and leaves D unset. Once the mantissa is full, more integer digits
// are an error, while more fraction digits only cost precision.
bool DecimalFromText(std::string_view T, TDecimal& D) {
  size_t i = 0;
  while (i < T.size() && (T[i] == ' ' || T[i] == '\t')) ++i;
  bool Neg = false;
  if (i < T.size() && (T[i] == '-' || T[i] == '+')) Neg = T[i++] == '-';
  bool Any = false, Dot = false;
  __int128 M = 0;
  int32_t Scale = 0;
  for (; i < T.size(); ++i) {
    char c = T[i];
    if (c == '.' && !Dot) { Dot = true; continue; }
    if (c < '0' || c > '9') break;
    Any = true;
    if (M >= DEC_LIMIT) {
      if (!Dot) return false;  // too many integer digits
      continue;                // further fraction digits are dropped
    }
    M = M * 10 + (c - '0');
    if (Dot) ++Scale;
  }
  while (i < T.size() && (T[i] == ' ' || T[i] == '\t')) ++i;
  if (!Any || i != T.size()) return false;
  D.M = Neg ? -M : M;
  D.Scale = Scale;
  return true;
}

std::string DecimalToText(TDecimal D) {
  // Trailing fraction zeros go first, so 1.500 prints as 1.5. The digits are then padded until one
  // stands before the point: M -5 with Scale 2 becomes "5", "005", "0.05" and finally "-0.05".
  while (D.Scale > 0 && D.M % 10 == 0) { D.M /= 10; --D.Scale; }
  bool Neg = D.M < 0;
  __int128 M = Neg ? -D.M : D.M;
  std::string Digits;
  do { Digits.insert(Digits.begin(), char('0' + int(M % 10))); M /= 10; } while (M != 0);
  while (int32_t(Digits.size()) <= D.Scale) Digits.insert(Digits.begin(), '0');
  if (D.Scale > 0) Digits.insert(Digits.end() - D.Scale, '.');
  if (Neg) Digits.insert(Digits.begin(), '-');
  return Digits;
}

// Raising the scale multiplies the mantissa and fails near the limit; lowering it cuts digits
// without rounding, so 1.23456 taken to four decimals is 1.2345. After a failure D may already be
// partly scaled, so callers give it up or fall back.
bool Rescale(TDecimal& D, int32_t Scale) {
  while (D.Scale < Scale) {
    if (D.M > DEC_LIMIT || D.M < -DEC_LIMIT) return false;
    D.M *= 10;
    ++D.Scale;
  }
  while (D.Scale > Scale) { D.M /= 10; --D.Scale; }
  return true;
}

int32_t DecimalCompare(TDecimal A, TDecimal B) {
  int32_t S = std::max(A.Scale, B.Scale);
  // Bringing both to the larger scale makes 1.5 and 1.50 the same mantissa, 150. If that does not
  // fit, the comparison continues in long double, which is approximate but keeps the order of
  // magnitudes far apart.
  if (!Rescale(A, S) || !Rescale(B, S)) {
    long double a = (long double)A.M / std::pow(10.0L, A.Scale), b = (long double)B.M / std::pow(10.0L, B.Scale);
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  return A.M == B.M ? 0 : (A.M < B.M ? -1 : 1);
}

void Shrink(TDecimal& D) {
  while (D.Scale > 0 && D.M % 10 == 0) { D.M /= 10; --D.Scale; }
}

bool DecimalOp(uint32_t Op, TDecimal A, TDecimal B, TDecimal& R) {
  // Dropping trailing fraction zeros first leaves more room in the mantissa for the steps below,
  // which fail or lose digits when it fills up.
  Shrink(A);
  Shrink(B);
  switch (Op) {
    case canADD:
    case canSUB: {
      int32_t S = std::max(A.Scale, B.Scale);
      if (!Rescale(A, S) || !Rescale(B, S)) return false;
      R.M = Op == canADD ? A.M + B.M : A.M - B.M;
      R.Scale = S;
      return true;
    }
    case canMUL: {
      // Keep the product within range by dropping fraction digits of the operands.
      auto Digits = [](__int128 M) { int n = 0; if (M < 0) M = -M; while (M) { M /= 10; ++n; } return n; };
      // A product has at most as many digits as its operands together, so keeping the sum near 36
      // keeps it inside 128 bits. Digits are cut from the operand with the larger scale; whole
      // digits are not cut, and too many of them make the operation fail just below.
      while (Digits(A.M) + Digits(B.M) > 36 && (A.Scale > 0 || B.Scale > 0)) {
        if (A.Scale >= B.Scale) { A.M /= 10; --A.Scale; } else { B.M /= 10; --B.Scale; }
      }
      if (Digits(A.M) + Digits(B.M) > 37) return false;
      R.M = A.M * B.M;
      R.Scale = A.Scale + B.Scale;
      if (R.Scale > 63) Rescale(R, 63);
      return true;
    }
    case canDIV: {
      if (B.M == 0) DivisionByZero();
      // The quotient aims at eight digits more than the larger scale, counting at least four. For
      // 1 / 3 the target is 12: N grows to 10^12, the integer division gives 333333333333, and
      // Scale 12 makes that 0.333333333333.
      int32_t Target = std::max({A.Scale, B.Scale, 4}) + 8;
      TDecimal N = A;
      // N / B with Target fraction digits: scale N up by Target + B.Scale - A.Scale.
      int32_t Up = Target + B.Scale - A.Scale;
      while (Up > 0 && N.M < DEC_LIMIT / 10 && N.M > -DEC_LIMIT / 10) { N.M *= 10; --Up; }
      // If the numerator hit the limit early, Up holds the missing powers of ten; taking them off
      // the target keeps the value right with fewer fraction digits.
      int32_t Got = Target - Up;
      R.M = N.M / B.M;
      R.Scale = Got;
      if (R.Scale < 0) { if (!Rescale(R, 0)) return false; }
      Shrink(R);
      return true;
    }
  }
  return false;
}

// ---- value conversions

bool TextToDouble(std::string_view S, double& D) {
  std::string T(S);
  size_t a = T.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  size_t b = T.find_last_not_of(" \t");
  T = T.substr(a, b - a + 1);
  // A comma counts as the decimal point, so "12,5" reads as 12.5. The whole trimmed text must be
  // consumed: "1.234,5" ends up with two points and is refused.
  for (char& c : T) if (c == ',') c = '.';
  char* End = nullptr;
  errno = 0;
  D = std::strtod(T.c_str(), &End);
  return End && *End == 0 && End != T.c_str();
}

// Date texts: yyyy-mm-dd, dd.mm.yyyy, optionally followed by hh:nn[:ss[.zzz]]; or a time alone.
bool TextToDateTime(std::string_view S, double& D) {
  int32_t Y = 0, M = 0, Dd = 0, H = 0, N = 0, Sec = 0, Ms = 0;
  std::string T(S);
  int Pos = 0;
  double Date = 0;
  bool HasDate = false;
  // The count of bytes read goes to Pos, so the time part is parsed from where the date ended.
  // When neither date form matches, Pos returns to 0 and the whole text must be a time.
  if (std::sscanf(T.c_str(), "%4d-%2d-%2d%n", &Y, &M, &Dd, &Pos) == 3 ||
      std::sscanf(T.c_str(), "%2d.%2d.%4d%n", &Dd, &M, &Y, &Pos) == 3) {
    if (!ExprEncodeDate(Y, M, Dd, Date)) return false;
    HasDate = true;
  } else {
    Pos = 0;
  }
  const char* Rest = T.c_str() + Pos;
  while (*Rest == ' ' || *Rest == 'T') ++Rest;
  double Time = 0;
  if (*Rest) {
    int P2 = 0;
    int Got = std::sscanf(Rest, "%2d:%2d%n", &H, &N, &P2);
    if (Got != 2) return false;
    Rest += P2;
    if (*Rest == ':') {
      int P3 = 0;
      if (std::sscanf(Rest, ":%2d%n", &Sec, &P3) != 1) return false;
      Rest += P3;
      if (*Rest == '.') {
        int P4 = 0;
        if (std::sscanf(Rest, ".%3d%n", &Ms, &P4) != 1) return false;
        Rest += P4;
      }
    }
    while (*Rest == ' ') ++Rest;
    if (*Rest || H > 23 || N > 59 || Sec > 59) return false;
    Time = (H * 3600000.0 + N * 60000.0 + Sec * 1000.0 + Ms) / MSECS_PER_DAY;
  } else if (!HasDate) {
    return false;
  }
  // Before 30 December 1899 the day number is negative while the fraction still counts forward in
  // the day, so the time is subtracted: "29.12.1899 06:00" gives -1.25, which ExprDecodeTime reads
  // back as 6 hours through the absolute fraction.
  D = Date + (Date < 0 ? -Time : Time);
  return true;
}

double ToDouble(const TExprValue& V) {
  switch (V.Kind) {
    // True is -1 as a number, the variant convention; ToInt64 and the unary minus keep to the same
    // value.
    case TExprKind::Bool: return V.B ? -1.0 : 0.0;
    case TExprKind::Int: return double(V.I);
    case TExprKind::Float:
    case TExprKind::DateTime: return V.D;
    case TExprKind::Currency: return double(V.I) / 10000.0;
    case TExprKind::String: {
      double D;
      // The number form is tried first. "12.05.2024" is not taken for 12.05, because TextToDouble
      // insists on consuming the whole text, and so it reaches the date parser.
      if (TextToDouble(V.S, D)) return D;
      if (TextToDateTime(V.S, D)) return D;
      ConversionError();
    }
    case TExprKind::Bcd: {
      double D;
      if (TextToDouble(BcdToText(reinterpret_cast<const uint8_t*>(V.S.data())), D)) return D;
      ConversionError();
    }
    default: ConversionError();
  }
}

int64_t ToInt64(const TExprValue& V) {
  switch (V.Kind) {
    case TExprKind::Bool: return V.B ? -1 : 0;
    case TExprKind::Int: return V.I;
    // Rounds to the nearest whole number with halves away from zero, as the general case below
    // does: 2.5 becomes 3 and -2.5 becomes -3.
    case TExprKind::Currency: return std::llround(double(V.I) / 10000.0);
    default: {
      double D = ToDouble(V);
      if (!std::isfinite(D) || std::fabs(D) > 9.2e18) ConversionError();
      return std::llround(D);
    }
  }
}

bool ToBool(const TExprValue& V) {
  switch (V.Kind) {
    case TExprKind::Bool: return V.B;
    case TExprKind::String:
      if (V.S == "True" || V.S == "true" || V.S == "TRUE") return true;
      if (V.S == "False" || V.S == "false" || V.S == "FALSE") return false;
      return ToDouble(V) != 0;
    default: return ToDouble(V) != 0;
  }
}

bool ToDecimal(const TExprValue& V, TDecimal& D) {
  if (V.Kind == TExprKind::Bcd) return DecimalFromText(BcdToText(reinterpret_cast<const uint8_t*>(V.S.data())), D);
  if (V.Kind == TExprKind::String) return DecimalFromText(V.S, D);
  if (V.Kind == TExprKind::Currency) { D.M = V.I; D.Scale = 4; return true; }
  // Any other value goes through a currency value with four decimals.
  double X = ToDouble(V);
  // The bound leaves room for the factor 10000 inside a 64-bit integer.
  if (!std::isfinite(X) || std::fabs(X) > 9.2e14) return false;
  D.M = std::llround(X * 10000.0);
  D.Scale = 4;
  return true;
}

void SetDecimalAsBcd(TExprValue& R, const TDecimal& D) {
  uint8_t Rec[BCD_RECORD_SIZE];
  if (!BcdFromText(DecimalToText(D), Rec)) throw EExprError("BCD overflow");
  R.SetBcd(Rec, eftBcd);
}

// BCD operands of modulo, minimum, maximum, average and in are taken as currency, type float.
void BcdToCurrency(TExprValue& V) {
  // A null that merely carries a BCD type skips the conversion and stays null; only its reported
  // type and size change.
  if (V.Kind != TExprKind::Bcd && !IsBcdType(V.FieldType)) return;
  if (V.Kind == TExprKind::Bcd) {
    TDecimal D;
    // Fraction digits past the fourth are cut, so 1.23456 becomes the currency integer 12345.
    if (!ToDecimal(V, D) || !Rescale(D, 4)) ConversionError();
    V.Kind = TExprKind::Currency;
    V.I = int64_t(D.M);
  }
  V.FieldType = eftFloat;
  V.Size = 8;
}

int32_t CmpNumbers(double a, double b) { return a == b ? 0 : (a < b ? -1 : 1); }

// The platform's variant comparison: 0 equal, -1 less, 1 greater or not comparable.
int32_t VariantCompare(const TExprValue& A, const TExprValue& B) {
  try {
    if (A.Kind == TExprKind::String && B.Kind == TExprKind::String) {
      int c = A.S.compare(B.S);
      return c == 0 ? 0 : (c < 0 ? -1 : 1);
    }
    // Integers and currency values are compared as 64-bit integers, since doubles cannot tell
    // neighbours apart above 2^53: 9007199254740993 and 9007199254740992 would look equal.
    if (A.Kind == TExprKind::Int && B.Kind == TExprKind::Int) return A.I == B.I ? 0 : (A.I < B.I ? -1 : 1);
    if (A.Kind == TExprKind::Currency && B.Kind == TExprKind::Currency) return A.I == B.I ? 0 : (A.I < B.I ? -1 : 1);
    if (A.Kind == TExprKind::Bcd || B.Kind == TExprKind::Bcd) {
      TDecimal a, b;
      if (!ToDecimal(A, a) || !ToDecimal(B, b)) return 1;
      return DecimalCompare(a, b);
    }
    if (A.Kind == TExprKind::List || B.Kind == TExprKind::List) return 1;
    double a = ToDouble(A), b = ToDouble(B);
    if (std::isnan(a) || std::isnan(b)) return 1;
    return CmpNumbers(a, b);
  } catch (const EExprError&) {
    return 1;
  }
}

// ---- UTF-8 helpers

size_t Utf8Next(std::string_view S, size_t i) {
  unsigned char c = static_cast<unsigned char>(S[i]);
  // The lead byte gives the sequence length; a byte that cannot lead a sequence counts as one
  // character. The result is at least one past i and never past the end, so loops built on it
  // finish even on malformed text.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(S.size(), i + n);
}

uint32_t Utf8Decode(std::string_view S, size_t i, size_t End) {
  unsigned char c = static_cast<unsigned char>(S[i]);
  size_t n = End - i;
  if (n == 1) return c;
  // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
  // and 0x07 for four. Each following byte adds six bits.
  uint32_t cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(S[i + k]) & 0x3F);
  return cp;
}

void Utf8Append(std::string& Out, uint32_t cp) {
  if (cp < 0x80) Out += char(cp);
  else if (cp < 0x800) { Out += char(0xC0 | (cp >> 6)); Out += char(0x80 | (cp & 0x3F)); }
  else if (cp < 0x10000) { Out += char(0xE0 | (cp >> 12)); Out += char(0x80 | ((cp >> 6) & 0x3F)); Out += char(0x80 | (cp & 0x3F)); }
  else { Out += char(0xF0 | (cp >> 18)); Out += char(0x80 | ((cp >> 12) & 0x3F)); Out += char(0x80 | ((cp >> 6) & 0x3F)); Out += char(0x80 | (cp & 0x3F)); }
}

uint32_t UpperCp(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  // In Latin-1 and the main Cyrillic block the two cases lie 32 apart; 0xF7 is the division sign
  // and has no capital. The Cyrillic letters from 0x450 on lie 80 above theirs.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x149) return c - 1;
  return c;
}

uint32_t LowerCp(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x100 && c <= 0x17F && !(c & 1) && c != 0x130 && c != 0x148) return c + 1;
  return c;
}

template <typename F>
void MapCase(std::string_view Text, std::string& Out, F Map) {
  // Out is emptied before Text is read, so the two must not share a buffer; callers pass separate
  // scratch strings.
  Out.clear();
  for (size_t i = 0; i < Text.size();) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c < 0x80) { Out += char(Map(c)); ++i; continue; }
    size_t e = Utf8Next(Text, i);
    Utf8Append(Out, Map(Utf8Decode(Text, i, e)));
    i = e;
  }
}

// Byte offset after the first N characters.
size_t Utf8Prefix(std::string_view S, size_t N) {
  size_t i = 0;
  while (N-- > 0 && i < S.size()) i = Utf8Next(S, i);
  return i;
}

// TA and TB belong to the caller because A and B become views into them when case is ignored. The
// comparison is by bytes, which for UTF-8 is code point order and not a language's alphabetical
// order.
int32_t CompareText(std::string_view A, std::string_view B, bool IgnoreCase, std::string& TA, std::string& TB) {
  if (IgnoreCase) {
    ExprUpperCase(A, TA);
    ExprUpperCase(B, TB);
    A = TA;
    B = TB;
  }
  int c = A.compare(B);
  return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

void FormatFloat(double D, std::string& Out) {
  char Buf[64];
  std::snprintf(Buf, sizeof(Buf), "%.15g", D);
  Out = Buf;
}

void FormatDateTime(double D, std::string& Out) {
  char Buf[64];
  int32_t Y, M, Dd, H, N, S, Ms;
  ExprDecodeTime(D, H, N, S, Ms);
  bool HasTime = H || N || S || Ms;
  // A value without a day part prints as a time alone, so 0.5 gives "12:00:00"; a date at midnight
  // prints without its time, so 45000 gives "15.03.2023".
  if (std::trunc(D) != 0 && ExprDecodeDate(D, Y, M, Dd)) {
    if (HasTime) std::snprintf(Buf, sizeof(Buf), "%.2d.%.2d.%.4d %.2d:%.2d:%.2d", Dd, M, Y, H, N, S);
    else std::snprintf(Buf, sizeof(Buf), "%.2d.%.2d.%.4d", Dd, M, Y);
  } else {
    std::snprintf(Buf, sizeof(Buf), "%.2d:%.2d:%.2d", H, N, S);
  }
  Out = Buf;
}

double NowDateTime() {
  const int64_t NowMs = ClockUnixMs();
  // The calendar parts are taken in local time and reassembled into a day value, with the
  // milliseconds added from the clock because the C time structure stops at seconds.
  const std::time_t T = static_cast<std::time_t>(NowMs / 1000);
  std::tm Local{};
  localtime_r(&T, &Local);
  double D;
  ExprEncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, D);
  const int64_t Ms = NowMs % 1000;
  return D + (Local.tm_hour * 3600000.0 + Local.tm_min * 60000.0 + Local.tm_sec * 1000.0 + double(Ms)) / MSECS_PER_DAY;
}

double ToDateTime(const TExprValue& V) {
  if (V.Kind == TExprKind::String) {
    double D;
    if (TextToDateTime(V.S, D)) return D;
  }
  // Texts that are no date or time, and values that are no text, count as day numbers: "45000"
  // means 15 March 2023.
  return ToDouble(V);
}

}  // namespace

// ---- public helpers

void ExprUpperCase(std::string_view Text, std::string& Out) { MapCase(Text, Out, UpperCp); }
void ExprLowerCase(std::string_view Text, std::string& Out) { MapCase(Text, Out, LowerCp); }

int32_t ExprCompareValues(const TExprValue& A, const TExprValue& B) {
  // One BCD operand is enough to compare both as decimals, whether it shows in the kind or only in
  // the reported type. Failed conversions return 1, so such a pair is neither equal nor less. Two
  // nulls also give 1; the evaluator deals with nulls before calling.
  if (IsBcdType(A.FieldType) || IsBcdType(B.FieldType) || A.Kind == TExprKind::Bcd || B.Kind == TExprKind::Bcd) {
    try {
      TDecimal a, b;
      if (!ToDecimal(A, a) || !ToDecimal(B, b)) return 1;
      return DecimalCompare(a, b);
    } catch (const EExprError&) {
      return 1;
    }
  }
  return VariantCompare(A, B);
}

void ExprValueToString(const TExprValue& V, std::string& Out) {
  switch (V.Kind) {
    case TExprKind::Null: Out.clear(); break;
    case TExprKind::Bool: Out = V.B ? "True" : "False"; break;
    case TExprKind::Int: Out = std::to_string(V.I); break;
    case TExprKind::Float: FormatFloat(V.D, Out); break;
    case TExprKind::DateTime: FormatDateTime(V.D, Out); break;
    case TExprKind::Currency: {
      TDecimal D{V.I, 4};
      Out = DecimalToText(D);
      break;
    }
    // The caller may pass the value's own string as the destination, in which case there is
    // nothing to copy.
    case TExprKind::String: if (&Out != &V.S) Out = V.S; break;
    case TExprKind::Bcd: Out = BcdToText(reinterpret_cast<const uint8_t*>(V.S.data())); break;
    case TExprKind::List: ConversionError();
  }
}

bool ExprLikeMatch(std::string_view Value, std::string_view Pattern) {
  // A trailing run of two or more "%" needs at least one more character: the same as "_%".
  std::string Tail;
  size_t Run = 0;
  while (Run < Pattern.size() && Pattern[Pattern.size() - 1 - Run] == '%') ++Run;
  // With the pattern "a%%" the rewritten form is "a_%", so "ab" matches and "a" does not.
  if (Run >= 2) {
    Tail.assign(Pattern.substr(0, Pattern.size() - Run));
    Tail += "_%";
    Pattern = Tail;
  }
  // Greedy match with backtracking to the last "%": linear memory, no recursion. Characters are
  // UTF-8 sequences; "_" consumes one whole character.
  size_t p = 0, v = 0, StarP = std::string_view::npos, StarV = 0;
  while (v < Value.size()) {
    if (p < Pattern.size() && Pattern[p] == '%') {
      StarP = ++p;
      StarV = v;
      continue;
    }
    if (p < Pattern.size()) {
      if (Pattern[p] == '_') {
        p += 1;
        v = Utf8Next(Value, v);
        continue;
      }
      if (Pattern[p] == Value[v]) { ++p; ++v; continue; }
    }
    // On a mismatch the last "%" swallows one more character and matching resumes behind it. For
    // "%ab" on "aab", the first "a" matches, "b" fails against the second "a", the restart at that
    // "a" matches both, and the end is reached. Without an earlier "%" the mismatch is final.
    if (StarP == std::string_view::npos) return false;
    p = StarP;
    StarV = Utf8Next(Value, StarV);
    v = StarV;
  }
  while (p < Pattern.size() && Pattern[p] == '%') ++p;
  // The value is used up, so whatever is left of the pattern may only have been "%" signs, which
  // match nothing at no cost.
  return p == Pattern.size();
}

// ---- BCD records (the engine's TBcd)

bool BcdFromText(std::string_view Text, uint8_t* Record) {
  // Record is written only when the text converts, and it must have room for a whole TBcd.
  TBcd B;
  if (!TryStrToBcd(std::string(Text), B)) return false;
  std::memcpy(Record, &B, sizeof(B));
  return true;
}

std::string BcdToText(const uint8_t* Record) {
  TBcd B;
  std::memcpy(&B, Record, sizeof(B));
  return BcdToStr(B);
}

// ---- the evaluator

struct TCanExprEvaluator::TNode {
  uint32_t Class = 0;
  uint32_t Op = 0;
  // Operands are indexes into the node table, with -1 for none. Two links may hold the same index
  // when the buffer shares a node, which is why binary evaluation copies the left value in that
  // case.
  int32_t A = -1, B = -1;          // operands (list: the inner node)
  bool CaseInsensitive = false;
  // For a comparison node, the number of leading characters to compare; 0 compares whole values.
  uint16_t Partial = 0;
  int32_t FieldNo = 0;
  std::string Name;                // field or function name
  // Holds the function code in a function node. In a constant node it marks a type that has no
  // expression value: nonzero makes evaluation throw.
  int32_t Function = 0;
  int32_t Args = -1;               // function: the list element chain, -1 none
  std::vector<int32_t> Elements;   // list element chain: operand nodes in order
  // Decoded once for constants and left alone afterwards; overwritten at each evaluation for other
  // nodes.
  TExprValue Value;                // the node's result, reused record after record
  TExprValue Scratch;              // aggregates: running value
  std::vector<TExprValue> Items;   // list element chain values
  TExprValue Scratch2;
  std::string T1, T2, T3, T4;      // text buffers
  // A comparison of a field read in place with a number: 1 field first, 2 number first.
  uint8_t FieldComparison = 0;
  // Where the field's bytes and null flag are found. Base is a pointer to a pointer and is
  // followed anew at each comparison, so the buffer behind it can change between records.
  TFieldMemory Memory;
  bool NumberIsInt = false;
  int64_t NumberI = 0;
  double NumberD = 0;
  uint8_t Outcome[3] = {};  // the comparison's truth for the field below, equal to, above the number
};

TCanExprEvaluator::TCanExprEvaluator() = default;
TCanExprEvaluator::~TCanExprEvaluator() = default;

bool TCanExprEvaluator::HasExpression() const { return FRoot >= 0; }

void TCanExprEvaluator::SetExpression(const uint8_t* Buffer, uint32_t Length) {
  FBuffer.clear();
  FNodes.clear();
  FOffsetToNode.clear();
  FRoot = -1;
  if (!Buffer || Length == 0) return;
  if (Length < CANEXPR_HEADER_SIZE) BadBuffer();
  uint16_t Total;
  std::memcpy(&Total, Buffer + 2, 2);
  // The size stated in the header must cover the header itself and fit in what was passed; bytes
  // beyond it are ignored.
  if (Total < CANEXPR_HEADER_SIZE || Total > Length) BadBuffer();
  // CompileNode reads from this copy, with its size as the bound for offset checks, so the
  // caller's buffer is not needed after this call.
  FBuffer.assign(Buffer, Buffer + Total);
  try {
    Compile();
  } catch (...) {
    FBuffer.clear();
    FNodes.clear();
    FOffsetToNode.clear();
    // After a failed compile HasExpression reports false, and the caller still receives the
    // original exception.
    FRoot = -1;
    throw;
  }
}

void TCanExprEvaluator::Compile() {
  // Maps a byte position to its node: -1 is not yet seen, 0 and above is a finished node, -2 and
  // below is a node whose operands are still being read.
  FOffsetToNode.assign(FBuffer.size(), -1);
  // Node count bounds the table; reserving keeps pointers into it stable while compiling.
  FNodes.reserve(FBuffer.size() / 8 + 1);
  FRoot = CompileNode(0, 0);
  // Runs before the predicate is built, because BuildPredicate accepts a comparison only after
  // this pass has marked it.
  FindFieldComparisons();
  FPredicate.clear();
  const TNode& Root = FNodes[size_t(FRoot)];
  // Only an AND or OR at the root: its value is always a boolean, never null.
  if (Root.Class == nodeBINARY && (Root.Op == canAND || Root.Op == canOR) && !BuildPredicate(FRoot)) FPredicate.clear();
  // A step pushes at most one state, so a stack as long as the program cannot overflow and needs
  // no check while running.
  FPredicateStack.resize(FPredicate.size());
}

// Writes the tree in postfix order, operands before their operator, so RunPredicate needs no
// recursion. It returns false at the first node that does not fit; the steps added so far are then
// dropped by Compile, and evaluation goes through Eval.
bool TCanExprEvaluator::BuildPredicate(int32_t Index) {
  const TNode& N = FNodes[size_t(Index)];
  if (N.Class == nodeBINARY && N.FieldComparison) {
    FPredicate.push_back({0, Index});
    return true;
  }
  if (N.Class == nodeUNARY && N.Op == canNOT) {
    if (!BuildPredicate(N.A)) return false;
    FPredicate.push_back({1, Index});
    return true;
  }
  if (N.Class == nodeBINARY && (N.Op == canAND || N.Op == canOR) && N.A != N.B) {
    if (!BuildPredicate(N.A) || !BuildPredicate(N.B)) return false;
    FPredicate.push_back({uint8_t(N.Op == canAND ? 2 : 3), Index});
    return true;
  }
  return false;
}

// The same states EvalUnary and EvalBinary give: NOT keeps null; AND is false with a null operand;
// OR with a null operand is true when the other is true, else false.
const TExprValue& TCanExprEvaluator::RunPredicate() {
  static constexpr uint8_t Not[3] = {1, 0, 2};
  static constexpr uint8_t And[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  static constexpr uint8_t Or[3][3] = {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}};
  uint8_t* Stack = FPredicateStack.data();
  size_t Top = 0;
  // States are 0 false, 1 true, 2 null. For "A > 5 AND NOT B = 2" the steps are compare, compare,
  // not, and. With A at 7 and B null the stack goes 1, then 1 2, stays 1 2 after NOT, and AND
  // reduces it to 0, so the record is refused.
  for (const TPredicateStep& S : FPredicate) {
    switch (S.Op) {
      case 0: Stack[Top++] = FieldComparisonState(FNodes[size_t(S.Node)]); break;
      case 1: Stack[Top - 1] = Not[Stack[Top - 1]]; break;
      case 2: --Top; Stack[Top - 1] = And[Stack[Top - 1]][Stack[Top]]; break;
      default: --Top; Stack[Top - 1] = Or[Stack[Top - 1]][Stack[Top]]; break;
    }
  }
  TExprValue& R = FNodes[size_t(FRoot)].Value;
  R.SetBool(Stack[0] == 1);
  return R;
}

// By default no field can be read in place, which keeps the comparisons on the GetFieldValue path;
// a descendant that knows its record layout overrides this.
bool TCanExprEvaluator::FieldMemory(int32_t, TFieldMemory&) const { return false; }

void TCanExprEvaluator::FindFieldComparisons() {
  for (TNode& N : FNodes) {
    // Relies on canEQ to canLE being consecutive codes, 3 to 8. A comparison of a node with itself
    // is left to the general path.
    if (N.Class != nodeBINARY || N.Op < canEQ || N.Op > canLE || N.A < 0 || N.B < 0 || N.A == N.B) continue;
    for (uint8_t Side : {uint8_t(1), uint8_t(2)}) {
      const TNode& F = FNodes[size_t(Side == 1 ? N.A : N.B)];
      const TNode& C = FNodes[size_t(Side == 1 ? N.B : N.A)];
      if (F.Class != nodeFIELD || C.Class != nodeCONST || C.Function) continue;
      const TExprValue& V = C.Value;
      // Only plain integer and float constants qualify. BCD types need decimal comparison, and
      // texts and dates need the conversions of the generic rules.
      if ((V.Kind != TExprKind::Int && V.Kind != TExprKind::Float) || IsBcdType(V.FieldType)) continue;
      TFieldMemory M;
      if (!FieldMemory(F.FieldNo, M) || !M.Base) continue;
      if (M.Type != eftInt16 && M.Type != eftInt32 && M.Type != eftInt64 && M.Type != eftUInt16 &&
          M.Type != eftUInt32 && M.Type != eftFloat)
        continue;
      N.FieldComparison = Side;
      N.Memory = M;
      N.NumberIsInt = V.Kind == TExprKind::Int;
      N.NumberI = V.I;
      N.NumberD = V.D;
      // EvalBinary compares the first operand with the second: with the number first, "field
      // below" is "number above".
      for (int r = -1; r <= 1; ++r) {
        // For "5 > F" the number is first, so Side is 2. With F below 5, r is -1 and c becomes 1,
        // and the outcome for "below" is true, just as 5 > 3 is.
        const int c = Side == 1 ? r : -r;
        N.Outcome[r + 1] = uint8_t(N.Op == canEQ ? c == 0 : N.Op == canNE ? c != 0 : N.Op == canGT ? c > 0
                                   : N.Op == canLT ? c < 0 : N.Op == canGE ? c >= 0 : c <= 0);
      }
      break;
    }
  }
}

void TCanExprEvaluator::EvalFieldComparison(TNode& N) {
  const uint8_t State = FieldComparisonState(N);
  if (State == 2) N.Value.SetNull(eftBool, 2);
  else N.Value.SetBool(State == 1);
}

// The number comparison of EvalBinary for a field read in place: 0 false, 1 true, 2 null.
uint8_t TCanExprEvaluator::FieldComparisonState(const TNode& N) const {
  const TFieldMemory& M = N.Memory;
  const uint8_t* Base = *M.Base;
  // A missing record buffer reads as a null field, and so does a nonzero byte at the null flag's
  // place.
  if (!Base || (M.NullBase && (*M.NullBase)[M.NullOffset] != 0)) return 2;
  const uint8_t* P = Base + M.Offset;
  int64_t I = 0;
  double D = 0;
  bool IsInt = true;
  // The bytes are copied out with memcpy because a field inside a record need not be aligned for
  // its type.
  switch (M.Type) {
    case eftInt16: { int16_t v; std::memcpy(&v, P, 2); I = v; break; }
    case eftInt32: { int32_t v; std::memcpy(&v, P, 4); I = v; break; }
    case eftInt64: std::memcpy(&I, P, 8); break;
    case eftUInt16: { uint16_t v; std::memcpy(&v, P, 2); I = v; break; }
    case eftUInt32: { uint32_t v; std::memcpy(&v, P, 4); I = v; break; }
    default: std::memcpy(&D, P, 8); IsInt = false; break;
  }
  // The two tests give -1, 0 or 1, and adding 1 selects the outcome: a field of 3 against 5 gives
  // 0 - 1 + 1 = 0, the entry for "below". Staying with integers keeps large values exact.
  if (IsInt && N.NumberIsInt) return N.Outcome[(I > N.NumberI) - (I < N.NumberI) + 1];
  const double f = IsInt ? double(I) : D, k = N.NumberIsInt ? double(N.NumberI) : N.NumberD;
  // Not comparable (NaN) reads as greater, whichever operand came first.
  if (f != f || k != k) return uint8_t(N.FieldComparison == 1 ? N.Outcome[2] : N.Outcome[0]);
  return N.Outcome[(f > k) - (f < k) + 1];
}

int32_t TCanExprEvaluator::CompileNode(uint32_t Offset, uint32_t Depth) {
  if (Depth > MAX_DEPTH) throw EExprError("Expression is nested too deeply");
  uint32_t At = CANEXPR_HEADER_SIZE + Offset;
  if (At + 8 > FBuffer.size()) BadBuffer();
  // A node reached twice is compiled once and shared, so both parents evaluate into the same
  // Value.
  if (FOffsetToNode[At] >= 0) return FOffsetToNode[At];
  // Operands may share a node, but one that leads back to a node still being read is a cycle:
  // evaluating it would never end.
  if (FOffsetToNode[At] <= -2) throw EExprError("Invalid expression buffer: an operand leads back to its own node");
  uint16_t LiteralStart;
  std::memcpy(&LiteralStart, &FBuffer[8], 2);
  auto Word = [&](uint32_t Index) -> uint16_t {
    uint32_t P = At + 8 + Index * 2;
    if (P + 2 > FBuffer.size()) BadBuffer();
    uint16_t W;
    std::memcpy(&W, &FBuffer[P], 2);
    return W;
  };
  // Checks in 64 bits that a literal of the given size ends inside the buffer, and returns its
  // absolute position.
  auto Literal = [&](uint32_t LitOffset, uint32_t Size) -> uint32_t {
    uint32_t P = uint32_t(LiteralStart) + LitOffset;
    if (uint64_t(P) + Size > FBuffer.size()) BadBuffer();
    return P;
  };
  auto LiteralString = [&](uint32_t LitOffset) -> std::string {
    uint32_t P = Literal(LitOffset, 0);
    const void* Nul = std::memchr(&FBuffer[0] + P, 0, FBuffer.size() - P);
    if (!Nul) BadBuffer();
    return std::string(reinterpret_cast<const char*>(&FBuffer[P]), static_cast<const uint8_t*>(Nul) - &FBuffer[P]);
  };

  int32_t Index = int32_t(FNodes.size());
  FNodes.emplace_back();
  FOffsetToNode[At] = -2 - Index;  // in progress until its operands are read
  // The node is assembled in a local and stored by index at the end, since compiling its operands
  // appends further nodes to the table.
  TNode N;
  std::memcpy(&N.Class, &FBuffer[At], 4);
  std::memcpy(&N.Op, &FBuffer[At + 4], 4);
  switch (N.Class) {
    case nodeUNARY:
      N.A = CompileNode(Word(0), Depth + 1);
      break;
    case nodeBINARY:
      N.A = CompileNode(Word(0), Depth + 1);
      // An assignment has a single operand; its second word is not read and B stays -1, which
      // FindFieldComparisons tests for.
      if (N.Op != canASSIGN) N.B = CompileNode(Word(1), Depth + 1);
      break;
    case nodeCOMPARE:
      N.CaseInsensitive = Word(0) != 0;
      N.Partial = Word(1);
      N.A = CompileNode(Word(2), Depth + 1);
      N.B = CompileNode(Word(3), Depth + 1);
      break;
    case nodeFIELD:
      N.FieldNo = Word(0);
      N.Name = LiteralString(Word(1));
      break;
    case nodeCONST: {
      uint16_t Type = Word(0), Size = Word(1), Lit = Word(2);
      TExprValue& V = N.Value;
      auto Read = [&](void* Dst, uint32_t Bytes) { std::memcpy(Dst, &FBuffer[Literal(Lit, Bytes)], Bytes); };
      switch (Type) {
        case eftZString:
          // Size counts the terminating zero, so the text is one byte shorter: size 4 holds three
          // characters of ASCII. With size 0 the text runs to its zero byte, which must lie inside
          // the buffer.
          if (Size > 0) {
            uint32_t P = Literal(Lit, Size - 1u);
            V.SetString(std::string_view(reinterpret_cast<const char*>(&FBuffer[P]), Size - 1u), eftZString, Size);
          } else {
            std::string S = LiteralString(Lit);
            V.SetString(S, eftZString, uint32_t(S.size() + 1));
          }
          break;
        case eftBcd:
        case eftFmtBcd: {
          uint8_t Rec[BCD_RECORD_SIZE] = {};
          // A literal supplies the precision byte, the sign and scale byte and 16 bytes of packed
          // digits, up to 32 digits; the rest of the 34-byte record stays zero.
          Read(Rec, 18);
          V.SetBcd(Rec, Type);
          break;
        }
        // Stored days count from the year 1, expression dates from 30 December 1899, so the stored
        // number 693594 becomes 0.
        case eftDate: { int32_t D; Read(&D, 4); V.SetDateTime(double(D) - DATE_DELTA, eftDate, 4); break; }
        case eftTime: { int32_t Ms; Read(&Ms, 4); V.SetDateTime(Ms / MSECS_PER_DAY, eftTime, 4); break; }
        case eftTimeStamp: {
          double Ms; Read(&Ms, 8);
          // The stored value is milliseconds on the year-1 day count: it is rounded to whole
          // milliseconds, turned into days and then shifted to the 1899 base.
          V.SetDateTime(std::round(Ms) / MSECS_PER_DAY - DATE_DELTA, eftTimeStamp, 8);
          break;
        }
        case eftBool: { int16_t B; Read(&B, 2); V.SetBool(B != 0); break; }
        case eftInt16: { int16_t I; Read(&I, 2); V.SetInt(I, eftInt16, 2); break; }
        case eftInt32: { int32_t I; Read(&I, 4); V.SetInt(I, eftInt32, 4); break; }
        case eftUInt16: { uint16_t I; Read(&I, 2); V.SetInt(I, eftUInt16, 2); break; }
        case eftUInt32: { uint32_t I; Read(&I, 4); V.SetInt(I, eftUInt32, 4); break; }
        case eftInt64: { int64_t I; Read(&I, 8); V.SetInt(I, eftInt64, 8); break; }
        case eftUInt64: { uint64_t I; Read(&I, 8); V.SetInt(int64_t(I), eftUInt64, 8); break; }
        case eftFloat:
        case eftFloatIEEE: { double D; Read(&D, 8); V.SetFloat(D, Type, 8); break; }
        case eftWideString: {
          // The literal starts with its length in bytes, followed by little-endian UTF-16 units.
          uint16_t Bytes; Read(&Bytes, 2);
          uint32_t P = Literal(Lit + 2u, Bytes);
          std::string U;
          for (uint32_t k = 0; k + 1 < Bytes; k += 2) {
            uint32_t c = uint32_t(FBuffer[P + k]) | (uint32_t(FBuffer[P + k + 1]) << 8);
            // A high surrogate followed by a low one forms a single character: 0xD83D and 0xDE00
            // give 0x1F600. An unpaired unit is passed on as it is.
            if (c >= 0xD800 && c < 0xDC00 && k + 3 < Bytes) {
              uint32_t c2 = uint32_t(FBuffer[P + k + 2]) | (uint32_t(FBuffer[P + k + 3]) << 8);
              if (c2 >= 0xDC00 && c2 < 0xE000) { c = 0x10000 + ((c - 0xD800) << 10) + (c2 - 0xDC00); k += 2; }
            }
            Utf8Append(U, c);
          }
          V.SetString(U, eftWideString, Bytes + 2u);
          break;
        }
        // The refusal is only recorded here and raised when the constant is evaluated, so a buffer
        // with such a constant still compiles.
        default:
          // Blobs and bytes have no expression value; other types are unknown.
          N.Function = (Type == eftBlob || Type == eftBytes || Type == eftVarBytes) ? 12290 : 12289;
          break;
      }
      break;
    }
    case nodeLIST: {
      uint16_t Inner;
      // The inner node's offset is the fifth word after the 8-byte node head, at 8 + 4 * 2 = 16.
      uint32_t P = At + 16;
      if (P + 2 > FBuffer.size()) BadBuffer();
      std::memcpy(&Inner, &FBuffer[P], 2);
      N.A = CompileNode(Inner, Depth + 1);
      break;
    }
    case nodeFUNC: {
      N.Name = LiteralString(Word(0));
      N.Function = LookupExprFunction(N.Name);
      uint16_t Args = Word(1);
      // Offset 0 is the root, which cannot be an argument list of its own descendant, so 0 is free
      // to mean "no arguments". The end of an element chain is marked the same way.
      if (Args != 0) N.Args = CompileNode(Args, Depth + 1);
      break;
    }
    case nodeLISTELEM: {
      // Walk the chain here (not recursively), refusing loops.
      uint32_t Cur = Offset;
      std::vector<uint32_t> Seen;
      while (true) {
        uint32_t CurAt = CANEXPR_HEADER_SIZE + Cur;
        if (CurAt + 12 > FBuffer.size()) BadBuffer();
        uint32_t Class;
        std::memcpy(&Class, &FBuffer[CurAt], 4);
        if (Class != nodeLISTELEM) BadBuffer();
        // An element met twice would make the walk endless. The length limit also bounds this
        // linear search.
        if (std::find(Seen.begin(), Seen.end(), Cur) != Seen.end()) BadBuffer();
        if (Seen.size() > 4096) throw EExprError("Expression list is too long");
        Seen.push_back(Cur);
        uint16_t Operand, NextElem;
        std::memcpy(&Operand, &FBuffer[CurAt + 8], 2);
        std::memcpy(&NextElem, &FBuffer[CurAt + 10], 2);
        N.Elements.push_back(CompileNode(Operand, Depth + 1));
        if (NextElem == 0) break;
        Cur = NextElem;
      }
      N.Items.resize(N.Elements.size());
      break;
    }
    default:
      break;  // null, continue; unsupported classes fail when evaluated
  }
  FNodes[Index] = std::move(N);
  // Replaces the "in progress" mark, so a later link to this offset shares the node instead of
  // being reported as a cycle.
  FOffsetToNode[At] = Index;
  return Index;
}

const TExprValue& TCanExprEvaluator::Evaluate() {
  // Without an expression the answer is null, held per thread so that a reference can be returned.
  if (FRoot < 0) {
    static thread_local TExprValue NullValue;
    NullValue.SetNull();
    return NullValue;
  }
  BeginEvaluate();
  if (!FPredicate.empty()) {
    const TExprValue& R = RunPredicate();
    EndEvaluate();
    return R;
  }
  try {
    const TExprValue& R = Eval(FRoot);
    EndEvaluate();
    return R;
  } catch (...) {
    // EndEvaluate must follow BeginEvaluate on failure too, so the exception is caught just long
    // enough to call it.
    EndEvaluate();
    throw;
  }
}

// The filter question for one record: null, a text or any exception means "no", and a number means
// "yes" when it is not zero. Callers who need the error itself use Evaluate.
bool TCanExprEvaluator::Accepts() {
  if (!FPredicate.empty()) {
    BeginEvaluate();
    const bool R = RunPredicate().B;
    EndEvaluate();
    return R;
  }
  try {
    const TExprValue& V = Evaluate();
    if (V.IsNull()) return false;
    if (V.Kind == TExprKind::Bool) return V.B;
    if (V.Kind == TExprKind::Int) return V.I != 0;
    if (V.Kind == TExprKind::Float) return V.D != 0;
    return false;
  } catch (...) {
    return false;
  }
}

bool TCanExprEvaluator::FindSimpleKey(int32_t& FieldNo, TExprValue& Constant, bool& CaseInsensitive) const {
  if (FRoot < 0) return false;
  const TNode& R = FNodes[FRoot];
  bool Binary = R.Class == nodeBINARY && R.Op == canEQ;
  // A comparison limited to leading characters is not an exact key match, so Partial must be 0.
  // The pattern also requires the field on the left and the constant on the right.
  bool Compare = R.Class == nodeCOMPARE && R.Op == canEQ && R.Partial == 0;
  if (!Binary && !Compare) return false;
  const TNode& A = FNodes[R.A];
  const TNode& B = FNodes[R.B];
  if (A.Class != nodeFIELD || B.Class != nodeCONST) return false;
  FieldNo = A.FieldNo;
  Constant = B.Value;
  CaseInsensitive = Compare && R.CaseInsensitive;
  return true;
}

// Reads as null here; descendants supply the record's values.
void TCanExprEvaluator::GetFieldValue(int32_t, const std::string&, TExprValue& Value) { Value.SetNull(); }

// Constants and fields are the most frequent operands: they are answered without the general
// dispatch.
inline const TExprValue& TCanExprEvaluator::Operand(int32_t Index) {
  TNode& N = FNodes[Index];
  if (N.Class == nodeCONST && !N.Function) return N.Value;
  if (N.Class == nodeFIELD) {
    GetFieldValue(N.FieldNo, N.Name, N.Value);
    return N.Value;
  }
  return Eval(Index);
}

const TExprValue& TCanExprEvaluator::Eval(int32_t Index) {
  TNode& N = FNodes[Index];
  switch (N.Class) {
    case nodeNULL: N.Value.SetNull(); break;
    case nodeUNARY: EvalUnary(N); break;
    case nodeBINARY: EvalBinary(N); break;
    case nodeCOMPARE: EvalCompare(N); break;
    case nodeFIELD: GetFieldValue(N.FieldNo, N.Name, N.Value); break;
    case nodeCONST:
      if (N.Function) throw Exception(N.Function == 12290 ? "Not implemented yet" : "Capability not supported");
      break;  // the constant was decoded once
    case nodeCONTINUE: N.Value.SetBool(true); break;
    case nodeLIST: {
      const TExprValue& V = Eval(N.A);
      // The copy gives the list node its own value, so changing the type below does not touch the
      // inner node. A chain's items are not duplicated, only the pointer to them.
      if (&V != &N.Value) { N.Value = V; }
      N.Value.FieldType = 0;
      break;
    }
    case nodeFUNC: EvalFunction(N); break;
    case nodeLISTELEM: EvalList(N); break;
    default: NotSupported();
  }
  return N.Value;
}

void TCanExprEvaluator::EvalList(TNode& N) {
  for (size_t i = 0; i < N.Elements.size(); ++i) {
    const TExprValue& V = Eval(N.Elements[i]);
    // Each value is copied because the elements may share a node, whose Value the next evaluation
    // overwrites; the copies reuse their buffers between records.
    N.Items[i] = V;
  }
  N.Value.Kind = TExprKind::List;
  N.Value.List = &N.Items;
  N.Value.FieldType = 0;
  N.Value.Size = 0;
}

void TCanExprEvaluator::EvalUnary(TNode& N) {
  const TExprValue& V = Eval(N.A);
  TExprValue& R = N.Value;
  switch (N.Op) {
    case canISBLANK: R.SetBool(V.IsNull()); return;
    case canNOTBLANK: R.SetBool(!V.IsNull()); return;
    case canNOT:
      if (V.IsNull()) { R.SetNull(eftBool, 2); return; }
      R.SetBool(!ToBool(V));
      return;
    case canMINUS:
      if (V.IsNull()) { R.SetNull(V.FieldType, V.Size); return; }
      // Copies kind, type and size along with the payload, so the branches below only change the
      // sign and the result keeps the operand's reported type.
      R = V;
      switch (V.Kind) {
        // The second byte of a BCD record carries the sign in bit 7, so flipping that bit negates
        // the number without decoding it.
        case TExprKind::Bcd: R.S[1] = char(uint8_t(R.S[1]) ^ 0x80); break;
        case TExprKind::Int:
        case TExprKind::Currency: R.I = -V.I; break;
        case TExprKind::Float:
        case TExprKind::DateTime: R.D = -V.D; break;
        // True counts as -1, hence its negation is 1.
        case TExprKind::Bool: R.Kind = TExprKind::Int; R.I = V.B ? 1 : 0; break;
        default: R.Kind = TExprKind::Float; R.D = -ToDouble(V); break;
      }
      return;
    case canUPPER:
    case canLOWER: {
      if (V.IsNull()) { R.SetNull(V.FieldType, V.Size); return; }
      // Goes through T1 because the case functions empty their destination before reading the
      // source.
      ExprValueToString(V, N.T1);
      if (N.Op == canUPPER) ExprUpperCase(N.T1, R.S); else ExprLowerCase(N.T1, R.S);
      R.Kind = TExprKind::String;
      R.FieldType = V.FieldType;
      R.Size = V.Size;
      return;
    }
    default: NotSupported();
  }
}

namespace {

uint16_t NumericResultType(const TExprValue& A, const TExprValue& B, uint32_t& Size) {
  // A float or BCD operand decides the type before an integer one, and the left operand before the
  // right: Int16 with Float reports Float and size 8.
  if (IsFloatOrBcdType(A.FieldType)) { Size = A.Size; return A.FieldType; }
  if (IsFloatOrBcdType(B.FieldType)) { Size = B.Size; return B.FieldType; }
  if (IsIntegerType(A.FieldType)) { Size = A.Size; return A.FieldType; }
  Size = B.Size;
  return B.FieldType;
}

uint16_t AddResultType(const TExprValue& A, const TExprValue& B, uint32_t& Size) {
  if (IsStringType(A.FieldType) || IsStringType(B.FieldType)) {
    Size = A.Size + B.Size;
    return IsStringType(A.FieldType) ? A.FieldType : B.FieldType;
  }
  return NumericResultType(A, B, Size);
}

// The numeric variant operation of add, subtract and multiply.
void VariantArith(uint32_t Op, const TExprValue& A, const TExprValue& B, TExprValue& R) {
  bool AnyDate = A.Kind == TExprKind::DateTime || B.Kind == TExprKind::DateTime;
  bool AnyFloat = A.Kind == TExprKind::Float || B.Kind == TExprKind::Float || A.Kind == TExprKind::String ||
                  B.Kind == TExprKind::String || A.Kind == TExprKind::Bcd || B.Kind == TExprKind::Bcd;
  bool AnyCurrency = A.Kind == TExprKind::Currency || B.Kind == TExprKind::Currency;
  // Dates, floats, texts and BCD values are computed as doubles. A currency product is too,
  // because multiplying two values scaled by 10000 would leave the result scaled twice.
  if (AnyDate || AnyFloat || (AnyCurrency && Op == canMUL)) {
    double a = ToDouble(A), b = ToDouble(B);
    double r = Op == canADD ? a + b : Op == canSUB ? a - b : a * b;
    if (AnyDate && !AnyFloat) R.Kind = TExprKind::DateTime; else R.Kind = TExprKind::Float;
    R.D = r;
    return;
  }
  if (AnyCurrency) {
    // An integer is scaled up to ten-thousandths before adding: 1.5 as currency plus 2 is 15000 +
    // 20000 = 35000, which reads as 3.5.
    int64_t a = A.Kind == TExprKind::Currency ? A.I : ToInt64(A) * 10000;
    int64_t b = B.Kind == TExprKind::Currency ? B.I : ToInt64(B) * 10000;
    R.Kind = TExprKind::Currency;
    R.I = Op == canADD ? a + b : a - b;
    return;
  }
  int64_t a = ToInt64(A), b = ToInt64(B), r;
  bool Overflow = Op == canADD ? __builtin_add_overflow(a, b, &r)
                 : Op == canSUB ? __builtin_sub_overflow(a, b, &r)
                                : __builtin_mul_overflow(a, b, &r);
  // An integer result outside 64 bits becomes a float instead of wrapping round, losing exactness
  // but keeping the magnitude. Only kind and payload are set here; the caller assigns type and
  // size.
  if (Overflow) {
    double x = double(a), y = double(b);
    R.Kind = TExprKind::Float;
    R.D = Op == canADD ? x + y : Op == canSUB ? x - y : x * y;
    return;
  }
  R.Kind = TExprKind::Int;
  R.I = r;
}

}  // namespace

void TCanExprEvaluator::EvalBinary(TNode& N) {
  if (N.FieldComparison) {
    EvalFieldComparison(N);
    return;
  }
  TExprValue& R = N.Value;
  const TExprValue& A0 = Operand(N.A);
  if (N.Op == canASSIGN) {
    if (&A0 != &R) R = A0;
    return;
  }
  // Operand values live in their own nodes; the right one is evaluated after the left one
  // has been read, so a shared node is not overwritten underneath us.
  const TExprValue* PA = &A0;
  // With one shared operand node, evaluating the right side would rewrite the left value in place,
  // so the left is saved first.
  if (N.A == N.B) { N.Scratch = A0; PA = &N.Scratch; }
  const TExprValue& B0 = Operand(N.B);
  const TExprValue& A = *PA;
  const TExprValue& B = B0;
  switch (N.Op) {
    case canEQ: case canNE: case canGT: case canLT: case canGE: case canLE: {
      if (A.IsNull() || B.IsNull()) { R.SetNull(eftBool, 2); return; }
      int32_t c;
      // Plain numbers compare directly; everything else by the generic rules.
      bool ANum = (A.Kind == TExprKind::Int || A.Kind == TExprKind::Float) && !IsBcdType(A.FieldType);
      bool BNum = (B.Kind == TExprKind::Int || B.Kind == TExprKind::Float) && !IsBcdType(B.FieldType);
      // Two integers compare exactly; a mixed pair compares as doubles. Both operands are known
      // not to be null here.
      if (ANum && BNum) {
        if (A.Kind == TExprKind::Int && B.Kind == TExprKind::Int) c = A.I == B.I ? 0 : (A.I < B.I ? -1 : 1);
        else {
          double a = A.Kind == TExprKind::Int ? double(A.I) : A.D, b = B.Kind == TExprKind::Int ? double(B.I) : B.D;
          c = a == b ? 0 : (a < b ? -1 : 1);  // NaN: not comparable, reads as greater
        }
      } else {
        c = ExprCompareValues(A, B);
      }
      bool v = N.Op == canEQ ? c == 0 : N.Op == canNE ? c != 0 : N.Op == canGT ? c > 0
             : N.Op == canLT ? c < 0 : N.Op == canGE ? c >= 0 : c <= 0;
      // "Not comparable" reads as greater; it must not make less-or-equal true.
      R.SetBool(v);
      return;
    }
    case canAND:
      // A null operand makes AND false, not null. Both operands were evaluated above, so a failing
      // right side throws even when the left side is false. And in RunPredicate encodes the same
      // truth values and has to change with this.
      if (A.IsNull() || B.IsNull()) { R.SetBool(false); return; }
      R.SetBool(ToBool(A) && ToBool(B));
      return;
    case canOR:
      if (A.IsNull() || B.IsNull()) {
        bool t = (!A.IsNull() && ToBool(A)) || (!B.IsNull() && ToBool(B));
        R.SetBool(t);
        return;
      }
      R.SetBool(ToBool(A) || ToBool(B));
      return;
    case canADD: case canSUB: case canMUL: case canDIV: {
      bool Bcd = IsBcdType(A.FieldType) || IsBcdType(B.FieldType);
      if (Bcd) {
        // A null result still carries the BCD type and record size, so the result type does not
        // vary with the data.
        if (A.IsNull() || B.IsNull()) { R.SetNull(eftBcd, BCD_RECORD_SIZE); return; }
        TDecimal a, b, r;
        if (!ToDecimal(A, a) || !ToDecimal(B, b)) ConversionError();
        if (!DecimalOp(N.Op, a, b, r)) throw EExprError("BCD overflow");
        SetDecimalAsBcd(R, r);
        return;
      }
      uint32_t Size = 0;
      uint16_t Type;
      if (N.Op == canADD) Type = AddResultType(A, B, Size);
      else if (N.Op == canDIV) { Type = eftFloat; Size = 8; }
      else Type = NumericResultType(A, B, Size);
      // The type was worked out before this test so that a null result is reported with the type
      // the sum or product would have had.
      if (A.IsNull() || B.IsNull()) { R.SetNull(Type, Size); return; }
      // One text operand turns addition into concatenation, with the other converted to text: "No
      // " + 5 gives "No 5".
      if (N.Op == canADD && IsStringType(Type)) {
        ExprValueToString(A, N.T1);
        ExprValueToString(B, N.T2);
        R.Kind = TExprKind::String;
        R.S.assign(N.T1);
        R.S.append(N.T2);
      } else if (N.Op == canDIV) {
        double b = ToDouble(B);
        // Raised as an error instead of yielding infinity; Accepts then refuses the record.
        if (b == 0) DivisionByZero();
        R.Kind = TExprKind::Float;
        R.D = ToDouble(A) / b;
      } else {
        VariantArith(N.Op, A, B, R);
      }
      R.FieldType = Type;
      R.Size = Size;
      return;
    }
    case canMOD: case canREM: case canMIN: case canMAX: case canAVG: case canIN: {
      // BCD operands count as currency here; others are used as they are (no copies).
      auto AsCurrency = [](const TExprValue& V, TExprValue& Scratch) -> const TExprValue& {
        if (V.Kind != TExprKind::Bcd && !IsBcdType(V.FieldType)) return V;
        Scratch = V;
        BcdToCurrency(Scratch);
        return Scratch;
      };
      const TExprValue& a = AsCurrency(A, N.Scratch);
      const TExprValue& b = AsCurrency(B, N.Scratch2);
      if (N.Op == canIN) {
        if (a.IsNull() || b.IsNull()) { R.SetNull(eftBool, 2); return; }
        bool Found = false;
        if (b.Kind == TExprKind::List && b.List) {
          TExprValue Converted;
          for (const TExprValue& E : *b.List) {
            const TExprValue& e = (E.Kind == TExprKind::Bcd || IsBcdType(E.FieldType)) ? (Converted = E, BcdToCurrency(Converted), Converted) : E;
            // Null elements are skipped, so they neither match nor make the result null. The first
            // match ends the search.
            if (!e.IsNull() && VariantCompare(a, e) == 0) { Found = true; break; }
          }
        } else {
          Found = VariantCompare(a, b) == 0;
        }
        R.SetBool(Found);
        return;
      }
      if (N.Op == canMOD || N.Op == canREM) {
        uint16_t Type = IsIntegerType(a.FieldType) ? a.FieldType : b.FieldType;
        uint32_t Size = IsIntegerType(a.FieldType) ? a.Size : b.Size;
        if (a.IsNull() || b.IsNull()) { R.SetNull(Type, Size); return; }
        // Both operands are rounded to whole numbers first: 7.6 modulo 3 is 8 modulo 3, which is
        // 2. The sign follows the dividend, so -7 modulo 3 is -1.
        int64_t x = ToInt64(a), y = ToInt64(b);
        if (y == 0) DivisionByZero();
        // Division by -1 leaves no remainder, and answering at once avoids dividing the smallest
        // 64-bit integer by -1, whose quotient does not fit.
        if (y == -1) { R.SetInt(0, Type, Size); return; }
        R.SetInt(N.Op == canMOD ? x % y : x - (x / y) * y, Type, Size);
        return;
      }
      if (N.Op == canAVG) {
        if (a.IsNull() || b.IsNull()) { R.SetNull(eftFloat, 8); return; }
        R.SetFloat((ToDouble(a) + ToDouble(b)) / 2);
        return;
      }
      uint32_t Size = 0;
      uint16_t Type = N.Op == canMIN ? NumericResultType(a, b, Size) : AddResultType(a, b, Size);
      if (a.IsNull() || b.IsNull()) { R.SetNull(Type, Size); return; }
      // The whole operand is taken over, payload and kind, and then relabelled with the common
      // type. On a tie both MIN and MAX take the right operand.
      int32_t c = VariantCompare(a, b);
      if (N.Op == canMIN) R = c < 0 ? a : b;
      else R = c <= 0 ? b : a;
      R.FieldType = Type;
      R.Size = Size;
      return;
    }
    case canLIKE:
      if (A.IsNull() || B.IsNull()) { R.SetNull(eftBool, 2); return; }
      ExprValueToString(A, N.T1);
      ExprValueToString(B, N.T2);
      R.SetBool(ExprLikeMatch(N.T1, N.T2));
      return;
    default: NotSupported();
  }
}

void TCanExprEvaluator::EvalCompare(TNode& N) {
  TExprValue& R = N.Value;
  // This node class handles only equality, inequality and LIKE; other operators give an untyped
  // null instead of an exception.
  if (N.Op != canEQ && N.Op != canNE && N.Op != canLIKE) { R.SetNull(); return; }
  const TExprValue& A0 = Operand(N.A);
  const TExprValue* PA = &A0;
  if (N.A == N.B) { N.Scratch = A0; PA = &N.Scratch; }
  const TExprValue& B = Operand(N.B);
  const TExprValue& A = *PA;
  if (A.IsNull() || B.IsNull()) { R.SetNull(eftBool, 2); return; }
  int32_t c;
  try {
    std::string& SA = N.T1;
    std::string& SB = N.T2;
    ExprValueToString(A, SA);
    ExprValueToString(B, SB);
    if (N.Op == canLIKE) {
      if (N.CaseInsensitive) {
        ExprUpperCase(SA, N.T3);
        ExprUpperCase(SB, N.T4);
        R.SetBool(ExprLikeMatch(N.T3, N.T4));
      } else {
        R.SetBool(ExprLikeMatch(SA, SB));
      }
      return;
    }
    std::string& UA = N.T3;
    std::string& UB = N.T4;
    if (N.Partial > 0) {
      std::string_view a(SA), b(SB);
      // Cuts by characters, not bytes. With Partial at 3, "Moscow" and "Mos" both become "Mos" and
      // compare equal; a value shorter than Partial is used whole.
      a = a.substr(0, Utf8Prefix(a, N.Partial));
      b = b.substr(0, Utf8Prefix(b, N.Partial));
      c = CompareText(a, b, N.CaseInsensitive, UA, UB);
    } else if (N.CaseInsensitive) {
      c = CompareText(SA, SB, true, UA, UB);
    } else {
      // Only a full, case-sensitive comparison uses the typed rules, where 1.5 equals 1.50 as
      // decimals; the other forms compare the texts.
      c = ExprCompareValues(A, B);
    }
  } catch (const EExprError&) {
    // Values that cannot be converted count as different, so equality is false and inequality
    // true.
    c = 1;
  }
  R.SetBool(N.Op == canEQ ? c == 0 : c != 0);
}

void TCanExprEvaluator::EvalFunction(TNode& N) {
  TExprValue& R = N.Value;
  // Depends on the aggregate codes forming the run from efnSum to efnCount. EndAggregate follows
  // BeginAggregate on the failing path as well, since aggregates move through the records.
  if (N.Function >= efnSum && N.Function <= efnCount) {
    BeginAggregate();
    try {
      EvalAggregate(N);
    } catch (...) {
      EndAggregate();
      throw;
    }
    EndAggregate();
    return;
  }
  if (N.Function == efnNone) NotSupported();
  static const std::vector<int32_t> NoArgs;
  const std::vector<int32_t>& Args = N.Args >= 0 ? FNodes[N.Args].Elements : NoArgs;
  auto Arg = [&](size_t i) -> const TExprValue& {
    static thread_local TExprValue Null;
    // A missing argument reads as null. The null is shared between calls, so a result from here
    // must be used before the next missing argument is asked for.
    if (i >= Args.size()) { Null.SetNull(); return Null; }
    return Eval(Args[i]);
  };
  switch (N.Function) {
    case efnUpper: case efnLower: case efnSubstring: case efnTrim: case efnTrimLeft: case efnTrimRight: {
      const TExprValue& S = Arg(0);
      uint32_t Size = IsStringType(S.FieldType) ? S.Size : 10;
      if (S.IsNull()) { R.SetNull(eftZString, Size); return; }
      // The text is copied before further arguments are evaluated, because they may share the
      // first argument's node and overwrite its value.
      ExprValueToString(S, N.T1);
      R.Kind = TExprKind::String;
      R.FieldType = eftZString;
      R.Size = Size;
      std::string_view T(N.T1);
      switch (N.Function) {
        case efnUpper: ExprUpperCase(T, R.S); break;
        case efnLower: ExprLowerCase(T, R.S); break;
        case efnSubstring: {
          int64_t Start = 1, Len = INT32_MAX;
          const TExprValue& VS = Arg(1);
          if (!VS.IsNull()) Start = ToInt64(VS);
          if (Args.size() > 2) {
            const TExprValue& VL = Arg(2);
            if (!VL.IsNull()) Len = ToInt64(VL);
          }
          // Positions are 1-based and clamped: a start below 1 begins at the first character, a
          // negative length gives an empty text. SUBSTRING('Привет', 2, 3) skips one character,
          // two bytes, and returns "рив".
          if (Start < 1) Start = 1;
          if (Len < 0) Len = 0;
          size_t From = Utf8Prefix(T, size_t(Start - 1));
          std::string_view Rest = T.substr(From);
          R.S.assign(Rest.substr(0, Utf8Prefix(Rest, size_t(std::min<int64_t>(Len, INT32_MAX)))));
          break;
        }
        default: {
          size_t a = 0, b = T.size();
          // Removes control characters as well as spaces. The unsigned cast matters: bytes of
          // non-ASCII characters would be negative as signed chars and would be trimmed too.
          if (N.Function != efnTrimRight) while (a < b && static_cast<unsigned char>(T[a]) <= ' ') ++a;
          if (N.Function != efnTrimLeft) while (b > a && static_cast<unsigned char>(T[b - 1]) <= ' ') --b;
          R.S.assign(T.substr(a, b - a));
          break;
        }
      }
      return;
    }
    case efnYear: case efnMonth: case efnDay: case efnHour: case efnMinute: case efnSecond: {
      const TExprValue& V = Arg(0);
      if (V.IsNull()) { R.SetNull(eftUInt16, 2); return; }
      double D = ToDateTime(V);
      int32_t Y = 0, M = 0, Dd = 0, H = 0, Mi = 0, S = 0, Ms = 0;
      // Relies on the year, month and day codes preceding those of hour, minute and second.
      if (N.Function <= efnDay) ExprDecodeDate(D, Y, M, Dd); else ExprDecodeTime(D, H, Mi, S, Ms);
      int32_t X = N.Function == efnYear ? Y : N.Function == efnMonth ? M : N.Function == efnDay ? Dd
                : N.Function == efnHour ? H : N.Function == efnMinute ? Mi : S;
      R.SetInt(X, eftUInt16, 2);
      return;
    }
    case efnGetDate: R.SetDateTime(NowDateTime(), eftTimeStamp, 8); return;
    case efnDate: case efnTime: {
      const TExprValue& V = Arg(0);
      if (V.IsNull()) { R.SetNull(eftTimeStamp, 8); return; }
      double D = ToDateTime(V);
      R.SetDateTime(N.Function == efnDate ? std::trunc(D) : D - std::trunc(D), eftTimeStamp, 8);
      return;
    }
    case efnIif: {
      const TExprValue& C = Arg(0);
      if (C.IsNull()) { R.SetNull(eftBool, 2); return; }
      // The condition is reduced to a bool before the next argument is evaluated, which could
      // overwrite the node it refers to. Only the chosen branch runs, so IIF(B = 0, 0, A / B) does
      // not divide by zero.
      bool Cond = ToBool(C);
      const TExprValue& V = Arg(Cond ? 1 : 2);
      R = V;
      R.FieldType = eftBool;
      R.Size = 2;
      return;
    }
    default: NotSupported();
  }
}

void TCanExprEvaluator::EvalAggregate(TNode& N) {
  TExprValue& R = N.Value;
  bool NoArg = N.Args < 0 || FNodes[N.Args].Elements.empty();
  int32_t ArgNode = NoArg ? -1 : FNodes[N.Args].Elements[0];
  if (N.Function == efnCount) {
    int64_t Count = 0;
    First();
    while (!Eof()) {
      // Without an argument every record counts; with one, only records where it is not null.
      if (NoArg || !Eval(ArgNode).IsNull()) ++Count;
      Next();
    }
    R.SetInt(Count, eftInt32, 4);
    return;
  }
  First();
  if (NoArg) { R.SetNull(); return; }
  TExprValue& Run = N.Scratch;
  // A copy is needed because the argument node's value is overwritten at the next record. This
  // first value also fixes the type and size the result is reported with.
  Run = Eval(ArgNode);
  uint16_t Type = Run.FieldType;
  uint32_t Size = Run.Size;
  int64_t Count = Run.IsNull() ? 0 : 1;
  bool Bcd = IsBcdType(Type);
  auto Accumulate = [&](const TExprValue& V) {
    if (V.IsNull()) return;
    ++Count;
    // Leading nulls are replaced by the first real value, so they do not affect the total, minimum
    // or maximum.
    if (Run.IsNull()) { Run = V; return; }
    switch (N.Function) {
      case efnSum:
      case efnAvg:
        if (Bcd || Run.Kind == TExprKind::Bcd || V.Kind == TExprKind::Bcd) {
          TDecimal a, b, r;
          if (!ToDecimal(Run, a) || !ToDecimal(V, b) || !DecimalOp(canADD, a, b, r)) throw EExprError("BCD overflow");
          SetDecimalAsBcd(Run, r);
        } else {
          // Sum is separate because VariantArith writes its result while the operands are in use;
          // only kind and payload are taken back, so Run keeps its reported type.
          TExprValue Sum;
          VariantArith(canADD, Run, V, Sum);
          Run.Kind = Sum.Kind;
          Run.I = Sum.I;
          Run.D = Sum.D;
        }
        break;
      case efnMin:
        // A tie keeps the earlier value, and a value that cannot be compared counts as greater, so
        // it does not replace the minimum.
        if (ExprCompareValues(V, Run) < 0) Run = V;
        break;
      case efnMax:
        if (ExprCompareValues(V, Run) > 0) Run = V;
        break;
    }
  };
  while (true) {
    // The first record was read before the loop, so each round moves on before it evaluates.
    Next();
    if (Eof()) break;
    Accumulate(Eval(ArgNode));
  }
  if (N.Function == efnAvg) {
    // When no record had a value the average is null, which also keeps the division below from
    // meeting a zero count.
    if (Count == 0 || Run.IsNull()) { R.SetNull(Bcd ? Type : uint16_t(eftFloat), Bcd ? Size : 8); return; }
    if (Bcd) {
      TDecimal a, r;
      // Count covers only values that were not null: 10, null and 20 average to 30 / 2 = 15. The
      // division stays decimal so that BCD digits are not lost in a double.
      if (!ToDecimal(Run, a) || !DecimalOp(canDIV, a, TDecimal{Count, 0}, r)) throw EExprError("BCD overflow");
      SetDecimalAsBcd(R, r);
      R.FieldType = Type;
      R.Size = Size;
      return;
    }
    R.SetFloat(ToDouble(Run) / double(Count));
    return;
  }
  R = Run;
  // A sum, minimum or maximum without any value is null, still labelled with the argument's type
  // and size.
  if (R.IsNull()) R.SetNull(Type, Size);
  R.FieldType = Type;
  R.Size = Size;
}
