/*
 * Ranks timetable rows against a date, moves a dataset to the winning row, and checks whether rows
 * of one schedule compete for the same days. LocateBestTimetableRecord walks the records, takes a
 * number from GetTimetableRecordRank and breaks ties with GetTimetableRecordPeriodBegin. A rank is
 * a base in hundreds for the kind of period plus a day-rule part below 100. The conflict check
 * uses the same scale without a date: GetDateGridRankClass builds the number and
 * DateGridRowsConflict splits it again, so both scales must change together. The lookup datasets
 * belong to the caller; they are opened on demand and left open.
 */
#include "tourism/common/vkcTimetableRank.h"

#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

int32_t VkcDayOfWeek(TDateTime Date) {
  // Floor drops the time of day and, unlike truncation, also rounds down for dates before day 0.
  const int64_t Day = static_cast<int64_t>(std::floor(Date.Value));
  // The second "+ 7) % 7" keeps the remainder non-negative: day 0 gives (-1 + 7) % 7 + 1 = 7,
  // Saturday, and day 1 gives 1, Sunday.
  return static_cast<int32_t>(((Day - 1) % 7 + 7) % 7 + 1);
}

// The bits run backwards from the day number: Sunday (1) shifts by 6 and gives 64, Saturday (7)
// shifts by 0 and gives 1.
uint32_t WeekDayBit(TDateTime Date) { return 1u << (7 - VkcDayOfWeek(Date)); }

