/*
 * Turns plain values of a seat, a ticket or a file name into cell texts and yes/no decisions. The
 * functions share no state and touch no dataset or widget, so the caller gathers the flags
 * beforehand, those of TvkoTranspSeatEditState above all.
 */
#include "orders/transport/vkoTranspLegTexts.h"

#include <cctype>

#include "runtime/pulVariants.h"

Variant TranspDisplaySeat(bool IsAvoided, int32_t RecNo) {
  if (IsAvoided) return Variant::Null();
  return Variant("(#" + std::to_string(RecNo) + ")");
}

std::string TranspEmptyCostText(TvkoTranspCostColumn Column, int32_t TouristTypeId) {
  if ((Column == TvkoTranspCostColumn::Cost || Column == TvkoTranspCostColumn::Commission) && TouristTypeId == 2) return {};
  return "(По тарифу)";
}

std::string TranspTicketTypeText(bool ReturnLeg, const Variant& IsRoundTripTicket) {
  // Emptiness is tested first, so that an unknown ticket type shows nothing and is not taken for a
  // one-way ticket.
  if (VarIsEmptyValue(IsRoundTripTicket)) return {};
  if (VarToBoolOrFalse(IsRoundTripTicket)) return "Туда и обратно";
  return ReturnLeg ? "Обратно" : "Туда";
}

TvkoTranspTicketCell TranspTicketCellKind(bool IsAvoided, const std::string& TicketFormat) {
  if (IsAvoided) return TvkoTranspTicketCell::Default;
  switch (TicketCellKind(TicketFormat)) {
    case TvkoTicketCell::Plain: return TvkoTranspTicketCell::Edit;
    case TvkoTicketCell::ErrorLink: return TvkoTranspTicketCell::ErrorLink;
    case TvkoTicketCell::Link: break;
  }
  return TvkoTranspTicketCell::Link;
}

std::string TranspTicketFormatOfFile(const std::string& FileName) {
  // The folder part is cut off before the dot is sought, so "a.b/ticket" gives no format instead
  // of "B/TICKET".
  const size_t Slash = FileName.find_last_of("/\\");
  const std::string Name = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
  const size_t Dot = Name.find_last_of('.');
  if (Dot == std::string::npos) return {};
  std::string Format;
  for (char C : Name.substr(Dot + 1)) {
    const auto U = static_cast<unsigned char>(C);
    // The unsigned value keeps std::isalnum within its allowed range, and the limit of 128 drops
    // the bytes of non-Latin UTF-8 letters. Characters after the tenth are ignored:
    // "x.verylongextension" gives "VERYLONGEX".
    if (U < 128 && std::isalnum(U) && Format.size() < 10) Format += static_cast<char>(std::toupper(U));
  }
  return Format;
}

bool TranspSeatCellEditable(TvkoTranspSeatColumn Column, const TvkoTranspSeatEditState& S) {
  using C = TvkoTranspSeatColumn;
  switch (Column) {
    case C::Confirmed: return !S.AgentClient && !S.ConfirmedEmpty && !S.IsAvoided && S.MayChangeConfirmed;
    case C::Cost:
    case C::NominalCost:
    // A tourist of type 2 has no cost to edit, yet the commission below stays editable for that
    // type.
    case C::InitialCost: return S.ChangeCost && S.TouristTypeId != 2;
    case C::Commission: return S.ChangeCost;
    case C::TouristType:
    case C::Tourist: return !S.IsAvoided;
    // Penalties are the reverse of the tourist and number columns: they open only on an annulled
    // seat.
    case C::SupplierPenalty: return S.IsAvoided && S.SupplierPenalty && S.TouristTypeId != 2;
    case C::CustomerPenalty: return S.IsAvoided && S.CustomerPenalty && S.TouristTypeId != 2;
    case C::TicketNumber:
    case C::ReservationNumber: return S.SupplierOrderNumber && !S.IsAvoided;
    case C::Other: return S.ConfirmedRowRule;
  }
  return false;
}

bool TranspInitialCostSeatColumnVisible(bool HasInitialTariff, bool AgentClient, bool ChangeCost, bool IsBackRow) {
  return HasInitialTariff && !AgentClient && ChangeCost && !IsBackRow;
}
