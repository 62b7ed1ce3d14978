/*
 * Packs small sets of values into one-record datasets kept in a blob field or as text, reads them
 * back, and works out hotel visit dates. The Create methods fix the field names of a packet, and
 * the store and read methods find values by those names, so both sides must agree.
 * GenerateVisitPeriodDates repeats a list of stay lengths across a date range and can take
 * check-in and check-out times from the best timetable record of a day. BuildHotelVisitPeriodDates
 * runs it for a whole dataset, and the last two methods query the resulting lists.
 */
#include "tourism/common/vkcValuePackets.h"

#include <algorithm>
#include <cmath>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTimetableRank.h"

// Closing and clearing first lets a dataset that was already in use be rebuilt; what it held is
// lost.
void CreateTimeTableDataSet(TpulCustomClientDataSet& DataSet) {
  DataSet.Close();
  DataSet.FieldDefs().Clear();
  DataSet.FieldDefs().Add("TimeTableExists", ftBoolean);
  DataSet.FieldDefs().Add("BeginDate", ftDateTime);
  DataSet.FieldDefs().Add("EndDate", ftDateTime);
  DataSet.FieldDefs().Add("SeasonId", ftInteger);
  DataSet.FieldDefs().Add("EventId", ftInteger);
  DataSet.FieldDefs().Add("Mask", ftInteger);
  DataSet.FieldDefs().Add("Type", ftInteger);
  DataSet.CreateDataSet();
  // A packet is written once and then saved, so no log of changes is kept beside the record.
  DataSet.SetLogChanges(false);
}

void CreateVisitDataSet(TpulCustomClientDataSet& DataSet) {
  DataSet.Close();
  DataSet.FieldDefs().Clear();
  DataSet.FieldDefs().Add("VisitDuration", ftInteger);
  for (const char* Name : {"ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin", "DeparturePeriodEnd"})
    DataSet.FieldDefs().Add(Name, ftDateTime);
  DataSet.CreateDataSet();
  DataSet.SetLogChanges(false);
}

void CreateTimeDeltaDataSet(TpulCustomClientDataSet& DataSet) {
  DataSet.Close();
  DataSet.FieldDefs().Clear();
  DataSet.FieldDefs().Add("Time", ftDateTime);
  DataSet.FieldDefs().Add("Delta", ftInteger);
  DataSet.CreateDataSet();
  DataSet.SetLogChanges(false);
}

namespace {

// Sets the listed fields of the dataset's edited record from the values (Null or Empty leave a
// field null).
void SetValues(TDataSet& DataSet, const std::vector<const char*>& Names, const std::vector<Variant>& Values) {
  // Names and Values are matched by position, so Values must be at least as long as Names, and the
  // record must already be in insert or edit state.
  for (size_t I = 0; I < Names.size(); ++I)
    if (!Values[I].IsEmpty() && !Values[I].IsNull()) DataSet.FieldByName(Names[I])->SetValue(Values[I]);
}

}  // namespace

namespace {

// The packet ends up with exactly one record, copied from the current record of Source. A closed
// or empty Source gives TimeTableExists = false and leaves the other fields null, which a reader
// can tell from a row whose dates are simply open.
void FillTimeTablePacket(TpulClientDataSet& Packet, TDataSet& Source) {
  CreateTimeTableDataSet(Packet);
  Packet.Insert();
  Packet.FieldByName("TimeTableExists")->SetAsBoolean(Source.Active() && !Source.IsEmpty());
  if (Source.Active() && !Source.IsEmpty())
    for (const char* Name : {"BeginDate", "EndDate", "SeasonId", "EventId", "Mask", "Type"}) {
      const Variant Value = Source.FieldByName(Name)->Value();
      if (!Value.IsNull()) Packet.FieldByName(Name)->SetValue(Value);
    }
  Packet.Post();
}

}  // namespace

void StoreTimeTableBlob(TField* BlobField, TDataSet& Source) {
  TpulClientDataSet Packet;
  FillTimeTablePacket(Packet, Source);
  SaveDataSetToBlobField(Packet, BlobField);
}

Variant BuildTimeTablePacket(TDataSet& Source) {
  TpulClientDataSet Packet;
  FillTimeTablePacket(Packet, Source);
  return PacketBytesToText(Packet.Data());
}

namespace {
const char* const TimeTableFields[] = {"BeginDate", "EndDate", "SeasonId", "EventId", "Mask", "Type"};
}  // namespace

// The row is copied into a dataset of its own first. That dataset holds one record, so
// FillTimeTablePacket stores TimeTableExists as true even when all six values are null.
void StoreRowTimeTable(TField* BlobField, TDataSet& Row) {
  TpulClientDataSet Period;
  CreateTimeTableDataSet(Period);
  Period.Append();
  for (const char* Name : TimeTableFields) Period.FieldByName(Name)->SetValue(Row.FieldByName(Name)->Value());
  Period.Post();
  StoreTimeTableBlob(BlobField, Period);
}

