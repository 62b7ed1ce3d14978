// The accommodation offer structure: its own dataset of the declared layout, a dataset handed in
// used as it is, and offers copied with their nested rows of every depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoAbodeReservationData.h"
#include "orders/model/vkoCommonClasses.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

std::vector<std::string> FieldNames(TDataSet& D) {
  std::vector<std::string> Names;
  for (const auto& F : D.Fields()) Names.push_back(F->FieldName());
  return Names;
}

// Offers 10 and 20 (hotel 1 and 2): offer 10 with a room service and two places, the first with a
// packet and a tourist service; offer 20 with one place and two packets.
void FillOffers(TvkoAbodeOrderStructure& S) {
  TDataSet& Main = *S.DataSet();
  auto Row = [](TDataSet& D, std::initializer_list<std::pair<const char*, Variant>> Values) {
    D.Append();
    for (const auto& [Name, V] : Values) D.FieldByName(Name)->SetValue(V);
    D.Post();
  };
  Row(Main, {{"Id", Variant(int64_t(10))}, {"HotelId", Variant(1)}, {"HotelQuotaShortName", Variant("К-1")},
             {"Cost", Variant(1500.5)}});
  Row(*S.RoomServicesDataSet(), {{"Id", Variant(int64_t(1))}, {"ServiceId", Variant(79)}});
  Row(*S.PlacesDataSet(), {{"Id", Variant(int64_t(101))}, {"TouristTypeId", Variant(1)}});
  Row(*S.PacketsDataSet(), {{"Id", Variant(int64_t(1001))}, {"AbodePacketId", Variant(31)}});
  Row(*S.TouristServicesDataSet(), {{"Id", Variant(int64_t(2001))}, {"ServiceId", Variant(78)}});
  Row(*S.PlacesDataSet(), {{"Id", Variant(int64_t(102))}, {"TouristTypeId", Variant(5)}});
  Row(Main, {{"Id", Variant(int64_t(20))}, {"HotelId", Variant(2)}});
  Row(*S.PlacesDataSet(), {{"Id", Variant(int64_t(201))}, {"TouristTypeId", Variant(1)}});
  Row(*S.PacketsDataSet(), {{"Id", Variant(int64_t(2011))}, {"AbodePacketId", Variant(32)}});
  Row(*S.PacketsDataSet(), {{"Id", Variant(int64_t(2012))}, {"AbodePacketId", Variant(33)}});
}

// Every row of the structure as "table:Id" in copy order, with the named values of the offers.
std::vector<std::string> Dump(TvkoAbodeOrderStructure& S, const char* MainValue) {
  std::vector<std::string> Out;
  TDataSet& Main = *S.DataSet();
  auto Ids = [&](TDataSet& D, const char* Table) {
    for (D.First(); !D.Eof(); D.Next()) Out.push_back(std::string(Table) + ":" + VarToStr(D.FieldByName("Id")->Value()));
  };
  for (Main.First(); !Main.Eof(); Main.Next()) {
    Out.push_back("offer:" + VarToStr(Main.FieldByName("Id")->Value()) + " " + VarToStr(Main.FieldByName(MainValue)->Value()));
    if (Main.FindField("vkc_ACTOfferRoomService")) Ids(*S.RoomServicesDataSet(), "service");
    TDataSet& Places = *S.PlacesDataSet();
    for (Places.First(); !Places.Eof(); Places.Next()) {
      Out.push_back("place:" + VarToStr(Places.FieldByName("Id")->Value()) + " type " +
                    VarToStr(Places.FieldByName("TouristTypeId")->Value()));
      Ids(*S.PacketsDataSet(), "packet");
      if (Places.FindField("vkc_ACTOfferTouristService")) Ids(*S.TouristServicesDataSet(), "tourist service");
    }
  }
  return Out;
}

}  // namespace

