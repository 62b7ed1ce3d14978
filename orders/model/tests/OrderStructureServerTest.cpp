// The stand-in's demo books through the model: money values packed on opening, the order
// structure of every book, documents found by their items, invoices annulled and issued again by a
// save, the bank accounts' juridical persons and the print requisites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/OrderBookServerTest.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "orders/model/vkoCommonClientOrderBookClasses.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"

namespace {

TpulCustomClientDataSet& TreeDataSet(TvkoOrderBookFrameTree& Tree, const char* Name) {
  return *FrameClientDataSet(*Name ? Tree.Frame(Name) : Tree.GetOrderBookDataFrame());
}

std::shared_ptr<TvkoOrderBookFrameTree> OpenBook(TStandInServer& S, int32_t Id) {
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  if (!Tree->Open(Variant(Id))) return nullptr;
  return Tree;
}

Currency Amount(TField* Blob, Variant* CurrencyId = nullptr) {
  Variant Absolute, Add, Currency_, Percent;
  ReadMoneyValueBlob(Blob, Absolute, Add, Currency_, Percent);
  if (CurrencyId) *CurrencyId = Currency_;
  return Absolute.IsNull() ? Currency() : Absolute.AsCurrency();
}

}  // namespace

TEST(OrderStructureServer, MoneyValuesArePackedFromTheRowsOfARealBook) {
  TStandInServer S("model_money");
  struct Case {
    int32_t Book;
    const char* DataSetName;
    const char* Blob;
    int64_t Amount;
  };
  const Case Cases[] = {
      {2, dfnAbodeOrderRoom, "CostValue", 68600},          // a confirmed room
      {2, dfnTransferOrder, "CostValue", 1000},            // a transfer's own price
      {3, dfnTranspOrderSeat, "CostValue", 9500},          // an annulled seat keeps its price
      {3, dfnTranspOrderSeat, "CustomerPenaltyValue", 950},  // and carries its penalty
      {23, dfnAbodeOrderRoom, "CostValue", 37800},         // a private person's room
  };
  for (const Case& C : Cases) {
    auto Tree = OpenBook(S, C.Book);
    ASSERT_TRUE(Tree) << C.Book;
    TpulCustomClientDataSet& Rows = TreeDataSet(*Tree, C.DataSetName);
    ASSERT_FALSE(Rows.IsEmpty()) << C.DataSetName;
    TField* Blob = Rows.FindField(C.Blob);
    ASSERT_TRUE(Blob) << C.DataSetName << "." << C.Blob;
    Variant CurrencyId;
    EXPECT_EQ(Amount(Blob, &CurrencyId), Currency::FromInt(C.Amount)) << C.Book << " " << C.DataSetName << "." << C.Blob;
    EXPECT_EQ(VarToIntOrZero(CurrencyId), 1);
  }
}

// The demo world's four hundred generated books repeat a few shapes; one book of each shape (its
// status, its kind of customer, and which of the tables under a book hold rows for it) covers them
// all in a fraction of the time.
namespace {
std::vector<int32_t> OneBookOfEachShape(TStandInServer& S) {
  auto& Db = S.Server->Database();
  std::string Shape = "b.Status || '/' || (b.SubagencyId IS NULL) || (b.CorporativeClientId IS NULL) || (b.PersonId IS NULL)";
  auto Tables = Db.Query("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name <> 'vko_orderbook' AND "
                         "EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = 'OrderBookId') ORDER BY m.name");
  for (const auto& T : Tables.Rows)  // names from the schema itself, not from outside
    Shape += " || EXISTS (SELECT 1 FROM \"" + T[0].AsString() + "\" t WHERE t.OrderBookId = b.Id)";
  auto Rows = Db.Query("SELECT MIN(b.Id) FROM vko_orderbook b GROUP BY " + Shape + " ORDER BY 1");
  std::vector<int32_t> Ids;
  for (const auto& R : Rows.Rows) Ids.push_back(static_cast<int32_t>(R[0].AsInt64()));
  return Ids;
}
}  // namespace

TEST(OrderStructureServer, EveryDemoBookGivesItsOrderStructure) {
  TStandInServer S("model_structure");
  ASSERT_GT(S.Server->Database().Query("SELECT Id FROM vko_orderbook").Rows.size(), 400u);
  const std::vector<int32_t> Books = OneBookOfEachShape(S);
  // The hand-written books and the generated ones are both represented.
  ASSERT_GT(Books.size(), 10u);
  EXPECT_LT(Books.front(), 1001);
  EXPECT_GE(Books.back(), 1001);
  for (const int32_t Id : Books) {
    auto Tree = OpenBook(S, Id);
    ASSERT_TRUE(Tree) << Id;
    TpulClientDataSet Target;
    ASSERT_NO_THROW(BuildOrderStructure(Tree, 10, Target)) << "book " << Id;
    ASSERT_EQ(Target.Fields().Count(), 53) << Id;
  }
}

