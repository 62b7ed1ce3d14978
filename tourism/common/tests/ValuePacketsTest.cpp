// Timetable, visit and time-delta packets, money value kinds, and hotel visit periods.
#include <gtest/gtest.h>
#include "tourism/common/tests/TourismTables.h"

#include "tourism/common/tests/TimetableData.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

// Checks how packets travel through a blob field and how visit steps are cut into stays. The
// packet tests write through the blob of a one-row dataset or build a packet directly, then load
// the result into a second dataset or ask the reading functions for it. The visit tests generate
// stays from a list of steps, first as plain days, then with hotel times, and last from records
// that are then queried by date. Results go to output arguments that are often reused, so many
// checks depend on what the previous call left there.
struct TBlobRow {
  TpulClientDataSet Row;
  TBlobRow() {
    DefineCols(Row.FieldDefs(), {{"Value", ftBlob}}, false);
    Row.CreateDataSet();
    AppendRow(Row, {});
    // The row stays in edit state because the tests assign its blob again and again without
    // calling Edit or posting.
    Row.Edit();
  }
  TField* Blob() { return Row.FieldByName("Value"); }
};

// Flattens the stays into tuples so that one EXPECT_EQ compares a whole array. PlainPeriod is left
// out, so tests that care about it check it separately.
std::vector<std::tuple<double, double, Variant>> Visits(const TvkcHotelVisitPeriodDatesArray& P) {
  std::vector<std::tuple<double, double, Variant>> Out;
  for (const auto& R : P) Out.emplace_back(R.Arrival.Value, R.Departure.Value, R.CleanupDate);
  return Out;
}

}  // namespace

// One blob serves all three kinds of packet, so each store must also replace what the one before
// it left.
TEST(ValuePackets, TimetableVisitAndTimeDelta) {
  TBlobRow B;
  TTimetable Source;
  Source.Add(1, 4, Variant(D(2024, 6, 1)), Variant(D(2024, 6, 30)), N, N, 96);
  StoreTimeTableBlob(B.Blob(), Source.Rows);
  TpulClientDataSet Packet;
  LoadDataSetFromBlobField(Packet, B.Blob());
  EXPECT_TRUE(Packet.FieldByName("TimeTableExists")->AsBoolean());
  EXPECT_EQ(Packet.FieldByName("Mask")->AsInteger(), 96);
  EXPECT_EQ(Packet.FieldByName("Type")->AsInteger(), 4);
  EXPECT_EQ(Packet.Fields()[0]->FieldName(), "TimeTableExists");
  // An empty timetable still gives a loadable packet: the flag is false and the other fields are
  // null. The blob is not cleared, unlike an empty visit or time delta.
  TTimetable Empty;
  StoreTimeTableBlob(B.Blob(), Empty.Rows);
  LoadDataSetFromBlobField(Packet, B.Blob());
  EXPECT_FALSE(Packet.FieldByName("TimeTableExists")->AsBoolean());
  EXPECT_TRUE(Packet.FieldByName("Type")->IsNull());

  StoreVisitBlob(B.Blob(), N, N, Variant(D(2024, 6, 2)), N, N);  // only an arrival end: cleared
  EXPECT_TRUE(B.Blob()->IsNull());
  StoreVisitBlob(B.Blob(), Variant(7), Variant(D(2024, 6, 1)), N, Variant(D(2024, 6, 8)), Variant(D(2024, 6, 9)));
  Variant Duration, AB, AE, DB, DE;
  ReadVisitBlob(B.Blob(), Duration, AB, AE, DB, DE);
  EXPECT_EQ(Duration.AsInteger(), 7);
  EXPECT_EQ(AB.AsDateTime(), D(2024, 6, 1));
  EXPECT_TRUE(AE.IsNull());
  EXPECT_EQ(DE.AsDateTime(), D(2024, 6, 9));
  // The five variables still hold the previous visit (7, 1 June, 9 June), so the nulls below show
  // that reading a null blob resets them.
  B.Blob()->Clear();
  ReadVisitBlob(B.Blob(), Duration, AB, AE, DB, DE);
  EXPECT_TRUE(Duration.IsNull() && AB.IsNull() && DE.IsNull());

  Variant Value = Variant(1);
  BuildTimeDeltaPacket(N, N, Value);
  EXPECT_TRUE(Value.IsNull());
  // A time is a fraction of a day, so 0.5 is 12:00; the delta of -1 shows that a negative number
  // of days is kept.
  BuildTimeDeltaPacket(Variant(TDateTime(0.5)), Variant(-1), Value);
  TpulClientDataSet Delta;
  Delta.SetData(PacketTextToBytes(Value));
  EXPECT_EQ(Delta.FieldByName("Time")->AsDateTime(), 0.5);
  EXPECT_EQ(Delta.FieldByName("Delta")->AsInteger(), -1);
  StoreTimeDeltaBlob(B.Blob(), Variant(TDateTime(0.25)), N);  // a null delta is stored as null
  LoadDataSetFromBlobField(Delta, B.Blob());
  EXPECT_TRUE(Delta.FieldByName("Delta")->IsNull());
  // With both parts null the field itself is cleared, while a time alone, as just above, still
  // makes a packet.
  StoreTimeDeltaBlob(B.Blob(), N, N);
  EXPECT_TRUE(B.Blob()->IsNull());
}

