// Tourism dates, ages, tourist types, promo action availability, service methods, codes and trees.
#include <gtest/gtest.h>

#include <cmath>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcIdLists.h"

// Age is counted in completed years. Born on 29 February 2000, a tourist is still 0 on 28 February
// 2001 and turns 1 on 1 March. Mode 3 already gives 1 on 1 January 2001, before the birthday. An
// unknown mode, a missing birth date or mode 2 without Date2 gives -1 and raises nothing.
TEST(TouristAge, ModesAndBirthdays) {
  struct Case {
    Variant Date1, Date2;
    int Mode;
    Variant Birth;
    int Age;
  };
  const Case Cases[] = {
      {Dv(2001, 2, 28), N, 1, Dv(2000, 2, 29), 0},
      {Dv(2001, 3, 1), N, 1, Dv(2000, 2, 29), 1},
      {Dv(2001, 1, 1), N, 3, Dv(2000, 2, 29), 1},
      {N, Dv(2010, 6, 1), 2, Dv(2000, 6, 1), 10},
      {Dv(2010, 6, 1), N, 2, Dv(2000, 6, 1), -1},  // mode 2 without Date2
      {Dv(2010, 6, 1), N, 1, Dv(2010, 6, 1), 0},
      {Dv(2010, 6, 1), N, 7, Dv(2000, 6, 1), -1},
      {Dv(2010, 6, 1), N, 1, N, -1},
  };
  for (const Case& C : Cases) EXPECT_EQ(CalcTouristAge(C.Date1, C.Date2, C.Mode, C.Birth), C.Age);
  // A birth date after the reference date is an error, not a -1. FAIL leaves the test if the call
  // returns normally.
  try {
    CalcTouristAge(Dv(2010, 6, 1), N, 1, Dv(2010, 6, 2));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Неверная дата рождения туриста");
  }
  // Mode 1 without Date1 still raises for a birth date one day after Date2, while mode 2 without
  // its own date gives -1.
  EXPECT_THROW(CalcTouristAge(N, Dv(2010, 6, 1), 1, Dv(2010, 6, 2)), Exception);
  const Variant At = Dv(2020, 1, 1);
  // The range is half-open, [AgeFrom, AgeTo). On 1 January 2020 the first tourist is exactly 2 and
  // the second exactly 12. An empty AgeFrom sets no lower limit.
  EXPECT_TRUE(IsTouristAgeInRange(Dv(2018, 1, 1), Variant(2), Variant(12), At, N, 1));   // 2 is in
  EXPECT_FALSE(IsTouristAgeInRange(Dv(2008, 1, 1), Variant(2), Variant(12), At, N, 1));  // 12 is out
  EXPECT_TRUE(IsTouristAgeInRange(Dv(2019, 1, 1), N, Variant(12), At, N, 1));
  EXPECT_FALSE(IsTouristAgeInRange(Dv(2018, 1, 1), Variant(2), N, At, N, 1));  // no AgeTo: never
}

namespace {

struct TTouristTypes : TTourismTables {
  TTestLookup& Types = Make("cdsTouristTypeLookup", {{"Id", ftInteger}, {"AgeFrom", ftInteger}, {"AgeTo", ftInteger}});
  // The column name must match the "TypeId" that Find passes as the field to read.
  TTestLookup& Allowed = Make("Allowed", {{"TypeId", ftInteger}});
};

// Id starts as 123, so a null result proves that the search wrote to it even when no type fits.
// The age is taken on 1 June 2020 in mode 1.
Variant Find(TTouristTypes& T, Variant Birth, bool UseAllowed = false) {
  Variant Id = Variant(123);
  FindTouristTypeByAgeIn(Dv(2020, 6, 1), N, 1, Birth, T.Types.Lookup, UseAllowed ? &T.Allowed.Lookup : nullptr, "TypeId", Id);
  return Id;
}

}  // namespace

