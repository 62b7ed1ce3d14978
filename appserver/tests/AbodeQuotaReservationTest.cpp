// Hotel rooms held on contract quotas, over the socket front with real sessions: the contract board,
// the availability board and the quota choices read the same rooms left (rooms, never nights); a
// quota line's booking holds rooms until released by its ids or by the cancel of a book's edit that
// names them, each session releasing only its own unless it is the operator's.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "appserver/tests/TestOrderBookUser.h"
#include "clientdata/pulDBClient.h"
#include "connection/pulDispatchAppServer.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"
#include "protocol/protCheck.h"
#include "protocol/protHotelContract.h"
#include "protocol/protTourServices.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

namespace {

namespace PA = protAvailability;
// A night of quota 7 (hotel 1, standard rooms: category 11, free arrival: timetable 1).
constexpr double QuotaNight = 46543;
constexpr int32_t Hotel = 1, Quota = 7, Category = 11, Timetable = 1;
const char* const CancelHotelReservations = "{C4FA26A4-9B45-496E-B052-26149E64AEAE}";

struct TUser : TOrderBookUser {
  using TOrderBookUser::TOrderBookUser;
  // The cancel of a book's edit naming held hotel bookings.
  void CancelEdit(const std::vector<Variant>& Holds) {
    Variant Inner = Variant::Null();
    AddNamedValue(Inner, CancelHotelReservations, VarArrayOf(Holds));
    Client.Broker.GetServer()->AS_DataRequest("vko_OrderBook_Edit", OwnerDataWithLink(Link, Inner));
  }
};

// The rooms left on the night by the contract board's cell.
int32_t ContractBoardFree(TUser& U) {
  auto D = std::make_unique<TLinkedClientDataSet>();
  D->Link = U.Link;
  D->SetAppServer(U.Client.Broker.GetServer());
  D->SetProviderName(protHotelContract::vkc_HotelContractResourceDataLoad.Name);
  D->Params().CreateParam(ftInteger, "HotelQuotaId", ptInput).SetValue(Variant(Quota));
  D->Params().CreateParam(ftInteger, "RoomCategoryId", ptInput).SetValue(Variant(Category));
  D->Open();
  auto Lines = Nested(*D, "RBline");
  auto Cells = Nested(*D, "RBcell");
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (Lines->FieldByName("HotelVisitTimetableId")->AsInteger() == Timetable) {
      const int32_t Line = Lines->FieldByName("Id")->AsInteger();
      for (Cells->First(); !Cells->Eof(); Cells->Next())
        if (Cells->FieldByName("FirstLevelId")->AsInteger() == Line && Cells->FieldByName("BeginDate")->AsFloat() == QuotaNight)
          return Cells->FieldByName("RoomQuantity")->AsInteger();
    }
  return -100;
}

// The rooms left on the night by the availability board.
int32_t AvailabilityBoardFree(TUser& U) {
  auto D = std::make_unique<TLinkedClientDataSet>();
  D->Link = U.Link;
  D->SetAppServer(U.Client.Broker.GetServer());
  D->SetProviderName(PA::vko_ReservationBoard_Load.Name);
  D->Params().CreateParam(ftInteger, "HotelId", ptInput).SetValue(Variant(Hotel));
  D->Params().CreateParam(ftDateTime, "BoardBeginDate", ptInput).SetValue(Variant(TDateTime(QuotaNight)));
  D->Params().CreateParam(ftDateTime, "BoardEndDate", ptInput).SetValue(Variant(TDateTime(QuotaNight + 1)));
  const std::string Two(8, '\xFF');
  D->Params().CreateParam(ftBlob, "TouristAgeArray", ptInput).SetValue(VarArrayOfBytes(Two.data(), Two.size()));
  D->Open();
  auto Lines = Nested(*D, "RBlines");
  auto Cells = Nested(*D, "RBcells");
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (Lines->FieldByName("HotelQuotaId")->AsInteger() == Quota && Lines->FieldByName("RoomCategoryId")->AsInteger() == Category &&
        Lines->FieldByName("HotelVisitTimetableId")->AsInteger() == Timetable) {
      const int32_t Line = Lines->FieldByName("Id")->AsInteger();
      for (Cells->First(); !Cells->Eof(); Cells->Next())
        if (Cells->FieldByName("FirstLevelId")->AsInteger() == Line && Cells->FieldByName("BeginDate")->AsFloat() == QuotaNight)
          return Cells->FieldByName("RoomQuantity")->AsInteger();
    }
  return -100;
}

// The quota choice of the night's stay (381), in an agency block when given (for the buyer of the
// touragency contract and subagency card; contract 7 is of the block's agency 3): its rooms left
// and its reservation line (-100: no choice).
int32_t ChoiceFree(TUser& U, std::string* Line = nullptr, const Variant& Block = Variant(), int32_t Contract = 7, int32_t Card = 0) {
  auto A = U.Invoke(protAbodeReservation::QuotaChoices, {Variant(Hotel), Variant(Category), Variant(TDateTime(QuotaNight)),
                                                         Variant(TDateTime(QuotaNight + 1)), Block, Variant(), Variant(Contract),
                                                         Variant(Card)});
  TpulClientDataSet D;
  D.SetData(A[6]);
  for (D.First(); !D.Eof(); D.Next())
    if (D.FieldByName("HotelQuotaId")->AsInteger() == Quota && D.FieldByName("HotelVisitTimetableId")->AsInteger() == Timetable) {
      if (Line) *Line = D.FieldByName("ReservationLine")->AsString();
      return D.FieldByName("FreeRooms")->AsInteger();
    }
  return -100;
}

// A booking in the hotel's own system, as the booked order carries it.
struct TRemote {
  Variant Guid, Active, Interaction, Number;
};

// Holds a room of the night's quota line; answers the hold's id (and the order's remote booking).
int32_t Hold(TUser& U, const std::string& Line, TRemote* Remote = nullptr) {
  const std::string Document = "<ReservationData><ReservationList><Reservation Line=\"" + Line +
                               "\"/></ReservationList><TouristList/></ReservationData>";
  auto A = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(Document)), Variant(1), Variant(Timetable), Variant(false),
                                       Variant(false), Variant(true), Variant(0), Variant(0), Variant(), Variant()});
  EXPECT_EQ(VarToIntOrZero(A[15]), 0);
  TpulClientDataSet Booked;
  Booked.SetData(A[16]);
  auto Orders = Nested(Booked, "vko_AbodeOrder");
  auto Reservations = Nested(*Orders, "vko_AbodeOrderReservation");
  EXPECT_EQ(Orders->FieldByName("HotelQuotaId")->AsInteger(), Quota);
  if (Remote)
    *Remote = {Orders->FieldByName("RemotingGuid")->Value(), Orders->FieldByName("ActiveRemoting")->Value(),
               Orders->FieldByName("RemotingInteractId")->Value(), Orders->FieldByName("SupplierOrderNumber")->Value()};
  return Reservations->FieldByName("HotelReservationId")->AsInteger();
}

