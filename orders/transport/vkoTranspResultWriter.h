// Writing a board reservation result into a leg of a transport order, as pure decisions: which
// leg a result is for, the seats it adds (reserved, on request, confirmation marks), the check
// that the book has tourists of the booked types, how the book's tourists are placed on the new
// seats, whether a return result splits the order in two, and the seat's reservation mark when
// the seat is saved.
#pragma once
#include "runtime/Variant.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A result row of the board: seats reserved in the quota or block and seats taken on request.
struct TvkoTranspResultRow {
  bool IsRoundTrip = false;
  int32_t TouristTypeId = 0;
  Variant SeatQuantity;
  Variant SeatQuantityByRequest;
};

// A seat the result adds to the leg.
struct TvkoTranspNewSeat {
  int32_t TouristTypeId = 0;
  bool IsReserved = false;         // False: taken on request
  bool IsRoundTripTicket = false;
  Variant IsConfirmed;             // False when the seat awaits confirmation, else Null
};

struct TvkoTranspConfirmMarks {
  bool AllSeatsNeedConfirm = false;  // the parameters' mark
  bool ClassNeedsConfirm = false;    // the trip set marks the class
  bool ResultsNeedConfirm = false;   // the results' mark
};

struct TvkoTranspLegSeats {
  bool RoundTripMark = false;  // IsRoundTrip of the first result row
  int32_t SeatQuantity = 0;    // the leg's booked seats (reserved and on request)
  std::vector<TvkoTranspNewSeat> Seats;
};

// The seats of a result, in the order the rows give them: a row's reserved seats, then its seats
// on request.
TvkoTranspLegSeats TranspResultSeats(const std::vector<TvkoTranspResultRow>& Rows, const TvkoTranspConfirmMarks& Marks);

// Whether a result is for the return leg: the order has a return row (a round trip, or a return
// split off into its own order) and the return row's number is the result's order number.
bool IsTranspResultForReturnLeg(bool HasReturnRow, const Variant& ReturnOrderNumber, const Variant& ResultOrderNumber);

// A result for the return leg that is not a round trip makes the return row an order of its own.
bool TranspResultDetachesReturn(bool IsReturnLeg, bool RoundTripMark);
std::string TranspTwoOrdersWarning(const Variant& OutboundNumber, const Variant& ReturnNumber);

// The tourists a result with N tourists without seat needs: when the user places tourists by hand,
// the book must hold N plus all seats (reserved and on request) of the rows; otherwise the leg's
// candidates for a seat without place must be at least N.
bool TranspEnoughNoSeatTourists(int32_t NoSeatCount, bool ManualSettling, int32_t BookTouristCount,
                                int32_t NoSeatCandidates, const std::vector<TvkoTranspResultRow>& Rows);
// "В заявке нет достаточного количества туристов, подходящих по возрасту под тип "%s"" for the
// types named; with UnfitTypes (types no tourist fits by age) the second line tells that seats of
// them cannot be chosen.
std::string TranspNotEnoughTouristsText(const std::vector<std::string>& TypeNames, bool UnfitTypes);

// A seat of the leg awaiting a tourist, and a tourist of the book.
struct TvkoTranspSeatSlot {
  int32_t TouristTypeId = 0;
  Variant TouristId;  // Null: no tourist yet
};
struct TvkoTranspBookTourist {
  int32_t Id = 0;
  Variant BirthDate;
};
// The placement of a written result: the youngest tourist first (descending birth dates; tourists
// without a birth date last, in book order), each takes a free seat of the type their age fits
// among the seat types still listed; a tourist younger than the leg's initial age is skipped.
// Answers, per seat, the tourist placed on it (Null where none was).
using TvkoTranspTypeByAge = std::function<Variant(const Variant& BirthDate, const std::vector<int32_t>& ListedTypes)>;
using TvkoTranspBelowInitialAge = std::function<bool(const Variant& BirthDate)>;
std::vector<Variant> PlaceTranspTourists(const std::vector<TvkoTranspSeatSlot>& Seats,
                                         const std::vector<TvkoTranspBookTourist>& Tourists,
                                         const TvkoTranspTypeByAge& TypeByAge,
                                         const TvkoTranspBelowInitialAge& BelowInitialAge);

// The reservation mark a seat is saved with: 3 with a ticket or reservation number; 2 when the leg
// has reservation rows and none holds seats on request; else 0.
int32_t TranspSeatReservedMark(bool HasTicketOrReservationNumber, bool LegHasReservationRows, bool AnyRowByRequest);

// A tourist change in one leg of a round trip is mirrored to the same seat of the other leg,
// always: the two legs must carry the same tourists for the order to save.
bool TranspMirrorsTouristChange(bool IsRoundTrip, bool OtherLegHasSeat);
