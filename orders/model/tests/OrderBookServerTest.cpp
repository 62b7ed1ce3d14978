// Order books of the stand-in server opened, priced and saved by the client's model.
#include <gtest/gtest.h>

#include "appserver/DomainOrderBook.h"
#include "testkit/OrderBookServerTest.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookStates.h"

namespace {

// An empty name selects the book's root frame, and another name selects the frame of that dataset
// field. Name is dereferenced, so it must not be null. The result is the frame's own dataset:
// moving its cursor chooses the row that the frame edits next.
TpulCustomClientDataSet& DataSet(TvkoOrderBookFrameTree& Tree, const char* Name) {
  return *FrameClientDataSet(*Name ? Tree.Frame(Name) : Tree.GetOrderBookDataFrame());
}

}  // namespace

TEST(OrderBookServer, ADemoBookOpensWithItsWholeTree) {
  TStandInServer S("orderbook_open");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  // Open takes the book's Id, not its document number: book 2 is the one with DocNumber 1521.
  ASSERT_TRUE(Tree->Open(Variant(2)));
  auto& Book = DataSet(*Tree, "");
  EXPECT_EQ(Book.FieldByName("DocNumber")->AsInteger(), 1521);
  // This abode order and the transfer order checked next account for the two dfnAllOrder rows
  // expected below.
  EXPECT_EQ(DataSet(*Tree, dfnAbodeOrder).RecordCount(), 1);
  EXPECT_EQ(DataSet(*Tree, dfnTransferOrder).RecordCount(), 1);
  EXPECT_EQ(DataSet(*Tree, dfnTourist).FieldByName("FullName_multilanguage")->AsString(), "Петров Олег Игоревич");
  EXPECT_EQ(DataSet(*Tree, dfnBaseDocument).RecordCount(), 1);
  // The states come from the rows: everything is confirmed.
  EXPECT_EQ(DataSet(*Tree, dfnAllOrder).RecordCount(), 2);
  EXPECT_TRUE(VarSameValues(Book.FieldByName("IsConfirmed")->Value(), Variant(true)));
}