// A saved hotel order of the quota over the night's week: its rooms, the annulled ones marked.
int32_t SaveOrder(TFrontServer& S, std::initializer_list<bool> RoomsAnnulled, int32_t HoldId = 0) {
  TAppServerDatabase& Db = S.Server->Database();
  Db.Execute("INSERT INTO vko_abodeorder (OrderBookId, OrderNumber, HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, "
             "HotelQuotaId) VALUES (1, 90, :h, :c, :b, :e, 7, :q)",
             {{"h", Variant(Hotel)}, {"c", Variant(Category)}, {"b", Variant(QuotaNight - 2 + 0.58)}, {"e", Variant(QuotaNight + 5 + 0.5)},
              {"q", Variant(Quota)}});
  const int32_t Order = static_cast<int32_t>(Db.LastInsertRowId());
  for (bool Annulled : RoomsAnnulled)
    Db.Execute("INSERT INTO vko_abodeorderroom (AbodeOrderId, IsAvoided, RoomPlacingId) VALUES (:o, :a, 21)",
               {{"o", Variant(Order)}, {"a", Variant(Annulled ? 1 : 0)}});
  if (HoldId)
    Db.Execute("INSERT INTO vko_abodeorderreservation (AbodeOrderId, RoomQuantity, RoomQuantityByRequest, HotelReservationId) "
               "VALUES (:o, 1, 0, :h)",
               {{"o", Variant(Order)}, {"h", Variant(HoldId)}});
  return Order;
}

}  // namespace

