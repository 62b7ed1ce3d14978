// Who booked the seats of a transport board cell, or the rooms of a hotel board cell: the books'
// seats or rooms by owner and status, the held ones no saved book accounts for, and what an agency
// user may see of the other owners.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "appserver/tests/TestFronts.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

constexpr int32_t Day = 46700;

// The nested rows of the master's current record.
std::unique_ptr<TpulClientDataSet> NestedRows(TpulClientDataSet& Master, const char* Field) {
  auto D = std::make_unique<TpulClientDataSet>();
  D->SetDataSetDataSet(&Master);
  D->SetDataSetFieldName(Field);
  D->Open();
  return D;
}  // a day of the Sochi quota no demo book flies on

struct TInfoRow {
  int32_t AuthorId, Quota, Status, Quantity, Books;
  bool operator==(const TInfoRow&) const = default;
};

// The rows of the answer, in their order, and the owners' agencies by author.
struct TInfo {
  std::vector<TInfoRow> Rows;
  std::map<int32_t, int32_t> AgencyOf;
  std::map<int32_t, std::string> UserOf;
};

// The answer of a provider (the transport's by default) for a user.
TInfo ReadInfo(TFrontServer& S, const char* Alias, const char* Provider = "vko_TranspReservation_GetReservationInfo",
               const char* InfoName = "vko_TranspReservationInfo", const std::function<void(TParams&)>& SetParams = nullptr) {
  TFrontClient Client(S, false);
  TrotLinkData Link;
  EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
  TLinkedClientDataSet D;
  D.Link = Link;
  D.SetAppServer(Client.Broker.GetServer());
  D.SetProviderName(Provider);
  if (SetParams) {
    SetParams(D.Params());
  } else {
    D.Params().CreateParam(ftInteger, "TransportClassId", ptInput).SetValue(Variant(1));
    D.Params().CreateParam(ftDateTime, "DeparureDate", ptInput).SetValue(Variant(TDateTime(Day)));
    D.Params().CreateParam(ftInteger, "TripId", ptInput).SetValue(Variant(501));
  }
  D.Open();
  TInfo Out;
  auto InfoRows = NestedRows(D, InfoName);
  TpulClientDataSet* Info = InfoRows.get();
  for (Info->First(); !Info->Eof(); Info->Next()) {
    auto Books = NestedRows(*Info, "vko_OrderBook");
    TField* Quota = Info->FindField("TranspQuotaId");
    Out.Rows.push_back({VarToIntOrZero(Info->FieldByName("AuthorId")->Value()), Quota ? VarToIntOrZero(Quota->Value()) : 0,
                        Info->FieldByName("Status")->IsNull() ? -1 : VarToIntOrZero(Info->FieldByName("Status")->Value()),
                        VarToIntOrZero(Info->FieldByName("Quantity")->Value()), Books ? Books->RecordCount() : 0});
  }
  auto Authors = NestedRows(D, "vko_AuthorLookup");
  for (Authors->First(); !Authors->Eof(); Authors->Next()) {
    const int32_t Id = VarToIntOrZero(Authors->FieldByName("AuthorId")->Value());
    Out.AgencyOf[Id] = VarToIntOrZero(Authors->FieldByName("TouragencyId")->Value());
    Out.UserOf[Id] = WideToUtf8(GetMLText(Authors->FieldByName("cgName_multilanguage")->Value(), DefaultLanguageId()));
  }
  Client.Call(DISPID_SessionClose, Link);
  return Out;
}

}  // namespace

