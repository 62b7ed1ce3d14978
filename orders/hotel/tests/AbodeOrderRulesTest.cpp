// The accommodation order's rules without its box: the header cascade, the nights of a stay, the
// age rules kept per set and stay, which tourist fits which place, the places of a placing and the
// hotel set's hours against a same-day stay.
#include <gtest/gtest.h>

#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"

#include <map>

#include "clientdata/pulDBClient.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/hotel/tests/HotelTestDays.h"

namespace {

// The names double as type information: the row built below takes "Date" in a name as a date-time
// field, "Name" as a string, anything else as an integer. A field added here has to follow that
// spelling. The array's order is also the order in which cleared fields are compared.
const char* Header[] = {"HotelId",           "RoomCategoryId",     "RoomCount",          "BeginDate",
                        "EndDate",           "OrderAmount",        "HotelQuotaId",       "RemotingInteractID",
                        "HotelQuotaShortName", "GroupBlockShortName", "AbodeBlockGroupId", "HotelSetId",
                        "OnceOnlySupplierId", "OnceOnlyContractId"};

// One order row with a value in each header field, so that a field found Null after a change was
// emptied by that change and by nothing else.
struct TOrderRow {
  TpulClientDataSet D;
  TOrderRow() {
    for (const char* F : Header)
      D.FieldDefs().Add(F, std::string(F).find("Date") != std::string::npos ? ftDateTime
                           : std::string(F).find("Name") != std::string::npos ? ftString
                                                                              : ftInteger,
                        std::string(F).find("Name") != std::string::npos ? 40 : 0);
    D.CreateDataSet();
    // The row stays in its insert state and is never posted, so the cascade writes to a row still
    // being edited.
    D.Append();
    // Filled by the same name test that chose the field types: a date for the date fields, "x" for
    // the strings, 7 for the integers. A field left Null here would look cleared in the cases that
    // must keep it.
    for (const char* F : Header)
      D.FieldByName(F)->SetValue(std::string(F).find("Date") != std::string::npos ? Variant(TDateTime(Jan(3)))
                                 : std::string(F).find("Name") != std::string::npos ? Variant("x")
                                                                                    : Variant(7));
  }
  // Collects the Null fields in the order of Header, which lets the test compare plain vectors
  // without sorting.
  std::vector<std::string> Empty() {
    std::vector<std::string> R;
    for (const char* F : Header)
      if (D.FieldByName(F)->IsNull()) R.emplace_back(F);
    return R;
  }
};

}  // namespace

TEST(AbodeOrderRules, EachHeaderChangeClearsWhatDependsOnIt) {
  using C = TvkoAbodeHeaderChange;
  // Cleared may be written in any order, since the loop below rearranges it after Header. Its
  // names must be spelled as in Header, as it is searched by those names.
  struct Case {
    TvkoAbodeHeaderChange Change;
    std::vector<std::string> Cleared;
  } Cases[] = {
      {C::Hotel, {"RoomCategoryId", "HotelSetId"}},
      {C::RoomCategory,
       {"RoomCount", "BeginDate", "EndDate", "OrderAmount", "HotelQuotaId", "RemotingInteractID", "HotelQuotaShortName",
        "GroupBlockShortName", "AbodeBlockGroupId"}},
      {C::DateFrom,
       {"EndDate", "OrderAmount", "HotelQuotaId", "RemotingInteractID", "HotelQuotaShortName", "GroupBlockShortName",
        "AbodeBlockGroupId"}},
      {C::DateTill, {"OrderAmount", "RemotingInteractID", "HotelQuotaShortName", "AbodeBlockGroupId", "HotelSetId"}},
      {C::Quota, {"OrderAmount"}},
      {C::HotelSet, {"OnceOnlySupplierId", "OnceOnlyContractId"}},
  };
  for (const auto& Case : Cases) {
    // A fresh, fully filled row for each change, because fields emptied by one change would
    // otherwise count for the next.
    TOrderRow Row;
    ApplyAbodeHeaderChange(Row.D, Case.Change);
    std::vector<std::string> Expected;
    for (const char* F : Header)
      if (std::find(Case.Cleared.begin(), Case.Cleared.end(), F) != Case.Cleared.end()) Expected.emplace_back(F);
    // The whole list is compared, so a field cleared too many fails just like one left standing.
    // DateTill, for example, has to leave HotelQuotaId and GroupBlockShortName alone, although
    // DateFrom clears both.
    EXPECT_EQ(Row.Empty(), Expected) << static_cast<int>(Case.Change);
  }
  // A field the order lacks is passed over.
  TpulClientDataSet Small;
  Small.FieldDefs().Add("HotelId", ftInteger);
  Small.CreateDataSet();
  Small.Append();
  // A hotel change clears RoomCategoryId and HotelSetId. This dataset has neither, so the result
  // is empty and the absent fields raise no exception.
  EXPECT_TRUE(ApplyAbodeHeaderChange(Small, C::Hotel).empty());
}

