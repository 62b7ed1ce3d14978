// The hotel board's caches: the line value list (integer fields only, nulls as 0, keys beyond the
// records, negative keys left out), the period of the hotel sets' days, and the check times of the
// lines worked out once a day and hotel set (two lines of a set share them; days outside the period
// are asked afresh).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "availability/vkoBoardCaches.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// The fields are variants so that a row can carry null, which the caches must tell apart from a
// plain number when they read it.
struct TLineRow {
  Variant Id, StopSale, RoomCategoryId, HotelQuotaId, HotelSetId, CalendarId;
};

// Builds the lines in memory and leaves the dataset on the last row appended. StopSaleType lets a
// test give that one field a type the value list must not load; a text field also needs a size,
// hence the 10.
void MakeLines(TpulClientDataSet& D, const std::vector<TLineRow>& Rows, TFieldType StopSaleType = ftInteger) {
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("StopSale", StopSaleType, StopSaleType == ftString ? 10 : 0);
  for (const char* F : {"RoomCategoryId", "HotelQuotaId", "HotelSetId", "CalendarId"}) D.FieldDefs().Add(F, ftInteger);
  D.CreateDataSet();
  for (const TLineRow& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetValue(R.Id);
    D.FieldByName("StopSale")->SetValue(R.StopSale);
    D.FieldByName("RoomCategoryId")->SetValue(R.RoomCategoryId);
    D.FieldByName("HotelQuotaId")->SetValue(R.HotelQuotaId);
    D.FieldByName("HotelSetId")->SetValue(R.HotelSetId);
    D.FieldByName("CalendarId")->SetValue(R.CalendarId);
    D.Post();
  }
}

const Variant N = Variant::Null();
Variant I(int32_t V) { return Variant(V); }

}  // namespace

TEST(BoardCaches, TheLineValueList) {
  TpulClientDataSet D;
  // Keys beyond the record count grow the list; a null key is 0, a null value 0; negatives go.
  MakeLines(D, {{I(1), I(24), N, N, N, N}, {I(7), I(48), N, N, N, N}, {I(-3), I(5), N, N, N, N}, {N, I(6), N, N, N, N},
                {I(2), N, N, N, N, N}});
  // Starting from the last record makes the Bof check below meaningful: the dataset can be on its
  // first record only because Load moved it there.
  D.Last();
  TvkoIntegerFieldValueList L;
  L.Load(&D, "Id", "StopSale");
  // Index 0 gets 6 from the row with the null key, and index 2 gets 0 from its null value. Index 7
  // lies beyond the five records and still holds 48. Index -3 reads 0 although a row with that key
  // and the value 5 exists, and indexes past the end read 0 as well.
  struct Case {
    int32_t Index, Value;
  } Cases[] = {{0, 6}, {1, 24}, {2, 0}, {7, 48}, {8, 0}, {-3, 0}, {1000, 0}};
  for (const Case& C : Cases) EXPECT_EQ(L.GetValue(C.Index), C.Value) << C.Index;
  EXPECT_TRUE(D.Bof()) << "left on the first record";
  L.Clear();
  EXPECT_EQ(L.GetValue(1), 0);
}

TEST(BoardCaches, TheLineValueListLoadsNothingButIntegerFields) {
  // Each case breaks one condition and keeps the others: the value field's type, the presence of
  // the key field, or the dataset being open. Load must then leave the list empty without raising
  // an error.
  struct Case {
    const char* Name;
    TFieldType Type;
    const char* Key;
    bool Open;
  } Cases[] = {{"a text value field", ftString, "Id", true},
               {"a missing key field", ftInteger, "LineId", true},
               {"a closed dataset", ftInteger, "Id", false}};
  for (const Case& C : Cases) {
    TpulClientDataSet D;
    MakeLines(D, {{I(1), Variant("24"), N, N, N, N}}, C.Type);
    if (!C.Open) D.Close();
    TvkoIntegerFieldValueList L;
    L.Load(&D, C.Key, "StopSale");
    EXPECT_EQ(L.Count(), 0u) << C.Name;
    EXPECT_EQ(L.GetValue(1), 0) << C.Name;
  }
}

