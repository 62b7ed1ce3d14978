/*
 * Gathers the booking's state from the order row and decides from it alone whether a room change
 * needs a new confirmation.
 */
#include "orders/hotel/vkoAbodeOrderStopSale.h"

#include "clientdata/DB.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderTimeZone.h"
#include "runtime/pulVariants.h"

bool IsAfterStopSale(const TvkoStopSaleState& S) {
  // With any of the four values empty the period can't be worked out, and the answer is false.
  if (VarIsEmptyValue(S.StopSalePeriod) || VarIsEmptyValue(S.TimeZone) || VarIsEmptyValue(S.BeginDate) ||
      VarIsEmptyValue(S.OrderDateTime))
    return false;
  const TDateTime Begin = ZoneTimeToUTC(VarToGUIDOrNull(S.TimeZone), false, VarToDateOrNoDate(S.BeginDate));
  // Both sides are in days: 48 hours give 2.0, so an order made 1.5 days before the stay is after
  // the stop, and one made exactly 2 days before is too.
  return VarToFloatOrZero(S.StopSalePeriod) / 24.0 >= double(Begin) - double(VarToDateOrNoDate(S.OrderDateTime));
}

bool MustReconfirmAfterStopSale(const TvkoStopSaleState& S) {
  // Empty flags count as false, and this ground holds whatever the dates are.
  const bool InactiveByRequest = !VarIsEmptyValue(S.RemotingGuid) && !VarToBoolDef(S.ActiveRemoting, false) &&
                                 VarToBoolDef(S.InactiveRemotingByRequest, false);
  return InactiveByRequest || (VarToBoolDef(S.ByRequestAfterStopSale, false) && IsAfterStopSale(S));
}

TvkoStopSaleState ReadStopSaleState(TDataSet& Order) {
  TvkoStopSaleState S;
  for (auto [Value, Name] : {std::pair{&S.RemotingGuid, "RemotingGuid"}, {&S.ActiveRemoting, "ActiveRemoting"},
                             {&S.InactiveRemotingByRequest, "InactiveRemotingByRequest"},
                             {&S.ByRequestAfterStopSale, "ByRequestAfterStopSale"}, {&S.StopSalePeriod, "StopSalePeriod"},
                             {&S.OrderDateTime, "OrderDateTime"}, {&S.BeginDate, "BeginDate"}})
    *Value = vko_fields::ValueOf(&Order, Name);
  // The zone is worked out from the row, not read from one named field like the rest.
  S.TimeZone = GetOrderRowTimeZone(101, Order);
  return S;
}