TEST(TouristTypes, ValidForAge) {
  TTouristTypes T;
  T.Types.Add({Variant(1), N, N}).Add({Variant(2), Variant(0), Variant(2)}).Add({Variant(3), Variant(2), N});
  T.Types.Add({Variant(4), Variant(2), Variant(12)});
  auto Valid = [&](Variant Birth, int Type) {
    return IsTouristTypeValidForAge(Birth, Variant(Type), Dv(2020, 6, 1), N, 1, T.Types.Lookup);
  };
  EXPECT_TRUE(Valid(N, 1));  // no limits, no birth date
  EXPECT_FALSE(Valid(N, 4));
  // The tourist is 1 and would fit type 2's limits of 0 and 2, so it is the id that refuses, not
  // the age.
  EXPECT_FALSE(Valid(Dv(2019, 6, 1), 2));  // type 2 never
  // An empty AgeTo means no upper limit here, whereas IsTouristAgeInRange answers false for it.
  EXPECT_TRUE(Valid(Dv(1950, 6, 1), 3));   // no AgeTo: any age from AgeFrom
  EXPECT_FALSE(Valid(Dv(2019, 6, 1), 3));
  // Born on 2 June 2010, this tourist is one day short of 10 on 1 June 2020. The next type 4 case
  // is exactly 12, the excluded upper bound.
  EXPECT_TRUE(Valid(Dv(2010, 6, 2), 4));   // 9
  EXPECT_FALSE(Valid(Dv(2008, 6, 1), 4));  // 12
  // An unknown type gives false and does not raise.
  EXPECT_FALSE(Valid(Dv(2010, 6, 1), 99));
}

// Several types may fit one age, so the answer depends on row order, on AgeFrom and on the allowed
// list. Each block builds its own tables, which keeps the rows of one block out of the next.
TEST(TouristTypes, FindByAge) {
  {
    TTouristTypes T;  // [0, 2) then [2, 12): age 2 takes the second
    T.Types.Add({Variant(1), N, N}).Add({Variant(5), Variant(0), Variant(2)}).Add({Variant(6), Variant(2), Variant(12)});
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2018, 6, 1))), 6);
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2019, 6, 1))), 5);
    EXPECT_EQ(VarToIntOrZero(Find(T, N)), 1);  // no birth date: type 1
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(1980, 6, 1))), 1);  // only the type without limits fits
  }
  {
    TTouristTypes T;  // [2, 12) then [0, 18): the second wins unless the first starts at the age
    T.Types.Add({Variant(7), Variant(2), Variant(12)}).Add({Variant(8), Variant(0), Variant(18)});
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2015, 6, 1))), 8);  // 5
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2018, 6, 1))), 7);  // 2
    EXPECT_TRUE(Find(T, Dv(2000, 6, 1)).IsNull());          // 20: nothing fits
    EXPECT_EQ(VarToIntOrZero(Find(T, N)), 1);  // without an allowed list type 1 counts as allowed
  }
  {
    TTouristTypes T;  // a type without limits yields to type 1 when type 1 is allowed
    T.Types.Add({Variant(9), N, N}).Add({Variant(1), Variant(0), Variant(99)});
    // Only type 9 is allowed at first, so type 1 is passed over although age 20 lies within its 0
    // to 99.
    T.Allowed.Add({Variant(9)});
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2000, 6, 1), true)), 9);
    T.Allowed.Add({Variant(1)});
    // The row for type 1 was added after a search had already used this table, hence Reopen before
    // the next search.
    T.Allowed.Reopen();
    EXPECT_EQ(VarToIntOrZero(Find(T, Dv(2000, 6, 1), true)), 1);
  }
}