namespace {

void OpenIfClosed(TDataSet& DataSet) {
  if (!DataSet.Active()) DataSet.Open();
}

// The rows of a nested dataset under every master record, searched on a cursor of their own.
bool NestedExpressionExists(TpulCustomClientDataSet& Master, const std::string& FieldName,
                            const std::string& Expression, const std::vector<Variant>& Values) {
  // The nested rows are reached through the master, so it has to be open first.
  OpenIfClosed(Master);
  TpulClientDataSet Rows;
  Rows.SetDataSetDataSet(&Master);
  Rows.SetDataSetFieldName(FieldName);
  Rows.Open();
  std::shared_ptr<IDSCursor> Cursor;
  Rows.CreateCursor(false, Cursor);
  return Rows.FindExpressionOnCursor(Cursor.get(), Expression, Values);
}

Variant FieldOf(TDataSet& DataSet, const char* Name) { return DataSet.FieldByName(Name)->Value(); }

// Both ends are inclusive. The comparison is on the full value, so a Date with a time of day falls
// after an end that is the same day at midnight.
bool Within(double Date, const Variant& Begin, const Variant& End) {
  return VarToDateOrNoDate(Begin) <= Date && Date <= VarToDateOrNoDate(End);
}

// The base rank of the current record's period.
int32_t BaseRank(TDataSet& Timetable, TpulCustomClientDataSet& Events, TDateTime Date,
                 TpulCustomClientDataSet& Seasons) {
  const Variant EventId = FieldOf(Timetable, "EventId"), SeasonId = FieldOf(Timetable, "SeasonId");
  const Variant Begin = FieldOf(Timetable, "BeginDate"), End = FieldOf(Timetable, "EndDate");
  // The order of the tests decides the kind of period: an event id hides a season id, and either
  // one hides the row's own dates.
  if (!VarIsEmptyValue(EventId)) {
    OpenIfClosed(Events);
    const Variant D(Date);
    return Events.ExpressionExists("((Id = ?) and (? >= BeginDate) and (? <= EndDate))", {EventId, D, D}, 0)
               ? 200
               : NoTimetableRank;
  }
  // The season's periods are searched by SeasonId over the nested rows, so one matching period is
  // enough and Seasons need not stand on that season.
  if (!VarIsEmptyValue(SeasonId)) {
    const Variant D(Date);
    return NestedExpressionExists(Seasons, "vkc_SeasonPeriod", "((SeasonId = ?) and (BeginDate <= ?) and ( ? <= EndDate))",
                                  {SeasonId, D, D})
               ? 600
               : NoTimetableRank;
  }
  // The no-date value standing in a date field is no open end: such a row never applies.
  if ((!Begin.IsNull() && VarToDateOrNoDate(Begin) == NoDate) || (!End.IsNull() && VarToDateOrNoDate(End) == NoDate))
    return NoTimetableRank;
  const bool HasBegin = !Begin.IsNull(), HasEnd = !End.IsNull();
  if (HasBegin && HasEnd) return Within(Date, Begin, End) ? 300 : NoTimetableRank;
  if (HasBegin) return Date >= VarToDateOrNoDate(Begin) ? 400 : NoTimetableRank;
  if (HasEnd) return Date <= VarToDateOrNoDate(End) ? 500 : NoTimetableRank;
  // FindField is used because the column may be absent. Without it the row ranks 700; 800 needs
  // the column to be present and empty.
  TField* Grid = Timetable.FindField("DateGridId");
  return Grid && VarIsEmptyValue(Grid->Value()) ? 800 : 700;
}

// What the calendar rule adds for types 5 (working days) and 6 (rest days).
int32_t CalendarRank(int32_t Type, const Variant& CalendarId, TDateTime Date, TpulCustomClientDataSet& Calendars) {
  // Without a calendar neither working nor rest days can be told, so rows of types 5 and 6 do not
  // apply.
  if (VarIsEmptyValue(CalendarId)) return NoTimetableRank;
  OpenIfClosed(Calendars);
  Variant WeekEnd;
  Calendars.LookupValues("Id", CalendarId, "WeekEnd", 0, WeekEnd);
  // WeekEnd is a mask of WeekDayBit values: 65 is 64 + 1, Sunday and Saturday. A value that does
  // not convert counts as 0, no weekend days.
  const bool IsWeekEnd = (static_cast<uint32_t>(VarToIntDef(WeekEnd, 0)) & WeekDayBit(Date)) != 0;
  const Variant D(Date);
  const bool DeclaredRest = NestedExpressionExists(
      Calendars, "vkc_RestDay", "((RestDate = ?) and (CalendarId = ?) and (IsWorkingDay = 0))", {D, CalendarId});
  const bool DeclaredWorking = NestedExpressionExists(
      Calendars, "vkc_RestDay", "((RestDate = ?) and (CalendarId = ?) and (IsWorkingDay = 1))", {D, CalendarId});
  // A declared day overrides the weekly pattern. On a Saturday within the weekend mask that is
  // declared working, type 5 applies and type 6 does not; with no declaration it is the other way
  // round.
  const bool Applies = Type == 5 ? (!IsWeekEnd && !DeclaredRest) || DeclaredWorking
                                 : (IsWeekEnd && !DeclaredWorking) || DeclaredRest;
  return Applies ? 20 : NoTimetableRank;
}

}  // namespace

int32_t GetTimetableRecordRank(TDataSet& Timetable, const Variant& CalendarId, TpulCustomClientDataSet& Events,
                               TDateTime Date, TpulCustomClientDataSet& Seasons, TpulCustomClientDataSet& Calendars) {
  // An empty timetable still gets a real rank, below NoTimetableRank, so a caller that ranks
  // directly sees it as applying.
  if (Timetable.IsEmpty()) return 800;
  const int32_t Type = VarToIntDef(FieldOf(Timetable, "Type"), 0);
  // Type 2 is settled here by its own date alone; event, season, mask and calendar play no part.
  // The match is on the whole value, not on the day.
  if (Type == 2) {
    const Variant Begin = FieldOf(Timetable, "BeginDate");
    return !Begin.IsNull() && VarToDateOrNoDate(Begin) == Date ? 100 : NoTimetableRank;
  }
  const int32_t Base = BaseRank(Timetable, Events, Date, Seasons);
  // Leaving early keeps the "does not apply" value exact and saves the calendar searches. The day
  // rules below add at most 40, so they cannot lift a row into the next hundred: 340 still beats
  // 400.
  if (Base >= NoTimetableRank) return NoTimetableRank;
  const int32_t Mask = VarToIntDef(FieldOf(Timetable, "Mask"), 0);
  switch (Type) {
    case 3: {
      // A zero mask means no odd or even choice, so the row ranks behind one that makes it (40
      // against 30).
      if (Mask == 0) return Base + 40;
      int Y, M, Day;
      DecodeDate(Date, Y, M, Day);
      // Mask 1 drops the odd days of the month and mask 2 the even ones: with mask 1 the 15th gets
      // no rank and the 16th gets Base + 30.
      if ((Day % 2 == 1 && Mask == 1) || (Day % 2 == 0 && Mask == 2)) return NoTimetableRank;
      return Base + 30;
    }
    case 4:
      // With mask 65 a Sunday passes (65 & 64) and a Monday does not (65 & 32 is 0). A period with
      // both dates then ranks 300 + 10 = 310.
      return (static_cast<uint32_t>(Mask) & WeekDayBit(Date)) != 0 ? Base + 10 : NoTimetableRank;
    case 5:
    case 6: {
      const int32_t Added = CalendarRank(Type, CalendarId, Date, Calendars);
      return Added >= NoTimetableRank ? NoTimetableRank : Base + Added;
    }
    default:
      return Base;
  }
}

