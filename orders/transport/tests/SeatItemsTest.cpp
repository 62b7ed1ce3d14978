/*
 * Checks how one day of the seat board is presented and loaded. A cell's quantities and flags lead
 * to a caption, a style and a hint, and a separate function tells whether the day can be chosen.
 * The hint also takes a row of surroundings, such as the current time, the timetable text and rest
 * days, which adds lines below the quantity. The last test loads a cell from dataset fields and
 * follows it to its caption, so loading and display have to agree on what an unset quantity means.
 */
#include "orders/transport/vkoTranspSeatItems.h"

#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspSeatGrid.h"

namespace {

// Gives a cell for day 46539 with the other fields at their defaults; each test then changes just
// the field it is about.
TvkoTranspSeatCell Cell(int32_t Seats, int32_t ByRequest = 0) {
  TvkoTranspSeatCell C;
  C.DepartureDate = 46539;
  C.SeatQuantity = Seats;
  C.CanByRequest = ByRequest;
  return C;
}

TEST(TranspSeatItems, CaptionsStylesAndHints) {
  // These two moments lie on either side of the cell's departure day 46539. The same 14 seats are
  // available at 46530 and disabled at 46540.
  const double Before = 46530, After = 46540;
  TvkoTranspSeatCell Remote = Cell(0), NoQuota = Cell(0), Stopped = Cell(4), BadRequest = Cell(3, 2), StopSaled = Cell(5),
                     Removed = Cell(2), Negative = Cell(-1), ZeroQuota = Cell(0);
  // A remote day with a quantity of 0 has an empty caption and still counts as available; its hint
  // says that there are seats instead of giving a number.
  Remote.HasRemoting = 1;
  // Four seats with an enabled quota of 0 keep their number in the caption, but the day is
  // disabled and the hint says that sales are stopped.
  Stopped.EnabledQuotaQuantity = 0;
  StopSaled.StopSaledSeatQuantity = 5;
  StopSaled.HasStopSaled = 1;
  // A null here means that the seat class was removed from the service set, which is shown as an
  // error although the quantity of 2 is valid.
  Removed.TouristTypeAvailId = Variant::Null();
  // Tells a real quota of zero from having no seats: both show "0", but this one keeps the
  // Available style while the plain zero gets NoSeats.
  ZeroQuota.ZeroQuantityQuota = true;
  // By request is valid as 0 or 1, and 0 seats with 1 show "?". A value of 2 is an error, as is a
  // quantity below zero. In both the caption keeps the number, while the hint is replaced by the
  // error text.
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
  // The by-request error comes before the negative quantity, whichever field was set first.
  EXPECT_EQ(TranspSeatErrorText(Both), "Некорректное значение поля (По Запросу)\nОтрицательное значение количества");
}

// A day is closed when its stop-saled seats reach its quantity, here 5 of 5. Either the right,
// passed as the second argument, or requests after the stop sale open it again. Cell(0) guards the
// zero case: 0 stop-saled of 0 seats must not count as fully stopped.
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
  // Half past the start of day 46539 still has to match the departure day, so only the whole day
  // counts. At 46540.0 the line for the current date is gone.
  Row.NowDatetime = Variant(46539.5);
  Row.HasTimetable = true;
  // Times are fractions of a day: 0.375 is 09:00 and 0.5 is 12:00. An empty second part still
  // leaves the colon after the place name.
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
  // With a null time the time part is left out, and both labels stay.
  EXPECT_EQ(TranspTimetableText("", "", Variant::Null(), "", "", Variant::Null()), "Отправление: \nПрибытие: ");
}

}  // namespace

