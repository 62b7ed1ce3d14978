/*
 * Converts numbers, booleans, dates and times to and from text under a TFormatSettings, and does
 * the calendar arithmetic beneath. Parsing goes through the helpers of the unnamed namespace,
 * which check the syntax, and then through range checks; bad text gives false rather than an
 * exception. A date-time is a double that counts days from 30 December 1899 with the time of day
 * as its fraction. DaysFromCivil and CivilFromDays count from 1 January 1970 instead, and
 * UnixDaysOf18991230 shifts between the two scales.
 */
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// Changes ASCII letters alone, so in SameTextAscii other UTF-8 text has to match byte for byte.
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Integer text as the platform reads it; the result must fit [Min, Max] (hex texts may use
// the full unsigned width, as the platform does).
bool ParseInteger(std::string_view S, int64_t Min, int64_t Max, uint64_t HexMax, int64_t& Out) {
  // Leading blanks are skipped but trailing ones are not: " 12" is read, "12 " is refused.
  size_t I = 0;
  while (I < S.size() && IsBlank(S[I])) ++I;
  bool Neg = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Neg = S[I++] == '-';
  bool Hex = false;
  if (I < S.size() && S[I] == '$') { Hex = true; ++I; }
  else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) { Hex = true; I += 2; }
  // Refuses an empty text as well as a sign or hex prefix with nothing after it.
  if (I >= S.size()) return false;
  uint64_t V = 0;
  if (Hex) {
    for (; I < S.size(); ++I) {
      const int D = HexDigit(S[I]);
      // Tested before the shift, so no bit is pushed out of the width. With a 32-bit HexMax,
      // "$FFFFFFFF" passes, while a ninth significant digit finds V above 0xFFFFFFF and fails.
      if (D < 0 || V > (HexMax >> 4)) return false;
      V = (V << 4) | static_cast<uint64_t>(D);
    }
    if (V > HexMax) return false;
    // A hexadecimal text is the bit pattern of the target width.
    int64_t R = HexMax == 0xFFFFFFFFull ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(V)))
                                        : static_cast<int64_t>(V);
    Out = Neg ? -R : R;
    return true;
  }
  for (; I < S.size(); ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    const uint64_t D = static_cast<uint64_t>(S[I] - '0');
    // The limit is rearranged so that V * 10 + D is not computed when it would overflow.
    if (V > (std::numeric_limits<uint64_t>::max() - D) / 10) return false;
    V = V * 10 + D;
  }
  if (Neg) {
    // Gives the magnitude of Min without negating Min itself, which would overflow for INT64_MIN.
    // For the 32-bit Min it is 2147483647 + 1.
    if (V > static_cast<uint64_t>(-(Min + 1)) + 1) return false;
    // Negates V - 1 and then subtracts 1, so a V of 2^63 reaches INT64_MIN without leaving the
    // signed range.
    Out = V == 0 ? 0 : -static_cast<int64_t>(V - 1) - 1;
  } else {
    if (V > static_cast<uint64_t>(Max)) return false;
    Out = static_cast<int64_t>(V);
  }
  return Out >= Min && Out <= Max;
}

// Splits a float text into a locale-free form for from_chars; false when it is no float text.
bool NormaliseFloat(std::string_view S, char DecimalSeparator, std::string& Out, bool& HasExponent) {
  // With a comma as separator, " +1,5E3 " becomes "1.5e3". The leading plus is dropped because
  // from_chars does not accept one.
  S = TrimBlanks(S);
  Out.clear();
  HasExponent = false;
  size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
    if (S[I] == '-') Out += '-';
    ++I;
  }
  int Digits = 0;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') { Out += S[I++]; ++Digits; }
  if (I < S.size() && S[I] == DecimalSeparator) {
    Out += '.';
    ++I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') { Out += S[I++]; ++Digits; }
  }
  // Digits on one side of the separator are enough: ".5" and "5." pass, a separator alone does
  // not.
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    HasExponent = true;
    Out += 'e';
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) Out += S[I++];
    int ExpDigits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') { Out += S[I++]; ++ExpDigits; }
    if (ExpDigits == 0) return false;
  }
  return I == S.size();
}


