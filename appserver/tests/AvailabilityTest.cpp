// Hotel availability on the stand-in over its socket front with real sessions: the board of a hotel
// (lines, nightly cells with rooms and prices for the tourists' ages, side tables), the offer search
// as a job answered in portions and released once, and the bookings: a reservation document makes an
// order book that holds its rooms until cancelled, a pasted document is previewed and booked, and
// its tourists are made when it has none.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "connection/pulDispatchAppServer.h"
#include "engine/DSIntf.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"
#include "protocol/protCustomerTypes.h"
#include "protocol/protCheck.h"
#include "protocol/protTransport.h"
#include "protocol/protVkoReference.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

namespace PA = protAvailability;
constexpr double June1 = 46539, June5 = 46543;

std::string Ages(std::initializer_list<int32_t> Values) {
  std::string Out;
  for (int32_t V : Values)
    for (int S = 0; S < 32; S += 8) Out.push_back(static_cast<char>((static_cast<uint32_t>(V) >> S) & 0xFF));
  return Out;
}

// The arguments of an offer search at a hotel (Null: any) for tourists of the ages, arriving
// between Begin and End for Nights nights, answered in portions of PortionSize (-1: all at once).
std::vector<Variant> OfferSearchArgs(const Variant& Hotel, std::initializer_list<int32_t> TouristAges, double Begin, double End,
                                     int32_t Nights, int32_t PortionSize = -1) {
  std::vector<Variant> A(45, Variant::Null());
  A[0] = Variant(true);
  A[9] = Hotel;
  const std::string Mix = Ages(TouristAges);
  A[13] = VarArrayOfBytes(Mix.data(), Mix.size());
  A[14] = Variant(TDateTime(Begin)), A[15] = Variant(TDateTime(End)), A[16] = Variant(Nights), A[17] = Variant(Nights);
  A[39] = Variant(PortionSize), A[40] = Variant(0), A[41] = Variant(-1), A[42] = Variant(), A[43] = Variant(false);
  A[44] = Variant(std::u16string());
  return A;
}

struct TAgent {
  TFrontClient Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  TAgent(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    const Variant M = Client.Server->Invoke(DISPID_GetModule, A, {false, true});
    Book = std::dynamic_pointer_cast<IrotDispatch>(M.AsInterface());
  }
  std::vector<Variant> Invoke(const TprotCall& Call, std::vector<Variant> Args) {
    Args.insert(Args.begin(), WriteLinkData(Link));
    Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
    return Args;
  }
  // The board of a hotel for a period, opened over the provider.
  std::unique_ptr<TLinkedClientDataSet> Board(int32_t Hotel, double Begin, double End, const std::string& AgeArray,
                                              const Variant& CustomerOrgId = Variant::Null()) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(PA::vko_ReservationBoard_Load.Name);
    D->Params().CreateParam(ftInteger, "HotelId", ptInput).SetValue(Variant(Hotel));
    D->Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(Begin)));
    D->Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(End)));
    D->Params().CreateParam(ftBlob, "TouristAgeArray", ptInput).SetValue(VarArrayOfBytes(AgeArray.data(), AgeArray.size()));
    if (!CustomerOrgId.IsNull()) D->Params().CreateParam(ftInteger, "CustomerOrgId", ptInput).SetValue(CustomerOrgId);
    D->Open();
    return D;
  }
  std::vector<Variant> Search(const Variant& Hotel, double Begin, double End, int32_t Nights, int32_t PortionSize) {
    return Invoke(PA::OfferSearchStart, OfferSearchArgs(Hotel, {-1, -1}, Begin, End, Nights, PortionSize));
  }
};

int32_t Rows(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return 0;
  TpulClientDataSet D;
  D.SetData(Packet);
  return D.RecordCount();
}

// A key as the Line attribute carries it (Base64).
std::string LineAttribute(const std::string& Key) {
  std::u16string Wide(static_cast<size_t>(Base64EncodedLength(int32_t(Key.size()))), u'\0');
  Base64Encode(Key.data(), int32_t(Key.size()), Wide.data());
  return std::string(Wide.begin(), Wide.end());
}

// A booking document of one offer's line for a room of two tourists.
std::string Document(const std::string& Line, int32_t Rooms = 1) {
  const std::string B64 = LineAttribute(Line);
  std::string R;
  for (int32_t I = 0; I < Rooms; ++I)
    R += "<Reservation Line=\"" + B64 + "\"><Place PlaceKind=\"BASE\" TouristType=\"1\" TouristID=\"t1\"/>"
         "<Place PlaceKind=\"BASE\" TouristType=\"1\" TouristID=\"t2\"/></Reservation>";
  return "<ReservationData PromoCode=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\" SearchToken=\"\"><ReservationList>" + R +
         "</ReservationList><TouristList><Tourist TouristID=\"t1\" Tourist=\"1\"><FullName><MLText Lang=\"RUS\" "
         "Text=\"Петров Пётр\"/></FullName></Tourist><Tourist TouristID=\"t2\" Tourist=\"2\"><FullName><MLText Lang=\"RUS\" "
         "Text=\"Петрова Анна\"/></FullName></Tourist></TouristList></ReservationData>";
}

// The first offer of quota 7, standard rooms (category 11) by free arrival, for the stay.
std::string LineOf(const Variant& Packet, int32_t& Quantity, Currency& Cost) {
  TpulClientDataSet D;
  D.SetData(Packet);
  for (D.First(); !D.Eof(); D.Next())
    if (D.FieldByName("HotelQuotaId")->AsInteger() == 7 && D.FieldByName("RoomCategoryId")->AsInteger() == 11 &&
        D.FieldByName("HotelVisitTimetableId")->AsInteger() == 1) {
      Quantity = D.FieldByName("Quantity")->AsInteger();
      Cost = D.FieldByName("Cost")->Value().AsCurrency();
      const Variant Line = D.FieldByName("ReservationLine")->Value();
      return VarIsByteArray(Line) ? std::string(VarByteArrayBytes(Line)) : VarToTextDef(Line, "");
    }
  return {};
}

// Books a line's room with the services given (ServiceReservation elements) through 319, for the
// tour named (none: a book without a tour).
// Sends a reservation document through 319 as the clipboard booking does: organisation 1, no
// buyer's contract, a preview or the booking itself.
std::vector<Variant> Reserve(TAgent& U, const std::u16string& Doc, bool Preview = false) {
  return U.Invoke(PA::DocumentReserve, {Variant(1), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                        Variant(0), Variant(Doc), Variant(false), Variant(false), Variant(Preview),
                                        Variant(0), Variant(), Variant(), Variant(), Variant()});
}

std::vector<Variant> BookWithServices(TAgent& U, const std::string& Line, const std::string& Services,
                                      const std::string& Tour = "") {
  std::string Doc = Document(Line);
  if (!Tour.empty()) Doc.insert(Doc.find("><ReservationList>"), " TourId=\"" + Tour + "\"");
  Doc.insert(Doc.find("</ReservationList>"), "<ServiceReservationList>" + Services + "</ServiceReservationList>");
  return Reserve(U, Utf8ToWide(Doc));
}

// The line of the week's offer the booking tests take: offer 43 of the search from 5 June 2027 for
// 7 nights; its cost when asked.
std::string WeekLine(TAgent& U, Currency* Cost = nullptr) {
  auto Offers = U.Search(Variant(1), June5, June5, 7, -1);
  int32_t Quantity = 0;
  Currency Found;
  std::string Line = LineOf(Offers[43], Quantity, Found);
  if (Cost) *Cost = Found;
  return Line;
}

int32_t FreeOn(TAgent& U, double Day) {
  auto B = U.Board(1, Day, Day + 1, Ages({-1, -1}));
  auto Lines = Nested(*B, "RBlines");
  auto Cells = Nested(*B, "RBcells");
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (Lines->FieldByName("HotelQuotaId")->AsInteger() == 7 && Lines->FieldByName("RoomCategoryId")->AsInteger() == 11 &&
        Lines->FieldByName("HotelVisitTimetableId")->AsInteger() == 1) {
      const int32_t Line = Lines->FieldByName("Id")->AsInteger();
      for (Cells->First(); !Cells->Eof(); Cells->Next())
        if (Cells->FieldByName("FirstLevelId")->AsInteger() == Line && Cells->FieldByName("BeginDate")->AsFloat() == Day)
          return Cells->FieldByName("RoomQuantity")->AsInteger();
    }
  return -100;
}

}  // namespace

TEST(Availability, TheBoardOfAHotelWithNightlyCellsAndPricesForTheAges) {
  TFrontServer S("availability_board");
  TAgent U(S, "admin");
  struct Case {
    std::string Ages;
    double Night;  // the standard room's night in hotel 1 (5400 for two adults)
  } Cases[] = {{Ages({-1, -1}), 5400}, {Ages({-1}), 4320}, {Ages({5, -1, -1}), 5400 + 810}, {Ages({1, -1, -1}), 5400},
               {Ages({-1, -1, -1}), 8100}};
  for (const Case& C : Cases) {
    auto B = U.Board(1, June1, June1 + 19, C.Ages);
    auto Lines = Nested(*B, "RBlines");
    auto Cells = Nested(*B, "RBcells");
    EXPECT_EQ(Lines->RecordCount(), 4);  // quota 7: two categories free, one weekly; the summer block's line
    EXPECT_GT(Cells->RecordCount(), 60);
    EXPECT_GT(Nested(*B, "RBvisitdurations")->RecordCount(), 0);
    EXPECT_GT(Nested(*B, "RBhotelsetoptions")->RecordCount(), 0);
    // A master row per room category of the lines, with its lines, its hotel and its night's price.
    std::map<int32_t, int32_t> LinesOf;
    int32_t FirstCategory = 0;
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
      ++LinesOf[Lines->FieldByName("RoomCategoryId")->AsInteger()];
      if (Lines->FieldByName("Id")->AsInteger() == 1) FirstCategory = Lines->FieldByName("RoomCategoryId")->AsInteger();
    }
    auto Master = Nested(*B, "RBmaster");
    EXPECT_EQ(Master->RecordCount(), int(LinesOf.size()));
    EXPECT_GT(LinesOf.size(), 1u);
    for (Master->First(); !Master->Eof(); Master->Next()) {
      const int32_t Category = Master->FieldByName("RoomCategoryId")->AsInteger();
      EXPECT_EQ(Master->FieldByName("LineCount")->AsInteger(), LinesOf[Category]) << Category;
      EXPECT_EQ(Master->FieldByName("HotelId")->AsInteger(), 1);
      EXPECT_EQ(Master->FieldByName("QuantityValue")->AsInteger(), 3) << "rooms free in June";
      if (Category == FirstCategory) {
        EXPECT_EQ(Master->FieldByName("MinPrice")->Value().AsCurrency(), Currency::FromDouble(C.Night));
      }
    }
    for (Cells->First(); !Cells->Eof(); Cells->Next())
      if (Cells->FieldByName("FirstLevelId")->AsInteger() == 1) break;
    EXPECT_EQ(Cells->FieldByName("MinPrice")->Value().AsCurrency(), Currency::FromDouble(C.Night));
  }
  // The timetables and quotas carry their names and descriptions in every language they have.
  {
    auto B = U.Board(1, June1, June1 + 19, Ages({-1, -1}));
    auto Timetables = Nested(*B, "RBvisittimetables");
    ASSERT_TRUE(Timetables->Locate("HotelVisitTimetableId", Variant(1), 0));
    const Variant Name = Variant::FromAnsi(GetBlobFieldAsString(Timetables->FieldByName("Name_MultiLanguage")));
    EXPECT_EQ(WideToUtf8(GetMLText(Name, LanguageCodeToId("RUS"), true)), "Свободный заезд");
    EXPECT_EQ(WideToUtf8(GetMLText(Name, LanguageCodeToId("EN"), true)), "Free arrival");
    const Variant About = Variant::FromAnsi(GetBlobFieldAsString(Timetables->FieldByName("Description_multilanguage")));
    EXPECT_EQ(WideToUtf8(GetMLText(About, LanguageCodeToId("RUS"), true)), "Заезд в любой день");
    auto Quotas = Nested(*B, "RBquotas");
    ASSERT_TRUE(Quotas->Locate("HotelQuotaId", Variant(7), 0));
    const Variant Quota = Variant::FromAnsi(GetBlobFieldAsString(Quotas->FieldByName("Name_multilanguage")));
    EXPECT_EQ(WideToUtf8(GetMLText(Quota, LanguageCodeToId("EN"), true)), "Season quota 2026/2027");
  }
  // The demo order book 1520 holds a standard room from the 1st to the 8th of June.
  EXPECT_EQ(FreeOn(U, June1), 4);
  EXPECT_EQ(FreeOn(U, June1 + 10), 5);
  // More than 120 days is refused.
  EXPECT_THROW(U.Board(1, June1, June1 + 130, Ages({-1, -1})), std::exception);
}

// A room category of the board names the tariffs of its cheapest line: its quota's sale tariff for
// the customer's organisation and the hotel's own sale tariff.
TEST(Availability, TheBoardsRoomCategoriesNameTheTariffsTheyAreSoldAt) {
  TFrontServer S("availability_board_tariffs");
  TAgent U(S, "admin");
  struct Case {
    Variant Org;
    Variant SaleTariff;
  } Cases[] = {
      {Variant(2), Variant(21)},        // the head office sells at the price list
      {Variant::Null(), Variant::Null()},  // nobody's customer is sold nothing
  };
  for (const Case& C : Cases) {
    auto B = U.Board(1, June1, June1 + 9, Ages({-1, -1}), C.Org);
    auto Master = Nested(*B, "RBmaster");
    ASSERT_GT(Master->RecordCount(), 0);
    for (Master->First(); !Master->Eof(); Master->Next()) {
      EXPECT_TRUE(VarSameValues(Master->FieldByName("SaleTariffId")->Value(), C.SaleTariff))
          << Master->FieldByName("RoomCategoryId")->AsInteger();
      // «Морская звезда 2027», not the tariff no longer in use.
      EXPECT_EQ(Master->FieldByName("TariffId")->AsInteger(), 41);
      EXPECT_TRUE(Master->FieldByName("InitialTariffId")->IsNull());
    }
  }
}

