// What the hotel reservation dialog is given beside its record when it does not run on a board
// pick: the availability request whose order it books (the offers of the stay in the request's
// customer's prices, and the order's rooms), or the view whose offers it books (their tourists).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

struct TvkoOfferRow;

// What the reservation dialog of a request asks its request for: the offers of a stay in the
// request's customer's prices and for the order's tourists.
class IvkoAvailabilityRequestProvider {
public:
  virtual ~IvkoAvailabilityRequestProvider() = default;
  virtual std::vector<TvkoOfferRow> LoadOffers(double BeginDate, double EndDate) = 0;
};

// The request's order being booked: its book's and its own number, its tour point, its places
// (with and without a bed), whether a place without a bed takes the services, and per room of the
// order its quota and room placing.
struct TvkoAvailabilityRequestBlock {
  int32_t DocNumber = 0, OrderNumber = 0;
  Variant TourPointId = Variant::Null();
  int32_t PlaceCount = 0, NoPlaceCount = 0;
  bool NoPlaceWithService = false;
  int32_t HotelQuotaId = 0;
  std::vector<int32_t> RoomPlacings;
};

// A view that picked the offers the dialog books: how many tourists travel in a room.
class IvkoMultiReservationMaker {
public:
  virtual ~IvkoMultiReservationMaker() = default;
  virtual int32_t GetTouristCount() = 0;
};