constexpr int64_t UnixDaysOf18991230 = -25569;
constexpr int64_t MSecsPerDay = 86400000;

int64_t MillisecondsOfDay(double Value) {
  // The fraction counts away from zero on both sides of day 0: 0.25 and -1.25 both mean 06:00, the
  // latter on 29 December 1899.
  const double Frac = std::fabs(Value - std::trunc(Value));
  int64_t Ms = std::llround(Frac * MSecsPerDay);
  // Rounding can reach a full day. It is capped at 23:59:59.999 because the date is decoded
  // separately and would not move on.
  if (Ms >= MSecsPerDay) Ms = MSecsPerDay - 1;
  return Ms;
}

// Reads up to MaxDigits decimal digits at I.
bool ReadNumber(std::string_view S, size_t& I, int& Value, int MaxDigits, int* DigitCount = nullptr) {
  int N = 0;
  Value = 0;
  // Digits beyond MaxDigits stay unread, so the caller meets them where it expects a separator and
  // refuses the text.
  while (I < S.size() && S[I] >= '0' && S[I] <= '9' && N < MaxDigits) {
    Value = Value * 10 + (S[I++] - '0');
    ++N;
  }
  if (DigitCount) *DigitCount = N;
  return N > 0;
}

// The order of day, month and year in a short date format: "DMY", "MDY" or "YMD".
std::string DateOrder(const std::string& Format) {
  // Takes each letter at its first appearance, so "dd.mm.yyyy" gives "DMY". A format that lacks
  // one of the three falls back to "DMY".
  std::string Order;
  for (char C : Format) {
    const char L = Lower(C);
    if ((L == 'd' || L == 'm' || L == 'y') && Order.find(static_cast<char>(L - 32)) == std::string::npos)
      Order += static_cast<char>(L - 32);
  }
  return Order.size() == 3 ? Order : "DMY";
}

bool ParseDatePart(std::string_view S, const TFormatSettings& FS, TDateTime& Date) {
  int N[3] = {0, 0, 0};
  int Digits[3] = {0, 0, 0};
  int Count = 0;
  size_t I = 0;
  // The test below compares the address of the settings, so a copy of them does not switch on the
  // ISO form. Eight characters is the shortest such date, as in 2024-1-5.
  char Sep = FS.DateSeparator;
  // Locale-neutral reading also takes the ISO form year-month-day.
  if (&FS == &ThreadLocaleFormatSettings() && S.size() >= 8 && S[4] == '-') Sep = '-';
  while (Count < 3) {
    if (!ReadNumber(S, I, N[Count], 4, &Digits[Count])) return false;
    ++Count;
    // Text may end after two or three numbers. With a dot as separator "12.05." is refused,
    // because a third number must follow, while "12.05.2024." passes.
    if (I == S.size()) break;
    if (S[I] != Sep) return false;
    ++I;
  }
  if (I != S.size() || Count < 2) return false;
  int Y = 0, M = 0, D = 0;
  // A dash means year-month-day, also when it comes from the settings' own DateSeparator.
  std::string Order = Sep == '-' ? std::string("YMD") : DateOrder(FS.ShortDateFormat);
  if (Count == 2) {
    // Day and month only: the current year.
    const std::string Dm = Order == "MDY" ? "MD" : "DM";
    const int A = N[0], B = N[1];
    M = Dm == "MD" ? A : B;
    D = Dm == "MD" ? B : A;
    int Cy, Cm, Cd;
    DecodeDate(TodayUTC(), Cy, Cm, Cd);
    Y = Cy;
  } else {
    int YearDigits = 4;
    for (int K = 0; K < 3; ++K) {
      switch (Order[static_cast<size_t>(K)]) {
        case 'D': D = N[K]; break;
        case 'M': M = N[K]; break;
        default: Y = N[K]; YearDigits = Digits[K]; break;
      }
    }
    // Goes by the digits typed, not by the value: "49" becomes 2049 and "50" becomes 1950, but
    // "0050" stays year 50.
    if (YearDigits <= 2) Y += Y < 50 ? 2000 : 1900;
  }
  return TryEncodeDate(Y, M, D, Date);
}

