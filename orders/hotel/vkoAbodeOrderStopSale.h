// When a change of a booked room (its placing, its packets) makes the hotel confirm the room again:
// the booking was made inactively by request in a remote hotel system, or the quota books by
// request after its stop sale and the stay now begins within the stop-sale period.
#pragma once

#include "runtime/Variant.h"

class TDataSet;

struct TvkoStopSaleState {
  Variant RemotingGuid, ActiveRemoting, InactiveRemotingByRequest;
  Variant ByRequestAfterStopSale;
  // Hours before the stay's begin when the sale stops.
  Variant StopSalePeriod;
  // The hotel's zone (GUID text); the begin is given in it, the order's time in UTC.
  Variant TimeZone;
  Variant OrderDateTime, BeginDate;
};

inline constexpr char StopSaleReconfirmationText[] =
    "Номер, в котором был изменен вариант размещения или пакет после остановки продажи, будет требовать "
    "подтверждения. Продолжить?";

// The order's time lies within the stop-sale period before the stay's begin (in UTC).
bool IsAfterStopSale(const TvkoStopSaleState& S);
bool MustReconfirmAfterStopSale(const TvkoStopSaleState& S);
// The state of the hotel order on Order's current row.
TvkoStopSaleState ReadStopSaleState(TDataSet& Order);