void ReadRowTimeTable(TField* BlobField, TDataSet& Row) {
  // A null blob leaves the row's present values as they are instead of clearing them.
  if (BlobField->IsNull()) return;
  TpulClientDataSet Period;
  Period.SetData(PacketTextToBytes(BlobField->Value()));
  Period.First();
  // When the flag is set all six fields are assigned, nulls included, so older values in the row
  // do not survive. Row is neither put into edit state nor posted here; that is up to the caller.
  if (!Period.IsEmpty() && VarToBoolOrFalse(Period.FieldByName("TimeTableExists")->Value()))
    for (const char* Name : TimeTableFields) Row.FieldByName(Name)->SetValue(Period.FieldByName(Name)->Value());
}

void StoreVisitBlob(TField* BlobField, const Variant& VisitDuration, const Variant& ArrivalPeriodBegin,
                    const Variant& ArrivalPeriodEnd, const Variant& DeparturePeriodBegin,
                    const Variant& DeparturePeriodEnd) {
  // The two period ends are not part of this test: with just an end given, the blob is cleared.
  if (VisitDuration.IsNull() && ArrivalPeriodBegin.IsNull() && DeparturePeriodBegin.IsNull()) {
    BlobField->Clear();
    return;
  }
  TpulClientDataSet Packet;
  CreateVisitDataSet(Packet);
  Packet.Insert();
  SetValues(Packet, {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin", "DeparturePeriodEnd"},
            {VisitDuration, ArrivalPeriodBegin, ArrivalPeriodEnd, DeparturePeriodBegin, DeparturePeriodEnd});
  Packet.Post();
  SaveDataSetToBlobField(Packet, BlobField);
}

void ReadVisitBlob(TField* BlobField, Variant& VisitDuration, Variant& ArrivalPeriodBegin, Variant& ArrivalPeriodEnd,
                   Variant& DeparturePeriodBegin, Variant& DeparturePeriodEnd) {
  Variant* Outs[] = {&VisitDuration, &ArrivalPeriodBegin, &ArrivalPeriodEnd, &DeparturePeriodBegin, &DeparturePeriodEnd};
  // The outputs are nulled first, so they stay Null when the blob yields no open packet.
  for (Variant* Out : Outs) *Out = Variant::Null();
  TpulClientDataSet Packet;
  LoadDataSetFromBlobField(Packet, BlobField);
  if (!Packet.Active()) return;
  Packet.First();
  // The order must match Outs above, as the loop pairs them by index.
  const char* Names[] = {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin",
                         "DeparturePeriodEnd"};
  for (int I = 0; I < 5; ++I) *Outs[I] = Packet.FieldByName(Names[I])->Value();
}

void StoreTimeDeltaBlob(TField* BlobField, const Variant& Time, const Variant& Delta) {
  // One of the two values is enough for a packet; the other field then stays null.
  if (Time.IsNull() && Delta.IsNull()) {
    BlobField->Clear();
    return;
  }
  TpulClientDataSet Packet;
  CreateTimeDeltaDataSet(Packet);
  Packet.Insert();
  SetValues(Packet, {"Time", "Delta"}, {Time, Delta});
  Packet.Post();
  SaveDataSetToBlobField(Packet, BlobField);
}

// Gives the packet as text instead of writing a field; with both inputs Null the result is Null,
// the counterpart of a cleared blob.
void BuildTimeDeltaPacket(const Variant& Time, const Variant& Delta, Variant& Value) {
  Value = Variant::Null();
  if (Time.IsNull() && Delta.IsNull()) return;
  TpulClientDataSet Packet;
  CreateTimeDeltaDataSet(Packet);
  Packet.Insert();
  SetValues(Packet, {"Time", "Delta"}, {Time, Delta});
  Packet.Post();
  Value = PacketBytesToText(Packet.Data());
}

void GetMoneyValueCurrencyId(const Variant& Value, Variant& CurrencyId) {
  CurrencyId = Variant::Null();
  if (VarIsEmptyValue(Value)) return;
  Variant AbsoluteValue, AddValue, PercentValue;
  // CurrencyId is filled by the parser directly; the three amounts are needed just for the call.
  ParseMoneyValuePacket(Value, AbsoluteValue, AddValue, CurrencyId, PercentValue);
}

// The first filled part decides: 1 absolute, 2 added, 3 percent. A packet with both an added and a
// percent value gives 2; an empty one, or one with none of the three, gives 0.
int32_t GetMoneyValueKind(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return 0;
  Variant AbsoluteValue, AddValue, CurrencyId, PercentValue;
  ParseMoneyValuePacket(Value, AbsoluteValue, AddValue, CurrencyId, PercentValue);
  if (!VarIsEmptyValue(AbsoluteValue)) return 1;
  if (!VarIsEmptyValue(AddValue)) return 2;
  if (!VarIsEmptyValue(PercentValue)) return 3;
  return 0;
}

// ---- hotel visit periods -------------------------------------------------------------------------

namespace {

// The time of day of the best timetable record for the date; false when no record applies.
bool BestTimetableTime(TpulCustomClientDataSet& Timetable, const Variant& CalendarId, TDateTime Date,
                       const char* FieldName, double& Time) {
  if (!LocateBestTimetableRecord(Timetable, CalendarId, VkcLookup("cdsEventLookup"), Date, VkcLookup("cdsSeasonLookup"),
                                 VkcLookup("cdsCalendarLookup")))
    return false;
  const double Value = VarToDateOrNoDate(Timetable.FieldByName(FieldName)->Value());
  // Keeps the fraction of the day: 45000.25 gives 0.25, which is 06:00. The no-date value counts
  // as midnight. Time is left untouched when no record applied.
  Time = Value == NoDate.Value ? 0 : Value - std::floor(Value);
  return true;
}

}  // namespace

// Moves the timetable to the best record for the date and compares its two times. Check-in at
// 14:00 with check-out at 12:00 gives true, so the guest leaves the next day; 08:00 with 20:00
// gives false. Equal times count as the next day.
bool IsDepartureNextDay(TpulCustomClientDataSet& Timetable, const Variant& CalendarId, TDateTime Date) {
  if (!LocateBestTimetableRecord(Timetable, CalendarId, VkcLookup("cdsEventLookup"), Date, VkcLookup("cdsSeasonLookup"),
                                 VkcLookup("cdsCalendarLookup")))
    return false;
  return VarToDateOrNoDate(Timetable.FieldByName("CheckInTime")->Value()) >=
         VarToDateOrNoDate(Timetable.FieldByName("CheckOutTime")->Value());
}

void GenerateVisitPeriodDates(const Variant& VisitSteps, bool CleanupDay, const Variant& HotelId, TDateTime BeginDate,
                              TDateTime EndDate, TpulCustomClientDataSet* Timetable,
                              TvkcHotelVisitPeriodDatesArray& Periods) {
  Variant CalendarId = Variant::Null();
  if (!VarIsEmptyValue(HotelId)) {
    TpulCustomClientDataSet& Hotels = VkcOpenLookup("cdsHotelLookup");
    Hotels.LookupValues(KeyFieldsMarker, HotelId, "CalendarId", 0, CalendarId);
  }
  const TIntegerArray Steps = UnpackIds(VisitSteps);
  // Periods is left as it was here, because it is first overwritten further down.
  if (Steps.empty()) return;
  // A visit of no days (or fewer) would never reach the period's end.
  for (int32_t Step : Steps)
    if (Step < 1) throw EvkcException("Шаг заездов должен быть не меньше одного дня (" + std::to_string(Step) + ")");
  // The length of one round of steps, with a day added per visit for cleaning. Steps of at least 1
  // make it positive, so the division below cannot be by zero; 64 bits keep the sum from
  // overflowing.
  int64_t Cycle = 0;
  for (int32_t Step : Steps) Cycle += CleanupDay ? int64_t(Step) + 1 : Step;
  // Both ends count: from day 100 to day 109 there are 10 days.
  const int64_t Days = static_cast<int64_t>(std::trunc(EndDate.Value - BeginDate.Value + 1));
  // An upper bound, one round more than fits: 10 days with steps 3 and 4 give (10 / 7 + 1) * 2 = 4
  // visits. The loop cuts off the surplus.
  const int64_t Count = Days < 0 ? static_cast<int64_t>(Steps.size()) : (Days / Cycle + 1) * static_cast<int64_t>(Steps.size());
  // Dates run to the year 9999 at most; a count beyond a million visits is no contract's.
  if (Count > 1000000) throw EvkcException("Слишком длинный период заездов");
  Periods.assign(static_cast<size_t>(Count), TvkcHotelVisitPeriodDatesRecord());
  // With cleaning, the last cleanup day may fall one day after the end, while the stay itself
  // still has to fit.
  const double Limit = EndDate.Value + (CleanupDay ? 1 : 0);
  // Day holds the last day used so far, so it starts one day before the range and an arrival is
  // Day + 1.
  double Day = BeginDate.Value - 1;
  for (int64_t I = 0; I < Count; ++I) {
    TvkcHotelVisitPeriodDatesRecord& Record = Periods[static_cast<size_t>(I)];
    Record.PlainPeriod = 0;
    double Time = 0;
    // Time counts just when a record was found; otherwise the arrival is at midnight.
    Record.Arrival = Day + 1 + (Timetable && BestTimetableTime(*Timetable, CalendarId, Day + 1, "CheckInTime", Time) ? Time : 0);
    // The steps repeat in order. From day 100 to 109 with steps 3 and 4 and no timetable, the
    // visits are 100 to 102, 103 to 106 and 107 to 109.
    Day += Steps[static_cast<size_t>(I % static_cast<int64_t>(Steps.size()))];
    Record.Departure = Day;
    // The extra day goes into the departure alone and not into Day, so the next arrival does not
    // shift and may fall on the same date as this departure.
    if (Timetable && BestTimetableTime(*Timetable, CalendarId, Day, "CheckOutTime", Time))
      Record.Departure = Day + Time + (IsDepartureNextDay(*Timetable, CalendarId, Day) ? 1 : 0);
    if (CleanupDay) {
      Day += 1;
      Record.CleanupDate = Variant(TDateTime(Day));
    } else {
      Record.CleanupDate = Variant::Null();
    }
    // This visit runs past the limit, so it and the unused records after it are cut off. If the
    // first visit is already too long, the list becomes empty.
    if (Day > Limit) {
      Periods.resize(static_cast<size_t>(I));
      return;
    }
  }
}

// Result gets one list per record, in dataset order, and a record whose steps do not fit still
// adds an empty list, so positions match the records.
void BuildHotelVisitPeriodDates(TpulCustomClientDataSet& VisitPeriods, TvkcHotelVisitPeriodsDatesArray& Result) {
  Result.clear();
  if (!VisitPeriods.Active()) VisitPeriods.Open();
  TpulKeepPosition Keep(VisitPeriods, TpulKeepControls::DisableNested);
  for (VisitPeriods.First(); !VisitPeriods.Eof(); VisitPeriods.Next()) {
    TvkcHotelVisitPeriodDatesArray Periods;
    const Variant Steps = VisitPeriods.FieldByName("VisitSteps")->Value();
    const TDateTime Begin = VarToDateOrNoDate(VisitPeriods.FieldByName("BeginDate")->Value());
    const TDateTime End = VarToDateOrNoDate(VisitPeriods.FieldByName("EndDate")->Value());
    // With steps, the visits are generated without hotel or timetable, so no time of day is added
    // to the dates. Without steps, the whole range becomes one record with PlainPeriod = 1.
    if (!PackedIdBytes(Steps).empty())
      GenerateVisitPeriodDates(Steps, VarToBoolOrFalse(VisitPeriods.FieldByName("CleanupDay")->Value()), Variant::Null(),
                               Begin, End, nullptr, Periods);
    else
      Periods.push_back({Begin, End, Variant::Null(), 1});
    Result.push_back(std::move(Periods));
  }
}

bool IsDateInVisitPeriods(const TvkcHotelVisitPeriodsDatesArray& Periods, uint8_t Kind, TDateTime Date) {
  for (const auto& List : Periods)
    for (const TvkcHotelVisitPeriodDatesRecord& R : List) {
      if (R.PlainPeriod != 0) {
        // A plain period has no fixed arrival or departure days, so a date within it matches
        // whatever Kind is, both ends included.
        if (R.Arrival <= Date && Date <= R.Departure) return true;
        continue;
      }
      // Kind picks the date to compare: 0 arrival, 1 departure, 2 cleanup; other values match
      // nothing here. The values must be equal, so an arrival that carries a check-in time does
      // not match a bare date.
      switch (Kind) {
        case 0:
          if (R.Arrival == Date) return true;
          break;
        case 1:
          if (R.Departure == Date) return true;
          break;
        case 2:
          if (!VarIsEmptyValue(R.CleanupDate) && VarToDateOrNoDate(R.CleanupDate) == Date) return true;
          break;
        default:
          break;
      }
    }
  return false;
}

// Uses the same Kind numbers as IsDateInVisitPeriods. A plain period takes part with its begin for
// 0 and its end for 1. The result is NoDate when there are no periods or none has a date of that
// kind.
TDateTime GetVisitPeriodsMaxDate(const TvkcHotelVisitPeriodsDatesArray& Periods, uint8_t Kind) {
  double Max = NoDate;
  for (const auto& List : Periods)
    for (const TvkcHotelVisitPeriodDatesRecord& R : List) {
      double Value = NoDate;
      if (Kind == 0)
        Value = R.Arrival;
      else if (Kind == 1)
        Value = R.Departure;
      else if (Kind == 2 && !VarIsEmptyValue(R.CleanupDate))
        Value = VarToDateOrNoDate(R.CleanupDate);
      Max = std::max(Max, Value);
    }
  return Max;
}
