// The transfers the stand-in offers with a stay in a hotel, and books when they are chosen with it:
// a transfer of a transfer zone the hotel lies in, from each of the zone's ports in the transfer's
// departure town (or any port of the zone when it names no town).
#pragma once

#include <cstdint>
#include <vector>

class TAppServerDatabase;

struct THotelTransfer {
  int32_t TransferId = 0, PortId = 0, ZoneId = 0;
  int32_t PortTownId = 0, HotelTownId = 0, SupplierId = 0, TransportId = 0;  // 0: none
  bool Individual = false;
  // The tourists one price carries: a car's seats for an individual transfer, else one.
  int32_t Seats = 1;
};

std::vector<THotelTransfer> HotelTransfers(TAppServerDatabase& Db, int32_t HotelId);

// When a stay's transfer runs (days with their time): met at noon on the check-in day (route 3,
// port to hotel), taken back at ten on the check-out day (route 1, hotel to port).
double StayTransferTime(double CheckIn, int32_t Nights, int32_t Route);
// The hour a key names for that moment.
int32_t StayTransferHour(double When);