TEST(Availability, TheDemoWorldFillsTheBoardOfATownWithVariedRoomsAndClosedPeriods) {
  TFrontServer S("availability_world");
  TAgent U(S, "admin");
  // Sochi (town 8) over two months of the winter: the generated hotels with their placed rooms.
  TLinkedClientDataSet B;
  B.Link = U.Link;
  B.SetAppServer(U.Client.Broker.GetServer());
  B.SetProviderName(PA::vko_ReservationBoard_Load.Name);
  B.Params().CreateParam(ftInteger, "TownId", ptInput).SetValue(Variant(8));
  B.Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(46388)));
  B.Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(46388 + 59)));
  B.Open();
  auto Lines = Nested(B, "RBlines");
  auto Cells = Nested(B, "RBcells");
  auto Stops = Nested(B, "RBstopsaleperiods");
  std::set<int32_t> Hotels, Quantities;
  for (Lines->First(); !Lines->Eof(); Lines->Next()) Hotels.insert(Lines->FieldByName("HotelId")->AsInteger());
  EXPECT_GE(Hotels.size(), 9u);
  EXPECT_GT(Cells->RecordCount(), 1000);
  std::map<std::pair<int32_t, int32_t>, int32_t> Rooms;  // (line, night) → rooms left
  for (Cells->First(); !Cells->Eof(); Cells->Next()) {
    Quantities.insert(Cells->FieldByName("RoomQuantity")->AsInteger());
    if (Cells->FieldByName("EndDate")->AsFloat() - Cells->FieldByName("BeginDate")->AsFloat() == 1)
      Rooms[{Cells->FieldByName("FirstLevelId")->AsInteger(), int32_t(Cells->FieldByName("BeginDate")->AsFloat())}] =
          Cells->FieldByName("RoomQuantity")->AsInteger();
  }
  EXPECT_GE(Quantities.size(), 5u) << "rooms left vary from night to night";
  // Every closed period is a whole run of closed nights: closed inside, open (or off the board) around.
  ASSERT_GT(Stops->RecordCount(), 3);
  for (Stops->First(); !Stops->Eof(); Stops->Next()) {
    const int32_t Line = Stops->FieldByName("FirstLevelId")->AsInteger();
    const int32_t Begin = int32_t(Stops->FieldByName("BeginDate")->AsFloat()), End = int32_t(Stops->FieldByName("EndDate")->AsFloat());
    ASSERT_LT(Begin, End);
    for (int32_t D = Begin; D < End; ++D) EXPECT_EQ(Rooms[std::make_pair(Line, D)], 0) << Line << " " << D;
    for (int32_t D : {Begin - 1, End})
      if (auto It = Rooms.find({Line, D}); It != Rooms.end() && It->second == 0) {
        bool Other = false;
        for (Stops->First(); !Stops->Eof(); Stops->Next())
          Other = Other || (Stops->FieldByName("FirstLevelId")->AsInteger() == Line &&
                            int32_t(Stops->FieldByName("BeginDate")->AsFloat()) <= D &&
                            D < int32_t(Stops->FieldByName("EndDate")->AsFloat()));
        EXPECT_FALSE(Other) << "two periods of one run on line " << Line;
        break;
      }
  }
  // Hotel 1: sea-view rooms closed from the 20th to the 25th of February, one period to the check-out day.
  auto H = U.Board(1, 46430, 46450, Ages({-1, -1}));
  auto HLines = Nested(*H, "RBlines");
  auto HStops = Nested(*H, "RBstopsaleperiods");
  int32_t SeaView = 0;
  for (HLines->First(); !HLines->Eof(); HLines->Next())
    if (HLines->FieldByName("RoomCategoryId")->AsInteger() == 13 && HLines->FieldByName("HotelQuotaId")->AsInteger() == 7)
      SeaView = HLines->FieldByName("Id")->AsInteger();
  ASSERT_EQ(HStops->RecordCount(), 1);
  EXPECT_EQ(HStops->FieldByName("FirstLevelId")->AsInteger(), SeaView);
  EXPECT_EQ(HStops->FieldByName("BeginDate")->AsFloat(), 46438);
  EXPECT_EQ(HStops->FieldByName("EndDate")->AsFloat(), 46444);
}

TEST(Availability, TheOfferSearchAnswersPortionsUntilTheLastAndIsReleasedOnce) {
  TFrontServer S("availability_search");
  TAgent U(S, "admin");
  // One offer a portion at most: a hotel a portion; the three demo hotels and the 24 of the demo world.
  auto A = U.Search(Variant::Null(), June1, June1 + 9, 7, 1);
  const int32_t Job = VarToIntOrZero(A[41]);
  ASSERT_GT(Job, 0);
  EXPECT_EQ(VarToIntOrZero(A[42]), 0);
  int32_t Offers = Rows(A[43]), Index = 0, Portions = 1;
  // A poll with an index the job has moved past answers the current index and no packet.
  auto Stale = U.Invoke(PA::OfferSearchPoll, {Variant(Job), Variant(7), Variant(), Variant(false)});
  EXPECT_EQ(VarToIntOrZero(Stale[2]), 0);
  EXPECT_TRUE(VarIsEmptyValue(Stale[3]));
  while (Index >= 0 && Portions < 40) {
    auto P = U.Invoke(PA::OfferSearchPoll, {Variant(Job), Variant(Index), Variant(), Variant(false)});
    Index = VarToIntOrZero(P[2]);
    Offers += Rows(P[3]);
    ++Portions;
  }
  EXPECT_EQ(Index, -1);
  EXPECT_EQ(Portions, 27);
  EXPECT_GT(Offers, 20);
  U.Invoke(PA::OfferSearchRelease, {Variant(Job)});
  EXPECT_THROW(U.Invoke(PA::OfferSearchRelease, {Variant(Job)}), std::exception);
  // Another session does not reach the job.
  auto B = U.Search(Variant::Null(), June1, June1 + 9, 7, 1);
  TAgent Other(S, "manager");
  EXPECT_THROW(Other.Invoke(PA::OfferSearchPoll, {B[41], Variant(0), Variant(), Variant(false)}), std::exception);
  // A search of one hotel in one portion has no job.
  auto One = U.Search(Variant(1), June5, June5, 7, -1);
  EXPECT_EQ(VarToIntOrZero(One[41]), 0);
  EXPECT_EQ(VarToIntOrZero(One[42]), -1);
}

// The number of offers a portion's packet says the search stopped at (0: the parameter is absent).
int32_t PartialCountOf(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return 0;
  TpulClientDataSet D;
  D.SetData(Packet);
  Variant V;
  return D.GetOptParam(0, PA::Offer::PartialCount, V) ? VarToIntOrZero(V) : 0;
}

TEST(Availability, AWideOfferSearchStopsAtTheMostOffersAndItsLastPortionSaysHowMany) {
  TFrontServer S("availability_search_cap");
  TAgent U(S, "admin");
  // Every hotel, a month of arrivals, stays of one to fourteen nights: far more than a search answers.
  std::vector<Variant> Args = OfferSearchArgs(Variant::Null(), {-1, -1}, June1, June1 + 30, 1, 10000);
  Args[17] = Variant(14);
  auto A = U.Invoke(PA::OfferSearchStart, Args);
  int32_t Offers = Rows(A[43]), Partial = PartialCountOf(A[43]), Index = VarToIntOrZero(A[42]);
  const int32_t Job = VarToIntOrZero(A[41]);
  for (int Polls = 0; Job != 0 && Index >= 0 && Polls < 40; ++Polls) {
    auto P = U.Invoke(PA::OfferSearchPoll, {Variant(Job), Variant(Index), Variant(), Variant(false)});
    Index = VarToIntOrZero(P[2]);
    Offers += Rows(P[3]);
    if (const int32_t Count = PartialCountOf(P[3])) Partial = Count;
  }
  EXPECT_EQ(Index, -1);
  EXPECT_EQ(Offers, 3000);
  EXPECT_EQ(Partial, 3000);
  if (Job != 0) U.Invoke(PA::OfferSearchRelease, {Variant(Job)});
  // A search that finds fewer leaves nothing out and says nothing.
  auto One = U.Search(Variant(1), June5, June5, 7, -1);
  EXPECT_GT(Rows(One[43]), 0);
  EXPECT_EQ(PartialCountOf(One[43]), 0);
}

// A hotel whose contract asks for the tourists' data names that data's profile class on every offer;
// the others name none.
TEST(Availability, AnOfferNamesTheTouristDataItsHotelsContractAsksFor) {
  TFrontServer S("availability_profiles");
  TAgent U(S, "admin");
  struct TCase {
    int32_t Hotel;
    const char* Clsid;
  } Cases[] = {{3, "{4F025C77-87DB-450F-91CF-BE67CB015540}"}, {1, ""}};
  for (const TCase& C : Cases) {
    auto A = U.Search(Variant(C.Hotel), June5, June5, 7, -1);
    TpulClientDataSet D;
    D.SetData(A[43]);
    ASSERT_GT(D.RecordCount(), 0) << C.Hotel;
    for (D.First(); !D.Eof(); D.Next())
      EXPECT_EQ(VarToTextDef(D.FieldByName(PA::Offer::TouristProfileClsId)->Value(), ""), C.Clsid) << C.Hotel;
  }
}

// An offer's places by tourist type carry the services their tourists take with the stay: those of
// the set's necessary packets within the room's price, the set's necessary and prior-ordered ones
// beside it at their price for the stay, with the tourist data their supplier asks for. Морская
// звезда's breakfast and resort fee (100 a day), Old Town's guest registration (150 once, the VIP
// service's data); the family placing's child on the extra bed takes them too.
TEST(Availability, AnOffersPlacesCarryTheServicesAndPacketsTheirTouristsTakeWithTheStay) {
  TFrontServer S("availability_offer_places");
  TAgent U(S, "admin");
  struct TCase {
    int32_t Hotel, Category;
    std::initializer_list<int32_t> Ages;
    std::string Places;
  } Cases[] = {
      {1, 11, {-1, -1}, "1x2 [76 in ; 75 700 ] (31 7) "},
      {3, 14, {-1, -1}, "1x2 [80 150 {4F025C77-87DB-450F-91CF-BE67CB015540}] (33 7) "},
      {3, 15, {-1, -1, 5}, "1x2 [80 150 {4F025C77-87DB-450F-91CF-BE67CB015540}] (33 7) "
                           "5x1+ [80 150 {4F025C77-87DB-450F-91CF-BE67CB015540}] (33 7) "}};
  for (const TCase& C : Cases) {
    std::vector<Variant> A = U.Invoke(PA::OfferSearchStart, OfferSearchArgs(Variant(C.Hotel), C.Ages, June5, June5, 7));
    TpulClientDataSet D;
    D.SetData(A[43]);
    ASSERT_TRUE(D.Locate(PA::Offer::RoomCategoryId, Variant(C.Category), 0)) << C.Category;
    auto Places = Nested(D, PA::Offer::vkc_ACTOfferPlace);
    std::string Text;
    Currency Shares;
    for (Places->First(); !Places->Eof(); Places->Next()) {
      Text += Places->FieldByName(PA::Offer::TouristTypeId)->AsString() + "x" + Places->FieldByName(PA::Offer::Quantity)->AsString() +
              (Places->FieldByName(PA::Offer::IsAdditional)->AsBoolean() ? "+" : "") + " [";
      Shares = Shares + Currency::FromRaw(Places->FieldByName(PA::Offer::AverageCost)->Value().AsCurrency().Value *
                                          Places->FieldByName(PA::Offer::Quantity)->AsInteger());
      auto Services = Nested(*Places, PA::Offer::vkc_ACTOfferTouristService);
      for (Services->First(); !Services->Eof(); Services->Next()) {
        if (!Services->Bof()) Text += "; ";
        EXPECT_EQ(Services->FieldByName(PA::Offer::BeginDate)->AsFloat(), June5);
        Text += Services->FieldByName(PA::Offer::ServiceId)->AsString() + " " +
                (Services->FieldByName(PA::Offer::IsAdditionalService)->AsBoolean()
                     ? VarToTextDef(Services->FieldByName(PA::Offer::SaleCost)->Value(), "?")
                     : std::string("in")) +
                " " + VarToTextDef(Services->FieldByName(PA::Offer::TouristProfileClsid)->Value(), "");
      }
      Text += "] (";
      // The set's necessary packets, for the whole stay.
      auto Packets = Nested(*Places, PA::Field::vkc_ACTOfferPacket);
      for (Packets->First(); !Packets->Eof(); Packets->Next()) {
        EXPECT_EQ(Packets->FieldByName(PA::Offer::BeginDate)->AsFloat(), June5);
        EXPECT_EQ(Packets->FieldByName(PA::Offer::EndDate)->AsFloat(), June5 + 7);
        Text += Packets->FieldByName(PA::Field::AbodePacketId)->AsString() + " " + Packets->FieldByName("OrderAmount")->AsString();
      }
      Text += ") ";
    }
    EXPECT_EQ(Text, C.Places) << C.Hotel << "/" << C.Category;
    // The places' shares make the room's price (to the kopeck).
    const Currency Cost = D.FieldByName(PA::Offer::Cost)->Value().AsCurrency();
    EXPECT_LE(Shares.Value, Cost.Value) << C.Category;
    EXPECT_GT(Shares.Value + 100 * 3, Cost.Value) << C.Category;
  }
}

// A stay without a price is offered without a cost and says why (status 2); a priced one has status 0.
// A search within a price range leaves the unpriced out; a search of one room category keeps to it.
TEST(Availability, AnUnpricedStayIsOfferedWithoutACostAndARoomCategorysSearchKeepsToIt) {
  TFrontServer S("availability_unpriced");
  TAgent U(S, "admin");
  {
    std::lock_guard G(S.Server->Database().Lock());
    S.Server->Database().Execute("DELETE FROM vko_demoprice WHERE OrderType = 101 AND ObjectId = 2");
  }
  struct TCase {
    int32_t Hotel;
    Variant PriceFrom, Category;
    int32_t Status;  // of every offer; -1: no offer
    std::set<int32_t> Categories;
  } Cases[] = {{1, Variant::Null(), Variant::Null(), 0, {11, 13}}, {2, Variant::Null(), Variant::Null(), 2, {12}},
               {2, Variant(1), Variant::Null(), -1, {}}, {1, Variant::Null(), Variant(13), 0, {13}}};
  for (const TCase& C : Cases) {
    std::vector<Variant> A = OfferSearchArgs(Variant(C.Hotel), {-1, -1}, June5, June5, 7);
    A[18] = C.PriceFrom, A[36] = C.Category;
    A = U.Invoke(PA::OfferSearchStart, A);
    TpulClientDataSet D;
    D.SetData(A[43]);
    if (C.Status < 0) {
      EXPECT_EQ(D.RecordCount(), 0) << C.Hotel;
      continue;
    }
    ASSERT_GT(D.RecordCount(), 0) << C.Hotel;
    std::set<int32_t> Categories;
    for (D.First(); !D.Eof(); D.Next()) {
      EXPECT_EQ(D.FieldByName(PA::Offer::PriceStatus)->AsInteger(), C.Status) << C.Hotel;
      EXPECT_EQ(D.FieldByName(PA::Offer::Cost)->IsNull(), C.Status != 0) << C.Hotel;
      Categories.insert(D.FieldByName(PA::Offer::RoomCategoryId)->AsInteger());
    }
    EXPECT_EQ(Categories, C.Categories) << C.Hotel;
  }
  // A room category that is no number is refused.
  std::vector<Variant> Bad(45, Variant::Null());
  Bad[0] = Variant(true), Bad[9] = Variant(1), Bad[14] = Bad[15] = Variant(TDateTime(June5)), Bad[16] = Bad[17] = Variant(7);
  Bad[36] = Variant(std::string("12; DROP")), Bad[39] = Variant(-1), Bad[40] = Variant(0), Bad[41] = Variant(-1);
  Bad[43] = Variant(false), Bad[44] = Variant(std::u16string());
  EXPECT_THROW(U.Invoke(PA::OfferSearchStart, Bad), std::exception);
}

