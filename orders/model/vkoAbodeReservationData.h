// What the hotel reservation dialog hands to the receiver of a reservation: the offers chosen (the
// accommodation offer structure over a dataset of its own, made by the dialog) with the new
// order's number, the tourist check it asks for, the visit timetable, the prices and the
// additional services ordered.
#pragma once

#include <cstdint>

#include "orders/model/vkoCommonClasses.h"
#include "runtime/Variant.h"

class TvkoOrderPriceList;

class TvkoAbodeReservationParamsData : public TvkoCustomAbodeOrderStructure {
public:
  TvkoAbodeReservationParamsData() : TvkoCustomAbodeOrderStructure(nullptr) {}
  // The number the new order takes: one more than the largest order number of the book.
  Variant OrderNumber;
  // Once the new order is open, tourists whose age does not fit their place's tourist type are
  // taken off it (the user accepted such a tourist, or a place was booked without one).
  bool CheckTouristAges = false;
  // The hotel set's tourist age method, for that check.
  Variant TouristAgeMethod;
  // The visit timetable entry chosen; its quota is the reservation's.
  Variant HotelVisitTimetableId;
  // When the prices were computed.
  Variant PriceDate;
  // The offers' accommodation costs times their rooms; Null when a cost is missing.
  Variant TotalCost;
  Variant CurrencyId;
  int32_t CustomerKind = 0;
  // The additional services ordered; owned by the dialog.
  TvkoOrderPriceList* OrderPriceList = nullptr;
};
