/*
 * Computes the stop-sale window of a transfer and decides which seat cells may be edited and when
 * an order needs confirmation. The smallest period found over the offer rows is in the unit
 * IsTransferWithinStopSale expects, and the cell check hands the confirmation cell to its own
 * rule.
 */
#include "orders/transfer/vkoTransferRules.h"

#include <algorithm>

// Zero can mark "none found yet" because rows of 0 or less are skipped: {0, 48, 24} gives 24.
int32_t TransferStopSalePeriod(const std::vector<int32_t>& Periods) {
  int32_t V = 0;
  for (int32_t P : Periods) {
    if (P <= 0) continue;
    V = V == 0 ? P : std::min(V, P);
  }
  return V;
}

bool IsTransferWithinStopSale(int32_t PeriodHours, double NowDateTime, double StartDateTime) {
  if (NowDateTime >= StartDateTime) return true;
  // Date-times count days, hence the factor 24. A start exactly 24 hours ahead is inside a period
  // of 24; with a period of 0 a future start is outside.
  return (StartDateTime - NowDateTime) * 24.0 <= static_cast<double>(PeriodHours);
}

std::string TransferAgencyAnnulRefusal() {
  return "Аннуляция нестандартных услуг, заказов запрещена.\n"
         "Для получения более подробной информации обратитесь в компанию туроператор.";
}

// CancelRight is asked before the current value, so ticking needs it as well as ConfirmRight. Once
// a stored confirmation is unticked, WasConfirmed keeps it from being ticked again.
bool TransferSeatConfirmEditable(const TvkoTransferSeatConfirmEdit& S) {
  if (S.AgentClient && S.TransferType == 2) return false;
  if (S.ConfirmedEmpty || !S.CancelRight) return false;
  if (S.Confirmed) return true;
  return !S.WasConfirmed && !S.Avoided && !S.AgentClient && S.ConfirmRight;
}

bool TransferSeatCellEditable(TvkoTransferSeatCell Cell, const TvkoTransferSeatConfirmEdit& S) {
  if (S.AgentClient && S.TransferType == 2) return false;
  switch (Cell) {
  case TvkoTransferSeatCell::Tourist: return !S.Avoided;
  case TvkoTransferSeatCell::TouristType: return !S.Avoided && S.TypeInStateAllowed;
  case TvkoTransferSeatCell::Confirmed: return TransferSeatConfirmEditable(S);
  case TvkoTransferSeatCell::SupplierPenalty: return S.Avoided && S.OrderChangeAllowed && S.SupplierPenaltyRight;
  case TvkoTransferSeatCell::CustomerPenalty: return S.Avoided && S.OrderChangeAllowed && S.CustomerPenaltyRight;
  }
  return false;
}

bool TransferOrderNeedsConfirm(const TvkoTransferConfirmNeed& N) {
  if ((N.TransferType == 0 || N.TransferType == 1) && N.HasTransfer && N.ContractInStopSale && N.PartnerAfterStopSale)
    return true;
  if (!N.HasVehicle) return N.TransferType == 2 || N.ZoneNeedsConfirm;
  return N.VehicleNeedsConfirm || N.ZoneNeedsConfirm;
}
