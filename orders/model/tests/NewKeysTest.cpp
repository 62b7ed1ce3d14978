// The keys a save's answer gives the rows it added: the book's copy takes them in every dataset of
// its tree, with every value that names such a row, and nothing else changes.
#include <map>
#include <string>
#include <vector>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookNewKeys.h"

namespace {

// Every row of a nested dataset under every master row, as Id → the named field's value.
void Collect(TpulCustomClientDataSet& D, std::vector<std::string> Path, const std::string& Field,
             std::map<int64_t, Variant>& Out) {
  for (D.First(); !D.Eof(); D.Next()) {
    if (Path.empty()) {
      Out[D.FieldByName("Id")->AsLargeInt()] = D.FieldByName(Field)->Value();
      continue;
    }
    TpulClientDataSet Detail;
    Detail.SetDataSetField(static_cast<TDataSetField*>(D.FieldByName(Path.front())));
    Detail.Open();
    Collect(Detail, std::vector<std::string>(Path.begin() + 1, Path.end()), Field, Out);
    Detail.Close();
    Detail.SetDataSetField(nullptr);
  }
}

std::map<int64_t, Variant> Values(TpulCustomClientDataSet& Book, std::vector<std::string> Path, const std::string& Field) {
  TpulClientDataSet Root;
  Root.CloneCursor(&Book, true);
  std::map<int64_t, Variant> Out;
  Collect(Root, std::move(Path), Field, Out);
  return Out;
}

// A stored book (tourist 1, hotel order 5 with room 50, service order 10 with line 100) to which
// this edit adds a tourist, a hotel order with a room and a place, a service order linked to the
// new hotel order with a line for the new tourist, and a line of the stored service order.
struct TBookWithNewRows : TOrderBookFixture {
  TBookWithNewRows() {
    Row(Tourists(), {{"Id", V(1)}});
    Row(AbodeOrders(), {{"Id", V(5)}, {"OrderNumber", V(1)}});
    Row(Rooms(), {{"Id", V(50)}, {"AbodeOrderId", V(5)}});
    Row(ServiceOrders(), {{"Id", V(10)}, {"OrderNumber", V(2)}});
    Row(Services(), {{"Id", V(100)}, {"TouristId", V(1)}});
    Open();
    NewRow(dfnTourist, {{"Id", V(2)}});
    NewRow(dfnAbodeOrder, {{"Id", V(6)}, {"OrderBookId", V(1)}, {"OrderNumber", V(3)}});
    NewRow(dfnAbodeOrderRoom, {{"Id", V(51)}, {"AbodeOrderId", V(6)}});
    NewRow(dfnAbodeOrderPlace, {{"Id", V(60)}, {"AbodeOrderRoomId", V(51)}, {"AbodeOrderId", V(6)}, {"TouristId", V(2)}});
    EXPECT_TRUE(Tree->Frame(dfnAbodeOrder)->Apply());
    NewRow(dfnServiceOrder, {{"Id", V(11)}, {"OrderBookId", V(1)}, {"OrderNumber", V(4)}, {"LinkedDepartureAbodeOrderId", V(6)}});
    NewRow(dfnServiceOrderService, {{"Id", V(101)}, {"TouristId", V(2)}});
    EXPECT_TRUE(Tree->Frame(dfnServiceOrder)->Apply());
    // Its summary row, as the editor writes it.
    NewRow(dfnAllOrder, {{"Id", V(40)}, {"ServiceTypeId", V(100)}, {"OrderId", V(11)}, {"OrderNumber", V(4)}});
    EXPECT_TRUE(Client(dfnServiceOrder).Locate("Id", V(10), 0));
    NewRow(dfnServiceOrderService, {{"Id", V(2)}, {"TouristId", V(1)}});
    EXPECT_TRUE(Tree->Frame(dfnServiceOrder)->Apply());
  }
};

}  // namespace

TEST(NewKeys, TheBookTakesTheServersKeysOfItsNewRowsAndOfEveryValueNamingThem) {
  TBookWithNewRows B;
  // The server's keys; the stored order's new line had key 2, as the new tourist: tables differ.
  const std::vector<TprotNewKey> Keys = {{"vko_tourist", 2, 902},          {"vko_abodeorder", 6, 906},
                                         {"vko_abodeorderroom", 51, 951},  {"vko_abodeorderplace", 60, 960},
                                         {"vko_serviceorder", 11, 911},    {"vko_serviceorderservice", 101, 9101},
                                         {"vko_serviceorderservice", 2, 9102}, {"vko_allorder", 40, 940}};
  TpulCustomClientDataSet& Book = B.Book();
  EXPECT_GT(ApplyOrderBookNewKeys(Book, Keys), 0);
  Book.MergeChangeLog();
  EXPECT_EQ(Book.ChangeCount(), 0);
  struct Case {
    std::vector<std::string> Path;
    const char* Field;
    std::map<int64_t, Variant> Expected;
  };
  const std::vector<Case> Cases = {
      {{dfnTourist}, "Id", {{1, V(1)}, {902, V(902)}}},
      {{dfnAbodeOrder}, "OrderNumber", {{5, V(1)}, {906, V(3)}}},
      {{dfnAbodeOrder, dfnAbodeOrderRoom}, "AbodeOrderId", {{50, V(5)}, {951, V(906)}}},
      {{dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace}, "AbodeOrderRoomId", {{960, V(951)}}},
      {{dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace}, "AbodeOrderId", {{960, V(906)}}},
      {{dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace}, "TouristId", {{960, V(902)}}},
      {{dfnServiceOrder}, "LinkedDepartureAbodeOrderId", {{10, Null()}, {911, V(906)}}},
      {{dfnServiceOrder, dfnServiceOrderService}, "TouristId", {{100, V(1)}, {9101, V(902)}, {9102, V(1)}}},
  };
  for (const Case& C : Cases) {
    const auto Got = Values(Book, C.Path, C.Field);
    ASSERT_EQ(Got.size(), C.Expected.size()) << C.Path.back() << "." << C.Field;
    for (const auto& [Id, Value] : C.Expected) {
      ASSERT_TRUE(Got.count(Id)) << C.Path.back() << " has no row " << Id;
      EXPECT_EQ(VarToStr(Got.at(Id)), VarToStr(Value)) << C.Path.back() << "." << C.Field << " of " << Id;
    }
  }
  // The book's summary row of the new service order names its new key.
  const auto Summary = Values(Book, {dfnAllOrder}, "OrderId");
  const auto Numbers = Values(Book, {dfnAllOrder}, "OrderNumber");
  int Found = 0;
  for (const auto& [Id, Number] : Numbers)
    if (VarToIntOrZero(Number) == 4) {
      ++Found;
      EXPECT_EQ(Id, 940);
      EXPECT_EQ(VarToIntOrZero(Summary.at(Id)), 911);
    }
  EXPECT_EQ(Found, 1);
  // Nothing to take: nothing changes.
  EXPECT_EQ(ApplyOrderBookNewKeys(Book, {}), 0);
  EXPECT_EQ(ApplyOrderBookNewKeys(Book, {{"vko_tourist", 77, 78}}), 0);
  EXPECT_EQ(Book.ChangeCount(), 0);
}
