// The reservation variants model over offer rows of the accommodation offer structure: lines and
// places with their packets and services, the texts and hints of the variants grid, and the
// comparison of two sets of variants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "orders/model/tests/TestLookups.h"
#include "orders/model/vkoCommonClasses.h"
#include "orders/model/vkoReservationVariants.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

// 10 May 2027 and the days after it.
double May(int Day) { return double(EncodeDate(2027, 5, 10)) + Day - 10; }

// Holds what the tests share: the offer tables and three reference lookups. A test appends offer
// rows with Offer or Row, loads the current one into a TvkoReservationVariantsData with Load, and
// then asks for texts, hints and costs by line or place number. The lookups are registered by name
// outside the fixture, so SetUp and TearDown have to stay in step.
struct TReservationVariantsTest : ::testing::Test {
  TTestLookups Lookups;
  // A lookup keyed by its Id, as the reference lookups are.
  TpulClientDataSet& Make(const std::string& Name, const std::vector<std::string>& Columns) {
    // TTestLookups::Make returns a dataset that is already created. The key flags go on a field
    // definition, so the dataset is closed, changed and created again. The first column gets the
    // flags, so the Id has to come first in Columns.
    TpulClientDataSet& D = Lookups.Make(Name, Columns);
    D.Close();
    D.FieldDefs()[0].SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    D.CreateDataSet();
    return D;
  }
  // Rows pile up here through a test. GoogleTest builds a new fixture for each test, so none carry
  // over to the next.
  TvkoAbodeOrderStructure Offers;
  void SetUp() override {
    // TTestLookups::Add fills the columns by position, so the values below have to follow the
    // order of this list.
    auto& Packets = Make("AbodePacket", {"Id", "shortname:s", "externalowned:b", "Name:s"});
    TTestLookups::Add(Packets, {Variant(31), Variant("BB"), Variant(false), Variant("Завтрак")});
    TTestLookups::Add(Packets, {Variant(35), Variant("HB"), Variant(false), Variant("Полупансион")});
    auto& Services = Make("Service", {"Id", "shortname:s", "externalowned:b", "name_multilanguage:s", "ServiceMethod",
                                              "IsIndividual:b"});
    TTestLookups::Add(Services, {Variant(78), Variant("Кур.сбор"), Variant(false), Variant("Курортный сбор"), Variant(2), Variant(true)});
    TTestLookups::Add(Services, {Variant(79), Variant("Парковка"), Variant(false), Variant("Парковка у отеля"), Variant(3), Variant(false)});
    TTestLookups::Add(Services, {Variant(80), Variant("Трансфер"), Variant(false), Variant("Трансфер"), Variant(3), Variant(false)});
    auto& Types = Make("TouristType", {"Id", "shortname:s", "Name_multilanguage:s"});
    TTestLookups::Add(Types, {Variant(1), Variant("ADL"), Variant("Взрослый")});
    TTestLookups::Add(Types, {Variant(5), Variant("CHD"), Variant("Ребёнок")});
    // The datasets stay owned by Lookups; what is registered is a pointer to them.
    RegisterVkcLookup("cdsAbodePacketLookup", Lookups.Get("AbodePacket"));
    RegisterVkcLookup("cdsServiceLookup", Lookups.Get("Service"));
    RegisterVkcLookup("cdsTouristTypeLookup", Lookups.Get("TouristType"));
  }
  // Runs before the members are destroyed, so no name stays registered for a dataset that Lookups
  // is about to free.
  void TearDown() override {
    for (const char* Name : {"cdsAbodePacketLookup", "cdsServiceLookup", "cdsTouristTypeLookup"}) UnregisterVkcLookup(Name);
  }
  // Fields not named in Values stay unset. No parent key is written for a place, packet or
  // service: such a row goes under the parent row that is current, so the parent has to be
  // appended or moved to first.
  static void Row(TDataSet& D, std::initializer_list<std::pair<const char*, Variant>> Values) {
    D.Append();
    for (const auto& [Name, V] : Values) D.FieldByName(Name)->SetValue(V);
    D.Post();
  }
  // An offer from 10 to 17 May; its places as (tourist type, packet, first and last day).
  struct TPlace {
    // A Variant because a place may have no tourist type: Null makes it a place of the room.
    Variant TouristTypeId;
    // Packet 0 means that no packet row is added, and From and Till are then not read.
    int Packet, From, Till;
  };
  // Keys are derived from Id: offer 2 gets places 21 and 22 with packets 210 and 220. They stay
  // unique while an offer has at most ten places, since offer 3 starts at 31.
  void Offer(int64_t Id, std::vector<TPlace> Places, int Quantity = 1) {
    Row(*Offers.DataSet(), {{"Id", Variant(Id)}, {"BeginDate", Variant(TDateTime(May(10)))}, {"EndDate", Variant(TDateTime(May(17)))},
                            {"OrderAmount", Variant(7)}, {"HotelQuotaId", Variant(8)}});
    int64_t PlaceId = Id * 10;
    for (const TPlace& P : Places) {
      Row(*Offers.PlacesDataSet(), {{"Id", Variant(++PlaceId)}, {"TouristTypeId", P.TouristTypeId}, {"Quantity", Variant(Quantity)}});
      if (P.Packet)
        Row(*Offers.PacketsDataSet(), {{"Id", Variant(PlaceId * 10)}, {"AbodePacketId", Variant(P.Packet)},
                                       {"BeginDate", Variant(TDateTime(May(P.From)))}, {"EndDate", Variant(TDateTime(May(P.Till)))}});
    }
  }
  // Loads the row the dataset stands on, which after Offer is the one just appended, and returns
  // the number of its line.
  int32_t Load(TvkoReservationVariantsData& Data) { return Data.LoadVariants(*Offers.DataSet()); }
};

}  // namespace

