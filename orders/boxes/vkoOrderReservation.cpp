/*
 * Runs one booking for a list of orders: ReserveOrders collects a result per parameter object,
 * lets the board confirm the collected set and then the receiver take it, and hands the set to
 * CancelList on a refusal or an exception. AfterReservation closes the run either way, after the
 * cancellations, and an exception is then passed on to the caller.
 */
#include "orders/boxes/vkoOrderReservation.h"

#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"

void TvkoOrderReservationBooking::AfterReservation(bool Booked) {
  if (Booked && RefreshAfterReservation) RefreshBoard();
}

void TvkoOrderReservationBooking::CancelList(const TvkoReservationResultList& List) {
  for (const auto& Results : List) {
    if (!Results) continue;
    const Variant Key = Results->GetReservationKey();
    if (VarIsEmptyValue(Key)) continue;
    try {
      CancelReservation(Key);
      AfterReservationCancelled();
    } catch (...) {
      // One refused cancellation must not leave the later bookings held on the server.
      if (OnCancelError)
        OnCancelError(Key, std::current_exception());
      else
        HandleExceptionProc(std::current_exception());
    }
  }
}

bool TvkoOrderReservationBooking::ReserveOrders(const std::vector<TvkoReservationParams*>& List,
                                                IvkoReservationResultsReceiver* Receiver) {
  bool Booked = false;
  if (Receiver) {
    TvkoReservationResultList Results;
    try {
      for (TvkoReservationParams* Params : List) {
        if (!Params) continue;
        if (!Params->IsValid()) throw EvkoReservationError(ReservationParamsInvalidText);
        std::shared_ptr<TvkoReservationResults> R = CreateReservationResults(*Params);
        if (!R) continue;
        // Set before ReservationResultCreated, so that the hook can already ask the result for its
        // order number.
        if (auto* B = dynamic_cast<TvkoBoardReservationResults*>(R.get())) B->Params = Params;
        ReservationResultCreated(*R);
        Results.push_back(std::move(R));
      }
      // The receiver is asked only once the board has confirmed.
      if (ConfirmReservationResults(Results) && Receiver->ApplyReservationResults(Results)) {
        // With RefreshAfterReservation set the results are not applied one by one, since
        // AfterReservation reloads the board instead.
        if (!RefreshAfterReservation)
          for (auto& R : Results) ApplyReservationResult(*R);
        Booked = true;
      } else {
        CancelList(Results);
      }
    } catch (...) {
      CancelList(Results);
      AfterReservation(false);
      throw;
    }
  }
  AfterReservation(Booked);
  return Booked;
}

void CancelBoardReservation(TvkoOrderReservationBooking& Board, const Variant& Key) {
  if (!Key.IsNull()) Board.CancelReservation(Key);
}
