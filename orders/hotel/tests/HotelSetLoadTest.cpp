// The hotel set evaluator over the stand-in's provider: a small set of its own (one hotel, three
// placings, two packets, three services) inserted into a private database.
#include <gtest/gtest.h>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/hotel/tests/HotelTestDays.h"

namespace {

// January 2027: day d is 46387 + d.

// Set 90 of hotel 1: check-in 14:00, check-out 12:00, a packet necessary every day; 10 to 20
// January check-in 15:00 and check-out at noon of the next day, food necessary too. Placings: a
// double and a single (confirmation on 5 and 6 January) of the standard room, two adults and a
// child on an extra bed in the sea-view room. Packets: breakfast necessary for adults and children
// in runs of at most 7 nights; half board only 3 to 12 January (at least 3 nights) and on the fixed
// dates 20 to 22 January. Services: the resort fee (necessary, per tourist and day), parking (per
// 24 hours), spa only with half board. Set 91: two necessary packets on the same days.
const char* SetFixture = R"SQL(
INSERT INTO vkc_hotelset (Id, HotelId, ShortName, Name_multilanguage, CalendarId) VALUES
  (90, 1, 'Тест 90', 'RUS=Тестовый набор', NULL), (91, 1, 'Тест 91', 'RUS=Набор с ошибкой', NULL);
INSERT INTO vkc_hotelsetrules (HotelSetId, NoSeatAge, InitialAge, TouristAgeMethod) VALUES (90, 2, 0, 1), (91, NULL, 0, 2);
INSERT INTO vkc_hotelsetoption (Id, HotelSetId, DateGridId, BeginDate, EndDate, CalendarId, CheckInTime, CheckOutTime) VALUES
  (900, 90, NULL, NULL, NULL, NULL, 0.5833333333333334, 0.5),
  (901, 90, 9, 46397, 46407, NULL, 0.625, 1.5),
  (910, 91, NULL, NULL, NULL, NULL, 0.5, 0.5);
INSERT INTO vkc_hotelsetoptionrules (HotelSetOptionId, Name, IsPacketNecessary, IsFoodNecessary, Type, Mask) VALUES
  (900, 'Основные', 1, 0, NULL, NULL), (901, 'Середина января', 1, 1, 3, 0), (910, NULL, 1, 0, NULL, NULL);
INSERT INTO vkc_hsservicesequence (Id, HotelSetOptionId, NumberPosition, ServiceId, FirstLast) VALUES
  (900, 900, 0, 75, 3), (901, 901, 0, 75, 3);
INSERT INTO vkc_hsroomplacinglist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, HotelRoomCategoryId, RoomPlacingId,
  PricePerRoom, MaxNoSeatQuantity) VALUES
  (900, 90, 1, 0, 11, 21, 0, NULL), (901, 90, 1, 0, 11, 22, 0, 1), (902, 90, 1, 0, 13, 23, 1, NULL),
  (910, 91, 1, 0, 11, 21, 0, NULL);
INSERT INTO vkc_hsabodepacketlist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, OrderStep, MinOrderPeriod,
  MaxOrderPeriod, AbodePacketId) VALUES
  (900, 90, 1, 0, 1, NULL, 1, 7, 31), (901, 90, 0, 0, 0, NULL, 3, NULL, 35),
  (910, 91, 1, 0, 1, NULL, NULL, NULL, 31), (911, 91, 1, 0, 1, NULL, NULL, NULL, 35);
INSERT INTO vkc_hsabodepacketservicelist (Id, HSAbodePacketListId, ServiceId, OrderAmount) VALUES
  (900, 900, 76, NULL), (901, 901, 76, NULL), (902, 901, 77, 2);
INSERT INTO vkc_hsservicelist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, MinOrderAmount, ServiceId,
  IncludeToVoucher) VALUES
  (900, 90, 1, 0, 1, NULL, 75, 0), (901, 90, 1, 0, 0, NULL, 72, 1), (902, 90, 1, 1, 0, 1, 73, 1);