// Nights are the difference of the calendar days, not of the elapsed time: from day 1 at 0.58 to
// day 5 at 0.5 is 3.92 days, yet 4 nights. A stay within one day, a reversed one, and a Null or
// NoDate begin give Null rather than 0 or a negative number.
TEST(AbodeOrderRules, NightsOfAStay) {
  struct Case {
    Variant B, E, Nights;
  } Cases[] = {{Variant(TDateTime(Jan(1) + 0.58)), Variant(TDateTime(Jan(5) + 0.5)), Variant(4)},
               {Variant(TDateTime(Jan(1))), Variant(TDateTime(Jan(1) + 0.9)), Variant::Null()},
               {Variant(TDateTime(Jan(5))), Variant(TDateTime(Jan(1))), Variant::Null()},
               {Variant::Null(), Variant(TDateTime(Jan(1))), Variant::Null()},
               {Variant(NoDate), Variant(TDateTime(Jan(1))), Variant::Null()}};
  for (const auto& C : Cases) EXPECT_TRUE(VarSameValues(AbodeOrderNights(C.B, C.E), C.Nights)) << VarToStr(C.Nights);
}

TEST(AbodeOrderRules, TheAgeCacheKeysOnTheSetAndTheStay) {
  TvkoHotelSetTouristAgeDataList L;
  // The values stand in the order TouristAgeMethod, InitialAge, NoSeatAge. A and B differ in all
  // three, so reading one of them back tells which record the cache holds.
  const TvkoHotelSetTouristAgeInfo A{Variant(1), Variant(0), Variant(2)}, B{Variant(2), Variant(3), Variant(4)};
  EXPECT_EQ(L.Add(90, Jan(1), Jan(5), A), 0);
  EXPECT_EQ(L.Add(90, Jan(1), Jan(5), B), 0);  // kept
  // The second Add under the same key returned the existing index and left the record alone: A's 2
  // is read, not B's 4. Changed rules therefore need a Clear before they can be added again.
  EXPECT_EQ(VarToIntOrZero(L.GetInfo(0).NoSeatAge), 2);
  EXPECT_EQ(L.IndexOf(90, Jan(2), Jan(5)), -1);  // another stay is another entry
  EXPECT_EQ(L.Add(90, Jan(2), Jan(5), B), 1);
  // -1 is what IndexOf gives for an unknown stay, and 2 lies just past the two entries. Both yield
  // a record of Nulls instead of an exception, so a failed search can be handed straight to
  // GetInfo.
  for (int32_t I : {-1, 2}) {
    const auto Info = L.GetInfo(I);
    EXPECT_TRUE(Info.TouristAgeMethod.IsNull() && Info.InitialAge.IsNull() && Info.NoSeatAge.IsNull()) << I;
  }
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.IndexOf(90, Jan(1), Jan(5)), -1);
}

