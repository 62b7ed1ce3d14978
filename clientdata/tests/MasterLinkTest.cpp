/*
 * Checks how a detail dataset follows its master when both hold their rows locally, and how index
 * orders and data packets are switched on a single dataset. A data source carries the master's
 * current record to the detail, which pairs its index fields with the master fields and shows just
 * the matching rows. The order therefore has to be set before a linked detail opens. The helpers
 * build the same small tables for the tests, so the expected counts and prices follow from their
 * rows.
 */
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"

namespace {

// Ids 1, 2, 3 go to Рим, Осло, Вена, and the cursor ends on Id 1.
void MakeMaster(TpulClientDataSet& ds) {
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("Name", ftString, 20);
  ds.CreateDataSet();
  int id = 1;
  for (const char* n : {"Рим", "Осло", "Вена"}) {
    ds.Append();
    ds.FieldByName("Id")->SetAsInteger(id++);
    ds.FieldByName("Name")->SetAsString(n);
    ds.Post();
  }
  ds.First();
}

// Five rows: tours 1 and 2 have two prices, tour 3 has one. They are interleaved, so a correct
// list needs the link and not just neighbouring rows.
void MakeDetail(TpulClientDataSet& ds) {
  ds.FieldDefs().Add("TourId", ftInteger);
  ds.FieldDefs().Add("Price", ftInteger);
  ds.CreateDataSet();
  for (auto [tour, price] : {std::pair{1, 10}, {2, 20}, {1, 11}, {3, 30}, {2, 21}}) {
    ds.Append();
    ds.FieldByName("TourId")->SetAsInteger(tour);
    ds.FieldByName("Price")->SetAsInteger(price);
    ds.Post();
  }
}

std::vector<int> Prices(TDataSet& ds) {
  std::vector<int> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("Price")->AsInteger());
  return out;
}

}  // namespace

TEST(MasterLink, TheDetailFollowsTheMastersRecordAndNewRecordsTakeItsKey) {
  TpulClientDataSet master, detail;
  MakeMaster(master);
  MakeDetail(detail);
  TDataSource source;
  source.SetDataSet(&master);
  detail.SetIndexFieldNames("TourId");
  detail.SetMasterFields("Id");
  detail.SetMasterSource(&source);
  EXPECT_EQ(Prices(detail), (std::vector<int>{10, 11}));
  master.Next();
  EXPECT_EQ(Prices(detail), (std::vector<int>{20, 21}));
  master.Last();
  EXPECT_EQ(detail.RecordCount(), 1);

  detail.Append();
  // Nothing set TourId: the new record took 3 from the master's current Id, so it stays visible
  // after Post.
  EXPECT_EQ(detail.FieldByName("TourId")->AsInteger(), 3);
  detail.FieldByName("Price")->SetAsInteger(31);
  detail.Post();
  EXPECT_EQ(Prices(detail), (std::vector<int>{30, 31}));

  // The link gone, the detail shows everything again.
  detail.SetMasterSource(nullptr);
  // The five original rows and the one appended above.
  EXPECT_EQ(detail.RecordCount(), 6);
  detail.SetMasterSource(&source);
  master.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  // The link is still set, but a closed master has no record to follow, so the restriction goes.
  master.Close();
  EXPECT_EQ(detail.RecordCount(), 6);
}

TEST(MasterLink, ADetailWithoutAMatchingOrderIsRefused) {
  TpulClientDataSet master, detail;
  MakeMaster(master);
  MakeDetail(detail);
  // Closed first, so that the missing order is met on opening. No IndexFieldNames are set here,
  // which leaves MasterFields without a field to pair with.
  detail.Close();
  TDataSource source;
  source.SetDataSet(&master);
  detail.SetMasterFields("Id");
  detail.SetMasterSource(&source);
  EXPECT_THROW(detail.Open(), EDatabaseError);
  // A source that leads back to the detail itself would make it its own master; this is refused on
  // assignment.
  TDataSource own;
  own.SetDataSet(&detail);
  EXPECT_THROW(detail.SetMasterSource(&own), EDatabaseError);
}

TEST(MasterLink, ReloadFromPacketOpensFromThePacketAndNullLeavesItClosed) {
  TpulClientDataSet master, copy;
  MakeMaster(master);
  master.MergeChangeLog();
  const Variant packet = master.Data();
  copy.ReloadFromPacket(packet);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.RecordCount(), 3);
  copy.ReloadFromPacket(Variant::Null());
  EXPECT_FALSE(copy.Active());
  EXPECT_EQ(copy.Data().IsNull(), true);
}

TEST(IndexOrder, NamedOrdersAndTheirStateText) {
  TpulClientDataSet ds;
  MakeMaster(ds);
  ds.IndexDefs().push_back({"ByNameDesc", "Name", "", "", TpulClientDataSet::ixDescending});
  ds.IndexDefs().push_back({"ById", "Id", "", "", 0});
  ds.SetIndexName("ByNameDesc");
  EXPECT_EQ(ds.IndexFieldNames(), "");
  std::vector<std::string> names;
  for (ds.First(); !ds.Eof(); ds.Next()) names.push_back(ds.FieldByName("Name")->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Рим", "Осло", "Вена"}));
  EXPECT_TRUE(ds.FindKey({Variant("Осло")}));
  EXPECT_EQ(ds.FieldByName("Id")->AsInteger(), 2);
  // The state text is the index name, a line feed, then the index field names. Setting one clears
  // the other, so one side is empty: "ByNameDesc\n" here, "\nId" below.
  EXPECT_EQ(ds.GetIndexState(), "ByNameDesc\n");

  ds.SetIndexFieldNames("Id");
  EXPECT_EQ(ds.IndexName(), "");
  EXPECT_EQ(ds.GetIndexState(), "\nId");
  ds.SetIndexState("ByNameDesc\n");
  EXPECT_EQ(ds.IndexName(), "ByNameDesc");
  ds.SetIndexState("no line feed");  // changes nothing
  EXPECT_EQ(ds.IndexName(), "ByNameDesc");
  ds.SetIndexState("\nName");
  EXPECT_EQ(ds.IndexFieldNames(), "Name");
  EXPECT_EQ(ds.IndexName(), "");

  // An unknown name is refused and the order in use stays.
  EXPECT_THROW(ds.SetIndexName("Missing"), EDatabaseError);
  EXPECT_EQ(ds.IndexFieldNames(), "Name");
  ds.First();
  // Вена comes first in ascending name order, so the order by Name is really still in use, not
  // just its text.
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Вена");
}
