// The transport board box's parameters: the days the boards show around the days searched, which
// parameters make a board worth loading, and that only a change loads it again.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspReservationBoardLoadBx.h"
#include "runtime/pulVariants.h"

namespace {

// A complete route from 46588 to 46599 that passes IsValid. Tests alter one parameter of it, so a
// different result can come only from that parameter.
TvkoTranspReservationLoadBoxParams Route(int32_t AdditionalDays) {
  TvkoTranspReservationLoadBoxParams P(Variant(TDateTime(46588.0)), AdditionalDays, Variant(TDateTime(46599.0)));
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  P.TourId = Variant(10), P.TransportClassId = Variant(2), P.DeparturePortId = Variant(1), P.ArrivalPortId = Variant(3);
  return P;
}

}  // namespace

// The extra days widen the range at both ends: 7 days give 46581 to 46606, and 0 leaves the
// searched days as they are. The class, ports and tour must pass through unchanged.
TEST(TranspBoardLoadBox, TheBoardsShowTheExtraDaysAroundTheDaysSearched) {
  for (int32_t Days : {0, 3, 7}) {
    const TvkoTranspBoardParams B = Route(Days).BoardParams();
    EXPECT_DOUBLE_EQ(B.BeginDate, 46588.0 - Days) << Days;
    EXPECT_DOUBLE_EQ(B.EndDate, 46599.0 + Days) << Days;
    EXPECT_EQ(VarToIntOrZero(B.TransportClassId), 2);
    EXPECT_EQ(VarToIntOrZero(B.DeparturePortId), 1);
    EXPECT_EQ(VarToIntOrZero(B.ArrivalPortId), 3);
    EXPECT_EQ(VarToIntOrZero(B.TourId), 10);
  }
}

TEST(TranspBoardLoadBox, ABoardNeedsItsDaysTransportTypeAndBothPoints) {
  struct {
    const char* Missing;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Clear)(TvkoTranspReservationLoadBoxParams&);
  } Cases[] = {
      {"the begin date", [](TvkoTranspReservationLoadBoxParams& P) { P.BeginDate = Variant::Null(); }},
      {"the end date", [](TvkoTranspReservationLoadBoxParams& P) { P.EndDate = Variant::Null(); }},
      {"the transport type", [](TvkoTranspReservationLoadBoxParams& P) { P.TransportTypeId = Variant::Null(); }},
      {"the departure point", [](TvkoTranspReservationLoadBoxParams& P) { P.DeparturePointId = Variant::Null(); }},
      {"the arrival point", [](TvkoTranspReservationLoadBoxParams& P) { P.ArrivalPointId = Variant::Null(); }},
  };
  EXPECT_TRUE(Route(3).IsValid());
  for (const auto& C : Cases) {
    // Each case starts from a new valid route; otherwise an earlier cleared field would hide a
    // check that no longer works.
    TvkoTranspReservationLoadBoxParams P = Route(3);
    C.Clear(P);
    EXPECT_FALSE(P.IsValid()) << C.Missing;
  }
  TvkoTranspReservationLoadBoxParams Cleared = Route(3);
  Cleared.Clear();
  EXPECT_FALSE(Cleared.IsValid());
  EXPECT_EQ(Cleared.AdditionalDays, 3) << "the extra days stay";
}

// Covers parameters that IsValid is not shown to need, such as the presentation and the customer
// type, since these too must cause a new load.
TEST(TranspBoardLoadBox, OnlyAChangedParameterLoadsTheBoardsAgain) {
  struct {
    const char* Change;
    void (*Apply)(TvkoTranspReservationLoadBoxParams&);
  } Cases[] = {
      {"the extra days", [](TvkoTranspReservationLoadBoxParams& P) { P.AdditionalDays = 5; }},
      {"the round trip", [](TvkoTranspReservationLoadBoxParams& P) { P.RoundTrip = true; }},
      {"the presentation", [](TvkoTranspReservationLoadBoxParams& P) { P.TableView = true; }},
      {"the seat class", [](TvkoTranspReservationLoadBoxParams& P) { P.TransportClassId = Variant(1); }},
      {"the arrival port", [](TvkoTranspReservationLoadBoxParams& P) { P.ArrivalPortId = Variant::Null(); }},
      {"the customer's currency", [](TvkoTranspReservationLoadBoxParams& P) { P.CurrencyId = Variant(2); }},
      {"the customer type", [](TvkoTranspReservationLoadBoxParams& P) { P.CustomerType = 4; }},
      {"the end date", [](TvkoTranspReservationLoadBoxParams& P) { P.EndDate = Variant(TDateTime(46600.0)); }},
  };
  TvkoTranspReservationLoadBoxParams Held = Route(3);
  // Starts as true so that the check below proves AssignIfChanged writes false itself and does not
  // merely leave the flag alone.
  bool Changed = true;
  Held.AssignIfChanged(Route(3), Changed);
  EXPECT_FALSE(Changed) << "the same route";
  // Changed is shared by all cases and is false on entering each one, so the first assignment has
  // to set it to true.
  for (const auto& C : Cases) {
    TvkoTranspReservationLoadBoxParams Fresh = Route(3);
    C.Apply(Fresh);
    TvkoTranspReservationLoadBoxParams Box = Route(3);
    Box.AssignIfChanged(Fresh, Changed);
    EXPECT_TRUE(Changed) << C.Change;
    // The second assignment of the same values shows that the first one really copied them: a
    // field compared but not copied would report a change again.
    Box.AssignIfChanged(Fresh, Changed);
    EXPECT_FALSE(Changed) << C.Change << " taken over";
  }
}
