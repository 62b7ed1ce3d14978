/*
 * Packs chosen seat pairs into little-endian byte strings and converts between dates and day
 * numbers. Put16 and Put32 append single fields, and the Write functions call them in the exact
 * order of the layout, since the bytes carry no field names or separators. The functions keep no
 * state between calls; the streams grow only through the string they append to.
 */
#include "orders/transport/vkoTranspReservationLines.h"

#include "runtime/pulVariants.h"

#include <cmath>

namespace {

void Put16(std::string& Out, int16_t V) {
  // The unsigned cast makes the shift well defined for negative values: −1 becomes FFFF and is
  // written as FF FF.
  const auto U = static_cast<uint16_t>(V);
  Out.push_back(static_cast<char>(U & 0xFF));
  Out.push_back(static_cast<char>(U >> 8));
}

void Put32(std::string& Out, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  // The lowest byte goes first whatever the machine's byte order: 258 is written as 02 01 00 00.
  for (int Shift = 0; Shift < 32; Shift += 8) Out.push_back(static_cast<char>((U >> Shift) & 0xFF));
}

int16_t Narrow16(int32_t V) {
  // The stream's 16-bit fields hold counts and ages; anything wider is clamped, never wrapped.
  if (V > INT16_MAX) return INT16_MAX;
  if (V < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(V);
}

}  // namespace

int16_t TranspTriState(const Variant& Flag) {
  if (VarIsEmptyValue(Flag)) return -1;
  return VarToBoolOrFalse(Flag) ? 1 : 0;
}

void WriteTranspServices(std::string& Out, const TvkoTranspSeatPair& Pair) {
  // A missing set and a set with no ids give the same two zero bytes, so the stream does not tell
  // them apart.
  if (!Pair.HasServiceSet) {
    Put16(Out, 0);
    return;
  }
  Put16(Out, Narrow16(static_cast<int32_t>(Pair.ServiceIds.size())));
  // The loop stops at the same limit that clamps the count, so the count always equals the number
  // of ids that follow it.
  for (size_t I = 0; I < Pair.ServiceIds.size() && I < static_cast<size_t>(INT16_MAX); ++I) Put32(Out, Pair.ServiceIds[I]);
}

std::string WriteTranspSeatStream(const std::vector<int16_t>& TouristAges,
                                  const std::vector<TvkoTranspSeatPair>& Outbound,
                                  const std::vector<TvkoTranspSeatPair>& Return) {
  std::string Out;
  Put16(Out, Narrow16(static_cast<int32_t>(TouristAges.size())));
  for (int16_t Age : TouristAges) Put16(Out, Age);
  auto WritePair = [&Out](const TvkoTranspSeatPair& P, bool IsReturn) {
    Put32(Out, P.TouristTypeId);
    // The sign alone marks the direction: 2 seats are written as 2 for an outbound pair and as −2
    // for a return pair.
    Put16(Out, Narrow16(IsReturn ? -P.Quantity : P.Quantity));
    Put16(Out, TranspTriState(P.WithBaggage));
    Put16(Out, TranspTriState(P.Refundable));
    WriteTranspServices(Out, P);
  };
  for (const auto& P : Outbound) WritePair(P, false);
  for (const auto& P : Return) WritePair(P, true);
  return Out;
}

TvkoTranspLineDays TranspLineDays(const std::vector<TvkoTranspSeatPair>& Outbound,
                                  const std::vector<TvkoTranspSeatPair>& Return) {
  TvkoTranspLineDays Days;
  Days.DateInt = Variant::Null();
  Days.DateIntBack = Variant::Null();
  const TvkoTranspSeatPair* Last = nullptr;
  // This follows the order of WriteTranspSeatStream, outbound first and return last; a change of
  // order there must be repeated here.
  if (!Return.empty()) Last = &Return.back();
  else if (!Outbound.empty()) Last = &Outbound.back();
  if (Last) {
    Days.DateInt = Last->DateInt;
    Days.DateIntBack = Last->DateIntBack;
  }
  return Days;
}

Variant TranspTouristTypeSeats(const std::vector<TvkoTranspSeatPair>& Pairs) {
  if (Pairs.empty()) return Variant::Null();
  std::vector<int32_t> Values;
  Values.reserve(Pairs.size() * 3);
  for (const auto& P : Pairs) {
    Values.push_back(P.TouristTypeId);
    Values.push_back(P.IsRoundTrip ? 1 : 0);
    Values.push_back(P.Quantity);
  }
  return IntegerArrayToVarByteArray(Values);
}

std::string WriteTranspReservationLines(const std::vector<TvkoTranspSeatPair>& Pairs, int32_t TripId) {
  std::string Out;
  for (const auto& P : Pairs) {
    Put32(Out, TripId);
    Put32(Out, P.TouristTypeId);
    Put32(Out, P.Quantity);
    // Refundable comes before WithBaggage here, the reverse of the seat stream. Each line takes 4
    // + 4 + 4 + 2 + 2 = 16 bytes.
    Put16(Out, TranspTriState(P.Refundable));
    Put16(Out, TranspTriState(P.WithBaggage));
  }
  return Out;
}

std::string WriteTranspRemoteCheckLines(const std::vector<TvkoTranspSeatPair>& Outbound, int32_t OutboundTripId,
                                        const std::vector<TvkoTranspSeatPair>& Return, int32_t ReturnTripId) {
  std::string Out;
  // One count covers both directions, and the lines carry no count of their own. Two outbound
  // pairs and one return pair give 4 + 3 × 16 = 52 bytes.
  Put32(Out, static_cast<int32_t>(Outbound.size() + Return.size()));
  if (!Outbound.empty()) Out += WriteTranspReservationLines(Outbound, OutboundTripId);
  if (!Return.empty()) Out += WriteTranspReservationLines(Return, ReturnTripId);
  return Out;
}

int32_t TranspDayOfDate(TDateTime Date) {
  // For example, 45000.75 is truncated to 45000 and gives day 44998; TranspDateOfDay turns that
  // back into 45000, midnight of the same date.
  return static_cast<int32_t>(std::trunc(Date.Value)) - 2;
}

TDateTime TranspDateOfDay(int32_t Day) {
  return TDateTime(static_cast<double>(Day) + 2.0);
}
