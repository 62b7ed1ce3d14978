// Format settings and the text readers and writers of numbers, money, dates and Booleans
// that the variant conversions and the rest of the system use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

// Format settings in the platform's sense. Dates use the platform's format letters
// (d dd m mm yy yyyy for the date; h hh n nn s ss z zzz for the time).
struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = ' ';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd.mm.yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TrueBoolStr = "True";
  std::string FalseBoolStr = "False";

  // The system's own (Russian) settings: "," decimal separator, "dd.mm.yyyy", "hh:nn:ss".
  static TFormatSettings Russian() { return TFormatSettings(); }
  // Locale-neutral settings: "." decimal separator, "mm/dd/yyyy", "hh:nn:ss".
  static TFormatSettings Invariant();
};

// The process-wide settings that the system's text readers and writers use. Set them at
// start-up only (they are read without a lock).
TFormatSettings& FormatSettings();
// The settings of the second, more lenient text reading (the thread locale's conversion);
// locale-neutral by default.
TFormatSettings& ThreadLocaleFormatSettings();

// Integers: optional blanks before, optional sign, decimal digits, or hexadecimal digits after
// "$" or "0x". Nothing may follow.
// Days since 1 January 1970 of a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D);
void CivilFromDays(int64_t Z, int& Y, int& M, int& D);

bool TryStrToInt(std::string_view S, int32_t& Value);
bool TryStrToInt64(std::string_view S, int64_t& Value);
// Floats: optional blanks around, sign, digits with the decimal separator, exponent "E±n".
bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& FS = FormatSettings());
bool TryStrToCurr(std::string_view S, Currency& Value, const TFormatSettings& FS = FormatSettings());
// The true and false texts without regard to case, or a number (true when not 0).
bool TryStrToBool(std::string_view S, bool& Value, const TFormatSettings& FS = FormatSettings());
// A date, a time, or a date and a time in the settings' formats and separators.
bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& FS = FormatSettings());

std::string IntToStr(int64_t Value);
// General format with 15 significant digits ("1,5", "1E20", "1,5E-7").
std::string FloatToStr(double Value, const TFormatSettings& FS = FormatSettings());
std::string CurrToStr(Currency Value, const TFormatSettings& FS = FormatSettings());
std::string BoolToStr(bool Value, const TFormatSettings& FS = FormatSettings());
// The short date format, then, unless the time is midnight, a blank and the long time format.
std::string DateTimeToStr(TDateTime Value, const TFormatSettings& FS = FormatSettings());
// Formats by the platform's format letters; "/" and ":" stand for the settings' separators;
// text in quotes is copied.
std::string FormatDateTime(std::string_view Format, TDateTime Value,
                           const TFormatSettings& FS = FormatSettings());

// Calendar arithmetic on the day count of TDateTime (years 1 to 9999).
inline constexpr double MinDateTime = -693593.0;        // 01.01.0001
inline constexpr double MaxDateTime = 2958465.99999999;  // 31.12.9999 23:59:59.999
bool IsLeapYear(int Year);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
TDateTime EncodeDate(int Year, int Month, int Day);   // raises EConvertError
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
// A date-time built from both (for negative dates the time counts away from zero).
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);