INSERT INTO vkc_hsavail (Id, Kind, ListId, Name, Voided, OrderFixedDate, IsNeedConfirm, BeginDate, EndDate, Type, Mask,
  IsNecessary, MinOrderPeriod) VALUES
  (900, 'R', 901, 'Праздники', 0, 0, 1, 46392, 46393, 3, 0, 0, NULL),
  (901, 'P', 901, 'Начало января', 0, 0, 0, 46390, 46399, 3, 0, 0, 3),
  (902, 'P', 901, 'Заезд 20-22', 0, 1, 0, 46407, 46409, 3, 0, 0, NULL);
INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, TouristTypeId, HotelRoomCategoryId, RoomPlacingId, AbodePacketId) VALUES
  (900, 'P', 900, 'T', 1, NULL, NULL, NULL), (901, 'P', 900, 'T', 5, NULL, NULL, NULL),
  (902, 'S', 902, 'A', NULL, NULL, NULL, 35);
)SQL";

struct THotelSetFixture : ::testing::Test {
  // One server for the suite: the tests only read.
  static inline std::unique_ptr<TStandInServer> Server;
  static void SetUpTestSuite() {
    Server = std::make_unique<TStandInServer>("hotelset");
    Server->Server->Database().ExecScript(SetFixture);
  }
  static void TearDownTestSuite() { Server.reset(); }
  TStandInServer& S = *Server;
  TpulClientDataSet Placings, Services, Hotels;
  std::unique_ptr<TvkcHotelSetLoad> Load;

  void SetUp() override {
    for (auto [Lookup, Name, Provider] : {std::tuple{&Placings, "cdsRoomPlacingLookup", "vkc_RoomPlacing_LookupEx"},
                                          std::tuple{&Services, "cdsServiceLookup", "vkc_Service_LookupEx"},
                                          std::tuple{&Hotels, "cdsHotelLookup", "vkc_Hotel_LookupEx"}}) {
      Lookup->SetAppServer(S.Providers);
      Lookup->SetProviderName(Provider);
      RegisterVkcLookup(Name, Lookup);
    }
    Load = std::make_unique<TvkcHotelSetLoad>([this](TgarClientDataSet& D) { D.SetAppServer(S.Providers); });
  }
  void TearDown() override {
    Load.reset();
    for (const char* Name : {"cdsRoomPlacingLookup", "cdsServiceLookup", "cdsHotelLookup"}) UnregisterVkcLookup(Name);
  }
  void Load90() { ASSERT_TRUE(Load->LoadHotelSet(Variant(90), Jan(1), Jan(25))); }
  std::vector<std::pair<double, double>> PacketPeriods(int32_t Packet, const Variant& TouristType, double B, double E,
                                                       int32_t Necessary = 0) {
    TvkcDurationCheckItemAvailData Filter;
    Filter.RoomCategoryId = Variant(11);
    Filter.RoomPlacingId = Variant(21);
    Filter.TouristTypeId = TouristType;
    Filter.NecessaryFilter = Necessary;
    TvkcDurationItemPeriodInfoList List;
    Load->AbodePackets().FindByPacket(Variant(Packet))->SplitPeriods(&Filter, B, E, List);
    std::vector<std::pair<double, double>> R;
    for (const auto& P : List) R.emplace_back(P.BeginDate, P.EndDate);
    return R;
  }
};

using TPeriods = std::vector<std::pair<double, double>>;

}  // namespace

