// A small scanner for short expression texts (filters with parameter references): identifiers,
// string literals, numbers, date literals, comments and single characters, with line numbers
// for error messages. It evaluates nothing. Characters outside ASCII count as letters.
#pragma once

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

#include <cstdint>
#include <string>

class EpulSimpleScannerError : public EpulError {
public:
  using EpulError::EpulError;
};

// Token kinds; any other value is a single character, the kind being its code (":" is 58).
inline constexpr uint8_t sstEOF = 0;
inline constexpr uint8_t sstIdentifier = 1;
inline constexpr uint8_t sstString = 2;
inline constexpr uint8_t sstFloat = 3;
inline constexpr uint8_t sstInteger = 4;
inline constexpr uint8_t sstDate = 5;
inline constexpr uint8_t sstComment = 6;

struct TpulSimpleScannerState {
  size_t Position = 0;
  size_t TokenStart = 0;
  int32_t Line = 1;
  size_t LineStart = 0;
  size_t BlankStart = 0;
  uint8_t Token = sstEOF;
};

class TpulSimpleScanner {
public:
  // Reads the first token; an empty Source raises "Отсутствует строка для разбора".
  TpulSimpleScanner(const std::string& Source, bool MinusStartsNumber = false, bool SkipComments = false);

  uint8_t NextToken();
  uint8_t Token() const { return FState.Token; }
  int32_t Line() const { return FState.Line; }
  std::string GetTokenText() const;
  // The blanks and line breaks directly before the current token.
  std::string GetBlankText() const;
  double GetTokenFloat() const;
  TDateTime GetTokenDate() const;

  uint8_t SaveState(TpulSimpleScannerState& State) const;
  void RestoreState(const TpulSimpleScannerState& State) { FState = State; }

  // "%s.\r\nСтрока %d: '%s'" of the message, the line number and the current line.
  [[noreturn]] void Error(const std::string& Message) const;
  [[noreturn]] void ErrorFmt(const std::string& Pattern, const std::string& Argument) const;

private:
  char At(size_t I) const { return I < FSource.size() ? FSource[I] : '\0'; }
  void ScanString(char Quote);
  void ScanDate();
  void ScanNumber();
  void ScanComment();

  std::string FSource;
  bool FMinusStartsNumber;
  bool FSkipComments;
  TpulSimpleScannerState FState;
};

// The date literal text (without "#") as a date, a date and a time, or a time:
// "yyyy-mm-dd", ":" between time parts, "." before fractions of seconds.
bool TryScannerTextToDate(const std::string& Text, TDateTime& Value);
