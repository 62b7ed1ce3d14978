// A detail linked by MasterSource that fetches no packets asks its provider for the records of
// each master record when it first shows it; clones start from their source's search key.
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"

namespace {

// Counts record requests before handing them to the base class, so a test can tell a fetch from an
// answer given out of rows already held.
struct CountingServer : TpulLocalAppServer {
  int Requests = 0;
  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override {
    ++Requests;
    return TpulLocalAppServer::AS_GetRecords(ProviderName, Count, RecsOut, Options, CommandText, Params, OwnerData);
  }
};

// Master has Ids 1, 2 and 4, while the provider's table has prices for tours 1, 2 and 3. Id 4 is
// therefore the master without details, and tour 3 is a row that no master record shows.
struct Link {
  TpulClientDataSet Master, Table, Detail;
  TDataSource Source;
  std::shared_ptr<CountingServer> Server = std::make_shared<CountingServer>();
  Link() {
    Master.FieldDefs().Add("Id", ftInteger);
    Master.CreateDataSet();
    for (int id : {1, 2, 4}) {
      Master.Append();
      Master.FieldByName("Id")->SetAsInteger(id);
      Master.Post();
    }
    // The appends leave the cursor on the last record. Going back to Id 1 makes tour 1 the first
    // one the detail asks for.
    Master.First();
    Table.FieldDefs().Add("TourId", ftInteger);
    Table.FieldDefs().Add("Price", ftInteger);
    Table.CreateDataSet();
    for (auto [tour, price] : {std::pair{1, 10}, {2, 20}, {1, 11}, {3, 30}, {2, 21}}) {
      Table.Append();
      Table.FieldByName("TourId")->SetAsInteger(tour);
      Table.FieldByName("Price")->SetAsInteger(price);
      Table.Post();
    }
    // Turns the appended rows into plain stored data, so the provider's table has no pending
    // inserts when it is served.
    Table.MergeChangeLog();
    Server->AddProvider("Prices", &Table, lpoFilterByParams);
    Source.SetDataSet(&Master);
    Detail.SetAppServer(Server);
    Detail.SetProviderName("Prices");
    // With 0, opening brings the structure but no rows, which leaves the rows to be asked for per
    // master record. The packet test below sets -1 instead.
    Detail.SetPacketRecords(0);
    // The order field and the master field are paired: TourId in the detail takes the value of Id
    // in the master.
    Detail.SetIndexFieldNames("TourId");
    Detail.SetMasterFields("Id");
    Detail.SetMasterSource(&Source);
  }
  // Returns the prices visible under the current master record and leaves Detail at its end.
  std::vector<int> Prices() {
    std::vector<int> out;
    for (Detail.First(); !Detail.Eof(); Detail.Next()) out.push_back(Detail.FieldByName("Price")->AsInteger());
    return out;
  }
};

}  // namespace

TEST(MasterDetailFetch, EachMasterRecordsDetailsAreAskedForOnceByTheLinkValues) {
  Link l;
  l.Detail.Open();
  EXPECT_EQ(l.Prices(), (std::vector<int>{10, 11}));
  // The request names the order field, carries the master's value and the field's type.
  const Variant& p = l.Server->LastGetRecordsParams;
  ASSERT_TRUE(VarIsArray(p));
  // A difference of 0 between the bounds means one element, for the one linked field.
  ASSERT_EQ(VarArrayHighBound(p, 1) - VarArrayLowBound(p, 1), 0);
  const Variant item = p.GetElement(VarArrayLowBound(p, 1));
  // The item is read from its own low bound: field name, then value, then field type.
  const int32_t low = VarArrayLowBound(item, 1);
  EXPECT_EQ(item.GetElement(low).AsString(), "TourId");
  EXPECT_EQ(item.GetElement(low + 1).AsInteger(), 1);
  EXPECT_EQ(item.GetElement(low + 2).AsInteger(), int32_t(ftInteger));
  EXPECT_EQ(l.Server->Requests, 2);  // the structure, then the first master's details

  l.Master.Next();
  EXPECT_EQ(l.Prices(), (std::vector<int>{20, 21}));
  EXPECT_EQ(l.Server->Requests, 3);
  // Details already here are not asked for again.
  l.Master.First();
  EXPECT_EQ(l.Prices(), (std::vector<int>{10, 11}));
  EXPECT_FALSE(l.Detail.DetailsNotFetched());
  // Even an explicit call has nothing to do here: it returns false and the counter stays at 3.
  EXPECT_FALSE(l.Detail.FetchDetailRecords());
  EXPECT_EQ(l.Server->Requests, 3);
  // A master without details: asked once, then known to have none.
  l.Master.Last();
  EXPECT_EQ(l.Detail.RecordCount(), 0);
  EXPECT_EQ(l.Server->Requests, 4);
  EXPECT_FALSE(l.Detail.DetailsNotFetched());
  EXPECT_FALSE(l.Detail.FetchDetailRecords());
  l.Master.First();
  l.Master.Last();
  EXPECT_EQ(l.Detail.RecordCount(), 0);
  EXPECT_EQ(l.Server->Requests, 4);
  // Once the detail's data goes, it is asked again.
  l.Detail.Close();
  l.Detail.Open();
  // Closing forgets which masters were asked for. The master still stands on Id 4, so reopening
  // adds two requests to the 4 already counted.
  EXPECT_EQ(l.Server->Requests, 6);  // the structure, then the last master's details
  EXPECT_FALSE(l.Detail.DetailsNotFetched());
}

