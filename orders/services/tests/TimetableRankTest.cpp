// The ranking of a service's availability records on a day by the timetable rules: periods, single
// dates, events, seasons and records without dates, narrowed by week days, odd or even days.
#include <gtest/gtest.h>

#include <memory>

#include "clientdata/pulDBClient.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "tourism/common/vkcTimetableRank.h"

namespace {

// Days are counted from 30 December 1899, as TDateTime does, so June(31) runs on into 1 July and
// serves as a day just past the month.
constexpr double June(int D) { return 46538.0 + D; }  // June(1) = 1 June 2027

// In-memory lookup tables holding one event, 10 to 12 June, and one season, 1 to 20 June; the
// calendars stay empty. The ids 7 and 3 are the ones that the event and season records of the test
// refer to.
struct TRankLookups {
  TpulClientDataSet Events, Seasons, Calendars;
  TRankLookups() {
    Events.FieldDefs().Add("Id", ftInteger);
    Events.FieldDefs().Add("BeginDate", ftDateTime);
    Events.FieldDefs().Add("EndDate", ftDateTime);
    Events.CreateDataSet();
    Events.Append();
    Events.FieldByName("Id")->SetAsInteger(7);
    Events.FieldByName("BeginDate")->SetAsDateTime(June(10));
    Events.FieldByName("EndDate")->SetAsDateTime(June(12));
    Events.Post();
    Seasons.FieldDefs().Add("Id", ftInteger);
    // The season row has no dates of its own: they sit in a nested data set, so one season can
    // hold several periods.
    TFieldDef& Periods = Seasons.FieldDefs().Add("vkc_SeasonPeriod", ftDataSet);
    Periods.ChildDefs().Add("SeasonId", ftInteger);
    Periods.ChildDefs().Add("BeginDate", ftDateTime);
    Periods.ChildDefs().Add("EndDate", ftDateTime);
    Seasons.CreateDataSet();
    Seasons.Append();
    Seasons.FieldByName("Id")->SetAsInteger(3);
    Seasons.Post();
    // The nested rows belong to the parent's current record, so the season is posted first and
    // stays current while its period is appended.
    TpulClientDataSet P;
    P.SetDataSetDataSet(&Seasons);
    P.SetDataSetFieldName("vkc_SeasonPeriod");
    P.Open();
    P.Append();
    P.FieldByName("SeasonId")->SetAsInteger(3);
    P.FieldByName("BeginDate")->SetAsDateTime(June(1));
    P.FieldByName("EndDate")->SetAsDateTime(June(20));
    P.Post();
    P.Close();
    Calendars.FieldDefs().Add("Id", ftInteger);
    Calendars.FieldDefs().Add("WeekEnd", ftInteger);
    Calendars.CreateDataSet();
  }
};

}  // namespace

TEST(ServiceTimetableRank, RecordsRankByTheTimetableRules) {
  TRankLookups L;
  // L is declared before Rank and so destroyed after it: the data sets whose addresses are passed
  // here outlive the ranking function.
  const auto Rank = MakeTimetableRank(&L.Events, &L.Seasons, &L.Calendars);
  auto Period = [](double B, double E) {
    TvkoSvcAvail R;
    R.DateGridId = 1;
    R.BeginDate = B;
    R.EndDate = E;
    return R;
  };
  TvkoSvcAvail Plain = Period(June(1), June(30));
  TvkoSvcAvail WeekDay = Plain;
  WeekDay.Type = 4;
  // The mask holds just the bit of 5 June's week day, so 6 June finds its own bit unset and the
  // record does not apply.
  WeekDay.Mask = int32_t(WeekDayBit(TDateTime(June(5))));
  TvkoSvcAvail EveryDay = Plain;
  EveryDay.Type = 3;
  TvkoSvcAvail OddDays = Plain;
  OddDays.Type = 3;
  OddDays.Mask = 1;  // odd days are left out
  TvkoSvcAvail Single = Period(June(5), June(5));
  Single.Type = 2;
  TvkoSvcAvail Event;
  Event.DateGridId = 2;
  Event.EventId = 7;
  TvkoSvcAvail Season;
  Season.DateGridId = 3;
  Season.SeasonId = 3;
  // With a begin but no end the record applies from 3 June onwards, and ranks 400 where a closed
  // period ranks 300.
  TvkoSvcAvail Open;
  Open.DateGridId = 4;
  Open.BeginDate = June(3);
  TvkoSvcAvail Any;
  Any.DateGridId = 5;
  struct Case {
    const char* Name;
    const TvkoSvcAvail* Record;
    double Day;
    int32_t Rank;
  };
  // The last day of a range still counts: the season ending on 20 June applies on the 20th and no
  // longer on the 21st.
  const Case Cases[] = {
      {"period", &Plain, June(5), 300},
      {"outside the period", &Plain, June(31), NoTimetableRank},
      {"its week day", &WeekDay, June(5), 310},
      {"another week day", &WeekDay, June(6), NoTimetableRank},
      {"every day", &EveryDay, June(5), 340},
      {"an even day", &OddDays, June(6), 330},
      {"an odd day left out", &OddDays, June(5), NoTimetableRank},
      {"single date", &Single, June(5), 100},
      {"another date", &Single, June(6), NoTimetableRank},
      {"event", &Event, June(11), 200},
      {"after the event", &Event, June(13), NoTimetableRank},
      {"season", &Season, June(20), 600},
      {"after the season", &Season, June(21), NoTimetableRank},
      {"open end", &Open, June(25), 400},
      {"before the open period", &Open, June(2), NoTimetableRank},
      {"no dates", &Any, June(25), 700},
  };
  for (const Case& C : Cases) EXPECT_EQ(Rank(*C.Record, std::nullopt, C.Day), C.Rank) << C.Name;
  // Without lookups an event or season record never applies; a period still does.
  const auto Bare = MakeTimetableRank(nullptr, nullptr, nullptr);
  EXPECT_EQ(Bare(Event, std::nullopt, June(11)), NoTimetableRank);
  EXPECT_EQ(Bare(Season, std::nullopt, June(10)), NoTimetableRank);
  EXPECT_EQ(Bare(Plain, std::nullopt, June(5)), 300);
}