// A row's own timetable fields go into its packet and come back from it; a packet without a
// timetable leaves the row as it is.
TEST(ValuePackets, ARowsTimetableFieldsRoundTrip) {
  TBlobRow B;
  TTimetable Row;
  Row.Add(1, 4, Variant(D(2024, 6, 1)), Variant(D(2024, 6, 30)), N, Variant(3), 96);
  StoreRowTimeTable(B.Blob(), Row.Rows);
  TpulClientDataSet Packet;
  LoadDataSetFromBlobField(Packet, B.Blob());
  EXPECT_TRUE(Packet.FieldByName("TimeTableExists")->AsBoolean());
  EXPECT_EQ(Packet.FieldByName("SeasonId")->AsInteger(), 3);
  Row.Rows.Edit();
  // The fields are emptied first, so the values checked below can only have come from the packet.
  for (const char* Name : {"BeginDate", "EndDate", "SeasonId", "Mask", "Type"}) Row.Rows.FieldByName(Name)->Clear();
  ReadRowTimeTable(B.Blob(), Row.Rows);
  EXPECT_EQ(Row.Rows.FieldByName("BeginDate")->AsDateTime(), D(2024, 6, 1));
  EXPECT_EQ(Row.Rows.FieldByName("EndDate")->AsDateTime(), D(2024, 6, 30));
  EXPECT_EQ(Row.Rows.FieldByName("SeasonId")->AsInteger(), 3);
  EXPECT_EQ(Row.Rows.FieldByName("Mask")->AsInteger(), 96);
  EXPECT_EQ(Row.Rows.FieldByName("Type")->AsInteger(), 4);
  // This packet exists but says there is no timetable; reading it must not overwrite the mask of
  // 96 with null. A null blob, further down, must leave the row alone in the same way.
  TTimetable Empty;
  StoreTimeTableBlob(B.Blob(), Empty.Rows);
  ReadRowTimeTable(B.Blob(), Row.Rows);
  EXPECT_EQ(Row.Rows.FieldByName("Mask")->AsInteger(), 96);
  B.Blob()->Clear();
  ReadRowTimeTable(B.Blob(), Row.Rows);
  EXPECT_EQ(Row.Rows.FieldByName("Type")->AsInteger(), 4);
}