TEST(OrderStructureServer, StructureLinesOfTheDemoBooks) {
  TStandInServer S("model_lines");
  // An invoiced book copies its invoice's lines.
  {
    auto Tree = OpenBook(S, 2);
    TpulClientDataSet Target;
    BuildOrderStructure(Tree, 10, Target);
    ASSERT_EQ(Target.RecordCount(), 2);
    ASSERT_TRUE(Target.Locate("OrderType", Variant(101), 0));
    EXPECT_EQ(Target.FieldByName("HotelId")->AsInteger(), 2);
    EXPECT_EQ(Target.FieldByName("OrderNights")->AsInteger(), 7);
    ASSERT_TRUE(Target.Locate("OrderType", Variant(103), 0));
    EXPECT_EQ(Target.FieldByName("TransferId")->AsInteger(), 601);
  }
  // A sub-agency's book: the customer invoice's lines for the operator, the sub-agency invoice's
  // for the agency's edition.
  for (const auto& [Types, Rows] : {std::pair<uint8_t, int32_t>{10, 2}, {4, 1}}) {
    auto Tree = OpenBook(S, 21);
    TpulClientDataSet Target;
    BuildOrderStructure(Tree, Types, Target);
    ASSERT_EQ(Target.RecordCount(), Rows) << int(Types);
    EXPECT_EQ(Target.FieldByName("OrderType")->AsInteger(), 105);
    EXPECT_EQ(Target.FieldByName("OrderData")->AsString(), "Морская прогулка на яхте, 3 часа");
  }
  // A flight there and back: only the outbound leg makes lines, as a round trip; the two seats of
  // one tourist type are one line of two.
  {
    auto Tree = OpenBook(S, 22);
    TpulClientDataSet Target;
    BuildOrderStructure(Tree, 10, Target);
    ASSERT_EQ(Target.RecordCount(), 1);
    EXPECT_EQ(Target.FieldByName("TranspOrderId")->AsInteger(), 101);
    EXPECT_TRUE(Target.FieldByName("IsRoundTrip")->AsBoolean());
    EXPECT_EQ(Target.FieldByName("BackTripId")->AsInteger(), 502);
    EXPECT_EQ(Target.FieldByName("Quantity")->AsInteger(), 2);
    EXPECT_EQ(Target.FieldByName("OrderEndDate")->Value().AsDateTime(), 46597.0);
  }
}

TEST(OrderStructureServer, ASaveAnnulsAndReissuesTheInvoiceOfAChangedOrder) {
  TStandInServer S("model_reissue");
  auto Tree = OpenBook(S, 2);
  ASSERT_TRUE(Tree);
  TpulCustomDataFrame* Rooms = Tree->Frame(dfnAbodeOrderRoom);
  ASSERT_TRUE(Rooms->Edit());
  Rooms->GetDataSet()->FieldByName("Cost")->SetValue(Variant(Currency::FromInt(70000)));
  ASSERT_TRUE(Rooms->Apply());
  TpulCustomDataFrame* Root = Tree->GetOrderBookDataFrame();
  ASSERT_TRUE(Root->Edit());
  // A plain save: the invoice's orders are found by its items, so the changed order's invoice is
  // annulled and made again.
  Tree->PrepareSave(0);
  auto& Operation = Tree->InvoiceOperation();
  EXPECT_FALSE(Operation.IsNotOnCustomerDocument(1));
  EXPECT_FALSE(Operation.IsNotOnCustomerDocument(2));
  EXPECT_TRUE(Operation.IsNotOnCustomerDocument(3));
  EXPECT_EQ(Operation.GetOrderNumbersByFlag(0x02), (std::vector<int32_t>{1521, 1, 1}));
  EXPECT_EQ(Operation.GetOrderNumbersByFlag(0x01), (std::vector<int32_t>{1521, 1, 1}));
  ASSERT_TRUE(Root->Apply());

  auto Again = OpenBook(S, 2);
  auto& Documents = TreeDataSet(*Again, dfnBaseDocument);
  ASSERT_EQ(Documents.RecordCount(), 2);
  ASSERT_TRUE(Documents.Locate("Id", Variant(1), 0));
  EXPECT_EQ(Documents.FieldByName("DocumentStatus")->AsInteger(), 6);
  // The new one is issued (waiting for payment) for the changed order alone, at the price the book's
  // calculation gives it: a room of a quota is priced by the quota's list (seven nights at 9 800),
  // whatever cost its row was given, as the book's total prices it.
  ASSERT_TRUE(Documents.Locate("DocumentStatus", Variant(2), 0));
  EXPECT_EQ(Documents.FieldByName("DocumentType")->AsInteger(), 1);
  EXPECT_EQ(Documents.FieldByName("Total")->Value().AsCurrency(), Currency::FromInt(68600));
  // The order's line (no base item) and its service line.
  auto& Items = TreeDataSet(*Again, dfnBaseDocumentItem);
  ASSERT_EQ(Items.RecordCount(), 2);
  int Lines = 0;
  for (Items.First(); !Items.Eof(); Items.Next()) {
    EXPECT_EQ(Items.FieldByName("OrderNumber")->AsInteger(), 1);
    Lines += Items.FieldByName("BaseDocumentItemId")->IsNull() ? 1 : 10;
  }
  EXPECT_EQ(Lines, 11);
}