TEST_F(THotelSetFixture, LoadsOnceAndKeepsTheSetOnANullId) {
  EXPECT_FALSE(Load->LoadHotelSet(Variant::Null(), Jan(1), Jan(5)));
  EXPECT_FALSE(Load->LoadHotelSet(Variant(12345), Jan(1), Jan(5)));
  EXPECT_TRUE(VarIsEmptyValue(Load->LoadedId()));
  EXPECT_TRUE(VarIsEmptyValue(Load->GetNoSeatAge()));
  ASSERT_TRUE(Load->LoadHotelSet(Variant(90), Jan(1), Jan(5)));
  EXPECT_EQ(VarToIntOrZero(Load->GetNoSeatAge()), 2);
  EXPECT_EQ(VarToIntOrZero(Load->GetTouristAgeMethod()), 1);
  EXPECT_EQ(Load->RoomPlacings().Count(), 3);
  EXPECT_EQ(Load->AbodePackets().Count(), 2);
  EXPECT_EQ(Load->Services().Count(), 3);
  // The same id again is not reloaded: the first stay stays remembered.
  EXPECT_TRUE(Load->LoadHotelSet(Variant(90), Jan(7), Jan(9)));
  EXPECT_EQ(Load->BeginDate(), Jan(1));
  EXPECT_FALSE(Load->LoadHotelSet(Variant::Null(), Jan(1), Jan(5)));
  EXPECT_EQ(VarToIntOrZero(Load->LoadedId()), 90);
  ASSERT_TRUE(Load->LoadHotelSet(Variant(91), Jan(1), Jan(5)));
  EXPECT_TRUE(VarIsEmptyValue(Load->GetNoSeatAge()));
  EXPECT_EQ(Load->AbodePackets().Count(), 2);
  // Services come with their lookup's method, type and individual flag.
  Load90();
  const TvkcServiceTimetableItem* Fee = Load->Services().FindByService(Variant(75));
  ASSERT_NE(Fee, nullptr);
  EXPECT_EQ(Fee->ServiceMethod, 2);
  EXPECT_TRUE(Fee->IsIndividual);
  EXPECT_FALSE(Load->GetServiceItemFlag(Variant(75)));
  EXPECT_TRUE(Load->GetServiceItemFlag(Variant(72)));
  EXPECT_FALSE(Load->GetServiceItemFlag(Variant(999)));
  EXPECT_EQ(VarToIntOrZero(Load->AbodePackets().FindByPacket(Variant(35))->Services.GetOrderAmount(Variant(77))), 2);
}

TEST_F(THotelSetFixture, CheckTimesByDate) {
  Load90();
  struct Case {
    double Date;
    double In, Out;
    int32_t OverDay;
  } Cases[] = {{Jan(2), 14.0 / 24, 0.5, 0}, {Jan(10), 15.0 / 24, 1.5, 1}, {Jan(20), 15.0 / 24, 1.5, 1}, {Jan(21), 14.0 / 24, 0.5, 0}};
  for (const auto& C : Cases) {
    EXPECT_NEAR(Load->GetCheckInTime(C.Date), C.In, 1e-9) << C.Date;
    EXPECT_NEAR(Load->GetCheckOutTime(C.Date + 0.3), C.Out, 1e-9) << C.Date;
    EXPECT_EQ(Load->GetOverDayCount(C.Date), C.OverDay) << C.Date;
  }
  double B = Jan(2) + 0.9, E = Jan(12) + 0.1;
  EXPECT_TRUE(Load->ApplyCheckTimes(B, E));
  EXPECT_NEAR(B, Jan(2) + 14.0 / 24, 1e-9);
  EXPECT_NEAR(E, Jan(12) + 1.5, 1e-9);
}

