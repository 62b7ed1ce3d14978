/*
 * Decides on numbers and facts handed in, so nothing is kept between calls; GetDefaultIsConfirmed
 * writes to a cache its caller owns. Dates are doubles, the day in the whole part and the time in
 * the fraction, which DayOf and HourMinute split. ServiceComposition gives the number that
 * CanDeleteServiceTouristOutright expects as Composition. The invoiced range 3 to 8, tourist type
 * 2 and the service methods are bare numbers repeated in several functions, so a change to one
 * must be made in each.
 */
#include "orders/services/vkoServiceOrderRules.h"

#include "orders/services/vkoTourServicesEngine.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// The added 1e-9 of a day, under a tenth of a millisecond, keeps a date that arithmetic left a
// hair below a whole number on its own day.
int32_t DayOf(double D) { return static_cast<int32_t>(std::floor(D + 1e-9)); }
// Hour and minute of a moment (rounded to the minute).
void HourMinute(double D, int32_t& H, int32_t& M) {
  // In the last half minute before midnight the rounding gives 1440, which the remainder turns
  // into 0, so H stays within 0..23.
  const int32_t Minutes = static_cast<int32_t>(std::lround((D - std::floor(D)) * 1440.0)) % 1440;
  H = Minutes / 60;
  M = Minutes % 60;
}

}  // namespace

int32_t ServiceLineAmountMaximum(int32_t Method, double LineBegin, double LineEnd, double OrderBegin, double OrderEnd) {
  const int32_t Days = DayOf(LineEnd) - DayOf(LineBegin) + 1;
  const bool First = DayOf(LineBegin) == DayOf(OrderBegin), Last = DayOf(LineEnd) == DayOf(OrderEnd);
  int32_t BH = 0, BM = 0, EH = 0, EM = 0;
  HourMinute(OrderBegin, BH, BM);
  HourMinute(OrderEnd, EH, EM);
  switch (Method) {
    // Whole hours: a begin past the full hour costs that hour too, and the minutes of the end are
    // dropped. Two days from 10:30 to 18:00 give 48 - 11 - 6 = 31; by minutes, 2880 - 630 - 360 =
    // 1890.
    case 4: {
      int32_t Max = 24 * Days;
      if (First) Max -= BH + (BM != 0 ? 1 : 0);
      if (Last) Max -= 24 - EH;
      return Max;
    }
    case 5: {
      int32_t Max = 1440 * Days;
      if (First) Max -= BH * 60 + BM;
      if (Last) Max -= 1440 - (EH * 60 + EM);
      return Max;
    }
    case 6: return 24;
    case 7: return 1440;
    default: return INT32_MAX;
  }
}

std::vector<size_t> RemoveTouristsPlan(const std::vector<TvkoServiceTouristRow>& Rows, int32_t Count,
                                       int32_t TouristQuantity, int32_t NoSeatCount) {
  std::vector<size_t> Gone;
  std::vector<bool> Deleted(Rows.size(), false);
  for (size_t I = Rows.size(); I > 0 && static_cast<int32_t>(Gone.size()) < Count; --I) {
    const auto& R = Rows[I - 1];
    if (R.IsAvoided || R.TouristTypeId == 2) continue;
    Gone.push_back(I - 1);
    Deleted[I - 1] = true;
  }
  const int32_t Quantity = TouristQuantity - static_cast<int32_t>(Gone.size());
  // Quantity counts everybody who stays, so the left side is the seats left. With 5 tourists, 2 of
  // them without a seat, and 2 removed: 3 - 2 = 1 is below 2.
  if (Quantity - NoSeatCount < NoSeatCount) {
    int32_t Steps = 2 * NoSeatCount - Quantity;
    for (size_t I = Rows.size(); I > 0 && Steps > 0; --I, --Steps) {
      const auto& R = Rows[I - 1];
      if (Deleted[I - 1] || R.IsAvoided || R.TouristTypeId != 2) continue;
      Gone.push_back(I - 1);
      Deleted[I - 1] = true;
    }
  }
  return Gone;
}

