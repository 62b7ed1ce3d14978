/*
 * Checks the transfer linking rules as plain functions over small in-memory rows, with no server
 * or editor. The rules resolve a flight leg to its order, compare a transfer's start with the
 * linked orders, decide when to offer a transfer back, and pick the tourists still to be seated.
 * The leg and offer tests read the same constant transport table, so changing a row there affects
 * both.
 */
#include "orders/transfer/vkoTransferLinks.h"

#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

namespace {

// Each row holds the order's id, its return leg's id, whether it is itself a return leg, and
// whether it is annulled.
const std::vector<TvkoTransferTranspRow> Transport = {
    {101, Variant(102), false, false},        // outbound with its return leg
    {102, Variant::Null(), true, false},      // the return leg
    {103, Variant::Null(), false, false},     // one way
    {104, Variant(105), false, true},         // annulled round trip
    {105, Variant::Null(), true, true},
};

// 102 gives 101 because row 101 names it as its return leg. Annulment does not break the link (105
// gives 104), and the unknown 999 gives null.
TEST(TransferLinks, AReturnLegStandsForItsOutboundOrder) {
  struct Case {
    int32_t Chosen;
    Variant Linked;
  } Cases[] = {{101, 101}, {102, 101}, {103, 103}, {105, 104}, {999, Variant::Null()}};
  for (const auto& C : Cases) EXPECT_TRUE(VarSameValues(LinkedTranspOrderIdOf(C.Chosen, Transport), C.Linked)) << C.Chosen;
}

// The whole part of a value is the day: 100.5 and 101.1 are in order but a day apart, so false.
TEST(TransferLinks, SameDayNotAfter) {
  struct Case {
    Variant A, B;
    bool Result;
  } Cases[] = {{TDateTime(100.25), TDateTime(100.75), true}, {TDateTime(100.75), TDateTime(100.25), false},
               {TDateTime(100.5), TDateTime(101.1), false},  {Variant::Null(), TDateTime(100.0), false},
               {TDateTime(100.0), TDateTime(100.0), true}};
  for (const auto& C : Cases) EXPECT_EQ(IsSameDayNotAfter(C.A, C.B), C.Result);
}

TEST(TransferLinks, StartAgainstTheLinkedOrders) {
  const Variant N = Variant::Null();
  struct Case {
    const char* Name;
    // A is the hotel's end, binding by day only: 200.5 agrees with 200.4, 201.5 does not. B, the
    // arriving trip, binds to the moment: 200.6 is later than 200.55 and is corrected to it.
    Variant Start, A, B, C, D;
    bool Agree;
    Variant CorrectTo;
  } Cases[] = {
      {"nothing linked", TDateTime(200.5), N, N, N, N, true, N},
      {"the hotel ends that morning", TDateTime(200.5), TDateTime(200.4), N, N, N, true, N},
      {"a day after the hotel ends", TDateTime(201.5), TDateTime(200.4), N, N, N, false, TDateTime(200.4)},
      {"meets the arriving trip", TDateTime(200.6), N, TDateTime(200.55), N, N, false, TDateTime(200.55)},
      {"before the arriving trip", TDateTime(200.5), N, TDateTime(200.55), N, N, true, N},
      {"before the hotel begins", TDateTime(200.5), N, N, TDateTime(200.6), N, true, N},
      {"the trip's day", TDateTime(200.5), N, N, N, TDateTime(200.0), true, N},
  };
  for (const auto& C : Cases) {
    const auto R = CheckTransferLinkedDates(C.Start, C.A, C.B, C.C, C.D);
    EXPECT_EQ(R.Agree, C.Agree) << C.Name;
    EXPECT_TRUE(VarSameValues(R.CorrectTo, C.CorrectTo)) << C.Name;
  }
  // A whole number is midnight, taken as no time entered; type 0 needs none.
  EXPECT_TRUE(NeedsTransferTimeReminder(1, TDateTime(200.0)));
  EXPECT_FALSE(NeedsTransferTimeReminder(1, TDateTime(200.25)));
  EXPECT_FALSE(NeedsTransferTimeReminder(0, TDateTime(200.0)));
}

TEST(TransferLinks, TheTransferBackIsOfferedOnce) {
  struct Case {
    const char* Name;
    Variant Departure;
    // A transfer back carries the outbound order's id (101) in its third value, not the return
    // leg's 102; an annulled one does not count.
    std::vector<TvkoTransferRow> Transfers;
    bool Offer;
  } Cases[] = {
      {"a round trip without transfer back", Variant(101), {{1, Variant(101), Variant::Null(), false}}, true},
      {"the transfer back exists", Variant(101), {{1, Variant(101), Variant::Null(), false}, {2, Variant::Null(), Variant(101), false}}, false},
      {"the transfer back was annulled", Variant(101), {{2, Variant::Null(), Variant(101), true}}, true},
      {"a one-way trip", Variant(103), {}, false},
      {"an annulled trip", Variant(104), {}, false},
      {"no trip", Variant::Null(), {}, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(OfferReturnTransfer(C.Departure, Transport, C.Transfers), C.Offer) << C.Name;
  EXPECT_EQ(ReturnTransferQuestion(0), "Создать заказ группового трансфера для заказа перевозки обратно?");
  EXPECT_EQ(ReturnTransferQuestion(1), "Создать заказ индивидуального трансфера для заказа перевозки обратно?");
}

TEST(TransferLinks, OrderingTwiceAddsNoSeats) {
  struct Case {
    // ToSeat is Linked without Seated, in Linked's order and without repeats.
    std::vector<int32_t> Linked, Seated, ToSeat;
  } Cases[] = {{{1, 2, 3}, {}, {1, 2, 3}}, {{1, 2, 3}, {1, 2, 3}, {}}, {{1, 2, 3}, {2}, {1, 3}}, {{1, 1, 2}, {}, {1, 2}}};
  for (const auto& C : Cases) EXPECT_EQ(TransferTouristsToSeat(C.Linked, C.Seated), C.ToSeat);
}

}  // namespace
