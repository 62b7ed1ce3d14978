// Events, seasons and calendars for the timetable tests. June 2024: the 1st is a Saturday, the
// 3rd a Monday. Event 1: 10 to 20 June. Season 1: 1 to 5 June and 20 to 25 June; season 2: 4 to 8
// June; season 3: 1 to 2 July. Calendar 1: week-end Saturday and Sunday; 8 June (a Saturday) is
// a declared working day, 12 June (a Wednesday) a declared rest day.
#pragma once

#include "tourism/common/tests/TourismTables.h"

struct TTimetableData : TTourismTables {
  TTestLookup& Events = Make("cdsEventLookup", {{"Id", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}});
  TTestLookup& Seasons = Make("cdsSeasonLookup", {{"Id", ftInteger},
                                                  {"vkc_SeasonPeriod",
                                                   ftDataSet,
                                                   0,
                                                   {{"SeasonId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}}});
  TTestLookup& Calendars = Make("cdsCalendarLookup", {{"Id", ftInteger},
                                                      {"WeekEnd", ftInteger},
                                                      {"vkc_RestDay",
                                                       ftDataSet,
                                                       0,
                                                       {{"RestDate", ftDateTime}, {"CalendarId", ftInteger}, {"IsWorkingDay", ftInteger}}}});
  TTimetableData() {
    Events.Add({Variant(1), Variant(D(2024, 6, 10)), Variant(D(2024, 6, 20))});
    Events.Add({Variant(2), Variant(D(2024, 6, 15)), Variant(D(2024, 6, 30))});
    Events.Add({Variant(3), Variant(D(2024, 7, 1)), Variant(D(2024, 7, 2))});
    Seasons.Add({Variant(1)})
        .AddDetail("vkc_SeasonPeriod", {Variant(1), Variant(D(2024, 6, 1)), Variant(D(2024, 6, 5))})
        .AddDetail("vkc_SeasonPeriod", {Variant(1), Variant(D(2024, 6, 20)), Variant(D(2024, 6, 25))});
    Seasons.Add({Variant(2)}).AddDetail("vkc_SeasonPeriod", {Variant(2), Variant(D(2024, 6, 4)), Variant(D(2024, 6, 8))});
    Seasons.Add({Variant(3)}).AddDetail("vkc_SeasonPeriod", {Variant(3), Variant(D(2024, 7, 1)), Variant(D(2024, 7, 2))});
    Calendars.Add({Variant(1), Variant(1 | 64)})
        .AddDetail("vkc_RestDay", {Variant(D(2024, 6, 8)), Variant(1), Variant(1)})
        .AddDetail("vkc_RestDay", {Variant(D(2024, 6, 12)), Variant(1), Variant(0)});
  }
};

// A timetable dataset of rows: Id, Type, BeginDate, EndDate, EventId, SeasonId, Mask.
struct TTimetable {
  TpulClientDataSet Rows;
  explicit TTimetable(bool WithDateGridId = false) {
    std::vector<TCol> Cols = {{"Id", ftInteger},      {"Type", ftInteger},     {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                              {"EventId", ftInteger}, {"SeasonId", ftInteger}, {"Mask", ftInteger}};
    if (WithDateGridId) Cols.push_back({"DateGridId", ftInteger});
    DefineCols(Rows.FieldDefs(), Cols, true);
    Rows.CreateDataSet();
  }
  TTimetable& Add(int Id, int Type, Variant Begin, Variant End, Variant Event, Variant Season, int Mask) {
    AppendRow(Rows, {Variant(Id), Variant(Type), Begin, End, Event, Season, Variant(Mask)});
    return *this;
  }
};
