// The tour load boxes against the stand-in on loopback: a tour's points and services read once and
// again only for other parameters or after a "vkc_Tour" change, the transport service into a
// place found with one geography test per arrival point, the tour points of an availability
// view's parameters located by tour, hotel, trip and route, and the tour chooser keeping its
// direction and tour consistent; the trip-set and transfer boxes answering from the trips and
// transfers they read, once each until a change is announced.
#include <QApplication>
#include <filesystem>

#include "tourism/boxes/tests/TourismClient.h"
#include "testkit/SessionTestKit.h"
#include "clientdata/DB.h"
#include "framework/garAutoRefresh.h"
#include "session/garClientApplication.h"
#include "controls/grid/garDBCtrls.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/boxes/vkcTripSetLoadBoxes.h"

namespace {

// Adds no modal form hook, unlike the filter box fixture, since these tests do not count on a form
// being answered.
class TTourBoxes : public TTourismSessionSuite {};

// Reads the dataset's current record, so the caller has to position it first. A null reads as 0.
int Id(TDataSet* D, const char* Field = "Id") { return VarToIntDef(D->FieldByName(Field)->Value(), 0); }

}  // namespace

// Tour 10 (Sochi): point 1 hotels 1 and 2, point 4 the flights Moscow (11) - Sochi (7) by air
// (type 1, trip 501) and by train (type 2, trip 505), point 5 the airport transfer.
TEST_F(TTourBoxes, TheTourLoadBoxFindsPointsAndServices) {
  TvkcTourLoadBox Box;
  TDataSet* Points = Box.GetTourPointData(Variant(10));
  ASSERT_TRUE(Points->Active());
  EXPECT_EQ(Points->RecordCount(), 4);
  // The second call for the same tour hands back the same dataset object, so a caller must not
  // free it or take it for a copy of its own.
  EXPECT_EQ(Box.GetTourPointData(Variant(10)), Points);
  // Services belong to a pair of tour and point. Point 4 of tour 10 has two, the flight 501 and
  // the train 505, while a point without services for this tour gives a null pointer instead of an
  // empty dataset.
  TDataSet* Services = Box.GetTourServices(Variant(10), Variant(4));
  ASSERT_NE(Services, nullptr);
  EXPECT_EQ(Services->RecordCount(), 2);
  EXPECT_EQ(Box.GetTourServices(Variant(10), Variant(3)), nullptr);  // the Kaliningrad flight is tour 12's
  // Type 2 is the train 505 of this point; type 3 is not among its services.
  EXPECT_TRUE(Box.HasTransportType(Variant(10), Variant(4), Variant(2)));
  EXPECT_FALSE(Box.HasTransportType(Variant(10), Variant(4), Variant(3)));
  // The hotels of the tour in a period: hotel 2 only for organisation 3 and until 46295.
  struct Case {
    Variant TourPoint, Hotel, Begin, Org;
    bool Found;
  } Cases[] = {{Variant::Null(), Variant(1), Variant(46200.0), Variant::Null(), true},
               {Variant(1), Variant(2), Variant(46200.0), Variant(3), true},
               {Variant(1), Variant(2), Variant(46400.0), Variant(3), false},
               {Variant(1), Variant(2), Variant(46200.0), Variant(2), false}};
  // Begin is passed for both ends, so the period asked about is a single date.
  for (const Case& C : Cases)
    EXPECT_EQ(Box.LocateTourPointHotel(Variant(10), C.TourPoint, C.Hotel, C.Begin, C.Begin, Variant(true), C.Org), C.Found)
        << VarToStr(C.Hotel) << " " << VarToStr(C.Begin) << " " << VarToStr(C.Org);
  // A trip of the tour is looked for among the services sold with a tariff, from or to the point,
  // in the period: the train 505 runs only until 46295, and 503 is tour 12's.
  struct TripCase {
    int Trip, From, To;
    double Begin;
    bool Found;
  } Trips[] = {{501, 11, 7, 46200.0, true},  {501, 7, 7, 46200.0, true},    {501, 10, 10, 46200.0, false},
               {505, 11, 7, 46200.0, true},  {505, 11, 7, 46300.0, false}, {503, 11, 9, 46200.0, false}};
  // The period is ten long: for 505, 46200 to 46210 ends before 46295 and is found, while 46300 to
  // 46310 starts after it and is not.
  for (const TripCase& C : Trips)
    EXPECT_EQ(Box.FindTourTrip(Variant(10), Variant(C.Trip), Variant(C.From), Variant(C.To), Variant::Null(), Variant(C.Begin),
                               Variant(C.Begin + 10)),
              C.Found)
        << C.Trip << " " << C.From << " " << C.Begin;
}

