// Text helpers shared by the whole system: plural forms of counted words, full stops, trimming
// and cutting, padding, quoting, words and delimited parts.
//
// Texts are UTF-8. Lengths (padding, cutting) count characters. Positions are 1-based byte
// positions into the UTF-8 text (for ASCII texts the same as character positions), so they can
// be used with substr directly. A character set is a text listing its characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using TCharSet = std::string_view;

// The form of a counted word by the Russian rule; Forms is "одна|две-четыре|много", e.g.
// "день|дня|дней". With AddNumber the number and a blank come first.
std::string SelectPluralForm(int32_t N, std::string_view Forms, bool AddNumber = false);
std::string SelectPluralFormFloat(long double X, std::string_view Forms, bool AddNumber = false);

// Delimited parts (0-based); a final delimiter opens no empty part.
std::string GetDelimitedItem(std::string_view S, char Delimiter, int32_t Index);
int32_t CountDelimitedItems(std::string_view S, char Delimiter);
bool ForEachDelimitedItem(std::string_view S, char Delimiter, const std::function<bool(const std::string&)>& Routine);

// The text without trailing blanks and control characters, with "." added unless it is empty
// or ends with one of ! - . : ; ?
std::string AppendFullStop(std::string_view S);
std::string TrimRight(std::string_view S);  // blanks and control characters
std::string Trim(std::string_view S);
std::string TrimRightChars(std::string_view S, TCharSet Chars);
std::string TrimTrailingPunctuation(std::string_view S);
std::string TruncateTextWithSuffix(std::string_view S, int32_t MaxLength, std::string_view Suffix);
std::string PadRight(std::string_view S, char32_t PadChar, int32_t Length);
std::string PadLeft(std::string_view S, char32_t PadChar, int32_t Length);
std::string QuoteText(std::string_view S, char Quote);
std::string ReplaceTextPrefix(std::string_view S, std::string_view OldPrefix, std::string_view NewPrefix);
std::string MakeSingleLine(std::string_view S);
std::string ReplaceCharsInSet(std::string_view S, TCharSet Chars, char32_t NewChar);
bool HasCharInSet(std::string_view S, TCharSet Chars);
int32_t CountChar(std::string_view S, char Ch);
int32_t CountCharInBuffer(const char* P, char Ch, int32_t MaxLength);
// Last occurrence of SubStr lying wholly before position Before; 0 when none.
int32_t LastPos(std::string_view SubStr, std::string_view S, int32_t Before = 2147483647);

// Words: maximal runs of characters outside Delimiters (word numbers from 1).
int32_t CountWords(std::string_view S, TCharSet Delimiters);
int32_t WordPosition(int32_t N, std::string_view S, TCharSet Delimiters);
std::string ExtractWordN(int32_t N, std::string_view S, TCharSet Delimiters);
std::string ExtractWords(int32_t N, int32_t Count, std::string_view S, TCharSet Delimiters);
bool ForEachWord(std::string_view S, TCharSet Delimiters, const std::function<bool(const std::string&)>& Routine,
                 bool Forward = true);

// Character counts and case for the texts of the system (Latin and Cyrillic letters).
int32_t Utf8Length(std::string_view S);
std::string AnsiLowerCase(std::string_view S);
// The message with its first "%s" replaced by the argument.
std::string Format1(std::string Pattern, const std::string& Arg);
// Only the Latin letters A-Z lowered: names, keys and protocol words.
std::string AsciiLowerCase(std::string S);
std::string AnsiUpperCase(std::string_view S);
bool AnsiSameText(std::string_view A, std::string_view B);
int AnsiCompareText(std::string_view A, std::string_view B);
// The same order, letters that differ only in case ordered lower case first.
int AnsiCompareStr(std::string_view A, std::string_view B);

// The names other subsystems use for the same routines.
inline std::string StripTrailingPunctuation(std::string_view S) { return TrimTrailingPunctuation(S); }
inline std::string ReplaceNamePrefix(std::string_view S, std::string_view OldPrefix, std::string_view NewPrefix) {
  return ReplaceTextPrefix(S, OldPrefix, NewPrefix);
}
inline std::string CleanHintText(std::string_view S) { return MakeSingleLine(S); }
