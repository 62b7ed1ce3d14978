// The demo world moves with today: a database created on another day has every date of its demo
// data moved by the whole weeks from the demo's Monday, and nothing else; a year and two years on,
// a demo stay of the moved dates is offered as on the demo's day, held, and annulled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "appserver/AppServerDemoDates.h"
#include "appserver/OrderBookAvoidance.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "appserver/tests/TestOrderBookUser.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"
#include "protocol/protCheck.h"
#include "runtime/pulClock.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// The test program's own day again after a test that moved the clock.
struct TClockRestore {
  ~TClockRestore() { SetClockToday(ClockTodayOfVariable(std::getenv(ClockTodayVariable))); }
};

// Every value of the date columns of a database (table.column → values in row order) and the
// sum of its other numbers.
struct TDates {
  std::map<std::string, std::vector<Variant>> Columns;
  double OtherNumbers = 0;
};

TDates ReadDates(TAppServerDatabase& Db) {
  TDates D;
  for (auto& T : Db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND "
                          "name NOT LIKE 'as\\_%' ESCAPE '\\' ORDER BY name")
                     .Rows) {
    const std::string Table = T[0].AsString();
    auto Info = Db.Query("PRAGMA table_info(\"" + Table + "\")").Rows;
    auto Rows = Db.Query("SELECT * FROM \"" + Table + "\" ORDER BY rowid").Rows;
    for (size_t C = 0; C < Info.size(); ++C) {
      const std::string Name = Info[C][1].AsString();
      const bool Date = Info[C][2].AsString() == "DATETIME" ||
                        (Table == "vko_abodereservation" && (Name == "BeginDate" || Name == "EndDate"));
      for (auto& R : Rows) {
        if (Date) D.Columns[Table + "." + Name].push_back(R[C]);
        else if (VarIsNumeric(R[C])) D.OtherNumbers += VarToFloatOrZero(R[C]);
      }
    }
  }
  return D;
}

TDates DatesOfADatabaseMadeOn(int32_t Today) {
  SetClockToday(Today);
  TFrontServer S("demo_dates_" + std::to_string(Today));
  std::lock_guard G(S.Server->Database().Lock());
  return ReadDates(S.Server->Database());
}

TEST(DemoDates, TheWeeksToTodayAreWholeWeeksFromTheDemosMonday) {
  struct Case {
    int32_t Today, Days;
  };
  const Case Cases[] = {{DemoAnchorDay, 0},       {DemoAnchorDay + 6, 0},   {DemoAnchorDay + 7, 7},
                        {DemoAnchorDay + 365, 364}, {DemoAnchorDay + 730, 728}, {DemoAnchorDay - 1, -7},
                        {DemoAnchorDay - 7, -7},  {DemoAnchorDay - 8, -14}};
  for (const auto& C : Cases) EXPECT_EQ(DemoShiftDays(TDateTime(C.Today + 0.75)), C.Days) << C.Today;
  // The demo's Monday is a Monday (day 2 of the calendar, 1 January 1900, was one).
  EXPECT_EQ((DemoAnchorDay - 2) % 7, 0);
}

TEST(DemoDates, ADatabaseMadeLaterHasEveryDemoDateMovedByTheWeeksAndNothingElse) {
  TClockRestore Restore;
  const TDates Demo = DatesOfADatabaseMadeOn(DemoAnchorDay + 3);
  const TDates Moved = DatesOfADatabaseMadeOn(DemoAnchorDay + 365);
  ASSERT_EQ(Moved.Columns.size(), Demo.Columns.size());
  EXPECT_EQ(Moved.OtherNumbers, Demo.OtherNumbers);
  int MovedDates = 0;
  for (const auto& [Column, Values] : Demo.Columns) {
    const auto& Now = Moved.Columns.at(Column);
    ASSERT_EQ(Now.size(), Values.size()) << Column;
    for (size_t I = 0; I < Values.size(); ++I) {
      const Variant& V = Values[I];
      if (VarIsNumeric(V) && VarToFloatOrZero(V) >= 1) {
        EXPECT_DOUBLE_EQ(VarToFloatOrZero(Now[I]), VarToFloatOrZero(V) + 364) << Column << " row " << I;
        ++MovedDates;
      } else {
        // No date, the no-date value, a time of day: as written.
        EXPECT_EQ(VarToStr(Now[I]), VarToStr(V)) << Column << " row " << I;
      }
    }
  }
  EXPECT_GT(MovedDates, 500);
}