// An offer whose stay starts within its quota's stop-sale period, of a quota that then books by
// request, says its rooms wait for the hotel's confirmation; the quota's other settings say nothing.
TEST(Availability, AnOfferWithinItsQuotasStopSaleAsksForTheHotelsConfirmation) {
  TFrontServer S("availability_stopsale");
  TAgent U(S, "admin");
  struct TCase {
    int32_t ByRequest, Hours;  // of quota 7 (the stays start in June next year)
    bool Confirm;
  } Cases[] = {{1, 24 * 3650, true}, {0, 24 * 3650, false}, {1, 0, false}};
  for (const TCase& C : Cases) {
    {
      std::lock_guard G(S.Server->Database().Lock());
      S.Server->Database().Execute("UPDATE vkc_hotelquota SET ByRequestAfterStopSale = :r, StopSalePeriod = :h WHERE Id = 7",
                                   {{"r", Variant(C.ByRequest)}, {"h", Variant(C.Hours)}});
    }
    auto A = U.Search(Variant(1), June5, June5, 7, -1);
    TpulClientDataSet D;
    D.SetData(A[43]);
    int32_t OfQuota = 0;
    for (D.First(); !D.Eof(); D.Next()) {
      const bool Mine = D.FieldByName(PA::Offer::HotelQuotaId)->AsInteger() == 7;
      OfQuota += Mine;
      EXPECT_EQ(D.FieldByName(PA::Offer::StopSaleConfirm)->AsBoolean(), Mine && C.Confirm) << C.ByRequest << " " << C.Hours;
    }
    EXPECT_GT(OfQuota, 0) << "still offered";
  }
}

// A search asked for a promo action in work prices its offers less the action's discount and says so;
// a booking naming the action's code takes the same discount and keeps the action on its order. An
// action out of work, or a member check that fails, refuses the booking.
TEST(Availability, OffersAndTheirBookingTakeThePromoActionsDiscount) {
  TFrontServer S("availability_promo");
  TAgent U(S, "admin");
  struct TSearchCase {
    Variant Action;
    int64_t Cost;  // of the stay, whole roubles
    bool Within;
  } Searches[] = {{Variant::Null(), 7 * 5400, false}, {Variant(5), 7 * 5400 * 95 / 100, true}, {Variant(4), 7 * 5400, false}};
  std::string Line;
  for (const TSearchCase& C : Searches) {
    std::vector<Variant> A = OfferSearchArgs(Variant(1), {-1, -1}, June5, June5, 7);
    A[31] = C.Action;
    A = U.Invoke(PA::OfferSearchStart, A);
    int32_t Quantity = 0;
    Currency Cost;
    Line = LineOf(A[43], Quantity, Cost);
    ASSERT_FALSE(Line.empty());
    EXPECT_EQ(Cost, Currency::FromInt(C.Cost)) << VarToTextDef(C.Action, "none");
    TpulClientDataSet D;
    D.SetData(A[43]);
    EXPECT_EQ(VarToBoolOrFalse(D.FieldByName(PA::Offer::WithinPromoAction)->Value()), C.Within);
  }
  struct TBookCase {
    const char* Code;
    const char* Member;
    const char* Typed;
    int32_t Result;
    int64_t Cost;
  } Bookings[] = {{"WINTER", "", "", 0, 7 * 5400 * 95 / 100},
                  {"", "", "", 0, 7 * 5400},
                  {"SUMMER25", "", "", -9, 0},
                  {"CLUB", "M-1001", "", -9, 0},
                  {"CLUB", "M-1001", "000000", -9, 0},
                  {"CLUB", "M-1001", "583104", 0, 7 * 5400 * 95 / 100}};
  for (const TBookCase& B : Bookings) {
    std::string Text = Document(Line);
    const std::string Empty = "PromoCode=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\"";
    Text.replace(Text.find(Empty), Empty.size(),
                 std::string("PromoCode=\"") + B.Code + "\" PromoMemberID=\"" + B.Member + "\" PromoVerificationCode=\"" + B.Typed + "\"");
    auto A = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                         Variant(Utf8ToWide(Text)), Variant(1), Variant(1), Variant(false), Variant(false),
                                         Variant(false), Variant(0), Variant(0), Variant(), Variant()});
    ASSERT_EQ(VarToIntOrZero(A[15]), B.Result) << B.Code << " " << B.Typed;
    if (B.Result < 0) continue;
    TpulClientDataSet Prices;
    Prices.SetData(A[17]);
    EXPECT_EQ(Prices.FieldByName("SaleCostValue")->Value().AsCurrency(), Currency::FromInt(B.Cost)) << B.Code;
    TpulClientDataSet Book;
    Book.SetData(A[16]);
    Book.Open();
    auto Orders = Nested(Book, "vko_AbodeOrder");
    ASSERT_EQ(Orders->RecordCount(), 1);
    EXPECT_EQ(VarToTextDef(Orders->FieldByName("PromoCode")->Value(), ""), B.Code);
    // Within an action the order takes its special tariffs, which the book's save checks: the
    // discount tariff of both actions, the club's commission tariff.
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("SpecDiscountTariffId")->Value()), *B.Code ? 2 : 0) << B.Code;
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("SpecCommissionTariffId")->Value()), std::string(B.Code) == "CLUB" ? 1 : 0) << B.Code;
    // The hold is given up again: the next case finds the rooms free.
    const Variant Hold = Nested(*Orders, "vko_AbodeOrderReservation")->FieldByName("HotelReservationId")->Value();
    U.Invoke(PA::AbodeCancelReservation, {Variant(std::to_string(VarToIntOrZero(Hold))), Variant(true), Variant(false)});
  }
}

// An offer names the room placing its tourists take in a room of its category (the smallest of the
// hotel set's placings that seats them all, else the largest), its line carries it, and the booked
// rooms take it; a line naming a placing the set does not list for the category is refused.
TEST(Availability, AnOfferNamesTheRoomPlacingOfItsTouristsAndItsRoomsAreBookedInIt) {
  TFrontServer S("availability_placings");
  TAgent U(S, "admin");
  struct TCase {
    std::initializer_list<int32_t> Ages;
    int32_t Category, Placing;
  } Cases[] = {{{-1, -1}, 11, 21}, {{-1, -1}, 13, 21}, {{-1}, 11, 22}, {{-1, -1, 5}, 13, 23}, {{-1, -1, 5}, 11, 21}};
  std::string Family;  // a line of two grown-ups and a child in the sea view room
  for (const TCase& C : Cases) {
    std::vector<Variant> A = U.Invoke(PA::OfferSearchStart, OfferSearchArgs(Variant(1), C.Ages, June5, June5, 7));
    TpulClientDataSet D;
    D.SetData(A[43]);
    int32_t Found = 0;
    for (D.First(); !D.Eof(); D.Next()) {
      if (D.FieldByName(PA::Offer::RoomCategoryId)->AsInteger() != C.Category) continue;
      ++Found;
      EXPECT_EQ(VarToIntOrZero(D.FieldByName(PA::Offer::RoomPlacingId)->Value()), C.Placing) << C.Category;
      const Variant Line = D.FieldByName(PA::Offer::ReservationLine)->Value();
      const std::string Bytes = VarIsByteArray(Line) ? std::string(VarByteArrayBytes(Line)) : VarToTextDef(Line, "");
      EXPECT_EQ(Bytes.substr(Bytes.rfind('|') + 1), std::to_string(C.Placing)) << Bytes;
      if (C.Placing == 23) Family = Bytes;
    }
    EXPECT_GT(Found, 0) << C.Category;
  }
  ASSERT_FALSE(Family.empty());
  auto Book = [&](const std::string& Line) {
    return U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(Document(Line))), Variant(1), Variant(1), Variant(false),
                                       Variant(false), Variant(false), Variant(0), Variant(0), Variant(), Variant()});
  };
  auto A = Book(Family);
  ASSERT_EQ(VarToIntOrZero(A[15]), 0);
  TpulClientDataSet Booked;
  Booked.SetData(A[16]);
  Booked.Open();
  auto Orders = Nested(Booked, "vko_AbodeOrder");
  auto Rooms = Nested(*Orders, "vko_AbodeOrderRoom");
  ASSERT_EQ(Rooms->RecordCount(), 1);
  EXPECT_EQ(Rooms->FieldByName("RoomPlacingId")->AsInteger(), 23);
  // The single placing is not one the set lists for the sea view room.
  std::string Foreign = Family.substr(0, Family.rfind('|') + 1) + "22";
  EXPECT_EQ(VarToIntOrZero(Book(Foreign)[15]), -3);
}

// The tourists of a booking keep their phone, mail and the data the offers asked of them in the new
// book, as the booking's document gave them.
TEST(Availability, ABookedTouristKeepsHisPhoneMailAndProfileData) {
  TFrontServer S("availability_tourist_data");
  TAgent U(S, "admin");
  auto Offers = U.Search(Variant(1), June5, June5, 7, -1);
  int32_t Quantity = 0;
  Currency Cost;
  const std::string Line = LineOf(Offers[43], Quantity, Cost);
  ASSERT_FALSE(Line.empty());
  std::string Text = Document(Line);
  const std::string First = "<Tourist TouristID=\"t1\" Tourist=\"1\">";
  Text.replace(Text.find(First), First.size(),
               "<Tourist TouristID=\"t1\" Tourist=\"1\" Phone=\"+7 900 000-00-01\" EMail=\"petrov@example.ru\">"
               "<Profile><TouristProfile><VIP Level=\"2\"/></TouristProfile></Profile>");
  auto A = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(Text)), Variant(1), Variant(1), Variant(false), Variant(false),
                                       Variant(false), Variant(0), Variant(0), Variant(), Variant()});
  ASSERT_EQ(VarToIntOrZero(A[15]), 0);
  TpulClientDataSet Book;
  Book.SetData(A[16]);
  Book.Open();
  auto Tourists = Nested(Book, "vko_Tourist");
  ASSERT_EQ(Tourists->RecordCount(), 2);
  struct TCase {
    const char *Phone, *Mail;
    bool Profile;
  } Cases[] = {{"+7 900 000-00-01", "petrov@example.ru", true}, {"", "", false}};
  Tourists->First();
  for (const TCase& C : Cases) {
    EXPECT_EQ(VarToTextDef(Tourists->FieldByName("Phone")->Value(), ""), C.Phone);
    EXPECT_EQ(VarToTextDef(Tourists->FieldByName("EMail")->Value(), ""), C.Mail);
    const std::string Profile = VarToTextDef(Tourists->FieldByName("ProfileData")->Value(), "");
    EXPECT_EQ(Profile.find("<VIP Level=\"2\"/>") != std::string::npos, C.Profile) << Profile;
    EXPECT_EQ(Profile.rfind("<TouristProfile", 0) == 0, C.Profile) << Profile;
    Tourists->Next();
  }
}

// A booking outside any book holds its rooms and answers the new book whole, every row of it new,
// each hotel order naming its hold: nothing else is stored until the book's editor saves it; a
// hold not saved is released by the one who booked it (or the operator), a saved one stays.
TEST(Availability, ABookingHoldsItsRoomsForTheBookItHandsOverUntilSavedOrReleased) {
  TFrontServer S("availability_booking");
  TAgent U(S, "admin");
  TAppServerDatabase& Db = S.Server->Database();
  auto Count = [&](const std::string& Sql) {
    std::lock_guard G(Db.Lock());
    return VarToIntOrZero(Db.Query(Sql).Rows[0][0]);
  };
  auto Offers = U.Search(Variant(1), June5, June5, 7, -1);
  int32_t Quantity = 0;
  Currency Cost;
  const std::string Line = LineOf(Offers[43], Quantity, Cost);
  ASSERT_FALSE(Line.empty());
  EXPECT_EQ(Quantity, 4);
  EXPECT_EQ(Cost, Currency::FromInt(7 * 5400));
  auto Reserve = [&](TAgent& A, int32_t Rooms) {
    return A.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(Document(Line, Rooms))), Variant(1), Variant(1), Variant(false),
                                       Variant(false), Variant(false), Variant(0), Variant(0), Variant(), Variant()});
  };
  const int32_t Before = FreeOn(U, June5);
  const int32_t Books = Count("SELECT COUNT(*) FROM vko_orderbook");
  auto A = Reserve(U, 2);
  ASSERT_EQ(VarToIntOrZero(A[15]), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books) << "the book is not stored";
  EXPECT_EQ(FreeOn(U, June5), Before - 2) << "its rooms are held";
  TpulClientDataSet Packet;
  Packet.SetData(A[16]);
  Packet.Open();
  ASSERT_EQ(Packet.RecordCount(), 1);
  uint8_t Attr = 0;
  Packet.DSCursor()->GetRecordAttribute(Attr);
  EXPECT_TRUE(Attr & dsRecNew);
  EXPECT_GT(Packet.FieldByName("DocNumber")->AsInteger(), 0);
  Variant Hold;
  {
    auto Orders = Nested(Packet, "vko_AbodeOrder");
    ASSERT_EQ(Orders->RecordCount(), 1);
    EXPECT_EQ(Nested(*Orders, "vko_AbodeOrderRoom")->RecordCount(), 2);
    auto Holds = Nested(*Orders, "vko_AbodeOrderReservation");
    ASSERT_EQ(Holds->RecordCount(), 1);
    Hold = Holds->FieldByName("HotelReservationId")->Value();
    ASSERT_GT(VarToIntOrZero(Hold), 0) << "the order names its hold";
    EXPECT_EQ(Holds->FieldByName("RoomQuantity")->AsInteger(), 2);
    EXPECT_EQ(Nested(Packet, "vko_Tourist")->RecordCount(), 2);
  }
  TpulClientDataSet Prices;
  Prices.SetData(A[17]);
  EXPECT_EQ(Prices.FieldByName("SaleCostValue")->Value().AsCurrency(), Currency::FromInt(2 * 7 * 5400));
  // More rooms than are left: refused with its code, nothing held.
  EXPECT_EQ(VarToIntOrZero(Reserve(U, 5)[15]), -2);
  EXPECT_EQ(FreeOn(U, June5), Before - 2);
  // An agency user does not release the operator's hold; the operator does.
  const Variant Key(std::to_string(VarToIntOrZero(Hold)));
  TAgent Agency(S, "agency");
  Agency.Invoke(PA::AbodeCancelReservation, {Key, Variant(true), Variant(false)});
  EXPECT_EQ(FreeOn(U, June5), Before - 2);
  U.Invoke(PA::AbodeCancelReservation, {Key, Variant(true), Variant(false)});
  EXPECT_EQ(FreeOn(U, June5), Before);
  // Booked again and saved as the new book's editor saves it: the book holds the rooms itself.
  auto Saved = Reserve(U, 1);
  ASSERT_EQ(VarToIntOrZero(Saved[15]), 0);
  TpulClientDataSet Book;
  Book.SetData(Saved[16]);
  Book.Open();
  const int32_t DocNumber = Book.FieldByName("DocNumber")->AsInteger();
  Variant SavedHold;
  {
    auto Orders = Nested(Book, "vko_AbodeOrder");
    SavedHold = Nested(*Orders, "vko_AbodeOrderReservation")->FieldByName("HotelReservationId")->Value();
  }
  int32_t Errors = 0;
  Variant OwnerData;
  S.Server->ApplyUpdates("vko_OrderBook_Edit", Book.Delta(), 0, Errors, OwnerData);
  ASSERT_EQ(Errors, 0);
  const std::string Stored = "(SELECT Id FROM vko_orderbook WHERE DocNumber = " + std::to_string(DocNumber) + ")";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook WHERE Id = " + Stored), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = " +
                  Stored),
            1);
  EXPECT_EQ(Count("SELECT x.HotelReservationId FROM vko_abodeorderreservation x JOIN vko_abodeorder o ON o.Id = x.AbodeOrderId "
                  "WHERE o.OrderBookId = " + Stored),
            VarToIntOrZero(SavedHold));
  EXPECT_EQ(FreeOn(U, June5), Before - 1) << "the saved order's room, counted once";
  // The saved order's hold is no longer released.
  U.Invoke(PA::AbodeCancelReservation, {Variant(std::to_string(VarToIntOrZero(SavedHold))), Variant(true), Variant(false)});
  EXPECT_EQ(FreeOn(U, June5), Before - 1);
  // A user without order book rights books nothing.
  TAgent Nobody(S, "noemployee");
  EXPECT_THROW(Reserve(Nobody, 1), std::exception);
}

