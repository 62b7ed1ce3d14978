/*
 * Subtracts one set of dated runs from another, day by day and per key, and turns the remaining
 * shortfalls back into dated records. Compute walks the first set with a negative sign and the
 * second with a positive one into shared day maps, so a day below zero is one the second set
 * covers less. Neighbouring days with the same negative value become one record. Prepare has to
 * accept the sets, period and key field before the walks.
 */
#include "boards/clusters/vkcClusterFields_p.h"
#include "boards/clusters/vkcClastersDifference.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"

namespace {
using vkc_cluster_fields::Day;
}  // namespace

// Both ends belong to the run and are checked before the first write, so a rejected run leaves the
// map unchanged. With FirstDay 100 and DayCount 5, days 101 to 103 touch indexes 1 to 3, while day
// 105 is index 5 and raises.
void TvkcDateArrayTool::Add(int32_t BeginDay, int32_t EndDay, int32_t Amount) {
  const int32_t B = BeginDay - FirstDay, E = EndDay - FirstDay;
  if (B < 0 || B >= DayCount || E < 0 || E >= DayCount) throw Exception("Интервал выходит за границы диапазона");
  for (int32_t D = B; D <= E; ++D) Amounts[size_t(D)] += Amount;
}

// Daily matters only when the key is first seen. The reference stays valid when Arrays grows,
// because each map is a separate heap object.
TvkcDateArrayTool& TvkcDateArrayListTool::ArrayOf(int32_t Key, bool Daily) {
  for (auto& A : Arrays)
    if (A->Key == Key) return *A;
  auto A = std::make_unique<TvkcDateArrayTool>();
  A->Key = Key;
  A->Daily = Daily;
  A->FirstDay = Day(PeriodBegin);
  A->DayCount = Day(PeriodEnd) - Day(PeriodBegin) + 1;
  A->Amounts.assign(size_t(std::max(0, A->DayCount)), 0);
  Arrays.push_back(std::move(A));
  return *Arrays.back();
}

void TvkcAbodeClastersDifferenceTool::Prepare() {
  if (PeriodBegin > PeriodEnd) throw Exception("Дата начала больше даты конца");
  if (!FirstSet || !SecondSet || !FirstSet->Active() || !SecondSet->Active())
    throw Exception("Датасеты не существуют или не активны");
  PeriodBegin = std::trunc(PeriodBegin);
  PeriodEnd = std::trunc(PeriodEnd);
  if (!FirstSet->FindField(KeyFieldName) || !SecondSet->FindField(KeyFieldName)) throw Exception("Не найдено поле Id");
  Prepared = true;
}

// Packets are always daily; a service with no lookup dataset or no method counts by amount over
// its dates.
bool TvkcAbodeClastersDifferenceTool::IsDaily(int32_t Key) const {
  if (!IsService) return true;
  if (IsDailyService) return IsDailyService(Key);
  TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
  if (!Services) return false;
  if (!Services->Active()) Services->Open();
  const Variant Method = Services->Lookup("Id", Variant(Key), "ServiceMethod");
  return !VarIsEmptyValue(Method) && IsDailyServiceMethod(Method);
}

void TvkcAbodeClastersDifferenceTool::Compute(TDataSet* ResultSet) {
  if (!Prepared) Prepare();
  TvkcDateArrayListTool Days;
  Days.PeriodBegin = PeriodBegin, Days.PeriodEnd = PeriodEnd;
  std::set<int32_t> FirstKeys;
  auto Walk = [&](TDataSet* Set, int32_t Sign, bool OnlyFirstKeys) {
    TField* KeyF = Set->FieldByName(KeyFieldName);
    for (Set->First(); !Set->Eof(); Set->Next()) {
      if (Filter && !Filter(Set)) continue;
      const int32_t Key = KeyF->AsInteger();
      // Keys found only in the second set get no map, so the first walk must be complete before
      // the second starts.
      if (OnlyFirstKeys && !FirstKeys.count(Key)) continue;
      if (!OnlyFirstKeys) FirstKeys.insert(Key);
      TvkcDateArrayTool& A = Days.ArrayOf(Key, IsDaily(Key));
      const int32_t Begin = Day(Set->FieldByName("BeginDate")->AsDateTime());
      const int32_t Amount = VarToIntOrZero(Set->FieldByName("OrderAmount")->Value());
      // A daily key takes its length from OrderAmount and ignores EndDate: amount 5 against amount
      // 3 from the same day leaves -1 on the last two days, hence one record with OrderAmount 2.
      if (A.Daily) A.Add(Begin, Begin + Amount - 1, Sign);
      else A.Add(Begin, Day(Set->FieldByName("EndDate")->AsDateTime()), Sign * Amount);
    }
  };
  Walk(FirstSet, -1, false);
  Walk(SecondSet, +1, true);
  // Written only now: a failure above leaves the result as it was.
  for (const auto& A : Days.Arrays) {
    auto Emit = [&](int32_t From, int32_t To, int32_t Amount) {
      ResultSet->Append();
      ResultSet->FieldByName(KeyFieldName)->SetAsInteger(A->Key);
      ResultSet->FieldByName("BeginDate")->SetAsDateTime(A->FirstDay + From);
      ResultSet->FieldByName("EndDate")->SetAsDateTime(A->FirstDay + To);
      ResultSet->FieldByName("OrderAmount")->SetAsInteger(A->Daily ? To - From + 1 : std::abs(Amount));
      ResultSet->Post();
    };
    int32_t Start = -1;
    for (int32_t D = 0; D < A->DayCount; ++D) {
      const int32_t V = A->Amounts[size_t(D)];
      if (Start >= 0 && V != A->Amounts[size_t(Start)]) {
        Emit(Start, D - 1, A->Amounts[size_t(Start)]);
        Start = -1;
      }
      // Not an else of the block above, since the day that ends one stretch may begin the next:
      // values 0, -1, -1, -2, 0 give indexes 1 to 2 and then 3 alone.
      if (Start < 0 && V < 0) Start = D;
    }
    if (Start >= 0) Emit(Start, A->DayCount - 1, A->Amounts[size_t(Start)]);
  }
}

bool ComputeClastersDifference(TDataSet* FirstSet, TDataSet* SecondSet, TDataSet* ResultSet,
                               const std::string& KeyFieldName, bool IsService, const Variant& PeriodBegin,
                               const Variant& PeriodEnd, const TvkcRecordFilter& Filter) {
  TvkcAbodeClastersDifferenceTool Tool;
  Tool.Filter = Filter;
  Tool.FirstSet = FirstSet, Tool.SecondSet = SecondSet;
  Tool.PeriodBegin = PeriodBegin.AsDateTime(), Tool.PeriodEnd = PeriodEnd.AsDateTime();
  Tool.IsService = IsService;
  Tool.KeyFieldName = KeyFieldName;
  Tool.Prepare();
  Tool.Compute(ResultSet);
  return true;
}