// The stay of 20 to 24 January 2027 in the standard rooms of «Морская звезда» (hotel 1, category
// 11), on quota 7's free arrival (timetable 1), and demo book 1521 (Id 2) annulled on 15 December
// 2026 at noon: each moved by the days the demo data moved.
constexpr int32_t Hotel = 1, Category = 11, Quota = 7, Timetable = 1;
constexpr double StayBegin = 46407, StayEnd = 46411, AnnulMoment = 46371.5;

using TDemoUser = TOrderBookUser;

std::string I32(int32_t V) {
  std::string S;
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF));
  return S;
}
std::string I64(int64_t V) { return I32(static_cast<int32_t>(V & 0xFFFFFFFF)) + I32(static_cast<int32_t>(V >> 32)); }

std::string MomentText(double Moment) {
  int Y, M, D, H, N, S, Ms;
  DecodeDate(TDateTime(Moment), Y, M, D);
  DecodeTime(TDateTime(Moment), H, N, S, Ms);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d", Y, M, D, H, N, S);
  return Text;
}

void BookAndAnnulTheMovedStay(int Years) {
  TClockRestore Restore;
  SetClockToday(DemoAnchorDay + 365 * Years);
  const int32_t Shift = DemoShiftDays(TodayUTC());
  ASSERT_EQ(Shift, 364 * Years);
  TFrontServer S("demo_stay_" + std::to_string(Years));
  TDemoUser U(S, "admin");

  // The stay's quota choices, priced as on the demo's day: the quota line's rooms left, its
  // reservation line and the costs of the free arrival's rows.
  struct TChoices {
    std::string Line;
    int32_t Free = -100;
    std::vector<int64_t> Costs;
  };
  auto Choose = [&] {
    auto A = U.Invoke(protAbodeReservation::QuotaChoices,
                      {Variant(Hotel), Variant(Category), Variant(TDateTime(StayBegin + Shift)),
                       Variant(TDateTime(StayEnd + Shift)), Variant(), Variant(), Variant(7), Variant(0)});
    TpulClientDataSet D;
    D.SetData(A[6]);
    TChoices C;
    for (D.First(); !D.Eof(); D.Next()) {
      if (D.FieldByName("HotelVisitTimetableId")->AsInteger() != Timetable) continue;
      C.Costs.push_back(D.FieldByName("Cost")->Value().AsCurrency().Value / Currency::Scale);
      if (D.FieldByName("HotelQuotaId")->AsInteger() == Quota && C.Line.empty()) {
        C.Line = D.FieldByName("ReservationLine")->AsString();
        C.Free = D.FieldByName("FreeRooms")->AsInteger();
      }
    }
    return C;
  };
  const TChoices Offered = Choose();
  EXPECT_EQ(Offered.Costs, (std::vector<int64_t>{43200, 21600}));
  ASSERT_FALSE(Offered.Line.empty());
  ASSERT_GT(Offered.Free, 0);

  // A room of it held: one room fewer left; the cancel of the book's edit that names the hold
  // releases it.
  const std::string Document = "<ReservationData><ReservationList><Reservation Line=\"" + Offered.Line +
                               "\"/></ReservationList><TouristList/></ReservationData>";
  auto R = U.Invoke(protAvailability::AbodeReserve,
                    {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                     Variant(Utf8ToWide(Document)), Variant(1), Variant(Timetable), Variant(false), Variant(false),
                     Variant(true), Variant(0), Variant(0), Variant(), Variant()});
  ASSERT_EQ(VarToIntOrZero(R[15]), 0);
  TpulClientDataSet Booked;
  Booked.SetData(R[16]);
  auto Orders = Nested(Booked, "vko_AbodeOrder");
  auto Holds = Nested(*Orders, "vko_AbodeOrderReservation");
  EXPECT_DOUBLE_EQ(std::floor(Orders->FieldByName("BeginDate")->AsFloat()), StayBegin + Shift);
  const int32_t HoldId = Holds->FieldByName("HotelReservationId")->AsInteger();
  ASSERT_GT(HoldId, 0);
  EXPECT_EQ(Choose().Free, Offered.Free - 1);
  Variant Cancel = Variant::Null();
  AddNamedValue(Cancel, "{C4FA26A4-9B45-496E-B052-26149E64AEAE}", VarArrayOf({Variant(HoldId)}));
  U.Client.Broker.GetServer()->AS_DataRequest("vko_OrderBook_Edit", OwnerDataWithLink(U.Link, Cancel));
  EXPECT_EQ(Choose().Free, Offered.Free);

  TAppServerDatabase& Db = S.Server->Database();
  std::lock_guard G(Db.Lock());
  auto One = [&](const std::string& Sql) { return Db.Query(Sql).Rows.at(0).at(0); };

  // Demo book 1521 annulled at its moment moved: the penalties are the demo day's (its stay 206
  // days on), and the save of operation 4 annuls its hotel order at that moment.
  const double Moment = AnnulMoment + Shift;
  Variant Texts;
  TpulClientDataSet Penalties;
  Penalties.SetData(OrderBookAvoidancePenalties(Db, nullptr, Variant(2), Variant::Null(), Variant(Moment), Texts));
  Penalties.Open();
  ASSERT_GE(Penalties.RecordCount(), 1);
  Penalties.First();
  EXPECT_EQ(Penalties.FieldByName("OrderType")->AsInteger(), 101);
  EXPECT_EQ(Penalties.FieldByName("BeforeVisitPeriod")->AsInteger(), 206);
  EXPECT_EQ(Penalties.FieldByName("CustomerPenaltySum")->AsCurrency(), Currency::FromInt(3430));
  EXPECT_EQ(Penalties.FieldByName("SupplierPenaltySum")->AsCurrency(), Currency::FromInt(1106));
  const std::string Record = I32(1) + std::string(1, '\x03') + I64(1106LL * 10000) + I32(1) + I64(3430LL * 10000) +
                             I32(1) + I32(Penalties.FieldByName("ReferenceId1")->AsInteger()) +
                             I32(Penalties.FieldByName("ReferenceId2")->AsInteger()) +
                             I32(Penalties.FieldByName("ReferenceId3")->AsInteger());
  const std::string Bytes = I32(static_cast<int32_t>(4 + Record.size())) + Record + I32(1);
  Variant Owner;
  AddNamedValue(Owner, "{E4F5D453-B203-489C-B09C-E47559EE154E}",
                VarArrayOf({Variant(MomentText(Moment)), BufferToVarByteArray(Bytes.data(), Bytes.size())}));
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 4 WHERE Id = 2");
  ApplyOrderBookAvoidance(Db, Variant(2), Owner);
  EXPECT_EQ(One("SELECT IsAvoided FROM vko_abodeorderroom WHERE Id = 2").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(One("SELECT AvoidanceDateTime FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), Moment);
  EXPECT_DOUBLE_EQ(One("SELECT CustomerPenaltySum FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), 3430);
}

TEST(DemoDates, AYearOnADemoStayOfTheMovedDatesIsBookedAndAnnulled) { BookAndAnnulTheMovedStay(1); }
TEST(DemoDates, TwoYearsOnADemoStayOfTheMovedDatesIsBookedAndAnnulled) { BookAndAnnulTheMovedStay(2); }

}  // namespace