namespace {

// Adults from 12, children 2 to 12, infants under 2 (AgeTo exclusive).
struct TTypes {
  TpulClientDataSet D;
  TTypes() {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("AgeFrom", ftInteger);
    D.FieldDefs().Add("AgeTo", ftInteger);
    D.CreateDataSet();
    // Type 1 is the adult, 3 the child, 4 the infant. The adult's Null AgeTo means no upper limit.
    // Type 2, the stay without a place used in the test below, has no row here on purpose of the
    // cases: its rule comes from the set's no-seat age.
    for (auto [Id, From, To] : {std::tuple{1, Variant(12), Variant::Null()}, std::tuple{3, Variant(2), Variant(12)},
                                std::tuple{4, Variant(0), Variant(2)}}) {
      D.Append();
      D.FieldByName("Id")->SetValue(Variant(Id));
      D.FieldByName("AgeFrom")->SetValue(From);
      D.FieldByName("AgeTo")->SetValue(To);
      D.Post();
    }
  }
};

}  // namespace

// A place is judged by the tourist's age against the type's range, by the age rules of the hotel
// set, and by whether the tourist already has a place elsewhere. The cases vary these one or two
// at a time around an adult on a main place.
TEST(AbodeOrderRules, WhichTouristFitsWhichPlace) {
  TTypes Types;
  const Variant Adult(TDateTime(EncodeDate(1990, 5, 1))), Child(TDateTime(EncodeDate(2021, 3, 1))),
      Infant(TDateTime(EncodeDate(2026, 6, 1)));
  // Strict differs from Ages in the initial age alone, 3 instead of 0. The infant on an infant's
  // place is within the type's range, so its refusal can come from nothing but that age.
  const TvkoHotelSetTouristAgeInfo Ages{Variant(1), Variant(0), Variant(2)}, Strict{Variant(1), Variant(3), Variant(2)};
  struct Case {
    const char* Name;
    Variant Birth, Type;
    // Elsewhere says the tourist already holds another place; NoAdditional says the room has no
    // additional one. An adult may take a second place only with both set, and a second stay
    // without a place is refused even then.
    bool Elsewhere, NoAdditional;
    // A Null NoSeatAge does not mean "no limit": the infant who may go without a place under a
    // limit of 2 is refused when the limit is unknown. A Null birth date works the other way, as
    // it skips the age comparison and leaves the type rule.
    TvkoHotelSetTouristAgeInfo Ages;
    bool Fits;
  } Cases[] = {
      {"adult on a main place", Adult, Variant(1), false, false, Ages, true},
      {"adult without a place", Adult, Variant(2), false, false, Ages, false},
      {"infant without a place", Infant, Variant(2), false, false, Ages, true},
      {"infant without a place twice", Infant, Variant(2), true, true, Ages, false},
      {"adult on two places of a room without additional ones", Adult, Variant(1), true, true, Ages, true},
      {"adult on two places of a room with an additional one", Adult, Variant(1), true, false, Ages, false},
      {"child on an adult's place", Child, Variant(1), false, false, Ages, false},
      {"child on a child's place", Child, Variant(3), false, false, Ages, true},
      {"no birth date: the type rule alone", Variant::Null(), Variant(1), false, false, Ages, true},
      {"no type", Adult, Variant::Null(), true, false, Ages, false},
      {"below the set's initial age", Infant, Variant(4), false, false, Strict, false},
      {"no-seat age unknown", Infant, Variant(2), false, false, TvkoHotelSetTouristAgeInfo{Variant(1), Variant(0), Variant::Null()}, false},
  };
  for (const auto& C : Cases) {
    TvkoTouristPlaceCheck Check;
    Check.BirthDate = C.Birth;
    Check.TouristTypeId = C.Type;
    Check.PlacedElsewhere = C.Elsewhere;
    Check.NoAdditionalPlace = C.NoAdditional;
    // None of the birthdays (1 May, 1 March, 1 June) falls within the stay, so the ages are the
    // same on whichever of its days they are reckoned.
    Check.BeginDate = Variant(TDateTime(Jan(1)));
    Check.EndDate = Variant(TDateTime(Jan(5)));
    Check.Ages = C.Ages;
    EXPECT_EQ(CheckTouristForPlace(Check, Types.D), C.Fits) << C.Name;
  }
}

