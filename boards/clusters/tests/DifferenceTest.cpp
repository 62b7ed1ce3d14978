// The days a second set of runs holds less than the first: the vectors, stretches, filters and
// the failures, which leave the result untouched.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "boards/clusters/vkcClastersDifference.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/DB.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"

namespace {
const double M = EncodeDate(2027, 8, 1) - 1;  // the day before the 1st: M + 10 is the 10th
// Begin and End are days of the month, both counted: 10 to 16 is seven days, which the packet
// cases also give as the Amount. State is the value as stored in ClasterState, so 1 is an added
// run.
struct TRec {
  int32_t Key, Begin, End, Amount;
  int32_t State = 0;
};
// Builds a cluster dataset with one record per entry; an empty list gives an open dataset ready to
// take a result. The key field follows Kind: AbodePacketId for 0, ServiceId otherwise.
std::unique_ptr<TgarCustomClientDataSet> Set(const std::vector<TRec>& Recs, int32_t Kind = 0) {
  auto D = CreateAbodeClasterDataSet(Kind);
  const std::string Key = Kind == 0 ? "AbodePacketId" : "ServiceId";
  for (const TRec& R : Recs) {
    D->Append();
    D->FieldByName(Key)->SetAsInteger(R.Key);
    // Dates are stored at noon, so M + 10.5 is the 10th at 12:00.
    D->FieldByName("BeginDate")->SetAsDateTime(M + R.Begin + 0.5);
    D->FieldByName("EndDate")->SetAsDateTime(M + R.End + 0.5);
    D->FieldByName("OrderAmount")->SetAsInteger(R.Amount);
    D->FieldByName("ClasterState")->SetAsInteger(R.State);
    D->Post();
  }
  return D;
}
// Reads the records back as key, begin day, end day and amount. The cast to an integer cuts off
// the time of day, turning 10.5 into 10. The dataset is left after its last record.
std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> Rows(TDataSet& D, const std::string& Key) {
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> Out;
  for (D.First(); !D.Eof(); D.Next())
    Out.emplace_back(D.FieldByName(Key)->AsInteger(), int32_t(D.FieldByName("BeginDate")->AsDateTime() - M),
                     int32_t(D.FieldByName("EndDate")->AsDateTime() - M), D.FieldByName("OrderAmount")->AsInteger());
  return Out;
}
using TOut = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
}  // namespace

TEST(ClastersDifference, PacketsByDay) {
  // The difference runs one way: days or keys that only the second set has produce nothing. For
  // the gap, days 10 to 16 against 10 to 11 and 15 to 16 leave 12 to 14, so the amount is 3. Keys
  // come out in the order the first set uses them, 7 before 5, not sorted.
  struct Case {
    const char* Name;
    std::vector<TRec> First, Second;
    TOut Result;
  } Cases[] = {
      {"a run shortened", {{5, 10, 16, 7}}, {{5, 10, 13, 4}}, {{5, 14, 16, 3}}},
      {"equal sets", {{5, 10, 16, 7}}, {{5, 10, 16, 7}}, {}},
      {"a key that gains days", {{5, 10, 12, 3}}, {{5, 10, 15, 6}}, {}},
      {"a key only in the second set", {{5, 10, 12, 3}}, {{5, 10, 12, 3}, {6, 10, 12, 3}}, {}},
      {"a gap in the middle", {{5, 10, 16, 7}}, {{5, 10, 11, 2}, {5, 15, 16, 2}}, {{5, 12, 14, 3}}},
      {"two packets, in the order of first use", {{7, 1, 2, 2}, {5, 3, 3, 1}}, {}, {{7, 1, 2, 2}, {5, 3, 3, 1}}},
  };
  for (const Case& C : Cases) {
    auto First = Set(C.First), Second = Set(C.Second), Result = Set({});
    EXPECT_TRUE(ComputeClastersDifference(First.get(), Second.get(), Result.get(), "AbodePacketId", false,
                                          Variant(TDateTime(M + 1)), Variant(TDateTime(M + 31)), nullptr));
    EXPECT_EQ(Rows(*Result, "AbodePacketId"), C.Result) << C.Name;
  }
}

