// The rules of tourists without seat on a transport leg: the limit, the button, the action and
// the refusals of an added one.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspNoSeat.h"

namespace {

using R = TvkoTranspNoSeatRefusal;
const TvkoTranspLegSeat Adult{1, false, false}, AvoidedAdult{1, true, false}, Infant{2, false, false},
    NumberedAdult{1, false, true}, Child{3, false, false};

}  // namespace

TEST(TranspNoSeat, CountsLimitButtonAndAction) {
  struct Case {
    const char* Name;
    std::vector<TvkoTranspLegSeat> Seats;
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
    EXPECT_EQ(TranspNoSeatLimit(N), C.Limit) << C.Name;
    EXPECT_EQ(TranspNoSeatButtonVisible(C.Allow, C.NoSeatAge, N), C.Visible) << C.Name;
    EXPECT_EQ(TranspCanAddNoSeat(C.Allow, false, N), C.CanAdd) << C.Name;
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
  for (const Case& C : Cases) EXPECT_EQ(TranspAddNoSeatRefusal(TranspNoSeatCounts(C.Seats, 1), C.Found, C.ByHand), C.Refusal) << C.Name;
  EXPECT_EQ(TranspNoSeatRefusalText(R::PerAdult),
            "На каждое место с типом туриста \"Взрослый\" может бронироваться не более одного туриста без места!");
  EXPECT_EQ(TranspNoSeatRefusalText(R::NoTourist), "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
  EXPECT_EQ(TranspNoSeatRefusalText(R::None), "");
}
