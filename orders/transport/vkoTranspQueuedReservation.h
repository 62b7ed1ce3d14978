// The queued booking of transport legs: each leg's seats by tourist type are held on its quota or
// agency block (call 312), the results of the run are confirmed in "Результаты бронирования" and
// handed to the transport order box, which writes them into its legs. A refusal anywhere releases
// every leg the run held (313).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoOrderReservation.h"
#include "runtime/Variant.h"

class QWidget;
class TvkoTranspReservationResultsDialog;

// What one leg is booked on: the trip and day, the quota or block row chosen in the seat
// reservation dialog, and the seats of each tourist type (type, round-trip mark, quantity as
// three 32-bit integers a pair).
struct TvkoTranspReservationInfo {
  Variant TripId, SupplierId, DepartureDate, DocNumber, DocDate, TranspQuotaId, TranspQuotaShortName,
      TouragencyTranspBlockId, GroupBlockShortName, TransportClassId, TouristTypeSeatQuantities, CarrierId;
  bool TQCalcRoundTripByDeparturePrice = false;
  Variant NoSeatCount;  // Null: the leg allows no tourists without seat
  bool NeedConfirm = false;  // every seat awaits a confirmation
};

class TvkoTranspReservationParams : public TvkoReservationParams {
public:
  TvkoTranspReservationInfo Info;
  bool IsBack = false;
  // Complete when the trip, day, quota and seats are all given.
  bool IsValid() const override;
};

class TvkoTranspReservationResults : public TvkoBoardReservationResults {
public:
  TpulClientDataSet Rows;  // TranspReservationId, TouristTypeId, IsRoundTrip, SeatQuantity, SeatQuantityByRequest, ErrorCode
  // The rows were read, and none has an error.
  bool IsReserved() const override;
  // The held seats' reservation ids, Null unless the booking succeeded.
  Variant GetReservationKey() const override;
  const TvkoTranspReservationParams* TranspParams() const { return dynamic_cast<const TvkoTranspReservationParams*>(Params); }
};

class TvkoTranspQueuedBooking : public TvkoOrderReservationBooking {
public:
  explicit TvkoTranspQueuedBooking(QWidget* DialogParent) : FDialogParent(DialogParent) { RefreshAfterReservation = false; }
  // The rights of the booking user sent as "@UserKind": bit 0 after a stop of sale, bit 1 on a past day.
  int32_t StateFlags = 0;
  bool ConfirmReservationResults(const TvkoReservationResultList& List) override;
  void CancelReservation(const Variant& Key) override;
  std::shared_ptr<TvkoReservationResults> CreateReservationResults(const TvkoReservationParams& Params) override;

private:
  QWidget* FDialogParent;
};