TEST(AbodeOrderStructure, MadeOverNothingItOwnsADataSetOfTheDeclaredTables) {
  TvkoAbodeOrderStructure S;
  ASSERT_TRUE(S.OwnsDataSet());
  ASSERT_NE(S.DataSet(), nullptr);
  EXPECT_EQ(FieldNames(*S.DataSet()),
            (std::vector<std::string>{"Id", "ACTOfferId", "CacheTableId", "HotelQuotaId", "HotelQuotaShortName", "HotelId",
                                      "HotelSetId", "RoomCategoryId", "RoomTypeId", "BlockId", "RoomPlacingId",
                                      "vkc_ACTSimpleOffer", "vkc_ACTOfferRoomService", "Quantity", "vkc_ACTOfferPlace",
                                      "BeginDate", "BeginDateInt", "EndDate", "BeginDateExact", "EndDateExact", "OrderAmount",
                                      "WithinPromoAction", "Confirm", "Cost", "CurrencyId", "ReservationLine",
                                      // the fill mode's, after every declared field
                                      "SearchPrice"}));
  const struct {
    const char* Table;
    TDataSet* (*Of)(TvkoAbodeOrderStructure&);
    std::vector<std::string> Fields;
  } Cases[] = {
      {"vkc_ACTSimpleOffer", [](TvkoAbodeOrderStructure& X) -> TDataSet* { return X.SimpleOffersDataSet(); },
       {"tOfferId", "ACTOfferId", "AbodePacketId", "AbodePacketBeginDate", "AbodePacketEndDate", "RoomServiceId", "RSBeginDate",
        "RSEndDate", "RSAmount", "TouristServiceId", "TSBeginDate", "TSEndDate", "TSAmount"}},
      {"vkc_ACTOfferRoomService", [](TvkoAbodeOrderStructure& X) -> TDataSet* { return X.RoomServicesDataSet(); },
       {"Id", "tOfferId", "ACTOfferId", "ServiceId", "BeginDate", "EndDate", "OrderAmount"}},
      {"vkc_ACTOfferPlace", [](TvkoAbodeOrderStructure& X) -> TDataSet* { return X.PlacesDataSet(); },
       {"Id", "tOfferId", "ACTOfferId", "isAdditional", "TouristTypeId", "Quantity", "AverageCost", "PricePerRoom",
        "ExactPrice", "vkc_ACTOfferPacket", "vkc_ACTOfferTouristService"}},
      {"vkc_ACTOfferPacket", [](TvkoAbodeOrderStructure& X) -> TDataSet* { return X.PacketsDataSet(); },
       {"Id", "OfferPlaceId", "AbodePacketId", "BeginDate", "BeginDateInt", "EndDate", "OrderAmount",
        // the fill mode's, after every declared field
        "IsNecessary"}},
      {"vkc_ACTOfferTouristService", [](TvkoAbodeOrderStructure& X) -> TDataSet* { return X.TouristServicesDataSet(); },
       {"Id", "OfferPlaceId", "ServiceId", "BeginDate", "EndDate", "OrderAmount", "IsAdditionalService", "IsAbodeLinked",
        "Cost"}},
  };
  for (const auto& C : Cases) {
    TDataSet* D = C.Of(S);
    ASSERT_NE(D, nullptr) << C.Table;
    EXPECT_NE(dynamic_cast<TgarCustomClientDataSet*>(D), nullptr) << C.Table;
    EXPECT_EQ(FieldNames(*D), C.Fields) << C.Table;
    // The items name their tables and are bound to them.
    ASSERT_NE(S.Item(C.Table), nullptr) << C.Table;
    EXPECT_EQ(S.Item(C.Table)->DataSet(), D) << C.Table;
  }
  // The places' item holds its two tables in copy order; names are compared exactly.
  const auto& Children = S.Item("vkc_ACTOfferPlace")->Children();
  ASSERT_EQ(Children.size(), 2u);
  EXPECT_EQ(Children[0]->Name(), "vkc_ACTOfferPacket");
  EXPECT_EQ(Children[1]->Name(), "vkc_ACTOfferTouristService");
  EXPECT_EQ(S.Main()->FindChild("vkc_actofferplace"), nullptr);
  EXPECT_EQ(S.Main()->IndexOfField("Cost"), 23);
  EXPECT_EQ(S.Main()->IndexOfField("cost"), -1);
  // The quota's short name keeps a whole name (a text field without a length would hold one
  // character).
  EXPECT_EQ(S.DataSet()->FieldByName("HotelQuotaShortName")->Size(), 40);
  // The key is unique.
  auto* Main = dynamic_cast<TpulCustomClientDataSet*>(S.DataSet());
  ASSERT_NE(Main, nullptr);
  ASSERT_EQ(Main->IndexDefs().size(), 1u);
  EXPECT_EQ(Main->IndexDefs()[0].Name, "PRIMARY_KEY");
  EXPECT_EQ(Main->IndexDefs()[0].Fields, "Id");
}

