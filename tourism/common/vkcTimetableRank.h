// Which timetable row (date grid row) applies to a date: rows name a single date, a period with
// open ends, an event or a season, or nothing, and may keep only some days of it (week days, odd
// or even days, a calendar's working or rest days). The most specific row wins (the lowest rank).
// Also the check that refuses two rows of a schedule competing for the same days.
//
// Ranks: 100 single date, 200 event, 300 both dates, 400 begin only, 500 end only, 600 season,
// 700 no dates, 800 no dates and an empty DateGridId (and an empty timetable); the day rule adds
// 10 (week days), 20 (calendar), 30 (odd or even days), 40 (every day). 100000: does not apply.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulClientDataSet;

inline constexpr int32_t NoTimetableRank = 100000;

// 1 Sunday .. 7 Saturday.
int32_t VkcDayOfWeek(TDateTime Date);
// The week day's bit in a mask: 1 Saturday, 2 Friday, 4 Thursday, 8 Wednesday, 16 Tuesday,
// 32 Monday, 64 Sunday.
uint32_t WeekDayBit(TDateTime Date);

// The rank of the timetable's current record for the date. Events: Id, BeginDate, EndDate;
// seasons: Id with nested "vkc_SeasonPeriod" (SeasonId, BeginDate, EndDate); calendars: Id,
// WeekEnd with nested "vkc_RestDay" (RestDate, CalendarId, IsWorkingDay). Searches do not move
// those datasets.
int32_t GetTimetableRecordRank(TDataSet& Timetable, const Variant& CalendarId, TpulCustomClientDataSet& Events,
                               TDateTime Date, TpulCustomClientDataSet& Seasons, TpulCustomClientDataSet& Calendars);
// The begin of the period through which the current record applies (the tie-break of equal
// ranks: the later begin wins; Null compares below any date). Moves the events and seasons.
void GetTimetableRecordPeriodBegin(TDataSet& Timetable, const Variant& CalendarId, TpulCustomClientDataSet& Events,
                                   TDateTime Date, TpulCustomClientDataSet& Seasons, Variant& PeriodBegin);
// Positions the timetable on its best record for the date (true), or leaves it where it was
// (false, also when nothing applies). A timetable that is being edited raises the dataset error
// "Источник данных не в состоянии просмотра".
bool LocateBestTimetableRecord(TpulCustomClientDataSet& Timetable, const Variant& CalendarId,
                               TpulCustomClientDataSet& Events, TDateTime Date, TpulCustomClientDataSet& Seasons,
                               TpulCustomClientDataSet& Calendars);

// One row of a schedule in the conflict check.
struct TvkcDateGridInfo {
  Variant DateGridId, RowId;
  Variant BeginDate, EndDate, SeasonId, EventId;
  int32_t Type = 0;
  int32_t Mask = 0;
  int32_t RankClass = 0;
};
// The rank class of a row without a date.
int32_t GetDateGridRankClass(const TvkcDateGridInfo& Row);
bool EventsOverlap(TpulCustomClientDataSet& Events, const Variant& First, const Variant& Second);
bool SeasonsOverlap(TpulCustomClientDataSet& Seasons, const Variant& First, const Variant& Second);
bool DateGridRowsConflict(const TvkcDateGridInfo& A, const TvkcDateGridInfo& B, TpulCustomClientDataSet& Events,
                          TpulCustomClientDataSet& Seasons);
// Confirms that two conflicting rows (the earlier one first) are a conflict.
using TvkcDateGridConflictConfirm = std::function<bool(const TvkcDateGridInfo& First, const TvkcDateGridInfo& Second)>;
// True when no two rows conflict; else false with the ids of the first conflicting pair (the rows'
// ids, or their DateGridIds for a dataset whose records carry nested "vkc_DateGrid" rows).
bool CheckDateGridConflicts(TpulCustomClientDataSet& DateGrid, TpulCustomClientDataSet& Events,
                            TpulCustomClientDataSet& Seasons, const TvkcDateGridConflictConfirm& Confirm,
                            Variant& FirstId, Variant& SecondId);
// A new open clone of the dataset, filtered by "<FieldName> = <value>" when both are given.
std::unique_ptr<TpulClientDataSet> CloneDataSetFiltered(TpulCustomClientDataSet& DataSet, const std::string& FieldName,
                                                        const Variant& Value);
