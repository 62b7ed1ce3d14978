// The extra services offered with a hotel booking: which offers are listed, their first prices and
// periods, the price and group rules, the reservation list the choice becomes and its expected prices.
#include <gtest/gtest.h>

#include <map>

#include "clientdata/pulDBClient.h"
#include "orders/hotel/vkoAdditionalServicesChoice.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "orders/hotel/tests/ServiceOffersAnswer.h"

namespace {

using namespace service_offers_answer;

double May(int D, int H = 0, int M = 0) { return double(EncodeDate(2026, 5, D)) + (H * 60 + M) / 1440.0; }

// Services: 501 per room, daily; 502 per tourist, daily; 503 per group, twenty-four hours; 504 per
// tourist, counted.
TvkoAdditionalServicesLoad::TServiceInfo Services(const Variant& Id) {
  static const std::map<int, TvkoAdditionalServicesLoad::TServiceInfo> Known = {
      {501, {false, Variant(2)}}, {502, {true, Variant(2)}}, {503, {false, Variant(3)}}, {504, {true, Variant(1)}}};
  auto It = Known.find(VarToIntOrZero(Id));
  return It == Known.end() ? TvkoAdditionalServicesLoad::TServiceInfo{} : It->second;
}

Variant Value(TDataSet& D, const char* F) { return D.FieldByName(F)->Value(); }

// Lines of every kind, priced and not, as the agency edition lists them.
struct TLoaded : ::testing::Test {
  TLoaded() : Load([](TgarClientDataSet&) {}, Services, true) {
    TAnswer A;
    // Per room: two priced rooms listed, the one without a price not.
    A.Add(kAbode, {ServiceLine(1, 501, "A1", May(10, 14), May(13, 12), 3), {Priced(11, 1, 0, 50), Priced(12, 1, 0, 50), Unpriced(13, 1, 0)}});
    // Per room whose first room has no price: not listed.
    A.Add(kAbode, {ServiceLine(2, 501, "A2", May(10), May(13), 3), {Unpriced(21, 2, 0), Priced(22, 2, 0, 50)}});
    // Per tourist without any price: gone.
    A.Add(kAbode, {ServiceLine(3, 502, "A3", May(10), May(13), 3), {Unpriced(31, 3, 1001), Unpriced(32, 3, 1002)}});
    // Per tourist: starts at nothing.
    A.Add(kAbode, {ServiceLine(4, 502, "A4", May(10), May(13), 3), {Priced(41, 4, 1001, 20), Priced(42, 4, 1002, 25)}});
    // A twenty-four-hour service of its own days, per group of 4.
    TLine Group{ServiceLine(5, 503, "S5", May(10, 14), May(12, 12), 1), {}};
    Group.Line["GroupMaxTouristQuantity"] = Variant(4);
    Group.Line["TouristProfileClsid"] = Variant(std::string("{6F1B2D3C-0000-4000-8000-000000000001}"));
    for (int T = 0; T < 5; ++T) Group.Rows.push_back(Priced(51 + T, 5, 1001 + T, 30));
    A.Add(kAdditional, Group);
    A.Add(kAdditional, {ServiceLine(6, 504, "S6", May(11, 9), May(11, 10), 2), {Priced(61, 6, 1001, 15), Priced(62, 6, 1002, 15)}});
    // A transfer whose first tourist has no price is dropped; one whose later tourist has none
    // lists every tourist.
    A.Add(kTransfer, {TransferLine(7, 301, "T7", May(12, 9)), {Unpriced(71, 7, 1001), Priced(72, 7, 1002, 40)}});
    A.Add(kTransfer, {TransferLine(8, 302, "T8", May(12, 9)), {Priced(81, 8, 1001, 40), Unpriced(82, 8, 1002)}});
    Load.Fill(A.Root);
  }
  std::vector<int> Ids(TpulClientDataSet& D) {
    std::vector<int> L;
    for (D.First(); !D.Eof(); D.Next()) L.push_back(VarToIntOrZero(Value(D, "Id")));
    return L;
  }
  // Ticks a line and the given rows of it.
  void Tick(TpulClientDataSet& Lines, TpulClientDataSet& Rows, int Order, std::initializer_list<int> RowIds, Variant Mark) {
    for (int Id : RowIds) {
      ASSERT_TRUE(Rows.Locate("Id", Variant(Id), 0));
      Rows.Edit();
      Rows.FieldByName("Ordered")->SetValue(Variant(true));
      Rows.Post();
    }
    ASSERT_TRUE(Lines.Locate("OrderId", Variant(Order), 0));
    Lines.Edit();
    Lines.FieldByName("Ordered")->SetValue(Mark);
    Lines.Post();
  }
  TvkoAdditionalServicesLoad Load;
};

}  // namespace

