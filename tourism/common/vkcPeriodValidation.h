// Checks on dates and periods that edit frames run before a record is posted, and the period
// calculations behind them: the allowed date range, validity by dates, season or event, how two
// periods relate, the next free period of a detail table, overlapping period records, person
// names, unique short codes and conflicting timetable exclusions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "tourism/common/vkcTimetableRank.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// 1 January 1900 and 31 December 9999 23:59:59.999.
TDateTime MinAllowedDate();
TDateTime MaxAllowedDate();
// The smallest and largest dates of the date type.
inline constexpr double SmallestDate = -657434.0;
inline constexpr double LargestDate = 2958465.99999;

// ---- single dates ------------------------------------------------------------------------------

// True for an empty value or a date from MinAllowedDate up to (not including) MaxAllowedDate + 1.
bool IsDateInAllowedRange(const Variant& Value);
// The no-date value or an allowed date: true. Otherwise the range message, and Date clamped.
bool CheckDateInAllowedRange(std::string& ErrorText, TDateTime& Date, TDateTime NewDate);
// The validate event of a period's begin (IsBegin) or end editor.
void ValidatePeriodBoundDate(bool IsBegin, const Variant& BeginValue, TDateTime NewDate, const Variant& EndValue,
                             bool& Valid, std::string& ErrorText, TDateTime& Date);
// Valid within the limits; Date becomes the limit the editor takes when refused.
void ValidateDateWithinLimits(bool& Valid, std::string& ErrorText, TDateTime& Date, TDateTime NewDate, bool IsEnd,
                              TDateTime LowerLimit, TDateTime UpperLimit, const std::string& CurrentErrorText);
// An empty date is inside; empty bounds are open.
bool IsDateInPeriod(const Variant& BeginDate, const Variant& EndDate, const Variant& Date);
// By event ("cdsEventLookup"), season periods (the given ones, else those of "cdsSeasonLookup") or
// plain dates with open ends.
bool IsDateInValidityPeriod(const Variant& BeginDate, const Variant& EndDate, const Variant& EventId,
                            const Variant& SeasonId, TDateTime Date, TpulCustomClientDataSet* SeasonPeriods);
// Whether the record's validity (its dates or its nested "vkc_DateGrid") restricts the days.
bool HasDateGridRestriction(TDataSet& DataSet);
// The rank of the record's timetable for the date, with its CalendarId and the lookups.
int32_t GetCalendarRank(TDataSet& Timetable, TDateTime Date);
// The period (a two-element array) holding the date, else the nearest future one, else the
// nearest past one; Null without periods.
void FindPeriodForDate(TpulCustomClientDataSet& SeasonPeriods, Variant& Period, TDateTime Date);
// The tour's period for the date ("cdsTourLookup": event, own dates or season); Null when unknown.
void GetTourPeriodDates(const Variant& TourId, Variant& Period, TDateTime Date);

// ---- fields and records ------------------------------------------------------------------------

// Both filled, allowed, and the begin not after the end; a field error otherwise.
void CheckBeginEndFields(TField* BeginField, TField* EndField);
void CheckBeginEndFieldsByName(TDataSet& DataSet, const std::string& BeginName, const std::string& EndName);
void CheckDataSetBeginEndDates(TDataSet& DataSet);
// The detail's period must lie within the parent's; raises Message.
void CheckPeriodWithinParent(TpulCustomDataFrame* ParentFrame, TpulCustomDataFrame* DetailFrame,
                             const std::string& Message, bool FocusDetail);
// No two period records of one group may intersect (ends included, a cleanup day extending the
// end); raises EvkcException with Message (or the text naming the frame's caption) on the later
// record of the first such pair.
void CheckAdjacentPeriodDates(TpulCustomDataFrame* DetailFrame, const std::string& Message);
// The first free period within the limits for the edited record; false (fields Null) when none.
bool SetDefaultPeriodValue(TDataSet& DataSet, const Variant& LowerLimit, const Variant& UpperLimit,
                           const std::string& BeginFieldName = "BeginDate", const std::string& EndFieldName = "EndDate");
// The end date, a day later when the cleanup field is given and true.
TDateTime GetPeriodEndWithCleanup(TField* EndField, TField* CleanupField);

// ---- comparing periods --------------------------------------------------------------------------

struct TvkcDatePeriodInfo {
  Variant BeginDate, EndDate, SeasonId, EventId;
};
enum TvkcDatePeriodKind : uint8_t { dpkDates = 1, dpkSeason = 2, dpkEvent = 3, dpkNone = 4 };
// Results from the first period's side: 0 disjoint, 1 equal, 2 inside the second, 3 overlapping,
// 4 containing the second. A set has bit n for result n.
using TvkcPeriodCompareSet = uint8_t;
TvkcDatePeriodInfo MakeDatePeriodInfo(const Variant& BeginDate, const Variant& EndDate, const Variant& SeasonId,
                                      const Variant& EventId);
TvkcDatePeriodKind GetDatePeriodKind(const TvkcDatePeriodInfo& Info);
// An event period takes its dates from the event.
void ResolveEventPeriod(TvkcDatePeriodInfo& Info);
// An empty begin becomes the smallest date, an empty end the largest.
void ClampEmptyPeriodDate(Variant& Value, bool IsBegin);
int32_t CompareDatePeriodBounds(const Variant& Begin1, const Variant& End1, const Variant& Begin2, const Variant& End2,
                                bool Swap);
TvkcPeriodCompareSet ComparePeriodWithRecords(const Variant& Begin, const Variant& End, TDataSet& DataSet, bool Swap);
TvkcPeriodCompareSet CompareDatePeriods(TvkcDatePeriodInfo First, TvkcDatePeriodInfo Second);

// ---- texts and records ---------------------------------------------------------------------------

// "<date> - <date>" in the short date format; Type 3 and Mask 0 on success. A blank text succeeds
// with all values Null.
bool ParseDatePeriodText(const std::string& Text, std::string& ErrorText, Variant& BeginDate, Variant& EndDate,
                         Variant& Type, Variant& Mask, Variant& SeasonId, Variant& EventId);
// Last, first and middle names without blanks, and in the languages each other has.
void ValidatePersonNames(TDataSet& DataSet, bool& Valid);
// Raises ERangeError when another record has the code, or when the pending changes used it.
void CheckUniqueShortName(TpulCustomClientDataSet& DataSet, const std::string& Code);
// False when a record changed or deleted in the pending changes had the value (not the record
// KeyValue itself).
bool IsValueUnusedInPendingChanges(TpulCustomClientDataSet& DataSet, const std::string& FieldName, const Variant& Value,
                                   const Variant& KeyValue, const std::string& KeyFields = std::string());
// The first conflict of the exclusions, reported through Report (the two exclusion ids); false
// when there is one.
using TvkcExclusionConflictReport = std::function<void(const Variant& FirstId, const Variant& SecondId)>;
bool CheckExclusionConflicts(TpulCustomClientDataSet& DateGrid, const TvkcExclusionConflictReport& Report,
                             const TvkcDateGridConflictConfirm& Accept);
// The error text of a conflict: naming both exclusions when both captions are known.
std::string ExclusionConflictText(const std::string& FirstCaption, const std::string& SecondCaption);
