// The tourists of a ready-made offer and the quota rows that take their seats.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspTouristList.h"
#include "runtime/pulVariants.h"

TEST(TranspTouristList, CountsAndSeatBytes) {
  TvkoTranspTouristList L;
  // An empty list gives null and not an empty byte array.
  EXPECT_TRUE(L.GetTouristTypeSeats().IsNull());
  L.Add(1, 2, true, false);
  L.Add(3, 1, false, false);
  EXPECT_EQ(L.GetTotalSeats(), 3);
  EXPECT_TRUE(L.HasWithBaggage());
  EXPECT_FALSE(L.HasRefundable());
  EXPECT_EQ(L.IndexOfTouristType(3), 1);
  // A type that is not in the list gives -1; type 3, added second, has index 1.
  EXPECT_EQ(L.IndexOfTouristType(2), -1);
  L.IsRoundTrip = true;
  const std::string Bytes(VarByteArrayBytes(L.GetTouristTypeSeats()));
  // The length of 24 has to be given, since the literal contains zero bytes and would otherwise
  // end at the first one.
  EXPECT_EQ(Bytes, std::string("\x01\0\0\0\x01\0\0\0\x02\0\0\0\x03\0\0\0\x01\0\0\0\x01\0\0\0", 24));
}

TEST(TranspTouristList, TheOffersSeatsGoToTheRowsThatFitThem) {
  using R = TvkoTranspOfferRow;
  // The expected pairs are an index into these rows and the seats to take there. Rows 2 and 4
  // differ only in the last flag, the round trip, so the same request for 2 seats moves from row 4
  // to row 2 when the list is a round trip.
  const std::vector<R> Rows = {{1, false, false, false}, {1, true, true, false}, {1, false, true, true},
                               {3, true, false, false},  {1, false, true, false}};
  struct Case {
    const char* Name;
    // Type 3 has just row 3, whose refund term differs from that of the first such request, and
    // the row is still taken. A type without rows is left out of the choice.
    std::vector<TvkoTranspTouristData> Items;
    bool RoundTrip;
    std::vector<std::pair<int, int32_t>> Choice;
  } Cases[] = {
      {"the exact terms", {{false, true, 1, 2}}, false, {{4, 2}}},
      {"the refund term the other way", {{false, false, 3, 1}}, false, {{3, 1}}},
      {"a round trip", {{false, true, 1, 2}}, true, {{2, 2}}},
      {"a type no row has", {{false, false, 2, 1}}, false, {}},
      {"several types in their order", {{true, true, 1, 1}, {true, false, 3, 2}}, false, {{1, 1}, {3, 2}}},
  };
  for (const Case& C : Cases) {
    TvkoTranspTouristList L;
    L.Items = C.Items;
    L.IsRoundTrip = C.RoundTrip;
    EXPECT_EQ(TranspOfferChoice(Rows, L), C.Choice) << C.Name;
  }
}