bool ParseTimePart(std::string_view S, const TFormatSettings& FS, TDateTime& Time) {
  size_t I = 0;
  int H = 0, Mi = 0, Se = 0, Ms = 0;
  if (!ReadNumber(S, I, H, 2)) return false;
  if (I < S.size() && S[I] == FS.TimeSeparator) {
    ++I;
    if (!ReadNumber(S, I, Mi, 2)) return false;
    if (I < S.size() && S[I] == FS.TimeSeparator) {
      ++I;
      if (!ReadNumber(S, I, Se, 2)) return false;
      if (I < S.size() && (S[I] == '.' || S[I] == FS.DecimalSeparator)) {
        ++I;
        int Digits = 0;
        // The digits are a decimal fraction, so the loop below scales them up: ".5" is 500 ms and
        // ".05" is 50 ms. A fourth digit is left over and makes the text fail.
        if (!ReadNumber(S, I, Ms, 3, &Digits)) return false;
        while (Digits++ < 3) Ms *= 10;
      }
    }
  } else {
    return false;  // a bare number is no time
  }
  while (I < S.size() && IsBlank(S[I])) ++I;
  std::string_view Rest = S.substr(I);
  if (SameTextAscii(Rest, "AM") || SameTextAscii(Rest, "PM")) {
    // On the 12-hour clock 12 AM becomes hour 0 and 12 PM hour 12, so 12 is set to 0 before PM
    // adds its 12 hours.
    if (H > 12) return false;
    if (H == 12) H = 0;
    if (SameTextAscii(Rest, "PM")) H += 12;
  } else if (!Rest.empty()) {
    return false;
  }
  return TryEncodeTime(H, Mi, Se, Ms, Time);
}

void AppendPadded(std::string& Out, int Value, int Width) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%0*d", Width, Value);
  Out += Buf;
}

}  // namespace

// Expects a valid month and day. Years are counted from 1 March, which puts the leap day last and
// lets one formula give the day of the year. For 1 March 2000 the era is 5 and the day in it 0, so
// the result is 5 * 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
  Y -= M <= 2;
  // Division truncates towards zero, so negative years are shifted by 399 to land in the era
  // below.
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned Yoe = static_cast<unsigned>(Y - Era * 400);
  const unsigned Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + static_cast<int64_t>(Doe) - 719468;
}

// The inverse of DaysFromCivil: 11017 becomes 730485, which is era 5, day 0, and so 1 March 2000.
void CivilFromDays(int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned Doe = static_cast<unsigned>(Z - Era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this leaves
  // 145999 and year 399; a plain division would give 400.
  const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const unsigned Mp = (5 * Doy + 2) / 153;
  D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  Y = static_cast<int>(static_cast<int64_t>(Yoe) + Era * 400 + (M <= 2));
}

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings FS;
  FS.DecimalSeparator = '.';
  FS.ThousandSeparator = ',';
  FS.DateSeparator = '/';
  FS.ShortDateFormat = "mm/dd/yyyy";
  return FS;
}

// Returns one mutable object without a lock. A change affects later conversions throughout the
// process and must not run while another thread is converting.
TFormatSettings& FormatSettings() {
  static TFormatSettings FS;
  return FS;
}

TFormatSettings& ThreadLocaleFormatSettings() {
  static TFormatSettings FS = TFormatSettings::Invariant();
  return FS;
}

bool TryStrToInt(std::string_view S, int32_t& Value) {
  int64_t V;
  // "$FFFFFFFF" is accepted as -1, whereas the decimal 4294967295 is out of range.
  if (!ParseInteger(S, INT32_MIN, INT32_MAX, 0xFFFFFFFFull, V)) return false;
  Value = static_cast<int32_t>(V);
  return true;
}

bool TryStrToInt64(std::string_view S, int64_t& Value) {
  return ParseInteger(S, INT64_MIN, INT64_MAX, 0xFFFFFFFFFFFFFFFFull, Value);
}

bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& FS) {
  std::string N;
  bool HasExp;
  if (!NormaliseFloat(S, FS.DecimalSeparator, N, HasExp)) return false;
  double V = 0;
  const auto R = std::from_chars(N.data(), N.data() + N.size(), V, std::chars_format::general);
  // A number too large for a double, such as 1e999, is refused here, and Value keeps its old
  // content.
  if (R.ec != std::errc() || R.ptr != N.data() + N.size()) return false;
  Value = V;
  return true;
}

bool TryStrToCurr(std::string_view S, Currency& Value, const TFormatSettings& FS) {
  std::string N;
  bool HasExp;
  if (!NormaliseFloat(S, FS.DecimalSeparator, N, HasExp)) return false;
  // An exponent text goes through a double and so has that type's precision; plain decimals take
  // the exact path below.
  if (HasExp) {
    double D;
    if (!TryStrToFloat(S, D, FS)) return false;
    try {
      Value = Currency::FromDouble(D);
    } catch (const Exception&) {
      return false;
    }
    return true;
  }
  // Exact decimal reading: whole ten-thousandths, the fifth fraction digit rounds half even
  // with the digits after it deciding ties.
  bool Neg = false;
  size_t I = 0;
  if (N[0] == '-') { Neg = true; I = 1; }
  // At 128 bits, one more digit after the 2^64 check cannot overflow, so the check can follow the
  // multiplication.
  unsigned __int128 Units = 0;
  // -1 means that no separator has been met yet; afterwards it counts the fraction digits taken,
  // up to 4.
  int Frac = -1;
  int RoundDigit = -1;
  bool Sticky = false;
  for (; I < N.size(); ++I) {
    if (N[I] == '.') { Frac = 0; continue; }
    const int D = N[I] - '0';
    if (Frac < 0 || Frac < 4) {
      Units = Units * 10 + static_cast<unsigned>(D);
      if (Units > (static_cast<unsigned __int128>(1) << 64)) return false;
      if (Frac >= 0) ++Frac;
    } else if (RoundDigit < 0) {
      RoundDigit = D;
    } else if (D != 0) {
      Sticky = true;
    }
  }
  // Fills up to four fraction digits: "2.5" arrives as 25 with one digit and becomes 25000.
  for (int K = Frac < 0 ? 0 : Frac; K < 4; ++K) {
    Units *= 10;
    if (Units > (static_cast<unsigned __int128>(1) << 64)) return false;
  }
  // "1.00005" is a tie on the even 10000 and stays 1; "1.00015" goes up from the odd 10001 to
  // 1.0002; "1.000051" goes up because a later digit is not zero.
  if (RoundDigit > 5 || (RoundDigit == 5 && (Sticky || (Units & 1)))) ++Units;
  // The negative side reaches one unit further, and the negation below is done in 128 bits so that
  // INT64_MIN can be formed.
  const unsigned __int128 Limit = static_cast<unsigned __int128>(INT64_MAX) + (Neg ? 1 : 0);
  if (Units > Limit) return false;
  Value.Value = Neg ? static_cast<int64_t>(-static_cast<__int128>(Units)) : static_cast<int64_t>(Units);
  return true;
}

