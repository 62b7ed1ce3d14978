// Setting a language's text on a value whose tail is broken (half a header, or an entry of another
// language whose count runs past the end) must leave a value in which that text can be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/pulMultiLanguage.h"

namespace {

std::string Entry(const char* Code, const std::u16string& Text) {
  std::string b;
  MLSetTextBytes(b, LanguageCodeToId(Code), Text);
  return b;
}

}  // namespace

TEST(MultiLanguageBrokenTail, SetTextAfterBrokenTailCanBeReadBack) {
  const std::string rus = Entry("RUS", u"Рим");
  const std::vector<std::string> values = {
      std::string("\0", 1),                                      // one stray byte
      rus + std::string("EN\0\0", 4),                            // half a header
      rus + std::string("EN\0\0\x05\0\0\0", 8) + "ab",           // other language, text cut short
      rus + std::string("EN\0\0\xFF\xFF\xFF\xFF", 8),            // other language, negative count
  };
  const TpulLanguageId deu = LanguageCodeToId("DEU");
  for (size_t i = 0; i < values.size(); ++i) {
    std::string v = values[i];
    MLSetTextBytes(v, deu, u"Rom");
    int index = -1;
    EXPECT_TRUE(MLFindEntryByIdBytes(v, deu, index)) << i;
    EXPECT_EQ(MLGetTextBytes(v, deu, true), u"Rom") << i;
  }
}
