// What the hotel board keeps of a load for the many small questions its grids and dialogs ask: an
// integer of every line by its Id (the stop-sale hours), and what a line's cells need of it with the
// check-in and check-out moments of its hotel set, worked out at most once a day of the board.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

// A value of every record by the record's key (a whole number from 0): 0 for keys not loaded.
class TvkoIntegerFieldValueList {
public:
  void Clear() { FValues.clear(); }
  // Nothing is loaded unless the dataset is open and both fields are integer fields; a null key or
  // value reads as 0, negative keys are left out. The dataset is left on its first record.
  void Load(TDataSet* DataSet, const char* KeyFieldName, const char* ValueFieldName);
  int32_t GetValue(int32_t Index) const;
  size_t Count() const { return FValues.size(); }

private:
  std::vector<int32_t> FValues;
};

// What the cells need of their line.
struct TvkoInternalCalcCashItem {
  Variant RoomCategoryId, HotelSetId, HotelQuotaId, CalendarId;
  int32_t HotelSetIndex = -1;  // the hotel set's line in the hotel set dates
};

// The check-in and check-out moments of one hotel set for every day of the cached period; a pair
// with a 0 in it is not worked out yet.
struct TvkoHSDLine {
  Variant HotelSetId;
  double FirstDate = 0;
  int32_t DayCount = 0;
  std::vector<std::pair<double, double>> Days;
};

// The hotel sets' lines over one period, from its first to its last day.
class TvkoHotelSetDates {
public:
  // Raises "TvkoHotelSetDates - PeriodInvalid" unless 0 < Begin <= End; the lines are dropped.
  void SetPeriod(double End, double Begin);
  // The days of the period, both ends counted (raises as SetPeriod for an invalid one).
  int32_t DayCount() const;
  double BeginDate() const { return FBegin; }
  double EndDate() const { return FEnd; }
  void ClearLines() { FLines.clear(); }
  // The index of the hotel set's line, a zeroed line added for a set not listed yet.
  int32_t LineOf(const Variant& HotelSetId);
  TvkoHSDLine* Line(int32_t Index);
  size_t LineCount() const { return FLines.size(); }

private:
  double FBegin = 0, FEnd = 0;
  std::vector<std::unique_ptr<TvkoHSDLine>> FLines;
};

// How the box's hotel set options turn a stay's dates into moments: the check-in time of Begin's
// day is added to Begin and the check-out time of End's day to End (raises when the set has no
// options for a day and no default ones).
using TvkoHotelSetOptionFunc =
    std::function<void(const Variant& HotelSetId, const Variant& CalendarId, double& Begin, double& End)>;

class TvkoInternalCalcCash {
public:
  explicit TvkoInternalCalcCash(TvkoHotelSetOptionFunc HotelSetOption) : FHotelSetOption(std::move(HotelSetOption)) {}
  TvkoHotelSetDates Dates;
  // Forgets the lines and the hotel sets' days (the period stays).
  void Clear();
  // An item for every line of Rows with an Id (its RoomCategoryId, HotelQuotaId, HotelSetId and
  // CalendarId); nothing when Rows has no Id.
  void Load(TDataSet* Rows);
  // The item of a line: nullptr for an empty or negative Id; a line not loaded yet is looked up in
  // Lines by Id and kept (nullptr when not there).
  const TvkoInternalCalcCashItem* GetLineItem(const Variant& Id, TDataSet* Lines);
  const TvkoInternalCalcCashItem* Item(int32_t LineId) const;
  // The stay's moments on the line's hotel set: Begin its day's check-in, End the check-out of its
  // own day. Nothing for a line without an item; days outside the period are worked out each time.
  void GetCheckTimes(int32_t LineId, double& Begin, double& End);
  // How often the hotel set options were asked (each day of a set once within the period).
  int32_t OptionCalls = 0;

private:
  void Add(int32_t Id, TDataSet& Rows);
  const std::pair<double, double>& DayPair(TvkoHSDLine& Line, const TvkoInternalCalcCashItem& Item, double Day,
                                           std::pair<double, double>& Scratch);
  TvkoHotelSetOptionFunc FHotelSetOption;
  std::vector<std::unique_ptr<TvkoInternalCalcCashItem>> FItems;
};