TEST_F(TLoaded, TheAgencyEditionListsOnlyPricedOffersAndTransfersWithAPricedFirstTourist) {
  EXPECT_EQ(Ids(Load.AbodeServices()), (std::vector<int>{1, 4}));
  EXPECT_EQ(Ids(Load.AbodeServicePlaces()), (std::vector<int>{11, 12, 41, 42}));
  EXPECT_EQ(Ids(Load.AdditionalServices()), (std::vector<int>{5, 6}));
  EXPECT_EQ(Ids(Load.TransferServices()), (std::vector<int>{8}));
  EXPECT_EQ(Ids(Load.TransferServiceTourists()), (std::vector<int>{81, 82})) << "a transfer's tourists, priced or not";
  auto& Abode = Load.AbodeServices();
  ASSERT_TRUE(Abode.Locate("Id", Variant(1), 0));
  EXPECT_EQ(Value(Abode, "Cost").AsDouble(), 50);
  EXPECT_EQ(Value(Abode, "Price").AsDouble(), 50);
  EXPECT_FALSE(Value(Abode, "IsIndividual").AsBoolean());
  ASSERT_TRUE(Abode.Locate("Id", Variant(4), 0));
  EXPECT_EQ(Value(Abode, "Cost").AsDouble(), 0) << "an individual line costs what its chosen tourists do";
  EXPECT_EQ(Value(Abode, "Price").AsDouble(), 0);
  EXPECT_EQ(Value(Abode, "GroupCount").AsInteger(), 1);
  EXPECT_FALSE(Value(Abode, "Ordered").AsBoolean());
  // Twenty-four hours of its own: whole days.
  auto& Extra = Load.AdditionalServices();
  ASSERT_TRUE(Extra.Locate("Id", Variant(5), 0));
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", Value(Extra, "BeginDate").AsDouble()), "10.05.2026 00:00");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", Value(Extra, "EndDate").AsDouble()), "12.05.2026 23:59");
  // Outside the agency edition every offer and row is listed.
  TvkoAdditionalServicesLoad All([](TgarClientDataSet&) {}, Services, false);
  TAnswer A;
  A.Add(kAbode, {ServiceLine(2, 501, "A2", May(10), May(13), 3), {Unpriced(21, 2, 0), Priced(22, 2, 0, 50)}});
  All.Fill(A.Root);
  EXPECT_EQ(Ids(All.AbodeServicePlaces()), (std::vector<int>{21, 22}));
  EXPECT_TRUE(Value(All.AbodeServices(), "Price").IsNull());
}