TEST(TransportInfo, ABoardCellTellsWhoBookedItsSeatsAndAnAgencySeesOnlyItsOwn) {
  TFrontServer S("transport_info");
  auto& Db = S.Server->Database();
  // Three books on the Sochi flight of the day: two of the agency «Солнечный берег» (3), booked
  // (1) and paid (4), one of another agency (4) booked; an annulled seat counts nowhere.
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, BeginDate, EndDate) VALUES "
             "(9101, 9101, 1, 3, 1, 46700, 46707), (9102, 9102, 4, 3, 1, 46700, 46707), (9103, 9103, 1, 4, 1, 46700, 46707)");
  Db.Execute("INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, TripId, TransportClassId, DepartureDate, TranspQuotaId) "
             "VALUES (9101, 9101, 1, 501, 1, 46700, 1), (9102, 9102, 1, 501, 1, 46700, 1), (9103, 9103, 1, 501, 1, 46700, NULL)");
  Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristTypeId, IsAvoided) VALUES "
             "(9101, 9101, 1, 0), (9102, 9101, 1, 0), (9103, 9102, 1, 0), (9104, 9103, 1, 0), (9105, 9103, 1, 0), "
             "(9106, 9103, 1, 0), (9107, 9103, 1, 1)");
  // The seats held: the books' six, and two more the manager holds for a book not saved yet.
  Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName, Released) "
             "VALUES (1, 46700, 1, 6, 'admin', 0), (1, 46700, 1, 2, 'manager', 0), (1, 46700, 1, 5, 'manager', 1)");

  const TInfo Admin = ReadInfo(S, "admin");
  // Lines by owner: agency 3 booked 2 (one book) and paid 1 (one book), agency 4 booked 3; the
  // manager's 2 being drawn up.
  ASSERT_EQ(Admin.Rows.size(), 4u);
  std::map<std::pair<int32_t, int32_t>, TInfoRow> ByAgencyStatus;
  for (const TInfoRow& R : Admin.Rows) ByAgencyStatus[{Admin.AgencyOf.at(R.AuthorId), R.Status}] = R;
  struct Case {
    int32_t Agency, Status, Quantity, Books;
  } Cases[] = {{3, 1, 2, 1}, {3, 4, 1, 1}, {4, 1, 3, 1}, {0, -1, 2, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Agency) + "/" + std::to_string(C.Status));
    const auto It = ByAgencyStatus.find(std::make_pair(C.Agency, C.Status));
    ASSERT_NE(It, ByAgencyStatus.end());
    EXPECT_EQ(It->second.Quantity, C.Quantity);
    EXPECT_EQ(It->second.Books, C.Books);
    EXPECT_EQ(It->second.Quota, 1);
  }
  const auto Held = ByAgencyStatus.find(std::make_pair(0, -1));
  ASSERT_NE(Held, ByAgencyStatus.end());
  EXPECT_EQ(Admin.UserOf.at(Held->second.AuthorId), "manager");

  // The agency sees its own books; the other agency's seats and the manager's count under an
  // owner of no one, without books.
  const TInfo Agency = ReadInfo(S, "agency");
  int32_t Own = 0, Others = 0, OthersBooks = 0;
  for (const TInfoRow& R : Agency.Rows) {
    if (R.AuthorId == 0) {
      Others += R.Quantity;
      OthersBooks += R.Books;
    } else {
      EXPECT_EQ(Agency.AgencyOf.at(R.AuthorId), 3);
      Own += R.Quantity;
    }
  }
  EXPECT_EQ(Own, 3);
  EXPECT_EQ(Others, 5);
  EXPECT_EQ(OthersBooks, 0);
  for (const auto& [Author, AgencyId] : Agency.AgencyOf) EXPECT_NE(AgencyId, 4);
}