TEST(Availability, ABookingOfANewBookTakesTheTourAndTourPointOfItsHeader) {
  TFrontServer S("availability_tour");
  TAgent U(S, "admin");
  const std::string Line = WeekLine(U);
  ASSERT_FALSE(Line.empty());
  auto WithHeader = [&](const std::string& Header) {
    std::string D = Document(Line);
    D.insert(D.find("><ReservationList>"), Header);
    return U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(D)), Variant(1), Variant(1), Variant(false), Variant(false),
                                       Variant(false), Variant(0), Variant(0), Variant(), Variant()});
  };
  struct Case {
    const char* Header;
    int32_t Code;  // 1: booked
  } Cases[] = {{" TourId=\"10\" TourPointId=\"1\"", 1},
               {" TourId=\"10\" TourPointId=\"2\"", -3},   // a point of another tour
               {" TourPointId=\"1\"", -3},                  // a point without its tour
               {" TourId=\"999\"", -3},                     // no such tour
               {" TourId=\"10 OR 1=1\"", -3},               // not a number
               {" TourId=\"-10\"", -3}};
  for (const Case& C : Cases) {
    auto A = WithHeader(C.Header);
    const int32_t Result = VarToIntOrZero(A[15]);
    if (C.Code < 0) {
      EXPECT_EQ(Result, C.Code) << C.Header;
      continue;
    }
    ASSERT_EQ(Result, 0) << C.Header;
    TpulClientDataSet Book;
    Book.SetData(A[16]);
    Book.Open();
    EXPECT_EQ(Book.FieldByName("TourId")->AsInteger(), 10);
    EXPECT_EQ(Nested(Book, "vko_AbodeOrder")->FieldByName("TourPointId")->AsInteger(), 1);
  }
}

TEST(Availability, AnEmployeesBookingIsForTheCustomerItsEnvironmentNames) {
  TFrontServer S("availability_customer");
  TAgent U(S, "admin");
  const std::string Line = WeekLine(U);
  ASSERT_FALSE(Line.empty());
  // The customer type is the stored one (protCustomerType): a type beyond them, or one whose
  // customer the contracts do not give, is an unknown customer.
  struct Case {
    const char* Name;
    int32_t CorporateContract, Person, AgencyContract, CustomerType;
    int32_t Code;  // 1: booked
    std::vector<int32_t> Book;  // TouragencyId, CorporativeClientId, PersonId (0: none)
  } Cases[] = {{"a touragency's contract", 0, 0, 7, protCustomerType::Touragency, 1, {3, 0, 0}},
               {"a corporate client's contract", 1, 0, 0, protCustomerType::CorporativeClient, 1, {0, 9, 0}},
               {"a private person", 0, 1, 0, protCustomerType::PrivatePerson, 1, {0, 0, 1}},
               {"no customer", 0, 0, 0, protCustomerType::None, 1, {0, 0, 0}},
               {"an unknown contract", 0, 0, 999, protCustomerType::Touragency, -3, {}},
               {"an unknown person", 0, 999, 0, protCustomerType::PrivatePerson, -3, {}},
               {"a corporate client's type for a touragency's contract", 0, 0, 7, protCustomerType::CorporativeClient, -3, {}},
               {"a touragency's type for a corporate client's contract", 1, 0, 0, protCustomerType::Touragency, -3, {}},
               {"a subagency's type without a subagency's card", 0, 0, 7, protCustomerType::Subagency, -3, {}},
               {"a customer type beyond the stored ones", 0, 0, 7, 5, -3, {}},
               {"a negative customer type", 0, 0, 7, -1, -3, {}}};
  for (const Case& C : Cases) {
    auto A = U.Invoke(PA::AbodeReserve, {Variant(1), Variant(C.CorporateContract), Variant(0), Variant(C.Person),
                                         Variant(C.AgencyContract), Variant(0), Variant(C.CustomerType),
                                         Variant(Utf8ToWide(Document(Line))),
                                         Variant(1), Variant(1), Variant(false), Variant(false), Variant(false), Variant(0),
                                         Variant(0), Variant(), Variant()});
    const int32_t Result = VarToIntOrZero(A[15]);
    if (C.Code < 0) {
      EXPECT_EQ(Result, C.Code) << C.Name;
      continue;
    }
    ASSERT_EQ(Result, 0) << C.Name;
    TpulClientDataSet Book;
    Book.SetData(A[16]);
    Book.Open();
    ASSERT_EQ(Book.RecordCount(), 1);
    const char* Fields[] = {"TouragencyId", "CorporativeClientId", "PersonId"};
    for (size_t I = 0; I < 3; ++I)
      EXPECT_EQ(VarToIntOrZero(Book.FieldByName(Fields[I])->Value()), C.Book[I]) << C.Name << " " << I;
  }
}

TEST(Availability, APastedDocumentIsPreviewedBookedAndGetsItsTourists) {
  TFrontServer S("availability_pasted");
  TAgent U(S, "admin");
  const std::string Line = WeekLine(U);
  const std::u16string Text = Utf8ToWide(Document(Line));
  const int32_t Before = FreeOn(U, June5);
  auto P = Reserve(U, Text, true);
  EXPECT_EQ(VarToIntOrZero(P[13]), 1);
  EXPECT_TRUE(VarIsEmptyValue(P[14]));
  EXPECT_EQ(Rows(P[16]), 1);
  EXPECT_EQ(FreeOn(U, June5), Before);  // a preview holds nothing
  auto B = Reserve(U, Text);
  EXPECT_GT(VarToIntOrZero(B[14]), 0);
  EXPECT_EQ(FreeOn(U, June5), Before - 1);
  auto T = U.Invoke(PA::DocumentTourists, {Variant(Text), Variant()});
  EXPECT_NE(VarToTextDef(T[2], "").find("Турист 2"), std::string::npos);
  U.Invoke(PA::DocumentReceived, {Variant(Text)});
  EXPECT_THROW(Reserve(U, u"<not xml", true), std::exception);
}

// A pasted document's preview names each order it would make, hotel stay, service and transfer,
// with what binds them to the stay and the book's period; the booking stores them.
TEST(Availability, APastedDocumentsPreviewListsItsStayServiceAndTransferWithTheirLinks) {
  TFrontServer S("availability_pasted_package");
  TAgent U(S, "admin");
  const std::string Line = WeekLine(U);
  const int32_t Arrival = int32_t((June5 + 0.5) * 24 + 0.5);
  std::string Doc = Document(Line);
  Doc.insert(Doc.find("><ReservationList>"), " TourId=\"10\"");
  Doc.insert(Doc.find("</ReservationList>"),
             "<ServiceReservationList><ServiceReservation Line=\"" + LineAttribute("A|3|46543|46550") +
                 "\" Amount=\"7\"><TouristList><Tourist TouristID=\"t1\"/><Tourist TouristID=\"t2\"/></TouristList>"
                 "</ServiceReservation><ServiceReservation Line=\"" +
                 LineAttribute("T|601|1|3|1|" + std::to_string(Arrival)) +
                 "\"><Transfer Begin=\"2027-06-05T12:00:00.000\" TripNumber=\"SU 1120\" ForConnect=\"\" NameBoard=\"\"/>"
                 "<TouristList><Tourist TouristID=\"t1\"/><Tourist TouristID=\"t2\"/></TouristList></ServiceReservation>"
                 "</ServiceReservationList>");
  auto P = Reserve(U, Utf8ToWide(Doc), true);
  ASSERT_EQ(VarToIntOrZero(P[13]), 1);
  TpulClientDataSet Orders;
  Orders.SetData(P[16]);
  Orders.Open();
  ASSERT_EQ(Orders.RecordCount(), 3);
  struct TExpected {
    int32_t Type;
    const char* Link;  // the field naming the stay (nullptr: none)
    int32_t Element;   // of the document's services (0: none)
  };
  const TExpected Expected[] = {{1, nullptr, 0}, {100, "LinkedAbodeOrderId", 1}, {3, "LinkedArrivalAbodeOrderId", 2}};
  Orders.First();
  const Variant Stay = Orders.FieldByName("Id")->Value();
  for (const TExpected& E : Expected) {
    ASSERT_FALSE(Orders.Eof());
    EXPECT_EQ(Orders.FieldByName("OrderTypeid")->AsInteger(), E.Type);
    EXPECT_EQ(Orders.FieldByName("TourId")->AsInteger(), 10) << E.Type;
    EXPECT_EQ(Orders.FieldByName("OrderBookBeginDate")->AsFloat(), June5) << E.Type;
    EXPECT_EQ(Orders.FieldByName("OrderBookEndDate")->AsFloat(), June5 + 7) << E.Type;
    EXPECT_FALSE(Orders.FieldByName("SaleCostValue")->IsNull()) << E.Type;
    if (E.Link) {
      EXPECT_TRUE(VarSameValues(Orders.FieldByName(E.Link)->Value(), Stay)) << E.Type;
    }
    // A service or transfer names its element, by which the client drops it.
    EXPECT_EQ(VarToIntOrZero(Orders.FieldByName(protAvailability::Field::ServiceReservationNumber)->Value()), E.Element) << E.Type;
    Orders.Next();
  }
  Orders.First();
  EXPECT_EQ(Orders.FieldByName("HotelSetId")->AsInteger(), 1);
  EXPECT_NE(Orders.FieldByName("SpecConditions")->AsString().find("Дети до 2 лет"), std::string::npos);
  Orders.Last();
  EXPECT_EQ(Orders.FieldByName("TransferId")->AsInteger(), 601);
  EXPECT_FALSE(Orders.FieldByName("DepartureDate")->IsNull());
  // The booking makes the book with the three orders.
  auto B = Reserve(U, Utf8ToWide(Doc));
  ASSERT_EQ(VarToIntOrZero(B[13]), 1);
  ASSERT_GT(VarToIntOrZero(B[14]), 0);
  TpulClientDataSet Booked;
  Booked.SetData(B[16]);
  Booked.Open();
  EXPECT_EQ(Booked.RecordCount(), 3);
}

TEST(Availability, TheAnnulmentConditionsOfHotelRoomsComeFromTheHotelRulesByTheDaysLeft) {
  TFrontServer S("availability_conditions");
  TAgent U(S, "admin");
  Currency Cost;
  const std::string Line = WeekLine(U, &Cost);
  ASSERT_GT(Cost.Value, 0);
  // Two rooms of the week from 5 June 2027, asked as the organisation's call asks.
  auto A = U.Invoke(protTransport::AvoidConditions,
                    {Variant(1), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(1), Variant(), Variant(),
                     Variant(1), Variant(), Variant(Utf8ToWide(Document(Line, 2))), Variant()});
  const std::string Xml = VarToTextDef(A[13], "");
  auto Money = [](Currency C) {
    char B[40];
    std::snprintf(B, sizeof B, "%lld.%04lld", static_cast<long long>(C.Value / Currency::Scale),
                  static_cast<long long>(C.Value % Currency::Scale));
    return std::string(B);
  };
  const Currency Rooms = Currency::FromRaw(Cost.Value * 2);
  // The hotel rule of a year ahead is in force today (5 %); the rules of every kind follow: 10 % from
  // thirty days before, 50 % from seven, everything from the day before.
  const std::string Tail = "<Penalty><AvoidanceDate>2027-05-06T00:00:00.000</AvoidanceDate><PenaltySum>" +
                           Money(Currency::FromRaw(Rooms.Value / 10)) + "</PenaltySum></Penalty>" +
                           "<Penalty><AvoidanceDate>2027-05-29T00:00:00.000</AvoidanceDate><PenaltySum>" +
                           Money(Currency::FromRaw(Rooms.Value / 2)) + "</PenaltySum></Penalty>" +
                           "<Penalty><AvoidanceDate>2027-06-04T00:00:00.000</AvoidanceDate><PenaltySum>" + Money(Rooms) +
                           "</PenaltySum></Penalty></AvoidConditions>";
  ASSERT_GE(Xml.size(), Tail.size()) << Xml;
  EXPECT_EQ(Xml.substr(Xml.size() - Tail.size()), Tail) << Xml;
  EXPECT_EQ(Xml.rfind("<AvoidConditions><Penalty><AvoidanceDate>", 0), 0u) << Xml;
  EXPECT_NE(Xml.find("<PenaltySum>" + Money(Currency::FromRaw(Rooms.Value / 20)) + "</PenaltySum>"), std::string::npos) << Xml;
  // The employee's call answers the same; a document that is no booking is refused.
  auto E = U.Invoke(protTransport::AvoidConditionsOfEmployee, {Variant(1), Variant(), Variant(), Variant(), Variant(), Variant(),
                                                               Variant(1), Variant(Utf8ToWide(Document(Line, 2))), Variant()});
  EXPECT_EQ(VarToTextDef(E[9], ""), Xml);
  EXPECT_THROW(U.Invoke(protTransport::AvoidConditions,
                        {Variant(1), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(1), Variant(), Variant(),
                         Variant(1), Variant(), Variant(u"<not xml"), Variant()}),
               std::exception);
}

