// Clones: datasets showing one store through cursors of their own; opening by clone, closing
// and refreshing with the source, shared keys, nested datasets under a clone, the datasets that
// share data, change notices between them, and dropping the server after open.
#include <gtest/gtest.h>

#include "clientdata/tests/OrderLinesDocument.h"
#include "clientdata/pulDBClient.h"

namespace {

// Expects a fresh dataset. Post numbers the records 1, 2, 3 in the order of Names. The log is
// merged and the dataset stands on the first record at the end, and many tests count changes or
// read the current record from that starting point.
void MakeNamedTours(TpulClientDataSet& ds, const std::vector<std::string>& Names) {
  ds.SetName("Tours");
  ds.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  ds.FieldDefs().Add("Name", ftString, 30);
  ds.FieldDefs().Add("Notes", ftMemo);
  ds.CreateDataSet();
  for (const auto& n : Names) {
    ds.Append();
    ds.FieldByName("Name")->SetAsString(n);
    ds.Post();
  }
  ds.MergeChangeLog();
  ds.First();
}

std::string Name(const TDataSet& ds) { return ds.FieldByName("Name")->AsString(); }

// Walks the whole dataset in its present order and filter and leaves it at Eof. A test that needs
// a certain record afterwards has to move there itself.
std::vector<std::string> Names(TDataSet& ds) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(Name(ds));
  return out;
}

using Document = TOrderLinesDocument;

}  // namespace

TEST(Clone, ShowsTheSourceStoreWithAPositionOfItsOwn) {
  TpulClientDataSet src, clone;
  MakeNamedTours(src, {"Рим", "Осло", "Вена"});
  // The source leaves its first record before it is cloned, so the clone can be seen to start
  // where the source stands and not at the beginning.
  src.Next();
  clone.CloneCursor(&src, false);
  EXPECT_EQ(clone.CloneSource(), &src);
  EXPECT_EQ(src.Clones(), std::vector<TpulCustomClientDataSet*>{&clone});
  EXPECT_EQ(Name(clone), "Осло");  // at the source's record
  // The clone moves with its own cursor, and the source stays on Осло.
  clone.Last();
  EXPECT_EQ(Name(src), "Осло");
  EXPECT_FALSE(clone.IsRootDataSet());
  EXPECT_TRUE(src.IsRootDataSet());
  EXPECT_EQ(clone.GetRootSource(), &src);
  // Cloning raises the notification count on both sides, since a change made through either one
  // must reach the other.
  EXPECT_EQ(src.ChangeNotificationCount(), 1);
  EXPECT_EQ(clone.ChangeNotificationCount(), 1);

  // Closing the source closes its clones first.
  src.Close();
  EXPECT_FALSE(clone.Active());
  EXPECT_TRUE(src.Clones().empty());
  EXPECT_EQ(clone.CloneSource(), nullptr);
}

TEST(Clone, APostThroughOneDatasetIsSeenByTheOtherAtOnce) {
  TpulClientDataSet src, clone;
  MakeNamedTours(src, {"Рим", "Осло", "Вена"});
  clone.CloneCursor(&src, false);
  int changes = 0;
  TDataSource source;
  source.SetDataSet(&src);
  // Counts the notices that reach a control on the source, while the edit below is made through
  // the clone alone.
  source.OnDataChange = [&](TDataSource*, TField*) { ++changes; };

  clone.Edit();
  clone.FieldByName("Name")->SetAsString("Roma");
  clone.FieldByName("Notes")->SetAsString("у моря");
  clone.Post();
  EXPECT_EQ(Name(src), "Roma");
  EXPECT_EQ(src.FieldByName("Notes")->AsString(), "у моря");
  EXPECT_GT(changes, 0);

  // A new record in the clone takes the next key of the data both show.
  clone.Append();
  clone.FieldByName("Name")->SetAsString("Лион");
  clone.Post();
  EXPECT_EQ(clone.FieldByName("Id")->AsInteger(), 4);
  src.Append();
  src.Post();
  EXPECT_EQ(src.FieldByName("Id")->AsInteger(), 5);
  EXPECT_EQ(clone.RecordCount(), 5);

  // The record under the source is deleted through the clone: the source moves on.
  src.First();
  clone.First();
  clone.Delete();
  EXPECT_EQ(Name(src), "Осло");
  EXPECT_EQ(src.RecordCount(), 4);

  // An edit in progress keeps its values while the other posts.
  src.Edit();
  src.FieldByName("Name")->SetAsString("Oslo");
  clone.First();
  clone.Edit();
  clone.FieldByName("Notes")->SetAsString("север");
  clone.Post();
  EXPECT_EQ(src.State(), dsEdit);
  EXPECT_EQ(Name(src), "Oslo");
  // Drops the pending name, which was never posted.
  src.Cancel();
}