TEST(BoardCaches, TheHotelSetPeriod) {
  TvkoHotelSetDates Dates;
  // Days are counted on whole dates with both ends included: 100.5 to 104.25 becomes 100 to 104,
  // which is 5 days, and 100 to 100 is 1. A begin of zero or less is refused, as is an end before
  // the begin.
  struct Case {
    double Begin, End;
    bool Valid;
    int32_t Days;
  } Cases[] = {{100.5, 104.25, true, 5}, {100, 100, true, 1}, {0, 10, false, 0}, {-5, 10, false, 0}, {11, 10, false, 0}};
  for (const Case& C : Cases) {
    if (!C.Valid) {
      try {
        // SetPeriod takes the end first and the begin second, so swapping the arguments turns a
        // valid period into an invalid one.
        Dates.SetPeriod(C.End, C.Begin);
        ADD_FAILURE() << C.Begin << ".." << C.End;
      } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "TvkoHotelSetDates - PeriodInvalid");
      }
      continue;
    }
    Dates.SetPeriod(C.End, C.Begin);
    EXPECT_EQ(Dates.DayCount(), C.Days) << C.Begin;
  }
  TvkoHotelSetDates Unset;
  // Asking for the day count before any period is set raises an exception instead of answering 0.
  EXPECT_THROW(Unset.DayCount(), Exception);
}

namespace {

// Check-in 14:00 and check-out 12:00 on every day; set 9 checks out a day and a half later.
struct TOptions {
  std::map<std::pair<int32_t, double>, int> Asked;  // (set, day): times asked
  TvkoHotelSetOptionFunc Func() {
    return [this](const Variant& Set, const Variant&, double& Begin, double& End) {
      const int32_t S = VarToIntOrZero(Set);
      if (S == 0) throw Exception("В выгрузке отсутствует набор услуг по умолчанию!");
      // The count is kept under the day passed as Begin, before the hours are added. Begin and End
      // are changed in place: 14/24 of a day gives 14:00, and half a day gives 12:00.
      ++Asked[{S, std::trunc(Begin)}];
      Begin += 14.0 / 24;
      End += S == 9 ? 1.5 : 0.5;
    };
  }
};

}  // namespace