TEST(TransportInfo, AHotelBoardCellTellsWhoBookedItsRoomsAndAnAgencySeesOnlyItsOwn) {
  TFrontServer S("hotel_info");
  auto& Db = S.Server->Database();
  // Standard rooms of the season quota (7) by free arrival (timetable 1), late August 2027: a book
  // of the agency «Солнечный берег» (3) with two rooms (one more annulled), paid, and one of another
  // agency (4) booked, whose stay ends the night before the cell; the manager holds one more room.
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, BeginDate, EndDate) VALUES "
             "(9201, 9201, 4, 3, 1, 46620, 46627), (9202, 9202, 1, 4, 1, 46615, 46622), (9203, 9203, 1, 4, 1, 46610, 46620)");
  Db.Execute("INSERT INTO vko_abodeorder (Id, OrderBookId, OrderNumber, HotelId, RoomCategoryId, BeginDate, EndDate, HotelQuotaId) "
             "VALUES (9201, 9201, 1, 1, 11, 46620, 46627, 7), (9202, 9202, 1, 1, 11, 46615, 46622, 7), "
             "(9203, 9203, 1, 1, 11, 46610, 46620, 7)");
  Db.Execute("INSERT INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided) VALUES "
             "(9201, 9201, 0), (9202, 9201, 0), (9203, 9201, 1), (9204, 9202, 0), (9205, 9203, 0)");
  Db.Execute("INSERT INTO vko_abodereservation (HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, BeginDate, EndDate, "
             "RoomQuantity, UserName, Released) VALUES (7, 11, 1, 46619, 46623, 1, 'manager', 0), "
             "(7, 11, 1, 46619, 46623, 4, 'manager', 1)");
  auto Cell = [](TParams& P) {
    P.CreateParam(ftInteger, "HotelVisitTimetableId", ptInput).SetValue(Variant(1));
    P.CreateParam(ftInteger, "RoomCategoryId", ptInput).SetValue(Variant(11));
    P.CreateParam(ftDateTime, "BeginDate", ptInput).SetValue(Variant(TDateTime(46620 + 14.0 / 24)));
    P.CreateParam(ftDateTime, "EndDate", ptInput).SetValue(Variant(TDateTime(46621 + 12.0 / 24)));
    P.CreateParam(ftInteger, "HotelRsrvPartnerBlockId", ptInput).SetValue(Variant::Null());
  };
  const char* Provider = "vko_HotelReservation_GetReservationInfo";
  const TInfo Admin = ReadInfo(S, "admin", Provider, "vko_HotelReservationInfo", Cell);
  std::map<std::pair<int32_t, int32_t>, TInfoRow> ByAgencyStatus;
  for (const TInfoRow& R : Admin.Rows) ByAgencyStatus[{Admin.AgencyOf.at(R.AuthorId), R.Status}] = R;
  struct Case {
    int32_t Agency, Status, Quantity, Books;
  } Cases[] = {{3, 4, 2, 1}, {4, 1, 1, 1}, {0, -1, 1, 0}};
  ASSERT_EQ(Admin.Rows.size(), std::size(Cases));
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Agency) + "/" + std::to_string(C.Status));
    const auto It = ByAgencyStatus.find(std::make_pair(C.Agency, C.Status));
    ASSERT_NE(It, ByAgencyStatus.end());
    EXPECT_EQ(It->second.Quantity, C.Quantity);
    EXPECT_EQ(It->second.Books, C.Books);
  }
  EXPECT_EQ(Admin.UserOf.at(ByAgencyStatus.at({0, -1}).AuthorId), "manager");

  // The agency: its own paid rooms with the book; the rest under no one, without books.
  const TInfo Agency = ReadInfo(S, "agency", Provider, "vko_HotelReservationInfo", Cell);
  int32_t Own = 0, Others = 0, OthersBooks = 0;
  for (const TInfoRow& R : Agency.Rows) {
    if (R.AuthorId == 0) {
      Others += R.Quantity;
      OthersBooks += R.Books;
    } else {
      EXPECT_EQ(Agency.AgencyOf.at(R.AuthorId), 3);
      Own += R.Quantity;
    }
  }
  EXPECT_EQ(Own, 2);
  EXPECT_EQ(Others, 2);
  EXPECT_EQ(OthersBooks, 0);
}