TEST(AbodeQuotaReservation, TheBoardsAndTheQuotaChoicesCountRoomsNotNights) {
  TFrontServer S("abode_quota_rooms");
  TUser U(S, "admin");
  std::string Line;
  const int32_t Before = ChoiceFree(U, &Line);
  ASSERT_GT(Before, 3);
  ASSERT_FALSE(Line.empty());
  int32_t HoldId = 0;
  struct Step {
    const char* What;
    std::function<void()> Do;
    int32_t Taken;  // rooms taken since the start
  } Steps[] = {
      {"a saved order of two rooms for seven nights", [&] { SaveOrder(S, {false, false}); }, 2},
      {"a saved order with one of its two rooms annulled", [&] { SaveOrder(S, {false, true}); }, 3},
      {"a room held by a quota line's booking", [&] { HoldId = Hold(U, Line); }, 4},
      {"the held room saved with its order", [&] { SaveOrder(S, {false}, HoldId); }, 4},
  };
  for (const Step& St : Steps) {
    St.Do();
    SCOPED_TRACE(St.What);
    EXPECT_EQ(ChoiceFree(U), Before - St.Taken);
    EXPECT_EQ(ContractBoardFree(U), Before - St.Taken);
    EXPECT_EQ(AvailabilityBoardFree(U), Before - St.Taken);
  }
  // A hold its saved order stands on is not released.
  auto R = U.Invoke(PA::AbodeCancelReservation, {VarArrayOf({Variant(HoldId)}), Variant(), Variant(false)});
  EXPECT_EQ(VarToIntOrZero(R[2]), 0);
  EXPECT_EQ(ChoiceFree(U), Before - 4);
}

TEST(AbodeQuotaReservation, TheDemoOrdersCarryTheirRoomsQuotaAndContract) {
  TFrontServer S("abode_quota_demo");
  TAppServerDatabase& Db = S.Server->Database();
  std::lock_guard Guard(Db.Lock());
  const auto Wrong = Db.Query(
      "SELECT o.Id FROM vko_abodeorder o JOIN vkc_hotelquota q ON q.Id = o.HotelQuotaId "
      "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId WHERE o.HotelQuotaShortName IS NOT q.ShortName "
      "OR o.DocNumber IS NOT c.DocNumber OR o.RoomCount IS NOT (SELECT COUNT(*) FROM vko_abodeorderroom r "
      "WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0)");
  EXPECT_TRUE(Wrong.Rows.empty());
  EXPECT_FALSE(Db.Query("SELECT 1 FROM vko_abodeorder WHERE HotelQuotaId IS NOT NULL").Rows.empty());
}

TEST(AbodeQuotaReservation, ACancelledEditReleasesTheHoldsItNamesOfTheSessionsOwn) {
  TFrontServer S("abode_quota_cancel");
  TUser Operator(S, "admin");
  TUser Agency(S, "agency");
  std::string Line;
  const int32_t Before = ChoiceFree(Operator, &Line);
  const int32_t OperatorHold = Hold(Operator, Line), AgencyHold = Hold(Agency, Line);
  ASSERT_NE(OperatorHold, AgencyHold);
  EXPECT_EQ(ChoiceFree(Operator), Before - 2);
  struct Step {
    const char* What;
    TUser& Who;
    int32_t Hold;
    int32_t Taken;
  } Steps[] = {
      {"the agency names the operator's hold", Agency, OperatorHold, 2},
      {"the agency names its own hold", Agency, AgencyHold, 1},
      {"the operator names its own hold", Operator, OperatorHold, 0},
      {"a released hold named again", Operator, OperatorHold, 0},
  };
  for (const Step& St : Steps) {
    SCOPED_TRACE(St.What);
    St.Who.CancelEdit({Variant(St.Hold)});
    EXPECT_EQ(ChoiceFree(Operator), Before - St.Taken);
    EXPECT_EQ(ContractBoardFree(Operator), Before - St.Taken);
  }
  // A cancel without holds and one with ids that are no numbers change nothing and fail nothing.
  const int32_t Again = Hold(Operator, Line);
  Operator.CancelEdit({});
  EXPECT_EQ(ChoiceFree(Operator), Before - 1);
  Operator.CancelEdit({Variant(u"x")});
  EXPECT_EQ(ChoiceFree(Operator), Before - 1);
  Operator.CancelEdit({Variant(Again)});
  EXPECT_EQ(ChoiceFree(Operator), Before);
}