std::string BytesOf(const Variant& V) { return VarIsByteArray(V) ? std::string(VarByteArrayBytes(V)) : VarToTextDef(V, ""); }

TEST(Availability, AnAvailabilityRequestNamesTheSessionsOffersAndBecomesARequestBook) {
  TFrontServer S("availability_request");
  TAgent U(S, "admin");
  auto Offers = U.Search(Variant(1), June5, June5, 7, -1);
  TpulClientDataSet O;
  O.SetData(Offers[43]);
  ASSERT_GE(O.RecordCount(), 2);
  std::map<int32_t, std::string> Given;
  for (O.First(); !O.Eof(); O.Next()) Given[O.FieldByName("Id")->AsInteger()] = BytesOf(O.FieldByName("ReservationLine")->Value());
  // A second search of the session goes on numbering its offers: both searches' lines are kept.
  auto Again = U.Search(Variant(1), June5, June5, 7, -1);
  TpulClientDataSet O2;
  O2.SetData(Again[43]);
  for (O2.First(); !O2.Eof(); O2.Next()) EXPECT_EQ(Given.count(O2.FieldByName("Id")->AsInteger()), 0u);
  const int32_t First = Given.begin()->first, Second = std::next(Given.begin())->first;
  auto Lines = [&](TAgent& A, const std::string& Xml) {
    TLinkedClientDataSet D;
    D.Link = A.Link;
    D.SetAppServer(A.Client.Broker.GetServer());
    D.SetProviderName(PA::vko_Reservation_GetOfferReservationLine.Name);
    D.Params().CreateParam(ftInteger, "TourId", ptInput).SetValue(Variant(10));
    D.Params().CreateParam(ftMemo, "OfferListXML", ptInput).SetValue(Variant(Xml));
    D.Params().CreateParam(ftBlob, "TouristAgeArray", ptInput).SetValue(Variant::Null());
    D.Open();
    std::map<int32_t, std::string> Out;
    for (D.First(); !D.Eof(); D.Next())
      Out[D.FieldByName("OfferId")->AsInteger()] = BytesOf(D.FieldByName("Line")->Value());
    return Out;
  };
  const std::string Xml = "<OfferList><Offer Id=\"" + std::to_string(First) + "\"/><Offer Id=\"999999\"/><Offer Id=\"" +
                          std::to_string(Second) + "\"/><Offer Id=\"x1\"/></OfferList>";
  // Offers the session was not given have no row; the lines name the request's tour.
  const std::map<int32_t, std::string> Asked = Lines(U, Xml);
  EXPECT_EQ(Asked, (std::map<int32_t, std::string>{{First, Given[First] + ";TOUR|10"}, {Second, Given[Second] + ";TOUR|10"}}));
  TAgent Manager(S, "manager");
  EXPECT_TRUE(Lines(Manager, Xml).empty());
  EXPECT_THROW(Lines(U, "<OfferList"), std::exception);
  TAgent Nobody(S, "noemployee");
  EXPECT_THROW(Lines(Nobody, Xml), std::exception);
  // The request: a book of status 9 of the tour for the touragency of contract 7 with the offer's
  // hotel order at the tour's stay in the hotel.
  auto Request = [&](const std::string& Line, int32_t AgencyContract) {
    const std::string Doc =
        "<ReservationData><ReservationList><Reservation Line=\"" + LineAttribute(Line) + "\"/></ReservationList></ReservationData>";
    return U.Invoke(PA::AvailabilityRequest, {Variant(1), Variant(0), Variant(0), Variant(0), Variant(AgencyContract), Variant(0),
                                              Variant(Utf8ToWide(Doc)), Variant(std::u16string()), Variant(0),
                                              Variant(std::u16string()), Variant(0)});
  };
  ASSERT_EQ(Asked.count(First), 1u);
  auto A = Request(Asked.at(First), 7);
  const int32_t Key = VarToIntOrZero(A[9]);
  ASSERT_GT(Key, 0);
  {
    std::lock_guard G(S.Server->Database().Lock());
    const auto Book = S.Server->Database().Query(
        "SELECT Status, TouragencyId, TourId, CreatorEmployeeId FROM vko_orderbook WHERE Id = :b", {{"b", Variant(Key)}});
    ASSERT_EQ(Book.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][0]), 9);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][1]), 3);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][2]), 10);
    EXPECT_FALSE(VarIsEmptyValue(Book.Rows[0][3])) << "the employee who asked made the request";
    const auto Orders = S.Server->Database().Query("SELECT TourPointId FROM vko_abodeorder WHERE OrderBookId = :b", {{"b", Variant(Key)}});
    ASSERT_EQ(Orders.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][0]), 1);
  }
  // A line the server never gave, a tour that does not sell the hotel, a tour mark without a tour
  // and an unknown customer: refused with a reason.
  EXPECT_THROW(Request("ABODE|1|2", 7), std::exception);
  EXPECT_THROW(Request(Given[First] + ";TOUR|999", 7), std::exception);
  EXPECT_THROW(Request(Given[First] + ";TOUR|", 7), std::exception);
  EXPECT_THROW(Request(Given[First], 999), std::exception);
}

// A book a booking makes belongs to the organisation of the employee who books (as a book made in
// the editor does) and names the organisation of the customer's contract as the partner's; an
// agency books through the organisation of its own contract.
TEST(Availability, ABookedBookBelongsToTheBookersOrganisationAndNamesItsContracts) {
  TFrontServer S("availability_book_org");
  TAgent Admin(S, "admin");
  auto Offers = Admin.Search(Variant(1), June5, June5, 7, -1);
  int32_t Quantity = 0;
  Currency Cost;
  const std::string Line = LineOf(Offers[43], Quantity, Cost);
  ASSERT_FALSE(Line.empty());
  struct Case {
    const char* User;
    int32_t CorporateContract, AgencyContract;
    int32_t OrgId, PartnerOrgId;  // 0: none
  } Cases[] = {{"admin", 0, 7, 2, 2},    // head office books for agency 3 (its contract with the head office)
               {"manager", 0, 7, 3, 2},  // the Sochi branch books for agency 3
               {"admin", 0, 8, 2, 3},    // agency 4's contract is with the Sochi branch
               {"manager", 1, 0, 3, 2},  // a corporate client's contract
               {"manager", 0, 0, 3, 0},  // no customer
               {"agency", 0, 0, 2, 2}};  // agency 3's own user
  for (const Case& C : Cases) {
    TAgent U(S, C.User);
    auto A = U.Invoke(PA::AvailabilityRequest, {Variant(1), Variant(C.CorporateContract), Variant(0), Variant(0),
                                                Variant(C.AgencyContract), Variant(0), Variant(Utf8ToWide(Document(Line))),
                                                Variant(std::u16string()), Variant(0), Variant(std::u16string()), Variant(0)});
    const int32_t Key = VarToIntOrZero(A[9]);
    ASSERT_GT(Key, 0) << C.User << " " << C.AgencyContract;
    std::lock_guard G(S.Server->Database().Lock());
    const auto Book = S.Server->Database().Query("SELECT OrgId, PartnerOrgId FROM vko_orderbook WHERE Id = :b", {{"b", Variant(Key)}});
    ASSERT_EQ(Book.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][0]), C.OrgId) << C.User << " " << C.CorporateContract << " " << C.AgencyContract;
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][1]), C.PartnerOrgId) << C.User << " " << C.CorporateContract << " " << C.AgencyContract;
    // The request's room goes back to the quota for the next case.
    S.Server->Database().Execute("DELETE FROM vko_abodeorderroom WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE "
                                 "OrderBookId = :b)",
                                 {{"b", Variant(Key)}});
  }
}

TEST(Availability, AConfirmedOrderOfARequestIsBookedIntoTheRequestWhichBecomesAnOrderBook) {
  TFrontServer S("availability_request_booking");
  TAgent Agency(S, "agency");
  constexpr double September4 = 46634;
  auto Offers = Agency.Search(Variant(1), September4, September4, 7, -1);
  int32_t Quantity = 0;
  Currency Cost;
  const std::string Line = LineOf(Offers[43], Quantity, Cost);
  ASSERT_FALSE(Line.empty());
  auto Book = [&](int32_t OrderNumber, int32_t DocNumber) {
    return Agency.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                            Variant(Utf8ToWide(Document(Line))), Variant(OrderNumber), Variant(1), Variant(false),
                                            Variant(false), Variant(false), Variant(DocNumber), Variant(0), Variant(), Variant()});
  };
  auto Count = [&](const std::string& Sql) {
    std::lock_guard G(S.Server->Database().Lock());
    return VarToIntOrZero(S.Server->Database().Query(Sql).Rows[0][0]);
  };
  const int32_t Books = Count("SELECT COUNT(*) FROM vko_orderbook");
  // The second order of request 1901 is not confirmed, the request 1904 is another agency's.
  EXPECT_THROW(Book(2, 1901), std::exception);
  EXPECT_THROW(Book(1, 1904), std::exception);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books);
  auto A = Book(1, 1901);
  EXPECT_EQ(VarToIntOrZero(A[15]), 81);
  TpulClientDataSet Booked;
  Booked.SetData(A[16]);
  EXPECT_EQ(Booked.FieldByName("OrderBookId")->AsInteger(), 81);
  EXPECT_EQ(Booked.FieldByName("DocNumber")->AsInteger(), 1901);
  EXPECT_EQ(Booked.FieldByName("OrderNumber")->AsInteger(), 1);
  // No new book: the request is the book now, its order with the document's room and tourists, the other order annulled.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_orderbook"), Books);
  EXPECT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 81"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 81 AND IsConfirmed = 1 AND COALESCE(IsAvoided, 0) = 0"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_abodeorderplace p JOIN vko_tourist t ON t.Id = p.TouristId WHERE p.AbodeOrderId = 81 "
                  "AND t.OrderBookId = 81"),
            2);
  EXPECT_EQ(Count("SELECT MIN(IsAvoided) FROM vko_abodeorderroom WHERE AbodeOrderId = 82"), 1);
  // A booked request is no request any more: a second booking of it builds a new book of its own.
  auto Again = Book(1, 1901);
  EXPECT_EQ(VarToIntOrZero(Again[15]), 0);
  TpulClientDataSet NewBook;
  NewBook.SetData(Again[16]);
  NewBook.Open();
  EXPECT_NE(NewBook.FieldByName("DocNumber")->AsInteger(), 1901);
}

TEST(Availability, ARequestsConfirmedOrderIsBookedWithTheTouristsNamedAndTheRequestBecomesTheBook) {
  TFrontServer S("availability_request_reserve");
  TAgent Agency(S, "agency");
  const std::string Tourists =
      "<TouristList><Tourist PassportData=\"4512 100200\" BirthDate=\"1982-02-18\"><FullName><MLText Lang=\"RUS\" "
      "Text=\"Орлов Андрей\"/></FullName></Tourist><Tourist><FullName><MLText Lang=\"RUS\" Text=\"Орлова Светлана\"/>"
      "</FullName></Tourist></TouristList>";
  auto Reserve = [&](int32_t DocNumber, const Variant& Orders, const std::string& List) {
    auto A = Agency.Invoke(PA::RequestReserve, {Variant(DocNumber), Orders, Variant(Utf8ToWide(List)), Variant(std::u16string()),
                                                Variant(), Variant()});
    return std::make_pair(VarToIntOrZero(A[6]), VarToTextDef(A[5], ""));
  };
  auto Count = [&](const std::string& Sql) {
    std::lock_guard G(S.Server->Database().Lock());
    return VarToIntOrZero(S.Server->Database().Query(Sql).Rows[0][0]);
  };
  struct Case {
    const char* What;
    int32_t DocNumber;
    Variant Orders;
    std::string List;
    int32_t Code;
    std::string Message;
  };
  const Case Refused[] = {
      {"no such request", 1999, VarArrayOf({Variant(1)}), Tourists, -3, "Запрос наличия не найден"},
      {"no order named", 1901, VarArrayOf(std::vector<Variant>{}), Tourists, -4, "Не заданы заказы запроса наличия"},
      {"another request's order", 1901, VarArrayOf({Variant(3)}), Tourists, -5, "Заказ №3 не найден в запросе наличия"},
      {"an order the hotel did not confirm", 1901, VarArrayOf({Variant(1), Variant(2)}), Tourists, -5,
       "Заказ №2 запроса наличия не подтвержден: бронирование невозможно"},
      {"no tourist list", 1901, VarArrayOf({Variant(1)}), "<ReservationData/>", -6,
       "Некорректный список туристов. Бронирование невозможно"},
      {"no tourists", 1901, VarArrayOf({Variant(1)}), "<TouristList/>", -6, "Не заданы туристы"},
  };
  for (const Case& C : Refused) {
    EXPECT_EQ(Reserve(C.DocNumber, C.Orders, C.List), std::make_pair(C.Code, C.Message)) << C.What;
    EXPECT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 81"), 9) << C.What;
  }
  // Another agency's request is not this agency's to book.
  EXPECT_THROW(Reserve(1904, VarArrayOf({Variant(1)}), Tourists), std::exception);
  EXPECT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 84"), 9);
  // Booked: the request is the book, its confirmed order's places hold the tourists named, in turn;
  // its own tourists without a place are gone, the other order's rooms annulled.
  EXPECT_EQ(Reserve(1901, VarArrayOf({Variant(1)}), Tourists), std::make_pair(0, std::string()));
  EXPECT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 81"), 1);
  std::vector<std::string> Placed;
  {
    std::lock_guard G(S.Server->Database().Lock());
    for (const auto& Row : S.Server->Database()
                               .Query("SELECT t.FullName_multilanguage, t.PassportData FROM vko_abodeorderplace p JOIN vko_tourist t ON "
                                      "t.Id = p.TouristId WHERE p.AbodeOrderId = 81 ORDER BY p.Id")
                               .Rows)
      Placed.push_back(VarToTextDef(Row[0], "") + "|" + VarToTextDef(Row[1], ""));
  }
  EXPECT_EQ(Placed, (std::vector<std::string>{"Орлов Андрей|4512 100200", "Орлова Светлана|"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_tourist WHERE Id IN (81, 82)"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_tourist WHERE Id = 83"), 1) << "the other order's place keeps its tourist";
  EXPECT_EQ(Count("SELECT MIN(IsAvoided) FROM vko_abodeorderroom WHERE AbodeOrderId = 82"), 1);
  EXPECT_EQ(Count("SELECT MIN(IsConfirmed) FROM vko_abodeorderroom WHERE AbodeOrderId = 81"), 1);
  // Booked once: no request any more.
  EXPECT_EQ(Reserve(1901, VarArrayOf({Variant(1)}), Tourists).first, -3);
}

TEST(Availability, ATourBoardHoldsTheHotelsOfItsPointsAndTheAvailableListNamesThem) {
  TFrontServer S("availability_tour");
  TAgent U(S, "manager");
  auto Open = [&U](const char* Provider, std::vector<std::pair<const char*, Variant>> Params) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = U.Link;
    D->SetAppServer(U.Client.Broker.GetServer());
    D->SetProviderName(Provider);
    for (auto& [Name, Value] : Params)
      D->Params().CreateParam(std::string_view(Name).find("Date") != std::string_view::npos ? ftDateTime : ftInteger, Name, ptInput)
          .SetValue(Value);
    D->Open();
    return D;
  };
  auto BoardHotels = [&](const Variant& Tour, const Variant& Point) {
    auto B = Open(PA::vko_ReservationBoard_Load.Name, {{"TourId", Tour}, {"TourPointId", Point},
                                                       {"BoardBeginDate", Variant(TDateTime(June1))},
                                                       {"BoardEndDate", Variant(TDateTime(June1 + 10))}});
    std::set<int32_t> Hotels;
    auto Lines = Nested(*B, "RBlines");
    for (Lines->First(); !Lines->Eof(); Lines->Next()) Hotels.insert(Lines->FieldByName("HotelId")->AsInteger());
    return Hotels;
  };
  struct Case {
    Variant Tour, Point;
    std::set<int32_t> Hotels;
  } Cases[] = {
      {Variant(11), Variant::Null(), {2}},  // "Красная Поляна": "Горный воздух"
      {Variant(10), Variant(1), {1, 2}},    // Sochi's point sells both hotels
      {Variant(11), Variant(7), {}},        // a point of another tour: nothing
      {Variant(13), Variant::Null(), {3}},  // "Балтика-зима": "Old Town"
  };
  for (const Case& C : Cases) EXPECT_EQ(BoardHotels(C.Tour, C.Point), C.Hotels) << VarToIntOrZero(C.Tour);
  EXPECT_GT(BoardHotels(Variant::Null(), Variant::Null()).size(), 3u) << "without a tour every hotel";
  auto Available = [&](const Variant& Tour) {
    auto L = Open(PA::vko_HotelReservation_GetAvailibleHotelLoad.Name, {{"TourId", Tour}});
    std::set<std::pair<int32_t, int32_t>> Rows;
    for (L->First(); !L->Eof(); L->Next())
      Rows.insert({L->FieldByName("HotelId")->AsInteger(), VarToIntOrZero(L->FieldByName("DirectionId")->Value())});
    return Rows;
  };
  EXPECT_EQ(Available(Variant(10)), (std::set<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}}));
  EXPECT_EQ(Available(Variant(12)), (std::set<std::pair<int32_t, int32_t>>{{3, 2}}));
  const auto All = Available(Variant::Null());
  EXPECT_TRUE(All.count({3, 2}));
  EXPECT_GT(All.size(), 20u) << "the demo world's hotels too";
}