namespace {

// A day whose quantity was never set shows nothing (unless its timetable is not in force, which the
// hint tells).
TEST(TranspSeatItems, AnUnsetDayShowsNothingAndAnInactiveTimetableIsTold) {
  // By request wins over the unset quantity: that day still shows "?" where the plain unset one
  // shows nothing. The hint reports 0 seats for an unset day even though its caption is blank.
  TvkoTranspSeatCell Unset = Cell(0), UnsetInactive = Cell(0), Inactive = Cell(5), UnsetByRequest = Cell(0, 1);
  Unset.QuantityInit = UnsetInactive.QuantityInit = UnsetByRequest.QuantityInit = false;
  // True means that the timetable is not in force. It also brings back the caption "0" of an unset
  // day.
  UnsetInactive.TripTimetableState = Inactive.TripTimetableState = true;
  struct Case {
    const char* Name;
    TvkoTranspSeatCell C;
    std::string Caption, Hint;
  } Cases[] = {
      {"unset", Unset, "", "Количество мест: 0"},
      {"unset, timetable not in force", UnsetInactive, "0", "Количество мест: 0\nНедействующий график"},
      {"timetable not in force", Inactive, "5", "Количество мест: 5\nНедействующий график"},
      {"unset, by request", UnsetByRequest, "?", "Количество мест: ?"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(TranspSeatCaption(C.C), C.Caption) << C.Name;
    EXPECT_EQ(TranspSeatHint(C.C, {}), C.Hint) << C.Name;
  }
}

// The board's cell row gives both marks when its provider has them; without them a day is set and
// its timetable in force.
TEST(TranspSeatItems, TheCellRowGivesTheTimetableStateAndTheUnsetQuantity) {
  // A missing field and a null one differ for the quantity. Without SeatQuantityInit in the
  // dataset the quantity counts as set, but with the field present and null it counts as unset,
  // like 0. For the timetable state both lead to false.
  struct Case {
    bool WithMarks;
    Variant State, Init;
    bool TimetableState, QuantityInit;
  } Cases[] = {{false, Variant(), Variant(), false, true},
               {true, Variant(true), Variant(0), true, false},
               {true, Variant::Null(), Variant::Null(), false, false},
               {true, Variant(false), Variant(1), false, true}};
  for (const Case& C : Cases) {
    TpulClientDataSet D;
    for (auto [Name, Type] : {std::pair{"DepartureDate", ftDateTime}, {"SeatQuantity", ftInteger}, {"CanByRequest", ftInteger},
                              {"StopSaledSeatQuantity", ftInteger}, {"ZeroQuantityQuota", ftBoolean}, {"EnabledQuotaQuantity", ftInteger},
                              {"HasStopSaled", ftInteger}, {"HasByRequestAfterStopSale", ftInteger}, {"TouristTypeAvailId", ftInteger},
                              {"TripTimetableId", ftInteger}, {"HasRemoting", ftInteger}, {"DepartureTime", ftDateTime},
                              {"ArrivalTime", ftDateTime}})
      D.FieldDefs().Add(Name, Type);
    // The marks have to be defined before CreateDataSet, as the dataset's fields are made from
    // these definitions.
    if (C.WithMarks) {
      D.FieldDefs().Add("TripTimetableState", ftBoolean);
      D.FieldDefs().Add("SeatQuantityInit", ftInteger);
    }
    D.CreateDataSet();
    D.Append();
    D.FieldByName("DepartureDate")->SetValue(Variant(TDateTime(46539)));
    // The first letter picks the value: EnabledQuotaQuantity and TouristTypeAvailId get 1,
    // SeatQuantity and CanByRequest get 0. The day is then an ordinary one with zero seats, so the
    // caption depends on the two marks.
    for (const char* Name : {"SeatQuantity", "CanByRequest", "EnabledQuotaQuantity", "TouristTypeAvailId"})
      D.FieldByName(Name)->SetValue(Variant(Name[0] == 'E' || Name[0] == 'T' ? 1 : 0));
    if (C.WithMarks) {
      D.FieldByName("TripTimetableState")->SetValue(C.State);
      D.FieldByName("SeatQuantityInit")->SetValue(C.Init);
    }
    D.Post();
    // The list is filled in the same order in each case and names both marks even when the dataset
    // lacks them, so LoadFromFields has to cope with their absence.
    TgarDataSetFieldList Fields;
    for (const char* Name : {"DepartureDate", "SeatQuantity", "CanByRequest", "StopSaledSeatQuantity", "ZeroQuantityQuota",
                             "EnabledQuotaQuantity", "HasStopSaled", "HasByRequestAfterStopSale", "TouristTypeAvailId", "TripTimetableId",
                             "HasRemoting", "DepartureTime", "ArrivalTime", "TripTimetableState", "SeatQuantityInit"})
      Fields.Add(D.FindField(Name));
    TvkoTranspSeatItem Item(1, 1);
    Item.LoadFromFields(Fields);
    EXPECT_EQ(Item.Cell.TripTimetableState, C.TimetableState) << C.WithMarks;
    EXPECT_EQ(Item.Cell.QuantityInit, C.QuantityInit) << C.WithMarks;
    // Blank is expected just where the quantity is unset and the timetable state is false, the
    // third case; elsewhere the zero is shown.
    EXPECT_EQ(Item.GetCaption(), C.QuantityInit || C.TimetableState ? "0" : "") << C.WithMarks;
  }
}

}  // namespace
