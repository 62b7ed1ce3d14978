/*
 * Checks how numbers and money amounts are turned into Russian or English words and into figures
 * with unit names. The words come from process-wide tables: a test fills a local table with the
 * Add functions and installs it whole with the Set functions. The tables stay as the last test
 * left them, so a test that reads words has to install its own first. Error cases compare the full
 * message, since it carries the offending number, language or currency.
 */
#include "runtime/pulFormat.h"
#include "runtime/pulInWords.h"

#include <gtest/gtest.h>

namespace {

using G = TpulGrammaticalGender;
const TpulLanguageId RU = LanguageCodeToId("RUS");
const TpulLanguageId ENU = LanguageCodeToId("ENU");

::Currency Money(int64_t Raw) { return ::Currency::FromRaw(Raw); }

// The gender codes 1 and 2 become Male and Female, which yields "один рубль" but "одна копейка".
// The three forms stand in the order of PluralFormOf: index 0 for 1, index 1 for 2 to 4, index 2
// for 5 and more.
TpulCurrencyWords Rouble() {
  return CurrencyWordsFromReference(Variant(int32_t(643)), 2, "RUS", 1, "рубль", "рубля", "рублей", 2, "копейка",
                                    "копейки", "копеек");
}

// Tests replace the process-wide tables; each starts from the built-in ones.
void InstallBuiltInWords() {
  TpulNumberWordsTable t;
  AddNumberWords(t, RussianNumberWords());
  AddNumberWords(t, EnglishNumberWords());
  SetNumberWords(t);
}

void InstallRouble() {
  InstallBuiltInWords();
  TpulCurrencyWordsTable t;
  AddCurrencyWords(t, Rouble());
  SetCurrencyWords(t);
}

} // namespace

// The last two digits decide: 21 takes form 0 like 1, but 11 and 111 take form 2, as do 12 to 14.
// A negative number gets form 2 even for -1, so a caller that wants "минус один рубль" must pass
// the magnitude.
TEST(InWords, PluralForms) {
  struct Case {
    int64_t N;
    int Form;
  } cases[] = {{1, 0}, {21, 0}, {101, 0}, {2, 1}, {4, 1}, {22, 1}, {24, 1}, {0, 2}, {5, 2}, {11, 2},
               {20, 2}, {25, 2}, {30, 2}, {111, 2}, {114, 2}, {-1, 2}, {1000001, 0}};
  for (auto& c : cases) EXPECT_EQ(PluralFormOf(c.N), c.Form) << c.N;
}

// The built-in Russian table must read right to a Russian speaker.
TEST(InWords, RussianNumbers) {
  InstallBuiltInWords();
  // Gender reaches only the last group of three digits. Thousands are feminine and millions
  // masculine whatever is asked: 2000 with Male is "две тысячи", and 2001002 with Female is "два
  // миллиона одна тысяча две".
  struct Case {
    int64_t N;
    G Gender;
    const char* Text;
  } cases[] = {
      {0, G::Male, "ноль"},
      {1, G::Male, "один"},
      {1, G::Female, "одна"},
      {1, G::Neuter, "одно"},
      {2, G::Female, "две"},
      {21, G::Female, "двадцать одна"},
      {21, G::Male, "двадцать один"},
      {1000, G::Male, "одна тысяча"},
      {2000, G::Male, "две тысячи"},
      {5000, G::Male, "пять тысяч"},
      {11000, G::Male, "одиннадцать тысяч"},
      {21000, G::Male, "двадцать одна тысяча"},
      {1000005, G::Neuter, "один миллион пять"},
      {2001002, G::Female, "два миллиона одна тысяча две"},
      {1000000000, G::Male, "один миллиард"},
      {512, G::Male, "пятьсот двенадцать"},
      {999999999999999, G::Male,
       "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто девять "
       "миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять"},
      {-5, G::Male, "минус пять"},
  };
  for (auto& c : cases) EXPECT_EQ(NumberToWords(RU, c.Gender, c.N), c.Text) << c.N;
  EXPECT_EQ(NumberToWords(ENU, G::Male, 1234), "one thousand two hundred thirty four");
}

TEST(InWords, TooLargeNumbersRaise) {
  InstallBuiltInWords();
  // The first value is one above the limit. INT64_MIN has no positive counterpart in int64_t, so a
  // plain negation ahead of the range check would overflow.
  for (int64_t n : {int64_t(1000000000000000), INT64_MIN}) {
    try {
      NumberToWords(RU, G::Male, n);
      ADD_FAILURE() << n;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Число " + std::to_string(n) +
                                 " слишком велико для преобразования в число прописью. Максимально возможное число - "
                                 "999999999999999");
    }
  }
}

TEST(InWords, FindingTheLanguageRecord) {
  // Only the first slot of Units[0] is filled, with a text that tells which record the lookup
  // chose.
  auto make = [](const char* Code, const char* Zero) {
    TpulNumberWords w;
    w.Language = LanguageCodeToId(Code);
    w.Units[0] = {Zero, "", ""};
    return w;
  };
  TpulNumberWordsTable t;
  AddNumberWords(t, make("rus", "rus"));
  AddNumberWords(t, make("ENU", "ENU"));
  AddNumberWords(t, make("ENG", "ENG"));
  SetNumberWords(t);
  EXPECT_EQ(NumberToWords(LanguageCodeToId("RUS"), G::Female, 0), "rus"); // Female filled from Male
  // No record is named EN, so the first one sharing its two letters answers: ENU, added before
  // ENG.
  EXPECT_EQ(NumberToWords(LanguageCodeToId("EN"), G::Male, 0), "ENU");
  t.clear();
  AddNumberWords(t, make("ENU", "ENU"));
  AddNumberWords(t, make("EN", "EN"));
  SetNumberWords(t);
  // ENG has no record of its own here. The two-letter EN wins over ENU, although ENU was added
  // first.
  EXPECT_EQ(NumberToWords(LanguageCodeToId("ENG"), G::Male, 0), "EN");
}