void GetTimetableRecordPeriodBegin(TDataSet& Timetable, const Variant& /*CalendarId*/, TpulCustomClientDataSet& Events,
                                   TDateTime Date, TpulCustomClientDataSet& Seasons, Variant& PeriodBegin) {
  PeriodBegin = Variant::Null();
  const Variant Begin = FieldOf(Timetable, "BeginDate"), End = FieldOf(Timetable, "EndDate");
  // This is a first value for a single-date row; an event or season branch below may still replace
  // it.
  if (VarToIntDef(FieldOf(Timetable, "Type"), 0) == 2) PeriodBegin = Begin;
  const Variant EventId = FieldOf(Timetable, "EventId"), SeasonId = FieldOf(Timetable, "SeasonId");
  if (!VarIsEmptyValue(EventId)) {
    OpenIfClosed(Events);
    const Variant D(Date);
    // Unlike the rank search, this one has to move Events, because the begin is read from the
    // located record.
    if (Events.LocateExpression("((Id = ?) and (? >= BeginDate) and (? <= EndDate))", {EventId, D, D}, 0))
      PeriodBegin = Events.FieldByName("BeginDate")->Value();
    return;
  }
  if (!VarIsEmptyValue(SeasonId)) {
    OpenIfClosed(Seasons);
    // Seasons must stand on this season before the nested dataset is opened, since the loop below
    // tests dates and not SeasonId.
    if (!Seasons.Locate("Id", SeasonId, 0)) return;
    TpulClientDataSet Periods;
    Periods.SetDataSetDataSet(&Seasons);
    Periods.SetDataSetFieldName("vkc_SeasonPeriod");
    Periods.Open();
    // The first period that holds the date wins, so overlapping periods of a season are decided by
    // their order.
    for (Periods.First(); !Periods.Eof(); Periods.Next())
      if (Within(Date, FieldOf(Periods, "BeginDate"), FieldOf(Periods, "EndDate"))) {
        PeriodBegin = FieldOf(Periods, "BeginDate");
        return;
      }
    return;
  }
  // A row with just an end date matches no branch below, so its begin stays Null and it loses a
  // tie to a row with a known begin.
  const bool HasBegin = !Begin.IsNull(), HasEnd = !End.IsNull();
  if (HasBegin && HasEnd) {
    if (Within(Date, Begin, End)) PeriodBegin = Begin;
  } else if (HasBegin) {
    if (Date >= VarToDateOrNoDate(Begin)) PeriodBegin = Begin;
  } else if (!HasEnd) {
    PeriodBegin = Begin;
  }
}

namespace {

// Null below any date.
bool PeriodBeginLess(const Variant& A, const Variant& B) {
  // Two Nulls are not less than each other, which keeps the comparison strict: on a full tie the
  // record found earlier stays the best.
  if (B.IsNull()) return false;
  if (A.IsNull()) return true;
  return VarToDateOrNoDate(A) < VarToDateOrNoDate(B);
}

}  // namespace