TEST(AbodeOrderStructure, OffersAreCopiedWithEveryNestedRowInTheirOrder) {
  TvkoAbodeOrderStructure Source;
  FillOffers(Source);
  const std::vector<std::string> All = {"offer:10 1",      "service:1", "place:101 type 1", "packet:1001",
                                        "tourist service:2001", "place:102 type 5", "offer:20 2",
                                        "place:201 type 1", "packet:2011", "packet:2012"};
  ASSERT_EQ(Dump(Source, "HotelId"), All);
  const struct {
    const char* Name;
    bool CurrentOnly;
    std::vector<std::string> Copied;
  } Cases[] = {
      {"all offers", false, All},
      {"the current offer", true, {"offer:20 2", "place:201 type 1", "packet:2011", "packet:2012"}},
  };
  for (const auto& C : Cases) {
    TvkoAbodeOrderStructure Target;
    Source.DataSet()->Last();
    Target.CopyOffers(Source, C.CurrentOnly);
    EXPECT_EQ(Dump(Target, "HotelId"), C.Copied) << C.Name;
  }
  TvkoAbodeOrderStructure Target;
  Target.CopyOffersWithPackets(Source, false);
  EXPECT_EQ(Dump(Target, "HotelId"), All);
  Target.DataSet()->First();
  EXPECT_EQ(VarToStr(Target.DataSet()->FieldByName("HotelQuotaShortName")->Value()), "К-1");
  EXPECT_EQ(Target.DataSet()->FieldByName("Cost")->AsFloat(), 1500.5);
  // Nothing from no source.
  Target.Main()->CopyFrom(nullptr, false);
  EXPECT_EQ(Target.DataSet()->RecordCount(), 2);
}

TEST(AbodeOrderStructure, ADataSetHandedInIsUsedAsItIsAndNeverFreed) {
  TgarClientDataSet Offers;
  Offers.FieldDefs().Add("Id", ftLargeint);
  Offers.FieldDefs().Add("HotelQuotaShortName", ftString, 40);
  TFieldDef& PlaceDefs = Offers.FieldDefs().Add("vkc_ACTOfferPlace", ftDataSet);
  PlaceDefs.ChildDefs().Add("Id", ftLargeint);
  PlaceDefs.ChildDefs().Add("TouristTypeId", ftInteger);
  PlaceDefs.ChildDefs().Add("vkc_ACTOfferPacket", ftDataSet).ChildDefs().Add("Id", ftLargeint);
  Offers.CreateDataSet();
  TvkoAbodeOrderStructure Source;
  FillOffers(Source);
  {
    TvkoAbodeOrderStructure Target(&Offers);
    EXPECT_FALSE(Target.OwnsDataSet());
    EXPECT_EQ(FieldNames(Offers), (std::vector<std::string>{"Id", "HotelQuotaShortName", "vkc_ACTOfferPlace"}));
    // Declared fields the dataset lacks stay unbound; so do the tables it has not.
    EXPECT_EQ(Target.Main()->Fields(Target.Main()->IndexOfField("HotelId")).Field, nullptr);
    EXPECT_NE(Target.Main()->Fields(Target.Main()->IndexOfField("HotelQuotaShortName")).Field, nullptr);
    EXPECT_EQ(Target.Item("vkc_ACTOfferRoomService")->DataSet(), nullptr);
    EXPECT_EQ(Target.Item("vkc_ACTOfferTouristService")->DataSet(), nullptr);
    EXPECT_THROW(Target.RoomServicesDataSet(), Exception);
    Target.CopyOffers(Source, false);
    EXPECT_EQ(Dump(Target, "HotelQuotaShortName"),
              (std::vector<std::string>{"offer:10 К-1", "place:101 type 1", "packet:1001", "place:102 type 5", "offer:20 ",
                                        "place:201 type 1", "packet:2011", "packet:2012"}));
  }
  // The structure is gone; the dataset and its rows stay.
  ASSERT_TRUE(Offers.Active());
  EXPECT_EQ(Offers.RecordCount(), 2);
}

namespace {

// Offers as the hotel set evaluator generates them (all priced by the search but 4), by placing,
// with an adult's and a child's place and their packets (packet, nights, necessary):
//   1: 21, adult [31/7], child [35/7]          kept
//   2: 21, adult [31/7 necessary], child []    the child takes offer 1's child's packets; kept
//   3: 21, adult [31/7], child []              filled so, it is offer 1 again: goes
//   4: 22 not priced by the search, no place   kept
//   5: 22, adult []                            no packet at all: goes
//   6: 23, adult [31/7], child []              no child with packets in an offer of 23: goes
//   7: 21, adult [31/3], child [35/7]          other nights: kept
void FillGeneratedOffers(TvkoAbodeOrderStructure& S) {
  TDataSet& Main = *S.DataSet();
  auto Row = [](TDataSet& D, std::initializer_list<std::pair<const char*, Variant>> Values) {
    D.Append();
    for (const auto& [Name, V] : Values) D.FieldByName(Name)->SetValue(V);
    D.Post();
  };
  struct TPacket {
    int32_t Id, Packet, Nights;
    bool Necessary;
  };
  struct TOffer {
    int64_t Id;
    int32_t Placing;
    bool Searched;
    std::vector<std::pair<int32_t, std::vector<TPacket>>> Places;  // tourist type, packets
  };
  const TOffer Offers[] = {
      {1, 21, true, {{1, {{1011, 31, 7, false}}}, {5, {{1021, 35, 7, false}}}}},
      {2, 21, true, {{1, {{2011, 31, 7, true}}}, {5, {}}}},
      {3, 21, true, {{1, {{3011, 31, 7, false}}}, {5, {}}}},
      {4, 22, false, {}},
      {5, 22, true, {{1, {}}}},
      {6, 23, true, {{1, {{6011, 31, 7, false}}}, {5, {}}}},
      {7, 21, true, {{1, {{7011, 31, 3, false}}}, {5, {{7021, 35, 7, false}}}}},
  };
  const double Begin = 46560;
  for (const TOffer& O : Offers) {
    Row(Main, {{"Id", Variant(O.Id)}, {"RoomPlacingId", Variant(O.Placing)}, {"SearchPrice", Variant(O.Searched)}});
    int64_t PlaceId = O.Id * 100;
    for (const auto& [Type, Packets] : O.Places) {
      Row(*S.PlacesDataSet(), {{"Id", Variant(++PlaceId)}, {"TouristTypeId", Variant(Type)}});
      for (const TPacket& P : Packets)
        Row(*S.PacketsDataSet(), {{"Id", Variant(int64_t(P.Id))}, {"AbodePacketId", Variant(P.Packet)},
                                  {"BeginDate", Variant(TDateTime(Begin))}, {"EndDate", Variant(TDateTime(Begin + P.Nights - 1))},
                                  {"OrderAmount", Variant(P.Nights)}, {"IsNecessary", Variant(P.Necessary)}});
    }
  }
}

}  // namespace

