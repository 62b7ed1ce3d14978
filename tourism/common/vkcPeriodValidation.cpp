/*
 * Checks, compares and fills in date periods, and validates a few related texts and records. A
 * period is given by its own dates, by an event or by a season; event and season dates come from
 * the shared lookups, and an event takes precedence over a season. Comparisons give a code from 0
 * to 4 for each pair of periods and gather the codes as bits of a set. Some checks report through
 * a flag and an error text while others raise an error on the field or throw, so a caller has to
 * know which kind it uses.
 */
#include "tourism/common/vkcPeriodValidation.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonClientClasses.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcTextUtils.h"

TDateTime MinAllowedDate() { return EncodeDate(1900, 1, 1); }
TDateTime MaxAllowedDate() { return EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999); }

namespace {

// Gives the date as a number of days, so 1.0 is one day and periods can be compared and extended
// by plain arithmetic.
double DateOf(const Variant& V) { return VarToDateOrNoDate(V).Value; }

std::string ShortDate(TDateTime Date) { return FormatDateTime(FormatSettings().ShortDateFormat, Date); }

bool Allowed(double Date) { return MinAllowedDate() <= Date && Date < MaxAllowedDate() + 1; }

std::string RangeText() {
  return Format("Значение должно быть в диапазоне от %s до %s",
                {Variant(ShortDate(MinAllowedDate())), Variant(ShortDate(MaxAllowedDate()))});
}

const char* const kBeginAfterEnd = "Начальная дата больше конечной";

}  // namespace

// ---- single dates ------------------------------------------------------------------------------

bool IsDateInAllowedRange(const Variant& Value) { return VarIsEmptyValue(Value) || Allowed(DateOf(Value)); }

// NoDate passes, as an empty date is no range error. On failure Date receives the nearer limit as
// a replacement: 1 January 1800 becomes 1 January 1900. On success ErrorText and Date are left
// untouched.
bool CheckDateInAllowedRange(std::string& ErrorText, TDateTime& Date, TDateTime NewDate) {
  if (NewDate == NoDate || Allowed(NewDate)) return true;
  ErrorText = RangeText();
  Date = NewDate < MinAllowedDate() ? MinAllowedDate() : MaxAllowedDate();
  return false;
}

// Checks a new value for one bound, chosen by IsBegin, against the other bound. Equal dates are
// valid, and a missing opposite bound accepts the date.
void ValidatePeriodBoundDate(bool IsBegin, const Variant& BeginValue, TDateTime NewDate, const Variant& EndValue,
                             bool& Valid, std::string& ErrorText, TDateTime& Date) {
  Valid = false;
  if (!CheckDateInAllowedRange(ErrorText, Date, NewDate)) return;
  if (NewDate == NoDate) {
    Valid = true;
    return;
  }
  // Set before the outcome is known, so the text is filled even when the date proves valid; Valid
  // is what decides.
  ErrorText = kBeginAfterEnd;
  const bool HasBegin = !VarIsEmptyValue(BeginValue), HasEnd = !VarIsEmptyValue(EndValue);
  if (!IsBegin && HasBegin) {
    // With no end stored yet, the begin date is offered as the replacement for the end.
    if (!HasEnd) Date = VarToDateOrNoDate(BeginValue);
    Valid = DateOf(BeginValue) <= NewDate;
  } else if (!IsBegin || !HasEnd) {
    Valid = true;
  } else {
    Valid = DateOf(EndValue) >= NewDate;
  }
}

// ErrorText and Date are filled whatever the result, with Date set to the limit on the edited
// side. Both limits are inclusive to the moment: with an upper limit of 10 May 00:00, 10 May 12:00
// is refused.
void ValidateDateWithinLimits(bool& Valid, std::string& ErrorText, TDateTime& Date, TDateTime NewDate, bool IsEnd,
                              TDateTime LowerLimit, TDateTime UpperLimit, const std::string& CurrentErrorText) {
  ErrorText = CurrentErrorText;
  Date = IsEnd ? UpperLimit : LowerLimit;
  Valid = NewDate == NoDate || (LowerLimit <= NewDate && NewDate <= UpperLimit);
}

// An empty date passes, an empty bound is open, and both bounds belong to the period.
bool IsDateInPeriod(const Variant& BeginDate, const Variant& EndDate, const Variant& Date) {
  if (VarIsEmptyValue(Date)) return true;
  const double D = DateOf(Date);
  if (!VarIsEmptyValue(BeginDate) && DateOf(BeginDate) > D) return false;
  if (!VarIsEmptyValue(EndDate) && D > DateOf(EndDate)) return false;
  return true;
}

