// The days, trips and classes the route's board offers a leg's editors.
#include <gtest/gtest.h>

#include <algorithm>

#include "orders/transport/vkoTranspLegChoices.h"

namespace {

// Whole day numbers, with the time of day as the fraction, so June1 + 0.375 is 09:00 on 1 June.
// The two days are adjacent, so a slip of one day changes the answers.
constexpr double June1 = 46539, June2 = 46540;

// Outbound: trip 501 in economy (1) and business (2) on 1 June, economy on 2 June; trip 505 economy
// on 2 June. Return: trip 502 economy on 2 June.
TvkoTranspLegChoices Board() {
  // The first list holds row id, trip, class and whether it is a return row; the second ties a row
  // id to a date. Row 1 has two dates and row 2 only one, which is how trip 501 loses business
  // class on 2 June.
  return TvkoTranspLegChoices({{1, 501, 1, false}, {2, 501, 2, false}, {3, 505, 1, false}, {4, 502, 1, true}},
                              {{1, June1 + 0.375}, {2, June1}, {1, June2}, {3, June2}, {4, June2}});
}

}  // namespace

TEST(LegChoices, TheBoardsDaysTripsAndClassesOfADirection) {
  const TvkoTranspLegChoices C = Board();
  struct Case {
    const char* Name;
    Variant Date;
    bool Back;
    bool DateAvailable;
    std::vector<int32_t> Trips;
  } Cases[] = {{"1 June out (a day's time ignored)", Variant(June1 + 0.5), false, true, {501}},
               {"2 June out", Variant(June2), false, true, {501, 505}},
               {"1 June back: none", Variant(June1), true, false, {}},
               {"2 June back", Variant(June2), true, true, {502}},
               {"no date", Variant::Null(), false, false, {}}};
  for (const Case& K : Cases) {
    // The first case asks at 12:00 while row 1 is stored at 09:00 and row 2 at midnight, so both
    // sides must be reduced to the day before they are compared.
    EXPECT_EQ(C.IsDateAvailable(K.Date, K.Back), K.DateAvailable) << K.Name;
    // On 1 June trip 501 matches through rows 1 and 2, one for each class, yet it must be listed
    // once.
    EXPECT_EQ(C.Trips(K.Date, K.Back), K.Trips) << K.Name;
  }
  struct ClassCase {
    const char* Name;
    Variant Trip, Date;
    std::vector<int32_t> Classes;
  } Classes[] = {{"501 on 1 June", Variant(501), Variant(June1), {1, 2}},
                 {"501 on 2 June", Variant(501), Variant(June2), {1}},
                 {"505 on 1 June: none", Variant(505), Variant(June1), {}},
                 {"no trip", Variant::Null(), Variant(June1), {}}};
  for (const ClassCase& K : Classes) {
    EXPECT_EQ(C.Classes(K.Trip, K.Date, false), K.Classes) << K.Name;
    for (int32_t Class : {1, 2}) {
      const bool Listed = std::find(K.Classes.begin(), K.Classes.end(), Class) != K.Classes.end();
      // Asks for each class singly and expects the same answer as the list, so the two ways of
      // asking cannot drift apart. Without a trip both classes must be refused.
      EXPECT_EQ(C.IsTripClassDateAvailable(Variant(Class), K.Trip, K.Date, false), Listed) << K.Name << " " << Class;
    }
  }
  EXPECT_TRUE(C.IsTripDateAvailable(Variant(505), Variant(June2), false));
  EXPECT_FALSE(C.IsTripDateAvailable(Variant(505), Variant(June1), false));
  EXPECT_FALSE(C.IsTripDateAvailable(Variant(502), Variant(June2), false));  // a return trip, asked outbound
  // A default-constructed object has no board and must say so, which tells it apart from a loaded
  // board that offers nothing on a day.
  EXPECT_FALSE(TvkoTranspLegChoices().IsLoaded());
  EXPECT_TRUE(C.IsLoaded());
}