// A board of blocks only holds the lines of an agency's own blocks, their rooms the block's as far as
// the quota has them; an agency user's blocks are its own agency's whatever agency it names.
// A search within an agency's block offers the block's stays only, their lines naming the block; a
// booking of such a line for the agency goes into the block (its order names it) within the block's
// rooms (two). Another agency neither finds the block nor books its line.
TEST(Availability, ABlocksOffersAreBookedIntoTheBlockWhileItHasRoomsLeft) {
  TFrontServer S("availability_blocks");
  TAgent U(S, "admin");
  auto Search = [&](int32_t Agency) {
    std::vector<Variant> A = OfferSearchArgs(Variant(1), {-1, -1}, June5, June5, 7);
    A[22] = Variant(Agency), A[35] = Variant(1);
    return U.Invoke(PA::OfferSearchStart, A)[43];
  };
  auto BytesOf = [](const Variant& V) { return VarIsByteArray(V) ? std::string(VarByteArrayBytes(V)) : VarToTextDef(V, ""); };
  TpulClientDataSet Other;
  Other.SetData(Search(4));
  EXPECT_EQ(Other.RecordCount(), 0) << "agency 4 has no block 1";
  TpulClientDataSet D;
  D.SetData(Search(3));
  ASSERT_GT(D.RecordCount(), 0);
  std::string Line;
  for (D.First(); !D.Eof(); D.Next()) {
    EXPECT_EQ(D.FieldByName(PA::Offer::HotelQuotaId)->AsInteger(), 7);
    EXPECT_EQ(D.FieldByName(PA::Offer::RoomCategoryId)->AsInteger(), 11);
    EXPECT_LE(D.FieldByName(PA::Offer::Quantity)->AsInteger(), 2);
    const std::string Bytes = BytesOf(D.FieldByName(PA::Offer::ReservationLine)->Value());
    EXPECT_EQ(Bytes.substr(Bytes.rfind('|')), "|1") << Bytes;
    // The offer names its block.
    EXPECT_EQ(D.FieldByName("BlockId")->AsInteger(), 1);
    EXPECT_EQ(D.FieldByName("BlockGroupShortName")->AsString(), "Блок СБ");
    if (D.FieldByName(PA::Offer::Quantity)->AsInteger() == 2 && Line.empty()) Line = Bytes;
  }
  ASSERT_FALSE(Line.empty());
  // Agency contracts: 7 of agency 3 (the block's), 8 of agency 4.
  auto Book = [&](int32_t Contract, int32_t Rooms) {
    return U.Invoke(PA::AbodeReserve, {Variant(1), Variant(0), Variant(0), Variant(0), Variant(Contract), Variant(0), Variant(1),
                                       Variant(Utf8ToWide(Document(Line, Rooms))), Variant(1), Variant(1), Variant(false),
                                       Variant(false), Variant(false), Variant(0), Variant(0), Variant(), Variant()});
  };
  EXPECT_EQ(VarToIntOrZero(Book(8, 1)[15]), protAbodeReservation::BlockNotForBuyerCode) << "another agency's booking";
  EXPECT_EQ(VarToIntOrZero(Book(7, 3)[15]), -2) << "more rooms than the block holds";
  auto A = Book(7, 2);
  ASSERT_EQ(VarToIntOrZero(A[15]), 0);
  // The book handed over for its editor to save: its order names the block.
  TpulClientDataSet Booked;
  Booked.SetData(A[16]);
  Booked.Open();
  auto Orders = Nested(Booked, "vko_AbodeOrder");
  ASSERT_EQ(Orders->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TouragencyAbodeBlockId")->Value()), 1);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("RoomCount")->Value()), 2);
  // Its rooms are held in the block until the book is saved: the block has none left.
  EXPECT_EQ(VarToIntOrZero(Book(7, 1)[15]), -2) << "the block's rooms are held by the book handed over";
}

// Where a hotel's contract has its private guests pay at the hotel, a private person's offers say
// so and another buyer's keep it hidden; another hotel's offers are paid beforehand by everybody.
TEST(Availability, APrivateGuestPaysAtTheHotelWhereItsContractSaysSoAndAnotherBuyerSeesItHidden) {
  TFrontServer S("availability_on_arrival");
  TAgent U(S, "admin");
  // The search's customer argument is the stored customer type: a subagency (4) is not a private person.
  namespace CT = protCustomerType;
  struct Case {
    int32_t Hotel;
    Variant Kind;
    bool OnArrival, Hidden;
  } Cases[] = {{205, Variant(CT::PrivatePerson), true, false},     {205, Variant(CT::Touragency), false, true},
               {205, Variant(CT::CorporativeClient), false, true}, {205, Variant(CT::Subagency), false, true},
               {205, Variant(CT::None), false, true},              {205, Variant::Null(), false, true},
               {204, Variant(CT::PrivatePerson), false, false},    {204, Variant(CT::Subagency), false, false}};
  for (const Case& C : Cases) {
    std::vector<Variant> A = OfferSearchArgs(Variant(C.Hotel), {-1, -1}, June5, June5, 7);
    A[26] = C.Kind;
    TpulClientDataSet D;
    D.SetData(U.Invoke(PA::OfferSearchStart, A)[43]);
    ASSERT_GT(D.RecordCount(), 0) << C.Hotel;
    for (D.First(); !D.Eof(); D.Next()) {
      EXPECT_EQ(D.FieldByName(PA::Offer::OnArrivalPayment)->AsBoolean(), C.OnArrival) << C.Hotel << " " << VarToStr(C.Kind);
      EXPECT_EQ(D.FieldByName("HiddenOnArrivalPayment")->AsBoolean(), C.Hidden) << C.Hotel << " " << VarToStr(C.Kind);
    }
  }
}

TEST(Availability, ABoardOfBlocksOnlyHoldsTheAgencysOwnBlocks) {
  TFrontServer S("availability_blocks");
  struct Case {
    const char* User;
    Variant Touragency;
    bool BlocksOnly;
    std::multiset<std::pair<int32_t, int32_t>> Blocks;  // (hotel, block) per line; block 0: the quota's own
  } Cases[] = {
      {"agency", Variant(50), true, {{1, 1}, {1, 1}, {2, 2}}},  // the standard rooms of two timetables, Горный воздух's
      {"manager", Variant(3), true, {{1, 1}, {1, 1}, {2, 2}}},
      {"manager", Variant::Null(), true, {}},
      {"manager", Variant(50), true, {}},
      {"agency", Variant::Null(), false, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}},
      // The operator's board for an agency's book: the quotas' lines and the agency's blocks after them.
      {"manager", Variant(3), false,
       {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {1, 1}, {1, 1}, {2, 2}}},
  };
  for (const Case& C : Cases) {
    TAgent U(S, C.User);
    TLinkedClientDataSet B;
    B.Link = U.Link;
    B.SetAppServer(U.Client.Broker.GetServer());
    B.SetProviderName(PA::vko_ReservationBoard_Load.Name);
    B.Params().CreateParam(ftInteger, "TouragencyId", ptInput).SetValue(C.Touragency);
    B.Params().CreateParam(ftBoolean, "BlocksOnly", ptInput).SetValue(Variant(C.BlocksOnly));
    B.Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(June1)));
    B.Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(June1 + 10)));
    B.Open();
    auto Lines = Nested(B, "RBlines");
    std::multiset<std::pair<int32_t, int32_t>> Found;
    std::map<int32_t, int32_t> BlockOfLine;
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
      const int32_t Hotel = Lines->FieldByName("HotelId")->AsInteger();
      const int32_t Block = VarToIntOrZero(Lines->FieldByName("HotelRsrvPartnerBlockId")->Value());
      if (Hotel > 3) continue;  // the demo world's hotels hold no blocks
      Found.insert({Hotel, Block});
      BlockOfLine[Lines->FieldByName("Id")->AsInteger()] = Block;
      if (Block) {
        EXPECT_EQ(Lines->FieldByName("GroupBlockShortName")->AsString(), "Блок СБ");
      }
    }
    EXPECT_EQ(Found, C.Blocks) << C.User << " " << VarToIntOrZero(C.Touragency);
    // A block's cells offer no more rooms than the block holds: two rooms, one in Горный воздух.
    auto Cells = Nested(B, "RBcells");
    for (Cells->First(); !Cells->Eof(); Cells->Next()) {
      const int32_t Block = BlockOfLine[Cells->FieldByName("FirstLevelId")->AsInteger()];
      if (Block) {
        EXPECT_LE(Cells->FieldByName("RoomQuantity")->AsInteger(), Block == 1 ? 2 : 1);
      }
    }
    if (C.Blocks.count({1, 1})) {
      auto Groups = Nested(B, "RBblockgroups");
      EXPECT_EQ(Groups->RecordCount(), 2);
      ASSERT_TRUE(Groups->Locate("GroupBlockId", Variant(1), {}));
      EXPECT_EQ(Groups->FieldByName("Name_multilanguage")->AsString(), "Блок агентства «Солнечный берег»");
    }
  }
}

// A block an agency shares with its network («Бухта Тур»'s block 3, network «Приморье») is on the
// boards of the network's other agency («Приморские туры», 50) that ask for the network's blocks, and
// is booked by it; an agency of another network or of none neither finds nor books it, and without
// the question a board holds the agency's own blocks only.
TEST(Availability, ANetworksSharedBlockIsForItsAgenciesThatAskForIt) {
  TFrontServer S("availability_network_blocks");
  struct Case {
    const char* User;
    Variant Touragency;
    bool BlocksOnly, WithNetworkBlocks;
    int NetworkLines;  // lines of block 3: two timetables of the standard rooms
  } Cases[] = {
      {"manager", Variant(50), false, true, 2}, {"manager", Variant(50), false, false, 0}, {"manager", Variant(50), true, true, 2},
      {"manager", Variant(51), true, false, 2},  {"manager", Variant(5), false, true, 0},   {"manager", Variant(3), false, true, 0},
      {"agency", Variant::Null(), true, true, 0},
  };
  for (const Case& C : Cases) {
    TAgent U(S, C.User);
    TLinkedClientDataSet B;
    B.Link = U.Link;
    B.SetAppServer(U.Client.Broker.GetServer());
    B.SetProviderName(PA::vko_ReservationBoard_Load.Name);
    B.Params().CreateParam(ftInteger, "TouragencyId", ptInput).SetValue(C.Touragency);
    B.Params().CreateParam(ftBoolean, "BlocksOnly", ptInput).SetValue(Variant(C.BlocksOnly));
    B.Params().CreateParam(ftBoolean, "WithNetworkBlocks", ptInput).SetValue(Variant(C.WithNetworkBlocks));
    B.Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(June1)));
    B.Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(June1 + 10)));
    B.Open();
    auto Lines = Nested(B, "RBlines");
    int Found = 0;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (VarToIntOrZero(Lines->FieldByName("HotelRsrvPartnerBlockId")->Value()) == 3) {
        ++Found;
        EXPECT_EQ(Lines->FieldByName("GroupBlockShortName")->AsString(), "Блок сети");
      }
    EXPECT_EQ(Found, C.NetworkLines) << C.User << " " << VarToIntOrZero(C.Touragency) << " " << C.WithNetworkBlocks;
  }

  // A search within the block and a booking of its line: contracts 20 of agency 50 (network 8) and 9
  // of agency 5 (no network).
  TAgent U(S, "admin");
  auto Search = [&](int32_t Agency) {
    std::vector<Variant> A = OfferSearchArgs(Variant(1), {-1, -1}, June5, June5, 7);
    A[22] = Variant(Agency), A[35] = Variant(3);
    TpulClientDataSet D;
    D.SetData(U.Invoke(PA::OfferSearchStart, A)[43]);
    if (!D.Active() || D.Eof()) return std::string();
    const Variant V = D.FieldByName(PA::Offer::ReservationLine)->Value();
    return VarIsByteArray(V) ? std::string(VarByteArrayBytes(V)) : VarToTextDef(V, "");
  };
  EXPECT_EQ(Search(5), "") << "agency 5 works in no network";
  const std::string Line = Search(50);
  ASSERT_FALSE(Line.empty());
  EXPECT_EQ(Line.substr(Line.rfind('|')), "|3");
  auto Book = [&](int32_t Contract) {
    return VarToIntOrZero(U.Invoke(PA::AbodeReserve, {Variant(1), Variant(0), Variant(0), Variant(0), Variant(Contract), Variant(0),
                                                      Variant(1), Variant(Utf8ToWide(Document(Line, 1))), Variant(1), Variant(1),
                                                      Variant(false), Variant(false), Variant(false), Variant(0), Variant(0),
                                                      Variant(), Variant()})[15]);
  };
  EXPECT_EQ(Book(9), protAbodeReservation::BlockNotForBuyerCode) << "an agency of no network";
  EXPECT_EQ(Book(20), 0) << "an agency of the block's network";
}

