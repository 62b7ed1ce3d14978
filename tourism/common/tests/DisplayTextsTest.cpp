// Display texts of money, dates, periods, week days, ages and date grids.
#include <gtest/gtest.h>
#include "tourism/common/tests/TourismTables.h"

#include "tourism/common/tests/TimetableData.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

// Adds one currency with id 1 and two decimal digits to the timetable tables. The format functions
// get just a currency id, so this table has to exist while they run.
struct TDisplayData : TTimetableData {
  TTestLookup& Currencies = Make("cdsCurrencyLookup", {{"Id", ftInteger}, {"DisplayDigitsAfterDecimal", ftInteger},
                                                       {"ShortName", ftString, 10}, {"ISOCode", ftString, 3}});
  TDisplayData() { Currencies.Add({Variant(1), Variant(2), Variant("руб"), Variant("RUB")}); }
};

}  // namespace

TEST(DisplayTexts, Money) {
  TDisplayData T;
  const Currency Amount = Currency::FromDouble(1234.5);
  // Id 99 has no row in the currency table. The amount is still written with two decimals, but
  // without a currency name. The last flag chooses between the short name and the ISO code in the
  // next two checks.
  EXPECT_EQ(FormatMoneyText(Variant(Amount), Variant(99), true, false), "1 234,50");
  EXPECT_EQ(FormatMoneyText(Variant(Amount), Variant(1), true, false), "1 234,50 руб");
  EXPECT_EQ(FormatMoneyText(Variant(Amount), Variant(1), true, true), "1 234,50 RUB");
  EXPECT_EQ(FormatMoneyText(N, Variant(1), true, true), "");
  // With both amounts Null the packet is shown by its third value, as a percentage. The currency
  // id and the "-" text leave no trace in the result.
  EXPECT_EQ(FormatMoneyValueText(BuildMoneyValuePacket(N, N, Variant(5.0), Variant(1)), true, false, "-"), "5 %");
  // The placeholder stands for a missing amount. An amount with currency id 0 gives an empty text
  // instead, and a known currency formats the digits without adding its name.
  EXPECT_EQ(FormatMoneyCellText(N, Variant(1), "(нет)"), "(нет)");
  EXPECT_EQ(FormatMoneyCellText(Variant(Amount), Variant(0), "(нет)"), "");
  EXPECT_EQ(FormatMoneyCellText(Variant(Amount), Variant(1), "(нет)"), "1 234,50");
}