int32_t RecountTourists(const std::vector<TvkoServiceTouristRow>& Rows, TvkoServiceTouristCounts& Counts) {
  Counts = {};
  int32_t Active = 0;
  for (const TvkoServiceTouristRow& R : Rows) {
    if (R.IsAvoided) {
      ++Counts.AvoidedTouristCount;
      continue;
    }
    ++Active;
    if (R.TouristTypeId == 2) ++Counts.NoSeatTouristCount;
  }
  return Active;
}

std::optional<std::string> DisplayOrder(bool IsAvoided, int32_t RecNo) {
  if (IsAvoided || RecNo <= 0) return std::nullopt;
  return "(#" + std::to_string(RecNo) + ")";
}

bool CanAddTourist(const TvkoServiceAddTouristFacts& F) {
  if (!F.HasLine) return false;
  bool Answer = true;
  if (F.HasGroupServices && F.MaxTouristCount) Answer = F.TouristQuantity - F.NoSeatTouristCount <= *F.MaxTouristCount;
  return Answer && F.FrameAllowsNew;
}

std::optional<bool> GetDefaultIsConfirmed(std::optional<bool>& Cache, bool SomeServiceNeedsConfirm) {
  if (!Cache && SomeServiceNeedsConfirm) Cache = false;
  return Cache;
}

bool CanDeleteServiceTourist(const TvkoServiceTouristRow& Row, bool OrderStored, int32_t InvoiceState, int32_t RowCount,
                             bool& MustAvoid) {
  MustAvoid = false;
  // Returns before MustAvoid is worked out: a refusal here does not ask to annul a row that is
  // annulled already.
  if (Row.IsAvoided) return !Row.HasCustomerPenalty;
  const bool Invoiced = InvoiceState >= 3 && InvoiceState <= 8;
  // Stays false for a stored, invoiced order whose row has IsConfirmed set: no branch below
  // changes it.
  bool Answer = false;
  if (!OrderStored)
    Answer = true;
  else if (!Row.IsConfirmed.has_value())
    Answer = !Invoiced;
  else if (!Invoiced)
    Answer = !*Row.IsConfirmed || RowCount > 1;
  MustAvoid = !Answer;
  return Answer;
}

int32_t ServiceComposition(bool IncludesIndividual, bool GroupOrPriced, int32_t LineCount) {
  const int32_t Start = IncludesIndividual ? 1 : 0;
  if (!GroupOrPriced) return Start;
  // A lone line gives 2 whatever Start is; several give 2, or 3 with an individual service among
  // them.
  return LineCount == 1 ? 2 : Start + 2;
}

bool CanDeleteServiceTouristOutright(const TvkoServiceTouristDeleteFacts& Row) {
  if (Row.Avoided) return !Row.HasCustomerPenalty;
  if (!Row.Stored || !Row.IndividualService) return true;
  if (Row.InvoiceState >= 3 && Row.InvoiceState <= 8) return false;
  // An empty IsConfirmed differs from false as well, so a row that needs no confirmation is
  // refused here too.
  if (Row.IsConfirmed != std::optional<bool>(false)) return false;
  switch (Row.Composition) {
    case 0:
    case 1: return true;
    case 2: return !Row.LastSeat;
    default: return false;
  }
}

bool ServiceTouristCellEditable(TvkoServiceTouristCell Cell, const TvkoServiceTouristCellFacts& Row) {
  if (Row.Avoided || Row.NecessaryLine) return false;
  if (Cell == TvkoServiceTouristCell::TouristType) {
    const bool Invoiced = Row.InvoiceState >= 3 && Row.InvoiceState <= 8;
    if (Row.Stored && Invoiced && !Row.SentToSupplier && (!Row.TypeEditableInState || Row.AgentClient) && Row.HadTourist)
      return false;
    return Row.ByContract || !Row.AgentClient;
  }
  // A row that named no tourist before the edit can still be filled after the order was sent.
  return !(Row.Stored && Row.SentToSupplier) || !Row.HadTourist;
}

bool ServiceTouristConfirmEditable(const TvkoServiceConfirmFacts& Row) {
  if (!Row.HasValue || Row.Avoided) return false;
  // Decides alone for an unconfirmed place under contract: the cancel right does not help there.
  if (Row.ByContract && !Row.Confirmed) return !Row.WasConfirmed && Row.ConfirmRight;
  return Row.CancelRight;
}