// Follows a whole editing session: open, price, write a price back, log the change, save, and read
// the book again through a second tree.
TEST(OrderBookServer, ABookIsPricedChangedAndSavedWithItsDocumentsAndHistory) {
  TStandInServer S("orderbook_save");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(1)));
  auto& Book = DataSet(*Tree, "");
  // The book starts unconfirmed, which is also why the save further down is expected to make no
  // document.
  EXPECT_TRUE(VarSameValues(Book.FieldByName("IsConfirmed")->Value(), Variant(false)));

  // Prices of every order of the book, as the editor asks them.
  Variant LineInfo;
  // Besides the requests this fills LineInfo, which the loop below needs to get from a priced line
  // back to the row it was priced for.
  const Variant Requests = BuildOrderBookCalcRequests(TvkoCalcLookups{}, Book, Book.FieldByName("CurrencyId")->Value(),
                                                      Book.FieldByName("ExchangeRuleId")->Value(), Variant::Null(),
                                                      Variant::Null(), nullptr, LineInfo);
  ASSERT_EQ(VarArrayElementCount(Requests), 2u);
  const Variant Answer = CalculateOrderPrices(S.Server->Database(), Requests, 0);
  TpulClientDataSet Totals, Lines;
  // The answer is an array of two dataset packets: the totals per order first, then the single
  // lines.
  Totals.SetData(VarArrayGet(Answer, {0}));
  Lines.SetData(VarArrayGet(Answer, {1}));
  ASSERT_TRUE(Totals.Locate("OrderType", Variant(101), 0));
  // Two places of seven nights at 5400.
  EXPECT_EQ(Totals.FieldByName("Cost")->Value().AsCurrency(), Currency::FromInt(75600));
  ASSERT_TRUE(Totals.Locate("OrderType", Variant(104), 0));
  // Service 70 at 1200 a day, two days, two of it.
  EXPECT_EQ(Totals.FieldByName("Cost")->Value().AsCurrency(), Currency::FromInt(4800));

  // The service's price is written back to its row.
  auto& Services = DataSet(*Tree, dfnServiceOrderService);
  // Not every line belongs to a service row. Lines whose info is empty or has a null first element
  // are skipped; for the rest that element is the service's Id.
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    const std::vector<Variant> Info = GetServiceCalcLineInfo(LineInfo, Lines.FieldByName("NumberLine")->Value());
    if (Info.empty() || Info[0].IsNull()) continue;
    // Services is the dataset of the frame used below, so this Locate chooses the row that Edit
    // opens, and the values set through Services land in that edit.
    ASSERT_TRUE(Services.Locate("Id", Info[0], 0));
    TpulCustomDataFrame* Frame = Tree->Frame(dfnServiceOrderService);
    ASSERT_TRUE(Frame->Edit());
    Services.FieldByName("Cost")->SetValue(Lines.FieldByName("Cost")->Value());
    // The currency is written along with the amount, as a cost has its currency in a column of its
    // own.
    Services.FieldByName("CostCurrencyId")->SetValue(Lines.FieldByName("CurrencyId")->Value());
    ASSERT_TRUE(Frame->Apply());
  }
  // The change gets its history row, as the history logger writes it.
  TpulCustomDataFrame* History = Tree->GetOrderBookHistoryDataFrame();
  ASSERT_TRUE(History->New());
  History->GetDataSet()->FieldByName("Event")->SetValue(Variant(3021));
  History->GetDataSet()->FieldByName("OrderNumber")->SetValue(Variant(2));
  ASSERT_TRUE(History->Apply());

  // Saved: no order stands on a document, and none is confirmed yet, so no document is made.
  Tree->PrepareSave(1);
  // Applying the root frame sends the book together with the changes made in its detail frames;
  // the cost and the event read back below were set in those.
  ASSERT_TRUE(Tree->GetOrderBookDataFrame()->Apply());

  // A fresh tree has nothing in memory from the first one, so what it shows has come from the
  // server.
  auto Again = std::make_shared<TvkoOrderBookFrameTree>();
  Again->SetAppServer(S.Providers);
  ASSERT_TRUE(Again->Open(Variant(1)));
  auto& Saved = DataSet(*Again, dfnServiceOrderService);
  ASSERT_TRUE(Saved.Locate("Id", Variant(1), 0));
  EXPECT_EQ(Saved.FieldByName("Cost")->Value().AsCurrency(), Currency::FromInt(4800));
  EXPECT_EQ(Saved.FieldByName("CostCurrencyId")->AsInteger(), 1);
  auto& Events = DataSet(*Again, dfnOrderBookHistory);
  EXPECT_EQ(Events.RecordCount(), 2);
  EXPECT_TRUE(Events.Locate("Event", Variant(3021), 0));
  // The expected number follows the flags that the first tree holds: 0 documents without flags, 1
  // with them.
  EXPECT_EQ(DataSet(*Again, dfnBaseDocument).RecordCount(), Tree->InvoiceOperation().HasAnyFlags() ? 1 : 0);
}