// A quota exchanged with the hotel's own system books there too: the booked order carries the
// booking's identifier, interaction and the hotel's number, and the booking is cancelled there (and
// its hold released) only by all three, by who made it or by the operator, once.
TEST(AbodeQuotaReservation, ARemoteBookingIsCancelledInTheHotelsSystemByItsThreeKeysOnce) {
  TFrontServer S("abode_quota_remote");
  TUser Operator(S, "admin");
  TUser Agency(S, "agency");
  std::string Line;
  const int32_t Before = ChoiceFree(Operator, &Line);
  TRemote Plain;
  Hold(Operator, Line, &Plain);
  EXPECT_TRUE(Plain.Guid.IsNull()) << "a quota of no remote system books nothing there";
  EXPECT_TRUE(Plain.Number.IsNull());
  S.Server->Database().Execute(
      "UPDATE vkc_hotelquota SET ActiveRemoting = 1, RemotingGuid = '{6A0D3B71-2C8E-4F19-B5A4-7D6E5F4A3B01}' WHERE Id = 7");
  TRemote A, O;
  const int32_t AgencyHold = Hold(Agency, Line, &A);
  Hold(Operator, Line, &O);
  EXPECT_TRUE(VarToBoolDef(A.Active, false));
  EXPECT_EQ(VarToIntOrZero(A.Interaction), AgencyHold);
  EXPECT_EQ(VarToStr(A.Number), "RH-B" + std::to_string(AgencyHold));
  EXPECT_EQ(VarToStr(A.Guid).size(), 38u);
  EXPECT_NE(VarToStr(A.Guid), VarToStr(O.Guid));
  EXPECT_EQ(ChoiceFree(Operator), Before - 3);
  struct Step {
    const char* What;
    TUser& Who;
    Variant Guid, Interaction, Number;
    int32_t Answer, Taken;
  } Steps[] = {
      {"another supplier's number", Agency, A.Guid, A.Interaction, Variant(u"RH-X"), 0, 3},
      {"another interaction", Agency, A.Guid, Variant(AgencyHold + 100), A.Number, 0, 3},
      {"the agency names the operator's booking", Agency, O.Guid, O.Interaction, O.Number, 0, 3},
      {"the agency's own", Agency, A.Guid, A.Interaction, A.Number, 1, 2},
      {"the agency's own again", Agency, A.Guid, A.Interaction, A.Number, 0, 2},
      {"the operator's own", Operator, O.Guid, O.Interaction, O.Number, 1, 1},
      {"no identifier", Operator, Variant::Null(), O.Interaction, O.Number, 0, 1},
  };
  for (const Step& St : Steps) {
    SCOPED_TRACE(St.What);
    Variant Answer;
    St.Who.Invoke(protTourServices::CancelRemotingAbodeBooking,
                  {St.Guid, St.Interaction, Variant(Utf8ToWide(VarToTextDef(St.Number, "")))}, &Answer);
    EXPECT_EQ(VarToIntOrZero(Answer), St.Answer);
    EXPECT_EQ(ChoiceFree(Operator), Before - St.Taken);
  }
}

// Agency block 1 holds two standard rooms of quota 7: a booking in it is held in the block, the
// block's choices offer no more than it has left, and a line cannot hold rooms in a block of
// another quota or category.
TEST(AbodeQuotaReservation, ABookingInABlockHoldsTheBlocksRooms) {
  TFrontServer S("abode_quota_block");
  TUser U(S, "admin");
  const int32_t Quota = ChoiceFree(U);
  std::string Line;
  ASSERT_EQ(ChoiceFree(U, &Line, Variant(1)), 2) << "the block's two rooms of the quota's";
  EXPECT_EQ(ChoiceFree(U, nullptr, Variant(2)), -100) << "block 2 is of another quota and category";
  const auto Document = [](const std::string& L, int Rooms) {
    std::string D = "<ReservationData><ReservationList>";
    for (int I = 0; I < Rooms; ++I) D += "<Reservation Line=\"" + L + "\"/>";
    return Utf8ToWide(D + "</ReservationList><TouristList/></ReservationData>");
  };
  auto Reserve = [&](const std::string& L, int Rooms, int32_t Contract = 7, int32_t Card = 0) {
    return U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(Contract), Variant(Card), Variant(0),
                                       Variant(Document(L, Rooms)), Variant(1), Variant(Timetable), Variant(false),
                                       Variant(false), Variant(true), Variant(0), Variant(0), Variant(), Variant()});
  };
  auto A = Reserve(Line, 1);
  ASSERT_EQ(VarToIntOrZero(A[15]), 0);
  TpulClientDataSet Booked;
  Booked.SetData(A[16]);
  auto Orders = Nested(Booked, "vko_AbodeOrder");
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("AbodeBlockGroupId")->Value()), 1);
  {
    TAppServerDatabase& Db = S.Server->Database();
    std::lock_guard Guard(Db.Lock());
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodereservation WHERE TouragencyAbodeBlockId = 1 AND RoomQuantity = 1 "
                       "AND Released = 0").Rows[0][0].AsInt64(),
              1);
  }
  EXPECT_EQ(ChoiceFree(U, nullptr, Variant(1)), 1);
  EXPECT_EQ(ChoiceFree(U), Quota - 1) << "a room of the block is a room of the quota";
  // Two rooms where the block has one left: the quota's free arrival books nothing beyond it by
  // request, so the booking is refused and nothing more is held.
  EXPECT_EQ(VarToIntOrZero(Reserve(Line, 2)[15]), -6);
  {
    TAppServerDatabase& Db = S.Server->Database();
    std::lock_guard Guard(Db.Lock());
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodereservation WHERE TouragencyAbodeBlockId = 1").Rows[0][0].AsInt64(), 1);
  }
  // The line's block turned into block 2 (another quota's): refused, nothing held.
  std::string Text(size_t(Base64DecodedLength(int32_t(Line.size()))), '\0');
  Text.resize(size_t(Base64Decode(Line.data(), int32_t(Line.size()), reinterpret_cast<uint8_t*>(Text.data()), false)));
  ASSERT_EQ(Text.substr(Text.size() - 4), ";K=1");
  Text.back() = '2';
  EXPECT_EQ(VarToIntOrZero(Reserve(Base64EncodeToString(Text.data(), Text.size()), 1)[15]), -3);
}

