// Small structured values kept in one blob or text field as the data packet of a one-row dataset:
// a record's timetable (validity by dates, season or event, with a day rule), a visit (duration,
// arrival and departure windows) and a time with a day delta. Also two questions about money
// value packets, and the hotel visit periods generated from a contract period with visit steps.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;

// The layouts (fields in this order, change log off).
// Timetable: TimeTableExists, BeginDate, EndDate, SeasonId, EventId, Mask, Type.
void CreateTimeTableDataSet(TpulCustomClientDataSet& DataSet);
// Visit: VisitDuration, ArrivalPeriodBegin, ArrivalPeriodEnd, DeparturePeriodBegin, DeparturePeriodEnd.
void CreateVisitDataSet(TpulCustomClientDataSet& DataSet);
// Time delta: Time, Delta.
void CreateTimeDeltaDataSet(TpulCustomClientDataSet& DataSet);

// A timetable packet of one row: TimeTableExists tells whether Source has a record, whose
// "BeginDate;EndDate;SeasonId;EventId;Mask;Type" it then carries.
void StoreTimeTableBlob(TField* BlobField, TDataSet& Source);
// The same packet as the text a blob field holds.
Variant BuildTimeTablePacket(TDataSet& Source);
// The timetable fields of a row (BeginDate, EndDate, SeasonId, EventId, Mask, Type) as a timetable
// packet in its blob field, and back: the row takes the packet's values only when it holds a timetable.
void StoreRowTimeTable(TField* BlobField, TDataSet& Row);
void ReadRowTimeTable(TField* BlobField, TDataSet& Row);
// Clears the blob when VisitDuration, ArrivalPeriodBegin and DeparturePeriodBegin are all Null.
void StoreVisitBlob(TField* BlobField, const Variant& VisitDuration, const Variant& ArrivalPeriodBegin,
                    const Variant& ArrivalPeriodEnd, const Variant& DeparturePeriodBegin,
                    const Variant& DeparturePeriodEnd);
// All Null for a null blob.
void ReadVisitBlob(TField* BlobField, Variant& VisitDuration, Variant& ArrivalPeriodBegin, Variant& ArrivalPeriodEnd,
                   Variant& DeparturePeriodBegin, Variant& DeparturePeriodEnd);
// Both Null clear the blob.
void StoreTimeDeltaBlob(TField* BlobField, const Variant& Time, const Variant& Delta);
// The packet as text; Null when both are Null.
void BuildTimeDeltaPacket(const Variant& Time, const Variant& Delta, Variant& Value);

// The currency of a money value packet (Null for an empty value).
void GetMoneyValueCurrencyId(const Variant& Value, Variant& CurrencyId);
// 1 absolute amount, 2 added amount, 3 percentage, 0 none.
int32_t GetMoneyValueKind(const Variant& Value);

// ---- hotel visit periods -------------------------------------------------------------------------

struct TvkcHotelVisitPeriodDatesRecord {
  TDateTime Arrival;
  TDateTime Departure;
  Variant CleanupDate = Variant::Null();  // Null without a cleanup day
  int32_t PlainPeriod = 0;                // 1: a period without visit steps that stands for itself
};
using TvkcHotelVisitPeriodDatesArray = std::vector<TvkcHotelVisitPeriodDatesRecord>;
using TvkcHotelVisitPeriodsDatesArray = std::vector<TvkcHotelVisitPeriodDatesArray>;

// The visits of a period: consecutive visits of the step lengths in days (repeated cyclically),
// with a free cleanup day after each when asked, while they end within the period. With a
// timetable (CheckInTime, CheckOutTime rows ranked for each date, the hotel's calendar) arrivals
// and departures get their times. No steps: nothing happens; a step below 1 raises EvkcException.
void GenerateVisitPeriodDates(const Variant& VisitSteps, bool CleanupDay, const Variant& HotelId, TDateTime BeginDate,
                              TDateTime EndDate, TpulCustomClientDataSet* Timetable,
                              TvkcHotelVisitPeriodDatesArray& Periods);
// One array per record of the visit periods (BeginDate, EndDate, CleanupDay, VisitSteps).
void BuildHotelVisitPeriodDates(TpulCustomClientDataSet& VisitPeriods, TvkcHotelVisitPeriodsDatesArray& Result);
// Kind 0 arrival, 1 departure, 2 cleanup: a generated visit's date of that kind equals the date,
// or a plain period holds it.
bool IsDateInVisitPeriods(const TvkcHotelVisitPeriodsDatesArray& Periods, uint8_t Kind, TDateTime Date);
// The largest date of the kind; the no-date value when there is none.
TDateTime GetVisitPeriodsMaxDate(const TvkcHotelVisitPeriodsDatesArray& Periods, uint8_t Kind);
// Whether the best timetable record for the date checks in no earlier than it checks out.
bool IsDepartureNextDay(TpulCustomClientDataSet& Timetable, const Variant& CalendarId, TDateTime Date);
