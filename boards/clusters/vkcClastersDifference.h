// The days on which a second set of ordered runs holds less than a first set, per packet or service
// key: each stretch of days with the same shortfall becomes one record of the result (key field,
// BeginDate, EndDate, OrderAmount), the periods an annulment needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

// One key's day map: the amount of every day of the period, from FirstDay.
class TvkcDateArrayTool {
public:
  int32_t Key = 0, FirstDay = 0, DayCount = 0;
  bool Daily = false;
  std::vector<int32_t> Amounts;
  // Raises "Интервал выходит за границы диапазона" for days outside the map; nothing for End < Begin.
  void Add(int32_t BeginDay, int32_t EndDay, int32_t Amount);
};

class TvkcDateArrayListTool {
public:
  double PeriodBegin = 0, PeriodEnd = 0;
  std::vector<std::unique_ptr<TvkcDateArrayTool>> Arrays;  // in the order of first use
  TvkcDateArrayTool& ArrayOf(int32_t Key, bool Daily);
};

using TvkcRecordFilter = std::function<bool(TDataSet*)>;

class TvkcAbodeClastersDifferenceTool {
public:
  TvkcRecordFilter Filter;
  TDataSet* FirstSet = nullptr;
  TDataSet* SecondSet = nullptr;
  double PeriodBegin = 0, PeriodEnd = 0;
  bool IsService = false;
  std::string KeyFieldName;
  bool Prepared = false;
  // Whether a service is counted in days; by default its method in the service lookup.
  std::function<bool(int32_t ServiceId)> IsDailyService;

  void Prepare();
  bool IsDaily(int32_t Key) const;
  void Compute(TDataSet* ResultSet);
};

// True when the computation ran. Filter: IsNotAddedClaster, so that runs added while the order is
// edited count in neither set.
bool ComputeClastersDifference(TDataSet* FirstSet, TDataSet* SecondSet, TDataSet* ResultSet,
                               const std::string& KeyFieldName, bool IsService, const Variant& PeriodBegin,
                               const Variant& PeriodEnd, const TvkcRecordFilter& Filter);
