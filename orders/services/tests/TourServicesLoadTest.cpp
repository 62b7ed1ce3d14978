// The tour services of a demo book from the stand-in: the book's description read by the server,
// the tour's services with their days and contracts, the necessary services proposed for the
// book's tourists and stays, and the orders stored from them.
#include <gtest/gtest.h>

#include "appserver/DomainServices.h"
#include "clientdata/pulDBClient.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

std::string Bytes(std::initializer_list<int32_t> Ints) {
  std::string S;
  for (int32_t V : Ints)
    for (int i = 0; i < 4; ++i) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * i)) & 0xFF));
  return S;
}
std::string Words(std::initializer_list<int> W) {
  std::string S;
  for (int V : W) {
    S.push_back(static_cast<char>(V & 0xFF));
    S.push_back(static_cast<char>(V >> 8));
  }
  return S;
}

struct TTourServicesLoad : ::testing::Test {
  TStandInServer Server{"tour_services"};
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    for (auto [Name, Provider] : {std::pair{"cdsServiceLookup", "vkc_Service_LookupEx"},
                                  {"cdsServiceSetLookup", "vkc_ServiceSet_LookupEx"},
                                  {"cdsEventLookup", "vkc_Event_LookupEx"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
  }
  void TearDown() override {
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
  }
};

}  // namespace

TEST(TourServiceOrderData, TheServerReadsWhatTheClientWrites) {
  const std::string Stay = Words({2027, 6, 1, 14, 0, 0, 0, 2027, 6, 8, 12, 0, 0, 0});
  const std::string Good = Bytes({46539, 46546, 2, 1, 29221, 2, -1}) + Bytes({1, 3}) + Stay + Bytes({7, 2, 1, 2});
  const auto D = ParseTourServiceOrderData(Good);
  EXPECT_EQ(D.BeginDay, 46539);
  ASSERT_EQ(D.Tourists.size(), 2u);
  EXPECT_EQ(D.Tourists[1].BirthDay, -1);
  ASSERT_EQ(D.HotelOrders.size(), 1u);
  EXPECT_NEAR(D.HotelOrders[0].BeginDate, 46539 + 14.0 / 24, 1e-9);
  EXPECT_EQ(D.HotelOrders[0].TouristIds, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(ParseTourServiceOrderData("").Tourists.empty());

  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case Bad[] = {
      {"cut inside the trip days", Good.substr(0, 6)},
      {"negative tourist count", Bytes({46539, 46546, -1})},
      {"more tourists than sent", Bytes({46539, 46546, 3, 1, 2})},
      {"cut inside a stay", Good.substr(0, Good.size() - 20)},
      {"thirteenth month", Bytes({46539, 46546, 0, 1, 3}) + Words({2027, 13, 1, 0, 0, 0, 0}) + Stay.substr(14) +
                               Bytes({7, 0})},
      {"negative tourists of a stay", Bytes({46539, 46546, 0, 1, 3}) + Stay + Bytes({7, -5})},
  };
  for (const auto& C : Bad) {
    try {
      ParseTourServiceOrderData(C.Bytes);
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), SInvalidTourServiceOrderData) << C.Name;
    }
  }
}

