/*
 * Holds the rules that turn one seat cell into its caption, hint, style and disabled state. The
 * small predicates for remote-only, on request, error and not initialised are shared by the larger
 * functions, so that text and colour agree about a cell. Nothing is stored, and the current time
 * and the user's right are passed in. In the larger functions the order of the tests decides which
 * state wins.
 */
#include "orders/transport/vkoTranspSeatItems.h"

#include <cmath>
#include <cstdio>

#include "runtime/pulVariants.h"
#include "boards/grid/garDateIntervals.h"

namespace {

std::string TimeText(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::string();
  const double T = VarToFloatOrZero(V);
  // The fraction of the day becomes minutes: 0.75 gives 1080 and "в 18:00". A time just short of
  // midnight can round up to 1440, which the remainder turns into 00:00 instead of 24:00.
  const int32_t Minutes = static_cast<int32_t>(std::lround((T - std::floor(T)) * 1440.0)) % 1440;
  char B[16];
  std::snprintf(B, sizeof B, "в %02d:%02d", Minutes / 60, Minutes % 60);
  return B;
}

void AddLine(std::string& Text, const std::string& Line) { Text += (Text.empty() ? "" : "\n") + Line; }

}  // namespace

bool IsTranspSeatRemoteOnly(const TvkoTranspSeatCell& C) { return C.SeatQuantity == 0 && C.CanByRequest == 0 && C.HasRemoting >= 1; }

// Seats in stock come first: with 3 seats and CanByRequest 1 the cell shows 3, not "?".
bool IsTranspSeatByRequest(const TvkoTranspSeatCell& C) { return C.CanByRequest == 1 && C.SeatQuantity < 1; }

bool TranspSeatHasError(const TvkoTranspSeatCell& C) {
  return C.SeatQuantity < 0 || C.CanByRequest < 0 || C.CanByRequest > 1 || VarIsEmptyValue(C.TouristTypeAvailId);
}

std::string TranspSeatErrorText(const TvkoTranspSeatCell& C) {
  std::string Text;
  if (C.CanByRequest > 1 || C.CanByRequest < 0) Text += "Некорректное значение поля (По Запросу)\n";
  if (C.SeatQuantity < 0) Text += "Отрицательное значение количества\n";
  // Both messages above end with a line break; the last one is dropped because AddLine puts in its
  // own.
  if (Text.size() > 1) Text.pop_back();
  if (VarIsEmptyValue(C.TouristTypeAvailId)) AddLine(Text, "Данный класс мест удален из набора услуг перевозки");
  return Text;
}

// Tells a zero that was never set from a real one: only the latter is shown as "0".
bool IsTranspSeatNotInitialised(const TvkoTranspSeatCell& C) {
  return !C.QuantityInit && C.SeatQuantity == 0 && !IsTranspSeatByRequest(C);
}

std::string TranspSeatCaption(const TvkoTranspSeatCell& C) {
  if (IsTranspSeatRemoteOnly(C)) return std::string();
  // A day that was never set stays blank, but under a timetable marked by TripTimetableState it
  // does show "0".
  if (IsTranspSeatNotInitialised(C) && !C.TripTimetableState) return std::string();
  return IsTranspSeatByRequest(C) ? std::string("?") : std::to_string(C.SeatQuantity);
}

std::string TranspSeatHint(const TvkoTranspSeatCell& C, const TvkoTranspSeatHintRow& Row) {
  const std::string Prefix = "Количество мест: ";
  std::string Hint;
  if (TranspSeatHasError(C))
    Hint = "Ошибка:\n" + TranspSeatErrorText(C);
  else if (!IsTranspSeatRemoteOnly(C))
    Hint = Prefix + (IsTranspSeatByRequest(C) ? std::string("?") : std::to_string(C.SeatQuantity));
  if (C.TripTimetableState) AddLine(Hint, "Недействующий график");
  // A remote-only cell has no number to show, so this line becomes the start of its hint; the
  // lines below are added after it.
  if (IsTranspSeatRemoteOnly(C)) Hint = Prefix + " Есть";
  if (C.EnabledQuotaQuantity < 1) AddLine(Hint, "Продажа остановлена!");
  if (C.StopSaledSeatQuantity > 0) AddLine(Hint, "Остановлены продажи: " + std::to_string(C.StopSaledSeatQuantity));
  if (!Row.Present) return Hint;
  const double Begin = std::floor(C.DepartureDate), End = Begin + 1 - OneMinute;
  if (!VarIsEmptyValue(Row.NowDatetime)) {
    const double Now = VarToFloatOrZero(Row.NowDatetime);
    if (Now >= Begin && Now <= End) AddLine(Hint, "Текущая дата");
  }
  // A plain line break is enough, since every kind of cell has put some text into Hint by now.
  if (Row.HasTimetable) Hint += "\n" + Row.TimetableText;
  if (Row.RestDay) AddLine(Hint, "Выходные и праздничные дни");
  return Hint;
}

// With 4 seats, all 4 stop-saled and none on request afterwards, the cell is disabled unless the
// user holds the right. With 0 of 0 it is not, hence the test for more than zero.
bool IsTranspSeatDisabled(const TvkoTranspSeatCell& C, bool MayReserveAfterStopSale) {
  return C.SeatQuantity == C.StopSaledSeatQuantity && C.SeatQuantity > 0 && C.HasByRequestAfterStopSale == 0 &&
         !MayReserveAfterStopSale;
}

// The first match wins: an error outranks a past day, and a past day outranks any seats.
TvkoTranspSeatStyle TranspSeatStyle(const TvkoTranspSeatCell& C, double Now) {
  if (TranspSeatHasError(C)) return TvkoTranspSeatStyle::Error;
  if (C.EnabledQuotaQuantity < 1 || Now > C.DepartureDate) return TvkoTranspSeatStyle::Disabled;
  if (C.SeatQuantity > 0 || C.ZeroQuantityQuota || IsTranspSeatByRequest(C))
    return C.HasStopSaled > 0 ? TvkoTranspSeatStyle::StopSaleSeats : TvkoTranspSeatStyle::Available;
  // Reached only without seats, zero quota or request: remote seats still make the cell available.
  return C.HasRemoting > 0 ? TvkoTranspSeatStyle::Available : TvkoTranspSeatStyle::NoSeats;
}

std::string TranspTimetableText(const std::string& DeparturePort, const std::string& DepartureTerminal, const Variant& DepartureTime,
                                const std::string& ArrivalPort, const std::string& ArrivalTerminal, const Variant& ArrivalTime) {
  // Each part brings its own separator, so an empty port or terminal leaves no stray colon: "AAA",
  // "B" and 0.5 give "AAA: B в 12:00".
  auto Side = [](const std::string& Port, const std::string& Terminal, const Variant& Time) {
    return (Port.empty() ? Port : Port + ": ") + (Terminal.empty() ? Terminal : Terminal + " ") + TimeText(Time);
  };
  return "Отправление: " + Side(DeparturePort, DepartureTerminal, DepartureTime) + "\nПрибытие: " +
         Side(ArrivalPort, ArrivalTerminal, ArrivalTime);
}
