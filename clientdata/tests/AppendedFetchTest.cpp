// Datasets made of fetches by a parameter value: refreshed by fetching the values again,
// packets kept to the fetched values, and the distinct values of fields.
#include <gtest/gtest.h>

#include <map>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"

namespace {

// Each posted record also enters the change log, so a caller that needs plain records has to merge
// it afterwards.
void AddHotel(TpulClientDataSet& t, int City, const std::string& Name) {
  t.Append();
  t.FieldByName("City")->SetAsInteger(City);
  t.FieldByName("Hotel")->SetAsString(Name);
  t.Post();
}

// Builds an open dataset of the given rows, or an empty one for an empty list. Merging the change
// log makes the rows count as original data, so packets taken from it carry no pending changes.
std::unique_ptr<TpulClientDataSet> Hotels(std::initializer_list<std::pair<int, const char*>> Rows) {
  auto t = std::make_unique<TpulClientDataSet>();
  t->FieldDefs().Add("City", ftInteger);
  t->FieldDefs().Add("Hotel", ftString, 20);
  t->CreateDataSet();
  for (auto [city, name] : Rows) AddHotel(*t, city, name);
  t->MergeChangeLog();
  return t;
}

// Answers the hotels of the city named by the "City" parameter.
struct CityServer : TpulLocalAppServer {
  // The server's data by city. A city without an entry makes the request fail, which is how the
  // tests provoke a failed fetch.
  std::map<int, std::unique_ptr<TpulClientDataSet>> ByCity;
  // Counts the requests, including the two made by the fixture's constructor.
  int Requests = 0;
  // Reads the city from the packed parameters and returns all of its hotels in one packet,
  // whatever record count was asked for.
  Variant AS_GetRecords(const std::string&, int32_t, int32_t& RecsOut, int32_t, const std::string&, Variant& Params,
                        Variant&) override {
    ++Requests;
    TParams p;
    UnpackParams(Params, p, false);
    auto it = ByCity.find(p.ParamByName("City").AsInteger());
    // Null stands for no answer; the client turns it into an EDatabaseError.
    if (it == ByCity.end()) return Variant::Null();
    RecsOut = it->second->RecordCount();
    return it->second->Data();
  }
};

// A dataset filled by two fetches, city 2 and then city 1, giving 1 + 2 = 3 records. It remembers
// both values, and the tests work on that memory.
struct Fixture {
  std::shared_ptr<CityServer> Server = std::make_shared<CityServer>();
  TpulClientDataSet Ds;
  Fixture() {
    Server->ByCity[1] = Hotels({{1, "Астория"}, {1, "Балтика"}});
    Server->ByCity[2] = Hotels({{2, "Волга"}});
    Ds.SetAppServer(Server);
    Ds.SetProviderName("Hotels");
    Ds.Params().CreateParam(ftInteger, "City", ptInput);
    Ds.AppendRecordsByParam("City", Variant(2), false);
    Ds.AppendRecordsByParam("City", Variant(1), false);
  }
};

}  // namespace

TEST(AppendedFetch, RefreshFetchesTheRememberedValuesAgain) {
  Fixture f;
  AddHotel(*f.Server->ByCity[1], 1, "Гранд");
  f.Server->ByCity[1]->MergeChangeLog();
  // Drops the constructor's two requests, so that the count below belongs to Refresh alone: one
  // request for each remembered city.
  f.Server->Requests = 0;
  f.Ds.Refresh();
  EXPECT_EQ(f.Server->Requests, 2);
  EXPECT_EQ(f.Ds.RecordCount(), 4);
  EXPECT_EQ(f.Ds.ChangeCount(), 0);
  // The refetch replaces the records instead of adding to them: still 4, not 8.
  f.Ds.RefetchAppendedRecords();
  EXPECT_EQ(f.Ds.RecordCount(), 4);
}