TEST_F(TTourBoxes, TheTransportIntoAPlaceIsFoundWithOneGeographyTestPerPoint) {
  TvkcTourLoadBox Box;
  // The searches below move the cursor of this same dataset. That is how a test learns which
  // service was found: it reads TripId from Services after a successful call.
  TDataSet* Services = Box.GetTourServices(Variant(10), Variant(4));
  ASSERT_NE(Services, nullptr);
  // Adler (town 7, the flights' arrival) lies within the Krasnodar region (level 2, id 1).
  const Variant Krasnodar(20000000001LL), Moscow(20000000003LL), Kaliningrad(20000000002LL);
  // The place is one number, the level times 10,000,000,000 plus the id: level 2 and id 1 give
  // 20000000001. It does not fit 32 bits, hence the LL. The last argument is the transport type,
  // so type 2 picks the train 505 and not the flight.
  EXPECT_TRUE(Box.FindTransportTourPoint(Variant(10), Variant(4), nullptr, Krasnodar, Variant(11), Variant(2)));
  EXPECT_EQ(Id(Services, "TripId"), 505);
  // Both services arrive at the same point: the geography was tested once.
  EXPECT_EQ(Box.GeographyTests(), 1);
  // Same departure and the flight's type, but the arrival in Adler lies outside this region.
  EXPECT_FALSE(Box.FindTransportTourPoint(Variant(10), Variant(4), nullptr, Kaliningrad, Variant(11), Variant(1)));
  EXPECT_TRUE(Box.FindDepartureTourPoint(Variant(10), Variant(4), nullptr, Moscow, Variant(1)));
  EXPECT_EQ(Id(Services, "TripId"), 501);
  // Krasnodar is where the flight arrives. A departure search must not match on that end, although
  // the same region was found as a destination above.
  EXPECT_FALSE(Box.FindDepartureTourPoint(Variant(10), Variant(4), nullptr, Krasnodar, Variant(1)));
}

TEST_F(TTourBoxes, TheTourPointLoadBoxLoadsOnceAndLocates) {
  TvkcTourPointLoadBox Box;
  // Asking before anything is loaded answers false and raises no error.
  EXPECT_FALSE(Box.LocateTour(Variant(10)));  // nothing loaded
  // Only a service type: nothing is loaded.
  Box.SetParams(Variant::Null(), Variant(2), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  // A service type alone does not narrow the points to a tour, so the box stays unloaded rather
  // than read them all.
  EXPECT_FALSE(Box.IsLoaded());
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  // Repeats the parameters of the call above word for word. The single load counted below proves
  // that the box compares them and skips the second read.
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  ASSERT_TRUE(Box.IsLoaded());
  EXPECT_EQ(Box.Loads(), 1);
  // A null argument leaves that condition open: hotel 2 is found with point 1 and without a point.
  // The two route cases differ in the arrival, where 7 is served from 11 and 9 is not, and in the
  // point. Tour 12 exists but is not found, because only tour 10 was loaded.
  struct Case {
    const char* What;
    std::function<bool()> Locate;
    bool Found;
  } Cases[] = {
      {"tour", [&] { return Box.LocateTour(Variant(10)); }, true},
      {"hotel", [&] { return Box.LocateTourHotel(Variant(10), Variant::Null(), Variant(2)); }, true},
      {"hotel of point 1", [&] { return Box.LocateTourHotel(Variant(10), Variant(1), Variant(2)); }, true},
      {"trip", [&] { return Box.LocateTrip(Variant(10), Variant(501), Variant(502)); }, true},
      {"trip without way back", [&] { return Box.LocateTrip(Variant(10), Variant(505), Variant::Null()); }, true},
      {"transport", [&] { return Box.LocateTransportTourPoint(Variant(10), Variant::Null(), Variant(2)); }, true},
      {"departure", [&] { return Box.LocateDepartureTourPoint(Variant(10), Variant::Null(), Variant(1), Variant(11)); }, true},
      {"route", [&] { return Box.LocateRouteTourPoint(Variant(10), Variant(4), Variant(1), Variant(11), Variant(7)); }, true},
      {"other route", [&] { return Box.LocateRouteTourPoint(Variant(10), Variant::Null(), Variant(1), Variant(11), Variant(9)); },
       false},
      {"other tour", [&] { return Box.LocateTour(Variant(12)); }, false},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Locate(), C.Found) << C.What;
  // A tour change announced anywhere reloads.
  Variant Keys = Variant(10);
  // The tag is in capitals here, so its case must not matter. The box loads again during the
  // notice itself, without waiting for the next question.
  BroadcastAutoRefresh(nullptr, "VKC_TOUR", Keys, arkModified, false);
  EXPECT_EQ(Box.Loads(), 2);
  // Only the last argument differs from the loaded parameters, and that is enough for another
  // load.
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant(2));
  EXPECT_EQ(Box.Loads(), 3);
  Box.ClearHotel();
  // Emptying the hotel changes the parameters, so it costs a load like any other change.
  EXPECT_EQ(Box.Loads(), 4);
  EXPECT_TRUE(Box.Params().HotelId.IsNull());
}

