/*
 * Pure decisions about a transfer order, taken from flags and small codes. StoredTransferRoute and
 * StoredTransferType turn a saved row into the route and type codes; TransferRouteKind turns a
 * route code into its endpoint kinds, which IsTransferRouteComplete uses to choose the values to
 * check. The other functions stand alone and judge offers, seats, inputs or dates from their
 * arguments. The only shared state is constant lists, built on first use and returned by
 * reference.
 */
#include "orders/transfer/vkoTransferRoutes.h"

#include <cmath>

#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

TvkoTransferRouteKind TransferRouteKind(int32_t Route) {
  switch (Route) {
    case 0: return {true, true, false, "Отель -> Порт", "Отель встречи", "Порт назначения"};
    case 1: return {true, true, true, "Отель -> Отель", "Отель встречи", "Отель назначения"};
    case 2: return {true, false, true, "Порт -> Отель", "Порт встречи", "Отель назначения"};
    case 3: return {true, false, false, "Порт -> Порт", "Порт встречи", "Порт назначения"};
    // An unknown code gives Known = false and empty texts, so IsTransferRouteComplete refuses it
    // without looking at the values.
    default: return {};
  }
}

// The index is the route code, so the order and the wording must stay in step with the cases of
// TransferRouteKind.
const std::vector<std::string>& TransferRouteTexts() {
  static const std::vector<std::string> Texts = {"Отель -> Порт", "Отель -> Отель", "Порт -> Отель", "Порт -> Порт"};
  return Texts;
}

const std::vector<std::string>& TransferTypeTexts() {
  static const std::vector<std::string> Texts = {"Групповой", "Индивидуальный", "Не по договору"};
  return Texts;
}

// A port outranks a hotel on either side: with DeparturePort set, DepartureHotel is not looked at.
// A departure without an arrival, or no departure at all, falls through to Current.
int32_t StoredTransferRoute(const TvkoTransferStoredEndpoints& E, int32_t Current) {
  if (E.DeparturePort) {
    if (E.ArrivalPort) return 3;
    if (E.ArrivalHotel) return 2;
  } else if (E.DepartureHotel) {
    if (E.ArrivalHotel) return 1;
    if (E.ArrivalPort) return 0;
  }
  return Current;
}

int32_t StoredTransferType(bool HasTransfer, bool Individual) { return !HasTransfer ? 2 : Individual ? 1 : 0; }

// DepartureDateTime and DeparturePointId stand in both departure lists, so they belong to the
// departure whichever kind it has. The lists are static because callers get a reference.
const std::vector<const char*>& TransferEndpointFields(bool Departure, bool Hotel) {
  static const std::vector<const char*> DepHotel = {"DepartureHotelId",      "DepartHotelName_multilanguage", "DepartureDateTime",
                                                    "DepartureCheckoutTime", "DeparturePointId",              "LinkedDepartureAbodeOrderId"};
  static const std::vector<const char*> DepPort = {"DeparturePortId",   "DepartureTripId",  "DepartureTripNumber",
                                                   "DepartureDateTime", "DeparturePointId", "LinkedDepartureTranspOrderId"};
  static const std::vector<const char*> ArrHotel = {"ArrivalHotelId", "ArrivalHotelName_multilanguage", "ArrivalPointId",
                                                    "ArrivalCheckInTime", "LinkedArrivalAbodeOrderId"};
  static const std::vector<const char*> ArrPort = {"ArrivalPortId", "ArrivalTripId", "ArrivalTripNumber", "ArrivalPointId",
                                                   "LinkedArrivalTranspOrderId"};
  return Departure ? (Hotel ? DepHotel : DepPort) : (Hotel ? ArrHotel : ArrPort);
}

// A free hotel name counts only with NonStandard and only on a hotel side. Route 0 with a typed
// departure name, an arrival port, a start and both points is complete when NonStandard is true,
// and incomplete otherwise.
bool IsTransferRouteComplete(int32_t Route, bool NonStandard, const TvkoTransferRouteValues& V) {
  const TvkoTransferRouteKind K = TransferRouteKind(Route);
  if (!K.Known) return false;
  const bool Departure = K.DepartureHotel ? (V.DepartureHotel || (NonStandard && V.DepartureHotelName)) : V.DeparturePort;
  const bool Arrival = K.ArrivalHotel ? (V.ArrivalHotel || (NonStandard && V.ArrivalHotelName)) : V.ArrivalPort;
  return Departure && Arrival && V.Start && V.DeparturePoint && V.ArrivalPoint;
}

// The pairs cross over: departure abode goes with arrival transport, arrival abode with departure
// transport. A departure abode alone sets A, so 1 and 3 allow the transfer while 2 and 4 refuse
// it. Without links 1 to 4 all refuse; any other value asks for nothing.
bool IsTransferAllowedByLinks(int32_t AbodeTranspNecessary, const TvkoTransferLinks& L) {
  const bool A = (L.DepartureAbode && !L.ArrivalTransp) || (L.ArrivalAbode && !L.DepartureTransp);
  const bool T = (L.ArrivalTransp && !L.DepartureAbode) || (L.DepartureTransp && !L.ArrivalAbode);
  const bool AT = (L.DepartureAbode && L.ArrivalTransp) || (L.ArrivalAbode && L.DepartureTransp);
  switch (AbodeTranspNecessary) {
    case 1: return AT || A;
    case 2: return AT || T;
    case 3: return A || T || AT;
    case 4: return AT;
    default: return true;
  }
}

