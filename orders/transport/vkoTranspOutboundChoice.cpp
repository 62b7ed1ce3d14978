/*
 * Tests an outbound row against its fare and its quota in a fixed order, and the first test that
 * matches gives the answer; a row that passes them all is accepted. TranspOutboundChoice reads
 * ready flags only, so the quota's date condition has to be worked out beforehand.
 */
#include "orders/transport/vkoTranspOutboundChoice.h"

#include <cmath>

#include "runtime/pulVariants.h"

bool IsTranspRoundTripOnlyQuota(const Variant& RoundTripBeginDate, const Variant& RoundTripEndDate, const Variant& Date) {
  if (VarIsEmptyValue(RoundTripBeginDate) || VarIsEmptyValue(RoundTripEndDate) || VarIsEmptyValue(Date)) return false;
  const double Day = std::floor(VarToDateOrNoDate(Date).Value);
  // Times of day are cut off on all three values, so a departure at 18:30 on the period's last day
  // still lies inside it.
  return std::floor(VarToDateOrNoDate(RoundTripBeginDate).Value) <= Day && Day <= std::floor(VarToDateOrNoDate(RoundTripEndDate).Value);
}

TvkoTranspOutboundChoice TranspOutboundChoice(const TvkoTranspOutboundChoiceCase& C) {
  using K = TvkoTranspOutboundChoice;
  if (C.RowIsRoundTrip && !C.HasReturnTrip) return {K::Question, "Заказ билетов данного типа невозможен! Необходимо выбрать рейс обратно"};
  if (C.QuotaRoundTripOnly && !C.SameRouteBack) {
    if (C.HasReturnTrip)
      return {K::Warning,
              "Заказ билетов из данной квоты невозможен! Согласно условиям договора данной квоты, перевозчик у билетов туда и "
              "обратно должен совпадать"};
    return {K::Question,
            "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно (Перевозчик у билетов "
            "туда и обратно должен совпадать). Вернуться в форму наличия мест для заказа рейса обратно?"};
  }
  // A wrong or absent way back was answered above, so only the fare is left to refuse.
  if (C.QuotaRoundTripOnly && !C.RowIsRoundTrip)
    return {K::Warning, "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно."};
  return {};
}
