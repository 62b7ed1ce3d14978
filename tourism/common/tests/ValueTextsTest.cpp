// The plain value editors' texts and checks: ages, percentages, calculator lengths, GUIDs, dates
// and document number lists, as tables of typed or stored values.
#include <gtest/gtest.h>

#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcValueTexts.h"

// Runs the formatters and checks of the value editors over tables that pair an input with the
// expected text or verdict. The checks return whether the value is accepted and report through
// output arguments: the parsed or corrected value, an error text, or both. Several tests put a
// marker into these arguments before the call, which shows whether the function wrote to them,
// cleared them or left them alone.
TEST(TourismValueTexts, AnAgeReadsWithItsWordAndIsTypedBack) {
  const struct {
    Variant Value;
    const char* Text;
  } Shown[] = {{Variant(21), "21 года"}, {Variant(5), "5 лет"}, {Variant(2), "2 лет"}, {Variant(11), "11 лет"},
               {Variant(1), "1 года"},   {Variant(0), "до года"}, {Variant(-3), "до года"}, {Variant::Null(), ""}};
  // The word depends on the number: 1 and 21 take "года", but 11 takes "лет" like 2 and 5. Zero
  // and negative ages share one text, and null shows nothing.
  for (const auto& C : Shown) EXPECT_EQ(AgeTouristText(C.Value), C.Text) << VarToStr(C.Value);
  const struct {
    const char* Typed;
    bool Accepted;
    int32_t Age;
  } Typed[] = {{"до года", true, 0}, {"5 лет", true, 5}, {"21 года", true, 21}, {"5", false, 0},
               {"пять лет", false, 0}, {"", false, 0}};
  // The unit word is required, so a bare "5" is refused. "до года" is read back as 0, which means
  // a negative age does not survive the round trip.
  for (const auto& C : Typed) {
    Variant V = Variant(77);
    EXPECT_EQ(AgeTouristValueOfText(C.Typed, V), C.Accepted) << C.Typed;
    EXPECT_EQ(V.AsInteger(), C.Accepted ? C.Age : 77) << C.Typed;  // a refused text changes nothing
  }
}

// The Change flag only adds a plus to positive values. Zero gets no sign, a negative value has its
// own minus either way, and null gives an empty text.
TEST(TourismValueTexts, PercentagesShowTheirSignAndUnit) {
  const struct {
    Variant Value;
    bool Change;
    const char* Text;
  } Cases[] = {{Variant(5), false, "5 %"},  {Variant(-5), false, "-5 %"}, {Variant(5), true, "+5 %"},
               {Variant(-5), true, "-5 %"}, {Variant(0), true, "0 %"},    {Variant::Null(), true, ""}};
  for (const auto& C : Cases) EXPECT_EQ(PercentValueText(C.Value, C.Change), C.Text) << VarToStr(C.Value);
}

// The minus counts as a character: 14 digits with a minus make 15 and pass, as do 15 digits
// without one, while 16 digits are refused.
TEST(TourismValueTexts, ACalculatorValueHoldsFifteenCharacters) {
  const struct {
    Variant Value;
    bool Accepted;
  } Cases[] = {{Variant(static_cast<long long>(123456789012345LL)), true},
               {Variant(static_cast<long long>(1234567890123456LL)), false},
               {Variant(static_cast<long long>(-12345678901234LL)), true},
               {Variant::Null(), true}};
  for (const auto& C : Cases) {
    std::string Error;
    EXPECT_EQ(CheckCalculatorValue(C.Value, Error), C.Accepted) << VarToStr(C.Value);
    EXPECT_EQ(Error, C.Accepted ? "" : "Слишком большое значение");
  }
}

