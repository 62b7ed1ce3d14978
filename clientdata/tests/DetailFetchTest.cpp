// Details and blobs the provider holds back until a row request asks for them.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

// The provider's table: three orders with a note and two lines each.
struct OrdersServer {
  TpulClientDataSet Orders;
  std::shared_ptr<TpulLocalAppServer> Server = std::make_shared<TpulLocalAppServer>();
  // Options choose what the provider holds back: lpoDelayDetails the lines, lpoDelayBlobs the
  // notes, 0 nothing. The provider is registered with a pointer to Orders, so tests declare this
  // struct before the client and it is destroyed after it.
  explicit OrdersServer(TpulLocalProviderOptions Options) {
    // Id and No are never assigned below, so orders are told apart by their Client, Note and
    // Service texts.
    Orders.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Orders.FieldDefs().Add("Client", ftString, 30);
    Orders.FieldDefs().Add("Note", ftMemo);
    TFieldDef& lines = Orders.FieldDefs().Add("Lines", ftDataSet);
    lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    lines.ChildDefs().Add("Service", ftString, 30);
    Orders.CreateDataSet();
    TpulClientDataSet lineRows;
    lineRows.SetDataSetDataSet(&Orders);
    lineRows.SetDataSetFieldName("Lines");
    lineRows.Open();
    for (int order = 1; order <= 3; ++order) {
      Orders.Append();
      Orders.FieldByName("Client")->SetAsString("клиент " + std::to_string(order));
      // The letter marks the order: 'a' + 1 gives forty 'b' for order 1, then 'c' for order 2 and
      // 'd' for order 3.
      Orders.FieldByName("Note")->SetAsString(std::string(40, char('a' + order)));
      Orders.Post();
      for (int line = 1; line <= 2; ++line) {
        // Goes into the order just posted, which is still the current record of Orders.
        lineRows.Append();
        lineRows.FieldByName("Service")->SetAsString("услуга " + std::to_string(order) + "." + std::to_string(line));
        lineRows.Post();
      }
    }
    // Folds the inserts into the base data, so the provider's table starts with no pending
    // changes.
    Orders.MergeChangeLog();
    Server->AddProvider("Orders", &Orders, Options);
  }
};

// A client whose Lines is nested in its Orders. Orders gets its server, provider name and fetch
// mode before it opens, and Lines attaches last; with FetchOnDemand set and details delayed,
// building this object already sends one row request.
struct Client {
  TpulClientDataSet Orders, Lines;
  Client(OrdersServer& S, bool FetchOnDemand) {
    Orders.SetAppServer(S.Server);
    Orders.SetProviderName("Orders");
    Orders.SetFetchOnDemand(FetchOnDemand);
    Orders.Open();
    Lines.SetDataSetDataSet(&Orders);
    Lines.SetDataSetFieldName("Lines");
    Lines.Open();
  }
};

}  // namespace

TEST(DetailFetch, DetailsComeWithTheMasterRecordOnDemand) {
  OrdersServer s(lpoDelayDetails);
  Client c(s, true);
  // Opening the lines asks for the first order's lines at once, and only for them.
  EXPECT_EQ(s.Server->RowRequestCount, 1);
  EXPECT_EQ(s.Server->LastRowRequestType, foDetails | foRecord);  // no primary key: the whole record
  EXPECT_EQ(c.Lines.RecordCount(), 2);
  EXPECT_EQ(c.Lines.FieldByName("Service")->AsString(), "услуга 1.1");
  // Lines follows the master, so the move alone brings order 2's rows with a second request.
  c.Orders.Next();
  EXPECT_EQ(s.Server->RowRequestCount, 2);
  EXPECT_EQ(c.Lines.FieldByName("Service")->AsString(), "услуга 2.1");
  c.Orders.Prior();  // fetched once: no second request
  EXPECT_EQ(s.Server->RowRequestCount, 2);
  EXPECT_EQ(c.Lines.RecordCount(), 2);
  EXPECT_EQ(c.Orders.ChangeCount(), 0);  // fetched rows are no changes
  EXPECT_EQ(c.Orders.FieldByName("Client")->AsString(), "клиент 1");
  // The fetched lines are edited and applied like any other.
  c.Lines.Edit();
  c.Lines.FieldByName("Service")->SetAsString("экскурсия");
  c.Lines.Post();
  // Zero errors are tolerated and zero are reported. The edit belongs to order 1, because Prior
  // went back there.
  EXPECT_EQ(c.Orders.ApplyUpdates(0), 0);
  s.Orders.First();
  TpulClientDataSet serverLines;
  serverLines.SetDataSetDataSet(&s.Orders);
  serverLines.SetDataSetFieldName("Lines");
  serverLines.Open();
  EXPECT_EQ(serverLines.FieldByName("Service")->AsString(), "экскурсия");
}

