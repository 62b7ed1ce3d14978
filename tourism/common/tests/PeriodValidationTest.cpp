// Date and period checks, period comparison, period texts, person names and unique codes.
#include <gtest/gtest.h>
#include "tourism/common/tests/TourismTables.h"

#include "tourism/common/tests/TimetableData.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "tourism/common/vkcPeriodValidation.h"

namespace {

// The least a period check needs of a frame: a caption and a dataset. The dataset belongs to the
// test and is declared before the frame, and the frame never creates one of its own.
struct TPeriodFrame : TpulCustomDataFrame {
  TPeriodFrame(const std::string& Name, TDataSet* DataSet) {
    SetName(Name);
    // The caption is quoted in messages, as in "В таблице 'Периоды'", so changing it changes the
    // expected text.
    SetCaption(Name);
    SetDataSet(DataSet, false);
  }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override { return nullptr; }
};

}  // namespace

TEST(AllowedDates, RangeAndBoundEditors) {
  std::string Error;
  TDateTime Date = 0;
  // A refused date is answered with the nearest allowed one: the last day of 1899 becomes
  // 01.01.1900, and a date past 9999 becomes the maximum.
  EXPECT_FALSE(CheckDateInAllowedRange(Error, Date, EncodeDate(1899, 12, 31)));
  EXPECT_EQ(Date, EncodeDate(1900, 1, 1));
  EXPECT_EQ(Error, "Значение должно быть в диапазоне от 01.01.1900 до 31.12.9999");
  EXPECT_FALSE(CheckDateInAllowedRange(Error, Date, EncodeDate(9999, 12, 31) + 2.5));
  EXPECT_EQ(Date, MaxAllowedDate());
  EXPECT_TRUE(CheckDateInAllowedRange(Error, Date, NoDate));
  // Half a day past midnight of the last day is still that day, so the time part does not push a
  // date out of range.
  EXPECT_TRUE(CheckDateInAllowedRange(Error, Date, EncodeDate(9999, 12, 31) + 0.5));
  EXPECT_TRUE(IsDateInAllowedRange(N));
  // Day zero of TDateTime is a real date before 1900 and is refused, while a null passes as empty.
  EXPECT_FALSE(IsDateInAllowedRange(Variant(EncodeDate(1899, 12, 30))));

  struct Case {
    bool IsBegin;
    Variant Begin, End;
    TDateTime NewDate;
    bool Valid;
    double Date;  // what Date holds afterwards (0: untouched)
  };
  // Dv(10) is the 10th of June 2024. The new date is checked against the opposite bound, and equal
  // bounds are valid: a begin of the 20th fits an end of the 20th. A date on the wrong side leaves
  // Date untouched, whereas one outside the allowed range, such as 1800, yields the clamped
  // 01.01.1900.
  const Case Cases[] = {
      {false, Dv(10), N, D(2024, 6, 12), true, D(2024, 6, 10)},   // an empty end takes the begin when refused
      {false, Dv(10), Dv(20), D(2024, 6, 5), false, 0},
      {false, N, Dv(20), D(2024, 6, 5), true, 0},
      {true, Dv(10), Dv(20), D(2024, 6, 25), false, 0},
      {true, Dv(10), Dv(20), D(2024, 6, 20), true, 0},
      {true, N, N, D(2024, 6, 25), true, 0},
      {true, N, N, NoDate, true, 0},
      {true, N, N, EncodeDate(1800, 1, 1), false, EncodeDate(1900, 1, 1)},
  };
  for (const Case& C : Cases) {
    // Starts as the opposite of the expected answer, so a function that forgets to set it fails
    // the case.
    bool Valid = !C.Valid;
    std::string Text;
    TDateTime Out = 0;
    ValidatePeriodBoundDate(C.IsBegin, C.Begin, C.NewDate, C.End, Valid, Text, Out);
    EXPECT_EQ(Valid, C.Valid) << double(C.NewDate);
    EXPECT_EQ(Out.Value, C.Date) << double(C.NewDate);
    // The order message belongs only to refusals that leave the date untouched; a range refusal
    // has its own text and a date in Out.
    if (!Valid && C.Date == 0) {
      EXPECT_EQ(Text, "Начальная дата больше конечной");
    }
  }
  bool Valid = false;
  ValidateDateWithinLimits(Valid, Error, Date, D(2024, 6, 5), true, D(2024, 6, 1), D(2024, 6, 3), "вне периода");
  EXPECT_FALSE(Valid);
  // The 5th lies past the limits 1 to 3, so the nearest limit, the 3rd, is offered together with
  // the caller's own text.
  EXPECT_EQ(Date, D(2024, 6, 3));
  EXPECT_EQ(Error, "вне периода");
  ValidateDateWithinLimits(Valid, Error, Date, NoDate, false, D(2024, 6, 1), D(2024, 6, 3), "");
  // An empty date is valid here, and the lower limit comes back as the date to use.
  EXPECT_TRUE(Valid);
  EXPECT_EQ(Date, D(2024, 6, 1));
}

