// What a leg of a transport order shows of its seats, as pure decisions: the seat's place text,
// the texts of empty money cells, the ticket type, how a ticket cell is drawn, the ticket format
// of a file, which seat cells the user may edit, and when the initial cost column shows.
#pragma once
#include <cstdint>
#include <string>

#include "orders/model/vkoETicketFiles.h"
#include "runtime/Variant.h"

// "(#N)" with the seat's record number; Null for an annulled seat.
Variant TranspDisplaySeat(bool IsAvoided, int32_t RecNo);

enum class TvkoTranspCostColumn { Cost, InitialCost, NominalCost, Commission };
// An empty money cell: "(По тарифу)"; the cost and commission of a tourist without seat stay empty.
std::string TranspEmptyCostText(TvkoTranspCostColumn Column, int32_t TouristTypeId);

// "Тип билета": outbound "Туда и обратно" / "Туда", return "Туда и обратно" / "Обратно"; Null empty.
std::string TranspTicketTypeText(bool ReturnLeg, const Variant& IsRoundTripTicket);

enum class TvkoTranspTicketCell { Default, Edit, Link, ErrorLink };
// How a ticket cell is drawn: an annulled seat's as the column's default, a seat without a ticket
// file as plain text, "ERR" (the remote system's error) as a red "(Ошибка)", else as a link.
TvkoTranspTicketCell TranspTicketCellKind(bool IsAvoided, const std::string& TicketFormat);
inline constexpr const char* STranspTicketError = STicketError;
// A ticket file's format: its extension without the dot, trimmed, in capitals; only letters and
// digits are kept (the format names temporary files later), at most ten of them.
std::string TranspTicketFormatOfFile(const std::string& FileName);

enum class TvkoTranspSeatColumn {
  Confirmed, Cost, NominalCost, InitialCost, Commission, TouristType, Tourist, SupplierPenalty, CustomerPenalty,
  TicketNumber, ReservationNumber, Other
};
struct TvkoTranspSeatEditState {
  bool AgentClient = false;
  bool ConfirmedEmpty = false;      // the seat needs no confirmation
  bool IsAvoided = false;
  bool MayChangeConfirmed = false;  // the confirmed-status right
  bool ChangeCost = false, SupplierPenalty = false, CustomerPenalty = false, SupplierOrderNumber = false;
  bool ConfirmedRowRule = true;     // a confirmed row's cells: only with the right to cancel the status
  int32_t TouristTypeId = 0;
};
bool TranspSeatCellEditable(TvkoTranspSeatColumn Column, const TvkoTranspSeatEditState& S);

// The seat's "Исходная стоимость" column: with an initial tariff, outside the agency edition, with
// the right to change costs, and not on the return leg.
bool TranspInitialCostSeatColumnVisible(bool HasInitialTariff, bool AgentClient, bool ChangeCost, bool IsBackRow);
