/*
 * Pins down the text order used by the engine, for UTF-8 and for 16-bit strings, with and without
 * regard to case. The comparisons are expected to give exactly -1, 0 or 1, not just a sign.
 */
#include "engine/oxCollation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
int Cmp(const std::string& a, const std::string& b, bool ci = false) {
  return CompareStringSort(a.data(), a.size(), b.data(), b.size(), ci);
}
}  // namespace

// The expected string-sort order, case-sensitive: each entry sorts before the next.
TEST(EngineCollation, StringSortOrder) {
  // Punctuation counts and sorts before digits and letters, so "a-b" precedes "ab". Digits compare
  // one by one, which puts "10" before "2". Case only breaks ties: "Ab" still comes before "abc".
  const std::vector<std::string> order = {
      "",     " ",    "!",     "'",    "-",     "-a",   "0",    "1",    "10",   "2",   "9",
      "a",    "A",    "a-b",   "ab",   "aB",    "Ab",   "abc",  "co-op", "coop", "é",  "É",
      "z",    "Z",    "а",     "А",    "б",     "в",    "е",    "Е",    "ё",    "Ё",   "ж",
      "и",    "й",    "я",     "Я",
  };
  // Only neighbours are compared, in both directions, so a new entry must be put at its exact
  // place.
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(Cmp(order[i], order[i + 1]), -1) << "'" << order[i] << "' < '" << order[i + 1] << "'";
    EXPECT_EQ(Cmp(order[i + 1], order[i]), 1) << "'" << order[i + 1] << "' > '" << order[i] << "'";
  }
  for (const auto& s : order) EXPECT_EQ(Cmp(s, s), 0) << s;
}

TEST(EngineCollation, CaseInsensitiveAndCaseOrder) {
  // Ignoring case joins "Ё" with "ё" but not with "Е", which remains a different letter.
  struct Case {
    const char* A;
    const char* B;
    bool IgnoreCase;
    int Expected;
  } cases[] = {
      {"a", "B", true, -1},   {"a", "B", false, -1},  {"a", "A", true, 0},     {"a", "A", false, -1},
      {"abc", "ab", false, 1}, {"Москва", "москва", true, 0}, {"Москва", "москва", false, 1},
      {"Ёлка", "ёлка", true, 0}, {"Елка", "Ёлка", true, -1}, {"Zebra", "apple", true, 1},
      {"Zebra", "Яблоко", false, -1}, {"O'Neil", "ONeil", false, -1},
      {"Ґанок", "ґанок", true, 0},   {"ганок", "ґанок", false, -1}, {"ґ", "д", false, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Cmp(c.A, c.B, c.IgnoreCase), c.Expected) << c.A << " vs " << c.B;
}

TEST(EngineCollation, WideTextFollowsTheSameOrder) {
  // "Ель" must precede "ёж". Were ё merely an accented е, the second letters ж and л would decide
  // and reverse the two.
  std::u16string a = u"ёж", b = u"Ель", c = u"жук";
  EXPECT_EQ(CompareStringSortW(b.data(), b.size(), a.data(), a.size(), true), -1);
  EXPECT_EQ(CompareStringSortW(a.data(), a.size(), c.data(), c.size(), true), -1);
  EXPECT_EQ(CompareStringSortW(a.data(), a.size(), a.data(), a.size(), false), 0);
}

TEST(EngineCollation, MalformedUtf8StaysOrdered) {
  std::string bad1 = "a\xFF", bad2 = "a\xFE";
  // Which invalid byte sorts first is left open; only swapping the arguments must reverse the
  // answer. Two zeros would pass this check, hence the next one.
  EXPECT_EQ(Cmp(bad1, bad2), -Cmp(bad2, bad1));
  EXPECT_NE(Cmp(bad1, bad2), 0);
}