bool TryStrToBool(std::string_view S, bool& Value, const TFormatSettings& FS) {
  double D;
  // Numbers are tried first, and any value other than zero is true. The English words are accepted
  // whatever words the settings hold.
  if (TryStrToFloat(S, D, FS)) {
    Value = D != 0;
    return true;
  }
  const std::string_view T = TrimBlanks(S);
  if (SameTextAscii(T, FS.TrueBoolStr) || SameTextAscii(T, "True")) { Value = true; return true; }
  if (SameTextAscii(T, FS.FalseBoolStr) || SameTextAscii(T, "False")) { Value = false; return true; }
  return false;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& FS) {
  S = TrimBlanks(S);
  if (S.empty()) return false;
  size_t Split = S.find_first_of(" T");
  // Outside the neutral settings a T does not divide date from time, so the search starts again
  // for a blank alone.
  if (Split != std::string_view::npos && S[Split] == 'T' && &FS != &ThreadLocaleFormatSettings())
    Split = S.find(' ');
  TDateTime Date(0.0), Time(0.0);
  if (Split == std::string_view::npos) {
    if (ParseDatePart(S, FS, Date)) { Value = Date; return true; }
    if (ParseTimePart(S, FS, Time)) { Value = Time; return true; }
    return false;
  }
  std::string_view Rest = S.substr(Split + 1);
  while (!Rest.empty() && IsBlank(Rest.front())) Rest.remove_prefix(1);
  if (!ParseDatePart(S.substr(0, Split), FS, Date) || !ParseTimePart(Rest, FS, Time)) {
    // A time with AM/PM after a blank and no date.
    if (ParseTimePart(S, FS, Time)) { Value = Time; return true; }
    return false;
  }
  // A plain sum would be wrong before day 0, where the time counts away from zero.
  Value = ComposeDateTime(Date, Time);
  return true;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string FloatToStr(double Value, const TFormatSettings& FS) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char Buf[64];
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3; the text need not
  // read back as the identical double.
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::general, 15);
  std::string G(Buf, R.ptr);
  std::string Out;
  const size_t E = G.find('e');
  std::string Mantissa = E == std::string::npos ? G : G.substr(0, E);
  for (char& C : Mantissa)
    if (C == '.') C = FS.DecimalSeparator;
  Out = Mantissa;
  if (E != std::string::npos) {
    // "1e+20" -> "1E20", "1.5e-07" -> "1,5E-7"
    int Exp = std::atoi(G.c_str() + E + 1);
    Out += 'E';
    Out += std::to_string(Exp);
  }
  if (Out == "-0") Out = "0";
  return Out;
}

std::string CurrToStr(Currency Value, const TFormatSettings& FS) {
  const bool Neg = Value.Value < 0;
  // Negated as unsigned, so the lowest 64-bit value has a magnitude too.
  const unsigned long long Abs =
      Neg ? 0ull - static_cast<unsigned long long>(Value.Value) : static_cast<unsigned long long>(Value.Value);
  std::string Out = Neg ? "-" : "";
  Out += std::to_string(Abs / 10000);
  unsigned Frac = static_cast<unsigned>(Abs % 10000);
  if (Frac) {
    char Buf[8];
    // The zero padding carries the place value: 10500 units leave 500, which becomes "0500", then
    // "05", and prints as 1.05. Without it the result would be 1.5.
    std::snprintf(Buf, sizeof Buf, "%04u", Frac);
    std::string F(Buf);
    while (!F.empty() && F.back() == '0') F.pop_back();
    Out += FS.DecimalSeparator;
    Out += F;
  }
  return Out;
}

std::string BoolToStr(bool Value, const TFormatSettings& FS) {
  return Value ? FS.TrueBoolStr : FS.FalseBoolStr;
}

std::string DateTimeToStr(TDateTime Value, const TFormatSettings& FS) {
  std::string Out = FormatDateTime(FS.ShortDateFormat, Value, FS);
  // Midnight prints as the date alone, and so does a time that rounds to 0 ms.
  if (MillisecondsOfDay(Value) != 0) {
    Out += ' ';
    Out += FormatDateTime(FS.LongTimeFormat, Value, FS);
  }
  return Out;
}

