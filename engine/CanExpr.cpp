/*
 * Assembles canExpr buffers, resolves function names to codes and converts between day-based date
 * values and calendar parts. The builder grows nodes and literals in two separate areas, and the
 * offsets it returns are relative to their own area; GetBuffer then joins header, nodes and
 * literals and records where each area starts. Dates are computed on whole day numbers shifted by
 * DATE_DELTA, with the time of day as the fraction.
 */
#include "engine/CanExpr.h"

#include <cmath>
#include <cstring>

namespace {

// Folds only a to z; other bytes must match exactly.
bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

int32_t LookupExprFunction(std::string_view Name) {
  static const struct { const char* Name; int32_t Code; } Functions[] = {
      {"SUM", efnSum},           {"MIN", efnMin},         {"MAX", efnMax},           {"AVG", efnAvg},
      {"COUNT", efnCount},       {"COUNT(*)", efnCount},  {"UPPER", efnUpper},       {"LOWER", efnLower},
      {"SUBSTRING", efnSubstring}, {"TRIM", efnTrim},     {"TRIMLEFT", efnTrimLeft}, {"TRIMRIGHT", efnTrimRight},
      {"YEAR", efnYear},         {"MONTH", efnMonth},     {"DAY", efnDay},           {"HOUR", efnHour},
      {"MINUTE", efnMinute},     {"SECOND", efnSecond},   {"GETDATE", efnGetDate},   {"DATE", efnDate},
      {"TIME", efnTime},         {"IIF", efnIif},
  };
  for (const auto& F : Functions)
    if (SameTextAscii(Name, F.Name)) return F.Code;
  return efnNone;
}

uint16_t TCanExprBuilder::AddNode(uint32_t NodeClass, uint32_t Operator, uint32_t WordCount) {
  size_t Offset = FNodes.size();
  // Operand links are 16-bit words, so a node starting beyond 0xFFFF could not be addressed. A
  // node takes 8 bytes plus 2 per word: after a first node with two words, the next starts at
  // offset 12.
  if (Offset > 0xFFFF) throw EExprError("Expression is too long");
  FNodes.resize(Offset + 8 + WordCount * 2, 0);
  std::memcpy(&FNodes[Offset], &NodeClass, 4);
  std::memcpy(&FNodes[Offset + 4], &Operator, 4);
  ++FNodeCount;
  return uint16_t(Offset);
}

void TCanExprBuilder::SetWord(uint16_t NodeOffset, uint32_t WordIndex, uint16_t Value) {
  size_t At = size_t(NodeOffset) + 8 + WordIndex * 2;
  if (At + 2 > FNodes.size()) FNodes.resize(At + 2, 0);
  std::memcpy(&FNodes[At], &Value, 2);
}

uint16_t TCanExprBuilder::AddLiteral(const void* Data, uint32_t Size) {
  size_t Offset = FLiterals.size();
  if (Offset + Size > 0xFFFF) throw EExprError("Expression is too long");
  FLiterals.resize(Offset + Size);
  if (Size) std::memcpy(&FLiterals[Offset], Data, Size);
  return uint16_t(Offset);
}

uint16_t TCanExprBuilder::AddStringLiteral(std::string_view Text) {
  uint16_t Offset = AddLiteral(Text.data(), uint32_t(Text.size()));
  FLiterals.push_back(0);
  return Offset;
}

std::vector<uint8_t> TCanExprBuilder::GetBuffer() const {
  size_t Total = CANEXPR_HEADER_SIZE + FNodes.size() + FLiterals.size();
  if (Total > 0xFFFF) throw EExprError("Expression is too long");
  std::vector<uint8_t> Buffer(Total);
  // With 12 bytes of nodes and 4 of literals the total is 26, nodes start at 10 and literals at
  // 22.
  uint16_t Header[5] = {CANEXPR_VERSION, uint16_t(Total), uint16_t(FNodeCount), uint16_t(CANEXPR_HEADER_SIZE),
                        uint16_t(CANEXPR_HEADER_SIZE + FNodes.size())};
  std::memcpy(Buffer.data(), Header, sizeof(Header));
  if (!FNodes.empty()) std::memcpy(&Buffer[CANEXPR_HEADER_SIZE], FNodes.data(), FNodes.size());
  if (!FLiterals.empty()) std::memcpy(&Buffer[CANEXPR_HEADER_SIZE + FNodes.size()], FLiterals.data(), FLiterals.size());
  return Buffer;
}

// Day numbers: 1 = 1 January of the year 1 (proleptic Gregorian).
namespace {
bool IsLeap(int32_t Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }
const int32_t MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
}  // namespace

bool ExprDecodeDate(double DateTime, int32_t& Year, int32_t& Month, int32_t& Day) {
  if (!std::isfinite(DateTime) || std::fabs(DateTime) > 2958466.0 + DATE_DELTA) {
    Year = Month = Day = 0;
    return false;
  }
  int64_t T = int64_t(std::trunc(DateTime)) + DATE_DELTA;
  if (T <= 0) {
    Year = Month = Day = 0;
    return false;
  }
  T -= 1;
  int64_t Y = 1;
  Y += (T / 146097) * 400; T %= 146097;
  // The last day of a 400-year cycle would give a fifth century, and the last day of a leap cycle
  // a fifth year, hence both caps at 3. For 31 December 2000, T is 146096 here: C goes from 4 to
  // 3, later D from 4 to 3, and 365 days remain in the leap year 2000, its 366th day.
  int64_t C = T / 36524; if (C == 4) C = 3;
  Y += C * 100; T -= C * 36524;
  Y += (T / 1461) * 4; T %= 1461;
  int64_t D = T / 365; if (D == 4) D = 3;
  Y += D; T -= D * 365;
  int32_t M = 0;
  const int32_t* Table = MonthDays[IsLeap(int32_t(Y))];
  while (T >= Table[M]) { T -= Table[M]; ++M; }
  Year = int32_t(Y);
  Month = M + 1;
  Day = int32_t(T) + 1;
  return true;
}

bool ExprEncodeDate(int32_t Year, int32_t Month, int32_t Day, double& DateTime) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return false;
  const int32_t* Table = MonthDays[IsLeap(Year)];
  // Rejects 29 February outside leap years; DateTime is left untouched on failure.
  if (Day < 1 || Day > Table[Month - 1]) return false;
  for (int32_t i = 0; i < Month - 1; ++i) Day += Table[i];
  int32_t Y = Year - 1;
  int64_t N = int64_t(Y) * 365 + Y / 4 - Y / 100 + Y / 400 + Day;
  DateTime = double(N - DATE_DELTA);
  return true;
}

void ExprDecodeTime(double DateTime, int32_t& Hour, int32_t& Minute, int32_t& Second, int32_t& MSec) {
  double Frac = std::fabs(DateTime - std::trunc(DateTime));
  if (!std::isfinite(Frac)) Frac = 0;
  int64_t Ms = int64_t(std::llround(Frac * MSECS_PER_DAY));
  // Rounding can reach a full day, which would read as hour 24; the date is not carried over, so
  // the time stops at 23:59:59.999.
  if (Ms >= 86400000) Ms = 86399999;
  Hour = int32_t(Ms / 3600000);
  Minute = int32_t(Ms / 60000 % 60);
  Second = int32_t(Ms / 1000 % 60);
  MSec = int32_t(Ms % 1000);
}