TEST(Clone, ResetDropsTheFiltersOfTheSourceChainOtherwiseTheyStay) {
  TpulClientDataSet src, kept, reset, second;
  MakeNamedTours(src, {"Рим", "Осло", "Вена"});
  src.SetFilter("Name <> 'Осло'");
  src.SetFiltered(true);
  // Without Reset the clone's cursor keeps the filter of the source, so Осло stays hidden.
  kept.CloneCursor(&src, false, true);
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"Рим", "Вена"}));
  reset.CloneCursor(&src, true);
  EXPECT_EQ(Names(reset), (std::vector<std::string>{"Рим", "Осло", "Вена"}));
  // The source's order goes with Reset and stays otherwise.
  src.SetIndexFieldNames("Name");
  TpulClientDataSet ordered, unordered;
  ordered.CloneCursor(&src, false, true);
  EXPECT_EQ(Names(ordered), (std::vector<std::string>{"Вена", "Рим"}));
  unordered.CloneCursor(&src, true);
  EXPECT_EQ(Names(unordered), (std::vector<std::string>{"Рим", "Осло", "Вена"}));
  src.SetIndexFieldNames("");
  // A clone of a clone drops the filters of both.
  kept.SetFilter("Name <> 'Рим'");
  kept.SetFiltered(true);
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"Вена"}));
  // Reset has to reach past kept to src, as dropping just the nearest filter would still hide
  // Осло.
  second.CloneCursor(&kept, true);
  EXPECT_EQ(Names(second), (std::vector<std::string>{"Рим", "Осло", "Вена"}));
  // Settings taken over from the source.
  TpulClientDataSet copied;
  // With both arguments false the clone also takes over the Filter text and the Filtered switch as
  // properties of its own.
  copied.CloneCursor(&src, false, false);
  EXPECT_TRUE(copied.Filtered());
  EXPECT_EQ(copied.Filter(), "Name <> 'Осло'");
}

TEST(Clone, OpeningByCloneDataSetOpensTheSource) {
  TpulClientDataSet table, src, clone;
  MakeNamedTours(table, {"Рим", "Осло"});
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  src.SetAppServer(provider);
  src.SetProviderName("Tours");
  // A dataset cannot be its own source; this is refused when it is set and not at Open.
  EXPECT_THROW(clone.SetCloneDataSet(&clone), EDatabaseError);
  clone.SetCloneDataSet(&src);
  EXPECT_EQ(clone.GetCloneDataSet(), &src);
  // The source has a provider but is still closed. Opening the clone opens it first and then makes
  // the clone.
  clone.Open();
  EXPECT_TRUE(src.Active());
  EXPECT_EQ(clone.CloneSource(), &src);
  EXPECT_EQ(Name(clone), "Рим");
  EXPECT_EQ(clone.RecordCount(), 2);
  // Another source closes the dataset.
  TpulClientDataSet other;
  MakeNamedTours(other, {"Вена"});
  // The open clone still shows the store of the old source, so it closes and leaves the old
  // source's list. It does not open by itself on the new one.
  clone.SetCloneDataSet(&other);
  EXPECT_FALSE(clone.Active());
  EXPECT_TRUE(src.Clones().empty());
  clone.Open();
  EXPECT_EQ(Name(clone), "Вена");
}

TEST(Clone, OpenedWhileTheSourceIsStillOpeningDoesNotReopenIt) {
  TpulClientDataSet src, clone;
  MakeNamedTours(src, {"Рим", "Осло"});
  const Variant packet = src.Data();
  // An empty value closes the dataset. The packet was taken before, so the data can be set again
  // below.
  src.SetData(Variant());
  clone.SetCloneDataSet(&src);
  int opens = 0;
  // The handler runs inside the opening of src, where the clone asks for its source. It has to
  // accept src as it is; a new opening would run this handler again and raise the count above 1.
  src.AfterOpen = [&](TDataSet*) {
    ++opens;
    clone.Open();
  };
  src.SetData(packet);
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(clone.Active());
  EXPECT_EQ(clone.RecordCount(), 2);
}

TEST(Clone, ADestroyedSourceIsForgotten) {
  TpulClientDataSet clone;
  {
    // The source dies at the end of this block while its clone is open. The clone must close and
    // clear both references to it, or they would point at a destroyed object.
    TpulClientDataSet src;
    MakeNamedTours(src, {"Рим"});
    clone.SetCloneDataSet(&src);
    clone.Open();
  }
  EXPECT_FALSE(clone.Active());
  EXPECT_EQ(clone.CloneDataSet(), nullptr);
  EXPECT_EQ(clone.CloneSource(), nullptr);
}