// The kind follows from which of the first three arguments is set: first 1, second 2, third 3, and
// 0 for a null packet. The fourth argument is the currency id, 5 here.
TEST(ValuePackets, MoneyValueKindAndCurrency) {
  const Currency One = Currency::FromInt(1);
  struct Case {
    Variant Packet;
    int Kind;
  };
  const Case Cases[] = {{N, 0},
                        {BuildMoneyValuePacket(Variant(One), N, N, Variant(5)), 1},
                        {BuildMoneyValuePacket(N, Variant(One), N, Variant(5)), 2},
                        {BuildMoneyValuePacket(N, N, Variant(2.5), Variant(5)), 3}};
  for (const Case& C : Cases) EXPECT_EQ(GetMoneyValueKind(C.Packet), C.Kind);
  Variant Cur;
  GetMoneyValueCurrencyId(Cases[1].Packet, Cur);
  EXPECT_EQ(Cur.AsInteger(), 5);
  // Cur still holds 5 from the call above, so null shows that the output is reset.
  GetMoneyValueCurrencyId(N, Cur);
  EXPECT_TRUE(Cur.IsNull());
}

TEST(VisitPeriods, GeneratedFromSteps) {
  // Both ends count, so this is 14 days, 1 to 14 June. A step of 7 gives 1-7 and 8-14 June, where
  // the departure is the last day of the stay (B + 6).
  const double B = D(2024, 6, 1), E = D(2024, 6, 14);
  TvkcHotelVisitPeriodDatesArray P;
  GenerateVisitPeriodDates(IntegerArrayToBlobVariant({7}), false, N, B, E, nullptr, P);
  EXPECT_EQ(Visits(P), (std::vector<std::tuple<double, double, Variant>>{{B, B + 6, N}, {B + 7, B + 13, N}}));
  EXPECT_EQ(P[0].PlainPeriod, 0);
  // With a cleanup day each stay takes 7 + 1 days: 1-7 June, cleanup on the 8th. The next would
  // run 9-15 June, past the 14th, so it is dropped, not shortened.
  GenerateVisitPeriodDates(IntegerArrayToBlobVariant({7}), true, N, B, E, nullptr, P);
  ASSERT_EQ(P.size(), 1u);
  EXPECT_EQ(P[0].Departure, B + 6);
  EXPECT_EQ(VarToDateOrNoDate(P[0].CleanupDate), B + 7);
  // Several steps are taken in turn and then from the start again: 3, 4, 3, 4 days fill the 14
  // days exactly.
  GenerateVisitPeriodDates(PackedIdsToText({3, 4}), false, N, B, E, nullptr, P);
  EXPECT_EQ(Visits(P), (std::vector<std::tuple<double, double, Variant>>{
                           {B, B + 2, N}, {B + 3, B + 6, N}, {B + 7, B + 9, N}, {B + 10, B + 13, N}}));
  // Two blank records are put in so that an untouched array can be told from a cleared one.
  P.assign(2, TvkcHotelVisitPeriodDatesRecord());
  GenerateVisitPeriodDates(N, false, N, B, E, nullptr, P);  // no steps: nothing happens
  EXPECT_EQ(P.size(), 2u);
  // A step below 1 is refused with or without cleanup days, and also when a valid step stands
  // before it.
  for (const TIntegerArray& Bad : {TIntegerArray{0}, TIntegerArray{7, -1}}) {
    EXPECT_THROW(GenerateVisitPeriodDates(IntegerArrayToBlobVariant(Bad), false, N, B, E, nullptr, P), EvkcException);
    EXPECT_THROW(GenerateVisitPeriodDates(IntegerArrayToBlobVariant(Bad), true, N, B, E, nullptr, P), EvkcException);
  }
  GenerateVisitPeriodDates(IntegerArrayToBlobVariant({7}), false, N, E, B, nullptr, P);  // end before begin
  EXPECT_TRUE(P.empty());
}