TEST_F(TTourBoxes, TheTourChooserKeepsDirectionAndTourTogether) {
  TpulClientDataSet Params;
  Params.FieldDefs().Add("DirectionId", ftInteger);
  Params.FieldDefs().Add("TourProductType", ftInteger);
  Params.FieldDefs().Add("TourId", ftInteger);
  Params.CreateDataSet();
  // Left unposted, the new record stays in insert state and the box can write to it without a call
  // of Edit.
  Params.Append();
  TDataSource Source;
  Source.SetDataSet(&Params);
  TvkcTourSelectBox Box;
  Box.SetDataSource(&Source);
  Box.resize(400, 100);
  Box.show();
  // Lets the events caused by show be handled before the first value is typed.
  QApplication::processEvents();
  // A tour chosen first brings its direction.
  Box.eTourId->SetEditValueAsTyped(Variant(12), true);
  // Nothing was chosen for the direction, so 2 can only come from tour 12.
  EXPECT_EQ(VarToIntDef(Params.FieldByName("DirectionId")->Value(), 0), 2);
  EXPECT_EQ(Box.eTourId->EditingText(), "Калининград");
  // Another direction clears the tour; the drop-down offers that direction's tours in work.
  Box.eDirectionid->SetEditValueAsTyped(Variant(1), true);
  // Tour 12 belongs to direction 2. Keeping it under direction 1 would leave a pair in the record
  // that contradicts itself.
  EXPECT_TRUE(Params.FieldByName("TourId")->IsNull());
  std::vector<int> Offered;
  // The offered tours are read from the drop-down's data source, so the list need not be opened.
  TDataSet* List = Box.eTourId->GetProperties()->DropDownListSource()->DataSet();
  for (List->First(); !List->Eof(); List->Next()) Offered.push_back(Id(List));
  EXPECT_EQ(Offered, (std::vector<int>{10}));  // 14 of the same direction is closed
  // Chosen from the narrowed list, so the direction already set fits the tour.
  Box.eTourId->SetEditValueAsTyped(Variant(10), true);
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourSelectBox").empty());
}

// ---- trip sets and transfers ----------------------------------------------------------------------------

namespace {
// Short for a null argument, to keep the rows of the tables below readable.
Variant N() { return Variant::Null(); }
}  // namespace