TEST(InWords, MissingWordsAskTheHookOnceThenRaise) {
  SetNumberWords({});
  int asked = 0;
  SetOnNumberWordsMissing([&](TpulLanguageId) { ++asked; });
  try {
    NumberToWords(LanguageCodeToId("DEU"), G::Male, 1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Наименования чисел для языка 'DEU' не найдены");
  }
  EXPECT_EQ(asked, 1);
  // The lookup is repeated after the hook returns, so a hook may load the table on demand: the
  // call for 3 starts with an empty table and still yields "три".
  SetOnNumberWordsMissing([&](TpulLanguageId) {
    TpulNumberWordsTable t;
    AddNumberWords(t, RussianNumberWords());
    SetNumberWords(t);
  });
  EXPECT_EQ(NumberToWords(RU, G::Male, 3), "три");
  // The hook is process-wide too; left in place it would go on answering for missing words in
  // later tests.
  SetOnNumberWordsMissing(nullptr);

  SetCurrencyWords({});
  EXPECT_FALSE(HasCurrencyWords(Variant(int32_t(643)), RU));
  try {
    CurrencyAmountToWords(Variant(int32_t(840)), RU, scHide, Money(10000));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Наименования валютных единиц валюты '840' для языка 'RUS' не найдены");
  }
}

TEST(InWords, AmountsInWords) {
  InstallRouble();
  EXPECT_TRUE(HasCurrencyWords(Variant(int32_t(643)), RU));
  // Raw counts ten-thousandths of a rouble: 100500 is 10.05 and gives "десять рублей 05 копеек".
  // The sign is written even when the rouble part is zero, as for -5000, which is -0.50.
  struct Case {
    int64_t Raw;
    TpulSmallCoinMode Mode;
    const char* Text;
  } cases[] = {
      {100500, scInNumbers, "десять рублей 05 копеек"},
      {100500, scHide, "десять рублей"},
      {10000, scInWords, "один рубль ноль копеек"},
      {220100, scInWords, "двадцать два рубля одна копейка"},
      {10021000, scInWords, "одна тысяча два рубля десять копеек"},
      {109990, scInNumbers, "одиннадцать рублей 00 копеек"}, // 10.999 rounds up to whole roubles
      {-15000, scInNumbers, "минус один рубль 50 копеек"},
      {-5000, scInWords, "минус ноль рублей пятьдесят копеек"},
  };
  for (auto& c : cases) EXPECT_EQ(CurrencyAmountToWords(Variant(int32_t(643)), RU, c.Mode, Money(c.Raw)), c.Text) << c.Raw;
}

TEST(InWords, AmountsInFigures) {
  InstallRouble();
  // A language argument of 0 takes the separators from these settings, so they are fixed here;
  // passing ENU instead gives "1,234.56" whatever they hold.
  FormatSettings().ThousandSeparator = ' ';
  FormatSettings().DecimalSeparator = ',';
  const Variant rub(int32_t(643));
  EXPECT_EQ(CurrencyAmountToText(rub, RU, 0, true, true, Money(12345600)), "1 234 рубля 56 копеек");
  // The first flag splits off the kopecks with their own noun, the second adds the unit name.
  // Without the split the noun still follows the whole part: 1234 ends in 4, hence "рубля".
  EXPECT_EQ(CurrencyAmountToText(rub, RU, 0, false, true, Money(12345600)), "1 234,56 рубля");
  EXPECT_EQ(CurrencyAmountToText(rub, RU, 0, false, false, Money(50000000)), "5 000,00");
  EXPECT_EQ(CurrencyAmountToText(rub, RU, 0, true, true, Money(-15000)), "-1 рубль 50 копеек");
  EXPECT_EQ(CurrencyAmountToText(rub, RU, LanguageCodeToId("ENU"), false, false, Money(12345600)), "1,234.56");
}

TEST(InWords, ReferenceRowsBecomeRecords) {
  auto w = Rouble();
  EXPECT_EQ(w.MajorGender, G::Male);
  EXPECT_EQ(w.MinorGender, G::Female);
  EXPECT_EQ(w.MinorDigits, 2);
  // Each call spoils one argument of an otherwise accepted row: the gender code 0, then 12 minor
  // digits, then an empty language code.
  EXPECT_THROW(CurrencyWordsFromReference(Variant(int32_t(1)), 2, "RUS", 0, "a", "b", "c", 1, "d", "e", "f"), EpulError);
  EXPECT_THROW(CurrencyWordsFromReference(Variant(int32_t(1)), 12, "RUS", 1, "a", "b", "c", 1, "d", "e", "f"), EpulError);
  EXPECT_THROW(CurrencyWordsFromReference(Variant(int32_t(1)), 2, "", 1, "a", "b", "c", 1, "d", "e", "f"), EpulError);
}
