// Rules of transfer orders that need no screen: the stop-sale period of a transfer over its offer
// rows, the refusal of an agency's annulment of a non-standard transfer and who may tick a seat's
// confirmation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The smallest stop-sale period (hours) that is not 0 over the offer rows of one transfer; 0 when
// no row has one. The order of the rows does not matter.
int32_t TransferStopSalePeriod(const std::vector<int32_t>& Periods);

// Whether a start lies within the stop-sale period: the start has come, or the hours from now to
// it are at most the period. Both instants in UTC, as date-times.
bool IsTransferWithinStopSale(int32_t PeriodHours, double NowDateTime, double StartDateTime);

// The agency edition may not annul a transfer of type 2: the refusal, on two lines.
std::string TransferAgencyAnnulRefusal();

// What decides whether a seat's "Подтверждено" may be changed by the user.
struct TvkoTransferSeatConfirmEdit {
  bool AgentClient = false;
  int32_t TransferType = 0;
  bool ConfirmedEmpty = true;  // no confirmation is needed
  bool Confirmed = false;      // the value now
  bool WasConfirmed = false;   // the stored value
  bool Avoided = false;
  bool CancelRight = false;    // asoOrderBookCancelConfirmedStatusChange
  bool ConfirmRight = false;   // asoOrderBookAllowConfirmedStatusChange
  // The other cells of the seat's row.
  bool TypeInStateAllowed = true;     // the order's invoice state lets tourist types change
  bool OrderChangeAllowed = true;     // the book lets the order change
  bool SupplierPenaltyRight = false;  // asoOrderBookSupplierPenalty
  bool CustomerPenaltyRight = false;  // asoOrderBookCustomerPenalty
};
// An agency edits nothing on a transfer without a contract; a seat that needs no confirmation has
// nothing to change; without the right to cancel confirmations the mark stays as it is; a seat not
// yet confirmed is confirmed only where a confirmed status may be set (never by an agency, nor on
// an annulled seat, nor over a stored confirmation).
bool TransferSeatConfirmEditable(const TvkoTransferSeatConfirmEdit& S);

// The cells of a seat's row the user may edit.
enum class TvkoTransferSeatCell { Tourist, TouristType, Confirmed, SupplierPenalty, CustomerPenalty };
// An agency edits nothing on a transfer without a contract. The tourist and the tourist type of a
// live seat (an annulled seat keeps whom it was annulled for); the type only while the invoice
// state allows types to change. A penalty only of an annulled seat, with its side's right, while
// the order may change. The confirmation as above.
bool TransferSeatCellEditable(TvkoTransferSeatCell Cell, const TvkoTransferSeatConfirmEdit& S);

// What decides whether the seats of a transfer order need the supplier's confirmation.
struct TvkoTransferConfirmNeed {
  int32_t TransferType = 0;
  bool HasTransfer = false;
  bool ContractInStopSale = false;      // the contract of the chosen supplier or organisation
  bool PartnerAfterStopSale = false;    // that partner still takes orders, by request
  bool HasVehicle = false;              // a vehicle is wished
  bool VehicleNeedsConfirm = false;     // the wished vehicle on this transfer asks for it
  bool ZoneNeedsConfirm = false;        // a zone of the route asks for it
};
// A contract in stop sale whose partner takes orders by request needs it; without a wished
// vehicle a transfer without a contract always needs it, others by their zones; a wished vehicle
// needs it by its own rule or by the zones.
bool TransferOrderNeedsConfirm(const TvkoTransferConfirmNeed& N);