// The first thing given decides: the event, then the season, then the plain dates. With an event
// or a season, BeginDate and EndDate are not looked at.
bool IsDateInValidityPeriod(const Variant& BeginDate, const Variant& EndDate, const Variant& EventId,
                            const Variant& SeasonId, TDateTime Date, TpulCustomClientDataSet* SeasonPeriods) {
  const Variant D(Date);
  if (!VarIsEmptyValue(EventId))
    return VkcOpenLookup("cdsEventLookup")
        .ExpressionExists("((Id = ?) and (? >= BeginDate) and (? <= EndDate))", {EventId, D, D}, 0);
  if (VarIsEmptyValue(SeasonId)) {
    if (!VarIsEmptyValue(BeginDate) && DateOf(BeginDate) > Date) return false;
    if (VarIsEmptyValue(EndDate)) return true;
    return Date <= DateOf(EndDate);
  }
  // SeasonId is not part of this expression, so a dataset passed in must hold the periods of that
  // season alone.
  if (SeasonPeriods) {
    if (!SeasonPeriods->Active()) SeasonPeriods->Open();
    return SeasonPeriods->ExpressionExists("((BeginDate <= ?) and ( ? <= EndDate))", {D, D}, 0);
  }
  // Without a prepared dataset the nested periods are searched through a separate cursor, and the
  // season is picked by the SeasonId condition.
  TpulClientDataSet Periods;
  Periods.SetDataSetDataSet(&VkcOpenLookup("cdsSeasonLookup"));
  Periods.SetDataSetFieldName("vkc_SeasonPeriod");
  Periods.Open();
  std::shared_ptr<IDSCursor> Cursor;
  Periods.CreateCursor(false, Cursor);
  return Periods.FindExpressionOnCursor(Cursor.get(), "((SeasonId = ?) and (BeginDate <= ?) and ( ? <= EndDate))",
                                        {SeasonId, D, D});
}

// Tells whether the current record is limited to certain dates. A dataset without the nested grid
// field counts as unlimited even if it has date columns.
bool HasDateGridRestriction(TDataSet& DataSet) {
  auto* GridField = dynamic_cast<TDataSetField*>(DataSet.FindField("vkc_DateGrid"));
  if (!GridField) return false;
  for (const char* Name : {"BeginDate", "EndDate"})
    if (const TField* Field = DataSet.FindField(Name); Field && !VarIsEmptyValue(Field->Value())) return true;
  auto* Master = dynamic_cast<TpulCustomClientDataSet*>(&DataSet);
  if (!Master) return false;
  TpulClientDataSet Grid;
  Grid.SetDataSetDataSet(Master);
  Grid.SetDataSetFieldName("vkc_DateGrid");
  Grid.Open();
  if (Grid.IsEmpty()) return false;
  auto Value = [&](const char* Name) { return Grid.FieldByName(Name)->Value(); };
  // Only Type 3 with Mask 0, the pair ParseDatePeriodText writes for a typed period, can still be
  // unlimited, and then only when event, season and both dates are empty. Any other pair is a
  // restriction in itself.
  if (VarToIntDef(Value("Type"), 0) != 3 || VarToIntDef(Value("Mask"), 0) != 0) return true;
  if (!VarIsEmptyValue(Value("EventId")) || !VarIsEmptyValue(Value("SeasonId"))) return true;
  return !(VarIsEmptyValue(Value("BeginDate")) && VarIsEmptyValue(Value("EndDate")));
}

int32_t GetCalendarRank(TDataSet& Timetable, TDateTime Date) {
  const TField* Calendar = Timetable.FindField("CalendarId");
  return GetTimetableRecordRank(Timetable, Calendar ? Calendar->Value() : Variant::Null(), VkcLookup("cdsEventLookup"),
                                Date, VkcLookup("cdsSeasonLookup"), VkcLookup("cdsCalendarLookup"));
}