TEST(Validity, PeriodsEventsSeasonsAndTours) {
  TTimetableData T;
  EXPECT_TRUE(IsDateInPeriod(N, N, N));
  EXPECT_TRUE(IsDateInPeriod(N, Dv(10), Dv(10)));
  EXPECT_FALSE(IsDateInPeriod(Dv(11), N, Dv(10)));
  // Event 1 lasts from the 10th to the 20th, so the 12th is inside and the 22nd is not. Season 1
  // gives the opposite answers: the 22nd is in its period from the 20th to the 25th, the 12th
  // falls into the gap before it.
  EXPECT_TRUE(IsDateInValidityPeriod(N, N, Variant(1), N, D(2024, 6, 12), nullptr));
  EXPECT_FALSE(IsDateInValidityPeriod(N, N, Variant(1), N, D(2024, 6, 22), nullptr));
  EXPECT_TRUE(IsDateInValidityPeriod(N, N, N, Variant(1), D(2024, 6, 22), nullptr));
  EXPECT_FALSE(IsDateInValidityPeriod(N, N, N, Variant(1), D(2024, 6, 12), nullptr));
  EXPECT_TRUE(IsDateInValidityPeriod(Dv(1), N, N, N, D(2024, 6, 12), nullptr));
  // With neither event nor season the record's own dates decide; the open end in the line above
  // lets the 12th through, an end on the 5th does not.
  EXPECT_FALSE(IsDateInValidityPeriod(Dv(1), Dv(5), N, N, D(2024, 6, 12), nullptr));

  TpulClientDataSet Periods;
  DefineCols(Periods.FieldDefs(), {{"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}, false);
  Periods.CreateDataSet();
  // Three periods with gaps: 1 to 4, 10 to 13 and 20 to 23 June.
  for (int Day : {1, 10, 20}) AppendRow(Periods, {Dv(Day), Dv(Day + 3)});
  // The periods are taken from the dataset handed in, where the 11th falls into the second row.
  EXPECT_TRUE(IsDateInValidityPeriod(N, N, N, Variant(99), D(2024, 6, 11), &Periods));
  // Gives the begin of the period found, element 0 of the returned array, or 0 when the answer is
  // null.
  auto Period = [&](int Day, int Month = 6) {
    Variant P;
    FindPeriodForDate(Periods, P, D(2024, Month, Day));
    return P.IsNull() ? 0.0 : VarToDateOrNoDate(VarArrayGet(P, {0})).Value;
  };
  EXPECT_EQ(Period(11), D(2024, 6, 10));  // holding the date
  // The future wins even when the past is closer: the 15th is two days after the 13th and five
  // before the 20th.
  EXPECT_EQ(Period(15), D(2024, 6, 20));  // the nearest future one
  EXPECT_EQ(Period(30), D(2024, 6, 20));  // else the nearest past one
  EXPECT_EQ(Period(1, 5), D(2024, 6, 1));

  TTestLookup& Tours = T.Make("cdsTourLookup", {{"ID", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                                                {"EventId", ftInteger}, {"SeasonId", ftInteger}});
  // One tour for each source of dates: its own fields, event 1 and season 1.
  Tours.Add({Variant(1), Dv(1), Dv(9), N, N}).Add({Variant(2), N, N, Variant(1), N}).Add({Variant(3), N, N, N, Variant(1)});
  auto Tour = [&](int Id, int Day) {
    Variant P;
    GetTourPeriodDates(Variant(Id), P, D(2024, 6, Day));
    return P.IsNull() ? std::pair<double, double>{0, 0}
                      : std::pair<double, double>{VarToDateOrNoDate(VarArrayGet(P, {0})), VarToDateOrNoDate(VarArrayGet(P, {1}))};
  };
  EXPECT_EQ(Tour(1, 5), (std::pair<double, double>{D(2024, 6, 1), D(2024, 6, 9)}));
  EXPECT_EQ(Tour(2, 5), (std::pair<double, double>{D(2024, 6, 10), D(2024, 6, 20)}));
  // The 10th is in neither period of the season, so the tour gets the next one, as in
  // FindPeriodForDate.
  EXPECT_EQ(Tour(3, 10), (std::pair<double, double>{D(2024, 6, 20), D(2024, 6, 25)}));
  // An unknown tour leaves the answer null, which the helper turns into two zeros.
  EXPECT_EQ(Tour(9, 10), (std::pair<double, double>{0, 0}));

  TTimetable Row;
  Row.Add(1, 4, Dv(1), Dv(30), N, N, 96);
  EXPECT_EQ(GetCalendarRank(Row.Rows, D(2024, 6, 3)), 310);
}

TEST(Validity, DateGridRestriction) {
  TpulClientDataSet Records, Grid;
  DefineCols(Records.FieldDefs(), {{"Id", ftInteger}, {"BeginDate", ftDateTime},
                                   {"vkc_DateGrid", ftDataSet, 0, {{"Type", ftInteger}, {"Mask", ftInteger}, {"EventId", ftInteger},
                                                                   {"SeasonId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}}},
             true);
  Records.CreateDataSet();
  // Grid shows the nested rows of the current record of Records, so it is linked by field name
  // before opening and follows every move of the master.
  Grid.SetDataSetDataSet(&Records);
  Grid.SetDataSetFieldName("vkc_DateGrid");
  Grid.Open();
  AppendRow(Records, {Variant(1), Dv(1)});
  EXPECT_TRUE(HasDateGridRestriction(Records));  // the record's own date
  // Only the Id is given, so BeginDate stays empty, and the new record becomes current with an
  // empty nested grid.
  AppendRow(Records, {Variant(2)});
  EXPECT_FALSE(HasDateGridRestriction(Records));  // no grid rows
  AppendRow(Grid, {Variant(3), Variant(0), N, N, N, N});
  EXPECT_FALSE(HasDateGridRestriction(Records));  // every day without dates
  Grid.Edit();
  // A single bound is enough to turn the row into a restriction.
  Grid.FieldByName("EndDate")->SetValue(Dv(9));
  Grid.Post();
  EXPECT_TRUE(HasDateGridRestriction(Records));
  Grid.Edit();
  // The end is cleared again so that the mask alone is left to cause the restriction.
  Grid.FieldByName("EndDate")->Clear();
  Grid.FieldByName("Mask")->SetAsInteger(1);
  Grid.Post();
  EXPECT_TRUE(HasDateGridRestriction(Records));
  TpulClientDataSet Plain;
  DefineCols(Plain.FieldDefs(), {{"BeginDate", ftDateTime}}, false);
  Plain.CreateDataSet();
  AppendRow(Plain, {Dv(1)});
  // A dataset without the nested grid field counts as unrestricted, although its record has a
  // begin date.
  EXPECT_FALSE(HasDateGridRestriction(Plain));
}

TEST(PeriodRecords, FieldsParentsAndNeighbours) {
  TpulClientDataSet Parent, Detail;
  DefineCols(Parent.FieldDefs(), {{"Id", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}, true);
  Parent.CreateDataSet();
  AppendRow(Parent, {Variant(1), Dv(1), Dv(20)});
  DefineCols(Detail.FieldDefs(), {{"Id", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                                  {"CleanupDay", ftBoolean}, {"Avoidance", ftInteger}}, true);
  Detail.CreateDataSet();
  // The bounds are reversed on purpose, the 5th to the 3rd, for the first check.
  AppendRow(Detail, {Variant(1), Dv(5), Dv(3), Variant(false), Variant(1)});
  try {
    CheckDataSetBeginEndDates(Detail);
    FAIL();
  } catch (const EDatabaseError& E) {
    // Only part of the message is compared, as the exception may carry more text around it.
    EXPECT_NE(std::string(E.what()).find("Начальная дата больше конечной"), std::string::npos);
  }
  Detail.Edit();
  Detail.FieldByName("EndDate")->SetValue(Dv(10));
  Detail.Post();
  // A plain call is the check here: an exception would fail the test.
  CheckDataSetBeginEndDates(Detail);
  TPeriodFrame ParentFrame("Договор", &Parent), DetailFrame("Периоды", &Detail);
  // The period 5 to 10 lies within the contract's 1 to 20; moved to the 25th, its end passes the
  // parent's and the check throws.
  CheckPeriodWithinParent(&ParentFrame, &DetailFrame, "вне договора", true);
  Detail.Edit();
  Detail.FieldByName("EndDate")->SetValue(Dv(25));
  Detail.Post();
  EXPECT_THROW(CheckPeriodWithinParent(&ParentFrame, &DetailFrame, "вне договора", true), Exception);
  Detail.Edit();
  // Back to the 10th, because the neighbour checks below count on a first period of 5 to 10.
  Detail.FieldByName("EndDate")->SetValue(Dv(10));
  Detail.Post();

  // Begins the day after record 1 ends and shares its Avoidance value, so the two are proper
  // neighbours until a cleanup day is added.
  AppendRow(Detail, {Variant(2), Dv(11), Dv(15), Variant(false), Variant(1)});
  // Overlaps both other records, but only periods with the same Avoidance are compared with each
  // other.
  AppendRow(Detail, {Variant(3), Dv(5), Dv(12), Variant(false), Variant(2)});  // another group
  CheckAdjacentPeriodDates(&DetailFrame, "");
  Detail.First();
  Detail.Edit();
  // The cleanup day stretches record 1 to the 11th, the very day on which record 2 begins.
  Detail.FieldByName("CleanupDay")->SetAsBoolean(true);  // ends on the 10th, cleaned on the 11th
  Detail.Post();
  try {
    CheckAdjacentPeriodDates(&DetailFrame, "");
    FAIL();
  } catch (const EvkcException& E) {
    EXPECT_STREQ(E.what(), "В таблице 'Периоды' неправильно заданы смежные даты периодов!");
    // The cursor stays on the record at fault, so the user sees which period to correct.
    EXPECT_EQ(Detail.FieldByName("Id")->AsInteger(), 2);
  }
  // A text given by the caller does not change the kind of exception.
  EXPECT_THROW(CheckAdjacentPeriodDates(&DetailFrame, "пересечение"), EvkcException);

  // The first free period within the limits for a new record.
  Detail.Append();
  EXPECT_TRUE(SetDefaultPeriodValue(Detail, Dv(1), Dv(30)));
  EXPECT_EQ(Detail.FieldByName("BeginDate")->AsDateTime(), D(2024, 6, 1));
  // The earliest taken day is the 5th, so the free period runs from the lower limit to the 4th.
  EXPECT_EQ(Detail.FieldByName("EndDate")->AsDateTime(), D(2024, 6, 4));
  // Records 1 and 2 cover every day from the 5th to the 15th. Finding no room also empties both
  // fields, which still held the previous default.
  EXPECT_FALSE(SetDefaultPeriodValue(Detail, Dv(5), Dv(15)));
  EXPECT_TRUE(Detail.FieldByName("BeginDate")->IsNull() && Detail.FieldByName("EndDate")->IsNull());
  Detail.Cancel();
  EXPECT_THROW(SetDefaultPeriodValue(Detail, Dv(1), Dv(30)), Exception);
  // A field object reads whatever record is current, so it may be fetched before the move to the
  // first one.
  TField* Cleanup = Detail.FieldByName("CleanupDay");
  Detail.First();
  // The end on the 10th plus one cleanup day gives the 11th; without a cleanup field the end stays
  // as it is.
  EXPECT_EQ(GetPeriodEndWithCleanup(Detail.FieldByName("EndDate"), Cleanup), D(2024, 6, 11));
  EXPECT_EQ(GetPeriodEndWithCleanup(Detail.FieldByName("EndDate"), nullptr), D(2024, 6, 10));
}

TEST(PeriodComparison, BoundsRecordsAndKinds) {
  TTimetableData T;
  struct Case {
    Variant B1, E1, B2, E2;
    bool Swap;
    int Result;
  };
  // The codes describe the first period against the second: 0 apart, 1 equal, 2 inside, 3
  // overlapping, 4 containing. An empty bound is open, so 1 to 5 is inside an empty period. Two
  // empty periods give 4, not 1. Swap looks from the other side: 1 to 9 against 3 to 5 gives 4,
  // and swapped it gives 2.
  const Case Cases[] = {
      {N, N, N, N, false, 4},          {Dv(1), Dv(5), N, N, false, 2},    {Dv(1), Dv(5), Dv(1), Dv(5), false, 1},
      {Dv(1), Dv(5), Dv(6), Dv(9), false, 0}, {Dv(2), Dv(4), Dv(1), Dv(5), false, 2}, {Dv(1), Dv(5), Dv(3), Dv(9), false, 3},
      {Dv(1), Dv(9), Dv(3), Dv(5), false, 4}, {Dv(1), Dv(9), Dv(3), Dv(5), true, 2},  {N, Dv(5), Dv(1), Dv(5), false, 4},
      {Dv(3), N, Dv(1), Dv(5), false, 3},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(CompareDatePeriodBounds(C.B1, C.E1, C.B2, C.E2, C.Swap), C.Result)
        << VarToStr(C.B1) << " " << VarToStr(C.E1) << " " << VarToStr(C.B2) << " " << VarToStr(C.E2);
  // An empty begin becomes the smallest date and an empty end the largest, so open periods can be
  // compared like closed ones.
  Variant V = N;
  ClampEmptyPeriodDate(V, true);
  EXPECT_EQ(V.AsDateTime(), SmallestDate);
  V = N;
  ClampEmptyPeriodDate(V, false);
  EXPECT_EQ(V.AsDateTime(), LargestDate);

  // The arguments are begin, end, season and event, in this order.
  auto P = [](Variant B, Variant E, Variant S, Variant Ev) { return MakeDatePeriodInfo(B, E, S, Ev); };
  EXPECT_EQ(GetDatePeriodKind(P(N, N, N, N)), dpkNone);
  // With a begin date, a season and an event all given, the event decides the kind.
  EXPECT_EQ(GetDatePeriodKind(P(Dv(1), N, Variant(1), Variant(1))), dpkEvent);
  EXPECT_EQ(GetDatePeriodKind(P(Dv(1), N, N, N)), dpkDates);
  EXPECT_EQ(GetDatePeriodKind(P(N, N, Variant(1), N)), dpkSeason);
  TvkcDatePeriodInfo Event = P(N, N, N, Variant(1));
  // Fills in the dates of the event, whose record ends on the 20th.
  ResolveEventPeriod(Event);
  EXPECT_EQ(VarToDateOrNoDate(Event.EndDate), D(2024, 6, 20));

  // The expected set has one bit for each comparison code met, 1 << code, because a season may
  // have several periods and each adds its own result.
  struct PCase {
    TvkcDatePeriodInfo A, B;
    TvkcPeriodCompareSet Set;
  };
  // June 1 to 4 against season 1 is inside its first period and apart from the second: bits 2 and
  // 0. With the sides exchanged, inside turns into containing, bits 4 and 0. Season 9 is not
  // symmetrical: as the first side it is apart from season 2, as the second side it counts as
  // contained.
  const PCase PCases[] = {
      {P(Dv(1), Dv(5), N, N), P(Dv(1), Dv(5), N, N), 1 << 1},
      {P(Dv(12), Dv(14), N, N), P(N, N, N, Variant(1)), 1 << 2},               // inside the event's dates
      {P(Dv(1), Dv(30), N, N), P(N, N, Variant(1), N), 1 << 4},                // contains both season periods
      {P(Dv(3), Dv(21), N, N), P(N, N, Variant(1), N), (1 << 3)},              // overlaps both
      {P(Dv(1), Dv(4), N, N), P(N, N, Variant(1), N), (1 << 2) | (1 << 0)},    // inside one, apart from the other
      {P(N, N, Variant(1), N), P(Dv(1), Dv(4), N, N), (1 << 4) | (1 << 0)},    // seen from the season's side
      {P(N, N, Variant(2), N), P(N, N, Variant(3), N), 1 << 0},
      {P(N, N, Variant(1), N), P(N, N, Variant(2), N), (1 << 3) | (1 << 0)},
      {P(N, N, Variant(9), N), P(N, N, Variant(2), N), 1 << 0},
      {P(N, N, Variant(2), N), P(N, N, Variant(9), N), 1 << 4},
      {P(Dv(1), Dv(4), N, N), P(N, N, Variant(9), N), 1 << 0},
      {P(Dv(1), Dv(4), N, N), P(N, N, N, N), 1 << 2},
      {P(N, N, N, N), P(Dv(1), Dv(4), N, N), 1 << 4},
  };
  int I = 0;
  for (const PCase& C : PCases) EXPECT_EQ(CompareDatePeriods(C.A, C.B), C.Set) << I++;
}

TEST(PeriodText, Parse) {
  Variant B, E, Type, Mask, S, Ev;
  std::string Error;
  // Blank text is a valid empty period and leaves the values null, not an error.
  EXPECT_TRUE(ParseDatePeriodText("  ", Error, B, E, Type, Mask, S, Ev));
  EXPECT_TRUE(B.IsNull() && Type.IsNull());
  EXPECT_TRUE(ParseDatePeriodText("01.06.2024 - 10.06.2024", Error, B, E, Type, Mask, S, Ev));
  EXPECT_EQ(B.AsDateTime(), D(2024, 6, 1));
  EXPECT_EQ(E.AsDateTime(), D(2024, 6, 10));
  // A typed period becomes Type 3 with Mask 0, the pair that the date grid test treats as every
  // day.
  EXPECT_EQ(Type.AsInteger(), 3);
  EXPECT_EQ(Mask.AsInteger(), 0);
  EXPECT_TRUE(S.IsNull() && Ev.IsNull());
  struct Case {
    const char *Text, *Error;
  };
  // A missing dash and a missing second date share the format message. An unreadable date is
  // quoted in its own message, and the order of the dates is checked only when both can be read.
  const Case Cases[] = {
      {"01.06.2024", "Допустимый формат ввода периода дат <Дата с> - <Дата по>"},
      {"01.06.2024 -", "Допустимый формат ввода периода дат <Дата с> - <Дата по>"},
      {"01.06.2024 - завтра", "'завтра' - неверная дата."},
      {"10.06.2024 - 01.06.2024", "Дата начала периода должна быть меньше даты завершения"},
  };
  for (const Case& C : Cases) {
    EXPECT_FALSE(ParseDatePeriodText(C.Text, Error, B, E, Type, Mask, S, Ev)) << C.Text;
    EXPECT_EQ(Error, C.Error) << C.Text;
  }
  // Dates written with dashes: the separator is the blank before the dash.
  const TFormatSettings Saved = FormatSettings();
  FormatSettings().DateSeparator = '-';
  FormatSettings().ShortDateFormat = "yyyy-mm-dd";
  // The text holds five dashes; cutting at the first one would leave "2024" as the begin.
  const bool Ok = ParseDatePeriodText("2024-06-01 - 2024-06-10", Error, B, E, Type, Mask, S, Ev);
  FormatSettings() = Saved;
  EXPECT_TRUE(Ok) << Error;
  EXPECT_EQ(E.AsDateTime(), D(2024, 6, 10));
}

TEST(PersonNames, BlanksAndLanguages) {
  TpulClientDataSet P;
  DefineCols(P.FieldDefs(), {{"LastName_multilanguage", ftBlob}, {"FirstName_multilanguage", ftBlob},
                             {"MiddleName_multilanguage", ftBlob}}, false);
  P.CreateDataSet();
  struct Case {
    Variant Last, First, Middle;
    const char* Error;  // nullptr: valid
  };
  // Blanks are looked for in each language, and a tab or a trailing blank counts. They are
  // reported before missing languages: the middle name "P P" exists only in English, yet the
  // message is about the blank. After that, a language used in one name, the middle one included,
  // must be present in the last and first names too.
  const Case Cases[] = {
      {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван"}}), ML({{"RU", "Петрович"}}), nullptr},
      {ML({{"RU", "Иванов "}}), N, N, "Фамилия не может содержать пробел"},
      {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван\tИван"}}), N, "Имя не может содержать пробел"},
      {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван"}}), ML({{"EN", "P P"}}), "Отчество не может содержать пробел"},
      {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван"}, {"EN", "Ivan"}}), N, "Поле не может быть пустым в языке: EN"},
      {ML({{"RU", "Иванов"}, {"EN", "Ivanov"}}), ML({{"RU", "Иван"}}), N, "Поле не может быть пустым в языке: EN"},
      {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван"}}), ML({{"EN", "Petrovich"}}), "Поле не может быть пустым в языке: EN"},
  };
  for (const Case& C : Cases) {
    // Closing and creating the dataset anew empties it, so each case is checked on a single
    // record.
    P.Close();
    P.CreateDataSet();
    AppendRow(P, {C.Last, C.First, C.Middle});
    bool Valid = true;
    try {
      ValidatePersonNames(P, Valid);
      // Reached only when nothing was thrown, which is right just for the cases without a message.
      EXPECT_EQ(C.Error, nullptr);
    } catch (const EDatabaseError& E) {
      // Stops before the search below, which must not be given a null text.
      ASSERT_NE(C.Error, nullptr) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Error), std::string::npos) << E.what();
    }
  }
  // The last name lacking a language of the first name fails on the last name.
  P.Close();
  P.CreateDataSet();
  AppendRow(P, {ML({{"RU", "Иванов"}}), ML({{"RU", "Иван"}, {"EN", "Ivan"}}), N});
  // The hook is global: while it is set, messages show the language's display name in place of its
  // code, so it is cleared at the end for the tests that expect "EN".
  LanguageDisplayNameHook() = [](TpulLanguageId Id) { return LanguageIdToCode(Id) == "EN" ? "Английский" : "?"; };
  bool Valid = true;
  try {
    ValidatePersonNames(P, Valid);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Английский"), std::string::npos) << E.what();
  }
  // The flag is lowered as well, although the failure is already reported by the exception.
  EXPECT_FALSE(Valid);
  LanguageDisplayNameHook() = nullptr;
}

TEST(UniqueCodes, OtherRecordsAndPendingChanges) {
  TpulClientDataSet Codes;
  DefineCols(Codes.FieldDefs(), {{"Id", ftInteger}, {"ShortName", ftString, 10}}, true);
  Codes.CreateDataSet();
  AppendRow(Codes, {Variant(1), Variant("A")});
  AppendRow(Codes, {Variant(2), Variant("B")});
  // Makes A and B the saved state with an empty change log; without it the appended rows would
  // themselves be pending changes.
  Codes.MergeChangeLog();
  Codes.First();
  // Only the pending changes are asked here, so B is unused although record 2 holds it. The full
  // check below does refuse it.
  EXPECT_TRUE(IsValueUnusedInPendingChanges(Codes, "ShortName", Variant("B"), Variant(1)));
  // C belongs to no record and no change, so the call must not throw.
  CheckUniqueShortName(Codes, "C");
  try {
    CheckUniqueShortName(Codes, "B");
    FAIL();
  } catch (const ERangeError& E) {
    EXPECT_STREQ(E.what(), "Код B уже используется");
  }
  // Record 2 gives up its code in the pending changes: the code stays taken until saved.
  Codes.Last();
  Codes.Edit();
  Codes.FieldByName("ShortName")->SetAsString("D");
  Codes.Post();
  Codes.First();
  // B is no longer the current code of a record, but the saved data still has it until the change
  // is applied. For record 1 it is therefore taken, while record 2 may have its own code back.
  EXPECT_FALSE(IsValueUnusedInPendingChanges(Codes, "ShortName", Variant("B"), Variant(1)));
  EXPECT_TRUE(IsValueUnusedInPendingChanges(Codes, "ShortName", Variant("B"), Variant(2)));  // the record itself
  EXPECT_TRUE(IsValueUnusedInPendingChanges(Codes, "ShortName", Variant("A"), Variant(1)));  // still current
  try {
    CheckUniqueShortName(Codes, "B");
    FAIL();
  } catch (const ERangeError& E) {
    // This text differs from the one for a code in present use, since here saving the document
    // frees the code.
    EXPECT_STREQ(E.what(), "Код B ранее использовался в текущем документе.\r\nДля использования этого кода необходимо сохранить сделанные изменения.");
  }
  Codes.Last();
  // D was never saved, only posted and then deleted with its record, and it still counts as used
  // for record 1.
  Codes.Delete();  // a deleted record's code too
  Codes.First();
  EXPECT_FALSE(IsValueUnusedInPendingChanges(Codes, "ShortName", Variant("D"), Variant(1)));
}

TEST(ExclusionConflicts, ReportedWithTheirTexts) {
  TTimetableData T;
  TTimetable Table;
  // The second exclusion, 10 to 12 June, lies inside the first, 1 to 30 June, and both have the
  // same type and mask.
  Table.Add(1, 3, Dv(1), Dv(30), N, N, 0).Add(2, 3, Dv(10), Dv(12), N, N, 0);
  Variant A, B;
  // False means that a conflict was found; the callback receives the ids of the two rows, the
  // earlier one first.
  EXPECT_FALSE(CheckExclusionConflicts(Table.Rows, [&](const Variant& F, const Variant& S) { A = F; B = S; }, nullptr));
  EXPECT_EQ(VarToIntOrZero(A), 1);
  EXPECT_EQ(VarToIntOrZero(B), 2);
  // The last argument may reject a pair. With the only pair rejected there is no conflict, and no
  // callback is needed.
  EXPECT_TRUE(CheckExclusionConflicts(Table.Rows, nullptr, [](const TvkcDateGridInfo&, const TvkcDateGridInfo&) { return false; }));
  EXPECT_EQ(ExclusionConflictText("Лето", "Июнь"), "Исключение \"Лето\" конфликтует с исключением \"Июнь\"");
  // One empty name is enough to fall back to the general text without names.
  EXPECT_EQ(ExclusionConflictText("", "Июнь"), "Конфликт исключений");
}