bool LocateBestTimetableRecord(TpulCustomClientDataSet& Timetable, const Variant& CalendarId,
                               TpulCustomClientDataSet& Events, TDateTime Date, TpulCustomClientDataSet& Seasons,
                               TpulCustomClientDataSet& Calendars) {
  OpenIfClosed(Timetable);
  if (Timetable.State() != dsBrowse) DatabaseError("Источник данных не в состоянии просмотра", &Timetable);
  // This has to come before the ranking, which would give an empty timetable 800 and make it look
  // like a match.
  if (Timetable.IsEmpty()) return false;
  Timetable.DisableControls();
  // Turns the controls back on at every exit, including a throw. It stands outside the try block,
  // so the bookmark is restored while the controls are still off.
  struct TEnable {
    TpulCustomClientDataSet& T;
    ~TEnable() { T.EnableControls(); }
  } Enable{Timetable};
  const TBookmark Saved = Timetable.GetBookmark();
  try {
    Timetable.First();
    // The first record seeds the search even when it does not apply; Found sorts that out at the
    // end.
    int32_t BestRank = GetTimetableRecordRank(Timetable, CalendarId, Events, Date, Seasons, Calendars);
    Variant BestBegin;
    GetTimetableRecordPeriodBegin(Timetable, CalendarId, Events, Date, Seasons, BestBegin);
    TBookmark Best = Timetable.GetBookmark();
    for (Timetable.Next(); !Timetable.Eof(); Timetable.Next()) {
      const int32_t Rank = GetTimetableRecordRank(Timetable, CalendarId, Events, Date, Seasons, Calendars);
      // Worse rows leave before the period begin is computed, which would move Events and Seasons
      // for nothing.
      if (Rank > BestRank) continue;
      Variant Begin;
      GetTimetableRecordPeriodBegin(Timetable, CalendarId, Events, Date, Seasons, Begin);
      // For ranks 340, 310, 310 with begins 1 May, 1 May and 10 May, the second record wins by
      // rank and the third then replaces it by its later begin.
      if (Rank < BestRank || PeriodBeginLess(BestBegin, Begin)) {
        BestRank = Rank;
        BestBegin = Begin;
        Best = Timetable.GetBookmark();
      }
    }
    const bool Found = BestRank < NoTimetableRank && !Best.empty();
    Timetable.GotoBookmark(Found ? Best : Saved);
    return Found;
  } catch (...) {
    // A failure while restoring the position is swallowed, so the throw below still passes on the
    // first error.
    try {
      if (!Saved.empty()) Timetable.GotoBookmark(Saved);
    } catch (...) {
    }
    throw;
  }
}

// ---- conflicts of schedule rows -----------------------------------------------------------------

int32_t GetDateGridRankClass(const TvkcDateGridInfo& Row) {
  int32_t Rank;
  // The hundreds follow the period kinds of BaseRank, but nothing is checked against a date. A
  // season row of type 3 with mask 0 gives 600 + 40 = 640.
  if (Row.Type == 2)
    Rank = 100;
  else if (!VarIsEmptyValue(Row.SeasonId))
    Rank = 600;
  else if (!VarIsEmptyValue(Row.EventId))
    Rank = 200;
  else if (VarIsEmptyValue(Row.BeginDate) && VarIsEmptyValue(Row.EndDate))
    Rank = 700;
  else if (VarIsEmptyValue(Row.EndDate))
    Rank = 400;
  else if (VarIsEmptyValue(Row.BeginDate))
    Rank = 500;
  else
    Rank = 300;
  switch (Row.Type) {
    case 3: return Rank + (Row.Mask != 0 ? 30 : 40);
    case 4: return Rank + 10;
    case 5:
    case 6: return Rank + 20;
    default: return Rank;
  }
}