namespace {

// Promo actions with their tour, service type and client type lists; organisations 1 > 2 > 3 and
// 4; sale rules with their organisation lists.
struct TAvailability : TTourismTables {
  // A filled AvailId field means that the matching nested list restricts the action; a null one
  // leaves it open on that point. Action 1 is restricted by tour, service type and client type,
  // action 2 by none.
  TTestLookup& Promo = Make("Promo", {{"Id", ftInteger},
                                      {"TourAvailId", ftInteger},
                                      {"ServiceTypeAvailId", ftInteger},
                                      {"ClientTypeAvailId", ftInteger},
                                      {"vkc_TourAvailList", ftDataSet, 0, {{"TourId", ftInteger}}},
                                      {"vkc_ServiceTypeAvailList", ftDataSet, 0, {{"ServiceTypeId", ftInteger}}},
                                      {"vkc_ClientTypeAvailList", ftDataSet, 0, {{"ClientTypeId", ftInteger}}}});
  TTestLookup& Orgs = Make("Orgs", {{"Id", ftInteger}, {"ParentId", ftInteger}});
  // Each nested row admits or excludes one organisation, and IncludeChildrenOrg extends the row to
  // the organisations below it.
  TTestLookup& Rules = Make("Rules", {{"Id", ftInteger},
                                      {"vkc_OrgAvailList",
                                       ftDataSet,
                                       0,
                                       {{"OrgId", ftInteger}, {"Excluded", ftBoolean}, {"IncludeChildrenOrg", ftBoolean}}}});
  TAvailability() {
    Promo.Add({Variant(1), Variant(1), Variant(1), Variant(1)})
        .AddDetail("vkc_TourAvailList", {Variant(100)})
        .AddDetail("vkc_ServiceTypeAvailList", {Variant(1)})
        .AddDetail("vkc_ServiceTypeAvailList", {Variant(2)})
        .AddDetail("vkc_ClientTypeAvailList", {Variant(7)});
    // With nothing restricted in action 2, the organisation cases that use it depend on the
    // organisation and the sale rule alone.
    Promo.Add({Variant(2), N, N, N});
    Orgs.Add({Variant(1), N}).Add({Variant(2), Variant(1)}).Add({Variant(3), Variant(2)}).Add({Variant(4), N});
    // Climbing from 5 leads to 6 and back to 5, so the search for a parent must stop by itself or
    // the test would hang.
    Orgs.Add({Variant(5), Variant(6)}).Add({Variant(6), Variant(5)});  // a loop
    // Rules 10 and 11 differ only in IncludeChildrenOrg of the row that excludes organisation 3.
    // In rule 10 it is false, and 3 still passes through the including row of organisation 1. In
    // rule 11 it is true, and 3 is refused.
    Rules.Add({Variant(10)})
        .AddDetail("vkc_OrgAvailList", {Variant(1), Variant(false), Variant(true)})
        .AddDetail("vkc_OrgAvailList", {Variant(3), Variant(true), Variant(false)});
    Rules.Add({Variant(11)})
        .AddDetail("vkc_OrgAvailList", {Variant(1), Variant(false), Variant(true)})
        .AddDetail("vkc_OrgAvailList", {Variant(3), Variant(true), Variant(true)});
    // Organisation 1 is listed without its children, so 1 passes and its child 2 does not.
    Rules.Add({Variant(12)}).AddDetail("vkc_OrgAvailList", {Variant(1), Variant(false), Variant(false)});
  }
  bool Check(Variant Avail, Variant Org, Variant Rule, Variant Tour, Variant Types, Variant Client) {
    return CheckTourAndServiceTypeAvailability(Promo.Lookup, Orgs.Lookup, Rules.Lookup, Avail, Org, Rule, Tour, Types, Client);
  }
};

}  // namespace