TEST_F(TLoaded, ALinesPriceFollowsItsCostGroupsAndAmount) {
  Load.InstallLinePriceRule();
  const struct {
    int Service;
    Variant Cost;
    int Groups, Amount;
    Variant Price;
  } Cases[] = {
      {501, Variant(50.0), 2, 3, Variant(100.0)},  // daily, per group
      {502, Variant(45.0), 2, 3, Variant(45.0)},   // daily, individual
      {504, Variant(15.0), 2, 3, Variant(45.0)},   // counted, individual
      {503, Variant(30.0), 2, 3, Variant(60.0)},   // twenty-four hours is daily
      {505, Variant(10.0), 2, 3, Variant(60.0)},   // unknown: counted, per group
      {501, Variant::Null(), 2, 3, Variant::Null()},
  };
  auto& Lines = Load.AbodeServices();
  Lines.First();
  for (const auto& C : Cases) {
    Lines.Edit();
    Lines.FieldByName("ServiceId")->SetValue(Variant(C.Service));
    Lines.FieldByName("IsIndividual")->SetValue(Variant(Services(Variant(C.Service)).IsIndividual));
    Lines.FieldByName("Cost")->SetValue(C.Cost);
    Lines.FieldByName("GroupCount")->SetValue(Variant(C.Groups));
    Lines.FieldByName("OrderAmount")->SetValue(Variant(C.Amount));
    Lines.Post();
    EXPECT_TRUE(VarSameValues(Value(Lines, "Price"), C.Price)) << C.Service;
  }
  // A transfer: its cost per group.
  auto& Transfers = Load.TransferServices();
  Transfers.First();
  Transfers.Edit();
  Transfers.FieldByName("GroupCount")->SetValue(Variant(3));
  Transfers.Post();
  EXPECT_EQ(Value(Transfers, "Price").AsDouble(), 120);
  // Five of a group of four: two groups, twice the price.
  auto& Extra = Load.AdditionalServices();
  ASSERT_TRUE(Extra.Locate("Id", Variant(5), 0));
  Extra.Edit();
  TvkoAdditionalServicesLoad::UpdateGroupCount(Extra, 5);
  Extra.Post();
  EXPECT_EQ(Value(Extra, "GroupCount").AsInteger(), 2);
  EXPECT_EQ(Value(Extra, "Price").AsDouble(), 60);
}

TEST_F(TLoaded, TheChoiceBecomesTheReservationListAndTheExpectedPrices) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("ReservationList"));
  // Nothing chosen: nothing written, not even the list.
  EXPECT_FALSE(Load.HasOrderedServices());
  Load.WriteServiceReservationList(Doc.DocumentElement(), "");
  EXPECT_EQ(Doc.DocumentElement().XML(), "<ReservationList/>");
  Load.InstallLinePriceRule();
  Tick(Load.AbodeServices(), Load.AbodeServicePlaces(), 1, {}, Variant(true));
  Tick(Load.AbodeServices(), Load.AbodeServicePlaces(), 4, {42}, Variant::Null());
  Tick(Load.AdditionalServices(), Load.AdditionalServiceTourists(), 6, {61}, Variant::Null());
  Tick(Load.TransferServices(), Load.TransferServiceTourists(), 8, {81, 82}, Variant(true));
  auto& T = Load.TransferServices();
  T.Edit();
  T.FieldByName("ForConnect")->SetAsString("+7 900 000-00-00");
  T.Post();
  EXPECT_TRUE(Load.HasOrderedServices());
  Load.WriteServiceReservationList(Doc.DocumentElement(), "");
  EXPECT_EQ(Doc.DocumentElement().XML(),
            "<ReservationList><ServiceReservationList>"
            "<ServiceReservation Line=\"QTE=\" Amount=\"3\" Begin=\"2026-05-10T14:00:00.000\" End=\"2026-05-13T12:00:00.000\"/>"
            "<ServiceReservation Line=\"QTQ=\" Amount=\"3\" Begin=\"2026-05-10T00:00:00.000\" End=\"2026-05-13T00:00:00.000\">"
            "<TouristList><Tourist TouristID=\"t1002\"/></TouristList></ServiceReservation>"
            "<ServiceReservation Line=\"UzY=\" Amount=\"2\" Begin=\"2026-05-11T09:00:00.000\" End=\"2026-05-11T10:00:00.000\">"
            "<TouristList><Tourist TouristID=\"t1001\"/></TouristList></ServiceReservation>"
            "<ServiceReservation Line=\"VDg=\"><Transfer Begin=\"2026-05-12T09:00:00.000\" TripNumber=\"\" "
            "ForConnect=\"+7 900 000-00-00\" NameBoard=\"\"/>"
            "<TouristList><Tourist TouristID=\"t1001\"/><Tourist TouristID=\"t1002\"/></TouristList></ServiceReservation>"
            "</ServiceReservationList></ReservationList>");
  auto Prices = Load.CreateOrderPriceList();
  // The room line's 50 a day for 3 days; the tourist line's price as the rule left it.
  ASSERT_FALSE(VarIsEmptyValue(Prices->AbodeServicesPrice));
  EXPECT_EQ(Prices->AbodeServicesPrice.AsDouble(), 50 + 0);
  ASSERT_EQ(Prices->ServiceCosts.size(), 1u);
  EXPECT_EQ(Prices->ServiceCosts[0]->OrderType, vkoServiceOrderType);
  // Found by its day.
  EXPECT_EQ(Prices->FindServiceCost(Variant(504), Variant(TDateTime(May(11)))), Prices->ServiceCosts[0].get());
  EXPECT_EQ(Prices->FindServiceCost(Variant(504), Variant(TDateTime(May(12)))), nullptr);
  ASSERT_EQ(Prices->TransferCosts.size(), 1u);
  EXPECT_EQ(Prices->FindTransferCost(Variant(302), Variant(TDateTime(May(12, 9)))), Prices->TransferCosts[0].get());
  EXPECT_EQ(Prices->TransferCosts[0]->OrderType, vkoTransferOrderType);
}