// A block's rooms are its touragency's: offered (381) and booked (320) only for a buyer of that
// agency, a subagency of it only where its card lets it book in its touragency's blocks; another
// buyer's choices are refused with the reason, and its booking with code -10, nothing held.
TEST(AbodeQuotaReservation, ABlocksRoomsAreOnlyForItsAgencyAndTheSubagenciesItsCardsLet) {
  TFrontServer S("abode_quota_block_buyer");
  TUser U(S, "admin");
  std::string Line;
  ASSERT_EQ(ChoiceFree(U, &Line, Variant(1)), 2);
  const auto Document = Utf8ToWide("<ReservationData><ReservationList><Reservation Line=\"" + Line +
                                   "\"/></ReservationList><TouristList/></ReservationData>");
  struct Case {
    const char* Buyer;
    int32_t Contract, Card;
    bool May;
  } Cases[] = {
      {"no customer's contract", 0, 0, false},
      {"another agency (contract 8 of agency 4)", 8, 0, false},
      {"a subagency whose card does not let it", 7, 2, false},
      {"a card of another touragency's contract", 7, 3, false},
      {"a subagency whose card lets it", 7, 1, true},
      {"the block's agency", 7, 0, true},
  };
  auto Held = [&] {
    TAppServerDatabase& Db = S.Server->Database();
    std::lock_guard Guard(Db.Lock());
    return Db.Query("SELECT count(*) FROM vko_abodereservation WHERE TouragencyAbodeBlockId = 1").Rows[0][0].AsInt64();
  };
  int64_t Holds = 0;
  for (const Case& C : Cases) {
    if (C.May) {
      EXPECT_GT(ChoiceFree(U, nullptr, Variant(1), C.Contract, C.Card), 0) << C.Buyer;
    } else {
      try {
        ChoiceFree(U, nullptr, Variant(1), C.Contract, C.Card);
        ADD_FAILURE() << C.Buyer << ": the block's choices were given";
      } catch (const std::exception& E) {
        EXPECT_NE(std::string(E.what()).find(protAbodeReservation::BlockNotForBuyerText), std::string::npos) << C.Buyer << ": " << E.what();
      }
    }
    auto A = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(C.Contract), Variant(C.Card),
                                         Variant(0), Variant(Document), Variant(1), Variant(Timetable), Variant(false),
                                         Variant(false), Variant(true), Variant(0), Variant(0), Variant(), Variant()});
    EXPECT_EQ(VarToIntOrZero(A[15]), C.May ? 0 : protAbodeReservation::BlockNotForBuyerCode) << C.Buyer;
    if (C.May) ++Holds;
    EXPECT_EQ(Held(), Holds) << C.Buyer;
  }
  // Without a block the quota's rooms are anybody's.
  EXPECT_GT(ChoiceFree(U, nullptr, Variant(), 0, 0), 0);
}