TEST(AbodeOrderRules, PlacesOfAPlacingAndTheSetsHours) {
  TStandInServer S("abode_rules");
  // Set 90 gets a general option without dates, in and out at noon, and a dated one whose
  // check-out of 1.5 means noon of the following day. The stays below fall under one or the other
  // by their dates, 2 January under the general and 12 January under the dated.
  S.Server->Database().ExecScript(
      "INSERT INTO vkc_hotelset (Id, HotelId, ShortName) VALUES (90, 1, 'Тест 90');"
      "INSERT INTO vkc_hotelsetrules (HotelSetId, NoSeatAge, InitialAge, TouristAgeMethod) VALUES (90, 2, 0, 1);"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (900, 90, 0.5, 0.5);"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, DateGridId, BeginDate, EndDate, CheckInTime, CheckOutTime) "
      "VALUES (901, 90, 9, 46397, 46407, 0.625, 1.5);");
  TpulClientDataSet Placings;
  Placings.SetAppServer(S.Providers);
  Placings.SetProviderName("vkc_RoomPlacing_LookupEx");
  // The lookup is registered by the address of a local dataset, so it has to be unregistered
  // before this function ends. The inner block closes first, which destroys the loader and the
  // cache while the lookup is still registered.
  RegisterVkcLookup("cdsRoomPlacingLookup", &Placings);
  {
    struct Case {
      int32_t Placing;
      // Pairs of the tourist type and the additional mark, in the order the places come. Placing
      // 23 has two main places for type 1 and an additional one for type 5; the unknown placing 99
      // gives an empty list, not an error.
      std::vector<std::pair<int32_t, bool>> Places;
    } Cases[] = {{21, {{1, false}, {1, false}}}, {23, {{1, false}, {1, false}, {5, true}}}, {99, {}}};
    for (const auto& C : Cases) {
      std::vector<std::pair<int32_t, bool>> Got;
      for (const auto& P : PlacesOfPlacing(Placings, Variant(C.Placing))) Got.emplace_back(P.TouristTypeId, P.IsAdditional);
      EXPECT_EQ(Got, C.Places) << C.Placing;
    }
    // The callback gives the loader's datasets the test server's providers; the loader is shared
    // by the stay checks and the age rules below.
    TvkcHotelSetLoad Load([&](TgarClientDataSet& D) { D.SetAppServer(S.Providers); });
    // Arrival and departure on one day pass here, because the general option's check-out of 0.5
    // falls on the day of arrival.
    EXPECT_NO_THROW(CheckHotelSetStay(Load, Variant(90), Variant(TDateTime(Jan(2) + 0.1)), Variant(TDateTime(Jan(2) + 0.4))));
    // The dated option applies here, but the stay ends on a later day, so a check-out on the
    // following day does not contradict it.
    EXPECT_NO_THROW(CheckHotelSetStay(Load, Variant(90), Variant(TDateTime(Jan(12))), Variant(TDateTime(Jan(14)))));
    try {
      // The same hours as on 2 January, now under a check-out of 1.5: the departure belongs to the
      // next day, so a stay that ends on its first day is refused.
      CheckHotelSetStay(Load, Variant(90), Variant(TDateTime(Jan(12) + 0.1)), Variant(TDateTime(Jan(12) + 0.4)));
      // ADD_FAILURE records the failure without throwing, so the handler below does not swallow
      // it.
      ADD_FAILURE() << "a stay ending the next day passed";
    } catch (const EpulError& E) {
      EXPECT_STREQ(E.what(), "Даты проживания не соответствуют расчетному часу заезда/выезда набора услуг");
    }
    // The age rules through the cache: one entry per set and stay; a set that does not load none.
    TvkoHotelSetTouristAgeDataList Cache;
    auto Info = GetHotelSetTouristAgeData(Cache, Load, Variant(90), Variant(TDateTime(Jan(1))), Variant(TDateTime(Jan(5))));
    EXPECT_EQ(VarToIntOrZero(Info.NoSeatAge), 2);
    // The begin now carries half a day, yet the count stays at 1: the time is dropped before the
    // cache is searched.
    GetHotelSetTouristAgeData(Cache, Load, Variant(90), Variant(TDateTime(Jan(1) + 0.5)), Variant(TDateTime(Jan(5))));
    EXPECT_EQ(Cache.Count(), 1);
    GetHotelSetTouristAgeData(Cache, Load, Variant(90), Variant(TDateTime(Jan(2))), Variant(TDateTime(Jan(5))));
    EXPECT_EQ(Cache.Count(), 2);
    // A set that does not load gives Null rules and leaves the count at 2, so the failure itself
    // is not remembered as an entry.
    Info = GetHotelSetTouristAgeData(Cache, Load, Variant(12345), Variant(TDateTime(Jan(2))), Variant(TDateTime(Jan(5))));
    EXPECT_TRUE(Info.NoSeatAge.IsNull());
    EXPECT_EQ(Cache.Count(), 2);
    Info = GetHotelSetTouristAgeData(Cache, Load, Variant::Null(), Variant(TDateTime(Jan(2))), Variant(TDateTime(Jan(5))));
    EXPECT_TRUE(Info.TouristAgeMethod.IsNull());
  }
  // Takes the dataset's address out of the registry while the dataset still exists.
  UnregisterVkcLookup("cdsRoomPlacingLookup");
}