// Whether a book's objects stay on sale to another customer's organisation: each object (and day)
// once, its tariff for that organisation, a stopped sale without tariff or availability; lists of
// the wrong length are refused.
TEST(TransportInfo, TheSaleOfBookedObjectsToAnotherCustomer) {
  TFrontServer S("sale_check");
  TFrontClient Client(S, false);
  TrotLinkData Link;
  ASSERT_EQ(Client.Open("admin", "s3cret", &Link), SessionOpenOk);
  auto Bytes = [](std::initializer_list<int32_t> Ints) {
    std::string B;
    for (int32_t I : Ints)
      for (int K = 0; K < 4; ++K) B += static_cast<char>((static_cast<uint32_t>(I) >> (8 * K)) & 0xFF);
    return VarArrayOfBytes(B.data(), B.size());
  };
  auto Check = [&](const Variant& Org, const Variant& Quotas, const Variant& Transfers) {
    TLinkedClientDataSet D;
    D.Link = Link;
    D.SetAppServer(Client.Broker.GetServer());
    D.SetProviderName("vko_OrderBook_CheckOrg");
    D.Params().CreateParam(ftInteger, "CheckingOrgId", ptInput).SetValue(Org);
    D.Params().CreateParam(ftBlob, "HotelQuotaIds", ptInput).SetValue(Variant(std::string()));
    D.Params().CreateParam(ftBlob, "TranspQuotaIds", ptInput).SetValue(Quotas);
    D.Params().CreateParam(ftBlob, "TransferIds", ptInput).SetValue(Transfers);
    D.Params().CreateParam(ftBlob, "ServiceSetIds", ptInput).SetValue(Variant(std::string()));
    D.Open();
    std::vector<std::string> Rows;
    for (D.First(); !D.Eof(); D.Next())
      Rows.push_back(VarToStr(D.FieldByName("TranspQuotaId")->Value()) + "/" + VarToStr(D.FieldByName("TransferId")->Value()) + ":" +
                     VarToStr(D.FieldByName("SaleTariffId")->Value()) + ":" + VarToStr(D.FieldByName("OrgAvail")->Value()));
    return Rows;
  };
  // Quotas 1 (twice) and 6, the Adler transfer on day 46576 (twice): the Sochi branch's own tariff,
  // the price list's, and the transfer's stopped sale.
  EXPECT_EQ(Check(Variant(3), Bytes({6, 1, 1}), Bytes({601, 46576, 601, 46576})),
            (std::vector<std::string>{"1/:25:1", "6/:22:1", "/601::"}));
  // The Antalya office does not sell the Sochi seats; a customer of no organisation gets nothing.
  EXPECT_EQ(Check(Variant(4), Bytes({1}), Variant(std::string())), (std::vector<std::string>{"1/::1"}));
  EXPECT_EQ(Check(Variant::Null(), Bytes({6}), Variant(std::string())), (std::vector<std::string>{"6/::1"}));
  EXPECT_NE(ServerErrorOf([&] { Check(Variant(3), Variant(std::string("\x01\x02\x03", 3)), Variant(std::string())); }), "");
  EXPECT_NE(ServerErrorOf([&] { Check(Variant(3), Variant(std::string()), Bytes({601})); }), "");
  Client.Call(DISPID_SessionClose, Link);
}

// A departure day far beyond the calendar (a damaged request) is refused by the parameter's name
// before the read counts days with it.
TEST(TransportInfo, ADepartureDayBeyondTheCalendarIsRefusedByItsName) {
  TFrontServer S("transport_info_calendar");
  for (double Date : {-2.15813e183, 1e300, 2958466.0}) {
    std::string Error;
    try {
      ReadInfo(S, "admin", "vko_TranspReservation_GetReservationInfo", "vko_TranspReservationInfo", [&](TParams& P) {
        P.CreateParam(ftInteger, "TransportClassId", ptInput).SetValue(Variant(1));
        P.CreateParam(ftFloat, "DeparureDate", ptInput).SetValue(Variant(Date));
        P.CreateParam(ftInteger, "TripId", ptInput).SetValue(Variant(501));
      });
    } catch (const std::exception& E) {
      Error = E.what();
    }
    EXPECT_NE(Error.find("Параметр «DeparureDate» вне календаря (до 31.12.9999)"), std::string::npos) << Date << ": " << Error;
  }
  // The last day of the calendar is read.
  EXPECT_TRUE(ReadInfo(S, "admin", "vko_TranspReservation_GetReservationInfo", "vko_TranspReservationInfo", [](TParams& P) {
                P.CreateParam(ftInteger, "TransportClassId", ptInput).SetValue(Variant(1));
                P.CreateParam(ftFloat, "DeparureDate", ptInput).SetValue(Variant(2958465.0));
                P.CreateParam(ftInteger, "TripId", ptInput).SetValue(Variant(501));
              }).Rows.empty());
}
