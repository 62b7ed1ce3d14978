// Free date ranges, the service sequence of a hotel set option and the service list.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcCommonClientClasses.h"

namespace {

using TRanges = std::vector<TvkcDateRecord>;

// Clear comes first because a new list reports NoDate as its begin and a cleared one 0, so each
// case starts from the cleared state.
TvkcEmptyDateRecordList Free(std::initializer_list<std::pair<double, double>> Ranges) {
  TvkcEmptyDateRecordList List;
  List.Clear();
  for (const auto& [B, E] : Ranges) List.Add({B, E}, false);
  return List;
}

TRanges R(std::initializer_list<std::pair<double, double>> Ranges) {
  TRanges Out;
  for (const auto& [B, E] : Ranges) Out.push_back({B, E});
  return Out;
}

}  // namespace

// Both busy ends are whole days and belong to the busy period: taking 5 to 10 out of 1 to 31
// leaves 1 to 4 and 11 to 31. A piece that would end before it begins is dropped, as with busy 10
// to 12 in 1 to 10, where only 1 to 9 stays. The result tells whether a free range was touched.
TEST(EmptyDateRecordList, ExcludeWholeDays) {
  struct Case {
    const char* Name;
    std::initializer_list<std::pair<double, double>> Free;
    double BusyBegin, BusyEnd;
    bool Met;
    TRanges Left;
  };
  const Case Cases[] = {
      {"inside", {{1, 31}}, 5, 10, true, R({{1, 4}, {11, 31}})},
      {"whole", {{1, 31}}, 1, 31, true, R({})},
      {"two ranges", {{1, 10}, {15, 20}}, 5, 17, true, R({{1, 4}, {18, 20}})},
      {"outside", {{1, 10}}, 12, 14, false, R({{1, 10}})},
      {"touching the end", {{1, 10}}, 10, 12, true, R({{1, 9}})},
  };
  for (const Case& C : Cases) {
    TvkcEmptyDateRecordList List = Free(C.Free);
    EXPECT_EQ(List.ExcludePeriod(C.BusyBegin, C.BusyEnd), C.Met) << C.Name;
    EXPECT_EQ(List.Ranges(), C.Left) << C.Name;
  }
}

// Here the cut is made at the moment itself, so the left piece ends at 5, not 4. Busy end 10
// becomes 11, the start of the next day, while 10.5 already carries a time and stays.
TEST(EmptyDateRecordList, ExcludeMoments) {
  TvkcEmptyDateRecordList List = Free({{1, 31}});
  EXPECT_TRUE(List.ExcludeDayPeriod(5, 10));  // a plain end date runs to the end of its day
  EXPECT_EQ(List.Ranges(), R({{1, 5}, {11, 31}}));
  List = Free({{1, 31}});
  EXPECT_TRUE(List.ExcludeDayPeriod(5, 10.5));
  EXPECT_EQ(List.Ranges(), R({{1, 5}, {10.5, 31}}));
  List = Free({{1, 31}});
  EXPECT_TRUE(List.ExcludeDayPeriod(1, 31));  // pieces must lie strictly before their ends
  EXPECT_EQ(List.Ranges(), R({}));
}

TEST(EmptyDateRecordList, InitializeAndBounds) {
  TvkcEmptyDateRecordList List;
  EXPECT_EQ(List.BeginDate(), NoDate);
  // A null bound makes Initialize return false and leaves the list empty.
  EXPECT_FALSE(List.Initialize(Variant(TDateTime(1)), Variant::Null()));
  EXPECT_EQ(List.GetCount(), 0);
  EXPECT_TRUE(List.Initialize(Variant(TDateTime(1)), Variant(TDateTime(31))));
  EXPECT_EQ(List.Ranges(), R({{1, 31}}));
  List.Clear();
  EXPECT_EQ(List.BeginDate(), 0);
  EXPECT_EQ(List.GetCount(), 0);
  // Only-if-absent keeps the range of the same begin; otherwise ranges go in by begin date.
  EXPECT_EQ(List.Add({5, 6}, false), 0);
  EXPECT_EQ(List.Add({2, 3}, false), 0);
  // Add returns the index of the range. The one from 2 went in front and pushed 5 to index 1, so
  // this call finds it there and leaves its end at 6, not 9.
  EXPECT_EQ(List.Add({5, 9}, true), 1);
  EXPECT_EQ(List.Ranges(), R({{2, 3}, {5, 6}}));
  // The count of 5 exceeds the two ranges held and is cut to what exists.
  List.Delete(0, 5);
  EXPECT_EQ(List.GetCount(), 0);
}

TEST(HotelSetOptionServiceSequence, PositionsFirstLastAndBoundaries) {
  TpulClientDataSet Rows;
  DefineCols(Rows.FieldDefs(), {{"NumberPosition", ftInteger}, {"ServiceId", ftInteger}, {"FirstLast", ftInteger}},
             false);
  Rows.CreateDataSet();
  TvkcHotelSetOptionServiceSequence Seq;
  // AddRecord reads the current record, so each row is added right after it is appended.
  // NumberPosition is the slot index, and unused slots hold -1.
  AppendRow(Rows, {Variant(9), Variant(90), Variant(2)});
  Seq.AddRecord(&Rows);
  EXPECT_EQ(Seq.Count(), 12);  // 9 + 9 div 4 + 1
  for (int I : {0, 8, 10, 11}) EXPECT_EQ(Seq.Item(I).NumberPosition, -1) << I;
  EXPECT_EQ(Seq.LastIndex(), 9);

  // FirstLast 1 marks the first slot and 2 the last. The row with 3 has position -1 and gets no
  // slot, so service 99 is not found later.
  for (auto Row : std::vector<std::vector<Variant>>{{Variant(1), Variant(10), Variant(1)},
                                                    {Variant(2), Variant(20), Variant::Null()},
                                                    {Variant(3), Variant(30), Variant::Null()},
                                                    {Variant(-1), Variant(99), Variant(3)}}) {
    AppendRow(Rows, Row);
    Seq.AddRecord(&Rows);
  }
  EXPECT_EQ(Seq.FirstIndex(), 1);  // a row without a slot marks nothing
  TvkcServiceList Services;
  Services.Add(Variant(30));
  Services.Add(Variant(20));
  Services.Add(Variant::Null());
  EXPECT_EQ(Services.GetCount(), 2);
  EXPECT_EQ(Services.IndexOf(20), 0);
  EXPECT_EQ(Services.IndexOf(10), -1);
  EXPECT_EQ(VarToIntOrZero(Seq.FindBoundaryService(Services, false)), 20);  // skips 10, not in the list
  EXPECT_EQ(VarToIntOrZero(Seq.FindBoundaryService(Services, true)), 30);   // from 9 down past the empties
  EXPECT_TRUE(Seq.ContainsFromFirst(Variant(90)));
  EXPECT_FALSE(Seq.ContainsFromFirst(Variant(99)));
  EXPECT_TRUE(Seq.ContainsUpToLast(Variant(10)));
  TvkcServiceList None;
  EXPECT_TRUE(Seq.FindBoundaryService(None, false).IsNull());

  Seq.LoadFromDataSet(&Rows);  // reloads everything from the first record
  EXPECT_EQ(Seq.FirstIndex(), 1);
  EXPECT_EQ(Seq.LastIndex(), 9);
  Seq.Clear();
  EXPECT_TRUE(Seq.FindBoundaryService(Services, false).IsNull());
  EXPECT_FALSE(Seq.ContainsUpToLast(Variant(10)));
}