TEST(DetailFetch, WithoutFetchOnDemandTheDetailsWaitForTheirFetch) {
  OrdersServer s(lpoDelayDetails);
  Client c(s, false);
  EXPECT_EQ(s.Server->RowRequestCount, 0);
  // Without FetchOnDemand, opening Lines sends nothing; the missing rows are reported as not
  // fetched instead of passing for an order with no lines.
  EXPECT_TRUE(c.Lines.DetailsNotFetched());
  EXPECT_FALSE(c.Orders.DetailsNotFetched());  // not nested
  EXPECT_TRUE(c.Lines.FetchDetailRecords());
  EXPECT_FALSE(c.Lines.DetailsNotFetched());
  EXPECT_EQ(c.Lines.RecordCount(), 2);
  EXPECT_FALSE(c.Lines.FetchDetailRecords());  // nothing missing any more
  EXPECT_EQ(s.Server->RowRequestCount, 1);

  c.Orders.Next();
  EXPECT_TRUE(c.Lines.DetailsNotFetched());
  std::vector<bool> flags;
  // One flag per nested dataset of Orders; here that is Lines alone, wanted by default.
  GetNestedDetailsWanted(&c.Orders, flags);
  EXPECT_EQ(flags, std::vector<bool>{true});
  // Turns the collected flags into a set that wants nothing, which the next call writes back to
  // the nested datasets.
  NewNestedDetailsWanted(&c.Orders, flags);
  SetNestedDetailsWanted(&c.Orders, flags);
  EXPECT_FALSE(c.Lines.GetDetailsWanted());
  EXPECT_FALSE(c.Orders.FetchMissingDetails());  // not wanted
  c.Lines.SetDetailsWanted(true);
  EXPECT_TRUE(c.Orders.FetchMissingDetails());
  EXPECT_EQ(c.Lines.FieldByName("Service")->AsString(), "услуга 2.1");
  EXPECT_FALSE(c.Orders.FetchMissingDetails());
  // One request for each of the two orders visited; the calls that returned false sent none.
  EXPECT_EQ(s.Server->RowRequestCount, 2);
}

TEST(DetailFetch, OwnDetailsAskForThisNestedTableAlone) {
  OrdersServer s(lpoDelayDetails);
  Client c(s, false);
  c.Lines.FetchOwnDetails();
  EXPECT_EQ(c.Lines.RecordCount(), 2);
  EXPECT_TRUE(c.Lines.GetDetailsWanted());  // the flags come back afterwards
  // Without a provider the request fails and the flags still come back.
  c.Orders.Next();
  c.Orders.SetAppServer(nullptr);
  EXPECT_THROW(c.Lines.FetchOwnDetails(), EDatabaseError);
  EXPECT_TRUE(c.Lines.GetDetailsWanted());
  // A failed fetch leaves the rows marked as missing, not as an empty set.
  EXPECT_TRUE(c.Lines.DetailsNotFetched());
}

TEST(DetailFetch, DelayedBlobsComeWhenAsked) {
  OrdersServer s(lpoDelayBlobs);
  Client c(s, false);
  // A held-back note raises an error when read, so it cannot be mistaken for an empty one.
  EXPECT_THROW(c.Orders.FieldByName("Note")->AsString(), EDBClient);
  EXPECT_TRUE(c.Orders.FetchDelayedBlobs());
  EXPECT_EQ(s.Server->LastRowRequestType, foBlobs | foRecord);
  EXPECT_EQ(c.Orders.FieldByName("Note")->AsString(), std::string(40, 'b'));
  EXPECT_EQ(c.Orders.FieldByName("Client")->AsString(), "клиент 1");
  EXPECT_FALSE(c.Orders.FetchDelayedBlobs());
  EXPECT_EQ(c.Orders.ChangeCount(), 0);
  EXPECT_EQ(c.Lines.RecordCount(), 2);  // the details came with the packet
  // Blobs are delayed record by record: fetching order 1's note left order 3's still to come.
  c.Orders.Last();
  EXPECT_TRUE(c.Orders.FetchDelayedBlobs());
  EXPECT_EQ(c.Orders.FieldByName("Note")->AsString(), std::string(40, 'd'));
}

