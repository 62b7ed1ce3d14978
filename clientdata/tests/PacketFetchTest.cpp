// Records fetched packet by packet; searches fetch the rest first when asked to.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

// Hands out the records of its table in packets, continuing where the last one ended.
struct PagingServer : TpulLocalAppServer {
  TpulClientDataSet Table;
  // The last Id handed out. It outlives each call, so the next request goes on behind it, and at 5
  // nothing is left to send.
  int Position = 0;
  std::vector<int32_t> Counts;
  std::vector<bool> WithParams;
  PagingServer() {
    Table.FieldDefs().Add("Id", ftInteger);
    Table.CreateDataSet();
    for (int i = 1; i <= 5; ++i) {
      Table.Append();
      Table.FieldByName("Id")->SetAsInteger(i);
      Table.Post();
    }
    Table.MergeChangeLog();
  }
  // A negative Count asks for all that is left, any other for at most that many rows. Asked for 2
  // each time, it sends Ids 1 and 2, then 3 and 4, then 5 alone with RecsOut 1. Count and the
  // presence of parameters are noted first, so the tests can tell how many requests were made and
  // what each carried.
  Variant AS_GetRecords(const std::string&, int32_t Count, int32_t& RecsOut, int32_t, const std::string&,
                        Variant& Params, Variant&) override {
    Counts.push_back(Count);
    WithParams.push_back(!Params.IsEmpty() && !Params.IsNull());
    TpulClientDataSet part;
    part.FieldDefs().Add("Id", ftInteger);
    part.CreateDataSet();
    RecsOut = 0;
    while (Position < 5 && (Count < 0 || RecsOut < Count)) {
      part.Append();
      part.FieldByName("Id")->SetAsInteger(++Position);
      part.Post();
      ++RecsOut;
    }
    part.MergeChangeLog();
    return part.Data();
  }
};

// Opening already sends the first request, so the packet size and the parameter must be set before
// it. A fresh client therefore holds Ids 1 and 2, and Counts has one entry.
struct Client {
  std::shared_ptr<PagingServer> Server = std::make_shared<PagingServer>();
  TpulClientDataSet Ds;
  Client() {
    Ds.SetAppServer(Server);
    Ds.SetProviderName("Ids");
    Ds.SetPacketRecords(2);
    Ds.Params().CreateParam(ftInteger, "Region", ptInput).SetValue(Variant(7));
    Ds.Open();
  }
};

}  // namespace

TEST(PacketFetch, PacketsComeOneByOneUntilTheProvidersEnd) {
  Client c;
  EXPECT_EQ(c.Ds.RecordCount(), 2);
  EXPECT_FALSE(c.Ds.ProviderEOF());
  EXPECT_EQ(c.Ds.GetNextPacket(), 2);
  EXPECT_EQ(c.Ds.RecordCount(), 4);
  EXPECT_EQ(c.Ds.FieldByName("Id")->AsInteger(), 1);  // the position stays
  // One row came where two were asked for, and that marks the end. The next call returns 0 without
  // asking the server, which is why Counts stays at 3.
  EXPECT_EQ(c.Ds.GetNextPacket(), 1);
  EXPECT_TRUE(c.Ds.ProviderEOF());
  EXPECT_EQ(c.Ds.GetNextPacket(), 0);
  EXPECT_EQ(c.Server->Counts.size(), 3u);
}

TEST(PacketFetch, SearchesFetchTheRestOnceWithoutParameters) {
  Client c;
  // Id 5 is not among the two rows that came with opening, so the search has to fetch before it
  // can answer.
  EXPECT_TRUE(c.Ds.Locate("Id", Variant(5), 0));
  EXPECT_TRUE(c.Ds.ProviderEOF());
  EXPECT_EQ(c.Ds.RecordCount(), 5);
  ASSERT_EQ(c.Server->Counts.size(), 2u);
  EXPECT_EQ(c.Server->Counts[1], -1);
  EXPECT_TRUE(c.Server->WithParams[0]);
  EXPECT_FALSE(c.Server->WithParams[1]);
  EXPECT_EQ(c.Ds.Lookup("Id", Variant(4), "Id").AsInt64(), 4);
  EXPECT_EQ(c.Server->Counts.size(), 2u);
}

TEST(PacketFetch, WithoutFetchOnDemandSearchesSeeOnlyWhatCame) {
  Client c;
  c.Ds.SetFetchOnDemand(false);
  EXPECT_FALSE(c.Ds.Locate("Id", Variant(5), 0));
  EXPECT_TRUE(c.Ds.Lookup("Id", Variant(5), "Id").IsNull());
  EXPECT_EQ(c.Ds.RecordCount(), 2);
  EXPECT_FALSE(c.Ds.ProviderEOF());
}