// Trips 501/502 Moscow (11) - Adler (7) and back, set 1, carrier 44; 503 Moscow - Kaliningrad (9),
// set 2, carrier 44, back by 506 of carrier 60, set 2.
TEST_F(TTourBoxes, TheTripSetBoxAnswersFromTheTripsItReads) {
  // Questions are asked by trip id alone; the box finds the trip's set and carrier itself and
  // keeps the trip for the next question.
  TvkcTripSetLoadBox Box;
  // The order of arguments differs between the methods. The path questions take the destination
  // first, then the departure (7, then 11 for trip 501), and the trip last.
  // HasServiceForTransportClass ends with the service and the trip, but HasServiceForTouristType
  // ends with the trip and the service. Tourist type 2 is refused for class 1, where types 1, 3
  // and 5 are accepted, and type 3 is refused for class 2.
  struct Case {
    const char* What;
    std::function<bool()> Ask;
    bool Answer;
  } Cases[] = {
      {"path into the region", [&] { return Box.HasPath(Geo(1, 2), Variant(11), Variant(501)); }, true},
      {"path into another region", [&] { return Box.HasPath(Geo(2, 2), Variant(11), Variant(501)); }, false},
      {"path into another town", [&] { return Box.HasPath(Geo(8, 4), Variant(11), Variant(501)); }, false},
      {"path from another town", [&] { return Box.HasPath(Geo(1, 2), Variant(9), Variant(501)); }, false},
      {"path between towns", [&] { return Box.HasPathBetweenGeography(Variant(7), Variant(11), Variant(501)); }, true},
      {"path from the region", [&] { return Box.HasPathFromTown(Geo(3, 2), Variant(501)); }, true},
      {"path from the town", [&] { return Box.HasPathFromGeography(Variant(7), Variant(502)); }, true},
      {"path from elsewhere", [&] { return Box.HasPathFromGeography(Variant(11), Variant(502)); }, false},
      {"class", [&] { return Box.HasTransportClass(Variant(2), Variant(501)); }, true},
      {"class of the other set", [&] { return Box.HasTransportClass(Variant(2), Variant(503)); }, true},
      {"no such class", [&] { return Box.HasTransportClass(Variant(3), Variant(501)); }, false},
      {"class for adults", [&] { return Box.HasTransportClassForTouristType(Variant(1), Variant(1), Variant(501)); }, true},
      {"class for infants", [&] { return Box.HasTransportClassForTouristType(Variant(3), Variant(1), Variant(501)); }, true},
      {"class for children", [&] { return Box.HasTransportClassForTouristType(Variant(5), Variant(1), Variant(501)); }, true},
      {"without a place never", [&] { return Box.HasTransportClassForTouristType(Variant(2), Variant(1), Variant(501)); }, false},
      {"infants not in business", [&] { return Box.HasTransportClassForTouristType(Variant(3), Variant(2), Variant(501)); }, false},
      {"service in the set", [&] { return Box.HasServiceInTripSet(Variant(71), Variant(501)); }, true},
      {"service not in the set", [&] { return Box.HasServiceInTripSet(Variant(72), Variant(501)); }, false},
      {"service for the class", [&] { return Box.HasServiceForTransportClass(Variant(1), Variant(70), Variant(501)); }, true},
      {"service not for the class", [&] { return Box.HasServiceForTransportClass(Variant(2), Variant(70), Variant(501)); }, false},
      {"service for the type", [&] { return Box.HasServiceForTouristType(Variant(1), N(), Variant(501), Variant(71)); }, true},
      {"service not for the type", [&] { return Box.HasServiceForTouristType(Variant(3), N(), Variant(501), Variant(71)); }, false},
      {"service for type and class", [&] { return Box.HasServiceForTouristType(Variant(1), Variant(1), Variant(501), Variant(70)); }, true},
      {"service for type, not class", [&] { return Box.HasServiceForTouristType(Variant(1), Variant(2), Variant(501), Variant(70)); }, false},
      {"set, service and class", [&] { return Box.HasServiceInTripSetForClass(Variant(501), Variant(1), Variant(70), Variant(1), Variant(1)); }, true},
      {"set, service, class, other type", [&] { return Box.HasServiceInTripSetForClass(Variant(501), Variant(1), Variant(70), Variant(1), Variant(3)); }, false},
      {"necessary", [&] { return Box.IsServiceNecessary(Variant(501), Variant(1), Variant(71)); }, true},
      {"not necessary", [&] { return Box.IsServiceNecessary(Variant(501), Variant(1), Variant(70)); }, false},
      {"needs confirmation", [&] { return Box.IsServiceNeedConfirm(Variant(501), Variant(1), Variant(74)); }, true},
      {"needs none", [&] { return Box.IsServiceNeedConfirm(Variant(501), Variant(1), Variant(71)); }, false},
      {"in the voucher", [&] { return Box.IsServiceIncludedToVoucher(Variant(501), Variant(1), Variant(70)); }, true},
      {"not in the voucher", [&] { return Box.IsServiceIncludedToVoucher(Variant(501), Variant(1), Variant(74)); }, false},
      {"class needs confirmation", [&] { return Box.IsClassNeedConfirm(Variant(501), Variant(1), Variant(2)); }, true},
      {"class needs none", [&] { return Box.IsClassNeedConfirm(Variant(501), Variant(1), Variant(1)); }, false},
      {"class of the other set needs it", [&] { return Box.IsClassNeedConfirm(Variant(503), Variant(2), Variant(2)); }, true},
      {"no trip", [&] { return Box.HasTransportClass(Variant(1), N()); }, false},
      {"unknown trip", [&] { return Box.HasTransportClass(Variant(1), Variant(999)); }, false},
  };
  for (auto& C : Cases) EXPECT_EQ(C.Ask(), C.Answer) << C.What;
  // Each trip was read once, whatever was asked about it (501, 502, 503 and the unknown one).
  EXPECT_EQ(Box.Fetches(), 4);
}

