// What the transport price dynamics dialog decides without a screen: the chosen outbound, return
// or round trip of the cheapest prices around an offer's dates, which trips may be ticked, how a
// trip row is styled and described.
#pragma once

#include <string>

#include "runtime/Variant.h"

// The dialog's three lists.
enum class TvkoDynamicsList { Outbound, Return, Round };

inline constexpr double vkoNoTripDate = -700000;

struct TvkoPriceDynamicsSelection {
  double OutboundDate = vkoNoTripDate, ReturnDate = vkoNoTripDate;
  Currency OutboundCost, ReturnCost;
  bool RoundTripChosen = false;

  // The user ticks (Checked) or unticks a row of a list: its departure (and, for a round trip, its
  // return departure) and cost. Answers the lists whose rows must be shown again (bit per list).
  unsigned Choose(TvkoDynamicsList List, bool Checked, double Departure, double BackDeparture, const Currency& Cost);
  bool HasSelection() const { return OutboundDate != vkoNoTripDate || ReturnDate != vkoNoTripDate; }
  bool IsBothSelected() const { return OutboundDate != vkoNoTripDate && ReturnDate != vkoNoTripDate; }
  bool IsOnlyOutboundSelected() const { return OutboundDate != vkoNoTripDate && ReturnDate == vkoNoTripDate; }
  bool IsOnlyReturnSelected() const { return OutboundDate == vkoNoTripDate && ReturnDate != vkoNoTripDate; }
  Currency GetTotalCost() const { return Currency::FromRaw(OutboundCost.Value + ReturnCost.Value); }
  // Whether a row of the list is the chosen one (exact moments).
  bool IsSelected(TvkoDynamicsList List, double Departure, double BackDeparture) const;
  // A trip that cannot be ticked: its day before today; a return also before the chosen outbound
  // day while no round trip is chosen.
  bool IsTripBlocked(TvkoDynamicsList List, double Day, double Today) const;
};

inline constexpr unsigned vkoDynamicsOutboundBit = 1, vkoDynamicsReturnBit = 2, vkoDynamicsRoundBit = 4;

// How a row is drawn, with its hint: the first rule that holds.
enum class TvkoDynamicsRowStyle { Plain, Blocked, CurrentOffer, Cheapest };
TvkoDynamicsRowStyle DynamicsRowStyle(bool Blocked, bool IsCurrentOffer, const Variant& Cost, const Variant& MinCost);
std::string DynamicsRowHint(TvkoDynamicsRowStyle Style);

// One leg described: "Рейс <numbers>, <carriers>, <route>, время в пути: <time>, [пересадка: <stops>, ]<class>, мест: <n>".
struct TvkoDynamicsLegText {
  std::string TripNumbers, CarrierNames, Route, TravelTime, Stops, ClassName;
  int32_t Places = 0;
};
std::string DescribeTrip(const std::string& Prefix, const TvkoDynamicsLegText& Leg);
