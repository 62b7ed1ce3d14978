// What one cell of the seat availability board says, as pure decisions: a trip's seats of a class on
// a day (the board provider's cell row), its caption, hint, error text, whether it may be chosen,
// and its style; and the text of a trip's timetable in a hint.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Variant.h"

struct TvkoTranspSeatCell {
  double DepartureDate = 0;  // as read (it may carry a time of day)
  int32_t SeatQuantity = 0;
  int32_t CanByRequest = 0;  // 0 no, 1 yes, other values are errors
  int32_t StopSaledSeatQuantity = 0;
  int32_t EnabledQuotaQuantity = 1;
  int32_t HasStopSaled = 0;
  int32_t HasByRequestAfterStopSale = 0;
  bool ZeroQuantityQuota = false;
  Variant TouristTypeAvailId{int32_t(1)};  // empty: the class was removed from the trip's service set
  int32_t TripTimetableId = 0;
  int32_t HasRemoting = 0;
  Variant DepartureTime, ArrivalTime;
  bool TripTimetableState = false;  // the trip's timetable is not in force
  // The day's quantity was never set (the cell's SeatQuantityInit is 0): nothing is shown, not 0.
  bool QuantityInit = true;
};

// The quantity was never initialised: a cell of no seats, not by request, whose quantity was not set.
bool IsTranspSeatNotInitialised(const TvkoTranspSeatCell& C);

enum class TvkoTranspSeatStyle : uint8_t { Error, Disabled, StopSaleSeats, Available, NoSeats };

// Seats exist only in a remote reservation system.
bool IsTranspSeatRemoteOnly(const TvkoTranspSeatCell& C);
bool IsTranspSeatByRequest(const TvkoTranspSeatCell& C);
bool TranspSeatHasError(const TvkoTranspSeatCell& C);
std::string TranspSeatErrorText(const TvkoTranspSeatCell& C);
std::string TranspSeatCaption(const TvkoTranspSeatCell& C);
// The lines a row adds to a cell's hint.
struct TvkoTranspSeatHintRow {
  bool Present = false;       // the cell has a row
  Variant NowDatetime;        // the row's now
  bool HasTimetable = false;  // the board tells timetables
  std::string TimetableText;
  bool RestDay = false;
};
std::string TranspSeatHint(const TvkoTranspSeatCell& C, const TvkoTranspSeatHintRow& Row);
// Every seat of the day is stop-saled and the user may not book after a stop sale.
bool IsTranspSeatDisabled(const TvkoTranspSeatCell& C, bool MayReserveAfterStopSale);
TvkoTranspSeatStyle TranspSeatStyle(const TvkoTranspSeatCell& C, double Now);
// "Отправление: <port>: <terminal> в hh:mm" and "Прибытие: …" on two lines.
std::string TranspTimetableText(const std::string& DeparturePort, const std::string& DepartureTerminal, const Variant& DepartureTime,
                                const std::string& ArrivalPort, const std::string& ArrivalTerminal, const Variant& ArrivalTime);