TEST(DisplayTexts, DatesAndPeriods) {
  // A TDateTime counts days, so the time is a fraction of a day: 14:30:15 is 52215 seconds,
  // divided by 86400.
  const TDateTime When = D(2024, 6, 5) + (14 * 3600 + 30 * 60 + 15) / 86400.0;
  EXPECT_EQ(FormatDateText(When), "05.06.2024");
  EXPECT_EQ(FormatDateTimeText(true, When), "05.06.2024 14:30:15");
  EXPECT_EQ(FormatDateTimeText(false, When), "05.06.2024 14:30");
  EXPECT_EQ(FormatVariantDateTimeText(N, true), "");
  // The zone mark is only appended. The hour stays 14:30 and is not shifted.
  EXPECT_EQ(FormatDateTimeZoneText(Variant(When), false), "05.06.2024 14:30 'GMT'");
  EXPECT_EQ(FormatDateTimeZoneText(N, false), "");
  EXPECT_EQ(FormatDateWithText(Variant("№ 5"), Dv(1)), "№ 5 (01.06.2024)");
  EXPECT_EQ(FormatDateWithText(Variant("№ 5"), N), "№ 5 ()");
  EXPECT_EQ(FormatDateRangeText("заезд ", Dv(1), Dv(5)), "заезд 01.06.2024 - 05.06.2024");
  // Equal bounds collapse into one date, and with both bounds missing the prefix disappears too.
  EXPECT_EQ(FormatDateRangeText("заезд ", Dv(1), Dv(1)), "заезд 01.06.2024");
  EXPECT_EQ(FormatDateRangeText("заезд ", N, N), "");

  // Long adds the leading wording to a period with at least one bound; a period without bounds
  // reads the same either way. In the last row AsText reduces a closed period to its begin date,
  // even with Long set.
  struct Case {
    Variant Begin, End;
    bool AsText, Long;
    const char* Text;
  };
  const Case Cases[] = {
      {N, N, false, true, "Действует всегда"},
      {N, N, false, false, "Действует всегда"},
      {Dv(1), N, false, true, "Действует, начиная с 01.06.2024"},
      {Dv(1), N, false, false, "начиная с 01.06.2024"},
      {N, Dv(5), false, true, "Действует по 05.06.2024"},
      {N, Dv(5), false, false, "по 05.06.2024"},
      {Dv(1), Dv(5), false, true, "Действует в период: 01.06.2024 - 05.06.2024"},
      {Dv(1), Dv(5), false, false, "01.06.2024 - 05.06.2024"},
      {Dv(1), Dv(5), true, true, "01.06.2024"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatValidityPeriodText(C.Begin, C.End, C.AsText, C.Long), C.Text);

  // Half a day added to the date gives 12:00. Unlike the date range text, the activation text
  // keeps both bounds when they are equal, as the last of these checks shows.
  const Variant Noon = Variant(D(2024, 6, 5) + 0.5);
  EXPECT_EQ(FormatActivationPeriodText(N, N, true), "с момента активации");
  EXPECT_EQ(FormatActivationPeriodText(N, Noon, true), "с момента активации по 05.06.2024 12:00 'GMT'");
  EXPECT_EQ(FormatActivationPeriodText(Noon, N, true), "начиная с 05.06.2024 12:00 'GMT'");
  EXPECT_EQ(FormatActivationPeriodText(Noon, Noon, true), "05.06.2024 12:00 'GMT' - 05.06.2024 12:00 'GMT'");

  // The fifth argument selects the wording: true for overlapping periods, false for separate
  // arrival and departure ranges, Null for periods that lie within. The first and Null forms use
  // the outer dates, 1 and 9 June; the false form also uses the inner ones, 3 and 7 June.
  EXPECT_EQ(FormatOrderPeriodFilterText(Dv(1), N, N, Dv(9), Variant(true), N), "Пересекающихся с периодом с 01.06.2024 по 09.06.2024");
  EXPECT_EQ(FormatOrderPeriodFilterText(Dv(1), Dv(3), Dv(7), Dv(9), Variant(false), N),
            "заезд 01.06.2024 - 03.06.2024; выезд 07.06.2024 - 09.06.2024");
  EXPECT_EQ(FormatOrderPeriodFilterText(Dv(1), N, N, Dv(9), N, Variant(7)),
            "Попадающих в период с 01.06.2024 по 09.06.2024\r\nПродолжительностью от 7 суток");
  // A period open on a side names only the bounds it has (no empty date between "с" and "по").
  EXPECT_EQ(FormatOrderPeriodFilterText(Dv(1), N, N, N, N, N), "Попадающих в период с 01.06.2024");
  EXPECT_EQ(FormatOrderPeriodFilterText(N, N, N, Dv(9), N, N), "Попадающих в период по 09.06.2024");
  EXPECT_EQ(FormatOrderPeriodFilterText(N, N, N, Dv(9), Variant(true), N), "Пересекающихся с периодом по 09.06.2024");
  EXPECT_EQ(FormatOrderPeriodFilterText(N, N, N, N, N, N), "");
  // The duration goes on a second line only when period text stands before it. Here there are no
  // dates, so no line break leads the result.
  EXPECT_EQ(FormatOrderPeriodFilterText(N, N, N, N, Variant(false), Variant(7)), "Продолжительностью от 7 суток");

  // The result is an in-out value. The call with true leaves it alone, so "21 час" survives
  // although 3 was passed, while the calls with false replace it. The noun follows Russian number
  // rules: 21 takes the singular, 5 the genitive plural.
  Variant Hours = Variant("x");
  FormatHoursText(Variant(21), false, Hours);
  EXPECT_EQ(VarToStr(Hours), "21 час");
  FormatHoursText(Variant(3), true, Hours);
  EXPECT_EQ(VarToStr(Hours), "21 час");
  FormatHoursText(Variant(5), false, Hours);
  EXPECT_EQ(VarToStr(Hours), "5 часов");

  // The packet joins a time of day with a day shift: 14.5 / 24 is 14:30, and the shift is written
  // with its sign. Without a time the text is empty, even though a shift of 3 is given.
  Variant Delta;
  BuildTimeDeltaPacket(Variant(TDateTime(14.5 / 24)), Variant(1), Delta);
  EXPECT_EQ(FormatTimeDeltaText(Delta), "14:30 +1");
  BuildTimeDeltaPacket(Variant(TDateTime(8.0 / 24)), Variant(-2), Delta);
  EXPECT_EQ(FormatTimeDeltaText(Delta), "08:00 -2");
  BuildTimeDeltaPacket(N, Variant(3), Delta);
  EXPECT_EQ(FormatTimeDeltaText(Delta), "");
  EXPECT_EQ(FormatTimeDeltaText(N), "");
}

TEST(DisplayTexts, WeekDaysAgesAndDayRules) {
  // The number is a bit mask with one bit for each week day. 127 sets seven bits, and 96 = 32 + 64
  // sets the two for Monday and Sunday.
  EXPECT_EQ(FormatWeekDaysText(127), "понедельник, вторник, среда, четверг, пятница, суббота, воскресенье.");
  EXPECT_EQ(FormatWeekDaysText(96, true), "Пн, Вс.");
  EXPECT_EQ(FormatWeekDaysText(0), "");
  // The first week day is shared state and changes only the order of the names, not the days
  // chosen. It is set to 2 right after the check, or Sunday would go on leading in the texts that
  // follow.
  VkcCalendarNames().FirstDayOfWeek = 1;
  EXPECT_EQ(FormatWeekDaysText(96, true), "Вс, Пн.");
  VkcCalendarNames().FirstDayOfWeek = 2;
  EXPECT_EQ(FormatDaysTypeText(0), "Ежедневно");
  EXPECT_EQ(FormatDaysTypeText(1), "по четным дням");
  EXPECT_EQ(FormatDaysTypeText(2), "по нечетным дням");
  EXPECT_EQ(FormatDaysTypeText(3), "");
  EXPECT_EQ(FormatAgeRangeText(N, N), "");
  // The word for years depends on the number it follows: 1 and 21 take "года", 12 takes "лет". In
  // a closed range the upper bound decides, so 2 - 21 ends in "года".
  EXPECT_EQ(FormatAgeRangeText(Variant(1), N), "с 1 года");
  EXPECT_EQ(FormatAgeRangeText(N, Variant(12)), "до 12 лет");
  EXPECT_EQ(FormatAgeRangeText(Variant(2), Variant(21)), "2 - 21 года");
}

TEST(DisplayTexts, DateGrids) {
  TDisplayData T;
  // Mode 0 gives the period followed by the day rule in brackets, mode 1 the period alone, mode 2
  // the rule alone with its leading space. Type picks the rule: type 4 reads Mask as week days, so
  // 96 becomes "Пн, Вс.", and types 5 and 6 have fixed texts. Type 2 shows the begin date alone.
  struct Case {
    int Mask, Type;
    Variant Season, Event, Begin, End;
    int Mode;
    const char* Text;
  };
  const Case Cases[] = {
      {0, 3, N, N, N, N, 2, " (Ежедневно)"},
      {0, 3, N, N, Dv(1), Dv(5), 0, "01.06.2024 - 05.06.2024 (Ежедневно)"},
      {0, 3, N, N, Dv(1), Dv(5), 1, "01.06.2024 - 05.06.2024"},
      {96, 4, N, N, Dv(1), N, 0, "начиная с 01.06.2024 (Пн, Вс.)"},
      {0, 5, N, N, N, N, 0, "Действует всегда (Будние дни)"},
      {0, 6, N, N, N, Dv(5), 2, " (Выходные дни)"},
      {0, 2, N, N, Dv(5), N, 0, "05.06.2024"},
      {0, 1, N, N, Dv(5), N, 2, "начиная с 05.06.2024"},  // no day rule: mode 2 gives the period
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatDateGridText(C.Mask, C.Type, C.Season, C.Event, C.Begin, C.End, "", C.Mode), C.Text) << C.Text;

  TpulClientDataSet Packet;
  // A missing dataset and one without rows both mean no restriction and give the same text.
  CreateTimeTableDataSet(Packet);
  EXPECT_EQ(FormatDateGridRecordText(nullptr, "", 0), "(Все)");
  EXPECT_EQ(FormatDateGridRecordText(&Packet, "", 0), "(Все)");
  // The final value 3 is the grid type and the 0 before it the mask, which together read as daily.
  // The record and its packed blob must give the same text.
  AppendRow(Packet, {Variant(true), Dv(1), Dv(5), N, N, Variant(0), Variant(3)});
  EXPECT_EQ(FormatDateGridRecordText(&Packet, "", 0), "01.06.2024 - 05.06.2024 (Ежедневно)");
  EXPECT_EQ(FormatTimeTableBlobText(PacketBytesToText(Packet.Data()), "", 0), "01.06.2024 - 05.06.2024 (Ежедневно)");
  // The row keeps its dates and its type. Clearing this one flag is enough to make the text say
  // that there is no restriction.
  Packet.Edit();
  Packet.FieldByName("TimeTableExists")->SetAsBoolean(false);
  Packet.Post();
  EXPECT_EQ(FormatTimeTableBlobText(PacketBytesToText(Packet.Data()), "", 0), "(Все)");
  // A Null blob gives an empty text, in contrast to a packet whose flag is off.
  EXPECT_EQ(FormatTimeTableBlobText(N, "", 0), "");
}

TEST(DisplayTexts, SeasonAndEventNames) {
  TTourismTables T;
  TTestLookup& Seasons = T.Make("cdsSeasonLookup", {{"Id", ftInteger}, {"ShortName", ftString, 10},
                                                    {"Name_MultiLanguage", ftBlob}, {"ExternalOwned", ftBoolean}});
  Seasons.Add({Variant(1), Variant("Лето"), ML({{"RU", "Лето 2024"}}), Variant(false)});
  TTestLookup& Events = T.Make("cdsEventLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  Events.Add({Variant(1), Variant("ФЕСТ"), ML({{"RU", "Фестиваль"}, {"EN", "Festival"}})});
  Events.Add({Variant(2), Variant("ЯРМ"), N});
  // For type 3 the mask is a code of the day rule, not a set of week days: 1 means even days,
  // where 0 meant daily in the grids above. The season is shown by its short name "Лето", although
  // a longer name is stored for RU.
  EXPECT_EQ(FormatDateGridText(1, 3, Variant(1), N, N, N, "RU", 0), "Сезон: Лето (по четным дням)");
  // An event is shown by its name in the requested language. Event 2 has no such names and falls
  // back to its short name, and id 9, which has no row, gets the label for deleted records.
  EXPECT_EQ(FormatDateGridText(0, 1, N, Variant(1), N, N, "EN", 0), "Событие: Festival");
  EXPECT_EQ(FormatDateGridText(0, 1, N, Variant(2), N, N, "RU", 0), "Событие: ЯРМ");
  EXPECT_EQ(FormatDateGridText(0, 1, N, Variant(9), N, N, "RU", 0), "Событие: (Удалено)");
}
