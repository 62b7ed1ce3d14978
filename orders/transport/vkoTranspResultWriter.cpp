/*
 * Turns the rows of a board's booking result into decisions about seats and tourists, without
 * touching a dataset or a dialog. The functions keep no state between calls: callers pass in all
 * the values, and the age rules come as callbacks. Seats and placements are tied together by
 * position, so the order of the vectors is part of the contract.
 */
#include "orders/transport/vkoTranspResultWriter.h"

#include "runtime/pulVariants.h"

#include <algorithm>
#include <numeric>

// A row with 2 reserved seats and 1 on request adds 3 to SeatQuantity and appends three seats,
// with IsReserved true, true, false. The round trip mark of the first row goes on every seat,
// whatever later rows say; without rows the result is empty.
TvkoTranspLegSeats TranspResultSeats(const std::vector<TvkoTranspResultRow>& Rows, const TvkoTranspConfirmMarks& Marks) {
  TvkoTranspLegSeats Out;
  if (!Rows.empty()) Out.RoundTripMark = Rows.front().IsRoundTrip;
  const bool NeedConfirm = Marks.AllSeatsNeedConfirm || Marks.ClassNeedsConfirm;
  for (const auto& Row : Rows) {
    // A negative count is taken as 0, so it neither lowers the total nor takes seats away from
    // another row.
    const int32_t Reserved = std::max(0, VarToIntOrZero(Row.SeatQuantity));
    const int32_t ByRequest = std::max(0, VarToIntOrZero(Row.SeatQuantityByRequest));
    Out.SeatQuantity += Reserved + ByRequest;
    auto Add = [&](bool IsReserved) {
      TvkoTranspNewSeat Seat;
      Seat.TouristTypeId = Row.TouristTypeId;
      Seat.IsReserved = IsReserved;
      Seat.IsRoundTripTicket = Out.RoundTripMark;
      // A seat on request always awaits confirmation; a reserved one does so only when one of the
      // three marks is set.
      const bool Awaits = NeedConfirm || !IsReserved || Marks.ResultsNeedConfirm || Marks.AllSeatsNeedConfirm;
      Seat.IsConfirmed = Awaits ? Variant(false) : Variant::Null();
      Out.Seats.push_back(Seat);
    };
    for (int32_t I = 0; I < Reserved; ++I) Add(true);
    for (int32_t I = 0; I < ByRequest; ++I) Add(false);
  }
  return Out;
}

bool IsTranspResultForReturnLeg(bool HasReturnRow, const Variant& ReturnOrderNumber, const Variant& ResultOrderNumber) {
  // Empty numbers have to be turned away first: read as integers, two of them would both be 0 and
  // would match.
  if (!HasReturnRow || VarIsEmptyValue(ReturnOrderNumber) || VarIsEmptyValue(ResultOrderNumber)) return false;
  return VarToIntOrZero(ReturnOrderNumber) == VarToIntOrZero(ResultOrderNumber);
}

bool TranspResultDetachesReturn(bool IsReturnLeg, bool RoundTripMark) { return IsReturnLeg && !RoundTripMark; }

std::string TranspTwoOrdersWarning(const Variant& OutboundNumber, const Variant& ReturnNumber) {
  return "В результате бронирования будет создано два заказа: №" + VarToTextDef(OutboundNumber, "") + " и №" +
         VarToTextDef(ReturnNumber, "") + "\nВторой заказ будет доступен после сохранения первого";
}

bool TranspEnoughNoSeatTourists(int32_t NoSeatCount, bool ManualSettling, int32_t BookTouristCount,
                                int32_t NoSeatCandidates, const std::vector<TvkoTranspResultRow>& Rows) {
  // A result without seatless tourists passes whatever the other arguments are.
  if (NoSeatCount <= 0) return true;
  if (ManualSettling) {
    // With 1 tourist without seat and a row of 2 reserved and 1 on request, the book needs 1 + 2 +
    // 1 = 4 tourists.
    int64_t Needed = NoSeatCount;
    for (const auto& Row : Rows)
      Needed += std::max(0, VarToIntOrZero(Row.SeatQuantity)) + std::max(0, VarToIntOrZero(Row.SeatQuantityByRequest));
    return BookTouristCount >= Needed;
  }
  return NoSeatCandidates >= NoSeatCount;
}