TEST(PromoAvailability, ToursServiceTypesOrganisationsClients) {
  TAvailability A;
  // Every requested service type must be listed: action 1 lists 1 and 2, so {1, 2} passes and {1,
  // 3} fails on 3. The ids may also come as text, as one case shows.
  const Variant Types12 = IntegerArrayToBlobVariant({1, 2}), Types13 = IntegerArrayToBlobVariant({1, 3});
  // Missing arguments are not treated alike for a restricted action. Without a tour or a client
  // type the answer is false, but without service types the check goes on and may pass.
  struct Case {
    const char* Name;
    Variant Avail, Org, Rule, Tour, Types, Client;
    bool Expected;
  };
  // An unknown organisation is refused under rule 10, while an unknown sale rule restricts
  // nothing: organisation 4 fails under rule 10 and passes under rule 99. A null action or an
  // unknown one is refused outright.
  const Case Cases[] = {
      {"no action", N, N, N, N, N, N, false},
      {"unknown action", Variant(9), N, N, N, N, N, false},
      {"listed tour", Variant(1), N, N, Variant(100), N, Variant(7), true},
      {"other tour", Variant(1), N, N, Variant(101), N, Variant(7), false},
      {"no tour for a restricted action", Variant(1), N, N, N, N, Variant(7), false},
      {"open action", Variant(2), N, N, N, Types13, N, true},
      {"listed service types", Variant(1), N, N, Variant(100), Types12, Variant(7), true},
      {"a missing service type", Variant(1), N, N, Variant(100), Types13, Variant(7), false},
      {"text form of the ids", Variant(1), N, N, Variant(100), PackedIdsToText({2}), Variant(7), true},
      {"other client type", Variant(1), N, N, Variant(100), N, Variant(8), false},
      {"no client type", Variant(1), N, N, Variant(100), N, N, false},
      {"excluded child under an including parent", Variant(2), Variant(3), Variant(10), N, N, N, true},
      {"excluded child including its own", Variant(2), Variant(3), Variant(11), N, N, N, false},
      {"child of an including parent", Variant(2), Variant(2), Variant(10), N, N, N, true},
      {"no row of its own or above", Variant(2), Variant(4), Variant(10), N, N, N, false},
      {"parent listed without children", Variant(2), Variant(2), Variant(12), N, N, N, false},
      {"the organisation itself", Variant(2), Variant(1), Variant(12), N, N, N, true},
      {"unknown organisation", Variant(2), Variant(99), Variant(10), N, N, N, false},
      {"unknown sale rule", Variant(2), Variant(4), Variant(99), N, N, N, true},
      {"organisations in a loop", Variant(2), Variant(5), Variant(10), N, N, N, false},
  };
  for (const Case& C : Cases) EXPECT_EQ(A.Check(C.Avail, C.Org, C.Rule, C.Tour, C.Types, C.Client), C.Expected) << C.Name;
  // The checks look up actions by id, yet the caller's position must survive them, since the
  // lookup tables are shared.
  EXPECT_EQ(A.Promo.Lookup.RecNo(), 1) << "the records stay where they were";
}

