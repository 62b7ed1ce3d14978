// The tour load boxes against the stand-in on loopback: a tour's points and services read once and
// again only for other parameters or after a "vkc_Tour" change, the transport service into a
// place found with one geography test per arrival point, the tour points of an availability
// view's parameters located by tour, hotel, trip and route, and the tour chooser keeping its
// direction and tour consistent.
#include <QApplication>
#include <filesystem>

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

namespace {

struct TTourismClient {
  std::string CacheFolder;
  TTourismClient() {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_tourboxes_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
  }
  ~TTourismClient() {
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

class TTourBoxes : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Server = new TTestServer("tour_boxes");
    Tourism = new TTourismClient;
    Client = new TClient(Server->Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  }
  static void TearDownTestSuite() {
    SetDataLanguageHook(nullptr);
    delete Client;
    delete Tourism;
    delete Server;
  }
  void SetUp() override {
    ASSERT_TRUE(Client->Session().IsOpen());
    ASSERT_NE(vkcCommonData(), nullptr);
  }
  static TTestServer* Server;
  static TTourismClient* Tourism;
  static TClient* Client;
};
TTestServer* TTourBoxes::Server = nullptr;
TTourismClient* TTourBoxes::Tourism = nullptr;
TClient* TTourBoxes::Client = nullptr;

int Id(TDataSet* D, const char* Field = "Id") { return VarToIntDef(D->FieldByName(Field)->Value(), 0); }

}  // namespace

// Tour 10 (Sochi): point 1 hotels 1 and 2, point 4 the flights Moscow (11) - Sochi (7) by air
// (type 1, trip 501) and by train (type 2, trip 505), point 5 the airport transfer.
TEST_F(TTourBoxes, TheTourLoadBoxFindsPointsAndServices) {
  TvkcTourLoadBox Box;
  TDataSet* Points = Box.GetTourPointData(Variant(10));
  ASSERT_TRUE(Points->Active());
  EXPECT_EQ(Points->RecordCount(), 4);
  EXPECT_EQ(Box.GetTourPointData(Variant(10)), Points);
  TDataSet* Services = Box.GetTourServices(Variant(10), Variant(4));
  ASSERT_NE(Services, nullptr);
  EXPECT_EQ(Services->RecordCount(), 2);
  EXPECT_EQ(Box.GetTourServices(Variant(10), Variant(3)), nullptr);  // the Kaliningrad flight is tour 12's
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
  for (const Case& C : Cases)
    EXPECT_EQ(Box.LocateTourPointHotel(Variant(10), C.TourPoint, C.Hotel, C.Begin, C.Begin, Variant(true), C.Org), C.Found)
        << VarToStr(C.Hotel) << " " << VarToStr(C.Begin) << " " << VarToStr(C.Org);
  // A trip of the tour is looked for among the services sold with a tariff: the demo's flights have none yet.
  EXPECT_FALSE(Box.FindTourTrip(Variant(10), Variant(501), Variant(11), Variant(7), Variant::Null(), Variant(46200.0),
                                Variant(46210.0)));
}

TEST_F(TTourBoxes, TheTransportIntoAPlaceIsFoundWithOneGeographyTestPerPoint) {
  TvkcTourLoadBox Box;
  TDataSet* Services = Box.GetTourServices(Variant(10), Variant(4));
  ASSERT_NE(Services, nullptr);
  // Adler (town 7, the flights' arrival) lies within the Krasnodar region (level 2, id 1).
  const Variant Krasnodar(20000000001LL), Moscow(20000000003LL), Kaliningrad(20000000002LL);
  EXPECT_TRUE(Box.FindTransportTourPoint(Variant(10), Variant(4), nullptr, Krasnodar, Variant(11), Variant(2)));
  EXPECT_EQ(Id(Services, "TripId"), 505);
  // Both services arrive at the same point: the geography was tested once.
  EXPECT_EQ(Box.GeographyTests(), 1);
  EXPECT_FALSE(Box.FindTransportTourPoint(Variant(10), Variant(4), nullptr, Kaliningrad, Variant(11), Variant(1)));
  EXPECT_TRUE(Box.FindDepartureTourPoint(Variant(10), Variant(4), nullptr, Moscow, Variant(1)));
  EXPECT_EQ(Id(Services, "TripId"), 501);
  EXPECT_FALSE(Box.FindDepartureTourPoint(Variant(10), Variant(4), nullptr, Krasnodar, Variant(1)));
}

TEST_F(TTourBoxes, TheTourPointLoadBoxLoadsOnceAndLocates) {
  TvkcTourPointLoadBox Box;
  EXPECT_FALSE(Box.LocateTour(Variant(10)));  // nothing loaded
  // Only a service type: nothing is loaded.
  Box.SetParams(Variant::Null(), Variant(2), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  EXPECT_FALSE(Box.IsLoaded());
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant::Null());
  ASSERT_TRUE(Box.IsLoaded());
  EXPECT_EQ(Box.Loads(), 1);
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
  BroadcastAutoRefresh(nullptr, "VKC_TOUR", Keys, arkModified, false);
  EXPECT_EQ(Box.Loads(), 2);
  Box.SetParams(Variant(10), Variant::Null(), false, Variant(0), Variant::Null(), Variant::Null(), Variant::Null(),
                Variant::Null(), Variant(2));
  EXPECT_EQ(Box.Loads(), 3);
  Box.ClearHotel();
  EXPECT_EQ(Box.Loads(), 4);
  EXPECT_TRUE(Box.Params().HotelId.IsNull());
}

TEST_F(TTourBoxes, TheTourChooserKeepsDirectionAndTourTogether) {
  TpulClientDataSet Params;
  Params.FieldDefs().Add("DirectionId", ftInteger);
  Params.FieldDefs().Add("TourProductType", ftInteger);
  Params.FieldDefs().Add("TourId", ftInteger);
  Params.CreateDataSet();
  Params.Append();
  TDataSource Source;
  Source.SetDataSet(&Params);
  TvkcTourSelectBox Box;
  Box.SetDataSource(&Source);
  Box.resize(400, 100);
  Box.show();
  QApplication::processEvents();
  // A tour chosen first brings its direction.
  Box.eTourId->SetEditValueAsTyped(Variant(12), true);
  EXPECT_EQ(VarToIntDef(Params.FieldByName("DirectionId")->Value(), 0), 2);
  EXPECT_EQ(Box.eTourId->EditingText(), "Калининград");
  // Another direction clears the tour; the drop-down offers that direction's tours in work.
  Box.eDirectionid->SetEditValueAsTyped(Variant(1), true);
  EXPECT_TRUE(Params.FieldByName("TourId")->IsNull());
  std::vector<int> Offered;
  TDataSet* List = Box.eTourId->GetProperties()->DropDownListSource()->DataSet();
  for (List->First(); !List->Eof(); List->Next()) Offered.push_back(Id(List));
  EXPECT_EQ(Offered, (std::vector<int>{10}));  // 14 of the same direction is closed
  Box.eTourId->SetEditValueAsTyped(Variant(10), true);
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourSelectBox").empty());
}
