// The rules of tourists without seat on a transport leg: the limit, the button, the action and
// the refusals of an added one.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspNoSeat.h"
#include "runtime/pulExceptions.h"
#include "tourism/common/tests/TourismTables.h"

namespace {

using R = TvkoTranspNoSeatRefusal;
// The fields are tourist type, annulled and numbered seat. Type 1 counts as an adult, type 2 as a
// tourist without seat, and type 3 as neither.
const TvkoTranspLegSeat Adult{1, false, false}, AvoidedAdult{1, true, false}, Infant{2, false, false},
    NumberedAdult{1, false, true}, Child{3, false, false};

}  // namespace

TEST(TranspNoSeat, CountsLimitButtonAndAction) {
  struct Case {
    const char* Name;
    std::vector<TvkoTranspLegSeat> Seats;
    // The number of tourists young enough to go without a seat, including those already placed: in
    // "the infant already seated" the one candidate is the infant on the leg, so nobody is left to
    // add.
    int32_t Candidates;
    bool Allow;
    Variant NoSeatAge;
    int32_t Limit;
    bool Visible, CanAdd, CanAddByHand;
  } Cases[] = {
      {"no seats", {}, 2, true, Variant(2), 0, true, false, false},
      {"two adults, one infant of age", {Adult, Adult}, 1, true, Variant(2), 1, true, true, true},
      {"the infant already seated", {Adult, Adult, Infant}, 1, true, Variant(2), 1, true, false, true},
      {"one per adult", {Adult, Infant, Child}, 3, true, Variant(2), 1, true, false, false},
      {"annulled adults count not", {Adult, AvoidedAdult}, 2, true, Variant(2), 1, true, true, true},
      {"all annulled", {AvoidedAdult}, 1, true, Variant(2), 0, false, false, false},
      {"not allowed", {Adult}, 1, false, Variant(2), 1, false, false, false},
      {"no no-seat age", {Adult}, 1, true, Variant::Null(), 1, false, true, true},
      {"nobody of age, by hand", {Adult}, 0, true, Variant(2), 0, true, false, true},
  };
  for (const Case& C : Cases) {
    const TvkoTranspNoSeatCounts N = TranspNoSeatCounts(C.Seats, C.Candidates);
    // The limit is the smaller of the adults not annulled and the candidates: two adults with one
    // candidate give 1, one adult with three candidates also gives 1.
    EXPECT_EQ(TranspNoSeatLimit(N), C.Limit) << C.Name;
    // The button does not follow the limit. An empty leg shows it with a limit of 0, while a leg
    // whose seats are all annulled hides it. A missing no-seat age hides it too, although adding
    // is still allowed in that case.
    EXPECT_EQ(TranspNoSeatButtonVisible(C.Allow, C.NoSeatAge, N), C.Visible) << C.Name;
    // Adding needs fewer tourists without seat than the limit: with two adults, one infant and one
    // candidate the limit is 1 and already reached, so the answer is no.
    EXPECT_EQ(TranspCanAddNoSeat(C.Allow, false, N), C.CanAdd) << C.Name;
    // By hand the candidates are left out and only the adults count, so the same two adults and
    // one infant leave room for one more. The general permission is still required.
    EXPECT_EQ(TranspCanAddNoSeat(C.Allow, true, N), C.CanAddByHand) << C.Name;
  }
}