TEST(DetailFetch, TheLocalProviderSendsPacketsOfTheAskedCount) {
  OrdersServer s(0);
  TpulClientDataSet orders;
  orders.SetAppServer(s.Server);
  orders.SetProviderName("Orders");
  // Three orders in packets of two: Open brings 2, and the next packet brings the 1 left, which
  // also sets ProviderEOF.
  orders.SetPacketRecords(2);
  orders.Open();
  EXPECT_EQ(orders.RecordCount(), 2);
  EXPECT_FALSE(orders.ProviderEOF());
  EXPECT_EQ(orders.GetNextPacket(), 1);
  EXPECT_TRUE(orders.ProviderEOF());
  EXPECT_EQ(orders.RecordCount(), 3);
  orders.Refresh();  // starts again from the first
  EXPECT_EQ(orders.RecordCount(), 2);
  // Reads on from the first packet until the provider has no more, 2 + 1 = 3 records.
  orders.FetchAllPackets();
  EXPECT_EQ(orders.RecordCount(), 3);
}

TEST(DetailFetch, WithFetchOnDemandABlobComesWhenRead) {
  OrdersServer s(lpoDelayBlobs);
  Client c(s, true);
  c.Orders.Next();
  // Moving to order 2 costs nothing; the request goes out when the note is read, and the second
  // read below is served from the client's own copy.
  EXPECT_EQ(s.Server->RowRequestCount, 0);
  EXPECT_EQ(c.Orders.FieldByName("Note")->AsString(), std::string(40, 'c'));
  EXPECT_EQ(s.Server->RowRequestCount, 1);
  EXPECT_EQ(c.Orders.FieldByName("Note")->AsString(), std::string(40, 'c'));
  EXPECT_EQ(s.Server->RowRequestCount, 1);
  EXPECT_EQ(c.Orders.FieldByName("Client")->AsString(), "клиент 2");
  EXPECT_FALSE(c.Orders.FetchDelayedBlobs());
  EXPECT_EQ(c.Orders.ChangeCount(), 0);
}

TEST(DetailFetch, ValuesFromDetailsFollowTheRowsThatCame) {
  OrdersServer s(lpoDelayDetails);
  TpulClientDataSet orders, lines;
  // The fields are created by hand because LineCount exists only on the client; with fields of its
  // own a dataset makes no automatic ones, so the server's columns must be listed too.
  for (const char* name : {"Id", "Client", "Note", "Lines"}) {
    std::unique_ptr<TField> f = std::string(name) == "Lines" ? std::unique_ptr<TField>(new TDataSetField)
                                : std::string(name) == "Id" ? std::unique_ptr<TField>(new TIntegerField)
                                : std::string(name) == "Note" ? std::unique_ptr<TField>(new TMemoField)
                                                               : std::unique_ptr<TField>(new TStringField(30));
    f->SetFieldName(name);
    orders.AddField(std::move(f));
  }
  auto count = std::make_unique<TIntegerField>();
  count->SetFieldName("LineCount");
  // An internally calculated value is stored with its record, which lets GetRecordValues read
  // record 2's without moving there.
  count->SetFieldKind(fkInternalCalc);
  orders.AddField(std::move(count));
  orders.SetCalcFieldsByDetails(true);
  orders.OnCalcFields = [&](TDataSet*) {
    // Counts only in the pass made for details and only when the rows are present. Without the
    // second check an order whose lines are still missing could get a count of 0 instead of
    // staying Null.
    if (orders.CalculatingByDetails() && !lines.DetailsNotFetched())
      orders.FieldByName("LineCount")->SetAsInteger(lines.RecordCount());
  };
  orders.SetAppServer(s.Server);
  orders.SetProviderName("Orders");
  orders.Open();
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("Lines");
  lines.Open();
  EXPECT_EQ(orders.FieldByName("LineCount")->AsInteger(), 2);
  EXPECT_TRUE(orders.GetRecordValues(2, "LineCount").IsNull());  // its lines have not come
  // Order 2's lines arrive with this move, and the calculation runs again for it: its LineCount
  // goes from Null to 2.
  orders.Next();
  EXPECT_EQ(orders.FieldByName("LineCount")->AsInteger(), 2);
  EXPECT_EQ(orders.GetRecordValues(2, "LineCount").AsInteger(), 2);
  // Neither the fetched rows nor the calculated counts enter the change log, so ApplyUpdates would
  // have nothing to send.
  EXPECT_EQ(orders.ChangeCount(), 0);
}
