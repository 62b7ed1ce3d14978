// The order book list on the stand-in: the demo books of every kind and status, the list's
// filters (numbers, dates, statuses, customer, tour, responsible, orders of each kind), numbers
// lists refused when they are not numbers, and values that never become SQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/DomainOrderBookList.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"

namespace {

struct TListServer : TStandInServer {
  TListServer() : TStandInServer("booklist") {}
  // The list as the client reads it.
  std::unique_ptr<TpulClientDataSet> List(const std::vector<std::pair<std::string, Variant>>& Params) {
    std::vector<Variant> Items;
    for (const auto& [Name, Value] : Params) Items.push_back(VarArrayOf({Variant(Name), Value}));
    Variant P = VarArrayOf(Items);
    int32_t Recs = 0;
    const Variant Packet = Server->GetRecords("vko_OrderBook_View", -1, Recs, 0, P, nullptr);
    auto D = std::make_unique<TpulClientDataSet>();
    D->SetData(Packet);
    return D;
  }
  int64_t Count(const std::string& Where) {
    auto& Db = Server->Database();
    std::lock_guard G(Db.Lock());
    return Db.Query("SELECT count(*) FROM vko_orderbook b WHERE " + Where).Rows[0][0].AsInt64();
  }
};


}  // namespace

TEST(OrderBookList, DemoBooksCoverEveryStatusCustomerKindAndOrderKind) {
  TListServer S;
  EXPECT_GE(S.Count("1"), 400);
  for (int Status = 1; Status <= 10; ++Status) EXPECT_GE(S.Count("b.Status = " + std::to_string(Status)), 40) << Status;
  EXPECT_GT(S.Count("b.TouragencyId IS NOT NULL AND b.SubagencyId IS NULL"), 0);
  EXPECT_GT(S.Count("b.SubagencyId IS NOT NULL"), 0);
  EXPECT_GT(S.Count("b.CorporativeClientId IS NOT NULL"), 0);
  EXPECT_GT(S.Count("b.PersonId IS NOT NULL"), 0);
  for (const char* Table : {"vko_abodeorder", "vko_transporder", "vko_transferorder", "vko_serviceorder", "vko_customorder"})
    EXPECT_GT(S.Count(std::string("EXISTS (SELECT 1 FROM ") + Table + " o WHERE o.OrderBookId = b.Id)"), 0) << Table;
  // The list's masks of extended statuses are those of the books' own rows.
  for (int Status : {1, 2}) {
    const std::string Id = std::to_string(Status), Bit = std::to_string(1 << (Status - 1));
    const int64_t ByMask = S.Count("EXISTS (SELECT 1 FROM vko_orderbookstate st WHERE st.OrderBookId = b.Id AND st.ExtStatusValue & " + Bit + ")");
    EXPECT_GT(ByMask, 0) << Status;
    EXPECT_EQ(ByMask, S.Count("EXISTS (SELECT 1 FROM vko_orderextstatuslist x WHERE x.OrderBookId = b.Id AND x.ExtStatusId = " + Id + ")"))
        << Status;
  }
}

// A demo hotel order is ordered for the nights between its dates, and its rooms cost those nights
// (240 of the list's hotel orders said one night whatever their dates, so "Кол-во суток" and the
// price "на 1 сутки" disagreed with the stay).
TEST(OrderBookList, DemoHotelOrdersAreOrderedForTheNightsOfTheirDates) {
  TListServer S;
  auto& Db = S.Server->Database();
  std::lock_guard G(Db.Lock());
  const auto Count = [&](const std::string& Where) {
    return Db.Query("SELECT count(*) FROM vko_abodeorder a WHERE " + Where).Rows[0][0].AsInt64();
  };
  EXPECT_GE(Count("a.OrderBookId > 1000"), 240);
  EXPECT_EQ(Count("a.OrderAmount IS NULL OR a.OrderAmount <> CAST(a.EndDate AS INTEGER) - CAST(a.BeginDate AS INTEGER)"), 0);
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder a ON a.Id = r.AbodeOrderId "
                     "WHERE a.OrderBookId > 1000 AND r.Cost <> a.OrderAmount * 5400")
                .Rows[0][0]
                .AsInt64(),
            0);
}

