#include "orders/transfer/vkoTransferRules.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferRules, StopSalePeriodIsTheSmallestNonZero) {
  struct Case {
    std::vector<int32_t> Periods;
    int32_t Period;
  } Cases[] = {{{}, 0}, {{24, 48}, 24}, {{0, 48}, 48}, {{48, 0}, 48}, {{0, 0}, 0}, {{72, 0, 12, 48}, 12}};
  for (const auto& C : Cases) EXPECT_EQ(TransferStopSalePeriod(C.Periods), C.Period);
}

TEST(TransferRules, WithinStopSale) {
  const double Start = 46100.0;
  struct Case {
    int32_t Hours;
    double HoursBefore;
    bool Within;
  } Cases[] = {{48, 30, true}, {24, 30, false}, {31, 30, true}, {0, 1, false}, {0, 0, true}, {0, -5, true}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsTransferWithinStopSale(C.Hours, Start - C.HoursBefore / 24.0, Start), C.Within) << C.Hours << " " << C.HoursBefore;
}

TEST(TransferRules, AgencyAnnulRefusalIsTwoLines) {
  EXPECT_EQ(TransferAgencyAnnulRefusal(),
            "Аннуляция нестандартных услуг, заказов запрещена.\n"
            "Для получения более подробной информации обратитесь в компанию туроператор.");
}

}  // namespace