// Prefers a period that contains Date, then the one that begins soonest after it, then the one
// with the latest begin before it. Period stays Null when the dataset has no records.
void FindPeriodForDate(TpulCustomClientDataSet& SeasonPeriods, Variant& Period, TDateTime Date) {
  Period = Variant::Null();
  if (!SeasonPeriods.Active()) SeasonPeriods.Open();
  Variant Found;
  if (SeasonPeriods.LookupExpression("(BeginDate <= ?) and (? <= EndDate)", {Variant(Date), Variant(Date)},
                                     "BeginDate;EndDate", 0, Found)) {
    Period = VarArrayOf({VarArrayElement(Found, 0), VarArrayElement(Found, 1)});
    return;
  }
  Variant Future, Past;
  double FutureD = 0, PastD = 0;
  const int32_t Count = SeasonPeriods.RecordCount();
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant Values = SeasonPeriods.GetRecordValues(I, "BeginDate;EndDate");
    // Measured to the begin date, for past periods too. For 10 June, periods beginning on 1 April,
    // 1 July and 1 September give -70, 21 and 83, so July is chosen. At equal distances the later
    // record wins, because the tests use <=.
    const double Distance = DateOf(VarArrayElement(Values, 0)) - Date;
    if (Distance > 0) {
      if (Future.IsEmpty() || Distance <= FutureD) {
        Future = Values;
        FutureD = Distance;
      }
    } else if (Past.IsEmpty() || std::fabs(Distance) <= PastD) {
      Past = Values;
      PastD = std::fabs(Distance);
    }
  }
  // A future period wins over a past one however near the past one is.
  const Variant& Chosen = Future.IsEmpty() ? Past : Future;
  if (!Chosen.IsEmpty()) Period = VarArrayOf({VarArrayElement(Chosen, 0), VarArrayElement(Chosen, 1)});
}

// Date matters only for a tour tied to a season, where one of several periods has to be picked.
// Period stays Null when the tour, its event or its season is not found.
void GetTourPeriodDates(const Variant& TourId, Variant& Period, TDateTime Date) {
  Period = Variant::Null();
  if (VarIsEmptyValue(TourId)) return;
  Variant Tour;
  if (!VkcOpenLookup("cdsTourLookup").LookupValues("ID", TourId, "BeginDate;EndDate;EventId;SeasonId", 0, Tour)) return;
  const Variant EventId = VarArrayElement(Tour, 2), SeasonId = VarArrayElement(Tour, 3);
  if (!VarIsEmptyValue(EventId)) {
    Variant Dates;
    if (VkcOpenLookup("cdsEventLookup").LookupValues("Id", EventId, "BeginDate;EndDate", 0, Dates))
      Period = VarArrayOf({VarArrayElement(Dates, 0), VarArrayElement(Dates, 1)});
    return;
  }
  if (VarIsEmptyValue(SeasonId)) {
    Period = VarArrayOf({VarArrayElement(Tour, 0), VarArrayElement(Tour, 1)});
    return;
  }
  TpulCustomClientDataSet& Seasons = VkcOpenLookup("cdsSeasonLookup");
  // Locate runs on a clone so that the shared season lookup keeps its current record. The nested
  // periods are attached to the clone and follow the season located there.
  TpulClientDataSet Clone;
  Clone.CloneCursor(&Seasons, true);
  if (!Clone.Locate("Id", SeasonId, 0)) return;
  TpulClientDataSet Periods;
  Periods.SetDataSetDataSet(&Clone);
  Periods.SetDataSetFieldName("vkc_SeasonPeriod");
  Periods.Open();
  FindPeriodForDate(Periods, Period, Date);
}

// ---- fields and records ------------------------------------------------------------------------

void CheckBeginEndFields(TField* BeginField, TField* EndField) {
  CheckFieldNotEmpty(BeginField);
  CheckFieldNotEmpty(EndField);
  // Checked one field at a time so that the error lands on the field at fault. The replacement
  // date that the range check offers is not used.
  for (TField* Field : {BeginField, EndField}) {
    std::string Error;
    TDateTime Date;
    if (!CheckDateInAllowedRange(Error, Date, Field->AsDateTime())) FieldError(Field, Error);
  }
  // Equal dates pass, so a period of a single day is allowed. A wrong order is reported on the end
  // field.
  if (EndField->AsDateTime() < BeginField->AsDateTime()) FieldError(EndField, kBeginAfterEnd);
}

void CheckBeginEndFieldsByName(TDataSet& DataSet, const std::string& BeginName, const std::string& EndName) {
  CheckBeginEndFields(DataSet.FieldByName(BeginName), DataSet.FieldByName(EndName));
}

void CheckDataSetBeginEndDates(TDataSet& DataSet) { CheckBeginEndFieldsByName(DataSet, "BeginDate", "EndDate"); }

