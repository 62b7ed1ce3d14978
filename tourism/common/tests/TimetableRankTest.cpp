// Timetable rows ranked for a date, the best row, and conflicts of schedule rows.
#include <gtest/gtest.h>
#include "tourism/common/tests/TourismTables.h"

#include "tourism/common/tests/TimetableData.h"
#include "tourism/common/vkcTimetableRank.h"

namespace {

// Ranks the row Table currently stands on, not the whole table, for a day of June 2024 unless
// another month is given.
int32_t Rank(TTimetableData& T, TTimetable& Table, int Day, Variant Calendar = Variant(1), int Month = 6) {
  return GetTimetableRecordRank(Table.Rows, Calendar, T.Events.Lookup, D(2024, Month, Day), T.Seasons.Lookup,
                                T.Calendars.Lookup);
}

}  // namespace

// The hundreds of a rank tell how the period is given, from 100 for a single date to 700 for no
// dates, and the tens tell how the days within it are chosen. An even-days row with both dates has
// 300 + 30 = 330 on the 4th and no rank on the 3rd. Lower ranks win in LocateBestTimetableRecord.
TEST(TimetableRank, RowsForADate) {
  TTimetableData T;
  struct Case {
    const char* Name;
    int Type;
    Variant Begin, End, Event, Season;
    // The meaning of Mask depends on Type. For type 3, 0 takes every day, 1 even days and 2 odd
    // days; for type 4 it is a set of week day bits.
    int Mask, Day;
    int32_t Rank;
  };
  // For types 5 and 6 the calendar's declared days override its week-end. Saturday the 8th is
  // declared working, so it ranks 320 as a working day and not at all as a rest day; Wednesday the
  // 12th is the reverse.
  const Case Cases[] = {
      {"single date", 2, Dv(5), N, N, N, 0, 5, 100},
      {"single date, other day", 2, Dv(5), N, N, N, 0, 6, NoTimetableRank},
      {"event", 1, N, N, Variant(1), N, 0, 15, 200},
      {"event, outside", 1, N, N, Variant(1), N, 0, 21, NoTimetableRank},
      {"both dates", 1, Dv(1), Dv(30), N, N, 0, 15, 300},
      {"begin only", 1, Dv(10), N, N, N, 0, 15, 400},
      {"begin only, before", 1, Dv(10), N, N, N, 0, 9, NoTimetableRank},
      {"end only", 1, N, Dv(20), N, N, 0, 15, 500},
      {"season, second period", 1, N, N, N, Variant(1), 0, 22, 600},
      {"season, between periods", 1, N, N, N, Variant(1), 0, 10, NoTimetableRank},
      {"no dates", 1, N, N, N, N, 0, 15, 700},
      {"every day", 3, Dv(1), Dv(30), N, N, 0, 3, 340},
      {"even days on the 3rd", 3, Dv(1), Dv(30), N, N, 1, 3, NoTimetableRank},
      {"even days on the 4th", 3, Dv(1), Dv(30), N, N, 1, 4, 330},
      {"odd days on the 3rd", 3, Dv(1), Dv(30), N, N, 2, 3, 330},
      {"week days 96 on a Sunday", 4, Dv(1), Dv(30), N, N, 96, 2, 310},
      {"week days 96 on a Monday", 4, Dv(1), Dv(30), N, N, 96, 3, 310},
      {"week days 96 on a Tuesday", 4, Dv(1), Dv(30), N, N, 96, 4, NoTimetableRank},
      {"working days, declared working Saturday", 5, Dv(1), Dv(30), N, N, 0, 8, 320},
      {"working days, plain Saturday", 5, Dv(1), Dv(30), N, N, 0, 15, NoTimetableRank},
      {"working days, declared rest Wednesday", 5, Dv(1), Dv(30), N, N, 0, 12, NoTimetableRank},
      {"working days, Thursday", 5, Dv(1), Dv(30), N, N, 0, 13, 320},
      {"rest days, declared rest Wednesday", 6, Dv(1), Dv(30), N, N, 0, 12, 320},
      {"rest days, declared working Saturday", 6, Dv(1), Dv(30), N, N, 0, 8, NoTimetableRank},
      {"rest days, Sunday", 6, Dv(1), Dv(30), N, N, 0, 16, 320},
  };
  for (const Case& C : Cases) {
    TTimetable Table;
    Table.Add(1, C.Type, C.Begin, C.End, C.Event, C.Season, C.Mask);
    EXPECT_EQ(Rank(T, Table, C.Day), C.Rank) << C.Name;
  }
  // The same row and day rank 320 with calendar 1, so the missing calendar alone takes the rank
  // away.
  TTimetable Working;
  Working.Add(1, 5, Dv(1), Dv(30), N, N, 0);
  EXPECT_EQ(Rank(T, Working, 13, N), NoTimetableRank);  // no calendar: never
  TTimetable Empty(true);
  // A table without rows still gets a rank, 800, which differs from NoTimetableRank.
  EXPECT_EQ(Rank(T, Empty, 13), 800);
  // Add fills seven columns and leaves DateGridId without a value. The same undated row in a table
  // without that column ranks 700 above.
  Empty.Add(1, 1, N, N, N, N, 0);
  EXPECT_EQ(Rank(T, Empty, 13), 800);  // no dates and an empty DateGridId
  // The seasons are left on record 2 while the row refers to season 1, so a search that moved this
  // cursor would show up in RecNo.
  T.Seasons.Lookup.First();
  T.Seasons.Lookup.Next();
  TTimetable Season;
  Season.Add(1, 1, N, N, N, Variant(1), 0);
  Rank(T, Season, 22);
  EXPECT_EQ(T.Seasons.Lookup.RecNo(), 2) << "the season search does not move the seasons";
}

