// The evaluator as the order book asks it: a book's abode orders on the stand-in's set 90 lack
// its necessary breakfast and resort fee, and the program's start-up gives every book one.
#include <gtest/gtest.h>

#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/tests/TestLookups.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

const char* Fixture = R"SQL(
INSERT INTO vkc_hotelset (Id, HotelId, ShortName, Name_multilanguage, CalendarId) VALUES (90, 1, 'Тест 90', NULL, NULL);
INSERT INTO vkc_hotelsetrules (HotelSetId, NoSeatAge, InitialAge, TouristAgeMethod) VALUES (90, 2, 0, 1);
INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (900, 90, 0.5, 0.5);
INSERT INTO vkc_hotelsetoptionrules (HotelSetOptionId, IsPacketNecessary) VALUES (900, 1);
INSERT INTO vkc_hsservicesequence (Id, HotelSetOptionId, NumberPosition, ServiceId, FirstLast) VALUES (900, 900, 0, 75, 3);
INSERT INTO vkc_hsroomplacinglist (Id, HotelSetId, HotelRoomCategoryId, RoomPlacingId) VALUES (900, 90, 11, 21);
INSERT INTO vkc_hsabodepacketlist (Id, HotelSetId, IsNecessary, AbodePacketId) VALUES (900, 90, 1, 31);
INSERT INTO vkc_hsservicelist (Id, HotelSetId, IsNecessary, ServiceId) VALUES (900, 90, 1, 75);
)SQL";

}  // namespace

TEST(BookHotelSet, TheDifferenceListsWhatTheSetMakesNecessary) {
  TStandInServer S("bookhotelset");
  S.Server->Database().ExecScript(Fixture);
  TpulClientDataSet Placings, Services;
  // The registry receives the addresses of these two locals, so both names are unregistered at the
  // end, before the datasets are destroyed.
  for (auto [Lookup, Name, Provider] : {std::tuple{&Placings, "cdsRoomPlacingLookup", "vkc_RoomPlacing_LookupEx"},
                                        std::tuple{&Services, "cdsServiceLookup", "vkc_Service_LookupEx"}}) {
    Lookup->SetAppServer(S.Providers);
    Lookup->SetProviderName(Provider);
    RegisterVkcLookup(Name, Lookup);
  }
  {
    // Declared before the book because the tree is given its address; destruction in reverse order
    // lets the tree go first.
    TvkoBookHotelSetLoad Load([&](TgarClientDataSet& D) { D.SetAppServer(S.Providers); });
    TOrderBookFixture B;
    auto Lookups = std::make_shared<TTestLookups>();
    TTestLookups::Add(Lookups->Make("Service", {"Id", "ServiceTypeId"}), {V(75), V(100)});
    B.Tree->SetHotelSetLoad(&Load);
    // 1 to 5 January 2027, four nights, one adult on a main place; nothing ordered yet.
    B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"HotelSetId", V(90)}, {"RoomCategoryId", V(11)},
                            {"BeginDate", Variant(TDateTime(46388.5))}, {"EndDate", Variant(TDateTime(46392.5))},
                            {"OrderAmount", V(4)}});
    B.Row(B.Rooms(), {{"Id", V(10)}, {"AbodeOrderId", V(1)}, {"RoomPlacingId", V(21)}});
    // Place 100 hangs on room 10, and that on order 1; tourist 5 is the one expected in the
    // difference.
    B.Row(B.Places(), {{"Id", V(100)}, {"AbodeOrderRoomId", V(10)}, {"AbodeOrderId", V(1)}, {"TouristId", V(5)},
                       {"TouristTypeId", V(1)}, {"IsMain", Variant(true)}});
    B.Open();
    const auto Snapshot = BuildNecessaryServicesDiff(B.Tree, Lookups, "ru");
    ASSERT_NE(Snapshot, nullptr);
    bool Packet = false, Fee = false;
    // Flags instead of positions leave the order and number of rows open, while each row must
    // still belong to tourist 5 alone.
    for (int32_t I = 0; I < Snapshot->GetCount(); ++I) {
      auto& R = Snapshot->GetItem(I);
      EXPECT_EQ(R.Tourists(), (TvkoTouristIdArray{5}));
      if (VarToIntDef(R.GetValue("AbodePacketId"), 0) == 31) Packet = true;
      if (VarToIntDef(R.GetValue("ServiceId"), 0) == 75) Fee = true;
    }
    EXPECT_TRUE(Packet);
    EXPECT_TRUE(Fee);
  }
  UnregisterVkcLookup("cdsRoomPlacingLookup");
  UnregisterVkcLookup("cdsServiceLookup");
}

TEST(BookHotelSet, StartUpGivesEveryBookAnEvaluator) {
  // Clears any earlier registration, so the null check below starts from a known state.
  UnregisterHotelOrders();
  {
    TOrderBookFixture B;
    EXPECT_EQ(B.Tree->GetHotelSetLoad(), nullptr);
  }
  RegisterHotelOrders();
  {
    TOrderBookFixture B;
    IvkcHotelSetLoad* Load = B.Tree->GetHotelSetLoad();
    ASSERT_NE(Load, nullptr);
    // Asking again yields the same object, so a caller may keep the pointer while the book lives.
    EXPECT_EQ(B.Tree->GetHotelSetLoad(), Load);
    EXPECT_FALSE(Load->LoadHotelSet(Variant::Null(), Variant(), Variant()));
  }
  UnregisterHotelOrders();
}

// Taking the hotel orders away leaves the other kinds' release of their holds in place, and
// registering again chains nothing twice.
TEST(BookHotelSet, UnregisteringKeepsTheOtherKindsRelease) {
  // A reference to the shared hook: assigning through it changes the hook for the whole program,
  // hence the copy in Saved.
  auto& Hook = TvkoOrderBookEditorBook::ReleaseAtBoardHook();
  const auto Saved = Hook;
  std::vector<int32_t> Released;
  auto Inner = Hook;
  // Inner is captured by value; calling through Hook itself would re-enter this lambda without
  // end.
  Hook = [Inner, &Released](int32_t Kind, const Variant& Ids) {
    if (Kind == 102) Released.push_back(Kind);
    else if (Inner) Inner(Kind, Ids);
  };
  UnregisterHotelOrders();
  ASSERT_TRUE(Hook);
  Hook(102, Variant(7));
  EXPECT_EQ(Released, std::vector<int32_t>{102});
  // An unregistered kind 101 reaches no server.
  Hook(101, Variant(7));
  RegisterHotelOrders();
  RegisterHotelOrders();
  ASSERT_TRUE(Hook);
  Hook(102, Variant(8));
  EXPECT_EQ(Released, (std::vector<int32_t>{102, 102}));
  // The lambda holds a reference to the local Released, so it must not stay installed after the
  // test returns.
  Hook = Saved;
}