// Spaces around the value are dropped and the braces brought to one pair, but the case of the
// letters is kept. An empty value is accepted and gets no braces.
TEST(TourismValueTexts, AGuidTakesOnePairOfBraces) {
  const struct {
    Variant Typed;
    const char* Value;
    const char* Error;
  } Cases[] = {
      {Variant("{{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}}"), "{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}", ""},
      {Variant(" cb917b32-c1a0-43ea-b189-9d3bd7afe5a9 "), "{cb917b32-c1a0-43ea-b189-9d3bd7afe5a9}", ""},
      {Variant("abc"), "{abc}", "'{abc}' - неверное значение GUID"},
      {Variant(""), "", ""},
  };
  for (const auto& C : Cases) {
    // The check rewrites its argument in place, so it works on a copy. It does so even on refusal:
    // "abc" comes back as "{abc}", the form quoted in the error.
    Variant V = C.Typed;
    std::string Error;
    EXPECT_EQ(CheckGUIDValue(V, Error), *C.Error == 0) << C.Value;
    EXPECT_EQ(VarToStr(V), C.Value);
    EXPECT_EQ(Error, C.Error);
  }
  EXPECT_NE(GUIDValueHint().find("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"), std::string::npos);
}

TEST(TourismValueTexts, DatesStayInTheAllowedRangeAndBirthsInThePast) {
  // The current day is fixed and passed in, so the result does not depend on the clock. A birth on
  // that very day is accepted; 1 January 2027 is a valid date but not a valid birth.
  const TDateTime Now = EncodeDate(2026, 12, 16);
  const struct {
    Variant Value;
    bool Date, Birth;
    const char* BirthError;
  } Cases[] = {
      {Variant(EncodeDate(1980, 5, 1)), true, true, ""},
      {Variant(EncodeDate(2026, 12, 16)), true, true, ""},
      {Variant(EncodeDate(2027, 1, 1)), true, false, "Дата рождения туриста задана неверно"},
      {Variant(EncodeDate(1850, 1, 1)), false, false, nullptr},
      {Variant::Null(), true, true, ""},
  };
  for (const auto& C : Cases) {
    // The old text must be gone after an accepted date, so the check has to clear the error, not
    // just leave it.
    std::string Error = "старое";
    EXPECT_EQ(CheckDateValue(C.Value, Error), C.Date) << VarToStr(C.Value);
    EXPECT_EQ(Error.empty(), C.Date) << Error;
    EXPECT_EQ(CheckBirthDateValue(C.Value, Now, Error), C.Birth) << VarToStr(C.Value);
    // A null BirthError marks a date outside the allowed range; for it only one word of the range
    // message is looked for.
    if (C.BirthError) {
      EXPECT_EQ(Error, C.BirthError);
    } else {
      EXPECT_NE(Error.find("диапазоне"), std::string::npos) << Error;
    }
  }
}

TEST(TourismValueTexts, DocumentNumbersAreTypedByComma) {
  const struct {
    const char* Typed;
    bool Accepted;
    const char* Shown;
  } Cases[] = {{"1100, 1500, 2000", true, "1100,1500,2000"}, {"7", true, "7"}, {"  ", true, ""},
               {"11, двенадцать", false, ""}};
  // Spaces after the commas are dropped and a blank text gives an empty list. One bad item refuses
  // the whole text, so the valid 11 in "11, двенадцать" is not kept and V stays as it was.
  for (const auto& C : Cases) {
    Variant V = Variant("прежнее");
    std::string Error;
    EXPECT_EQ(DocumentNumbersValueOfText(C.Typed, V, Error), C.Accepted) << C.Typed;
    if (C.Accepted) {
      EXPECT_EQ(DocumentNumbersText(V), C.Shown) << C.Typed;
    } else {
      EXPECT_EQ(VarToStr(V), "прежнее");
      EXPECT_EQ(Error, "Ввод нескольких номеров документов возможен через запятую");
    }
  }
  EXPECT_EQ(DocumentNumbersHint(),
            "Ввод нескольких номеров документов возможен через запятую\r\nНапример, \"1100, 1500, 2000\"");
}