TEST(Periods, DaysAndServiceDates) {
  // The period runs from 1 June 10:00 to 3 June 08:00, which is 46 hours. With false the calendar
  // days touched are counted, 1, 2 and 3 June, giving 3; with true the result is 2. Without an end
  // date it is 0.
  const TDateTime B = D(2024, 6, 1) + 10.0 / 24, E = D(2024, 6, 3) + 8.0 / 24;
  EXPECT_EQ(CalcPeriodDays(Variant(B), Variant(E), false, 1), 3);
  EXPECT_EQ(CalcPeriodDays(Variant(B), Variant(E), true, 1), 2);
  EXPECT_EQ(CalcPeriodDays(Variant(B), N, false, 0), 0);
  // Both ends belong to a period, so day 3 lies within 1 to 3, and periods that share only day 5
  // intersect.
  EXPECT_TRUE(IsDateWithin(1, 3, 3));
  EXPECT_TRUE(PeriodsIntersect(1, 5, 5, 9));
  EXPECT_FALSE(PeriodsIntersect(1, 5, 6, 9));
  // The order runs from noon on 1 June to noon on 10 June, but the limits are taken at midnight of
  // those days. A service may therefore begin at 00:00 on 1 June, while an end at 02:24 on 10 June
  // is too late.
  const TDateTime OB = D(2024, 6, 1) + 0.5, OE = D(2024, 6, 10) + 0.5;
  // EditBegin and EditEnd are the dates already entered. A null one drops only its own comparison,
  // and the order's limits still apply. NoDate as the date to check is accepted.
  struct Case {
    bool IsBegin;
    Variant EditBegin, EditEnd;
    TDateTime Date;
    bool Valid;
  };
  const Case Cases[] = {
      {true, Variant(D(2024, 6, 5)), Variant(D(2024, 6, 4)), D(2024, 6, 3), false},  // begin after end
      {true, N, N, D(2024, 6, 1), true},                                            // order begin's day
      {true, N, N, D(2024, 5, 31), false},
      {false, N, N, D(2024, 6, 10), true},
      {false, N, N, D(2024, 6, 10) + 0.1, false},  // later than midnight of the order end's day
      {true, N, Variant(D(2024, 6, 4)), D(2024, 6, 5), false},
      {false, Variant(D(2024, 6, 4)), N, D(2024, 6, 3), false},
      {false, Variant(D(2024, 6, 4)), N, D(2024, 6, 4), true},
      {true, N, N, NoDate, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsServiceDateValid(C.IsBegin, C.EditBegin, C.EditEnd, C.Date, OB, OE), C.Valid) << double(C.Date);
}

TEST(ServiceMethods, UnitsAndTwentyFourHourPeriods) {
  // The noun follows the Russian plural rules: 1 and 21 share a form, 2 to 4 take another, and 5
  // and 11 a third. With false the number is left out but still picks the form. Methods 1 and 8, 4
  // and 6, and 5 and 7 share their units.
  const std::tuple<int, int, bool, const char*> Cases[] = {
      {1, 1, true, "1 сеанс"}, {3, 8, true, "3 сеанса"}, {5, 2, true, "5 дней"}, {21, 3, false, "сутки"},
      {2, 3, true, "2 суток"}, {11, 4, true, "11 часов"}, {22, 6, true, "22 часа"}, {1, 5, true, "1 минута"},
      {3, 7, false, "минуты"}};
  for (const auto& [Quantity, Method, WithNumber, Text] : Cases)
    EXPECT_EQ(FormatServiceMethodQuantity(Quantity, Method, WithNumber), Text);
  // Methods run from 1 to 8, so 0 and 9 are the nearest values outside and must raise.
  for (int Bad : {0, 9}) EXPECT_THROW(FormatServiceMethodQuantity(1, Bad, true), Exception);
  // Methods 2 and 3 both count as daily, but only 3 is a twenty-four-hour one. CalcServicePeriod
  // below depends on that difference.
  EXPECT_TRUE(IsDailyServiceMethod(Variant(2)));
  EXPECT_TRUE(IsDailyServiceMethod(Variant(3)));
  EXPECT_FALSE(IsDailyServiceMethod(N));
  EXPECT_TRUE(IsTwentyFourHourServiceMethod(Variant(3)));
  EXPECT_FALSE(IsTwentyFourHourServiceMethod(Variant(2)));

  TTourismTables T;
  TTestLookup& Services = T.Make("Services", {{"Id", ftInteger}, {"ServiceMethod", ftInteger}});
  Services.Add({Variant(1), Variant(3)}).Add({Variant(2), Variant(2)});
  TpulClientDataSet Row;
  DefineCols(Row.FieldDefs(), {{"Serviceid", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}, false);
  Row.CreateDataSet();
  AppendRow(Row, {Variant(1), Variant(D(2024, 6, 5) + 14.0 / 24), Variant(D(2024, 6, 7) + 0.5)});
  // CalcServicePeriod writes into the record being edited, and Edit and Post stay with the caller.
  Row.Edit();
  CalcServicePeriod(Row, Services.Lookup);
  Row.Post();
  // The begin of 5 June 14:00 moves back to midnight. The end of 7 June 12:00 moves to 23:59 that
  // day: one day forward from midnight, less 1/1440 of a day, which is one minute.
  EXPECT_NEAR(Row.FieldByName("BeginDate")->AsDateTime(), D(2024, 6, 5), 1e-9);
  EXPECT_NEAR(Row.FieldByName("EndDate")->AsDateTime(), D(2024, 6, 7) + 1 - 1.0 / 1440, 1e-6);
  Row.Edit();
  Row.FieldByName("Serviceid")->SetAsInteger(2);
  // The earlier call left the end at 23:59, so it is put back to noon to show that this service's
  // end stays untouched.
  Row.FieldByName("EndDate")->SetAsDateTime(D(2024, 6, 7) + 0.5);
  CalcServiceEndDate(Row, Services.Lookup);  // a day service: nothing changes
  Row.Post();
  EXPECT_NEAR(Row.FieldByName("EndDate")->AsDateTime(), D(2024, 6, 7) + 0.5, 1e-9);
}

TEST(Codes, GeographyKindsTariffsAndStatuses) {
  // The level is stored above the id as level * 10,000,000,000 + id, so 3 and 15 give 30000000015.
  // That exceeds 32 bits, hence AsInt64. Both parts can be read back, and a null id stays null
  // instead of becoming a bare level.
  const Variant CalcId = MakeGeographyCalcId(Variant(15), 3);
  EXPECT_EQ(CalcId.AsInt64(), 30000000015LL);
  EXPECT_EQ(GeographyIdFromCalcId(CalcId).AsInt64(), 15);
  EXPECT_EQ(GeographyLevelFromCalcId(CalcId), 3);
  EXPECT_TRUE(MakeGeographyCalcId(N, 3).IsNull());
  EXPECT_TRUE(GeographyIdFromCalcId(N).IsNull());
  EXPECT_EQ(GeographyLevelFromCalcId(N), 0);

  // The bits do not follow the order of the kinds: 106 has 64, but 107 has 512, because 128 and
  // 256 belong to 501 and 601. An unknown kind has no bit.
  const std::pair<int, uint32_t> Bits[] = {{101, 2},   {102, 4},   {103, 8},   {104, 16}, {105, 32},
                                           {106, 64},  {107, 512}, {501, 128}, {601, 256}, {999, 0}};
  for (const auto& [Kind, Bit] : Bits) {
    EXPECT_EQ(OrderKindMaskBit(Kind), Bit) << Kind;
    // Mask 2 | 8 is 10, so only kinds 101 and 103 match, and the unknown 999 does not.
    EXPECT_EQ(OrderKindMatchesMask(Kind, 2 | 8), Bit == 2 || Bit == 8) << Kind;
  }
  // Masks 0 and 1 accept even a kind without a bit, although mask 10 refused it above.
  EXPECT_TRUE(OrderKindMatchesMask(999, 0));
  EXPECT_TRUE(OrderKindMatchesMask(999, 1));
  EXPECT_EQ(GetTariffPriceColumnCount(1), 18);
  EXPECT_EQ(GetTariffPriceColumnCount(0), 16);

  // A known code comes back unchanged; one outside the range raises. Product types end at 4 and
  // document statuses at 3, so 5 and 4 are the first bad values above.
  for (int Code = 1; Code <= 4; ++Code) EXPECT_EQ(RaiseTourProductTypeUnknown(Code), Code);
  for (int Code = 1; Code <= 3; ++Code) EXPECT_EQ(RaiseDocumentStatusUnknown(Code), Code);
  for (int Bad : {0, 5}) {
    try {
      RaiseTourProductTypeUnknown(Bad);
      FAIL();
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "vkc_TourProductType_Unknown_Error");
    }
  }
  EXPECT_THROW(RaiseDocumentStatusUnknown(4), Exception);

  TTourismTables T;
  TTestLookup& Tariffs = T.Make("Tariffs", {{"Id", ftInteger}, {"BaseTariffId", ftInteger}, {"TariffType", ftInteger}});
  // The tariff's own type decides which type its base must have, and the base is returned only if
  // it has it. Tariff 2 expects 101 and finds it in tariff 1. Tariff 3 points at the same base but
  // expects 0, so it gets null. An unknown or null tariff also gives null.
  Tariffs.Add({Variant(1), N, Variant(101)}).Add({Variant(2), Variant(1), Variant(150)});
  Tariffs.Add({Variant(3), Variant(1), Variant(450)}).Add({Variant(4), Variant(5), Variant(50)});
  Tariffs.Add({Variant(5), N, Variant(1)});
  EXPECT_EQ(VarToIntOrZero(FindBaseTariffOfGroup(Tariffs.Lookup, Variant(2))), 1);  // type 150: base type 101
  EXPECT_TRUE(FindBaseTariffOfGroup(Tariffs.Lookup, Variant(3)).IsNull());        // 450: base type 0
  EXPECT_EQ(VarToIntOrZero(FindBaseTariffOfGroup(Tariffs.Lookup, Variant(4))), 5);
  EXPECT_TRUE(FindBaseTariffOfGroup(Tariffs.Lookup, Variant(9)).IsNull());
  EXPECT_TRUE(FindBaseTariffOfGroup(Tariffs.Lookup, N).IsNull());

  TpulClientDataSet Row;
  DefineCols(Row.FieldDefs(), {{"PaymentSystemGuid", ftString, 38}}, false);
  Row.CreateDataSet();
  AppendRow(Row, {Variant("")});
  EXPECT_TRUE(IsPaymentSystem(&Row, GUID_NULL));
  Row.Edit();
  Row.FieldByName("PaymentSystemGuid")->SetAsString("{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}");
  Row.Post();
  // The stored text is upper case and the argument is parsed from lower case, so the match is by
  // GUID value and not by spelling.
  EXPECT_TRUE(IsPaymentSystem(&Row, TextToGUID("{6a1c2e3f-4b5d-4e6f-8091-a2b3c4d5e6f7}")));
  EXPECT_FALSE(IsPaymentSystem(&Row, GUID_NULL));

  // Every field starts filled, so a field that clearing forgets would show up.
  TvkcPromoActionMemberVerificationInfo Info{5, u"a", u"b", u"c"};
  ClearPromoActionMemberVerificationInfo(Info);
  EXPECT_EQ(Info.PromoActionId, 0);
  EXPECT_TRUE(Info.PromoCode.empty() && Info.MemberId.empty() && Info.VerificationCode.empty());
}

TEST(RealInactive, AlongTheTreeWhateverTheOrder) {
  TpulClientDataSet Tree;
  DefineCols(Tree.FieldDefs(), {{"Id", ftInteger}, {"ParentId", ftInteger}, {"Inactive", ftBoolean}, {"RealInactive", ftBoolean}}, true);
  Tree.CreateDataSet();
  // 5 > 3 > 1 > 4 with the parents after their children in every order; 5 is inactive; 7 and 8
  // point at each other; 9 has an unknown parent.
  const std::vector<std::tuple<int, Variant, bool>> Rows = {
      {4, Variant(1), false}, {1, Variant(3), false}, {3, Variant(5), false}, {5, N, true},
      {2, N, false},          {6, Variant(2), true},  {7, Variant(8), false}, {8, Variant(7), false},
      {9, Variant(42), false}};
  // Row order matters here: 4 comes first, but its answer depends on 5, three levels up and three
  // rows later. One pass from top to bottom that reads only the parent's finished flag would leave
  // 4, 1 and 3 active.
  for (const auto& [Id, Parent, Inactive] : Rows) AppendRow(Tree, {Variant(Id), Parent, Variant(Inactive)});
  // The calculation has to write RealInactive although the data set is read-only, then restore
  // that state and leave the cursor on the first record.
  Tree.SetReadOnly(true);
  CalcRealInactive(Tree, "Id", "ParentId");
  EXPECT_TRUE(Tree.ReadOnly());
  EXPECT_EQ(Tree.RecNo(), 1);
  std::map<int, bool> Real;
  for (Tree.First(); !Tree.Eof(); Tree.Next())
    Real[Tree.FieldByName("Id")->AsInteger()] = Tree.FieldByName("RealInactive")->AsBoolean();
  // Record 6 is inactive by itself, and its parent 2 stays active, since the flag passes only
  // downwards. The loop of 7 and 8 must end with both active, and 9 counts as a root because its
  // parent is not found.
  const std::map<int, bool> Expected = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true},
                                        {6, true}, {7, false}, {8, false}, {9, false}};
  EXPECT_EQ(Real, Expected);
}

