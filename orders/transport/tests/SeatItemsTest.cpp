#include "orders/transport/vkoTranspSeatItems.h"

#include <gtest/gtest.h>

namespace {

TvkoTranspSeatCell Cell(int32_t Seats, int32_t ByRequest = 0) {
  TvkoTranspSeatCell C;
  C.DepartureDate = 46539;
  C.SeatQuantity = Seats;
  C.CanByRequest = ByRequest;
  return C;
}

TEST(TranspSeatItems, CaptionsStylesAndHints) {
  const double Before = 46530, After = 46540;
  TvkoTranspSeatCell Remote = Cell(0), NoQuota = Cell(0), Stopped = Cell(4), BadRequest = Cell(3, 2), StopSaled = Cell(5),
                     Removed = Cell(2), Negative = Cell(-1), ZeroQuota = Cell(0);
  Remote.HasRemoting = 1;
  Stopped.EnabledQuotaQuantity = 0;
  StopSaled.StopSaledSeatQuantity = 5;
  StopSaled.HasStopSaled = 1;
  Removed.TouristTypeAvailId = Variant::Null();
  ZeroQuota.ZeroQuantityQuota = true;
  struct Case {
    TvkoTranspSeatCell C;
    double Now;
    std::string Caption;
    TvkoTranspSeatStyle Style;
    std::string Hint;
  } Cases[] = {
      {Cell(14), Before, "14", TvkoTranspSeatStyle::Available, "Количество мест: 14"},
      {Cell(0, 1), Before, "?", TvkoTranspSeatStyle::Available, "Количество мест: ?"},
      {Remote, Before, "", TvkoTranspSeatStyle::Available, "Количество мест:  Есть"},
      {NoQuota, Before, "0", TvkoTranspSeatStyle::NoSeats, "Количество мест: 0"},
      {ZeroQuota, Before, "0", TvkoTranspSeatStyle::Available, "Количество мест: 0"},
      {Stopped, Before, "4", TvkoTranspSeatStyle::Disabled, "Количество мест: 4\nПродажа остановлена!"},
      {BadRequest, Before, "3", TvkoTranspSeatStyle::Error, "Ошибка:\nНекорректное значение поля (По Запросу)"},
      {Negative, Before, "-1", TvkoTranspSeatStyle::Error, "Ошибка:\nОтрицательное значение количества"},
      {Removed, Before, "2", TvkoTranspSeatStyle::Error, "Ошибка:\nДанный класс мест удален из набора услуг перевозки"},
      {StopSaled, Before, "5", TvkoTranspSeatStyle::StopSaleSeats, "Количество мест: 5\nОстановлены продажи: 5"},
      {Cell(14), After, "14", TvkoTranspSeatStyle::Disabled, "Количество мест: 14"},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const Case& C = Cases[I];
    EXPECT_EQ(TranspSeatCaption(C.C), C.Caption) << I;
    EXPECT_EQ(TranspSeatStyle(C.C, C.Now), C.Style) << I;
    EXPECT_EQ(TranspSeatHint(C.C, {}), C.Hint) << I;
  }
  // Both error lines, the last line break dropped.
  TvkoTranspSeatCell Both = Cell(-2, 5);
  EXPECT_EQ(TranspSeatErrorText(Both), "Некорректное значение поля (По Запросу)\nОтрицательное значение количества");
}

TEST(TranspSeatItems, AFullyStopSaledDayIsChosenOnlyWithTheRight) {
  TvkoTranspSeatCell C = Cell(5);
  C.StopSaledSeatQuantity = 5;
  EXPECT_TRUE(IsTranspSeatDisabled(C, false));
  EXPECT_FALSE(IsTranspSeatDisabled(C, true));
  C.HasByRequestAfterStopSale = 1;
  EXPECT_FALSE(IsTranspSeatDisabled(C, false));
  EXPECT_FALSE(IsTranspSeatDisabled(Cell(5), false));
  EXPECT_FALSE(IsTranspSeatDisabled(Cell(0), false));
}

TEST(TranspSeatItems, TheRowAddsTodayTheTimetableAndRestDays) {
  TvkoTranspSeatHintRow Row;
  Row.Present = true;
  Row.NowDatetime = Variant(46539.5);
  Row.HasTimetable = true;
  Row.TimetableText = TranspTimetableText("Шереметьево", "B", Variant(0.375), "Аэропорт Сочи", "", Variant(0.5));
  Row.RestDay = true;
  EXPECT_EQ(TranspSeatHint(Cell(3), Row),
            "Количество мест: 3\nТекущая дата\nОтправление: Шереметьево: B в 09:00\nПрибытие: Аэропорт Сочи: в 12:00\n"
            "Выходные и праздничные дни");
  Row.NowDatetime = Variant(46540.0);
  Row.RestDay = false;
  Row.TimetableText.clear();
  // The timetable line is added even when empty.
  EXPECT_EQ(TranspSeatHint(Cell(3), Row), "Количество мест: 3\n");
  EXPECT_EQ(TranspTimetableText("", "", Variant::Null(), "", "", Variant::Null()), "Отправление: \nПрибытие: ");
}

}  // namespace
