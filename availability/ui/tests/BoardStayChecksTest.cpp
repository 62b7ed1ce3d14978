// The checks of a stay picked on the hotel board, over a board loaded from datasets: its length in
// days (first and last night both counted) against the visit timetable's durations, and the
// stop-sale moment (the begin cell's period, on request or closed).
#include <gtest/gtest.h>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"

namespace {

std::unique_ptr<TpulClientDataSet> Table(std::vector<std::pair<const char*, TFieldType>> Fields,
                                         std::vector<std::vector<Variant>> Rows) {
  auto D = std::make_unique<TpulClientDataSet>();
  for (auto& [Name, Type] : Fields) D->FieldDefs().Add(Name, Type, Type == ftString ? 40 : 0);
  D->CreateDataSet();
  for (auto& R : Rows) {
    D->Append();
    for (size_t I = 0; I < R.size(); ++I) D->Fields()[int(I)]->SetAsVariant(R[I]);
    D->Post();
  }
  return D;
}

constexpr double Day = 46543;  // 5 June 2027
const Variant Null = Variant::Null();

// Line 1: timetable 5 (stays of 10 or 14 days), now the 4th of June at noon, 48 hours' stop-sale;
// line 2: timetable 6 (2 days and more), the same now, 24 hours on request by the line.
struct TBoard {
  std::unique_ptr<TpulClientDataSet> Lines = Table(
      {{"Id", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelQuotaId", ftInteger}, {"HotelVisitTimetableId", ftInteger},
       {"HotelSetId", ftInteger}, {"NowDatetime", ftDateTime}, {"StopSale", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
      {{Variant(1), Variant(11), Variant(7), Variant(5), Variant(1), Variant(TDateTime(Day - 0.5)), Variant(48), Variant(false)},
       {Variant(2), Variant(12), Variant(8), Variant(6), Variant(1), Variant(TDateTime(Day - 0.5)), Variant(24), Variant(true)}});
  std::unique_ptr<TpulClientDataSet> Cells = Table(
      {{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
       {"RoomQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
      {{Variant(1), Variant(1), Variant(TDateTime(Day)), Variant(TDateTime(Day + 1)), Variant(3), Variant(12), Variant(true)},
       {Variant(2), Variant(1), Variant(TDateTime(Day + 1)), Variant(TDateTime(Day + 2)), Variant(3), Null, Null},
       {Variant(3), Variant(2), Variant(TDateTime(Day)), Variant(TDateTime(Day + 1)), Variant(3), Null, Null}});
  std::unique_ptr<TpulClientDataSet> Timetables = Table({{"HotelVisitTimetableId", ftInteger}}, {{Variant(5)}, {Variant(6)}});
  std::unique_ptr<TpulClientDataSet> Durations = Table(
      {{"Id", ftInteger}, {"HotelVisitTimetableId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
       {"MaxDuration", ftInteger}, {"ExtDuration", ftBoolean}, {"VisitDurations", ftBlob}, {"CreationTime", ftDateTime}},
      {{Variant(1), Variant(5), Variant(TDateTime(Day - 100)), Variant(TDateTime(Day + 100)), Null, Variant(false),
        VisitDurationsVariant({10, 14}), Variant(TDateTime(Day - 200))},
       {Variant(2), Variant(6), Variant(TDateTime(Day - 100)), Variant(TDateTime(Day + 100)), Null, Variant(true),
        VisitDurationsVariant({2}), Variant(TDateTime(Day - 200))}});
  TvkoReservationBoardLoadBox Box;
  TBoard() { Box.LoadFromDataSets({Lines.get(), Cells.get(), Timetables.get(), Durations.get(), nullptr, nullptr}); }
};

}  // namespace

TEST(BoardStayChecks, AStayLengthCountsItsFirstAndLastDayAgainstTheTimetable) {
  TBoard B;
  std::vector<std::string> Messages;
  AnswerModalFormsYes(Messages);
  struct Case {
    Variant Timetable;
    double Begin, LastNight;
    bool Allowed;
    const char* Message;  // shown when refused
  } Cases[] = {
      {Variant(5), Day, Day + 6, false,
       "Выбранная величина заезда (7 дней),  не соответствует возможной длительности (дней): 10,14."},
      {Variant(5), Day, Day + 9, true, nullptr},
      {Variant(5), Day, Day + 13, true, nullptr},
      {Variant(5), Day, Day + 10, false,
       "Выбранная величина заезда (11 дней),  не соответствует возможной длительности (дней): 10,14."},
      {Variant(6), Day, Day, false,
       "Выбранная величина заезда (1 день),  не соответствует возможной длительности (дней): 2 и более."},
      {Variant(6), Day, Day + 1, true, nullptr},
      {Variant(6), Day, Day + 20, true, nullptr},
      {Null, Day, Day + 9, false, nullptr},  // no timetable: no answer, no message
  };
  for (const Case& C : Cases) {
    Messages.clear();
    EXPECT_EQ(B.Box.CheckStayDuration(C.Timetable, C.Begin, true, C.LastNight), C.Allowed) << C.LastNight - C.Begin;
    if (C.Message)
      EXPECT_EQ(Messages, std::vector<std::string>{C.Message});
    else
      EXPECT_TRUE(Messages.empty());
  }
  Messages.clear();
  EXPECT_FALSE(B.Box.CheckStayDuration(Variant(5), Day, false, Day + 6));
  EXPECT_TRUE(Messages.empty()) << "no error box when not asked";
  FailUnansweredModalForms();
}

TEST(BoardStayChecks, TheStopSaleMomentAsksOnRequestAndRefusesClosedPeriodsInTheAgencyEdition) {
  TBoard B;
  std::vector<std::string> Questions;
  bool Answer = true;
  B.Box.Confirm = [&](const std::string& Q) { return Questions.push_back(Q), Answer; };
  struct Case {
    int32_t Line, Cell;
    double CheckIn;
    bool Answer, Agency;
    bool Goes, After, Asked;
  } Cases[] = {
      // The begin cell's own 12 hours (on request) rather than the line's 48: noon of the 4th + 12 h.
      {1, 1, Day + 0.5, true, true, true, false, false},
      {1, 1, Day - 0.05, true, true, true, true, true},
      {1, 1, Day - 0.05, false, true, false, true, true},
      // A cell without the fields: the line's 48 hours, closed: refused silently in the agency edition,
      // booked after the stop-sale in the operator's.
      {1, 2, Day + 1.5, true, true, false, true, false},
      {1, 2, Day + 1.5, true, false, true, true, false},
      {1, 2, Day + 1.6, true, true, true, false, false},
      // The line's 24 hours on request.
      {2, 3, Day + 0.4, false, true, false, true, true},
      {2, 3, Day + 0.6, false, true, true, false, false},
  };
  for (const Case& C : Cases) {
    Questions.clear();
    Answer = C.Answer;
    B.Box.AgencyEdition = C.Agency;
    bool After = false;
    EXPECT_EQ(B.Box.CheckStopSale(C.Line, C.Cell, C.CheckIn, After), C.Goes) << C.Line << " " << C.CheckIn;
    EXPECT_EQ(After, C.After) << C.Line << " " << C.CheckIn;
    EXPECT_EQ(Questions, C.Asked ? std::vector<std::string>{AfterStopSaleText} : std::vector<std::string>{});
  }
  bool After = false;
  EXPECT_THROW(B.Box.CheckStopSale(-1, 1, Day, After), std::exception);
}

TEST(BoardStayChecks, FlagsCarryTheOptionsOfTheBoxAndItsParams) {
  TvkoReservationBoardLoadBox Box;
  auto& P = Box.BoardParams();
  P.NoZero = false, P.WithByRequest = false;
  Box.AgencyEdition = true;
  EXPECT_EQ(Box.GetLoadFlags(), 0);
  P.NoZero = true, P.WithByRequest = true;
  Box.AgencyMode = true;
  EXPECT_EQ(Box.GetLoadFlags(), (1 << 2) | (1 << 3) | (1 << 8));
  Box.AgencyMode = false, Box.AgencyEdition = false;
  EXPECT_EQ(Box.GetLoadFlags(), (1 << 2) | (1 << 3) | (1 << 12) | (1 << 13));
}