TEST_F(TTourBoxes, ATripOrTripSetNoticeMakesTheNextQuestionReadAgain) {
  TvkcTripSetLoadBox Box;
  ASSERT_TRUE(Box.HasServiceInTripSet(Variant(71), Variant(501)));
  // Another service of the same trip is answered from what the first question read, so the count
  // stays at 1.
  ASSERT_TRUE(Box.HasServiceInTripSet(Variant(74), Variant(501)));
  EXPECT_EQ(Box.Fetches(), 1);
  // FetchesAfter is the running total since the box was made, so the order of the rows matters.
  // The notice about trip 777 causes a new read of 501 although 501 was not named in it.
  struct Case {
    const char* Tag;
    TgarAutoRefreshKind Kind;
    int Key;
    int FetchesAfter;
  } Cases[] = {
      {"vkc_Partner", arkModified, 501, 1},  // not a trip
      {"VKC_TRIP", arkInserted, 501, 1},     // an insert changes nothing read
      {"vkc_Trip", arkModified, 777, 2},     // any trip: the whole cache goes
      {"vkc_TripSet", arkDeleted, 1, 3},
  };
  for (auto& C : Cases) {
    Variant Key(C.Key);
    BroadcastAutoRefresh(nullptr, C.Tag, Key, C.Kind, false);
    // The notice only drops what is kept; this question is what makes the box read again, so it
    // has to come before the count is compared.
    EXPECT_TRUE(Box.HasServiceInTripSet(Variant(71), Variant(501))) << C.Tag;
    EXPECT_EQ(Box.Fetches(), C.FetchesAfter) << C.Tag;
  }
  // A carrier's trips: every trip of the carrier, then found through all of them.
  EXPECT_TRUE(Box.HasService(Variant(74), Variant(44)));
  // The second argument is a carrier here, not a trip. Carrier 44 runs 501, 502 and 503, and a
  // service counts as present if one of them offers it: 74 is found and 72 is not.
  EXPECT_FALSE(Box.HasService(Variant(72), Variant(44)));
  EXPECT_TRUE(Box.HasService(Variant(71), Variant(60)));
  // 71 was just found through carrier 60. Carrier 45 runs none of the trips described above, so
  // the same service is not found.
  EXPECT_FALSE(Box.HasService(Variant(71), Variant(45)));
}

TEST_F(TTourBoxes, TheReturnLegAddsItsServicesByCarrier) {
  TvkcTripSetLoadBox Box;
  // A null TouristType stands for a service open to all types, Back for one that belongs to the
  // return leg.
  struct Row {
    Variant TouristType;
    int Service;
    bool Back;
  };
  // Once a return trip is given, the expected rows are those of the return leg alone. 501 and 502
  // share carrier 44, so service 71 is left out on the way back; 503 and 506 have carriers 44 and
  // 60, so 71 is listed again.
  struct Case {
    const char* What;
    Variant Trip, TripSet, BackTripSet, BackTrip;
    std::vector<Row> Rows;
    std::vector<int32_t> Adults, Infants;
  } Cases[] = {
      {"one way", Variant(501), Variant(1), N(), N(), {{Variant(1), 71, false}, {N(), 74, false}}, {71, 74}, {74}},
      // The insurance is charged once per round trip, on the outward leg.
      {"one carrier", Variant(501), Variant(1), Variant(1), Variant(502), {{N(), 74, true}}, {74}, {74}},
      {"another carrier", Variant(503), Variant(2), Variant(2), Variant(506), {{Variant(1), 71, true}, {N(), 74, true}},
       {71, 74}, {74}},
  };
  for (auto& C : Cases) {
    // The same box serves all cases, so each call has to replace the list of the one before. A row
    // left over from the one-way case would break the exact comparison in the next.
    Box.FillTripServices(C.Trip, C.TripSet, N(), C.BackTripSet, C.BackTrip);
    TpulClientDataSet& L = Box.ServiceList();
    std::vector<std::string> Got, Want;
    for (L.First(); !L.Eof(); L.Next())
      Got.push_back(VarToStr(L.FieldByName("TouristTypeId")->Value()) + "/" + VarToStr(L.FieldByName("ServiceId")->Value()) +
                    (VarToBoolDef(L.FieldByName("IsBackOrder")->Value(), false) ? "/back" : ""));
    // Written in the same form as Got: type, service and a mark for the return leg, such as
    // "1/71/back". Both sides turn the type into text with VarToStr, so a null type looks alike in
    // both.
    for (auto& R : C.Rows) Want.push_back(VarToStr(R.TouristType) + "/" + std::to_string(R.Service) + (R.Back ? "/back" : ""));
    // Both lists are sorted, so the order in which the box adds its rows does not matter.
    std::sort(Got.begin(), Got.end());
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Got, Want) << C.What;
    std::vector<int32_t> Adults, Infants;
    // Type 1 gets its own services and those without a type, so 71 and 74 in the one-way case.
    // Type 3 gets 74 alone, because 71 is meant for type 1.
    Box.GetTouristTypeServices(Variant(1), Adults);
    Box.GetTouristTypeServices(Variant(3), Infants);
    std::sort(Adults.begin(), Adults.end());
    EXPECT_EQ(Adults, C.Adults) << C.What;
    EXPECT_EQ(Infants, C.Infants) << C.What;
  }
}