TEST(AbodeOrderRules, GroupsOfGroupSoldServices) {
  struct Case {
    // The groups are the tourists divided by the group's size, rounded up: 5 by 2 is 3, 101 by 10
    // is 11. The result never falls below 1 here, neither for no tourists nor for a negative
    // number, and a size of 0 counts as one group instead of dividing by zero.
    int32_t Tourists, Max, Groups;
  } Cases[] = {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {7, 3, 3},
               {21, 1, 21}, {100, 10, 10}, {101, 10, 11}, {5, 0, 1}, {-1, 2, 1}};
  for (const auto& C : Cases) EXPECT_EQ(ServiceGroupCount(C.Tourists, C.Max), C.Groups) << C.Tourists << "/" << C.Max;
  // The price is divided by the number of groups, not of tourists: 900 for 5 tourists in twos is
  // 900 / 3 = 300. With no tourists there is still one group and the price stays whole. The result
  // is rounded to four decimals, as 66.6667 shows, and keeps its sign.
  struct PriceCase {
    double Price;
    int32_t Tourists, Max;
    double Divided;
  } Prices[] = {{900, 5, 2, 300}, {900, 0, 2, 900}, {100, 3, 1, 33.3333}, {200, 3, 1, 66.6667}, {-100, 3, 1, -33.3333}};
  for (const auto& P : Prices)
    EXPECT_EQ(DivideGroupPrice(Currency::FromDouble(P.Price), P.Tourists, P.Max).Value, Currency::FromDouble(P.Divided).Value)
        << P.Price << "/" << P.Tourists;
}

TEST(AbodeOrderRules, TheStayOfRoomsBookedWithoutAContract) {
  const double June1 = EncodeDate(2027, 6, 1), June5 = EncodeDate(2027, 6, 5);
  // 1 to 5 June counts as five days with both ends included. A check-out of 1 or more takes one
  // day off the amount and one off the hours: 1.5 gives 4 and an end on 5 June at 0.5. Even 2.25
  // takes off just one, ending at 5 June + 1.25.
  const struct {
    double CheckIn, CheckOut, End;
    int32_t Nights;
  } Cases[] = {
      {0.5, 1.5, June5 + 0.5, 4},   // noon of the following day: the last day is no night of its own
      {0.5, 0.5, June5 + 0.5, 5},   // noon of the same day
      {0.625, 1.0, June5, 4},       // midnight after the end day
      {0.0, 2.25, June5 + 1.25, 4}, // a whole extra day
  };
  for (const auto& C : Cases) {
    // The times typed with the dates play no part: the days do.
    const TvkoAbodeStay S = NonContractStay(June1 + 0.3, June5 + 0.9, C.CheckIn, C.CheckOut);
    EXPECT_EQ(S.OrderAmount, C.Nights) << C.CheckOut;
    EXPECT_DOUBLE_EQ(S.BeginDate, June1 + C.CheckIn) << C.CheckOut;
    EXPECT_DOUBLE_EQ(S.EndDate, C.End) << C.CheckOut;
  }
}

