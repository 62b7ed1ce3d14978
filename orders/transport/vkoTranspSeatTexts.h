// Computed texts and styles of the seat reservation dialog's quota and block rows: the seats still
// available, the row and price-cell styles, and the hints of the description and tourist columns.
#pragma once
#include "runtime/Variant.h"
#include <cstdint>
#include <string>

// The numbers of a quota or block row that the free seats depend on.
struct TvkoTranspSeatRow {
  Variant SeatQuantity;
  Variant ReservedSumSeatQuantity;
  Variant ReservedSeatQuantity;
  Variant SeatPercent;
  bool CanByRequest = false;
  int32_t QuotaState = 0;  // bits; not 0: in stop sale
  bool ByRequestAfterStopSale = false;
  bool IsRemote = false;
  int32_t TouristTypeId = 0;
};

// Free seats: 0 when a quantity is missing; the quantity less the reserved sum without a percent;
// else the percent's share of the quantity (truncated) less the reserved seats.
int32_t TranspFreeSeats(const TvkoTranspSeatRow& Row);
// "Доступно мест" for a free count: "?" when the row books by request and nothing is left, the
// count with "?" appended in a stop sale that books by request after it; empty for remote rows;
// for the rows of tourists without seat the adults less the chosen seats without place.
std::string TranspFreeSeatsText(const TvkoTranspSeatRow& Row, int32_t Free, int32_t ToolAdults, int32_t ToolNoSeat);

enum class TvkoTranspRowStyle { None, Information, Inactive, Wrong, StopSale };
struct TvkoTranspStyleInputs {
  bool InChangedPriceList = false;
  bool IsReturnRowInRoundTripMode = false;  // a return row while round-trip fares are chosen
  bool OtherContractThanOutbound = false;   // of such a row: not of the outbound quota's contract
  bool IsCostCell = false;
  bool PriceError = false;
  int32_t QuotaState = 0;
  bool IsOutbound = false;
  bool RemotingInaccuratePrice = false;  // the remote system's price is to be made precise
};
// The style of a cell, later rules winning: changed price, a return row of another contract, a
// price error in the cost cell (not for return rows in round-trip mode), a stop sale; the outbound
// cost cell of a price the remote system gave inaccurately is inactive.
TvkoTranspRowStyle TranspCellStyle(const TvkoTranspStyleInputs& In);
// The hint of "Стоимость": "Цена требует уточнения" for an inaccurate remote price.
std::string TranspCostHint(bool RemotingInaccuratePrice);

// The hint of "Описание": the contract ("Договор №%s от %s", not in agency mode), and under a stop
// sale a rule of dashes 1.25 times as long as the added text and "Остановка продажи".
std::string TranspDescriptionHint(bool AgencyMode, const std::string& DocNumber, const std::string& DocDate,
                                  bool StopSaleStyle);
// The hint of "Турист" for a tourist without seat: "Турист без места", then the age range.
std::string TranspNoSeatTouristHint(const Variant& InitialAge, const Variant& NoSeatAge);
// The hint of "Заказать мест" for a return row of another contract in round-trip mode.
extern const char* const STranspRowForbidden;  // "Выбор данной строки запрещен!\nКвота туда и обратно..."

// Texts joined by a line feed and a carriage return (in either order) become one line break.
std::string TranspNormalizeLineBreaks(const std::string& Text);
