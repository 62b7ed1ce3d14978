// The services offered with a hotel booking, asked of the real stand-in by the program logged in to
// it: a week in hotel 1 for two grown-ups on tour 10 brings the hotel set's services, the tour's
// services and the hotel's airport transfers; the agency edition lists only what has a price, and
// a chosen line goes into the booking's reservation list; a refresh asks again; the customer's
// contract sets the prices.
#include <gtest/gtest.h>

#include <vector>

#include "availability/vkoReservationDocument.h"
#include "clientdata/pulDBClient.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "runtime/pulBase64.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "testkit/DesktopTestKit.h"

namespace {

constexpr double June5Day = 46543;  // 5 June 2027

// The booking's document as the hotel reservation dialog writes it: one standard room of the
// season quota, 5 to 12 June, the two tourists in its main beds, for tour 10.
std::string StayDocument() {
  TvkoReservationDocumentInput In;
  In.Lines.push_back({Variant(1), 1});
  In.FindOffer = [](const Variant&, TvkoReservationOfferInfo& Offer) {
    Offer.ReservationLine = "ABODE|1|7|1|11|46543|7|2|0";
    return true;
  };
  for (int32_t Id : {1, 2}) {
    TvkoReservationTourist T;
    T.Id = Id;
    In.Tourists.push_back(T);
  }
  In.Placing = {{1, Variant(false), 1, Variant(1)}, {1, Variant(false), 1, Variant(2)}};
  In.TourId = Variant(10);
  bool Incomplete = false;
  return ReservationDocumentText(BuildReservationDocument(In, Incomplete));
}

std::vector<int> Column(TDataSet& D, const char* Field) {
  std::vector<int> Out;
  for (D.First(); !D.Eof(); D.Next()) Out.push_back(VarToIntOrZero(D.FieldByName(Field)->Value()));
  return Out;
}

double Money(TDataSet& D, const char* Field) {
  const Variant V = D.FieldByName(Field)->Value();
  return VarIsEmptyValue(V) ? -1 : V.AsDouble();
}

}  // namespace