TEST(OrderStructureServer, BankAccountsNameTheirJuridicalPersonAndRequisitesLoadByIds) {
  TStandInServer S("model_requisites");
  int32_t Recs = 0;
  Variant Params = VarArrayOf({VarArrayOf({Variant(std::string("OrderBookId")), Variant(1)})});
  TpulClientDataSet Accounts;
  Accounts.SetData(S.Server->GetRecords("vko_OrderBook_BankAccount_Load", -1, Recs, 0, Params));
  // The organisation's two accounts, then the buyer's (its contract's juridical person).
  std::vector<int32_t> Persons;
  for (Accounts.First(); !Accounts.Eof(); Accounts.Next()) Persons.push_back(Accounts.FieldByName("JuridicalPersonId")->AsInteger());
  EXPECT_EQ(Persons, (std::vector<int32_t>{1, 1, 10}));

  struct Case {
    Variant Id, Ids;
    std::vector<int32_t> Expected;
  };
  const Case Cases[] = {
      {Variant(2), Variant::Null(), {2}},
      {Variant(1), IntegerArrayToVarByteArray({3, 2}), {1, 2, 3}},
      {Variant(99), Variant::Null(), {}},
      {Variant::Null(), Variant::Null(), {}},
  };
  for (const Case& C : Cases) {
    Variant P = VarArrayOf({VarArrayOf({Variant(std::string("PrintRequisitesId")), C.Id}),
                            VarArrayOf({Variant(std::string("PrintRequisitesIds")), C.Ids})});
    TpulClientDataSet Requisites;
    Requisites.SetData(S.Server->GetRecords("vkc_PrintRequisites_Load", -1, Recs, 0, P));
    std::vector<int32_t> Got;
    for (Requisites.First(); !Requisites.Eof(); Requisites.Next()) {
      Got.push_back(Requisites.FieldByName("Id")->AsInteger());
      // The book's invoice form ("Счет за заявку"), which the invoices of these requisites print with.
      EXPECT_EQ(Requisites.FieldByName("InvoicePrintFormId")->AsInteger(), 106);
    }
    EXPECT_EQ(Got, C.Expected);
  }
  // Ids that are no list of integers are refused.
  Variant Bad = VarArrayOf({VarArrayOf({Variant(std::string("PrintRequisitesIds")), Variant(std::string("1,2"))})});
  EXPECT_ANY_THROW(S.Server->GetRecords("vkc_PrintRequisites_Load", -1, Recs, 0, Bad));
}

TEST(OrderStructureServer, APlaceTakesItsConfirmationAndPacketClustersFromItsPackets) {
  TStandInServer S("model_place");
  struct Case {
    int32_t Book;
    bool Confirmed;
  };
  for (const Case& C : {Case{2, true}, Case{1, false}}) {
    auto Tree = OpenBook(S, C.Book);
    ASSERT_TRUE(Tree);
    TpulCustomClientDataSet& Places = TreeDataSet(*Tree, dfnAbodeOrderPlace);
    ASSERT_FALSE(Places.IsEmpty());
    EXPECT_TRUE(VarSameValues(Places.FieldByName("IsConfirmed")->Value(), Variant(C.Confirmed))) << C.Book;
    EXPECT_FALSE(Places.FieldByName("AbodePacketsValue")->IsNull()) << C.Book;
  }
  // A packet confirmed now confirms its place, with the packet's time.
  auto Tree = OpenBook(S, 1);
  TpulCustomDataFrame* Packets = Tree->Frame(dfnAbodeOrderPacket);
  ASSERT_TRUE(Packets->Edit());
  Packets->GetDataSet()->FieldByName("IsConfirmed")->SetValue(Variant(true));
  Packets->GetDataSet()->FieldByName("ConfirmationDateTime")->SetValue(Variant(TDateTime(46360.25)));
  ASSERT_TRUE(Packets->Apply());
  TpulCustomClientDataSet& Places = TreeDataSet(*Tree, dfnAbodeOrderPlace);
  EXPECT_TRUE(VarSameValues(Places.FieldByName("IsConfirmed")->Value(), Variant(true)));
  EXPECT_EQ(Places.FieldByName("ConfirmationDateTime")->Value().AsDateTime(), 46360.25);
}