TEST_F(TLoaded, APastedReservationMarksLinesWithoutTouristsAndProfilesAreAskedOnce) {
  Load.SetServiceOrdered(true, Variant(503));
  Load.SetServiceOrdered(true, Variant(999));  // no such line: nothing
  Load.SetTransferOrdered(true, Variant(302), Variant(TDateTime(May(12, 9))), Variant(7), Variant::Null(), Variant(8),
                          Variant(0));
  auto& Extra = Load.AdditionalServices();
  ASSERT_TRUE(Extra.Locate("Id", Variant(5), 0));
  EXPECT_TRUE(Value(Extra, "Ordered").AsBoolean());
  EXPECT_TRUE(Value(Load.TransferServices(), "Ordered").AsBoolean());
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("R"));
  Load.WriteServiceReservationList(Doc.DocumentElement(), "");
  const std::string Xml = Doc.DocumentElement().XML();
  EXPECT_NE(Xml.find("Line=\"UzU=\""), std::string::npos);
  EXPECT_NE(Xml.find("<TouristList/>"), std::string::npos) << Xml;
  EXPECT_EQ(Xml.find("TouristID"), std::string::npos) << "no tourist was ticked";
  const TGUID Profile = StringToGUID("{6F1B2D3C-0000-4000-8000-000000000001}");
  TProfileCLSIDArray Clsids{Profile};
  Load.AddTouristProfileClsids(Clsids);
  EXPECT_EQ(Clsids.size(), 1u);
  Clsids.clear();
  Load.AddTouristProfileClsids(Clsids);
  EXPECT_EQ(Clsids, TProfileCLSIDArray{Profile});
}

TEST(AdditionalServices, GroupPricesAreSharedByTheGroupsOfTheBookedTourists) {
  TvkoOrderPriceList L;
  auto Add = [&](bool Individual, Variant Price, Variant Max) {
    auto C = std::make_unique<TvkoServiceOrderCost>(Variant(501), Variant(Individual), Variant(TDateTime(May(10, 14))));
    C->Price = Price;
    C->MaxGroup = Max;
    L.AddServiceCost(std::move(C));
  };
  Add(false, Variant(90.0), Variant(2));
  Add(true, Variant(90.0), Variant(2));
  Add(false, Variant::Null(), Variant(2));
  Add(false, Variant(90.0), Variant::Null());
  EXPECT_TRUE(VarSameValues(L.ServiceCosts[0]->BeginDate, Variant(TDateTime(May(10))))) << "kept as its day";
  L.DivideGroupPrices(5);
  EXPECT_EQ(L.ServiceCosts[0]->Price.AsDouble(), 30) << "5 tourists in groups of 2: 3 groups";
  EXPECT_EQ(L.ServiceCosts[1]->Price.AsDouble(), 90);
  EXPECT_TRUE(L.ServiceCosts[2]->Price.IsNull());
  EXPECT_EQ(L.ServiceCosts[3]->Price.AsDouble(), 90);
  // No tourists: one group, no division by zero.
  L.DivideGroupPrices(0);
  EXPECT_EQ(L.ServiceCosts[0]->Price.AsDouble(), 30);
  EXPECT_TRUE(PriceDiffers(*L.ServiceCosts[0], Variant(31.0)));
  EXPECT_FALSE(PriceDiffers(*L.ServiceCosts[0], Variant(30.0)));
  EXPECT_FALSE(PriceDiffers(*L.ServiceCosts[2], Variant(30.0)));
  L.Clear();
  EXPECT_TRUE(L.ServiceCosts.empty());
}

