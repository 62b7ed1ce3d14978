/*
 * Turns the figures and flags of a quota row into the seat count, caption, style and hints that
 * stand for it. The functions are pure: they share no state and read just their arguments.
 * TranspFreeSeatsText takes the free count as a parameter and does not work it out itself, so Free
 * has to belong to the same Row.
 */
#include "orders/transport/vkoTranspSeatTexts.h"

#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

#include <algorithm>
#include <cmath>

const char* const STranspRowForbidden = "Выбор данной строки запрещен!\nКвота туда и обратно должны быть из одного договора";

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). A Cyrillic letter takes two
// bytes, so size() would give nearly twice the visible length.
size_t CharCount(const std::string& Utf8) {
  size_t N = 0;
  for (unsigned char C : Utf8)
    if ((C & 0xC0) != 0x80) ++N;
  return N;
}

}  // namespace

int32_t TranspFreeSeats(const TvkoTranspSeatRow& Row) {
  // A row missing one reserved figure counts as 0 free even if the branch it would take reads the
  // other one.
  if (VarIsEmptyValue(Row.SeatQuantity) || VarIsEmptyValue(Row.ReservedSumSeatQuantity) ||
      VarIsEmptyValue(Row.ReservedSeatQuantity))
    return 0;
  const int64_t Quantity = VarToIntOrZero(Row.SeatQuantity);
  if (VarIsEmptyValue(Row.SeatPercent)) return static_cast<int32_t>(Quantity - VarToIntOrZero(Row.ReservedSumSeatQuantity));
  // With 45 seats, 50 percent and 5 reserved: 22.5 is cut to 22, which leaves 17. The result is
  // not clamped and drops below zero when more is reserved than the share holds.
  const double Share = std::trunc(static_cast<double>(Quantity) * VarToFloatOrZero(Row.SeatPercent) / 100.0);
  return static_cast<int32_t>(static_cast<int64_t>(Share) - VarToIntOrZero(Row.ReservedSeatQuantity));
}

std::string TranspFreeSeatsText(const TvkoTranspSeatRow& Row, int32_t Free, int32_t ToolAdults, int32_t ToolNoSeat) {
  if (Row.IsRemote) return std::string();
  if (Row.TouristTypeId == 2) return std::to_string(ToolAdults - ToolNoSeat);
  const bool QuantityKnown = !VarIsEmptyValue(Row.SeatQuantity) && !VarIsEmptyValue(Row.ReservedSumSeatQuantity);
  // Tests the whole quantity, not Free, so a percent does not matter here: 10 seats with a
  // reserved sum of 6 still leave 4, and the row shows its number even when its share is used up.
  if (Row.CanByRequest && QuantityKnown &&
      VarToIntOrZero(Row.SeatQuantity) - VarToIntOrZero(Row.ReservedSumSeatQuantity) <= 0)
    return "?";
  std::string Text = std::to_string(Free);
  if (Row.QuotaState == 1 && Row.ByRequestAfterStopSale && Free > 0) Text += "?";
  return Text;
}

TvkoTranspRowStyle TranspCellStyle(const TvkoTranspStyleInputs& In) {
  // The order of the assignments is the priority. A cost cell with a price error and a nonzero
  // QuotaState ends as StopSale, not Wrong; moving a line changes which style wins.
  TvkoTranspRowStyle Style = TvkoTranspRowStyle::None;
  if (In.InChangedPriceList) Style = TvkoTranspRowStyle::Information;
  if (In.IsReturnRowInRoundTripMode && In.OtherContractThanOutbound) Style = TvkoTranspRowStyle::Inactive;
  if (In.IsCostCell && In.PriceError && !In.IsReturnRowInRoundTripMode) Style = TvkoTranspRowStyle::Wrong;
  if (In.QuotaState != 0) Style = TvkoTranspRowStyle::StopSale;
  if (In.IsCostCell && In.IsOutbound && In.RemotingInaccuratePrice) Style = TvkoTranspRowStyle::Inactive;
  return Style;
}

std::string TranspCostHint(bool RemotingInaccuratePrice) { return RemotingInaccuratePrice ? "Цена требует уточнения" : std::string(); }

std::string TranspDescriptionHint(bool AgencyMode, const std::string& DocNumber, const std::string& DocDate,
                                  bool StopSaleStyle) {
  std::string Hint;
  if (!AgencyMode) Hint = "Договор №" + DocNumber + " от " + DocDate;
  if (StopSaleStyle) {
    const std::string Added = "Остановка продажи";
    // The added text has 17 characters, and 17 * 1.25 = 21.25 gives 21 dashes.
    const auto Dashes = static_cast<size_t>(std::trunc(static_cast<double>(CharCount(Added)) * 1.25));
    Hint += "\n" + std::string(Dashes, '-') + "\n" + Added;
  }
  return Hint;
}

std::string TranspNoSeatTouristHint(const Variant& InitialAge, const Variant& NoSeatAge) {
  return "Турист без места\nВозраст: " + VarToTextDef(InitialAge, "") + " - " +
         SelectPluralForm(VarToIntOrZero(NoSeatAge), "год|года|лет", true);
}

std::string TranspNormalizeLineBreaks(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // A pair is consumed whole by the extra ++I, so "\r\n\r\n" stays two breaks. A carriage return
    // standing alone also becomes a line feed.
    if ((Text[I] == '\n' && I + 1 < Text.size() && Text[I + 1] == '\r') ||
        (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')) {
      Out += '\n';
      ++I;
    } else if (Text[I] == '\r') {
      Out += '\n';
    } else {
      Out += Text[I];
    }
  }
  return Out;
}
