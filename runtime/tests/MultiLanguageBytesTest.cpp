// Multi-language values at the byte level: layout, fall-backs, writers, ordering, locales.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "runtime/pulMultiLanguage.h"
#include "runtime/tests/TestLanguages.h"

namespace {

// Builds a value with a single entry. Entries simply follow one another, so joining two results
// with + gives a valid value in two languages, used both as input and as expected bytes.
std::string BytesEntry(const std::string& Code, const std::u16string& Text) {
  std::string b;
  MLSetTextBytes(b, LanguageCodeToId(Code), Text);
  return b;
}

}  // namespace

TEST(MultiLanguageBytes, LanguageIds) {
  // The letters are packed from the lowest byte up: R, U, S are 0x52, 0x55, 0x53 and give
  // 0x00535552. Trailing blanks are cut before the length is checked; four remaining letters give
  // 0.
  EXPECT_EQ(LanguageCodeToId("RUS "), 0x00535552u);
  EXPECT_EQ(LanguageCodeToId("EN"), 0x00004E45u);
  EXPECT_EQ(LanguageCodeToId(""), 0u);
  EXPECT_EQ(LanguageCodeToId("ENGL"), 0u);
  EXPECT_EQ(LanguageCodeToId(" EN\t\n"), 0x4E4520u);  // leading blank stays
  EXPECT_EQ(LanguageCodeToId("rus"), 0x00737572u);    // case kept
  EXPECT_EQ(LanguageIdToCode(RUS), "RUS");
  EXPECT_EQ(LanguageIdToCode(EN), "EN");
  EXPECT_EQ(DefaultLanguageId(), EN);
}

TEST(MultiLanguageBytes, SetLayoutAndOrder) {
  std::string v;
  MLSetTextBytes(v, RUS, u"Москва");
  // An entry is a four-byte language id, a four-byte little-endian count of UTF-16 units, then the
  // text. Six letters take 8 + 12 = 20 bytes, and М, U+041C, is stored as 1C 04.
  const unsigned char head[] = {0x52, 0x55, 0x53, 0x00, 0x06, 0x00, 0x00, 0x00, 0x1C, 0x04};
  ASSERT_EQ(v.size(), 20u);
  EXPECT_EQ(0, std::memcmp(v.data(), head, sizeof head));

  MLSetTextBytes(v, EN, u"Moscow");
  MLSetTextBytes(v, RUS, u"Москва-сити");  // longer: stays first
  TpulLanguageId id = 0;
  std::u16string t;
  ASSERT_TRUE(MLGetTextByIndexBytes(v, 0, id, t));
  EXPECT_EQ(id, RUS);
  EXPECT_EQ(t, u"Москва-сити");
  ASSERT_TRUE(MLGetTextByIndexBytes(v, 1, id, t));
  EXPECT_EQ(t, u"Moscow");
  EXPECT_FALSE(MLGetTextByIndexBytes(v, 2, id, t));
  EXPECT_TRUE(t.empty());

  MLSetTextBytes(v, RUS, u"Мск");  // shorter: tail moves down
  EXPECT_EQ(MLGetTextBytes(v, EN, true), u"Moscow");
  EXPECT_EQ(MLGetTextBytes(v, RUS, true), u"Мск");
  // An empty text removes the entry, header included, so no entry with a zero count is left
  // behind.
  MLSetTextBytes(v, RUS, u"");
  EXPECT_EQ(v, BytesEntry("EN", u"Moscow"));
  MLSetTextBytes(v, EN, u"");
  EXPECT_TRUE(v.empty());
  MLSetTextBytes(v, EN, u"");  // nothing to remove
  EXPECT_TRUE(v.empty());
}

