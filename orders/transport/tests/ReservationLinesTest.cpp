/*
 * Checks the byte layouts that seat pairs are packed into, and the flag and day conversions that
 * go with them. The layout tests build pairs with SeatPair, pass them to a writer and compare the
 * bytes, spelled out by Hex, with an expected string. Integers are little-endian, so the lowest
 * byte stands first in those strings.
 */
#include "orders/transport/vkoTranspReservationLines.h"

#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

namespace {

std::string Hex(const std::string& Bytes) {
  // The loop below needs unsigned char: a signed 0xff shifted right by 4 would give a negative
  // index into these digits.
  static const char* Digits = "0123456789abcdef";
  std::string Out;
  for (unsigned char C : Bytes) {
    Out += Digits[C >> 4];
    Out += Digits[C & 15];
  }
  return Out;
}

// Leaves the service set, the round trip flag and the days at their defaults; a test that needs
// them sets them on the result.
TvkoTranspSeatPair SeatPair(int32_t Type, int32_t Quantity, Variant Baggage, Variant Refundable) {
  TvkoTranspSeatPair P;
  P.TouristTypeId = Type;
  P.Quantity = Quantity;
  P.WithBaggage = Baggage;
  P.Refundable = Refundable;
  return P;
}

TEST(TranspReservationLines, TriStateFlags) {
  struct Case {
    Variant Flag;
    int16_t Expected;
  } Cases[] = {{Variant::Null(), -1}, {Variant(), -1}, {Variant(true), 1}, {Variant(false), 0}};
  for (const auto& C : Cases) EXPECT_EQ(TranspTriState(C.Flag), C.Expected);
}

TEST(TranspReservationLines, SeatStreamLayout) {
  TvkoTranspSeatPair Out = SeatPair(1, 2, Variant(true), Variant::Null());
  Out.HasServiceSet = true;
  // Four different bytes in the second id pin the byte order: it must come out as 04030201.
  Out.ServiceIds = {7, 0x01020304};
  TvkoTranspSeatPair Back = SeatPair(1, 2, Variant(false), Variant(true));  // no service set
  const std::string Stream = WriteTranspSeatStream({30, -1}, {Out}, {Back});
  const std::string Expected =
      "0200"      // two tourists
      "1e00"      // 30 years
      "ffff"      // no birth date
      "01000000"  // adult
      "0200"      // two seats
      "0100"      // with baggage
      "ffff"      // refundable unknown
      "0200" "07000000" "04030201"  // the service set
      "01000000"
      "feff"      // a return pair of 2 seats: −2
      "0000" "0100"
      "0000";     // no service set
  EXPECT_EQ(Hex(Stream), Expected);
}

// Return pairs count as written after the outward ones, and the last pair decides both days, even
// with a Null: for B out and A back, 45008 gives way to A's Null.
TEST(TranspReservationLines, DaysComeFromTheLastWrittenPair) {
  TvkoTranspSeatPair A = SeatPair(1, 1, Variant::Null(), Variant::Null());
  A.DateInt = 45000;
  A.DateIntBack = Variant::Null();
  TvkoTranspSeatPair B = A;
  B.DateInt = 45001;
  B.DateIntBack = 45008;
  struct Case {
    std::vector<TvkoTranspSeatPair> Out, Back;
    Variant DateInt, DateIntBack;
  } Cases[] = {
      {{}, {}, Variant::Null(), Variant::Null()},
      {{A}, {}, 45000, Variant::Null()},
      {{A, B}, {}, 45001, 45008},
      {{B}, {A}, 45000, Variant::Null()},
  };
  for (const auto& C : Cases) {
    const auto Days = TranspLineDays(C.Out, C.Back);
    EXPECT_TRUE(VarSameValues(Days.DateInt, C.DateInt));
    EXPECT_TRUE(VarSameValues(Days.DateIntBack, C.DateIntBack));
  }
}

TEST(TranspReservationLines, TouristTypeSeatsAndLines) {
  EXPECT_TRUE(TranspTouristTypeSeats({}).IsNull());
  TvkoTranspSeatPair P = SeatPair(2, 3, Variant::Null(), Variant(false));
  P.IsRoundTrip = true;
  EXPECT_EQ(Hex(std::string(VarByteArrayBytes(TranspTouristTypeSeats({P})))), "020000000100000003000000");
  // A line is 16 bytes with no count in front. The refundable flag (0000) precedes baggage (ffff)
  // here, the reverse of the seat stream.
  EXPECT_EQ(Hex(WriteTranspReservationLines({P}, 0x10)), "1000000002000000030000000000ffff");
  const std::string Check = WriteTranspRemoteCheckLines({P}, 5, {P, P}, 6);
  // A 4-byte count, then one line for the first list and two for the second; each starts with its
  // own list's number, hence 5 at offset 4 and 6 at offset 20.
  EXPECT_EQ(Check.size(), 4u + 3 * 16);
  EXPECT_EQ(Hex(Check.substr(0, 4)), "03000000");
  EXPECT_EQ(Hex(Check.substr(4, 4)), "05000000");
  EXPECT_EQ(Hex(Check.substr(20, 4)), "06000000");
  EXPECT_EQ(Hex(WriteTranspRemoteCheckLines({}, 5, {}, 6)), "00000000");
}

// The day is the whole part of the date less 2, so 46023.5 gives 46021. The way back restores
// midnight, as the time of day is lost.
TEST(TranspReservationLines, DayNumbersCountFrom1900) {
  struct Case {
    double Date;
    int32_t Day;
  } Cases[] = {{2.0, 0}, {2.75, 0}, {3.0, 1}, {46023.5, 46021}, {1.0, -1}};
  for (const auto& C : Cases) {
    EXPECT_EQ(TranspDayOfDate(TDateTime(C.Date)), C.Day) << C.Date;
    EXPECT_EQ(TranspDateOfDay(C.Day).Value, static_cast<double>(static_cast<int64_t>(C.Date)));
  }
}

}  // namespace
