// The booking protocol shared by every reservation board: the owner hands a list of parameter
// objects (one per order), the board books each on the server, decides whether the results may
// stand and offers them to its owner; a refusal or any failure cancels every booking of the run.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orders/boxes/vkoReservationResults.h"
#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

class EvkoReservationError : public Exception {
public:
  using Exception::Exception;
};

inline constexpr char ReservationParamsInvalidText[] = "Параметры бронирования не корректны!";

// What a board is asked to book for one order.
class TvkoReservationParams {
public:
  virtual ~TvkoReservationParams() = default;
  Variant OrderKey;  // the order number of the order the booking is for
  virtual bool IsValid() const = 0;
};

// The outcome of booking one order on a board (the results and the owner's receiver are the order
// boxes' own types): the parameters it was booked for, set by the run; lives for one run only.
class TvkoBoardReservationResults : public TvkoReservationResults {
public:
  using TvkoReservationResults::TvkoReservationResults;
  const TvkoReservationParams* Params = nullptr;  // not owned: the caller's list owns it
  Variant GetOrderNumber() const override { return Params ? Params->OrderKey : Variant(); }
  const TvkoReservationParams* GetParams() const { return Params; }
};

using TvkoReservationResultList = TvkoReservationResultsList;

// The booking side of a reservation board.
class TvkoOrderReservationBooking {
public:
  virtual ~TvkoOrderReservationBooking() = default;
  bool RefreshAfterReservation = true;

  // Books the orders of List (items that are no parameters are skipped: nil entries). Receiver is
  // the owner's interface (nil: the owner takes no results, nothing is booked). True only when
  // every step succeeded and the owner took the results.
  bool ReserveOrders(const std::vector<TvkoReservationParams*>& List, IvkoReservationResultsReceiver* Receiver);

  // Cancels each booked result of the list. A failing cancellation does not stop the others: every
  // error is reported through OnCancelError (default: the application's exception handler).
  void CancelList(const TvkoReservationResultList& List);
  std::function<void(const Variant& Key, std::exception_ptr Error)> OnCancelError;

  virtual void ApplyReservationResult(TvkoReservationResults&) {}
  virtual void ReservationResultCreated(TvkoReservationResults&) {}
  // The base refreshes the board after a successful run when RefreshAfterReservation is set.
  virtual void AfterReservation(bool Booked);
  virtual void AfterReservationCancelled() {}
  virtual bool ConfirmReservationResults(const TvkoReservationResultList& List) = 0;
  virtual void CancelReservation(const Variant& Key) = 0;
  virtual std::shared_ptr<TvkoReservationResults> CreateReservationResults(const TvkoReservationParams& Params) = 0;
  // The board's reload (the load box's Refresh).
  virtual void RefreshBoard() {}
};

// The order book editor's cancellation of a board booking: nothing when Key is Null.
void CancelBoardReservation(TvkoOrderReservationBooking& Board, const Variant& Key);