TEST_F(TTourServicesLoad, TheDemoBooksServicesAndItsNecessaryOrders) {
  TvkoOrderBookFrameTree Tree;
  Tree.SetAppServer(Server.Providers);
  ASSERT_TRUE(Tree.Open(Variant(1)));  // book 1520: tour 10, two tourists in one room of hotel 1
  TvkoTourServicesLoadData Load(&Tree.BookFrame(), [&](TgarClientDataSet& D) { D.SetAppServer(Server.Providers); });
  EXPECT_FALSE(Load.LoadTourServices(1, Variant::Null(), Variant::Null(), Variant(46539.0), Variant(46546.0), true,
                                     Variant::Null()));
  ASSERT_TRUE(Load.LoadForBook(1, true));
  auto& E = Load.Engine();
  // The excursion point: the arboretum, the (inactive) jeep tour, the yacht cruise, the breakfast
  // of the set, and the insurance its rules add.
  std::vector<int32_t> Ids;
  for (const auto& S : E.Packet().Services) Ids.push_back(S.ServiceId);
  EXPECT_EQ(Ids, (std::vector<int32_t>{70, 74, 180, 181, 71}));
  ASSERT_EQ(E.ContractList().size(), 4u);

  // Without a stay chosen: the services available by default, on every day of the trip.
  Load.SetHotelContextFor(Variant::Null());
  int32_t Arboretum = 0, Yacht = 0;
  for (const auto& R : E.DateList()) {
    if (R.ServiceId == 70) ++Arboretum;
    if (R.ServiceId == 180) ++Yacht;
  }
  EXPECT_EQ(Arboretum, 8);
  EXPECT_EQ(Yacht, 1);  // one fixed weekend within the trip (the book has a stay)
  for (const auto& R : E.DateList())
    if (R.ServiceId == 180) {
      EXPECT_TRUE(R.OrderFixedDate);
      EXPECT_EQ(R.BeginDate, 46543);
      EXPECT_EQ(R.EndDate, 46544);
      EXPECT_EQ(R.ContractId, 901);
    }

  // Necessary services: breakfast for the stay, insurance for both tourists over the trip.
  TvkoSvcBook Book = Load.ReadBook();
  ASSERT_EQ(Book.Tourists.size(), 2u);
  ASSERT_EQ(Book.HotelOrders.size(), 1u);
  EXPECT_EQ(Book.HotelOrders[0].Places.size(), 2u);
  E.SetTourPeriod(Book, 46539, 46546, false, true);
  ASSERT_EQ(E.Reservation().size(), 4u);
  EXPECT_EQ(E.Reservation()[0].ServiceId, 181);
  EXPECT_EQ(E.Reservation()[0].LinkedAbodeOrderId, 1);
  EXPECT_EQ(E.Reservation()[0].OrderAmount, 7);
  EXPECT_EQ(E.Reservation()[2].ServiceId, 71);
  EXPECT_FALSE(E.Reservation()[2].LinkedAbodeOrderId);
  EXPECT_EQ(E.Reservation()[2].OrderAmount, 8);
  ASSERT_EQ(E.PreliminaryOrders().size(), 2u);
  EXPECT_TRUE(E.HasUndecidedRows());
  ASSERT_TRUE(E.StoreOrders(Book, 46500));
  ASSERT_EQ(Book.Orders.size(), 3u);
  EXPECT_EQ(Book.Orders[1].OrderNumber, 3);
  EXPECT_EQ(Book.Orders[1].LinkedAbodeOrderId, 1);
  EXPECT_EQ(Book.Orders[1].Tourists.size(), 2u);
  EXPECT_EQ(Book.Orders[1].Contract.SupplierId, 40);
  EXPECT_EQ(Book.Orders[2].OrderNumber, 4);
  EXPECT_EQ(Book.Orders[2].Contract.GiveByContractId, 902);
  EXPECT_EQ(Book.Orders[2].Contract.OrgId, 1);  // the insurer's contract has no supplier

  // The same tour again without Force asks nothing; the period inside keeps the list.
  const size_t Rows = E.DateList().size();
  ASSERT_TRUE(Load.LoadForBook(1, false));
  EXPECT_EQ(E.DateList().size(), Rows);
}

// A changed service set or tour, announced by an auto-refresh notice, reloads the open services;
// other notices leave them.
TEST_F(TTourServicesLoad, AServiceSetsAgesOfTouristsWithoutASeatComeFromItsLookup) {
  const TvkoSvcReference R = TvkoTourServicesLoadData::ReadReference();
  ASSERT_EQ(R.ServiceSets.count(5), 1u);
  EXPECT_EQ(R.ServiceSets.at(5).InitialAge, TvkoOptInt(2));  // the Sochi excursions
  EXPECT_EQ(R.ServiceSets.at(5).NoSeatAge, TvkoOptInt(6));
  ASSERT_EQ(R.ServiceSets.count(6), 1u);
  EXPECT_FALSE(R.ServiceSets.at(6).NoSeatAge.has_value());  // the insurance seats nobody
  EXPECT_FALSE(R.ServiceSets.at(6).InitialAge.has_value());
}

TEST_F(TTourServicesLoad, AServiceSetNoticeReloadsTheServices) {
  TvkoOrderBookFrameTree Tree;
  Tree.SetAppServer(Server.Providers);
  ASSERT_TRUE(Tree.Open(Variant(1)));
  TvkoTourServicesLoadData Load(&Tree.BookFrame(), [&](TgarClientDataSet& D) { D.SetAppServer(Server.Providers); });
  ASSERT_TRUE(Load.LoadForBook(0, true));
  auto Prefix = [&] {
    for (const auto& S : Load.Engine().Packet().Services)
      if (S.ServiceId == 70) return S.VoucherNumberPrefix;
    return std::string("-");
  };
  ASSERT_EQ(Prefix(), "EX%YY%-");
  // The arboretum's vouchers are numbered otherwise now.
  Server.Server->Database().ExecScript("UPDATE vkc_tourservicerule SET VoucherNumberPrefix = 'AR%YY%-' WHERE Id = 1;");
  struct Case {
    const char* Tag;
    const char* Prefix;
  };
  const Case Cases[] = {{"vkc_Hotel", "EX%YY%-"}, {"VKC_SERVICESET", "AR%YY%-"}};
  for (const Case& C : Cases) {
    BroadcastAutoRefresh(nullptr, C.Tag, Variant::Null(), arkModified, false);
    EXPECT_EQ(Prefix(), C.Prefix) << C.Tag;
  }
  Server.Server->Database().ExecScript("UPDATE vkc_tourservicerule SET VoucherNumberPrefix = 'T%YY%-' WHERE Id = 1;");
  BroadcastAutoRefresh(nullptr, "vkc_Tour", Variant::Null(), arkModified, false);
  EXPECT_EQ(Prefix(), "T%YY%-");
}