TEST(Availability, AHotelSearchIsNarrowedByPlaceHotelTypeGroupAndRoomType) {
  TFrontServer S("availability_filters");
  TAgent U(S, "manager");
  auto Packed = [](std::initializer_list<int32_t> Ids) {
    const std::string B = Ages(Ids);
    return VarArrayOfBytes(B.data(), B.size());
  };
  auto BoardHotels = [&](const char* Name, const Variant& Value) {
    TLinkedClientDataSet B;
    B.Link = U.Link;
    B.SetAppServer(U.Client.Broker.GetServer());
    B.SetProviderName(PA::vko_ReservationBoard_Load.Name);
    B.Params().CreateParam(VarIsArray(Value) ? ftBlob : ftInteger, Name, ptInput).SetValue(Value);
    B.Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(June1)));
    B.Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(June1 + 10)));
    B.Open();
    std::set<int32_t> Hotels;
    auto Lines = Nested(B, "RBlines");
    for (Lines->First(); !Lines->Eof(); Lines->Next()) Hotels.insert(Lines->FieldByName("HotelId")->AsInteger());
    return Hotels;
  };
  struct Case {
    const char* Param;
    Variant Value;
    std::set<int32_t> Found, NotFound;
  } Cases[] = {
      {"RegionId", Variant(2), {3, 201}, {1, 2, 202}},           // Kaliningrad Oblast
      {"AreaId", Variant(1), {1, 2, 202, 203}, {3, 201}},        // Greater Sochi: Sochi and Krasnaya Polyana
      {"CountryId", Variant(2), {}, {1, 2, 3, 201}},             // Turkey: no hotel under contract
      {"HotelTypeIdList", Packed({2}), {203, 209}, {1, 2, 206}}, // sanatoriums
      {"GroupHotelIdList", Packed({2}), {1, 203}, {2, 3, 206}},  // "Сочи": its main group or listed in it
      {"RoomTypeIdList", Packed({4}), {202, 204}, {201, 203}},   // family rooms: even-numbered world hotels
      {"BaseSeatQuantity", Variant(4), {3, 202, 204}, {1, 2, 201, 203}},  // four main places: family rooms
      {"BaseSeatQuantity", Variant(2), {1, 2, 3, 201}, {}},
      {"ExtSeatQuantity", Variant(1), {1, 2, 201}, {}},                   // at least one extra place
      {"ExtSeatQuantity", Variant(2), {}, {1, 2, 3, 201, 202}},
  };
  for (const Case& C : Cases) {
    const std::set<int32_t> Hotels = BoardHotels(C.Param, C.Value);
    for (int32_t H : C.Found) EXPECT_TRUE(Hotels.count(H)) << C.Param << ": " << H;
    for (int32_t H : C.NotFound) EXPECT_FALSE(Hotels.count(H)) << C.Param << ": " << H;
  }
  EXPECT_EQ(BoardHotels("GroupHotelIdList", Packed({2})), (std::set<int32_t>{1, 203}));
  EXPECT_THROW(BoardHotels("HotelTypeIdList", VarArrayOfBytes("abc", 3)), std::exception) << "not a list of ids";
}

TEST(Availability, AnOfferSearchOfATourKeepsToTheHotelsOfItsPoint) {
  TFrontServer S("availability_tour_search");
  TAgent U(S, "manager");
  struct Case {
    Variant Tour, Point;
    std::set<int32_t> Hotels;  // empty: more than the tour's
  } Cases[] = {
      {Variant(10), Variant(1), {1, 2}},  // «Сочи: море и горы» at its stay in Sochi
      {Variant::Null(), Variant::Null(), {}},
  };
  for (const Case& C : Cases) {
    std::vector<Variant> A = OfferSearchArgs(Variant::Null(), {-1, -1}, June1, June1 + 4, 7, 10000);
    A[1] = C.Tour, A[33] = C.Point;
    auto R = U.Invoke(PA::OfferSearchStart, A);
    std::set<int32_t> Found;
    auto Collect = [&Found](const Variant& Packet) {
      if (VarIsEmptyValue(Packet)) return;
      TpulClientDataSet D;
      D.SetData(Packet);
      for (D.First(); !D.Eof(); D.Next()) Found.insert(D.FieldByName("HotelId")->AsInteger());
    };
    Collect(R[43]);
    const int32_t Job = VarToIntOrZero(R[41]);
    for (int32_t Index = VarToIntOrZero(R[42]), Polls = 0; Job && Index >= 0 && Polls < 40; ++Polls) {
      auto P = U.Invoke(PA::OfferSearchPoll, {Variant(Job), Variant(Index), Variant(), Variant(false)});
      Index = VarToIntOrZero(P[2]);
      Collect(P[3]);
    }
    if (Job) U.Invoke(PA::OfferSearchRelease, {Variant(Job)});
    if (C.Hotels.empty()) {
      EXPECT_GT(Found.size(), 2u) << "without a tour every hotel under contract";
    } else {
      EXPECT_EQ(Found, C.Hotels);
    }
  }
}

TEST(Availability, ATransportSeatSearchOverAPeriodGetsAKeyOfItsOwn) {
  TFrontServer S("availability_transport_key");
  TAgent U(S, "admin");
  // Air (1) from Moscow (11) to Sochi (7): there on 24 July 2027, back on 27 July.
  auto Key = [&](const Variant& Type, bool RoundTrip, const Variant& End) {
    std::vector<Variant> A(22, Variant::Null());
    A[0] = Variant(false), A[1] = Type, A[3] = Variant(11), A[5] = Variant(7), A[7] = Variant(RoundTrip);
    A[9] = Variant(TDateTime(46592)), A[10] = End, A[17] = Variant(12000), A[21] = Variant(std::u16string());
    return U.Invoke(PA::TranspOfferSearchKey, A);
  };
  const auto First = Key(Variant(1), true, Variant(TDateTime(46595)));
  const std::string K1 = VarToTextDef(First[22], "");
  EXPECT_EQ(K1.size(), 38u) << K1;
  EXPECT_NE(VarToTextDef(Key(Variant(1), false, Variant(TDateTime(46592)))[22], ""), K1) << "each search its own key";
  struct Case {
    Variant Type;
    bool RoundTrip;
    Variant End;
  };
  for (const Case& C : {Case{Variant::Null(), false, Variant(TDateTime(46592))},
                        Case{Variant(1), true, Variant(TDateTime(46590))}})
    EXPECT_THROW(Key(C.Type, C.RoundTrip, C.End), std::exception);
  // Without a session there is no key.
  TAgent Other(S, "manager");
  Other.Link = TrotLinkData{};
  EXPECT_THROW(Other.Invoke(PA::TranspOfferSearchKey, std::vector<Variant>(22, Variant::Null())), std::exception);
}

// The hotel search's action marks: the actions of the room categories it found that run in its
// period, with their windows; a list of more than a thousand categories is refused.
TEST(Availability, TheActionsOfTheFoundRoomCategoriesComeWithTheirWindows) {
  TFrontServer S("availability_actions");
  TAgent U(S, "agency");
  auto Load = [&U](const std::vector<int32_t>& Categories, double Begin, double End) {
    std::string Bytes;
    for (int32_t C : Categories)
      for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<char>((static_cast<uint32_t>(C) >> Shift) & 0xFF));
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = U.Link;
    D->SetAppServer(U.Client.Broker.GetServer());
    D->SetProviderName(PA::vkc_Action_Load.Name);
    D->Params().CreateParam(ftBlob, "RoomCategoryIdList", ptInput).SetValue(VarArrayOfBytes(Bytes.data(), Bytes.size()));
    D->Params().CreateParam(ftDateTime, "BeginDate", ptInput).SetValue(Variant(TDateTime(Begin)));
    D->Params().CreateParam(ftDateTime, "EndDate", ptInput).SetValue(Variant(TDateTime(End)));
    D->Open();
    return D;
  };
  auto A = Load({13, 11, 99, 11}, June1, June1 + 14);
  std::vector<int32_t> Ids;
  for (A->First(); !A->Eof(); A->Next()) Ids.push_back(A->FieldByName("Id")->AsInteger());
  EXPECT_EQ(Ids, (std::vector<int32_t>{1, 2, 3})) << "by category, each once";
  A->First();
  EXPECT_EQ(A->FieldByName("RoomCategoryId")->AsInteger(), 11);
  EXPECT_EQ(A->FieldByName("HotelQuotaId")->AsInteger(), 7);
  EXPECT_EQ(A->FieldByName("VisitDuration")->AsInteger(), 7);
  EXPECT_TRUE(A->FieldByName("BeginTripDate")->IsNull());
  A->Next();
  EXPECT_TRUE(A->FieldByName("Overlapping")->AsBoolean());
  EXPECT_TRUE(A->FieldByName("HotelQuotaId")->IsNull());
  A->Next();
  EXPECT_EQ(A->FieldByName("Price")->Value().AsCurrency(), Currency::FromInt(6000));
  EXPECT_EQ(A->FieldByName("OldPrice")->Value().AsCurrency(), Currency::FromInt(7500));
  // A period after the actions run: none.
  EXPECT_EQ(Load({11, 13}, 46800, 46810)->RecordCount(), 0);
  std::vector<int32_t> TooMany(1001, 11);
  EXPECT_THROW(Load(TooMany, June1, June1 + 7), std::exception);
}

// A board carries the actions of its room categories that run in its period, and each line its
// contract, so that a board row finds the actions of its contract and quota.
TEST(Availability, ABoardCarriesTheActionsOfItsRoomCategoriesAndTheContractOfEachLine) {
  TFrontServer S("availability_board_actions");
  TAgent U(S, "admin");
  auto B = U.Board(1, June1, June1 + 14, Ages({-1, -1}));
  auto Actions = Nested(*B, "RBactions");
  std::vector<std::pair<int32_t, int32_t>> Found;  // action, its room category
  for (Actions->First(); !Actions->Eof(); Actions->Next())
    Found.emplace_back(Actions->FieldByName("Id")->AsInteger(), Actions->FieldByName("RoomCategoryId")->AsInteger());
  EXPECT_EQ(Found, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}, {2, 11}, {3, 13}}));
  Actions->First();
  EXPECT_EQ(Actions->FieldByName("ActionTypeId")->AsInteger(), 4);
  EXPECT_EQ(Actions->FieldByName("HotelQuotaId")->AsInteger(), 7);
  EXPECT_EQ(Actions->FieldByName("VisitDuration")->AsInteger(), 7);
  auto Lines = Nested(*B, "RBlines");
  ASSERT_GT(Lines->RecordCount(), 0);
  for (Lines->First(); !Lines->Eof(); Lines->Next()) EXPECT_EQ(Lines->FieldByName("HotelContractId")->AsInteger(), 1);
  // A board after the actions run has none.
  EXPECT_EQ(Nested(*U.Board(1, 46800, 46810, Ages({-1, -1})), "RBactions")->RecordCount(), 0);
}

TEST(Availability, TheAccommodationServicesOrderedWithTheRoomsAreStoredInTheirOrder) {
  TFrontServer S("availability_stay_services");
  TAgent U(S, "admin");
  Currency Cost;
  const std::string Line = WeekLine(U, &Cost);
  ASSERT_FALSE(Line.empty());
  // The services go into the reservation list under the keys the offers gave them.
  auto Service = [](const std::string& Key, const std::string& Tourists) {
    return "<ServiceReservation Line=\"" + LineAttribute(Key) +
           "\" Amount=\"7\" Begin=\"2027-06-05T00:00:00.000\" End=\"2027-06-12T00:00:00.000\">" + Tourists +
           "</ServiceReservation>";
  };
  const std::string Fee = "<TouristList><Tourist TouristID=\"t1\"/></TouristList>";
  auto Book = [&](const std::string& Services) { return BookWithServices(U, Line, Services); };
  TAppServerDatabase& Db = S.Server->Database();
  const int32_t Before = FreeOn(U, June5);
  // Refused as an unknown line, nothing held: a key of another stay, a service the hotel set does
  // not offer, a service per tourist naming nobody, a service per room naming tourists, a period
  // outside the stay.
  struct TRefused {
    std::string Services, Why;
  };
  std::string Outside = Service("S|72|7|11|46543|7", "");
  Outside.replace(Outside.find("2027-06-12"), 10, "2027-06-13");
  for (const TRefused& R : {TRefused{Service("S|72|7|11|46544|7", ""), "another stay"},
                            {Service("S|70|7|11|46543|7", ""), "not of the hotel set"},
                            {Service("S|75|7|11|46543|7", ""), "nobody named"},
                            {Service("S|72|7|11|46543|7", Fee), "tourists for a room"},
                            {Service("A|3|46543|46550", Fee), "a tour's service of a book without a tour"},
                            {Service("X|1", ""), "neither"},
                            {Outside, "after the stay"}}) {
    EXPECT_EQ(VarToIntOrZero(Book(R.Services)[13]), -3) << R.Why;
    EXPECT_EQ(FreeOn(U, June5), Before) << R.Why;
  }
  EXPECT_THROW(Book("<ServiceReservation Amount=\"1\"/>"), std::exception) << "a service without its key";
  // The parking per room and the resort fee of the first tourist.
  auto B = Book(Service("S|72|7|11|46543|7", "") + Service("S|75|7|11|46543|7", Fee));
  ASSERT_EQ(VarToIntOrZero(B[13]), 1);
  const int32_t BookId = VarToIntOrZero(B[14]);
  ASSERT_GT(BookId, 0);
  EXPECT_EQ(FreeOn(U, June5), Before - 1);
  std::lock_guard G(Db.Lock());
  const std::string Of = "JOIN vko_abodeorder o ON o.Id = s.AbodeOrderId WHERE o.OrderBookId = " + std::to_string(BookId);
  const auto Room = Db.Query("SELECT s.ServiceId, s.OrderAmount, s.BeginDate, s.EndDate, s.Cost, s.AbodeOrderRoomId IS NOT NULL "
                             "FROM vko_abodeorderroomservice s " + Of);
  ASSERT_EQ(Room.Rows.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Room.Rows[0][0]), 72);
  EXPECT_EQ(VarToIntOrZero(Room.Rows[0][1]), 7);
  EXPECT_EQ(Room.Rows[0][2].AsDouble(), June5);
  EXPECT_EQ(Room.Rows[0][3].AsDouble(), June5 + 7);
  EXPECT_EQ(Room.Rows[0][4].AsCurrency(), Currency::FromInt(3500)) << "the price the offers showed";
  EXPECT_EQ(VarToIntOrZero(Room.Rows[0][5]), 1);
  const auto Tourist = Db.Query("SELECT s.ServiceId, s.Cost, p.TouristId = (SELECT MIN(Id) FROM vko_tourist WHERE OrderBookId = o.OrderBookId) "
                                "FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = s.AbodeOrderPlaceId " + Of);
  ASSERT_EQ(Tourist.Rows.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Tourist.Rows[0][0]), 75);
  EXPECT_EQ(Tourist.Rows[0][1].AsCurrency(), Currency::FromInt(700));
  EXPECT_EQ(VarToIntOrZero(Tourist.Rows[0][2]), 1) << "the first tourist's place";
}

