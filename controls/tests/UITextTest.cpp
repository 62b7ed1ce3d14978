/*
 * Checks that UIText turns UTF-8 and UTF-16 text into a QString without loss, by length and by
 * converting back.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/pulUIText.h"

TEST(UIText, KeepsEveryCharacterOfUtf8AndWideTexts) {
  struct {
    std::string Utf8;
    // Counted in UTF-16 units: the emoji is a surrogate pair, hence 2.
    int Length;
  } Cases[] = {{"", 0}, {"OK", 2}, {"Отмена", 6}, {"«Шахматка» — 2 €", 16}, {std::string("a\0b", 3), 3}, {"😀", 2}};
  for (const auto& C : Cases) {
    const QString T = UIText(C.Utf8);
    EXPECT_EQ(T.size(), C.Length) << C.Utf8;
    EXPECT_EQ(T.toStdString(), C.Utf8);
    EXPECT_EQ(UIText(T.toStdU16String()), T) << C.Utf8;
  }
  const char* Literal = "Заказы";
  EXPECT_EQ(UIText(Literal), QStringLiteral("Заказы"));
}