TEST(Clone, InternalCalculatedFieldsAreRefused) {
  TpulClientDataSet src, clone;
  MakeNamedTours(src, {"Рим"});
  // Values of such a field are stored with the records, and a clone has no store of its own, only
  // that of its source. The field is added by hand before cloning, so the refusal comes from
  // CloneCursor.
  auto calc = std::make_unique<TIntegerField>();
  calc->SetFieldName("Mark");
  calc->SetFieldKind(fkInternalCalc);
  clone.AddField(std::move(calc));
  try {
    clone.CloneCursor(&src, false);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(),
                 "Вычисляемые поля типа InternalCalc не могут быть объявлены в источнике данных (DataSet) являющимся клоном");
  }
  // The refused clone stays closed and is not left in the list of the source.
  EXPECT_FALSE(clone.Active());
  EXPECT_TRUE(src.Clones().empty());
}

TEST(Clone, NestedDatasetsUnderAClone) {
  Document d;
  TpulClientDataSet clone, cloneLines;
  clone.CloneCursor(&d.Orders, false);
  // The nested dataset is bound by its parent and the name of the nested field. Since the parent
  // is a clone, the lines follow the clone's order and not the source's.
  cloneLines.SetDataSetDataSet(&clone);
  cloneLines.SetDataSetFieldName("Lines");
  cloneLines.Open();
  EXPECT_EQ(Prices(cloneLines), (std::vector<int>{100, 200}));
  clone.Next();
  EXPECT_EQ(Prices(cloneLines), (std::vector<int>{50}));
  EXPECT_EQ(Prices(d.Lines), (std::vector<int>{100, 200}));  // the source stays on its order

  // The nested dataset was never cloned directly. Its root is found through the parent: clone
  // leads to Orders, and the same field there leads to Lines.
  EXPECT_EQ(cloneLines.GetRootSource(), &d.Lines);
  std::vector<TpulCustomClientDataSet*> sharing;
  // The result leaves out the dataset that is asked. The list is replaced at each call, so one
  // vector serves for all three.
  d.Lines.GetSharingDataSets(sharing);
  EXPECT_EQ(sharing, std::vector<TpulCustomClientDataSet*>{&cloneLines});
  cloneLines.GetSharingDataSets(sharing);
  EXPECT_EQ(sharing, std::vector<TpulCustomClientDataSet*>{&d.Lines});
  clone.GetSharingDataSets(sharing);
  EXPECT_EQ(sharing, std::vector<TpulCustomClientDataSet*>{&d.Orders});

  // A detail added under the clone's order shows under the source when it stands there.
  cloneLines.Append();
  cloneLines.FieldByName("Price")->SetAsInteger(7);
  cloneLines.Post();
  d.Orders.Next();
  EXPECT_EQ(Prices(d.Lines), (std::vector<int>{50, 7}));
  // The count comes from the parent: cloning raised it on clone, and the nested dataset shares it.
  EXPECT_EQ(cloneLines.ChangeNotificationCount(), 1);
}

TEST(Clone, ACloneOfANestedDatasetShowsTheDetailsOfItsMasterRecord) {
  Document d;
  TpulClientDataSet lines;
  // Cloned while the source is on the first order. The clone stays with that order's lines when
  // Orders moves on, because it has no binding to a master of its own.
  lines.CloneCursor(&d.Lines, false);
  d.Orders.Next();
  EXPECT_EQ(Prices(lines), (std::vector<int>{100, 200}));
  EXPECT_EQ(lines.GetRootSource(), &d.Lines);
}

TEST(Clone, ChainBrowsing) {
  Document d;
  TpulClientDataSet clone, cloneLines;
  clone.CloneCursor(&d.Orders, false);
  cloneLines.SetDataSetDataSet(&clone);
  cloneLines.SetDataSetFieldName("Lines");
  cloneLines.Open();
  // True while the dataset and those it depends on are browsing. Below, the clone's source, the
  // clone and the nested dataset are edited in turn, and each edit alone is enough to make it
  // false.
  EXPECT_TRUE(cloneLines.IsChainBrowsing());
  d.Orders.Edit();
  EXPECT_FALSE(cloneLines.IsChainBrowsing());  // up the parent, then the clone source
  d.Orders.Cancel();
  clone.Edit();
  EXPECT_FALSE(cloneLines.IsChainBrowsing());
  clone.Cancel();
  cloneLines.Edit();
  EXPECT_FALSE(cloneLines.IsChainBrowsing());
  cloneLines.Cancel();
  EXPECT_TRUE(cloneLines.IsChainBrowsing());
  // A closed parent is not browsing either.
  clone.Close();
  EXPECT_FALSE(cloneLines.IsChainBrowsing());
}

