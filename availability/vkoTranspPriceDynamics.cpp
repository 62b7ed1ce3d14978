/*
 * Holds the rules for choosing trips by price and for showing a row. Choose alone changes the
 * selection here; its result tells the caller which lists to redraw, while IsSelected and
 * IsTripBlocked read the same fields afterwards. One-way and round trips share the two dates, so
 * RoundTripChosen decides which lists those dates belong to. The row functions below keep no
 * state.
 */
#include "availability/vkoTranspPriceDynamics.h"

#include <cmath>

#include "runtime/pulVariants.h"

namespace {

// Drops the time of day: 45000.75 becomes 45000, so a trip earlier today still counts as today.
double DayOf(double Moment) { return std::floor(Moment); }

}  // namespace

// Applies the tick as given; IsTripBlocked is not consulted here.
unsigned TvkoPriceDynamicsSelection::Choose(TvkoDynamicsList List, bool Checked, double Departure, double BackDeparture,
                                            const Currency& Cost) {
  unsigned Refresh = 0;
  // A one-way choice drops a round trip, and a round trip both one-way choices.
  auto DropRound = [&] {
    // Without a round trip nothing is cleared, so ticking one direction keeps the other.
    if (!RoundTripChosen) return;
    RoundTripChosen = false;
    OutboundDate = ReturnDate = vkoNoTripDate;
    OutboundCost = ReturnCost = Currency();
    Refresh |= vkoDynamicsRoundBit;
  };
  switch (List) {
  case TvkoDynamicsList::Outbound:
    if (!Checked) {
      OutboundDate = vkoNoTripDate, OutboundCost = Currency();
      return Refresh | vkoDynamicsOutboundBit;
    }
    DropRound();
    OutboundDate = Departure, OutboundCost = Cost;
    Refresh |= vkoDynamicsOutboundBit;
    // A return before the new outbound trip no longer fits.
    if (ReturnDate != vkoNoTripDate && ReturnDate < OutboundDate) {
      // Exact moments are compared: outbound 100.5 drops a return at 100.25 but keeps one at
      // 100.75.
      ReturnDate = vkoNoTripDate, ReturnCost = Currency();
      Refresh |= vkoDynamicsReturnBit;
    }
    return Refresh;
  case TvkoDynamicsList::Return:
    if (!Checked) {
      ReturnDate = vkoNoTripDate, ReturnCost = Currency();
      return Refresh | vkoDynamicsReturnBit;
    }
    DropRound();
    ReturnDate = Departure, ReturnCost = Cost;
    return Refresh | vkoDynamicsReturnBit;
  case TvkoDynamicsList::Round:
    if (!Checked) {
      RoundTripChosen = false;
      OutboundDate = ReturnDate = vkoNoTripDate;
      OutboundCost = ReturnCost = Currency();
      return vkoDynamicsRoundBit;
    }
    // Must run before the dates are overwritten, as it finds which one-way lists had a ticked row
    // to clear.
    if (!RoundTripChosen) {
      if (OutboundDate != vkoNoTripDate) Refresh |= vkoDynamicsOutboundBit;
      if (ReturnDate != vkoNoTripDate) Refresh |= vkoDynamicsReturnBit;
    }
    RoundTripChosen = true;
    OutboundDate = Departure, ReturnDate = BackDeparture;
    // One price covers both directions. GetTotalCost adds the two costs, so repeating it in
    // ReturnCost would count it twice.
    OutboundCost = Cost, ReturnCost = Currency();
    return Refresh | vkoDynamicsRoundBit;
  }
  return Refresh;
}

bool TvkoPriceDynamicsSelection::IsSelected(TvkoDynamicsList List, double Departure, double BackDeparture) const {
  switch (List) {
  // A round trip fills OutboundDate too; without the flag, a one-way row with the same departure
  // would look chosen.
  case TvkoDynamicsList::Outbound: return !RoundTripChosen && OutboundDate != vkoNoTripDate && Departure == OutboundDate;
  case TvkoDynamicsList::Return: return !RoundTripChosen && ReturnDate != vkoNoTripDate && Departure == ReturnDate;
  case TvkoDynamicsList::Round: return RoundTripChosen && Departure == OutboundDate && BackDeparture == ReturnDate;
  }
  return false;
}

bool TvkoPriceDynamicsSelection::IsTripBlocked(TvkoDynamicsList List, double Day, double Today) const {
  if (DayOf(Day) < DayOf(Today)) return true;
  // Whole days are compared: with outbound 45010.8, a return at 45010.3 stays open and one at
  // 45009.9 is blocked.
  return List == TvkoDynamicsList::Return && !RoundTripChosen && OutboundDate != vkoNoTripDate &&
         DayOf(Day) < DayOf(OutboundDate);
}

// Order matters: a blocked row stays Blocked even when it is also the cheapest.
TvkoDynamicsRowStyle DynamicsRowStyle(bool Blocked, bool IsCurrentOffer, const Variant& Cost, const Variant& MinCost) {
  if (Blocked) return TvkoDynamicsRowStyle::Blocked;
  if (IsCurrentOffer) return TvkoDynamicsRowStyle::CurrentOffer;
  // Empty costs are ruled out first, otherwise two missing prices could compare equal and mark the
  // row cheapest.
  if (!VarIsEmptyValue(Cost) && !VarIsEmptyValue(MinCost) && VarToCurrOrZero(Cost).Value == VarToCurrOrZero(MinCost).Value)
    return TvkoDynamicsRowStyle::Cheapest;
  return TvkoDynamicsRowStyle::Plain;
}

std::string DynamicsRowHint(TvkoDynamicsRowStyle Style) {
  switch (Style) {
  case TvkoDynamicsRowStyle::Blocked: return "Рейс не доступен для выбора. Дата рейса меньше даты отправления";
  case TvkoDynamicsRowStyle::CurrentOffer: return "Рейс самого дешевого текущего предложения";
  case TvkoDynamicsRowStyle::Cheapest: return "Самые дешевые рейсы";
  case TvkoDynamicsRowStyle::Plain: break;
  }
  return std::string();
}

// Each optional part brings its own trailing comma, so leaving it out leaves no gap.
std::string DescribeTrip(const std::string& Prefix, const TvkoDynamicsLegText& Leg) {
  std::string T = Prefix + "Рейс " + Leg.TripNumbers + ", ";
  if (!Leg.CarrierNames.empty()) T += Leg.CarrierNames + ", ";
  T += Leg.Route + ", время в пути: " + Leg.TravelTime + ", ";
  if (!Leg.Stops.empty()) T += "пересадка: " + Leg.Stops + ", ";
  return T + Leg.ClassName + ", мест: " + std::to_string(Leg.Places);
}