bool EventsOverlap(TpulCustomClientDataSet& Events, const Variant& First, const Variant& Second) {
  // The same event overlaps itself, whatever its dates, and needs no lookup.
  if (VarSameValues(First, Second)) return true;
  OpenIfClosed(Events);
  Variant A, B;
  // An event that cannot be looked up has no known period, so the pair counts as not overlapping.
  if (!Events.LookupValues("Id", First, "BeginDate;EndDate", 0, A) ||
      !Events.LookupValues("Id", Second, "BeginDate;EndDate", 0, B))
    return false;
  // Inclusive overlap test on begin (element 0) and end (element 1): an event ending on 10 May
  // overlaps one that begins on 10 May.
  return VarToDateOrNoDate(VarArrayElement(A, 0)) <= VarToDateOrNoDate(VarArrayElement(B, 1)) &&
         VarToDateOrNoDate(VarArrayElement(A, 1)) >= VarToDateOrNoDate(VarArrayElement(B, 0));
}

namespace {

using TPeriods = std::vector<std::pair<double, double>>;

// The periods of a season (a missing begin is day 0, a missing end 1 January 9999); false when
// the season cannot be located.
bool SeasonPeriods(TpulCustomClientDataSet& Seasons, const Variant& SeasonId, TPeriods& Periods) {
  OpenIfClosed(Seasons);
  if (!Seasons.Locate("Id", SeasonId, 0)) return false;
  TpulClientDataSet Rows;
  Rows.SetDataSetDataSet(&Seasons);
  Rows.SetDataSetFieldName("vkc_SeasonPeriod");
  Rows.Open();
  const double Far = EncodeDate(9999, 1, 1);
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    const Variant B = FieldOf(Rows, "BeginDate"), E = FieldOf(Rows, "EndDate");
    Periods.emplace_back(VarIsEmptyValue(B) ? 0.0 : VarToDateOrNoDate(B).Value, VarIsEmptyValue(E) ? Far : VarToDateOrNoDate(E).Value);
  }
  return true;
}

}  // namespace

bool SeasonsOverlap(TpulCustomClientDataSet& Seasons, const Variant& First, const Variant& Second) {
  if (VarSameValues(First, Second)) return true;
  TPeriods A, B;
  // The result is also false when a season has no periods, as there is then no pair to compare.
  if (!SeasonPeriods(Seasons, First, A) || !SeasonPeriods(Seasons, Second, B)) return false;
  for (const auto& [B1, E1] : A)
    for (const auto& [B2, E2] : B)
      if (B1 <= E2 && E1 >= B2) return true;
  return false;
}

bool DateGridRowsConflict(const TvkcDateGridInfo& A, const TvkcDateGridInfo& B, TpulCustomClientDataSet& Events,
                          TpulCustomClientDataSet& Seasons) {
  // RankClass must already be filled for both rows. Rows of different classes do not compete,
  // because the lower rank simply wins.
  if (A.RankClass != B.RankClass) return false;
  bool Conflict;
  // Integer division strips the day rule: 310 becomes 300.
  switch (A.RankClass / 100 * 100) {
    case 100:
      Conflict = VarSameValues(A.BeginDate, B.BeginDate);
      break;
    case 200:
      Conflict = EventsOverlap(Events, A.EventId, B.EventId);
      break;
    case 300:
      Conflict = !(VarToDateOrNoDate(A.BeginDate) > VarToDateOrNoDate(B.EndDate) ||
                   VarToDateOrNoDate(B.BeginDate) > VarToDateOrNoDate(A.EndDate));
      break;
    // Two rows open on the same side, or without dates, share days whatever their dates are: two
    // begin-only rows meet from the later begin on.
    case 400:
    case 500:
    case 700:
      Conflict = true;
      break;
    case 600:
      Conflict = SeasonsOverlap(Seasons, A.SeasonId, B.SeasonId);
      break;
    default:
      Conflict = false;
      break;
  }
  if (!Conflict) return false;
  switch (A.RankClass % 100) {
    // Week-day rows clash when a day bit is common: 65 and 1 share Saturday, 64 and 32 share
    // nothing.
    case 10: return (static_cast<uint32_t>(A.Mask) & static_cast<uint32_t>(B.Mask)) != 0;
    // Type 5 and type 6 rows take opposite days of a calendar, so equal types are what clashes.
    case 20: return A.Type == B.Type;
    // The product is 2 for masks 1 and 2, which keep opposite days; 1 * 1 and 2 * 2 clash. The
    // 64-bit product cannot overflow.
    case 30: return static_cast<int64_t>(A.Mask) * B.Mask != 2;
    default: return true;
  }
}

