// The rules of the offer search: travel times, carrier names, the passenger limit, the tourist
// ages sent, the exclusive baggage choices.
#include <QCheckBox>
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "runtime/pulVariants.h"

TEST(OfferSearch, TravelTimesShowHoursAndTwoDigitMinutes) {
  struct Case {
    Variant Minutes;
    const char* Text;
  } Cases[] = {{Variant(125), "2 ч 05 мин"}, {Variant(60), "1 ч 00 мин"}, {Variant(59), "0 ч 59 мин"},
               {Variant(-125), "2 ч 05 мин"}, {Variant(1501), "25 ч 01 мин"}, {Variant::Null(), ""}};
  // The sign is dropped, so -125 reads like 125, and hours are not carried into days: 1501 minutes
  // are 25 hours and 1 minute. Null gives an empty text, not zero hours.
  for (const Case& C : Cases) EXPECT_EQ(TranspTravelTimeText(C.Minutes), C.Text) << VarToStr(C.Minutes);
}

TEST(OfferSearch, CarrierNamesAreShownOnceWhenTheSameBothWays) {
  struct Case {
    const char *Out, *Back, *Text;
  } Cases[] = {{"Аэрофлот", "Аэрофлот", "Аэрофлот"}, {"Аэрофлот", "", "Аэрофлот"}, {"Аэрофлот", "S7", "Аэрофлот,S7"}};
  // Different names are joined by a comma without a space; an empty return name adds no comma.
  for (const Case& C : Cases) EXPECT_EQ(TranspCarrierNamesText(C.Out, C.Back), C.Text);
}

TEST(OfferSearch, AHundredPassengersAreTheMost) {
  struct Case {
    int32_t Adults, Children;
    bool Refused;
  } Cases[] = {{60, 41, true}, {60, 40, false}, {100, 0, false}, {0, 101, true}, {1, 0, false}};
  for (const Case& C : Cases) {
    // An empty text means accepted. Adults and children are added together: 60 and 40 make exactly
    // 100 and pass, 60 and 41 are refused.
    const std::string E = TranspPassengerCountError(C.Adults, C.Children);
    EXPECT_EQ(!E.empty(), C.Refused) << C.Adults << "+" << C.Children;
    if (C.Refused) {
      EXPECT_EQ(E, "Количество пассажиров не может превышать 100");
    }
  }
}

TEST(OfferSearch, TheTouristAgesAreTheAdultsAndTheChildrensAges) {
  struct Case {
    int32_t Adults;
    const char* ChildAges;
    int32_t Children;
    const char* Text;
  } Cases[] = {{2, "", 0, "30,30"}, {2, "5, 9", 2, "30,30,5,9"}, {1, "5", 2, "30,5,7"}, {1, "5;9;11", 1, "30,5"}, {0, "3", 1, "3"},
               {1, "123", 1, "30,12"}};
  // Each adult is sent as 30. The children's count rules over the typed list: a missing age is
  // filled with 7, so "5" for two children gives 5,7, and surplus ages are dropped. Commas,
  // semicolons and spaces separate ages, and "123" is cut to 12.
  for (const Case& C : Cases) EXPECT_EQ(TranspTouristAgesText(C.Adults, C.ChildAges, C.Children), C.Text) << C.ChildAges;
}

TEST(OfferSearch, TheBaggageChoicesExcludeEachOther) {
  TvkoTranspCacheTableLoadBox Box;
  // With neither box ticked the filter is empty, meaning no restriction; that must stay distinct
  // from 0, which asks for fares without baggage.
  EXPECT_TRUE(VarIsEmptyValue(Box.GetBaggageFilter()));
  Box.cbWithBaggageOnly->setChecked(true);
  EXPECT_EQ(VarToIntOrZero(Box.GetBaggageFilter()), 1);
  Box.cbWithoutBaggageOnly->setChecked(true);
  EXPECT_FALSE(Box.cbWithBaggageOnly->isChecked());
  // The null check is needed beside the next one, because VarToIntOrZero would give 0 for an empty
  // filter as well.
  EXPECT_EQ(Box.GetBaggageFilter().IsNull(), false);
  EXPECT_EQ(VarToIntOrZero(Box.GetBaggageFilter()), 0);
  // One way: the return date is read-only.
  EXPECT_FALSE(Box.RoundTripMode());
  Box.SetRoundTripMode(true);
  EXPECT_TRUE(Box.RoundTripMode());
}