// The star in front of the text means that the places are not all covered for the whole stay by
// the same packets. It appears when the child's packet ends on 16 May, and also when both places
// are fully covered but by different packets. The hint then names the tourist type on each of its
// rows; without the star it gives the packet and the period alone.
TEST_F(TReservationVariantsTest, APacketCoveringEveryPlacesStayIsNamedPlainAndItsHintMergesTheTouristTypes) {
  const Variant Adult(1), Child(5);
  const std::string Period = FormatDateTimeText(false, TDateTime(May(10))) + " - " + FormatDateTimeText(false, TDateTime(May(17)));
  const std::string Short = FormatDateTimeText(false, TDateTime(May(10))) + " - " + FormatDateTimeText(false, TDateTime(May(16)));
  const struct {
    const char* Name;
    std::vector<TPlace> Places;
    std::string Text, Hint;
  } Cases[] = {
      {"one packet over the stay", {{Adult, 31, 10, 17}, {Child, 31, 10, 17}}, "BB", "Завтрак " + Period},
      {"a place covered a day less", {{Adult, 31, 10, 17}, {Child, 31, 10, 16}}, "* BB",
       "Завтрак " + Period + "  для  Взрослый\r\nЗавтрак " + Short + "  для  Ребёнок"},
      {"two packets", {{Adult, 31, 10, 17}, {Child, 35, 10, 17}}, "* BB, HB",
       "Завтрак " + Period + "  для  Взрослый\r\nПолупансион " + Period + "  для  Ребёнок"},
      {"one place", {{Adult, 35, 10, 17}}, "HB", "Полупансион " + Period},
      {"no packets", {{Adult, 0, 0, 0}}, "", ""},
  };
  // One object serves all cases, so line and place numbers run on from case to case. The checks
  // after the loop count on this.
  TvkoReservationVariantsData Data(VkcCurrentLanguage());
  int64_t Id = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Offer(++Id, C.Places);
    const int32_t Line = Load(Data);
    EXPECT_EQ(Line, int32_t(Id)) << "lines are numbered from 1";
    EXPECT_EQ(LinePacketsText(Data, Line), C.Text);
    EXPECT_EQ(LinePacketsHint(Data, Line), C.Hint);
    EXPECT_EQ(LinePlacesQuantity(Data, Line), int32_t(C.Places.size()));
  }
  EXPECT_EQ(VarToStr(VarArrayElement(LinePacketIds(Data, 3), 1)), "35");
  // A line without packets gives Null, not an empty array.
  EXPECT_TRUE(LinePacketIds(Data, 5).IsNull());
  // A place is found by its key and tourist type.
  EXPECT_EQ(FindPlaceInLine(Data, 2, Child, 22), 4);
  // Offer 1 took places 1 and 2, so keys 21 and 22 of offer 2 are places 3 and 4. Key 22 is the
  // child's: asked for with the adult type, the key fits but the type does not, and the result is
  // -1.
  EXPECT_EQ(FindPlaceInLine(Data, 2, Adult, 22), -1);
  // No line or place at an index never given; Clear starts the indexes again.
  EXPECT_EQ(LinePacketsText(Data, 99), "");
  EXPECT_EQ(LinePlacesQuantity(Data, 99), 0);
  EXPECT_TRUE(PlaceServicesCost(Data, 99).IsNull());
  Data.Clear();
  EXPECT_EQ(Data.Line(1), nullptr);
  EXPECT_EQ(Load(Data), 1);
}