TEST(OrderBookList, FiltersAnswerTheBooksTheyDescribe) {
  TListServer S;
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Variant>> Params;
    std::string Where;  // the same books, said in SQL of the test
  };
  const std::vector<Case> Cases = {
      {"numbers", {{"DocNumbers", Variant("2001-2010, 1520")}}, "b.DocNumber BETWEEN 2001 AND 2010 OR b.DocNumber = 1520"},
      {"numbers win over other filters", {{"DocNumbers", Variant("2004")}, {"TourId", Variant(99)}}, "b.DocNumber = 2004"},
      // The order-number list's (book, order) pairs: an order stands for its book.
      {"numbers as packed books and orders",
       {{"DocNumbers", IntegerArrayToVarByteArray({2001, 0, 2005, 1, 2005, 2})}, {"TourId", Variant(99)}},
       "b.DocNumber IN (2001, 2005)"},
      {"no filter leaves annulled books out", {}, "b.Status NOT IN (4, 5)"},
      {"annulled included", {{"IncludeAvoided", Variant(true)}}, "1"},
      {"status mask", {{"Status", Variant((1 << 5) | (1 << 2))}}, "b.Status IN (2, 5)"},
      {"tour", {{"TourId", Variant(12)}, {"IncludeAvoided", Variant(true)}}, "b.TourId = 12"},
      {"zero id means any", {{"TourId", Variant(0)}, {"IncludeAvoided", Variant(true)}}, "1"},
      {"responsible", {{"ResponsibleId", Variant(3)}}, "b.ResponsibleId = 3 AND b.Status NOT IN (4, 5)"},
      {"agency", {{"TouragencyId", Variant(5)}}, "b.TouragencyId = 5 AND b.Status NOT IN (4, 5)"},
      {"corporate clients",
       {{"CustomerType", Variant(2)}, {"IncludeAvoided", Variant(true)}},
       "b.CorporativeClientId IS NOT NULL"},
      {"creation days",
       {{"CreationTimeFrom", Variant(46300.0)}, {"CreationTimeTill", Variant(46309.0)}, {"IncludeAvoided", Variant(true)}},
       "b.CreationTime >= 46300 AND b.CreationTime < 46310"},
      {"trip period overlaps",
       {{"DateBegininperiod", Variant(46400.0)}, {"DateEndinperiod", Variant(46410.0)}, {"IncludeAvoided", Variant(true)}},
       "b.BeginDate < 46411 AND b.EndDate >= 46400"},
      {"whole trip inside the period",
       {{"DateBegininperiod", Variant(46400.0)},
        {"DateEndinperiod", Variant(46410.0)},
        {"IsWholePeriod", Variant(true)},
        {"IncludeAvoided", Variant(true)}},
       "b.BeginDate >= 46400 AND b.EndDate < 46411"},
      {"hotel orders of a hotel",
       {{"HotelId", Variant(2)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_abodeorder a WHERE a.OrderBookId = b.Id AND a.HotelId = 2)"},
      {"transfer orders",
       {{"IsTransferOrder", Variant(true)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_transferorder t WHERE t.OrderBookId = b.Id)"},
      {"custom orders",
       {{"IsCustomOrder", Variant(true)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_customorder c WHERE c.OrderBookId = b.Id)"},
      {"tourist name",
       {{"FullName", Variant("Смирнова")}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_tourist t WHERE t.OrderBookId = b.Id AND t.FullName_multilanguage LIKE '%Смирнова%')"},
      {"unread incoming notes",
       {{"HasUnreadIncomingMessages", Variant(true)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_orderbookstate st WHERE st.OrderBookId = b.Id AND st.HasUnreadIncomingMessages = 1)"},
      {"banner like", {{"Banner", Variant("Лето%")}, {"IncludeAvoided", Variant(true)}}, "b.Banner LIKE 'Лето%'"},
      // Agencies 3 and 4 sit in Krasnodar Krai (Sochi and Krasnodar), 5 in Kaliningrad, 6 in Moscow,
      // the network «Приморье»'s 50 and 51 in Sochi; sub-agency books carry their owner agency 3.
      {"agencies of a region", {{"TouragencyRegionId", Variant(1)}, {"IncludeAvoided", Variant(true)}}, "b.TouragencyId IN (3, 4, 50, 51)"},
      {"agencies of a country",
       {{"TouragencyCountryId", Variant(1)}, {"IncludeAvoided", Variant(true)}},
       "b.TouragencyId IN (3, 4, 5, 6, 50, 51)"},
      {"agencies of a town", {{"TouragencyTownId", Variant(9)}, {"IncludeAvoided", Variant(true)}}, "b.TouragencyId = 5"},
      // Private persons live in Moscow, Sochi, Krasnodar, Kaliningrad and Adler by turns.
      {"private persons of a region",
       {{"PersonRegionId", Variant(1)}, {"IncludeAvoided", Variant(true)}},
       "b.PersonId IN (SELECT Id FROM vkc_physicalperson WHERE TownId IN (7, 8, 10, 15))"},
      {"private persons of a town",
       {{"PersonTownId", Variant(11)}, {"IncludeAvoided", Variant(true)}},
       "b.PersonId IN (SELECT Id FROM vkc_physicalperson WHERE TownId = 11)"},
      {"agencies of a group",
       {{"TouragencyGroupIds", Variant(std::string("\x02\0\0\0", 4))}, {"IncludeAvoided", Variant(true)}},
       "b.TouragencyId IN (3, 4, 7, 8)"},
      // The demo books fly with Aeroflot, an airline (group 7) among the suppliers (group 3).
      {"trips of a carrier group",
       {{"TripGroupIds", Variant(std::string("\x07\0\0\0", 4))}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_transporder t WHERE t.OrderBookId = b.Id AND t.CarrierId = 44)"},
      {"hotels of a region",
       {{"HotelRegionId", Variant(1)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_abodeorder a WHERE a.OrderBookId = b.Id AND a.HotelId IN "
       "(SELECT id FROM vkc_hotel WHERE TownId IN (7, 8, 10, 15)))"},
      // Network 5 is that of contracts 7 and 8.
      {"agency network",
       {{"TouragencyNetworkId", Variant(5)}, {"IncludeAvoided", Variant(true)}},
       "b.TouragencyNetworkId = 5 OR b.TouragencyContractId IN (7, 8) OR b.SubagencyCardId IN "
       "(SELECT Id FROM vko_subagencycard WHERE TouragencyContractId IN (7, 8))"},
      {"network only narrows the agency choice",
       {{"TouragencyNetworkId", Variant(5)}, {"OnlySelectNetwork", Variant(false)}, {"IncludeAvoided", Variant(true)}},
       "1"},
      {"organisation alone", {{"OrgId", Variant(2)}, {"IncludeAvoided", Variant(true)}}, "b.OrgId = 2"},
      {"organisation with those below it",
       {{"OrgId", Variant(1)}, {"IncludeChildOrg", Variant(true)}, {"IncludeAvoided", Variant(true)}},
       "b.OrgId IN (1, 2, 3, 4)"},
      {"personal card number", {{"PersonalCards", Variant(std::string("\x65\0\0\0", 4))}}, "b.PersonalCardId = 1"},
      // A book's extended statuses are the bits Id - 1 of its mask: 1 "Виза", 2 "Документы".
      {"any of the extended statuses ticked",
       {{"ExtStatusValue", Variant(std::string("\x01\0\0\0\x02\0\0\0", 8))}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_orderbookstate st WHERE st.OrderBookId = b.Id AND st.ExtStatusValue IN (1, 2, 3))"},
      {"every extended status ticked",
       {{"ExtStatusValue", Variant(std::string("\x01\0\0\0\x02\0\0\0", 8))},
        {"AllExtStatusIncluded", Variant(true)},
        {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_orderbookstate st WHERE st.OrderBookId = b.Id AND st.ExtStatusValue = 3)"},
      {"one extended status, every one of it",
       {{"ExtStatusValue", Variant(std::string("\x01\0\0\0", 4))}, {"AllExtStatusIncluded", Variant(true)}, {"IncludeAvoided", Variant(true)}},
       "EXISTS (SELECT 1 FROM vko_orderbookstate st WHERE st.OrderBookId = b.Id AND st.ExtStatusValue IN (1, 3))"},
      {"no extended status ticked", {{"AllExtStatusIncluded", Variant(true)}, {"IncludeAvoided", Variant(true)}}, "1"},
  };
  for (const Case& C : Cases) {
    const auto Rows = S.List(C.Params);
    EXPECT_EQ(int64_t(Rows->RecordCount()), S.Count(C.Where)) << C.Name;
    EXPECT_GT(Rows->RecordCount(), 0) << C.Name;
  }
}

TEST(OrderBookList, RowsCarryTheComputedColumnsAndTheLimit) {
  TListServer S;
  const auto R = S.List({{"DocNumbers", Variant("2001")}});
  ASSERT_EQ(R->RecordCount(), 1);
  // Book 2001 (the first generated one): a hotel order, a transfer, a custom order, one tourist.
  EXPECT_TRUE(R->FieldByName("HasAbodeService")->AsBoolean());
  EXPECT_TRUE(R->FieldByName("HasTransferOrder")->AsBoolean());
  EXPECT_TRUE(R->FieldByName("HasCustomOrder")->AsBoolean());
  EXPECT_FALSE(R->FieldByName("HasTranspOrder")->AsBoolean());
  EXPECT_EQ(R->FieldByName("TouristCount")->AsInteger(), 1);
  EXPECT_EQ(R->FieldByName("HotelList")->AsString(), "1");
  EXPECT_EQ(R->FieldByName("BeginDate")->DataType(), ftDateTime);
  const auto Limited = S.List({{"IncludeAvoided", Variant(true)}, {"MaxDocumentCount", Variant(25)}});
  EXPECT_EQ(Limited->RecordCount(), 25);
}

TEST(OrderBookList, NumbersListsAreNumbersOnly) {
  struct Case {
    const char* Text;
    std::vector<std::pair<int32_t, int32_t>> Ranges;
  };
  const Case Cases[] = {
      {"", {}},
      {"2001", {{2001, 2001}}},
      {" 2001, 2005-2010;7 ", {{2001, 2001}, {2005, 2010}, {7, 7}}},
      {"10 - 3", {{3, 10}}},
  };
  for (const Case& C : Cases) {
    const auto R = ParseOrderBookNumbers(C.Text);
    ASSERT_EQ(R.size(), C.Ranges.size()) << C.Text;
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].First, C.Ranges[I].first) << C.Text;
      EXPECT_EQ(R[I].Last, C.Ranges[I].second) << C.Text;
    }
  }
  for (const char* Bad : {"2001; DROP TABLE vko_orderbook", "1-", "abc", "99999999999"})
    EXPECT_THROW(ParseOrderBookNumbers(Bad), Exception) << Bad;
}

TEST(OrderBookList, TextValuesNeverBecomeStatements) {
  TListServer S;
  const auto Rows = S.List({{"FullName", Variant("'; DELETE FROM vko_orderbook; --")}, {"IncludeAvoided", Variant(true)}});
  EXPECT_EQ(Rows->RecordCount(), 0);
  EXPECT_GE(S.Count("1"), 400);
  const TOrderBookListQuery Q = BuildOrderBookListQuery({{"Banner", Variant("x' OR 1=1 --")}});
  EXPECT_EQ(Q.Sql.find("OR 1=1"), std::string::npos);
  // A group list is ids packed 4 bytes each: anything else is refused, not read in part.
  try {
    BuildOrderBookListQuery({{"TouragencyGroupIds", Variant("1,2")}});
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Неверный список групп");
  }
  // Packed numbers come in (book, order) pairs; a book without its order is refused.
  try {
    BuildOrderBookListQuery({{"DocNumbers", IntegerArrayToVarByteArray({2001})}});
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Неверный список номеров заявок");
  }
}

TEST(OrderBookList, EveryBooksColumnsAreReadFromIndexesWithoutSorting) {
  // A list of every book reads each book's hotels, customer, tourists and orders by index probes:
  // a per-book sort or scan makes a list of many books slow.
  TListServer S;
  auto& Db = S.Server->Database();
  std::lock_guard G(Db.Lock());
  for (const bool Agency : {false, true}) {
    std::vector<TAppServerParam> Params = {{"IncludeAvoided", Variant(true)}};
    if (Agency) Params.push_back({"TouragencyId", Variant(3)});
    const TOrderBookListQuery Q = BuildOrderBookListQuery(Params);
    std::string Plan;
    for (const auto& Row : Db.Query("EXPLAIN QUERY PLAN " + Q.Sql, Q.Params).Rows) Plan += VarToStr(Row.back()) + "\n";
    EXPECT_EQ(Plan.find("TEMP B-TREE"), std::string::npos) << Plan;
    EXPECT_EQ(Plan.find("SCAN t"), std::string::npos) << Plan;
    EXPECT_EQ(Plan.find("SCAN a"), std::string::npos) << Plan;
    EXPECT_NE(Plan.find("COVERING INDEX ix_vko_tourist_book_customer"), std::string::npos) << Plan;
    EXPECT_NE(Plan.find("COVERING INDEX ix_vko_abodeorder_book_hotel"), std::string::npos) << Plan;
  }
}
