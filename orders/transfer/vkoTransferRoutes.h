// What a transfer order's route kind and transfer type decide, as pure functions: the route a
// stored row was saved with, the endpoints each kind edits and clears, when a route is complete
// enough to look for transfers, which transfers the linked orders allow, the seats an order may
// take and how one is deleted, and the texts of the transfer box that carry numbers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// Route values: 0 hotel to port, 1 hotel to hotel, 2 port to hotel, 3 port to port.
struct TvkoTransferRouteKind {
  bool Known = false;
  bool DepartureHotel = false;  // else a port
  bool ArrivalHotel = false;
  const char* Text = "";
  const char* DepartureCaption = "";
  const char* ArrivalCaption = "";
};
TvkoTransferRouteKind TransferRouteKind(int32_t Route);
// The texts of the route and type lists, by value.
const std::vector<std::string>& TransferRouteTexts();
const std::vector<std::string>& TransferTypeTexts();

// The route of a stored row from the endpoints it holds (the current one when they do not say).
struct TvkoTransferStoredEndpoints {
  bool DeparturePort = false, DepartureHotel = false;  // the hotel by reference or by its free name
  bool ArrivalPort = false, ArrivalHotel = false;
};
int32_t StoredTransferRoute(const TvkoTransferStoredEndpoints& E, int32_t Current);
// The type of a stored row: 2 without a transfer, 1 for an individual transfer, else 0.
int32_t StoredTransferType(bool HasTransfer, bool Individual);

// The fields an endpoint of a route kind owns (cleared when the route kind changes).
const std::vector<const char*>& TransferEndpointFields(bool Departure, bool Hotel);

// Whether the edits a transfer search needs hold values: the side's hotel (or, for type 2, its
// free name) or port, the start, and both points.
struct TvkoTransferRouteValues {
  bool DeparturePoint = false, ArrivalPoint = false, Start = false;
  bool DepartureHotel = false, DepartureHotelName = false, DeparturePort = false;
  bool ArrivalHotel = false, ArrivalHotelName = false, ArrivalPort = false;
};
bool IsTransferRouteComplete(int32_t Route, bool NonStandard, const TvkoTransferRouteValues& V);

// Which transfers the linked orders allow, by the transfer's AbodeTranspNecessary.
struct TvkoTransferLinks {
  bool DepartureAbode = false, ArrivalAbode = false, DepartureTransp = false, ArrivalTransp = false;
};
bool IsTransferAllowedByLinks(int32_t AbodeTranspNecessary, const TvkoTransferLinks& L);
// Whether a transfer is in the list of the type: type 2 offers none, 0 group and 1 individual
// transfers; a transfer in stop sale only when by request or for the stop-sale right.
bool IsTransferOfferedForType(int32_t TransferType, bool Individual, bool InStopSale, bool ByRequest, bool StopSaleRight);

// Whether a supplier or organisation is offered: c its contract in stop sale, r available after
// the stop, t the transfer in stop sale, R the stop-sale right, before and after ordering.
bool IsTransferPartnerOffered(bool Ordered, bool ContractStopSale, bool AvailableAfter, bool TransferStopSale, bool StopSaleRight);

// The delete of a tourist row: r, and whether it may only be annulled.
struct TvkoTransferSeatDelete {
  bool Allowed = false;
  bool OnlyAnnul = false;
};
struct TvkoTransferSeatRow {
  int32_t TransferType = 0;
  Variant IsConfirmed;
  bool IsAvoided = false;
  bool HasCustomerPenalty = false;
  bool OrderStored = false;
  bool HasCostValue = false;
  bool Invoiced = false;  // the order's invoice state is 3 to 8
  bool LastRow = false;
};
TvkoTransferSeatDelete CanDeleteTransferSeat(const TvkoTransferSeatRow& R);
// Whether a tourist row whose delete was refused may be annulled instead: a row without a seat
// that is not annulled; a seat that is not annulled and is confirmed or needs no confirmation,
// but not on an individual transfer of two or more seats (those seats are only deleted).
bool CanAnnulTransferSeat(const TvkoTransferSeatRow& R, bool NoSeat, bool Individual, int32_t SeatQuantity);

// "Количество мест данного трансфера не может превышать %d. В заказ добавлено %s".
std::string TransferPlaceCountText(int32_t Max, int32_t Position);
// The seat cell of a tourist row: "(#n)", "(Без места)", or empty for an annulled row.
std::string TransferDisplaySeat(int32_t RecordNumber, int32_t TouristTypeId, bool IsAvoided);
// The first word of a full name (the name board of an individual transfer).
std::string NameBoardOf(const std::string& FullName);

// Hotels and trips of an endpoint are chosen from a list or typed (manual input). Which of the two
// inputs a save clears when both hold a value: the one the mode hides.
enum class TvkoTransferHiddenInput { None, Reference, Text };
TvkoTransferHiddenInput TransferHiddenInput(bool HasReference, bool HasText, bool Manual);
// Whether a side's trip is typed rather than chosen: a typed number, no port yet, or no active trip
// of the side's list at the port.
bool IsTransferTripManual(bool HasTripNumber, bool HasPort, bool PortHasTrips);
// A caption whose value was not taken from a linked order gets "*" (shown with "Требует уточнения").
struct TvkoTransferCaption {
  std::string Text;
  std::string Hint;
};
TvkoTransferCaption TransferPendingCaption(const std::string& Caption, bool HasValue, bool Linked);

// Whether a start date may be typed (days, the time ignored): a stored contract transfer stays in
// its contract's period; the agency edition does not move a stored order; a day before today needs
// the backdating right.
struct TvkoTransferStartRule {
  bool ContractPeriod = false;  // the stored order's contract was found
  double ContractBegin = 0, ContractEnd = 0;
  bool Stored = false, Agency = false, Backdating = false;
  double Today = 0;
};
bool IsTransferStartAllowed(double Date, const TvkoTransferStartRule& R);