TEST(BoardCaches, CheckTimesAreWorkedOutOnceADayOfAHotelSet) {
  TpulClientDataSet D;
  // Lines 1 and 2 of hotel set 5, line 3 of set 9.
  MakeLines(D, {{I(1), N, I(11), I(21), I(5), I(1)}, {I(2), N, I(12), I(21), I(5), I(1)}, {I(3), N, I(11), I(22), I(9), I(1)}});
  TOptions O;
  TvkoInternalCalcCash Cash(O.Func());
  Cash.Dates.SetPeriod(110, 100);
  Cash.Load(&D);
  EXPECT_EQ(Cash.Dates.LineCount(), 2u) << "one line a hotel set";
  ASSERT_NE(Cash.Item(2), nullptr);
  EXPECT_EQ(Cash.Item(1)->HotelSetIndex, Cash.Item(2)->HotelSetIndex);
  EXPECT_EQ(VarToIntOrZero(Cash.Item(3)->HotelQuotaId), 22);

  struct Case {
    const char* Name;
    int32_t Line;
    double Begin, End, In, Out;
  } Cases[] = {
      {"a stay of set 5", 1, 102, 105, 102 + 14.0 / 24, 105.5},
      {"the same days of the set's other line", 2, 102, 105, 102 + 14.0 / 24, 105.5},
      {"a day's check-in and check-out", 1, 104, 104, 104 + 14.0 / 24, 104.5},
      {"set 9 checks out later", 3, 102, 105, 102 + 14.0 / 24, 106.5},
      {"a stay ending after the period", 1, 108, 112, 108 + 14.0 / 24, 112.5},
      {"the time of day asked with is the day's", 1, 102.75, 105.25, 102 + 14.0 / 24, 105.5},
  };
  for (const Case& C : Cases) {
    double B = C.Begin, E = C.End;
    Cash.GetCheckTimes(C.Line, B, E);
    EXPECT_DOUBLE_EQ(B, C.In) << C.Name;
    EXPECT_DOUBLE_EQ(E, C.Out) << C.Name;
  }
  EXPECT_EQ((O.Asked[{5, 102}]), 1) << "the shared day of set 5 once";
  // Day 105 was the end of those stays, yet it is counted as a Begin, so the function is called
  // for a day by itself and not for a whole stay.
  EXPECT_EQ((O.Asked[{5, 105}]), 1);
  EXPECT_EQ((O.Asked[{9, 102}]), 1);
  // A day outside the period is asked afresh every time.
  double B = 108, E = 112;
  // The period is 100 to 110. Day 112 lies outside and is asked a second time, while day 108 is
  // answered from the cache and stays at one.
  Cash.GetCheckTimes(1, B, E);
  EXPECT_EQ((O.Asked[{5, 112}]), 2);
  EXPECT_EQ((O.Asked[{5, 108}]), 1);

  // A line not loaded answers nothing.
  B = 102, E = 105;
  // For an unknown line the arguments keep the values they came with, so a caller cannot tell this
  // from the result except by the missing hours.
  Cash.GetCheckTimes(4, B, E);
  EXPECT_EQ(B, 102);
  EXPECT_EQ(E, 105);
}

TEST(BoardCaches, ALineItemIsFoundInTheLinesWhenNotLoaded) {
  TpulClientDataSet D;
  MakeLines(D, {{I(1), N, I(11), I(21), I(5), I(1)}, {I(40), N, I(13), I(23), I(5), I(2)}});
  TOptions O;
  // Load is not called in this test, so an item can come only from the dataset handed to
  // GetLineItem.
  TvkoInternalCalcCash Cash(O.Func());
  Cash.Dates.SetPeriod(110, 100);
  EXPECT_EQ(Cash.GetLineItem(Variant::Null(), &D), nullptr);
  EXPECT_EQ(Cash.GetLineItem(I(-1), &D), nullptr);
  EXPECT_EQ(Cash.GetLineItem(I(7), &D), nullptr) << "not in the lines";
  D.First();
  const TvkoInternalCalcCashItem* Item = Cash.GetLineItem(I(40), &D);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(VarToIntOrZero(Item->RoomCategoryId), 13);
  EXPECT_EQ(VarToIntOrZero(Item->CalendarId), 2);
  EXPECT_EQ(VarToIntOrZero(D.FieldByName("Id")->AsVariant()), 1) << "the lines keep their record";
  // Without a dataset there is nothing to search, so the same pointer proves that the item found
  // before was stored.
  EXPECT_EQ(Cash.GetLineItem(I(40), nullptr), Item) << "kept";
}

TEST(BoardCaches, AHotelSetWithoutOptionsRaisesTheManagersMessage) {
  TpulClientDataSet D;
  // The null hotel set reads as 0 in the options function, which throws. Loading such a line is
  // accepted; the error comes when its times are first needed, and its text reaches the caller
  // unchanged.
  MakeLines(D, {{I(1), N, I(11), I(21), N, N}});
  TOptions O;
  TvkoInternalCalcCash Cash(O.Func());
  Cash.Dates.SetPeriod(110, 100);
  Cash.Load(&D);
  double B = 102, E = 104;
  try {
    Cash.GetCheckTimes(1, B, E);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "В выгрузке отсутствует набор услуг по умолчанию!");
  }
}
