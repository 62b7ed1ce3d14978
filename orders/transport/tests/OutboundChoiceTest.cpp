// The rules of an outbound choice: a round-trip fare without a return trip, and a quota that sells
// round trips only on the outbound day.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspOutboundChoice.h"
#include "runtime/pulVariants.h"

namespace {
// Wraps a day number as a date value; the fraction is the time, so 46670.75 is 18:00 on day 46670.
Variant Day(double D) { return Variant(TDateTime(D)); }
}  // namespace

TEST(TranspOutboundChoice, AQuotaSellsRoundTripsOnlyBetweenItsRoundTripDates) {
  struct {
    Variant Begin, End, Date;
    bool Only;
  } Cases[] = {
      {Day(46661), Day(46670), Day(46661), true},        {Day(46661), Day(46670), Day(46670.75), true},
      {Day(46661), Day(46670), Day(46660.9), false},     {Day(46661), Day(46670), Day(46671), false},
      {Variant::Null(), Day(46670), Day(46665), false},  {Day(46661), Variant::Null(), Day(46665), false},
      {Day(46661), Day(46670), Variant::Null(), false},
  };
  // Both end dates belong to the period and only whole days are compared: 46670.75 still falls on
  // the last day, though as a plain number it is past 46670, and 46660.9 is still the day before.
  // A missing begin, end or date means the quota is not restricted.
  for (const auto& C : Cases)
    EXPECT_EQ(IsTranspRoundTripOnlyQuota(C.Begin, C.End, C.Date), C.Only) << VarToStr(C.Date);
}

TEST(TranspOutboundChoice, TheRulesInTheirOrder) {
  using K = TvkoTranspOutboundChoice;
  const std::string NeedReturn = "Заказ билетов данного типа невозможен! Необходимо выбрать рейс обратно";
  const std::string OtherCarrier =
      "Заказ билетов из данной квоты невозможен! Согласно условиям договора данной квоты, перевозчик у билетов туда и обратно "
      "должен совпадать";
  const std::string GoBack =
      "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно (Перевозчик у билетов туда и "
      "обратно должен совпадать). Вернуться в форму наличия мест для заказа рейса обратно?";
  const std::string OnlyRoundTrip = "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно.";
  struct {
    TvkoTranspOutboundChoiceCase Case;  // round-trip fare, return trip, round-trip-only quota, same route back
    // A Question offers the user a way on, going back for a return trip, while a Warning only
    // refuses the choice.
    K::TKind Kind;
    std::string Text;
  } Cases[] = {
      {{true, false, false, false}, K::Question, NeedReturn},
      {{true, false, true, false}, K::Question, NeedReturn},
      {{false, true, true, false}, K::Warning, OtherCarrier},
      {{true, true, true, false}, K::Warning, OtherCarrier},
      {{false, false, true, false}, K::Question, GoBack},
      {{false, true, true, true}, K::Warning, OnlyRoundTrip},
      {{true, true, true, true}, K::Accept, ""},
      {{false, true, false, false}, K::Accept, ""},
      {{false, false, false, false}, K::Accept, ""},
      {{true, true, false, false}, K::Accept, ""},
  };
  for (const auto& C : Cases) {
    // The first rule that applies wins. A round-trip fare without a return trip is asked about
    // first, even when the quota is restricted too. A restricted quota then needs the same route
    // back: without it, a return trip brings the carrier warning and no return trip brings the
    // question. Last, a one-way fare is refused even with the same route back.
    const TvkoTranspOutboundChoice R = TranspOutboundChoice(C.Case);
    EXPECT_EQ(R.Kind, C.Kind) << C.Text;
    // An accepted choice must carry an empty text, so no message is left over for the user.
    EXPECT_EQ(R.Text, C.Text);
  }
}