std::string TranspNotEnoughTouristsText(const std::vector<std::string>& TypeNames, bool UnfitTypes) {
  std::string Names;
  for (const auto& N : TypeNames) Names += (Names.empty() ? "" : ", ") + N;
  std::string Text = "В заявке нет достаточного количества туристов, подходящих по возрасту под тип \"" + Names + "\"";
  // The number of names picks the plural or the singular wording of the second line.
  if (UnfitTypes)
    Text += TypeNames.size() > 1 ? "\nМеста для данных типов туристов не могут быть выбраны"
                                 : "\nМеста для данного типа туриста не могут быть выбраны";
  return Text;
}

// The result runs parallel to Seats and starts with the tourists already on them, who are never
// moved. With one free seat of type 1 and two tourists of that type, the younger gets it and the
// other is left out.
std::vector<Variant> PlaceTranspTourists(const std::vector<TvkoTranspSeatSlot>& Seats,
                                         const std::vector<TvkoTranspBookTourist>& Tourists,
                                         const TvkoTranspTypeByAge& TypeByAge,
                                         const TvkoTranspBelowInitialAge& BelowInitialAge) {
  std::vector<Variant> Placed(Seats.size(), Variant::Null());
  for (size_t I = 0; I < Seats.size(); ++I) Placed[I] = Seats[I].TouristId;
  std::vector<int32_t> Listed;
  // There is one entry per seat, repeats included: two seats of type 1 give two entries, so the
  // type is still offered after the first of them is taken.
  for (const auto& S : Seats) Listed.push_back(S.TouristTypeId);

  // Indices are sorted instead of tourists, as the input is const. The stable sort keeps the
  // book's order among equal birth dates and among tourists without one.
  std::vector<size_t> Order(Tourists.size());
  std::iota(Order.begin(), Order.end(), size_t{0});
  std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) {
    const bool HasA = !VarIsEmptyValue(Tourists[A].BirthDate);
    const bool HasB = !VarIsEmptyValue(Tourists[B].BirthDate);
    if (HasA != HasB) return HasA;
    // Two tourists without a date must compare as equal, or the ordering would not be valid for
    // the sort.
    if (!HasA) return false;
    return VarToDateOrNoDate(Tourists[A].BirthDate).Value > VarToDateOrNoDate(Tourists[B].BirthDate).Value;
  });
  for (size_t Index : Order) {
    const auto& T = Tourists[Index];
    bool AlreadySeated = false;
    // Placed also holds the seats given out in this loop, so an Id that occurs twice among the
    // tourists is seated once.
    for (const auto& P : Placed)
      if (!VarIsEmptyValue(P) && VarToIntOrZero(P) == T.Id) AlreadySeated = true;
    if (AlreadySeated || Listed.empty()) continue;
    if (BelowInitialAge && BelowInitialAge(T.BirthDate)) continue;
    // Either callback may be left empty: without the age limit nobody is skipped, without the type
    // lookup nobody is placed.
    const Variant Type = TypeByAge ? TypeByAge(T.BirthDate, Listed) : Variant::Null();
    if (VarIsEmptyValue(Type)) continue;
    const int32_t TypeId = VarToIntOrZero(Type);
    for (size_t S = 0; S < Seats.size(); ++S) {
      if (Seats[S].TouristTypeId != TypeId || !VarIsEmptyValue(Placed[S])) continue;
      Placed[S] = T.Id;
      // Only one entry is removed, the one for the seat just taken.
      auto It = std::find(Listed.begin(), Listed.end(), TypeId);
      if (It != Listed.end()) Listed.erase(It);
      break;
    }
  }
  return Placed;
}

int32_t TranspSeatReservedMark(bool HasTicketOrReservationNumber, bool LegHasReservationRows, bool AnyRowByRequest) {
  // A number outweighs the rows: a seat with a ticket gets 3 even when a row of its leg holds
  // seats on request.
  if (HasTicketOrReservationNumber) return 3;
  if (LegHasReservationRows && !AnyRowByRequest) return 2;
  return 0;
}

bool TranspMirrorsTouristChange(bool IsRoundTrip, bool OtherLegHasSeat) { return IsRoundTrip && OtherLegHasSeat; }