// The select dialog's ticks: a line ticks its rows, rows make their line ticked, partly or not;
// per-tourist lines cost their ticked rows, group-sold ones count their groups; the total sums the
// chosen lines (a line without a price leaves it without one).
TEST_F(TLoaded, TicksOfLinesAndRowsFollowEachOtherAndMakeTheTotal) {
  Load.InstallLinePriceRule();
  auto Total = [&](int Route = 3) { return ServiceChoiceTotal(Load, Route); };
  EXPECT_EQ(Total().AsDouble(), 0) << "nothing ticked";
  auto& Abode = Load.AbodeServices();
  auto& Places = Load.AbodeServicePlaces();
  ASSERT_TRUE(Abode.Locate("OrderId", Variant(4), 0));
  TickServiceLine(Load, TvkoServiceKind::Abode, true);
  EXPECT_TRUE(Value(Abode, "Ordered").AsBoolean());
  EXPECT_EQ(Value(Abode, "Price").AsDouble(), 45);
  EXPECT_EQ(Total().AsDouble(), 45);
  ASSERT_TRUE(Places.Locate("Id", Variant(41), 0));
  TickServiceRow(Load, TvkoServiceKind::Abode, false);
  EXPECT_TRUE(Value(Abode, "Ordered").IsNull()) << "partly ticked";
  EXPECT_EQ(Value(Abode, "Cost").AsDouble(), 25);
  EXPECT_EQ(Total().AsDouble(), 25);
  ASSERT_TRUE(Places.Locate("Id", Variant(42), 0));
  TickServiceRow(Load, TvkoServiceKind::Abode, false);
  EXPECT_FALSE(Value(Abode, "Ordered").AsBoolean());
  EXPECT_EQ(Value(Abode, "Cost").AsDouble(), 0) << "no tourist ticked";
  TickServiceLine(Load, TvkoServiceKind::Abode, true);
  TickServiceLine(Load, TvkoServiceKind::Abode, false);
  EXPECT_TRUE(Value(Abode, "Cost").IsNull()) << "the line unticked";
  for (Places.First(); !Places.Eof(); Places.Next())
    EXPECT_FALSE(Value(Places, "Ordered").AsBoolean()) << VarToIntOrZero(Value(Places, "Id"));
  // Three of five tourists of a group of four: one group, partly ticked; all five: two groups.
  auto& Extra = Load.AdditionalServices();
  auto& Tourists = Load.AdditionalServiceTourists();
  ASSERT_TRUE(Extra.Locate("OrderId", Variant(5), 0));
  for (int Id : {51, 52, 53}) {
    ASSERT_TRUE(Tourists.Locate("Id", Variant(Id), 0));
    TickServiceRow(Load, TvkoServiceKind::Additional, true);
  }
  EXPECT_TRUE(Value(Extra, "Ordered").IsNull());
  EXPECT_EQ(Value(Extra, "GroupCount").AsInteger(), 1);
  EXPECT_EQ(Total().AsDouble(), 30) << "a partly ticked line counts";
  TickServiceLine(Load, TvkoServiceKind::Additional, true);
  EXPECT_EQ(Value(Extra, "GroupCount").AsInteger(), 2);
  EXPECT_EQ(Value(Extra, "Price").AsDouble(), 60);
  // A transfer counts on its own route only.
  auto& Transfers = Load.TransferServices();
  ASSERT_TRUE(Transfers.Locate("OrderId", Variant(8), 0));
  TickServiceLine(Load, TvkoServiceKind::Transfer, true);
  EXPECT_EQ(Total(3).AsDouble(), 100);
  EXPECT_EQ(Total(1).AsDouble(), 60);
  // A room without a price: the line and the total have none.
  ASSERT_TRUE(Places.Locate("Id", Variant(12), 0));
  Places.Edit();
  Places.FieldByName("Cost")->SetValue(Variant::Null());
  Places.Post();
  ASSERT_TRUE(Abode.Locate("OrderId", Variant(1), 0));
  TickServiceLine(Load, TvkoServiceKind::Abode, true);
  EXPECT_TRUE(Value(Abode, "Price").IsNull());
  EXPECT_TRUE(Total().IsNull());
}