// Compares the current records of the two frames. An empty dataset on either side means there is
// nothing to check, and an empty bound of the parent is open.
void CheckPeriodWithinParent(TpulCustomDataFrame* ParentFrame, TpulCustomDataFrame* DetailFrame,
                             const std::string& Message, bool FocusDetail) {
  TDataSet* Parent = ParentFrame->GetDataSet();
  TDataSet* Detail = DetailFrame->GetDataSet();
  if (Parent->IsEmpty() || Detail->IsEmpty()) return;
  // Comes first so that the detail's dates are known to be filled and in order before they are
  // compared with the parent's.
  CheckDataSetBeginEndDates(*Detail);
  // Moves the focus before throwing, to the detail's or the parent's field as FocusDetail asks, so
  // the user lands on the date to correct.
  auto Fail = [&](const char* Name) {
    (FocusDetail ? Detail : Parent)->FieldByName(Name)->FocusControl();
    throw Exception(Message);
  };
  const Variant ParentBegin = Parent->FieldByName("BeginDate")->Value(), ParentEnd = Parent->FieldByName("EndDate")->Value();
  if (!VarIsEmptyValue(ParentBegin) && DateOf(ParentBegin) > Detail->FieldByName("BeginDate")->AsDateTime()) Fail("BeginDate");
  if (!VarIsEmptyValue(ParentEnd) && DateOf(ParentEnd) < Detail->FieldByName("EndDate")->AsDateTime()) Fail("EndDate");
}

// A cleanup day keeps the place occupied one day longer, so an end of 10 May becomes 11 May. A
// null CleanupField is accepted, for datasets without that column.
TDateTime GetPeriodEndWithCleanup(TField* EndField, TField* CleanupField) {
  TDateTime End = EndField->AsDateTime();
  if (CleanupField && VarToBoolOrFalse(CleanupField->Value())) End = End + 1;
  return End;
}

// Compares every record with each later one and fails at the first pair that intersects. The ends
// include the cleanup day, and the work grows with the square of the record count.
void CheckAdjacentPeriodDates(TpulCustomDataFrame* DetailFrame, const std::string& Message) {
  auto* DataSet = dynamic_cast<TpulCustomClientDataSet*>(DetailFrame->GetDataSet());
  if (!DataSet || DataSet->IsEmpty()) return;
  const bool HasCleanup = DataSet->FindField("CleanupDay") != nullptr;
  // Periods may overlap when they differ in this field. Avoidance is preferred if both fields
  // exist; with neither, all the records are compared with one another.
  std::string Group = DataSet->FindField("Avoidance") ? "Avoidance" : DataSet->FindField("OvernightQuantity") ? "OvernightQuantity" : "";
  struct TRow {
    double Begin, End;
    Variant Group;
  };
  std::vector<TRow> Rows;
  const int32_t Count = DataSet->RecordCount();
  std::string Fields = "BeginDate;EndDate";
  if (HasCleanup) Fields += ";CleanupDay";
  if (!Group.empty()) Fields += ";" + Group;
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant V = DataSet->GetRecordValues(I, Fields);
    // Follows the order of Fields: 0 and 1 are the dates, and CleanupDay, if present, is at 2 and
    // pushes the group to 3. Without it the group is at 2.
    int32_t Next = 2;
    double End = DateOf(VarArrayElement(V, 1));
    if (HasCleanup && VarToBoolOrFalse(VarArrayElement(V, Next++))) End += 1;
    Rows.push_back({DateOf(VarArrayElement(V, 0)), End, Group.empty() ? Variant() : VarArrayElement(V, Next)});
  }
  for (size_t I = 0; I < Rows.size(); ++I)
    for (size_t J = I + 1; J < Rows.size(); ++J) {
      if (!Group.empty() && !VarSameValues(Rows[I].Group, Rows[J].Group)) continue;
      if (!PeriodsIntersect(Rows[I].Begin, Rows[I].End, Rows[J].Begin, Rows[J].End)) continue;
      // Rows counts from 0 and records from 1, hence the + 1. The later record of the pair becomes
      // current.
      DataSet->SetRecNo(static_cast<int>(J + 1));
      DataSet->FieldByName("BeginDate")->FocusControl();
      throw EvkcException(!Message.empty() ? Message
                                            : Format("В таблице '%s' неправильно заданы смежные даты периодов!",
                                                     {Variant(DetailFrame->Caption())}));
    }
}