// Transfer 601 Adler airport - Sochi serves zones 1 and 2 and carries types 1, 2 and 3; 603 zone 3.
TEST_F(TTourBoxes, TheTransferBoxAnswersZonesAndTouristTypes) {
  TvkcTransferLoadBox Box;
  // Two zones count only when the transfer serves both: 601 serves 1 and 2, so 1 with 3 fails
  // although 1 alone would pass. Type 2 is refused even though 601 lists it, so the list of types
  // does not decide that case.
  struct Case {
    const char* What;
    std::function<bool()> Ask;
    bool Answer;
  } Cases[] = {
      {"zone", [&] { return Box.HasTransferZone(Variant(2), Variant(601)); }, true},
      {"other zone", [&] { return Box.HasTransferZone(Variant(3), Variant(601)); }, false},
      {"both zones", [&] { return Box.HasTransferZones(Variant(1), Variant(2), Variant(601)); }, true},
      {"one of two", [&] { return Box.HasTransferZones(Variant(1), Variant(3), Variant(601)); }, false},
      {"zone of the other", [&] { return Box.HasTransferZone(Variant(3), Variant(603)); }, true},
      {"adult", [&] { return Box.IsTouristTypeAvailable(Variant(1), Variant(601)); }, true},
      {"infant", [&] { return Box.IsTouristTypeAvailable(Variant(3), Variant(601)); }, true},
      {"without a place never, though listed", [&] { return Box.IsTouristTypeAvailable(Variant(2), Variant(601)); }, false},
      {"child", [&] { return Box.IsTouristTypeAvailable(Variant(5), Variant(603)); }, true},
      {"infant not listed", [&] { return Box.IsTouristTypeAvailable(Variant(3), Variant(603)); }, false},
      {"no transfer", [&] { return Box.HasTransferZone(Variant(1), N()); }, false},
      {"unknown transfer", [&] { return Box.HasTransferZone(Variant(1), Variant(999)); }, false},
  };
  for (auto& C : Cases) EXPECT_EQ(C.Ask(), C.Answer) << C.What;
  // One read each for 601, 603 and the unknown 999; the null transfer needs none.
  EXPECT_EQ(Box.Fetches(), 3);
  // A notice about one transfer drops that one only.
  Variant Key(603);
  BroadcastAutoRefresh(nullptr, "vkc_Transfer", Key, arkModified, false);
  EXPECT_TRUE(Box.HasTransferZone(Variant(1), Variant(601)));
  // 601 is still answered from memory after the notice about 603. The trip box differs here: a
  // change of any one trip empties its whole cache.
  EXPECT_EQ(Box.Fetches(), 3);
  EXPECT_TRUE(Box.HasTransferZone(Variant(3), Variant(603)));
  // 603 was dropped by the notice, so this question reads it again and brings the total from 3 to
  // 4.
  EXPECT_EQ(Box.Fetches(), 4);
}