TEST(Clone, NotificationCountsAndTheNestedDatasets) {
  Document d;
  EXPECT_EQ(d.Lines.ChangeNotificationCount(), 0);
  d.Orders.EnableChangeNotification();
  // The call on the master passes its count on to the open nested dataset.
  EXPECT_EQ(d.Lines.ChangeNotificationCount(), 1);
  d.Orders.EnableChangeNotification();
  EXPECT_EQ(d.Orders.ChangeNotificationCount(), 2);
  // The count goes 2, 1, 0 and stays at 0, so a surplus call does not eat up a later Enable.
  d.Orders.DisableChangeNotification();
  d.Orders.DisableChangeNotification();
  d.Orders.DisableChangeNotification();  // never below zero
  EXPECT_EQ(d.Orders.ChangeNotificationCount(), 0);
  EXPECT_EQ(d.Lines.ChangeNotificationCount(), 0);
  // A nested dataset opened later takes the master's count over.
  d.Lines.Close();
  d.Orders.EnableChangeNotification();
  d.Lines.Open();
  EXPECT_EQ(d.Lines.ChangeNotificationCount(), 1);
}

namespace {
// Counts how often the dataset reports that it has let its server go.
struct CountingDataSet : TpulClientDataSet {
  int Released = 0;
  void ServerReleased() override { ++Released; }
};
}  // namespace

TEST(Clone, RefreshingACloneRefreshesItsSource) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим", "Осло"});
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  TpulClientDataSet src, clone;
  src.SetAppServer(provider);
  src.SetProviderName("Tours");
  src.Open();
  clone.CloneCursor(&src, false);
  // The new row reaches the server's table after the client has fetched, so both client datasets
  // still show two records until the refresh.
  table.Append();
  table.FieldByName("Name")->SetAsString("Вена");
  table.Post();
  table.MergeChangeLog();
  // The clone has no provider of its own, so the request passes to the source, which fetches
  // again. The clone must stay open through that.
  clone.Refresh();
  EXPECT_EQ(src.RecordCount(), 3);
  EXPECT_EQ(Names(clone), (std::vector<std::string>{"Рим", "Осло", "Вена"}));
  EXPECT_TRUE(clone.Active());
}

TEST(Clone, AutoBriefcaseDropsTheServerAfterOpenAndRefresh) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим", "Осло"});
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  CountingDataSet ds;
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  ds.SetAutoBriefcase(true);
  // The records are fetched first and the server is dropped afterwards, so the data stays usable
  // without it.
  ds.Open();
  EXPECT_EQ(ds.AppServer(), nullptr);
  EXPECT_EQ(ds.Released, 1);
  EXPECT_EQ(ds.RecordCount(), 2);
  // A refresh needs a server, so it is given again; after the refresh it is dropped a second time.
  ds.SetAppServer(provider);
  ds.Refresh();
  EXPECT_EQ(ds.AppServer(), nullptr);
  EXPECT_EQ(ds.Released, 2);
  // Switched on while open: at once. Replacing nothing releases nothing.
  ds.SetAutoBriefcase(false);
  ds.SetAppServer(provider);
  ds.SetAutoBriefcase(true);
  EXPECT_EQ(ds.AppServer(), nullptr);
  EXPECT_EQ(ds.Released, 3);
  // There is no server any more, so setting none does not call ServerReleased.
  ds.SetAppServer(nullptr);
  EXPECT_EQ(ds.Released, 3);
}

namespace {
// Gives its server again whenever asked, as a dataset on a connection does.
struct SupplyingDataSet : TpulClientDataSet {
  // Held apart from the dataset's own server reference, so it outlives each drop and can be handed
  // out again.
  std::shared_ptr<IAppServer> Source;
  int Supplied = 0;
  // Called when a provider call finds no server. Calls that have nothing to give are not counted.
  std::shared_ptr<IAppServer> SupplyAppServer() override {
    if (Source) ++Supplied;
    return Source;
  }
};
}  // namespace

TEST(Clone, ADroppedServerIsSuppliedAgainForTheNextProviderCall) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим", "Осло"});
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  SupplyingDataSet ds;
  ds.Source = provider;
  ds.SetProviderName("Tours");
  ds.SetAutoBriefcase(true);
  ds.Open();  // the first server is supplied too
  EXPECT_EQ(ds.AppServer(), nullptr);
  EXPECT_EQ(ds.RecordCount(), 2);

  table.Append();
  table.FieldByName("Name")->SetAsString("Вена");
  table.Post();
  table.MergeChangeLog();
  // The server was dropped after Open, so the refresh has to ask for it again and then drops it
  // once more.
  ds.Refresh();
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ds.AppServer(), nullptr);

  ds.First();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Roma");
  ds.Post();
  EXPECT_EQ(ds.ApplyUpdates(0), 0);
  EXPECT_EQ(ds.ChangeCount(), 0);
  // One supply each for Open, Refresh and ApplyUpdates. No server is set by hand in this test.
  EXPECT_EQ(ds.Supplied, 3);
  table.First();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "Roma");
}

