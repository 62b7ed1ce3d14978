/*
 * Checks the pure functions behind writing a reservation result into an order: they take plain
 * rows, flags and numbers and return seats, decisions or texts, so no form or database is set up.
 * Result rows become a seat list, which is compared as one short string. Other tests settle which
 * leg a result belongs to, whether there are enough tourists without a seat, and who sits where.
 * Most tests walk a table of cases, and the order of the values in a table row follows the fields
 * of its local Case struct.
 */
#include "orders/transport/vkoTranspResultWriter.h"

#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

namespace {

// The two counts are Variants so that a case can leave one out with Null, as a row with seats on
// request and no reserved count does.
TvkoTranspResultRow Row(bool RoundTrip, int32_t Type, Variant Reserved, Variant ByRequest) {
  return TvkoTranspResultRow{RoundTrip, Type, Reserved, ByRequest};
}

// Packs a whole result into one line, so a failed case shows all of it at once. In "3R: 1rt 1q!t
// 3q!t" there are 3 seats with the round-trip mark; each seat then gives its tourist type, r for
// reserved or q for on request, ! when IsConfirmed is not null, and t for a round-trip ticket.
std::string Describe(const TvkoTranspLegSeats& S) {
  std::string Out = std::to_string(S.SeatQuantity) + (S.RoundTripMark ? "R" : "O") + ":";
  for (const auto& Seat : S.Seats)
    Out += " " + std::to_string(Seat.TouristTypeId) + (Seat.IsReserved ? "r" : "q") +
           (Seat.IsConfirmed.IsNull() ? "" : "!") + (Seat.IsRoundTripTicket ? "t" : "");
  return Out;
}

// One seat is expected per counted place: Row(true, 1, 1, 1) gives a reserved and a requested seat
// of type 1. The next row has RoundTrip false, yet its seat also carries t, so the mark holds for
// the whole result. Requested seats get ! with no confirm mark set; a reserved seat gets it when
// one of the three marks is on. A count of -3 adds no seats and does not lower the total.
TEST(TranspResultWriter, SeatsOfAResult) {
  struct Case {
    const char* Name;
    std::vector<TvkoTranspResultRow> Rows;
    TvkoTranspConfirmMarks Marks;
    std::string Expected;
  } Cases[] = {
      {"nothing", {}, {}, "0O:"},
      {"reserved only", {Row(false, 1, 2, Variant::Null())}, {}, "2O: 1r 1r"},
      {"reserved then on request, round trip",
       {Row(true, 1, 1, 1), Row(false, 3, Variant::Null(), 1)},
       {},
       "3R: 1rt 1q!t 3q!t"},
      {"class needs confirmation", {Row(false, 1, 1, 0)}, {false, true, false}, "1O: 1r!"},
      {"all seats need confirmation", {Row(false, 1, 1, 0)}, {true, false, false}, "1O: 1r!"},
      {"results need confirmation", {Row(false, 2, 1, 0)}, {false, false, true}, "1O: 2r!"},
      {"negative counts add nothing", {Row(false, 1, -3, 1)}, {}, "1O: 1q!"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Describe(TranspResultSeats(C.Rows, C.Marks)), C.Expected) << C.Name;
}

// The result is for the return leg when a return row exists and both numbers are equal; a null
// return number matches nothing. Detaching needs such a result with the round-trip mark off, which
// is why the first answer is passed into the second call.
TEST(TranspResultWriter, RoundTripDecision) {
  struct Case {
    bool HasReturnRow;
    Variant ReturnNumber, ResultNumber;
    bool RoundTripMark;
    bool ForReturn, Detaches;
  } Cases[] = {
      {true, 4, 4, true, true, false},
      {true, 4, 4, false, true, true},
      {true, 4, 3, false, false, false},
      {false, 4, 4, false, false, false},
      {true, Variant::Null(), 4, false, false, false},
  };
  for (const auto& C : Cases) {
    const bool ForReturn = IsTranspResultForReturnLeg(C.HasReturnRow, C.ReturnNumber, C.ResultNumber);
    EXPECT_EQ(ForReturn, C.ForReturn);
    EXPECT_EQ(TranspResultDetachesReturn(ForReturn, C.RoundTripMark), C.Detaches);
  }
  EXPECT_EQ(TranspTwoOrdersWarning(3, 4),
            "В результате бронирования будет создано два заказа: №3 и №4\nВторой заказ будет доступен после сохранения первого");
}

TEST(TranspResultWriter, NoSeatTouristsAndTexts) {
  // This row takes 2 reserved and 1 requested seat, 3 in all. In manual mode the tourists of the
  // book must cover these as well: for one tourist without a seat, 4 are enough and 3 are not,
  // even with 9 candidates. Otherwise the candidates alone are compared with N, so a book of 9
  // does not help when 1 candidate stands against 2.
  const std::vector<TvkoTranspResultRow> Rows = {Row(false, 1, 2, 1)};
  struct Case {
    int32_t N;
    bool Manual;
    int32_t Book, Candidates;
    bool Enough;
  } Cases[] = {{0, false, 0, 0, true}, {1, true, 4, 0, true}, {1, true, 3, 9, false}, {2, false, 0, 2, true}, {2, false, 9, 1, false}};
  for (const auto& C : Cases) EXPECT_EQ(TranspEnoughNoSeatTourists(C.N, C.Manual, C.Book, C.Candidates, Rows), C.Enough);
  // The flag adds the second line, and the number of names picks its singular or plural wording.
  EXPECT_EQ(TranspNotEnoughTouristsText({"Турист без места"}, false),
            "В заявке нет достаточного количества туристов, подходящих по возрасту под тип \"Турист без места\"");
  EXPECT_EQ(TranspNotEnoughTouristsText({"Ребенок"}, true),
            "В заявке нет достаточного количества туристов, подходящих по возрасту под тип \"Ребенок\"\n"
            "Места для данного типа туриста не могут быть выбраны");
  EXPECT_EQ(TranspNotEnoughTouristsText({"Ребенок", "Младенец"}, true),
            "В заявке нет достаточного количества туристов, подходящих по возрасту под тип \"Ребенок, Младенец\"\n"
            "Места для данных типов туристов не могут быть выбраны");
}

TEST(TranspResultWriter, PlacementYoungestFirstByType) {
  // Types by age: below 2 infant (4), below 12 child (3), else adult (1); an age the seat types do
  // not list finds no type.
  auto TypeByAge = [](const Variant& Birth, const std::vector<int32_t>& Listed) -> Variant {
    if (VarIsEmptyValue(Birth)) return Variant::Null();
    // The test dates hold a year as their plain value, such as TDateTime(1980), so the value is
    // compared directly with 2024 and 2014.
    const double Year = VarToDateOrNoDate(Birth).Value;
    const int32_t Type = Year > 2024 ? 4 : Year > 2014 ? 3 : 1;
    for (int32_t L : Listed)
      if (L == Type) return Type;
    return Variant::Null();
  };
  auto BelowInitial = [](const Variant& Birth) { return !VarIsEmptyValue(Birth) && VarToDateOrNoDate(Birth).Value > 2025.5; };
  // The last seat already holds tourist 77, who must stay there and not be placed a second time.
  // Tourist 12 has no birth date and so finds no type.
  std::vector<TvkoTranspSeatSlot> Seats = {{1, Variant::Null()}, {1, Variant::Null()}, {3, Variant::Null()}, {1, 77}};
  std::vector<TvkoTranspBookTourist> Tourists = {
      {10, TDateTime(1980)}, {11, TDateTime(2018)}, {12, Variant::Null()}, {13, TDateTime(1990)}, {14, TDateTime(2026)},
      {77, TDateTime(1970)}};
  const auto Placed = PlaceTranspTourists(Seats, Tourists, TypeByAge, BelowInitial);
  // The size is asserted first because the lines below index the result.
  ASSERT_EQ(Placed.size(), 4u);
  EXPECT_EQ(VarToIntOrZero(Placed[0]), 13);  // the younger adult first
  EXPECT_EQ(VarToIntOrZero(Placed[1]), 10);
  EXPECT_EQ(VarToIntOrZero(Placed[2]), 11);
  EXPECT_EQ(VarToIntOrZero(Placed[3]), 77);  // kept
}

// A numbered seat gives 3 even when it is by request; without a number, rows give 2 unless the
// seat is by request.
TEST(TranspResultWriter, SeatReservedMarks) {
  struct Case {
    bool Numbered, Rows, ByRequest;
    int32_t Mark;
  } Cases[] = {{true, false, true, 3}, {false, true, false, 2}, {false, true, true, 0}, {false, false, false, 0}};
  for (const auto& C : Cases) EXPECT_EQ(TranspSeatReservedMark(C.Numbered, C.Rows, C.ByRequest), C.Mark);
}

TEST(TranspResultWriter, TouristChangesMirrorToTheOtherLegAlways) {
  EXPECT_TRUE(TranspMirrorsTouristChange(true, true));
  EXPECT_FALSE(TranspMirrorsTouristChange(false, true));
  EXPECT_FALSE(TranspMirrorsTouristChange(true, false));
}

}  // namespace