// A stay to two seconds past midnight of 17 May covered by a packet to one second past it: the
// one-second gap is a gap (the times are compared as they are, not as fractions of a day).
TEST_F(TReservationVariantsTest, AOneSecondGapInAPlacesPacketsIsAGap) {
  // Dates count in days, so a second is 1/86400 of one.
  const double Second = 1.0 / 86400;
  const struct {
    const char* Name;
    double PacketEnd;
    // There is a single place here, so the star can come from the gap alone and not from places
    // that differ.
    std::string Text;
  } Cases[] = {{"one second short", May(17) + Second, "* BB"}, {"to the stay's end", May(17) + 2 * Second, "BB"}};
  TvkoReservationVariantsData Data(VkcCurrentLanguage());
  int64_t Id = 0;
  for (const auto& C : Cases) {
    ++Id;
    // The rows are written out because Offer takes whole days and cannot express an end seconds
    // after midnight.
    Row(*Offers.DataSet(), {{"Id", Variant(Id)}, {"BeginDate", Variant(TDateTime(May(10)))},
                            {"EndDate", Variant(TDateTime(May(17) + 2 * Second))}, {"OrderAmount", Variant(7)},
                            {"HotelQuotaId", Variant(8)}});
    Row(*Offers.PlacesDataSet(), {{"Id", Variant(Id * 10)}, {"TouristTypeId", Variant(1)}, {"Quantity", Variant(1)}});
    Row(*Offers.PacketsDataSet(), {{"Id", Variant(Id * 100)}, {"AbodePacketId", Variant(31)},
                                   {"BeginDate", Variant(TDateTime(May(10)))}, {"EndDate", Variant(TDateTime(C.PacketEnd))}});
    EXPECT_EQ(LinePacketsText(Data, Load(Data)), C.Text) << C.Name;
  }
}