TEST(Clone, ARefreshWithAProviderButNoServerIsAnError) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим"});
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  TpulClientDataSet ds;
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  ds.SetAutoBriefcase(true);
  ds.Open();
  // The provider name is still set but its server was dropped after Open. The refresh fails before
  // the old records are given up.
  EXPECT_THROW(ds.Refresh(), Exception);
  EXPECT_EQ(ds.RecordCount(), 1);  // the data stays
  // Without a provider there is nothing to ask: the refresh keeps what is there.
  ds.SetProviderName("");
  EXPECT_NO_THROW(ds.Refresh());
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(Clone, ANestedRefreshReadsTheParentAgainAndKeepsItOnItsKey) {
  // This document plays the server's tables; orders and lines below are the client's datasets fed
  // from it.
  Document table;
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Orders", &table.Orders);
  TpulClientDataSet orders, lines, linesClone;
  orders.SetAppServer(provider);
  orders.SetProviderName("Orders");
  orders.Open();
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("Lines");
  lines.Open();
  // The second order is made current because a reread would naturally end on the first one.
  // Staying on the second is then visible.
  orders.Next();
  EXPECT_EQ(Prices(lines), (std::vector<int>{50}));
  linesClone.CloneCursor(&lines, false);

  // The server's data changes: a line more under the second order.
  table.Orders.Last();
  table.Lines.Append();
  table.Lines.FieldByName("Price")->SetAsInteger(60);
  table.Lines.Post();
  table.Orders.MergeChangeLog();

  // Lines arrive inside the packet of their orders, so the parent is read again. It must return to
  // Id 2 by key, as otherwise 100 and 200 would show.
  lines.Refresh();
  EXPECT_EQ(orders.FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(Prices(lines), (std::vector<int>{50, 60}));

  // A clone of the nested dataset refreshes through it and shows the same master's lines.
  table.Lines.Append();
  table.Lines.FieldByName("Price")->SetAsInteger(70);
  table.Lines.Post();
  table.Orders.MergeChangeLog();
  // The request goes from the clone to lines and from there to orders. The clone stays open and
  // ends with the lines of the same order, now three.
  linesClone.Refresh();
  EXPECT_TRUE(linesClone.Active());
  EXPECT_EQ(Prices(linesClone), (std::vector<int>{50, 60, 70}));
  EXPECT_EQ(orders.FieldByName("Id")->AsInteger(), 2);
}

TEST(Clone, KeysAreCountedAgainAfterAPacketReachesTheMaster) {
  Document d, other;
  // The document starts with three lines, so these get the numbers 4, 5 and 6.
  for (int price : {1, 2, 3}) {
    other.Lines.Append();
    other.Lines.FieldByName("Price")->SetAsInteger(price);
    other.Lines.Post();
  }
  EXPECT_EQ(other.Lines.FieldByName("No")->AsInteger(), 6);
  other.Orders.MergeChangeLog();
  d.Lines.Append();
  d.Lines.Post();
  EXPECT_EQ(d.Lines.FieldByName("No")->AsInteger(), 4);
  // The packet arrives through the master, not through Lines. Going on from its own last number,
  // Lines would give 5; it has to look at the data again and find 6 as the largest.
  d.Orders.AddDataPacket(other.Orders.Data(), true);
  d.Lines.Append();
  d.Lines.Post();
  EXPECT_EQ(d.Lines.FieldByName("No")->AsInteger(), 7);  // the packet's details count
}

TEST(BoundDetails, BoundWhenTheMasterMakesItsFields) {
  Document d;
  // Serves twice to open the master, each time with new field objects.
  const Variant packet = d.Orders.Data();
  TpulClientDataSet orders, lines;
  EXPECT_THROW(lines.SetDataSetDataSet(&lines), EDatabaseError);
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("Lines");
  EXPECT_EQ(lines.DataSetField(), nullptr);  // the master is closed
  ASSERT_NE(orders.GetBoundDetailDataSets(), nullptr);
  // The detail is registered although it has no field yet. That is how the master can find and
  // bind it when it makes its fields.
  EXPECT_EQ(*orders.GetBoundDetailDataSets(), std::vector<TDataSet*>{&lines});
  orders.SetData(packet);
  ASSERT_NE(lines.DataSetField(), nullptr);
  EXPECT_EQ(lines.DataSetField(), orders.FieldByName("Lines"));
  lines.Open();
  EXPECT_EQ(Prices(lines), (std::vector<int>{100, 200}));
  // Closed and opened again, the master binds the detail to its new field.
  orders.Close();
  // Closing the master removes its fields, so the detail must drop its pointer and wait for the
  // next opening.
  EXPECT_EQ(lines.DataSetField(), nullptr);
  orders.SetData(packet);
  EXPECT_EQ(lines.DataSetField(), orders.FieldByName("Lines"));
  // A name that is no nested field cannot be bound.
  EXPECT_THROW(lines.SetDataSetFieldName("Id"), EInvalidCast);
  lines.SetDataSetFieldName("Lines");
  // Another master: the first forgets the detail.
  TpulClientDataSet other;
  lines.SetDataSetDataSet(&other);
  // With no details left the result is a null pointer and not an empty list, so callers have to
  // test it first.
  EXPECT_EQ(orders.GetBoundDetailDataSets(), nullptr);
  EXPECT_EQ(lines.DataSetField(), nullptr);
}

// Checks both orders of destruction: a master that dies before its detail, then a detail that dies
// before its master. The survivor must clear its reference.
TEST(BoundDetails, DestroyedMastersAndDetailsAreForgotten) {
  TpulClientDataSet lines;
  {
    TpulClientDataSet orders;
    lines.SetDataSetDataSet(&orders);
  }
  EXPECT_EQ(lines.DataSetDataSet(), nullptr);
  TpulClientDataSet orders;
  {
    TpulClientDataSet detail;
    detail.SetDataSetDataSet(&orders);
  }
  EXPECT_EQ(orders.GetBoundDetailDataSets(), nullptr);
}

TEST(Clone, DetailsChangedUnderACloneAreSeenUnderTheSource) {
  Document d;
  TpulClientDataSet clone, cloneLines;
  clone.CloneCursor(&d.Orders, false);
  cloneLines.SetDataSetDataSet(&clone);
  cloneLines.SetDataSetFieldName("Lines");
  cloneLines.Open();
  // Both nested datasets are put on the second line, so the posted price is read through a dataset
  // that has not moved since.
  d.Lines.Next();
  cloneLines.Next();
  cloneLines.Edit();
  cloneLines.FieldByName("Price")->SetAsInteger(222);
  cloneLines.Post();
  EXPECT_EQ(d.Lines.FieldByName("Price")->AsInteger(), 222);
  // The notices follow a cursor the dataset takes over for a while.
  std::shared_ptr<IDSCursor> cursor, previous, back;
  // The new cursor replaces the dataset's own, which comes back in previous. Last puts the new one
  // on the second line again.
  d.Lines.CreateCursor(true, cursor);
  d.Lines.ExchangeCursor(cursor, previous);
  d.Lines.Last();
  cloneLines.Edit();
  // The notice must now reach the cursor in use. If it were tied to the old one, 222 would still
  // show.
  cloneLines.FieldByName("Price")->SetAsInteger(333);
  cloneLines.Post();
  EXPECT_EQ(d.Lines.FieldByName("Price")->AsInteger(), 333);
  // The original cursor returns and the temporary one goes to back. The notices have to change
  // over again, which 444 checks.
  d.Lines.ExchangeCursor(previous, back);
  cloneLines.Edit();
  cloneLines.FieldByName("Price")->SetAsInteger(444);
  cloneLines.Post();
  EXPECT_EQ(d.Lines.FieldByName("Price")->AsInteger(), 444);
}

TEST(Clone, NotifyClonesResynchronisesThemAndTheirs) {
  TpulClientDataSet src, clone, second;
  MakeNamedTours(src, {"Рим", "Осло"});
  clone.CloneCursor(&src, false);
  second.CloneCursor(&clone, false);
  int changes = 0;
  TDataSource source;
  source.SetDataSet(&second);
  source.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
  // The call on src has to pass through clone to second, where the data source listens, and must
  // arrive exactly once.
  src.NotifyClones();
  EXPECT_EQ(changes, 1);
  std::vector<TpulCustomClientDataSet*> sharing;
  src.GetSharingDataSets(sharing);
  // Clones of clones are included, the nearest first.
  EXPECT_EQ(sharing, (std::vector<TpulCustomClientDataSet*>{&clone, &second}));
  EXPECT_EQ(second.GetRootSource(), &src);
}

TEST(Clone, ASecondOpenDuringTheFirstIsRefused) {
  TpulClientDataSet ds;
  MakeNamedTours(ds, {"Рим"});
  const Variant packet = ds.Data();
  ds.SetData(Variant());
  // Tries to open the dataset again from inside its own opening, which would otherwise go on
  // without end.
  ds.BeforeOpen = [](TDataSet* D) { D->Open(); };
  try {
    ds.SetData(packet);
    FAIL();
  } catch (const EDatabaseError& e) {
    // The text is searched for within the message, so anything before or after it does not matter.
    EXPECT_NE(std::string(e.what()).find("Обнаружена повторная попытка открыть источник данных (DataSet)"),
              std::string::npos);
  }
  EXPECT_FALSE(ds.Active());
  // Without the handler the same packet opens, so the failed attempt has not left the dataset
  // marked as still opening.
  ds.BeforeOpen = nullptr;
  ds.SetData(packet);
  EXPECT_TRUE(ds.Active());
}

namespace {
struct WrappingDataSet : TpulClientDataSet {
  int Wraps = 0, Unwraps = 0;
  // Puts the caller's value second in a two-element array, which makes a wrapped value easy to
  // tell by IsArray.
  void WrapOwnerData(Variant& OwnerData) override {
    ++Wraps;
    OwnerData = VarArrayOf({Variant("wrapped"), OwnerData});
  }
  // Takes the second element back out. A value that is no array passes unchanged, though the call
  // is counted.
  void UnwrapOwnerData(Variant& OwnerData) override {
    ++Unwraps;
    if (OwnerData.IsArray()) OwnerData = OwnerData.GetElement(1);
  }
};
}  // namespace

TEST(ClientDataSetCalls, ExecuteAndDataRequestGoThroughTheOwnerDataHooks) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим"});
  // The table declares the same parameter, since the client's value of 7 is checked there after
  // Execute.
  table.Params().CreateParam(ftInteger, "Days", ptInput);
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  WrappingDataSet ds;
  // Fails for want of a provider before the hooks run, so it does not add to the counts at the
  // end.
  EXPECT_THROW(ds.Execute(), EDatabaseError);
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  ds.Params().CreateParam(ftInteger, "Days", ptInput).SetAsInteger(7);
  std::vector<std::string> events;
  ds.BeforeExecute = [&](TDataSet*, Variant&) { events.push_back("before"); };
  // Records whether the value is still an array. The expected "after" shows that it was unwrapped
  // before the event.
  ds.AfterExecute = [&](TDataSet*, Variant& OwnerData) { events.push_back(OwnerData.IsArray() ? "wrapped" : "after"); };
  ds.Execute();
  EXPECT_EQ(table.Params().ParamByName("Days").AsInteger(), 7);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  // The local provider answers a request with what it received.
  EXPECT_EQ(ds.DataRequest(Variant("ping")).AsString(), "ping");
  // One wrap and one unwrap each for Execute and DataRequest.
  EXPECT_EQ(ds.Wraps, 2);
  EXPECT_EQ(ds.Unwraps, 2);
}

