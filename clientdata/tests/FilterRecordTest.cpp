// OnFilterRecord as the engine's callback filter of the dataset's cursor: counts, sequence
// numbers, searches and clones see exactly the records the event accepts.
#include <gtest/gtest.h>

#include <algorithm>

#include "clientdata/pulDBClient.h"
#include "runtime/pulMainThread.h"

namespace {

struct Numbers {
  TpulClientDataSet DS;
  int Calls = 0;
  explicit Numbers(int Count = 10) {
    DS.SetName("Numbers");
    DS.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    DS.FieldDefs().Add("Name", ftString, 20);
    DS.CreateDataSet();
    DS.SetAutoAssignKeyValue(false);
    for (int i = 1; i <= Count; ++i) {
      DS.Append();
      DS.FieldByName("Id")->SetAsInteger(i);
      DS.FieldByName("Name")->SetAsString("№" + std::to_string(i));
      DS.Post();
    }
    DS.MergeChangeLog();
  }
  // Even identifiers only.
  void FilterEven() {
    DS.SetOnFilterRecord([this](TDataSet* D, bool& Accept) {
      ++Calls;
      Accept = D->FieldByName("Id")->AsInteger() % 2 == 0;
    });
    DS.SetFiltered(true);
  }
  std::vector<int> Ids(TDataSet& D) {
    std::vector<int> ids;
    for (D.First(); !D.Eof(); D.Next()) ids.push_back(D.FieldByName("Id")->AsInteger());
    return ids;
  }
};

}  // namespace

TEST(FilterRecord, CountsAndSequenceNumbersAreTheEnginesAndAskTheEventNoMore) {
  Numbers n;
  n.FilterEven();
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{2, 4, 6, 8, 10}));
  const int calls = n.Calls;
  EXPECT_EQ(n.DS.RecordCount(), 5);
  n.DS.Last();
  EXPECT_EQ(n.DS.RecNo(), 5);
  n.DS.SetRecNo(2);
  EXPECT_EQ(n.DS.FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(n.Calls, calls);  // nothing walked the records again
  // A sequence number taken from RecNo names the same record for the reads and writes by number.
  const int seq = n.DS.RecNo();
  EXPECT_EQ(n.DS.GetRecordValues(seq, "Id").AsInteger(), 4);
  n.DS.SetRecordValue(seq, "Name", Variant("четыре"));
  EXPECT_EQ(n.DS.Lookup("Id", Variant(4), "Name").AsString(), "четыре");
  EXPECT_EQ(n.DS.FieldByName("Id")->AsInteger(), 4);
}

TEST(FilterRecord, SearchesSeeOnlyAcceptedRecords) {
  for (const char* order : {"", "Id"}) {
    Numbers n;
    n.DS.SetIndexFieldNames(order);
    n.FilterEven();
    Variant v;
    EXPECT_FALSE(n.DS.Locate("Id", Variant(3), 0)) << order;
    EXPECT_FALSE(n.DS.LookupValues("Id", Variant(3), "Name", 0, v)) << order;
    EXPECT_TRUE(n.DS.Lookup("Id", Variant(3), "Name").IsNull()) << order;
    EXPECT_FALSE(n.DS.ExpressionExists("Id = ?", {Variant(5)}, 0)) << order;
    EXPECT_FALSE(n.DS.LocateExpression("Name = ?", {Variant("№7")}, 0)) << order;
    EXPECT_TRUE(n.DS.Locate("Name", Variant("№6"), 0)) << order;
    EXPECT_EQ(n.DS.RecNo(), 3) << order;
    EXPECT_TRUE(n.DS.LookupValues("Id", Variant(8), "Name", 0, v)) << order;
    EXPECT_EQ(v.AsString(), "№8") << order;
  }
}

TEST(FilterRecord, AChangedRecordIsFilteredAgainAndSwitchingItOffShowsAll) {
  Numbers n;
  n.FilterEven();
  ASSERT_TRUE(n.DS.Locate("Id", Variant(4), 0));
  n.DS.Edit();
  n.DS.FieldByName("Id")->SetAsInteger(5);
  n.DS.Post();
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{2, 6, 8, 10}));
  // A new event takes over at once.
  n.DS.SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = D->FieldByName("Id")->AsInteger() > 8; });
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{9, 10}));
  n.DS.SetFiltered(false);
  EXPECT_EQ(n.DS.RecordCount(), 10);
  n.DS.SetFiltered(true);
  EXPECT_EQ(n.DS.RecordCount(), 2);
  // Closed and opened again, the filter is set up anew.
  const Variant data = n.DS.Data();
  n.DS.Close();
  n.DS.SetData(data);
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{9, 10}));
}

TEST(FilterRecord, ClonesTakeOverOrDropTheSourcesEvent) {
  Numbers n;
  n.FilterEven();
  TpulClientDataSet inherited, reset;
  inherited.CloneCursor(&n.DS, false, true);
  EXPECT_EQ(n.Ids(inherited), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(inherited.RecordCount(), 5);
  reset.CloneCursor(&n.DS, true);
  EXPECT_EQ(reset.RecordCount(), 10);
  // A clone's own event comes on top of the inherited one.
  inherited.SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = D->FieldByName("Id")->AsInteger() > 5; });
  inherited.SetFiltered(true);
  EXPECT_EQ(n.Ids(inherited), (std::vector<int>{6, 8, 10}));
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{2, 4, 6, 8, 10}));
}

TEST(FilterRecord, AnErrorInTheEventIsReportedAndHidesTheRecord) {
  Numbers n(4);
  std::vector<std::string> reported;
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr Error) {
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& E) {
      reported.push_back(E.what());
    }
  });
  n.DS.SetOnFilterRecord([](TDataSet* D, bool& Accept) {
    if (D->FieldByName("Id")->AsInteger() == 3) throw EDatabaseError("нельзя прочесть запись 3");
    Accept = true;
  });
  n.DS.SetFiltered(true);
  SetApplicationExceptionHandler(nullptr);
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{1, 2, 4}));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported[0], "нельзя прочесть запись 3");
  EXPECT_EQ(n.DS.State(), dsBrowse);
  EXPECT_EQ(n.DS.FieldByName("Id")->AsInteger(), 4);  // the active record came back whole
}

// A record filter that checks the dataset is not empty before reading it (as lookups' helpers do)
// must see the record under the filter even when the filter before it had left nothing shown.
TEST(FilterRecord, TheFilteredRecordIsThereWhenTheShownViewWasEmpty) {
  Numbers n;
  std::vector<int> seen;
  n.DS.SetOnFilterRecord([&](TDataSet* D, bool& Accept) {
    const bool empty = D->IsEmpty();
    if (!empty) seen.push_back(D->FieldByName("Id")->AsInteger());
    Accept = !empty && D->FieldByName("Id")->AsInteger() > 7;
  });
  n.DS.SetFilter("Id > 100");
  n.DS.SetFiltered(true);
  ASSERT_TRUE(n.DS.IsEmpty());
  seen.clear();
  n.DS.SetFilter("Id > 2");
  EXPECT_EQ(n.Ids(n.DS), (std::vector<int>{8, 9, 10}));
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
  EXPECT_FALSE(n.DS.IsEmpty());
  // Nothing shown again: the dataset reads empty outside the walk.
  n.DS.SetFilter("Id > 100");
  EXPECT_TRUE(n.DS.IsEmpty());
  EXPECT_TRUE(n.DS.Bof() && n.DS.Eof());
}