// Puts the first free stretch between the limits into the record being edited. When nothing is
// free it returns false and leaves both date fields Null.
bool SetDefaultPeriodValue(TDataSet& DataSet, const Variant& LowerLimit, const Variant& UpperLimit,
                           const std::string& BeginFieldName, const std::string& EndFieldName) {
  if (DataSet.State() != dsEdit && DataSet.State() != dsInsert)
    throw Exception("Ошибка в функции vkcCommonGUIUtils.SetDefaultPeriodValue: DataSet не в состоянии редактирования");
  const std::string BeginName = BeginFieldName.empty() ? "BeginDate" : BeginFieldName;
  const std::string EndName = EndFieldName.empty() ? "EndDate" : EndFieldName;
  DataSet.FieldByName(BeginName)->SetValue(Variant::Null());
  DataSet.FieldByName(EndName)->SetValue(Variant::Null());
  TvkcEmptyDateRecordList Free;
  Free.Initialize(LowerLimit, UpperLimit);
  const Variant OwnKey = GetDataSetKeyValue(DataSet);
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) {
    // The records are walked on a clone, because moving in DataSet itself would end the edit in
    // progress.
    TpulClientDataSet Clone;
    Clone.CloneCursor(Client, true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) {
      // While editing, the record's own stored period is passed over, or it would block the very
      // days it already holds.
      if (DataSet.State() == dsEdit && VarSameValues(GetDataSetKeyValue(Clone), OwnKey)) continue;
      TField* Begin = Clone.FieldByName(BeginName);
      TField* End = Clone.FieldByName(EndName);
      if (Begin->IsNull() || End->IsNull()) continue;
      // The cleanup day is taken as occupied, in line with CheckAdjacentPeriodDates.
      Free.ExcludePeriod(Begin->AsDateTime(), GetPeriodEndWithCleanup(End, Clone.FindField("CleanupDay")));
    }
  }
  if (Free.GetCount() == 0) return false;
  DataSet.FieldByName(BeginName)->SetAsDateTime(Free.Get(0).BeginDate);
  DataSet.FieldByName(EndName)->SetAsDateTime(Free.Get(0).EndDate);
  return true;
}

// ---- comparing periods --------------------------------------------------------------------------

TvkcDatePeriodInfo MakeDatePeriodInfo(const Variant& BeginDate, const Variant& EndDate, const Variant& SeasonId,
                                      const Variant& EventId) {
  return TvkcDatePeriodInfo{BeginDate, EndDate, SeasonId, EventId};
}

// An event outranks a season and a season outranks dates: a record with both a season and dates is
// dpkSeason.
TvkcDatePeriodKind GetDatePeriodKind(const TvkcDatePeriodInfo& Info) {
  if (VarIsEmptyValue(Info.BeginDate) && VarIsEmptyValue(Info.EndDate) && VarIsEmptyValue(Info.SeasonId) &&
      VarIsEmptyValue(Info.EventId))
    return dpkNone;
  if (!VarIsEmptyValue(Info.EventId)) return dpkEvent;
  if (VarIsEmptyValue(Info.SeasonId)) return dpkDates;
  return dpkSeason;
}

// Fills in the event's dates but keeps EventId, so the kind remains dpkEvent. If the event is not
// found, the dates stay as they were.
void ResolveEventPeriod(TvkcDatePeriodInfo& Info) {
  if (GetDatePeriodKind(Info) != dpkEvent) return;
  Variant Dates;
  if (VkcOpenLookup("cdsEventLookup").LookupValues("Id", Info.EventId, "BeginDate;EndDate", 0, Dates)) {
    Info.BeginDate = VarArrayElement(Dates, 0);
    Info.EndDate = VarArrayElement(Dates, 1);
  }
}

// Turns an open bound into the extreme date on its side, so that CompareDatePeriodBounds can
// compare plain numbers.
void ClampEmptyPeriodDate(Variant& Value, bool IsBegin) {
  if (VarIsEmptyValue(Value)) Value = Variant(TDateTime(IsBegin ? SmallestDate : LargestDate));
}

