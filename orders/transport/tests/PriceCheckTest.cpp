#include "orders/transport/vkoTranspPriceCheck.h"

#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

namespace {

TvkoTranspPricedPair Pair(int32_t Type, int32_t Quantity, Variant Sale, bool Remote) {
  TvkoTranspPricedPair P;
  P.TouristTypeId = Type;
  P.Quantity = Quantity;
  P.SaleTariffValue = Sale;
  P.IsRemote = Remote;
  return P;
}

TvkoTranspRemotePrice Price(int32_t Type, int32_t Trip, int64_t Cost, int32_t Currency = 643) {
  TvkoTranspRemotePrice A;
  A.TouristTypeId = Type;
  A.TripId = Trip;
  A.Cost = Currency::FromInt(Cost);
  A.CostCurrencyId = Currency;
  return A;
}

Variant Money(int64_t V) { return Variant(Currency::FromInt(V)); }

TEST(TranspPriceCheck, Verdicts) {
  TvkoTranspRemotePrice Refundable = Price(1, 10, 120);
  Refundable.Refundable = true;
  TvkoTranspPricedPair NotRefundable = Pair(1, 1, Money(100), true);
  NotRefundable.Refundable = false;
  TvkoTranspPricedPair WithService = Pair(1, 1, Money(100), true);
  WithService.ServiceIds = {77};
  TvkoTranspRemotePrice Service = Price(9, 99, 0);
  Service.ServiceId = 77;
  struct Case {
    const char* Name;
    std::vector<TvkoTranspPricedPair> Out, Back;
    std::vector<TvkoTranspRemotePrice> Answer;
    TvkoTranspPriceVerdict Verdict;
    Variant OutCost, BackCost;
  } Cases[] = {
      {"no local price: passes", {Pair(1, 1, Variant::Null(), true)}, {}, {}, TvkoTranspPriceVerdict::Same,
       Variant::Null(), Variant::Null()},
      {"local only", {Pair(1, 2, Money(100), false)}, {}, {}, TvkoTranspPriceVerdict::Same, Money(200), Variant::Null()},
      {"remote same", {Pair(1, 2, Money(100), true)}, {}, {Price(1, 10, 100)}, TvkoTranspPriceVerdict::Same, Money(200),
       Variant::Null()},
      {"remote changed", {Pair(1, 2, Money(100), true)}, {}, {Price(1, 10, 110)}, TvkoTranspPriceVerdict::Changed,
       Money(220), Variant::Null()},
      {"type missing", {Pair(1, 1, Money(100), true), Pair(3, 1, Money(50), true)}, {}, {Price(1, 10, 100)},
       TvkoTranspPriceVerdict::MissingPrice, Variant::Null(), Variant::Null()},
      {"other trip only", {Pair(1, 1, Money(100), true)}, {}, {Price(1, 11, 100)}, TvkoTranspPriceVerdict::MissingPrice,
       Variant::Null(), Variant::Null()},
      {"refundable differs", {NotRefundable}, {}, {Refundable}, TvkoTranspPriceVerdict::MissingPrice, Variant::Null(),
       Variant::Null()},
      {"empty answer flags match", {Pair(1, 1, Money(100), true)}, {}, {Price(1, 10, 100)},
       TvkoTranspPriceVerdict::Same, Money(100), Variant::Null()},
      {"service without price", {WithService}, {}, {Price(1, 10, 100)}, TvkoTranspPriceVerdict::MissingPrice,
       Variant::Null(), Variant::Null()},
      {"both directions, return local", {Pair(1, 1, Money(100), true)}, {Pair(1, 1, Money(80), false)},
       {Price(1, 10, 100)}, TvkoTranspPriceVerdict::Same, Money(100), Money(80)},
      {"both directions, return remote changed", {Pair(1, 1, Money(100), true)}, {Pair(1, 1, Money(80), true)},
       {Price(1, 10, 100), Price(1, 20, 90)}, TvkoTranspPriceVerdict::Changed, Money(100), Money(90)},
  };
  for (const auto& C : Cases) {
    const auto R = CompareTranspRemotePrices(C.Out, 10, C.Back, 20, C.Answer);
    EXPECT_EQ(R.Verdict, C.Verdict) << C.Name;
    if (R.Verdict != TvkoTranspPriceVerdict::MissingPrice) {
      EXPECT_TRUE(VarSameValues(R.OutboundCost, C.OutCost)) << C.Name;
      EXPECT_TRUE(VarSameValues(R.ReturnCost, C.BackCost)) << C.Name;
    }
  }
  (void)Service;
}

TEST(TranspPriceCheck, CurrencyOfTheAnswer) {
  std::vector<TvkoTranspRemotePrice> Answer = {Price(1, 10, 100, 978), Price(1, 20, 90, 840)};
  auto One = CompareTranspRemotePrices({Pair(1, 1, Money(100), true)}, 10, {}, 20, Answer);
  EXPECT_EQ(VarToIntOrZero(One.CurrencyId), 978);
  auto Both = CompareTranspRemotePrices({Pair(1, 1, Money(100), true)}, 10, {Pair(1, 1, Money(90), true)}, 20, Answer);
  EXPECT_EQ(VarToIntOrZero(Both.CurrencyId), 840);
}

TEST(TranspPriceCheck, LocalTotalIsExactMoney) {
  EXPECT_TRUE(VarSameValues(TranspLocalTotal({Pair(1, 3, Variant(Currency::FromRaw(3333)), false)}),
                            Variant(Currency::FromRaw(9999))));
  EXPECT_TRUE(TranspLocalTotal({Pair(1, 3, Money(1), false), Pair(2, 1, Variant::Null(), false)}).IsNull());
}

TEST(TranspPriceCheck, QuestionTexts) {
  EXPECT_EQ(TranspPriceChangedQuestion("220,00 RUB", "", false, "SU-100", ""),
            "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: 220,00 RUB. "
            "Продолжить бронирование?");
  EXPECT_EQ(TranspPriceChangedQuestion("100,00", "90,00", true, "SU-100", "SU-101"),
            "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: Рейс SU-100 - 100,00\n"
            "Рейс SU-101 - 90,00. Продолжить бронирование?");
}

}  // namespace