TEST(VisitPeriods, CheckInAndOutTimes) {
  TTimetableData T;
  TTestLookup& Hotels = T.Make("cdsHotelLookup", {{"Id", ftInteger}, {"CalendarId", ftInteger}});
  Hotels.Add({Variant(1), Variant(1)});
  TpulClientDataSet Times;
  DefineCols(Times.FieldDefs(), {{"Id", ftInteger}, {"Type", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                                 {"EventId", ftInteger}, {"SeasonId", ftInteger}, {"Mask", ftInteger},
                                 {"CheckInTime", ftDateTime}, {"CheckOutTime", ftDateTime}}, true);
  Times.CreateDataSet();
  // Check-in is 14:00 (14.0 / 24) and check-out 12:00 (0.5), with no dates, event or season to
  // limit the row.
  AppendRow(Times, {Variant(1), Variant(1), N, N, N, N, Variant(0), Variant(TDateTime(14.0 / 24)), Variant(TDateTime(0.5))});
  const double B = D(2024, 6, 1);
  TvkcHotelVisitPeriodDatesArray P;
  GenerateVisitPeriodDates(IntegerArrayToBlobVariant({7}), false, Variant(1), B, B + 13, &Times, P);
  ASSERT_EQ(P.size(), 2u);
  // Sums of day fractions are not exact in a double, hence the tolerance. The second guest arrives
  // on 8 June at 14:00, two hours after the first leaves.
  EXPECT_NEAR(P[0].Arrival, B + 14.0 / 24, 1e-9);
  EXPECT_NEAR(P[0].Departure, B + 7 + 0.5, 1e-9);  // the last day + 1 at 12:00
  EXPECT_NEAR(P[1].Arrival, B + 7 + 14.0 / 24, 1e-9);
  EXPECT_TRUE(IsDepartureNextDay(Times, Variant(1), B));
}

TEST(VisitPeriods, OfRecordsAndQuestions) {
  TpulClientDataSet Periods;
  DefineCols(Periods.FieldDefs(), {{"Id", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                                   {"CleanupDay", ftBoolean}, {"VisitSteps", ftBlob}}, true);
  Periods.CreateDataSet();
  const double B = D(2024, 6, 1);
  // The first record has steps of 3 days and cleanup days; the second has no steps, so its whole
  // span of 21-26 June becomes one plain period.
  AppendRow(Periods, {Variant(1), Variant(TDateTime(B)), Variant(TDateTime(B + 13)), Variant(true), PackedIdsToText({3})});
  AppendRow(Periods, {Variant(2), Variant(TDateTime(B + 20)), Variant(TDateTime(B + 25)), Variant(false), N});
  Periods.First();
  TvkcHotelVisitPeriodsDatesArray All;
  BuildHotelVisitPeriodDates(Periods, All);
  // Building walks through all the records but must put the cursor back where the caller had it.
  EXPECT_EQ(Periods.RecNo(), 1);
  ASSERT_EQ(All.size(), 2u);
  EXPECT_EQ(All[0].size(), 3u);  // 1-3 (4), 5-7 (8), 9-11 (12); 13-15 would end past the 15th
  ASSERT_EQ(All[1].size(), 1u);
  EXPECT_EQ(All[1][0].PlainPeriod, 1);
  struct Case {
    uint8_t Kind;
    double Date;
    bool In;
  };
  // Kind 0 asks for arrivals, 1 for departures, 2 for cleanup days. For stepped stays only the
  // exact day counts: B + 4 is the second arrival, B + 5 is nothing. In the plain period a day
  // inside it counts too, so B + 22 is a possible departure, while B + 26 lies past its end.
  const Case Cases[] = {{0, B + 4, true},  {0, B + 5, false}, {1, B + 6, true}, {1, B + 7, false},
                        {2, B + 11, true}, {2, B + 10, false}, {1, B + 22, true}, {0, B + 26, false}};
  for (const Case& C : Cases) EXPECT_EQ(IsDateInVisitPeriods(All, C.Kind, C.Date), C.In) << int(C.Kind) << " " << C.Date - B;
  // The plain period gives the latest arrival (its first day) and departure (its last day). It has
  // no cleanup day, so that maximum comes from the first record, 12 June.
  EXPECT_EQ(GetVisitPeriodsMaxDate(All, 0), B + 20);
  EXPECT_EQ(GetVisitPeriodsMaxDate(All, 1), B + 25);
  EXPECT_EQ(GetVisitPeriodsMaxDate(All, 2), B + 11);
  EXPECT_EQ(GetVisitPeriodsMaxDate({}, 0), NoDate);
}
