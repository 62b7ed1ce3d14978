// The booking of an accommodation order's rooms from its hotel's contract quotas, as the box asks
// for it: what the booking is for, the ReservationData document of the rooms chosen, and the hook
// through which the box opens the hotel reservation dialog (installed by the availability screens,
// which own the dialog).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TvkoOrderBookAbodeOrderEditBox;

// Rooms already chosen elsewhere (offers picked in a search) for a line of the quotas: its quota,
// visit timetable and room placing (0: any).
struct TvkoAbodeWantedRooms {
  int32_t HotelQuotaId = 0, HotelVisitTimetableId = 0, RoomPlacingId = 0, Count = 0;
};

// What the booking is for.
struct TvkoAbodeReservationRequest {
  Variant HotelId, RoomCategoryId, HotelSetId;
  double BeginDate = 0, EndDate = 0;          // the stay's days (check-in day, check-out day)
  double BeginDateTime = 0, EndDateTime = 0;  // as the order stores them
  Variant HotelQuotaId, HotelVisitTimetableId;  // the line to start on (none: the first)
  Variant AbodeBlockGroupId = Variant::Null();   // the block group the rooms are held in (Null: none)
  int32_t OrderNumber = 1;
  int32_t DocNumber = 0;  // the book's number (0 for a new book)
  std::string HotelName, RoomCategoryName, BlockName;
  // The rooms the dialog starts with (none: one room on the line of HotelQuotaId, else the first).
  std::vector<TvkoAbodeWantedRooms> Rooms;
};

// The rooms of one line that a booking asks for, each with the given places (tourist type, additional).
struct TvkoAbodeReservationRooms {
  std::string Line;
  int32_t Count = 0;
  std::vector<std::pair<int32_t, bool>> Places;
};
// The ReservationData document of the rooms of every line, in order; the places without tourists
// (they are seated after the booking).
std::string BuildAbodeReservationDocument(const std::vector<TvkoAbodeReservationRooms>& Rooms);
std::string BuildAbodeReservationDocument(const std::string& Line, int32_t Count,
                                          const std::vector<std::pair<int32_t, bool>>& Places);

// Runs the hotel reservation dialog for the box's order; answers the booked packet (empty when
// nothing was booked). Unset: the box cannot book from the quotas.
using TvkoAbodeReservationDialogRun =
    std::function<Variant(TvkoOrderBookAbodeOrderEditBox& Box, const TvkoAbodeReservationRequest& Request)>;
TvkoAbodeReservationDialogRun& AbodeReservationDialogHook();