TEST_F(TReservationVariantsTest, AnOffersSimpleOfferAddsItsServicesOnceAndAPlaceTakesWhatItsTypeAllows) {
  // One adult place and one of the room (no tourist type); the simple offer adds parking for the
  // room and breakfast for each place; the resort fee is individual, the transfer additional.
  Offer(1, {{Variant(1), 0, 0, 0}, {Variant::Null(), 0, 0, 0}});
  // One row carries both a room service and a packet. The places were added with packet 0, so the
  // "BB" expected below can come from this row alone.
  Row(*Offers.SimpleOffersDataSet(), {{"RoomServiceId", Variant(79)}, {"RSBeginDate", Variant(TDateTime(May(10)))},
                                      {"RSEndDate", Variant(TDateTime(May(17)))}, {"RSAmount", Variant(7)},
                                      {"AbodePacketId", Variant(31)}, {"AbodePacketBeginDate", Variant(TDateTime(May(10)))},
                                      {"AbodePacketEndDate", Variant(TDateTime(May(17)))}});
  // Both places receive the same two services. Any difference between their texts therefore comes
  // from the tourist type. The loop moves through the places because a service row goes under the
  // current one.
  TDataSet& Places = *Offers.PlacesDataSet();
  for (Places.First(); !Places.Eof(); Places.Next()) {
    Row(*Offers.TouristServicesDataSet(), {{"ServiceId", Variant(78)}, {"BeginDate", Variant(TDateTime(May(10)))},
                                           {"EndDate", Variant(TDateTime(May(17)))}, {"Cost", Variant(700.0)}});
    Row(*Offers.TouristServicesDataSet(), {{"ServiceId", Variant(80)}, {"IsAdditionalService", Variant(true)},
                                           {"BeginDate", Variant(TDateTime(May(10) + 14.0 / 24))},
                                           {"EndDate", Variant(TDateTime(May(12) + 12.0 / 24))}, {"Cost", Variant(1500.0)}});
  }
  TvkoReservationVariantsData Data(VkcCurrentLanguage());
  Offers.DataSet()->First();
  const int32_t Line = Load(Data);
  // Loading moves the simple offer into the room services and packets and empties its table, which
  // is why a second load finds nothing more to add.
  EXPECT_EQ(Offers.SimpleOffersDataSet()->RecordCount(), 0) << "the simple offer is taken once";
  EXPECT_EQ(Offers.RoomServicesDataSet()->RecordCount(), 1);
  EXPECT_EQ(LineRoomServicesText(Data, Line), "Парковка");
  EXPECT_EQ(LineRoomServicesHint(Data, Line), "Парковка у отеля " + FormatDateTimeText(false, TDateTime(May(10))) + " - " +
                                                  FormatDateTimeText(false, TDateTime(May(17))));
  EXPECT_EQ(LinePacketsText(Data, Line), "BB");
  // The adult's place: every service, the additional one over whole days; the room's: neither.
  EXPECT_EQ(PlaceServicesText(Data, 1), "Кур.сбор, Трансфер");
  // 700 for the resort fee and 1500 for the transfer.
  EXPECT_EQ(VarToFloatOrZero(PlaceServicesCost(Data, 1)), 2200.0);
  const TvkoPlaceInfo* Adult = Data.Place(1);
  ASSERT_NE(Adult, nullptr);
  ASSERT_EQ(Adult->Services.Count(), 2);
  // Items counts from 0, so this is the transfer. Its start at 14:00 on 10 May goes back to
  // midnight, and its end at 12:00 on 12 May moves on to 23:59 of that day, one minute (1/1440)
  // before 13 May. The tolerance of 1e-9 day is under a tenth of a millisecond.
  EXPECT_EQ(Adult->Services.Items(1).BeginDate, May(10));
  EXPECT_NEAR(Adult->Services.Items(1).EndDate, May(12) + 1 - 1.0 / 1440, 1e-9);
  EXPECT_EQ(PlaceServicesText(Data, 2), "");
  EXPECT_EQ(VarToFloatOrZero(PlaceServicesCost(Data, 2)), 0.0);
  // Loading the row again adds nothing to its tables.
  Load(Data);
  EXPECT_EQ(Offers.RoomServicesDataSet()->RecordCount(), 1);
  EXPECT_EQ(Offers.PacketsDataSet()->RecordCount(), 1);
}

TEST_F(TReservationVariantsTest, TwoSetsOfVariantsHoldTheSamePlacesWhenTheirTypesCountAndPacketsAgree) {
  auto Variants = [&](std::vector<TPlace> Places, int Quantity) {
    auto Data = std::make_unique<TvkoReservationVariantsData>(VkcCurrentLanguage());
    // Static, so that the keys run on from 101 over all calls and do not repeat in the shared
    // offer tables.
    static int64_t Id = 100;
    Offer(++Id, std::move(Places), Quantity);
    Load(*Data);
    return Data;
  };
  const Variant Adult(1);
  auto Mine = Variants({{Adult, 31, 10, 17}}, 2);
  // Mine is two adults with packet 31. Three adults or packet 35 make the places differ, but a set
  // with no packet at all still matches: a missing packet does not count as a different one.
  const struct {
    const char* Name;
    std::vector<TPlace> Places;
    int Quantity;
    bool Same;
  } Cases[] = {{"same", {{Adult, 31, 10, 17}}, 2, true},
               {"more places", {{Adult, 31, 10, 17}}, 3, false},
               {"another packet", {{Adult, 35, 10, 17}}, 2, false},
               {"no packets", {{Adult, 0, 0, 0}}, 2, true}};
  for (const auto& C : Cases) {
    auto Other = Variants(C.Places, C.Quantity);
    EXPECT_EQ(Mine->SamePlaces(*Other), C.Same) << C.Name;
    // Compares the quantity and ignores the packets, so the case with packet 35 still agrees here
    // although SamePlaces is false.
    EXPECT_EQ(Mine->SameFirstLineQuantity(*Other), C.Quantity == 2) << C.Name;
  }
  TvkoReservationVariantsData Empty(VkcCurrentLanguage());
  // A set without lines equals nothing, whether it is the argument or, as in the next check, the
  // object asked.
  EXPECT_FALSE(Mine->SamePlaces(Empty));
  EXPECT_FALSE(Empty.SameFirstLineQuantity(*Mine));
}