TEST(Availability, ATourServiceOrderedWithTheRoomsBecomesAServiceOrderOfTheBook) {
  TFrontServer S("availability_tour_services");
  TAgent U(S, "admin");
  Currency Cost;
  const std::string Line = WeekLine(U, &Cost);
  ASSERT_FALSE(Line.empty());
  auto Book = [&](const std::string& Key, const std::string& Tour) {
    return BookWithServices(U, Line,
                            "<ServiceReservation Line=\"" + LineAttribute(Key) +
                                "\" Amount=\"7\"><TouristList><Tourist TouristID=\"t1\"/>"
                                "<Tourist TouristID=\"t2\"/></TouristList></ServiceReservation>",
                            Tour);
  };
  // Refused: the rule of another tour, days other than the stay's.
  EXPECT_EQ(VarToIntOrZero(Book("A|3|46543|46550", "11")[13]), -3);
  EXPECT_EQ(VarToIntOrZero(Book("A|3|46543|46551", "10")[13]), -3);
  // Tour 10's medical insurance for both tourists, for the week.
  auto B = Book("A|3|46543|46550", "10");
  ASSERT_EQ(VarToIntOrZero(B[13]), 1);
  const int32_t BookId = VarToIntOrZero(B[14]);
  ASSERT_GT(BookId, 0);
  TAppServerDatabase& Db = S.Server->Database();
  std::lock_guard G(Db.Lock());
  const auto Orders = Db.Query("SELECT Id, OrderNumber, ServiceSetId, TouristQuantity FROM vko_serviceorder WHERE OrderBookId = :b",
                               {{"b", Variant(BookId)}});
  ASSERT_EQ(Orders.Rows.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][1]), 2) << "after the hotel order";
  EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][2]), 6);
  EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][3]), 2);
  const auto Services = Db.Query("SELECT ServiceId, OrderAmount, Cost, TouristId IS NOT NULL FROM vko_serviceorderservice "
                                 "WHERE ServiceOrderId = :o",
                                 {{"o", Orders.Rows[0][0]}});
  ASSERT_EQ(Services.Rows.size(), 2u) << "one per tourist";
  for (const auto& R : Services.Rows) {
    EXPECT_EQ(VarToIntOrZero(R[0]), 71);
    EXPECT_EQ(VarToIntOrZero(R[1]), 7);
    EXPECT_EQ(R[2].AsCurrency(), Currency::FromInt(2500));
    EXPECT_EQ(VarToIntOrZero(R[3]), 1);
  }
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_serviceordertourist WHERE ServiceOrderId = :o",
                                    {{"o", Orders.Rows[0][0]}}).Rows[0][0]),
            2);
}

// Hotel 1 lies in the Sochi-centre zone, whose ports are Adler airport (1) and the sea port (5):
// its transfers from Adler are the shared transfer 601 (1000 a tourist); 602 serves only Adler's
// hotels.
TEST(Availability, ATransferChosenWithTheRoomsBecomesATransferOrderOfTheBook) {
  TFrontServer S("availability_transfer_services");
  TAgent U(S, "admin");
  Currency Cost;
  const std::string Line = WeekLine(U, &Cost);
  ASSERT_FALSE(Line.empty());
  const int32_t Arrival = int32_t((June5 + 0.5) * 24 + 0.5), Departure = int32_t((June5 + 7 + 10.0 / 24) * 24 + 0.5);
  auto Transfer = [](const std::string& Key, const std::string& When, const std::string& Tourists, const std::string& Trip = "") {
    return "<ServiceReservation Line=\"" + LineAttribute(Key) + "\"><Transfer Begin=\"" + When +
           "\" TripNumber=\"SU 1120\" ForConnect=\"+7 900 111-22-33\" NameBoard=\"\">" + Trip + "</Transfer>" + Tourists +
           "</ServiceReservation>";
  };
  const std::string Both = "<TouristList><Tourist TouristID=\"t1\"/><Tourist TouristID=\"t2\"/></TouristList>";
  auto Key = [](int32_t TransferId, int32_t Port, int32_t Route, int32_t Hotel, int32_t Hour) {
    return "T|" + std::to_string(TransferId) + "|" + std::to_string(Port) + "|" + std::to_string(Route) + "|" +
           std::to_string(Hotel) + "|" + std::to_string(Hour);
  };
  const std::string In = Key(601, 1, 3, 1, Arrival);
  struct TRefused {
    std::string Services, Why;
  };
  for (const TRefused& R :
       {TRefused{Transfer(Key(601, 1, 3, 1, Arrival + 24), "2027-06-06T12:00:00.000", Both), "another day's arrival"},
        {Transfer(Key(602, 1, 3, 1, Arrival), "2027-06-05T12:00:00.000", Both), "a transfer not of the hotel's zone"},
        {Transfer(Key(601, 4, 3, 1, Arrival), "2027-06-05T12:00:00.000", Both), "a port not of the zone"},
        {Transfer(Key(601, 1, 3, 2, Arrival), "2027-06-05T12:00:00.000", Both), "a hotel not booked"},
        {Transfer(Key(601, 1, 2, 1, Arrival), "2027-06-05T12:00:00.000", Both), "no route of a stay"},
        {Transfer(In, "2027-06-06T09:00:00.000", Both), "moved to another day"},
        {Transfer(In, "2027-06-05T12:00:00.000", ""), "nobody named"},
        {"<ServiceReservation Line=\"" + LineAttribute(In) + "\">" + Both + "</ServiceReservation>", "without its transfer"}}) {
    const auto B = BookWithServices(U, Line, R.Services);
    EXPECT_EQ(VarToIntOrZero(B[13]), -3) << R.Why;
  }
  EXPECT_THROW(BookWithServices(U, Line, Transfer(In, "2027-06-05T12:00:00.000", Both, "").replace(
                                                 Transfer(In, "2027-06-05T12:00:00.000", Both).find("SU 1120"), 7,
                                                 std::string(21, 'X'))),
               std::exception)
      << "a trip number longer than its column";
  // Met off the evening flight (moved within the day) and taken back on the departure morning.
  const auto B = BookWithServices(
      U, Line,
      Transfer(In, "2027-06-05T18:30:00.000", Both,
               "<TripInfo><TextTripInfo><MLText Lang=\"RUS\" Text=\"Терминал B\"/></TextTripInfo></TripInfo>") +
          Transfer(Key(601, 1, 1, 1, Departure), "2027-06-12T10:00:00.000",
                   "<TouristList><Tourist TouristID=\"t2\"/></TouristList>"));
  ASSERT_EQ(VarToIntOrZero(B[13]), 1);
  const int32_t BookId = VarToIntOrZero(B[14]);
  ASSERT_GT(BookId, 0);
  TAppServerDatabase& Db = S.Server->Database();
  std::lock_guard G(Db.Lock());
  const auto Orders = Db.Query(
      "SELECT OrderNumber, TransferId, DepartureDateTime, DeparturePortId, ArrivalHotelId, DepartureHotelId, ArrivalPortId, "
      "DepartureTripNumber, ArrivalTripNumber, DepartureTripInfo_multilanguage, ForConnect, SeatQuantity, Cost, CostCurrencyId, "
      "DepartureTransferZoneId, Id FROM vko_transferorder WHERE OrderBookId = :b ORDER BY OrderNumber",
      {{"b", Variant(BookId)}});
  ASSERT_EQ(Orders.Rows.size(), 2u);
  const auto& A = Orders.Rows[0];
  EXPECT_EQ(VarToIntOrZero(A[0]), 2) << "after the hotel order";
  EXPECT_EQ(VarToIntOrZero(A[1]), 601);
  EXPECT_DOUBLE_EQ(A[2].AsDouble(), June5 + 18.5 / 24);
  EXPECT_EQ(VarToIntOrZero(A[3]), 1);
  EXPECT_EQ(VarToIntOrZero(A[4]), 1);
  EXPECT_TRUE(A[5].IsNull() && A[6].IsNull());
  EXPECT_EQ(VarToStr(A[7]), "SU 1120");
  EXPECT_TRUE(A[8].IsNull());
  EXPECT_EQ(VarToStr(A[9]), "Терминал B");
  EXPECT_EQ(VarToStr(A[10]), "+7 900 111-22-33");
  EXPECT_EQ(VarToIntOrZero(A[11]), 2);
  EXPECT_EQ(A[12].AsCurrency(), Currency::FromInt(2000)) << "a shared transfer costs per tourist";
  EXPECT_EQ(VarToIntOrZero(A[13]), 1);
  EXPECT_EQ(VarToIntOrZero(A[14]), 2);
  const auto& Back = Orders.Rows[1];
  EXPECT_EQ(VarToIntOrZero(Back[0]), 3);
  EXPECT_EQ(VarToIntOrZero(Back[5]), 1) << "from the hotel";
  EXPECT_EQ(VarToIntOrZero(Back[6]), 1) << "to the airport";
  EXPECT_EQ(VarToStr(Back[8]), "SU 1120");
  EXPECT_EQ(Back[12].AsCurrency(), Currency::FromInt(1000));
  const auto Tourists = Db.Query("SELECT COUNT(*), MIN(TouristTypeId) FROM vko_transferordertourist WHERE TransferOrderId = :o",
                                 {{"o", A[15]}});
  EXPECT_EQ(VarToIntOrZero(Tourists.Rows[0][0]), 2);
  EXPECT_EQ(VarToIntOrZero(Tourists.Rows[0][1]), 1);
}

// The booking's prices name each order it made: the hotel order with the services of its stay, a
// tour's service order and a transfer order, each at what it costs for the customer: a corporate
// client whose contract's price list (1) takes 5 % off buys the services for less.
TEST(Availability, TheBookingsPricesNameTheServiceAndTransferOrdersItMade) {
  TFrontServer S("availability_service_prices");
  TAgent U(S, "admin");
  Currency Cost;
  const std::string Line = WeekLine(U, &Cost);
  ASSERT_FALSE(Line.empty());
  std::string Doc = Document(Line);
  Doc.insert(Doc.find("><ReservationList>"), " TourId=\"10\"");
  const std::string Both = "<TouristList><Tourist TouristID=\"t1\"/><Tourist TouristID=\"t2\"/></TouristList>";
  const int32_t Arrival = int32_t((June5 + 0.5) * 24 + 0.5);
  Doc.insert(Doc.find("</ReservationList>"),
             "<ServiceReservationList><ServiceReservation Line=\"" + LineAttribute("S|72|7|11|46543|7") +
                 "\" Amount=\"7\"/><ServiceReservation Line=\"" + LineAttribute("A|3|46543|46550") + "\" Amount=\"7\">" +
                 Both + "</ServiceReservation><ServiceReservation Line=\"" +
                 LineAttribute("T|601|1|3|1|" + std::to_string(Arrival)) +
                 "\"><Transfer Begin=\"2027-06-05T12:00:00.000\" TripNumber=\"\" ForConnect=\"+7\" NameBoard=\"\"/>" + Both +
                 "</ServiceReservation></ServiceReservationList>");
  struct TCase {
    const char* Customer;
    int32_t Kind, CorporateContract;
    int64_t Parking, Insurance, Transfer;
  } Cases[] = {{"no customer", protCustomerType::None, 0, 3500, 5000, 2000},
               {"a corporate client of price list 1", protCustomerType::CorporativeClient, 1, 3325, 4750, 1900}};
  for (const TCase& C : Cases) {
    const auto R = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(C.CorporateContract), Variant(0), Variant(0), Variant(0),
                                               Variant(0), Variant(C.Kind), Variant(Utf8ToWide(Doc)), Variant(1), Variant(1),
                                               Variant(false), Variant(false), Variant(false), Variant(0), Variant(0), Variant(),
                                               Variant()});
    ASSERT_EQ(VarToIntOrZero(R[15]), 0) << C.Customer;
    TpulClientDataSet Prices;
    Prices.SetData(R[17]);
    Prices.Open();
    std::map<int32_t, std::pair<int32_t, Currency>> ByOrder;
    for (Prices.First(); !Prices.Eof(); Prices.Next())
      ByOrder[Prices.FieldByName("OrderNumber")->AsInteger()] = {Prices.FieldByName("OrderType")->AsInteger(),
                                                                Prices.FieldByName("SaleCostValue")->Value().AsCurrency()};
    ASSERT_EQ(ByOrder.size(), 3u) << C.Customer;
    EXPECT_EQ(ByOrder[1].first, 101);
    EXPECT_EQ(ByOrder[1].second, Currency::FromRaw(Cost.Value + Currency::FromInt(C.Parking).Value))
        << C.Customer << ": the room and its parking";
    EXPECT_EQ(ByOrder[2], std::make_pair(104, Currency::FromInt(C.Insurance))) << C.Customer << ": tour 10's insurance for both";
    EXPECT_EQ(ByOrder[3], std::make_pair(103, Currency::FromInt(C.Transfer))) << C.Customer << ": the transfer for both";
  }
}

// A transport route is listed while a trip of it has seat quotas: with each tour whose transport
// point carries the trip either way, and with no tour when none does; a closed trip is not listed.
TEST(Availability, TransportRoutesAreListedWithTheToursThatCarryThem) {
  TFrontServer S("availability_routes");
  TAgent U(S, "agency");
  TLinkedClientDataSet D;
  D.Link = U.Link;
  D.SetAppServer(U.Client.Broker.GetServer());
  D.SetProviderName(protVkoReference::vko_TranspReservation_GetAvailPointsLoad.Name);
  D.Open();
  std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> Rows;
  for (D.First(); !D.Eof(); D.Next())
    Rows.insert({VarToIntOrZero(D.FieldByName("TourId")->Value()), D.FieldByName("TransportTypeId")->AsInteger(),
                 D.FieldByName("DeparturePointId")->AsInteger(), D.FieldByName("ArrivalPointId")->AsInteger()});
  // Sochi both ways with its tour, Kaliningrad with its tour, Antalya with none; the train is closed.
  const std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> Expected = {
      {10, 1, 11, 7}, {10, 1, 7, 11}, {12, 1, 11, 9}, {0, 1, 11, 13}};
  EXPECT_EQ(Rows, Expected);
}
