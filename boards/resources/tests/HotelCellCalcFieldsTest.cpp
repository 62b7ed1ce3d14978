// The contract load box's computed cell columns: each cell's room category and visit timetable,
// taken from its line, by which the box's checks find cells.
#include <gtest/gtest.h>

#include "boards/resources/tests/HotelFixture.h"

namespace {
const double March1 = Day(2027, 3, 1);
}  // namespace

TEST(HotelCellCalcFields, ACellTakesItsLinesRoomCategoryAndTimetable) {
  THotelData Data(March1, March1 + 10, {{1, 11, 1, 7, March1 - 10}, {2, 13, 2, 7, March1 - 10}}, {{1, 1, March1, March1 + 1}, {2, 2, March1, March1 + 7}});
  TvkcHotelContractResourceLoadBox Box;
  Box.LoadFromDataSets(Data.Sources());
  struct Case {
    Variant FirstLevelId;
    Variant RoomCategoryId;
    int32_t HotelVisitTimetableId;
  };
  const Case Cases[] = {
      {Variant(1), Variant(11), 1},
      {Variant(2), Variant(13), 2},
      {Variant(9), Variant::Null(), 0},  // no such line
      {Variant::Null(), Variant::Null(), 0},
  };
  for (const Case& C : Cases) {
    const auto Calc = Box.dfRbcellDataSetCalcFields(C.FirstLevelId);
    EXPECT_TRUE(VarSameValues(Calc.RoomCategoryId, C.RoomCategoryId)) << VarToStr(C.FirstLevelId);
    EXPECT_EQ(Calc.HotelVisitTimetableId, C.HotelVisitTimetableId) << VarToStr(C.FirstLevelId);
  }
}

TEST(HotelCellCalcFields, TheChecksFindCellsByTheirComputedColumns) {
  // The third cell names a line the load lacks: it is nobody's room category or timetable.
  THotelData Data(March1, March1 + 10, {{1, 11, 1, 7, March1 - 10}, {2, 13, 2, 7, March1 - 10}},
                  {{1, 1, March1, March1 + 1}, {2, 2, March1, March1 + 7}, {3, 9, March1 + 1, March1 + 2}});
  TvkcHotelContractResourceLoadBox Box;
  Box.LoadFromDataSets(Data.Sources());
  auto V = [](double D) { return Variant(TDateTime(D)); };
  EXPECT_TRUE(Box.IsPeriodAllowed(Variant(13), Variant(2), V(March1), V(March1 + 7)));
  EXPECT_FALSE(Box.IsPeriodAllowed(Variant(13), Variant(1), V(March1), V(March1 + 7)));
  EXPECT_FALSE(Box.IsPeriodAllowed(Variant(11), Variant(1), V(March1), V(March1 + 2)));
  EXPECT_TRUE(Box.IsCheckInAllowed(Variant(2), V(March1), false));
  EXPECT_FALSE(Box.IsCheckInAllowed(Variant(1), V(March1 + 1), false));
  EXPECT_TRUE(Box.IsTimetableChangeAllowed(Variant(1), Variant(2), V(March1), V(March1 + 1)));
  EXPECT_FALSE(Box.IsTimetableChangeAllowed(Variant(1), Variant(2), V(March1 + 1), V(March1 + 2)));
}