// The fill mode tidies the offers priced by the search by their packets: an offer none of whose
// places has a packet goes; a place without packets takes those of the source's first place of its
// tourist type in an offer of its placing (its offer goes when there is none); of offers of one
// placing with the same packets per place only the first stays.
TEST(AbodeOrderStructure, TheFillModeTidiesTheSearchedOffersByTheirPackets) {
  TvkoAbodeOrderStructure Source;
  FillGeneratedOffers(Source);
  const struct {
    const char* Name;
    bool Fill;
    std::vector<std::string> Copied;
  } Cases[] = {
      {"copied as they are",
       false,
       {"offer:1 21", "place:101 type 1", "packet:1011", "place:102 type 5", "packet:1021",
        "offer:2 21", "place:201 type 1", "packet:2011", "place:202 type 5",
        "offer:3 21", "place:301 type 1", "packet:3011", "place:302 type 5",
        "offer:4 22",
        "offer:5 22", "place:501 type 1",
        "offer:6 23", "place:601 type 1", "packet:6011", "place:602 type 5",
        "offer:7 21", "place:701 type 1", "packet:7011", "place:702 type 5", "packet:7021"}},
      {"filled",
       true,
       {"offer:1 21", "place:101 type 1", "packet:1011", "place:102 type 5", "packet:1021",
        "offer:2 21", "place:201 type 1", "packet:2011", "place:202 type 5", "packet:1021",
        "offer:4 22",
        "offer:7 21", "place:701 type 1", "packet:7011", "place:702 type 5", "packet:7021"}},
  };
  for (const auto& C : Cases) {
    TvkoAbodeOrderStructure Target;
    Target.CopyOffersWithPackets(Source, C.Fill);
    EXPECT_EQ(Dump(Target, "RoomPlacingId"), C.Copied) << C.Name;
  }
  // The packets a place takes keep their values.
  TvkoAbodeOrderStructure Target;
  Target.CopyOffersWithPackets(Source, true);
  ASSERT_TRUE(Target.DataSet()->Locate("Id", Variant(int64_t(2)), 0));
  TDataSet& Places = *Target.PlacesDataSet();
  Places.Last();
  TDataSet& Packets = *Target.PacketsDataSet();
  ASSERT_EQ(Packets.RecordCount(), 1);
  EXPECT_EQ(Packets.FieldByName("AbodePacketId")->AsInteger(), 35);
  EXPECT_EQ(Packets.FieldByName("OrderAmount")->AsInteger(), 7);
  EXPECT_EQ(Packets.FieldByName("EndDate")->AsFloat(), 46566.0);
  EXPECT_FALSE(Packets.FieldByName("IsNecessary")->AsBoolean());
  // The source is left as it was.
  EXPECT_EQ(Source.DataSet()->RecordCount(), 7);
}

TEST(AbodeOrderStructure, TheReservationRequestStartsWithoutOffersOrValues) {
  TvkoAbodeReservationParamsData Params;
  EXPECT_EQ(Params.DataSet(), nullptr);
  EXPECT_THROW(Params.PlacesDataSet(), EInvalidCast);
  EXPECT_TRUE(Params.OrderNumber.IsEmpty() || Params.OrderNumber.IsNull());
  EXPECT_TRUE(Params.TotalCost.IsEmpty() || Params.TotalCost.IsNull());
  EXPECT_FALSE(Params.CheckTouristAges);
  EXPECT_EQ(Params.OrderPriceList, nullptr);
}
