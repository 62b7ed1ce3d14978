/*
 * Decides a transfer's links from rows and values that the caller passes in, without reading a
 * dataset, showing a dialog or keeping state between calls. The edit box copies its linked-order
 * lists into these rows, asks for a decision and writes the result back itself. An empty value
 * means "not linked", so it is tested before anything is converted to a number or a date.
 */
#include "orders/transfer/vkoTransferLinks.h"

#include "runtime/pulVariants.h"

#include <algorithm>
#include <cmath>

Variant LinkedTranspOrderIdOf(int32_t ChosenId, const std::vector<TvkoTransferTranspRow>& Rows) {
  auto Chosen = std::find_if(Rows.begin(), Rows.end(), [&](const auto& R) { return R.Id == ChosenId; });
  if (Chosen == Rows.end()) return Variant::Null();
  // A return row is stored under its outbound row: with row 5 (back 6) and return row 6, choosing
  // 6 gives 5, and choosing 5 gives 5. A return row that no outbound row names falls through to
  // its own id.
  if (Chosen->IsBackTranspOrder)
    for (const auto& R : Rows)
      if (!VarIsEmptyValue(R.BackTranspOrderId) && VarToIntOrZero(R.BackTranspOrderId) == ChosenId) return Variant(R.Id);
  return Variant(ChosenId);
}

bool IsSameDayNotAfter(const Variant& First, const Variant& Second) {
  if (VarIsEmptyValue(First) || VarIsEmptyValue(Second)) return false;
  const double A = VarToDateOrNoDate(First).Value, B = VarToDateOrNoDate(Second).Value;
  if (A > B) return false;
  // The whole part of a date value is its day, so 46100.25 and 46100.75 agree, while 46100.9 and
  // 46101.1 do not, although they are under five hours apart.
  return std::floor(A) == std::floor(B);
}

TvkoTransferDateCheck CheckTransferLinkedDates(const Variant& Start, const Variant& A, const Variant& B, const Variant& C,
                                               const Variant& D) {
  TvkoTransferDateCheck R;
  R.CorrectTo = Variant::Null();
  const bool Any = !VarIsEmptyValue(A) || !VarIsEmptyValue(B) || !VarIsEmptyValue(C) || !VarIsEmptyValue(D);
  if (!Any) return R;
  R.Agree = IsSameDayNotAfter(A, Start) || IsSameDayNotAfter(Start, C) || IsSameDayNotAfter(Start, B) || IsSameDayNotAfter(D, Start);
  if (!R.Agree)
    for (const Variant* V : {&A, &B, &C, &D})
      if (!VarIsEmptyValue(*V)) {
        R.CorrectTo = *V;
        break;
      }
  return R;
}

std::string TransferDateQuestion() {
  return "Дата начала трансфера не совпадает с датой связанного заказа. Скорректировать дату начала трансфера? \n"
         "Да - дата будет скорректирована в соответствии со связанным заказом.\n"
         "Нет - даты скорректированы не будут.\n"
         "Внимание:\n"
         "Время начала трансфера необходимо скорректировать вручную.";
}

bool NeedsTransferTimeReminder(int32_t TransferType, const Variant& Start) {
  if ((TransferType != 1 && TransferType != 2) || VarIsEmptyValue(Start)) return false;
  const double V = VarToDateOrNoDate(Start).Value;
  // Midnight has no fraction: 46100.0 asks for the reminder, 46100.5 does not.
  return V == std::floor(V);
}

bool OfferReturnTransfer(const Variant& DepartureTranspOrderId, const std::vector<TvkoTransferTranspRow>& Transport,
                         const std::vector<TvkoTransferRow>& Transfers) {
  if (VarIsEmptyValue(DepartureTranspOrderId)) return false;
  const int32_t Id = VarToIntOrZero(DepartureTranspOrderId);
  auto Row = std::find_if(Transport.begin(), Transport.end(), [&](const auto& R) { return R.Id == Id; });
  if (Row == Transport.end() || VarIsEmptyValue(Row->BackTranspOrderId) || Row->IsAvoided) return false;
  for (const auto& T : Transfers)
    if (!T.IsAvoided && !VarIsEmptyValue(T.LinkedArrivalTranspOrderId) && VarToIntOrZero(T.LinkedArrivalTranspOrderId) == Id)
      return false;
  return true;
}

std::string ReturnTransferQuestion(int32_t TransferType) {
  return TransferType == 0 ? "Создать заказ группового трансфера для заказа перевозки обратно?"
                           : "Создать заказ индивидуального трансфера для заказа перевозки обратно?";
}

std::vector<int32_t> TransferTouristsToSeat(const std::vector<int32_t>& LinkedTourists, const std::vector<int32_t>& SeatedTourists) {
  std::vector<int32_t> Out;
  // Out is searched too, so a tourist linked twice is placed once: linked 3, 1, 3, 2 with 1 seated
  // gives 3, 2.
  for (int32_t T : LinkedTourists)
    if (std::find(SeatedTourists.begin(), SeatedTourists.end(), T) == SeatedTourists.end() &&
        std::find(Out.begin(), Out.end(), T) == Out.end())
      Out.push_back(T);
  return Out;
}