TEST(ClientDataSetCalls, IndexStateAndEditingChecks) {
  TpulClientDataSet ds;
  MakeNamedTours(ds, {"Рим", "Осло"});
  // The state is one text: a named order, a line break, then the index fields. With no order set
  // just the line break is left.
  EXPECT_EQ(ds.GetIndexState(), "\n");
  ds.SetIndexState("\nName");
  EXPECT_EQ(ds.IndexFieldNames(), "Name");
  // The dataset stood on Рим; in the new order it shows the first record, Осло.
  EXPECT_EQ(Name(ds), "Осло");
  EXPECT_THROW(ds.SetIndexState("Named\nId"), EDatabaseError);  // no such named order: nothing changes
  // A text without a line break is taken as index fields, since it comes back behind the break.
  ds.SetIndexState("Name");
  EXPECT_EQ(ds.GetIndexState(), "\nName");
  ds.CheckNotEditing();
  ds.Edit();
  EXPECT_THROW(ds.CheckNotEditing(), EDatabaseError);
  ds.Cancel();
  ds.DisableControlsNested(true);
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.EnableControlsNested(true);
  EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(Clone, CloningOnesOwnCloneFailsClearly) {
  TpulClientDataSet src, clone;
  MakeNamedTours(src, {"Рим"});
  clone.CloneCursor(&src, false);
  // Closing the source for its new role closes the clone it would show.
  EXPECT_THROW(src.CloneCursor(&clone, false), EDatabaseError);
  EXPECT_FALSE(src.Active());
  EXPECT_FALSE(clone.Active());
  EXPECT_TRUE(src.Clones().empty());
}

TEST(ClientDataSetCalls, ParametersFetchedFromTheProviderAndRowRequestsGoThroughTheHooks) {
  TpulClientDataSet table;
  MakeNamedTours(table, {"Рим"});
  table.Params().CreateParam(ftInteger, "Days", ptInput).SetAsInteger(7);
  table.Params().CreateParam(ftString, "Country", ptInputOutput).SetAsString("IT");
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Tours", &table);
  WrappingDataSet ds;
  EXPECT_THROW(ds.FetchParams(), EDatabaseError);  // no provider yet
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  // A parameter the provider does not know, there to show that the fetched list replaces this one
  // and is not merged into it.
  ds.Params().CreateParam(ftInteger, "Old", ptInput);
  std::vector<std::string> events;
  // Both handlers tell whether they see a wrapped value. Neither does: the first runs before the
  // wrapping, the second after the unwrapping.
  ds.BeforeGetParams = [&](TDataSet*, Variant& OwnerData) { events.push_back(OwnerData.IsArray() ? "wrapped" : "before"); };
  ds.AfterGetParams = [&](TDataSet*, Variant& OwnerData) { events.push_back(OwnerData.IsArray() ? "wrapped" : "after"); };
  ds.FetchParams();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(ds.Wraps, 1);
  EXPECT_EQ(ds.Unwraps, 1);
  // The provider's list replaces the dataset's, types and kinds included.
  ASSERT_EQ(ds.Params().Count(), 2);
  EXPECT_EQ(ds.Params().ParamByName("Days").AsInteger(), 7);
  EXPECT_EQ(ds.Params().ParamByName("Country").ParamType(), ptInputOutput);
  EXPECT_EQ(ds.Params().FindParam("Old"), nullptr);

  // Row requests: events outside the OwnerData hooks, also when the call fails.
  struct Failing : TpulLocalAppServer {
    // Fails in the call itself, after the before-event has run.
    Variant AS_RowRequest(const std::string&, const Variant&, int32_t, Variant&) override {
      throw EDatabaseError("нет связи");
    }
  };
  events.clear();
  ds.BeforeRowRequest = [&](TDataSet*, Variant& OwnerData) { events.push_back(OwnerData.IsArray() ? "wrapped" : "before"); };
  ds.AfterRowRequest = [&](TDataSet*, Variant& OwnerData) { events.push_back(OwnerData.IsArray() ? "wrapped" : "after"); };
  ds.Open();
  // The server is exchanged after Open, so the records are there and the failure comes from the
  // row request alone.
  ds.SetAppServer(std::make_shared<Failing>());
  EXPECT_THROW(ds.FetchBlobs(), EDatabaseError);
  // The after-event does not run when the call throws.
  EXPECT_EQ(events, (std::vector<std::string>{"before"}));
  // The failing request leaves the two counts equal, so no wrap remains without its unwrap.
  EXPECT_EQ(ds.Wraps, ds.Unwraps);
}

TEST(ClientDataSetCalls, AsAProvidersSourceTheParametersAreTheFilterOnesWithoutAServer) {
  TpulClientDataSet ds;
  ds.Params().CreateParam(ftInteger, "Days", ptInput);
  ds.FilterParams().CreateParam(ftString, "Name", ptInput);
  // The addresses are compared, because the call must give the dataset's own list and not a copy.
  // Without a server that is FilterParams.
  EXPECT_EQ(&ds.PSGetParams(), &ds.FilterParams());
  TParams given;
  given.CreateParam(ftInteger, "Nights", ptInput).SetAsInteger(3);
  ds.PSSetParams(given);
  EXPECT_EQ(ds.FilterParams().ParamByName("Nights").AsInteger(), 3);
  // Having a server is enough to change the choice to Params; no provider name is set.
  ds.SetAppServer(std::make_shared<TpulLocalAppServer>());
  EXPECT_EQ(&ds.PSGetParams(), &ds.Params());
  ds.PSSetParams(given);
  // Setting replaces the list: Days was there before and just Nights remains.
  EXPECT_EQ(ds.Params().Count(), 1);
  EXPECT_EQ(ds.Params().ParamByName("Nights").AsInteger(), 3);
}

TEST(ClientDataSetCalls, TrailingBlanksOfTextsAreCutUnlessDisabled) {
  for (bool keep : {false, true}) {
    TpulClientDataSet ds;
    // Set before the store is made and filled, once for each value of the loop.
    ds.SetDisableStringTrim(keep);
    ds.FieldDefs().Add("Name", ftString, 20);
    ds.FieldDefs().Add("Wide", ftWideString, 20);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("Name")->SetAsString("Рим  ");
    // The wide text goes in as a variant, so both kinds of text field are checked for the same
    // cutting.
    ds.FieldByName("Wide")->SetAsVariant(Variant(std::u16string(u"Осло ")));
    ds.Post();
    ds.Append();
    ds.FieldByName("Name")->SetAsString("   ");
    ds.Post();
    ds.First();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), keep ? "Рим  " : "Рим") << keep;
    EXPECT_EQ(ds.FieldByName("Wide")->AsString(), keep ? "Осло " : "Осло") << keep;
    ds.Next();
    // Cutting a text of three blanks leaves an empty text, which must not turn into null; the next
    // line checks that for both settings.
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), keep ? "   " : "") << keep;
    EXPECT_FALSE(ds.FieldByName("Name")->IsNull()) << keep;
  }
}