TEST(AdditionalServicesEndToEnd, AStaysOffersComeFromTheStandInAndAChosenLineIsReserved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAdditionalServicesLoad Load;  // the program's reference-book connection and service lookup
  TvkoAdditionalServicesParams Params;
  Params.UserGuid = "{00000000-0000-0000-0000-000000000000}";
  Params.CurrencyId = Variant(1);
  Params.CustomerKind = Variant(1);
  Params.AbodeReservationXML = StayDocument();
  Params.Language = "RUS";
  ASSERT_NO_THROW(Load.Load(Params));

  // The server offered the hotel set's three services; the spa has no price.
  TpulClientDataSet Offered;
  Offered.SetDataSetDataSet(&Load.Offers());
  Offered.SetDataSetFieldName("AbodeService");
  Offered.Open();
  EXPECT_EQ(Column(Offered, "ServiceId"), (std::vector<int>{75, 72, 73}));
  ASSERT_TRUE(Offered.Locate("ServiceId", Variant(73), 0));
  TpulClientDataSet SpaRows;
  SpaRows.SetDataSetDataSet(&Offered);
  SpaRows.SetDataSetFieldName("AbodeServicePlace");
  SpaRows.Open();
  EXPECT_EQ(Column(SpaRows, "IsErrorNoPrice"), (std::vector<int>{2, 2}));

  // Listed: the resort fee per tourist (700 each for the week), the parking per room.
  TpulClientDataSet& Abode = Load.AbodeServices();
  EXPECT_EQ(Column(Abode, "ServiceId"), (std::vector<int>{75, 72}));
  ASSERT_TRUE(Abode.Locate("ServiceId", Variant(72), 0));
  EXPECT_EQ(Money(Abode, "Price"), 3500);
  EXPECT_EQ(VarToIntOrZero(Abode.FieldByName("OrderAmount")->Value()), 7);
  EXPECT_EQ(Abode.FieldByName("BeginDate")->Value().AsDouble(), June5Day);
  EXPECT_EQ(Abode.FieldByName("EndDate")->Value().AsDouble(), June5Day + 7);
  TpulClientDataSet& Places = Load.AbodeServicePlaces();
  EXPECT_EQ(Column(Places, "TouristId"), (std::vector<int>{1, 2, 0}));
  Places.Last();
  const Variant Room = Places.FieldByName("TouristIdList")->Value();
  ASSERT_TRUE(VarIsByteArray(Room));
  EXPECT_EQ(std::string(VarByteArrayBytes(Room)), std::string("\x01\0\0\0\x02\0\0\0", 8)) << "the room's two tourists";
  Places.First();
  EXPECT_EQ(Money(Places, "Cost"), 700);

  // Tour 10: the arboretum tour for a group (of up to 15) and the insurance per tourist; the
  // breakfast before excursions has no price.
  TpulClientDataSet& Extra = Load.AdditionalServices();
  EXPECT_EQ(Column(Extra, "ServiceId"), (std::vector<int>{70, 71}));
  Extra.First();
  EXPECT_EQ(Money(Extra, "Price"), 1200);
  EXPECT_EQ(VarToIntOrZero(Extra.FieldByName("GroupMaxTouristQuantity")->Value()), 15);
  EXPECT_EQ(Extra.FieldByName("BeginDate")->Value().AsDouble(), June5Day + 1) << "the trip's first whole day";
  EXPECT_EQ(Column(Load.AdditionalServiceTourists(), "TouristId"), (std::vector<int>{1, 2, 1, 2}));

  // The airport transfer to the hotel on arrival at noon and back on departure at ten.
  TpulClientDataSet& Transfers = Load.TransferServices();
  EXPECT_EQ(Column(Transfers, "TransferRoute"), (std::vector<int>{3, 1}));
  EXPECT_EQ(Column(Transfers, "TransferId"), (std::vector<int>{601, 601}));
  Transfers.First();
  EXPECT_EQ(Transfers.FieldByName("DepartureDateTime")->Value().AsDouble(), June5Day + 0.5);
  EXPECT_EQ(VarToIntOrZero(Transfers.FieldByName("DeparturePortId")->Value()), 1);
  EXPECT_EQ(VarToIntOrZero(Transfers.FieldByName("ArrivalPointId")->Value()), 8) << "the hotel's town";
  EXPECT_EQ(Money(Transfers, "Cost"), 1000);
  EXPECT_EQ(Load.TransferServiceTourists().RecordCount(), 4);

  // The parking chosen goes into the reservation list under the key the server gave.
  ASSERT_TRUE(Abode.Locate("ServiceId", Variant(72), 0));
  Abode.Edit();
  Abode.FieldByName("Ordered")->SetValue(Variant(true));
  Abode.Post();
  ASSERT_TRUE(Load.HasOrderedServices());
  TpulXMLDocument Doc = LoadXMLDocumentFromText("<ReservationList/>", false);
  Load.WriteServiceReservationList(Doc.DocumentElement(), "");
  const std::string Key = "S|72|7|11|46543|7";
  EXPECT_EQ(Doc.DocumentElement().XML(),
            "<ReservationList><ServiceReservationList><ServiceReservation Line=\"" +
                Base64EncodeToString(Key.data(), Key.size()) +
                "\" Amount=\"7\" Begin=\"2027-06-05T00:00:00.000\" End=\"2027-06-12T00:00:00.000\"/>"
                "</ServiceReservationList></ReservationList>");

  // A refresh of the lines asks the stand-in again: the same offers, the choice gone, the refresh
  // itself abandoned.
  EXPECT_THROW(Abode.Refresh(), EAbort);
  EXPECT_EQ(Column(Load.AbodeServices(), "ServiceId"), (std::vector<int>{75, 72}));
  EXPECT_EQ(Load.TransferServices().RecordCount(), 2);
  EXPECT_FALSE(Load.HasOrderedServices());

  // The customer's contract sets the prices: its price list's discount (price list 1 takes 5 % off;
  // 2 and 3 nothing).
  struct TCustomer {
    const char* Who;
    int32_t Kind;
    Variant TvkoAdditionalServicesParams::*Contract;
    int32_t Id;
    double Parking, Transfer;
  } Customers[] = {
      {"a touragency of contract 7", 1, &TvkoAdditionalServicesParams::TouragencyContractId, 7, 3325, 950},
      {"a subagency of a card under contract 7", 2, &TvkoAdditionalServicesParams::SubagencyCardId, 1, 3325, 950},
      {"a corporate client of contract 1", 3, &TvkoAdditionalServicesParams::CorporativeClientContractId, 1, 3325, 950},
      {"a corporate client of contract 2", 3, &TvkoAdditionalServicesParams::CorporativeClientContractId, 2, 3500, 1000},
      {"a private person of card 4 (price list 3)", 4, &TvkoAdditionalServicesParams::PersonalCardId, 4, 3500, 1000},
      {"a touragency without its contract", 1, &TvkoAdditionalServicesParams::TouragencyContractId, 0, 3500, 1000},
  };
  for (const TCustomer& C : Customers) {
    TvkoAdditionalServicesParams For = Params;
    For.CustomerKind = Variant(C.Kind);
    For.*C.Contract = C.Id ? Variant(C.Id) : Variant::Null();
    if (C.Kind == 4) For.PersonId = Variant(5);
    TvkoAdditionalServicesLoad Priced;
    ASSERT_NO_THROW(Priced.Load(For)) << C.Who;
    ASSERT_TRUE(Priced.AbodeServices().Locate("ServiceId", Variant(72), 0)) << C.Who;
    EXPECT_EQ(Money(Priced.AbodeServices(), "Price"), C.Parking) << C.Who;
    Priced.TransferServices().First();
    EXPECT_EQ(Money(Priced.TransferServices(), "Cost"), C.Transfer) << C.Who;
  }

  // Asked in another currency than the price list's, nothing has a price: the agency edition lists
  // none of it.
  TvkoAdditionalServicesLoad InEuro;
  Params.CurrencyId = Variant(2);
  ASSERT_NO_THROW(InEuro.Load(Params));
  EXPECT_EQ(InEuro.AbodeServices().RecordCount(), 0);
  EXPECT_EQ(InEuro.AdditionalServices().RecordCount(), 0);
  EXPECT_EQ(InEuro.TransferServices().RecordCount(), 0);
}