TEST(MasterDetailFetch, NothingIsAskedForANewMasterOrADetailThatFetchesInPackets) {
  Link l;
  l.Detail.Open();
  const int before = l.Server->Requests;
  // The appended record has no Id yet, so there is no link value to ask by.
  l.Master.Append();
  EXPECT_EQ(l.Detail.RecordCount(), 0);
  EXPECT_FALSE(l.Detail.DetailsNotFetched());
  EXPECT_EQ(l.Server->Requests, before);
  l.Master.Cancel();

  Link packets;
  // One request now brings the whole table, and the link picks tour 1's rows from it. Moving to Id
  // 4 finds nothing but sends no request either.
  packets.Detail.SetPacketRecords(-1);
  packets.Detail.Open();
  EXPECT_EQ(packets.Prices(), (std::vector<int>{10, 11}));
  EXPECT_EQ(packets.Server->Requests, 1);
  packets.Master.Last();
  EXPECT_FALSE(packets.Detail.DetailsNotFetched());
  EXPECT_EQ(packets.Server->Requests, 1);
}

TEST(MasterDetailFetch, AProviderErrorPassesAndTheDetailKeepsWhatItHad) {
  Link l;
  l.Detail.Open();
  // The fixture's counter is gone from here on, so this test must not read Requests.
  l.Server = nullptr;
  struct Failing : TpulLocalAppServer {
    Variant AS_GetRecords(const std::string&, int32_t, int32_t&, int32_t, const std::string&, Variant&,
                          Variant&) override {
      throw EDatabaseError("нет связи");
    }
  };
  l.Detail.SetAppServer(std::make_shared<Failing>());
  // The move to Id 2 makes the detail fetch, and the provider's exception comes out of the
  // master's Next.
  EXPECT_THROW(l.Master.Next(), EDatabaseError);
  // Id 1 was fetched before the provider was replaced, so its rows show without reaching the
  // failing one.
  l.Master.First();
  EXPECT_EQ(l.Prices(), (std::vector<int>{10, 11}));
}

TEST(MasterDetailFetch, TheMasterFetchesWhatItsLinkedDetailsLack) {
  Link l;
  l.Detail.Open();
  std::vector<TDataSet*> details;
  l.Master.GetDetailDataSets(details);
  EXPECT_EQ(details, (std::vector<TDataSet*>{&l.Detail}));
  EXPECT_FALSE(l.Master.FetchMissingDetails());
  const int asked = l.Server->Requests;
  l.Master.Last();  // a master without details: asked once, then known to have none
  EXPECT_EQ(l.Server->Requests, asked + 1);
  EXPECT_FALSE(l.Master.FetchMissingDetails());
  EXPECT_EQ(l.Server->Requests, asked + 1);
  l.Detail.SetMasterSource(nullptr);
  // The list is replaced, not extended: it still held the detail from the earlier call and must
  // come back empty.
  l.Master.GetDetailDataSets(details);
  EXPECT_TRUE(details.empty());
}

TEST(MasterDetailFetch, ACloneStartsFromItsSourcesSearchKey) {
  TpulClientDataSet src, clone;
  src.FieldDefs().Add("Id", ftInteger);
  src.CreateDataSet();
  for (int id : {30, 10, 20}) {
    src.Append();
    src.FieldByName("Id")->SetAsInteger(id);
    src.Post();
  }
  src.SetIndexFieldNames("Id");
  src.SetKey();
  // After SetKey this value goes into the search key, not into a record.
  src.FieldByName("Id")->SetAsInteger(20);
  ASSERT_TRUE(src.GotoKey());
  clone.CloneCursor(&src, false, true);
  clone.SetIndexFieldNames("Id");
  clone.First();
  // The clone never calls SetKey, and First put it on 10. It can reach 20 only with the key taken
  // over from src.
  EXPECT_TRUE(clone.GotoKey());
  EXPECT_EQ(clone.FieldByName("Id")->AsInteger(), 20);
}
