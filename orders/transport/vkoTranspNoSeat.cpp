/*
 * Reduces a leg's seats to a few counts and decides from those counts whether a tourist without
 * seat may be added. TranspNoSeatCounts runs first, and its result feeds the limit, the button
 * rules and the refusal; after seats change it has to be built again. TranspTouristTypeMismatch
 * stands apart and checks one tourist's age against one seat.
 */
#include "orders/transport/vkoTranspNoSeat.h"

#include <algorithm>

#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonUtils.h"

TvkoTranspNoSeatCounts TranspNoSeatCounts(const std::vector<TvkoTranspLegSeat>& Seats, int32_t Candidates) {
  TvkoTranspNoSeatCounts C;
  C.Candidates = Candidates;
  C.HasSeats = !Seats.empty();
  // Starts true only when there are seats, so an empty leg does not count as fully annulled. The
  // first unannulled seat clears it.
  C.AllSeatsAvoided = C.HasSeats;
  for (const TvkoTranspLegSeat& S : Seats) {
    // This stands before the skip of annulled seats, so a number or ticket on an annulled seat
    // counts too.
    C.AnyNumbered = C.AnyNumbered || S.Numbered;
    if (S.IsAvoided) continue;
    C.AllSeatsAvoided = false;
    if (S.TouristTypeId == 1) ++C.AdultSeats;
    if (S.TouristTypeId == 2) ++C.NoSeatTourists;
  }
  return C;
}

int32_t TranspNoSeatLimit(const TvkoTranspNoSeatCounts& C) { return C.HasSeats ? std::min(C.Candidates, C.AdultSeats) : 0; }

bool TranspNoSeatButtonVisible(bool AllowNoSeat, const Variant& NoSeatAge, const TvkoTranspNoSeatCounts& C) {
  return AllowNoSeat && !VarIsEmptyValue(NoSeatAge) && !C.AllSeatsAvoided;
}

bool TranspCanAddNoSeat(bool AllowNoSeat, bool ManualSettling, const TvkoTranspNoSeatCounts& C) {
  if (!AllowNoSeat || C.AllSeatsAvoided) return false;
  // With 2 adult seats, 1 candidate and 1 tourist without seat already there, manual settling
  // allows another (1 < 2), while the limit of 1 does not (1 < 1).
  return C.NoSeatTourists < (ManualSettling ? C.AdultSeats : TranspNoSeatLimit(C));
}

TvkoTranspNoSeatRefusal TranspAddNoSeatRefusal(const TvkoTranspNoSeatCounts& C, bool TouristFound, bool ManualSettling) {
  // The order decides which reason the user reads. A leg without adult seats stops here as well,
  // since 0 >= 0.
  if (C.NoSeatTourists >= C.AdultSeats) return TvkoTranspNoSeatRefusal::PerAdult;
  if (C.AnyNumbered) return TvkoTranspNoSeatRefusal::Numbered;
  if (!TouristFound && !ManualSettling) return TvkoTranspNoSeatRefusal::NoTourist;
  return TvkoTranspNoSeatRefusal::None;
}

std::string TranspNoSeatRefusalText(TvkoTranspNoSeatRefusal R) {
  switch (R) {
  case TvkoTranspNoSeatRefusal::PerAdult:
    return STranspNoSeatPerAdult;
  case TvkoTranspNoSeatRefusal::Numbered:
    return STranspNoSeatNumbered;
  case TvkoTranspNoSeatRefusal::NoTourist:
    return STranspNoSeatNoTourist;
  case TvkoTranspNoSeatRefusal::None:
    break;
  }
  return {};
}

bool TranspTouristTypeMismatch(const Variant& BirthDate, const Variant& SeatTouristTypeId, const Variant& DepartureDate,
                               const Variant& ArrivalDateTime, const Variant& AgeMethod, const Variant& InitialAge,
                               const Variant& NoSeatAge, TpulCustomClientDataSet& TouristTypes) {
  const int32_t Method = VarToIntOrZero(AgeMethod);
  // The lower age bound applies to seats of every type, and is skipped when the birth date or the
  // initial age is empty.
  if (!VarIsEmptyValue(BirthDate) && !VarIsEmptyValue(InitialAge) &&
      CalcTouristAge(DepartureDate, ArrivalDateTime, Method, BirthDate) < VarToIntOrZero(InitialAge))
    return true;
  if (VarToIntOrZero(SeatTouristTypeId) != 2)  // not a seat without place
    return !IsTouristTypeValidForAge(BirthDate, SeatTouristTypeId, DepartureDate, ArrivalDateTime, Method, TouristTypes);
  return !IsTouristAgeInRange(BirthDate, InitialAge, NoSeatAge, DepartureDate, ArrivalDateTime, Method);
}
