/*
 * Books transport legs by two calls to the order book module, one that holds seats and one that
 * releases them. CreateReservationResults sends a leg's parameters and stores the answered rows in
 * a results object; IsReserved and GetReservationKey then read those rows, and CancelReservation
 * takes such a key. The confirmation dialog works on the same row sets, without copying them
 * first.
 */
#include "orders/transport/vkoTranspQueuedReservation.h"

#include <exception>

#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/transport/vkoTranspReservationResultsDlg.h"
#include "protocol/protTransport.h"
#include "runtime/pulVariants.h"

using vko_fields::ValueOf;

bool TvkoTranspReservationParams::IsValid() const {
  // A block is not required: TouragencyTranspBlockId may be empty, while the quota may not.
  return !VarIsEmptyValue(Info.TripId) && !VarIsEmptyValue(Info.DepartureDate) && !VarIsEmptyValue(Info.TranspQuotaId) &&
         !VarIsEmptyValue(Info.TouristTypeSeatQuantities);
}

bool TvkoTranspReservationResults::IsReserved() const {
  // Walking the rows moves the dataset's cursor, which needs a non-const set; the bookmark puts
  // the cursor back, so a caller in the middle of the rows keeps its place.
  auto& D = const_cast<TpulClientDataSet&>(Rows);
  if (!D.Active() || D.IsEmpty() || !D.FindField("ErrorCode")) return false;
  bool Clean = true;
  const TBookmark Mark = D.GetBookmark();
  for (D.First(); !D.Eof(); D.Next())
    if (VarToIntOrZero(ValueOf(&D, "ErrorCode")) != 0) Clean = false;
  D.GotoBookmark(Mark);
  return Clean;
}

Variant TvkoTranspReservationResults::GetReservationKey() const {
  if (!IsReserved()) return Variant::Null();
  auto& D = const_cast<TpulClientDataSet&>(Rows);
  std::vector<Variant> Ids;
  const TBookmark Mark = D.GetBookmark();
  // Rows without an id are skipped, and when none has one the key is Null rather than an empty
  // array.
  for (D.First(); !D.Eof(); D.Next())
    if (const Variant Id = ValueOf(&D, "TranspReservationId"); !VarIsEmptyValue(Id)) Ids.push_back(Variant(VarToIntOrZero(Id)));
  D.GotoBookmark(Mark);
  return Ids.empty() ? Variant::Null() : VarArrayOf(Ids);
}

std::shared_ptr<TvkoReservationResults> TvkoTranspQueuedBooking::CreateReservationResults(const TvkoReservationParams& Params) {
  const auto* P = dynamic_cast<const TvkoTranspReservationParams*>(&Params);
  if (!P) return nullptr;
  auto R = std::make_shared<TvkoTranspReservationResults>();
  const TvkoTranspReservationInfo& I = P->Info;
  // Names in the second slot and values in the third correspond by position, so a new parameter
  // must be added at the same place in both. The last slot receives the answer.
  std::vector<Variant> Args = {
      Variant(),
      Variant("@TouragencyTranspBlockId;@TranspQuotaId;@DepartureDate;@TransportClassId;@TouristTypeSeatQuantities;@UserKind"),
      VarArrayOf({I.TouragencyTranspBlockId, I.TranspQuotaId, I.DepartureDate, I.TransportClassId, I.TouristTypeSeatQuantities,
                  Variant(StateFlags)}),
      Variant()};
  try {
    CallOrderBookModule(protTransport::QueuedReserve, Args);
    std::vector<Variant> Answer;
    if (VarIsArray(Args[3])) VarToVariantArray(Args[3], Answer);
    // An answer that is no array, is empty or starts with an empty value counts as a failed
    // booking.
    if (Answer.empty() || VarIsEmptyValue(Answer.front())) throw Exception("Операция бронирования завершилась неудачно");
    R->Rows.SetData(Answer.front());
    R->Rows.Open();
  } catch (...) {
    R->Rows.Close();
    // The error goes on to the caller, so a results object is returned only when its rows were
    // read.
    throw;
  }
  return R;
}

bool TvkoTranspQueuedBooking::ConfirmReservationResults(const TvkoReservationResultList& List) {
  // Holds plain pointers into the results of List, which keeps owning the rows while the dialog
  // runs.
  std::vector<TDataSet*> Sets;
  for (const auto& R : List)
    if (auto* T = dynamic_cast<TvkoTranspReservationResults*>(R.get())) Sets.push_back(&T->Rows);
  TvkoTranspReservationResultsDialog Dialog(FDialogParent);
  return Dialog.ShowResults(Sets);
}

void TvkoTranspQueuedBooking::CancelReservation(const Variant& Key) {
  std::vector<Variant> Args = {Variant(), Key, Variant::Null(), Variant(true), Variant(false)};
  try {
    CallOrderBookModule(protTransport::CancelReservation, Args);
  } catch (const std::exception& E) {
    // The run is refused all the same; the user learns that the seats stay held.
    ShowError(E.what());
  }
}