TEST(TranspNoSeat, RefusalsOfAnAddedTouristWithoutSeat) {
  struct Case {
    const char* Name;
    std::vector<TvkoTranspLegSeat> Seats;
    bool Found, ByHand;
    R Refusal;
  } Cases[] = {
      {"added", {Adult}, true, false, R::None},
      {"one per adult", {Adult, Infant}, true, true, R::PerAdult},
      {"no adult", {Child}, true, true, R::PerAdult},
      {"numbered seats", {NumberedAdult, Adult}, true, false, R::Numbered},
      {"nobody of age", {Adult}, false, false, R::NoTourist},
      {"nobody of age, placed by hand later", {Adult}, false, true, R::None},
  };
  // The candidate count is fixed at 1, so Found alone says whether a tourist turned up. Placing by
  // hand lifts that refusal but not the one per adult. A single numbered seat among the adults is
  // enough for the Numbered refusal.
  for (const Case& C : Cases) EXPECT_EQ(TranspAddNoSeatRefusal(TranspNoSeatCounts(C.Seats, 1), C.Found, C.ByHand), C.Refusal) << C.Name;
  EXPECT_EQ(TranspNoSeatRefusalText(R::PerAdult),
            "На каждое место с типом туриста \"Взрослый\" может бронироваться не более одного туриста без места!");
  EXPECT_EQ(TranspNoSeatRefusalText(R::NoTourist), "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
  EXPECT_EQ(TranspNoSeatRefusalText(R::None), "");
}

TEST(TranspNoSeat, ATouristFitsASeatByTheLegsAges) {
  // Adults from 12, children from 2 to 12, infants (without place) below 2, and a type without ages.
  TTourismTables T;
  TTestLookup& Types = T.Make("cdsTouristTypeLookup", {{"Id", ftInteger}, {"AgeFrom", ftInteger}, {"AgeTo", ftInteger}});
  // The upper age is exclusive: a tourist aged exactly 2 belongs to type 3, not type 2. A null
  // bound, as for adults, leaves that side open.
  Types.Add({Variant(1), Variant(12), N}).Add({Variant(2), Variant(0), Variant(2)}).Add({Variant(3), Variant(2), Variant(12)});
  Types.Add({Variant(4), N, N});
  // The leg leaves on 1 June 2024 and arrives on 20 June.
  const Variant Leaves = Dv(1), Arrives = Dv(20);
  struct Case {
    const char* Name;
    Variant Birth;
    int32_t Seat;
    // Method picks the day on which the age is counted, 1 for departure and 2 for arrival. Initial
    // is the lowest age accepted on any seat, and NoSeat is the age below which a tourist may go
    // without a place.
    Variant Method, Initial, NoSeat;
    bool Mismatch;
  } Cases[] = {
      {"an adult on an adult's seat", Dv(1990, 1, 1), 1, Variant(1), Variant(0), Variant(2), false},
      {"a child on an adult's seat", Dv(2016, 1, 1), 1, Variant(1), Variant(0), Variant(2), true},
      {"a child on a child's seat", Dv(2016, 1, 1), 3, Variant(1), Variant(0), Variant(2), false},
      {"an infant of one without place", Dv(2023, 1, 1), 2, Variant(1), Variant(0), Variant(2), false},
      {"two is no longer without place", Dv(2022, 1, 1), 2, Variant(1), Variant(0), Variant(2), true},
      {"an infant of one on a child's seat", Dv(2023, 1, 1), 3, Variant(1), Variant(0), Variant(2), true},
      {"younger than the initial age", Dv(2024, 1, 1), 2, Variant(1), Variant(1), Variant(2), true},
      {"just the initial age", Dv(2023, 1, 1), 2, Variant(1), Variant(1), Variant(2), false},
      {"younger than the initial age on an adult's seat", Dv(2024, 1, 1), 4, Variant(1), Variant(1), Variant(2), true},
      {"no initial age: the type decides", Dv(2024, 1, 1), 4, Variant(1), N, Variant(2), false},
      {"no no-seat age: nobody without place", Dv(2023, 1, 1), 2, Variant(1), Variant(0), N, true},
      {"aged two on arrival (method 2)", Dv(2022, 6, 10), 2, Variant(2), Variant(0), Variant(2), true},
      {"aged one on departure (method 1)", Dv(2022, 6, 10), 2, Variant(1), Variant(0), Variant(2), false},
      {"no age method: no age", Dv(1990, 1, 1), 1, N, Variant(0), Variant(2), true},
      {"no birth date: a seat without ages", N, 4, Variant(1), Variant(0), Variant(2), false},
      {"no birth date: an adult's seat", N, 1, Variant(1), Variant(0), Variant(2), true},
      {"no birth date: without place", N, 2, Variant(1), Variant(0), Variant(2), true},
  };
  // Someone born on 10 June 2022 is 1 at departure and 2 at arrival, so only method 2 refuses the
  // place without a seat. The initial age is inclusive and comes before the type's ages: with 1, a
  // tourist aged 0 is refused even on type 4, which has none. Without a birth date or a method,
  // only a seat without ages can fit, and the latter case here has an adult's seat.
  for (const Case& C : Cases)
    EXPECT_EQ(TranspTouristTypeMismatch(C.Birth, Variant(C.Seat), Leaves, Arrives, C.Method, C.Initial, C.NoSeat, Types.Lookup), C.Mismatch)
        << C.Name;
  // Born after the leg: the age routine's refusal.
  EXPECT_THROW(TranspTouristTypeMismatch(Dv(25), Variant(1), Leaves, Arrives, Variant(1), Variant(0), Variant(2), Types.Lookup), Exception);
}