TEST(MultiLanguageBytes, FallBacks) {
  // The two letters look alike but differ: Cyrillic for RUS, Latin for EN. Asked for the missing
  // DEU, the inexact lookup takes English, or the first entry if there is no English, while the
  // exact one returns an empty text.
  const std::string rusEn = BytesEntry("RUS", u"А") + BytesEntry("EN", u"A");
  const TpulLanguageId DEU = LanguageCodeToId("DEU");
  EXPECT_EQ(MLGetTextBytes(rusEn, DEU, false), u"A");
  EXPECT_EQ(MLGetTextBytes(rusEn, DEU, true), u"");
  EXPECT_EQ(MLGetTextBytes(BytesEntry("RUS", u"А"), DEU, false), u"А");

  const std::string enEnu = BytesEntry("EN", u"en") + BytesEntry("ENU", u"enu");
  EXPECT_EQ(MLGetTextBytes(enEnu, LanguageCodeToId("ENU"), false), u"enu");
  EXPECT_EQ(MLGetTextBytes(enEnu, EN, false), u"en");
  // ENG has no entry, and the plain EN is chosen rather than ENU.
  EXPECT_EQ(MLGetTextBytes(enEnu, LanguageCodeToId("ENG"), false), u"en");
  // Two-letter matching stays on with ExactOnly; RU picks the first RU* entry.
  const std::string rua = BytesEntry("RUA", u"rua") + BytesEntry("RUS", u"rus");
  EXPECT_EQ(MLGetTextBytes(rua, LanguageCodeToId("RU"), true), u"rua");
  EXPECT_EQ(MLGetTextBytes(rua, LanguageCodeToId("rus"), true), u"rus");
  // A one-letter code matches only the same one-letter code.
  EXPECT_EQ(MLGetTextBytes(BytesEntry("E", u"e") + BytesEntry("EN", u"en"), LanguageCodeToId("E"), true), u"e");

  int index = 0;
  // The lookup by id compares exactly, so the lower-case code is not found and the index becomes
  // -1. The other lookup ignores case and prefers the full code, passing over RUA at 0 for RUS at
  // 1.
  EXPECT_FALSE(MLFindEntryByIdBytes(rua, LanguageCodeToId("rus"), index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(MLFindEntryBytes(rua, LanguageCodeToId("rus"), index));
  EXPECT_EQ(index, 1);
  TpulLanguageId id = 7;
  std::u16string t = u"x";
  EXPECT_FALSE(MLGetTextByIndexBytes(std::string(), 0, id, t));
  // A miss leaves the id as it was but clears the text, so only the return value tells a miss from
  // an entry.
  EXPECT_EQ(id, 7u);
  EXPECT_TRUE(t.empty());
}

TEST(MultiLanguageBytes, TruncatedValuesAreNeverOverread) {
  std::string good = BytesEntry("RUS", u"Рим") + BytesEntry("EN", u"Rome");
  struct Case {
    std::string Bytes;
    std::u16string En, EnExact;
    int Entries;
  };
  // The explicit length of 8 is needed because the header holds zero bytes, at which a plain C
  // string would end. The count reads as -1, so the start of the DEU entry behind it cannot be
  // worked out.
  std::string negative = BytesEntry("RUS", u"Рим") + std::string("EN\0\0\xFF\xFF\xFF\xFF", 8) + BytesEntry("DEU", u"Rom");
  const std::vector<Case> cases = {
      {good.substr(0, good.size() - 1), u"Рим", u"", 1},   // last text cut short
      {good.substr(0, 14 + 4), u"Рим", u"", 1},            // half a header
      {good.substr(0, 5), u"", u"", 0},                    // not even one header
      {negative, u"Рим", u"", 1},                          // negative count ends the walk
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MLGetTextBytes(c.Bytes, EN, false), c.En);
    EXPECT_EQ(MLGetTextBytes(c.Bytes, EN, true), c.EnExact);
    TpulLanguageId id;
    std::u16string t;
    int n = 0;
    while (MLGetTextByIndexBytes(c.Bytes, n, id, t)) ++n;
    EXPECT_EQ(n, c.Entries);
  }
  // Writing over a broken entry replaces it instead of trusting its count.
  std::string broken = negative;
  MLSetTextBytes(broken, EN, u"Rome");
  // The result has no DEU entry: the write drops all that follows the broken header along with it.
  EXPECT_EQ(broken, good);
}

TEST(MultiLanguageBytes, Append) {
  std::string v = BytesEntry("RUS", u"A");
  MLAppendTextBytes(v, RUS, u"B");
  EXPECT_EQ(v, BytesEntry("RUS", u"AB"));
  // Appending nothing to a language that has no entry must not create an empty one.
  MLAppendTextBytes(v, EN, u"");
  EXPECT_EQ(v, BytesEntry("RUS", u"AB"));
  MLAppendTextBytes(v, EN, u"C");
  EXPECT_EQ(v, BytesEntry("RUS", u"AB") + BytesEntry("EN", u"C"));
}

TEST(MultiLanguageBytes, CompareChoosesTheLanguageThenEnglishThenFirst) {
  // The Russian texts order the two values one way and the English texts the other, so the sign of
  // the result shows which language was compared. DEU is in neither value and gives the English
  // result.
  const std::string a = BytesEntry("RUS", u"Б") + BytesEntry("EN", u"a");
  const std::string b = BytesEntry("RUS", u"А") + BytesEntry("EN", u"b");
  EXPECT_EQ(MLCompareBytes(a, b, RUS, false), 1);
  EXPECT_EQ(MLCompareBytes(a, b, EN, false), -1);
  EXPECT_EQ(MLCompareBytes(a, b, LanguageCodeToId("DEU"), false), -1);
  EXPECT_EQ(MLCompareBytes(BytesEntry("EN", u"abc"), BytesEntry("EN", u"ABC"), EN, true), 0);
  EXPECT_EQ(MLCompareBytes(BytesEntry("RUS", u"абв"), BytesEntry("RUS", u"АБВ"), RUS, true), 0);
  // A value without entries sorts before one that has some, and two such values are equal.
  EXPECT_EQ(MLCompareBytes(std::string(), a, EN, false), -1);
  EXPECT_EQ(MLCompareBytes(a, std::string(), EN, false), 1);
  EXPECT_EQ(MLCompareBytes(std::string(), std::string(), EN, false), 0);
}

TEST(MultiLanguageBytes, Locales) {
  EXPECT_EQ(LanguageCodeToLCID(RUS), 0x0419u);
  EXPECT_EQ(LanguageCodeToLCID(LanguageCodeToId("ENG")), 0x0809u);
  EXPECT_EQ(LanguageCodeToLCID(EN), 0x0409u);  // first EN* in table order
  // An unknown third letter falls back to the first two, without regard to case; if these match
  // nothing either, the result is 0.
  EXPECT_EQ(LanguageCodeToLCID(LanguageCodeToId("enx")), 0x0409u);
  EXPECT_EQ(LanguageCodeToLCID(LanguageCodeToId("XX")), 0u);
  EXPECT_EQ(LanguageCodeToCharset(RUS), 204);
  EXPECT_EQ(LanguageCodeToCharset(LanguageCodeToId("DEU")), 0);
  EXPECT_EQ(LanguageCodeToCharset(LanguageCodeToId("PLK")), 238);

  const TFormatSettings& ru = LanguageCodeToFormatSettings(RUS);
  EXPECT_EQ(ru.DecimalSeparator, ',');
  EXPECT_EQ(LanguageCodeToFormatSettings(LanguageCodeToId("ENU")).DecimalSeparator, '.');
  // The cache hands out one record per locale, also to concurrent callers.
  std::vector<const TFormatSettings*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] { seen[size_t(i)] = &LanguageCodeToFormatSettings(LanguageCodeToId(i % 2 ? "RUS" : "UKR")); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(seen[size_t(i)], i % 2 ? &ru : &LanguageCodeToFormatSettings(LanguageCodeToId("UKR")));
}