// The quota choices count nights between their two days: a day beyond the calendar is refused by
// its argument's name before any day number is made of it.
TEST(AbodeQuotaReservation, AQuotaChoiceDayBeyondTheCalendarIsRefusedByItsName) {
  TFrontServer S("abode_quota_calendar");
  TUser U(S, "admin");
  const std::string Title = "Метод сервера 381 (AbodeQuotaChoices, модуль OrderBook): ";
  for (double Bad : {1e300, -1e300, 2958466.0}) {
    auto Choices = [&](double Begin, double End) {
      try {
        U.Invoke(protAbodeReservation::QuotaChoices, {Variant(Hotel), Variant(Category), Variant(TDateTime(Begin)),
                                                      Variant(TDateTime(End)), Variant(), Variant(), Variant(7), Variant(0)});
      } catch (const std::exception& E) {
        return std::string(E.what());
      }
      return std::string();
    };
    EXPECT_EQ(Choices(Bad, QuotaNight + 1), Title + "аргумент 4 «BeginDate» вне календаря (до 31.12.9999)") << Bad;
    EXPECT_EQ(Choices(QuotaNight, Bad), Title + "аргумент 5 «EndDate» вне календаря (до 31.12.9999)") << Bad;
  }
  EXPECT_GT(ChoiceFree(U), 0);
}

// The quota choices of a stay of four nights (20 to 24 January 2027): only the free-arrival
// timetable's lines (the weekly one fixes stays of seven nights), each room priced as the book's
// calculation prices it (every place every night at the hotel's price), and the booking of a weekly
// line for those nights refused.
TEST(AbodeQuotaReservation, TheChoicesOfAStayAreTheTimetablesThatFitItPricedAsTheBookIs) {
  TFrontServer S("abode_quota_prices");
  TUser U(S, "admin");
  auto Choices = [&](double Begin, double End) {
    auto A = U.Invoke(protAbodeReservation::QuotaChoices, {Variant(Hotel), Variant(Category), Variant(TDateTime(Begin)),
                                                           Variant(TDateTime(End)), Variant(), Variant(), Variant(7), Variant(0)});
    auto D = std::make_unique<TpulClientDataSet>();
    D->SetData(A[6]);
    return D;
  };
  auto Four = Choices(46407, 46411);
  struct Row {
    int32_t Timetable, Placing;
    int64_t Cost;
  };
  std::vector<Row> Got;
  for (Four->First(); !Four->Eof(); Four->Next())
    Got.push_back({Four->FieldByName("HotelVisitTimetableId")->AsInteger(), Four->FieldByName("RoomPlacingId")->AsInteger(),
                   Four->FieldByName("Cost")->IsNull() ? -1 : Four->FieldByName("Cost")->Value().AsCurrency().Value / Currency::Scale});
  const Row Expected[] = {{Timetable, 21, 43200}, {Timetable, 22, 21600}};
  ASSERT_EQ(Got.size(), std::size(Expected));
  for (size_t I = 0; I < Got.size(); ++I) {
    EXPECT_EQ(Got[I].Timetable, Expected[I].Timetable) << I;
    EXPECT_EQ(Got[I].Placing, Expected[I].Placing) << I;
    EXPECT_EQ(Got[I].Cost, Expected[I].Cost) << I;
  }
  Four->First();
  EXPECT_EQ(Four->FieldByName("CurrencyId")->AsInteger(), 1);
  // Seven nights: the weekly timetable's lines too.
  auto Seven = Choices(46407, 46414);
  int32_t Weekly = 0;
  for (Seven->First(); !Seven->Eof(); Seven->Next()) Weekly += Seven->FieldByName("HotelVisitTimetableId")->AsInteger() == 2;
  EXPECT_EQ(Weekly, 2);
  // A weekly line's four nights are no stay of the quota.
  const std::string Text = "Q=7;V=2;C=11;P=21;B=46407;E=46410";
  const std::string Line = Base64EncodeToString(Text.data(), Text.size());
  const std::string Document = "<ReservationData><ReservationList><Reservation Line=\"" + Line +
                               "\"/></ReservationList><TouristList/></ReservationData>";
  auto A = U.Invoke(PA::AbodeReserve, {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                                       Variant(Utf8ToWide(Document)), Variant(1), Variant(2), Variant(false), Variant(false),
                                       Variant(true), Variant(0), Variant(0), Variant(), Variant()});
  EXPECT_EQ(VarToIntOrZero(A[15]), -3);
}
