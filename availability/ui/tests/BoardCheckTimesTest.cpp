// The loaded board's check times and stop-sale days, over a board loaded from datasets: a stay's
// moments by its line's hotel set (check-in 14:00, check-out 12:00 by default, a later check-out in
// a dated option), the corrected end of a cell moved by a check-out of a day or more, and the
// lines' stop-sale hours in days.
#include <gtest/gtest.h>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/tests/TestTables.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

constexpr double Day = 46543;  // 5 June 2027
const Variant Null = Variant::Null();
Variant D(double V) { return Variant(TDateTime(V)); }

// Lines 1 and 2 of hotel set 1 (48 and 24 stop-sale hours), line 3 of set 2, whose guests check out
// a day and a half after their last night's day.
struct TBoard {
  std::unique_ptr<TpulClientDataSet> Lines = Table(
      {{"Id", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelQuotaId", ftInteger}, {"HotelSetId", ftInteger},
       {"CalendarId", ftInteger}, {"StopSale", ftInteger}},
      {{Variant(1), Variant(11), Variant(7), Variant(1), Variant(1), Variant(48)},
       {Variant(2), Variant(12), Variant(7), Variant(1), Variant(1), Variant(24)},
       {Variant(3), Variant(11), Variant(8), Variant(2), Variant(1), Null}});
  std::unique_ptr<TpulClientDataSet> Cells = Table(
      {{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"RoomQuantity", ftInteger}},
      {{Variant(1), Variant(1), D(Day), D(Day + 1), Variant(3)},
       {Variant(2), Variant(1), D(Day + 1), D(Day + 2), Variant(3)},
       {Variant(3), Variant(3), D(Day), D(Day + 1), Variant(2)},
       {Variant(4), Variant(3), D(Day + 1), D(Day + 2), Variant(2)}});
  std::unique_ptr<TpulClientDataSet> Options = Table(
      {{"Id", ftInteger}, {"HotelSetId", ftInteger}, {"DateGridId", ftInteger}, {"BeginDate", ftDateTime},
       {"EndDate", ftDateTime}, {"CheckInTime", ftDateTime}, {"CheckOutTime", ftDateTime}},
      {{Variant(1), Variant(1), Null, Null, Null, D(14.0 / 24), D(0.5)},
       {Variant(2), Variant(2), Null, Null, Null, D(14.0 / 24), D(1.5)}});
  TvkoReservationBoardLoadBox Box;
  TBoard() {
    Box.Params->BeginDate = D(Day);
    Box.Params->EndDate = D(Day + 2);
    Box.Params->AdditionalDays = 0;
    Box.LoadFromDataSets({Lines.get(), Cells.get(), nullptr, nullptr, Options.get(), nullptr});
  }
};

}  // namespace

TEST(BoardCheckTimes, AStaysMomentsAreItsHotelSetsCheckTimes) {
  TBoard B;
  ASSERT_TRUE(B.Box.Loaded);
  struct Case {
    const char* Name;
    int32_t Line;
    double Begin, End, In, Out;
  } Cases[] = {
      {"set 1", 1, Day, Day + 2, Day + 14.0 / 24, Day + 2.5},
      {"the set's other line", 2, Day, Day + 2, Day + 14.0 / 24, Day + 2.5},
      {"one day", 1, Day + 1, Day + 1, Day + 1 + 14.0 / 24, Day + 1.5},
      {"set 2 checks out later", 3, Day, Day + 2, Day + 14.0 / 24, Day + 3.5},
      {"a day after the board", 1, Day + 5, Day + 7, Day + 5 + 14.0 / 24, Day + 7.5},
  };
  for (const Case& C : Cases) {
    TgarDate In = C.Begin, Out = C.End;
    B.Box.ApplyCheckTimes(C.Line, In, Out);
    EXPECT_NEAR(In, C.In, 1e-7) << C.Name;  // times are kept to the millisecond
    EXPECT_NEAR(Out, C.Out, 1e-7) << C.Name;
  }
}

TEST(BoardCheckTimes, ACheckOutOfADayOrMoreMovesTheCorrectedEnd) {
  TBoard B;
  struct Case {
    const char* Name;
    int32_t Quota;
    double End;
    bool Stay;
  } Cases[] = {
      {"noon keeps the cell's end day", 7, Day + 2, true},
      {"not the day after", 7, Day + 3, false},
      {"a day and a half moves it a day", 8, Day + 3, true},
      {"and its first cell no longer ends on its own end day", 8, Day + 1, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(B.Box.IsQuotaStay(Variant(11), D(Day), Variant(C.Quota), D(C.End)), C.Stay) << C.Name;
}

TEST(BoardCheckTimes, ALinesStopSaleHoursAreDaysAfterItsNow) {
  TBoard B;
  struct Case {
    int32_t Line, Hours;
    double Days;
  } Cases[] = {{1, 48, 2.0}, {2, 24, 1.0}, {3, 0, 0.0}, {9, 0, 0.0}, {-1, 0, 0.0}};
  for (const Case& C : Cases) {
    EXPECT_EQ(B.Box.GetLineStopSale(C.Line), C.Hours) << C.Line;
    EXPECT_DOUBLE_EQ(B.Box.GetRowStopSalePeriod(C.Line), C.Days) << C.Line;
  }
  B.Box.ClearData();
  EXPECT_EQ(B.Box.GetLineStopSale(1), 0) << "nothing while not loaded";
}
