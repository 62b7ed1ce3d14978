// The offer search's answer as the client reads it: a packet of offers (one per hotel, room category,
// quota line and stay), each with the places of its room placing by tourist type, and each place
// with the services and accommodation packets its tourist takes with the stay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "availability/vkoOfferSearch.h"
#include "runtime/Variant.h"

class TDataSet;

// A service a tourist of an offer's place takes with the stay: ordered beside the room
// (IsAdditionalService) or part of its price; its price for the stay, the tourists a group service
// takes at most, and the tourist data it asks for (a profile class; empty: none).
struct TvkoOfferPlaceService {
  bool IsAdditionalService = false;
  int32_t ServiceId = 0;
  double BeginDate = 0;
  Variant MaxGroup, SaleCost;
  std::string TouristProfileClsid;
};
// An accommodation packet a tourist of an offer's place takes with the stay (in its price): from
// its first day (BeginDate) to EndDate, for OrderAmount days.
struct TvkoOfferPlacePacket {
  int32_t AbodePacketId = 0, OrderAmount = 0;
  double BeginDate = 0, EndDate = 0;
};
// The places of one tourist type in a room of the offer, and a place's share of its price.
struct TvkoOfferPlace {
  int32_t TouristTypeId = 0, Quantity = 0;
  bool IsAdditional = false;
  Variant AverageCost;
  std::vector<TvkoOfferPlaceService> Services;
  std::vector<TvkoOfferPlacePacket> Packets;
};
// Appends the packets of a place to Packets, the nested packets of the place that dataset's
// master stands on (Id, AbodePacketId, BeginDate, EndDate, BeginDateInt, OrderAmount); FirstId: the
// Id of the first row, the next ones counting on.
void AppendOfferPlacePackets(TDataSet& Packets, const TvkoOfferPlace& Place, int64_t FirstId);

// One offer row as the dialogs read it.
struct TvkoOfferRow {
  int32_t Id = 0, HotelId = 0, RoomCategoryId = 0, HotelContractId = 0, HotelQuotaId = 0, HotelVisitTimetableId = 0;
  int32_t HotelSetId = 0, Nights = 0, Quantity = 0, CurrencyId = 0;
  std::string HotelName, RoomCategoryName, ReservationLine;
  double BeginDate = 0, EndDate = 0;
  Variant Cost;
  bool Confirm = false, OnArrivalPayment = false;
  // Paid at the hotel by a private person; as priced for this buyer, paid beforehand.
  bool HiddenOnArrivalPayment = false;
  int32_t PriceStatus = 0;  // 0 priced, 2 no price, 5 no exchange rate, above 10 to be confirmed
  // A quota line of an order's booking: its quota's name, and whether rooms beyond Quantity go by
  // request.
  std::string QuotaName;
  bool ByRequest = false;
  // The tourist data its hotel's contract asks of every tourist booked (a profile class; empty: none).
  std::string TouristProfileClsId;
  // The price is the one of the promo action the search was asked for.
  bool WithinPromoAction = false;
  // The room placing the searched tourists take in a room of the offer (0: none named).
  int32_t RoomPlacingId = 0;
  // The room category's room type (0: none).
  int32_t RoomTypeId = 0;
  // Booked now, after its quota's stop sale, the rooms wait for the hotel's confirmation.
  bool StopSaleConfirm = false;
  // An offer of an agency's block (0: of the quota) and the block's name.
  int32_t BlockId = 0;
  std::string BlockName;
  // The places of its room placing by tourist type.
  std::vector<TvkoOfferPlace> Places;
};
std::vector<TvkoOfferRow> ReadOfferRows(const Variant& Packet);
// The number of offers a search stopped at, as the portion it stopped on tells (0: none left out).
int32_t OfferPacketPartialCount(const Variant& Packet);
TvkoOfferPacketReader OfferPacketReader();
