/*
 * Pins down the text helpers with small literal cases: plural forms, delimited items and words,
 * trimming, padding, searching and letter case. Cyrillic samples show that lengths and widths
 * count characters, not bytes. The one shared state changed here is the global FormatSettings,
 * which its test puts back.
 */
#include <gtest/gtest.h>

#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"

namespace {

constexpr const char* Days = "день|дня|дней";

TEST(PluralForms, RussianRule) {
  struct Case {
    int32_t N;
    const char* Form;
  };
  // The last digit picks the form unless the last two digits are 11 to 14: 21 goes with 1, but 111
  // takes the third form. Negative counts take the third form too, so -1 differs from 1.
  const Case Cases[] = {{1, "день"},   {21, "день"},  {101, "день"}, {2, "дня"},   {3, "дня"},  {4, "дня"},
                        {22, "дня"},   {104, "дня"},  {0, "дней"},   {5, "дней"},  {11, "дней"}, {12, "дней"},
                        {14, "дней"},  {19, "дней"},  {111, "дней"}, {112, "дней"}, {-1, "дней"}, {-2, "дней"}};
  for (const auto& C : Cases) EXPECT_EQ(SelectPluralForm(C.N, Days), C.Form) << C.N;
  EXPECT_EQ(SelectPluralForm(21, Days, true), "21 день");
  // A list too short for the chosen form gives an empty text: 2 needs a second form, 5 a third.
  EXPECT_EQ(SelectPluralForm(2, "ночь"), "");
  EXPECT_EQ(SelectPluralForm(5, "турист|туриста"), "");
}

TEST(PluralForms, FractionalCounts) {
  struct Case {
    long double X;
    const char* Form;
  };
  // The whole part picks the form, except that 1 with a fraction takes the second: 1.5 goes with
  // 2, while 10.5 stays with 10.
  const Case Cases[] = {{1, "день"},  {21, "день"},  {1.5L, "дня"},  {2, "дня"},   {2.5L, "дня"},
                        {4.9L, "дня"}, {0.5L, "дней"}, {5, "дней"},  {10.5L, "дней"}, {11, "дней"},
                        {11.5L, "дней"}, {20, "дней"}};
  for (const auto& C : Cases) EXPECT_EQ(SelectPluralFormFloat(C.X, Days), C.Form) << static_cast<double>(C.X);
  TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(SelectPluralFormFloat(1.5L, Days, true), "1,5 дня");
  // A failed EXPECT does not leave the test, so this restore is still reached.
  FormatSettings() = Saved;
}

TEST(DelimitedItems, PartsAndCounts) {
  EXPECT_EQ(GetDelimitedItem("a||b", '|', 1), "");
  EXPECT_EQ(GetDelimitedItem("a||b", '|', 2), "b");
  // Items count from 0. An index outside the list gives the same empty text as an empty item.
  EXPECT_EQ(GetDelimitedItem("a||b", '|', 3), "");
  EXPECT_EQ(GetDelimitedItem("a||b", '|', -1), "");
  // A closing delimiter ends the last item and opens no new one, so "|" is one empty item.
  EXPECT_EQ(CountDelimitedItems("a|b|", '|'), 2);
  EXPECT_EQ(CountDelimitedItems("a||b", '|'), 3);
  EXPECT_EQ(CountDelimitedItems("|", '|'), 1);
  EXPECT_EQ(CountDelimitedItems("", '|'), 0);
  std::vector<std::string> Seen;
  EXPECT_FALSE(ForEachDelimitedItem("a||b|", '|', [&](const std::string& S) {
    Seen.push_back(S);
    return false;
  }));
  EXPECT_EQ(Seen, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(ForEachDelimitedItem("a|b", '|', [](const std::string& S) { return S == "a"; }));
}

TEST(TextEnds, FullStopTrimAndTruncate) {
  EXPECT_EQ(AppendFullStop("Готово?"), "Готово?");
  EXPECT_EQ(AppendFullStop("Внимание:"), "Внимание:");
  EXPECT_EQ(AppendFullStop("Ошибка  \r\n"), "Ошибка.");
  EXPECT_EQ(AppendFullStop("   "), "");
  EXPECT_EQ(TrimTrailingPunctuation("Ошибка: ..."), "Ошибка");
  EXPECT_EQ(TrimRightChars("abc;;", ";"), "abc");
  const std::string Thirty = "Длинное описание: и ещё текст!";  // 30 characters
  ASSERT_EQ(Utf8Length(Thirty), 30);
  // The limit includes the suffix: 20 - 3 leaves 17 characters, the last being the colon, which is
  // dropped as well, so the result has 19.
  EXPECT_EQ(TruncateTextWithSuffix(Thirty, 20, "..."), "Длинное описание...");
  EXPECT_EQ(TruncateTextWithSuffix("Двадцать символов ок", 20, "..."), "Двадцать символов ок");
  // The suffix is never cut, so the result may be longer than the limit.
  EXPECT_EQ(TruncateTextWithSuffix("abcdef", 2, "..."), "...");
}

TEST(Padding, QuotingAndReplacing) {
  // Padding also cuts: a text longer than the width keeps its first characters.
  EXPECT_EQ(PadLeft("12345", '0', 3), "123");
  EXPECT_EQ(PadLeft("7", '0', 3), "007");
  EXPECT_EQ(PadRight("", '-', 4), "----");
  EXPECT_EQ(PadRight("Ёжик", '.', 6), "Ёжик..");
  EXPECT_EQ(QuoteText("O'Brien", '\''), "'O''Brien'");
  EXPECT_EQ(ReplaceTextPrefix("dfOrders", "df", "gv"), "gvOrders");
  // The new prefix is added even when the old one is absent.
  EXPECT_EQ(ReplaceTextPrefix("Orders", "df", "gv"), "gvOrders");
  EXPECT_EQ(MakeSingleLine("a\r\nb\nc\rd"), "a b c d");
  EXPECT_EQ(ReplaceCharsInSet("a-b_c", "-_", U' '), "a b c");
  EXPECT_TRUE(HasCharInSet("дом", "мн"));
  EXPECT_FALSE(HasCharInSet("дом", "xy"));
  // The view holds three semicolons, but counting stops at the zero byte before the last.
  EXPECT_EQ(CountChar(std::string_view("a;b;\0;", 6), ';'), 2);
  EXPECT_EQ(CountCharInBuffer("a;b;c", ';', 3), 1);
}

TEST(Positions, LastPosAndWords) {
  EXPECT_EQ(LastPos("_", "tour_prices_get"), 12);
  // Positions count from 1, and the third argument bounds the search from above without being
  // included: below 12 the next match is at 5.
  EXPECT_EQ(LastPos("_", "tour_prices_get", 12), 5);
  EXPECT_EQ(LastPos("_", "nounderscore"), 0);
  EXPECT_EQ(LastPos("_", "a_b", 1), 0);
  EXPECT_EQ(LastPos("", "a_b"), 0);
  const std::string S = " a  b";
  EXPECT_EQ(CountWords(S, " "), 2);
  EXPECT_EQ(ExtractWordN(2, S, " "), "b");
  EXPECT_EQ(WordPosition(2, S, " "), 5);
  EXPECT_EQ(WordPosition(3, S, " "), 0);
  EXPECT_EQ(WordPosition(0, S, " "), 0);
  EXPECT_EQ(ExtractWords(2, 2, "a b c d", " "), "b c");
  // A count of 0 takes all words to the end.
  EXPECT_EQ(ExtractWords(2, 0, "a b c d", " "), "b c d");
  EXPECT_EQ(ExtractWords(5, 1, "a b", " "), "");
  std::vector<std::string> Back;
  // The final false walks the words from last to first.
  ForEachWord("один, два; три", ",; ", [&](const std::string& W) {
    Back.push_back(W);
    return false;
  }, false);
  EXPECT_EQ(Back, (std::vector<std::string>{"три", "два", "один"}));
}

TEST(Case, CyrillicAndLatin) {
  EXPECT_EQ(AnsiLowerCase("ЁЖИК Abc"), "ёжик abc");
  EXPECT_EQ(AnsiUpperCase("ёжик"), "ЁЖИК");
  EXPECT_TRUE(AnsiSameText("Москва", "МОСКВА"));
  // Ё sorts as a letter of its own after Е. If the two were equal, ь against к would decide and
  // turn the result round.
  EXPECT_LT(AnsiCompareText("ель", "Ёлка"), 0);
  EXPECT_LT(AnsiCompareText("а", "Б"), 0);
}

}  // namespace