std::string FormatDateTime(std::string_view Format, TDateTime Value, const TFormatSettings& FS) {
  int Y = 0, Mo = 0, D = 0, H = 0, Mi = 0, S = 0, Ms = 0;
  DecodeDate(Value, Y, Mo, D);
  DecodeTime(Value, H, Mi, S, Ms);
  std::string Out;
  // Set by an hour field and kept across separators and quoted text, so the m in "hh:mm" means
  // minutes, while in "dd/mm" it means the month.
  bool AfterHour = false;
  size_t I = 0;
  auto RunOf = [&](char L) {
    size_t N = 0;
    while (I + N < Format.size() && Lower(Format[I + N]) == L) ++N;
    return N;
  };
  while (I < Format.size()) {
    const char C = Format[I];
    const char L = Lower(C);
    if (C == '\'' || C == '"') {
      const size_t End = Format.find(C, I + 1);
      // An unclosed quote takes the rest of the format as literal text.
      const size_t Stop = End == std::string_view::npos ? Format.size() : End;
      Out.append(Format.substr(I + 1, Stop - I - 1));
      I = Stop == Format.size() ? Stop : Stop + 1;
      continue;
    }
    // Unquoted / and : stand for the separators of the settings; inside quotes they are kept as
    // they are.
    if (C == '/') { Out += FS.DateSeparator; ++I; continue; }
    if (C == ':') { Out += FS.TimeSeparator; ++I; continue; }
    // Runs are counted without regard to case. A longer run of m or d still gives a number of at
    // least two digits, not a name.
    const size_t N = (L == 'y' || L == 'm' || L == 'd' || L == 'h' || L == 'n' || L == 's' || L == 'z') ? RunOf(L) : 0;
    switch (L) {
      case 'y':
        if (N <= 2) AppendPadded(Out, Y % 100, 2); else AppendPadded(Out, Y, 4);
        AfterHour = false;
        break;
      case 'm':
        if (AfterHour) AppendPadded(Out, Mi, N >= 2 ? 2 : 1);
        else AppendPadded(Out, Mo, N >= 2 ? 2 : 1);
        AfterHour = false;
        break;
      case 'd': AppendPadded(Out, D, N >= 2 ? 2 : 1); AfterHour = false; break;
      case 'h': AppendPadded(Out, H, N >= 2 ? 2 : 1); AfterHour = true; break;
      case 'n': AppendPadded(Out, Mi, N >= 2 ? 2 : 1); AfterHour = false; break;
      case 's': AppendPadded(Out, S, N >= 2 ? 2 : 1); AfterHour = false; break;
      case 'z': AppendPadded(Out, Ms, N >= 3 ? 3 : 1); AfterHour = false; break;
      // The continue goes on with the while loop and skips the step by N, which is 0 for such
      // characters.
      default: Out += C; ++I; continue;
    }
    I += N;
  }
  return Out;
}

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  const int Max = Days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
  if (Day > Max) return false;
  // 1 January 1900 is -25567 on the 1970 scale; subtracting -25569 gives day 2.
  Date = TDateTime(static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) -
                                       UnixDaysOf18991230));
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
  // The result is a fraction of a day: 06:00 is 21600000 ms out of 86400000, or 0.25.
  Time = TDateTime((((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime D;
  if (!TryEncodeDate(Year, Month, Day, D)) throw EConvertError("Неверный аргумент для кодирования даты");
  return D;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime T;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, T)) throw EConvertError("Неверный аргумент для кодирования времени");
  return T;
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time) {
  // Day -1 with 06:00 gives -1.25, the form that MillisecondsOfDay reads back as 06:00; adding
  // would give -0.75, which is another day.
  return Date.Value < 0 ? TDateTime(Date.Value - std::fabs(Time.Value)) : TDateTime(Date.Value + Time.Value);
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day) {
  const double T = std::trunc(Value.Value);
  // Written as a negated range so that NaN, which fails every comparison, also ends in zeros.
  if (!(T >= MinDateTime - 1 && T <= MaxDateTime)) {
    Year = Month = Day = 0;
    return;
  }
  CivilFromDays(static_cast<int64_t>(T) + UnixDaysOf18991230, Year, Month, Day);
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec) {
  if (!std::isfinite(Value.Value)) {
    Hour = Min = Sec = MSec = 0;
    return;
  }
  // The helper stays below a full day, so the hours left after the divisions do not exceed 23.
  int64_t Ms = MillisecondsOfDay(Value.Value);
  MSec = static_cast<int>(Ms % 1000); Ms /= 1000;
  Sec = static_cast<int>(Ms % 60); Ms /= 60;
  Min = static_cast<int>(Ms % 60);
  Hour = static_cast<int>(Ms / 60);
}