// A service line's date edited: the day, with the set's hours for the methods that carry them
// (check-in 14:00; check-out 12:00, or 1.5 — noon of the next day — from the 20th on), and the
// amount of a daily line counted from its dates.
TEST(AbodeOrderRules, AServiceLinesEditedDatesTakeTheSetsHours) {
  const auto CheckIn = [](double) { return 14.0 / 24; };
  // The check-out depends on the day asked about, so the cases can tell whether the edited date
  // reached the callback.
  const auto CheckOut = [](double D) { return D >= Jan(20) ? 1.5 : 0.5; };
  const struct {
    const char* Name;
    int32_t Method;
    bool Begin;
    Variant Typed;
    // Methods 3 and 6 add the set's hours to the day, while 1 and 2 keep the bare day. Of a
    // check-out of 1.5 just the fraction is written: 21 January stays the 21st, at 0.5, and does
    // not become the 22nd. Both Null and NoDate are written as Null.
    Variant Written;
  } Cases[] = {
      {"day of a daily method", 2, true, Variant(TDateTime(Jan(12) + 0.7)), Variant(TDateTime(Jan(12)))},
      {"begin of a 24-hour method", 3, true, Variant(TDateTime(Jan(12) + 0.2)), Variant(TDateTime(Jan(12) + 14.0 / 24))},
      {"end of a 24-hour method", 3, false, Variant(TDateTime(Jan(15))), Variant(TDateTime(Jan(15) + 0.5))},
      {"end with a check-out next noon", 3, false, Variant(TDateTime(Jan(21))), Variant(TDateTime(Jan(21) + 0.5))},
      {"hours of method 6", 6, true, Variant(TDateTime(Jan(13))), Variant(TDateTime(Jan(13) + 14.0 / 24))},
      {"visit without hours", 1, false, Variant(TDateTime(Jan(13) + 0.9)), Variant(TDateTime(Jan(13)))},
      {"emptied", 3, false, Variant::Null(), Variant::Null()},
      {"the empty date", 3, true, Variant(NoDate), Variant::Null()},
  };
  for (const auto& C : Cases) {
    const Variant Got = ServiceLineDate(C.Method, C.Begin, C.Typed, CheckIn, CheckOut);
    // An assertion rather than an expectation, so the comparison below never reads a number from a
    // Null.
    ASSERT_EQ(Got.IsNull(), C.Written.IsNull()) << C.Name;
    if (!Got.IsNull()) {
      // 14 / 24 has no exact binary form, hence the tolerance.
      EXPECT_NEAR(Got.AsDouble(), C.Written.AsDouble(), 1e-9) << C.Name;
    }
  }
  const struct {
    int32_t Method;
    Variant Begin, End;
    // The set's check-out on the end day, passed in because the written end no longer shows it:
    // 0.5 and 1.5 both leave noon. The days count with both ends included, so 17 to 21 January is
    // 5, less one for the 1.5. A Null begin gives 0.
    double EndDayCheckOut;
    int32_t Amount;
  } Amounts[] = {
      {2, Variant(TDateTime(Jan(11))), Variant(TDateTime(Jan(14))), 0.5, 4},
      {3, Variant(TDateTime(Jan(11) + 14.0 / 24)), Variant(TDateTime(Jan(15) + 0.5)), 0.5, 5},
      // Ending at noon of the departure day with a check-out of 1.5: one night less.
      {3, Variant(TDateTime(Jan(17) + 14.0 / 24)), Variant(TDateTime(Jan(21) + 0.5)), 1.5, 4},
      {2, Variant::Null(), Variant(TDateTime(Jan(14))), 0.5, 0},
  };
  for (const auto& A : Amounts)
    EXPECT_EQ(ServicePeriodAmount(A.Method, A.Begin, A.End, A.EndDayCheckOut), A.Amount) << A.Method;
}

