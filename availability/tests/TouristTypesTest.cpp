// The tourists of an availability search as typed: the ages list, its checks and the bytes sent.
#include <gtest/gtest.h>

#include "availability/vkcTouristTypes.h"

TEST(TouristTypes, AgesAndChecks) {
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
  EXPECT_EQ(TouristAgeBytes({5, -1, -1}), std::string("\x05\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));
  EXPECT_EQ(TouristAgeBytes({258}), std::string("\x02\x01\x00\x00", 4));
}