// Codes, seen from the first period: 0 apart, 1 equal, 2 inside the second, 3 partly overlapping,
// 4 covering the second. For days 5-8 against 1-10 the answer is 2, the other way round 4, and for
// 1-10 against 5-20 it is 3. Shared end days count, so 1-5 against 5-9 is 3.
int32_t CompareDatePeriodBounds(const Variant& Begin1, const Variant& End1, const Variant& Begin2, const Variant& End2,
                                bool Swap) {
  // Swap exchanges the two periods, for a caller that has to pass the second one as the first, so
  // the code still tells the right side.
  Variant B1 = Swap ? Begin2 : Begin1, E1 = Swap ? End2 : End1, B2 = Swap ? Begin1 : Begin2, E2 = Swap ? End1 : End2;
  // A period with no dates at all covers everything. This is tested before equality, so two such
  // periods give 4 and not 1.
  if (VarIsEmptyValue(B1) && VarIsEmptyValue(E1)) return 4;
  if (VarIsEmptyValue(B2) && VarIsEmptyValue(E2)) return 2;
  auto Same = [](const Variant& A, const Variant& B) {
    if (VarIsEmptyValue(A) || VarIsEmptyValue(B)) return VarIsEmptyValue(A) && VarIsEmptyValue(B);
    return DateOf(A) == DateOf(B);
  };
  if (Same(B1, B2) && Same(E1, E2)) return 1;
  ClampEmptyPeriodDate(B1, true);
  ClampEmptyPeriodDate(E1, false);
  ClampEmptyPeriodDate(B2, true);
  ClampEmptyPeriodDate(E2, false);
  const double b1 = DateOf(B1), e1 = DateOf(E1), b2 = DateOf(B2), e2 = DateOf(E2);
  if (b1 > e2 || e1 < b2) return 0;
  if (b1 > b2 || e1 < e2) return b1 < b2 || e1 > e2 ? 3 : 2;
  return 4;
}

// Sets bit 1 << code for each record: codes 0 and 3 together give 1 | 8 = 9. No records give 0,
// which differs from 1, the answer when all the periods are apart. DataSet is left at its end.
TvkcPeriodCompareSet ComparePeriodWithRecords(const Variant& Begin, const Variant& End, TDataSet& DataSet, bool Swap) {
  TvkcPeriodCompareSet Set = 0;
  if (!DataSet.Active()) DataSet.Open();
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
    Set |= static_cast<TvkcPeriodCompareSet>(1u << CompareDatePeriodBounds(Begin, End, DataSet.FieldByName("BeginDate")->Value(),
                                                                            DataSet.FieldByName("EndDate")->Value(), Swap));
  return Set;
}

namespace {

// The periods of a season on a clone of the seasons; nullptr when it cannot be located.
struct TSeasonPeriods {
  // Periods reads from Clone and is declared after it, so it is destroyed first.
  TpulClientDataSet Clone, Periods;
  bool Located = false;
  explicit TSeasonPeriods(const Variant& SeasonId) {
    Clone.CloneCursor(&VkcOpenLookup("cdsSeasonLookup"), true);
    Located = Clone.Locate("Id", SeasonId, 0);
    // Periods is neither attached nor opened in this case, so Located has to be tested before it
    // is used.
    if (!Located) return;
    Periods.SetDataSetDataSet(&Clone);
    Periods.SetDataSetFieldName("vkc_SeasonPeriod");
    Periods.Open();
  }
};

}  // namespace

// Both periods are taken by value, since ResolveEventPeriod writes event dates into them. The
// answer is a set because a season may consist of several periods, each with its own relation to
// the other side.
TvkcPeriodCompareSet CompareDatePeriods(TvkcDatePeriodInfo First, TvkcDatePeriodInfo Second) {
  ResolveEventPeriod(First);
  ResolveEventPeriod(Second);
  // Identical periods are answered here, after events have received their dates and before any
  // season is opened.
  if (VarSameValues(First.BeginDate, Second.BeginDate) && VarSameValues(First.EndDate, Second.EndDate) &&
      VarSameValues(First.SeasonId, Second.SeasonId) && VarSameValues(First.EventId, Second.EventId))
    return 1u << 1;
  const TvkcDatePeriodKind K1 = GetDatePeriodKind(First), K2 = GetDatePeriodKind(Second);
  if (K2 == dpkNone) return 1u << 2;
  if (K1 == dpkNone) return 1u << 4;
  // Events have been given their dates above, so they compare like plain dates; only seasons need
  // their records walked.
  const bool Dates1 = K1 != dpkSeason, Dates2 = K2 != dpkSeason;
  if (Dates1 && Dates2)
    return static_cast<TvkcPeriodCompareSet>(1u << CompareDatePeriodBounds(First.BeginDate, First.EndDate, Second.BeginDate,
                                                                           Second.EndDate, false));
  if (Dates1) {
    TSeasonPeriods S(Second.SeasonId);
    if (!S.Located) return 1u << 0;
    return ComparePeriodWithRecords(First.BeginDate, First.EndDate, S.Periods, false);
  }
  TSeasonPeriods S1(First.SeasonId);
  if (!S1.Located) return 1u << 0;
  // The season is the first period but has to be walked as the dataset, so the arguments are
  // reversed and Swap turns the codes back.
  if (Dates2) return ComparePeriodWithRecords(Second.BeginDate, Second.EndDate, S1.Periods, true);
  TSeasonPeriods S2(Second.SeasonId);
  if (!S2.Located) return 1u << 4;
  TvkcPeriodCompareSet Set = 0;
  // Compares each period of the first season with each one of the second; ComparePeriodWithRecords
  // goes back to the first record on every call.
  for (S1.Periods.First(); !S1.Periods.Eof(); S1.Periods.Next())
    Set |= ComparePeriodWithRecords(S1.Periods.FieldByName("BeginDate")->Value(), S1.Periods.FieldByName("EndDate")->Value(),
                                    S2.Periods, false);
  return Set;
}

