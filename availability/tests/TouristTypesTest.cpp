// The tourists of an availability search as typed: the ages list, its checks and the bytes sent.
#include <gtest/gtest.h>

#include "availability/vkcTouristTypes.h"

TEST(TouristTypes, AgesAndChecks) {
  // Check is 0 for a good text, 1 for a bad format and 2 for a wrong number of ages. The
  // children's ages come first, then -1 for each adult: "3, 7" with two adults gives 3, 7, -1, -1.
  // A failed check gives no ages at all, not even the adults.
  struct Case {
    const char* Text;
    int32_t Adults, Children, Check;
    std::vector<int32_t> Ages;
  };
  const Case Cases[] = {
      {"3, 7", 2, 2, 0, {3, 7, -1, -1}},
      {" 3 ,07 ", 1, 2, 0, {3, 7, -1}},
      {"3 7", 2, 2, 1, {}},
      {"3", 2, 2, 2, {}},
      {"", 2, 1, 2, {}},
      {"", 2, 0, 0, {-1, -1}},
      {"", 3, 0, 0, {-1, -1, -1}},
      {"", 0, 0, 0, {}},
      {"3,", 1, 1, 1, {}},
      {"0", 0, 1, 0, {0}},
      {"a, 5", 1, 2, 1, {}},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(CheckChildAges(C.Text, C.Children), C.Check) << "'" << C.Text << "'";
    EXPECT_EQ(TouristAges(C.Text, C.Adults, C.Children), C.Ages) << "'" << C.Text << "'";
  }
  EXPECT_EQ(ChildAgesError(0), "");
  EXPECT_EQ(ChildAgesError(1), "Ввод нескольких возрастов возможен только через запятую.");
  EXPECT_EQ(ChildAgesError(2), "Введенное количество возрастов не соответствует указанному количеству детей");
}

TEST(TouristTypes, AgeBytes) {
  EXPECT_EQ(TouristAgeBytes({}), "");
  // Each age takes four bytes, low byte first, and -1 is all 0xFF. The length is given because the
  // literal contains zero bytes.
  EXPECT_EQ(TouristAgeBytes({5, -1, -1}), std::string("\x05\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));
  // 258 is 1 * 256 + 2, hence the bytes 02 01 00 00.
  EXPECT_EQ(TouristAgeBytes({258}), std::string("\x02\x01\x00\x00", 4));
}

// Under the trip set's rules (no seat below 2 years, above 0): the tourists of that age on the trip.
TEST(TouristTypes, TouristsWithoutASeat) {
  const double Begin = 46575, End = 46582;  // 7 and 14 July 2027
  // At the start of the trip these are aged 1, 0 and over 30, and the last is born after the trip
  // has ended.
  const Variant Infant = Variant(TDateTime(Begin - 400)), Baby = Variant(TDateTime(Begin - 100)),
                Adult = Variant(TDateTime(Begin - 12000)), Unborn = Variant(TDateTime(Begin + 30));
  // The lower bound is exclusive, so -1 lets age 0 count. Unknown birth dates are not counted, and
  // a null NoSeatAge turns the rule off.
  const struct {
    std::vector<Variant> BirthDates;
    Variant InitialAge, NoSeatAge;
    int32_t Count;
  } Cases[] = {
      {{Infant, Adult, Variant::Null()}, Variant(-1), Variant(2), 1},
      {{Infant, Baby, Adult}, Variant(-1), Variant(2), 2},
      {{Infant, Baby, Adult}, Variant(0), Variant(2), 1},  // a baby under a year is 0, not above 0
      {{Infant, Baby}, Variant(-1), Variant::Null(), 0},
      {{Unborn, Adult}, Variant(-1), Variant(2), 0},
      {{}, Variant(-1), Variant(2), 0},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(CountNoSeatTourists(C.BirthDates, Variant(TDateTime(Begin)), Variant(TDateTime(End)), Variant(1), C.InitialAge,
                                  C.NoSeatAge),
              C.Count)
        << C.BirthDates.size();
}