TEST(TimeZones, TownsAndLocalTimes) {
  TTourismTables T;
  TTestLookup& Towns = T.Make("Towns", {{"TownId", ftInteger}, {"TimeZone", ftString, 38}, {"ParentTimeZone", ftString, 38}});
  const std::string Zone = "{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}";
  // A town's own zone comes first, then the parent's. Town 2 has only the latter, and town 3 has
  // neither and gives null.
  Towns.Add({Variant(1), Variant(Zone), N}).Add({Variant(2), N, Variant("{00000000-0000-0000-0000-0000000000B2}")});
  Towns.Add({Variant(3), N, N});
  EXPECT_EQ(VarToStr(GetTownTimeZoneFrom(Towns.Lookup, Variant(1))), Zone);
  EXPECT_EQ(VarToStr(GetTownTimeZoneFrom(Towns.Lookup, Variant(2))), "{00000000-0000-0000-0000-0000000000B2}");
  EXPECT_TRUE(GetTownTimeZoneFrom(Towns.Lookup, Variant(3)).IsNull());
  EXPECT_TRUE(GetTownTimeZoneFrom(Towns.Lookup, N).IsNull());

  TTestLookup& Cards = T.Make("Cards", {{"Id", ftInteger}, {"TimeZone", ftString, 38}, {"TownId", ftInteger}});
  // Card 1 keeps its own zone although its town has another, and card 2 falls back to the zone of
  // town 1.
  Cards.Add({Variant(1), Variant("{00000000-0000-0000-0000-0000000000C1}"), Variant(1)}).Add({Variant(2), N, Variant(1)});
  EXPECT_EQ(VarToStr(GetRecordTimeZone(Cards.Lookup, Towns.Lookup, Variant(1))), "{00000000-0000-0000-0000-0000000000C1}");
  EXPECT_EQ(VarToStr(GetRecordTimeZone(Cards.Lookup, Towns.Lookup, Variant(2))), Zone);
  EXPECT_TRUE(GetRecordTimeZone(Cards.Lookup, Towns.Lookup, Variant(9)).IsNull());

  // The zone: bias -120, daylight -60 from the last Sunday of March 03:00 to the last Sunday of
  // October 04:00.
  TpulClientDataSet Zones, Rules;
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  TFieldDef& Dst = Zones.FieldDefs().Add("as_timezonedst", ftDataSet);
  Dst.ChildDefs().Add("beginyear", ftInteger);
  for (const std::string Prefix : {"standard", "daylight"}) {
    Dst.ChildDefs().Add(Prefix + "date", ftDateTime);
    for (const char* F : {"month", "week", "day", "bias"}) Dst.ChildDefs().Add(Prefix + F, ftInteger);
    Dst.ChildDefs().Add(Prefix + "time", ftTime);
  }
  Zones.CreateDataSet();
  // Rules shows the nested rows of the current zone, so the zone is appended before its rule.
  Rules.SetDataSetDataSet(&Zones);
  Rules.SetDataSetFieldName("as_timezonedst");
  Rules.Open();
  AppendRow(Zones, {Variant(Zone), Variant(-120)});
  Rules.Append();
  Rules.FieldByName("beginyear")->SetAsInteger(2000);
  // Week 5 with day 1 stands for the last Sunday of the month. The biases are in minutes and add
  // up: -120 with -60 in summer, -120 with 0 in winter.
  for (const auto& [F, V] : std::vector<std::pair<const char*, int>>{{"standardmonth", 10}, {"standardweek", 5}, {"standardday", 1},
                                                                    {"standardbias", 0}, {"daylightmonth", 3}, {"daylightweek", 5},
                                                                    {"daylightday", 1}, {"daylightbias", -60}})
    Rules.FieldByName(F)->SetAsInteger(V);
  Rules.FieldByName("standardtime")->SetAsDateTime(TDateTime(4.0 / 24));
  Rules.FieldByName("daylighttime")->SetAsDateTime(TDateTime(3.0 / 24));
  Rules.Post();

  EXPECT_TRUE(ConvertToTownLocalTime(Towns.Lookup, Variant(1), N, &Zones).IsNull());
  const Variant Noon = Variant(D(2014, 7, 1) + 0.5);
  // Town 3 has no zone, so the time comes back unchanged.
  EXPECT_NEAR(ConvertToTownLocalTime(Towns.Lookup, Variant(3), Noon, &Zones).AsDateTime(), Noon.AsDateTime(), 1e-9);
  // On 1 July the bias is -120 - 60 = -180 minutes, and noon in the zone comes back as 09:00,
  // three hours earlier.
  EXPECT_NEAR(ConvertToTownLocalTime(Towns.Lookup, Variant(1), Noon, &Zones).AsDateTime(), D(2014, 7, 1) + 9.0 / 24, 1e-9);
  // 26 October 2014, 03:30 happens twice: taken as daylight time.
  const Variant Twice = Variant(D(2014, 10, 26) + 3.5 / 24);
  // Daylight time takes 03:30 back three hours to 00:30; standard time would have given 01:30.
  EXPECT_NEAR(ConvertToTownLocalTime(Towns.Lookup, Variant(1), Twice, &Zones).AsDateTime(), D(2014, 10, 26) + 0.5 / 24, 1e-9);
}