TEST(AbodeOrderRules, AServiceLinesDateLiesWithinTheOrdersDays) {
  // The order's own hours must not matter: the 11th at midnight is valid although the stay begins
  // at 14:00, and the 15th at 0.9 although it ends at noon. An empty date also passes, so whether
  // a date is required has to be asked elsewhere.
  const Variant Begin(TDateTime(Jan(11) + 14.0 / 24)), End(TDateTime(Jan(15) + 0.5));
  const struct {
    Variant Date;
    bool Valid;
  } Cases[] = {{Variant(TDateTime(Jan(11))), true},       {Variant(TDateTime(Jan(15) + 0.9)), true},
               {Variant(TDateTime(Jan(10) + 0.99)), false}, {Variant(TDateTime(Jan(16))), false},
               {Variant(NoDate), true},                    {Variant::Null(), true}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsServiceDateWithinOrder(C.Date, Begin, End), C.Valid) << (C.Date.IsNull() ? -1.0 : C.Date.AsDouble());
  EXPECT_FALSE(IsServiceDateWithinOrder(Variant(TDateTime(Jan(12))), Variant::Null(), End)) << "an order without its stay";
}

// The books of a group synchronisation: a book's number once, only for an order with an active
// exchange, in the order the books come.
TEST(AbodeOrderRules, ABooksNumberJoinsTheGroupSynchronisationOnceForAnActiveRemoteOrder) {
  // 2007 joins once, and 1001 is passed over while inactive but joins at its later active order,
  // behind 3005. The last, inactive order of 3005 does not take the number out again.
  const struct {
    int32_t Book;
    bool Active;
  } Orders[] = {{2007, true}, {1001, false}, {2007, true}, {3005, true}, {1001, true}, {3005, false}};
  std::vector<int32_t> Numbers;
  for (const auto& O : Orders) AddRemotingBookNumber(Numbers, O.Book, O.Active);
  EXPECT_EQ(Numbers, (std::vector<int32_t>{2007, 3005, 1001}));
}