TEST_F(THotelSetFixture, PacketsAreCutIntoOrderablePeriods) {
  Load90();
  struct Case {
    int32_t Packet;
    Variant TouristType;
    double B, E;
    TPeriods Expected;
  } Cases[] = {
      // Ten nights with at most seven: seven, then three.
      {31, Variant(1), Jan(1), Jan(10), {{Jan(1), Jan(7)}, {Jan(8), Jan(10)}}},
      // The child on an extra bed is listed; an infant is not.
      {31, Variant(5), Jan(1), Jan(3), {{Jan(1), Jan(3)}}},
      {31, Variant(3), Jan(1), Jan(3), {}},
      // Half board only 3 to 12 January, at least three nights; the fixed dates as they stand.
      {35, Variant(1), Jan(1), Jan(25), {{Jan(3), Jan(12)}, {Jan(20), Jan(22)}}},
      // A fixed period partly outside the range gives nothing.
      {35, Variant(1), Jan(1), Jan(21), {{Jan(3), Jan(12)}}},
      // A run shorter than the minimum gives nothing.
      {35, Variant(1), Jan(11), Jan(14), {}},
      // A tourist without a place is refused by an item without tourist limits.
      {35, Variant(2), Jan(1), Jan(25), {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(PacketPeriods(C.Packet, C.TouristType, C.B, C.E), C.Expected) << C.Packet << " " << C.B;
  EXPECT_TRUE(Load->CheckAbodePacketPeriod(Variant(90), Jan(1), Jan(5), Variant(21), Variant(11), Variant(1), Variant(31)));
  EXPECT_FALSE(Load->CheckAbodePacketPeriod(Variant(90), Jan(13), Jan(18), Variant(21), Variant(11), Variant(1), Variant(35)));
  EXPECT_FALSE(Load->CheckAbodePacketPeriod(Variant(90), Jan(1), Jan(5), Variant(21), Variant(11), Variant(1), Variant(33)));
  EXPECT_TRUE(Load->CheckAbodePackets(Variant(90), Jan(1), Jan(5), Variant(21), Variant(11), Variant(1), Variant()));
  EXPECT_TRUE(Load->CheckAbodePacketForRoomPlacing(Variant(90), Jan(1), Jan(5), Variant(23), Variant(13), Variant(31)));
  // Without tourist limits a packet suits the adults and the child of the placing alike.
  EXPECT_TRUE(Load->CheckAbodePacketForRoomPlacing(Variant(90), Jan(1), Jan(5), Variant(23), Variant(13), Variant(35)));
  EXPECT_FALSE(Load->CheckAbodePacketForRoomPlacing(Variant(90), Jan(1), Jan(5), Variant(23), Variant(13), Variant(33)));
  EXPECT_FALSE(Load->CheckAbodePacketForRoomPlacing(Variant(90), Jan(1), Jan(5), Variant(), Variant(13), Variant(31)));
}

TEST_F(THotelSetFixture, NecessaryPacketsOfAStay) {
  Load90();
  TpulClientDataSet Rows;
  for (auto [Name, Type] : {std::pair{"AbodePacketId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                            {"OrderAmount", ftInteger}, {"IsNecessary", ftBoolean}, {"ClasterState", ftInteger},
                            {"TouristTypeId", ftInteger}})
    Rows.FieldDefs().Add(Name, Type);
  Rows.CreateDataSet();
  ASSERT_TRUE(Load->AddNecessaryAbodePackets(Jan(1), 10, Variant(21), Variant(11), Rows, Variant(1), true));
  struct Row {
    int32_t Packet;
    double B, E;
    int32_t Amount;
  } Expected[] = {{31, Jan(1) + 14.0 / 24, Jan(7) + 0.5, 7}, {31, Jan(8) + 14.0 / 24, Jan(10) + 1.5, 3}};
  ASSERT_EQ(Rows.RecordCount(), 2);
  Rows.First();
  for (const auto& R : Expected) {
    EXPECT_EQ(VarToIntOrZero(Rows.FieldByName("AbodePacketId")->Value()), R.Packet);
    EXPECT_NEAR(VarToFloatOrZero(Rows.FieldByName("BeginDate")->Value()), R.B, 1e-6);
    EXPECT_NEAR(VarToFloatOrZero(Rows.FieldByName("EndDate")->Value()), R.E, 1e-6);
    EXPECT_EQ(VarToIntOrZero(Rows.FieldByName("OrderAmount")->Value()), R.Amount);
    EXPECT_EQ(VarToIntOrZero(Rows.FieldByName("ClasterState")->Value()), 1);
    EXPECT_TRUE(VarToBoolOrFalse(Rows.FieldByName("IsNecessary")->Value()));
    Rows.Next();
  }
  // Two necessary packets on one day stop the booking.
  ASSERT_TRUE(Load->LoadHotelSet(Variant(91), Jan(1), Jan(3)));
  Rows.EmptyDataSet();
  try {
    Load->AddNecessaryAbodePackets(Jan(1), 3, Variant(21), Variant(11), Rows, Variant(1), true);
    FAIL() << "overlapping packets passed";
  } catch (const EpulError& E) {
    EXPECT_NE(std::string(E.what()).find("Ошибка в наборе услуг \"Тест 91\" в период с 01.01.2027 по 03.01.2027. На одну и "
                                          "ту же дату назначены несколько обязательных пакетов!"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(Rows.RecordCount(), 1);  // the first packet's row stays
  EXPECT_EQ(Load->OverlapMessage(1, Jan(1), Jan(3)).rfind("Заказ проживания для объекта размещения ", 0), 0u);
  EXPECT_NE(Load->OverlapMessage(1, Jan(1), Jan(3)).find("обратитесь в компанию туроператор."), std::string::npos);
  // Without the check both packets are listed.
  Rows.EmptyDataSet();
  EXPECT_TRUE(Load->AddNecessaryAbodePackets(Jan(1), 3, Variant(21), Variant(11), Rows, Variant(1), false));
  EXPECT_EQ(Rows.RecordCount(), 2);
}

TEST_F(THotelSetFixture, PlacingsPlacesAndConfirmation) {
  Load90();
  struct Case {
    int32_t Category, Placing;
    std::vector<int32_t> Kinds;
    int32_t NoSeat;
    bool PerRoom;
  } Cases[] = {{11, 21, {1, 2}, 2, false}, {11, 22, {1, 2}, 1, false}, {13, 23, {1, 2, 5}, 2, true}, {13, 21, {2}, 0, false}};
  for (const auto& C : Cases) {
    EXPECT_EQ(Load->GetPlaceKinds(Variant(C.Category), Variant(C.Placing)), C.Kinds) << C.Placing;
    EXPECT_EQ(Load->GetMaxNoSeatCount(Variant(C.Category), Variant(C.Placing)), C.NoSeat) << C.Placing;
    EXPECT_EQ(Load->IsRoomPlacingPricePerRoom(Variant(C.Category), Variant(C.Placing)), C.PerRoom) << C.Placing;
  }
  EXPECT_EQ(Load->GetRoomCategoryIds(), (std::vector<int32_t>{11, 13}));
  EXPECT_EQ(Load->GetRoomPlacingIds(Variant(11)), (std::vector<int32_t>{21, 22}));
  EXPECT_EQ(Load->GetAbodePacketIds(), (std::vector<int32_t>{31, 35}));
  EXPECT_TRUE(Load->IsRoomPlacingConfirmNeeded(Variant(11), Variant(22), Jan(4), Jan(6)));
  EXPECT_FALSE(Load->IsRoomPlacingConfirmNeeded(Variant(11), Variant(22), Jan(1), Jan(4)));
  EXPECT_FALSE(Load->IsRoomPlacingConfirmNeeded(Variant(11), Variant(21), Jan(4), Jan(6)));
  EXPECT_TRUE(Load->CheckRoomPlacingPeriod(Variant(90), Jan(1), Jan(9), Variant(11), Variant(22), Jan(1), Jan(9)));
  EXPECT_FALSE(Load->CheckRoomPlacingPeriod(Variant(90), Jan(1), Jan(9), Variant(13), Variant(21), Jan(1), Jan(9)));
}

TEST_F(THotelSetFixture, ServicePeriodsAndPacketLimits) {
  Load90();
  TvkcServiceItemPeriodList List;
  Load->CollectServicePeriods(List, Jan(1), Jan(5), Variant(21), Variant(11), Variant(1), true, Variant(), 1);
  ASSERT_EQ(List.size(), 1u);
  EXPECT_EQ(List[0].ServiceItem->ServiceId, 75);
  EXPECT_EQ(List[0].BeginDate, Jan(1));
  EXPECT_EQ(List[0].EndDate, Jan(5));
  EXPECT_EQ(List[0].OrderAmount, 5);
  // Spa only with half board: refused without packets, offered on the packet's days.
  struct Case {
    Variant Packets;
    bool Orderable;
  } Cases[] = {{Variant(), false}, {Variant(31), false}, {Variant(35), true}};
  for (const auto& C : Cases)
    EXPECT_EQ(Load->CheckServicePeriod(Variant(90), Jan(1), Jan(5), Variant(73), Variant(1), Variant(11), Variant(21), C.Packets),
              C.Orderable);
  EXPECT_TRUE(Load->CheckServiceOrder(Variant(90), Jan(1), Jan(5), Variant(72), Variant(11), Variant(21)));
  // The optional services: parking once, never the spa (limited to packets).
  std::vector<int32_t> Seen;
  Load->EnumerateServices(Variant(11), Jan(1), Jan(5), [&](const TvkcEnumeratedService& S) { Seen.push_back(S.ServiceId); });
  EXPECT_EQ(Seen, (std::vector<int32_t>{72}));
}

TEST_F(THotelSetFixture, NecessaryPeriodsFollowTheOptions) {
  Load90();
  auto Data = Load->Options().GetIsNecessaryData(Jan(8), Jan(12));
  ASSERT_EQ(Data->PacketPeriods.Count(), 1);
  const TvkcIsNecessaryPeriod P = Data->PacketPeriods.GetPeriod(0);
  EXPECT_EQ(P.PacketBeginDate, Jan(8));
  EXPECT_EQ(P.PacketEndDate, Jan(11));
  EXPECT_NEAR(P.BeginDate, Jan(8) + 14.0 / 24, 1e-9);
  EXPECT_NEAR(P.EndDate, Jan(11) + 1.5, 1e-9);
  ASSERT_EQ(Data->FoodPeriods.Count(), 1);
  EXPECT_EQ(Data->FoodPeriods.GetPeriod(0).PacketBeginDate, Jan(10));
  EXPECT_NEAR(Data->FoodPeriods.GetPeriod(0).BeginDate, Jan(10) + 15.0 / 24, 1e-9);
  EXPECT_EQ(Data->TreatmentPeriods.Count(), 0);
  EXPECT_THROW(Data->TreatmentPeriods.GetPeriod(0), EpulError);
  EXPECT_TRUE(Load->Options().AnyPacketNecessary(Jan(1), Jan(2)));
  EXPECT_TRUE(Load->IsPacketNecessary(Variant(90), Jan(1), Jan(25), Jan(3)));
}

TEST_F(THotelSetFixture, PacketBoardCells) {
  Load90();
  TpulClientDataSet Lines, Cells;
  Lines.FieldDefs().Add("id", ftInteger);
  Lines.FieldDefs().Add("AbodePacketId", ftInteger);
  Lines.CreateDataSet();
  for (auto [Name, Type] : {std::pair{"id", ftInteger}, {"Masterid", ftInteger}, {"BeginDate", ftDateTime},
                            {"EndDate", ftDateTime}, {"IsNecessary", ftBoolean}})
    Cells.FieldDefs().Add(Name, Type);
  Cells.CreateDataSet();
  Load->FillPacketAvailabilityBoard(Variant(90), Jan(1), Jan(22), Cells, Lines, Variant(11), Variant(21), Variant(1));
  ASSERT_EQ(Lines.RecordCount(), 2);
  // Breakfast every day (the last one stays: its check-out is not later than midnight); half board
  // 3 to 12 January and one cell for the fixed dates.
  int32_t Breakfast = 0, HalfBoard = 0;
  for (Cells.First(); !Cells.Eof(); Cells.Next())
    (VarToIntOrZero(Cells.FieldByName("Masterid")->Value()) == 101 ? Breakfast : HalfBoard)++;
  EXPECT_EQ(Breakfast, 22);
  EXPECT_EQ(HalfBoard, 11);
  EXPECT_TRUE(Cells.Locate("Masterid;BeginDate", VarArrayOf({Variant(102), Variant(TDateTime(Jan(20)))}), 0));
  EXPECT_EQ(VarToFloatOrZero(Cells.FieldByName("EndDate")->Value()), Jan(22));
}