// The check: a chosen transfer needs a contact, and a name board where an individual transfer's
// meeting conditions name one; a chosen additional service needs a tourist with a place.
TEST_F(TLoaded, TheCheckRefusesATransferWithoutContactAndALineOfOnlyTouristsWithoutAPlace) {
  Load.InstallLinePriceRule();
  TvkoTransferTerms Terms;
  auto TermsOf = [&](const Variant&) { return Terms; };
  auto Refusal = [&]() -> std::string {
    try {
      CheckServiceChoice(Load, TermsOf);
    } catch (const EvkoServiceChoiceError& E) {
      return std::string(E.what()) + (E.Field.empty() ? "" : " " + E.Field);
    }
    return "";
  };
  EXPECT_EQ(Refusal(), "");
  auto& Transfers = Load.TransferServices();
  ASSERT_TRUE(Transfers.Locate("OrderId", Variant(8), 0));
  TickServiceLine(Load, TvkoServiceKind::Transfer, true);
  EXPECT_EQ(Refusal(), "Поле не может быть пустым ForConnect");
  Transfers.Edit();
  Transfers.FieldByName("ForConnect")->SetAsString("+7 900 000-00-00");
  Transfers.Post();
  EXPECT_EQ(Refusal(), "") << "a shared transfer needs no name board";
  Terms = {true, "Водитель встречает с табличкой «%NAMEBOARD%»"};
  EXPECT_EQ(Refusal(), "Поле не может быть пустым Nameboard");
  Transfers.Edit();
  Transfers.FieldByName("Nameboard")->SetAsString("Петров");
  Transfers.Post();
  EXPECT_EQ(Refusal(), "");
  // Only a tourist without a place on an additional service; with a grown-up it may be ordered.
  auto& Tourists = Load.AdditionalServiceTourists();
  ASSERT_TRUE(Tourists.Locate("Id", Variant(61), 0));
  Tourists.Edit();
  Tourists.FieldByName("TouristTypeId")->SetValue(Variant(2));
  Tourists.Post();
  ASSERT_TRUE(Tourists.Locate("Id", Variant(61), 0));
  TickServiceRow(Load, TvkoServiceKind::Additional, true);
  EXPECT_EQ(Refusal(), ServiceChoiceOnlyNoSeatText);
  ASSERT_TRUE(Tourists.Locate("Id", Variant(62), 0));
  TickServiceRow(Load, TvkoServiceKind::Additional, true);
  EXPECT_EQ(Refusal(), "");
  // Accommodation services are not held to that rule.
  auto& Places = Load.AbodeServicePlaces();
  ASSERT_TRUE(Places.Locate("Id", Variant(41), 0));
  Places.Edit();
  Places.FieldByName("TouristTypeId")->SetValue(Variant(2));
  Places.Post();
  ASSERT_TRUE(Places.Locate("Id", Variant(41), 0));
  TickServiceRow(Load, TvkoServiceKind::Abode, true);
  EXPECT_EQ(Refusal(), "");
}
