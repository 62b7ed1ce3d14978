// Numbers and money amounts in words, in any language whose word tables are loaded, and amounts in
// figures with the names of the currency units.
//
// The words are data: the session loads the number words of every language from the application
// server, the common data module loads the currency unit names from the currency reference. Until
// the server's number words arrive, built-in Russian ("RU") and English ("EN") tables are current,
// so that the program speaks numbers from its start; the first SetNumberWords replaces them.
// There are no built-in currency words: currencies are known by the keys of the server's reference.
//
// Negative numbers and amounts are spelled with the table's minus word ("минус", "minus"; a "-" for
// tables that have none) before the words of their magnitude; plural forms follow the magnitude.
#pragma once

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TpulGrammaticalGender : uint8_t { Male = 0, Female = 1, Neuter = 2 };

enum TpulSmallCoinMode : uint8_t {
  scHide = 0,      // no minor units
  scInNumbers = 1, // minor units in figures
  scInWords = 2,   // minor units in words
};

// One word in the three genders (Male, Female, Neuter), or in the three plural forms (one, few,
// many), UTF-8.
using TpulWordForms = std::array<std::string, 3>;

struct TpulNumberWords {
  TpulLanguageId Language = 0;
  std::array<TpulWordForms, 20> Units;    // 0 .. 19 in the three genders
  std::array<TpulWordForms, 10> Tens;     // [2] .. [9]: 20 .. 90
  std::array<TpulWordForms, 10> Hundreds; // [1] .. [9]: 100 .. 900
  // Thousand, million, billion, trillion: the gender and the three plural forms of each.
  std::array<TpulGrammaticalGender, 4> ScaleGenders{};
  std::array<TpulWordForms, 4> ScaleNames;
  // The word before a negative number; empty: "-".
  std::string Minus;
};

struct TpulCurrencyWords {
  Variant Currency;          // the currency's key
  TpulLanguageId Language = 0;
  uint8_t MinorDigits = 0;   // digits of the minor unit, 0 when there is none (at most 9)
  TpulGrammaticalGender MajorGender = TpulGrammaticalGender::Male;
  TpulWordForms MajorNames;  // in the three plural forms
  TpulGrammaticalGender MinorGender = TpulGrammaticalGender::Male;
  TpulWordForms MinorNames;
};

using TpulNumberWordsTable = std::vector<TpulNumberWords>;
using TpulCurrencyWordsTable = std::vector<TpulCurrencyWords>;

// The plural form (0 one, 1 few, 2 many) of a count: 1, 21, 101 give 0; 2-4, 22-24 give 1; 0, 5-20,
// 111-114 and every negative count give 2.
int PluralFormOf(int64_t Count);

// Appends a copy; empty Female and Neuter forms of units, tens and hundreds take the Male form.
void AddNumberWords(TpulNumberWordsTable& Table, const TpulNumberWords& Words);
// Makes Table current in one step; conversions running meanwhile finish on the table they took.
void SetNumberWords(TpulNumberWordsTable Table);
// Raises for MinorDigits above 9.
void AddCurrencyWords(TpulCurrencyWordsTable& Table, const TpulCurrencyWords& Words);
void SetCurrencyWords(TpulCurrencyWordsTable Table);
bool HasCurrencyWords(const Variant& Currency, TpulLanguageId Language);

// The built-in tables (codes "RU" and "EN").
const TpulNumberWords& RussianNumberWords();
const TpulNumberWords& EnglishNumberWords();

// Asked to load what is missing; the search is repeated once afterwards.
using TpulNumberWordsMissingHook = std::function<void(TpulLanguageId Language)>;
using TpulCurrencyWordsMissingHook = std::function<void(const Variant& Currency, TpulLanguageId Language)>;
TpulNumberWordsMissingHook OnNumberWordsMissing();
void SetOnNumberWordsMissing(TpulNumberWordsMissingHook Hook);
TpulCurrencyWordsMissingHook OnCurrencyWordsMissing();
void SetOnCurrencyWordsMissing(TpulCurrencyWordsMissingHook Hook);

// A currency-words record from a row of the currency reference and its nested "vkc_CurrInWords"
// row: the stored genders 1 to 3 become Male, Female, Neuter; others raise.
TpulCurrencyWords CurrencyWordsFromReference(const Variant& Id, int DisplayDigitsAfterDecimal, const std::string& Lang,
                                             int CoinGender, const std::string& Coin_1, const std::string& Coin_2_4,
                                             const std::string& Coin_5_9, int SmallcoinGender,
                                             const std::string& Smallcoin_1, const std::string& Smallcoin_2_4,
                                             const std::string& Smallcoin_5_9);

// Up to 999999999999999 in magnitude; larger raises.
std::string NumberToWords(TpulLanguageId Language, TpulGrammaticalGender Gender, int64_t Number);
std::string CurrencyAmountToWords(const Variant& Currency, TpulLanguageId Language, TpulSmallCoinMode SmallCoinMode,
                                  ::Currency Amount);
// FormatLanguage 0: the process-wide format settings.
std::string CurrencyAmountToText(const Variant& Currency, TpulLanguageId Language, TpulLanguageId FormatLanguage,
                                 bool SeparateSmallCoins, bool ShowCoinNames, ::Currency Amount);