// With city 2 gone from the server one of the two fetches fails. The refresh must then be all or
// nothing: the 3 old records stay and the dataset is back in browse state.
TEST(AppendedFetch, AFailedRefetchKeepsTheRecords) {
  Fixture f;
  f.Server->ByCity.erase(2);
  EXPECT_THROW(f.Ds.Refresh(), EDatabaseError);
  EXPECT_EQ(f.Ds.RecordCount(), 3);
  EXPECT_THROW(f.Ds.RefetchAppendedRecords(), EDatabaseError);
  EXPECT_EQ(f.Ds.RecordCount(), 3);
  EXPECT_EQ(f.Ds.State(), dsBrowse);
}

TEST(AppendedFetch, PacketsKeepOnlyTheFetchedValues) {
  Fixture f;
  auto all = Hotels({{1, "Астория"}, {3, "Дон"}, {2, "Волга"}, {3, "Енисей"}});
  Variant packet = all->Data();
  // The packet is filtered in place. The remembered cities are 2 and 1, so both rows of city 3 go
  // and two of the four remain, without deletions showing up as changes.
  EXPECT_TRUE(f.Ds.FilterPacketByAppendedValues(packet));
  TpulClientDataSet check;
  check.SetData(packet);
  EXPECT_EQ(check.RecordCount(), 2);
  EXPECT_EQ(check.ChangeCount(), 0);
  Variant cities;
  check.CollectFieldValues("City", false, cities);
  ASSERT_TRUE(cities.IsArray());
  // The values come back sorted, 1 before 2, although city 2 was fetched first.
  EXPECT_EQ(cities.GetElement(0).AsInt64(), 1);
  EXPECT_EQ(cities.GetElement(1).AsInt64(), 2);

  Variant none = Hotels({{3, "Дон"}})->Data();
  // False tells that no row of the packet belongs to a fetched value.
  EXPECT_FALSE(f.Ds.FilterPacketByAppendedValues(none));
  f.Ds.ClearAppendedRecords();
  Variant same = all->Data();
  // Without remembered values there is nothing to filter by, so the packet passes with all 4 rows.
  EXPECT_TRUE(f.Ds.FilterPacketByAppendedValues(same));
  check.SetData(same);
  EXPECT_EQ(check.RecordCount(), 4);
}

TEST(AppendedFetch, DistinctValuesSortedAndEmptyWithoutRecords) {
  auto t = Hotels({{3, "Дон"}, {1, "Астория"}, {3, "Енисей"}, {1, "Астория"}});
  Variant v;
  // With several fields each element is itself an array in field order, so index 1 is the hotel.
  // The repeated pair (1, Астория) counts once, leaving 3 of 4 rows.
  t->CollectFieldValues("City;Hotel", false, v);
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1, 3);
  EXPECT_EQ(v.GetElement(0).GetElement(1).AsString(), "Астория");
  EXPECT_EQ(v.GetElement(2).GetElement(1).AsString(), "Енисей");
  EXPECT_THROW(t->CollectFieldValues("Nope", false, v), EDatabaseError);
  auto empty = Hotels({});
  empty->CollectFieldValues("City", false, v);
  // Without records the result is Empty, not an array of length zero, so check that before asking
  // for bounds.
  EXPECT_TRUE(v.IsEmpty());
}

TEST(AppendedFetch, DistinctValuesOfANestedDatasetForEveryMaster) {
  TpulClientDataSet orders;
  orders.FieldDefs().Add("Id", ftInteger);
  orders.FieldDefs().Add("Lines", ftDataSet).ChildDefs().Add("Price", ftInteger);
  orders.CreateDataSet();
  TpulClientDataSet lines;
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("Lines");
  lines.Open();
  for (auto prices : {std::vector<int>{5, 7}, std::vector<int>{7, 9}}) {
    // The order is posted first so that the lines appended next go into it. After the loop the
    // second order, with 7 and 9, is current.
    orders.Append();
    orders.Post();
    for (int p : prices) {
      lines.Append();
      lines.FieldByName("Price")->SetAsInteger(p);
      lines.Post();
    }
  }
  Variant v;
  lines.CollectFieldValues("Price", false, v);
  EXPECT_EQ(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1, 2);  // this order's lines
  // True gathers the lines of both orders: 5, 7 and 9, with the shared 7 counted once.
  lines.CollectFieldValues("Price", true, v);
  ASSERT_EQ(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1, 3);
  EXPECT_EQ(v.GetElement(2).AsInt64(), 9);
}