uint8_t ServiceTouristAllowedActions(uint8_t Actions, const TvkoServiceTouristActionFacts& F) {
  constexpr uint8_t Edit = 1u << 1, New = 1u << 2, Delete = 1u << 4;
  // Stands before the agency test, so writing the board's runs gets these two actions in the
  // agency edition too.
  if (F.BulkUpdate) return Edit | Delete;
  if (F.PickingTourist) return Actions;
  if (!F.ByContract && F.AgentClient) return 0;
  if (!F.AutoFilling && !F.FreeTourist)
    Actions &= uint8_t(~New);
  else if (F.Booked && F.GroupLimit > 0 && !F.AddingNoSeat && F.SeatTourists >= F.GroupLimit)
    Actions &= uint8_t(~New);
  else
    Actions |= New;  // the agency edition outside a contract got nothing above
  if (!F.NecessaryLine)
    Actions |= Delete;
  else if (F.AgentClient || !F.DeleteNecessaryRight || F.RowAvoided)
    Actions &= uint8_t(~Delete);
  else
    Actions |= Delete;
  return Actions;
}

std::string OrderGridCellHint(const std::string& Own, bool Inactive, const std::string& InactiveText, bool Marked,
                              const std::string& MarkedText) {
  // The annulled state wins: when its text is empty, the necessary text is not tried instead.
  const std::string Added = Inactive ? InactiveText : Marked ? MarkedText : std::string();
  if (Added.empty()) return Own;
  if (Own.empty()) return Added;
  std::string Hint = Own;
  Hint += "\r\n";
  Hint += Added;
  return Hint;
}

bool ServiceLineCellEditable(const std::string& Field, const TvkoServiceLineFacts& Line) {
  auto Is = [&Field](std::initializer_list<const char*> Names) {
    for (const char* N : Names)
      if (Field == N) return true;
    return false;
  };
  if (Field == BookField::TaxSchemeId) return false;
  const bool Cost = Is({"CostValue", "CommissionValue", "NominalCostValue"});
  if (Cost && (Line.AgentClient || !Line.CanChangeCost)) return false;
  if (Cost) return true;
  if (!Is({"BeginDate", "EndDate", "OrderAmount", "CurrentServiceId", "IncludeToVoucher"})) return true;
  if (!Line.NonStandard) return false;
  // In the agency edition the amount of a non-standard line depends on neither the method nor the
  // dates.
  if (Field != BookField::OrderAmount || Line.AgentClient) return true;
  return Line.Method != 2 && Line.Method != 3 && Line.HasBegin && Line.HasEnd;
}

bool ServiceLineDateAllowed(double Value, bool Empty, double BookBegin, double BookEnd) {
  if (Empty) return true;
  // Both book bounds are cut to whole days: with a book end of 110.75, day 110 passes and 110.5
  // does not.
  return Value >= std::floor(BookBegin + 1e-9) - 1e-9 && Value <= std::floor(BookEnd + 1e-9) + 1e-9;
}

int32_t ServiceLineDayCount(double Begin, bool HasBegin, double End, bool HasEnd, bool LessADay) {
  if (!HasBegin || !HasEnd) return 0;
  return DayOf(End) - DayOf(Begin) + 1 - (LessADay ? 1 : 0);
}

TvkoServiceLinePeriod ServiceLinePeriodOfRun(int32_t Method, double BeginDay, double EndDay, const TvkoSvcStay& Stay) {
  const double B = std::floor(BeginDay + 1e-9), E = std::floor(EndDay + 1e-9);
  if (Method != 3) return {B, E};
  // BeginDay 0 means no stay: days 100 to 102 end at 102, 23:59. With a check-out at noon they end
  // at 102.5, or at 103.5 with the additional day.
  if (Stay.BeginDay == 0) return {B, E + 1 - 1.0 / 1440};
  return {B + Stay.CheckInTime, E + Stay.CheckOutTime + (Stay.IsAdditionalDay ? 1 : 0)};
}