// ---- texts and records ---------------------------------------------------------------------------

bool ParseDatePeriodText(const std::string& Text, std::string& ErrorText, Variant& BeginDate, Variant& EndDate,
                         Variant& Type, Variant& Mask, Variant& SeasonId, Variant& EventId) {
  // Reset first, so blank text means "no period" and succeeds with all six Null, and a failed
  // parse leaves no half-filled result.
  for (Variant* V : {&BeginDate, &EndDate, &Type, &Mask, &SeasonId, &EventId}) *V = Variant::Null();
  if (Trim(Text).empty()) return true;
  const char* const FormatMessage = "Допустимый формат ввода периода дат <Дата с> - <Дата по>";
  size_t Separator = Text.find('-');
  size_t Width = 1;
  // More than one hyphen means that the dates may contain hyphens themselves, so the split moves
  // to the first " -". In "2024-05-01 - 2024-05-10" that is position 10, with two characters to
  // skip, while "01.05.2024-10.05.2024" splits at its single hyphen.
  if (Separator != std::string::npos && Text.find('-', Separator + 1) != std::string::npos) {
    Separator = Text.find(" -");
    Width = 2;
  }
  if (Separator == std::string::npos || Separator + Width >= Text.size()) {
    ErrorText = FormatMessage;
    return false;
  }
  const std::string Left = Trim(Text.substr(0, Separator)), Right = Trim(Text.substr(Separator + Width));
  TDateTime Begin, End;
  for (const auto& [Part, Date] : {std::pair<const std::string&, TDateTime&>{Left, Begin}, {Right, End}})
    if (!TryStrToDateTime(Part, Date) || Date != std::trunc(Date.Value)) {
      ErrorText = Format("'%s' - неверная дата.", {Variant(Part)});
      return false;
    }
  if (Begin > End) {
    ErrorText = "Дата начала периода должна быть меньше даты завершения";
    return false;
  }
  BeginDate = Variant(Begin);
  EndDate = Variant(End);
  // Type 3 with Mask 0 marks a period given by plain dates; HasDateGridRestriction relies on the
  // same pair.
  Type = Variant(3);
  Mask = Variant(0);
  return true;
}

// The last name is required and none of the names may contain a space; after that the names must
// agree on the languages they are filled in. Valid is only ever set to false here, so the caller
// has to start it at true.
void ValidatePersonNames(TDataSet& DataSet, bool& Valid) {
  TField* Last = DataSet.FieldByName("LastName_multilanguage");
  TField* First = DataSet.FieldByName("FirstName_multilanguage");
  TField* Middle = DataSet.FieldByName("MiddleName_multilanguage");
  CheckFieldNotEmpty(Last);
  const Variant LastV = GetFieldMLValue(Last), FirstV = GetFieldMLValue(First), MiddleV = GetFieldMLValue(Middle);
  const bool HasFirst = !VarIsEmptyValue(FirstV), HasMiddle = !VarIsEmptyValue(MiddleV);
  if (MultiLanguageTextContains(LastV, u" ", 0)) FieldError(Last, "Фамилия не может содержать пробел");
  if (HasFirst && MultiLanguageTextContains(FirstV, u" ", 0)) FieldError(First, "Имя не может содержать пробел");
  if (HasMiddle && MultiLanguageTextContains(MiddleV, u" ", 0)) FieldError(Middle, "Отчество не может содержать пробел");
  // Every language of Source must have text in Target.
  auto Require = [&](const Variant& Source, const Variant& Target, TField* TargetField) {
    TpulLanguageId Id = 0;
    std::u16string Text;
    for (int I = 0; GetMLTextByIndex(Source, I, Id, Text); ++I) {
      if (!GetMLText(Target, Id, true).empty()) continue;
      // Set before FieldError, so that the flag is right even if that call does not return.
      Valid = false;
      FieldError(TargetField, Format("Поле не может быть пустым в языке: %s", {Variant(VkcLanguageDisplayName(Id))}));
    }
  };
  // Together these demand the same languages in every name given. A first name in two languages
  // with a last name in one is reported on the last name, and a middle name without a first name
  // is reported on the first name.
  if (HasFirst) Require(FirstV, LastV, Last);
  if (HasMiddle) Require(MiddleV, FirstV, First);
  if (HasFirst && HasMiddle) Require(FirstV, MiddleV, Middle);
  if (HasFirst) Require(LastV, FirstV, First);
}