TEST(TimetableRank, BestRecord) {
  TTimetableData T;
  // The Id is read from the row the table stands on after the call, so the cases check the move as
  // well as the returned flag.
  auto Best = [&](TTimetable& Table, int Day, int& Id) {
    const bool Found = LocateBestTimetableRecord(Table.Rows, Variant(1), T.Events.Lookup, D(2024, 6, Day), T.Seasons.Lookup,
                                                 T.Calendars.Lookup);
    Id = Table.Rows.FieldByName("Id")->AsInteger();
    return Found;
  };
  int Id = 0;
  TTimetable RangeAndSeason;
  // Mask 127 has all seven week day bits set, so row 3 fits the 22nd with 310. Season 1 fits
  // through its second period, 20 to 25 June, with 600.
  RangeAndSeason.Add(1, 1, N, N, N, Variant(1), 0).Add(2, 1, Dv(1), Dv(30), N, N, 0).Add(3, 4, Dv(1), Dv(30), N, N, 127);
  EXPECT_TRUE(Best(RangeAndSeason, 22, Id));
  EXPECT_EQ(Id, 2);  // 300 beats 600 and 310
  TTimetable WeekDays;
  WeekDays.Add(1, 1, N, N, N, Variant(1), 0).Add(2, 4, Dv(1), Dv(30), N, N, 127);
  EXPECT_TRUE(Best(WeekDays, 22, Id));
  EXPECT_EQ(Id, 2);  // 310 still beats the season
  TTimetable Ties;
  Ties.Add(1, 1, Dv(1), Dv(30), N, N, 0).Add(2, 1, Dv(10), Dv(30), N, N, 0).Add(3, 1, Dv(10), Dv(30), N, N, 0);
  EXPECT_TRUE(Best(Ties, 15, Id));
  EXPECT_EQ(Id, 2);  // the later period begin wins; equal rows keep the earlier
  TTimetable Events;
  // Both events cover the 16th and rank 200, so the tie is settled by their begin dates, 10 and 15
  // June.
  Events.Add(1, 1, N, N, Variant(1), N, 0).Add(2, 1, N, N, Variant(2), N, 0);
  EXPECT_TRUE(Best(Events, 16, Id));
  EXPECT_EQ(Id, 2);  // event 2 begins later
  TTimetable None;
  None.Add(1, 2, Dv(1), N, N, N, 0).Add(2, 2, Dv(2), N, N, N, 0);
  // Starting on the last row makes the check meaningful: a failed search that ended on the first
  // row would give Id 1.
  None.Rows.Last();
  EXPECT_FALSE(Best(None, 15, Id));
  EXPECT_EQ(Id, 2) << "the record stays where it was";
  TTimetable Nothing;
  EXPECT_FALSE(Best(Nothing, 15, Id));
  // While a row is being edited the search throws instead of returning false; Cancel then drops
  // the edit.
  None.Rows.Edit();
  EXPECT_THROW(Best(None, 15, Id), EDatabaseError);
  None.Rows.Cancel();
}

