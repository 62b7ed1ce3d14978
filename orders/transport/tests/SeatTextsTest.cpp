/*
 * Checks the numbers, texts and cell styles of a seat row. Free seats are worked out from the
 * row's quantities, and the text function then takes that number together with the row and may
 * replace it, hide it or add a question mark. Styles come from a set of flags in which several can
 * apply at once, so the cases mainly fix which one wins. The rest covers hints and the clean-up of
 * line breaks.
 */
#include "orders/transport/vkoTranspSeatTexts.h"

#include <gtest/gtest.h>

namespace {

TvkoTranspSeatRow SeatRow(Variant Quantity, Variant Sum, Variant Reserved, Variant Percent) {
  TvkoTranspSeatRow R;
  R.SeatQuantity = Quantity;
  R.ReservedSumSeatQuantity = Sum;
  R.ReservedSeatQuantity = Reserved;
  R.SeatPercent = Percent;
  R.TouristTypeId = 1;
  return R;
}

// Without a percent the result is the quantity less the reserved sum: 10 - 4 = 6. With 50 percent
// the row may use 5 of the 10, and its own reserve of 1 leaves 4. Half of 7 is cut down to 3, not
// rounded up. A null quantity, sum or reserve gives 0, even where the percent is null as well.
TEST(TranspSeatTexts, FreeSeats) {
  struct Case {
    TvkoTranspSeatRow Row;
    int32_t Free;
  } Cases[] = {
      {SeatRow(10, 4, 1, Variant::Null()), 6},
      {SeatRow(10, 4, 1, 50), 4},
      {SeatRow(7, 0, 0, 50), 3},  // trunc(3.5)
      {SeatRow(Variant::Null(), 4, 1, Variant::Null()), 0},
      {SeatRow(10, Variant::Null(), 1, Variant::Null()), 0},
      {SeatRow(10, 4, Variant::Null(), Variant::Null()), 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(TranspFreeSeats(C.Row), C.Free);
}

TEST(TranspSeatTexts, FreeSeatsTexts) {
  TvkoTranspSeatRow Full = SeatRow(10, 10, 0, Variant::Null());
  Full.CanByRequest = true;
  // In this quota state a row open to requests shows its free seats with a question mark, "3?".
  // With none free it shows a bare "0", unlike the sold-out row above, which shows "?".
  TvkoTranspSeatRow StopSale = SeatRow(10, 7, 0, Variant::Null());
  StopSale.QuotaState = 1;
  StopSale.ByRequestAfterStopSale = true;
  TvkoTranspSeatRow Remote = SeatRow(10, 0, 0, Variant::Null());
  Remote.IsRemote = true;
  TvkoTranspSeatRow NoSeat = SeatRow(10, 0, 0, Variant::Null());
  // For this tourist type the text is not the 10 free seats but the adults less the tourists
  // without a seat: 2 - 1 = 1.
  NoSeat.TouristTypeId = 2;
  // Copied after StopSale got its quota state, so the two rows differ in ByRequestAfterStopSale
  // alone.
  TvkoTranspSeatRow StopNoRequest = StopSale;
  StopNoRequest.ByRequestAfterStopSale = false;
  struct Case {
    const char* Name;
    TvkoTranspSeatRow Row;
    int32_t Free, Adults, NoSeats;
    std::string Text;
  } Cases[] = {
      {"plain", SeatRow(10, 4, 0, Variant::Null()), 6, 0, 0, "6"},
      {"sold out by request", Full, 0, 0, 0, "?"},
      {"stop sale by request", StopSale, 3, 0, 0, "3?"},
      {"stop sale none free", StopSale, 0, 0, 0, "0"},
      {"stop sale without request", StopNoRequest, 3, 0, 0, "3"},
      {"remote", Remote, 10, 0, 0, ""},
      {"tourist without seat", NoSeat, 10, 2, 1, "1"},
  };
  for (const auto& C : Cases) EXPECT_EQ(TranspFreeSeatsText(C.Row, C.Free, C.Adults, C.NoSeats), C.Text) << C.Name;
}

TEST(TranspSeatTexts, CellStyles) {
  using S = TvkoTranspRowStyle;
  // The inputs are given by position, so a field added or moved in the middle of
  // TvkoTranspStyleInputs would change what these rows mean. The order of strength shows in the
  // overlaps: Inactive and Wrong each replace Information, and a quota state of 2 gives StopSale
  // even with all five flags on.
  struct Case {
    TvkoTranspStyleInputs In;
    S Style;
  } Cases[] = {
      {{}, S::None},
      {{true, false, false, false, false, 0}, S::Information},
      {{true, true, true, false, false, 0}, S::Inactive},
      {{false, true, false, true, true, 0}, S::None},  // return row in round-trip mode: no wrong style
      {{true, false, false, true, true, 0}, S::Wrong},
      {{false, false, false, false, true, 0}, S::None},  // not the cost cell
      {{true, true, true, true, true, 2}, S::StopSale},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Style, TranspCellStyle(C.In));
}

// A true first argument suppresses the contract line. The last flag adds a dashed line and the
// stop-sale notice. In the age hint the word for years agrees with the upper age, so 1, 2 and 12
// need three different forms.
TEST(TranspSeatTexts, Hints) {
  EXPECT_EQ(TranspDescriptionHint(false, "12-А", "01.02.2026", false), "Договор №12-А от 01.02.2026");
  EXPECT_EQ(TranspDescriptionHint(true, "12-А", "01.02.2026", false), "");
  EXPECT_EQ(TranspDescriptionHint(false, "1", "01.02.2026", true),
            "Договор №1 от 01.02.2026\n---------------------\nОстановка продажи");
  EXPECT_EQ(TranspNoSeatTouristHint(0, 2), "Турист без места\nВозраст: 0 - 2 года");
  EXPECT_EQ(TranspNoSeatTouristHint(2, 12), "Турист без места\nВозраст: 2 - 12 лет");
  EXPECT_EQ(TranspNoSeatTouristHint(0, 1), "Турист без места\nВозраст: 0 - 1 год");
}

// Pairs are read from the left in either order. In "a\n\r\n\rb" this gives two breaks; joining the
// inner \r\n first would leave a \n before it and a \r after it, and so make three.
TEST(TranspSeatTexts, LineFeedCarriageReturnJoinsBecomeLineBreaks) {
  struct Case {
    std::string In, Out;
  } Cases[] = {{"a\n\rb", "a\nb"}, {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\nb", "a\nb"}, {"a\n\r\n\rb", "a\n\nb"}};
  for (const auto& C : Cases) EXPECT_EQ(TranspNormalizeLineBreaks(C.In), C.Out);
}

}  // namespace

namespace {

// An inaccurate remote price counts only in the cost cell of the outbound row. There it also
// outranks the quota: state 1 gives Inactive with it and StopSale without it.
TEST(TranspSeatTexts, AnInaccurateRemotePriceMakesTheOutboundCostCellInactive) {
  using S = TvkoTranspRowStyle;
  struct Case {
    bool CostCell, Outbound, Inaccurate;
    int32_t QuotaState;
    S Style;
  } Cases[] = {{true, true, true, 0, S::Inactive},  {true, true, true, 1, S::Inactive}, {true, false, true, 0, S::None},
               {false, true, true, 0, S::None},     {true, true, false, 0, S::None},    {true, true, false, 1, S::StopSale}};
  for (const Case& C : Cases) {
    TvkoTranspStyleInputs In;
    // Set by name, so the inputs not listed keep their defaults.
    In.IsCostCell = C.CostCell, In.IsOutbound = C.Outbound, In.RemotingInaccuratePrice = C.Inaccurate, In.QuotaState = C.QuotaState;
    EXPECT_EQ(TranspCellStyle(In), C.Style) << C.CostCell << C.Outbound << C.Inaccurate << C.QuotaState;
  }
  EXPECT_EQ(TranspCostHint(true), "Цена требует уточнения");
  EXPECT_EQ(TranspCostHint(false), "");
}

}  // namespace