// Tells whether Value was held by another record before changes that are not saved yet. Such a
// value looks free among the current records but still belongs to its former holder in the unsaved
// document.
bool IsValueUnusedInPendingChanges(TpulCustomClientDataSet& DataSet, const std::string& FieldName, const Variant& Value,
                                   const Variant& KeyValue, const std::string& KeyFields) {
  // With no pending changes there are no old images to look through.
  if (DataSet.ChangeCount() == 0) return true;
  const std::string Keys = KeyFields.empty() ? GetDataSetKeyFieldNames(DataSet) : KeyFields;
  // The current records' (key, value) pairs; a store version that no current record holds is the
  // old image of a changed or deleted record.
  std::set<std::pair<std::string, std::string>> Current;
  const int32_t Count = DataSet.RecordCount();
  for (int32_t I = 1; I <= Count; ++I)
    Current.emplace(KeyToText(DataSet.GetRecordValues(I, Keys)), KeyValueToText(DataSet.GetRecordValues(I, FieldName)));
  const int32_t Versions = DataSet.GetStoreRecordCount();
  for (int32_t I = 1; I <= Versions; ++I) {
    const Variant Key = DataSet.GetStoreRecordValues(I, Keys);
    if (VarIsEmptyValue(Key)) continue;
    // Old versions of the record being checked do not count, so it may take back a value it had
    // before.
    if (!VarIsEmptyValue(KeyValue) && VarSameValues(Key, KeyValue)) continue;
    const Variant Old = DataSet.GetStoreRecordValues(I, FieldName);
    if (!VarSameValues(Old, Value)) continue;
    // If record 5 had code AB and now has CD, the pair (5, AB) is among the versions but not among
    // the current ones, so AB is refused to record 6.
    if (!Current.count({KeyToText(Key), KeyValueToText(Old)})) return false;
  }
  return true;
}

void CheckUniqueShortName(TpulCustomClientDataSet& DataSet, const std::string& Code) {
  const Variant Id = DataSet.FieldByName("Id")->Value();
  // Looks at the other current records first; the check below then catches a code that only an
  // unsaved change has freed, and its message asks the user to save.
  if (DataSet.ExpressionExists("ShortName = ? and Id <> ?", {Variant(Code), Id}, 0))
    throw ERangeError(Format("Код %s уже используется", {Variant(Code)}));
  if (!IsValueUnusedInPendingChanges(DataSet, "ShortName", Variant(Code), Id, GetDataSetKeyFieldNames(DataSet)))
    throw ERangeError(Format("Код %s ранее использовался в текущем документе.", {Variant(Code)}) + "\r\n" +
                      "Для использования этого кода необходимо сохранить сделанные изменения.");
}

// Names the two exclusions only when both captions are known; otherwise the general text is used.
std::string ExclusionConflictText(const std::string& FirstCaption, const std::string& SecondCaption) {
  if (FirstCaption.empty() || SecondCaption.empty()) return "Конфликт исключений";
  return Format("Исключение \"%s\" конфликтует с исключением \"%s\"", {Variant(FirstCaption), Variant(SecondCaption)});
}

bool CheckExclusionConflicts(TpulCustomClientDataSet& DateGrid, const TvkcExclusionConflictReport& Report,
                             const TvkcDateGridConflictConfirm& Accept) {
  Variant FirstId, SecondId;
  // FirstId and SecondId are read only when this check fails. Report may be empty, in which case
  // the conflict shows only in the false result.
  if (CheckDateGridConflicts(DateGrid, VkcLookup("cdsEventLookup"), VkcLookup("cdsSeasonLookup"), Accept, FirstId, SecondId))
    return true;
  if (Report) Report(FirstId, SecondId);
  return false;
}