TEST(TimetableRank, PeriodBegins) {
  TTimetableData T;
  // V receives the begin of the period that applies on the given day, or Null when the row has no
  // begin. For season 1 on the 22nd it is 20 June, the begin of the matching period, not 1 June. A
  // single date is returned even for a day it does not cover, such as the 9th.
  auto Begin = [&](TTimetable& Table, int Day) {
    Variant V;
    GetTimetableRecordPeriodBegin(Table.Rows, Variant(1), T.Events.Lookup, D(2024, 6, Day), T.Seasons.Lookup, V);
    return V;
  };
  TTimetable Table;
  Table.Add(1, 1, N, N, N, Variant(1), 0);
  EXPECT_EQ(Begin(Table, 22).AsDateTime(), D(2024, 6, 20));
  TTimetable End;
  End.Add(1, 1, N, Dv(20), N, N, 0);
  EXPECT_TRUE(Begin(End, 5).IsNull());
  TTimetable Single;
  Single.Add(1, 2, Dv(5), N, N, N, 0);
  EXPECT_EQ(Begin(Single, 9).AsDateTime(), D(2024, 6, 5));
}

// Two rows conflict when their periods are given in the same way, overlap, and can select a common
// day. The function returns true when there is no conflict.
TEST(DateGridConflicts, PairsOfRows) {
  TTimetableData T;
  struct Case {
    const char* Name;
    std::vector<std::tuple<int, Variant, Variant, Variant, Variant, int>> Rows;  // type, begin, end, event, season, mask
    bool NoConflict;
  };
  // Week day masks are compared bit by bit: 96 and 33 share 32 and conflict, 96 and 3 share
  // nothing. Seasons 1 and 2 meet on 4 and 5 June. A begin-only row and an end-only row do not
  // conflict although both cover 1 to 20 June, and season 9, which is not in the lookup, has no
  // period to overlap.
  const Case Cases[] = {
      {"odd and even days", {{3, Dv(1), Dv(30), N, N, 1}, {3, Dv(1), Dv(30), N, N, 2}}, true},
      {"every day twice", {{3, Dv(1), Dv(30), N, N, 0}, {3, Dv(10), Dv(12), N, N, 0}}, false},
      {"disjoint ranges", {{3, Dv(1), Dv(9), N, N, 0}, {3, Dv(10), Dv(12), N, N, 0}}, true},
      {"open ends", {{1, Dv(1), N, N, N, 0}, {1, Dv(20), N, N, N, 0}}, false},
      {"different classes", {{1, Dv(1), N, N, N, 0}, {1, N, Dv(20), N, N, 0}}, true},
      {"week days sharing a bit", {{4, Dv(1), Dv(30), N, N, 96}, {4, Dv(1), Dv(30), N, N, 33}}, false},
      {"week days apart", {{4, Dv(1), Dv(30), N, N, 96}, {4, Dv(1), Dv(30), N, N, 3}}, true},
      {"working and rest days", {{5, Dv(1), Dv(30), N, N, 0}, {6, Dv(1), Dv(30), N, N, 0}}, true},
      {"working days twice", {{5, Dv(1), Dv(30), N, N, 0}, {5, Dv(1), Dv(30), N, N, 0}}, false},
      {"overlapping events", {{1, N, N, Variant(1), N, 0}, {1, N, N, Variant(2), N, 0}}, false},
      {"separate events", {{1, N, N, Variant(1), N, 0}, {1, N, N, Variant(3), N, 0}}, true},
      {"overlapping seasons", {{1, N, N, N, Variant(1), 0}, {1, N, N, N, Variant(2), 0}}, false},
      {"separate seasons", {{1, N, N, N, Variant(2), 0}, {1, N, N, N, Variant(3), 0}}, true},
      {"an unknown season", {{1, N, N, N, Variant(2), 0}, {1, N, N, N, Variant(9), 0}}, true},
      {"the same single date", {{2, Dv(5), N, N, N, 0}, {2, Dv(5), N, N, N, 0}}, false},
  };
  for (const Case& C : Cases) {
    TTimetable Table;
    // Ids start at 10 and follow the row order, so a conflict must be reported as 10 and then 11.
    int Id = 10;
    for (const auto& [Type, Begin, End, Event, Season, Mask] : C.Rows) Table.Add(Id++, Type, Begin, End, Event, Season, Mask);
    Variant First, Second;
    EXPECT_EQ(CheckDateGridConflicts(Table.Rows, T.Events.Lookup, T.Seasons.Lookup, nullptr, First, Second), C.NoConflict)
        << C.Name;
    if (!C.NoConflict) {
      EXPECT_EQ(VarToIntOrZero(First), 10) << C.Name;
      EXPECT_EQ(VarToIntOrZero(Second), 11) << C.Name;
    }
  }
  // The confirm callback may let a pair go.
  TTimetable Table;
  // All three open periods overlap. The callback is asked about 1 with 2, 1 with 3 and 2 with 3;
  // false lets a pair go, and true on the last one makes it the reported conflict.
  Table.Add(1, 1, Dv(1), N, N, N, 0).Add(2, 1, Dv(2), N, N, N, 0).Add(3, 1, Dv(3), N, N, N, 0);
  Variant First, Second;
  int Asked = 0;
  EXPECT_FALSE(CheckDateGridConflicts(Table.Rows, T.Events.Lookup, T.Seasons.Lookup,
                                      [&](const TvkcDateGridInfo& A, const TvkcDateGridInfo&) {
                                        ++Asked;
                                        return VarToIntOrZero(A.RowId) == 2;
                                      },
                                      First, Second));
  EXPECT_EQ(VarToIntOrZero(First), 2);
  EXPECT_EQ(VarToIntOrZero(Second), 3);
  EXPECT_EQ(Asked, 3);
  // First and Second still hold 2 and 3 from the call above, so the Null check shows that a call
  // without a conflict resets them.
  TTimetable Empty;
  EXPECT_TRUE(CheckDateGridConflicts(Empty.Rows, T.Events.Lookup, T.Seasons.Lookup, nullptr, First, Second));
  EXPECT_TRUE(First.IsNull() && Second.IsNull());
}