bool IsTransferOfferedForType(int32_t TransferType, bool Individual, bool InStopSale, bool ByRequest, bool StopSaleRight) {
  if (TransferType == 2) return false;
  if (TransferType == 0 && Individual) return false;
  if (TransferType == 1 && !Individual) return false;
  return StopSaleRight || !InStopSale || ByRequest;
}

// Before ordering, one of the three reasons is enough. Once ordered, a partner available after the
// stop is judged by the transfer's own stop sale, and StopSaleRight counts only for the others.
bool IsTransferPartnerOffered(bool Ordered, bool ContractStopSale, bool AvailableAfter, bool TransferStopSale, bool StopSaleRight) {
  if (!Ordered) return StopSaleRight || !ContractStopSale || AvailableAfter;
  if (AvailableAfter) return !ContractStopSale || TransferStopSale;
  return !ContractStopSale || StopSaleRight;
}

TvkoTransferSeatDelete CanDeleteTransferSeat(const TvkoTransferSeatRow& R) {
  // A refusal normally points to annulment instead. The annulled row with a customer penalty is
  // the exception: neither way is open.
  auto Result = [](bool Allowed) { return TvkoTransferSeatDelete{Allowed, !Allowed}; };
  if (R.IsAvoided) return R.HasCustomerPenalty ? TvkoTransferSeatDelete{false, false} : Result(true);
  if (!R.OrderStored) return Result(true);
  // Null is kept apart from false: for type 0 without a cost value, only an explicit "not
  // confirmed" on an order not invoiced lets the row go.
  const bool Null = VarIsEmptyValue(R.IsConfirmed);
  const bool Confirmed = !Null && VarToBoolOrFalse(R.IsConfirmed);
  if (R.TransferType == 0) {
    if (!R.HasCostValue) return Result(!(Null || R.Invoiced || Confirmed));
    return Result(!R.LastRow);
  }
  // Here an unconfirmed seat that is not invoiced may go even as the last row; otherwise the order
  // must keep one row.
  if (!R.Invoiced && !Null && !Confirmed) return Result(true);
  return Result(!R.LastRow);
}

bool CanAnnulTransferSeat(const TvkoTransferSeatRow& R, bool NoSeat, bool Individual, int32_t SeatQuantity) {
  if (R.IsAvoided) return false;
  if (NoSeat) return true;
  const bool ConfirmedOrFree = VarIsEmptyValue(R.IsConfirmed) || VarToBoolOrFalse(R.IsConfirmed);
  return ConfirmedOrFree && !(Individual && SeatQuantity >= 2);
}

std::string TransferPlaceCountText(int32_t Max, int32_t Position) {
  // Position is the place being added, so the text counts those before it: position 4 reports 3.
  const int32_t Added = Position - 1;
  return "Количество мест данного трансфера не может превышать " + std::to_string(Max) + ". В заказ добавлено " +
         SelectPluralForm(Added, "место|места|мест", true);
}

std::string TransferDisplaySeat(int32_t RecordNumber, int32_t TouristTypeId, bool IsAvoided) {
  if (IsAvoided) return std::string();
  if (TouristTypeId == 2) return "(Без места)";
  return "(#" + std::to_string(RecordNumber) + ")";
}

std::string NameBoardOf(const std::string& FullName) {
  const size_t Blank = FullName.find(' ');
  return Blank == std::string::npos ? FullName : FullName.substr(0, Blank);
}

// Unless both inputs hold a value there is nothing to clear, so a lone value survives even when
// its input is hidden.
TvkoTransferHiddenInput TransferHiddenInput(bool HasReference, bool HasText, bool Manual) {
  if (!HasReference || !HasText) return TvkoTransferHiddenInput::None;
  return Manual ? TvkoTransferHiddenInput::Reference : TvkoTransferHiddenInput::Text;
}

bool IsTransferTripManual(bool HasTripNumber, bool HasPort, bool PortHasTrips) {
  return HasTripNumber || !HasPort || !PortHasTrips;
}

TvkoTransferCaption TransferPendingCaption(const std::string& Caption, bool HasValue, bool Linked) {
  if (HasValue && !Linked) {
    std::string Marked = Caption;
    Marked += '*';
    return {Marked, "Требует уточнения"};
  }
  return {Caption, std::string()};
}

// Whole days are compared, so both ends of the period count: with an end of 46599.0 a start at
// 46599.75 passes. Backdating lifts only the check against today, not the period or the agency's
// ban.
bool IsTransferStartAllowed(double Date, const TvkoTransferStartRule& R) {
  const double Day = std::floor(Date);
  if (R.ContractPeriod && (Day < std::floor(R.ContractBegin) || Day > std::floor(R.ContractEnd))) return false;
  if (R.Agency && R.Stored) return false;
  return R.Backdating || Day >= std::floor(R.Today);
}
