// The byte streams a transport booking sends to the server: the seat stream of the reservation
// line call, the reservation lines of the remote check, a tool's tourist-type seats and service
// sets, and the day numbers of the quota rows. Every stream is little-endian, fields packed one
// after the other, whatever the machine.
#pragma once
#include "runtime/Variant.h"
#include <cstdint>
#include <string>
#include <vector>

// One chosen row of a reserve tool: a tourist type on a quota or block row with its quantity.
struct TvkoTranspSeatPair {
  int32_t RowId = 0;          // the quota list row the pair was chosen on
  int32_t TouristTypeId = 0;  // 1 adult, 2 tourist without seat, others further seat types
  int32_t Quantity = 0;
  bool IsRoundTrip = false;
  Variant WithBaggage;        // Null: not known
  Variant Refundable;
  bool HasServiceSet = false;
  std::vector<int32_t> ServiceIds;  // the row's service set
  Variant DateInt;            // the row's day numbers (the quota list's DateInt and DateIntBack)
  Variant DateIntBack;
};

// −1 for no value, 1 for true, 0 for false: how the streams write a three-state flag.
int16_t TranspTriState(const Variant& Flag);

// The service set of a row: a 16-bit count and each ServiceId as 32 bits; a row without a set
// writes a single 16-bit 0.
void WriteTranspServices(std::string& Out, const TvkoTranspSeatPair& Pair);

// The seat stream of the reservation line call: the tourist count, each tourist's age (−1 without
// a birth date), then every outbound pair and every return pair (its quantity negated).
std::string WriteTranspSeatStream(const std::vector<int16_t>& TouristAges,
                                  const std::vector<TvkoTranspSeatPair>& Outbound,
                                  const std::vector<TvkoTranspSeatPair>& Return);

// The day numbers the reservation line call sends with the stream: both are read from the row of
// the last pair written (the last return pair when the return tool holds rows, else the last
// outbound pair), explicitly, and are Null when no pair was written.
struct TvkoTranspLineDays {
  Variant DateInt;
  Variant DateIntBack;
};
TvkoTranspLineDays TranspLineDays(const std::vector<TvkoTranspSeatPair>& Outbound,
                                  const std::vector<TvkoTranspSeatPair>& Return);

// Tourist type, round-trip mark and quantity of each pair as three 32-bit integers; Null when the
// tool holds no pair.
Variant TranspTouristTypeSeats(const std::vector<TvkoTranspSeatPair>& Pairs);

// For each pair: TripId, TouristTypeId, quantity (32 bits each), Refundable and WithBaggage
// (16 bits each, three-state).
std::string WriteTranspReservationLines(const std::vector<TvkoTranspSeatPair>& Pairs, int32_t TripId);

// The lines of the remote check: a 32-bit count of all pairs, then the outbound lines with the
// outbound trip and the return lines with the return trip (each when its tool holds pairs).
std::string WriteTranspRemoteCheckLines(const std::vector<TvkoTranspSeatPair>& Outbound, int32_t OutboundTripId,
                                        const std::vector<TvkoTranspSeatPair>& Return, int32_t ReturnTripId);

// Day numbers of dates: whole days from 1 January 1900 (day 0), the time of day dropped. The
// date-time values count from 30 December 1899, so day numbers are two less.
int32_t TranspDayOfDate(TDateTime Date);
TDateTime TranspDateOfDay(int32_t Day);