TEST(ClastersDifference, ServicesCountedByAmount) {
  // Service 1 is the daily one, so {1, 10, 25, 3} means the three days 10 to 12. Against {1, 10,
  // 10, 1}, which is day 10 alone, the days 11 and 12 remain with an amount of 2. For other
  // services the amount applies to each day of the run.
  auto Daily = [](int32_t Id) { return Id == 1; };
  auto Run = [&](const std::vector<TRec>& A, const std::vector<TRec>& B) {
    auto First = Set(A, 1), Second = Set(B, 1), Result = Set({}, 1);
    TvkcAbodeClastersDifferenceTool Tool;
    Tool.FirstSet = First.get(), Tool.SecondSet = Second.get();
    Tool.PeriodBegin = M + 1, Tool.PeriodEnd = M + 31;
    Tool.IsService = true;
    Tool.KeyFieldName = "ServiceId";
    Tool.IsDailyService = Daily;
    Tool.Compute(Result.get());
    return Rows(*Result, "ServiceId");
  };
  // On each of the days 10 to 12 the second set has one less, 2 - 1 = 1, and equal neighbouring
  // days join into a single record.
  EXPECT_EQ(Run({{2, 10, 12, 2}}, {{2, 10, 12, 1}}), (TOut{{2, 10, 12, 1}}));
  // Two stretches with different shortfalls side by side give two records.
  EXPECT_EQ(Run({{2, 10, 12, 2}, {2, 13, 14, 3}}, {}), (TOut{{2, 10, 12, 2}, {2, 13, 14, 3}}));
  // A daily service counts days from the begin and its amount; its end date is not read.
  EXPECT_EQ(Run({{1, 10, 25, 3}}, {{1, 10, 10, 1}}), (TOut{{1, 11, 12, 2}}));
}

TEST(ClastersDifference, TheFilterAndTheFailures) {
  // Each set has one run with state 1. If they counted, the second set's days 10 to 13 would cut
  // the result to 14 to 16, and the first set's days 20 and 21 would appear as well.
  auto First = Set({{5, 10, 16, 7}, {5, 20, 21, 2, 1}}), Second = Set({{5, 10, 13, 4, 1}}), Result = Set({});
  // Runs added while editing (ClasterState 1) count in neither set.
  ComputeClastersDifference(First.get(), Second.get(), Result.get(), "AbodePacketId", false, Variant(TDateTime(M + 1)),
                            Variant(TDateTime(M + 31)), [](TDataSet* D) { return IsNotAddedClaster(D); });
  EXPECT_EQ(Rows(*Result, "AbodePacketId"), (TOut{{5, 10, 16, 7}}));
  EXPECT_TRUE(First->Eof() && Second->Eof()) << "both sets are left after their last record";

  // Closed is never given a structure, so it is not active. Plain is opened with one that lacks
  // the key field, which leads to a different message.
  auto Closed = std::make_unique<TgarCustomClientDataSet>();
  auto Plain = std::make_unique<TgarCustomClientDataSet>();
  CreateDataSet<TvkcClasterInfo>(Plain.get());
  // Each row breaks one precondition. In the last one the period ends on the 15th while a run
  // lasts until the 16th: such a run is refused, not cut to the period.
  struct Case {
    const char* Name;
    TDataSet *A, *B;
    double Begin, End;
    const char* Message;
  } Cases[] = {
      {"period reversed", First.get(), Second.get(), M + 5, M + 1, "Дата начала больше даты конца"},
      {"closed set", Closed.get(), Second.get(), M + 1, M + 31, "Датасеты не существуют или не активны"},
      {"nil set", First.get(), nullptr, M + 1, M + 31, "Датасеты не существуют или не активны"},
      {"no key field", Plain.get(), Second.get(), M + 1, M + 31, "Не найдено поле Id"},
      {"a run beyond the period", First.get(), Second.get(), M + 1, M + 15, "Интервал выходит за границы диапазона"},
  };
  for (const Case& C : Cases) {
    auto Out = Set({});
    try {
      ComputeClastersDifference(C.A, C.B, Out.get(), "AbodePacketId", false, Variant(TDateTime(C.Begin)),
                                Variant(TDateTime(C.End)), nullptr);
      // Reached only when no exception came, so a call that wrongly succeeds is reported under its
      // case name.
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Message) << C.Name;
    }
    // A fresh result set per case shows that a failed computation leaves no partial records
    // behind.
    EXPECT_EQ(Out->RecordCount(), 0) << C.Name;
  }
}