// A header date is checked against the book's tour (1 to 31 January) and then, under contract, the
// board's stay check; the order stays 11 to 15 January in a book of 10 to 20 January.
TEST(AbodeOrderRules, AStayDateIsCheckedAgainstTheTourThenTheBoard) {
  // The two texts tell which of the two checks refused the date.
  const std::string Tour = "Введенная дата не соответствует периоду действия тура",
                    Contract = "Введенная дата не входит в период действия договора";
  const Variant Null = Variant::Null();
  auto D = [](double Day) { return Variant(TDateTime(Day)); };
  struct Case {
    const char* Name;
    bool IsEndDate, Typed, TourFound, NonStandard, Board, Allowed;  // Board: a board is asked; Allowed: its answer
    double Date;
    // The date put back after a refusal is the book's begin, or its end for a till date. A book
    // without dates gives the no-date value -700000 instead.
    Variant BookBegin;
    bool Valid;
    std::string Error;
    // Null when nothing is put back. That is so for an accepted date, but also for a typed date
    // that is both outside the tour and past the stay's end: it is refused with its text and left
    // as typed.
    Variant PutBack;
    double AskedBegin, AskedEnd;  // what the board was asked (0: not asked)
  };
  // A typed date that crosses the stay's other end is accepted without asking the board, as long
  // as the tour allows it; the same date picked goes to the board. Without contract the tour alone
  // decides, and with neither that nor a board even a date outside the tour passes.
  const Case Cases[] = {
      {"inside both", false, true, true, false, true, true, Jan(12), D(Jan(10)), true, "", Null, Jan(12), Jan(15)},
      {"outside the tour, no board to ask", false, true, true, false, false, true, Jan(-20), D(Jan(10)), true, "", Null, 0, 0},
      {"outside the tour without contract", false, true, true, true, true, true, Jan(-20), D(Jan(10)), false, Tour, D(Jan(10)), 0, 0},
      {"typed past the stay's end, outside the tour", false, true, true, false, true, false, Jan(36), D(Jan(10)), false, Tour, Null, 0, 0},
      {"typed past the stay's end, inside the tour", false, true, true, false, true, false, Jan(20), D(Jan(10)), true, "", Null, 0, 0},
      {"picked past the stay's end", false, false, true, false, true, false, Jan(20), D(Jan(10)), false, Contract, D(Jan(10)), Jan(20), Jan(15)},
      {"refused by the board", false, true, true, false, true, false, Jan(12), D(Jan(10)), false, Contract, D(Jan(10)), Jan(12), Jan(15)},
      {"refused by the board, the book without dates", false, true, true, false, true, false, Jan(12), Null, false, Contract,
       D(-700000), Jan(12), Jan(15)},
      {"without contract the board is not asked", false, true, true, true, true, false, Jan(12), D(Jan(10)), true, "", Null, 0, 0},
      {"an unknown tour, the board decides", false, true, false, false, true, true, Jan(12), D(Jan(10)), true, "", Null, Jan(12), Jan(15)},
      {"till, inside both", true, true, true, false, true, true, Jan(14), D(Jan(10)), true, "", Null, Jan(11), Jan(14)},
      {"till typed before the stay's begin", true, true, true, false, true, false, Jan(9), D(Jan(10)), true, "", Null, 0, 0},
      {"till refused by the board", true, false, true, false, true, false, Jan(18), D(Jan(10)), false, Contract, D(Jan(20)), Jan(11), Jan(18)},
      {"the no-date value", false, true, false, false, true, false, -700000, D(Jan(10)), true, "", Null, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoAbodeStayDateCheck Check;
    Check.IsEndDate = C.IsEndDate;
    Check.Typed = C.Typed;
    Check.TourFound = C.TourFound;
    Check.TourBeginDate = D(Jan(1));
    Check.TourEndDate = D(Jan(31));
    Check.OrderBeginDate = D(Jan(11) + 14.0 / 24);
    Check.OrderEndDate = D(Jan(15) + 0.5);
    Check.BookBeginDate = C.BookBegin;
    Check.BookEndDate = D(Jan(20));
    Check.NonStandard = C.NonStandard;
    // Zero marks a board that was not asked, which works because none of the days used here is day
    // 0.
    double AskedBegin = 0, AskedEnd = 0;
    bool AskedEndChecked = false;
    // Without a board the callback stays empty, so the check has to test it before calling.
    if (C.Board)
      Check.IsStayAllowed = [&](const Variant& Begin, const Variant& End, bool CheckEnd) {
        AskedBegin = Begin.AsDouble(), AskedEnd = End.AsDouble(), AskedEndChecked = CheckEnd;
        return C.Allowed;
      };
    std::string Error;
    Variant PutBack;
    EXPECT_EQ(CheckAbodeStayDate(Check, D(C.Date), Error, PutBack), C.Valid);
    EXPECT_EQ(Error, C.Error);
    EXPECT_TRUE(VarSameValues(PutBack, C.PutBack)) << VarToStr(PutBack);
    EXPECT_EQ(AskedBegin, C.AskedBegin);
    EXPECT_EQ(AskedEnd, C.AskedEnd) << "without their time";
    // The board is told which end of the stay is being changed; the flag means something only if
    // the board was asked.
    if (C.AskedBegin) {
      EXPECT_EQ(AskedEndChecked, C.IsEndDate);
    }
  }
}