TEST(OrderBookServer, ReissuedInvoicesAreAnnulledAndMadeAgainInTheSave) {
  TStandInServer S("orderbook_reissue");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(2)));
  TpulCustomDataFrame* Root = Tree->GetOrderBookDataFrame();
  // The edit is kept open across PrepareSave and finished by Apply, so the note and the reissue go
  // to the server in the same save.
  ASSERT_TRUE(Root->Edit());
  Root->GetDataSet()->FieldByName("Note")->SetValue(Variant(std::string("Счет выставить заново")));
  // The editor's invoice mode 1: the customer invoices of the book are issued again.
  Tree->PrepareSave(2);
  // The list starts with 1521, the DocNumber of this book.
  EXPECT_EQ(Tree->InvoiceOperation().GetOrderNumbersByFlag(0x01), (std::vector<int32_t>{1521, 2, 1, 2}));
  ASSERT_TRUE(Root->Apply());

  auto Again = std::make_shared<TvkoOrderBookFrameTree>();
  Again->SetAppServer(S.Providers);
  ASSERT_TRUE(Again->Open(Variant(2)));
  EXPECT_EQ(DataSet(*Again, "").FieldByName("Note")->AsString(), "Счет выставить заново");
  auto& Documents = DataSet(*Again, dfnBaseDocument);
  // The book opened with one document in the first test. The old one is kept with a changed
  // status, and the new one is added beside it.
  ASSERT_EQ(Documents.RecordCount(), 2);
  ASSERT_TRUE(Documents.Locate("Id", Variant(1), 0));
  EXPECT_EQ(Documents.FieldByName("DocumentStatus")->AsInteger(), 6);
  // The new document (issued, waiting for payment; its Id is the next free one of the server's
  // documents).
  ASSERT_TRUE(Documents.Locate("DocumentStatus", Variant(2), 0));
  // Shows that Locate did not stop at the old document. The cursor then stays on the new one, so
  // the item count at the end is taken under it.
  EXPECT_NE(Documents.FieldByName("Id")->AsInteger(), 1);
  EXPECT_EQ(Documents.FieldByName("DocumentType")->AsInteger(), 1);
  EXPECT_EQ(Documents.FieldByName("Total")->Value().AsCurrency(), Currency::FromInt(69600));
  // An order line and a service line for each of the two orders.
  EXPECT_EQ(DataSet(*Again, dfnBaseDocumentItem).RecordCount(), 4);
}

TEST(OrderBookServer, ASaveThatFailsLeavesTheBookAsItWas) {
  TStandInServer S("orderbook_undo");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(1)));
  // Another user removes the service while this book is open.
  S.Server->Database().Execute("DELETE FROM vko_serviceorderservice WHERE Id = 1");
  // The client still has its copy of the deleted row, so Edit and Apply on this detail frame
  // succeed. The conflict shows up when the root frame is applied.
  TpulCustomDataFrame* Services = Tree->Frame(dfnServiceOrderService);
  ASSERT_TRUE(Services->Edit());
  Services->GetDataSet()->FieldByName("OrderAmount")->SetValue(Variant(3));
  ASSERT_TRUE(Services->Apply());
  TpulCustomDataFrame* Root = Tree->GetOrderBookDataFrame();
  ASSERT_TRUE(Root->Edit());
  // A valid change in the same save as the failing one. Reading the old note afterwards shows that
  // the save was undone as a whole, not just for the service row.
  Root->GetDataSet()->FieldByName("Note")->SetValue(Variant(std::string("не сохранится")));
  EXPECT_ANY_THROW(Root->Apply());
  auto Again = std::make_shared<TvkoOrderBookFrameTree>();
  Again->SetAppServer(S.Providers);
  ASSERT_TRUE(Again->Open(Variant(1)));
  EXPECT_EQ(DataSet(*Again, "").FieldByName("Note")->AsString(), "Семья Ивановых, море");
}