bool CheckDateGridConflicts(TpulCustomClientDataSet& DateGrid, TpulCustomClientDataSet& Events,
                            TpulCustomClientDataSet& Seasons, const TvkcDateGridConflictConfirm& Confirm,
                            Variant& FirstId, Variant& SecondId) {
  FirstId = Variant::Null();
  SecondId = Variant::Null();
  if (!DateGrid.Active() || DateGrid.IsEmpty()) return true;
  TpulClientDataSet Clone;
  // The loop runs on a clone so that DateGrid keeps its own position.
  Clone.CloneCursor(&DateGrid, true);
  auto* GridField = dynamic_cast<TDataSetField*>(Clone.FindField("vkc_DateGrid"));
  std::unique_ptr<TpulClientDataSet> Nested;
  if (GridField) {
    // Nested is declared after Clone and so is destroyed before the dataset it reads from.
    Nested = std::make_unique<TpulClientDataSet>();
    Nested->SetDataSetDataSet(&Clone);
    Nested->SetDataSetFieldName("vkc_DateGrid");
    Nested->Open();
  }
  const bool HasId = Clone.FindField("Id") != nullptr;
  std::vector<TvkcDateGridInfo> Rows;
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    TDataSet& Source = Nested ? static_cast<TDataSet&>(*Nested) : static_cast<TDataSet&>(Clone);
    // In nested mode one row is read per master record, the nested dataset's current one; a master
    // without nested rows is skipped.
    if (Nested && Nested->IsEmpty()) continue;
    TvkcDateGridInfo Row;
    if (Nested) Row.DateGridId = FieldOf(Clone, "Id");
    const Variant Type = FieldOf(Source, "Type");
    if (VarIsEmptyValue(Type)) continue;
    // Without an Id field the record number stands in, so a conflict can still be reported.
    Row.RowId = HasId ? FieldOf(Clone, "Id") : Variant(Clone.RecNo());
    Row.BeginDate = FieldOf(Source, "BeginDate");
    Row.EndDate = FieldOf(Source, "EndDate");
    Row.SeasonId = FieldOf(Source, "SeasonId");
    Row.EventId = FieldOf(Source, "EventId");
    Row.Type = VarToIntOrZero(Type);
    Row.Mask = VarToIntDef(FieldOf(Source, "Mask"), 0);
    // Must follow the fields above, since the class is computed from them and the comparison below
    // relies on it.
    Row.RankClass = GetDateGridRankClass(Row);
    for (const TvkcDateGridInfo& Earlier : Rows) {
      if (!DateGridRowsConflict(Earlier, Row, Events, Seasons)) continue;
      // A pair that Confirm turns down is passed over and the scan goes on. With no Confirm set,
      // the first conflict found ends the check.
      if (Confirm && !Confirm(Earlier, Row)) continue;
      if (VarIsEmptyValue(Row.DateGridId)) {
        FirstId = Earlier.RowId;
        SecondId = Row.RowId;
      } else {
        FirstId = Earlier.DateGridId;
        SecondId = Row.DateGridId;
      }
      return false;
    }
    Rows.push_back(Row);
  }
  return true;
}

std::unique_ptr<TpulClientDataSet> CloneDataSetFiltered(TpulCustomClientDataSet& DataSet, const std::string& FieldName,
                                                        const Variant& Value) {
  auto Clone = std::make_unique<TpulClientDataSet>();
  OpenIfClosed(DataSet);
  Clone->CloneCursor(&DataSet, true);
  if (!FieldName.empty() && !VarIsEmptyValue(Value)) {
    // The value goes into the filter text without quotes, as a numeric id needs: "SeasonId = 5".
    Clone->SetFilter(FieldName + " = " + VarToStr(Value));
    Clone->SetFiltered(true);
  }
  return Clone;
}