TEST(DateGridConflicts, NestedDateGridRowsAndFilteredClones) {
  TTimetableData T;
  TpulClientDataSet Grids, Rows;
  DefineCols(Grids.FieldDefs(),
             {{"Id", ftInteger},
              {"vkc_DateGrid", ftDataSet, 0, {{"Type", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                                              {"EventId", ftInteger}, {"SeasonId", ftInteger}, {"Mask", ftInteger}}}},
             true);
  Grids.CreateDataSet();
  // Rows is bound to the nested table of the current Grids record, so each grid must be appended
  // before its date row.
  Rows.SetDataSetDataSet(&Grids);
  Rows.SetDataSetFieldName("vkc_DateGrid");
  Rows.Open();
  for (int Id : {7, 8, 9}) {
    AppendRow(Grids, {Variant(Id)});
    // Grid 8 gets no date row and takes no part. Grids 7 and 9 both run to 20 June and overlap
    // from the 9th; the ids reported are those of the grids, as the nested rows have none.
    if (Id != 8) AppendRow(Rows, {Variant(3), Dv(Id), Dv(20), N, N, Variant(0)});
  }
  Variant First, Second;
  EXPECT_FALSE(CheckDateGridConflicts(Grids, T.Events.Lookup, T.Seasons.Lookup, nullptr, First, Second));
  EXPECT_EQ(VarToIntOrZero(First), 7);
  EXPECT_EQ(VarToIntOrZero(Second), 9);

  auto Clone = CloneDataSetFiltered(Grids, "Id", Variant(8));
  EXPECT_EQ(Clone->RecordCount(), 1);
  EXPECT_EQ(CloneDataSetFiltered(Grids, "", Variant(8))->RecordCount(), 3);
}