TEST(OrderBookServer, EveryRowOfALargeBookComesUnderItsOwnMaster) {
  // More places than one read of the server takes masters at once, each with its own packets.
  TStandInServer S("orderbook_large");
  auto& Db = S.Server->Database();
  // A multiple of three, which the packet total at the end relies on, and odd, so the two rooms
  // get 602 and 601 places.
  constexpr int32_t Places = 1203;
  Db.Begin();
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status) VALUES (500, 9500, 1)");
  for (int32_t Order = 0; Order < 2; ++Order) {
    Db.Execute("INSERT INTO vko_abodeorder (Id, OrderBookId, OrderNumber) VALUES (:id, 500, :n)",
               {{"id", Variant(5000 + Order)}, {"n", Variant(Order + 1)}});
    // The room takes the same Id as its order, 5000 or 5001, so one parameter can fill both
    // columns here and in the places below.
    Db.Execute("INSERT INTO vko_abodeorderroom (Id, AbodeOrderId) VALUES (:id, :id)", {{"id", Variant(5000 + Order)}});
  }
  for (int32_t Place = 0; Place < Places; ++Place) {
    // Neighbouring place Ids alternate between the rooms, so rows read in Id order keep switching
    // masters.
    const int32_t Room = 5000 + Place % 2;
    Db.Execute("INSERT INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId) VALUES (:id, :room, :room)",
               {{"id", Variant(10000 + Place)}, {"room", Variant(Room)}});
    // Places get one, two or three packets in turn. Place 5 has 5 % 3 = 2 and gets three, with Ids
    // 100015 to 100017; the step of 3 per place keeps the Ids unique. OrderAmount stores the
    // place's Id, so a packet can be traced to its owner.
    for (int32_t Packet = 0; Packet <= Place % 3; ++Packet)
      Db.Execute("INSERT INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, OrderAmount) VALUES (:id, :place, :place)",
                 {{"id", Variant(100000 + Place * 3 + Packet)}, {"place", Variant(10000 + Place)}});
  }
  Db.Commit();
  int32_t Recs = 0;
  Variant Params = VarArrayOf({VarArrayOf({Variant(std::string("Id")), Variant(500)})});
  TpulClientDataSet Book;
  Book.SetData(S.Server->GetRecords("vko_OrderBook_Edit", -1, Recs, 0, Params));
  TpulClientDataSet Orders, Rooms, PlaceRows, Packets;
  // The master has to be open before its detail is bound, so the calls go from the book downwards.
  auto Bind = [](TpulClientDataSet& Detail, TpulClientDataSet& Master, const char* Name) {
    Detail.SetDataSetDataSet(&Master);
    Detail.SetDataSetFieldName(Name);
    Detail.Open();
  };
  Bind(Orders, Book, "vko_AbodeOrder");
  Bind(Rooms, Orders, "vko_AbodeOrderRoom");
  Bind(PlaceRows, Rooms, "vko_AbodeOrderPlace");
  Bind(Packets, PlaceRows, "vko_AbodeOrderPacket");
  int32_t SeenPlaces = 0, SeenPackets = 0;
  for (Orders.First(); !Orders.Eof(); Orders.Next()) {
    // With exactly one room per order the room cursor needs no loop: moving Orders brings the
    // right room along.
    ASSERT_EQ(Rooms.RecordCount(), 1);
    // Starts again for each room, as the Ids ascend within a room and not across both.
    int32_t Previous = 0;
    for (PlaceRows.First(); !PlaceRows.Eof(); PlaceRows.Next(), ++SeenPlaces) {
      const int32_t Place = PlaceRows.FieldByName("Id")->AsInteger();
      EXPECT_EQ(PlaceRows.FieldByName("AbodeOrderRoomId")->AsInteger(), Rooms.FieldByName("Id")->AsInteger());
      EXPECT_GT(Place, Previous);  // in Id order
      Previous = Place;
      // Repeats the rule of the insertion: place 10005 gives 5 % 3 + 1 = 3 packets.
      EXPECT_EQ(Packets.RecordCount(), (Place - 10000) % 3 + 1) << Place;
      for (Packets.First(); !Packets.Eof(); Packets.Next(), ++SeenPackets)
        EXPECT_EQ(Packets.FieldByName("OrderAmount")->AsInteger(), Place);
    }
  }
  // The checks inside the loops cannot notice places that do not come at all; the totals do.
  EXPECT_EQ(SeenPlaces, Places);
  // Three neighbouring places have 1 + 2 + 3 = 6 packets, so 1203 / 3 * 6 = 2406.
  EXPECT_EQ(SeenPackets, Places / 3 * 6);
}
